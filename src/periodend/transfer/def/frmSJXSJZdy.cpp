/*
 * Edits the settings for transferring sales cost when stock is kept at selling or planned price:
 * the accounts, three method choices and a difference-rate formula with a numerator and a
 * denominator. load() fills the controls and keeps two baselines, loaded_ for the definition and
 * loadedMarks_ for the account marks. methodChanged() keeps the controls in line with the price
 * method, and openTerms() with chooseTerm() edits the formula through one shared popup list.
 * save() checks the accounts, their structure and the formula in that order, then stores only if
 * both baselines still hold.
 */
#include "frmSJXSJZdy.h"
#include "platform/ui/Captions.h"

#include "SalesCostCheck.h"
#include "ZzdyDialogs.h"
#include "frmXSJZdy.h"
#include "common/Refer.h"
#include "periodend/transfer/gen/SalesCostByPrice.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// Each ending is exactly four characters long; openTerms() depends on that when it cuts the ending
// off a label.
const char* kEndings[] = {"期初余额", "期末余额", "本期借方", "本期贷方", "本期净额"};

QString defKey(const std::optional<SalesCostByPriceDef>& d)
{
    if (!d) return {};
    // Six fields always give five separators, so even a blank stored definition differs from the
    // empty key of no definition. The account codes are not part of the key; save() compares
    // salesMarksStamp() beside it.
    return QStringList{d->sign, d->priceMethod, d->rateMethod, d->monthEndMethod, d->numerator, d->denominator}.join(QLatin1Char('|'));
}
} // namespace

frmSJXSJZdy::frmSJXSJZdy(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmSJXSJZdy"));
    setWindowTitle(QStringLiteral("售价(计划价)销售成本结转"));
    setModal(true);
    cboSign = named(new QComboBox(this), QStringLiteral("cboSign"));
    const char* captions[5] = {"凭证类别", "库存商品科目：", "商品销售收入科目：", "商品销售成本科目：", "差异科目："};
    for (int i = 0; i < 5; ++i) labCp[i] = named(new QLabel(QString::fromUtf8(captions[i]), this), QStringLiteral("labCp(%1)").arg(i));
    auto* accounts = new QGridLayout;
    accounts->addWidget(labCp[0], 0, 0);
    accounts->addWidget(cboSign, 0, 1);
    // The index means the same account throughout the class: 0 stock, 1 sales revenue, 2 sales
    // cost, 3 difference. Captions are one ahead, because labCp[0] belongs to the voucher type.
    for (int i = 0; i < 4; ++i) {
        txtKm[i] = named(new QLineEdit(this), QStringLiteral("txtKm(%1)").arg(i));
        cmbCZ[i] = named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmbCZ(%1)").arg(i));
        cmbCZ[i]->setFixedWidth(32);
        cmbCZ[i]->setAutoDefault(true);
        txtKm[i]->installEventFilter(this);
        accounts->addWidget(labCp[i + 1], i + 1, 0);
        accounts->addWidget(txtKm[i], i + 1, 1);
        accounts->addWidget(cmbCZ[i], i + 1, 2);
        connect(cmbCZ[i], &QPushButton::clicked, this, [this, i] { guarded([this, i] { lookup(i); }); });
        QLineEdit* box = txtKm[i];
        // textEdited fires for the user's input and not for setText(), so the correction does not
        // call itself again, and codes put in by load() or lookup() do not pass through here.
        connect(box, &QLineEdit::textEdited, this, [box](const QString& t) {
            if (t.contains(QLatin1Char('\''))) box->setText(QString(t).remove(QLatin1Char('\'')));
        });
    }
    // Both buttons are children of their own group box, which makes them exclusive within that
    // pair; with a common parent, choosing one method would clear the others. The pointers are
    // taken by reference so that the members themselves are set.
    auto frame = [this](const char* name, const char* caption, QRadioButton*& a, const char* an, const char* at, QRadioButton*& b,
                        const char* bn, const char* bt) {
        auto* f = named(new QGroupBox(QString::fromUtf8(caption), this), QString::fromLatin1(name));
        auto* l = new QVBoxLayout(f);
        a = named(new QRadioButton(QString::fromUtf8(at), f), QString::fromLatin1(an));
        b = named(new QRadioButton(QString::fromUtf8(bt), f), QString::fromLatin1(bn));
        l->addWidget(a);
        l->addWidget(b);
        return f;
    };
    QGroupBox* f1 = frame("Frame1", "差异额计算方法", OptJHJ, "OptJHJ", "计划价法   (成本余额*差异率)", OptSJ, "OptSJ",
                          "售价法     (收入余额*差异率)");
    QGroupBox* f2 = frame("Frame2", "月末结转方法", OptTZCB, "OptTZCB", "月末调整成本  (借 成本科目，贷 差异科目)", OptJZCB, "OptJZCB",
                          "月末结转成本  (借 成本科目 差异科目，贷 库存科目)");
    QGroupBox* f3 = frame("Frame3", "差异率计算方法", OptGB, "OptGB", "个别差异率", OptZH, "OptZH", "综合差异率");
    auto* f4 = named(new QGroupBox(QStringLiteral("差异率计算公式"), this), QStringLiteral("Frame4"));
    auto* fl = new QGridLayout(f4);
    fl->addWidget(named(new QLabel(QStringLiteral("差异率 ="), f4), QStringLiteral("Label6")), 0, 0, 3, 1);
    // Terms 0 and 1 are the left and right of the numerator, 2 and 3 those of the denominator;
    // txtOp[0] and txtOp[1] are the operators between them.
    for (int i = 0; i < 4; ++i) {
        labGs[i] = named(new QLabel(f4), QStringLiteral("labGs(%1)").arg(i));
        labGs[i]->setMinimumWidth(130);
        labGs[i]->setFrameShape(QFrame::Panel);
        labGs[i]->setFrameShadow(QFrame::Sunken);
        cmbGs[i] = named(new QPushButton(QStringLiteral("..."), f4), QStringLiteral("cmbGs(%1)").arg(i));
        cmbGs[i]->setFixedWidth(28);
        cmbGs[i]->setAutoDefault(true);
        connect(cmbGs[i], &QPushButton::clicked, this, [this, i] { openTerms(i); });
    }
    for (int i = 0; i < 2; ++i) {
        txtOp[i] = named(new QLineEdit(QStringLiteral("+"), f4), QStringLiteral("txtOp(%1)").arg(i));
        txtOp[i]->setMaxLength(1);
        txtOp[i]->setFixedWidth(24);
        // The pattern also accepts an empty box, so that the sign can be deleted and retyped;
        // save() turns an empty operator into a plus.
        txtOp[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?")), txtOp[i]));
        txtOp[i]->installEventFilter(this);
    }
    for (int row = 0; row < 2; ++row) {
        // Numerator and denominator take grid rows 0 and 2, leaving row 1 for the fraction line:
        // the second pass places labels 2 and 3 on row 2.
        const int r = row * 2;
        fl->addWidget(labGs[r], r, 1);
        fl->addWidget(cmbGs[r], r, 2);
        fl->addWidget(txtOp[row], r, 3);
        fl->addWidget(labGs[r + 1], r, 4);
        fl->addWidget(cmbGs[r + 1], r, 5);
    }
    auto* line = named(new QFrame(f4), QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    fl->addWidget(line, 1, 1, 1, 5);
    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    // The list belongs to no layout; openTerms() places it over the other controls when it is
    // needed.
    List1->hide();
    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { chooseTerm(it->text()); });
    cmbYes = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("cmbYes"));
    cmbCancel = named(new QPushButton(QStringLiteral("放弃"), this), QStringLiteral("cmbCancel"));
    for (QPushButton* b : {cmbYes, cmbCancel}) b->setAutoDefault(true);

    auto* methods = new QHBoxLayout;
    methods->addWidget(f1);
    methods->addWidget(f2);
    methods->addWidget(f3);
    auto* ok = new QHBoxLayout;
    ok->addStretch();
    ok->addWidget(cmbYes);
    ok->addWidget(cmbCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(accounts);
    v->addLayout(methods);
    v->addWidget(f4);
    v->addLayout(ok);
    resize(820, 520);

    // One switch changes both buttons and so calls this twice; the result is the same, because
    // methodChanged() works only from the current state of OptSJ.
    for (QRadioButton* r : {OptSJ, OptJHJ}) connect(r, &QRadioButton::toggled, this, [this] { methodChanged(); });
    connect(cmbYes, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (save()) accept();
        });
    });
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void frmSJXSJZdy::load()
{
    DbConnection& db = *sys_.AccConn();
    sys_.FillSignCombo(cboSign, false);
    if (cboSign->count() > 0) cboSign->setCurrentIndex(0);
    DbQuery q = db.query(QStringLiteral("SELECT itrans, ccode FROM code WHERE itrans IN (2, 3, 4, 6) ORDER BY itrans, ccode"));
    while (q.next()) {
        const int m = q.integer(QStringLiteral("itrans"));
        // Marks 2, 3 and 4 map to boxes 0, 1 and 2, and mark 6 to box 3. If several accounts carry
        // one mark, the last in code order stays in the box.
        txtKm[m == 6 ? 3 : m - 2]->setText(q.str(QStringLiteral("ccode")));
    }
    // Without a stored definition: selling price, cost transferred, combined rate and the usual formula.
    OptSJ->setChecked(true);
    OptJZCB->setChecked(true);
    OptZH->setChecked(true);
    QString up = QStringLiteral("差异科目期初余额+差异科目本期净额"), down = QStringLiteral("库存科目期初余额+库存科目本期净额");
    loaded_ = readSalesCostByPrice(db);
    loadedMarks_ = salesMarksStamp(db);
    // An empty method keeps the same default as above, and any word other than the default's
    // selects the other button of the pair.
    if (loaded_) {
        // save() stores the sign trimmed, so the combo's code is trimmed as well before the
        // comparison.
        for (int i = 0; i < cboSign->count(); ++i)
            if (signCode(cboSign->itemText(i)).trimmed() == loaded_->sign) {
                cboSign->setCurrentIndex(i);
                break;
            }
        (loaded_->priceMethod.isEmpty() || loaded_->priceMethod == QStringLiteral("售价法") ? OptSJ : OptJHJ)->setChecked(true);
        (loaded_->monthEndMethod.isEmpty() || loaded_->monthEndMethod == QStringLiteral("月末结转成本") ? OptJZCB : OptTZCB)->setChecked(true);
        (loaded_->rateMethod.isEmpty() || loaded_->rateMethod == QStringLiteral("综合差异率") ? OptZH : OptGB)->setChecked(true);
        up = loaded_->numerator;
        down = loaded_->denominator;
    }
    QString l, op, r;
    splitRateFormula(up, l, op, r);
    labGs[0]->setText(l), txtOp[0]->setText(op), labGs[1]->setText(r);
    splitRateFormula(down, l, op, r);
    labGs[2]->setText(l), txtOp[1]->setText(op), labGs[3]->setText(r);
    // Applies the rule once more after the stored methods are set: under planned price it puts the
    // month-end choice back to OptTZCB, whatever the definition held.
    methodChanged();
}

void frmSJXSJZdy::methodChanged()
{
    const bool selling = OptSJ->isChecked();
    // The revenue account and the transfer of cost at month end apply only to the selling-price
    // method. Disabling leaves the revenue box's text in place, and save() ignores it. Returning
    // to selling price enables OptJZCB again but does not select it.
    for (QWidget* w : std::initializer_list<QWidget*>{labCp[2], txtKm[1], cmbCZ[1], OptJZCB}) w->setEnabled(selling);
    if (!selling) OptTZCB->setChecked(true);
}

void frmSJXSJZdy::lookup(int i)
{
    sys_.RefParam().Para1 = txtKm[i]->text();
    common::ShowAccountRefShared(sys_);
    if (sys_.RefParam().Chosen) txtKm[i]->setText(sys_.RefParam().Result1.toString());
    txtKm[i]->setFocus();
}

void frmSJXSJZdy::openTerms(int i)
{
    List1->clear();
    // Only the right-hand terms may be left out, so only they are offered a blank entry; save()
    // refuses an empty left-hand term.
    if (i == 1 || i == 3) List1->addItem(QString());
    for (const char* e : kEndings) List1->addItem(QString::fromUtf8(e));
    // A label is an account word followed by a four-character ending. For term 1, 差异科目本期净额 yields
    // 本期净额, which is row 5 because the blank entry takes row 0. An empty label selects row 0.
    const QString tail = labGs[i]->text().right(4);
    int at = 0;
    for (int r = 0; r < List1->count(); ++r)
        if (!tail.isEmpty() && List1->item(r)->text() == tail) at = r;
    List1->setCurrentRow(at);
    // The list serves all four terms, so chooseTerm() learns from this index which label to write.
    listFor_ = i;
    const QPoint corner = cmbGs[i]->mapTo(this, QPoint(cmbGs[i]->width(), 0));
    List1->resize(120, 110);
    // The list's lower right corner meets the button's upper right corner, held inside the
    // window's top and left edges. A corner at (300, 250) places the 120 by 110 list at (180,
    // 140); at a height of 80 the top would be -30 and becomes 0.
    List1->move(std::max(0, corner.x() - List1->width()), std::max(0, corner.y() - List1->height()));
    List1->raise();
    List1->show();
    // The focus must be on the list, since losing it is what hides the list in eventFilter(); a
    // hidden widget cannot take it, so show() comes first.
    List1->setFocus();
}

void frmSJXSJZdy::chooseTerm(const QString& item)
{
    if (listFor_ < 0) return;
    // The account word follows from the position: numerator terms always speak of the difference
    // account, denominator terms of the stock account.
    const QString word = listFor_ < 2 ? QStringLiteral("差异科目") : QStringLiteral("库存科目");
    labGs[listFor_]->setText(item.isEmpty() ? QString() : word + item);
    List1->hide();
    listFor_ = -1;
}

bool frmSJXSJZdy::save()
{
    DbConnection& db = *sys_.AccConn();
    for (QLineEdit* b : txtKm) b->setText(b->text().trimmed());
    auto refuse = [](const QString& text, QWidget* focus) {
        ui::MsgBox(text, ui::vbCritical, kTransferTitle);
        if (focus) focus->setFocus();
        return false;
    };
    // Reads the database anew at each call. Both parts are needed, as defKey() would not notice a
    // change of accounts alone.
    auto stale = [&] { return defKey(readSalesCostByPrice(db)) != defKey(loaded_) || salesMarksStamp(db) != loadedMarks_; };
    const QString changed = QStringLiteral("售价(计划价)销售成本结转设置已被他人修改,请重新打开后再设置");
    auto store = [&](const SalesCostByPriceDef& d) {
        try {
            // Asked again inside the save, where no other session's save can come between.
            saveSalesCostByPrice(db, d, [&](DbConnection&) { return !stale(); });
        } catch (const DefinitionChanged&) {
            return refuse(changed, nullptr);
        } catch (const DbError&) {
            return refuse(QStringLiteral("科目已被删除或被修改,请重新选择科目!"), nullptr);
        }
        // Both baselines are renewed after a save, or the next stale() would report this window's
        // own change as someone else's.
        loaded_ = readSalesCostByPrice(db);
        loadedMarks_ = salesMarksStamp(db);
        return true;
    };
    // Four empty boxes mean that the setting is to be cleared: a blank definition is stored and
    // none of the account or formula checks below apply.
    if (txtKm[0]->text().isEmpty() && txtKm[1]->text().isEmpty() && txtKm[2]->text().isEmpty() && txtKm[3]->text().isEmpty()) {
        if (stale()) return refuse(changed, nullptr);
        return store(SalesCostByPriceDef{});
    }
    for (QLineEdit* op : txtOp)
        if (op->text().trimmed().isEmpty()) op->setText(QStringLiteral("+"));
    const bool selling = OptSJ->isChecked();
    SalesCostByPriceDef d;
    // The pointers lead into d in the same order as the boxes, so resolving a box fills the
    // definition directly.
    QString* codes[4] = {&d.stockCode, &d.revenueCode, &d.costCode, &d.diffCode};
    const char* roles[4] = {"库存商品科目", "商品销售收入科目", "商品销售成本科目", "差异科目"};
    for (int i = 0; i < 4; ++i) {
        // Under planned price the revenue code stays empty in d, even if its disabled box still
        // shows text.
        if (i == 1 && !selling) continue;
        const QString role = QString::fromUtf8(roles[i]);
        if (txtKm[i]->text().isEmpty()) return refuse(role + QStringLiteral("不能为空"), txtKm[i]);
        *codes[i] = sys_.ResolveKm(txtKm[i]->text(), 2);
        if (codes[i]->isEmpty()) return refuse(role + QStringLiteral("不合法"), txtKm[i]);
        txtKm[i]->setText(*codes[i]);
    }
    // Resolved codes are compared, so two different entries that resolve to one account are
    // caught. Selling price compares all six pairs; planned price skips those with index 1 and
    // compares three: 0-2, 0-3 and 2-3.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if ((selling || (i != 1 && j != 1)) && *codes[i] == *codes[j])
                return refuse(selling ? QStringLiteral("库存商品科目，商品销售收入科目，商品销售成本科目，差异科目两两不能相同")
                                      : QStringLiteral("库存商品科目，商品销售成本科目，差异科目两两不能相同"),
                              txtKm[0]);
    const QString all[4] = {d.stockCode, d.revenueCode, d.costCode, d.diffCode};
    QString shape;
    switch (sjShape(db, all, selling, shape)) {
    case SjShapeFault::Empty: return refuse(QStringLiteral("科目不存在"), txtKm[0]);
    case SjShapeFault::Size:
        return refuse(selling ? QStringLiteral("库存商品科目，商品销售收入科目，商品销售成本科目，差异科目结构不相同")
                              : QStringLiteral("库存商品科目，商品销售成本科目，差异科目结构不相同"),
                      txtKm[0]);
    // Here sjShape() supplies the message itself through shape, so it is shown as it stands and no
    // single box gets the focus.
    case SjShapeFault::Position: return refuse(shape, nullptr);
    case SjShapeFault::None: break;
    }
    if (labGs[0]->text().isEmpty() || labGs[2]->text().isEmpty())
        return refuse(QStringLiteral("差异率计算公式定义错误，运算符左边的选项不能为空"), nullptr);
    // The left terms are known to be filled by now, so an omitted right term cannot be mistaken
    // for an equal one.
    if (labGs[1]->text() == labGs[0]->text() || labGs[3]->text() == labGs[2]->text())
        return refuse(QStringLiteral("差异率计算公式定义错误，运算符两边的选项不能相同"), nullptr);
    // Asked before the save starts so that a known conflict is reported at once; store() asks
    // again within the save.
    if (stale()) return refuse(changed, nullptr);
    d.sign = signCode(cboSign->currentText()).trimmed();
    d.priceMethod = selling ? QStringLiteral("售价法") : QStringLiteral("计划价法");
    d.rateMethod = OptZH->isChecked() ? QStringLiteral("综合差异率") : QStringLiteral("个别差异率");
    d.monthEndMethod = OptJZCB->isChecked() ? QStringLiteral("月末结转成本") : QStringLiteral("月末调整成本");
    // The operator is stored even without a right-hand term: 差异科目期初余额 with a plus and a blank
    // gives 差异科目期初余额+.
    d.numerator = labGs[0]->text() + txtOp[0]->text() + labGs[1]->text();
    d.denominator = labGs[2]->text() + txtOp[1]->text() + labGs[3]->text();
    return store(d);
}

bool frmSJXSJZdy::eventFilter(QObject* o, QEvent* e)
{
    if (o == List1 && e->type() == QEvent::FocusOut) {
        List1->hide();
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter is consumed here; passed on, it would reach the dialog and could press its default
        // button.
        if (o == List1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (List1->currentItem()) chooseTerm(List1->currentItem()->text());
            return true;
        }
        // Escape closes just the list; left to the dialog, it would reject the whole window.
        if (o == List1 && key == Qt::Key_Escape) {
            List1->hide();
            return true;
        }
        for (int i = 0; i < 4; ++i) {
            if (o != txtKm[i]) continue;
            if (key == Qt::Key_F2) {
                cmbCZ[i]->click();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on to the next control instead of triggering a button, so the
                // accounts can be typed one after another.
                focusNextChild();
                return true;
            }
        }
    }
    // The box holds a single character, so the old sign must be selected for a typed one to
    // replace it.
    if (e->type() == QEvent::FocusIn && (o == txtOp[0] || o == txtOp[1])) static_cast<QLineEdit*>(o)->selectAll();
    return QDialog::eventFilter(o, e);
}

void openSalesCostByPriceWindow(SysObject& sys, QWidget* owner)
{
    frmSJXSJZdy w(sys, owner);
    w.exec();
}

} // namespace gl::transfer

/*
 * Sets the stock, sales-revenue and sales-cost accounts for carrying over sales cost, together
 * with the voucher type and the rule for goods sold beyond their stock. load() fills the window
 * and keeps two snapshots: the stored definition and the marks on the accounts. save() resolves
 * and compares the three accounts, has their subtrees checked, makes sure both snapshots still
 * hold and then stores the definition. Three empty boxes remove the definition instead.
 */
#include "frmXSJZdy.h"
#include "platform/ui/Captions.h"

#include "SalesCostCheck.h"
#include "ZzdyDialogs.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
const QString kInfo = QStringLiteral("提示信息");

QString defKey(const std::optional<SalesCostDef>& d)
{
    // A missing definition gives an empty key, while a stored one contains at least the bar, so
    // the two cannot be confused. Sign A by revenue without stock balance gives "A|10". The
    // accounts are not part of the key; salesMarksStamp() covers them.
    if (!d) return {};
    return d->sign + QLatin1Char('|') + QString::number(d->byRevenue) + QString::number(d->stockBalance);
}
} // namespace

QString salesMarksStamp(DbConnection& c)
{
    QStringList out;
    // The fixed order makes two stamps comparable as text, for example "2=1243,3=5101,4=5401".
    // Mark 6 is included although load() does not show it, so a change to it also counts as a
    // change.
    DbQuery q = c.query(QStringLiteral("SELECT itrans, ccode FROM code WHERE itrans IN (2, 3, 4, 6) ORDER BY itrans, ccode"));
    while (q.next()) out << q.str(QStringLiteral("itrans")) + QLatin1Char('=') + q.str(QStringLiteral("ccode"));
    return out.join(QLatin1Char(','));
}

frmXSJZdy::frmXSJZdy(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmXSJZdy"));
    setWindowTitle(QStringLiteral("销售成本结转设置"));
    setModal(true);
    cboSign = named(new QComboBox(this), "cboSign");
    auto* frame = named(new QGroupBox(this), "Frame1");
    auto* grid = new QGridLayout(frame);
    // These arrays are read by the same index i, which is also the grid row. Their order, stock,
    // revenue, cost, has to stay the same in all of them.
    QLineEdit** boxes[3] = {&txtKc, &txtSr, &txtCb};
    QPushButton** buttons[3] = {&cmdKc, &cmdSr, &cmdCb};
    const char* names[3][3] = {{"txtKc", "cmdKc", "labKc"}, {"txtSr", "cmdSr", "labSr"}, {"txtCb", "cmdCb", "labCb"}};
    const char* captions[3] = {"库存商品科目", "商品销售收入科目", "商品销售成本科目"};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = named(new QLineEdit(frame), names[i][0]);
        *buttons[i] = named(new QPushButton(QStringLiteral("..."), frame), names[i][1]);
        (*buttons[i])->setFixedWidth(32);
        (*buttons[i])->setAutoDefault(true);
        (*boxes[i])->installEventFilter(this);
        grid->addWidget(named(new QLabel(QString::fromUtf8(captions[i]), frame), names[i][2]), i, 0);
        grid->addWidget(*boxes[i], i, 1);
        grid->addWidget(*buttons[i], i, 2);
        // The handlers capture this copy of the pointer, because the array and the loop variable
        // are gone by the time they run.
        QLineEdit* box = *boxes[i];
        connect(*buttons[i], &QPushButton::clicked, this, [this, box] { guarded([this, box] { lookup(box); }); });
        // The quote character never enters a code box.
        connect(box, &QLineEdit::textEdited, this, [box](const QString& t) {
            if (t.contains(QLatin1Char('\''))) box->setText(QString(t).remove(QLatin1Char('\'')));
        });
    }
    Option1 = named(new QRadioButton(QStringLiteral("按商品销售(贷方)数量结转 (结转金额=商品销售贷方数量合计*库存单价)"), this), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("按库存商品数量(余额)结转 (结转金额=库存商品金额余额)"), this), "Option2");
    Check1 = named(new QCheckBox(QStringLiteral("结转此商品的库存金额余额"), this), "Check1");
    Label4 = named(new QLabel(QStringLiteral("当某商品的库存数量 <= 0 时："), this), "Label4");
    Label2 = named(new QLabel(this), "Label2");
    Label2->setWordWrap(true);
    cmdOK = named(new QPushButton(QStringLiteral("确定"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    for (QPushButton* b : {cmdOK, cmdCancel}) b->setAutoDefault(true);
    Option1->setChecked(true);

    auto* sign = new QHBoxLayout;
    sign->addWidget(named(new QLabel(QStringLiteral("凭证类别"), this), "Label1"));
    sign->addWidget(cboSign, 1);
    auto* ok = new QHBoxLayout;
    ok->addStretch();
    ok->addWidget(cmdOK);
    ok->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(sign);
    v->addWidget(frame);
    v->addWidget(named(new QLabel(QStringLiteral("当商品销售数量 > 库存商品数量时："), this), "Label3"));
    v->addWidget(Option1);
    v->addWidget(Option2);
    v->addWidget(Label4);
    v->addWidget(Check1);
    v->addWidget(Label2);
    v->addLayout(ok);
    resize(560, 420);

    // Listening to Option1 is enough: both buttons share a parent and exclude one another, so
    // choosing either of them toggles Option1.
    connect(Option1, &QRadioButton::toggled, this, [this] { optionsChanged(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The window closes after a successful save only; a refusal leaves it open with the
            // entries in place.
            if (save()) accept();
        });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void frmXSJZdy::load()
{
    DbConnection& db = *sys_.AccConn();
    DbQuery q = db.query(QStringLiteral("SELECT itrans, ccode FROM code WHERE itrans IN (2, 3, 4) ORDER BY itrans, ccode"));
    // Rows arrive ordered by mark and code. Should several accounts carry one mark, the later
    // setText() wins and the greatest code is shown.
    while (q.next()) {
        const int m = q.integer(QStringLiteral("itrans"));
        (m == 2 ? txtKc : m == 3 ? txtSr : txtCb)->setText(q.str(QStringLiteral("ccode")));
    }
    Label2->setText(QStringLiteral("注：库存商品科目、商品销售收入科目、商品销售成本科目的下级科目的结构必须相同,并且都不能带往来辅助核算,"
                                   "如果想对带往来辅助核算的科目结转成本,请到[自定义转账]中定义"));
    sys_.FillSignCombo(cboSign, false);
    if (cboSign->count() > 0) cboSign->setCurrentIndex(0);
    // Both snapshots are taken before the user can change anything; save() compares them with a
    // new reading.
    loaded_ = readSalesCost(db);
    loadedMarks_ = salesMarksStamp(db);
    if (loaded_) {
        for (int i = 0; i < cboSign->count(); ++i)
            if (signCode(cboSign->itemText(i)) == loaded_->sign) {
                cboSign->setCurrentIndex(i);
                break;
            }
        (loaded_->byRevenue ? Option1 : Option2)->setChecked(true);
        // The tick belongs to the stock rule, so it is shown only when that rule is the stored
        // one.
        Check1->setChecked(!loaded_->byRevenue && loaded_->stockBalance);
    }
    // Option1 is already checked at this point, and checking it again emits no signal. Without
    // this call Check1 and Label4 would stay enabled under the revenue rule.
    optionsChanged();
}

void frmXSJZdy::optionsChanged()
{
    // Disabling Check1 leaves its tick as it is. save() therefore tests Option2 as well before it
    // believes the tick.
    const bool onStock = Option2->isChecked();
    Check1->setEnabled(onStock);
    Label4->setEnabled(onStock);
}

void frmXSJZdy::lookup(QLineEdit* box)
{
    sys_.RefParam().Para1 = box->text();
    common::ShowAccountRefShared(sys_);
    // The choice is written unchecked; save() resolves it together with the typed ones.
    if (sys_.RefParam().Chosen) box->setText(sys_.RefParam().Result1.toString());
    box->setFocus();
}

bool frmXSJZdy::save()
{
    // Trimming comes first so that a box holding just blanks counts as empty, both for the removal
    // below and for the check of missing accounts.
    for (QLineEdit* b : {txtKc, txtSr, txtCb}) b->setText(b->text().trimmed());
    DbConnection& db = *sys_.AccConn();
    // Returns false in all cases, so a failed check can show its message, set the focus and leave
    // save() in one statement.
    auto refuse = [](const QString& text, QLineEdit* focus, const QString& title = kInfo) {
        ui::MsgBox(text, ui::vbCritical, title);
        if (focus) focus->setFocus();
        return false;
    };
    // Another session's save since the window was loaded is not overwritten.
    auto stale = [&] {
        // Both halves are needed: the key sees a changed sign or rule, the stamp sees a changed
        // account.
        return defKey(readSalesCost(db)) != defKey(loaded_) || salesMarksStamp(db) != loadedMarks_;
    };
    const QString changed = QStringLiteral("销售成本结转设置已被他人修改,请重新打开后再设置");
    // Asked again inside the save, where no other session's save can come between.
    const StillAsRead asRead = [&](DbConnection&) { return !stale(); };
    SalesCostDef d;
    // All three boxes empty is a request to remove the definition. With one or two filled, the
    // code goes on and the first empty box is refused.
    if (txtKc->text().isEmpty() && txtSr->text().isEmpty() && txtCb->text().isEmpty()) {
        if (stale()) return refuse(changed, nullptr);
        try {
            deleteSalesCost(db, asRead);
        } catch (const DefinitionChanged&) {
            return refuse(changed, nullptr);
        } catch (const DbError&) {
            return refuse(QStringLiteral("科目已被删除或被修改,请重新选择科目!"), nullptr);
        }
        return true;
    }
    struct Box {
        QLineEdit* box;
        QString* code;
        const char* role;
    };
    const Box boxes[3] = {{txtKc, &d.stockCode, "库存商品科目"}, {txtSr, &d.revenueCode, "商品销售收入科目"}, {txtCb, &d.costCode, "商品销售成本科目"}};
    for (const Box& b : boxes) {
        const QString role = QString::fromUtf8(b.role);
        if (b.box->text().isEmpty()) return refuse(role + QStringLiteral("不能为空"), b.box);
        *b.code = sys_.ResolveKm(b.box->text(), 2);
        if (b.code->isEmpty()) return refuse(role + QStringLiteral("不合法"), b.box);
        // The resolved code replaces what was typed, even if a later box is then refused.
        b.box->setText(*b.code);
    }
    // The comparison runs on resolved codes, so different entries that lead to the same account
    // are caught as well.
    if (d.revenueCode == d.stockCode) return refuse(QStringLiteral("库存商品科目与商品销售收入科目不能相同"), txtSr);
    if (d.costCode == d.stockCode) return refuse(QStringLiteral("库存商品科目与商品销售成本科目不能相同"), txtCb);
    if (d.costCode == d.revenueCode) return refuse(QStringLiteral("商品销售收入科目与商品销售成本科目不能相同"), txtCb);
    bool sizeFault = false;
    // An empty text means the three subtrees fit together; otherwise it is the message to show.
    // sizeFault affects nothing but the title.
    const QString shape = salesCostShape(db, d.stockCode, d.revenueCode, d.costCode, CheckSide::Definition, &sizeFault);
    if (!shape.isEmpty()) return refuse(shape, txtKc, sizeFault ? kInfo : QStringLiteral("转账"));
    if (stale()) return refuse(changed, nullptr);
    d.sign = signCode(cboSign->currentText());
    d.byRevenue = Option1->isChecked();
    // A tick left over from the stock rule is dropped here: Option1 with Check1 ticked is stored
    // as byRevenue true and stockBalance false.
    d.stockBalance = Option2->isChecked() && Check1->isChecked();
    try {
        saveSalesCost(db, d, asRead);
    } catch (const DefinitionChanged&) {
        return refuse(changed, nullptr);
    } catch (const DbError&) {
        return refuse(QStringLiteral("科目已被删除或被修改,请重新选择科目!"), nullptr);
    }
    // The snapshots are read anew, so a further save is measured against what is now stored.
    loaded_ = readSalesCost(db);
    loadedMarks_ = salesMarksStamp(db);
    return true;
}

bool frmXSJZdy::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        QPushButton* button = o == txtKc ? cmdKc : o == txtSr ? cmdSr : o == txtCb ? cmdCb : nullptr;
        if (button && key == Qt::Key_F2) {
            button->click();
            return true;
        }
        // Enter moves to the next field. The key is consumed here, otherwise it would reach the
        // dialog and press its default button.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void openSalesCostWindow(SysObject& sys, QWidget* owner)
{
    frmXSJZdy w(sys, owner);
    w.exec();
}

} // namespace gl::transfer

/*
 * Pairs profit-and-loss accounts with the profit account that takes over their closing balance,
 * and sets the voucher type of that transfer. load() fills one grid row per last-grade account and
 * keeps what it read as a baseline. The box at the top sets one profit account for all rows, while
 * column 4 changes a single row. save() examines the box, then the rows, compares the database
 * with the baseline and stores the pairs. While code writes cells, filling_ keeps the grid's
 * change handler quiet.
 */
#include "frmSYJZdy.h"
#include "platform/ui/Captions.h"

#include "TransferServices.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "periodend/transfer/def/ZzdyDialogs.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
constexpr int kCols = 8;
} // namespace

frmSYJZdy::frmSYJZdy(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmSYJZdy"));
    setModal(true);
    const int trade = sys_.AccInfo().TradeKind;
    // The trade kind selects wording and nothing else in this window. Kind 27, for example, gives
    // the fund title and the heading prefix 基金结余科目.
    const bool fund = trade >= 26 && trade <= 29;
    const QString caption = trade == 19 ? QStringLiteral("自动结转收支设置") : fund ? QStringLiteral("结转基金结余设置") : QStringLiteral("期间损益结转设置");
    const QString R = trade == 19 ? QStringLiteral("收支结余科目") : fund ? QStringLiteral("基金结余科目") : QStringLiteral("本年利润科目");
    const QString P = trade == 19 || fund ? QStringLiteral("收支科目") : QStringLiteral("损益科目");
    const QString E = trade == 19 || (trade >= 25 && trade <= 28) ? QStringLiteral("自动结转收支") : QStringLiteral("期间损益结转");
    setWindowTitle(caption);
    ui::bindHelpKey(this);

    auto* lblSign = new QLabel(QStringLiteral("凭证类别"), this);
    cboPZLB = named(new QComboBox(this), "cboPZLB");
    label4 = named(new QLabel(R, this), "label4");
    txtLrKm = named(new QLineEdit(this), "txtLrKm");
    txtLrKm->setMaxLength(60);
    txtLrKm->installEventFilter(this);
    cmdKM = named(new QPushButton(QStringLiteral("..."), this), "cmdKM");
    cmdKM->setFixedWidth(32);
    cmdKM->setAutoDefault(true);
    SuperGrid1 = named(new QTableWidget(0, kCols, this), "SuperGrid1");
    SuperGrid1->setHorizontalHeaderLabels({P + QStringLiteral("编号"), P + QStringLiteral("名称"), P + QStringLiteral("账类"),
                                           P + QStringLiteral("大类"), R + QStringLiteral("编码"), R + QStringLiteral("名称"),
                                           R + QStringLiteral("账类"), R + QStringLiteral("大类")});
    SuperGrid1->verticalHeader()->setVisible(false);
    // Columns 3 and 7 carry the item class of the two accounts. They are filled for accounts whose
    // auxiliary kind contains 项目 and stay out of sight.
    SuperGrid1->setColumnHidden(3, true);
    SuperGrid1->setColumnHidden(7, true);
    for (int c : {0, 1, 2}) SuperGrid1->setColumnWidth(c, 90);
    for (int c : {4, 5, 6}) SuperGrid1->setColumnWidth(c, 100);
    SuperGrid1->installEventFilter(this);
    Frame1 = named(new QFrame(this), "Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label1 = named(new QLabel(Frame1), "Label1");
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("每个") + P + QStringLiteral("的期末余额将结转到与其同一行的") + R + QStringLiteral("中.\n若") + P +
                    QStringLiteral("与之对应的") + R + QStringLiteral("都有辅助核算,那么两个科目的辅助账类必须相同.\n") + R +
                    QStringLiteral("为空的") + P + QStringLiteral("将不参与") + E);
    (new QVBoxLayout(Frame1))->addWidget(Label1);
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), "Command1");
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("打印"), this), "Command3");
    Command4 = named(new QPushButton(QStringLiteral("预览"), this), "Command4");
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setAutoDefault(true);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(lblSign);
    top->addWidget(cboPZLB);
    top->addSpacing(20);
    top->addWidget(label4);
    top->addWidget(txtLrKm);
    top->addWidget(cmdKM);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Command3, Command4, Command1, Command2}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(SuperGrid1, 1);
    v->addWidget(Frame1);
    v->addLayout(buttons);
    resize(760, 540);

    auto guard = [](auto fn) { return [fn] { guarded(fn); }; };
    connect(cmdKM, &QPushButton::clicked, this, guard([this] { browse(); }));
    connect(txtLrKm, &QLineEdit::editingFinished, this, guard([this] {
                // A click on Cancel takes the focus out of the box first. Without this test a
                // half-typed account would raise a message on the way out.
                if (Command2->hasFocus()) return;
                checkProfitBox();
            }));
    connect(txtLrKm, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText() does not emit textEdited, so dropping the quote character here cannot call
        // this handler again.
        if (t.contains(QLatin1Char('\''))) txtLrKm->setText(QString(t).remove(QLatin1Char('\'')));
    });
    connect(SuperGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (filling_ || it->column() != 4) return;
        try {
            // Qt::UserRole still holds the last code written by setCell(), because an edit by the
            // user changes the text alone. That is how a refused entry gets its former code back.
            const QString before = it->data(Qt::UserRole).toString();
            if (!commitLine(it->row(), it->text())) setCell(it->row(), 4, before);
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kTransferTitle);
        }
    });
    connect(Command1, &QPushButton::clicked, this, guard([this] {
                if (save()) accept();
            }));
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, guard([this] { print(3); }));
    connect(Command4, &QPushButton::clicked, this, guard([this] { print(2); }));

    load();
}

// The destructor is defined here because the header only declares TableViewGridSource, and the
// unique_ptr to it needs the complete type to delete it.
frmSYJZdy::~frmSYJZdy() = default;

QString frmSYJZdy::cell(int row, int col) const
{
    const QTableWidgetItem* it = SuperGrid1->item(row, col);
    return it ? it->text() : QString();
}

void frmSYJZdy::setCell(int row, int col, const QString& text)
{
    // The former value is put back instead of false. load() calls this many times with the flag
    // already set, and a plain reset would wake the change handler halfway through the filling.
    const bool was = filling_;
    filling_ = true;
    QTableWidgetItem* it = SuperGrid1->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        // Column 4 is the one the user may type in; cells of the other columns lose the editable
        // flag when they are created.
        if (col != 4) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        SuperGrid1->setItem(row, col, it);
    }
    it->setText(text);
    if (col == 4) it->setData(Qt::UserRole, text);
    filling_ = was;
}

// Writes columns 4 to 7 together so that code, name, auxiliary kind and item class stay in step.
// An empty code blanks all four.
void frmSYJZdy::fillProfit(int row, const QString& code)
{
    KmPro km;
    if (!code.isEmpty()) sys_.GetKmPro(code, km);
    const QString kind = code.isEmpty() ? QString() : GetAssTypeName(km);
    setCell(row, 4, code);
    setCell(row, 5, code.isEmpty() ? QString() : km.Name);
    setCell(row, 6, kind);
    setCell(row, 7, kind.contains(QStringLiteral("项目")) ? km.ItemClass2 : QString());
}

void frmSYJZdy::load()
{
    filling_ = true;
    sys_.FillSignCombo(cboPZLB, false);
    if (cboPZLB->count() > 0) cboPZLB->setCurrentIndex(0);
    DbConnection& db = *sys_.AccConn();
    QStringList classes;
    for (const KmClassItem& k : sys_.KmClasses())
        if (k.IsPL) classes << k.Name;
    // This snapshot is what save() compares with the database. The grid lists last-grade accounts
    // of the marked classes, so a stored pair for some other account is not shown and is left out
    // of the next save.
    loaded_ = readProfitLoss(db);
    QHash<QString, QString> pairs;
    // If an account is stored twice, the first pair wins; later ones do not replace it.
    for (const ProfitLossPair& p : loaded_.pairs)
        if (!pairs.contains(p.plCode)) pairs.insert(p.plCode, p.profitCode);
    QStringList marks(classes.size(), QStringLiteral("?"));
    QVariantList params;
    for (const QString& c : classes) params << c;
    // Two classes give IN (?,?), one placeholder per parameter. With no class the list would be
    // empty and the statement invalid, so the query is skipped and the grid stays empty.
    if (!classes.isEmpty()) {
        DbRecordset rs = db.OpenRecordset(
            QStringLiteral("SELECT ccode FROM code WHERE cclass IN (%1) AND bend = 1 ORDER BY ccode").arg(marks.join(QLatin1Char(','))),
            params);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str("ccode");
            KmPro km;
            sys_.GetKmPro(code, km);
            const QString kind = GetAssTypeName(km);
            const int r = SuperGrid1->rowCount();
            SuperGrid1->insertRow(r);
            setCell(r, 0, code);
            setCell(r, 1, km.Name);
            setCell(r, 2, kind);
            setCell(r, 3, kind.contains(QStringLiteral("项目")) ? km.ItemClass2 : QString());
            // value() yields an empty string for an account without a stored pair, which leaves
            // its profit columns blank.
            fillProfit(r, pairs.value(code));
            for (int c : {0, 1, 2, 3, 5, 6, 7}) SuperGrid1->item(r, c)->setBackground(Qt::white);
        }
    }
    // With several marked accounts the greatest code is shown.
    const QVariant marked = db.scalar(QStringLiteral("SELECT max(ccode) FROM code WHERE itrans = 1"));
    txtLrKm->setText(marked.isNull() ? QString() : marked.toString());
    // The first entry whose code equals the stored sign is selected. With nothing stored, or no
    // match, the first voucher type stays selected.
    if (!loaded_.pairs.isEmpty() || !loaded_.sign.isEmpty())
        for (int i = 0; i < cboPZLB->count(); ++i)
            if (signCode(cboPZLB->itemText(i)) == loaded_.sign) {
                cboPZLB->setCurrentIndex(i);
                break;
            }
    // Both start from the same text but serve different checks: loadedProfit_ tells save() whether
    // the marked account changed in the database, examined_ tells checkProfitBox() whether the box
    // changed on screen.
    loadedProfit_ = examined_ = txtLrKm->text();
    filling_ = false;
}

bool frmSYJZdy::checkProfitBox()
{
    const QString text = txtLrKm->text().trimmed();
    txtLrKm->setText(text);
    // An unchanged box leaves the rows alone. This matters because a changed one rewrites them
    // all, and sub-accounts chosen row by row would be lost each time the focus left the box.
    if (text == examined_) return true;
    if (text.isEmpty()) {
        for (int r = 0; r < SuperGrid1->rowCount(); ++r) fillProfit(r, {});
        examined_ = text;
        return true;
    }
    const QString code = sys_.ResolveKm(text, 2);
    // On refusal examined_ keeps its former value, so the same text is examined again at the next
    // attempt, including the one made by save().
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("科目不合法"), ui::vbCritical, kTransferTitle);
        txtLrKm->setFocus();
        return false;
    }
    txtLrKm->setText(code);
    // If 3131 is last grade, all rows receive 3131; if it has sub-accounts, all rows are blanked
    // and wait for their own entry.
    KmPro km;
    sys_.GetKmPro(code, km);
    // A last-grade account serves every line; a higher one leaves each line to a sub-account.
    for (int r = 0; r < SuperGrid1->rowCount(); ++r) fillProfit(r, km.IsEnd ? code : QString());
    examined_ = code;
    return true;
}

// Writes to the grid only after the entry has passed all tests. On false the callers put the
// former text back into the cell.
bool frmSYJZdy::commitLine(int row, const QString& typed)
{
    const QString text = typed.trimmed();
    // An empty box must be caught here, since any code starts with an empty prefix and would pass
    // the subordinate test below.
    if (txtLrKm->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("请先输入本年利润科目"), ui::vbInformation, kTransferTitle);
        return false;
    }
    if (text.isEmpty()) {
        fillProfit(row, {});
        return true;
    }
    const QString code = sys_.ResolveKm(text, 2);
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("科目不合法"), ui::vbOKOnly, QStringLiteral("提示信息"));
        return false;
    }
    // The test compares prefixes: with 3131 in the box, 313102 passes and 3201 does not. 3131
    // itself passes too, provided it is last grade.
    if (!code.startsWith(txtLrKm->text().trimmed())) {
        ui::MsgBox(QStringLiteral("该科目不是本年利润科目的下级科目"), ui::vbCritical, kTransferTitle);
        return false;
    }
    KmPro km;
    sys_.GetKmPro(code, km);
    if (!km.IsEnd) {
        ui::MsgBox(QStringLiteral("该科目不是末级科目"), ui::vbCritical, kTransferTitle);
        return false;
    }
    fillProfit(row, code);
    return true;
}

// Rows without a profit account take no part in the transfer and are skipped; the first refused
// pair ends the check.
bool frmSYJZdy::checkLines()
{
    for (int r = 0; r < SuperGrid1->rowCount(); ++r)
        if (!cell(r, 4).isEmpty() && !CheckPLTransferAcc(sys_, cell(r, 0), cell(r, 4), cell(r, 6))) return false;
    return true;
}

bool frmSYJZdy::save()
{
    // The box comes first because examining it can rewrite the profit accounts that checkLines()
    // then reads.
    if (!checkProfitBox() || !checkLines()) return false;
    DbConnection& db = *sys_.AccConn();
    // Another session's save since this window was loaded is not overwritten.
    auto same = [](const ProfitLossDef& a, const ProfitLossDef& b) {
        if (a.sign != b.sign || a.pairs.size() != b.pairs.size()) return false;
        // Pairs are compared position by position, so the same pairs in another order count as a
        // change.
        for (int i = 0; i < a.pairs.size(); ++i)
            if (a.pairs[i].plCode != b.pairs[i].plCode || a.pairs[i].profitCode != b.pairs[i].profitCode) return false;
        return true;
    };
    const StillAsRead asRead = [&](DbConnection& c) {
        return same(readProfitLoss(c), loaded_) && markedAccount(c, AccountMark::Profit) == loadedProfit_;
    };
    auto changed = [] {
        ui::MsgBox(QStringLiteral("期间损益结转设置已被他人修改,请重新打开后再设置"), ui::vbCritical, kTransferTitle);
        return false;
    };
    // This early test spares a pointless save. The same test is handed to saveProfitLoss(), and
    // DefinitionChanged leads to the same message.
    if (!asRead(db)) return changed();
    ProfitLossDef d;
    d.sign = signCode(cboPZLB->currentText());
    for (int r = 0; r < SuperGrid1->rowCount(); ++r)
        if (!cell(r, 4).isEmpty()) d.pairs << ProfitLossPair{cell(r, 0), cell(r, 4)};
    try {
        saveProfitLoss(db, d, txtLrKm->text().trimmed(), asRead);
    } catch (const DefinitionChanged&) {
        return changed();
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("科目已被删除或修改,请重新选择科目!"), ui::vbCritical, QString());
        return false;
    }
    // The saved state becomes the baseline, so a further save from this window is measured against
    // it and not against the state at opening.
    loaded_ = d;
    loadedProfit_ = txtLrKm->text().trimmed();
    return true;
}

long frmSYJZdy::print(int action, const QString& pdf)
{
    if (!checkLines()) return print::rtpSilentFailure;
    // The grid source is kept in a member, so it outlives this call.
    printGrid_ = std::make_unique<print::TableViewGridSource>(SuperGrid1);
    // Drops the code before the first blank: "A Receipt" prints as "Receipt".
    const QString signName = cboPZLB->currentText().section(QLatin1Char(' '), 1);
    return PrintTransferDef(sys_, *RTPrn1, printGrid_.get(), 5, action, {txtLrKm->text().trimmed(), signName}, pdf);
}

void frmSYJZdy::browse()
{
    sys_.RefParam().Para1 = txtLrKm->text();
    common::ShowAccountRefShared(sys_);
    // The chosen account is not examined here; that happens when the box is left or at save().
    if (sys_.RefParam().Chosen) txtLrKm->setText(sys_.RefParam().Result1.toString());
    txtLrKm->setFocus();
}

bool frmSYJZdy::eventFilter(QObject* o, QEvent* e)
{
    // F2 opens the account list for the box or for column 4. In other grid columns the key is
    // swallowed without effect. Exceptions are caught here because they must not pass through Qt's
    // event handling.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        try {
            if (o == txtLrKm) browse();
            else if (o == SuperGrid1 && SuperGrid1->currentColumn() == 4 && SuperGrid1->currentRow() >= 0) {
                const int r = SuperGrid1->currentRow();
                sys_.RefParam().Para1 = cell(r, 4);
                common::ShowAccountRefShared(sys_);
                if (sys_.RefParam().Chosen) {
                    const QString before = cell(r, 4);
                    if (!commitLine(r, sys_.RefParam().Result1.toString())) setCell(r, 4, before);
                }
            }
        } catch (const std::exception& ex) {
            ui::MsgBox(QString::fromUtf8(ex.what()), ui::vbCritical, kTransferTitle);
        }
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void openProfitLossWindow(SysObject& sys, QWidget* owner)
{
    frmSYJZdy w(sys, owner);
    w.exec();
}

} // namespace gl::transfer

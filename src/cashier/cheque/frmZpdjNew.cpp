// The cheque register window.
#include "platform/ui/GridFit.h"
#include "platform/ui/CheckedCells.h"
#include "books/frame/BookServices.h"
#include "frmZpdjNew.h"
#include "ChequeOverprint.h"

#include "books/frame/BookPrintOut.h"
#include "books/frame/BookUtil.h"
#include "cashier/CashierInput.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "glshared/AccCalendar.h"
#include "glshared/PrintError.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowClose.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/WorkArea.h"
#include "voucher/PzCheque.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "cashier/BankMenu.h"
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::cashier {

namespace {

// The same key is passed to TaskCheck and LockCode on opening and again on closing, so what one
// takes the other gives back. RegisterChequeRegister spells the key out once more for the
// launcher; the two have to agree.
const QString kTask = QStringLiteral("GL0406");
// The legend at the foot of the window writes this colour as #eeeed6, which is 238, 238, 214 in
// hex. A change here needs the same change there.
const QColor kReimbursedBack(238, 238, 214);
const QColor kReimbursedOutBack(239, 238, 214);

// The script lives in a function-local static, so it is built on first use. While it is empty,
// runDialog shows dialogs in the ordinary way.
std::function<int(QDialog*)>& dialogScript()
{
    static std::function<int(QDialog*)> s;
    return s;
}

// The registers open, one per session: a register left from an earlier login is not the current
// session's.
books::SessionWindows<frmZpdjNew>& theWindow()
{
    static books::SessionWindows<frmZpdjNew> w;
    return w;
}

// The password column shows dots; its editor takes the text in clear.
class PasswordDelegate : public ui::CheckedCellDelegate {
public:
    using ui::CheckedCellDelegate::CheckedCellDelegate;
    // Only the painted text is replaced, one dot per character. The item keeps the clear text, so
    // rowAt and the checks still read the real password.
    QString displayText(const QVariant& v, const QLocale&) const override
    {
        return QString(v.toString().size(), QChar(0x25CF));
    }
};

// Column widths in twips as the list prints them.
const int kWidths[zcColCount] = {1330, 1200, 1000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 1330, 1330, 2000, 2000, 1200};

// The grid and the printed list both take their alignment from this test and the next, so a column
// set here looks the same on screen and on paper.
bool rightAligned(int c) { return c == zcMoney || c == zcFact; }
bool centred(int c) { return c == zcBill || c == zcSetDate || c == zcOut; }

} // namespace

void frmZpdjNew::setDialogScript(std::function<int(QDialog*)> script) { dialogScript() = std::move(script); }

// Builds the window without an account: the labels and rows stay empty until LoadData is called.
// The window shares ownership of the session object, which therefore lives at least as long as the
// window.
frmZpdjNew::frmZpdjNew(std::shared_ptr<SysObject> sys, QWidget* parent) : QWidget(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmZpdjNew"));
    setWindowTitle(QStringLiteral("支票登记"));
    theWindow().add(this);
    // Closing destroys the window, so whoever opens it must not delete it once it has been shown.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::bindHelpKey(this);
    auto* v = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    using Fn = void (frmZpdjNew::*)();
    // The toolbar speaks in short keys and the right-click menu in method names, hence two tables
    // leading to the same commands. "fitprint" is in the toolbar table alone. A new command needs
    // an entry in the table of each place that offers it.
    static const QHash<QString, Fn> byKey{{QStringLiteral("setup"), &frmZpdjNew::rSetup},  {QStringLiteral("print"), &frmZpdjNew::rPrint},
                                          {QStringLiteral("preview"), &frmZpdjNew::rPreview}, {QStringLiteral("dout"), &frmZpdjNew::rDataOut},
                                          {QStringLiteral("fitprint"), &frmZpdjNew::Fitprint}, {QStringLiteral("add"), &frmZpdjNew::rAdd},
                                          {QStringLiteral("save"), &frmZpdjNew::rSave},     {QStringLiteral("del"), &frmZpdjNew::rDel},
                                          {QStringLiteral("del1"), &frmZpdjNew::rDel1},     {QStringLiteral("find"), &frmZpdjNew::rFind},
                                          {QStringLiteral("filt"), &frmZpdjNew::rFilt},     {QStringLiteral("help"), &frmZpdjNew::rHelp},
                                          {QStringLiteral("exit"), &frmZpdjNew::rExit}};
    static const QHash<QString, Fn> byName{{QStringLiteral("rSetup"), &frmZpdjNew::rSetup}, {QStringLiteral("rPrint"), &frmZpdjNew::rPrint},
                                           {QStringLiteral("rPreview"), &frmZpdjNew::rPreview}, {QStringLiteral("rDataOut"), &frmZpdjNew::rDataOut},
                                           {QStringLiteral("rAdd"), &frmZpdjNew::rAdd},     {QStringLiteral("rSave"), &frmZpdjNew::rSave},
                                           {QStringLiteral("rDel"), &frmZpdjNew::rDel},     {QStringLiteral("rDel1"), &frmZpdjNew::rDel1},
                                           {QStringLiteral("rFind"), &frmZpdjNew::rFind},   {QStringLiteral("rFilt"), &frmZpdjNew::rFilt},
                                           {QStringLiteral("rHelp"), &frmZpdjNew::rHelp},   {QStringLiteral("rExit"), &frmZpdjNew::rExit}};
    // An unknown key makes QHash::value return a null member pointer, which is skipped here. Going
    // through run means that an exception from a command ends in a message box and not in Qt's
    // event loop.
    auto call = [this](Fn fn) {
        if (fn) run([this, fn] { (this->*fn)(); });
    };
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("setup"), QStringLiteral("设置"), QStringLiteral("打印设置"), 263},
                     {QStringLiteral("print"), QStringLiteral("打印"), {}, 141},
                     {QStringLiteral("preview"), QStringLiteral("预览"), {}, 140},
                     {QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出"), 235},
                     {},
                     {QStringLiteral("fitprint"), QStringLiteral("套打"), {}, 910},
                     {},
                     {QStringLiteral("add"), QStringLiteral("增加"), {}, 100},
                     {QStringLiteral("save"), QStringLiteral("保存"), {}, 145},
                     {QStringLiteral("del"), QStringLiteral("删除"), {}, 114},
                     {},
                     {QStringLiteral("del1"), QStringLiteral("批删"), QStringLiteral("批量删除"), 901},
                     {},
                     {QStringLiteral("find"), QStringLiteral("定位"), {}, 146},
                     {QStringLiteral("filt"), QStringLiteral("过滤"), {}, 120},
                     {},
                     {QStringLiteral("help"), QStringLiteral("帮助"), {}, 125},
                     {QStringLiteral("exit"), QStringLiteral("退出"), {}, 118}},
                    [call](const QString& key) { call(byKey.value(key)); });
    v->addWidget(Toolbar1);

    auto* head = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* l14 = new QLabel(QStringLiteral("科目截止余额"), this);
    l14->setObjectName(QStringLiteral("Label14"));
    Label15 = new QLabel(this);
    Label15->setObjectName(QStringLiteral("Label15"));
    auto* l16 = new QLabel(QStringLiteral("（含未记账凭证）"), this);
    l16->setObjectName(QStringLiteral("Label16"));
    head->addWidget(Label1);
    head->addStretch();
    head->addWidget(l14);
    head->addWidget(Label15);
    head->addWidget(l16);
    v->addLayout(head);

    MsGrid1 = new QTableWidget(0, zcColCount, this);
    MsGrid1->setObjectName(QStringLiteral("MsGrid1"));
    MsGrid1->setHorizontalHeaderLabels(chequeHeaders());
    MsGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MsGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    ui::keepNumbersWhole(MsGrid1);
    // A refused cell keeps its editor and the grid the focus, with the check's message told.
    MsGrid1->setItemDelegate(new ui::CheckedCellDelegate(MsGrid1, [this](const QModelIndex& ix, QString& text) {
        QString msg;
        run([&] { msg = CheckChequeCell(*sys_, ix.column(), text); });
        if (msg.isEmpty()) return true;
        ui::MsgBox(msg, ui::vbOKOnly, QStringLiteral("提示信息"), this);
        return false;
    }));
    // This column's delegate is given no check of its own, so a typed password is checked by
    // onCellChanged once it has reached the item. The other columns are checked while the editor
    // is still open and again in onCellChanged.
    MsGrid1->setItemDelegateForColumn(zcPassword, new PasswordDelegate(MsGrid1));
    moneyCells(MsGrid1, {zcMoney, zcFact}, true);
    MsGrid1->verticalHeader()->setDefaultSectionSize(20);
    // The widths are in twips, and 15 twips make one pixel at 96 dpi: 2000 becomes 133 and 1330
    // becomes 88, the remainder being dropped. printList uses the same table undivided.
    for (int c = 0; c < zcColCount; ++c) MsGrid1->setColumnWidth(c, kWidths[c] / 15);
    MsGrid1->installEventFilter(this);
    ui::filterEditorKeys(MsGrid1, this);
    // cellChanged fires for changes made by code too, even for flags and background. The routines
    // here that write to items therefore set filling_ first, or their own writes would mark the
    // row as edited.
    connect(MsGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { run([&] { onCellChanged(r, c); }); });
    connect(MsGrid1, &QTableWidget::currentCellChanged, this,
            [this](int r, int c, int pr, int pc) { run([&] { onCurrentChanged(r, c, pr, pc); }); });
    ui::buildRightMenu(this,
                       sharedMenuEntries({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                                          QStringLiteral("se1"), QStringLiteral("add"), QStringLiteral("del"), QStringLiteral("save"),
                                          QStringLiteral("del1"), QStringLiteral("se2"), QStringLiteral("find"), QStringLiteral("filt"),
                                          QStringLiteral("se5"), QStringLiteral("help"), QStringLiteral("exit")},
                                         [call](const QString& name) { call(byName.value(name)); }),
                       {MsGrid1});
    v->addWidget(MsGrid1, 1);

    auto* foot = new QHBoxLayout;
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* l4 = new QLabel(QStringLiteral("预计未报金额"), this);
    l4->setObjectName(QStringLiteral("Label4"));
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    auto* legend = new QLabel(QStringLiteral("<span style='background:#ffffff'>&nbsp;未报销&nbsp;</span> "
                                             "<span style='background:#eeeed6'>&nbsp;已报销&nbsp;</span>"),
                              this);
    legend->setObjectName(QStringLiteral("Picture4"));
    foot->addWidget(Label3);
    foot->addSpacing(20);
    foot->addWidget(l4);
    foot->addWidget(Label11);
    foot->addStretch();
    foot->addWidget(legend);
    v->addLayout(foot);

    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    resize(1200, 700);
}

frmZpdjNew::~frmZpdjNew() = default;

// Runs f and turns what it throws into a message box, so the caller carries on afterwards and is
// not told of the failure. A caller that needs to know presets a failing result and lets f
// overwrite it, as commit does.
void frmZpdjNew::run(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"), this);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"), this);
    }
}

// A script set through setDialogScript gets the dialog in place of exec and supplies the result.
// Fitprint goes by that result; the delete, find and filter commands ignore it and read ExecCom
// instead.
int frmZpdjNew::runDialog(QDialog* d)
{
    if (dialogScript()) return dialogScript()(d);
    return d->exec();
}

void frmZpdjNew::LoadData(const QString& CodeStr)
{
    CurYHKM = CodeStr;
    Balance b;
    sys_->KmBal(CodeStr, 12, b, false, true);
    Label15->setText(b.EndDir + QLatin1Char(' ') + b.EndAmt.toString(2, true));
    Label1->setText(QStringLiteral("科目：") + sys_->KmName(CodeStr) + QLatin1Char('(') + CodeStr + QLatin1Char(')'));
    // From here on loaded_ and the grid must stay parallel: loaded_[r] is the row as stored, grid
    // row r the same row as typed. Whatever adds or removes a row has to do it in both. filling_
    // keeps the inserted items from counting as user edits.
    filling_ = true;
    MsGrid1->setRowCount(0);
    loaded_.clear();
    for (const ChequeRow& r : LoadCheques(*sys_, CodeStr)) appendRow(r);
    filling_ = false;
    dirtyRow_ = -1;
    showTotals();
    if (MsGrid1->rowCount() > 0) MsGrid1->setCurrentCell(0, 0);
}

// A reload replaces every row, so it is skipped while a row has unsaved typing, which would be
// lost. The current row is restored by position and not by cheque: with row 4 current and just
// four rows after the reload, the cursor stays on row 0, where LoadData put it.
void frmZpdjNew::chequesChanged(const QString& account)
{
    if (account.trimmed() != CurYHKM || dirtyRow_ >= 0) return;
    const int keep = MsGrid1->currentRow();
    run([this] { LoadData(CurYHKM); });
    if (keep >= 0 && keep < MsGrid1->rowCount()) MsGrid1->setCurrentCell(keep, 0);
}

void frmZpdjNew::appendRow(const ChequeRow& r)
{
    // The earlier value is restored, not simply set to false, because LoadData calls this with
    // filling_ already true. Clearing it would end LoadData's guard after the first row.
    const bool was = filling_;
    filling_ = true;
    const int row = MsGrid1->rowCount();
    MsGrid1->insertRow(row);
    for (int c = 0; c < zcColCount; ++c) {
        auto* it = new QTableWidgetItem(r.cells[c]);
        it->setTextAlignment(rightAligned(c) ? (Qt::AlignRight | Qt::AlignVCenter)
                                             : centred(c) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        MsGrid1->setItem(row, c, it);
    }
    // This has to come before paintRow, which looks up loaded_[row] to learn whether the row has
    // been stored.
    loaded_.append(r);
    paintRow(row);
    filling_ = was;
}

// Locks and colours a row that is both stored and reimbursed. Its reimbursement date stays
// editable because that is the one change SaveCheque takes for such a cheque. A new row with the
// date typed in has id 0, so it stays white and fully editable until saveRow has stored it and
// painted it again.
void frmZpdjNew::paintRow(int r)
{
    const bool was = filling_;
    filling_ = true;
    const bool done = !MsGrid1->item(r, zcOut)->text().trimmed().isEmpty() && loaded_[r].id != 0;
    for (int c = 0; c < zcColCount; ++c) {
        QTableWidgetItem* it = MsGrid1->item(r, c);
        const bool editable = !done || c == zcOut;
        it->setFlags(editable ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
        it->setBackground(!done ? QBrush(Qt::white) : c == zcOut ? QBrush(kReimbursedOutBack) : QBrush(kReimbursedBack));
    }
    filling_ = was;
}

// Combines the texts now in the grid with the id from loaded_, so the result includes typing that
// is not saved yet. It relies on appendRow having put an item in every cell, as it does not test
// for a missing one.
ChequeRow frmZpdjNew::rowAt(int r) const
{
    ChequeRow x;
    x.id = loaded_[r].id;
    for (int c = 0; c < zcColCount; ++c) x.cells[c] = MsGrid1->item(r, c)->text();
    return x;
}

// Takes hidden rows as well, so the number check in CheckChequeRow also sees cheques that a filter
// has put out of sight.
QVector<ChequeRow> frmZpdjNew::gridRows() const
{
    QVector<ChequeRow> out;
    for (int r = 0; r < MsGrid1->rowCount(); ++r) out << rowAt(r);
    return out;
}

// Counts from loaded_ and not from the grid, so typing does not move the totals until the row is
// saved. Call it after each change to loaded_ that should show.
void frmZpdjNew::showTotals()
{
    totals_ = chequeTotals(loaded_);
    Label3->setText(chequeCountText(totals_));
    Label11->setText(totals_.openAmount.toString(2, true));
}

void frmZpdjNew::onCellChanged(int row, int col)
{
    if (filling_ || row < 0 || col < 0) return;
    // The row is marked before the check, so a refused text still leaves it dirty and saveRow will
    // test it again. One index is enough because leaving a dirty row saves it, and rAdd commits
    // before it starts another.
    dirtyRow_ = row;
    QString text = MsGrid1->item(row, col)->text();
    const QString msg = CheckChequeCell(*sys_, col, text);
    filling_ = true;
    // CheckChequeCell may have trimmed or normalised the text, so it is written back whether it
    // passed or not. Without filling_ this write would call onCellChanged again.
    MsGrid1->item(row, col)->setText(text);
    filling_ = false;
    if (!msg.isEmpty()) {
        ui::MsgBox(msg, ui::vbOKOnly, QStringLiteral("提示信息"), this);
        MsGrid1->setFocus();
    }
}

// Saves a row when the cursor leaves it for another row; moving between cells of the same row does
// nothing. committing_ is set around cursor moves made by code, so they do not start a save from
// here.
void frmZpdjNew::onCurrentChanged(int row, int, int prevRow, int prevCol)
{
    if (committing_ || prevRow < 0 || row == prevRow || prevRow != dirtyRow_) return;
    failCol_ = -1;
    if (!saveRow(prevRow)) {
        // The column to return to is the one the row check named, else the one just left, else the
        // first. With failCol_ 3 it is 3; with failCol_ -1 and prevCol 5 it is 5. failCol_ is
        // reset before the save because a refusal from SaveCheque does not set it.
        const int keepCol = failCol_ >= 0 ? failCol_ : prevCol < 0 ? 0 : prevCol;
        // The view is still in the middle of changing its current cell when this signal arrives,
        // so the cursor is put back from the event loop afterwards. By then the row may have been
        // removed, hence the test against rowCount.
        QTimer::singleShot(0, this, [this, prevRow, keepCol] {
            if (prevRow >= MsGrid1->rowCount()) return;
            committing_ = true;
            MsGrid1->setCurrentCell(prevRow, keepCol);
            committing_ = false;
            MsGrid1->setFocus();
            MsGrid1->edit(MsGrid1->model()->index(prevRow, keepCol));
        });
    }
}

// Checks row r, stores it and refreshes loaded_ from the database. On a refusal dirtyRow_ stays
// set, so the next attempt to leave the row, commit or close tries again. Callers must pass a
// valid row, with any open editor already finished.
bool frmZpdjNew::saveRow(int r)
{
    ChequeRow row = rowAt(r);
    const ChequeCheck chk = CheckChequeRow(*sys_, row, gridRows(), r);
    // The cell checks normalise the texts.
    filling_ = true;
    for (int c = 0; c < zcColCount; ++c) MsGrid1->item(r, c)->setText(row.cells[c]);
    filling_ = false;
    if (!chk.ok()) {
        ui::MsgBox(chk.message, ui::vbOKOnly, QStringLiteral("提示信息"), this);
        failCol_ = chk.col;
        committing_ = true;
        MsGrid1->setCurrentCell(r, chk.col);
        committing_ = false;
        MsGrid1->setFocus();
        MsGrid1->edit(MsGrid1->model()->index(r, chk.col));
        return false;
    }
    const ChequeRow before = loaded_[r];
    // A row with id 0 has no stored state to compare with, so a null pointer is passed and
    // SaveCheque treats it as new, putting the new id into row. That id is what the reload below
    // asks for.
    const QString err = SaveCheque(*sys_, CurYHKM, row, before.id ? &before : nullptr);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbCritical, err.contains(QStringLiteral("索引")) ? QStringLiteral("程序内部错误") : QStringLiteral("提示信息"),
                   this);
        return false;
    }
    // The row as stored now is what the next save compares against.
    ChequeRow stored;
    loaded_[r] = LoadCheque(*sys_, row.id, stored) ? stored : row;
    dirtyRow_ = -1;
    // Repainting has to follow the update of loaded_, since the id decides the lock. A new cheque
    // saved with a reimbursement date goes from id 0 to a real id here, and so turns from editable
    // to locked except for that date.
    paintRow(r);
    showTotals();
    return true;
}

// Brings pending typing into the database and returns false when something was refused, in which
// case the caller should stop. Finishing the editor comes first because its text can be what makes
// the row dirty; testing dirtyRow_ earlier would miss it.
bool frmZpdjNew::commit()
{
    // The cell being edited hands its text over first; a refused text keeps it in editing.
    if (!ui::CheckedCellDelegate::finishEdit(MsGrid1)) return false;
    if (dirtyRow_ < 0 || dirtyRow_ >= MsGrid1->rowCount()) return true;
    // Starts as false so that an exception, which run reports and swallows, counts as a failed
    // save.
    bool ok = false;
    run([&] { ok = saveRow(dirtyRow_); });
    return ok;
}

void frmZpdjNew::rAdd()
{
    if (!commit()) return;
    ChequeRow r;
    r.cells[zcBill] = SysObject::DateToText(sys_->LoginInfo().Date);
    appendRow(r);
    const int row = MsGrid1->rowCount() - 1;
    // The new row is dirty from the start, even with nothing typed but the preset login date.
    // Leaving it therefore saves it or reports what is missing; to drop it, the user deletes the
    // row.
    dirtyRow_ = row;
    committing_ = true;
    MsGrid1->setCurrentCell(row, zcBill);
    committing_ = false;
}

void frmZpdjNew::rSave() { commit(); }

void frmZpdjNew::rDel()
{
    const int r = MsGrid1->currentRow();
    // A filter that matches no row leaves the current cell where it was, on a row that is now
    // hidden. This keeps the command from deleting a cheque the user cannot see.
    if (r < 0 || MsGrid1->isRowHidden(r)) return;
    // A stored row is committed first. A new one is not, because it may be incomplete, and
    // insisting on a passing check would make it impossible to discard.
    if (loaded_[r].id != 0 && !commit()) return;
    MsGrid1->selectRow(r);
    if (ui::MsgBox(QStringLiteral("是否删除当前行？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                   QStringLiteral("删除确认"), this) != ui::vbYes)
        return;
    if (loaded_[r].id != 0) {
        const QString err = DeleteCheque(*sys_, loaded_[r].id);
        if (!err.isEmpty()) ui::MsgBox(err, ui::vbOKOnly, QStringLiteral("提示信息"), this);
    }
    // Removing a row moves the later ones up by one, so the dirty index has to follow: with row 5
    // dirty and row 2 removed, it becomes 4.
    if (dirtyRow_ == r) dirtyRow_ = -1;
    else if (dirtyRow_ > r) --dirtyRow_;
    // removeRow moves the current cell while loaded_ still holds the removed entry. committing_
    // keeps onCurrentChanged from saving with indexes that do not match at that moment.
    committing_ = true;
    MsGrid1->removeRow(r);
    committing_ = false;
    loaded_.remove(r);
    showTotals();
}

void frmZpdjNew::rDel1()
{
    if (!commit()) return;
    frmZPDJDel1 d(*this, this);
    runDialog(&d);
    if (!ExecCom) return;
    // A first pass counts the matches, so an empty result is told before anything is touched. New
    // rows with id 0 are left out, and rows hidden by a filter take part: the test is the
    // reimbursement and the date bounds.
    int matching = 0;
    for (int r = 0; r < MsGrid1->rowCount(); ++r)
        if (loaded_[r].id && inBatchDelete(rowAt(r), DelStartDate, DelEndDate)) ++matching;
    if (matching == 0) {
        ui::MsgBox(QStringLiteral("没有可以批量删除的支票"), ui::vbOKOnly, QStringLiteral("提示信息"), this);
        return;
    }
    committing_ = true;
    // The loop advances only past rows it keeps. After row 1 is removed the old row 2 is the new
    // row 1, so r must stay at 1 or that row would be skipped.
    for (int r = 0; r < MsGrid1->rowCount();) {
        if (!loaded_[r].id || !inBatchDelete(rowAt(r), DelStartDate, DelEndDate)) {
            ++r;
            continue;
        }
        const QString err = DeleteCheque(*sys_, loaded_[r].id);
        if (!err.isEmpty()) ui::MsgBox(err, ui::vbOKOnly, QStringLiteral("提示信息"), this);
        MsGrid1->removeRow(r);
        loaded_.remove(r);
    }
    committing_ = false;
    dirtyRow_ = -1;
    showTotals();
}

void frmZpdjNew::rFind()
{
    if (!commit()) return;
    frmZPDJFind d(*this, this);
    runDialog(&d);
    if (!ExecCom) return;
    // The search starts at the top each time and stops at the first visible match, so repeating it
    // with the same values finds the same row.
    for (int r = 0; r < MsGrid1->rowCount(); ++r) {
        if (MsGrid1->isRowHidden(r) || !matchesFind(rowAt(r), FindDate, FindId)) continue;
        MsGrid1->setCurrentCell(r, 0);
        MsGrid1->selectRow(r);
        MsGrid1->scrollToItem(MsGrid1->item(r, 0), QAbstractItemView::PositionAtTop);
        return;
    }
    ui::MsgBox(QStringLiteral("没有找到符合条件的数据"), ui::vbOKOnly, QStringLiteral("提示信息"), this);
}

void frmZpdjNew::rFilt()
{
    if (!commit()) return;
    ExecFilter = true;
    frmZPDJFilter d(*this, this);
    runDialog(&d);
    if (!ExecCom) return;
    // The values are matched to the fields of ChequeFilter by position. Most of them are QString,
    // so the compiler would not notice two of them swapped; reorder both places together.
    const ChequeFilter filter{StartDate, EndDate, CurCdept, CurCname, CurCcheque_id, CurCtext, CurOut};
    int first = -1;
    for (int r = 0; r < MsGrid1->rowCount(); ++r) {
        // If ExecFilter is false once the dialog has closed, every row is shown again. Filtering
        // just hides rows: loaded_ and the totals still cover the whole account.
        const bool show = !ExecFilter || passesFilter(rowAt(r), filter);
        MsGrid1->setRowHidden(r, !show);
        if (show && first < 0) first = r;
    }
    if (first >= 0) {
        MsGrid1->setCurrentCell(first, 0);
        MsGrid1->scrollToItem(MsGrid1->item(first, 0), QAbstractItemView::PositionAtTop);
        MsGrid1->setFocus();
    }
}

// Builds the list from the visible rows as the grid has them, unsaved typing included, and sends
// it on: action 1 prints, 2 previews, 3 writes data out, and any other value makes a PDF at the
// given path. The result is 0 on success, otherwise the error code.
long frmZpdjNew::printList(int action, const QString& pdf)
{
    // The password never goes into the printed or exported list.
    const int cols = zcColCount - 1;
    // job.grid is a bare pointer to this table, so the table is held in a member and outlives this
    // call. Dropping the last column works because zcPassword is the last of the 15, which leaves
    // columns 0 to 13; a column added after it would put the password in the list.
    printGrid_ = std::make_unique<print::PrintTableData>(cols, 1);
    QStringList heads = chequeHeaders().mid(0, cols);
    printGrid_->addRow(heads, 480);
    for (int c = 0; c < cols; ++c) {
        printGrid_->setColWidth(c, kWidths[c]);
        printGrid_->setColAlignment(c, rightAligned(c) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                       : centred(c) ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    for (int r = 0; r < MsGrid1->rowCount(); ++r) {
        if (MsGrid1->isRowHidden(r)) continue;
        QStringList cells;
        for (int c = 0; c < cols; ++c) cells << MsGrid1->item(r, c)->text();
        printGrid_->addRow(cells, 300);
    }
    books::BookPrintJob job;
    job.tableKey = QStringLiteral("ZPDJ_");
    job.formatKey = QStringLiteral("GLZp");
    job.headColumns = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                       QStringLiteral("P5"), QStringLiteral("P6"), QStringLiteral("P7")};
    job.head = {{QStringLiteral("P1"), QStringLiteral("支票使用清单")},
                {QStringLiteral("P2"), Label1->text()},
                {QStringLiteral("P5"), Label3->text() + QStringLiteral("  预计未报金额：") + Label11->text()},
                {QStringLiteral("P7"), QStringLiteral("页号：")}};
    job.tailColumns = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                       QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")};
    job.tail = {{QStringLiteral("P4"), QStringLiteral("核算单位:") + sys_->AccInfo().UnitName},
                {QStringLiteral("P5"), QStringLiteral("制表:") + sys_->CurUser().Name},
                {QStringLiteral("P6"), QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}};
    job.templates = {QStringLiteral("GLZp"), QStringLiteral("GLZp")};
    job.grid = printGrid_.get();
    job.docName = QStringLiteral("支票使用清单");
    RTPrn1->brtpDelRowHeightIs0 = true;
    RTPrn1->lngrtpFitRows = 30;
    if (action == 3) {
        long rc = books::RunBookPrint(*RTPrn1, job, books::BookPrepareOnly);
        if (rc) return rc;
        // The output takes a call with -1 and the column count, one call per column, then a call
        // with -2. The first non-zero code ends the sequence and is returned, so after a failed
        // column the -2 call is not made. kinds is in column order.
        rc = RTPrn1->rtpPrintToFile(-1, QString(), 10, cols);
        static const int kinds[zcColCount] = {8, 10, 10, 10, 5, 10, 10, 10, 10, 10, 8, 8, 10, 5, 10};
        for (int c = 0; rc == 0 && c < cols; ++c) rc = RTPrn1->rtpPrintToFile(c, heads[c], kinds[c], chequeMaxLength(c));
        if (rc == 0) rc = RTPrn1->rtpPrintToFile(-2, QString(), 0, 0);
        return rc;
    }
    return books::RunBookPrint(*RTPrn1, job, action == 1 ? books::BookPrinter : action == 2 ? books::BookPreview : books::BookPdf, pdf);
}

void frmZpdjNew::rSetup() { books::BookPrintSetup(*RTPrn1, QStringLiteral("GLZp")); }
void frmZpdjNew::rPrint() { ShowPrintError(printList(1, {}), 1); }
void frmZpdjNew::rPreview() { ShowPrintError(printList(2, {}), 2); }
void frmZpdjNew::rDataOut() { ShowPrintError(printList(3, {}), 3); }
long frmZpdjNew::printListToPdf(const QString& path) { return printList(4, path); }

// Uses the same cheque face and layout as Fitprint but neither commits nor asks for a printer, so
// it draws the current row as it stands in the grid. With no current row it returns the refusal
// text.
QString frmZpdjNew::fitprintToPdf(const QString& path)
{
    const int r = MsGrid1->currentRow();
    if (r < 0) return QStringLiteral("没有可以套打的支票");
    return overprintChequeToPdf(chequeFaceOf(rowAt(r)), loadChequeLayout(), path);
}

void frmZpdjNew::Fitprint()
{
    // Saving first means that the cheque put on paper is the one in the register; if the save is
    // refused, nothing is printed.
    if (!commit()) return;
    const int r = MsGrid1->currentRow();
    if (r < 0) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("支票"));
    QPrintDialog dlg(&printer, this);
    if (runDialog(&dlg) != QDialog::Accepted) return;
    paintCheque(printer, chequeFaceOf(rowAt(r)), loadChequeLayout());
}

void frmZpdjNew::rHelp() { ui::showWindowHelp(this); }

void frmZpdjNew::rExit() { ui::closeWholeWindow(this); }

// The calendars of the three dates; the department, person and bank references; the account
// reference of the counter account.
bool frmZpdjNew::lookupCell(int c)
{
    switch (c) {
    case zcBill:
    case zcSetDate:
    case zcOut:
        return pickIntoCell(MsGrid1, [](QLineEdit* box) { PickDate(box); });
    case zcDept:
        return pickIntoCell(MsGrid1, [this](QLineEdit* box) { PickArchive(box, common::rfDept, nullptr, true, sys_.get()); });
    case zcName:
        return pickIntoCell(MsGrid1, [this](QLineEdit* box) { PickArchive(box, common::rfPerson, nullptr, true, sys_.get()); });
    case zcBankName:
        return pickIntoCell(MsGrid1, [this](QLineEdit* box) { PickArchive(box, common::rfBank, nullptr, true, sys_.get()); });
    case zcCodeEqual:
        return sys_ && pickIntoCell(MsGrid1, [this](QLineEdit* box) { books::RefKm(*sys_, box); });
    default:
        return false;
    }
}

bool frmZpdjNew::eventFilter(QObject* o, QEvent* e)
{
    // The grid's keys; a cell's editor passes on Delete and Ctrl+D, which go for a saved row
    // also while one of its cells is being edited.
    if (e->type() == QEvent::KeyPress && (o == MsGrid1 || o->parent() == MsGrid1->viewport())) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const int r = MsGrid1->currentRow();
        // r is tested before loaded_[r] is read, as an empty grid has current row -1. On a new row
        // these keys are not taken and keep their normal effect, so Delete in an editor still
        // erases text there.
        if ((k->key() == Qt::Key_Delete || (ctrl && k->key() == Qt::Key_D)) && r >= 0 && loaded_[r].id != 0) {
            run([this] { rDel(); });
            return true;
        }
        // From here on the keys belong to the grid itself. An open editor keeps its own handling,
        // so Escape in a cell ends the editing and does not close the window.
        if (o != MsGrid1) return QWidget::eventFilter(o, e);
        if (ctrl && k->key() == Qt::Key_I) {
            run([this] { rAdd(); });
            return true;
        }
        // F2 counts only without Ctrl, Shift or Alt. In a column without a lookup, lookupCell
        // returns false and the key passes on to the grid, which opens the cell's editor with it.
        if (k->key() == Qt::Key_F2 && !(k->modifiers() & ~Qt::KeypadModifier) && r >= 0) {
            bool handled = false;
            run([this, &handled] { handled = lookupCell(MsGrid1->currentColumn()); });
            if (handled) return true;
        }
        if (ctrl && k->key() == Qt::Key_P) {
            run([this] { rPrint(); });
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            rExit();
            return true;
        }
        if (calendarCalculatorKey(k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

bool frmZpdjNew::calendarCalculatorKey(QKeyEvent* e)
{
    std::shared_ptr<SysObject> sys = sys_;
    // The callback holds its own reference to the session and not to this window, and answers with
    // an invalid date when there is no session.
    return AccCalendarCalculatorKey(e, this, [sys](int i, int which) { return sys ? sys->Periods().MonthDate(i, which) : QDate(); });
}

void frmZpdjNew::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        rExit();
        return;
    }
    if (calendarCalculatorKey(e)) return;
    QWidget::keyPressEvent(e);
}

void frmZpdjNew::closeEvent(QCloseEvent* e)
{
    // A row that cannot be saved keeps the window open, so closing does not lose typing silently.
    // The account lock and the task are given back after this point, since the window needs both
    // while it stays.
    if (!commit()) {
        e->ignore();
        return;
    }
    try {
        if (!CurYHKM.isEmpty()) sys_->LockCode(CurYHKM, 0, kTask);
        // An error while giving back the lock or the task is swallowed, so that a failing database
        // cannot keep the window from closing.
        TaskCheck(kTask, 0, sys_.get());
    } catch (const std::exception&) {
    }
    e->accept();
}

frmZpdjNew* openChequeRegisterWindow() { return theWindow().open(); }

void openChequeRegister(QWidget* owner)
{
    try {
        // A register that is already open is brought forward without asking for an account, so the
        // user has to close it to see another one.
        if (frmZpdjNew* w = theWindow().open()) {
            ui::wholeWindowOf(w)->raise();
            w->activateWindow();
            return;
        }
        if (!gSysObj) return;
        QStringList items;
        DbRecordset rs = gSysObj->AccConn()->OpenRecordset(
            QStringLiteral("SELECT ccode, ccode_name FROM code WHERE be = 1 AND bend = 1 ORDER BY ccode"));
        for (; !rs.Eof(); rs.MoveNext())
            items << rs.value(QStringLiteral("ccode")).toString().trimmed() + QLatin1Char(' ') + rs.value(QStringLiteral("ccode_name")).toString();
        if (items.isEmpty()) {
            ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, QStringLiteral("提示信息"), owner);
            return;
        }
        QInputDialog ask(owner);
        ask.setObjectName(QStringLiteral("frmZpdjAccount"));
        ask.setWindowTitle(QStringLiteral("支票登记簿"));
        ask.setLabelText(QStringLiteral("银行科目"));
        ask.setComboBoxItems(items);
        ask.setComboBoxEditable(false);
        ask.setOkButtonText(QStringLiteral("确定"));
        ask.setCancelButtonText(QStringLiteral("取消"));
        if (ask.exec() != QDialog::Accepted) return;
        const QString pick = ask.textValue();
        if (pick.isEmpty()) return;
        // Each list entry is the trimmed code, a space and the name, so the part before the first
        // space is the code: "1002 Bank A" gives "1002". Spaces in the name do no harm.
        const QString code = pick.section(QLatin1Char(' '), 0, 0);
        // The register lists the account's cheques: read only with the account's right.
        if (!MayReadAccount(*gSysObj, code)) {
            ui::MsgBox(AccountRightRefusal(code), ui::vbInformation, QStringLiteral("提示信息"), owner);
            return;
        }
        if (!TaskCheck(kTask, -1)) return;
        // The task is taken before the account, so a refused account lock has to give the task
        // back before returning. From a successful lock on, closeEvent or the catch block below
        // releases both.
        if (!gSysObj->LockCode(code, -1, kTask)) {
            ui::MsgBox(QStringLiteral("科目[%1]正被%2使用").arg(code, gSysObj->LockHolder()), ui::vbOKOnly, QStringLiteral("提示信息"), owner);
            TaskCheck(kTask, 0);
            return;
        }
        ui::ShowWait(QStringLiteral("正在调入[支票登记簿],请稍候..."));
        // Until showInWorkArea the window has no parent and belongs to this function. If loading
        // fails it is deleted directly, and closeEvent does not run on that path, so the lock and
        // the task are released by hand before the exception goes on to the outer handlers.
        auto* w = new frmZpdjNew(gSysObj);
        try {
            w->LoadData(code);
        } catch (...) {
            ui::HideWait();
            gSysObj->LockCode(code, 0, kTask);
            TaskCheck(kTask, 0);
            delete w;
            throw;
        }
        ui::HideWait();
        ui::showInWorkArea(MdiClient(), w);
    } catch (const DbError& e) {
        ui::HideWait();
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"), owner);
    } catch (const std::exception& e) {
        ui::HideWait();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"), owner);
    }
}

// Ties the window to the rest of the program: the launcher opens it by its task key, and the
// voucher side reports an account whose cheques it changed. A report that comes while no register
// is open is dropped, as the next opening reads the data afresh.
void RegisterChequeRegister()
{
    setLauncher(QStringLiteral("GL0406"), [](const QString&) { openChequeRegister(MainWindow()); });
    pz::setChequeRegisterChanged([](const QString& account) {
        if (frmZpdjNew* w = theWindow().open()) w->chequesChanged(account);
    });
}

} // namespace gl::cashier

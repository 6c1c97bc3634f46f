// Windows of the bank statement and the opening items of both sides.
#include "platform/ui/CheckedCells.h"
#include "books/frame/BookServices.h"
#include "platform/ui/GridFit.h"
#include "StmtWindows.h"
#include "cashier/BankMenu.h"
#include "cashier/query/QueryWindows.h"
#include "platform/ui/ToolTable.h"
#include "cashier/CashierInput.h"
#include "common/widgets/BoxLookups.h"
#include "platform/ui/Captions.h"
#include "cashier/CashierListPrint.h"

#include "books/frame/BookPrintOut.h"
#include "cashier/BankWindows.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "glshared/AccCalendar.h"
#include "glshared/PrintError.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/WindowClose.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::cashier {

namespace {

// Names the statement both when beginWithLock takes the lock on an account and when the window's
// destructor releases it. Both places must use the same id.
const QString kStatementId = QStringLiteral("GL040702");
// Back colours of the row states; the state itself is kept with the row.
const QColor kWhite(255, 255, 255);
// Differs from kWhite by one step of red (254 against 255), so it looks the same on screen but is
// a distinct value. It marks rows and columns that cannot be edited. kNearMark stands to kMark in
// the same way (237 against 238).
const QColor kNearWhite(254, 255, 255);
const QColor kMark(238, 238, 214);
const QColor kNearMark(237, 238, 214);
const QColor kGray(205, 208, 215);

// A function-local static, built on first use. While it is empty, dialogs run normally. Handing
// out a reference lets setStmtDialogScript assign it and runScripted call it.
std::function<int(QDialog*)>& dialogScriptStmtWindows()
{
    static std::function<int(QDialog*)> s;
    return s;
}

// With a script set, the dialog is handed to it instead of being executed, and its return value
// stands for the dialog code. The import mapping dialog and the modal window host run through
// here, while the account chooser in OpenYhDzd calls exec itself.
int runScripted(QDialog* d)
{
    if (dialogScriptStmtWindows()) return dialogScriptStmtWindows()(d);
    return d->exec();
}

// The statement windows open, one per session: a window left from an earlier login is not the
// current session's.
books::SessionWindows<frmYHDZDNew>& statementWindow()
{
    static books::SessionWindows<frmYHDZDNew> w;
    return w;
}

// The order must match the header labels given to the constructors and the widths arrays. Some
// methods use bare numbers instead of these names: both filterCells, and lookupCell with 0, 11 and
// 12. Inserting a column means changing those too.
enum StmtCol { scDate, scId, scSettle, scBill, scDebit, scCredit, scBalance, scCount };
enum QyCol { qcDate, qcSignSeq, qcPzid, qcRowid, qcAutoId, qcSign, qcNo, qcSettle, qcBill, qcDebit, qcCredit, qcBillDate, qcDigest, qcCount };

// An amount that does not belong in a column is left blank, not written as zero. The
// one-amount-per-line rule in onCellChanged depends on telling blank from filled.
QString amountCell(Money m, bool shown) { return shown ? m.toString(2, true) : QString(); }

QTableWidgetItem* cellStmtWindows(const QString& text, Qt::Alignment a)
{
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(a | Qt::AlignVCenter);
    return it;
}

// Every cell of the row must already hold an item. Changing background or flags makes the table
// emit cellChanged, so the paintRow methods set filling_ around this call. The default readOnlyCol
// of -1 matches no column, so the whole row then gets one colour and one editable state.
void setRowLook(QTableWidget* g, int r, const QColor& back, bool editable, int readOnlyCol = -1, const QColor& readOnlyBack = {})
{
    for (int c = 0; c < g->columnCount(); ++c) {
        QTableWidgetItem* it = g->item(r, c);
        const bool ro = c == readOnlyCol;
        it->setBackground(ro ? readOnlyBack : back);
        it->setFlags(editable && !ro ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
    }
}

// The rows of a grid that are not hidden, as shown, for the data output.
print::ExportTable shownRows(QTableWidget* g, const QVector<print::ExportColumn>& cols, const QVector<int>& from)
{
    // cols describes the output columns and from names the grid columns that feed them, so the two
    // lists must have the same length and order. Texts are taken as displayed, which means a blank
    // amount stays blank.
    print::ExportTable t;
    t.cols = cols;
    for (int r = 0; r < g->rowCount(); ++r) {
        if (g->isRowHidden(r)) continue;
        QStringList row;
        for (int c : from) row << g->item(r, c)->text();
        t.rows << row;
    }
    return t;
}

// What a printed list of a grid shows: its title, the account and the grid columns.
struct GridPrint {
    // title is also used as the document name. caption carries the account line, and cols lists
    // grid columns in the order they are printed.
    QString title, caption, tableKey, formatKey;
    QVector<int> cols;
};

// Prints (1), previews (2) or writes to PDF (4) the rows of the grid not hidden, under the
// head and tail of the cashier's lists. Returns the control's code (0 done).
long printShownRows(SysObject& sys, print::RTPrn& ctl, std::unique_ptr<print::PrintTableData>& keep, QTableWidget* g,
                    const GridPrint& p, int action, const QString& pdf)
{
    // The table belongs to the caller, because the job keeps just a raw pointer to it. Each new
    // run frees the table of the run before.
    keep = std::make_unique<print::PrintTableData>(int(p.cols.size()), 1);
    QStringList heads;
    for (int i = 0; i < p.cols.size(); ++i) {
        const int c = p.cols[i];
        heads << g->horizontalHeaderItem(c)->text();
        // Columns narrower than 60 count as 60. A grid column 133 wide gives 133 * 15 = 1995, one
        // 40 wide gives 60 * 15 = 900.
        keep->setColWidth(i, std::max(g->columnWidth(c), 60) * 15);
        // Alignment is read from the first row, hidden or not, since cells of a column are created
        // with the same alignment. An empty grid has no item to ask, so its headings are centred.
        keep->setColAlignment(i, g->rowCount() ? g->item(0, c)->textAlignment() : int(Qt::AlignCenter));
    }
    keep->addRow(heads, 480);
    for (int r = 0; r < g->rowCount(); ++r) {
        if (g->isRowHidden(r)) continue;
        QStringList cells;
        for (int c : p.cols) cells << g->item(r, c)->text();
        keep->addRow(cells, 300);
    }
    books::BookPrintJob job;
    job.tableKey = p.tableKey;
    job.formatKey = p.formatKey;
    setCashierListHeadTail(job, sys, {{QStringLiteral("P1"), p.title}, {QStringLiteral("P5"), p.caption}});
    // The cashier's lists share one head and tail layout.
    job.templates = {QStringLiteral("GLZp"), QStringLiteral("GLZp")};
    job.grid = keep.get();
    job.docName = p.title;
    ctl.brtpDelRowHeightIs0 = true;
    ctl.lngrtpFitRows = 30;
    // Any action other than 1 or 2 goes to PDF. The pdf path is empty when the call comes from the
    // print and preview commands.
    return books::RunBookPrint(ctl, job, action == 1 ? books::BookPrinter : action == 2 ? books::BookPreview : books::BookPdf, pdf);
}

QString chooseOutput(QWidget* owner, const QString& name)
{
    return QFileDialog::getSaveFileName(owner, QStringLiteral("数据输出"), name, QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
}

} // namespace

void setStmtDialogScript(std::function<int(QDialog*)> script) { dialogScriptStmtWindows() = std::move(script); }

// ---------------------------------------------------------------- editing grid

// The conditions of the last filter, kept while the window lives.
struct FilterState {
    RowConditions conds;
};

// Builds the grid and wires the edit path. Typed text goes through the delegate to checkTyped, an
// accepted change reaches onCellChanged and marks the row dirty, and leaving that row makes
// onCurrentChanged check and save it. The toolbar stays empty until the derived constructor calls
// buildCommands.
CashierGridWindow::CashierGridWindow(SysObject& sys, const QStringList& headers, QWidget* parent) : QWidget(parent), sys_(sys)
{
    auto* v = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    v->addWidget(Toolbar1);
    auto* head = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    head->addWidget(Label1);
    head->addStretch();
    head->addWidget(Label3);
    v->addLayout(head);

    MsGrid1 = new QTableWidget(0, int(headers.size()), this);
    MsGrid1->setObjectName(QStringLiteral("MsGrid1"));
    MsGrid1->setHorizontalHeaderLabels(headers);
    MsGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    MsGrid1->verticalHeader()->setDefaultSectionSize(20);
    ui::keepNumbersWhole(MsGrid1);
    // Three sources feed eventFilter: keys on the grid, keys in a cell's editor, and double clicks
    // on the viewport. The filter tells them apart by the object it receives.
    MsGrid1->installEventFilter(this);
    ui::filterEditorKeys(MsGrid1, this);
    MsGrid1->viewport()->installEventFilter(this);
    // A refused cell stays in editing with its text.
    MsGrid1->setItemDelegate(new ui::CheckedCellDelegate(MsGrid1, [this](const QModelIndex& ix, QString& text) {
        // Starts as false so that an exception in the check, which run shows and swallows, leaves
        // the cell refused.
        bool ok = false;
        run([&] { ok = checkTyped(ix.row(), ix.column(), text); });
        return ok;
    }));
    ui::bindHelpKey(this);
    // The table emits this signal for changes made by code as well as by the user. Code that fills
    // or paints cells must hold filling_, or the row would be marked dirty.
    connect(MsGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { run([&] { onCellChanged(r, c); }); });
    connect(MsGrid1, &QTableWidget::currentCellChanged, this,
            [this](int r, int c, int pr, int pc) { run([&] { onCurrentChanged(r, c, pr, pc); }); });
    v->addWidget(MsGrid1, 1);
    // The legend's #eeeed6 is kMark (238, 238, 214) written in hexadecimal. Change both together.
    auto* legend = new QLabel(QStringLiteral("<span style='background:#eeeed6'>&nbsp;已勾对&nbsp;</span> "
                                             "<span style='background:#ffffff'>&nbsp;未勾对&nbsp;</span>"),
                              this);
    legend->setObjectName(QStringLiteral("Picture4"));
    v->addWidget(legend, 0, Qt::AlignRight);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
}

// FilterState is defined in this file, so the destructor that frees filter_ has to be generated
// here, where the type is complete.
CashierGridWindow::~CashierGridWindow() = default;


// Whether import is set decides more than its own button: it selects the shared right-click menu
// instead of the one built here, and makes rHelp open the window help instead of a message box.
// filterCaller is passed on to askConditions; the derived windows give 3 for the statement, 1 for
// the bank opening and 2 for the company opening.
void CashierGridWindow::buildCommands(const std::function<void()>& import, int filterCaller)
{
    filterCaller_ = filterCaller;
    helpBox_ = !import;
    QList<ui::ToolButton> buttons{
        {QStringLiteral("setup"), QStringLiteral("设置"), QStringLiteral("打印设置"), 263},
        {QStringLiteral("print"), QStringLiteral("打印"), {}, 141},
        {QStringLiteral("preview"), QStringLiteral("预览"), {}, 140},
        {QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出"), 235},
        {},
        {QStringLiteral("add"), QStringLiteral("增加"), {}, 100},
        {QStringLiteral("save"), QStringLiteral("保存"), {}, 145},
        {QStringLiteral("del"), QStringLiteral("删除"), {}, 114},
        {},
        {QStringLiteral("filt"), QStringLiteral("过滤"), {}, 120},
        {},
    };
    if (import) buttons << ui::ToolButton{QStringLiteral("import"), QStringLiteral("引入"), QStringLiteral("引入外部数据"), 151} << ui::ToolButton{};
    buttons << ui::ToolButton{QStringLiteral("help"), QStringLiteral("帮助"), {}, 125} << ui::ToolButton{QStringLiteral("exit"), QStringLiteral("退出"), {}, 118};
    // One table of actions serves the toolbar and both kinds of menu. Actions that touch data are
    // wrapped in run, so an exception ends in a message and does not escape into Qt's event
    // handling.
    const QHash<QString, std::function<void()>> commands{
        {QStringLiteral("rSetup"), [this] { run([this] { rSetup(); }); }},
        {QStringLiteral("rPrint"), [this] { run([this] { rPrint(); }); }},
        {QStringLiteral("rPreview"), [this] { run([this] { rPreview(); }); }},
        {QStringLiteral("rDataOut"), [this] { run([this] { rDataOut(); }); }},
        {QStringLiteral("rAdd"), [this] { run([this] { rAdd(); }); }},
        {QStringLiteral("rSave"), [this] { run([this] { rSave(); }); }},
        {QStringLiteral("rDel"), [this] { run([this] { rDel(); }); }},
        {QStringLiteral("rFilt"), [this] { run([this] { rFilt(); }); }},
        {QStringLiteral("rHelp"), [this] { rHelp(); }},
        {QStringLiteral("rExit"), [this] { rExit(); }},
    };
    static const QHash<QString, QString> byKey{{QStringLiteral("setup"), QStringLiteral("rSetup")}, {QStringLiteral("print"), QStringLiteral("rPrint")},
                                               {QStringLiteral("preview"), QStringLiteral("rPreview")}, {QStringLiteral("dout"), QStringLiteral("rDataOut")},
                                               {QStringLiteral("add"), QStringLiteral("rAdd")}, {QStringLiteral("save"), QStringLiteral("rSave")},
                                               {QStringLiteral("del"), QStringLiteral("rDel")}, {QStringLiteral("filt"), QStringLiteral("rFilt")},
                                               {QStringLiteral("help"), QStringLiteral("rHelp")}, {QStringLiteral("exit"), QStringLiteral("rExit")}};
    // The handler outlives this call, so it keeps copies of commands and import. Help is caught
    // before the table lookup, so the toolbar button opens the window help even where the menu
    // entry shows a box. A key without an entry yields an empty function and does nothing.
    ui::fillToolbar(Toolbar1, buttons, [this, commands, import](const QString& key) {
        if (key == QLatin1String("import")) run(import);
        else if (key == QLatin1String("help")) ui::showWindowHelp(this);
        else if (const auto f = commands.value(byKey.value(key))) f();
    });
    if (import) {
        // The statement answers the bank windows' shared right-click menu.
        ui::buildRightMenu(this,
                           sharedMenuEntries({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                                       QStringLiteral("se1"), QStringLiteral("add"), QStringLiteral("del"), QStringLiteral("save"),
                                       QStringLiteral("se2"), QStringLiteral("filt"), QStringLiteral("se5"), QStringLiteral("help"),
                                       QStringLiteral("exit")},
                                      [commands](const QString& name) {
                                          if (const auto f = commands.value(name)) f();
                                      }),
                           {MsGrid1});
    } else {
        const QString sep = QStringLiteral("-");
        ui::buildRightMenu(this,
                           {{QStringLiteral("rightSetup"), QStringLiteral("打印设置"), commands.value(QStringLiteral("rSetup")), {}, QStringLiteral("setup")},
                            {QStringLiteral("rightPrint"), QStringLiteral("打印"), commands.value(QStringLiteral("rPrint")), QStringLiteral("Ctrl+P"),
                             QStringLiteral("print")},
                            {QStringLiteral("rightPreview"), QStringLiteral("打印预览"), commands.value(QStringLiteral("rPreview")), {}, QStringLiteral("preview")},
                            {QStringLiteral("rightDataOut"), QStringLiteral("数据输出"), commands.value(QStringLiteral("rDataOut")), {}, QStringLiteral("dout")},
                            {QStringLiteral("rSe1"), sep, {}},
                            {QStringLiteral("rightAdd"), QStringLiteral("增加"), commands.value(QStringLiteral("rAdd")), {}, QStringLiteral("add")},
                            {QStringLiteral("rightSave"), QStringLiteral("保存"), commands.value(QStringLiteral("rSave")), {}, QStringLiteral("save")},
                            {QStringLiteral("rightDel"), QStringLiteral("删除"), commands.value(QStringLiteral("rDel")), {}, QStringLiteral("del")},
                            {QStringLiteral("rSe2"), sep, {}},
                            {QStringLiteral("rightFilt"), QStringLiteral("过滤"), commands.value(QStringLiteral("rFilt")), {}, QStringLiteral("filt")},
                            {QStringLiteral("rSe3"), sep, {}},
                            {QStringLiteral("rightHelp"), QStringLiteral("帮助"), commands.value(QStringLiteral("rHelp")), {}, QStringLiteral("help")},
                            {QStringLiteral("rightExit"), QStringLiteral("退出"), commands.value(QStringLiteral("rExit")), {}, QStringLiteral("exit")}},
                           {MsGrid1});
    }
}

void CashierGridWindow::rHelp()
{
    if (helpBox_) ui::MsgBox(QStringLiteral("帮助"), ui::vbOKOnly, QStringLiteral("提示信息"), this);
    else ui::showWindowHelp(this);
}

void CashierGridWindow::rFilt()
{
    // The row in edit has to be saved before rows are hidden. If it is refused, the filter is not
    // even asked for.
    if (!commit()) return;
    if (!filter_) filter_ = std::make_unique<FilterState>();
    RowConditions c = filter_->conds;
    if (!askConditions(sys_, filterCaller_, c, false, this)) return;
    // Conditions are replaced just when the answer is active. Otherwise the old ones stay and are
    // merely switched off on the next line, so the dialog offers them again next time.
    if (c.active) filter_->conds = c;
    filter_->conds.active = c.active;
    int first = -1;
    for (int r = 0; r < MsGrid1->rowCount(); ++r) {
        const QStringList f = filterCells(r);
        // The five texts must come as date, settlement method, bill number, debit and credit. Both
        // filterCells deliver that order although their grid columns differ.
        const bool pass = filter_->conds.passes(f.value(0), f.value(1), f.value(2), f.value(3), f.value(4));
        MsGrid1->setRowHidden(r, !pass);
        if (pass && first < 0) first = r;
    }
    // The cursor moves to the first visible row, keeping its column. currentColumn is -1 when
    // there is no current cell, hence the lower bound of 0. If no row passes, the cursor is left
    // alone.
    if (first >= 0) {
        goTo(first, std::max(0, MsGrid1->currentColumn()));
        MsGrid1->setFocus();
    }
}

// Guard for work started by signals, keys and menus: a std::exception is shown and then dropped.
// The caller gets no result from it, so callers that need one set a variable inside f and start it
// with the failing value.
void CashierGridWindow::run(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        showError(e, this);
    }
}

// Opens a reload, which fillEnd must close. filling_ keeps onCellChanged quiet while items are
// written, and committing_ keeps onCurrentChanged from saving a row when clearing the table moves
// the current cell. The row in edit is given up without a check, so callers that want it kept call
// commit first.
void CashierGridWindow::fillStart()
{
    // A reload drops the row in edit.
    filling_ = committing_ = true;
    dirtyRow_ = -1;
    MsGrid1->setUpdatesEnabled(false);
    MsGrid1->setRowCount(0);
}

// filling_ ends first, but committing_ is held until the cursor stands on the first cell, so that
// this move is not taken for leaving a row.
void CashierGridWindow::fillEnd()
{
    filling_ = false;
    MsGrid1->setUpdatesEnabled(true);
    if (MsGrid1->rowCount() > 0) MsGrid1->setCurrentCell(0, 0);
    committing_ = false;
}

// Writes a cell without marking the row dirty or checking it. The former flag is restored rather
// than cleared, so a call from inside a larger fill does not end that fill's protection.
void CashierGridWindow::setText(int r, int c, const QString& text)
{
    const bool was = filling_;
    filling_ = true;
    MsGrid1->item(r, c)->setText(text);
    filling_ = was;
}

// Moves the cursor without saving the row being left. Unlike setText it clears its flag outright,
// so calling it between fillStart and fillEnd would lift the guard too early.
void CashierGridWindow::goTo(int r, int c)
{
    committing_ = true;
    MsGrid1->setCurrentCell(r, c);
    committing_ = false;
}

// Returns false in every case, which lets a check report the reason, put the cursor on the cell
// and fail in one return statement.
bool CashierGridWindow::refuse(int r, int col, const QString& why)
{
    ui::MsgBox(why, ui::vbOKOnly, kMsgTitle, this);
    goTo(r, col);
    MsGrid1->setFocus();
    return false;
}

// paintRow reads the row's state from loaded_, so saveRow must store the new record there before
// calling this.
void CashierGridWindow::saved(int r)
{
    dirtyRow_ = -1;
    paintRow(r);
}

// Keeps dirtyRow_ on the same record when rows move up. With row 5 dirty, removing row 3 makes it
// 4, removing row 5 clears it, and removing row 7 leaves it at 5. The caller must remove the same
// index from loaded_, because grid rows and loaded_ are matched by position.
void CashierGridWindow::removeGridRow(int r)
{
    if (dirtyRow_ == r) dirtyRow_ = -1;
    else if (dirtyRow_ > r) --dirtyRow_;
    committing_ = true;
    MsGrid1->removeRow(r);
    committing_ = false;
}

// Runs for changes made outside a fill and records which row needs saving. A refused check here
// gives a message but keeps the text and the dirty mark, so checkAndSave meets the same cell again
// before anything is stored.
void CashierGridWindow::onCellChanged(int row, int col)
{
    if (filling_ || row < 0 || col < 0) return;
    dirtyRow_ = row;
    // A line has one amount: typing one empties the other.
    const auto [debit, credit] = amountCols();
    // Typing 100 as debit blanks a credit of 50. Clearing a cell does not touch the other one.
    // setText is silent, so emptying the other side does not come back into this method.
    if ((col == debit || col == credit) && !MsGrid1->item(row, col)->text().trimmed().isEmpty())
        setText(row, col == debit ? credit : debit, {});
    const QString why = checkCell(row, col);
    if (!why.isEmpty()) {
        ui::MsgBox(why, ui::vbOKOnly, kMsgTitle, this);
        MsGrid1->setFocus();
    }
}

// Saves a changed row when the cursor leaves it. Moves within the row, moves from a row that is
// not dirty, and moves made under committing_ are ignored.
void CashierGridWindow::onCurrentChanged(int row, int, int prevRow, int prevCol)
{
    if (committing_ || prevRow < 0 || row == prevRow || prevRow != dirtyRow_) return;
    if (!checkAndSave(prevRow)) {
        // The signal arrives while the table is still changing its current cell, so going back
        // waits for the next turn of the event loop. By then rows may have been removed, hence the
        // second look at the row count.
        const int keepCol = prevCol < 0 ? 0 : prevCol;
        QTimer::singleShot(0, this, [this, prevRow, keepCol] {
            if (prevRow < MsGrid1->rowCount()) goTo(prevRow, keepCol);
        });
    }
}

// Tries out typed text before the grid accepts it. A refusal shows the reason and returns false.
// On success, text comes back in the normalised form that checkCell wrote into the cell. A cell
// without an item is accepted as it is.
bool CashierGridWindow::checkTyped(int r, int c, QString& text)
{
    QTableWidgetItem* it = MsGrid1->item(r, c);
    if (!it) return true;
    // The cell check reads and normalises the cell: it is given the typed text for the while.
    const QString before = it->text();
    setText(r, c, text);
    const QString why = checkCell(r, c);
    const QString checked = it->text();
    // The former text goes back in both outcomes, so the trial itself changes nothing in the grid.
    // The accepted form leaves through the text parameter.
    setText(r, c, before);
    if (!why.isEmpty()) {
        ui::MsgBox(why, ui::vbOKOnly, kMsgTitle, this);
        return false;
    }
    text = checked;
    return true;
}

// Every column is checked again before saving, because checkCell also rewrites cells into their
// normal form and saveRow reads those texts. The first refused column stops the save. Rules that
// span several cells are left to saveRow.
bool CashierGridWindow::checkAndSave(int r)
{
    for (int c = 0; c < MsGrid1->columnCount(); ++c)
        if (const QString why = checkCell(r, c); !why.isEmpty()) return refuse(r, c, why);
    return saveRow(r);
}

// True means that nothing is left unsaved, including when no row was dirty. Closing the editor
// comes first since its text may be what makes the row dirty. An exception during the save is
// shown by run and leaves ok false, so callers stop as they do after a refusal.
bool CashierGridWindow::commit()
{
    // The cell being edited hands its text over first; a refused text keeps it in editing.
    if (!ui::CheckedCellDelegate::finishEdit(MsGrid1)) return false;
    if (dirtyRow_ < 0 || dirtyRow_ >= MsGrid1->rowCount()) return true;
    bool ok = false;
    run([&] { ok = checkAndSave(dirtyRow_); });
    return ok;
}

// The new row counts as dirty at once, so leaving it untouched still runs the checks. Deleting it
// is the way to drop it, and deleteRows does not try to save a row with id 0 first.
void CashierGridWindow::rAdd()
{
    if (!commit()) return;
    appendEmpty();
    const int r = MsGrid1->rowCount() - 1;
    dirtyRow_ = r;
    goTo(r, 0);
}

void CashierGridWindow::rSave() { commit(); }

// A current row hidden by the filter is not deleted, as the user could not see what would go.
void CashierGridWindow::rDel()
{
    const int r = MsGrid1->currentRow();
    if (r < 0 || MsGrid1->isRowHidden(r)) return;
    deleteRows(r);
}

// The account line printed is the text of Label1, so LoadData must have run before. Rows hidden by
// the filter are left out.
long CashierGridWindow::printList(int action, const QString& pdf)
{
    const ListSpec spec = listSpec();
    const GridPrint p{spec.title, Label1->text(), spec.tableKey, spec.formatKey, spec.cols};
    return printShownRows(sys_, *RTPrn1, printGrid_, MsGrid1, p, action, pdf);
}

void CashierGridWindow::rSetup() { books::BookPrintSetup(*RTPrn1, listSpec().formatKey); }
void CashierGridWindow::rPrint()
{
    if (commit()) ShowPrintError(printList(1, {}), 1);
}
void CashierGridWindow::rPreview()
{
    if (commit()) ShowPrintError(printList(2, {}), 2);
}
// Neither commits the row in edit nor shows an error: the caller gets the control's code, 0 when
// done.
long CashierGridWindow::PrintToPdf(const QString& path) { return printList(4, path); }

// Puts the title and the account line above the data. The result is an error text, empty on
// success, which rDataOut shows. The row in edit is not saved here but in rDataOut.
QString CashierGridWindow::OutputTo(const QString& path)
{
    const ListSpec spec = listSpec();
    print::ExportTable t = shownRows(MsGrid1, spec.output, spec.cols);
    t.headRows << QStringList{spec.title} << QStringList{Label1->text()};
    return print::writeExport(path, t);
}

void CashierGridWindow::rDataOut()
{
    if (!commit()) return;
    const QString path = chooseOutput(this, listSpec().title + QStringLiteral(".xlsx"));
    if (path.isEmpty()) return;
    if (const QString err = OutputTo(path); !err.isEmpty()) ui::MsgBox(err, ui::vbExclamation, kMsgTitle, this);
}

void CashierGridWindow::rExit() { ui::closeWholeWindow(this); }

void CashierGridWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        rExit();
        return;
    }
    if (calendarCalculatorKey(e)) return;
    QWidget::keyPressEvent(e);
}

// F7 the accounting calendar, F9 the calculator.
bool CashierGridWindow::calendarCalculatorKey(QKeyEvent* e)
{
    SysObject* sys = &sys_;
    return AccCalendarCalculatorKey(e, this, [sys](int i, int which) { return sys->Periods().MonthDate(i, which); });
}

// Returning true ends the key here, and false or the base call lets the grid or editor handle it.
// Order matters: deletion comes first because it also applies inside an editor, then everything
// else from an editor is passed on, and the remaining keys belong to the grid itself.
bool CashierGridWindow::eventFilter(QObject* o, QEvent* e)
{
    // A double click on a cell chosen from a list opens the list.
    if (o == MsGrid1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex ix = MsGrid1->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        // The filter lets the double click through, so the table still sets its current cell and
        // starts its own editing. The list is opened afterwards, and just when the clicked cell is
        // still the current one.
        if (ix.isValid())
            QTimer::singleShot(0, this, [this, r = ix.row(), c = ix.column()] {
                if (MsGrid1->currentIndex().row() == r && MsGrid1->currentIndex().column() == c) openCellList(r, c);
            });
        return false;
    }
    // The grid's keys; a cell's editor passes on Delete and Ctrl+D, which go for a saved row
    // also while one of its cells is being edited.
    if (e->type() == QEvent::KeyPress && (o == MsGrid1 || o->parent() == MsGrid1->viewport())) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const bool saved = MsGrid1->currentRow() >= 0 && rowSaved(MsGrid1->currentRow());
        // On a saved row these keys delete the row, even from an editor. On an unsaved row the
        // grid swallows them, while an editor keeps them for editing its text.
        if (k->key() == Qt::Key_Delete || (ctrl && k->key() == Qt::Key_D)) {
            if (saved) run([this] { rDel(); });
            // In an editor the key edits the text of a row not saved yet.
            if (saved || o == MsGrid1) return true;
        }
        if (o != MsGrid1) return QWidget::eventFilter(o, e);
        if (ctrl && k->key() == Qt::Key_P) {
            run([this] { rPrint(); });
            return true;
        }
        if (calendarCalculatorKey(k)) return true;
        // F2 or Alt+Down on a cell chosen from a list opens the list.
        if (((k->key() == Qt::Key_F2 && !(k->modifiers() & ~Qt::KeypadModifier)) ||
             (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) &&
            openCellList(MsGrid1->currentRow(), MsGrid1->currentColumn()))
            return true;
        // Reached when the cell has no list to open. The mask accepts a plain F2 or one with the
        // keypad flag, but not one with Ctrl, Shift or Alt. If lookupCell does not handle the cell
        // either, the key goes on to the table.
        if (k->key() == Qt::Key_F2 && !(k->modifiers() & ~Qt::KeypadModifier) && MsGrid1->currentRow() >= 0) {
            bool handled = false;
            run([this, &handled] { handled = lookupCell(MsGrid1->currentRow(), MsGrid1->currentColumn()); });
            if (handled) return true;
        }
        // Ctrl+I, or moving down past the last row, asks for a new row.
        if ((ctrl && k->key() == Qt::Key_I) || (k->key() == Qt::Key_Down && MsGrid1->currentRow() == MsGrid1->rowCount() - 1)) {
            // In an empty grid currentRow is -1 and rowCount() - 1 is also -1, so the down key
            // adds the first row there. "Last" refers to the row index, whether or not a filter
            // hides later rows.
            run([this] { rAdd(); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// A column counts as chosen from a list when its delegate is a ListCellDelegate. False means that
// no list was opened, which lets eventFilter try the key's other meanings. Rows painted as not
// editable are turned away by the flag check.
bool CashierGridWindow::openCellList(int r, int c)
{
    if (r < 0 || c < 0 || !dynamic_cast<ui::ListCellDelegate*>(MsGrid1->itemDelegateForColumn(c))) return false;
    const QModelIndex ix = MsGrid1->model()->index(r, c);
    if (!(ix.flags() & Qt::ItemIsEditable)) return false;
    MsGrid1->setCurrentIndex(ix);
    MsGrid1->edit(ix);
    // The table makes its editors children of the viewport, so the box just opened is looked up
    // there. Hidden boxes are skipped, since an editor that was closed can remain as a hidden
    // child until Qt deletes it.
    for (QComboBox* box : MsGrid1->viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
        if (!box->isHidden()) {
            box->setFocus();
            box->showPopup();
            return true;
        }
    return false;
}

// Ignoring the event makes close() return false, and WindowHost::done relies on that to keep its
// dialog open while a row is refused.
void CashierGridWindow::closeEvent(QCloseEvent* e)
{
    if (!commit()) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------- statement grid

StmtGridWindow::StmtGridWindow(SysObject& sys, StmtSide side, QWidget* parent)
    : CashierGridWindow(sys,
                        {QStringLiteral("日期"), QStringLiteral("ID"), QStringLiteral("结算方式"), QStringLiteral("票号"),
                         QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("余额")},
                        parent),
      side_(side)
{
    // Both sides share one column layout, and the opening side hides the balance column. Widths
    // are divided by 15, so 1330 becomes 88 and 2000 becomes 133.
    const bool opening = side == StmtSide::Opening;
    const int widths[scCount] = {opening ? 1400 : 1330, 0, opening ? 1500 : 1200, 1000, 2000, 2000, 2000};
    for (int c = 0; c < scCount; ++c) MsGrid1->setColumnWidth(c, widths[c] / 15);
    MsGrid1->setColumnHidden(scId, true);
    MsGrid1->setColumnHidden(scBalance, opening);
    moneyCells(MsGrid1, {scDebit, scCredit}, true);
    MsGrid1->setItemDelegateForColumn(scSettle, new ui::ListCellDelegate(MsGrid1, [this](QComboBox* c) { sys_.FillSettleCombo(c, true); }));
    resize(900, 600);
}

// cols and output describe the same columns in the same order and must grow together, as they do
// for the balance of the statement side.
CashierGridWindow::ListSpec StmtGridWindow::listSpec() const
{
    using print::kindCurrency, print::kindDate, print::kindText;
    const bool statement = side_ == StmtSide::Statement;
    ListSpec s{statement ? QStringLiteral("银行对账单") : QStringLiteral("银行对账单期初"), QStringLiteral("ZPDJ_"),
               statement ? QStringLiteral("GLYhDzd") : QStringLiteral("GLYhQcDzd"),
               {scDate, scSettle, scBill, scDebit, scCredit},
               {{QStringLiteral("日期"), kindDate, 10}, {QStringLiteral("结算方式"), kindText, 20}, {QStringLiteral("票号"), kindText, 10},
                {QStringLiteral("借方金额"), kindCurrency, 16}, {QStringLiteral("贷方金额"), kindCurrency, 16}}};
    if (statement) {
        s.cols << scBalance;
        s.output.append({QStringLiteral("余额"), kindCurrency, 16});
    }
    return s;
}

// The account, start date, range and BalFx are set before any row is added, because paintRow
// compares dates with BDate and calcBalance needs them all. The opening side drops the range it is
// given. ImportFile calls this again with the window's own values to refresh the grid.
void StmtGridWindow::LoadData(const QString& CodeStr, const QDate& BeginDate, const StmtRange& range)
{
    CurYHKM = CodeStr;
    BDate = BeginDate;
    range_ = side_ == StmtSide::Statement ? range : StmtRange{};
    DbConnection& c = *sys_.AccConn();
    const BankAccount acc = readBankAccount(sys_, CodeStr);
    if (!acc.found)
        ui::MsgBox(QStringLiteral("在科目库中找不到编码 = ") + CodeStr + QStringLiteral(" 的记录。"), ui::vbOKOnly, kMsgTitle, this);
    // An unknown account gives a message but loading goes on, with BalFx false. True means that
    // debits raise the balance, false that credits do.
    BalFx = acc.found && acc.debitDir;
    Label1->setText(QStringLiteral("科目：") + sys_.KmName(CodeStr) + QLatin1Char('(') + CodeStr + QLatin1Char(')'));
    if (side_ == StmtSide::Opening) Label3->setText(QStringLiteral("调整前余额： ") + GetYhQcYe(c, CodeStr).toString(2, true));
    fillStart();
    // Cleared together with the grid: row r of the grid and loaded_[r] must describe the same line
    // at all times.
    loaded_.clear();
    const auto lines = side_ == StmtSide::Opening ? loadBankOpeningItems(c, CodeStr, BeginDate) : loadStatementLines(c, CodeStr, range_);
    for (const StmtLine& l : lines) appendLine(l, false);
    calcBalance();
    fillEnd();
}

QStringList StmtGridWindow::filterCells(int r) const
{
    auto t = [&](int c) { return MsGrid1->item(r, c) ? MsGrid1->item(r, c)->text() : QString(); };
    return {t(0), t(2), t(3), t(4), t(5)};
}

// Adds one row to the grid and one record to loaded_. With fresh set, the date and both amounts
// stay blank instead of showing the defaults of an empty line. The id is padded to six digits, so
// 42 shows as 000042 and a line not saved yet as 000000.
void StmtGridWindow::appendLine(const StmtLine& l, bool fresh)
{
    const bool was = filling_;
    filling_ = true;
    const int r = MsGrid1->rowCount();
    MsGrid1->insertRow(r);
    const auto centre = Qt::AlignHCenter, right = Qt::AlignRight;
    MsGrid1->setItem(r, scDate, cellStmtWindows(fresh ? QString() : SysObject::DateToText(l.date), centre));
    MsGrid1->setItem(r, scId, cellStmtWindows(QStringLiteral("%1").arg(l.id, 6, 10, QLatin1Char('0')), centre));
    MsGrid1->setItem(r, scSettle, cellStmtWindows(l.settle, centre));
    MsGrid1->setItem(r, scBill, cellStmtWindows(l.bill, centre));
    // A line stores one amount and a side, which the grid spreads over two columns: with debit
    // true the amount appears in the debit cell and the credit cell stays blank, and the reverse
    // otherwise.
    MsGrid1->setItem(r, scDebit, cellStmtWindows(amountCell(l.amount, !fresh && l.debit), right));
    MsGrid1->setItem(r, scCredit, cellStmtWindows(amountCell(l.amount, !fresh && !l.debit), right));
    MsGrid1->setItem(r, scBalance, cellStmtWindows({}, right));
    // Must come before paintRow, which reads this new entry.
    loaded_.append(l);
    paintRow(r);
    filling_ = was;
}

void StmtGridWindow::appendEmpty()
{
    // Taken before the row is added. It is -1 in an empty grid, and the new line then keeps a
    // blank date.
    const int last = MsGrid1->rowCount() - 1;
    appendLine(StmtLine{}, true);
    // A new statement line starts on the date of the line above.
    if (side_ == StmtSide::Statement && last >= 0) setText(last + 1, scDate, MsGrid1->item(last, scDate)->text());
}

// Cases are tried in order of strength: written off, then ticked, then dated before the start
// date, then ordinary. Just the last kind can be edited, and there the balance column stays closed
// because calcBalance fills it.
void StmtGridWindow::paintRow(int r)
{
    const bool was = filling_;
    filling_ = true;
    const StmtLine& l = loaded_[r];
    // Lines from before BDate are locked on the statement side alone, since the opening window is
    // where they are entered. A new row has id 0 and stays editable whatever its date.
    const bool opening = side_ == StmtSide::Statement && l.id != 0 && l.date < BDate;
    if (l.writtenOff) setRowLook(MsGrid1, r, kGray, false);
    else if (l.tick != 0) setRowLook(MsGrid1, r, opening ? kNearMark : kMark, false);
    else if (opening) setRowLook(MsGrid1, r, kNearWhite, false);
    else setRowLook(MsGrid1, r, kWhite, true, scBalance, kNearWhite);
    filling_ = was;
}

// Balances from the stored rule, then the rows in grid order (rows being edited included).
void StmtGridWindow::calcBalance()
{
    DbConnection& c = *sys_.AccConn();
    Money bal = side_ == StmtSide::Opening ? GetYhQcYe(c, CurYHKM) : statementBase(c, CurYHKM, BalFx, BDate, range_.from);
    // With a base of 1000 and BalFx true, a debit of 200 gives 1200 and a credit of 50 on the next
    // row gives 1150. With BalFx false the same rows give 800 and 850. Rows hidden by the filter
    // are counted as well. d and cr are made anew for each row, so no amount carries over.
    for (int r = 0; r < MsGrid1->rowCount(); ++r) {
        Money d, cr;
        Money::tryParse(MsGrid1->item(r, scDebit)->text(), d);
        Money::tryParse(MsGrid1->item(r, scCredit)->text(), cr);
        bal += BalFx ? d - cr : cr - d;
        setText(r, scBalance, bal.toString(2, true));
    }
}

// Checks one cell and writes its normal form back; an empty result means accepted. Writing goes
// through setText, so it does not mark the row dirty. The id and balance cells are filled by code
// and pass unchecked, and a settlement method is converted without a reason to refuse.
QString StmtGridWindow::checkCell(int r, int c)
{
    QString text = MsGrid1->item(r, c)->text();
    QString why;
    switch (c) {
    case scDate: why = checkStmtDate(text, side_, BDate, cashierLastDate(sys_, range_.to)); break;
    case scSettle: text = settleCode(text); break;
    case scDebit:
    case scCredit: why = checkStmtAmount(text); break;
    case scId:
    case scBalance: return {};
    default: text = text.trimmed(); break;
    }
    // The length is measured after trimming: 30 characters pass and 31 are refused.
    if (c == scBill && text.size() > 30) why = QStringLiteral("票号不能超过30个字符");
    // A date is written back even when refused, so the cell then shows what checkStmtDate left in
    // text. Other refused cells keep what was typed.
    if (why.isEmpty() || c == scDate) setText(r, c, text);
    return why;
}

// Expects cells already normalised by checkAndSave and adds the rule that joins the two amounts.
// It then stores the line, replaces loaded_[r], and repaints.
bool StmtGridWindow::saveRow(int r)
{
    const auto text = [&](int c) { return MsGrid1->item(r, c)->text(); };
    if (const QString why = checkStmtAmounts(text(scDebit), text(scCredit), side_); !why.isEmpty()) return refuse(r, scDebit, why);
    StmtLine line = stmtLineOf(loaded_[r].id, text(scDate), text(scSettle), text(scBill), text(scDebit), text(scCredit));
    // The record as last loaded goes along with the new one, and a null pointer marks a line that
    // has not been stored. The id is used just after the save, since a new line goes in with id 0.
    const StmtLine before = loaded_[r];
    const QString err = saveStmtLine(*sys_.AccConn(), CurYHKM, line, before.id ? &before : nullptr);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbCritical, err.contains(QStringLiteral("索引")) ? QStringLiteral("程序内部错误") : kMsgTitle, this);
        return false;
    }
    // The line is read back so that loaded_ holds what the database now has, and the values sent
    // serve if reading finds nothing. This must precede saved, which paints from loaded_.
    StmtLine stored;
    loaded_[r] = loadStmtLine(*sys_.AccConn(), line.id, stored) ? stored : line;
    setText(r, scId, QStringLiteral("%1").arg(line.id, 6, 10, QLatin1Char('0')));
    saved(r);
    // One changed amount shifts the balance of each row below it, so the whole column is worked
    // out again.
    calcBalance();
    return true;
}

void StmtGridWindow::deleteRows(int cur)
{
    // A stored row may have edits pending, which are settled first. For a new row that step is
    // skipped, as it would try to save the very row about to be dropped.
    if (loaded_[cur].id != 0 && !commit()) return;
    // The current row, or every row of a selection over several rows.
    int top = cur, bottom = cur;
    if (side_ == StmtSide::Statement)
        for (const QTableWidgetSelectionRange& s : MsGrid1->selectedRanges()) {
            top = std::min(top, s.topRow());
            bottom = std::max(bottom, s.bottomRow());
        }
    QVector<int> rows;
    // Collected from the bottom up, so that removing one row does not shift the index of those
    // still to go. For a span of 4 to 6 the list is 6, 5, 4. One ticked, written off or
    // earlier-period line ends the whole request before the question is asked.
    for (int r = bottom; r >= top; --r) {
        if (MsGrid1->isRowHidden(r)) continue;
        const StmtLine& l = loaded_[r];
        if (l.writtenOff) return void(ui::MsgBox(QStringLiteral("已核销，不能删除"), ui::vbOKOnly, kMsgTitle, this));
        if (l.tick != 0) return void(ui::MsgBox(QStringLiteral("已勾对，不能删除"), ui::vbOKOnly, kMsgTitle, this));
        if (side_ == StmtSide::Statement && l.id != 0 && l.date < BDate)
            return void(ui::MsgBox(QStringLiteral("银行对账单期初请在银行期初录入功能中删除"), ui::vbOKOnly | ui::vbInformation, kMsgTitle, this));
        rows << r;
    }
    if (rows.isEmpty()) return;
    // The question shows the rows it is about selected whole.
    MsGrid1->clearSelection();
    for (int r : rows) MsGrid1->selectionModel()->select(MsGrid1->model()->index(r, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString ask = rows.size() > 1 ? QStringLiteral("是否成批删除？") : QStringLiteral("是否删除当前行？");
    if (ui::MsgBox(ask, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("删除确认"), this) != ui::vbYes) {
        if (rows.size() == 1) MsGrid1->setCurrentCell(cur, scDate);
        return;
    }
    // Each line is deleted on its own, so one that fails does not hold back the others. Rows with
    // id 0 exist in the grid alone and need no database call.
    for (int r : rows) {
        if (loaded_[r].id != 0) {
            const QString err = deleteStmtLine(*sys_.AccConn(), loaded_[r]);
            if (!err.isEmpty()) ui::MsgBox(err, ui::vbOKOnly, kMsgTitle, this);
            // Changed or ticked meanwhile: the row stays.
            if (!err.isEmpty() && !err.startsWith(QStringLiteral("索引"))) continue;
        }
        // The grid row and its loaded_ entry go together, or later rows would show one line and
        // save another.
        removeGridRow(r);
        loaded_.remove(r);
    }
    if (MsGrid1->currentRow() >= 0) MsGrid1->setCurrentCell(MsGrid1->currentRow(), scDate);
    calcBalance();
}

// ---------------------------------------------------------------- statement

frmYHDZDNew::frmYHDZDNew(SysObject& sys, QWidget* parent) : StmtGridWindow(sys, StmtSide::Statement, parent)
{
    setObjectName(QStringLiteral("frmYHDZDNew"));
    setWindowTitle(QStringLiteral("银行对账单"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildCommands([this] { ImportLines(); }, 3);
    // Registers the window so that OpenYhDzd finds it and raises it instead of opening a second
    // one. The open flag set on the next line is cleared in the destructor, which runs on close
    // because of WA_DeleteOnClose.
    statementWindow().add(this);
    frmYHKMXZ1::setStatementOpen(true);
}

// Gives back the account lock and the task held by the window. openStatement relies on this when
// loading fails and it deletes the window. Exceptions stop here, because one leaving a destructor
// would end the program.
frmYHDZDNew::~frmYHDZDNew()
{
    frmYHKMXZ1::setStatementOpen(false);
    try {
        if (locked_) sys_.LockCode(CurYHKM, 0, kStatementId);
        if (!taskId_.isEmpty()) TaskCheck(taskId_, 0, &sys_);
    } catch (const std::exception&) {
    }
}

void frmYHDZDNew::ImportLines()
{
    if (!commit()) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("引入对账单"), {}, QStringLiteral("CSV (*.csv *.txt);;* (*)"));
    if (!path.isEmpty()) ImportFile(path);
}

// Returns true just when at least one line was added. Cancelling, an unreadable file, a refused
// row in edit and a file with errors each give false. A database exception passes through to the
// caller, which for the toolbar command is run.
bool frmYHDZDNew::ImportFile(const QString& path)
{
    if (!commit()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::MsgBox(QStringLiteral("无法打开文件：") + path, ui::vbExclamation, kMsgTitle, this);
        return false;
    }
    const QByteArray bytes = f.readAll();
    frmYHDZDImport dlg(bytes, this);
    if (runScripted(&dlg) != QDialog::Accepted) return false;
    ImportResult res;
    // This local run hides the member of the same name and behaves differently: it takes the wait
    // window down and passes the exception on. The wait window must be gone before any message box
    // appears.
    const auto run = [&](HeldLines held) {
        ui::ShowWait(QStringLiteral("正在引入对账单,请稍候..."));
        try {
            res = importStatementCsv(*sys_.AccConn(), CurYHKM, bytes, dlg.mapping(), BDate, cashierLastDate(sys_, range_.to), held);
        } catch (...) {
            ui::HideWait();
            throw;
        }
        ui::HideWait();
    };
    // The first attempt asks about lines that are already held. If it reports any, the import is
    // repeated with the user's choice, and res then holds the result of the second attempt.
    run(HeldLines::Ask);
    if (res.asked) {
        // Lines stored twice would count twice in the reconciliation: only on request.
        const int others = res.lines - int(res.held.size());
        QString ask = res.heldText() + QStringLiteral("\n是否再次引入这些行？");
        if (others > 0) ask += QStringLiteral("（选“否”只引入其余 %1 行）").arg(others);
        const int a = ui::MsgBox(ask, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this);
        if (a != ui::vbYes && others == 0) return false;
        run(a == ui::vbYes ? HeldLines::Store : HeldLines::Skip);
    }
    if (!res.ok()) {
        QStringList lines;
        // At most 20 problems are listed. With 23, the box shows 20 lines and a closing line that
        // gives the total of 23.
        for (int i = 0; i < res.problems.size() && i < 20; ++i) lines << res.problems[i].toString();
        if (res.problems.size() > 20) lines << QStringLiteral("……共%1处错误").arg(res.problems.size());
        ui::MsgBox(QStringLiteral("对账单文件有错误，未引入任何数据：\n") + lines.join(QLatin1Char('\n')), ui::vbExclamation, kMsgTitle, this);
        return false;
    }
    // The grid is loaded afresh, so the new lines take their place among the old ones and the
    // balances include them.
    LoadData(CurYHKM, BDate, range_);
    ui::MsgBox(QStringLiteral("已引入 %1 条对账单").arg(res.added), ui::vbInformation, kMsgTitle, this);
    return res.added > 0;
}

frmYHFQCNew::frmYHFQCNew(SysObject& sys, QWidget* parent) : StmtGridWindow(sys, StmtSide::Opening, parent)
{
    setObjectName(QStringLiteral("frmYHFQCNew"));
    setWindowTitle(QStringLiteral("银行方期初"));
    // The empty import function leaves out the import button and selects the menu built in
    // buildCommands.
    buildCommands({}, 1);
}

// ---------------------------------------------------------------- mapping dialog

frmYHDZDImport::frmYHDZDImport(const QByteArray& bytes, QWidget* parent) : QDialog(parent), bytes_(bytes)
{
    setObjectName(QStringLiteral("frmYHDZDImport"));
    setWindowTitle(QStringLiteral("引入对账单"));
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    cboEncoding = combo("cboEncoding");
    // Empty item data means automatic detection: reread guesses the value for the preview, and
    // mapping leaves it unset for the import.
    cboEncoding->addItem(QStringLiteral("自动识别"), QString());
    cboEncoding->addItem(QStringLiteral("UTF-8"), QStringLiteral("UTF-8"));
    cboEncoding->addItem(QStringLiteral("GB18030 (GBK)"), QStringLiteral("GB18030"));
    cboSeparator = combo("cboSeparator");
    cboSeparator->addItem(QStringLiteral("自动识别"), QString());
    cboSeparator->addItem(QStringLiteral("逗号"), QStringLiteral(","));
    cboSeparator->addItem(QStringLiteral("分号"), QStringLiteral(";"));
    cboSeparator->addItem(QStringLiteral("制表符"), QStringLiteral("\t"));
    chkHeader = new QCheckBox(QStringLiteral("首行为列标题"), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setChecked(true);
    cboDate = combo("cboDate");
    cboSettle = combo("cboSettle");
    cboBill = combo("cboBill");
    cboDebit = combo("cboDebit");
    cboCredit = combo("cboCredit");
    cboAmount = combo("cboAmount");
    MSGrid1 = new QTableWidget(this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid1->verticalHeader()->setDefaultSectionSize(20);
    ui::keepNumbersWhole(MSGrid1);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("编码："), this));
    file->addWidget(cboEncoding);
    file->addSpacing(12);
    file->addWidget(new QLabel(QStringLiteral("分隔符："), this));
    file->addWidget(cboSeparator);
    file->addSpacing(12);
    file->addWidget(chkHeader);
    file->addStretch();
    auto* map = new QFormLayout;
    map->addRow(QStringLiteral("日期："), cboDate);
    map->addRow(QStringLiteral("结算方式："), cboSettle);
    map->addRow(QStringLiteral("票号："), cboBill);
    map->addRow(QStringLiteral("借方金额："), cboDebit);
    map->addRow(QStringLiteral("贷方金额："), cboCredit);
    map->addRow(QStringLiteral("金额（正数借方，负数贷方）："), cboAmount);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(file);
    v->addWidget(new QLabel(QStringLiteral("文件内容（前20行）："), this));
    v->addWidget(MSGrid1, 1);
    v->addLayout(map);
    v->addLayout(buttons);
    // Connected after the boxes have been filled, since adding the first item already changes the
    // current index. The direct call to reread below then builds the preview once. The field boxes
    // are not connected; mapping reads them when it is needed.
    for (QComboBox* c : {cboEncoding, cboSeparator})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    connect(chkHeader, &QCheckBox::toggled, this, [this] { reread(); });
    reread();
    resize(760, 560);
}

// Decodes the bytes, splits them into records, and rebuilds the column choices and the preview
// from them. It runs on each change of encoding, separator or heading option, and replaces the
// column choices made by hand with a new guess, since column numbers may mean something else after
// a new split.
void frmYHDZDImport::reread()
{
    QString encoding = cboEncoding->currentData().toString();
    if (encoding.isEmpty()) encoding = guessCsvEncoding(bytes_);
    QString text;
    // Text that cannot be decoded is treated as empty, so the preview shows no rows.
    if (!decodeCsv(bytes_, encoding, text)) text.clear();
    QString sep = cboSeparator->currentData().toString();
    const CsvTable t = splitCsv(text, sep.isEmpty() ? guessCsvSeparator(text) : sep.at(0));
    columns_ = t.columns();
    const bool header = chkHeader->isChecked() && !t.records.isEmpty();
    QStringList names;
    for (int c = 0; c < columns_; ++c) {
        // A heading row shorter than the widest record leaves the remaining names empty, and those
        // columns are then called by number alone, counted from 1.
        const QString h = header && c < t.records[0].size() ? t.records[0][c].trimmed() : QString();
        names << (h.isEmpty() ? QStringLiteral("第%1列").arg(c + 1) : QStringLiteral("第%1列 %2").arg(c + 1).arg(h));
    }
    const CsvMapping guess = header ? guessMapping(t.records[0]) : CsvMapping{};
    const std::pair<QComboBox*, int> fields[] = {{cboDate, guess.date},   {cboSettle, guess.settle}, {cboBill, guess.bill},
                                                 {cboDebit, guess.debit}, {cboCredit, guess.credit}, {cboAmount, guess.signedAmount}};
    for (auto [c, col] : fields) {
        c->clear();
        c->addItem(QStringLiteral("（无）"), -1);
        for (int i = 0; i < names.size(); ++i) c->addItem(names[i], i);
        // Entry 0 of each box is "none" with the value -1, so column numbers sit one place further
        // down: a guess of 2 selects entry 3, and -1 selects entry 0.
        c->setCurrentIndex(col + 1);
    }
    MSGrid1->clear();
    MSGrid1->setColumnCount(columns_);
    MSGrid1->setHorizontalHeaderLabels(names);
    const int first = header ? 1 : 0;
    // A heading record is not counted among the 20 preview rows. A file with a heading and 50
    // lines shows records 1 to 20, while one with the heading and 5 lines shows 5.
    const int n = std::min<int>(int(t.records.size()) - first, 20);
    MSGrid1->setRowCount(std::max(n, 0));
    QStringList lineNos;
    for (int r = 0; r < n; ++r) {
        const QStringList& rec = t.records[first + r];
        for (int c = 0; c < rec.size(); ++c) MSGrid1->setItem(r, c, new QTableWidgetItem(rec[c]));
        // Row labels come from t.lines at the same index as the record, so they follow the file
        // and not the preview. With a heading, the first label is entry 1.
        lineNos << QString::number(t.lines[first + r]);
    }
    MSGrid1->setVerticalHeaderLabels(lineNos);
}

// A field set to "none" gives -1. The encoding stays empty and the separator keeps its default
// when automatic detection is chosen, so the reader of the mapping has to settle them.
CsvMapping frmYHDZDImport::mapping() const
{
    CsvMapping m;
    m.date = cboDate->currentData().toInt();
    m.settle = cboSettle->currentData().toInt();
    m.bill = cboBill->currentData().toInt();
    m.debit = cboDebit->currentData().toInt();
    m.credit = cboCredit->currentData().toInt();
    m.signedAmount = cboAmount->currentData().toInt();
    m.header = chkHeader->isChecked();
    m.encoding = cboEncoding->currentData().toString();
    const QString sep = cboSeparator->currentData().toString();
    if (!sep.isEmpty()) m.sep = sep.at(0);
    return m;
}

// The dialog closes as accepted just when checkMapping has no complaint. Otherwise it stays open
// with the choices intact.
void frmYHDZDImport::confirm()
{
    if (const QString why = checkMapping(mapping(), columns_); !why.isEmpty()) {
        ui::MsgBox(why, ui::vbOKOnly, kMsgTitle, this);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- company side

frmQYFQCNew::frmQYFQCNew(SysObject& sys, QWidget* parent)
    : CashierGridWindow(sys,
                        {QStringLiteral("凭证日期"), QStringLiteral("SignSeq"), QStringLiteral("Pzid"), QStringLiteral("Rowid"),
                         QStringLiteral("AutoId"), QStringLiteral("凭证类别"), QStringLiteral("凭证号"), QStringLiteral("结算方式"),
                         QStringLiteral("票号"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("票据日期"),
                         QStringLiteral("摘    要")},
                        parent)
{
    setObjectName(QStringLiteral("frmQYFQCNew"));
    setWindowTitle(QStringLiteral("企业方期初"));
    buildCommands({}, 2);
    moneyCells(MsGrid1, {qcDebit, qcCredit}, true);
    // Voucher types and settlement methods are chosen from their lists.
    MsGrid1->setItemDelegateForColumn(qcSign, new ui::ListCellDelegate(MsGrid1, [this](QComboBox* c) { sys_.FillSignCombo(c, true); }));
    MsGrid1->setItemDelegateForColumn(qcSettle, new ui::ListCellDelegate(MsGrid1, [this](QComboBox* c) { sys_.FillSettleCombo(c, true); }));
    // Width 0 marks the four key columns, which the loop hides. The others are divided by 12 here,
    // so 1000 becomes 83.
    const int widths[qcCount] = {1000, 0, 0, 0, 0, 1000, 800, 1200, 1000, 2000, 2000, 1000, 3000};
    for (int c = 0; c < qcCount; ++c) {
        MsGrid1->setColumnWidth(c, widths[c] / 12);
        MsGrid1->setColumnHidden(c, widths[c] == 0);
    }
    resize(1000, 600);
}

// The nine grid columns and the nine output columns run in parallel. The hidden key columns appear
// in neither list.
CashierGridWindow::ListSpec frmQYFQCNew::listSpec() const
{
    using print::kindCurrency, print::kindDate, print::kindText;
    return {QStringLiteral("单位日记账期初"),
            QStringLiteral("qcrjz_"),
            QStringLiteral("GLYhQcRjz"),
            {qcDate, qcSign, qcNo, qcSettle, qcBill, qcDebit, qcCredit, qcBillDate, qcDigest},
            {{QStringLiteral("凭证日期"), kindDate, 10}, {QStringLiteral("凭证类别"), kindText, 24}, {QStringLiteral("凭证号"), kindText, 10},
             {QStringLiteral("结算方式"), kindText, 20}, {QStringLiteral("票号"), kindText, 10}, {QStringLiteral("借方金额"), kindCurrency, 16},
             {QStringLiteral("贷方金额"), kindCurrency, 16}, {QStringLiteral("票据日期"), kindDate, 10}, {QStringLiteral("摘要"), kindText, 20}}};
}

// There is no running balance on this side: Label3 shows the balance before adjustment as stored.
// The caption put in Label1 is reused by printing and data output, so a foreign currency named
// there appears on them too.
void frmQYFQCNew::LoadData(const QString& CodeStr, const QDate& BeginDate, const QString& ExchName)
{
    CurYHKM = CodeStr;
    BDate = BeginDate;
    exchName_ = ExchName.trimmed();
    DbConnection& c = *sys_.AccConn();
    Label3->setText(QStringLiteral("调整前余额： ") + GetQyQcYe(c, CodeStr).toString(2, true));
    QString caption = QStringLiteral("科目：") + sys_.KmName(CodeStr) + QLatin1Char('(') + CodeStr + QLatin1Char(')');
    if (foreign()) caption += QStringLiteral("  外币：") + exchName_;
    Label1->setText(caption);
    fillStart();
    loaded_.clear();
    for (const QyItem& it : loadQyOpening(c, CodeStr, BeginDate, foreign())) appendItem(it);
    fillEnd();
}

// The calendars of the voucher and bill dates, the common digests of the digest.
bool frmQYFQCNew::lookupCell(int r, int c)
{
    Q_UNUSED(r);
    // Columns 0 and 11 are qcDate and qcBillDate, and 12 is qcDigest. For any other column false
    // lets F2 go on to the table.
    if (c == 0 || c == 11) return pickIntoCell(MsGrid1, [](QLineEdit* box) { PickDate(box); });
    if (c == 12) return pickIntoCell(MsGrid1, [this](QLineEdit* box) { PickDigest(sys_, box, this); });
    return false;
}

// Fills the hidden key columns from loaded_. Numbers are padded to a minimum width, so voucher
// number 7 becomes 00007, and longer ones are not cut. saveRow calls this again because the stored
// record may carry new keys.
void frmQYFQCNew::showKeys(int r)
{
    const QyItem& it = loaded_[r];
    const auto num = [](qint64 n, int w) { return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0')); };
    setText(r, qcSignSeq, num(it.signSeq, 3));
    setText(r, qcPzid, num(it.voucherNo, 5));
    setText(r, qcRowid, num(it.rowNo, 5));
    setText(r, qcAutoId, num(it.id, 5));
}

// Adds one row and its loaded_ entry. The record must be appended before showKeys and paintRow,
// which both read it by row number.
void frmQYFQCNew::appendItem(const QyItem& it)
{
    const bool was = filling_;
    filling_ = true;
    const int r = MsGrid1->rowCount();
    MsGrid1->insertRow(r);
    // The texts follow the order of QyCol. The four empty ones belong to the key columns, which
    // showKeys fills below. A new item has id 0 and gets no date, and a voucher number or amount
    // of zero is shown blank.
    const QString texts[qcCount] = {it.id ? SysObject::DateToText(it.date) : QString(),
                                    {}, {}, {}, {},
                                    it.sign,
                                    it.voucherNo ? QString::number(it.voucherNo) : QString(),
                                    it.settle,
                                    it.bill,
                                    amountCell(it.debit, !it.debit.isZero()),
                                    amountCell(it.credit, !it.credit.isZero()),
                                    it.billDate.isValid() ? SysObject::DateToText(it.billDate) : QString(),
                                    it.digest};
    for (int c = 0; c < qcCount; ++c)
        MsGrid1->setItem(r, c, cellStmtWindows(texts[c], c == qcDebit || c == qcCredit ? Qt::AlignRight : c == qcDigest ? Qt::AlignLeft : Qt::AlignHCenter));
    loaded_.append(it);
    showKeys(r);
    paintRow(r);
    filling_ = was;
}

void frmQYFQCNew::paintRow(int r)
{
    const bool was = filling_;
    filling_ = true;
    const QyItem& it = loaded_[r];
    // Stored items that come from a voucher line are shown but cannot be edited, nor can any
    // ticked item. New rows, and stored ones that are neither, remain open.
    const bool voucher = it.id != 0 && it.voucherLine();
    if (it.tick != 0) setRowLook(MsGrid1, r, voucher ? kNearMark : kMark, false);
    else setRowLook(MsGrid1, r, voucher ? kNearWhite : kWhite, !voucher);
    filling_ = was;
}

// Works like the statement's cell check: empty means accepted, and the normal form is written
// back. The bill number may have 30 characters and the digest 60, counted after trimming. The key
// columns are skipped.
QString frmQYFQCNew::checkCell(int r, int c)
{
    QString text = MsGrid1->item(r, c)->text();
    QString why;
    switch (c) {
    case qcDate: why = checkQyDate(text, BDate); break;
    case qcSign: text = qySignOf(text); break;
    case qcNo: why = checkQyVoucherNo(text); break;
    case qcSettle: text = settleCode(text); break;
    case qcDebit:
    case qcCredit: why = checkStmtAmount(text); break;
    case qcBillDate: why = checkQyBillDate(text); break;
    case qcSignSeq:
    case qcPzid:
    case qcRowid:
    case qcAutoId: return {};
    default: text = text.trimmed(); break;
    }
    if (c == qcBill && text.size() > 30) why = QStringLiteral("票号不能超过30个字符");
    if (c == qcDigest && text.size() > 60) why = QStringLiteral("摘要不能超过60个字符");
    // Both dates are written back even when refused, while other refused cells keep the typed
    // text.
    if (why.isEmpty() || c == qcDate || c == qcBillDate) setText(r, c, text);
    return why;
}

bool frmQYFQCNew::saveRow(int r)
{
    const auto text = [&](int c) { return MsGrid1->item(r, c)->text(); };
    // The reason decides where the cursor goes: one that begins with the word for bill leads to
    // the bill date, any other to the debit cell. Changing the wording in checkQyRow would change
    // the column.
    if (const QString why = checkQyRow(text(qcDate), text(qcDebit), text(qcCredit), text(qcBillDate)); !why.isEmpty())
        return refuse(r, why.startsWith(QStringLiteral("票据")) ? qcBillDate : qcDebit, why);
    // Starts from the loaded record, so values that no visible cell carries, such as the id, row
    // number and tick, survive the edit.
    QyItem item = loaded_[r];
    item.date = SysObject::TextToDate(text(qcDate));
    item.sign = text(qcSign);
    item.voucherNo = text(qcNo).toInt();
    item.settle = text(qcSettle);
    item.bill = text(qcBill);
    // Both amounts are reset before parsing, so an amount loaded earlier is not left on the side
    // that is now blank.
    item.debit = item.credit = Money();
    Money::tryParse(text(qcDebit), item.debit);
    Money::tryParse(text(qcCredit), item.credit);
    item.billDate = SysObject::TextToDate(text(qcBillDate));
    item.digest = text(qcDigest);
    const QyItem before = loaded_[r];
    const QString err = saveQyItem(sys_, CurYHKM, item, before.id ? &before : nullptr, foreign());
    // An error that begins with the voucher type's name is about that cell, so the cursor is sent
    // there. Other errors appear as a message without moving the cursor.
    if (err.startsWith(QStringLiteral("凭证类别"))) return refuse(r, qcSign, err);
    if (!err.isEmpty()) {
        ui::MsgBox(err, ui::vbCritical, err.contains(QStringLiteral("索引")) ? QStringLiteral("程序内部错误") : kMsgTitle, this);
        return false;
    }
    QyItem stored;
    // Takes the record as stored, or the one sent if it cannot be read back. showKeys and saved
    // come after it because both read loaded_.
    loaded_[r] = loadQyItem(*sys_.AccConn(), item.id, foreign(), stored) ? stored : item;
    showKeys(r);
    saved(r);
    return true;
}

// Deletes one row, unlike the statement grid, which takes a selection. A ticked item is refused
// first. A stored row has its pending edits settled, whereas a new one goes without being saved.
// The row is selected whole so that the question shows what it is about.
void frmQYFQCNew::deleteRows(int r)
{
    const QyItem it = loaded_[r];
    if (it.tick != 0) return void(ui::MsgBox(QStringLiteral("已勾对，不能删除"), ui::vbOKOnly, kMsgTitle, this));
    if (it.id != 0 && !commit()) return;
    MsGrid1->selectRow(r);
    // Taking a voucher line out of the reconciliation names the voucher.
    const QString ask = it.id != 0 && it.voucherLine()
        ? QStringLiteral("凭证 %1-%2 第%3行（%4）将不再参加银行对账。是否删除当前行？")
              .arg(it.sign)
              .arg(it.voucherNo)
              .arg(it.rowNo)
              .arg(SysObject::DateToText(it.date))
        : QStringLiteral("是否删除当前行？");
    if (ui::MsgBox(ask, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("删除确认"), this) != ui::vbYes) return;
    if (it.id != 0) {
        const QString err = deleteQyItem(*sys_.AccConn(), it, foreign());
        if (!err.isEmpty()) {
            ui::MsgBox(err, ui::vbOKOnly, kMsgTitle, this);
            // An error beginning with this word still lets the row leave the grid. After any other
            // error the row stays, as its record was not deleted.
            if (!err.startsWith(QStringLiteral("索引"))) return;
        }
    }
    removeGridRow(r);
    loaded_.remove(r);
}

// Gives date, settlement method, bill number, debit and credit in the order rFilt expects. They
// are columns 0, 7, 8, 9 and 10 here.
QStringList frmQYFQCNew::filterCells(int r) const
{
    auto t = [&](int c) { return MsGrid1->item(r, c) ? MsGrid1->item(r, c)->text() : QString(); };
    return {t(0), t(7), t(8), t(9), t(10)};
}

// ---------------------------------------------------------------- openers

namespace {
// A dialog that holds one window and closes only when the window lets it.
class WindowHost : public QDialog {
public:
    // Adding the window to the layout makes it a child of the dialog, so it is destroyed with the
    // dialog. It takes the window's own size up to 1260 by 760: a window of 1000 by 600 is not
    // changed.
    WindowHost(QWidget* w, QWidget* owner, const QString& title) : QDialog(owner), w_(w)
    {
        setWindowTitle(title);
        setObjectName(w->objectName() + QStringLiteral("Host"));
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(w);
        resize(w->size().boundedTo(QSize(1260, 760)));
    }
    // Accepting, rejecting and closing a QDialog all end here. The inner window is closed first,
    // which runs its closeEvent and saves the row in edit; if it refuses, the dialog stays open.
    void done(int r) override
    {
        if (w_ && !w_->close()) return;
        QDialog::done(r);
    }

private:
    // A QPointer, because the window may be gone before the dialog ends. It then reads as null and
    // there is nothing left to ask.
    QPointer<QWidget> w_;
};
} // namespace

// The window must be created with new, since the host takes it over and destroys it on return.
// Callers must not use w afterwards.
void runModalWindow(QWidget* w, QWidget* owner, const QString& title)
{
    WindowHost host(w, owner, title);
    runScripted(&host);
}

void openBankOpeningItems(SysObject& sys, const QString& code, const QDate& start, QWidget* owner)
{
    auto* w = new frmYHFQCNew(sys);
    w->LoadData(code, start);
    runModalWindow(w, owner, w->windowTitle());
}

void openCompanyOpeningItems(SysObject& sys, const QString& code, const QDate& start, const QString& exchName, QWidget* owner)
{
    auto* w = new frmQYFQCNew(sys);
    w->LoadData(code, start, exchName);
    runModalWindow(w, owner, w->windowTitle());
}

// Returns null when beginWithLock does not succeed; otherwise the window is loaded and shown. The
// wait window is removed on both ways out, and an exception from loading goes on to the caller.
frmYHDZDNew* openStatement(SysObject& sys, const QString& code, const StmtRange& range)
{
    QString task;
    if (!beginWithLock(sys, kStatementId, code, task)) return nullptr;
    auto* w = new frmYHDZDNew(sys);
    // The window takes charge of the task and the lock before loading starts. If loading throws,
    // deleting the window releases both through its destructor.
    w->holdTaskAndLock(task, true);
    ui::ShowWait(QStringLiteral("正在调入[银行对账单],请稍候..."));
    try {
        w->LoadData(code, GetDzStartDate(sys, code), range);
    } catch (...) {
        ui::HideWait();
        delete w;
        throw;
    }
    ui::HideWait();
    showInMdi(w);
    return w;
}

frmYHDZDNew* openStatementWindow() { return statementWindow().open(); }

// Entry point for the statement: raises an open window, otherwise checks what the statement needs,
// asks for account and range, and opens it. It does nothing without a session object. Exceptions,
// including those passed on by openStatement, end here as a message.
void OpenYhDzd()
{
    if (!gSysObj) return;
    SysObject& sys = *gSysObj;
    try {
        if (frmYHDZDNew* w = statementWindow().open()) {
            ui::wholeWindowOf(w)->raise();
            w->activateWindow();
            return;
        }
        DbConnection& c = *sys.AccConn();
        // Just tests whether any settlement method exists. The result is not valid when the table
        // is empty, and the user is told before being asked for an account.
        if (!c.scalar(QStringLiteral("SELECT cSSCode FROM SettleStyle ORDER BY cSSCode LIMIT 1")).isValid()) {
            ui::MsgBox(QStringLiteral("请先设置结算方式"), ui::vbOKOnly, kMsgTitle);
            return;
        }
        if (bankAccounts(c).isEmpty()) {
            ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kMsgTitle);
            return;
        }
        frmYHKMXZ1 dlg(sys, true, MainWindow());
        if (dlg.exec() != QDialog::Accepted) return;
        const RecRange r = dlg.range();
        // openStatement can return null when the account could not be locked, so the focus is set
        // just for a window that was opened.
        if (frmYHDZDNew* w = openStatement(sys, dlg.code(), {r.first, r.last})) w->MsGrid1->setFocus();
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

} // namespace gl::cashier

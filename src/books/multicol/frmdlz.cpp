/*
 * Runs the dialog that lists the stored multi-column ledger definitions and acts on the selected
 * one. Toolbar keys, a double click and the keyboard shortcuts all arrive at command(), which
 * picks the handler and turns its exceptions into message boxes. The handlers read the selection
 * through currentName() and rebuild the grid through fillList(), so the grid is a snapshot that
 * the database may have overtaken. Adding, changing and deleting run under task GL0309 instead of
 * the list's own GL0310, so the handlers give up the list task first and take it back through
 * resumeListTask(). Querying and the deletion guard reach other windows through two static hooks.
 */
#include "books/multicol/frmdlz.h"

#include "platform/ui/ToolTable.h"
#include "glshared/AccCalendar.h"

#include "books/frame/BookServices.h"
#include "books/multicol/DlzDef.h"
#include "books/multicol/DlzUi.h"
#include "books/multicol/frmDlzDY.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"
#include "glshared/PrintError.h"

#include <QHash>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books::multicol {

namespace {
// Shown by modify and query when the selected name is no longer found in the database, since the
// grid is not refreshed by itself.
const QString kDlzListChanged = QStringLiteral("该记录可能已被修改或删除！");
}

// Returns a reference to one function-local object, so assigning through it installs the hook for
// every list dialog. Until then the std::function is empty, which queryDefinition() tests before
// calling it.
std::function<void(const QString&, QWidget*)>& frmdlz::queryHook()
{
    static std::function<void(const QString&, QWidget*)> hook;
    return hook;
}

// An empty hook counts as no ledger on display; calling an empty std::function would throw, so
// deleteDefinition() tests it first.
std::function<QString()>& frmdlz::shownNameHook()
{
    static std::function<QString()> hook;
    return hook;
}

frmdlz::frmdlz(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmdlz"));
    setWindowTitle(QStringLiteral("多栏账"));
    ui::bindHelpKey(this, QStringLiteral("GL0310"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    v->addWidget(Toolbar1);
    msGrid = new QTableWidget(0, 4, this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("多栏账名称"), QStringLiteral("核算科目"), QStringLiteral("备        注")});
    msGrid->setColumnHidden(0, true);
    msGrid->setColumnWidth(1, 160);
    msGrid->setColumnWidth(2, 110);
    msGrid->setColumnWidth(3, 220);
    msGrid->horizontalHeader()->setStretchLastSection(true);
    msGrid->verticalHeader()->hide();
    msGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    msGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(msGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0) command(QStringLiteral("Query"));
    });
    // The toolbar and the grid share this one callback, so an action behaves the same wherever it
    // is started from.
    fillDlzListCommands(this, Toolbar1, msGrid, [this](const QString& key) { command(key); });
    v->addWidget(msGrid, 1);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    resize(640, 420);
    // Filling comes last because fillList() writes into msGrid and selects a line in it.
    fillList();
}

frmdlz::~frmdlz() = default;

// Reads all definitions again and replaces the grid's lines. After a database error rows is still
// empty, so the message is followed by an empty grid and no old lines stay behind.
void frmdlz::fillList(const QString& select)
{
    QList<DlzListRow> rows;
    try {
        rows = listDlzDefinitions(*sys_->AccConn());
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    }
    // The list runs in account order, a saved definition's list in name order.
    if (select.isEmpty())
        std::stable_sort(rows.begin(), rows.end(), [](const DlzListRow& a, const DlzListRow& b) {
            // Case is ignored, and the stable sort leaves definitions of the same account in the
            // order in which they were read.
            return a.account.compare(b.account, Qt::CaseInsensitive) < 0;
        });
    msGrid->setRowCount(int(rows.size()));
    // The first line is the fallback when the name in select is not found; -1 means there is no
    // line to select.
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells{QString(), rows[r].name, rows[r].account, rows[r].remark};
        for (int c = 0; c < 4; ++c) msGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
        if (rows[r].name == select) current = r;
    }
    if (current >= 0) msGrid->selectRow(current);
}

// Gives an empty string when no line is current or the name cell is missing. The handlers take
// that as nothing selected and return without a message.
QString frmdlz::currentName() const
{
    const int row = msGrid->currentRow();
    if (row < 0 || row >= msGrid->rowCount() || !msGrid->item(row, 1)) return {};
    return msGrid->item(row, 1)->text().trimmed();
}

// Dispatches on the key text; an unknown key does nothing. The handlers let their exceptions out
// because this is where they become messages, so calling a handler directly would lose that
// protection.
void frmdlz::command(const QString& key)
{
    try {
        if (key == QStringLiteral("Setup")) {
            BookPageSetup(QStringLiteral("GLDlSz"), *RTPrn1);
        } else if (key == QStringLiteral("Print")) {
            printList(1);
        } else if (key == QStringLiteral("Preview")) {
            printList(2);
        } else if (key == QStringLiteral("OutPut")) {
            printList(3);
        } else if (key == QStringLiteral("Add")) {
            addDefinition();
        } else if (key == QStringLiteral("Modify")) {
            modifyDefinition();
        } else if (key == QStringLiteral("Delete")) {
            deleteDefinition();
        } else if (key == QStringLiteral("Query")) {
            queryDefinition();
        } else if (key == QStringLiteral("Help")) {
            ui::showWindowHelp(this);
        } else if (key == QStringLiteral("Exit")) {
            close();
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromLocal8Bit(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

// Takes the list's task back after a handler gave it up. If that is refused the dialog cannot go
// on: reject() closes it through done(), and false is returned.
bool frmdlz::resumeListTask()
{
    if (bookTask(QStringLiteral("GL0310"), -1)) return true;
    reject();
    return false;
}

// Opens the definition dialog with an empty name. The list task is ended before GL0309 is asked
// for, and a refusal there leads straight back to the list task.
void frmdlz::addDefinition()
{
    // A definition needs an account that is not of the last level (bend = 0), because its columns
    // come from the accounts below. With a count of 0 the dialog is not opened.
    if (!sys_->AccConn()->scalar(QStringLiteral("SELECT count(*) FROM code WHERE bend = 0")).toInt()) {
        ui::MsgBox(QStringLiteral("科目表中没有非明细级科目，不能定义多栏账！"), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    bookTask(QStringLiteral("GL0310"), 0);
    if (!bookTask(QStringLiteral("GL0309"), -1)) {
        resumeListTask();
        return;
    }
    frmDlzDY dlg(sys_, QString(), this);
    dlg.exec();
    // An empty savedName() means nothing was stored, so the grid is left as it is. Otherwise the
    // list is rebuilt with the saved line selected and in the order in which it was read, not in
    // account order.
    if (!dlg.savedName().isEmpty()) fillList(dlg.savedName());
    resumeListTask();
}

void frmdlz::modifyDefinition()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    // Checked against the database and before the tasks change hands, so a definition that has
    // gone leaves the list task untouched.
    if (!dlzNameExists(*sys_->AccConn(), name)) {
        ui::MsgBox(kDlzListChanged, ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    bookTask(QStringLiteral("GL0310"), 0);
    if (bookTask(QStringLiteral("GL0309"), -1)) {
        frmDlzDY dlg(sys_, name, this);
        dlg.exec();
        if (!dlg.savedName().isEmpty()) fillList(dlg.savedName());
    }
    resumeListTask();
}

// Refuses a ledger that is on display, asks for confirmation, then deletes under task GL0309. Both
// questions come before the task change, so answering no has nothing to undo.
void frmdlz::deleteDefinition()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    if (shownNameHook() && shownNameHook()() == name) {
        ui::MsgBox(QStringLiteral("此科目正在查询，不能删除！"), ui::vbOKOnly, QStringLiteral("提示信息"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("确定删除吗？"), ui::vbQuestion | ui::vbYesNo, QStringLiteral("提示信息")) != ui::vbYes) return;
    bookTask(QStringLiteral("GL0310"), 0);
    if (!bookTask(QStringLiteral("GL0309"), -1)) {
        resumeListTask();
        return;
    }
    // The line leaves the list only once the rows are gone.
    try {
        deleteDlzDefinition(*sys_->AccConn(), name);
        // The row is read before it is removed, because removal moves the current row. The
        // selection then stays at the same place or goes to the new last line: removing row 4 of 5
        // lines leaves 4 lines, and qMin(4, 3) selects row 3.
        const int row = msGrid->currentRow();
        msGrid->removeRow(row);
        if (msGrid->rowCount() > 0) msGrid->selectRow(qMin(row, msGrid->rowCount() - 1));
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly, QString());
    }
    // Reached after a successful delete and also after a database error, since the catch above
    // ends in a message; the edit task is given back either way.
    bookTask(QStringLiteral("GL0309"), 0);
    resumeListTask();
}

void frmdlz::queryDefinition()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    if (!dlzNameExists(*sys_->AccConn(), name)) {
        ui::MsgBox(kDlzListChanged, ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    // The first call fetches the hook, the second runs it with this dialog as the list window that
    // the query may hide.
    if (queryHook()) queryHook()(name, this);
    else ui::MsgBox(QStringLiteral("多栏账查询尚未提供。"), ui::vbInformation, QStringLiteral("提示信息"));
}

// Sends the grid to the printer, the preview, a PDF file or an export, and returns the print
// result code. Export needs no head data and leaves early with 0; the other ways first write a
// one-row table for the title and tail templates.
long frmdlz::printList(int action, const QString& pdf)
{
    print::TableViewGridSource grid(msGrid);
    if (action == 3) {
        // grid lives on the stack while RTPrn1 outlives the call, so the pointer to it must be set
        // back to null before returning, here and on the print path.
        RTPrn1->objrtpBodyGrid = &grid;
        RTPrn1->objrtpHeader = nullptr;
        ExportGridCols(*RTPrn1, {msGrid->horizontalHeaderItem(1)->text(), msGrid->horizontalHeaderItem(2)->text(),
                                 msGrid->horizontalHeaderItem(3)->text()},
                       {10, 10, 10}, {20, 15, 30});
        RTPrn1->objrtpBodyGrid = nullptr;
        return 0;
    }
    DbConnectionPtr prn = sys_->PrintDatabase();
    // The table name is put into the SQL text by arg() and cannot be bound as a parameter, so it
    // goes through the identifier check first. The values below are bound.
    const QString table = DbConnection::checkedIdentifier(sys_->TempTableName(QStringLiteral("DlzSz")));
    // The old table is dropped first so that CREATE TABLE does not meet one of the same name from
    // an earlier print.
    prn->dropTable(table);
    prn->Execute(QStringLiteral("CREATE TABLE %1 (a1 TEXT, a2 TEXT, a3 TEXT)").arg(table));
    prn->Execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(table),
                 {QStringLiteral("单位：") + sys_->AccInfo().UnitName, QStringLiteral("制表：") + sys_->CurUser().Name,
                  QStringLiteral("打印日期：") + sys_->LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd"))});
    InitBookPrn(*RTPrn1, table, &grid, QStringLiteral("GLDlSz"));
    // The book's own template stands in when the title or tail file is unset or does not exist on
    // disk. The two are tested separately, so one may be custom while the other falls back.
    const QString own = BookTemplatePath(bookPrintEnv().progPath, QStringLiteral("GLDlSz"));
    if (RTPrn1->strrtpTitleTempletFile.isEmpty() || !QFile::exists(RTPrn1->strrtpTitleTempletFile))
        RTPrn1->strrtpTitleTempletFile = own;
    if (RTPrn1->strrtpTailTempletFile.isEmpty() || !QFile::exists(RTPrn1->strrtpTailTempletFile))
        RTPrn1->strrtpTailTempletFile = own;
    RTPrn1->strrtpTempBase = prn->database().databaseName();
    RTPrn1->strrtpTitleTempTable = table;
    RTPrn1->strrtpTailTempTable = table;
    RTPrn1->strrtpDocName = windowTitle();
    long rc = 0;
    // Any action other than 1 and 2 that gets this far writes the PDF, and pdf is used in that
    // case alone.
    if (action == 1) rc = RTPrn1->rtpPrinting();
    else if (action == 2) rc = RTPrn1->rtpPrintPreview();
    else rc = RTPrn1->rtpPrintToPdf(pdf);
    RTPrn1->objrtpBodyGrid = nullptr;
    ShowPrintError(rc, action == 2 ? 2 : 1);
    return rc;
}

// F3 queries and Ctrl+P prints, after which the event still goes on to QDialog. Other keys are
// offered to the calendar and calculator helper; if it takes the key, the base class does not see
// it.
void frmdlz::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) command(QStringLiteral("Query"));
    else if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) command(QStringLiteral("Print"));
    else {
        // The lambda holds its own shared pointer, so the session stays alive as long as the
        // callback does.
        std::shared_ptr<SysObject> sys = sys_;
        if (AccCalendarCalculatorKey(e, this, [sys](int i, int which) { return sys ? sys->Periods().MonthDate(i, which) : QDate(); }))
            return;
    }
    QDialog::keyReleaseEvent(e);
}

// QDialog's accept() and reject() both end in done(), so the list task is released here once for
// either way of closing.
void frmdlz::done(int r)
{
    bookTask(QStringLiteral("GL0310"), 0);
    QDialog::done(r);
}

} // namespace gl::books::multicol

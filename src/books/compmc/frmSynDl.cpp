/*
 * Keeps the single list window of definitions and runs its commands. Toolbar, double click and
 * keys all end in dispatch, which also turns exceptions into messages. The window holds one task
 * while it stands and swaps it for the editing task around a change or deletion; if it cannot get
 * its own task back, it closes. While query windows are open, closing only hides the list, and the
 * destruction of the last of them brings it back.
 */
#include "books/compmc/frmSynDl.h"

#include "platform/ui/ToolTable.h"
#include "glshared/AccCalendar.h"

#include "books/compmc/SynDef.h"
#include "books/compmc/frmSynCond.h"
#include "books/compmc/frmSynDef.h"
#include "books/compmc/frmSynDis.h"
#include "books/multicol/DlzUi.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "common/core/Globals.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"

#include <QMenu>
#include <QHash>
#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books::compmc {

namespace {

// Turns null by itself when the window is deleted on close, so the next menu call builds a new
// list instead of using a dead pointer.
QPointer<frmSynDl>& synListWindow()
{
    static QPointer<frmSynDl> w;
    return w;
}

void synListInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

// Switches the task from the list's to that of editing definitions and back.
bool synEditTask(bool begin)
{
    // The task held is given up (0) before the other is asked for (-1). The result tells whether
    // the new one was granted; after a refusal neither is held.
    if (begin) {
        bookTask(QStringLiteral("GL0316"), 0);
        return bookTask(QStringLiteral("GL0315"), -1);
    }
    bookTask(QStringLiteral("GL0315"), 0);
    return bookTask(QStringLiteral("GL0316"), -1);
}

} // namespace

frmSynDl* openSynList() { return synListWindow().data(); }

frmSynDl::frmSynDl(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmSynDl"));
    setWindowTitle(QStringLiteral("综合多栏账"));
    ui::bindHelpKey(this, QStringLiteral("GL0316"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The list is modal whenever it shows: no other command runs while it stands.
    setWindowModality(Qt::ApplicationModal);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    msGrid = new QTableWidget(0, 3, this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("综合多栏账名称"), QStringLiteral("备        注")});
    msGrid->setColumnHidden(0, true);
    // Widths are given in twips, 15 to a pixel: 2800 / 15 is 186 pixels and 3700 / 15 is 246, both
    // cut to whole numbers.
    msGrid->setColumnWidth(1, 2800 / 15);
    msGrid->setColumnWidth(2, 3700 / 15);
    msGrid->horizontalHeader()->setStretchLastSection(true);
    msGrid->verticalHeader()->hide();
    msGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    msGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    msGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(msGrid, &QTableWidget::cellDoubleClicked, this, [this] { dispatch(QStringLiteral("Query")); });
    multicol::fillDlzListCommands(this, toolbar_, msGrid, [this](const QString& key) { dispatch(key); });
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(toolbar_);
    v->addWidget(msGrid);
    resize(700, 420);
    refresh();
    // Set only after refresh has read the definitions, so a constructor that throws never
    // registers its window.
    synListWindow() = this;
}

// Gives up the task that ShowSynDlList took before building the window, however the window comes
// to its end.
frmSynDl::~frmSynDl() { bookTask(QStringLiteral("GL0316"), 0); }

// Rebuilds the rows from the database and selects the one called name, or the first when it is not
// found. An empty list leaves nothing selected, so currentName returns an empty text and the
// commands that need a definition return at once.
void frmSynDl::refresh(const QString& name)
{
    const QVector<SynDefListRow> rows = ListSynDefs(*sys_->AccConn());
    msGrid->setRowCount(int(rows.size()));
    int current = 0;
    for (int r = 0; r < rows.size(); ++r) {
        msGrid->setItem(r, 1, new QTableWidgetItem(rows[r].name));
        msGrid->setItem(r, 2, new QTableWidgetItem(rows[r].text));
        if (rows[r].name == name.trimmed()) current = r;
    }
    if (!rows.isEmpty()) msGrid->selectRow(current);
}

QString frmSynDl::currentName() const
{
    const int r = msGrid->currentRow();
    return r >= 0 && msGrid->item(r, 1) ? msGrid->item(r, 1)->text() : QString();
}

void frmSynDl::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        dispatch(QStringLiteral("Query"));
        return;
    }
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        dispatch(QStringLiteral("Print"));
        return;
    }
    // Taken here because QDialog would otherwise use Enter to press its default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        dispatch(QStringLiteral("Query"));
        return;
    }
    std::shared_ptr<SysObject> sys = sys_;
    if (AccCalendarCalculatorKey(e, this, [sys](int i, int which) { return sys ? sys->Periods().MonthDate(i, which) : QDate(); }))
        return;
    QDialog::keyPressEvent(e);
}

// Ignoring the event keeps the object alive, which query() relies on to show the list again later.
// With closeForGood set, or with no query window open, the close goes through and the window is
// deleted.
void frmSynDl::closeEvent(QCloseEvent* e)
{
    if (!closeForGood && !openSynWindows().isEmpty()) {
        e->ignore();
        hide();
        return;
    }
    e->accept();
}

// Esc arrives here, and QDialog's own reject would end the dialog without a close event. Going
// through close() leaves the decision to closeEvent, which in turn does not call the base version,
// since that would call reject again.
void frmSynDl::reject() { close(); }

void frmSynDl::dispatch(const QString& key)
{
    try {
        if (key == QLatin1String("Setup")) BookPrintSetup(*RTPrn1, QStringLiteral("GLDlSzGroup"));
        else if (key == QLatin1String("Print")) ShowPrintError(PrintSynDlList(1), 1);
        else if (key == QLatin1String("Preview")) ShowPrintError(PrintSynDlList(2), 2);
        else if (key == QLatin1String("OutPut")) ShowPrintError(PrintSynDlList(3), 3);
        else if (key == QLatin1String("Add")) editDefinition(true);
        else if (key == QLatin1String("Modify")) editDefinition(false);
        else if (key == QLatin1String("Delete")) DeleteSynDef();
        else if (key == QLatin1String("Query")) query();
        else if (key == QLatin1String("Help")) {
            ui::showWindowHelp(this);
        } else if (key == QLatin1String("Exit")) {
            close();
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description() + QStringLiteral("（") + QString::number(e.number()) + QStringLiteral("）"), ui::vbExclamation,
                   QStringLiteral("提示信息"));
    } catch (const std::exception& e) {
        synListInfo(QString::fromUtf8(e.what()));
    }
}

long frmSynDl::PrintSynDlList(int mode)
{
    print::TableViewGridSource grid(msGrid);
    if (mode == 3) {
        RTPrn1->objrtpBodyGrid = &grid;
        RTPrn1->objrtpHeader = nullptr;
        // The output's captions are the list's headings.
        long code = RTPrn1->rtpPrintToFile(-1, QString(), 0, 2);
        // Headings 1 and 2 of the table go out as columns 0 and 1, because the table's own column
        // 0 is hidden. Each call runs only if the ones before it returned 0, so the first failing
        // code is the one returned.
        if (code == 0) code = RTPrn1->rtpPrintToFile(0, msGrid->horizontalHeaderItem(1)->text(), 10, 30);
        if (code == 0) code = RTPrn1->rtpPrintToFile(1, msGrid->horizontalHeaderItem(2)->text(), 10, 40);
        if (code == 0) code = RTPrn1->rtpPrintToFile(-2, QString(), 0, 0);
        // The grid source is a local of this method, so the control must not keep its address
        // after the return.
        RTPrn1->objrtpBodyGrid = nullptr;
        return code;
    }
    BookPrintJob job;
    job.tableKey = QStringLiteral("DlzSzGroup");
    job.formatKey = QStringLiteral("GLDlSzGroup");
    job.head.insert(QStringLiteral("Header"), QStringLiteral("综合多栏账"));
    job.tail = bookTailValues(sys_.get());
    job.grid = &grid;
    job.docName = QStringLiteral("综合多栏账");
    return RunBookPrint(*RTPrn1, job, mode == 1 ? BookPrinter : BookPreview);
}

void frmSynDl::editDefinition(bool add)
{
    QString name;
    if (add) {
        // A definition is built from accounts, so at least one must exist before a new one is
        // begun.
        if (!sys_->AccConn()->scalar(QStringLiteral("SELECT ccode FROM code ORDER BY ccode LIMIT 1")).isValid()) {
            synListInfo(QStringLiteral("没有定义会计科目，不能定义综合多栏账！"));
            return;
        }
    } else {
        name = currentName();
        if (name.isEmpty()) return;
        // The list may be older than the database: another user can have removed the definition
        // since it was read.
        if (!SynDefExists(*sys_->AccConn(), name)) {
            synListInfo(QStringLiteral("该记录可能已被修改或删除！"));
            return;
        }
    }
    if (synEditTask(true)) {
        frmSynDef dlg(sys_, name, this);
        if (frmSynDef::execHook()(&dlg) == QDialog::Accepted) refresh(dlg.def().name);
    }
    // Runs even when the editing task was refused, because asking for it had already given up the
    // list's own task.
    if (!synEditTask(false)) close();
}

// Refuses while a query window shows the definition, then asks the user. The open windows are
// checked first, so nobody confirms a deletion that cannot take place.
bool frmSynDl::DeleteSynDef()
{
    const QString name = currentName();
    if (name.isEmpty()) return false;
    for (frmSynDis* w : openSynWindows())
        if (w->definitionName() == name) {
            synListInfo(QStringLiteral("此科目正在查询，不能删除！"));
            return false;
        }
    if (ui::MsgBox(QStringLiteral("确定删除吗？"), ui::vbYesNo | ui::vbQuestion, QStringLiteral("提示信息")) != ui::vbYes) return false;
    bool done = false;
    if (synEditTask(true)) {
        // The row leaves the list only once the rows are gone.
        compmc::DeleteSynDef(*sys_->AccConn(), name);
        done = true;
        refresh();
    }
    if (!synEditTask(false)) close();
    return done;
}

void frmSynDl::query()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    frmSynCond dlg(sys_, this);
    if (!dlg.loadForName(name)) return;
    dlg.setListWindow(this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The list shows again when the last query window closes.
    if (frmSynDis* w = dlg.window())
        connect(w, &QObject::destroyed, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (openSynWindows().isEmpty() && !isVisible()) show();
            });
        });
}

// There is at most one list: a hidden or covered one is brought forward with its task still held,
// and only a new one asks for the task.
void ShowSynDlList()
{
    if (frmSynDl* w = openSynList()) {
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    if (!bookTask(QStringLiteral("GL0316"), -1)) return;
    auto sys = bookSession();
    if (!sys) return;
    ui::ShowWait(QStringLiteral("正在调入[综合多栏账],请稍候..."));
    frmSynDl* w = nullptr;
    try {
        w = new frmSynDl(sys, MainWindow());
    } catch (...) {
        // The constructor reads the database and can throw; the wait window has to go before the
        // error travels on.
        ui::HideWait();
        throw;
    }
    // The list stands: the wait is over.
    ui::HideWait();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace gl::books::compmc

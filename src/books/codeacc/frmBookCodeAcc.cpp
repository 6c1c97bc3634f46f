/*
 * Shows the rows of one account auxiliary ledger and starts what the user does with them: a new
 * query, a drill, printing or output to a file. The controller calls iniGrid to empty the grid and
 * lay out the columns for the chosen kinds, then setRows with the answer; both go through a shared
 * CodeAccSource that the book frame reads on reload. A drill between the two ledgers copies
 * conditions from dialog to dialog and lets the target's controller run the query. While the
 * controller's bBusy is set, searching, printing and closing are refused, because the query lets
 * events through.
 */
#include "books/codeacc/frmBookCodeAcc.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/codeacc/clsBookCodeAcc.h"
#include "books/codeacc/frmBookCodeAccCond.h"
#include "glshared/PrintError.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books::codeacc {

// The window's one page: the rows of the last answer.
class CodeAccSource : public BookSource {
public:
    CodeAccMode mode = CodeAccMode::Detail;
    // Kind names in statistics order. Their number n sets the grid width: two kinds make 2 * 2 +
    // 23 = 27 columns in the detail ledger and 2 * 2 + 18 = 22 in the summary ledger.
    QStringList names;
    int year = 0;
    BookColWidths widths;
    QVector<BookRow> rows;
    QString funcId;

    BookLayout layout(PageStyle style) const override { return codeAccLayout(mode, names, style, year, widths); }
    QVector<BookPageRef> pages() override { return {{funcId, codeAccCaption(mode)}}; }
    // The rows are already in memory, so the page is a plain copy and the stop signal has nothing
    // to interrupt.
    BookPage page(const BookPageRef& ref, PageStyle, BookStop&) override
    {
        BookPage p;
        p.ref = ref;
        p.rows = rows;
        return p;
    }
};

namespace {
// The list does not own its windows; a QPointer turns null when its window is destroyed.
QList<QPointer<frmBookCodeAcc>>& openWindows()
{
    static QList<QPointer<frmBookCodeAcc>> w;
    return w;
}

// Tied to scope so that the early returns of the drills also restore the cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// A window that has let go of its controller on closing no longer matches, even if the widget
// itself still exists.
frmBookCodeAcc* frmBookCodeAcc::openWindow(const QString& funcId)
{
    for (const QPointer<frmBookCodeAcc>& w : openWindows())
        if (w && w->parent && w->parent->sFuncID == funcId) return w.data();
    return nullptr;
}

// Takes shared ownership of the controller. The controller points back with a QPointer only, so
// the two don't keep each other alive.
frmBookCodeAcc::frmBookCodeAcc(std::shared_ptr<clsBookCodeAcc> p, CodeAccMode mode, QWidget* w)
    : BookWindow(codeAccCaption(mode), w), parent(std::move(p)), iFrmMode(mode)
{
    setObjectName(QStringLiteral("frmBookCodeAcc"));
    setHelpTopic(codeAccHelpTopic(mode));
    setSession(parent ? parent->sessionPtr() : bookSession());
    src_ = std::make_shared<CodeAccSource>();
    src_->mode = mode;
    src_->funcId = codeAccFuncId(mode);
    // Year and widths are put into the source before setSource hands it to the frame; without a
    // session the year stays 0.
    if (session()) {
        src_->year = session()->LoginInfo().Year;
        src_->widths = BookColWidths::fromSession(*session());
    }
    setSource(src_);
    styleCombo()->setObjectName(QStringLiteral("cboAccType"));
    grid()->setObjectName(QStringLiteral("grdCodeAcc"));
    setPrintKey(QStringLiteral("GLBookCodeAcc"), QStringLiteral("ZPDJ_"));
    setPageCaption(QString());
    if (pageCombo()) pageCombo()->hide();

    // Heading block under the toolbar.
    auto* head = new QWidget(this);
    head->setObjectName(QStringLiteral("Picture3"));
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    lblSubHead = new QLabel(head);
    lblSubHead->setObjectName(QStringLiteral("lblSubHead"));
    lblCode = new QLabel(head);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    lblMonth = new QLabel(head);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    hl->addWidget(lblSubHead);
    hl->addSpacing(24);
    hl->addWidget(lblCode);
    hl->addSpacing(24);
    hl->addWidget(lblMonth);
    hl->addStretch();
    topBar()->insertWidget(0, head, 1);

    // Processing panel, shown while a query runs.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* pl = new QHBoxLayout(Picture2);
    cmdStop = new QPushButton(QStringLiteral("停止处理"), Picture2);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    lblHint = new QLabel(QStringLiteral("正在处理..."), Picture2);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    pl->addWidget(cmdStop);
    pl->addWidget(lblHint, 1);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->addWidget(Picture2);
    Picture2->hide();
    // Stop only clears the flag. The controller looks at it after the exchange has returned, so a
    // running call is not cut short.
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        if (parent) parent->bBusy = false;
    });

    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); }, QStringLiteral("查询"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); }, QStringLiteral("还原"));
    // Both ledgers drill to each other through the same linkCodeAcc, which picks its target from
    // the mode; only detail rows carry a voucher to open.
    QList<BookTool> own;
    if (mode == CodeAccMode::Detail) {
        addCommand(QStringLiteral("GenLed"), [this] { linkCodeAcc(); }, QStringLiteral("总账"));
        addCommand(QStringLiteral("voucher"), [this] { linkVoucher(); }, QStringLiteral("凭证"));
        setDefaultDrill(QStringLiteral("voucher"));
        own = {{"GenLed", {}, 249}, {"voucher", {}, 237}};
    } else {
        addCommand(QStringLiteral("SubLed"), [this] { linkCodeAcc(); }, QStringLiteral("明细"));
        setDefaultDrill(QStringLiteral("SubLed"));
        own = {{"SubLed", {}, 236}};
    }
    removeCommand(QStringLiteral("rFind"));
    setToolLayout(QList<BookTool>{{"rSetup", {}, 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", {}, 235}, {},
                                  {"rSearch", {}, 122}}
                  + own + QList<BookTool>{{"rRestore", {}, 175}, {}, {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // At 15 twips to the pixel, 7500 / 15 = 500 and 5000 / 15 = 333.
    setMinimumSize(500, 333); // 7500 x 5000 twips
    openWindows().append(this);
}

frmBookCodeAcc::~frmBookCodeAcc()
{
    // Clears entries that have become null. This window's own entry is not null yet, since QObject
    // resets its pointers later, so it is removed by address.
    openWindows().removeAll(QPointer<frmBookCodeAcc>());
    openWindows().removeAll(this);
}

void frmBookCodeAcc::bringToFront()
{
    showBookWindow(this);
}

void frmBookCodeAcc::iniGrid()
{
    if (!parent) return;
    // The headings follow the kinds of this query: the widths of the last ones are kept under
    // their own key, then the columns are laid out again for the new ones.
    layoutAgain();
    // Names and rows change together: old rows have cells for the old number of kinds and would
    // not fit the new columns.
    src_->names = kindNames(parent->sAccOrder);
    src_->rows.clear();
    // The key uses the fixed order of the kinds, so "客户部门" and "部门客户" share one set of kept
    // widths.
    setWidthKey(parent->widthKey());
    reload();
}

void frmBookCodeAcc::setRows(const QVector<BookRow>& rows)
{
    src_->rows = rows;
    reload();
}

// An empty hint leaves the last text standing. The toolbar is locked because processEvents would
// otherwise deliver its clicks in the middle of a query.
void frmBookCodeAcc::showBusy(bool on, const QString& hint)
{
    if (!hint.isEmpty()) lblHint->setText(hint);
    Picture2->setVisible(on);
    if (toolBar()) toolBar()->setEnabled(!on);
}

// Cancelling the dialog leaves the controller's conditions and the shown rows as they were.
// getCondiction has to run before iniGrid, which takes the kinds from parent->sAccOrder.
void frmBookCodeAcc::rSearch()
{
    if (!parent || parent->bBusy || !parent->fQryCond) return;
    parent->fQryCond->exec();
    if (!parent->fQryCond->bOkExit) return;
    parent->getCondiction();
    iniGrid();
    QApplication::processEvents();
    parent->ShowCodeAcc(this);
}

void frmBookCodeAcc::rRestore() { restoreWidths(); }

// Opens the other ledger for the account and auxiliary items of the current row. It fills the
// target's dialog as a user would, then either queries again in an open window or lets iniBookMain
// create one.
void frmBookCodeAcc::linkCodeAcc()
{
    WaitCursor wait;
    const BookRow* row = currentRow();
    if (!row || !parent) return;
    const int first = conAssCol(iFrmMode);
    // The account code stands in column 4 of the detail ledger and column 0 of the summary ledger,
    // with the account name one column to the right.
    const int codeCol = iFrmMode == CodeAccMode::Detail ? 4 : 0;
    const QString code = row->cell(codeCol).trimmed();
    const QString firstKind = row->cell(first).trimmed();
    // Rows without a code or a first kind, and the account total, name no single item to drill
    // into.
    if (code.isEmpty() || firstKind.isEmpty() || firstKind == QStringLiteral("科目合计")) return;
    const CodeAccMode target = iFrmMode == CodeAccMode::Detail ? CodeAccMode::Summary : CodeAccMode::Detail;
    const QString targetId = codeAccFuncId(target);

    std::shared_ptr<clsBookCodeAcc> ctl;
    frmBookCodeAcc* reuse = openWindow(targetId);
    if (reuse) {
        ctl = reuse->parent;
    } else {
        // The task is begun before the controller exists. iniQryCond marks it as begun, so if the
        // drill stops before a window takes over, the controller's destructor ends it.
        if (!bookTask(targetId, -1)) return;
        ctl = std::make_shared<clsBookCodeAcc>(parent->sessionPtr());
        ctl->iniQryCond(targetId, 2);
    }
    frmBookCodeAccCond* to = ctl->fQryCond;
    frmBookCodeAccCond* from = parent->fQryCond;
    if (!to || !from) return;
    // Code and name are joined by a blank, the form the dialog's ranges use; the query text is cut
    // at the first blank, so "1001 现金" is sent as 1001. Start and end get the same text to select
    // one account.
    const QString acc = code + QLatin1Char(' ') + row->cell(codeCol + 1).trimmed();
    to->txtCode[0]->setText(acc);
    to->txtCode[1]->setText(acc);
    to->cboMonth[0]->setCurrentIndex(from->cboMonth[0]->currentIndex());
    // The end months follow the start month, then the end is copied.
    to->cboMonth[0]->activated(to->cboMonth[0]->currentIndex());
    // The end month is looked up by its data, not its index, because the list of end months
    // depends on the start month and the same index can mean another month.
    const int endAt = to->cboMonth[1]->findData(from->cboMonth[1]->currentData());
    if (endAt >= 0) to->cboMonth[1]->setCurrentIndex(endAt);
    to->chkInclude->setChecked(from->chkInclude->isChecked());
    to->chkDept->setChecked(from->chkDept->isChecked());
    to->chkPerson->setChecked(from->chkPerson->isChecked());
    to->chkCust->setChecked(from->chkCust->isChecked());
    to->chkSup->setChecked(from->chkSup->isChecked());
    to->chkXmClass->setChecked(from->chkXmClass->isChecked());
    to->cboXmClass->setCurrentIndex(from->cboXmClass->currentIndex());
    to->sClassCode = from->sClassCode;
    to->sClassName = from->sClassName;
    const QStringList names = kindNames(parent->sAccOrder);
    for (int j = 0; j < names.size(); ++j) {
        // Each kind takes two columns, name then code. For the second kind (j = 1) the detail
        // ledger has the name in 6 + 2 = 8 and the code in 9; the summary ledger has them in 4 and
        // 5.
        const QString id = row->cell(first + 2 * j + 1).trimmed();
        if (id.isEmpty()) continue;
        QLineEdit** boxes = names[j] == QStringLiteral("部门")     ? to->txtDept
                            : names[j] == QStringLiteral("个人")   ? to->txtPerson
                            : names[j] == QStringLiteral("客户")   ? to->txtCust
                            : names[j] == QStringLiteral("供应商") ? to->txtSup
                                                                  : to->txtItem;
        const QString text = id + QLatin1Char(' ') + row->cell(first + 2 * j).trimmed();
        boxes[0]->setText(text);
        boxes[1]->setText(text);
    }
    to->sAccOrder = parent->sAccOrder;
    to->setAssEnabled();
    // For an open window the filled dialog is read directly, without pressing its OK. ShowCodeAcc
    // lays the grid out once more, by then with the new kinds.
    if (reuse) {
        reuse->iniGrid();
        ctl->getCondiction();
        QApplication::processEvents();
        reuse->bringToFront();
        ctl->ShowCodeAcc(reuse);
    } else {
        // Mode 2 presses the dialog's OK without showing it. The new window then shares the
        // controller, which outlives this function.
        ctl->iniBookMain(targetId, 2);
    }
}

// Only detail rows with a month other than 0 and a voucher text lead to a voucher.
void frmBookCodeAcc::linkVoucher()
{
    if (iFrmMode != CodeAccMode::Detail) return;
    const BookRow* row = currentRow();
    if (!row || row->cell(0).trimmed() == QLatin1String("0") || row->cell(3).trimmed().isEmpty()) return;
    WaitCursor wait;
    const QString v = row->cell(3).trimmed();
    DrillRequest r;
    r.from = this;
    r.voucher.month = row->cell(0).trimmed().toInt();
    r.voucher.type = v.section(QLatin1Char('-'), 0, 0);
    // Takes all that follows the first dash: "记-12" gives type "记" and number 12. A text without a
    // dash gives number 0.
    r.voucher.number = v.section(QLatin1Char('-'), 1).toInt();
    // A row that carries no "posted" key counts as posted.
    r.voucher.posted = row->key.value(QStringLiteral("posted"), true).toBool();
    drillTo(drillVoucher(), r);
}

void frmBookCodeAcc::rPrint()
{
    // The action number goes to Prints and again to ShowPrintError, so both must name the same
    // action.
    if (parent && !parent->bBusy) ShowPrintError(parent->Prints(1, this), 1);
}

void frmBookCodeAcc::rPreview()
{
    if (parent && !parent->bBusy) ShowPrintError(parent->Prints(2, this), 2);
}

void frmBookCodeAcc::rDataOut()
{
    if (parent && !parent->bBusy) ShowPrintError(parent->Prints(3, this), 3);
}

// Reads the labels when called, so the printed heading matches the conditions on the screen.
QMap<QString, QString> frmBookCodeAcc::printHead() const
{
    QMap<QString, QString> h;
    h.insert(QStringLiteral("Header"), codeAccCaption(iFrmMode));
    h.insert(QStringLiteral("Bm"), lblSubHead->text());
    h.insert(QStringLiteral("Km"), lblCode->text());
    h.insert(QStringLiteral("Month"), lblMonth->text());
    return h;
}

namespace {
// Columns this wide or narrower stay out of the output.
constexpr int kNarrowOut = 50;

// The grid as the output reads it: a column of kNarrowOut twips or less counts as hidden.
class WideColumnsOnly : public print::PrintGridSource {
public:
    // Keeps a reference, not a copy: the grid must outlive this object.
    explicit WideColumnsOnly(const print::PrintGridSource& g) : g_(g) {}
    int Rows() const override { return g_.Rows(); }
    int Cols() const override { return g_.Cols(); }
    int FixedRows() const override { return g_.FixedRows(); }
    QString TextMatrix(int row, int col) const override { return g_.TextMatrix(row, col); }
    void RowTexts(int row, QStringList& out) const override { g_.RowTexts(row, out); }
    // A width of 50 becomes 0, a width of 51 stays. outputTo leaves out columns by the same limit,
    // so the columns it announces match those that are visible here.
    int ColWidth(int col) const override { return g_.ColWidth(col) > kNarrowOut ? g_.ColWidth(col) : 0; }
    int RowHeight(int row) const override { return g_.RowHeight(row); }
    int ColAlignment(int col) const override { return g_.ColAlignment(col); }

private:
    const print::PrintGridSource& g_;
};
} // namespace

// Describes the visible columns to the print control and has it write the file. The result is 0
// when done, otherwise the first code that was not 0.
long frmBookCodeAcc::outputTo(const QString& path)
{
    // Columns wider than 50 twips, titled and typed by their logical number.
    const BookLayout& l = grid()->bookLayout();
    const int n = int(src_->names.size());
    struct Col {
        QString title;
        int kind;
        int width;
    };
    QVector<Col> cols;
    for (int c = 0; c < l.count(); ++c) {
        const int w = grid()->colWidthTwips(c);
        if (w <= kNarrowOut) continue;
        // Logical numbers don't shift with the number of kinds. With two kinds, detail column 10
        // becomes 10 - 4 + 1 = 7; with one kind, column 8 also becomes 7. The tests below
        // therefore hold for any choice of kinds.
        const int lg = logicalColumn(iFrmMode, n, c);
        const BookColumn& col = l.columns[c];
        const QString row1 = col.caption;
        const QString both = (col.group.isEmpty() ? col.caption : col.group) + QLatin1Char('-') + row1;
        // Columns not picked out below keep kind 10 and their bare caption.
        int kind = 10;
        QString title = row1;
        if (iFrmMode == CodeAccMode::Detail) {
            if (lg == 1 || lg == 2) kind = 8;
            else if (lg == 8 || lg == 9) kind = 20;
            else if (lg == 12 || lg == 15 || lg == 19 || lg == 21 || lg == 22) kind = 20, title = both;
            else if (lg == 0 || lg == 100 || lg == 13 || lg == 14 || lg == 16 || lg == 17 || lg == 20 || lg == 23) kind = 5, title = both;
        } else {
            // The order of the tests matters: 9, 12 and 16 also lie within 7 to 18 and must be
            // caught as kind 20 before the range is tried.
            if (lg == 5) title = QStringLiteral("期初-") + row1;
            else if (lg == 15) title = QStringLiteral("余额-") + row1;
            else if (lg == 6 || lg == 9 || lg == 12 || lg == 16) kind = 20, title = both;
            else if (lg == 100 || (lg >= 7 && lg <= 18 && lg != 15)) kind = 5, title = both;
        }
        // The print control knows no kind 20: quantities and prices go out as numbers.
        cols.push_back({title, kind == 20 ? 7 : kind, w / 90});
    }
    print::RTPrn& prn = *printControl();
    const WideColumnsOnly out(*grid());
    prn.objrtpBodyGrid = &out;
    prn.objrtpHeader = nullptr;
    prn.strrtpExportFile = path;
    // The control expects a fixed sequence: -1 with the column count, then each column by index,
    // then -2 to finish. The first failure skips the remaining calls.
    long rc = prn.rtpPrintToFile(-1, QString(), 0, int(cols.size()));
    // Twips divided by 90 as integers: 1800 gives 20, but a column of 80 gives 0 and is raised to
    // 1.
    for (int k = 0; rc == 0 && k < cols.size(); ++k) rc = prn.rtpPrintToFile(k, cols[k].title, cols[k].kind, std::max(1, cols[k].width));
    if (rc == 0) rc = prn.rtpPrintToFile(-2, QString(), 0, 0);
    prn.strrtpExportFile.clear();
    // Needed after a failure too: out is a local object, and the control would otherwise keep a
    // pointer to it after the return.
    prn.objrtpBodyGrid = grid();
    return rc;
}

void frmBookCodeAcc::closeEvent(QCloseEvent* e)
{
    // During a query ShowXmlQryReturn is still on the stack and will use this window again, so
    // closing has to wait.
    if (parent && parent->bBusy) {
        e->ignore();
        return;
    }
    BookWindow::closeEvent(e);
    // The base class may refuse to close, and then the controller must stay.
    if (e->isAccepted()) {
        // Dropping the controller ends its task and its dialog.
        std::shared_ptr<clsBookCodeAcc> p = std::move(parent);
        // Clearing window first keeps the controller's destructor from closing this window a
        // second time. The controller goes at the end of this block unless another holder remains.
        if (p) p->window = nullptr;
    }
}

void frmBookCodeAcc::keyPressEvent(QKeyEvent* e)
{
    // A new query and print wait for the running query.
    const bool queryOrPrint = e->key() == Qt::Key_F3 || (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier));
    // The locked toolbar doesn't stop the keyboard, so F3 and Ctrl+P are swallowed here before
    // bookKeys can turn them into commands.
    if (queryOrPrint && parent && parent->bBusy) return;
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::codeacc

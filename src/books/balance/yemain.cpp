/*
 * Drives a window that shows one queried balance table and opens other books from its rows.
 * runQuery() loads the conditions into the engine of ye_, requeries and reloads; once a page is
 * up, onPageShown() brings filter, row visibility, toolbar state and heading back into step with
 * the new rows. filter_ and the page style together decide which rows are hidden, and
 * applyRowVisibility() works that out afresh for the whole grid. Drilling goes from the current
 * row's ccode key through CxZxMx(), which picks the detail ledger or an auxiliary book. Export
 * reads the live grid through an adapter that puts year, months and currency among the columns.
 */
#include "books/balance/yemain.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/deptproj/DeptProjLayout.h"
#include "books/balance/YeCond.h"
#include "books/balance/YeFind.h"
#include "books/balance/YeSource.h"
#include "glshared/PrintError.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolTip>

namespace gl::books::balance {

namespace {
// The output grid: year, month range, code, name, currency, then grid columns 3 to 26.
class YeExportGrid : public print::PrintGridSource {
public:
    // Appends one currency entry per grid row, blank where the row has no account code or no name,
    // so that currency_ can be indexed by grid row. The grid itself is held by reference: it must
    // outlive this object and keep its rows unchanged while the export runs.
    YeExportGrid(const BookGrid& g, SysObject* sys, const QString& months) : g_(g), months_(months)
    {
        year_ = sys ? QString::number(sys->LoginInfo().Year) : QString();
        for (int r = 0; r < g.Rows(); ++r) {
            const QString code = g.bookRows()[r].key.value(QStringLiteral("ccode")).toString();
            QString cur;
            if (sys && !code.isEmpty() && !g.TextMatrix(r, colName).isEmpty()) cur = sys->KmField(code, 10).toString().trimmed();
            currency_ << cur;
        }
    }
    int Rows() const override { return g_.Rows(); }
    // From export column 5 on, the grid column is the export column minus 2: column 5 reads grid
    // column 3 and column 28, the last, reads grid column 26. The text, width, alignment and
    // caption methods all rest on this offset, so a change to the leading columns has to be made
    // in each of them.
    int Cols() const override { return 29; }
    int FixedRows() const override { return 0; }
    QString TextMatrix(int row, int col) const override
    {
        switch (col) {
        case 0: return year_;
        case 1: return months_;
        case 2: return g_.TextMatrix(row, colCode);
        case 3: return g_.TextMatrix(row, colName);
        case 4: return currency_.value(row);
        default: return g_.TextMatrix(row, col - 2);
        }
    }
    int ColWidth(int col) const override
    {
        switch (col) {
        case 0: return 600;
        case 1: return 2100;
        case 2: return g_.colWidthTwips(colCode);
        case 3: return g_.colWidthTwips(colName);
        case 4: return 800;
        default: return g_.colWidthTwips(col - 2);
        }
    }
    int RowHeight(int) const override { return 285; }
    int ColAlignment(int col) const override { return col < 5 ? int(Qt::AlignLeft | Qt::AlignVCenter) : g_.ColAlignment(col - 2); }
    static QString caption(const BookGrid& g, int col)
    {
        static const char* first[] = {"年度", "月份", "科目编码", "科目名称", "币种"};
        if (col < 5) return QString::fromUtf8(first[col]);
        const BookColumn& c = g.bookLayout().columns[col - 2];
        return c.group + c.caption;
    }
    static int kind(int col)
    {
        // These numbers are export positions, not grid positions: 6 stands for grid column 4 and
        // 23 for grid column 21. Moving a column in the layout means moving it here too.
        if (col <= 5 || col == 23) return 10;
        if (col == 6 || col == 11 || col == 14 || col == 17 || col == 20 || col == 24) return 7;
        return 5;
    }

private:
    const BookGrid& g_;
    QString months_, year_;
    QStringList currency_;
};

QPointer<yemain>& current()
{
    // Holds the window constructed last. The QPointer turns null by itself when that window is
    // destroyed, so openYeWindow() does not hand out a dangling pointer.
    static QPointer<yemain> w;
    return w;
}
} // namespace

yemain* openYeWindow() { return ofBookSession(current().data()); }

QString auxDrillTarget(const KmPro& k)
{
    // The order matters: combined kinds are tested before the single ones they contain. An account
    // with IsDept and a filled ItemClass yields 部门项目总账; were the plain IsDept test first, it would
    // yield 部门科目总账. Customer kinds win over supplier kinds, and an account with none of the marks
    // gives an empty string, on which CxZxMx() opens nothing.
    if (k.IsCusDept) return QStringLiteral("客户部门余额表");
    if (!k.CusItemClass.isEmpty()) return QStringLiteral("客户项目余额表");
    if (k.IsCus) return QStringLiteral("客户科目余额表");
    if (k.IsVenDept) return QStringLiteral("供应商部门余额表");
    if (!k.VenItemClass.isEmpty()) return QStringLiteral("供应商项目余额表");
    if (k.IsVen) return QStringLiteral("供应商科目余额表");
    if (k.IsDept && !k.ItemClass.isEmpty()) return QStringLiteral("部门项目总账");
    if (k.IsDept) return QStringLiteral("部门科目总账");
    if (k.ItemClass.isEmpty()) return k.IsPerson ? QStringLiteral("个人往来科目余额表") : QString();
    return QStringLiteral("项目科目总账");
}

yemain::yemain(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("发生额及余额表"), parent)
{
    setObjectName(QStringLiteral("yemain"));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    ye_ = std::make_shared<YeSource>(sys_);
    setSource(ye_);
    setTaskId(QStringLiteral("GL0303"));
    setWidthKey(QStringLiteral("GL0303"));
    setPrintKey(QStringLiteral("GLYeb"), QStringLiteral("yeprn"));
    setPrintShownRowsOnly(true);
    setPrintMarkedTail(true);
    // A heading dragged onto another exchanges the two columns.
    grid()->setColumnsExchangeable(true);
    setPageCaption(QString());
    pageCombo()->setVisible(false);
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rFilt"), [this] { rFilt(); });
    addCommand(QStringLiteral("rCode"), [this] { rCode(); }, QStringLiteral("转换"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); }, QStringLiteral("还原"));
    addCommand(QStringLiteral("rView1"), [this] { rView1(); }, QStringLiteral("专项"));
    addCommand(QStringLiteral("rView2"), [this] { rView2(); }, QStringLiteral("累计"));
    // Its keys are its own (Ctrl+K the query, F8, F7, F9): no F3, no Ctrl+P.
    setBookKeys(QString(), false);
    setDefaultDrill(QStringLiteral("rView1"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("find"), QStringLiteral("filt"),
                     QStringLiteral("se5"), QStringLiteral("code"), QStringLiteral("restore"), QStringLiteral("se8"),
                     QStringLiteral("view1"), QStringLiteral("view2"), QStringLiteral("se9"), QStringLiteral("help"),
                     QStringLiteral("exit")});
    setToolLayout({{"rSetup", {}, 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", {}, 235}, {},
                   {"rSearch", {}, 122}, {"rFind", {}, 146}, {"rFilt", {}, 120}, {},
                   {"rCode", {}, 252}, {"rRestore", {}, 248}, {},
                   {"rView1", {}, 200}, {"rView2", {}, 251, true}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // The cumulative columns come up shown: 累计 down.
    setToolPressed(QStringLiteral("rView2"), ye_->cumulative());
    ye_->hint = [this](const QString& t) { pageLabel()->setText(t); };
    // Without tracking, Qt sends mouse moves only while a button is down, and eventFilter() could
    // not follow the pointer from row to row.
    grid()->viewport()->setMouseTracking(true);
    grid()->viewport()->installEventFilter(this);
    // The connection belongs to the selection model the grid has at this moment. If the grid were
    // given another one later, the drill button and the unit heading would stop following the
    // current row.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        updateView1();
        showRowUnits();
    });
    current() = this;
}

yemain::~yemain()
{
    // cond_ is a QPointer, so it reads null here if the dialog has been destroyed first.
    if (cond_) cond_->deleteLater();
}

void yemain::setCondDialog(YeCond* d)
{
    cond_ = d;
    // The dialog lives as long as its window; the window's closing unloads it.
    if (d) d->setProperty("keptByItsWindow", true);
}

int yemain::startPeriod() const { return ye_->engine().StartPeriod; }
int yemain::endPeriod() const { return ye_->engine().EndPeriod; }
// The engine's switch runs the other way round: bInclude is 0 when unposted vouchers are counted.
bool yemain::includeUnposted() const { return ye_->engine().bInclude == 0; }

void yemain::runQuery(const YeQuery& q)
{
    // The conditions must be in the engine before requery() reads them. The filter is dropped
    // before the reload so that an account chosen for the previous table does not hide rows of the
    // new one.
    applyQuery(ye_->engine(), q);
    filter_.clear();
    ye_->setActive(true);
    ye_->requery();
    reload();
}

bool yemain::cumulativeShown() const { return ye_->cumulative(); }

void yemain::onPageShown()
{
    pageLabel()->setText(currentPage().head.value(QStringLiteral("Month")));
    // With the flag back at false, the first rCode() on a newly shown page switches to the second
    // name of each pair, whatever was shown before.
    englishNames_ = false;
    // A table laid out anew (another page style, the cumulative columns shown or hidden) shows
    // every row: the filter ends with the layout it was set on.
    filter_.clear();
    applyRowVisibility();
    updateView1();
    showRowUnits();
}

BookPrintJob yemain::pageJob() const
{
    // The screen print keeps its own margins; paper and orientation are the saved set-up's.
    BookPrintJob job = BookWindow::pageJob();
    job.margins = std::array<long, 4>{150, 120, 200, 250};
    return job;
}

void yemain::showRowUnits()
{
    // The unit and currency of the current row's account beside the month range.
    QMap<QString, QString> head;
    // While the grid is filling there may be no settled current row, so it is treated as having
    // none and just the month range appears.
    const BookRow* row = isFilling() ? nullptr : currentRow();
    const QString code = row ? row->key.value(QStringLiteral("ccode")).toString().trimmed() : QString();
    KmPro k;
    try {
        if (sys_ && !code.isEmpty() && sys_->GetKmPro(code, k)) deptproj::MxzAccountHead(*sys_, code, head);
    } catch (const std::exception&) {
        head.clear();
    }
    // Inserted after the lookup and its catch block, which may have emptied head; the month range
    // therefore shows even when the account could not be read.
    head.insert(QStringLiteral("Month"), currentPage().head.value(QStringLiteral("Month")));
    showMonthAndUnits(head);
}

void yemain::applyRowVisibility()
{
    const QVector<BookRow>& rows = grid()->bookRows();
    for (int r = 0; r < rows.size(); ++r) {
        // Both reasons for hiding are evaluated for each row and the result is set either way, so
        // one call also brings back rows hidden earlier. An empty filter hides nothing by itself,
        // but the page style still can.
        const bool hide = yeRowHiddenByStyle(rows[r], pageStyle()) ||
                          (!filter_.isEmpty() && !codeMatches(rows[r].cell(colCode), filter_));
        grid()->setBookRowHidden(r, hide);
    }
}

int yemain::visibleRowCount() const
{
    int n = 0;
    for (int r = 0; r < grid()->Rows(); ++r)
        if (!grid()->isRowHidden(r)) ++n;
    return n;
}

void yemain::updateView1()
{
    QAction* a = toolBar() ? toolBar()->findChild<QAction*>(QStringLiteral("tbView1")) : nullptr;
    if (!a) return;
    const BookRow* row = currentRow();
    // Disabled on the total and subtotal rows.
    a->setEnabled(row && !(row->kind == BookRowKind::MonthTotal));
}

void yemain::rView1()
{
    const BookRow* row = currentRow();
    if (!row || isFilling()) return;
    const QString code = row->key.value(QStringLiteral("ccode")).toString();
    // Rows that stand for no account carry no ccode key, and a double click on them ends here.
    if (code.isEmpty()) return;
    CxZxMx(code, startPeriod(), endPeriod(), includeUnposted());
}

void yemain::CxZxMx(const QString& code, int m1, int m2, bool include)
{
    KmPro k;
    if (!sys_ || !sys_->GetKmPro(code, k)) return;
    // Customer and supplier accounts open nothing at all, not even the detail ledger, when the
    // account set has the matching display option off.
    if (k.IsCus && !sys_->AccInfo().CusDisplay) return;
    if (k.IsVen && !sys_->AccInfo().VenDisplay) return;
    DrillRequest r;
    r.account = code;
    r.accountText = code + QLatin1Char(' ') + k.Name;
    r.accounts = {r.accountText};
    r.monthFrom = m1;
    r.monthTo = m2;
    r.includeUnposted = include;
    r.pageStyle = k.PageStyle.isEmpty() ? pageStyleText(PageStyle::Je) : k.PageStyle;
    r.from = this;
    // Accounts without auxiliary accounting go to the detail ledger. The others go to the book
    // named by auxDrillTarget(); for example, IsAss with IsDept and an empty ItemClass opens
    // 部门科目总账.
    if (!k.IsAss) {
        DrillToMxz(r);
        return;
    }
    const QString target = auxDrillTarget(k);
    if (!target.isEmpty()) drillTo(target, r);
}

void yemain::rView2()
{
    // The source must hold the new state before the style is set again. Setting the same page
    // style is what lays the table out anew with or without the cumulative columns, which also
    // ends the filter.
    ye_->setCumulative(!ye_->cumulative());
    setToolPressed(QStringLiteral("rView2"), ye_->cumulative());
    setPageStyle(pageStyle());
}

void yemain::rSearch()
{
    if (isFilling()) return;
    // The dialog is created at the first query and reused afterwards. If it has been destroyed
    // meanwhile, the QPointer is null and a new one is made.
    if (!cond_) cond_ = new YeCond(sys_, this);
    cond_->setWindow(this);
    cond_->exec();
}

void yemain::rFilt()
{
    if (isFilling()) return;
    YeCodeDialog d(sys_, true, this);
    d.onOk = [this](const QString& code) {
        applyFilter(code);
        return true;
    };
    // Cancelling is not neutral here: it lifts the current filter and shows again the rows it had
    // hidden.
    d.onCancel = [this] { applyFilter(QString()); };
    d.exec();
}

void yemain::applyFilter(const QString& code)
{
    // Input of blanks only trims to an empty filter, which is the same as lifting it.
    filter_ = code.trimmed();
    applyRowVisibility();
}

void yemain::rFind()
{
    YeCodeDialog d(sys_, false, this);
    d.onOk = [this](const QString& code) { return findCode(code); };
    d.exec();
}

bool yemain::findCode(const QString& code)
{
    const QVector<BookRow>& rows = grid()->bookRows();
    for (int r = 0; r < rows.size(); ++r) {
        // Codes must be equal after trimming, unlike the filter, which uses codeMatches(): a
        // search for 1001 passes over a row with 100101. Hidden rows are skipped, so an account
        // the filter leaves out is not found until the filter is lifted.
        if (grid()->isRowHidden(r) || rows[r].cell(colCode).trimmed() != code.trimmed()) continue;
        grid()->setCurrentRowIndex(r);
        return true;
    }
    return false;
}

void yemain::rCode()
{
    // Names or English names of the account rows; the first account row decides.
    if (!sys_ || isFilling()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BookPageModel* m = grid()->pageModel();
    QVector<BookRow> rows = m->rows();
    const QHash<QString, QPair<QString, QString>> names = accountNames(*sys_);
    // This flag alone chooses the direction for the whole table; the text now in the rows is not
    // looked at. Rows without a code, or whose code is not in the name table, keep their text.
    englishNames_ = !englishNames_;
    for (BookRow& r : rows) {
        const QString code = r.key.value(QStringLiteral("ccode")).toString();
        if (code.isEmpty() || !names.contains(code)) continue;
        r.cells[colName] = englishNames_ ? names.value(code).second : names.value(code).first;
    }
    // The current row is remembered before setRows() replaces the rows and restored at the end.
    // Visibility is applied again in between, because hiding is set on the grid and is not part of
    // the BookRow data.
    const int cur = grid()->currentRowIndex();
    grid()->setRows(rows);
    applyRowVisibility();
    grid()->setCurrentRowIndex(cur);
    QApplication::restoreOverrideCursor();
}

void yemain::rRestore()
{
    // The default layout: its widths and every row.
    restoreWidths();
    // filter_ has to be empty before visibility is recomputed. Rows the page style leaves out stay
    // hidden even then.
    filter_.clear();
    applyRowVisibility();
}

long yemain::exportTable(const QString& path)
{
    if (isFilling() || grid()->Rows() == 0) return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const YeExportGrid out(*grid(), sys_.get(), currentPage().head.value(QStringLiteral("Month")));
    QList<int> cols;
    // Columns of zero width, hidden in the current layout, are left out. From here on k counts the
    // exported columns while cols[k] is the adapter's own column number.
    for (int c = 0; c < out.Cols(); ++c)
        if (out.ColWidth(c) > 0) cols << c;
    QApplication::restoreOverrideCursor();
    print::RTPrn* prn = printControl();
    prn->objrtpBodyGrid = &out;
    prn->objrtpHeader = nullptr;
    prn->strrtpExportFile = path;
    // The calls form a sequence: -1 opens the output with the number of columns, 0 and up describe
    // one column each, and -2 ends it. A nonzero code stops the sequence and is returned. Widths
    // are twips divided by 90 in whole numbers and at least 1: the month column's 2100 gives 23,
    // and a width of 60 gives 1 instead of 0.
    long rc = prn->rtpPrintToFile(-1, QString(), 10, cols.size());
    for (int k = 0; rc == 0 && k < cols.size(); ++k)
        rc = prn->rtpPrintToFile(k, YeExportGrid::caption(*grid(), cols[k]), YeExportGrid::kind(cols[k]),
                                 std::max(1, out.ColWidth(cols[k]) / 90));
    if (rc == 0) rc = prn->rtpPrintToFile(-2, QString(), 0, 0);
    prn->strrtpExportFile.clear();
    // The adapter is a local object, so the print control must be pointed back at the real grid
    // before this method returns; otherwise it would keep a dangling pointer.
    prn->objrtpBodyGrid = grid();
    return rc;
}

void yemain::rDataOut() { ShowPrintError(exportTable(), 3); }

void yemain::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if ((ctrl && e->key() == Qt::Key_K) || (ctrl && e->key() == Qt::Key_Plus)) {
        runCommand(QStringLiteral("rSearch"));
        return;
    }
    if (e->key() == Qt::Key_F8) {
        runCommand(QStringLiteral("rCode"));
        return;
    }
    // The calendar and calculator keys are tried before the base class, which gets just the keys
    // nobody here has used.
    if (calendarCalculatorKey(e)) return;
    BookWindow::keyPressEvent(e);
}

bool yemain::eventFilter(QObject* o, QEvent* e)
{
    // The auxiliary kind of the account under the pointer.
    if (o == grid()->viewport() && e->type() == QEvent::MouseMove && sys_) {
        auto* me = static_cast<QMouseEvent*>(e);
        const int r = grid()->rowAt(me->position().toPoint().y());
        // The account is looked up only when the pointer enters another row, not on each move
        // within one. Below the last row rowAt() gives -1, which leads to an empty tip and hides
        // the old one.
        if (r != lastTipRow_) {
            lastTipRow_ = r;
            const BookRow* row = r >= 0 && r < grid()->bookRows().size() ? &grid()->bookRows()[r] : nullptr;
            QString tip;
            KmPro k;
            const QString code = row ? row->key.value(QStringLiteral("ccode")).toString() : QString();
            // A failed lookup counts as no tip. The exception must not leave this function, since
            // Qt does not support exceptions thrown through its event delivery.
            try {
                if (!code.isEmpty() && sys_->GetKmPro(code, k)) tip = auxKindTip(k);
            } catch (const std::exception&) {
            }
            if (tip.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(me->globalPosition().toPoint() + QPoint(0, 26), tip, grid());
        }
    } else if (o == grid()->viewport() && e->type() == QEvent::ToolTip) {
        return true; // the cell tool tips give way to the auxiliary tip
    }
    return BookWindow::eventFilter(o, e);
}

} // namespace gl::books::balance

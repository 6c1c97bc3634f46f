/*
 * Runs a journal window in which a single RjzSource holds the query and the account list, while
 * the BookWindow base shows the pages. setQuery fills the source and reloads; the overridden hooks
 * then add the titles, messages and print heads of the current page. Filtering changes no query:
 * it works on the rows already in the grid, as hidden flags plus one total row at the end. The
 * filter, restore and undo methods all rely on that row being last.
 */
#include "books/cashier/frmrjz.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/cashier/RjzSource.h"
#include "books/cashier/frmRjzCond.h"
#include "books/cashier/rjzFilter.h"
#include "books/ledger/ZzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolBar>

namespace gl::books::cashier {

namespace {
SessionWindows<frmrjz>& current(int kind)
{
    // One window list per kind, built on the first call. An index outside 0 to 2 is clamped, so
    // kind 5 uses list 2.
    static SessionWindows<frmrjz> w[3];
    return w[std::clamp(kind, 0, 2)];
}
} // namespace

frmrjz* openRjzWindow(int kind) { return current(kind).open(); }

frmrjz::frmrjz(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : BookWindow(rjzBookName(kind), parent), kind_(std::clamp(kind, 0, 2))
{
    setObjectName(QStringLiteral("frmrjz"));
    setExportGroups(moneyGroups());
    // The session can still be null after this fallback, which is why the commands below test sys_
    // before using it.
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    // A failure to load the digest settings is swallowed, so the window still opens.
    if (sys_) {
        try {
            oDigestDisp.Init(*sys_->AccConn(), rjzBookName(kind_));
        } catch (const std::exception&) {
        }
    }
    src_ = std::make_shared<RjzSource>(sys_, kind_);
    // The source keeps a pointer to a member of this window, so it must not use the digest once
    // the window is gone.
    src_->setDigest(&oDigestDisp);
    // Checks one account by passing it as both ends of a range. The login object is asked on each
    // call, and the session user's IsMaster stands in when there is none. Without a session
    // nothing is refused.
    src_->mayRead = [this](const QString& code, QString& prompt) {
        if (!sys_) return true;
        ledger::ZzCond range;
        range.kmStart = range.kmEnd = code;
        range.gradeStart = range.gradeEnd = 0;
        auto login = bookServices().login ? bookServices().login() : nullptr;
        const bool admin = login ? login->IsAdmin() : sys_->CurUser().IsMaster;
        return ledger::CheckAccGradeAuth(*sys_, sys_->CurUser().Id, admin, range, prompt);
    };
    setSource(src_);
    // The page grids hold the dialog's "明细账一屏记录数" rows each (12000 until a query says).
    setRowsPerScreen(12000);
    setTaskId(rjzFunctionId(kind_));
    setHelpTopic(kind_ == rjzCash ? QStringLiteral("90200183") : kind_ == rjzBank ? QStringLiteral("90200203") : QStringLiteral("90200123"));
    setPrintKey(QStringLiteral("GLRjz"), QStringLiteral("rjprn"));
    setPrintShownRowsOnly(true);
    setPrintMarkedTail(true);
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); });
    addCommand(QStringLiteral("rFilt"), [this] { rFilt(); }, QStringLiteral("过滤"));
    addCommand(QStringLiteral("rDigestOpt"), [this] { rDigestOpt(); }, QStringLiteral("摘要"));
    addCommand(QStringLiteral("rLock"), [this] { rLock(); }, QStringLiteral("锁定"));
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); }, QStringLiteral("还原"));
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    addCommand(QStringLiteral("rDrillZZ"), [this] { rDrillZZ(); }, QStringLiteral("总账"));
    // A journal has F7 and F9 only.
    setBookKeys(QString(), false);
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("search"), QStringLiteral("filt"), QStringLiteral("se5"), QStringLiteral("lock"),
                     QStringLiteral("restore"), QStringLiteral("se8"), QStringLiteral("drillpz"), QStringLiteral("drillzz"),
                     QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
    // The menu keeps the journal's order: 联查凭证 before 联查总账.
    setMenuInKeywordOrder(true);
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rSearch", {}, 122}, {"rFilt", {}, 120}, {"rDigestOpt", {}, 101}, {},
                   {"rLock", "锁定摘要列", 250, true}, {"rRestore", "还原默认列宽", 248}, {},
                   {"rDrillPZ", "联查凭证", 237}, {"rDrillZZ", "联查总账", 249}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    current(kind_).add(this);
}

frmrjz::~frmrjz()
{
    // Both are QPointers, so a dialog that is already destroyed reads as null and is not deleted
    // twice. This covers a dialog handed in through setCondDialog too.
    if (cond_) cond_->deleteLater();
    if (filter_) filter_->deleteLater();
}

void frmrjz::setCondDialog(frmRjzCond* d) { cond_ = d; }

const RjzQuery& frmrjz::conditions() const { return src_->query(); }

void frmrjz::setQuery(const QStringList& accounts, const RjzQuery& q, const QString& key)
{
    // Query and accounts must both be in the source before the reload.
    src_->setQuery(q);
    src_->setAccounts(accounts);
    reloadAt(key);
}

QString frmrjz::cCode() const { return pageAccountCode(); }

void frmrjz::onPageShown()
{
    const QMap<QString, QString>& h = currentPage().head;
    titleLabel()->setText(rjzTitle(kind_));
    showMonthAndUnits(h);
    // The message comes last, when the title and month already belong to the new page.
    if (h.contains(QStringLiteral("Refused"))) ui::MsgBox(h.value(QStringLiteral("Refused")), ui::vbInformation, QStringLiteral("提示信息"));
}

BookPrintJob frmrjz::pageJob() const
{
    BookPrintJob job = BookWindow::pageJob();
    // Every page across repeats the columns up to 摘要, locked or not, as the formal print does.
    job.repeatCols.clear();
    job.repeatEnd = rjDigest;
    return job;
}

QMap<QString, QString> frmrjz::printHead() const
{
    QMap<QString, QString> h = BookWindow::printHead();
    const QString code = pageAccountCode();
    // Without a session or an account the base entries stand alone; otherwise the inserts below
    // replace base entries with the same key.
    if (!sys_ || code.isEmpty()) return h;
    h.insert(QStringLiteral("Header"), rjzPrintTitle(*sys_, kind_, code));
    h.insert(QStringLiteral("Km"), rjzPrintAccount(*sys_, code));
    h.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName);
    return h;
}

void frmrjz::keyPressEvent(QKeyEvent* e)
{
    if (calendarCalculatorKey(e)) return;
    BookWindow::keyPressEvent(e);
}

void frmrjz::rDrillPZ()
{
    const BookRow* row = currentRow();
    // Rows of another kind than Line are ignored, also on Enter or double click, since this is the
    // default drill.
    if (!row || row->kind != BookRowKind::Line) return;
    DrillToPz(row->cells, rjzBookName(kind_), this);
}

void frmrjz::rDrillZZ()
{
    DrillRequest r;
    r.account = cCode();
    if (r.account.isEmpty() || !sys_) return;
    r.accounts = src_->accounts();
    r.accountText = pageCombo()->currentText();
    // Keeps the range valid: the start is at least 1 and the end never precedes it. Periods 0 and
    // 0 become 1 to 1; 3 and 2 become 3 to 3.
    r.monthFrom = std::max(1, sys_->DateToPeriod(src_->query().from));
    r.monthTo = std::max(r.monthFrom, sys_->DateToPeriod(src_->query().to));
    r.includeUnposted = src_->query().includeUnposted;
    r.pageStyle = pageStyleText(pageStyle());
    r.from = this;
    whileBusy([&] { drillTo(drillGeneralLedger(), r); });
}

void frmrjz::rLock()
{
    locked_ = !locked_;
    src_->setFixedCols(locked_ ? 5 : 4);
    setToolPressed(QStringLiteral("rLock"), locked_);
    // Setting the unchanged style again applies the new fixed column count to the page shown.
    setPageStyle(pageStyle());
}

void frmrjz::rRestore()
{
    restoreWidths();
    // Back to every row; a filter's row "合计" goes.
    QVector<BookRow> rows = grid()->bookRows();
    // Unlike undoFilter, this takes the total row out of the grid altogether.
    if (endsWithFilterTotal(rows)) {
        rows.removeLast();
        grid()->setRows(rows);
    }
    for (int i = 0; i < rows.size(); ++i) grid()->setBookRowHidden(i, false);
}

void frmrjz::applyFilter(const RjzFilterCond& c)
{
    if (!sys_) return;
    QVector<BookRow> rows = grid()->bookRows();
    const RjzFilterResult res = RjzFilter(*sys_, rows, c);
    // A page has at most one total row. Ten rows become eleven on the first filter; a second
    // filter overwrites index 10 and leaves eleven.
    if (endsWithFilterTotal(rows)) rows.last() = res.total;
    else rows << res.total;
    grid()->setRows(rows);
    // value(i) yields false past the end of keep, so a row without an entry is hidden.
    for (int i = 0; i < rows.size(); ++i) grid()->setBookRowHidden(i, !res.keep.value(i));
    if (res.totalShown) grid()->setCurrentRowIndex(int(rows.size()) - 1);
}

void frmrjz::undoFilter()
{
    const QVector<BookRow>& rows = grid()->bookRows();
    for (int i = 0; i < rows.size(); ++i) grid()->setBookRowHidden(i, false);
    // Must follow the loop, which has just shown the total row as well. The row stays in the grid
    // for the next applyFilter to overwrite.
    if (endsWithFilterTotal(rows)) grid()->setBookRowHidden(int(rows.size()) - 1, true);
}

void frmrjz::rFilt()
{
    if (isFilling() || !sys_) return;
    auto* d = qobject_cast<rjzFilter*>(filter_.data());
    // The dialog is created once and reused, but prepared each time with the current dates and
    // account; km keeps its defaults when no account is shown.
    if (!d) {
        d = new rjzFilter(sys_, this);
        filter_ = d;
    }
    KmPro km;
    if (!cCode().isEmpty()) sys_->GetKmPro(cCode(), km);
    d->prepare(src_->query().from, src_->query().to, km);
    d->exec();
}

void frmrjz::rSearch()
{
    if (isFilling()) return;
    // Reuses the dialog given by setCondDialog, if it still exists.
    if (!cond_) cond_ = new frmRjzCond(sys_, kind_, this);
    cond_->setWindow(this);
    cond_->setAccountText(pageCombo()->currentText());
    cond_->exec();
}

void frmrjz::rDigestOpt()
{
    if (!sys_) return;
    frmDigestOpt d(oDigestDisp, sys_.get(), sys_->AccConn(), this);
    // The page is shown again because the source reads the same digest object; a negative index
    // means there is no page to redraw.
    if (d.exec() == QDialog::Accepted && pageIndex() >= 0) showPage(pageIndex());
}

} // namespace gl::books::cashier

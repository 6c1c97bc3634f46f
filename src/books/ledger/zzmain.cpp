/*
 * Shows the general ledger page by page, with a ZzSource behind the common BookWindow. setQuery
 * hands the accounts to the source and reloads; the window then calls onPageShown for titles and
 * labels. The query command opens the condition dialog, and the drill command builds a request
 * from the current row and the source's settings. The window built last is remembered for
 * openZzWindow.
 */
#include "books/ledger/zzmain.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/FzYeGrid.h"
#include "books/ledger/ZzEngine.h"
#include "books/ledger/ZzSource.h"
#include "books/ledger/zzCond.h"
#include "glshared/PrintError.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace gl::books::ledger {

namespace {
// A QPointer turns null when its window is destroyed, so nobody is handed a dead window. A newer
// window replaces an older one here.
QPointer<zzmain>& current()
{
    static QPointer<zzmain> w;
    return w;
}
} // namespace

zzmain* openZzWindow() { return ofBookSession(current().data()); }

zzmain::zzmain(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("总账"), parent)
{
    setObjectName(QStringLiteral("zzmain"));
    setExportGroups(moneyGroups());
    // Without a session of its own the window takes the shared book session.
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    // The source starts with no accounts and posted vouchers only; setQuery fills it later.
    zz_ = std::make_shared<ZzSource>(sys_, QStringList(), false);
    setSource(zz_);
    setTaskId(QStringLiteral("GL0301"));
    setWidthKey(QStringLiteral("GL0301"));
    setPrintKey(QStringLiteral("GLSl"), QStringLiteral("ZZprn"));
    setPrintMarkedTail(true);
    addCommand(QStringLiteral("rSearch"), [this] { mnuLookUpQuery_Click(); });
    addCommand(QStringLiteral("rRestore"), [this] { rRestore(); });
    addCommand(QStringLiteral("rDrillMXZ"), [this] { DrillMxz(); });
    setDefaultDrill(QStringLiteral("rDrillMXZ"));
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se4"), QStringLiteral("search"), QStringLiteral("restore"), QStringLiteral("drillmxz"),
                     QStringLiteral("se10"), QStringLiteral("help"), QStringLiteral("exit")});
    setMenuCaption(QStringLiteral("rPreview"), QStringLiteral("预览"));
    setMenuCaption(QStringLiteral("rRestore"), QStringLiteral("还原列宽"));
    setMenuCaption(QStringLiteral("rDrillMXZ"), QStringLiteral("联查明细"));
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", {}, 263}, {"rPrint", {}, 141}, {"rPreview", {}, 140}, {"rDataOut", {}, 235}, {},
                   {"rSearch", {}, 122}, {}, {"rRestore", {}, 248}, {}, {"rDrillMXZ", {}, 236}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    current() = this;
}

zzmain::~zzmain()
{
    // The dialog is created below without a parent argument, so the window has to release it.
    // cond_ is null if the dialog has already gone.
    if (cond_) cond_->deleteLater();
}

void zzmain::setCondDialog(zzCond* d)
{
    cond_ = d;
    // The dialog lives as long as its window; the window's closing unloads it.
    if (d) d->setProperty("keptByItsWindow", true);
}

void zzmain::setQuery(const QStringList& accounts, bool includeUnposted)
{
    // Both settings go in before reload(), so the ledger is read once with the two in agreement.
    zz_->setAccounts(accounts);
    zz_->setIncludeUnposted(includeUnposted);
    reload();
    // A new query begins at its first account, even if a later page of the former list was
    // showing.
    if (pageCount() > 0 && pageIndex() != 0) showPage(0);
}

// Relies on the combo text beginning with the code and a space: "1001 现金" gives "1001".
QString zzmain::SeparateCode() const { return LeftOfChar(pageCombo()->currentText().trimmed(), QLatin1Char(' ')); }

void zzmain::onPageShown()
{
    // The title names the first-grade account of the page.
    const QString t = currentPage().head.value(QStringLiteral("Header"));
    // A page without a heading leaves the former title standing.
    if (!t.isEmpty()) titleLabel()->setText(t);
    QStringList labels;
    for (const char* k : {"SL", "WB"})
        if (!currentPage().head.value(QLatin1String(k)).isEmpty()) labels << currentPage().head.value(QLatin1String(k));
    // Set even when both texts are missing, which clears the label of the page before.
    pageLabel()->setText(labels.join(QStringLiteral("    ")));
    // The direction column keeps its width (the fixed columns and the hidden ones do anyway).
    grid()->horizontalHeader()->setSectionResizeMode(colDir, QHeaderView::Fixed);
}

void zzmain::DrillMxz()
{
    const BookRow* row = currentRow();
    // The opening row belongs to no month, so there is nothing to drill into.
    if (!row || row->kind == BookRowKind::Opening) return;
    const int period = row->key.value(QStringLiteral("iperiod")).toInt();
    // A row without the key iperiod gives 0 and is left out here as well.
    if (period < 1) return;
    DrillRequest r;
    r.account = SeparateCode();
    r.accounts = zz_->accounts();
    r.accountText = pageCombo()->currentText();
    // The detail ledger is asked for the single month of the row: a row of period 3 gives 3 to 3.
    r.monthFrom = r.monthTo = period;
    r.includeUnposted = zz_->includeUnposted();
    r.pageStyle = pageStyleText(pageStyle());
    r.from = this;
    // Keeps the toolbar from starting another command while the detail ledger is being opened.
    if (toolBar()) toolBar()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrillToMxz(r);
    QApplication::restoreOverrideCursor();
    if (toolBar()) toolBar()->setEnabled(true);
}

void zzmain::rRestore()
{
    // Default widths of the three-column ledger, kept widths left alone.
    FzRestoreArgs a;
    a.kind = 2;
    a.pageStyle = pageStyleText(pageStyle());
    a.loginYear = sys_->LoginInfo().Year;
    a.widths = BookColWidths::fromSession(*sys_);
    // Just the widths are taken from the default layout; the columns and headings on screen are
    // untouched.
    QList<int> widths;
    for (const BookColumn& c : RestoreFzGridHead(a).columns) widths << c.width;
    grid()->setColWidthsTwips(widths);
}

void zzmain::mnuLookUpQuery_Click()
{
    // The same dialog is used again while it lives, whether made here or given through
    // setCondDialog.
    if (!cond_) cond_ = new zzCond(sys_, this);
    // Set at each call, because a dialog given from outside may not know this window yet.
    cond_->setWindow(this);
    cond_->exec();
}

void zzmain::keyPressEvent(QKeyEvent* e)
{
    // Keys that bookKeys has dealt with must not reach the base class and act twice.
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::ledger

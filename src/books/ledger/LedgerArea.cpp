/*
 * Connects the general ledger to the other books: it registers its dialogs, the drill target and
 * two launchers, and guards drills by account rights. A drill checks the requested account, finds
 * or creates the ledger window, narrows the caller's page list to readable accounts, then sets the
 * query and shows the page. Both rights checks rest on AccountRangeRefusal, whose empty answer
 * means allowed.
 */
#include "books/ledger/LedgerArea.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzSlPrn.h"
#include "books/ledger/ZzEngine.h"
#include "books/ledger/zzmain.h"
#include "common/BookLaunchers.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

namespace gl::books::ledger {

namespace {
// Why the operator may not read the account and its sub-accounts ("" when he may).
QString accountRefusal(SysObject& sys, const QString& account)
{
    ZzCond range;
    range.kmStart = range.kmEnd = account;
    range.gradeStart = range.gradeEnd = 0;
    return AccountRangeRefusal(sys, sys.CurUser().Id, bookAdminLogin(&sys), range);
}
} // namespace

bool AccountDrillAllowed(const QString& account)
{
    const auto sys = bookSession();
    if (!sys) return true;
    const QString refusal = accountRefusal(*sys, account);
    if (refusal.isEmpty()) return true;
    ui::MsgBox(refusal, ui::vbInformation, QStringLiteral("提示信息"));
    return false;
}

QStringList ReadableAccountItems(const QStringList& items)
{
    const auto sys = bookSession();
    if (!sys || bookAdminLogin(sys.get()) || !sys->AccInfo().QryByKm) return items;
    QStringList out;
    // The code is the text before the first space, so "1002 Bank" is checked as 1002. The order is
    // kept, and the result can be empty.
    for (const QString& item : items)
        if (accountRefusal(*sys, item.section(QLatin1Char(' '), 0, 0)).isEmpty()) out << item;
    return out;
}

void RegisterLedgerArea(const LauncherSetter& setLauncher)
{
    common::registerBookDialog(QStringLiteral("zzCond"), [](QWidget* parent) -> QDialog* {
        // The open ledger's dialog again, with the choice of its last query.
        if (zzmain* w = openZzWindow(); w && w->condDialog()) return w->condDialog();
        return new zzCond(bookSession(), openZzWindow(), parent);
    });
    common::registerBookDialog(QStringLiteral("zzSlPrn"), [](QWidget* parent) -> QDialog* { return new zzSlPrn(bookSession(), parent); });
    // Other books open the general ledger of their account.
    registerDrillTarget(drillGeneralLedger(), [](const DrillRequest& r) {
        if (r.account.isEmpty() || !AccountDrillAllowed(r.account)) return;
        zzmain* w = openZzWindow();
        const bool fresh = !w;
        // Only a new window asks bookTask, and a refusal ends the drill before anything is
        // created; an open ledger is reused and just gets the new query.
        if (fresh) {
            if (!bookTask(QStringLiteral("GL0301"), -1)) return;
            w = new zzmain(bookSession());
        }
        QStringList accounts = ReadableAccountItems(r.accounts);
        // With no item left, the requested account, already checked above, becomes the only page,
        // so setQuery gets at least one.
        if (accounts.isEmpty()) accounts << (r.accountText.isEmpty() ? r.account : r.accountText);
        w->setQuery(accounts, r.includeUnposted);
        w->showPageKey(r.account);
        showBookWindow(w);
    });
    // Calling an empty std::function would throw, so without a setter only the dialogs and the
    // drill target are registered.
    if (setLauncher) {
        setLauncher(QStringLiteral("GL0301"), [](const QString&) { common::OpenGeneralLedgerBook(); });
        setLauncher(QStringLiteral("GL0302"), [](const QString&) { common::PrintGeneralLedger(); });
    }
}

} // namespace gl::books::ledger

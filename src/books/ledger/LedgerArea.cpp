#include "books/ledger/LedgerArea.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzSlPrn.h"
#include "books/ledger/zzmain.h"
#include "common/BookLaunchers.h"

namespace gl::books::ledger {

void RegisterLedgerArea(const LauncherSetter& setLauncher)
{
    common::registerBookDialog(QStringLiteral("zzCond"), [](QWidget* parent) -> QDialog* {
        return new zzCond(bookSession(), openZzWindow(), parent);
    });
    common::registerBookDialog(QStringLiteral("zzSlPrn"), [](QWidget* parent) -> QDialog* { return new zzSlPrn(bookSession(), parent); });
    // Other books open the general ledger of their account.
    registerDrillTarget(drillGeneralLedger(), [](const DrillRequest& r) {
        if (r.account.isEmpty()) return;
        zzmain* w = openZzWindow();
        const bool fresh = !w;
        if (fresh) {
            if (!bookTask(QStringLiteral("GL0301"), -1)) return;
            w = new zzmain(bookSession());
        }
        QStringList accounts = r.accounts;
        if (accounts.isEmpty()) accounts << (r.accountText.isEmpty() ? r.account : r.accountText);
        w->setQuery(accounts, r.includeUnposted);
        w->showPageKey(r.account);
        showBookWindow(w);
    });
    if (setLauncher) {
        setLauncher(QStringLiteral("GL0301"), [](const QString&) { common::OpenGeneralLedgerBook(); });
        setLauncher(QStringLiteral("GL0302"), [](const QString&) { common::PrintGeneralLedger(); });
    }
}

} // namespace gl::books::ledger

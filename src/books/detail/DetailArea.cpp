#include "books/detail/DetailArea.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/ledger/LedgerArea.h"
#include "common/BookLaunchers.h"

namespace gl::books::detail {

void RegisterDetailArea(const LauncherSetter& setLauncher)
{
    common::registerBookDialog(QStringLiteral("mxzCond"), [](QWidget* parent) -> QDialog* {
        // The open ledger's dialog again, with the choice of its last query.
        if (mxz* w = openMxzWindow(); w && w->condDialog()) return w->condDialog();
        return new mxzCond(bookSession(), openMxzWindow(), parent);
    });
    // Other books open the detail ledger of their account over their months.
    registerDrillTarget(drillDetailLedger(), [](const DrillRequest& r) {
        if (r.account.isEmpty()) return;
        // Whoever drills, the account is read with the rights the condition dialog asks.
        if (!ledger::AccountDrillAllowed(r.account)) return;
        mxz* w = openMxzWindow();
        // A detail ledger still filling its page takes no new account or months.
        if (w && w->isFilling()) return;
        const bool fresh = !w;
        if (fresh) {
            if (!bookTask(QStringLiteral("GL0305"), -1)) return;
            w = new mxz(bookSession());
        }
        MxQuery q = w->conditions();
        q.m1 = r.monthFrom > 0 ? r.monthFrom : 1;
        q.m2 = r.monthTo > 0 ? r.monthTo : 12;
        q.includeUnposted = r.includeUnposted;
        QStringList accounts = ledger::ReadableAccountItems(r.accounts);
        // A caller that names the account by code alone gets the page text "code name".
        QString text = r.accountText;
        if (text.isEmpty()) {
            const auto sys = bookSession();
            const QString name = sys ? sys->KmName(r.account) : QString();
            text = name.isEmpty() ? r.account : r.account + QLatin1Char(' ') + name;
        }
        bool listed = false;
        for (const QString& a : accounts) listed = listed || a.section(QLatin1Char(' '), 0, 0) == r.account;
        if (!listed) accounts = {text};
        if (!r.pageStyle.isEmpty())
            if (auto s = pageStyleFromText(r.pageStyle)) w->setPageStyle(*s);
        showBookWindow(w);
        w->setQuery(accounts, q, r.account);
        showBookWindow(w);
    });
    if (setLauncher) {
        setLauncher(QStringLiteral("GL030501"), [](const QString&) { common::OpenDetailLedgerBook(); });
    }
}

} // namespace gl::books::detail

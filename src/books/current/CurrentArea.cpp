/*
 * Connects the menu's function ids and the drill titles to the customer and supplier books. A
 * launcher opens a book or a batch print directly; a drill target turns the caller's request into
 * a condition, checks the right to the account and shows the book without asking for conditions
 * again.
 */
#include "books/current/CurrentArea.h"

#include "books/current/WlBookPrint.h"
#include "books/current/WlLists.h"
#include "books/current/WlWindows.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "platform/db/DbConnection.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <algorithm>
#include <tuple>

namespace gl::books::current {

// Gives 1 to 8 and 21 to 29 for the first base, then 11 to 18 and 31 to 39 for the second: 17
// kinds each, 34 in all.
QList<int> wlMenuKinds()
{
    QList<int> out;
    for (int base : {0, 10}) {
        for (int u = 1; u <= 8; ++u) out << base + u;
        for (int u = 1; u <= 9; ++u) out << base + 20 + u;
    }
    return out;
}

void RegisterCurrentArea(const LauncherSetter& setLauncher)
{
    // Batch prints of the books.
    if (setLauncher)
        for (auto [id, side, three] : {std::tuple{"GL1606", WlSide::Customer, true}, std::tuple{"GL1607", WlSide::Customer, false},
                                       std::tuple{"GL1706", WlSide::Supplier, true}, std::tuple{"GL1707", WlSide::Supplier, false}})
            setLauncher(QLatin1String(id), [side, three](const QString&) { OpenWlBookPrint(side, three); });
    for (int kind : wlMenuKinds()) {
        if (setLauncher) setLauncher(wlFunctionId(kind), [kind](const QString&) { runWlKind(kind); });
        // These two views get a launcher but no drill target.
        if (viewOf(kind) == wlMultiCol || viewOf(kind) == wlThreeCol) continue;
        // Drills of other books (the balance table's auxiliary drill) land on the book of
        // the caller's account and months.
        registerDrillTarget(wlTitle(kind), [kind](const DrillRequest& r) {
            WlCond c;
            c.kind = kind;
            c.account = r.account.trimmed();
            c.unit = r.unit.trimmed();
            auto sys = bookSession();
            if (sys) {
                // The login period is held within 1 to 12 and fills the months the caller left at
                // 0: a request from month 3 with no end, in login period 7, shows months 3 to 7.
                const int login = std::clamp(sys->LoginInfo().Period, 1, 12);
                c.monthFrom = r.monthFrom > 0 ? r.monthFrom : login;
                c.monthTo = r.monthTo > 0 ? r.monthTo : login;
                // The account is read with the right the condition dialog asks of it.
                const auto lo = bookServices().login ? bookServices().login() : nullptr;
                // Without a login object the session's own master flag decides.
                const bool admin = lo ? lo->IsAdmin() : sys->CurUser().IsMaster;
                QString prompt;
                if (!c.account.isEmpty() && !wlAccountsReadable(*sys, admin, {c.account}, prompt)) {
                    ui::MsgBox(prompt, ui::vbInformation, QStringLiteral("提示信息"));
                    return;
                }
                // The project view also needs the item class, which is read from the account's own
                // record.
                if (viewOf(kind) == wlProject && !c.account.isEmpty())
                    c.itemClass = sys->AccConn()->scalar(QStringLiteral("SELECT cass_item FROM code WHERE ccode = ?"), {c.account}).toString().trimmed();
            }
            c.includeUnposted = r.includeUnposted;
            if (!showWlBook(c, true, r.units)) return;
            // The caller's page style (the account's own from the balance table).
            if (const auto style = pageStyleFromText(r.pageStyle); style && openWlWindow(kind))
                openWlWindow(kind)->setPageStyle(*style);
        });
    }
}

} // namespace gl::books::current

/*
 * Registers factories for the balance table's query and print dialogs under their names, and binds
 * function ids GL0303 and GL0304 to the calls that open and print the table.
 */
#include "books/balance/BalanceArea.h"

#include "books/frame/BookServices.h"
#include "books/balance/YeCond.h"
#include "books/balance/ZzYePrn.h"
#include "books/balance/yemain.h"
#include "common/BookLaunchers.h"

namespace gl::books::balance {

void RegisterBalanceArea(const ledger::LauncherSetter& setLauncher)
{
    common::registerBookDialog(QStringLiteral("YeCond"), [](QWidget* parent) -> QDialog* {
        // The open balance table's dialog again, with the choice of its last query.
        if (yemain* w = openYeWindow(); w && w->condDialog()) return w->condDialog();
        return new YeCond(bookSession(), openYeWindow(), parent);
    });
    common::registerBookDialog(QStringLiteral("ZzYePrn"), [](QWidget* parent) -> QDialog* { return new ZzYePrn(bookSession(), parent); });
    // Without a setter the two dialogs are still registered; only the function ids stay unbound.
    if (setLauncher) {
        setLauncher(QStringLiteral("GL0303"), [](const QString&) { common::OpenBalanceTable(); });
        setLauncher(QStringLiteral("GL0304"), [](const QString&) { common::PrintBalanceTable(); });
    }
}

} // namespace gl::books::balance

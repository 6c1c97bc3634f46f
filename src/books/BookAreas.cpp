/*
 * Gives the book windows their access to the running program and enters their launchers and
 * dialogs. RegisterBookAreas first fills the shared bookServices() record with small functions
 * that read the program's globals, then lets each area register itself, mostly by passing
 * setLauncher for the area to call back. The formal print dialogs are registered as factories, so
 * nothing is built until a dialog is asked for. Session and login are looked up at call time,
 * which lets the registration run before either exists.
 */
#include "books/BookAreas.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/detail/DetailArea.h"
#include "books/detail/MxzPrnCond.h"
#include "books/aging/AgingArea.h"
#include "books/analysis/AnalysisWindows.h"
#include "books/balance/BalanceArea.h"
#include "books/cashflow/CashFlowArea.h"
#include "books/cashier/CashierArea.h"
#include "books/cashier/frmRjzPrn1.h"
#include "books/chrono/ChronoArea.h"
#include "books/clearing/ClearWindow.h"
#include "books/codeacc/CodeAccArea.h"
#include "books/compmc/CompMcArea.h"
#include "books/current/CurrentArea.h"
#include "books/daily/DailyArea.h"
#include "books/dunning/DunWindows.h"
#include "books/dept/DeptArea.h"
#include "books/project/XmWindows.h"
#include "books/kmhz/KmhzArea.h"
#include "books/ledger/LedgerArea.h"
#include "books/reports/ReportsArea.h"
#include "books/multicol/DlzArea.h"
#include "books/multicol/engine/DlzEngine.h"
#include "books/personal/PersonalArea.h"
#include "common/BookLaunchers.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/WorkArea.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QWidget>

namespace gl::books {

namespace {

void useProgramServices()
{
    // A reference to the shared record: the assignments below change what the books see. Each
    // lambda reads its global when called, so a session or login set or replaced later is picked
    // up without registering again.
    BookServices& s = bookServices();
    s.session = [] { return gSysObj; };
    s.login = [] { return gLoginObj; };
    s.systemId = [] { return gstrSysID; };
    s.taskCheck = [](const QString& id, int op) { return TaskCheck(id, op); };
    s.sessionTaskCheck = [](const QString& id, int op, SysObject* sys) { return TaskCheck(id, op, sys); };
    // Over the active window, so a modal condition dialog's help is not blocked by it.
    s.help = [](const QString& topic) { ui::showHelp(QApplication::activeWindow(), topic); };
    // Without an MDI area the window is shown as an ordinary top-level window, so a book still
    // opens then.
    s.showWindow = [](QWidget* w) {
        // A new book takes the work area: maximized beside a maximized book, else filling it.
        if (QMdiArea* area = MdiClient())
            ui::showInWorkArea(area, w);
        else
            w->show();
    };
}

} // namespace

void RegisterBookAreas()
{
    // Comes first so that the services are in place for any area that asks for them while it
    // registers.
    useProgramServices();

    // Shared targets.
    registerDrillTarget(drillVoucher(), [](const DrillRequest& r) { OpenVoucherOfRow(r); });

    // Book areas.
    ledger::RegisterLedgerArea(&setLauncher);
    detail::RegisterDetailArea(&setLauncher);
    balance::RegisterBalanceArea(&setLauncher);
    cashflow::RegisterCashFlowArea(&setLauncher);
    cashier::RegisterCashierArea(&setLauncher);
    chrono::RegisterChronoArea(&setLauncher);
    codeacc::RegisterCodeAccArea(&setLauncher);
    compmc::RegisterCompMcArea(&setLauncher);
    current::RegisterCurrentArea(&setLauncher);

    // Formal prints of the detail ledgers and the journals.
    common::registerBookDialog(QStringLiteral("MxzPrnCond"),
                               [](QWidget* parent) -> QDialog* { return new detail::MxzPrnCond(bookSession(), parent); });
    // The factory body runs when the dialog is opened, so bookSession() returns the session of
    // that moment, not of the registration.
    common::registerBookDialog(QStringLiteral("frmRjzPrn1"),
                               [](QWidget* parent) -> QDialog* { return new cashier::frmRjzPrn1(bookSession(), 0, parent); });
    // These launchers ignore the argument text; each ID starts one fixed print.
    setLauncher(QStringLiteral("GL0307"), [](const QString&) { common::PrintDetailLedger(); });
    setLauncher(QStringLiteral("GL0313"), [](const QString&) { common::PrintJournal(); });
    setLauncher(QStringLiteral("GL0402"), [](const QString&) { common::PrintCashJournal(); });
    setLauncher(QStringLiteral("GL0404"), [](const QString&) { common::PrintBankJournal(); });
    daily::RegisterDailyArea(&setLauncher);
    kmhz::RegisterKmhzArea(&setLauncher);
    reports::RegisterReportsArea(&setLauncher);
    dept::RegisterDeptArea(&setLauncher);
    // Takes no setLauncher, unlike its neighbours; the launchers of this folder are handed over in
    // RegisterDlzArea below.
    multicol::RegisterMultiColArea();
    personal::RegisterPersonalArea(&setLauncher);
    clearing::RegisterClearingArea(&setLauncher);
    aging::RegisterAgingArea(&setLauncher);
    dunning::RegisterDunningArea(&setLauncher);
    multicol::RegisterDlzArea(&setLauncher);
    analysis::RegisterAnalysisArea(&setLauncher);
    project::RegisterProjectArea(&setLauncher);
}

} // namespace gl::books

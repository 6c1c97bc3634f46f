#include "Wiring.h"

#include "books/BookAreas.h"
#include "books/BookServices.h"
#include "books/ledger/LedgerArea.h"
#include "common/BaseData.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "opening/frmQc.h"
#include "periodend/frmJZ.h"
#include "platform/login/LoginObject.h"
#include "shell/Functions.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "shell/frmMain.h"
#include "voucher/window/frmPz.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace gl {

void registerFunctions()
{
    pz::registerVoucherWindow();
    common::RegisterBaseDataLaunchers();
    books::BookServices& bs = books::bookServices();
    bs.session = [] { return gSysObj; };
    bs.login = [] { return gLoginObj; };
    bs.systemId = [] { return gstrSysID; };
    bs.taskCheck = [](const QString& id, int op) { return TaskCheck(id, op); };
    bs.help = [](const QString&) {
        if (gMainForm && gMainForm->barHelp) gMainForm->barHelp->trigger();
    };
    bs.showWindow = [](QWidget* w) {
        if (!gMainForm) {
            w->show();
            return;
        }
        QMdiSubWindow* sub = gMainForm->MDIClient->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        gMainForm->MDIClient->setActiveSubWindow(sub);
    };
    books::RegisterBookAreas();
    books::ledger::RegisterLedgerArea(&setLauncher);
    setLauncher(QStringLiteral("GL010003"), [](const QString&) { opening::openQc(MdiClient()); });
    setLauncher(QStringLiteral("GL0208"), [](const QString&) {
        if (gLoginObj && gSysObj) openPostingWizard(MainWindow(), *gLoginObj, *gSysObj);
    });
}

void afterSessionOpened()
{
    if (!gSysObj) return;
    common::InitPathsAndUpgrades();
    // Every function id has its name, so refusals read "[记账]…" rather than the id.
    if (gLoginObj && gLoginObj->SysConnection())
        common::AddFunctionNames(*gLoginObj->SysConnection(), shell::functionNameRows());
    initBookPrintEnv(*gSysObj, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

} // namespace gl

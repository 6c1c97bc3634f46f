#include "Wiring.h"

#include "common/BaseData.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "opening/frmQc.h"
#include "periodend/frmJZ.h"
#include "platform/login/LoginObject.h"
#include "shell/Functions.h"
#include "shell/Globals.h"
#include "shell/frmMain.h"
#include "voucher/window/frmPz.h"

#include <QCoreApplication>

namespace gl {

void registerFunctions()
{
    pz::registerVoucherWindow();
    common::RegisterBaseDataLaunchers();
    frmMain::setLauncher(QStringLiteral("GL010003"), [](const QString&) {
        opening::openQc(gMainForm ? gMainForm->MDIClient : nullptr);
    });
    frmMain::setLauncher(QStringLiteral("GL0208"), [](const QString&) {
        if (gLoginObj && gSysObj) openPostingWizard(gMainForm, *gLoginObj, *gSysObj);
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

#include "Wiring.h"

#include "books/BookAreas.h"
#include "common/BaseData.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "opening/frmQc.h"
#include "periodend/frmJZ.h"
#include "platform/login/LoginObject.h"
#include "shell/Functions.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "settings/SettingsAreas.h"
#include "voucher/window/frmPz.h"

#include <QCoreApplication>

namespace gl {

void registerFunctions()
{
    pz::registerVoucherWindow();
    common::RegisterBaseDataLaunchers();
    books::RegisterBookAreas();
    settings::RegisterSettingsAreas();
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

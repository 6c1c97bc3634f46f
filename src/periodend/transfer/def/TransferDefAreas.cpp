/*
 * Connects six transfer-definition windows to the shell. RegisterTransferDefLaunchers first stores
 * the window opener for each kind number, then installs a launcher per command id that passes such
 * a number to OpenTransferDef, so a kind must mean the same window in both lists.
 */
#include "TransferDefAreas.h"

#include "TransferServices.h"
#include "frmDYJZdy1.h"
#include "frmHDSY.h"
#include "frmSJXSJZdy.h"
#include "frmSYJZdy.h"
#include "frmXSJZdy.h"
#include "frmZZDY.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"

namespace gl::transfer {

namespace {

void launchDef(const char* id, int kind)
{
    setLauncher(QString::fromLatin1(id), [kind](const QString&) {
        // Tested when the command runs, not when it is registered; without a session the command
        // does nothing.
        if (!gSysObj) return;
        // Errors end here in a message box instead of passing out of the launcher.
        try {
            OpenTransferDef(*gSysObj, kind, MainWindow());
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("转账"));
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("转账"));
        }
    });
}

} // namespace

void RegisterTransferDefLaunchers()
{
    setDefWindow(0, &openCustomTransferWindow);
    setDefWindow(3, &openExchangeWindow);
    setDefWindow(4, &openProfitLossWindow);
    setDefWindow(2, &openSalesCostWindow);
    setDefWindow(5, &openSalesCostByPriceWindow);
    setDefWindow(6, &openCorrespondWindow);
    launchDef("GL1501", 0);
    launchDef("GL1507", 3);
    launchDef("GL1509", 4);
    launchDef("GL1505", 2);
    launchDef("GL1506", 5);
    launchDef("GL1503", 6);
}

} // namespace gl::transfer

#include "TransferDefAreas.h"

#include "TransferServices.h"
#include "frmZZDY.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"

namespace gl::transfer {

void RegisterTransferDefLaunchers()
{
    setDefWindow(0, &openCustomTransferWindow);
    setLauncher(QStringLiteral("GL1501"), [](const QString&) {
        if (!gSysObj) return;
        try {
            OpenTransferDef(*gSysObj, 0, MainWindow());
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("转账"));
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("转账"));
        }
    });
}

} // namespace gl::transfer

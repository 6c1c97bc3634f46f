/*
 * Opens the condition dialog of the account summary once a session, voucher types, accounts and
 * the task are there, and registers that action with the launcher.
 */
#include "books/kmhz/KmhzArea.h"

#include "books/frame/BookServices.h"
#include "books/kmhz/frmPzhzCond.h"
#include "books/kmhz/frmPzhzKm.h"
#include "platform/db/DbConnection.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

namespace gl::books::kmhz {

void CallPzhz()
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    try {
        DbConnection& c = *sys->AccConn();
        if (c.scalar(QStringLiteral("SELECT count(*) FROM dsign")).toInt() == 0) {
            ui::MsgBox(QStringLiteral("请先进行凭证类别设置"), ui::vbInformation, QStringLiteral("提示信息"));
            return;
        }
        if (c.scalar(QStringLiteral("SELECT count(*) FROM code")).toInt() == 0) {
            ui::MsgBox(QStringLiteral("请先进行科目设置"), ui::vbInformation, QStringLiteral("提示信息"));
            return;
        }
        frmPzhzKm* open = openPzhzWindow();
        // systemId is a callable that may be unset, so it is tested before the call.
        const QString task = bookServices().systemId && bookServices().systemId() == QLatin1String("GF") ? QStringLiteral("GF0207")
                                                                                                     : QStringLiteral("GL0207");
        // With a summary window already open the task is not requested again; the dialog then
        // starts from that window's choices.
        if (!open && !bookTask(task, -1)) return;
        frmPzhzCond d(sys);
        d.setWindow(open);
        if (open) d.showChoicesOf(*open);
        d.exec();
    } catch (const std::exception& e) {
        // Errors of the queries or the dialog end here as a message instead of leaving the menu
        // handler.
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

void RegisterKmhzArea(const LauncherSetter& setLauncher)
{
    if (setLauncher) setLauncher(QStringLiteral("GL0207"), [](const QString&) { CallPzhz(); });
}

} // namespace gl::books::kmhz

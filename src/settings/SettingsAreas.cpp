/*
 * Ties four function ids to the windows they open, each through guarded, which turns a
 * std::exception into a message box.
 */
#include "SettingsAreas.h"

#include "frmCodeRemarkItem.h"
#include "frmKmQX.h"
#include "frmZBQL.h"
#include "frmZBXX.h"
#include "common/core/Launchers.h"
#include "platform/ui/MsgBox.h"

#include <exception>

namespace gl::settings {

namespace {
// No exception leaves a menu command.
template <class F> Launcher guarded(F f)
{
    // f is captured by value because the launcher is stored and runs long after guarded has
    // returned.
    return [f](const QString& id) {
        try {
            f(id);
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    };
}
} // namespace

void RegisterSettingsAreas()
{
    setLauncher(QStringLiteral("GL010801"), guarded([](const QString& id) { OpenOptions(id); }));
    // The id is ignored here because OpenDetailRights names its own task; OpenOptions above
    // receives it.
    setLauncher(QStringLiteral("GL0107"), guarded([](const QString&) { OpenDetailRights(); }));
    setLauncher(QStringLiteral("GL0101202"), guarded([](const QString&) { OpenMemoItems(); }));
    setLauncher(QStringLiteral("GL0109"), guarded([](const QString&) { OpenBookClearing(); }));
}

} // namespace gl::settings

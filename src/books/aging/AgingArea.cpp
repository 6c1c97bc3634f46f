/*
 * Hooks the aging dialogs to the drill registry and, when a launcher setter is given, to two ids
 * that differ only in the direction flag passed on.
 */
#include "AgingArea.h"

#include "AgeWindows.h"
#include "GrAgeWindows.h"
#include "books/frame/BookDrill.h"
#include "books/personal/PersonalArea.h"

namespace gl::books::aging {

void RegisterAgingArea(const AgingLauncherSetter& setLauncher)
{
    registerDrillTarget(personal::GrAgingTarget(), [](const DrillRequest&) { OpenGrAging(); });
    if (!setLauncher) return;
    setLauncher(QStringLiteral("GL1605"), [](const QString&) { OpenDwZlfxCond(0); });
    setLauncher(QStringLiteral("GL1705"), [](const QString&) { OpenDwZlfxCond(1); });
}

} // namespace gl::books::aging

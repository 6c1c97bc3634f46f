#include "books/multicol/DlzArea.h"

#include "books/multicol/frmdlz.h"
#include "common/core/Globals.h"

namespace gl::books::multicol {

void RegisterDlzArea(const LauncherSetter& setLauncher)
{
    if (!setLauncher) return;
    // 账簿 > 多栏账: the menu's command id and the list's own function.
    for (const char* id : {"GL030901", "GL0310"})
        setLauncher(QLatin1String(id), [](const QString&) { ShowDlzList(MainWindow()); });
}

} // namespace gl::books::multicol

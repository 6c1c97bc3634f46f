/*
 * Ties the function ids of the ledgers and the reconciliation to the calls that open their
 * windows, through the setter handed in.
 */
#include "books/codeacc/CodeAccArea.h"

#include "books/codeacc/clsBookCodeAcc.h"
#include "books/linkrec/frmLTDZ.h"

namespace gl::books::codeacc {

void RegisterCodeAccArea(const LauncherSetter& setLauncher)
{
    // An empty setter would throw when called, so nothing is registered then.
    if (!setLauncher) return;
    setLauncher(QStringLiteral("GL8901"), [](const QString&) { ShowBookCodeAcc(QStringLiteral("GL8901")); });
    setLauncher(QStringLiteral("GL8902"), [](const QString&) { ShowBookCodeAcc(QStringLiteral("GL8902")); });
    // The menu entry 零统对账查询 (GL1802) runs the reconciliation function GL1208.
    for (const char* id : {"GL1208", "GL1802"})
        setLauncher(QLatin1String(id), [](const QString&) { linkrec::ShowLtdzCond(); });
}

} // namespace gl::books::codeacc

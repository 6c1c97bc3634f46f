/*
 * Registers the launcher for the comprehensive multi-column ledger; without a setter nothing is
 * registered.
 */
#include "books/compmc/CompMcArea.h"

#include "books/compmc/frmSynDl.h"

namespace gl::books::compmc {

void RegisterCompMcArea(const LauncherSetter& setLauncher)
{
    if (setLauncher) setLauncher(QStringLiteral("GL031501"), [](const QString&) { ShowSynDlList(); });
}

} // namespace gl::books::compmc

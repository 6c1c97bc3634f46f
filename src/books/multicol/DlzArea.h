#pragma once
// Launchers of the user-defined multi-column ledgers.
#include "books/ledger/LedgerArea.h"

namespace gl::books::multicol {

using LauncherSetter = ledger::LauncherSetter;
void RegisterDlzArea(const LauncherSetter& setLauncher);

} // namespace gl::books::multicol

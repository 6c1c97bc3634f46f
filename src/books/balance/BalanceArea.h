#pragma once
// Registration of the balance table: its query and print dialogs, and the launchers of its
// function ids.
#include "books/ledger/LedgerArea.h"

namespace gl::books::balance {

void RegisterBalanceArea(const ledger::LauncherSetter& setLauncher);

} // namespace gl::books::balance

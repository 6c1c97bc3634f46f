#pragma once
// Launchers of the account auxiliary ledgers (GL8901, GL8902) and of the linked-account-set
// reconciliation (GL1208).
#include "books/ledger/LedgerArea.h"

namespace gl::books::codeacc {

using LauncherSetter = ledger::LauncherSetter;
void RegisterCodeAccArea(const LauncherSetter& setLauncher);

} // namespace gl::books::codeacc

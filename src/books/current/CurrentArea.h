#pragma once
// Launchers of the 34 customer and supplier books (GL160101..GL170209) and their drill
// targets under the book titles ("客户科目余额表", "供应商明细账", ...).
#include "books/ledger/LedgerArea.h"

namespace gl::books::current {

using LauncherSetter = ledger::LauncherSetter;
void RegisterCurrentArea(const LauncherSetter& setLauncher);
// The kinds of the menu, in menu order.
QList<int> wlMenuKinds();

} // namespace gl::books::current

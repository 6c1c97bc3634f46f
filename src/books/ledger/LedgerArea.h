#pragma once
// Registration of the general ledger: its condition and print dialogs for the book
// launchers, the drill target "总账", and its two functions (GL0301, GL0302).
#include <QString>
#include <functional>

namespace gl::books::ledger {

using LauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterLedgerArea(const LauncherSetter& setLauncher);

} // namespace gl::books::ledger

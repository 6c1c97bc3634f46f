#pragma once
// The comprehensive multi-column ledger's place in the program: its menu entry 综合多栏账.
#include <QString>
#include <functional>

namespace gl::books::compmc {

using LauncherSetter = std::function<void(const QString&, std::function<void(const QString&)>)>;
void RegisterCompMcArea(const LauncherSetter& setLauncher);

} // namespace gl::books::compmc

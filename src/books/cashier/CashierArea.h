#pragma once
// The cashier's journals: their condition dialog and the launchers of their menu items.
#include <QString>
#include <functional>

namespace gl::books::cashier {

using LauncherSetter = std::function<void(const QString& id, std::function<void(const QString&)> fn)>;
void RegisterCashierArea(const LauncherSetter& setLauncher);

} // namespace gl::books::cashier

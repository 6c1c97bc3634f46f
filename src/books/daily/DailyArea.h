#pragma once
// The daily reports: their condition dialog and the launchers of their menu items.
#include <QString>
#include <functional>

namespace gl::books::daily {

using LauncherSetter = std::function<void(const QString& id, std::function<void(const QString&)> fn)>;
void RegisterDailyArea(const LauncherSetter& setLauncher);

} // namespace gl::books::daily

#pragma once
// Registration of the detail ledger: its condition dialog for the book launcher, the drill
// target "明细账", and its menu function.
#include <QString>
#include <functional>

namespace gl::books::detail {

using LauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterDetailArea(const LauncherSetter& setLauncher);

} // namespace gl::books::detail

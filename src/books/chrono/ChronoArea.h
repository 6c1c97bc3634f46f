#pragma once
// The chronological ledger's place in the program: its query dialog and its launcher.
#include <QString>
#include <functional>

namespace gl::books::chrono {

using LauncherSetter = std::function<void(const QString&, std::function<void(const QString&)>)>;
void RegisterChronoArea(const LauncherSetter& setLauncher);

} // namespace gl::books::chrono

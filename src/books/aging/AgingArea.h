#pragma once
// Launchers of the customer and supplier aging analyses (GL1605, GL1705) and the drill target
// of the personal aging analysis that the personal launcher (GL1006) opens.
#include <QString>
#include <functional>

namespace gl::books::aging {

using AgingLauncherSetter = std::function<void(const QString& id, std::function<void(const QString&)> fn)>;
void RegisterAgingArea(const AgingLauncherSetter& setLauncher);

} // namespace gl::books::aging

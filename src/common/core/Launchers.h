#pragma once
// Handlers that areas register for FunctionIds; the shell runs them instead of its built-in
// handler. Each area registers from its own registration function, called by the shell's wiring.
#include <QString>
#include <functional>

namespace gl {

using Launcher = std::function<void(const QString& id)>;

// Registers fn for a GL FunctionId; an empty fn removes it.
void setLauncher(const QString& glId, Launcher fn);
// The handler registered for the id, or an empty function.
Launcher launcherFor(const QString& glId);

} // namespace gl

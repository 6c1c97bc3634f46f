/*
 * Keeps one handler per id in a map built on first use; a later registration for the same id
 * replaces the earlier.
 */
#include "common/core/Launchers.h"

#include <QMap>

namespace gl {

namespace {
QMap<QString, Launcher>& launchers()
{
    static QMap<QString, Launcher> m;
    return m;
}
} // namespace

void setLauncher(const QString& glId, Launcher fn)
{
    if (fn) launchers().insert(glId, std::move(fn));
    else launchers().remove(glId);
}

Launcher launcherFor(const QString& glId)
{
    return launchers().value(glId);
}

} // namespace gl

/*
 * Maps the id GF to itself and all others to GL.
 */
#include "AppInfo.h"

namespace gl {
QString functionPrefix(const QString& systemId)
{
    return systemId == QLatin1String("GF") ? QStringLiteral("GF") : QStringLiteral("GL");
}
} // namespace gl

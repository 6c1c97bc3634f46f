#pragma once
#include <QString>

namespace gl {
// Identity of the program within the suite.
inline const QString kSystemId = QStringLiteral("GL");
inline const QString kSubSystemMode = QStringLiteral("ZZ");
inline const QString kAppTitle = QStringLiteral("总账");
} // namespace gl

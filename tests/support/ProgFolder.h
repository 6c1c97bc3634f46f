#pragma once
// The folder the build lays out like an installed program: the print templates are in its
// rep/ folder, one up from the test programs.
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace gl::test {

inline QString progFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

} // namespace gl::test

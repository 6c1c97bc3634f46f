#pragma once
// Kept column widths and page set-ups live in the user's settings: each test process gets a
// settings folder of its own, since the cases run side by side.
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace gl::test {

struct OwnSettings {
    QTemporaryDir dir;
    OwnSettings()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};

} // namespace gl::test

#pragma once
// With the environment variable envVar set to a folder and a real display (xvfb-run), a test
// photographs the whole screen with its window shown, to look at it as a user would.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace gl::test {

inline void shootWindow(QWidget* w, const char* name, const char* envVar)
{
    const QString dir = qEnvironmentVariable(envVar);
    if (dir.isEmpty()) return;
    w->show();
    w->raise();
    w->activateWindow();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + QLatin1Char('/') + QString::fromLatin1(name)});
}

} // namespace gl::test

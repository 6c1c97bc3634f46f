#pragma once
// What the window tests of the cashier share: the session globals pointed at a fixture's
// login, and a photograph of a window when asked for.
#include "BankFixture.h"

#include "common/core/Globals.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace gl::test {

// The program's session globals pointed at the fixture's login for one test.
struct Session {
    explicit Session(BankEnv& e)
    {
        gLoginObj = e.lo;
        gSysObj = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    }
    ~Session()
    {
        gSysObj.reset();
        gLoginObj.reset();
    }
};

// With GL_BANK_SHOTS set (a folder) and a real display, the window is photographed whole.
inline void shoot(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("GL_BANK_SHOTS");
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

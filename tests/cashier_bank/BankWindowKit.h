#pragma once
// What the window tests of the cashier share: the session globals pointed at a fixture's
// login, and a photograph of a window when asked for.
#include "BankFixture.h"
#include "BookPrintScope.h"
#include "ProgFolder.h"
#include "WindowShot.h"

#include "glshared/BookPrint.h"

#include "common/core/Globals.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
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
        // Windows closed by the test go while their account set still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gSysObj.reset();
        gLoginObj.reset();
    }
};

// With GL_BANK_SHOTS set (a folder) and a real display, the window is photographed whole.
inline void shoot(QWidget* w, const char* name) { shootWindow(w, name, "GL_BANK_SHOTS"); }

// Prints of one test: templates of the build, the print database and page set-ups in dir.
struct PrintsInto : BookPrintScope {
    explicit PrintsInto(const QTemporaryDir& dir) : BookPrintScope(dir)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};

} // namespace gl::test

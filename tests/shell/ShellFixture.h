/*
 * Gives each shell test a fresh database with a demo account set, and on request a main window
 * logged in to it. SetUp creates the set and resets the program-wide globals, start() loads the
 * window from a portal command line, and TearDown closes window and session before the database
 * goes. Messages are answered by a script and recorded, so a test reads what was said instead of
 * facing a box.
 */
#pragma once
// A demo account set and a main window logged in through the portal command line.
#include "TestDb.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "common/core/Globals.h"
#include "shell/frmMain.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

// The fields are separated by tabs. An empty password keeps its place as two tabs in a row, so the
// date behind it does not move up.
inline QString portalLine(const QString& user = QStringLiteral("demo"), const QString& pwd = {})
{
    return QStringLiteral("Tovrel -L{001\t2026\t") + user + QLatin1Char('\t') + pwd + QStringLiteral("\t2026-12-13\tlocal}");
}

class ShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so the directory outlives the suite and the settings path stays valid until the
        // program ends.
        static QTemporaryDir settingsDir;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    }

    void SetUp() override
    {
        db = std::make_unique<TestDb>();
        db->createAccountSet();
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
        gstrSysID = QStringLiteral("GL");
        gbLoadFailed = 0;
        gbCanExit = -1;
        gbLinkOpened = 0;
    }

    void TearDown() override
    {
        closeMain();
        gstrSysID = QStringLiteral("GL");
        ui::clearMessageScript();
        db.reset();
    }

    // The main window closed and the session ended.
    void closeMain()
    {
        if (main) {
            // A test's own script may refer to its local variables, which are gone by TearDown, so
            // it is replaced before closing can show a message.
            ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
            gbCanExit = -1;
            main->close();
            delete main;
            main = nullptr;
        }
        gLoginObj.reset();
        gSysObj.reset();
    }

    // A loaded main window; fails the test when the load failed.
    frmMain* start()
    {
        main = new frmMain(db->settings());
        main->Load(portalLine());
        EXPECT_EQ(gbLoadFailed, 0);
        // The status bar is set up only after a successful load; a failed one is reported, yet
        // main is still returned.
        if (gbLoadFailed == 0) { EXPECT_TRUE(main->InitStatusBar()); }
        // Messages of the load are dropped, so a test counts only its own.
        ui::clearShownMessages();
        return main;
    }

    // A second demo set "002" beside 001, for quick logins.
    void createSecondSet()
    {
        schema::AccountSetOptions o = TestDb::demoOptions();
        o.acc = QStringLiteral("002");
        o.name = QStringLiteral("第二账套");
        db->createAccountSet(o);
    }

    QStringList shownTexts() const
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
        return out;
    }

    std::unique_ptr<TestDb> db;
    // Owned by the fixture: closeMain deletes it, also when a test created the window itself.
    frmMain* main = nullptr;
};

} // namespace gl::test

// Start-up: portal command line, login, title, status bar, option rows.
#include "ShellFixture.h"
#include "shell/LoginDialogs.h"

#include "platform/db/DbConnection.h"

#include <QAction>
#include <QLabel>

using namespace gl;
using namespace gl::test;

TEST(PortalCommandLine, FieldsAndMalformedLines)
{
    struct Case {
        QString line;
        bool portal;
        QStringList fields;
    };
    const QList<Case> cases = {
        {QStringLiteral("x -L{001\t2026\tdemo\t\t2026-12-13\tlocal} y"), true,
         {"001", "2026", "demo", "", "2026-12-13", "local"}},
        {QStringLiteral("-L{\t\t\t\t\t}"), true, {"", "", "", "", "", ""}},
        {QStringLiteral("-L{001\t2026\tdemo\t2026-12-13\tlocal}"), false, {}},   // four TABs
        {QStringLiteral("-L{001\t2026\tdemo\t\t2026-12-13\tlocal"), false, {}},  // no closing brace
        {QStringLiteral("001\t2026\tdemo\t\t2026-12-13\tlocal}"), false, {}},    // no "-L{"
    };
    for (const Case& c : cases) {
        const auto f = parsePortalCommandLine(c.line);
        EXPECT_EQ(f.has_value(), c.portal) << c.line.toStdString();
        if (f && c.portal) { EXPECT_EQ(*f, c.fields) << c.line.toStdString(); }
    }
}

TEST_F(ShellTest, PortalLaunchLogsInWithoutDialogAndFillsTheWindow)
{
    start();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tarn-总账"));
    EXPECT_EQ(gbFromPortal, -1);
    EXPECT_FALSE(main->barCXZC->isVisible());
    EXPECT_FALSE(main->barKSDL->isVisible());
    ASSERT_TRUE(gLoginObj && gLoginObj->isLoggedIn());
    EXPECT_EQ(main->StBarPanel[0]->text(), QStringLiteral("账套：[001]") + gSysObj->AccInfo().AccName);
    EXPECT_EQ(main->StBarPanel[1]->text(), QStringLiteral("操作员：") + gSysObj->CurUser().Name + QStringLiteral("(账套主管)"));
    EXPECT_EQ(main->StBarPanel[2]->text(), QStringLiteral("业务日期：2026-12-13"));
    EXPECT_EQ(main->StBarPanel[4]->text(), QStringLiteral("【Norvale软件】"));
    EXPECT_TRUE(gdtGLStart.isValid());
}

TEST_F(ShellTest, WrongPasswordFailsTheLoadWithTheLoginText)
{
    main = new frmMain(db->settings());
    main->Load(portalLine(QStringLiteral("demo"), QStringLiteral("wrong")));
    EXPECT_EQ(gbLoadFailed, -1);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("总账"));
    EXPECT_FALSE(ui::shownMessages()[0].text.isEmpty());
}

TEST_F(ShellTest, OptionRowsAreAddedOnceAndNeverOverwritten)
{
    start();
    DbConnection& c = *gSysObj->AccConn();
    auto value = [&](const char* name) {
        return c.scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = ?"), {QString::fromLatin1(name)}).toString();
    };
    EXPECT_EQ(value("cTarnSelfDefineSize"), QStringLiteral("3830,2930"));
    EXPECT_EQ(value("cTarnSelfDefineSize1"), QStringLiteral("3120,2032"));
    EXPECT_EQ(value("cTarnSelfDefineSize2"), QStringLiteral("3720,2540"));
    c.Execute(QStringLiteral("UPDATE AccInformation SET cValue = '1,2' WHERE cSysID = 'GL' AND cName = 'cTarnSelfDefineSize'"));
    main->upDb();
    EXPECT_EQ(value("cTarnSelfDefineSize"), QStringLiteral("1,2"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM AccInformation WHERE cSysID = 'GL' AND cID IN ('93','94','95')")).toInt(), 3);
}

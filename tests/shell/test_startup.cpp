// Start-up: portal command line, login, title, status bar, option rows.
#include "ShellFixture.h"
#include "shell/LoginDialogs.h"

#include "platform/db/DbConnection.h"

#include <QAction>
#include <QLabel>

using namespace gl;
using namespace gl::test;

// Checks how a portal command line becomes a logged-in main window, and what that leaves on screen
// and in the database. The parser is tested alone first; the other tests run a whole load, whose
// outcome is read from gbLoadFailed (0 or -1) and the list of shown messages. The objects gSysObj
// and gLoginObj are used only after such a load. The last test repeats the load for one new
// account set per industry kind, so it has to unload and reset the shared state between rounds.
TEST(PortalCommandLine, FieldsAndMalformedLines)
{
    struct Case {
        QString line;
        bool portal;
        QStringList fields;
    };
    // Five TABs between the braces make six fields, and empty ones are kept: a line of TABs alone
    // still counts as a portal line. Text outside the braces is ignored.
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
        // Dereferencing an empty optional is undefined, so fields are compared only when there is
        // a result.
        if (f && c.portal) { EXPECT_EQ(*f, c.fields) << c.line.toStdString(); }
    }
}

TEST_F(ShellTest, PortalLaunchLogsInWithoutDialogAndFillsTheWindow)
{
    start();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tarn-总账"));
    // The flag is -1 for true. A portal launch also hides the two menu items checked next.
    EXPECT_EQ(gbFromPortal, -1);
    EXPECT_FALSE(main->barCXZC->isVisible());
    EXPECT_FALSE(main->barKSDL->isVisible());
    ASSERT_TRUE(gLoginObj && gLoginObj->isLoggedIn());
    // The expected texts are put together from the loaded objects, so only the wording around the
    // names is fixed here.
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
    // The wording comes from the login, so the test asks only that there is one.
    EXPECT_FALSE(ui::shownMessages()[0].text.isEmpty());
}

TEST_F(ShellTest, OptionRowsAreAddedOnceAndNeverOverwritten)
{
    start();
    DbConnection& c = *gSysObj->AccConn();
    // Reads one option of the GL system from the account database; the name is bound as a
    // parameter.
    auto value = [&](const char* name) {
        return c.scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = ?"), {QString::fromLatin1(name)}).toString();
    };
    EXPECT_EQ(value("cTarnSelfDefineSize"), QStringLiteral("3830,2930"));
    EXPECT_EQ(value("cTarnSelfDefineSize1"), QStringLiteral("3120,2032"));
    EXPECT_EQ(value("cTarnSelfDefineSize2"), QStringLiteral("3720,2540"));
    // Stands for a value the user has changed. A further upDb() must keep "1,2" and must not add
    // rows, so the count for the three ids stays 3.
    c.Execute(QStringLiteral("UPDATE AccInformation SET cValue = '1,2' WHERE cSysID = 'GL' AND cName = 'cTarnSelfDefineSize'"));
    main->upDb();
    EXPECT_EQ(value("cTarnSelfDefineSize"), QStringLiteral("1,2"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM AccInformation WHERE cSysID = 'GL' AND cID IN ('93','94','95')")).toInt(), 3);
}

// Every industry kind makes a set that logs in and opens, with the captions of its kind; a set
// whose chart does not fit its kind is refused.
TEST_F(ShellTest, EveryIndustryKindMakesASetThatOpensWithItsCaptions)
{
    struct Case {
        int kind;
        const char *qjsj, *dyjz;
        bool three;   // sales cost, its stock variant and exchange gains
    };
    // Kinds 26 to 29 share one pattern: their own carry-over caption, the three functions hidden
    // and two closing classes. Kind 19 differs from the remaining ones in its captions only.
    const Case cases[] = {
        {0, "期间损益", "对应结转", true},       {19, "自动结转收支", "自动分摊管理费用", true},
        {25, "期间损益", "对应结转", true},      {26, "结转基金结余", "对应结转", false},
        {27, "结转基金结余", "对应结转", false}, {28, "结转基金结余", "对应结转", false},
        {29, "结转基金结余", "对应结转", false}, {31, "期间损益", "对应结转", true},
    };
    // Overwrites the fixture's main, so each load has to be followed by unload() before the next
    // one.
    auto load = [&](const QString& acc) {
        main = new frmMain(db->settings());
        main->Load(QStringLiteral("Tovrel -L{%1\t2026\tdemo\t\t2026-12-13\tlocal}").arg(acc));
    };
    // The failure flag and message list are global; without the reset one round's result would
    // show up in the next.
    auto unload = [&] {
        closeMain();
        gbLoadFailed = 0;
        ui::clearShownMessages();
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        schema::AccountSetOptions o = TestDb::demoOptions();
        // Gives each kind its own set number: kind 27 becomes set 127, which is used again after
        // the loop.
        o.acc = QStringLiteral("%1").arg(100 + k.kind);
        o.tradeKind = k.kind;
        db->createAccountSet(o);
        load(o.acc);
        EXPECT_EQ(gbLoadFailed, 0);
        EXPECT_EQ(shownTexts(), QStringList());
        ASSERT_TRUE(gSysObj);
        EXPECT_EQ(gSysObj->AccInfo().TradeKind, k.kind);
        EXPECT_EQ(main->functionAction(QStringLiteral("GL1509"))->text(), QString::fromUtf8(k.qjsj));
        EXPECT_EQ(main->functionAction(QStringLiteral("GL1503"))->text(), QString::fromUtf8(k.dyjz));
        for (const char* id : {"GL1505", "GL1506", "GL1507"})
            EXPECT_EQ(main->functionAction(QString::fromLatin1(id))->isVisible(), k.three) << id;
        // The accounts closed at period end are those of the chart's own classes.
        QStringList closed;
        // Collects the classes marked IsPL in chart order: one class where the three functions are
        // shown, income and expense where they are not.
        for (const KmClassItem& c : gSysObj->KmClasses())
            if (c.IsPL) closed << c.Name;
        EXPECT_EQ(closed, k.three ? QStringList{"损益"} : QStringList({"收入", "支出"}));
        unload();
    }
    // A fund-type chart under an enterprise kind does not open.
    db->system()->Execute(QStringLiteral("UPDATE ua_account SET iTradeKind = 0 WHERE cAcc_Id = '127'"));
    // Only the kind in the system database was changed to 0; the set keeps the chart made for kind
    // 27, so the load must fail with the mismatch text.
    load(QStringLiteral("127"));
    EXPECT_EQ(gbLoadFailed, -1);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("此账套的行业性质与科目设置中的科目分类不符,请调整")});
    unload();
}

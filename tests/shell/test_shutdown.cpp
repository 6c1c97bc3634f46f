// Shutdown, lock clearing and the login dialogs.
#include "ShellFixture.h"
#include "common/core/TaskCheck.h"
#include "shell/LoginDialogs.h"

#include "platform/db/DbConnection.h"
#include "platform/login/PasswordHash.h"
#include "platform/login/TaskRegistry.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace gl;
using namespace gl::test;

namespace {
// A work window that may refuse to close.
class Child : public QWidget {
public:
    // Makes closeEvent ignore the request, so the window stays open and the close counts as
    // refused.
    bool refuse = false;
    // Points to a flag outside the widget, so the result can be read even when the widget is gone.
    // Null means nobody is told; otherwise the flag must live as long as the window can still
    // close.
    bool* closed = nullptr;
protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse) e->ignore();
        else {
            if (closed) *closed = true;
            e->accept();
        }
    }
};
} // namespace

TEST_F(ShellTest, ShutdownEndsEveryTaskOfTheSession)
{
    start();
    ASSERT_TRUE(TaskCheck(QStringLiteral("GL0208"), taskBegin));
    ASSERT_TRUE(TaskCheck(QStringLiteral("GL0301"), taskBegin));
    // Station and system connection are fetched now because gLoginObj is empty after the close,
    // and the task list is still queried then.
    const QString station = gLoginObj->stationId();
    DbConnectionPtr sys = gLoginObj->SysConnection();
    ASSERT_EQ(session::tasksOf(*sys, station).size(), 2);

    bool closed = false;
    auto* child = new Child;
    child->closed = &closed;
    main->MDIClient->addSubWindow(child)->show();

    // Only the exact exit question is answered Yes. Any other message gets 0, so an unexpected
    // prompt is not confirmed by accident.
    ui::setMessageScript([](const ui::ShownMessage& m) {
        return m.text == QStringLiteral("是否退出总账系统") ? int(ui::vbYes) : 0;
    });
    // One close must shut the child, end both tasks and clear both global objects; the main window
    // object itself remains until it is deleted below.
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(session::tasksOf(*sys, station).isEmpty());
    EXPECT_FALSE(gLoginObj);
    EXPECT_FALSE(gSysObj);
    // A second session may now post.
    LoginObject other(db->settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(other.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(),
                            QStringLiteral("2026-12-13"), QStringLiteral("local")));
    // GL0208 is one of the tasks the first session held, so starting it from another login shows
    // that the close released it.
    EXPECT_TRUE(other.TaskExec(QStringLiteral("GL0208"), taskBegin));
    other.ShutDown();
    delete main;
    // main is a fixture member and outlives this body; left dangling, it could be used or deleted
    // again.
    main = nullptr;
}

TEST_F(ShellTest, ShutdownRefusalsKeepTheSession)
{
    start();
    // A long computation runs.
    gbCanExit = 0;
    // With gbCanExit at 0 the refusal comes before the exit question: the single message shown is
    // the request to stop the running operation.
    EXPECT_FALSE(main->close());
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("请停止正在运行的操作，再退出总账！"));
    // The flag is global; -1 lets the next close get as far as the exit question.
    gbCanExit = -1;

    // The operator answers No.
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(gLoginObj && gLoginObj->isLoggedIn());

    // A window that refuses stops the walk: the ones before it are closed, the ones after stay.
    bool firstClosed = false, lastClosed = false;
    // The windows are added in the order first, refusing, last. After Yes the first one closes,
    // the second refuses and the third is not asked, so close() returns false with the login
    // intact although one window is already gone.
    auto* first = new Child;
    first->closed = &firstClosed;
    auto* refusing = new Child;
    refusing->refuse = true;
    auto* last = new Child;
    last->closed = &lastClosed;
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(refusing), static_cast<QWidget*>(last)})
        main->MDIClient->addSubWindow(w)->show();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(firstClosed);
    EXPECT_FALSE(lastClosed);
    EXPECT_TRUE(gLoginObj && gLoginObj->isLoggedIn());
    // Both windows outlive the test body: refusing must now let itself be closed, and last must
    // forget lastClosed, a local variable that is about to vanish.
    refusing->refuse = false;
    last->closed = nullptr;
}

TEST_F(ShellTest, ClearingLocksTakesOnlyWhatGoneSessionsLeft)
{
    start();
    DbConnection& c = *gSysObj->AccConn();
    const QString mine = gLoginObj->stationId();
    // Sets up three locks: one of this session and two of a station with no session, spread over
    // both control tables.
    c.Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (12, '记', 1, ?)"), {mine});
    c.Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (12, '记', 2, 'sGONE0000000')"));
    c.Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode, cmachine) VALUES ('1001', 'sGONE0000000')"));

    // Answer No: nothing happens.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    main->ClearStaleLocks();
    // Both voucher locks are still there after No, the foreign one included.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")).toInt(), 2);

    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    // Drops the question from the No round, so the list below holds just the question and the
    // closing message of the Yes round.
    ui::clearShownMessages();
    main->ClearStaleLocks();
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("是否清除所有站点的锁定记录？"), QStringLiteral("所有站点的锁定记录清除完毕")}));
    // Of the two rows in GL_mvcontrol one remains: a session that is still logged in keeps its
    // lock.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {mine}).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = 'sGONE0000000'")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);
}

TEST_F(ShellTest, ClearingLocksIsForTheSupervisorOnly)
{
    DbConnectionPtr sys = db->system();
    // Creates an operator with iAdmin 0. This and the UA_Holdauth row must be in place before
    // Load, which does the login.
    sys->Execute(QStringLiteral("INSERT INTO UA_User (cUser_Id, cUser_Name, cPassHash, iAdmin) VALUES ('u2', '出纳', ?, 0)"),
                 {hashPassword(QStringLiteral("pw"))});
    sys->Execute(QStringLiteral("INSERT INTO UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES ('u2', '001', 2026, 'GL', 1)"));
    // Builds the window by hand instead of calling start(), because the command line has to carry
    // u2 and its password.
    main = new frmMain(db->settings());
    main->Load(portalLine(QStringLiteral("u2"), QStringLiteral("pw")));
    ASSERT_EQ(gbLoadFailed, 0) << shownTexts().join(QLatin1Char('|')).toStdString();
    // Without this guard an administrator login would make the refusal below prove nothing.
    ASSERT_FALSE(gLoginObj->IsAdmin());
    DbConnection& c = *gSysObj->AccConn();
    c.Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode, cmachine) VALUES ('1001', 'sGONE0000000')"));
    ui::clearShownMessages();
    main->ClearStaleLocks();
    // The refusal is the only text, so the confirmation question was not reached, and the foreign
    // lock stays.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("只有会计主管才能进行此功能")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 1);
}

TEST_F(ShellTest, PasswordConfirmationThreeTries)
{
    DbConnectionPtr sys = db->system();
    // The stored hash is changed before Load, since the portal line below already logs in with the
    // new password.
    sys->Execute(QStringLiteral("UPDATE UA_User SET cPassHash = ? WHERE cUser_Id = 'demo'"), {hashPassword(QStringLiteral("Secret"))});
    main = new frmMain(db->settings());
    main->Load(portalLine(QStringLiteral("demo"), QStringLiteral("Secret")));
    ASSERT_EQ(gbLoadFailed, 0);
    ui::clearShownMessages();

    {
        frmPass dlg;
        // One wrong try followed by the right password passes: the earlier failure costs one
        // message and nothing more.
        dlg.Text1->setText(QStringLiteral("wrong"));
        dlg.Command1->click();
        dlg.Text1->setText(QStringLiteral("Secret"));
        dlg.Command1->click();
        EXPECT_TRUE(dlg.IsPass);
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("您的密码输错了,请重输。")});
    }
    ui::clearShownMessages();
    {
        // The hash is checked as typed: another letter case is a wrong password.
        frmPass dlg;
        // Three wrong tries give the retry text twice and the refusal text on the third, with
        // IsPass still false.
        for (const char* t : {"secret", "SECRET", "x"}) {
            dlg.Text1->setText(QString::fromLatin1(t));
            dlg.Command1->click();
        }
        EXPECT_FALSE(dlg.IsPass);
        EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("您的密码输错了,请重输。"), QStringLiteral("您的密码输错了,请重输。"),
                                             QStringLiteral("您的密码已错误三次,拒绝功能执行!")}));
    }
}

TEST(QuickLoginDialog, FrameCloseIsACancelAndApostrophesAreSwallowed)
{
    frmKSDL dlg;
    // Sends real key events, since the apostrophe is dropped while typing: 0'02 arrives as 002.
    QTest::keyClicks(dlg.Text1, QStringLiteral("0'02"));
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("002"));
    dlg.show();
    dlg.close(); // the window frame
    EXPECT_EQ(dlg.State, 1);
    EXPECT_TRUE(dlg.cAccId.isEmpty());

    frmKSDL ok;
    // Blanks around the number are trimmed on OK, and State 0 marks the accepted result against 1
    // for a cancel.
    ok.Text1->setText(QStringLiteral(" 002 "));
    ok.cmdOK->click();
    EXPECT_EQ(ok.State, 0);
    EXPECT_EQ(ok.cAccId, QStringLiteral("002"));
}

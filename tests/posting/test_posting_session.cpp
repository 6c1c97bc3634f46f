// The run bound to a logged-in session: posting month, options, task exclusion between
// stations through the login object, the blocker window.
#include "PostingFixture.h"

#include "periodend/JzBlockers.h"
#include "periodend/PostingSession.h"
#include "platform/login/LoginObject.h"
#include "platform/login/TaskRegistry.h"
#include "platform/session/SysObject.h"
#include "common/core/Globals.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace gl;
using namespace gl::test;

namespace {

std::shared_ptr<LoginObject> login(const DbSettings& s) { return loginDemo(s, QStringLiteral("2026-03-31")); }

// An environment variable set for the life of the object.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvSetting()
    {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace

TEST(PostingSession, StationsExcludeEachOtherAndTheBlockerWindowExplains)
{
    PostingEnv e;
    e.code(QStringLiteral("8811"), 1, true);
    Line l; l.ccode = QStringLiteral("8811"); l.md = Y(3); e.line(l);
    l.ino = 2; l.ccheck = N(); e.line(l);

    gLoginObj = login(e.db.settings());
    auto sys = std::make_shared<SysObject>();
    sys->Init(*gLoginObj);
    gSysObj = sys;
    auto other = login(e.db.settings());

    e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1"));
    sys->Periods().SetClosed(0, true);
    EXPECT_EQ(periodend::GetJzMonth(*sys), 2);
    e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 0 WHERE iperiod = 1"));
    sys->Periods().SetClosed(0, false);
    EXPECT_EQ(periodend::GetJzMonth(*sys), 1);

    // Another station closing the year: the run is refused with the function's message.
    ASSERT_TRUE(other->TaskExec(QStringLiteral("GL1512"), taskBegin));
    auto jp = periodend::makeJzPosting(*sys, *gLoginObj);
    ASSERT_TRUE(jp.JzSelect(1, {}));
    ui::clearShownMessages();
    EXPECT_FALSE(jp.JzRun(1));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(ui::shownMessages().first().text.endsWith(QStringLiteral("]功能暂时不能执行！")));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
    other->TaskExec(QStringLiteral("GL1512"), taskEnd);

    // Free again: the run posts under the operator's name.
    ASSERT_TRUE(jp.JzRun(1));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND cbook = ?"), {gLoginObj->UserName()}), 1);

    // The unaudited voucher left: the selection shows the blocker window modally.
    int rows = -1;
    QString month;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<periodend::frmJzBlock*>(QApplication::activeModalWidget());
        if (!w || !w->MSGrid1->isVisible()) return;
        rows = w->MSGrid1->rowCount();
        month = w->lbl2->text();
        w->cmdExit->click();
    });
    closer.start(20);
    EXPECT_FALSE(jp.JzSelect(1, {}));
    closer.stop();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(month, sys->Periods().MonthText(0) + QStringLiteral("月"));

    gSysObj.reset();
    gLoginObj.reset();
}

// A station whose run waits on a line another session holds, longer than a silent session may
// stay, is still there: it keeps its session and its posting task, and a second station's
// 记账 is refused while it waits. On this workstation and, through its heartbeat alone, as a
// station of another workstation would be seen (PostgreSQL: a SQLite set is shared by the
// processes of one machine).
TEST(PostingSession, AStationWaitingOnTheDatabaseKeepsItsPostingTask)
{
    using namespace std::chrono_literals;
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "another workstation" : "this workstation");
        PostingEnv e;
        if (elsewhere && e.c->isSqlite()) continue;
        e.code(QStringLiteral("8811"), 1, true);
        Line l; l.ccode = QStringLiteral("8811"); l.md = Y(3); e.line(l);

        const EnvSetting beat("TOVREL_HEARTBEAT_SECS", "1"), stale("TOVREL_STALE_SECS", "3");
        gLoginObj = login(e.db.settings());
        auto sys = std::make_shared<SysObject>();
        sys->Init(*gLoginObj);
        gSysObj = sys;
        const QString station = gLoginObj->stationId();
        if (elsewhere)
            e.db.system()->Execute(QStringLiteral("UPDATE gl_session SET chost = 'ws-far' WHERE cstation = ?"), {station});
        auto jp = periodend::makeJzPosting(*sys, *gLoginObj);
        ASSERT_TRUE(jp.beginTask());
        ASSERT_TRUE(jp.JzSelect(1, {}));

        std::mutex m;
        std::condition_variable cv;
        bool held = false;
        bool otherGot = true;
        int otherError = 0;
        std::thread other([&] {
            // The second station, and a third session that edits the month's line.
            auto b = login(e.db.settings());
            DbConnectionPtr third = e.db.company();
            third->BeginTrans();
            third->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = cdigest WHERE iperiod = 1"));
            {
                std::lock_guard<std::mutex> g(m);
                held = true;
            }
            cv.notify_all();
            untilSessionsWait(*third, 1, 0ms);
            std::this_thread::sleep_for(5s); // longer than the stale limit
            // SQLite's write lock keeps every station's writes out, the registry's too: there
            // the request is answered as the lock goes, the waiting station's heartbeat held
            // up as long as its run.
            if (third->isSqlite()) third->CommitTrans();
            otherGot = b->TaskExec(QStringLiteral("GL0208"), taskBegin);
            otherError = b->ErrNumber();
            if (!third->isSqlite()) third->CommitTrans();
            if (otherGot) b->TaskExec(QStringLiteral("GL0208"), taskEnd);
            b->ShutDown();
        });
        {
            std::unique_lock<std::mutex> g(m);
            cv.wait(g, [&] { return held; });
        }
        ui::clearShownMessages();
        const bool posted = jp.JzRun(1);
        other.join();

        EXPECT_FALSE(otherGot);
        EXPECT_EQ(otherError, leExclusiveRunning);
        EXPECT_TRUE(posted) << jp.lastErrorNumber() << ' ' << jp.lastErrorText().toStdString();
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("记账完毕！"));
        EXPECT_EQ(e.db.system()->scalar(QStringLiteral("SELECT count(*) FROM gl_session WHERE cstation = ?"), {station}).toInt(), 1);
        EXPECT_EQ(session::tasksOf(*e.db.system(), station), QStringList{QStringLiteral("GL0208")});
        jp.endTask();
        gSysObj.reset();
        gLoginObj.reset();
    }
}

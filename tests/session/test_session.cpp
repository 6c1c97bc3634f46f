/*
 * Exercises login, the task registry, voucher and account locks, voucher numbering, options, data
 * rights and balances against a database made for each test. A LoginObject opens the session and
 * begins or ends tasks; a SysObject bound to it by Init takes the locks and reads the books. Two
 * LoginObjects in one process act as two stations. Where a real second process is needed, the test
 * binary starts itself again with an environment variable that wakes SessionChild.Run, and the two
 * talk in lines over stdin and stdout. Control rows in the system and company databases, keyed by
 * station, are the state those tests share and check.
 */
#include "TestDb.h"

#include "platform/db/DbConnection.h"
#include "platform/db/HoldCounts.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/login/TaskRegistry.h"
#include "platform/schema/AccOptions.h"
#include "platform/schema/Operators.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <thread>

using namespace gl;

namespace {
// The set and year that login() opens. Several tests write the same values as literals into SQL,
// '001' and 2026, so a change here has to be made there too.
const QString kAcc = QStringLiteral("001");
const QString kYear = QStringLiteral("2026");

// Settings handed to a child process through its environment (no password involved).
DbSettings childSettings()
{
    // The variable that is present picks the backend; childEnv fills in exactly one of the two
    // names, the connection text for PostgreSQL or the data directory otherwise.
    if (qEnvironmentVariableIsSet("GL_CHILD_PG")) return DbSettings::postgres(qEnvironmentVariable("GL_CHILD_PG"));
    return DbSettings::sqlite(qEnvironmentVariable("GL_CHILD_DATA"));
}

// Opens the common set and year with a fixed login date. The date matters beyond the login:
// TextsDatesAndPeriods expects period 3 from it, because it lies in March. An empty password is
// enough for demo in the sets made with default options; tests that set demo to false pass their
// own operator and password.
bool login(LoginObject& lo, const QString& user = QStringLiteral("demo"), const QString& pass = {})
{
    QString sys = QStringLiteral("GL");
    return lo.Login(sys, kAcc, kYear, user, pass, QStringLiteral("2026-03-15"), QString());
}

// Operator demo logs in, begins task (where given) and logs out again; the login's reason where
// it fails.
::testing::AssertionResult loginAndOut(const DbSettings& settings, const QString& task = {})
{
    // The session lives only inside this call, so when it returns true the caller sees the
    // databases as one complete login, task and logout left them. ShutDown also ends the task
    // begun here, which is why no taskEnd is needed.
    LoginObject lo(settings);
    if (!login(lo)) return ::testing::AssertionFailure() << lo.ErrDescription().toStdString();
    if (!task.isEmpty() && !lo.TaskExec(task, taskBegin)) return ::testing::AssertionFailure() << "task " << task.toStdString();
    lo.ShutDown();
    return ::testing::AssertionSuccess();
}

// Starts from the whole environment of the parent, so that the child runs under the same
// conditions, then adds the mode that wakes SessionChild.Run and the one variable childSettings
// looks for. Both sides must agree on these names.
QProcessEnvironment childEnv(const test::TestDb& db, const QString& mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GL_SESSION_CHILD"), mode);
    if (db.settings().backend == Backend::PostgreSQL) env.insert(QStringLiteral("GL_CHILD_PG"), db.settings().pgConnInfo);
    else env.insert(QStringLiteral("GL_CHILD_DATA"), db.settings().dataDir);
    return env;
}

// Runs this same binary again with a filter that selects only SessionChild.Run. It returns without
// waiting for the child, so a caller that needs the child's session or locks first reads its READY
// line. The caller owns the returned process; the tests put it in a unique_ptr at once.
QProcess* startChild(const test::TestDb& db, const QString& mode)
{
    auto* p = new QProcess;
    p->setProcessEnvironment(childEnv(db, mode));
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SessionChild.Run")});
    return p;
}

// Takes a connection to the system database, where gl_task lives, not to the company database that
// holds the voucher and account locks.
int gtaskCount(DbConnection& sys, const QString& station)
{
    return sys.scalar(QStringLiteral("SELECT count(*) FROM gl_task WHERE cstation = ?"), {station}).toInt();
}
} // namespace

// Body of the helper processes; does nothing in a normal run.
TEST(SessionChild, Run)
{
    const QString mode = qEnvironmentVariable("GL_SESSION_CHILD");
    // The filterless run of the whole suite reaches this test too; without the mode it must stop
    // here, before childSettings reads variables nobody set.
    if (mode.isEmpty()) GTEST_SKIP() << "helper process only";
    LoginObject lo(childSettings());
    // A failed assertion in the child makes gtest end the process with a nonzero exit code and
    // print the reason, which is how a failure here reaches the parent.
    ASSERT_TRUE(login(lo)) << lo.ErrDescription().toStdString();
    SysObject so;
    so.Init(lo);
    if (mode == QLatin1String("hold")) {
        // Takes one hold of each kind. The killed-process tests ask for exactly these keys from
        // another station, so voucher 7 of period 1, account 1001 and outside voucher 0007 must
        // stay the same on both sides.
        ASSERT_TRUE(lo.TaskExec(QStringLiteral("GL0208"), taskBegin));
        ASSERT_TRUE(so.LockVouch(1, QStringLiteral("记"), 7, QStringLiteral("GL0201")));
        // The reservation is in period 2 while the voucher lock is in period 1. Both are rows of
        // GL_mvcontrol, and KilledProcessIsSweptByTheNextCheck counts two of them and finds the
        // reserved number by its period.
        ASSERT_GT(so.NextVouchNo(2, QStringLiteral("记"), true), 0);
        ASSERT_TRUE(so.LockCode(QStringLiteral("1001"), -1));
        ASSERT_TRUE(so.LockOutVouch(1, QStringLiteral("AR01"), QStringLiteral("0007"), QStringLiteral("GL0201"), QStringLiteral("AR")));
        // Printed only after every hold is taken, so a parent that has read this line may rely on
        // the rows being there. endl flushes; stdout is a pipe here and would otherwise keep the
        // line in its buffer while the process sleeps.
        std::cout << "READY " << lo.stationId().toStdString() << std::endl;
        // The loop has no way out but a kill, so no destructor and no logout runs and the rows
        // stay behind as those of a crashed station.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (mode == QLatin1String("begin")) {
        // Asks for the task named in GL_CHILD_TASK when told, says whether it got it, and holds
        // it until told again.
        std::cout << "READY " << lo.stationId().toStdString() << std::endl;
        // The lines read from stdin are only signals and their text is not looked at: the first
        // starts the request, the second ends the hold. This lets the parent line up two children
        // before either asks.
        std::string line;
        std::getline(std::cin, line);
        const bool ok = lo.TaskExec(qEnvironmentVariable("GL_CHILD_TASK"), taskBegin);
        // The parent compares the refused child's line as a whole, the digit, the space and the
        // reason included, so the format is part of the agreement between the two.
        std::cout << "GOT " << (ok ? 1 : 0) << ' ' << lo.ErrDescription().toStdString() << std::endl;
        // Unlike the hold mode, this one leaves by returning: the session object is destroyed in
        // the normal way, and the parent then expects no task row of this station.
        std::getline(std::cin, line);
        return;
    }
    if (mode == QLatin1String("reserve")) {
        // Reserve, store the voucher, release: what a voucher save does.
        for (int i = 0; i < 200; ++i) {
            const int n = so.NextVouchNo(1, QStringLiteral("记"), true, QStringLiteral("GL0201"));
            ASSERT_GT(n, 0);
            // The voucher is stored before the reservation is released. In the other order there
            // would be a moment when the number is neither reserved nor stored, and another
            // process could be given it again.
            so.AccConn()->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc) "
                                                 "VALUES (1, ?, 1, ?, 1, '1001', 0, 0)"),
                                  {QStringLiteral("记"), n});
            so.UnlockVouch(1, QStringLiteral("记"), n, true);
            // The prefix lets the parent pick these lines out of gtest's own output. There are 200
            // of them per child, so they are left in the buffer and flushed once after the loop.
            std::cout << "NO " << n << "\n";
        }
        std::cout.flush();
    }
}

// Each text ends with its number in brackets. 24 stands for a number without a text of its own,
// which still gets a general sentence and keeps the number; of 107 only the ending is checked.
TEST(LoginObject, ErrorTexts)
{
    EXPECT_EQ(LoginErrorText(100), QStringLiteral("登录过程被取消(100)。"));
    EXPECT_EQ(LoginErrorText(22), QStringLiteral("无此任务号，不能释放任务(22)。"));
    EXPECT_EQ(LoginErrorText(24), QStringLiteral("不明错误(24)。"));
    EXPECT_TRUE(LoginErrorText(107).endsWith(QStringLiteral("请检查上述情况，确认后再登录(107)。")));
}

// Goes through the refusals first and then logs in with the same object, so it also shows that
// earlier failures do not spoil a later correct login.
TEST(LoginObject, PasswordChecksAndRefusals)
{
    test::TestDb db;
    // The set is made without the demo option and gets an operator with a real password, since the
    // checks below turn on the password being compared.
    auto o = test::TestDb::demoOptions();
    o.demo = false;
    db.createAccountSet(o);
    schema::addOperator(db.settings(), {kAcc, QStringLiteral("u1"), QStringLiteral("张三"), false}, QStringLiteral("Geheim-7"));

    struct Case { QString acc, year, user, pass; int err; };
    // An unknown operator gives the same error as a wrong password, so the answer does not tell
    // which of the two was wrong. A missing set and a missing year share one error as well, and an
    // empty operator is reported as a missing argument even though the password given is correct.
    const Case cases[] = {
        {kAcc, kYear, QStringLiteral("u1"), QStringLiteral("wrong"), leWrongPassword},
        {kAcc, kYear, QStringLiteral("u1"), QStringLiteral("geheim-7"), leWrongPassword}, // case matters
        {kAcc, kYear, QStringLiteral("nobody"), QStringLiteral("x"), leWrongPassword},
        {QStringLiteral("002"), kYear, QStringLiteral("u1"), QStringLiteral("Geheim-7"), leNoAccountSet},
        {kAcc, QStringLiteral("2030"), QStringLiteral("u1"), QStringLiteral("Geheim-7"), leNoAccountSet},
        {kAcc, kYear, QString(), QStringLiteral("Geheim-7"), leMissingArgument},
    };
    LoginObject lo(db.settings());
    for (const Case& c : cases) {
        QString sys = QStringLiteral("GL");
        // Calls Login directly because the helper login() fixes the set and the year, which two of
        // the cases vary.
        EXPECT_FALSE(lo.Login(sys, c.acc, c.year, c.user, c.pass, QStringLiteral("2026-01-05"), QString()));
        EXPECT_EQ(lo.ErrNumber(), c.err) << c.user.toStdString();
        EXPECT_EQ(lo.ErrDescription(), LoginErrorText(c.err));
        // The message must not repeat the password that was typed. A search for an empty text
        // succeeds in any string, so for an empty password a control character that no message
        // holds is looked for instead.
        EXPECT_FALSE(lo.ErrDescription().contains(c.pass.isEmpty() ? QStringLiteral("\x02") : c.pass));
        lo.ClearError();
    }
    ASSERT_TRUE(login(lo, QStringLiteral("u1"), QStringLiteral("Geheim-7"))) << lo.ErrDescription().toStdString();
    EXPECT_EQ(lo.UserName(), QStringLiteral("张三"));
    EXPECT_FALSE(lo.IsAdmin());
    // The session hands out a ticket, never the password; the ticket serves a quick login.
    EXPECT_NE(lo.Password(), QStringLiteral("Geheim-7"));
    // The ticket is copied out because the login that uses it runs on the same object. The line
    // after next reads Password() again and so tries the ticket the object holds after that second
    // login.
    const QString ticket = lo.Password();
    EXPECT_TRUE(login(lo, QStringLiteral("u1"), ticket));
    // The refused login leaves the earlier session in force: the task checks that follow run on
    // this object as u1, without another login.
    EXPECT_FALSE(login(lo, QStringLiteral("demo"), lo.Password())); // not for another operator
    // Functions: "GL" granted covers GL0201; ending an unregistered task is error 22.
    EXPECT_TRUE(lo.TaskExec(QStringLiteral("GL0201"), taskBegin));
    EXPECT_FALSE(lo.TaskExec(QStringLiteral("GL0305"), taskEnd));
    EXPECT_EQ(lo.ErrNumber(), leNoSuchTask);
    lo.ClearError();
    // An empty task id has an error of its own and is not treated as a task nobody runs.
    EXPECT_FALSE(lo.TaskExec(QString(), taskBegin));
    EXPECT_EQ(lo.ErrNumber(), leEmptyTaskId);
}

// A set made by an earlier build gets the layout steps added since when an operator opens it;
// a set already current, or one without recorded versions, is left as it is.
TEST(LoginObject, OpeningASetOfAnEarlierBuildAddsTheLaterSteps)
{
    // Imitates an older set by taking away a table and the records of the steps from 25 on. The
    // login must then run those steps again on a set that still has everything else they made, so
    // they have to bear finding their results already present.
    test::TestDb db;
    auto c = db.createAccountSet();
    const auto versions = [&] { return c->scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(); };
    // Taken before anything is removed. The login must bring the number of version rows back to
    // exactly this, neither leaving a step unrecorded nor recording one twice.
    const int current = versions();
    c->Execute(QStringLiteral("DROP TABLE GL_btext"));
    c->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 25"));
    // Makes sure that the delete took rows away; if it had matched nothing, the login would have
    // had nothing to add and the checks below would prove little.
    ASSERT_LT(versions(), current);
    ASSERT_TRUE(loginAndOut(db.settings()));
    EXPECT_TRUE(c->tableExists(QStringLiteral("GL_btext")));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT max(iversion) FROM schema_version")).toInt(), schema::companyVersion());
    EXPECT_EQ(versions(), current);

    // Second half: with the version table gone, the set gives no hint of its age. The table
    // dropped again here must stay missing after the login, and no version table may be made.
    c->Execute(QStringLiteral("DROP TABLE schema_version"));
    c->Execute(QStringLiteral("DROP TABLE GL_btext"));
    ASSERT_TRUE(loginAndOut(db.settings()));
    EXPECT_FALSE(c->tableExists(QStringLiteral("schema_version")));
    EXPECT_FALSE(c->tableExists(QStringLiteral("GL_btext")));
}

// The system database of an earlier build gets its later steps at login too.
TEST(LoginObject, OpeningASystemOfAnEarlierBuildAddsTheLaterSteps)
{
    test::TestDb db;
    db.createAccountSet();
    auto s = db.system();
    // The same device as for the company set, with the system database's own step numbers and its
    // own current version. The connection s stays open during the login and sees the new table
    // afterwards.
    s->Execute(QStringLiteral("DROP TABLE UA_Notebook"));
    s->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 3"));
    ASSERT_TRUE(loginAndOut(db.settings()));
    EXPECT_TRUE(s->tableExists(QStringLiteral("UA_Notebook")));
    EXPECT_EQ(s->scalar(QStringLiteral("SELECT max(iversion) FROM schema_version")).toInt(), schema::systemVersion());
}

// The session tables come with the login wherever they are missing: in an upgraded system
// database and in one without recorded versions, which is otherwise left as it is.
TEST(LoginObject, LoginAddsMissingSessionTables)
{
    test::TestDb db;
    db.createAccountSet();
    auto s = db.system();
    const QStringList sessionTables{QStringLiteral("gl_session"), QStringLiteral("gl_task"), QStringLiteral("gl_taskgate")};
    // The order matters: the unversioned round drops schema_version for good, so the versioned
    // round has to come first. Each round drops the three session tables again, since the login
    // before it has made them.
    for (const bool versioned : {true, false}) {
        SCOPED_TRACE(versioned ? "versioned" : "unversioned");
        for (const QString& t : sessionTables) s->Execute(QStringLiteral("DROP TABLE %1").arg(t));
        if (!versioned) {
            s->Execute(QStringLiteral("DROP TABLE UA_Notebook"));
            s->Execute(QStringLiteral("DROP TABLE schema_version"));
        }
        // A task is begun as well, so that the new task tables are used and not merely present.
        ASSERT_TRUE(loginAndOut(db.settings(), QStringLiteral("GL0201")));
        for (const QString& t : sessionTables) EXPECT_TRUE(s->tableExists(t)) << t.toStdString();
        // The flag serves as the expected result too. In the unversioned round the three session
        // tables come back, while the version table and UA_Notebook, dropped at the same time,
        // stay away.
        EXPECT_EQ(s->tableExists(QStringLiteral("schema_version")), versioned);
        EXPECT_EQ(s->tableExists(QStringLiteral("UA_Notebook")), versioned);
    }
}

// The constructor takes the secret out of the environment, so it is gone before any login and a
// child process started later does not inherit it. An empty password then stands for the secret,
// once, in the object that took it.
TEST(LoginObject, PortalSecretComesFromTheEnvironmentOnce)
{
    test::TestDb db;
    auto o = test::TestDb::demoOptions();
    o.demo = false;
    db.createAccountSet(o);
    schema::addOperator(db.settings(), {kAcc, QStringLiteral("u2"), QStringLiteral("李四"), false}, QStringLiteral("pw-2"));
    qputenv("TOVREL_PASSWORD", "pw-2");
    LoginObject lo(db.settings());
    EXPECT_FALSE(qEnvironmentVariableIsSet("TOVREL_PASSWORD"));
    EXPECT_TRUE(login(lo, QStringLiteral("u2"), QString())) << lo.ErrDescription().toStdString();
    // Built after the variable was removed, this object has no secret to use. Its empty password
    // is then checked like any other and counts as wrong, not as a missing argument.
    LoginObject other(db.settings());
    EXPECT_FALSE(login(other, QStringLiteral("u2"), QString()));
    EXPECT_EQ(other.ErrNumber(), leWrongPassword);
}

// If an unknown operator were refused without hashing anything, the quick answer would tell a
// caller which ids exist. The test compares the time of both refusals.
TEST(LoginObject, UnknownIdTakesAsLongAsAWrongPassword)
{
    test::TestDb db;
    auto o = test::TestDb::demoOptions();
    o.demo = false;
    db.createAccountSet(o);
    schema::addOperator(db.settings(), {kAcc, QStringLiteral("u2"), QStringLiteral("李四"), false}, QStringLiteral("pw-2"));
    LoginObject lo(db.settings());
    // Returns nanoseconds for one refused login and checks on the way that both kinds of refusal
    // carry the same error number.
    auto timed = [&](const QString& user, const QString& pass) {
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(login(lo, user, pass));
        EXPECT_EQ(lo.ErrNumber(), leWrongPassword) << user.toStdString();
        return t.nsecsElapsed();
    };
    timed(QStringLiteral("nobody"), QStringLiteral("pw-2")); // the first call also makes the dummy hash
    // The fastest of a few runs: both go through one Argon2id check.
    qint64 unknown = std::numeric_limits<qint64>::max(), wrong = unknown;
    // Other work on the machine can only lengthen a run, so the shortest of three comes closest to
    // the real cost. The two kinds alternate, so that a slow spell touches both.
    for (int i = 0; i < 3; ++i) {
        unknown = std::min(unknown, timed(QStringLiteral("nobody"), QStringLiteral("pw-2")));
        wrong = std::min(wrong, timed(QStringLiteral("u2"), QStringLiteral("wrong")));
    }
    // One-sided and generous: the unknown id must take more than a third of the time of a wrong
    // password. If a wrong password takes 60 ms, an unknown id answered in 25 ms passes and one
    // answered in 1 ms fails.
    EXPECT_GT(unknown * 3, wrong) << "unknown " << unknown / 1000 << " us, wrong password " << wrong / 1000 << " us";
    EXPECT_TRUE(login(lo, QStringLiteral("u2"), QStringLiteral("pw-2"))) << lo.ErrDescription().toStdString();
}

// Station a posts while b tries other tasks beside it, then the roles of closing and ordinary work
// are checked the same way, and at last a logout without taskEnd.
TEST(TaskRegistry, ExclusiveTasksAcrossSessions)
{
    test::TestDb db;
    db.createAccountSet();
    LoginObject a(db.settings()), b(db.settings());
    ASSERT_TRUE(login(a));
    ASSERT_TRUE(login(b));
    EXPECT_NE(a.stationId(), b.stationId());
    EXPECT_TRUE(a.IsAdmin());

    ASSERT_TRUE(a.TaskExec(QStringLiteral("GL0208"), taskBegin));
    struct Case { const char* id; bool ok; int err; };
    const Case cases[] = {
        {"GL0208", false, leExclusiveRunning},  // posting twice
        {"GL0209", false, leExclusiveRunning},  // undo posting beside posting
        {"GL1512", false, leExclusiveRunning},  // closing while anything runs
        {"SYSLOCK4", false, leExclusiveRunning},
        {"GL0201", true, 0},                    // voucher entry may run beside posting
        {"GL0301", true, 0},
    };
    // The two permitted tasks stay begun by b after the loop. They are ended further down, because
    // closing is refused while any task runs elsewhere. The refused ones leave nothing to end.
    for (const Case& c : cases) {
        EXPECT_EQ(b.TaskExec(QString::fromLatin1(c.id), taskBegin), c.ok) << c.id;
        EXPECT_EQ(b.ErrNumber(), c.err) << c.id;
        // A refusal names who holds the task, and where.
        if (!c.ok) {
            EXPECT_TRUE(b.ErrDescription().startsWith(QStringLiteral("操作员[演示]正在工作站[%1]上运行[")
                                                          .arg(session::stationHost(*db.system(), a.stationId()))))
                << c.id << ' ' << b.ErrDescription().toStdString();
        }
        b.ClearError();
    }
    // Closing excludes the whole year.
    ASSERT_TRUE(a.TaskExec(QStringLiteral("GL0208"), taskEnd));
    ASSERT_TRUE(b.TaskExec(QStringLiteral("GL0201"), taskEnd));
    ASSERT_TRUE(b.TaskExec(QStringLiteral("GL0301"), taskEnd));
    ASSERT_TRUE(a.TaskExec(QStringLiteral("GL1512"), taskBegin)) << a.ErrDescription().toStdString();
    EXPECT_FALSE(b.TaskExec(QStringLiteral("GL0301"), taskBegin));
    EXPECT_EQ(b.ErrNumber(), leYearExclusive);
    b.ClearError();
    // Shut down ends every task of the session.
    a.ShutDown();
    // Posting was impossible while a was closing the year, so its success shows that ShutDown let
    // go of a task that was not ended explicitly.
    EXPECT_TRUE(b.TaskExec(QStringLiteral("GL0208"), taskBegin));
    EXPECT_EQ(gtaskCount(*db.system(), a.stationId()), 0);
}

// Two windows of one station hold one shared row: a running task, a locked account, a reserved
// voucher or outside voucher (the voucher window edits it while the audit window of the same
// station audits it). The station counts the holds: the first window that lets go leaves the
// row held, another station is refused, naming the holder, until the last lets go, and a release
// of every hold of the station forgets the counts with the rows.
TEST(TaskRegistry, TwoWindowsOfOneStationHoldUntilTheLastLetsGo)
{
    test::TestDb db;
    db.createAccountSet();
    LoginObject a(db.settings()), b(db.settings());
    ASSERT_TRUE(login(a));
    ASSERT_TRUE(login(b));
    SysObject sa, sb;
    sa.Init(a);
    sb.Init(b);
    const QString task = QStringLiteral("GL0208"), code = QStringLiteral("1002");
    const QString j = QStringLiteral("记"), fn = QStringLiteral("GL0201");
    const QString outSys = QStringLiteral("AR"), outNo = QStringLiteral("0000000012");
    // Both stations live in this process, so the host is this machine, and both log in as demo.
    // The text is therefore the same whichever of them holds the row.
    const QString holder = QStringLiteral("工作站[%1]，操作员[演示]").arg(session::hostName());
    // Pairs the two objects through which one station acts, since tasks go through the login and
    // locks through the SysObject. It holds references, so the objects must outlive it.
    struct At {
        LoginObject& lo;
        SysObject& s;
    };
    const At atA{a, sa}, atB{b, sb};
    // window 0 and 1 are two windows of station a, window 2 one of station b.
    struct Kind {
        // One kind of hold described by what can be done with it, so that a single loop can put
        // all kinds through the same steps. take and release report success; calls that return
        // nothing are wrapped to report true. The text in what names the trace and also serves as
        // the key in HoldCounts.
        const char* what;
        std::function<bool(const At&, int window)> take;
        std::function<bool(const At&)> release;
        std::function<void(const At&)> refused;   // checks what the refused station was told
        std::function<bool(const At&)> releaseAll; // every hold of the station at once; null: none
    };
    auto namesHolder = [&](const At& at) { EXPECT_EQ(at.s.LockHolder(), holder); };
    const Kind kinds[] = {
        {"running task (posting in two windows)", [&](const At& at, int) { return at.lo.TaskExec(task, taskBegin); },
         [&](const At& at) { return at.lo.TaskExec(task, taskEnd); },
         [&](const At& at) {
             // A refused task reports its reason through the login's error, while refused locks
             // report through LockHolder. The error is cleared so that it does not linger into the
             // next step.
             EXPECT_EQ(at.lo.ErrNumber(), leExclusiveRunning) << at.lo.ErrDescription().toStdString();
             at.lo.ClearError();
         },
         nullptr},
        {"locked account (bank workbench and cheque register)",
         [&](const At& at, int window) {
             // Each window asks under a function id of its own, 0 and 1 at station a and 2 at
             // station b. Two different functions of one station must still share the one hold of
             // the account.
             static const char* const fns[] = {"GL040703", "GL0406", "GL040702"};
             return at.s.LockCode(code, -1, QString::fromLatin1(fns[window]));
         },
         [&](const At& at) { return at.s.LockCode(code, 0); }, namesHolder,
         [&](const At& at) { return at.s.LockCode(QStringLiteral("*"), 0); }},
        {"stored voucher", [&](const At& at, int) { return at.s.LockVouch(2, j, 7, fn); },
         [&](const At& at) {
             // Gives back one hold, not the whole row: after two takes the first call must leave
             // the voucher locked.
             at.s.UnlockVouch(2, j, 7);
             return true;
         },
         namesHolder,
         [&](const At& at) {
             at.s.UnlockAll(); // logging out
             return true;
         }},
        {"outside voucher", [&](const At& at, int) { return at.s.LockOutVouch(2, j, outNo, fn, outSys); },
         [&](const At& at) {
             at.s.UnlockOutVouch(2, j, outNo, false, outSys);
             return true;
         },
         namesHolder,
         [&](const At& at) {
             at.s.UnlockAll();
             return true;
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        // Used as a model beside the databases: the loop makes every take and release of station a
        // in HoldCounts too and lets that class say when the row should be free. Two takes give 2;
        // the first release leaves 1 and returns false, the second reaches 0 and returns true.
        HoldCounts holds; // station a's holds, as the station is to count them
        const QString key = QString::fromLatin1(k.what);
        for (int window : {0, 1}) {
            ASSERT_TRUE(k.take(atA, window));
            holds.take(key);
        }
        bool free = false;
        const char* const steps[] = {"both windows hold it", "one window let go", "both let go"};
        // Step 0 releases nothing, so b is refused. Step 1 releases once, the count is 1 and b is
        // refused again. Step 2 releases the last hold and b must get it.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(steps[i]);
            if (i > 0) {
                EXPECT_TRUE(k.release(atA));
                free = holds.release(key);
            }
            EXPECT_EQ(k.take(atB, 2), free);
            if (!free) k.refused(atB);
        }
        EXPECT_TRUE(free);
        // b gives back what it won in the last step, so that the second half starts with nothing
        // held.
        EXPECT_TRUE(k.release(atB));
        // Running tasks have no call here that releases them all, so this kind ends with the first
        // half.
        if (!k.releaseAll) continue;
        SCOPED_TRACE("every hold of the station released at once");
        // Two holds again, but one call that drops them together; b must then succeed at once. If
        // the count outlived the row, the station would go on believing that it holds it.
        ASSERT_TRUE(k.take(atA, 0));
        ASSERT_TRUE(k.take(atA, 1));
        EXPECT_TRUE(k.releaseAll(atA));
        EXPECT_TRUE(k.take(atB, 2));
        EXPECT_TRUE(k.release(atB));
    }
    // An end of a task nobody runs any more (a third end of what was begun twice) finds no task.
    EXPECT_FALSE(a.TaskExec(task, taskEnd));
    EXPECT_EQ(a.ErrNumber(), leNoSuchTask);
    a.ClearError();
    // A station-wide release of the rows (a voucher window unloading) drops the holds with
    // them: a later reservation of the same voucher starts a fresh count and goes with its own
    // single release.
    ASSERT_TRUE(sa.LockVouch(2, j, 7, fn));
    ASSERT_TRUE(sa.LockVouch(2, j, 7, fn));
    // Deletes the rows past the counting, with two holds counted. The next lock has to notice that
    // its row is gone and begin at 1, so that one release frees the voucher. With the old count
    // carried on it would reach 3, one release would leave 2, and b would be refused.
    sa.AccConn()->Execute(QStringLiteral("DELETE FROM GL_mvcontrol WHERE cmachine = ?"), {sa.StationId()});
    ASSERT_TRUE(sa.LockVouch(2, j, 7, fn));
    sa.UnlockVouch(2, j, 7);
    EXPECT_TRUE(sb.LockVouch(2, j, 7, fn));
    sb.UnlockVouch(2, j, 7);
}

// Function A held at one station, function B asked at another: which may run beside which,
// which refuse, with which error, and the refusal names the holder, his workstation and A.
TEST(TaskRegistry, PairsOfFunctionsAtTwoStations)
{
    test::TestDb db;
    db.createAccountSet();
    // The holder is a different operator from the one who asks, so the name in the refusal shows
    // that it is the holder who is named and not the caller.
    schema::addOperator(db.settings(), {kAcc, QStringLiteral("zhang"), QStringLiteral("张三"), true}, QStringLiteral("pw-zhang"));
    LoginObject a(db.settings()), b(db.settings());
    ASSERT_TRUE(login(a, QStringLiteral("zhang"), QStringLiteral("pw-zhang"))) << a.ErrDescription().toStdString();
    ASSERT_TRUE(login(b));
    SysObject sa;
    sa.Init(a);
    const QString host = session::stationHost(*db.system(), a.stationId());
    // held runs at station a, asked is tried at station b; err 0 means that both may run together.
    struct Case { const char* held; const char* asked; int err; };
    // The direction counts. Closing, GL1512, asked while vouchers are entered is refused because
    // something is running; vouchers or reports asked while closing runs are refused because the
    // year is taken, which is another error. A new function should be entered in both roles where
    // they differ.
    const Case cases[] = {
        // Openings: one station edits, any other browses.
        {"GL010301", "GL010301", leExclusiveRunning},
        {"GL010301", "GL010302", 0},
        {"GL010302", "GL010301", 0},
        {"GL010302", "GL010302", 0},
        {"GF010301", "GL010301", leExclusiveRunning},
        {"GL0208", "GL010301", leExclusiveRunning},
        {"GL0208", "GL010302", 0},
        {"GL1512", "GL010302", leYearExclusive},
        // Posting, undo posting, the ledger check and closing.
        {"GL0208", "GL0208", leExclusiveRunning},
        {"GL0209", "GL0209", leExclusiveRunning},
        {"GL0208", "GL0209", leExclusiveRunning},
        {"GL1511", "GL1511", leExclusiveRunning},
        {"GL0208", "GL1511", leExclusiveRunning},
        {"GL1512", "GL1512", leYearExclusive},
        {"GL0201", "GL1512", leExclusiveRunning},
        {"GL1512", "GL0305", leYearExclusive},
        // Book clearing empties the year.
        {"GL0109", "GL0201", leYearExclusive},
        {"GL0305", "GL0109", leExclusiveRunning},
        // Tidying and audit writes against voucher work.
        {"GL0202", "GL0201", leExclusiveRunning},
        {"GL0201", "GL0202", leExclusiveRunning},
        {"SYSLOCK4", "SYSLOCK4", leExclusiveRunning},
        {"SYSLOCK4", "GL0202", leExclusiveRunning},
        // Voucher entry and its line tools: reservations and voucher locks keep stations apart.
        {"GL0201", "GL0201", 0},
        {"GL0077", "GL0077", 0},
        {"GL0066", "GL0066", 0},
        {"GL0213", "GL0213", 0},
        {"GL010403", "GL010403", 0},
        // Editors that only their task keeps apart.
        {"GL0107", "GL0107", leExclusiveRunning},
        {"GL010802", "GL010802", leExclusiveRunning},
        {"GL010801", "GL010801", 0},
        {"GL0309", "GL0309", leExclusiveRunning},
        {"GL0310", "GL0310", 0},
        {"GL0315", "GL0315", leExclusiveRunning},
        {"GL0316", "GL0316", 0},
        {"GL0316", "GL0315", 0},
        {"AS010402", "AS010402", leExclusiveRunning},
        // Bank functions: the account lock decides, not the task.
        {"GL040701", "GL040701", 0},
        {"GL040702", "GL040702", 0},
        {"GL040703", "GL040703", 0},
        {"GL0406", "GL0406", 0},
        // Transfer generation at two stations, reports and books.
        {"GL1506", "GL1506", 0},
        {"GL1510", "GL0208", 0},
        {"GL1301", "GL1301", 0},
        {"GL0207", "GL0207", 0},
        {"GL0305", "GL0305", 0},
        // The account auxiliary ledgers and the linked-set reconciliation are queries: two
        // stations run them at once, beside posting; closing the month stops them.
        {"GL8902", "GL8902", 0},
        {"GL1208", "GL1208", 0},
        {"GL1802", "GL1208", 0},
        {"GL0208", "GL1208", 0},
        {"GL0208", "GL8902", 0},
        {"GL1512", "GL1208", leYearExclusive},
        {"GL1512", "GL8902", leYearExclusive},
    };
    for (const Case& c : cases) {
        const QString held = QString::fromLatin1(c.held), asked = QString::fromLatin1(c.asked);
        SCOPED_TRACE((held + QLatin1String(" / ") + asked).toStdString());
        // If the first function cannot begin, the rest of the pair says nothing, hence the hard
        // stop. Both functions are ended at the bottom of each round, so that pairs do not
        // influence one another.
        ASSERT_TRUE(a.TaskExec(held, taskBegin)) << a.ErrDescription().toStdString();
        const bool got = b.TaskExec(asked, taskBegin);
        EXPECT_EQ(got, c.err == 0);
        EXPECT_EQ(b.ErrNumber(), c.err);
        if (c.err) {
            // Compares the whole sentence, including the name of the held function. Both texts go
            // into one arg call, which replaces them in a single pass, so a percent sign in one
            // cannot be taken for a placeholder.
            EXPECT_EQ(b.ErrDescription(), QStringLiteral("操作员[张三]正在工作站[%1]上运行[%2]。").arg(host, sa.AuthName(held)));
        }
        b.ClearError();
        // Only a task that was granted is ended; ending a refused one would raise the no-such-task
        // error and carry it into the next pair.
        if (got) {
            EXPECT_TRUE(b.TaskExec(asked, taskEnd));
        }
        EXPECT_TRUE(a.TaskExec(held, taskEnd));
    }
    EXPECT_EQ(gtaskCount(*db.system(), a.stationId()) + gtaskCount(*db.system(), b.stationId()), 0);
}

// Two stations asking for the edit of the openings at the same moment: both begins wait on the
// gate row that a third connection holds, and once it lets go exactly one gets the edit; the
// other is refused and told who edits.
TEST(TaskRegistry, TwoStationsAskingAtOnceGetTheEditOnce)
{
    test::TestDb db;
    db.createAccountSet();
    auto gate = db.system();
    // Makes sure that the row exists before the race. An UPDATE that matches no row would hold
    // back nobody, and the children would run past each other unchecked. The insert does nothing
    // where the row is already there.
    gate->Execute(QStringLiteral("INSERT INTO gl_taskgate (cacc_id, iyear, nseq) SELECT ?, ?, 0 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM gl_taskgate WHERE cacc_id = ? AND iyear = ?)"),
                  {kAcc, 2026, kAcc, 2026});
    std::vector<std::unique_ptr<QProcess>> children;
    QStringList stations;
    for (int i = 0; i < 2; ++i) {
        // Not startChild, because the environment needs the task's name as well.
        auto* p = new QProcess;
        QProcessEnvironment env = childEnv(db, QStringLiteral("begin"));
        env.insert(QStringLiteral("GL_CHILD_TASK"), QStringLiteral("GL010301"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SessionChild.Run")});
        children.emplace_back(p);
        QByteArray out;
        // Waits for each child to be logged in before the next is started, so that the race is
        // about the task alone and not about two logins. gtest prints lines of its own first, so
        // READY is searched for and not expected at the start.
        while (!out.contains('\n') || !out.contains("READY ")) {
            if (!p->waitForReadyRead(60000)) break;
            out += p->readAllStandardOutput();
        }
        const int at = out.indexOf("READY ");
        ASSERT_GE(at, 0) << out.toStdString() << p->readAllStandardError().toStdString();
        // Cuts the station id out from behind the six characters of "READY " up to the end of the
        // line. With "READY s1" at position 0 the newline is at 8, so mid(6, 2) gives "s1".
        stations << QString::fromLatin1(out.mid(at + 6, out.indexOf('\n', at) - at - 6)).trimmed();
    }
    {
        // The open transaction keeps the updated gate row locked until commit, and both begins
        // have to get past that row. This forces them to overlap, which starting them together
        // would only do by luck.
        DbTransaction hold(*gate);
        gate->Execute(QStringLiteral("UPDATE gl_taskgate SET nseq = nseq + 1 WHERE cacc_id = ? AND iyear = ?"), {kAcc, 2026});
        for (auto& p : children) p->write("go\n");
        // No event loop runs in this test, so the written line might stay in the process object's
        // buffer; waiting here pushes it to the child.
        for (auto& p : children) p->waitForBytesWritten(5000);
        // Both begins are under way and wait on the held row.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // Silence is the expected result: an answer before the commit would mean that a child
        // decided on its task without the gate.
        for (auto& p : children) EXPECT_FALSE(p->waitForReadyRead(100)) << "a begin went past the held gate row";
        hold.commit();
    }
    QStringList got;
    for (auto& p : children) {
        // The answer may arrive in pieces, so reading goes on to the end of the line. Which child
        // answers first does not matter, since each has its own pipe.
        QByteArray line;
        while (!line.contains('\n') && p->waitForReadyRead(60000)) line += p->readAllStandardOutput();
        got << QString::fromUtf8(line).trimmed();
    }
    // If neither child won, this picks the second, and the next check fails and prints both
    // answers. That the other one lost is settled by the comparison with the refusal text below.
    const int winner = got[0].startsWith(QLatin1String("GOT 1")) ? 0 : 1;
    EXPECT_TRUE(got[winner].startsWith(QLatin1String("GOT 1"))) << got.join(QLatin1Char('|')).toStdString();
    // A third session, needed only to translate the function id into the name that the refusal
    // shows. It logs in while both children are alive and must not disturb their rows, which are
    // counted next.
    LoginObject c(db.settings());
    ASSERT_TRUE(login(c));
    SysObject sc;
    sc.Init(c);
    EXPECT_EQ(got[1 - winner], QStringLiteral("GOT 0 操作员[演示]正在工作站[%1]上运行[%2]。")
                                   .arg(session::stationHost(*db.system(), stations[winner]), sc.AuthName(QStringLiteral("GL010301"))));
    EXPECT_EQ(gtaskCount(*gate, stations[winner]), 1);
    EXPECT_EQ(gtaskCount(*gate, stations[1 - winner]), 0);
    for (auto& p : children) {
        // The second line ends the wait in the child, which then returns and logs out by itself.
        // The rows may be counted only after it has finished.
        p->write("end\n");
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished(30000));
    }
    // Each left by its own way out: nothing of theirs stays behind.
    EXPECT_EQ(gtaskCount(*gate, stations[0]) + gtaskCount(*gate, stations[1]), 0);
}

TEST(TaskRegistry, KilledProcessIsClearedByTheNextLogin)
{
    test::TestDb db;
    db.createAccountSet();
    // The child in hold mode sleeps forever. If an assertion leaves this test early, the
    // destructor of QProcess kills the process, so none is left behind.
    std::unique_ptr<QProcess> child(startChild(db, QStringLiteral("hold")));
    QString station;
    QByteArray out;
    while (child->waitForReadyRead(60000)) {
        out += child->readAllStandardOutput();
        const int i = out.indexOf("READY ");
        // Output comes in pieces, so the line counts only once its newline has arrived; otherwise
        // a shortened station id could be taken.
        if (i >= 0 && out.indexOf('\n', i) > 0) {
            station = QString::fromLatin1(out.mid(i + 6, out.indexOf('\n', i) - i - 6)).trimmed();
            break;
        }
    }
    ASSERT_FALSE(station.isEmpty()) << out.toStdString() << child->readAllStandardError().toStdString();

    // This login happens while the holder is alive and must leave its rows alone. The refusals
    // below show that it did.
    LoginObject b(db.settings());
    ASSERT_TRUE(login(b));
    EXPECT_FALSE(b.TaskExec(QStringLiteral("GL0208"), taskBegin));
    EXPECT_EQ(b.ErrNumber(), leExclusiveRunning);
    // The refusal names who holds the task, and where.
    EXPECT_TRUE(b.ErrDescription().startsWith(
        QStringLiteral("操作员[演示]正在工作站[%1]上运行[").arg(session::stationHost(*db.system(), station))))
        << b.ErrDescription().toStdString();
    b.ClearError();
    SysObject sb;
    sb.Init(b);
    EXPECT_FALSE(sb.LockVouch(1, QStringLiteral("记"), 7, QStringLiteral("GL0201")));
    EXPECT_FALSE(sb.LockCode(QStringLiteral("1001"), -1));
    EXPECT_FALSE(sb.LockOutVouch(1, QStringLiteral("AR01"), QStringLiteral("0007"), QStringLiteral("GL0201"), QStringLiteral("AR")));

    ::kill(pid_t(child->processId()), SIGKILL);
    // Waits until the process is gone and collected. A killed child that nobody has waited for
    // keeps its process id, so a look at the id could still find it.
    child->waitForFinished(10000);

    // Only this login stands between the kill and the counts, so the disappearance of the rows is
    // its work. The attempts of b come afterwards for that reason.
    LoginObject c(db.settings());
    ASSERT_TRUE(login(c));
    auto comp = db.company();
    auto sys = db.system();
    EXPECT_EQ(gtaskCount(*sys, station), 0);
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM gl_session WHERE cstation = ?"), {station}).toInt(), 0);
    // Table names cannot be bound as parameters, so they are put into the text, while the station
    // id is bound.
    for (const char* t : {"GL_mvcontrol", "GL_mvocontrol", "GL_mccontrol"})
        EXPECT_EQ(comp->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {station}).toInt(), 0) << t;
    EXPECT_TRUE(b.TaskExec(QStringLiteral("GL0208"), taskBegin)) << b.ErrDescription().toStdString();
    EXPECT_TRUE(sb.LockVouch(1, QStringLiteral("记"), 7, QStringLiteral("GL0201")));
    EXPECT_TRUE(sb.LockCode(QStringLiteral("1001"), -1));
    EXPECT_TRUE(sb.LockOutVouch(1, QStringLiteral("AR01"), QStringLiteral("0007"), QStringLiteral("GL0201"), QStringLiteral("AR")));
}

// A session killed while it holds a task, a voucher lock, a number reservation and an account
// lock: the next check of a living session sweeps each of them at once, without a new login.
TEST(TaskRegistry, KilledProcessIsSweptByTheNextCheck)
{
    test::TestDb db;
    db.createAccountSet();
    // b logs in before the child starts, and nobody logs in after the kill, so that whatever is
    // cleared later must be cleared by a check and not by a login.
    LoginObject b(db.settings());
    ASSERT_TRUE(login(b));
    SysObject sb;
    sb.Init(b);

    std::unique_ptr<QProcess> child(startChild(db, QStringLiteral("hold")));
    QString station;
    QByteArray out;
    while (child->waitForReadyRead(60000)) {
        out += child->readAllStandardOutput();
        const int i = out.indexOf("READY ");
        if (i >= 0 && out.indexOf('\n', i) > 0) {
            station = QString::fromLatin1(out.mid(i + 6, out.indexOf('\n', i) - i - 6)).trimmed();
            break;
        }
    }
    ASSERT_FALSE(station.isEmpty()) << out.toStdString() << child->readAllStandardError().toStdString();

    // While it lives, it is refused, and the refusal names its workstation.
    EXPECT_FALSE(b.TaskExec(QStringLiteral("GL0208"), taskBegin));
    b.ClearError();
    EXPECT_FALSE(sb.LockVouch(1, QStringLiteral("记"), 7, QStringLiteral("GL0201")));
    EXPECT_EQ(sb.LockHolder(), QStringLiteral("工作站[%1]，操作员[%2]").arg(session::hostName(), sb.CurUser().Name));
    EXPECT_FALSE(sb.LockCode(QStringLiteral("1001"), -1));
    EXPECT_FALSE(sb.LockHolder().isEmpty());

    ::kill(pid_t(child->processId()), SIGKILL);
    child->waitForFinished(10000);

    auto comp = db.company();
    auto sys = db.system();
    const auto held = [&](const char* table) {
        return comp->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(table)), {station}).toInt();
    };
    // Confirms that the kill itself removed nothing. The rows are still there and the sweep has
    // something to do.
    ASSERT_EQ(held("GL_mvcontrol"), 2); // the voucher lock and a reservation of period 2
    // Read before the next call, which removes the row.
    const int reserved = comp->scalar(QStringLiteral("SELECT ino_id FROM GL_mvcontrol WHERE iperiod = 2 AND cmachine = ?"), {station}).toInt();
    ASSERT_GT(reserved, 0);
    // The next number of period 2 is the dead one's: its reservation leaves no gap.
    EXPECT_EQ(sb.NextVouchNo(2, QStringLiteral("记"), true), reserved);
    // One request for a number swept everything of the dead station, the account lock and the
    // session included, though it concerned neither. b has a reservation of its own by now, but
    // held counts only the rows of the dead station.
    EXPECT_EQ(held("GL_mvcontrol"), 0);
    EXPECT_EQ(held("GL_mccontrol"), 0);
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM gl_session WHERE cstation = ?"), {station}).toInt(), 0);
    EXPECT_EQ(gtaskCount(*sys, station), 0);
    EXPECT_TRUE(b.TaskExec(QStringLiteral("GL0208"), taskBegin)) << b.ErrDescription().toStdString();
    EXPECT_TRUE(sb.LockVouch(1, QStringLiteral("记"), 7, QStringLiteral("GL0201")));
    // A lock that succeeds also clears the holder named by the earlier refusal.
    EXPECT_TRUE(sb.LockHolder().isEmpty());
    EXPECT_TRUE(sb.LockCode(QStringLiteral("1001"), -1));
}

// Each check on its own sweeps a dead holder: the task registry, the voucher lock, the
// account lock, and the number reservation.
TEST(TaskRegistry, EachCheckSweepsADeadHolderOnItsOwn)
{
    test::TestDb db;
    db.createAccountSet();
    LoginObject b(db.settings());
    ASSERT_TRUE(login(b));
    SysObject sb;
    sb.Init(b);
    auto comp = db.company();
    auto sys = db.system();
    // A station id that belongs to no process; its rows are written by hand, which allows states
    // that are hard to reach with real processes.
    const QString dead = QStringLiteral("sdead0000001");
    const QString j = QStringLiteral("记");
    const qint64 now = session::nowSeconds();
    // hold writes a row for the invented station, check tries something that collides with it and
    // gives back what it got. check returns true when the old row did not stand in the way.
    struct Case {
        const char* name;
        std::function<void()> hold;
        std::function<bool()> check;
    };
    // The reservation case looks at the number: number 1 of period 5 is taken, so a living holder
    // makes NextVouchNo go past it and check returns false, while a swept one gives 1 back.
    const QList<Case> cases{
        {"task", [&] { sys->Execute(QStringLiteral("INSERT INTO gl_task (cstation, cacc_id, iyear, cauth_id, cuser_id, nstart) VALUES (?, '001', 2026, 'GL0208', 'demo', 0)"), {dead}); },
         [&] { const bool ok = b.TaskExec(QStringLiteral("GL0209"), taskBegin); b.TaskExec(QStringLiteral("GL0209"), taskEnd); return ok; }},
        {"voucher lock", [&] { comp->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (3, ?, 4, ?)"), {j, dead}); },
         [&] { const bool ok = sb.LockVouch(3, j, 4, QStringLiteral("GL0201")); sb.UnlockVouch(3, j, 4); return ok; }},
        {"account lock", [&] { comp->Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode, cmachine) VALUES ('1002', ?)"), {dead}); },
         [&] { const bool ok = sb.LockCode(QStringLiteral("1002"), -1); sb.LockCode(QStringLiteral("1002"), 0); return ok; }},
        {"reservation", [&] { comp->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (5, ?, 1, ?)"), {j, dead}); },
         [&] { const int n = sb.NextVouchNo(5, j, true); sb.UnlockVouch(5, j, n, true); return n == 1; }},
    };
    // One state of the holder's session and whether it counts as gone. A beat of -1 means that no
    // session row is written at all; otherwise beat serves as both the start and the last
    // heartbeat, in seconds.
    struct Life {
        const char* name;
        qint64 beat;
        qint64 pid;
        bool gone;
    };
    // The stale heartbeat is 100000 seconds old, more than a day. The live one names another host,
    // so its heartbeat is all that speaks for it.
    const QList<Life> lives{{"live elsewhere", now, 0, false},
                            {"stale heartbeat", now - 100000, 0, true},
                            {"no session row", -1, 0, true}};
    for (const Life& l : lives) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.name) + " / " + c.name);
            // The session row is made afresh for every one of the twelve combinations, because a
            // successful sweep may take it away and the next case would then test a missing row
            // instead.
            sys->Execute(QStringLiteral("DELETE FROM gl_session WHERE cstation = ?"), {dead});
            if (l.beat >= 0)
                sys->Execute(QStringLiteral("INSERT INTO gl_session (cstation, cacc_id, iyear, cuser_id, chost, ipid, nstart, nbeat) "
                                            "VALUES (?, '001', 2026, 'demo', 'ws-far', ?, ?, ?)"),
                             {dead, l.pid, l.beat, l.beat});
            c.hold();
            // The lock must be granted exactly when the holder counts as gone. The live holder
            // matters as much as the other two: a check that swept too eagerly would take rows
            // from a working station.
            EXPECT_EQ(c.check(), l.gone);
            // Whatever was not swept is cleared for the next case.
            sys->Execute(QStringLiteral("DELETE FROM gl_task WHERE cstation = ?"), {dead});
            for (const char* t : {"GL_mvcontrol", "GL_mccontrol"})
                comp->Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {dead});
        }
    }
}

TEST(VoucherNumbers, EightProcessesNeverShareANumber)
{
    test::TestDb db;
    db.createAccountSet();
    std::vector<std::unique_ptr<QProcess>> kids;
    // All eight are started before the first is waited for, so that they compete for numbers of
    // the same period and sign.
    for (int i = 0; i < 8; ++i) kids.emplace_back(startChild(db, QStringLiteral("reserve")));
    QList<int> all;
    for (auto& k : kids) {
        ASSERT_TRUE(k->waitForFinished(300000));
        // The exit code carries any failed assertion of the child, for example a number that was
        // not above 0.
        EXPECT_EQ(k->exitCode(), 0) << k->readAllStandardError().toStdString();
        for (const QByteArray& line : k->readAllStandardOutput().split('\n'))
            if (line.startsWith("NO ")) all << line.mid(3).toInt();
    }
    // Eight children with 200 numbers each make 1600. The size of the set shows that no number was
    // given twice, and the empty control table that every reservation was released.
    EXPECT_EQ(all.size(), 1600);
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(db.company()->scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")).toInt(), 0);
}

TEST(VoucherNumbers, ReservationsAndStoredVouchers)
{
    test::TestDb db;
    db.createAccountSet();
    LoginObject lo(db.settings());
    ASSERT_TRUE(login(lo));
    SysObject s;
    s.Init(lo);
    const QString j = QStringLiteral("记");
    // With false the number is only looked at and nothing is kept, so the next call with true
    // still gets 1.
    EXPECT_EQ(s.NextVouchNo(3, j, false), 1);
    EXPECT_EQ(s.NextVouchNo(3, j, true), 1);
    EXPECT_EQ(s.NextVouchNo(3, j, true), 2);   // 1 is reserved
    // Voucher 9 is stored while 1 and 2 are merely reserved. The next number follows the highest
    // in use, giving 10, and does not go back to 3.
    s.AccConn()->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode) VALUES (3, ?, 1, 9, 1, '1001')"), {j});
    EXPECT_EQ(s.NextVouchNo(3, j, true), 10);  // never a stored number
    EXPECT_TRUE(s.LockVouch(3, j, 9, QStringLiteral("GL0201")));
    EXPECT_TRUE(s.LockVouch(3, j, 9, QStringLiteral("GL0201"))); // ours already
    s.UnlockVouch(3, j, 9);
    // Clears what is left: the reservations of 1, 2 and 10, and the second of the two holds on
    // voucher 9, of which the line before gave back only one.
    s.UnlockAll();
    EXPECT_EQ(s.AccConn()->scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")).toInt(), 0);
}

TEST(AccInfo, FreshSetReadsDefaultsAndSetOptionIsSeenAtOnce)
{
    test::TestDb db;
    db.createAccountSet();
    LoginObject lo(db.settings());
    ASSERT_TRUE(login(lo));
    SysObject s;
    s.Init(lo);
    // Kept as a reference on purpose. The later checks read the same object after SetOption,
    // without asking for it again, and so show that a written option reaches those who already
    // hold it.
    const AccInfo& a = s.AccInfo();
    using B = std::function<bool(const AccInfo&)>;
    using I = std::function<int(const AccInfo&)>;
    // Ties each stored key to the field it fills. The two names often have little in common, so a
    // field filled from the wrong key shows up here, provided the defaults differ.
    const std::pair<const char*, B> bools[] = {
        {"bMakShtSort", [](const AccInfo& x) { return x.DateOrder; }},
        {"bProofModify", [](const AccInfo& x) { return x.ModifyOthers; }},
        {"bCheque", [](const AccInfo& x) { return x.ChequeCtl; }},
        {"bVouchCode", [](const AccInfo& x) { return x.VouchRightByKm; }},
        {"bVouchCtlPZLB", [](const AccInfo& x) { return x.VouchRightBySign; }},
        {"bProofSndSprt", [](const AccInfo& x) { return x.ManualVouchNo; }},
        {"bMakShtCtl", [](const AccInfo& x) { return x.BudgetCtl; }},
        {"bXJLL", [](const AccInfo& x) { return x.CashFlowRequired; }},
        {"bViewOtherPZ", [](const AccInfo& x) { return x.ViewOthers; }},
        {"bAutoInsertPZNum", [](const AccInfo& x) { return x.FillNoGaps; }},
        {"bPzPSCheckRight", [](const AccInfo& x) { return x.BatchAuditCheck; }},
        {"bMasterSign", [](const AccInfo& x) { return x.MasterSign; }},
        {"bProofSign", [](const AccInfo& x) { return x.CashierSign; }},
        {"bProofVert", [](const AccInfo& x) { return x.AuditByUser; }},
        {"bProofFoldNote", [](const AccInfo& x) { return x.PrnVouchNames; }},
        {"bPrnKmCode", [](const AccInfo& x) { return x.PrnKmCode; }},
        {"bQryCtlSubj", [](const AccInfo& x) { return x.QryByKm; }},
        {"bPZFZCtlFZ", [](const AccInfo& x) { return x.AssRight; }},
        {"bCusDisplay", [](const AccInfo& x) { return x.CusDisplay; }},
        {"bSupDisplay", [](const AccInfo& x) { return x.VenDisplay; }},
        {"iDatOutStl", [](const AccInfo& x) { return x.PageByYear; }},
        {"bAlgnWithBlk", [](const AccInfo& x) { return x.FillBlankLines; }},
        {"bProofFitPrt", [](const AccInfo& x) { return x.FitPrint; }},
        {"bPrnSaveInClient", [](const AccInfo& x) { return x.PrnOnClient; }},
        {"iXchgRateStl", [](const AccInfo& x) { return x.FixedRate; }},
        {"iCtlStlCust", [](const AccInfo& x) { return x.CusByAR; }},
        {"iCtlStlProvid", [](const AccInfo& x) { return x.VenByAP; }},
    };
    const std::pair<const char*, I> ints[] = {
        {"iCashKmCtl", [](const AccInfo& x) { return x.DeficitCtl; }},
        {"iPZDisp", [](const AccInfo& x) { return x.MergeDisplay; }},
        {"iBreifWdth", [](const AccInfo& x) { return x.DigestWidth; }},
        {"iMnyDgt", [](const AccInfo& x) { return x.MoneyWidth; }},
        {"iFgnCurDgt", [](const AccInfo& x) { return x.FcWidth; }},
        {"iQuanDgt", [](const AccInfo& x) { return x.QtyWidth; }},
        {"iExchLength", [](const AccInfo& x) { return x.RateWidth; }},
        {"iPriceLength", [](const AccInfo& x) { return x.PriceWidth; }},
        {"iQuanDecDgt", [](const AccInfo& x) { return x.QtyDecimals; }},
        {"iPriceDecDgt", [](const AccInfo& x) { return x.PriceDecimals; }},
        {"iMnyPrtLn", [](const AccInfo& x) { return x.LinesMoney; }},
        {"iFgnCurPrnLn", [](const AccInfo& x) { return x.LinesFc; }},
        {"iQuanMnyPrnLn", [](const AccInfo& x) { return x.LinesQtyMoney; }},
        {"iQuanFgnCurPrnLn", [](const AccInfo& x) { return x.LinesQtyFc; }},
        {"iMnyDryPrnLn", [](const AccInfo& x) { return x.LinesJnlMoney; }},
        {"iFgnCurDryPrnLn", [](const AccInfo& x) { return x.LinesJnlFc; }},
        {"iQuanMnyDryPrnLn", [](const AccInfo& x) { return x.LinesJnlQtyMoney; }},
        {"iQuanFgnDryPrnLn", [](const AccInfo& x) { return x.LinesJnlQtyFc; }},
        {"iMnyMulPrnLn", [](const AccInfo& x) { return x.LinesMulti; }},
        {"iMnyPzPrnLn", [](const AccInfo& x) { return x.VouchLinesMoney; }},
        {"iQuanFgnPzPrnLn", [](const AccInfo& x) { return x.VouchLinesQtyFc; }},
    };
    // Fetches the default from the schema's own rows, so a changed default needs no change here. A
    // key without a row is reported as a failure and does not pass quietly as empty; a null
    // default counts as empty text.
    auto def = [](const char* key) {
        for (const auto& r : schema::optionRows())
            if (QString::fromLatin1(r.name) == QLatin1String(key)) return QString::fromUtf8(r.def ? r.def : "");
        ADD_FAILURE() << "no default row for " << key;
        return QString();
    };
    for (const auto& [key, get] : bools) EXPECT_EQ(get(a), optionRuleU(def(key))) << key;
    for (const auto& [key, get] : ints) EXPECT_EQ(get(a), def(key).toInt()) << key;
    EXPECT_EQ(a.FineBudget, def("iPlanCtlStl") == QLatin1String("1"));
    // The sort options are stored as "1" or something else but read as 2 or 1, so comparing them
    // with the plain number would be wrong.
    EXPECT_EQ(a.DeptSort, def("iDepSrtStl") == QLatin1String("1") ? 2 : 1);
    EXPECT_EQ(a.PersonSort, def("iPerSrtStl") == QLatin1String("1") ? 2 : 1);
    EXPECT_EQ(a.ItemSort, def("iItmSrtStl") == QLatin1String("1") ? 2 : 1);
    EXPECT_EQ(a.AccId, kAcc);
    EXPECT_FALSE(a.CurName.isEmpty());

    // Written options are seen at once; the sort keys and their properties use other numbers.
    const bool was = a.DateOrder;
    // Writes the opposite of the present value, so the check means something whichever default the
    // option has.
    ASSERT_TRUE(s.SetOption(QStringLiteral("GL"), QStringLiteral("bMakShtSort"), was ? QStringLiteral("False") : QStringLiteral("True")));
    EXPECT_EQ(a.DateOrder, !was);
    EXPECT_EQ(s.GetOption(QStringLiteral("GL"), QStringLiteral("bMakShtSort")), was ? QStringLiteral("False") : QStringLiteral("True"));
    ASSERT_TRUE(s.SetOption(QStringLiteral("GL"), QStringLiteral("iDepSrtStl"), QStringLiteral("1")));
    EXPECT_EQ(a.DeptSort, 2);
    ASSERT_TRUE(s.SetOption(QStringLiteral("GL"), QStringLiteral("iMnyDgt"), QStringLiteral("17")));
    EXPECT_EQ(a.MoneyWidth, 17);
    ASSERT_TRUE(s.SetOption(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"), QStringLiteral("False")));
    EXPECT_FALSE(a.CusByAR);
    // Rules: F treats empty as true, U as false, T only "True"/"true".
    EXPECT_TRUE(optionRuleF(QString()));
    EXPECT_FALSE(optionRuleU(QString()));
    EXPECT_FALSE(optionRuleT(QStringLiteral("TRUE")));
    EXPECT_TRUE(optionRuleU(QStringLiteral("TRUE")));
}

TEST(DataAuth, ListsAreBoundSubQueries)
{
    test::TestDb db;
    auto comp = db.createAccountSet();
    schema::addOperator(db.settings(), {kAcc, QStringLiteral("u3"), QStringLiteral("王五"), false}, QStringLiteral("pw3"));
    // Removes any existing entry first, so that the kind "code" is certain to be under control and
    // listed once.
    comp->Execute(QStringLiteral("DELETE FROM aa_busobject WHERE cbusobid = 'code'"));
    comp->Execute(QStringLiteral("INSERT INTO aa_busobject (cbusobid, cbusobname, iauthtype, bauthcontrol) VALUES ('code', '科目', 0, 1)"));
    // Gives u3 account 1001 for reading only and 1002 for reading and writing. A query for R must
    // therefore find two accounts and one for W a single account, although the stored right of
    // 1002 is "RW".
    comp->Execute(QStringLiteral("INSERT INTO aa_holdauth (cbusobid, isusergroup, cuserid, caccode, cfuncid) VALUES ('code', 0, 'u3', '1001', 'R')"));
    comp->Execute(QStringLiteral("INSERT INTO aa_holdauth (cbusobid, isusergroup, cuserid, caccode, cfuncid) VALUES ('code', 0, 'u3', '1002', 'RW')"));

    DataAuth da;
    da.Init(comp, QStringLiteral("u3"), 0, 0);
    const AuthSubQuery r = da.AuthSql(QStringLiteral("code"), {}, QStringLiteral("R"));
    ASSERT_FALSE(r.isUnrestricted());
    ASSERT_FALSE(r.none);
    // The condition carries placeholders and its values travel apart in params, so the two have to
    // be passed together. A further parameter of the query would have to keep the order of the
    // placeholders.
    DbRecordset rs = comp->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ") + r.inCondition(QStringLiteral("ccode")) +
                                             QStringLiteral(" ORDER BY ccode"), r.params);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.str(QStringLiteral("ccode")), QStringLiteral("1001"));
    const AuthSubQuery w = da.AuthSql(QStringLiteral("code"), {}, QStringLiteral("W"));
    EXPECT_EQ(comp->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ") + w.inCondition(QStringLiteral("ccode")), w.params).RecordCount(), 1);
    EXPECT_TRUE(da.HasRight(QStringLiteral("code"), QStringLiteral("1001"), QString(), QStringLiteral("R")));
    EXPECT_FALSE(da.HasRight(QStringLiteral("code"), QStringLiteral("1001"), QString(), QStringLiteral("W")));
    // A code with a quote is only a value.
    EXPECT_FALSE(da.HasRight(QStringLiteral("code"), QStringLiteral("1001' OR '1'='1"), QString(), QStringLiteral("R")));
    // Another operator without rows: no right at all; the supervisor: unrestricted.
    DataAuth none;
    // No rights and no restriction must not be confused. An operator without rows gets a condition
    // that is false for every row, so a query built from it stays valid and finds nothing.
    none.Init(comp, QStringLiteral("nobody"), 0, 0);
    EXPECT_TRUE(none.AuthSql(QStringLiteral("code")).none);
    EXPECT_EQ(none.AuthSql(QStringLiteral("code")).text(), QStringLiteral("1=2"));
    DataAuth master;
    master.Init(comp, QStringLiteral("demo"), 0, 0);
    EXPECT_TRUE(master.IsAdmin());
    EXPECT_TRUE(master.AuthSql(QStringLiteral("code")).isUnrestricted());
    // Kinds not under control are unrestricted.
    EXPECT_FALSE(da.IsItemControlled(QStringLiteral("vendor")));
    EXPECT_TRUE(da.AuthSql(QStringLiteral("vendor")).isUnrestricted());
}

TEST(SysObject, BalancesIncludeUnpostedLinesWhenAsked)
{
    test::TestDb db;
    auto comp = db.createAccountSet();
    LoginObject lo(db.settings());
    ASSERT_TRUE(login(lo));
    SysObject s;
    s.Init(lo);
    comp->Execute(QStringLiteral("DELETE FROM GL_accsum WHERE ccode = '1001'"));
    // Builds a year by hand: January opens with 100, takes a debit of 50 and closes with 150; the
    // other months open and close with 150 and have no movement.
    for (int p = 1; p <= 12; ++p)
        comp->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me) VALUES ('1001', ?, ?, ?, ?, 0, '借', ?)"),
                      {p, QStringLiteral("借"), Money::fromUnits(p == 1 ? 100 : 150).toDb(), Money::fromUnits(p == 1 ? 50 : 0).toDb(),
                       Money::fromUnits(150).toDb()});
    // Two vouchers of January that are not in the sums: a credit of 400, which counts when
    // unposted lines are asked for, and a voided debit of 999, which must not count either way.
    comp->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc, ibook) VALUES (1, '记', 1, 1, 1, '1001', 0, ?, 0)"),
                  {Money::fromUnits(400).toDb()});
    comp->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc, ibook, iflag) VALUES (1, '记', 1, 2, 1, '1001', ?, 0, 0, 1)"),
                  {Money::fromUnits(999).toDb()}); // voided
    Balance b;
    // Without the unposted lines, period 2 opens with 150. The debit sum is 50 although period 2
    // itself has none, so it runs from the start of the year.
    ASSERT_TRUE(s.KmBal(QStringLiteral("1001"), 2, b, true, false));
    EXPECT_EQ(b.BeginAmt, Money::fromUnits(150));
    EXPECT_EQ(b.EndDir, QStringLiteral("借"));
    EXPECT_EQ(b.SumDebit, Money::fromUnits(50));
    // With them, 150 less 400 gives -250, shown as 250 on the credit side. The opening of period 2
    // has turned as well, since the voucher belongs to January. Had the voided 999 counted, the
    // balance would have stayed on the debit side.
    ASSERT_TRUE(s.KmBal(QStringLiteral("1001"), 2, b, true, true));
    EXPECT_EQ(b.BeginDir, QStringLiteral("贷"));
    EXPECT_EQ(b.EndAmt, Money::fromUnits(250));
    EXPECT_EQ(b.SumCredit, Money::fromUnits(400));
    EXPECT_FALSE(s.KmBal(QStringLiteral("9999"), 1, b));
}

TEST(SysObject, TextsDatesAndPeriods)
{
    // Lengths are counted with two bytes for a Chinese character: 2 + 2 * 2 = 6. CutBytes does not
    // split one: of three bytes the first character uses two, the next does not fit, and the odd
    // byte is dropped.
    EXPECT_EQ(SysObject::ByteLen(QStringLiteral("ab现金")), 6);
    EXPECT_EQ(SysObject::CutBytes(QStringLiteral("现金ab"), 3), QStringLiteral("现"));
    EXPECT_EQ(SysObject::DateToText(QDate()), QStringLiteral("0100.01.01"));
    EXPECT_EQ(SysObject::TextToDate(QStringLiteral("2026.3.5")), QDate(2026, 3, 5));
    // Digits and dashes typed in full width are read like the ordinary ones, with or without
    // separators.
    EXPECT_EQ(SysObject::TextToDate(QString::fromUtf8("２０２６－１２－３１")), QDate(2026, 12, 31));
    EXPECT_EQ(SysObject::TextToDate(QString::fromUtf8("２０２６０３０５")), QDate(2026, 3, 5));
    EXPECT_FALSE(SysObject::CheckDateText(QStringLiteral("2026-02-30")));

    test::TestDb db;
    db.createAccountSet();
    LoginObject lo(db.settings());
    ASSERT_TRUE(login(lo));
    SysObject s;
    s.Init(lo);
    // Comes from the March date in login(). A date outside the year of the set has period 0, so a
    // caller must be ready for it, while MonthText counts from 0 and gives January there.
    EXPECT_EQ(s.LoginInfo().Period, 3);
    EXPECT_EQ(s.DateToPeriod(QDate(2026, 12, 31)), 12);
    EXPECT_EQ(s.DateToPeriod(QDate(2027, 1, 1)), 0);
    EXPECT_EQ(s.Periods().MonthText(0), QStringLiteral("2026.01"));
    EXPECT_EQ(s.CurUser().IsMaster, lo.IsAdmin());
    // The list runs from the top account down and ends with the account itself.
    EXPECT_EQ(s.ParentCodes(QStringLiteral("100201")), (QStringList{QStringLiteral("1002"), QStringLiteral("100201")}));
    EXPECT_EQ(s.ResolveKm(QStringLiteral("库存现金")), QStringLiteral("1001"));
    EXPECT_EQ(s.ResolveKm(QStringLiteral("no such'")), QString());
    // The same base name gives a new table name with each call, so two uses in one session do not
    // meet in one table.
    const QString t1 = s.TempTableName(QStringLiteral("JizTemp1")), t2 = s.TempTableName(QStringLiteral("JizTemp1"));
    EXPECT_NE(t1, t2);
    s.PrintDatabase()->Execute(QStringLiteral("CREATE TABLE %1 (a INTEGER)").arg(t1));
    EXPECT_TRUE(s.PrintDatabase()->tableExists(t1));
}

TEST(LoginObject, StoredRightIdsAreNotPatterns)
{
    test::TestDb db;
    auto o = test::TestDb::demoOptions();
    o.demo = false;
    db.createAccountSet(o);
    schema::addOperator(db.settings(), {kAcc, QStringLiteral("u1"), QStringLiteral("张三"), false}, QStringLiteral("Geheim-7"));
    auto sys = db.system();
    LoginObject lo(db.settings());
    ASSERT_TRUE(login(lo, QStringLiteral("u1"), QStringLiteral("Geheim-7"))) << lo.ErrDescription().toStdString();
    // A stored right id covers the functions it begins; "%" and "_" in it are characters.
    struct Case { const char* right; const char* function; bool granted; };
    // Each case sets one stored right against one function. "GL02" covers GL0210 because the
    // function begins with it. "GL021_" would cover it too if the underscore stood for any
    // character, and "%" would cover everything; read as plain characters, neither begins GL0210.
    const Case cases[] = {{"GL02", "GL0210", true},  {"GL0210", "GL0210", true}, {"GL021", "GL0211", true},
                          {"GL%", "GL0210", false},  {"%", "GL0210", false},     {"GL021_", "GL0210", false},
                          {"GL_2", "GL0210", false}, {"GL02", "GL0301", false}};
    for (const Case& c : cases) {
        // Changes the stored right under a session that stays logged in. The next check has to see
        // it, so rights must be read anew and not kept from the login.
        sys->Execute(QStringLiteral("UPDATE ua_holdauth SET cauth_id = ? WHERE cuser_id = 'u1'"), {QString::fromLatin1(c.right)});
        // taskCheck only asks for the right, and no task has to be ended between the cases.
        EXPECT_EQ(lo.TaskExec(QString::fromLatin1(c.function), taskCheck), c.granted) << c.right << " " << c.function;
        if (!c.granted) { EXPECT_EQ(lo.ErrNumber(), leNoRight) << c.right; }
        lo.ClearError();
    }
}

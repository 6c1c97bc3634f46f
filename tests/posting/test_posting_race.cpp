// Two stations posting the same month at once: every line is posted once, the balances are the
// posted lines' sums, and the station that finds nothing left says so.
#include "PostingFixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <iostream>
#include <memory>
#include <string>

using namespace gl;
using namespace gl::test;
using namespace std::chrono_literals;

namespace {

const char* kRaceDataVar = "GL_POSTING_RACE_DATA";
const char* kRacePgVar = "GL_POSTING_RACE_PG";
// Set: the station posts with the cashier's and the supervisor's signatures required.
const char* kRaceSignVar = "GL_POSTING_RACE_SIGN";

void raceVoucher(PostingEnv& e, int ino, double amount, const char* cus)
{
    Line l;
    l.ino = ino; l.inid = 1; l.ccode = QStringLiteral("883101"); l.md = Y(amount); l.ccus = QString::fromLatin1(cus); e.line(l);
    l = Line(); l.ino = ino; l.inid = 2; l.ccode = QStringLiteral("8832"); l.mc = Y(amount); e.line(l);
}

// A posting station in a process of its own: selects month 1, says so, runs when told and
// prints what the run reported.
std::unique_ptr<QProcess> startStation(const DbSettings& s, bool signing = false)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (signing) env.insert(QString::fromLatin1(kRaceSignVar), QStringLiteral("1"));
    if (s.backend == Backend::PostgreSQL) env.insert(QString::fromLatin1(kRacePgVar), s.pgConnInfo);
    else env.insert(QString::fromLatin1(kRaceDataVar), s.dataDir);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PostingRace.Station")});
    return p;
}

// The station's output up to and with the line that begins with word.
QString waitFor(QProcess& p, const char* word)
{
    QByteArray out;
    for (;;) {
        const int i = out.indexOf(word);
        if (i >= 0 && out.indexOf('\n', i) > 0) return QString::fromUtf8(out.mid(i, out.indexOf('\n', i) - i));
        if (!p.waitForReadyRead(60000)) {
            ADD_FAILURE() << "no " << word << ": " << out.toStdString() << p.readAllStandardError().toStdString();
            return {};
        }
        out += p.readAllStandardOutput();
    }
}

} // namespace

// Runs only as a station of the test below.
TEST(PostingRace, Station)
{
    const QString data = qEnvironmentVariable(kRaceDataVar), pg = qEnvironmentVariable(kRacePgVar);
    if (data.isEmpty() && pg.isEmpty()) GTEST_SKIP() << "runs as a station process only";
    const DbSettings s = pg.isEmpty() ? DbSettings::sqlite(data) : DbSettings::postgres(pg);
    auto c = DbConnection::openCompany(s, QStringLiteral("001"), 2026);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    periodend::JzOptions o;
    o.cashierSign = o.masterSign = qEnvironmentVariableIsSet(kRaceSignVar);
    periodend::JzPosting jp(c, QStringLiteral("记账人"), o);
    ASSERT_TRUE(jp.JzSelect(1, {}));
    std::cout << "SELECTED" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    ui::clearShownMessages();
    const bool posted = jp.JzRun(1);
    QStringList shown;
    for (const ui::ShownMessage& m : ui::shownMessages()) shown << m.text;
    std::cout << "RESULT " << (posted ? 1 : 0) << ' ' << shown.join(QLatin1Char('|')).toStdString() << std::endl;
}

// Both stations selected the month's three vouchers before either ran. Behind a line held by a
// third session both runs wait; once it is let go one posts and the other finds every line
// posted. One after the other, the second finds the same.
TEST(PostingRace, TwoRunsOfOneMonthPostEachLineOnce)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "both waiting behind a held line" : "one after the other");
        PostingEnv e;
        e.code(QStringLiteral("8831"), 1, false);
        e.code(QStringLiteral("883101"), 2, true, {}, {}, true);
        e.code(QStringLiteral("8832"), 1, true);
        raceVoucher(e, 1, 100, "001");
        raceVoucher(e, 2, 250, "001");
        raceVoucher(e, 3, 70.25, "002");

        std::unique_ptr<QProcess> st[2];
        for (auto& p : st) {
            p = startStation(e.db.settings());
            ASSERT_FALSE(waitFor(*p, "SELECTED").isEmpty());
        }
        QString result[2];
        if (held) {
            // Another station edits a line of voucher 2 and has not saved yet.
            DbConnectionPtr third = e.db.company();
            third->BeginTrans();
            third->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = 1 AND ino_id = 2 AND inid = 1"),
                           {QStringLiteral("改过的摘要")});
            for (auto& p : st) {
                p->write("go\n");
                p->waitForBytesWritten(10000);
            }
            untilSessionsWait(*e.c, 2, 1s);
            third->CommitTrans();
            for (int i = 0; i < 2; ++i) result[i] = waitFor(*st[i], "RESULT");
        } else {
            for (int i = 0; i < 2; ++i) {
                st[i]->write("go\n");
                result[i] = waitFor(*st[i], "RESULT");
            }
        }
        for (auto& p : st) p->waitForFinished(60000);

        // One run posted, the other told that nothing was left: no second "记账完毕！".
        const QString done = QStringLiteral("RESULT 1 记账完毕！");
        const QString none = QStringLiteral("RESULT 0 无可记账凭证！");
        EXPECT_TRUE((result[0] == done && result[1] == none) || (result[0] == none && result[1] == done))
            << result[0].toStdString() << " / " << result[1].toStdString();
        if (!held) {
            EXPECT_EQ(result[1], none);
        }

        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1 AND ibook = 1 AND cbook = ?"),
                          {QStringLiteral("记账人")}), 6);
        if (held) {
            EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE cdigest = ?"), {QStringLiteral("改过的摘要")}), 1);
        }
        // The balances are the sums of the posted lines, once.
        for (const char* code : {"8831", "883101", "8832"}) {
            const BalRow b = e.sum(QString::fromLatin1(code), 1);
            EXPECT_EQ(b.md, Y(code[3] == '1' ? 420.25 : 0)) << code;
            EXPECT_EQ(b.mc, Y(code[3] == '2' ? 420.25 : 0)) << code;
            EXPECT_EQ(e.sum(QString::fromLatin1(code), 12).me, Y(420.25)) << code;
        }
        EXPECT_EQ(e.ass(QStringLiteral("883101"), QStringLiteral("ccus_id = ?"), {QStringLiteral("001")}, 1).md, Y(350));
        EXPECT_EQ(e.ass(QStringLiteral("883101"), QStringLiteral("ccus_id = ?"), {QStringLiteral("002")}, 1).md, Y(70.25));
        // The record of the last run lists the vouchers posted.
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond WHERE iperiod = 1")), 3);
    }
}

namespace {

// Three cash vouchers of 100, 250 and 70 (numbers 1 to 3), audited and signed by the cashier
// and the supervisor.
void signedCashVouchers(PostingEnv& e)
{
    e.code(QStringLiteral("8801"), 1, true, {}, {}, false, true);
    e.code(QStringLiteral("8832"), 1, true);
    const double amounts[] = {100, 250, 70};
    for (int ino = 1; ino <= 3; ++ino) {
        Line l;
        l.ino = ino; l.inid = 1; l.ccode = QStringLiteral("8801"); l.md = Y(amounts[ino - 1]); l.ccashier = QStringLiteral("出纳");
        e.line(l);
        l.inid = 2; l.ccode = QStringLiteral("8832"); l.md = Money(); l.mc = Y(amounts[ino - 1]);
        e.line(l);
        e.c->Execute(QStringLiteral("INSERT INTO gl_ltdata1 (iperiod, isignseq, ino_id, cMaster) VALUES (1, 1, ?, '主管')"), {ino});
    }
}

// What another station does to voucher 2 after the selection: each leaves it not postable.
struct LostRight {
    const char* what;
    const char* sql;
};
const LostRight kLostRights[] = {
    {"cashier's signature cancelled", "UPDATE GL_accvouch SET ccashier = NULL WHERE iperiod = 1 AND ino_id = 2 AND ccashier = '出纳'"},
    {"audit cancelled", "UPDATE GL_accvouch SET ccheck = NULL WHERE iperiod = 1 AND ino_id = 2"},
    {"marked in error", "UPDATE GL_accvouch SET iflag = 2 WHERE iperiod = 1 AND ino_id = 2"},
    {"supervisor's signature cancelled", "DELETE FROM gl_ltdata1 WHERE iperiod = 1 AND ino_id = 2"},
};

// Voucher 2 unposted whole, vouchers 1 and 3 posted, the balances theirs, the run's record
// without voucher 2.
void expectTwoLeftOut(PostingEnv& e)
{
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1 AND ino_id = 2 AND ibook = 0 AND cbook IS NULL")), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1 AND ino_id <> 2 AND ibook = 1 AND cbook = ?"),
                      {QStringLiteral("记账人")}), 4);
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 1).md, Y(170));
    EXPECT_EQ(e.sum(QStringLiteral("8832"), 1).mc, Y(170));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond WHERE iperiod = 1")), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond WHERE iperiod = 1 AND ino_id = 2")), 0);
}

QStringList shownTexts()
{
    QStringList shown;
    for (const ui::ShownMessage& m : ui::shownMessages()) shown << m.text;
    return shown;
}

} // namespace

// Signing takes no task: between a station's selection and its run another station cancels a
// signature or the audit of a selected voucher, or marks it in error. The run posts the others
// and leaves that voucher unposted whole; when it was the only one selected, nothing is posted
// and the run says so.
TEST(PostingRace, AVoucherThatLostItsRightToBePostedAfterTheSelectionStaysUnposted)
{
    for (const LostRight& lost : kLostRights) {
        for (const bool alone : {false, true}) {
            SCOPED_TRACE(std::string(lost.what) + (alone ? ", selected alone" : ", selected with others"));
            PostingEnv e;
            signedCashVouchers(e);
            periodend::JzOptions o;
            o.cashierSign = o.masterSign = true;
            periodend::JzPosting a = e.posting(o);
            procs::JzCondition cond;
            if (alone) cond.ranges = {procs::JzRange{1, {{2, 2}}}};
            ASSERT_TRUE(a.JzSelect(1, cond));
            DbConnectionPtr b = e.db.company();
            ASSERT_GT(b->Execute(QString::fromUtf8(lost.sql)), 0);
            ui::clearShownMessages();
            if (alone) {
                EXPECT_FALSE(a.JzRun(1));
                EXPECT_EQ(a.lastErrorNumber(), -3);
                EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("无可记账凭证！")});
                EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
                EXPECT_FALSE(e.sum(QStringLiteral("8801"), 1).found && e.sum(QStringLiteral("8801"), 1).md != Money());
            } else {
                EXPECT_TRUE(a.JzRun(1));
                EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("记账完毕！")});
                expectTwoLeftOut(e);
            }
        }
    }
}

// The same while the run waits: a third station holds voucher 2's lines when the run starts
// and cancels its cashier's signature or audit, or marks it in error, while the run waits for
// it. The run reads the voucher as that station left it.
TEST(PostingRace, AVoucherThatLostItsRightToBePostedWhileTheRunWaitsStaysUnposted)
{
    for (size_t i = 0; i < 3; ++i) {
        const LostRight& lost = kLostRights[i];
        SCOPED_TRACE(lost.what);
        PostingEnv e;
        signedCashVouchers(e);
        std::unique_ptr<QProcess> st = startStation(e.db.settings(), true);
        ASSERT_FALSE(waitFor(*st, "SELECTED").isEmpty());
        DbConnectionPtr third = e.db.company();
        third->BeginTrans();
        ASSERT_GT(third->Execute(QString::fromUtf8(lost.sql)), 0);
        st->write("go\n");
        st->waitForBytesWritten(10000);
        untilSessionsWait(*e.c, 1, 1s);
        third->CommitTrans();
        EXPECT_EQ(waitFor(*st, "RESULT"), QStringLiteral("RESULT 1 记账完毕！"));
        st->waitForFinished(60000);
        expectTwoLeftOut(e);
    }
}

// PostgreSQL reads each held line as the other station left it: a station that cancels the
// audit of one line of a voucher only, while the run waits for that line, would leave the
// voucher half posted. The run refuses then, posts nothing and says why.
TEST(PostingRace, AVoucherHalfPostableOnceHeldFailsTheRunWithNothingPosted)
{
    PostingEnv e;
    if (e.c->isSqlite()) GTEST_SKIP() << "SQLite's run holds the whole set from its start";
    signedCashVouchers(e);
    std::unique_ptr<QProcess> st = startStation(e.db.settings(), true);
    ASSERT_FALSE(waitFor(*st, "SELECTED").isEmpty());
    DbConnectionPtr third = e.db.company();
    third->BeginTrans();
    ASSERT_EQ(third->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = NULL WHERE iperiod = 1 AND ino_id = 2 AND inid = 2")), 1);
    st->write("go\n");
    st->waitForBytesWritten(10000);
    untilSessionsWait(*e.c, 1, 1s);
    third->CommitTrans();
    EXPECT_EQ(waitFor(*st, "RESULT"), QStringLiteral("RESULT 0 -4 凭证在记账时被修改，请重新记账"));
    st->waitForFinished(60000);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
    EXPECT_FALSE(e.sum(QStringLiteral("8801"), 1).found && e.sum(QStringLiteral("8801"), 1).md != Money());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond")), 0);
}

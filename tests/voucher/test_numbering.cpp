/*
 * Checks how voucher numbers are drawn, reserved and released when several stations share a
 * company. Stored vouchers sit in GL_accvouch and reservations in GL_mvcontrol, where cmachine
 * names the holding station. That station's row in gl_session, with its heartbeat, decides whether
 * the reservation still counts. Most tests plant such rows by hand and then draw or lock a number.
 * The final race starts this test program again as eight processes and compares the numbers they
 * print with the tables.
 */
#include "VoucherFixture.h"

#include <QDateTime>

#include "platform/login/TaskRegistry.h"
#include "voucher/PzNumber.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <iostream>

using namespace gl;
using namespace gl::test;

namespace {
const QString kSign = QStringLiteral("记");
}

TEST_F(VoucherTest, NewNumberFillsGapsOrTakesTheNext)
{
    struct Case {
        QList<int> used;
        bool fillGaps;
        int expected;
    };
    // With 1, 2 and 4 used the gap 3 is given; with 2 and 3 used the search starts below them and
    // gives 1. The rows with 32767 show that the bound being in use does not end the search while
    // lower numbers are free: 1 and 32767 give 2.
    const QList<Case> cases{
        {{1, 2, 4}, true, 3},
        {{2, 3}, true, 1},
        {{}, true, 1},
        {{1, 2, 3}, true, 4},
        {{1, 32767}, true, 2},
        {{32767}, true, 1},
    };
    auto scope = openCall();
    for (const Case& c : cases) {
        // Each case starts from an empty ledger, as numbers left by the previous one would fill
        // gaps.
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        for (int n : c.used) storeRaw(3, n, QDate(2026, 3, 1));
        EXPECT_EQ(pz::GetNewVoucherNo(3, kSign, false), c.expected) << c.used.size();
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(VoucherTest, NumberRangeExhausted)
{
    auto scope = openCall();
    // Every number up to the bound taken.
    conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, ibook) "
                                 "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 32767) "
                                 "SELECT 3, ?, 1, n, 1, ?, '1001', 0, 0, 0 FROM s"),
                  {kSign, QDate(2026, 3, 1)});
    // The insert above counts from 1 to 32767, so there is neither a gap nor a next number. The
    // result 0 stands for no number, and callers must test for it before storing.
    EXPECT_EQ(pz::GetNewVoucherNo(3, kSign, true), 0);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("凭证号已经超过取值范围，不能新增凭证。"));
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("提示信息"));
    // The mask keeps the icon part of the style and drops the button part, which lies in the low
    // four bits.
    EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbCritical));
    // A draw that fails must not leave a reservation behind.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
}

TEST_F(VoucherTest, ReservationsKeepStationsApart)
{
    auto scope = openCall();
    storeRaw(3, 1, QDate(2026, 3, 1));
    // Another station, alive on another workstation, holds number 2.
    auto sys = db.system();
    // Start and heartbeat are set to the current time, so the station counts as alive and its
    // reservation has to be respected.
    sys->Execute(QStringLiteral("INSERT INTO gl_session (cstation, cacc_id, iyear, cuser_id, chost, ipid, nstart, nbeat) "
                                "VALUES ('sother000000', '001', 2026, 'demo', 'ws-other', 0, ?, ?)"),
                 {QDateTime::currentSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch()});
    conn->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cuser, cmachine) VALUES (3, ?, 2, '张三', 'sother000000')"), {kSign});

    // Number 1 is stored and 2 is reserved elsewhere. The draw does not move on to 3, which could
    // leave a gap if 2 were given up; it returns 0 and asks the user to try again.
    EXPECT_EQ(pz::GetNewVoucherNo(3, kSign, true, QStringLiteral("GL0201")), 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("网络上有其他人正在保存凭证,请稍后再试。"));

    struct Case {
        int no;
        int code;
        QString message;
    };
    // Code 3 refuses a zero number, 2 a stored one, 1 a number held by another station, and 0
    // means reserved. The text for number 2 joins the host from gl_session with the user from
    // GL_mvcontrol.
    const QList<Case> cases{
        {0, 3, QStringLiteral("凭证号不能为空或零")},
        {1, 2, QStringLiteral("该凭证号已存在")},
        {2, 1, QStringLiteral("该凭证已被别的用户锁定,请稍候再试...\r\n锁定者：工作站[ws-other]，操作员[张三]")},
        {5, 0, QString()},
    };
    for (const Case& c : cases) {
        // Without this the message of the previous case would still be the last one, and number 5,
        // which succeeds silently, would fail.
        ui::clearShownMessages();
        EXPECT_EQ(pz::LockVoucherNo(3, kSign, c.no, true, QStringLiteral("GL0201")), c.code) << c.no;
        EXPECT_EQ(lastMessage(), c.message) << c.no;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
            EXPECT_EQ(ui::shownMessages().last().style & 0xF0, int(ui::vbExclamation));
        }
    }
    // The refused existing number leaves no reservation; the free one is held by this station.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE ino_id = 1")), 0);
    // The reservation is stored under the station as well as the user, because the clean-up at the
    // end of the call goes by station.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE ino_id = 5 AND cmachine = ?"), {st->station()}), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT cuser FROM GL_mvcontrol WHERE ino_id = 5")).toString(), st->sys->CurUser().Name);

    // The end of the call removes every reservation of the station, and only those.
    scope.reset();
    EXPECT_EQ(leftovers(st->station()), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = 'sother000000'")), 1);

    // Once its heartbeat is stale, the next number check sweeps it: number 2 is given, no gap.
    sys->Execute(QStringLiteral("UPDATE gl_session SET nbeat = nbeat - 100000 WHERE cstation = 'sother000000'"));
    scope = openCall();
    ui::clearShownMessages();
    // Number 1 is still stored, and the reservation on 2 went with the stale session, so 2 is the
    // first free number. The same draw was refused earlier in this test.
    EXPECT_EQ(pz::GetNewVoucherNo(3, kSign, true, QStringLiteral("GL0201")), 2);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = 'sother000000'")), 0);
    // The sweep takes the session row as well as the reservation.
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM gl_session WHERE cstation = 'sother000000'")).toInt(), 0);
}

TEST_F(VoucherTest, ClueNumbersAreDistinct)
{
    auto scope = openCall();
    // Collects the numbers already given, so a repeat is found wherever it occurs in the sequence,
    // not just next to its twin.
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        const QString n = pz::CancelApNo(QStringLiteral("PZ"), QStringLiteral("GL"));
        ASSERT_FALSE(n.isEmpty());
        EXPECT_FALSE(seen.contains(n));
        seen.insert(n);
    }
    // Another type and flag counts on its own.
    EXPECT_EQ(pz::CancelApNo(QStringLiteral("PZ"), QStringLiteral("AR")), QStringLiteral("1"));
}

// A login reads the live sessions, then sweeps the rows of the others. A station that logged
// in and reserved a number in between keeps its number; a gone station's row still goes.
TEST_F(VoucherTest, ALoginSweepingLeftoversKeepsTheNumberOfAStationThatCameSinceItReadTheSessions)
{
    auto sys = db.system();
    // This set is read before the next station registers, so it does not contain that station. The
    // order of these two lines creates the situation under test.
    const QSet<QString> live = session::clearGoneSessions(*sys, 180);
    const QString later = session::registerSession(*sys, QStringLiteral("001"), 2026, QStringLiteral("demo"));
    auto reserve = [&](int no, const QString& station) {
        conn->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (4, ?, ?, ?)"),
                      {QStringLiteral("记"), no, station});
    };
    reserve(9, later);
    // This station has no session row at all, so its reservation is a true leftover.
    reserve(10, QStringLiteral("sgone0000000"));
    // The sweep receives the outdated set together with the system connection. Going by the set
    // alone it would delete number 9 too; the session registered since then has to be found
    // through the connection.
    session::clearCompanyLeftovers(*conn, live, sys.get());
    auto held = [&](int no) {
        return conn->scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE iperiod = 4 AND ino_id = ?"), {no}).toInt();
    };
    EXPECT_EQ(held(9), 1);
    EXPECT_EQ(held(10), 0);
    // No call scope is open here to end the session, so the test removes its row itself.
    session::unregisterSession(*sys, later);
}

// Body of the drawing processes of the race below; does nothing in a normal run.
TEST(VoucherChild, Draw)
{
    // The parent process sets one of these two variables, depending on the backend. With neither
    // set the test is skipped.
    const QString data = qEnvironmentVariable("GL_VOUCHER_CHILD_DATA");
    const QString pg = qEnvironmentVariable("GL_VOUCHER_CHILD_PG");
    if (data.isEmpty() && pg.isEmpty()) GTEST_SKIP() << "helper process only";
    // Answers every message with OK, so a refused draw cannot leave the process waiting for a
    // user.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    Station s(pg.isEmpty() ? DbSettings::sqlite(data) : DbSettings::postgres(pg));
    pz::PzCallScope scope(s.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    DbConnection& c = *s.sys->AccConn();
    for (int i = 0; i < 12; ++i) {
        const int n = pz::GetNewVoucherNo(4, QStringLiteral("记"), true, QStringLiteral("GL0201"));
        const QString clue = pz::CancelApNo(QStringLiteral("PZ"), QStringLiteral("GL"));
        // The prefix lets the parent pick these lines out of the test framework's own output. The
        // clue number is printed before the voucher number is checked, so it is reported even when
        // the draw was refused.
        std::cout << "CLUE " << clue.toStdString() << std::endl;
        // A refused draw is normal while another station holds the next number. The round is given
        // up, not repeated.
        if (n <= 0) continue;
        try {
            c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, ibook) "
                                     "VALUES (4, ?, 1, ?, 1, ?, '1001', 0, 0, 0)"),
                      {QStringLiteral("记"), n, QDate(2026, 4, 1)});
            std::cout << "NO " << n << std::endl;
        } catch (const DbError& e) {
            // A failed insert is reported as a line of its own, which the parent treats as an
            // error.
            std::cout << "DUP " << n << std::endl;
        }
        // Released after the insert, not before: from then on the stored row keeps the number
        // taken, whereas an earlier release would let another process draw it.
        pz::releaseVoucherNo(4, QStringLiteral("记"), n);
    }
}

TEST_F(VoucherTest, EightStationsNeverDrawOneNumberTwice)
{
    QList<QProcess*> procs;
    for (int i = 0; i < 8; ++i) {
        auto* p = new QProcess;
        // The child needs the inherited environment to start, so the database location is added to
        // a copy of it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (db.settings().backend == Backend::PostgreSQL) env.insert(QStringLiteral("GL_VOUCHER_CHILD_PG"), db.settings().pgConnInfo);
        else env.insert(QStringLiteral("GL_VOUCHER_CHILD_DATA"), db.settings().dataDir);
        p->setProcessEnvironment(env);
        // Starts this same program limited to the drawing test. The waiting happens in a later
        // loop, so the eight processes run side by side.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=VoucherChild.Draw")});
        procs << p;
    }
    QList<int> numbers;
    QSet<QString> clues;
    int clueCount = 0;
    for (QProcess* p : procs) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
            EXPECT_FALSE(l.startsWith("DUP")) << l.toStdString();
            // A line such as "NO 17" yields 17 after the three leading characters are cut off.
            if (l.startsWith("NO ")) numbers << l.mid(3).trimmed().toInt();
            if (l.startsWith("CLUE ")) {
                ++clueCount;
                clues.insert(QString::fromLatin1(l.mid(5).trimmed()));
            }
        }
        delete p;
    }
    const QSet<int> distinct(numbers.begin(), numbers.end());
    // Refused draws are skipped, so fewer than 96 numbers are expected. More than eight shows that
    // some station drew repeatedly during the race.
    EXPECT_GT(numbers.size(), 8);
    EXPECT_EQ(distinct.size(), numbers.size());
    // Compares the printed numbers with the rows actually stored, so a lost insert would show as
    // well.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 4")), numbers.size());
    // Clue numbers are drawn in every round, refused or not, which makes 8 * 12 = 96.
    EXPECT_EQ(clueCount, 8 * 12);
    EXPECT_EQ(clues.size(), clueCount);
    EXPECT_FALSE(clues.contains(QString()));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
}

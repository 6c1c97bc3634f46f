// Clearing engine: hand ticks, the automatic stages, reversal, the account lock and the check,
// on posted entries written straight into a fresh account set.
#include "ClearingFixture.h"
#include "StationRace.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace gl;
using namespace gl::books::clearing;
using gl::test::ClearingEnv;

namespace {

// One posted entry of a case and the mark it must carry after the run. The defaults at the end let
// a row stop after expected, while a row that names a department has to write both foreign amounts
// first. A cleared entry expects the greatest month of its set: the entries of months 1, 2 and 4
// under bill P1 all expect 4.
struct StageLine {
    double debit, credit;
    int month;
    const char* bill; // nullptr: no bill number
    int expected;     // mark after the run, 0 open
    double fDebit = 0, fCredit = 0;
    const char* dept = nullptr;
};

// The counters here count entries, not sets: one cleared pair is 2, and bill group P1 with one
// debit and two credits is 3. account is a plain char pointer, so a comparison needs a std::string
// on one side to compare the text and not the addresses.
struct StageCase {
    const char* name;
    const char* account;
    ClearRules rules;
    std::vector<StageLine> lines;
    ClearResultRow counts; // only the counters are compared
};

// Each switch is assigned, also the false ones, because a default ClearRules has these stages on;
// the test of the stage texts relies on that with its empty rules. The many-to-many criteria keep
// their defaults.
ClearRules only(bool zr, bool zb, bool qe)
{
    ClearRules r;
    r.zr = zr;
    r.zb = zb;
    r.qe = qe;
    return r;
}

// With both criteria set, entries meet only if department and bill number agree. Under G1 the 60
// against 60 of D1 clears, while the 60 debit of D2 finds no credit. The 20 against 20 of D2
// balances too but carries no bill number, so it stays open.
ClearRules byBillAndDept()
{
    ClearRules r = only(false, false, false);
    r.byBill = true;
    r.byDept = true;
    return r;
}

// An entry cleared by several criteria adds to the counter of each one. Two entries cleared by
// department and bill number together therefore give counts(0, 0, 0, 2, 0, 2), not 1 and 1.
ClearResultRow counts(int zr, int zb, int qe, int dept = 0, int item = 0, int bill = 0)
{
    ClearResultRow r;
    r.zr = zr;
    r.zb = zb;
    r.qe = qe;
    r.deptCount = dept;
    r.itemCount = item;
    r.billCount = bill;
    return r;
}

const std::vector<StageCase>& stageCases()
{
    // Built on the first call and shared by three tests, so a new case also feeds the reversal and
    // the balance check. The case on stage order shows how the stages hand over: 80 against 80
    // under Q1 goes first (mark 2), then the pair of 40 (mark 3), and what is left, 30 + 70 - 100
    // = 0, clears as a full amount (mark 5).
    static const std::vector<StageCase> cases = {
        {"one to one: the first debit pairs, the second stays open", "8801", only(false, true, false),
         {{100, 0, 1, nullptr, 2}, {100, 0, 1, nullptr, 0}, {0, 100, 2, nullptr, 2}}, counts(0, 2, 0)},
        {"one to one: equal amounts on one side never pair", "8801", only(false, true, false),
         {{100, 0, 1, nullptr, 0}, {100, 0, 2, nullptr, 0}}, counts(0, 0, 0)},
        {"one to one leaves entries with a bill number alone", "8801", only(false, true, true),
         {{100, 0, 1, "B1", 0}, {0, 100, 2, nullptr, 0}}, counts(0, 0, 0)},
        {"many to one by bill number, one mark for the group", "8801", only(true, false, false),
         {{300, 0, 1, "P1", 4}, {0, 100, 2, "P1", 4}, {0, 200, 4, "P1", 4}, {50, 0, 1, "P2", 0}, {0, 49.99, 1, "P2", 0}},
         counts(3, 0, 0)},
        {"a bill group of nothing stays open", "8801", only(true, false, false), {{0, 0, 1, "P3", 0}}, counts(0, 0, 0)},
        {"full amount: two runs, the second with the greatest period", "8801", only(false, false, true),
         {{100, 0, 1, nullptr, 2}, {0, 100, 2, nullptr, 2}, {50, 0, 5, nullptr, 6}, {0, 50, 6, nullptr, 6}}, counts(0, 0, 4)},
        {"full amount: a balance that never returns to zero", "8801", only(false, false, true),
         {{100, 0, 1, nullptr, 0}, {0, 60, 2, nullptr, 0}, {0, 30, 3, nullptr, 0}}, counts(0, 0, 0)},
        {"near miss in every stage stays open", "8801", only(true, true, true),
         {{100, 0, 1, nullptr, 0}, {0, 99.99, 2, nullptr, 0}, {10, 0, 1, "N1", 0}, {0, 10.01, 1, "N1", 0}}, counts(0, 0, 0)},
        {"stages run in order: bill group, then pair, then full amount", "8801", only(true, true, true),
         {{80, 0, 1, "Q1", 2}, {0, 80, 2, "Q1", 2}, {40, 0, 3, nullptr, 3}, {0, 40, 3, nullptr, 3}, {30, 0, 4, nullptr, 5},
          {70, 0, 4, nullptr, 5}, {0, 100, 5, nullptr, 5}},
         counts(2, 2, 3)},
        {"currency account pairs on foreign amounts", "8802", only(false, true, false),
         {{700, 0, 1, nullptr, 2, 100, 0}, {0, 720, 2, nullptr, 2, 0, 100}}, counts(0, 2, 0)},
        {"many to many by department and bill number", "8801", byBillAndDept(),
         {{60, 0, 1, "G1", 3, 0, 0, "D1"}, {0, 60, 3, "G1", 3, 0, 0, "D1"}, {60, 0, 1, "G1", 0, 0, 0, "D2"}, {20, 0, 1, nullptr, 0, 0, 0, "D2"},
          {0, 20, 1, nullptr, 0, 0, 0, "D2"}},
         counts(0, 0, 0, 2, 0, 2)},
        {"supplier entries clear alike", "8803", only(true, true, true),
         {{0, 500, 1, nullptr, 2}, {500, 0, 2, nullptr, 2}}, counts(0, 2, 0)},
    };
    return cases;
}

TEST_F(ClearingEnv, AutomaticStagesTickExactlyTheRightEntries)
{
    int n = 0;
    for (const StageCase& k : stageCases()) {
        SCOPED_TRACE(k.name);
        // Each case gets a unit of its own. The cases on 8801 share one account, and the many
        // entries of 100 would otherwise pair across cases.
        const QString unit = QStringLiteral("U%1").arg(++n);
        std::vector<std::pair<qint64, int>> ids;
        for (const StageLine& l : k.lines) {
            Line e{QString::fromLatin1(k.account), unit, l.month, 10, l.debit, l.credit,
                   l.bill ? QVariant(QString::fromLatin1(l.bill)) : none(), l.fDebit, l.fCredit};
            // An entry without a department in the table keeps the one the fixture puts into Line.
            if (l.dept) e.dept = QString::fromLatin1(l.dept);
            ids.emplace_back(line(e), l.expected);
        }
        // Taken after the entries of this case are written and before the run. It therefore also
        // holds the entries of the earlier cases, which the run has to leave as they were.
        const auto before = marks();
        ClearScope s;
        // The kind has to fit the account: 8803 carries supplier entries, the other accounts of
        // the table customer entries.
        s.kind = k.account == std::string("8803") ? ClearKind::Supplier : ClearKind::Customer;
        s.account = QString::fromLatin1(k.account);
        s.unit = unit;
        const ClearRunResult r = autoClear(*sys, s, k.rules);
        auto after = marks();
        for (auto [id, expected] : ids) EXPECT_EQ(after[id], expected) << "entry " << id;
        // Nothing else touched.
        for (auto [id, m] : before)
            if (std::none_of(ids.begin(), ids.end(), [id = id](auto& x) { return x.first == id; })) { EXPECT_EQ(after[id], m); }
        // The counters are added up over the returned rows, so a case states totals and does not
        // depend on how the run spreads them over rows. Each row must still name the unit of the
        // case.
        ClearResultRow sum;
        for (const ClearResultRow& row : r.rows) {
            EXPECT_EQ(row.unit, unit);
            sum.zr += row.zr;
            sum.zb += row.zb;
            sum.qe += row.qe;
            sum.deptCount += row.deptCount;
            sum.itemCount += row.itemCount;
            sum.billCount += row.billCount;
        }
        EXPECT_EQ(std::tuple(sum.zr, sum.zb, sum.qe, sum.deptCount, sum.itemCount, sum.billCount),
                  std::tuple(k.counts.zr, k.counts.zb, k.counts.qe, k.counts.deptCount, k.counts.itemCount, k.counts.billCount));
        EXPECT_TRUE(r.skipped.isEmpty());
    }
}

TEST_F(ClearingEnv, PersonalStagesClearPerDepartmentAndPerson)
{
    // All lines go to account 8804 and are cleared by a single run, so the person code is what
    // keeps the groups apart. Equal amounts, such as the 100 of E1, E2 and E3, must not meet
    // across persons.
    struct P {
        const char* person;
        double debit, credit;
        int month;
        const char* bill;
        int expected;
    };
    const P lines[] = {
        {"E1", 0, 0, 1, "", 1},          // a bill number of nothing balances for a person
        {"E1", 100, 0, 1, "T1", 0},      // an unbalanced bill group stays open
        {"E1", 0, 90, 2, "T1", 0},
        {"E1", 50, 0, 1, "T2", 2},       // a balanced bill group of two entries: one group
        {"E1", 0, 50, 2, "T2", 2},
        {"E2", 100, 0, 1, nullptr, 2},   // two debits, one credit: one pair
        {"E2", 100, 0, 1, nullptr, 0},
        {"E2", 0, 100, 2, nullptr, 2},
        {"E3", 30, 0, 1, nullptr, 3},    // 30 + 70 against 100: the full amount
        {"E3", 70, 0, 2, nullptr, 3},
        {"E3", 0, 100, 3, nullptr, 3},
        {"E3", 0, 100, 4, nullptr, 0},   // after the cut-off month: never read
    };
    // Filled in the order of the table, so ids[i] belongs to lines[i] when the marks are compared.
    std::vector<qint64> ids;
    for (const P& p : lines)
        ids.push_back(line({QStringLiteral("8804"), QString::fromLatin1(p.person), p.month, 10, p.debit, p.credit,
                            p.bill ? QVariant(QString::fromUtf8(p.bill)) : none()}));
    ClearScope s;
    s.kind = ClearKind::Person;
    // Month 3 is the last month read. The balance of E3 runs 30, 100, 0 and closes in month 3,
    // which gives mark 3; the credit of month 4 keeps mark 0.
    s.cutoff = 3;
    const ClearRunResult r = autoClear(*sys, s);
    const auto m = marks();
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m.at(ids[i]), lines[i].expected) << "line " << i;
    // The result list counts the sets each stage cleared: bill-number groups, pairs, runs.
    ASSERT_EQ(r.rows.size(), 3u);
    // The checks by index rely on the rows coming in the order of the person codes. E1 shows 2
    // although three entries were marked: the entry of zero is one group, the two entries of T2
    // are the other.
    EXPECT_EQ(std::tuple(r.rows[0].person, r.rows[0].zr, r.rows[0].zb, r.rows[0].qe), std::tuple(QStringLiteral("E1"), 2, 0, 0));
    // One pair counts as 1 here, whereas the same two marked entries count as 2 in a customer run.
    EXPECT_EQ(std::tuple(r.rows[1].person, r.rows[1].zr, r.rows[1].zb, r.rows[1].qe), std::tuple(QStringLiteral("E2"), 0, 1, 0));
    EXPECT_EQ(std::tuple(r.rows[2].person, r.rows[2].zr, r.rows[2].zb, r.rows[2].qe), std::tuple(QStringLiteral("E3"), 0, 0, 1));
    // The lines name no department, so D1 is the one the fixture gives an entry by default.
    EXPECT_EQ(r.rows[2].dept, QStringLiteral("D1"));
}

// noEntries tells an account set with nothing to read apart from a run that read entries and
// matched none, since rows is empty in both cases.
TEST_F(ClearingEnv, NothingOpenSaysSo)
{
    ClearScope s;
    const ClearRunResult r = autoClear(*sys, s);
    EXPECT_TRUE(r.noEntries);
    EXPECT_TRUE(r.rows.empty());
}

TEST_F(ClearingEnv, HandTickAndUntick)
{
    // The entry is of month 2, but a hand tick takes the month of the login. Automatic marks are
    // plain months from 1 to 12 and hand ticks lie above 12, so the value alone tells which kind a
    // mark is. The last argument of toggleClear is the mark the caller has on screen.
    const qint64 id = line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 100, 0});
    // Login in March: 12 + 3.
    TickResult t = toggleClear(*sys, ClearKind::Customer, id, 0);
    EXPECT_EQ(t.outcome, TickOutcome::Done);
    EXPECT_EQ(t.mark, 15);
    EXPECT_EQ(mark(id), 15);
    // A stale screen is refused and changes nothing.
    t = toggleClear(*sys, ClearKind::Customer, id, 0);
    EXPECT_EQ(t.outcome, TickOutcome::Changed);
    EXPECT_EQ(mark(id), 15);
    // The same call goes both ways: once the mark on screen agrees with the stored 15, the entry
    // is opened. The outcome is Done in both directions, so a caller learns the new state from the
    // mark.
    t = toggleClear(*sys, ClearKind::Customer, id, 15);
    EXPECT_EQ(t.outcome, TickOutcome::Done);
    EXPECT_EQ(mark(id), 0);
    // An automatic mark is opened by hand as well.
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = 4 WHERE i_id = ?"), {id});
    EXPECT_EQ(toggleClear(*sys, ClearKind::Customer, id, 4).outcome, TickOutcome::Done);
    EXPECT_EQ(mark(id), 0);
    EXPECT_EQ(toggleClear(*sys, ClearKind::Customer, id + 1000, 0).outcome, TickOutcome::Missing);
    // The lock is given back every time.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);
}

// work runs on a station of its own (thread and connection) while a third connection holds
// holdSql uncommitted; once the station waits for it (PostgreSQL: seen in pg_locks; SQLite: a
// moment later) the holder commits. Returns "" or the exception the station met.
QString whileAnotherCommits(const test::TestDb& db, const QString& holdSql, const QVariantList& holdParams,
                            const std::function<void(SysObject&)>& work)
{
    using namespace std::chrono_literals;
    // The update stays uncommitted on a connection of its own, so a station that wants to write
    // the same row has to wait until the commit further down.
    DbConnectionPtr holder = db.company();
    holder->BeginTrans();
    holder->Execute(holdSql, holdParams);
    const bool pg = !holder->isSqlite();
    // error is a plain string because it is read only after the join. done and pid are atomic
    // because the loop below reads them while the thread is still running.
    QString error;
    std::atomic<bool> done = false;
    std::atomic<qint64> pid = 0;
    // Capturing by reference works because the thread is joined before this function returns, so
    // the locals and the caller's work outlive it.
    std::thread t([&] {
        // An exception that left the thread function would end the whole test program, so it is
        // turned into text and handed back to the caller.
        try {
            DbConnectionPtr conn = db.company();
            // The backend number has to be known before work starts, as the station may block
            // inside work. On SQLite pid stays 0, which also switches off the query on pg_locks
            // below.
            if (pg) pid = conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            // Connection and station are created inside the thread and go out of scope with the
            // try block, so nothing still uses the connection when the idle ones are closed.
            SysObject station;
            station.Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
            work(station);
        } catch (const std::exception& e) {
            error = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        }
        // The thread's connections end with it.
        DbConnection::closeIdleConnections();
        done = true;
    });
    // The two times mean different things. On PostgreSQL 20 s is only an upper limit, as the loop
    // leaves as soon as the wait is seen; on SQLite the wait cannot be observed, so the holder
    // simply keeps its transaction open for up to 300 ms and waited starts as true.
    const auto end = std::chrono::steady_clock::now() + (pg ? 20s : 300ms);
    bool waited = !pg;
    // The loop also ends when the station finishes early. On PostgreSQL waited is then still false
    // and the expectation at the end fails, so a run that never touched the held row cannot pass
    // as a test of the race.
    while (!done && std::chrono::steady_clock::now() < end) {
        // A row in pg_locks that is not granted is a lock the backend has asked for and is still
        // waiting for.
        if (pid && holder->scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {qint64(pid)}).toInt() > 0) {
            waited = true;
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    // The commit must come before the join. In the other order the station would wait for the row
    // and this thread for the station, and neither would go on.
    holder->CommitTrans();
    t.join();
    EXPECT_TRUE(waited) << "the station never waited for the held row";
    return error;
}

TEST_F(ClearingEnv, SecondWorkstationIsRefusedWhileTheFirstHoldsTheAccount)
{
    const qint64 d = line({QStringLiteral("8801"), QStringLiteral("U1"), 1, 5, 100, 0});
    const qint64 cr = line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 0, 100});
    const qint64 other = line({QStringLiteral("8803"), QStringLiteral("V1"), 2, 5, 0, 100});
    // The first station needs a connection of its own to count as a second workstation beside the
    // fixture's.
    SysObject first;
    first.Init(db.company(), {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
    // LockCode with -1 takes the account and with 0 gives it back. The rest of the test makes no
    // sense without the lock, hence ASSERT.
    ASSERT_TRUE(first.LockCode(QStringLiteral("8801"), -1, QStringLiteral("GL1603")));

    ClearScope s;
    // The scope names no account. A held account does not fail the run; it is left out and
    // reported in skipped.
    ClearRunResult r = autoClear(*sys, s);
    ASSERT_EQ(r.skipped.size(), 1);
    // A skipped item is the account, a tab and the message that names the holding station.
    // clearResultLines later splits the two into separate columns.
    EXPECT_TRUE(r.skipped[0].startsWith(QStringLiteral("8801\t工作站["))) << r.skipped[0].toStdString();
    EXPECT_EQ(mark(d), 0);
    EXPECT_EQ(mark(cr), 0);
    const TickResult t = toggleClear(*sys, ClearKind::Customer, d, 0);
    EXPECT_EQ(t.outcome, TickOutcome::Locked);
    EXPECT_TRUE(t.message.startsWith(QStringLiteral("科目[8801]正在被工作站["))) << t.message.toStdString();
    EXPECT_EQ(mark(d), 0);
    EXPECT_EQ(unclear(*sys, s, 1, 0).opened, 0);
    EXPECT_EQ(mark(other), 0);

    // Released: the run goes through and gives its own locks back.
    first.LockCode(QStringLiteral("8801"), 0);
    // The same scope now reaches both entries: 100 against 100 from months 1 and 2 gives mark 2.
    r = autoClear(*sys, s);
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_EQ(mark(d), 2);
    EXPECT_EQ(mark(cr), 2);
    // Counts the whole lock table, so it covers the lock of the first station as well as those the
    // run took for itself.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);
}

// Two stations tick the same open entry at one moment: one mark is written, the other station
// is refused (the account held, or the entry changed under it) and does not open it again.
TEST_F(ClearingEnv, TwoStationsTickingOneEntryAtOnceLeaveItTicked)
{
    const qint64 id = line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 100, 0});
    // Both stations run this function. It returns an empty string for the station that wrote the
    // mark and the refusal text for the other, which is how the results are told apart below.
    auto tick = [id](DbConnectionPtr conn, const std::function<void()>& readDone) {
        SysObject station;
        station.Init(conn, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
        readDone(); // both show the entry open
        const TickResult t = toggleClear(station, ClearKind::Customer, id, 0);
        return t.outcome == TickOutcome::Done ? QString() : t.message;
    };
    // The statement sets the column to itself: it occupies the row without changing the mark the
    // two stations compare with.
    const test::RaceResult r =
        test::raceSaves(db, QStringLiteral("UPDATE GL_accvouch SET iflagperson = iflagperson WHERE i_id = ?"), {id}, tick, tick);
    // Either station may win, so the test takes the text of whichever was refused and first
    // requires that exactly one of the two is empty.
    const QString refusal = r.a.isEmpty() ? r.b : r.a;
    EXPECT_TRUE(r.a.isEmpty() != r.b.isEmpty()) << r.a.toStdString() << " / " << r.b.toStdString();
    // Which refusal appears depends on timing. The second station either finds the account held,
    // or gets the lock after the first has finished and then finds 15 where its screen showed 0.
    EXPECT_TRUE(refusal == QStringLiteral("该分录已被其他站点修改，请刷新后再试！") || refusal.startsWith(QStringLiteral("科目[8801]正在被")))
        << refusal.toStdString();
    // Had the second call been carried out as an ordinary toggle, it would have opened the entry
    // again and left 0 here.
    EXPECT_EQ(mark(id), 15);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);
}

TEST_F(ClearingEnv, LockOfADeadSessionIsSweptByTheNextRun)
{
    const qint64 d = line({QStringLiteral("8801"), QStringLiteral("U1"), 1, 5, 100, 0});
    const qint64 cr = line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 0, 100});
    // A workstation that is gone (no session row) left its lock behind.
    c->Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode, cauth, cuser, cmachine) VALUES ('8801', '客户往来两清', '离开者', 'GONE-1')"));
    // In contrast to the lock of a live station in the test above, this one must not lead to a
    // skipped account: the run removes it, takes the account itself and leaves the lock table
    // empty.
    ClearScope s;
    const ClearRunResult r = autoClear(*sys, s);
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_EQ(mark(d), 2);
    EXPECT_EQ(mark(cr), 2);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);
}

TEST_F(ClearingEnv, ReversalRestoresThePreviousStateExactly)
{
    int n = 0;
    for (const StageCase& k : stageCases()) {
        const QString unit = QStringLiteral("R%1").arg(++n);
        // The department of the table is not passed on, because this test compares only the marks
        // before and after and not the expected ones. The day 3 + n % 20 lies between 3 and 22, so
        // it exists in every month.
        for (const StageLine& l : k.lines)
            line({QString::fromLatin1(k.account), unit, l.month, 3 + n % 20, l.debit, l.credit,
                  l.bill ? QVariant(QString::fromLatin1(l.bill)) : none(), l.fDebit, l.fCredit});
    }
    // A manual tick and a supplier's automatic mark stay.
    const qint64 hand = line({QStringLiteral("8801"), QStringLiteral("H1"), 1, 2, 5, 0});
    ASSERT_EQ(toggleClear(*sys, ClearKind::Customer, hand, 0).outcome, TickOutcome::Done);
    // A supplier entry with an automatic mark. The scope below is of the customer kind, so neither
    // the run nor the reversal may reach it.
    const qint64 old = line({QStringLiteral("8803"), QStringLiteral("H1"), 1, 3, 0, 5});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = 1 WHERE i_id = ?"), {old});
    // Taken after the hand tick and the supplier mark are in place, so both belong to the state
    // the reversal has to restore.
    const auto before = marks();

    ClearScope s;
    const ClearRunResult r = autoClear(*sys, s, only(true, true, true));
    // Together with the next check this makes sure there is something to reverse. The bill group
    // P1 alone gives 3 marks and the case on stage order 7 more.
    EXPECT_GT(r.ticked, 10);
    EXPECT_NE(marks(), before);
    // The third argument is the first month to open, the last one the kind of mark: 1 takes
    // automatic marks, 2 hand ticks. The hand tick of 15 therefore survives this call.
    const UnclearResult u = unclear(*sys, s, 1, 1);
    EXPECT_EQ(u.opened, r.ticked);
    EXPECT_EQ(marks(), before);

    // Manual from March on: the hand tick opens, the January mark stays.
    EXPECT_EQ(unclear(*sys, s, 3, 2).opened, 1);
    // The entry is of January, but its mark 15 = 12 + 3 is a tick of March, and the month of the
    // mark is what the reversal goes by.
    EXPECT_EQ(mark(hand), 0);
    EXPECT_EQ(mark(old), 1);
}

// Another station ticks or unposts the one credit two debits balance against while the run
// reads: once it holds the entries the run sees the change, the debits stay open and only
// what was written is counted. SQLite keeps the run out until the other commits.
TEST_F(ClearingEnv, RunLeavesAGroupOutWhoseEntryAnotherStationChangedMeanwhile)
{
    // set is the change the other station commits; creditMark and creditBook are what the credit
    // must hold afterwards, which is just that change and nothing from the run.
    struct Held {
        const char* name;
        const char* set;
        int creditMark, creditBook;
    };
    for (const Held& h : {Held{"ticked by hand", "iflagperson = 15", 15, 1}, Held{"unposted", "ibook = 0", 0, 0}}) {
        SCOPED_TRACE(h.name);
        // The second round starts without the entries of the first, whose marks would otherwise
        // count in the lock and row checks below.
        c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        const qint64 a = line({QStringLiteral("8801"), QStringLiteral("U1"), 1, 5, 60, 0});
        const qint64 b = line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 40, 0});
        // 60 + 40 against 100 can clear only with this credit. A run that kept to its first
        // reading would write mark 3 over the 15 of the other station, or mark an entry that is no
        // longer posted.
        const qint64 cr = line({QStringLiteral("8801"), QStringLiteral("U1"), 3, 5, 0, 100});
        // The pair of U2 is the counterpart: nobody changes it, so it must clear in the same run.
        // This shows that only the disturbed group is left out, not the whole account.
        const qint64 d = line({QStringLiteral("8801"), QStringLiteral("U2"), 1, 5, 50, 0});
        const qint64 e = line({QStringLiteral("8801"), QStringLiteral("U2"), 2, 5, 0, 50});
        // Declared outside because the worker thread assigns it. It may be read after
        // whileAnotherCommits returns, since the thread has been joined by then.
        ClearRunResult r;
        const QString error = whileAnotherCommits(
            db, QStringLiteral("UPDATE GL_accvouch SET %1 WHERE i_id = ?").arg(QString::fromLatin1(h.set)), {cr},
            [&](SysObject& station) { r = autoClear(station, ClearScope{}, only(true, true, true)); });
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(mark(a), 0);
        EXPECT_EQ(mark(b), 0);
        EXPECT_EQ(mark(cr), h.creditMark);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT ibook FROM GL_accvouch WHERE i_id = ?"), {cr}).toInt(), h.creditBook);
        EXPECT_EQ(mark(d), 2);
        EXPECT_EQ(mark(e), 2);
        // Counts the marks really written. The three entries of U1 must not appear, even though
        // they balanced when they were first read.
        EXPECT_EQ(r.ticked, 2);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0].unit, QStringLiteral("U2"));
        EXPECT_EQ(r.rows[0].zb, 2);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);
    }
}

// A hand tick written by another station over an automatic mark while the reversal of the
// automatic marks runs stays; the reversal counts only what it opened.
TEST_F(ClearingEnv, ReversalKeepsAHandTickAnotherStationWroteMeanwhile)
{
    // Both entries get the automatic mark 2 directly, without a run. The other station then puts
    // 22 on the first one, which is above 12 and so a hand tick.
    const qint64 x = line({QStringLiteral("8801"), QStringLiteral("U1"), 1, 5, 70, 0});
    const qint64 y = line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 0, 70});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = 2"));
    UnclearResult u;
    const QString error = whileAnotherCommits(db, QStringLiteral("UPDATE GL_accvouch SET iflagperson = 22 WHERE i_id = ?"), {x},
                                              [&](SysObject& station) { u = unclear(station, ClearScope{}, 1, 1); });
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(mark(x), 22);
    EXPECT_EQ(mark(y), 0);
    // One, not two: the reversal found two automatic marks to open but may count only the entry
    // that still carried one when it was written.
    EXPECT_EQ(u.opened, 1);
}

TEST_F(ClearingEnv, CheckBalanceEqualsTheOpenEntries)
{
    double openD = 0, openC = 0;
    int n = 0;
    for (const StageCase& k : stageCases()) {
        // The check below covers one account only, and the expected sums are taken from 8801. The
        // text comparison goes through std::string because account is a char pointer.
        if (k.account != std::string("8801")) continue;
        const QString unit = QStringLiteral("K%1").arg(++n);
        for (const StageLine& l : k.lines) {
            line({QStringLiteral("8801"), unit, l.month, 10, l.debit, l.credit, l.bill ? QVariant(QString::fromLatin1(l.bill)) : none()});
        }
    }
    ClearScope s;
    s.account = QStringLiteral("8801");
    // balanced() holds although the open debits exceed the open credits by 370.01 in these cases.
    // It looks at the ticked side, where nothing stands yet.
    const ClearCheck before = clearCheck(*sys, s);
    EXPECT_TRUE(before.balanced());
    autoClear(*sys, s, only(true, true, true));
    // An open entry is stored as NULL. The sums are taken straight from the table so that the
    // check is compared with figures it did not compute itself.
    auto q = c->query(QStringLiteral("SELECT md, mc FROM GL_accvouch WHERE ccode = '8801' AND iflagperson IS NULL"));
    while (q.next()) {
        openD += Money::fromDb(q.value(0)).toDouble();
        openC += Money::fromDb(q.value(1)).toDouble();
    }
    const ClearCheck after = clearCheck(*sys, s);
    EXPECT_TRUE(after.balanced());
    // Without a ticked amount the checks around this line would hold even if the run had done
    // nothing.
    EXPECT_NE(after.tickedDebit, Money());
    EXPECT_EQ(after.openDebit, Money::fromDouble(openD));
    EXPECT_EQ(after.openCredit, Money::fromDouble(openC));
    // Clearing only moves amounts from the open to the ticked side, so the net of both sides
    // together must still be the 370.01 from before the run.
    EXPECT_EQ(after.openDebit - after.openCredit + after.tickedDebit - after.tickedCredit,
              before.openDebit - before.openCredit);
    // A hand tick of one side unbalances the check by its amount.
    const qint64 id = line({QStringLiteral("8801"), QStringLiteral("K99"), 2, 1, 12.5, 0});
    toggleClear(*sys, ClearKind::Customer, id, 0);
    const ClearCheck one = clearCheck(*sys, s);
    EXPECT_FALSE(one.balanced());
    EXPECT_EQ(one.tickedDebit - one.tickedCredit, Money::fromDouble(12.5));
}

} // namespace

namespace {

// An operator u3 who may read customer 001, department 01 and person 001 only.
std::shared_ptr<SysObject> clerkWithRights(test::TestDb& db, DbConnection& c, SysObject& admin)
{
    // EXPECT is used in this helper because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(admin.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    // Rights are checked per kind of object, so control is switched on for all three. Each then
    // needs its own row in aa_holdauth, or the operator would read nothing of that kind.
    c.Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId IN ('customer', 'person', 'department')"));
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u3"), QStringLiteral("赵三"), false}, QString());
    for (const char* r : {"('customer', 0, 'u3', '001', 'R')", "('department', 0, 'u3', '01', 'R')", "('person', 0, 'u3', '001', 'R')"})
        c.Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ") + QLatin1String(r));
    auto lo = std::make_shared<LoginObject>(db.settings());
    QString sysId = QStringLiteral("GL");
    EXPECT_TRUE(lo->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u3"), QString(), QStringLiteral("2026-03-15"),
                          QStringLiteral("local")));
    auto clerk = std::make_shared<SysObject>();
    // This station is set up from a real login, unlike the others in these tests, so that it
    // carries the rights of u3.
    clerk->Init(*lo);
    return clerk;
}

} // namespace

TEST_F(ClearingEnv, RunsAndReversalKeepToWhatTheOperatorMayRead)
{
    // Customers 001 (readable) and 002 (not), each a balanced pair.
    const qint64 a1 = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 100, 0});
    const qint64 a2 = line({QStringLiteral("8801"), QStringLiteral("001"), 2, 5, 0, 100});
    const qint64 b1 = line({QStringLiteral("8801"), QStringLiteral("002"), 1, 6, 70, 0});
    const qint64 b2 = line({QStringLiteral("8801"), QStringLiteral("002"), 2, 6, 0, 70});
    // Persons 001 of 01 (readable) and 002 of 02 (neither).
    const qint64 p1 = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 7, 30, 0, {}, 0, 0, QStringLiteral("01")});
    const qint64 p2 = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 8, 0, 30, {}, 0, 0, QStringLiteral("01")});
    const qint64 q1 = line({QStringLiteral("8804"), QStringLiteral("002"), 1, 7, 40, 0, {}, 0, 0, QStringLiteral("02")});
    const qint64 q2 = line({QStringLiteral("8804"), QStringLiteral("002"), 1, 8, 0, 40, {}, 0, 0, QStringLiteral("02")});
    // The entries the clerk may not read balance just like the readable ones. If they stay open,
    // that is due to the rights and not to a missing counterpart.
    auto clerk = clerkWithRights(db, *c, *sys);

    ClearScope cus;
    const ClearRunResult r = autoClear(*clerk, cus);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].unit, QStringLiteral("001"));
    EXPECT_EQ(r.rows[0].unitName, QStringLiteral("华兴商贸"));
    EXPECT_EQ(r.rows[0].accountName, QStringLiteral("往来8801"));
    ClearScope per;
    per.kind = ClearKind::Person;
    const ClearRunResult rp = autoClear(*clerk, per);
    ASSERT_EQ(rp.rows.size(), 1u);
    EXPECT_EQ(std::tuple(rp.rows[0].deptName, rp.rows[0].personName), std::tuple(QStringLiteral("办公室"), QStringLiteral("张伟")));
    // The customer pairs span months 1 and 2 and get mark 2; the person entries are both of month
    // 1, days 7 and 8, and get mark 1.
    auto m = marks();
    for (qint64 id : {a1, a2}) EXPECT_EQ(m[id], 2) << id;
    for (qint64 id : {p1, p2}) EXPECT_EQ(m[id], 1) << id;
    for (qint64 id : {b1, b2, q1, q2}) EXPECT_EQ(m[id], 0) << id; // never touched

    // The supervisor clears the rest; the clerk's reversal opens only what the clerk may read.
    autoClear(*sys, cus);
    autoClear(*sys, per);
    // Four customer entries carry marks by now, two from each operator's run. The clerk opens two,
    // the ones of customer 001.
    EXPECT_EQ(unclear(*clerk, cus, 1, 0).opened, 2);
    EXPECT_EQ(unclear(*clerk, per, 1, 0).opened, 2);
    m = marks();
    for (qint64 id : {a1, a2, p1, p2}) EXPECT_EQ(m[id], 0) << id;
    for (qint64 id : {b1, b2, q1, q2}) EXPECT_NE(m[id], 0) << id;
    // Nor does a hand tick, the list or the check reach an unreadable entry.
    EXPECT_EQ(toggleClear(*clerk, ClearKind::Customer, b1, m[b1]).outcome, TickOutcome::Missing);
    // One customer account with a readable and an unreadable customer in it, so the list, the
    // check and the partner choice each have something to leave out.
    ClearScope shown;
    shown.account = QStringLiteral("8801");
    EXPECT_EQ(clearEntries(*clerk, shown, true).size(), 2u);
    EXPECT_EQ(clearCheck(*clerk, shown).openDebit, Money::fromDouble(100));
    const auto partners = clearPartners(*clerk, shown);
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(partners[0].second, QStringLiteral("001  华兴商贸"));
}

TEST_F(ClearingEnv, AStoppedRunMarksNothing)
{
    const qint64 a = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 100, 0});
    const qint64 b = line({QStringLiteral("8801"), QStringLiteral("001"), 2, 5, 0, 100});
    // The run asks the callback whether to go on. The first call answers true, the second false,
    // so the run is stopped after it has begun and not before.
    int calls = 0;
    const ClearRunResult r = autoClear(*sys, ClearScope{}, ClearRules{}, [&calls](int, int) { return ++calls < 2; });
    EXPECT_TRUE(r.stopped);
    // Stopping is all or nothing: the pair would have got mark 2, and not even one side of it may
    // be written.
    EXPECT_EQ(std::pair(mark(a), mark(b)), std::pair(0, 0));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0); // locks released
}

TEST_F(ClearingEnv, RunNamesWhatItWorksOnAndListsItsResult)
{
    // Two customers of 8801 that clear, one of 8802 that another workstation holds.
    line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 100, 0});
    line({QStringLiteral("8801"), QStringLiteral("001"), 2, 5, 0, 100});
    line({QStringLiteral("8801"), QStringLiteral("002"), 1, 5, 40, 0, QStringLiteral("B7")});
    line({QStringLiteral("8801"), QStringLiteral("002"), 3, 5, 0, 40, QStringLiteral("B7")});
    line({QStringLiteral("8801"), QStringLiteral("003"), 1, 5, 10, 0}); // never meets: worked, no row
    // Held by another station below, so it must show up in the result list as skipped and must not
    // be announced as being worked on.
    const qint64 held = line({QStringLiteral("8802"), QStringLiteral("001"), 1, 5, 1, 0, none(), 7, 0});
    SysObject other;
    other.Init(db.company(), {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
    ASSERT_TRUE(other.LockCode(QStringLiteral("8802"), -1, QStringLiteral("GL1603")));

    // Collects the account and partner the run reports while it works. This is a separate callback
    // from the one that can stop the run, which is left empty here.
    std::vector<std::pair<QString, QString>> worked;
    const ClearRunResult r = autoClear(*sys, ClearScope{}, {}, {}, [&worked](const ClearAt& at) { worked.emplace_back(at.account, at.partner); });
    other.LockCode(QStringLiteral("8802"), 0);
    const QString acc = QStringLiteral("8801 往来8801");
    // Customer 003 is announced although its 10 finds no counterpart, so this list is longer than
    // the result rows. Account 8802 is missing because the run never got its lock.
    const std::vector<std::pair<QString, QString>> wanted{
        {acc, QStringLiteral("华兴商贸")}, {acc, QStringLiteral("东方百货")}, {acc, QStringLiteral("南方贸易")}};
    EXPECT_EQ(worked, wanted);
    EXPECT_EQ(mark(held), 0);

    // Two customers that cleared plus one skipped account give three lines; customer 003 adds
    // none.
    const std::vector<QStringList> lines = clearResultLines(ClearKind::Customer, r);
    ASSERT_EQ(lines.size(), 3u);
    // 华兴商贸 one to one (逐笔), 东方百货 by bill number (专认); counts of 0 stay empty.
    EXPECT_EQ(lines[0], (QStringList{QStringLiteral("8801(往来8801)"), QStringLiteral("华兴商贸"), {}, QStringLiteral("2"), {}, {}, {}, {}}));
    EXPECT_EQ(lines[1], (QStringList{QStringLiteral("8801(往来8801)"), QStringLiteral("东方百货"), QStringLiteral("2"), {}, {}, {}, {}, {}}));
    // A skipped account fills as many columns as a result line, so a grid can show both alike. The
    // star marks the account and the message takes the place of the partner.
    EXPECT_EQ(lines[2].size(), 8);
    EXPECT_EQ(lines[2][0], QStringLiteral("*8802"));
    EXPECT_TRUE(lines[2][1].startsWith(QStringLiteral("工作站["))) << lines[2][1].toStdString();
    for (int i = 2; i < 8; ++i) EXPECT_TRUE(lines[2][i].isEmpty());
}

// The stage texts of a run, in the order the run passes through them: the selection of the
// entries (by what the first stage needs), each matching stage the rules ask for, then the
// writing of the marks.
TEST_F(ClearingEnv, RunTellsItsStages)
{
    line({QStringLiteral("8801"), QStringLiteral("U1"), 1, 5, 100, 0, QStringLiteral("B1")});
    line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 0, 100, QStringLiteral("B1")});
    line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    line({QStringLiteral("8804"), QStringLiteral("001"), 2, 5, 0, 30, {}, 0, 0, QStringLiteral("01")});
    const QString zr = QStringLiteral("正在进行专认勾对..."), zb = QStringLiteral("正在进行逐笔勾对..."),
                  qe = QStringLiteral("正在进行全额勾对..."), write = QStringLiteral("正在更新数据库...");
    // Setting a criterion leaves the three ordinary stages on. The expected list therefore differs
    // from the default one only in its first text.
    ClearRules manyToMany;
    manyToMany.byBill = true;
    // With one stage left on, the texts of the other two must vanish and the selection text
    // changes too, because it follows the first stage that runs.
    ClearRules oneToOne;
    oneToOne.zr = false;
    oneToOne.qe = false;
    struct Case {
        ClearKind kind;
        const char* account;
        ClearRules rules;
        QStringList stages;
    };
    // The bill group clears both customer entries in the first stage, yet the later stages are
    // still expected: a stage is announced because the rules ask for it, not because entries are
    // left.
    const Case cases[] = {
        {ClearKind::Customer, "8801", {}, {QStringLiteral("正在选择专认勾对数据，请稍候..."), zr, zb, qe, write}},
        {ClearKind::Customer, "8801", manyToMany, {QStringLiteral("正在选择多对多数据，请稍候..."), zr, zb, qe, write}},
        {ClearKind::Customer, "8801", oneToOne, {QStringLiteral("正在选择数据..."), zb, write}},
        {ClearKind::Person, "8804", {}, {QStringLiteral("正在选择数据，请稍候..."), zr, zb, qe, write}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stages.first().toStdString());
        // The cases share the same entries, so each one must find them open again. Otherwise the
        // second run on 8801 would have nothing to select.
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = NULL"));
        ClearScope s;
        s.kind = k.kind;
        s.account = QString::fromLatin1(k.account);
        QStringList told;
        autoClear(*sys, s, k.rules, {}, {}, [&told](const QString& t) { told << t; });
        EXPECT_EQ(told, k.stages);
    }
}

TEST_F(ClearingEnv, PersonalRunNamesDepartmentAndPerson)
{
    line({QStringLiteral("8804"), QStringLiteral("E9"), 1, 5, 100, 0});
    line({QStringLiteral("8804"), QStringLiteral("E9"), 2, 5, 0, 100});
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('E9', '林晓', 'D1')"));
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('D1', '清算部', 1, 1)"));
    ClearScope s;
    s.kind = ClearKind::Person;
    // For a person the partner text is made of the department name and the person name with a
    // space between, and the account text of code and name.
    std::vector<QString> worked;
    const ClearRunResult r = autoClear(*sys, s, {}, {}, [&worked](const ClearAt& at) { worked.push_back(at.account + QLatin1Char('|') + at.partner); });
    EXPECT_EQ(worked, std::vector<QString>{QStringLiteral("8804 往来8804|清算部 林晓")});
    // A person line has six columns, with department and person in separate ones, against eight
    // for a customer.
    const std::vector<QStringList> lines = clearResultLines(ClearKind::Person, r);
    ASSERT_EQ(lines.size(), 1u);
    // One pair cleared one to one.
    EXPECT_EQ(lines[0], (QStringList{QStringLiteral("8804(往来8804)"), QStringLiteral("清算部"), QStringLiteral("林晓"), {}, QStringLiteral("1"), {}}));
}

// 按部门相同两清 with a parent department (03 over 0301 and 0302): the stage clears each
// sub-department's entries among themselves, the list of the department shows both, and the
// entries of department 02 stay out; every figure is the sum of those voucher lines.
TEST_F(ClearingEnv, ParentDepartmentTakesItsSubDepartmentsEntries)
{
    // 03 stops being a lowest-level department before 0301 and 0302 are put under it.
    c->Execute(QStringLiteral("UPDATE department SET bDepEnd = 0 WHERE cDepCode = '03'"));
    for (const char* d : {"0301", "0302"})
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 2, 1)"),
                   {QLatin1String(d), QStringLiteral("销售") + QLatin1String(d)});
    const QString unit = QStringLiteral("P9");
    auto add = [&](double d, double k, const char* dept) {
        return line({QStringLiteral("8801"), unit, 1, 10, d, k, none(), 0, 0, QString::fromLatin1(dept)});
    };
    // 0301 balances as 60 against 60, and 0302 as 40 against 15 + 25. Positions 0 and 1 belong to
    // 0301 and 2 to 4 to 0302, which the last check of this test relies on.
    const std::vector<qint64> sub{add(60, 0, "0301"), add(0, 60, "0301"), add(40, 0, "0302"), add(0, 15, "0302"), add(0, 25, "0302")};
    // Balanced as well and of the same customer, so these two would clear if the department filter
    // let them through.
    const std::vector<qint64> other{add(70, 0, "02"), add(0, 70, "02")};
    // Straight from the lines of the two sub-departments.
    auto sumOf = [&](const char* col) {
        // Reads both sides from the voucher lines: debit 60 + 40 = 100 and credit 60 + 15 + 25 =
        // 100. No mark is involved, so the sums also serve after the run.
        return Money::fromDb(c->scalar(QStringLiteral("SELECT sum(%1) FROM GL_accvouch WHERE ccus_id = ? AND cdept_id IN ('0301', '0302')")
                                           .arg(QLatin1String(col)),
                                       {unit}));
    };
    const int subCount = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccus_id = ? AND cdept_id IN ('0301', '0302')"), {unit}).toInt();
    ClearScope s;
    s.account = QStringLiteral("8801");
    s.unit = unit;
    ClearListOptions o;
    o.dept = QStringLiteral("03");
    Money d, k;
    std::vector<qint64> listed;
    for (const ClearListRow& r : clearEntries(*sys, s, o)) {
        d += r.debit;
        k += r.credit;
        listed.push_back(r.id);
        EXPECT_TRUE(r.dept.startsWith(QLatin1String("03"))) << r.dept.toStdString();
    }
    EXPECT_EQ(int(listed.size()), subCount);
    EXPECT_EQ(d, sumOf("md"));
    EXPECT_EQ(k, sumOf("mc"));

    // The ordinary stages are off, so whatever gets marked was cleared by the department stage.
    ClearRules r = only(false, false, false);
    r.byDept = true;
    r.dept = QStringLiteral("03");
    const ClearRunResult res = autoClear(*sys, s, r);
    int counted = 0;
    // deptCount counts entries, so the rows must add up to the five lines of the two
    // sub-departments.
    for (const ClearResultRow& row : res.rows) counted += row.deptCount;
    EXPECT_EQ(counted, subCount);
    Money cd, ck;
    // The last argument asks for the ticked entries too; the loop needs both kinds to compare each
    // mark with the department.
    for (const ClearListRow& e : clearEntries(*sys, s, true)) {
        const bool isSub = std::find(sub.begin(), sub.end(), e.id) != sub.end();
        EXPECT_EQ(e.mark != 0, isSub) << e.id;
        if (e.mark != 0) {
            cd += e.debit;
            ck += e.credit;
        }
    }
    EXPECT_EQ(cd, sumOf("md"));
    EXPECT_EQ(ck, sumOf("mc"));
    for (qint64 id : other) EXPECT_EQ(mark(id), 0);
    // A sub-department alone clears only its own.
    for (qint64 id : sub) c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = NULL WHERE i_id = ?"), {id});
    // The marks of the first run are gone at this point, so 0301 with its balanced 60 would clear
    // again if the filter still took in more than 0302. Only positions 2 to 4 may be marked.
    r.dept = QStringLiteral("0302");
    autoClear(*sys, s, r);
    for (int i = 0; i < int(sub.size()); ++i) EXPECT_EQ(mark(sub[i]) != 0, i >= 2) << i;
}

// Automatic clearing of one customer account: N open entries (GL_BENCH_CLEAR_LINES, default
// 50000) over N/10 customers, against the floor of what a run must do at the least: read the
// open entries of the account in the order the run works them, then mark every one of them
// (one UPDATE) and commit.
//
//   bench_clearing [--benchmark_filter=sqlite|pg]
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/clearing/ClearEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

// A variable that is set but holds no number reads as 0, because toLongLong returns 0 on failure,
// and the account is then written without entries.
qint64 wantedClearLines()
{
    return qEnvironmentVariableIsSet("GL_BENCH_CLEAR_LINES") ? qEnvironmentVariable("GL_BENCH_CLEAR_LINES").toLongLong() : 50000;
}

// Per customer ten entries: a bill group of three (debit 300 against 100 + 200), a pair of
// equal amounts, a run of three that returns to zero, and two that never meet.
void writeClearLines(DbConnection& c, qint64 n)
{
    // Removing the code first lets the insert succeed where the chart already holds 1122, and
    // gives the account bcus = 1, which the floor's join filters on.
    c.Execute(QStringLiteral("DELETE FROM code WHERE ccode = '1122'"));
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bend, bcus, bd_c) VALUES ('资产', '1122', '应收账款', 1, 1, 1, 1)"));
    DbTransaction tx(c);
    const QString sql = QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                                       " md, mc, md_f, mc_f, cn_id, ccus_id) VALUES (?, '记', 1, ?, 1, ?, 1, '货款', '1122', ?, ?, 0, 0, ?, ?)");
    struct L {
        int debit, credit;
        bool bill;
    };
    // Slots 0 to 2 balance as 300 against 100 + 200, slots 3 and 4 as 70 against 70, slots 5 to 7
    // as 30 + 20 against 50; the 9 and the 11 remain. The order matters, since the slot also sets
    // the date.
    static const L shape[10] = {{300, 0, true}, {0, 100, true}, {0, 200, true}, {70, 0, false}, {0, 70, false},
                                {30, 0, false}, {20, 0, false}, {0, 50, false}, {0, 9, false}, {11, 0, false}};
    // Last voucher number used in each period, indexed by month 1 to 12. Every entry is its own
    // voucher with inid 1, so the number has to advance per entry.
    int no[13] = {};
    for (qint64 i = 0; i < n; ++i) {
        const qint64 u = i / 10;
        const L& l = shape[i % 10];
        // Slots lie 30 days apart, so a customer's entries keep the order of the table. Customer
        // 8, slot 3 falls 3 * 30 + 8 = 98 days after 1 January, on 9 April, hence period 4. The
        // largest offset, 289 days, stays within 2026.
        const QDate d = QDate(2026, 1, 1).addDays(int((i % 10) * 30 + u % 20));
        const int p = d.month();
        // The factor varies amounts between customers and keeps each balance: customer 8 has scale
        // 2, so 600 stands against 200 + 400.
        const qint64 scale = 1 + u % 7;
        // The three bill entries share one number per customer, such as B8; the other seven pass a
        // null string, stored as NULL.
        c.Execute(sql, {p, ++no[p], d, Money::fromUnits(l.debit * scale).toDb(), Money::fromUnits(l.credit * scale).toDb(),
                        l.bill ? QVariant(QStringLiteral("B%1").arg(u)) : QVariant(QMetaType(QMetaType::QString)),
                        QStringLiteral("C%1").arg(u, 6, 10, QLatin1Char('0'))});
    }
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

// Sets up a fresh installation, then times three clearing runs with both floor measurements after
// each, and reports the best of each.
void clearing(benchmark::State& state, bool pg)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("往来两清基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 n = wantedClearLines();
        writeClearLines(*c, n);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;
        // Both the read floor and the marking UPDATE select on iflagperson IS NULL, so this must
        // come before each measurement to give it the full set of entries.
        auto reopen = [&] { c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = NULL WHERE ccode = '1122'")); };

        // The floor: the open entries read in the run's order, every column the run needs.
        qint64 floorRows = 0;
        auto readFloor = [&] {
            QElapsedTimer ft;
            ft.start();
            floorRows = 0;
            for (RowScan q(*sys.AccConn(), QStringLiteral("SELECT v.ccode, v.ccus_id, v.i_id, v.md, v.mc, v.dbill_date, v.cn_id FROM GL_accvouch v"
                                                         " JOIN code k ON k.ccode = v.ccode WHERE k.bcus = 1 AND v.ccode = '1122' AND v.ibook = 1"
                                                         " AND v.iflag IS NULL AND v.iflagperson IS NULL ORDER BY v.ccode, v.ccus_id, v.dbill_date, v.i_id"));
                 q.next();) {
                (void)q.int64(2);
                (void)q.int64(3);
                (void)q.int64(4);
                ++floorRows;
            }
            return ft.nsecsElapsed() / 1e9;
        };
        // The writes: every open entry of the account marked and committed.
        auto writeFloor = [&] {
            reopen();
            QElapsedTimer wt;
            wt.start();
            {
                // The inner block ends the transaction object before the clock is read, and
                // reopen() above runs before the clock starts.
                DbTransaction wtx(*c);
                c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = 1 WHERE ccode = '1122' AND iflagperson IS NULL"));
                wtx.commit();
            }
            return wt.nsecsElapsed() / 1e9;
        };
        reopen();
        double floorSecs = readFloor();
        double writeSecs = writeFloor();
        bench::resetPeakRss();
        const double rssBefore = bench::peakRssMiB();
        double runSecs = 1e9;
        books::clearing::ClearRunResult r;
        books::clearing::ClearScope scope;
        scope.account = QStringLiteral("1122");
        for (int i = 0; i < 3; ++i) {
            reopen();
            QElapsedTimer t;
            // Only autoClear runs with the benchmark's timer on. That timer adds up the three
            // runs, while runSecs keeps the fastest.
            state.ResumeTiming();
            t.start();
            r = books::clearing::autoClear(sys, scope);
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            reopen();
            floorSecs = std::min(floorSecs, readFloor());
            writeSecs = std::min(writeSecs, writeFloor());
        }
        // The peak counts from the reset before the loop, so it also covers the floor measurements
        // between the runs.
        const double rssPeak = bench::peakRssMiB();
        // The best read and the best write may come from different rounds.
        const double fairFloor = floorSecs + writeSecs;
        for (const auto& [key, value] : {std::pair<const char*, double>{"ticked", r.ticked}, {"run_s", runSecs}, {"floor_s", fairFloor},
                                         {"ratio", runSecs / fairFloor}, {"read_s", floorSecs}, {"writes_s", writeSecs},
                                         {"rss_peak_MiB", rssPeak}})
            state.counters[key] = value;
        bench::tableRow(state, "clearing", pg, "run", runSecs, fairFloor,
                        "the open entries read in the run's order, then one marking UPDATE and commit");
        std::fprintf(stderr, "%s: %lld open entries; %d ticked; run %.3f s, floor %.3f s (read %.3f s, %lld rows; ticks and commit %.3f s),"
                             " ratio %.2f; peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)n, r.ticked, runSecs, fairFloor, floorSecs, (long long)floorRows, writeSecs,
                     runSecs / fairFloor, rssPeak, rssBefore);
        lo->ShutDown();
        c->Close();
        // The timer has to be running again when the loop asks for its next iteration, as the
        // library pauses it itself at the end.
        state.ResumeTiming();
    }
    // Placed after the loop so that the break on a failed login also reaches it.
    ui::clearMessageScript();
}

} // namespace

int main(int argc, char** argv)
{
    // Registered at run time, so the PostgreSQL case is absent from the list when GL_BENCH_PG is
    // unset. The lambda copies pg because it is called later, from runBenchmarks. One iteration is
    // enough, as clearing() repeats the run itself.
    for (const bool pg : {false, true})
        if (!pg || qEnvironmentVariableIsSet("GL_BENCH_PG"))
            benchmark::RegisterBenchmark(pg ? "clearing/pg" : "clearing/sqlite", [pg](benchmark::State& s) { clearing(s, pg); })
            ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    return gl::bench::runBenchmarks(argc, argv);
}

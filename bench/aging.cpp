// Aging analysis of one customer account: GL_BENCH_LINES posted lines (default 1,000,000) over
// GL_BENCH_AGE_UNITS customers (default 5,000), against the floor of the grouped read of their
// open entries (sums per customer, account and day, in customer order) in the same run.
//
//   bench_aging [--benchmark_filter=sqlite|pg]
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/aging/AgeEngine.h"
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

// The value becomes the divisor in n / ? and n % ? of writeAgeLines, so GL_BENCH_AGE_UNITS has to
// be a positive number; text that is no number reads as 0.
qint64 wantedAgeUnits()
{
    return qEnvironmentVariableIsSet("GL_BENCH_AGE_UNITS") ? qEnvironmentVariable("GL_BENCH_AGE_UNITS").toLongLong() : 5000;
}

// Debits through the year, a payment now and then; every tenth line cleared. The database
// writes the lines itself from a series, in one statement and one transaction.
void writeAgeLines(DbConnection& c, qint64 n, qint64 units)
{
    c.Execute(QStringLiteral("DELETE FROM code WHERE ccode = '1122'"));
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bend, bcus, bd_c, bproperty) VALUES ('资产', '1122', '应收账款', 1, 1, 1, 1, 1)"));
    const bool lite = c.isSqlite();
    // Line n: customer n % units, on day ((n / units) * 7 + n % units) % 365 of the year.
    const QString day = QStringLiteral("((n / ?) * 7 + n % ?) % 365");
    // Counts 0 to n-1 by recursion; row 0 comes out even for a count of 0, where
    // generate_series(0, -1) gives none.
    const QString seq = lite ? QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n + 1 < ?) ")
                             : QString();
    const QString from = lite ? QStringLiteral("seq") : QStringLiteral("generate_series(0, ? - 1) AS seq(n)");
    const QString date = lite ? QStringLiteral("date('2026-01-01', '+' || (%1) || ' days')").arg(day)
                              : QStringLiteral("date '2026-01-01' + (%1)::int").arg(day);
    // Reads the subquery's d, so iperiod is the month of the very date stored in dbill_date.
    const QString month = lite ? QStringLiteral("CAST(strftime('%m', d) AS INTEGER)") : QStringLiteral("extract(month FROM d)::int");
    // The subquery works out customer, date and amount once per n; the outer select turns them
    // into a line. With 5000 customers, n = 12345 is customer C002345 on day (2 * 7 + 2345) % 365
    // = 169, 19 June, a debit of 565 * 10000. Every fifth line is a credit of half its amount,
    // halved before the scaling so that it stays a multiple of 10000: n = 9 has amount 433 and
    // credits 216 * 10000. The cleared lines, n % 10 = 9, are all credits.
    const QString sql =
        seq + QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                             " md, mc, md_f, mc_f, ccus_id, iflagperson)"
                             " SELECT %1, '记', 1, 1 + n / 1000, 1 + n % 1000, d, 1, '货款', '1122',"
                             " CASE WHEN n % 5 = 4 THEN 0 ELSE amount * 10000 END, CASE WHEN n % 5 = 4 THEN amount / 2 * 10000 ELSE 0 END,"
                             " 0, 0, 'C' || %2, CASE WHEN n % 10 = 9 THEN 13 END"
                             " FROM (SELECT n, n % ? AS u, %3 AS d, 100 + (n * 37) % 900 AS amount FROM %4) l")
                  .arg(month, bench::padded(c, QStringLiteral("u"), 6), date, from);
    // Parameters bind by their place in the text: u takes one customer count and day two. SQLite's
    // line count stands before them in the WITH clause, PostgreSQL's after them in
    // generate_series, hence the two orders in the Execute below.
    const QVariantList unitParams{units, units, units};
    DbTransaction tx(c);
    c.Execute(sql, lite ? QVariantList{n} + unitParams : unitParams + QVariantList{n});
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

// Sets everything up untimed, then times runAging three times and keeps the fastest. A floor read
// comes before the first run and after each one, on the same session, so both figures come from a
// warm cache.
void agingCase(benchmark::State& state, bool pg)
{
    // A true result means the helper has already used up the state's loop, so the loop below must
    // not be entered.
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the connection and the session, so it is destroyed after them: its
        // destruction drops the database or removes the folder they use.
        auto in = bench::install(pg, QStringLiteral("账龄分析基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 n = bench::wantedLines(), units = wantedAgeUnits();
        writeAgeLines(*c, n, units);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;
        qint64 floorRows = 0;
        auto readFloor = [&] {
            QElapsedTimer ft;
            ft.start();
            RowScan q(*sys.AccConn(), QStringLiteral(
                "SELECT v.ccus_id, v.ccode, v.dbill_date, sum(v.md), sum(v.mc) FROM GL_accvouch v WHERE v.ccode LIKE '1122%' AND v.ibook = 1"
                " AND (v.iflag = 2 OR v.iflag IS NULL) AND v.iflagperson IS NULL AND v.ccus_id IS NOT NULL"
                " GROUP BY v.ccus_id, v.ccode, v.dbill_date ORDER BY v.ccus_id, v.ccode"));
            floorRows = bench::drainTyped(q, "ttt" "ii");
            return ft.nsecsElapsed() / 1e9;
        };
        books::aging::AgeCond cond;
        cond.account = QStringLiteral("1122");
        cond.cutoff = QDate(2026, 12, 31);
        double floorSecs = readFloor();
        double runSecs = 1e9;
        size_t rows = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            // The benchmark's clock takes in all three runs, run_s the fastest alone.
            state.ResumeTiming();
            t.start();
            rows = books::aging::runAging(sys, cond).rows.size();
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            floorSecs = std::min(floorSecs, readFloor());
        }
        for (const auto& [key, value] : {std::pair<const char*, double>{"rows", double(rows)}, {"run_s", runSecs}, {"floor_s", floorSecs},
                                         {"ratio", runSecs / floorSecs}})
            state.counters[key] = value;
        bench::tableRow(state, "aging", pg, "run", runSecs, floorSecs,
                        "grouped read of the open entries (sums per customer, account and day), typed");
        std::fprintf(stderr, "%s: %lld lines over %lld customers; %zu result rows; run %.3f s, floor %.3f s (%lld grouped rows), ratio %.2f\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)n, (long long)units, rows, runSecs, floorSecs, (long long)floorRows,
                     runSecs / floorSecs);
        lo->ShutDown();
        c->Close();
        state.ResumeTiming();
    }
    ui::clearMessageScript();
}

} // namespace

int main(int argc, char** argv)
{
    // Both cases are registered even without a server; the PostgreSQL one then reports itself
    // skipped. One iteration, because each builds a whole installation, and real time, because a
    // server's work is no CPU time of this process.
    for (const bool pg : {false, true})
        benchmark::RegisterBenchmark(pg ? "aging/pg" : "aging/sqlite", [pg](benchmark::State& s) { agingCase(s, pg); })
            ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    return gl::bench::runBenchmarks(argc, argv);
}

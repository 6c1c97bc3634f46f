// The chronological ledger of a posted year of many lines (1,000,000 by default) against a
// year of 10,000, each in its own account set: time to the first screen, and the whole
// ledger streamed as the export reads it against the floor of the run's own SELECT ... ORDER BY
// of the same lines, streamed and read typed; peak memory of the streamed run.
//
//   bench_chrono [--benchmark_filter=sqlite|pg]
//   GL_BENCH_CHRONO_LINES   lines of the long year (default 1000000)
//   GL_BENCH_PG             libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/frame/BookModel.h"
#include "books/chrono/XszEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

qint64 longLines()
{
    return qEnvironmentVariableIsSet("GL_BENCH_CHRONO_LINES") ? qEnvironmentVariable("GL_BENCH_CHRONO_LINES").toLongLong()
                                                              : 1000000;
}

// n posted lines over the twelve periods, 28 days each, four lines a voucher (debit, credit,
// debit, credit), so that a period's voucher numbers stay below 32768.
void writeYear(DbConnection& c, qint64 n, int year)
{
    const qint64 perDay = std::max<qint64>(4, n / (12 * 28)) / 4;
    qint64 written = 0;
    c.BeginTrans();
    for (int p = 1; p <= 12 && written < n; ++p) {
        qint64 no = 0;
        for (int d = 1; d <= 28 && written < n; ++d) {
            const qint64 k = (p == 12 && d == 28) ? (n - written + 3) / 4 : std::min(perDay, (n - written + 3) / 4);
            for (int inid = 1; inid <= 4; ++inid)
                c.Execute(QStringLiteral(
                              "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?)"
                              " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook,"
                              " cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s) SELECT ?, '记', 1, ? + i, ?, ?, 'bench', 'bench', 1,"
                              " '基准分录', ?, ?, ?, 0, 0, 0, 0 FROM s"),
                          {k, p, no, inid, QDate(year, p, d), inid % 2 ? QStringLiteral("8901") : QStringLiteral("8902"),
                           inid % 2 ? 1000000 : 0, inid % 2 ? 0 : 1000000});
            no += k;
            written += 4 * k;
        }
    }
    c.CommitTrans();
}

struct Set {
    std::unique_ptr<bench::Installation> in;
    std::shared_ptr<LoginObject> lo;
    std::shared_ptr<SysObject> sys;
};

Set makeSet(bool pg, const QString& name, qint64 lines)
{
    Set s;
    s.in = bench::install(pg, name, QStringLiteral("001"), 2026);
    auto c = DbConnection::openCompany(s.in->settings, QStringLiteral("001"), 2026);
    for (const char* code : {"8901", "8902"})
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson,"
                                  " bdept, bitem, bsup) VALUES ('资产', ?, ?, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0)"),
                   {QLatin1String(code), QStringLiteral("基准科目") + QLatin1String(code)});
    writeYear(*c, lines, 2026);
    c->Execute(QStringLiteral("ANALYZE"));
    c->Close();
    auto session = bench::openYearEnd(s.in->settings);
    if (!session) return {};
    s.lo = std::move(session.login);
    s.sys = std::move(session.sys);
    return s;
}

// The first screen (the window's first batch of 201 rows); best of five.
double firstScreen(SysObject& sys)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        books::chrono::XszRun run(sys, books::chrono::XszCond());
        QVector<books::BookRow> rows;
        run.fetch(rows, 201);
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
}

// The whole ledger handed on a batch at a time and dropped, as the export writes it.
double streamed(SysObject& sys, qint64& rows, double& rss)
{
    bench::resetPeakRss();
    QElapsedTimer clock;
    clock.start();
    books::chrono::XszRun run(sys, books::chrono::XszCond());
    QVector<books::BookRow> batch;
    rows = 0;
    for (bool more = true; more;) {
        batch.clear();
        more = run.fetch(batch, 2000);
        rows += batch.size();
    }
    rss = bench::peakRssMiB();
    return clock.nsecsElapsed() / 1e9;
}

// The floor: the run's own statement of the lines in one SELECT ... ORDER BY, streamed and
// every value read typed, as the run reads its lines (the account's unit, currency and names
// come from the chart the run already holds, so the floor reads no chart either).
double floorRead(DbConnection& c, qint64& rows)
{
    QString sql;
    QVariantList params;
    books::chrono::XszStatement(books::chrono::XszCond(), {}, sql, params, !c.isSqlite());
    QElapsedTimer t;
    t.start();
    RowStream q(c, sql + QStringLiteral(" ORDER BY GL_accvouch.dbill_date, GL_accvouch.isignseq, GL_accvouch.ino_id, GL_accvouch.inid"),
                params, 5000);
    rows = bench::drainTyped(q, "iitti" "iitt" "iiii" "rri");
    return t.nsecsElapsed() / 1e9;
}

void chronoLedger(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const qint64 big = longLines();
        Set small = makeSet(pg, QStringLiteral("序时账基准小"), 10000);
        Set large = makeSet(pg, QStringLiteral("序时账基准大"), big);
        if (!small.sys || !large.sys) {
            state.SkipWithError("login failed");
            break;
        }
        qint64 floorRows = 0, rows = 0;
        double rss = 0;
        if (qEnvironmentVariableIsSet("GL_BENCH_PLAN")) {
            // The plan of the ledger's statement (the first chunk).
            QString sql;
            QVariantList params;
            books::chrono::XszStatement(books::chrono::XszCond(), {}, sql, params, pg);
            sql += QStringLiteral(" ORDER BY GL_accvouch.dbill_date, GL_accvouch.isignseq, GL_accvouch.ino_id, GL_accvouch.inid LIMIT 2000");
            DbQuery q = large.sys->AccConn()->query((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, params);
            while (q.next()) std::fprintf(stderr, "%s\n", qPrintable(q.value(pg ? 0 : 3).toString()));
        }
        double floorSecs = floorRead(*large.sys->AccConn(), floorRows);
        state.ResumeTiming();
        const double firstSmall = firstScreen(*small.sys);
        const double firstLarge = firstScreen(*large.sys);
        const double full = streamed(*large.sys, rows, rss);
        state.PauseTiming();
        floorSecs = std::min(floorSecs, floorRead(*large.sys->AccConn(), floorRows));
        state.counters["lines"] = double(big);
        state.counters["first_ratio"] = firstLarge / firstSmall;
        state.counters["full_ratio"] = full / floorSecs;
        bench::tableRow(state, "chrono", pg, "full", full, floorSecs,
                        "the run's own SELECT ... ORDER BY of the lines (no chart join), streamed and read typed");
        bench::tableRow(state, "chrono", pg, "first", firstLarge, firstSmall,
                        "the first screen of a 10,000-line year");
        state.counters["rss_MiB"] = rss;
        std::fprintf(stderr,
                     "%s: first screen %.4f s (%lld lines) vs %.4f s (10000 lines), ratio %.2f; whole ledger %.3f s (%lld rows), "
                     "floor %.3f s (%lld lines), ratio %.2f; peak RSS %.1f MiB\n",
                     pg ? "PostgreSQL" : "SQLite", firstLarge, (long long)big, firstSmall, firstLarge / firstSmall, full,
                     (long long)rows, floorSecs, (long long)floorRows, full / floorSecs, rss);
        small.lo->ShutDown();
        large.lo->ShutDown();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(chronoLedger, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(chronoLedger, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

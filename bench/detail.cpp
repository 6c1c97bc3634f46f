// The detail ledger of one account holding many posted lines (200,000 by default) against a
// short one (2,000), in one run: time to the first screen (the first batch the window shows)
// and to the whole book, against the floor of one SELECT ... ORDER BY of the long account's
// lines read typed, as the run reads them; peak memory of the book as the window holds it and of the run alone.
//
//   bench_detail [--benchmark_filter=sqlite|pg]
//   GL_BENCH_DETAIL_LINES   lines of the long account (default 200000)
//   GL_BENCH_PG             libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/frame/BookModel.h"
#include "books/detail/MxEngine.h"
#include "books/detail/MxSource.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/procs/SubsLedger.h"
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
    return qEnvironmentVariableIsSet("GL_BENCH_DETAIL_LINES") ? qEnvironmentVariable("GL_BENCH_DETAIL_LINES").toLongLong() : 200000;
}

// n posted lines of one account spread over the twelve periods, 28 days each, one line per
// voucher; voucher numbers run from 1 in each period (they are small integers), the line
// number keeps two accounts' lines apart.
void writeLines(DbConnection& c, const QString& code, qint64 n, int year, int inid)
{
    const qint64 perDay = std::max<qint64>(1, n / (12 * 28));
    qint64 written = 0, no = 0;
    c.BeginTrans();
    for (int p = 1; p <= 12 && written < n; ++p)
        for (int d = 1; d <= 28 && written < n; ++d) {
            if (d == 1) no = 0;
            const qint64 k = (p == 12 && d == 28) ? n - written : std::min(perDay, n - written);
            c.Execute(QStringLiteral(
                          "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?)"
                          " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook, cdigest,"
                          " ccode, md, mc, md_f, mc_f, nd_s, nc_s) SELECT ?, '记', 1, ? + i, ?, ?, 'bench', 'bench', 1, '基准分录', ?,"
                          " CASE WHEN i % 3 = 0 THEN 0 ELSE 1000000 + i END, CASE WHEN i % 3 = 0 THEN 500000 + i ELSE 0 END, 0, 0, 0, 0"
                          " FROM s"),
                      {k, p, no, inid, QDate(year, p, d), code});
            no += k;
            written += k;
        }
    c.CommitTrans();
}

struct Timing {
    double first = 0, full = 0, rssPeak = 0;
    qint64 rows = 0;
};

// The book as the window reads it: the first batch handed to the grid, then the whole page.
Timing windowBook(const std::shared_ptr<SysObject>& sys, const QString& code)
{
    books::detail::MxSource src(sys);
    books::detail::MxQuery q;
    q.m1 = 1;
    q.m2 = 12;
    src.setQuery(q);
    src.setAccounts({code});
    Timing t;
    QElapsedTimer clock;
    src.onBatch = [&](const QVector<books::BookRow>& rows) {
        if (t.first == 0) t.first = clock.nsecsElapsed() / 1e9;
        (void)rows;
    };
    books::BookStop stop;
    bench::resetPeakRss();
    clock.start();
    const books::BookPage page = src.page({code, code}, books::PageStyle::Je, stop);
    t.full = clock.nsecsElapsed() / 1e9;
    t.rows = page.rows.size();
    t.rssPeak = bench::peakRssMiB();
    return t;
}

// Time to the first screen only: the window's first batch, the rest not read.
double firstScreen(const std::shared_ptr<SysObject>& sys, const QString& code)
{
    books::detail::MxQuery q;
    q.code = code;
    QElapsedTimer clock;
    clock.start();
    books::detail::MxRun run(*sys, q);
    QVector<books::BookRow> rows;
    run.fetch(rows, 60);
    return clock.nsecsElapsed() / 1e9;
}

// The run alone, rows handed on and dropped (print and export of a long book).
Timing streamed(SysObject& sys, const QString& code)
{
    books::detail::MxQuery q;
    q.code = code;
    Timing t;
    bench::resetPeakRss();
    QElapsedTimer clock;
    clock.start();
    books::detail::MxRun run(sys, q);
    QVector<books::BookRow> batch;
    bool more = true;
    while (more) {
        batch.clear();
        more = run.fetch(batch, 2000);
        if (t.first == 0) t.first = clock.nsecsElapsed() / 1e9;
        t.rows += batch.size();
    }
    t.full = clock.nsecsElapsed() / 1e9;
    t.rssPeak = bench::peakRssMiB();
    return t;
}

// The line reader alone (what the run reads before building its rows).
double readerAlone(DbConnection& c, const QString& code)
{
    QElapsedTimer t;
    t.start();
    procs::SubsLedgerCursor cur(c, code + QLatin1Char('%'), 1, 12, false, 1);
    qint64 n = 0;
    for (procs::SubsLine l; cur.next(l);) ++n;
    (void)n;
    return t.nsecsElapsed() / 1e9;
}

// The floor: the run's own SELECT of the long account's lines, every column read typed as the
// run reads it (through the same kind of stream), no row built.
double floorRead(DbConnection& c, const QString& code, qint64& rows)
{
    QElapsedTimer t;
    t.start();
    RowStream q(c, QStringLiteral("SELECT ") + procs::subsLedgerColumns() +
                       QStringLiteral(" FROM GL_accvouch WHERE ccode = ? AND iperiod >= 1 AND iperiod <= 12"
                                      " AND (iflag IS NULL OR iflag = 2) AND ibook = 1"
                                      " ORDER BY iperiod, dbill_date, isignseq, ino_id, inid"),
                {code});
    // ccode … inid, dbill_date, ibook, three texts, four sums, three reals, twelve texts,
    // dt_date and the sixteen user-defined items.
    rows = bench::drainTyped(q, "titiiitittt" "iiii" "rrr" "tttttttttttt" "t" "tttttttttttttttt");
    return t.nsecsElapsed() / 1e9;
}

void detailBook(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("明细账基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        for (const char* code : {"8901", "8902"})
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson,"
                                      " bdept, bitem, bsup) VALUES ('资产', ?, ?, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0)"),
                       {QLatin1String(code), QStringLiteral("基准科目") + QLatin1String(code)});
        const qint64 big = longLines(), small = std::max<qint64>(1, big / 100);
        writeLines(*c, QStringLiteral("8901"), big, 2026, 1);
        writeLines(*c, QStringLiteral("8902"), small, 2026, 2);
        c->Execute(QStringLiteral("ANALYZE"));
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        const auto& sys = session.sys;
        qint64 floorRows = 0;
        double floorSecs = floorRead(*sys->AccConn(), QStringLiteral("8901"), floorRows);
        // The run alone first, so its peak memory is its own; it also warms the cache, as
        // the floor is read warm.
        const Timing run = streamed(*sys, QStringLiteral("8901"));
        const double reader = readerAlone(*sys->AccConn(), QStringLiteral("8901"));
        windowBook(sys, QStringLiteral("8902"));
        state.ResumeTiming();
        // The whole book the best of two, as the floor is (the machine is shared); its memory
        // the larger of the two. Both first screens the same way (the run's first batch), the
        // best of five of each.
        Timing longBook = windowBook(sys, QStringLiteral("8901"));
        {
            const Timing again = windowBook(sys, QStringLiteral("8901"));
            longBook.full = std::min(longBook.full, again.full);
            longBook.rssPeak = std::max(longBook.rssPeak, again.rssPeak);
        }
        double shortFirst = 1e9, longFirst = 1e9;
        for (int i = 0; i < 5; ++i) {
            shortFirst = std::min(shortFirst, firstScreen(sys, QStringLiteral("8902")));
            longFirst = std::min(longFirst, firstScreen(sys, QStringLiteral("8901")));
        }
        state.PauseTiming();
        floorSecs = std::min(floorSecs, floorRead(*sys->AccConn(), QStringLiteral("8901"), floorRows));
        state.counters["lines"] = double(big);
        state.counters["first_short_s"] = shortFirst;
        state.counters["first_long_s"] = longFirst;
        state.counters["first_ratio"] = longFirst / shortFirst;
        state.counters["full_s"] = longBook.full;
        state.counters["floor_s"] = floorSecs;
        state.counters["full_ratio"] = longBook.full / floorSecs;
        state.counters["rss_window_MiB"] = longBook.rssPeak;
        state.counters["rss_run_MiB"] = run.rssPeak;
        state.counters["reader_s"] = reader;
        std::fprintf(stderr,
                     "%s: first screen %.4f s (%lld lines) vs %.4f s (%lld lines), ratio %.2f; full book %.3f s (%lld rows), "
                     "floor %.3f s (%lld lines), ratio %.2f; run alone %.3f s (line reader %.3f s); peak RSS %.1f MiB holding the book, %.1f MiB "
                     "streaming it\n",
                     pg ? "PostgreSQL" : "SQLite", longFirst, (long long)big, shortFirst, (long long)small,
                     longFirst / shortFirst, longBook.full, (long long)longBook.rows, floorSecs, (long long)floorRows,
                     longBook.full / floorSecs, run.full, reader, longBook.rssPeak, run.rssPeak);
        bench::tableRow(state, "detail", pg, "full", longBook.full, floorSecs,
                        "the run's own SELECT ... ORDER BY of the long account's lines, read typed");
        bench::tableRow(state, "detail", pg, "first", longFirst, shortFirst,
                        "the first screen of a 2,000-line account");
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(detailBook, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(detailBook, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

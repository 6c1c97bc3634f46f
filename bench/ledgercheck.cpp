// The ledger check of a posted year against the floor of what the check must read at the
// least: the posted lines summed by the server per account, auxiliary key and month (the
// groups the check compares, hashed in memory as the run lets the server do), and the
// compared balance columns of GL_accsum and GL_accass, every value read. The run checks every
// step of all twelve months, as the check window does with every month marked.
//
//   bench_ledgercheck [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   lines to write (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "periodend/DzEngine.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/ui/MsgBox.h"
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

const QString kAcc = QStringLiteral("001");
constexpr int kYear = 2026;

// Reads every value of every row of a query; the number of rows.
qint64 drainAll(DbConnection& c, const QString& sql, int cols)
{
    qint64 n = 0;
    for (DbQuery q = c.query(sql); q.next();) {
        for (int i = 0; i < cols; ++i) (void)q.value(i);
        ++n;
    }
    return n;
}

double runFloor(DbConnection& c, qint64& groups)
{
    QElapsedTimer t;
    t.start();
    // Read as the check reads: on SQLite through a map of the file.
    const MappedFileReads mapped(c);
    const bool pg = !c.isSqlite();
    if (pg) {
        c.BeginTrans();
        c.Execute(QStringLiteral("SET LOCAL work_mem = '64MB'"));
    }
    groups = drainAll(c,
                      QStringLiteral("SELECT ccode, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, iperiod,"
                                     " SUM(md), SUM(mc), SUM(md_f), SUM(mc_f), SUM(nd_s), SUM(nc_s)"
                                     " FROM GL_accvouch WHERE ibook = 1 AND iflag IS NULL AND iperiod <= 12"
                                     " GROUP BY ccode, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, iperiod"),
                      14);
    if (pg) c.CommitTrans();
    const QString cols = QStringLiteral("cbegind_c, mb, mb_f, nb_s, cendd_c, me, me_f, ne_s, md, mc, md_f, mc_f, nd_s, nc_s");
    drainAll(c, QStringLiteral("SELECT ccode, iperiod, %1 FROM GL_accsum WHERE iperiod BETWEEN 1 AND 12").arg(cols), 16);
    drainAll(c,
             QStringLiteral("SELECT ccode, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, iperiod, %1"
                            " FROM GL_accass WHERE iperiod BETWEEN 1 AND 12").arg(cols),
             22);
    return t.nsecsElapsed() / 1e9;
}

void checkYear(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("对账基准"), kAcc, kYear);
        auto c = DbConnection::openCompany(in->settings, kAcc, kYear);
        schema::SampleVoucherOptions so;
        so.acc = kAcc;
        so.year = kYear;
        so.count = std::max<qint64>(1, bench::wantedLines() / 5);
        so.seed = 7;
        const auto written = schema::writeSampleVouchers(*c, so);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = 'bench' WHERE iperiod BETWEEN 1 AND 12"));
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        {
            periodend::JzPosting jp(c, QStringLiteral("bench"), {});
            for (int p = 1; p <= 12; ++p)
                if (jp.JzSelect(p, {}) && !jp.JzRun(p)) state.SkipWithError(jp.lastErrorText().toUtf8().constData());
        }
        c->Execute(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
        // Both runs find the tables in the cache alike: one read before.
        qint64 groups = 0;
        runFloor(*c, groups);
        double floorSecs = runFloor(*c, groups);
        floorSecs = std::min(floorSecs, runFloor(*c, groups));

        periodend::DzOptions o;
        o.cusDisplay = true;
        o.venDisplay = true;
        bench::resetPeakRss();
        const double rssBefore = bench::peakRssMiB();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        periodend::DzEngine e(c, o);
        e.setLastPeriod(12);
        e.clearErrors();
        int found = 0;
        for (int p = 1; p <= 12; ++p)
            for (int s = 0; s < periodend::DzEngine::StepCount; ++s) found += e.runStep(periodend::DzEngine::Step(s), p);
        const double runSecs = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        const double rssPeak = bench::peakRssMiB();
        state.counters["lines"] = double(written.lines);
        state.counters["found"] = found;
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "ledgercheck", pg, "check", runSecs, floorSecs,
                        "the lines summed per account, key and month by the server, and the compared balance columns");
        state.counters["rss_peak_MiB"] = rssPeak;
        std::fprintf(stderr,
                     "%s: %lld lines (%lld account-month groups); check of 12 months %.2f s, floor %.2f s, ratio %.2f;"
                     " %d differences; peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)written.lines, (long long)groups, runSecs, floorSecs,
                     runSecs / floorSecs, found, rssPeak, rssBefore);
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(checkYear, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(checkYear, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

// The balance table of every account, months 1 to 12, grades 1 to the last, on a posted
// year, against the floor of what the table must read at the least: the chart's columns the
// table needs, and per account one row of its opening and the year's movements, summed by the
// server from GL_accsum (the run reads the same rows and sums them itself).
//
//   bench_balance [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   lines to write and post (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/balance/Yeb.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

using bench::Installation;
using bench::peakRssMiB;
using bench::resetPeakRss;
using bench::wantedLines;

void balanceYear(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("余额表基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        schema::SampleVoucherOptions so;
        so.count = std::max<qint64>(1, wantedLines() / 5);
        so.seed = 7;
        const auto written = schema::writeSampleVouchers(*c, so);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = 'bench' WHERE iperiod BETWEEN 1 AND 12"));
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        periodend::JzPosting jp(c, QStringLiteral("bench"), {});
        for (int p = 1; p <= 12; ++p)
            if (jp.JzSelect(p, {})) jp.JzRun(p);
        c->Execute(QStringLiteral("ANALYZE"));

        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;

        // The floor: the chart, then the opening of period 1 and the sums of the twelve months
        // per account in one grouped statement, every value read; taken before and after the
        // run, the fastest (warm cache, as the run has).
        qint64 floorRows = 0;
        auto readFloor = [&] {
            QElapsedTimer ft;
            ft.start();
            floorRows = 0;
            // The chart as the table needs it (names, grades, classes, currencies, units and
            // auxiliary keys), then the sums, typed as the run reads them.
            {
                RowScan q(*sys.AccConn(), QStringLiteral("SELECT ccode, ccode_name, igrade, bend, cclass, cexch_name, cmeasure,"
                                                         " bdept, bperson, bcus, bsup, bitem FROM code"));
                bench::drainTyped(q, "ttii" "ttt" "iiiii");
            }
            RowScan q(*sys.AccConn(), QStringLiteral(
                          "SELECT ccode,"
                          " SUM(CASE WHEN iperiod = 1 THEN CASE WHEN cbegind_c = '贷' THEN -mb ELSE mb END ELSE 0 END),"
                          " SUM(CASE WHEN iperiod = 1 THEN CASE WHEN cbegind_c = '贷' THEN -mb_f ELSE mb_f END ELSE 0 END),"
                          " SUM(CASE WHEN iperiod = 1 THEN CASE WHEN cbegind_c = '贷' THEN -nb_s ELSE nb_s END ELSE 0 END),"
                          " SUM(md), SUM(mc), SUM(md_f), SUM(mc_f), SUM(nd_s), SUM(nc_s)"
                          " FROM GL_accsum WHERE iperiod BETWEEN 1 AND 12 GROUP BY ccode"));
            floorRows = bench::drainTyped(q, "t" "iir" "iiii" "rr");
            return ft.nsecsElapsed() / 1e9;
        };
        double floorSecs = readFloor();
        QElapsedTimer t;
        resetPeakRss();
        const double rssBefore = peakRssMiB();
        books::balance::Yeb y;
        y.StartPeriod = 1;
        y.EndPeriod = 12;
        y.GradeCond1 = 1;
        y.GradeCond2 = sys.MaxGrade();
        // Both take milliseconds on a shared machine: the best of five of each.
        double runSecs = 1e9;
        qint64 rows = 0;
        for (int i = 0; i < 5; ++i) {
            state.ResumeTiming();
            t.start();
            rows = y.NewYeToGrid(sys, books::balance::Yeb::GetYEBNum()).size();
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            floorSecs = std::min(floorSecs, readFloor());
        }
        const double rssPeak = peakRssMiB();
        const qint64 posted = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")).toLongLong();
        state.counters["lines"] = double(written.lines);
        state.counters["posted"] = double(posted);
        state.counters["rows"] = double(rows);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "balance", pg, "table", runSecs, floorSecs,
                        "the chart as the table needs it, then one summed GL_accsum row per account, typed");
        // What a user feels here is the time itself: its bound, 50 ms at any size, as a row of its own.
        bench::tableRow(state, "balance", pg, "50 ms", runSecs, 0.050,
                        "the goal: 50 ms");
        state.counters["rss_peak_MiB"] = rssPeak;
        std::fprintf(stderr, "%s: %lld lines (%lld posted); %lld table rows in %.3f s; floor %.3f s (%lld account rows); ratio %.2f; peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)written.lines, (long long)posted, (long long)rows, runSecs, floorSecs,
                     (long long)floorRows, runSecs / floorSecs, rssPeak, rssBefore);
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(balanceYear, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(balanceYear, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

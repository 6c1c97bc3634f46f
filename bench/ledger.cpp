// The general ledger of every first-grade account for twelve months on a posted year,
// against the floor of what it must read at the least: the twelve GL_accsum rows of every
// first-grade account with its name, every value the ledger needs read by type, in one statement.
//
//   bench_ledger [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   lines to write and post (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/ledger/ZzEngine.h"
#include "periodend/PostingRun.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/procs/LedgerProcs.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

using bench::Installation;
using bench::peakRssMiB;
using bench::resetPeakRss;
using bench::wantedLines;

std::unique_ptr<Installation> install(bool pg)
{
    return bench::install(pg, QStringLiteral("总账基准"), QStringLiteral("001"), 2026);
}

void ledgerYear(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = install(pg);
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
        QStringList codes;
        for (auto rs = c->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE igrade = 1 ORDER BY ccode")); !rs.Eof(); rs.MoveNext())
            codes << rs.str(QStringLiteral("ccode"));

        // The floor: the twelve GL_accsum rows of every first-grade account in one statement,
        // every value read (warm cache, as the run has).
        qint64 floorRows = 0;
        auto readFloor = [&] {
            QElapsedTimer ft;
            ft.start();
            floorRows = 0;
            // What the run's result needs and no more: the names, the direction and opening
            // and the movements (the closings follow from them), typed as the run reads them.
            RowScan q(*sys.AccConn(), QStringLiteral(
                          "SELECT s.ccode, k.ccode_name, s.iperiod, s.cbegind_c, s.mb, s.mb_f, s.nb_s, s.md, s.mc, s.md_f, s.mc_f,"
                          " s.nd_s, s.nc_s FROM GL_accsum s JOIN code k ON k.ccode = s.ccode"
                          " WHERE k.igrade = 1 AND s.iperiod BETWEEN 1 AND 12"));
            floorRows = bench::drainTyped(q, "ttit" "iir" "iiii" "rr");
            return ft.nsecsElapsed() / 1e9;
        };
        double floorSecs = readFloor();
        resetPeakRss();
        const double rssBefore = peakRssMiB();
        // Run and floor alike: the best of three, taken in turns (a loaded machine preempts
        // single samples of a few milliseconds).
        qint64 rows = 0;
        double runSecs = 1e9;
        for (int round = 0; round < 3; ++round) {
            state.ResumeTiming();
            QElapsedTimer t;
            t.start();
            rows = 0;
            const auto ctx = books::ledger::ZzLoadContext(sys);
            for (const books::ledger::ZzBook& b : books::ledger::FillSlZzBooks(sys, codes, false, books::ledger::styleJe, ctx.get()))
                rows += b.rows.size();
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            if (round < 2) floorSecs = std::min(floorSecs, readFloor());
        }
        if (qEnvironmentVariableIsSet("GL_BENCH_PARTS")) {
            QElapsedTimer p;
            p.start();
            for (const QString& code : codes) procs::GL_glCode(*c, code + QLatin1Char('%'), 1, 12);
            const double a = p.nsecsElapsed() / 1e9;
            p.restart();
            for (const QString& code : codes) procs::GL_CodeExchBegin(*c, code + QLatin1Char('%'), 1, false);
            const double b = p.nsecsElapsed() / 1e9;
            p.restart();
            for (qsizetype i = 0; i < codes.size(); ++i) books::ledger::ZzLoadContext(sys);
            std::fprintf(stderr, "GL_glCode %.3f s, GL_CodeExchBegin %.3f s, context x%d %.3f s\n", a, b, int(codes.size()),
                         p.nsecsElapsed() / 1e9);
        }
        const double rssPeak = peakRssMiB();
        const qint64 posted = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")).toLongLong();
        state.counters["lines"] = double(written.lines);
        state.counters["posted"] = double(posted);
        state.counters["accounts"] = double(codes.size());
        state.counters["rows"] = double(rows);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "ledger", pg, "table", runSecs, floorSecs,
                        "the twelve GL_accsum rows and the name of every first-grade account in one statement, typed");
        // What a user feels here is the time itself: its bound, 50 ms at any size, as a row of its own.
        bench::tableRow(state, "ledger", pg, "50 ms", runSecs, 0.050,
                        "the goal: 50 ms");
        state.counters["rss_peak_MiB"] = rssPeak;
        std::fprintf(stderr, "%s: %lld lines (%lld posted); %d first-grade accounts, %lld rows in %.3f s; floor %.3f s (%lld rows); ratio %.2f; peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)written.lines, (long long)posted, int(codes.size()), (long long)rows, runSecs,
                     floorSecs, (long long)floorRows, runSecs / floorSecs, rssPeak, rssBefore);
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(ledgerYear, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(ledgerYear, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

// Posting a year of sample voucher lines, month by month, against the database's own floor
// for the same lines: one UPDATE marking them posted plus one GROUP BY of their sums.
//
//   bench_posting [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   lines to write (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "periodend/PostingRun.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

qint64 wantedLines() { return qEnvironmentVariableIsSet("GL_BENCH_LINES") ? qEnvironmentVariable("GL_BENCH_LINES").toLongLong() : 1000000; }

// Peak resident memory since the last reset, in MiB.
double peakRssMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Installation {
    DbSettings settings;
    std::unique_ptr<QTemporaryDir> dir;
    QString pgAdmin, pgDb;
    ~Installation()
    {
        if (pgDb.isEmpty()) return;
        try {
            DbConnection::openSystem(DbSettings::postgres(pgAdmin), true)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDb));
        } catch (...) {
        }
    }
};

std::unique_ptr<Installation> install(bool pg)
{
    auto in = std::make_unique<Installation>();
    if (pg) {
        const QString base = qEnvironmentVariable("GL_BENCH_PG");
        in->pgAdmin = base + QStringLiteral(" dbname=postgres");
        in->pgDb = QStringLiteral("glbench_%1").arg(QCoreApplication::applicationPid());
        auto admin = DbConnection::openSystem(DbSettings::postgres(in->pgAdmin), true);
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(in->pgDb));
        admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(in->pgDb));
        in->settings = DbSettings::postgres(base + QStringLiteral(" dbname=") + in->pgDb);
    } else {
        in->dir = std::make_unique<QTemporaryDir>();
        in->settings = DbSettings::sqlite(in->dir->path());
    }
    schema::AccountSetOptions o;
    o.name = QStringLiteral("记账基准");
    o.demo = true;
    schema::createAccountSet(in->settings, o);
    return in;
}

void postYear(benchmark::State& state, bool pg)
{
    if (pg && !qEnvironmentVariableIsSet("GL_BENCH_PG")) {
        state.SkipWithError("GL_BENCH_PG not set");
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto in = install(pg);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        // Average of five lines a voucher; written by the same code as "kvadmin vouchers".
        schema::SampleVoucherOptions so;
        so.count = std::max<qint64>(1, wantedLines() / 5);
        so.seed = 7;
        const auto written = schema::writeSampleVouchers(*c, so);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = 'bench' WHERE iperiod BETWEEN 1 AND 12"));
        c->Execute(QStringLiteral("ANALYZE"));

        // The floor: mark every line, sum them by month and account; rolled back.
        QElapsedTimer t;
        c->BeginTrans();
        t.start();
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1, cbook = 'bench' WHERE iperiod BETWEEN 1 AND 12"));
        qint64 groups = 0;
        for (auto q = c->query(QStringLiteral("SELECT iperiod, ccode, SUM(md), SUM(mc), SUM(md_f), SUM(mc_f), SUM(nd_s), SUM(nc_s)"
                                              " FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12 GROUP BY iperiod, ccode"));
             q.next();)
            ++groups;
        const double floorSecs = t.nsecsElapsed() / 1e9;
        c->Rollback();

        // The run: the twelve months in order.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        periodend::JzPosting jp(c, QStringLiteral("bench"), {});
        resetPeakRss();
        const double rssBefore = peakRssMiB();
        state.ResumeTiming();
        t.restart();
        for (int p = 1; p <= 12; ++p) {
            if (!jp.JzSelect(p, {})) continue;
            if (!jp.JzRun(p)) {
                state.SkipWithError(jp.lastErrorText().toUtf8().constData());
                break;
            }
        }
        const double runSecs = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        const double rssPeak = peakRssMiB();
        const qint64 posted = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")).toLongLong();
        state.counters["lines"] = double(written.lines);
        state.counters["posted"] = double(posted);
        state.counters["run_s"] = runSecs;
        state.counters["lines_per_s"] = posted / runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        state.counters["floor_groups"] = double(groups);
        state.counters["rss_before_MiB"] = rssBefore;
        state.counters["rss_peak_MiB"] = rssPeak;
        std::fprintf(stderr, "%s: %lld lines, %lld posted in %.2f s (%.0f lines/s); floor %.2f s; ratio %.2f; peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)written.lines, (long long)posted, runSecs, posted / runSecs,
                     floorSecs, runSecs / floorSecs, rssPeak, rssBefore);
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(postYear, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(postYear, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

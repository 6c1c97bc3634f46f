// Eight stations drawing voucher numbers of one period and type at once: wall time of the
// race and a check that no number is handed out twice, against the floor of the same eight
// stations logging in and writing the same lines under numbers given out beforehand. SQLite,
// and PostgreSQL in the same run when GL_BENCH_PG="host=/var/run/postgresql" is set.
#include "platform/db/DbConnection.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/session/SysObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchSupport.h"

namespace {
constexpr int kStations = 8;
constexpr int kPerStation = 200;

gl::DbSettings childSettings()
{
    const QString pg = qEnvironmentVariable("GL_CHILD_PG");
    return pg.isEmpty() ? gl::DbSettings::sqlite(qEnvironmentVariable("GL_CHILD_DATA")) : gl::DbSettings::postgres(pg);
}

int runChild()
{
    gl::LoginObject lo(childSettings());
    QString sys = QStringLiteral("GL");
    if (!lo.Login(sys, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(), QStringLiteral("2026-03-15"), QString())) {
        std::cerr << lo.ErrDescription().toStdString() << std::endl;
        return 2;
    }
    gl::SysObject so;
    so.Init(lo);
    // The floor: numbers of a period of its own given out beforehand, station by station.
    const int floorStation = qEnvironmentVariableIsSet("GL_CHILD_FLOOR") ? qEnvironmentVariable("GL_CHILD_FLOOR").toInt() : -1;
    for (int i = 0; i < kPerStation; ++i) {
        const int n = floorStation >= 0 ? floorStation * kPerStation + i + 1
                                        : so.NextVouchNo(1, QStringLiteral("记"), true, QStringLiteral("GL0201"));
        if (n <= 0) return 3;
        so.AccConn()->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc) "
                                             "VALUES (?, ?, 1, ?, 1, '1001', 0, 0)"),
                              {floorStation >= 0 ? 2 : 1, QStringLiteral("记"), n});
        if (floorStation < 0) so.UnlockVouch(1, QStringLiteral("记"), n, true);
        std::cout << "NO " << n << "\n";
    }
    std::cout.flush();
    return 0;
}

// The eight stations at once (floor: the floor's stations); the numbers they wrote.
QList<int> race(const QProcessEnvironment& base, bool floor)
{
    std::vector<std::unique_ptr<QProcess>> kids;
    for (int i = 0; i < kStations; ++i) {
        QProcessEnvironment env = base;
        if (floor) env.insert(QStringLiteral("GL_CHILD_FLOOR"), QString::number(i));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        kids.push_back(std::move(p));
    }
    QList<int> all;
    for (auto& k : kids) {
        k->waitForFinished(600000);
        for (const QByteArray& line : k->readAllStandardOutput().split('\n'))
            if (line.startsWith("NO ")) all << line.mid(3).toInt();
    }
    return all;
}

void numberRace(benchmark::State& state, bool pg)
{
    if (gl::bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = gl::bench::install(pg, QStringLiteral("bench"), QStringLiteral("001"), 2026);
        const gl::DbSettings& s = in->settings;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GL_BENCH_CHILD"), QStringLiteral("1"));
        env.insert(pg ? QStringLiteral("GL_CHILD_PG") : QStringLiteral("GL_CHILD_DATA"), pg ? s.pgConnInfo : s.dataDir);
        // The floor before and after the race; the better of the two.
        QElapsedTimer t;
        t.start();
        const bool floorOk = race(env, true).size() == kStations * kPerStation;
        double floorSecs = t.nsecsElapsed() / 1e9;
        state.ResumeTiming();
        t.start();
        const QList<int> all = race(env, false);
        const double runSecs = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        gl::DbConnection::openCompany(s, QStringLiteral("001"), 2026)->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE iperiod = 2"));
        t.start();
        race(env, true);
        floorSecs = std::min(floorSecs, t.nsecsElapsed() / 1e9);
        const bool unique = QSet<int>(all.begin(), all.end()).size() == all.size();
        if (all.size() != kStations * kPerStation || !unique || !floorOk)
            state.SkipWithError("numbers missing or handed out twice");
        state.counters["numbers"] = all.size();
        state.counters["numbers_per_s"] = all.size() / runSecs;
        state.counters["floor_s"] = floorSecs;
        std::fprintf(stderr, "%s: %d numbers drawn by %d stations in %.3f s; floor %.3f s; ratio %.2f\n", pg ? "PostgreSQL" : "SQLite",
                     int(all.size()), kStations, runSecs, floorSecs, runSecs / floorSecs);
        gl::bench::tableRow(state, "numbers", pg, "race", runSecs, floorSecs);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(numberRace, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(numberRace, pg, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("GL_BENCH_CHILD")) return runChild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

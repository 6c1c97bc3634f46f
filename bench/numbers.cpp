// Eight stations drawing voucher numbers of one period and type at once: wall time of the
// race and a check that no number is handed out twice, against the floor of the same claims
// in plain SQL from eight connections (highest number stored or reserved plus one, the
// reservation row under its unique key, retried when taken; the line; the reservation given
// back). Each station is a process of its own; the stations log in (the floor's open a
// connection) before the clock starts, which starts when all are ready and stops when all
// have written their lines. SQLite, and PostgreSQL in the same run when
// GL_BENCH_PG="host=/var/run/postgresql" is set.
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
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
#include <string>
#include "BenchSupport.h"

namespace {
constexpr int kStations = 8;
constexpr int kPerStation = 200;

gl::DbSettings childSettings()
{
    const QString pg = qEnvironmentVariable("GL_CHILD_PG");
    return pg.isEmpty() ? gl::DbSettings::sqlite(qEnvironmentVariable("GL_CHILD_DATA")) : gl::DbSettings::postgres(pg);
}

// Tells the parent this station is ready, waits for its go, and says when its lines are written.
void ready()
{
    std::cout << "READY" << std::endl;
    std::string go;
    std::getline(std::cin, go);
}

// The floor's station: period 2, the claims in plain SQL on one connection.
int runFloorChild(int station)
{
    auto c = gl::DbConnection::openCompany(childSettings(), QStringLiteral("001"), 2026);
    const QString sign = QStringLiteral("记"), machine = QStringLiteral("floor%1").arg(station);
    ready();
    for (int i = 0; i < kPerStation; ++i) {
        int n = 0;
        for (int low = 0; n == 0;) {
            const QVariant top = c->scalar(QStringLiteral("SELECT max(m) FROM (SELECT max(ino_id) AS m FROM GL_accvouch WHERE iperiod = 2"
                                                          " AND csign = ? UNION ALL SELECT max(ino_id) FROM GL_mvcontrol"
                                                          " WHERE iperiod = 2 AND csign = ?) x"),
                                           {sign, sign});
            const int want = std::max(low, (top.isNull() ? 0 : top.toInt()) + 1);
            try {
                c->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cuser, cmachine) VALUES (2, ?, ?, 'demo', ?)"),
                           {sign, want, machine});
                n = want;
            } catch (const gl::DbError&) {
                low = want + 1; // taken meanwhile
            }
        }
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc) "
                                  "VALUES (2, ?, 1, ?, 1, '1001', 0, 0)"),
                   {sign, n});
        c->Execute(QStringLiteral("DELETE FROM GL_mvcontrol WHERE iperiod = 2 AND csign = ? AND ino_id = ? AND cmachine = ?"),
                   {sign, n, machine});
        std::cout << "NO " << n << "\n";
    }
    std::cout << "DONE" << std::endl;
    c->Close();
    return 0;
}

int runChild()
{
    if (qEnvironmentVariableIsSet("GL_CHILD_FLOOR")) return runFloorChild(qEnvironmentVariable("GL_CHILD_FLOOR").toInt());
    gl::LoginObject lo(childSettings());
    QString sys = QStringLiteral("GL");
    if (!lo.Login(sys, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(), QStringLiteral("2026-03-15"), QString())) {
        std::cerr << lo.ErrDescription().toStdString() << std::endl;
        return 2;
    }
    gl::SysObject so;
    so.Init(lo);
    ready();
    for (int i = 0; i < kPerStation; ++i) {
        const int n = so.NextVouchNo(1, QStringLiteral("记"), true, QStringLiteral("GL0201"));
        if (n <= 0) return 3;
        so.AccConn()->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc) "
                                             "VALUES (1, ?, 1, ?, 1, '1001', 0, 0)"),
                              {QStringLiteral("记"), n});
        so.UnlockVouch(1, QStringLiteral("记"), n, true);
        std::cout << "NO " << n << "\n";
    }
    std::cout << "DONE" << std::endl;
    return 0;
}

// The eight stations at once (floor: the floor's stations); the numbers they wrote and the
// seconds from the go to the last station's lines written (-1 when a station failed).
QList<int> race(const QProcessEnvironment& base, bool floor, double& secs)
{
    std::vector<std::unique_ptr<QProcess>> kids;
    std::vector<QByteArray> out(kStations);
    for (int i = 0; i < kStations; ++i) {
        QProcessEnvironment env = base;
        if (floor) env.insert(QStringLiteral("GL_CHILD_FLOOR"), QString::number(i));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(), {});
        kids.push_back(std::move(p));
    }
    // Reads a station's output until it holds word (false when the station ended first).
    const auto await = [&](int i, const QByteArray& word) {
        while (!out[i].contains(word)) {
            if (!kids[i]->waitForReadyRead(600000)) return false;
            out[i] += kids[i]->readAllStandardOutput();
        }
        return true;
    };
    bool ok = true;
    for (int i = 0; i < kStations; ++i) ok = await(i, "READY\n") && ok;
    QElapsedTimer t;
    t.start();
    for (auto& k : kids) k->write("GO\n");
    for (int i = 0; i < kStations; ++i) ok = await(i, "DONE\n") && ok;
    secs = ok ? t.nsecsElapsed() / 1e9 : -1;
    QList<int> all;
    for (int i = 0; i < kStations; ++i) {
        kids[i]->waitForFinished(600000);
        out[i] += kids[i]->readAllStandardOutput();
        for (const QByteArray& line : out[i].split('\n'))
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
        double floorSecs = 0, again = 0, runSecs = 0;
        const bool floorOk = race(env, true, floorSecs).size() == kStations * kPerStation && floorSecs > 0;
        state.ResumeTiming();
        const QList<int> all = race(env, false, runSecs);
        state.PauseTiming();
        gl::DbConnection::openCompany(s, QStringLiteral("001"), 2026)->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE iperiod = 2"));
        if (race(env, true, again).size() == kStations * kPerStation && again > 0) floorSecs = std::min(floorSecs, again);
        const bool unique = QSet<int>(all.begin(), all.end()).size() == all.size();
        if (all.size() != kStations * kPerStation || !unique || !floorOk || runSecs <= 0)
            state.SkipWithError("numbers missing or handed out twice");
        state.counters["numbers"] = all.size();
        state.counters["numbers_per_s"] = all.size() / runSecs;
        state.counters["floor_s"] = floorSecs;
        std::fprintf(stderr, "%s: %d numbers drawn by %d stations in %.3f s; floor %.3f s; ratio %.2f\n", pg ? "PostgreSQL" : "SQLite",
                     int(all.size()), kStations, runSecs, floorSecs, runSecs / floorSecs);
        gl::bench::tableRow(state, "numbers", pg, "race", runSecs, floorSecs,
                        "the same claims (max + 1, reservation row, line, release) in plain SQL from eight connections, logins untimed on both sides");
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

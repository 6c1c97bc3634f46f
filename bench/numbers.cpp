// Eight stations drawing voucher numbers of one period and type at once: wall time of the
// race and a check that no number is handed out twice. SQLite by default; set
// GL_BENCH_PG="host=/var/run/postgresql" to run it on a PostgreSQL database of its own.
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
    for (int i = 0; i < kPerStation; ++i) {
        const int n = so.NextVouchNo(1, QStringLiteral("记"), true, QStringLiteral("GL0201"));
        if (n <= 0) return 3;
        so.AccConn()->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc) "
                                             "VALUES (1, ?, 1, ?, 1, '1001', 0, 0)"),
                              {QStringLiteral("记"), n});
        so.UnlockVouch(1, QStringLiteral("记"), n, true);
        std::cout << "NO " << n << "\n";
    }
    std::cout.flush();
    return 0;
}

void BM_NumberRace(benchmark::State& state)
{
    const QString pgBase = qEnvironmentVariable("GL_BENCH_PG");
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        gl::DbSettings s = gl::DbSettings::sqlite(dir.path());
        QString pgDb;
        if (!pgBase.isEmpty()) {
            pgDb = QStringLiteral("glbench_%1").arg(QCoreApplication::applicationPid());
            gl::DbConnection::openSystem(gl::DbSettings::postgres(pgBase + QStringLiteral(" dbname=postgres")), true)
                ->Execute(QStringLiteral("CREATE DATABASE %1").arg(pgDb));
            s = gl::DbSettings::postgres(pgBase + QStringLiteral(" dbname=") + pgDb);
        }
        gl::schema::AccountSetOptions o;
        o.name = QStringLiteral("bench");
        o.demo = true;
        gl::schema::createAccountSet(s, o);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GL_BENCH_CHILD"), QStringLiteral("1"));
        env.insert(s.backend == gl::Backend::PostgreSQL ? QStringLiteral("GL_CHILD_PG") : QStringLiteral("GL_CHILD_DATA"),
                   s.backend == gl::Backend::PostgreSQL ? s.pgConnInfo : s.dataDir);
        state.ResumeTiming();

        std::vector<std::unique_ptr<QProcess>> kids;
        for (int i = 0; i < kStations; ++i) {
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
        state.PauseTiming();
        const bool unique = QSet<int>(all.begin(), all.end()).size() == all.size();
        if (all.size() != kStations * kPerStation || !unique)
            state.SkipWithError("numbers missing or handed out twice");
        state.counters["numbers"] = all.size();
        state.counters["numbers_per_s"] = benchmark::Counter(all.size(), benchmark::Counter::kIsRate);
        if (!pgDb.isEmpty())
            gl::DbConnection::openSystem(gl::DbSettings::postgres(pgBase + QStringLiteral(" dbname=postgres")), true)
                ->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDb));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NumberRace)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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

#pragma once
// What the benchmarks share: the size of the run, peak memory, and throw-away installations
// of one account set on SQLite or PostgreSQL.
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSettings.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace gl::bench {

inline qint64 wantedLines()
{
    return qEnvironmentVariableIsSet("GL_BENCH_LINES") ? qEnvironmentVariable("GL_BENCH_LINES").toLongLong() : 1000000;
}

// Peak resident memory since the last reset, in MiB.
inline double peakRssMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Hands freed memory back to the system first, so that a figure taken after another case of
// the same program (whose rows the allocator would otherwise keep) is the case's own.
inline void resetPeakRss()
{
    malloc_trim(0);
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

// A fresh demo account set named name, or (from set) a copy of an installation whose
// connections are all closed. PostgreSQL takes its libpq base from GL_BENCH_PG.
inline std::unique_ptr<Installation> install(bool pg, const QString& name, const QString& acc, int year,
                                             const Installation* from = nullptr)
{
    static int pgSerial = 0;
    auto in = std::make_unique<Installation>();
    if (pg) {
        const QString base = qEnvironmentVariable("GL_BENCH_PG");
        in->pgAdmin = base + QStringLiteral(" dbname=postgres");
        in->pgDb = QStringLiteral("glbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++pgSerial);
        auto admin = DbConnection::openSystem(DbSettings::postgres(in->pgAdmin), true);
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(in->pgDb));
        if (from) {
            // A backend that has not quite gone yet still blocks the template.
            for (int tries = 0;; ++tries) {
                try {
                    admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(in->pgDb, from->pgDb));
                    break;
                } catch (const DbError&) {
                    if (tries == 20) throw;
                    QThread::msleep(250);
                }
            }
        } else {
            admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(in->pgDb));
        }
        in->settings = DbSettings::postgres(base + QStringLiteral(" dbname=") + in->pgDb);
    } else {
        in->dir = std::make_unique<QTemporaryDir>();
        in->settings = DbSettings::sqlite(in->dir->path());
        if (from)
            for (const QString& f : QDir(from->dir->path()).entryList(QDir::Files))
                if (!QFile::copy(from->dir->path() + QLatin1Char('/') + f, in->dir->path() + QLatin1Char('/') + f))
                    throw DbError(1, QStringLiteral("cannot copy %1").arg(f));
    }
    if (!from) {
        schema::AccountSetOptions o;
        o.name = name;
        o.acc = acc;
        o.year = year;
        o.demo = true;
        schema::createAccountSet(in->settings, o);
    }
    return in;
}

// The benchmarks' main: an offscreen application around Google Benchmark.
// The demo operator of set 001 at the end of 2026; null when the login fails.
inline std::unique_ptr<LoginObject> loginYearEnd(const DbSettings& s)
{
    auto lo = std::make_unique<LoginObject>(s);
    QString sysId = QStringLiteral("GL");
    const bool ok = lo->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), {}, QStringLiteral("2026-12-31"), {});
    return ok ? std::move(lo) : nullptr;
}

// Marks a PostgreSQL case skipped when GL_BENCH_PG is not set; true when it did.
inline bool skipWithoutPg(benchmark::State& state, bool pg)
{
    if (!pg || qEnvironmentVariableIsSet("GL_BENCH_PG")) return false;
    state.SkipWithError("GL_BENCH_PG not set");
    for (auto _ : state) {}
    return true;
}

inline int runBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace gl::bench

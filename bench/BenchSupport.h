#pragma once
// What the benchmarks share: the size of the run, peak memory, throw-away installations of
// one account set on SQLite or PostgreSQL, the year-end session and a posted-year writer.
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSettings.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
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

// The one-minute load average of the machine (what else ran beside the bench), -1 when unknown.
inline double loadAverage()
{
    double l[1];
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// One line of the table bench/run-all gathers: the bench, the database, the case, the run and
// its floor in seconds, their ratio, the load while the case ran and what the floor is (one
// line); also as counters.
inline void tableRow(benchmark::State& state, const char* bench, bool pg, const char* what, double run, double floor,
                     const char* floorIs)
{
    const double load = loadAverage();
    state.counters["load"] = load;
    std::fprintf(stderr, "TABLE\t%s\t%s\t%s\t%.4f\t%.4f\t%.2f\t%.1f\t%s\n", bench, pg ? "pg" : "sqlite", what, run, floor,
                 floor > 0 ? run / floor : 0.0, load, floorIs);
}

// Reads every row of q to the end, each column the way a typed read of the program takes it:
// layout names the columns in order, 'i' an integer (and money, kept as an integer), 'r' a
// floating-point number, 't' a text (its bytes, no string built). Returns the rows read.
template <typename Rows> qint64 drainTyped(Rows& q, const char* layout)
{
    qint64 rows = 0, sink = 0;
    double fsink = 0;
    while (q.next()) {
        ++rows;
        for (int i = 0; layout[i]; ++i) switch (layout[i]) {
            case 'i': sink += q.int64(i); break;
            case 'r': fsink += q.real(i); break;
            default: sink += q.utf8(i).size(); break;
            }
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(fsink);
    return rows;
}

struct Installation {
    DbSettings settings;
    std::unique_ptr<QTemporaryDir> dir;
    QString pgAdmin, pgDb;
    ~Installation()
    {
        if (pgDb.isEmpty()) return;
        try {
            DbConnection::closeIdleConnections();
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
            DbConnection::closeIdleConnections(); // this process's idle sessions would block the template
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
        if (from) {
            for (const QString& f : QDir(from->dir->path()).entryList(QDir::Files))
                if (!QFile::copy(from->dir->path() + QLatin1Char('/') + f, in->dir->path() + QLatin1Char('/') + f))
                    throw DbError(1, QStringLiteral("cannot copy %1").arg(f));
            // The copy on the disk before anything is timed: its pages written back meanwhile
            // would be timed with whatever runs first on it.
            ::sync();
        }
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

// The logged-in year-end session a bench reads through; false when the login failed. The
// session goes before its login.
struct YearEndSession {
    std::unique_ptr<LoginObject> login;
    std::shared_ptr<SysObject> sys;
    explicit operator bool() const { return sys != nullptr; }
};

inline YearEndSession openYearEnd(const DbSettings& s)
{
    YearEndSession r;
    r.login = loginYearEnd(s);
    if (!r.login) return r;
    r.sys = std::make_shared<SysObject>();
    r.sys->Init(*r.login);
    return r;
}

// SQL in the series counter n, for the year writers below: x zero-padded to width digits.
inline QString padded(const DbConnection& c, const QString& x, int width)
{
    const QString w = QString::number(width);
    return c.isSqlite() ? QStringLiteral("printf('%0") + w + QStringLiteral("d', ") + x + QLatin1Char(')')
                        : QStringLiteral("lpad((") + x + QStringLiteral(")::text, ") + w + QStringLiteral(", '0')");
}

// A posted year written by the database itself: one line per n in 0..lines-1, in 2026, on the
// day 1 + n % 28 of its period. Each field is SQL in n; aux names the auxiliary columns
// (e.g. "cdept_id" or "citem_class, citem_id") and auxValues gives them.
struct YearLines {
    QString period;
    QString account;
    QString aux, auxValues;
    QString sign = QStringLiteral("'记'");
    QString voucherNo = QStringLiteral("1 + (n / 10) % 30000");
};

inline void writeYearLines(DbConnection& c, qint64 lines, const YearLines& y)
{
    const QString seq = c.isSqlite() ? QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n + 1 < ?) ")
                                     : QString();
    const QString from = c.isSqlite() ? QStringLiteral("seq") : QStringLiteral("generate_series(0, ? - 1) AS seq(n)");
    const QString date = c.isSqlite() ? QStringLiteral("printf('2026-%02d-%02d', %1, 1 + n % 28)").arg(y.period)
                                      : QStringLiteral("make_date(2026, (%1)::int, (1 + n % 28)::int)").arg(y.period);
    c.Execute(seq + QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook, cdigest,"
                                   " ccode, %1, md, mc, md_f, mc_f, nd_s, nc_s)"
                                   " SELECT %2, %3, 1, %4, 1 + n % 10, %5, 'bench', 'bench', 1, 'bench',"
                                   " %6, %7, CASE WHEN n % 2 = 0 THEN (1 + n % 997) * 10000 ELSE 0 END,"
                                   " CASE WHEN n % 2 = 1 THEN (1 + n % 991) * 10000 ELSE 0 END, 0, 0, 0, 0 FROM %8")
                      .arg(y.aux, y.period, y.sign, y.voucherNo, date, y.account, y.auxValues, from),
              {lines});
}

// The balances posting keeps for the lines matching accountWhere: movement per account,
// auxiliary key and month, balances '平' and zero. auxValues fills aux, from the lines grouped
// by ccode, group and iperiod.
inline void writeYearBalances(DbConnection& c, const QString& accountWhere, const QString& aux, const QString& auxValues,
                              const QString& group)
{
    c.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, %1, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                             " nb_s, nd_s, nc_s, ne_s) SELECT ccode, %2, iperiod, '平', 0, sum(md), sum(mc), '平', 0, 0, 0, 0, 0, 0, 0, 0, 0"
                             " FROM GL_accvouch WHERE %3 GROUP BY ccode, %4, iperiod")
                  .arg(aux, auxValues, accountWhere, group));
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

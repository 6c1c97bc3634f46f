// Posting a year of sample voucher lines, month by month, against the database's own floor:
// the same work done by plain SQL, month by month, each month one committed transaction —
// mark the month's lines posted, sum them per account, roll the sums up to every superior
// account, write month p's movement and carry the closing into the later months of
// GL_accsum. The table's floor is that account-level floor plus the run's own auxiliary
// step (writing GL_accass from the sums its one pass over the lines already took): the
// auxiliary sums done in plain SQL (GL_BENCH_AUXFLOOR, shown beside it) group and join the
// lines once more, which costs far more than the program's step. Each floor and the run are
// timed on fresh identical copies of one installation (so none finds the work of another),
// three times each by default, and the best of each counts, as bench/run-all times hledger
// and ledger.
//
//   bench_posting [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   lines to write (default 1000000)
//   GL_BENCH_REPEAT  copies each floor and the run are timed on, the best kept (default 3)
//   GL_BENCH_AUXFLOOR  also times the floor with the auxiliary sums in plain SQL (printed only)
//   GL_BENCH_RECORDFLOOR  PostgreSQL also times the account-level floor that writes the posting's
//                      selection (GL_mpostcond1) and the run's record (gl_mpostcond) as well, from
//                      its marking (printed only)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
//   GL_BENCH_FILLFACTOR  fill factor of GL_accvouch on PostgreSQL in place of the account set's own
//   GL_BENCH_LOGALL  the server logs every statement of the PostgreSQL floors and run with its duration
//   GL_BENCH_COLD    the PostgreSQL copies are not read into the system's file cache before they are timed
//   GL_BENCH_VACUUM  the PostgreSQL set is vacuumed and analyzed after the audit (to tell maintenance from the run)
//   GL_BENCH_EXPLAIN the server logs the plans (analyzed, with buffers) of the run's statements over 20 ms
//   GL_BENCH_JOURNAL   the SQLite set's lines also go to this file as a journal (for hledger and ledger)
//   GL_BENCH_BALANCES  file prefix: the run's GL_accsum and GL_accass, sorted, go to <prefix>-sqlite.txt
//                      and <prefix>-pg.txt, to compare balances between builds and databases
//
// The set is written by the code of "kvadmin vouchers" (which leaves the line table analyzed,
// as a bulk loader does) and audited by one UPDATE, with no maintenance after it, as an
// operator posts it; on PostgreSQL the run waits until no transaction older than the audit is
// left on the server (another program's would keep every line's old version alive). The two
// backends post the same set (same seed) in one run of the program, which prints
// PostgreSQL's run over SQLite's.
#include "periodend/PostingRun.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/db/RowScan.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace gl;

namespace {

const QString kAcc = QStringLiteral("001");
constexpr int kYear = 2026;

using bench::Installation;
using bench::peakRssMiB;
using bench::resetPeakRss;
using bench::wantedLines;

// The set, or a fresh copy of it to time a floor or the run on; with GL_BENCH_LOGALL the
// server logs every statement of a PostgreSQL copy.
std::unique_ptr<Installation> install(bool pg, const Installation* from = nullptr)
{
    auto inst = bench::install(pg, QStringLiteral("记账基准"), kAcc, kYear, from);
    if (pg && from && qEnvironmentVariableIsSet("GL_BENCH_LOGALL"))
        DbConnection::openSystem(DbSettings::postgres(inst->pgAdmin), true)
            ->Execute(QStringLiteral("ALTER DATABASE %1 SET log_min_duration_statement = 0").arg(inst->pgDb));
    return inst;
}

// The floors: account level (the table's), with the auxiliary sums in plain SQL, and account
// level writing the selection and the run's record besides (PostgreSQL: one statement takes
// both from the marking; on SQLite the run's own steps write them for less than such a floor).
enum class Floor { Account, AuxSql, Record };

// One month of the floor: the statements posting's work needs at the least.
void floorMonth(DbConnection& c, int p, Floor kind)
{
    const bool withAux = kind == Floor::AuxSql;
    const QString P = QString::number(p);
    // Signed figures: debit positive; the foreign amount and quantity follow the amount's side.
    const auto moved = [&](const QString& a, const QString& s) {
        return QStringLiteral(
                   "SELECT a.ccode AS ccode, a.iperiod AS iperiod, %3"
                   " a.md + CASE WHEN a.iperiod = %1 THEN s.md ELSE 0 END AS md,"
                   " a.mc + CASE WHEN a.iperiod = %1 THEN s.mc ELSE 0 END AS mc,"
                   " a.md_f + CASE WHEN a.iperiod = %1 THEN s.md_f ELSE 0 END AS md_f,"
                   " a.mc_f + CASE WHEN a.iperiod = %1 THEN s.mc_f ELSE 0 END AS mc_f,"
                   " a.nd_s + CASE WHEN a.iperiod = %1 THEN s.nd_s ELSE 0 END AS nd_s,"
                   " a.nc_s + CASE WHEN a.iperiod = %1 THEN s.nc_s ELSE 0 END AS nc_s,"
                   " CASE WHEN a.cbegind_c = '贷' THEN -a.mb ELSE a.mb END + CASE WHEN a.iperiod > %1 THEN s.md - s.mc ELSE 0 END AS sb,"
                   " CASE WHEN a.cbegind_c = '贷' THEN -a.mb_f ELSE a.mb_f END + CASE WHEN a.iperiod > %1 THEN s.md_f - s.mc_f ELSE 0 END AS sbf,"
                   " CASE WHEN a.cbegind_c = '贷' THEN -a.nb_s ELSE a.nb_s END + CASE WHEN a.iperiod > %1 THEN s.nd_s - s.nc_s ELSE 0 END AS sbs,"
                   " CASE WHEN a.cendd_c = '贷' THEN -a.me ELSE a.me END + s.md - s.mc AS se,"
                   " CASE WHEN a.cendd_c = '贷' THEN -a.me_f ELSE a.me_f END + s.md_f - s.mc_f AS sef,"
                   " CASE WHEN a.cendd_c = '贷' THEN -a.ne_s ELSE a.ne_s END + s.nd_s - s.nc_s AS ses"
                   " FROM %2 a JOIN ")
            .arg(P, a, s);
    };
    const QString set = QStringLiteral(
        "md = n.md, mc = n.mc, md_f = n.md_f, mc_f = n.mc_f, nd_s = n.nd_s, nc_s = n.nc_s,"
        " cbegind_c = CASE WHEN n.sb < 0 THEN '贷' WHEN n.sb = 0 THEN '平' ELSE '借' END,"
        " cbegind_c_engl = CASE WHEN n.sb < 0 THEN 'Cr' WHEN n.sb = 0 THEN '-' ELSE 'Dr' END,"
        " mb = abs(n.sb), mb_f = CASE WHEN n.sb < 0 THEN -n.sbf ELSE n.sbf END, nb_s = CASE WHEN n.sb < 0 THEN -n.sbs ELSE n.sbs END,"
        " cendd_c = CASE WHEN n.se < 0 THEN '贷' WHEN n.se = 0 THEN '平' ELSE '借' END,"
        " cendd_c_engl = CASE WHEN n.se < 0 THEN 'Cr' WHEN n.se = 0 THEN '-' ELSE 'Dr' END,"
        " me = abs(n.se), me_f = CASE WHEN n.se < 0 THEN -n.sef ELSE n.sef END, ne_s = CASE WHEN n.se < 0 THEN -n.ses ELSE n.ses END");
    const QString zeros = QStringLiteral(
        "iperiod, cbegind_c, cbegind_c_engl, cendd_c, cendd_c_engl, mb, md, mc, me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s");
    const QString twelve = QStringLiteral(
        "m.column1, '平', '-', '平', '-', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"
        " FROM (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12)) m");
    const QString sums = QStringLiteral(
        "SUM(md) AS md, SUM(mc) AS mc, SUM(md_f) AS md_f, SUM(mc_f) AS mc_f, SUM(nd_s) AS nd_s, SUM(nc_s) AS nc_s");
    const QString monthLines = QStringLiteral(" FROM GL_accvouch WHERE iperiod = %1 AND (iflag IS NULL OR iflag <> 1)").arg(P);

    c.BeginTrans();
    if (!c.isSqlite()) c.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    const QString marked = QStringLiteral(" WHERE iperiod = %1 AND inid IS NOT NULL AND ibook = 0 AND ccheck IS NOT NULL").arg(P);
    if (kind != Floor::Record) {
        c.Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1, cbook = 'bench'") + marked);
    } else {
        // The selection (a voucher a row) and the record of the run's vouchers, taken from the
        // lines the marking returns.
        c.Execute(QStringLiteral("DELETE FROM GL_mpostcond1"));
        c.Execute(QStringLiteral("DELETE FROM gl_mpostcond"));
        const QString keys = QStringLiteral("iperiod, isignseq, ino_id");
        c.Execute(QStringLiteral("WITH u AS (UPDATE GL_accvouch SET ibook = 1, cbook = 'bench'%2 RETURNING %1, inid),"
                                 " s AS (INSERT INTO GL_mpostcond1 (%1) SELECT %1 FROM u WHERE inid = 1)"
                                 " INSERT INTO gl_mpostcond (%1) SELECT iperiod, CAST(isignseq AS VARCHAR(10)), ino_id"
                                 " FROM u WHERE inid = 1")
                      .arg(keys, marked));
    }

    // One pass over the month's lines: sums per account (and auxiliary key), grouped on an
    // expression so that SQLite reads the month through its period index in row order
    // instead of walking the (ccode, iperiod) index with a lookup per line.
    const QString keys = QStringLiteral("cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id");
    QString rollUpFrom;
    if (withAux) {
        const QString keyed = QStringLiteral("NULLIF(cdept_id, ''), NULLIF(cperson_id, ''), NULLIF(ccus_id, ''),"
                                             " NULLIF(csup_id, ''), NULLIF(citem_class, ''), NULLIF(citem_id, '')");
        c.Execute(QStringLiteral("DELETE FROM bench_a"));
        c.Execute(QStringLiteral("INSERT INTO bench_a SELECT ccode || '', %1, %2%3 GROUP BY ccode || '', %1")
                      .arg(keyed, sums, monthLines));
        rollUpFrom = QStringLiteral("bench_a");
    } else {
        rollUpFrom = QStringLiteral("(SELECT ccode || '' AS ccode, %1%2 GROUP BY ccode || '')").arg(sums, monthLines);
    }
    // Per account, rolled up to every superior by code prefix.
    c.Execute(QStringLiteral("DELETE FROM bench_s"));
    c.Execute(QStringLiteral("INSERT INTO bench_s SELECT k.ccode, SUM(s.md), SUM(s.mc), SUM(s.md_f), SUM(s.mc_f), SUM(s.nd_s), SUM(s.nc_s)"
                             " FROM %1 s JOIN code k ON substr(s.ccode, 1, length(k.ccode)) = k.ccode GROUP BY k.ccode")
                  .arg(rollUpFrom));
    c.Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, %1) SELECT s.ccode, %2 CROSS JOIN bench_s s"
                             " WHERE NOT EXISTS (SELECT 1 FROM GL_accsum a WHERE a.ccode = s.ccode)").arg(zeros, twelve));
    c.Execute(QStringLiteral("UPDATE GL_accsum SET %1 FROM (%2 bench_s s ON s.ccode = a.ccode WHERE a.iperiod >= %3) n"
                             " WHERE GL_accsum.ccode = n.ccode AND GL_accsum.iperiod = n.iperiod")
                  .arg(set, moved(QStringLiteral("GL_accsum"), QString()), P));

    if (withAux) {
        const auto same = [](const QString& x, const QString& y) {
            QStringList parts;
            for (const char* k : {"cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_class", "citem_id"})
                parts << QStringLiteral("COALESCE(%1.%3, '') = COALESCE(%2.%3, '')").arg(x, y, QLatin1String(k));
            return parts.join(QStringLiteral(" AND "));
        };
        // Lines without any auxiliary key have no auxiliary balance.
        c.Execute(QStringLiteral("DELETE FROM bench_a WHERE cdept_id IS NULL AND cperson_id IS NULL AND ccus_id IS NULL"
                                 " AND csup_id IS NULL AND citem_class IS NULL AND citem_id IS NULL"));
        c.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, %1, %2) SELECT s.ccode, s.cdept_id, s.cperson_id, s.ccus_id,"
                                 " s.csup_id, s.citem_class, s.citem_id, %3 CROSS JOIN bench_a s"
                                 " WHERE NOT EXISTS (SELECT 1 FROM GL_accass a WHERE a.ccode = s.ccode AND %4)")
                      .arg(keys, zeros, twelve, same(QStringLiteral("a"), QStringLiteral("s"))));
        c.Execute(QStringLiteral("UPDATE GL_accass SET %1 FROM (%2 bench_a s ON s.ccode = a.ccode AND %3 WHERE a.iperiod >= %4) n"
                                 " WHERE GL_accass.i_id = n.i_id")
                      .arg(set, moved(QStringLiteral("GL_accass"), QStringLiteral("a.i_id AS i_id,")),
                           same(QStringLiteral("a"), QStringLiteral("s")), P));
    }
    c.CommitTrans();
}

// The copy's files into the system's file cache before a timed run, as the SQLite copy is (it
// was just written): a database made from a template is otherwise read from the disk page by
// page on PostgreSQL, which times the disk rather than the statements. GL_BENCH_COLD skips it.
// Then a checkpoint: copying the set writes its whole size to the server's log, and the
// checkpoint that this sets off otherwise writes the copy out beside the timed statements.
void warmFiles(DbConnection& c)
{
    if (c.isSqlite() || qEnvironmentVariableIsSet("GL_BENCH_COLD")) return;
    try {
        c.Execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_prewarm"));
        c.scalar(QStringLiteral("SELECT sum(pg_prewarm(k.oid::regclass, 'read')) FROM pg_class k"
                                " JOIN pg_namespace n ON n.oid = k.relnamespace"
                                " WHERE n.nspname = current_schema() AND k.relkind IN ('r', 'i')"));
        c.Execute(QStringLiteral("CHECKPOINT"));
    } catch (const DbError& e) {
        std::fprintf(stderr, "PostgreSQL: files not warmed (%s)\n", e.what());
    }
}

// The floor over the twelve months; seconds.
double runFloor(DbConnection& c, Floor kind)
{
    c.Execute(QStringLiteral("CREATE TEMP TABLE bench_s (ccode VARCHAR(15), md BIGINT, mc BIGINT, md_f BIGINT, mc_f BIGINT,"
                             " nd_s DOUBLE PRECISION, nc_s DOUBLE PRECISION)"));
    c.Execute(QStringLiteral("CREATE TEMP TABLE bench_a (ccode VARCHAR(15), cdept_id VARCHAR(12), cperson_id VARCHAR(8),"
                             " ccus_id VARCHAR(20), csup_id VARCHAR(20), citem_class VARCHAR(2), citem_id VARCHAR(20),"
                             " md BIGINT, mc BIGINT, md_f BIGINT, mc_f BIGINT, nd_s DOUBLE PRECISION, nc_s DOUBLE PRECISION)"));
    QElapsedTimer t;
    t.start();
    for (int p = 1; p <= 12; ++p) floorMonth(c, p, kind);
    return t.nsecsElapsed() / 1e9;
}

// Updates of the line table so far: all and those that stayed on their page (PostgreSQL).
std::pair<qint64, qint64> lineUpdates(DbConnection& c)
{
    if (c.isSqlite()) return {0, 0};
    // The statistics of closed connections arrive within a second.
    QThread::msleep(1200);
    c.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    DbQuery q = c.query(QStringLiteral("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_user_tables"
                                       " WHERE relid = 'gl_accvouch'::regclass"));
    if (!q.next()) return {0, 0};
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

double sqliteRunSecs = 0;

// The audit as an operator's audit is, long over when posting starts: no transaction of the
// server (another program's, on any database) may still see the lines as they were before
// it. Until then PostgreSQL keeps every line's old version on its page, and the marking's
// new versions find no room beside it (each then writes every index of the line table).
// This is no maintenance: nothing is vacuumed, analyzed or rewritten.
void awaitAuditHorizon(DbConnection& c)
{
    const qint64 after = c.scalar(QStringLiteral("SELECT pg_current_xact_id()::text::bigint")).toLongLong();
    QElapsedTimer waited;
    waited.start();
    while (c.scalar(QStringLiteral("SELECT pg_snapshot_xmin(pg_current_snapshot())::text::bigint")).toLongLong() <= after) {
        if (waited.elapsed() > 120000) {
            std::fprintf(stderr, "PostgreSQL: a transaction older than the audit still runs on the server after 120 s;"
                                 " the marking will not find its lines' pages free\n");
            return;
        }
        QThread::msleep(200);
    }
    if (waited.elapsed() > 500)
        std::fprintf(stderr, "PostgreSQL: waited %.1f s for transactions older than the audit to end\n", waited.elapsed() / 1e3);
}

// Every balance row after the run, one line each in a fixed order, money as exact integers.
void dumpBalances(DbConnection& c, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const QString figures = QStringLiteral(
        "iperiod, cbegind_c, cbegind_c_engl, mb, md, mc, mb_f, md_f, mc_f, nb_s, nd_s, nc_s, cendd_c, cendd_c_engl, me, me_f, ne_s");
    const QString keys = QStringLiteral("cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id");
    const QStringList sqls{
        QStringLiteral("SELECT 'S', ccode, cexch_name, %1 FROM GL_accsum ORDER BY ccode, iperiod").arg(figures),
        QStringLiteral("SELECT 'A', ccode, %2, %1 FROM GL_accass ORDER BY ccode, %2, iperiod").arg(figures, keys)};
    const int columns[] = {20, 25};
    for (int t = 0; t < 2; ++t) {
        DbQuery q = c.query(sqls[t]);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < columns[t]; ++i) {
                const QVariant v = q.value(i);
                cells << (v.isNull() ? QStringLiteral("NULL") : v.typeId() == QMetaType::Double
                              ? QString::number(v.toDouble(), 'g', 17) : v.toString());
            }
            f.write(cells.join(QLatin1Char('|')).toUtf8() + '\n');
        }
    }
}

// The set's lines as a plain-text journal for other accounting programs (hledger, ledger):
// one transaction per voucher, one posting per line, the amount signed debit positive.
void writeJournal(DbConnection& c, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    RowScan q(c, QStringLiteral("SELECT iperiod, isignseq, ino_id, dbill_date, ccode, md - mc FROM GL_accvouch"
                                " WHERE iperiod BETWEEN 1 AND 12 ORDER BY iperiod, isignseq, ino_id, inid"));
    QByteArray out;
    qint64 was[3] = {-1, -1, -1};
    while (q.next()) {
        const qint64 key[3] = {q.int64(0), q.int64(1), q.int64(2)};
        if (key[0] != was[0] || key[1] != was[1] || key[2] != was[2]) {
            QByteArray date = q.utf8(3).first(std::min<qsizetype>(10, q.utf8(3).size())).toByteArray();
            date.replace('-', '/');
            out += '\n' + date + " * V" + QByteArray::number(key[0]) + '-' + QByteArray::number(key[1]) + '-' + QByteArray::number(key[2]) + '\n';
            std::copy(key, key + 3, was);
        }
        const qint64 raw = q.int64(5);
        const qint64 a = raw < 0 ? -raw : raw;
        out += "    A" + q.utf8(4).trimmed().toByteArray() + "  " + (raw < 0 ? "-" : "") + QByteArray::number(a / Money::Scale) + '.' +
               QByteArray::number(a % Money::Scale / 100).rightJustified(2, '0') + '\n';
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
}

// How many fresh copies each floor and the run are timed on; the best of each counts, as
// bench/run-all keeps the best of three of hledger and ledger.
int repeats()
{
    return qEnvironmentVariableIsSet("GL_BENCH_REPEAT") ? std::clamp(qEnvironmentVariable("GL_BENCH_REPEAT").toInt(), 1, 9) : 3;
}

// One timed run of posting on a fresh copy of the set, with where its time went.
struct RunTimes {
    bool ok = false;
    double runSecs = 0, selectSecs = 0, accSumSecs = 0, accAssSecs = 0, markSecs = 0, readSecs = 0, cpuSecs = 0;
    double rssBefore = 0, rssPeak = 0;
    qint64 posted = 0, upd = 0, hot = 0;
};

RunTimes postOnce(benchmark::State& state, bool pg, const Installation& base, bool dumpAfter)
{
    RunTimes r;
    // The run: the twelve months in order, the line marking timed on its own.
    auto copy = install(pg, &base);
    if (pg && qEnvironmentVariableIsSet("GL_BENCH_EXPLAIN")) {
        // The plans of the run's slower statements, with their timings and buffers, go to the server log.
        auto admin = DbConnection::openSystem(DbSettings::postgres(copy->pgAdmin), true);
        for (const char* set : {"session_preload_libraries = 'auto_explain'", "auto_explain.log_min_duration = 20",
                                "auto_explain.log_analyze = on", "auto_explain.log_buffers = on",
                                "auto_explain.log_nested_statements = on", "track_io_timing = on"})
            admin->Execute(QStringLiteral("ALTER DATABASE %1 SET ").arg(copy->pgDb) + QLatin1String(set));
    }
    auto c = DbConnection::openCompany(copy->settings, kAcc, kYear);
    warmFiles(*c);
    const auto updatesBefore = lineUpdates(*c);
    periodend::JzPosting jp(c, QStringLiteral("bench"), {});
    // Where the run's time goes: selection, marking the lines (which sums them), account
    // balances, auxiliary balances, recording the run's vouchers (from the run's step hooks);
    // the rest is opening and committing each month.
    QElapsedTimer t, stepClock;
    jp.setStepHook([&](const QString& step) {
        const double s = stepClock.nsecsElapsed() / 1e9;
        if (step == QLatin1String("ReadAuxSums") || step == QLatin1String("ReadAccSums")) r.readSecs += s;
        else if (step == QLatin1String("JzAccSum")) r.accSumSecs += s;
        else if (step == QLatin1String("JzAccAss")) r.accAssSecs += s;
        else if (step == QLatin1String("JzMarkVouch")) r.markSecs += s;
        stepClock.restart();
    });
    resetPeakRss();
    r.rssBefore = peakRssMiB();
    // The process's processor time (this process is SQLite's engine; PostgreSQL's runs in
    // the server): less swayed than the clock by other work on a shared machine.
    const auto cpuNow = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double cpuBefore = cpuNow();
    t.start();
    r.ok = true;
    for (int p = 1; p <= 12; ++p) {
        stepClock.start();
        if (!jp.JzSelect(p, {})) continue;
        r.selectSecs += stepClock.nsecsElapsed() / 1e9;
        stepClock.restart();
        if (!jp.JzRun(p)) {
            state.SkipWithError(jp.lastErrorText().toUtf8().constData());
            r.ok = false;
            break;
        }
    }
    r.runSecs = t.nsecsElapsed() / 1e9;
    r.cpuSecs = cpuNow() - cpuBefore;
    if (dumpAfter && qEnvironmentVariableIsSet("GL_BENCH_BALANCES"))
        dumpBalances(*c, qEnvironmentVariable("GL_BENCH_BALANCES") + (pg ? QStringLiteral("-pg.txt") : QStringLiteral("-sqlite.txt")));
    r.rssPeak = peakRssMiB();
    r.posted = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")).toLongLong();
    const auto updatesAfter = lineUpdates(*c);
    r.upd = updatesAfter.first - updatesBefore.first;
    r.hot = updatesAfter.second - updatesBefore.second;
    c->Close();
    return r;
}

void postYear(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        // One installation with a year of audited lines, copied for each timed run.
        auto base = install(pg);
        schema::SampleVoucherResult written;
        {
            auto c = DbConnection::openCompany(base->settings, kAcc, kYear);
            // Another fill factor of the line table, to compare layouts.
            if (pg && qEnvironmentVariableIsSet("GL_BENCH_FILLFACTOR"))
                c->Execute(QStringLiteral("ALTER TABLE GL_accvouch SET (fillfactor = %1)")
                               .arg(std::clamp(qEnvironmentVariable("GL_BENCH_FILLFACTOR").toInt(), 10, 100)));
            // Average of five lines a voucher; written by the same code as "kvadmin vouchers".
            schema::SampleVoucherOptions so;
            so.acc = kAcc;
            so.year = kYear;
            so.count = std::max<qint64>(1, wantedLines() / 5);
            so.seed = 7;
            written = schema::writeSampleVouchers(*c, so);
            // Audited, as an auditor's run leaves them; no maintenance after it, as a set made by
            // "kvadmin vouchers" and audited is posted.
            c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = 'bench' WHERE iperiod BETWEEN 1 AND 12"));
            if (pg && qEnvironmentVariableIsSet("GL_BENCH_VACUUM")) c->Execute(QStringLiteral("VACUUM ANALYZE GL_accvouch"));
            if (pg) awaitAuditHorizon(*c);
            if (!pg && qEnvironmentVariableIsSet("GL_BENCH_JOURNAL")) writeJournal(*c, qEnvironmentVariable("GL_BENCH_JOURNAL"));
            c->Close();
        }

        // Each floor and the run on fresh copies, the best of each kept.
        const int n = repeats();
        double floorSecs[3] = {0, 0, 0};
        for (const Floor kind : {Floor::Account, Floor::AuxSql, Floor::Record}) {
            if ((kind == Floor::AuxSql && !qEnvironmentVariableIsSet("GL_BENCH_AUXFLOOR")) ||
                (kind == Floor::Record && (!pg || !qEnvironmentVariableIsSet("GL_BENCH_RECORDFLOOR"))))
                continue;
            double& best = floorSecs[int(kind)];
            for (int i = 0; i < n; ++i) {
                auto copy = install(pg, base.get());
                auto c = DbConnection::openCompany(copy->settings, kAcc, kYear);
                warmFiles(*c);
                const double s = runFloor(*c, kind);
                best = i == 0 ? s : std::min(best, s);
                c->Close();
            }
        }
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        RunTimes best;
        std::vector<double> runs;
        for (int i = 0; i < n; ++i) {
            const RunTimes r = postOnce(state, pg, *base, i == 0);
            if (!r.ok) {
                best = r;
                break;
            }
            runs.push_back(r.runSecs);
            if (i == 0 || r.runSecs < best.runSecs) best = r;
        }
        ui::clearMessageScript();
        state.SetIterationTime(best.runSecs);
        if (!best.ok) continue;
        const double runSecs = best.runSecs;
        state.counters["lines"] = double(written.lines);
        state.counters["posted"] = double(best.posted);
        state.counters["run_s"] = runSecs;
        state.counters["select_s"] = best.selectSecs;
        state.counters["accsum_s"] = best.accSumSecs;
        state.counters["accass_s"] = best.accAssSecs;
        state.counters["mark_s"] = best.readSecs;
        state.counters["record_s"] = best.markSecs;
        state.counters["cpu_s"] = best.cpuSecs;
        state.counters["lines_per_s"] = best.posted / runSecs;
        // The account-level floor and the run's own auxiliary writes.
        const double floorFair = floorSecs[0] + best.accAssSecs;
        state.counters["floor_acc_s"] = floorSecs[0];
        state.counters["floor_s"] = floorFair;
        state.counters["ratio_acc"] = runSecs / floorSecs[0];
        state.counters["ratio"] = runSecs / floorFair;
        if (floorSecs[1] > 0) state.counters["floor_aux_sql_s"] = floorSecs[1];
        state.counters["rss_before_MiB"] = best.rssBefore;
        state.counters["rss_peak_MiB"] = best.rssPeak;
        QStringList each;
        for (double s : runs) each << QString::number(s, 'f', 2);
        std::fprintf(stderr, "%s: best of %d runs (%s s) and of %d runs of each floor\n", pg ? "PostgreSQL" : "SQLite",
                     int(runs.size()), qPrintable(each.join(QStringLiteral(", "))), n);
        std::fprintf(stderr,
                     "%s: %lld lines, %lld posted in %.2f s (%.0f lines/s), marking the lines %.2f s (%.0f%%);"
                     " floor %.2f s at account level + %.2f s of the run's auxiliary writes = %.2f s;"
                     " ratio %.2f (account level), %.2f (with the auxiliary writes); peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)written.lines, (long long)best.posted, runSecs, best.posted / runSecs,
                     best.readSecs, 100.0 * best.readSecs / runSecs, floorSecs[0], best.accAssSecs, floorFair, runSecs / floorSecs[0],
                     runSecs / floorFair, best.rssPeak, best.rssBefore);
        if (floorSecs[1] > 0)
            std::fprintf(stderr, "%s: floor with the auxiliary sums in plain SQL %.2f s (ratio %.2f)\n", pg ? "PostgreSQL" : "SQLite",
                         floorSecs[1], runSecs / floorSecs[1]);
        if (floorSecs[2] > 0) {
            state.counters["floor_record_s"] = floorSecs[2] + best.accAssSecs;
            std::fprintf(stderr, "PostgreSQL: floor writing the selection and the record as well %.2f s + %.2f s of the run's"
                                 " auxiliary writes = %.2f s (ratio %.2f)\n",
                         floorSecs[2], best.accAssSecs, floorSecs[2] + best.accAssSecs, runSecs / (floorSecs[2] + best.accAssSecs));
        }
        bench::tableRow(state, "posting", pg, "year", runSecs, floorFair,
                        "account-level floor in plain SQL (mark, sum, roll up, write GL_accsum) plus the run's own auxiliary writes");
        const double restSecs = runSecs - best.selectSecs - best.readSecs - best.accSumSecs - best.accAssSecs - best.markSecs;
        std::fprintf(stderr, "%s: selection %.2f s, marking and summing the lines %.2f s, account balances %.2f s,"
                             " auxiliary balances %.2f s, recording the vouchers %.2f s, opening and committing the months %.2f s;"
                             " processor time of this process %.2f s\n",
                     pg ? "PostgreSQL" : "SQLite", best.selectSecs, best.readSecs, best.accSumSecs, best.accAssSecs, best.markSecs,
                     restSecs, best.cpuSecs);
        if (pg) {
            std::fprintf(stderr, "PostgreSQL: line updates %lld, of them on their own page (HOT) %lld\n", (long long)best.upd,
                         (long long)best.hot);
            if (sqliteRunSecs > 0) {
                state.counters["pg_to_sqlite"] = runSecs / sqliteRunSecs;
                std::fprintf(stderr, "PostgreSQL run / SQLite run: %.2f\n", runSecs / sqliteRunSecs);
            }
        } else {
            sqliteRunSecs = runSecs;
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(postYear, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
BENCHMARK_CAPTURE(postYear, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

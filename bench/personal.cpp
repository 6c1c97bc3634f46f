// The personal balance table of one account over every department and person pair, months 1
// to 12, against the floor of one grouped read of GL_accass for the account (every figure the
// table shows, as amount, foreign amount and quantity); and one person's three-column detail
// ledger, whole and its first screen, against the first screen of the ledger of every person
// of the account (flat: their ratio near 1). The table is timed once more with the account
// kept in a currency and a unit (every figure set read). The year: GL_BENCH_PERSONS persons in
// 20 departments and GL_BENCH_LINES posted lines on the personal account, with the balances
// posting would write.
//
//   bench_personal [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES    posted lines (default 1000000)
//   GL_BENCH_PERSONS  persons (default 2000)
//   GL_BENCH_PG       libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/personal/GrEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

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

int wantedPersons()
{
    return qEnvironmentVariableIsSet("GL_BENCH_PERSONS") ? qEnvironmentVariable("GL_BENCH_PERSONS").toInt() : 2000;
}

// Departments, persons, the account 8811 and its posted year: lines spread over persons and
// months, and per person and month the GL_accass row posting keeps (opening carried).
void writeYear(DbConnection& c, qint64 lines, int persons)
{
    DbTransaction tx(c);
    for (int d = 1; d <= 20; ++d)
        c.Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                  {QStringLiteral("B%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(d)});
    for (int p = 1; p <= persons; ++p)
        c.Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, ?)"),
                  {QStringLiteral("R%1").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("人员%1").arg(p),
                   QStringLiteral("B%1").arg(1 + p % 20, 2, 10, QLatin1Char('0'))});
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bperson, bdept) "
                             "VALUES ('资产', '8811', '个人往来基准', 1, 1, 1, 1, 1)"));
    // Line n: person n % persons, month n % 12 + 1, debit or credit by n's parity.
    const QString series = c.backend() == Backend::PostgreSQL
                               ? QStringLiteral("SELECT n FROM generate_series(0, ? - 1) AS g(n)")
                               : QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n + 1 < ?) SELECT n FROM g");
    const QString person = QStringLiteral("'R' || substr('0000' || CAST(1 + n % %1 AS TEXT), -5, 5)").arg(persons);
    const QString personPg = QStringLiteral("'R' || lpad(CAST(1 + n % %1 AS TEXT), 5, '0')").arg(persons);
    const QString dept = QStringLiteral("'B' || substr('0' || CAST(1 + (1 + n % %1) % 20 AS TEXT), -2, 2)").arg(persons);
    const QString deptPg = QStringLiteral("'B' || lpad(CAST(1 + (1 + n % %1) % 20 AS TEXT), 2, '0')").arg(persons);
    const bool pg = c.backend() == Backend::PostgreSQL;
    c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode,"
                             " md, mc, cdept_id, cperson_id) SELECT n % 12 + 1, '记', 1, CAST(n / 120 AS INTEGER) %% 30000 + 1, CAST(n %% 120 AS INTEGER) + 1, %1, 1,"
                             " '基准', '8811', CASE WHEN n % 2 = 0 THEN (n % 997 + 1) * 10000 ELSE 0 END,"
                             " CASE WHEN n % 2 = 1 THEN (n % 991 + 1) * 10000 ELSE 0 END, %2, %3 FROM (%4) s")
                  .replace(QStringLiteral("%%"), QStringLiteral("%"))
                  .arg(pg ? QStringLiteral("make_date(2026, CAST(n % 12 + 1 AS INTEGER), 1)")
                          : QStringLiteral("printf('2026-%02d-01', n % 12 + 1)"),
                       pg ? deptPg : dept, pg ? personPg : person, series),
              {lines});
    // The balances posting keeps: per key and month, opening carried from the month before.
    struct Sum {
        Money md, mc;
    };
    QMap<QPair<QString, QString>, QMap<int, Sum>> sums;
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cdept_id, cperson_id, iperiod, SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch "
                                                         "WHERE ccode = '8811' GROUP BY cdept_id, cperson_id, iperiod"));
         !rs.Eof(); rs.MoveNext())
        sums[{rs.str(QStringLiteral("cdept_id")), rs.str(QStringLiteral("cperson_id"))}][rs.integer(QStringLiteral("iperiod"))] =
            {rs.money(QStringLiteral("d")), rs.money(QStringLiteral("c"))};
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        Money bal;
        for (int p = 1; p <= 12; ++p) {
            const Sum s = it.value().value(p);
            const Money end = bal + s.md - s.mc;
            auto dir = [](Money m) { return m.isNegative() ? QStringLiteral("贷") : (m.isZero() ? QStringLiteral("平") : QStringLiteral("借")); };
            c.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, cperson_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me) "
                                     "VALUES ('8811', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {it.key().first, it.key().second, p, dir(bal), bal.abs().toDb(), s.md.toDb(), s.mc.toDb(), dir(end), end.abs().toDb()});
            bal = end;
        }
    }
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

void personTable(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("个人往来基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 lines = wantedLines();
        const int persons = wantedPersons();
        writeYear(*c, lines, persons);

        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;

        // The floor: one grouped read of the account's GL_accass rows, every value read; the
        // foreign amounts and quantities only when the account keeps a currency and a unit.
        qint64 floorRows = 0;
        auto readFloor = [&](bool allSets = false) {
            QElapsedTimer ft;
            ft.start();
            floorRows = 0;
            // What the table shows of each pair: opening, the months' and the year's debits and
            // credits, closing, as amount (and foreign amount and quantity).
            QStringList sums;
            const QList<const char*> sets = allSets ? QList<const char*>{"", "_f", "_s"} : QList<const char*>{""};
            for (const char* k : sets) {
                const QString b = k == QLatin1String("_s") ? QStringLiteral("nb_s") : QStringLiteral("mb") + QLatin1String(k);
                const QString d = k == QLatin1String("_s") ? QStringLiteral("nd_s") : QStringLiteral("md") + QLatin1String(k);
                const QString cr = k == QLatin1String("_s") ? QStringLiteral("nc_s") : QStringLiteral("mc") + QLatin1String(k);
                const QString e = k == QLatin1String("_s") ? QStringLiteral("ne_s") : QStringLiteral("me") + QLatin1String(k);
                sums << QStringLiteral("SUM(CASE WHEN iperiod = 1 THEN CASE WHEN cbegind_c = '贷' THEN -%1 ELSE %1 END ELSE 0 END)").arg(b)
                     << QStringLiteral("SUM(%1)").arg(d) << QStringLiteral("SUM(%1)").arg(cr) << QStringLiteral("SUM(%1)").arg(d)
                     << QStringLiteral("SUM(%1)").arg(cr)
                     << QStringLiteral("SUM(CASE WHEN iperiod = 12 THEN CASE WHEN cendd_c = '贷' THEN -%1 ELSE %1 END ELSE 0 END)").arg(e);
            }
            for (auto q = sys.AccConn()->query(QStringLiteral("SELECT cdept_id, cperson_id, %1 FROM GL_accass WHERE ccode = '8811' AND iperiod BETWEEN 1 AND 12 "
                                                              "GROUP BY cdept_id, cperson_id").arg(sums.join(QStringLiteral(", "))));
                 q.next();) {
                ++floorRows;
                for (int i = 0; i < 2 + sums.size(); ++i) (void)q.value(i);
            }
            return ft.nsecsElapsed() / 1e9;
        };
        double floorSecs = readFloor();
        resetPeakRss();
        books::FzYeQuery q;
        q.kind = books::fzDeptPerson;
        q.account = QStringLiteral("8811");
        q.fromPeriod = 1;
        q.toPeriod = 12;
        const books::personal::GrRights rights = books::personal::GrRights::fromSession(sys);
        double runSecs = 1e9;
        qint64 rows = 0;
        QElapsedTimer t;
        for (int i = 0; i < 5; ++i) {
            state.ResumeTiming();
            t.start();
            rows = books::FzYeBookRows(books::personal::GrYeRows(sys, q, rights), q.kind, 2).size();
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            floorSecs = std::min(floorSecs, readFloor());
        }
        // The same table when the account keeps a currency and a unit: every figure set read.
        c->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元', cmeasure = '个' WHERE ccode = '8811'"));
        double allSetsSecs = 1e9, allSetsFloor = 1e9;
        for (int i = 0; i < 5; ++i) {
            t.start();
            (void)books::FzYeBookRows(books::personal::GrYeRows(sys, q, rights), q.kind, 2);
            allSetsSecs = std::min(allSetsSecs, t.nsecsElapsed() / 1e9);
            allSetsFloor = std::min(allSetsFloor, readFloor(true));
        }
        c->Execute(QStringLiteral("UPDATE code SET cexch_name = NULL, cmeasure = NULL WHERE ccode = '8811'"));
        std::fprintf(stderr, "  with a currency and a unit: table %.3f s, floor %.3f s, ratio %.2f\n", allSetsSecs, allSetsFloor,
                     allSetsSecs / allSetsFloor);
        // One person's three-column ledger (about lines / persons lines).
        books::personal::GrMxQuery m;
        m.kind = books::personal::grSl;
        m.account = QStringLiteral("8811");
        m.dept = QStringLiteral("B02");
        m.person = QStringLiteral("R00001");
        double ledgerSecs = 1e9;
        qint64 ledgerRows = 0;
        for (int i = 0; i < 3; ++i) {
            t.start();
            ledgerRows = books::personal::GrMxRows(sys, m).size();
            ledgerSecs = std::min(ledgerSecs, t.nsecsElapsed() / 1e9);
        }
        // The first screen of that ledger as the window shows it (60 rows), and of the ledger of
        // every person of the account: the same whatever the ledger's length.
        auto firstScreen = [&](const books::personal::GrMxQuery& fq) {
            double best = 1e9;
            for (int i = 0; i < 3; ++i) {
                t.start();
                books::personal::GrMxRun run(sys, fq);
                QVector<books::BookRow> rows;
                run.fetch(rows, 60);
                best = std::min(best, t.nsecsElapsed() / 1e9);
            }
            return best;
        };
        const double firstSecs = firstScreen(m);
        books::personal::GrMxQuery all = m;
        all.kind = books::personal::grKm;
        const double firstAllSecs = firstScreen(all);
        // Flat: the ledger of the whole account (lines ÷ persons times longer) against one person's.
        std::fprintf(stderr, "  first screen: one person's ledger %.4f s, every person's ledger %.4f s; ratio %.2f\n", firstSecs,
                     firstAllSecs, firstAllSecs / firstSecs);
        // Where the time goes: the engine's statement and rows, and the grid texts.
        double fillSecs = 1e9, textSecs = 1e9;
        for (int i = 0; i < 5; ++i) {
            t.start();
            const books::FzYeResult r = books::personal::GrYeRows(sys, q, rights);
            fillSecs = std::min(fillSecs, t.nsecsElapsed() / 1e9);
            t.start();
            (void)books::FzYeBookRows(r, q.kind, 2);
            textSecs = std::min(textSecs, t.nsecsElapsed() / 1e9);
        }
        std::fprintf(stderr, "  engine %.3f s, grid texts %.3f s\n", fillSecs, textSecs);
        const double rssPeak = peakRssMiB();
        state.counters["lines"] = double(lines);
        state.counters["persons"] = double(persons);
        state.counters["rows"] = double(rows);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        state.counters["ratio_all_sets"] = allSetsSecs / allSetsFloor;
        state.counters["ledger_s"] = ledgerSecs;
        state.counters["first_s"] = firstSecs;
        state.counters["first_all_s"] = firstAllSecs;
        state.counters["first_ratio"] = firstAllSecs / firstSecs;
        std::fprintf(stderr, "%s: %lld lines, %d persons; table %lld rows in %.3f s; floor %.3f s (%lld rows); ratio %.2f; "
                             "one person's ledger %lld rows in %.3f s; peak RSS %.1f MiB\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)lines, persons, (long long)rows, runSecs, floorSecs, (long long)floorRows,
                     runSecs / floorSecs, (long long)ledgerRows, ledgerSecs, rssPeak);
        bench::tableRow(state, "personal", pg, "table", runSecs, floorSecs,
                        "one grouped read of the account's GL_accass rows");
        bench::tableRow(state, "personal", pg, "table_all_sets", allSetsSecs, allSetsFloor,
                        "one grouped read of the account's GL_accass rows, every figure set");
        lo->ShutDown();
        c->Close();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(personTable, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(personTable, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

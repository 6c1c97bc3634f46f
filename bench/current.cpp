// Customer books on a posted year: the customer balance table of every customer against the
// floor of one grouped read of GL_accass, and the detail ledger of one customer with many
// lines against the floor of reading those lines once.
//
// The year is made by the server: lines spread over the customers and months of one
// receivable account (half debits, half credits), then the auxiliary balances they post to
// (each month's sums with the opening and closing carried through the year), marked posted.
//
//   bench_current [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES       lines of the year (default 1000000)
//   GL_BENCH_CUSTOMERS   customers (default 5000)
//   GL_BENCH_ONE         lines of the one customer of the detail ledger (default 50000)
//   GL_BENCH_PG          libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/current/WlEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

qint64 benchEnv(const char* name, qint64 def)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name).toLongLong() : def;
}

// n lines numbered from first: customers "B" + (10000 + i mod customers) (or the fixed one),
// months 1..12, on account 8820; voucher and line numbers unique within each month.
void writeLines(DbConnection& c, qint64 first, qint64 n, qint64 customers, const QString& fixedCustomer)
{
    // SQLite keeps dates as text: a cast to DATE there would store the number 2026.
    const QString day = c.isSqlite() ? QStringLiteral("'2026-01-15'") : QStringLiteral("DATE '2026-01-15'");
    const QString cus = fixedCustomer.isEmpty() ? QStringLiteral("'B' || (10000 + j % %1)").arg(customers) : QStringLiteral("'%1'").arg(fixedCustomer);
    c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc, ccus_id)"
                             " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1),"
                             " m(j) AS (SELECT i + %2 FROM n)"
                             " SELECT 1 + j % 12, '记', 1, 1 + (j / 12) / 100, 1 + (j / 12) % 100, %4, 1, '往来', '8820',"
                             " CASE WHEN j % 2 = 0 THEN (j % 997) * 10000 ELSE 0 END,"
                             " CASE WHEN j % 2 = 1 THEN (j % 991) * 10000 ELSE 0 END, %3 FROM m")
                  .arg(n - 1)
                  .arg(first)
                  .arg(cus)
                  .arg(day));
}

void customerYear(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("往来基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 lines = bench::wantedLines(), customers = benchEnv("GL_BENCH_CUSTOMERS", 5000), one = benchEnv("GL_BENCH_ONE", 50000);
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus) VALUES ('资产', '8820', '应收往来', 1, 1, 1, 1)"));
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID)"
                                  " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                  " SELECT 'B' || (10000 + i), '客户' || i, '客户' || i, 900000 + i FROM n")
                      .arg(customers - 1));
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('B99999', '大客户', '大客户', 999999)"));
        c->BeginTrans();
        writeLines(*c, 0, lines - one, customers, QString());
        writeLines(*c, lines - one, one, customers, QStringLiteral("B99999"));
        // The balances the posting gives: month sums, openings and closings carried.
        c->Execute(QStringLiteral(
            "INSERT INTO GL_accass (ccode, ccus_id, iperiod, md, mc, cbegind_c, mb, cendd_c, me)"
            " SELECT ccode, ccus_id, iperiod, md, mc,"
            " CASE WHEN cum - md + mc > 0 THEN '借' WHEN cum - md + mc < 0 THEN '贷' ELSE '平' END, abs(cum - md + mc),"
            " CASE WHEN cum > 0 THEN '借' WHEN cum < 0 THEN '贷' ELSE '平' END, abs(cum)"
            " FROM (SELECT ccode, ccus_id, iperiod, md, mc, SUM(md - mc) OVER (PARTITION BY ccode, ccus_id ORDER BY iperiod) AS cum"
            "       FROM (SELECT ccode, ccus_id, iperiod, SUM(md) AS md, SUM(mc) AS mc FROM GL_accvouch"
            "             WHERE ccode = '8820' GROUP BY ccode, ccus_id, iperiod) m) w"));
        c->CommitTrans();
        c->Execute(QStringLiteral("ANALYZE"));

        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;

        auto best = [](const std::function<qint64()>& fn, qint64& count) {
            double s = 1e9;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                count = fn();
                s = std::min(s, t.nsecsElapsed() / 1e9);
            }
            return s;
        };
        // Balance table floor: one grouped read of GL_accass with the table's figures (opening,
        // period and cumulative debits and credits, closing), every value read typed as the
        // run reads its rows; the amounts
        // only, as the table of an account kept in neither a currency nor a unit needs.
        qint64 floorRows = 0, tableRows = 0, detailRows = 0, lineRows = 0;
        QStringList sums;
        for (const char* sfx : {""}) {
            const QString b = sfx == QLatin1String("_s") ? QStringLiteral("nb_s") : QStringLiteral("mb") + QLatin1String(sfx);
            const QString d = sfx == QLatin1String("_s") ? QStringLiteral("nd_s") : QStringLiteral("md") + QLatin1String(sfx);
            const QString cr = sfx == QLatin1String("_s") ? QStringLiteral("nc_s") : QStringLiteral("mc") + QLatin1String(sfx);
            const QString e = sfx == QLatin1String("_s") ? QStringLiteral("ne_s") : QStringLiteral("me") + QLatin1String(sfx);
            sums << QStringLiteral("SUM(CASE WHEN iperiod = 1 THEN CASE WHEN cbegind_c = '贷' THEN -%1 ELSE %1 END ELSE 0 END)").arg(b)
                 << QStringLiteral("SUM(%1)").arg(d) << QStringLiteral("SUM(%1)").arg(cr) << QStringLiteral("SUM(%1)").arg(d)
                 << QStringLiteral("SUM(%1)").arg(cr)
                 << QStringLiteral("SUM(CASE WHEN iperiod = 12 THEN CASE WHEN cendd_c = '贷' THEN -%1 ELSE %1 END ELSE 0 END)").arg(e);
        }
        const QString floorSql = QStringLiteral("SELECT ccode, ccus_id, %1 FROM GL_accass WHERE iperiod BETWEEN 1 AND 12 AND ccus_id IS NOT NULL"
                                                " GROUP BY ccode, ccus_id").arg(sums.join(QStringLiteral(", ")));
        const double floorYe = best([&] {
            RowScan q(*sys.AccConn(), floorSql);
            return bench::drainTyped(q, "tt" "iiiiii");
        }, floorRows);
        books::current::WlCond cb;
        cb.kind = 2;
        cb.monthFrom = 1;
        cb.monthTo = 12;
        state.ResumeTiming();
        const double runYe = best([&] { return qint64(books::current::LoadWlBalance(sys, cb).rows.size()); }, tableRows);
        state.PauseTiming();

        // Detail ledger floor: the customer's lines read once in the ledger's order (account,
        // then date), which the unit's book index gives without a sort, typed.
        const double floorMx = best([&] {
            RowScan q(*sys.AccConn(), QStringLiteral("SELECT iperiod, dbill_date, csign, ino_id, cdigest, md, mc FROM GL_accvouch"
                                                     " WHERE ccus_id = 'B99999' AND iperiod BETWEEN 1 AND 12"
                                                     " ORDER BY ccode, iperiod, dbill_date, isignseq, ino_id, inid"));
            return bench::drainTyped(q, "ittitii");
        }, lineRows);
        books::current::WlCond cd = cb;
        cd.kind = 22;
        cd.unit = QStringLiteral("B99999");
        bench::resetPeakRss();
        const double rssBefore = bench::peakRssMiB();
        state.ResumeTiming();
        const double runMx = best([&] { return qint64(books::current::LoadWlDetail(sys, cd).rows.size()); }, detailRows);
        state.PauseTiming();
        const double rssPeak = bench::peakRssMiB();
        // First screen: the first 60 rows of the big customer's ledger against a small
        // customer's (about lines / customers lines), streamed as the window reads them.
        auto firstScreen = [&](const QString& unit) {
            books::current::WlCond f = cd;
            f.unit = unit;
            double s = 1e9;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                books::current::WlDetailRun run(sys, f, true, nullptr, true); // as the window reads it
                QVector<books::current::WlDetailRow> rows;
                run.fetch(rows, 60);
                s = std::min(s, t.nsecsElapsed() / 1e9);
            }
            return s;
        };
        const double firstBig = firstScreen(QStringLiteral("B99999")), firstSmall = firstScreen(QStringLiteral("B10001"));
        state.counters["first_big_ms"] = firstBig * 1e3;
        state.counters["first_small_ms"] = firstSmall * 1e3;
        state.counters["first_ratio"] = firstBig / firstSmall;

        state.counters["table_ratio"] = runYe / floorYe;
        state.counters["detail_ratio"] = runMx / floorMx;
        std::fprintf(stderr,
                     "%s: %lld lines, %lld customers. Balance table: %lld rows in %.3f s; floor %.3f s (%lld rows); ratio %.2f."
                     " Detail ledger of one customer: %lld rows (%lld lines) in %.3f s; floor %.3f s; ratio %.2f; peak RSS %.1f MiB (%.1f before)."
                     " First screen: %.2f ms (big customer) vs %.2f ms (small), ratio %.2f\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)lines, (long long)customers, (long long)tableRows, runYe, floorYe,
                     (long long)floorRows, runYe / floorYe, (long long)detailRows, (long long)lineRows, runMx, floorMx, runMx / floorMx,
                     rssPeak, rssBefore, firstBig * 1e3, firstSmall * 1e3, firstBig / firstSmall);
        bench::tableRow(state, "current", pg, "table", runYe, floorYe,
                        "one grouped read of GL_accass, read typed");
        bench::tableRow(state, "current", pg, "detail", runMx, floorMx,
                        "the customer's lines read once in the ledger's order (account, date), typed");
        bench::tableRow(state, "current", pg, "first", firstBig, firstSmall,
                        "the first screen of a small customer's ledger");
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(customerYear, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(customerYear, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

// Department books on a posted year of 200 departments × 50 accounts kept by department:
//  - 部门科目总账 of every account (each page: the account's departments over twelve months)
//    against the floor of one grouped read of GL_accass over the same accounts;
//  - the first screen of a department detail ledger (部门三栏明细账 of one account and
//    department), against the floor of reading that pair's lines once.
// Run it at two sizes (GL_BENCH_LINES) to see the first screen stay flat.
//
//   bench_dept [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   posted lines to write (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/dept/BmEngine.h"
#include "books/dept/BmSources.h"
#include "books/frame/FzYeGrid.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

constexpr int kBmDepts = 200, kBmAccounts = 50;

// Departments D001.., accounts 8900.. kept by department, and the lines spread evenly over
// accounts, departments and months, written by the database itself.
void writeDeptYear(DbConnection& c, qint64 lines)
{
    DbTransaction tx(c);
    for (int d = 1; d <= kBmDepts; ++d)
        c.Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 1, 1)"),
                  {QStringLiteral("D%1").arg(d, 3, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(d)});
    for (int a = 0; a < kBmAccounts; ++a)
        c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson, bdept, bitem, bsup)"
                                 " VALUES ('资产', ?, ?, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0)"),
                  {QStringLiteral("89%1").arg(a, 2, 10, QLatin1Char('0')), QStringLiteral("部门科目%1").arg(a)});
    bench::YearLines y;
    y.period = QStringLiteral("(1 + (n / %1) % 12)").arg(kBmAccounts * kBmDepts);
    y.sign = QStringLiteral("CASE (n / 300000) % 4 WHEN 0 THEN '记' WHEN 1 THEN '收' WHEN 2 THEN '付' ELSE '转' END");
    y.account = QStringLiteral("'89' || ") + bench::padded(c, QStringLiteral("n % 50"), 2);
    y.aux = QStringLiteral("cdept_id");
    y.auxValues = QStringLiteral("'D' || ") + bench::padded(c, QStringLiteral("1 + (n / 50) % 200"), 3);
    bench::writeYearLines(c, lines, y);
    // A pair whose ledger is the same at every size: 40 lines of department DX01 on 8900.
    c.Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('DX01', '固定部门', 1, 1)"));
    for (int i = 0; i < 40; ++i)
        c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook, cdigest,"
                                 " ccode, cdept_id, md, mc, md_f, mc_f, nd_s, nc_s) VALUES (?, '记', 1, ?, 3, ?, 'bench', 'bench', 1, 'bench',"
                                 " '8900', 'DX01', ?, 0, 0, 0, 0, 0)"),
                  {1 + i % 12, 30001 + i, QDate(2026, 1 + i % 12, 1 + i % 28), Money::fromUnits(100 + i).toDb()});
    // The balances posting keeps: movement per account, department and month.
    bench::writeYearBalances(c, QStringLiteral("ccode LIKE '89%'"), QStringLiteral("cdept_id"), QStringLiteral("cdept_id"), QStringLiteral("cdept_id"));
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

void deptBooks(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("部门基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        QElapsedTimer w;
        w.start();
        writeDeptYear(*c, bench::wantedLines());
        const double writeSecs = w.nsecsElapsed() / 1e9;
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        const auto& sys = session.sys;
        QStringList accounts;
        for (int a = 0; a < kBmAccounts; ++a) accounts << QStringLiteral("89%1").arg(a, 2, 10, QLatin1Char('0'));

        // Floor: the departments' names and one grouped read of GL_accass over the same accounts and
        // months, every value the pages need read by type.
        auto readFloor = [&] {
            QElapsedTimer t;
            t.start();
            qint64 n = 0;
            // The departments' names, then what the pages show of these accounts (they keep no
            // currency and no unit): the opening and closing in their directions and the
            // movements, typed as the run reads them.
            {
                RowScan d(*sys->AccConn(), QStringLiteral("SELECT cDepCode, cDepName FROM department"));
                bench::drainTyped(d, "tt");
            }
            RowScan q(*sys->AccConn(), QStringLiteral(
                          "SELECT ccode, cdept_id,"
                          " sum(CASE WHEN iperiod = 1 THEN (CASE WHEN COALESCE(cbegind_c, '') <> '贷' THEN mb ELSE -mb END) ELSE 0 END),"
                          " sum(md), sum(mc),"
                          " sum(CASE WHEN iperiod = 12 THEN (CASE WHEN COALESCE(cendd_c, '') <> '贷' THEN me ELSE -me END) ELSE 0 END)"
                          " FROM GL_accass WHERE ccode LIKE '89%' AND iperiod BETWEEN 1 AND 12 AND cperson_id IS NULL GROUP BY ccode, cdept_id"));
            n = bench::drainTyped(q, "tt" "iiii");
            return std::make_pair(t.nsecsElapsed() / 1e9, n);
        };
        books::dept::BmZzSource src(sys, books::fzDept);
        src.setMonths(1, 12);
        QStringList items;
        for (const QString& a : accounts) items << a;
        src.setPages(items);
        double floorSecs = 1e9, runSecs = 1e9;
        qint64 floorRows = 0, rows = 0;
        for (int round = 0; round < 3; ++round) {
            const auto f = readFloor();
            floorSecs = std::min(floorSecs, f.first);
            floorRows = f.second;
            state.ResumeTiming();
            QElapsedTimer t;
            t.start();
            rows = 0;
            books::BookStop stop;
            for (const books::BookPageRef& ref : src.pages()) rows += src.page(ref, books::PageStyle::Je, stop).rows.size();
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
        }

        // First screen of a detail ledger: one account and department (the window shows it
        // whole), against one read of that pair's lines.
        books::dept::BmCond bc;
        bc.code = QStringLiteral("8900");
        bc.dept = QStringLiteral("DX01");
        double screenSecs = 1e9, pairSecs = 1e9;
        qint64 screenRows = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            qint64 n = 0;
            for (auto q = sys->AccConn()->query(QStringLiteral("SELECT * FROM GL_accvouch WHERE ccode = ? AND cdept_id = ? ORDER BY iperiod, dbill_date"),
                                                {bc.code, bc.dept});
                 q.next();)
                ++n;
            pairSecs = std::min(pairSecs, t.nsecsElapsed() / 1e9);
            t.restart();
            books::dept::BmMxzOptions o;
            screenRows = books::dept::KV_BmMxz(*sys, bc, books::dept::BmMxzGroups(*sys, books::dept::BmBook::SlMxz, bc), o).size();
            screenSecs = std::min(screenSecs, t.nsecsElapsed() / 1e9);
        }
        const qint64 total = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccode LIKE '89%'")).toLongLong();
        state.counters["lines"] = double(total);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "dept", pg, "table", runSecs, floorSecs,
                        "the departments' names, one grouped read of GL_accass over the same accounts and months, typed");
        state.counters["screen_ms"] = screenSecs * 1000;
        std::fprintf(stderr,
                     "%s: %lld lines written in %.1f s; 部门科目总账 of %d accounts: %lld rows in %.3f s; floor %.3f s (%lld rows); ratio %.2f\n"
                     "  部门三栏明细账 first screen (8900/DX01): %lld rows in %.1f ms; the pair's lines read once %.1f ms\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)total, writeSecs, kBmAccounts, (long long)rows, runSecs, floorSecs,
                     (long long)floorRows, runSecs / floorSecs, (long long)screenRows, screenSecs * 1000, pairSecs * 1000);
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(deptBooks, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(deptBooks, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

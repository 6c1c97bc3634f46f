// Project statistics table (项目统计表) of 1,000 projects over a posted year, against the
// floor of one grouped read of GL_accass over the same accounts and months.
//
//   bench_analysis [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   posted lines to write (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/analysis/XmTjEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

// The SQL for accounts and projects in writeProjectYear spells 5 and 1000 out again, so a change
// here has to be made there too; the codes leave one digit for the account and four for the
// project.
constexpr int kTjProjects = 1000, kTjAccounts = 5;

// Projects P0001.. of class 01 in ten categories, accounts 8900.. kept by project, the lines
// spread over accounts, projects and months, and the balances posting keeps.
void writeProjectYear(DbConnection& c, qint64 lines)
{
    // One transaction: the thousand and more single inserts share one commit, and lines and
    // balances appear together.
    DbTransaction tx(c);
    c.Execute(QStringLiteral("DELETE FROM fitemss01class"));
    c.Execute(QStringLiteral("DELETE FROM fitemss01"));
    for (int k = 0; k < 10; ++k)
        c.Execute(QStringLiteral("INSERT INTO fitemss01class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, 1, 1)"),
                  {QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("分类%1").arg(k)});
    // The category is x % 10, so each of the ten gets 100 projects: P0123 goes to 03, P0010 to 00.
    for (int x = 1; x <= kTjProjects; ++x)
        c.Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)"),
                  {QStringLiteral("P%1").arg(x, 4, 10, QLatin1Char('0')), QStringLiteral("项目%1").arg(x), QStringLiteral("%1").arg(x % 10, 2, 10, QLatin1Char('0'))});
    for (int a = 0; a < kTjAccounts; ++a)
        c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson, bdept, bitem, cass_item, bsup)"
                                 " VALUES ('资产', ?, ?, 1, 1, 1, 0, 0, 0, 0, 0, 1, '01', 0)"),
                  {QStringLiteral("890%1").arg(a), QStringLiteral("项目科目%1").arg(a)});
    bench::YearLines y;
    // A month is a block of 5000 lines in which each account meets each project once: n = 12345
    // falls in month 1 + 2 % 12 = 3, on account 8900 and project P0470. From 60,000 lines on every
    // month is full, and more lines raise the sums but not the 60,000 balance rows.
    y.period = QStringLiteral("(1 + (n / %1) % 12)").arg(kTjAccounts * kTjProjects);
    // Voucher numbers start over after 30000 vouchers of ten lines, that is every 300,000 lines;
    // the sign changes at that point, so the combination of sign, number and line stays distinct
    // for the first 1,200,000 lines.
    y.sign = QStringLiteral("CASE (n / 300000) % 4 WHEN 0 THEN '记' WHEN 1 THEN '收' WHEN 2 THEN '付' ELSE '转' END");
    y.account = c.isSqlite() ? QStringLiteral("'890' || (n % 5)") : QStringLiteral("'890' || (n % 5)::text");
    y.aux = QStringLiteral("citem_class, citem_id");
    // Padded to the four digits of the codes in fitemss01; otherwise the lines would name projects
    // that are not there.
    y.auxValues = QStringLiteral("'01', 'P' || ") + bench::padded(c, QStringLiteral("1 + (n / 5) % 1000"), 4);
    bench::writeYearLines(c, lines, y);
    // Sums the lines just written, so it has to come after them. Only md and mc carry figures;
    // openings and closings are 0 on side '借'.
    c.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, citem_class, citem_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                             " nb_s, nd_s, nc_s, ne_s) SELECT ccode, citem_class, citem_id, iperiod, '借', 0, sum(md), sum(mc), '借', 0, 0, 0, 0, 0,"
                             " 0, 0, 0, 0 FROM GL_accvouch WHERE ccode LIKE '890%' GROUP BY ccode, citem_class, citem_id, iperiod"));
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

// Writes the year once, then takes three rounds of floor read and LoadXmTj and keeps the fastest
// of each; as the floor comes first, the run does not meet a cold cache.
void projectStatistics(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("项目统计基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        // The benchmark's clock is stopped here, so the writing, with its commit and ANALYZE, has
        // a timer of its own; the figure shows only in the closing message.
        QElapsedTimer w;
        w.start();
        writeProjectYear(*c, bench::wantedLines());
        const double writeSecs = w.nsecsElapsed() / 1e9;
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        const auto& sys = session.sys;
        // Class, accounts and months have to match the WHERE clause and the periods 1 and 12 in
        // readFloor, or the ratio compares different work.
        books::analysis::XmTjCond cond;
        cond.itemClass = QStringLiteral("01");
        for (int a = 0; a < kTjAccounts; ++a) cond.accounts << QStringLiteral("890%1").arg(a);
        cond.m1 = 1;
        cond.m2 = 12;

        // Floor: one grouped read of the figures the table shows (opening, debit, credit and
        // closing in quantity, foreign amount and amount) by project and account, openings and
        // closings signed by their direction as the table needs them, every value read typed
        // through the same held read as the run's.
        auto readFloor = [&] {
            QElapsedTimer t;
            t.start();
            // Builds one signed sum of a single month's balance: a credit balance of 500 counts as
            // -500. The text ends in a comma, so another column must follow; the last column, the
            // closing me, is therefore written out in full below. The first arg fills %1, the
            // second %2 and both %3.
            auto bal = [](const char* dir, const char* col, int period) {
                return QStringLiteral("sum(CASE WHEN iperiod = %1 THEN (CASE WHEN %2 = '贷' THEN -%3 ELSE %3 END) ELSE 0 END), ")
                    .arg(period)
                    .arg(QLatin1String(dir), QLatin1String(col));
            };
            RowStream q(*sys->AccConn(),
                        QStringLiteral("SELECT citem_id, ccode, ") + bal("cbegind_c", "nb_s", 1) + bal("cbegind_c", "mb_f", 1) +
                            bal("cbegind_c", "mb", 1) + QStringLiteral("sum(nd_s), sum(md_f), sum(md), sum(nc_s), sum(mc_f), sum(mc), ") +
                            bal("cendd_c", "ne_s", 12) + bal("cendd_c", "me_f", 12) +
                            QStringLiteral("sum(CASE WHEN iperiod = 12 THEN (CASE WHEN cendd_c = '贷' THEN -me ELSE me END) ELSE 0 END)"
                                           " FROM GL_accass WHERE citem_class = '01' AND ccode LIKE '890%' AND iperiod BETWEEN 1 AND 12"
                                           " GROUP BY citem_id, ccode"),
                        {}, RowStream::Whole);
            // One letter per selected column, fourteen in all: two keys, then quantity, foreign
            // amount and amount for opening, debit, credit and closing.
            const qint64 n = bench::drainTyped(q, "tt" "rii" "rii" "rii" "rii");
            return std::make_pair(t.nsecsElapsed() / 1e9, n);
        };
        double floorSecs = 1e9, runSecs = 1e9;
        qint64 floorRows = 0, rows = 0;
        for (int round = 0; round < 3; ++round) {
            const auto f = readFloor();
            floorSecs = std::min(floorSecs, f.first);
            floorRows = f.second;
            state.ResumeTiming();
            QElapsedTimer t;
            t.start();
            rows = books::analysis::LoadXmTj(*sys, cond).size();
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
        }
        const qint64 total = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccode LIKE '890%'")).toLongLong();
        state.counters["lines"] = double(total);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "analysis", pg, "table", runSecs, floorSecs,
                        "one grouped read of GL_accass over the same accounts and months, balances signed, read typed and held");
        std::fprintf(stderr, "%s: %lld lines written in %.1f s; 项目统计表 of %d projects × %d accounts: %lld rows in %.3f s; floor %.3f s (%lld rows); ratio %.2f\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)total, writeSecs, kTjProjects, kTjAccounts, (long long)rows, runSecs, floorSecs,
                     (long long)floorRows, runSecs / floorSecs);
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

// Registered before main runs, as projectStatistics/sqlite and projectStatistics/pg, the names the
// filter matches. Real time counts the wait for a database server, which this process's CPU time
// leaves out.
BENCHMARK_CAPTURE(projectStatistics, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(projectStatistics, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

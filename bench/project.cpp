// Project general ledgers on a posted year of 1,000 projects × 20 accounts kept by project:
// 项目科目总账 of every account (each page: the account's projects over twelve months, with the
// class's list columns) against the floor of one grouped read of GL_accass over the same
// accounts.
//
//   bench_project [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES   posted lines to write (default 1000000)
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/project/XmWindows.h"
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

constexpr int kXmProjects = 1000, kXmAccounts = 20;

// Projects P0001.. of class 01, accounts 8700.. kept by project, and the lines spread evenly
// over accounts, projects and months, written by the database itself.
void writeProjectYear(DbConnection& c, qint64 lines)
{
    DbTransaction tx(c);
    for (int p = 1; p <= kXmProjects; ++p)
        c.Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, '1', 0)"),
                  {QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0')), QStringLiteral("项目%1").arg(p)});
    for (int a = 0; a < kXmAccounts; ++a)
        c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson, bdept, bitem, cass_item, bsup)"
                                 " VALUES ('资产', ?, ?, 1, 1, 1, 0, 0, 0, 0, 0, 1, '01', 0)"),
                  {QStringLiteral("87%1").arg(a, 2, 10, QLatin1Char('0')), QStringLiteral("项目科目%1").arg(a)});
    bench::YearLines y;
    y.period = QStringLiteral("(1 + (n / %1) % 12)").arg(kXmAccounts * kXmProjects);
    y.account = QStringLiteral("'87' || ") + bench::padded(c, QStringLiteral("n % 20"), 2);
    y.aux = QStringLiteral("citem_class, citem_id");
    y.auxValues = QStringLiteral("'01', 'P' || ") + bench::padded(c, QStringLiteral("1 + (n / 20) % 1000"), 4);
    bench::writeYearLines(c, lines, y);
    // The balances posting keeps: movement per account, project and month.
    bench::writeYearBalances(c, QStringLiteral("ccode LIKE '87%'"), QStringLiteral("citem_class, citem_id"), QStringLiteral("'01', citem_id"),
                             QStringLiteral("citem_id"));
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

void projectBooks(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("项目基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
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

        // Floor: one grouped read of GL_accass over the same accounts and months, every value
        // read: the figures the book shows (opening, debits, credits, closing) of amounts only,
        // as accounts kept in neither a currency nor a unit need.
        auto readFloor = [&] {
            QElapsedTimer t;
            t.start();
            qint64 n = 0;
            for (auto q = sys->AccConn()->query(QStringLiteral(
                     "SELECT ccode, citem_id,"
                     " sum(CASE WHEN iperiod = 1 THEN (CASE WHEN COALESCE(cbegind_c, '') <> '贷' THEN mb ELSE -mb END) ELSE 0 END),"
                     " sum(md), sum(mc),"
                     " sum(CASE WHEN iperiod = 12 THEN (CASE WHEN COALESCE(cendd_c, '') <> '贷' THEN me ELSE -me END) ELSE 0 END)"
                     " FROM GL_accass WHERE ccode LIKE '87%' AND iperiod <= 12 AND citem_class = '01' AND citem_id IS NOT NULL"
                     " GROUP BY ccode, citem_id"));
                 q.next();) {
                ++n;
                for (int i = 0; i < 6; ++i) (void)q.value(i);
            }
            return std::make_pair(t.nsecsElapsed() / 1e9, n);
        };
        books::project::XmZzSource src(sys, books::project::XmKind::KmZZ);
        books::project::XmQuery xq;
        xq.itemClass = QStringLiteral("01");
        src.setQuery(xq);
        double floorSecs = 1e9, runSecs = 1e9;
        qint64 floorRows = 0, rows = 0;
        int pages = 0;
        for (int round = 0; round < 3; ++round) {
            const auto f = readFloor();
            floorSecs = std::min(floorSecs, f.first);
            floorRows = f.second;
            state.ResumeTiming();
            QElapsedTimer t;
            t.start();
            rows = 0;
            pages = 0;
            books::BookStop stop;
            for (const books::BookPageRef& ref : src.pages()) {
                if (!ref.key.startsWith(QStringLiteral("87"))) continue;
                rows += src.page(ref, books::PageStyle::Je, stop).rows.size();
                ++pages;
            }
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
        }
        // The grouped read alone (every account in one statement), to tell it from the rest.
        double readSecs = 1e9;
        {
            QStringList accounts;
            for (int a = 0; a < kXmAccounts; ++a) accounts << QStringLiteral("87%1").arg(a, 2, 10, QLatin1Char('0'));
            books::project::XmZzQuery zq;
            zq.itemClass = QStringLiteral("01");
            for (int round = 0; round < 3; ++round) {
                QElapsedTimer t;
                t.start();
                (void)books::project::FillXmKmZzRows(*sys, zq, accounts);
                readSecs = std::min(readSecs, t.nsecsElapsed() / 1e9);
            }
        }
        const qint64 total = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccode LIKE '87%'")).toLongLong();
        state.counters["lines"] = double(total);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        std::fprintf(stderr,
                     "%s: %lld lines written in %.1f s; 项目科目总账 of %d accounts: %lld rows in %.3f s; floor %.3f s (%lld rows); ratio %.2f; the grouped read alone %.3f s\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)total, writeSecs, pages, (long long)rows, runSecs, floorSecs,
                     (long long)floorRows, runSecs / floorSecs, readSecs);
        bench::tableRow(state, "project", pg, "table", runSecs, floorSecs,
                        "one grouped read of GL_accass over the same accounts and months");
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(projectBooks, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(projectBooks, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

// Automatic bank matching of one account: N company lines against N statement lines
// (GL_BENCH_BANK_LINES, default 50000 each), against the floor of what a run must do at the
// least: read the two sides joined on amount and direction to the end, then store a tick on
// every line of the account on both sides (one UPDATE a side) and commit, the cheapest form
// the database has. The read alone is shown as well.
//
//   bench_bankmatch [--benchmark_filter=sqlite|pg]
//   GL_BENCH_PG      libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "cashier/BankRec.h"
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

qint64 wantedBankLines()
{
    return qEnvironmentVariableIsSet("GL_BENCH_BANK_LINES") ? qEnvironmentVariable("GL_BENCH_BANK_LINES").toLongLong() : 50000;
}

// Every company line has a statement line one to three days later with the same bill number,
// except one in twenty, which the statement splits in two (a bill-number group), and one in
// fifty, which the statement lacks; every amount is the line's own.
void writeLines(DbConnection& c, qint64 n)
{
    c.Execute(QStringLiteral("DELETE FROM code WHERE ccode = '1002'"));
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bend, be, bbank, bd_c) VALUES ('资产', '1002', '工行存款', 1, 1, 1, 1, 0)"));
    DbTransaction tx(c);
    const QString qy = QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc,"
                                      " md_f, mc_f, csettle, cn_id) VALUES (?, '记', 1, ?, 1, ?, 1, '货款', '1002', ?, ?, 0, 0, '202', ?)");
    const QString yh = QStringLiteral("INSERT INTO RP_bankrecp (ccode, mbalance, ddate, csettle, cn_id, bd_c, mmoney, ibegin) VALUES ('1002', 0, ?, '202', ?, ?, ?, 2)");
    int no[13] = {};
    for (qint64 i = 0; i < n; ++i) {
        const QDate d = QDate(2026, 1, 1).addDays(int(i * 360 / n));
        const int p = d.month();
        const bool debit = i % 2 == 0;
        const Money amt = Money::fromRaw((100000 + i * 37) * 100);
        const QString bill = QStringLiteral("B%1").arg(i);
        c.Execute(qy, {p, ++no[p], d, debit ? amt.toDb() : Money().toDb(), debit ? Money().toDb() : amt.toDb(), bill});
        if (i % 50 == 49) continue;
        const QDate bd = d.addDays(1 + int(i % 3));
        if (i % 20 == 7) {
            const Money part = Money::fromRaw(amt.raw() / 3);
            c.Execute(yh, {bd, bill, debit ? 0 : 1, part.toDb()});
            c.Execute(yh, {bd, bill, debit ? 0 : 1, (amt - part).toDb()});
        } else {
            c.Execute(yh, {bd, bill, debit ? 0 : 1, amt.toDb()});
        }
    }
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

void bankMatch(benchmark::State& state, bool pg)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("银行对账基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 n = wantedBankLines();
        writeLines(*c, n);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;
        const cashier::BankAccount acc = cashier::readBankAccount(sys, QStringLiteral("1002"));
        const cashier::RecRange range{QDate(2026, 1, 1), QDate(2026, 12, 31)};

        // The floor: both sides joined on amount and direction, every pair read typed.
        qint64 floorRows = 0;
        auto readFloor = [&] {
            QElapsedTimer ft;
            ft.start();
            floorRows = 0;
            // SQLite joins by an index it builds for the statement once the account's own index
            // is kept out of the way (+); PostgreSQL hashes.
            const QString b = pg ? QStringLiteral("b.ccode") : QStringLiteral("+b.ccode");
            RowScan q(*sys.AccConn(), QStringLiteral(
                     "SELECT a.i_id, b.i_id FROM GL_accvouch a JOIN RP_bankrecp b ON b.mmoney = a.md AND b.bd_c = 0"
                     " WHERE a.ccode = '1002' AND %1 = '1002' AND a.iperiod BETWEEN 1 AND 12 AND a.md <> 0"
                     " UNION ALL SELECT a.i_id, b.i_id FROM GL_accvouch a JOIN RP_bankrecp b ON b.mmoney = a.mc AND b.bd_c = 1"
                     " WHERE a.ccode = '1002' AND %1 = '1002' AND a.iperiod BETWEEN 1 AND 12 AND a.mc <> 0").arg(b));
            // Every pair read typed, as any use of the join would.
            floorRows = bench::drainTyped(q, "ii");
            return ft.nsecsElapsed() / 1e9;
        };
        // The writes: every line of the account on both sides ticked and committed, in the state
        // the run meets (right after an un-reconcile); set back untimed.
        auto writeFloor = [&] {
            cashier::unreconcile(*c, QStringLiteral("1002"), 1, 1);
            QElapsedTimer wt;
            wt.start();
            {
                DbTransaction wtx(*c);
                c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagbank = 13 WHERE ccode = '1002' AND iperiod BETWEEN 1 AND 12"
                                          " AND coalesce(iflagbank, 0) = 0"));
                c->Execute(QStringLiteral("UPDATE RP_bankrecp SET iflag = 13 WHERE ccode = '1002' AND ibegin <> 0 AND coalesce(iflag, 0) = 0"));
                wtx.commit();
            }
            return wt.nsecsElapsed() / 1e9;
        };
        double floorSecs = readFloor();
        double writeSecs = writeFloor();
        bench::resetPeakRss();
        const double rssBefore = bench::peakRssMiB();
        double runSecs = 1e9;
        cashier::MatchResult r;
        for (int i = 0; i < 3; ++i) {
            cashier::unreconcile(*c, QStringLiteral("1002"), 1, 1);
            QElapsedTimer t;
            state.ResumeTiming();
            t.start();
            r = cashier::autoMatch(sys, acc, range, cashier::MatchRules{});
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            floorSecs = std::min(floorSecs, readFloor());
            writeSecs = std::min(writeSecs, writeFloor());
        }
        const double rssPeak = bench::peakRssMiB();
        const double fairFloor = floorSecs + writeSecs;
        for (const auto& [key, value] : {std::pair<const char*, double>{"pairs", r.pairs}, {"groups", r.groups}, {"run_s", runSecs},
                                         {"floor_s", fairFloor}, {"ratio", runSecs / fairFloor}, {"read_s", floorSecs},
                                         {"writes_s", writeSecs}, {"rss_peak_MiB", rssPeak}})
            state.counters[key] = value;
        bench::tableRow(state, "bankmatch", pg, "run", runSecs, fairFloor,
                        "the two sides joined on amount and direction, typed, plus one tick UPDATE a side and commit");
        std::fprintf(stderr, "%s: %lld company lines; %d pairs, %d groups (%d / %d lines ticked); run %.3f s, floor %.3f s"
                             " (read %.3f s, %lld joined rows; ticks and commit %.3f s), ratio %.2f;"
                             " peak RSS %.1f MiB (%.1f before)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)n, r.pairs, r.groups, r.companyTicked, r.bankTicked, runSecs, fairFloor,
                     floorSecs, (long long)floorRows, writeSecs, runSecs / fairFloor, rssPeak, rssBefore);
        lo->ShutDown();
        c->Close();
        state.ResumeTiming();
    }
    ui::clearMessageScript();
}

} // namespace

int main(int argc, char** argv)
{
    // PostgreSQL only where a server is named.
    for (const bool pg : {false, true})
        if (!pg || qEnvironmentVariableIsSet("GL_BENCH_PG"))
            benchmark::RegisterBenchmark(pg ? "bankMatch/pg" : "bankMatch/sqlite", [pg](benchmark::State& s) { bankMatch(s, pg); })
            ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    return gl::bench::runBenchmarks(argc, argv);
}

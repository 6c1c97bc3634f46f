// The batch print of the customers' three-column books to one PDF file against the floor of
// building the same books' rows (selection, engine, pages and carry rows) without drawing. The
// year: GL_BENCH_CUSTOMERS customers on one customer account, GL_BENCH_LINES posted lines
// spread over them and the twelve months, with the balances posting would write.
//
//   bench_wlprint [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES      posted lines (default 48000)
//   GL_BENCH_CUSTOMERS  customers (default 500)
//   GL_BENCH_PDF        where to keep a copy of the run's PDF file
//   GL_BENCH_PG         libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/current/WlBookPrint.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gl;

namespace {

int wlpbCustomers()
{
    return qEnvironmentVariableIsSet("GL_BENCH_CUSTOMERS") ? qEnvironmentVariable("GL_BENCH_CUSTOMERS").toInt() : 500;
}
qint64 wlpbLines() { return qEnvironmentVariableIsSet("GL_BENCH_LINES") ? qEnvironmentVariable("GL_BENCH_LINES").toLongLong() : 48000; }

void wlpbWriteYear(DbConnection& c, qint64 lines, int customers)
{
    DbTransaction tx(c);
    for (int k = 1; k <= customers; ++k)
        c.Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("K%1").arg(k, 5, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(k), QStringLiteral("客户%1").arg(k), 500000 + k});
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus) VALUES ('资产', '8831', '应收基准', 1, 1, 1, 1)"));
    // Line n: customer n % customers, month n % 12 + 1, debit or credit by n's parity.
    QMap<QPair<QString, int>, QPair<Money, Money>> sums;
    for (qint64 n = 0; n < lines; ++n) {
        const QString cus = QStringLiteral("K%1").arg(1 + n % customers, 5, 10, QLatin1Char('0'));
        const int p = int(n % 12) + 1;
        const Money d = n % 2 == 0 ? Money::fromUnits(n % 997 + 1) : Money();
        const Money cr = n % 2 == 1 ? Money::fromUnits(n % 991 + 1) : Money();
        c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc, ccus_id)"
                                 " VALUES (?, '记', 1, ?, ?, ?, 1, '基准', '8831', ?, ?, ?)"),
                  {p, int(n / 100) + 1, int(n % 100) + 1, QDate(2026, p, 1 + int(n % 28)), d.toDb(), cr.toDb(), cus});
        auto& s = sums[{cus, p}];
        s.first += d;
        s.second += cr;
    }
    for (int k = 1; k <= customers; ++k) {
        const QString cus = QStringLiteral("K%1").arg(k, 5, 10, QLatin1Char('0'));
        Money bal;
        for (int p = 1; p <= 12; ++p) {
            const auto s = sums.value({cus, p});
            const Money end = bal + s.first - s.second;
            auto dir = [](Money m) { return m.isNegative() ? QStringLiteral("贷") : (m.isZero() ? QStringLiteral("平") : QStringLiteral("借")); };
            c.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me) VALUES ('8831', ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {cus, p, dir(bal), bal.abs().toDb(), s.first.toDb(), s.second.toDb(), dir(end), end.abs().toDb()});
            bal = end;
        }
    }
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

void wlPrintBench(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("往来打印基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 lines = wlpbLines();
        const int customers = wlpbCustomers();
        wlpbWriteYear(*c, lines, customers);
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        const auto& sys = session.sys;
        QTemporaryDir tmp;
        BookPrintEnv& env = bookPrintEnv();
        env = BookPrintEnv{};
        env.progPath = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        env.repPath = tmp.path();
        env.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        env.accConn = sys->AccConn();

        // A box would wait for an answer nobody gives: every message is taken down and ends the case.
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        ui::clearShownMessages();

        books::current::WlPrintCond pc;
        pc.accounts = {QStringLiteral("8831")};
        pc.m1 = 1;
        pc.m2 = 12;
        // Floor: the same books' rows, paged, without drawing.
        auto floorRun = [&] {
            QElapsedTimer t;
            t.start();
            qint64 rows = 0;
            books::current::WlPrintBooks(*sys, pc, [&](books::current::WlPrintBook& b) {
                rows += b.rows.size();
                return true;
            });
            return std::pair{t.nsecsElapsed() / 1e9, rows};
        };
        double floorSecs = 1e9, runSecs = 1e9;
        qint64 rows = 0;
        int sent = 0;
        bench::resetPeakRss();
        for (int i = 0; i < 3; ++i) {
            const auto [fs, r] = floorRun();
            floorSecs = std::min(floorSecs, fs);
            rows = r;
            books::current::FrmZBPrint d(sys, books::current::WlSide::Customer, true);
            d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8831")));
            d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
            d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
            QElapsedTimer t;
            state.ResumeTiming();
            t.start();
            sent = d.run(books::BookPdf, tmp.filePath(QStringLiteral("wl.pdf")));
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
        }
        QStringList said;
        for (const ui::ShownMessage& m : ui::shownMessages()) said << m.text;
        ui::clearMessageScript();
        if (!said.isEmpty()) {
            std::fprintf(stderr, "the print said: %s\n", qPrintable(said.join(QStringLiteral(" | "))));
            state.SkipWithError("the print showed a message");
            env = BookPrintEnv{};
            lo->ShutDown();
            c->Close();
            break;
        }
        const double rssPeak = bench::peakRssMiB();
        const qint64 pdfBytes = QFileInfo(tmp.filePath(QStringLiteral("wl.pdf"))).size();
        // GL_BENCH_PDF: a copy of the run's file to look at.
        if (qEnvironmentVariableIsSet("GL_BENCH_PDF")) {
            QFile::remove(qEnvironmentVariable("GL_BENCH_PDF"));
            QFile::copy(tmp.filePath(QStringLiteral("wl.pdf")), qEnvironmentVariable("GL_BENCH_PDF"));
        }
        state.counters["books"] = sent;
        state.counters["rows"] = double(rows);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "wlprint", pg, "run", runSecs, floorSecs);
        std::fprintf(stderr, "%s: %lld lines, %d customers; %d books to PDF (%lld bytes) in %.3f s; floor %.3f s (%lld rows); ratio %.2f; peak RSS %.1f MiB\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)lines, customers, sent, (long long)pdfBytes, runSecs, floorSecs,
                     (long long)rows, runSecs / floorSecs, rssPeak);
        env = BookPrintEnv{};
        lo->ShutDown();
        c->Close();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(wlPrintBench, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(wlPrintBench, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

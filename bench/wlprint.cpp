// The batch print of the customers' three-column books to one PDF file against the floor of
// reading the same lines and openings typed, in one read each, and writing the same number of
// pages of their rows through the print engine's plain path (one job, no head or tail bands,
// no templates) to a PDF file. The engine's body path stays the floor's: the same rows drawn
// cell by cell with a plain painter on one thread took longer than the whole run. The year:
// GL_BENCH_CUSTOMERS customers on one customer account, GL_BENCH_LINES posted lines spread
// over them and the twelve months, with the balances posting would write.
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
#include "platform/db/RowScan.h"
#include "glshared/BookNumText.h"
#include "platform/print/PrintEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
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

// The floor: the posted lines of the account in the books' order (customer, period, date,
// voucher, line) and the customers' openings, each in one typed read; every line a row of
// the texts the book prints of it (month, day, voucher, digest, debit, credit, direction,
// balance); each customer's rows on as many pages as the run gave its book (pages: customer
// code -> pages, lines a page), the pages written by the print engine to one PDF file.
double wlpbFloor(DbConnection& c, const QMap<QString, int>& pages, int lines, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    QMap<QString, Money> opening;
    {
        RowScan q(c, QStringLiteral("SELECT ccus_id, cbegind_c, mb FROM GL_accass WHERE ccode = '8831' AND iperiod = 1"));
        while (q.next()) {
            const Money mb = Money::fromRaw(q.int64(2));
            opening.insert(QString::fromUtf8(q.utf8(0)), q.utf8(1) == QByteArrayView("贷") ? -mb : mb);
        }
    }
    print::PrintJob job;
    job.colWidths = {80, 80, 180, 420, 260, 260, 80, 280};
    job.colAligns = {0x84, 0x84, 0x81, 0x81, 0x82, 0x82, 0x84, 0x82};
    job.captions = {{QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("凭证号"), QStringLiteral("摘要"), QStringLiteral("借方"),
                     QStringLiteral("贷方"), QStringLiteral("方向"), QStringLiteral("余额")}};
    job.bodyRows = lines;
    const auto pad = [&](const QString& cus, qsizetype from) {
        const qsizetype want = from + qsizetype(pages.value(cus)) * lines;
        while (job.rows.size() < want) job.rows.push_back(QStringList(8));
    };
    RowStream q(c, QStringLiteral("SELECT ccus_id, iperiod, dbill_date, csign, ino_id, cdigest, md, mc FROM GL_accvouch"
                                  " WHERE ccode = '8831' AND iperiod >= 1 AND iperiod <= 12 AND (iflag IS NULL OR iflag = 2) AND ibook = 1"
                                  " ORDER BY ccus_id, iperiod, dbill_date, isignseq, ino_id, inid"));
    QString cus;
    qsizetype first = 0;
    Money bal;
    while (q.next()) {
        const QByteArrayView k = q.utf8(0);
        if (cus.isEmpty() || !QAnyStringView::equal(cus, QUtf8StringView(k.data(), k.size()))) {
            if (!cus.isEmpty()) pad(cus, first);
            cus = QString::fromUtf8(k);
            first = job.rows.size();
            bal = opening.value(cus);
        }
        const QByteArrayView date = q.utf8(2);
        const Money md = Money::fromRaw(q.int64(6)), mc = Money::fromRaw(q.int64(7));
        bal += md - mc;
        job.rows.push_back({QString::fromLatin1(date.sliced(5, 2)), QString::fromLatin1(date.sliced(8, 2)),
                            QString::fromUtf8(q.utf8(3)) + QLatin1Char('-') + QString::number(q.int64(4)).rightJustified(4, QLatin1Char('0')),
                            QString::fromUtf8(q.utf8(5)), FormatJe(md), FormatJe(mc),
                            bal.isNegative() ? QStringLiteral("贷") : bal.isZero() ? QStringLiteral("平") : QStringLiteral("借"),
                            FormatJe(bal.abs())});
    }
    if (!cus.isEmpty()) pad(cus, first);
    print::PrintEngine engine(std::move(job));
    QPdfWriter w(pdf);
    w.setResolution(600);
    if (engine.render(&w) != 0) return -1;
    return t.nsecsElapsed() / 1e9;
}

void wlPrintBench(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("往来打印基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 lineCount = wlpbLines();
        const int customers = wlpbCustomers();
        wlpbWriteYear(*c, lineCount, customers);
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
        // The pages of each customer's book and the lines of a page, as the run makes them
        // (not timed: what the floor writes, not how).
        QMap<QString, int> pages;
        qint64 rows = 0;
        int lines = 30;
        books::current::WlPrintBooks(*sys, pc, [&](books::current::WlPrintBook& b) {
            rows += b.rows.size();
            lines = b.lines;
            pages[b.unit] = int((b.rows.size() + b.lines - 1) / b.lines);
            return true;
        });
        int pageTotal = 0;
        for (int n : pages) pageTotal += n;
        double floorSecs = 1e9, runSecs = 1e9;
        int sent = 0;
        bench::resetPeakRss();
        for (int i = 0; i < 3; ++i) {
            const double fs = wlpbFloor(*sys->AccConn(), pages, lines, tmp.filePath(QStringLiteral("floor.pdf")));
            if (fs < 0) {
                state.SkipWithError("the floor's print failed");
                break;
            }
            floorSecs = std::min(floorSecs, fs);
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
        bench::tableRow(state, "wlprint", pg, "run", runSecs, floorSecs,
                        "the lines and openings read typed, the same pages' rows drawn by the print engine's plain body path (no bands, no templates)");
        std::fprintf(stderr, "%s: %lld lines, %d customers; %d books to PDF (%lld bytes) in %.3f s; floor %.3f s (%lld rows, %d pages"
                     " of %d lines, %lld bytes); ratio %.2f; peak RSS %.1f MiB\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)lineCount, customers, sent, (long long)pdfBytes, runSecs, floorSecs,
                     (long long)rows, pageTotal, lines, (long long)QFileInfo(tmp.filePath(QStringLiteral("floor.pdf"))).size(),
                     runSecs / floorSecs, rssPeak);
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

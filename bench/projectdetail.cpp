// Project detail ledger (项目三栏明细账 of one account and project) on a project with many lines
// against one with few, and against the floor of the ordered read of the same lines: the page
// as the window reads it, and its first screen.
//
//   bench_projectdetail [--benchmark_filter=sqlite|pg]
//   GL_BENCH_XM_LINES  lines of the large project (default 100000); the small one has 1,000
//   GL_BENCH_PG        libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/project/XmMxzWindows.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <tuple>

using namespace gl;

namespace {

// Account 8700 kept by project; project BIG with lines lines, SMALL with 1,000, over twelve months.
void writeDetailYear(DbConnection& c, qint64 lines)
{
    DbTransaction tx(c);
    for (const char* p : {"BIG", "SMALL"})
        c.Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, '1', 0)"),
                  {QLatin1String(p), QLatin1String(p)});
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson, bdept, bitem, cass_item, bsup)"
                             " VALUES ('资产', '8700', ?, 1, 1, 1, 0, 0, 0, 0, 0, 1, '01', 0)"),
              {QStringLiteral("项目科目")});
    for (auto [item, count] : {std::pair{"BIG", lines}, std::pair{"SMALL", qint64(1000)}}) {
        bench::YearLines y;
        y.period = QStringLiteral("(1 + (n * 12) / %1)").arg(count);
        y.voucherNo = QString::number(item[0] == 'B' ? 1 : lines / 10 + 2) + QStringLiteral(" + n / 10");
        y.account = QStringLiteral("'8700'");
        y.aux = QStringLiteral("citem_class, citem_id");
        y.auxValues = QStringLiteral("'01', '%1'").arg(QLatin1String(item));
        bench::writeYearLines(c, count, y);
    }
    bench::writeYearBalances(c, QStringLiteral("ccode = '8700'"), QStringLiteral("citem_class, citem_id"), QStringLiteral("'01', citem_id"),
                             QStringLiteral("citem_id"));
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

void projectDetail(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    const qint64 lines = qEnvironmentVariableIsSet("GL_BENCH_XM_LINES") ? qEnvironmentVariable("GL_BENCH_XM_LINES").toLongLong() : 100000;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("项目明细基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        writeDetailYear(*c, lines);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        SysObject& sys = *session.sys;
        const auto& shared = session.sys;
        // The book as the window reads it: the rows of the page (the engine's rows made the
        // window's), the first screen when the engine hands it over.
        auto book = [&](const char* item) {
            books::project::XmMxzSource src(shared, books::project::XmBook::SlMxz);
            src.cond().itemClass = QStringLiteral("01");
            src.cond().code = QStringLiteral("8700");
            src.cond().item = QLatin1String(item);
            QElapsedTimer t;
            double first = 0;
            src.firstScreenRows = 60;
            src.onBatch = [&](const QVector<books::BookRow>&) { first = t.nsecsElapsed() / 1e9; };
            books::BookStop stop;
            t.start();
            const books::BookPage page = src.page({QStringLiteral("8700"), QStringLiteral("8700")}, books::PageStyle::Je, stop);
            return std::make_tuple(t.nsecsElapsed() / 1e9, qint64(page.rows.size()), first);
        };
        // Floor: the ordered read of the large project's lines as the engine reads them, every
        // value it reads, typed through the same kind of stream.
        auto floor = [&] {
            QElapsedTimer t;
            t.start();
            RowStream q(*sys.AccConn(),
                        QStringLiteral("SELECT iperiod, dbill_date, csign, isignseq, ino_id, inid, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, ibook, cdigest"
                                       " FROM GL_accvouch WHERE ccode = '8700' AND citem_class = '01' AND citem_id = 'BIG' AND iperiod BETWEEN 1 AND 12"
                                       " AND (iflag IS NULL OR iflag = 2) AND ibook = 1 ORDER BY iperiod, dbill_date, isignseq, ino_id, inid"),
                        {}, 4096);
            // iperiod, the date and sign, three numbers, four sums, three reals, ibook, the digest.
            bench::drainTyped(q, "itt" "iii" "iiii" "rrr" "i" "t");
            return t.nsecsElapsed() / 1e9;
        };
        double big = 1e9, small = 1e9, fl = 1e9, bigFirst = 1e9, smallFirst = 1e9;
        qint64 bigRows = 0;
        for (int round = 0; round < 5; ++round) {
            fl = std::min(fl, floor());
            const auto s = book("SMALL");
            small = std::min(small, std::get<0>(s));
            smallFirst = std::min(smallFirst, std::get<2>(s));
            state.ResumeTiming();
            const auto b = book("BIG");
            state.PauseTiming();
            big = std::min(big, std::get<0>(b));
            bigRows = std::get<1>(b);
            bigFirst = std::min(bigFirst, std::get<2>(b));
        }
        state.counters["big_s"] = big;
        state.counters["small_s"] = small;
        state.counters["floor_s"] = fl;
        state.counters["ratio_floor"] = big / fl;
        state.counters["first_ratio"] = bigFirst / smallFirst;
        bench::tableRow(state, "projectdetail", pg, "full", big, fl,
                        "the ordered read of the project's lines as the engine reads them, typed through a stream");
        bench::tableRow(state, "projectdetail", pg, "first", bigFirst, smallFirst,
                        "the first screen of a 1,000-line project");
        std::fprintf(stderr,
                     "%s: project of %lld lines: %lld rows in %.3f s; 1,000-line project %.3f s; ordered read %.3f s;"
                     " ratio to floor %.2f (goal 3); first screen %.4f s against %.4f s of the 1,000-line project: %.2f (goal 1.5)\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)lines, (long long)bigRows, big, small, fl, big / fl, bigFirst, smallFirst,
                     bigFirst / smallFirst);
        session.login->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(projectDetail, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(projectDetail, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

// A 30-column multi-column ledger of an expense account over a posted year of many lines
// (200,000 by default) against one of 2,000 lines, in one run: time to the first page and
// to the whole book, against the floor of the ordered, typed read of the lines the book lists;
// peak memory of the book held whole and of the run streamed.
//
//   bench_multicol [--benchmark_filter=sqlite|pg]
//   GL_BENCH_MULTICOL_LINES   lines of the long book (default 200000; the short one has 1/100)
//   GL_BENCH_PG               libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/frame/BookModel.h"
#include "books/multicol/engine/DlzEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace gl;
using namespace gl::books::multicol;

namespace {

constexpr int kColumns = 30;

qint64 longLines()
{
    return qEnvironmentVariableIsSet("GL_BENCH_MULTICOL_LINES") ? qEnvironmentVariable("GL_BENCH_MULTICOL_LINES").toLongLong()
                                                                 : 200000;
}

QString subCode(const QString& account, int i) { return account + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

// The account, its 30 last-grade sub-accounts and a definition with one column each.
void makeAccount(DbConnection& c, const QString& account, const QString& name)
{
    const QString ins = QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson,"
                                       " bdept, bitem, bsup) VALUES ('损益', ?, ?, ?, 1, ?, 0, 0, 0, 0, 0, 0, 0)");
    c.Execute(ins, {account, name, 1, 0});
    for (int i = 0; i < kColumns; ++i) {
        c.Execute(ins, {subCode(account, i), QStringLiteral("费用%1").arg(i + 1), 2, 1});
        c.Execute(QStringLiteral("INSERT INTO GL_bmulti (cname, inid, ccode, bb_e, bd_c, bd, bC, Byex, cCodeS, cNames, bSingle, bDouble, is_f)"
                                 " VALUES (?, ?, ?, '0', '1', 1, 0, 1, ?, ?, 0, 1, 0)"),
                  {name, i + 1, account, subCode(account, i), QStringLiteral("费用%1").arg(i + 1)});
    }
}

// n posted lines spread over the twelve periods (28 days each) and the 30 sub-accounts; a
// voucher number holds one line of each sub-account (its line number), with a digest of its
// own, so no two lines share a row.
void writeLines(DbConnection& c, const QString& account, qint64 n, int year, int firstInid)
{
    const qint64 perSub = std::max<qint64>(1, n / kColumns);
    c.BeginTrans();
    for (int s = 0; s < kColumns; ++s) {
        const qint64 want = s == kColumns - 1 ? n - perSub * (kColumns - 1) : perSub;
        const qint64 perDay = std::max<qint64>(1, want / (12 * 28));
        qint64 written = 0, no = 0;
        for (int p = 1; p <= 12 && written < want; ++p)
            for (int d = 1; d <= 28 && written < want; ++d) {
                if (d == 1) no = 0;
                const qint64 k = (p == 12 && d == 28) ? want - written : std::min(perDay, want - written);
                c.Execute(QStringLiteral(
                              "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?)"
                              " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook, cdigest,"
                              " ccode, md, mc, md_f, mc_f, nd_s, nc_s) SELECT ?, '记', 1, ? + i, ?, ?, 'bench', 'bench', 1,"
                              " ?, ?, CASE WHEN i % 5 = 0 THEN 0 ELSE 1000000 + i END, CASE WHEN i % 5 = 0 THEN 300000 + i ELSE 0 END,"
                              " 0, 0, 0, 0 FROM s"),
                          {k, p, no, firstInid + s, QDate(year, p, d), QStringLiteral("基准分录%1").arg(s), subCode(account, s)});
                no += k;
                written += k;
            }
    }
    c.CommitTrans();
}

struct Book {
    DlzDef def;
    DlzGridHead head;
};

Book load(SysObject& sys, const QString& account, const QString& name)
{
    Book b;
    b.def.kind = dlzUser;
    b.def.account = account;
    b.def.name = name;
    LoadDlzCols(sys, dlzUser, account, b.def.cols, false, name);
    b.head = SetDlzGridHead(sys, dlzUser, b.def.cols, account);
    return b;
}

DlzCond yearCond()
{
    DlzCond c;
    c.fromPeriod = 1;
    c.toPeriod = 12;
    return c;
}

// Time to the first page of 60 rows.
double firstPage(SysObject& sys, const Book& b)
{
    QElapsedTimer clock;
    clock.start();
    DlzRun run(sys, b.def, b.head, yearCond());
    QVector<books::BookRow> rows;
    run.fetch(rows, 60);
    return clock.nsecsElapsed() / 1e9;
}

struct Timing {
    double secs = 0, rss = 0;
    qint64 rows = 0, faults = 0; // minor page faults (memory touched for the first time)
};

qint64 minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// The whole book held as one page (the window).
Timing wholeBook(SysObject& sys, const Book& b)
{
    Timing t;
    bench::resetPeakRss();
    const qint64 faults = minorFaults();
    QElapsedTimer clock;
    clock.start();
    books::BookStop stop;
    const books::BookPage page = ShowDlzData(sys, b.def, b.head, yearCond(), stop);
    t.secs = clock.nsecsElapsed() / 1e9;
    t.faults = minorFaults() - faults;
    t.rows = page.rows.size();
    t.rss = bench::peakRssMiB();
    return t;
}

// The run with its rows handed on and dropped (print and export).
Timing streamed(SysObject& sys, const Book& b)
{
    Timing t;
    bench::resetPeakRss();
    QElapsedTimer clock;
    clock.start();
    DlzRun run(sys, b.def, b.head, yearCond());
    QVector<books::BookRow> batch;
    while (!run.done()) {
        batch.clear();
        run.fetch(batch, 2000);
        t.rows += batch.size();
    }
    t.secs = clock.nsecsElapsed() / 1e9;
    t.rss = bench::peakRssMiB();
    return t;
}

// The floor: the lines the book lists, in ledger order, every column the run reads taken
// typed as a stream (no row built); best taken by the caller.
double floorRead(DbConnection& c, const QString& account, qint64& lines)
{
    QString in;
    QVariantList p;
    for (int i = 0; i < kColumns; ++i) {
        in += i ? QStringLiteral(", ?") : QStringLiteral("?");
        p << subCode(account, i);
    }
    QString cols = QStringLiteral("iperiod, csign, ino_id, dbill_date, ibook, cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, "
                                  "cdept_id, cperson_id, citem_id, ccus_id, csup_id, csettle, cname, dt_date, cn_id, citem_class, isignseq, inid");
    for (int i = 1; i <= 16; ++i) cols += QStringLiteral(", cdefine%1").arg(i);
    QElapsedTimer t;
    t.start();
    RowStream q(c, QStringLiteral("SELECT %1 FROM GL_accvouch WHERE ccode IN (%2) AND iperiod >= 1 AND iperiod <= 12"
                                  " AND (iflag IS NULL OR iflag = 2) AND ibook = 1 ORDER BY iperiod, dbill_date, isignseq, ino_id, inid")
                       .arg(cols, in),
                p);
    lines = bench::drainTyped(q, "itititt" "iiii" "rrr" "tttttttttt" "ii" "tttttttttttttttt");
    return t.nsecsElapsed() / 1e9;
}

// The same lines read through QVariant (what of the run is reading the old way).
double lineRead(DbConnection& c, const QString& account)
{
    QString in;
    QVariantList p;
    for (int i = 0; i < kColumns; ++i) {
        in += i ? QStringLiteral(", ?") : QStringLiteral("?");
        p << subCode(account, i);
    }
    QString cols = QStringLiteral("iperiod, csign, ino_id, dbill_date, ibook, cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, "
                                  "cdept_id, cperson_id, citem_id, ccus_id, csup_id, csettle, cname, dt_date, cn_id, citem_class, isignseq, inid");
    for (int i = 1; i <= 16; ++i) cols += QStringLiteral(", cdefine%1").arg(i);
    QElapsedTimer t;
    t.start();
    DbQuery q = c.query(QStringLiteral("SELECT %1 FROM GL_accvouch WHERE ccode IN (%2) AND iperiod >= 1 AND iperiod <= 12"
                                       " AND (iflag IS NULL OR iflag = 2) AND ibook = 1 ORDER BY iperiod, dbill_date, isignseq, ino_id, inid")
                            .arg(cols, in),
                        p);
    while (q.next())
        for (int i = 0; i < 42; ++i) (void)q.value(i);
    return t.nsecsElapsed() / 1e9;
}

void multicolBook(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("多栏账基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const QString longAcc = QStringLiteral("8950"), shortAcc = QStringLiteral("8960");
        makeAccount(*c, longAcc, QStringLiteral("长账"));
        makeAccount(*c, shortAcc, QStringLiteral("短账"));
        const qint64 big = longLines(), small = std::max<qint64>(kColumns, big / 100);
        writeLines(*c, longAcc, big, 2026, 1);
        writeLines(*c, shortAcc, small, 2026, 1 + kColumns);
        c->Execute(QStringLiteral("ANALYZE"));
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        SysObject& sys = *session.sys;
        const Book longBook = load(sys, longAcc, QStringLiteral("长账"));
        const Book shortBook = load(sys, shortAcc, QStringLiteral("短账"));
        qint64 groups = 0;
        double floorSecs = floorRead(*sys.AccConn(), longAcc, groups);
        // Streamed first: its peak memory is its own, and it warms the cache as the floor is warm.
        const Timing run = streamed(sys, longBook);
        state.ResumeTiming();
        // The whole book the best of three, as the floor is (the machine is shared); its memory
        // the larger of the three.
        Timing whole = wholeBook(sys, longBook);
        for (int i = 0; i < 2; ++i) {
            const Timing again = wholeBook(sys, longBook);
            whole.secs = std::min(whole.secs, again.secs);
            whole.rss = std::max(whole.rss, again.rss);
            whole.faults = std::max(whole.faults, again.faults);
        }
        double firstShort = firstPage(sys, shortBook), firstLong = firstPage(sys, longBook);
        for (int i = 0; i < 4; ++i) {
            firstShort = std::min(firstShort, firstPage(sys, shortBook));
            firstLong = std::min(firstLong, firstPage(sys, longBook));
        }
        state.PauseTiming();
        for (int i = 0; i < 2; ++i) floorSecs = std::min(floorSecs, floorRead(*sys.AccConn(), longAcc, groups));
        const double readSecs = lineRead(*sys.AccConn(), longAcc);
        state.counters["read_s"] = readSecs;
        state.counters["lines"] = double(big);
        state.counters["first_short_s"] = firstShort;
        state.counters["first_long_s"] = firstLong;
        state.counters["first_ratio"] = firstLong / firstShort;
        state.counters["full_s"] = whole.secs;
        state.counters["stream_s"] = run.secs;
        state.counters["floor_s"] = floorSecs;
        state.counters["full_ratio"] = whole.secs / floorSecs;
        state.counters["stream_ratio"] = run.secs / floorSecs;
        state.counters["rss_book_MiB"] = whole.rss;
        state.counters["rss_stream_MiB"] = run.rss;
        state.counters["faults_book"] = double(whole.faults);
        std::fprintf(stderr,
                     "%s: %d columns; first page %.4f s (%lld lines) vs %.4f s (%lld lines), ratio %.2f; whole book %.3f s "
                     "(%lld rows held), streamed %.3f s; floor (typed ordered read) %.3f s (%lld lines), ratio %.2f held, %.2f streamed; peak RSS "
                     "%.1f MiB holding the book, %.1f MiB streaming it; reading the lines alone (ORDER BY) %.3f s\n",
                     pg ? "PostgreSQL" : "SQLite", kColumns, firstLong, (long long)big, firstShort, (long long)small,
                     firstLong / firstShort, whole.secs, (long long)whole.rows, run.secs, floorSecs, (long long)groups,
                     whole.secs / floorSecs, run.secs / floorSecs, whole.rss, run.rss, readSecs);
        bench::tableRow(state, "multicol", pg, "full", whole.secs, floorSecs,
                        "the ordered, typed read of the lines the book lists");
        bench::tableRow(state, "multicol", pg, "streamed", run.secs, floorSecs,
                        "the ordered, typed read of the lines the book lists");
        bench::tableRow(state, "multicol", pg, "first", firstLong, firstShort,
                        "the first page of a 2,000-line book");
        lo->ShutDown();
        c->Close();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(multicolBook, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(multicolBook, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

// The comprehensive multi-column ledger of a definition with three column groups of five item
// columns each (one item a sub-account of one account, debit and credit in turn) and
// two calculated columns, over a posted year of many lines (200,000 by default) against a
// year of 10,000: the whole ledger read as the window reads it against the floor of the
// ordered, typed read of the same lines, and the first page (200 rows) of both years.
//
//   bench_compmc [--benchmark_filter=sqlite|pg]
//   GL_BENCH_COMPMC_LINES   lines of the long year (default 200000)
//   GL_BENCH_PG             libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/compmc/SynDef.h"
#include "books/compmc/SynEngine.h"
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
using namespace gl::books::compmc;

namespace {

qint64 compmcLines()
{
    return qEnvironmentVariableIsSet("GL_BENCH_COMPMC_LINES") ? qEnvironmentVariable("GL_BENCH_COMPMC_LINES").toLongLong() : 200000;
}

// n posted lines over the twelve periods, 28 days each, two lines a voucher: a debit on one
// of the fifteen sub-accounts and a credit on the next.
void writeSynYear(DbConnection& c, qint64 n, int year)
{
    const qint64 perDay = std::max<qint64>(2, n / (12 * 28)) / 2;
    qint64 written = 0;
    c.BeginTrans();
    for (int p = 1; p <= 12 && written < n; ++p) {
        qint64 no = 0;
        for (int d = 1; d <= 28 && written < n; ++d) {
            const qint64 k = (p == 12 && d == 28) ? (n - written + 1) / 2 : std::min(perDay, (n - written + 1) / 2);
            for (int inid = 1; inid <= 2; ++inid)
                c.Execute(QStringLiteral(
                              "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?)"
                              " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook,"
                              " cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s) SELECT ?, '记', 1, ? + i, ?, ?, 'bench', 'bench', 1,"
                              " '基准分录', '890' || (((i + ?) % 3) + 1) || '0' || (((i + ?) % 5) + 1), ?, ?, 0, 0, 0, 0 FROM s"),
                          {k, p, no, inid, QDate(year, p, d), inid, inid, inid == 1 ? 1230000 : 0, inid == 1 ? 0 : 1230000});
            no += k;
            written += 2 * k;
        }
    }
    c.CommitTrans();
}

SynDef benchDef()
{
    SynDef d;
    d.name = QStringLiteral("基准综合多栏");
    for (int g = 1; g <= 3; ++g) {
        const QString top = QStringLiteral("890%1").arg(g);
        d.groups << SynGroup{g, QStringLiteral("组%1").arg(g), top, QString(), g == 1};
        // One item an account (a definition names an account once), debit and credit in turn.
        for (int s = 1; s <= 5; ++s) {
            const bool debit = s % 2 == 1;
            SynItem it;
            it.iGroupNum = g;
            it.cCodes = top + QStringLiteral("0%1").arg(s);
            it.cNames = QStringLiteral("%1%2").arg(debit ? QStringLiteral("借") : QStringLiteral("贷")).arg(s);
            it.bd_c = debit;
            d.items << it;
        }
    }
    for (const auto& [n, name] : {std::pair{1, QStringLiteral("差额")}, std::pair{2, QStringLiteral("比率")}}) {
        SynGroup g;
        g.iGroupNum = n;
        g.cSubName = name;
        d.calcs << g;
    }
    auto op = [](int calc, int group, const QString& text, const char* o) {
        SynItem x;
        x.iGroupNum = calc;
        x.cCodes = QString::number(group);
        x.cNames = text;
        x.cDef_name = QString::fromLatin1(o);
        return x;
    };
    d.calcItems << op(1, 1, QStringLiteral("组1借合计"), "-") << op(1, 2, QStringLiteral("组2贷合计"), "")
                << op(2, 3, QStringLiteral("组3_借1"), "/") << op(2, 1, QStringLiteral("组1_贷2"), "");
    return d;
}

struct SynSet {
    std::unique_ptr<bench::Installation> in;
    std::shared_ptr<LoginObject> lo;
    std::shared_ptr<SysObject> sys;
};

SynSet makeSynSet(bool pg, const QString& name, qint64 lines)
{
    SynSet s;
    s.in = bench::install(pg, name, QStringLiteral("001"), 2026);
    auto c = DbConnection::openCompany(s.in->settings, QStringLiteral("001"), 2026);
    for (int g = 1; g <= 3; ++g) {
        const QString top = QStringLiteral("890%1").arg(g);
        QStringList codes{top};
        for (int s2 = 1; s2 <= 5; ++s2) codes << top + QStringLiteral("0%1").arg(s2);
        for (const QString& code : codes)
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bcash, bbank, bperson,"
                                      " bdept, bitem, bsup) VALUES ('资产', ?, ?, ?, 1, ?, 0, 0, 0, 0, 0, 0, 0)"),
                       {code, QStringLiteral("基准科目") + code, code.size() == 4 ? 1 : 2, code.size() == 4 ? 0 : 1});
    }
    writeSynYear(*c, lines, 2026);
    SaveSynDef(*c, benchDef(), QString());
    c->Execute(QStringLiteral("ANALYZE"));
    c->Close();
    auto session = bench::openYearEnd(s.in->settings);
    if (!session) return {};
    s.lo = std::move(session.login);
    s.sys = std::move(session.sys);
    return s;
}

SynDef laidOut(SysObject& sys)
{
    SynDef d;
    LoadSynDef(*sys.AccConn(), benchDef().name, d);
    BuildSynGrid(d, 2026, SynDefCaptions(sys));
    return d;
}

// The first page as the window shows it (200 rows); best of five.
double synFirstPage(SysObject& sys)
{
    SynDef d = laidOut(sys);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        SynRun run(sys, d, SynCond{});
        QVector<books::BookRow> rows;
        run.fetch(rows, 200);
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
}

// The whole ledger a batch at a time; best of three.
double synWhole(SysObject& sys, qint64& rows, double& rss)
{
    SynDef d = laidOut(sys);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        bench::resetPeakRss();
        QElapsedTimer clock;
        clock.start();
        SynRun run(sys, d, SynCond{});
        QVector<books::BookRow> batch;
        rows = 0;
        for (bool more = true; more;) {
            batch.clear();
            more = run.fetch(batch, 2000);
            rows += batch.size();
        }
        best = std::min(best, clock.nsecsElapsed() / 1e9);
        rss = bench::peakRssMiB();
    }
    return best;
}

// The floor: the lines the ledger lists, in its order, the run's own line statement (the user
// items no column shows and no group matches left as NULL, as the run leaves them) taken
// typed as a stream (no row built); best of three.
double synFloor(SysObject& sys, qint64& lines)
{
    SynDef d = laidOut(sys);
    std::array<bool, 16> used = d.defShown;
    for (const SynGroup& g : d.groups)
        if (SynDefIndex(g.cDef) > 0) used[g.cDef.toInt() - 1] = true;
    QString sql;
    QVariantList params;
    SynRun::lineStatement(d, SynCond{}, sql, params);
    QByteArray layout("itititt" "iiii" "rrr" "tttt" "ttttt");
    for (int n = 16; n >= 1; --n)
        if (!used[n - 1]) sql.replace(QStringLiteral(", cDefine%1").arg(n), QStringLiteral(", NULL"));
    // The user items read up to the last one used (a NULL between them costs nothing).
    int last = 0;
    for (int n = 1; n <= 16; ++n)
        if (used[n - 1]) last = n;
    layout += QByteArray(last, 't');
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        RowStream q(*sys.AccConn(), sql, params, 10000);
        lines = bench::drainTyped(q, layout.constData());
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// The line statement alone, every value read and dropped (what the ledger costs beyond it is
// its own work); best of three.
double synReadOnly(SysObject& sys)
{
    SynDef d = laidOut(sys);
    QString sql;
    QVariantList params;
    SynRun::lineStatement(d, SynCond{}, sql, params);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        RowStream q(*sys.AccConn(), sql, params, 10000);
        while (q.next())
            for (int c = 0; c < 39; ++c) (void)q.value(c);
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

void compmcLedger(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        const qint64 big = compmcLines();
        SynSet small = makeSynSet(pg, QStringLiteral("综合多栏基准小"), 10000);
        SynSet large = makeSynSet(pg, QStringLiteral("综合多栏基准大"), big);
        if (!small.sys || !large.sys) {
            state.SkipWithError("login failed");
            break;
        }
        qint64 groups = 0, rows = 0;
        double rss = 0;
        double floorSecs = synFloor(*large.sys, groups);
        const double readSecs = synReadOnly(*large.sys);
        state.ResumeTiming();
        const double firstSmall = synFirstPage(*small.sys);
        const double firstLarge = synFirstPage(*large.sys);
        const double whole = synWhole(*large.sys, rows, rss);
        state.PauseTiming();
        floorSecs = std::min(floorSecs, synFloor(*large.sys, groups));
        state.counters["lines"] = double(big);
        state.counters["first_ratio"] = firstLarge / firstSmall;
        state.counters["full_ratio"] = whole / floorSecs;
        state.counters["rss_MiB"] = rss;
        std::fprintf(stderr,
                     "%s: first page %.4f s (%lld lines) vs %.4f s (10000 lines), ratio %.2f; whole ledger %.3f s (%lld rows), "
                     "floor (typed ordered read, %lld lines) %.3f s, ratio %.2f; the lines read alone %.3f s; peak RSS %.1f MiB\n",
                     pg ? "PostgreSQL" : "SQLite", firstLarge, (long long)big, firstSmall, firstLarge / firstSmall, whole,
                     (long long)rows, (long long)groups, floorSecs, whole / floorSecs, readSecs, rss);
        bench::tableRow(state, "compmc", pg, "full", whole, floorSecs,
                        "the run's own line statement (its columns, unused user items NULL), streamed and read typed");
        bench::tableRow(state, "compmc", pg, "first", firstLarge, firstSmall,
                        "the first page of a 10,000-line year");
        small.lo->ShutDown();
        large.lo->ShutDown();
        ui::clearMessageScript();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(compmcLedger, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(compmcLedger, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}

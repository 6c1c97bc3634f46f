/*
 * Computes the general ledger of an account and decides which accounts may be shown or printed.
 * The chart is loaded once into a ZzContext, which callers may pass in again for further books.
 * For each book the last-grade accounts under the code are collected, their year is read in one
 * go, and fillBook turns it into an opening row followed by month and year totals, with currency
 * rows where the style asks for them. The remaining functions list accounts by condition and test
 * the operator's account rights; the refusal functions return an empty text when nothing stands in
 * the way.
 */
#include "books/ledger/ZzEngine.h"

#include "books/frame/CurrencyTotal.h"
#include "common/DataRights.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/procs/LedgerProcs.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace gl::books::ledger {

namespace {

// Foreign amounts with thousands separators, empty for zero.
QString fcText(Money v) { return v.isZero() ? QString() : v.toString(2, true); }

// Appends rows straight to the book's row list and fills their cells. It holds references to the
// account, the list and the period texts, so it must not outlive the fillBook call that made them.
struct RowWriter {
    const KmPro& km;
    int qtyDecimals = 2;
    QVector<SlZzRow>& out;
    const QString* periods = nullptr; // texts of periods 1..12, by period

    QString qty(double v) const { return FormatSl(QVariant(v), qtyDecimals); }
    QString amt(Money v) const { return FormatJe(v); }

    // The returned reference points into the growing list and holds only until the next start,
    // which may move the rows. Fill one row completely before starting another.
    SlZzRow& start(SlZzRow::Kind kind, int period, const QString& month, const QString& caption)
    {
        SlZzRow r;
        r.kind = kind;
        r.period = period;
        r.cells = QStringList(slColCount, QString());
        r.cells[colMonth] = month;
        r.cells[colDigest] = caption;
        // Period 0 marks the opening rows, whose period cell stays empty.
        if (period > 0) r.cells[colPeriod] = periods && period <= 12 ? periods[period] : QString::number(period);
        out.push_back(std::move(r));
        return out.back();
    }
    // Figures of a total row: signed by its direction, the amount balance as its magnitude.
    void balances(SlZzRow& r, const CurrencyTotal& t, const QString& dir) const
    {
        // With direction 贷 the quantity and foreign balance are turned round while the amount
        // loses its sign: amount -500 and quantity -20 show as 贷, 500 and 20. A quantity of +20
        // beside the same amount shows as -20, so a contrary balance stays visible.
        const int sign = dir == QStringLiteral("贷") ? -1 : 1;
        r.cells[colDir] = dir;
        r.cells[colBalQty] = qty(t.ne_s * sign);
        if (km.Flag135) r.cells[colBalFc] = fcText(t.me_f.mulInt(sign));
        r.cells[colBalAmt] = amt(t.me.abs());
    }
    void movements(SlZzRow& r, const CurrencyTotal& t) const
    {
        r.cells[colDebitQty] = qty(t.nd_s);
        r.cells[colDebitAmt] = amt(t.md);
        r.cells[colCreditQty] = qty(t.nc_s);
        r.cells[colCreditAmt] = amt(t.mc);
        if (km.Flag135) {
            r.cells[colDebitFc] = fcText(t.md_f);
            r.cells[colCreditFc] = fcText(t.mc_f);
        }
    }
    // Fills the foreign columns only, as a currency row carries no local amounts or quantities.
    // The direction matters only with withBalance, and it is the one passed in, not one derived
    // from this currency.
    void currencyFigures(SlZzRow& r, const CurrencyTotal& t, const QString& dir, bool withBalance) const
    {
        r.cells[colDebitFc] = fcText(t.md_f);
        r.cells[colCreditFc] = fcText(t.mc_f);
        if (withBalance) r.cells[colBalFc] = fcText(t.me_f.mulInt(dir == QStringLiteral("贷") ? -1 : 1));
    }
};

// Takes the last two characters of the period's month text as a number, with the session's periods
// counted from 0. A text ending in "03" gives "03"; where no positive number can be read, period 7
// falls back to "07".
QString monthText(const SysObject& sys, int period)
{
    const QString t = sys.Periods().MonthText(period - 1);
    const int m = t.right(2).toInt();
    return QStringLiteral("%1").arg(m > 0 ? m : period, 2, 10, QLatin1Char('0'));
}

} // namespace

QVector<int> hiddenColumns(int styleIndex)
{
    switch (styleIndex) {
    case styleJe: return {colDebitQty, colDebitFc, colCreditQty, colCreditFc, colBalQty, colBalFc, colPeriod};
    case styleSlJe: return {colDebitFc, colCreditFc, colBalFc, colPeriod};
    case styleWbJe: return {colDebitQty, colCreditQty, colBalQty, colPeriod};
    default: return {colPeriod};
    }
}

QString MonthTotalText(int) { return QStringLiteral("本月合计"); }
QString YearTotalText(int) { return QStringLiteral("本年累计"); }

struct ZzContext {
    struct Account {
        QString name, cur, unit;
        int grade = 0;
        bool isEnd = false, flag135 = false;
    };
    // The codes in sorted are the keys of chart. Prefix searches use lower_bound on sorted, so it
    // must stay in QString order.
    QHash<QString, Account> chart;
    QStringList sorted;         // codes in order
    QStringList currencies;     // local first
    QList<int> gradeLens;
    QString local;
    QString months[13];         // a month's text on its total rows, by period 1..12
    QString periods[13];        // the period's number as text

    const Account* find(const QString& code) const
    {
        auto it = chart.find(code);
        return it == chart.end() ? nullptr : &it.value();
    }
};

// Looks at the account itself as well as everything below it, and an empty currency counts as the
// local one. A superior without a currency above sub-accounts kept in USD therefore gives false. A
// prefix that matches no account gives true.
bool IsSameCurrency(const ZzContext& ctx, const QString& prefix)
{
    // In sorted order the codes sharing a prefix lie next to each other, so the scan starts at the
    // first candidate and stops at the first code without the prefix.
    auto it = std::lower_bound(ctx.sorted.begin(), ctx.sorted.end(), prefix);
    QString first;
    bool any = false;
    for (; it != ctx.sorted.end() && it->startsWith(prefix); ++it) {
        const QString cur = ctx.chart.value(*it).cur.isEmpty() ? ctx.local : ctx.chart.value(*it).cur;
        if (!any) {
            first = cur;
            any = true;
        } else if (cur != first) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const ZzContext> ZzLoadContext(SysObject& sys)
{
    auto ctx = std::make_shared<ZzContext>();
    ctx->local = sys.AccInfo().CurName;
    {
        // The whole chart, read by type straight from the database library.
        RowScan rs(*sys.AccConn(),
                   QStringLiteral("SELECT ccode, ccode_name, igrade, bend, bexchange, cexch_name, cmeasure FROM code ORDER BY ccode"));
        const auto text = [&rs](int col) { return QString::fromUtf8(rs.utf8(col)).trimmed(); };
        while (rs.next()) {
            ZzContext::Account a;
            const QString code = text(0);
            a.name = text(1);
            a.cur = text(5);
            a.unit = text(6);
            a.grade = int(rs.int64(2));
            a.isEnd = rs.int64(3) != 0;
            // A named currency is enough to make an account a foreign currency account, even when
            // its bexchange flag is 0.
            a.flag135 = rs.int64(4) != 0 || !a.cur.isEmpty();
            ctx->chart.insert(code, a);
            ctx->sorted << code;
        }
    }
    // Sorted again because the database may order text differently from QString, and lower_bound
    // needs the order of QString's own comparison.
    std::sort(ctx->sorted.begin(), ctx->sorted.end());
    ctx->currencies = CountCurrencies(*sys.AccConn(), ctx->local);
    ctx->gradeLens = sys.GradeLens();
    for (int p = 1; p <= 12; ++p) {
        ctx->months[p] = monthText(sys, p);
        ctx->periods[p] = QString::number(p);
    }
    return ctx;
}

// In the year the books were started the ledger begins at the start period, for example 4; in
// other years, or with a start in period 1, it begins at 1. The result also decides the caption of
// the opening row.
int GetStartMonth(const SysObject& sys)
{
    const StartInfo& s = sys.StartInfo();
    if (sys.LoginInfo().Year == s.Year && s.Period > 1) return s.Period;
    return 1;
}

namespace {

// The chart's account of a query; throws std::invalid_argument for an unknown one.
const ZzContext::Account& accountOf(const ZzContext& ctx, const QString& code)
{
    // An empty code is refused without a lookup, just like one missing from the chart.
    const ZzContext::Account* acc = code.isEmpty() ? nullptr : ctx.find(code);
    if (!acc) throw std::invalid_argument("unknown account");
    return *acc;
}

// The last-grade accounts of the code (the code itself when it is one), whose rows make its ledger.
std::vector<procs::LeafAccount> leavesOf(const ZzContext& ctx, const QString& code)
{
    std::vector<procs::LeafAccount> leaves;
    for (auto it = std::lower_bound(ctx.sorted.begin(), ctx.sorted.end(), code); it != ctx.sorted.end() && it->startsWith(code); ++it) {
        const ZzContext::Account& a = ctx.chart[*it];
        // The local currency is passed on as an empty name, the same as no currency at all. The
        // last field tells whether the account has a unit of measure.
        if (a.isEnd) leaves.push_back({*it, a.cur == ctx.local ? QString() : a.cur, !a.unit.isEmpty()});
    }
    return leaves;
}

// The ledger of the account code from its year as read.
ZzBook fillBook(SysObject& sys, const ZzContext& ctx, const QString& code, int styleIndex, const std::vector<procs::CodeYearRow>& year)
{
    const ZzContext::Account* acc = &accountOf(ctx, code);
    KmPro km;
    km.Code = code;
    km.Name = acc->name;
    km.IsEnd = acc->isEnd;
    km.Flag135 = acc->flag135;
    km.Unit = acc->unit;
    km.CurName = acc->cur;
    const QString local = ctx.local;

    ZzBook book;
    book.code = km.Code;
    book.name = km.Name;
    book.unit = km.Unit;
    book.currency = km.CurName;
    // Title: the first-grade account's name; the account with the names of its superiors.
    QStringList path;
    int len = 0;
    // Adds up the grade lengths to cut out each superior's code. With lengths 3, 2, 2 and code
    // 5010203 it finds 501 and 50102, then stops at 7, since the account's own name is added after
    // the loop.
    for (int g : ctx.gradeLens) {
        len += g;
        if (len >= code.size()) break;
        if (const ZzContext::Account* p = ctx.find(code.left(len))) path << p->name;
    }
    path << km.Name;
    const QString first = ctx.gradeLens.isEmpty() ? code : code.left(ctx.gradeLens.first());
    const ZzContext::Account* fa = ctx.find(first);
    book.title = (fa ? fa->name : km.Name) + QStringLiteral("总账");
    book.accountText = QStringLiteral("科目：") + path.join(QLatin1Char('-')) + QStringLiteral("(") + km.Code + QStringLiteral(")");
    // A path over 90 bytes is replaced by the account's own name and code, dropping the superiors.
    if (SysObject::ByteLen(book.accountText) > 90)
        book.accountText = QStringLiteral("科目：") + km.Name + QStringLiteral("(") + km.Code + QStringLiteral(")");

    QStringList names = ctx.currencies;
    // R gathers the year and M, below, the current month. In both, element 0 is the local
    // currency, further elements follow names, and the last element is the total over all
    // currencies.
    CurrencyTotals R = InitCurrencyRows(names);
    const int F = GetStartMonth(sys);
    book.firstMonth = F;

    // Currency rows: foreign styles, superiors whose sub-accounts keep different currencies.
    int s = styleIndex;
    // Taking 10 off moves a foreign style below styleWbJe, so a superior whose accounts share one
    // currency gets no currency rows.
    if (!km.IsEnd && IsSameCurrency(ctx, km.Code)) s -= 10;
    const bool currencyRows = s >= styleWbJe && !km.IsEnd;

    // One read of the year serves the opening and the months.
    LoadForeignOpening(procs::codeExchBeginOf(year, F), local, names, R);
    // Made only after the opening has been loaded and from the same names, because the loop below
    // uses one index for both arrays.
    CurrencyTotals M = InitCurrencyRows(names);
    for (size_t i = 0; i < R.size(); ++i)
        if (R[i].bUsed) {
            M[i].ne_s = R[i].ne_s;
            M[i].me_f = R[i].me_f;
            M[i].me = R[i].me;
        }

    RowWriter w{km, sys.AccInfo().QtyDecimals, book.rows, ctx.periods};
    {
        const CurrencyTotal& tot = R.back();
        const QString D = DirText(tot.me);
        SlZzRow& r = w.start(SlZzRow::Opening, 0, QString(), F == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额"));
        w.balances(r, tot, D);
        if (currencyRows)
            for (size_t i = 1; i + 1 < R.size(); ++i) {
                if (!R[i].bUsed || (R[i].ne_s == 0 && R[i].me_f.isZero() && R[i].me.isZero())) continue;
                SlZzRow& cr = w.start(SlZzRow::CurrencyOpening, 0, QString(), QStringLiteral("  ") + names.value(int(i)));
                // The sign follows the direction of the whole account, not of this currency. Under
                // a credit total, a foreign debit balance of 200 shows as -200.
                cr.cells[colBalFc] = fcText(R[i].me_f.mulInt(D == QStringLiteral("贷") ? -1 : 1));
                // The mark is taken off once the opening is shown; the movement loop sets it again
                // when the currency moves, and the year rows test it.
                R[i].bUsed = false;
            }
    }

    // Finishes one period: rolls each used currency's balance forward, adds it to the month and
    // year totals, then writes the month rows followed by the year rows. It must run once per
    // period, since a second call would add the same movements again.
    auto closeMonth = [&](int period) {
        // Read anew on each call, because M grows when a movement brings a currency not met
        // before.
        const size_t n = M.size() - 1;
        for (size_t e = 0; e < n; ++e) {
            if (!M[e].bUsed) continue;
            // Balances are kept as debit minus credit: 1000 brought forward with 300 debit and 500
            // credit gives 800, and a credit balance is negative.
            M[e].ne_s += M[e].nd_s - M[e].nc_s;
            M[e].me_f += M[e].md_f - M[e].mc_f;
            M[e].me += M[e].md - M[e].mc;
            M[e].cendd_c = DirText(M[e].me);
            // The balance and direction of the element are brought up to date above before it is
            // added to the month total, the currency's year and the year total.
            AddBalanceRow(M[e], M[n]);
            AddBalanceRow(M[e], R[e]);
            AddBalanceRow(M[e], R[n]);
        }
        const QString& T = period >= 1 && period <= 12 ? ctx.months[period] : monthText(sys, period);
        const QString D = DirText(M[n].me);
        SlZzRow& mr = w.start(SlZzRow::MonthTotal, period, T, MonthTotalText(period));
        w.movements(mr, M[n]);
        w.balances(mr, M[n], D);
        if (currencyRows)
            for (size_t e = 1; e < n; ++e) {
                // Currencies without a mark or with nothing but zeros get no row, so a month may
                // show its total alone.
                if (!M[e].bUsed || IsBalanceRowZero(M[e], false)) continue;
                SlZzRow& cr = w.start(SlZzRow::CurrencyMonth, period, T, QStringLiteral("  ") + names.value(int(e)));
                w.currencyFigures(cr, M[e], D, true);
            }
        const QString D2 = DirText(R[n].me);
        SlZzRow& yr = w.start(SlZzRow::YearTotal, period, T, YearTotalText(period));
        w.movements(yr, R[n]);
        if (currencyRows)
            for (size_t i = 1; i < n; ++i) {
                if (!R[i].bUsed || IsBalanceRowZero(R[i], false)) continue;
                SlZzRow& cr = w.start(SlZzRow::CurrencyYear, period, T, QStringLiteral("  ") + names.value(int(i)));
                w.currencyFigures(cr, R[i], D2, false);
            }
    };

    const auto moves = procs::glCodeOf(year, F, 12);
    // 0 means no month is open yet. A period without movements gets no total rows, and an account
    // without any movement shows only its opening.
    int current = 0;
    for (const procs::GlCodeRow& g : moves) {
        // A change of period closes the month before it, so this relies on the rows of a period
        // coming one after another. The month's elements are cleared only after closeMonth has
        // used them.
        if (g.iPeriod != current) {
            if (current) closeMonth(current);
            for (CurrencyTotal& m : M) ClearBalanceRow(m);
            current = g.iPeriod;
        }
        int e = 0;
        // A last-grade account books everything into element 0. A superior looks up the element of
        // the movement's currency, which may add one to M and names.
        if (!km.IsEnd) {
            const size_t before = M.size();
            e = CurrencyElement(M, names, g.exchNull ? QString() : g.cexch_name, local);
            // M, R and names share one index, so the new element goes into R at the same place.
            // Otherwise closeMonth would add this currency's month to the year of another, and the
            // total would no longer be at the same position in both.
            if (M.size() != before) {
                // A currency first met in the movements: the running array gets its element too.
                CurrencyTotal r;
                r.cexch_name = names.value(e);
                r.cendd_c = QStringLiteral("平");
                R.insert(R.begin() + e, r);
            }
        }
        // Taken only after a possible insert, which can move the elements and leave an earlier
        // reference dangling.
        CurrencyTotal& m = M[e];
        m.cexch_name = g.exchNull ? local : g.cexch_name;
        // Two groups may land on one element (no currency and the local currency by name).
        m.nd_s += g.nd_s;
        m.md_f += g.md_f;
        m.md += g.md;
        m.nc_s += g.nc_s;
        m.mc_f += g.mc_f;
        m.mc += g.mc;
        m.bUsed = true;
        R[e].bUsed = true;
    }
    // The last month has no following period to trigger its closing, so it is closed here.
    if (current) closeMonth(current);
    return book;
}

} // namespace

ZzBook FillSlZzRows(SysObject& sys, const ZzQuery& q, const ZzContext* given)
{
    // Keeps a context loaded here alive until the book is filled, since given is only a plain
    // pointer; a caller's context must likewise last for the whole call.
    std::shared_ptr<const ZzContext> own;
    if (!given) {
        own = ZzLoadContext(sys);
        given = own.get();
    }
    const ZzContext& ctx = *given;
    const QString code = q.code.trimmed();
    // Called for its exception: an unknown account is reported before the year is read.
    accountOf(ctx, code);
    return fillBook(sys, ctx, code, q.styleIndex, procs::GL_CodeYear(*sys.AccConn(), leavesOf(ctx, code), q.includeUnposted));
}

// Reads the year of all accounts with one call instead of one per book. One unknown code throws
// before that read, so the caller gets no books at all rather than some of them.
QVector<ZzBook> FillSlZzBooks(SysObject& sys, const QStringList& codes, bool includeUnposted, int styleIndex, const ZzContext* given)
{
    std::shared_ptr<const ZzContext> own;
    if (!given) {
        own = ZzLoadContext(sys);
        given = own.get();
    }
    const ZzContext& ctx = *given;
    QStringList trimmed;
    std::vector<std::vector<procs::LeafAccount>> sets;
    for (const QString& c : codes) {
        trimmed << c.trimmed();
        accountOf(ctx, trimmed.back());
        sets.push_back(leavesOf(ctx, trimmed.back()));
    }
    const auto years = procs::GL_CodeYears(*sys.AccConn(), sets, includeUnposted);
    QVector<ZzBook> out;
    out.reserve(codes.size());
    // Results are matched by position: years at i belongs to the leaves in sets at i, and so to
    // the code at i. The books come back in the order of the codes.
    for (qsizetype i = 0; i < trimmed.size(); ++i) out.push_back(fillBook(sys, ctx, trimmed[i], styleIndex, years[size_t(i)]));
    return out;
}

QStringList ZzAccounts(SysObject& sys, const ZzCond& c)
{
    QString sql = QStringLiteral("select ccode, ccode_name from code where 1=1");
    QVariantList p;
    // With allEnd the grade limits are ignored and only last-grade accounts are listed, whatever
    // their grade.
    if (c.allEnd) {
        sql += QStringLiteral(" and bend = 1");
    } else {
        if (c.gradeStart > 0) { sql += QStringLiteral(" and igrade >= ?"); p << c.gradeStart; }
        if (c.gradeEnd > 0) { sql += QStringLiteral(" and igrade <= ?"); p << c.gradeEnd; }
    }
    const QString a = c.kmStart.trimmed(), b = c.kmEnd.trimmed();
    if (!a.isEmpty()) { sql += QStringLiteral(" and ccode >= ?"); p << a; }
    if (!b.isEmpty()) {
        // As text, 100201 sorts after 1002, so a plain upper bound would cut off the sub-accounts
        // of the end account. The prefix test brings them in: an end of 1002 also includes 100201.
        sql += QStringLiteral(" and (ccode <= ? or substr(ccode, 1, ?) = ?)");
        p << b << int(b.size()) << b;
    }
    sql += QStringLiteral(" order by ccode");
    QStringList out;
    DbRecordset rs = sys.AccConn()->OpenRecordset(sql, p);
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed();
    return out;
}

bool HasNoAccountRight(SysObject& sys, const QString& userId, bool isAdmin)
{
    // Account rights count only when QryByKm is on and the operator is no administrator; otherwise
    // the answer is false without any query.
    if (!sys.AccInfo().QryByKm || isAdmin) return false;
    DataAuth auth;
    auth.Init(sys.AccConn(), userId, isAdmin);
    return auth.AuthSql(QStringLiteral("code"), QString(), QStringLiteral("R")).none;
}

bool CheckAccGradeAuth(SysObject& sys, const QString& userId, bool isAdmin, const ZzCond& c, QString& prompt)
{
    prompt.clear();
    if (!sys.AccInfo().QryByKm || isAdmin) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), userId, isAdmin);
    return common::CheckAccGradeAuth(auth, *sys.AccConn(), c.allEnd ? QStringLiteral("EndGrade") : QStringLiteral("Grade"), prompt,
                                     c.kmStart, c.kmEnd, c.gradeStart, c.gradeEnd);
}

QString AccountRangeRefusal(SysObject& sys, const QString& userId, bool isAdmin, const ZzCond& c)
{
    // The check for no rights at all comes first, so such an operator gets the general message and
    // not one about the chosen range.
    if (HasNoAccountRight(sys, userId, isAdmin)) return QStringLiteral("此操作员无任何科目权限！");
    QString prompt;
    return CheckAccGradeAuth(sys, userId, isAdmin, c, prompt) ? QString() : prompt;
}

} // namespace gl::books::ledger

namespace gl::books::ledger {

// Looks for one summary row stored under exactly this code in periods 1 to 12; sub-accounts are
// not searched. With withOpening, a nonzero opening figure in any of these periods is enough.
bool ZzHasActivity(SysObject& sys, const QString& code, bool withOpening)
{
    QString cond = QStringLiteral("md <> 0 OR mc <> 0 OR md_f <> 0 OR mc_f <> 0 OR nd_s <> 0 OR nc_s <> 0");
    if (withOpening) cond += QStringLiteral(" OR mb <> 0 OR mb_f <> 0 OR nb_s <> 0");
    // The brackets hold the chain of ORs together; without them, AND would bind tighter and rows
    // of other accounts would match.
    return sys.AccConn()
        ->scalar(QStringLiteral("SELECT 1 FROM GL_accsum WHERE ccode = ? AND iperiod BETWEEN 1 AND 12 AND (%1) LIMIT 1").arg(cond), {code})
        .isValid();
}

QStringList ZzPrintAccounts(SysObject& sys, const ZzPrintCond& c, bool& styleMismatch)
{
    styleMismatch = false;
    ZzCond q;
    q.kmStart = c.kmStart;
    q.kmEnd = c.kmEnd;
    // Grade 0 adds no limit in ZzAccounts.
    q.gradeStart = c.allEnd ? 0 : c.gradeStart;
    q.gradeEnd = c.allEnd ? 0 : c.gradeEnd;
    q.allEnd = c.allEnd;
    QStringList out;
    const QString style = QStringList{QStringLiteral("金额式"), QStringLiteral("数量金额式"), QStringLiteral("外币金额式"),
                                      QStringLiteral("数量外币式")}
                              .value(c.styleIndex);
    for (const QString& item : ZzAccounts(sys, q)) {
        const QString code = item.section(QLatin1Char(' '), 0, 0);
        // The mismatch is noted before activity is tested, so an account left out for its style
        // sets the flag even when it has no figures.
        if (c.onlyAccountsOfStyle && sys.KmField(code, 8).toString().trimmed() != style) {
            styleMismatch = true;
            continue;
        }
        // Accounts without movements are left out unless printWithoutAnything is set;
        // printOpeningOnly lets an opening balance count as activity.
        if (!c.printWithoutAnything && !ZzHasActivity(sys, code, c.printOpeningOnly)) continue;
        out << code;
    }
    return out;
}

QStringList MonthlyFirstGradeAccounts(SysObject& sys, const QString& userId, bool isAdmin)
{
    DbConnection& db = *sys.AccConn();
    QStringList readable;
    // Tells "no restriction" from "restricted with nothing readable": while it is false every
    // first-grade account is listed, and when it is true with an empty list none is.
    bool bound = false;
    if (common::NeedAuthCheck(sys.AccInfo().QryByKm ? 1 : 0, isAdmin ? 1 : 0)) {
        DataAuth auth;
        auth.Init(sys.AccConn(), userId, isAdmin);
        if (common::OpenDataAuth(auth, common::AuthAccount)) {
            bound = true;
            const AuthSubQuery q = auth.AuthSql(QStringLiteral("code"));
            for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE bend = 1 AND ") + q.inCondition(QStringLiteral("ccode")),
                                                   q.params);
                 !rs.Eof(); rs.MoveNext())
                readable << rs.str(QStringLiteral("ccode")).trimmed();
        }
    }
    QStringList out;
    for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE igrade = 1 ORDER BY ccode")); !rs.Eof();
         rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        // Rights are read for last-grade accounts, so a first-grade account is offered as soon as
        // one readable leaf begins with its code: 100201 brings in 1002.
        if (bound && std::none_of(readable.cbegin(), readable.cend(), [&code](const QString& leaf) { return leaf.startsWith(code); }))
            continue;
        out << code + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed();
    }
    return out;
}

// Tests from the general to the particular: whether rights apply, whether the operator has any,
// the start account, then the range. The first refusal found is returned, and an empty text lets
// the range pass.
QString DetailRangeRefusal(SysObject& sys, const QString& userId, bool isAdmin, const QString& from, const QString& to)
{
    if (!common::NeedAuthCheck(sys.AccInfo().QryByKm ? 1 : 0, isAdmin ? 1 : 0)) return {};
    if (HasNoAccountRight(sys, userId, isAdmin)) return QStringLiteral("此操作员无任何科目权限！");
    DataAuth auth;
    auth.Init(sys.AccConn(), userId, isAdmin);
    if (!common::OpenDataAuth(auth, common::AuthAccount)) return {};
    QString prompt;
    // An empty start account names nothing to test by itself, so only the range check below
    // applies.
    if (!from.trimmed().isEmpty() && !common::CheckDataAuth(auth, *sys.AccConn(), common::AuthAccount, from, prompt)) return prompt;
    if (!common::CheckRangeAuth(auth, *sys.AccConn(), common::AuthAccount, from, to, prompt, QStringLiteral(" and bbank = 0 and bcash = 0 ")))
        return prompt;
    return {};
}

} // namespace gl::books::ledger

/*
 * Keeps running sums of quantity, foreign amount and local amount per currency for the account
 * books. The name list and the row array are built side by side and share positions:
 * CountCurrencies reads the names, InitCurrencyRows makes a row for each of them plus the total,
 * and CurrencyElement finds a currency's row, growing both lists when a new currency turns up.
 * LoadForeignOpening books every opening row twice, once into its currency's row and once into the
 * total. Direction texts are worked out again from the signed local balance after each addition.
 */
#include "books/frame/CurrencyTotal.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/LedgerProcs.h"
#include "platform/session/SysObject.h"

namespace gl::books {

namespace {
// Each figure stands alone: an overflow leaves that one unchanged.
template <class F>
void guarded(F f)
{
    try {
        f();
    } catch (const MoneyError&) {
    }
}
} // namespace

QString DirText(Money balance)
{
    // Balances are signed with debit positive, so -5 gives 贷, 0 gives 平 and 5 gives 借.
    return balance.isNegative() ? QStringLiteral("贷") : (balance.isZero() ? QStringLiteral("平") : QStringLiteral("借"));
}

QString DirTextEn(Money balance)
{
    return balance.isNegative() ? QStringLiteral("Cr") : (balance.isZero() ? QStringLiteral("-") : QStringLiteral("Dr"));
}

void ClearBalanceRow(CurrencyTotal& r)
{
    r.nd_s = r.nc_s = 0;
    r.md_f = r.md = r.mc_f = r.mc = Money();
    r.cexch_name.clear();
    r.bUsed = false;
}

void ClearBalanceRowFlat(CurrencyTotal& r)
{
    ClearBalanceRow(r);
    r.ne_s = 0;
    r.me_f = r.me = Money();
    r.cendd_c = QStringLiteral("平");
}

bool IsBalanceRowZero(const CurrencyTotal& r, bool all)
{
    // Without all, local amounts and quantities are not looked at: a row with md 100 and no
    // foreign figures still counts as zero.
    if (!r.md_f.isZero() || !r.mc_f.isZero() || !r.me_f.isZero()) return false;
    if (!all) return true;
    return r.md.isZero() && r.mc.isZero() && r.me.isZero() && r.nd_s == 0 && r.nc_s == 0 && r.ne_s == 0;
}

void AddLineFigures(CurrencyTotal& r, Money md, Money mc, Money mdf, Money mcf, double nds, double ncs)
{
    r.bUsed = true;
    r.nd_s += nds;
    r.nc_s += ncs;
    r.md += md;
    r.mc += mc;
    r.md_f += mdf;
    r.mc_f += mcf;
    // The balance moves by debit less credit. On a balance me of -50, md 100 and mc 30 give 20, so
    // the direction turns from 贷 to 借.
    r.ne_s += nds - ncs;
    r.me += md - mc;
    r.me_f += mdf - mcf;
    r.cendd_c = DirText(r.me);
    r.cendd_c_engl = DirTextEn(r.me);
}

void AddBalanceRow(const CurrencyTotal& s, CurrencyTotal& t)
{
    t.bUsed = true;
    t.nd_s += s.nd_s;
    guarded([&] { t.md_f += s.md_f; });
    guarded([&] { t.md += s.md; });
    t.nc_s += s.nc_s;
    guarded([&] { t.mc_f += s.mc_f; });
    guarded([&] { t.mc += s.mc; });
    // The source's own ne_s, me_f and me are ignored here: a source with md 80, mc 30 and me 500
    // moves the target's balance by 50. SumBalanceRows is the one that takes the source's balance
    // as it stands.
    t.ne_s += s.nd_s - s.nc_s;
    guarded([&] { t.me_f += s.md_f - s.mc_f; });
    guarded([&] { t.me += s.md - s.mc; });
    t.cendd_c = DirText(t.me);
    t.cendd_c_engl = DirTextEn(t.me);
    if (!s.cexch_name.isEmpty()) t.cexch_name = s.cexch_name;
}

void SumBalanceRows(const CurrencyTotal& s, CurrencyTotal& t)
{
    t.nd_s += s.nd_s;
    t.nc_s += s.nc_s;
    t.ne_s += s.ne_s;
    guarded([&] { t.md_f += s.md_f; });
    guarded([&] { t.md += s.md; });
    guarded([&] { t.mc_f += s.mc_f; });
    guarded([&] { t.mc += s.mc; });
    guarded([&] { t.me_f += s.me_f; });
    guarded([&] { t.me += s.me; });
    t.cendd_c = DirText(t.me);
    if (s.bUsed) t.bUsed = true;
}

QStringList CountCurrencies(DbConnection& c, const QString& localName)
{
    QStringList names;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("select cexch_name from foreigncurrency order by i_id"));
    for (; !rs.Eof(); rs.MoveNext()) names << (rs.isNull(QStringLiteral("cexch_name")) ? localName : rs.str(QStringLiteral("cexch_name")));
    // Element 0 stands for the local currency: the list of foreign currencies follows it.
    names.removeAll(localName);
    // Removing the local name first keeps it from appearing twice, and moves it to the front if
    // the table lists it: USD, RMB, EUR with local RMB becomes RMB, USD, EUR.
    names.prepend(localName);
    return names;
}

CurrencyTotals InitCurrencyRows(const QStringList& names)
{
    // One row more than there are names: three names give four rows, and the nameless row 3 is the
    // total.
    CurrencyTotals rows(names.size() + 1);
    for (int i = 0; i < names.size(); ++i) {
        rows[i].cexch_name = names.at(i);
        rows[i].cendd_c = QStringLiteral("平");
    }
    return rows;
}

CurrencyTotals InitCurrencyRows(DbConnection& c, const QString& localName)
{
    return InitCurrencyRows(CountCurrencies(c, localName));
}

int CurrencyElement(CurrencyTotals& rows, QStringList& names, const QString& currency, const QString& localName)
{
    const QString cur = currency.trimmed();
    if (cur.isEmpty() || cur == localName) return 0;
    const int n = int(rows.size()) - 1; // total element
    // The bound n keeps the search off the total even when names has grown as long as rows.
    // Position 0 was settled above.
    for (int i = 1; i < n && i < names.size(); ++i)
        if (names.at(i) == cur) return i;
    // Not listed: an element of its own, never the total.
    CurrencyTotal r;
    r.cexch_name = cur;
    r.cendd_c = QStringLiteral("平");
    rows.insert(rows.begin() + n, r);
    while (names.size() < n) names << QString();
    // The padding gives names n entries first, so that position n means the same currency in both
    // lists. With four rows and three names, n is 3: the new currency takes position 3 and the
    // total moves to 4.
    names.insert(n, cur);
    return n;
}

void LoadForeignOpening(SysObject& sys, const QString& code, int month, bool includeUnposted, QStringList& names,
                        CurrencyTotals& rows)
{
    LoadForeignOpening(procs::GL_CodeExchBegin(*sys.AccConn(), code + QLatin1Char('%'), month, includeUnposted), sys.AccInfo().CurName,
                       names, rows);
}

void LoadForeignOpening(const std::vector<procs::CodeExchBeginRow>& got, const QString& local, QStringList& names,
                        CurrencyTotals& rows)
{
    for (const procs::CodeExchBeginRow& g : got) {
        const int e = CurrencyElement(rows, names, g.exchNull ? QString() : g.cexch_name, local);
        // Taken after CurrencyElement, which may insert into rows and so invalidate earlier
        // references; it holds for this pass only.
        CurrencyTotal& t = rows[e];
        t.cexch_name = e == 0 ? local : g.cexch_name;
        t.nd_s += g.nd_s;
        t.nc_s += g.nc_s;
        t.ne_s += g.ne_s;
        guarded([&] { t.md_f += g.md_f; });
        guarded([&] { t.md += g.md; });
        guarded([&] { t.mc_f += g.mc_f; });
        guarded([&] { t.mc += g.mc; });
        guarded([&] { t.me_f += g.me_f; });
        guarded([&] { t.me += g.Me; });
        t.cendd_c = DirText(t.me);
        t.bUsed = true;
        // The row's own figures into the total (not the element's running sum).
        CurrencyTotal one;
        one.bUsed = true;
        one.nd_s = g.nd_s; one.md_f = g.md_f; one.md = g.md;
        one.nc_s = g.nc_s; one.mc_f = g.mc_f; one.mc = g.mc;
        one.ne_s = g.ne_s; one.me_f = g.me_f; one.me = g.Me;
        // Adding the element's running sum instead would count earlier rows again: 10 and then 5
        // in one currency would put 10 + 15 = 25 into the total, not 15. back() is read after the
        // possible insertion, so it is still the total.
        SumBalanceRows(one, rows.back());
    }
}

} // namespace gl::books

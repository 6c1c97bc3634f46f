/*
 * Applies a line filter to the finished rows of a detail ledger without dropping any ledger row:
 * the result carries the rows and a parallel list of flags telling which of them stay visible. A
 * total left by an earlier filter is cut off first, then each row is tested from its cell texts
 * alone, and the figures of passing rows are gathered per currency. The new total and any currency
 * rows go on the end, so a filtered result can be filtered again.
 */
#include "books/detail/MxFilterRows.h"

#include "books/frame/BookUtil.h"
#include "books/frame/CurrencyTotal.h"
#include "books/detail/MxEngine.h"
#include "glshared/BookNumText.h"
#include "platform/session/SysObject.h"

namespace gl::books::detail {

namespace {
// Both written into the total row and searched for when that row is removed, so the two uses must
// share one text.
const QString kTotal = QStringLiteral("合计");

// "记-0012" gives 12, "记-12345" 12345.
int voucherNo(const QString& cell)
{
    const int n = int(cell.size());
    // With four digits the last five characters would include the dash, and "-0012" would read as
    // -12.
    if (n >= 5 && cell.at(n - 5) == QLatin1Char('-')) return cell.right(4).toInt();
    return cell.right(5).toInt();
}

// An empty condition does not restrict; the first unmet one rejects the row. Sign and settle
// arrive already cut to their codes.
bool passes(SysObject& sys, const BookRow& r, const LineFilterCond& c, const QString& sign, const QString& settle)
{
    if (r.kind != BookRowKind::Line || r.cell(mxKey).isEmpty() || r.cell(mxPzh).isEmpty()) return false;
    if (!c.counter.isEmpty()) {
        const QString k = r.cell(mxEqual);
        // The code counts as a prefix at the start of the cell, after a bracket or after a comma,
        // so 1002 also finds "name(100201)".
        if (!k.contains(QLatin1Char('(') + c.counter) && !k.startsWith(c.counter) && !k.contains(QLatin1Char(',') + c.counter))
            return false;
    }
    // GL stands for lines whose source cell is empty; other sources must match exactly.
    if (!c.source.isEmpty() && (c.source == QLatin1String("GL") ? !r.cell(mxOutSys).isEmpty() : r.cell(mxOutSys) != c.source))
        return false;
    if (!c.digest.isEmpty() && !r.cell(mxDigest).contains(c.digest)) return false;
    const std::pair<const QString*, int> aux[] = {{&c.person, mxPerson}, {&c.customer, mxCus}, {&c.supplier, mxSup},
                                                  {&c.dept, mxDept}, {&c.item, mxItem}};
    for (const auto& [code, col] : aux)
        if (!code->isEmpty() && *code != r.cell(col)) return false;
    const QString pz = r.cell(mxPzh);
    if (c.noFrom > 0 && voucherNo(pz) < c.noFrom) return false;
    if (c.noTo > 0 && voucherNo(pz) > c.noTo) return false;
    if (c.from.isValid() || c.to.isValid()) {
        // A period that reaches into the next calendar year takes the year of its end.
        const int period = r.cell(mxKey).toInt();
        QDate start = sys.Periods().MonthDate(period - 1, 0);
        if (sys.DateToPeriod(start) != period) start = sys.Periods().MonthDate(period - 1, 1);
        const QDate d(start.year(), r.cell(mxYue).toInt(), r.cell(mxRi).toInt());
        if (c.from.isValid() && d < c.from) return false;
        if (c.to.isValid() && d > c.to) return false;
    }
    if (!sign.isEmpty() && pz.section(QLatin1Char('-'), 0, 0) != sign) return false;
    if (!settle.isEmpty() && r.cell(mxSettle) != settle) return false;
    if (!c.bill.isEmpty() && r.cell(mxPno) != c.bill) return false;
    if (!c.maker.trimmed().isEmpty() && r.cell(mxMaker) != c.maker.trimmed()) return false;
    if (!c.checker.trimmed().isEmpty() && r.cell(mxChecker) != c.checker.trimmed()) return false;
    // Each filled side against the bounds.
    for (int col : {int(mxMd), int(mxMc)}) {
        // An empty side is not tested, so a lower bound does not reject a debit line for its blank
        // credit.
        if (r.cell(col).isEmpty()) continue;
        const Money a = CellMoney(r.cell(col));
        if (!c.amountFrom.trimmed().isEmpty() && a < TypedAmount(c.amountFrom)) return false;
        if (!c.amountTo.trimmed().isEmpty() && a > TypedAmount(c.amountTo)) return false;
    }
    // The sixteen columns run from 31 to 46, ending just before mxOutSys.
    for (int d = 0; d < 16; ++d)
        if (!c.defines[size_t(d)].isEmpty() && r.cell(mxDef1 + d) != c.defines[size_t(d)]) return false;
    return true;
}
} // namespace

QVector<BookRow> WithoutFilterTotal(const QVector<BookRow>& rows)
{
    // Searches from the end and cuts the total together with the currency rows behind it. Row 0 is
    // not examined.
    for (int i = int(rows.size()) - 1; i >= 1; --i)
        if (rows[i].cell(mxDigest) == kTotal) return rows.mid(0, i);
    return rows;
}

MxFilterResult MxFilter(SysObject& sys, const QVector<BookRow>& rows, const LineFilterCond& c, const MxFilterPage& page)
{
    MxFilterResult out;
    out.rows = WithoutFilterTotal(rows);
    // Flags and rows share their index, so anything appended to one must be appended to the other.
    out.keep = QVector<bool>(out.rows.size(), false);
    const QString local = sys.AccInfo().CurName;
    CurrencyTotals totals = page.singleTotal ? CurrencyTotals(1) : InitCurrencyRows(*sys.AccConn(), local);
    // The last record is the grand total. With a single total u is 0, so that one record takes
    // every line directly.
    const size_t u = totals.size() - 1;
    const QString sign = c.sign.trimmed().section(QLatin1Char(' '), 0, 0);
    const QString settle = c.settle.trimmed().section(QLatin1Char(' '), 0, 0);
    for (int i = 0; i < out.rows.size(); ++i) {
        const BookRow& r = out.rows[i];
        if (!passes(sys, r, c, sign, settle)) continue;
        out.keep[i] = true;
        size_t rec = 0;
        const QString rate = r.cell(mxRate);
        if (!page.singleTotal && rate.contains(QLatin1Char(':'))) {
            const QString name = rate.section(QLatin1Char(':'), 0, 0);
            // A currency name not in the list goes straight into the grand total and gets no
            // currency row.
            rec = u;
            for (size_t k = 0; k < u; ++k)
                if (totals[k].cexch_name == name) {
                    rec = k;
                    break;
                }
        }
        CurrencyTotal& t = totals[rec];
        t.bUsed = true;
        t.nd_s += CellNumber(r.cell(mxNdS));
        t.nc_s += CellNumber(r.cell(mxNcS));
        t.md_f += CellMoney(r.cell(mxMdF));
        t.mc_f += CellMoney(r.cell(mxMcF));
        t.md += CellMoney(r.cell(mxMd));
        t.mc += CellMoney(r.cell(mxMc));
    }
    for (size_t k = 0; k < u; ++k) AddBalanceRow(totals[k], totals[u]);
    const CurrencyTotal& all = totals[u];
    BookRow total;
    total.kind = BookRowKind::Total;
    total.cells = QStringList(mxMe + 1, QString());
    total.cells[mxDigest] = kTotal;
    KmPro km;
    sys.GetKmPro(page.code, km);
    const int qd = sys.AccInfo().QtyDecimals;
    QVector<BookRow> extra;
    // Quantities are shown only for a last-grade account; otherwise the foreign amounts may move
    // to separate currency rows.
    if ((km.IsEnd || km.Flag135) && !page.expanded) {
        if (km.IsEnd) {
            total.cells[mxNdS] = FormatSl(QVariant(all.nd_s), qd);
            total.cells[mxNcS] = FormatSl(QVariant(all.nc_s), qd);
        }
        total.cells[mxMdF] = FormatJe(all.md_f);
        total.cells[mxMcF] = FormatJe(all.mc_f);
        total.cells[mxMd] = FormatJe(all.md);
        total.cells[mxMc] = FormatJe(all.mc);
    } else {
        total.cells[mxMd] = FormatJe(all.md);
        total.cells[mxMc] = FormatJe(all.mc);
        if (page.foreignStyle && !page.singleTotal)
            for (size_t k = 0; k < u; ++k) {
                const CurrencyTotal& t = totals[k];
                if (!t.bUsed || (t.md_f.isZero() && t.mc_f.isZero())) continue;
                BookRow r;
                r.kind = BookRowKind::Currency;
                r.cells = QStringList(mxMe + 1, QString());
                r.cells[mxDigest] = t.cexch_name + QStringLiteral("  ");
                r.cells[mxMdF] = FormatJe(t.md_f);
                r.cells[mxMcF] = FormatJe(t.mc_f);
                extra << r;
            }
    }
    // The total row is always appended but stays hidden when all six sums are zero, as when debits
    // of 100 and -100 cancel.
    const bool shown = all.nd_s != 0 || all.nc_s != 0 || !all.md_f.isZero() || !all.mc_f.isZero() || !all.md.isZero() ||
                       !all.mc.isZero();
    out.rows << total;
    out.keep << shown;
    for (const BookRow& r : extra) {
        out.rows << r;
        out.keep << true;
    }
    return out;
}

} // namespace gl::books::detail

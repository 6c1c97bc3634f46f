/*
 * Tests journal rows against a filter's conditions and sums those that pass, in one loop.
 * RjzFilter drops a row at the first condition it fails; a row that meets them all is flagged and
 * added to the sums. No row is removed: the caller gets the flags and a rebuilt row "合计".
 * endsWithFilterTotal tells whether the rows already end with such a row, which decides if its
 * flag replaces the last one or is appended.
 */
#include "books/cashier/RjzFilterRows.h"

#include "books/frame/BookUtil.h"
#include "books/cashier/RjzEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/Money.h"
#include "platform/session/SysObject.h"

namespace gl::books::cashier {

namespace {
const QString kTotal = QStringLiteral("合计");

// Reads the number after the first dash: "收-0012" gives 12. Without a dash indexOf returns -1, so
// the whole cell is read; text that is no number gives 0.
int voucherNo(const QString& cell) { return cell.mid(cell.indexOf(QLatin1Char('-')) + 1).toInt(); }
} // namespace

// The blank period cell and the row kind are tested besides the text, so a voucher line whose
// digest happens to read "合计" is not taken for the total.
bool endsWithFilterTotal(const QVector<BookRow>& rows)
{
    return rows.size() >= 2 && rows.last().cell(rjDigest) == kTotal && rows.last().cell(rjNian).isEmpty() &&
           rows.last().kind == BookRowKind::Total;
}

RjzFilterResult RjzFilter(SysObject& sys, const QVector<BookRow>& rows, const RjzFilterCond& c)
{
    RjzFilterResult out;
    out.keep = QVector<bool>(rows.size(), false);
    const bool amountFrom = !c.amountFrom.trimmed().isEmpty(), amountTo = !c.amountTo.trimmed().isEmpty();
    const Money lo = amountFrom ? TypedAmount(c.amountFrom) : Money(), hi = amountTo ? TypedAmount(c.amountTo) : Money();
    const QString counter = c.counter.trimmed();
    const QString sign = c.sign.trimmed().section(QLatin1Char(' '), 0, 0);
    const QString settle = c.settle.trimmed().section(QLatin1Char(' '), 0, 0);
    double nd = 0, nc = 0;
    Money mdf, mcf, md, mc;
    for (int i = 0; i < rows.size(); ++i) {
        const BookRow& r = rows[i];
        // The cell holds the row's period number; rows without one, an earlier "合计" row included,
        // stay out of the flags and the sums.
        if (r.cell(rjNian).isEmpty()) continue;
        if (!c.digest.isEmpty() && !r.cell(rjDigest).contains(c.digest)) continue;
        // Matches the beginning of a code at the start of the cell, after a comma or after a
        // bracket: "1001" finds "2202,100101" but not "21001".
        if (!counter.isEmpty()) {
            const QString k = r.cell(rjKmOther);
            if (!k.startsWith(counter) && !k.contains(QLatin1Char(',') + counter) && !k.contains(QLatin1Char('(') + counter))
                continue;
        }
        if (!c.source.isEmpty() && (c.source == QLatin1String("GL") ? !r.cell(rjOutSys).isEmpty() : r.cell(rjOutSys) != c.source))
            continue;
        const std::pair<const QString*, int> aux[] = {{&c.person, rjPerson}, {&c.customer, rjCus}, {&c.supplier, rjSup},
                                                      {&c.dept, rjDept}, {&c.item, rjItem}};
        bool auxFails = false;
        for (const auto& [code, col] : aux) auxFails = auxFails || (!code->isEmpty() && *code != r.cell(col));
        if (auxFails) continue;
        const QString pz = r.cell(rjPzId);
        if (c.noFrom > 0 && c.noFrom > voucherNo(pz)) continue;
        if (c.noTo > 0 && voucherNo(pz) > c.noTo) continue;
        if (c.from.isValid() || c.to.isValid()) {
            const int period = r.cell(rjNian).toInt();
            // The row has a month and a day but no year, so the year comes from the first day of
            // its period, or from the last day when the first does not map back to that period.
            QDate start = sys.Periods().MonthDate(period - 1, 0);
            if (sys.DateToPeriod(start) != period) start = sys.Periods().MonthDate(period - 1, 1);
            const QDate d(start.year(), r.cell(rjYue).toInt(), r.cell(rjRi).toInt());
            if (c.from.isValid() && d < c.from) continue;
            if (c.to.isValid() && d > c.to) continue;
        }
        if (!sign.isEmpty() && pz.section(QLatin1Char('-'), 0, 0) != sign) continue;
        if (!settle.isEmpty() && settle != r.cell(rjSettleCode)) continue;
        if (!c.bill.isEmpty() && c.bill != r.cell(rjBillNo)) continue;
        if (!c.maker.trimmed().isEmpty() && c.maker.trimmed() != r.cell(rjMaker)) continue;
        if (!c.checker.trimmed().isEmpty() && c.checker.trimmed() != r.cell(rjChecker)) continue;
        // A line of -50 counts as 50, and both bounds include their own value.
        const Money amount = (CellMoney(r.cell(rjMd)) + CellMoney(r.cell(rjMc))).abs();
        if (amountFrom && lo > amount) continue;
        if (amountTo && hi < amount) continue;
        bool defFails = false;
        for (int d = 0; d < 16; ++d) defFails = defFails || (!c.defines[size_t(d)].isEmpty() && c.defines[size_t(d)] != r.cell(rjDef1 + d));
        if (defFails) continue;
        out.keep[i] = true;
        nd += CellNumber(r.cell(rjNdS));
        nc += CellNumber(r.cell(rjNcS));
        mdf += CellMoney(r.cell(rjMdF));
        mcf += CellMoney(r.cell(rjMcF));
        md += CellMoney(r.cell(rjMd));
        mc += CellMoney(r.cell(rjMc));
    }
    out.total.kind = BookRowKind::Total;
    // The row ends at rjMe, so the columns written below must not lie beyond it.
    out.total.cells = QStringList(rjMe + 1, QString());
    out.total.cells[rjDigest] = kTotal;
    out.total.cells[rjNdS] = FormatSl(QVariant(nd), sys.AccInfo().QtyDecimals);
    out.total.cells[rjNcS] = FormatSl(QVariant(nc), sys.AccInfo().QtyDecimals);
    out.total.cells[rjMdF] = FormatJe(mdf);
    out.total.cells[rjMcF] = FormatJe(mcf);
    out.total.cells[rjMd] = FormatJe(md);
    out.total.cells[rjMc] = FormatJe(mc);
    out.totalShown = nd != 0 || nc != 0 || !mdf.isZero() || !mcf.isZero() || !md.isZero() || !mc.isZero();
    // Five rows that end with a "合计" row give five flags, five rows without one give six.
    if (endsWithFilterTotal(rows)) out.keep.last() = out.totalShown;
    else out.keep << out.totalShown;
    return out;
}

} // namespace gl::books::cashier

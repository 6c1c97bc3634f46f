/*
 * Turns a reconciliation line into the strings a grid displays and tests such strings against the
 * filter's conditions. The conditions combine by AND: the first one that fails hides the row, and
 * an empty or zero one is skipped.
 */
#include "cashier/BankFilter.h"
#include "cashier/BankRec.h"

#include "platform/db/Money.h"

namespace gl::cashier {

namespace {

bool sameText(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

} // namespace

BankRowText bankRowText(const RecLine& l)
{
    return {l.date.isValid() ? l.date.toString(QStringLiteral("yyyy.MM.dd")) : QString(), l.settle, l.bill,
            l.debit ? QStringLiteral("借") : QStringLiteral("贷"), l.amount.toString(2, true), tickMark(l.tick)};
}

bool bankRowPasses(const BankFilterConds& c, const BankRowText& row)
{
    if (!c.on) return true;
    const QString date = row.date.trimmed();
    // Dates compare as text, which follows the calendar because year, month and day have fixed
    // widths: 2024.02.09 sorts before 2024.02.10. Both bounds are inclusive; a row without a date
    // fails a start bound but passes an end bound.
    if (!c.startDate.trimmed().isEmpty() && date.compare(c.startDate.trimmed(), Qt::CaseInsensitive) < 0) return false;
    if (!c.endDate.trimmed().isEmpty() && date.compare(c.endDate.trimmed(), Qt::CaseInsensitive) > 0) return false;
    if (c.blankSettle || !c.settles.isEmpty()) {
        const QString settle = row.settle.trimmed();
        if (settle.isEmpty()) {
            if (!c.blankSettle) return false;
        } else {
            bool chosen = false;
            for (const QString& s : c.settles) chosen = chosen || sameText(s, settle);
            if (!chosen) return false;
        }
    }
    switch (c.tickKind) {
    case 1: if (!row.tick.trimmed().isEmpty()) return false; break;
    case 2: if (row.tick.trimmed() != QStringLiteral("○")) return false; break;
    case 3: if (!sameText(row.tick, QStringLiteral("Y"))) return false; break;
    default: break;
    }
    if (!c.bill.trimmed().isEmpty() && !sameText(row.bill, c.bill)) return false;
    if (c.direction == 1 && row.direction.trimmed() != QStringLiteral("借")) return false;
    if (c.direction == 2 && row.direction.trimmed() != QStringLiteral("贷")) return false;
    if (!c.amount.trimmed().isEmpty()) {
        Money want, have;
        // An amount that cannot be parsed on either side rejects the row instead of dropping the
        // condition.
        if (!Money::tryParse(c.amount, want) || !Money::tryParse(row.amount, have) || want != have) return false;
    }
    return true;
}

} // namespace gl::cashier

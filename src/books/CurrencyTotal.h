#pragma once
// The figures of one account in one currency (or over all currencies): debit, credit and
// balance in quantity, foreign amount and local amount. The books keep arrays of them, one
// per currency of the set and one more for the total, and turn single records into rows.
#include "platform/db/Money.h"

#include <QString>

namespace gl::books {

struct CurrencyTotal {
    QString cexch_name;   // currency; empty in a cleared record and in the total
    bool bUsed = false;   // has received figures
    double nd_s = 0;      // debit quantity
    Money md_f;           // debit foreign amount
    Money md;             // debit amount
    double ne_s = 0;      // balance quantity, debit positive
    Money me_f;           // balance foreign amount, signed
    Money me;             // balance amount, signed
    double nc_s = 0;      // credit quantity
    Money mc_f;           // credit foreign amount
    Money mc;             // credit amount
    QString cendd_c;      // "借", "贷" or "平" after the balance amount
    QString cendd_c_engl; // "Dr", "Cr" or "-"
};

// Direction texts of a balance amount.
inline QString directionText(Money me)
{
    return me.isNegative() ? QStringLiteral("贷") : (me.isZero() ? QStringLiteral("平") : QStringLiteral("借"));
}
inline QString directionTextEn(Money me)
{
    return me.isNegative() ? QStringLiteral("Cr") : (me.isZero() ? QStringLiteral("-") : QStringLiteral("Dr"));
}

} // namespace gl::books

/*
 * Turns a form's numeric column code into the text of one ledger cell, through a single switch
 * over the caller's column positions; a code outside 1 to 22 prints blank.
 */
#include "books/deptproj/TdLedgerCells.h"

namespace gl::books::deptproj {

QString TdLedgerCell(const BookRow& r, int code, const TdLedgerCols& c, bool priceForm)
{
    // A per-side rate or price prints only on the side that moved.
    auto when = [&r](int col, int test) { return r.cell(test).trimmed().isEmpty() ? QString() : r.cell(col); };
    switch (code) {
    case 1: return r.cell(c.month);
    case 2: return r.cell(c.day);
    case 3: return r.cell(c.voucher);
    case 4: return r.cell(c.digest);
    case 5: return r.cell(c.debit);
    case 6: return r.cell(c.credit);
    case 7: return r.cell(c.dir);
    case 8: return r.cell(c.bal);
    case 9: return r.cell(c.rate);
    case 10: return priceForm ? QString() : r.cell(c.debitFc);
    // With a foreign debit of 100 and an empty foreign credit cell, the row's rate prints here and
    // stays blank under code 13.
    case 11: return when(c.rate, c.debitFc);
    case 12: return priceForm ? QString() : r.cell(c.creditFc);
    case 13: return when(c.rate, c.creditFc);
    case 14: return r.cell(c.balFc);
    case 15: return priceForm ? QString() : r.cell(c.balRate);
    case 16: return r.cell(c.price);
    case 17: return r.cell(c.debitQty);
    // The price form takes the foreign cell untested, as an empty one already prints blank.
    case 18: return priceForm ? r.cell(c.debitFc) : when(c.price, c.debitQty);
    case 19: return r.cell(c.creditQty);
    case 20: return priceForm ? r.cell(c.creditFc) : when(c.price, c.creditQty);
    case 21: return r.cell(c.balQty);
    case 22: return r.cell(c.balPrice);
    default: return QString();
    }
}

} // namespace gl::books::deptproj

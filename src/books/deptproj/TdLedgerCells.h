#pragma once
// The cells of a three-column ledger row under the columns of a continuous form (套打): the
// form names its columns by caption (TdFieldCode: "月" 1 ... "单价余额" 22), the ledger keeps
// its figures in columns of its own. Used by the batch prints of the department and personal
// ledgers.
#include "books/frame/BookModel.h"

#include <QString>

namespace gl::books::deptproj {

// Where a ledger row keeps what a form prints.
struct TdLedgerCols {
    int month, day, voucher, digest;
    int debit, credit, dir, bal;
    int rate, debitFc, creditFc, balFc, balRate;
    int price, debitQty, creditQty, balQty, balPrice;
};

// The text of a row under a form column. priceForm: the quantity form of a paper kind other
// than 0, whose rows carry each side's unit price in the foreign cells and the direction in
// the balance-rate cell.
QString TdLedgerCell(const BookRow& r, int code, const TdLedgerCols& c, bool priceForm);

} // namespace gl::books::deptproj

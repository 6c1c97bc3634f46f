#pragma once
// Conditions on the voucher lines of a book page (see LineFilterDialog).
#include <QDate>
#include <QString>
#include <array>

namespace gl::books {

struct LineFilterCond {
    QDate from, to;               // invalid: no condition
    QString sign;                 // voucher type
    int noFrom = 0, noTo = 0;     // 0: no condition
    QString digest;               // text the digest must contain
    QString counter;              // counter account code
    QString amountFrom, amountTo; // texts; empty: no condition
    QString settle, bill, maker, checker;
    QString person, customer, supplier, dept, item; // codes; empty: no condition
    QString source;               // "GL": lines of the ledger itself; other: that system; empty: all
    std::array<QString, 16> defines; // user-defined items; empty: no condition
};

} // namespace gl::books

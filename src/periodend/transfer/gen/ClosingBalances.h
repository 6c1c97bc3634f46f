#pragma once
// Month-end closing balances of an account, as a whole or per auxiliary key it keeps, read
// through the transfer balance functions. Amounts are signed debit-positive.
#include "platform/db/Money.h"

#include <QList>
#include <QString>

namespace gl {
class SysObject;
}

namespace gl::transfer {

struct AuxKeys {
    QString dept, person, cus, sup, item, itemClass;
    bool operator==(const AuxKeys&) const = default;
};

struct Closing {
    AuxKeys keys;
    Money amt, fc;
    double qty = 0;
};

// The account's closing balance of month; false when the account is unknown.
bool accountClosing(SysObject& sys, const QString& code, int month, Closing& out);
// One closing balance per auxiliary key with a balance row in month, in key order.
// Customers (suppliers) kept outside the ledger are summed over when the account keeps them
// with a department or a project.
QList<Closing> closingsByKey(SysObject& sys, const QString& code, int month);
// Whether the account keeps auxiliary items that closingsByKey can split by.
bool splitsByKey(SysObject& sys, const QString& code);

} // namespace gl::transfer

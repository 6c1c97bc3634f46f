#pragma once
// The digest summary (摘要汇总表): the lines of one account grouped by the first characters of
// their digest, with the debit and credit before the chosen months, of the chosen months and
// the closing balance of each group; a totals row closes the list.
#include "platform/db/Money.h"

#include <QList>
#include <QString>

namespace gl {
class DbConnection;
}

namespace gl::books::cashflow {

struct DigestCond {
    QString account;          // the account and its sub-accounts
    bool debitNature = true;  // the account's balance side
    int digestLen = 4;        // characters of the digest that make a group
    bool includeUnposted = false;
    int m1 = 1, m2 = 12;      // chosen months
    QString dept, item, itemClass, cus, sup, person; // "" = every one (prefix match)
    QString contains;         // text the digest contains
    bool hasYe1 = false, hasYe2 = false; // closing balance range boxes filled
    Money ye1, ye2;
    int sortType = 1;         // 1 digest, 2 closing debit, 3 closing credit
};

struct DigestRow {
    QString digest;
    Money qcJ, qcD, fsJ, fsD, qmJ, qmD;
};

struct DigestResult {
    QList<DigestRow> rows;
    bool hasTotal = false;
    DigestRow total; // "合计": period totals and the closing of the shown rows
};

DigestResult digestSummary(DbConnection& db, const DigestCond& c);
// The balance range filter on a group's closing balance (never negative).
bool digestBalanceShown(const DigestCond& c, Money balance);

} // namespace gl::books::cashflow

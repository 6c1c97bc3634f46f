#pragma once
// The account summary (科目汇总): the voucher lines of one month (with an optional voucher
// type, maker, posting state, voucher-number or date range) totalled by account class and
// account down to a grade, with class subtotals, a grand total and foreign subtotals per
// currency; the counts of vouchers, voided vouchers and attached documents; and the two
// breakdowns of one account: by its auxiliary items and by its counter accounts.
//
// Every condition is a bound value; voided vouchers are left out of every total.
#include "books/frame/BookModel.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace gl {
class DbConnection;
class SysObject;
}

namespace gl::books::kmhz {

struct PzhzCond {
    int period = 1;
    QString csign;      // "" all types
    QString maker;      // "" any maker
    QString ibook;      // "1" posted, "0" unposted, "" all
    bool offBalance = false;
    int grade = 1;      // last grade shown
    int noFrom = 0, noTo = 0;  // voucher numbers, 0 none
    QDate dateFrom, dateTo;    // invalid: none
    // No condition beside the month (the counter-account breakdown then shows balances).
    bool wholeMonth() const
    {
        return csign.isEmpty() && maker.isEmpty() && ibook.isEmpty() && !noFrom && !noTo && !dateFrom.isValid() && !dateTo.isValid();
    }
};

// At least one voucher line matches (voided vouchers count).
bool CountPzhzVouchers(DbConnection& c, const PzhzCond& q);

struct PzhzCounts {
    int vouchers = 0; // every voucher, voided ones included
    int voided = 0;
    int bills = 0;    // attached documents of the vouchers that are not voided
};
// tell: the wait text of each step after the first ("正在计算作废凭证...").
PzhzCounts PzhzVoucherCounts(DbConnection& c, const PzhzCond& q, const std::function<void(const QString&)>& tell = {});

enum class PzhzKind { Account, ClassTotal, GrandTotal, CurrencyTotal };

struct PzhzRow {
    PzhzKind kind = PzhzKind::Account;
    int classNo = 0;       // 1.. by the account classes; 9 the grand total
    QString code;          // account code; class name for subtotals; currency for currency rows
    QString name, engName, currency, unit;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
    bool hasAux = false;   // the row opens the auxiliary-item breakdown
};

// Rows in display order: per class its accounts (code order) and its subtotal, then the
// grand total, then one foreign subtotal per currency.
QVector<PzhzRow> PzhzSummary(SysObject& sys, const PzhzCond& q);

// ---- by auxiliary items ----
struct PzhzAuxRow {
    QString codeText, nameText; // "  dept  cus  " and their names
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
};
// The groups of auxiliary keys met in the lines of the account and its sub-accounts; empty
// for an account without auxiliary items.
QVector<PzhzAuxRow> PzhzAuxRows(SysObject& sys, const PzhzCond& q, const QString& code);

// ---- with counter accounts ----
struct PzhzDfEntry {
    QString code, name; // "其他" for vouchers with several accounts on both sides
    Money amount;
    int vouchers = 0;
};
struct PzhzDf {
    QVector<PzhzDfEntry> debit, credit; // counter accounts of the account's debits / credits
    Money debitTotal, creditTotal;
    int debitVouchers = 0, creditVouchers = 0;
    bool balances = false;              // the whole month: opening, year to date, closing
    Money opening;                      // signed, debit positive
    Money yearDebit, yearCredit;
    bool stopped = false;
    Money closing() const { return opening + debitTotal - creditTotal; }
};
// grade: counter accounts are summed under their code of this grade. redInk: a negative
// amount counts on the other side with its absolute value.
PzhzDf PzhzCounterAccounts(SysObject& sys, const PzhzCond& q, const QString& code, int grade, bool redInk,
                           BookStop* stop = nullptr);

} // namespace gl::books::kmhz

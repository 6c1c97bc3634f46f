#pragma once
// The balance table (发生额及余额表): for every account of a range its opening, the debit and
// credit of the chosen months, the debit and credit of the year up to the last month and the
// closing, as amount, quantity and foreign amount, with a subtotal per account class, the
// total and a last row that tells whether debits equal credits. No widget here: the window,
// the print run and the export read these rows.
#include "books/frame/BookModel.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace gl {
class SysObject;
struct KmPro;
}

namespace gl::books::balance {

// Columns of the balance grid (27).
enum YeCol {
    colLx = 0, colCode = 1, colName = 2, colBeginDir = 3,
    colBeginQty = 4, colBeginFc = 5, colBeginAmt = 6, colBeginDebit = 7, colBeginCredit = 8,
    colDebitQty = 9, colDebitFc = 10, colDebitAmt = 11,
    colCreditQty = 12, colCreditFc = 13, colCreditAmt = 14,
    colYearDebitQty = 15, colYearDebitFc = 16, colYearDebitAmt = 17,
    colYearCreditQty = 18, colYearCreditFc = 19, colYearCreditAmt = 20,
    colEndDir = 21, colEndQty = 22, colEndFc = 23, colEndAmt = 24, colEndDebit = 25, colEndCredit = 26,
    yeColCount = 27
};

// Conditions of a query (the query dialog's boxes, codes resolved).
struct YeQuery {
    int startPeriod = 1, endPeriod = 1;
    QString kmStart, kmEnd;
    int gradeStart = 1, gradeEnd = 1; // 0 none
    bool allEnd = false;
    QString yeStart, yeEnd;           // balance bounds as typed
    QString kmClass, currency;        // "" all
    bool includeUnposted = false;
};

struct YeRow {
    enum Kind { Account, ClassTotal, Total, GrandTotal };
    Kind kind = Account;
    QString code;       // the account ("" on the total rows)
    int lx = 0;         // class number; 9 on the total rows
    bool isAss = false; // the account keeps auxiliary accounts (the row is marked)
    QStringList cells;  // yeColCount texts
};

// Conditions of one run (the query dialog's boxes, resolved).
class Yeb {
public:
    QString StartCode;           // "" none
    QString EndCode;             // "" none; the accounts that begin with it are inside
    QString sCondWbName;         // currency, "" all
    QString BalanceCond1, BalanceCond2; // bounds of the closing balance as typed, "" none
    int GradeCond1 = 0, GradeCond2 = 0; // 0 none
    int StartPeriod = 1, EndPeriod = 1;
    int bInclude = 1;            // 1 posted vouchers only, 0 unposted vouchers too
    bool bEnd = false;           // last-grade accounts only
    QString cKmLx;               // account class, "" all

    // Runs the table. Rows whose figures are all zero (the year's credit aside) are left
    // out. A stop keeps the rows made so far. hint gets the account being read.
    // Throws DbError on database failures, std::invalid_argument on malformed conditions.
    QVector<YeRow> NewYeToGrid(SysObject& sys, const QString& runTag, BookStop* stop = nullptr,
                               const std::function<void(const QString&)>& hint = {});

    // "YEB" + a random number 1..100000 (the print run uses "YEBPrn").
    static QString GetYEBNum(const QString& prefix = QStringLiteral("YEB"));
};

// The subtotals and totals of the table add up the uppermost accounts of the range, whatever
// grades it shows. Each must be one the operator may read, or made only of accounts he may read
// (under the account-rights option, operator not the supervisor); else False with
// "此操作员无科目编码" + code + "的权限" for the first account that is not.
bool CheckTotalsAuth(SysObject& sys, const QString& userId, bool isAdmin, const YeQuery& q, QString& prompt);

// The engine's properties of a query.
void applyQuery(Yeb& y, const YeQuery& q);

// Tip of an account's auxiliary accounting ("客户往来", "部门核算", ...; "" none).
QString auxKindTip(const KmPro& k);

// Name and English name of every account, by code.
QHash<QString, QPair<QString, QString>> accountNames(SysObject& sys);

} // namespace gl::books::balance

#pragma once
// The general ledger: the three-column ledger of one account for the year (opening, a
// month-total and a year-cumulative row per month with movement, currency rows for
// superiors in the foreign styles), and the accounts a general-ledger query lists.
// No widget here: the window, the print run and the export read these rows.
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books::ledger {

// Page-style indexes (books::PageStyle): the second key of saved column widths.
enum StyleIndex { styleJe = 0, styleSlJe = 1, styleWbJe = 2, styleSlWb = 3 };

// Columns of the three-column ledger grid.
enum SlCol {
    colMonth = 0, colDay = 1, colVoucher = 2, colDigest = 3,
    colDebitQty = 4, colDebitFc = 5, colDebitAmt = 6,
    colCreditQty = 7, colCreditFc = 8, colCreditAmt = 9,
    colDir = 10, colBalQty = 11, colBalFc = 12, colBalAmt = 13, colPeriod = 14,
    slColCount = 15
};
// Columns a style hides (quantity and/or foreign columns).
QVector<int> hiddenColumns(int styleIndex);

struct SlZzRow {
    enum Kind { Opening = 1, CurrencyOpening = 2, MonthTotal = 3, CurrencyMonth = 4, YearTotal = 5, CurrencyYear = 6 };
    Kind kind = Opening;
    int period = 0;             // 0 on the opening rows
    QStringList cells;          // slColCount texts as the grid shows them
};

struct ZzQuery {
    QString code;               // the account
    bool includeUnposted = false;
    int styleIndex = styleJe;
};

struct ZzBook {
    QString code;
    QString name;               // the account's own name
    QString title;              // first-grade account's name + "总账"
    QString accountText;        // "科目：" + full name + "(" + code + ")"
    QString unit, currency;     // the account's unit and currency ("" none)
    int firstMonth = 1;
    QVector<SlZzRow> rows;
};

// Texts of the total rows of a period.
QString MonthTotalText(int period);
QString YearTotalText(int period);
// First month of the books: the start period in the start year (when not 1), else 1.
int GetStartMonth(const SysObject& sys);

// What every ledger of a session reads alike: the chart, the currency list, the coding
// scheme. A caller that fills many ledgers reads it once and hands it to each fill.
struct ZzContext;
std::shared_ptr<const ZzContext> ZzLoadContext(SysObject& sys);
// Every account whose code begins with the prefix keeps the same currency (true when none).
bool IsSameCurrency(const ZzContext& ctx, const QString& prefix);

// The three-column ledger of one account. Throws DbError on database failures and
// std::invalid_argument for an unknown account.
ZzBook FillSlZzRows(SysObject& sys, const ZzQuery& q, const ZzContext* ctx = nullptr);
// The ledgers of many accounts in the order of codes, the same as one fill each, their years
// read together in a few statements (a run over many accounts). Throws as FillSlZzRows does,
// before anything is read when a code is unknown.
QVector<ZzBook> FillSlZzBooks(SysObject& sys, const QStringList& codes, bool includeUnposted, int styleIndex,
                              const ZzContext* ctx = nullptr);

// Conditions of a general-ledger query (the condition dialog's boxes).
struct ZzCond {
    QString kmStart, kmEnd;     // resolved codes or "" (no bound)
    int gradeStart = 1, gradeEnd = 1; // 0 = no bound
    bool allEnd = false;        // last-grade accounts only (grades ignored)
    bool includeUnposted = false;
};

// "code name" items of the accounts of the condition, in code order. The end bound keeps
// the end account's sub-accounts.
QStringList ZzAccounts(SysObject& sys, const ZzCond& c);

// The operator may read every account of the condition (true when accounts are not under
// data rights or the operator is the supervisor); prompt gets the refusal text.
bool CheckAccGradeAuth(SysObject& sys, const QString& userId, bool isAdmin, const ZzCond& c, QString& prompt);
// Accounts under rights (option on, operator not the supervisor) and the operator holds none.
bool HasNoAccountRight(SysObject& sys, const QString& userId, bool isAdmin);
// Why the operator may not read the accounts of the condition: "此操作员无任何科目权限！" when he
// holds no account right at all, else the prompt of CheckAccGradeAuth; "" when he may.
QString AccountRangeRefusal(SysObject& sys, const QString& userId, bool isAdmin, const ZzCond& c);
// Why the operator may not read the detail ledger of an account range ("" open ends): no
// account right at all ("此操作员无任何科目权限！"), the start account when one is given, then every account of the range but the cash and bank
// accounts, which have their journals; "" when he may.
QString DetailRangeRefusal(SysObject& sys, const QString& userId, bool isAdmin, const QString& from, const QString& to);
// "code name" items of the first-grade accounts the operator may ask the monthly comprehensive
// detail ledger of: with account rights in force, those holding at least one last-grade account
// he may read (that account, or a superior of it wholly readable, passes the query's check);
// every first-grade account otherwise. Code order.
QStringList MonthlyFirstGradeAccounts(SysObject& sys, const QString& userId, bool isAdmin);

} // namespace gl::books::ledger

namespace gl::books::ledger {

// Conditions of the general-ledger print run.
struct ZzPrintCond {
    QString kmStart, kmEnd;
    int gradeStart = 1, gradeEnd = 1;
    bool allEnd = false;
    int styleIndex = styleJe;
    bool onlyAccountsOfStyle = false; // accounts whose own page style is the chosen one
    bool printWithoutAnything = false; // no opening and no movement: printed all the same
    bool printOpeningOnly = false;     // an opening without movement: printed
};
// The account has movement this year (with openings too: or an opening balance).
bool ZzHasActivity(SysObject& sys, const QString& code, bool withOpening);
// Codes the run prints, in code order; styleMismatch tells that an account was left out
// for its page style.
QStringList ZzPrintAccounts(SysObject& sys, const ZzPrintCond& c, bool& styleMismatch);

} // namespace gl::books::ledger

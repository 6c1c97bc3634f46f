#pragma once
// Department books: the detail ledgers (部门科目明细账, 部门明细账, 部门三栏明细账 and its
// batch print) and the three-column general ledger of one account and department.
// No widget here: windows, print and export read these rows.
#include "books/frame/BookModel.h"
#include "books/frame/FzYeGrid.h"
#include "platform/db/Money.h"

#include <QString>
#include <QHash>
#include <QStringList>
#include <QVector>

namespace gl {
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::dept {

// Which department detail ledger asks.
enum class BmBook {
    KmMxz, // one account over its departments (frmBmKmMXZ)
    BmMxz, // one department over its accounts (frmBmMxz)
    SlMxz, // one account and one department (frmBmSLMxz and the batch print)
};

struct BmCond {
    QString code;                // account (KmMxz, SlMxz)
    QString dept;                // department (BmMxz, SlMxz)
    QString deptFrom, deptTo;    // KmMxz: department range ("" open end)
    int m1 = 1, m2 = 12;
    bool include = false;        // unposted vouchers too
};

struct BmGroup {
    QString code, dept;
    bool operator==(const BmGroup& o) const { return code == o.code && dept == o.dept; }
};

// Departments the operator may read: every one unless department rights are in force for
// the operator (option AssRight, not the supervisor).
struct BmDeptRights {
    bool limited = false;
    QStringList allowed;
    bool allows(const QString& dept) const { return !limited || allowed.contains(dept); }
};
BmDeptRights BmReadRights(SysObject& sys);
// The operator may read the account (option QryByKm, account rights).
bool BmAccountAllowed(SysObject& sys, const QString& code);

// "code name" items of the accounts kept by department (last grade), in code order.
QStringList BmAccounts(SysObject& sys);
// "code name" items of the last-grade departments the operator may read, ordered by code or,
// with AccInfo.DeptSort 2, by name. withParents adds the parent departments (the detail
// ledgers take a parent with its sub-departments); under department rights a parent is
// offered only when the operator may read it and every department under it.
QStringList BmDepartments(SysObject& sys, bool withParents = false);
// The department is a parent: its books take the lines of its sub-departments.
bool BmIsParentDept(SysObject& sys, const QString& dept);
// The operator may read the department and, for a parent, every department under it.
bool BmMayReadDept(SysObject& sys, const QString& dept);
// What a refused department says: "此操作员无部门：" + its name (its code when unknown) + "的权限".
QString BmDeptRefusal(SysObject& sys, const QString& dept);

// A department column's condition (bound parameters): the department alone, or with its
// sub-departments (the codes it begins).
struct BmDeptScope {
    QString sql;
    QVariantList params;
};
BmDeptScope BmDeptCondition(const QString& column, const QString& dept, bool withSubs);
// The batch print's tests of an account and department (a parent department: with its
// sub-departments): valid posted lines without a person in months m1..m2; a balance (amount,
// foreign or quantity) opening month m. Throws DbError.
bool BmSlHasVouch(SysObject& sys, const QString& code, const QString& dept, int m1, int m2);
bool BmSlHasOpening(SysObject& sys, const QString& code, const QString& dept, int m);
// The departments a batch print of the account runs over, in code order: those with lines or
// balances without a person up to month m2, or every last-grade department when code is empty,
// when empty ledgers are asked for (allNone) or when the set pages by year. Not filtered by
// the operator's rights. Throws DbError.
QStringList BmSlPrintDepts(SysObject& sys, const QString& code, int m2, bool allNone);
// The department and the departments under it that hold lines or balances of the account: a
// parent department's figures are the sum of theirs.
QStringList BmDeptsWithFigures(SysObject& sys, const QString& code, const QString& dept);

// Whether a department condition has anything to show in the year: valid lines without a
// person (posted ones, or every one with include) or a balance. An empty code or department
// means any account kept by department or any department; withSubs takes a parent
// department's sub-departments too. Throws DbError.
bool BmHasEntries(SysObject& sys, const QString& code, const QString& dept, bool include, bool withSubs);

// Groups of a detail ledger in the order they appear: pairs with lines in the months or a
// balance, departments the operator may not read left out. The range of the ledger by subject
// compares codes without regard to letter case. In 部门明细账 and 部门三栏明细账 a parent
// department is one group that takes the lines and balances of its sub-departments.
// Throws DbError.
QVector<BmGroup> BmMxzGroups(SysObject& sys, BmBook book, const BmCond& c);

// Cells of a detail-ledger row.
enum BmCol {
    bmPeriod = 0, bmMonth, bmDay, bmVoucher, bmCode, bmKmName, bmKmNameEn, bmDept, bmDeptName, bmDigest,
    bmPrice, bmRate, bmDebitQty, bmDebitFc, bmDebitAmt, bmCreditQty, bmCreditFc, bmCreditAmt,
    bmDir, bmBalQty, bmBalPrice, bmBalFc, bmBalRate, bmBalAmt, bmColCount
};

struct BmMxzRow {
    enum Kind { Opening, Line, MonthTotal, YearTotal, TotalOpening, TotalMonth, TotalYear };
    Kind kind = Line;
    QStringList cells;           // bmColCount texts
    int period = 0;
    // Voucher key of a line row: posted, iperiod, csign, ino_id.
    QVariantMap key;
};

struct BmMxzOptions {
    BmBook book = BmBook::SlMxz;
    bool isTotal = false;        // 科目合计 after the last group
    bool slJeForm = false;       // quantity-amount style on pre-printed paper (batch print)
    const clsDigestDisp* digest = nullptr;
};

// The ledger rows of the groups (opening, lines with running balances, month and year rows,
// on request the grand total). A stop keeps the rows so far and writes no grand total.
// Throws DbError: an error never leaves a partial ledger that looks complete.
QVector<BmMxzRow> KV_BmMxz(SysObject& sys, const BmCond& c, const QVector<BmGroup>& groups, const BmMxzOptions& o,
                           BookStop* stop = nullptr);

// Signed figures (debit positive) as direction word and shown values: the direction follows
// the amount; a credit amount shows every value negated.
struct BmShown {
    QString dir;
    Money amt, fc;
    double qty = 0;
};
BmShown BmShow(Money amt, Money fc, double qty);

// ---- 部门科目总账 of many accounts at once ----
// The departments of each account (last grade, kept by department) over months m1..m2, as
// FillFzYeRows of kind fzDept gives them one account at a time, read in one grouped
// statement (and one over the unposted lines when asked). Accounts without rows get the
// total row alone. Throws DbError.
QHash<QString, FzYeResult> BmKmZzResults(SysObject& sys, const QStringList& accounts, int m1, int m2, bool include,
                                         const QString& deptFrom = QString(), const QString& deptTo = QString());

// ---- three-column general ledger of one account and department (部门三栏总账) ----
// Rows in the three-column layout of the general ledger (15 cells, the last the month):
// opening, then per month with movement a month-total and a year-cumulative row. A parent
// department takes the figures of its sub-departments.
QVector<BookRow> BmSlZzRows(SysObject& sys, const QString& code, const QString& dept, bool include);

} // namespace gl::books::dept

#pragma once
// Personal current-account books (个人往来): the detail ledgers by account, department,
// person and in three columns, the three-column balance of one person, and the balance
// tables by department and person bounded by the operator's data rights. Rows only; the
// windows, print and export show them.
#include "books/frame/BookModel.h"
#include "books/frame/BookRun.h"
#include "books/frame/FzYeGrid.h"
#include "platform/db/Money.h"
#include "platform/session/DataAuth.h"

#include <memory>
#include <optional>

namespace gl {
class DbConnection;
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::personal {

// The books of the area, numbered as their windows.
enum GrKind {
    grKm = 1, // by account: department and person pairs of one account
    grBm = 2, // by department: persons of one department in one account
    grGr = 3, // by person: the accounts of one person
    grSl = 4, // three columns: one account, department and person
};

// What the operator may read: each list applies when present (rights in force and the
// archive under rights). Built once per query from the session.
struct GrRights {
    std::optional<AuthSubQuery> code, dept, person;
    static GrRights fromSession(SysObject& sys);
    // "" when everything passes; else " AND ..." over the given columns, values appended.
    QString condition(const QString& codeCol, const QString& deptCol, const QString& personCol, QVariantList& params) const;
    bool any() const { return code || dept || person; }
};

// A right on one code (kind "code", "department", "person"). True when no rights apply.
// Else false with the prompt "此操作员无科目编码" + code, "此操作员无部门：" + name or
// "此操作员无业务员" + name, each followed by "的权限".
bool GrCheckRight(SysObject& sys, const QString& kind, const QString& code, QString& prompt);

// ---- detail ledgers ----
struct GrMxQuery {
    int kind = grKm;
    QString account;           // kinds 1, 2, 4: a last-grade account exactly, else its sub-accounts under its code
    QString dept;              // kinds 2, 3, 4
    QString person;            // kinds 3, 4
    int fromPeriod = 1;        // 0: from the opening items, no opening row
    int toPeriod = 12;
    bool includeUnposted = false;
    bool debitFirst = false;   // within a month, debit lines before credit lines
    bool printLayout = false;  // columns 0-2 as the print has them (date over year, month, day)
    bool priceInForeign = false; // with printLayout: the foreign columns of a line carry its unit price
    GrRights rights;           // applied to the lines and the groups
    const clsDigestDisp* digest = nullptr; // the book's digest options: item texts after the digest
};

// Columns of the 26-column detail grid (the layout of RestoreFzGridHead kind 1).
enum GrMxCol {
    mxYear = 0, mxMonth, mxDate, mxVoucher, mxCode, mxCodeName, mxCodeEngl, mxDeptCode, mxDeptName,
    mxPersonCode, mxPersonName, mxDigest, mxPrice, mxRate, mxDebitQty, mxDebitFc, mxDebit, mxCreditQty,
    mxCreditFc, mxCredit, mxDir, mxBalQty, mxBalPrice, mxBalFc, mxBalRate, mxBal, mxColCount
};

// One ledger written as it is read: the lines come by a forward read in ledger order and
// become rows a batch at a time, so the first screen of a long ledger costs what a short one
// does. Throws DbError on database failures and std::invalid_argument for a bad query.
class GrMxRun : public BookRun {
public:
    GrMxRun(SysObject& sys, const GrMxQuery& q);
    ~GrMxRun() override;
    GrMxRun(const GrMxRun&) = delete;
    GrMxRun& operator=(const GrMxRun&) = delete;
    // Appends about n rows; false once the ledger is written or stopped (complete() tells).
    bool fetch(QVector<BookRow>& out, int n, BookStop* stop = nullptr);
    bool fetch(QVector<BookRow>& out, int n, BookStop& stop) override { return fetch(out, n, &stop); }
    bool complete() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rows of one ledger. Keys of a voucher-line row: "ccode" (the line's own account), "iperiod",
// "csign", "ino_id", "dbill_date", "posted"; every row: "gcode", "cdept_id", "cperson_id" of its
// group. Throws DbError on database failures and std::invalid_argument for a bad query.
QVector<BookRow> GrMxRows(SysObject& sys, const GrMxQuery& q, BookStop* stop = nullptr);
// Layout of a kind and style (default widths; kind 4 keeps no key column).
BookLayout GrMxLayout(SysObject& sys, int kind, PageStyle style);

// ---- three-column balance of one account, department and person ----
// 15 columns: 0 month, 1 day, 2 voucher, 3 digest, 4-6 debit quantity/foreign/amount, 7-9 credit,
// 10 direction, 11-13 balance, 14 period. Rows: "上年结转", then for each month with figures
// "本月合计" and "本年累计". Key "iperiod" on month rows.
QVector<BookRow> GrSlYeRows(SysObject& sys, const QString& account, const QString& dept, const QString& person,
                            bool includeUnposted, const GrRights& rights = {});
BookLayout GrSlYeLayout(SysObject& sys, PageStyle style);

// ---- balance tables (kinds 1 to 3 of the auxiliary balance tables) ----
// Rows the operator may not read are left out and the total is the sum of the rows kept.
FzYeResult GrYeRows(SysObject& sys, const FzYeQuery& q, const GrRights& rights, BookStop* stop = nullptr);

// Whether a selection has entries: a voucher line of the year (posted, or any valid one with
// includeUnposted) or an opening or booked figure of a person. Empty codes select any.
bool GrHasEntries(SysObject& sys, const QString& account, const QString& dept, const QString& person, bool includeUnposted);

// Whether the set has any voucher line at all.
bool GrHasVoucherLines(SysObject& sys);
// The personal accounts ("code name"), last grade only when asked, those the operator may read.
QStringList GrAccounts(SysObject& sys, bool lastGradeOnly = false);

} // namespace gl::books::personal

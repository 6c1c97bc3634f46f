#pragma once
// Project detail ledgers: 项目明细账 (one project over its accounts), 项目科目明细账 (one account
// over its projects, with 科目合计), 项目三栏明细账 (one account and project), 项目分类明细账 and
// the three-column batch print. Rows only; windows, print and export read them.
#include "books/frame/BookModel.h"
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>

namespace gl {
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::project {

// Which project detail ledger asks.
enum class XmBook {
    XmMxz,    // one project, its accounts (grand total 合计 without quantities)
    KmMxz,    // one account, its projects (科目合计)
    SlMxz,    // one account and one project
    FlMxz,    // one account, the projects of a category (grand total 合计)
    SlMxzPrn, // batch print of the three-column ledger
    BmXmMxz,  // 部门项目明细账: one account, its department-project pairs
};

// 项目明细账 and 项目科目明细账 take every department's lines when none is named: their
// department right then covers every department, as 项目总账's does.
inline bool xmMxzEveryDept(XmBook b) { return b == XmBook::XmMxz || b == XmBook::KmMxz; }

struct XmMxzCond {
    QString itemClass;
    QString code;             // account (KmMxz, SlMxz, FlMxz)
    QString item;             // project (XmMxz, SlMxz)
    QString dept;             // XmMxz: only the lines and balances of this department ("" all)
    QStringList codes;        // XmMxz: only these accounts (empty: every account)
    QStringList projects;     // KmMxz, BmXmMxz: only these projects (the dialog's filter; empty: all)
    QString category;         // FlMxz: project category code (its sub-categories too)
    int m1 = 1, m2 = 12;
    bool include = false;     // unposted vouchers too
};

// FormatJe of an amount (grouped, two decimals, half away from zero; zero empty), made in one
// go: a long book formats two amounts a line.
QString XmAmountText(Money m);

struct XmPair {
    QString code, item;
    bool operator==(const XmPair& o) const { return code == o.code && item == o.item; }
};

// Pairs of a ledger in print order: pairs with lines in the months or a balance before them,
// projects the operator may not read and accounts outside the account rights left out.
// Throws DbError.
QVector<XmPair> XmMxzPairs(SysObject& sys, XmBook book, const XmMxzCond& c);

// Cells of a project detail-ledger row.
enum XmMxzCol {
    xmPeriod = 0, xmMonth, xmDay, xmVoucher, xmCode, xmKmName, xmKmNameEn, xmDept, xmDeptName, xmItem, xmItemName,
    xmDigest, xmDigest2, xmPrice, xmRate, xmDebitQty, xmDebitFc, xmDebitAmt, xmCreditQty, xmCreditFc, xmCreditAmt,
    xmDir, xmBalQty, xmBalPrice, xmBalFc, xmBalRate, xmBalAmt, xmColCount,
    // Line rows only, after the shown cells: the voucher's period and its posted flag ("1", "0").
    xmKeyPeriod = xmColCount, xmKeyPosted, xmLineCellCount
};

struct XmMxzRow {
    // PairTotal and GroupTotal: the subtotals of 部门项目明细账 (a pair; a department or project).
    enum Kind { Opening, Line, MonthTotal, YearTotal, TotalOpening, TotalMonth, TotalYear, AllTotal, PairTotal, GroupTotal };
    Kind kind = Line;
    BookCells cells; // xmColCount texts; a line's xmLineCellCount (its voucher key after them)
    int period = 0;
    bool posted = true; // line rows: the voucher is posted
    // Opening and total rows: ccode, citem_id, iperiod (部门项目明细账: cdept_id). Line rows carry
    // no map: their voucher is read from their cells.
    QVariantMap key;
};

struct XmMxzOptions {
    XmBook book = XmBook::SlMxz;
    bool slJeForm = false; // quantity-amount layout on pre-printed paper (batch print)
    const clsDigestDisp* digest = nullptr;
    // Called once when the rows handed over first reach firstScreenRows (the window shows its
    // first screen while the rest is read).
    int firstScreenRows = 0;
    std::function<void()> firstScreen;
    bool isTotal() const { return book == XmBook::KmMxz; }
    bool isAll() const { return book == XmBook::XmMxz || book == XmBook::FlMxz; }
};

// Rows of the pairs: opening, lines with running balance, month and year rows; 科目合计 block
// (KmMxz) and the 合计 row (XmMxz, FlMxz) after the last pair. A stop keeps the rows so far and
// writes no total after it. Throws DbError: an error never leaves a ledger that looks complete.
// Each row goes to take as it is made (a long book is kept once, the caller's way).
void KV_XmMxz(SysObject& sys, const XmMxzCond& c, const QVector<XmPair>& pairs, const XmMxzOptions& o,
              const std::function<void(XmMxzRow&&)>& take, BookStop* stop = nullptr);

// 部门项目明细账 of the account c.code: department-project pairs with lines in the months or a
// balance before them (c.dept: that department and those below it; rights on departments and
// projects applied). By department: pairs in department then project order, "项目小计" after
// the lines of a pair, "部门小计" per department, "合计". By project: project then department,
// "部门小计" after the lines of a pair, "项目小计" per project, "合计". By department the digests
// take the tails digest chooses (none without it); by project each carries its whole tail.
// Throws DbError.
struct XmDeptPair {
    QString dept, item;
};
QVector<XmDeptPair> BmXmPairs(SysObject& sys, const XmMxzCond& c);
QVector<XmMxzRow> KV_BmXmMxz(SysObject& sys, const XmMxzCond& c, const QVector<XmDeptPair>& pairs, bool byProject,
                             BookStop* stop = nullptr, const clsDigestDisp* digest = nullptr);

} // namespace gl::books::project

// Rows move by memory copy when a book's row vector grows.
Q_DECLARE_TYPEINFO(gl::books::project::XmMxzRow, Q_RELOCATABLE_TYPE);

#pragma once
// Customer and supplier books (客户往来 / 供应商往来): the 34 book kinds, their conditions, and
// the engines of the balance tables and detail ledgers. No widget here: the windows and the
// tests call the engines directly.
//
// Balance tables read the posted auxiliary balances (GL_accass) and, when asked, the unposted
// voucher lines; detail ledgers read the voucher lines with the opening items of period 0.
// Grouping happens in the database; rows are ordered by code in the program, so no ordering
// depends on the database's collation, and the total row is a flag, never a sentinel key.
#include "books/frame/BookModel.h"
#include "books/frame/FzYeGrid.h"
#include "platform/db/Money.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace gl {
class SysObject;
}
namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::current {

// 0 customers, 1 suppliers.
enum class WlSide { Customer = 0, Supplier = 1 };

// What a row's key is made of.
enum class WlRole { Account, Unit, Dept, Project, Salesperson, UnitClass, District, Period };

// The view of a book kind: its units digit (1 account .. 8 district, 9 multi-column).
enum WlView { wlAccount = 1, wlUnit = 2, wlThreeCol = 3, wlDept = 4, wlProject = 5, wlSalesperson = 6,
              wlClass = 7, wlDistrict = 8, wlMultiCol = 9 };

// Book kinds: 1..8 customer balance tables, 11..18 supplier balance tables, 21..29 customer
// detail ledgers, 31..39 supplier detail ledgers.
bool isWlKind(int kind);
bool isBalanceKind(int kind);
WlSide sideOf(int kind);
WlView viewOf(int kind);
// "客户科目余额表", "供应商明细账", ...
QString wlTitle(int kind);
// "GL160101" ... "GL170209".
QString wlFunctionId(int kind);
// Help topic of a kind (0 for the multi-column kinds of the balance side, which have none).
int wlHelpId(int kind);
// The balance kind of a detail kind and back (same side and view).
int balanceKindOf(int detailKind);
int detailKindOf(int balanceKind);
// "客户" or "供应商".
QString sideWord(WlSide s);

// Class item (first key) and detail item (second key) of a view.
WlRole classRoleOf(WlView v);
WlRole detailRoleOf(WlView v);
struct WlCond;
// The class and detail item of a condition: what it asks (WlCond::groupBy, detailBy), else
// those of its view.
WlRole wlClassRole(const WlCond& c);
WlRole wlDetailRole(const WlCond& c);
// Caption of a role ("科目", "客户", "部门", "项目", "业务员", "客户分类", "地区分类", "月份").
QString roleCaption(WlRole r, WlSide s);

// Conditions of one book, as the condition dialog hands them over: codes and numbers, never
// SQL text.
struct WlCond {
    int kind = 1;
    QString account;               // empty: every customer (supplier) account; a code not last grade takes its subordinates
    QString unitFrom, unitTo;      // unit code range ("" open); the upper code keeps codes that begin with it
    QString unit;                  // one unit (three-column books; empty: any)
    QString dept;                  // department code (prefix: the department and its subordinates)
    QString deptFrom, deptTo;      // department code range ("" open; the upper code keeps codes that begin with it)
    QString itemClass, item;       // project class and project code
    QString itemFrom, itemTo;      // project code range of the class ("" open)
    QStringList accounts;          // by-unit books: the accounts of the account range list (none: every account)
    // What groups the rows and what the detail rows show, where the view lets the condition
    // choose (department and project views: the unit or the view's item; class and district
    // views: 科目 or the unit as detail); none: the view's own.
    std::optional<WlRole> groupBy, detailBy;
    QString salesperson;           // salesperson name (exact)
    QString unitClass, district;   // class and district codes (prefix)
    int monthFrom = 1, monthTo = 1;
    bool includeUnposted = false;
    std::optional<Money> balanceFrom, balanceTo; // closing magnitude bounds
    int direction = 0;             // 0 any, 1 debit closings, 2 credit closings
    bool detailRows = true;        // balance tables: a row per class and detail item, else one per class item
    bool subtotals = false;        // balance tables: a subtotal after each class item
    bool amountAnalysis = true;    // multi-column kinds: 金额分析 (else 余额分析)
    bool currencyRows = false;     // unit detail ledger in a foreign style: subtotals name the currency, a row per currency after the total
    bool showCredit = false;       // balance tables: the units' credit lines (信用额度)
    QString checkText() const;     // "" when sound, else the message to show
};

// Figures of a row, debit positive: opening, period debit and credit, cumulative debit and
// credit, closing; amount, foreign and quantity.
using WlFigures = FzYeFigures;
bool wlAllZero(const WlFigures& f);

enum class WlRowKind { Detail, Subtotal, Summary, Total, Currency };

struct WlBalanceRow {
    QString code1, name1, code2, name2;
    WlFigures f;
    WlRowKind kind = WlRowKind::Detail;
    QString currency; // Currency rows: the currency's name
    Money credit;     // detail rows with showCredit: the unit's credit line
};

} // namespace gl::books::current
Q_DECLARE_TYPEINFO(gl::books::current::WlBalanceRow, Q_RELOCATABLE_TYPE);
namespace gl::books::current {

struct WlBalanceResult {
    QVector<WlBalanceRow> rows; // detail (or summary) rows in code order, subtotals, the total, currency totals
};

// The balance table of a condition. Throws DbError on database failures and
// std::invalid_argument for a condition that checkText refuses. rights: restrict the rows to
// the units, accounts and departments the session's operator may read.
WlBalanceResult LoadWlBalance(SysObject& sys, const WlCond& c, BookStop* stop = nullptr, bool rights = true);
// The three-column balance book of one unit: its opening, then per month with movements a month
// row (debit, credit, closing) and its 本年累计 row, over the months of the condition, with the
// unposted months when asked.
struct WlMonthRow {
    int month = 0; // 0 the opening row
    bool year = false; // the 本年累计 row after its month row: md/mc (and their foreign and quantity) summed from the first month
    WlFigures f;
};
QVector<WlMonthRow> LoadWlThreeColumn(SysObject& sys, const WlCond& c, bool rights = true);

// ---- detail ledgers ----
struct WlDetailRow {
    enum Kind { Opening, Line, Subtotal, MonthTotal, YearTotal, Total, Currency } kind = Line;
    QString code1, name1, code2, name2;
    int month = 0, day = 0;          // lines: voucher date (0 for period 0 opening items)
    int period = 0;
    QString csign;
    int ino = 0;
    bool posted = true;
    QString digest;
    Money md, mc, md_f, mc_f;
    double nd = 0, nc = 0;
    Money balance, balance_f;        // running balance, debit positive
    double balance_s = 0;
    QString currency;                // line currency
    double rate = 0;                 // line's exchange rate (nfrat)
};
struct WlDetailResult {
    QVector<WlDetailRow> rows;
    bool complete = true;            // false when stopped
};
// The detail ledger of a condition read as it is shown: rows a batch at a time, the lines
// never held whole (the first screen costs the same whatever the book's size).
// What the detail runs of many books of one account read alike (a batch print makes a book
// for each unit): the chart's currency and unit marks, the database's code order and the
// accounts of the books' kind, read by the first run and kept for the others. Their runs
// read each book in one exchange.
struct WlDetailShare {
    bool read = false;
    QStringList accounts;
    QHash<QString, QPair<bool, bool>> accountKinds; // code -> (has currency, has unit)
    QString binaryOrder;
};

class WlDetailRun {
public:
    // Checks the condition (std::invalid_argument) and opens the reads (DbError).
    // digest: the book's digest options (the digests get the tails of the chosen items).
    // cursor: the first screen is read on its own, planned for its first rows (a window's
    // first screen before the book is sorted), the rest after it; else one read (batch
    // prints, whole books).
    // share: kept reads of the books of a run, which read each book whole.
    WlDetailRun(SysObject& sys, const WlCond& c, bool rights = true, const clsDigestDisp* digest = nullptr, bool cursor = false,
                WlDetailShare* share = nullptr);
    ~WlDetailRun();
    WlDetailRun(const WlDetailRun&) = delete;
    WlDetailRun& operator=(const WlDetailRun&) = delete;
    // Appends about n rows; false when the book is written (or stopped: complete() false).
    bool fetch(QVector<WlDetailRow>& out, int n, BookStop* stop = nullptr);
    bool complete() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The detail ledger of a condition: per class and detail item its opening (when not zero),
// its lines with a running balance and a subtotal, then the total; the three-column kind
// carries one balance through the months with month and year totals.
WlDetailResult LoadWlDetail(SysObject& sys, const WlCond& c, BookStop* stop = nullptr, bool rights = true);

// Whether the customers (cusOrSup 0) or suppliers (1) are classified: the receivables or
// payables option (AA, id 40 / 41) reads "true" in any case; no row is false.
bool IsWlClassed(SysObject& sys, int cusOrSup);

// "借", "贷" or "平" of a signed amount (receivable sense: debit positive); an amount that
// rounds to zero cents is "平".
QString dirText(const Money& m);

// ---- sources for the book frame ----
class WlBalanceSource : public BookSource {
public:
    WlBalanceSource(std::shared_ptr<SysObject> sys, WlCond c) : sys_(std::move(sys)), c_(std::move(c)) {}
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    const WlCond& cond() const { return c_; }
    void setCond(const WlCond& c) { c_ = c; }
    // The cumulative columns (累计借方, 累计贷方) shown; off, their width is 0.
    bool cumulative() const { return cumulative_; }
    void setCumulative(bool on) { cumulative_ = on; }

private:
    std::shared_ptr<SysObject> sys_;
    WlCond c_;
    bool cumulative_ = false;
};

class WlDetailSource : public BookSource {
public:
    WlDetailSource(std::shared_ptr<SysObject> sys, WlCond c) : sys_(std::move(sys)), c_(std::move(c)) {}
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    const WlCond& cond() const { return c_; }
    void setCond(const WlCond& c) { c_ = c; }
    bool lastComplete() const { return complete_; }
    // Rows of the first batch (one screen) handed to onBatch before the rest is read.
    int linesEachPage = 60;
    std::function<void(const QVector<BookRow>& rowsSoFar)> onBatch;
    // The digest options of the book (null: plain digests).
    void setDigest(const clsDigestDisp* d) { digest_ = d; }
    // The first screen read on its own, planned for its first rows (the window).
    bool readByCursor = false;

private:
    std::shared_ptr<SysObject> sys_;
    WlCond c_;
    bool complete_ = true;
    const clsDigestDisp* digest_ = nullptr;
};

// Cells of the figures as the books show them: "#,##0.00", empty for an amount that rounds to
// zero cents.
QString wlMoneyText(const Money& m);

} // namespace gl::books::current

#pragma once
// Grids of the auxiliary books: the balance tables by department and person (kinds 1 to 5:
// key columns, then opening, period debit and credit, cumulative debit and credit and closing,
// each as quantity, foreign and amount) with their rows, and the default layouts the
// "还原" command restores (auxiliary detail ledger, three-column ledger, balance table).
// No widget here: a book window shows the layout and rows through its BookSource.
#include "books/frame/BookModel.h"
#include "books/frame/MxzLayout.h"
#include "platform/db/Money.h"

#include <optional>

namespace gl {
class DbRecordset;
class SysObject;
} // namespace gl

namespace gl::books {

// Balance-table kinds.
enum FzYeKind {
    fzDeptPerson = 1,   // department + person of one account
    fzPersonOfDept = 2, // persons of one department, one account
    fzCodeOfPerson = 3, // accounts of one department + person
    fzDept = 4,         // departments of one account
    fzCodeOfDept = 5,   // accounts of one department
};
// Number of key columns of a kind (4, 2, 3, 2, 3); 0 for any other kind.
int FzYeKeyCount(int kind);
// Function id the widths of a kind are kept under ("GL100101" ...); "" for any other kind.
QString FzYeWidthKey(int kind);
// The six cumulative columns start at key count + 10.
inline int FzYeCumulativeFirst(int kind) { return FzYeKeyCount(kind) + 10; }

enum class FzCumulative {
    Hide,  // the cumulative columns take width 0
    Show,  // shown with their default widths when the style's are all hidden
    Probe, // widths left as laid out; the result tells whether any is shown
};

struct FzYeHeadArgs {
    int kind = fzDept;
    QString pageStyle;         // "金额式" ...; another text hides nothing and ignores saved widths
    FzCumulative cumulative = FzCumulative::Hide;
    QList<int> savedWidths;    // kept widths of the kind and style (empty: none)
    int langId = 1;            // 1: the English name column is hidden, else the Chinese one
    BookColWidths widths;
};
struct FzYeHead {
    BookLayout layout;
    bool cumulativeShown = false; // Probe only: some cumulative column has a width
};
FzYeHead SetFzYeGridHead(const FzYeHeadArgs& args);
// The same with the widths kept for the session's kind and style.
FzYeHead SetFzYeGridHead(SysObject& sys, int kind, const QString& pageStyle, FzCumulative cumulative);

// Default layouts, widths snapped to whole pixels, nothing kept applies:
// kind 1 auxiliary detail ledger (variant 1..4 chooses the key columns shown), kind 2
// three-column ledger, kind 3 balance table (variant = balance-table kind; keepCumulative
// keeps the cumulative columns). Any other kind gives an empty layout.
struct FzRestoreArgs {
    int kind = 2;
    QString pageStyle;
    int variant = 0;
    bool keepCumulative = false;
    int langId = 1;
    int loginYear = 0;
    BookColWidths widths;
};
BookLayout RestoreFzGridHead(const FzRestoreArgs& args);

// ---- rows of a balance table ----
struct FzYeQuery {
    int kind = fzDept;
    QString account;           // kinds 1, 2, 4: last grade exactly, else every sub-account
    QString dept;              // kinds 2, 3, 5 (kind 5: a department that is not last grade takes its sub-departments)
    QString person;            // kind 3
    QString deptFrom, deptTo;  // kind 4: department range ("" no bound; the end keeps its sub-departments)
    int fromPeriod = 1, toPeriod = 12;
    bool includeUnposted = false;
    // Condition of the rows shown: closing balance within [from, to] (either may be missing)
    // and its direction: 0 both, 1 debit balances, 2 credit balances.
    std::optional<Money> balanceFrom, balanceTo;
    int direction = 0;
};

// Figures of one row, debit positive: opening, period debit and credit, cumulative (month 1
// to the end month) debit and credit, closing.
struct FzYeFigures {
    Money mb, md, mc, sd, sc, me;          // amount
    Money mb_f, md_f, mc_f, sd_f, sc_f, me_f; // foreign
    double nb = 0, nd = 0, nc = 0, sd_s = 0, sc_s = 0, ne = 0; // quantity
    void add(const FzYeFigures& o);
};

// Figures of a row of sums named bb, dd, cc, sd, sc (and ee when posted) with the suffixes
// "", "_f" and "_s"; unposted rows (no ee) close at opening + debit - credit.
FzYeFigures FzYeReadFigures(const DbRecordset& rs, bool posted);

struct FzYeRow {
    QStringList keys;          // code and name columns as the kind lists them
    FzYeFigures f;
    bool total = false;
};

struct FzYeResult {
    QString caption;           // "部门(1122)", "科目编码" ...
    QVector<FzYeRow> rows;     // detail rows in key order, then the total row
};


// Throws DbError on database failures and std::invalid_argument for a bad kind or period.
FzYeResult FillFzYeRows(SysObject& sys, const FzYeQuery& q, BookStop* stop = nullptr);
// Grid rows of the layout of SetFzYeGridHead: direction words 借/贷/平, balances in their
// direction, the total row captioned "合计" in its first key column.
QVector<BookRow> FzYeBookRows(const FzYeResult& r, int kind, int qtyDecimals);

// A balance table as a one-page book.
class FzYeSource : public BookSource {
public:
    FzYeSource(std::shared_ptr<SysObject> sys, FzYeQuery q, FzCumulative cumulative = FzCumulative::Hide);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    const FzYeQuery& query() const { return q_; }
    void setQuery(const FzYeQuery& q) { q_ = q; }

private:
    std::shared_ptr<SysObject> sys_;
    FzYeQuery q_;
    FzCumulative cumulative_;
};

} // namespace gl::books

#pragma once
// Construction-in-progress expenditure table (在建工程项目开支情况表): balances of the
// configured account groups per project of a class at one month, in ten-thousands, summed by
// project category; the expense account spread over the categories, the other account on a
// row of its own. No widget here: the window, print and export read these rows.
#include "platform/db/Money.h"

#include <QString>
#include <functional>
#include <QStringList>
#include <QVector>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::books {
class BookStop;
}

namespace gl::books::analysis {

// One row of GL_ViewItem: a data column of the table.
struct ViewItemCol {
    int id = 0;
    QString title;     // cTitleName
    QString sub;       // cQcQmName
    QString kind;      // cTJFS: 期初, 期末, anything else gives 0
    QStringList codes; // cCode1..cCode5, empty ones left out
};

// The columns in iID order. Throws DbError.
QVector<ViewItemCol> ReadViewItemCols(DbConnection& c);
// Why the table cannot be laid out from its column settings ("" when they hold at least six
// columns in pairs).
QString ViewItemColsRefusal(const QVector<ViewItemCol>& cols);

struct ViewItemCond {
    QString itemClass;
    QStringList projects;  // chosen project codes; empty = every project of the class
    int period = 1;        // month of the login year
    bool include = false;  // 包含未记账凭证
};

struct ViewItemRow {
    enum Kind { Project, Category, Other, Total };
    Kind kind = Project;
    QString code, name;
    QVector<Money> fields; // the statistic columns (n-4), in ten-thousands
    Money fyQc, fyQm;      // expense account's share, opening and closing
    Money qtQc, qtQm;      // other account, opening and closing
    Money qmhj;            // closing expenditure total
};

struct ViewItemResult {
    QVector<ViewItemCol> cols;
    QString otherCode, expenseCode;
    QVector<ViewItemRow> projects; // one per project, in code order
    QVector<ViewItemRow> table;    // the category rows of every grade, then the other and total rows
    bool complete = false;         // false when stopped
};

// Net debit balance of an account (prefix for a parent account) at month p: the opening when
// !closing, else the closing; a project narrows it to that project of the class. With include
// the unposted lines of months 1..p-1 (opening) or 1..p (closing) count too. In yuan.
Money ViewItemBalance(SysObject& sys, int period, bool closing, const QString& code, const QString& itemClass,
                      const QString& project, bool include);

// Shares of whole in proportion to weights: each rounded to four decimals and the units left
// by rounding given to the largest remainders, so the shares add up to whole exactly.
// A zero total gives zero shares.
QVector<Money> AllocateShares(Money whole, const QVector<Money>& weights);

// The table. Errors throw (DbError, or the message of a missing configuration); a stop returns
// the project rows so far with complete false. say hears what is computed: each project's
// column ("正在计算合同：" name(code) title的sub...), then "计算完毕。".
ViewItemResult LoadViewItem(SysObject& sys, const ViewItemCond& c, BookStop* stop = nullptr,
                            const std::function<void(const QString&)>& say = {});

// The cells of a table row for grid, print and export: code, name, then every value column.
QStringList ViewItemCells(const ViewItemRow& r);
// Header texts: row 0 (titles) and row 1 (sub-titles) of the n+3 columns.
QStringList ViewItemHeader(const QVector<ViewItemCol>& cols, int row);

} // namespace gl::books::analysis

#pragma once
// Department income and expense analysis (部门收支分析): opening, debit, credit and closing of
// the chosen accounts broken down by the chosen departments, in quantity, foreign amount and
// amount; debit-natured accounts are expense accounts (费用科目), credit-natured ones income
// accounts (收入科目), each group closed by its total rows. No widget here.
#include "platform/db/Money.h"

#include <QString>
#include <functional>
#include <QStringList>
#include <QVector>

namespace gl {
class SysObject;
}

namespace gl::books::analysis {

struct BmSzCond {
    QStringList accounts; // chosen account codes, any grade
    QStringList depts;    // chosen department codes, any grade (fewer than 70)
    int m1 = 1, m2 = 12;
};

struct BmSzCell {
    double qty = 0;
    Money fc, amt;
};

struct BmSzRow {
    QString kmCode, kmName; // "收入科目"/"费用科目" and "合计" on total rows
    int rec = 1;            // 1 期初, 2 借方, 3 贷方, 4 期末
    bool expense = false;   // FlagFY
    int sortByte = 1;       // 1 account rows, 11-14 income totals, 21-24 expense totals
    BmSzCell total;         // HJSL, HJWB, HJJE (total rows: the amount only)
    QVector<BmSzCell> depts;
    bool isTotal() const { return sortByte != 1; }
};

struct BmSzResult {
    QVector<BmSzRow> rows; // ordered by sort byte, account code, kind
    bool noData = false;   // no end department under the chosen ones: 没有发生!
};

// Throws DbError. say hears what is worked on: each chosen account ("正在处理科目:") and
// department ("正在处理部门:"), the months, each account computed ("正在计算科目:") and each
// account added to the totals ("正在计算合计数的科目:").
BmSzResult LoadBmSz(SysObject& sys, const BmSzCond& c, const std::function<void(const QString&)>& say = {});

// The rows of one tab: 0 all, 1 income, 2 expense.
QVector<BmSzRow> BmSzTab(const BmSzResult& r, int tab);
// Cells as shown: code and name on a group's first row, kind, direction, totals, then
// quantity, foreign amount and amount per department; zero figures blank.
QStringList BmSzCells(const BmSzRow& r, int qtyDecimals = 2);

} // namespace gl::books::analysis

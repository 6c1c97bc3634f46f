#pragma once
// The monthly comprehensive detail ledger (月份综合明细账) of one first-grade account: month by
// month, every last-grade account of a range with its opening, its voucher lines, its month
// total and its year cumulative row; the superior accounts from a grade down get an opening,
// a month total and a year cumulative row per month, each the sum of their lower accounts.
// Rows come in account order, each account's rows in month order.
#include "books/frame/BookModel.h"

#include <functional>
#include <stdexcept>

namespace gl {
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::detail {

struct MxMonthlyQuery {
    QString firstLevel;          // the first-grade account
    QString km1, km2;            // range ends; empty: the first / last account under firstLevel
    int m1 = 1, m2 = 12;
    bool includeUnposted = false;
    int firstGrade = 1;          // superiors get rows from this grade down
};

// Thrown when the range holds no last-grade account ("该范围内没有末级科目").
struct MxMonthlyEmpty : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// stop is asked between lines; a stopped run returns no rows. digest: the book's choice of
// auxiliary items in the line digests (none: the digest alone). progress hears the text of
// each line as it is written ("正在处理:(科目:…) date 记-0001号凭证...").
QVector<BookRow> MxMonthlyRows(SysObject& sys, const MxMonthlyQuery& q, const std::function<bool()>& stop = {},
                               const clsDigestDisp* digest = nullptr,
                               const std::function<void(const QString&)>& progress = {});

} // namespace gl::books::detail

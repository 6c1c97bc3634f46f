#pragma once
// Narrowing a journal page to the voucher lines that meet the filter's conditions; opening,
// total and per-currency rows never pass. The sums of the lines that pass go into a row
// "合计" (appended to the page's rows once; a later filter rewrites it).
#include "books/frame/BookModel.h"
#include "books/frame/LineFilterCond.h"


namespace gl {
class SysObject;
}

namespace gl::books::cashier {

using RjzFilterCond = LineFilterCond;

// Which rows pass (one flag per row of rows, the row "合计" included) and the row "合计" with
// the sums. rows may already end with a "合计" row: that row is rewritten, not added again.
struct RjzFilterResult {
    QVector<bool> keep;
    BookRow total;
    bool totalShown = false;      // false when every sum is 0
};
RjzFilterResult RjzFilter(SysObject& sys, const QVector<BookRow>& rows, const RjzFilterCond& c);
// True when the last row is the row "合计" of a filter.
bool endsWithFilterTotal(const QVector<BookRow>& rows);

} // namespace gl::books::cashier

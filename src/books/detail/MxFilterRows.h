#pragma once
// Narrowing a detail-ledger page to the voucher lines that meet a filter: the rows that fail
// are hidden, the lines that stay are summed per currency, and the total block of an earlier
// filter is replaced by a new one: "合计", then in the foreign styles one row per currency.
#include "books/frame/BookModel.h"
#include "books/frame/LineFilterCond.h"

namespace gl {
class SysObject;
}

namespace gl::books::detail {

struct MxFilterPage {
    QString code;          // the page's account
    bool singleTotal = false; // sorted by account or monthly comprehensive: one record, no currency rows
    bool expanded = false; // lines expanded by counter account
    bool foreignStyle = false; // the page style shows foreign amounts
};

struct MxFilterResult {
    QVector<BookRow> rows; // the page without an earlier total block, with the new one at the end
    QVector<bool> keep;    // one flag per row of rows
};
MxFilterResult MxFilter(SysObject& sys, const QVector<BookRow>& rows, const LineFilterCond& c, const MxFilterPage& page);
// The rows without the total block of a filter (from the first "合计" row below the first row).
QVector<BookRow> WithoutFilterTotal(const QVector<BookRow>& rows);

} // namespace gl::books::detail

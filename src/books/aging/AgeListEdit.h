#pragma once
// Editing rules of an interval list as the interval window applies them: the check of an
// entered bound with the relabelling it causes, 增加, 删除 and the row dropped on 退出. Rows are
// 0-based here; the last row is the open end. No widgets.
#include "AgeIntervals.h"

#include <QString>
#include <vector>

namespace gl::books::aging {

struct AgeEditRow {
    QString num, label, bound; // bound: as typed, empty on the open end
};

struct AgeEditCheck {
    bool accepted = true; // false: the editor stays open on the cell
    QString message;      // shown when not empty
};

class AgeListEdit {
public:
    // An empty list starts as the single open row "01" / "0天以上". nextDayOnDelete: 删除 of a
    // middle row starts the following row the day after the preceding bound (customer and
    // supplier aging lists); otherwise on the preceding bound itself (the other lists).
    explicit AgeListEdit(const AgeIntervals& rows = {}, bool nextDayOnDelete = false);
    const std::vector<AgeEditRow>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }

    // The bound of row r entered as text.
    AgeEditCheck setBound(int r, const QString& text);
    // A new empty row before row r; false with the message at 99 rows.
    AgeEditCheck add(int r);
    // Removes row r and relabels the row after it; the open end is refused.
    AgeEditCheck remove(int r);
    // Row added but never given a bound (searching from the bottom); -1 none.
    int emptyRow() const;
    // On leaving: the empty row is dropped.
    void dropEmptyRow();
    // The first row but the last whose bound is empty; -1 none.
    int firstMissingBound() const;
    AgeIntervals intervals() const;

private:
    void renumber();
    int boundOf(int r) const; // 0 when empty
    std::vector<AgeEditRow> rows_;
    bool nextDayOnDelete_ = false;
};

// The list of a kind deletes from the day after the preceding bound (true) or from the bound.
bool ageNextDayOnDelete(AgeKind kind);

} // namespace gl::books::aging

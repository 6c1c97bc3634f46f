/*
 * Keeps the rows of an interval list consistent while bounds are typed and rows come and go.
 * Labels are derived from the neighbouring bounds, so a new bound or a removal also rewrites the
 * label of the row that follows, and numbers follow from position. The last row is the open end
 * with an empty bound; giving it a bound closes it and appends a new open row.
 */
#include "AgeListEdit.h"

#include "platform/db/NumText.h"

namespace gl::books::aging {

namespace {
QString editNum(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }
const QString kTooMany = QStringLiteral("最大账龄区间数为99个，无法增加账龄区间！");
} // namespace

bool ageNextDayOnDelete(AgeKind kind) { return kind == AgeKind::Customer || kind == AgeKind::Supplier; }

AgeListEdit::AgeListEdit(const AgeIntervals& rows, bool nextDayOnDelete) : nextDayOnDelete_(nextDayOnDelete)
{
    // A stored bound of 0 becomes empty text, the form in which the other methods recognise a
    // missing bound.
    for (const AgeInterval& i : rows) rows_.push_back({i.num, i.label, i.bound ? QString::number(i.bound) : QString()});
    if (rows_.empty()) rows_.push_back({QStringLiteral("01"), QStringLiteral("0天以上"), QString()});
    // The open end never shows a bound.
    rows_.back().bound.clear();
}

void AgeListEdit::renumber()
{
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i].num = editNum(int(i) + 1);
}

int AgeListEdit::boundOf(int r) const
{
    if (r < 0 || r >= count()) return 0;
    return gl::toInt(rows_[r].bound.trimmed());
}

AgeEditCheck AgeListEdit::setBound(int r, const QString& text)
{
    if (r < 0 || r >= count()) return {false, {}};
    const QString t = text.trimmed();
    bool ok = true;
    // Blank text passes as 0 here; the position of the row decides below whether a blank is
    // allowed.
    const int b = t.isEmpty() ? 0 : gl::toInt(t, &ok);
    if (!ok || b < 0) return {false, QStringLiteral("请输入总天数！")};
    const int g = count();
    const bool last = r == g - 1;
    // The first bound splits the single row: 30 makes it "1-30天" and appends "30天以上". A blank
    // leaves it as it was.
    if (g == 1) {
        if (t.isEmpty()) return {};
        if (b == 0) return {false, QStringLiteral("总天数应大于0！")};
        rows_[0].bound = QString::number(b);
        rows_[0].label = QStringLiteral("1-%1天").arg(b);
        rows_.push_back({QStringLiteral("02"), QStringLiteral("%1天以上").arg(b), QString()});
        return {};
    }
    if (last && rows_[r].num == QLatin1String("99")) {
        rows_[r].bound = t;
        return {true, kTooMany};
    }
    // The neighbours are the nearest rows with a bound: a row added and not yet given one is
    // passed over and keeps its empty label until its own bound comes.
    int prev = r - 1;
    while (prev >= 0 && rows_[prev].bound.trimmed().isEmpty()) --prev;
    // The search ends at the open row at the latest, so next == g - 1 means no later row limits
    // the new bound.
    int next = r + 1;
    while (next < g - 1 && rows_[next].bound.trimmed().isEmpty()) ++next;
    const int prevBound = prev >= 0 ? boundOf(prev) : 0;
    if (!last) {
        if (t.isEmpty()) return {false, QStringLiteral("请输入总天数！")};
        if (b == 0) return {false, QStringLiteral("总天数应大于0！")};
        if (next < g - 1 && b >= boundOf(next)) return {false, QStringLiteral("总天数应小于%1").arg(boundOf(next))};
    }
    if (last && t.isEmpty()) {
        rows_[r].bound.clear();
        rows_[r].label = QStringLiteral("%1天以上").arg(prevBound + 1);
        return {};
    }
    if (prev >= 0 && b <= prevBound) return {false, QStringLiteral("总天数应大于%1").arg(prevBound)};
    rows_[r].bound = QString::number(b);
    if (last) {
        // With 30 on the row above, 60 typed on the open end of two rows gives "31-60天" and
        // appends row 03.
        rows_[r].label = QStringLiteral("%1-%2天").arg(prevBound + 1).arg(b);
        rows_.push_back({editNum(g + 1), QStringLiteral("%1天以上").arg(b), QString()});
        return {};
    }
    // With bounds 30 and 60, changing the first to 45 relabels the next row "46-60天" and this one
    // "1-45天".
    if (next == g - 1) rows_[next].label = QStringLiteral("%1天以上").arg(b + 1);
    else rows_[next].label = QStringLiteral("%1-%2天").arg(b + 1).arg(rows_[next].bound.trimmed());
    rows_[r].label = prev < 0 ? QStringLiteral("1-%1天").arg(b) : QStringLiteral("%1-%2天").arg(prevBound + 1).arg(b);
    return {};
}

AgeEditCheck AgeListEdit::add(int r)
{
    if (count() > 1 && rows_.back().num == QLatin1String("99")) return {false, kTooMany};
    if (r < 0 || r > count()) r = count() - 1;
    rows_.insert(rows_.begin() + r, AgeEditRow{editNum(r + 1), QString(), QString()});
    renumber();
    return {};
}

AgeEditCheck AgeListEdit::remove(int r)
{
    if (r < 0 || r >= count()) return {false, {}};
    if (r == count() - 1) return {false, QStringLiteral("此行不能删除！")};
    // The next row exists because the open end was refused above. Its label is worked out before
    // the erase, which shifts the rows and invalidates this reference.
    AgeEditRow& next = rows_[r + 1];
    const bool nextLast = r + 1 == count() - 1;
    if (r == 0) {
        next.label = next.bound.trimmed().isEmpty() || nextLast ? QStringLiteral("0天以上") : QStringLiteral("1-%1天").arg(next.bound.trimmed());
    } else if (nextLast) {
        next.label = QStringLiteral("%1天以上").arg(boundOf(r - 1));
    } else {
        // Removing the middle of 30, 60, 90 leaves "31-90天" with nextDayOnDelete_ and "30-90天"
        // without.
        next.label = QStringLiteral("%1-%2天").arg(boundOf(r - 1) + (nextDayOnDelete_ ? 1 : 0)).arg(next.bound.trimmed());
    }
    rows_.erase(rows_.begin() + r);
    renumber();
    return {};
}

int AgeListEdit::emptyRow() const
{
    for (int r = count() - 1; r >= 0; --r)
        if (rows_[r].label.trimmed().isEmpty()) return r;
    return -1;
}

void AgeListEdit::dropEmptyRow()
{
    const int r = emptyRow();
    // Neighbouring labels need no repair, as add() never changed them for the empty row.
    if (r < 0 || count() == 1) return;
    rows_.erase(rows_.begin() + r);
    renumber();
}

int AgeListEdit::firstMissingBound() const
{
    for (int r = 0; r + 1 < count(); ++r)
        if (rows_[r].bound.trimmed().isEmpty()) return r;
    return -1;
}

AgeIntervals AgeListEdit::intervals() const
{
    AgeIntervals out;
    // The open end is written with bound 0, the value the constructor reads back as empty.
    for (size_t i = 0; i < rows_.size(); ++i)
        out.push_back({editNum(int(i) + 1), i + 1 == rows_.size() ? 0 : gl::toInt(rows_[i].bound.trimmed()), rows_[i].label});
    return out;
}

} // namespace gl::books::aging

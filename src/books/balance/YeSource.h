#pragma once
// The balance table as the book frame reads it: one page (the whole table), the 27 columns
// in the four page styles, the rows of the engine.
#include "books/frame/BookModel.h"
#include "books/frame/MxzLayout.h"
#include "books/balance/Yeb.h"

#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books::balance {

// The layout of a page style; without cumulative columns 15 to 20 get width 0. Column 0
// (the class number) is never shown; code stays in view. Quantity, foreign and amount columns
// take the set's widths.
BookLayout yeLayout(PageStyle style, bool cumulative = true, const BookColWidths& widths = BookColWidths{});
// Columns a style hides.
QVector<int> yeHiddenColumns(PageStyle style);
// Rows hidden by a style: in 金额式 and 数量金额式 the rows without an account code cell.
bool yeRowHiddenByStyle(const BookRow& row, PageStyle style);
// An engine row as a frame row (kind, background of auxiliary accounts, key "ccode", "lx").
BookRow toBookRow(const YeRow& r);
// "月份：yyyy.mm-yyyy.mm"
QString yeMonthCaption(const SysObject& sys, int startPeriod, int endPeriod);
// Head of the print: Header, Month, BB.
QMap<QString, QString> yePrintHead(const SysObject& sys, int startPeriod, int endPeriod);

class YeSource : public BookSource {
public:
    explicit YeSource(std::shared_ptr<SysObject> sys);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // The rows of the last run serve every style and the cumulative columns alike.
    bool sameRowsAcross(PageStyle, PageStyle) const override { return true; }

    // The conditions of the next fill.
    Yeb& engine() { return yeb_; }
    const Yeb& engine() const { return yeb_; }
    // The cumulative columns (the "累计" button).
    void setCumulative(bool on) { cumulative_ = on; }
    bool cumulative() const { return cumulative_; }
    // Progress text of a fill.
    std::function<void(const QString&)> hint;
    // True once a fill ran (a window without a query shows nothing).
    void setActive(bool on) { active_ = on; }
    // The next fill runs the engine again (else the rows of the last run are shown again,
    // as when only the page style changes).
    void requery() { dirty_ = true; }

private:
    std::shared_ptr<SysObject> sys_;
    Yeb yeb_;
    bool cumulative_ = true;
    bool active_ = false;
    bool dirty_ = true;
    QVector<BookRow> rows_;
};

} // namespace gl::books::balance

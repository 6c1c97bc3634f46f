#pragma once
// The chronological ledger as the book frame reads it: one page holding every line of the
// query, the 14-column layout, rows handed over a batch at a time.
#include "books/frame/BookModel.h"
#include "books/chrono/XszEngine.h"

#include <functional>
#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books::chrono {

class XszSource : public BookSource {
public:
    explicit XszSource(std::shared_ptr<SysObject> sys) : sys_(std::move(sys)) {}
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;

    void setCond(const XszCond& c) { cond_ = c; }
    const XszCond& cond() const { return cond_; }
    // "日期：yyyy.mm.dd-yyyy.mm.dd" of the query.
    void setDateText(const QString& t) { dateText_ = t; }
    const QString& dateText() const { return dateText_; }
    bool upkmShown = false;      // 上级科目 column
    bool englishName = false;    // the English account name instead of the Chinese one
    int firstBatch = 201;
    std::function<void(const QVector<BookRow>& rowsSoFar)> onBatch;

private:
    std::shared_ptr<SysObject> sys_;
    XszCond cond_;
    QString dateText_;
};

} // namespace gl::books::chrono

#pragma once
// A book of one page whose layout and rows come from two functions (the breakdown windows).
#include "books/frame/BookModel.h"

#include <functional>

namespace gl::books::kmhz {

class OnePageSource : public BookSource {
public:
    std::function<BookLayout()> layoutFn;
    std::function<BookPage(BookStop&)> pageFn;
    QString caption;

    BookLayout layout(PageStyle) const override { return layoutFn ? layoutFn() : BookLayout{}; }
    QVector<BookPageRef> pages() override { return {BookPageRef{QStringLiteral("1"), caption}}; }
    BookPage page(const BookPageRef& ref, PageStyle, BookStop& stop) override
    {
        BookPage p = pageFn ? pageFn(stop) : BookPage{};
        p.ref = ref;
        return p;
    }
};

} // namespace gl::books::kmhz

#pragma once
// Windows of the project detail ledgers: 项目明细账 (pages are projects), 项目科目明细账,
// 项目三栏明细账 and 项目分类明细账 (pages are accounts); drills to the voucher and back to the
// general ledger they came from.
#include "books/frame/BookWindow.h"
#include "books/project/XmMxzEngine.h"
#include "books/project/XmWindows.h"

#include <memory>

namespace gl::books::project {

QString xmMxzCaption(XmBook b);
QString xmMxzFunctionId(XmBook b);

// Pages: projects (XmMxz) or accounts ("code name" items); rows from KV_XmMxz.
class XmMxzSource : public BookSource {
public:
    XmMxzSource(std::shared_ptr<SysObject> sys, XmBook book);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    void setPages(const QStringList& items) { items_ = items; }
    XmMxzCond& cond() { return cond_; }

private:
    std::shared_ptr<SysObject> sys_;
    XmBook book_;
    QStringList items_;
    XmMxzCond cond_;
};

class XmMxzWindow : public BookWindow {
    Q_OBJECT
public:
    XmMxzWindow(XmBook book, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    XmBook book() const { return book_; }
    void setQuery(const XmQuery& q);
    const XmQuery& query() const { return q_; }
    void rDrillPZ();
    void rDrillZZ();

private:
    XmBook book_;
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<XmMxzSource> src_;
    XmQuery q_;
};

XmMxzWindow* openXmMxzWindow(XmBook b);
XmMxzWindow* showXmMxzBook(XmBook b, const XmQuery& q, bool taskBegun = false);

} // namespace gl::books::project

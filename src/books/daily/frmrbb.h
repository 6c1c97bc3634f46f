#pragma once
// The daily report window ("日报表" / "资金日报表"): the report of one date in the book frame,
// yesterday's columns on or off (昨日), the daily slip of the selected account (日报), a new
// query (查询, F3), standard widths (还原), print, preview and output.
#include "books/frame/BookWindow.h"
#include "books/daily/RbbEngine.h"

#include <QPointer>

namespace gl::books::daily {

class frmrbbcond;

// The report of the query as the frame reads it: one page.
class RbbSource : public BookSource {
public:
    RbbSource(std::shared_ptr<SysObject> sys, int kind) : sys_(std::move(sys)), kind_(kind) {}
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    void setQuery(const RbbQuery& q) { q_ = q; hasQuery_ = true; }
    const RbbQuery& query() const { return q_; }

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    RbbQuery q_;
    bool hasQuery_ = false;
};

class frmrbb : public BookWindow {
    Q_OBJECT
public:
    frmrbb(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    ~frmrbb() override;

    int kind() const { return kind_; }
    void setQuery(const RbbQuery& q);
    const RbbQuery& query() const { return src_->query(); }
    // "日期:yyyy.mm.dd" of the report.
    QString dateText() const;

    // While the report fills, its commands do nothing but 昨日, 帮助 and closing the window
    // (F7 and F9 still open the calendar and the calculator).
    void rSetup() override;
    void rSearch();
    void rRbd();
    void rLastDay();
    void rRestore();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;
    BookPrintJob pageJob() const override;

private:
    void applyYesterday();

    std::shared_ptr<SysObject> sys_;
    int kind_;
    std::shared_ptr<RbbSource> src_;
    bool yesterday_ = false;   // yesterday's columns as last laid out
    bool lastDayDown_ = false; // the button 昨日
};

// The open report window of a kind, if any.
frmrbb* openRbbWindow(int kind);

} // namespace gl::books::daily

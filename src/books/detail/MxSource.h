#pragma once
// The detail ledger as the book frame reads it: one page per account of the query (the
// account combo), the 49-column layout per page style, the rows of the detail-ledger run.
#include "books/frame/BookModel.h"
#include "books/detail/MxEngine.h"

#include <functional>
#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::detail {

// Head items of the print of one account: Header (title), Km, Month, BB, SL, WB.
QMap<QString, QString> mxPrintHead(const MxHead& h, SysObject& sys);

class MxSource : public BookSource {
public:
    explicit MxSource(std::shared_ptr<SysObject> sys);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    // Rows come from the run a batch at a time; each batch goes to onBatch (the window shows
    // the first screen while the rest is read) and the stop flag is read between batches.
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // A style of the same group (amounts, or foreign amounts) reads the same lines; so does
    // every style of the monthly, by-account and expanded ledgers.
    bool sameRowsAcross(PageStyle from, PageStyle to) const override
    {
        return styleShowsForeign(from) == styleShowsForeign(to) || query_.monthly || query_.byAccount || query_.expand;
    }
    // Within a group the style only lays the header out again: the rows shown stay, filtered or not.
    bool relaysOnlyAcross(PageStyle from, PageStyle to) const override { return sameRowsAcross(from, to); }

    // The query: "code name" items and the conditions (the query's code is set per page).
    void setAccounts(const QStringList& accounts) { accounts_ = accounts; }
    const QStringList& accounts() const { return accounts_; }
    void setQuery(const MxQuery& q) { query_ = q; }
    const MxQuery& query() const { return query_; }
    void setDigest(const clsDigestDisp* d) { digest_ = d; }
    void setFixedCols(int n) { fixedCols_ = n; }
    // Rows per batch handed to onBatch; the first batch is one screen.
    int linesEachPage = 60;
    std::function<void(const QVector<BookRow>& rowsSoFar)> onBatch;
    // The monthly ledger's progress: the line being written, "" when the run is over.
    std::function<void(const QString& text)> onHint;
    // The account of the page shown is last-grade (for the account columns of the layout).
    void setCurrentIsEnd(bool end) { currentIsEnd_ = end; }

private:
    std::shared_ptr<SysObject> sys_;
    QStringList accounts_;
    MxQuery query_;
    const clsDigestDisp* digest_ = nullptr;
    std::shared_ptr<const MxContext> ctx_;
    int fixedCols_ = 4;
    bool currentIsEnd_ = true;
};

} // namespace gl::books::detail

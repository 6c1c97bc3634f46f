#pragma once
// The general ledger as the book frame reads it: one page per account of the query, the
// three-column layout per page style, the rows of the ledger engine.
#include "books/frame/BookModel.h"
#include "books/ledger/ZzEngine.h"

#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books::ledger {

// The three-column grid: 15 columns, the first three fixed, the period column never shown,
// the quantity and foreign columns hidden by the style.
BookLayout slZzLayout(PageStyle style, int year);
// An engine row as a frame row (kind, and the keys a drill needs: ccode, iperiod).
BookRow toBookRow(const SlZzRow& r, const QString& code);
// Head items of the print of one account: Header (title), Km (account), BB (local
// currency), SL and WB (unit and currency).
QMap<QString, QString> zzPrintHead(const ZzBook& b, const SysObject& sys);

class ZzSource : public BookSource {
public:
    ZzSource(std::shared_ptr<SysObject> sys, QStringList accounts, bool includeUnposted);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;

    void setAccounts(const QStringList& accounts) { accounts_ = accounts; }
    const QStringList& accounts() const { return accounts_; }
    void setIncludeUnposted(bool on) { include_ = on; }
    bool includeUnposted() const { return include_; }

private:
    std::shared_ptr<SysObject> sys_;
    QStringList accounts_;   // "code name"
    bool include_ = false;
    std::shared_ptr<const ZzContext> ctx_;
};

} // namespace gl::books::ledger

#pragma once
// A journal as the book frame reads it: one page per account of the journal's kind (the
// account combo), the layout per page style, the rows of the journal run.
#include "books/frame/BookModel.h"
#include "books/cashier/RjzEngine.h"

#include <functional>
#include <memory>

namespace gl {
class SysObject;
}

namespace gl::books::cashier {

// "code name" of the accounts a journal kind offers: the cash accounts, the bank accounts,
// or every account (code order).
QStringList rjzAccounts(SysObject& sys, int kind);

// The print head of a journal: its title (the first-grade account's name + "日记账" for the
// journal of any account, else the journal's name) and "科目：" + name + "(" + code + ")".
QString rjzPrintTitle(SysObject& sys, int kind, const QString& code);
QString rjzPrintAccount(SysObject& sys, const QString& code);

class RjzSource : public BookSource {
public:
    RjzSource(std::shared_ptr<SysObject> sys, int kind);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // Within one group (金额式 / 数量金额式, 外币金额式 / 数量外币式) the rows stay.
    bool sameRowsAcross(PageStyle from, PageStyle to) const override { return styleShowsForeign(from) == styleShowsForeign(to); }

    int kind() const { return kind_; }
    void setAccounts(const QStringList& accounts) { accounts_ = accounts; }
    const QStringList& accounts() const { return accounts_; }
    void setQuery(const RjzQuery& q) { query_ = q; }
    const RjzQuery& query() const { return query_; }
    void setDigest(const clsDigestDisp* d) { digest_ = d; }
    void setFixedCols(int n) { fixedCols_ = n; }
    int fixedCols() const { return fixedCols_; }
    // Data rights of the operator on an account; a refused account's page has no rows and
    // the refusal under the head item "Refused".
    std::function<bool(const QString& code, QString& prompt)> mayRead;

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    QStringList accounts_;
    RjzQuery query_;
    const clsDigestDisp* digest_ = nullptr;
    int fixedCols_ = 4;
};

} // namespace gl::books::cashier

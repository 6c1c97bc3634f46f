#pragma once
// The department books as the book frame reads them: pages, layouts and rows of the
// general ledgers (by account, by department, three-column) and the detail ledgers.
#include "books/dept/BmEngine.h"
#include "books/frame/FzYeGrid.h"

#include <memory>

namespace gl::books::dept {

// 部门科目总账 (fzDept: pages are the accounts kept by department, rows the departments) and
// 部门总账 (fzCodeOfDept: pages are the departments, rows their accounts). Departments the
// operator may not read are neither rows nor pages.
class BmZzSource : public BookSource {
public:
    BmZzSource(std::shared_ptr<SysObject> sys, int kind);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // A row carries every column whatever the style: a style change lays the rows out again.
    bool rowsFollowStyle() const override { return false; }

    int kind() const { return kind_; }
    void setPages(const QStringList& items) { items_ = items; }
    void setMonths(int m1, int m2) { m1_ = m1; m2_ = m2; }
    void setInclude(bool on) { include_ = on; }
    void setDeptRange(const QString& from, const QString& to) { from_ = from; to_ = to; }
    void setCumulative(bool shown) { cumulative_ = shown; }
    bool cumulative() const { return cumulative_; }
    // 部门总账: the English account names shown in place of the Chinese ones.
    void setEnglishNames(bool on) { english_ = on; }
    bool englishNames() const { return english_; }
    int m1() const { return m1_; }
    int m2() const { return m2_; }
    bool include() const { return include_; }
    QString deptFrom() const { return from_; }
    QString deptTo() const { return to_; }

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    QStringList items_;
    int m1_ = 1, m2_ = 12;
    bool include_ = false, cumulative_ = false, english_ = false;
    QString from_, to_;
};

// 部门三栏总账: pages are the accounts; the department is chosen beside them.
class BmSlZzSource : public BookSource {
public:
    explicit BmSlZzSource(std::shared_ptr<SysObject> sys);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    bool rowsFollowStyle() const override { return false; }
    void setPages(const QStringList& items) { items_ = items; }
    void setDept(const QString& dept) { dept_ = dept; }
    QString dept() const { return dept_; }
    void setInclude(bool on) { include_ = on; }
    bool include() const { return include_; }

private:
    std::shared_ptr<SysObject> sys_;
    QStringList items_;
    QString dept_;
    bool include_ = false;
};

// Column layout of the department detail ledgers (24 columns, the period and English name
// hidden; the account or department columns as the book needs), with their default widths.
BookLayout BmMxzLayout(BmBook book, PageStyle style, int year, const BookColWidths& widths = {});
BookRow toBookRow(const BmMxzRow& r);
// Print head of a detail-ledger page.
QMap<QString, QString> BmMxzHead(SysObject& sys, BmBook book, const BmCond& c);

// The three detail ledgers: pages are accounts (KmMxz, SlMxz) or departments (BmMxz).
class BmMxzSource : public BookSource {
public:
    BmMxzSource(std::shared_ptr<SysObject> sys, BmBook book);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    bool rowsFollowStyle() const override { return false; }
    BmBook book() const { return book_; }
    void setPages(const QStringList& items) { items_ = items; }
    BmCond& cond() { return cond_; }
    const BmCond& cond() const { return cond_; }
    void setDigest(std::shared_ptr<clsDigestDisp> d) { digest_ = std::move(d); }
    // Locked: the columns up to the digest stay in place when scrolling sideways.
    void setDigestLocked(bool on) { locked_ = on; }
    bool digestLocked() const { return locked_; }
    // 部门明细账: the English account names shown in place of the Chinese ones.
    void setEnglishNames(bool on) { english_ = on; }

private:
    bool locked_ = false, english_ = false;
    std::shared_ptr<SysObject> sys_;
    BmBook book_;
    QStringList items_;
    BmCond cond_;
    std::shared_ptr<clsDigestDisp> digest_;
};

} // namespace gl::books::dept

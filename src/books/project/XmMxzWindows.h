#pragma once
// Windows of the project detail ledgers: 项目明细账 (pages are projects), 项目科目明细账,
// 项目三栏明细账 and 项目分类明细账 (pages are accounts); drills to the voucher and back to the
// general ledger they came from.
#include "books/frame/BookDrill.h"
#include "books/frame/BookWindow.h"
#include "books/project/XmMxzEngine.h"
#include "books/project/XmWindows.h"

#include <QHash>
#include <QPair>
#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;

namespace gl::books::project {

QString xmMxzCaption(XmBook b);
// The heading over the rows, which the print takes too.
QString xmMxzHeading(XmBook b);
QString xmMxzFunctionId(XmBook b);

// The engine's condition of a dialog's or a drill's query.
XmMxzCond XmMxzCondOf(const XmQuery& q);
// A row as the frame shows it: its kind, unposted lines shaded.
BookRow XmMxzBookRow(XmMxzRow&& r);
inline BookRow XmMxzBookRow(const XmMxzRow& r) { return XmMxzBookRow(XmMxzRow(r)); }
// The voucher of a line row as the voucher drill asks for it (posted, month, type, number);
// empty for any other row.
VoucherKey XmLineVoucher(const BookRow& r);
// Head items of a page's print: title, months, account, project/category/department, currency.
QMap<QString, QString> XmMxzHead(SysObject& sys, XmBook book, const XmMxzCond& c);

// Pages: projects (XmMxz) or accounts ("code name" items); rows from KV_XmMxz.
class XmMxzSource : public BookSource {
public:
    XmMxzSource(std::shared_ptr<SysObject> sys, XmBook book);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    void setPages(const QStringList& items) { items_ = items; }
    XmMxzCond& cond() { return cond_; }
    // 部门项目明细账: rows by project (then department) instead of by department.
    void setByProject(bool on) { byProject_ = on; }
    bool byProject() const { return byProject_; }
    void clearViews() { bothViews_.clear(); }
    // The first screen of a page, handed over while the rest is read.
    int firstScreenRows = 60;
    std::function<void(const QVector<BookRow>& rowsSoFar)> onBatch;
    // 锁定: the columns up to the digest stay in view while scrolling right.
    void setDigestLocked(bool on) { digestLocked_ = on; }
    bool digestLocked() const { return digestLocked_; }
    // 项目明细账: the English account names shown in place of the Chinese ones.
    void setEnglishNames(bool on) { english_ = on; }
    // The book's digest options: the tails they choose follow the digests.
    void setDigest(std::shared_ptr<clsDigestDisp> d) { digest_ = std::move(d); }

private:
    std::shared_ptr<SysObject> sys_;
    XmBook book_;
    QStringList items_;
    XmMxzCond cond_;
    bool byProject_ = false, digestLocked_ = false, english_ = false;
    std::shared_ptr<clsDigestDisp> digest_;
    QHash<QString, QPair<QVector<XmMxzRow>, QVector<XmMxzRow>>> bothViews_;
};

class XmMxzWindow : public BookWindow {
    Q_OBJECT
public:
    XmMxzWindow(XmBook book, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~XmMxzWindow() override;
    XmBook book() const { return book_; }
    void setQuery(const XmQuery& q);
    const XmQuery& query() const { return q_; }
    // On paper the account goes by its grades' names and its code, a project and a department
    // by their names.
    QMap<QString, QString> printHead() const override;
    void rDrillPZ();
    void rDrillZZ();
    // True, having said so, when the operator may not read the account shown.
    bool accountRefused() const;
    void rSearch();
    void rLock();      // 项目三栏明细账: 锁定 the digest column in view or not
    void rDigestOpt(); // 摘要: the digest options of the book
    void rRestore();   // 还原: default column widths
    void rFind() override; // 定位: the row of a chosen account (项目明细账), department or project
    void rCode();      // 项目明细账 (转换, F8): English account names
    void setCondDialog(QDialog* d) { cond_ = d; }
    QDialog* condDialog() const { return cond_; }

    // 部门项目明细账: the rows by department ("按部门查") or by project ("按项目查").
    QComboBox* cboQueryType = nullptr;
    // 项目明细账: the department shown (the blank first row: all departments).
    QComboBox* RefGridBm = nullptr;
    // 项目三栏明细账: the project shown, among the projects of the class.
    QComboBox* RefGridXm = nullptr;

    // The title block: the project (with the category or department the book is asked for) and
    // the months of the page shown.
    QLabel* lblXm = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblMsg = nullptr; // wait text of a fill

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void onPageShown() override;
    // Widths are kept with the Chinese account names shown.
    QList<int> widthsToKeep(const BookLayout& shown, const QList<int>& gridWidths) const override;
    // Laid back with the English names in the Chinese names' place while those are shown.
    QList<int> keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const override;

private:
    void queryTypeChosen(bool byProject);
    void deptChosen();
    void projectChosen();
    bool settingDept_ = false;
    XmBook book_;
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<XmMxzSource> src_;
    std::shared_ptr<clsDigestDisp> digest_;
    XmQuery q_;
    QPointer<QDialog> cond_;
    bool englishName_ = false;
};

// Accounts of a class that keep departments too ("code name", parents included): the pages of
// 部门项目总账 and 部门项目明细账.
QStringList XmDeptAccounts(SysObject& sys, const QString& itemClass);
XmMxzWindow* openXmMxzWindow(XmBook b);
XmMxzWindow* showXmMxzBook(XmBook b, const XmQuery& q, bool taskBegun = false);

} // namespace gl::books::project

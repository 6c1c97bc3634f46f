#include "books/project/XmMxzWindows.h"

#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookStyle.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QPointer>

namespace gl::books::project {

namespace {

constexpr int kXmMxzLeft = 0x0001 | 0x0080;
constexpr int kXmMxzRight = 0x0002 | 0x0080;
constexpr int kXmMxzBooks = 5;

QPointer<XmMxzWindow>& xmMxzSlot(XmBook b)
{
    static QPointer<XmMxzWindow> windows[kXmMxzBooks];
    return windows[int(b)];
}

// The general ledger a detail ledger drills back to.
QString xmMxzBackBook(XmBook b)
{
    switch (b) {
    case XmBook::XmMxz: return xmCaption(XmKind::ZZ);
    case XmBook::KmMxz: return xmCaption(XmKind::KmZZ);
    case XmBook::FlMxz: return xmCaption(XmKind::FLZZ2);
    default: return xmCaption(XmKind::SLZZ);
    }
}

} // namespace

QString xmMxzCaption(XmBook b)
{
    static const char* caps[] = {"项目明细账", "项目科目明细账", "项目三栏明细账", "项目分类明细账", "项目三栏明细账打印"};
    return QString::fromUtf8(caps[int(b)]);
}

QString xmMxzFunctionId(XmBook b)
{
    static const char* ids[] = {"GL120402", "GL120401", "GL120403", "GL120405", "GL120403"};
    QString id = QLatin1String(ids[int(b)]);
    if (bookServices().systemId && bookServices().systemId() == QStringLiteral("GF")) id.replace(0, 2, QStringLiteral("GF"));
    return id;
}

XmMxzSource::XmMxzSource(std::shared_ptr<SysObject> sys, XmBook book) : sys_(std::move(sys)), book_(book) {}

BookLayout XmMxzSource::layout(PageStyle style) const
{
    const QString y = QString::number(sys_->LoginInfo().Year) + QStringLiteral("年");
    BookLayout l;
    l.fixedCols = 4;
    l.add(QStringLiteral("iperiod"), QString(), QString(), 0, kXmMxzRight, 10);
    l.add(QStringLiteral("month"), y, QStringLiteral("月"), 400, kXmMxzLeft, 10);
    l.add(QStringLiteral("day"), y, QStringLiteral("日"), 400, kXmMxzLeft, 10);
    l.add(QStringLiteral("voucher"), QString(), QStringLiteral("凭证号数"), 1200, kXmMxzLeft, 10);
    l.add(QStringLiteral("ccode"), QString(), QStringLiteral("科目编码"), 1200, kXmMxzLeft, 10);
    l.add(QStringLiteral("ccode_name"), QString(), QStringLiteral("科目名称"), 1800, kXmMxzLeft, 10);
    l.add(QStringLiteral("ccode_engl"), QString(), QStringLiteral("科目名称"), 0, kXmMxzLeft, 10);
    l.add(QStringLiteral("cdept_id"), QString(), QStringLiteral("部门编码"), 0, kXmMxzLeft, 10);
    l.add(QStringLiteral("cdept_name"), QString(), QStringLiteral("部门名称"), 0, kXmMxzLeft, 10);
    l.add(QStringLiteral("citem_id"), QString(), QStringLiteral("项目编码"), 1000, kXmMxzLeft, 10);
    l.add(QStringLiteral("citem_name"), QString(), QStringLiteral("项目名称"), 1600, kXmMxzLeft, 10);
    l.add(QStringLiteral("digest"), QString(), QStringLiteral("摘要"), 2600, kXmMxzLeft, 10);
    l.add(QStringLiteral("digest2"), QString(), QStringLiteral("摘要"), 0, kXmMxzLeft, 10);
    deptproj::AddMxzValueCols(l, style);
    l.hide({QStringLiteral("ccode_engl"), QStringLiteral("cdept_id"), QStringLiteral("cdept_name"), QStringLiteral("digest2")});
    if (book_ != XmBook::XmMxz) l.hide({QStringLiteral("ccode"), QStringLiteral("ccode_name")});
    if (book_ == XmBook::XmMxz || book_ == XmBook::SlMxz || book_ == XmBook::SlMxzPrn)
        l.hide({QStringLiteral("citem_id"), QStringLiteral("citem_name")});
    return l;
}

QVector<BookPageRef> XmMxzSource::pages()
{
    QVector<BookPageRef> out;
    for (const QString& a : items_) out.push_back({a.section(QLatin1Char(' '), 0, 0), a});
    return out;
}

BookPage XmMxzSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    XmMxzCond c = cond_;
    if (book_ == XmBook::XmMxz)
        c.item = ref.key;
    else
        c.code = ref.key;
    XmMxzOptions o;
    o.book = book_;
    for (const XmMxzRow& r : KV_XmMxz(*sys_, c, XmMxzPairs(*sys_, book_, c), o, &stop)) {
        BookRow b;
        b.cells = r.cells;
        b.key = r.key;
        switch (r.kind) {
        case XmMxzRow::Opening:
        case XmMxzRow::TotalOpening: b.kind = BookRowKind::Opening; break;
        case XmMxzRow::MonthTotal:
        case XmMxzRow::TotalMonth: b.kind = BookRowKind::MonthTotal; break;
        case XmMxzRow::YearTotal:
        case XmMxzRow::TotalYear:
        case XmMxzRow::AllTotal: b.kind = BookRowKind::YearTotal; break;
        default: b.kind = BookRowKind::Line; break;
        }
        if (b.kind == BookRowKind::Line && r.cells.value(xmDigest).startsWith(QLatin1Char('*'))) b.backColor = 0xEEEED6;
        p.rows.push_back(b);
    }
    p.head.insert(QStringLiteral("Header"), xmMxzCaption(book_));
    p.head.insert(QStringLiteral("Month"), QStringLiteral("月份：") + sys_->Periods().MonthText(c.m1 - 1) + QLatin1Char('-') +
                                               sys_->Periods().MonthText(c.m2 - 1));
    return p;
}

XmMxzWindow::XmMxzWindow(XmBook book, std::shared_ptr<SysObject> sys, QWidget* parent)
    : BookWindow(xmMxzCaption(book), parent), book_(book)
{
    static const char* names[] = {"frmXmMxz", "frmXmKmMxz", "frmXmSLMxz", "frmXmFLMxz", "frmXmSLMxzPrn"};
    setObjectName(QLatin1String(names[int(book)]));
    sys_ = sys ? sys : bookSession();
    setSession(sys_);
    setTaskId(xmMxzFunctionId(book));
    setWidthKey(QLatin1String(names[int(book)]));
    src_ = std::make_shared<XmMxzSource>(sys_, book);
    setSource(src_);
    setPageCaption(book == XmBook::XmMxz ? QStringLiteral("项目") : QStringLiteral("科目"));
    addCommand(QStringLiteral("rDrillPZ"), [this] { rDrillPZ(); }, QStringLiteral("凭证"));
    addCommand(QStringLiteral("rDrillZZ"), [this] { rDrillZZ(); }, QStringLiteral("总账"));
    setDefaultDrill(QStringLiteral("rDrillPZ"));
    xmMxzSlot(book) = this;
}

void XmMxzWindow::setQuery(const XmQuery& q)
{
    q_ = q;
    if (!q.pageStyle.isEmpty())
        if (auto s = pageStyleFromText(q.pageStyle)) setPageStyle(*s);
    XmMxzCond& c = src_->cond();
    c = XmMxzCond();
    c.itemClass = q.itemClass;
    c.item = q.project;
    c.code = q.account;
    c.dept = q.dept;
    c.category = q.category;
    c.m1 = q.m1;
    c.m2 = q.m2;
    c.include = q.include;
    src_->setPages(book_ == XmBook::XmMxz ? XmProjects(*sys_, q.itemClass) : XmAccounts(*sys_, q.itemClass));
    reload();
    const QString key = book_ == XmBook::XmMxz ? q.project : q.account;
    if (key.isEmpty() || !showPageKey(key))
        if (pageCount() > 0) showPage(0);
}

void XmMxzWindow::rDrillPZ()
{
    const BookRow* r = currentRow();
    if (!r || r->cell(xmVoucher).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("请把光标定位到有发生的行."), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    DrillRequest d;
    d.from = this;
    d.key = {{QStringLiteral("posted"), r->key.value(QStringLiteral("posted"), true)},
             {QStringLiteral("month"), r->key.value(QStringLiteral("iperiod"))},
             {QStringLiteral("type"), r->key.value(QStringLiteral("csign"))},
             {QStringLiteral("number"), r->key.value(QStringLiteral("ino_id"))}};
    drillTo(drillVoucher(), d);
}

void XmMxzWindow::rDrillZZ()
{
    DrillRequest d;
    d.from = this;
    const QString pageKey = pageIndex() >= 0 ? pageRefs()[pageIndex()].key : QString();
    d.account = book_ == XmBook::XmMxz ? q_.account : pageKey;
    d.monthFrom = q_.m1;
    d.monthTo = q_.m2;
    d.includeUnposted = q_.include;
    d.pageStyle = pageStyleText(pageStyle());
    d.key.insert(QStringLiteral("citem_class"), q_.itemClass);
    d.key.insert(QStringLiteral("citem_id"), book_ == XmBook::XmMxz ? pageKey : q_.project);
    if (!q_.category.isEmpty()) d.key.insert(QStringLiteral("category"), q_.category);
    drillTo(xmMxzBackBook(book_), d);
}

XmMxzWindow* openXmMxzWindow(XmBook b) { return xmMxzSlot(b).data(); }

XmMxzWindow* showXmMxzBook(XmBook b, const XmQuery& q, bool taskBegun)
{
    XmMxzWindow* w = openXmMxzWindow(b);
    if (!w) {
        if (!taskBegun && !bookTask(xmMxzFunctionId(b), -1)) return nullptr;
        w = new XmMxzWindow(b, bookSession());
    }
    w->setQuery(q);
    showBookWindow(w);
    return w;
}

} // namespace gl::books::project

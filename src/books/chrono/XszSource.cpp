/*
 * Serves the chronological ledger to the book frame as a single page: the layout fixes the
 * columns, and each page request runs the stored conditions through a new XszRun, so conditions
 * and date text must be set beforehand.
 */
#include "books/chrono/XszSource.h"

#include "platform/session/SysObject.h"

namespace gl::books::chrono {

namespace {
constexpr int kLeft = 0x0001 | 0x0080, kCentre = 0x0004 | 0x0080, kRight = 0x0002 | 0x0080;
}

BookLayout XszSource::layout(PageStyle) const
{
    BookLayout l;
    auto add = [&](const char* name, const QString& caption, int width, int align, int kind = 10) {
        BookColumn c;
        c.name = QLatin1String(name);
        c.caption = caption;
        c.width = width;
        c.align = align;
        c.kind = kind;
        l.columns << c;
    };
    // The order must follow XszCol, because XszRun writes its cells by that index. A column not
    // shown keeps its place with width 0; leaving it out would shift every later cell.
    add("index", QString(), 0, kLeft);
    add("date", QStringLiteral("日期"), 1400, kCentre); // the whole "yyyy.mm.dd" in the grid font
    add("pzid", QStringLiteral("凭证号数"), 1400, kCentre);
    add("upkm", QStringLiteral("上级科目"), upkmShown ? 1200 : 0, kLeft);
    add("code", QStringLiteral("科目编码"), 1500, kLeft);
    add("name", QStringLiteral("科目名称"), englishName ? 0 : 1900, kLeft);
    add("nameEng", QStringLiteral("科目名称"), englishName ? 1900 : 0, kLeft);
    add("digest", QStringLiteral("摘要"), 2800, kLeft);
    add("direct", QStringLiteral("方向"), 300, kCentre);
    add("qty", QStringLiteral("数量"), 1600, kRight, 7);
    add("unit", QStringLiteral("计量单位"), 0, kRight);
    add("fc", QStringLiteral("外币"), 1600, kRight, 5);
    add("fcName", QStringLiteral("外币名称"), 0, kRight);
    add("je", QStringLiteral("金额"), 1600, kRight, 5);
    l.fixedCols = 3;
    return l;
}

QVector<BookPageRef> XszSource::pages() { return {{QStringLiteral("xsz"), QStringLiteral("序时账")}}; }

BookPage XszSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    p.head.insert(QStringLiteral("Header"), QStringLiteral(" 序  时  账 "));
    p.head.insert(QStringLiteral("Month"), dateText_);
    if (sys_) p.head.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName);
    // Without a session the page carries its headings and no rows; the run below needs a SysObject
    // to refer to.
    if (!sys_) return p;
    stop.say(QStringLiteral("正在准备相关数据，请稍候..."));
    // Constructing the run already reads the chart and up to 500 lines, hence the message first.
    // An unreadable user-defined value throws std::invalid_argument here, which passes to the
    // caller.
    XszRun run(*sys_, cond_);
    fillFromRun(run, p.rows, stop, {firstBatch, 2000, onBatch});
    return p;
}

} // namespace gl::books::chrono

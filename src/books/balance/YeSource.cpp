/*
 * Supplies the balance table to the book frame: column layout, page list, rows and print head. One
 * fixed set of 27 columns serves the four page styles, and a style hides columns by giving them
 * width 0, so cell indexes are the same everywhere. page() runs the engine only while dirty_ is
 * set and otherwise returns the rows kept from the last run, which is why a change of style needs
 * no new read. After new conditions are set through engine(), requery() has to be called.
 */
#include "books/balance/YeSource.h"

#include "common/core/Globals.h"
#include "platform/session/SysObject.h"

#include <QColor>

namespace gl::books::balance {

namespace {
// The bits are those of Qt's alignment flags: left, right or horizontal centre, each combined with
// vertical centre (0x80).
constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
} // namespace

// The numbers are indexes into the columns of yeLayout(), so moving a column there means changing
// them here. Je keeps the debit and credit pairs of the balances (7, 8 and 25, 26) and drops the
// directions; the other three styles do the reverse.
QVector<int> yeHiddenColumns(PageStyle style)
{
    switch (style) {
    case PageStyle::Je: return {3, 4, 5, 6, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 23, 24};
    case PageStyle::SlJe: return {5, 7, 8, 10, 13, 16, 19, 23, 25, 26};
    case PageStyle::WbJe: return {4, 7, 8, 9, 12, 15, 18, 22, 25, 26};
    case PageStyle::SlWb: return {7, 8, 25, 26};
    }
    return {};
}

BookLayout yeLayout(PageStyle style, bool cumulative, const BookColWidths& w)
{
    const int kQty = w.sl, kFc = w.wb, kAmt = w.je;
    const QString qty = QStringLiteral("数量"), fc = QStringLiteral("外币"), amt = QStringLiteral("金额");
    const QString dr = QStringLiteral("借方"), cr = QStringLiteral("贷方");
    const QString gOpen = QStringLiteral("期初余额"), gEnd = QStringLiteral("期末余额");
    QString gD = QStringLiteral("本期借方发生"), gC = QStringLiteral("本期贷方发生");
    QString gYD = QStringLiteral("累计借方发生"), gYC = QStringLiteral("累计贷方发生");
    QString cD = amt, cC = amt, cYD = amt, cYC = amt;
    // In this style each debit or credit group keeps a single amount column, so the two sides
    // share one group heading and the column captions tell them apart.
    if (style == PageStyle::Je) {
        gD = gC = QStringLiteral("本期发生");
        gYD = gYC = QStringLiteral("累计发生");
        cD = cYD = dr;
        cC = cYC = cr;
    }
    BookLayout l;
    // Class number and code stay in view; the name goes with them on every page across.
    l.fixedCols = 2;
    l.repeatCols << colName;
    auto col = [](const char* name, const QString& caption, const QString& group, int width, int align, int kind) {
        return BookColumn{QLatin1String(name), caption, group, width, align, kind};
    };
    // The order is a contract: the col constants, yeHiddenColumns() and the cells of the engine
    // rows address columns by position.
    l.columns = {
        col("lx", QString(), QString(), 0, kLeft, 10),
        col("ccode", QStringLiteral("科目编码"), QString(), 1500, kLeft, 10),
        col("ccode_name", QStringLiteral("科目名称"), QString(), 2200, kLeft, 10),
        col("begin_dir", QStringLiteral("方向"), QString(), 300, kCenter, 10),
        col("sbb_s", qty, gOpen, kQty, kRight, 7),
        col("sbb_f", fc, gOpen, kFc, kRight, 5),
        col("sbb_je", amt, gOpen, kAmt, kRight, 5),
        col("sbb", dr, gOpen, kAmt, kRight, 5),
        col("sbb1", cr, gOpen, kAmt, kRight, 5),
        col("smd_s", qty, gD, kQty, kRight, 7),
        col("smd_f", fc, gD, kFc, kRight, 5),
        col("smd", cD, gD, kAmt, kRight, 5),
        col("smc_s", qty, gC, kQty, kRight, 7),
        col("smc_f", fc, gC, kFc, kRight, 5),
        col("smc", cC, gC, kAmt, kRight, 5),
        col("sld_s", qty, gYD, kQty, kRight, 7),
        col("sld_f", fc, gYD, kFc, kRight, 5),
        col("sld", cYD, gYD, kAmt, kRight, 5),
        col("slc_s", qty, gYC, kQty, kRight, 7),
        col("slc_f", fc, gYC, kFc, kRight, 5),
        col("slc", cYC, gYC, kAmt, kRight, 5),
        col("end_dir", QStringLiteral("方向"), QString(), 300, kCenter, 10),
        col("sme_s", qty, gEnd, kQty, kRight, 7),
        col("sme_f", fc, gEnd, kFc, kRight, 5),
        col("sme_je", amt, gEnd, kAmt, kRight, 5),
        col("smm", dr, gEnd, kAmt, kRight, 5),
        col("smm1", cr, gEnd, kAmt, kRight, 5),
    };
    // Columns 15 to 20 are narrowed to 0 rather than removed, which keeps the closing columns at
    // 21 to 26.
    if (!cumulative)
        for (int c = colYearDebitQty; c <= colYearCreditAmt; ++c) l.columns[c].width = 0;
    for (int c : yeHiddenColumns(style)) l.columns[c].width = 0;
    return l;
}

// Tests the visible code cell, not the "ccode" key that toBookRow() stores.
bool yeRowHiddenByStyle(const BookRow& row, PageStyle style)
{
    return (style == PageStyle::Je || style == PageStyle::SlJe) && row.cell(colCode).trimmed().isEmpty();
}

// Class totals and totals share one frame kind; only the grand total is marked as closing.
BookRow toBookRow(const YeRow& r)
{
    BookRow b;
    b.cells = r.cells;
    switch (r.kind) {
    case YeRow::Account: b.kind = BookRowKind::Line; break;
    case YeRow::ClassTotal:
    case YeRow::Total: b.kind = BookRowKind::MonthTotal; break;
    case YeRow::GrandTotal: b.kind = BookRowKind::Closing; break;
    }
    // rgb() carries the alpha value in its top byte; the mask leaves plain 0xRRGGBB, so 0xFF102030
    // becomes 0x102030.
    if (r.isAss) b.backColor = int(glMarkColor.rgb() & 0xFFFFFF);
    b.key.insert(QStringLiteral("ccode"), r.code);
    b.key.insert(QStringLiteral("lx"), r.lx);
    return b;
}

// Periods count from 1 but MonthText() is called with an index from 0: periods 1 to 3 ask for 0
// and 2.
QString yeMonthCaption(const SysObject& sys, int startPeriod, int endPeriod)
{
    return QStringLiteral("月份：") + sys.Periods().MonthText(startPeriod - 1) + QLatin1Char('-') +
           sys.Periods().MonthText(endPeriod - 1);
}

QMap<QString, QString> yePrintHead(const SysObject& sys, int startPeriod, int endPeriod)
{
    QMap<QString, QString> h;
    h.insert(QStringLiteral("Header"), QStringLiteral("发生额及余额表"));
    h.insert(QStringLiteral("Month"), yeMonthCaption(sys, startPeriod, endPeriod));
    h.insert(QStringLiteral("BB"), QStringLiteral("本币名称：") + sys.AccInfo().CurName);
    return h;
}

YeSource::YeSource(std::shared_ptr<SysObject> sys) : sys_(std::move(sys)) {}

BookLayout YeSource::layout(PageStyle style) const
{
    return yeLayout(style, cumulative_, sys_ ? BookColWidths::fromSession(*sys_) : BookColWidths{});
}

// No page is offered until setActive(true), so a window without a query stays blank.
QVector<BookPageRef> YeSource::pages()
{
    if (!active_) return {};
    return {{QStringLiteral("ye"), yeMonthCaption(*sys_, yeb_.StartPeriod, yeb_.EndPeriod)}};
}

// The style is ignored because the rows are the same for all of them. The caption and head are
// read from the engine's current periods, while the rows may be kept ones; changing the periods
// without requery() would put new months over old figures.
BookPage YeSource::page(const BookPageRef& ref, PageStyle, BookStop& stop)
{
    BookPage p;
    p.ref = ref;
    // If the engine throws, dirty_ is still set and rows_ is empty, so the next call runs it
    // again.
    if (dirty_) {
        rows_.clear();
        // The progress goes where the window shows a fill's progress, else to the own hint.
        const std::function<void(const QString&)> progress = stop.message ? stop.message : hint;
        for (const YeRow& r : yeb_.NewYeToGrid(*sys_, Yeb::GetYEBNum(), &stop, progress)) rows_.push_back(toBookRow(r));
        // A stopped run is made again next time.
        dirty_ = stop.stopped();
    }
    p.rows = rows_;
    p.head = yePrintHead(*sys_, yeb_.StartPeriod, yeb_.EndPeriod);
    return p;
}

} // namespace gl::books::balance

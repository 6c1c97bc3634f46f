// The customer and supplier books as the book frame shows, prints and exports them.
#include "books/current/WlEngine.h"
#include "books/current/WlPrnLayout.h"
#include "books/frame/BookRun.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

namespace gl::books::current {

namespace {

// Turns balance figures, month rows and ledger lines into the column layouts and text rows that
// the book frame shows. Each source has a layout() that sets the columns for a page style and a
// page() that builds that layout again and fills cells against it, so the two must change
// together. A column that a style or condition does not want stays in the layout at width 0, which
// keeps the positions and names steady for the code that fills cells. Balance tables are loaded
// whole, while detail ledgers are fetched in batches through a run. Row keys carry the codes and
// voucher numbers by which the window drills on.
constexpr int kWlLeft = 0x0001 | 0x0080;
constexpr int kWlRight = 0x0002 | 0x0080;
constexpr int kWlCenter = 0x0004 | 0x0080;
constexpr int kWlMarkColor = 0xEEEED6; // unposted lines

// An exact zero gives an empty cell, but a small remainder does not: 0.001 at 2 decimals reads
// "0.00". The C locale keeps the decimal point the same on every machine.
QString wlQtyText(double q, int decimals) { return q == 0 ? QString() : QLocale(QLocale::C).toString(q, 'f', decimals); }

// The three figures (quantity, foreign, amount) of one group of columns.
void wlAddTriple(BookLayout& l, const QString& name, const QString& group, PageStyle style, const QString& amount = QStringLiteral("金额"))
{
    // The suffixes _s (quantity) and _f (foreign) and the bare name (amount) are the contract with
    // wlPutTriple. All three columns are added in every style, and only their widths follow it, so
    // the amount shows whatever the style.
    l.add(name + QStringLiteral("_s"), group, QStringLiteral("数量"), styleShowsQty(style) ? 1000 : 0, kWlRight, 7);
    l.add(name + QStringLiteral("_f"), group, QStringLiteral("外币"), styleShowsForeign(style) ? 1300 : 0, kWlRight, 5);
    l.add(name, group, amount, 1500, kWlRight, 5);
}

// Fills the columns that wlAddTriple made for the same name. The cells must already be sized to
// the layout and the name must be in it, because the looked-up index is used directly. Hidden
// columns get their text too.
void wlPutTriple(QStringList& cells, const BookLayout& l, const QString& name, double q, const Money& f, const Money& m, int qd)
{
    cells[l.indexOf(name + QStringLiteral("_s"))] = wlQtyText(q, qd);
    cells[l.indexOf(name + QStringLiteral("_f"))] = wlMoneyText(f);
    cells[l.indexOf(name)] = wlMoneyText(m);
}

int wlQtyDecimals(SysObject& sys) { return sys.AccInfo().QtyDecimals; }

// The months as the window shows them: "2026.01-2026.02"; a start before the first month reads "期初".
QString wlPeriodText(const SysObject* sys, const WlCond& c)
{
    if (!sys) return {};
    const auto& periods = sys->Periods();
    // MonthText counts from 0 while the condition's months count from 1, hence the -1: months 1 to
    // 2 read MonthText(0) and MonthText(1).
    const QString from = c.monthFrom < 1 ? QStringLiteral("期初") : periods.MonthText(c.monthFrom - 1);
    return from + QLatin1Char('-') + periods.MonthText(c.monthTo - 1);
}

// A page of a book with its print head: title, and the months after their label.
BookPage wlPage(const BookPageRef& ref, const WlCond& c, const SysObject* sys, const QString& monthLabel)
{
    BookPage p;
    p.ref = ref;
    p.head.insert(QStringLiteral("Header"), wlTitle(c.kind));
    p.head.insert(QStringLiteral("Month"), monthLabel + wlPeriodText(sys, c));
    return p;
}

} // namespace

// ---- balance tables ----

BookLayout WlBalanceSource::layout(PageStyle style) const
{
    BookLayout l;
    const WlView v = viewOf(c_.kind);
    const WlSide s = sideOf(c_.kind);
    // The three-column table has its own short layout and returns early. page() writes its month
    // and digest by position, as cells 0 and 1, so these two must stay first.
    if (v == wlThreeCol) {
        l.add(QStringLiteral("month"), QString(), QStringLiteral("月份"), 900, kWlCenter, 10);
        l.add(QStringLiteral("digest"), QString(), QStringLiteral("摘要"), 2200, kWlLeft, 10);
        wlAddTriple(l, QStringLiteral("md"), QStringLiteral("借方"), style);
        wlAddTriple(l, QStringLiteral("mc"), QStringLiteral("贷方"), style);
        l.add(QStringLiteral("ed"), QString(), QStringLiteral("方向"), 500, kWlCenter, 10);
        wlAddTriple(l, QStringLiteral("me"), QStringLiteral("余额"), style);
        l.fixedCols = 2;
        return l;
    }
    const QString c1 = roleCaption(wlClassRole(c_), s), c2 = roleCaption(wlDetailRole(c_), s);
    // A salesperson is known by name only: one column, under 名称.
    const bool byName = v == wlSalesperson;
    // These four columns must stay first and in this order, because page() fills them by position
    // from code1, name1, code2 and name2. That is why the salesperson view hides name1 at width 0
    // instead of leaving it out.
    l.add(QStringLiteral("code1"), c1, byName ? QStringLiteral("名称") : QStringLiteral("编号"), byName ? 1800 : 1100, kWlLeft, 10);
    l.add(QStringLiteral("name1"), c1, QStringLiteral("名称"), byName ? 0 : 1800, kWlLeft, 10);
    l.add(QStringLiteral("code2"), c2, QStringLiteral("编号"), c_.detailRows ? 1100 : 0, kWlLeft, 10);
    l.add(QStringLiteral("name2"), c2, QStringLiteral("名称"), c_.detailRows ? 1800 : 0, kWlLeft, 10);
    l.add(QStringLiteral("bd"), QStringLiteral("期初余额"), QStringLiteral("方向"), 500, kWlCenter, 10);
    const QString home = QStringLiteral("本币");
    wlAddTriple(l, QStringLiteral("mb"), QStringLiteral("期初余额"), style, home);
    wlAddTriple(l, QStringLiteral("md"), QStringLiteral("借方"), style, home);
    wlAddTriple(l, QStringLiteral("mc"), QStringLiteral("贷方"), style, home);
    // The cumulative columns only while they are asked for (累计).
    const int from = l.count();
    wlAddTriple(l, QStringLiteral("sd"), QStringLiteral("借方累计"), style);
    wlAddTriple(l, QStringLiteral("sc"), QStringLiteral("贷方累计"), style);
    // The cumulative columns are added first and hidden afterwards, so page() can fill them in
    // either state. The window's 累计 button can then show them by changing widths alone, without
    // computing the figures again.
    if (!cumulative_)
        for (int i = from; i < l.count(); ++i) l.columns[i].width = 0;
    l.add(QStringLiteral("ed"), QStringLiteral("期末余额"), QStringLiteral("方向"), 500, kWlCenter, 10);
    wlAddTriple(l, QStringLiteral("me"), QStringLiteral("期末余额"), style, home);
    // The credit limit belongs to a detail row, so the column needs both the credit option and the
    // detail rows to be on.
    l.add(QStringLiteral("credit"), QString(), QStringLiteral("信用额度"), c_.showCredit && c_.detailRows ? 1500 : 0, kWlRight, 5);
    l.fixedCols = 4;
    return l;
}

QVector<BookPageRef> WlBalanceSource::pages() { return {BookPageRef{QString(), wlTitle(c_.kind)}}; }

BookPage WlBalanceSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    stop.say(QStringLiteral("正在处理数据..."));
    BookPage p = wlPage(ref, c_, sys_.get(), QStringLiteral("月份："));
    const BookLayout l = layout(style);
    const int qd = wlQtyDecimals(*sys_);
    // Builds the cells of one balance row: the four keys by position, the figures by column name.
    // Keys are written only when exactly four are given.
    auto rowOf = [&](const QStringList& keys, const WlFigures& f) {
        QStringList cells(l.count());
        if (keys.size() == 4)
            for (int i = 0; i < 4; ++i) cells[i] = keys[i];
        cells[l.indexOf(QStringLiteral("bd"))] = dirText(f.mb);
        // The sign of the home amount alone decides the direction, and quantity and foreign amount
        // are turned with it. With mb = -500 and nb = -10 the cells read 500 and 10; a foreign
        // balance of +20 beside that -500 would read -20, as it runs against the direction.
        const bool negB = f.mb.isNegative(), negE = f.me.isNegative();
        // Balances read in their direction.
        wlPutTriple(cells, l, QStringLiteral("mb"), negB ? -f.nb : f.nb, negB ? -f.mb_f : f.mb_f, f.mb.abs(), qd);
        // Movements keep their own sign, since the debit or credit column already tells their
        // side.
        wlPutTriple(cells, l, QStringLiteral("md"), f.nd, f.md_f, f.md, qd);
        wlPutTriple(cells, l, QStringLiteral("mc"), f.nc, f.mc_f, f.mc, qd);
        wlPutTriple(cells, l, QStringLiteral("sd"), f.sd_s, f.sd_f, f.sd, qd);
        wlPutTriple(cells, l, QStringLiteral("sc"), f.sc_s, f.sc_f, f.sc, qd);
        cells[l.indexOf(QStringLiteral("ed"))] = dirText(f.me);
        wlPutTriple(cells, l, QStringLiteral("me"), negE ? -f.ne : f.ne, negE ? -f.me_f : f.me_f, f.me.abs(), qd);
        return cells;
    };
    if (viewOf(c_.kind) == wlThreeCol) {
        for (const WlMonthRow& m : LoadWlThreeColumn(*sys_, c_)) {
            BookRow r;
            r.cells = QStringList(l.count());
            // Month 0 stands for the opening row and leaves the cell blank; other months take two
            // digits, so 3 reads "03".
            r.cells[0] = m.month == 0 ? QString() : QStringLiteral("%1").arg(m.month, 2, 10, QLatin1Char('0'));
            // An opening before month 1 is the balance carried over from last year; with a later
            // start month it is the balance at that point in the year.
            r.cells[1] = m.month == 0 ? (c_.monthFrom == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额"))
                                      : (m.year ? QStringLiteral("本年累计") : QStringLiteral("本月合计"));
            wlPutTriple(r.cells.edit(), l, QStringLiteral("md"), m.f.nd, m.f.md_f, m.f.md, qd);
            wlPutTriple(r.cells.edit(), l, QStringLiteral("mc"), m.f.nc, m.f.mc_f, m.f.mc, qd);
            // The year's line sums the movements; its balance stands on the month line.
            if (!m.year) {
                const bool neg = m.f.me.isNegative();
                r.cells[l.indexOf(QStringLiteral("ed"))] = dirText(m.f.me);
                wlPutTriple(r.cells.edit(), l, QStringLiteral("me"), neg ? -m.f.ne : m.f.ne, neg ? -m.f.me_f : m.f.me_f, m.f.me.abs(), qd);
            }
            // Month 0 is tested first here, as in the cells above, so an opening row stays an
            // opening whatever its year flag says.
            r.kind = m.month == 0 ? BookRowKind::Opening : m.year ? BookRowKind::YearTotal : BookRowKind::MonthTotal;
            r.key.insert(QStringLiteral("unit"), c_.unit);
            r.key.insert(QStringLiteral("iperiod"), m.month);
            p.rows << r;
        }
        return p;
    }
    const WlBalanceResult res = LoadWlBalance(*sys_, c_, &stop);
    for (const WlBalanceRow& b : res.rows) {
        BookRow r;
        r.cells = rowOf({b.code1, b.name1, b.code2, b.name2}, b.f);
        // The book's row kinds are fewer than the table's: currency rows count as totals, and a
        // group's subtotal borrows the month total's kind. Detail and summary rows both become
        // plain lines.
        switch (b.kind) {
        case WlRowKind::Total:
        case WlRowKind::Currency: r.kind = BookRowKind::Total; break;
        case WlRowKind::Subtotal: r.kind = BookRowKind::MonthTotal; break;
        default: r.kind = BookRowKind::Line; break;
        }
        if (b.kind == WlRowKind::Subtotal || b.kind == WlRowKind::Total || b.kind == WlRowKind::Currency) {
            r.cells[0].clear();
            if (b.kind == WlRowKind::Currency) {
                // Foreign figures only.
                for (const QString& n : {QStringLiteral("mb"), QStringLiteral("md"), QStringLiteral("mc"), QStringLiteral("sd"),
                                         QStringLiteral("sc"), QStringLiteral("me")})
                    r.cells[l.indexOf(n)].clear();
            }
        }
        if (b.kind == WlRowKind::Detail && c_.showCredit) r.cells[l.indexOf(QStringLiteral("credit"))] = wlMoneyText(b.credit);
        // Only detail and summary rows carry codes. The window's drill gives up on a row without
        // code1, so totals, subtotals and currency rows open nothing. A summary row has no code2
        // and so names only its group.
        if (b.kind == WlRowKind::Detail || b.kind == WlRowKind::Summary) {
            r.key.insert(QStringLiteral("code1"), b.code1);
            if (b.kind == WlRowKind::Detail) r.key.insert(QStringLiteral("code2"), b.code2);
        }
        p.rows << r;
    }
    return p;
}

// ---- detail ledgers ----

BookLayout WlDetailSource::layout(PageStyle style) const
{
    BookLayout l;
    const WlView v = viewOf(c_.kind);
    const WlSide s = sideOf(c_.kind);
    const bool three = v == wlThreeCol;
    l.add(QStringLiteral("month"), QStringLiteral("%1年").arg(sys_ ? sys_->AccConn()->year() : 0), QStringLiteral("月"), 400, kWlCenter, 10);
    l.add(QStringLiteral("day"), QStringLiteral("%1年").arg(sys_ ? sys_->AccConn()->year() : 0), QStringLiteral("日"), 400, kWlCenter, 10);
    l.add(QStringLiteral("pzno"), QString(), QStringLiteral("凭证号数"), 1000, kWlLeft, 10);
    const QString c1 = roleCaption(wlClassRole(c_), s), c2 = roleCaption(wlDetailRole(c_), s);
    // The three-column ledger hides the code and name columns but keeps them, because the row
    // builder writes cells 3 to 6 by position.
    l.add(QStringLiteral("code1"), c1, QStringLiteral("编码"), three ? 0 : 1000, kWlLeft, 10);
    l.add(QStringLiteral("name1"), c1, QStringLiteral("名称"), three ? 0 : 1500, kWlLeft, 10);
    l.add(QStringLiteral("code2"), c2, QStringLiteral("编码"), three ? 0 : 1000, kWlLeft, 10);
    l.add(QStringLiteral("name2"), c2, QStringLiteral("名称"), three ? 0 : 1500, kWlLeft, 10);
    l.add(QStringLiteral("digest"), QString(), QStringLiteral("摘要"), 2400, kWlLeft, 10);
    // A line's unit price with the quantities, its currency and rate with the foreign amounts.
    l.add(QStringLiteral("price"), QString(), QStringLiteral("单价"), styleShowsQty(style) ? 1000 : 0, kWlRight, 7);
    l.add(QStringLiteral("rate"), QString(), QStringLiteral("币种/汇率"), styleShowsForeign(style) ? 1300 : 0, kWlRight, 10);
    wlAddTriple(l, QStringLiteral("md"), QStringLiteral("借方"), style);
    wlAddTriple(l, QStringLiteral("mc"), QStringLiteral("贷方"), style);
    l.add(QStringLiteral("ed"), QString(), QStringLiteral("方向"), 500, kWlCenter, 10);
    wlAddTriple(l, QStringLiteral("me"), QStringLiteral("余额"), style);
    l.fixedCols = 3;
    return l;
}

QVector<BookPageRef> WlDetailSource::pages()
{
    // The whole book on one page.
    return {BookPageRef{QString(), wlTitle(c_.kind)}};
}

namespace {

// The print's screen context of each line currency (its name and rate decimals), read once.
class WlLineContexts {
public:
    explicit WlLineContexts(SysObject& sys) : sys_(sys), none_(WlPrnContextOf(sys, QString(), WlPrnRows::Screen)) {}
    // Lines without a currency share the base context. The returned reference points into the
    // hash, so use it before the next call, which may insert an entry and move the others.
    const WlPrnContext& of(const QString& currency)
    {
        if (currency.isEmpty()) return none_;
        auto it = byCurrency_.find(currency);
        if (it == byCurrency_.end()) {
            // Starting from a copy of the base context keeps its decimals and row layout; only the
            // currency and its exchange record differ.
            WlPrnContext c = none_;
            c.currency = currency;
            sys_.GetCurrency(currency, c.exch);
            it = byCurrency_.insert(currency, c);
        }
        return it.value();
    }

private:
    SysObject& sys_;
    WlPrnContext none_;
    QHash<QString, WlPrnContext> byCurrency_;
};

// A detail row as the frame shows it; lines take their unit price and "currency:rate" as
// the books' print shows them.
BookRow wlDetailBookRow(const WlDetailRow& d, const BookLayout& l, int qd, WlLineContexts* lines = nullptr)
{
    BookRow r;
    r.cells = QStringList(l.count());
    if (d.kind == WlDetailRow::Line) {
        // Opening entries are lines of period 0 and show no date.
        if (d.period > 0) {
            r.cells[0] = QStringLiteral("%1").arg(d.month, 2, 10, QLatin1Char('0'));
            r.cells[1] = QStringLiteral("%1").arg(d.day, 2, 10, QLatin1Char('0'));
        }
        // The number is padded to four digits: type 记 with number 7 reads "记-0007". Longer numbers
        // are printed in full.
        if (!d.csign.isEmpty()) r.cells[2] = QStringLiteral("%1-%2").arg(d.csign).arg(d.ino, 4, 10, QLatin1Char('0'));
        if (!d.posted) r.backColor = kWlMarkColor;
        // These keys let the window open the voucher. The month key holds the period, not the
        // d.month shown in cell 0, and a line with an empty type opens nothing.
        r.key.insert(QStringLiteral("posted"), d.posted);
        r.key.insert(QStringLiteral("month"), d.period);
        r.key.insert(QStringLiteral("type"), d.csign);
        r.key.insert(QStringLiteral("number"), d.ino);
    }
    if (d.kind == WlDetailRow::Line || d.kind == WlDetailRow::Opening || d.kind == WlDetailRow::Subtotal) {
        r.cells[3] = d.code1;
        r.cells[4] = d.name1;
        r.cells[5] = d.code2;
        r.cells[6] = d.name2;
        r.key.insert(QStringLiteral("code1"), d.code1);
        r.key.insert(QStringLiteral("code2"), d.code2);
    }
    r.cells[l.indexOf(QStringLiteral("digest"))] = d.kind == WlDetailRow::Line && !d.posted ? QStringLiteral("*") + d.digest : d.digest;
    // A currency row returns early with foreign figures only. Its direction comes from the foreign
    // balance, unlike the other rows, which follow the home balance.
    if (d.kind == WlDetailRow::Currency) {
        // The currency's own figures: foreign debit, credit and balance.
        const bool neg = d.balance_f.isNegative();
        r.cells[l.indexOf(QStringLiteral("md_f"))] = wlMoneyText(d.md_f);
        r.cells[l.indexOf(QStringLiteral("mc_f"))] = wlMoneyText(d.mc_f);
        r.cells[l.indexOf(QStringLiteral("ed"))] = dirText(d.balance_f);
        r.cells[l.indexOf(QStringLiteral("me_f"))] = wlMoneyText(neg ? -d.balance_f : d.balance_f);
        r.kind = BookRowKind::Currency;
        return r;
    }
    if (d.kind == WlDetailRow::Line && lines) {
        // WlPrnRow fills the cells of the print grid, whose columns are numbered differently from
        // this layout. So only the price and rate are taken, and they are placed by column name.
        const BookRow shown = WlPrnRow(d, lines->of(d.currency), 0);
        r.cells[l.indexOf(QStringLiteral("price"))] = shown.cell(wpPrice);
        r.cells[l.indexOf(QStringLiteral("rate"))] = shown.cell(wpRate);
    }
    // An opening row has a balance but no movements, so its debit and credit cells stay blank.
    if (d.kind != WlDetailRow::Opening) {
        wlPutTriple(r.cells.edit(), l, QStringLiteral("md"), d.nd, d.md_f, d.md, qd);
        wlPutTriple(r.cells.edit(), l, QStringLiteral("mc"), d.nc, d.mc_f, d.mc, qd);
    }
    const bool neg = d.balance.isNegative();
    r.cells[l.indexOf(QStringLiteral("ed"))] = dirText(d.balance);
    wlPutTriple(r.cells.edit(), l, QStringLiteral("me"), neg ? -d.balance_s : d.balance_s, neg ? -d.balance_f : d.balance_f, d.balance.abs(), qd);
    switch (d.kind) {
    case WlDetailRow::Opening: r.kind = BookRowKind::Opening; break;
    case WlDetailRow::Line: r.kind = BookRowKind::Line; break;
    case WlDetailRow::Subtotal:
    case WlDetailRow::MonthTotal: r.kind = BookRowKind::MonthTotal; break;
    case WlDetailRow::YearTotal: r.kind = BookRowKind::YearTotal; break;
    case WlDetailRow::Total: r.kind = BookRowKind::Total; break;
    // Currency rows have already returned above; the case only completes the switch.
    case WlDetailRow::Currency: break;
    }
    return r;
}

// The detail ledger's rows as the book shows them in a layout.
class WlDetailBookRun : public BookRun {
public:
    // The run and the layout are held by reference, so both must outlive this object. In page()
    // they are locals declared before it.
    WlDetailBookRun(WlDetailRun& run, const BookLayout& l, int qd, SysObject& sys) : run_(run), l_(l), qd_(qd), lines_(sys) {}
    // Appends to out without clearing it, so the rows fetched earlier stay. The batch buffer is a
    // member that is emptied and reused on each call, and the result passes on whether the run has
    // more.
    bool fetch(QVector<BookRow>& out, int n, BookStop& stop) override
    {
        batch_.clear();
        const bool more = run_.fetch(batch_, n, &stop);
        for (const WlDetailRow& d : batch_) out << wlDetailBookRow(d, l_, qd_, &lines_);
        return more;
    }
    bool complete() const override { return run_.complete(); }

private:
    WlDetailRun& run_;
    const BookLayout& l_;
    int qd_;
    WlLineContexts lines_;
    QVector<WlDetailRow> batch_;
};

} // namespace

BookPage WlDetailSource::page(const BookPageRef& ref, PageStyle style, BookStop& stop)
{
    stop.say(QStringLiteral("正在处理数据..."));
    BookPage p = wlPage(ref, c_, sys_.get(), QStringLiteral("期间："));
    const BookLayout l = layout(style);
    const int qd = wlQtyDecimals(*sys_);
    // A copy takes the style's setting, so the stored condition stays as the user gave it.
    // Currency rows are requested only when the style shows foreign amounts, the only figures they
    // hold.
    WlCond c = c_;
    c.currencyRows = styleShowsForeign(style);
    WlDetailRun run(*sys_, c, true, digest_, readByCursor);
    WlDetailBookRun rows(run, l, qd, *sys_);
    // The first screen shows at once; the rest when the book is read.
    fillFromRun(rows, p.rows, stop, {linesEachPage, 2000, onBatch});
    // The ledger counts as complete only if the run says so and no stop was requested; rows read
    // before a stop stay on the page.
    complete_ = run.complete() && !stop.stopped();
    return p;
}

} // namespace gl::books::current

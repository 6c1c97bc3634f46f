/*
 * Lays out the printed detail ledger of a customer or supplier and turns ledger rows into cells
 * that fit the layout. WlPrnRowsOf picks the cell arrangement from page style, fit and paper kind,
 * and SetWlMxzPrnHead needs the same three values because it sets the column widths to suit that
 * arrangement. WlPrnContextOf collects an account's currency, decimals and rate source once, and
 * WlPrnRow reads them for each row. Cells are placed by column index, so the column order of the
 * head and the value order of the rows have to change together.
 */
#include "books/current/WlPrnLayout.h"

#include "books/frame/BookTypeColumns.h"
#include "common/core/Globals.h"
#include "glshared/BookNumText.h"
#include "platform/session/SysObject.h"

#include <cmath>

namespace gl::books::current {

namespace {

constexpr int kWpLeft = 0x0001 | 0x0080, kWpRight = 0x0002 | 0x0080, kWpCenter = 0x0004 | 0x0080;

// A stored width of zero or less counts as not set: wpWidth(0, 1600) gives 1600.
long wpWidth(long w, long dflt) { return w > 0 ? w : dflt; }

// Value-cell layouts of a row (the twelve cells from 单价 on).
enum class WpCells { Screen, L0, L1, L21, L22, L31, L32 };

QString wpQty(double q, int decimals)
{
    // Empty when it reads as 0 at the set's decimals.
    const QString plain = formatFixed(q, decimals, false);
    // The test is made on the text, not the number: 0.004 at two decimals reads "0.00", has no
    // digit but 0 and so prints blank.
    bool zero = true;
    for (QChar ch : plain)
        if (ch.isDigit() && ch != QLatin1Char('0')) zero = false;
    return zero ? QString() : formatFixed(q, decimals, true);
}

// Only an exact zero is blank here, unlike in wpQty: a tiny value still prints, as zeros if its
// decimals are too few.
QString wpNumber(double v, int decimals) { return v == 0 ? QString() : formatFixed(v, decimals, true); }

} // namespace

// The paper kind counts for two styles only. SlJe takes QtyAmt at 0 and QtyForm otherwise; WbJe
// takes FcForm at 0 and the screen arrangement otherwise. The width changes at the end of
// SetWlMxzPrnHead branch on the same tests.
WlPrnRows WlPrnRowsOf(PageStyle style, bool fit, int paperKind)
{
    if (!fit) return WlPrnRows::Screen;
    if (style == PageStyle::SlJe) return paperKind == 0 ? WlPrnRows::QtyAmt : WlPrnRows::QtyForm;
    if (style == PageStyle::WbJe && paperKind == 0) return WlPrnRows::FcForm;
    return WlPrnRows::Screen;
}

BookLayout SetWlMxzPrnHead(WlSide side, PageStyle style, bool fit, int paperKind, int year)
{
    const long je = wpWidth(glJeColWidth, 1600), zy = wpWidth(glZyColWidth, 2400), sl = wpWidth(glSlColWidth, 1200);
    const long wb = wpWidth(glWbColWidth, 1400), hl = wpWidth(glHlColWidth, 900), dj = wpWidth(glDjColWidth, 1200);
    // SlWb uses all twelve value columns and has none free to take another value, so it is laid
    // out as if not fitted, in line with the Screen arrangement WlPrnRowsOf gives it.
    fit = fit && style != PageStyle::SlWb;
    const QString yearText = QString::number(year) + QStringLiteral("年");
    const QString unit = side == WlSide::Customer ? QStringLiteral("客户") : QStringLiteral("供应商");
    BookLayout l;
    l.add(QStringLiteral("month"), fit && paperKind == 0 ? QStringLiteral("@") + yearText : yearText, QStringLiteral("月"), 340, kWpLeft, 10);
    // The day column copies the month's group text, with or without its "@", so the two headings
    // cannot differ.
    l.add(QStringLiteral("day"), l.columns[0].group, QStringLiteral("日"), 340, kWpLeft, 10);
    l.add(QStringLiteral("pzno"), QString(), QStringLiteral("凭证号数"), 1400, kWpLeft, 10);
    // Columns of width 0 keep their place, since WlPrnRow fills cells by index; leaving one out
    // would shift all that follow.
    l.add(QStringLiteral("code1"), QStringLiteral("科目"), QStringLiteral("编码"), 0, kWpLeft, 10);
    l.add(QStringLiteral("name1"), QStringLiteral("科目"), QStringLiteral("名称"), 0, kWpLeft, 10);
    l.add(QStringLiteral("code2"), unit, QStringLiteral("编码"), 0, kWpLeft, 10);
    l.add(QStringLiteral("name2"), unit, QStringLiteral("名称"), 0, kWpLeft, 10);
    l.add(QStringLiteral("key"), QString(), QString(), 0, kWpLeft, 10);
    l.add(QStringLiteral("digest"), QString(), fit && paperKind == 0 ? QStringLiteral("@摘要") : QStringLiteral("摘要"), zy, kWpLeft, 10);
    l.add(QStringLiteral("price"), QString(), QStringLiteral("单价"), dj, kWpRight, 7);
    l.add(QStringLiteral("rate"), QString(), QStringLiteral("汇率"), hl, kWpRight, 7);
    // Debit and credit each add quantity, foreign amount and amount, in that order, which the
    // value lists in WlPrnRow repeat.
    for (const auto& [name, group] : {std::pair{"md", "借方"}, std::pair{"mc", "贷方"}}) {
        l.add(QLatin1String(name) + QStringLiteral("_s"), QString::fromUtf8(group), QStringLiteral("数量"), sl, kWpRight, 7);
        l.add(QLatin1String(name) + QStringLiteral("_f"), QString::fromUtf8(group), QStringLiteral("外币"), wb, kWpRight, 5);
        l.add(QLatin1String(name), QString::fromUtf8(group), QStringLiteral("金额"), je, kWpRight, 5);
    }
    l.add(QStringLiteral("ed"), QString(), QStringLiteral("方向"), 300, kWpCenter, 10);
    l.add(QStringLiteral("me_s"), QStringLiteral("余额"), QStringLiteral("数量"), sl, kWpRight, 7);
    l.add(QStringLiteral("me_f"), QStringLiteral("余额"), QStringLiteral("外币"), wb, kWpRight, 5);
    l.add(QStringLiteral("me"), QStringLiteral("余额"), QStringLiteral("金额"), je, kWpRight, 5);
    // Setting a width also resets the alignment, to the right unless told otherwise, so a column
    // that takes over text must pass its own.
    auto width = [&l](int c, long w, int align = kWpRight) {
        l.columns[c].width = int(w);
        l.columns[c].align = align;
    };
    QVector<int> hidden;
    switch (style) {
    case PageStyle::Je: hidden = {wpPrice, wpRate, wpDebitQty, wpDebitFc, wpCreditQty, wpCreditFc, wpBalQty, wpBalFc}; break;
    case PageStyle::WbJe: hidden = {wpPrice, wpDebitQty, wpCreditQty, wpBalQty}; break;
    case PageStyle::SlWb: break;
    case PageStyle::SlJe: hidden = {wpRate, wpDebitFc, wpCreditFc, wpBalFc}; break;
    }
    for (int c : hidden) l.columns[c].width = 0;
    if (fit) {
        // FcForm writes the foreign balance into the balance quantity column, which the style has
        // just hidden, so that column gets a width again.
        if (style == PageStyle::WbJe && paperKind == 0) width(wpBalQty, sl);
        // QtyAmt writes the unit price of its total rows into the foreign balance column, so that
        // one is opened again.
        if (style == PageStyle::SlJe && paperKind == 0) width(wpBalFc, wb);
        if (style == PageStyle::SlJe && paperKind != 0) {
            // The form's columns: 借方 数量/单价/金额, 贷方 the same, 余额 数量/单价, 方向, 金额.
            width(wpPrice, 0);
            width(wpDebitFc, dj);
            width(wpCreditFc, dj);
            // The direction column now holds the balance quantity and turns to the right, the
            // quantity column holds the price, and the foreign balance column holds the direction,
            // centred. This is the order of L0 and L1 in WlPrnRow.
            width(wpDir, sl);
            width(wpBalQty, dj);
            width(wpBalFc, 300, kWpCenter);
        }
    }
    l.fixedCols = 7;
    return l;
}

bool WlFitColWidths(long bookType, const BookLayout& grid, QVector<long>& widths)
{
    QVector<int> gridWidths;
    for (const BookColumn& c : grid.columns) gridWidths << c.width;
    // The caller's earlier widths are discarded and replaced by one zero per grid column before
    // the load, whatever the load then returns.
    widths.fill(0, grid.count());
    return LoadBookTypeColumns(bookType, gridWidths, widths);
}

WlPrnContext WlPrnContextOf(SysObject& sys, const QString& account, WlPrnRows rows)
{
    WlPrnContext c;
    c.rows = rows;
    c.currency = sys.KmField(account, 10).toString().trimmed();
    c.hasQty = !sys.KmField(account, 12).toString().trimmed().isEmpty();
    c.qtyDecimals = sys.AccInfo().QtyDecimals;
    c.priceDecimals = sys.AccInfo().PriceDecimals;
    c.fixedRate = sys.AccInfo().FixedRate;
    // An account without a currency leaves exch at its defaults, and WlPrnRow treats an empty name
    // there as no record.
    if (!c.currency.isEmpty()) sys.GetCurrency(c.currency, c.exch);
    const QString cur = c.currency;
    SysObject* s = &sys;
    // The function copies the currency but keeps only a pointer to the session, so the context
    // must not outlive sys.
    c.periodRate = [s, cur](int period) { return s->ExchRate(cur, 3, period); };
    return c;
}

BookRow WlPrnRow(const WlDetailRow& d, const WlPrnContext& c, int lastPeriod)
{
    BookRow r;
    // One empty cell per column to start with, so a cell not set below prints blank.
    r.cells = QStringList(wpColumns);
    const bool line = d.kind == WlDetailRow::Line;
    if (line) {
        // A line without a period gets neither date nor key cell, though its voucher number can
        // still appear.
        if (d.period > 0) {
            r.cells[wpMonth] = QStringLiteral("%1").arg(d.month, 2, 10, QLatin1Char('0'));
            r.cells[wpDay] = QStringLiteral("%1").arg(d.day, 2, 10, QLatin1Char('0'));
            r.cells[wpKey] = QStringLiteral("%1,%2,%3,%4").arg(d.posted ? 1 : 0).arg(d.period).arg(d.csign).arg(d.ino);
        }
        // The number is padded to four digits: sign "A" and number 12 give "A-0012", while the key
        // cell above keeps the bare 12.
        if (!d.csign.isEmpty()) r.cells[wpVoucher] = QStringLiteral("%1-%2").arg(d.csign).arg(d.ino, 4, 10, QLatin1Char('0'));
        r.key.insert(QStringLiteral("posted"), d.posted);
        // The key named "month" carries the period, while the month cell prints d.month.
        r.key.insert(QStringLiteral("month"), d.period);
    }
    r.cells[wpKmCode] = d.code1;
    r.cells[wpKmName] = d.name1;
    r.cells[wpUnitCode] = d.code2;
    r.cells[wpUnitName] = d.name2;
    r.cells[wpDigest] = line && !d.posted ? QStringLiteral("*") + d.digest : d.digest;
    switch (d.kind) {
    case WlDetailRow::Opening: r.kind = BookRowKind::Opening; break;
    case WlDetailRow::Line: r.kind = BookRowKind::Line; break;
    case WlDetailRow::YearTotal: r.kind = BookRowKind::YearTotal; break;
    case WlDetailRow::Total: r.kind = BookRowKind::Total; break;
    // A kind without a case of its own is shown as a month total.
    default: r.kind = BookRowKind::MonthTotal; break;
    }

    // The row's record: figures of a line or a total, the running balance.
    const bool opening = d.kind == WlDetailRow::Opening;
    // An opening row shows its balance only; movements its record may hold are replaced by zero
    // and print blank.
    const Money md = opening ? Money() : d.md, mc = opening ? Money() : d.mc;
    const Money mdf = opening ? Money() : d.md_f, mcf = opening ? Money() : d.mc_f;
    const double nd = opening ? 0 : d.nd, nc = opening ? 0 : d.nc;
    const QString dir = dirText(d.balance);
    const bool credit = dir == QStringLiteral("贷");
    double price = 0, rate = 0;
    QString rateCurrency;
    WpCells cells = WpCells::Screen;
    bool priced = false, rated = false;
    switch (c.rows) {
    case WlPrnRows::Screen: break;
    case WlPrnRows::QtyForm:
        cells = line ? WpCells::L0 : WpCells::L1;
        priced = !line;
        break;
    case WlPrnRows::FcForm:
        cells = line || opening ? WpCells::L21 : WpCells::L22;
        rated = !line;
        break;
    case WlPrnRows::QtyAmt:
        cells = line || opening ? WpCells::L31 : WpCells::L32;
        // Lines and opening rows use L31, which has no price cell, so only the totals are priced.
        priced = !line && !opening;
        break;
    }
    if (line) {
        // A line's unit price from its movement, its own rate.
        const bool foreign = !d.currency.isEmpty();
        // Debit and credit are netted: a credit of 300 for 60 pieces gives |-300 / -60| = 5. Equal
        // quantities would divide by zero, so the price stays 0 and prints blank.
        if (nd != nc) price = std::abs(((foreign ? mdf - mcf : md - mc).toDouble()) / (nd - nc));
        rate = d.rate;
        rateCurrency = d.currency;
    }
    if (priced) {
        const Money bal = c.currency.isEmpty() ? d.balance : d.balance_f;
        // Here the price comes from the balance, in foreign currency if the account has one: 1200
        // over 80 pieces gives 15. An account without quantities or a zero quantity gives 0, a
        // blank cell.
        price = c.hasQty && d.balance_s != 0 ? std::abs(bal.abs().toDouble() / d.balance_s) : 0;
    }
    if (rated && !c.currency.isEmpty()) {
        rateCurrency = c.currency;
        // A fixed rate is taken for lastPeriod. Otherwise it is worked out from the balances: 700
        // with a foreign balance of 100 gives 7 when Divide is set, and the inverse when it is
        // not. A zero divisor gives 0, which prints blank.
        if (c.fixedRate && c.periodRate) rate = c.periodRate(lastPeriod);
        else if (c.exch.Divide) rate = d.balance_f.isZero() ? 0 : std::abs(d.balance.toDouble() / d.balance_f.toDouble());
        else rate = d.balance.isZero() ? 0 : std::abs(d.balance_f.toDouble() / d.balance.toDouble());
    }

    const QString P = wpNumber(price, c.priceDecimals);
    QString R;
    if (rate != 0) {
        // The rate with its currency's decimals; on screen after the currency's name.
        ExchRec ex = c.exch;
        // c.exch describes the account's own currency. A line in another one gets a fresh record
        // with its own name, so its rate is not labelled wrongly; the decimals still come from the
        // account's record, or are 4.
        if (rateCurrency != c.currency || ex.Name.isEmpty()) {
            ex = ExchRec();
            ex.Name = rateCurrency;
            ex.RateDecimals = c.exch.RateDecimals > 0 ? c.exch.RateDecimals : 4;
        }
        R = formatFixed(rate, ex.RateDecimals, true);
        if (cells == WpCells::Screen && !ex.Name.isEmpty()) R = ex.Name + QLatin1Char(':') + R;
    }
    const QString DQ = wpQty(nd, c.qtyDecimals), CQ = wpQty(nc, c.qtyDecimals);
    const QString DF = wlMoneyText(mdf), CF = wlMoneyText(mcf), DA = wlMoneyText(md), CA = wlMoneyText(mc);
    // The sign follows the printed direction: with 贷 a quantity of -5 shows as 5, and one that
    // runs against the direction shows negative. The amount below is always printed without sign.
    const QString BQ = wpQty(credit ? -d.balance_s : d.balance_s, c.qtyDecimals);
    const QString BF = wlMoneyText(credit ? -d.balance_f : d.balance_f);
    const QString BA = wlMoneyText(d.balance.abs());
    QStringList v;
    // Each list holds twelve values in column order from wpPrice on. In the fitted arrangements a
    // value can stand under another column's index, such as the balance quantity of L0 and L1 at
    // wpDir, which the head's widths allow for.
    switch (cells) {
    case WpCells::Screen: v = {P, R, DQ, DF, DA, CQ, CF, CA, dir, BQ, BF, BA}; break;
    case WpCells::L0: v = {P, R, DQ, P, DA, CQ, P, CA, BQ, QString(), dir, BA}; break;
    case WpCells::L1: v = {QString(), R, DQ, QString(), DA, CQ, QString(), CA, BQ, P, dir, BA}; break;
    case WpCells::L21: v = {QString(), R, QString(), DF, DA, QString(), CF, CA, dir, BF, QString(), BA}; break;
    case WpCells::L22: v = {QString(), QString(), QString(), DF, DA, QString(), CF, CA, dir, BF, R, BA}; break;
    case WpCells::L31: v = {QString(), QString(), QString(), QString(), DA, QString(), QString(), CA, dir, QString(), QString(), BA}; break;
    case WpCells::L32: v = {QString(), QString(), DQ, QString(), DA, CQ, QString(), CA, dir, BQ, P, BA}; break;
    }
    for (int i = 0; i < v.size(); ++i) r.cells[wpPrice + i] = v[i];
    return r;
}

} // namespace gl::books::current

/*
 * Looks up currencies, rates and accounts in the database and does the arithmetic of a voucher
 * line, mostly on 128-bit integers. Conversions scale the rate to ten decimals, multiply or divide
 * raw money through divRound and come back through fromWide, which throws when the result leaves
 * 64 bits. For the auxiliary items, decimalOf turns typed text into mantissa and scale, AuxAmounts
 * works out quantity, price and amount from each other, and scaledText writes the cells. The
 * look-ups go through acc(); the arithmetic keeps no state between calls.
 */
#include "frmPzEdit.h"
#include "platform/db/NumText.h"

#include "platform/db/DbRecordset.h"
#include "voucher/PzState.h"

#include <algorithm>
#include <cmath>

namespace gl::pz {

namespace {
using i128 = __int128;
constexpr long double kRateScale = 1e10L;
constexpr int64_t kRateScaleInt = 10000000000LL;

// 7.25 becomes 72500000000. A rate that rounds to 0 at ten decimals counts as no rate in the
// conversions.
i128 rateScaled(double rate) { return i128(std::llroundl(static_cast<long double>(rate) * kRateScale)); }

// a / b rounded half away from zero.
i128 divRound(i128 a, i128 b)
{
    // A zero divisor gives 0 instead of trapping. Signs are taken off first, since integer
    // division cuts toward zero: -7 / 2 is computed as (7 + 1) / 2 = 4 and returned as -4.
    if (b == 0) return 0;
    const bool neg = (a < 0) != (b < 0);
    const i128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    const i128 q = (ua + ub / 2) / ub;
    return neg ? -q : q;
}

// The way back from 128 bits to Money; throwing here keeps a too large product from being silently
// cut to 64 bits.
Money fromWide(i128 raw)
{
    if (raw > i128(INT64_MAX) || raw < i128(INT64_MIN)) throw MoneyError("金额溢出");
    return Money::fromRaw(int64_t(raw));
}

i128 pow10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

CurrencyInfo readCurrency(DbRecordset& rs)
{
    CurrencyInfo c;
    // No row leaves found false and the other fields at their defaults; otherwise the first row is
    // taken.
    if (rs.Eof()) return c;
    c.code = rs.str(QStringLiteral("cexch_code"));
    c.name = rs.str(QStringLiteral("cexch_name"));
    c.multiply = !rs.isNull(QStringLiteral("bcal")) && rs.integer(QStringLiteral("bcal")) != 0;
    c.rateDecimals = rs.integer(QStringLiteral("iDec"));
    c.maxError = rs.dbl(QStringLiteral("nErr"));
    c.found = true;
    return c;
}
} // namespace

CurrencyInfo currencyByName(const QString& name)
{
    if (name.trimmed().isEmpty()) return {};
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM foreigncurrency WHERE cexch_name = ?"), {name.trimmed()});
    return readCurrency(rs);
}

CurrencyInfo currencyByCode(const QString& code)
{
    if (code.trimmed().isEmpty()) return {};
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM foreigncurrency WHERE cexch_code = ?"), {code.trimmed()});
    return readCurrency(rs);
}

QString accountCurrency(const QString& ccode)
{
    if (ccode.trimmed().isEmpty()) return {};
    const QVariant v = acc().scalar(QStringLiteral("SELECT cexch_name FROM code WHERE ccode = ?"), {ccode.trimmed()});
    return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
}

// Any kind other than 1 is looked up by period. A missing row and a null rate both come back as 0,
// which the conversions treat as no rate.
double exchRate(const QString& currency, int kind, const QVariant& periodOrDate)
{
    QVariant v;
    if (kind == 1)
        v = acc().scalar(QStringLiteral("SELECT nflat FROM exch WHERE cexch_name = ? AND itype = 1 AND cdate = ?"),
                         {currency.trimmed(), periodOrDate.toDate().toString(QStringLiteral("yyyy-MM-dd"))});
    else
        v = acc().scalar(QStringLiteral("SELECT nflat FROM exch WHERE cexch_name = ? AND itype = 2 AND iperiod = ?"),
                         {currency.trimmed(), periodOrDate.toInt()});
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

// Tries the exact code first, then the name, then the part before the first space. A name shared
// by several accounts is not accepted as a match, so the search goes on instead of picking one.
QString resolveAccount(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    DbConnection& db = acc();
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode = ?"), {t});
    if (!rs.Eof()) return rs.str(QStringLiteral("ccode"));
    rs = db.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode_name = ? ORDER BY ccode"), {t});
    if (rs.RecordCount() == 1) return rs.str(QStringLiteral("ccode"));
    // "1001 库存现金" as the cell shows it.
    const int sp = t.indexOf(QLatin1Char(' '));
    if (sp > 0) {
        rs = db.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode = ?"), {t.left(sp)});
        if (!rs.Eof()) return rs.str(QStringLiteral("ccode"));
    }
    return {};
}

// 100.00 at 7.25 with multiply: raw 1000000 * 72500000000 / 10^10 = 7250000, which is 725.00.
// Dividing scales the amount up by 10^10 first, so the scale of the rate cancels out.
Money foreignToAmount(Money foreign, double rate, bool multiply, int decimals)
{
    const i128 r = rateScaled(rate);
    if (r == 0) return Money();
    const i128 raw = multiply ? divRound(i128(foreign.raw()) * r, kRateScaleInt) : divRound(i128(foreign.raw()) * kRateScaleInt, r);
    return fromWide(raw).rounded(decimals);
}

// The inverse of foreignToAmount: a multiplying currency divides here and the other way round, so
// 725.00 at 7.25 gives 100.00.
Money amountToForeign(Money amount, double rate, bool multiply)
{
    const i128 r = rateScaled(rate);
    if (r == 0) return Money();
    const i128 raw = multiply ? divRound(i128(amount.raw()) * kRateScaleInt, r) : divRound(i128(amount.raw()) * r, kRateScaleInt);
    return fromWide(raw).rounded(2);
}

// Both amounts carry the same money scale, so it cancels and only 10^decimals remains: 725.00 over
// 100.00 at four decimals is 72500, returned as 7.25. The sign is dropped, so amounts of opposite
// sign still give a positive rate.
double rateFromAmounts(Money amount, Money foreign, bool multiply, int decimals)
{
    const i128 num = multiply ? amount.raw() : foreign.raw();
    const i128 den = multiply ? foreign.raw() : amount.raw();
    if (den == 0) return 0;
    const i128 p = pow10(std::clamp(decimals, 0, 14));
    i128 q = divRound(num * p, den);
    if (q < 0) q = -q;
    return double(static_cast<long double>(q) / static_cast<long double>(p));
}

Money expectedAmount(Money foreign, double rate, bool multiply)
{
    if (rate == 0) return Money();
    // Four decimals rather than two, so that rounding to the cent does not hide part of the
    // difference from the tolerance check.
    return foreignToAmount(foreign, rate, multiply, 4);
}

bool beyondTolerance(Money amount, Money foreign, double rate, bool multiply, double maxError)
{
    const Money diff = (amount - expectedAmount(foreign, rate, multiply)).abs();
    // A difference equal to the allowed error still passes: 725.01 against an expected 725.00 with
    // an error of 0.01 is not beyond it. With a rate of 0 the whole amount is the difference.
    return diff > Money::fromDouble(std::fabs(maxError));
}

double roundTo(double v, int decimals)
{
    const double p = std::pow(10.0, std::clamp(decimals, 0, 14));
    return std::round(v * p) / p;
}

QString formatRate(double rate, int decimals)
{
    // Only an exact 0 gives empty text; a tiny rate such as 0.001 at two decimals shows as 0.00.
    if (rate == 0) return {};
    return QString::number(rate, 'f', std::clamp(decimals, 0, 14));
}

// Thousands commas are dropped before parsing, and infinities and NaN are refused. On false, out
// may already have been overwritten, so callers must test the result before using it.
bool cellNumber(const QString& text, double& out)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = gl::toNumber(t, &ok);
    return ok && std::isfinite(out);
}

int leadingInt(const QString& text)
{
    const QString t = gl::foldWidth(text).trimmed();
    int i = 0;
    while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) ++i;
    // At most nine digits are converted, which always fits an int. "12ab" gives 12, while "-5"
    // gives 0 because a sign is no digit.
    return i == 0 ? 0 : t.left(std::min(i, 9)).toInt();
}

} // namespace gl::pz

namespace gl::pz {

namespace {

// A decimal as typed: mantissa and scale (value = m / 10^s).
struct Decimal {
    i128 m = 0;
    int s = 0;
    bool isZero() const { return m == 0; }
};

// Typed text as an exact decimal (full-width forms and thousands commas allowed); zero when it
// is empty or no number. Digits beyond the tenth decimal are rounded away.
Decimal decimalOf(const QString& text)
{
    // "-.5" gives mantissa -5 and scale 1. A lone sign or point, a second point, or any other
    // character makes the whole text zero, exponents included.
    QString t = gl::foldWidth(text).trimmed();
    t.remove(QLatin1Char(','));
    Decimal d;
    bool neg = false;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) neg = t[i++] == QLatin1Char('-');
    bool point = false, digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
        digits = true;
        // The eleventh decimal alone decides the rounding half away from zero, so later digits are
        // checked but not stored, which also keeps the mantissa short.
        if (point && d.s == 11) continue; // past the rounding digit
        d.m = d.m * 10 + (c.unicode() - '0');
        if (point) ++d.s;
    }
    if (!digits) return {};
    if (d.s > 10) {
        d.m = divRound(d.m, 10);
        d.s = 10;
    }
    if (neg) d.m = -d.m;
    return d;
}

// The decimal rounded (half away from zero) to n decimals, as an integer of 10^-n.
i128 scaledTo(const Decimal& d, int n)
{
    // Working on the typed digits keeps ties exact: 1.005 to two decimals is 1005 / 10, rounded to
    // 101.
    return d.s <= n ? d.m * pow10(n - d.s) : divRound(d.m, pow10(d.s - n));
}

// "#0.00"-style text of v (an integer of 10^-n); empty for zero.
QString scaledText(i128 v, int n)
{
    if (v == 0) return {};
    const bool neg = v < 0;
    if (neg) v = -v;
    QString digits;
    // Zeros are then padded in front until one digit stands before the point: 5 at two decimals
    // becomes "005" and then "0.05".
    for (; v > 0; v /= 10) digits.prepend(QChar(char16_t('0' + int(v % 10))));
    while (digits.size() <= n) digits.prepend(QLatin1Char('0'));
    QString out = n > 0 ? digits.left(digits.size() - n) + QLatin1Char('.') + digits.right(n) : digits;
    return neg ? QLatin1Char('-') + out : out;
}

double scaledValue(i128 v, int n) { return double(static_cast<long double>(v) / static_cast<long double>(pow10(n))); }

// base / d to n decimals (rounded half away from zero), as an integer of 10^-n.
i128 divideTo(Money base, const Decimal& d, int n)
{
    if (d.isZero()) return 0;
    // The money scale goes into the divisor and the scale of d into the dividend. 100.00 / 3 to
    // two decimals is 1000000 * 100 / 30000, rounded to 3333, that is 33.33.
    return divRound(i128(base.raw()) * pow10(d.s + n), d.m * Money::Scale);
}

} // namespace

QString fixedText(const QString& number, int decimals)
{
    // Ten is the most that decimalOf keeps. "1,234.5" at two decimals gives "1234.50".
    const int n = std::clamp(decimals, 0, 10);
    return scaledText(scaledTo(decimalOf(number), n), n);
}

// Starts from the line's own values and lets one branch at most overwrite them, depending on which
// boxes are given, empty or typed as 0. The input is not changed; the caller applies the result,
// after asking the question if there is one.
AuxAmountResult AuxAmounts(const AuxAmountInput& in)
{
    AuxAmountResult r;
    r.md = in.md, r.mc = in.mc, r.md_f = in.md_f, r.mc_f = in.mc_f;
    r.nd_s = in.nd_s, r.nc_s = in.nc_s;
    const int qd = std::clamp(in.qtyDecimals, 0, 8), pd = std::clamp(in.priceDecimals, 0, 8);
    const int m = std::clamp(in.moneyDecimals, 0, 4);
    if (in.qtyBox == AuxBox::Hidden) {
        r.nd_s = r.nc_s = 0;
        r.cells[2] = QString();
        r.cells[3] = QString();
    }
    // Without a price there is nothing to work out, so the amounts go back as they came, skipping
    // the rounding at the end.
    if (in.priceBox == AuxBox::Hidden) {
        r.cells[5] = QString();
        r.cells[6] = QString();
        return r;
    }
    // A read-only box is neither given nor empty, and reads as 0.
    const bool qGiven = in.qtyBox == AuxBox::Given && !in.qtyText.isEmpty(), qEmpty = in.qtyBox == AuxBox::Given && in.qtyText.isEmpty();
    // A locked box has both its flags false, so no branch below matches and only the final
    // rounding is applied. A hidden quantity box next to a shown price acts the same way.
    const bool pGiven = in.priceBox == AuxBox::Given && !in.priceText.isEmpty(), pEmpty = in.priceBox == AuxBox::Given && in.priceText.isEmpty();
    const Decimal q = qGiven ? decimalOf(in.qtyText) : Decimal(), p = pGiven ? decimalOf(in.priceText) : Decimal();
    // The quantity kept: Q at the quantity decimals, on the line's side.
    const i128 qv = scaledTo(q, qd);
    // Puts the quantity on one side and clears the other, so a line does not carry both a debit
    // and a credit quantity.
    auto putQty = [&](bool credit, double v) {
        (credit ? r.nc_s : r.nd_s) = v;
        (credit ? r.nd_s : r.nc_s) = 0;
    };
    auto cellsOfBoth = [&] {
        r.cells[2] = scaledText(qv, qd);
        r.cells[3] = in.unit;
        r.cells[5] = scaledText(scaledTo(p, pd), pd);
        r.cells[6] = in.currencyCode;
    };
    if (!q.isZero() && !p.isZero()) {
        // Quantity times price, to the cent.
        const Decimal product{q.m * p.m, q.s + p.s};
        // The product uses the quantity and price as typed, not as cut for the cells. 3 * 12.345
        // is 37035 at scale 3, rounded to 3704 cents; times 100 that is the raw money value of
        // 37.04.
        const Money a = fromWide(scaledTo(product, 2) * 100);
        // A line with no amount yet counts as debit.
        const bool credit = in.md.isZero() && !in.mc.isZero();
        putQty(credit, scaledValue(qv, qd));
        if (in.foreign) {
            const bool mul = in.currency.multiply;
            const Money l = in.nfrat == 0 ? Money() : foreignToAmount(a, in.nfrat, mul, 2);
            if (!in.newLine) {
                // A stored line keeps its amount: off the allowed error, the user confirms.
                const Money d = (in.md + in.mc - l).abs();
                // md + mc takes whichever side is filled. With 720.00 stored, 100.00 foreign at
                // 7.25 and an allowed error of 1, the difference of 5 raises the question. The new
                // quantity and foreign amount are filled in all the same.
                if (Money::fromDouble(std::fabs(in.currency.maxError)) < d) {
                    const QString op = mul ? QStringLiteral("*") : QStringLiteral("/");
                    r.question = QStringLiteral("[金额 - 外币%1汇率]超出误差, 是否确认?\r\n[%2 - %3%1%4]\r\n\r(注：确认后可在需调整误差处按<F11>进行反算)")
                                     .arg(op, (in.md + in.mc).toString(2), a.toString(2),
                                          QString::number(in.nfrat, 'f', std::clamp(in.currency.rateDecimals, 0, 10)));
                }
            } else {
                (credit ? r.mc : r.md) = l;
            }
            (credit ? r.mc_f : r.md_f) = a;
            (credit ? r.md_f : r.mc_f) = Money();
            r.foreignChanged = true;
        } else {
            (credit ? r.mc : r.md) = a.rounded(m);
        }
        cellsOfBoth();
    } else if (qGiven && pEmpty) {
        // A typed quantity of 0 with no price changes neither quantities nor cells, as there is
        // nothing to divide by.
        if (!q.isZero()) {
            const bool credit = !in.mc.isZero();
            putQty(credit, scaledValue(qv, qd));
            // For a currency account the price is in the foreign currency, so it is derived from
            // the foreign amount.
            const Money base = in.foreign ? (credit ? in.mc_f : in.md_f) : (credit ? in.mc : in.md);
            r.cells[2] = scaledText(qv, qd);
            r.cells[3] = in.unit;
            r.cells[5] = scaledText(divideTo(base, q, pd), pd);
            r.cells[6] = in.currencyCode;
        }
    } else if (qEmpty && pGiven) {
        r.cells[5] = scaledText(scaledTo(p, pd), pd);
        r.cells[6] = in.currencyCode;
        // A price of 0 makes no quantity: the quantities stay.
        if (!p.isZero()) {
            const bool credit = in.foreign ? !in.mc_f.isZero() : !in.mc.isZero();
            const Money base = in.foreign ? (credit ? in.mc_f : in.md_f) : (credit ? in.mc : in.md);
            // 250.00 at a price of 12.5 and two quantity decimals gives 2000, that is 20.00.
            const i128 derived = divideTo(base, p, qd);
            putQty(credit, scaledValue(derived, qd));
            r.cells[2] = scaledText(derived, qd);
        }
    } else if (qEmpty && pEmpty) {
        r.nd_s = r.nc_s = 0;
        for (int slot : {2, 3, 5, 6}) r.cells[slot] = QString();
    } else if (qGiven && pGiven) {
        // One of the two typed as 0: the quantity typed is kept, the amounts stay.
        putQty(in.md.isZero() && !in.mc.isZero(), scaledValue(qv, qd));
        // A zero prints as empty, so the box typed as 0 shows a blank cell while the other shows
        // its number.
        cellsOfBoth();
    }
    // Applies to the local amounts even when no branch matched; the foreign amounts are left as
    // they are.
    r.md = r.md.rounded(m);
    r.mc = r.mc.rounded(m);
    return r;
}

} // namespace gl::pz

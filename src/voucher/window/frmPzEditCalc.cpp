#include "frmPzEdit.h"
#include "platform/db/NumText.h"

#include "platform/db/DbRecordset.h"
#include "voucher/PzState.h"

#include <cmath>

namespace gl::pz {

namespace {
using i128 = __int128;
constexpr long double kRateScale = 1e10L;
constexpr int64_t kRateScaleInt = 10000000000LL;

i128 rateScaled(double rate) { return i128(std::llroundl(static_cast<long double>(rate) * kRateScale)); }

// a / b rounded half away from zero.
i128 divRound(i128 a, i128 b)
{
    if (b == 0) return 0;
    const bool neg = (a < 0) != (b < 0);
    const i128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    const i128 q = (ua + ub / 2) / ub;
    return neg ? -q : q;
}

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

Money foreignToAmount(Money foreign, double rate, bool multiply, int decimals)
{
    const i128 r = rateScaled(rate);
    if (r == 0) return Money();
    const i128 raw = multiply ? divRound(i128(foreign.raw()) * r, kRateScaleInt) : divRound(i128(foreign.raw()) * kRateScaleInt, r);
    return fromWide(raw).rounded(decimals);
}

Money amountToForeign(Money amount, double rate, bool multiply)
{
    const i128 r = rateScaled(rate);
    if (r == 0) return Money();
    const i128 raw = multiply ? divRound(i128(amount.raw()) * kRateScaleInt, r) : divRound(i128(amount.raw()) * r, kRateScaleInt);
    return fromWide(raw).rounded(2);
}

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
    return foreignToAmount(foreign, rate, multiply, 4);
}

bool beyondTolerance(Money amount, Money foreign, double rate, bool multiply, double maxError)
{
    const Money diff = (amount - expectedAmount(foreign, rate, multiply)).abs();
    return diff > Money::fromDouble(std::fabs(maxError));
}

double roundTo(double v, int decimals)
{
    const double p = std::pow(10.0, std::clamp(decimals, 0, 14));
    return std::round(v * p) / p;
}

QString formatRate(double rate, int decimals)
{
    if (rate == 0) return {};
    return QString::number(rate, 'f', std::clamp(decimals, 0, 14));
}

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
    return i == 0 ? 0 : t.left(std::min(i, 9)).toInt();
}

} // namespace gl::pz

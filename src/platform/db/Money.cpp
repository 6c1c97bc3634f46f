/*
 * Does exact arithmetic on a 64-bit count of ten-thousandths, so 1.5 is held as 15000. Text,
 * database values and doubles are each brought to that raw count, and results that do not fit are
 * reported instead of wrapping. The operators go through the two checked helpers, and toString
 * builds on rounded.
 */
#include "Money.h"
#include "NumText.h"

#include <cmath>
#include <limits>

namespace gl {

namespace {
int64_t checkedAdd(int64_t a, int64_t b)
{
    int64_t r;
    // The builtin detects the overflow without performing a signed one, which would be undefined
    // in C++.
    if (__builtin_add_overflow(a, b, &r)) throw MoneyError("金额溢出");
    return r;
}
int64_t checkedMul(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw MoneyError("金额溢出");
    return r;
}
} // namespace

Money Money::fromUnits(int64_t units) { return fromRaw(checkedMul(units, Scale)); }

bool Money::tryParse(const QString& text, Money& out)
{
    QString s = foldWidth(text).trimmed();
    s.remove(QLatin1Char(','));
    if (s.isEmpty()) return false;
    bool neg = false;
    int i = 0;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        neg = s[0] == QLatin1Char('-');
        i = 1;
    }
    int64_t whole = 0;
    int digits = 0;
    for (; i < s.size() && isAsciiDigit(s[i]); ++i, ++digits) {
        if (__builtin_mul_overflow(whole, 10, &whole)) return false;
        if (__builtin_add_overflow(whole, asciiDigitValue(s[i]), &whole)) return false;
    }
    int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        for (; i < s.size() && isAsciiDigit(s[i]); ++i, ++fracDigits) {
            // Only the fifth decimal decides the rounding: "1.23455" keeps 2345 and sets roundUp,
            // giving raw 12346. Later digits are checked as digits but do not count.
            if (fracDigits < 4) frac = frac * 10 + asciiDigitValue(s[i]);
            else if (fracDigits == 4) roundUp = asciiDigitValue(s[i]) >= 5;
        }
    }
    if (i != s.size() || (digits == 0 && fracDigits == 0)) return false;
    // Scales short fractions to four places: ".5" has frac 5, which becomes 5000.
    for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
    int64_t raw;
    if (__builtin_mul_overflow(whole, Scale, &raw)) return false;
    // The carry may reach the whole part: "0.99995" adds 9999 + 1 and gives raw 10000.
    if (__builtin_add_overflow(raw, frac + (roundUp ? 1 : 0), &raw)) return false;
    // The sign goes on last, so rounding on the magnitude moves away from zero on both sides.
    out = fromRaw(neg ? -raw : raw);
    return true;
}

Money Money::parse(const QString& text)
{
    Money m;
    if (!tryParse(text, m)) throw MoneyError(QStringLiteral("金额格式不正确: %1").arg(text).toStdString());
    return m;
}

Money Money::fromDb(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return fromRaw(v.toLongLong());
    case QMetaType::Double: {
        double d = v.toDouble();
        // The bound lies just below 2^63, so llround stays within its range. The double already
        // counts ten-thousandths and is not scaled.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw MoneyError("金额溢出");
        return fromRaw(std::llround(d));
    }
    default: {
        // Aggregates of BIGINT come back as decimal text ("123", "123.0000").
        QString s = v.toString().trimmed();
        int dot = s.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            bool allZero = true;
            for (int k = dot + 1; k < s.size(); ++k)
                if (s[k] != QLatin1Char('0')) allZero = false;
            if (!allZero) throw MoneyError("金额不是整数单位");
            s.truncate(dot);
        }
        bool ok = false;
        qlonglong r = s.toLongLong(&ok);
        if (!ok) {
            // Blank text counts as zero, like NULL; other unreadable text throws.
            if (s.isEmpty()) return {};
            throw MoneyError(QStringLiteral("金额溢出或格式不正确: %1").arg(s).toStdString());
        }
        return fromRaw(r);
    }
    }
}

Money Money::fromDouble(double yuan)
{
    double r = std::round(yuan * Scale);
    if (!std::isfinite(r) || std::fabs(r) > 9.2e18) throw MoneyError("金额溢出");
    return fromRaw(static_cast<int64_t>(r));
}

QString Money::toString(int decimals, bool grouping) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    Money r = rounded(decimals);
    // Negated as unsigned, because the smallest int64 has no positive counterpart.
    uint64_t a = r.v_ < 0 ? uint64_t(0) - uint64_t(r.v_) : uint64_t(r.v_);
    uint64_t whole = a / Scale;
    uint64_t frac = a % Scale;
    QString w = QString::number(whole);
    if (grouping) {
        // Works from the right: "1234567" becomes "1234,567", then "1,234,567".
        for (int pos = w.size() - 3; pos > 0; pos -= 3) w.insert(pos, QLatin1Char(','));
    }
    // The sign comes from the rounded value, so -0.001 at two decimals prints "0.00".
    QString out = r.v_ < 0 ? QStringLiteral("-") + w : w;
    if (decimals > 0) {
        // Padding keeps leading zeros: frac 500 becomes "0500", of which two decimals show "05".
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        out += QLatin1Char('.') + f.left(decimals);
    }
    return out;
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    int64_t unit = 1;
    for (int k = decimals; k < 4; ++k) unit *= 10;
    int64_t q = v_ / unit;
    int64_t rem = v_ % unit;
    // Division truncates toward zero, so the remainder carries the sign. Raw -12350 at two
    // decimals has unit 100, q -123 and rem -50, and becomes -12400.
    if (rem * 2 >= unit) ++q;
    else if (rem * 2 <= -unit) --q;
    return fromRaw(checkedMul(q, unit));
}

Money Money::operator-() const
{
    if (v_ == std::numeric_limits<int64_t>::min()) throw MoneyError("金额溢出");
    return fromRaw(-v_);
}
Money& Money::operator+=(Money o) { v_ = checkedAdd(v_, o.v_); return *this; }
Money& Money::operator-=(Money o) { v_ = checkedAdd(v_, (-o).v_); return *this; }
Money Money::mulInt(int64_t k) const { return fromRaw(checkedMul(v_, k)); }

} // namespace gl

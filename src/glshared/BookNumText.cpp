/*
 * Turns the numbers of a row into cell text: Money is written digit by digit from its integer
 * value, doubles are rounded in formatFixed. The variant overloads first settle empty text, Null
 * and zero, then hand on to FormatJeText or formatFixed; the AccInfo overloads just supply the
 * decimals. Input that is not a number comes back as empty text, not as an error.
 */
#include "BookNumText.h"
#include "platform/db/NumText.h"

#include "platform/session/SysObject.h"

#include <QRegularExpression>
#include <cmath>

namespace gl {

namespace {

bool isNumericText(const QString& t, double* out = nullptr)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString s = gl::foldWidth(t).trimmed();
    if (!re.match(s).hasMatch()) return false;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (out) *out = d;
    return ok;
}

// Bool is not listed, so numberOf() reads it as text and finds no number.
bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Value of a variant as a double; false when it is not a number or numeric text.
bool numberOf(const QVariant& v, double& out)
{
    if (v.userType() == qMetaTypeId<Money>()) {
        out = v.value<Money>().toDouble();
        return true;
    }
    if (isNumberVariant(v)) {
        out = v.toDouble();
        return true;
    }
    return isNumericText(v.toString(), &out);
}

} // namespace

// Two decimals, thousands separators from ten yuan on (either sign): written backwards, so a
// book's amount cell costs one allocation, or none when written into a row's buffer.
char16_t* moneyChars(Money m, char16_t* end)
{
    const int64_t v = m.rounded(2).raw();
    const bool grouping = !(m.raw() > -10 * Money::Scale && m.raw() < 10 * Money::Scale);
    // Negating as unsigned also works for the lowest int64_t, whose positive value does not fit
    // the signed type.
    uint64_t whole = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    const uint64_t cents = whole % Money::Scale / 100;
    whole /= Money::Scale;
    char16_t* p = end;
    *--p = char16_t(u'0' + cents % 10);
    *--p = char16_t(u'0' + cents / 10);
    *--p = u'.';
    // The digits == 0 test writes a 0 before the point for values below 1. -1234567.8 comes out as
    // -1,234,567.80.
    for (int digits = 0; digits == 0 || whole; ++digits) {
        if (grouping && digits && digits % 3 == 0) *--p = u',';
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    }
    // The sign is taken from the rounded value, so -0.004 gives 0.00 without a minus.
    if (v < 0) *--p = u'-';
    return p;
}

namespace {

QString moneyText(Money m)
{
    char16_t buf[kMoneyCharsMax];
    const char16_t* p = moneyChars(m, buf + kMoneyCharsMax);
    return QString(reinterpret_cast<const QChar*>(p), buf + kMoneyCharsMax - p);
}

} // namespace

QString formatFixed(double value, int decimals, bool grouping)
{
    const double scale = std::pow(10.0, decimals);
    double v = value;
    // std::round takes halves away from zero: 0.125 with 2 decimals becomes 12.5, then 13, then
    // 0.13. From 1e15 on a double has hardly any digits left for a fraction, so the step is
    // skipped.
    if (std::abs(value * scale) < 1e15) v = std::round(value * scale) / scale;
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).toDouble() == 0) s.remove(0, 1);
    if (!grouping) return s;
    const bool neg = s.startsWith(QLatin1Char('-'));
    // The minus comes off before grouping, otherwise -123 would become "-,123".
    if (neg) s.remove(0, 1);
    qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) dot = s.size();
    for (qsizetype i = dot - 3; i > 0; i -= 3) s.insert(i, QLatin1Char(','));
    return neg ? QLatin1Char('-') + s : s;
}

QString FormatJeText(const QString& text)
{
    if (text.contains(QLatin1Char(','))) return {};
    double d = 0;
    if (!isNumericText(text, &d)) return {};
    Money m;
    // The double is the fallback for numeric text that Money does not take. Zero is not blanked
    // here and reads 0.00.
    if (Money::tryParse(text.trimmed(), m)) return moneyText(m);
    return formatFixed(d, 2, !(d > -10 && d < 10));
}

QString FormatJe(Money value, bool blankZero)
{
    if (value.isZero()) return blankZero ? QString() : QStringLiteral("0");
    return moneyText(value);
}

QString FormatJe(const QVariant& value, bool blankZero)
{
    if (value.userType() == qMetaTypeId<Money>()) return FormatJe(value.value<Money>(), blankZero);
    // Tested before Null, so empty text stays empty even with blankZero off, where Null gives "0".
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return {};
    if (!value.isValid() || value.isNull()) return blankZero ? QString() : QStringLiteral("0");
    double d = 0;
    if (numberOf(value, d) && d == 0) return blankZero ? QString() : QStringLiteral("0");
    if (isNumberVariant(value)) {
        // Fifteen digits drop binary noise: the sum 0.1 + 0.2 becomes the text 0.3.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return FormatJeText(QString::number(d, 'g', 15));
        return FormatJeText(QString::number(value.toLongLong()));
    }
    return FormatJeText(value.toString());
}

QString FormatSl(const QVariant& value, int qtyDecimals, bool blankZero)
{
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return {};
    if (!value.isValid() || value.isNull()) return blankZero ? QString() : QStringLiteral("0");
    double d = 0;
    if (!numberOf(value, d)) return {};
    if (d == 0) return blankZero ? QString() : QStringLiteral("0");
    const QString s = formatFixed(d, qtyDecimals);
    return s.toDouble() == 0 ? QString() : s;
}

QString FormatSl(const QVariant& value, const AccInfo& acc, bool blankZero)
{
    return FormatSl(value, acc.QtyDecimals, blankZero);
}

QString FormatPrice(double quantity, Money amount, int priceDecimals)
{
    // A negative quantity falls under the limit too and gives no price; a negative amount does
    // give one, through its absolute value.
    if (quantity < 0.0000001 || amount.isZero()) return {};
    return formatFixed(std::abs(amount.toDouble() / quantity), priceDecimals);
}

QString FormatPrice(double quantity, Money amount, const AccInfo& acc)
{
    return FormatPrice(quantity, amount, acc.PriceDecimals);
}

QString FormatRate(double rate, const ExchRec& currency)
{
    if (currency.Name.isEmpty() || rate == 0) return {};
    return formatFixed(rate, currency.RateDecimals);
}

QString CalcRateText(Money first, Money second, const ExchRec& currency)
{
    // Both amounts are tested because either may be the divisor: 700 and 100 give 7 with Divide
    // off and 100 / 700 with it on.
    if (currency.Name.isEmpty() || first.isZero() || second.isZero()) return {};
    const double r = !currency.Divide ? first.toDouble() / second.toDouble() : second.toDouble() / first.toDouble();
    return formatFixed(std::abs(r), currency.RateDecimals);
}

int BalSign(const QVariant& amount)
{
    if (!amount.isValid() || amount.isNull()) return 1;
    double d = 0;
    // Text that is not a number counts as not negative.
    if (!numberOf(amount, d)) return 1;
    return d < 0 ? -1 : 1;
}

int BalSign(Money amount)
{
    return amount.isNegative() ? -1 : 1;
}

} // namespace gl

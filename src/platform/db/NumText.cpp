/*
 * Reads typed numbers in two stages: the text is folded to ASCII and split into sign, integer
 * digits and fraction digits, then the digits are converted to a double or an integer. Both
 * parsers share the splitter, so they accept the same signs and commas. They leave the output
 * untouched on failure, while toNumber and toInt turn a failure into 0.
 */
#include "platform/db/NumText.h"

#include <limits>

namespace gl {

QString foldWidth(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // The two ranges run in parallel: U+FF11 minus 0xFF01 plus 0x21 is 0x31, the digit 1.
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000) c = QLatin1Char(' ');
    }
    return s;
}

bool isAsciiDigit(QChar c)
{
    return asciiDigitValue(c) >= 0;
}

int asciiDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= 0xFF10 && u <= 0xFF19) return u - 0xFF10;
    return -1;
}

namespace {

// Splits "  -1,234.50 " into sign, integer digits and fraction digits; false on anything
// else. Commas are allowed only between digits of the integer part.
bool splitNumberText(const QString& text, bool& neg, QString& whole, QString& frac)
{
    const QString s = foldWidth(text).trimmed();
    neg = false;
    whole.clear();
    frac.clear();
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        neg = s[i] == QLatin1Char('-');
        ++i;
    }
    bool lastComma = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            whole += c;
            lastComma = false;
        } else if (c == QLatin1Char(',') && !whole.isEmpty() && !lastComma) {
            lastComma = true;
        } else {
            break;
        }
    }
    // Catches a comma not followed by a digit: "1,", "1,.5" and also "1,,2", where the loop
    // stopped at the second comma.
    if (lastComma) return false;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        for (++i; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) frac += s[i];
    }
    // Stopping before the end means a foreign character, as the e in "1e3". "5." and ".5" pass,
    // but a lone "." has no digits and fails.
    return i == s.size() && !(whole.isEmpty() && frac.isEmpty());
}

} // namespace

bool parseNumber(const QString& text, double& out)
{
    bool neg = false;
    QString whole, frac;
    if (!splitNumberText(text, neg, whole, frac)) return false;
    bool ok = false;
    const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole)
                          + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    const double v = plain.toDouble(&ok);
    if (!ok) return false;
    out = neg ? -v : v;
    return true;
}

bool parseInteger(const QString& text, int64_t& out)
{
    bool neg = false;
    QString whole, frac;
    // "5." still counts as whole because its fraction is empty; "5.0" is refused.
    if (!splitNumberText(text, neg, whole, frac) || !frac.isEmpty() || whole.isEmpty()) return false;
    uint64_t v = 0;
    for (QChar c : whole) {
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, uint64_t(c.unicode() - u'0'), &v)) return false;
    }
    // The negative side reaches one further, so "-9223372036854775808" is accepted and the same
    // digits without the sign are not.
    const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    if (v > limit) return false;
    // Subtracting while still unsigned lets the smallest int64 through without a signed overflow.
    out = neg ? int64_t(0 - v) : int64_t(v);
    return true;
}

double toNumber(const QString& text, bool* ok)
{
    double v = 0;
    const bool good = parseNumber(text, v);
    if (ok) *ok = good;
    return good ? v : 0;
}

int toInt(const QString& text, bool* ok)
{
    int64_t v = 0;
    // The range is checked on the 64-bit value, before the cast could cut it.
    const bool good = parseInteger(text, v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    if (ok) *ok = good;
    return good ? int(v) : 0;
}

} // namespace gl

#include "CashierInput.h"

#include "platform/db/Money.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <algorithm>

namespace gl::cashier {

QString checkCashierAmount(QString& text, const QString& name, const QString& negative)
{
    text = text.trimmed();
    if (text.isEmpty()) return {};
    Money m;
    const bool read = Money::tryParse(text, m);
    if (!read) {
        // Digits only, yet no amount: too many of them.
        QString digits = foldWidth(text);
        digits.remove(QLatin1Char(','));
        if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
        const bool numeric = !digits.isEmpty() && digits.count(QLatin1Char('.')) <= 1 &&
                             std::all_of(digits.cbegin(), digits.cend(), [](QChar ch) {
                                 return ch == QLatin1Char('.') || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
                             });
        return numeric ? name + QStringLiteral("超出范围：") + text : name + QStringLiteral("非法：") + text;
    }
    if (m.isNegative()) return negative.isEmpty() ? name + QStringLiteral("不能为负数") : negative;
    if (m.rounded(2) != m) return name + QStringLiteral("最多两位小数");
    if (m > Money::parse(QString::fromLatin1(kCashierAmountLimit))) return name + QStringLiteral("超出范围：") + text;
    text = m.toString(2, true);
    return {};
}

QDate cashierLastDate(const SysObject& sys, const QDate& rangeEnd)
{
    const PeriodList& p = sys.Periods();
    const QDate yearEnd = p.Count() > 0 ? p.MonthDate(p.Count() - 1, 1) : QDate();
    if (!yearEnd.isValid()) return rangeEnd;
    return rangeEnd.isValid() && rangeEnd < yearEnd ? rangeEnd : yearEnd;
}

} // namespace gl::cashier

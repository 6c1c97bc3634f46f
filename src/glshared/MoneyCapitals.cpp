/*
 * Rounds an amount to cents, then writes the whole yuan in groups of four digits and the two
 * decimals after them. The lambda group() words one group; the loop over the groups adds 万, 亿 or
 * 万亿 and the 零 needed between groups.
 */
#include "glshared/MoneyCapitals.h"

#include <QStringList>

namespace gl {

QString moneyCapitals(const Money& m)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("仟佰拾");
    // Cents, half up from the stored ten-thousandths.
    qint64 raw = m.raw();
    // The sign comes off first so that adding 50 rounds halves away from zero: -0.125 is stored as
    // -1250 and gives 13 cents.
    const bool neg = raw < 0;
    if (neg) raw = -raw;
    const qint64 cents = (raw + 50) / 100;
    qint64 yuan = cents / 100;
    const int jiao = int(cents / 10 % 10), fen = int(cents % 10);

    auto group = [&](int v) { // 0..9999, zeros inside marked
        QString s;
        bool zero = false;
        for (int i = 0; i < 4; ++i) {
            const int d = v / (i == 0 ? 1000 : i == 1 ? 100 : i == 2 ? 10 : 1) % 10;
            if (d == 0) {
                // A zero is only remembered, and only after a written digit, so 1005 gives 壹仟零伍
                // and 50 gives 伍拾.
                zero = !s.isEmpty();
                continue;
            }
            if (zero) s += digits[0];
            zero = false;
            s += digits[d];
            if (i < 3) s += units[i];
        }
        return s;
    };
    QString out;
    if (yuan > 0) {
        static const QStringList big = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万亿")};
        QList<int> groups;
        while (yuan > 0) {
            groups.prepend(int(yuan % 10000));
            yuan /= 10000;
        }
        bool pendingZero = false;
        for (int i = 0; i < groups.size(); ++i) {
            const int g = groups[i];
            const int level = int(groups.size()) - 1 - i;
            if (g == 0) {
                pendingZero = true;
                continue;
            }
            // Stands for the leading zeros that group() drops and for empty groups: 10005 splits
            // into 1 and 5 and gives 壹万零伍.
            if (!out.isEmpty() && (pendingZero || g < 1000)) out += digits[0];
            pendingZero = false;
            out += group(g) + big.value(level);
        }
        out += QStringLiteral("元");
    }
    if (jiao == 0 && fen == 0) {
        out += out.isEmpty() ? QStringLiteral("零元整") : QStringLiteral("整");
    } else {
        // 1.05 gives 壹元零伍分, but 0.05 just 伍分.
        if (jiao > 0) out += digits[jiao] + QStringLiteral("角");
        else if (!out.isEmpty()) out += digits[0];
        if (fen > 0) out += digits[fen] + QStringLiteral("分");
        else out += QStringLiteral("整");
    }
    return neg ? QStringLiteral("负") + out : out;
}

} // namespace gl

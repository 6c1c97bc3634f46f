/*
 * Measures text by UTF-16 unit, one byte up to U+00FF and two above, and cuts it to a limit on
 * that measure without splitting a surrogate pair.
 */
#include "TextBytes.h"

namespace gl {

int textBytes(const QString& s)
{
    int n = 0;
    for (const QChar c : s) n += c.unicode() > 255 ? 2 : 1;
    return n;
}

QString cutTextBytes(const QString& s, int bytes)
{
    int n = 0, i = 0;
    while (i < s.size()) {
        const int units = s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
        const int w = textBytes(s.mid(i, units));
        if (n + w > bytes) break;
        n += w;
        i += units;
    }
    return s.left(i);
}

QString fitEditBytes(const QString& before, const QString& after, int bytes)
{
    if (textBytes(after) <= bytes) return after;
    if (textBytes(before) > bytes) return cutTextBytes(after, bytes);
    // The edit replaced before[p, before.size() - s) by after[p, after.size() - s).
    qsizetype p = 0;
    const qsizetype m = std::min(before.size(), after.size());
    while (p < m && before.at(p) == after.at(p)) ++p;
    if (p > 0 && after.at(p - 1).isHighSurrogate()) --p;
    // The common tail may take only what the common head left, so the two never overlap: "aa"
    // edited to "aaa" gives p = 2, s = 0 and "a" as inserted.
    qsizetype s = 0;
    while (s < m - p && before.at(before.size() - 1 - s) == after.at(after.size() - 1 - s)) ++s;
    if (s > 0 && after.at(after.size() - s).isLowSurrogate()) --s;
    const QString head = after.left(p), tail = after.right(s);
    const QString inserted = after.mid(p, after.size() - p - s);
    const int room = bytes - textBytes(head) - textBytes(tail);
    if (room < 0) return before;
    // Only the insertion shrinks: "ab" edited to "aXYb" within 3 bytes leaves room 1 and gives
    // "aXb".
    return head + cutTextBytes(inserted, room) + tail;
}

} // namespace gl

/*
 * Finds the passwords in a PostgreSQL connection text, either to replace them with *** or to tell
 * whether there is one. isUri picks one of two scanners, for URIs or for key=value text, and both
 * return spans of offsets into the unchanged input, in ascending order and without overlap. The
 * key=value scanner also reports where the text becomes unreadable, and both public functions
 * treat the rest from there on with suspicion.
 */
#include "ConnInfo.h"

#include <QList>

namespace gl {

namespace {

const QString kMask = QStringLiteral("***");

struct Span {
    qsizetype from = 0, to = 0; // value characters [from, to)
};

// Password spans of a key=value text as libpq reads it. bad: where the text stops making
// sense (-1 when it is all readable).
QList<Span> keywordPasswords(const QString& s, qsizetype* bad)
{
    QList<Span> out;
    *bad = -1;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto skipSpace = [&] {
        while (i < n && s[i].isSpace()) ++i;
    };
    while (true) {
        skipSpace();
        if (i >= n) break;
        const qsizetype keyStart = i;
        while (i < n && s[i] != QLatin1Char('=') && !s[i].isSpace()) ++i;
        const QString key = s.mid(keyStart, i - keyStart);
        skipSpace();
        // A word without = or an empty key ends the scan. In "user=a password=b c" the password
        // span is [16, 18 - 1) and bad is 18, so masking gives "user=a password=*** ***".
        if (i >= n || s[i] != QLatin1Char('=') || key.isEmpty()) {
            *bad = keyStart;
            break;
        }
        ++i;
        skipSpace();
        Span v;
        // Taken before the quote is skipped, so a quoted value is masked together with its quotes.
        v.from = i;
        if (i < n && s[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == QLatin1Char('\\')) {
                    // A backslash takes the next character with it, so \' does not close the
                    // value.
                    i += 2;
                } else if (s[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    ++i;
                }
            }
            if (!closed) {
                // An open quote runs to the end of the text.
                if (key == QLatin1String("password")) out << Span{v.from, n};
                else *bad = v.from;
                break;
            }
        } else {
            while (i < n && !s[i].isSpace()) i += s[i] == QLatin1Char('\\') ? 2 : 1;
        }
        // A backslash as the last character moves i one past the end, hence the limit.
        v.to = qMin(i, n);
        if (key == QLatin1String("password")) out << v;
    }
    return out;
}

bool isUri(const QString& s)
{
    const QString t = s.trimmed();
    return t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"));
}

// Spans of a URI's password: "user:secret@" before the host, and password= parameters.
QList<Span> uriPasswords(const QString& s)
{
    QList<Span> out;
    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    const qsizetype start = scheme + 3;
    qsizetype hostEnd = s.indexOf(QLatin1Char('/'), start);
    const qsizetype query = s.indexOf(QLatin1Char('?'), start);
    // The host part ends at the first / or ?, whichever comes first, or at the end of the text.
    if (hostEnd < 0 || (query >= 0 && query < hostEnd)) hostEnd = query >= 0 ? query : s.size();
    // Searching backwards for @ keeps a password that itself contains @ whole: "u:a@b@h" gives the
    // span "a@b".
    const qsizetype at = s.lastIndexOf(QLatin1Char('@'), hostEnd - 1);
    if (at >= start) {
        const qsizetype colon = s.indexOf(QLatin1Char(':'), start);
        // In "user@host:5432" the first colon comes after the @ and belongs to the port, so no
        // span is added.
        if (colon >= 0 && colon < at) out << Span{colon + 1, at};
    }
    if (query >= 0) {
        qsizetype i = query + 1;
        while (i < s.size()) {
            qsizetype amp = s.indexOf(QLatin1Char('&'), i);
            if (amp < 0) amp = s.size();
            const qsizetype eq = s.indexOf(QLatin1Char('='), i);
            // The check against amp keeps a parameter without = from using the = of the next one.
            if (eq >= 0 && eq < amp && s.mid(i, eq - i) == QLatin1String("password")) out << Span{eq + 1, amp};
            i = amp + 1;
        }
    }
    return out;
}

} // namespace

QString maskConnInfo(const QString& connInfo)
{
    QString s = connInfo;
    qsizetype bad = -1;
    const QList<Span> spans = isUri(s) ? uriPasswords(s) : keywordPasswords(s, &bad);
    if (bad >= 0) s = s.left(bad) + kMask;
    // Replaces from the last span to the first, since *** may differ in length from the value and
    // would shift the offsets behind it. The cut at bad leaves these spans intact, as they all end
    // before it.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) s.replace(it->from, it->to - it->from, kMask);
    return s;
}

bool connInfoHasPassword(const QString& connInfo)
{
    qsizetype bad = -1;
    if (isUri(connInfo)) return !uriPasswords(connInfo).isEmpty();
    // An empty value counts too, because the scanner records a span for it.
    if (!keywordPasswords(connInfo, &bad).isEmpty()) return true;
    // Text libpq would not read: refused when it mentions a password at all.
    return bad >= 0 && connInfo.mid(bad).contains(QLatin1String("password"), Qt::CaseInsensitive);
}

} // namespace gl

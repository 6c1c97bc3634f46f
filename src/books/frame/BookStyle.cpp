/*
 * Maps each page style to its display text, print-key suffix and lines per page, and works out
 * which styles an account may take. A style's enum number is the position of its text in one
 * static list, so the list and the enum have to keep the same order: SlJe is 1 and reads back from
 * 数量金额式 at index 1.
 */
#include "books/frame/BookStyle.h"

#include "platform/session/SysObject.h"

namespace gl::books {

const QStringList& pageStyleTexts()
{
    static const QStringList t{QStringLiteral("金额式"), QStringLiteral("数量金额式"), QStringLiteral("外币金额式"),
                               QStringLiteral("数量外币式")};
    return t;
}

QString pageStyleText(PageStyle s) { return pageStyleTexts().value(int(s)); }

std::optional<PageStyle> pageStyleFromText(const QString& text)
{
    const qsizetype i = pageStyleTexts().indexOf(text.trimmed());
    if (i < 0) return std::nullopt;
    // The cast needs no range check, since a hit lies between 0 and 3.
    return PageStyle(int(i));
}

QString pageStyleSuffix(const QString& styleText)
{
    const auto s = pageStyleFromText(styleText);
    if (!s) return QString();
    switch (*s) {
    case PageStyle::Je: return QStringLiteral("Je");
    case PageStyle::SlJe: return QStringLiteral("Sl");
    case PageStyle::WbJe: return QStringLiteral("Wb");
    case PageStyle::SlWb: return QStringLiteral("SlWb");
    }
    return QString();
}

QList<PageStyle> accountPageStyles(bool hasUnit, bool hasCurrency)
{
    QList<PageStyle> out{PageStyle::Je};
    if (hasUnit) out << PageStyle::SlJe;
    if (hasCurrency) out << PageStyle::WbJe;
    if (hasUnit && hasCurrency) out << PageStyle::SlWb;
    return out;
}

int styleLinesPerPage(const AccInfo& a, PageStyle s, int least)
{
    int n = 0;
    switch (s) {
    case PageStyle::Je: n = a.LinesMoney; break;
    case PageStyle::SlJe: n = a.LinesQtyMoney; break;
    case PageStyle::WbJe: n = a.LinesFc; break;
    case PageStyle::SlWb: n = a.LinesQtyFc; break;
    }
    // With least 3, a setting of 0 or 2 gives 30 lines, while 3 is kept.
    return n < least ? 30 : n;
}

} // namespace gl::books

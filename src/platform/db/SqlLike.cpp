/*
 * Builds the text of LIKE conditions and their patterns, with '!' placed before each wildcard so
 * that it matches itself.
 */
#include "platform/db/SqlLike.h"

namespace gl {

QString likeEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_') out += u'!';
        out += c;
    }
    return out;
}

QString likeContains(const QString& text) { return u'%' + likeEscape(text.toLower()) + u'%'; }

QString likePrefix(const QString& text) { return likeEscape(text.toLower()) + u'%'; }

QString likeClause(const QString& column) { return QStringLiteral("lower(%1) LIKE ? ESCAPE '!'").arg(column); }

QString likeEscapeColumn(const QString& column)
{
    // '!' is doubled first, in the innermost replace; done later, it would double the marks set
    // before '%' and '_'.
    return QStringLiteral("replace(replace(replace(%1, '!', '!!'), '%', '!%'), '_', '!_')").arg(column);
}

QString likeStartsWithColumn(const QString& subject, const QString& column)
{
    return QStringLiteral("%1 LIKE %2 || '%' ESCAPE '!'").arg(subject, likeEscapeColumn(column));
}

} // namespace gl

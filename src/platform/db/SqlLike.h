#pragma once
// LIKE conditions: typed text is always a bound value with its wildcards escaped, and a
// pattern taken from a stored column is escaped in the statement, so "%", "_" and "'" match
// themselves either way. The escape character is '!' (ESCAPE '!').
#include <QString>

namespace gl {

// Escapes the LIKE wildcards and the escape character '!'.
QString likeEscape(const QString& text);
// Patterns for "contains" and "begins with", lower-cased (see likeClause).
QString likeContains(const QString& text);
QString likePrefix(const QString& text);
// "lower(col) LIKE ? ESCAPE '!'": case-insensitive on both backends; bind a pattern from above.
QString likeClause(const QString& column);

// SQL text of a stored column's value with its wildcards escaped, for a pattern built from data.
QString likeEscapeColumn(const QString& column);
// "subject LIKE <column escaped> || '%' ESCAPE '!'": subject begins with the column's value.
QString likeStartsWithColumn(const QString& subject, const QString& column);

} // namespace gl

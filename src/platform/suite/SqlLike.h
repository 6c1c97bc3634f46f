#pragma once
// LIKE conditions over typed text: the text is always a bound value with its wildcards
// escaped, so "%", "_" and "'" match themselves.
#include <QString>

namespace gl::suite {

// Escapes the LIKE wildcards and the escape character '!'.
QString likeEscape(const QString& text);
// Patterns for "contains" and "begins with", lower-cased (see likeClause).
QString likeContains(const QString& text);
QString likePrefix(const QString& text);
// "lower(col) LIKE ? ESCAPE '!'": case-insensitive on both backends; bind a pattern from above.
QString likeClause(const QString& column);

} // namespace gl::suite

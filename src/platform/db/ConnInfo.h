#pragma once
// Passwords in PostgreSQL connection texts (libpq key=value text or postgresql:// URI).
#include <QString>

namespace gl {

// The text with every password value replaced by "***": key=value pairs with blanks around
// '=', quoted values with \' and \\ escapes, backslash escapes in plain values; in a URI the
// password before the host and password= parameters. Text that libpq could not read is
// masked from there to its end.
QString maskConnInfo(const QString& connInfo);
// True when the text carries a password.
bool connInfoHasPassword(const QString& connInfo);

} // namespace gl

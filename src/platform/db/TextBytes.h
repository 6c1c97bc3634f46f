#pragma once
// Length of text as the text columns count it: a character above U+00FF takes two bytes per
// UTF-16 unit (so a character outside the basic plane, such as an emoji, takes four).
#include <QString>

namespace gl {

int textBytes(const QString& s);
// The longest left part of s within bytes; never ends inside a surrogate pair.
QString cutTextBytes(const QString& s, int bytes);
// Text of an edit that must stay within bytes: before is the text before the edit, after the
// text the edit produced. What the edit inserted is cut on character boundaries so that the
// whole fits; text that was already too long is cut from the end.
QString fitEditBytes(const QString& before, const QString& after, int bytes);

} // namespace gl

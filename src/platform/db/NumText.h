#pragma once
// Numbers as people type them. A Chinese input method in full-width mode types "１２３．５"
// or "－８"; every place that turns typed or stored text into a number goes through these,
// so full-width forms read as their ASCII counterparts everywhere.
#include <QString>
#include <cstdint>

namespace gl {

// Full-width ASCII forms (U+FF01..U+FF5E) become their ASCII characters and the ideographic
// space becomes a space; every other character stays. Use it on text that is about to be
// parsed (numbers, formulas, codes typed as numbers), not on text that is stored as typed.
QString foldWidth(const QString& text);

// True when c is an ASCII or a full-width digit.
bool isAsciiDigit(QChar c);
// The value 0..9 of an ASCII or full-width digit, else -1.
int asciiDigitValue(QChar c);

// A decimal number: optional sign, digits with optional thousands commas, an optional
// fraction; blanks around it are ignored. Full-width forms are folded first. No exponent,
// no hex, no locale: "1e3", "0x10" and "" are refused.
bool parseNumber(const QString& text, double& out);
// As parseNumber, for whole numbers only, refusing values outside int64.
bool parseInteger(const QString& text, int64_t& out);
// Convenience forms: 0 (and *ok false) when the text is not a number.
double toNumber(const QString& text, bool* ok = nullptr);
int toInt(const QString& text, bool* ok = nullptr);

} // namespace gl

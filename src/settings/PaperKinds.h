#pragma once
// Pre-printed paper kinds: the book print formats of a kind come from the template store
// (<data folder>/tdlx/Tdprn.db, one table per kind, made with the program's own layouts) and
// replace the account set's print-format rows; option sTDBM names the kind in effect.
#include <QString>

namespace gl {
class SysObject;
}

namespace gl::settings {

// Template table of a kind 0..6 ("" outside).
QString templateTable(int kind);
// The template store of the session's data folder.
QString templateFile(SysObject& sys);

// Replaces the print-format table (the company's GL_mybooktype, or the client copy while print
// settings are kept on the client) by the template rows of kind and writes sTDBM; a store not
// made yet is made first. Nothing changes when it fails (a file that cannot be made or read, a
// kind outside 0..6): returns false with why.
bool InputBookTypeTable(SysObject& sys, int kind, const QString& file, QString* why = nullptr);

// A set whose print-format table holds no row at all (a new one) gets the template rows of the
// kind its options name; a table with rows, or a kind outside 0..6, is left alone.
bool EnsureBookTypeRows(SysObject& sys, QString* why = nullptr);

// The kind that a paper and continuity choice denote: paper 0..3 (A, B, C, D), bound false
// "连续", true "簿本"; -1 for A with "簿本".
int paperKindOf(int paper, bool bound);

} // namespace gl::settings

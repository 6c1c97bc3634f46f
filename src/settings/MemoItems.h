#pragma once
// Memo items of last-grade accounts: the memo columns (AutoSetFieldInf, table code
// 'CodeRemark') that voucher entry asks for on lines of the account (GL_CodeRemarkItem).
#include <QString>
#include <QStringList>

namespace gl {
class DbConnection;
}

namespace gl::settings {

// Last-grade accounts as "code  name", by code.
QStringList MemoAccounts(DbConnection& acc);
// Captions of the memo columns not chosen for the account (key columns and their captions
// never offered), in column order.
QStringList MemoCandidates(DbConnection& acc, const QString& code);
// Captions of the memo columns chosen for the account.
QStringList MemoChosen(DbConnection& acc, const QString& code);
// The refusal of a save whose account another station changed since it was read.
QString MemoItemsChangedText();
// Replaces the account's memo items by the columns of the captions and marks the columns in
// use, all in one transaction. asRead is the account's MemoChosen as the caller read it: when
// the stored items differ from it (another station saved meanwhile) nothing is written and
// DbError with MemoItemsChangedText is thrown. Throws DbError (nothing changed) on failure.
void SaveMemoItems(DbConnection& acc, const QString& code, const QStringList& captions, const QStringList& asRead);

} // namespace gl::settings

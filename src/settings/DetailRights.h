#pragma once
// Detail rights by operator (GL_mcodeauth): 1 accounts whose detail ledgers the operator may
// query and print (with the accounts under them), 2 makers whose vouchers an auditor may
// audit, 3 accounts on which the operator may make vouchers. Operators go by user name.
#include <QString>
#include <QStringList>

namespace gl {
class DbConnection;
}

namespace gl::settings {

enum DetailKind { kindDetailLedger = 1, kindAudit = 2, kindVoucherMaking = 3 };

// User names of the operators holding a ledger or cashier right in the set and year.
QStringList RightsOperators(DbConnection& sys, const QString& accId, int year);
// cauth values granted to user of kind, in the order they were granted.
QStringList GrantedRights(DbConnection& acc, int kind, const QString& user);
// The code of a list item "code name": the text before the first blank ("" without one).
QString itemCode(const QString& item);
// Grants one right; an empty cauth or one already granted writes nothing. False when nothing
// was written.
bool GrantRight(DbConnection& acc, int kind, const QString& cauth, const QString& user);
// Revokes one right (every matching row); false when there was none.
bool RevokeRight(DbConnection& acc, int kind, const QString& cauth, const QString& user);

} // namespace gl::settings

#pragma once
// Operators of the system database: adding them, setting passwords, supervisor rights.
#include "platform/db/DbSettings.h"

#include <QString>

namespace gl {
class DbConnection;
}

namespace gl::schema {

struct OperatorOptions {
    QString acc;          // account set the operator works in
    QString userId;
    QString name;
    bool supervisor = false;
};

// Adds the operator with the password (stored as a hash) and gives the operator the
// general ledger of every year of the account set; supervisor: of the whole set.
// Throws DbError when the account set is missing, the id is taken or the password is
// empty outside a demo set.
void addOperator(const DbSettings& s, const OperatorOptions& o, const QString& password);
// Sets the password of an existing operator of the account set (same rules).
void setOperatorPassword(const DbSettings& s, const QString& acc, const QString& userId, const QString& password);

// Whether the operator is supervisor of the account set (UA_Holdauth "admin" row).
bool isAccountSupervisor(DbConnection& sys, const QString& acc, const QString& userId);
// Whether the operator works in the account set: its supervisor or master, or holding a right
// of it in some year, himself or through a role.
bool isAccountOperator(DbConnection& sys, const QString& acc, const QString& userId);
// Whether the account set was made as a demo set (empty passwords allowed).
bool isDemoAccountSet(DbConnection& sys, const QString& acc);
// Refuses (DbError 21) an account set the system database does not hold.
void checkAccountSetExists(DbConnection& sys, const QString& acc);
// The id of the suite's administrator.
inline const QString& adminUserId()
{
    static const QString id = QStringLiteral("admin");
    return id;
}

} // namespace gl::schema

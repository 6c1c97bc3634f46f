/*
 * Adds operators to the system database, sets their passwords and answers which rights they hold
 * in an account set. Both writing functions check the id, the account set and the password before
 * they change a row. Rights are rows of UA_Holdauth: a GL row per year, and for a supervisor an
 * admin row with year 0. Refusals are thrown as DbError with numbers 20 to 25.
 */
#include "Operators.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/PasswordHash.h"

#include <QDateTime>
#include <QRegularExpression>

namespace gl::schema {

namespace {
void checkUserId(const QString& id)
{
    // \A and \z bind the whole string; with $ a trailing line break would pass.
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z0-9_.-]{1,20}\\z"));
    if (!re.match(id).hasMatch())
        throw DbError(20, QStringLiteral("操作员编号不合法: %1 (1 至 20 个字母、数字或 _ . -)").arg(id));
}

void checkPassword(DbConnection& sys, const QString& acc, const QString& password)
{
    // The account set is only asked about when the password is empty.
    if (password.isEmpty() && !isDemoAccountSet(sys, acc))
        throw DbError(22, QStringLiteral("口令不能为空"));
}
} // namespace

void checkAccountSetExists(DbConnection& sys, const QString& acc)
{
    if (sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.ua_account WHERE cAcc_Id = ?"), {acc}).toInt() == 0)
        throw DbError(21, QStringLiteral("账套 %1 不存在").arg(acc));
}

bool isDemoAccountSet(DbConnection& sys, const QString& acc)
{
    return sys.scalar(QStringLiteral("SELECT bDemo FROM kvsystem.ua_account WHERE cAcc_Id = ?"), {acc}).toInt() == 1;
}

bool isAccountSupervisor(DbConnection& sys, const QString& acc, const QString& userId)
{
    return sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_Holdauth WHERE cAcc_Id = ? AND cUser_Id = ? "
                                     "AND iYear = 0 AND cAuth_Id = ? AND iIsUser = 1"),
                      {acc, userId, adminUserId()}).toInt() > 0;
}

bool isAccountOperator(DbConnection& sys, const QString& acc, const QString& userId)
{
    if (isAccountSupervisor(sys, acc, userId)) return true;
    if (sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.ua_account WHERE cAcc_Id = ? AND trim(cAcc_Master) = ?"), {acc, userId}).toInt() > 0)
        return true;
    // iIsUser separates the two meanings of cUser_Id, so a role that happens to share the
    // operator's id lends no rights.
    return sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_Holdauth WHERE cAcc_Id = ? AND ((iIsUser = 1 AND cUser_Id = ?) "
                                     "OR (iIsUser = 0 AND cUser_Id IN (SELECT cGroup_Id FROM kvsystem.UA_Role WHERE cUser_Id = ?)))"),
                      {acc, userId, userId}).toInt() > 0;
}

void addOperator(const DbSettings& s, const OperatorOptions& o, const QString& password)
{
    checkUserId(o.userId);
    if (o.name.trimmed().isEmpty()) throw DbError(23, QStringLiteral("操作员姓名不能为空"));
    auto sys = DbConnection::openSystem(s);
    checkAccountSetExists(*sys, o.acc);
    // Comes after the existence check, so a wrong account set is reported as 21 and not as an
    // empty password.
    checkPassword(*sys, o.acc, password);
    const QString hash = hashPassword(password);

    // User, rights and master are committed together at the end.
    DbTransaction tx(*sys);
    if (sys->scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_User WHERE cUser_Id = ?"), {o.userId}).toInt() > 0)
        throw DbError(24, QStringLiteral("操作员 %1 已存在").arg(o.userId));
    sys->Execute(QStringLiteral("INSERT INTO kvsystem.UA_User (cUser_Id, cUser_Name, cPassHash, iAdmin, bRefuse, dCreate) "
                                "VALUES (?, ?, ?, 0, 0, ?)"),
                 {o.userId, o.name.trimmed(), hash, QDateTime::currentDateTime()});
    const QString grant = QStringLiteral("INSERT INTO kvsystem.UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES (?, ?, ?, ?, 1)");
    auto years = sys->query(QStringLiteral("SELECT DISTINCT iYear FROM kvsystem.ua_period WHERE cAcc_Id = ? ORDER BY iYear"), {o.acc});
    // The years are read out before the first insert. Periods in 2023 and 2024 give two GL rows; a
    // supervisor gets a third with year 0.
    QList<int> ys;
    while (years.next()) ys << years.value(0).toInt();
    for (int y : ys) sys->Execute(grant, {o.userId, o.acc, y, QStringLiteral("GL")});
    if (o.supervisor) {
        sys->Execute(grant, {o.userId, o.acc, 0, adminUserId()});
        // Fills an empty master only; an existing one stays.
        sys->Execute(QStringLiteral("UPDATE kvsystem.ua_account SET cAcc_Master = ? WHERE cAcc_Id = ? "
                                    "AND (cAcc_Master IS NULL OR cAcc_Master = '')"),
                     {o.userId, o.acc});
    }
    tx.commit();
}

void setOperatorPassword(const DbSettings& s, const QString& acc, const QString& userId, const QString& password)
{
    checkUserId(userId);
    auto sys = DbConnection::openSystem(s);
    checkAccountSetExists(*sys, acc);
    // Only rows under the operator's own id count; rights through a role alone lead to error 25.
    if (sys->scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_Holdauth WHERE cUser_Id = ? AND cAcc_Id = ?"),
                    {userId, acc}).toInt() == 0)
        throw DbError(25, QStringLiteral("账套 %1 没有操作员 %2").arg(acc, userId));
    checkPassword(*sys, acc, password);
    const QString hash = hashPassword(password);
    // The hash belongs to the user, so the new password holds in every account set.
    sys->Execute(QStringLiteral("UPDATE kvsystem.UA_User SET cPassHash = ? WHERE cUser_Id = ?"), {hash, userId});
}

} // namespace gl::schema

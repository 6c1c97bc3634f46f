/*
 * Reads and writes the rows of GL_mcodeauth, each made of a kind (iType), a granted value (cauth)
 * and a user name. A caller cuts the code out of a list item with itemCode, passes it to
 * GrantRight or RevokeRight, and reads the stored state back with GrantedRights. RightsOperators
 * queries different tables and supplies the user names.
 */
#include "DetailRights.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

namespace gl::settings {

QStringList RightsOperators(DbConnection& sys, const QString& accId, int year)
{
    QStringList out;
    // DISTINCT keeps an operator with several GL or RP rights down to one entry.
    DbRecordset rs = sys.OpenRecordset(
        QStringLiteral("SELECT DISTINCT b.cUser_Name AS cuser_name FROM UA_Holdauth a INNER JOIN UA_User b ON a.cUser_Id = b.cUser_Id "
                       "WHERE a.cAcc_Id = ? AND a.iYear = ? AND (substr(a.cAuth_Id, 1, 2) = 'GL' OR substr(a.cAuth_Id, 1, 2) = 'RP') "
                       "ORDER BY b.cUser_Name"),
        {accId, year});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString n = rs.str(QStringLiteral("cuser_name")).trimmed();
        if (!n.isEmpty()) out << n;
    }
    return out;
}

QStringList GrantedRights(DbConnection& acc, int kind, const QString& user)
{
    QStringList out;
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT cauth FROM GL_mcodeauth WHERE iType = ? AND UserName = ?"), {kind, user});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cauth")).trimmed();
    return out;
}

QString itemCode(const QString& item)
{
    // "1001 Cash" gives "1001"; an item that starts with a blank gives an empty code too.
    const int blank = item.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : item.left(blank).trimmed();
}

bool GrantRight(DbConnection& acc, int kind, const QString& cauth, const QString& user)
{
    const QString a = cauth.trimmed();
    if (a.isEmpty() || user.trimmed().isEmpty()) return false;
    // The count and the insert share one transaction; the early return below leaves it uncommitted
    // with nothing written.
    DbTransaction tx(acc);
    if (acc.scalar(QStringLiteral("SELECT count(*) FROM GL_mcodeauth WHERE iType = ? AND cauth = ? AND UserName = ?"), {kind, a, user})
            .toInt() > 0)
        return false;
    acc.Execute(QStringLiteral("INSERT INTO GL_mcodeauth (iType, cauth, UserName) VALUES (?, ?, ?)"), {kind, a, user});
    tx.commit();
    return true;
}

bool RevokeRight(DbConnection& acc, int kind, const QString& cauth, const QString& user)
{
    return acc.Execute(QStringLiteral("DELETE FROM GL_mcodeauth WHERE iType = ? AND cauth = ? AND UserName = ?"),
                       {kind, cauth.trimmed(), user}) > 0;
}

} // namespace gl::settings

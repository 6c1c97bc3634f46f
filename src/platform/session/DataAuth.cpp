#include "DataAuth.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/Operators.h"
#include "platform/session/SysObject.h"

namespace gl {

QString AuthSubQuery::inCondition(const QString& field) const
{
    if (none) return QStringLiteral("1=2");
    if (sql.isEmpty()) return {};
    return QStringLiteral("%1 in (%2)").arg(DbConnection::checkedIdentifier(field), sql);
}

DataAuth::DataAuth() = default;
DataAuth::~DataAuth() = default;

void DataAuth::Init(DbConnectionPtr conn, const QString& userId, bool isAdmin)
{
    conn_ = std::move(conn);
    userId_ = userId;
    userName_.clear();
    nameRead_ = false;
    // The one supervisor flag of the program: the account-set supervisor is exempt.
    isAdmin_ = isAdmin || (conn_ && !conn_->accId().isEmpty() && schema::isAccountSupervisor(*conn_, conn_->accId(), userId));
}

QString DataAuth::busObject(const QString& kind) const
{
    const QString k = kind.trimmed().toLower();
    if (k == QLatin1String("csign")) return QStringLiteral("dsign");
    return k;
}

bool DataAuth::controlled(const QString& kind)
{
    if (!conn_) throw DbError(10, QStringLiteral("数据权限对象未初始化"));
    const QVariant v = conn_->scalar(QStringLiteral("SELECT bauthcontrol FROM aa_busobject WHERE lower(cbusobid) = ?"), {busObject(kind)});
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

bool DataAuth::IsItemControlled(const QString& kind)
{
    return controlled(kind) || detailInForce(detailKinds(kind, QString()));
}

QList<int> DataAuth::detailKinds(const QString& kind, const QString& mode) const
{
    const QString k = busObject(kind);
    const QString m = mode.trimmed().toUpper();
    if (k == QLatin1String("code")) {
        if (m == QLatin1String("R")) return {1};
        if (m == QLatin1String("W")) return {3};
        if (m.isEmpty()) return {1, 3};
        return {};
    }
    if (k == QLatin1String("user") && (m == QLatin1String("V") || m.isEmpty())) return {2};
    return {};
}

namespace {
QString kindList(const QList<int>& kinds)
{
    QStringList parts;
    for (int k : kinds) parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}
} // namespace

bool DataAuth::detailInForce(const QList<int>& kinds)
{
    if (kinds.isEmpty() || !conn_ || !conn_->tableExists(QStringLiteral("GL_mcodeauth"))) return false;
    return conn_->scalar(QStringLiteral("SELECT count(*) FROM GL_mcodeauth WHERE iType IN (%1)").arg(kindList(kinds))).toInt() > 0;
}

QString DataAuth::userName()
{
    if (!nameRead_ && conn_) {
        nameRead_ = true;
        const QVariant v = conn_->scalar(QStringLiteral("SELECT cUser_Name FROM kvsystem.UA_User WHERE cUser_Id = ?"), {userId_});
        userName_ = v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    }
    return userName_;
}

namespace {
// Rows of aa_holdauth that grant a right of the mode to the operator or one of the roles.
QString grantWhere(const QString& mode)
{
    QString w = QStringLiteral("lower(h.cbusobid) = ? AND ((h.isusergroup = 0 AND h.cuserid = ?) OR "
                               "(h.isusergroup = 1 AND h.cuserid IN (SELECT r.cgroup_id FROM kvsystem.ua_role r WHERE r.cuser_id = ?)))");
    if (!mode.isEmpty()) w += QStringLiteral(" AND h.cfuncid LIKE ?");
    return w;
}
} // namespace

AuthSubQuery DataAuth::AuthSql(const QString& kind, const QString& subKey, const QString& mode)
{
    AuthSubQuery q;
    if (isAdmin_) return q;
    const QList<int> kinds = detailKinds(kind, mode);
    const bool detail = detailInForce(kinds);
    const bool aa = controlled(kind);
    if (!aa && !detail) return q;
    const QString obj = busObject(kind);
    const QString m = mode.trimmed().toUpper();
    // The supervisor's detail rights: the account itself and, for detail ledgers, every
    // account under it; for audit rights the makers' names.
    QString detailSql;
    QVariantList detailParams;
    if (detail) {
        const QString name = userName();
        const QString ks = kindList(kinds);
        if (conn_->scalar(QStringLiteral("SELECT count(*) FROM GL_mcodeauth WHERE UserName = ? AND iType IN (%1) AND cauth <> ''").arg(ks),
                          {name}).toInt() > 0) {
            if (obj == QLatin1String("code"))
                detailSql = QStringLiteral("SELECT c.ccode AS cACCode FROM code c WHERE EXISTS (SELECT 1 FROM GL_mcodeauth m "
                                           "WHERE m.UserName = ? AND m.iType IN (%1) AND m.cauth <> '' AND (c.ccode = m.cauth OR "
                                           "(m.iType = 1 AND substr(c.ccode, 1, length(m.cauth)) = m.cauth)))").arg(ks);
            else
                detailSql = QStringLiteral("SELECT m.cauth AS cACCode FROM GL_mcodeauth m WHERE m.UserName = ? AND m.iType IN (%1) "
                                           "AND m.cauth <> ''").arg(ks);
            detailParams << name;
        }
    }
    if (!aa) {
        if (detailSql.isEmpty()) q.none = true;
        q.sql = detailSql;
        q.params = detailParams;
        return q;
    }
    QVariantList params{obj, userId_, userId_};
    if (!m.isEmpty()) params << QStringLiteral("%") + m + QStringLiteral("%");
    QString where = grantWhere(m);
    if (obj == QLatin1String("fitem") && !subKey.trimmed().isEmpty()) {
        where += QStringLiteral(" AND h.cclasscode = ?");
        params << subKey.trimmed();
    }
    const int n = conn_->scalar(QStringLiteral("SELECT count(*) FROM aa_holdauth h WHERE ") + where, params).toInt();
    if (n == 0) {
        if (detailSql.isEmpty()) q.none = true;
        q.sql = detailSql;
        q.params = detailParams;
        return q;
    }
    if (obj == QLatin1String("customer") || obj == QLatin1String("vendor")) {
        // Units by their iID.
        const QString t = obj == QLatin1String("customer") ? QStringLiteral("customer") : QStringLiteral("vendor");
        const QString codeCol = obj == QLatin1String("customer") ? QStringLiteral("ccuscode") : QStringLiteral("cvencode");
        q.sql = QStringLiteral("SELECT u.iid FROM %1 u WHERE u.%2 IN (SELECT h.cACCode FROM aa_holdauth h WHERE %3)").arg(t, codeCol, where);
    } else {
        q.sql = QStringLiteral("SELECT h.cACCode AS cACCode FROM aa_holdauth h WHERE ") + where;
    }
    q.params = params;
    if (!detailSql.isEmpty()) {
        q.sql += QStringLiteral(" UNION ") + detailSql;
        q.params += detailParams;
    }
    return q;
}

bool DataAuth::HasRight(const QString& kind, const QString& code, const QString& subKey, const QString& mode)
{
    if (isAdmin_) return true;
    const QList<int> kinds = detailKinds(kind, mode);
    const bool detail = detailInForce(kinds);
    const bool aa = controlled(kind);
    if (!aa && !detail) return true;
    if (detail) {
        const QString c = code.trimmed();
        const int n = conn_->scalar(QStringLiteral("SELECT count(*) FROM GL_mcodeauth m WHERE m.UserName = ? AND m.iType IN (%1) "
                                                   "AND m.cauth <> '' AND (m.cauth = ? OR (m.iType = 1 AND substr(?, 1, length(m.cauth)) = m.cauth))")
                                        .arg(kindList(kinds)),
                                    {userName(), c, c}).toInt();
        if (n > 0) return true;
        if (!aa) return false;
    }
    const QString obj = busObject(kind);
    const QString m = mode.trimmed().toUpper();
    QVariantList params{obj, userId_, userId_};
    if (!m.isEmpty()) params << QStringLiteral("%") + m + QStringLiteral("%");
    QString where = grantWhere(m) + QStringLiteral(" AND h.cACCode = ?");
    params << code.trimmed();
    if (obj == QLatin1String("fitem") && !subKey.trimmed().isEmpty() && subKey.trimmed() != QLatin1String("0")) {
        where += QStringLiteral(" AND h.cclasscode = ?");
        params << subKey.trimmed();
    }
    return conn_->scalar(QStringLiteral("SELECT count(*) FROM aa_holdauth h WHERE ") + where, params).toInt() > 0;
}

bool MayReadAccount(SysObject& sys, const QString& code)
{
    if (!sys.AccInfo().QryByKm || sys.CurUser().IsMaster) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    return auth.HasRight(QStringLiteral("code"), code.trimmed());
}

QString AccountRightRefusal(const QString& code) { return QStringLiteral("此操作员无科目编码") + code.trimmed() + QStringLiteral("的权限"); }

} // namespace gl

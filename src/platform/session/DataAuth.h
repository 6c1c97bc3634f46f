#pragma once
// Record-level data rights of an operator (aa_holdauth / aa_busobject, roles from UA_Role).
// The authorised list comes back as a sub-query with bound values, never as built text.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace gl {

class DbConnection;
class SysObject;
using DbConnectionPtr = std::shared_ptr<DbConnection>;

// A sub-query over the rights whose rows carry the authorised codes in column cACCode
// (customer / vendor: the iID of the authorised units). Three states:
// unrestricted (empty sql: no list applies), none (no right at all) and a list.
struct AuthSubQuery {
    QString sql;                // "" when unrestricted or none
    QVariantList params;        // bound values of sql, in order
    bool none = false;          // no right at all (the original's "1=2")

    bool isUnrestricted() const { return !none && sql.isEmpty(); }
    // Text as the original returned it: "" unrestricted, "1=2" none, else the sub-query.
    QString text() const { return none ? QStringLiteral("1=2") : sql; }
    // Condition keeping rows whose field is authorised: "" when unrestricted, "1=2" when none,
    // else "field in (sub-query)". Append params() of the result to the statement's values.
    QString inCondition(const QString& field) const;
};

class DataAuth {
public:
    DataAuth();
    ~DataAuth();
    // conn: company connection of the session (its system database holds roles); userId: the
    // operator. isAdmin: the account-set supervisor (exempt from every right).
    // The original's connection-string form is kept as an overload taking a connection.
    void Init(DbConnectionPtr conn, const QString& userId, bool isAdmin = false);
    void Init(DbConnectionPtr conn, const QString& userId, int, int) { Init(conn, userId, false); }
    bool IsAdmin() const { return isAdmin_; }

    // kind: "code", "department", "person", "fitem" (subKey = project class), "customer",
    // "vendor", "dsign", "user"; mode "R", "W" or "" (any right).
    AuthSubQuery AuthSql(const QString& kind, const QString& subKey = {}, const QString& mode = QStringLiteral("R"));
    // One code: true when the operator may read ("R"), write ("W") or see ("V", kind "user":
    // vouchers of that biller) it. Uncontrolled kinds and the supervisor always pass.
    bool HasRight(const QString& kind, const QString& code, const QString& subKey = {}, const QString& mode = QStringLiteral("R"));
    bool HasRight(const QString& kind, const QString& code, int subKey, const QString& mode) {
        return HasRight(kind, code, subKey ? QString::number(subKey) : QString(), mode);
    }
    // Whether records of kind are under data rights (aa_busobject.bAuthControl).
    bool IsItemControlled(const QString& kind);

private:
    bool controlled(const QString& kind);
    // Kinds of the supervisor's detail rights (GL_mcodeauth) that answer kind/mode: accounts
    // "R" 1 (detail ledgers), "W" 3 (voucher making), "" both; "user" 2 (audit over makers).
    QList<int> detailKinds(const QString& kind, const QString& mode) const;
    // Detail rights of those kinds are in force: some operator has been given one.
    bool detailInForce(const QList<int>& kinds);
    QString userName();
    QString busObject(const QString& kind) const;

    DbConnectionPtr conn_;
    QString userId_;
    QString userName_;
    bool nameRead_ = false;
    bool isAdmin_ = false;
};

// The account rights of the session's operator on the books (option 按科目控制查询权限):
// true when the option is off, the operator is the supervisor or holds the read right.
bool MayReadAccount(SysObject& sys, const QString& code);
// The refusal naming the account: "此操作员无科目编码" + code + "的权限".
QString AccountRightRefusal(const QString& code);

} // namespace gl

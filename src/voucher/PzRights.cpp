/*
 * Turns the operator's data rights into answers of yes or no and into SQL conditions that callers
 * append to their statements. InitDataRights runs at the start of a call and fills the rights
 * cache and the work table of project rights, while the other checks read the options and the
 * session themselves. GetAuthSql is the centre of the conditions: it returns text and bound values
 * together, and VoucherListRights joins two of its results. An empty condition means that nothing
 * is restricted. Tasks are begun and ended here as well, with their errors shown and cleared.
 */
#include "PzRights.h"
#include "PzState.h"

#include "platform/db/DbRecordset.h"

#include "PzUtil.h"
#include "platform/ui/MsgBox.h"

namespace gl::pz {

void InitDataRights()
{
    PzCallState& c = pzc();
    // A fresh cache, so that no flag of an earlier call survives.
    c.rights = DataRightCache{};
    const bool assRight = pzsys().option(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    c.rights.noItemRights = !assRight;
    // The supervisor is not restricted by item rights, so the work table stays unfilled for him.
    if (pzsys().isAdmin()) {
        c.rights.isAdmin = true;
        c.rights.noItemRights = true;
        return;
    }
    DbConnection& db = acc();
    // The table is asked only while the option leaves item rights on; without a controlled 'fitem'
    // object they are switched off after all.
    if (!c.rights.noItemRights)
        c.rights.noItemRights = db.scalar(QStringLiteral("SELECT count(*) FROM aa_busobject WHERE lower(cBusObId) = 'fitem' AND bAuthControl <> 0")).toInt() == 0;
    if (c.rights.noItemRights || c.tmpItemAuth.isEmpty()) return;
    // The operator's project rights, with those of his roles merged in.
    const QString user = pzsys().userId();
    // The operator's own rows go in first, because the role rows below are merged into what is
    // already there.
    db.Execute(QStringLiteral("INSERT INTO %1 (cBusObId, cUserId, cACCode, isUserGroup, cClassCode, cFuncId, IsDefault) "
                              "SELECT cBusObId, cUserId, cACCode, isUserGroup, cClassCode, cFuncId, IsDefault FROM aa_holdauth "
                              "WHERE cBusObId = 'fitem' AND isUserGroup = 0 AND cUserId = ?").arg(c.tmpItemAuth),
               {user});
    DbRecordset roles = db.OpenRecordset(QStringLiteral("SELECT cACCode, cClassCode, cFuncId, IsDefault FROM aa_holdauth WHERE cBusObId = 'fitem' "
                                                        "AND isUserGroup = 1 AND cUserId IN (SELECT cGroup_Id FROM kvsystem.UA_Role WHERE cUser_Id = ?)"),
                                         {user});
    // A role row for a project and class not yet present is added under the operator's own id, as
    // if granted to him. For a present one the role's letters are appended: "R" and then "RW"
    // gives "RRW", so letters can repeat. IsDefault stays as the first row set it.
    for (; !roles.Eof(); roles.MoveNext()) {
        const QVariantList key{roles.str(QStringLiteral("cACCode")), roles.str(QStringLiteral("cClassCode"))};
        if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE cACCode = ? AND cClassCode = ?").arg(c.tmpItemAuth), key).toInt() == 0)
            db.Execute(QStringLiteral("INSERT INTO %1 (cBusObId, cUserId, cACCode, isUserGroup, cClassCode, cFuncId, IsDefault) "
                                      "VALUES ('fitem', ?, ?, 0, ?, ?, ?)").arg(c.tmpItemAuth),
                       {user, key[0], key[1], roles.str(QStringLiteral("cFuncId")), roles.integer(QStringLiteral("IsDefault"))});
        else
            db.Execute(QStringLiteral("UPDATE %1 SET cFuncId = cFuncId || ? WHERE cACCode = ? AND cClassCode = ?").arg(c.tmpItemAuth),
                       {roles.str(QStringLiteral("cFuncId")), key[0], key[1]});
    }
}

bool HasDataRight(const QString& kind, const QString& code, const QString& cls, const QString& mode)
{
    // Read from the option on each call and not from the cache of InitDataRights, so the answer
    // does not depend on that having run. With the option off, any kind is allowed.
    const bool assRight = pzsys().option(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    if (!assRight || cls == QLatin1String("ch")) return true;
    return pzsys().hasRight(kind, code, cls, mode);
}

bool CheckBillerRight(PzSession& s, const QString& billerName)
{
    return s.hasRight(QStringLiteral("user"), billerName, QStringLiteral("0"), QStringLiteral("V"));
}

bool TaskBeginEnd(QString& id, int flag, bool showMessage)
{
    PzSession& s = pzsys();
    // The id is rewritten in the caller's variable. A later call with the same variable finds "GF"
    // and leaves it as it is.
    if (s.isGroupMode() && id.startsWith(QLatin1String("GL"), Qt::CaseInsensitive)) id.replace(QLatin1Char('L'), QLatin1Char('F'));
    if (s.taskExec(id, flag)) return true;
    bool result = false;
    if (flag != 0) {
        // Error 22 counts as a successful begin. For an end (flag 0) a failure gives false without
        // a message.
        if (s.errNumber() == 22) {
            result = true;
        } else if (showMessage) {
            const QString d = s.errDescription();
            pzMsg(d.trimmed().isEmpty() ? QStringLiteral("[") + s.authName(id) + QStringLiteral("] 功能暂不能执行") : d,
                  ui::vbCritical);
        }
    }
    // Cleared on all failing paths, so the session does not carry this error into the next check.
    s.clearError();
    return result;
}

void AddCashFlowAuth()
{
    const QString id = pzsys().isGroupMode() ? QStringLiteral("GF0077") : QStringLiteral("GL0077");
    try {
        auto sys = pzsys().sysConn();
        if (!sys || !sys->tableExists(QStringLiteral("UA_Auth"))) return;
        // The NOT EXISTS test makes repeated calls harmless: the row is inserted the first time
        // and skipped later. Errors are swallowed, because the caller can go on without the entry.
        sys->Execute(QStringLiteral("INSERT INTO UA_Auth (cAuth_id, cAuth_name) SELECT ?, ? WHERE NOT EXISTS "
                                    "(SELECT 1 FROM UA_Auth WHERE cAuth_id = ?)"),
                     {id, QStringLiteral("现金流量"), id});
    } catch (...) {
    }
}

} // namespace gl::pz

namespace gl::pz {

namespace {
// The option that puts a kind under record rights.
bool kindInForce(const QString& kind)
{
    // Kinds not listed give false, and GetAuthSql then adds no condition for them.
    const QString k = kind.toLower();
    if (k == QLatin1String("code")) return optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCode"));
    if (k == QLatin1String("dsign")) return optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB"));
    if (k == QLatin1String("department") || k == QLatin1String("person") || k == QLatin1String("customer") ||
        k == QLatin1String("vendor") || k == QLatin1String("fitem"))
        return optionTrue(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"));
    return false;
}

// Anything but "W" is read as "R": " w " gives "W", while "V" or an empty text gives "R".
QString normMode(const QString& mode) { return mode.trimmed().toUpper() == QLatin1String("W") ? QStringLiteral("W") : QStringLiteral("R"); }
} // namespace

AuthCondition GetAuthSql(const QString& field, const QString& kind, const QString& itemClass, const QString& deptField, const QString& mode)
{
    AuthCondition out;
    // A column name cannot be bound as a value and goes into the text itself, hence the check.
    const QString f = DbConnection::checkedIdentifier(field);
    const QString k = kind.toLower();
    if (pzsys().isAdmin()) return out;
    if (k == QLatin1String("viewotherpz")) {
        // The audit and sign modes work on vouchers of other makers, so this limit is not applied
        // there.
        if (pzc().mode != ModeAudit && pzc().mode != ModeSign && !optionTrue(QStringLiteral("GL"), QStringLiteral("bViewOtherPZ"))) {
            out.sql = QStringLiteral(" and ") + f + QStringLiteral(" = ?");
            out.params << pzsys().userName();
        }
        return out;
    }
    if (k == QLatin1String("fitem") && itemClass == QLatin1String("ch")) return out;
    if (!kindInForce(k)) return out;
    // The class matters for projects alone; for other kinds an empty one is passed.
    const AuthSubQuery q = pzsys().authSql(k, k == QLatin1String("fitem") ? itemClass : QString(), normMode(mode));
    if (q.isUnrestricted()) return out;
    // Account and voucher type must be in the permitted list. For the other kinds a NULL column
    // passes, since a line without a customer has nothing to restrict.
    const bool codeLike = k == QLatin1String("code") || k == QLatin1String("dsign");
    // With no permitted code at all, account and type match no row ("1=2"), while the other kinds
    // keep the rows where the column is empty.
    if (q.none) {
        out.sql = codeLike ? QStringLiteral(" and 1=2 ") : QStringLiteral(" and ") + f + QStringLiteral(" is null ");
        return out;
    }
    out.params = q.params;
    if (codeLike) {
        out.sql = QStringLiteral(" and ") + f + QStringLiteral(" in (") + q.sql + QStringLiteral(") ");
    } else if (k == QLatin1String("department")) {
        // With deptField "h" the condition reads h.cperson_id; without one the column stands
        // unqualified.
        const QString d = deptField.isEmpty() ? QString() : DbConnection::checkedIdentifier(deptField) + QLatin1Char('.');
        out.sql = QStringLiteral(" and (") + f + QStringLiteral(" is null or (") + d + QStringLiteral("cperson_id is null and ") + f +
                  QStringLiteral(" in (") + q.sql + QStringLiteral("))) ");
    } else if (k == QLatin1String("customer") || k == QLatin1String("vendor")) {
        // The rights query yields iID values here, so they are translated into customer or vendor
        // codes by a query around it.
        const bool cus = k == QLatin1String("customer");
        out.sql = QStringLiteral(" and (") + f + QStringLiteral(" is null or ") + f +
                  (cus ? QStringLiteral(" in (select cCusCode from customer where iID in (") : QStringLiteral(" in (select cVenCode from vendor where iID in (")) +
                  q.sql + QStringLiteral("))) ");
    } else {
        out.sql = QStringLiteral(" and (") + f + QStringLiteral(" is null or ") + f + QStringLiteral(" in (") + q.sql + QStringLiteral(")) ");
    }
    return out;
}

AuthCondition VoucherListRights(const QString& prefix)
{
    const AuthCondition types = GetAuthSql(prefix + QStringLiteral("csign"), QStringLiteral("dsign"));
    const AuthCondition own = GetAuthSql(prefix + QStringLiteral("cbill"), QStringLiteral("viewotherpz"));
    // The values must follow the order of the question marks: types first, then the maker.
    // Swapping one sum without the other would bind them to the wrong columns.
    return {types.sql + own.sql, types.params + own.params};
}

bool LoadAuthControl()
{
    if (pzsys().isAdmin()) return false;
    // One of the two options is enough to go on; then at least one of the listed objects must be
    // under control as well.
    if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj")) && !optionTrue(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ")))
        return false;
    return acc().scalar(QStringLiteral("SELECT count(*) FROM aa_busobject WHERE iAuthType = 0 AND bAuthControl <> 0 AND cBusObId IN "
                                       "('code', 'customer', 'department', 'dsign', 'fitem', 'person', 'vendor')")).toInt() > 0;
}

} // namespace gl::pz

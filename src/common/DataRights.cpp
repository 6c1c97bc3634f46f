/*
 * Decides whether an operator may read the archive rows a selection covers, and words the refusal.
 * Customers, vendors and the persons of a grid are tested row by row with HasRight. Accounts,
 * departments, persons and items are tested in a single query: firstRefused compares the wanted
 * rows with the list from AuthSql, and refuseWith turns its result into the verdict and the
 * prompt. The checks stop at the first refused row and write prompt only on refusal, so it has
 * meaning only after false.
 */
#include "common/DataRights.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QVariantList>

namespace gl::common {

bool CheckDwAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& code, QString& prompt,
                 const QString& name)
{
    const bool cus = table.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0;
    // Tables other than these two are not governed by this check and pass.
    if (!cus && table.compare(QLatin1String("vendor"), Qt::CaseInsensitive) != 0) return true;
    const QString kind = cus ? QStringLiteral("customer") : QStringLiteral("vendor");
    const QString refused = cus ? QStringLiteral("此操作员无客户：") : QStringLiteral("此操作员无供应商：");
    // With a code, only that code is asked about, and name serves just for the prompt. A blank
    // code asks for the whole archive: the operator needs the right to each unit, and the first
    // one missing in code order is named.
    if (!code.trimmed().isEmpty()) {
        if (auth.HasRight(kind, code.trimmed())) return true;
        prompt = refused + name + QStringLiteral("的权限");
        return false;
    }
    DbRecordset rs = acc.OpenRecordset(cus ? QStringLiteral("SELECT cCusCode AS c, cCusAbbName AS n FROM customer ORDER BY cCusCode")
                                           : QStringLiteral("SELECT cVenCode AS c, cVenAbbName AS n FROM vendor ORDER BY cVenCode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (auth.HasRight(kind, rs.str(QStringLiteral("c")).trimmed())) continue;
        prompt = refused + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
        return false;
    }
    return true;
}


bool CheckDwRangeAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& from, const QString& to,
                      QString& prompt)
{
    // Anything that is not "customer" counts as vendor here, unlike in CheckDwAuth, which passes
    // other tables.
    const bool cus = table.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0;
    const QString kind = cus ? QStringLiteral("customer") : QStringLiteral("vendor");
    const QString col = cus ? QStringLiteral("cCusCode") : QStringLiteral("cVenCode");
    QString a = from.trimmed(), b = to.trimmed();
    // Reversed ends are put in order: "C20" to "C10" is checked as C10 to C20. Both must be given,
    // because a blank end means open; swapping "C20" with a blank would turn "from C20" into "up
    // to C20".
    if (!a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) > 0) std::swap(a, b);
    QString sql = cus ? QStringLiteral("SELECT cCusCode AS c, cCusAbbName AS n FROM customer WHERE 1 = 1")
                      : QStringLiteral("SELECT cVenCode AS c, cVenAbbName AS n FROM vendor WHERE 1 = 1");
    QVariantList params;
    if (!a.isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(col);
        params << a;
    }
    if (!b.isEmpty()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(col);
        params << b;
    }
    const QString refused = cus ? QStringLiteral("此操作员无客户：") : QStringLiteral("此操作员无供应商：");
    // The column order of the placeholders follows the order in which the ends were appended
    // above. A range that holds no unit passes.
    for (DbRecordset rs = acc.OpenRecordset(sql + QStringLiteral(" ORDER BY ") + col, params); !rs.Eof(); rs.MoveNext()) {
        if (auth.HasRight(kind, rs.str(QStringLiteral("c")).trimmed())) continue;
        prompt = refused + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
        return false;
    }
    return true;
}

bool CheckGridDeptPersonAuth(DataAuth& auth, DbConnection& acc, const QStringList& codes, const QString& kind, int mode,
                             QString& prompt)
{
    const bool dept = kind.compare(QLatin1String("Department"), Qt::CaseInsensitive) == 0;
    if (!dept && kind.compare(QLatin1String("Person"), Qt::CaseInsensitive) != 0) return true;
    // Mode 1 starts at the second entry and leaves the first untested.
    for (qsizetype i = mode == 1 ? 1 : 0; i < codes.size(); ++i) {
        const QString code = codes.at(i).trimmed();
        if (dept) {
            // CheckDataAuth matches by prefix, so a department's subordinate codes are tested with
            // it, and a blank entry requires the right to all departments.
            if (!CheckDataAuth(auth, acc, AuthDepartment, code, prompt)) return false;
            continue;
        }
        // A blank entry asks for all persons, while a code asks for that person alone. A code that
        // is not in the table finds no row and passes.
        DbRecordset rs = code.isEmpty()
            ? acc.OpenRecordset(QStringLiteral("SELECT cPersonCode AS c, cPersonName AS n FROM person ORDER BY cPersonCode"))
            : acc.OpenRecordset(QStringLiteral("SELECT cPersonCode AS c, cPersonName AS n FROM person WHERE cPersonCode = ?"), {code});
        for (; !rs.Eof(); rs.MoveNext()) {
            if (auth.HasRight(QStringLiteral("person"), rs.str(QStringLiteral("c")).trimmed())) continue;
            prompt = QStringLiteral("此操作员无业务员") + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
            return false;
        }
    }
    return true;
}

namespace {

QString refusal(const QString& what, const QString& name) { return QStringLiteral("此操作员无") + what + name + QStringLiteral("的权限"); }

// The first of the archive rows (a query whose select list names the code c and the text n of
// the prompt) that is not in the authorised list, in code order: its text, or null when the
// operator may read them all.
QString firstRefused(DbConnection& acc, const AuthSubQuery& list, const QString& rows, const QVariantList& params)
{
    // The result has three meanings: null for nothing refused, "" for a refused row without a
    // text, otherwise the text of the refused row.
    if (list.isUnrestricted()) return {};
    QVariantList p = params;
    QString sql = QStringLiteral("SELECT Ta.c AS c, Ta.n AS n FROM (") + rows + QStringLiteral(") Ta");
    // With none set there is no list to join, so each wanted row counts as refused and the first
    // by code is returned. Otherwise the outer join keeps the rows that have no partner: wanted
    // 10, 20, 30 against a list of 10, 30 leaves 20.
    if (!list.none) {
        sql += QStringLiteral(" LEFT OUTER JOIN (") + list.sql + QStringLiteral(") Tc ON Ta.c = Tc.cACCode WHERE Tc.cACCode IS NULL");
        // The list's placeholders stand after those of rows in the SQL, so its values are appended
        // last.
        p += list.params;
    }
    DbRecordset rs = acc.OpenRecordset(sql + QStringLiteral(" ORDER BY Ta.c LIMIT 1"), p);
    if (rs.Eof()) return {};
    const QString n = rs.str(QStringLiteral("n")).trimmed();
    // A Null name would read as "nothing refused" in refuseWith and let the row pass, so it is
    // turned into an empty string that is not null.
    return n.isNull() ? QStringLiteral("") : n;
}

// " and (col >= F and col <= T or col like T%)" with the open ends left out.
QString rangeCondition(const QString& col, const QString& from, const QString& to, QVariantList& params)
{
    // The condition starts with " AND", so the caller's SQL must already have a WHERE with
    // something in it. Values are appended to params in the order of their placeholders, and the
    // caller must have added those of any earlier text before.
    if (from.isEmpty() && to.isEmpty()) return {};
    if (to.isEmpty()) {
        params << from;
        return QStringLiteral(" AND %1 >= ?").arg(col);
    }
    QString lower;
    if (!from.isEmpty()) {
        lower = QStringLiteral("%1 >= ? AND ").arg(col);
        params << from;
    }
    // The LIKE part brings in the codes below the upper end. From "1001" to "1002" binds "1001",
    // "1002" and "1002%", so "100201", which sorts after "1002", is still covered.
    params << to << likeEscape(to) + QLatin1Char('%');
    // The outer parentheses keep the OR from reaching past the conditions that stand before it in
    // the caller's WHERE.
    return QStringLiteral(" AND ((%1%2 <= ?) OR %2 LIKE ? ESCAPE '!')").arg(lower, col);
}

bool refuseWith(const QString& name, const QString& what, QString& prompt)
{
    // This must stay isNull: with isEmpty a refused row without a name would count as allowed.
    if (name.isNull()) return true;
    prompt = refusal(what, name);
    return false;
}

bool isInventoryClass(const ItemClassRec& cls) { return cls.Code.trimmed().compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0; }

// Units of a class query (code c, abbreviation n), each through CheckDwAuth.
bool unitRowsReadable(DataAuth& auth, DbConnection& acc, const QString& table, const QString& sql, const QVariantList& params,
                      QString& prompt)
{
    // The query has to name its columns c and n. The abbreviation is handed on so that a refusal
    // can show it.
    for (DbRecordset rs = acc.OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
        if (!CheckDwAuth(auth, acc, table, rs.str(QStringLiteral("c")).trimmed(), prompt, rs.str(QStringLiteral("n")).trimmed())) return false;
    return true;
}

// clsCode names the class column in both the unit table and the class table, as the join in
// unitClassRows expects.
struct UnitTables {
    QString unit, cls, code, abbr, clsCode;
};

UnitTables unitTables(const QString& table)
{
    // Any table but customer gives the vendor names. The unit name returned is one that
    // CheckDwAuth recognises, so its early pass for foreign tables is not taken.
    if (table.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("customer"), QStringLiteral("customerclass"), QStringLiteral("cCusCode"), QStringLiteral("cCusAbbName"),
                QStringLiteral("cCCCode")};
    return {QStringLiteral("vendor"), QStringLiteral("vendorclass"), QStringLiteral("cVenCode"), QStringLiteral("cVenAbbName"),
            QStringLiteral("cVCCode")};
}

QString unitClassRows(const UnitTables& t)
{
    // WHERE 1 = 1 lets callers append " AND ..." freely. The inner join leaves out units whose
    // class code has no row in the class table, so those are not tested.
    return QStringLiteral("SELECT u.%1 AS c, u.%2 AS n FROM %3 u INNER JOIN %4 k ON u.%5 = k.%5 WHERE 1 = 1")
        .arg(t.code, t.abbr, t.unit, t.cls, t.clsCode);
}

} // namespace

bool NeedAuthCheck(int option, int supervisor) { return option != 0 && supervisor == 0; }

bool OpenDataAuth(DataAuth& auth, int kind)
{
    static const char* const keys[] = {"code", "department", "fitem", "customer", "vendor", "person"};
    // True means that reading this kind is restricted for the operator, not that it is permitted.
    // Kind 2 is asked through IsItemControlled, so its entry in keys only holds the place for the
    // indexes after it.
    if (kind < 0 || kind > 5) return false;
    if (kind == 2) return auth.IsItemControlled(QStringLiteral("fitem"));
    return !auth.AuthSql(QString::fromLatin1(keys[kind])).isUnrestricted();
}

// The empty code turns into the pattern "%", which covers all departments.
bool CheckAllDeptAuth(DataAuth& auth, DbConnection& acc, QString& prompt) { return CheckDataAuth(auth, acc, AuthDepartment, QString(), prompt); }

bool CheckDataAuth(DataAuth& auth, DbConnection& acc, int kind, const QString& code, QString& prompt)
{
    const QString c = code.trimmed();
    switch (kind) {
    // An account is tested with everything whose code starts alike: "1001" also covers "100101",
    // and a blank code the whole table. The code is selected as the text too, so the prompt shows
    // the code.
    case AuthAccount:
        return refuseWith(firstRefused(acc, auth.AuthSql(QStringLiteral("code")),
                                       QStringLiteral("SELECT ccode AS c, ccode AS n FROM code WHERE ccode LIKE ? ESCAPE '!'"),
                                       {likeEscape(c) + QLatin1Char('%')}),
                          QStringLiteral("科目编码"), prompt);
    case AuthDepartment:
        return refuseWith(firstRefused(acc, auth.AuthSql(QStringLiteral("department")),
                                       QStringLiteral("SELECT cDepCode AS c, cDepName AS n FROM department WHERE cDepCode LIKE ? ESCAPE '!'"),
                                       {likeEscape(c) + QLatin1Char('%')}),
                          QStringLiteral("部门："), prompt);
    // Persons are compared for equality, not by prefix, so "01" does not draw in "011"; a blank
    // code asks for all of them.
    case AuthPerson:
        return refuseWith(firstRefused(acc, auth.AuthSql(QStringLiteral("person")),
                                       c.isEmpty() ? QStringLiteral("SELECT cPersonCode AS c, cPersonName AS n FROM person")
                                                   : QStringLiteral("SELECT cPersonCode AS c, cPersonName AS n FROM person WHERE cPersonCode = ?"),
                                       c.isEmpty() ? QVariantList{} : QVariantList{c}),
                          QStringLiteral("业务员"), prompt);
    // Other kinds are not decided here and pass.
    default:
        return true;
    }
}

QString AccountBookRefusal(SysObject& sys, const QString& account)
{
    // An empty result means the book may be shown: the option is off, the operator is a master,
    // the account is blank, or the check passed. Otherwise the result is the text of the refusal.
    if (!NeedAuthCheck(sys.AccInfo().QryByKm ? 1 : 0, sys.CurUser().IsMaster ? 1 : 0) || account.trimmed().isEmpty()) return {};
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    QString prompt;
    return CheckDataAuth(auth, *sys.AccConn(), AuthAccount, account, prompt) ? QString() : prompt;
}

bool CheckRangeAuth(DataAuth& auth, DbConnection& acc, int kind, const QString& from, const QString& to, QString& prompt,
                    const QString& extra, const QVariantList& extraParams)
{
    if (kind != AuthAccount && kind != AuthDepartment) return true;
    const bool dept = kind == AuthDepartment;
    const AuthSubQuery list = auth.AuthSql(dept ? QStringLiteral("department") : QStringLiteral("code"));
    // Tested before the range is looked at, so an operator without any right is refused even when
    // the range holds no row, and with a prompt that names no code.
    if (list.none) {
        prompt = dept ? QStringLiteral("此操作员无任何部门权限！") : QStringLiteral("此操作员无任何科目权限！");
        return false;
    }
    QString a = from.trimmed(), b = to.trimmed();
    if (dept && !a.isEmpty() && !b.isEmpty() && a > b) std::swap(a, b);
    // extra stands before the range condition in the SQL, so its values go in first and
    // rangeCondition appends its own after them.
    QVariantList params = extraParams;
    QString rows = dept ? QStringLiteral("SELECT cDepCode AS c, cDepName AS n FROM department WHERE 1 = 1")
                        : QStringLiteral("SELECT ccode AS c, ccode AS n FROM code WHERE 1 = 1");
    // extra is added as it is after WHERE 1 = 1 and must therefore bring its own leading " AND".
    // It is joined by +, not through arg, so a percent sign in it stays untouched.
    rows += extra + rangeCondition(dept ? QStringLiteral("cDepCode") : QStringLiteral("ccode"), a, b, params);
    return refuseWith(firstRefused(acc, list, rows, params), dept ? QStringLiteral("部门：") : QStringLiteral("科目编码"), prompt);
}

bool CheckAccGradeAuth(DataAuth& auth, DbConnection& acc, const QString& mode, QString& prompt, const QString& from,
                       const QString& to, int gradeFrom, int gradeTo)
{
    QString rows = QStringLiteral("SELECT ccode AS c, ccode AS n FROM code WHERE ");
    QVariantList params;
    // This mode looks at end accounts only and ignores both grades.
    if (mode.compare(QLatin1String("EndGrade"), Qt::CaseInsensitive) == 0) {
        rows += QStringLiteral("bend = 1");
    } else if (mode.compare(QLatin1String("Grade"), Qt::CaseInsensitive) == 0) {
        // The constant condition gives the optional parts something to follow with AND. A grade of
        // 0 or less leaves its side open: 0 and 2 bind just "igrade <= 2".
        rows += QStringLiteral("1 = 1");
        if (gradeFrom > 0) { rows += QStringLiteral(" AND igrade >= ?"); params << gradeFrom; }
        if (gradeTo > 0) { rows += QStringLiteral(" AND igrade <= ?"); params << gradeTo; }
    } else {
        // A mode that is neither of the two names asks for no check and passes.
        return true;
    }
    // The grade values are already in params at this point, matching their place before the code
    // range in the SQL.
    rows += rangeCondition(QStringLiteral("ccode"), from.trimmed(), to.trimmed(), params);
    return refuseWith(firstRefused(acc, auth.AuthSql(QStringLiteral("code")), rows, params), QStringLiteral("科目编码"), prompt);
}

bool CheckItemAuth(DataAuth& auth, DbConnection& acc, int mode, const ItemClassRec& cls, QString& prompt, const QString& itemCode,
                   const QString& condition, const QVariantList& conditionParams)
{
    // The class with the code "ch" is not checked against item rights, and a mode outside 0 to 2
    // passes as well.
    if (isInventoryClass(cls) || mode < 0 || mode > 2) return true;
    const AuthSubQuery list = auth.AuthSql(QStringLiteral("fitem"), cls.Code.trimmed(), QString());
    if (list.isUnrestricted()) return true;
    // The table name comes from the class record and cannot be bound, so it goes through
    // checkedIdentifier before it is put into the SQL.
    const QString items = DbConnection::checkedIdentifier(cls.ItemTable);
    QString rows = QStringLiteral("SELECT %1.citemcode AS c, %1.citemname AS n FROM %1").arg(items);
    QVariantList params;
    // Mode 1 narrows the rows to one item, mode 2 to the caller's condition; mode 0, or mode 2
    // with a blank condition, tests all items of the class.
    if (mode == 1) {
        rows += QStringLiteral(" WHERE %1.citemcode = ?").arg(items);
        params << itemCode.trimmed();
    } else if (mode == 2 && !condition.trimmed().isEmpty()) {
        // The parentheses hold a condition with OR together. It is added after arg has run, so a %
        // inside it is not taken for a placeholder. The table has no alias here, so the condition
        // can name columns by the item table itself.
        rows += QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
        params = conditionParams;
    }
    return refuseWith(firstRefused(acc, list, rows, params), QStringLiteral("项目："), prompt);
}

bool CheckItemClassAuth(DataAuth& auth, DbConnection& acc, const ItemClassRec& cls, const QString& category, QString& prompt,
                        int gradeFrom, int gradeTo)
{
    // A blank category passes even when grades are given, because this test comes before they are
    // looked at.
    if (isInventoryClass(cls) || category.trimmed().isEmpty()) return true;
    const AuthSubQuery list = auth.AuthSql(QStringLiteral("fitem"), cls.Code.trimmed(), QString());
    if (list.isUnrestricted()) return true;
    const QString items = DbConnection::checkedIdentifier(cls.ItemTable), cats = DbConnection::checkedIdentifier(cls.CatTable);
    QString rows = QStringLiteral("SELECT i.citemcode AS c, i.citemname AS n FROM %1 i INNER JOIN %2 k ON i.citemccode = k.citemccode WHERE ")
                       .arg(items, cats);
    QVariantList params;
    // With both grades positive the rows are chosen by the grade of their category, and the
    // category text plays no further part. Grades 1 and 2 bind 1 and 2; grades 1 and 0 go to the
    // name branch instead.
    if (gradeFrom > 0 && gradeTo > 0) {
        rows += QStringLiteral("k.iItemCgrade >= ? AND k.iItemCgrade <= ?");
        params << gradeFrom << gradeTo;
    } else {
        // Matches the category's name from its start, not its code, so categories whose names
        // begin alike are tested together.
        rows += QStringLiteral("k.citemcname LIKE ? ESCAPE '!'");
        params << likeEscape(category.trimmed()) + QLatin1Char('%');
    }
    return refuseWith(firstRefused(acc, list, rows, params), QStringLiteral("项目："), prompt);
}

bool CheckDwClassAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& prefix, QString& prompt)
{
    const UnitTables t = unitTables(table);
    QString sql = unitClassRows(t);
    QVariantList params;
    // The prefix applies to the class code: "01" covers units of class "01" and of "0102". A blank
    // prefix tests all units that have a class.
    if (!prefix.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND u.%1 LIKE ? ESCAPE '!'").arg(t.clsCode);
        params << likeEscape(prefix.trimmed()) + QLatin1Char('%');
    }
    // Ordering by unit code makes the prompt name the lowest refused code.
    return unitRowsReadable(auth, acc, t.unit, sql + QStringLiteral(" ORDER BY u.%1").arg(t.code), params, prompt);
}

bool LoadDwByClass(DataAuth& auth, DbConnection& acc, const QString& table, const QString& classFrom, const QString& classTo,
                   QString& prompt)
{
    const UnitTables t = unitTables(table);
    QString sql = unitClassRows(t);
    QVariantList params;
    // Both ends are inclusive, and a blank one leaves its side open. The values are added in the
    // same order as their conditions.
    if (!classFrom.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND k.%1 >= ?").arg(t.clsCode);
        params << classFrom.trimmed();
    }
    if (!classTo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND k.%1 <= ?").arg(t.clsCode);
        params << classTo.trimmed();
    }
    // Only the verdict and the prompt come out of this; the units read are not handed back. Rows
    // run by class first, so the prompt names the first refused unit of the lowest class
    // concerned.
    return unitRowsReadable(auth, acc, t.unit, sql + QStringLiteral(" ORDER BY k.%1, u.%2").arg(t.clsCode, t.code), params, prompt);
}

} // namespace gl::common

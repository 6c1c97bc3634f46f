/*
 * Reads code and name pairs from the archive tables, shapes them into combo entries, condition
 * lists and captions, and decides whether the operator may read a chosen item. The archive lists
 * run through wlReadCodes, which trims and sorts in memory; wlItemComboRole maps a book kind to
 * the role that decides which list fills its combo and how an entry is turned back into a code.
 * The rights checks share one shape: an early pass for admins or when the account set's switch is
 * off, then a DataAuth initialised for the current operator, then a lookup that fills prompt on
 * refusal. Names by key field come from GetDwKindName, with DwKindNames as its cache for long
 * runs.
 */
#include "books/current/WlLists.h"

#include "common/ArchiveLookup.h"
#include "common/BaseData.h"
#include "common/DataRights.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <algorithm>
#include <optional>

namespace gl::books::current {

// Without a locale, QString::compare goes by character code and is case sensitive, so "B1" comes
// before "a1". The salesperson names are sorted by this rule too.
bool wlCodeLess(const QString& a, const QString& b) { return QString::compare(a, b) < 0; }

QList<std::pair<QString, QString>> wlReadCodes(SysObject& sys, const QString& sql, const QVariantList& params)
{
    QList<std::pair<QString, QString>> out;
    for (RowScan q(*sys.AccConn(), sql, params); q.next();) {
        // Trimming comes before both the empty test and the sort, so a code of blanks alone is
        // dropped and a padded code sorts with its bare form.
        QString c = QString::fromUtf8(q.utf8(0)).trimmed();
        if (!c.isEmpty()) out.append({std::move(c), QString::fromUtf8(q.utf8(1)).trimmed()});
    }
    // The sort must stay stable: wlItemComboEntries keeps the first of several equal codes, which
    // is then the row read first.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return wlCodeLess(a.first, b.first); });
    return out;
}

// Column and table names come from the fixed literals below, chosen by role and side, while the
// caller's codes enter the statement only as bound parameters. The side matters for units and unit
// classes alone.
QList<std::pair<QString, QString>> wlArchiveCodes(SysObject& sys, WlRole role, WlSide side, const QString& from, const QString& to,
                                                  const QString& only)
{
    const bool cus = side == WlSide::Customer;
    QString code, name, table;
    switch (role) {
    case WlRole::Account:
        code = QStringLiteral("ccode");
        name = QStringLiteral("ccode_name");
        table = QStringLiteral("code");
        break;
    case WlRole::Dept:
        code = QStringLiteral("cDepCode");
        name = QStringLiteral("cDepName");
        table = QStringLiteral("department");
        break;
    case WlRole::Unit:
        code = cus ? QStringLiteral("cCusCode") : QStringLiteral("cVenCode");
        name = cus ? QStringLiteral("cCusAbbName") : QStringLiteral("cVenAbbName");
        table = cus ? QStringLiteral("customer") : QStringLiteral("vendor");
        break;
    case WlRole::UnitClass:
        code = cus ? QStringLiteral("cCCCode") : QStringLiteral("cVCCode");
        name = cus ? QStringLiteral("cCCName") : QStringLiteral("cVCName");
        table = cus ? QStringLiteral("customerclass") : QStringLiteral("vendorclass");
        break;
    case WlRole::District:
        code = QStringLiteral("cDCCode");
        name = QStringLiteral("cDCName");
        table = QStringLiteral("districtclass");
        break;
    // Roles without an archive here, Salesperson and Period among them, give an empty list and run
    // no query.
    default: return {};
    }
    // Each condition adds its parameters in the order of its placeholders. A new condition has to
    // append to both lists at the same point, or the values bind to the wrong marks.
    QStringList where;
    QVariantList params;
    if (role == WlRole::Unit && !only.isEmpty()) {
        where << code + QStringLiteral(" = ?");
        params << only;
    }
    if (role == WlRole::Unit && !from.isEmpty()) {
        where << code + QStringLiteral(" >= ?");
        params << from;
    }
    // The upper end takes in the longer codes below it: with to = "02" the code "0201" sorts after
    // "02" and fails the first test, but matches LIKE "02%". The code is therefore bound twice,
    // once plain and once as an escaped prefix.
    if (role == WlRole::Unit && !to.isEmpty()) {
        where << QStringLiteral("(%1 <= ? OR %1 LIKE ? ESCAPE '!')").arg(code);
        params << to << likeEscape(to) + QLatin1Char('%');
    }
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(code, name, table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return wlReadCodes(sys, sql, params);
}

QList<std::pair<QString, QString>> wlUnitsInRange(SysObject& sys, WlSide side, const QString& from, const QString& to)
{
    QList<std::pair<QString, QString>> out = wlArchiveCodes(sys, WlRole::Unit, side, from, to);
    // A unit without a short name shows its code in the name's place, "C01" becoming "C01  C01",
    // so the text keeps its two parts and its first word is still the code.
    for (auto& [code, text] : out) text = code + QStringLiteral("  ") + (text.isEmpty() ? code : text);
    return out;
}

WlRole wlItemComboRole(int kind)
{
    // The kind is tested before viewOf is asked, so a kind outside these books gives Period, which
    // wlConditionUnits answers with an empty list.
    if (!isWlKind(kind)) return WlRole::Period;
    switch (viewOf(kind)) {
    case wlUnit:
    case wlThreeCol:
    case wlMultiCol: return WlRole::Unit;
    case wlSalesperson: return WlRole::Salesperson;
    case wlClass: return WlRole::UnitClass;
    case wlDistrict: return WlRole::District;
    default: return WlRole::Period;
    }
}

bool wlItemComboKeepsAll(int kind)
{
    const WlRole r = wlItemComboRole(kind);
    // Unit and Period give false: the unit lists carry no entry for all units.
    return r == WlRole::Salesperson || r == WlRole::UnitClass || r == WlRole::District;
}

QString wlItemComboCode(int kind, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringLiteral("全部")) return {};
    // A salesperson entry is a bare name that may contain blanks, so it must not be cut at the
    // first one as the coded entries are.
    if (wlItemComboRole(kind) == WlRole::Salesperson) return t;
    // The entries are built as code, two blanks, name, so "01  North" gives "01". A code with a
    // blank inside would be cut short here.
    return t.section(QLatin1Char(' '), 0, 0);
}

QStringList wlItemComboEntries(SysObject& sys, WlRole role, WlSide side)
{
    QStringList out;
    if (role == WlRole::Salesperson) {
        QStringList names;
        for (DbRecordset rs = sys.AccConn()->OpenRecordset(
                 QStringLiteral("SELECT DISTINCT cname AS c FROM GL_accvouch WHERE cname <> '' AND cname IS NOT NULL"));
             !rs.Eof(); rs.MoveNext())
            if (const QString n = rs.str(QStringLiteral("c")).trimmed(); !n.isEmpty()) names << n;
        // std::unique drops only neighbouring equals, so the names have to be sorted first.
        std::sort(names.begin(), names.end(), wlCodeLess);
        // A name once, also when trailing blanks told two apart.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    QString last;
    for (const auto& [code, name] : wlArchiveCodes(sys, role, side)) {
        // The list arrives in code order, so comparing with the previous code is enough to drop
        // repeats; the name of the first one stays.
        if (!out.isEmpty() && code == last) continue;
        out << code + QStringLiteral("  ") + name;
        last = code;
    }
    return out;
}

QList<std::pair<QString, QString>> wlProjectClasses(SysObject& sys, const QString& account, bool* complete)
{
    // The full list is read for a single account as well, because the account gives only the class
    // code and the name has to come from here.
    QList<std::pair<QString, QString>> all =
        wlReadCodes(sys, QStringLiteral("SELECT citem_class, citem_name FROM fitem"));
    // The caller may pass null for complete, so each write is guarded. With no account it stays
    // true, even if the class list is empty.
    if (complete) *complete = true;
    if (account.trimmed().isEmpty()) return all;
    const QString cls = sys.KmField(account.trimmed(), 19).toString().trimmed();
    QList<std::pair<QString, QString>> own;
    for (const auto& e : all)
        if (!cls.isEmpty() && e.first == cls) own << e;
    if (complete) *complete = !own.isEmpty();
    return own;
}

QString wlDeptRangeCaption(SysObject& sys, const WlCond& c)
{
    // The unit name lookup takes the side as a number, 0 for customers and 1 for suppliers.
    const int side = sideOf(c.kind) == WlSide::Customer ? 0 : 1;
    DbConnection& db = *sys.AccConn();
    // A blank code gives an empty name without a lookup, so an open end prints nothing beside the
    // dash.
    const auto dept = [&](const QString& code) { return code.trimmed().isEmpty() ? QString() : common::GetDeptName(sys, code.trimmed()); };
    const auto abbr = [&](const QString& code) {
        return code.trimmed().isEmpty() ? QString() : common::GetDwName(db, code.trimmed(), side, 0);
    };
    // The department range; a condition of one department (a row's) names it at both ends.
    const bool one = c.deptFrom.trimmed().isEmpty() && c.deptTo.trimmed().isEmpty();
    // With both range ends blank and dept "D1", the name of D1 stands on both sides of the dash.
    // As soon as one end is filled, dept is ignored and the other end stays blank.
    const QString from = dept(one ? c.dept : c.deptFrom), to = dept(one ? c.dept : c.deptTo);
    return QStringLiteral("部门: ") + from + QStringLiteral(" - ") + to + QString(6, QLatin1Char(' ')) + sideWord(sideOf(c.kind))
           + QStringLiteral(": ") + abbr(c.unitFrom) + QStringLiteral(" - ") + abbr(c.unitTo);
}

QString wlAccountHead(SysObject& sys, const QString& account)
{
    const QString code = account.trimmed();
    if (code.isEmpty()) return QStringLiteral("科目：全部");
    return QStringLiteral("科目：") + sys.KmName(code) + QLatin1Char('(') + code + QLatin1Char(')');
}

QStringList wlConditionUnits(SysObject& sys, const WlCond& c)
{
    const WlRole role = wlItemComboRole(c.kind);
    // These views offer their whole list after "全部"; the unit range of the condition plays no part
    // in it.
    if (wlItemComboKeepsAll(c.kind)) return QStringList{QStringLiteral("全部")} + wlItemComboEntries(sys, role, sideOf(c.kind));
    if (role != WlRole::Unit) return {};
    // The multi-column conditions name their unit alone, the three-column ones their unit or a
    // range: every unit (of the range) is offered.
    const bool range = viewOf(c.kind) == wlUnit || (viewOf(c.kind) == wlThreeCol && !c.unitTo.trimmed().isEmpty());
    // Only the units the operator may read.
    std::optional<DataAuth> auth;
    // auth stays unset for a master operator or when the set does not apply these rights, and the
    // loop below then lets each unit through.
    if (!sys.CurUser().IsMaster && sys.AccInfo().AssRight) {
        auth.emplace();
        auth->Init(sys.AccConn(), sys.CurUser().Id, false);
    }
    const QString kind = sideOf(c.kind) == WlSide::Customer ? QStringLiteral("customer") : QStringLiteral("vendor");
    QStringList out;
    // Empty ends leave the archive query unfiltered. A three-column condition with unitFrom "01"
    // and no unitTo names one unit, not a range, so it lists all units instead of those from "01"
    // on.
    for (const auto& [code, text] :
         wlUnitsInRange(sys, sideOf(c.kind), range ? c.unitFrom.trimmed() : QString(), range ? c.unitTo.trimmed() : QString()))
        if (!auth || auth->HasRight(kind, code)) out << text;
    return out;
}

bool wlUnitReadable(SysObject& sys, bool admin, WlSide side, const QString& code, const QString& name, QString& prompt)
{
    // An empty code means no unit was chosen, so there is nothing to check and prompt is left as
    // it was.
    if (admin || code.isEmpty() || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    // Init ties auth to the connection and the operator and has to run before auth is handed to a
    // check.
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    return common::CheckDwAuth(auth, *sys.AccConn(), side == WlSide::Customer ? QStringLiteral("customer") : QStringLiteral("vendor"), code,
                               prompt, name);
}

bool wlUnitRangeReadable(SysObject& sys, bool admin, WlSide side, const QString& from, const QString& to, QString& prompt)
{
    // Blank ends are no reason to pass early here, unlike the blank code in wlUnitReadable: an
    // open range still covers units and goes on to the range check.
    if (admin || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    return common::CheckDwRangeAuth(auth, *sys.AccConn(), side == WlSide::Customer ? QStringLiteral("customer") : QStringLiteral("vendor"),
                                    from, to, prompt);
}

bool wlDeptRangeReadable(SysObject& sys, bool admin, const QString& from, const QString& to, QString& prompt)
{
    if (admin || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    DbConnection& db = *sys.AccConn();
    // The ends are checked one by one before the range, and the first refusal returns with its own
    // prompt. A blank end names no department and is skipped.
    for (const QString& end : {from, to})
        if (!end.trimmed().isEmpty() && !common::CheckDataAuth(auth, db, common::AuthDepartment, end, prompt)) return false;
    return common::CheckRangeAuth(auth, db, common::AuthDepartment, from, to, prompt);
}

bool wlSalespersonReadable(SysObject& sys, bool admin, const QStringList& names, QString& prompt)
{
    if (admin || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    for (const QString& n : names) {
        // Person rights are held by code while the books carry names, so each name is resolved
        // before it is asked for.
        const QString code = n.trimmed().isEmpty() ? QString() : sys.ResolvePerson(n.trimmed(), 0);
        if (code.isEmpty() || auth.HasRight(QStringLiteral("person"), code)) continue;
        PersonRec p;
        // The prompt takes the name from the person record and falls back to the text passed in
        // when no record is found.
        prompt = QStringLiteral("此操作员无业务员") + (sys.GetPerson(code, p) ? p.Name : n.trimmed()) + QStringLiteral("的权限");
        return false;
    }
    return true;
}

bool wlClassReadable(SysObject& sys, bool admin, WlSide side, const QString& cls, QString& prompt)
{
    if (admin || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    return common::CheckDwClassAuth(auth, *sys.AccConn(), side == WlSide::Customer ? QStringLiteral("customer") : QStringLiteral("vendor"),
                                    cls, prompt);
}

bool wlClassRangeReadable(SysObject& sys, bool admin, WlSide side, const QString& from, const QString& to, QString& prompt)
{
    if (admin || !sys.AccInfo().AssRight) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    // Both ends go to the helper as given, without trimming or swapping, and its result is
    // returned directly.
    return common::LoadDwByClass(auth, *sys.AccConn(), side == WlSide::Customer ? QStringLiteral("customer") : QStringLiteral("vendor"),
                                 from, to, prompt);
}

bool wlAccountsReadable(SysObject& sys, bool admin, const QStringList& accounts, QString& prompt)
{
    // Account rights hang on their own switch, QryByKm, not on AssRight as the other checks do, so
    // one can apply without the other.
    if (admin || !sys.AccInfo().QryByKm) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    for (const QString& a : accounts) {
        if (a.trimmed().isEmpty() || auth.HasRight(QStringLiteral("code"), a.trimmed())) continue;
        // The first refused account ends the loop, so the prompt names that one even when later
        // accounts would be refused too.
        prompt = QStringLiteral("此操作员无科目编码") + a.trimmed() + QStringLiteral("的权限");
        return false;
    }
    return true;
}

QString GetDwKindName(SysObject& sys, const QString& field, const QString& code, int cusOrSup)
{
    DbConnection& c = *sys.AccConn();
    // Field names match exactly and with case: "cName" is answered as a person, "cname" falls
    // through to the empty result.
    auto is = [&field](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&field](const char* n) { return field == QLatin1String(n); });
    };
    if (is({"cCode"})) return sys.KmName(code);
    if (is({"cDwCode", "ccus_id", "csup_id"})) return common::GetDwName(c, code, cusOrSup, 2);
    if (is({"cDeptCode", "cdept_id"})) return common::GetDeptByCodeOrName(c, code, 2);
    if (is({"cPerson", "cName"})) return common::GetPersonByCodeOrName(c, code, 2);
    if (is({"cDwCCode"})) return common::GetDwClassName(c, code, cusOrSup, 2);
    if (is({"cDwDCode"})) return common::GetDistrictByCodeOrName(c, code, 2);
    if (is({"cInvCode"})) return common::GetInventoryByCodeOrName(c, code, 2);
    if (is({"cInvCCode"})) return common::GetInvClassByCodeOrName(c, code, 2);
    if (is({"cItemCode", ""})) return common::GetItemClassByCodeOrName(c, code, 2);
    return {};
}

QString DwKindNames::operator()(const QString& field, const QString& code)
{
    auto known = read_.find(field);
    // The first use of a field loads its map. Account and unit fields read their whole archive in
    // one query; other fields start with an empty map that fills one code at a time.
    if (known == read_.end()) {
        QHash<QString, QString> all;
        const bool unit = field == QLatin1String("cDwCode") || field == QLatin1String("ccus_id") || field == QLatin1String("csup_id");
        QString sql;
        if (field == QLatin1String("cCode")) sql = QStringLiteral("SELECT ccode, ccode_name FROM code");
        else if (unit) sql = cusOrSup_ == 0 ? QStringLiteral("SELECT cCusCode, cCusName FROM customer") : QStringLiteral("SELECT cVenCode, cVenName FROM vendor");
        if (!sql.isEmpty()) {
            DbQuery q = sys_.AccConn()->query(sql);
            while (q.next())
                all.insert(q.value(0).toString(), unit ? q.value(1).toString() : q.value(1).toString().trimmed());
        }
        // known was the end iterator until now and must be set to the new entry before it is used
        // below. The maps are not refreshed, so a name changed in the database during the object's
        // life is not seen.
        known = read_.insert(field, all);
    }
    auto name = known->constFind(code);
    // A missing code is looked up once and its answer stored, even an empty one, so further rows
    // with the same code cost no query.
    if (name == known->constEnd()) name = known->insert(code, GetDwKindName(sys_, field, code, cusOrSup_));
    return name.value();
}

} // namespace gl::books::current

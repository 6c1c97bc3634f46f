/*
 * Builds the reference lists (departments, persons, items, customers, accounts and so on) and
 * hands the chosen row back to the caller. ShowRefer takes a ReferContext with the connection and
 * operator, lets referSourceOf turn a kind into a ReferSource, runs it and returns code and name
 * through its arguments. The other entry points go through pick, which reads and writes the
 * session's RefParam instead. In both paths columns are read by position: code first, name second,
 * an optional extra third.
 */
#include "common/Refer.h"


#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/suite/SqlLike.h"
#include "platform/suite/SuiteWindows.h"
#include "platform/ui/WaitWindow.h"
#include "common/core/Globals.h"

#include <QRegularExpression>

namespace gl::common {

using suite::ReferSource;

// Takes connection and rights switch from gSysObj and the operator from gLoginObj, unless the
// active session is another one. With neither global set the context keeps its defaults, and
// ShowRefer gives up on a null acc.
ReferContext currentReferContext()
{
    // A window left open from an earlier login refers to its own set.
    if (const std::shared_ptr<SysObject> s = ActiveSession(); s && s != gSysObj) return referContextOf(s.get());
    ReferContext c;
    if (gSysObj) {
        c.acc = gSysObj->AccConn();
        c.assRight = gSysObj->AccInfo().AssRight;
    }
    if (gLoginObj) {
        c.userId = gLoginObj->UserId();
        c.isAdmin = gLoginObj->IsAdmin();
    }
    return c;
}

ReferContext referContextOf(SysObject* sys)
{
    // This cannot loop: currentReferContext calls back only with a session pointer that is not
    // null.
    if (!sys) return currentReferContext();
    ReferContext c;
    c.acc = sys->AccConn();
    c.assRight = sys->AccInfo().AssRight;
    // The login the session was opened with decides who asks.
    if (const std::shared_ptr<LoginObject>& lo = sys->Login()) {
        c.userId = lo->UserId();
        c.isAdmin = lo->IsAdmin();
        return c;
    }
    // No login object on the session: its own current user stands in, with IsMaster as the admin
    // flag.
    c.userId = sys->CurUser().Id;
    c.isAdmin = sys->CurUser().IsMaster;
    return c;
}

namespace {

// Guards class codes before they are joined into a table name, which SQL cannot take as a bound
// parameter. An empty string fails, and \z, unlike $, also refuses a trailing line break.
bool isAlnum(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z0-9]+\\z"));
    return re.match(s).hasMatch();
}

// Adds the operator's record rights of an archive to the list's condition.
void addRights(const ReferContext& ctx, ReferSource& s, const QString& kind, const QString& subKey, const QString& field)
{
    if (!ctx.assRight || ctx.isAdmin) return;
    DataAuth auth;
    auth.Init(ctx.acc, ctx.userId, ctx.isAdmin);
    const AuthSubQuery q = auth.AuthSql(kind, subKey, QStringLiteral("R"));
    const QString cond = q.inCondition(field);
    if (cond.isEmpty()) return;
    // The brackets keep an "or" in either condition from reaching into the other. Placeholders are
    // positional, so the rights values must follow the existing ones: "cDepCode = ?" with 01
    // becomes "(cDepCode = ?) and (...)" with 01 first.
    s.where = s.where.isEmpty() ? cond : u'(' + s.where + QStringLiteral(") and (") + cond + u')';
    s.params += q.params;
}

// The order of cols is a contract: callers take column 0 as the code, column 1 as the name and
// column 2 as the extra value.
ReferSource make(const QString& title, const QString& from, const QStringList& cols, const QStringList& caps,
                 const QStringList& search)
{
    ReferSource s;
    s.title = title;
    s.from = from;
    s.columns = cols;
    s.captions = caps;
    s.searchCols = search;
    return s;
}

} // namespace

// Fills s and filter for one kind, and answers false for an unknown kind or a text whose prefix is
// unusable. The filter is the whole text except for rfUserDefine and rfItem, which carry a
// two-character prefix and a separator before it. ctx.acc must not be null, since the item branch
// dereferences it.
bool referSourceOf(const ReferContext& ctx, int kind, const QString& text, const QString& dept, ReferSource& s,
                   QString& filter)
{
    filter = text;
    switch (kind) {
    case rfDept:
        s = make(QStringLiteral("部门参照"), QStringLiteral("department"), {QStringLiteral("cDepCode"), QStringLiteral("cDepName")},
                 {QStringLiteral("部门编码"), QStringLiteral("部门名称")}, {QStringLiteral("cDepCode"), QStringLiteral("cDepName")});
        addRights(ctx, s, QStringLiteral("department"), {}, QStringLiteral("cDepCode"));
        return true;
    case rfPerson:
        s = make(QStringLiteral("职员参照"), QStringLiteral("person"),
                 {QStringLiteral("cPersonCode"), QStringLiteral("cPersonName"), QStringLiteral("cDepCode")},
                 {QStringLiteral("职员编码"), QStringLiteral("职员名称"), QStringLiteral("部门编码")},
                 {QStringLiteral("cPersonCode"), QStringLiteral("cPersonName")});
        if (!dept.isEmpty()) {
            // With typed text exactly that department; without, it and its sub-departments.
            if (!text.trimmed().isEmpty()) {
                s.where = QStringLiteral("cDepCode = ?");
                s.params = {dept};
            } else {
                s.where = QStringLiteral("cDepCode like ? escape '!'");
                // Department 01 gives the pattern "01%", which matches 01 and 0101. likeEscape
                // keeps wildcards in the code literal, and its escape character has to agree with
                // the one named in the condition.
                s.params = {suite::likeEscape(dept) + u'%'};
            }
        }
        addRights(ctx, s, QStringLiteral("person"), {}, QStringLiteral("cPersonCode"));
        return true;
    case rfUserDefine: {
        bool ok = false;
        // The text "03,abc" gives n = 3, the item name 自定义项3 without the leading zero, and the
        // filter "abc". A text of three characters or fewer leaves the filter empty.
        const int n = text.left(2).toInt(&ok);
        if (!ok || n < 1 || n > 16) return false;
        s = make(QStringLiteral("自定义项参照"), QStringLiteral("userdefine"), {QStringLiteral("cValue"), QStringLiteral("cAlias")},
                 {QStringLiteral("档案值"), QStringLiteral("别名")}, {QStringLiteral("cValue"), QStringLiteral("cAlias")});
        s.where = QStringLiteral("cid = (select cId from userdef where cClass=? and cItem=?)");
        s.params = {QStringLiteral("单据头"), QStringLiteral("自定义项%1").arg(n)};
        filter = text.size() > 3 ? text.mid(3) : QString();
        return true;
    }
    case rfItem: {
        const QString cls = text.left(2).trimmed();
        filter = text.size() > 3 ? text.mid(3) : QString();
        // Inventory has its own table and not a fitemss one, so "ch" in either case must be caught
        // before the table check below.
        if (cls.compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0) {
            s = make(QStringLiteral("存货参照"), QStringLiteral("Inventory"), {QStringLiteral("cInvCode"), QStringLiteral("cInvName")},
                     {QStringLiteral("存货编码"), QStringLiteral("存货名称")}, {QStringLiteral("cInvCode"), QStringLiteral("cInvName")});
            return true;
        }
        // The order matters: isAlnum has to pass before the code is used in a table name, even for
        // the existence check.
        if (!isAlnum(cls) || !isDataTable(*ctx.acc, QStringLiteral("fitemss") + cls)) return false;
        s = make(QStringLiteral("项目参照"), QStringLiteral("fitemss") + cls, {QStringLiteral("citemcode"), QStringLiteral("citemname")},
                 {QStringLiteral("项目编号"), QStringLiteral("项目名称")}, {QStringLiteral("citemcode"), QStringLiteral("citemname")});
        if (cls != QLatin1String("98")) addRights(ctx, s, QStringLiteral("fitem"), cls, QStringLiteral("citemcode"));
        return true;
    }
    case rfCustomer:
        s = make(QStringLiteral("客户参照"), QStringLiteral("customer"),
                 {QStringLiteral("cCusCode"), QStringLiteral("cCusAbbName"), QStringLiteral("cCusName")},
                 {QStringLiteral("客户编码"), QStringLiteral("客户简称"), QStringLiteral("客户名称")},
                 {QStringLiteral("cCusCode"), QStringLiteral("cCusAbbName")});
        // Customer and vendor rights are matched on iID, while the other archives here are matched
        // on their code column.
        addRights(ctx, s, QStringLiteral("customer"), {}, QStringLiteral("iID"));
        return true;
    case rfVendor:
        s = make(QStringLiteral("供应商参照"), QStringLiteral("vendor"),
                 {QStringLiteral("cVenCode"), QStringLiteral("cVenAbbName"), QStringLiteral("cVenName")},
                 {QStringLiteral("供应商编码"), QStringLiteral("供应商简称"), QStringLiteral("供应商名称")},
                 {QStringLiteral("cVenCode"), QStringLiteral("cVenAbbName")});
        addRights(ctx, s, QStringLiteral("vendor"), {}, QStringLiteral("iID"));
        return true;
    case rfBank:
        s = make(QStringLiteral("银行参照"), QStringLiteral("bank"), {QStringLiteral("cBCode"), QStringLiteral("cBName")},
                 {QStringLiteral("银行编码"), QStringLiteral("银行名称")}, {QStringLiteral("cBCode"), QStringLiteral("cBName")});
        return true;
    case rfCustomerClass:
        s = make(QStringLiteral("客户分类参照"), QStringLiteral("customerclass"), {QStringLiteral("cCCCode"), QStringLiteral("cCCName")},
                 {QStringLiteral("分类编码"), QStringLiteral("分类名称")}, {QStringLiteral("cCCCode"), QStringLiteral("cCCName")});
        return true;
    case rfVendorClass:
        s = make(QStringLiteral("供应商分类参照"), QStringLiteral("vendorclass"), {QStringLiteral("cVCCode"), QStringLiteral("cVCName")},
                 {QStringLiteral("分类编码"), QStringLiteral("分类名称")}, {QStringLiteral("cVCCode"), QStringLiteral("cVCName")});
        return true;
    case rfDistrict:
        s = make(QStringLiteral("地区分类参照"), QStringLiteral("districtclass"), {QStringLiteral("cDCCode"), QStringLiteral("cDCName")},
                 {QStringLiteral("地区编码"), QStringLiteral("地区名称")}, {QStringLiteral("cDCCode"), QStringLiteral("cDCName")});
        return true;
    default:
        return false;
    }
}

// Code and name are emptied first, so every early return reads as no choice. extra works both ways
// for rfPerson: a department code goes in to narrow the list, the chosen person's department name
// comes out. For customers and vendors it receives the full name from the third column. Without a
// choice extra keeps its old value.
void ShowRefer(const ReferContext& ctx, int kind, QString& text, QString& code, QVariant& name, QVariant* extra)
{
    code.clear();
    name = QString();
    if (!ctx.acc) return;
    const QString dept = (kind == rfPerson && extra) ? extra->toString() : QString();
    ReferSource s;
    QString filter;
    try {
        if (!referSourceOf(ctx, kind, text, dept, s, filter)) return;
        suite::ReferRow row;
        if (!suite::runRefer(ctx.acc, s, filter, row)) return;
        // Row values are looked up under lower-case column names, hence toLower on names such as
        // cDepCode.
        const QString codeKey = s.columns.at(0).toLower();
        const QString nameKey = s.columns.at(1).toLower();
        code = row.value(codeKey).toString();
        name = row.value(nameKey).toString();
        if (kind == rfPerson && extra) {
            *extra = ctx.acc->scalar(QStringLiteral("select cDepName from department where cDepCode=?"),
                                     {row.value(QStringLiteral("cdepcode"))})
                         .toString();
        } else if ((kind == rfCustomer || kind == rfVendor) && extra) {
            *extra = row.value(s.columns.at(2).toLower()).toString();
        }
    } catch (const DbError&) {
        // A list that cannot be shown counts as no choice.
        code.clear();
        name = QString();
    }
}

void ShowRefer(int kind, QString& text, QString& code, QVariant& name, QVariant* extra)
{
    ShowRefer(currentReferContext(), kind, text, code, name, extra);
}

namespace {

// Runs a list and reports through RefParam. It starts from a copy, so the Para values survive, and
// clears Chosen and the results so that a cancelled list cannot show an earlier choice.
void pick(SysObject& sys, const ReferSource& s, const QString& filter, bool withFlag = false)
{
    RefParam p = sys.RefParam();
    p.Chosen = false;
    p.Result1 = p.Result2 = p.Result3 = QVariant();
    suite::ReferRow row;
    try {
        if (suite::runRefer(sys.AccConn(), s, filter, row)) {
            p.Chosen = true;
            p.Result1 = row.value(s.columns.at(0).toLower());
            p.Result2 = row.value(s.columns.at(1).toLower());
            if (withFlag && s.columns.size() > 2) p.Result3 = row.value(s.columns.at(2).toLower());
        }
    } catch (const DbError&) {
    }
    // Reached after a choice, a cancel and a DbError alike; in the last two cases Chosen is still
    // false.
    sys.SetRefParam(p);
}

} // namespace

namespace {
ReferSource accountSource()
{
    ReferSource s = make(QStringLiteral("科目参照"), QStringLiteral("code"),
                         {QStringLiteral("ccode"), QStringLiteral("ccode_name"), QStringLiteral("igrade")},
                         {QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("级次")},
                         {QStringLiteral("ccode"), QStringLiteral("ccode_name")});
    // Code order puts an account directly ahead of its sub-accounts, as 1001 before 100101.
    s.orderBy = QStringLiteral("ccode");
    return s;
}
} // namespace

void ShowAccountRefShared(SysObject& sys)
{
    const ReferSource s = accountSource();
    pick(sys, s, sys.RefParam().Para1.toString());
}

// With QryByKm off, or for an admin, this is the same list as ShowAccountRefShared. Otherwise the
// readable accounts are collected one by one and the list is limited to them.
void ShowAccountRefReadable(SysObject& sys, bool isAdmin)
{
    ReferSource s = accountSource();
    if (sys.AccInfo().QryByKm && !isAdmin) {
        // Each account by the read right the books ask for it.
        QStringList marks;
        try {
            DataAuth auth;
            auth.Init(sys.AccConn(), sys.CurUser().Id, false);
            for (DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode FROM code ORDER BY ccode")); !rs.Eof(); rs.MoveNext()) {
                const QString code = rs.str(QStringLiteral("ccode")).trimmed();
                if (!auth.HasRight(QStringLiteral("code"), code)) continue;
                // One mark goes with each value, so placeholders and params stay equal in number.
                marks << QStringLiteral("?");
                s.params << code;
            }
        } catch (const DbError&) {
            // A failure midway drops the accounts gathered so far; the empty marks then lead to an
            // empty list, not a partial one.
            marks.clear();
            s.params.clear();
        }
        // Two readable accounts give "ccode IN (?,?)". With none, "IN ()" would not be valid SQL
        // in general, so a condition that is never true takes its place.
        s.where = marks.isEmpty() ? QStringLiteral("1 = 2") : QStringLiteral("ccode IN (") + marks.join(QLatin1Char(',')) + u')';
    }
    pick(sys, s, sys.RefParam().Para1.toString());
}

void ShowAccountRefShared()
{
    // The local shared pointer keeps the session alive while the list is open; without an active
    // session nothing happens.
    if (const auto s = ActiveSession()) ShowAccountRefShared(*s);
}

// Para1 names the item class and Para2 is the filter text. A class code that is not alphanumeric
// or has no table ends with Chosen false; Result1 to Result3 are left as they were on that exit,
// so Chosen must be read first.
void ShowAccSel(SysObject& sys)
{
    const QString cls = sys.RefParam().Para1.toString().trimmed();
    RefParam p = sys.RefParam();
    p.Chosen = false;
    if (!isAlnum(cls) || !isDataTable(*sys.AccConn(), QStringLiteral("fitemss") + cls)) {
        sys.SetRefParam(p);
        return;
    }
    ReferSource s = make(QStringLiteral("项目参照"), QStringLiteral("fitemss") + cls,
                         {QStringLiteral("citemcode"), QStringLiteral("citemname")},
                         {QStringLiteral("项目编号"), QStringLiteral("项目名称")}, {QStringLiteral("citemcode"), QStringLiteral("citemname")});
    pick(sys, s, sys.RefParam().Para2.toString());
}

void ShowAccSel()
{
    if (const auto s = ActiveSession()) ShowAccSel(*s);
}

void ShowXmClassSel(SysObject& sys)
{
    const QString cls = sys.RefParam().Para1.toString().trimmed();
    RefParam p = sys.RefParam();
    p.Chosen = false;
    // Class 00 gives fitemss00class. The name reaches the database only after isAlnum has passed
    // on the next line.
    const QString table = QStringLiteral("fitemss") + cls + QStringLiteral("class");
    if (!isAlnum(cls) || !isDataTable(*sys.AccConn(), table)) {
        sys.SetRefParam(p);
        return;
    }
    ReferSource s = make(QStringLiteral("项目分类参照"), table,
                         {QStringLiteral("cItemCcode"), QStringLiteral("cItemCname"), QStringLiteral("bItemCend")},
                         {QStringLiteral("分类编码"), QStringLiteral("分类名称"), QStringLiteral("末级")},
                         {QStringLiteral("cItemCcode"), QStringLiteral("cItemCname")});
    // The flag makes pick return the third column, bItemCend, in Result3, so the caller can tell a
    // last-level class from one with classes below it.
    pick(sys, s, sys.RefParam().Para2.toString(), true);
}

void ShowXmClassSel()
{
    if (const auto s = ActiveSession()) ShowXmClassSel(*s);
}

} // namespace gl::common

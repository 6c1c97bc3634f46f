/*
 * Supplies the rows of two voucher reports that can span several yearly databases: the detail of
 * one account with its auxiliary values, and the lines of accounts with memo items. CheckFilter
 * turns typed values into archive codes and should come first, since the row functions match those
 * codes exactly. PlanYears then marks the years to read, rptYearRows reads a year into maps keyed
 * by caption, and rptOrdered lines these up with the report's captions. The detail report also
 * opens with a balance from kmBalanceAtDate, which chooses its tables by the account properties
 * that kmCodeToPropertiesAdd reads. An empty database name means the connection's own database
 * throughout. Two last functions list and delete stored report definitions.
 */
#include "books/reports/ReportData.h"

#include "books/dept/BmEngine.h"
#include "common/DataRights.h"
#include "platform/session/DataAuth.h"

#include "common/SqlHelpers.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <QVariantMap>

namespace gl::books::reports {

namespace {

// A table of a year's database ("" = the connection's own).
QString rptTable(const QString& db, const QString& table)
{
    // The login year is read without a prefix, through the connection's own database.
    if (db.isEmpty()) return table;
    // A database name cannot be a bound value, so it is checked as an identifier before it becomes
    // SQL text: "y2022" and "code" give "y2022.code".
    return DbConnection::checkedIdentifier(db) + QLatin1Char('.') + table;
}

// Collects conditions together with their values, so that the values keep the order of the
// question marks. Whoever puts text() into a statement has to bind params at the same place in the
// list.
struct RptCond {
    QStringList sql;
    QVariantList params;
    void add(const QString& s, const QVariantList& p = {})
    {
        sql << s;
        params << p;
    }
    // Starts with AND because it follows an existing WHERE condition: "a = ?" and "b = ?" give "
    // AND a = ? AND b = ?", and no conditions give an empty text.
    QString text() const { return sql.isEmpty() ? QString() : QStringLiteral(" AND ") + sql.join(QStringLiteral(" AND ")); }
};

// Makes a LIKE pattern for codes beginning with v; the statement must declare ESCAPE '!'. For
// example "10_1" becomes "10!_1%", where the underscore matches just itself.
QString rptLikePrefix(const QString& v)
{
    QString e = v;
    // The escape character is doubled first; done last, it would also double the marks just put
    // before % and _.
    e.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    return e + QLatin1Char('%');
}

// Department rule: a last-grade department matches exactly, any other value as a code prefix.
void rptDeptCond(DbConnection& acc, const QString& db, const QString& col, const QString& value, RptCond& c)
{
    bool isEnd = false;
    DbRecordset rs = acc.OpenRecordset(
        QStringLiteral("SELECT bDepEnd FROM %1 WHERE cDepCode = ? OR cDepName = ?").arg(rptTable(db, QStringLiteral("department"))),
        {value.trimmed(), value.trimmed()});
    // A value not in the archive leaves isEnd false and is matched as a prefix: "02" then takes 02
    // as well as 0201.
    if (!rs.Eof()) isEnd = rs.flag(QStringLiteral("bDepEnd"));
    if (isEnd) c.add(col + QStringLiteral(" = ?"), {value});
    else c.add(col + QStringLiteral(" LIKE ? ESCAPE '!'"), {rptLikePrefix(value)});
}

// Gives an empty text when the person is not in the archive.
QString rptPersonDept(DbConnection& acc, const QString& db, const QString& person)
{
    return acc.scalar(QStringLiteral("SELECT cDepCode FROM %1 WHERE cPersonCode = ?").arg(rptTable(db, QStringLiteral("person"))),
                      {person.trimmed()})
        .toString();
}

} // namespace

namespace {

// The currency code of a currency name, "" for none or one not in foreigncurrency.
QString rptCurCode(DbConnection& acc, const QString& db, const QString& curName)
{
    if (curName.isEmpty()) return QString();
    return acc.scalar(QStringLiteral("SELECT cexch_code FROM %1 WHERE cexch_name = ?").arg(rptTable(db, QStringLiteral("foreigncurrency"))),
                      {curName})
        .toString();
}

// Sets the property of number n (the numbers of the selective form) from the account's row;
// an unknown number sets nothing. A Null column gives the value a new record starts with.
void rptSetProperty(DbConnection& acc, const QString& db, const DbRecordset& rs, bool zh, int n, RptKmPro& k)
{
    auto f = [&](const char* c) { return rs.flag(QLatin1String(c)); };
    auto t = [&](const char* c) { return rs.str(QLatin1String(c)); };
    // The item flag counts for several properties just together with this class, so both are read
    // before the number is looked at.
    const QString cls = t("cass_item");
    const bool p = f("bperson"), c = f("bcus"), s = f("bsup"), d = f("bdept"), i = f("bitem");
    switch (n) {
    case 0: k.KmClass = t(zh ? "cclass" : "cclass_engl"); break;
    case 1: k.KmClassAny = t(zh ? "cclassany" : "cclassany_engl"); break;
    case 3:
        k.Name = t("ccode_name");
        k.NameEn = t("ccode_engl");
        break;
    case 6: k.Grade = rs.integer(QStringLiteral("igrade")); break;
    case 7: k.DebitSide = f("bproperty"); break;
    case 8: k.BookType = t(zh ? "cbook_type" : "cbook_type_engl"); break;
    case 9: k.Help = t("chelp"); break;
    case 10: k.CurName = t("cexch_name"); break;
    case 11: k.CurCode = rptCurCode(acc, db, t("cexch_name")); break;
    case 12: k.Unit = t("cmeasure"); break;
    // An item flag without a class does not make the account auxiliary.
    case 13: k.IsAss = p || c || s || d || (i && !cls.isEmpty()); break;
    case 14: k.IsPerson = p; break;
    case 15: k.IsCus = c; break;
    case 16: k.IsVen = s; break;
    case 17: k.IsDept = d; break;
    case 18: k.ItemClass = i ? cls : QString(); break;
    case 19: k.ItemClass2 = i ? cls : QString(); break;
    // Here a combination is tested by itself, without the precedence of the full form: customer,
    // department and item flags together give a class for both number 20 and number 22, while the
    // full form sets DeptCusItemClass alone.
    case 20: k.CusItemClass = i && c ? cls : QString(); break;
    case 21: k.VenItemClass = i && s ? cls : QString(); break;
    case 22: k.DeptItemClass = i && d ? cls : QString(); break;
    case 23: k.IsCusDept = c && d; break;
    case 24: k.IsVenDept = s && d; break;
    case 25: k.IsCusOnly = c && !d && !i; break;
    case 26: k.IsVenOnly = s && !d && !i; break;
    case 27: k.IsDeptOnly = d && !c && !s && !i; break;
    case 28: k.IsItemOnly = i && !d && !c && !s && !cls.isEmpty(); break;
    case 29: k.IsEnd = f("bend"); break;
    case 30: k.Gather = t("cgather"); break;
    case 31: k.IsExchange = f("bexchange"); break;
    case 32: k.IsCashOrBank = f("bcash") || f("bbank"); break;
    case 33: k.IsCash = f("bcash"); break;
    case 34: k.IsBank = f("bbank"); break;
    case 35: k.IsJournal = f("br"); break;
    case 36: k.IsBankRec = f("be"); break;
    case 37: k.IsUsed = f("bused"); break;
    case 38: k.BankDc = f("bd_c"); break;
    case 39: k.RecBegin = rs.date(QStringLiteral("dbegin")); break;
    case 40: k.RecEnd = rs.date(QStringLiteral("dend")); break;
    case 41: k.TransKind = rs.integer(QStringLiteral("itrans")); break;
    case 42: k.OtherSys = t("cother"); break;
    case 43: k.IsClosed = f("bclose"); break;
    default:
        // The numbers 45 to 60 map to the sixteen self-defined flags: 45 reads bcdefine1 into
        // Define[0], 60 reads bcdefine16 into Define[15].
        if (n >= 45 && n <= 60) k.Define[n - 45] = rs.flag(QStringLiteral("bcdefine%1").arg(n - 44));
        break;
    }
}

// A property number as given: a whole number or its text (full-width digits read too).
bool rptPropertyNumber(const QVariant& v, int& n)
{
    // False means that no number was given, which ends the caller's list. A given but unreadable
    // value is different: it returns true with -1, so the list goes on and that entry sets
    // nothing.
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    n = v.typeId() == QMetaType::QString ? gl::toInt(v.toString().trimmed(), &ok) : v.toInt(&ok);
    if (!ok) n = -1; // given, but names no property
    return true;
}

} // namespace

// Reads an account's properties into record. An unknown account gives a fresh record with nothing
// set, while a database error leaves the record untouched. With props just the numbers listed are
// set, without it the full record is; lang 1 picks the Chinese columns, another value the English
// ones.
void kmCodeToPropertiesAdd(DbConnection& acc, const QString& db, const QString& code, RptKmPro& record, const QVariantList& props,
                           int lang)
{
    // Filled apart from the caller's record and copied at the end, so that an error halfway
    // through leaves no half-filled record behind.
    RptKmPro k;
    try {
        DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ccode = ?").arg(rptTable(db, QStringLiteral("code"))), {code});
        if (rs.Eof()) {
            record = k;
            return;
        }
        const bool zh = lang == 1;
        k.Found = true;
        if (!props.isEmpty()) {
            // Selective form: the numbers given, up to the first one missing.
            int n = 0;
            // When even the first number is missing, the call returns without changing the
            // caller's record.
            if (!rptPropertyNumber(props.value(0), n)) return;
            // At most six numbers are read and a gap ends the list: 3, nothing, 29 sets the names
            // but not IsEnd.
            for (int a = 0; a < std::min<qsizetype>(props.size(), 6); ++a) {
                if (!rptPropertyNumber(props[a], n)) break;
                rptSetProperty(acc, db, rs, zh, n, k);
            }
            record = k;
            return;
        }
        // Full form, in the record's order; the code table of this program has no i_id.
        if (rs.hasColumn(QStringLiteral("i_id"))) k.Id = rs.integer(QStringLiteral("i_id"));
        k.Code = rs.str(QStringLiteral("ccode"));
        // Numbers 20 to 28 are missing on purpose of the chain below, which sets those fields
        // itself. ItemClass has to be set here already, because the chain copies it.
        for (int n : {0, 1, 3, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 35, 36, 29, 30, 31, 33, 34, 32, 37, 38, 39, 40, 41, 42, 43})
            rptSetProperty(acc, db, rs, zh, n, k);
        for (int n = 45; n <= 60; ++n) rptSetProperty(acc, db, rs, zh, n, k);
        rptSetProperty(acc, db, rs, zh, 13, k);
        // The flags are read again from the row, since the chain must see the raw item flag, which
        // ItemClass does not show when the class is empty.
        const bool p = rs.flag(QStringLiteral("bperson")), c = rs.flag(QStringLiteral("bcus")), s = rs.flag(QStringLiteral("bsup")),
                   d = rs.flag(QStringLiteral("bdept")), i = rs.flag(QStringLiteral("bitem"));
        // Combinations, first match wins.
        if (d && !c && !s && !i) k.IsDeptOnly = true;
        else if (c && d && !s && !i) k.IsCusDept = true;
        else if (s && d && !c && !i) k.IsVenDept = true;
        else if (i && d && !c && !s) k.DeptItemClass = k.ItemClass;
        else if (c && !d && !s && !i) k.IsCusOnly = true;
        else if (c && i && !d && !s) k.CusItemClass = k.ItemClass;
        else if (s && !c && !d && !i) k.IsVenOnly = true;
        else if (s && i && !c && !d) k.VenItemClass = k.ItemClass;
        else if (i && !d && !c && !s && !p) k.IsItemOnly = true;
        else if (i && p && !d && !c && !s) {
            // An account by person and item becomes a kind of its own. IsPerson has to be cleared,
            // because rptAuxCond tests it first and would otherwise not reach the person and item
            // branch.
            k.DeptPersonItemClass = k.ItemClass;
            k.IsPerson = false;
        } else if (c && d && i && !s) k.DeptCusItemClass = k.ItemClass;
        else if (s && d && i && !c) k.DeptVenItemClass = k.ItemClass;
    } catch (const DbError&) {
        // A failed read leaves the caller's record as it was.
        return;
    }
    record = k;
}

// Full form into a new record. A failed read and an unknown account look the same here: both
// return a fresh record, so callers go by Found.
RptKmPro kmCodeToPropertiesAdd(DbConnection& acc, const QString& db, const QString& code, int lang)
{
    RptKmPro k;
    kmCodeToPropertiesAdd(acc, db, code, k, {}, lang);
    return k;
}

namespace {

// Auxiliary conditions of a balance question on the columns of alias a.
// Returns false when the account's flags form none of the kinds.
bool rptAuxCond(DbConnection& acc, const QString& db, const RptKmPro& k, const QString& a, const QString& v1In, const QString& v2,
                const QString& deptArg, const QString& personDept, RptCond& c)
{
    QString v1 = v1In;
    // What v1 and v2 stand for depends on the kind of account; the branches below fix it, and
    // AssDetailRows fills its two keys to match.
    const bool g1 = !v1.isEmpty(), g2 = !v2.isEmpty();
    auto col = [&](const char* n) { return a + QLatin1String(n); };
    // An empty value is still a condition: the row must carry some value in that column, so rows
    // without this auxiliary value stay out.
    auto eqOrNotNull = [&](const char* n, const QString& v) {
        if (v.isEmpty()) c.add(col(n) + QStringLiteral(" IS NOT NULL"));
        else c.add(col(n) + QStringLiteral(" = ?"), {v});
    };
    // The same for departments, except that a given one goes through the prefix rule, so an upper
    // department includes those below it.
    auto deptOrNotNull = [&](const QString& v) {
        if (v.isEmpty()) c.add(col("cdept_id") + QStringLiteral(" IS NOT NULL"));
        else rptDeptCond(acc, db, col("cdept_id"), v, c);
    };
    // Here v1 is the department and v2 the person. This branch comes first, so it wins when
    // IsPerson is set together with another kind.
    if (k.IsPerson) {
        deptOrNotNull(v1);
        c.add(col("cperson_id") + QStringLiteral(" IS NOT NULL"));
        if (g2) c.add(col("cperson_id") + QStringLiteral(" = ?"), {v2});
    } else if (!k.DeptPersonItemClass.isEmpty()) {
        // Here v1 is the person and v2 the item; the department is the one the caller looked up
        // for that person.
        if (g1) {
            c.add(col("cdept_id") + QStringLiteral(" = ?"), {personDept});
            c.add(col("cperson_id") + QStringLiteral(" = ?"), {v1});
        } else {
            c.add(col("cdept_id") + QStringLiteral(" IS NOT NULL"));
            c.add(col("cperson_id") + QStringLiteral(" IS NOT NULL"));
        }
        if (g2) {
            c.add(col("citem_id") + QStringLiteral(" = ?"), {v2});
            c.add(col("citem_class") + QStringLiteral(" = ?"), {k.ItemClass});
        } else {
            c.add(col("citem_id") + QStringLiteral(" IS NOT NULL"));
            c.add(col("citem_class") + QStringLiteral(" IS NOT NULL"));
        }
    } else if (!k.CusItemClass.isEmpty() || !k.VenItemClass.isEmpty()) {
        // Customer and vendor accounts with items differ just in the column and the class, so one
        // branch serves both: v1 is the unit, v2 the item.
        const char* who = !k.CusItemClass.isEmpty() ? "ccus_id" : "csup_id";
        const QString cls = !k.CusItemClass.isEmpty() ? k.CusItemClass : k.VenItemClass;
        eqOrNotNull(who, v1);
        c.add(col("citem_class") + QStringLiteral(" = ?"), {cls});
        eqOrNotNull("citem_id", v2);
    } else if (!k.DeptItemClass.isEmpty()) {
        // With department and item, v1 is the department and v2 the item. Rows that also name a
        // person are kept out.
        c.add(col("citem_class") + QStringLiteral(" = ?"), {k.DeptItemClass});
        eqOrNotNull("citem_id", v2);
        deptOrNotNull(v1);
        c.add(col("cperson_id") + QStringLiteral(" IS NULL"));
    } else if (k.IsCusDept || k.IsVenDept) {
        // With unit and department, v1 is the customer or vendor and v2 the department.
        eqOrNotNull(k.IsCusDept ? "ccus_id" : "csup_id", v1);
        deptOrNotNull(v2);
        c.add(col("cperson_id") + QStringLiteral(" IS NULL"));
    } else if (k.IsCusOnly || k.IsVenOnly) {
        eqOrNotNull(k.IsCusOnly ? "ccus_id" : "csup_id", v1);
    } else if (k.IsDeptOnly) {
        deptOrNotNull(v1);
        c.add(col("cperson_id") + QStringLiteral(" IS NULL"));
    } else if (k.IsItemOnly) {
        // An account by item alone takes the item from v1, not from v2 as the combined kinds do.
        c.add(col("citem_class") + QStringLiteral(" = ?"), {k.ItemClass});
        eqOrNotNull("citem_id", v1);
    } else if (!k.DeptCusItemClass.isEmpty() || !k.DeptVenItemClass.isEmpty()) {
        // This kind has three values. The unit and the item occupy v1 and v2, so the department
        // comes through its own argument.
        deptOrNotNull(deptArg);
        eqOrNotNull(!k.DeptCusItemClass.isEmpty() ? "ccus_id" : "csup_id", v1);
        if (g2) {
            c.add(col("citem_id") + QStringLiteral(" = ?"), {v2});
            c.add(col("citem_class") + QStringLiteral(" = ?"), {k.ItemClass});
        } else {
            c.add(col("citem_id") + QStringLiteral(" IS NOT NULL"));
        }
    } else {
        // Reached, for instance, when both the customer and the vendor flag are set without the
        // person flag, as the chain gives such an account no combination. The caller then adds no
        // auxiliary conditions.
        return false;
    }
    return true;
}

// Reads one sum into either the quantity or the money field. A SUM over no rows is Null and gives
// the untouched default value, so callers can add the result without a test.
BalanceValue rptSum(DbConnection& acc, const QString& sql, const QVariantList& params, bool qty)
{
    BalanceValue v;
    const QVariant x = acc.scalar(sql, params);
    if (!x.isValid() || x.isNull()) return v;
    if (qty) v.qty = x.toDouble();
    else v.money = Money::fromDb(x);
    return v;
}

void rptAdd(BalanceValue& a, const BalanceValue& b)
{
    a.money += b.money;
    a.qty += b.qty;
}

} // namespace

// Gives the balance of an account before a date, or including it, as the opening figure plus the
// movement of the voucher lines. One call gives one figure: the amount, the foreign amount with
// fc, or the quantity with qty. The opening comes from GL_accsum for the account as a whole and
// from GL_accass for given auxiliary values; receivable and payable details can replace both
// parts.
BalanceValue kmBalanceAtDate(DbConnection& acc, const BalanceAsk& a)
{
    QString v1 = a.v1.trimmed(), v2 = a.v2.trimmed();
    const RptKmPro k = kmCodeToPropertiesAdd(acc, a.db, a.code);
    // Without a unit there is no quantity and without a currency no foreign amount, so the answer
    // is an empty value and no balance query is run.
    if ((a.qty && k.Unit.isEmpty()) || (a.fc && k.CurName.isEmpty())) return {};
    // Blank, "否" and "n" in either case mean posted lines alone; another text, such as the "Y"
    // that AssDetailRows sends, takes in unposted lines too.
    const QString up = a.unposted.trimmed().toLower();
    const bool postedOnly = up.isEmpty() || up == QStringLiteral("否") || up == QLatin1String("n");
    // The suffix picks the set of columns: mb, md and mc for the amount, mb_f, md_f and mc_f for
    // the foreign amount. Quantities have names of their own, nb_s, nd_s and nc_s, and qty goes
    // before fc.
    const QString suffix = a.qty ? QStringLiteral("_s") : a.fc ? QStringLiteral("_f") : QString();
    const QString ob = a.qty ? QStringLiteral("nb_s") : QStringLiteral("mb") + suffix;
    const QString md = a.qty ? QStringLiteral("nd_s") : QStringLiteral("md") + suffix;
    const QString mc = a.qty ? QStringLiteral("nc_s") : QStringLiteral("mc") + suffix;
    // For a sum over sub-accounts this keeps in just those that have a unit or a currency; it
    // needs the code table joined as k.
    const QString unitCond = a.qty ? QStringLiteral(" AND k.cmeasure IS NOT NULL") : a.fc ? QStringLiteral(" AND k.cexch_name IS NOT NULL") : QString();
    const QString codeT = rptTable(a.db, QStringLiteral("code"));

    // Receivable and payable details when the GL does not keep that current account.
    const bool apSource = ((k.IsCus && !a.cusByGl) || (k.IsVen && !a.venByGl)) && (!v1.isEmpty() || !v2.isEmpty())
        && acc.tableExists(rptTable(a.db, QStringLiteral("AP_Detail")));
    // This path needs at least one auxiliary value and the AP_Detail table, otherwise the ledger
    // tables below answer. It returns directly: the details are summed from the beginning, so no
    // opening figure is added.
    if (apSource) {
        const bool cus = k.IsCus && !a.cusByGl;
        const QString s = a.qty ? QStringLiteral("_s") : a.fc ? QStringLiteral("_f") : QString();
        const QString val = cus ? QStringLiteral("p.iDAmount%1 - p.iCAmount%1").arg(s) : QStringLiteral("p.iCAmount%1 - p.iDAmount%1").arg(s);
        RptCond c;
        c.add(QStringLiteral("p.iflag < 5"));
        // With the date 2024-03-01 the details run to the end of February, or through March 1 when
        // includeDate is set.
        c.add(QStringLiteral("p.dRegDate %1 ?").arg(a.includeDate ? QStringLiteral("<=") : QStringLiteral("<")), {a.date});
        if (k.IsEnd) c.add(QStringLiteral("p.ccode = ?"), {a.code});
        else c.add(QStringLiteral("p.ccode LIKE ? ESCAPE '!'"), {rptLikePrefix(a.code)});
        // v1 is the customer or vendor here; when it is empty, a detail must still name one.
        if (v1.isEmpty()) c.add(QStringLiteral("p.cDwCode IS NOT NULL"));
        else c.add(QStringLiteral("p.cDwCode = ?"), {v1});
        // v2 is read as a department or as an item, according to the kind of account; for other
        // kinds it has no effect in this query.
        if (k.IsCusDept || k.IsVenDept) {
            if (v2.isEmpty()) c.add(QStringLiteral("p.cDeptCode IS NOT NULL"));
            else rptDeptCond(acc, a.db, QStringLiteral("p.cDeptCode"), v2, c);
        } else if (!k.CusItemClass.isEmpty() || !k.VenItemClass.isEmpty()) {
            if (v2.isEmpty()) c.add(QStringLiteral("p.cItemCode IS NOT NULL"));
            else {
                c.add(QStringLiteral("p.cItemCode = ?"), {v2});
                c.add(QStringLiteral("p.cItem_Class = ?"), {k.ItemClass});
            }
        }
        const QString sql = QStringLiteral("SELECT SUM(%1) FROM %2 k JOIN %3 p ON p.ccode = k.ccode WHERE 1=1%4%5")
                                .arg(val, codeT, rptTable(a.db, QStringLiteral("AP_Detail")), c.text(), unitCond);
        return rptSum(acc, sql, c.params, a.qty);
    }

    QString personDept;
    // A person given without a department gets the one from the archive, because rptAuxCond
    // expects the department in v1 for this kind. It also keeps such a question from counting as
    // one about the whole account.
    if (k.IsPerson && v1.isEmpty() && !v2.isEmpty()) v1 = rptPersonDept(acc, a.db, v2);
    // For accounts by person and item the person is in v1, so the department goes into a variable
    // of its own.
    if (!k.DeptPersonItemClass.isEmpty() && !v1.isEmpty()) personDept = rptPersonDept(acc, a.db, v1);

    // Chooses the period row that holds the opening. Normally it is 1; a set that began after
    // period 1 uses 2 in its start year. The two rules differ in qcFromPeriod2: with a start
    // period of 4, a start year of 2022 and a session in 2023, that flag gives periodA 2 and
    // periodB 1.
    const bool ruleA2 = a.startPeriod != 1 && (a.sessionYear == a.startYear || a.qcFromPeriod2);
    const bool ruleB2 = a.startPeriod != 1 && a.sessionYear == a.startYear;
    const int periodA = ruleA2 ? 2 : 1, periodB = ruleB2 ? 2 : 1;
    // Openings are stored with their side in cbegind_c. Credit ones are negated, so that the sum
    // has the same sign as the movement, which is debit less credit.
    const QString signedOpen = QStringLiteral("SUM(CASE WHEN x.cbegind_c = '贷' THEN -x.%1 ELSE x.%1 END)").arg(ob);
    const QString sumT = rptTable(a.db, QStringLiteral("GL_accsum")), assT = rptTable(a.db, QStringLiteral("GL_accass"));

    BalanceValue open;
    bool whole = false;
    RptCond aux;           // conditions on the balance rows (alias x.)
    RptCond moveAux;       // the same on the voucher lines (alias v.)
    bool auxKind = true;
    if (k.IsAss) {
        // The question is about the whole account when no value is given, or when an account of a
        // single kind has no first value. Its own summary row then answers without the auxiliary
        // table.
        whole = (a.dept.isEmpty() && v1.isEmpty() && v2.isEmpty())
            || (v1.isEmpty() && (k.IsCusOnly || k.IsVenOnly || k.IsDeptOnly || k.IsItemOnly));
        if (whole) {
            // For a parent account the foreign amount or quantity is summed over its last-grade
            // accounts. Restricting to bend = 1 avoids counting an amount again through the grades
            // between, and the parent's own row is excluded.
            if ((a.fc || a.qty) && !k.IsEnd) {
                open = rptSum(acc,
                              QStringLiteral("SELECT %1 FROM %2 x JOIN %3 k ON k.ccode = x.ccode WHERE x.ccode LIKE ? ESCAPE '!' "
                                             "AND x.ccode <> ? AND k.bend = 1 AND x.iperiod = ?%4")
                                  .arg(signedOpen, sumT, codeT, unitCond),
                              {rptLikePrefix(a.code), a.code, periodB}, a.qty);
            } else {
                // In the other cases the account's own summary row holds the figure, so it is read
                // directly, and its side is applied below.
                DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT cbegind_c, %1 AS v FROM %2 WHERE ccode = ? AND iperiod = ?").arg(ob, sumT),
                                                   {a.code, periodA});
                // Without a summary row the question falls back to the auxiliary rows. Clearing
                // the flag starts the next block and also makes the movement take the auxiliary
                // conditions.
                if (rs.Eof()) {
                    whole = false;
                } else {
                    const bool credit = rs.str(QStringLiteral("cbegind_c")) == QStringLiteral("贷");
                    if (a.qty) open.qty = credit ? -rs.dbl(QStringLiteral("v")) : rs.dbl(QStringLiteral("v"));
                    else open.money = credit ? -rs.money(QStringLiteral("v")) : rs.money(QStringLiteral("v"));
                }
            }
        }
        if (!whole) {
            // The same conditions are built twice, under alias x for the opening rows and under v
            // for the voucher lines, so that both parts describe the same set of records.
            auxKind = rptAuxCond(acc, a.db, k, QStringLiteral("x."), v1, v2, a.dept, personDept, aux);
            rptAuxCond(acc, a.db, k, QStringLiteral("v."), v1, v2, a.dept, personDept, moveAux);
            if (auxKind) {
                // The auxiliary opening is read from period 1 in all cases; periodA and periodB
                // apply to the summary table alone.
                RptCond c;
                if (k.IsEnd) c.add(QStringLiteral("x.ccode = ?"), {a.code});
                else c.add(QStringLiteral("x.ccode LIKE ? ESCAPE '!'"), {rptLikePrefix(a.code)});
                // The values follow the order of the conditions in the statement: the account
                // first, the auxiliary ones after it.
                QVariantList p = c.params;
                p << aux.params;
                open = rptSum(acc,
                              QStringLiteral("SELECT %1 FROM %2 k JOIN %3 x ON x.ccode = k.ccode WHERE x.iperiod = 1%4%5%6")
                                  .arg(signedOpen, codeT, assT, c.text(), unitCond, aux.text()),
                              p, a.qty);
            }
        }
    } else if (k.Found) {
        // An account without auxiliary values: a last-grade one reads its own row, a parent adds
        // up the last-grade accounts below it.
        if (k.IsEnd)
            open = rptSum(acc,
                          QStringLiteral("SELECT %1 FROM %2 k JOIN %3 x ON x.ccode = k.ccode WHERE x.ccode = ? AND x.iperiod = ?%4")
                              .arg(signedOpen, codeT, sumT, unitCond),
                          {a.code, periodA}, a.qty);
        else
            open = rptSum(acc,
                          QStringLiteral("SELECT %1 FROM %2 k JOIN %3 x ON x.ccode = k.ccode WHERE x.ccode LIKE ? ESCAPE '!' "
                                         "AND k.bend = 1 AND x.iperiod = ?%4")
                              .arg(signedOpen, codeT, sumT, unitCond),
                          {rptLikePrefix(a.code), periodB}, a.qty);
    }

    // Movement before the date: the lines the report lists (error-marked ones too, voided not).
    RptCond m;
    // A last-grade account is matched exactly, since a prefix would also take other codes that
    // merely begin alike.
    if (k.IsEnd) m.add(QStringLiteral("v.ccode = ?"), {a.code});
    else m.add(QStringLiteral("v.ccode LIKE ? ESCAPE '!'"), {rptLikePrefix(a.code)});
    m.add(QStringLiteral("v.dbill_date %1 ?").arg(a.includeDate ? QStringLiteral("<=") : QStringLiteral("<")), {a.date});
    QVariantList p = m.params;
    QString auxText;
    // The movement is narrowed just when the opening was, or the two parts would cover different
    // records. The values are added to p in the same step as the text.
    if (k.IsAss && !whole && auxKind) {
        auxText = moveAux.text();
        p << moveAux.params;
    }
    // Periods 1 to 12 count; period 0 and those from 13 on are left out. The join to the code
    // table is what lets unitCond test the unit or currency.
    const BalanceValue move = rptSum(
        acc,
        QStringLiteral("SELECT SUM(v.%1 - v.%2) FROM %3 k JOIN %4 v ON v.ccode = k.ccode WHERE %5(v.iflag IS NULL OR v.iflag = 2) AND v.iperiod <> 0 "
                       "AND v.iperiod < 13%6%7%8")
            .arg(md, mc, codeT, rptTable(a.db, QStringLiteral("GL_accvouch")),
                 postedOnly ? QStringLiteral("v.ibook = 1 AND ") : QString(), m.text(), unitCond, auxText),
        p, a.qty);
    // For example a credit opening of 100 is -100, debits of 30 and credits of 50 move it by -20,
    // and the result is -120, a credit balance.
    rptAdd(open, move);
    return open;
}

// Marks, index by index, which years of the list have to be read, and gives the date for the
// opening row when there is a lower bound. It returns false with a message when the dates are
// reversed or the end lies in none of the years. The marks do not filter lines: rptYearRows
// applies the dates itself.
bool PlanYears(const common::AccYearList& years, const QDate& from, const QDate& to, YearPlan& plan, QString& message)
{
    const int n = years.count();
    plan = YearPlan{};
    // Years start as Whole, so the branches below need to mark just the exceptions.
    plan.conds = QVector<YearCond>(n, YearCond::Whole);
    // Gives the index of the year that holds the date by its first and last day, or -1 for an
    // invalid date or one outside the list.
    auto yearOf = [&](const QDate& d) {
        if (!d.isValid()) return -1;
        for (int i = 0; i < n; ++i)
            if (years.firstDays[i] <= d && d <= years.lastDays[i]) return i;
        return -1;
    };
    const int L = yearOf(from), U = yearOf(to);
    if (from.isValid() && to.isValid() && from > to) {
        message = QStringLiteral("初始日期不能大于结束日期！");
        return false;
    }
    // An end date must lie in a known year, since the last branches use its index; a start date
    // outside the list is tolerated.
    if (to.isValid() && U < 0) {
        message = QStringLiteral("无日期范围内的年度数据！");
        return false;
    }
    bool lowerInFirst = false;   // the first year read carries the lower bound
    if (!from.isValid() && !to.isValid()) {
        // every year whole
    } else if (!to.isValid()) {
        // With a start date alone, the year is found by its number. For 2021 to 2023 and a start
        // of 2022-05-01 the marks are NoQuery, Bounded, Whole. A start before the first year
        // leaves them all Whole and sets no opening date.
        if (n > 0 && from.year() >= years.years[0]) {
            int k = 0;
            for (int i = 0; i < n; ++i)
                if (years.years[i] == from.year()) k = i;
            for (int i = 0; i < k; ++i) plan.conds[i] = YearCond::NoQuery;
            plan.conds[k] = YearCond::Bounded;
            lowerInFirst = true;
        }
    } else if (!from.isValid() || L < 0) {
        // Without a usable start, everything up to the end date is read: for 2021 to 2023 and an
        // end of 2022-06-30 the marks are Whole, Bounded, NoQuery. U is a valid index here because
        // of the check above.
        for (int i = U + 1; i < n; ++i) plan.conds[i] = YearCond::NoQuery;
        plan.conds[U] = YearCond::Bounded;
    } else {
        // With both ends known, the years between them are whole and the end years bounded; if
        // both dates fall in one year, that year alone is read.
        for (int i = 0; i < n; ++i)
            plan.conds[i] = i < L || i > U ? YearCond::NoQuery : (i == L || i == U) ? YearCond::Bounded : YearCond::Whole;
        lowerInFirst = true;
    }
    // Otherwise the date stays invalid, which AssDetailRows takes as a sign to look further, down
    // to the set's start date.
    if (lowerInFirst) plan.openingDate = from;
    return true;
}

namespace {

// Runs of captions both reports list in the same order.
QStringList rptPartyCaptions()
{
    return common::CaptionList({"个人编码", "个人名称"}) + common::DeptCaptions() + common::UnitCaptions() + common::ProjectSettleCaptions();
}

QStringList rptSignerCaptions()
{
    QStringList c = common::SignerCaptions();
    c << QStringLiteral("记帐标志");
    return c;
}

QStringList rptCaptionsA()
{
    // The order here is the column order of the report. A caption has to match a key set in
    // rptYearRows to the letter, otherwise its column stays empty. "数量", "外币" and "金额" are set by
    // the opening row alone.
    return common::CaptionList({"制单日期", "凭证号", "科目编码", "科目名称", "摘要", "数量借方", "外币借方金额", "借方金额", "数量贷方",
                           "外币贷方金额", "贷方金额", "数量", "外币", "金额", "会计年度", "会计期间", "凭证类别", "科目英文名称",
                           "对方科目编码"})
        + rptPartyCaptions() + common::CaptionList({"币种", "汇率", "单价"}) + rptSignerCaptions()
        + common::CaptionList({"往来两清标志", "银行账两清标志"});
}

QStringList rptCaptionsR()
{
    return common::VoucherHeadCaptions() + rptPartyCaptions() + common::FigureCaptions() + rptSignerCaptions();
}

// Turns a clearing number into its mark: 3 gives "○", 15 gives "Y", while Null, 0 and numbers
// above 24 give an empty text.
QString rptClearFlag(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    const int n = v.toInt();
    if (n >= 1 && n <= 12) return QStringLiteral("○");
    if (n >= 13 && n <= 24) return QStringLiteral("Y");
    return QString();
}

// Project names of one year: class -> code -> (name, class name, category name).
struct RptItemNames {
    QString className, name, catName;
};

// Looks up project names and remembers them, as many lines share a project. An object belongs to
// one database, because the same code may have another name in another year, and it keeps a
// reference to the connection, which must outlive it.
class RptProjects {
public:
    RptProjects(DbConnection& acc, QString db) : acc_(acc), db_(std::move(db)) {}
    RptItemNames find(const QString& cls, const QString& code)
    {
        // The separator keeps pairs apart that would join to the same text, such as class "1" with
        // code "23" and class "12" with code "3".
        const QString key = cls + QLatin1Char('\x1f') + code;
        auto it = cache_.find(key);
        if (it != cache_.end()) return *it;
        RptItemNames n;
        n.className = acc_.scalar(QStringLiteral("SELECT citem_name FROM %1 WHERE citem_class = ?").arg(rptTable(db_, QStringLiteral("fitem"))), {cls})
                          .toString();
        // Other classes keep their items in a table named after the class: class "00" uses
        // fitemss00, with its categories in fitemss00class.
        const QString base = QStringLiteral("fitemss") + cls;
        if (cls.compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0) {
            // The inventory class keeps its items in the inventory archive.
            DbRecordset rs = acc_.OpenRecordset(QStringLiteral("SELECT i.cInvName, c.cInvCName FROM %1 i LEFT JOIN %2 c ON c.cInvCCode = i.cInvCCode "
                                                               "WHERE i.cInvCode = ?")
                                                    .arg(rptTable(db_, QStringLiteral("Inventory")), rptTable(db_, QStringLiteral("InventoryClass"))),
                                                {code});
            if (!rs.Eof()) {
                n.name = rs.str(QStringLiteral("cInvName"));
                n.catName = rs.str(QStringLiteral("cInvCName"));
            }
        } else if (DbConnection::isSafeIdentifier(base) && acc_.tableExists(rptTable(db_, base))) {
            // The class value has become part of a table name here, which is why the branch first
            // requires a plain identifier and an existing table. Otherwise the item and category
            // names stay empty.
            const QString catT = rptTable(db_, base + QStringLiteral("class"));
            // The category table may be absent; the second statement then gives a Null category
            // under the same column name, so the reading below serves both.
            const bool hasCat = acc_.tableExists(catT);
            DbRecordset rs = acc_.OpenRecordset(
                hasCat ? QStringLiteral("SELECT i.citemname, c.citemcname FROM %1 i LEFT JOIN %2 c ON c.citemccode = i.citemccode "
                                        "WHERE i.citemcode = ?")
                             .arg(rptTable(db_, base), catT)
                       : QStringLiteral("SELECT citemname, NULL AS citemcname FROM %1 WHERE citemcode = ?").arg(rptTable(db_, base)),
                {code});
            if (!rs.Eof()) {
                n.name = rs.str(QStringLiteral("citemname"));
                n.catName = rs.str(QStringLiteral("citemcname"));
            }
        }
        // Empty results are kept too, so an unknown project costs its queries just once per year
        // read.
        cache_.insert(key, n);
        return n;
    }

private:
    DbConnection& acc_;
    QString db_;
    QHash<QString, RptItemNames> cache_;
};

// One memo column: the field in GL_CodeRemark, the caption shown, and whether its number is shown
// as "是" or "否".
struct RptMemoCol {
    QString field, caption;
    bool logical = false;
};

// Reads the voucher lines of one year into rows by caption.
void rptYearRows(DbConnection& acc, const QString& db, int year, const RptFilter& f, bool memo, const QVector<RptMemoCol>& memoCols,
                 int memoShared, QVector<QVariantMap>& out)
{
    const QString t = [&](const char* n) { return rptTable(db, QLatin1String(n)); }("GL_accvouch");
    auto T = [&](const char* n) { return rptTable(db, QLatin1String(n)); };
    // The archives are joined with LEFT JOIN, so a line stays in the report when a code is empty
    // or unknown. The person and department tables are joined several times in different roles,
    // which is why the names taken from them get aliases of their own.
    QString sql = QStringLiteral(
                      "SELECT v.*, k.ccode_name AS km_name, k.ccode_engl AS km_engl, p.cPersonName AS ps_name, "
                      "d.cDepName AS dp_name, dpp.cPersonName AS dp_person, cu.cCusName AS cu_name, cu.cCusAbbName AS cu_abb, "
                      "cdc.cDCName AS cu_dc, ccl.cCCName AS cu_cc, cud.cDepName AS cu_dep, cup.cPersonName AS cu_person, "
                      "cu.dCusDevDate AS cu_dev, ve.cVenName AS ve_name, ve.cVenAbbName AS ve_abb, vdc.cDCName AS ve_dc, "
                      "vcl.cVCName AS ve_vc, ved.cDepName AS ve_dep, vep.cPersonName AS ve_person, ve.dVenDevDate AS ve_dev, "
                      "ss.cSSName AS ss_name, lt.cMaster AS lt_master")
        + (memo ? QStringLiteral(", r.*") : QString())
        + QStringLiteral(" FROM %1 v LEFT JOIN %2 k ON k.ccode = v.ccode LEFT JOIN %3 p ON p.cPersonCode = v.cperson_id "
                         "LEFT JOIN %4 d ON d.cDepCode = v.cdept_id LEFT JOIN %3 dpp ON dpp.cPersonCode = d.cDepPerson "
                         "LEFT JOIN %5 cu ON cu.cCusCode = v.ccus_id LEFT JOIN %6 cdc ON cdc.cDCCode = cu.cDCCode "
                         "LEFT JOIN %7 ccl ON ccl.cCCCode = cu.cCCCode LEFT JOIN %4 cud ON cud.cDepCode = cu.cCusDepart "
                         "LEFT JOIN %3 cup ON cup.cPersonCode = cu.cCusPPerson LEFT JOIN %8 ve ON ve.cVenCode = v.csup_id "
                         "LEFT JOIN %6 vdc ON vdc.cDCCode = ve.cDCCode LEFT JOIN %9 vcl ON vcl.cVCCode = ve.cVCCode "
                         "LEFT JOIN %4 ved ON ved.cDepCode = ve.cVenDepart LEFT JOIN %3 vep ON vep.cPersonCode = ve.cVenPPerson ")
              .arg(t, T("code"), T("person"), T("department"), T("customer"), T("districtclass"), T("customerclass"), T("vendor"),
                   T("vendorclass"))
        + QStringLiteral("LEFT JOIN %1 ss ON ss.cSSCode = v.csettle LEFT JOIN %2 lt ON lt.iperiod = v.iperiod AND lt.isignseq = v.isignseq "
                         "AND lt.ino_id = v.ino_id ")
              .arg(T("SettleStyle"), T("gl_ltdata1"));
    RptCond c;
    // The inner join limits the report to accounts that have memo items. DISTINCT matters: an
    // account with three items would otherwise repeat each of its lines three times.
    if (memo) {
        sql += QStringLiteral("JOIN (SELECT DISTINCT ccode FROM %1) ri ON ri.ccode = v.ccode ").arg(T("GL_CodeRemarkItem"));
        // With memo columns a line must also have its memo record, matched by period, type, number
        // and line. Without them r is not joined, so ", r.*" has to leave the select list again or
        // the statement would name an unknown alias.
        if (!memoCols.isEmpty())
            sql += QStringLiteral("JOIN %1 r ON r.iperiod = v.iperiod AND r.csign = v.csign AND r.ino_id = v.ino_id AND r.inid = v.inid ")
                       .arg(T("GL_CodeRemark"));
        else sql.replace(QStringLiteral(", r.*"), QString());
    }
    sql += QStringLiteral("WHERE v.iperiod >= 1 AND v.iperiod <= 12 AND (v.iflag IS NULL OR v.iflag = 2)");
    // The dates are applied in each year that is read, also in those marked Whole, where they
    // exclude nothing in the normal case.
    if (f.from.isValid()) c.add(QStringLiteral("v.dbill_date >= ?"), {f.from});
    if (f.to.isValid()) c.add(QStringLiteral("v.dbill_date <= ?"), {f.to});
    // A text other than "是" limits the lines to posted ones.
    if (f.ibook != QStringLiteral("是")) c.add(QStringLiteral("v.ibook = 1"));
    // The memo report has no account or auxiliary filter, so this block serves the detail report
    // alone.
    if (!memo) {
        c.add(QStringLiteral("v.ccode = ?"), {f.ccode});
        // The columns come from this list and the values are bound. An empty filter value adds no
        // condition, unlike in rptAuxCond, so lines without that auxiliary value remain.
        const struct { const QString* v; const char* col; } aux[] = {
            {&f.dept, "v.cdept_id"}, {&f.person, "v.cperson_id"}, {&f.cus, "v.ccus_id"}, {&f.ven, "v.csup_id"}, {&f.item, "v.citem_id"}};
        for (const auto& a : aux)
            if (!a.v->isEmpty()) c.add(QLatin1String(a.col) + QStringLiteral(" = ?"), {*a.v});
        // These filters compare names exactly with the joined archives of the year being read, so
        // a class renamed between years is found just where it has the given name.
        const struct { const char* caption; const char* col; } names[] = {
            {"客户分类", "ccl.cCCName"}, {"客户地区分类", "cdc.cDCName"}, {"供应商分类", "vcl.cVCName"},
            {"供应商地区分类", "vdc.cDCName"}, {"业务员", "v.cname"}};
        for (const auto& n : names) {
            const QString v = f.names.value(QString::fromUtf8(n.caption)).trimmed();
            if (!v.isEmpty()) c.add(QLatin1String(n.col) + QStringLiteral(" = ?"), {v});
        }
        // The salesperson's department, by the year's own person and department archives.
        const QString ywyDep = f.names.value(QStringLiteral("业务员所属部门")).trimmed();
        // EXISTS instead of a join, because the salesperson is known by name alone and two persons
        // with that name would double the line.
        if (!ywyDep.isEmpty())
            c.add(QStringLiteral("EXISTS (SELECT 1 FROM %1 yp JOIN %2 yd ON yd.cDepCode = yp.cDepCode WHERE yp.cPersonName = v.cname"
                                 " AND yd.cDepName = ?)")
                      .arg(T("person"), T("department")),
                  {ywyDep});
    }
    // Sorting by date, type, number and line keeps the lines of a voucher together and in their
    // own order.
    sql += c.text() + QStringLiteral(" ORDER BY v.dbill_date, v.csign, v.ino_id, v.inid");

    RptProjects projects(acc, db);
    DbRecordset rs = acc.OpenRecordset(sql, c.params);
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantMap r;
        // s and d keep Null as an empty variant, while sOrEmpty makes no such distinction and
        // gives a string in either case.
        auto s = [&](const char* n) { return rs.isNull(QLatin1String(n)) ? QVariant() : QVariant(rs.str(QLatin1String(n))); };
        auto sOrEmpty = [&](const char* n) { return QVariant(rs.str(QLatin1String(n))); };
        auto d = [&](const char* n) { return rs.isNull(QLatin1String(n)) ? QVariant() : QVariant(rs.date(QLatin1String(n))); };
        auto m = [&](const char* n) { return QVariant::fromValue(rs.money(QLatin1String(n))); };
        r[QStringLiteral("制单日期")] = d("dbill_date");
        r[QStringLiteral("凭证号")] = QString::number(rs.integer(QStringLiteral("ino_id")));
        r[QStringLiteral("科目编码")] = s("ccode");
        r[QStringLiteral("科目名称")] = s("km_name");
        r[QStringLiteral("摘要")] = s("cdigest");
        r[QStringLiteral("数量借方")] = rs.dbl(QStringLiteral("nd_s"));
        r[QStringLiteral("外币借方金额")] = m("md_f");
        r[QStringLiteral("借方金额")] = m("md");
        r[QStringLiteral("数量贷方")] = rs.dbl(QStringLiteral("nc_s"));
        r[QStringLiteral("外币贷方金额")] = m("mc_f");
        r[QStringLiteral("贷方金额")] = m("mc");
        r[QStringLiteral("会计年度")] = QString::number(year);
        const int per = rs.integer(QStringLiteral("iperiod"));
        r[QStringLiteral("会计期间")] = per == 0 ? QVariant() : QVariant(QString::number(per));
        r[QStringLiteral("凭证类别")] = s("csign");
        r[QStringLiteral("科目英文名称")] = s("km_engl");
        r[QStringLiteral("对方科目编码")] = s("ccode_equal");
        r[QStringLiteral("个人编码")] = s("cperson_id");
        r[QStringLiteral("个人名称")] = sOrEmpty("ps_name");
        r[QStringLiteral("部门编码")] = s("cdept_id");
        r[QStringLiteral("部门名称")] = sOrEmpty("dp_name");
        r[QStringLiteral("部门负责人")] = sOrEmpty("dp_person");
        r[QStringLiteral("客户编码")] = s("ccus_id");
        r[QStringLiteral("客户名称")] = s("cu_name");
        r[QStringLiteral("客户简称")] = sOrEmpty("cu_abb");
        r[QStringLiteral("客户地区分类")] = sOrEmpty("cu_dc");
        r[QStringLiteral("客户分类")] = sOrEmpty("cu_cc");
        r[QStringLiteral("客户所属总公司")] = QString();
        r[QStringLiteral("客户分管部门")] = sOrEmpty("cu_dep");
        r[QStringLiteral("客户分管业务员")] = sOrEmpty("cu_person");
        r[QStringLiteral("客户发展日期")] = d("cu_dev");
        r[QStringLiteral("供应商编号")] = s("csup_id");
        r[QStringLiteral("供应商全称")] = s("ve_name");
        r[QStringLiteral("供应商简称")] = sOrEmpty("ve_abb");
        r[QStringLiteral("供应商地区分类")] = sOrEmpty("ve_dc");
        r[QStringLiteral("供应商分类")] = sOrEmpty("ve_vc");
        r[QStringLiteral("供应商所属总公司")] = QString();
        r[QStringLiteral("供应商分管部门")] = sOrEmpty("ve_dep");
        r[QStringLiteral("供应商分管业务员")] = sOrEmpty("ve_person");
        r[QStringLiteral("供应商发展日期")] = d("ve_dev");
        r[QStringLiteral("项目编码")] = s("citem_id");
        // Declared outside the test, so that a line without a project reaches the filter below
        // with empty names.
        RptItemNames item;
        if (!rs.isNull(QStringLiteral("citem_id"))) {
            item = projects.find(rs.str(QStringLiteral("citem_class")), rs.str(QStringLiteral("citem_id")));
            r[QStringLiteral("项目名称")] = item.name;
            r[QStringLiteral("项目大类")] = item.className;
            r[QStringLiteral("项目分类")] = item.catName;
        }
        // Project names come from each year's archive: their items filter here.
        const QString wantClass = f.names.value(QStringLiteral("项目大类")).trimmed();
        const QString wantCat = f.names.value(QStringLiteral("项目分类")).trimmed();
        // A line without a project fails a wanted class or category and is left out. The memo
        // report is not filtered here.
        if (!memo && ((!wantClass.isEmpty() && item.className != wantClass) || (!wantCat.isEmpty() && item.catName != wantCat))) continue;
        r[QStringLiteral("结算方式编号")] = s("csettle");
        r[QStringLiteral("结算方式名称")] = s("ss_name");
        r[QStringLiteral("结算号")] = s("cn_id");
        r[QStringLiteral("结算日期")] = d("dt_date");
        r[QStringLiteral("币种")] = s("cexch_name");
        r[QStringLiteral("汇率")] = rs.dbl(QStringLiteral("nfrat"));
        // The price is the amount over the quantity, both sides added because a line normally uses
        // one of them: a debit of 500 for 20 units gives 25. With a quantity of 0 the column stays
        // empty instead of dividing by zero, and a negative amount still gives a positive price.
        const double q = rs.dbl(QStringLiteral("nd_s")) + rs.dbl(QStringLiteral("nc_s"));
        if (q != 0) r[QStringLiteral("单价")] = std::abs((rs.money(QStringLiteral("md")) + rs.money(QStringLiteral("mc"))).toDouble() / q);
        const int idoc = rs.integer(QStringLiteral("idoc"));
        // Null stays Null, -1 is shown as an empty text, and other numbers as their digits.
        r[QStringLiteral("附单据数")] = rs.isNull(QStringLiteral("idoc")) ? QVariant() : QVariant(idoc == -1 ? QString() : QString::number(idoc));
        r[QStringLiteral("制单人")] = s("cbill");
        r[QStringLiteral("审核人")] = s("ccheck");
        r[QStringLiteral("主管签字人")] = s("lt_master");
        r[QStringLiteral("出纳签字人")] = s("ccashier");
        // The temporary byte array lives until the end of the whole expression, so the pointer
        // handed to s stays valid during the call.
        for (int i = 1; i <= 16; ++i) r[QStringLiteral("科目自定义项%1").arg(i)] = s(QStringLiteral("cdefine%1").arg(i).toLatin1().constData());
        r[QStringLiteral("记帐标志")] = rs.integer(QStringLiteral("ibook")) == 0 ? QStringLiteral("未记帐") : QStringLiteral("已记帐");
        r[QStringLiteral("往来两清标志")] = rptClearFlag(rs.value(QStringLiteral("iflagPerson")));
        r[QStringLiteral("银行账两清标志")] = rptClearFlag(rs.value(QStringLiteral("iflagbank")));
        // Columns from memoShared on do not exist in this year; they get an empty value, so that
        // the row still has a place for them.
        for (int j = 0; j < memoCols.size(); ++j) {
            const RptMemoCol& mc = memoCols[j];
            QVariant v;
            if (j < memoShared) {
                v = rs.value(mc.field);
                // 1 becomes "是" and 0 "否"; Null and other numbers give an empty text.
                if (mc.logical) v = v.isNull() ? QString() : v.toInt() == 1 ? QStringLiteral("是") : v.toInt() == 0 ? QStringLiteral("否") : QString();
            }
            // The prefix keeps a memo column from overwriting a fixed one with the same caption;
            // rptOrdered adds it again when it reads the map.
            r[QStringLiteral("memo:") + mc.caption] = v;
        }
        out << r;
    }
}

QVector<RptMemoCol> rptMemoCols(DbConnection& acc, const QString& db)
{
    QVector<RptMemoCol> cols;
    const QString t = rptTable(db, QStringLiteral("AutoSetFieldInf"));
    // A year without the definition table has no memo columns, which callers treat as an empty
    // list.
    if (!acc.tableExists(t)) return cols;
    // The four fields left out are the ones rptYearRows joins by. The order by AutoId matters,
    // since columns of different years are matched by position.
    DbRecordset rs = acc.OpenRecordset(
        QStringLiteral("SELECT cFieldEName, cFieldCName, cFieldType FROM %1 WHERE CTableCode = 'CodeRemark' AND cFieldEName <> 'iperiod' "
                       "AND cFieldEName <> 'csign' AND cFieldEName <> 'ino_id' AND cFieldEName <> 'inid' ORDER BY AutoId")
            .arg(t));
    for (; !rs.Eof(); rs.MoveNext())
        cols << RptMemoCol{rs.str(QStringLiteral("cFieldEName")), rs.str(QStringLiteral("cFieldCName")),
                           rs.str(QStringLiteral("cFieldType")).compare(QStringLiteral("逻辑"), Qt::CaseInsensitive) == 0};
    return cols;
}

// The login year is the connection's own database, so it gets an empty name and its tables stay
// unprefixed.
QString rptYearDb(const common::AccYearList& years, int i, int loginYear)
{
    return years.years[i] == loginYear ? QString() : years.databases[i];
}

// Puts a row into caption order. The first fixed captions are looked up as they are, those after
// them with the "memo:" prefix. A missing key gives an empty value, so the row has exactly one
// value per caption, even the opening row that sets just a few.
QVariantList rptOrdered(const QVariantMap& r, const QStringList& captions, int fixed)
{
    QVariantList out;
    out.reserve(captions.size());
    for (int i = 0; i < captions.size(); ++i) out << r.value(i < fixed ? captions[i] : QStringLiteral("memo:") + captions[i]);
    return out;
}

} // namespace

const QStringList& AssDetailCaptions()
{
    // Built at the first call and kept, so the reference returned stays valid.
    static const QStringList c = rptCaptionsA();
    return c;
}

const QStringList& CodeRemarkCaptions()
{
    static const QStringList c = rptCaptionsR();
    return c;
}

bool RptFilter::nameFilter() const
{
    // Blank entries do not count as a filter. AssDetailRows asks this because kmBalanceAtDate
    // cannot narrow a balance by names.
    for (auto it = names.begin(); it != names.end(); ++it)
        if (!it.value().trimmed().isEmpty()) return true;
    return false;
}

const QStringList& AssDetailNameItems()
{
    // These texts are the keys under which rptYearRows and CheckFilter look values up in the
    // filter's names; one changed here alone would no longer filter anything.
    static const QStringList items = {QStringLiteral("客户分类"), QStringLiteral("客户地区分类"), QStringLiteral("供应商分类"),
                                      QStringLiteral("供应商地区分类"), QStringLiteral("业务员"), QStringLiteral("业务员所属部门"),
                                      QStringLiteral("项目大类"), QStringLiteral("项目分类")};
    return items;
}

namespace {

// The operator's record rights (option bPZFZCtlFZ) on the auxiliary items of the report's
// account, as the books' condition dialogs check them: a value given is checked alone, an
// empty one stands for every record of its kind. "" when the operator may read them all.
QString assAuxRefusal(SysObject& sys, const RptFilter& f)
{
    // No record rights are checked when the option is off or the operator is the master user.
    if (!sys.AccInfo().AssRight || sys.CurUser().IsMaster) return {};
    DbConnection& acc = *sys.AccConn();
    const RptKmPro k = kmCodeToPropertiesAdd(acc, QString(), f.ccode);
    // An account without auxiliary values has no records to check.
    if (!k.Found || !k.IsAss) return {};
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    QString prompt;
    // The checks run in turn and the first refusal is returned with the text that the check put
    // into prompt. Just the kinds the account keeps are asked.
    if (k.IsDept && !common::CheckDataAuth(auth, acc, common::AuthDepartment, f.dept, prompt)) return prompt;
    if (k.IsPerson && !common::CheckGridDeptPersonAuth(auth, acc, {f.person}, QStringLiteral("Person"), 0, prompt)) return prompt;
    // code is a reference into the caller's filter, so the table is good within this function and
    // nothing is copied.
    const struct {
        bool kept;
        const char* table;
        const QString& code;
        const char* nameSql;
    } units[] = {{k.IsCus, "customer", f.cus, "SELECT cCusAbbName FROM customer WHERE cCusCode = ?"},
                 {k.IsVen, "vendor", f.ven, "SELECT cVenAbbName FROM vendor WHERE cVenCode = ?"}};
    for (const auto& u : units) {
        if (!u.kept) continue;
        // The short name is for the message; with no name in the archive the code takes its place.
        const QString name = u.code.isEmpty() ? QString() : acc.scalar(QString::fromLatin1(u.nameSql), {u.code}).toString().trimmed();
        if (!common::CheckDwAuth(auth, acc, QString::fromLatin1(u.table), u.code, prompt, name.isEmpty() ? u.code : name)) return prompt;
    }
    const QString cls = (!k.ItemClass2.isEmpty() ? k.ItemClass2 : k.ItemClass).trimmed();
    // Projects are checked when the account has a class, the class is not the inventory one, and
    // the operator's project rights are controlled at all.
    if (cls.isEmpty() || cls.compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0 || !auth.IsItemControlled(QStringLiteral("fitem")))
        return {};
    ItemClassRec rec;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!sys.GetItemClass(cls, rec) || !plain.match(rec.ItemTable).hasMatch() || !plain.match(rec.CodeField).hasMatch()
        || !plain.match(rec.NameField).hasMatch())
        return {};
    QString sql = QStringLiteral("SELECT %1 AS c, %2 AS n FROM %3").arg(rec.CodeField, rec.NameField, rec.ItemTable);
    QVariantList params;
    if (!f.item.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(rec.CodeField);
        params << f.item;
    }
    // With a project given just that one is read, otherwise the whole class, and the first project
    // without the right refuses the report by name. Sorting by code makes the same project be
    // named again on a repeated run.
    for (DbRecordset rs = acc.OpenRecordset(sql + QStringLiteral(" ORDER BY 1"), params); !rs.Eof(); rs.MoveNext()) {
        if (auth.HasRight(QStringLiteral("fitem"), rs.str(QStringLiteral("c")).trimmed(), cls)) continue;
        return QStringLiteral("此操作员无项目：") + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
    }
    return {};
}

// Whether the operator may read a line of the memo report: its account under the account
// rights (option bQryCtlSubj), its auxiliary values under the record rights (bPZFZCtlFZ).
class RptLineRights {
public:
    // The rights object is initialised just when aux_ is set; readable() returns before using it
    // in the other case.
    explicit RptLineRights(SysObject& sys) : sys_(sys), aux_(sys.AccInfo().AssRight && !sys.CurUser().IsMaster)
    {
        if (aux_) auth_.Init(sys.AccConn(), sys.CurUser().Id, false);
    }
    bool readable(const QVariantMap& r)
    {
        // The account right is asked first, then the right to each auxiliary value on the line.
        // Both answers are remembered, since the same accounts and codes return on many lines of a
        // report.
        const QString code = r.value(QStringLiteral("科目编码")).toString().trimmed();
        auto account = accounts_.constFind(code);
        if (account == accounts_.constEnd()) {
            // The item class is kept with the account, because the line's map holds the project
            // code but not its class code. It is read from the login year's database.
            const RptKmPro k = kmCodeToPropertiesAdd(*sys_.AccConn(), QString(), code);
            account = accounts_.insert(code, {dept::BmAccountAllowed(sys_, code), !k.ItemClass2.isEmpty() ? k.ItemClass2 : k.ItemClass});
        }
        if (!account->allowed) return false;
        if (!aux_) return true;
        const struct {
            const char* kind;
            const char* caption;
        } keys[] = {{"department", "部门编码"}, {"person", "个人编码"}, {"customer", "客户编码"}, {"vendor", "供应商编号"}, {"fitem", "项目编码"}};
        for (const auto& k : keys) {
            const QString value = r.value(QString::fromUtf8(k.caption)).toString().trimmed();
            // A line without a value of this kind is not restricted by it.
            if (value.isEmpty()) continue;
            const bool item = QLatin1String(k.kind) == QLatin1String("fitem");
            const QString cls = item ? account->itemClass.trimmed() : QString();
            // A project without a class, or in the inventory class, is not checked, as in
            // assAuxRefusal.
            if (item && (cls.isEmpty() || cls.compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0)) continue;
            // The class is part of the key, because the same project code can occur in two classes
            // with different rights.
            const QString key = QString::fromLatin1(k.kind) + QLatin1Char('\x1f') + cls + QLatin1Char('\x1f') + value;
            auto known = records_.constFind(key);
            if (known == records_.constEnd()) known = records_.insert(key, auth_.HasRight(QString::fromLatin1(k.kind), value, cls));
            if (!*known) return false;
        }
        return true;
    }

private:
    struct Account {
        bool allowed = true;
        QString itemClass;
    };
    SysObject& sys_;
    bool aux_;
    DataAuth auth_;
    QHash<QString, Account> accounts_;
    QHash<QString, bool> records_;
};

} // namespace

// Checks the filter of a report and rewrites it: account and auxiliary codes are replaced by the
// archive's codes, a department name by the stored name. On false, message tells why, and refused,
// when given, names the item to correct; it is not set for the date and posting checks. Values
// accepted before a refusal stay rewritten.
bool CheckFilter(SysObject& sys, const QString& report, RptFilter& f, QString& message, QString* refused)
{
    // Returns false itself, so that a check can report and leave in one statement.
    auto refuse = [&](const QString& text, const QString& item) {
        message = text;
        if (refused) *refused = item;
        return false;
    };
    const bool ass = report.compare(kAssDetail, Qt::CaseInsensitive) == 0;
    // A report name other than the two known ones has nothing to check here and is accepted.
    if (!ass && report.compare(kCodeRemark, Qt::CaseInsensitive) != 0) return true;
    if (f.from.isValid() && f.to.isValid() && f.from > f.to) {
        message = QStringLiteral("初始日期不能大于结束日期！");
        return false;
    }
    if (f.ibook.isEmpty()) {
        message = QStringLiteral("包括未记账凭证不能为空！");
        return false;
    }
    if (f.ibook != QStringLiteral("是") && f.ibook != QStringLiteral("否")) {
        message = QStringLiteral("包括未记账凭证非法！");
        return false;
    }
    // The memo report has no further items, so its check ends here.
    if (!ass) return true;
    // Written back into the filter, because the later queries compare this code exactly.
    f.ccode = foldWidth(f.ccode.trimmed());
    if (f.ccode.isEmpty()) return refuse(QStringLiteral("科目不能为空！"), QStringLiteral("科目编码"));
    DbConnection& acc = *sys.AccConn();
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT bend FROM code WHERE ccode = ?"), {f.ccode});
    if (rs.Eof()) return refuse(QStringLiteral("科目非法！"), QStringLiteral("科目编码"));
    // rptYearRows matches the account code exactly, so a parent account would not bring in the
    // lines of its sub-accounts.
    if (!rs.flag(QStringLiteral("bend"))) return refuse(QStringLiteral("科目必须为末级科目编码！"), QStringLiteral("科目编码"));
    // The report shows the account's lines as its detail books do: under their account rights.
    if (!dept::BmAccountAllowed(sys, f.ccode))
        return refuse(QStringLiteral("此操作员无科目编码") + f.ccode + QStringLiteral("的权限"), QStringLiteral("科目编码"));
    // Auxiliary codes: a code or name of the archive, its code kept; an unknown one is named.
    KmPro km;
    sys.GetKmPro(f.ccode, km);
    // The class that a typed project is resolved in; without one the resolver below gives an empty
    // text, so a project entered for such an account is refused.
    const QString itemClass = !km.ItemClass2.isEmpty() ? km.ItemClass2 : km.ItemClass;
    // Ties a filter field to its caption, its message and the way to resolve it, so that one loop
    // treats the five alike. The entries point into f and are what the loop writes through.
    const struct {
        QString* value;
        const char* caption;
        const char* message;
        std::function<QString(const QString&)> resolve;
    } codes[] = {
        {&f.dept, "部门编码", "部门非法！", [&](const QString& t) { return sys.ResolveDept(t, 0); }},
        {&f.person, "个人编码", "个人非法！", [&](const QString& t) { return sys.ResolvePerson(t, 0); }},
        {&f.cus, "客户编码", "客户非法！", [&](const QString& t) { return sys.ResolveCus(t, 0); }},
        {&f.ven, "供应商编号", "供应商非法！", [&](const QString& t) { return sys.ResolveVen(t, 0); }},
        {&f.item, "项目编码", "项目非法！", [&](const QString& t) { return itemClass.isEmpty() ? QString() : sys.ResolveItem(itemClass, t, 0); }},
    };
    for (const auto& k : codes) {
        // A blank value means no filter and is passed over. Others are tried as typed and then
        // with full-width characters folded.
        const QString typed = k.value->trimmed();
        if (typed.isEmpty()) continue;
        QString code = k.resolve(typed);
        if (code.isEmpty()) code = k.resolve(foldWidth(typed));
        if (code.trimmed().isEmpty()) return refuse(QString::fromUtf8(k.message), QString::fromUtf8(k.caption));
        *k.value = code.trimmed();
    }
    const QString ywyDep = f.names.value(QStringLiteral("业务员所属部门")).trimmed();
    if (!ywyDep.isEmpty()) {
        // A department name (two departments may share one) or a department's code.
        QString name = acc.scalar(QStringLiteral("SELECT cDepName FROM department WHERE cDepName = ?"), {ywyDep}).toString();
        // When it is no name, the text is tried as a code, with 1 asking for the name instead of
        // the code that 0 gives above. The folded text is the last try.
        if (name.isEmpty()) name = sys.ResolveDept(ywyDep, 1);
        if (name.isEmpty()) name = sys.ResolveDept(foldWidth(ywyDep), 1);
        if (name.isEmpty()) return refuse(QStringLiteral("业务员所属部门非法！"), QStringLiteral("业务员所属部门"));
        // The name is stored, not the code, because the query in rptYearRows compares it with
        // cDepName.
        f.names.insert(QStringLiteral("业务员所属部门"), name);
    }
    // Comes last, because the rights are asked with the codes resolved above. refused is set to an
    // empty text, as no single item is named for it.
    const QString aux = assAuxRefusal(sys, f);
    if (!aux.isEmpty()) return refuse(aux, QString());
    return true;
}

// Gives the detail report: an opening row where there is something to show, then the lines year by
// year. The filter should have passed CheckFilter, since its codes are compared as they stand. The
// account and record rights are asked here again, so they hold for a caller that did not check
// first.
bool AssDetailRows(SysObject& sys, const common::AccYearList& years, const RptFilter& f, RptResult& out, QString& message)
{
    DbConnection& acc = *sys.AccConn();
    if (!dept::BmAccountAllowed(sys, f.ccode)) {
        message = QStringLiteral("此操作员无科目编码") + f.ccode + QStringLiteral("的权限");
        return false;
    }
    message = assAuxRefusal(sys, f);
    if (!message.isEmpty()) return false;
    YearPlan plan;
    if (!PlanYears(years, f.from, f.to, plan, message)) return false;
    const int loginYear = sys.LoginInfo().Year;
    // Reset after the checks above, so a refusal up to here leaves the caller's old result as it
    // was; a later one leaves the captions without rows.
    out = RptResult{};
    out.captions = AssDetailCaptions();

    // The opening row, computed in the year of its date.
    int firstRead = -1;
    // The opening belongs to the first year that is read, so the search ends at the first index
    // not marked NoQuery.
    for (int i = 0; i < years.count(); ++i)
        if (plan.conds[i] != YearCond::NoQuery) {
            firstRead = i;
            break;
        }
    // With a name filter there is no opening row: the balance function knows codes alone, so its
    // figure would cover more than the lines listed.
    if (firstRead >= 0 && !f.nameFilter()) {
        // A first year read whole has no lower bound in the plan, and the invalid date then leads
        // to the set's start date below.
        QDate date = plan.conds[firstRead] == YearCond::Whole ? QDate() : plan.openingDate;
        const gl::StartInfo& st = sys.StartInfo();
        // The accounting year comes from the set's periods, not from the calendar, as a period may
        // reach across the turn of the year.
        auto periodYear = [&](const QDate& d) {
            return sys.SysConn()->scalar(
                QStringLiteral("SELECT iYear FROM UA_Period WHERE cAcc_id = ? AND ? >= dBegin AND ? <= dEnd ORDER BY iYear"),
                {years.accId, d, d});
        };
        // A lower bound in a year whose first or last day is not known bounds no year, so that
        // year is read whole; its rows still start at the bound, and so does the opening.
        QVariant y;
        if (!date.isValid() && f.from.isValid()) {
            y = periodYear(f.from);
            if (y.isValid() && !y.isNull()) date = f.from;
        } else if (date.isValid()) {
            y = periodYear(date);
        }
        // The year of the opening: the year of a period holding its date, else the start year.
        int qcYear = st.Year;
        // Without a date, or when no period holds it, the start year set above remains.
        if (date.isValid() && y.isValid() && !y.isNull()) qcYear = y.toInt();
        int qcIndex = -1;
        // The year must also be in the list, because its database is needed; an index of -1 is
        // refused below.
        for (int i = 0; i < years.count(); ++i)
            if (years.years[i] == qcYear) qcIndex = i;
        // Another year than the login's is read up to its last day: without a period 12 there is none.
        if (qcIndex < 0 || (qcYear != loginYear && !years.lastDays[qcIndex].isValid())) {
            message = QStringLiteral("无日期范围内的年度数据！");
            return false;
        }
        const QString db = rptYearDb(years, qcIndex, loginYear);
        QDate qcDate = date;
        // Without a lower bound the opening is taken at the start of the set. In a login to
        // another year than the start year, that date comes from the option, read as an ISO date.
        if (!qcDate.isValid()) {
            if (st.Year != loginYear) qcDate = QDate::fromString(sys.GetOption(QStringLiteral("GL"), QStringLiteral("dGLStartDate")), Qt::ISODate);
            else qcDate = st.Date;
        }
        bool fromPeriod2 = false;
        // With a lower bound the question is whether it falls by the end of the start year: a
        // start year ending 2022-12-31 and a bound of 2022-08-01 give true. Without one, the start
        // period decides. kmBalanceAtDate uses this to choose between opening periods 1 and 2.
        if (f.from.isValid()) {
            for (int i = 0; i < years.count(); ++i)
                if (years.years[i] == st.Year) fromPeriod2 = f.from <= years.lastDays[i];
        } else {
            fromPeriod2 = st.Period != 1;
        }
        const RptKmPro k = kmCodeToPropertiesAdd(acc, db, f.ccode);
        QString key1, key2;
        // Sorts the filter values into the two keys that rptAuxCond expects for this kind of
        // account. A later line overrides an earlier one, so the order counts. For a customer and
        // department account key1 is the customer and key2 the department.
        if (k.IsAss) {
            // The department key stays empty for persons; kmBalanceAtDate then looks up the
            // person's own department.
            if (k.IsPerson && !k.IsItemOnly) key1.clear(), key2 = f.person;
            if (!k.CusItemClass.isEmpty()) key1 = f.cus, key2 = f.item;
            if (!k.VenItemClass.isEmpty()) key1 = f.ven, key2 = f.item;
            if (k.IsCusOnly) key1 = f.cus;
            if (k.IsVenOnly) key1 = f.ven;
            if (k.IsItemOnly && !k.IsPerson) key1 = f.item, key2.clear();
            if (!k.DeptPersonItemClass.isEmpty()) key1 = f.person, key2 = f.item;
            if (!k.DeptItemClass.isEmpty()) key1 = f.dept, key2 = f.item;
            if (k.IsCusDept) key1 = f.cus, key2 = f.dept;
            if (k.IsVenDept) key1 = f.ven, key2 = f.dept;
            if (k.IsDeptOnly) key1 = f.dept, key2.clear();
            // The department of this three-part kind travels in a.dept, set below, as both keys
            // are taken.
            if (!k.DeptCusItemClass.isEmpty()) key1 = f.cus, key2 = f.item;
            if (!k.DeptVenItemClass.isEmpty()) key1 = f.ven, key2 = f.item;
        }
        BalanceAsk a;
        a.db = db;
        a.date = qcDate;
        a.code = f.ccode;
        a.v1 = key1;
        a.v2 = key2;
        // kmBalanceAtDate reads "N" as posted lines alone, so the opening follows the same rule as
        // the lines listed below it.
        a.unposted = f.ibook == QStringLiteral("是") ? QStringLiteral("Y") : QStringLiteral("N");
        a.dept = k.IsAss ? f.dept : QString();
        a.startYear = st.Year;
        a.startPeriod = st.Period;
        a.sessionYear = loginYear;
        a.qcFromPeriod2 = fromPeriod2;
        a.cusByGl = sys.AccInfo().CusByAR;
        a.venByGl = sys.AccInfo().VenByAP;
        const BalanceValue amount = kmBalanceAtDate(acc, a);
        a.fc = true;
        const BalanceValue foreign = kmBalanceAtDate(acc, a);
        // fc has to be cleared before the quantity is asked: with both flags set, an account
        // without a currency would get an empty answer for its quantity.
        a.fc = false;
        a.qty = true;
        const BalanceValue qty = kmBalanceAtDate(acc, a);
        // The row is left out when the three figures are zero, and a single zero figure leaves its
        // column empty.
        if (!amount.isZero() || !foreign.isZero() || !qty.isZero()) {
            QVariantMap r;
            r[QStringLiteral("摘要")] = QStringLiteral("期初");
            if (qty.qty != 0) r[QStringLiteral("数量")] = qty.qty;
            if (!foreign.money.isZero()) r[QStringLiteral("外币")] = QVariant::fromValue(foreign.money);
            if (!amount.money.isZero()) r[QStringLiteral("金额")] = QVariant::fromValue(amount.money);
            out.rows << rptOrdered(r, out.captions, out.captions.size());
        }
    }

    for (int i = 0; i < years.count(); ++i) {
        // Years follow the order of the list and lines within a year are sorted by the query, so
        // no sorting is done across years.
        if (plan.conds[i] == YearCond::NoQuery) continue;
        QVector<QVariantMap> rows;
        rptYearRows(acc, rptYearDb(years, i, loginYear), years.years[i], f, false, {}, 0, rows);
        for (const QVariantMap& r : rows) out.rows << rptOrdered(r, out.captions, out.captions.size());
    }
    return true;
}

// Gives the memo report. Its columns are those of the login year, and other years have to fit
// them. Unlike the detail report, missing rights do not refuse the report; they drop single lines.
bool CodeRemarkRows(SysObject& sys, const common::AccYearList& years, const RptFilter& f, RptResult& out, QString& message)
{
    DbConnection& acc = *sys.AccConn();
    YearPlan plan;
    if (!PlanYears(years, f.from, f.to, plan, message)) return false;
    const int loginYear = sys.LoginInfo().Year;
    const QVector<RptMemoCol> loginCols = rptMemoCols(acc, QString());
    out = RptResult{};
    out.captions = CodeRemarkCaptions();
    // Taken before the memo captions are added, as it marks where they begin; rptOrdered needs
    // this border to know which captions carry the prefix.
    const int fixed = out.captions.size();
    for (const RptMemoCol& c : loginCols) out.captions << c.caption;
    RptLineRights rights(sys);

    QVector<int> read;
    for (int i = 0; i < years.count(); ++i)
        if (plan.conds[i] != YearCond::NoQuery) read << i;
    // If the plan leaves no year to read, the login year is read instead, so the report still has
    // a source.
    if (read.isEmpty()) {
        for (int i = 0; i < years.count(); ++i)
            if (years.years[i] == loginYear) read << i;
    }
    for (int i : read) {
        const QString db = rptYearDb(years, i, loginYear);
        // Memo columns are matched by position and named after the login year; the year must
        // keep them under the same names.
        const int shared = std::min<int>(int(rptMemoCols(acc, db).size()), int(loginCols.size()));
        // Checks that the shared fields exist in this year's table. A year with five columns
        // against seven in the login year passes on its first five, and the other two stay empty
        // for its lines.
        if (!loginCols.isEmpty()) {
            const QStringList have = acc.columns(rptTable(db, QStringLiteral("GL_CodeRemark")));
            for (int j = 0; j < shared; ++j) {
                bool found = false;
                for (const QString& h : have) found = found || h.compare(loginCols[j].field, Qt::CaseInsensitive) == 0;
                if (!found) {
                    // Rows of earlier years may already be in out at this point, so a caller must
                    // look at the return value before using it.
                    message = QStringLiteral("各年度科目备查项数或名称不一致！");
                    return false;
                }
            }
        }
        QVector<QVariantMap> rows;
        rptYearRows(acc, db, years.years[i], f, true, loginCols, shared, rows);
        // Lines outside the operator's rights stay out, as in the detail books.
        for (const QVariantMap& r : rows)
            if (rights.readable(r)) out.rows << rptOrdered(r, out.captions, fixed);
    }
    return true;
}

QStringList StoredReports(DbConnection& acc, const QString& subSys)
{
    QStringList out;
    // Without the definition table there are no stored reports, which is an empty list and no
    // error.
    if (!acc.tableExists(QStringLiteral("Rpt_GlbDEF"))) return out;
    DbRecordset rs = acc.OpenRecordset(QStringLiteral("SELECT Name FROM Rpt_GlbDEF WHERE SystemID = ? ORDER BY ID, Name"), {subSys});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString n = rs.str(QStringLiteral("Name")).trimmed();
        // Blank names are dropped and a repeated name is listed once, at the place where it first
        // came.
        if (!n.isEmpty() && !out.contains(n)) out << n;
    }
    return out;
}

// Removes a stored report from the three definition tables. The name is used once, to find the ID,
// and the rows are deleted by that ID. False stands both for an unknown report and for a database
// error, so the caller cannot tell the two apart.
bool DeleteReportDef(DbConnection& acc, const QString& subSys, const QString& name)
{
    try {
        // The three deletes are committed together, so that a definition does not lose its fields
        // or filters while its main row remains.
        DbTransaction tx(acc);
        const QVariant id = acc.scalar(QStringLiteral("SELECT ID FROM Rpt_GlbDEF WHERE SystemID = ? AND Name = ?"), {subSys, name});
        if (!id.isValid() || id.isNull()) return false;
        for (const char* t : {"Rpt_GlbDEF", "Rpt_flddef", "Rpt_fltdef"})
            acc.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QLatin1String(t)), {id});
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace gl::books::reports

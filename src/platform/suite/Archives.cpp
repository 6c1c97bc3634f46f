/*
 * Builds the definitions that describe each archive of the suite: its table, its fields, and hooks
 * that prepare, check, save and delete rows. Building a definition writes nothing; the hooks do
 * the database work later, with the connection and row passed to them and the values they
 * captured. A hook that judges a row returns an error text, or an empty one to accept it. Shared
 * helpers add prefix-nested codes and usage checks; makeHierarchy needs the table, the key field
 * and any delete check in place first. Several checks expect a row that prepare has already
 * normalised.
 */
#include "platform/suite/Archives.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/SchemaSteps.h"
#include "platform/suite/SqlLike.h"

#include <QRegularExpression>

namespace gl::suite {

namespace {

// Keeps no pointer to col: the name is copied into the field, so a caller may pass the buffer of a
// temporary byte array.
FieldDef text(const char* col, const QString& cap, int len, bool required = false)
{
    FieldDef f;
    f.column = QLatin1String(col);
    f.caption = cap;
    f.maxLen = len;
    f.required = required;
    return f;
}

// A key that is also marked as code text. voucherTypeDef takes the key part but clears codeText
// again, because its keys are words.
FieldDef keyCode(const char* col, const QString& cap, int len)
{
    FieldDef f = text(col, cap, len, true);
    f.key = true;
    f.codeText = true;
    return f;
}

// New rows start with false unless the caller changes defaultValue, as accChartDef does for
// bproperty and bend. Flags stay out of the grid unless listed is passed, the reverse of the
// default in of().
FieldDef flag(const char* col, const QString& cap, bool listed = false)
{
    FieldDef f;
    f.column = QLatin1String(col);
    f.caption = cap;
    f.kind = FieldKind::Flag;
    f.listed = listed;
    f.defaultValue = false;
    return f;
}

// The queries passed here select a code and a name, except the currency one, which selects the
// name alone because the name is the stored key.
FieldDef choice(const char* col, const QString& cap, const QString& sql)
{
    FieldDef f;
    f.column = QLatin1String(col);
    f.caption = cap;
    f.kind = FieldKind::Choice;
    f.choiceSql = sql;
    return f;
}

// For kinds that need no length or query. Listed by default, so fields meant only for the dialog
// must pass false. Choice fields made this way get their fixed options from the caller afterwards.
FieldDef of(const char* col, const QString& cap, FieldKind k, bool listed = true)
{
    FieldDef f;
    f.column = QLatin1String(col);
    f.caption = cap;
    f.kind = k;
    f.listed = listed;
    return f;
}

// True when the query yields a value. Callers select the constant 1 rather than a column, so a
// NULL stored in a matching row cannot be mistaken for no row.
bool exists(DbConnection& c, const QString& sql, const QVariantList& params)
{
    return c.scalar(sql, params).isValid();
}

// The first table/column pair that still uses the value, as "表.列" for the message, or "".
QString usedBy(DbConnection& c, const QList<QPair<QString, QString>>& uses, const QVariant& value)
{
    // Stops at the first hit. Table and column names are pasted into the SQL because a placeholder
    // can stand only for a value; they must therefore come from the definitions, while the value
    // itself is bound.
    for (const auto& u : uses) {
        // A table that does not exist cannot hold a use, and querying it would fail, so a
        // definition may name tables that are not present in every database.
        if (!c.tableExists(u.first)) continue;
        if (exists(c, QStringLiteral("select 1 from %1 where %2=? limit 1").arg(u.first, u.second), {value}))
            return u.first;
    }
    return {};
}

// Turns a list of table and column pairs into a delete check. The list is captured by value
// because the check outlives this call. An empty list gives a check that refuses nothing.
KeyCheck refuseWhenUsed(QList<QPair<QString, QString>> uses)
{
    return [uses](DbConnection& c, const ArchiveDef& d, const Row& key) -> QString {
        const QVariant code = key.value(d.codeColumn());
        // Only whether the result is empty counts. The two-argument arg fills both places in one
        // pass, so a percent sign inside the name or code is not taken for another placeholder.
        if (!usedBy(c, uses, code).isEmpty())
            return QStringLiteral("%1[%2]已被使用，不能删除！").arg(d.kindName, code.toString());
        return {};
    };
}

// Class-like archives whose codes nest by prefix: grade from the superior codes present,
// the superior loses its last-grade mark, a code with sub-codes cannot go.
void makeHierarchy(ArchiveDef& d, const QString& gradeCol, const QString& endCol)
{
    // Table and code column are copied into the hooks here, so changing d.table afterwards does
    // not reach them; itemCatDef has to call this again for that reason. prepare, afterInsert,
    // canDelete and beforeDelete are all replaced, and only the old canDelete is kept and chained.
    const QString table = d.table;
    const QString codeCol = d.codeColumn();
    d.prepare = [=](DbConnection& c, const ArchiveDef&, Row& r, bool isNew) {
        // Edits leave the grade and the last-grade mark alone; both follow from the codes around
        // the row, which an edit does not move.
        if (!isNew) return;
        const QString code = r.value(codeCol).toString().trimmed();
        // Grade is one plus the number of shorter prefixes that exist as codes. With 1 and 102
        // present, a new 10203 tries 1, 10, 102 and 1020, finds two of them and gets grade 3. No
        // fixed grade lengths are needed, but a superior has to be added before its sub-codes to
        // be counted.
        int grade = 1;
        for (int n = 1; n < code.size(); ++n)
            if (exists(c, QStringLiteral("select 1 from %1 where %2=?").arg(table, codeCol), {code.left(n)})) ++grade;
        r[gradeCol] = grade;
        // A new code starts as last grade, which holds as long as superiors are entered before
        // their sub-codes.
        r[endCol] = true;
    };
    d.afterInsert = [=](DbConnection& c, const ArchiveDef&, const Row& r) {
        const QString code = r.value(codeCol).toString().trimmed();
        // Goes from the longest prefix down and stops at the first update that reports a row.
        // After inserting 10203 it tries 1020, then 102, and leaves 1 alone, since 1 already lost
        // its mark when 102 was added.
        for (int n = code.size() - 1; n >= 1; --n)
            if (c.Execute(QStringLiteral("update %1 set %2=0 where %3=?").arg(table, endCol, codeCol), {code.left(n)}) > 0)
                break;
    };
    // Saved before the assignment below replaces it, so the usage check set by the caller still
    // runs after the test for sub-codes. It may be empty, which the new check handles by allowing
    // the deletion.
    KeyCheck used = d.canDelete;
    d.canDelete = [=](DbConnection& c, const ArchiveDef& def, const Row& key) -> QString {
        const QString code = key.value(codeCol).toString();
        // The code is escaped before the percent sign is added, so wildcard characters inside a
        // code match literally; the escape clause must name the same character that likeEscape
        // uses. The second condition keeps the code from counting as its own sub-code.
        if (exists(c,
                   QStringLiteral("select 1 from %1 where %2 like ? escape '!' and %2<>? limit 1").arg(table, codeCol),
                   {likeEscape(code) + u'%', code}))
            return QStringLiteral("%1[%2]有下级，不能删除！").arg(def.kindName, code);
        return used ? used(c, def, key) : QString();
    };
    d.beforeDelete = [=](DbConnection& c, const ArchiveDef&, const Row& key) {
        // The nearest superior becomes last-grade again when this was its only sub-code.
        const QString code = key.value(codeCol).toString();
        // Looks for the longest prefix that exists as a row and treats it as the superior. Prefix
        // lengths with no row are skipped, and the loop ends after the first superior, whether or
        // not its mark was changed.
        for (int n = code.size() - 1; n >= 1; --n) {
            const QString up = code.left(n);
            if (!exists(c, QStringLiteral("select 1 from %1 where %2=?").arg(table, codeCol), {up})) continue;
            // Leaves out both the superior and the code being deleted, so the answer is the same
            // whether or not the row is still there. Deleting 10203 under 102 sets the mark of 102
            // again, unless something like 10204 remains.
            if (!exists(c, QStringLiteral("select 1 from %1 where %2 like ? escape '!' and %2<>? and %2<>? limit 1")
                                 .arg(table, codeCol),
                        {likeEscape(up) + u'%', up, code}))
                c.Execute(QStringLiteral("update %1 set %2=1 where %3=?").arg(table, endCol, codeCol), {up});
            break;
        }
    };
    // The temporary byte array lives until the end of this statement, long enough for of() to copy
    // the name.
    FieldDef g = of(gradeCol.toLatin1().constData(), QStringLiteral("级次"), FieldKind::Int);
    // The grade is worked out by prepare, so it is kept from being typed or shown. The end mark
    // below is hidden for the same reason.
    g.readOnly = true;
    g.hidden = true;
    d.fields << g;
    FieldDef e = flag(endCol.toLatin1().constData(), QStringLiteral("末级"));
    e.hidden = true;
    d.fields << e;
}

// Captions are derived from kind, so the kind 地区 gives 地区编码 and 地区名称. The two hierarchy fields
// always end up last in the list this returns, and itemCatDef relies on that when it removes them.
ArchiveDef simpleClass(const char* table, const char* codeCol, const char* nameCol, const char* gradeCol,
                       const char* endCol, const QString& title, const QString& kind, const char* functionId,
                       QList<QPair<QString, QString>> uses)
{
    ArchiveDef d;
    d.title = title;
    d.kindName = kind;
    d.functionId = QLatin1String(functionId);
    d.table = QLatin1String(table);
    d.fields << keyCode(codeCol, kind + QStringLiteral("编码"), 12) << text(nameCol, kind + QStringLiteral("名称"), 60, true);
    d.canDelete = refuseWhenUsed(std::move(uses));
    makeHierarchy(d, QLatin1String(gradeCol), QLatin1String(endCol));
    return d;
}

// Lets usage lists be written as plain literals. The names are read as Latin-1, which suits table
// and column names but not Chinese text.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, const char*>> l)
{
    QList<QPair<QString, QString>> out;
    for (const auto& p : l) out << qMakePair(QString::fromLatin1(p.first), QString::fromLatin1(p.second));
    return out;
}

// Wraps the prepare hook already in d, so call it after that hook and d.table are set; a prepare
// assigned later would drop the numbering.
void nextIdOnInsert(ArchiveDef& d, const QString& idCol)
{
    auto before = d.prepare;
    const QString table = d.table;
    d.prepare = [=](DbConnection& c, const ArchiveDef& def, Row& r, bool isNew) {
        if (before) before(c, def, r, isNew);
        // Takes the highest number plus one: 7 rows numbered up to 9 give 10, and an empty table
        // gives 1 through coalesce. An edited row keeps its number.
        if (isNew) r[idCol] = c.scalar(QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(idCol, table)).toLongLong();
    };
}

// Requires one or more ASCII letters or digits, so an empty string fails. \z is used because $
// would also accept a trailing line break. Project class codes pass through here before they
// become part of a table name, where no placeholder can be used.
bool isAlnum(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z0-9]+\\z"));
    return re.match(s).hasMatch();
}

} // namespace

// ------------------------------------------------------------------ plain archives

ArchiveDef departmentDef()
{
    ArchiveDef d = simpleClass("department", "cDepCode", "cDepName", "iDepGrade", "bDepEnd", QStringLiteral("部门档案"),
                               QStringLiteral("部门"), fid::Department,
                               pairs({{"person", "cDepCode"}, {"GL_accvouch", "cdept_id"}, {"GL_accass", "cdept_id"}}));
    d.fields << text("cDepPerson", QStringLiteral("负责人"), 20) << text("cDepPhone", QStringLiteral("电话"), 30)
             << text("cDepAddress", QStringLiteral("地址"), 100) << text("cDepMemo", QStringLiteral("备注"), 120);
    // A new code must fit the department code scheme, under an existing superior department.
    d.check = [](DbConnection& c, const ArchiveDef&, const Row& r, bool isNew) -> QString {
        // The code is fixed once the row exists, so the scheme and the superior are tested only on
        // insert. A scheme changed later therefore does not block edits of older departments.
        if (!isNew) return {};
        const QString code = r.value(QStringLiteral("cDepCode")).toString().trimmed();
        const QList<int> lens = deptGradeLens(c);
        QString why;
        const int grade = gradeOfDeptCode(code, lens, &why);
        // Grade 0 means the code fits no grade, and why then holds the text to show.
        if (grade == 0) return why;
        if (grade > 1) {
            int total = 0;
            // Adds the lengths of all grades but the last to cut out the superior. With lengths
            // 2-2-3, the code 0102003 has grade 3, the sum is 4, and 0102 must exist.
            for (int i = 0; i < grade - 1; ++i) total += lens[i];
            const QString up = code.left(total);
            if (!exists(c, QStringLiteral("select 1 from department where cDepCode=?"), {up}))
                return QStringLiteral("上级部门[%1]不存在！").arg(up);
        }
        return {};
    };
    return d;
}

// Reads the scheme from the settings table on each call, so a change takes effect at the next
// check. A query error, a missing setting and a rule without usable numbers all end in the
// built-in lengths; the result is empty only if those are.
QList<int> deptGradeLens(DbConnection& c)
{
    QString rule;
    try {
        rule = c.scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='cDepCodeRule'")).toString().trimmed();
    } catch (const DbError&) {
    }
    QList<int> out;
    // Splits at hyphens, commas and blanks and drops parts that are not positive numbers: both
    // 2-2-3 and 2, 2, 3 give three lengths, and 2-x-3 gives 2 and 3. Dropping zeros keeps the
    // running totals strictly rising.
    for (const QString& p : rule.split(QRegularExpression(QStringLiteral("[-,\\s]")), Qt::SkipEmptyParts))
        if (p.toInt() > 0) out << p.toInt();
    if (out.isEmpty()) out = kDeptGradeLens;
    return out;
}

// Returns the grade whose running total equals the code's length, or 0. With 2-2-3 the totals are
// 2, 4 and 7, so 0102 is grade 2, while 010 passes 2, falls short of 4 and fails. Empty and
// overlong codes fail too. Only the length is tested, not the characters. why may be null and is
// written only on failure.
int gradeOfDeptCode(const QString& code, const QList<int>& lens, QString* why)
{
    QStringList parts;
    for (int l : lens) parts << QString::number(l);
    int total = 0;
    for (int g = 0; g < lens.size(); ++g) {
        total += lens[g];
        if (code.size() == total) return g + 1;
        if (code.size() < total) break;
    }
    if (why) *why = QStringLiteral("部门编码[%1]不符合编码方案 %2！").arg(code, parts.join(u'-'));
    return 0;
}

ArchiveDef personDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("职员档案");
    d.kindName = QStringLiteral("职员");
    d.functionId = QLatin1String(fid::Person);
    d.table = QStringLiteral("person");
    // Offers last-grade departments only, so the list depends on the bDepEnd marks that the
    // department hierarchy hooks maintain. A department that gains a sub-department disappears
    // from it.
    FieldDef dep = choice("cDepCode", QStringLiteral("所属部门"),
                          QStringLiteral("select cDepCode, cDepName from department where bDepEnd=1 order by cDepCode"));
    dep.required = true;
    d.fields << keyCode("cPersonCode", QStringLiteral("职员编码"), 8) << text("cPersonName", QStringLiteral("职员名称"), 40, true)
             << dep << text("cPersonProp", QStringLiteral("职员属性"), 20) << text("cPersonPhone", QStringLiteral("电话"), 30)
             << text("cPersonEmail", QStringLiteral("电子邮件"), 60) << text("cPersonMemo", QStringLiteral("备注"), 120);
    d.canDelete = refuseWhenUsed(pairs({{"GL_accvouch", "cperson_id"}, {"GL_accass", "cperson_id"}}));
    return d;
}

ArchiveDef customerClassDef()
{
    return simpleClass("customerclass", "cCCCode", "cCCName", "iCCGrade", "bCCEnd", QStringLiteral("客户分类"),
                       QStringLiteral("客户分类"), fid::CustomerClass, pairs({{"customer", "cCCCode"}}));
}

ArchiveDef vendorClassDef()
{
    return simpleClass("vendorclass", "cVCCode", "cVCName", "iVCGrade", "bVCEnd", QStringLiteral("供应商分类"),
                       QStringLiteral("供应商分类"), fid::VendorClass, pairs({{"vendor", "cVCCode"}}));
}

// Customers and vendors both refer to districts, so a use in either table blocks the deletion.
ArchiveDef districtDef()
{
    return simpleClass("districtclass", "cDCCode", "cDCName", "iDCGrade", "bDCEnd", QStringLiteral("地区分类"),
                       QStringLiteral("地区"), fid::District, pairs({{"customer", "cDCCode"}, {"vendor", "cDCCode"}}));
}

namespace {
// One definition serves both partner kinds because their columns differ mainly in the infix: Cus
// or Ven. Where the names follow no common pattern, the customer and vendor columns are written
// out side by side.
ArchiveDef partnerDef(bool customer)
{
    ArchiveDef d;
    const QString p = customer ? QStringLiteral("Cus") : QStringLiteral("Ven");
    // Builds a column name from the infix, so Code becomes cCusCode or cVenCode. It returns a byte
    // array by value; the pointer from constData is good only until the end of the statement, so
    // it must not be stored.
    auto c = [&](const char* suffix) { return (QStringLiteral("c") + p + QLatin1String(suffix)).toLatin1(); };
    d.title = customer ? QStringLiteral("客户档案") : QStringLiteral("供应商档案");
    d.kindName = customer ? QStringLiteral("客户") : QStringLiteral("供应商");
    d.functionId = QLatin1String(customer ? fid::Customer : fid::Vendor);
    d.table = customer ? QStringLiteral("customer") : QStringLiteral("vendor");
    // As with departments, only last-grade classes and districts are offered, which keeps partners
    // off the codes that merely group others.
    FieldDef cls = customer ? choice("cCCCode", QStringLiteral("客户分类"),
                                     QStringLiteral("select cCCCode, cCCName from customerclass where bCCEnd=1 order by cCCCode"))
                            : choice("cVCCode", QStringLiteral("供应商分类"),
                                     QStringLiteral("select cVCCode, cVCName from vendorclass where bVCEnd=1 order by cVCCode"));
    d.fields << keyCode(c("Code").constData(), d.kindName + QStringLiteral("编码"), 20)
             << text(c("Name").constData(), d.kindName + QStringLiteral("名称"), 98, true)
             << text(c("AbbName").constData(), d.kindName + QStringLiteral("简称"), 60, true) << cls
             << choice("cDCCode", QStringLiteral("所属地区"),
                       QStringLiteral("select cDCCode, cDCName from districtclass where bDCEnd=1 order by cDCCode"))
             << text(c("Address").constData(), QStringLiteral("地址"), 255) << text(c("Phone").constData(), QStringLiteral("电话"), 100)
             << text(c("Person").constData(), QStringLiteral("联系人"), 40) << text(c("Bank").constData(), QStringLiteral("开户银行"), 100)
             << text(c("Account").constData(), QStringLiteral("银行账号"), 50)
             << text(c("RegCode").constData(), QStringLiteral("税号"), 50);
    // Written out because the vendor column starts with i, while the helper above always puts c in
    // front.
    FieldDef grade = customer ? text("cCusCreGrade", QStringLiteral("信用等级"), 10) : text("iVenCreGrade", QStringLiteral("信用等级"), 10);
    FieldDef line = customer ? of("iCusCreLine", QStringLiteral("信用额度"), FieldKind::Money, false)
                             : of("iVenCreLine", QStringLiteral("信用额度"), FieldKind::Money, false);
    FieldDef days = customer ? of("iCusCreDate", QStringLiteral("信用期限"), FieldKind::Int, false)
                             : of("iVenCreDate", QStringLiteral("信用期限"), FieldKind::Int, false);
    grade.listed = false;
    d.fields << grade << line << days;
    if (customer)
        d.fields << choice("cCusPayCond", QStringLiteral("付款条件"),
                           QStringLiteral("select cPayCode, cPayName from PayCondiTion order by cPayCode"));
    d.fields << of("dEndDate", QStringLiteral("停用日期"), FieldKind::Date, false);
    FieldDef id = of("iID", QStringLiteral("序号"), FieldKind::Int, false);
    id.hidden = true;
    d.fields << id;
    // Comes after d.table is set, because the table name is captured for the query. The field is
    // hidden, as its value is assigned and not entered.
    nextIdOnInsert(d, QStringLiteral("iID"));
    d.canDelete = refuseWhenUsed(customer ? pairs({{"GL_accvouch", "ccus_id"}, {"GL_accass", "ccus_id"}})
                                          : pairs({{"GL_accvouch", "csup_id"}, {"GL_accass", "csup_id"}}));
    return d;
}
} // namespace

ArchiveDef customerDef() { return partnerDef(true); }
ArchiveDef vendorDef() { return partnerDef(false); }

ArchiveDef settleStyleDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("结算方式");
    d.kindName = QStringLiteral("结算方式");
    d.functionId = QLatin1String(fid::SettleStyle);
    d.table = QStringLiteral("SettleStyle");
    d.fields << keyCode("cSSCode", QStringLiteral("结算方式编码"), 3) << text("cSSName", QStringLiteral("结算方式名称"), 40, true)
             << flag("bSSFlag", QStringLiteral("票据管理"), true);
    d.canDelete = refuseWhenUsed(pairs({{"GL_accvouch", "csettle"}}));
    // Called after canDelete is set, so deletion is refused for sub-codes first and for use in
    // vouchers second. With codes of up to three characters, 21 counts as a sub-code of 2 if 2
    // exists.
    makeHierarchy(d, QStringLiteral("iSSGrade"), QStringLiteral("bSSEnd"));
    return d;
}

ArchiveDef currencyDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("外币及汇率");
    d.kindName = QStringLiteral("币种");
    d.functionId = QLatin1String(fid::Currency);
    d.table = QStringLiteral("foreigncurrency");
    d.orderBy = QStringLiteral("i_id");
    FieldDef name = text("cexch_name", QStringLiteral("币名"), 8, true);
    // The name is the key, not the symbol in cexch_code: accounts, vouchers and rates all refer to
    // a currency by cexch_name.
    name.key = true;
    FieldDef cal = of("bcal", QStringLiteral("折算方式"), FieldKind::Choice);
    // bcal set: amount = foreign × rate.
    cal.options = {{1, QStringLiteral("外币 × 汇率 = 本位币")}, {0, QStringLiteral("外币 ÷ 汇率 = 本位币")}};
    cal.defaultValue = 1;
    FieldDef dec = of("iDec", QStringLiteral("汇率小数位"), FieldKind::Int);
    dec.defaultValue = 5;
    dec.required = true;
    d.fields << text("cexch_code", QStringLiteral("币符"), 8, true) << name << cal << dec
             << of("nErr", QStringLiteral("最大误差"), FieldKind::Float);
    d.check = [](DbConnection&, const ArchiveDef&, const Row& r, bool) -> QString {
        // Both ends of the range are allowed. Text that is not a number converts to 0 and so
        // passes this test and the one for nErr.
        const int dec = r.value(QStringLiteral("iDec")).toInt();
        if (dec < 0 || dec > 10) return QStringLiteral("汇率小数位应在0到10之间！");
        if (r.value(QStringLiteral("nErr")).toDouble() < 0) return QStringLiteral("最大误差不能为负数！");
        return {};
    };
    d.canDelete = refuseWhenUsed(pairs({{"code", "cexch_name"}, {"GL_accvouch", "cexch_name"}}));
    // The rates in exch belong to one currency and are removed with it. They do not count as a use
    // in canDelete, so a currency that has only rates can be deleted.
    d.beforeDelete = [](DbConnection& c, const ArchiveDef&, const Row& key) {
        c.Execute(QStringLiteral("delete from exch where cexch_name=?"), {key.value(QStringLiteral("cexch_name"))});
    };
    return d;
}

// Covers the rates of a single currency. The name serves both as the filter and as the default of
// the hidden key field, so a rate added here belongs to the list it was added from.
ArchiveDef exchRateDef(const QString& currency)
{
    ArchiveDef d;
    d.title = QStringLiteral("汇率");
    d.kindName = QStringLiteral("汇率");
    d.functionId = QLatin1String(fid::Currency);
    d.table = QStringLiteral("exch");
    d.where = QStringLiteral("cexch_name=?");
    d.whereParams = {currency};
    d.orderBy = QStringLiteral("itype,iperiod,cdate");
    FieldDef cur = text("cexch_name", QStringLiteral("币名"), 8);
    cur.key = true;
    cur.hidden = true;
    cur.listed = false;
    cur.defaultValue = currency;
    // Type, period and date are all part of the key, but each type uses only one of the other two.
    // Type 2 is identified by the period and type 1 by the date; prepare gives the unused part a
    // fixed value, which is why both allow an empty entry.
    FieldDef type = of("itype", QStringLiteral("汇率类型"), FieldKind::Choice);
    type.key = true;
    type.options = {{2, QStringLiteral("固定汇率")}, {1, QStringLiteral("浮动汇率")}};
    type.defaultValue = 2;
    FieldDef period = of("iperiod", QStringLiteral("会计期间"), FieldKind::Int);
    period.key = true;
    period.emptyOk = true;
    FieldDef date = text("cdate", QStringLiteral("日期"), 10);
    date.key = true;
    date.emptyOk = true;
    FieldDef rate = of("nflat", QStringLiteral("汇率"), FieldKind::Float);
    rate.required = true;
    d.fields << cur << type << period << date << rate;
    d.prepare = [](DbConnection&, const ArchiveDef&, Row& r, bool) {
        if (r.value(QStringLiteral("itype")).toInt() == 2) {
            // Clears a date left over from the other type. Otherwise two rates for the same period
            // could differ in a column that has no meaning for them and both be stored.
            r[QStringLiteral("cdate")] = QString();
        } else {
            r[QStringLiteral("iperiod")] = 0;
            // Accepts dots or hyphens and one-digit parts: month 3 and day 5 are rewritten as 03
            // and 05, so the same day always gives the same key. Text that does not parse is left
            // as typed for the check to refuse.
            const QDate dt = QDate::fromString(r.value(QStringLiteral("cdate")).toString().trimmed().replace(u'.', u'-'),
                                               QStringLiteral("yyyy-M-d"));
            if (dt.isValid()) r[QStringLiteral("cdate")] = dt.toString(QStringLiteral("yyyy-MM-dd"));
        }
        // Matters for type 2 with nothing entered: the period becomes 0, which the check then
        // rejects as outside 1 to 12.
        if (r.value(QStringLiteral("iperiod")).toString().isEmpty()) r[QStringLiteral("iperiod")] = 0;
    };
    d.check = [](DbConnection&, const ArchiveDef&, const Row& r, bool) -> QString {
        if (r.value(QStringLiteral("itype")).toInt() == 2) {
            const int p = r.value(QStringLiteral("iperiod")).toInt();
            if (p < 1 || p > 12) return QStringLiteral("会计期间应在1到12之间！");
        } else if (!QDate::fromString(r.value(QStringLiteral("cdate")).toString(), QStringLiteral("yyyy-MM-dd")).isValid()) {
            return QStringLiteral("日期不合法！");
        }
        // Zero is refused along with negative rates, since a currency may be set to divide by the
        // rate. Empty or non-numeric input converts to 0 and is refused too.
        if (r.value(QStringLiteral("nflat")).toDouble() <= 0) return QStringLiteral("汇率必须大于零！");
        return {};
    };
    return d;
}

// ------------------------------------------------------------------ voucher types

QList<QPair<QVariant, QString>> limitKinds()
{
    // The numbers are what iLimitKind stores. The check in voucherTypeDef accepts 0 to 6, so a
    // kind added here needs that range widened as well.
    return {{0, QStringLiteral("无限制")},   {1, QStringLiteral("借方必有")}, {2, QStringLiteral("贷方必有")},
            {3, QStringLiteral("凭证必无")}, {4, QStringLiteral("凭证必有")}, {5, QStringLiteral("借方必无")},
            {6, QStringLiteral("贷方必无")}};
}

namespace {
// Accepts ASCII and full-width commas and semicolons as well as blanks, in any mixture. Keeps the
// first of each duplicate and the order typed: "1002；1001, 1002" gives 1002 and 1001. Blank input
// gives an empty list.
QStringList splitCodes(const QString& s)
{
    static const QRegularExpression sep(QStringLiteral("[,，;；\\s]+"));
    QStringList out;
    for (const QString& c : s.split(sep, Qt::SkipEmptyParts))
        if (!out.contains(c)) out << c;
    return out;
}

// Replaces the whole set of limit accounts of one voucher type. Deleting first is what drops codes
// removed in an edit, and with an empty list nothing is inserted again. splitCodes has already
// removed duplicates, so each pair is inserted once.
void writeSignCodes(DbConnection& c, const Row& r)
{
    const QString sign = r.value(QStringLiteral("csign")).toString().trimmed();
    c.Execute(QStringLiteral("delete from dsigns where csign=?"), {sign});
    for (const QString& code : splitCodes(r.value(QStringLiteral("ccodes")).toString()))
        c.Execute(QStringLiteral("insert into dsigns(csign,ccode) values(?,?)"), {sign, code});
}
} // namespace

ArchiveDef voucherTypeDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("凭证类别");
    d.kindName = QStringLiteral("凭证类别");
    d.functionId = QLatin1String(fid::VoucherType);
    d.table = QStringLiteral("dsign");
    d.orderBy = QStringLiteral("isignseq");
    FieldDef seq = of("isignseq", QStringLiteral("排序号"), FieldKind::Int);
    FieldDef kind = of("iLimitKind", QStringLiteral("限制类型"), FieldKind::Choice);
    kind.options = limitKinds();
    kind.defaultValue = 0;
    FieldDef codes = text("ccodes", QStringLiteral("限制科目"), 0);
    // This value is no column of dsign. loadExtra gathers it from the rows of dsigns, and the
    // hooks after insert and update write it back there.
    codes.virtualField = true;
    FieldDef sign = keyCode("csign", QStringLiteral("类别字"), 8);
    sign.codeText = false; // types are words such as "记" or "收"
    d.fields << sign << text("ctext", QStringLiteral("类别名称"), 20, true) << seq << kind
             << codes;
    d.loadExtra = [](DbConnection& c, const ArchiveDef&, Row& r) {
        QStringList codes;
        DbRecordset rs = c.OpenRecordset(QStringLiteral("select ccode from dsigns where csign=? order by ccode"),
                                         {r.value(QStringLiteral("csign"))});
        for (; !rs.Eof(); rs.MoveNext()) codes << rs.str(QStringLiteral("ccode"));
        // The joined form is one that splitCodes reads back to the same codes, so loading and
        // saving without a change leaves the set as it was.
        r[QStringLiteral("ccodes")] = codes.join(u',');
    };
    d.prepare = [](DbConnection& c, const ArchiveDef&, Row& r, bool) {
        // A blank sequence number gets the highest one plus one, or 1 in an empty table. A typed
        // number is kept and tested for duplicates by the check.
        if (r.value(QStringLiteral("isignseq")).toString().trimmed().isEmpty())
            r[QStringLiteral("isignseq")] = c.scalar(QStringLiteral("select coalesce(max(isignseq),0)+1 from dsign")).toInt();
        // Kind 0 means no limit, so its codes are cleared. Switching a type back to 0 thereby also
        // removes its rows from dsigns when writeSignCodes runs.
        if (r.value(QStringLiteral("iLimitKind")).toInt() == 0) r[QStringLiteral("ccodes")] = QString();
        r[QStringLiteral("ccodes")] = splitCodes(r.value(QStringLiteral("ccodes")).toString()).join(u',');
    };
    d.check = [](DbConnection& c, const ArchiveDef&, const Row& r, bool) -> QString {
        const int kind = r.value(QStringLiteral("iLimitKind")).toInt();
        if (kind < 0 || kind > 6) return QStringLiteral("限制类型不正确！");
        // Excludes the row with the same type word, or saving an unchanged type would report its
        // own sequence number as a duplicate.
        if (exists(c, QStringLiteral("select 1 from dsign where isignseq=? and csign<>?"),
                   {r.value(QStringLiteral("isignseq")).toInt(), r.value(QStringLiteral("csign")).toString().trimmed()}))
            return QStringLiteral("排序号重复！");
        const QStringList codes = splitCodes(r.value(QStringLiteral("ccodes")).toString());
        if (kind != 0 && codes.isEmpty()) return QStringLiteral("请输入限制科目！");
        // Each code has to be an existing account. Any grade is accepted, so a limit may name an
        // account that has sub-accounts.
        for (const QString& code : codes)
            if (!exists(c, QStringLiteral("select 1 from code where ccode=?"), {code}))
                return QStringLiteral("限制科目[%1]不存在！").arg(code);
        return {};
    };
    d.afterInsert = [](DbConnection& c, const ArchiveDef&, const Row& r) { writeSignCodes(c, r); };
    // The same hook serves both cases because writeSignCodes rebuilds the set and does not depend
    // on what was stored before.
    d.afterUpdate = d.afterInsert;
    d.canDelete = refuseWhenUsed(pairs({{"GL_accvouch", "csign"}}));
    // Clears the rows in dsigns that belong to the type. Left behind, they would make accountInUse
    // go on refusing to delete those accounts.
    d.beforeDelete = [](DbConnection& c, const ArchiveDef&, const Row& key) {
        c.Execute(QStringLiteral("delete from dsigns where csign=?"), {key.value(QStringLiteral("csign"))});
    };
    return d;
}

// ------------------------------------------------------------------ chart of accounts

int gradeOfCode(const QString& code, const QList<int>& lens, QString* why)
{
    // Sets the message only when the caller asked for one and returns grade 0, so each failure can
    // leave in a single statement.
    auto fail = [&](const QString& m) {
        if (why) *why = m;
        return 0;
    };
    QStringList parts;
    for (int l : lens) parts << QString::number(l);
    const QString scheme = parts.join(u'-');
    if (code.isEmpty()) return fail(QStringLiteral("科目编码不能为空！"));
    for (const QChar ch : code)
        if (!ch.isDigit() || ch.unicode() > 127) return fail(QStringLiteral("科目编码只能由数字组成！"));
    int total = 0;
    for (int g = 0; g < lens.size(); ++g) {
        total += lens[g];
        // The length must hit a running total exactly. With lengths 4-2-2 the totals are 4, 6 and
        // 8: 100101 is grade 2, while 10010 passes 4, falls short of 6 and fails. A code longer
        // than the last total also ends in the failure below.
        if (code.size() == total) return g + 1;
        if (code.size() < total) break;
    }
    return fail(QStringLiteral("科目编码[%1]不符合编码方案 %2！").arg(code, scheme));
}

// Cuts off the last grade: with 4-2-2, 10010102 gives 100101. The result is empty both for a
// first-grade code and for one that does not fit the scheme, so callers that must tell these apart
// have to call gradeOfCode.
QString parentOfCode(const QString& code, const QList<int>& lens)
{
    const int g = gradeOfCode(code, lens);
    if (g <= 1) return {};
    int total = 0;
    for (int i = 0; i < g - 1; ++i) total += lens[i];
    return code.left(total);
}

// Looks at this exact code, not at its sub-accounts. Summary rows whose amounts and quantities are
// all zero do not count as data, so an account that has only such rows can still take sub-accounts
// or be deleted.
bool accountHasData(DbConnection& c, const QString& code)
{
    if (exists(c, QStringLiteral("select 1 from GL_accvouch where ccode=? limit 1"), {code})) return true;
    // Appended after the where condition of both queries. The brackets keep the or terms tied to
    // the account code, and the limit must stay at the very end.
    const QString nz = QStringLiteral(" and (mb<>0 or md<>0 or mc<>0 or me<>0 or mb_f<>0 or md_f<>0 or mc_f<>0 or me_f<>0"
                                      " or nb_s<>0 or nd_s<>0 or nc_s<>0 or ne_s<>0) limit 1");
    return exists(c, QStringLiteral("select 1 from GL_accsum where ccode=?") + nz, {code})
        || exists(c, QStringLiteral("select 1 from GL_accass where ccode=?") + nz, {code});
}

// Gives the reason an account cannot be deleted, or an empty text. The tests run from sub-accounts
// to vouchers to balances to voucher types, and the first hit supplies the message.
QString accountInUse(DbConnection& c, const QString& code)
{
    if (exists(c, QStringLiteral("select 1 from code where ccode like ? escape '!' and ccode<>? limit 1"),
               {likeEscape(code) + u'%', code}))
        return QStringLiteral("科目[%1]有下级科目，不能删除！").arg(code);
    if (exists(c, QStringLiteral("select 1 from GL_accvouch where ccode=? limit 1"), {code}))
        return QStringLiteral("科目[%1]已有凭证，不能删除！").arg(code);
    // Vouchers were ruled out just above, so a hit here can only come from a nonzero balance,
    // which is what the message says.
    if (accountHasData(c, code)) return QStringLiteral("科目[%1]已有余额，不能删除！").arg(code);
    if (exists(c, QStringLiteral("select 1 from dsigns where ccode=? limit 1"), {code}))
        return QStringLiteral("科目[%1]是凭证类别的限制科目，不能删除！").arg(code);
    return {};
}

// The hooks keep their own copy of the grade lengths, so a definition goes on using the scheme it
// was built with; after a change of scheme, build a new one.
ArchiveDef accChartDef(const QList<int>& lens)
{
    ArchiveDef d;
    d.title = QStringLiteral("会计科目");
    d.kindName = QStringLiteral("科目");
    d.functionId = QLatin1String(fid::AccChart);
    d.table = QStringLiteral("code");
    FieldDef code = keyCode("ccode", QStringLiteral("科目编码"), 15);
    // Offers the classes already used in the chart rather than a fixed list.
    FieldDef cls = choice("cclass", QStringLiteral("科目类型"),
                          QStringLiteral("select distinct cclass from code where cclass is not null order by cclass"));
    FieldDef style = of("cbook_type", QStringLiteral("账页格式"), FieldKind::Choice);
    style.options = {{QStringLiteral("金额式"), QStringLiteral("金额式")},
                     {QStringLiteral("数量金额式"), QStringLiteral("数量金额式")},
                     {QStringLiteral("外币金额式"), QStringLiteral("外币金额式")},
                     {QStringLiteral("数量外币式"), QStringLiteral("数量外币式")}};
    style.defaultValue = QStringLiteral("金额式");
    FieldDef side = of("cclassany_engl", QStringLiteral("受控方向"), FieldKind::Choice, false);
    side.options = {{QString(), QString()}, {QStringLiteral("借"), QStringLiteral("借")}, {QStringLiteral("贷"), QStringLiteral("贷")}};
    FieldDef other = of("cother", QStringLiteral("受控系统"), FieldKind::Choice, false);
    other.options = {{QString(), QString()},
                     {QStringLiteral("AR"), QStringLiteral("应收系统")},
                     {QStringLiteral("AP"), QStringLiteral("应付系统")},
                     {QStringLiteral("IA"), QStringLiteral("存货系统")}};
    FieldDef prop = flag("bproperty", QStringLiteral("余额方向为借"), true);
    // Set means the balance is on the debit side. New accounts start that way, and prepare
    // overrides it with the superior's side when there is one.
    prop.defaultValue = true;
    FieldDef grade = of("igrade", QStringLiteral("级次"), FieldKind::Int);
    grade.readOnly = true;
    FieldDef end = flag("bend", QStringLiteral("末级"));
    end.hidden = true;
    end.defaultValue = true;
    FieldDef trans = of("itrans", QStringLiteral("结转标志"), FieldKind::Int, false);
    trans.readOnly = true;
    d.fields << code << text("ccode_name", QStringLiteral("科目名称"), 60, true) << text("ccode_engl", QStringLiteral("英文名称"), 100)
             << cls << grade << prop << style
             << choice("cexch_name", QStringLiteral("外币核算"), QStringLiteral("select cexch_name from foreigncurrency order by i_id"))
             << text("cmeasure", QStringLiteral("计量单位"), 10) << flag("bdept", QStringLiteral("部门核算"), true)
             << flag("bperson", QStringLiteral("个人往来"), true) << flag("bcus", QStringLiteral("客户往来"), true)
             << flag("bsup", QStringLiteral("供应商往来"), true) << flag("bitem", QStringLiteral("项目核算"), true)
             << choice("cass_item", QStringLiteral("项目大类"), QStringLiteral("select citem_class, citem_name from fitem order by citem_class"))
             << flag("br", QStringLiteral("日记账")) << flag("be", QStringLiteral("银行账")) << flag("bcash", QStringLiteral("现金科目"))
             << flag("bbank", QStringLiteral("银行科目")) << flag("bCashItem", QStringLiteral("现金流量科目"))
             << flag("bexchange", QStringLiteral("汇兑损益")) << flag("bclose", QStringLiteral("封存")) << side << other << trans
             << of("dbegin", QStringLiteral("启用日期"), FieldKind::Date, false) << of("dend", QStringLiteral("停用日期"), FieldKind::Date, false);
    for (int i = 1; i <= 16; ++i) {
        // Created with an empty column name because flag takes a literal; the numbered name,
        // bcDefine1 to bcDefine16, is filled in on the next line.
        FieldDef f = flag("", QStringLiteral("自定义项%1").arg(i));
        f.column = QStringLiteral("bcDefine%1").arg(i);
        d.fields << f;
    }
    d.fields << end;

    d.prepare = [lens](DbConnection& c, const ArchiveDef&, Row& r, bool isNew) {
        const QString cc = r.value(QStringLiteral("ccode")).toString().trimmed();
        r[QStringLiteral("ccode")] = cc;
        // An invalid code gets grade 0 here without a message; the check calls gradeOfCode again
        // to report the reason.
        const int g = gradeOfCode(cc, lens);
        r[QStringLiteral("igrade")] = g;
        const QString up = parentOfCode(cc, lens);
        // An account of the first grade has no superior and keeps the class chosen. If the
        // superior is missing, the values also stay as they are, and for a new account the check
        // refuses the row.
        if (!up.isEmpty()) {
            DbRecordset p = c.OpenRecordset(QStringLiteral("select cclass,cclass_engl,bproperty from code where ccode=?"), {up});
            if (!p.Eof()) {
                // A sub-account belongs to its superior's class.
                r[QStringLiteral("cclass")] = p.str(QStringLiteral("cclass"));
                // The class is taken over at each save, but the balance side only on insert, so a
                // sub-account can later be given the opposite side from its superior.
                if (isNew) r[QStringLiteral("bproperty")] = p.flag(QStringLiteral("bproperty"));
            }
        }
        if (isNew) r[QStringLiteral("bend")] = true;
        // Without project accounting, a leftover project class would still count as a use of that
        // class and block its deletion in itemClassDef.
        if (!r.value(QStringLiteral("bitem")).toBool()) r[QStringLiteral("cass_item")] = QString();
    };
    d.check = [lens](DbConnection& c, const ArchiveDef&, const Row& r, bool isNew) -> QString {
        const QString cc = r.value(QStringLiteral("ccode")).toString();
        QString why;
        if (gradeOfCode(cc, lens, &why) == 0) return why;
        const QString up = parentOfCode(cc, lens);
        // An edit adds no level, so the superior is examined only for new accounts.
        if (isNew && !up.isEmpty()) {
            if (!exists(c, QStringLiteral("select 1 from code where ccode=?"), {up}))
                return QStringLiteral("上级科目[%1]不存在，请先增加上级科目！").arg(up);
            // Adding a sub-account makes the superior a grouping account. Vouchers or balances it
            // already holds would then sit on an account that is no longer last grade.
            if (accountHasData(c, up))
                return QStringLiteral("上级科目[%1]已有凭证或余额，不能增加下级科目！").arg(up);
        }
        if (r.value(QStringLiteral("cclass")).toString().trimmed().isEmpty()) return QStringLiteral("请选择科目类型！");
        if (r.value(QStringLiteral("bitem")).toBool() && r.value(QStringLiteral("cass_item")).toString().isEmpty())
            return QStringLiteral("项目核算科目必须选择项目大类！");
        if (r.value(QStringLiteral("bcash")).toBool() && r.value(QStringLiteral("bbank")).toBool())
            return QStringLiteral("一个科目不能既是现金科目又是银行科目！");
        if (r.value(QStringLiteral("bcus")).toBool() && r.value(QStringLiteral("bsup")).toBool())
            return QStringLiteral("一个科目不能同时核算客户往来和供应商往来！");
        const QDate b = r.value(QStringLiteral("dbegin")).toDate(), e = r.value(QStringLiteral("dend")).toDate();
        // Compared only when both dates are given; the same day for both is allowed.
        if (b.isValid() && e.isValid() && e < b) return QStringLiteral("停用日期不能早于启用日期！");
        return {};
    };
    // The scheme gives the direct superior exactly, so no search through shorter prefixes is
    // needed as in makeHierarchy. Higher levels lost their mark when their own first sub-account
    // was added.
    d.afterInsert = [lens](DbConnection& c, const ArchiveDef&, const Row& r) {
        const QString up = parentOfCode(r.value(QStringLiteral("ccode")).toString(), lens);
        if (!up.isEmpty()) c.Execute(QStringLiteral("update code set bend=0 where ccode=?"), {up});
    };
    d.canDelete = [](DbConnection& c, const ArchiveDef&, const Row& key) {
        return accountInUse(c, key.value(QStringLiteral("ccode")).toString());
    };
    d.beforeDelete = [lens](DbConnection& c, const ArchiveDef&, const Row& key) {
        const QString cc = key.value(QStringLiteral("ccode")).toString();
        // accountInUse lets an account go when its summary rows are all zero, so such rows can
        // still exist and are removed along with it.
        c.Execute(QStringLiteral("delete from GL_accsum where ccode=?"), {cc});
        const QString up = parentOfCode(cc, lens);
        // The superior becomes last grade again only if no other code starts with its own.
        // Deleting 100101 sets 1001 back, unless 100102 is still there. The code being deleted is
        // left out, so its own row does not affect the result.
        if (!up.isEmpty()
            && !exists(c, QStringLiteral("select 1 from code where ccode like ? escape '!' and ccode<>? and ccode<>? limit 1"),
                       {likeEscape(up) + u'%', up, cc}))
            c.Execute(QStringLiteral("update code set bend=1 where ccode=?"), {up});
    };
    return d;
}

// ------------------------------------------------------------------ projects

void ensureItemClassTables(DbConnection& c, const QString& itemClass)
{
    // Tested before anything else, because the class code becomes part of the names of the tables
    // created below. Throws instead of returning a text, so callers must be ready for a DbError.
    if (!isAlnum(itemClass)) throw DbError(0, QStringLiteral("项目大类编码只能由字母和数字组成！"));
    for (const TableDef& t : schema::itemClassTables(itemClass)) {
        // Tables that exist are left untouched, so calling this again is harmless to them and
        // creates only what is absent, for example after a run that failed between the two steps.
        if (c.tableExists(t.name())) continue;
        for (const QString& sql : t.createSql(c.backend())) c.Execute(sql);
    }
}

ArchiveDef itemClassDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("项目大类");
    d.kindName = QStringLiteral("项目大类");
    d.functionId = QLatin1String(fid::ItemArchive);
    d.table = QStringLiteral("fitem");
    d.fields << keyCode("citem_class", QStringLiteral("大类编码"), 2) << text("citem_name", QStringLiteral("大类名称"), 60, true)
             << flag("bclose", QStringLiteral("已结算"), true);
    d.check = [](DbConnection&, const ArchiveDef&, const Row& r, bool) -> QString {
        if (!isAlnum(r.value(QStringLiteral("citem_class")).toString().trimmed()))
            return QStringLiteral("项目大类编码只能由字母和数字组成！");
        return {};
    };
    // The description always repeats the name. It is hidden below, and whatever it held before is
    // overwritten at each save.
    d.prepare = [](DbConnection&, const ArchiveDef&, Row& r, bool) {
        r[QStringLiteral("citem_text")] = r.value(QStringLiteral("citem_name"));
    };
    FieldDef t = text("citem_text", QStringLiteral("大类说明"), 60);
    t.hidden = true;
    t.listed = false;
    d.fields << t;
    // Each project class has tables of its own, named after its code. They are created here so
    // that itemCatDef and itemDef have something to work on.
    d.afterInsert = [](DbConnection& c, const ArchiveDef&, const Row& r) {
        ensureItemClassTables(c, r.value(QStringLiteral("citem_class")).toString().trimmed());
    };
    d.canDelete = [](DbConnection& c, const ArchiveDef&, const Row& key) -> QString {
        const QString cls = key.value(QStringLiteral("citem_class")).toString();
        // Class 98 holds the cash-flow items, for which itemDef adds a direction field, so it
        // cannot be removed even when unused.
        if (cls == QLatin1String("98")) return QStringLiteral("现金流量项目大类不能删除！");
        if (exists(c, QStringLiteral("select 1 from code where cass_item=? limit 1"), {cls})
            || exists(c, QStringLiteral("select 1 from GL_accvouch where citem_class=? limit 1"), {cls}))
            return QStringLiteral("项目大类[%1]已被使用，不能删除！").arg(cls);
        const QString items = QStringLiteral("fitemss") + cls;
        // The order matters: the code is tested before the name goes into SQL, and the table is
        // looked up before it is queried, since a class may lack its table. Categories alone do
        // not block the deletion; they are dropped with the class.
        if (isAlnum(cls) && isDataTable(c, items) && exists(c, QStringLiteral("select 1 from %1 limit 1").arg(items), {}))
            return QStringLiteral("项目大类[%1]下已有项目，不能删除！").arg(cls);
        return {};
    };
    d.beforeDelete = [](DbConnection& c, const ArchiveDef&, const Row& key) {
        const QString cls = key.value(QStringLiteral("citem_class")).toString();
        // Without this, an odd code already in the table would be built into the name of a table
        // to drop. The class row itself is not affected by returning here.
        if (!isAlnum(cls)) return;
        // Only this account set's own tables: an unqualified drop in SQLite would reach an attached database.
        for (const QString& t : {QStringLiteral("fitemss") + cls, QStringLiteral("fitemss") + cls + QStringLiteral("class")})
            if (isDataTable(c, t)) c.dropTable(t);
    };
    return d;
}

ArchiveDef itemCatDef(const QString& itemClass)
{
    if (!isAlnum(itemClass)) throw DbError(0, QStringLiteral("项目大类编码只能由字母和数字组成！"));
    const QString items = QStringLiteral("fitemss") + itemClass;
    ArchiveDef d = simpleClass("", "cItemCcode", "cItemCname", "iItemCgrade", "bItemCend", QStringLiteral("项目分类"),
                               QStringLiteral("项目分类"), fid::ItemArchive, {});
    d.table = items + QStringLiteral("class");
    // The hierarchy hooks captured the empty table name: rebuild them with the real one.
    d.fields.removeLast();
    d.fields.removeLast();
    // Has to be replaced before makeHierarchy runs, because that function chains whatever check it
    // finds; the old one would still query the empty table name. The two removals above prevent
    // the grade and end fields from appearing twice.
    d.canDelete = refuseWhenUsed({qMakePair(items, QStringLiteral("citemccode"))});
    makeHierarchy(d, QStringLiteral("iItemCgrade"), QStringLiteral("bItemCend"));
    return d;
}

ArchiveDef itemDef(const QString& itemClass)
{
    if (!isAlnum(itemClass)) throw DbError(0, QStringLiteral("项目大类编码只能由字母和数字组成！"));
    ArchiveDef d;
    d.title = QStringLiteral("项目档案");
    d.kindName = QStringLiteral("项目");
    d.functionId = QLatin1String(fid::ItemArchive);
    // Items and categories live in separate tables for each class: class 01 uses fitemss01 for
    // items and fitemss01class for the categories offered below.
    d.table = QStringLiteral("fitemss") + itemClass;
    const QString cats = d.table + QStringLiteral("class");
    d.fields << keyCode("citemcode", QStringLiteral("项目编号"), 20) << text("citemname", QStringLiteral("项目名称"), 60, true)
             << choice("citemccode", QStringLiteral("所属分类"),
                       QStringLiteral("select cItemCcode, cItemCname from %1 where bItemCend=1 order by cItemCcode").arg(cats))
             << flag("bclose", QStringLiteral("已结算"), true);
    if (itemClass == QLatin1String("98")) {
        // Cash-flow items: the statements add inflows and subtract outflows.
        FieldDef dir = of("cDirection", QStringLiteral("现金流量方向"), FieldKind::Choice);
        dir.options = {{QStringLiteral("流入"), QStringLiteral("流入")}, {QStringLiteral("流出"), QStringLiteral("流出")}};
        dir.required = true;
        d.fields << dir;
    }
    d.canDelete = [itemClass](DbConnection& c, const ArchiveDef&, const Row& key) -> QString {
        const QString code = key.value(QStringLiteral("citemcode")).toString();
        // Tests the class together with the item code, because each class has its own item table
        // and the same code can occur in several classes.
        if (exists(c, QStringLiteral("select 1 from GL_accvouch where citem_class=? and citem_id=? limit 1"), {itemClass, code})
            || exists(c, QStringLiteral("select 1 from GL_accass where citem_class=? and citem_id=? limit 1"), {itemClass, code}))
            return QStringLiteral("项目[%1]已被使用，不能删除！").arg(code);
        return {};
    };
    return d;
}

// ------------------------------------------------------------------ user-defined items

ArchiveDef userDefDef()
{
    ArchiveDef d;
    d.title = QStringLiteral("自定义项");
    d.kindName = QStringLiteral("自定义项");
    d.functionId = QLatin1String(fid::UserDef);
    d.table = QStringLiteral("userdef");
    // The filter and the default of the hidden key field hold the same text, so a row added
    // through this definition also shows up in its list. Change both together.
    d.where = QStringLiteral("cClass=?");
    d.whereParams = {QStringLiteral("单据头")};
    FieldDef cls = text("cClass", QStringLiteral("类别"), 20);
    cls.key = true;
    cls.hidden = true;
    cls.listed = false;
    cls.defaultValue = QStringLiteral("单据头");
    FieldDef item = text("cItem", QStringLiteral("项目"), 20, true);
    item.key = true;
    FieldDef type = of("cType", QStringLiteral("数据类型"), FieldKind::Choice);
    type.options = {{QStringLiteral("文本"), QStringLiteral("文本")}, {QStringLiteral("日期"), QStringLiteral("日期")},
                    {QStringLiteral("整型"), QStringLiteral("整型")}, {QStringLiteral("数字"), QStringLiteral("数字")}};
    type.defaultValue = QStringLiteral("文本");
    FieldDef len = of("ilength", QStringLiteral("长度"), FieldKind::Int);
    len.defaultValue = 20;
    d.fields << cls << item << text("cId", QStringLiteral("项目代码"), 10, true) << type << len
             << flag("bInput", QStringLiteral("必输"), true) << flag("bCheckVal", QStringLiteral("检查取值"), true)
             << flag("bArchive", QStringLiteral("来源档案"), true) << text("cRelArchive", QStringLiteral("档案表"), 60)
             << text("cRelField", QStringLiteral("档案字段"), 60);
    d.check = [](DbConnection& c, const ArchiveDef&, const Row& r, bool) -> QString {
        // The number runs from 1 to 16 without a leading zero: 自定义项9 and 自定义项16 match, while
        // 自定义项0, 自定义项01 and 自定义项17 do not.
        static const QRegularExpression re(QStringLiteral("\\A自定义项([1-9]|1[0-6])\\z"));
        if (!re.match(r.value(QStringLiteral("cItem")).toString().trimmed()).hasMatch())
            return QStringLiteral("项目应为“自定义项1”到“自定义项16”！");
        const QString table = r.value(QStringLiteral("cRelArchive")).toString().trimmed();
        const QString field = r.value(QStringLiteral("cRelField")).toString().trimmed();
        // Table and field are tested only while the archive flag is set, so names left over from
        // an earlier setting do not block saving.
        if (r.value(QStringLiteral("bArchive")).toBool()) {
            // The archive table and field are names of this account set's own tables: a
            // qualified name (another set, the system database) is no archive.
            if (!isDataTable(c, table)) return QStringLiteral("档案表[%1]不存在！").arg(table);
            if (findDataColumn(c, table, field).isEmpty()) return QStringLiteral("档案字段[%1]不存在！").arg(field);
        }
        const int len = r.value(QStringLiteral("ilength")).toInt();
        // The upper limit equals the longest value that userDefineDef accepts in cValue.
        if (len < 1 || len > 120) return QStringLiteral("长度应在1到120之间！");
        return {};
    };
    d.canDelete = [](DbConnection& c, const ArchiveDef&, const Row& key) -> QString {
        // Archive values refer to the item by cId, which is not part of the key, so it is read
        // from the stored row first. If that row is gone, there is nothing to protect and the
        // deletion is allowed.
        DbRecordset rs = c.OpenRecordset(QStringLiteral("select cId from userdef where cClass=? and cItem=?"),
                                         {key.value(QStringLiteral("cClass")), key.value(QStringLiteral("cItem"))});
        if (!rs.Eof() && exists(c, QStringLiteral("select 1 from userdefine where cid=? limit 1"), {rs.str(QStringLiteral("cId"))}))
            return QStringLiteral("自定义项已有档案值，不能删除！");
        return {};
    };
    return d;
}

// Lists the permitted values of one user-defined item. The item code is filter, hidden key and
// default at once, so new values join the item being shown. The key is code plus value, so the
// same value may occur under different items.
ArchiveDef userDefineDef(const QString& cid)
{
    ArchiveDef d;
    d.title = QStringLiteral("自定义项档案");
    d.kindName = QStringLiteral("档案值");
    d.functionId = QLatin1String(fid::UserDef);
    d.table = QStringLiteral("userdefine");
    d.where = QStringLiteral("cid=?");
    d.whereParams = {cid};
    FieldDef id = text("cid", QStringLiteral("项目代码"), 10);
    id.key = true;
    id.hidden = true;
    id.listed = false;
    id.defaultValue = cid;
    FieldDef value = text("cValue", QStringLiteral("档案值"), 120, true);
    value.key = true;
    d.fields << id << value << text("cAlias", QStringLiteral("别名"), 60) << text("cBarcode", QStringLiteral("条形码"), 60);
    return d;
}

} // namespace gl::suite

/*
 * Turns a typed code or name into the matching code or name of an archive table, and holds small
 * helpers for ageing intervals, date texts and messages. The typed lookups choose a table and its
 * columns and go through codeName or partner into byCodeOrName, which builds and runs the query;
 * LookupCodeName builds its own from an array indexed by kind. Nothing is kept between calls:
 * lookups run on the connection they are given, and a text that matches no row yields an empty
 * string.
 */
#include "common/ArchiveLookup.h"
#include "common/ledger/AgeIntervals.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>

namespace gl::common {

namespace {

// First row whose compared columns equal text; gives column pick ("" for no row or Null).
// nameCol: when set, a Null name gives "" whatever was asked.
QString byCodeOrName(DbConnection& c, const QString& table, const QStringList& compare, const QString& text,
                     const QString& pick, const QString& nameCol = {})
{
    // An empty pick means the asked field has no column, as partner leaves it for a field outside
    // 0 to 2, so no query is run.
    if (pick.isEmpty()) return {};
    QStringList conds;
    QVariantList params;
    // Each compared column adds one placeholder and binds text once more, which keeps both lists
    // the same length. Three columns give "a=? or b=? or c=?" with text bound three times.
    for (const QString& col : compare) {
        conds << col + QStringLiteral("=?");
        params << text;
    }
    QString cols = pick;
    // The name is selected beside pick so that its Null can be tested on the same row.
    if (!nameCol.isEmpty()) cols += u',' + nameCol;
    // Table and column names enter the SQL as plain text, so they must be fixed names, as the
    // callers here pass them. No order is asked for: when text is the code of one row and the name
    // of another, the database decides which comes back.
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("select %1 from %2 where %3 limit 1").arg(cols, table, conds.join(QStringLiteral(" or "))), params);
    if (rs.Eof()) return {};
    if (!nameCol.isEmpty() && rs.isNull(nameCol)) return {};
    return rs.str(pick);
}

// Column names are built from a three-letter stem: a customer with field 1 picks "cCusCode", a
// vendor with field 2 "cVenName". Text may equal the code, the full name or the abbreviation, and
// an empty text returns before any query.
QString partner(DbConnection& c, bool customer, const QString& text, int field)
{
    if (text.isEmpty()) return {};
    const QString p = customer ? QStringLiteral("Cus") : QStringLiteral("Ven");
    QString pick;
    if (field == 0) pick = u'c' + p + QStringLiteral("AbbName");
    else if (field == 1) pick = u'c' + p + QStringLiteral("Code");
    else if (field == 2) pick = u'c' + p + QStringLiteral("Name");
    return byCodeOrName(c, customer ? QStringLiteral("Customer") : QStringLiteral("Vendor"),
                        {u'c' + p + QStringLiteral("Code"), u'c' + p + QStringLiteral("Name"), u'c' + p + QStringLiteral("AbbName")},
                        text, pick);
}

// nullNameEmpty passes the name column on as nameCol: a row found by its code but with a Null name
// then gives "" even when the code was asked for.
QString codeName(DbConnection& c, const QString& table, const QString& code, const QString& name, const QString& text,
                 int field, bool nullNameEmpty = false)
{
    return byCodeOrName(c, table, {code, name}, text, field == 0 ? name : code, nullNameEmpty ? name : QString());
}

} // namespace

QStringList CurrencyNames(DbConnection& c)
{
    QStringList out;
    for (DbQuery q = c.query(QStringLiteral("SELECT cexch_name FROM foreigncurrency ORDER BY cexch_code")); q.next();)
        out << q.str(QStringLiteral("cexch_name")).trimmed();
    return out;
}

QString GetCustomerByCodeOrName(DbConnection& c, const QString& text, int field) { return partner(c, true, text, field); }
QString GetVendorByCodeOrName(DbConnection& c, const QString& text, int field) { return partner(c, false, text, field); }

QString GetCusClassByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("CustomerClass"), QStringLiteral("cCCCode"), QStringLiteral("cCCName"), text, field);
}

QString GetVenClassByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("VendorClass"), QStringLiteral("cVCCode"), QStringLiteral("cVCName"), text, field);
}

QString GetItemClassByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("fitem"), QStringLiteral("citem_class"), QStringLiteral("citem_name"), text, field);
}

QString GetInvClassByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("InventoryClass"), QStringLiteral("cInvCCode"), QStringLiteral("cInvCName"), text, field);
}

// Goes to byCodeOrName directly because three columns are compared, cInvAddCode being the third;
// codeName compares two.
QString GetInventoryByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return byCodeOrName(c, QStringLiteral("Inventory"),
                        {QStringLiteral("cInvCode"), QStringLiteral("cInvName"), QStringLiteral("cInvAddCode")}, text,
                        field == 0 ? QStringLiteral("cInvName") : QStringLiteral("cInvCode"));
}

// Departments, districts and persons set nullNameEmpty. The class archives above leave it off and
// can return the code of a row that has no name.
QString GetDeptByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("Department"), QStringLiteral("cDepCode"), QStringLiteral("cDepName"), text, field, true);
}

QString GetDistrictByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("DistrictClass"), QStringLiteral("cDCCode"), QStringLiteral("cDCName"), text, field, true);
}

QString GetPersonByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return codeName(c, QStringLiteral("Person"), QStringLiteral("cPersonCode"), QStringLiteral("cPersonName"), text, field, true);
}

QString GetDwName(DbConnection& c, const QString& text, int flag, int field)
{
    return flag == 0 ? GetCustomerByCodeOrName(c, text, field) : GetVendorByCodeOrName(c, text, field);
}

QString GetDwClassName(DbConnection& c, const QString& text, int flag, int field)
{
    return flag == 0 ? GetCusClassByCodeOrName(c, text, field) : GetVenClassByCodeOrName(c, text, field);
}

QString LookupCodeName(DbConnection& c, int kind, int flag, const QString& value)
{
    struct K { const char* table; const char* code; const char* name; };
    static const K kinds[] = {{"Customer", "cCusCode", "cCusName"}, {"Vendor", "cVenCode", "cVenName"},
                              {"fitem", "citem_class", "citem_name"}, {"Department", "cDepCode", "cDepName"},
                              {"Person", "cPersonCode", "cPersonName"}};
    // kind indexes the array above, so this bound must change together with the number of rows
    // there.
    if (kind < 0 || kind > 4) return {};
    const K& k = kinds[kind];
    // Kinds 0-2: flag set looks up the code of a name; kinds 3-4 the other way round.
    const bool wantCode = (kind <= 2) == (flag != 0);
    // Kind 1 with flag 1 compares true with true and selects cVenCode by cVenName. Kind 3 with
    // flag 1 compares false with true and selects cDepName by cDepCode.
    const QString want = QLatin1String(wantCode ? k.code : k.name);
    const QString by = QLatin1String(wantCode ? k.name : k.code);
    const QVariant v =
        c.scalar(QStringLiteral("select %1 from %2 where %3=? limit 1").arg(want, QLatin1String(k.table), by), {value});
    return v.isNull() ? QString() : v.toString();
}

// Entries are plain texts of code, two spaces and name, without item data, so the class code can
// only be read back from the text.
void FillItemClassCombo(DbConnection& c, QComboBox* combo, const QString& itemClass)
{
    combo->clear();
    DbRecordset rs = itemClass.isEmpty()
        ? c.OpenRecordset(QStringLiteral("select cItem_Class,cItem_Name from fitem order by cItem_Class"))
        : c.OpenRecordset(QStringLiteral("select cItem_Class,cItem_Name from fitem where cItem_Class=? order by cItem_Class"), {itemClass});
    for (; !rs.Eof(); rs.MoveNext())
        combo->addItem(rs.str(QStringLiteral("cItem_Class")) + QStringLiteral("  ") + rs.str(QStringLiteral("cItem_Name")));
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

bool LoadAgeingIntervals(DbConnection& c, std::vector<AgeInterval>& table, int flag)
{
    // The rows are read into a local first, so a database error leaves the caller's table as it
    // was.
    aging::AgeIntervals rows;
    try {
        rows = aging::loadAgeIntervals(c, flag == 0 ? aging::AgeKind::Customer : aging::AgeKind::Supplier);
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("账龄区间增加有误，请稍侯再试！"), ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    table.clear();
    // This leading element shifts the rows by one: with six rows they sit at 1 to 6, and the empty
    // end element at 7.
    table.push_back({0, 0, QStringLiteral("账期内")});
    for (const aging::AgeInterval& r : rows) table.push_back({r.num, r.bound, r.label});
    table.push_back({});
    return true;
}

aging::AgeIntervals LoadGrAgeingIntervals(DbConnection& c) { return aging::readAgeIntervals(c, aging::AgeKind::Person); }

QString CheckDateText(const QVariant& text, bool showMessage)
{
    // Typed full-width digits and separators read as their plain forms.
    const QString t = foldWidth(text.toString()).trimmed().replace(u'.', u'-');
    if (t.isEmpty()) {
        if (showMessage) ShowMsg(QStringLiteral("日期不能为空!"), ui::vbCritical);
        return {};
    }
    // One or two digits are accepted for month and day: "2024.3.5" became "2024-3-5" above and
    // returns as "2024-03-05". Slashes are not replaced, hence the second try; a mix such as
    // "2024-3/5" fits neither format and is refused.
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    if (!d.isValid()) {
        if (showMessage) ShowMsg(QStringLiteral("日期非法!"), ui::vbCritical);
        return {};
    }
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Shows no message and does not fold full-width digits as CheckDateText does; the caller has to
// test the result with isValid.
QDate DateFromYmdText(const QString& text)
{
    // An option's date may carry a time after it, and '.' or '/' between its parts.
    QString t = text.trimmed().left(10);
    t.replace(u'.', u'-').replace(u'/', u'-');
    return QDate::fromString(t, QStringLiteral("yyyy-M-d"));
}

int ShowMsg(const QString& prompt, int buttons) { return ui::MsgBox(prompt, buttons, QStringLiteral("提示信息")); }

} // namespace gl::common

#include "common/ArchiveLookup.h"
#include "common/ledger/AgeIntervals.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>

namespace gl::common {

namespace {

// First row whose compared columns equal text; gives column pick ("" for no row or Null).
// nameCol: when set, a Null name gives "" whatever was asked.
QString byCodeOrName(DbConnection& c, const QString& table, const QStringList& compare, const QString& text,
                     const QString& pick, const QString& nameCol = {})
{
    if (pick.isEmpty()) return {};
    QStringList conds;
    QVariantList params;
    for (const QString& col : compare) {
        conds << col + QStringLiteral("=?");
        params << text;
    }
    QString cols = pick;
    if (!nameCol.isEmpty()) cols += u',' + nameCol;
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("select %1 from %2 where %3 limit 1").arg(cols, table, conds.join(QStringLiteral(" or "))), params);
    if (rs.Eof()) return {};
    if (!nameCol.isEmpty() && rs.isNull(nameCol)) return {};
    return rs.str(pick);
}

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

QString codeName(DbConnection& c, const QString& table, const QString& code, const QString& name, const QString& text,
                 int field, bool nullNameEmpty = false)
{
    return byCodeOrName(c, table, {code, name}, text, field == 0 ? name : code, nullNameEmpty ? name : QString());
}

} // namespace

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

QString GetInventoryByCodeOrName(DbConnection& c, const QString& text, int field)
{
    return byCodeOrName(c, QStringLiteral("Inventory"),
                        {QStringLiteral("cInvCode"), QStringLiteral("cInvName"), QStringLiteral("cInvAddCode")}, text,
                        field == 0 ? QStringLiteral("cInvName") : QStringLiteral("cInvCode"));
}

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
    if (kind < 0 || kind > 4) return {};
    const K& k = kinds[kind];
    // Kinds 0-2: flag set looks up the code of a name; kinds 3-4 the other way round.
    const bool wantCode = (kind <= 2) == (flag != 0);
    const QString want = QLatin1String(wantCode ? k.code : k.name);
    const QString by = QLatin1String(wantCode ? k.name : k.code);
    const QVariant v =
        c.scalar(QStringLiteral("select %1 from %2 where %3=? limit 1").arg(want, QLatin1String(k.table), by), {value});
    return v.isNull() ? QString() : v.toString();
}

CreditInfo GetCreditInfo(DbConnection& c, int flag, const QString& code)
{
    CreditInfo ci;
    DbRecordset rs = flag == 0
        ? c.OpenRecordset(QStringLiteral("select cCusCreGrade as g,iCusCreLine as l,iCusCreDate as d from Customer where cCusCode=?"), {code})
        : c.OpenRecordset(QStringLiteral("select iVenCreGrade as g,iVenCreLine as l,iVenCreDate as d from Vendor where cVenCode=?"), {code});
    if (rs.Eof()) return ci;
    ci.Grade = rs.str(QStringLiteral("g"));
    ci.CreditLine = rs.money(QStringLiteral("l")).toDouble();
    ci.CreditDays = rs.dbl(QStringLiteral("d"));
    return ci;
}

int GetDwLastPeriod(SysObject& sys, LoginObject* login, const QString& account, const QString& code, int flag, int startMonth)
{
    if (!account.isEmpty() && sys.KmField(account, 29).toBool()) {
        const QString col = flag == 0 ? QStringLiteral("cCus_id") : QStringLiteral("cSup_id");
        const QVariant v = sys.AccConn()->scalar(
            QStringLiteral("select max(iPeriod) from GL_accvouch where ccode=? and %1=?").arg(col), {account, code});
        return v.isNull() || !v.isValid() ? 13 : v.toInt();
    }
    QVariant month = QStringLiteral("GL");
    if (login && login->SysInfo(203, month) && month.toInt() > 0) return month.toInt();
    return startMonth - 1;
}

int GetNextOpenMonth(LoginObject* login)
{
    QVariant month = 3;
    if (login && login->SysInfo(203, month) && month.toInt() > 0) return month.toInt() + 1;
    return 1;
}

QString GetCusNameByCode(DbConnection& c, const QString& codeOrAbb)
{
    return c.scalar(QStringLiteral("select cCusName from Customer where cCusCode=? or cCusAbbName=? limit 1"), {codeOrAbb, codeOrAbb})
        .toString();
}

QString GetCusCodeByName(DbConnection& c, const QString& nameOrAbb)
{
    return c.scalar(QStringLiteral("select cCusCode from Customer where cCusName=? or cCusAbbName=? limit 1"), {nameOrAbb, nameOrAbb})
        .toString();
}

QString GetCusDistrict(DbConnection& c, const QString& code)
{
    return c.scalar(QStringLiteral("select cDCCode from Customer where cCusCode=?"), {code}).toString();
}

int GetCusPayDays(DbConnection& c, const QString& code)
{
    const QVariant pay = c.scalar(QStringLiteral("select cCusPayCond from Customer where cCusCode=?"), {code});
    if (!pay.isValid() || pay.isNull()) return 0;
    return c.scalar(QStringLiteral("select iPayCreDays from PayCondiTion where cPayCode=?"), {pay}).toInt();
}

QString GetSignByText(DbConnection& c, const QString& text)
{
    return c.scalar(QStringLiteral("select cSign from dsign where ctext=? order by isignseq limit 1"), {text}).toString();
}

int GetCurrencyDecimals(DbConnection& c, const QString& currency)
{
    const QVariant v = c.scalar(QStringLiteral("select iDec from foreigncurrency where cexch_name=?"), {currency});
    return !v.isValid() || v.isNull() ? 2 : v.toInt();
}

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

void FillSettleCombo(DbConnection& c, QComboBox* combo)
{
    DbRecordset rs = c.OpenRecordset(QStringLiteral("select cSSName from SettleStyle order by cSSCode"));
    for (; !rs.Eof(); rs.MoveNext()) combo->addItem(rs.str(QStringLiteral("cSSName")));
}

void FillCurrencyList(DbConnection& c, QComboBox* combo, int flag, const QString& localCurrency)
{
    if (flag == 1) combo->addItem(QStringLiteral("所有币种"));
    combo->addItem(localCurrency);
    DbRecordset rs = c.OpenRecordset(QStringLiteral("select cexch_name from foreigncurrency where iotherused<>-1 order by i_id"));
    for (; !rs.Eof(); rs.MoveNext()) combo->addItem(rs.str(QStringLiteral("cexch_name")));
}

bool LoadAgeingIntervals(DbConnection& c, std::vector<AgeInterval>& table, int flag)
{
    aging::AgeIntervals rows;
    try {
        rows = aging::loadAgeIntervals(c, flag == 0 ? aging::AgeKind::Customer : aging::AgeKind::Supplier);
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("账龄区间增加有误，请稍侯再试！"), ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    table.clear();
    table.push_back({0, 0, QStringLiteral("账期内")});
    for (const aging::AgeInterval& r : rows) table.push_back({r.num, r.bound, r.label});
    table.push_back({});
    return true;
}

aging::AgeIntervals LoadGrAgeingIntervals(DbConnection& c) { return aging::readAgeIntervals(c, aging::AgeKind::Person); }

QString CheckDateText(const QVariant& text, bool showMessage)
{
    const QString t = text.toString().trimmed().replace(u'.', u'-');
    if (t.isEmpty()) {
        if (showMessage) ShowMsg(QStringLiteral("日期不能为空!"), ui::vbCritical);
        return {};
    }
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    if (!d.isValid()) {
        if (showMessage) ShowMsg(QStringLiteral("日期非法!"), ui::vbCritical);
        return {};
    }
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate DateFromYmdText(const QString& text)
{
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.right(2).toInt());
}

QString DateToDotText(const QVariant& date)
{
    if (!date.isValid() || date.isNull()) return {};
    const QDate d = date.toDate();
    if (!d.isValid()) return {};
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

QVariant NullToEmpty(const QVariant& v) { return (!v.isValid() || v.isNull()) ? QVariant(QString()) : v; }

int ShowMsg(const QString& prompt, int buttons) { return ui::MsgBox(prompt, buttons, QStringLiteral("提示信息")); }

} // namespace gl::common

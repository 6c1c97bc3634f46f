#pragma once
// Archive lookups by code or name for the customer and supplier books, and their small helpers.
// Every typed text reaches the database as a bound value.
#include "common/ledger/AgeIntervals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

class QComboBox;

namespace gl {
class DbConnection;
}

namespace gl::common {

// field: customers and vendors 0 abbreviation, 1 code, 2 full name (other: ""); the other
// archives 0 name, any other value the code.
// Currency names of the set, in code order.
QStringList CurrencyNames(DbConnection& c);
QString GetCustomerByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetVendorByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetCusClassByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetVenClassByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetItemClassByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetInvClassByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetInventoryByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetDeptByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetDistrictByCodeOrName(DbConnection& c, const QString& text, int field);
QString GetPersonByCodeOrName(DbConnection& c, const QString& text, int field);
// flag 0 customer, else vendor.
QString GetDwName(DbConnection& c, const QString& text, int flag, int field);
QString GetDwClassName(DbConnection& c, const QString& text, int flag, int field);
// kind 0 customers, 1 vendors, 2 project classes (flag set: code of a name; clear: name of a
// code); 3 departments, 4 persons (flag set: name of a code; clear: code of a name).
QString LookupCodeName(DbConnection& c, int kind, int flag, const QString& value);

void FillItemClassCombo(DbConnection& c, QComboBox* combo, const QString& itemClass = {});

// Ageing intervals: [0] = (0, 0, "账期内"), then the rows of the kind in cNum order, then one
// empty element. Six defaults are written first when the kind has none (in one transaction).
using AgeInterval = std::array<QVariant, 3>; // number, upper bound in days, label
bool LoadAgeingIntervals(DbConnection& c, std::vector<AgeInterval>& table, int flag);
// Person intervals (label, bound) in cNum order, as the personal aging reads them: no default
// rows are written here (the personal aging's condition dialog does that), so none when the
// kind has no row.
aging::AgeIntervals LoadGrAgeingIntervals(DbConnection& c);

// "YYYY-MM-DD" of a date text ("." allowed as separator), "" when empty or no date; with
// showMessage the messages "日期不能为空!" / "日期非法!".
QString CheckDateText(const QVariant& text, bool showMessage);
// The date of a "YYYY-MM-DD" text ('.' or '/' as separator too, a time after it ignored);
// invalid when the text holds no date.
QDate DateFromYmdText(const QString& text);
int ShowMsg(const QString& prompt, int buttons);

} // namespace gl::common

#pragma once
// Definitions of the suite's archives: which table, which fields, which checks.
#include "platform/suite/Archive.h"

namespace gl::suite {

// FunctionIds of the archive windows (rights and tasks).
namespace fid {
inline constexpr const char* AccChart = "GL010001";
inline constexpr const char* Currency = "GL010002";
inline constexpr const char* VoucherType = "GL010004";
inline constexpr const char* SettleStyle = "AS018Q";
inline constexpr const char* District = "AS007Q";
inline constexpr const char* CustomerClass = "AS010Q";
inline constexpr const char* VendorClass = "AS004Q";
inline constexpr const char* Person = "AS020Q";
inline constexpr const char* Department = "AS021Q";
inline constexpr const char* Customer = "AS011Q";
inline constexpr const char* Vendor = "AS005Q";
inline constexpr const char* ItemArchive = "GL0101005";
inline constexpr const char* UserDef = "GL01011";
} // namespace fid

ArchiveDef departmentDef();
// Department code scheme: lengths of the grades (option "cDepCodeRule" of the account set,
// e.g. "2-2-2"; that default when the option is not set).
inline const QList<int> kDeptGradeLens = {2, 2, 2};
QList<int> deptGradeLens(DbConnection& c);
// Grade of a department code under the scheme; 0 with the reason when it does not fit.
int gradeOfDeptCode(const QString& code, const QList<int>& lens, QString* why = nullptr);
ArchiveDef personDef();
ArchiveDef customerClassDef();
ArchiveDef vendorClassDef();
ArchiveDef districtDef();
ArchiveDef customerDef();
ArchiveDef vendorDef();
ArchiveDef settleStyleDef();
ArchiveDef currencyDef();
ArchiveDef exchRateDef(const QString& currency); // rates of one currency
ArchiveDef voucherTypeDef();
// Chart of accounts; gradeLens is the coding scheme (4,2,2 for 4-2-2).
ArchiveDef accChartDef(const QList<int>& gradeLens);
ArchiveDef itemClassDef();                       // project classes (fitem)
ArchiveDef itemDef(const QString& itemClass);    // items of one class (fitemss<class>)
ArchiveDef itemCatDef(const QString& itemClass); // categories of one class
ArchiveDef userDefDef();                         // user-defined items (userdef)
ArchiveDef userDefineDef(const QString& cid);    // values of one item (userdefine)

// Voucher-type restriction kinds (0 none .. 6).
QList<QPair<QVariant, QString>> limitKinds();

// Account code checks by the coding scheme: grade (1..) or 0 with a message in *why.
int gradeOfCode(const QString& code, const QList<int>& gradeLens, QString* why = nullptr);
// Superior account of a code by the scheme ("" for grade 1 or an invalid code).
QString parentOfCode(const QString& code, const QList<int>& gradeLens);
// Why an account cannot be deleted ("" = it can): sub-accounts, vouchers, balances, voucher types.
QString accountInUse(DbConnection& c, const QString& code);
// Whether the account has vouchers or balances (then it cannot get sub-accounts).
bool accountHasData(DbConnection& c, const QString& code);

// Creates the item and category tables of a project class when they are missing.
void ensureItemClassTables(DbConnection& c, const QString& itemClass);

} // namespace gl::suite

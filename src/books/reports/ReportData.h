#pragma once
// Data of the two built-in reports of the report manager: the account-property record of the
// reports, the balance of an account at a date by auxiliary item, the year plan of a date
// filter, and the rows of "辅助明细表" (with its "期初" row) and "科目备查资料" read year by year
// from each year's company database. Every value is bound; nothing of a filter becomes SQL.
#include "common/SqlHelpers.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace gl {
class SysObject;
}

namespace gl::books::reports {

inline const QString kAssDetail = QStringLiteral("辅助明细表");
inline const QString kCodeRemark = QStringLiteral("科目备查资料");

// Account properties the report routines read (record of one row of code).
struct RptKmPro {
    bool Found = false;
    QString Code, Name, NameEn, KmClass, BookType, CurName, CurCode, Unit;
    int Grade = 0;
    bool IsEnd = false, IsPerson = false, IsCus = false, IsVen = false, IsDept = false, IsAss = false;
    QString ItemClass, ItemClass2;
    bool IsDeptOnly = false, IsCusOnly = false, IsItemOnly = false, IsVenOnly = false, IsCusDept = false,
         IsVenDept = false;
    QString CusItemClass, VenItemClass, DeptItemClass, DeptPersonItemClass, DeptCusItemClass, DeptVenItemClass;
    int Id = 0, TransKind = 0;
    QString KmClassAny, Help, Gather, OtherSys;
    bool DebitSide = false, IsJournal = false, IsBankRec = false, IsExchange = false, IsCash = false, IsBank = false,
         IsCashOrBank = false, IsUsed = false, BankDc = false, IsClosed = false;
    QDate RecBegin, RecEnd;
    bool Define[16] = {}; // Define1 to Define16
};

// The account record; db is the year's database name ("" = the connection's own), lang 1 the
// Chinese columns, any other the English ones. Without props the full form: every property
// and the combination of the auxiliary items. With props the selective form: one to six
// property numbers (a whole number or its text; an invalid QVariant is one not given), and
// only the listed properties are set, up to the first one not given. record is replaced by
// the new record, except when the first number is not given or the read fails: then it keeps
// what it held. An unknown account gives an empty record (Found false).
void kmCodeToPropertiesAdd(DbConnection& acc, const QString& db, const QString& code, RptKmPro& record, const QVariantList& props = {},
                           int lang = 1);
// The full form as a value; a failed read gives an empty record.
RptKmPro kmCodeToPropertiesAdd(DbConnection& acc, const QString& db, const QString& code, int lang = 1);

// One balance question (see kmBalanceAtDate).
struct BalanceAsk {
    QString db;                 // year's database name ("" = the connection's own)
    bool includeDate = false;   // rows dated on the date count
    bool qty = false, fc = false;
    QDate date;
    QString code;
    QString v1, v2;             // auxiliary values, "" = all
    QString unposted;           // "否"/"n"/"" posted only; anything else: unposted too
    QString dept;               // department of the three-way kinds
    int startYear = 0, startPeriod = 1, sessionYear = 0;
    bool qcFromPeriod2 = false;
    bool cusByGl = true, venByGl = true;   // current accounts kept by the general ledger
};
// Balance of the account before (or at the end of) the date in the chosen measure, debit
// positive; amounts as Money, the quantity in qty.
struct BalanceValue {
    Money money;
    double qty = 0;
    bool isZero() const { return money.isZero() && qty == 0; }
};
BalanceValue kmBalanceAtDate(DbConnection& acc, const BalanceAsk& a);

// Condition of a year in a date filter.
enum class YearCond { NoQuery, Whole, Bounded };
struct YearPlan {
    QVector<YearCond> conds;    // one per year of the set
    QDate openingDate;          // date of the "期初" row, null = none
};
// Years read for a date range (either bound may be null). Refused with its message.
bool PlanYears(const common::AccYearList& years, const QDate& from, const QDate& to, YearPlan& plan, QString& message);

// A confirmed filter of one of the two reports.
struct RptFilter {
    QDate from, to;
    QString ibook;                         // "是" includes unposted vouchers, "否" posted only
    QString ccode;                         // 辅助明细表: last-grade account
    QString dept, person, cus, ven, item;  // 辅助明细表: auxiliary codes
    // 辅助明细表: name and class items by caption ("客户分类", "客户地区分类", "供应商分类",
    // "供应商地区分类", "业务员", "业务员所属部门", "项目大类", "项目分类"); any value drops the
    // opening row. 业务员所属部门 keeps the lines whose salesperson (业务员) belongs to the
    // department of that name.
    QMap<QString, QString> names;
    bool nameFilter() const;
};

struct RptResult {
    QStringList captions;
    QVector<QVariantList> rows;            // values by caption position; Money for amounts
};

// Checks a filter the way the report's filter dialog confirms it; false with the message and,
// when given, the caption of the item refused. The auxiliary codes of 辅助明细表 are read as
// a code or name (full-width characters folded) and replaced by the archive's code, the
// salesperson's department by its name; one that names nothing is refused ("部门非法！").
bool CheckFilter(SysObject& sys, const QString& report, RptFilter& f, QString& message, QString* refused = nullptr);
// Captions of the name and class items of 辅助明细表, in the filter's order.
const QStringList& AssDetailNameItems();

// Column captions of each report (the memo report's are followed by the memo columns).
const QStringList& AssDetailCaptions();
const QStringList& CodeRemarkCaptions();

// The rows of "辅助明细表" over the years of the set: the "期初" row first when an opening is
// not zero. Throws DbError; a refusal (no year for the opening) gives false with its message.
bool AssDetailRows(SysObject& sys, const common::AccYearList& years, const RptFilter& f, RptResult& out,
                   QString& message);
// The rows of "科目备查资料": voucher lines of accounts with memo items and their memo columns,
// matched by position to the login year's memo columns. A year whose memo columns are named
// otherwise is refused with "各年度科目备查项数或名称不一致！".
bool CodeRemarkRows(SysObject& sys, const common::AccYearList& years, const RptFilter& f, RptResult& out,
                    QString& message);

// Custom reports the report component keeps in the company database (Rpt_GlbDEF) for the
// subsystem ("GL", or "GF" in group finance), by name; none where the component never stored one.
QStringList StoredReports(DbConnection& acc, const QString& subSys);
// Deletes the definition rows of a stored report (Rpt_GlbDEF, Rpt_flddef, Rpt_fltdef by its ID)
// in one transaction. False, nothing deleted, on any error or when no report has the name.
bool DeleteReportDef(DbConnection& acc, const QString& subSys, const QString& name);

} // namespace gl::books::reports

#pragma once
// Aging analysis of customer, supplier and personal current accounts: open amounts sorted into
// the day intervals of their kind, per account, unit (or person), class and the whole result.
// No widgets.
#include "AgeIntervals.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QSet>
#include <QStringList>
#include <optional>
#include <functional>
#include <vector>

namespace gl {
class SysObject;
}

namespace gl::books::aging {

// Analysis objects (分析对象) in list order.
enum class AgeObject { Unit, UnitClass, HeadOffice, District, Dept, ManagerDept, Salesman, ManagerSalesman };
QString ageObjectText(AgeObject o, bool supplier);
// The archive lookup (common::ReferKind) of the objects of a kind.
int ageObjectReferKind(AgeObject o, bool supplier);

enum class AgeMethod { Balance, Actual }; // 余额分析法, 实际发生法

struct AgeCond {
    bool supplier = false;
    QString account;              // lines of it and its sub-accounts
    QString currency;             // empty or the local currency: every line; else that currency's
    bool foreign = false;         // foreign-amount layout: unit rows by their foreign totals
    QDate cutoff;
    bool byBillDate = true;       // age from the voucher date, else the business date
    AgeObject object = AgeObject::Unit;
    QString start, end;           // object codes; a class kind takes subclasses of either
    bool single = false;          // start alone (an object chosen in the window)
    bool openOnly = true;         // entries not cleared only
    bool includeUnposted = false;
    AgeMethod method = AgeMethod::Balance;
    bool detail = false;          // 详细: account rows before each unit row
};

struct AgeCell {
    Money amount, foreign;
};

enum class AgeRowKind { Account, Unit, ClassCount, ClassAmount, TotalCount, TotalAmount };

struct AgeRow {
    AgeRowKind kind = AgeRowKind::Unit;
    bool reverse = false;         // balance on the opposite side: shown negative, marked
    QString code, name;           // class id for class rows
    QString unit;                 // unit of an account or unit row
    Money total, totalF;          // as shown (negative on a reverse row)
    std::vector<AgeCell> cols;    // interval columns 0 (账期内) .. N, as shown
    int count = 0;                // units of a count row
    std::vector<int> counts, countsF; // units per column (count rows)
    Money credit;                 // credit line of the unit, zero none
};

struct AgeResult {
    AgeIntervals intervals;       // rows of the kind; the columns are 账期内 and these
    std::vector<AgeRow> rows;
    bool stopped = false;
    int columnCount() const { return int(intervals.size()) + 1; }
};

// Told (done, total) of the units now and then; false stops the run.
using AgeProgress = std::function<bool(int done, int total)>;

// The run; rights of the operator keep lines out. Throws DbError on a database failure.
AgeResult runAging(SysObject& sys, const AgeCond& c, const AgeProgress& progress = {});

// Whether the operator may read the account (account rights).
bool ageAccountAllowed(SysObject& sys, const QString& account);

// The codes of the kind's objects the operator may read; none when the kind is not under rights
// (units of the direction and departments are, as the run bounds their lines).
std::optional<QSet<QString>> ageReadableObjects(SysObject& sys, AgeObject o, bool supplier);
// The prompt refusing an object of the kind: "此操作员无客户：" + name + "的权限" (供应商, 部门 alike).
QString ageObjectRefusal(AgeObject o, bool supplier, const QString& name);

// Column of an age in days (line date to cut-off, plus 1) among columns 0..N of intervals.
int ageColumnOf(const AgeIntervals& intervals, int age);

// Cells of a row as the grid shows them: code, name, foreign total, amount total, four cells per
// column (foreign, its share, amount, its share), then the credit line (last cell, empty on
// class and total amount rows).
QStringList ageRowCells(const AgeRow& r, bool detail);
QString agePercent(const Money& part, const Money& whole); // "##0.00", "" when either is zero
QString ageMoneyText(const Money& m);                      // "#,##0.00", "" for zero

} // namespace gl::books::aging

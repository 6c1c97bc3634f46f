#pragma once
// Dunning letters of customers (客户往来催款单), reconciliation statements of suppliers
// (供应商往来对账单) and personal dunning letters (个人往来催款单/对账单): the letter rows, the
// letter settings (GL_CVPrintInfSet), the addressees and the personal dunning text. No widgets.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::books {
class clsDigestDisp;
}

namespace gl::books::dunning {

// One interval of the letter: [0] is (0, 0, "账期内"), then the table's rows in cNum order.
struct DunInterval {
    QString num;
    int count = 0; // upper bound in days; 0 = open end
    QString label;
};
// Interval index of an age in days: below 0 gives 0, else the first of rows 1..n-1 whose bound
// is at least the age, else the last row n.
int DunIntervalIndex(const std::vector<DunInterval>& intervals, int age);

// Kinds of analysis object, in the order of the condition dialog's list.
enum class DunObject { Unit, Class, Head, District, Dept, SupDept, Person, SupPerson };
// Kinds that group the letter (class, district, department, supervising department).
bool DunObjectGroups(DunObject kind);
// The archive lookup (common::ReferKind) of the objects of a kind.
int DunObjectReferKind(DunObject kind, int cusOrSup);

struct DunCond {
    int cusOrSup = 0;           // 0 customers, 1 suppliers
    QString account;            // the account and its sub-accounts
    DunObject object = DunObject::Unit;
    enum Scope { One, Range, All } scope = All;
    QString start, end;         // One: start; Range: either or both
    QString startText;          // the start unit as the operator typed it (names it when refused)
    QDate cutoff;               // invalid: no cut-off
    bool includeUnposted = false;
    bool byBillDate = true;     // age from the voucher date (制单日期), else the business date
    bool unclearedOnly = false; // iCXFS 1
    QString currency;           // a foreign currency: only its entries; empty or local: all
    bool applyRights = true;    // rows limited to what the operator may read
    const clsDigestDisp* digest = nullptr; // digest items of the window; null: the stored choice
};

// Letter grid columns: 0, 1 hidden keys; 2 日期; 3, 4 unit code and name; 5 凭证号; 6 摘要;
// 7 借方外币; 8 借方本币; 9 贷方外币; 10 贷方本币; 11 两清; 12 账龄区间.
enum DunCol { dcKey0 = 0, dcKey1, dcDate, dcUnitCode, dcUnitName, dcVoucher, dcDigest, dcDebitFc, dcDebit,
              dcCreditFc, dcCredit, dcClear, dcInterval, dcCount };
enum class DunRowKind { Line, GroupTotal, GroupBalance, Total, Balance };

struct DunRow {
    DunRowKind kind = DunRowKind::Line;
    QStringList cells;          // dcCount texts
    bool marked = false;        // a cleared line (mark colour)
    qint64 id = 0;              // i_id of a line
    QString unit;               // unit code of a line
    int interval = -1;          // interval index of a line
};

struct DunLetter {
    std::vector<DunRow> rows;
    bool stopped = false;       // stopped by the progress callback: no total rows
    Money md, mc, mdf, mcf;     // grand sums
    QStringList units;          // units with lines, in letter order
};

// Told the voucher of each line ("记-0001"); false stops the load.
using DunProgress = std::function<bool(const QString& voucher)>;

// The letter of a condition. Throws DbError on database failures.
DunLetter LoadDunLetter(SysObject& sys, const DunCond& cond, const std::vector<DunInterval>& intervals,
                        const DunProgress& progress = {});
// The ungrouped letter of one unit (the print rows of that addressee).
DunLetter LoadUnitLetter(SysObject& sys, const DunCond& cond, const QString& unit, const std::vector<DunInterval>& intervals);

// Rights of the operator over a condition (account, then the object or range). True when the
// letter may be shown; else false and prompt holds the refusal.
bool DunCheckRights(SysObject& sys, const DunCond& cond, QString& prompt);

// Objects of a kind for the object combo: "code  name", in code order, limited to the
// range when one is given (start and/or end), without "全部".
QStringList DunObjectItems(SysObject& sys, int cusOrSup, DunObject kind, const QString& start = {},
                           const QString& end = {});
// Code of a typed object (code, abbreviation or name), "" when not found.
QString DunResolveObject(SysObject& sys, int cusOrSup, DunObject kind, const QString& text);

// Kind word of a letter kind: "催款单" for 0, "对账单" otherwise.
QString DunKindWord(int type);

// ---- letter settings (GL_CVPrintInfSet) ----
struct CVPrintSettings {
    int type = 0;
    QString unitName, billName;
    bool bName = true, bAddress = false, bPostCode = false, bPerson = false, bPhone = false;
    QString letteInf, inMoneyInf;
    QString bankName[3], accounts[3];
};
// The row of a kind; false when there is none (and create is false). With create a missing
// row is written first: the company name, the kind word, the name ticked, the rest cleared.
bool LoadLetterSettings(SysObject& sys, int type, CVPrintSettings& out, bool create);
// The first refusal of the dialog's checks ("单位名称不能为空！", ...), "" when it passes.
QString CheckLetterSettings(const CVPrintSettings& s);
// Replaces the row of the kind in one transaction; texts trimmed, apostrophes removed, empty
// optional texts stored as Null. With loaded (the row as the caller read it) nothing is written
// when the stored row is no longer so: the refusal is returned. Throws DbError (rolled back).
QString SaveLetterSettings(SysObject& sys, const CVPrintSettings& s, const CVPrintSettings* loaded = nullptr);

// ---- addressees ----
struct LetterUnit {
    QString Code, Name, Address, PostCode, Person, Phone;
};
// The archive rows of the codes, in code order (codes without a row are dropped); the four
// optional texts only where the settings show them.
std::vector<LetterUnit> LoadLetterUnits(SysObject& sys, int type, const QStringList& codes, const CVPrintSettings& s);

// ---- personal dunning letter ----
struct GrDunCond {
    QString account;
    QString dept, person;
    QDate cutoff;               // invalid: every line counts
    bool includeCleared = true; // 包含已两清部分
    bool includeUnposted = false;
};
// Personal grid: 0 hidden; 1 日期; 2 凭证号数; 3 摘要; 4 借方外币; 5 借方金额; 6 贷方外币; 7 贷方金额; 8 两清.
enum GrDunCol { gcKey = 0, gcDate, gcVoucher, gcDigest, gcDebitFc, gcDebit, gcCreditFc, gcCredit, gcClear, gcCount };
struct GrDunLetter {
    QString title;              // "个人往来催款单" (debit-natured account) or "个人往来对账单"
    std::vector<DunRow> rows;   // cells of gcCount; kinds Line, Total ("合计"), Balance ("余额")
    Money md, mc, mdf, mcf;
};
// The lines of the account, department and person, within the operator's rights on each.
GrDunLetter LoadGrDunLetter(SysObject& sys, const GrDunCond& cond);
// Persons of a department with any line on the account, in code order: those the operator may
// read (account, department and person rights).
QStringList GrDunPersons(SysObject& sys, const QString& account, const QString& dept);

// The dunning text: the first row of GL_btext ("" when none).
QString ReadDunningText(DbConnection& c);
// Writes the text in one statement: an empty text deletes the rows, else the one row holds it.
void WriteDunningText(DbConnection& c, const QString& text);

// Amount cell: "##,##0.00", empty for zero.
QString DunAmountText(Money m);

} // namespace gl::books::dunning

#pragma once
// Clearing (往来两清) of customer, supplier and personal current-account entries: hand ticks,
// the automatic stages, reversal and the clearing check. No widgets.
//
// The mark lives in GL_accvouch.iflagperson: NULL open, 1-12 cleared automatically (the period
// of the latest date of the cleared set, 1 outside the year), 13-24 cleared by hand (12 + the
// login's period, 13 outside the year).
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace gl {
class SysObject;
}

namespace gl::books::clearing {

enum class ClearKind { Customer, Supplier, Person };

// Function id whose name the account lock carries: GL1603, GL1703, GL1004.
QString clearFunctionId(ClearKind k);

// What a run or a check covers. account empty: every account of the kind; unit (customer or
// supplier code) or dept/person empty: every one of them.
struct ClearScope {
    ClearKind kind = ClearKind::Customer;
    QString account;
    QString unit;
    QString dept, person;
    int cutoff = 12; // entries of months up to this one (opening items are month 0)
};

// Stages of the automatic clearing of customers and suppliers. The personal run always runs
// its three stages (by bill number, one to one, full amount).
struct ClearRules {
    bool byBill = false, byItem = false, byDept = false; // many-to-many stage criteria
    QString bill, item, dept;                             // restrictions of that stage, empty none
    bool zr = true, zb = true, qe = true;                 // 专认, 逐笔, 全额
};

// One row of the result list: counts per stage (0 shows empty): entries cleared for units,
// sets cleared (bill-number groups, pairs, full-amount runs) for persons.
struct ClearResultRow {
    QString account, unit, dept, person;
    // Names for the result list: account name, unit abbreviation, department and person names.
    QString accountName, unitName, deptName, personName;
    int zr = 0, zb = 0, qe = 0, deptCount = 0, itemCount = 0, billCount = 0;
};

struct ClearRunResult {
    bool noEntries = false;   // nothing open at all: "该单位无往来发生…" / "无个人往来发生…"
    bool stopped = false;     // stopped by the progress callback, nothing written
    int ticked = 0;           // entries marked
    std::vector<ClearResultRow> rows;
    QStringList skipped;      // accounts another workstation held: "code\tholder"
};

// Every public call keeps to the entries the operator may read: the accounts (account rights),
// units, departments and persons (auxiliary rights) under data rights; the supervisor reads all.

// Told (done, total) now and then; false stops the run and rolls it back.
using ClearProgress = std::function<bool(int done, int total)>;

// What a run works on now: the account ("code name") and the unit's abbreviation, or the
// department and person names.
struct ClearAt {
    QString account;
    QString partner;
};
using ClearWorking = std::function<void(const ClearAt&)>;

// The automatic clearing. Accounts are locked first (a held account is skipped and named in
// skipped), then every stage runs over the entries of the locked accounts in one transaction;
// the locks are released at the end in every path. working hears of each account and unit
// (department and person) as the run comes to it.
// phase hears the stage text each time the run passes to another stage: the selection of the
// entries, 专认, 逐笔 and 全额 matching of each unit (person), and the writing of the marks.
using ClearPhase = std::function<void(const QString&)>;
ClearRunResult autoClear(SysObject& sys, const ClearScope& scope, const ClearRules& rules = {},
                         const ClearProgress& progress = {}, const ClearWorking& working = {}, const ClearPhase& phase = {});

// The result list of a run, row by row, its fields in the list's columns: the account as
// "code(name)", the unit (persons: department and person), then the counts per stage (专认,
// 逐笔, 全额, and for units 部门, 项目, 票号), a count of 0 empty; then the accounts another
// workstation held: "*" + code and the holder, the counts empty.
std::vector<QStringList> clearResultLines(ClearKind kind, const ClearRunResult& r);

// Hand tick of one entry: an open entry gets 12 + the login's period, a cleared one is opened.
// shownMark is the mark the caller showed (0 for open); an entry changed meanwhile is refused.
enum class TickOutcome { Done, Missing, Changed, Locked };
struct TickResult {
    TickOutcome outcome = TickOutcome::Missing;
    int mark = 0;          // the entry's mark now (0 open)
    QString message;       // text for the user when not Done
};
TickResult toggleClear(SysObject& sys, ClearKind kind, qint64 id, int shownMark);

// Reverse clearing: opens the marks from month on, of kind 0 all, 1 automatic, 2 manual, of
// scope.account (or every account of the kind), each account under its lock; held accounts
// are skipped and named in skipped.
struct UnclearResult {
    int opened = 0;
    QStringList skipped;
};
UnclearResult unclear(SysObject& sys, const ClearScope& scope, int month, int type);

// Clearing check of the scope: ticked and open sums (foreign amounts on a currency account).
struct ClearCheck {
    bool foreign = false;
    Money tickedDebit, tickedCredit, openDebit, openCredit;
    bool balanced() const { return tickedDebit == tickedCredit; }
};
ClearCheck clearCheck(SysObject& sys, const ClearScope& scope);


} // namespace gl::books::clearing

namespace gl::books::clearing {

// One entry of the clearing list.
struct ClearListRow {
    qint64 id = 0;
    QDate date;
    QString voucher;     // "记-0001"
    int period = 0, number = 0;
    QString sign;
    QString digest, unit, dept, person, bill;
    Money debit, credit; // foreign amounts on a currency account
    Money md, mc;        // the local amounts, on every account
    int mark = 0;
    QString deptName, item, itemClass, itemName, salesman; // the display columns of the list
    QString settle;       // settlement method
    QDate settleDate;     // its date (the bill date)
    QStringList defines;  // user-defined items 1 to 16 of the line
};
// What the list shows besides the scope: the display column ("cdate", "cdept_id", "citem_id",
// "cname": only entries with that item), restrictions to one department, project item or bill
// number, and which cleared entries (0 all, 1 automatic, 2 by hand) when they are shown.
struct ClearListOptions {
    bool showCleared = false;
    int clearedType = 0;
    QString display = QStringLiteral("cdate");
    QString dept, item, bill;
};
std::vector<ClearListRow> clearEntries(SysObject& sys, const ClearScope& scope, const ClearListOptions& o);
// Entries of scope (account required), open ones and, with showCleared, cleared ones too;
// ordered by date and voucher.
std::vector<ClearListRow> clearEntries(SysObject& sys, const ClearScope& scope, bool showCleared);
// Partners of an account with entries up to the cut-off month that the operator may read, in
// code order: customers or suppliers "code  abbreviation", or the persons of scope.dept
// "code  name". Code and text per item.
std::vector<std::pair<QString, QString>> clearPartners(SysObject& sys, const ClearScope& scope);
// Leaf accounts of the kind: "code name".
QStringList clearAccounts(SysObject& sys, ClearKind kind);

} // namespace gl::books::clearing

#pragma once
// Bank reconciliation over the company side (the bank account's lines in GL_accvouch, tick
// iflagbank) and the bank side (statement lines in RP_bankrecp, tick iflag). Ticks 1-12 are
// automatic (the period of the match), 13-24 manual (12 + the business period), NULL none.
// A line counts while it is posted, valid or marked in error, and not written off.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::cashier {

// The settings of one bank account under reconciliation.
struct BankAccount {
    QString code;
    QString name;
    bool found = false;
    bool debitDir = false;  // the statement keeps its balance on the debit side (bd_c of code)
    QDate start;            // start of reconciliation (dbegin, else the ledger's start)
    QDate cutoff;           // cut-off of the last automatic matching (dEnd); invalid = none
    bool foreign = false;   // compares foreign amounts (md_f / mc_f)
    QString caption() const { return name + QLatin1Char('(') + code + QLatin1Char(')'); }
};

BankAccount readBankAccount(SysObject& sys, const QString& code);
// Accounts under reconciliation (be = 1, last grade) as (code, name), by code.
QVector<QPair<QString, QString>> bankAccounts(DbConnection& c);

QDate GetDzStartDate(SysObject& sys, const QString& code);
bool SetBankDc(DbConnection& c, const QString& code, bool debit);
bool SetDzStartDate(DbConnection& c, const QString& code, const QDate& d);
// The date of the account's latest company opening item (invalid when it has none): a start
// date on or before it would leave that item out of every list.
QDate LatestQyOpeningItem(DbConnection& c, const QString& code);
// Opening balances of both sides (0 when their row is missing), rounded to cents. A save
// creates the row when it is missing, dated the day of saving.
Money GetYhQcYe(DbConnection& c, const QString& code);
void SaveYhQcYe(DbConnection& c, const QString& code, Money amount);
Money GetQyQcYe(DbConnection& c, const QString& code);
void SaveQyQcYe(DbConnection& c, const QString& code, Money amount);

// Conditions of the side sums. mode 1: before date (company: every line but the opening
// row; net sum: the opening items only); 2: on or after date (without opening items);
// other: no date condition. upper: on or before it (invalid = none).
struct SumFilter {
    std::optional<bool> writtenOff;
    int mode = 1;
    std::optional<bool> ticked;
    QDate upper;
};
Money SumQyJe(DbConnection& c, const QString& code, const QDate& date, bool debit, bool foreign, const SumFilter& f);
Money SumYhJe(DbConnection& c, const QString& code, const QDate& date, bool debit, const SumFilter& f);
Money SumQyJeNet(DbConnection& c, const QString& code, const QDate& date, const QDate& upper, bool foreign,
                 std::optional<bool> writtenOff, int mode);
Money SumYhJeNet(DbConnection& c, const QString& code, const QDate& date, const QDate& upper,
                 std::optional<bool> writtenOff, int mode);

// The opening of an account at its start date: both opening balances, the opening items of
// each side and the two adjusted balances.
struct OpeningFigures {
    bool debitDir = false;
    Money qyOpen, yhOpen;
    Money yhDebitItems, yhCreditItems, qyDebitItems, qyCreditItems;
    Money bankReceived() const { return debitDir ? yhDebitItems : yhCreditItems; }
    Money bankPaid() const { return debitDir ? yhCreditItems : yhDebitItems; }
    Money qyAdjusted() const { return qyOpen + bankReceived() - bankPaid(); }
    Money yhAdjusted() const { return yhOpen + qyDebitItems - qyCreditItems; }
};
OpeningFigures openingFigures(SysObject& sys, const QString& code);
// Whether a line of either side of the account carries a tick.
bool hasTicks(DbConnection& c, const QString& code);

// Lines shown in the workbench. first invalid: no lower date; last invalid: no upper date.
struct RecRange {
    QDate first, last;
};
struct RecLine {
    qint64 id = 0;
    QDate date;
    QDate billDate;         // company: dt_date
    QString settle, bill;
    QString sign;           // company: voucher type
    int voucherNo = 0;
    QString digest;
    bool debit = false;     // company: md side; bank: the statement's debit column
    Money amount;
    int tick = 0;
};
QVector<RecLine> loadCompanyLines(DbConnection& c, const BankAccount& a, const RecRange& r, bool withTicked);
QVector<RecLine> loadBankLines(DbConnection& c, const BankAccount& a, const RecRange& r, bool withTicked);
// "○" for an automatic tick, "Y" for a manual one, "" for none.
QString tickMark(int tick);

// Rules of automatic matching; the amount always has to agree (opposite directions unless
// the statement keeps its balance on the debit side).
struct MatchRules {
    QDate cutoff;           // invalid: none
    bool dateRule = true;
    int days = 12;
    bool settleRule = true;
    bool billRule = true;
};
struct MatchResult {
    bool stopped = false;   // the run was stopped and nothing of it was kept
    bool accountGone = false; // the account is no longer in the chart: nothing was written
    int pairs = 0;          // one-to-one pairs
    int groups = 0;         // bill-number groups matched many to many
    int companyTicked = 0;
    int bankTicked = 0;
};
// Stores the cut-off on the account, pairs unticked lines one to one in a sorted walk, then
// (bill rule on) whole bill-number groups whose totals agree, and writes every tick; all in
// one transaction. An account no longer in the chart once the transaction has begun writes
// nothing and says so (accountGone). Throws DbError (nothing written) on failure. progress,
// when given, is told the steps done of the total now and then; false from it stops the run
// and rolls the whole of it back (the cut-off included).
// walked, when given, is told the company line the one-to-one walk has reached (from 1, every
// 250 lines) and then the bill-number group being matched (groups true, from 1, every 250).
using MatchProgress = std::function<bool(int done, int total)>;
using MatchWalked = std::function<void(bool groups, int n)>;
MatchResult autoMatch(SysObject& sys, const BankAccount& a, const RecRange& r, const MatchRules& rules,
                      const MatchProgress& progress = {}, const MatchWalked& walked = {});

// Clears ticks of the account from month on: kind 1 all, 2 automatic, 3 manual; both sides in
// one transaction. Returns the number of lines cleared.
// progress is told each side before its ticks are cleared (company side first).
int unreconcile(DbConnection& c, const QString& code, int month, int kind, const std::function<void(bool bankSide)>& progress = {});

// Manual tick of one line: ticks an unticked line with 12 + the business period, clears a
// ticked one. shownTick is the tick the caller showed; a line changed meanwhile is refused.
enum class TickOutcome { Done, Missing, Changed };
TickOutcome toggleTick(SysObject& sys, bool bankSide, qint64 id, int shownTick, int& newTick);

// Totals of the ticked lines of both sides, any month.
struct CheckTotals {
    Money qyJf, qyDf, yhJf, yhDf;
    Money bankIn(bool debitDir) const { return debitDir ? yhJf : yhDf; }
    Money bankOut(bool debitDir) const { return debitDir ? yhDf : yhJf; }
    bool balanced(bool debitDir) const;
};
CheckTotals balanceCheck(DbConnection& c, const BankAccount& a);

// One row of the balance adjustment statement, at the account's cut-off.
struct AdjustRow {
    QString code, name;
    QDate cutoff;
    bool debitDir = false;
    Money bq, by;           // company book balance, statement balance
    Money uqd, uqc;         // company debits / credits not ticked
    Money uyd, uyc;         // statement debits / credits not ticked
    Money tq, ty;           // adjusted balances
    Money bankReceived() const { return debitDir ? uyd : uyc; }
    Money bankPaid() const { return debitDir ? uyc : uyd; }
    bool balanced() const { return (tq - ty).abs() < Money::fromRaw(100); }
};
AdjustRow adjustRow(SysObject& sys, const QString& code);

} // namespace gl::cashier

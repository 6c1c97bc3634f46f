#pragma once
// The bank side of one account as the cashier keeps it: statement lines of RP_bankrecp
// (ibegin 2) with their running balance, the checks a typed line passes, and saves that
// refuse a line someone else changed since it was read. The same lines dated before the
// account's start date are the bank-side opening items.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::cashier {

struct StmtLine {
    qint64 id = 0;          // i_id; 0 = not saved yet
    QDate date;
    QString settle, bill;
    bool debit = false;     // stands in the statement's debit column
    Money amount;           // unsigned
    int tick = 0;
    bool writtenOff = false;
    bool operator==(const StmtLine&) const = default;
};

// The line's effect on the statement balance: raises it on the balance's own side.
Money signedAmount(const StmtLine& l, bool debitDir);

// The balance before the first line on or after from (from invalid: before every line):
// the bank opening plus written-off lines minus the opening items, then every line that is
// not written off and dated before from. The same rule serves the load and every recompute.
Money statementBase(DbConnection& c, const QString& code, bool debitDir, const QDate& start, const QDate& from);

struct StmtRange {
    QDate from, to;         // invalid: open
};
// The account's lines that are not written off, in the range, by date and key.
QVector<StmtLine> loadStatementLines(DbConnection& c, const QString& code, const StmtRange& r);
// The account's bank-side opening items (lines before start that are not written off).
QVector<StmtLine> loadBankOpeningItems(DbConnection& c, const QString& code, const QDate& start);
// One stored line; false when it is gone.
bool loadStmtLine(DbConnection& c, qint64 id, StmtLine& out);

// Which lines a window keeps: statement lines (on or after the start date, up to last) or
// opening items (before the start date).
enum class StmtSide { Statement, Opening };

// Checks of typed texts. Each returns the refusal, "" when the text passes, and leaves the
// text normalised ("yyyy.mm.dd", "#,0.00", the settlement code).
QString checkStmtDate(QString& text, StmtSide side, const QDate& start, const QDate& last);
QString checkStmtAmount(QString& text);
// The first three bytes of a settlement list item: its code.
QString settleCode(const QString& text);
// Both amounts zero or empty (statement) / both empty (opening items): the refusal.
QString checkStmtAmounts(const QString& debit, const QString& credit, StmtSide side);
// A line from checked texts.
StmtLine stmtLineOf(qint64 id, const QString& date, const QString& settle, const QString& bill, const QString& debit,
                    const QString& credit);

// Writes the line for the account in one transaction; a new line gets its id. loaded: the
// line as it was read; a line changed, ticked or written off meanwhile is refused. Returns
// the refusal, "" when saved.
QString saveStmtLine(DbConnection& c, const QString& code, StmtLine& line, const StmtLine* loaded);
// Deletes a line unless it changed since it was read; the refusal, "" when deleted.
QString deleteStmtLine(DbConnection& c, const StmtLine& loaded);

} // namespace gl::cashier

#pragma once
// Write-off of reconciled lines and its reversal, and the read-only views over the ticks of
// the bank accounts: the lines of one account with their marks, the outstanding items behind
// an adjustment statement, and the items left outstanding for a long time.
#include "cashier/BankRec.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace gl::cashier {

// ---- write-off ----

enum class WriteOffOutcome {
    Done,
    Unbalanced,  // the adjusted balances differ by 0.01 or more: nothing written
    Locked,      // another station holds the account: nothing written
};
struct WriteOffResult {
    WriteOffOutcome outcome = WriteOffOutcome::Done;
    int companyLines = 0;   // lines marked (or cleared)
    int bankLines = 0;
    AdjustRow figures;      // the check made under the lock (write-off only)
    QString holder;         // who holds the account when Locked
};
// Marks the ticked lines of both sides of code as written off: under the account's lock the
// adjusted balances are checked again, then both sides are marked in one transaction.
WriteOffResult writeOffBank(SysObject& sys, const QString& code);
// Brings every written-off ticked line of code back, both sides in one transaction.
WriteOffResult reverseWriteOff(SysObject& sys, const QString& code);

// ---- tick query ----

// Which lines a view shows: 0 all, 1 only unticked, 2 only ticked.
enum TickMode { AllLines = 0, OpenLines = 1, TickedLines = 2 };

// One line as the query grids show it; amounts as text ("" for none) with the mark.
struct TickRow {
    QDate date;
    QDate billDate;         // company: dt_date
    QString settle, bill;
    Money debit, credit;    // the statement's debit / credit column, the journal's md / mc
    int tick = 0;
    QString voucher;        // company: csign-ino_id
    QString digest;
};
// Statement lines of the account (not written off, no opening row), by date.
QVector<TickRow> tickBankRows(DbConnection& c, const BankAccount& a, int mode);
// Journal lines: posted, valid or marked in error, not written off, without the opening row
// and without opening items dated on or after the start; by date and voucher.
QVector<TickRow> tickCompanyRows(DbConnection& c, const BankAccount& a, int mode);

// ---- detailed adjustment statement ----

struct OpenItem {
    QDate date;
    QString text;           // bill number (statement) or digest (journal)
    Money amount;
};
// The four lists behind the statement, up to the account's cut-off (none: every date).
struct OutstandingLists {
    QVector<OpenItem> bankReceived;   // + received by the bank, not by the company
    QVector<OpenItem> bankPaid;       // - paid by the bank, not by the company
    QVector<OpenItem> companyDebit;   // + received by the company, not by the bank
    QVector<OpenItem> companyCredit;  // - paid by the company, not by the bank
    int longest() const;
};
OutstandingLists outstandingItems(DbConnection& c, const BankAccount& a, int mode = OpenLines);

// ---- long-outstanding items ----

struct AgedBankLine {
    QString code, name;
    QDate date;
    QString settle, bill;
    bool debit = false;
    Money amount;
};
struct AgedCompanyLine {
    QString code, name;
    QDate date, billDate;
    QString settle, bill;
    bool debit = false;
    Money amount;
    QString voucher, digest;
};
struct AgedItems {
    QVector<AgedBankLine> bank;
    QVector<AgedCompanyLine> company;
};
// The unticked lines of every bank account dated at least days days before cutoff (invalid
// cutoff: every unticked line), not written off.
AgedItems longOutstanding(DbConnection& c, const QDate& cutoff, int days);

} // namespace gl::cashier

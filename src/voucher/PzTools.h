#pragma once
// Voucher commands that build or rebuild whole vouchers: reversal, tidying a month, common
// vouchers, drafts, the line-number bookkeeping of line insert and delete, and the generation
// of outside and transfer vouchers into the general ledger.
#include "PzTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace gl::pz {

// Cuts text to at most n bytes, a non-ASCII character counting two.
QString LimitText(const QString& text, int n);

// ---- reversal

// "" when the posted voucher may be reversed, else the refusal text.
QString ReversalRefusal(int period, const QString& csign, int no);
// Puts the red-ink copy of the posted voucher into the work tables and the header record:
// every amount and quantity negated, cash-flow rows negated. number is the new voucher's
// number (0 with manual numbering). False (message shown) on a database error.
bool LoadReversal(int period, const QString& csign, int no, const QString& dateText, int number);

// The text of the numbers not yet taken by vouchers of type csign in the period.
QString EmptyNumbersText(const QString& csign, int period);

// ---- tidy

struct VoidedVoucher {
    QDate date;
    int seq = 0;
    QString csign;
    int no = 0;
    QString cbill;
    bool visible = true; // above the highest posted number of its type
    bool marked = false;
};
// The voided unposted vouchers of the period, by type and number.
QList<VoidedVoucher> VoidedVouchers(int period);
// "" when nothing of the period is held by another living session (dead ones are swept).
QString TidyRefusal(int period);
// Deletes the marked voided vouchers and, with closeGaps, renumbers the unposted vouchers above
// each type's highest posted number without gaps; all in one transaction. Returns the number of
// vouchers moved, -1 on failure (message shown). progress hears the activity and the voucher
// (date, type, number) before each voucher is deleted or moved.
using TidyProgress = std::function<void(const QString& activity, const QDate& date, const QString& csign, int no)>;
int TidyVouchers(int period, const QList<VoidedVoucher>& voided, bool closeGaps, const TidyProgress& progress = {});

// ---- common vouchers and drafts

bool CommonCodeExists(const QString& code);
// Stores the lines of the line table as common voucher code; false (message shown) on failure.
bool StoreCommonVoucher(const QString& code, const QString& text);
// The stored common voucher; false when it has no rows.
bool ReadCommonVoucher(const QString& code, QString& csign, int& idoc, QList<PzLine>& lines);

bool DraftExists();
// Replaces the operator's draft with the lines in one transaction; false (message shown) on failure.
// Without replace, a draft found there (another station of the operator saved one since the
// caller looked) is left alone: false with *found set and nothing shown, so that the caller
// asks before replacing it.
bool StoreDraft(const QList<PzLine>& lines, const QString& csign, int idoc, bool replace = true, bool* found = nullptr);
bool ReadDraft(QString& csign, int& idoc, QList<PzLine>& lines);

// A copied line fitted to what its account keeps now (common voucher or draft copy).
PzLine FitLineToAccount(const PzLine& l, bool common);

// ---- line numbers in the work tables

// Opens line number c in the cash-flow and memo tables (rows from c move one down).
void OpenLineNumber(int c);
// Closes line number c there: its rows go (unless keepRows) and the following move one up.
void CloseLineNumber(int c, bool dropRows = true);
// Removes line c from the line table and renumbers the following lines and their rows.
void DeleteStoredLine(int c);
// Makes room for an inserted line at c in the line table (lines from c move one down).
void ShiftLinesDown(int c);

// ---- generation of outside and transfer vouchers

struct OutVoucherKey {
    QString coutsysname;
    int ioutperiod = 0;
    QString coutsign, coutno_id;
    QString csign;
    QDate billDate;
};
// Writes the outside voucher k as voucher `no` of its type: the ledger rows, the generated mark
// and number on its source rows, its cash-flow and memo rows, and in outside entry the calling
// system's Save event, in one transaction. False when rolled back (message given in *error).
// lineProgress hears the number of each line as it is copied.
bool WriteGenerated(const OutVoucherKey& k, int no, QString* error = nullptr, const std::function<void(int line)>& lineProgress = {});
// Whether the operator may write every line of the outside voucher.
bool MayWriteOutVoucher(const OutVoucherKey& k);
// The not-generated outside vouchers of the source table, in the batch's order.
QList<OutVoucherKey> UngeneratedVouchers();
// Whether the period is closed in the general ledger.
bool PeriodClosedGL(int period);

struct BatchGenResult {
    int generated = 0, failed = 0;
    bool stoppedClosed = false;
    QList<std::pair<OutVoucherKey, int>> numbers; // generated vouchers and their numbers
};
// Generates every not-generated voucher of the source table, each in its own transaction;
// progress hears each line copied.
BatchGenResult BatchGenerate(const std::function<void(const OutVoucherKey&, int no, int line)>& progress = {});

} // namespace gl::pz

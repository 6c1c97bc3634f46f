#pragma once
// The voucher engines: loading, checks, numbering at save time, saving, voiding, write-back.
// They work on the running call's header record (head()) and work tables.
#include "PzTypes.h"

#include <QDate>
#include <QString>
#include <functional>

namespace gl::pz {

// Counter accounts of the voucher in the line table (debit side when debit is true).
QString GetOppositeCodes(bool debit);
QString GetOppositeCodesOut(bool debit, const QString& sys, int period, const QString& sign, const QString& no);

// Loading.
bool LoadVoucher();
void ShowVoucher(bool keepKey = false);
void GetFlagInfor();
// Starts a new voucher of the operator in the header record (entry mode).
void NewVoucherHead(const QString& csign, const QDate& date);
// The business date of the session, kept inside the login year.
QDate NewVoucherLoginDate();
// Whether the general ledger has closed month period.
bool PeriodClosed(int period);
// The date a new voucher starts with: the last voucher's date (last) when a new voucher may take
// it, else the login date.
QDate acceptedNewVoucherDate(const QDate& last);

// Versions of the rows of a stored voucher in line order ("" when it has none). With lock,
// on a server the rows stay locked until the caller's transaction ends.
QString StoredVersions(int book, int period, int seq, int no, bool lock = false);
// The text shown when a save or void finds the stored voucher changed since it was loaded.
QString ChangedMeanwhileText();

// Saving.
bool SaveIfValid(bool marker = false);
bool SaveVoucher();
bool WriteBackVoucher();
bool VoidVoucher(bool voiding);

// Checks (messages titled "凭证").
bool CheckVoucher(bool marker = false);
bool CheckPzHead();
bool CheckFlLineRs(const PzLine& l, int lineNo, bool silent = false);   // recordset mode
bool CheckFlLine(const PzLine& l, int lineNo);                           // the line being edited in the bill
// Silent check of one stored voucher (batch audit: ibook, iperiod, isignseq, ino_id) or outside
// voucher (batch save: coutsysname, ioutperiod, coutsign, coutno_id); false skips it.
bool CheckVouchers(const QVariant& k1, const QVariant& k2, const QVariant& k3, const QVariant& k4);
bool Km_Valid(QString& ccode, QString& control, int lineNo, bool silent = false);
bool VouchTypeKmLimit(const QString& csign);
bool IsCodeRemarkEmpty(const QString& ccode, int inid);
bool IsSerial(const QString& csign, const QDate& date, bool silent, int* no = nullptr);
bool CanModifyVoucher();
bool CheckArchiveValue(const QString& code, const QString& dateCol, const QString& keyCol, const QString& table);

// Exit checks of a line: cash-flow items, deficit control, and in entry mode the cheque
// register and the budget controls (PzCheque.h, PzBudget.h).
bool CheckFlLineExtra(const PzLine& l);
// The row of the line table that holds the line, 0 when the window is adding or inserting it:
// the sums over "the voucher's other lines" leave out only this row.
int LineTableRow(const PzLine& l);
// True when the line leaves no deficit or the operator chose to go on.
bool CheckRedBalance(const PzLine& l, bool accountLevel);

// Amount authority.
bool GetMoneyAuthCtl();
// level receives the level the amount needs (0 when the operator is unknown).
bool CheckMoneyAuth(const QString& ccode, Money amount, int& level);
// The authorizer by operator id or name and password: true when he may sign for the level.
// An operator refused login authorizes nothing; three failures end authorizing in the call.
bool VerifyAuthorizer(const QString& nameOrId, const QString& password, int level, QString* message = nullptr);

// Test seam: called between the steps of a save ("lines", "cash", "memo"); may throw.
void setSaveStepHook(std::function<void(const QString&)> hook);

// Control text of an inventory line: "AP", "IA" or "IA,FA,#" by the account's controlling system.
QString GetIaCodeControl(const QString& ccode);
// Every line of the line table, without the rules of required items (common-voucher save).
bool CheckFlLines();
// Whether an outside line lacks the memo data that its account asks for.
bool IsWbCodeRemarkEmpty(const QString& ccode, int inid, int ioutperiod, const QString& coutsign, const QString& coutno_id);

} // namespace gl::pz

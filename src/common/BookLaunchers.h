#pragma once
// Launchers of the core books and journals: reuse an open window, take the function's task,
// show the condition or print dialog modally. The dialogs belong to the books' own areas and
// are registered here by name; the dialog (or its book window) ends the task.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace gl {
class DbConnection;
}

namespace gl::common {

// Makes the dialog of a form name ("zzCond", "mxzCond", "frmRjzCond", ...). The launcher sets the
// dynamic properties "bFirst", "iRjzType" or "iRbbType" on it before showing it.
using DialogFactory = std::function<QDialog*(QWidget* parent)>;
void registerBookDialog(const QString& formName, DialogFactory factory);
bool hasBookDialog(const QString& formName);
// Forms the launchers below show.
QStringList bookDialogForms();

void OpenGeneralLedgerBook();
void OpenDetailLedgerBook();
void OpenChronoLedgerBook();
void OpenBalanceTable();
void OpenJournal();
void OpenCashJournal();
void OpenBankJournal();
void OpenDailyReport();
void OpenFundsDailyReport();
void PrintGeneralLedger();
void PrintBalanceTable();
void PrintDetailLedger();
void PrintJournal();
void PrintCashJournal();
void PrintBankJournal();
void OpenCashFlowQuery();

// A designated cash (bank) account exists; a database error counts as none.
bool HasCashAccount(DbConnection& acc);
bool HasBankAccount(DbConnection& acc);
// False with the message when a memo item of any year of the set is named like one of the
// memo report's display columns.
bool CheckCodeRemarkNames(DbConnection& acc, QString& message);

} // namespace gl::common

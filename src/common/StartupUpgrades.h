#pragma once
// What every login brings up to date: program folders and help file, the workstation's
// print-settings file, option rows, function rights, wider project names, the print-template
// rows and the one-time rebuild of customer and supplier balances. Every step adds only what
// is missing, so a second login changes nothing.
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

namespace gl {
class DbConnection;
class PrintLocalDb;
} // namespace gl

namespace gl::common {

// The print settings kept on this workstation (AccInfo.PrnOnClient): one SQLite file per
// user with tables named after the account set.
struct ClientPrintDb {
    QString gstrPrnDbPath;
    QString gstrPrintExTable;   // "PrintEx_" + account id
    QString gstrBookTypeTable;  // "GL_mybooktype_" + account id
    QString gstrAccInfoTable;   // "AccInformation_" + account id
    std::unique_ptr<PrintLocalDb> gPrnDb; // null while not open
};
ClientPrintDb& clientPrintDb();
// Opens the file (path empty: the user's default file) and names the account set's tables.
// A failure shows its number and text and leaves gPrnDb closed; the login goes on.
void OpenClientPrintDb(const QString& accId, const QString& path = {});
void OpenClientPrintDb(); // for the program's session
void CloseClientPrintDb();

// Function rights in the system database (UA_Auth), each added once.
void AddAuthRows(DbConnection& sys);
// Names of function ids (UA_Auth), each row added when its id is missing; names already
// there are kept. Returns the number of rows added.
int AddFunctionNames(DbConnection& sys, const QList<QPair<QString, QString>>& rows);
// KmDCCtrl option, project-name widths and the print-template rows, each added once. With a
// client file (print settings on the client) the template rows go there instead.
void UpgradeStructAndOptions(DbConnection& acc, PrintLocalDb* client = nullptr);

// Rebuild of the customer (vendor) auxiliary balances, once per side, every pair of account
// and partner recomputed month by month from its posted lines and committed by itself.
enum class RebuildResult { Done, Stopped, Failed };
// Asked before each pair after the first (pairs done, pairs of the side); false stops there.
using RebuildStep = std::function<bool(int done, int total)>;
// A stop leaves the finished pairs and the side's flag unset, so the next login runs it again.
RebuildResult UpgradeCusSupBalances(DbConnection& acc, const RebuildStep& goOn);
// The login's run: a progress window with a stop button while there is work. False when a
// pair could not be rebuilt (message shown) or the user stopped.
bool UpgradeCusSupBalances(DbConnection& acc);

// All of the above in order (the login's upgrade run); sys and client may be null.
void RunStartupUpgrades(DbConnection& acc, DbConnection* sys, PrintLocalDb* client = nullptr);
// The login's entry: folders, help file, client print file, upgrades on the program's session.
void InitPathsAndUpgrades();
// Column widths of the books from the account set's print widths.
void InitColWidths();
// Template of a print table code: [0] ititleres, [1] head, [2] tail ("printdef" when ititleres
// is 1), from the client file when one is given. No row: the texts unchanged, nothing said
// (the caller prints with the program's own template).
void GetPrintTemplate(DbConnection& acc, PrintLocalDb* client, const QString& tableCode, QStringList& texts);
void GetPrintTemplate(DbConnection& acc, const QString& tableCode, QStringList& texts);
// On the program's session (client file when AccInfo.PrnOnClient).
void GetPrintTemplate(const QString& tableCode, QStringList& texts);

} // namespace gl::common

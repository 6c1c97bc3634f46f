#pragma once
// What every login brings up to date: option rows, function rights, wider project names, the
// print-template row and the one-time rebuild of customer and supplier balances. Every step
// adds only what is missing, so a second login changes nothing.
#include <QString>
#include <QStringList>

namespace gl {
class DbConnection;
}

namespace gl::common {

// Function rights in the system database (UA_Auth), each added once.
void AddAuthRows(DbConnection& sys);
// KmDCCtrl option, project-name widths and the print-template row, each added once.
void UpgradeStructAndOptions(DbConnection& acc);
// Rebuilds the auxiliary balances of customer (vendor) accounts once per side, month by month
// in order, recomputing every month from the posted lines. Returns false (with the message
// shown and nothing of the failing pair kept) when a pair could not be rebuilt.
bool UpgradeCusSupBalances(DbConnection& acc);
// All of the above in order (the login's upgrade run); sys may be null.
void RunStartupUpgrades(DbConnection& acc, DbConnection* sys);
// The login's entry: folders, help file, upgrades on the program's session.
void InitPathsAndUpgrades();
// Column widths of the books from the account set's print widths.
void InitColWidths();
// Template of a print table code: [0] ititleres, [1] head, [2] tail ("printdef" when ititleres is 1).
// No row: the message "没找到<code>的模板" and texts unchanged.
void GetPrintTemplate(DbConnection& acc, const QString& tableCode, QStringList& texts);
void GetPrintTemplate(const QString& tableCode, QStringList& texts);

} // namespace gl::common

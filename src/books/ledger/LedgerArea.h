#pragma once
// Registration of the general ledger: its condition and print dialogs for the book
// launchers, the drill target "总账", and its two functions (GL0301, GL0302).
#include <QString>
#include <QStringList>
#include <functional>

namespace gl::books::ledger {

using LauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterLedgerArea(const LauncherSetter& setLauncher);

// A drill into the book of one account asks what the book's condition dialog asks: the
// operator may read the account and its sub-accounts. Else the refusal is shown and false.
bool AccountDrillAllowed(const QString& account);
// The items ("code name") of a caller's page list that the operator may read in the same way;
// a drilled book offers no other page.
QStringList ReadableAccountItems(const QStringList& items);

} // namespace gl::books::ledger

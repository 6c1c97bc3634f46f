#pragma once
// Supplementary entry of current-account openings: whether it is offered, and the leaf
// customer and supplier accounts whose opening is not matched by their open items.
#include <QStringList>

namespace gl {
class DbConnection;
}

namespace gl::opening {

// The rule of the "BuLu" button: customers or suppliers are kept in the general ledger
// (an "iCtlStlCust"/"iCtlStlProvid" row reads "FALSE") and their current-account books are
// shown (a "bCusDisplay"/"bSupDisplay" row reads "TRUE").
bool SupplementOffered(DbConnection& db);

// Leaf accounts with customers (cusDisplay) or suppliers (venDisplay) whose opening of
// period firstMonth (in GL_accsum, or in GL_accass rows) is not zero and differs from the sum
// of their open items (period-0 lines of GL_accvouch), in code order.
QStringList SupplementAccounts(DbConnection& db, int firstMonth, bool cusDisplay, bool venDisplay);
// The same with every open item of the account counted, whatever partner it carries.
QStringList UnmatchedOpenings(DbConnection& db, int firstMonth, bool cusDisplay, bool venDisplay);

} // namespace gl::opening

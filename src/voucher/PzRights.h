#pragma once
// Data rights and tasks of a voucher call.
#include <QString>

namespace gl::pz {

// Sets the data rights of the call up (supervisor flag, project rights table).
void InitDataRights();
// True when the operator has the right (always when item rights are off or the class is "ch").
bool HasDataRight(const QString& kind, const QString& code, const QString& cls, const QString& mode);
bool CheckBillerRight(const QString& billerName);
// Begins (-1) or ends (0) a task; in group finance "GL..." becomes "GF..." in id.
bool TaskBeginEnd(QString& id, int flag, bool showMessage = true);
// Registers the cash-flow right in the system database once.
void AddCashFlowAuth();

} // namespace gl::pz

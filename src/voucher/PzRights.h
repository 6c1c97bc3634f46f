#pragma once
// Data rights and tasks of a voucher call.
#include <QString>
#include <QVariantList>

namespace gl::pz {

class PzSession;

// A condition to append to a statement, with the values it binds.
struct AuthCondition {
    QString sql;
    QVariantList params;
};

// Rows the operator may read ("R") or write ("W"): " and ..." or empty when nothing is restricted.
// field is the column of the code; deptField the table whose cperson_id the department rule reads.
AuthCondition GetAuthSql(const QString& field, const QString& kind, const QString& itemClass = {},
                         const QString& deptField = {}, const QString& mode = QStringLiteral("R"));
// The vouchers the operator may see, as every voucher list reads them: the voucher types he may
// read and, unless he may see other makers' vouchers, only his own. prefix qualifies the columns
// ("h." gives h.csign and h.cbill).
AuthCondition VoucherListRights(const QString& prefix = {});
// Whether record rights are in force for the operator (the window then turns browsing off).
bool LoadAuthControl();

// Sets the data rights of the call up (supervisor flag, project rights table).
void InitDataRights();
// True when the operator has the right (always when item rights are off or the class is "ch").
bool HasDataRight(const QString& kind, const QString& code, const QString& cls, const QString& mode);
// Whether the operator of the session may act on vouchers of that maker.
bool CheckBillerRight(PzSession& s, const QString& billerName);
// Begins (-1) or ends (0) a task; in group finance "GL..." becomes "GF..." in id.
bool TaskBeginEnd(QString& id, int flag, bool showMessage = true);
// Registers the cash-flow right in the system database once.
void AddCashFlowAuth();

} // namespace gl::pz

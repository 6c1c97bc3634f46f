#pragma once
// Reference lookups of the archives (departments, persons, projects, customers, ...) and the
// shared account and project pickers.
#include "platform/db/DbConnection.h"
#include "platform/suite/ReferDialog.h"

#include <QString>
#include <QVariant>

namespace gl {
class SysObject;
}

namespace gl::common {

// What a lookup needs of the session.
struct ReferContext {
    DbConnectionPtr acc;
    bool assRight = false; // option bPZFZCtlFZ: the operator's data rights filter the lists
    QString userId;
    bool isAdmin = false;
};
// From the program's session objects.
ReferContext currentReferContext();
// From a session (its connection, the rights option and its operator); the program's when null.
ReferContext referContextOf(SysObject* sys);

// Reference kinds.
enum ReferKind {
    rfDept = 1, rfPerson = 2, rfUserDefine = 3, rfItem = 4, rfCustomer = 11, rfVendor = 12, rfBank = 24,
    rfCustomerClass = 26, rfVendorClass = 27, rfDistrict = 28
};

// The list and filter of a kind. text: the typed text with its prefix (kinds 3 and 4);
// dept: kind 2's department limit. False when the kind cannot be shown.
bool referSourceOf(const ReferContext& ctx, int kind, const QString& text, const QString& dept,
                   suite::ReferSource& source, QString& filter);

// Lets the operator pick one archive row. code and name are empty unless something was chosen;
// extra: kind 2 in: department limit, out: the person's department name; kinds 11, 12 out: full name.
void ShowRefer(const ReferContext& ctx, int kind, QString& text, QString& code, QVariant& name, QVariant* extra = nullptr);
void ShowRefer(int kind, QString& text, QString& code, QVariant& name, QVariant* extra = nullptr);

// Account picker: Para1 of the session's RefParam is the start text; Chosen, Result1 (code) and
// Result2 (name) come back in it.
void ShowAccountRefShared(SysObject& sys);
void ShowAccountRefShared();
// The same picker keeping to the accounts the operator may read in the books (option
// 按科目控制查询权限); isAdmin: the supervisor of the set, who reads every account.
void ShowAccountRefReadable(SysObject& sys, bool isAdmin);
// Items of the account's project class (Para1 class, Para2 text).
void ShowAccSel(SysObject& sys);
void ShowAccSel();
// Categories of a project class (Para1 class, Para2 text); Result3 = last-grade flag.
void ShowXmClassSel(SysObject& sys);
void ShowXmClassSel();

} // namespace gl::common

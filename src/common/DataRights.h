#pragma once
// Checks of an operator's data rights that answer with the prompt to show on refusal.
#include <QString>
#include <QStringList>

namespace gl {
class DataAuth;
class DbConnection;
} // namespace gl

namespace gl::common {

// Rights on one customer or vendor (table "customer" or "vendor"; any other table passes).
// A code given: that unit, the prompt naming it by the caller's display name. No code: every
// unit in code order, the prompt naming the first one refused by its abbreviation.
bool CheckDwAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& code, QString& prompt,
                 const QString& name);
// Rights on the customers or vendors of a code range, in code order ("" open ends; the ends
// exchanged when from sorts after to); the prompt names the first refused by its abbreviation.
bool CheckDwRangeAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& from, const QString& to,
                      QString& prompt);
// Rights on a department and its subordinates (the codes that begin with code), in code order;
// the prompt names the first refused by its name.
bool CheckDeptAuth(DataAuth& auth, DbConnection& acc, const QString& code, QString& prompt);
// Rights on the departments of a code range ("" open ends; the ends exchanged when from sorts
// after to; the upper end keeps the codes that begin with it). An operator with no department
// right at all is refused with "此操作员无任何部门权限！".
bool CheckDeptRangeAuth(DataAuth& auth, DbConnection& acc, const QString& from, const QString& to, QString& prompt);
// Rights on every code of a picking list, in list order: kind "Department" each department
// with its subordinates (an empty code: every department), "Person" that one person (an empty
// code: every person); any other kind passes. mode 0 takes every entry, mode 1 every entry
// after the first (the list's empty row that stands for all). The prompt names the first
// refused by its name; a list with no entry to check passes.
bool CheckGridDeptPersonAuth(DataAuth& auth, DbConnection& acc, const QStringList& codes, const QString& kind, int mode,
                             QString& prompt);

} // namespace gl::common

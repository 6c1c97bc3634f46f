#pragma once
// Checks of an operator's data rights that answer with the prompt to show on refusal.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace gl {
class DataAuth;
class DbConnection;
class SysObject;
struct ItemClassRec;
} // namespace gl

namespace gl::common {

// The checks below answer true (the operator may read all of it) or false with the prompt that
// names the first account, department, person, project item, customer or vendor refused. An
// archive not under rights passes them all; an operator holding no right on a controlled
// archive is refused on its first row (CheckRangeAuth says he holds none at all).

// Whether data rights apply at all: the option that governs them is on and the operator is not
// the account-set supervisor.
bool NeedAuthCheck(int option, int supervisor);

// Whether an archive is under record-level rights for the operator: kind 0 accounts,
// 1 departments, 2 project items, 3 customers, 4 vendors, 5 persons; any other kind is not.
bool OpenDataAuth(DataAuth& auth, int kind);

// Archive kinds of CheckDataAuth and CheckRangeAuth.
enum AuthKind { AuthAccount = 0, AuthDepartment = 4, AuthPerson = 5 };

// kind 0: the accounts beginning with code; 4: the departments beginning with code; 5: that one
// person (every person when code is empty). Any other kind passes.
bool CheckDataAuth(DataAuth& auth, DbConnection& acc, int kind, const QString& code, QString& prompt);
// A book of one named account as the session's operator opens it: "" when account rights do
// not bind him (option 按科目控制查询权限 off, the supervisor) or he may read the account and
// every sub-account, else the prompt naming the first one refused.
QString AccountBookRefusal(SysObject& sys, const QString& account);
// kind 0 accounts, 4 departments of a code range ("" open ends; the upper end keeps the codes
// that begin with it; departments' ends are exchanged when from sorts after to, accounts' are
// used as given). extra is a fixed condition of the caller on the archive's own columns
// beginning with " and " (e.g. " and bbank = 0 and bcash = 0 "), its values in extraParams.
// An operator with no right at all on the archive: "此操作员无任何科目权限！" or
// "此操作员无任何部门权限！".
bool CheckRangeAuth(DataAuth& auth, DbConnection& acc, int kind, const QString& from, const QString& to, QString& prompt,
                    const QString& extra = {}, const QVariantList& extraParams = {});
// The accounts of a code range (ends as CheckRangeAuth's for accounts) whose grade lies in
// gradeFrom..gradeTo (mode "Grade"; a grade 0 leaves that end open) or that are last-grade
// accounts (mode "EndGrade"). Any other mode passes.
bool CheckAccGradeAuth(DataAuth& auth, DbConnection& acc, const QString& mode, QString& prompt, const QString& from,
                       const QString& to, int gradeFrom, int gradeTo);
// The project items of a class: mode 0 every item, 1 the item itemCode, 2 the items meeting the
// caller's fixed condition on the class's item table (its values in conditionParams). The
// inventory class "ch" passes; the prompt names the item ("此操作员无项目：" + name + "的权限").
bool CheckItemAuth(DataAuth& auth, DbConnection& acc, int mode, const ItemClassRec& cls, QString& prompt,
                   const QString& itemCode = {}, const QString& condition = {}, const QVariantList& conditionParams = {});
// The project items of a class whose category name begins with category, or, with grades given
// (both above 0), whose category grade lies in gradeFrom..gradeTo. An empty category name and
// the class "ch" pass.
bool CheckItemClassAuth(DataAuth& auth, DbConnection& acc, const ItemClassRec& cls, const QString& category, QString& prompt,
                        int gradeFrom = 0, int gradeTo = 0);

// Rights on one customer or vendor (table "customer" or "vendor"; any other table passes).
// A code given: that unit, the prompt naming it by the caller's display name. No code: every
// unit in code order, the prompt naming the first one refused by its abbreviation.
bool CheckDwAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& code, QString& prompt,
                 const QString& name);
// Rights on the customers or vendors of a code range, in code order ("" open ends; the ends
// exchanged when from sorts after to); the prompt names the first refused by its abbreviation.
bool CheckDwRangeAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& from, const QString& to,
                      QString& prompt);
// Every department, in code order (CheckDataAuth of each).
bool CheckAllDeptAuth(DataAuth& auth, DbConnection& acc, QString& prompt);
// Customers or vendors whose class code begins with prefix (all when empty), in code order,
// each through CheckDwAuth with its abbreviation.
bool CheckDwClassAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& prefix, QString& prompt);
// Customers or vendors whose class code lies in classFrom..classTo ("" open ends, used as
// given), in class and code order, each through CheckDwAuth with its abbreviation.
bool LoadDwByClass(DataAuth& auth, DbConnection& acc, const QString& table, const QString& classFrom, const QString& classTo,
                   QString& prompt);
// Rights on every code of a picking list, in list order: kind "Department" each department
// with its subordinates (an empty code: every department), "Person" that one person (an empty
// code: every person); any other kind passes. mode 0 takes every entry, mode 1 every entry
// after the first (the list's empty row that stands for all). The prompt names the first
// refused by its name; a list with no entry to check passes.
bool CheckGridDeptPersonAuth(DataAuth& auth, DbConnection& acc, const QStringList& codes, const QString& kind, int mode,
                             QString& prompt);

} // namespace gl::common

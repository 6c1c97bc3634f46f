#pragma once
// Granting and revoking what an operator may do: function rights (UA_Holdauth of the system
// database), record-level data rights (aa_holdauth / aa_busobject of a company database) and
// amount rights (AA_AuthLevel / AA_HoldLevel). Every change is checked whole before anything is
// written and is written in one transaction. Errors are DbError with the reason in words.
#include "platform/db/DbSettings.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace gl::schema {

// ---- function rights ----
// A right is a function id ("GL0208") or a group of them ("GL02", "GL" the whole ledger): it
// covers every function whose id starts with it. year 0: every year the set has.
// Granting a right already covered changes nothing; granting a group takes the place of the
// narrower rights under it. Revoking a right removes it and every narrower one; when a wider
// right covers it, the wider right is split so that it keeps everything but the revoked one.
// Returns the number of rights that changed.
int grantFunctionRights(const DbSettings& s, const QString& acc, const QString& userId, const QStringList& ids, int year = 0);
int revokeFunctionRights(const DbSettings& s, const QString& acc, const QString& userId, const QStringList& ids, int year = 0);
// The operator's own rights in the set and year, sorted (without the supervisor's "admin").
QStringList functionRightsOf(const DbSettings& s, const QString& acc, const QString& userId, int year);

// ---- data rights ----
// Kinds: "code" (accounts), "department", "person", "customer", "vendor", "fitem" (projects of
// a class), "dsign" (voucher types), "user" (vouchers made by an operator, given by name).
QStringList dataRightKinds();
// Puts the records of kind under data rights (on) or frees them (off). Under data rights an
// operator who is not the supervisor sees only the records granted to him.
void setDataRightControl(const DbSettings& s, const QString& acc, int year, const QString& kind, bool on);
// An option of the set under which a kind's data rights act: where it acts (where), its
// caption and the page of the options window (选项) that holds it, and whether it is on.
struct DataRightOption {
    QString name, caption, page, where;
    bool on = false;
};
// The options a kind's data rights wait for, in the set and year: accounts act in the books
// under 明细账查询权限控制到科目 and in voucher entry under 制单权限控制到科目; departments,
// persons, customers, vendors and projects under 制单、辅助账查询控制到辅助核算; voucher types
// under 制单权限控制到凭证类别; makers (user) under none.
QList<DataRightOption> dataRightOptions(const DbSettings& s, const QString& acc, int year, const QString& kind);
// mode: "R" read, "W" write, "RW" both. An account right covers the account's sub-accounts as
// they stand. cls: project class for "fitem". Returns the number of records granted.
int grantDataRight(const DbSettings& s, const QString& acc, int year, const QString& userId, const QString& kind,
                   const QString& code, const QString& cls = {}, const QString& mode = QStringLiteral("RW"));
// Removes the operator's right to the record (an account: with its sub-accounts). Returns the
// number of records whose right went.
int revokeDataRight(const DbSettings& s, const QString& acc, int year, const QString& userId, const QString& kind,
                    const QString& code, const QString& cls = {});

// ---- amount rights ----
// The six ceilings of an account (or a code prefix): an amount up to ceiling k needs level k;
// a level left out (nullopt) is unlimited. At least the first is given, the ceilings rise.
void setAmountCeilings(const DbSettings& s, const QString& acc, int year, const QString& account,
                       const QList<std::optional<Money>>& ceilings);
void removeAmountCeilings(const DbSettings& s, const QString& acc, int year, const QString& account);
// The level (1..6) the operator holds: amounts up to that level's ceiling pass.
void grantAmountLevel(const DbSettings& s, const QString& acc, int year, const QString& userId, int level);
// Takes the level away: the operator stays under amount control holding no level, so every
// amount on an account with ceilings needs an authorizer. uncontrolled: removes the operator
// from amount control altogether (no limit, as an operator never given a level).
void revokeAmountLevel(const DbSettings& s, const QString& acc, int year, const QString& userId, bool uncontrolled = false);

} // namespace gl::schema

#pragma once
// Person-and-project upgrade of opening items. A person account that later got projects may
// still hold its openings per person only (items without a project class, auxiliary rows
// without person or project). The user re-enters them per person and project into the
// working copies GL_accvouchTemp and GL_accassTemp; once every person's old and new
// openings agree, the copies replace the old rows and the posted months are added again.
#include <functional>
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace gl {
class DbConnection;
class SysObject;
} // namespace gl

namespace gl::opening {

// Makes the two working copies when they are missing (layout of GL_accvouch and GL_accass).
void EnsureUpgradeCopies(DbConnection& c);
// Whether the leaf person-and-project account still holds openings of the old kind (and the
// option "bADQcBulu" does not switch the upgrade off).
bool IsADCodeUp(DbConnection& c, const QString& code);
// Leaf person-and-project accounts that need the upgrade, in code order.
QStringList ADUpgradeAccounts(DbConnection& c);

// Old (items without project) and new (copied items with project) sums of one person:
// 0/1 old debit/credit, 2/3 new debit/credit, 4-7 the same in foreign amounts, 8-11 quantities.
// cleared: only two-way-cleared items.
std::array<Money, 12> CheckSums(DbConnection& c, const QString& code, const QString& person, bool cleared);

// A person whose old and new openings differ in one group (0 amount, 1 foreign, 2 quantity).
struct UpgradeDiff {
    QString code, person;
    bool cleared = false;
    int group = 0;
    Money oldD, oldC, newD, newC;
};
// Every difference of the accounts given, plain check first, then the cleared items.
// progress is told each account and person before it is checked (cleared: the second walk).
using ADCheckProgress = std::function<void(const QString& code, const QString& person, bool cleared)>;
std::vector<UpgradeDiff> CheckADUpgrade(DbConnection& c, const QStringList& codes, const ADCheckProgress& progress = {});

// Upgrades one account when all its persons agree, in one transaction; false (nothing
// changed) when one differs. Database errors pass, with nothing changed.
bool UpCode(SysObject& sys, const QString& code);
// Upgrades every account that needs it in one transaction, each account's lock taken for the
// run (held: an account whose lock the caller holds already); refuses (false, why in
// *refusal) when a person differs or another station holds an account. The working copies
// are dropped afterwards.
bool UpgradeAll(SysObject& sys, QString* refusal = nullptr, const QString& held = {});
// Upgrades, one transaction each, the accounts whose persons all agree and whose lock can be
// taken; returns how many.
// progress is told each account before it is tried.
int UpgradePassing(SysObject& sys, const QString& held = {}, const std::function<void(const QString& code)>& progress = {});

} // namespace gl::opening

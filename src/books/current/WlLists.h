#pragma once
// Lists of the customer and supplier books' item combos and the rights checks of a chosen
// item, read from the account set. No widget here: windows hand their texts in, tests call
// these directly.
#include "books/current/WlEngine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

namespace gl::books::current {

// Order of codes in every list: by their text, whatever the database's collation.
bool wlCodeLess(const QString& a, const QString& b);

// (code, name) of the rows of sql (code first, name second, bound params), codes and names
// trimmed, empty codes skipped, in code order (stable: codes equal once trimmed keep the order
// read). The one reader of the books' code lists.
QList<std::pair<QString, QString>> wlReadCodes(SysObject& sys, const QString& sql, const QVariantList& params = {});
// (code, name) of an archive by role as wlReadCodes reads them: the accounts (Account), the
// departments (Dept), units of the side (Unit), the side's classes (UnitClass), the districts
// (District). Units only: within the code range from..to ("" open; the upper code keeps the
// codes that begin with it, as the books read the range); only: that unit alone.
QList<std::pair<QString, QString>> wlArchiveCodes(SysObject& sys, WlRole role, WlSide side, const QString& from = {},
                                                  const QString& to = {}, const QString& only = {});
// The archive's units within a code range, in code order: (code, "code  name").
QList<std::pair<QString, QString>> wlUnitsInRange(SysObject& sys, WlSide side, const QString& from, const QString& to);

// What a book's item combo (CombItem1) chooses: the unit in the by-unit, three-column and
// multi-column books, the salesperson, the class or the district in those views; Period for
// the books without the combo. Balance tables and detail ledgers alike.
WlRole wlItemComboRole(int kind);
// The views whose item combo offers "全部" (every salesperson, class or district of the condition).
bool wlItemComboKeepsAll(int kind);
// The code an item combo entry stands for: "全部" none, a salesperson entry its whole text
// (the name), the others their first word.
QString wlItemComboCode(int kind, const QString& text);
// Salespersons, classes or districts after "全部": the distinct names of the voucher lines, or
// "code  name" of the side's classes or of the districts, in code order.
QStringList wlItemComboEntries(SysObject& sys, WlRole role, WlSide side);
// The item list a book of a condition offers (code order): the by-unit books the units of the
// condition's range, the three-column and multi-column books every unit ("code  name"); the
// salesperson books "全部" and the names of the voucher lines, the class and district books
// "全部" and the side's classes or the districts ("code  name"); none for the other kinds.
// The units are those the session's operator may read. The three-column books with a unit
// range offer the units of the range.
QStringList wlConditionUnits(SysObject& sys, const WlCond& c);
// Project classes a project book of the account offers, (class, name) in class order: every
// class for no account ("全部"), else the account's own class. complete is false when the
// account names no class or one the class list lacks (nothing is offered then).
QList<std::pair<QString, QString>> wlProjectClasses(SysObject& sys, const QString& account, bool* complete = nullptr);
// The caption of a department view: its department and unit range, by name.
QString wlDeptRangeCaption(SysObject& sys, const WlCond& c);
// The account line of a printed book: "科目：" + the account's name + "(" + code + ")"; no
// account (every one) "科目：全部".
QString wlAccountHead(SysObject& sys, const QString& account);

// What the lookup of the object kind named by a key field name answers for code with the field
// selector 2: "cCode" the account's name; "cDwCode", "ccus_id", "csup_id" the unit's full name
// (cusOrSup, not the name, picks customers or suppliers); "cDwCCode" the class and the other
// archives (departments, persons, districts, inventory, inventory classes, project classes
// for "cItemCode" or no name) what their lookups give for it. Any other name: "".
QString GetDwKindName(SysObject& sys, const QString& field, const QString& code, int cusOrSup);
// GetDwKindName for the many rows of one run: the account names and the units' full names are
// read once, a code they lack and the other kinds go to GetDwKindName; each answer is kept.
class DwKindNames {
public:
    DwKindNames(SysObject& sys, int cusOrSup) : sys_(sys), cusOrSup_(cusOrSup) {}
    QString operator()(const QString& field, const QString& code);

private:
    SysObject& sys_;
    int cusOrSup_;
    QHash<QString, QHash<QString, QString>> read_; // by field: code -> name
};

// Rights checks; each true when the operator may read, else false with the refusal's prompt.
// A unit (name: how the prompt names it).
bool wlUnitReadable(SysObject& sys, bool admin, WlSide side, const QString& code, const QString& name, QString& prompt);
// The units of a code range ("" open ends), as the books read the range.
bool wlUnitRangeReadable(SysObject& sys, bool admin, WlSide side, const QString& from, const QString& to, QString& prompt);
// The departments of a range: each end given with its subordinates, then the range.
bool wlDeptRangeReadable(SysObject& sys, bool admin, const QString& from, const QString& to, QString& prompt);
// Salespersons by name (each resolved to its person code).
bool wlSalespersonReadable(SysObject& sys, bool admin, const QStringList& names, QString& prompt);
// Every customer (supplier) whose class code begins with cls ("" every unit with a class), in
// code order; the prompt names the first refused unit by its abbreviation.
bool wlClassReadable(SysObject& sys, bool admin, WlSide side, const QString& cls, QString& prompt);
// Every customer (supplier) whose class code lies between from and to ("" open ends, not
// exchanged), in class and code order.
bool wlClassRangeReadable(SysObject& sys, bool admin, WlSide side, const QString& from, const QString& to, QString& prompt);
// Accounts, while rights by account apply.
bool wlAccountsReadable(SysObject& sys, bool admin, const QStringList& accounts, QString& prompt);

} // namespace gl::books::current

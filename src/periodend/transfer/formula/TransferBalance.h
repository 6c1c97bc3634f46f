#pragma once
// The balance functions that the transfer formulas read (QC, QM, FS, LFS, JE and their
// foreign-currency W and quantity S forms), from the posted balances of GL_accsum and
// GL_accass through the session's balance readers.
//
// Values are signed. Without a direction the balance is debit-positive; with a direction it
// is seen from that side (debit: debit minus credit, credit: credit minus debit). FS and LFS
// give the movement on the side. Period 30 is the whole year: QC the year's opening, QM the
// closing of its last month, FS/LFS/JE the year's movements.
#include "TransferFormula.h"

#include <QString>

namespace gl {
struct KmPro;
class SysObject;
}

namespace gl::transfer {

// The auxiliary combination of an account, in the order the transfers test it.
enum class AuxKind { None, ThreeWay, Person, CusItem, SupItem, DeptItem, CusDept, SupDept, Cus, Sup, Dept, Item };
AuxKind auxKindOf(const KmPro& k);
// Project class of the combination (empty when the kind keeps no project).
QString auxItemClass(const KmPro& k, AuxKind kind);
// GL_accass columns of aux 1 and aux 2 of a kind ("" when the kind has no second).
QString auxColumn1(AuxKind kind);
QString auxColumn2(AuxKind kind);

constexpr int kYearPeriod = 30;

// One balance term. name: upper-cased term name (QC .. SJE); direction 1 debit, 0 credit,
// -1 none; presence "00", "10", "01", "11" tells which aux arguments are given. An aux 1 that
// ends in "^^^" carries a project of a person account. False when the account is unknown
// or the name is not a balance term.
bool FuncAll(SysObject& sys, const QString& presence, const QString& name, int period, const QString& code,
             int direction, const QString& aux1, const QString& aux2, FormulaNumber& out);

} // namespace gl::transfer

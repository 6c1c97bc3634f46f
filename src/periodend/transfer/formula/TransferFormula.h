#pragma once
// The transfer formulas: the shared formula language with the transfer terms (balances QC, QM,
// FS, LFS and their foreign and quantity forms, JE, JG, CE, and the outside sources TY and
// RAVO), their checks at definition and the texts of their error codes. The outside sources
// (TransferSources.h) stand on the language alone; the checks here use them.
#include "TransferCodes.h"
#include "common/formula/Formula.h"

#include <QString>

namespace gl {
class SysObject;
}

namespace gl::transfer {

using namespace gl::formula;

// The term families.
enum class TermKind { None, Balance, Net, Result, Difference, Ty, Ravo };
TermKind termKind(const QString& upperName);
// 'M' money, 'W' foreign, 'S' quantity; the base name without the prefix ("QC", "FS", ...).
QChar termMeasure(const QString& upperName);
QString termBase(const QString& upperName);

// Period argument: "" or "月" -> 0 (the transfer month), "年" -> 30, 1..12; -1 when invalid.
int formulaPeriod(const QString& arg);
// Direction argument: 1 debit, 0 credit, -1 empty, -2 invalid.
int formulaDirection(const QString& arg);

// Check of one item (code 0 or 10..27); detail receives why a TY query was refused.
int CheckFormulaItem(QString item, SysObject& sys);
int CheckFormulaItem(QString item, SysObject& sys, QString* detail);

// An account argument: a code or name as ResolveKm (mode 2) takes it, also when typed with
// full-width digits; empty when it does not resolve.
QString resolveFormulaAccount(SysObject& sys, const QString& arg);

// Result of a whole check: code, where it was found and the item list.
struct FormulaCheck {
    int code = FmOk;
    int position = 0;     // 1-based character of the failing term or token, 0 when none
    QString itemList;
    QList<FormulaTerm> terms;
    QString detail;       // why a TY query was refused
    bool ok() const { return code == FmOk; }
    QString text() const { return GetFormulaErrorText(code); }
    // The text with where it was found ("计算错误（第 9 个字符）") and the detail.
    QString message() const;
};
FormulaCheck CheckTransferFormula(const QString& formula, SysObject& sys);

} // namespace gl::transfer

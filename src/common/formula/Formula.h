#pragma once
// The transfer formula language: one parser and evaluator for the definition checks, the
// formula wizard and the generation. A formula is an arithmetic expression over numbers and
// function terms NAME(arg, ...); the terms are computed by the caller and handed back as a
// value list, the arithmetic is exact decimal. No formula text ever reaches SQL.
//
// Item list: one item per term in order of appearance, the name and every argument on a line
// of its own ended by CR LF, each item followed by TAB CR LF. Value list: one value per item,
// each as plain decimal text followed by TAB CR LF.
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gl {
class SysObject;
}

namespace gl::transfer {

// Exact decimal of the evaluator: a 128-bit integer of 10^-10 units.
class FormulaNumber {
public:
    static constexpr int Decimals = 10;
    FormulaNumber() = default;
    static FormulaNumber fromMoney(Money m);
    static FormulaNumber fromDouble(double v);          // through its shortest decimal text
    static FormulaNumber fromInt(long long v);
    // Plain decimal text with an optional sign ("-25.5", "12", ".5"); false on anything else.
    static bool parse(const QString& text, FormulaNumber& out);

    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    // Half away from zero to the given decimals (0..4), as money.
    Money toMoney(int decimals = 2) const;
    double toDouble() const;
    // Plain text, trailing zeros cut ("12.5", "-3", "0").
    QString toText() const;
    FormulaNumber abs() const;

    // Checked arithmetic; false on overflow or division by zero.
    static bool add(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out);
    static bool sub(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out);
    static bool mul(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out);
    static bool div(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out);

    // Sums and differences of amounts read from the books; throw std::overflow_error when
    // the result no longer fits.
    FormulaNumber operator+(const FormulaNumber& o) const;
    FormulaNumber operator-(const FormulaNumber& o) const;
    FormulaNumber operator-() const;

    friend bool operator==(const FormulaNumber& a, const FormulaNumber& b) { return a.raw_ == b.raw_; }
    friend bool operator<(const FormulaNumber& a, const FormulaNumber& b) { return a.raw_ < b.raw_; }

private:
    __int128 raw_ = 0;
};

// One function term as the parser found it.
struct FormulaTerm {
    QString name;          // as written, trimmed
    QStringList args;      // raw argument texts, trimmed; "F()" has none
    int position = 0;      // 1-based character of the name in the formula
};

// Error codes of the language (0 = valid).
enum FormulaCode {
    FmOk = 0,
    FmSyntax = 1,          // 词法或语法错误
    FmArith = 2,           // 计算错误
    FmUnknown = 3,         // 未知错误
    FmArgCount = 10,
    FmAccount = 11,
    FmMonth = 12,
    FmDirection = 13,
    FmNoDatabase = 14,
    FmDatabaseMissing = 15,
    FmNoTable = 16,
    FmNoExpression = 17,
    FmUnknownFunction = 18,
    FmNoReport = 19,
    FmReportMissing = 20,
    FmNoRow = 21,
    FmNoColumn = 22,
    FmBadKeyword = 23,
    FmNoKeywordValue = 24,
    FmOutsideFolder = 25,  // a TY or RAVO file that is not an outside data file
    FmBadTable = 26,
    FmBadExpression = 27,  // a TY expression or condition outside its grammar
};

// The expression evaluator: parses into terms and the item list, evaluates with a value list.
class FormulaEvaluator {
public:
    // Parses text; errCode 0 or 1; itemList receives the items of the terms in order.
    void Parse(QString& text, long& errCode, QString& itemList);
    // Evaluates text with its terms replaced in order by the values of valueList.
    void Evaluate(const QString& text, FormulaNumber& result, const QString& valueList);
    // Outcome of the last Parse or Evaluate: 0, 1 syntax, 2 arithmetic, 3 other.
    long ErrorCode() const { return code_; }
    // 1-based character where the last failure was found (0 when none or unknown).
    int ErrorPosition() const { return pos_; }
    // Words on the last arithmetic failure ("除数 FS(6602,月) 为 0"), "" when none.
    QString ErrorDetail() const { return detail_; }
    void Reset() { code_ = 0; pos_ = 0; detail_.clear(); }

    // The terms of the last successful Parse.
    const QList<FormulaTerm>& terms() const { return terms_; }

private:
    long code_ = 0;
    int pos_ = 0;
    QString detail_;
    QList<FormulaTerm> terms_;
};

// Parses text; on success fills terms and returns 0, else 1 with the failing position.
int parseFormula(const QString& text, QList<FormulaTerm>* terms, int* errorPos = nullptr);
// Evaluates text with values standing for its terms in order; 0, 1 syntax, 2 arithmetic
// (overflow, division by zero), 3 wrong number of values.
// errorDetail: words on an arithmetic failure (which divisor is zero).
int evaluateFormula(const QString& text, const QList<FormulaNumber>& values, FormulaNumber& result, int* errorPos = nullptr,
                    QString* errorDetail = nullptr);

// Item-list operations (trim blanks only, never TAB, CR or LF).
int CountFormulaItems(QString& list);
QString TakeFormulaItem(QString& list);
QString FirstLineUpper(QString& item);
QString GetFormulaArg(QString& item, long n);
int CountFormulaArgs(QString& item);
QString GetFormulaErrorText(int code);

// The item of one term and the value-list entry of one value.
QString formulaItemText(const FormulaTerm& t);
QString formulaValueText(const FormulaNumber& v);
// Values of a value list, in order; false when an entry is not a number.
bool readValueList(const QString& valueList, QList<FormulaNumber>& out);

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
FormulaCheck checkFormula(const QString& formula, SysObject& sys);
// The classic form: code, item list handed back through the second argument.
int CheckTransferFormula(QString& formula, QString& itemList, SysObject& sys);

} // namespace gl::transfer

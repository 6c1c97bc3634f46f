#pragma once
// The formula language of the period-end transfers and of the calculated columns of the
// comprehensive multi-column ledger: one parser and evaluator. A formula is an arithmetic
// expression over numbers and function terms NAME(arg, ...); the terms are computed by the
// caller and handed back as a value list, the arithmetic is exact decimal. The language knows
// no term: what a name means and where its value comes from is its user's. No formula text
// ever reaches SQL.
//
// Item list: one item per term in order of appearance, the name and every argument on a line
// of its own ended by CR LF, each item followed by TAB CR LF. Value list: one value per item,
// each as plain decimal text followed by TAB CR LF.
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gl::formula {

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

// Outcome of a parse or an evaluation (0 = valid); the users of the language number their own
// codes from 10.
enum FormulaCode {
    FmOk = 0,
    FmSyntax = 1,          // 词法或语法错误
    FmArith = 2,           // 计算错误
    FmUnknown = 3,         // 未知错误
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
// The arithmetic of a formula whose terms are not known yet: only what follows from its
// constants can fail (a division by a zero constant, an overflow of constants); 0, 1 or 2.
int checkConstantArithmetic(const QString& text, int* errorPos = nullptr);

// Item-list operations (trim blanks only, never TAB, CR or LF).
int CountFormulaItems(QString& list);
QString TakeFormulaItem(QString& list);
QString FirstLineUpper(QString& item);
QString GetFormulaArg(QString& item, long n);
int CountFormulaArgs(QString& item);
// Line n of an item (0 = the name), trimmed of blanks but in its own case; "" when absent.
QString formulaItemLine(QString& item, long n);
// Blanks (spaces only) cut from both ends.
QString trimFormulaBlanks(const QString& s);

// The item of one term and the value-list entry of one value.
QString formulaItemText(const FormulaTerm& t);
QString formulaValueText(const FormulaNumber& v);
// Values of a value list, in order; false when an entry is not a number.
bool readValueList(const QString& valueList, QList<FormulaNumber>& out);

} // namespace gl::formula

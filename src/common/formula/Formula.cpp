/*
 * Parses arithmetic formulas and computes them in fixed point, as 128-bit integers with ten
 * decimals. Terms such as FS(6602,月) are not computed here: parsing lists them in reading order,
 * the caller finds their values, and evaluation reads the same text again and takes the values in
 * that order. FormulaEvaluator passes both lists as separated text, and the functions at the end
 * take such item texts apart. A failure is reported as a code with a 1-based position.
 */
#include "common/formula/Formula.h"

#include "platform/db/NumText.h"

#include <cmath>
#include <stdexcept>

namespace gl::formula {

namespace {

using i128 = __int128;

constexpr long long kScale = 10000000000LL; // 10^Decimals

// Ends each item and each value. The p + 3 steps below rely on its three characters, and it
// contains kCrLf, so it must be cut off before the lines of an item are counted.
const QString kSep = QStringLiteral("\t\r\n");
const QString kCrLf = QStringLiteral("\r\n");

// Strips ASCII spaces alone. QString::trimmed() would also eat the tabs and line ends that
// separate items and lines.
QString trimBlanks(const QString& s)
{
    int b = 0, e = int(s.size());
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

QString trimLeadingBlanks(const QString& s)
{
    int b = 0;
    while (b < s.size() && s.at(b) == QLatin1Char(' ')) ++b;
    return s.mid(b);
}

// Blanks allowed between the tokens of a formula. Line ends are not among them, so a formula with
// a line break is a syntax error.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000); }

// Round-half-away division of a by b (b > 0).
bool divRoundTransferFormula(i128 a, i128 b, i128& out)
{
    if (b == 0) return false;
    // The sign is set aside and the magnitudes are divided, so a negative b works too, as
    // FormulaNumber::div needs. For -5 / 2: 5 / 2 is 2 rest 1, 1 * 2 >= 2 raises it to 3, and the
    // result is -3.
    const bool neg = (a < 0) != (b < 0);
    i128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    i128 q = ua / ub, r = ua % ub;
    if (r * 2 >= ub) ++q;
    out = neg ? -q : q;
    return true;
}

} // namespace

// ---- FormulaNumber

FormulaNumber FormulaNumber::fromMoney(Money m)
{
    FormulaNumber n;
    // The factor is a whole-number division, so the conversion is exact only while Money::Scale
    // divides kScale.
    n.raw_ = i128(m.raw()) * (kScale / Money::Scale);
    return n;
}

FormulaNumber FormulaNumber::fromInt(long long v)
{
    FormulaNumber n;
    n.raw_ = i128(v) * kScale;
    return n;
}

FormulaNumber FormulaNumber::fromDouble(double v)
{
    // Through 15 significant digits, so a stored 0.1 stays 0.1 and not its binary neighbour.
    FormulaNumber n;
    // Infinity and NaN have no fixed-point form and give the default value.
    if (!std::isfinite(v)) return n;
    QString t = QString::number(v, 'g', 15);
    // parse() knows no exponents, so 0.00001, first written as 1e-05, is written again as
    // 0.0000100000. A value too large for parse() leaves n at its default.
    if (t.contains(QLatin1Char('e'))) t = QString::number(v, 'f', Decimals);
    parse(t, n);
    return n;
}

bool FormulaNumber::parse(const QString& text, FormulaNumber& out)
{
    // Full-width digits, signs and points read as their ASCII forms.
    const QString t = trimBlanks(gl::foldWidth(text));
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        neg = t.at(i) == QLatin1Char('-');
        ++i;
    }
    i128 whole = 0, frac = 0;
    int fracDigits = 0, digits = 0;
    bool roundUp = false;
    auto digit = [&t](int k) { return t.at(k) >= QLatin1Char('0') && t.at(k) <= QLatin1Char('9'); };
    for (; i < t.size() && digit(i); ++i, ++digits) {
        whole = whole * 10 + (t.at(i).unicode() - u'0');
        // Keeps the whole part at or below 10^27, so that times kScale it stays near 10^37, within
        // the roughly 1.7 * 10^38 an i128 holds. The test runs at each digit, before whole itself
        // could overflow.
        if (whole > i128(1) * 1000000000000000000LL * 1000000000LL) return false;
    }
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && digit(i); ++i, ++digits) {
            // Ten decimals are kept and the eleventh decides the rounding; later ones are read but
            // change nothing. 0.00000000005 leaves frac at 0 and sets roundUp, which gives a raw
            // value of 1. The sign is applied afterwards, so negative numbers round away from zero
            // as well.
            if (fracDigits < Decimals) {
                frac = frac * 10 + (t.at(i).unicode() - u'0');
                ++fracDigits;
            } else if (fracDigits == Decimals) {
                roundUp = t.at(i).unicode() >= '5';
                ++fracDigits;
            }
        }
    }
    // "5." and ".5" are numbers, while an empty text, a lone point or anything left over is
    // refused. On failure out keeps its old value.
    if (digits == 0 || i != t.size()) return false;
    // Fills frac up to ten digits: 1.5 has frac 5 after one digit, nine more factors of ten make
    // it 5000000000, and raw becomes 15000000000. The min is needed because fracDigits reaches 11
    // when a rounding digit was seen.
    for (int k = std::min(fracDigits, int(Decimals)); k < Decimals; ++k) frac *= 10;
    i128 raw = whole * kScale + frac + (roundUp ? 1 : 0);
    out.raw_ = neg ? -raw : raw;
    return true;
}

Money FormulaNumber::toMoney(int decimals) const
{
    // Rounds to the wanted decimals first and then widens to the four that Money stores. 1.005 at
    // two decimals: raw 10050000000 over unit 10^8 is 100.5, rounded to 101, widened to 10100,
    // which is 1.01.
    decimals = std::clamp(decimals, 0, 4);
    i128 unit = kScale;
    for (int k = 0; k < decimals; ++k) unit /= 10;
    i128 q = 0;
    divRoundTransferFormula(raw_, unit, q);
    i128 raw4 = q;
    for (int k = decimals; k < 4; ++k) raw4 *= 10;
    // The range is symmetric, so the lowest int64 value is refused too. Callers must be ready for
    // the MoneyError.
    if (raw4 > i128(INT64_MAX) || raw4 < -i128(INT64_MAX)) throw MoneyError("amount out of range");
    return Money::fromRaw(int64_t(raw4));
}

double FormulaNumber::toDouble() const
{
    // Going through the decimal text gives the double nearest to the exact value, where converting
    // raw_ and then dividing could round twice.
    return toText().toDouble();
}

QString FormulaNumber::toText() const
{
    i128 v = raw_ < 0 ? -raw_ : raw_;
    i128 whole = v / kScale, frac = v % kScale;
    QString w;
    if (whole == 0) w = QStringLiteral("0");
    // Digits are taken off one by one because QString::number has no 128-bit form; the fraction is
    // below 10^10 and fits a qlonglong.
    while (whole > 0) {
        w.prepend(QChar(char16_t('0' + int(whole % 10))));
        whole /= 10;
    }
    QString f;
    if (frac != 0) {
        // The padding keeps zeros after the point: 1.005 has frac 50000000, padded to 0050000000
        // and cut to 005. Without it the text would read 1.5.
        f = QString::number(qlonglong(frac)).rightJustified(Decimals, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
    }
    QString out = (raw_ < 0 ? QStringLiteral("-") : QString()) + w;
    if (!f.isEmpty()) out += QLatin1Char('.') + f;
    return out;
}

FormulaNumber FormulaNumber::abs() const
{
    FormulaNumber n;
    n.raw_ = raw_ < 0 ? -raw_ : raw_;
    return n;
}

bool FormulaNumber::add(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out)
{
    // out may be one of the operands, as the parser passes it. On overflow it receives the wrapped
    // value, so it must not be used when the result is false.
    return !__builtin_add_overflow(a.raw_, b.raw_, &out.raw_);
}

bool FormulaNumber::sub(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out)
{
    return !__builtin_sub_overflow(a.raw_, b.raw_, &out.raw_);
}

bool FormulaNumber::mul(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out)
{
    // a*b/S as (a div S)*b + (a mod S)*b/S, so large amounts do not overflow the product.
    const i128 q = a.raw_ / kScale, r = a.raw_ % kScale;
    // For 1.5 * 2.5: q is 1 and r 5 * 10^9, so p1 is 2.5 * 10^10 and p2 over kScale is 1.25 *
    // 10^10, together 3.75. out is written at the very end, so it may be an operand and is
    // unchanged on failure.
    i128 p1 = 0, p2 = 0, p2r = 0, sum = 0;
    if (__builtin_mul_overflow(q, b.raw_, &p1)) return false;
    if (__builtin_mul_overflow(r, b.raw_, &p2)) return false;
    divRoundTransferFormula(p2, kScale, p2r);
    if (__builtin_add_overflow(p1, p2r, &sum)) return false;
    out.raw_ = sum;
    return true;
}

bool FormulaNumber::div(const FormulaNumber& a, const FormulaNumber& b, FormulaNumber& out)
{
    // A zero divisor and an overflow both return false; divisionFailed() tells them apart by
    // looking at the divisor.
    if (b.raw_ == 0) return false;
    // a*S/b as (a div b)*S + (a mod b)*S/b.
    const i128 q = a.raw_ / b.raw_, r = a.raw_ % b.raw_;
    i128 p1 = 0, p2 = 0, p2r = 0, sum = 0;
    if (__builtin_mul_overflow(q, i128(kScale), &p1)) return false;
    if (__builtin_mul_overflow(r, i128(kScale), &p2)) return false;
    // The divisor may be negative here. For 1 / -3: q is 0, r is 10^10, and 10^20 over -3 * 10^10
    // rounds to -3333333333, which is -0.3333333333.
    divRoundTransferFormula(p2, b.raw_, p2r);
    if (__builtin_add_overflow(p1, p2r, &sum)) return false;
    out.raw_ = sum;
    return true;
}

FormulaNumber FormulaNumber::operator+(const FormulaNumber& o) const
{
    FormulaNumber r;
    // The operators throw where add() and sub() return false, so code that must not throw calls
    // those instead.
    if (!add(*this, o, r)) throw std::overflow_error("formula value out of range");
    return r;
}

FormulaNumber FormulaNumber::operator-(const FormulaNumber& o) const
{
    FormulaNumber r;
    if (!sub(*this, o, r)) throw std::overflow_error("formula value out of range");
    return r;
}

FormulaNumber FormulaNumber::operator-() const { return FormulaNumber() - *this; }

// ---- Parser and evaluator

namespace {

// Operators, parentheses and the argument comma as a Chinese input method types them in
// full-width mode read as their ASCII forms.
QChar formulaSymbol(QChar c)
{
    switch (c.unicode()) {
    case 0xFF0B: return QLatin1Char('+');
    case 0xFF0D: return QLatin1Char('-');
    case 0xFF0A: return QLatin1Char('*');
    case 0xFF0F: return QLatin1Char('/');
    case 0xFF08: return QLatin1Char('(');
    case 0xFF09: return QLatin1Char(')');
    case 0xFF0C: return QLatin1Char(',');
    case 0xFF0E: return QLatin1Char('.');
    default: return c;
    }
}

bool isFormulaDigit(QChar c) { return gl::asciiDigitValue(c) >= 0; }

bool isNameChar(QChar c, bool first)
{
    const QChar f = gl::foldWidth(QString(c)).at(0);
    // Non-ASCII letters are refused although isLetter() would accept them, so a Chinese character
    // cannot be part of a term's name.
    if (f.unicode() >= 128) return false;
    return f.isLetter() || f == QLatin1Char('_') || (!first && f.isDigit());
}

// How the parser treats the arithmetic: ParseOnly reads the grammar; Check also computes the
// parts made of constants alone (a term's value is not known, so nothing that depends on it
// can be wrong); Evaluate computes everything from the values of the terms.
enum class ParseMode { ParseOnly, Check, Evaluate };

// A value with the mark whether it can be relied on. In Check mode known turns false as soon as a
// term is involved, and n then means nothing.
struct Operand {
    FormulaNumber n;
    bool known = true;
};

// expr   := term (('+' | '-') term)*
// term   := unary (('*' | '/') unary)*
// unary  := ('+' | '-') unary | primary
// primary:= number | NAME '(' args ')' | '(' expr ')'
class Parser {
public:
    Parser(const QString& text, ParseMode mode, const QList<FormulaNumber>* values = nullptr) : s_(text), mode_(mode), values_(values) {}

    int run(FormulaNumber& result)
    {
        skip();
        if (i_ >= s_.size()) return fail(FmSyntax, i_);
        Operand v;
        if (!expr(v)) return code_;
        skip();
        if (i_ < s_.size()) return fail(FmSyntax, i_);
        // Too few values are caught in call(); values left over are caught here, since the list
        // then belongs to another formula.
        if (mode_ == ParseMode::Evaluate && next_ != values_->size()) return fail(FmUnknown, int(s_.size()));
        result = v.n;
        return FmOk;
    }
    QList<FormulaTerm> terms;
    int pos = 0;
    QString detail;   // words on an arithmetic failure ("除数 FS(6602,月) 为 0")

private:
    // A reference, so the text must outlive the parser. The same holds for the list behind
    // values_, which must not be null in Evaluate mode.
    const QString& s_;
    ParseMode mode_;
    const QList<FormulaNumber>* values_;
    int i_ = 0;
    int next_ = 0;
    int code_ = FmOk;
    int depth_ = 0;

    int fail(int code, int at)
    {
        // The first failure is kept with its position, and the false that follows ends the reading
        // at every level.
        if (code_ == FmOk) {
            code_ = code;
            pos = at + 1;
        }
        return code_;
    }
    void skip()
    {
        while (i_ < s_.size() && isBlank(s_.at(i_))) ++i_;
    }
    QChar peek() const { return i_ < s_.size() ? formulaSymbol(s_.at(i_)) : QChar(); }
    // The divisor just read (after the '/' at position at) is zero, or the quotient overflows.
    int divisionFailed(int at, const Operand& divisor)
    {
        if (code_ == FmOk) {
            // Takes the divisor as the user wrote it: in 100/(2-2) the slash is at index 3 and i_
            // at 9, so five characters from index 4 give (2-2).
            const QString text = trimBlanks(s_.mid(at + 1, i_ - at - 1));
            detail = divisor.n.isZero() ? QStringLiteral("除数 %1 为 0").arg(text)
                                        : QStringLiteral("除以 %1 的结果超出范围").arg(text);
        }
        return fail(FmArith, at);
    }
    bool expr(Operand& v)
    {
        // Bounds the recursion so that deep nesting cannot exhaust the stack. The outermost
        // expression counts as 1, so 199 nested parentheses are read and one more is a syntax
        // error; signs in unary() draw on the same count.
        if (++depth_ > 200) return fail(FmSyntax, i_), false;
        if (!binary(v, 0)) return false;
        --depth_;
        return true;
    }
    // Level 0: '+' and '-' over level 1; level 1: '*' and '/' over unary operands. Left to right.
    bool binary(Operand& v, int level)
    {
        // Each level reads its operands from the next tighter one, which gives the precedence: in
        // 2+3*4 level 0 takes 2, then level 1 returns 3*4 as 12, and the sum is 14. The loop folds
        // to the left, so 8/4/2 is 1.
        auto operand = [this, level](Operand& x) { return level == 0 ? binary(x, 1) : unary(x); };
        if (!operand(v)) return false;
        const QString ops = level == 0 ? QStringLiteral("+-") : QStringLiteral("*/");
        for (;;) {
            skip();
            if (i_ >= s_.size() || !ops.contains(peek())) break;
            const QChar op = peek();
            const int at = i_++;
            Operand r;
            if (!operand(r)) return false;
            if (mode_ == ParseMode::ParseOnly) continue;
            if (!v.known || !r.known) {
                // A value that depends on a term is not known here; only a divisor that is
                // zero whatever the terms hold is wrong.
                if (op == QLatin1Char('/') && r.known && r.n.isZero()) return divisionFailed(at, r), false;
                // Unknown spreads even through a product with 0, so FS(6602)*0 as a divisor is not
                // reported, while a divisor of (2-2) is.
                v.known = false;
                continue;
            }
            bool ok = false;
            if (op == QLatin1Char('+')) ok = FormulaNumber::add(v.n, r.n, v.n);
            else if (op == QLatin1Char('-')) ok = FormulaNumber::sub(v.n, r.n, v.n);
            else if (op == QLatin1Char('*')) ok = FormulaNumber::mul(v.n, r.n, v.n);
            else ok = FormulaNumber::div(v.n, r.n, v.n);
            if (!ok && op == QLatin1Char('/')) return divisionFailed(at, r), false;
            if (!ok) {
                if (code_ == FmOk) detail = QStringLiteral("第 %1 个字符处的结果超出范围").arg(at + 1);
                return fail(FmArith, at), false;
            }
        }
        return true;
    }
    bool unary(Operand& v)
    {
        skip();
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+')) {
            const bool neg = peek() == QLatin1Char('-');
            ++i_;
            // Each sign recurses once, so a long row of signs has to count towards the depth as
            // well.
            if (++depth_ > 200) return fail(FmSyntax, i_), false;
            if (!unary(v)) return false;
            --depth_;
            // A sign binds tighter than the operators, and 2*-3 is allowed. Negation is 0 - n with
            // the overflow checked.
            if (neg && v.known && mode_ != ParseMode::ParseOnly && !FormulaNumber::sub(FormulaNumber(), v.n, v.n))
                return fail(FmArith, i_), false;
            return true;
        }
        return primary(v);
    }
    bool primary(Operand& v)
    {
        skip();
        if (i_ >= s_.size()) return fail(FmSyntax, i_), false;
        const QChar c = peek();
        if (c == QLatin1Char('(')) {
            ++i_;
            if (!expr(v)) return false;
            skip();
            // peek() gives a null character at the end of the text, so a missing parenthesis fails
            // here too.
            if (peek() != QLatin1Char(')')) return fail(FmSyntax, i_), false;
            ++i_;
            return true;
        }
        if (isFormulaDigit(c) || c == QLatin1Char('.')) {
            const int b = i_;
            while (i_ < s_.size() && (isFormulaDigit(s_.at(i_)) || peek() == QLatin1Char('.'))) ++i_;
            // The run of digits and points is collected whole, so 1.2.3 is refused by parse() as
            // one bad number, reported at its start.
            if (!FormulaNumber::parse(s_.mid(b, i_ - b), v.n)) return fail(FmSyntax, b), false;
            v.known = true;
            return true;
        }
        if (isNameChar(s_.at(i_), true)) return call(v);
        return fail(FmSyntax, i_), false;
    }
    bool call(Operand& v)
    {
        const int b = i_;
        while (i_ < s_.size() && isNameChar(s_.at(i_), false)) ++i_;
        FormulaTerm t;
        t.name = gl::foldWidth(s_.mid(b, i_ - b));
        t.position = b + 1;
        skip();
        if (peek() != QLatin1Char('(')) return fail(FmSyntax, i_), false;
        // Remembered so that a missing closing parenthesis or quote is reported at the opening one
        // and not at the end of the text.
        const int open = i_++;
        // Arguments are raw texts: split at commas outside nested parentheses and quotes.
        QStringList args;
        QString cur;
        int depth = 0;
        QChar quote;
        bool any = false;
        for (;; ++i_) {
            if (i_ >= s_.size()) return fail(FmSyntax, open), false;
            const QChar ch = s_.at(i_);
            // Refused inside quotes too: these characters separate lines and items in the item
            // list, and an argument holding one would break it apart.
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\t')) return fail(FmSyntax, i_), false;
            if (!quote.isNull()) {
                if (ch == quote) quote = QChar();
                cur += ch;
                continue;
            }
            const QChar sym = formulaSymbol(ch);
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                quote = ch;
                cur += ch;
            } else if (sym == QLatin1Char('(')) {
                ++depth;
                cur += ch;
            } else if (sym == QLatin1Char(')')) {
                if (depth == 0) break;
                --depth;
                cur += ch;
            } else if (sym == QLatin1Char(',') && depth == 0) {
                args << trimBlanks(cur);
                cur.clear();
                any = true;
            } else {
                cur += ch;
            }
        }
        ++i_; // ')'
        // F() has no arguments, while F(a,) has two, the second empty: once a comma was seen, the
        // text after it counts even when blank.
        if (any || !trimBlanks(cur).isEmpty()) args << trimBlanks(cur);
        t.args = args;
        if (mode_ == ParseMode::Evaluate) {
            // Values are matched to terms purely by order. A call inside an argument is raw text
            // and no term of its own, so FS(QC(1),2) takes one value.
            if (next_ >= values_->size()) return fail(FmUnknown, b), false;
            v.n = values_->at(next_++);
            v.known = true;
        } else {
            terms << t;
            v.n = FormulaNumber();
            v.known = false;
        }
        return true;
    }
};

} // namespace

int parseFormula(const QString& text, QList<FormulaTerm>* terms, int* errorPos)
{
    Parser p(text, ParseMode::ParseOnly);
    FormulaNumber ignored;
    const int code = p.run(ignored);
    if (errorPos) *errorPos = code ? p.pos : 0;
    // On failure the terms read so far are dropped, so the caller gets a complete list or an empty
    // one.
    if (terms) *terms = code ? QList<FormulaTerm>() : p.terms;
    return code;
}

int evaluateFormula(const QString& text, const QList<FormulaNumber>& values, FormulaNumber& result, int* errorPos,
                    QString* errorDetail)
{
    Parser p(text, ParseMode::Evaluate, &values);
    FormulaNumber v;
    const int code = p.run(v);
    if (errorPos) *errorPos = code ? p.pos : 0;
    if (errorDetail) *errorDetail = code ? p.detail : QString();
    // A failed formula gives the default value and not a partial result.
    result = code ? FormulaNumber() : v;
    return code;
}

int checkConstantArithmetic(const QString& text, int* errorPos)
{
    // Finds errors that no term value could cure, such as FS(6602)/0, before any value has been
    // fetched.
    Parser p(text, ParseMode::Check);
    FormulaNumber ignored;
    const int code = p.run(ignored);
    if (errorPos) *errorPos = code ? p.pos : 0;
    return code;
}

void FormulaEvaluator::Parse(QString& text, long& errCode, QString& itemList)
{
    int at = 0;
    QList<FormulaTerm> t;
    code_ = parseFormula(text, &t, &at);
    pos_ = at;
    terms_ = t;
    itemList.clear();
    for (const FormulaTerm& term : terms_) itemList += formulaItemText(term);
    errCode = code_;
}

// The text is parsed afresh and terms_ is not consulted, so it must be the text given to Parse(),
// with the values in the order of its item list.
void FormulaEvaluator::Evaluate(const QString& text, FormulaNumber& result, const QString& valueList)
{
    QList<FormulaNumber> values;
    if (!readValueList(valueList, values)) {
        code_ = FmUnknown;
        pos_ = 0;
        result = FormulaNumber();
        return;
    }
    int at = 0;
    code_ = evaluateFormula(text, values, result, &at, &detail_);
    pos_ = at;
}

// ---- Item lists

QString formulaItemText(const FormulaTerm& t)
{
    // FS(6602,月) becomes the lines FS, 6602 and 月, each ended by kCrLf, and then kSep.
    QString item = t.name + kCrLf;
    for (const QString& a : t.args) item += a + kCrLf;
    return item + kSep;
}

QString formulaValueText(const FormulaNumber& v) { return v.toText() + kSep; }

bool readValueList(const QString& valueList, QList<FormulaNumber>& out)
{
    out.clear();
    QString rest = valueList;
    for (;;) {
        const int p = int(rest.indexOf(kSep));
        // Every value needs its closing separator: what follows the last one must be blank,
        // otherwise the list is refused. On failure out holds the values read up to there.
        if (p < 0) return trimBlanks(rest).isEmpty();
        FormulaNumber n;
        if (!FormulaNumber::parse(rest.left(p), n)) return false;
        out << n;
        rest = rest.mid(p + 3);
    }
}

int CountFormulaItems(QString& list)
{
    list = trimBlanks(list);
    int count = 0;
    int from = 0;
    for (;;) {
        const int p = int(list.indexOf(kSep, from));
        // In a list from formulaItemText() the name and its line end put the first separator at
        // index 3 or later, so this test ends no such list early.
        if (p < 2) break; // none, or at the first or second character
        ++count;
        from = p + 3;
    }
    return count;
}

QString TakeFormulaItem(QString& list)
{
    list = trimLeadingBlanks(list);
    const int p = int(list.indexOf(kSep));
    // Text without a closing separator is dropped. An empty result can also mean an empty item, so
    // it does not by itself mark the end of the list.
    if (p < 0) {
        list.clear();
        return {};
    }
    const QString item = trimBlanks(list.left(p));
    list = list.mid(p + 3);
    return item;
}

QString FirstLineUpper(QString& item)
{
    item = trimLeadingBlanks(item);
    const int p = int(item.indexOf(kCrLf));
    if (p <= 0) return {};
    // Upper case lets the caller compare term names without regard to case; the arguments go to
    // lower case in GetFormulaArg().
    return trimBlanks(item.left(p)).toUpper();
}

QString formulaItemLine(QString& item, long n)
{
    item = trimBlanks(item);
    int from = 0;
    for (long k = 0; k < n; ++k) {
        const int p = int(item.indexOf(kCrLf, from));
        if (p < 0) return {};
        from = p + 2;
    }
    const int e = int(item.indexOf(kCrLf, from));
    if (e < 0) return {};
    return trimBlanks(item.mid(from, e - from));
}

QString GetFormulaArg(QString& item, long n) { return formulaItemLine(item, n).toLower(); }

int CountFormulaArgs(QString& item)
{
    item = trimBlanks(item);
    const int n = int(item.count(kCrLf));
    // One line end belongs to the name, so three of them mean two arguments. The item must come
    // without its separator, as TakeFormulaItem() returns it, or that would count as one more.
    return n <= 1 ? 0 : n - 1;
}

QString trimFormulaBlanks(const QString& s) { return trimBlanks(s); }

} // namespace gl::formula

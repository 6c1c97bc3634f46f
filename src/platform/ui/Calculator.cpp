/*
 * Evaluates typed arithmetic exactly, as 128-bit fractions, and rounds only once when the result
 * becomes text. evaluateDecimal strips the commas, lets Parser descend from sum through product to
 * factor, and formats the fraction with fracText. Parser does not stop with an exception: a fault
 * clears ok_, the pending calls return, and eval reports the failure. The dialog evaluates on each
 * text change for its preview and again in accept, which stores the value.
 */
#include "Calculator.h"
#include "platform/db/NumText.h"
#include <algorithm>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::ui {

namespace {
using i128 = __int128;

// Euclid's method on magnitudes: 12 and 18 give 6. For 0 and d it returns d, so norm turns every
// zero into 0/1.
i128 gcd(i128 a, i128 b)
{
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// An exact fraction; den > 0.
struct Frac {
    i128 num = 0, den = 1;
};

// Arithmetic over fractions; any overflow or division by zero marks the whole text bad.
class Parser {
public:
    explicit Parser(const QString& s) : s_(gl::foldWidth(s)) {}
    bool eval(Frac& out)
    {
        out = sum();
        skip();
        // Text left over makes the whole expression invalid: "2+3)" stops before the bracket and
        // fails although 5 was computed.
        return ok_ && i_ == s_.size();
    }

private:
    void skip()
    {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    // Moves the sign to the numerator and reduces: 6 over -4 becomes -3 over 2. Reducing after
    // each step keeps the numbers small, so long expressions reach the overflow limit later.
    Frac norm(i128 n, i128 d)
    {
        if (d == 0) {
            ok_ = false;
            return {};
        }
        if (d < 0) n = -n, d = -d;
        const i128 g = gcd(n, d);
        if (g > 1) n /= g, d /= g;
        return {n, d};
    }
    i128 mul(i128 a, i128 b)
    {
        i128 r = 0;
        // The wrapped product is still returned; it is harmless only because eval refuses the
        // result once ok_ is false.
        if (__builtin_mul_overflow(a, b, &r)) ok_ = false;
        return r;
    }
    i128 add(i128 a, i128 b)
    {
        i128 r = 0;
        if (__builtin_add_overflow(a, b, &r)) ok_ = false;
        return r;
    }
    Frac plus(const Frac& a, const Frac& b, bool minus)
    {
        // For 1/2 - 1/3 right is 2, the numerator 3 - 2 = 1 and the denominator 6.
        const i128 right = mul(b.num, a.den);
        return norm(add(mul(a.num, b.den), minus ? -right : right), mul(a.den, b.den));
    }
    Frac sum()
    {
        Frac v = product();
        for (;;) {
            skip();
            // Looping instead of recursing groups from the left: 10-4-3 is 3, not 9.
            if (!ok_ || i_ >= s_.size() || (s_[i_] != '+' && s_[i_] != '-')) return v;
            const bool minus = s_[i_++] == '-';
            v = plus(v, product(), minus);
        }
    }
    Frac product()
    {
        Frac v = factor();
        for (;;) {
            skip();
            if (!ok_ || i_ >= s_.size() || (s_[i_] != '*' && s_[i_] != '/')) return v;
            const bool div = s_[i_++] == '/';
            const Frac r = factor();
            if (div) {
                if (r.num == 0) {
                    ok_ = false;
                    return v;
                }
                // A negative divisor makes the denominator negative here; norm puts that right.
                v = norm(mul(v.num, r.den), mul(v.den, r.num));
            } else {
                v = norm(mul(v.num, r.num), mul(v.den, r.den));
            }
        }
    }
    Frac factor()
    {
        skip();
        // Signs may be stacked or follow an operator: "--5" is 5 and "2*-3" is -6.
        if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) {
            const bool minus = s_[i_++] == '-';
            Frac f = factor();
            if (minus) f.num = -f.num;
            return f;
        }
        if (i_ < s_.size() && s_[i_] == '(') {
            ++i_;
            const Frac v = sum();
            skip();
            if (i_ < s_.size() && s_[i_] == ')') ++i_;
            else ok_ = false;
            return v;
        }
        i128 n = 0, d = 1;
        int digits = 0, decimals = 0;
        bool dot = false;
        // A second point ends the number, so "1.2.3" leaves ".3" unread and eval fails.
        while (i_ < s_.size() && (gl::isAsciiDigit(s_[i_]) || (s_[i_] == '.' && !dot))) {
            if (s_[i_] == '.') {
                dot = true;
            } else {
                // Leading zeros count too. Up to 30 digits n and d stay within 10^30, inside the
                // 128-bit range of about 1.7 * 10^38.
                if (++digits > 30) ok_ = false;
                n = n * 10 + (s_[i_].unicode() - '0');
                // "12.5" is read as 125 over 10, which norm reduces to 25 over 2.
                if (dot) d *= 10, ++decimals;
            }
            ++i_;
        }
        // Catches a missing operand, as in "2+", and a lone point.
        if (digits == 0) ok_ = false;
        return ok_ ? norm(n, d) : Frac{};
    }

    QString s_;
    int i_ = 0;
    bool ok_ = true;
};

// Rounds the magnitude half up, so halves go away from zero on both sides. 2/3 with two decimals:
// scaled is 200, (200 + 1) / 3 gives 67, the text is 0.67. An empty text means the scaled number
// does not fit.
QString fracText(const Frac& f, int decimals)
{
    i128 p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    const bool neg = f.num < 0;
    const i128 a = neg ? -f.num : f.num;
    i128 scaled = 0;
    if (__builtin_mul_overflow(a, p, &scaled)) return {};
    const i128 q = (scaled + f.den / 2) / f.den;
    const i128 whole = q / p, frac = q % p;
    auto digits = [](i128 v) {
        if (v == 0) return QStringLiteral("0");
        QString s;
        while (v > 0) {
            s.prepend(QChar(char('0' + int(v % 10))));
            v /= 10;
        }
        return s;
    };
    QString out = digits(whole);
    if (decimals > 0 && frac != 0) {
        QString fs = digits(frac);
        // Restores the zeros lost in the division: 1.05 with two decimals has frac 5, which must
        // become "05".
        fs = QString(decimals - fs.size(), QLatin1Char('0')) + fs;
        while (fs.endsWith(QLatin1Char('0'))) fs.chop(1);
        out += QLatin1Char('.') + fs;
    }
    // A small negative that rounds to zero shows as "0", not "-0".
    if (neg && q != 0) out.prepend(QLatin1Char('-'));
    return out;
}
} // namespace

bool evaluateDecimal(const QString& text, QString& out, int maxDecimals)
{
    QString t = text;
    // Commas are taken as digit grouping wherever they stand: "1,234" is 1234.
    t.remove(QLatin1Char(','));
    if (t.trimmed().isEmpty()) return false;
    Frac f;
    if (!Parser(t).eval(f)) return false;
    out = fracText(f, std::clamp(maxDecimals, 0, 18));
    return !out.isEmpty();
}

Calculator::Calculator(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CalculatorPopup"));
    setWindowTitle(QStringLiteral("计算器"));
    auto* lay = new QVBoxLayout(this);
    txtExpr = new QLineEdit(QStringLiteral("0"), this);
    txtExpr->setObjectName(QStringLiteral("txtExpr"));
    lblResult = new QLabel(QStringLiteral("= 0"), this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default on, QDialog would click a button for the same Enter that returnPressed
    // already handles.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    lay->addWidget(txtExpr);
    lay->addWidget(lblResult);
    lay->addLayout(buttons);
    connect(txtExpr, &QLineEdit::textChanged, this, &Calculator::refresh);
    // Enter confirms a valid expression.
    connect(txtExpr, &QLineEdit::returnPressed, this, &Calculator::accept);
    connect(cmdOK, &QPushButton::clicked, this, &Calculator::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(260, sizeHint().height());
}

void Calculator::setValue(const QString& decimalText)
{
    QString v;
    if (!evaluateDecimal(decimalText, v)) v = QStringLiteral("0");
    txtExpr->setText(v);
    // The first key typed then replaces the starting value.
    txtExpr->selectAll();
}

void Calculator::placeAt(int left, int top)
{
    // left and top are relative to the owner when there is one, else screen coordinates.
    if (QWidget* o = parentWidget()) move(o->mapToGlobal(QPoint(left, top)));
    else move(left, top);
}

void Calculator::refresh()
{
    QString v;
    lblResult->setText(evaluateDecimal(txtExpr->text(), v) ? QStringLiteral("= ") + v : QStringLiteral("= ?"));
}

void Calculator::accept()
{
    QString v;
    if (!evaluateDecimal(txtExpr->text(), v)) {
        // A broken expression keeps the dialog open.
        txtExpr->setFocus();
        return;
    }
    // Stored only for a valid expression, so Value never returns a half-typed one.
    value_ = v;
    QDialog::accept();
}

} // namespace gl::ui

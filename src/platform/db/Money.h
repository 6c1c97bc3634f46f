#pragma once
// Exact money: signed ten-thousandths in 64 bits. Overflow throws, never wraps.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <stdexcept>

namespace gl {

class MoneyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw) { Money m; m.v_ = raw; return m; }
    static Money fromUnits(int64_t units);   // whole yuan
    // Parses "1,234.56", "-0.5", "(12.00)" is not accepted. Up to four decimals;
    // more decimals are rounded half away from zero. Throws MoneyError on bad text.
    static Money parse(const QString& text);
    // As parse, but returns false instead of throwing.
    static bool tryParse(const QString& text, Money& out);
    // From a database value: integer ten-thousandths, or decimal text of ten-thousandths
    // (aggregates), never via a binary double unless the value is a double already.
    static Money fromDb(const QVariant& v);
    // Rounds a double amount in yuan to the nearest ten-thousandth (rates, quantities * price).
    static Money fromDouble(double yuan);

    constexpr int64_t raw() const { return v_; }
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(v_); }
    double toDouble() const { return double(v_) / Scale; }
    bool isZero() const { return v_ == 0; }
    bool isNegative() const { return v_ < 0; }

    // decimals 0..4; grouping inserts thousands separators.
    QString toString(int decimals = 2, bool grouping = false) const;
    // Round to the given number of decimals, half away from zero.
    Money rounded(int decimals) const;

    Money operator-() const;
    Money& operator+=(Money o);
    Money& operator-=(Money o);
    friend Money operator+(Money a, Money b) { a += b; return a; }
    friend Money operator-(Money a, Money b) { a -= b; return a; }
    Money mulInt(int64_t k) const;
    Money abs() const { return v_ < 0 ? -*this : *this; }

    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    int64_t v_ = 0;
};

} // namespace gl

Q_DECLARE_METATYPE(gl::Money)

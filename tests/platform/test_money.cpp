/*
 * Checks an amount type that holds a 64-bit count of ten-thousandths. Text and database values are
 * turned into that raw count, which the tests compare directly or format back to two decimals.
 * Arithmetic is exact, and a result outside the 64-bit range raises MoneyError.
 */
#include "platform/db/Money.h"

#include <gtest/gtest.h>

using gl::Money;
using gl::MoneyError;

TEST(Money, ParsesAndFormats)
{
    // raw is the text times 10000, so "1,234.56" gives 12345600. The two output columns round
    // again from there: 123457 stands for 12.3457 and prints as 12.35.
    struct Case { const char* in; int64_t raw; const char* out2; const char* grouped; };
    const Case cases[] = {
        {"0", 0, "0.00", "0.00"},
        {"1,234.56", 12345600, "1234.56", "1,234.56"},
        {"-0.5", -5000, "-0.50", "-0.50"},
        {"12.34567", 123457, "12.35", "12.35"},       // fifth decimal rounds
        {"-12.34565", -123457, "-12.35", "-12.35"},   // half away from zero
        {".01", 100, "0.01", "0.01"},
        {"1234567890.1234", 12345678901234, "1234567890.12", "1,234,567,890.12"},
    };
    for (const Case& c : cases) {
        Money m = Money::parse(QString::fromUtf8(c.in));
        EXPECT_EQ(m.raw(), c.raw) << c.in;
        EXPECT_EQ(m.toString(2), QString::fromUtf8(c.out2)) << c.in;
        EXPECT_EQ(m.toString(2, true), QString::fromUtf8(c.grouped)) << c.in;
    }
}

TEST(Money, RejectsBadText)
{
    // Empty text is an error here, not zero.
    for (const char* bad : {"", "abc", "1.2.3", "--1", "1e5", "12a", "."}) {
        Money m;
        EXPECT_FALSE(Money::tryParse(QString::fromUtf8(bad), m)) << bad;
        EXPECT_THROW(Money::parse(QString::fromUtf8(bad)), MoneyError) << bad;
    }
}

TEST(Money, OverflowIsAnErrorNotAWrap)
{
    Money big = Money::fromRaw(INT64_MAX - 5);
    EXPECT_THROW(big + Money::fromRaw(10), MoneyError);
    EXPECT_THROW(Money::fromRaw(INT64_MIN) - Money::fromRaw(1), MoneyError);
    // INT64_MIN has no positive counterpart in 64 bits, so even a sign change can overflow.
    EXPECT_THROW(-Money::fromRaw(INT64_MIN), MoneyError);
    EXPECT_THROW(big.mulInt(2), MoneyError);
    Money m;
    EXPECT_FALSE(Money::tryParse(QStringLiteral("99999999999999999999"), m));
}

TEST(Money, ExactSums)
{
    Money sum;
    const Money cent = Money::parse(QStringLiteral("0.01"));
    // A cent is raw 100, and 100000 of them make exactly 10000000; doubles would gather rounding
    // errors.
    for (int i = 0; i < 100000; ++i) sum += cent;
    EXPECT_EQ(sum, Money::parse(QStringLiteral("1000.00")));
    EXPECT_EQ(Money::parse(QStringLiteral("0.1")) + Money::parse(QStringLiteral("0.2")), Money::parse(QStringLiteral("0.3")));
}

TEST(Money, FromDatabaseValues)
{
    // Database values are raw counts already: 12345 and "42.0000" are taken as they stand, not
    // multiplied by 10000.
    EXPECT_EQ(Money::fromDb(QVariant::fromValue<qlonglong>(12345)).raw(), 12345);
    EXPECT_EQ(Money::fromDb(QStringLiteral("10000000")).raw(), 10000000);       // numeric aggregate as text
    EXPECT_EQ(Money::fromDb(QStringLiteral("42.0000")).raw(), 42);
    EXPECT_EQ(Money::fromDb(QVariant()).raw(), 0);
    EXPECT_THROW(Money::fromDb(QStringLiteral("99999999999999999999999")), MoneyError);
}

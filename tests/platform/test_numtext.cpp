/*
 * Checks how typed numbers are read as doubles, 64-bit integers, ints and Money. Full-width
 * digits, signs, commas, points and brackets count as their ASCII forms, while digits of other
 * scripts are refused. Malformed or overflowing text is reported as a failure instead of being
 * read in part.
 */
#include "platform/db/Money.h"
#include "platform/db/NumText.h"

#include <gtest/gtest.h>

TEST(NumText, ReadsAsciiAndFullWidthAlike)
{
    struct Case { const char* in; bool ok; double value; };
    const Case cases[] = {
        {"100", true, 100},
        {"１００", true, 100},
        {"－１２．５", true, -12.5},
        {"　１，２３４．５６　", true, 1234.56},
        {"+.5", true, 0.5},
        {"1,234", true, 1234},
        {"", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"12a", false, 0},
        {"1,,2", false, 0},
        {"1,", false, 0},
        {".", false, 0},
        {"--1", false, 0},
        {"١٢", false, 0},   // other scripts' digits are not ours to read
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(gl::parseNumber(QString::fromUtf8(c.in), v), c.ok) << c.in;
        // After a failed parse the content of v is not checked, so callers should go by the
        // result.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.in;
        }
    }
}

TEST(NumText, IntegersAndFolding)
{
    int64_t v = 0;
    EXPECT_TRUE(gl::parseInteger(QString::fromUtf8("９２２３３７２０３６８５４７７５８０７"), v));
    EXPECT_EQ(v, INT64_MAX);
    EXPECT_TRUE(gl::parseInteger(QStringLiteral("-9223372036854775808"), v));
    EXPECT_EQ(v, INT64_MIN);
    // One above INT64_MAX must fail, not wrap to a negative number.
    EXPECT_FALSE(gl::parseInteger(QStringLiteral("9223372036854775808"), v));
    EXPECT_FALSE(gl::parseInteger(QStringLiteral("1.5"), v));
    bool ok = true;
    // The value does not fit an int. The result 0 looks like a typed zero, so ok alone tells them
    // apart.
    EXPECT_EQ(gl::toInt(QStringLiteral("99999999999"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(gl::toInt(QString::fromUtf8("１２"), &ok), 12);
    EXPECT_TRUE(ok);
    // Folding turns the wide space into a plain one and does not trim it.
    EXPECT_EQ(gl::foldWidth(QString::fromUtf8("ＱＣ（１００１）＊２　")), QStringLiteral("QC(1001)*2 "));
    EXPECT_EQ(gl::foldWidth(QString::fromUtf8("现金１")), QString::fromUtf8("现金1"));
    EXPECT_EQ(gl::asciiDigitValue(QChar(0xFF17)), 7);
    EXPECT_EQ(gl::asciiDigitValue(QChar(0x0663)), -1);
}

TEST(NumText, MoneyReadsFullWidth)
{
    EXPECT_EQ(gl::Money::parse(QString::fromUtf8("－１，０００．５")).raw(), -10005000);
    EXPECT_EQ(gl::Money::parse(QString::fromUtf8("１００")).raw(), 1000000);
}

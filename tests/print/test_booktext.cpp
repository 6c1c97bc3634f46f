// Number texts of the book rows and the print error texts.
#include "glshared/BookNumText.h"
#include "glshared/PrintError.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

using namespace gl;

TEST(BookNumText, Amounts)
{
    // The bool says how a zero shows: as empty text when true, as a bare 0 without decimals when
    // false. A null QVariant follows it too, but a null QString stays empty even with false. The
    // value is judged before rounding, so -0.004 with true prints 0.00, unsigned, instead of
    // nothing.
    struct Case { QVariant v; bool blank; const char* want; } cases[] = {
        {5, true, "5.00"},
        {-9.999, true, "-10.00"},
        {12, true, "12.00"},
        {1234567.891, true, "1,234,567.89"},
        {-1234.5, true, "-1,234.50"},
        {9.994, true, "9.99"},
        {0, true, ""},
        {0, false, "0"},
        {QVariant(), true, ""},
        {QVariant(), false, "0"},
        {QString(), false, ""},
        {QString("1,234.00"), true, ""},
        {QString("abc"), true, ""},
        {QString("0.00"), false, "0"},
        {QString(" 88.5 "), true, "88.50"},
        {QVariant::fromValue(Money::parse("-25000.005")), true, "-25,000.01"},
        {QVariant::fromValue(Money()), false, "0"},
        // Rounding across a digit, a group and the sign; the largest amounts whole.
        {QVariant::fromValue(Money::parse("-0.004")), true, "0.00"},
        {QVariant::fromValue(Money::parse("-0.005")), true, "-0.01"},
        {QVariant::fromValue(Money::parse("999.995")), true, "1,000.00"},
        {QVariant::fromValue(Money::parse("-100000")), true, "-100,000.00"},
        {QVariant::fromValue(Money::parse("10")), true, "10.00"},
        {QVariant::fromValue(Money::fromRaw(922337203685477)), true, "92,233,720,368.55"},
        {QVariant::fromValue(Money::fromRaw(-9223372036854775807LL)), true, "-922,337,203,685,477.58"},
    };
    // Money::fromRaw counts ten-thousandths, so 922337203685477 is 92233720368.5477 and ends in
    // .55. The last case needs integer arithmetic: near 922337203685477.5807 doubles lie 0.125
    // apart, and a detour through one would end in .63 instead of .58.
    for (const auto& k : cases) EXPECT_EQ(FormatJe(k.v, k.blank), QString::fromUtf8(k.want)) << k.v.toString().toStdString();
    EXPECT_EQ(FormatJeText("1e3"), "1,000.00");
}

TEST(BookNumText, QuantitiesPricesRates)
{
    EXPECT_EQ(FormatSl(2.5, 3), "2.500");
    // Quantities are judged after rounding, unlike the Money amounts above: 0.0004 at three
    // decimals is 0.000 and so prints nothing.
    EXPECT_EQ(FormatSl(0.0004, 3), "");
    EXPECT_EQ(FormatSl(0, 3, false), "0");
    EXPECT_EQ(FormatSl(QString("7"), 2), "7.00");
    EXPECT_EQ(FormatSl(QString("x"), 2), "");
    // A price is amount divided by quantity, and a quantity of zero or below gives empty text.
    EXPECT_EQ(FormatPrice(-3, Money::fromUnits(30), 2), "");
    EXPECT_EQ(FormatPrice(0, Money::fromUnits(30), 2), "");
    EXPECT_EQ(FormatPrice(4, Money::fromUnits(30), 2), "7.50");
    // The sign of the amount is dropped: -10 / 4 prints as 2.50. A zero amount prints nothing.
    EXPECT_EQ(FormatPrice(4, Money::fromUnits(-10), 2), "2.50");
    EXPECT_EQ(FormatPrice(3, Money::fromUnits(0), 2), "");

    ExchRec usd;
    usd.Name = "美元";
    usd.RateDecimals = 4;
    EXPECT_EQ(FormatRate(7.12345, usd), "7.1235");
    EXPECT_EQ(FormatRate(0, usd), "");
    // Without Divide the rate is the first amount over the second, 100 / 827 = 0.12092; with it
    // the quotient turns round, 827 / 100 = 8.27. RateDecimals pads or rounds both to four places.
    EXPECT_EQ(CalcRateText(Money::fromUnits(100), Money::fromUnits(827), usd), "0.1209");
    EXPECT_EQ(CalcRateText(Money::fromUnits(100), Money::fromUnits(0), usd), "");
    usd.Divide = true;
    EXPECT_EQ(CalcRateText(Money::fromUnits(100), Money::fromUnits(827), usd), "8.2700");
    ExchRec none;
    EXPECT_EQ(FormatRate(7.1, none), "");
    EXPECT_EQ(CalcRateText(Money::fromUnits(1), Money::fromUnits(2), none), "");

    // Zero and null count as positive, so callers get 1 or -1 here and never 0.
    EXPECT_EQ(BalSign(QVariant(0)), 1);
    EXPECT_EQ(BalSign(QVariant(-0.01)), -1);
    EXPECT_EQ(BalSign(QVariant()), 1);
    EXPECT_EQ(BalSign(Money::parse("-0.01")), -1);
}

// The letter print's table: its own texts, "未知错误" for any code it does not know.
TEST(PrintErrorTexts, LetterPrintTable)
{
    const struct { long code; const char* text; } cases[] = {
        {1, "数据或者格式没有初始化"}, {2, "系统没有安装打印机"}, {1002, "XML文档错误"}, {1101, "没有数据"},
        {3013, "没有数据"}, {3999, "用户选择取消"}, {10401, "列索引溢出"}, {4, "未知错误"}, {5, "未知错误"},
        {0, "未知错误"}, {-1, "未知错误"},
    };
    // The tables cannot be merged: -1 is an unknown error here, while ShowPrintError reports it as
    // a missing printer, and code 1 has a different text in PrintErrorText.
    for (const auto& c : cases) EXPECT_EQ(GetPrintCtlErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
    // the other table keeps its texts for its callers
    EXPECT_EQ(PrintErrorText(1), QStringLiteral("打印设置未成功"));
}

TEST(PrintErrorTexts, ShownAndSilentCodes)
{
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    // A null text marks a code that must stay silent. The others show their text with the code
    // appended, and an unlisted one such as 4242 falls back to the general text.
    struct Case { long code; const char* shown; } cases[] = {
        {0, nullptr}, {6, nullptr}, {35, nullptr}, {52, nullptr}, {67, nullptr}, {1000, nullptr}, {1002, nullptr}, {1003, nullptr},
        {1001, "打印机缺纸(错误号：1001)"},
        {-1, "您的计算机没有可用的打印机(错误号：-1)"},
        {-100, "产品安装目录下没有打印模板文件(错误号：-100)"},
        {50, "纸张的高度不足(错误号：50)"},
        {4242, "发生未知错误(错误号：4242)"},
    };
    for (const auto& k : cases) {
        // Shown messages accumulate, so the count of one below holds only if each case starts from
        // an empty list.
        ui::clearShownMessages();
        ShowPrintError(k.code, 2);
        if (!k.shown) {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << k.code;
            continue;
        }
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.code;
        EXPECT_EQ(ui::shownMessages()[0].text, QString::fromUtf8(k.shown));
        EXPECT_EQ(ui::shownMessages()[0].title, "提示信息");
        // The mask keeps the icon bits of the message box style and ignores which buttons were
        // asked for.
        EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbCritical));
    }
    ui::clearMessageScript();
}

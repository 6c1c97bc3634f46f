// Direction rules, voucher references and auxiliary types.
#include "opening/QcMod.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;

// The sign tells whether a direction agrees with the account's own side: 1 when it does, -1 when
// it is opposite. The balanced marks count as debit, so 平 gives 1 on a debit account and -1 on a
// credit one. An empty direction is not a balanced mark: on a credit account it gives 1, just as 贷
// does.
TEST(OpeningRules, DirSignTreatsZeroAsDebit)
{
    struct Case { const char* dir; bool debitSide; int sign; };
    const Case cases[] = {
        {"借", true, 1}, {"Dr", true, 1}, {"平", true, 1}, {"-", true, 1}, {"贷", true, -1}, {"Cr", true, -1},
        {"借", false, -1}, {"平", false, -1}, {"贷", false, 1}, {"Cr", false, 1}, {"", false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDirSign(QString::fromUtf8(c.dir), c.debitSide), c.sign) << c.dir << " " << c.debitSide;
}

TEST(OpeningRules, QcDirSqlGivesPairAndMagnitude)
{
    // The amount goes in signed, relative to the account's side, and comes back as a magnitude,
    // while the returned pair carries the sign. So -100 on a debit account becomes the credit pair
    // with 100, and -5 on a credit account the debit pair with 5. Zero is balanced on either side.
    struct Case { const char* in; bool debitSide; const char* pair; const char* out; };
    const Case cases[] = {
        {"100", true, "'借', 'Dr'", "100"},  {"-100", true, "'贷', 'Cr'", "100"},
        {"0", true, "'平', '-'", "0"},       {"0", false, "'平', '-'", "0"},
        {"-5", false, "'借', 'Dr'", "5"},    {"5", false, "'贷', 'Cr'", "5"},
    };
    for (const Case& c : cases) {
        // The call changes its argument, so every case needs a fresh value.
        Money m = Money::parse(QString::fromLatin1(c.in));
        EXPECT_EQ(GetQcDirSql(m, c.debitSide), QString::fromUtf8(c.pair)) << c.in;
        EXPECT_EQ(m, Money::parse(QString::fromLatin1(c.out))) << c.in;
    }
    const QString pair = QStringLiteral("'平', '-'");
    EXPECT_EQ(DirPartValue(DirPairCn(pair)), QStringLiteral("平"));
    // The English half keeps the blank that follows the comma and its quotes; DirPartValue strips
    // both to give the bare mark.
    EXPECT_EQ(DirPairEn(pair), QStringLiteral(" '-'"));
    EXPECT_EQ(DirPartValue(DirPairEn(pair)), QStringLiteral("-"));
    Money m = Money::parse(QStringLiteral("-3"));
    EXPECT_EQ(GetQcDir(m, true), (QcDir{QStringLiteral("贷"), QStringLiteral("Cr")}));
}

TEST(OpeningRules, ParseVoucherNo)
{
    // A reference is type-number, or a number alone. Leading zeros go (007 gives 7), a type is cut
    // to eight characters, and 123456 is cut to 12345 before the limit of 32767 is applied, while
    // 40000 is refused. A lone 0 means no reference, but 0 after a type is an error.
    struct Case { const char* ref; bool ok; const char* type; const char* no; };
    const Case cases[] = {
        {"", true, "", ""},
        {"记-12", true, "记", "12"},
        {"记-007", true, "记", "7"},
        {"123456", true, "", "12345"},
        {"0", true, "", ""},
        {"记-", false, "", ""},
        {"记-0", false, "", ""},
        {"记-1-2", false, "", ""},
        {"40000", false, "", ""},
        {"记-32767", true, "记", "32767"},
        {"记-32768", false, "", ""},
        {"记-1a", false, "", ""},
        {"abcdefghij-5", true, "abcdefgh", "5"},
    };
    for (const Case& c : cases) {
        // The filler values show that an accepted reference overwrites both outputs, even when the
        // result is empty.
        QString type = QStringLiteral("x"), no = QStringLiteral("y");
        const bool ok = ParseVoucherNo(QString::fromUtf8(c.ref), type, no);
        EXPECT_EQ(ok, c.ok) << c.ref;
        if (ok && c.ok) {
            EXPECT_EQ(type, QString::fromUtf8(c.type)) << c.ref;
            EXPECT_EQ(no, QString::fromUtf8(c.no)) << c.ref;
        }
    }
}

TEST(OpeningRules, AuxTypesAndWindows)
{
    // A person account takes precedence: with customer and project also set the type is AD,
    // without a letter for the customer. The order of the letters is not fixed either: customer
    // and department give UC, but a project added to them gives CUD.
    struct Case { bool person, cus, sup, dept, item; const char* type; };
    const Case cases[] = {
        {true, true, false, false, true, "AD"}, {true, false, false, false, false, "A"},
        {false, true, false, true, true, "CUD"}, {false, true, false, true, false, "UC"},
        {false, true, false, false, true, "UD"}, {false, true, false, false, false, "U"},
        {false, false, true, true, true, "CPD"}, {false, false, true, false, false, "P"},
        {false, false, false, true, true, "CD"}, {false, false, false, true, false, "C"},
        {false, false, false, false, true, "D"}, {false, false, false, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FzhsType(c.person, c.cus, c.sup, c.dept, c.item), QString::fromLatin1(c.type));

    // A plain customer type has no window until the first flag is set, whereas UD and AD get
    // theirs with both flags off.
    EXPECT_EQ(AuxWindowFor(QStringLiteral("U"), false, false), QString());
    EXPECT_EQ(AuxWindowFor(QStringLiteral("U"), true, false), QStringLiteral("frmWL"));
    EXPECT_EQ(AuxWindowFor(QStringLiteral("UD"), false, false), QStringLiteral("frmBmxm"));
    EXPECT_EQ(AuxWindowFor(QStringLiteral("PC"), false, true), QStringLiteral("frmWL"));
    EXPECT_EQ(AuxWindowFor(QStringLiteral("CD"), true, true), QStringLiteral("frmBmxm"));
    EXPECT_EQ(AuxWindowFor(QStringLiteral("AD"), false, false), QStringLiteral("frmWL"));
    EXPECT_EQ(AuxCaption(QStringLiteral("CPD")), QStringLiteral("部门供应商项目"));
    EXPECT_EQ(AuxCaption(QStringLiteral("C"), 2), QStringLiteral("部门核算E"));
}

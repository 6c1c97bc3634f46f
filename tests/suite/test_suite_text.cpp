// Text helpers of the archives: formula conversion, coding scheme, LIKE escaping, formats.
#include "common/BaseData.h"
#include "common/SqlHelpers.h"
#include "platform/suite/Archives.h"
#include "platform/suite/SqlLike.h"

#include <gtest/gtest.h>
#include <ostream>


using namespace gl;

TEST(CodingScheme, GradesAndParents)
{
    // Grade lengths add up, so valid codes have 4, 6 or 8 digits.
    const QList<int> lens{4, 2, 2};
    EXPECT_EQ(suite::gradeOfCode(QStringLiteral("1002"), lens), 1);
    EXPECT_EQ(suite::gradeOfCode(QStringLiteral("100203"), lens), 2);
    EXPECT_EQ(suite::gradeOfCode(QStringLiteral("10020301"), lens), 3);
    QString why;
    // In turn: a length between two grades, too short, longer than 8, a letter, and empty. Each
    // gives grade 0 and a reason.
    for (const char* bad : {"10021", "100", "1002030101", "1002a3", ""}) {
        why.clear();
        EXPECT_EQ(suite::gradeOfCode(QString::fromLatin1(bad), lens, &why), 0) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
    EXPECT_TRUE(suite::gradeOfCode(QStringLiteral("10021"), lens, &why) == 0 && why.contains(QStringLiteral("4-2-2")));
    // The parent drops the last grade, 8 digits to 6; a first-grade code has none.
    EXPECT_EQ(suite::parentOfCode(QStringLiteral("10020301"), lens), QStringLiteral("100203"));
    EXPECT_EQ(suite::parentOfCode(QStringLiteral("1002"), lens), QString());
}

TEST(LikeEscape, WildcardsBecomeText)
{
    // The exclamation mark is the escape character, so it is doubled itself.
    EXPECT_EQ(suite::likeContains(QStringLiteral("50%_a!")), QStringLiteral("%50!%!_a!!%"));
    // The pattern is also lower-cased, so the column compared with it must be too.
    EXPECT_EQ(suite::likePrefix(QStringLiteral("AB")), QStringLiteral("ab%"));
}

TEST(MemoReportCols, SeventyOneCaptions)
{
    const QStringList c = common::InitMemoReportCols();
    ASSERT_EQ(c.size(), 71);
    EXPECT_EQ(c.first(), QStringLiteral("会计年度"));
    EXPECT_EQ(c.at(40), QStringLiteral("摘要"));
    EXPECT_EQ(c.last(), QStringLiteral("科目自定义项16"));
}

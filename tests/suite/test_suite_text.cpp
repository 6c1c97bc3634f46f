// Text helpers of the archives: formula conversion, coding scheme, LIKE escaping, formats.
#include "common/BaseData.h"
#include "common/SqlHelpers.h"
#include "platform/suite/Archives.h"
#include "platform/suite/SqlLike.h"

#include <gtest/gtest.h>
#include <ostream>


using namespace gl;

TEST(IifToCaseWhen, ConvertsAndLeavesWordsAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a+iif(b>0,1,2)", "a+(CASE WHEN b>0 THEN 1 ELSE 2 END)"},
        {"iif(a,iif(b,1,2),3)", "(CASE WHEN a THEN (CASE WHEN b THEN 1 ELSE 2 END) ELSE 3 END)"},
        {"xiif(1,2,3)", "xiif(1,2,3)"},
        {"iif2(1,2,3)", "iif2(1,2,3)"},
        {"IIF(x,1,2)", "(CASE WHEN x THEN 1 ELSE 2 END)"},
        {"XIIF(1,2)", "Xiif(1,2)"},
        {"x_iif(a,b,c)", "x_(CASE WHEN a THEN b ELSE c END)"},
        {"md-mc", "md-mc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::IifToCaseWhen(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST(FormulaToSql, OnlyKnownColumnsAndOperators)
{
    const QStringList cols{QStringLiteral("md"), QStringLiteral("mc")};
    auto ok = common::FormulaToSql(QStringLiteral("iif(md>0,md,mc)*2"), cols);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->simplified(), QStringLiteral("(CASE WHEN md > 0 THEN md ELSE mc END) * 2"));
    for (const char* bad : {"md; drop table code", "md+'x'", "md+nb_s", "upper(md)", "iif(md,1)", "(md", "md,mc"}) {
        QString err;
        const auto r = common::FormulaToSql(QString::fromUtf8(bad), cols, &err);
        EXPECT_FALSE(r.has_value()) << bad;
        EXPECT_FALSE(err.isEmpty()) << bad;
    }
}

TEST(CodingScheme, GradesAndParents)
{
    const QList<int> lens{4, 2, 2};
    EXPECT_EQ(suite::gradeOfCode(QStringLiteral("1002"), lens), 1);
    EXPECT_EQ(suite::gradeOfCode(QStringLiteral("100203"), lens), 2);
    EXPECT_EQ(suite::gradeOfCode(QStringLiteral("10020301"), lens), 3);
    QString why;
    for (const char* bad : {"10021", "100", "1002030101", "1002a3", ""}) {
        why.clear();
        EXPECT_EQ(suite::gradeOfCode(QString::fromLatin1(bad), lens, &why), 0) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
    EXPECT_TRUE(suite::gradeOfCode(QStringLiteral("10021"), lens, &why) == 0 && why.contains(QStringLiteral("4-2-2")));
    EXPECT_EQ(suite::parentOfCode(QStringLiteral("10020301"), lens), QStringLiteral("100203"));
    EXPECT_EQ(suite::parentOfCode(QStringLiteral("1002"), lens), QString());
}

TEST(LikeEscape, WildcardsBecomeText)
{
    EXPECT_EQ(suite::likeContains(QStringLiteral("50%_a!")), QStringLiteral("%50!%!_a!!%"));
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

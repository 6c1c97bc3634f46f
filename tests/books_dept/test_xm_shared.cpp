// What the department and project books share: list columns of a project class, TAB-joined
// rows, kept widths, number formats, auxiliary descriptions, cost-object names.
#include "DeptFixture.h"

#include "books/deptproj/mdlXmZ.h"

using namespace gl;
using namespace gl::books::deptproj;

TEST(XmShared, ListColumnsOfAClass)
{
    test::DeptEnv env(false);
    env.login();
    auto col = [&](const QString& cls, const QString& field, const QString& caption, int sqr, int list, int sub, int sum, int scale) {
        env.c->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, iLength, isubitem, blist, citem_sqr, iType, bSum, iscale)"
                                      " VALUES (?, ?, ?, 20, ?, ?, ?, 1, ?, ?)"),
                       {cls, field, caption, sub, list, sqr, sum, scale});
    };
    col(QStringLiteral("77"), QStringLiteral("citemcode"), QStringLiteral("项目编号"), 1, 1, 0, 0, 0);
    col(QStringLiteral("77"), QStringLiteral("citemname"), QStringLiteral("项目名称"), 2, 1, 0, 0, 0);
    col(QStringLiteral("77"), QStringLiteral("cbudget"), QStringLiteral("预算"), 4, 1, 0, 1, 2);
    col(QStringLiteral("77"), QStringLiteral("cleader"), QStringLiteral("负责人"), 3, 1, 0, 0, 0);
    col(QStringLiteral("77"), QStringLiteral("chidden"), QStringLiteral("不列示"), 5, 0, 0, 0, 0);
    col(QStringLiteral("77"), QStringLiteral("csub"), QStringLiteral("子项"), 6, 1, 1, 0, 0);
    col(QStringLiteral("ch"), QStringLiteral("cInvCode"), QStringLiteral("存货编码"), 1, 1, 0, 0, 0);
    col(QStringLiteral("ch"), QStringLiteral("citemname"), QStringLiteral("存货规格"), 2, 1, 0, 0, 0);
    const QList<XmListCol> cols = GetXmListCols(env.sys, QStringLiteral("77"));
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].caption, QStringLiteral("负责人"));
    EXPECT_EQ(cols[1].field, QStringLiteral("cbudget"));
    EXPECT_TRUE(cols[1].summed);
    EXPECT_FALSE(cols[0].summed);
    // The inventory class leaves out its own code and name, not another class's name column.
    const QList<XmListCol> ch = GetXmListCols(env.sys, QStringLiteral("ch"));
    ASSERT_EQ(ch.size(), 1);
    EXPECT_EQ(ch[0].field, QStringLiteral("citemname"));
    EXPECT_TRUE(GetXmListCols(env.sys, QStringLiteral("76")).isEmpty());
    // A class code is a value, never SQL.
    EXPECT_TRUE(GetXmListCols(env.sys, QStringLiteral("77' OR '1'='1")).isEmpty());

    EXPECT_EQ(GetXmColScale(env.sys, QStringLiteral("77"), QStringLiteral("预算")), QStringLiteral("2"));
    EXPECT_EQ(GetXmColScale(env.sys, QStringLiteral("77"), QStringLiteral("负责人")).toInt(), 0);
    EXPECT_EQ(GetXmColScale(env.sys, QStringLiteral("77"), QStringLiteral("没有")), QString());
    EXPECT_EQ(GetXmClassName(env.sys, QString()), QStringLiteral("项目"));
    // Cost objects only: another class reads nothing; a missing product structure gives "".
    EXPECT_EQ(GetXmPspName(env.sys, QStringLiteral("01"), QStringLiteral("001")), QString());
    EXPECT_EQ(GetPspName(env.sys, QStringLiteral("1"), QStringLiteral("X")), QString());
}

TEST(XmShared, RowsWidthsAndDescriptions)
{
    // 30 columns with 3 list columns keep 27 widths: 0-4 and 8-29.
    QList<int> widths;
    for (int i = 0; i < 30; ++i) widths << 100 + i;
    const QList<int> kept = XmZzKeptWidths(widths, 3);
    ASSERT_EQ(kept.size(), 27);
    EXPECT_EQ(kept[4], 104);
    EXPECT_EQ(kept[5], 108);
    EXPECT_EQ(kept.last(), 129);
    EXPECT_TRUE(XmZzKeptWidths({}, 3).isEmpty());
    EXPECT_EQ(XmStyleIndex(QStringLiteral(" 外币金额式 ")), 2);
    EXPECT_EQ(XmStyleIndex(QStringLiteral("别的")), 0);

    test::DeptEnv env(false);
    env.login();
    KmPro k;
    ASSERT_TRUE(env.sys.GetKmPro(QStringLiteral("8810"), k));
    books::LineRow line{{QStringLiteral("cdept_id"), QStringLiteral("01")}};
    EXPECT_EQ(GetAssDesc(env.sys, line, k, true), QStringLiteral("_办公室"));
    EXPECT_EQ(GetAssDesc(env.sys, line, k, false), QString());
    // A line with a person names no department.
    line.insert(QStringLiteral("cperson_id"), QStringLiteral("001"));
    EXPECT_EQ(GetAssDesc(env.sys, line, k, true), QString());
}

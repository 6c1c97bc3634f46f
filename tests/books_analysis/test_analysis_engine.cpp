// The analysis tables' engines on a small fixture, cell by cell: the construction-in-progress
// expenditure table with its allocation, the project statistics table and the project asset
// detail table over two years of one account set.
#include "AnalysisFixture.h"

#include "books/analysis/ItemZcEngine.h"
#include "books/analysis/ViewItemEngine.h"
#include "books/analysis/XmTjEngine.h"
#include "books/frame/BookModel.h"
#include "platform/db/DbError.h"
#include "platform/schema/AccountSet.h"

using namespace gl;
using namespace gl::books::analysis;
using gl::test::AY;

namespace {

Money W(const char* wan) { return Money::parse(QString::fromLatin1(wan)); }

void viewItemColumns(DbConnection& c)
{
    const char* rows[][5] = {
        {"建安工程", "期初", "期初", "8801", ""}, {"建安工程", "期末", "期末", "8801", ""},
        {"设备", "期初", "期初", "", "8802"},     {"设备", "本期", "其它", "8802", ""},
        {"待摊费用", "期初", "", "", ""},          {"待摊费用", "期末", "", "", ""},
        {"其它支出", "期初", "", "", ""},          {"其它支出", "期末", "", "", ""},
    };
    int id = 1;
    for (auto& r : rows)
        c.Execute(QStringLiteral("INSERT INTO GL_ViewItem (iID, cTitleName, cQcQmName, cTJFS, cCode1, cCode2) VALUES (?, ?, ?, ?, ?, ?)"),
                  {id++, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromLatin1(r[3]), QString::fromLatin1(r[4])});
}

} // namespace

class ViewItemTest : public test::AnalysisEnv {};

TEST(ViewItemShares, PartsAddUpToTheWholeToTheUnit)
{
    struct Case { const char* whole; QVector<const char*> weights; QVector<const char*> shares; };
    const Case cases[] = {
        {"1", {"1", "1", "1"}, {"0.3334", "0.3333", "0.3333"}},          // thirds: the unit left goes to the first
        {"0.01", {"1", "2", "3"}, {"0.0017", "0.0033", "0.005"}},        // largest remainders
        {"-1", {"1", "1", "1"}, {"-0.3334", "-0.3333", "-0.3333"}},      // a credit whole
        {"0.7", {"1.5", "1", "1"}, {"0.3", "0.2", "0.2"}},               // exact
        {"5", {"0", "0"}, {"0", "0"}},                                     // zero weights: nothing spread
        // Weights of every sign: the shares still add up to the whole.
        {"1", {"-1", "-1", "-1"}, {"0.3334", "0.3333", "0.3333"}},       // a negative total
        {"123.4567", {"-2", "-5", "-9", "-1"}, {"14.5243", "36.3108", "65.3594", "7.2622"}},
        {"-1", {"-1", "-2"}, {"-0.3333", "-0.6667"}},                      // both negative
        {"1", {"5", "-1", "-1"}, {"1.6667", "-0.3333", "-0.3334"}},      // mixed, positive total
        {"1", {"-5", "1", "1"}, {"1.6667", "-0.3333", "-0.3334"}},       // mixed, negative total
        {"1", {"-3", "1"}, {"1.5", "-0.5"}},
    };
    for (const Case& k : cases) {
        QVector<Money> w;
        for (const char* x : k.weights) w << W(x);
        const QVector<Money> s = AllocateShares(W(k.whole), w);
        Money sum;
        QStringList got, want;
        for (int i = 0; i < s.size(); ++i) {
            got << s[i].toString(4);
            want << W(k.shares[i]).toString(4);
            sum += s[i];
        }
        EXPECT_EQ(got, want) << k.whole;
        if (!W(k.weights[0]).isZero()) { EXPECT_EQ(sum, W(k.whole)) << k.whole; }
    }
}

TEST_F(ViewItemTest, TableCellByCellWithTheExpenseSpreadOverThreeCategories)
{
    viewItemColumns(*c);
    ViewItemCond cond;
    cond.itemClass = QStringLiteral("01");
    cond.period = 3;
    const ViewItemResult r = LoadViewItem(*sys, cond);
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.otherCode, QStringLiteral("8890"));
    EXPECT_EQ(r.expenseCode, QStringLiteral("8891"));
    ASSERT_EQ(r.projects.size(), 4);
    EXPECT_EQ(r.projects[0].fields, (QVector<Money>{W("0.5"), W("0.5"), {}, {}}));
    EXPECT_EQ(r.projects[3].fields, (QVector<Money>{W("1"), W("1"), W("0.5"), {}})); // 其它 kind gives 0

    // Category rows of every grade (1 holds 101), the other account and the total.
    struct Want { const char* code; const char* name; QVector<const char*> f; const char *fy1, *fy2, *qt1, *qt2, *qmhj; };
    const Want want[] = {
        {"1", "土建", {"2", "2", "0.5", "0"}, "0.5", "0.6667", "0", "0", "2.6667"},
        {"101", "厂房", {"1", "1", "0", "0"}, "0.2", "0.3333", "0", "0", "1.3333"},
        {"2", "安装", {"1", "1", "0", "0"}, "0.2", "0.3333", "0", "0", "1.3333"},
        {"其它支出", "", {"0", "0", "0", "0"}, "0", "0", "-2", "-2", "-2"},
        {"合计", "", {"3", "3", "0.5", "0"}, "0.7", "1", "-2", "-2", "2"},
    };
    ASSERT_EQ(r.table.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const ViewItemRow& row = r.table[i];
        const Want& w = want[i];
        EXPECT_EQ(row.code, QString::fromUtf8(w.code));
        EXPECT_EQ(row.name, QString::fromUtf8(w.name));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(row.fields[k], W(w.f[k])) << i << " " << k;
        EXPECT_EQ(row.fyQc, W(w.fy1)) << i;
        EXPECT_EQ(row.fyQm, W(w.fy2)) << i;
        EXPECT_EQ(row.qtQc, W(w.qt1)) << i;
        EXPECT_EQ(row.qtQm, W(w.qt2)) << i;
        EXPECT_EQ(row.qmhj, W(w.qmhj)) << i;
    }
    // The closing share of 1.0000 over three equal categories keeps every unit.
    EXPECT_EQ(r.table[4].fyQm, W("1"));
    EXPECT_EQ(ViewItemCells(r.table[1]),
              (QStringList{"101", "厂房", "1.00", "1.00", "", "", "0.20", "0.33", "", "", "1.33"}));
    EXPECT_EQ(ViewItemHeader(r.cols, 0).size(), 8 + 3);
}

TEST_F(ViewItemTest, UnpostedLinesCountWhenAskedAndOnlyUpToTheMonth)
{
    viewItemColumns(*c);
    ViewItemCond cond;
    cond.itemClass = QStringLiteral("01");
    cond.period = 3;
    cond.include = true;
    ViewItemResult r = LoadViewItem(*sys, cond);
    // X3: the opening covers months 1..2 (no unposted line), the closing month 3.
    EXPECT_EQ(r.projects[2].fields[0], W("1"));
    EXPECT_EQ(r.projects[2].fields[1], W("2"));
    cond.period = 1;
    cond.projects = QStringList{QStringLiteral("X3")};
    r = LoadViewItem(*sys, cond);
    ASSERT_EQ(r.projects.size(), 1);
    EXPECT_EQ(r.projects[0].fields[1], W("1"));
}

TEST_F(ViewItemTest, MissingConfigurationIsReportedNotShownAsAnEmptyTable)
{
    ViewItemCond cond;
    cond.itemClass = QStringLiteral("01");
    EXPECT_THROW(LoadViewItem(*sys, cond), DbError); // no columns
    viewItemColumns(*c);
    c->Execute(QStringLiteral("UPDATE code SET iViewItem = 0 WHERE ccode = '8891'"));
    try {
        LoadViewItem(*sys, cond);
        FAIL() << "one marked account must be refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("iViewItem")));
    }
}

class XmTjTest : public test::AnalysisEnv {
protected:
    // Class 01 over 8801 and 8803, months 1 to 3.
    static XmTjCond bothAccounts(bool byDept = false)
    {
        return XmTjCond{QStringLiteral("01"), {}, {QStringLiteral("8801"), QStringLiteral("8803")}, 1, 3, byDept};
    }
    // A row as name|[department|]kind|direction|total|first account|second account.
    static QStringList rowTexts(const QVector<XmTjRow>& rows, bool withDept)
    {
        QStringList out;
        for (const XmTjRow& r : rows) {
            QStringList f{r.dispName};
            if (withDept) f << r.deptName;
            f << XmTjKindText(r.tj) << XmTjDirection(r) << r.hj.toString(0) << r.cells[0].amt.toString(0) << r.cells[1].amt.toString(0);
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // Department 01 一部 (and 02 二部 when asked), kept on the given accounts.
    void departments(const QString& accountsIn, bool second = false)
    {
        c->Execute(QStringLiteral("DELETE FROM department"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('01', '一部', 1, 1)"));
        if (second) c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('02', '二部', 1, 1)"));
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN (%1)").arg(accountsIn));
    }
    // Departments 01 一部 and 02 二部 on 8801 and 8803: X1 under 02 (5,000) and under 01
    // (3,000 more), X2, X3 and X4 under 01; a 700 row of X4 without a department.
    void deptFixture()
    {
        departments(QStringLiteral("'8801', '8803'"), true);
        c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode IN ('8801', '8803')"));
        c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '02' WHERE ccode = '8801' AND citem_id = 'X1'"));
        bal(*c, "8801", "X1", AY(3000));
        c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode = '8801' AND cdept_id IS NULL"));
        bal(*c, "8801", "X4", AY(700));
    }
};

TEST_F(XmTjTest, RowsByProjectAndCategoryCellByCell)
{
    const QVector<XmTjRow> rows = LoadXmTj(*sys, bothAccounts());
    const QStringList want = {
        "土建(1)|期初|借|20000|20000|0", "土建(1)|借方||0|0|0", "土建(1)|贷方||0|0|0", "土建(1)|期末|借|20000|20000|0",
        "  项目四|期初|借|10000|10000|0", "  项目四|借方||0|0|0", "  项目四|贷方||0|0|0", "  项目四|期末|借|10000|10000|0",
        "厂房(101)|期初|借|10000|10000|0", "厂房(101)|借方||0|0|0", "厂房(101)|贷方||0|0|0", "厂房(101)|期末|借|10000|10000|0",
        "  项目一|期初|借|5000|5000|0", "  项目一|借方||0|0|0", "  项目一|贷方||0|0|0", "  项目一|期末|借|5000|5000|0",
        "  项目二|期初|借|5000|5000|0", "  项目二|借方||0|0|0", "  项目二|贷方||0|0|0", "  项目二|期末|借|5000|5000|0",
        "安装(2)|期初|借|8000|10000|2000", "安装(2)|借方||0|0|0", "安装(2)|贷方||500|0|500", "安装(2)|期末|借|7500|10000|2500",
        "  项目三|期初|借|8000|10000|2000", "  项目三|借方||0|0|0", "  项目三|贷方||500|0|500", "  项目三|期末|借|7500|10000|2500",
        "合计|期初|借|28000|30000|2000", "合计|借方||0|0|0", "合计|贷方||500|0|500", "合计|期末|借|27500|30000|2500",
    };
    EXPECT_EQ(rowTexts(rows, false), want);
    EXPECT_EQ(rows[0].grade, 1);
    EXPECT_EQ(rows[8].grade, 2);
    // Cells as shown: the name on the first row of a group only; a credit total shown positive.
    EXPECT_EQ(XmTjCells(rows[24]).mid(0, 4), (QStringList{"  项目三", "期初", "借", "8,000.00"}));
    EXPECT_EQ(XmTjCells(rows[25])[0], QString());
}

// 显示项目 and 项目级次范围: the rows shown keep to the chosen category grades and, when the
// box is not ticked, leave the projects out; the totals hold every project either way.
TEST_F(XmTjTest, CategoryGradesAndProjectRowsShown)
{
    struct Case { bool items; int from, to; QStringList names; };
    const Case cases[] = {
        {true, 1, 2, {"土建(1)", "  项目四", "厂房(101)", "  项目一", "  项目二", "安装(2)", "  项目三"}},
        {true, 1, 1, {"土建(1)", "  项目四", "  项目一", "  项目二", "安装(2)", "  项目三"}},
        {false, 1, 2, {"土建(1)", "厂房(101)", "安装(2)"}},
        {false, 2, 2, {"厂房(101)"}},
        {false, 3, 3, {}},
    };
    const QStringList totals = rowTexts(LoadXmTj(*sys, bothAccounts()), false).mid(28);
    for (const Case& k : cases) {
        XmTjCond cond = bothAccounts();
        cond.showItems = k.items;
        cond.gradeFrom = k.from;
        cond.gradeTo = k.to;
        const QVector<XmTjRow> rows = LoadXmTj(*sys, cond);
        QStringList names;
        for (const XmTjRow& r : rows)
            if (r.tj == 1 && r.kind != XmTjRow::Total) names << r.dispName;
        EXPECT_EQ(names, k.names) << k.items << " " << k.from << "-" << k.to;
        EXPECT_EQ(rows.size(), 4 * (k.names.size() + 1));
        EXPECT_EQ(rowTexts(rows, false).mid(rows.size() - 4), totals) << k.items << " " << k.from << "-" << k.to;
    }
    EXPECT_EQ(XmTjCatGrades(*sys, QStringLiteral("01")), 2); // the categories go deeper than the rule
}

// Department layout: four rows per project and department, a department's name heading its
// group; the category rows and the totals hold every department; a row without a
// department is in no row.
TEST_F(XmTjTest, RowsByDepartmentAndProjectCellByCell)
{
    deptFixture();
    XmTjCond cond = bothAccounts(true);
    const QVector<XmTjRow> rows = LoadXmTj(*sys, cond);
    const QStringList want = {
        "土建(1)||期初|借|23000|23000|0", "土建(1)||借方||0|0|0", "土建(1)||贷方||0|0|0", "土建(1)||期末|借|23000|23000|0",
        "  项目四|一部|期初|借|10000|10000|0", "  项目四|一部|借方||0|0|0", "  项目四|一部|贷方||0|0|0", "  项目四|一部|期末|借|10000|10000|0",
        "厂房(101)||期初|借|13000|13000|0", "厂房(101)||借方||0|0|0", "厂房(101)||贷方||0|0|0", "厂房(101)||期末|借|13000|13000|0",
        "  项目一|一部|期初|借|3000|3000|0", "  项目一|一部|借方||0|0|0", "  项目一|一部|贷方||0|0|0", "  项目一|一部|期末|借|3000|3000|0",
        "  项目一|二部|期初|借|5000|5000|0", "  项目一|二部|借方||0|0|0", "  项目一|二部|贷方||0|0|0", "  项目一|二部|期末|借|5000|5000|0",
        "  项目二|一部|期初|借|5000|5000|0", "  项目二|一部|借方||0|0|0", "  项目二|一部|贷方||0|0|0", "  项目二|一部|期末|借|5000|5000|0",
        "安装(2)||期初|借|8000|10000|2000", "安装(2)||借方||0|0|0", "安装(2)||贷方||500|0|500", "安装(2)||期末|借|7500|10000|2500",
        "  项目三|一部|期初|借|8000|10000|2000", "  项目三|一部|借方||0|0|0", "  项目三|一部|贷方||500|0|500", "  项目三|一部|期末|借|7500|10000|2500",
        "合计||期初|借|31000|33000|2000", "合计||借方||0|0|0", "合计||贷方||500|0|500", "合计||期末|借|30500|33000|2500",
    };
    EXPECT_EQ(rowTexts(rows, true), want);
    EXPECT_EQ(rows[16].deptCode, QStringLiteral("02"));
    EXPECT_EQ(rows[16].itemCode, QStringLiteral("X1"));
    EXPECT_TRUE(rows[8].deptCode.isEmpty());
    // Parts add up: each category holds its projects' departments, the totals the top categories.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rows[8 + k].hj, rows[12 + k].hj + rows[16 + k].hj + rows[20 + k].hj) << k;
        EXPECT_EQ(rows[k].hj, rows[4 + k].hj + rows[8 + k].hj) << k;
        EXPECT_EQ(rows[32 + k].hj, rows[k].hj + rows[24 + k].hj) << k;
    }
    // Shown cells: project and department on the first row of a group only.
    EXPECT_EQ(XmTjCells(rows[16], 2, true).mid(0, 5), (QStringList{"  项目一", "二部", "期初", "借", "5,000.00"}));
    EXPECT_EQ(XmTjCells(rows[17], 2, true).mid(0, 3), (QStringList{QString(), QString(), "借方"}));
    EXPECT_EQ(XmTjCells(rows[0], 2, true)[1], QString());
    EXPECT_EQ(XmTjHeader(*sys, cond.accounts, 0, true).mid(0, 6), (QStringList{"项目", "部门", "统计方式", "合计", "合计", "8801 科目8801"}));
    EXPECT_EQ(XmTjHeader(*sys, cond.accounts, 1, true).mid(0, 6), (QStringList{"", "", "", "方向", "金额", "数量"}));

    // The project layout takes only accounts kept without departments: over these it has
    // nothing but its four empty totals.
    cond.byDept = false;
    const QVector<XmTjRow> flat = LoadXmTj(*sys, cond);
    ASSERT_EQ(flat.size(), 4);
    EXPECT_TRUE(flat.last().hj.isZero());
}

// An operator with rights on department 01 and project X1 only sees X1 under 01.
TEST_F(XmTjTest, DepartmentLayoutKeepsToTheOperatorsDepartmentsAndProjects)
{
    deptFixture();
    LoginObject lo(db.settings());
    SysObject clerk;
    ASSERT_NO_FATAL_FAILURE(loginClerk(lo, clerk));
    XmTjCond cond;
    cond.itemClass = QStringLiteral("01");
    cond.accounts = QStringList{QStringLiteral("8801")};
    cond.m1 = 1;
    cond.m2 = 3;
    cond.byDept = true;
    const QVector<XmTjRow> rows = LoadXmTj(clerk, cond);
    ASSERT_EQ(rows.size(), 4 + 4 + 4 + 4); // 土建, 厂房, 项目一 一部, 合计
    EXPECT_EQ(rows[8].deptName, QStringLiteral("一部"));
    EXPECT_EQ(rows[0].hj, AY(3000));
    EXPECT_EQ(rows.last().hj, AY(3000));
    lo.ShutDown();
}

TEST_F(XmTjTest, CreditBalanceShowsItsDirectionAndBadConditionsAreRefused)
{
    XmTjCond cond;
    cond.itemClass = QStringLiteral("01");
    cond.accounts = QStringList{QStringLiteral("8803")};
    cond.m1 = cond.m2 = 3;
    const QVector<XmTjRow> rows = LoadXmTj(*sys, cond);
    ASSERT_EQ(rows.size(), 4 + 4 + 4);
    EXPECT_EQ(rows[7].hj, AY(-2500));
    EXPECT_EQ(XmTjDirection(rows[7]), QStringLiteral("贷"));
    EXPECT_EQ(XmTjCells(rows[7])[3], QStringLiteral("2,500.00"));
    EXPECT_EQ(rows[7].cells[0].amt, AY(2500)); // in the account's own direction
    cond.accounts.clear();
    EXPECT_THROW(LoadXmTj(*sys, cond), DbError);
    cond.accounts = QStringList{QStringLiteral("8801")};
    cond.m1 = 4;
    EXPECT_THROW(LoadXmTj(*sys, cond), DbError);
}

// The class's listed structure fields stand beside each project, formatted by their type
// (text as stored, dates yyyy.MM.dd, yes/no 是/否 with empty 否); a listed field the table
// lacks stays empty, an unlisted one is not shown; categories and totals carry none.
TEST_F(XmTjTest, StructureColumnsBesideEachProject)
{
    c->Execute(QStringLiteral("ALTER TABLE fitemss01 ADD COLUMN cmanager VARCHAR(20)"));
    c->Execute(QStringLiteral("ALTER TABLE fitemss01 ADD COLUMN dstart DATE"));
    c->Execute(QStringLiteral("ALTER TABLE fitemss01 ADD COLUMN bdone INTEGER"));
    c->Execute(QStringLiteral("UPDATE fitemss01 SET cmanager = '张三', dstart = ?, bdone = 1 WHERE citemcode = 'X1'"), {QDate(2026, 2, 1)});
    c->Execute(QStringLiteral("UPDATE fitemss01 SET cmanager = '李四' WHERE citemcode = 'X2'"));
    const char* fields[][5] = {{"cmanager", "负责人", "20", "3", "1"}, {"dstart", "开工日期", "10", "4", "2"}, {"bdone", "已完工", "1", "5", "3"},
                               {"cghost", "备注", "30", "3", "4"},     {"citemccode", "所属分类码", "12", "3", "0"}};
    for (auto& f : fields)
        c->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, iLength, isubitem, blist, citem_sqr, iType)"
                                  " VALUES ('01', ?, ?, ?, 0, ?, ?, ?)"),
                   {QString::fromLatin1(f[0]), QString::fromUtf8(f[1]), QString::fromLatin1(f[2]).toInt(), f[4][0] == '0' ? 0 : 1,
                    QString::fromLatin1(f[4]).toInt() + 10, QString::fromLatin1(f[3]).toInt()});
    const QStringList captions{"负责人", "开工日期", "已完工", "备注"};
    QStringList got;
    for (const auto& sc : XmTjStructCols(*sys, QStringLiteral("01"))) got << sc.caption;
    EXPECT_EQ(got, captions);

    XmTjCond cond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3};
    const QVector<XmTjRow> rows = LoadXmTj(*sys, cond);
    ASSERT_EQ(rows.size(), 32);
    // rows 12..15 项目一, 16..19 项目二, 4..7 项目四; 0 土建, 28 合计
    EXPECT_EQ(rows[12].dispName, QStringLiteral("  项目一"));
    EXPECT_EQ(rows[12].lszd, (QStringList{"张三", "2026.02.01", "是", ""}));
    EXPECT_EQ(rows[16].lszd, (QStringList{"李四", "", "否", ""}));
    EXPECT_EQ(rows[4].lszd, (QStringList{"", "", "否", ""}));
    EXPECT_EQ(rows[0].lszd, (QStringList{"", "", "", ""}));
    EXPECT_EQ(rows[28].lszd, (QStringList{"", "", "", ""}));
    // Shown after the name on the first row of a group; the figures move right by four.
    EXPECT_EQ(XmTjCells(rows[12]).mid(0, 8), (QStringList{"  项目一", "张三", "2026.02.01", "是", "", "期初", "借", "5,000.00"}));
    EXPECT_EQ(XmTjCells(rows[13]).mid(0, 6), (QStringList{"", "", "", "", "", "借方"}));
    EXPECT_EQ(XmTjHeader(*sys, cond.accounts, 0, false, captions, XmTjNameCaption(*sys, QStringLiteral("01"))).mid(0, 8),
              (QStringList{"项目分类及项目名称", "负责人", "开工日期", "已完工", "备注", "统计方式", "合计", "合计"}));
    EXPECT_EQ(XmTjHeader(*sys, cond.accounts, 1, false, captions).mid(0, 8), (QStringList{"", "", "", "", "", "", "方向", "金额"}));

    // The department layout puts them after the department.
    departments(QStringLiteral("'8801'"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode = '8801'"));
    cond.byDept = true;
    const QVector<XmTjRow> byDept = LoadXmTj(*sys, cond);
    ASSERT_EQ(byDept.size(), 32);
    EXPECT_EQ(XmTjCells(byDept[12], 2, true).mid(0, 6), (QStringList{"  项目一", "一部", "张三", "2026.02.01", "是", ""}));
}

TEST(XmTjStructText, ValuesByFieldType)
{
    const struct {
        QVariant v;
        int type;
        const char* want;
    } cases[] = {
        {QVariant(1), 5, "是"},       {QVariant(0), 5, "否"},         {QVariant(), 5, "否"},
        {QVariant(QString()), 5, "否"}, {QVariant("True"), 5, "是"},  {QVariant("-1"), 5, "是"},
        {QVariant(QDate(2026, 2, 1)), 4, "2026.02.01"},               {QVariant("2026-12-31"), 4, "2026.12.31"},
        {QVariant("2026-12-31T00:00:00"), 4, "2026.12.31"},           {QVariant("不是日期"), 4, "不是日期"},
        {QVariant(), 4, ""},          {QVariant(" 张三 "), 3, "张三"}, {QVariant(100.5), 1, "100.5"},
    };
    for (const auto& k : cases) EXPECT_EQ(XmTjStructText(k.v, k.type), QString::fromUtf8(k.want)) << k.v.toString().toStdString() << " " << k.type;
}

// A chosen account of a higher grade stands for its detail accounts of the layout's kind: by
// project those kept without departments, by department and project the others. A detail
// account under two chosen accounts adds to both.
TEST_F(XmTjTest, HigherGradeAccountTakesTheDetailAccountsOfTheLayout)
{
    higherGradeAccounts();

    XmTjCond cond{QStringLiteral("01"), {}, {QStringLiteral("8810"), QStringLiteral("881001")}, 1, 3};
    QVector<XmTjRow> rows = LoadXmTj(*sys, cond);
    ASSERT_EQ(rows.size(), 16); // 土建, 厂房, 项目一, 合计
    EXPECT_EQ(rows[8].itemCode, QStringLiteral("X1"));
    EXPECT_EQ(rows[8].hj, AY(100));
    EXPECT_EQ(rows[8].cells[0].amt, AY(100));
    EXPECT_EQ(rows[8].cells[1].amt, AY(100));
    EXPECT_EQ(rows.last().hj, AY(100));

    cond.byDept = true;
    rows = LoadXmTj(*sys, cond);
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows[8].deptName, QStringLiteral("一部"));
    EXPECT_EQ(rows[8].hj, AY(40));
    EXPECT_EQ(rows[8].cells[0].amt, AY(40));
    EXPECT_TRUE(rows[8].cells[1].amt.isZero()); // 881001 is kept without departments
}

// Each project is announced while it is computed (the department layout with its steps);
// a stop leaves no rows, since part of the projects would give wrong totals.
TEST_F(XmTjTest, ProgressPerProjectAndStop)
{
    XmTjCond cond{QStringLiteral("01"), {}, {QStringLiteral("8801")}, 1, 3};
    QStringList said;
    const QVector<XmTjRow> rows = LoadXmTj(*sys, cond, nullptr, [&](const QString& t) { said << t; });
    EXPECT_EQ(rows.size(), 32);
    EXPECT_EQ(said, (QStringList{"正在计算项目：项目一", "正在计算项目：项目二", "正在计算项目：项目三", "正在计算项目：项目四", "正在计算合计数......"}));

    books::BookStop stop;
    said.clear();
    const QVector<XmTjRow> stopped = LoadXmTj(*sys, cond, &stop, [&](const QString& t) {
        said << t;
        if (said.size() == 2) stop.stop();
    });
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_EQ(said.size(), 2);

    departments(QStringLiteral("'8801'"));
    c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode = '8801' AND citem_id = 'X1'"));
    c->Execute(QStringLiteral("DELETE FROM GL_accass WHERE ccode = '8801' AND citem_id <> 'X1'"));
    cond.byDept = true;
    said.clear();
    LoadXmTj(*sys, cond, nullptr, [&](const QString& t) { said << t; });
    const QString p = QStringLiteral("正在计算项目：项目一");
    EXPECT_EQ(said, (QStringList{p, p + "...加入期初的明细项目", p + "...处理此项目部门的各级科目", p + "...加入借方的明细项目",
                                 p + "...处理此项目部门的各级科目", p + "...加入贷方的明细项目", p + "...处理此项目部门的各级科目",
                                 p + "...加入期末的明细项目", p + "...处理此项目部门的各级科目", p + "...取项目分类各级次", "正在计算合计数......"}));
}

// The inventory class "ch" takes its projects, names, categories and structure values from the
// inventory archive; a list of chosen goods narrows it; its goods are under no project rights.
TEST_F(XmTjTest, InventoryClassIsReadFromTheInventoryArchive)
{
    inventoryClass();
    auto texts = [](const QVector<XmTjRow>& rows) {
        QStringList out;
        for (const XmTjRow& r : rows) out << r.dispName + QLatin1Char('|') + XmTjKindText(r.tj) + QLatin1Char('|') + r.hj.toString(0);
        return out;
    };
    EXPECT_EQ(XmTjClassProjects(*sys, QStringLiteral("ch")), (QStringList{"I1 螺纹钢", "I2 水泥", "I3 砂石"}));
    EXPECT_EQ(XmTjCatGrades(*sys, QStringLiteral("ch")), 2); // InventoryClass goes deeper than the rule
    EXPECT_EQ(XmTjNameCaption(*sys, QStringLiteral("ch")), QStringLiteral("项目分类及存货名称"));

    XmTjCond cond{QStringLiteral("ch"), {}, {QStringLiteral("8805")}, 1, 3};
    const QVector<XmTjRow> rows = LoadXmTj(*sys, cond);
    EXPECT_EQ(texts(rows), (QStringList{"原材料(01)|期初|500", "原材料(01)|借方|50", "原材料(01)|贷方|0", "原材料(01)|期末|550",
                                        "  水泥|期初|200",      "  水泥|借方|50",      "  水泥|贷方|0",      "  水泥|期末|250",
                                        "钢材(0101)|期初|300",  "钢材(0101)|借方|0",   "钢材(0101)|贷方|0",  "钢材(0101)|期末|300",
                                        "  螺纹钢|期初|300",    "  螺纹钢|借方|0",     "  螺纹钢|贷方|0",    "  螺纹钢|期末|300",
                                        "合计|期初|500",        "合计|借方|50",        "合计|贷方|0",        "合计|期末|550"}));
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[12].itemCode, QStringLiteral("I1"));
    EXPECT_EQ(rows[12].lszd, QStringList{"Φ12"}); // the listed field other than code and name
    EXPECT_EQ(rows[8].grade, 2);

    cond.projects = QStringList{QStringLiteral("I1")};
    const QStringList one = texts(LoadXmTj(*sys, cond));
    ASSERT_EQ(one.size(), 16); // 原材料, 钢材, 螺纹钢, 合计
    EXPECT_EQ(one.last(), QStringLiteral("合计|期末|300"));

    // An operator held to project X1 of class 01 still reads every good.
    LoginObject lo(db.settings());
    SysObject clerk;
    ASSERT_NO_FATAL_FAILURE(loginClerk(lo, clerk));
    cond.projects.clear();
    EXPECT_EQ(texts(LoadXmTj(clerk, cond)), texts(rows));
    lo.ShutDown();
}

// ---- project asset detail table over two years ----

class ItemZcTest : public test::AnalysisEnv {
protected:
    DbConnectionPtr c25;
    void SetUp() override
    {
        AnalysisEnv::SetUp();
        schema::AccountSetOptions o;
        o.year = 2025;
        o.name = QStringLiteral("测试账套");
        schema::createAccountSet(db.settings(), o);
        c25 = db.company(QStringLiteral("001"), 2025);
        c25->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) SELECT '01', 'x', 'x', '1', 0 "
                                    "WHERE NOT EXISTS (SELECT 1 FROM fitem WHERE citem_class = '01')"));
        // 2025: X1 building, X3 equipment, a voided X1 line.
        detail(*c25, QDate(2025, 5, 1), 1, "X1", "8801", AY(1000), {}, {}, false, {});
        detail(*c25, QDate(2025, 6, 1), 2, "X3", "8801", {}, AY(100), AY(900), true, {});
        detail(*c25, QDate(2025, 7, 1), 3, "X1", "8801", AY(7777), {}, {}, false, 1);
        // 2026: X1 on two accounts, one line after the date.
        detail(*c, QDate(2026, 1, 10), 1, "X1", "8801", AY(500), {}, {}, false, {});
        detail(*c, QDate(2026, 2, 10), 2, "X1", "8802", AY(50), {}, {}, false, {});
        detail(*c, QDate(2026, 4, 1), 3, "X1", "8801", AY(9999), {}, {}, false, {});
    }
    static void detail(DbConnection& x, QDate date, int no, const char* item, const char* code, Money build, Money install, Money equip,
                       bool installed, QVariant iflag)
    {
        const int p = date.month();
        x.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cbill, ccheck, cdigest, ccode,"
                                 " md, mc, citem_class, citem_id, iflag) VALUES (?, '记', 1, ?, 1, ?, 1, '制单', '审核', '摘要', ?, ?, 0, '01', ?, ?)"),
                  {p, no, date, QString::fromLatin1(code), (build + install + equip).toDb(), QString::fromLatin1(item),
                   iflag.isValid() ? iflag : QVariant(QMetaType::fromType<int>())});
        x.Execute(QStringLiteral("INSERT INTO GL_XmZcDetail (iPeriod, cSign, iNo_id, inid, dbill_date, cCode, cItem_class, cItem_id, cDetailCode,"
                                 " cDetailName, cName, iNumber, curBuildCost, curInstall, curEquipment, curSingle, bIfInstall, cDetailNote)"
                                 " VALUES (?, '记', ?, 1, ?, ?, '01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {p, no, date, QString::fromLatin1(code), QString::fromLatin1(item), QStringLiteral("D%1").arg(no),
                   build.isZero() ? QString() : QStringLiteral("厂房"), equip.isZero() ? QString() : QStringLiteral("机床"),
                   equip.isZero() ? 0.0 : 2.0, build.toDb(), install.toDb(), equip.toDb(), equip.isZero() ? Money().toDb() : AY(450).toDb(),
                   installed ? 1 : 0, QStringLiteral("备注")});
    }
    static QStringList pictures(const ItemZcResult& r)
    {
        QStringList out;
        for (const ItemZcRow& row : r.rows)
            out << QStringList{row.cells[zcSeq], row.cells[zcDate], row.cells[zcVoucher], row.cells[zcItemCode], row.cells[zcItemName],
                               row.cells[zcBuildCost], row.cells[zcNumber], row.cells[zcEquipTotal], row.cells[zcIfInstall], row.cells[zcMaker]}
                       .join(QLatin1Char('|'));
        return out;
    }
};

TEST_F(ItemZcTest, TwoYearsOfOneAccountSetWithSubtotalsAtEveryChangeOfProject)
{
    ItemZcCond cond;
    cond.itemClass = QStringLiteral("01");
    cond.date = QDate(2026, 3, 31);
    const ItemZcResult r = LoadItemZc(*sys, cond);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.years, (QList<int>{2025, 2026}));
    const QStringList want = {
        "1|2025-05-01|记-0001|X1|项目一|1,000.00|||否|制单",
        "小计|||||1,000.00||||",
        "2|2025-06-01|记-0002|X3|项目三||2.00|1,000.00|是|制单",
        "小计|||||||1,000.00||",
        "3|2026-01-10|记-0001|X1|项目一|500.00|||否|制单",
        "4|2026-02-10|记-0002|X1|项目一|50.00|||否|制单",
        "小计|||||550.00||||",
        "合计|||||1,550.00||1,000.00||",
        "资产总计|||||2,550.00||||",
    };
    EXPECT_EQ(pictures(r), want);
    EXPECT_EQ(r.assetTotal, AY(2550));

    // The account condition applies to every year.
    cond.accounts = QStringList{QStringLiteral("8802")};
    const ItemZcResult k = LoadItemZc(*sys, cond);
    EXPECT_EQ(pictures(k).first(), QStringLiteral("1|2026-02-10|记-0002|X1|项目一|50.00|||否|制单"));
    EXPECT_EQ(k.rows.size(), 1 + 3);

    // A project code range: from X2 on leaves X3's line of 2025 only.
    cond.accounts.clear();
    cond.projectFrom = QStringLiteral("X2");
    const ItemZcResult x = LoadItemZc(*sys, cond);
    EXPECT_EQ(pictures(x).first(), QStringLiteral("1|2025-06-01|记-0002|X3|项目三||2.00|1,000.00|是|制单"));
    EXPECT_EQ(x.rows.size(), 1 + 3);
    cond.projectFrom.clear();
    cond.projectTo = QStringLiteral("X1");
    EXPECT_EQ(LoadItemZc(*sys, cond).assetTotal, AY(1550));
}

TEST_F(ItemZcTest, DatesOutsideTheLoginYearAreRefusedAndAnEmptyTableKeepsItsClosingRows)
{
    ItemZcCond cond;
    cond.itemClass = QStringLiteral("01");
    for (QDate d : {QDate(2025, 12, 31), QDate(2027, 1, 1), QDate()})
        EXPECT_EQ(ItemZcCheck(*sys, ItemZcCond{cond.itemClass, {}, {}, {}, {}, d}), QStringLiteral("您所输日期不在本年度时间范围内，请重输！"));
    for (QDate d : {QDate(2026, 1, 1), QDate(2026, 12, 31)}) EXPECT_EQ(ItemZcCheck(*sys, ItemZcCond{cond.itemClass, {}, {}, {}, {}, d}), QString());
    cond.date = QDate(2026, 1, 1);
    cond.projects = QStringList{QStringLiteral("X4")};
    const ItemZcResult r = LoadItemZc(*sys, cond);
    EXPECT_EQ(pictures(r), (QStringList{"小计|||||||||", "合计|||||||||", "资产总计|||||||||"}));
}

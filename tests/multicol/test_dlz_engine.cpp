// The multi-column engine on a small posted fixture: every cell of the user-defined ledger,
// voided and unposted lines, the merged display, department and person column sets.
#include "DlzFixture.h"

using namespace gl;
using namespace gl::test;
using namespace gl::books::multicol;
using gl::books::BookRow;
using gl::books::BookRowKind;

namespace {

QStringList cellsOf(const BookRow& r) { return r.cells; }

QStringList L(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

} // namespace

TEST(DlzEngine, UserDefinedTwoSidedEveryCell)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(b.head.cols(), 11);
    EXPECT_EQ(b.head.debitCol, 4);
    EXPECT_EQ(b.head.balCol, 7);
    EXPECT_EQ(b.def.cols[0].lAmtCol, 8);
    EXPECT_EQ(b.def.cols[2].lAmtCol, 10);
    const QVector<QStringList> want = {
        L({"", "", "", "上年结转", "", "", "借", "100.00", "100.00", "", ""}),
        L({"01", "01", "记-0001", "差旅", "80.00", "", "借", "180.00", "50.00", "30.00", ""}),
        L({"01", "01", "记-0002", "办公", "20.00", "", "借", "200.00", "", "", "20.00"}),
        L({"01", "01", "记-0002", "其他", "7.00", "", "借", "207.00", "7.00", "", ""}),
        L({"01", "", "", "本月合计", "107.00", "", "借", "207.00", "57.00", "30.00", "20.00"}),
        L({"01", "", "", "本年累计", "107.00", "", "借", "207.00", "157.00", "30.00", "20.00"}),
        L({"02", "01", "记-0001", "退回", "", "10.00", "借", "197.00", "", "-10.00", ""}),
        L({"02", "", "", "本月合计", "", "10.00", "借", "197.00", "", "-10.00", ""}),
        L({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "157.00", "20.00", "20.00"}),
    };
    ASSERT_EQ(b.rows.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(cellsOf(b.rows[i]), want[i]) << "row " << i;
    EXPECT_EQ(b.rows[0].kind, BookRowKind::Opening);
    EXPECT_EQ(b.rows[4].kind, BookRowKind::MonthTotal);
    EXPECT_EQ(b.rows[5].kind, BookRowKind::YearTotal);
    EXPECT_EQ(b.rows[1].key.value(QStringLiteral("year")).toString(), QStringLiteral("2026"));
    // The voided voucher of month 1 (999) is nowhere.
    for (const BookRow& r : b.rows) EXPECT_FALSE(r.cells.join(QLatin1Char('|')).contains(QStringLiteral("999")));
}

TEST(DlzEngine, FromALaterMonthAndUnpostedOnlyWhenAsked)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    DlzCond cond;
    cond.fromPeriod = 2;
    cond.toPeriod = 2;
    auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(b.rows.size(), 4);
    EXPECT_EQ(cellsOf(b.rows[0]), L({"", "", "", "期初余额", "", "", "借", "207.00", "157.00", "30.00", "20.00"}));
    EXPECT_EQ(cellsOf(b.rows[3]), L({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "157.00", "20.00", "20.00"}));

    cond.includeUnposted = true;
    cond.fromPeriod = 1;
    b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(b.rows.size(), 10);
    const BookRow& u = b.rows[7];
    EXPECT_EQ(cellsOf(u), L({"02", "01", "记-0002", "*未记账", "5.00", "", "借", "202.00", "5.00", "", ""}));
    EXPECT_FALSE(u.key.value(QStringLiteral("posted")).toBool());
    EXPECT_EQ(u.backColor, 0xEEEED6);
    EXPECT_EQ(b.rows[6].backColor, 0xFFFFFF);
    EXPECT_EQ(cellsOf(b.rows[9]), L({"02", "", "", "本年累计", "112.00", "10.00", "借", "202.00", "162.00", "20.00", "20.00"}));
    for (const BookRow& r : b.rows) EXPECT_FALSE(r.cells.join(QLatin1Char('|')).contains(QStringLiteral("999")));
    // Printing sets no colour.
    cond.screen = false;
    b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    EXPECT_EQ(b.rows[7].backColor, -1);
}

TEST(DlzEngine, MergedDisplayGivesOneRowPerVoucher)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    cond.merged = true;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(b.rows.size(), 8);
    EXPECT_EQ(cellsOf(b.rows[1]), L({"01", "01", "记-0001", "差旅", "80.00", "", "借", "180.00", "50.00", "30.00", ""}));
    // Voucher 2: the first line's digest, the sums of both lines, the balance after the last.
    EXPECT_EQ(cellsOf(b.rows[2]), L({"01", "01", "记-0002", "办公", "27.00", "", "借", "207.00", "7.00", "", "20.00"}));
    EXPECT_EQ(cellsOf(b.rows[3]), L({"01", "", "", "本月合计", "107.00", "", "借", "207.00", "57.00", "30.00", "20.00"}));
    EXPECT_EQ(cellsOf(b.rows[7]), L({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "157.00", "20.00", "20.00"}));
}

TEST(DlzEngine, OneSidedColumnsLeaveOtherSideLinesOutOfTheColumns)
{
    DlzEnv e;
    e.define(QStringLiteral("金额"), true);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, true, QStringLiteral("金额"));
    // Opening row without column cells (one-sided); the refund finds no column.
    ASSERT_EQ(b.rows.size(), 9);
    EXPECT_EQ(cellsOf(b.rows[0]), L({"", "", "", "上年结转", "", "", "借", "100.00"}) + QStringList(3));
    EXPECT_EQ(cellsOf(b.rows[6]), L({"02", "01", "记-0001", "退回", "", "10.00", "借", "197.00", "", "", ""}));
    EXPECT_EQ(cellsOf(b.rows[8]), L({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "57.00", "30.00", "20.00"}));
}

TEST(DlzEngine, DepartmentAndPersonColumnSets)
{
    DlzEnv e;
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    cond.deptCode = QStringLiteral("01");
    auto d = e.run(dlzDept, QStringLiteral("8866"), cond);
    ASSERT_EQ(d.def.cols.size(), 2);
    EXPECT_EQ(d.head.layout.columns[8].caption, QStringLiteral("科目886601(886601)"));
    const QVector<QStringList> want = {
        L({"01", "01", "记-0001", "差旅", "80.00", "", "借", "80.00", "50.00", "30.00"}),
        L({"01", "", "", "本月合计", "80.00", "", "借", "80.00", "50.00", "30.00"}),
        L({"01", "", "", "本年累计", "80.00", "", "借", "80.00", "50.00", "30.00"}),
        L({"02", "01", "记-0001", "退回", "", "10.00", "借", "70.00", "", ""}),
        L({"02", "", "", "本月合计", "", "10.00", "借", "70.00", "", ""}),
        L({"02", "", "", "本年累计", "80.00", "10.00", "借", "70.00", "50.00", "30.00"}),
    };
    ASSERT_EQ(d.rows.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(cellsOf(d.rows[i]), want[i]) << "row " << i;

    // Balance analysis from month 2: the department's opening per column.
    cond.fromPeriod = 2;
    d = e.run(dlzDept, QStringLiteral("8866"), cond, false);
    ASSERT_FALSE(d.rows.isEmpty());
    EXPECT_EQ(cellsOf(d.rows[0]), L({"", "", "", "期初余额", "", "", "借", "80.00", "50.00", "30.00"}));
    EXPECT_EQ(cellsOf(d.rows.last()), L({"02", "", "", "本年累计", "80.00", "10.00", "借", "70.00", "50.00", "20.00"}));

    // A department without lines: nothing at all.
    cond.deptCode = QStringLiteral("02");
    EXPECT_TRUE(e.run(dlzDept, QStringLiteral("8866"), cond).rows.isEmpty());

    // Person ledger: the date in the second cell, the month text whole in month rows.
    DlzCond pc;
    pc.fromPeriod = 1;
    pc.toPeriod = 2;
    pc.deptCode = QStringLiteral("01");
    pc.personCode = QStringLiteral("P1");
    const auto p = e.run(dlzPerson, QStringLiteral("8866"), pc);
    EXPECT_EQ(p.head.layout.columns[0].width, 0);
    EXPECT_TRUE(p.head.zeroCols.contains(0));
    ASSERT_EQ(p.rows.size(), 6);
    EXPECT_EQ(cellsOf(p.rows[0]), L({"", "2026.01.01", "记-0001", "差旅", "80.00", "", "借", "80.00", "50.00", "30.00"}));
    EXPECT_EQ(cellsOf(p.rows[1]), L({"", "2026.01", "", "本月合计", "80.00", "", "借", "80.00", "50.00", "30.00"}));
    EXPECT_EQ(cellsOf(p.rows[5]), L({"", "2026.02", "", "本年累计", "80.00", "10.00", "借", "70.00", "50.00", "30.00"}));
}

TEST(DlzEngine, NoLineInTheRangeGivesAtMostTheOpening)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    DlzCond cond;
    cond.fromPeriod = 5;
    cond.toPeriod = 6;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(b.rows.size(), 1);
    EXPECT_EQ(b.rows[0].cells[3], QStringLiteral("期初余额"));
    EXPECT_EQ(b.rows[0].cells[7], QStringLiteral("197.00"));
}

TEST(DlzEngine, StopKeepsTheRowsSoFar)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    DlzDef def;
    def.kind = dlzUser;
    def.account = QStringLiteral("8866");
    ASSERT_TRUE(LoadDlzCols(e.sys, dlzUser, def.account, def.cols, true, QStringLiteral("费用分析")));
    const DlzGridHead head = SetDlzGridHead(e.sys, dlzUser, def.cols, def.account);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    DlzRun run(e.sys, def, head, cond);
    QVector<BookRow> rows;
    EXPECT_TRUE(run.fetch(rows, 2));
    EXPECT_EQ(rows.size(), 2);
    EXPECT_FALSE(run.done());
    books::BookStop stop;
    stop.stop();
    EXPECT_TRUE(ShowDlzData(e.sys, def, head, cond, stop).rows.isEmpty());
}

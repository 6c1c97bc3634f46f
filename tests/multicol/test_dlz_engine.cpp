// The multi-column engine on a small posted fixture: every cell of the user-defined ledger,
// voided and unposted lines, the merged display, department and person column sets.
#include "DlzFixture.h"
#include "books/frame/DigestDisp.h"
#include "books/multicol/DlzPrint.h"
#include "platform/db/RowScan.h"

using namespace gl;
using namespace gl::test;
using namespace gl::books::multicol;
using gl::books::BookRow;
using gl::books::BookRowKind;

namespace {

QStringList cellsOf(const BookRow& r) { return r.cells; }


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
        dlzCells({"", "", "", "上年结转", "", "", "借", "100.00", "100.00", "", ""}),
        dlzCells({"01", "01", "记-0001", "差旅", "80.00", "", "借", "180.00", "50.00", "30.00", ""}),
        dlzCells({"01", "01", "记-0002", "办公", "20.00", "", "借", "200.00", "", "", "20.00"}),
        dlzCells({"01", "01", "记-0002", "其他", "7.00", "", "借", "207.00", "7.00", "", ""}),
        dlzCells({"01", "", "", "本月合计", "107.00", "", "借", "207.00", "57.00", "30.00", "20.00"}),
        dlzCells({"01", "", "", "本年累计", "107.00", "", "借", "207.00", "157.00", "30.00", "20.00"}),
        dlzCells({"02", "01", "记-0001", "退回", "", "10.00", "借", "197.00", "", "-10.00", ""}),
        dlzCells({"02", "", "", "本月合计", "", "10.00", "借", "197.00", "", "-10.00", ""}),
        dlzCells({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "157.00", "20.00", "20.00"}),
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
    EXPECT_EQ(cellsOf(b.rows[0]), dlzCells({"", "", "", "期初余额", "", "", "借", "207.00", "157.00", "30.00", "20.00"}));
    EXPECT_EQ(cellsOf(b.rows[3]), dlzCells({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "157.00", "20.00", "20.00"}));

    cond.includeUnposted = true;
    cond.fromPeriod = 1;
    b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(b.rows.size(), 10);
    const BookRow& u = b.rows[7];
    EXPECT_EQ(cellsOf(u), dlzCells({"02", "01", "记-0002", "*未记账", "5.00", "", "借", "202.00", "5.00", "", ""}));
    EXPECT_FALSE(u.key.value(QStringLiteral("posted")).toBool());
    EXPECT_EQ(u.backColor, 0xEEEED6);
    EXPECT_EQ(b.rows[6].backColor, 0xFFFFFF);
    EXPECT_EQ(cellsOf(b.rows[9]), dlzCells({"02", "", "", "本年累计", "112.00", "10.00", "借", "202.00", "162.00", "20.00", "20.00"}));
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
    EXPECT_EQ(cellsOf(b.rows[1]), dlzCells({"01", "01", "记-0001", "差旅", "80.00", "", "借", "180.00", "50.00", "30.00", ""}));
    // Voucher 2: the first line's digest, the sums of both lines, the balance after the last.
    EXPECT_EQ(cellsOf(b.rows[2]), dlzCells({"01", "01", "记-0002", "办公", "27.00", "", "借", "207.00", "7.00", "", "20.00"}));
    EXPECT_EQ(cellsOf(b.rows[3]), dlzCells({"01", "", "", "本月合计", "107.00", "", "借", "207.00", "57.00", "30.00", "20.00"}));
    EXPECT_EQ(cellsOf(b.rows[7]), dlzCells({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "157.00", "20.00", "20.00"}));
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
    EXPECT_EQ(cellsOf(b.rows[0]), dlzCells({"", "", "", "上年结转", "", "", "借", "100.00"}) + QStringList(3));
    EXPECT_EQ(cellsOf(b.rows[6]), dlzCells({"02", "01", "记-0001", "退回", "", "10.00", "借", "197.00", "", "", ""}));
    EXPECT_EQ(cellsOf(b.rows[8]), dlzCells({"02", "", "", "本年累计", "107.00", "10.00", "借", "197.00", "57.00", "30.00", "20.00"}));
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
    // The opening row comes first, zero as it is.
    const QVector<QStringList> want = {
        dlzCells({"", "", "", "上年结转", "", "", "平", "", "", ""}),
        dlzCells({"01", "01", "记-0001", "差旅", "80.00", "", "借", "80.00", "50.00", "30.00"}),
        dlzCells({"01", "", "", "本月合计", "80.00", "", "借", "80.00", "50.00", "30.00"}),
        dlzCells({"01", "", "", "本年累计", "80.00", "", "借", "80.00", "50.00", "30.00"}),
        dlzCells({"02", "01", "记-0001", "退回", "", "10.00", "借", "70.00", "", ""}),
        dlzCells({"02", "", "", "本月合计", "", "10.00", "借", "70.00", "", ""}),
        dlzCells({"02", "", "", "本年累计", "80.00", "10.00", "借", "70.00", "50.00", "30.00"}),
    };
    ASSERT_EQ(d.rows.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(cellsOf(d.rows[i]), want[i]) << "row " << i;

    // Balance analysis from month 2: the department's opening per column.
    cond.fromPeriod = 2;
    d = e.run(dlzDept, QStringLiteral("8866"), cond, false);
    ASSERT_FALSE(d.rows.isEmpty());
    EXPECT_EQ(cellsOf(d.rows[0]), dlzCells({"", "", "", "期初余额", "", "", "借", "80.00", "50.00", "30.00"}));
    EXPECT_EQ(cellsOf(d.rows.last()), dlzCells({"02", "", "", "本年累计", "80.00", "10.00", "借", "70.00", "50.00", "20.00"}));

    // A department without lines: its opening row alone, zero as it is.
    cond.deptCode = QStringLiteral("02");
    const auto none = e.run(dlzDept, QStringLiteral("8866"), cond);
    ASSERT_EQ(none.rows.size(), 1);
    EXPECT_EQ(cellsOf(none.rows[0]), dlzCells({"", "", "", "期初余额", "", "", "平", "", "", ""}));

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
    EXPECT_EQ(cellsOf(p.rows[0]), dlzCells({"", "2026.01.01", "记-0001", "差旅", "80.00", "", "借", "80.00", "50.00", "30.00"}));
    EXPECT_EQ(cellsOf(p.rows[1]), dlzCells({"", "2026.01", "", "本月合计", "80.00", "", "借", "80.00", "50.00", "30.00"}));
    EXPECT_EQ(cellsOf(p.rows[5]), dlzCells({"", "2026.02", "", "本年累计", "80.00", "10.00", "借", "70.00", "50.00", "30.00"}));
}

TEST(DlzEngine, LinesWithoutDateOrNumberAreRead)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ino_id = NULL WHERE iperiod = 2 AND ccode = '886602'"));
    // More lines of 886602 in month 1 than its first read takes, and one without a date.
    for (int i = 0; i < 10; ++i) e.exp(1, 10 + i, 1, "886602", 1, 0, QStringLiteral("补"));
    e.exp(1, 30, 1, "886602", 2, 0, QStringLiteral("无日期"));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = NULL WHERE iperiod = 1 AND ino_id = 30"));
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    cond.includeUnposted = true;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    int undated = 0;
    for (const BookRow& r : b.rows) {
        if (r.cells[3] == QStringLiteral("*无日期")) ++undated;
        if (r.cells[3] == QStringLiteral("退回")) {
            EXPECT_EQ(r.cells[2], QStringLiteral("记"));
        }
        if (r.kind == BookRowKind::MonthTotal && r.key.value(QStringLiteral("iperiod")).toInt() == 1) {
            EXPECT_EQ(r.cells[9], QStringLiteral("42.00"));
        }
    }
    EXPECT_EQ(undated, 1);
    EXPECT_EQ(b.rows.last().cells[7], QStringLiteral("214.00"));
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
    // A stop before the run still gives the opening row.
    const QVector<BookRow> stopped = ShowDlzData(e.sys, def, head, cond, stop).rows;
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped[0].kind, BookRowKind::Opening);
    // The merged display stops on the same flag, and a later run is not stopped by it.
    EXPECT_EQ(ShowDlzDataMerged(e.sys, def, head, cond, stop).rows.size(), 1);
    books::BookStop fresh;
    EXPECT_EQ(ShowDlzDataMerged(e.sys, def, head, cond, fresh).rows.size(), 8);
}

namespace {

// A definition of 8866 with a column on the account itself and one on its sub-account 886601.
void defineParentAndChild(DlzEnv& e, const QString& name, bool oneSided)
{
    const char* codes[] = {"8866", "886601"};
    for (int i = 0; i < 2; ++i)
        e.c->Execute(QStringLiteral("INSERT INTO GL_bmulti (cname, inid, ccode, bb_e, bd_c, bd, bC, Byex, cCodeS, cNames, bSingle,"
                                    " bDouble, is_f) VALUES (?, ?, '8866', '0', '1', 1, 0, 1, ?, ?, ?, ?, 0)"),
                     {name, i + 1, QString::fromLatin1(codes[i]), QString::fromLatin1(codes[i]), oneSided ? 1 : 0, oneSided ? 0 : 1});
}

// The signed balance of 8866 carried into a month: its opening and the posted lines before it.
Money carriedInto(DlzEnv& e, int month)
{
    Money m = Y(100);
    gl::DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT md, mc FROM GL_accvouch WHERE ccode LIKE '8866%' AND ibook = 1"
                                                           " AND (iflag IS NULL OR iflag = 2) AND iperiod < ?"),
                                            {month});
    for (; !rs.Eof(); rs.MoveNext()) m += rs.money(QStringLiteral("md")) - rs.money(QStringLiteral("mc"));
    return m;
}

} // namespace

// The opening of a query is the balance carried from the start of the year, whatever month it
// starts in, also when one column holds another; the year-to-date rows agree with a query from
// month 1.
TEST(DlzEngine, OpeningOfEveryStartMonthIsTheBalanceCarriedFromTheYearStart)
{
    DlzEnv e;
    defineParentAndChild(e, QStringLiteral("单栏"), true);
    defineParentAndChild(e, QStringLiteral("余额栏"), false);
    for (const bool oneSided : {true, false}) {
        const QString name = oneSided ? QStringLiteral("单栏") : QStringLiteral("余额栏");
        DlzCond whole;
        whole.fromPeriod = 1;
        whole.toPeriod = 4;
        const auto fromOne = e.run(dlzUser, QStringLiteral("8866"), whole, oneSided, name);
        for (const int month : {1, 2, 3, 4}) {
            SCOPED_TRACE(name.toStdString() + " from month " + std::to_string(month));
            DlzCond cond = whole;
            cond.fromPeriod = month;
            const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, oneSided, name);
            ASSERT_FALSE(b.rows.isEmpty());
            const BookRow& open = b.rows.first();
            ASSERT_EQ(open.kind, BookRowKind::Opening);
            const Money carried = carriedInto(e, month);
            EXPECT_EQ(open.cell(b.head.balCol), carried.abs().toString(2, true));
            EXPECT_EQ(open.cell(b.head.dirCol), carried.isNegative() ? QStringLiteral("贷") : QStringLiteral("借"));
            // Every year-to-date row from the start month on reads as in the query from month 1.
            QStringList want, got;
            for (const BookRow& r : fromOne.rows)
                if (r.kind == BookRowKind::YearTotal && r.key.value(QStringLiteral("iperiod")).toInt() >= month) want << r.cells.join('|');
            for (const BookRow& r : b.rows)
                if (r.kind == BookRowKind::YearTotal) got << r.cells.join('|');
            EXPECT_EQ(got, want);
        }
    }
}

// A stop seen by the run: requested before it begins, the opening row still comes first; at
// the first line, the run ends there, not a batch of rows later.
TEST(DlzEngine, StopGivesTheOpeningRowFirstAndIsSeenBetweenLines)
{
    DlzEnv e;
    e.define(QStringLiteral("费用分析"), false);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    const auto whole = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    ASSERT_EQ(whole.rows.size(), 9);
    struct Case {
        const char* when;
        bool atStart;
    };
    for (const Case& c : {Case{"before the run", true}, Case{"at the first line", false}}) {
        SCOPED_TRACE(c.when);
        gl::books::BookStop stop;
        DlzCond sc = cond;
        if (c.atStart) stop.stop();
        else
            sc.info = [&stop](const QString& t) {
                if (t.startsWith(QStringLiteral("正在处理( 科目"))) stop.stop();
            };
        const gl::books::BookPage page = ShowDlzData(e.sys, whole.def, whole.head, sc, stop);
        ASSERT_FALSE(page.rows.isEmpty());
        EXPECT_EQ(page.rows.first().kind, BookRowKind::Opening);
        EXPECT_EQ(dlzPadded(page.rows.first(), whole.head.cols()), cellsOf(whole.rows.first()));
        // The first voucher's two lines make one row: the stop after its first line leaves it out.
        EXPECT_EQ(page.rows.size(), 1);
    }
}

// Past its first lines a long book reads the rest in one ordered read: those rows show the
// digest tails (settlement, number, date, salesman, the account's user items), figures,
// running balance and drill keys exactly as the first lines' rows do, and hold little.
TEST(DlzEngine, LinesPastTheFirstReadShowAsTheFirstOnes)
{
    DlzEnv e(false);
    e.define(QStringLiteral("费用分析"), false);
    e.c->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1, bcDefine4 = 1, bcDefine5 = 1, bcDefine7 = 1, bcDefine16 = 1"
                                " WHERE ccode = '886601'"));
    constexpr int n = 450;
    e.c->Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?)"
                                " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest, ccode,"
                                " md, mc, md_f, mc_f, nd_s, nc_s, csettle, cn_id, dt_date, cname, cdept_id, cperson_id, cDefine1, cDefine4,"
                                " cDefine5, cDefine7, cDefine16)"
                                " SELECT 3, '记', 1, i, 1, ?, '审核人', 1, '报销', '886601', i * 10000, 0, 0, 0, 0, 0, '1', 'N1', ?, '张三',"
                                " '01', 'P1', 'D1', ?, 7, 1.5, 2.25 FROM s"),
                 {n, QDate(2026, 3, 5), QDate(2026, 3, 1), QDate(2026, 2, 3)});
    e.login();
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 3;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    QVector<const BookRow*> lines;
    for (const BookRow& r : b.rows)
        if (r.kind == BookRowKind::Line) lines << &r;
    ASSERT_EQ(lines.size(), n);
    const int amtCol = b.def.cols[0].lAmtCol;
    Money bal;
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        const BookRow& r = *lines[i - 1];
        const Money amt = Money::fromUnits(i);
        bal += amt;
        EXPECT_EQ(r.cells.value(0), QStringLiteral("03"));
        EXPECT_EQ(r.cells.value(1), QStringLiteral("05"));
        EXPECT_EQ(r.cells.value(2), QStringLiteral("记-%1").arg(i, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(r.cells.value(3), QStringLiteral("报销_1_N1_2026.03.01_张三_D1_2026.02.03_7_1.5_2.25"));
        EXPECT_EQ(r.cells.value(b.head.debitCol), amt.toString(2, true));
        EXPECT_EQ(r.cells.value(b.head.balCol), bal.toString(2, true));
        EXPECT_EQ(r.cells.value(b.head.dirCol), QStringLiteral("借"));
        EXPECT_EQ(r.cells.value(amtCol), amt.toString(2, true));
        const QVariantMap want{{QStringLiteral("iperiod"), 3}, {QStringLiteral("csign"), QStringLiteral("记")},
                               {QStringLiteral("ino_id"), i}, {QStringLiteral("ccode"), QStringLiteral("886601")},
                               {QStringLiteral("posted"), true}, {QStringLiteral("year"), QStringLiteral("2026")}};
        EXPECT_EQ(r.key.toMap(), want);
        // The key packed: its values' bytes, not a map node each.
        EXPECT_LT(r.key.heapBytes(), 80);
    }
}

// With the book's digest display the lines past the first read take their items' values as
// the kit types them: each row's tail (settlement, number, date, salesman, a text, a date, a
// whole and two fractional user items) reads as the first lines' rows do.
TEST(DlzEngine, DigestDisplayTailsPastTheFirstReadAsTheFirstOnes)
{
    DlzEnv e(false);
    e.define(QStringLiteral("费用分析"), false);
    e.c->Execute(QStringLiteral("UPDATE code SET bcDefine1 = 1, bcDefine4 = 1, bcDefine5 = 1, bcDefine7 = 1, bcDefine16 = 1"
                                " WHERE ccode = '886601'"));
    constexpr int n = 450;
    e.c->Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?)"
                                " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest, ccode,"
                                " md, mc, md_f, mc_f, nd_s, nc_s, csettle, cn_id, dt_date, cname, cDefine1, cDefine4, cDefine5, cDefine7,"
                                " cDefine16)"
                                " SELECT 3, '记', 1, i, 1, ?, '审核人', 1, '报销', '886601', i * 10000, 0, 0, 0, 0, 0, '1', 'N1', ?, '张三',"
                                " 'D1  ', ?, 7, 1.5, 2.25 FROM s"),
                 {n, QDate(2026, 3, 5), QDate(2026, 3, 1), QDate(2026, 2, 3)});
    e.login();
    books::clsDigestDisp digest;
    digest.bSettle = digest.bPNo = digest.BDate = digest.bBusName = true;
    for (const int define : {1, 4, 5, 7, 16}) digest.setBZdy(define - 1, true);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 3;
    cond.digest = &digest;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    int lines = 0;
    for (const BookRow& r : b.rows) {
        if (r.kind != BookRowKind::Line) continue;
        ++lines;
        SCOPED_TRACE(lines);
        EXPECT_EQ(r.cells.value(2), QStringLiteral("记-%1").arg(lines, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(r.cells.value(3), QStringLiteral("报销_1_N1_2026.03.01_张三_D1  _2026-02-03_7_1.5_2.25"));
    }
    EXPECT_EQ(lines, n);
}

// Rows read in the one ordered read after the first lines, with accounts and digests that
// come back between other lines, amounts at half a cent, numbers past four digits and a
// balance that turns to the credit side: each row shows its own texts, not its neighbour's.
TEST(DlzEngine, InterleavedLinesPastTheFirstReadKeepTheirOwnTexts)
{
    DlzEnv e(false);
    e.define(QStringLiteral("费用分析"), false);
    // 420 lines of 1.00 in month 1 take the book past its first lines.
    e.c->Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 420)"
                                " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest, ccode,"
                                " md, mc, md_f, mc_f, nd_s, nc_s) SELECT 1, '记', 1, i, 1, ?, '审核人', 1, '填充', '886601', ?, 0, 0, 0, 0, 0"
                                " FROM s"),
                 {QDate(2026, 1, 10), Money::fromUnits(1).toDb()});
    struct Case {
        int day, no, inid;
        const char* code;
        qint64 mdRaw, mcRaw; // ten-thousandths
        const char* digest;
        // Expected: voucher, debit, credit, direction, balance, the column's cell.
        const char *vno, *debit, *credit, *dir, *bal, *col;
    };
    const Case cases[] = {
        {3, 9999, 1, "886602", 50, 0, "甲", "记-9999", "", "", "借", "420.01", ""},
        {3, 10000, 1, "886601", 150, 0, "乙", "记-10000", "0.02", "", "借", "420.02", "0.02"},
        {3, 10000, 2, "886603", 0, 12345650, "甲", "记-10000", "", "1,234.57", "贷", "814.55", "-1,234.57"},
        {4, 12345, 1, "886602", 123456789000, 0, "乙", "记-12345", "12,345,678.90", "", "借", "12,344,864.36", "12,345,678.90"},
        {28, 7, 1, "886601", 9999950, 0, "甲", "记-0007", "1,000.00", "", "借", "12,345,864.35", "1,000.00"},
    };
    for (const Case& k : cases)
        e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest,"
                                    " ccode, md, mc, md_f, mc_f, nd_s, nc_s) VALUES (2, '记', 1, ?, ?, ?, '审核人', 1, ?, ?, ?, ?, 0, 0, 0, 0)"),
                     {k.no, k.inid, QDate(2026, 2, k.day), QString::fromUtf8(k.digest), QString::fromLatin1(k.code),
                      Money::fromRaw(k.mdRaw).toDb(), Money::fromRaw(k.mcRaw).toDb()});
    e.login();
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 2;
    const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("费用分析"));
    QVector<const BookRow*> lines;
    for (const BookRow& r : b.rows)
        if (r.kind == BookRowKind::Line && r.key.value(QStringLiteral("iperiod")).toInt() == 2) lines << &r;
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    for (int i = 0; i < lines.size(); ++i) {
        const Case& k = cases[i];
        const BookRow& r = *lines[i];
        SCOPED_TRACE(k.vno);
        int colOf = -1;
        for (int c = 0; c < b.def.cols.size(); ++c)
            if (b.def.cols[c].sCode == QLatin1String(k.code)) colOf = b.def.cols[c].lAmtCol;
        ASSERT_GT(colOf, 0);
        QStringList want = r.cells;
        want[0] = QStringLiteral("02");
        want[1] = QStringLiteral("%1").arg(k.day, 2, 10, QLatin1Char('0'));
        want[2] = QString::fromUtf8(k.vno);
        want[3] = QString::fromUtf8(k.digest);
        want[b.head.debitCol] = QString::fromUtf8(k.debit);
        want[b.head.creditCol] = QString::fromUtf8(k.credit);
        want[b.head.dirCol] = QString::fromUtf8(k.dir);
        want[b.head.balCol] = QString::fromUtf8(k.bal);
        for (const DlzCol& c : b.def.cols) want[c.lAmtCol] = c.lAmtCol == colOf ? QString::fromUtf8(k.col) : QString();
        EXPECT_EQ(QStringList(r.cells), want);
        EXPECT_EQ(r.key.value(QStringLiteral("ccode")).toString(), QLatin1String(k.code));
        EXPECT_EQ(r.key.value(QStringLiteral("ino_id")).toInt(), k.no);
        EXPECT_EQ(r.key.value(QStringLiteral("year")).toString(), QStringLiteral("2026"));
    }
}

// Whether an account has a line without a full key is asked before the rest of a long book
// is read after its last key; an index of such lines answers it (the lines themselves are
// not read twice), and the answer finds a line lacking any one of the four.
TEST(DlzEngine, LinesWithoutKeyAreFoundThroughTheirIndex)
{
    DlzEnv e;
    const QString sql = DlzNoKeyLinesSql(2);
    const QVariantList p{QStringLiteral("886601"), QStringLiteral("886602"), 1, 2};
    QString plan;
    if (e.c->isSqlite()) {
        DbQuery q = e.c->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
        while (q.next()) plan += q.value(3).toString() + QLatin1Char('\n');
    } else {
        // Even where reading the table is the cheaper guess, the index must serve.
        e.c->Execute(QStringLiteral("SET enable_seqscan = off"));
        RowStream q(*e.c, QStringLiteral("EXPLAIN ") + sql, p, RowStream::Whole);
        while (q.next()) plan += QString::fromUtf8(q.utf8(0)) + QLatin1Char('\n');
        e.c->Execute(QStringLiteral("RESET enable_seqscan"));
    }
    EXPECT_TRUE(plan.contains(QStringLiteral("accvouch_nokey"))) << plan.toStdString();

    EXPECT_FALSE(e.c->scalar(sql, p).isValid());
    const QVariantList month1{QStringLiteral("886601"), QStringLiteral("886602"), 1, 1};
    const QString line = QStringLiteral(" WHERE iperiod = 2 AND ccode = '886602'");
    DbQuery k = e.c->query(QStringLiteral("SELECT dbill_date, isignseq, ino_id, inid FROM GL_accvouch") + line);
    ASSERT_TRUE(k.next());
    const char* cols[] = {"dbill_date", "isignseq", "ino_id", "inid"};
    for (int i = 0; i < 4; ++i) {
        const QString col = QLatin1String(cols[i]);
        const QVariant was = k.value(i);
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET %1 = NULL").arg(col) + line);
        EXPECT_TRUE(e.c->scalar(sql, p).isValid()) << cols[i];
        EXPECT_FALSE(e.c->scalar(sql, month1).isValid()) << cols[i];
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET %1 = ?").arg(col) + line, {was});
        EXPECT_FALSE(e.c->scalar(sql, p).isValid()) << cols[i];
    }
}

// A department multi-column book of a parent department (03 over 0301 and 0302): the batch
// print makes one book of 03, and the book takes the lines and openings of both
// sub-departments but nothing of 02; its figures are the sums straight from those lines.
TEST(DlzEngine, ParentDepartmentBookTakesItsSubDepartments)
{
    DlzEnv e(false);
    e.c->Execute(QStringLiteral("UPDATE department SET bDepEnd = 0 WHERE cDepCode = '03'"));
    for (const char* d : {"0301", "0302"})
        e.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 2, 1)"),
                     {QLatin1String(d), QStringLiteral("销售") + QLatin1String(d)});
    e.exp(1, 1, 1, "886601", 100, 0, "一部", "0301");
    e.exp(1, 1, 2, "886602", 50, 0, "二部", "0302");
    e.exp(1, 1, 3, "8899", 0, 150, "一部");
    e.exp(1, 2, 1, "886601", 70, 0, "财务", "02");
    e.exp(1, 2, 2, "8899", 0, 70, "财务");
    e.exp(2, 1, 1, "886602", 0, 30, "退回", "0302");
    e.exp(2, 1, 2, "886601", 20, 0, "一部", "0301");
    e.exp(2, 1, 3, "8899", 10, 0, "退回");
    e.exp(2, 2, 1, "886601", 9, 0, "财务", "02");
    e.exp(2, 2, 2, "8899", 0, 9, "财务");
    ASSERT_TRUE(e.post(1));
    ASSERT_TRUE(e.post(2));
    e.login();

    DlzAuxBookPrint p;
    p.kind = dlzDept;
    p.account = QStringLiteral("8866");
    p.dept = QStringLiteral("03");
    const QList<DlzAuxBook> books = DlzAuxBooks(e.sys, p);
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0].dept, QStringLiteral("03"));
    p.dept.clear();
    QStringList all;
    for (const DlzAuxBook& b : DlzAuxBooks(e.sys, p)) all << b.dept.trimmed();
    EXPECT_EQ(all, QStringList({"02", "0301", "0302"}));

    // Straight from the posted lines of 0301 and 0302: per sub-account and in all.
    auto sum = [&](const char* col, const char* account, int from, int to) {
        return Money::fromDb(e.c->scalar(QStringLiteral("SELECT coalesce(sum(%1), 0) FROM GL_accvouch WHERE ccode LIKE ? AND ibook = 1"
                                                         " AND cdept_id IN ('0301', '0302') AND iperiod BETWEEN ? AND ?")
                                             .arg(QLatin1String(col)),
                                         {QLatin1String(account) + QLatin1Char('%'), from, to}));
    };
    auto money = [](const QString& t) { return t.isEmpty() ? Money() : Money::parse(t); };
    DlzCond cond;
    cond.fromPeriod = 2;
    cond.toPeriod = 2;
    cond.deptCode = QStringLiteral("03");
    const auto b = e.run(dlzDept, QStringLiteral("8866"), cond, false);
    ASSERT_GE(b.rows.size(), 2);
    const QStringList open = cellsOf(b.rows.first()), year = cellsOf(b.rows.last());
    EXPECT_EQ(open[3], QStringLiteral("期初余额"));
    EXPECT_EQ(money(open[7]), sum("md", "8866", 1, 1) - sum("mc", "8866", 1, 1));
    EXPECT_EQ(money(open[8]), sum("md", "886601", 1, 1) - sum("mc", "886601", 1, 1));
    EXPECT_EQ(money(open[9]), sum("md", "886602", 1, 1) - sum("mc", "886602", 1, 1));
    EXPECT_EQ(year[3], QStringLiteral("本年累计"));
    EXPECT_EQ(money(year[4]), sum("md", "8866", 1, 2));
    EXPECT_EQ(money(year[5]), sum("mc", "8866", 1, 2));
    EXPECT_EQ(money(year[7]), sum("md", "8866", 1, 2) - sum("mc", "8866", 1, 2));
    EXPECT_EQ(money(year[8]), sum("md", "886601", 1, 2) - sum("mc", "886601", 1, 2));
    EXPECT_EQ(money(year[9]), sum("md", "886602", 1, 2) - sum("mc", "886602", 1, 2));
    // The month's lines are the sub-departments' only.
    Money d, k;
    for (const BookRow& r : b.rows)
        if (!r.cells[2].isEmpty()) {
            d += money(r.cells[4]);
            k += money(r.cells[5]);
        }
    EXPECT_EQ(d, sum("md", "8866", 2, 2));
    EXPECT_EQ(k, sum("mc", "8866", 2, 2));
}

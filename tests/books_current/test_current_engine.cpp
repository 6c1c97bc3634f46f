// Balance tables and detail ledgers of customers and suppliers on a posted fixture, an identity
// over a random posted year, detail ledgers read in batches, currency rows, digest options,
// credit lines and help topics.
#include "CurrentFixture.h"
#include "books/balance/Yeb.h"
#include "books/current/WlEngine.h"
#include "books/current/WlLists.h"
#include "books/frame/DigestDisp.h"

#include <QRandomGenerator>
#include <functional>

using namespace gl::books::current;

namespace gl::test {

namespace {

// Takes whole yuan only; an amount with a fraction is built with Money::parse, as 7.25 is in the
// foreign amount test.
Money Y(int yuan) { return Money::fromUnits(yuan); }

// The default account "88" stands for the accounts below it: the tables come back with rows of
// 8820 and 8821 for the customer kinds and 8830 for the supplier kinds. Tests that compare with a
// database view pass an empty account instead, because the view is not narrowed by account. Fields
// not set here keep the defaults of WlCond, so each test states only what differs.
WlCond cond(int kind, int m1, int m2, const QString& account = QStringLiteral("88"))
{
    WlCond c;
    c.kind = kind;
    c.account = account;
    c.monthFrom = m1;
    c.monthTo = m2;
    return c;
}

// Detail rows as "code1/code2 mb md mc sd sc me" texts, in their order; the total as "合计 ...".
QStringList rowsText(const WlBalanceResult& r)
{
    // Amounts are signed, debit positive and credit negative, and follow the order opening, debit,
    // credit, cumulative debit, cumulative credit, closing. Foreign amounts, quantities and the
    // credit line are not part of the text, so tests on those read the row fields directly.
    QStringList out;
    for (const WlBalanceRow& b : r.rows) {
        QString head;
        // Summary rows share the default branch with detail rows. Their second key is empty, which
        // is why expected texts such as "C9901/ 甲公司/ ..." keep a slash with nothing after it.
        switch (b.kind) {
        case WlRowKind::Total: head = QStringLiteral("合计"); break;
        case WlRowKind::Subtotal: head = QStringLiteral("小计 ") + b.code1; break;
        case WlRowKind::Currency: head = QStringLiteral("币种 ") + b.currency; break;
        default: head = b.code1 + QLatin1Char('/') + b.code2 + QLatin1Char(' ') + b.name1 + QLatin1Char('/') + b.name2; break;
        }
        // All seven texts go into one arg() call, which replaces the placeholders in a single
        // pass. Chained calls would look for markers again inside a name already inserted, and a
        // name holding "%2" would garble the row.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(head, b.f.mb.toString(2), b.f.md.toString(2), b.f.mc.toString(2), b.f.sd.toString(2), b.f.sc.toString(2),
                        b.f.me.toString(2));
    }
    return out;
}

// A detail row as "kind code1/code2 digest md mc balance".
QStringList detailRowsText(const QVector<WlDetailRow>& rows)
{
    // The kind is written as the number of its enum value, so expected texts are built with
    // int(WlDetailRow::Opening) and the like. Voucher number, date and foreign figures are left
    // out; two rows that differ only there compare equal.
    QStringList out;
    for (const WlDetailRow& r : rows)
        out << QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
                   .arg(int(r.kind))
                   .arg(r.code1, r.code2, r.digest, r.md.toString(2), r.mc.toString(2), r.balance.toString(2));
    return out;
}

} // namespace

using CurrentEngine = CurrentEnv;

TEST(WlKinds, TitlesFunctionIdsAndKindsAgree)
{
    struct Case {
        int kind;
        const char* title;
        const char* fid;
    };
    // The tens of a kind pick the family and the last digit the view: 1 to 8 customer balances, 11
    // to 18 supplier balances, 21 to 29 customer ledgers, 31 to 39 supplier ledgers. The function
    // id is put together the same way, with GL16 for customers or GL17 for suppliers, 01 for
    // balances or 02 for ledgers, then the view. Kind 36 gives GL17, 02, 06.
    const Case cases[] = {{1, "客户科目余额表", "GL160101"}, {2, "客户余额表", "GL160102"}, {8, "客户地区分类余额表", "GL160108"},
                          {13, "供应商三栏余额表", "GL170103"}, {21, "客户科目明细账", "GL160201"}, {29, "客户多栏明细账", "GL160209"},
                          {36, "供应商业务员明细账", "GL170206"}, {39, "供应商多栏明细账", "GL170209"}};
    for (const Case& c : cases) {
        EXPECT_EQ(wlTitle(c.kind), QString::fromUtf8(c.title)) << c.kind;
        EXPECT_EQ(wlFunctionId(c.kind), QString::fromLatin1(c.fid)) << c.kind;
    }
    // These are the gaps between the families. View 9, the multi-column one, exists only as a
    // ledger, so 29 and 39 are kinds while 9 and 19 are not.
    for (int bad : {0, 9, 10, 19, 20, 30, 40, 49})
        EXPECT_FALSE(isWlKind(bad)) << bad;
    // A ledger and its balance table lie 20 apart: 24 goes back to 4, and 12 goes on to 32. The
    // multi-column ledger 29 has no balance table to go back to and gives 0.
    EXPECT_EQ(balanceKindOf(24), 4);
    EXPECT_EQ(balanceKindOf(29), 0);
    EXPECT_EQ(detailKindOf(12), 32);
}

TEST_F(CurrentEngine, BalanceTablesOfEveryViewCellByCell)
{
    struct Case {
        int kind;
        QString itemClass;
        QStringList rows;
    };
    // Each closing is opening plus debit less credit, for example 1000 + 300 - 120 = 1180 and -200
    // + 50 = -150. The period starts in month 1, so period and cumulative sums agree. The
    // department and project tables (4 and 5) list C9901 alone, since the line of C9902 on 8821
    // carries neither item, and their total is 1180 rather than 1030.
    const QList<Case> cases = {
        {1, {}, {"8820/C9901 科目8820/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00",
                 "8821/C9902 科目8821/乙公司 -200.00 50.00 0.00 50.00 0.00 -150.00",
                 "合计 800.00 350.00 120.00 350.00 120.00 1030.00"}},
        {2, {}, {"C9901/8820 甲公司/科目8820 1000.00 300.00 120.00 300.00 120.00 1180.00",
                 "C9902/8821 乙公司/科目8821 -200.00 50.00 0.00 50.00 0.00 -150.00",
                 "合计 800.00 350.00 120.00 350.00 120.00 1030.00"}},
        {4, {}, {"Q1/C9901 销售一部/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00",
                 "合计 1000.00 300.00 120.00 300.00 120.00 1180.00"}},
        {5, QStringLiteral("01"), {"Q01/C9901 工程一/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00",
                                   "合计 1000.00 300.00 120.00 300.00 120.00 1180.00"}},
        {6, {}, {"张三/C9901 张三/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00",
                 "李四/C9902 李四/乙公司 -200.00 50.00 0.00 50.00 0.00 -150.00",
                 "合计 800.00 350.00 120.00 350.00 120.00 1030.00"}},
        {7, {}, {"X1/C9901 重点客户/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00",
                 "X2/C9902 一般客户/乙公司 -200.00 50.00 0.00 50.00 0.00 -150.00",
                 "合计 800.00 350.00 120.00 350.00 120.00 1030.00"}},
        {8, {}, {"Z1/C9901 华东/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00",
                 "Z2/C9902 华北/乙公司 -200.00 50.00 0.00 50.00 0.00 -150.00",
                 "合计 800.00 350.00 120.00 350.00 120.00 1030.00"}},
        {11, {}, {"8830/V9901 科目8830/丙公司 -500.00 0.00 80.00 0.00 80.00 -580.00",
                  "合计 -500.00 0.00 80.00 0.00 80.00 -580.00"}},
        {18, {}, {"Z1/V9901 华东/丙公司 -500.00 0.00 80.00 0.00 80.00 -580.00",
                  "合计 -500.00 0.00 80.00 0.00 80.00 -580.00"}},
    };
    for (const Case& k : cases) {
        WlCond c = cond(k.kind, 1, 2);
        // Only kind 5 has a project class to set; the loader throws for that kind when the class
        // is empty. The other cases assign an empty text, which leaves them as they were.
        c.itemClass = k.itemClass;
        EXPECT_EQ(rowsText(LoadWlBalance(*sys, c)), k.rows) << "kind " << k.kind;
    }
    // From month 2: the opening is the closing of month 1, the cumulative sums keep month 1.
    EXPECT_EQ(rowsText(LoadWlBalance(*sys, cond(1, 2, 2))),
              (QStringList{"8820/C9901 科目8820/甲公司 1300.00 0.00 120.00 300.00 120.00 1180.00",
                           "8821/C9902 科目8821/乙公司 -200.00 50.00 0.00 50.00 0.00 -150.00",
                           "合计 1100.00 50.00 120.00 350.00 120.00 1030.00"}));
}

// The table's print heading names its months as the window shows them.
TEST_F(CurrentEngine, BalanceTablePrintHeadingNamesItsMonths)
{
    // A single month is printed as a range too, with both ends the same. The tuples are spelled
    // out as std::tuple because bare braces would give the loop no element type to deduce.
    for (auto [kind, from, to, text] : {std::tuple{1, 1, 2, "月份：2026.01-2026.02"}, std::tuple{18, 3, 3, "月份：2026.03-2026.03"}}) {
        WlBalanceSource src(sys, cond(kind, from, to));
        books::BookStop stop;
        const books::BookPage p = src.page(src.pages().value(0), books::PageStyle::Je, stop);
        EXPECT_EQ(p.head.value(QStringLiteral("Month")), QString::fromUtf8(text)) << kind;
    }
}

// The detail ledger prints its period as the window's months after "期间：", a start after the
// first month (an opening row on top) included; it used to print "1-2月".
TEST_F(CurrentEngine, DetailLedgerPrintHeadingNamesItsPeriod)
{
    // Kind 22 appears with two starts so that the heading is checked both with the year's opening
    // and with an opening carried from an earlier month.
    for (auto [kind, from, to, text] : {std::tuple{22, 1, 2, "期间：2026.01-2026.02"}, std::tuple{22, 2, 3, "期间：2026.02-2026.03"},
                                        std::tuple{36, 3, 3, "期间：2026.03-2026.03"}}) {
        WlDetailSource src(sys, cond(kind, from, to));
        books::BookStop stop;
        const books::BookPage p = src.page(src.pages().value(0), books::PageStyle::Je, stop);
        EXPECT_EQ(p.head.value(QStringLiteral("Month")), QString::fromUtf8(text)) << kind << ' ' << from;
        // The heading could be right on a page without any content, so the rows are checked as
        // well.
        EXPECT_FALSE(p.rows.isEmpty()) << kind << ' ' << from;
    }
}

TEST_F(CurrentEngine, BalanceTableStaysWholeWhenItsStopTestRunsStatements)
{
    // The grouped rows are read typed, one at a time: a window's stop test that runs a
    // statement on the session's connection must not cut them short. Posted and unposted
    // reads, and the salesperson view on the lines.
    for (int kind : {1, 2, 6, 12}) {
        WlCond c = cond(kind, 1, 2);
        c.includeUnposted = true;
        // The read without a stop object is the reference for the pumped read below.
        const QStringList whole = rowsText(LoadWlBalance(*sys, c));
        // At least one row and the total must be there; otherwise the comparison below could hold
        // between two empty lists.
        ASSERT_GE(whole.size(), 2) << kind;
        books::BookStop stop;
        int pumps = 0;
        // The pump is called back while the rows are being loaded and uses sys->AccConn(), the
        // connection the load itself reads on. A nested statement there is what could end an
        // unfinished row-by-row read early.
        stop.pump = [&] {
            ++pumps;
            EXPECT_TRUE(sys->AccConn()->scalar(QStringLiteral("SELECT count(*) FROM customer")).isValid());
        };
        EXPECT_EQ(rowsText(LoadWlBalance(*sys, c, &stop)), whole) << kind;
        // Proves that the callback ran during the load. With no call, the equal rows above would
        // say nothing about nested statements.
        EXPECT_GT(pumps, 0) << kind;
        // Stopped before it starts: nothing read, nothing thrown.
        books::BookStop stopped;
        // The stop is set before the load begins, so the result has no rows at all, not even a
        // total.
        stopped.stop();
        EXPECT_TRUE(LoadWlBalance(*sys, c, &stopped).rows.isEmpty()) << kind;
    }
}

TEST_F(CurrentEngine, UnpostedLinesBoundsDirectionSummaryAndSubtotals)
{
    WlCond c = cond(2, 1, 3);
    c.includeUnposted = true;
    // The unposted line of month 3 gives C9902 a row of its own on 8820 and joins the total.
    EXPECT_EQ(rowsText(LoadWlBalance(*sys, c)),
              (QStringList{"C9901/8820 甲公司/科目8820 1000.00 300.00 120.00 300.00 120.00 1180.00",
                           "C9902/8820 乙公司/科目8820 0.00 40.00 0.00 40.00 0.00 40.00",
                           "C9902/8821 乙公司/科目8821 -200.00 50.00 0.00 50.00 0.00 -150.00",
                           "合计 800.00 390.00 120.00 390.00 120.00 1070.00"}));
    // Summary rows per unit, and subtotals after each unit.
    c.detailRows = false;
    // Without detail rows, the two accounts of C9902 fold into one line: 0 - 200 opens at -200, 40
    // + 50 gives 90 of debit, and the closing is -110. The total stays at 1070, as it does not
    // depend on how the rows are folded.
    EXPECT_EQ(rowsText(LoadWlBalance(*sys, c)),
              (QStringList{"C9901/ 甲公司/ 1000.00 300.00 120.00 300.00 120.00 1180.00",
                           "C9902/ 乙公司/ -200.00 90.00 0.00 90.00 0.00 -110.00",
                           "合计 800.00 390.00 120.00 390.00 120.00 1070.00"}));
    c.detailRows = true;
    c.subtotals = true;
    const QStringList withSub = rowsText(LoadWlBalance(*sys, c));
    // Three detail rows, two subtotals and the total. C9901 has one account, so its subtotal is at
    // index 1; C9902 has two, at 2 and 3, which puts its subtotal at 4. The size is asserted first
    // because the checks below index into the list.
    ASSERT_EQ(withSub.size(), 6);
    EXPECT_EQ(withSub[1], QStringLiteral("小计 C9901 1000.00 300.00 120.00 300.00 120.00 1180.00"));
    EXPECT_EQ(withSub[4], QStringLiteral("小计 C9902 -200.00 90.00 0.00 90.00 0.00 -110.00"));
    // Bounds on the closing magnitude and the direction: a credit closing of 150 within 100..200.
    c = cond(1, 1, 2);
    // Direction 2 keeps credit closings. The bounds compare the size of the closing without its
    // sign, so -150 passes 100 to 200. The total is summed over the kept rows only and comes to
    // -150, not to the 1030 of the whole table.
    c.direction = 2;
    c.balanceFrom = Y(100);
    c.balanceTo = Y(200);
    EXPECT_EQ(rowsText(LoadWlBalance(*sys, c)), (QStringList{"8821/C9902 科目8821/乙公司 -200.00 50.00 0.00 50.00 0.00 -150.00",
                                                             "合计 -200.00 50.00 0.00 50.00 0.00 -150.00"}));
    // A condition that keeps nothing leaves no total row either.
    c.balanceFrom = Y(10000);
    // Clearing the upper bound leaves an open range, so the lower bound alone has to drop the row.
    // The direction set above is still in force.
    c.balanceTo.reset();
    EXPECT_TRUE(LoadWlBalance(*sys, c).rows.isEmpty());
    // A unit range whose upper code keeps the codes that begin with it.
    c = cond(2, 1, 2);
    // As plain text "C99" sorts before "C9902", so a simple upper comparison would leave nothing.
    // The row is kept because its code begins with the upper bound.
    c.unitFrom = QStringLiteral("C9902");
    c.unitTo = QStringLiteral("C99");
    ASSERT_EQ(LoadWlBalance(*sys, c).rows.size(), 2); // C9902 and the total
    EXPECT_EQ(LoadWlBalance(*sys, c).rows[0].code1, QStringLiteral("C9902"));
    // The lower bound need not be a code in the archive. C9901 lies between the two bounds, while
    // C9902 is above "C9901" and does not begin with it.
    c.unitFrom = QStringLiteral("C9900");
    c.unitTo = QStringLiteral("C9901");
    ASSERT_EQ(LoadWlBalance(*sys, c).rows.size(), 2); // C9901 and the total
    EXPECT_EQ(LoadWlBalance(*sys, c).rows[0].code1, QStringLiteral("C9901"));
}

TEST_F(CurrentEngine, RefusedConditionsAndTypedTextStayValues)
{
    WlCond c = cond(3, 1, 2);
    // The three-column table runs one balance through the months and so needs a single unit. An
    // empty one is refused with an exception rather than read as every unit.
    EXPECT_THROW(LoadWlThreeColumn(*sys, c), std::invalid_argument); // no unit
    c = cond(5, 1, 2);
    EXPECT_THROW(LoadWlBalance(*sys, c), std::invalid_argument);      // no project class
    // A class text that is more than a class code is refused with the same exception as an empty
    // class. The count on the table code at the end of this test also shows that the table is
    // still there.
    c.itemClass = QStringLiteral("01; DROP TABLE code");
    EXPECT_THROW(LoadWlBalance(*sys, c), std::invalid_argument);
    c = cond(1, 3, 2);
    // checkText() returns the message for the user and throws nothing; an empty text means that
    // the condition is accepted.
    EXPECT_EQ(c.checkText(), QStringLiteral("起始月份不能大于截止月份！"));
    // Quotes and wildcards in typed codes are plain values.
    c = cond(2, 1, 2);
    // Were the quote to end a literal or the percent sign to match every code, C9901 and C9902
    // would come back. As plain values the two bounds enclose no customer code, so the table is
    // empty.
    c.unitFrom = QStringLiteral("' OR 1=1 --");
    c.unitTo = QStringLiteral("%");
    EXPECT_TRUE(LoadWlBalance(*sys, c).rows.isEmpty());
    // The local condition c hides the fixture's connection of the same name, hence this->c. Other
    // tests here that need both names at once do the same.
    EXPECT_EQ(this->c->scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = '8820'")).toInt(), 1);
}

// Each month with movements: its month line, then its 本年累计 line with the sums from the first
// month and no balance; the month cell reads "01".
TEST_F(CurrentEngine, ThreeColumnBalanceOfOneUnitRunsThroughTheMonths)
{
    WlCond c = cond(3, 1, 12);
    c.unit = QStringLiteral("C9901");
    // Writes a year line as the month followed by "Y". Month 0 is the opening row.
    auto text = [](const QVector<WlMonthRow>& rows) {
        QStringList out;
        for (const WlMonthRow& r : rows)
            out << QStringLiteral("%1%2 %3 %4 %5").arg(r.month).arg(r.year ? QStringLiteral("Y") : QString(), r.f.md.toString(2),
                                                        r.f.mc.toString(2), r.f.me.toString(2));
        return out;
    };
    // Twelve months are asked for, but only those with movements give lines. The balance runs
    // 1000, then 1300 after the debit of 300, then 1180 after the credit of 120. Year lines repeat
    // the sums so far, and the 0.00 in their last place means that they carry no balance.
    EXPECT_EQ(text(LoadWlThreeColumn(*sys, c)), (QStringList{"0 0.00 0.00 1000.00", "1 300.00 0.00 1300.00", "1Y 300.00 0.00 0.00",
                                                            "2 0.00 120.00 1180.00", "2Y 300.00 120.00 0.00"}));
    // As the book shows it: "01" in the month cell; the year line without direction or balance.
    WlBalanceSource src(sys, c);
    books::BookStop stop;
    const books::BookPage p = src.page(src.pages().value(0), books::PageStyle::Je, stop);
    // The amount cells are found by column name through the layout, so the check does not depend
    // on where those columns stand. Only the month and the digest are taken by position, as cells
    // 0 and 1.
    const books::BookLayout l = src.layout(books::PageStyle::Je);
    QStringList shown;
    for (const books::BookRow& r : p.rows)
        shown << QStringList{r.cell(0), r.cell(1), r.cell(l.indexOf(QStringLiteral("md"))), r.cell(l.indexOf(QStringLiteral("mc"))),
                             r.cell(l.indexOf(QStringLiteral("ed"))), r.cell(l.indexOf(QStringLiteral("me")))}
                     .join(QLatin1Char('|'));
    // Zero amounts show as empty cells. The opening row has an empty month cell, and the year
    // lines have neither direction nor balance, although the rows behind them hold a zero there.
    EXPECT_EQ(shown, (QStringList{"|上年结转|||借|1,000.00", "01|本月合计|300.00||借|1,300.00", "01|本年累计|300.00|||",
                                  "02|本月合计||120.00|借|1,180.00", "02|本年累计|300.00|120.00||"}));
    // The unposted month 3 comes in when asked, though no posted row precedes it.
    c.unit = QStringLiteral("C9902");
    c.includeUnposted = true;
    // C9902 has no movement in month 1, so the lines go from the opening straight to month 2. The
    // unposted 40 takes the balance from -150 to -110, and the year line of month 3 sums 50 + 40 =
    // 90.
    EXPECT_EQ(text(LoadWlThreeColumn(*sys, c)), (QStringList{"0 0.00 0.00 -200.00", "2 50.00 0.00 -150.00", "2Y 50.00 0.00 0.00",
                                                            "3 40.00 0.00 -110.00", "3Y 90.00 0.00 0.00"}));
}

// An amount that rounds to zero cents is level and shows no figure.
TEST(WlAmounts, WhatRoundsToZeroCentsIsLevelAndEmpty)
{
    struct Case {
        int64_t raw; // ten-thousandths of a yuan
        const char* dir;
        const char* text;
    };
    // The direction follows the rounded amount, not the raw one: 40 is 0.004 yuan and positive,
    // yet it counts as level. At 50, or 0.005 yuan, rounding gives 0.01 and a debit. Thousands are
    // grouped, so 12345670 reads 1,234.57.
    for (const Case& k : {Case{0, "平", ""}, Case{40, "平", ""}, Case{-49, "平", ""}, Case{50, "借", "0.01"}, Case{60, "借", "0.01"},
                          Case{-60, "贷", "-0.01"}, Case{-1234500, "贷", "-123.45"}, Case{12345670, "借", "1,234.57"}}) {
        const Money m = Money::fromRaw(k.raw);
        EXPECT_EQ(dirText(m), QString::fromUtf8(k.dir)) << k.raw;
        EXPECT_EQ(wlMoneyText(m), QString::fromUtf8(k.text)) << k.raw;
    }
}

// The department and project tables grouped by the unit with their items as detail rows, or the
// other way round; department and project ranges; the by-unit table's account list; the class
// and district tables with 科目 as detail. C9901 also has an unposted line of Q2/Q02 in month 3.
TEST_F(CurrentEngine, ConditionChoosesTheGroupingDetailAndRanges)
{
    // The line names account, customer, department, project, salesperson, debit and credit. It is
    // voucher 2 because month 3 already has voucher 1, the unposted line of C9902. There is no
    // post() after it, so it shows only where includeUnposted is set.
    voucher(3, 2, {{QStringLiteral("8820"), QStringLiteral("C9901"), QStringLiteral("Q2"), QStringLiteral("Q02"), QStringLiteral("张三"), 60, 0}});
    struct Case {
        const char* name;
        std::function<void(WlCond&)> set;
        QStringList rows;
    };
    // Returns a function that sets both roles at once. The roles are captured by value, because
    // the inner function outlives the call that made it and runs only when a case is applied.
    const auto role = [](WlRole g, WlRole d) {
        return [g, d](WlCond& c) {
            c.groupBy = g;
            c.detailBy = d;
        };
    };
    // The department and project cases leave out the 50 on 8821, which has no such item: debits
    // are 300 + 60 + 40 = 400 and the total closes at 1280. The class and district cases take it
    // in, so debits reach 450 and the total closes at 1000 - 200 + 450 - 120 = 1130.
    const QList<Case> cases = {
        {"dept by unit", [&](WlCond& c) { c.kind = 4; role(WlRole::Unit, WlRole::Dept)(c); },
         {"C9901/Q1 甲公司/销售一部 1000.00 300.00 120.00 300.00 120.00 1180.00", "C9901/Q2 甲公司/销售二部 0.00 60.00 0.00 60.00 0.00 60.00",
          "C9902/Q2 乙公司/销售二部 0.00 40.00 0.00 40.00 0.00 40.00", "合计 1000.00 400.00 120.00 400.00 120.00 1280.00"}},
        {"dept by dept", [&](WlCond& c) { c.kind = 4; role(WlRole::Dept, WlRole::Unit)(c); },
         {"Q1/C9901 销售一部/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00", "Q2/C9901 销售二部/甲公司 0.00 60.00 0.00 60.00 0.00 60.00",
          "Q2/C9902 销售二部/乙公司 0.00 40.00 0.00 40.00 0.00 40.00", "合计 1000.00 400.00 120.00 400.00 120.00 1280.00"}},
        {"dept range from Q2", [&](WlCond& c) { c.kind = 4; role(WlRole::Unit, WlRole::Dept)(c); c.deptFrom = QStringLiteral("Q2"); },
         {"C9901/Q2 甲公司/销售二部 0.00 60.00 0.00 60.00 0.00 60.00", "C9902/Q2 乙公司/销售二部 0.00 40.00 0.00 40.00 0.00 40.00",
          "合计 0.00 100.00 0.00 100.00 0.00 100.00"}},
        {"dept range to Q1", [&](WlCond& c) { c.kind = 4; c.deptTo = QStringLiteral("Q1"); },
         {"Q1/C9901 销售一部/甲公司 1000.00 300.00 120.00 300.00 120.00 1180.00", "合计 1000.00 300.00 120.00 300.00 120.00 1180.00"}},
        {"project by unit, range Q02", [&](WlCond& c) {
             c.kind = 5;
             c.itemClass = QStringLiteral("01");
             role(WlRole::Unit, WlRole::Project)(c);
             c.itemFrom = QStringLiteral("Q02");
             c.itemTo = QStringLiteral("Q02");
         },
         {"C9901/Q02 甲公司/工程二 0.00 60.00 0.00 60.00 0.00 60.00", "C9902/Q02 乙公司/工程二 0.00 40.00 0.00 40.00 0.00 40.00",
          "合计 0.00 100.00 0.00 100.00 0.00 100.00"}},
        {"unit with an account list", [&](WlCond& c) { c.kind = 2; c.accounts = {QStringLiteral("8821")}; },
         {"C9902/8821 乙公司/科目8821 -200.00 50.00 0.00 50.00 0.00 -150.00", "合计 -200.00 50.00 0.00 50.00 0.00 -150.00"}},
        {"class with accounts", [&](WlCond& c) { c.kind = 7; c.detailBy = WlRole::Account; },
         {"X1/8820 重点客户/科目8820 1000.00 360.00 120.00 360.00 120.00 1240.00", "X2/8820 一般客户/科目8820 0.00 40.00 0.00 40.00 0.00 40.00",
          "X2/8821 一般客户/科目8821 -200.00 50.00 0.00 50.00 0.00 -150.00", "合计 800.00 450.00 120.00 450.00 120.00 1130.00"}},
        {"district with accounts", [&](WlCond& c) { c.kind = 8; c.detailBy = WlRole::Account; },
         {"Z1/8820 华东/科目8820 1000.00 360.00 120.00 360.00 120.00 1240.00", "Z2/8820 华北/科目8820 0.00 40.00 0.00 40.00 0.00 40.00",
          "Z2/8821 华北/科目8821 -200.00 50.00 0.00 50.00 0.00 -150.00", "合计 800.00 450.00 120.00 450.00 120.00 1130.00"}},
    };
    for (const Case& k : cases) {
        // Every case starts from a fresh condition over months 1 to 3, and its function then
        // overwrites the kind and whatever else it needs. Nothing carries over from one case to
        // the next.
        WlCond c = cond(1, 1, 3);
        c.includeUnposted = true;
        k.set(c);
        // The condition is checked before it is loaded, so a refused case is reported with its
        // message and not only by the exception of the loader.
        EXPECT_EQ(c.checkText(), QString()) << k.name;
        EXPECT_EQ(rowsText(LoadWlBalance(*sys, c)), k.rows) << k.name;
    }
    // The detail ledger of the department view follows the same grouping.
    WlCond d = cond(24, 3, 3);
    d.includeUnposted = true;
    role(WlRole::Unit, WlRole::Dept)(d);
    QStringList keys;
    for (const WlDetailRow& r : LoadWlDetail(*sys, d).rows)
        if (r.kind == WlDetailRow::Line) keys << r.code1 + QLatin1Char('/') + r.code2;
    EXPECT_EQ(keys, (QStringList{"C9901/Q2", "C9902/Q2"}));
    // Pairs a view does not offer are refused.
    for (auto [kind, g, dd] : {std::tuple{1, WlRole::Dept, WlRole::Unit}, std::tuple{4, WlRole::Unit, WlRole::Unit},
                               std::tuple{5, WlRole::Unit, WlRole::Dept}, std::tuple{7, WlRole::Unit, WlRole::Account}}) {
        WlCond c = cond(kind, 1, 2);
        // With a project class set, kind 5 can be refused only for its pair of roles, not for a
        // missing class. The other kinds in the list are refused for their pairs as well.
        c.itemClass = QStringLiteral("01");
        // The refused pairs include a role used twice (unit by unit) and items that do not belong
        // to the view, such as a department in the project table or a unit as the group of the
        // class table.
        role(g, dd)(c);
        EXPECT_EQ(c.checkText(), QStringLiteral("明细对象不合法！")) << kind;
        EXPECT_THROW(LoadWlBalance(*sys, c), std::invalid_argument) << kind;
    }
}

TEST_F(CurrentEngine, DetailLedgerOfOneCustomerWithOpeningItemsAndLines)
{
    WlCond c = cond(22, 1, 2);
    c.unit = QStringLiteral("C9901");
    WlDetailResult r = LoadWlDetail(*sys, c);
    ASSERT_TRUE(r.complete);
    // One opening, two lines, the subtotal of the pair and the total. The size is asserted because
    // every check below indexes the rows.
    ASSERT_EQ(r.rows.size(), 5);
    EXPECT_EQ(r.rows[0].kind, WlDetailRow::Opening);
    EXPECT_EQ(r.rows[0].digest, QStringLiteral("上年结转"));
    EXPECT_EQ(r.rows[0].balance, Y(1000));
    EXPECT_EQ(r.rows[1].kind, WlDetailRow::Line);
    // Voucher type and number together identify the voucher of the line; the expected text joins
    // them.
    EXPECT_EQ(r.rows[1].csign + QString::number(r.rows[1].ino), QStringLiteral("记1"));
    EXPECT_EQ(r.rows[1].md, Y(300));
    // Each line carries the balance after itself: 1000 + 300 = 1300 here, then 1300 - 120 = 1180
    // on the next line.
    EXPECT_EQ(r.rows[1].balance, Y(1300));
    EXPECT_EQ(r.rows[2].mc, Y(120));
    EXPECT_EQ(r.rows[2].period, 2);
    EXPECT_EQ(r.rows[2].balance, Y(1180));
    EXPECT_EQ(r.rows[3].kind, WlDetailRow::Subtotal);
    EXPECT_EQ(r.rows[3].md, Y(300));
    EXPECT_EQ(r.rows[3].mc, Y(120));
    EXPECT_EQ(r.rows[4].kind, WlDetailRow::Total);
    EXPECT_EQ(r.rows[4].balance, Y(1180));

    // From month 2 the opening row reads 期初余额 with month 1 inside it.
    c.monthFrom = 2;
    r = LoadWlDetail(*sys, c);
    ASSERT_GE(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].digest, QStringLiteral("期初余额"));
    EXPECT_EQ(r.rows[0].balance, Y(1300));

    // Every customer: pairs in code order, an unposted line only when asked, marked.
    c = cond(22, 1, 3);
    r = LoadWlDetail(*sys, c);
    // The total closes on both customers together, 1180 - 150 = 1030. With the unposted 40 of
    // month 3 it becomes 1070 below.
    EXPECT_EQ(r.rows.last().balance, Y(1030));
    c.includeUnposted = true;
    r = LoadWlDetail(*sys, c);
    EXPECT_EQ(r.rows.last().balance, Y(1070));
    // Only Line rows are tested for the posted flag, so openings and subtotals cannot be picked
    // up, whatever that flag holds for them. The assertion after it must come before the iterator
    // is used.
    const auto unposted = std::find_if(r.rows.begin(), r.rows.end(), [](const WlDetailRow& d) { return d.kind == WlDetailRow::Line && !d.posted; });
    ASSERT_NE(unposted, r.rows.end());
    EXPECT_EQ(unposted->code1, QStringLiteral("C9902"));
    EXPECT_EQ(unposted->code2, QStringLiteral("8820"));

    // The supplier's ledger by salesperson.
    c = cond(36, 1, 2);
    // In this view the first key is the salesperson, here by name, and the supplier comes second.
    // The four rows are opening, line, subtotal and total, and the credit of 80 takes -500 to
    // -580.
    r = LoadWlDetail(*sys, c);
    ASSERT_EQ(r.rows.size(), 4);
    EXPECT_EQ(r.rows[0].code1, QStringLiteral("王五"));
    EXPECT_EQ(r.rows[0].balance, Y(-500));
    EXPECT_EQ(r.rows[3].balance, Y(-580));
}

TEST_F(CurrentEngine, ThreeColumnDetailCarriesOneBalanceWithMonthAndYearTotals)
{
    WlCond c = cond(23, 2, 2);
    c.unit = QStringLiteral("C9901");
    const WlDetailResult r = LoadWlDetail(*sys, c);
    // With one running balance there is no subtotal or total row. The period closes with a month
    // line and a year line, after the opening of 1300 and the one line of month 2.
    ASSERT_EQ(r.rows.size(), 4);
    EXPECT_EQ(r.rows[0].balance, Y(1300));
    EXPECT_EQ(r.rows[1].balance, Y(1180));
    EXPECT_EQ(r.rows[2].kind, WlDetailRow::MonthTotal);
    EXPECT_EQ(r.rows[2].mc, Y(120));
    EXPECT_EQ(r.rows[3].kind, WlDetailRow::YearTotal);
    EXPECT_EQ(r.rows[3].md, Y(300)); // month 1 counts in the year
    EXPECT_EQ(r.rows[3].mc, Y(120));
}

TEST_F(CurrentEngine, RowsFollowTheOperatorsCustomerRights)
{
    // Operator u9 (no supervisor) may read C9901 only, with auxiliary rights in force.
    rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
    // The supervisor's view is not bound by these rights, so with a supervisor in the session the
    // checks below would say nothing. The test ends here if the operator is not the restricted
    // one.
    ASSERT_FALSE(sys->CurUser().IsMaster);
    const QStringList onlyOwn{"C9901/8820 甲公司/科目8820 1000.00 300.00 120.00 300.00 120.00 1180.00",
                              "合计 1000.00 300.00 120.00 300.00 120.00 1180.00"};
    EXPECT_EQ(rowsText(LoadWlBalance(*sys, cond(2, 1, 2))), onlyOwn);
    WlCond d = cond(22, 1, 2);
    const WlDetailResult r = LoadWlDetail(*sys, d);
    for (const WlDetailRow& row : r.rows)
        EXPECT_NE(row.code1, QStringLiteral("C9902"));
    // The total row has no customer code, so the loop above would not notice the amounts of C9902
    // inside it. The figure shows it: 1180 instead of the 1030 of both customers.
    EXPECT_EQ(r.rows.last().balance, Money::fromUnits(1180));
    // Suppliers are not under rights here.
    EXPECT_EQ(LoadWlBalance(*sys, cond(12, 1, 2)).rows.size(), 2);
    // Without the rights check (the supervisor's view) both customers come back.
    EXPECT_EQ(LoadWlBalance(*sys, cond(2, 1, 2), nullptr, false).rows.size(), 3);
}

TEST_F(CurrentEngine, UnitTableClosesWithOneRowPerForeignCurrency)
{
    // The account is kept in a foreign currency and takes customers. The balance rows that follow
    // repeat 710 yuan for 100 dollars in all twelve months without movement, so opening and
    // closing are equal whichever months are read.
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson, cexch_name)"
                              " VALUES ('资产', '8822', '应收美元', 1, 1, 1, 1, 0, 0, 0, 0, '美元')"));
    for (int p = 1; p <= 12; ++p)
        c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cexch_name, ccus_id, iperiod, cbegind_c, mb, mb_f, cendd_c, me, me_f)"
                                  " VALUES ('8822', '美元', 'C9902', ?, '借', ?, ?, '借', ?, ?)"),
                   {p, Y(710).toDb(), Y(100).toDb(), Y(710).toDb(), Y(100).toDb()});
    // The session is started again after the account is added, and the table is read only then.
    startSession();
    const WlBalanceResult r = LoadWlBalance(*sys, cond(2, 1, 2));
    ASSERT_FALSE(r.rows.isEmpty());
    const WlBalanceRow& cur = r.rows.last();
    EXPECT_EQ(cur.kind, WlRowKind::Currency);
    EXPECT_EQ(cur.currency, QStringLiteral("美元"));
    EXPECT_EQ(cur.f.mb_f, Y(100));
    EXPECT_EQ(cur.f.me_f, Y(100));
    EXPECT_EQ(cur.f.me, Y(710));
    // The currency row comes after the total, so the total is the last row but one. It also takes
    // in the yuan value of the dollar account: 1030 + 710 = 1740.
    EXPECT_EQ(r.rows[r.rows.size() - 2].kind, WlRowKind::Total);
    EXPECT_EQ(r.rows[r.rows.size() - 2].f.me, Y(1030 + 710));
}

// Quantities are summed only where the table reads an account kept in a unit: one such
// account among plain ones still shows its quantities, and the plain ones none.
TEST_F(CurrentEngine, TableShowsTheQuantitiesOfAnAccountKeptInAUnit)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson, cmeasure)"
                              " VALUES ('资产', '8823', '应收件数', 1, 1, 1, 1, 0, 0, 0, 0, '件')"));
    // Each month adds 10 yuan and 1 piece, and opens where the month before closed. Month 1 opens
    // at 100 with 5 pieces and month 2 closes at 120 with 7, so months 1 to 2 show 5 opening, 2 in
    // and 7 closing.
    for (int p = 1; p <= 12; ++p)
        c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, iperiod, cbegind_c, mb, nb_s, md, nd_s, cendd_c, me, ne_s)"
                                  " VALUES ('8823', 'C9902', ?, '借', ?, ?, ?, ?, '借', ?, ?)"),
                   {p, Y(100 + 10 * (p - 1)).toDb(), 5.0 + (p - 1), Y(10).toDb(), 1.0, Y(100 + 10 * p).toDb(), 5.0 + p});
    startSession();
    const WlBalanceResult r = LoadWlBalance(*sys, cond(2, 1, 2));
    int withQuantity = 0;
    for (const WlBalanceRow& row : r.rows) {
        // Subtotals, totals and detail rows without any quantity are passed over. Only the row of
        // the new account may be left, which the count after the loop checks; a figure on a plain
        // account would raise it above one.
        if (row.kind != WlRowKind::Detail || (row.f.nb == 0 && row.f.nd == 0 && row.f.ne == 0)) continue;
        ++withQuantity;
        EXPECT_EQ(row.code1, QStringLiteral("C9902"));
        EXPECT_DOUBLE_EQ(row.f.nb, 5.0);
        EXPECT_DOUBLE_EQ(row.f.nd, 2.0);
        EXPECT_DOUBLE_EQ(row.f.ne, 7.0);
    }
    const bool seen = withQuantity == 1;
    EXPECT_TRUE(seen);
}

TEST_F(CurrentEngine, StoppedDetailLedgerSaysItIsIncomplete)
{
    books::BookStop stop;
    stop.stop();
    WlCond c = cond(22, 1, 12);
    // Enough lines that the stop is looked at.
    for (int i = 0; i < 300; ++i)
        this->c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, ccode, md, mc, ccus_id)"
                                        " VALUES (4, '记', 1, ?, 1, ?, 1, '8821', ?, 0, 'C9902')"),
                         {100 + i, QDate(2026, 4, 1), Y(1).toDb()});
    // A stopped read returns normally and reports itself through the complete flag, so a caller
    // has to look at the flag before trusting the last balance. The same condition without a stop
    // object reads to the end.
    EXPECT_FALSE(LoadWlDetail(*sys, c, &stop).complete);
    EXPECT_TRUE(LoadWlDetail(*sys, c).complete);
}

// The department right is tested per line: a filled department must be one the operator may read,
// and an empty one passes. The total then covers only what was kept, -200 + 50 = -150.
TEST_F(CurrentEngine, DepartmentRightsBindOnlyLinesThatCarryADepartment)
{
    // Operator u9 may read department Q2 only; customers are not under rights.
    rightsOnly(QStringLiteral("department"), QStringLiteral("Q2"));
    // C9901 on 8820 keeps department Q1 (gone); C9902 on 8821 has none (kept).
    EXPECT_EQ(rowsText(LoadWlBalance(*sys, cond(2, 1, 2))),
              (QStringList{"C9902/8821 乙公司/科目8821 -200.00 50.00 0.00 50.00 0.00 -150.00",
                           "合计 -200.00 50.00 0.00 50.00 0.00 -150.00"}));
}

// Random posted year: each customer's closing = opening + debits - credits, and the customers
// of an account add up to the account's row of the balance table.
TEST_F(CurrentEngine, RandomPostedYearIdentity)
{
    // A fixed seed gives the same vouchers and the same month ranges on every run, so a failure
    // can be repeated.
    QRandomGenerator rnd(20261214);
    const QStringList units{QStringLiteral("C9901"), QStringLiteral("C9902")};
    const QStringList accounts{QStringLiteral("8820"), QStringLiteral("8821")};
    QMap<int, int> numbers;
    for (int p = 3; p <= 12; ++p) {
        const int n = 2 + int(rnd.bounded(4));
        for (int i = 0; i < n; ++i) {
            // Numbers run from 1 within each month. Month 3 starts at 2, since the fixture already
            // holds voucher 1 there.
            const int no = ++numbers[p] + (p == 3 ? 1 : 0);
            const QString acc = accounts[int(rnd.bounded(2))];
            // Lines on 8820 are given a department and a project, lines on 8821 neither, in
            // keeping with the fixture's own lines on these two accounts.
            const bool dept = acc == QLatin1String("8820");
            const int amount = 1 + int(rnd.bounded(5000));
            // Exactly one side of the line gets the amount and the other is 0. The amount is at
            // least 1, so no empty line is made.
            const bool debit = rnd.bounded(2) == 0;
            voucher(p, no, {{acc, units[int(rnd.bounded(2))], dept ? QVariant(QStringLiteral("Q1")) : none(),
                             dept ? QVariant(QStringLiteral("Q01")) : none(), QStringLiteral("张三"), debit ? amount : 0, debit ? 0 : amount}});
        }
        // Each month is posted once its vouchers are complete, and the months go in ascending
        // order, so every month follows on from balances that are already posted.
        post(p);
    }
    startSession();
    for (int trial = 0; trial < 4; ++trial) {
        const int m1 = 1 + int(rnd.bounded(12));
        // The end month lies between m1 and 12. For m1 = 10 the bound is 3, which gives an offset
        // of 0 to 2; for m1 = 12 the bound is 1 and the end month is 12.
        const int m2 = m1 + int(rnd.bounded(13 - m1));
        for (const QString& acc : accounts) {
            const WlBalanceResult r = LoadWlBalance(*sys, cond(1, m1, m2, acc));
            Money closing;
            for (const WlBalanceRow& b : r.rows) {
                // The total row repeats the sum of the detail rows; adding it would double the
                // closing.
                if (b.kind != WlRowKind::Detail) continue;
                EXPECT_EQ(b.f.me, b.f.mb + b.f.md - b.f.mc) << b.code2.toStdString() << " " << m1 << "-" << m2;
                closing += b.f.me;
            }
            books::balance::Yeb y;
            books::balance::YeQuery q;
            // The query is narrowed to one account by equal start and end codes and to grade 1, so
            // the general balance table is asked for the very figure that the customers add up to.
            q.startPeriod = m1;
            q.endPeriod = m2;
            q.kmStart = acc;
            q.kmEnd = acc;
            q.gradeStart = 1;
            q.gradeEnd = 1;
            books::balance::applyQuery(y, q);
            Money fromTable;
            bool found = false;
            for (const books::balance::YeRow& row : y.NewYeToGrid(*sys, books::balance::Yeb::GetYEBNum())) {
                if (row.code != acc) continue;
                found = true;
                // The grid holds display text: a zero amount may be an empty cell, and the side
                // stands in a cell of its own. The empty cell is read as 0 and a credit is turned
                // negative, to match the signed closing.
                const Money m = Money::parse(row.cells[books::balance::colEndAmt].isEmpty() ? QStringLiteral("0") : row.cells[books::balance::colEndAmt]);
                fromTable = row.cells[books::balance::colEndDir] == QStringLiteral("贷") ? -m : m;
            }
            // Without this check an account missing from the table would leave fromTable at zero
            // and could agree with a closing of zero by chance.
            ASSERT_TRUE(found) << acc.toStdString();
            EXPECT_EQ(closing, fromTable) << acc.toStdString() << " " << m1 << "-" << m2;
            // The detail ledger of the account ends on the same balance.
            const WlDetailResult d = LoadWlDetail(*sys, cond(21, m1, m2, acc));
            // A ledger with nothing to show has no last row, so the comparison is made only when
            // there are rows. The last row is the total.
            if (!d.rows.isEmpty()) { EXPECT_EQ(d.rows.last().balance, closing) << acc.toStdString(); }
        }
    }
}

TEST_F(CurrentEngine, BatchesMakeTheWholeBookAndTheFirstComesBeforeTheRest)
{
    // 300 posted lines of C9902 on 8821 in April.
    for (int i = 0; i < 300; ++i)
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, ccode, md, mc, ccus_id, cdigest)"
                                  " VALUES (4, '记', 1, ?, 1, ?, 1, '8821', ?, 0, 'C9902', ?)"),
                   {100 + i, QDate(2026, 4, 1 + i % 28), Y(1 + i).toDb(), QStringLiteral("批%1").arg(i)});
    struct Case {
        int kind;
        QString unit;
    };
    // Covers the ledger by account and by unit over all units, the latter narrowed to one unit as
    // well, and the three-column ledger, whose month and year totals have to come out the same
    // when read in parts.
    for (const Case& k : {Case{21, {}}, Case{22, {}}, Case{22, QStringLiteral("C9902")}, Case{23, QStringLiteral("C9902")}}) {
        WlCond c = cond(k.kind, 1, 12);
        c.unit = k.unit;
        c.includeUnposted = true;
        const QStringList whole = detailRowsText(LoadWlDetail(*sys, c).rows);
        // More rows than the 300 inserted lines, so the parts of 37 below need many rounds. The
        // comparison also cannot hold between two empty lists.
        ASSERT_GT(whole.size(), 300) << k.kind;
        // On the session's connection and through a cursor (the window's read) alike.
        for (bool cursor : {false, true}) {
            // The arguments after the condition are the rights check, the digest options (none
            // here) and whether to read through a cursor. Both ways of reading must give the rows
            // of LoadWlDetail.
            WlDetailRun run(*sys, c, true, nullptr, cursor);
            // fetch() appends to this list and does not clear it, so after the last part it holds
            // the whole book.
            QVector<WlDetailRow> rows;
            ASSERT_TRUE(run.fetch(rows, 5)) << k.kind;
            // One screen, not the book: at most the asked rows and a pair's closing and opening.
            EXPECT_GE(rows.size(), 5);
            EXPECT_LE(rows.size(), 8);
            // Other statements of the session between the parts leave the read whole.
            while (run.fetch(rows, 37)) EXPECT_TRUE(sys->AccConn()->scalar(QStringLiteral("SELECT count(*) FROM customer")).isValid());
            EXPECT_TRUE(run.complete());
            EXPECT_EQ(detailRowsText(rows), whole) << k.kind << " " << cursor;
            // Asking again after the end returns false and does not start the read over.
            EXPECT_FALSE(run.fetch(rows, 5)) << "a finished run stays finished";
        }
    }
    // The 300 lines of the one unit close on the running balance: -200 + 50 + Σ 1..300.
    WlCond one = cond(22, 1, 12);
    one.unit = QStringLiteral("C9902");
    one.account = QStringLiteral("8821");
    const WlDetailResult r = LoadWlDetail(*sys, one);
    EXPECT_EQ(r.rows.last().kind, WlDetailRow::Total);
    // The sum of 1 to 300 is 300 * 301 / 2 = 45150, so the balance ends at -150 + 45150 = 45000.
    EXPECT_EQ(r.rows.last().balance, Y(-200 + 50 + 300 * 301 / 2));
}

TEST_F(CurrentEngine, OpeningOnlyPairsMergeInKeyOrderWithThePairsOfLines)
{
    // March: only C9902's unposted line on 8820 moves; C9901 on 8820 and C9902 on 8821 show
    // their openings alone, each in its place by account and unit.
    WlCond c = cond(21, 3, 3);
    c.includeUnposted = true;
    const QStringList rows = detailRowsText(LoadWlDetail(*sys, c).rows);
    const int opening = int(WlDetailRow::Opening), line = int(WlDetailRow::Line), sub = int(WlDetailRow::Subtotal),
              total = int(WlDetailRow::Total);
    // The rows follow account, then unit, so C9902 on 8820 stands between the two pairs that have
    // only an opening. Those pairs get no subtotal, and C9902 on 8820 has no opening row because
    // it starts from zero. The total adds the openings to the line: 1180 + 40 - 150 = 1070.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("%1 8820/C9901 期初余额 0.00 0.00 1180.00").arg(opening),
                                 QStringLiteral("%1 8820/C9902 摘要3-1 40.00 0.00 40.00").arg(line),
                                 QStringLiteral("%1 8820/C9902 小计 40.00 0.00 40.00").arg(sub),
                                 QStringLiteral("%1 8821/C9902 期初余额 0.00 0.00 -150.00").arg(opening),
                                 QStringLiteral("%1 / 合计： 40.00 0.00 1070.00").arg(total)}));
}

TEST_F(CurrentEngine, UnitLedgerInAForeignStyleNamesItsCurrencies)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson, cexch_name)"
                              " VALUES ('资产', '8822', '应收美元', 1, 1, 1, 1, 0, 0, 0, 0, '美元')"));
    // Two posted vouchers on the dollar account: 100 dollars for 710 yuan on the debit side, then
    // 30 dollars for 213 yuan on the credit side.
    for (auto [no, md_f, md, mc_f, mc] : {std::tuple{7, 100, 710, 0, 0}, std::tuple{8, 0, 0, 30, 213}})
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, ccode, cexch_name,"
                                  " md, mc, md_f, mc_f, ccus_id, cdigest) VALUES (2, '记', 1, ?, 1, ?, 1, '8822', '美元', ?, ?, ?, ?, 'C9902', '外币')"),
                   {no, QDate(2026, 2, 20), Y(md).toDb(), Y(mc).toDb(), Y(md_f).toDb(), Y(mc_f).toDb()});
    startSession();
    WlCond c = cond(22, 1, 2);
    c.unit = QStringLiteral("C9902");
    // This switch turns on both the currency rows after the total and the currency name in the
    // subtotals of accounts kept in a currency. It is off again at the end of the test.
    c.currencyRows = true;
    const WlDetailResult r = LoadWlDetail(*sys, c);
    ASSERT_GE(r.rows.size(), 3);
    const WlDetailRow& cur = r.rows.last();
    EXPECT_EQ(cur.kind, WlDetailRow::Currency);
    // The two full-width spaces belong to the digest and set the currency name in below the total.
    EXPECT_EQ(cur.digest, QStringLiteral("　　美元"));
    EXPECT_EQ(cur.md_f, Y(100));
    EXPECT_EQ(cur.mc_f, Y(30));
    // The foreign balance is 100 - 30 = 70 dollars. The yuan balance of the same account, checked
    // further down, is 710 - 213 = 497.
    EXPECT_EQ(cur.balance_f, Y(70));
    EXPECT_EQ(r.rows[r.rows.size() - 2].kind, WlDetailRow::Total);
    // Searched by kind and account, since the ledger of C9902 also has a subtotal for 8821, which
    // is kept in yuan.
    const auto usd = std::find_if(r.rows.begin(), r.rows.end(), [](const WlDetailRow& d) {
        return d.kind == WlDetailRow::Subtotal && d.code2 == QLatin1String("8822");
    });
    ASSERT_NE(usd, r.rows.end());
    EXPECT_EQ(usd->digest, QStringLiteral("小计:美元"));
    EXPECT_EQ(usd->balance, Y(497));
    // The amount styles keep plain subtotals and no currency row.
    c.currencyRows = false;
    for (const WlDetailRow& d : LoadWlDetail(*sys, c).rows) {
        EXPECT_NE(d.kind, WlDetailRow::Currency);
        if (d.kind == WlDetailRow::Subtotal) { EXPECT_EQ(d.digest, QStringLiteral("小计")); }
    }
}

TEST_F(CurrentEngine, DigestOptionsAddTheChosenItemsToTheLines)
{
    // The options are tied to a book by its title, so AccBook is set to the title of the ledger
    // that is read. The run is given a pointer to this object, which is declared first and
    // therefore lives longer than the run.
    books::clsDigestDisp digest;
    digest.AccBook = wlTitle(21);
    digest.bDept = true;
    digest.bBusName = true;
    WlCond c = cond(21, 1, 1, QStringLiteral("8820"));
    WlDetailRun run(*sys, c, true, &digest);
    QVector<WlDetailRow> rows;
    // The loop has no body because fetch() itself appends the rows; it ends when the book is
    // finished.
    while (run.fetch(rows, 10)) {
    }
    const auto line = std::find_if(rows.begin(), rows.end(), [](const WlDetailRow& d) { return d.kind == WlDetailRow::Line; });
    ASSERT_NE(line, rows.end());
    // The chosen items follow the digest, joined by underscores. The department appears with its
    // name 销售一部, not with its code Q1.
    EXPECT_EQ(line->digest, QStringLiteral("摘要1-1_销售一部_张三"));
    // Without options the digest stands alone.
    const WlDetailResult plain = LoadWlDetail(*sys, c);
    const auto p = std::find_if(plain.rows.begin(), plain.rows.end(), [](const WlDetailRow& d) { return d.kind == WlDetailRow::Line; });
    ASSERT_NE(p, plain.rows.end());
    EXPECT_EQ(p->digest, QStringLiteral("摘要1-1"));
}

TEST_F(CurrentEngine, CreditLinesShowOnlyWhenAskedAndClassedOptionReadsAA)
{
    c->Execute(QStringLiteral("UPDATE customer SET iCusCreLine = ? WHERE cCusCode = 'C9901'"), {Y(50000).toDb()});
    for (int kind : {1, 2}) {
        WlCond w = cond(kind, 1, 2);
        const auto withoutCredit = LoadWlBalance(*sys, w);
        for (const WlBalanceRow& r : withoutCredit.rows) EXPECT_TRUE(r.credit.isZero());
        w.showCredit = true;
        bool seen = false;
        for (const WlBalanceRow& r : LoadWlBalance(*sys, w).rows) {
            // The customer is the second key in the table by account (kind 1) and the first in the
            // table by unit (kind 2), so both are looked at. The total is not an own row, and its
            // credit line must stay empty.
            const bool own = r.kind == WlRowKind::Detail && (r.code1 == QLatin1String("C9901") || r.code2 == QLatin1String("C9901"));
            EXPECT_EQ(r.credit, own ? Y(50000) : Money()) << kind << " " << r.code1.toStdString() << " " << r.code2.toStdString();
            // Records that the customer's row was met at all. Otherwise a table without C9901
            // would pass the loop.
            seen = seen || own;
        }
        EXPECT_TRUE(seen) << kind;
        WlBalanceSource src(sys, w);
        const books::BookLayout l = src.layout(books::PageStyle::Je);
        // The column is part of the layout whether or not credit lines are asked for; only its
        // width changes, to 0 when they are not. That is why the index taken from this layout
        // still serves for the second one after setCond().
        ASSERT_GE(l.indexOf(QStringLiteral("credit")), 0);
        EXPECT_GT(l.columns[l.indexOf(QStringLiteral("credit"))].width, 0);
        w.showCredit = false;
        src.setCond(w);
        EXPECT_EQ(src.layout(books::PageStyle::Je).columns[l.indexOf(QStringLiteral("credit"))].width, 0);
    }

    // Both options are removed first, to check that a missing one reads as not set. Afterwards 0
    // reads the entry 40 and 1 the entry 41, and "TRUE" in capitals counts as set.
    c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cID IN ('40', '41')"));
    EXPECT_FALSE(IsWlClassed(*sys, 0));
    c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '40', 'bWlClass40', 'TRUE')"));
    c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '41', 'bWlClass41', 'False')"));
    EXPECT_TRUE(IsWlClassed(*sys, 0));
    EXPECT_FALSE(IsWlClassed(*sys, 1));
}

// What the kind lookup gives a code by its key field name: the flag, not the name, picks the
// customer or the supplier of a shared code; archives that look a name up give its code.
TEST_F(CurrentEngine, KindNamesByKeyField)
{
    // Gives a customer the code of an existing supplier, so that V9901 has two names and only the
    // flag can tell them apart.
    customer(QStringLiteral("V9901"), QStringLiteral("同号客户"), QStringLiteral("X1"), QStringLiteral("Z1"), 99904);
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName) VALUES ('P9', '赵六')"));
    c->Execute(QStringLiteral("INSERT INTO InventoryClass (cInvCCode, cInvCName) VALUES ('01', '原材料')"));
    c->Execute(QStringLiteral("INSERT INTO Inventory (cInvCode, cInvName, cInvCCode) VALUES ('I001', '钢板', '01')"));
    c->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name) VALUES ('97', '试验', '试验大类')"));
    struct Case {
        const char* field;
        const char* code;
        int flag;
        const char* want;
    };
    // Accounts and units are answered with their name. Departments, persons, classes, districts,
    // inventory and project classes are answered with their code, whether the input was the name
    // or the code itself. An empty field is looked up as a project class. Field names are matched
    // with their case, so "CCODE" finds nothing, and an unknown code gives an empty text.
    const Case cases[] = {{"cCode", "7740", 0, "科目7740"},     {"ccus_id", "V9901", 1, "丙公司"},   {"ccus_id", "V9901", 0, "同号客户"},
                          {"csup_id", "V9901", 1, "丙公司"},    {"cDwCode", "C9901", 0, "甲公司"},   {"cdept_id", "销售一部", 0, "Q1"},
                          {"cDeptCode", "Q2", 0, "Q2"},         {"cName", "赵六", 0, "P9"},          {"cPerson", "P9", 0, "P9"},
                          {"cDwCCode", "原料供应商", 1, "Y1"},  {"cDwCCode", "一般客户", 0, "X2"},   {"cDwDCode", "Z2", 0, "Z2"},
                          {"cInvCode", "钢板", 0, "I001"},      {"cInvCCode", "原材料", 0, "01"},    {"cItemCode", "试验大类", 0, "97"},
                          {"", "试验大类", 0, "97"},            {"ccode_name", "7740", 0, ""},       {"CCODE", "7740", 0, ""},
                          {"ccus_id", "无此单位", 0, ""}};
    // The many-row form answers the same, each flag on its own.
    DwKindNames many[] = {DwKindNames(*sys, 0), DwKindNames(*sys, 1)};
    for (const Case& k : cases) {
        const QString field = QString::fromLatin1(k.field), code = QString::fromUtf8(k.code);
        EXPECT_EQ(GetDwKindName(*sys, field, code, k.flag), QString::fromUtf8(k.want)) << k.field << " " << k.code;
        EXPECT_EQ(many[k.flag](field, code), QString::fromUtf8(k.want)) << k.field << " " << k.code;
    }
}

TEST(WlHelp, TopicsByKindAndSide)
{
    // The customer and the supplier form of the same view have separate topics, as 1 and 11 show.
    // A number that is not a kind, such as 9 or 40, gives 0.
    const std::pair<int, int> cases[] = {{1, 90200096}, {11, 90200050}, {2, 90200403}, {18, 90200044}, {21, 90200095},
                                         {33, 90200052}, {29, 90200091}, {39, 90200045}, {9, 0}, {40, 0}};
    for (auto [kind, id] : cases) EXPECT_EQ(wlHelpId(kind), id) << kind;
}

// The unit views: the table's columns with the unit's class and district, only the side's
// rows, and the class and district books add up to them.
TEST_F(CurrentEngine, UnitViewsCarryTheTablesAndAgreeWithTheClassAndDistrictBooks)
{
    const QStringList extra{QStringLiteral("cdwccode"), QStringLiteral("cdwdcode")};
    // Works on a copy and returns it in lower case, so that column names are compared without
    // regard to case.
    auto lower = [](QStringList l) {
        for (QString& s : l) s = s.toLower();
        return l;
    };
    // The lists are compared in order: first the columns of the table as they stand, then class
    // and district at the end. A column added to a table therefore has to reach its views as well.
    for (auto [view, table] : {std::pair{"Ap_GlSumCust", "GL_accass"}, std::pair{"Ap_GlSumVend", "GL_accass"},
                               std::pair{"Ap_GlDetailCust", "GL_accvouch"}, std::pair{"Ap_GlDetailVend", "GL_accvouch"}})
        EXPECT_EQ(lower(c->columns(QLatin1String(view))), lower(c->columns(QLatin1String(table))) + extra) << view;
    // Adding class and district must neither drop a line nor repeat one, so the view has as many
    // rows as the table has customer lines.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ap_GlDetailCust")).toInt(),
              c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccus_id IS NOT NULL")).toInt());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ap_GlSumVend WHERE csup_id IS NULL OR ccus_id IS NOT NULL")).toInt(), 0);

    struct Case {
        int kind;
        const char* view;
        const char* key;
    };
    // Balances of months 1 to 2 by class (district) item from the balance view.
    for (const Case& k : {Case{7, "Ap_GlSumCust", "cDwCCode"}, Case{8, "Ap_GlSumCust", "cDwDCode"}, Case{17, "Ap_GlSumVend", "cDwCCode"},
                          Case{18, "Ap_GlSumVend", "cDwDCode"}}) {
        QMap<QString, QStringList> fromView;
        // Debits and credits are summed over both months, but the closing is taken from month 2
        // alone, because a balance is a state and adding two months would count it twice. A credit
        // closing is turned negative, as the book shows it.
        for (DbQuery q = c->query(QStringLiteral("SELECT %1, SUM(md), SUM(mc),"
                                                 " SUM(CASE WHEN iperiod = 2 THEN CASE WHEN cendd_c = '贷' THEN -me ELSE me END ELSE 0 END)"
                                                 " FROM %2 WHERE iperiod BETWEEN 1 AND 2 GROUP BY %1")
                                      .arg(QLatin1String(k.key), QLatin1String(k.view)));
             q.next();)
            fromView[q.value(0).toString()] = {Money::fromDb(q.value(1)).toString(2), Money::fromDb(q.value(2)).toString(2),
                                               Money::fromDb(q.value(3)).toString(2)};
        WlCond cb = cond(k.kind, 1, 2, QString());
        // Without detail rows the book gives one Summary row for each class or district, the same
        // grouping as in the query above. The total row is left out by the test on the kind.
        cb.detailRows = false;
        QMap<QString, QStringList> fromBook;
        for (const WlBalanceRow& r : LoadWlBalance(*sys, cb).rows)
            if (r.kind == WlRowKind::Summary) fromBook[r.code1] = {r.f.md.toString(2), r.f.mc.toString(2), r.f.me.toString(2)};
        // Two empty maps would be equal, so at least one row is required before the comparison.
        EXPECT_FALSE(fromBook.isEmpty()) << k.kind;
        EXPECT_EQ(fromBook, fromView) << k.kind;
    }
    EXPECT_EQ(Money::fromDb(c->scalar(QStringLiteral("SELECT CASE WHEN cendd_c = '贷' THEN -me ELSE me END FROM Ap_GlSumCust"
                                                     " WHERE cDwCCode = 'X2' AND iperiod = 2"))),
              Y(-150));

    // Posted lines by district and unit from the line view: each pair's last balance in the
    // district ledger, the opening items of period 0 included.
    for (const Case& k : {Case{27, "Ap_GlDetailCust", "cDwCCode"}, Case{28, "Ap_GlDetailCust", "cDwDCode"},
                          Case{38, "Ap_GlDetailVend", "cDwDCode"}}) {
        const QString unit = sideOf(k.kind) == WlSide::Customer ? QStringLiteral("ccus_id") : QStringLiteral("csup_id");
        QMap<QString, QString> fromView;
        // Takes what the ledger itself adds up: the opening items of period 0 and the posted lines
        // of months 1 and 2, leaving out lines whose flag is neither empty nor 2. The sum of debit
        // less credit is then the closing of the pair.
        for (DbQuery q = c->query(QStringLiteral("SELECT %1, %2, SUM(md - mc) FROM %3 WHERE iperiod BETWEEN 0 AND 2"
                                                 " AND (ibook = 1 OR iperiod = 0) AND (iflag IS NULL OR iflag = 2) GROUP BY %1, %2")
                                      .arg(QLatin1String(k.key), unit, QLatin1String(k.view)));
             q.next();)
            fromView[q.value(0).toString() + QLatin1Char('/') + q.value(1).toString()] = Money::fromDb(q.value(2)).toString(2);
        QMap<QString, QString> fromBook;
        // Rows come in ledger order and each one overwrites the entry of its pair, so the last
        // running balance remains. Opening rows count too, because a pair without lines has no
        // other row.
        for (const WlDetailRow& r : LoadWlDetail(*sys, cond(k.kind, 1, 2, QString())).rows)
            if (r.kind == WlDetailRow::Line || r.kind == WlDetailRow::Opening) fromBook[r.code1 + QLatin1Char('/') + r.code2] = r.balance.toString(2);
        EXPECT_FALSE(fromBook.isEmpty()) << k.kind;
        EXPECT_EQ(fromBook, fromView) << k.kind;
    }
}

// A line's foreign amount, quantity and currency reach its row, and the running balances
// carry them, only on an account kept in a currency and a unit.
TEST_F(CurrentEngine, DetailLineCarriesForeignAmountAndQuantityOfItsAccount)
{
    // Changes the one posted line of 8821 in month 2 while the account itself is still kept in
    // neither a currency nor a unit.
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET cexch_name = '美元', md_f = ?, nd_s = 2.5 WHERE ccode = '8821' AND iperiod = 2"),
               {Money::parse(QStringLiteral("7.25")).toDb()});
    WlCond w = cond(22, 1, 2);
    w.unit = QStringLiteral("C9902");
    auto line = [&] {
        const WlDetailResult r = LoadWlDetail(*sys, w);
        const auto it = std::find_if(r.rows.begin(), r.rows.end(), [](const WlDetailRow& d) { return d.kind == WlDetailRow::Line; });
        // Without a line, a default row is returned, so the checks on amounts fail in the ordinary
        // way and the end iterator is not read.
        return it == r.rows.end() ? WlDetailRow() : *it;
    };
    WlDetailRow plain = line();
    EXPECT_EQ(plain.md, Y(50));
    EXPECT_EQ(plain.currency, QStringLiteral("美元"));
    // The name of the currency is passed on from the line, but the foreign amount and the quantity
    // stay zero as long as the account is not kept in them.
    EXPECT_TRUE(plain.md_f.isZero());
    EXPECT_EQ(plain.nd, 0.0);
    // Only the account changes here, not the line. After the new session the same line shows 7.25
    // and 2.5, and the running balances equal them because nothing in foreign currency or quantity
    // came before.
    c->Execute(QStringLiteral("UPDATE code SET cexch_name = '美元', cmeasure = '件' WHERE ccode = '8821'"));
    startSession();
    const WlDetailRow kept = line();
    EXPECT_EQ(kept.md_f, Money::parse(QStringLiteral("7.25")));
    EXPECT_EQ(kept.balance_f, Money::parse(QStringLiteral("7.25")));
    EXPECT_EQ(kept.nd, 2.5);
    EXPECT_EQ(kept.balance_s, 2.5);
    EXPECT_EQ(kept.month, 2);
    EXPECT_EQ(kept.csign, QStringLiteral("记"));
}

} // namespace gl::test

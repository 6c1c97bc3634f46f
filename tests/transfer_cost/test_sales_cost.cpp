// Sales-cost transfer: the cost of the goods sold at the stock's average price, the rule for
// quantities sold above stock, the position checks and the voucher.
#include "SalesFixture.h"

#include "periodend/transfer/def/SalesCostCheck.h"
#include "periodend/transfer/gen/SalesCostGenerate.h"
#include "periodend/transfer/gen/VouchTemp.h"

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {
qint64 Q(double q) { return qtyScaled(q); }
} // namespace

TEST(SalesCostValue, QuantityToTransferPriceAndAmountFollowTheRules)
{
    struct Case {
        bool onStock, keep;
        double sold, stockQty;
        double stockAmt;
        const char* out;
        const char* price;
        const char* amount;
        bool marked;
    };
    const Case cases[] = {
        {true, false, 50, 30, 600, "30", "20.00", "600.00", false},   // sold above stock: the stock
        {false, false, 50, 30, 600, "50", "20.00", "1000.00", false}, // by the quantity sold
        {true, false, 10, 30, 600, "10", "20.00", "200.00", false},   // within stock
        {true, false, 2, 3, 100, "2", "33.33", "66.66", false},       // the rounded price counts
        {true, false, 0, -5, -100, "-5", "20.00", "-100.00", true},   // nothing left: not transferred
        {true, true, 0, -5, -100, "-5", "20.00", "-100.00", false},   // ... unless its balance is kept
        {true, false, 4, 0, 50, "0", "0.00", "0.00", true},           // no stock quantity: no price
        {false, false, 4, 0, 50, "4", "0.00", "0.00", false},
        {true, false, 3, 7, 100, "3", "14.29", "42.87", false},
        {true, false, 1.5, 4, 10, "1.5", "2.50", "3.75", false},      // fractional quantities stay exact
    };
    for (const Case& c : cases) {
        SalesCostRow r;
        r.qtySold = Q(c.sold);
        r.stockQty = Q(c.stockQty);
        r.stockAmount = Y(c.stockAmt);
        r.priceDecimals = 2;
        valueSalesCostRow(r, c.onStock, c.keep, Money(), true);
        const std::string at = std::to_string(c.sold) + " of " + std::to_string(c.stockQty);
        EXPECT_EQ(scaledText(r.qtyOut, kQtyDecimals), QString::fromLatin1(c.out)) << at;
        EXPECT_EQ(scaledFixed(r.price, 2), QString::fromLatin1(c.price)) << at;
        EXPECT_EQ(r.amount.toString(2), QString::fromLatin1(c.amount)) << at;
        EXPECT_EQ(r.marked, c.marked) << at;
    }
}

TEST(SalesCostValue, ForeignStockIsValuedInItsCurrencyThenConverted)
{
    SalesCostRow r;
    r.currency = QStringLiteral("美元");
    r.qtySold = Q(3);
    r.stockQty = Q(7);
    r.stockAmount = Y(700);
    r.priceDecimals = 2;
    r.rate = 82765; // 8.2765
    r.rateDecimals = 4;
    valueSalesCostRow(r, true, false, Y(100), true);
    EXPECT_EQ(scaledFixed(r.price, 2), QStringLiteral("14.29"));
    EXPECT_EQ(r.foreign.toString(2), QStringLiteral("42.87"));
    EXPECT_EQ(r.amount.toString(2), QStringLiteral("354.81")); // 42.87 × 8.2765 = 354.813...
    valueSalesCostRow(r, true, false, Y(100), false);
    EXPECT_EQ(r.amount.toString(2), QStringLiteral("5.18")); // 42.87 ÷ 8.2765
}

TEST(SalesCostCheck, PositionRefusalsOfTheDefinitionAndTheGeneration)
{
    CodeRow leaf;
    leaf.end = true;
    leaf.grade = 2;
    leaf.unit = QStringLiteral("个");
    struct Case {
        const char* what;
        std::function<void(CodeRow&, CodeRow&, CodeRow&)> change;
        const char* definition;
        const char* generation;
    };
    const Case cases[] = {
        {"stock leaf with customers", [](CodeRow& s, CodeRow&, CodeRow&) { s.cus = true; },
         "库存商品科目(S)不能有往来(客户，供应商，职员)辅助核算", "库存商品科目的末级科目(S)不能有(客户，供应商，职员)往来辅助核算"},
        {"stock leaf without unit", [](CodeRow& s, CodeRow&, CodeRow&) { s.unit.clear(); }, "库存商品科目(S)必须定义数量核算",
         "库存商品科目的末级科目(S)必须定义数量核算"},
        {"revenue leaf without unit", [](CodeRow&, CodeRow& r, CodeRow&) { r.unit.clear(); }, "商品销售收入科目(R)必须定义数量核算",
         "商品销售收入科目的末级科目(R)必须定义数量核算"},
        {"cost leaf with persons", [](CodeRow&, CodeRow&, CodeRow& c) { c.person = true; },
         "商品销售成本科目(C)不能有往来(客户，供应商，职员)辅助核算", "商品销售成本科目的末级科目(C)不能有(客户，供应商，职员)往来辅助核算"},
        {"cost leaf without unit", [](CodeRow&, CodeRow&, CodeRow& c) { c.unit.clear(); }, "", ""},
        {"departments on the stock leaf only", [](CodeRow& s, CodeRow&, CodeRow&) { s.dept = true; },
         "库存商品科目(S)，商品销售收入科目(R)，商品销售成本科目(C)的末级科目部门核算性质应相同", ""},
        {"project class on two of three", [](CodeRow& s, CodeRow& r, CodeRow& c) {
             s.item = r.item = c.item = true;
             s.itemClass = r.itemClass = QStringLiteral("01");
         },
         "库存商品科目(S)，商品销售收入科目(R)，商品销售成本科目(C)的末级科目项目核算大类应相同", ""},
        {"cost one grade deeper", [](CodeRow&, CodeRow&, CodeRow& c) { c.grade = 3; }, "库存商品科目、商品销售收入科目、商品销售成本科目的科目结构不同",
         "库存商品科目(S)、商品销售收入科目(R)、商品销售成本科目(C)的科目结构不同"},
    };
    for (const Case& k : cases) {
        CodeRow s = leaf, r = leaf, c = leaf;
        s.code = QStringLiteral("S"), r.code = QStringLiteral("R"), c.code = QStringLiteral("C");
        k.change(s, r, c);
        EXPECT_EQ(XsCheck(s, r, c, 0, 0, 0, CheckSide::Definition), QString::fromUtf8(k.definition)) << k.what;
        EXPECT_EQ(XsCheck(s, r, c, 0, 0, 0, CheckSide::Generation), QString::fromUtf8(k.generation)) << k.what;
    }
}

// Two plain commodities and a department commodity over January to March.
TEST(SalesCostGeneration, MonthRangeGivesTheCostLinesAndTheVoucher)
{
    SalesEnv e;
    e.defineSalesCost(true, false);
    answerQuestions(true);
    SalesCostRun run;
    ASSERT_TRUE(GenerateSalesCost(e.sys, 1, 3, QStringLiteral("2026.03"), run)) << shownTexts().join('|').toStdString();
    // Only the first commodity sold more than it had.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("收入科目(890201)贷方数量(50) > 库存科目(890101)期末数量余额(30)\n是否继续结转?")});
    ASSERT_EQ(run.rows.size(), 3); // department 02 has no stock row
    QStringList got;
    for (const SalesCostRow& r : run.rows)
        got << QStringList{r.costCode, r.dept, scaledText(r.qtySold, kQtyDecimals), r.salesAmount.toString(2),
                           scaledText(r.stockQty, kQtyDecimals), scaledText(r.qtyOut, kQtyDecimals), scaledFixed(r.price, 2),
                           r.amount.toString(2), r.stockCode}
                   .join(QLatin1Char(' '));
    EXPECT_EQ(got, (QStringList{"890301  50 1000.00 30 30 20.00 600.00 890101", "890302  2 90.00 3 2 33.33 66.66 890102",
                                "890303 01 2 30.00 5 2 10.00 20.00 890103"}));
    EXPECT_TRUE(run.anyDept);
    EXPECT_FALSE(run.anyForeign);

    const QString digest = salesCostDigest(QStringLiteral("2026.01"), QStringLiteral("2026.03"));
    EXPECT_EQ(digest, QStringLiteral("2026.01至2026.03销售成本结转"));
    EXPECT_EQ(salesCostDigest(QStringLiteral("2026.03"), QStringLiteral("2026.03")), QStringLiteral("2026.03销售成本结转"));
    EXPECT_EQ(lineTexts(salesCostVoucherLines(run.rows, digest)),
              (QStringList{"890101 c600.00 q30", "890301 600.00 q30", "890102 c66.66 q2", "890302 66.66 q2", "890103 c20.00 q2",
                           "890303 20.00 q2"}));

    ASSERT_TRUE(writeSalesCostVoucher(e.sys, e.lo.get(), run.sign, run.rows, digest));
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(vouchTempName(e.sys)));
    QStringList stored;
    for (; !rs.Eof(); rs.MoveNext())
        stored << QStringList{rs.str("inid"), rs.str("ccode"), rs.str("cdept_id"), rs.money("md").toString(2), rs.money("mc").toString(2),
                              rs.str("coutsign"), rs.str("csign"), rs.str("cdigest"), QString::number(rs.integer("ioutperiod"))}
                      .join(QLatin1Char(' '));
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[0], QStringLiteral("1 890101  0.00 600.00 销售成本 记 2026.01至2026.03销售成本结转 3"));
    EXPECT_EQ(stored[5], QStringLiteral("6 890303 01 20.00 0.00 销售成本 记 2026.01至2026.03销售成本结转 3"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(DISTINCT coutno_id) FROM %1").arg(vouchTempName(e.sys))), 1);

    // No to the question abandons the whole run.
    answerQuestions(false);
    EXPECT_FALSE(GenerateSalesCost(e.sys, 1, 3, QStringLiteral("2026.03"), run));
    EXPECT_TRUE(run.rows.isEmpty());
}

TEST(SalesCostGeneration, StockRuleMarksOrAsksAndOneMonthReadsOnlyItsSales)
{
    SalesEnv e;
    // By the quantity sold: asked, the whole 50 transferred at the stock price.
    e.defineSalesCost(false, false);
    answerQuestions(true);
    SalesCostRun run;
    ASSERT_TRUE(GenerateSalesCost(e.sys, 2, 2, QStringLiteral("2026.02"), run));
    ASSERT_EQ(run.rows.size(), 3);
    EXPECT_EQ(scaledText(run.rows[0].qtyOut, kQtyDecimals), QStringLiteral("50"));
    EXPECT_EQ(run.rows[0].amount.toString(2), QStringLiteral("1000.00"));
    // February alone: the second commodity sold nothing yet (its March sale is not read).
    EXPECT_EQ(run.rows[1].qtySold, 0);
    EXPECT_TRUE(run.rows[1].amount.isZero());

    // A commodity with nothing in stock is marked without a question under the stock rule.
    e.c->Execute(QStringLiteral("UPDATE GL_accsum SET ne_s = 0, me = 0 WHERE ccode = '890101' AND iperiod = 2"));
    e.defineSalesCost(true, false);
    answerQuestions(true);
    ASSERT_TRUE(GenerateSalesCost(e.sys, 2, 2, QStringLiteral("2026.02"), run));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    EXPECT_TRUE(run.rows[0].marked);
    EXPECT_TRUE(salesCostVoucherLines({run.rows[0]}, QStringLiteral("d")).empty());
    // Kept balances ask again.
    e.defineSalesCost(true, true);
    answerQuestions(true);
    ASSERT_TRUE(GenerateSalesCost(e.sys, 2, 2, QStringLiteral("2026.02"), run));
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_FALSE(run.rows[0].marked);
}

TEST(SalesCostGeneration, RefusalsBeforeAnythingIsComputed)
{
    SalesEnv e;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int start, end;
        const char* message;
    };
    const Case cases[] = {
        {"end before start", [] {}, 3, 2, "结束月份不能小于开始月份"},
        {"no revenue account marked", [&e] { e.c->Execute(QStringLiteral("UPDATE code SET itrans = NULL WHERE itrans = 3")); }, 1, 3,
         "没定义销售成本结转"},
        {"a second stock account marked", [&e] { e.c->Execute(QStringLiteral("UPDATE code SET itrans = 2 WHERE ccode = '8911'")); }, 1, 3,
         "没定义销售成本结转"},
        {"one more revenue account",
         [&e] { e.code(QStringLiteral("890204"), 2, true, {}, QStringLiteral("个"), false, false, false); }, 1, 3,
         "定义不正确,库存商品科目、商品销售收入科目、商品销售成本科目的科目结构不同"},
        {"cost leaf with customers", [&e] { e.c->Execute(QStringLiteral("UPDATE code SET bcus = 1 WHERE ccode = '890302'")); }, 1, 3,
         "商品销售成本科目的末级科目(890302)不能有(客户，供应商，职员)往来辅助核算"},
        {"no definition row", [&e] { e.c->Execute(QStringLiteral("DELETE FROM GL_bautotran WHERE itype = 40")); }, 1, 3, "没定义销售成本结转"},
    };
    for (const Case& k : cases) {
        e.defineSalesCost(true, false);
        k.setUp();
        answerQuestions(true);
        SalesCostRun run;
        EXPECT_FALSE(GenerateSalesCost(e.sys, k.start, k.end, QStringLiteral("2026.03"), run)) << k.what;
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(k.message)}) << k.what;
        e.c->Execute(QStringLiteral("DELETE FROM code WHERE ccode = '890204'"));
        e.c->Execute(QStringLiteral("UPDATE code SET bcus = 0"));
    }
}

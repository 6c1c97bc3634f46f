// Sales cost at selling or planned price: the difference rate as millionths, the trial rows,
// the structure check and the voucher of each month-end method.
#include "SalesFixture.h"

#include "periodend/transfer/def/SalesCostCheck.h"
#include "periodend/transfer/gen/SalesCostByPrice.h"
#include "periodend/transfer/gen/VouchTemp.h"

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {
// Each formula holds one operator, so splitRateFormula cuts the pair into four terms: opening
// balance plus net movement of the difference account for the numerator, and the same two of the
// stock account for the denominator.
const char* kUp = "差异科目期初余额+差异科目本期净额";
const char* kDown = "库存科目期初余额+库存科目本期净额";

// Fields in order: cost account, quantity, rate, balance, difference, cost, difference account,
// stock account. A row without hasQty prints "-", so that a missing quantity cannot pass for a
// quantity of zero. The rate reads as a percentage with four decimals: 200667 millionths become
// 20.0667.
QStringList trialTexts(const QList<SjTrialRow>& rows)
{
    QStringList out;
    for (const SjTrialRow& r : rows)
        out << QStringList{r.costCode, r.hasQty ? QString::number(r.qty) : QStringLiteral("-"), r.rateText(), r.balance.toString(2),
                           r.difference.toString(2), r.cost.toString(2), r.diffCode, r.stockCode}
                   .join(QLatin1Char(' '));
    return out;
}
} // namespace

TEST(SellingPriceRate, FormulaSplitAndRounding)
{
    struct Split {
        const char* text;
        const char* left;
        const char* op;
        const char* right;
    };
    // A formula may lack its second term. With a trailing operator the right part comes back
    // empty, and with no operator at all the split still reports "+", so a caller finds an
    // operator in both cases.
    const Split splits[] = {{"差异科目期初余额-差异科目本期净额", "差异科目期初余额", "-", "差异科目本期净额"},
                            {"差异科目期末余额+", "差异科目期末余额", "+", ""},
                            {"库存科目期初余额+库存科目本期净额", "库存科目期初余额", "+", "库存科目本期净额"},
                            {"差异科目期初余额", "差异科目期初余额", "+", ""}};
    for (const Split& s : splits) {
        QString l, op, r;
        splitRateFormula(QString::fromUtf8(s.text), l, op, r);
        EXPECT_EQ(QStringList({l, op, r}), QStringList({QString::fromUtf8(s.left), QString::fromUtf8(s.op), QString::fromUtf8(s.right)}))
            << s.text;
    }
    // gsB stays empty although OpUp is set: the text must then drop the operator too, which is why
    // the numerator reads as a single term while the denominator keeps its "-" and both terms.
    SjRunDef d;
    d.gsA = QStringLiteral("差异科目期初余额"), d.OpUp = QStringLiteral("+");
    d.gsC = QStringLiteral("库存科目期初余额"), d.OpDown = QStringLiteral("-"), d.gsD = QStringLiteral("库存科目本期借方");
    EXPECT_EQ(d.formulaText(), QStringLiteral("(差异科目期初余额)/(库存科目期初余额-库存科目本期借方)"));

    // Balance × rate to cents, half away from zero.
    struct Diff {
        double balance;
        qint64 rate;
        const char* diff;
    };
    // The rate is in millionths: 1200 × 200667 / 1000000 = 240.8004, cut to 240.80. The 0.05 rows
    // hit the exact half, 0.05 × 0.5 = 0.025, and must move away from zero on both signs. The last
    // row checks that a large balance times a rate just under one keeps its cents.
    const Diff diffs[] = {{1200, 200667, "240.80"}, {-1200, 200667, "-240.80"}, {0.05, 500000, "0.03"},
                          {-0.05, 500000, "-0.03"}, {100, 0, "0.00"},           {999999.99, 999999, "999998.99"}};
    for (const Diff& x : diffs) EXPECT_EQ(differenceAmount(Y(x.balance), x.rate).toString(2), QString::fromLatin1(x.diff)) << x.balance;
}

TEST(SellingPriceRate, TermsAndRateFromThePostedYear)
{
    SalesEnv e;
    SjRunDef d;
    splitRateFormula(QString::fromUtf8(kUp), d.gsA, d.OpUp, d.gsB);
    splitRateFormula(QString::fromUtf8(kDown), d.gsC, d.OpDown, d.gsD);
    // The range is periods 2 to 3, so the January postings (170 and 1000) make up the opening
    // balances and the February ones (131 and 500) the net movement. March adds nothing to either
    // account.
    DifferenceRate rate(e.sys, d, 2, 3);
    // (170 + 131) / (1000 + 500) = 0.2006666… → 0.200667; the credit-natured difference
    // account reads its credit balance as positive.
    const RateValues v = rate.CalcCyLv(QStringLiteral("891401"), QStringLiteral("891101"), nullptr);
    EXPECT_EQ(v.rate, 200667);
    // The terms keep the order gsA, gsB, gsC, gsD. The fixture posts the difference account as
    // -170 and -131, yet both terms come out positive like the stock terms; otherwise the signs of
    // numerator and denominator would differ.
    EXPECT_EQ(QStringList({v.terms[0].toString(2), v.terms[1].toString(2), v.terms[2].toString(2), v.terms[3].toString(2)}),
              (QStringList{"170.00", "131.00", "1000.00", "500.00"}));
    // Parents give the same sums.
    EXPECT_EQ(rate.CalcCyLv(QStringLiteral("8914"), QStringLiteral("8911"), nullptr).rate, 200667);
    // A zero denominator gives rate 0.
    EXPECT_EQ(rate.CalcCyLv(QStringLiteral("891402"), QStringLiteral("891102"), nullptr).rate, 0);

    // Debit and credit sums are raw; a negative quotient gives a positive rate.
    SjRunDef raw;
    // Nothing was posted to the debit of 891401 in the range, so the numerator is 0 - 131 = -131.
    // The denominator has one term, the 500 debited to stock in February; January's 1000 lies
    // before the range.
    splitRateFormula(QStringLiteral("差异科目本期借方-差异科目本期贷方"), raw.gsA, raw.OpUp, raw.gsB);
    splitRateFormula(QStringLiteral("库存科目本期借方"), raw.gsC, raw.OpDown, raw.gsD);
    DifferenceRate r2(e.sys, raw, 2, 3);
    const RateValues v2 = r2.CalcCyLv(QStringLiteral("891401"), QStringLiteral("891101"), nullptr);
    EXPECT_EQ(v2.terms[0].toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(v2.terms[1].toString(2), QStringLiteral("131.00"));
    EXPECT_EQ(v2.rate, 262000); // |−131 / 500|
    // One month: only February's movements.
    DifferenceRate r3(e.sys, d, 2, 2);
    // The first argument picks the formula term and the second the account to read. That is why
    // term 1, worded for the difference account, gives 1000.00 when it is handed the stock
    // account.
    EXPECT_EQ(r3.GetSjData(2, QStringLiteral("891401"), nullptr).toString(2), QStringLiteral("131.00"));
    EXPECT_EQ(r3.GetSjData(1, QStringLiteral("891101"), nullptr).toString(2), QStringLiteral("1000.00"));
    // With March alone the net movement is zero although the account still carries a balance: the
    // earlier 170 and 131 belong to the opening term.
    DifferenceRate r4(e.sys, d, 3, 3);
    EXPECT_TRUE(r4.GetSjData(2, QStringLiteral("891401"), nullptr).isZero());
}

TEST(SellingPriceGeneration, TrialRowsAndTheVoucherOfEachMonthEndMethod)
{
    SalesEnv e;
    e.defineByPrice("售价法", "综合差异率", "月末结转成本", kUp, kDown);
    // Besides answering Yes, this empties the list of recorded messages, so the text printed if
    // the generation fails comes from this run.
    answerQuestions(true);
    SjRun run;
    ASSERT_TRUE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), run)) << shownTexts().join('|').toStdString();
    // The second commodity has no balance: no row.
    EXPECT_EQ(trialTexts(run.rows), QStringList{QStringLiteral("891301 4 20.0667 1200.00 240.80 959.20 891401 891101")});
    // Label 1 names the stock account as defined, the parent 8911, whereas the trial row shows its
    // leaf 891101.
    EXPECT_EQ(run.labels[1], e.sys.KmName(QStringLiteral("8911")) + QStringLiteral("(8911)"));
    EXPECT_EQ(run.labels[7], QStringLiteral("(差异科目期初余额+差异科目本期净额)/(库存科目期初余额+库存科目本期净额)"));
    const QString digest = QStringLiteral("2026.02至2026.03售价法销售成本结转");
    // Cost and difference debited, the stock credited with the balance: balanced to the cent.
    EXPECT_EQ(lineTexts(sjVoucherLines(e.sys, run.def, run.rows, digest)),
              (QStringList{"891301 959.20 q4", "891401 240.80 q4", "891101 c1200.00 q4"}));
    ASSERT_TRUE(writeSjVoucher(e.sys, e.lo.get(), run.def, run.rows, digest));
    // The voucher lines are read back from the table that vouchTempName gives for this session, in
    // line order; the first line is enough to check the voucher's kind and digest.
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(vouchTempName(e.sys)));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.str("coutsign"), QStringLiteral("售价法销售成本"));
    EXPECT_EQ(rs.str("cdigest"), digest);

    // Adjusting the cost: the difference moves from the difference account to the cost account.
    e.defineByPrice("售价法", "个别差异率", "月末调整成本", kUp, kDown);
    // The same run object is filled again and must end with one row, so a generation replaces the
    // earlier rows. The rate method changes too, but the rate stays 20.0667: the ..02 leaves are
    // empty, so parents and ..01 leaves have equal sums. The cost column now holds the 240.80 to
    // be moved, not 1200.00 - 240.80 = 959.20.
    ASSERT_TRUE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), run));
    EXPECT_EQ(trialTexts(run.rows), QStringList{QStringLiteral("891301 4 20.0667 1200.00 240.80 240.80 891401 891101")});
    EXPECT_EQ(lineTexts(sjVoucherLines(e.sys, run.def, run.rows, digest)), (QStringList{"891401 240.80 q4", "891301 c240.80 q4"}));

    // Planned price: the cost balance is the base and there is no quantity.
    e.defineByPrice("计划价法", "综合差异率", "月末调整成本", kUp, kDown);
    ASSERT_TRUE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), run));
    // The base is the 800 posted to 891301 in March: 800 × 0.200667 = 160.5336, hence 160.53. The
    // missing quantity shows as "-" here and as q0 in the voucher lines.
    EXPECT_EQ(trialTexts(run.rows), QStringList{QStringLiteral("891301 - 20.0667 800.00 160.53 160.53 891401 891101")});
    EXPECT_EQ(lineTexts(sjVoucherLines(e.sys, run.def, run.rows, digest)), (QStringList{"891401 160.53 q0", "891301 c160.53 q0"}));

    // Nothing to transfer: no voucher, the message said.
    ui::clearShownMessages();
    // The copy keeps its cost of 160.53 and loses just the difference, so a zero difference alone
    // is enough to leave this adjusting voucher unwritten.
    SjTrialRow zero = run.rows[0];
    zero.difference = Money();
    EXPECT_FALSE(writeSjVoucher(e.sys, e.lo.get(), run.def, {zero}, digest));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("没有生成售价(计划价)销售成本转账凭证")});
}

TEST(SellingPriceGeneration, DefinitionAndRoleRefusals)
{
    SalesEnv e;
    struct Case {
        const char* sql;
        const char* message;
    };
    // Order matters, because the cases share one database. Clearing one role mark names that
    // account, while clearing all four reports the whole definition as missing. 891402 carries no
    // amounts and is still checked. The deleted 891302 is not put back, so that case has to stay
    // last.
    const Case cases[] = {
        {"UPDATE GL_bautotran SET csign = NULL WHERE itype = 60", "没有定义售价(计划价)销售成本结转的凭证类别"},
        {"UPDATE GL_bautotran SET cformula_s = NULL WHERE itype = 60", "没有定义售价(计划价)销售成本结转的差额率计算公式"},
        {"UPDATE code SET itrans = NULL WHERE itrans = 6", "差异科目没定义,请执行定义"},
        {"UPDATE code SET itrans = NULL WHERE itrans IN (2, 3, 4, 6)", "售价(计划价)销售成本结转没定义,请执行定义"},
        {"UPDATE code SET bperson = 1 WHERE ccode = '891402'", "差异科目的末级科目(891402)不能有往来(客户，供应商，个人)辅助核算"},
        {"DELETE FROM code WHERE ccode = '891302'", "定义不正确,库存商品科目、商品销售收入科目、商品销售成本科目、差异科目的科目结构不同"},
    };
    for (const Case& c : cases) {
        // Saving the definition anew restores the formulas, the voucher sign and the role marks
        // that the previous case cleared; without it a later case would meet the earlier refusal.
        e.defineByPrice("售价法", "综合差异率", "月末结转成本", kUp, kDown);
        e.c->Execute(QString::fromUtf8(c.sql));
        answerQuestions(true);
        SjRun run;
        EXPECT_FALSE(GenerateSalesCostByPrice(e.sys, 2, 3, QStringLiteral("2026.03"), run)) << c.sql;
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.message)}) << c.sql;
        // Takes back the personal-account mark set on 891402, which would otherwise be refused
        // before the structure check of the next case.
        e.c->Execute(QStringLiteral("UPDATE code SET bperson = 0"));
    }
}

TEST(SellingPriceCheck, PositionRefusals)
{
    // The common valid row: a leaf of grade 2 without auxiliary accounting. Each case starts from
    // four copies and spoils what it tests, so the message can be put down to that one change.
    CodeRow leaf;
    leaf.end = true;
    leaf.grade = 2;
    const int offsets[4][4] = {};
    struct Case {
        const char* what;
        bool selling;
        std::function<void(CodeRow*)> change;
        const char* message;
    };
    // The list of accounts that opens an agreement message depends on the method: planned price
    // leaves out the revenue account, whose unit and grade are not compared there either.
    const QString P = QStringLiteral("库存商品科目(S)，商品销售收入科目(R)，商品销售成本科目(C)，差异科目(D)");
    const QString Pp = QStringLiteral("库存商品科目(S)，商品销售成本科目(C)，差异科目(D)");
    const Case cases[] = {
        {"valid leaves", true, [](CodeRow*) {}, ""},
        {"stock leaf with customers", true, [](CodeRow* r) { r[0].cus = true; }, "库存商品科目的末级科目(S)不能有往来(客户，供应商，个人)辅助核算"},
        {"stock leaf without unit", false, [](CodeRow* r) { r[0].unit.clear(); }, "库存商品科目的末级科目(S)必须定义数量核算"},
        {"revenue leaf without unit, selling", true, [](CodeRow* r) { r[1].unit.clear(); }, "商品销售收入科目的末级科目(R)必须定义数量核算"},
        {"revenue leaf without unit, planned", false, [](CodeRow* r) { r[1].unit.clear(); }, ""},
        {"cost leaf with suppliers", false, [](CodeRow* r) { r[2].sup = true; }, "商品销售成本科目的末级科目(C)不能有往来(客户，供应商，个人)辅助核算"},
        {"difference leaf with persons", false, [](CodeRow* r) { r[3].person = true; }, "差异科目的末级科目(D)不能有往来(客户，供应商，个人)辅助核算"},
        {"cost and difference without unit", true, [](CodeRow* r) { r[2].unit.clear(), r[3].unit.clear(); }, ""},
        {"cost one grade deeper, selling", true, [](CodeRow* r) { r[2].grade = 3; }, "库存商品科目，商品销售收入科目，商品销售成本科目，差异科目结构不相同"},
        {"cost one grade deeper, planned", false, [](CodeRow* r) { r[2].grade = 3; }, "库存商品科目，商品销售成本科目，差异科目结构不相同"},
        {"revenue deeper, planned", false, [](CodeRow* r) { r[1].grade = 3; }, ""},
        {"departments on the stock leaf only", true, [](CodeRow* r) { r[0].dept = true; }, "的末级科目部门核算性质应相同"},
        {"projects on the cost leaf only", false, [](CodeRow* r) { r[2].item = true; }, "的末级科目项目核算性质应相同"},
        {"project class on some only", true, [](CodeRow* r) {
             // Projects are switched on for all four rows first, so that the check of the project
             // flag passes and the differing class is what gets refused.
             for (int i = 0; i < 4; ++i) r[i].item = true;
             r[0].itemClass = r[1].itemClass = QStringLiteral("01");
         },
         "的末级科目项目核算大类性质应相同"},
        {"the same project class on all", true, [](CodeRow* r) {
             for (int i = 0; i < 4; ++i) r[i].item = true, r[i].itemClass = QStringLiteral("01");
         },
         ""},
        {"not all leaves: agreement not required", true, [](CodeRow* r) { r[0].end = false, r[0].dept = true; }, ""},
    };
    for (const Case& k : cases) {
        CodeRow rows[4] = {leaf, leaf, leaf, leaf};
        const char* codes[4] = {"S", "R", "C", "D"};
        // Rows stand in the order stock, revenue, cost, difference. The letter codes reappear in
        // the messages, which proves that the refusal names the right row.
        for (int i = 0; i < 4; ++i) rows[i].code = QString::fromLatin1(codes[i]), rows[i].unit = QStringLiteral("个");
        k.change(rows);
        QString want = QString::fromUtf8(k.message);
        // The table stores agreement messages without their opening list; other texts, the empty
        // one included, are compared as they stand. An empty result means the rows were accepted.
        if (want.startsWith(QStringLiteral("的末级"))) want.prepend(k.selling ? P : Pp);
        EXPECT_EQ(SjXsCheck(rows, offsets, k.selling), want) << k.what;
    }
}

// Aging by balance and by actual method against hand-computed columns and shares.
#include "AgingFixture.h"
#include "books/aging/AgeEngine.h"

using namespace gl;
using namespace gl::books::aging;

namespace {

// The shared voucher set, condition and lookups for the tests below. The database handle, the
// session and the helpers that insert lines come from the base class; a test runs either on the
// lines of fixture() or on lines it inserts itself, so a change to an amount in fixture() shifts
// the expected numbers of the first three tests.
class AgingEngine : public test::AgingEnv {
protected:
    // Default intervals; columns: 0 账期内, 1 1-30, 2 31-60, 3 61-90, 4 91-120, 5 121-365, 6 365以上.
    void fixture()
    {
        // The credit limit given here comes back as the last cell of C1's row, "5,000.00", in the
        // balance test.
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, iCusCreLine) VALUES ('C1', '甲公司', ?)"), {Money::fromUnits(5000).toDb()});
        // C1: 100 (age 10) and 50 (age 100); the credit of 70 takes the 50 first, then 20 of the 100.
        line({"8801", "C1", aged(10), 100});
        line({"8801", "C1", aged(100), 50});
        // The fourth value of a line is its debit and the fifth its credit, so this is the payment
        // that gets offset.
        line({"8801", "C1", aged(5), 0, 70});
        // C2: ages exactly on the edges of the intervals.
        line({"8801", "C2", aged(30), 30});
        line({"8801", "C2", aged(31), 40});
        // 30 is the last day of 1-30, 31 the first of 31-60 and 365 the last of 121-365, so an
        // interval includes its upper bound. The three add up to 130.
        line({"8801", "C2", aged(365), 60});
        // C3: a cleared pair, and 90 (age 200) of which 40 were paid.
        line({"8801", "C3", aged(45), 200, 0, 13});
        // The 13 on both lines ties them as cleared; a run over open entries skips both, a run
        // with openOnly off counts them.
        line({"8801", "C3", aged(40), 0, 200, 13});
        line({"8801", "C3", aged(200), 90});
        line({"8801", "C3", aged(20), 0, 40});
        // C4: credit balance of 80.
        line({"8801", "C4", aged(10), 20});
        // The credit exceeds the debit by 80, and what is left over keeps the age of the credit
        // line, 50 days.
        line({"8801", "C4", aged(50), 0, 100});
    }
    // The ages in the comments of this file hold for this cut-off date only. Fields not set here
    // keep the defaults of AgeCond; tests that need others change the returned copy.
    AgeCond cond(AgeMethod m = AgeMethod::Balance)
    {
        AgeCond k;
        k.account = QStringLiteral("8801");
        k.cutoff = QDate(2026, 12, 31);
        k.method = m;
        return k;
    }
    // Returns the first match as a pointer into r.rows, so it must not be used after r is assigned
    // again. A unit with a credit balance is found only with reverse set, and null means no such
    // row.
    static const AgeRow* find(const AgeResult& r, AgeRowKind kind, const QString& code, bool reverse = false)
    {
        for (const AgeRow& x : r.rows)
            if (x.kind == kind && x.code == code && x.reverse == reverse) return &x;
        return nullptr;
    }
    // Amounts of columns 0..6 in yuan.
    static std::vector<double> amounts(const AgeRow& r)
    {
        std::vector<double> v;
        // The test amounts are whole yuan, which a double holds exactly, so the vectors can be
        // compared without a tolerance.
        for (const AgeCell& x : r.cols) v.push_back(x.amount.toDouble());
        return v;
    }
};

TEST_F(AgingEngine, BalanceMethodOffsetsOldestFirstAndShowsCreditBalancesNegative)
{
    fixture();
    const AgeResult r = runAging(*sys, cond());
    // 账期内 plus the six default intervals; the fixed column indexes below depend on this.
    ASSERT_EQ(r.columnCount(), 7);
    const AgeRow* c1 = find(r, AgeRowKind::Unit, QStringLiteral("C1"));
    ASSERT_TRUE(c1);
    EXPECT_EQ(amounts(*c1), (std::vector<double>{0, 80, 0, 0, 0, 0, 0}));
    const QStringList cells = ageRowCells(*c1, false);
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"C1", "甲公司", "", "80.00"}));
    // Column n takes four cells from index 4 + 4n: foreign amount, its share, local amount, its
    // share. Column 1 therefore starts at 8, and its foreign cells are blank in a local run.
    EXPECT_EQ(cells.mid(8, 4), (QStringList{"", "", "80.00", "100.00"}));
    EXPECT_EQ(cells.last(), QStringLiteral("5,000.00"));

    const AgeRow* c2 = find(r, AgeRowKind::Unit, QStringLiteral("C2"));
    ASSERT_TRUE(c2);
    EXPECT_EQ(amounts(*c2), (std::vector<double>{0, 30, 40, 0, 0, 60, 0}));
    // Shares are taken of the unit's own total: 30 / 130, then 40 / 130 and 60 / 130.
    EXPECT_EQ(agePercent(c2->cols[1].amount, c2->total), QStringLiteral("23.08"));
    EXPECT_EQ(agePercent(c2->cols[2].amount, c2->total), QStringLiteral("30.77"));
    EXPECT_EQ(agePercent(c2->cols[5].amount, c2->total), QStringLiteral("46.15"));

    const AgeRow* c3 = find(r, AgeRowKind::Unit, QStringLiteral("C3"));
    ASSERT_TRUE(c3);
    // The 40 paid reduces the 90 to 50, which stays at age 200; the cleared pair leaves no trace
    // in the 31-60 column.
    EXPECT_EQ(amounts(*c3), (std::vector<double>{0, 0, 0, 0, 0, 50, 0}));

    EXPECT_FALSE(find(r, AgeRowKind::Unit, QStringLiteral("C4")));
    const AgeRow* c4 = find(r, AgeRowKind::Unit, QStringLiteral("C4"), true);
    ASSERT_TRUE(c4);
    EXPECT_EQ(amounts(*c4), (std::vector<double>{0, 0, -80, 0, 0, 0, 0}));
    EXPECT_EQ(ageRowCells(*c4, false).at(3), QStringLiteral("-80.00"));
    // Cell 15 is the local share of column 2. It is positive because -80 is divided by a total of
    // -80.
    EXPECT_EQ(ageRowCells(*c4, false).at(4 + 4 * 2 + 3), QStringLiteral("100.00"));

    const AgeRow* total = find(r, AgeRowKind::TotalAmount, QString());
    ASSERT_TRUE(total);
    // 80 + 130 + 50. The credit balance of C4 is not netted here but goes to the reverse total
    // checked at the end.
    EXPECT_EQ(total->total, Money::fromUnits(260));
    EXPECT_EQ(amounts(*total), (std::vector<double>{0, 110, 40, 0, 0, 110, 0}));
    EXPECT_EQ(agePercent(total->cols[1].amount, total->total), QStringLiteral("42.31"));
    EXPECT_EQ(agePercent(total->cols[2].amount, total->total), QStringLiteral("15.38"));
    const AgeRow* count = find(r, AgeRowKind::TotalCount, QString());
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 3);
    // A unit counts once in each column where it has an amount, so these add up to 5 while the
    // number of units is 3: C2 alone stands in three columns.
    EXPECT_EQ(count->counts, (std::vector<int>{0, 2, 1, 0, 0, 2, 0}));
    const AgeRow* rtotal = find(r, AgeRowKind::TotalAmount, QString(), true);
    ASSERT_TRUE(rtotal);
    EXPECT_EQ(rtotal->total, Money::fromUnits(-80));
}

TEST_F(AgingEngine, ActualMethodAgesEveryAmountByItsOwnDate)
{
    fixture();
    const AgeResult r = runAging(*sys, cond(AgeMethod::Actual));
    const AgeRow* c1 = find(r, AgeRowKind::Unit, QStringLiteral("C1"));
    ASSERT_TRUE(c1);
    // Nothing is offset in this method, so the 50 at age 100 stays in column 4 and the shares are
    // taken of 150.
    EXPECT_EQ(amounts(*c1), (std::vector<double>{0, 100, 0, 0, 50, 0, 0}));
    EXPECT_EQ(agePercent(c1->cols[1].amount, c1->total), QStringLiteral("66.67"));
    EXPECT_EQ(agePercent(c1->cols[4].amount, c1->total), QStringLiteral("33.33"));
    // One unit can now have two rows: its debits on the normal one and its credits, negative, on
    // the reverse one.
    const AgeRow* c1c = find(r, AgeRowKind::Unit, QStringLiteral("C1"), true);
    ASSERT_TRUE(c1c);
    EXPECT_EQ(amounts(*c1c), (std::vector<double>{0, -70, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(find(r, AgeRowKind::Unit, QStringLiteral("C2"), true));
    // Only the open entries of C3.
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("C3"))), (std::vector<double>{0, 0, 0, 0, 0, 90, 0}));
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("C3"), true)), (std::vector<double>{0, -40, 0, 0, 0, 0, 0}));
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("C4"))), (std::vector<double>{0, 20, 0, 0, 0, 0, 0}));
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("C4"), true)), (std::vector<double>{0, 0, -100, 0, 0, 0, 0}));
    EXPECT_EQ(find(r, AgeRowKind::TotalAmount, QString())->total, Money::fromUnits(150 + 130 + 90 + 20));
    // The credits of C1, C3 and C4: 70 + 40 + 100.
    EXPECT_EQ(find(r, AgeRowKind::TotalAmount, QString(), true)->total, Money::fromUnits(-210));
}

TEST_F(AgingEngine, AllEntriesDatesDetailAndSuppliers)
{
    fixture();
    // Cleared entries count too: 200 (age 45) and 90 (age 200) less 240, oldest first.
    AgeCond all = cond();
    all.openOnly = false;
    all.start = QStringLiteral("C3");
    // With single set, start names the one unit to analyse instead of opening a range, which is
    // why C1 must be missing below.
    all.single = true;
    AgeResult r = runAging(*sys, all);
    ASSERT_TRUE(find(r, AgeRowKind::Unit, QStringLiteral("C3")));
    // The 240 of credits use up the 90 first, then 150 of the 200, leaving 50 at age 45.
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("C3"))), (std::vector<double>{0, 0, 50, 0, 0, 0, 0}));
    EXPECT_FALSE(find(r, AgeRowKind::Unit, QStringLiteral("C1")));

    // Business dates: a later business date leaves a line out, a missing one ages by the voucher date.
    line({"8801", "C5", aged(70), 10, 0, 0, {}, {}, QDate(2027, 1, 5)});
    line({"8801", "C5", aged(70), 20, 0, 0, {}, {}, aged(3)});
    line({"8801", "C5", aged(70), 40});
    AgeCond biz = cond();
    biz.byBillDate = false;
    biz.start = QStringLiteral("C5");
    biz.single = true;
    r = runAging(*sys, biz);
    // The 10 is dated after the cut-off and drops out, the 20 ages by its business date to 3 days,
    // and the 40 falls back to its voucher date, 70 days.
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("C5"))), (std::vector<double>{0, 20, 0, 40, 0, 0, 0}));

    // 详细: account rows before their unit's 小计 row; a range keeps C2..C3.
    AgeCond det = cond();
    det.detail = true;
    det.start = QStringLiteral("C2");
    det.end = QStringLiteral("C3");
    r = runAging(*sys, det);
    QStringList firsts;
    for (const AgeRow& x : r.rows) firsts << ageRowCells(x, true).at(0);
    // Comparing the first cell of every row checks the order as well as the content. C4 lies
    // outside the range, so no reverse rows or totals follow.
    EXPECT_EQ(firsts, (QStringList{"8801", "小计：C2", "8801", "小计：C3", "数量总计： ", "金额总计： "}));

    // Suppliers: credits raise the balance.
    line({"8803", "S1", aged(10), 0, 100});
    line({"8803", "S1", aged(5), 30});
    AgeCond sup = cond();
    sup.supplier = true;
    sup.account = QStringLiteral("8803");
    r = runAging(*sys, sup);
    ASSERT_TRUE(find(r, AgeRowKind::Unit, QStringLiteral("S1")));
    // The debit of 30 offsets the credit of 100, and the remaining 70 shows as a positive amount
    // at age 10.
    EXPECT_EQ(amounts(*find(r, AgeRowKind::Unit, QStringLiteral("S1"))), (std::vector<double>{0, 70, 0, 0, 0, 0, 0}));
}

// Account and unit rows carry the names the kind lookup gives: the account's name and the full
// name of the unit of the direction, where a customer and a supplier share a code too.
TEST_F(AgingEngine, RowsNameTheirAccountAndUnit)
{
    c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName) VALUES ('X1', '星河贸易有限公司', '星河')"));
    // The same code as the customer above, so a lookup in the wrong table would give a wrong name
    // rather than none.
    c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName) VALUES ('X1', '辰光材料有限公司', '辰光')"));
    line({"8801", "X1", aged(10), 100});
    line({"8803", "X1", aged(10), 0, 60});
    for (bool supplier : {false, true}) {
        SCOPED_TRACE(supplier);
        AgeCond k = cond();
        k.supplier = supplier;
        k.account = supplier ? QStringLiteral("8803") : QStringLiteral("8801");
        // Account rows appear only in a detailed run, and the lookup of the account below needs
        // one.
        k.detail = true;
        const AgeResult r = runAging(*sys, k);
        const AgeRow* unit = find(r, AgeRowKind::Unit, QStringLiteral("X1"));
        const AgeRow* account = find(r, AgeRowKind::Account, k.account);
        ASSERT_TRUE(unit && account);
        EXPECT_EQ(unit->name, supplier ? QStringLiteral("辰光材料有限公司") : QStringLiteral("星河贸易有限公司"));
        EXPECT_EQ(account->name, QStringLiteral("往来") + k.account);
    }
}

TEST_F(AgingEngine, DepartmentKindListsAUnitUnderEachOfItsDepartments)
{
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('Q1', '一部', 1), ('Q2', '二部', 1)"));
    line({"8801", "C1", aged(10), 100, 0, 0, QStringLiteral("Q1")});
    line({"8801", "C1", aged(40), 30, 0, 0, QStringLiteral("Q2")});
    AgeCond k = cond();
    k.object = AgeObject::Dept;
    const AgeResult r = runAging(*sys, k);
    QStringList firsts;
    for (const AgeRow& x : r.rows) firsts << ageRowCells(x, false).at(0) + QLatin1Char('/') + ageMoneyText(x.total);
    // C1 is listed once per department with that department's lines only, 100 and 30, each
    // followed by its department's subtotals. The count rows have no money total, so nothing
    // follows the slash.
    EXPECT_EQ(firsts, (QStringList{"C1/100.00", "数量合计： Q1/", "金额合计： Q1/100.00", "C1/30.00", "数量合计： Q2/", "金额合计： Q2/30.00",
                                   "数量总计： /", "金额总计： /130.00"}));
}

} // namespace

namespace {

TEST_F(AgingEngine, ForeignCurrencyLinesOnlyAndUnitsByTheirForeignBalance)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson, cexch_name)"
                              " VALUES ('资产', '8802', '外币往来', 1, 1, 1, 1, 0, 0, 0, 0, 'USD')"));
    // Puts the foreign debit and credit on a line already inserted, found by the id that line()
    // returns.
    auto usd = [&](qint64 id, double fd, double fc) {
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET md_f = ?, mc_f = ?, cexch_name = 'USD' WHERE i_id = ?"),
                   {Money::fromDouble(fd).toDb(), Money::fromDouble(fc).toDb(), id});
    };
    usd(line({"8802", "C9", aged(10), 700}), 100, 0);
    usd(line({"8802", "C9", aged(45), 350}), 50, 0);
    // All three foreign lines use a rate of 7, so the offset gives matching results in both
    // currencies.
    usd(line({"8802", "C9", aged(5), 0, 70}), 0, 10);
    line({"8802", "C9", aged(5), 999}); // a local-currency line of the account is left out
    AgeCond k = cond();
    k.account = QStringLiteral("8802");
    k.currency = QStringLiteral("USD");
    k.foreign = true;
    const AgeResult r = runAging(*sys, k);
    const AgeRow* u = find(r, AgeRowKind::Unit, QStringLiteral("C9"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->totalF, Money::fromUnits(140));
    EXPECT_EQ(u->cols[1].foreign, Money::fromUnits(100));
    // The credit of 10 takes the oldest debit first: 50 - 10 leaves 40 foreign, and 350 - 70
    // leaves 280 local.
    EXPECT_EQ(u->cols[2].foreign, Money::fromUnits(40));
    EXPECT_EQ(u->total, Money::fromUnits(980));
    EXPECT_EQ(u->cols[2].amount, Money::fromUnits(280));
    const QStringList cells = ageRowCells(*u, false);
    EXPECT_EQ(cells.mid(2, 2), (QStringList{"140.00", "980.00"}));
    // 40 / 140 and 280 / 980 are the same share because of the single rate; the cells of column 2
    // start at 12.
    EXPECT_EQ(cells.mid(4 + 4 * 2, 4), (QStringList{"40.00", "28.57", "280.00", "28.57"}));
}

} // namespace

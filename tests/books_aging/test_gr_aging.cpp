// Personal aging against hand-computed columns, counts and percentages.
#include "AgingFixture.h"
#include "books/aging/GrAgeEngine.h"

using namespace gl;
using namespace gl::books::aging;

namespace {

// Tests write entries on account 8804 with line(), dated by age, and then check the rows from
// run(). Age 1 is the cut-off day itself, so aged(30) is the last day of the first interval and
// aged(31) the first of the second.
class GrAging : public test::AgingEnv {
protected:
    // Three intervals: 1-30, 31-60, 61 and over.
    void threeIntervals()
    {
        const AgeIntervals before = loadAgeIntervals(*c, AgeKind::Person);
        // The last interval has an upper bound of 0, which leaves it open at the top. A failed
        // ASSERT in this void helper leaves only the helper; the calling test runs on.
        ASSERT_EQ(saveAgeIntervals(*c, AgeKind::Person, before,
                                   {{{}, 30, QStringLiteral("1-30天")}, {{}, 60, QStringLiteral("31-60天")}, {{}, 0, QStringLiteral("60天以上")}})
                      .outcome,
                  AgeSaveOutcome::Saved);
    }
    GrAgeResult run(bool openOnly = true)
    {
        GrAgeCond k;
        // Account and cut-off date are fixed, so tests differ only in their entries and in
        // openOnly.
        k.account = QStringLiteral("8804");
        k.cutoff = QDate(2026, 12, 31);
        k.openOnly = openOnly;
        return runGrAging(*sys, k);
    }
    static std::vector<double> cols(const GrAgeRow& r)
    {
        // Doubles let a row be compared with a plain list. That suits whole amounts; the
        // four-place percentages are compared as Money instead.
        std::vector<double> v;
        for (const Money& m : r.cols) v.push_back(m.toDouble());
        return v;
    }
};

TEST_F(GrAging, OffsetsOldestFirstAndSkipsPersonsWithoutABalance)
{
    threeIntervals();
    // P1: 100 (age 1, the cut-off day), 50 (age 61); a repayment of 70 takes the 50 first.
    line({"8804", "P1", aged(1), 100});
    line({"8804", "P1", aged(61), 50});
    line({"8804", "P1", aged(20), 0, 70});
    // P2 under two departments; P3 fully repaid; a voided line never counts; a cleared one not either.
    line({"8804", "P2", aged(60), 40, 0, 0, QStringLiteral("D1")});
    // Ages 60 and 31 are the two edges of the second interval, so both amounts of 40 belong in the
    // middle column.
    line({"8804", "P2", aged(31), 40, 0, 0, QStringLiteral("D2")});
    line({"8804", "P3", aged(5), 30});
    line({"8804", "P3", aged(2), 0, 30});
    const qint64 voided = line({"8804", "P4", aged(5), 500});
    // The line is voided by its returned id after it has been written, so P4 must give no row.
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE i_id = ?"), {voided});
    line({"8804", "P5", aged(5), 900, 0, 13});
    line({"8804", "P1", QDate(2027, 1, 1), 999}); // after the cut-off: not read

    const GrAgeResult r = run();
    ASSERT_EQ(r.rows.size(), 6u);
    EXPECT_EQ(r.rows[0].person, QStringLiteral("P1"));
    // The 70 uses up the 50 of age 61, and the remaining 20 reduces the 100 to 80.
    EXPECT_EQ(cols(r.rows[0]), (std::vector<double>{80, 0, 0}));
    EXPECT_EQ(r.rows[0].balance, Money::fromUnits(80));
    EXPECT_EQ(r.rows[1].dept + r.rows[1].person, QStringLiteral("D1P2"));
    EXPECT_EQ(cols(r.rows[1]), (std::vector<double>{0, 40, 0}));
    EXPECT_EQ(r.rows[2].dept + r.rows[2].person, QStringLiteral("D2P2"));
    EXPECT_EQ(cols(r.rows[2]), (std::vector<double>{0, 40, 0}));
    // The summary rows follow the person rows: count, total, percentage. P2 counts twice, once per
    // department, hence 3 in all and 1 and 2 by interval.
    EXPECT_EQ(r.rows[3].kind, GrAgeRow::Count);
    EXPECT_EQ(r.rows[3].balance, Money::fromUnits(3));
    EXPECT_EQ(cols(r.rows[3]), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(cols(r.rows[4]), (std::vector<double>{80, 80, 0}));
    // Each column total of 80 is half of 160.
    EXPECT_EQ(cols(r.rows[5]), (std::vector<double>{50, 50, 0}));

    // All entries: P5's 900 counts too.
    const GrAgeResult all = run(false);
    ASSERT_EQ(all.rows.size(), 7u);
    // P5's row moves the count row from index 3 to index 4.
    EXPECT_EQ(all.rows[4].kind, GrAgeRow::Count);
    EXPECT_EQ(all.rows[4].balance, Money::fromUnits(4));
}

TEST_F(GrAging, LastPercentageAbsorbsTheRoundingAndEdgesFallInTheirInterval)
{
    threeIntervals();
    line({"8804", "P1", aged(30), 10});
    line({"8804", "P1", aged(31), 10});
    line({"8804", "P1", aged(61), 10});
    GrAgeResult r = run();
    EXPECT_EQ(cols(r.rows[0]), (std::vector<double>{10, 10, 10}));
    const GrAgeRow& pct = r.rows.back();
    EXPECT_EQ(pct.cols[0], Money::parse(QStringLiteral("33.3333")));
    EXPECT_EQ(pct.cols[1], Money::parse(QStringLiteral("33.3333")));
    // 10 of 30 rounds to 33.3333; the last column takes 100 less 66.6666, so the row adds up to
    // exactly 100.
    EXPECT_EQ(pct.cols[2], Money::parse(QStringLiteral("33.3334")));

    // Default list: age 365 in 121-365天, 366 in 365天以上; nothing open gives empty summary rows.
    const AgeIntervals three = loadAgeIntervals(*c, AgeKind::Person);
    ASSERT_EQ(saveAgeIntervals(*c, AgeKind::Person, three, defaultAgeIntervals()).outcome, AgeSaveOutcome::Saved);
    // The earlier entries must go, or their amounts would mix with the two new ones under the six
    // default intervals.
    c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    line({"8804", "P1", aged(365), 10});
    line({"8804", "P1", aged(366), 20});
    r = run();
    EXPECT_EQ(cols(r.rows[0]), (std::vector<double>{0, 0, 0, 0, 10, 20}));
    c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    r = run();
    ASSERT_EQ(r.rows.size(), 3u);
    // With a total of zero the percentages must come out as zero too.
    for (const Money& m : r.rows.back().cols) EXPECT_TRUE(m.isZero());
}

} // namespace

// Interval lists of Ap_BillAge: defaults, save, refusal of a stale save, placement of ages.
#include "StationRace.h"
#include "TestDb.h"
#include "books/aging/AgeIntervals.h"
#include "platform/db/DbRecordset.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books::aging;

namespace {

class AgeIntervalsTest : public ::testing::Test {
protected:
    test::TestDb db;
    DbConnectionPtr c;
    void SetUp() override { c = db.createAccountSet(); }
    // Counts the stored rows directly. Going through loadAgeIntervals would not do, since loading
    // an empty list writes the defaults into it.
    int rowsOf(const QString& flag)
    {
        return c->scalar(QStringLiteral("SELECT count(*) FROM Ap_BillAge WHERE cflag = ?"), {flag}).toInt();
    }
};

// The list is loaded twice before its rows are counted: six rows show that the first load stored
// the defaults and the second did not add them again, which would give twelve.
TEST_F(AgeIntervalsTest, EveryKindGetsTheDefaultsOnceAndOnlyItsOwn)
{
    for (AgeKind k : {AgeKind::Customer, AgeKind::Supplier, AgeKind::Person, AgeKind::CustomerDunning, AgeKind::SupplierDunning}) {
        const AgeIntervals first = loadAgeIntervals(*c, k);
        EXPECT_EQ(first, defaultAgeIntervals()) << ageFlag(k).toStdString();
        EXPECT_EQ(loadAgeIntervals(*c, k), first);
        EXPECT_EQ(rowsOf(ageFlag(k)), 6);
    }
}

TEST_F(AgeIntervalsTest, SavedListIsReadBackAndOtherKindsAreUntouched)
{
    // The list as read is kept because a save has to present it again; it is compared with what is
    // stored to detect a change made in between.
    const AgeIntervals gc = loadAgeIntervals(*c, AgeKind::CustomerDunning);
    const AgeIntervals gg = loadAgeIntervals(*c, AgeKind::Person);
    // Shortened from six rows to three; numbers follow the position, the open end stores 0.
    const AgeIntervals edited = {{QStringLiteral("07"), 45, QStringLiteral("1-45天")},
                                 {QStringLiteral("01"), 90, QStringLiteral("46-90天")},
                                 {QStringLiteral(""), 500, QStringLiteral("91天以上")}};
    ASSERT_EQ(saveAgeIntervals(*c, AgeKind::CustomerDunning, gc, edited).outcome, AgeSaveOutcome::Saved);
    const AgeIntervals expect = {{QStringLiteral("01"), 45, QStringLiteral("1-45天")},
                                 {QStringLiteral("02"), 90, QStringLiteral("46-90天")},
                                 {QStringLiteral("03"), 0, QStringLiteral("91天以上")}};
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::CustomerDunning), expect);
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Person), gg);
    // Nothing in this test loads the list under this flag, so a row here could only have come from
    // the save of another kind.
    EXPECT_EQ(rowsOf(QStringLiteral("GV")), 0);

    // Lengthened again to eight rows.
    AgeIntervals longer;
    // Seven bounded rows of ten days and an open end: i = 7 gives bound 70 and 61-70天, i = 8 gives
    // bound 0 and 71天以上. The numbers are left empty because the save assigns them by position.
    for (int i = 1; i <= 8; ++i)
        longer.push_back({{}, i < 8 ? i * 10 : 0, i < 8 ? QStringLiteral("%1-%2天").arg(i * 10 - 9).arg(i * 10) : QStringLiteral("71天以上")});
    // The basis is now the three-row list, which is what the table holds; the list read at the
    // start would be refused as changed.
    ASSERT_EQ(saveAgeIntervals(*c, AgeKind::CustomerDunning, expect, longer).outcome, AgeSaveOutcome::Saved);
    const AgeIntervals back = loadAgeIntervals(*c, AgeKind::CustomerDunning);
    ASSERT_EQ(back.size(), 8u);
    EXPECT_EQ(back[7].num, QStringLiteral("08"));
    EXPECT_EQ(back[6].bound, 70);
}

TEST_F(AgeIntervalsTest, StaleOrInvalidSaveWritesNothing)
{
    const AgeIntervals mine = loadAgeIntervals(*c, AgeKind::Customer);
    // Another workstation saves first.
    AgeIntervals theirs = mine;
    theirs[0].bound = 20;
    theirs[0].label = QStringLiteral("1-20天");
    ASSERT_EQ(saveAgeIntervals(*c, AgeKind::Customer, mine, theirs).outcome, AgeSaveOutcome::Saved);
    AgeIntervals edit = mine;
    edit.pop_back();
    // The edit is valid in itself, but its basis still has 30 as the first bound while 20 is
    // stored, so it is refused and the other station's list stays.
    const AgeSaveResult stale = saveAgeIntervals(*c, AgeKind::Customer, mine, edit);
    EXPECT_EQ(stale.outcome, AgeSaveOutcome::Changed);
    EXPECT_FALSE(stale.message.isEmpty());
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Customer), theirs);

    // The bad lists below are saved against the current basis, so a refusal can only come from
    // their content and not from staleness.
    AgeIntervals falling = theirs;
    falling[2].bound = 50; // after 60
    AgeIntervals zero = theirs;
    // A bound of 0 belongs to the open end alone; here it sits on the second row.
    zero[1].bound = 0;
    AgeIntervals tooMany(100, AgeInterval{{}, 0, QStringLiteral("x")});
    // Bounds 1 to 99 rise properly and the last row is open, so the length of 100, one above the
    // limit, is the only thing wrong with this list.
    for (int i = 0; i < 99; ++i) tooMany[i].bound = i + 1;
    for (const AgeIntervals& bad : {falling, zero, tooMany, AgeIntervals{}})
        EXPECT_EQ(saveAgeIntervals(*c, AgeKind::Customer, theirs, bad).outcome, AgeSaveOutcome::Invalid);
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Customer), theirs);
}

// Two stations save one list at the same moment while a third connection holds its rows: the
// second is refused in its words and the list is the first one's, once.
TEST_F(AgeIntervalsTest, TwoStationsSavingAtOnceTheSecondIsRefused)
{
    // Stores the default rows before the race. Without them the UPDATE below would match no row
    // and hold nothing, and both stations would start by creating the defaults.
    loadAgeIntervals(*c, AgeKind::Customer);
    // Builds one station's work, run on the connection passed in and not on the fixture's. The
    // read comes before readDone and the edit after it, so the save rests on a list that the other
    // station may have replaced meanwhile.
    auto station = [](int firstBound) {
        return [firstBound](DbConnectionPtr conn, const std::function<void()>& readDone) {
            const AgeIntervals read = loadAgeIntervals(*conn, AgeKind::Customer);
            readDone();
            AgeIntervals edit = read;
            edit[0].bound = firstBound;
            return saveAgeIntervals(*conn, AgeKind::Customer, read, edit).message;
        };
    };
    // Setting iCount to itself locks the rows without altering them, so the stored list still
    // matches what both stations read.
    const test::RaceResult r = test::raceSaves(db, QStringLiteral("UPDATE Ap_BillAge SET iCount = iCount WHERE cflag = ?"),
                                               {ageFlag(AgeKind::Customer)}, station(20), station(25));
    EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("账龄区间已被其他用户修改，请重新打开后再设置！")))
        << r.a.toStdString() << " / " << r.b.toStdString();
    // Either station may win, so the expected first bound follows the winner. Six rows show that
    // the two lists were not both written.
    const AgeIntervals stored = loadAgeIntervals(*c, AgeKind::Customer);
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[0].bound, r.aSaved() ? 20 : 25);
}

// An age takes the first row whose bound is not below it: 30 stays in row 0, 31 passes 30 and
// lands in row 1, and 366 passes 365 and falls to the open end, row 5. Ages below 1 belong to no
// interval and give -1.
TEST(AgeIntervalOf, AgesFallIntoTheFirstBoundAtLeastTheirAge)
{
    const AgeIntervals d = defaultAgeIntervals();
    const std::pair<int, int> cases[] = {{0, -1}, {-5, -1}, {1, 0}, {30, 0}, {31, 1}, {60, 1}, {365, 4}, {366, 5}, {10000, 5}};
    for (auto [days, idx] : cases) EXPECT_EQ(ageIntervalOf(d, days), idx) << days;
    EXPECT_EQ(ageIntervalOf({}, 10), -1);
    // The bound stored on the open end is never compared.
    const AgeIntervals one = {{QStringLiteral("01"), 0, QStringLiteral("0天以上")}};
    // Age 5 is above the stored 0 and still lands in row 0, because the last row takes whatever is
    // left.
    EXPECT_EQ(ageIntervalOf(one, 5), 0);
}

} // namespace

namespace {

TEST_F(AgeIntervalsTest, PlaceholderLabelsAreWrittenFromTheirBounds)
{
    const QString ins = QStringLiteral("INSERT INTO Ap_BillAge (cNum, iCount, cDays, cflag) VALUES (?, ?, ?, ?)");
    // Both rows are bounded, so the list has no open end. The rebuild labels them 1-15天 and
    // 16-45天, each starting the day after the bound before it, and appends row 03 from day 46.
    for (auto [num, bound] : {std::pair{"01", 15}, std::pair{"02", 45}})
        c->Execute(ins, {QString::fromLatin1(num), bound, QStringLiteral("GLAR"), QStringLiteral("GR")});
    rebuildIntervalLabels(*c, AgeKind::Customer);
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Customer),
              (AgeIntervals{{QStringLiteral("01"), 15, QStringLiteral("1-15天")}, {QStringLiteral("02"), 45, QStringLiteral("16-45天")},
                            {QStringLiteral("03"), 0, QStringLiteral("46天以上")}}));
    // Numbers with a gap: the list goes, the defaults come back on the next read.
    for (auto [num, bound] : {std::pair{"01", 15}, std::pair{"03", 0}})
        c->Execute(ins, {QString::fromLatin1(num), bound, QStringLiteral("GLAP"), QStringLiteral("GP")});
    rebuildIntervalLabels(*c, AgeKind::Supplier);
    // Has to be checked before the load on the next line, which writes the six defaults back.
    EXPECT_EQ(rowsOf(QStringLiteral("GP")), 0);
    EXPECT_EQ(loadAgeIntervals(*c, AgeKind::Supplier), defaultAgeIntervals());
    // The customer list keeps its two rows plus the appended end, so rebuilding the supplier list
    // did not touch it.
    EXPECT_EQ(rowsOf(QStringLiteral("GR")), 3);
}

} // namespace

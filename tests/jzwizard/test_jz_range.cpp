// Range grammar of the range grid and the condition a selection is made from.
#include "JzFixture.h"

#include "periodend/JzWizardEngine.h"
#include "platform/session/DataAuth.h"

using namespace gl;
using namespace gl::periodend;
using namespace gl::test;

TEST(JzRange, RangeNumberReadsTheLeadingNumber)
{
    const struct { const char* piece; int n; } cases[] = {
        {"12", 12}, {"7 ", 7}, {"7 x", 7}, {"12.5", 12}, {"", 0}, {" 4", 0}, {"abc", 0}, {"12a", 0},
        {"-3", 0}, {"32767", 32767}, {"32768", -1}, {"40000", -1}, {"99999999999999999999", -1}, {"0", 0},
    };
    for (const auto& t : cases) EXPECT_EQ(RangeNumber(QString::fromUtf8(t.piece)), t.n) << t.piece;
}

TEST(JzRange, ConditionTextOfTheGrammar)
{
    const struct { const char* text; bool master; const char* cond; } cases[] = {
        {"1-5,7,9-12", false, "((ino_id between 1 and 5) or (ino_id=7) or (ino_id between 9 and 12))"},
        {"5-", false, "((ino_id>=5))"},
        {"-8", false, "((ino_id<=8))"},
        {"3, 4", false, "((ino_id=3))"},            // a piece that begins with a blank is empty
        {"  2-3  ", false, "((ino_id between 2 and 3))"},
        {"0,6", false, "((ino_id=6))"},
        {"1-5-7", false, "((ino_id>=1))"},           // split at the first "-" only
        {"1-5,7", true, "((A.ino_id between 1 and 5) or (A.ino_id=7))"},
        {"5-,-8", true, "((A.ino_id>=5) or (A.ino_id<=8))"},
        // Not valid: an empty text.
        {"0", false, ""}, {"abc", false, ""}, {"40000", false, ""}, {"1,40000", false, ""},
        {"1-40000", false, ""}, {"-", false, ""}, {",", false, ""}, {"", false, ""},
    };
    for (const auto& t : cases)
        EXPECT_EQ(Jzcondstr(QString::fromUtf8(t.text), t.master), QString::fromUtf8(t.cond)) << t.text;

    // The numbers the selection takes follow the same pieces.
    EXPECT_EQ(*JzRangeNumbers("1-5,7,9-"), (QList<QPair<int, int>>{{1, 5}, {7, 7}, {9, 32767}}));
    EXPECT_EQ(JzRangeNumbers("-8")->constFirst().second, 8);
    EXPECT_FALSE(JzRangeNumbers("abc").has_value());
}

TEST(JzRange, ConditionOfTheGrid)
{
    QVector<JzTypeRow> rows(3);
    rows[0].isignseq = 1;
    rows[1].isignseq = 3;
    rows[2].isignseq = 4;

    // All empty: every listed type for an operator, no restriction for the supervisor.
    JzWizardCondition w = JzBuildCondition(rows, false, false);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.text, " isignseq in (1,3,4) ");
    ASSERT_EQ(w.cond.ranges.size(), 3);
    EXPECT_TRUE(w.cond.ranges[1].numbers.isEmpty());
    EXPECT_EQ(JzBuildCondition(rows, true, false).text, " A.isignseq in (1,3,4) ");
    w = JzBuildCondition(rows, false, true);
    EXPECT_TRUE(w.ok && w.cond.isEmpty());
    w = JzBuildCondition({}, false, false);
    EXPECT_TRUE(w.ok && w.cond.none);
    EXPECT_EQ(w.text, "1=2");

    // Ranges on two types; the third without one is left out.
    rows[0].range = "1-5,7,9-12";
    rows[1].range = " 2 ";
    w = JzBuildCondition(rows, false, false);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.text, "isignseq=1 and ((ino_id between 1 and 5) or (ino_id=7) or (ino_id between 9 and 12))"
                      " or isignseq=3 and ((ino_id=2))");
    ASSERT_EQ(w.cond.ranges.size(), 2);
    EXPECT_EQ(w.cond.ranges[1].isignseq, 3);
    EXPECT_EQ(w.cond.ranges[1].numbers, (QList<QPair<int, int>>{{2, 2}}));

    // A bad range anywhere refuses the whole and names its row.
    rows[2].range = "40000";
    w = JzBuildCondition(rows, false, false);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.badRow, 2);
}

TEST(JzRange, TypeListAndSelectionOnTheDatabase)
{
    JzEnv e;
    e.vouchers(60, 4);
    const QList<int> one = e.numbers(1), two = e.numbers(2);
    ASSERT_GE(one.size(), 3);
    ASSERT_GE(two.size(), 1);
    e.audit(1, 1, 1, 3);

    QVector<JzTypeRow> t = JzTypeList(*e.c, 1, nullptr);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].csign, e.c->scalar("SELECT csign FROM dsign WHERE isignseq = 1").toString());
    EXPECT_EQ(t[0].unposted, QStringLiteral("%1-%2").arg(one.first()).arg(one.last()));
    EXPECT_EQ(t[0].audited, "1-3");
    EXPECT_EQ(t[1].csign, "收");
    EXPECT_EQ(t[1].unposted, QStringLiteral("%1-%2").arg(two.first()).arg(two.last()));
    EXPECT_TRUE(t[1].audited.isEmpty()); // none audited: 全选 leaves its range empty

    // No right to any type: nothing listed; a month without vouchers: nothing listed.
    AuthSubQuery none;
    none.none = true;
    EXPECT_TRUE(JzTypeList(*e.c, 1, &none).isEmpty());
    EXPECT_TRUE(JzTypeList(*e.c, 1, nullptr).size() == 2);
    e.c->Execute("DELETE FROM GL_accvouch WHERE iperiod = 2");
    EXPECT_TRUE(JzTypeList(*e.c, 2, nullptr).isEmpty());

    // "1, 3" takes voucher 1 only; "2-" takes every audited voucher from 2.
    e.audit(1, 2, two.first(), two.last());
    auto jp = e.posting();
    t[0].range = "1, 3";
    JzWizardCondition w = JzBuildCondition(t, false, false);
    ASSERT_TRUE(jp.JzSelect(1, w.cond));
    EXPECT_EQ(e.selected(), (QList<int>{1001}));
    t[0].range = "2-";
    w = JzBuildCondition(t, false, false);
    ASSERT_TRUE(jp.JzSelect(1, w.cond));
    EXPECT_EQ(e.selected(), (QList<int>{1002, 1003}));
    // Ranges on both types.
    t[1].range = QString::number(two.first());
    w = JzBuildCondition(t, false, false);
    ASSERT_TRUE(jp.JzSelect(1, w.cond));
    EXPECT_EQ(e.selected(), (QList<int>{1002, 1003, 2000 + two.first()}));
}

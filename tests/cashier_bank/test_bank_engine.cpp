// Reconciliation of one bank account: automatic matching one to one and by bill number,
// manual ticks, un-reconciling back to a month, the balance check of the ticked lines and
// the balance adjustment statement.
#include "BankFixture.h"
#include "StationRace.h"

#include "cashier/BankFilter.h"

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {
RecRange months(BankEnv& e, int from, int to) { return {e.d(from, 1), e.d(to, 1).addMonths(1).addDays(-1)}; }
} // namespace

// A March and April with a plain pair, a duplicated amount, a pair too far apart, a bill
// number split differently on the two sides, a payment whose statement bill is blank, and
// lines that never take part. The statement keeps its balance on the credit side.
TEST(BankMatch, MonthWithPairsDuplicatesWindowAndBillGroups)
{
    BankEnv e;
    // A plain pair: ticked with the period of the later date.
    const qint64 qA = e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    const qint64 yA = e.yh(e.d(3, 5), false, Y(100), "202", "zp1 ");
    // The same amount twice on the company side: the first is 24 days from the statement
    // line and stays open, the second pairs.
    const qint64 qDup1 = e.qy(e.d(3, 1), Y(250), {}, "3");
    const qint64 qDup2 = e.qy(e.d(3, 20), Y(250), {}, "3");
    const qint64 yDup = e.yh(e.d(3, 25), false, Y(250), "3");
    // Outside the 12-day window: both stay open.
    const qint64 qFar = e.qy(e.d(3, 2), {}, Y(80), "3");
    const qint64 yFar = e.yh(e.d(3, 28), true, Y(80), "3");
    // Bill 88: 100 + 50 against 70 + 80, matched as a group with the period of the later
    // of the earliest company line and the earliest statement line of bill 88 in any account:
    // here another account's, of 2 and 3 March, which take no part themselves.
    const qint64 q88a = e.qy(e.d(3, 30), Y(100), {}, "202", "88");
    const qint64 q88b = e.qy(e.d(3, 31), Y(50), {}, "202", "88");
    const qint64 y88a = e.yh(e.d(4, 1), false, Y(70), "202", "88");
    const qint64 y88b = e.yh(e.d(4, 2), false, Y(80), "202", "88");
    const qint64 qOther = e.qy(e.d(3, 2), Y(150), {}, "202", "88", "1003");
    const qint64 yOther = e.yh(e.d(3, 3), false, Y(150), "202", "88", "1003");
    // A payment without bill number against a statement debit whose bill is blank.
    const qint64 qPay = e.qy(e.d(4, 3), {}, Y(40));
    const qint64 yPay = e.yh(e.d(4, 5), true, Y(40), nullptr, "   ");
    // A voided and an unposted line of a matching amount never take part.
    const qint64 qVoid = e.qy(e.d(4, 3), {}, Y(40), nullptr, nullptr, "1002", 1);
    const qint64 qUnposted = e.qy(e.d(4, 3), {}, Y(40), nullptr, nullptr, "1002", 0, 0);
    const qint64 yPay2 = e.yh(e.d(4, 6), true, Y(40));

    MatchRules rules;
    rules.cutoff = e.d(4, 30);
    const MatchResult r = autoMatch(e.sys, e.acc(), months(e, 3, 4), rules);
    EXPECT_EQ(r.pairs, 3);
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(r.companyTicked, 5);
    EXPECT_EQ(r.bankTicked, 5);

    const struct { qint64 q, y; int tick; } ticked[] = {{qA, yA, 3}, {qDup2, yDup, 3}, {q88a, y88a, 3}, {q88b, y88b, 3}, {qPay, yPay, 4}};
    for (const auto& t : ticked) {
        EXPECT_EQ(e.qyTick(t.q), t.tick) << "company line " << t.q;
        EXPECT_EQ(e.yhTick(t.y), t.tick) << "statement line " << t.y;
    }
    for (qint64 id : {qDup1, qFar, qVoid, qUnposted, qOther}) EXPECT_EQ(e.qyTick(id), 0) << "company line " << id;
    for (qint64 id : {yFar, yPay2, yOther}) EXPECT_EQ(e.yhTick(id), 0) << "statement line " << id;
    EXPECT_EQ(e.acc().cutoff, e.d(4, 30));

    // Nothing left to pair: a second run ticks nothing and clears the cut-off when none is given.
    const MatchResult again = autoMatch(e.sys, e.acc(), months(e, 3, 4), MatchRules{});
    EXPECT_EQ(again.pairs + again.groups, 0);
    EXPECT_FALSE(e.acc().cutoff.isValid());
}

// The rules one by one on a single pair of lines.
TEST(BankMatch, RulesDirectionCutoffAndRange)
{
    struct Case {
        const char* what;
        bool debitDir;
        bool bankDebit;
        int bankDay;        // March
        const char* bankBill;
        const char* bankSettle;
        MatchRules rules;
        RecRange range;     // empty: March
        bool matched;
    };
    auto rules = [](int days, bool bill = true, bool settle = true, QDate cutoff = {}) {
        MatchRules r;
        r.days = days;
        r.billRule = bill;
        r.settleRule = settle;
        r.cutoff = cutoff;
        return r;
    };
    const QDate mar4(2026, 3, 4);
    const Case cases[] = {
        {"two days apart within two", false, false, 5, "B1", "202", rules(2), {}, true},
        {"two days apart within one", false, false, 5, "B1", "202", rules(1, false), {}, false},
        // The bill-number pass pairs whole bill numbers whatever their dates.
        {"two days apart within one, same bill number", false, false, 5, "B1", "202", rules(1), {}, true},
        {"statement on the debit side: credit does not face a company debit", true, false, 5, "B1", "202", rules(12), {}, false},
        {"statement on the debit side: debit faces debit", true, true, 5, "B1", "202", rules(12), {}, true},
        {"same direction on the credit side", false, true, 5, "B1", "202", rules(12), {}, false},
        {"other bill number", false, false, 5, "B2", "202", rules(12), {}, false},
        {"other bill number, bill rule off", false, false, 5, "B2", "202", rules(12, false), {}, true},
        {"other settlement, settlement rule off", false, false, 5, "b1", "3", rules(12, true, false), {}, true},
        {"other settlement", false, false, 5, "B1", "3", rules(12), {}, false},
        {"statement line after the cut-off", false, false, 5, "B1", "202", rules(12, true, true, mar4), {}, false},
        {"both before the cut-off", false, false, 4, "B1", "202", rules(12, true, true, mar4), {}, true},
        {"statement line outside the months shown", false, false, 5, "B1", "202", rules(12), {QDate(2026, 3, 1), QDate(2026, 3, 4)}, false},
        {"no lower month", false, false, 4, "B1", "202", rules(12), {QDate(), QDate(2026, 3, 31)}, true},
    };
    // One account set for all cases: each case starts from no lines of the account.
    BankEnv e;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ccode = '1002'"));
        e.c->Execute(QStringLiteral("DELETE FROM RP_bankrecp WHERE ccode = '1002'"));
        e.c->Execute(QStringLiteral("UPDATE code SET bd_c = ? WHERE ccode = '1002'"), {k.debitDir ? 1 : 0});
        const qint64 q = e.qy(e.d(3, 3), Y(100), {}, "202", "B1");
        const qint64 y = e.yh(e.d(3, k.bankDay), k.bankDebit, Y(100), k.bankSettle, k.bankBill);
        const RecRange range = k.range.last.isValid() ? k.range : months(e, 3, 3);
        autoMatch(e.sys, e.acc(), range, k.rules);
        EXPECT_EQ(e.qyTick(q), k.matched ? 3 : 0);
        EXPECT_EQ(e.yhTick(y), k.matched ? 3 : 0);
    }
}

TEST(BankMatch, DuplicateKeysPairFirstWithFirstAndOpeningItemsTakePart)
{
    BankEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    const qint64 q1 = e.qy(e.d(3, 6), Y(10), {});
    const qint64 q2 = e.qy(e.d(3, 6), Y(10), {});
    const qint64 y1 = e.yh(e.d(3, 6), false, Y(10));
    const qint64 y2 = e.yh(e.d(3, 6), false, Y(10));
    const qint64 y3 = e.yh(e.d(3, 6), false, Y(10));
    // An opening item before the start takes part; one dated after the start does not.
    const qint64 open = e.qy(e.d(1, 20), Y(30), {}, nullptr, nullptr, "1002", 0, 1, 21);
    const qint64 lateOpen = e.qy(e.d(2, 20), Y(30), {}, nullptr, nullptr, "1002", 0, 1, 21);
    const qint64 y4 = e.yh(e.d(1, 25), false, Y(30));
    const qint64 y5 = e.yh(e.d(2, 25), false, Y(30));
    const MatchResult r = autoMatch(e.sys, e.acc(), {QDate(), e.d(3, 31)}, MatchRules{});
    EXPECT_EQ(r.pairs, 3);
    EXPECT_EQ(e.qyTick(q1), 3);
    EXPECT_EQ(e.qyTick(q2), 3);
    EXPECT_EQ(e.yhTick(y1), 3);
    EXPECT_EQ(e.yhTick(y2), 3);
    EXPECT_EQ(e.yhTick(y3), 0);
    EXPECT_EQ(e.qyTick(open), 1);
    EXPECT_EQ(e.yhTick(y4), 1);
    EXPECT_EQ(e.qyTick(lateOpen), 0);
    EXPECT_EQ(e.yhTick(y5), 0);
}

TEST(BankMatch, BillGroupsMustAgreeOnBothTotals)
{
    BankEnv e;
    // 150 debit and 20 credit on the company side against 150 credit and 20 debit: a whole.
    const qint64 a1 = e.qy(e.d(3, 1), Y(100), {}, nullptr, "G1");
    const qint64 a2 = e.qy(e.d(3, 2), Y(50), {}, nullptr, "G1");
    const qint64 a3 = e.qy(e.d(3, 3), {}, Y(20), nullptr, "G1");
    const qint64 b1 = e.yh(e.d(3, 4), false, Y(150), nullptr, "G1");
    const qint64 b2 = e.yh(e.d(3, 5), true, Y(20), nullptr, "G1");
    // The same debit total, but a credit the statement lacks: no match.
    const qint64 c1 = e.qy(e.d(3, 1), Y(60), {}, nullptr, "G2");
    const qint64 c2 = e.qy(e.d(3, 2), Y(40), {}, nullptr, "G2");
    const qint64 c3 = e.qy(e.d(3, 2), {}, Y(5), nullptr, "G2");
    const qint64 d1 = e.yh(e.d(3, 4), false, Y(100), nullptr, "G2");
    // Lines without bill number take no part in groups.
    const qint64 n1 = e.qy(e.d(3, 1), Y(7), {});
    const qint64 n2 = e.qy(e.d(3, 1), Y(8), {});
    const qint64 m1 = e.yh(e.d(3, 1), false, Y(15));
    // A bill number with an apostrophe is an ordinary value.
    const qint64 p1 = e.qy(e.d(3, 1), Y(3), {}, nullptr, "O'1");
    const qint64 p2 = e.qy(e.d(3, 1), Y(4), {}, nullptr, "O'1");
    const qint64 p3 = e.yh(e.d(3, 9), false, Y(7), nullptr, "O'1");
    const MatchResult r = autoMatch(e.sys, e.acc(), months(e, 3, 3), MatchRules{});
    EXPECT_EQ(r.groups, 2);
    for (qint64 id : {a1, a2, a3, p1, p2}) EXPECT_EQ(e.qyTick(id), 3);
    for (qint64 id : {b1, b2, p3}) EXPECT_EQ(e.yhTick(id), 3);
    for (qint64 id : {c1, c2, c3, n1, n2}) EXPECT_EQ(e.qyTick(id), 0);
    for (qint64 id : {d1, m1}) EXPECT_EQ(e.yhTick(id), 0);
}

// Bill numbers and settlement methods agree trimmed and without case, in any script:
// full-width letters, accented capitals and the ideographic space included; a different
// letter does not agree. Pairs and groups alike.
TEST(BankMatch, TextsAgreeTrimmedAndWithoutCaseInAnyScript)
{
    BankEnv e;
    const struct { const char *qBill, *yBill, *qSettle, *ySettle; int yuan; bool pairs; } cases[] = {
        {"ÄRZ-7", " ärz-7", "2", "2", 61, true},
        {"ＡＢ1\u3000", "ａｂ1", "2", "2", 62, true},
        {"\tZp9", "zP9 ", "x1", " X1", 63, true},
        {"Ä1", "A1", "2", "2", 64, false},
        {"Ω5", "ω5", "É", "é", 65, true},
        {"ß1", "SS1", "2", "2", 66, false},
    };
    struct Ids { qint64 q, y; bool pairs; };
    QVector<Ids> ids;
    for (const auto& k : cases)
        ids.append({e.qy(e.d(3, 3), Y(k.yuan), {}, k.qSettle, k.qBill), e.yh(e.d(3, 4), false, Y(k.yuan), k.ySettle, k.yBill), k.pairs});
    // A group of two company lines against one statement line whose bill differs only in case.
    const qint64 g1 = e.qy(e.d(3, 1), Y(30), {}, "2", "ÖL-9");
    const qint64 g2 = e.qy(e.d(3, 2), Y(40), {}, "2", "öl-9");
    const qint64 g3 = e.yh(e.d(3, 5), false, Y(70), "2", " Öl-9 ");
    const MatchResult r = autoMatch(e.sys, e.acc(), months(e, 3, 3), MatchRules{});
    EXPECT_EQ(r.pairs, 4);
    EXPECT_EQ(r.groups, 1);
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(e.qyTick(ids[i].q), ids[i].pairs ? 3 : 0) << "case " << i;
        EXPECT_EQ(e.yhTick(ids[i].y), ids[i].pairs ? 3 : 0) << "case " << i;
    }
    for (qint64 id : {g1, g2}) EXPECT_EQ(e.qyTick(id), 3);
    EXPECT_EQ(e.yhTick(g3), 3);
}

// Un-reconcile clears by tick value from a month on, both sides, written-off lines kept.
TEST(BankUnreconcile, ClearsByMonthAndKind)
{
    struct Case {
        int month, kind;
        QList<int> left;    // of the ticks 1, 3, 4, 12, 13, 15, 16, 24
    };
    const Case cases[] = {
        {1, 1, {}},
        {4, 2, {1, 3, 13, 15, 16, 24}},
        {4, 3, {1, 3, 4, 12, 13, 15}},
        {4, 1, {1, 3, 13, 15}},
    };
    const QList<int> all = {1, 3, 4, 12, 13, 15, 16, 24};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "month " << k.month << " kind " << k.kind);
        BankEnv e;
        QList<qint64> q, y;
        for (int t : all) {
            q << e.qy(e.d(3, 1), Y(t), {});
            e.setQyTick(q.last(), t);
            y << e.yh(e.d(3, 1), false, Y(t));
            e.setYhTick(y.last(), t);
        }
        // Written off and another account: untouched.
        const qint64 off = e.yh(e.d(3, 1), false, Y(1));
        e.setYhTick(off, 12);
        e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE i_id = ?"), {off});
        const qint64 other = e.qy(e.d(3, 1), Y(1), {}, nullptr, nullptr, "1003");
        e.setQyTick(other, 12);
        unreconcile(*e.c, QStringLiteral("1002"), k.month, k.kind);
        for (int i = 0; i < all.size(); ++i) {
            const int want = k.left.contains(all[i]) ? all[i] : 0;
            EXPECT_EQ(e.qyTick(q[i]), want) << "tick " << all[i];
            EXPECT_EQ(e.yhTick(y[i]), want) << "tick " << all[i];
        }
        EXPECT_EQ(e.yhTick(off), 12);
        EXPECT_EQ(e.qyTick(other), 12);
        // Cleared ticks become NULL.
        if (!k.left.contains(4)) { EXPECT_TRUE(e.c->scalar(QStringLiteral("SELECT iflagbank FROM GL_accvouch WHERE i_id = ?"), {q[2]}).isNull()); }
    }
}

TEST(BankUnreconcile, RestoresTheTicksBeforeAMatchingRun)
{
    BankEnv e("2026-02-10");
    // Earlier work: automatic ticks of January and February, manual ticks of March and later.
    const qint64 q1 = e.qy(e.d(1, 5), Y(10), {});
    const qint64 y1 = e.yh(e.d(1, 6), false, Y(10));
    e.setQyTick(q1, 1);
    e.setYhTick(y1, 1);
    const qint64 q2 = e.qy(e.d(2, 5), Y(20), {});
    e.setQyTick(q2, 14);
    const qint64 y2 = e.yh(e.d(2, 6), false, Y(21));
    e.setYhTick(y2, 16);
    // Open lines that the run pairs in March and April.
    e.qy(e.d(3, 5), Y(30), {});
    e.yh(e.d(3, 7), false, Y(30));
    e.qy(e.d(4, 5), {}, Y(40), nullptr, "K");
    e.yh(e.d(4, 6), true, Y(25), nullptr, "K");
    e.yh(e.d(4, 7), true, Y(15), nullptr, "K");
    e.qy(e.d(4, 8), Y(99), {});
    const auto before = e.ticks();
    const MatchResult r = autoMatch(e.sys, e.acc(), months(e, 1, 12), MatchRules{});
    EXPECT_EQ(r.pairs, 1);
    EXPECT_EQ(r.groups, 1);
    EXPECT_NE(e.ticks(), before);
    unreconcile(*e.c, QStringLiteral("1002"), 3, 2);
    EXPECT_EQ(e.ticks(), before);
}

TEST(BankTick, ManualTickTogglesAndRefusesAChangedLine)
{
    BankEnv e;  // business date in March
    const qint64 q = e.qy(e.d(1, 5), Y(10), {});
    const qint64 y = e.yh(e.d(1, 5), false, Y(10));
    int now = -1;
    EXPECT_EQ(toggleTick(e.sys, false, q, 0, now), TickOutcome::Done);
    EXPECT_EQ(now, 15);
    EXPECT_EQ(e.qyTick(q), 15);
    EXPECT_EQ(toggleTick(e.sys, true, y, 0, now), TickOutcome::Done);
    EXPECT_EQ(e.yhTick(y), 15);
    // Another workstation's change since the grid was filled is refused and left alone.
    e.setQyTick(q, 2);
    EXPECT_EQ(toggleTick(e.sys, false, q, 15, now), TickOutcome::Changed);
    EXPECT_EQ(e.qyTick(q), 2);
    EXPECT_EQ(toggleTick(e.sys, false, q, 2, now), TickOutcome::Done);
    EXPECT_EQ(now, 0);
    EXPECT_TRUE(e.c->scalar(QStringLiteral("SELECT iflagbank FROM GL_accvouch WHERE i_id = ?"), {q}).isNull());
    EXPECT_EQ(toggleTick(e.sys, true, 999999, 0, now), TickOutcome::Missing);
}

TEST(BankCheck, TickedTotalsBalanceWithinACent)
{
    struct Case {
        const char* what;
        bool debitDir;
        Money qyDebit;
        bool bankDebit;
        Money bank;
        bool balanced;
    };
    const Case cases[] = {
        {"credit side, debit against credit", false, Y(500), false, Y(500), true},
        {"credit side, debit against debit", false, Y(500), true, Y(500), false},
        {"debit side, debit against debit", true, Y(500), true, Y(500), true},
        {"a cent apart", false, Y(500), false, Y(500.01), false},
        {"half a cent apart", false, Y(500), false, Y(500.005), true},
    };
    // One account set for all cases: each case starts from no lines of the account.
    BankEnv e;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ccode = '1002'"));
        e.c->Execute(QStringLiteral("DELETE FROM RP_bankrecp WHERE ccode = '1002'"));
        e.c->Execute(QStringLiteral("UPDATE code SET bd_c = ?, dbegin = ? WHERE ccode = '1002'"), {k.debitDir ? 1 : 0, e.d(2, 1)});
        e.setQyTick(e.qy(e.d(3, 1), k.qyDebit, {}), 3);
        e.setYhTick(e.yh(e.d(3, 1), k.bankDebit, k.bank), 3);
        // Never counted: unticked lines, the opening row, an opening item dated after the start.
        e.qy(e.d(3, 2), Y(7), {});
        SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(1000));
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagbank = 3 WHERE iperiod = 20"));
        e.setQyTick(e.qy(e.d(2, 3), Y(9), {}, nullptr, nullptr, "1002", 0, 1, 21), 3);
        const CheckTotals t = balanceCheck(*e.c, e.acc());
        EXPECT_EQ(t.qyJf, k.qyDebit);
        EXPECT_EQ(t.balanced(k.debitDir), k.balanced);
    }
    // A ticked opening item before the start counts.
    e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ccode = '1002'"));
    e.c->Execute(QStringLiteral("DELETE FROM RP_bankrecp WHERE ccode = '1002'"));
    e.c->Execute(QStringLiteral("UPDATE code SET bd_c = 0, dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    e.setQyTick(e.qy(e.d(1, 3), Y(9), {}, nullptr, nullptr, "1002", 0, 1, 21), 3);
    EXPECT_EQ(balanceCheck(*e.c, e.acc()).qyJf, Y(9));
    EXPECT_FALSE(balanceCheck(*e.c, e.acc()).balanced(false));
}

TEST(BankAdjust, WorkedExampleOnTheDebitSide)
{
    BankEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET bd_c = 1, dbegin = ?, dend = ? WHERE ccode = '1002'"), {e.d(1, 1), e.d(1, 31)});
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(1000));
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(1000));
    e.setQyTick(e.qy(e.d(1, 10), Y(300), {}), 1);
    e.setYhTick(e.yh(e.d(1, 11), true, Y(300)), 1);
    e.qy(e.d(1, 20), Y(200), {});
    e.yh(e.d(1, 25), false, Y(50));
    // After the cut-off, not written off: counts nowhere.
    e.qy(e.d(2, 2), Y(77), {});
    e.yh(e.d(2, 2), true, Y(66));
    const AdjustRow r = adjustRow(e.sys, QStringLiteral("1002"));
    EXPECT_EQ(r.bq, Y(1500));
    EXPECT_EQ(r.by, Y(1250));
    EXPECT_EQ(r.uqd, Y(200));
    EXPECT_EQ(r.uqc, Y(0));
    EXPECT_EQ(r.uyd, Y(0));
    EXPECT_EQ(r.uyc, Y(50));
    EXPECT_EQ(r.tq, Y(1450));
    EXPECT_EQ(r.ty, Y(1450));
    EXPECT_TRUE(r.balanced());

    // Written off after the cut-off still moves both bases.
    const qint64 wq = e.qy(e.d(2, 3), Y(5), {});
    const qint64 wy = e.yh(e.d(2, 3), true, Y(5));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET bdelete = 1 WHERE i_id = ?"), {wq});
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE i_id = ?"), {wy});
    const AdjustRow w = adjustRow(e.sys, QStringLiteral("1002"));
    EXPECT_EQ(w.bq, Y(1505));
    EXPECT_EQ(w.by, Y(1255));
    EXPECT_TRUE(w.balanced());

    // The opening of each side rounds to cents; a cent between the sides is off balance.
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Money::parse(QStringLiteral("1000.0149")));
    EXPECT_EQ(GetYhQcYe(*e.c, QStringLiteral("1002")), Y(1000.01));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 0")), 1);
    EXPECT_FALSE(adjustRow(e.sys, QStringLiteral("1002")).balanced());
}

// After matching a month whatever is left open explains the difference of the two balances.
TEST(BankAdjust, AdjustedBalancesAgreeAfterMatchingOnTheCreditSide)
{
    BankEnv e;
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(800));
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(800));
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    e.qy(e.d(3, 10), {}, Y(60));
    e.yh(e.d(3, 12), true, Y(60));
    e.qy(e.d(3, 14), Y(35), {});             // company received, bank not yet
    e.yh(e.d(3, 20), true, Y(12.5));         // bank fee the company has not booked
    e.yh(e.d(3, 21), false, Y(300));         // bank received, company not yet
    MatchRules rules;
    rules.cutoff = e.d(3, 31);
    autoMatch(e.sys, e.acc(), months(e, 3, 3), rules);
    const AdjustRow r = adjustRow(e.sys, QStringLiteral("1002"));
    EXPECT_EQ(r.bq, Y(875));
    EXPECT_EQ(r.by, Y(800 + 100 - 60 - 12.5 + 300));
    EXPECT_EQ(r.bankReceived(), Y(300));
    EXPECT_EQ(r.bankPaid(), Y(12.5));
    EXPECT_EQ(r.tq, r.ty);
    EXPECT_EQ(r.tq, Y(875 + 300 - 12.5));
}

// A run stopped at any of its steps keeps nothing: the earlier ticks, the untouched lines and
// the account's cut-off are as before; a run let through tells a rising count up to its total.
TEST(BankMatch, StoppedRunLeavesThePreviousTicksExactly)
{
    BankEnv e;
    const qint64 q0 = e.qy(e.d(1, 5), Y(10), {});
    const qint64 y0 = e.yh(e.d(1, 6), false, Y(10));
    e.setQyTick(q0, 13);
    e.setYhTick(y0, 13);
    e.qy(e.d(2, 3), Y(30), {}, "202", "Z1");
    e.yh(e.d(2, 4), false, Y(30), "202", "Z1");
    e.qy(e.d(2, 9), {}, Y(40), nullptr, "K");
    e.yh(e.d(2, 10), true, Y(25), nullptr, "K");
    e.yh(e.d(2, 11), true, Y(15), nullptr, "K");
    e.qy(e.d(2, 20), Y(99), {});
    e.c->Execute(QStringLiteral("UPDATE code SET dend = ? WHERE ccode = '1002'"), {e.d(1, 31)});
    const auto before = e.ticks();
    MatchRules rules;
    rules.cutoff = e.d(2, 28);

    // The steps: reading, pairing, the company ticks, the statement ticks (before the commit).
    for (int stopAt : {1, 2, 3, 4}) {
        int calls = 0;
        const MatchResult r = autoMatch(e.sys, e.acc(), months(e, 1, 12), rules, [&](int, int) { return ++calls < stopAt; });
        EXPECT_TRUE(r.stopped) << stopAt;
        EXPECT_EQ(r.companyTicked + r.bankTicked, 0) << stopAt;
        EXPECT_EQ(calls, stopAt);
        EXPECT_EQ(e.ticks(), before) << stopAt;
        EXPECT_EQ(e.acc().cutoff, e.d(1, 31)) << stopAt;
    }

    int last = -1, lastTotal = 0;
    bool rising = true;
    const MatchResult r = autoMatch(e.sys, e.acc(), months(e, 1, 12), rules, [&](int done, int total) {
        rising = rising && done >= last && done <= total;
        last = done;
        lastTotal = total;
        return true;
    });
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, lastTotal);
    EXPECT_EQ(r.pairs, 1);
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(r.companyTicked, 2);
    EXPECT_EQ(r.bankTicked, 3);
    EXPECT_EQ(e.acc().cutoff, e.d(2, 28));
}

// An account taken out of the chart after the caller read it (the workbench checks before the
// run): the run finds it gone inside its own transaction and ticks nothing.
TEST(BankMatch, AnAccountGoneBeforeTheRunTicksNothing)
{
    BankEnv e;
    e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
    e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
    const BankAccount read = e.acc();
    ASSERT_TRUE(read.found);
    e.c->Execute(QStringLiteral("DELETE FROM code WHERE ccode = '1002'"));
    const auto before = e.ticks();
    const MatchResult r = autoMatch(e.sys, read, months(e, 3, 3), MatchRules{});
    EXPECT_TRUE(r.accountGone);
    EXPECT_EQ(r.pairs + r.companyTicked + r.bankTicked, 0);
    EXPECT_EQ(e.ticks(), before);
    EXPECT_EQ(e.sys.AccConn()->transactionDepth(), 0);
}

// The filter conditions over both sides' lines as the workbench shows them. Bill numbers with
// quotes and wildcard characters match only themselves; a settlement code matches whole.
TEST(BankFilter, ConditionsOnBothSides)
{
    BankEnv e;
    const qint64 q[] = {e.qy(e.d(3, 3), Y(1000), {}, "202", "A'1"), e.qy(e.d(3, 10), {}, Y(1000), "2", "%"),
                        e.qy(e.d(3, 20), Y(55.5), {}, nullptr, "_x"), e.qy(e.d(3, 25), Y(1000), {}, "20", "A%1")};
    const qint64 y[] = {e.yh(e.d(3, 4), false, Y(1000), "202", "a'1"), e.yh(e.d(3, 11), true, Y(1000), "2", "%"),
                        e.yh(e.d(3, 21), false, Y(55.5), nullptr, "_x"), e.yh(e.d(3, 26), false, Y(7), "20", "A_1")};
    e.setQyTick(q[1], 3);
    e.setYhTick(y[1], 3);
    e.setQyTick(q[2], 15);
    e.setYhTick(y[2], 15);
    const QVector<RecLine> qy = loadCompanyLines(*e.c, e.acc(), months(e, 3, 3), true);
    const QVector<RecLine> yh = loadBankLines(*e.c, e.acc(), months(e, 3, 3), true);
    ASSERT_EQ(qy.size(), 4);
    ASSERT_EQ(yh.size(), 4);
    EXPECT_EQ(bankRowText(qy[0]).amount, QStringLiteral("1,000.00"));
    EXPECT_EQ(bankRowText(yh[1]).tick, QStringLiteral("○"));

    // Which of the four lines of a side pass, as a mask of their places ("1010").
    auto passing = [](const QVector<RecLine>& lines, const BankFilterConds& c) {
        QString out;
        for (const RecLine& l : lines) out += bankRowPasses(c, bankRowText(l)) ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    auto conds = [](auto set) {
        BankFilterConds c;
        c.on = true;
        set(c);
        return c;
    };
    struct Case {
        const char* name;
        BankFilterConds c;
        const char* company;
        const char* bank;
    };
    const Case cases[] = {
        {"off", BankFilterConds{}, "1111", "1111"},
        {"amount by value", conds([](auto& c) { c.amount = QStringLiteral("1000"); }), "1101", "1100"},
        {"amount grouped, credit", conds([](auto& c) { c.amount = QStringLiteral("1,000.00"); c.direction = 2; }), "0100", "1000"},
        {"debit", conds([](auto& c) { c.direction = 1; }), "1011", "0100"},
        {"dates inclusive", conds([](auto& c) { c.startDate = QStringLiteral("2026.03.10"); c.endDate = QStringLiteral("2026.03.21"); }),
         "0110", "0110"},
        {"open start", conds([](auto& c) { c.endDate = QStringLiteral("2026.03.04"); }), "1000", "1000"},
        {"bill with a quote, any case", conds([](auto& c) { c.bill = QStringLiteral("a'1"); }), "1000", "1000"},
        {"bill %", conds([](auto& c) { c.bill = QStringLiteral("%"); }), "0100", "0100"},
        {"bill with _", conds([](auto& c) { c.bill = QStringLiteral("A_1"); }), "0000", "0001"},
        {"settlement code whole", conds([](auto& c) { c.settles = {QStringLiteral("20")}; }), "0001", "0001"},
        {"settlement or none", conds([](auto& c) { c.settles = {QStringLiteral("2")}; c.blankSettle = true; }), "0110", "0110"},
        {"no settlement only", conds([](auto& c) { c.blankSettle = true; }), "0010", "0010"},
        {"unticked", conds([](auto& c) { c.tickKind = 1; }), "1001", "1001"},
        {"automatic ticks", conds([](auto& c) { c.tickKind = 2; }), "0100", "0100"},
        {"manual ticks", conds([](auto& c) { c.tickKind = 3; }), "0010", "0010"},
        {"all together", conds([](auto& c) {
             c.settles = {QStringLiteral("202"), QStringLiteral("20")};
             c.tickKind = 1;
             c.amount = QStringLiteral("1000.00");
             c.startDate = QStringLiteral("2026.03.05");
         }),
         "0001", "0000"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(passing(qy, k.c), QString::fromLatin1(k.company)) << k.name;
        EXPECT_EQ(passing(yh, k.c), QString::fromLatin1(k.bank)) << k.name;
    }
}

// Two stations tick one line at the same moment, each from the grid it filled with the line
// unticked, while a third connection holds the line: one tick stands, the other station is
// told the line changed and writes nothing.
TEST(BankTick, TwoStationsTickingOneLineAtOnceOneTickStands)
{
    for (const bool bankSide : {false, true}) {
        SCOPED_TRACE(bankSide ? "statement line" : "company line");
        BankEnv e;
        const qint64 id = bankSide ? e.yh(e.d(1, 5), false, Y(10)) : e.qy(e.d(1, 5), Y(10), {});
        auto station = [&](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
            SysObject sys;
            sys.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), e.d(3, 15));
            const int shown = c->scalar(bankSide ? QStringLiteral("SELECT coalesce(iflag, 0) FROM RP_bankrecp WHERE i_id = ?")
                                                 : QStringLiteral("SELECT coalesce(iflagbank, 0) FROM GL_accvouch WHERE i_id = ?"),
                                        {id})
                                  .toInt();
            readDone();
            int now = -1;
            return toggleTick(sys, bankSide, id, shown, now) == TickOutcome::Done ? QString() : QStringLiteral("changed");
        };
        const QString hold = bankSide ? QStringLiteral("UPDATE RP_bankrecp SET mmoney = mmoney WHERE i_id = ?")
                                      : QStringLiteral("UPDATE GL_accvouch SET md = md WHERE i_id = ?");
        const RaceResult r = raceSaves(e.db, hold, {id}, station, station);
        EXPECT_TRUE(r.oneSavedOtherRefused(QStringLiteral("changed"))) << r.a.toStdString() << " / " << r.b.toStdString();
        EXPECT_EQ(bankSide ? e.yhTick(id) : e.qyTick(id), 15);
    }
}

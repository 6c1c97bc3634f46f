// The posting run: selection, sums into both balance tables for months 1 to 12, marking,
// blockers and the gates around a run.
#include "PostingFixture.h"

#include "periodend/Closing.h"
#include "periodend/JzBlockers.h"
#include "platform/login/TaskRegistry.h"
#include "platform/schema/SessionSchema.h"

#include <QLabel>
#include <QTableWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace gl;
using namespace gl::test;
using namespace std::chrono_literals;
using periodend::JzOptions;

namespace {

// 8801 debit-natured, children 880101 (USD, unit 件) and 880102 (customers); 8802 credit-natured.
void chart(PostingEnv& e)
{
    // The order of the trailing flags matters: the sixth argument makes 880102 keep customers, the
    // seventh marks a cash account (used for 8810 below), and the eighth, false, makes 8802
    // credit-natured. 8801 is passed false as third argument because it is a superior; no voucher
    // line here names it, so its balances can only come from its children.
    e.code(QStringLiteral("8801"), 1, false);
    e.code(QStringLiteral("880101"), 2, true, QStringLiteral("美元"), QStringLiteral("件"));
    e.code(QStringLiteral("880102"), 2, true, {}, {}, true);
    e.code(QStringLiteral("8802"), 1, true, {}, {}, false, false, false);
}

// Three vouchers of two lines each, six lines in all. The line is rebuilt with Line() before each
// one, otherwise the foreign amount 150, the quantity 10 or a customer would leak into the next.
// Voucher 3 has 200 on one side and 200.5 on the other, which gives the expected balances a
// fraction. The tests below count on exactly these six lines and three voucher numbers.
void period1Vouchers(PostingEnv& e)
{
    Line l;
    l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("880101"); l.md = Y(1000); l.md_f = Y(150); l.nd_s = 10; e.line(l);
    l = Line(); l.ino = 1; l.inid = 2; l.ccode = QStringLiteral("8802"); l.mc = Y(1000); e.line(l);
    l = Line(); l.ino = 2; l.inid = 1; l.ccode = QStringLiteral("880102"); l.md = Y(300); l.ccus = QStringLiteral("001"); e.line(l);
    l = Line(); l.ino = 2; l.inid = 2; l.ccode = QStringLiteral("8802"); l.mc = Y(300); e.line(l);
    l = Line(); l.ino = 3; l.inid = 1; l.ccode = QStringLiteral("8802"); l.md = Y(200); e.line(l);
    l = Line(); l.ino = 3; l.inid = 2; l.ccode = QStringLiteral("880102"); l.mc = Y(200.5); l.ccus = QStringLiteral("002"); e.line(l);
}

} // namespace

// Only month 1 has vouchers, so the months after it check the carrying forward: a single run has
// to write rows up to month 12 for the leaf accounts, their superior and the customer balances.
TEST(PostingRun, PeriodOneGivesAllTwelveMonthsOfBothTables)
{
    PostingEnv e;
    chart(e);
    period1Vouchers(e);
    ASSERT_TRUE(e.post(1));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("记账完毕！"));

    // One expected row per account, in base currency, foreign currency and quantity; dir is the
    // side of the closing balance in month 1, which is also the side of every later month.
    struct Expect { const char* code; Money md, mc; const char* dir; Money me, me_f; double ne_s; };
    // Worked from the vouchers: 880102 gets 300 and 200.5 on opposite sides, leaving 99.5. 8801
    // adds its children, 1000 + 300 = 1300 less 200.5, leaving 1099.5. 8802 has 200 against 1000 +
    // 300 = 1300, leaving 1100 on the credit side.
    const Expect cases[] = {
        {"880101", Y(1000), Y(0), "借", Y(1000), Y(150), 10},
        {"880102", Y(300), Y(200.5), "借", Y(99.5), Y(0), 0},
        {"8801", Y(1300), Y(200.5), "借", Y(1099.5), Y(0), 0},   // superior without currency or unit
        {"8802", Y(200), Y(1300), "贷", Y(1100), Y(0), 0},
    };
    for (const Expect& x : cases) {
        SCOPED_TRACE(x.code);
        const BalRow m1 = e.sum(QString::fromLatin1(x.code), 1);
        ASSERT_TRUE(m1.found);
        // Nothing precedes month 1, so it opens with the direction 平 and a zero amount rather than
        // with the account's natural side.
        EXPECT_EQ(m1.bd, QStringLiteral("平"));
        EXPECT_EQ(m1.mb, Y(0));
        EXPECT_EQ(m1.md, x.md);
        EXPECT_EQ(m1.mc, x.mc);
        EXPECT_EQ(m1.ed, QString::fromUtf8(x.dir));
        EXPECT_EQ(m1.me, x.me);
        EXPECT_EQ(m1.me_f, x.me_f);
        EXPECT_DOUBLE_EQ(m1.ne_s, x.ne_s);
        // Later months have no lines of their own: opening and closing both equal the closing of
        // month 1, direction included, and the month's movements are zero. A month that summed the
        // movements again instead of carrying them would fail here.
        for (int p = 2; p <= 12; ++p) {
            const BalRow m = e.sum(QString::fromLatin1(x.code), p);
            ASSERT_TRUE(m.found) << p;
            EXPECT_EQ(m.bd, QString::fromUtf8(x.dir)) << p;
            EXPECT_EQ(m.ed, QString::fromUtf8(x.dir)) << p;
            EXPECT_EQ(m.mb, x.me) << p;
            EXPECT_EQ(m.me, x.me) << p;
            EXPECT_EQ(m.mb_f, x.me_f) << p;
            EXPECT_EQ(m.me_f, x.me_f) << p;
            EXPECT_DOUBLE_EQ(m.ne_s, x.ne_s) << p;
            EXPECT_EQ(m.md, Y(0)) << p;
            EXPECT_EQ(m.mc, Y(0)) << p;
        }
    }
    // Twelve rows carrying the currency name means one row per month, none doubled and none
    // missing the currency.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE ccode = '880101' AND cexch_name = '美元'")), 12);

    // Auxiliary balances: one key per customer, months 2..12 carried; none for accounts without keys.
    const QString cusKey = QStringLiteral("cdept_id IS NULL AND cperson_id IS NULL AND ccus_id = ? AND csup_id IS NULL"
                                          " AND citem_class IS NULL AND citem_id IS NULL");
    // The two customers are kept apart instead of netted: 001 stays at 300 debit and 002 at 200.5
    // credit in each month, while the account itself shows 99.5. Customer 002 thus closes on the
    // side opposite to its account.
    for (int p = 1; p <= 12; ++p) {
        const BalRow a = e.ass(QStringLiteral("880102"), cusKey, {QStringLiteral("001")}, p);
        const BalRow b = e.ass(QStringLiteral("880102"), cusKey, {QStringLiteral("002")}, p);
        ASSERT_TRUE(a.found && b.found) << p;
        EXPECT_EQ(a.ed, QStringLiteral("借"));
        EXPECT_EQ(a.me, Y(300));
        EXPECT_EQ(b.ed, QStringLiteral("贷"));
        EXPECT_EQ(b.me, Y(200.5));
        EXPECT_EQ(a.md, p == 1 ? Y(300) : Y(0));
        EXPECT_EQ(b.mc, p == 1 ? Y(200.5) : Y(0));
    }
    // Two customers times twelve months; a row for 880101 or 8802, which have no auxiliary keys,
    // would raise the count.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass")), 24);

    // Every line marked with the poster; the run is remembered for its undo.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND cbook = ?"), {QStringLiteral("记账人")}), 6);
    // The record holds one row per voucher, not per line: three vouchers against the six lines
    // marked above.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond")), 3);

    // A second run of the month finds nothing new: the blocker list is asked for, balances stay.
    int blockerCalls = 0;
    // JzSelect returns false when no voucher qualifies and calls the blocker list callback with
    // the month and the condition of the selection. JzRun is not called after that.
    auto jp = e.posting();
    jp.setBlockerList([&](int p, const procs::JzCondition&) { ++blockerCalls; EXPECT_EQ(p, 1); });
    EXPECT_FALSE(jp.JzSelect(1, {}));
    EXPECT_EQ(blockerCalls, 1);
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 12).me, Y(1099.5));
}

// Each voucher carries its own number as its amount, so the sums after posting show exactly which
// vouchers went in.
TEST(PostingRun, SelectionFollowsAuditSignaturesRangesAndVoids)
{
    PostingEnv e;
    e.code(QStringLiteral("8810"), 1, true, {}, {}, false, true); // cash
    e.code(QStringLiteral("8811"), 1, true);
    // Writes a balanced pair of lines. The first goes to cash 8810 or to 8811, the second to 8811;
    // the same Line is reused, so the first amount has to be set back to zero before the second
    // line is written.
    auto voucher = [&](int ino, QVariant ccheck, QVariant iflag, QVariant cashier, bool cash, int type = 1) {
        Line l;
        l.isignseq = type; l.csign = type == 1 ? QStringLiteral("记") : QStringLiteral("收");
        l.ino = ino; l.ccheck = ccheck; l.iflag = iflag; l.ccashier = cashier;
        l.inid = 1; l.ccode = cash ? QStringLiteral("8810") : QStringLiteral("8811"); l.md = Y(ino); e.line(l);
        l.inid = 2; l.ccode = QStringLiteral("8811"); l.md = Y(0); l.mc = Y(ino); e.line(l);
    };
    const QVariant ok = QStringLiteral("审核人");
    voucher(1, ok, {}, {}, false);               // audited
    voucher(2, N(), {}, {}, false);              // not audited
    voucher(3, N(), 2, {}, false);               // marked in error
    voucher(4, ok, {}, {}, true);                // cash, no cashier signature
    voucher(5, ok, {}, QStringLiteral("出纳"), true);
    voucher(6, N(), 1, {}, false);               // voided
    voucher(7, ok, {}, {}, false, 2);            // other type

    // Runs the selection and reads back what it left in GL_mpostcond1. Type and number are packed
    // into one key, type * 100 + number, so voucher 7 of type 2 reads 207 and voucher 4 of type 1
    // reads 104. Each call must start from an empty selection, otherwise vouchers of the call
    // before would show up in the narrower results below.
    auto selected = [&](JzOptions o, procs::JzCondition cond) {
        procs::GL_P_JZA(*e.c, 1, o.cashierSign, cond, o.masterSign);
        QList<int> out;
        auto rs = e.c->OpenRecordset(QStringLiteral("SELECT isignseq * 100 + ino_id AS k FROM GL_mpostcond1 ORDER BY 1"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.integer(QStringLiteral("k"));
        return out;
    };
    // Voucher 2 lacks the audit and 3 is marked in error, so both stay out. Voucher 6 is just as
    // unaudited but voided, and is selected all the same.
    EXPECT_EQ(selected({}, {}), (QList<int>{101, 104, 105, 106, 207}));
    JzOptions cashier; cashier.cashierSign = true;
    // Only 104 drops out: it has a cash line and no cashier signature. Vouchers 1, 6 and 7 have no
    // cash line and need none.
    EXPECT_EQ(selected(cashier, {}), (QList<int>{101, 105, 106, 207}));
    procs::JzCondition range;
    // A range names a voucher type and a list of number intervals with both ends included. The
    // intervals 1 to 1 and 4 to 6 keep 1, 4, 5 and 6; type 2 is not named, so 207 is left out.
    range.ranges = {procs::JzRange{1, {{1, 1}, {4, 6}}}};
    EXPECT_EQ(selected({}, range), (QList<int>{101, 104, 105, 106}));
    // An empty interval list stands for every number of that type, not for no number.
    range.ranges = {procs::JzRange{2, {}}};
    EXPECT_EQ(selected({}, range), (QList<int>{207}));
    // The none flag selects nothing, unlike a default condition, which sets no limit.
    procs::JzCondition none; none.none = true;
    EXPECT_TRUE(selected({}, none).isEmpty());
    // Supervisor signature: a row with a name signs, an empty text does not.
    e.c->Execute(QStringLiteral("INSERT INTO gl_ltdata1 (iperiod, isignseq, ino_id, cMaster) VALUES (1, 1, 1, '主管'), (1, 1, 5, '')"));
    JzOptions master; master.masterSign = true;
    // Voucher 6 has no row in gl_ltdata1 and is still selected: a voided voucher needs the
    // supervisor's signature as little as the audit.
    EXPECT_EQ(selected(master, {}), (QList<int>{101, 106}));   // 4 and 7 unsigned, 5 signed with an empty text

    // The voided voucher is marked posted but adds nothing.
    ASSERT_TRUE(e.post(1));
    // Vouchers 4 and 5 put their first line on cash, so only 1 + 7 = 8 reaches this side of 8811,
    // while the other side gets 1 + 4 + 5 + 7 = 17. Had the voided voucher 6 been summed, both
    // figures would be 6 higher.
    EXPECT_EQ(e.sum(QStringLiteral("8811"), 1).md, Y(1 + 7));
    EXPECT_EQ(e.sum(QStringLiteral("8811"), 1).mc, Y(1 + 4 + 5 + 7));
    EXPECT_EQ(e.sum(QStringLiteral("8810"), 1).md, Y(4 + 5));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ino_id = 6 AND ibook = 1")), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ino_id IN (2, 3) AND ibook = 1")), 0);
}

// A plain table over JzBlockReason, which needs no database. The error mark outranks the other
// reasons and stands alone; missing signatures are joined into one text.
TEST(PostingBlockers, ReasonsFollowOptions)
{
    // Null and empty text are separate values because a column can hold either; the rows below
    // expect both to count as unsigned.
    const QVariant yes = QStringLiteral("x"), empty = QStringLiteral(""), null = N();
    struct Case { bool master, cashier; QVariant ccheck; int iflag; QVariant cMaster, ccashier; const char* reason; };
    // Reasons are built in sequence: with both options on and both signatures missing, 出纳 is put
    // before 主管会计未签字, and an unaudited voucher gets the supervisor's text appended to its own.
    const Case cases[] = {
        {false, false, null, 0, null, null, "未审核凭证"},
        {false, false, null, 2, null, null, "错误凭证"},
        {false, true, yes, 0, null, yes, "出纳未签字"},            // whatever the cashier column holds
        {true, false, null, 0, null, null, "未审核凭证主管会计未签字"},
        {true, false, null, 2, yes, null, "错误凭证"},
        {true, true, yes, 0, null, yes, "主管会计未签字"},
        {true, false, yes, 0, empty, null, "主管会计未签字"},      // cashier signing off
        {true, true, yes, 0, null, empty, "出纳主管会计未签字"},
        {true, true, yes, 0, yes, null, "出纳未签字"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(periodend::JzBlockReason(c.master, c.cashier, c.ccheck, c.iflag, c.cMaster, c.ccashier),
                  QString::fromUtf8(c.reason));
}

// Both vouchers of month 1 are unfit for posting, so the selection comes back empty and the
// blocker list has to explain each of them.
TEST(PostingBlockers, UnauditedVoucherBlocksWithItsReason)
{
    PostingEnv e;
    e.code(QStringLiteral("8811"), 1, true);
    Line l;
    l.ccode = QStringLiteral("8811");
    // The same Line is changed step by step: voucher 2 inherits the missing audit and adds the
    // error mark, and voucher 3 clears the mark again, is audited and moves to month 2.
    l.ino = 1; l.ccheck = N(); l.md = Y(5); e.line(l);
    l.ino = 2; l.iflag = 2; e.line(l);
    l.ino = 3; l.iflag = QVariant(); l.ccheck = QStringLiteral("审核人"); l.inid = 1; l.period = 2; e.line(l); // other month

    auto jp = e.posting();
    // Held outside the callback so that the window outlives JzSelect and can be examined
    // afterwards.
    std::unique_ptr<periodend::frmJzBlock> shown;
    jp.setBlockerList([&](int p, const procs::JzCondition& cond) {
        shown = std::make_unique<periodend::frmJzBlock>(e.c);
        // Month and condition are handed over before Activate, so that the window lists the same
        // range the selection looked at.
        shown->iPer = p;
        shown->Tcond = cond;
        shown->Activate();
    });
    EXPECT_FALSE(jp.JzSelect(1, {}));
    ASSERT_TRUE(shown);
    // The grid must also be reachable under its object name, and that name must lead to the same
    // widget as the member.
    EXPECT_EQ(shown->findChild<QTableWidget*>(QStringLiteral("MSGrid1")), shown->MSGrid1);
    ASSERT_EQ(shown->MSGrid1->rowCount(), 2);
    EXPECT_EQ(shown->MSGrid1->item(0, 0)->text(), QStringLiteral("记"));
    // Voucher numbers are shown padded to four digits, 1 as 0001.
    EXPECT_EQ(shown->MSGrid1->item(0, 1)->text(), QStringLiteral("0001"));
    EXPECT_EQ(shown->MSGrid1->item(0, 2)->text(), QStringLiteral("未审核凭证"));
    // Voucher 2 is unaudited as well, but the error mark decides its reason.
    EXPECT_EQ(shown->MSGrid1->item(1, 2)->text(), QStringLiteral("错误凭证"));
    // The count covers the selected month only; voucher 3 of month 2 is not in it.
    EXPECT_EQ(shown->lbl1->text(), QStringLiteral("本次记账范围内共有凭证 2 张"));
    EXPECT_EQ(shown->lbl2->text(), QStringLiteral("%1.01月").arg(e.c->year()));
    // Nothing was posted.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accsum")), 0);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);

    // A range without unposted vouchers lists nothing and counts 0.
    procs::JzCondition other;
    // No voucher of type 9 exists, so the condition matches nothing although month 1 still holds
    // two blocked vouchers.
    other.ranges = {procs::JzRange{9, {}}};
    const auto list = periodend::JzBlockers(*e.c, 1, other, false, false);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.rows.empty());
}

TEST(PostingRun, MonthChoiceAndTrialBalanceGate)
{
    auto closedUpTo = [](int last) { return [last](int m) { return m <= last; }; };
    // The result is the first month not closed, searched from the start month: with 1 to 5 closed
    // and a start in 4, months 4 and 5 are passed over and 6 is returned.
    EXPECT_EQ(periodend::GetJzMonth(2026, 4, 2026, closedUpTo(5)), 6);
    EXPECT_EQ(periodend::GetJzMonth(2026, 4, 2026, closedUpTo(0)), 4);   // months 1-3 never considered
    // When the two years differ the start month 4 does not apply and the search begins at month 1.
    EXPECT_EQ(periodend::GetJzMonth(2025, 4, 2026, closedUpTo(0)), 1);
    // 0 means that no month is left to post, so a caller has to check for it before using the
    // result as a month.
    EXPECT_EQ(periodend::GetJzMonth(2026, 1, 2026, closedUpTo(12)), 0);

    PostingEnv e;
    e.code(QStringLiteral("8811"), 1, true);
    // The table is emptied first so that month 3 has no row at all; a missing row counts as not
    // closed.
    e.c->Execute(QStringLiteral("DELETE FROM GL_mend"));
    e.c->Execute(QStringLiteral("INSERT INTO GL_mend (iperiod, bflag) VALUES (1, 1), (2, 0)"));
    EXPECT_TRUE(periodend::isMonthClosed(*e.c, 1));
    EXPECT_FALSE(periodend::isMonthClosed(*e.c, 2));
    EXPECT_FALSE(periodend::isMonthClosed(*e.c, 3));

    // Before the first posting the opening trial balance decides; afterwards it is not asked.
    auto jp = e.posting();
    QList<int> asked;
    bool balanced = false;
    // The callback captures balanced by reference, so later assignments change its answer without
    // setting it again. It is called with month 0, the opening balance, and MayStartRun passes its
    // answer on.
    jp.setTrialBalanceWindow([&](int p) { asked << p; return balanced; });
    EXPECT_FALSE(jp.MayStartRun());
    balanced = true;
    EXPECT_TRUE(jp.MayStartRun());
    EXPECT_EQ(asked, (QList<int>{0, 0}));
    // The posted voucher lies in month 2: a posting in any month is enough to end the opening
    // check, it need not be the first month.
    Line l; l.ccode = QStringLiteral("8811"); l.md = Y(1); l.period = 2; e.line(l);
    ASSERT_TRUE(e.post(2));
    balanced = false;
    // The window would now answer false, yet the run may start, and the number of calls stays at
    // 2, which shows that it was not asked.
    EXPECT_TRUE(jp.MayStartRun());
    EXPECT_EQ(asked.size(), 2);
}

// Two sessions of the same account set and year are registered: one holds a task, the other tries
// to post. The selection still succeeds while the task is held; the refusal comes from JzRun.
TEST(PostingRun, RefusedWhileAnotherStationHoldsPostingUndoOrClosing)
{
    PostingEnv e;
    e.code(QStringLiteral("8811"), 1, true);
    Line l; l.ccode = QStringLiteral("8811"); l.md = Y(1); e.line(l);
    auto sys = e.db.system();
    schema::ensureSessionTables(*sys);
    const QString other = session::registerSession(*sys, QStringLiteral("001"), e.c->year(), QStringLiteral("demo"));
    const QString mine = session::registerSession(*sys, QStringLiteral("001"), e.c->year(), QStringLiteral("demo"));
    // Stands in for the task check of the program: op -1 begins the task named by id and reports
    // whether that was allowed, any other op ends it. Both work for the session called mine, so a
    // conflict can only come from the other one.
    auto registry = [&](QString& id, int op) {
        if (op == -1) return session::beginTask(*sys, mine, QStringLiteral("001"), e.c->year(), QStringLiteral("demo"), id).ok;
        session::endTask(*sys, mine, QStringLiteral("001"), e.c->year(), id);
        return true;
    };
    for (const char* held : {"GL0208", "GL0209", "GL1512"}) {
        SCOPED_TRACE(held);
        ASSERT_TRUE(session::beginTask(*sys, other, QStringLiteral("001"), e.c->year(), QStringLiteral("demo"),
                                       QString::fromLatin1(held)).ok);
        auto jp = e.posting();
        jp.setTaskCheck(registry);
        ASSERT_TRUE(jp.JzSelect(1, {}));
        EXPECT_FALSE(jp.JzRun(1));
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
        // The task is released before the next name is tried; otherwise a later refusal could be
        // owed to the earlier task.
        session::endTask(*sys, other, QStringLiteral("001"), e.c->year(), QString::fromLatin1(held));
    }
    // With nothing held the same selection and run succeed, so the refusals above were caused by
    // the held tasks alone.
    auto jp = e.posting();
    jp.setTaskCheck(registry);
    ASSERT_TRUE(jp.JzSelect(1, {}));
    EXPECT_TRUE(jp.JzRun(1));
    EXPECT_TRUE(session::tasksOf(*sys, mine).isEmpty()); // the run ended the task it began
}

// A run that fails rolls back whole, also when it fails after the record of the run has
// been rewritten: the record still lists the run before it.
TEST(PostingRun, FailedRunRollsBackAndReportsTheError)
{
    for (const char* failing : {"JzAccAss", "JzMarkVouch"}) {
        SCOPED_TRACE(failing);
        // Every failing step gets a fresh set of books, so the counts below do not depend on the
        // round before.
        PostingEnv e;
        chart(e);
        period1Vouchers(e);
        Line first; first.ino = 9; first.ccode = QStringLiteral("8802"); first.md = Y(1); first.period = 1;
        e.line(first);
        auto jp = e.posting();
        // Voucher 9 is posted alone first, which leaves a previous run to fall back to. Vouchers 1
        // to 3 remain for the run that fails.
        procs::JzCondition only9;
        only9.ranges = {procs::JzRange{1, {{9, 9}}}};
        ASSERT_TRUE(jp.JzSelect(1, only9));
        ASSERT_TRUE(jp.JzRun(1));                       // the previous run: voucher 9
        ASSERT_TRUE(jp.JzSelect(1, {}));
        // The hook is set after the first run, so only the second is hit. It throws when the named
        // step is reported; JzRun must catch the error, roll back and return false instead of
        // letting it escape.
        jp.setStepHook([&](const QString& step) {
            if (step == QLatin1String(failing)) throw DbError(4711, QStringLiteral("磁盘已满"));
        });
        ui::clearShownMessages();
        EXPECT_FALSE(jp.JzRun(1));
        // Exactly one message, the error number followed by its text. The list was cleared just
        // before because the first run had already left its own message.
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("4711 磁盘已满"));
        EXPECT_EQ(jp.lastErrorNumber(), 4711);
        // Voucher 9 alone gives 1; a partly kept run would add the 200 of voucher 3. The row for
        // 8801 must be missing altogether, since voucher 9 touches only 8802.
        EXPECT_EQ(e.sum(QStringLiteral("8802"), 1).md, Y(1));     // only the previous run
        EXPECT_FALSE(e.sum(QStringLiteral("8801"), 1).found);
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 1);
        // Read with the next count: one row in total, and it is voucher 9, so the record still
        // describes the run that can be undone.
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond WHERE ino_id = 9")), 1);
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond")), 1);
    }
}

// A closed month is refused by the engines themselves, whatever window called them: the
// posting run and both kinds of undo leave every row as it was.
TEST(PostingRun, ClosedMonthIsRefusedByTheRunAndByBothUndos)
{
    PostingEnv e;
    chart(e);
    period1Vouchers(e);
    ASSERT_TRUE(e.post(1));
    // A late voucher gives the second run something to post; without it JzSelect would already
    // return false and JzRun would not be reached.
    Line late; late.ino = 9; late.ccode = QStringLiteral("8802"); late.md = Y(7); late.period = 1;
    e.line(late);
    auto jp = e.posting();
    // The selection is made while the month is still open and the month is closed afterwards, so
    // the run has to look at the closing flag itself.
    ASSERT_TRUE(jp.JzSelect(1, {}));
    // Execute returns the number of rows changed; 1 confirms that month 1 has a row to close,
    // without which the rest would prove nothing.
    ASSERT_EQ(e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1")), 1);
    const auto md8802 = e.sum(QStringLiteral("8802"), 1).md;

    ui::clearShownMessages();
    EXPECT_FALSE(jp.JzRun(1));
    EXPECT_EQ(jp.lastErrorNumber(), -2);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("1月已经结账，不能记账！"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ino_id = 9 AND ibook = 1")), 0);
    EXPECT_EQ(e.sum(QStringLiteral("8802"), 1).md, md8802);

    const int posted = e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1"));
    ASSERT_GT(posted, 0);
    // RunUnpost reports by text, empty on success. Both kinds of undo are tried, and the marked
    // lines and the balance must stay the same after each.
    for (const bool lastRun : {true, false}) {
        periodend::UnpostRequest r;
        r.lastRun = lastRun;
        EXPECT_EQ(periodend::RunUnpost(e.c, 1, r), QStringLiteral("1月已经结账，不能恢复记账前状态！")) << lastRun;
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), posted) << lastRun;
        EXPECT_EQ(e.sum(QStringLiteral("8802"), 1).md, md8802) << lastRun;
    }

    // Reopened, the same calls go through.
    e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 0 WHERE iperiod = 1"));
    ASSERT_TRUE(jp.JzSelect(1, {}));
    EXPECT_TRUE(jp.JzRun(1));
    // A default request undoes the whole month: the lines of both runs, vouchers 1 to 3 and
    // voucher 9, lose their mark, so the count ends at 0.
    periodend::UnpostRequest whole;
    EXPECT_EQ(periodend::RunUnpost(e.c, 1, whole), QString());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
}

// Successive months of one posting run on one server session, each in its own transaction;
// after a failed month the next run starts on a fresh session and posts in full.
TEST(PostingRun, MonthsShareTheRunSessionUntilAMonthFails)
{
    PostingEnv e;
    // The test compares process ids taken from pg_locks, which exist only on PostgreSQL.
    if (e.c->isSqlite()) GTEST_SKIP() << "server sessions only";
    chart(e);
    period1Vouchers(e);
    for (int p = 2; p <= 4; ++p) {
        // Months 2 to 4 get vouchers 12 to 14 with the month number as the amount. The voucher of
        // month 4 is never posted; its month only shows what month 3 carries over.
        Line l; l.ino = 10 + p; l.inid = 1; l.period = p; l.ccode = QStringLiteral("8802"); l.md = Y(p); e.line(l);
        l.inid = 2; l.ccode = QStringLiteral("880101"); l.md = Money(); l.mc = Y(p); e.line(l);
    }
    auto jp = e.posting();
    // The session writing the balances, seen from the test's own session while the month runs
    // (in this database: the other tests' databases are copies of one template, their tables'
    // ids the same).
    int runPid = 0;
    bool failMonth = false;
    jp.setStepHook([&](const QString& step) {
        if (step != QStringLiteral("JzAccSum")) return;
        // Writing to a table takes a RowExclusiveLock that PostgreSQL holds until the transaction
        // ends, so the holder on gl_accsum is the session of the run. The asking session excludes
        // itself. If no one holds the lock, the result is null and runPid becomes 0.
        runPid = e.c->scalar(QStringLiteral("SELECT min(pid) FROM pg_locks WHERE relation = 'gl_accsum'::regclass"
                                            " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"
                                            " AND mode = 'RowExclusiveLock' AND pid <> pg_backend_pid()")).toInt();
        // Thrown after the process id has been read, so the failed month leaves its id as well.
        if (failMonth) throw DbError(4711, QStringLiteral("磁盘已满"));
    });
    std::vector<int> pids;
    for (int p = 1; p <= 2; ++p) {
        ASSERT_TRUE(jp.JzSelect(p, {}));
        ASSERT_TRUE(jp.JzRun(p)) << p;
        pids.push_back(runPid);
    }
    failMonth = true;
    ASSERT_TRUE(jp.JzSelect(3, {}));
    EXPECT_FALSE(jp.JzRun(3));
    pids.push_back(runPid);
    failMonth = false;
    ASSERT_TRUE(jp.JzSelect(3, {}));
    ASSERT_TRUE(jp.JzRun(3));
    pids.push_back(runPid);
    // Rules out the case that no lock was seen, where equal zeros would pass for a shared session.
    // The ids stand for month 1, month 2, the failed month 3 and its repetition.
    ASSERT_GT(pids[0], 0);
    EXPECT_EQ(pids[1], pids[0]);
    EXPECT_EQ(pids[2], pids[0]);
    EXPECT_NE(pids[3], pids[2]);
    // 3 and not 6: the failed attempt left nothing behind that the repetition could add to.
    EXPECT_EQ(e.sum(QStringLiteral("8802"), 3).md, Y(3));
    EXPECT_EQ(e.sum(QStringLiteral("880101"), 3).mc, Y(3));
    EXPECT_EQ(e.sum(QStringLiteral("8802"), 4).mb, e.sum(QStringLiteral("8802"), 3).me);
    // Six lines of month 1 and two each of months 2 and 3.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND iperiod <= 3")), 10);
}

// A cashier's signature on another station never fails the run. One held open when the run
// starts is waited for: the run posts every voucher and the signature stays. One that comes
// while the run works waits for the run and then finds the voucher posted (a posted voucher
// takes no signature). The balances are the lines' sums either way.
TEST(PostingRun, SignatureOnAnotherStationWaitsInsteadOfFailingTheRun)
{
    // The conditions on ccashier and ibook make the statement harmless on a voucher already signed
    // or posted: it then changes 0 rows instead of the two lines of voucher 2. The row count
    // therefore tells which side came first.
    const QString sign = QStringLiteral("UPDATE GL_accvouch SET ccashier = '出纳', iverno = coalesce(iverno, 0) + 1"
                                        " WHERE iperiod = 1 AND isignseq = 1 AND ino_id = 2 AND ccashier IS NULL AND ibook = 0");
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "held when the run starts" : "coming during the run");
        PostingEnv e;
        chart(e);
        period1Vouchers(e);
        auto jp = e.posting();
        ASSERT_TRUE(jp.JzSelect(1, {}));
        // The mutex guards held, signedLines and failure, which both threads use. signedLines
        // starts at -1 so that a signature never executed differs from one that changed no row.
        std::mutex m;
        std::condition_variable cv;
        bool held = false;
        qint64 signedLines = -1;
        QString failure;
        std::thread signer;
        if (atStart) {
            // The other station has signed and not yet committed; it commits once the run waits.
            signer = std::thread([&] {
                try {
                    // The signer works on a connection of its own; on a shared one the signature
                    // would belong to the same session and nobody would wait.
                    DbConnectionPtr c = e.db.company();
                    c->BeginTrans();
                    const qint64 n = c->Execute(sign);
                    {
                        // The lock ends with this block, before the long wait below; kept any
                        // longer, it would stop the main thread from waking up and starting the
                        // run this thread is waiting for.
                        std::lock_guard<std::mutex> l(m);
                        signedLines = n;
                        held = true;
                    }
                    cv.notify_all();
                    untilSessionsWait(*c, 1, 300ms);
                    c->CommitTrans();
                } catch (const std::exception& x) {
                    // An exception leaving a thread ends the program, so it is kept as text and
                    // checked after the join. held is set here too, otherwise the main thread
                    // would wait forever for a signature that failed.
                    std::lock_guard<std::mutex> l(m);
                    failure = QString::fromUtf8(x.what());
                    held = true;
                    cv.notify_all();
                }
            });
            std::unique_lock<std::mutex> l(m);
            // The condition is tested under the lock, so a signature made before the wait begins
            // is not missed. The lock is released at the end of this branch, before the run
            // starts.
            cv.wait(l, [&] { return held; });
        } else {
            jp.setStepHook([&](const QString& step) {
                // The signature is started only at the step Locked, from inside the run, so the
                // signer meets rows the run already holds.
                if (step != QStringLiteral("Locked")) return;
                signer = std::thread([&] {
                    try {
                        DbConnectionPtr c = e.db.company();
                        const qint64 n = c->Execute(sign);
                        std::lock_guard<std::mutex> l(m);
                        signedLines = n;
                    } catch (const std::exception& x) {
                        std::lock_guard<std::mutex> l(m);
                        failure = QString::fromUtf8(x.what());
                    }
                });
                // Keeps the run at this step while the signer gets as far as waiting; without it
                // the run could be over before the signature was even sent.
                untilSessionsWait(*e.c, 1, 300ms);
            });
        }
        ui::clearShownMessages();
        const bool posted = jp.JzRun(1);
        // The thread is joined before any assertion can leave the test, since destroying a running
        // thread ends the program, and before its results are read without the mutex. If the run
        // never reached Locked, there is no thread to join.
        if (signer.joinable()) signer.join();
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
        EXPECT_TRUE(posted) << jp.lastErrorNumber() << " " << qPrintable(jp.lastErrorText());
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().front().text, QStringLiteral("记账完毕！"));
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1 AND ibook = 1")), 6);
        // Signed first, both lines of voucher 2 are changed; signed during the run, the statement
        // gets through only after the posting, finds ibook set to 1 and changes nothing.
        EXPECT_EQ(signedLines, atStart ? 2 : 0);
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1 AND ccashier = '出纳'")), atStart ? 2 : 0);
        for (const char* code : {"880101", "880102", "8802"}) {
            // The expected figures are taken from the voucher lines themselves, so a voucher lost
            // or summed twice because of the wait would show as a difference.
            DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch WHERE ccode = ? AND iperiod = 1"),
                                                {QString::fromLatin1(code)});
            const BalRow b = e.sum(QString::fromLatin1(code), 1);
            EXPECT_EQ(b.md, rs.money(QStringLiteral("d"))) << code;
            EXPECT_EQ(b.mc, rs.money(QStringLiteral("c"))) << code;
        }
    }
}

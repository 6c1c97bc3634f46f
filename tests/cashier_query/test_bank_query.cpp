// Write-off of reconciled lines and its reversal, and the read-only views over the ticks:
// lines with their marks, the outstanding items behind the adjustment statement, and the
// items left outstanding for long.
#include "../cashier_bank/BankFixture.h"

#include "cashier/query/BankQuery.h"

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

// Account 1002 (balance on the credit side) with openings of 800 on both sides, one matched
// pair of March (company debit 100 against a statement credit 100) and one open line on each
// side: the statement reconciles at 955.00.
struct Reconciled {
    // Row ids for use in later lookups: the qPair and qOpen lines sit in GL_accvouch, the yPair
    // and yOpen lines in RP_bankrecp.
    qint64 qPair, yPair, qOpen, yOpen;
    explicit Reconciled(BankEnv& e)
    {
        SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(800));
        SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(800));
        qPair = e.qy(e.d(3, 3), Y(100), {}, "202", "ZP1");
        yPair = e.yh(e.d(3, 5), false, Y(100), "202", "ZP1");
        // The two open lines differ in amount, 35 against 20, so they cannot pair with each other.
        // They give the 955.00: the company side stands at 800 + 100 + 35 = 935 and adds the
        // statement's open 20, the bank side stands at 800 + 100 + 20 = 920 and adds the company's
        // open 35.
        qOpen = e.qy(e.d(3, 14), Y(35), {}, "3");
        yOpen = e.yh(e.d(3, 20), false, Y(20));
        MatchRules rules;
        rules.cutoff = e.d(3, 31);
        // Matching runs last, once all four lines exist. Lines a test adds after constructing this
        // fixture have not been through it and stay open unless the test ticks them itself.
        autoMatch(e.sys, e.acc(), {e.d(3, 1), e.d(3, 31)}, rules);
    }
};

// (i_id, tick, written off) of every line of both sides of 1002.
QList<QList<qint64>> lineState(BankEnv& e)
{
    // Opening rows are not filtered out, so a comparison of two snapshots also catches a change to
    // them. The coalesce makes NULL and 0 equal: a flag that goes from NULL to 1 and back to 0
    // counts as restored.
    QList<QList<qint64>> out;
    for (auto q = e.c->query(QStringLiteral("SELECT i_id, coalesce(iflagbank, 0), coalesce(bdelete, 0) FROM GL_accvouch WHERE ccode = '1002'"
                                            " ORDER BY i_id"));
         q.next();)
        out.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    for (auto q = e.c->query(QStringLiteral("SELECT i_id, coalesce(iflag, 0), coalesce(bdelete, 0) FROM RP_bankrecp WHERE ccode = '1002'"
                                            " ORDER BY i_id"));
         q.next();)
        out.append({-q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return out;
}

int writtenOff(BankEnv& e, const char* table, qint64 id)
{
    // The table name is put into the text because SQL cannot bind an identifier; the id is bound
    // as a parameter.
    return e.c->scalar(QStringLiteral("SELECT coalesce(bdelete, 0) FROM %1 WHERE i_id = ?").arg(QString::fromLatin1(table)), {id}).toInt();
}

} // namespace

TEST(BankWriteOff, MarksTheTickedLinesKeepsTheFiguresAndTheReversalRestoresThemExactly)
{
    BankEnv e;
    Reconciled r(e);
    // Taken after the fixture has matched the pair, so the snapshot already holds the ticks. The
    // reversal has to clear the write-off flag while leaving those ticks in place.
    const auto before = lineState(e);
    const AdjustRow fig = adjustRow(e.sys, QStringLiteral("1002"));
    ASSERT_EQ(fig.tq, Y(955));
    ASSERT_EQ(fig.ty, Y(955));

    const WriteOffResult w = writeOffBank(e.sys, QStringLiteral("1002"));
    ASSERT_EQ(w.outcome, WriteOffOutcome::Done);
    EXPECT_EQ(w.companyLines, 1);
    EXPECT_EQ(w.bankLines, 1);
    EXPECT_EQ(writtenOff(e, "GL_accvouch", r.qPair), 1);
    EXPECT_EQ(writtenOff(e, "RP_bankrecp", r.yPair), 1);
    EXPECT_EQ(writtenOff(e, "GL_accvouch", r.qOpen), 0);
    EXPECT_EQ(writtenOff(e, "RP_bankrecp", r.yOpen), 0);
    // The opening rows are never touched.
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT coalesce(bdelete, 0) FROM GL_accvouch WHERE ccode = '1002' AND iperiod = 20")).toInt(), 0);

    // The workbench no longer carries them; the statement still shows the same figures
    // because the written-off lines enter through the carried openings.
    const BankAccount a = e.acc();
    // One line is left on each side, the open 35 and the open 20. The account was loaded after the
    // write-off, and the same object serves again for the count after the reversal.
    EXPECT_EQ(loadCompanyLines(*e.c, a, {}, true).size(), 1);
    EXPECT_EQ(loadBankLines(*e.c, a, {}, true).size(), 1);
    const AdjustRow after = adjustRow(e.sys, QStringLiteral("1002"));
    // Both balances must survive, not just the adjusted totals. On the company side the
    // written-off 100 moves from the lines into the opening, so 800 + 135 becomes 900 + 35, still
    // 935.
    EXPECT_EQ(after.bq, fig.bq);
    EXPECT_EQ(after.by, fig.by);
    EXPECT_EQ(after.tq, fig.tq);
    EXPECT_EQ(after.ty, fig.ty);

    // A second write-off finds nothing more to mark.
    const WriteOffResult again = writeOffBank(e.sys, QStringLiteral("1002"));
    // Having nothing to mark is a success with zero counts, not a refusal.
    EXPECT_EQ(again.outcome, WriteOffOutcome::Done);
    EXPECT_EQ(again.companyLines + again.bankLines, 0);

    const WriteOffResult back = reverseWriteOff(e.sys, QStringLiteral("1002"));
    ASSERT_EQ(back.outcome, WriteOffOutcome::Done);
    // The empty second run does not hide the first one: the reversal still finds the pair, so it
    // is not limited to what the latest write-off marked.
    EXPECT_EQ(back.companyLines, 1);
    EXPECT_EQ(back.bankLines, 1);
    EXPECT_EQ(lineState(e), before);
    EXPECT_EQ(loadCompanyLines(*e.c, a, {}, true).size(), 2);
}

// Either way of breaking the balance must be refused before a single flag is written. Each case
// gets its own environment, so nothing carries over from one to the next.
TEST(BankWriteOff, RefusesAnUnbalancedAccountAndWritesNothing)
{
    struct Case {
        const char* what;
        Money bankOpening;
        bool extraTick;
    };
    // In the first case the bank side adjusts to 955.01 against 955.00. In the second the ticked
    // 35 no longer counts as outstanding, so the bank side stops at 920 while the company side
    // still reaches 955.
    const Case cases[] = {
        {"adjusted balances a cent apart", Y(800.01), false},
        {"a company line ticked without its counterpart", Y(800), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BankEnv e;
        Reconciled r(e);
        // Saves the opening a second time, over the fixture's 800; the one-cent case relies on
        // this replacing the first value rather than adding to it.
        SaveYhQcYe(*e.c, QStringLiteral("1002"), k.bankOpening);
        if (k.extraTick) e.setQyTick(r.qOpen, 15);
        // The snapshot must follow the changed opening and the extra tick, otherwise the
        // comparison below would report the test's own setup as a write.
        const auto before = lineState(e);
        const WriteOffResult w = writeOffBank(e.sys, QStringLiteral("1002"));
        EXPECT_EQ(w.outcome, WriteOffOutcome::Unbalanced);
        // A refusal still returns the figures it was based on, so a caller can show why the
        // account does not balance.
        EXPECT_FALSE(w.figures.balanced());
        EXPECT_EQ(lineState(e), before);
        // The check's own lock is given back.
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")).toInt(), 0);
    }
}

TEST(BankWriteOff, AnotherStationsLockRefusesAndOwnWorkbenchLockIsKept)
{
    BankEnv e;
    Reconciled r(e);
    // A second login on the same database plays the other station. It is declared before the
    // object initialised from it and is therefore destroyed after it.
    auto lo2 = loginDemo(e.db.settings(), QStringLiteral("2026-03-15"));
    SysObject other;
    other.Init(*lo2);
    ASSERT_TRUE(other.LockCode(QStringLiteral("1002"), -1, QStringLiteral("GL040703")));
    const auto before = lineState(e);
    const WriteOffResult w = writeOffBank(e.sys, QStringLiteral("1002"));
    EXPECT_EQ(w.outcome, WriteOffOutcome::Locked);
    EXPECT_FALSE(w.holder.isEmpty());
    // Nothing is written off at this point, yet the answer is Locked and not Done with zero lines:
    // the reversal respects the lock as well.
    EXPECT_EQ(reverseWriteOff(e.sys, QStringLiteral("1002")).outcome, WriteOffOutcome::Locked);
    EXPECT_EQ(lineState(e), before);
    // The value 0 releases what -1 took above. This has to happen before this station can take the
    // same account below.
    other.LockCode(QStringLiteral("1002"), 0);

    // This station's own workbench holds the account: the write-off runs and leaves that lock.
    ASSERT_TRUE(e.sys.LockCode(QStringLiteral("1002"), -1, QStringLiteral("GL040703")));
    EXPECT_EQ(writeOffBank(e.sys, QStringLiteral("1002")).outcome, WriteOffOutcome::Done);
    // Exactly one row must remain. Zero would mean that the write-off had released the workbench's
    // lock along with its own, two that it had left one of its own behind.
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")).toInt(), 1);
}

TEST(BankTickQuery, RowsOfBothSidesByModeWithTheirMarks)
{
    BankEnv e;
    // The start date decides which opening items are listed: with 1 February, the item of 20
    // January is in and the one of 10 February is out.
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    const qint64 auto1 = e.qy(e.d(3, 1), Y(10), {});
    const qint64 manual = e.qy(e.d(3, 2), {}, Y(20));
    e.qy(e.d(3, 3), Y(30), {});                                     // open
    e.qy(e.d(3, 4), Y(40), {}, nullptr, nullptr, "1002", 2);        // marked in error: listed
    e.qy(e.d(3, 5), Y(50), {}, nullptr, nullptr, "1002", 1);        // voided: not listed
    e.qy(e.d(3, 6), Y(60), {}, nullptr, nullptr, "1002", 0, 0);     // not posted
    e.qy(e.d(1, 20), Y(70), {}, nullptr, nullptr, "1002", 0, 1, 21); // opening item before the start
    e.qy(e.d(2, 10), Y(80), {}, nullptr, nullptr, "1002", 0, 1, 21); // opening item after it: never
    // The openings of 999 on both sides are there to show that an opening balance never appears as
    // a line; no expected list contains 999.00.
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(999));
    // Ticks are set directly so that both marks occur on both sides. In the expected lists 12 and
    // 3 come out as ○, 13 and 24 as Y.
    e.setQyTick(auto1, 12);
    e.setQyTick(manual, 13);
    const qint64 y1 = e.yh(e.d(3, 1), true, Y(10));
    const qint64 y2 = e.yh(e.d(3, 2), false, Y(20));
    e.yh(e.d(3, 3), true, Y(30));
    const qint64 gone = e.yh(e.d(3, 4), true, Y(40));
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(999));
    e.setYhTick(y1, 3);
    e.setYhTick(y2, 24);
    // A written-off statement line is missing from every mode, even AllLines. The 40.00 in the
    // company lists is a different line, the one marked in error.
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE i_id = ?"), {gone});

    // Renders a row as amount plus mark. A zero debit means a credit line, shown with a minus, so
    // a credit of 20 with tick 13 becomes "-20.00Y"; an open line has no mark after the amount.
    auto amounts = [](const QVector<TickRow>& rows) {
        QStringList out;
        for (const TickRow& r : rows)
            out << (r.debit.isZero() ? QStringLiteral("-") + r.credit.toString(2) : r.debit.toString(2)) + tickMark(r.tick);
        return out;
    };
    const BankAccount a = e.acc();
    struct Case {
        int mode;
        QStringList company, bank;
    };
    // The open and ticked lists together make up the full one, 3 + 2 = 5 company lines and 1 + 2 =
    // 3 statement lines. The January item comes first although it was entered after the March
    // lines.
    const Case cases[] = {
        {AllLines, {"70.00", "10.00○", "-20.00Y", "30.00", "40.00"}, {"10.00○", "-20.00Y", "30.00"}},
        {OpenLines, {"70.00", "30.00", "40.00"}, {"30.00"}},
        {TickedLines, {"10.00○", "-20.00Y"}, {"10.00○", "-20.00Y"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        EXPECT_EQ(amounts(tickCompanyRows(*e.c, a, k.mode)), k.company);
        EXPECT_EQ(amounts(tickBankRows(*e.c, a, k.mode)), k.bank);
    }
    const QVector<TickRow> rows = tickCompanyRows(*e.c, a, AllLines);
    // Index 1 is the debit of 10.00, the first voucher entered, because the January item takes
    // index 0.
    EXPECT_EQ(rows[1].voucher, QStringLiteral("记-1"));
    EXPECT_EQ(rows[1].digest, QStringLiteral("摘要"));

    // A foreign-currency account compares and shows its foreign amounts.
    e.c->Execute(QStringLiteral("UPDATE code SET cexch_name = 'USD' WHERE ccode = '1002'"));
    // Only this line is given a foreign amount here. The ticked credit of 20.00 gets none, and the
    // list expected below no longer contains it.
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET md_f = ? WHERE i_id = ?"), {Y(1.43).toDb(), auto1});
    // The account is loaded afresh because the earlier object was read before the currency was
    // set.
    EXPECT_EQ(amounts(tickCompanyRows(*e.c, e.acc(), TickedLines)), QStringList{QStringLiteral("1.43○")});
}

// The lists and the statement come from separate calls, so their totals are compared group by
// group, for both balance directions.
TEST(BankDetailStatement, OutstandingItemsSumToTheStatementsFigures)
{
    for (bool debitDir : {false, true}) {
        SCOPED_TRACE(debitDir);
        BankEnv e;
        Reconciled r(e);
        e.c->Execute(QStringLiteral("UPDATE code SET bd_c = ? WHERE ccode = '1002'"), {debitDir ? 1 : 0});
        e.qy(e.d(3, 22), {}, Y(45.5));
        e.qy(e.d(3, 23), Y(12), {});
        e.yh(e.d(3, 24), true, Y(7.25), "3", "B7");
        e.yh(e.d(4, 2), false, Y(500)); // after the cut-off
        e.qy(e.d(4, 3), Y(600), {});    // after the cut-off
        // With the balance on the credit side the company stands at 901.50 and adjusts by + 20 -
        // 7.25 to 914.25; the bank stands at 912.75 and adjusts by + 47 - 45.50 to the same
        // 914.25.
        const AdjustRow fig = adjustRow(e.sys, QStringLiteral("1002"));
        const OutstandingLists l = outstandingItems(*e.c, e.acc());
        auto sum = [](const QVector<OpenItem>& items) {
            Money m;
            for (const OpenItem& i : items) m += i.amount;
            return m;
        };
        EXPECT_EQ(sum(l.bankReceived), fig.bankReceived());
        EXPECT_EQ(sum(l.bankPaid), fig.bankPaid());
        EXPECT_EQ(sum(l.companyDebit), fig.uqd);
        EXPECT_EQ(sum(l.companyCredit), fig.uqc);
        EXPECT_EQ(fig.bq + sum(l.bankReceived) - sum(l.bankPaid), fig.tq);
        EXPECT_EQ(fig.by + sum(l.companyDebit) - sum(l.companyCredit), fig.ty);
        // The statement's debit lines are what the bank received only when its balance stands on
        // the debit side.
        const QVector<OpenItem>& received = debitDir ? l.bankReceived : l.bankPaid;
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].text, QStringLiteral("B7"));
        EXPECT_EQ(received[0].amount, Y(7.25));
        // The debits are the fixture's 35 and the 12 added here. The 600 of April would make three
        // if the cut-off were ignored.
        EXPECT_EQ(l.companyDebit.size(), 2);
        EXPECT_EQ(l.companyCredit.size(), 1);
        // The longest of the four lists, here the company debits with two items against one in
        // each of the others.
        EXPECT_EQ(l.longest(), 2);
    }
}

TEST(BankDetailStatement, WithoutACutoffEveryDateCounts)
{
    BankEnv e;
    // The last day of the year is the latest date the year can hold, so a default cut-off anywhere
    // earlier would drop these lines.
    e.qy(e.d(12, 31), Y(5), {});
    e.yh(e.d(12, 31), true, Y(6));
    const OutstandingLists l = outstandingItems(*e.c, e.acc());
    EXPECT_EQ(l.companyDebit.size(), 1);
    EXPECT_EQ(l.bankPaid.size(), 1);
    // A cut-off on the last day keeps the lines of that day.
    e.c->Execute(QStringLiteral("UPDATE code SET dend = ? WHERE ccode = '1002'"), {e.d(12, 31)});
    EXPECT_EQ(outstandingItems(*e.c, e.acc()).companyDebit.size(), 1);
    // Moving the cut-off back one day drops the line of the 31st, which pins the comparison as
    // inclusive.
    e.c->Execute(QStringLiteral("UPDATE code SET dend = ? WHERE ccode = '1002'"), {e.d(12, 30)});
    EXPECT_EQ(outstandingItems(*e.c, e.acc()).companyDebit.size(), 0);
}

TEST(BankLongOutstanding, ListsUntickedLinesAtLeastTheDaysOld)
{
    BankEnv e;
    // The cut-off dates below are built from the connection's year so that they fall in the same
    // year as the lines entered through the fixture.
    const int y = e.c->year();
    e.yh(e.d(3, 1), true, Y(1), "3", "A");
    e.yh(e.d(3, 2), false, Y(2));
    const qint64 ticked = e.yh(e.d(2, 1), true, Y(3));
    e.setYhTick(ticked, 2);
    const qint64 off = e.yh(e.d(2, 2), true, Y(4));
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE i_id = ?"), {off});
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(900)); // the opening row: never
    // A second bank account: this query takes no account and lists all bank accounts together, so
    // the code is part of each expected entry.
    e.yh(e.d(2, 5), true, Y(5), nullptr, nullptr, "1003");
    e.qy(e.d(3, 1), {}, Y(11), "3", "Q");
    e.qy(e.d(3, 2), Y(12), {});
    e.qy(e.d(2, 3), Y(13), {}, nullptr, nullptr, "1002", 2);  // marked in error: listed
    e.qy(e.d(2, 4), Y(14), {}, nullptr, nullptr, "1002", 1);  // voided: not
    e.qy(e.d(2, 6), Y(15), {}, nullptr, nullptr, "6001");     // not a bank account
    SaveQyQcYe(*e.c, QStringLiteral("1002"), Y(900));

    // Flattens both sides into one list, with "|" between statement lines and company lines, so
    // one comparison covers content, order and side.
    auto list = [&](const QDate& cutoff, int days) {
        const AgedItems a = longOutstanding(*e.c, cutoff, days);
        QStringList out;
        for (const AgedBankLine& l : a.bank) out << l.code + QLatin1Char(' ') + QString::fromUtf8(l.debit ? "借" : "贷") + l.amount.toString(2);
        out << QStringLiteral("|");
        for (const AgedCompanyLine& l : a.company) out << l.code + QLatin1Char(' ') + QString::fromUtf8(l.debit ? "借" : "贷") + l.amount.toString(2);
        return out;
    };
    struct Case {
        QDate cutoff;
        int days;
        QStringList expected;
    };
    // A line is listed when its date is no later than the cut-off less the days. One day before 1
    // March leaves only the February lines. Without a cut-off the days are ignored, so even 500
    // lists everything open. Statement lines go by account first, which puts 1003 last despite its
    // earlier date; the company lines run by date, 13.00 before 11.00.
    const Case cases[] = {
        // 31 March less 30 days is 1 March: that day is listed, the next is not.
        {QDate(y, 3, 31), 30, {"1002 借1.00", "1003 借5.00", "|", "1002 借13.00", "1002 贷11.00"}},
        {QDate(y, 3, 1), 0, {"1002 借1.00", "1003 借5.00", "|", "1002 借13.00", "1002 贷11.00"}},
        {QDate(y, 3, 1), 1, {"1003 借5.00", "|", "1002 借13.00"}},
        {QDate(), 500, {"1002 借1.00", "1002 贷2.00", "1003 借5.00", "|", "1002 借13.00", "1002 贷11.00", "1002 借12.00"}},
    };
    for (const Case& k : cases) {
        // An invalid date prints as an empty string, so the trace of the last case is just "500".
        SCOPED_TRACE((k.cutoff.toString() + QString::number(k.days)).toStdString());
        EXPECT_EQ(list(k.cutoff, k.days), k.expected);
    }
    const AgedItems a = longOutstanding(*e.c, QDate(y, 3, 31), 30);
    EXPECT_EQ(a.bank[0].name, QStringLiteral("工行存款"));
    EXPECT_EQ(a.bank[0].bill, QStringLiteral("A"));
    // Index 1 is the credit of 11.00, after the February debit. Only the voucher's prefix is
    // compared, which keeps the check independent of its number.
    EXPECT_EQ(a.company[1].voucher.left(2), QStringLiteral("记-"));
}

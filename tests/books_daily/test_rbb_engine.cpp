// The daily reports line by line: yesterday's balance from the period's opening (or the
// previous period's closing) plus the lines before the day, the day's totals and line counts,
// superior accounts rolled up, currency lines, the total line over the first grade shown and
// the currency totals; posted-only against unposted-included; the grade range.
#include "DailyFixture.h"
#include "../books_cash/CashFixture.h"

#include "books/daily/RbbEngine.h"

#include <stdexcept>

using namespace gl;
using namespace gl::books;
using namespace gl::books::daily;
using namespace gl::test;

namespace {

// Each line as code|currency|dir|yesterday|debit|credit|dir|today|debit lines|credit lines.
void expectRows(const RbbReport& rep, const QStringList& want)
{
    QStringList got;
    for (const BookRow& r : RbbGridRows(rep)) {
        QStringList c{r.cell(rbCode)};
        for (int i = rbCurrency; i < rbColCount; ++i) c << r.cell(i);
        got << c.join(QLatin1Char('|'));
    }
    EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), want.join(QLatin1Char('\n')).toStdString());
}

RbbQuery query(int kind, QDate date, bool include, int g1 = 1, int g2 = 1, bool balanceOnly = false)
{
    RbbQuery q;
    q.kind = kind;
    q.date = date;
    q.includeUnposted = include;
    q.gradeBegin = g1;
    q.gradeEnd = g2;
    q.showBalanceOnly = balanceOnly;
    return q;
}

} // namespace

TEST(RbbEngine, FundsReportOfADayWithCashAndBankAndThePreviousDaysBalances)
{
    CashEnv e; // posted January and February
    // 8 January: the bank has a receipt and a payment; cash had lines on the 5th only.
    expectRows(RbbCompute(e.sys, query(rbbFunds, e.d(1, 8), false)),
               {"1002||借|2,000.00|300.00|120.00|借|2,180.00|1|1", "合计||借|2,000.00|300.00|120.00|借|2,180.00|1|1"});
    // With the accounts without a line of the day: cash shows its balance after the 5th.
    expectRows(RbbCompute(e.sys, query(rbbFunds, e.d(1, 8), false, 1, 1, true)),
               {"1001||借|570.00|||借|570.00||", "1002||借|2,000.00|300.00|120.00|借|2,180.00|1|1",
                "合计||借|2,570.00|300.00|120.00|借|2,750.00|1|1"});
    // The first day with a line in February: yesterday is January's closing.
    expectRows(RbbCompute(e.sys, query(rbbFunds, e.d(2, 3), false)),
               {"1001||借|620.00||20.00|借|600.00||1", "合计||借|620.00||20.00|借|600.00||1"});
    // 10 February: a voided voucher never counts; the unposted one only when asked.
    EXPECT_TRUE(RbbGridRows(RbbCompute(e.sys, query(rbbFunds, e.d(2, 10), false))).isEmpty());
    expectRows(RbbCompute(e.sys, query(rbbFunds, e.d(2, 10), true)),
               {"1001||借|600.00|7.00||借|607.00|1|", "合计||借|600.00|7.00||借|607.00|1|"});
    // The other report takes the income account, a credit balance.
    expectRows(RbbCompute(e.sys, query(rbbDaily, e.d(1, 8), false)),
               {"6001||贷|2,570.00|120.00|300.00|贷|2,750.00|1|1", "合计||贷|2,570.00|120.00|300.00|贷|2,750.00|1|1"});
}

TEST(RbbEngine, SuperiorAccountsCurrencyLinesAndGradeRange)
{
    DailyEnv e;
    // Grades 1 to 2: the bank rolled up from its sub-accounts; the dollar account's currency
    // line; the total over the first grade; the dollar total over the last-grade accounts.
    // Cash debited 100 and -100 has no debit total, so it has no line.
    expectRows(RbbCompute(e.sys, query(rbbFunds, e.d(1, 7), true, 1, 2)),
               {"1002||借|1,070.00|50.00|140.00|借|980.00|1|1", "100201||借|300.00|50.00||借|350.00|1|",
                "100202||借|770.00||140.00|借|630.00||1", "|美元|借|110.00||20.00|借|90.00||",
                "合计||借|1,070.00|50.00|140.00|借|980.00|1|1", "|美元|借|110.00||20.00|借|90.00||1"});
    // Grade 2 only: the total sums the second-grade accounts.
    expectRows(RbbCompute(e.sys, query(rbbFunds, e.d(1, 7), true, 2, 2)),
               {"100201||借|300.00|50.00||借|350.00|1|", "100202||借|770.00||140.00|借|630.00||1",
                "|美元|借|110.00||20.00|借|90.00||", "合计||借|1,070.00|50.00|140.00|借|980.00|1|1",
                "|美元|借|110.00||20.00|借|90.00||1"});
    // A credit balance that turns to a debit one during the day.
    expectRows(RbbCompute(e.sys, query(rbbDaily, e.d(1, 7), true)),
               {"6001||贷|70.00|140.00|50.00|借|20.00|1|1", "合计||贷|70.00|140.00|50.00|借|20.00|1|1"});
    // Posted vouchers only: nothing in January.
    EXPECT_TRUE(RbbGridRows(RbbCompute(e.sys, query(rbbFunds, e.d(1, 7), false, 1, 2))).isEmpty());
}

TEST(RbbEngine, RefusalsAndStop)
{
    DailyEnv e;
    EXPECT_THROW(RbbCompute(e.sys, query(rbbFunds, QDate(e.c->year() + 1, 1, 7), true)), std::invalid_argument);
    BookStop stop;
    stop.stop();
    const RbbReport r = RbbCompute(e.sys, query(rbbFunds, e.d(1, 7), true, 1, 2), &stop);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(RbbGridRows(r).isEmpty());
}

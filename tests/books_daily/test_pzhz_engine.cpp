// The account summary of a fixture month: every account's totals against the sums of its
// lines under each posting state, the voucher counts and number ranges, the class subtotals,
// the grand total and the currency subtotal; the breakdown by department; the counter
// accounts of one account in normal and red-ink mode, at two counter grades, with balances.
#include "SumFixture.h"

#include "books/kmhz/PzhzEngine.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::kmhz;
using namespace gl::test;

namespace {

PzhzCond cond(const char* ibook, int grade = 2)
{
    PzhzCond q;
    q.period = 1;
    q.ibook = QString::fromLatin1(ibook);
    q.grade = grade;
    return q;
}

std::string texts(const QVector<PzhzRow>& rows)
{
    QStringList out;
    for (const PzhzRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(r.classNo)
                   .arg(r.code, r.md.toString(), r.mc.toString(), r.md_f.toString(), r.mc_f.toString());
    return out.join(QLatin1Char('\n')).toStdString();
}

std::string join(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

} // namespace

TEST(PzhzEngine, EveryAccountTotalsTheLinesOfItsPostingState)
{
    SumEnv e;
    for (const char* ibook : {"1", "0", ""}) {
        SCOPED_TRACE(ibook);
        const QVector<PzhzRow> rows = PzhzSummary(e.sys, cond(ibook));
        ASSERT_FALSE(rows.isEmpty());
        Money d, cr;
        for (const PzhzRow& r : rows) {
            if (r.kind != PzhzKind::Account) continue;
            const auto s = e.lineSums(r.code, QString::fromLatin1(ibook));
            EXPECT_EQ(r.md, s.first) << qPrintable(r.code);
            EXPECT_EQ(r.mc, s.second) << qPrintable(r.code);
            if (r.code.size() == 4) {
                d += r.md;
                cr += r.mc;
            }
        }
        int totals = 0;
        for (const PzhzRow& r : rows)
            if (r.kind == PzhzKind::GrandTotal) {
                ++totals;
                EXPECT_EQ(r.md, d);
                EXPECT_EQ(r.mc, cr);
            }
        EXPECT_EQ(totals, 1);
    }
    // Posted vouchers in full: classes in chart order (损益 is the sixth class of the standard
    // chart) with their subtotals, the grand total, the dollars.
    EXPECT_EQ(texts(PzhzSummary(e.sys, cond("1"))),
              join({"1|1001|120.00|0.00|0.00|0.00", "1|1002|70.00|0.00|10.00|0.00", "1|1122|300.00|-50.00|0.00|0.00",
                           "1|112201|300.00|0.00|0.00|0.00", "1|112202|0.00|-50.00|0.00|0.00", "1|资产小计|490.00|-50.00|0.00|0.00",
                           "2|2202|0.00|100.00|0.00|0.00", "2|负债小计|0.00|100.00|0.00|0.00", "6|6001|-50.00|390.00|0.00|0.00",
                           "6|损益小计|-50.00|390.00|0.00|0.00", "9|合计|440.00|440.00|0.00|0.00", "0|美元|0.00|0.00|10.00|0.00"}));
    // Grade 1, one voucher type, a number range, a maker nobody has.
    PzhzCond q = cond("", 1);
    q.csign = QStringLiteral("收");
    EXPECT_EQ(texts(PzhzSummary(e.sys, q)), join({"1|1001|20.00|0.00|0.00|0.00", "1|资产小计|20.00|0.00|0.00|0.00",
                                                         "6|6001|0.00|20.00|0.00|0.00", "6|损益小计|0.00|20.00|0.00|0.00",
                                                         "9|合计|20.00|20.00|0.00|0.00"}));
    q = cond("", 2);
    q.noFrom = 2;
    q.noTo = 3;
    q.csign = QStringLiteral("记");
    const QVector<PzhzRow> range = PzhzSummary(e.sys, q);
    EXPECT_EQ(texts(range.mid(0, 2)), join({"1|1001|100.00|0.00|0.00|0.00", "1|1122|200.00|0.00|0.00|0.00"}));
    q.maker = QStringLiteral("没有这个人");
    EXPECT_FALSE(CountPzhzVouchers(*e.c, q));
    EXPECT_TRUE(PzhzSummary(e.sys, q).isEmpty());
}

TEST(PzhzEngine, VoucherCountsAndRanges)
{
    SumEnv e;
    struct Case {
        const char* ibook;
        int from, to;
        const char* sign;
        int vouchers, voided, bills;
    } cases[] = {
        {"1", 0, 0, "", 7, 1, 6},  // 1, 2, 3, 4 (voided, its 5 documents not counted), 6, 7 and 收-1
        {"", 0, 0, "", 8, 1, 8},   // and the unposted 5 with two documents
        {"0", 0, 0, "", 1, 0, 2},
        {"", 2, 4, "记", 3, 1, 2},
        {"", 1, 1, "收", 1, 0, 1},
    };
    for (const Case& k : cases) {
        PzhzCond q = cond(k.ibook);
        q.noFrom = k.from;
        q.noTo = k.to;
        q.csign = QString::fromUtf8(k.sign);
        const PzhzCounts n = PzhzVoucherCounts(*e.c, q);
        SCOPED_TRACE(testing::Message() << k.ibook << " " << k.from << "-" << k.to << " " << k.sign);
        EXPECT_EQ(n.vouchers, k.vouchers);
        EXPECT_EQ(n.voided, k.voided);
        EXPECT_EQ(n.bills, k.bills);
        EXPECT_TRUE(CountPzhzVouchers(*e.c, q));
    }
    // Off-balance accounts: none in this set.
    PzhzCond off = cond("");
    off.offBalance = true;
    EXPECT_FALSE(CountPzhzVouchers(*e.c, off));
    // A date range inside the month.
    PzhzCond dates = cond("");
    dates.dateFrom = QDate(e.c->year(), 1, 2);
    dates.dateTo = QDate(e.c->year(), 1, 3);
    EXPECT_EQ(PzhzVoucherCounts(*e.c, dates).vouchers, 2);
}

TEST(PzhzEngine, BreakdownByDepartment)
{
    SumEnv e;
    const QVector<PzhzAuxRow> rows = PzhzAuxRows(e.sys, cond("1"), QStringLiteral("112201"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].codeText, QStringLiteral("  01  "));
    EXPECT_EQ(rows[0].nameText, QStringLiteral("  一部  "));
    EXPECT_EQ(rows[0].md, Y(200));
    EXPECT_EQ(rows[1].codeText, QStringLiteral("  02  "));
    EXPECT_EQ(rows[1].md, Y(100));
    // A number range enters the breakdown; an account without auxiliary items has none.
    PzhzCond q = cond("1");
    q.noFrom = 2;
    q.csign = QStringLiteral("记");
    const QVector<PzhzAuxRow> later = PzhzAuxRows(e.sys, q, QStringLiteral("112201"));
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0].md, Y(100));
    EXPECT_TRUE(PzhzAuxRows(e.sys, cond("1"), QStringLiteral("2202")).isEmpty());
}

TEST(PzhzEngine, CounterAccounts)
{
    SumEnv e;
    auto list = [](const QVector<PzhzDfEntry>& l) {
        QStringList out;
        for (const PzhzDfEntry& x : l) out << QStringLiteral("%1 %2 %3 %4").arg(x.code, x.name, x.amount.toString()).arg(x.vouchers);
        return out;
    };
    // Alone on its side (1), beside another debit against one credit (2), several on both (3).
    PzhzDf df = PzhzCounterAccounts(e.sys, cond("1"), QStringLiteral("112201"), 2, false);
    EXPECT_EQ(list(df.debit), (QStringList{"2202 科目2202 40.00 1", "6001 科目6001 160.00 2", "其他  100.00 1"}));
    EXPECT_TRUE(df.credit.isEmpty());
    EXPECT_EQ(df.debitTotal, Y(300));
    EXPECT_EQ(df.debitVouchers, 3);
    EXPECT_FALSE(df.balances);
    // All vouchers and nothing else: the month's balances (opening 1000, posted 300 debits).
    df = PzhzCounterAccounts(e.sys, cond(""), QStringLiteral("112201"), 2, false);
    EXPECT_TRUE(df.balances);
    EXPECT_EQ(df.opening, Y(1000));
    EXPECT_EQ(df.yearDebit, Y(300));
    EXPECT_EQ(df.closing(), Y(1300));
    // Counter grade 1: the sub-account's amount under its first-grade account and name.
    df = PzhzCounterAccounts(e.sys, cond(""), QStringLiteral("1001"), 1, false);
    EXPECT_EQ(list(df.credit), QStringList{"1122 科目1122 30.00 1"});
    df = PzhzCounterAccounts(e.sys, cond(""), QStringLiteral("1001"), 2, false);
    EXPECT_EQ(list(df.credit), QStringList{"112202 科目112202 30.00 1"});
    // The year's figures: posted debits and the unposted credit of voucher 5.
    EXPECT_EQ(df.yearDebit, Y(120));
    EXPECT_EQ(df.yearCredit, Y(30));
    // Red ink: the credit of -50 counts as a debit of 50, its counter account on the debit side.
    df = PzhzCounterAccounts(e.sys, cond("1"), QStringLiteral("112202"), 2, false);
    EXPECT_EQ(list(df.credit), QStringList{"6001 科目6001 -50.00 1"});
    df = PzhzCounterAccounts(e.sys, cond("1"), QStringLiteral("112202"), 2, true);
    EXPECT_EQ(list(df.debit), QStringList{"6001 科目6001 50.00 1"});
    EXPECT_TRUE(df.credit.isEmpty());
    // A stop ends the run.
    BookStop stop;
    stop.stop();
    EXPECT_TRUE(PzhzCounterAccounts(e.sys, cond("1"), QStringLiteral("112201"), 2, false, &stop).stopped);
}

// The account summary of a fixture month: every account's totals against the sums of its
// lines under each posting state, the voucher counts and number ranges, the class subtotals,
// the grand total and the currency subtotal; the breakdown by department; the counter
// accounts of one account in normal and red-ink mode, at two counter grades, with balances.
#include "../posting/PostingFixture.h"

#include "books/kmhz/PzhzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::kmhz;
using namespace gl::test;

namespace {

// January: 1 debit 112201 100 (dept 01) / credit 6001 60, 2202 40; 2 debit 112201 100
// (dept 02), 1001 50 / credit 6001 150; 3 debit 112201 100 (dept 01), 1001 50 / credit 6001
// 90, 2202 60; 4 voided; 6 dollars into 1002; 7 a red reversal of 112202 against 6001;
// 收-1 cash 20. All posted; then 5 (debit 112202 30 / credit 1001 30) unposted, and a
// February voucher.
class SumEnv : public PostingEnv {
public:
    std::shared_ptr<LoginObject> lo;
    SysObject sys;

    SumEnv()
    {
        c->Execute(QStringLiteral("DELETE FROM code WHERE ccode LIKE '1001%' OR ccode LIKE '1002%' OR ccode LIKE '1122%'"
                                  " OR ccode LIKE '2202%' OR ccode LIKE '6001%'"));
        code(QStringLiteral("1001"), 1, true, {}, {}, false, true);
        code(QStringLiteral("1002"), 1, true, QStringLiteral("美元"));
        code(QStringLiteral("1122"), 1, false);
        code(QStringLiteral("112201"), 2, true);
        code(QStringLiteral("112202"), 2, true);
        code(QStringLiteral("2202"), 1, true);
        code(QStringLiteral("6001"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '112201'"));
        c->Execute(QStringLiteral("UPDATE code SET cclass = '负债' WHERE ccode = '2202'"));
        c->Execute(QStringLiteral("UPDATE code SET cclass = '损益' WHERE ccode = '6001'"));
        c->Execute(QStringLiteral("DELETE FROM department WHERE cDepCode IN ('01', '02')"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('01', '一部', 1, 1)"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('02', '二部', 1, 1)"));
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f,"
                                      " nb_s, nd_s, nc_s, ne_s) VALUES ('112201', ?, '借', ?, 0, 0, '借', ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {p, Y(1000).toDb(), Y(1000).toDb()});
        v(1, {{"112201", 100, 0, "01"}, {"6001", 0, 60}, {"2202", 0, 40}});
        v(2, {{"112201", 100, 0, "02"}, {"1001", 50, 0}, {"6001", 0, 150}});
        v(3, {{"112201", 100, 0, "01"}, {"1001", 50, 0}, {"6001", 0, 90}, {"2202", 0, 60}});
        v(4, {{"1001", 999, 0}, {"6001", 0, 999}}, 1, 1, QStringLiteral("记"), 5);
        v(6, {{"1002", 70, 0}, {"6001", 0, 70}});
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET md_f = ? WHERE ino_id = 6 AND ccode = '1002'"), {Y(10).toDb()});
        v(7, {{"6001", -50, 0}, {"112202", 0, -50}});
        v(1, {{"1001", 20, 0}, {"6001", 0, 20}}, 0, 2, QStringLiteral("收"));
        EXPECT_TRUE(post(1));
        v(5, {{"112202", 30, 0}, {"1001", 0, 30}}, 0, 1, QStringLiteral("记"), 2);
        Line l;
        l.period = 2; l.ino = 1; l.ccode = QStringLiteral("1001"); l.md = Y(10);
        line(l);
        l.inid = 2; l.ccode = QStringLiteral("6001"); l.md = {}; l.mc = Y(10);
        line(l);
        lo = loginDemo(db.settings(), QStringLiteral("2026-04-15"));
        sys.Init(*lo);
    }
    ~SumEnv() { if (lo) lo->ShutDown(); }

    struct L { const char* code; double md, mc; const char* dept = nullptr; };
    void v(int no, std::initializer_list<L> lines, int iflag = 0, int seq = 1, const QString& sign = QStringLiteral("记"), int idoc = 1)
    {
        int inid = 0;
        for (const L& x : lines) {
            Line l;
            l.period = 1; l.ino = no; l.inid = ++inid; l.isignseq = seq; l.csign = sign;
            l.ccode = QString::fromLatin1(x.code); l.md = Y(x.md); l.mc = Y(x.mc);
            if (x.dept) l.cdept = QString::fromLatin1(x.dept);
            if (iflag) l.iflag = iflag;
            line(l);
        }
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET idoc = ?, dbill_date = ? WHERE iperiod = 1 AND csign = ? AND ino_id = ?"),
                   {idoc, QDate(c->year(), 1, no), sign, no});
    }

    // Sums of the lines of an account and its sub-accounts under a posting state.
    std::pair<Money, Money> lineSums(const QString& code, const QString& ibook)
    {
        QString w = QStringLiteral("ccode LIKE ? AND iperiod = 1 AND (iflag IS NULL OR iflag = 2)");
        if (ibook == QLatin1String("1")) w += QStringLiteral(" AND ibook = 1");
        if (ibook == QLatin1String("0")) w += QStringLiteral(" AND (ibook IS NULL OR ibook = 0)");
        auto rs = c->OpenRecordset(QStringLiteral("SELECT SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch WHERE ") + w, {code + QLatin1Char('%')});
        return {rs.money(QStringLiteral("d")), rs.money(QStringLiteral("c"))};
    }
};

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

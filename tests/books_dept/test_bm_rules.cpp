// Department detail-ledger rules beside the fixture's plain books: unposted lines taken by the
// posting flag in 部门科目总账, the balance rate of month rows under the fixed-rate option,
// and the negated flat quantities of a credit-natured account in 部门明细账.
#include "DeptFixture.h"

#include "books/dept/BmEngine.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::dept;

namespace {

void bmSetFixedRate(test::DeptEnv& env, bool on)
{
    env.c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cName = 'iXchgRateStl'"));
    env.c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '999', 'iXchgRateStl', ?)"),
                   {on ? QStringLiteral("True") : QStringLiteral("False")});
}

const BmMxzRow* bmFirstOf(const QVector<BmMxzRow>& rows, BmMxzRow::Kind kind)
{
    for (const BmMxzRow& r : rows)
        if (r.kind == kind) return &r;
    return nullptr;
}

} // namespace

// A line is posted when its posting flag says so, whatever its poster column holds: a posted
// line without a poster is not counted twice, an unposted one with an empty poster text is
// not lost; the general ledger then ends where the detail ledger ends.
TEST(BmRules, UnpostedLinesByThePostingFlag)
{
    test::DeptEnv env;
    // The posted month-1 line of 8810/01 without a poster; the unposted month-4 line with "".
    env.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cbook = NULL WHERE iperiod = 1"));
    env.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cbook = '' WHERE iperiod = 4"));
    env.login();
    const QHash<QString, FzYeResult> r = BmKmZzResults(env.sys, {QStringLiteral("8810")}, 1, 4, true);
    const FzYeResult& a = r.value(QStringLiteral("8810"));
    ASSERT_EQ(a.rows.size(), 3); // 01, 02, total
    EXPECT_EQ(a.rows[0].keys.value(0), QStringLiteral("01"));
    // 1,000 opening + 200 posted + 10 unposted - 50 posted.
    EXPECT_EQ(a.rows[0].f.md, test::Y(210));
    EXPECT_EQ(a.rows[0].f.mc, test::Y(50));
    EXPECT_EQ(a.rows[0].f.me, test::Y(1160));

    BmCond c;
    c.code = QStringLiteral("8810");
    c.m1 = 1;
    c.m2 = 4;
    c.include = true;
    BmMxzOptions o;
    o.book = BmBook::KmMxz;
    const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, {{QStringLiteral("8810"), QStringLiteral("01")}}, o);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().cells[bmBalAmt], QStringLiteral("1,160.00"));
}

// Month-total and year rows show the month's fixed rate when the set keeps fixed rates; the
// set without the option computes the rate: for 美元 (local = foreign × rate) amount ÷
// foreign amount, 710 ÷ 100 (it showed the inverse, 0.1408).
TEST(BmRules, BalanceRateOfMonthRowsFollowsTheFixedRateOption)
{
    for (const bool fixed : {true, false}) {
        test::DeptEnv env(false);
        env.code(QStringLiteral("8840"), 1, true, QStringLiteral("美元"));
        env.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8840'"));
        env.c->Execute(QStringLiteral("UPDATE exch SET nflat = 7.2 WHERE cexch_name = '美元' AND itype = 2 AND iperiod = 5"));
        test::Line l;
        l.period = 5;
        l.ccode = QStringLiteral("8840");
        l.cdept = QStringLiteral("01");
        l.md = test::Y(710);
        l.md_f = test::Y(100);
        env.line(l);
        bmSetFixedRate(env, fixed);
        env.login();
        ASSERT_EQ(env.sys.AccInfo().FixedRate, fixed);
        BmCond c;
        c.code = QStringLiteral("8840");
        c.dept = QStringLiteral("01");
        c.include = true;
        BmMxzOptions o;
        const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, {{QStringLiteral("8840"), QStringLiteral("01")}}, o);
        const BmMxzRow* line = bmFirstOf(rows, BmMxzRow::Line);
        const BmMxzRow* month = bmFirstOf(rows, BmMxzRow::MonthTotal);
        const BmMxzRow* year = bmFirstOf(rows, BmMxzRow::YearTotal);
        ASSERT_TRUE(line && month && year);
        EXPECT_EQ(line->cells[bmBalFc], QStringLiteral("100.00"));
        EXPECT_TRUE(line->cells[bmBalRate].isEmpty());
        const QString want = fixed ? QStringLiteral("7.2000") : QStringLiteral("7.1000");
        EXPECT_EQ(month->cells[bmBalRate], want) << fixed;
        EXPECT_EQ(year->cells[bmBalRate], want) << fixed;
    }
}

// A credit-natured account with a flat amount balance and a quantity left: 部门明细账 shows
// the quantity negated beside "平"; 部门科目明细账 and the month rows show it as it is.
TEST(BmRules, FlatBalanceOfACreditAccountNegatedInTheLedgerByDepartment)
{
    test::DeptEnv env(false);
    env.code(QStringLiteral("8830"), 1, true, {}, QStringLiteral("件"), false, false, false);
    env.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8830'"));
    test::Line l;
    l.period = 5;
    l.ccode = QStringLiteral("8830");
    l.cdept = QStringLiteral("01");
    l.md = test::Y(100);
    l.nd_s = 5;
    env.line(l);
    l.inid = 2;
    l.md = Money();
    l.nd_s = 0;
    l.mc = test::Y(100);
    l.nc_s = 2;
    env.line(l);
    env.login();
    BmCond c;
    c.code = QStringLiteral("8830");
    c.dept = QStringLiteral("01");
    c.include = true;
    struct Case {
        BmBook book;
        const char* lineQty;
    };
    for (const Case k : {Case{BmBook::BmMxz, "-3.00"}, Case{BmBook::KmMxz, "3.00"}, Case{BmBook::SlMxz, "3.00"}}) {
        BmMxzOptions o;
        o.book = k.book;
        const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, {{QStringLiteral("8830"), QStringLiteral("01")}}, o);
        QVector<const BmMxzRow*> lines;
        for (const BmMxzRow& r : rows)
            if (r.kind == BmMxzRow::Line) lines << &r;
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0]->cells[bmDir], QStringLiteral("借"));
        EXPECT_EQ(lines[0]->cells[bmBalQty], QStringLiteral("5.00"));
        EXPECT_EQ(lines[1]->cells[bmDir], QStringLiteral("平"));
        EXPECT_EQ(lines[1]->cells[bmBalQty], QLatin1String(k.lineQty)) << int(k.book);
        const BmMxzRow* month = bmFirstOf(rows, BmMxzRow::MonthTotal);
        ASSERT_TRUE(month);
        EXPECT_EQ(month->cells[bmDir], QStringLiteral("平"));
        EXPECT_EQ(month->cells[bmBalQty], QStringLiteral("3.00")) << int(k.book);
    }
}

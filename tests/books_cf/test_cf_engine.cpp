// Cash-flow items of saved voucher lines: the list, the correction under the voucher's lock,
// and the summary and detail statements.
#include "../books_zz/LedgerFixture.h"
#include "ClerkRights.h"

#include "books/cashflow/CashFlowEngine.h"
#include "voucher/PzCashFlow.h"
#include "platform/schema/AccountSet.h"

#include <QDateTime>
#include <map>

using namespace gl;
using namespace gl::test;
using namespace gl::books::cashflow;

namespace {

// GoogleTest builds a new fixture object for every test, so each one starts from its own env.
// Voucher lines come from that ledger; cash-flow items are added by the test itself, through
// cash() or through a CashCorrection.
class CashFlowTest : public ::testing::Test {
protected:
    LedgerEnv env;
    // Bound to the connection inside env, so env has to stay declared above it: members are
    // initialised in the order of their declaration.
    DbConnection& c = *env.c;

    void SetUp() override
    {
        c.Execute(QStringLiteral("UPDATE code SET bcashitem = 1 WHERE ccode = '880101'"));
    }
    // Writes an item row straight into the table, past CashCorrection: no lock is taken, no total
    // is checked and the voucher's version stays as it was. isignseq is fixed at 1, and the item
    // code must be plain ASCII because it is read as Latin-1.
    void cash(int p, int no, int inid, const char* item, Money md, Money mc)
    {
        c.Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                  {p, no, inid, QString::fromLatin1(item), md.toDb(), mc.toDb()});
    }
    // Takes the highest iverno over the lines of the voucher, with null counted as 0. The sign is
    // not part of the condition, so the result is for one voucher only while a period uses a
    // number under a single sign.
    int version(int p, int no)
    {
        return c.scalar(QStringLiteral("SELECT max(coalesce(iverno, 0)) FROM GL_accvouch WHERE iperiod = ? AND ino_id = ?"), {p, no}).toInt();
    }
    int cashRows() { return c.scalar(QStringLiteral("SELECT count(*) FROM GL_CashTable")).toInt(); }
    // Plays a second workstation that is logged in and holds a voucher. It takes two rows: a
    // session in the system database and a lock in the account set, joined by the same station id
    // in cstation and cmachine.
    void liveOtherHolder(int p, int no)
    {
        // Start and heartbeat both get the current time, so that the session counts as alive and
        // its lock is respected.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        env.db.system()->Execute(QStringLiteral("INSERT INTO gl_session (cstation, cacc_id, iyear, cuser_id, chost, ipid, nstart, nbeat) "
                                                "VALUES ('sother000000', '001', 2026, 'demo', 'ws-other', 0, ?, ?)"),
                                 {now, now});
        c.Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cuser, cmachine) VALUES (?, '记', ?, '张三', 'sother000000')"),
                  {p, no});
    }
};

} // namespace

TEST_F(CashFlowTest, CorrectionIsStoredReadBackAndRaisesTheVoucherVersion)
{
    // The starting version is read, not assumed, so the test checks the rise by one and does not
    // depend on what the fixture stored.
    const int v0 = version(4, 1);
    {
        // The inner block matters: end() is not called here, so the empty lock table checked after
        // it shows that the destructor gives the lock back.
        CashCorrection cc(c, env.sys);
        // The key is period, sign sequence, voucher number, line. An empty string from begin() or
        // save() means success; otherwise it is the message for the user.
        ASSERT_EQ(cc.begin({4, 1, 1, 1}), QString());
        EXPECT_EQ(cc.lineAmount(), Y(50));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE iperiod = 4 AND ino_id = 1")).toInt(), 1);
        // The shares must add up to the line's amount: 30 + 20 = 50.
        ASSERT_EQ(cc.save({{QStringLiteral("01"), Y(30)}, {QStringLiteral("收到的税费返还"), Y(20)}}), QString());
    }
    // The lock is released with the correction.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")).toInt(), 0);
    const auto rows = lineCashShares(c, {4, 1, 1, 1});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, QStringLiteral("01"));
    EXPECT_EQ(rows[0].md, Y(30));
    EXPECT_TRUE(rows[0].mc.isZero());
    EXPECT_EQ(rows[1].code, QStringLiteral("02")); // typed by name, stored by code
    EXPECT_EQ(rows[1].name, QStringLiteral("收到的税费返还"));
    EXPECT_EQ(rows[1].md, Y(20));
    // One save raises the version by one, however many items it stores; here it stored two.
    EXPECT_EQ(version(4, 1), v0 + 1);

    // A credit line gets its shares in mc; a second correction replaces the first.
    CashCorrection cr(c, env.sys);
    ASSERT_EQ(cr.begin({4, 1, 1, 2}), QString());
    EXPECT_FALSE(cr.debitSide());
    ASSERT_EQ(cr.save({{QStringLiteral("04"), Y(50)}}), QString());
    // The first save has already raised the version in the database. This one passes because the
    // correction goes on from the version it wrote itself, so one open correction can be saved
    // repeatedly.
    ASSERT_EQ(cr.save({{QStringLiteral("05"), Y(50)}}), QString()); // the version read back is its own
    const auto credit = lineCashShares(c, {4, 1, 1, 2});
    ASSERT_EQ(credit.size(), 1);
    EXPECT_EQ(credit[0].code, QStringLiteral("05"));
    EXPECT_TRUE(credit[0].md.isZero());
    EXPECT_EQ(credit[0].mc, Y(50));
    // Every row removed: the line's items are gone.
    ASSERT_EQ(cr.save({}), QString());
    // An empty list is accepted although its total of 0 differs from the line's 50: the check of
    // the total must leave this case out, or items could not be removed.
    EXPECT_TRUE(lineCashShares(c, {4, 1, 1, 2}).isEmpty());
    EXPECT_EQ(lineCashShares(c, {4, 1, 1, 1}).size(), 2);
}

TEST_F(CashFlowTest, CorrectionRefusalsWriteNothing)
{
    // An existing row makes a partial write visible: a save that deleted the old items before
    // refusing the new ones would lose this 50.
    cash(4, 1, 1, "01", Y(50), {});
    struct Case { QList<ItemAmount> rows; const char* message; };
    // Each case breaks one rule. 30 + 19.99 is one cent short of 50; 99 is not a known item; a
    // single blank counts as no item; and a zero share is refused even though the other row
    // already makes up the full 50.
    const Case cases[] = {
        {{{QStringLiteral("01"), Y(30)}, {QStringLiteral("02"), Y(19.99)}}, "现金流量总金额不正确，不能保存！"},
        {{{QStringLiteral("99"), Y(50)}}, "项目非法"},
        {{{QStringLiteral(" "), Y(50)}}, "现金流量项目不能为空"},
        {{{QStringLiteral("01"), Y(50)}, {QStringLiteral("02"), Money()}}, "金额不能为零！"},
    };
    // One correction goes through all the cases, so a refusal must leave it usable: the later
    // cases still have to get their own message.
    CashCorrection cc(c, env.sys);
    ASSERT_EQ(cc.begin({4, 1, 1, 1}), QString());
    const int v0 = version(4, 1);
    for (const Case& k : cases) EXPECT_EQ(cc.save(k.rows), QString::fromUtf8(k.message)) << k.message;
    const auto rows = lineCashShares(c, {4, 1, 1, 1});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].md, Y(50));
    EXPECT_EQ(version(4, 1), v0);

    // The voucher changed by someone else since it was read: the stale correction is refused.
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET iverno = coalesce(iverno, 0) + 1 WHERE iperiod = 4 AND ino_id = 1"));
    // Item and total are valid here, so the refusal can come only from the version, which no
    // longer matches the one read by begin().
    EXPECT_EQ(cc.save({{QStringLiteral("03"), Y(50)}}), QStringLiteral("凭证已被他人修改，请重新查询后再修改现金流量！"));
    EXPECT_EQ(lineCashShares(c, {4, 1, 1, 1})[0].code, QStringLiteral("01"));

    // A line without amount has nothing to split.
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET md = 0 WHERE iperiod = 3 AND ino_id = 2 AND inid = 1"));
    CashCorrection zero(c, env.sys);
    // begin() accepts a line with amount zero; the refusal comes at save().
    ASSERT_EQ(zero.begin({3, 1, 2, 1}), QString());
    // 92 against 0 would fail the check of the total as well, so this message also shows that the
    // zero line is reported first.
    EXPECT_EQ(zero.save({{QStringLiteral("01"), Y(92)}}), QStringLiteral("分录金额为零，不能分配现金流量！"));
}

// Two workstations correct the cash-flow items of one voucher, each through its own login and
// connection: while the first holds the voucher the second is refused on any of its lines, the
// first named, and writes nothing; once the first has ended, the second corrects on top of the
// first's correction.
TEST_F(CashFlowTest, TwoStationsCorrectingOneVoucherTakeTurns)
{
    Clerk other(env.db.settings(), QStringLiteral("u7"), QStringLiteral("李七"));
    ASSERT_TRUE(other.sys);
    CashCorrection a(c, env.sys);
    ASSERT_EQ(a.begin({4, 1, 1, 1}), QString());
    {
        // Built on the other clerk's connection and login, so that the lock is seen as belonging
        // to a different station.
        CashCorrection b(*other.sys->AccConn(), *other.sys);
        const QString m = b.begin({4, 1, 1, 2});
        // Only the start and the end of the message are compared, because the station name between
        // them depends on the machine running the test.
        EXPECT_TRUE(m.startsWith(QStringLiteral("工作站[")) && m.endsWith(QStringLiteral("操作员[演示]正在修改该凭证，不能修改现金流量！")))
            << m.toStdString();
        // After a refused begin() the correction has no voucher, so save() stops before it writes
        // anything, whatever rows it is given.
        EXPECT_EQ(b.save({{QStringLiteral("02"), Y(50)}}), QStringLiteral("凭证非法！"));
    }
    EXPECT_TRUE(lineCashShares(c, {4, 1, 1, 2}).isEmpty());
    ASSERT_EQ(a.save({{QStringLiteral("01"), Y(50)}}), QString());
    // Has to be called here, since a lives until the end of the test and would otherwise keep the
    // voucher from the second station.
    a.end();

    CashCorrection b(*other.sys->AccConn(), *other.sys);
    // begin() reads the voucher afresh, so the version raised by the first station's save does not
    // make this correction stale.
    ASSERT_EQ(b.begin({4, 1, 1, 1}), QString());
    ASSERT_EQ(b.save({{QStringLiteral("03"), Y(50)}}), QString());
    b.end();
    const auto rows = lineCashShares(c, {4, 1, 1, 1});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].code, QStringLiteral("03"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE iperiod = 4 AND ino_id = 1")).toInt(), 0);
    if (other.lo) other.lo->ShutDown();
}

TEST_F(CashFlowTest, PostedVoucherIsCorrectedButLockedAndVoidedOnesAreRefused)
{
    // Posted vouchers keep their cash-flow items open to correction.
    {
        CashCorrection cc(c, env.sys);
        ASSERT_EQ(cc.begin({1, 1, 1, 1}), QString());
        EXPECT_EQ(cc.save({{QStringLiteral("01"), Y(200)}}), QString());
    }
    EXPECT_EQ(lineCashShares(c, {1, 1, 1, 1}).size(), 1);

    // Another live workstation holds voucher 3-1: refused, its holder named, nothing written.
    liveOtherHolder(3, 1);
    CashCorrection locked(c, env.sys);
    const QString m = locked.begin({3, 1, 1, 1});
    // The host name comes from the session row planted by liveOtherHolder, not from the lock row,
    // which holds just the station id.
    EXPECT_TRUE(m.contains(QStringLiteral("ws-other"))) << m.toStdString();
    EXPECT_EQ(locked.save({{QStringLiteral("01"), Y(300)}}), QStringLiteral("凭证非法！"));
    EXPECT_TRUE(lineCashShares(c, {3, 1, 1, 1}).isEmpty());
    locked.end();
    // end() on a correction that was refused must not remove the lock of the real holder.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = 'sother000000'")).toInt(), 1);

    // A voided voucher and a line that does not exist.
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE iperiod = 3 AND ino_id = 2"));
    CashCorrection voided(c, env.sys);
    EXPECT_EQ(voided.begin({3, 1, 2, 1}), QStringLiteral("凭证非法！"));
    // Period 3 has no voucher 9. The same object may try begin() again after a refusal.
    EXPECT_EQ(voided.begin({3, 1, 9, 1}), QStringLiteral("凭证非法！"));
    // Neither refused begin() may leave a lock behind. The planted lock of the other station is
    // left out of the count.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine <> 'sother000000'")).toInt(), 0);
}

TEST_F(CashFlowTest, ListSelectsCashLinesByFlagAndBoundConditions)
{
    cash(3, 2, 2, "03", {}, Y(92)); // a line of a non-cash account with items
    // Turns a result into text such as "3-1-2 3-2-2" (period, number, line), so that one
    // comparison checks both which lines are listed and their order.
    auto keys = [](const QList<CashLine>& l) {
        QStringList out;
        for (const CashLine& x : l) out << QStringLiteral("%1-%2-%3").arg(x.key.iperiod).arg(x.key.ino_id).arg(x.key.inid);
        return out.join(QLatin1Char(' '));
    };
    CashQuery q;
    q.month = 3;
    // Two reasons to be listed: 3-1-2 is on the cash account and has no items yet, 3-2-2 is on
    // another account but has an item.
    EXPECT_EQ(keys(listCashLines(c, q)), QStringLiteral("3-1-2 3-2-2"));
    // With 1 the line that has items remains, with 2 the cash line still without any.
    q.cashFlag = 1;
    EXPECT_EQ(keys(listCashLines(c, q)), QStringLiteral("3-2-2"));
    q.cashFlag = 2;
    EXPECT_EQ(keys(listCashLines(c, q)), QStringLiteral("3-1-2"));
    const auto l = listCashLines(c, q);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].voucherText(), QStringLiteral("记-0001"));
    EXPECT_EQ(l[0].mc, Y(300));

    // Date mode over the year, by side, by item; typed wildcards and quotes match themselves.
    CashQuery d;
    // With month mode off and no dates set, the whole year is searched.
    d.monthMode = false;
    EXPECT_EQ(keys(listCashLines(c, d)), QStringLiteral("1-1-1 3-1-2 3-2-2 4-1-1"));
    d.side = 2;
    EXPECT_EQ(keys(listCashLines(c, d)), QStringLiteral("3-1-2 3-2-2"));
    // Conditions add up, so the side is put back to 0 before the item is tried alone.
    d.side = 0;
    d.item = QStringLiteral("03");
    EXPECT_EQ(keys(listCashLines(c, d)), QStringLiteral("3-2-2"));
    d.item.clear();
    // Unbound, the quote would break the statement and the percent sign would match any text. The
    // next search, for the first character alone, does find a line, so the empty result here is
    // due to those two characters.
    d.digest = QStringLiteral("摘'%");
    EXPECT_TRUE(listCashLines(c, d).isEmpty());
    d.digest = QStringLiteral("摘");
    d.codePrefix = QStringLiteral("8801");
    // Digest and account prefix apply together with this. Of the lines listed above, book 2 leaves
    // the one of the unposted voucher 4-1.
    d.book = 2;
    EXPECT_EQ(keys(listCashLines(c, d)), QStringLiteral("4-1-1"));
    // Voided vouchers never appear.
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE iperiod = 4"));
    EXPECT_TRUE(listCashLines(c, d).isEmpty());
}

TEST_F(CashFlowTest, SummaryEqualsTheCashRowsPerItemAndPeriod)
{
    EXPECT_EQ(checkCashItems(c), QStringLiteral("没有现金流量数据，请录入数据后再进行查询！"));
    cash(1, 1, 1, "01", Y(150), {});
    cash(1, 1, 1, "02", Y(50), {});
    cash(1, 1, 2, "04", {}, Y(200));
    cash(1, 2, 1, "01", Y(71), {});
    cash(3, 1, 2, "09", {}, Y(300));
    cash(3, 1, 1, "10", Y(300), {});
    cash(3, 2, 1, "08", Y(92), {});
    cash(4, 1, 1, "01", Y(50), {}); // unposted voucher
    EXPECT_EQ(checkCashItems(c), QString());

    // Works out each period a second time with plain SQL and compares it with the statement, with
    // and without unposted vouchers. Period 1 gives 01 = 150 + 71 = 221, 02 = 50 and 04 = -200.
    for (bool unposted : {false, true})
        for (int p = 1; p <= 4; ++p) {
            std::map<QString, Money> expected;
            // The join with the voucher lines is needed for ibook, which the item rows lack.
            // Binding 1 to the second parameter makes the OR true for every row and so lets
            // unposted vouchers in.
            auto rs = c.OpenRecordset(QStringLiteral("SELECT c.cCashItem, sum(c.md - c.mc) AS s FROM GL_CashTable c JOIN GL_accvouch a"
                                                     " ON a.iperiod = c.iperiod AND a.isignseq = c.isignseq AND a.ino_id = c.ino_id AND a.inid = c.inid"
                                                     " WHERE c.iperiod = ? AND (a.ibook = 1 OR 1 = ?) GROUP BY c.cCashItem"),
                                      {p, unposted ? 1 : 0});
            for (; !rs.Eof(); rs.MoveNext()) expected[rs.str(QStringLiteral("cCashItem"))] = rs.money(QStringLiteral("s"));
            CfRange r;
            r.fromMonth = r.toMonth = p;
            r.includeUnposted = unposted;
            std::map<QString, Money> got;
            // The SQL has no category subtotals, so they are skipped. Comparing whole maps also
            // finds an item that is on one side only.
            for (const CfSummaryRow& row : cashFlowSummary(c, &env.sys, r))
                if (!row.subtotal) got[row.code] = row.net;
            EXPECT_EQ(got, expected) << "period " << p << " unposted " << unposted;
        }
    // Period 4 holds item rows of an unposted voucher only. Without unposted vouchers the result
    // is quite empty, with no subtotal rows of zero either.
    EXPECT_TRUE(cashFlowSummary(c, &env.sys, CfRange{true, 4, 4, {}, {}, false}).isEmpty());

    // The whole year: outflow items show their net outflow; category subtotals follow their items.
    const auto rows = cashFlowSummary(c, &env.sys, CfRange{});
    QStringList text;
    for (const CfSummaryRow& r : rows)
        text << QStringLiteral("%1|%2|%3|%4").arg(r.code, r.name.trimmed(), r.direction, r.shown.toString(2, true));
    // Net is debit less credit, and outflow items show it with the sign turned: 04 has -200 and
    // shows 200.00, 08 has 92 and shows -92.00. Subtotals add the net values: 221 + 50 - 200 = 71.
    // Category 3 comes to -300 + 300 = 0 and then has no direction.
    EXPECT_EQ(text, QStringList({QStringLiteral("01|销售商品、提供劳务收到的现金|流入|221.00"),
                                 QStringLiteral("02|收到的税费返还|流入|50.00"),
                                 QStringLiteral("04|购买商品、接受劳务支付的现金|流出|200.00"),
                                 QStringLiteral("1|经营活动 小计|净流入|71.00"),
                                 QStringLiteral("08|购建固定资产、无形资产和其他长期资产支付的现金|流出|-92.00"),
                                 QStringLiteral("2|投资活动 小计|净流入|92.00"),
                                 QStringLiteral("09|取得借款收到的现金|流入|-300.00"),
                                 QStringLiteral("10|偿还债务支付的现金|流出|-300.00"),
                                 QStringLiteral("3|筹资活动 小计||0.00")}));
    // Category bounds: from 2 on, and up to 1.
    EXPECT_EQ(cashFlowSummary(c, &env.sys, CfRange{}, QStringLiteral("2")).first().code, QStringLiteral("08"));
    // The upper bound is inclusive, and the category's subtotal still closes the list.
    EXPECT_EQ(cashFlowSummary(c, &env.sys, CfRange{}, {}, QStringLiteral("1")).last().code, QStringLiteral("1"));
    // Date mode: voucher dates, not periods.
    CfRange d;
    d.monthMode = false;
    d.from = QDate(2026, 3, 1);
    d.includeUnposted = true;
    // The end date is left open. From 1 March on, item 01 has just the 50 of voucher 4-1; the 221
    // of period 1 is dated earlier.
    EXPECT_EQ(cashFlowSummary(c, &env.sys, d).first().shown, Y(50));
}

TEST_F(CashFlowTest, DetailListsVouchersPerItemWithSubtotals)
{
    cash(1, 1, 1, "01", Y(150), {});
    cash(4, 1, 1, "01", Y(50), {});
    cash(1, 1, 2, "04", {}, Y(200));
    // Puts item 04 on the debit side with the same 200 it has in credit, so that its subtotal
    // balances to zero.
    cash(3, 1, 2, "04", Y(200), {});
    CfRange r;
    r.includeUnposted = true;
    const auto rows = cashFlowDetail(c, r);
    QStringList text;
    for (const CfDetailRow& d : rows)
        text << QStringLiteral("%1|%2|%3|%4|%5").arg(d.voucher, d.itemCode, d.side, d.amount.toString(2, true)).arg(d.ibook);
    // Rows are grouped by item, then run by period, each group closed by its subtotal. 150 + 50
    // gives 200 in debit; 200 in credit against 200 in debit gives 0.00 and the side for a
    // balanced amount. The last field is ibook, 0 for the unposted voucher 4-1.
    EXPECT_EQ(text, QStringList({QStringLiteral("记-0001|01|借|150.00|1"), QStringLiteral("记-0001|01|借|50.00|0"),
                                 QStringLiteral("项目小计:|01|借|200.00|1"), QStringLiteral("记-0001|04|贷|200.00|1"),
                                 QStringLiteral("记-0001|04|借|200.00|1"), QStringLiteral("项目小计:|04|平|0.00|1")}));
    EXPECT_EQ(rows[0].period, 1);
    EXPECT_EQ(rows[0].date, QDate(2026, 1, 1));
    // One item, posted vouchers only.
    r.includeUnposted = false;
    const auto one = cashFlowDetail(c, r, {QStringLiteral("01")});
    // One voucher row and its subtotal: the subtotal drops to 150 once the unposted 50 is left
    // out.
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[1].amount, Y(150));
    // Four digits are a minimum width: 1 becomes 0001, while 12345 is kept whole.
    EXPECT_EQ(voucherNoText(QStringLiteral("收"), 12345), QStringLiteral("收-12345"));
}

TEST_F(CashFlowTest, ItemAndDateChecks)
{
    // Rules out the answer that there is no data, so that the checks below get as far as the
    // directions.
    cash(1, 1, 1, "01", Y(150), {});
    // Item 05 has no row in GL_CashTable, yet its direction is checked: one bad item blocks the
    // statements even if no voucher uses it.
    c.Execute(QStringLiteral("UPDATE fitemss98 SET cDirection = '进' WHERE citemcode = '05'"));
    EXPECT_EQ(checkCashItems(c), QStringLiteral("现金流入方向只能是\"流入\"或\"流出\"！"));
    c.Execute(QStringLiteral("UPDATE fitemss98 SET cDirection = NULL WHERE citemcode = '05'"));
    EXPECT_EQ(checkCashItems(c), QStringLiteral("现金流量方向没有输入信息，请补充！"));

    // badTo tells the caller which of the two dates to send the user back to: true for the end
    // date, false for the start date or when there is no error.
    struct D { const char* from; const char* to; const char* message; bool badTo; };
    // Empty dates are allowed. 30 February does not exist, and 31 December 2025 is one day before
    // the set's year. When both dates are valid but reversed, the start date is the one blamed;
    // the same day in both is accepted, although the message speaks of an earlier start.
    const D cases[] = {
        {"", "", "", false},
        {"2026.02.30", "", "起始日期错误，请重新输入！", false},
        {"2025.12.31", "", "起始日期应在本账套范围内！", false},
        {"", "2027.01.01", "截止日期应在本账套范围内！", true},
        {"2026.03.02", "2026.03.01", "起始日期应小于截止日期！", false},
        {"2026.03.01", "2026.03.01", "", false},
    };
    for (const D& k : cases) {
        // Set anew in each round, so that a true left by one case cannot pass for the result of
        // the next.
        bool badTo = false;
        EXPECT_EQ(checkCashDates(env.sys, QString::fromLatin1(k.from), QString::fromLatin1(k.to), &badTo), QString::fromUtf8(k.message)) << k.from << k.to;
        EXPECT_EQ(badTo, k.badTo) << k.from << k.to;
    }
}

// Sets made by kvadmin, with and without demo data, carry cash-flow items with directions the
// statements take; a set made before items had directions gets them for its standard items.
TEST(CashFlowItems, NewAndDemoSetsOpenTheStatementsAndOlderSetsGetDirections)
{
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        TestDb db;
        schema::AccountSetOptions o = TestDb::demoOptions();
        o.demo = demo;
        DbConnectionPtr c = db.createAccountSet(o);
        // Demo data brings vouchers but no cash-flow items, so both kinds of set give the same
        // answer here.
        EXPECT_EQ(checkCashItems(*c), QStringLiteral("没有现金流量数据，请录入数据后再进行查询！"));
        // Stored with ibook 0, that is unposted, which is why the range below has to include
        // unposted vouchers.
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, cbill, ibook) "
                                  "VALUES (1, '记', 1, 1, 1, ?, '1001', ?, 0, 'x', 0), (1, '记', 1, 1, 2, ?, '1001', 0, ?, 'x', 0)"),
                   {QDate(2026, 1, 5), Y(100).toDb(), QDate(2026, 1, 5), Y(40).toDb()});
        // Period, sign, number and line repeat those of the two voucher lines, because the
        // statement finds an item's voucher through these four fields.
        c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) "
                                  "VALUES (1, 1, 1, 1, '01', ?, 0), (1, 1, 1, 2, '04', 0, ?)"),
                   {Y(100).toDb(), Y(40).toDb()});
        EXPECT_EQ(checkCashItems(*c), QString());
        CfRange r;
        r.includeUnposted = true;
        QStringList text;
        // The statement is also made without a login: the system object may be null here.
        for (const CfSummaryRow& row : cashFlowSummary(*c, nullptr, r))
            text << QStringLiteral("%1|%2|%3").arg(row.code, row.direction, row.shown.toString(2));
        // 100 flowing in less 40 flowing out gives the subtotal of 60.
        EXPECT_EQ(text, (QStringList{"01|流入|100.00", "04|流出|40.00", "1|净流入|60.00"}));

        // The same set as it was before directions: the upgrade gives the standard items theirs
        // and leaves an item of the user's without one (the statements then ask for it).
        c->Execute(QStringLiteral("ALTER TABLE fitemss98 DROP COLUMN cDirection"));
        c->Execute(QStringLiteral("DELETE FROM fitemstructure WHERE lower(cfield_name) = 'cdirection'"));
        // The column, its entry in the item structure and the version rows have to go together.
        // With the version rows left in place, the upgrade would count as done and would not bring
        // the directions back.
        c->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 12"));
        // A missing column is reported with a message of its own, not as a failed query.
        EXPECT_EQ(checkCashItems(*c), QStringLiteral("没有定义现金流量方向，请重新定义项目结构！"));
        c->Execute(QStringLiteral("INSERT INTO fitemss98 (citemcode, citemname, citemccode, bclose) VALUES ('11', '其他', '1', 0)"));
        schema::upgradeCompany(*c);
        // Exactly one entry: the upgrade restores the definition without doubling it.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM fitemstructure WHERE citem_class = '98' AND cfield_name = 'cDirection'")).toInt(), 1);
        EXPECT_EQ(checkCashItems(*c), QStringLiteral("现金流量方向没有输入信息，请补充！"));
        c->Execute(QStringLiteral("DELETE FROM fitemss98 WHERE citemcode = '11'"));
        // With the user's item gone the check passes, which shows that every standard item was
        // given a valid direction.
        EXPECT_EQ(checkCashItems(*c), QString());
    }
}

// The voucher window of another station corrects the items of a posted line while the book's
// correction of the same voucher is open: the window raises the voucher's version, so the book's
// save, made from the voucher as it began, is refused and the window's items stay.
TEST_F(CashFlowTest, BookCorrectionRefusedAfterTheVoucherWindowCorrectedMeanwhile)
{
    CashCorrection book(c, env.sys);
    ASSERT_EQ(book.begin({1, 1, 1, 1}), QString());
    // The voucher functions take ibook as part of the line's key, so it is read from the ledger.
    const int ibook = c.scalar(QStringLiteral("SELECT ibook FROM GL_accvouch WHERE iperiod = 1 AND isignseq = 1 AND ino_id = 1 AND inid = 1")).toInt();
    Clerk other(env.db.settings(), QStringLiteral("u7"), QStringLiteral("李七"));
    ASSERT_TRUE(other.sys);
    {
        DbConnection& c2 = *other.sys->AccConn();
        // The change must be committed before the book saves, as the first connection has to see
        // the raised version.
        DbTransaction tr(c2);
        // This succeeds although the book's correction holds its lock on the voucher, so here the
        // version is what protects the window's items. The items now stored are passed along as
        // the state the change starts from.
        ASSERT_TRUE(pz::correctLineCash(c2, ibook, 1, 1, 1, 1, pz::storedLineCash(c2, ibook, 1, 1, 1, 1), {{QStringLiteral("02"), {}, Y(200)}}, true));
        tr.commit();
    }
    // 200 is the line's full amount and 01 a valid item, so nothing but the changed version can
    // cause this refusal.
    EXPECT_EQ(book.save({{QStringLiteral("01"), Y(200)}}), QStringLiteral("凭证已被他人修改，请重新查询后再修改现金流量！"));
    const auto rows = lineCashShares(c, {1, 1, 1, 1});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].code, QStringLiteral("02"));
    book.end();
    if (other.lo) other.lo->ShutDown();
}

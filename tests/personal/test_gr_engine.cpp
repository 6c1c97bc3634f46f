// The personal books on the two-person fixture, cell by cell: the four detail ledgers with
// openings, subtotals, month and year rows; the three balance tables by department and person
// and the three-column balance; and an identity check on a random posted year.
#include "PersonalFixture.h"

#include "books/frame/CurrencyTotal.h"
#include "books/frame/DigestDisp.h"
#include "books/personal/GrEngine.h"
#include "glshared/BookNumText.h"

#include <random>

using namespace gl;
using namespace gl::books;
using namespace gl::books::personal;
using namespace gl::test;

namespace {

// Date, voucher, account, department, person, digest, debit, credit, direction, balance.
struct R {
    const char *date, *voucher, *code, *dept, *person, *digest, *md, *mc, *dir, *me;
};

void expectLedger(const QVector<BookRow>& rows, const std::vector<R>& want)
{
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i);
        const QStringList& c = rows[qsizetype(i)].cells;
        ASSERT_EQ(c.size(), mxColCount);
        const R& w = want[i];
        const QStringList got{c[mxDate], c[mxVoucher], c[mxCode], c[mxDeptCode], c[mxPersonName], c[mxDigest], c[mxDebit], c[mxCredit], c[mxDir], c[mxBal]};
        QStringList exp;
        for (const char* s : {w.date, w.voucher, w.code, w.dept, w.person, w.digest, w.md, w.mc, w.dir, w.me}) exp << QString::fromUtf8(s);
        EXPECT_EQ(got, exp);
    }
}

GrMxQuery ledger(int kind, const char* account, const char* dept, const char* person, int m1, int m2, bool unposted = false)
{
    GrMxQuery q;
    q.kind = kind;
    q.account = QString::fromLatin1(account);
    q.dept = QString::fromLatin1(dept);
    q.person = QString::fromLatin1(person);
    q.fromPeriod = m1;
    q.toPeriod = m2;
    q.includeUnposted = unposted;
    return q;
}

} // namespace

TEST(GrLedgers, ByAccountWithPersonAndDepartmentSubtotals)
{
    PersonalEnv e;
    expectLedger(GrMxRows(e.sys, ledger(grKm, "8811", "", "", 1, 2)), {
        {"", "", "8811", "D1", "张三", "上年结转", "", "", "借", "1,000.00"},
        {"2026.01.01", "记-0001", "8811", "D1", "张三", "摘要", "300.00", "", "借", "1,300.00"},
        {"2026.02.01", "记-0001", "8811", "D1", "张三", "摘要", "", "100.00", "借", "1,200.00"},
        {"", "", "8811", "D1", "张三", "个人小计", "300.00", "100.00", "借", "1,200.00"},
        {"", "", "", "D1", "", "部门小计", "300.00", "100.00", "借", "1,200.00"},
        {"", "", "8811", "D2", "李四", "上年结转", "", "", "贷", "200.00"},
        {"2026.01.01", "记-0002", "8811", "D2", "李四", "摘要", "50.00", "", "贷", "150.00"},
        {"", "", "8811", "D2", "李四", "个人小计", "50.00", "", "贷", "150.00"},
        {"", "", "", "D2", "", "部门小计", "50.00", "", "贷", "150.00"},
        {"", "", "", "", "", "合计", "350.00", "100.00", "借", "1,050.00"},
    });
    // From February: the opening is January's closing; with the unposted March line marked.
    expectLedger(GrMxRows(e.sys, ledger(grKm, "8811", "", "", 2, 3, true)), {
        {"", "", "8811", "D1", "张三", "期初余额", "", "", "借", "1,300.00"},
        {"2026.02.01", "记-0001", "8811", "D1", "张三", "摘要", "", "100.00", "借", "1,200.00"},
        {"2026.03.01", "记-0001", "8811", "D1", "张三", "摘要*", "40.00", "", "借", "1,240.00"},
        {"", "", "8811", "D1", "张三", "个人小计", "40.00", "100.00", "借", "1,240.00"},
        {"", "", "", "D1", "", "部门小计", "40.00", "100.00", "借", "1,240.00"},
        {"", "", "8811", "D2", "李四", "期初余额", "", "", "贷", "150.00"},
        {"", "", "", "D2", "", "部门小计", "", "", "贷", "150.00"},
        {"", "", "", "", "", "合计", "40.00", "100.00", "借", "1,090.00"},
    });
}

TEST(GrLedgers, ByDepartmentPersonAndThreeColumns)
{
    PersonalEnv e;
    expectLedger(GrMxRows(e.sys, ledger(grBm, "8811", "D2", "", 1, 2)), {
        {"", "", "8811", "D2", "李四", "上年结转", "", "", "贷", "200.00"},
        {"2026.01.01", "记-0002", "8811", "D2", "李四", "摘要", "50.00", "", "贷", "150.00"},
        {"", "", "8811", "D2", "李四", "个人小计", "50.00", "", "贷", "150.00"},
        {"", "", "", "", "", "合计", "50.00", "", "贷", "150.00"},
    });
    // The accounts of one person, each closed by 科目小计.
    expectLedger(GrMxRows(e.sys, ledger(grGr, "", "D1", "P1", 1, 2)), {
        {"", "", "8811", "D1", "张三", "上年结转", "", "", "借", "1,000.00"},
        {"2026.01.01", "记-0001", "8811", "D1", "张三", "摘要", "300.00", "", "借", "1,300.00"},
        {"2026.02.01", "记-0001", "8811", "D1", "张三", "摘要", "", "100.00", "借", "1,200.00"},
        {"", "", "8811", "D1", "张三", "科目小计", "300.00", "100.00", "借", "1,200.00"},
        {"2026.02.01", "记-0002", "8812", "D1", "张三", "摘要", "70.00", "", "借", "70.00"},
        {"", "", "8812", "D1", "张三", "科目小计", "70.00", "", "借", "70.00"},
        {"", "", "", "", "", "合计", "370.00", "100.00", "借", "1,270.00"},
    });
    // Three columns: month totals and the year's cumulative rows.
    expectLedger(GrMxRows(e.sys, ledger(grSl, "8811", "D1", "P1", 1, 2)), {
        {"", "", "8811", "D1", "张三", "上年结转", "", "", "借", "1,000.00"},
        {"2026.01.01", "记-0001", "8811", "D1", "张三", "摘要", "300.00", "", "借", "1,300.00"},
        {"2026.01", "", "8811", "D1", "张三", "本月合计", "300.00", "", "借", "1,300.00"},
        {"2026.01", "", "", "", "", "本年累计", "300.00", "", "借", "1,300.00"},
        {"2026.02.01", "记-0001", "8811", "D1", "张三", "摘要", "", "100.00", "借", "1,200.00"},
        {"2026.02", "", "8811", "D1", "张三", "本月合计", "", "100.00", "借", "1,200.00"},
        {"2026.02", "", "", "", "", "本年累计", "300.00", "100.00", "借", "1,200.00"},
    });
    // From February the year's sums start with January's.
    const QVector<BookRow> feb = GrMxRows(e.sys, ledger(grSl, "8811", "D1", "P1", 2, 2));
    ASSERT_EQ(feb.size(), 4);
    EXPECT_EQ(feb[0].cells[mxDigest], QStringLiteral("期初余额"));
    EXPECT_EQ(feb[0].cells[mxBal], QStringLiteral("1,300.00"));
    EXPECT_EQ(feb[3].cells[mxDebit], QStringLiteral("300.00"));
    EXPECT_EQ(feb[3].cells[mxCredit], QStringLiteral("100.00"));
    // Line keys for the voucher drill.
    const BookRow& line = feb[1];
    EXPECT_EQ(line.key.value(QStringLiteral("iperiod")).toInt(), 2);
    EXPECT_EQ(line.key.value(QStringLiteral("csign")).toString(), QStringLiteral("记"));
    EXPECT_EQ(line.key.value(QStringLiteral("ino_id")).toInt(), 1);
    EXPECT_TRUE(line.key.value(QStringLiteral("posted")).toBool());
}

// From the opening entry the opening items are lines: one without a voucher number has an
// empty voucher cell in every detail ledger, one with a number shows it as the month's lines do.
TEST(GrLedgers, OpeningItemWithoutVoucherNumberHasAnEmptyVoucherCell)
{
    PersonalEnv e;
    e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, ibook, inid, cdigest, ccode, md, mc, cdept_id, cperson_id)"
                                " VALUES (0, 1, 1, '期初一', '8811', ?, 0, 'D1', 'P1')"),
                 {Money::fromUnits(600).toDb()});
    e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, ibook, csign, ino_id, inid, cdigest, ccode, md, mc, cdept_id, cperson_id)"
                                " VALUES (0, 1, '记', 9, 2, '期初二', '8811', ?, 0, 'D1', 'P1')"),
                 {Money::fromUnits(400).toDb()});
    struct Case {
        int kind;
        const char *account, *dept, *person;
    };
    for (const Case& k : {Case{grKm, "8811", "", ""}, Case{grBm, "8811", "D1", ""}, Case{grGr, "", "D1", "P1"}, Case{grSl, "8811", "D1", "P1"}}) {
        SCOPED_TRACE(k.kind);
        QMap<QString, QString> voucherOf;
        for (const BookRow& r : GrMxRows(e.sys, ledger(k.kind, k.account, k.dept, k.person, 0, 1)))
            if (r.kind == BookRowKind::Line && r.key.value(QStringLiteral("cperson_id")).toString() == QStringLiteral("P1")) voucherOf.insert(r.cells[mxDigest], r.cells[mxVoucher]);
        EXPECT_EQ(voucherOf.value(QStringLiteral("期初一"), QStringLiteral("none")), QString());
        EXPECT_EQ(voucherOf.value(QStringLiteral("期初二")), QStringLiteral("记-0009"));
        EXPECT_EQ(voucherOf.value(QStringLiteral("摘要")), QStringLiteral("记-0001"));
    }
}

TEST(GrLedgers, BadQueriesAreRefusedAndQuotesStayValues)
{
    PersonalEnv e;
    EXPECT_THROW(GrMxRows(e.sys, ledger(7, "8811", "", "", 1, 2)), std::invalid_argument);
    EXPECT_THROW(GrMxRows(e.sys, ledger(grKm, "8811", "", "", 3, 2)), std::invalid_argument);
    EXPECT_THROW(GrMxRows(e.sys, ledger(grKm, "", "", "", 1, 2)), std::invalid_argument);
    // A quote in a key is a value that matches nothing.
    EXPECT_TRUE(GrMxRows(e.sys, ledger(grBm, "8811", "D1' OR '1'='1", "", 1, 2)).isEmpty());
}

// A ledger read a few rows at a time is the ledger read whole, whatever the batch cuts
// through (an opening, a block, a department's end); a stop keeps what was written and says
// the ledger is not complete.
TEST(GrLedgers, StreamedInSmallBatchesEqualsTheWholeLedger)
{
    PersonalEnv e;
    // By account (openings, person blocks, department subtotals, total) and in three columns
    // (months with their year rows), unposted lines in.
    const GrMxQuery queries[] = {ledger(grKm, "8811", "", "", 1, 3, true), ledger(grSl, "8811", "D1", "P1", 1, 3, true)};
    QVector<BookRow> byAccount;
    for (const GrMxQuery& q : queries) {
        SCOPED_TRACE(::testing::Message() << "kind " << q.kind);
        const QVector<BookRow> whole = GrMxRows(e.sys, q);
        ASSERT_GT(whole.size(), 4);
        if (q.kind == grKm) byAccount = whole;
        // One row asked at a time: every step of the writing is a cut.
        GrMxRun run(e.sys, q);
        QVector<BookRow> rows;
        int calls = 0;
        while (run.fetch(rows, 1)) ++calls;
        EXPECT_TRUE(run.complete());
        EXPECT_GT(calls, 2);
        ASSERT_EQ(rows.size(), whole.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].cells.toList(), whole[i].cells.toList()) << "row " << i;
            EXPECT_EQ(rows[i].kind, whole[i].kind);
            EXPECT_EQ(rows[i].key, whole[i].key);
        }
    }
    // Stopped after the first rows: what was written stays, the ledger is not complete.
    GrMxRun run(e.sys, queries[0]);
    QVector<BookRow> rows;
    ASSERT_TRUE(run.fetch(rows, 2));
    const qsizetype written = rows.size();
    EXPECT_LT(written, byAccount.size());
    BookStop stop;
    stop.stop();
    EXPECT_FALSE(run.fetch(rows, 100, &stop));
    EXPECT_EQ(rows.size(), written);
    EXPECT_FALSE(run.complete());
}

// With digest options the lines after the first screen's read show the chosen items as the
// first screen's lines do: the ledger written a row at a time is the ledger read whole.
TEST(GrLedgers, DigestTailsAfterTheFirstScreenAsInIt)
{
    PersonalEnv e;
    clsDigestDisp digest;
    digest.bDept = digest.bPerson = true;
    GrMxQuery q = ledger(grKm, "8811", "", "", 1, 3, true);
    q.digest = &digest;
    const QVector<BookRow> whole = GrMxRows(e.sys, q);
    int tails = 0;
    for (const BookRow& r : whole)
        if (r.kind == BookRowKind::Line && r.cell(mxDigest).contains(QLatin1Char('_'))) ++tails;
    EXPECT_GT(tails, 3);
    GrMxRun run(e.sys, q);
    QVector<BookRow> rows;
    while (run.fetch(rows, 1)) {
    }
    EXPECT_TRUE(run.complete());
    ASSERT_EQ(rows.size(), whole.size());
    for (qsizetype i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].cells.toList(), whole[i].cells.toList()) << "row " << i;
}

TEST(GrLedgers, FirstScreenReadApartGoesOnWhereItStopped)
{
    // More persons than are looked up one by one for a first screen, two lines each in two
    // months; one line without a date (it orders apart on each database).
    PersonalEnv e(false);
    int no[3] = {};
    for (int p = 10; p < 46; ++p) {
        const QString person = QStringLiteral("P%1").arg(p), dept = p % 3 ? QStringLiteral("D1") : QStringLiteral("D2");
        e.c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, ?)"),
                     {person, QStringLiteral("人%1").arg(p), dept});
        for (int m = 1; m <= 2; ++m) e.aux(m, ++no[m], QStringLiteral("8811"), Y((p * 7 % 11 - 5) * 10 + m), dept, person);
    }
    ASSERT_TRUE(e.post(1));
    ASSERT_TRUE(e.post(2));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = NULL WHERE cperson_id = 'P11' AND iperiod = 1"));
    GrMxQuery debitFirst = ledger(grKm, "8811", "", "", 1, 2);
    debitFirst.debitFirst = true;
    const GrMxQuery queries[] = {ledger(grKm, "8811", "", "", 1, 2), debitFirst, ledger(grBm, "8811", "D1", "", 2, 2),
                                 ledger(grSl, "8811", "D1", "P11", 1, 2)};
    for (const GrMxQuery& q : queries) {
        const QVector<BookRow> whole = GrMxRows(e.sys, q);
        ASSERT_GT(whole.size(), 3);
        // A first screen of n rows, then the rest in small batches: the same ledger.
        for (int n : {1, 2, 3, 4, 6, 10, 25, 60, 150}) {
            SCOPED_TRACE(::testing::Message() << "kind " << q.kind << (q.debitFirst ? " debit first" : "") << ", first screen " << n);
            GrMxRun run(e.sys, q);
            QVector<BookRow> rows;
            for (bool more = run.fetch(rows, n); more; more = run.fetch(rows, 7)) {
            }
            EXPECT_TRUE(run.complete());
            ASSERT_EQ(rows.size(), whole.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(rows[i].cells.toList(), whole[i].cells.toList()) << "row " << i;
                ASSERT_EQ(rows[i].key, whole[i].key) << "row " << i;
            }
        }
    }
}

TEST(GrBalances, ThreeTablesAndTheThreeColumnBalanceCellByCell)
{
    PersonalEnv e;
    // Opening, months' debit and credit, closing: amounts (key count k, d = k).
    auto amounts = [](const FzYeRow& r) {
        return QStringList{r.f.mb.toString(2), r.f.md.toString(2), r.f.mc.toString(2), r.f.me.toString(2)};
    };
    FzYeQuery q;
    q.kind = fzDeptPerson;
    q.account = QStringLiteral("8811");
    q.fromPeriod = 1;
    q.toPeriod = 2;
    FzYeResult r = GrYeRows(e.sys, q, {});
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].keys.mid(0, 4), (QStringList{"D1", "一部", "P1", "张三"}));
    EXPECT_EQ(amounts(r.rows[0]), (QStringList{"1000.00", "300.00", "100.00", "1200.00"}));
    EXPECT_EQ(r.rows[1].keys.mid(0, 4), (QStringList{"D2", "二部", "P2", "李四"}));
    EXPECT_EQ(amounts(r.rows[1]), (QStringList{"-200.00", "50.00", "0.00", "-150.00"}));
    EXPECT_TRUE(r.rows[2].total);
    EXPECT_EQ(amounts(r.rows[2]), (QStringList{"800.00", "350.00", "100.00", "1050.00"}));
    // Grid rows: directions and balances in their direction.
    const QVector<BookRow> grid = FzYeBookRows(r, fzDeptPerson, 2);
    ASSERT_EQ(grid.size(), 3);
    const int d = FzYeKeyCount(fzDeptPerson);
    EXPECT_EQ(grid[1].cells[d], QStringLiteral("贷"));
    EXPECT_EQ(grid[1].cells[d + 16], QStringLiteral("贷"));
    EXPECT_EQ(grid[1].cells[d + 19], QStringLiteral("150.00"));

    q.kind = fzPersonOfDept;
    q.dept = QStringLiteral("D1");
    r = GrYeRows(e.sys, q, {});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].keys.mid(0, 2), (QStringList{"P1", "张三"}));
    EXPECT_EQ(amounts(r.rows[0]), (QStringList{"1000.00", "300.00", "100.00", "1200.00"}));

    q.kind = fzCodeOfPerson;
    q.person = QStringLiteral("P1");
    r = GrYeRows(e.sys, q, {});
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].keys.value(0), QStringLiteral("8811"));
    EXPECT_EQ(r.rows[1].keys.value(0), QStringLiteral("8812"));
    EXPECT_EQ(amounts(r.rows[1]), (QStringList{"0.00", "70.00", "0.00", "70.00"}));
    EXPECT_EQ(amounts(r.rows[2]), (QStringList{"1000.00", "370.00", "100.00", "1270.00"}));

    // Three columns over the year: 上年结转, then each month with figures.
    const QVector<BookRow> sl = GrSlYeRows(e.sys, QStringLiteral("8811"), QStringLiteral("D1"), QStringLiteral("P1"), false);
    QStringList got;
    for (const BookRow& row : sl) got << QStringList{row.cells[0], row.cells[3], row.cells[6], row.cells[9], row.cells[10], row.cells[13], row.cells[14]}.join(QLatin1Char('|'));
    EXPECT_EQ(got, (QStringList{"|上年结转|||借|1,000.00|", "01|本月合计|300.00||借|1,300.00|1", "01|本年累计|300.00||借|1,300.00|1",
                                "02|本月合计||100.00|借|1,200.00|2", "02|本年累计|300.00|100.00|借|1,200.00|2"}));
    // With the unposted March line.
    EXPECT_EQ(GrSlYeRows(e.sys, QStringLiteral("8811"), QStringLiteral("D1"), QStringLiteral("P1"), true).last().cells[13],
              QStringLiteral("1,240.00"));
}

// A random posted year without openings: for every end month the persons' closings add up
// to the account's balance, every row closes as opening + debits - credits, and each person's
// three-column ledger ends on that person's closing.
TEST(GrBalances, RandomYearAddsUpToTheAccount)
{
    PersonalEnv e(false);
    std::mt19937 rnd(59);
    const char* people[][2] = {{"D1", "P1"}, {"D2", "P2"}};
    int no[13] = {};
    for (int i = 0; i < 40; ++i) {
        const int month = 1 + int(rnd() % 6);
        const auto& p = people[rnd() % 2];
        const Money amt = Money::fromUnits(int(rnd() % 2000) - 900);
        if (amt.isZero()) continue;
        e.aux(month, ++no[month], QStringLiteral("8811"), amt, QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
    }
    // 8816 is credit-natured and kept in a unit: 张三's first month is flat in amount and
    // 3 units to the credit side.
    e.code(QStringLiteral("8816"), 1, true, {}, QStringLiteral("个"), false, false, false);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode = '8816'"));
    for (auto [yuan, qty] : {std::pair{100, 2.0}, std::pair{-100, 5.0}}) {
        Line l;
        l.period = 1; l.ino = ++no[1]; l.inid = 1; l.ccode = QStringLiteral("8816");
        l.cdept = QStringLiteral("D1");
        l.cperson = QStringLiteral("P1");
        (yuan < 0 ? l.mc : l.md) = Money::fromUnits(std::abs(yuan));
        (yuan < 0 ? l.nc_s : l.nd_s) = qty;
        e.line(l);
        l = Line();
        l.period = 1; l.ino = no[1]; l.inid = 2; l.ccode = QStringLiteral("8801");
        (yuan < 0 ? l.md : l.mc) = Money::fromUnits(std::abs(yuan));
        e.line(l);
    }
    for (int m = 1; m <= 6; ++m) ASSERT_TRUE(e.post(m)) << m;
    {
        // Month and year rows of a flat balance show the quantity from the voucher lines with
        // the sign the account's side gives it.
        const double qty = e.c->scalar(QStringLiteral("SELECT SUM(nc_s) - SUM(nd_s) FROM GL_accvouch WHERE ccode = '8816' AND cperson_id = 'P1'")).toDouble();
        ASSERT_EQ(qty, 3.0);
        const QVector<BookRow> sl = GrMxRows(e.sys, ledger(grSl, "8816", "D1", "P1", 1, 1));
        ASSERT_GE(sl.size(), 2);
        const BookRow& month = sl[sl.size() - 2];
        const BookRow& year = sl.last();
        ASSERT_EQ(month.kind, BookRowKind::MonthTotal);
        ASSERT_EQ(year.kind, BookRowKind::YearTotal);
        for (const BookRow* r : {&month, &year}) {
            SCOPED_TRACE(r->cells[mxDigest].toStdString());
            EXPECT_EQ(r->cells[mxDir], QStringLiteral("平"));
            EXPECT_EQ(r->cells[mxBal], QString());
            EXPECT_EQ(r->cells[mxBalQty], formatFixed(qty, e.sys.AccInfo().QtyDecimals, true));
        }
    }
    for (int m1 = 1; m1 <= 6; m1 += 2) {
        for (int m2 = m1; m2 <= 6; m2 += 3) {
            SCOPED_TRACE(::testing::Message() << "months " << m1 << "-" << m2);
            FzYeQuery q;
            q.kind = fzDeptPerson;
            q.account = QStringLiteral("8811");
            q.fromPeriod = m1;
            q.toPeriod = m2;
            const FzYeResult r = GrYeRows(e.sys, q, {});
            ASSERT_FALSE(r.rows.isEmpty());
            Money sum;
            for (const FzYeRow& row : r.rows) {
                EXPECT_EQ(row.f.me, row.f.mb + row.f.md - row.f.mc);
                if (!row.total) sum += row.f.me;
            }
            Balance acc;
            ASSERT_TRUE(e.sys.KmBal(QStringLiteral("8811"), m2, acc));
            const Money accEnd = acc.EndDir == QStringLiteral("贷") ? -acc.EndAmt : acc.EndAmt;
            EXPECT_EQ(sum, accEnd);
            EXPECT_EQ(r.rows.last().f.me, accEnd);
            // The account's detail ledger closes on the same balance.
            const QVector<BookRow> mx = GrMxRows(e.sys, ledger(grKm, "8811", "", "", m1, m2));
            if (!mx.isEmpty()) {
                const BookRow& total = mx.last();
                EXPECT_EQ(total.cells[mxDigest], QStringLiteral("合计"));
                EXPECT_EQ(total.cells[mxBal], accEnd.abs().isZero() ? QString() : accEnd.abs().toString(2, true));
            }
            // Each person's three-column ledger ends on the person's closing.
            for (const FzYeRow& row : r.rows) {
                if (row.total) continue;
                const QVector<BookRow> sl = GrMxRows(e.sys, ledger(grSl, "8811", qPrintable(row.keys[0]), qPrintable(row.keys[2]), m1, m2));
                if (sl.isEmpty() || sl.last().kind != BookRowKind::YearTotal) continue;
                EXPECT_EQ(sl.last().cells[mxBal], row.f.me.abs().isZero() ? QString() : row.f.me.abs().toString(2, true));
            }
        }
    }
}

// Foreign and quantity figures belong to accounts kept in a currency or a unit: 8813 keeps
// both, 8814 neither (its lines carry them all the same), 8815 folds 881501 (both) and 881502
// (neither). Month 1 debit, month 2 credit, month 3 not posted.
TEST(GrBalances, ForeignAndQuantityOnlyOnAccountsThatKeepThem)
{
    PersonalEnv e(false);
    e.code(QStringLiteral("8813"), 1, true, QStringLiteral("美元"), QStringLiteral("个"));
    e.code(QStringLiteral("8814"), 1, true);
    e.code(QStringLiteral("8815"), 1, false);
    e.code(QStringLiteral("881501"), 2, true, QStringLiteral("美元"), QStringLiteral("个"));
    e.code(QStringLiteral("881502"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode LIKE '881%'"));
    int no = 0;
    auto voucher = [&](int period, const char* code, int yuan, int fc, double qty) {
        Line l;
        l.period = period; l.ino = ++no; l.inid = 1; l.ccode = QString::fromLatin1(code);
        l.cdept = QStringLiteral("D1");
        l.cperson = QStringLiteral("P1");
        (yuan < 0 ? l.mc : l.md) = Money::fromUnits(std::abs(yuan));
        (yuan < 0 ? l.mc_f : l.md_f) = Money::fromUnits(std::abs(fc));
        (yuan < 0 ? l.nc_s : l.nd_s) = qty;
        e.line(l);
        l = Line();
        l.period = period; l.ino = no; l.inid = 2; l.ccode = QStringLiteral("8801");
        (yuan < 0 ? l.md : l.mc) = Money::fromUnits(std::abs(yuan));
        e.line(l);
    };
    for (const char* code : {"8813", "8814", "881501", "881502"}) {
        voucher(1, code, 700, 100, 5);
        voucher(2, code, -140, -20, 1);
        voucher(3, code, 70, 10, 2);
    }
    ASSERT_TRUE(e.post(1));
    ASSERT_TRUE(e.post(2));
    ASSERT_GT(e.c->scalar(QStringLiteral("SELECT SUM(md_f) FROM GL_accass WHERE ccode = '8814'")).toLongLong(), 0);
    // Opening, debit, credit, cumulative debit and credit, closing: amount / foreign / quantity.
    auto figures = [](const FzYeFigures& f) {
        auto q = [](double v) { return QString::number(v); };
        return QStringList{f.mb.toString(0) + "/" + f.mb_f.toString(0) + "/" + q(f.nb), f.md.toString(0) + "/" + f.md_f.toString(0) + "/" + q(f.nd),
                           f.mc.toString(0) + "/" + f.mc_f.toString(0) + "/" + q(f.nc), f.sd.toString(0) + "/" + f.sd_f.toString(0) + "/" + q(f.sd_s),
                           f.sc.toString(0) + "/" + f.sc_f.toString(0) + "/" + q(f.sc_s), f.me.toString(0) + "/" + f.me_f.toString(0) + "/" + q(f.ne)};
    };
    struct Case {
        const char* account;
        int kind, m1, m2;
        bool unposted;
        QStringList want;
    };
    const Case cases[] = {
        {"8813", fzDeptPerson, 1, 2, false, {"0/0/0", "700/100/5", "140/20/1", "700/100/5", "140/20/1", "560/80/4"}},
        {"8813", fzPersonOfDept, 2, 2, false, {"700/100/5", "0/0/0", "140/20/1", "700/100/5", "140/20/1", "560/80/4"}},
        {"8813", fzDeptPerson, 2, 3, true, {"700/100/5", "70/10/2", "140/20/1", "770/110/7", "140/20/1", "630/90/6"}},
        {"8814", fzDeptPerson, 1, 2, false, {"0/0/0", "700/0/0", "140/0/0", "700/0/0", "140/0/0", "560/0/0"}},
        {"8814", fzPersonOfDept, 2, 3, true, {"700/0/0", "70/0/0", "140/0/0", "770/0/0", "140/0/0", "630/0/0"}},
        {"8815", fzDeptPerson, 1, 2, false, {"0/0/0", "1400/100/5", "280/20/1", "1400/100/5", "280/20/1", "1120/80/4"}},
        {"8815", fzPersonOfDept, 2, 3, true, {"1400/100/5", "140/10/2", "280/20/1", "1540/110/7", "280/20/1", "1260/90/6"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.account << " kind " << k.kind << " months " << k.m1 << "-" << k.m2);
        FzYeQuery q;
        q.kind = k.kind;
        q.account = QString::fromLatin1(k.account);
        q.dept = QStringLiteral("D1");
        q.fromPeriod = k.m1;
        q.toPeriod = k.m2;
        q.includeUnposted = k.unposted;
        const FzYeResult r = GrYeRows(e.sys, q, {});
        ASSERT_EQ(r.rows.size(), 2);
        EXPECT_EQ(r.rows[0].keys.value(q.kind == fzDeptPerson ? 3 : 1), QStringLiteral("张三"));
        EXPECT_EQ(figures(r.rows[0].f), k.want);
        EXPECT_EQ(figures(r.rows[1].f), k.want);
    }
}

// The grid texts of a balance row are the shared number texts: amounts as FormatJe (cents,
// grouped, blank for zero, rounded half away from zero), foreign grouped, quantities as
// FormatSl, balances in their direction.
TEST(GrBalances, GridTextsAreTheSharedNumberTexts)
{
    const qint64 raws[] = {0, 40, -40, 50, -50, 49, 99950, -99950, 99999, 100000, 9999999, 10000000, -12345678910,
                           1234567890123456, -999999999999950, 922337203685477500};
    FzYeResult r;
    for (qint64 raw : raws) {
        const Money m = Money::fromRaw(raw);
        FzYeRow row;
        row.keys = QStringList{QStringLiteral("P%1").arg(raw), QStringLiteral("某人")};
        row.f.mb = m;
        row.f.md = m.abs();
        row.f.sc = m.abs();
        row.f.me = -m;
        row.f.mb_f = m;
        row.f.md_f = m.abs();
        row.f.nb = double(raw) / 7;
        row.f.nc = double(raw) / 3;
        r.rows.push_back(row);
    }
    const QVector<BookRow> grid = FzYeBookRows(r, fzPersonOfDept, 3);
    ASSERT_EQ(grid.size(), qsizetype(std::size(raws)));
    const int k = FzYeKeyCount(fzPersonOfDept);
    for (qsizetype i = 0; i < grid.size(); ++i) {
        const Money m = Money::fromRaw(raws[i]);
        const int sign = m.isNegative() ? -1 : 1;
        SCOPED_TRACE(m.toString(4).toStdString());
        const QStringList& c = grid[i].cells;
        ASSERT_EQ(c.size(), k + 20);
        EXPECT_EQ(c[0], QStringLiteral("P%1").arg(raws[i]));
        EXPECT_EQ(grid[i].key.value(QStringLiteral("cpersonname")).toString(), QStringLiteral("某人"));
        EXPECT_EQ(c[k], DirText(m));
        EXPECT_EQ(c[k + 16], DirText(-m));
        const QStringList want{FormatSl(QVariant(double(raws[i]) / 7 * sign), 3), m.isZero() ? QString() : m.abs().toString(2, true),
                               FormatJe(m.abs()), QString(), m.isZero() ? QString() : m.abs().toString(2, true), FormatJe(m.abs()),
                               FormatSl(QVariant(double(raws[i]) / 3), 3), QString(), QString()};
        EXPECT_EQ(c.mid(k + 1, 9), want);
        EXPECT_EQ(c[k + 15], FormatJe(m.abs())); // cumulative credit
        EXPECT_EQ(c[k + 19], FormatJe(m.abs()));  // closing
        EXPECT_EQ(c[k + 18], QString());
    }
    // A few as written out: a quarter cent rounds away from zero, thousands are grouped.
    EXPECT_EQ(grid[1].cells[k + 3], QStringLiteral("0.00"));
    EXPECT_EQ(grid[3].cells[k + 3], QStringLiteral("0.01"));
    EXPECT_EQ(grid[6].cells[k + 3], QStringLiteral("10.00"));
    EXPECT_EQ(grid[12].cells[k + 3], QStringLiteral("1,234,567.89"));
    EXPECT_EQ(grid[15].cells[k + 3], QStringLiteral("92,233,720,368,547.75"));
}

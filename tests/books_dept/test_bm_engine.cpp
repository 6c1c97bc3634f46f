// The department ledgers' engine: general and detail ledgers cell by cell on a small posted
// year, and the identity of the departments' sum with the account on a random year.
#include "DeptFixture.h"

#include "books/dept/BmEngine.h"
#include "books/dept/BmSources.h"
#include "books/deptproj/DeptProjLayout.h"
#include "books/frame/FzYeGrid.h"
#include "books/ledger/ZzEngine.h"

#include <QRandomGenerator>

using namespace gl;
using namespace gl::books;
using namespace gl::books::dept;

namespace {

// Compact picture of a detail row: digest | dept | debit | credit | dir | balance.
QString bmPicture(const BmMxzRow& r)
{
    // Eight fields joined by seven bars: voucher, department code, department name, digest, debit,
    // credit, direction, balance. A total row has neither voucher nor department, so its picture
    // starts with "|||"; an opening row lacks just the voucher and starts with a single bar.
    return QStringList{r.cells[bmVoucher], r.cells[bmDept], r.cells[bmDeptName], r.cells[bmDigest], r.cells[bmDebitAmt],
                       r.cells[bmCreditAmt], r.cells[bmDir], r.cells[bmBalAmt]}
        .join(QLatin1Char('|'));
}

// An amount cell as a value (empty: 0).
Money bmAmount(const QString& cell) { return cell.isEmpty() ? Money() : Money::parse(QString(cell).remove(QLatin1Char(','))); }

// Keeps the order of the rows, so comparing two lists also checks which group comes first and
// where the totals stand.
QStringList bmPictures(const QVector<BmMxzRow>& rows)
{
    QStringList out;
    for (const BmMxzRow& r : rows) out << bmPicture(r);
    return out;
}

} // namespace

// Checks the whole path of a detail ledger: BmMxzGroups picks the account and department pairs,
// KV_BmMxz writes the rows of each pair in that order, and the account's own total block follows
// them.
TEST(BmEngine, DetailLedgerBySubjectCellByCell)
{
    test::DeptEnv env;
    env.login();
    // The months and the unposted flag stay at their defaults. The expected rows therefore open
    // with 上年结转, the opening of a range from January, and the fixture's unposted April line of 10
    // does not appear.
    BmCond c;
    c.code = QStringLiteral("8810");
    const QVector<BmGroup> groups = BmMxzGroups(env.sys, BmBook::KmMxz, c);
    // Must stop the test here, because both groups are indexed directly below.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].dept, QStringLiteral("01"));
    EXPECT_EQ(groups[1].dept, QStringLiteral("02"));
    BmMxzOptions o;
    o.book = BmBook::KmMxz;
    // Asks for the closing 科目合计 block, which takes the departments together month by month. The
    // ledgers below that leave it unset end with the last department's rows.
    o.isTotal = true;
    const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, groups, o);
    // Department 01 runs 1,000 + 200 = 1,200 and then 1,200 - 50 = 1,150; department 02 starts
    // without an opening row and reaches 80. The total block starts again from 1,000 and meets
    // both departments in March: 1,200 + 80 - 50 = 1,230, with a debit of 200 + 80 = 280 for the
    // year. February has no lines and so no total rows.
    const QStringList expected = {
        "|01|办公室|上年结转|||借|1,000.00",
        "记-0001|01|办公室|摘要|200.00||借|1,200.00",
        "|||本月合计|200.00||借|1,200.00",
        "|||本年累计|200.00||借|1,200.00",
        "记-0002|01|办公室|摘要||50.00|借|1,150.00",
        "|||本月合计||50.00|借|1,150.00",
        "|||本年累计|200.00|50.00|借|1,150.00",
        "记-0003|02|财务部|摘要|80.00||借|80.00",
        "|||本月合计|80.00||借|80.00",
        "|||本年累计|80.00||借|80.00",
        "||科目合计|上年结转|||借|1,000.00",
        "|||本月合计|200.00||借|1,200.00",
        "|||本年累计|200.00||借|1,200.00",
        "|||本月合计|80.00|50.00|借|1,230.00",
        "|||本年累计|280.00|50.00|借|1,230.00",
    };
    EXPECT_EQ(bmPictures(rows), expected);
    // Cells of a line row beside the picture.
    EXPECT_EQ(rows[1].cells[bmMonth], QStringLiteral("01"));
    EXPECT_EQ(rows[1].cells[bmDay], QStringLiteral("01"));
    EXPECT_EQ(rows[1].cells[bmCode], QStringLiteral("8810"));
    // The key carries the voucher's number and posted state apart from the displayed cells: 1 here
    // is the number behind 记-0001.
    EXPECT_EQ(rows[1].key.value(QStringLiteral("ino_id")).toInt(), 1);
    EXPECT_TRUE(rows[1].key.value(QStringLiteral("posted")).toBool());
    EXPECT_EQ(rows[2].kind, BmMxzRow::MonthTotal);
    // Index 10 is the first row after the seven of department 01 (0 to 6) and the three of
    // department 02 (7 to 9). A change in the number of rows per month moves it.
    EXPECT_EQ(rows[10].kind, BmMxzRow::TotalOpening);
}

// The department detail ledgers head their code columns 科目编号 and 部门编号; the project ledgers keep 科目编码.
TEST(BmEngine, DetailLedgerCodeColumnsAreHeadedAsNumbers)
{
    const BookLayout byAccount = BmMxzLayout(BmBook::KmMxz, PageStyle::Je, 2026);
    const BookLayout byDept = BmMxzLayout(BmBook::BmMxz, PageStyle::Je, 2026);
    // Columns are looked up by their key, so the check holds when columns are moved. The width is
    // checked too, since a caption over a column of no width would never be seen.
    EXPECT_EQ(byAccount.columns[byAccount.indexOf(QStringLiteral("cdept_id"))].caption, QStringLiteral("部门编号"));
    EXPECT_GT(byAccount.columns[byAccount.indexOf(QStringLiteral("cdept_id"))].width, 0);
    EXPECT_EQ(byDept.columns[byDept.indexOf(QStringLiteral("ccode"))].caption, QStringLiteral("科目编号"));
    EXPECT_GT(byDept.columns[byDept.indexOf(QStringLiteral("ccode"))].width, 0);
    const BookLayout project = deptproj::MxzLedgerLayout(2026, {}, PageStyle::Je);
    EXPECT_EQ(project.columns[project.indexOf(QStringLiteral("ccode"))].caption, QStringLiteral("科目编码"));
}

// With unposted vouchers included, an account or department whose only lines lie before the
// range still opens with the balance they leave, in both detail ledgers; without them it is left out.
TEST(BmEngine, DetailLedgersListPairsOpenedByUnpostedLinesBeforeTheRange)
{
    test::DeptEnv env;
    // Number 2, because the fixture already holds voucher 1 of month 4. This line is the sole
    // figure of 8811 in department 01, so that pair can be listed for month 5 by nothing else.
    env.deptVoucher(4, 2, QStringLiteral("8811"), QStringLiteral("01"), test::Y(70), QStringLiteral("8899"), {});
    env.login();
    BmMxzOptions o;
    o.book = BmBook::BmMxz;
    BmCond c;
    c.dept = QStringLiteral("01");
    // No voucher lies in month 5, so a pair gets into the list by its opening balance alone.
    c.m1 = c.m2 = 5;
    c.include = true;
    QVector<BmGroup> groups = BmMxzGroups(env.sys, BmBook::BmMxz, c);
    QStringList codes;
    for (const BmGroup& g : groups) codes << g.code;
    EXPECT_EQ(codes, (QStringList{"8810", "8811"}));
    EXPECT_TRUE(bmPictures(KV_BmMxz(env.sys, c, groups, o)).contains(QStringLiteral("|01|办公室|期初余额|||借|70.00")));

    BmCond k;
    k.code = QStringLiteral("8811");
    k.m1 = k.m2 = 5;
    k.include = true;
    QStringList depts;
    for (const BmGroup& g : BmMxzGroups(env.sys, BmBook::KmMxz, k)) depts << g.dept;
    // Department 02 is here through its posted 300 of month 3, department 01 through the unposted
    // 70.
    EXPECT_EQ(depts, (QStringList{"01", "02"}));

    // Both conditions are asked again with posted figures only. 8811 in department 01 then has
    // nothing left and drops out, while 8810 in 01 stays with its 1,150 and 8811 in 02 with its
    // 300.
    c.include = k.include = false;
    codes.clear();
    for (const BmGroup& g : BmMxzGroups(env.sys, BmBook::BmMxz, c)) codes << g.code;
    EXPECT_EQ(codes, QStringList{"8810"});
    depts.clear();
    for (const BmGroup& g : BmMxzGroups(env.sys, BmBook::KmMxz, k)) depts << g.dept;
    EXPECT_EQ(depts, QStringList{"02"});
}

// A range that starts after January opens with 期初余额 in place of 上年结转, and a pair whose opening is
// zero gets no opening row at all.
TEST(BmEngine, DetailLedgerByDepartmentAndThreeColumn)
{
    test::DeptEnv env;
    env.login();
    BmCond c;
    c.dept = QStringLiteral("02");
    c.m1 = 2;
    c.m2 = 4;
    c.include = true;
    const QVector<BmGroup> groups = BmMxzGroups(env.sys, BmBook::BmMxz, c);
    // 8810 and 8811 come in by their March lines, 8820 by its opening as well. The unposted April
    // voucher belongs to department 01, so including unposted lines adds nothing here.
    ASSERT_EQ(groups.size(), 3);
    BmMxzOptions o;
    o.book = BmBook::BmMxz;
    const QStringList got = bmPictures(KV_BmMxz(env.sys, c, groups, o));
    // 8810/02 no opening; 8811/02 no opening; 8820/02 credit 500 carried to February.
    const QStringList expected = {
        "记-0003|02|财务部|摘要|80.00||借|80.00",
        "|||本月合计|80.00||借|80.00",
        "|||本年累计|80.00||借|80.00",
        "记-0001|02|财务部|摘要|300.00||借|300.00",
        "|||本月合计|300.00||借|300.00",
        "|||本年累计|300.00||借|300.00",
        "|02|财务部|期初余额|||贷|500.00",
        "记-0003|02|财务部|摘要||80.00|贷|580.00",
        "|||本月合计||80.00|贷|580.00",
        "|||本年累计||80.00|贷|580.00",
    };
    // For 8820 the credit of 80 is added to the credit opening: 500 + 80 = 580, still 贷. A debit
    // would have reduced it.
    EXPECT_EQ(got, expected);

    // Three-column detail ledger of one pair, unposted included: the month-4 line is marked.
    BmCond s;
    s.code = QStringLiteral("8810");
    s.dept = QStringLiteral("01");
    s.m1 = 3;
    s.m2 = 12;
    s.include = true;
    // The options are reused with just the book changed, so no total block is asked for here
    // either.
    o.book = BmBook::SlMxz;
    const QStringList sl = bmPictures(KV_BmMxz(env.sys, s, BmMxzGroups(env.sys, BmBook::SlMxz, s), o));
    const QStringList slExpected = {
        "|01|办公室|期初余额|||借|1,200.00",
        "记-0002|01|办公室|摘要||50.00|借|1,150.00",
        "|||本月合计||50.00|借|1,150.00",
        "|||本年累计|200.00|50.00|借|1,150.00",
        "记-0001|01|办公室|*摘要|10.00||借|1,160.00",
        "|||本月合计|10.00||借|1,160.00",
        "|||本年累计|210.00|50.00|借|1,160.00",
    };
    // The range starts in March, yet the year's totals count from January: the debit of 200 is
    // January's, and April makes it 200 + 10 = 210. The opening of 1,200 is 1,000 + 200, and the
    // unposted line carries a "*" before its digest. May to December have no lines and write no
    // rows.
    EXPECT_EQ(sl, slExpected);
}

TEST(BmEngine, GeneralLedgersCellByCell)
{
    test::DeptEnv env;
    env.login();
    // 部门科目总账 of 8810, months 1-3.
    BmZzSource km(std::shared_ptr<SysObject>(&env.sys, [](SysObject*) {}), fzDept);
    // The page is given as code and name with a space between them; the random-year test below
    // passes the code alone.
    km.setPages({QStringLiteral("8810 科目8810")});
    km.setMonths(1, 3);
    BookStop stop;
    BookPage p = km.page(km.pages().value(0), PageStyle::Je, stop);
    ASSERT_EQ(p.rows.size(), 3);
    const BookLayout l = km.layout(PageStyle::Je);
    // value() gives an empty string for a column beyond the row's end, so a short row shows up as
    // a failed comparison and not as a crash.
    auto cell = [&](const BookRow& r, int col) { return r.cells.value(col); };
    // keys, opening dir, mb, md, mc, closing dir, me
    const int k = FzYeKeyCount(fzDept);
    // All amount columns are counted from k, the number of leading key columns. The same offsets
    // therefore serve the second ledger below, which takes its own count k5.
    auto picture = [&](const BookRow& r) {
        return QStringList{cell(r, 0), cell(r, 1), cell(r, k), cell(r, k + 3), cell(r, k + 6), cell(r, k + 9), cell(r, k + 16),
                           cell(r, k + 19)}
            .join(QLatin1Char('|'));
    };
    // 1,000 + 200 - 50 = 1,150 for department 01. Department 02 opens at zero, shown as 平 with an
    // empty amount, and the total row closes at 1,150 + 80 = 1,230.
    EXPECT_EQ(picture(p.rows[0]), QStringLiteral("01|办公室|借|1,000.00|200.00|50.00|借|1,150.00"));
    EXPECT_EQ(picture(p.rows[1]), QStringLiteral("02|财务部|平||80.00||借|80.00"));
    EXPECT_EQ(picture(p.rows[2]), QStringLiteral("|合  计|借|1,000.00|280.00|50.00|借|1,230.00"));
    // The lookup above hides a missing column, so the layout itself is checked to reach the last
    // offset used.
    EXPECT_GT(l.count(), k + 19);

    // 部门总账 of department 02.
    BmZzSource bm(std::shared_ptr<SysObject>(&env.sys, [](SysObject*) {}), fzCodeOfDept);
    bm.setPages({QStringLiteral("02 财务部")});
    bm.setMonths(1, 12);
    p = bm.page(bm.pages().value(0), PageStyle::Je, stop);
    const int k5 = FzYeKeyCount(fzCodeOfDept);
    QStringList got;
    for (const BookRow& r : p.rows)
        got << QStringList{cell(r, 0), cell(r, k5), cell(r, k5 + 3), cell(r, k5 + 6), cell(r, k5 + 9), cell(r, k5 + 16),
                           cell(r, k5 + 19)}
                   .join('|');
    // The total row nets the accounts by sign: a credit opening of 500, debits of 80 + 300 = 380
    // and a credit of 80 give -500 + 380 - 80 = -200, shown as 贷 200.00.
    EXPECT_EQ(got, (QStringList{"8810|平||80.00||借|80.00", "8811|平||300.00||借|300.00", "8820|贷|500.00||80.00|贷|580.00",
                                "|贷|500.00|380.00|80.00|贷|200.00"}));
    EXPECT_EQ(p.rows.last().kind, BookRowKind::Total);
    EXPECT_EQ(cell(p.rows.last(), 1), QStringLiteral("合  计"));
    EXPECT_EQ(cell(p.rows.last(), 2), QStringLiteral("Sum"));

    // 部门三栏总账 of 8810/01.
    const QVector<BookRow> sl = BmSlZzRows(env.sys, QStringLiteral("8810"), QStringLiteral("01"), false);
    QStringList slGot;
    for (const BookRow& r : sl)
        slGot << QStringList{r.cells[ledger::colMonth], r.cells[ledger::colDigest], r.cells[ledger::colDebitAmt],
                             r.cells[ledger::colCreditAmt], r.cells[ledger::colDir], r.cells[ledger::colBalAmt],
                             r.cells[ledger::colPeriod]}
                      .join('|');
    // Only months with posted lines write their two total rows, so February is skipped and April,
    // whose one voucher is unposted, is absent. The opening row has neither month nor period.
    EXPECT_EQ(slGot, (QStringList{"|上年结转|||借|1,000.00|", "01|本月合计|200.00||借|1,200.00|1", "01|本年累计|200.00||借|1,200.00|1",
                                  "03|本月合计||50.00|借|1,150.00|3", "03|本年累计|200.00|50.00|借|1,150.00|3"}));
}

TEST(BmEngine, EmptyGroupsAndStops)
{
    test::DeptEnv env;
    env.login();
    BmCond c;
    c.code = QStringLiteral("8811");
    BmMxzOptions o;
    o.book = BmBook::KmMxz;
    o.isTotal = true;
    // Without groups not even the total block is written, although it is asked for.
    EXPECT_TRUE(KV_BmMxz(env.sys, c, {}, o).isEmpty());
    // A pair with neither opening nor lines writes no rows of its own; the total still opens.
    const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, {{QStringLiteral("8811"), QStringLiteral("01")}}, o);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(bmPicture(rows[0]), QStringLiteral("||科目合计|上年结转|||平|"));
    // A stop before the walk writes nothing and no grand total.
    BookStop stop;
    stop.stop();
    // Department 02 has a posted line in month 3, so the empty result comes from the stop and not
    // from a lack of figures.
    EXPECT_TRUE(KV_BmMxz(env.sys, c, {{QStringLiteral("8811"), QStringLiteral("02")}}, o, &stop).isEmpty());
}

// Compares two separate ways to the same figure: the ledger's total rows, built from the
// departments, and the account's own monthly balance. The fixture is made without its openings and
// vouchers, so every figure of these accounts comes from the loop below.
TEST(BmEngine, DepartmentsSumToTheAccountOnARandomYear)
{
    test::DeptEnv env(false);
    auto* rnd = QRandomGenerator::global();
    const QStringList accounts = {QStringLiteral("8810"), QStringLiteral("8811"), QStringLiteral("8820")};
    const QStringList depts = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    int no = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int i = 0; i < 6; ++i) {
            // The upper bound is exclusive and the lower one is 1, so an amount is never zero. The
            // generator is not seeded here, so a failing run cannot simply be repeated; the
            // account and month in the messages are what there is to go by.
            const Money amt = Money::fromRaw(qint64(rnd->bounded(1, 5000000)) * 100);
            const QString a = accounts[rnd->bounded(3)], d = depts[rnd->bounded(3)];
            // Puts the department's line on either side at random, so balances can end in debit or
            // credit and the sign handling below is exercised both ways.
            if (rnd->bounded(2))
                env.deptVoucher(m, ++no, a, d, amt, QStringLiteral("8899"), {});
            else
                env.deptVoucher(m, ++no, QStringLiteral("8899"), {}, amt, a, d);
        }
        ASSERT_TRUE(env.post(m));
    }
    env.login();
    // The session belongs to env on the stack. The empty deleter lets the source hold a shared
    // pointer without destroying it; env must outlive every source made from it.
    auto sys = std::shared_ptr<SysObject>(&env.sys, [](SysObject*) {});
    for (const QString& a : accounts) {
        BmCond c;
        c.code = a;
        BmMxzOptions o;
        o.book = BmBook::KmMxz;
        o.isTotal = true;
        const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, BmMxzGroups(env.sys, BmBook::KmMxz, c), o);
        for (const BmMxzRow& r : rows) {
            if (r.kind != BmMxzRow::TotalMonth && r.kind != BmMxzRow::TotalYear) continue;
            const test::BalRow s = env.sum(a, r.period);
            const Money shown = bmAmount(r.cells[bmBalAmt]);
            // A cell holds the amount without a sign and the direction stands in its own column,
            // so 贷 turns it negative to match signedEnd(). A balance of zero has an empty cell,
            // which bmAmount reads as 0.
            const Money sum = r.cells[bmDir] == QStringLiteral("贷") ? -shown : shown;
            EXPECT_EQ(sum, s.signedEnd()) << a.toStdString() << " month " << r.period;
            if (r.kind == BmMxzRow::TotalYear) {
                // The year's debit has no single counterpart in the account's monthly figures, so
                // it is added up from January to the row's month.
                Money yd;
                for (int m = 1; m <= r.period; ++m) yd += env.sum(a, m).md;
                EXPECT_EQ(bmAmount(r.cells[bmDebitAmt]), yd) << a.toStdString();
            }
        }
        // 部门科目总账 of every month range ending in m: the total row closes with the account.
        BmZzSource km(sys, fzDept);
        km.setPages({a});
        for (int m : {1, 6, 12}) {
            km.setMonths(1, m);
            BookStop stop;
            const BookPage p = km.page(km.pages().value(0), PageStyle::Je, stop);
            // The total is taken with last(), which needs at least one row.
            ASSERT_FALSE(p.rows.isEmpty());
            const int k = FzYeKeyCount(fzDept);
            const BookRow& t = p.rows.last();
            const Money shown = bmAmount(t.cells[k + 19]);
            EXPECT_EQ(t.cells[k + 16] == QStringLiteral("贷") ? -shown : shown, env.sum(a, m).signedEnd()) << a.toStdString();
        }
    }
}

// 部门科目总账 reads many accounts in one statement: each account's rows are those of the
// balance-table fill of that account alone, for any months, unposted or not, and a range.
TEST(BmEngine, ChunkedReadMatchesTheBalanceTableOfOneAccount)
{
    test::DeptEnv env;
    env.login();
    const QStringList accounts = {QStringLiteral("8810"), QStringLiteral("8811"), QStringLiteral("8820")};
    struct Case {
        int m1, m2;
        bool include;
        const char *from, *to;
    };
    // Month 4 stands alone with unposted lines included because the fixture's one unposted voucher
    // lies there; the other cases vary the start of the range and the department bounds.
    for (const Case& k : {Case{1, 12, false, "", ""}, Case{2, 3, false, "", ""}, Case{4, 4, true, "", ""}, Case{1, 12, true, "02", ""},
                          Case{3, 12, false, "", "01"}}) {
        // One call reads all three accounts and returns the results by account code.
        const QHash<QString, FzYeResult> all = BmKmZzResults(env.sys, accounts, k.m1, k.m2, k.include, QLatin1String(k.from), QLatin1String(k.to));
        for (const QString& a : accounts) {
            FzYeQuery q;
            q.kind = fzDept;
            q.account = a;
            q.fromPeriod = k.m1;
            q.toPeriod = k.m2;
            q.includeUnposted = k.include;
            q.deptFrom = QLatin1String(k.from);
            q.deptTo = QLatin1String(k.to);
            const QVector<BookRow> one = FzYeBookRows(FillFzYeRows(env.sys, q), fzDept, 2);
            // Both results go through the same row builder with the same arguments, so a
            // difference can come only from the read. An account absent from the hash gives an
            // empty result, which the size check below reports.
            const QVector<BookRow> many = FzYeBookRows(all.value(a), fzDept, 2);
            ASSERT_EQ(many.size(), one.size()) << a.toStdString() << " " << k.m1 << "-" << k.m2;
            for (int i = 0; i < one.size(); ++i) EXPECT_EQ(many[i].cells, one[i].cells) << a.toStdString() << " row " << i;
        }
    }
}

// A failing read ends the ledger with the error; no partial ledger passes for a whole one.
TEST(BmEngine, AFailedReadIsNoLedger)
{
    test::DeptEnv env;
    env.login();
    BmCond c;
    c.code = QStringLiteral("8810");
    // The groups are read while the table still has its name, so the error expected below comes
    // from writing the ledger and not from finding the groups.
    const QVector<BmGroup> groups = BmMxzGroups(env.sys, BmBook::KmMxz, c);
    ASSERT_EQ(groups.size(), 2);
    env.c->Execute(QStringLiteral("ALTER TABLE GL_accvouch RENAME TO GL_accvouch_gone"));
    BmMxzOptions o;
    o.book = BmBook::KmMxz;
    o.isTotal = true;
    EXPECT_THROW(KV_BmMxz(env.sys, c, groups, o), DbError);
    // EXPECT_THROW does not leave the test when it fails, so the table gets its name back in
    // either case.
    env.c->Execute(QStringLiteral("ALTER TABLE GL_accvouch_gone RENAME TO GL_accvouch"));
}

// A parent department in 部门明细账 and 部门三栏明细账 is one group that takes the lines and
// balances of its sub-departments under its own code: on a random posted year its month rows
// close where the voucher lines of both sub-departments do, and a department outside it
// (01) never enters.
TEST(BmEngine, ParentDepartmentTakesItsSubDepartments)
{
    test::DeptEnv env(false);
    // The archive rows carry no link to a parent. What ties 0601 and 0602 to 06 is the beginning
    // of their codes, together with the grade and the last-grade mark.
    env.dept(QStringLiteral("06"), QStringLiteral("生产车间"), 1, false);
    env.dept(QStringLiteral("0601"), QStringLiteral("一车间"), 2, true);
    env.dept(QStringLiteral("0602"), QStringLiteral("二车间"), 2, true);
    env.opening(QStringLiteral("8810"), QStringLiteral("0601"), test::Y(300));
    env.opening(QStringLiteral("8811"), QStringLiteral("0602"), test::Y(-120));
    auto* rnd = QRandomGenerator::global();
    const QStringList accounts = {QStringLiteral("8810"), QStringLiteral("8811")};
    const QStringList depts = {QStringLiteral("0601"), QStringLiteral("0602"), QStringLiteral("01")};
    int no = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int i = 0; i < 4; ++i) {
            const Money amt = Money::fromRaw(qint64(rnd->bounded(1, 5000000)) * 100);
            const QString a = accounts[rnd->bounded(2)], d = depts[rnd->bounded(3)];
            if (rnd->bounded(2))
                env.deptVoucher(m, ++no, a, d, amt, QStringLiteral("8899"), {});
            else
                env.deptVoucher(m, ++no, QStringLiteral("8899"), {}, amt, a, d);
        }
        ASSERT_TRUE(env.post(m));
    }
    env.login();
    // With the flag set the list also offers parent departments; without it 06 is left out, as it
    // is not of the last grade.
    EXPECT_TRUE(BmDepartments(env.sys, true).contains(QStringLiteral("06 生产车间")));
    EXPECT_FALSE(BmDepartments(env.sys).contains(QStringLiteral("06 生产车间")));
    // No line is booked on 06 itself, so entries are found only when the last argument lets the
    // sub-departments count.
    EXPECT_TRUE(BmHasEntries(env.sys, QString(), QStringLiteral("06"), false, true));
    EXPECT_FALSE(BmHasEntries(env.sys, QString(), QStringLiteral("06"), false, false));

    // Sums straight from the voucher lines of 0601 and 0602 through month m.
    auto lines = [&](const QString& a, int m) {
        // The sums run from January through month m and hold posted lines only. Openings are not
        // among the voucher lines, so each comparison below adds them separately.
        DbRecordset rs = env.c->OpenRecordset(
            QStringLiteral("SELECT SUM(md) AS d, SUM(mc) AS c, COUNT(*) AS n FROM GL_accvouch WHERE ccode = ? AND cdept_id IN ('0601', '0602')"
                           " AND iperiod <= ? AND ibook = 1"),
            {a, m});
        return std::make_tuple(rs.money(QStringLiteral("d")), rs.money(QStringLiteral("c")), rs.integer(QStringLiteral("n")));
    };
    // These must stay equal to the two openings entered above; the expected balances start from
    // them.
    const Money open8810 = test::Y(300), open8811 = test::Y(-120);
    BmCond c;
    c.dept = QStringLiteral("06");
    const QVector<BmGroup> groups = BmMxzGroups(env.sys, BmBook::BmMxz, c);
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups[0].code, QStringLiteral("8810"));
    for (const BmGroup& g : groups) EXPECT_EQ(g.dept, QStringLiteral("06"));
    BmMxzOptions o;
    o.book = BmBook::BmMxz;
    const QVector<BmMxzRow> rows = KV_BmMxz(env.sys, c, groups, o);
    int lineRows = 0, monthRows = 0;
    for (const BmMxzRow& r : rows) {
        // The account is taken from the row's key, which also serves the total rows, whose visible
        // cells do not name it.
        const QString a = r.key.value(QStringLiteral("ccode")).toString();
        const Money open = a == QStringLiteral("8810") ? open8810 : open8811;
        if (r.kind == BmMxzRow::Opening) {
            // Openings of 8810 (debit 300 in 0601) and 8811 (credit 120 in 0602), in that order.
            EXPECT_EQ(r.cells[bmDept], QStringLiteral("06"));
            EXPECT_EQ(r.cells[bmCode] + r.cells[bmDir] + r.cells[bmBalAmt],
                      r.cells[bmCode] == QStringLiteral("8810") ? QStringLiteral("8810借300.00") : QStringLiteral("8811贷120.00"));
        }
        if (r.kind == BmMxzRow::Line) {
            ++lineRows;
            EXPECT_EQ(r.cells[bmDept], QStringLiteral("06"));
        }
        if (r.kind != BmMxzRow::MonthTotal && r.kind != BmMxzRow::YearTotal) continue;
        ++monthRows;
        const auto [d, cr, n] = lines(a, r.period);
        const Money shown = bmAmount(r.cells[bmBalAmt]);
        EXPECT_EQ(r.cells[bmDir] == QStringLiteral("贷") ? -shown : shown, open + d - cr) << a.toStdString() << " month " << r.period;
        // Both kinds of total close with the same running balance, but just the year's row shows
        // debit and credit summed from January, which is what lines() returns.
        if (r.kind == BmMxzRow::YearTotal) {
            EXPECT_EQ(bmAmount(r.cells[bmDebitAmt]), d) << a.toStdString() << " month " << r.period;
            EXPECT_EQ(bmAmount(r.cells[bmCreditAmt]), cr) << a.toStdString() << " month " << r.period;
        }
    }
    // The count catches what the sums might miss: a line of a sub-department left out, or one of
    // department 01 let in.
    EXPECT_EQ(lineRows, std::get<2>(lines(QStringLiteral("8810"), 12)) + std::get<2>(lines(QStringLiteral("8811"), 12)));
    // Makes sure the comparisons in the loop ran at all.
    EXPECT_GT(monthRows, 0);

    // 部门三栏明细账 of 8810 and 06 from month 4: opened with the balance carried to March.
    BmCond s;
    s.code = QStringLiteral("8810");
    s.dept = QStringLiteral("06");
    s.m1 = 4;
    o.book = BmBook::SlMxz;
    const QVector<BmMxzRow> sl = KV_BmMxz(env.sys, s, BmMxzGroups(env.sys, BmBook::SlMxz, s), o);
    ASSERT_FALSE(sl.isEmpty());
    const auto [d3, c3, n3] = lines(QStringLiteral("8810"), 3);
    Q_UNUSED(n3);
    const Money carried = open8810 + d3 - c3;
    // A balance that comes to exactly zero writes no opening row, so there is nothing to compare
    // in that case.
    if (!carried.isZero()) {
        ASSERT_EQ(sl.first().kind, BmMxzRow::Opening);
        const Money shown = bmAmount(sl.first().cells[bmBalAmt]);
        EXPECT_EQ(sl.first().cells[bmDir] == QStringLiteral("贷") ? -shown : shown, carried);
    }
    const auto [d12, c12, n12] = lines(QStringLiteral("8810"), 12);
    Q_UNUSED(n12);
    const BmMxzRow& last = sl.last();
    ASSERT_EQ(last.kind, BmMxzRow::YearTotal);
    // The ledger starts in April, yet its last year row counts from January, hence the sum through
    // month 12 and not the part after March.
    EXPECT_EQ(bmAmount(last.cells[bmDebitAmt]), d12);
    const Money shown = bmAmount(last.cells[bmBalAmt]);
    EXPECT_EQ(last.cells[bmDir] == QStringLiteral("贷") ? -shown : shown, open8810 + d12 - c12);
}

// The department range of 部门科目明细账 compares codes without regard to letter case: a to B
// and A to b take both departments; a bound alone takes its side.
TEST(BmEngine, DetailRangeIgnoresLetterCase)
{
    test::DeptEnv env(false);
    env.dept(QStringLiteral("a"), QStringLiteral("甲部"), 1, true);
    env.dept(QStringLiteral("B"), QStringLiteral("乙部"), 1, true);
    env.deptVoucher(2, 1, QStringLiteral("8810"), QStringLiteral("a"), test::Y(10), QStringLiteral("8899"), {});
    env.deptVoucher(2, 2, QStringLiteral("8810"), QStringLiteral("B"), test::Y(20), QStringLiteral("8899"), {});
    ASSERT_TRUE(env.post(2));
    env.login();
    // Compared exactly, "B" (0x42) comes before "a" (0x61), so a to B would hold nothing. Letter
    // case is ignored for the range only: the groups still come out with B before a. The range b
    // to z leaves out a, which sorts before b in either case.
    const struct {
        const char *from, *to;
        QStringList depts;
    } cases[] = {
        {"a", "B", {"B", "a"}}, {"A", "b", {"B", "a"}}, {"B", "", {"B"}}, {"", "a", {"a"}}, {"b", "z", {"B"}},
    };
    for (const auto& k : cases) {
        BmCond c;
        c.code = QStringLiteral("8810");
        c.deptFrom = QLatin1String(k.from);
        c.deptTo = QLatin1String(k.to);
        QStringList got;
        for (const BmGroup& g : BmMxzGroups(env.sys, BmBook::KmMxz, c)) got << g.dept;
        EXPECT_EQ(got, k.depts) << k.from << ".." << k.to;
    }
}

// The batch print's tests of an account and department and its departments, without the
// dialog: posted lines in the months, an opening in the month, a parent by its
// sub-departments; the departments with figures up to the last month, or every last-grade one.
TEST(BmEngine, BatchPrintFindsItsLedgersAndDepartments)
{
    test::DeptEnv env;
    // The code "0" begins both 01 and 02, which makes this the parent of the two departments that
    // hold the fixture's figures.
    env.dept(QStringLiteral("0"), QStringLiteral("本部"), 1, false);
    env.login();
    const QString k8810 = QStringLiteral("8810"), k8811 = QStringLiteral("8811"), k8820 = QStringLiteral("8820");
    const QString d0 = QStringLiteral("0"), d01 = QStringLiteral("01"), d02 = QStringLiteral("02");
    struct VouchCase {
        QString code, dept;
        int m1, m2;
        bool has;
    };
    const VouchCase vouch[] = {
        {k8810, d01, 1, 1, true},   // posted in month 1
        {k8810, d01, 2, 2, false},  // nothing in month 2
        {k8810, d01, 4, 12, false}, // month 4's line is not posted
        {k8810, d02, 1, 3, true},
        {k8811, d01, 1, 12, false},
        {k8811, d0, 3, 3, true},    // the parent by 02
        {k8811, d0, 4, 12, false},
    };
    for (const VouchCase& v : vouch)
        EXPECT_EQ(BmSlHasVouch(env.sys, v.code, v.dept, v.m1, v.m2), v.has) << v.code.toStdString() << "/" << v.dept.toStdString() << " "
                                                                            << v.m1 << "-" << v.m2;
    struct OpeningCase {
        QString code, dept;
        int m;
        bool has;
    };
    // An opening is found in a later month too: 8820 in department 02 still has its credit of 500
    // in month 5, and the parent finds it through 02. 8810 in 02 has none in month 1, since its 80
    // comes in March.
    const OpeningCase opening[] = {
        {k8810, d01, 1, true}, {k8810, d02, 1, false}, {k8820, d02, 5, true}, {k8820, d0, 1, true}, {k8811, d0, 1, false},
    };
    for (const OpeningCase& o : opening)
        EXPECT_EQ(BmSlHasOpening(env.sys, o.code, o.dept, o.m), o.has) << o.code.toStdString() << "/" << o.dept.toStdString() << " " << o.m;

    // 8810 has figures in both departments, 8811 only the 300 in department 02.
    EXPECT_EQ(BmSlPrintDepts(env.sys, k8810, 12, false), (QStringList{d01, d02}));
    EXPECT_EQ(BmSlPrintDepts(env.sys, k8811, 12, false), QStringList{d02});
    // Empty ledgers asked for, or no account: every last-grade department, with figures or
    // not, the parent left out.
    const QStringList every = BmSlPrintDepts(env.sys, k8811, 12, true);
    EXPECT_TRUE(every.contains(d01) && every.contains(d02)) << every.join(' ').toStdString();
    // The archive holds more last-grade departments than the two with figures, which shows that
    // the list is not narrowed to those.
    EXPECT_GT(every.size(), 2) << every.join(' ').toStdString();
    EXPECT_FALSE(every.contains(d0));
    EXPECT_EQ(BmSlPrintDepts(env.sys, QString(), 12, false), every);
}

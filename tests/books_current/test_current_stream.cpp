// Detail ledgers read as they are shown (batches equal to the whole book, openings merged in
// key order), the unit ledger's currency rows, digest options, the credit-line column, the
// classification option and the help topics.
#include "CurrentFixture.h"
#include "books/current/WlEngine.h"
#include "books/frame/DigestDisp.h"

using namespace gl::books::current;

namespace gl::test {

namespace {

Money Yuan(int yuan) { return Money::fromUnits(yuan); }

// The default account "88" is matched as a beginning: it takes in 8820, 8821 and 8822 but leaves
// out the 7740 sub-accounts, so expected rows and totals here count only the 88 accounts. Both
// months are included in the range.
WlCond wlCond(int kind, int m1, int m2, const QString& account = QStringLiteral("88"))
{
    WlCond c;
    c.kind = kind;
    c.account = account;
    c.monthFrom = m1;
    c.monthTo = m2;
    return c;
}

// A row as "kind code1/code2 digest md mc balance".
QString rowText(const WlDetailRow& r)
{
    // The kind goes in as its enum number. The six texts then go in through one arg call, which
    // replaces in a single pass, so a percent sign inside a digest can't be taken for a
    // placeholder.
    return QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
        .arg(int(r.kind))
        .arg(r.code1, r.code2, r.digest, r.md.toString(2), r.mc.toString(2), r.balance.toString(2));
}
QStringList rowsText(const QVector<WlDetailRow>& rows)
{
    QStringList out;
    for (const WlDetailRow& r : rows) out << rowText(r);
    return out;
}

} // namespace

using CurrentStream = CurrentEnv;

// Reading in batches must give exactly the rows of a whole load. The vouchers are numbered from
// 100 upwards while their dates wrap after 28 days: i = 27 is April 28 and i = 28, voucher 128, is
// April 1 again, so date order and number order differ.
TEST_F(CurrentStream, BatchesMakeTheWholeBookAndTheFirstComesBeforeTheRest)
{
    // 300 posted lines of C9902 on 8821 in April.
    for (int i = 0; i < 300; ++i)
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, ccode, md, mc, ccus_id, cdigest)"
                                  " VALUES (4, '记', 1, ?, 1, ?, 1, '8821', ?, 0, 'C9902', ?)"),
                   {100 + i, QDate(2026, 4, 1 + i % 28), Yuan(1 + i).toDb(), QStringLiteral("批%1").arg(i)});
    struct Case {
        int kind;
        QString unit;
    };
    // An empty unit reads every unit, so the batches also have to cross from one account and unit
    // pair to the next; with C9902 set, the inserted lines dominate.
    for (const Case& k : {Case{21, {}}, Case{22, {}}, Case{22, QStringLiteral("C9902")}, Case{23, QStringLiteral("C9902")}}) {
        WlCond c = wlCond(k.kind, 1, 12);
        c.unit = k.unit;
        c.includeUnposted = true;
        // The expected rows come from LoadWlDetail under the same condition, so this checks that
        // the two ways of reading agree, not that the figures are right. The closing balance is
        // checked separately below.
        const QStringList whole = rowsText(LoadWlDetail(*sys, c).rows);
        ASSERT_GT(whole.size(), 300) << k.kind;
        WlDetailRun run(*sys, c);
        QVector<WlDetailRow> rows;
        ASSERT_TRUE(run.fetch(rows, 5)) << k.kind;
        // One screen, not the book: at most the asked rows and a pair's closing and opening.
        EXPECT_GE(rows.size(), 5);
        EXPECT_LE(rows.size(), 8);
        // fetch appends to rows and returns false once nothing is left, so the empty loop collects
        // the remainder behind the first five rows. Clearing rows between calls would break the
        // comparison with the whole book.
        while (run.fetch(rows, 37)) {
        }
        EXPECT_TRUE(run.complete());
        EXPECT_EQ(rowsText(rows), whole) << k.kind;
        EXPECT_FALSE(run.fetch(rows, 5)) << "a finished run stays finished";
    }
    // The 300 lines of the one unit close on the running balance: -200 + 50 + Σ 1..300.
    WlCond one = wlCond(22, 1, 12);
    one.unit = QStringLiteral("C9902");
    one.account = QStringLiteral("8821");
    const WlDetailResult r = LoadWlDetail(*sys, one);
    EXPECT_EQ(r.rows.last().kind, WlDetailRow::Total);
    // -200 + 50 + 45150 = 45000.
    EXPECT_EQ(r.rows.last().balance, Yuan(-200 + 50 + 300 * 301 / 2));
}

// A pair without lines in the months gives only its opening row, with no subtotal; a pair with
// lines but no opening gives its lines and a subtotal. The total's debit is March's 40 alone,
// while its balance also takes in the openings: 1180 + 40 - 150 = 1070.
TEST_F(CurrentStream, OpeningOnlyPairsMergeInKeyOrderWithThePairsOfLines)
{
    // March: only C9902's unposted line on 8820 moves; C9901 on 8820 and C9902 on 8821 show
    // their openings alone, each in its place by account and unit.
    WlCond c = wlCond(21, 3, 3);
    c.includeUnposted = true;
    const QStringList rows = rowsText(LoadWlDetail(*sys, c).rows);
    const int opening = int(WlDetailRow::Opening), line = int(WlDetailRow::Line), sub = int(WlDetailRow::Subtotal),
              total = int(WlDetailRow::Total);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("%1 8820/C9901 期初余额 0.00 0.00 1180.00").arg(opening),
                                 QStringLiteral("%1 8820/C9902 摘要3-1 40.00 0.00 40.00").arg(line),
                                 QStringLiteral("%1 8820/C9902 小计 40.00 0.00 40.00").arg(sub),
                                 QStringLiteral("%1 8821/C9902 期初余额 0.00 0.00 -150.00").arg(opening),
                                 QStringLiteral("%1 / 合计： 40.00 0.00 1070.00").arg(total)}));
}

TEST_F(CurrentStream, UnitLedgerInAForeignStyleNamesItsCurrencies)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson, cexch_name)"
                              " VALUES ('资产', '8822', '应收美元', 1, 1, 1, 1, 0, 0, 0, 0, '美元')"));
    // Each tuple is voucher number, foreign debit, home debit, foreign credit, home credit. The
    // SQL lists the home amounts first, so the bound values are in a different order from the
    // tuple.
    for (auto [no, md_f, md, mc_f, mc] : {std::tuple{7, 100, 710, 0, 0}, std::tuple{8, 0, 0, 30, 213}})
        c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, ccode, cexch_name,"
                                  " md, mc, md_f, mc_f, ccus_id, cdigest) VALUES (2, '记', 1, ?, 1, ?, 1, '8822', '美元', ?, ?, ?, ?, 'C9902', '外币')"),
                   {no, QDate(2026, 2, 20), Yuan(md).toDb(), Yuan(mc).toDb(), Yuan(md_f).toDb(), Yuan(mc_f).toDb()});
    startSession();
    WlCond c = wlCond(22, 1, 2);
    c.unit = QStringLiteral("C9902");
    c.currencyRows = true;
    const WlDetailResult r = LoadWlDetail(*sys, c);
    // Also keeps last() and the index size() - 2 below inside the list.
    ASSERT_GE(r.rows.size(), 3);
    // The currency row comes after the total and holds foreign amounts: 100 - 30 = 70.
    const WlDetailRow& cur = r.rows.last();
    EXPECT_EQ(cur.kind, WlDetailRow::Currency);
    EXPECT_EQ(cur.digest, QStringLiteral("　　美元"));
    EXPECT_EQ(cur.md_f, Yuan(100));
    EXPECT_EQ(cur.mc_f, Yuan(30));
    EXPECT_EQ(cur.balance_f, Yuan(70));
    EXPECT_EQ(r.rows[r.rows.size() - 2].kind, WlDetailRow::Total);
    // In the unit ledger code1 is the unit and code2 the account, the reverse of the account
    // ledger.
    const auto usd = std::find_if(r.rows.begin(), r.rows.end(), [](const WlDetailRow& d) {
        return d.kind == WlDetailRow::Subtotal && d.code2 == QLatin1String("8822");
    });
    ASSERT_NE(usd, r.rows.end());
    EXPECT_EQ(usd->digest, QStringLiteral("小计:美元"));
    // The subtotal's balance stays in home currency: 710 - 213 = 497.
    EXPECT_EQ(usd->balance, Yuan(497));
    // The amount styles keep plain subtotals and no currency row.
    c.currencyRows = false;
    for (const WlDetailRow& d : LoadWlDetail(*sys, c).rows) {
        EXPECT_NE(d.kind, WlDetailRow::Currency);
        if (d.kind == WlDetailRow::Subtotal) EXPECT_EQ(d.digest, QStringLiteral("小计"));
    }
}

TEST_F(CurrentStream, DigestOptionsAddTheChosenItemsToTheLines)
{
    books::clsDigestDisp digest;
    digest.AccBook = wlTitle(21);
    digest.bDept = true;
    digest.bBusName = true;
    WlCond c = wlCond(21, 1, 1, QStringLiteral("8820"));
    // The options are handed over by address, so digest is declared first and outlives the run.
    WlDetailRun run(*sys, c, true, &digest);
    QVector<WlDetailRow> rows;
    while (run.fetch(rows, 10)) {
    }
    const auto line = std::find_if(rows.begin(), rows.end(), [](const WlDetailRow& d) { return d.kind == WlDetailRow::Line; });
    ASSERT_NE(line, rows.end());
    // Each chosen item is added after an underscore, the department before the salesperson.
    EXPECT_EQ(line->digest, QStringLiteral("摘要1-1_销售一部_张三"));
    // Without options the digest stands alone.
    const WlDetailResult plain = LoadWlDetail(*sys, c);
    const auto p = std::find_if(plain.rows.begin(), plain.rows.end(), [](const WlDetailRow& d) { return d.kind == WlDetailRow::Line; });
    ASSERT_NE(p, plain.rows.end());
    EXPECT_EQ(p->digest, QStringLiteral("摘要1-1"));
}

TEST_F(CurrentStream, CreditLinesShowOnlyWhenAskedAndClassedOptionReadsAA)
{
    c->Execute(QStringLiteral("UPDATE customer SET iCusCreLine = ? WHERE cCusCode = 'C9901'"), {Yuan(50000).toDb()});
    for (int kind : {1, 2}) {
        WlCond w = wlCond(kind, 1, 2);
        const auto withoutCredit = LoadWlBalance(*sys, w);
        for (const WlBalanceRow& r : withoutCredit.rows) EXPECT_TRUE(r.credit.isZero());
        w.showCredit = true;
        bool seen = false;
        for (const WlBalanceRow& r : LoadWlBalance(*sys, w).rows) {
            // C9901 is in code2 in the table by account and in code1 in the table by unit. Rows of
            // any other kind, such as totals, must show no credit line.
            const bool own = r.kind == WlRowKind::Detail && (r.code1 == QLatin1String("C9901") || r.code2 == QLatin1String("C9901"));
            EXPECT_EQ(r.credit, own ? Yuan(50000) : Money()) << kind << " " << r.code1.toStdString() << " " << r.code2.toStdString();
            seen = seen || own;
        }
        // Without this the loop would pass even if C9901 had no detail row at all.
        EXPECT_TRUE(seen) << kind;
        WlBalanceSource src(sys, w);
        const books::BookLayout l = src.layout(books::PageStyle::Je);
        ASSERT_GE(l.indexOf(QStringLiteral("credit")), 0);
        EXPECT_GT(l.columns[l.indexOf(QStringLiteral("credit"))].width, 0);
        w.showCredit = false;
        src.setCond(w);
        // The column keeps its place in the layout and is hidden by a width of 0, so the index
        // found earlier still holds after setCond.
        EXPECT_EQ(src.layout(books::PageStyle::Je).columns[l.indexOf(QStringLiteral("credit"))].width, 0);
    }

    c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cID IN ('40', '41')"));
    // A missing option row reads as not classed.
    EXPECT_FALSE(IsWlClassed(*sys, 0));
    c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '40', 'bWlClass40', 'TRUE')"));
    c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '41', 'bWlClass41', 'False')"));
    // Row 40 answers for side 0 and row 41 for side 1; the value "TRUE" counts although it is in
    // capitals.
    EXPECT_TRUE(IsWlClassed(*sys, 0));
    EXPECT_FALSE(IsWlClassed(*sys, 1));
}

TEST(WlHelp, TopicsByKindAndSide)
{
    // Kinds 9 and 40 have no topic and must give 0.
    const std::pair<int, int> cases[] = {{1, 90200096}, {11, 90200050}, {2, 90200403}, {18, 90200044}, {21, 90200095},
                                         {33, 90200052}, {29, 90200091}, {39, 90200045}, {9, 0}, {40, 0}};
    for (auto [kind, id] : cases) EXPECT_EQ(wlHelpId(kind), id) << kind;
}

} // namespace gl::test

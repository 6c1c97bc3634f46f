// The detail ledger's rows on a small posted year, cell by cell: by period and by account,
// one row per line, expanded by counter account and merged per voucher; unposted lines only
// when asked, voided vouchers never; the line reader's orders and chunks.
#include "MxFixture.h"

#include "platform/db/procs/SubsLedger.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::detail;
using namespace gl::test;

namespace {

// Columns 0..21 of each row (period, month, day, voucher, account, name, digest, counter
// account, price, rate, debit qty/fc/amount, credit qty/fc/amount, direction, balance
// qty/price/fc/rate/amount), joined by "|".
QStringList texts(const QVector<BookRow>& rows)
{
    QStringList out;
    for (const BookRow& r : rows) {
        QStringList c;
        for (int i = 0; i <= mxMe; ++i) c << r.cell(i);
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

void expectRows(const QVector<BookRow>& rows, const QStringList& want)
{
    const QStringList got = texts(rows);
    ASSERT_EQ(got.size(), want.size()) << qPrintable(got.join(QLatin1Char('\n')));
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "row " << i;
}

MxQuery query(const char* code, int m1, int m2)
{
    MxQuery q;
    q.code = QString::fromLatin1(code);
    q.m1 = m1;
    q.m2 = m2;
    return q;
}

} // namespace

TEST(MxEngine, DebitSuperiorByPeriodWithCurrenciesAndUnpostedLines)
{
    MxEnv e;
    // 数量外币式 with unposted lines: the lines of the three sub-accounts by period, currency
    // rows under the totals; the unposted line marked "*"; the voided voucher nowhere.
    expectRows(e.rows("8801", 1, 12, true, 3),
               {
                   "01||||8801|科目8801|上年结转||||||||||借|||||1,710.00",
                   "01||||8801|科目8801|  美元|||||||||||||100.00||",
                   "01|01|01|记-0001|880101|科目880101|摘要||||||200.00||||借|||||1,910.00",
                   "01|01|01|记-0002|880102|科目880102|摘要|||美元:7.1000||10.00|71.00||||借|||||1,981.00",
                   "01|01|||8801|科目8801|本月合计||||||271.00||||借|||||1,981.00",
                   "01||||8801|科目8801|  美元|||||10.00||||||||110.00||",
                   "01|01|||8801|科目8801|本年累计||||||271.00||||借|||||1,981.00",
                   "01||||8801|科目8801|  美元|||||10.00||||||||110.00||",
                   "03|03|01|记-0001|880101|科目880101|摘要|||||||||300.00|借|||||1,681.00",
                   "03|03|01|记-0002|880103|科目880103|摘要|||港币:0.9200||100.00|92.00||||借|||||1,773.00",
                   "03|03|||8801|科目8801|本月合计||||||92.00|||300.00|借|||||1,773.00",
                   "03||||8801|科目8801|  港币|||||100.00||||||||100.00||",
                   "03|03|||8801|科目8801|本年累计||||||363.00|||300.00|借|||||1,773.00",
                   "03||||8801|科目8801|  美元|||||10.00||||||||110.00||",
                   "03||||8801|科目8801|  港币|||||100.00||||||||100.00||",
                   "04|04|01|记-0001|880101|科目880101|*摘要||||||50.00||||借|||||1,823.00",
                   "04|04|||8801|科目8801|本月合计||||||50.00||||借|||||1,823.00",
                   "04|04|||8801|科目8801|本年累计||||||413.00|||300.00|借|||||1,823.00",
                   "04||||8801|科目8801|  美元|||||10.00||||||||110.00||",
                   "04||||8801|科目8801|  港币|||||100.00||||||||100.00||",
                   "06|06|01|记-0001|880101|科目880101|A||||||10.00||||借|||||1,833.00",
                   "06|06|01|记-0001|880101|科目880101|A||||||20.00||||借|||||1,853.00",
                   "06|06|01|记-0001|880101|科目880101|B|||||||||5.00|借|||||1,848.00",
                   "06|06|||8801|科目8801|本月合计||||||30.00|||5.00|借|||||1,848.00",
                   "06|06|||8801|科目8801|本年累计||||||443.00|||305.00|借|||||1,848.00",
                   "06||||8801|科目8801|  美元|||||10.00||||||||110.00||",
                   "06||||8801|科目8801|  港币|||||100.00||||||||100.00||",
               });
    // Posted lines only, amount style, months 3..4: the opening of month 3 with the year's
    // movement before it; month 4 (unposted only) gives no rows.
    const auto je = e.rows("8801", 3, 4);
    expectRows(je, {
                       "03||||8801|科目8801|期初余额||||||||||借|||||1,981.00",
                       "03|03|01|记-0001|880101|科目880101|摘要|||||||||300.00|借|||||1,681.00",
                       "03|03|01|记-0002|880103|科目880103|摘要|||港币:0.9200||100.00|92.00||||借|||||1,773.00",
                       "03|03|||8801|科目8801|本月合计||||||92.00|||300.00|借|||||1,773.00",
                       "03|03|||8801|科目8801|本年累计||||||363.00|||300.00|借|||||1,773.00",
                   });
    EXPECT_EQ(je[0].kind, BookRowKind::Opening);
    EXPECT_EQ(je[1].kind, BookRowKind::Line);
    EXPECT_EQ(je[3].key.value(QStringLiteral("ccode")).toString(), QStringLiteral("8801"));
    EXPECT_EQ(je[3].key.value(QStringLiteral("iperiod")).toInt(), 3);
    EXPECT_EQ(je[3].kind, BookRowKind::MonthTotal);
    EXPECT_EQ(je[4].kind, BookRowKind::YearTotal);
}

TEST(MxEngine, CreditSuperiorAndQuantityForeignAccount)
{
    MxEnv e;
    // A credit balance shows as a magnitude under "贷".
    expectRows(e.rows("880201", 1, 5),
               {
                   "01||||880201|科目880201|上年结转||||||||||贷|||||1,710.00",
                   "01|01|01|记-0001|880201|科目880201|摘要|||||||||200.00|贷|||||1,910.00",
                   "01|01|01|记-0002|880201|科目880201|摘要|||||||||71.00|贷|||||1,981.00",
                   "01|01|||880201|科目880201|本月合计|||||||||271.00|贷|||||1,981.00",
                   "01|01|||880201|科目880201|本年累计|||||||||271.00|贷|||||1,981.00",
                   "03|03|01|记-0001|880201|科目880201|摘要||||||300.00||||贷|||||1,681.00",
                   "03|03|||880201|科目880201|本月合计||||||300.00||||贷|||||1,681.00",
                   "03|03|||880201|科目880201|本年累计||||||300.00|||271.00|贷|||||1,681.00",
                   "05|05|01|记-0001|880201|科目880201|摘要|||||||||142.00|贷|||||1,823.00",
                   "05|05|||880201|科目880201|本月合计|||||||||142.00|贷|||||1,823.00",
                   "05|05|||880201|科目880201|本年累计||||||300.00|||413.00|贷|||||1,823.00",
               });
    // Quantity, foreign amount, price and rate of a US-dollar account kept in tons.
    expectRows(e.rows("8803", 1, 12, false, 3),
               {
                   "05|05|01|记-0001|8803|科目8803|摘要||10.00|美元:7.1000|2.00|20.00|142.00||||借|2.00||20.00||142.00",
                   "05|05|||8803|科目8803|本月合计||||2.00|20.00|142.00||||借|2.00|10.00|20.00|7.1000|142.00",
                   "05|05|||8803|科目8803|本年累计||||2.00|20.00|142.00||||借|2.00|10.00|20.00|7.1000|142.00",
               });
}

TEST(MxEngine, ByAccountEachLastGradeAccountHasItsOwnBook)
{
    MxEnv e;
    MxQuery q = query("8801", 1, 3);
    q.byAccount = true;
    expectRows(e.rows(q),
               {
                   "01||||880101|科目880101|上年结转||||||||||借|||||1,000.00",
                   "01|01|01|记-0001|880101|科目880101|摘要||||||200.00||||借|||||1,200.00",
                   "01|01|||880101|科目880101|本月合计||||||200.00||||借|||||1,200.00",
                   "01|01|||880101|科目880101|本年累计||||||200.00||||借|||||1,200.00",
                   "03|03|01|记-0001|880101|科目880101|摘要|||||||||300.00|借|||||900.00",
                   "03|03|||880101|科目880101|本月合计|||||||||300.00|借|||||900.00",
                   "03|03|||880101|科目880101|本年累计||||||200.00|||300.00|借|||||900.00",
                   // The opening's rate is the one the total rows show (not 710 / 100 upside down).
                   "01||||880102|科目880102|上年结转||||||||||借|||100.00|7.1000|710.00",
                   "01|01|01|记-0002|880102|科目880102|摘要|||美元:7.1000||10.00|71.00||||借|||110.00||781.00",
                   "01|01|||880102|科目880102|本月合计|||||10.00|71.00||||借|||110.00|7.1000|781.00",
                   "01|01|||880102|科目880102|本年累计|||||10.00|71.00||||借|||110.00|7.1000|781.00",
                   "03|03|01|记-0002|880103|科目880103|摘要|||港币:0.9200||100.00|92.00||||借|||100.00||92.00",
                   "03|03|||880103|科目880103|本月合计|||||100.00|92.00||||借|||100.00||92.00",
                   "03|03|||880103|科目880103|本年累计|||||100.00|92.00||||借|||100.00||92.00",
               });
}

TEST(MxEngine, ExpandedByCounterAccount)
{
    MxEnv e;
    MxQuery q = query("880101", 1, 6);
    q.expand = true;
    // Alone on its side: one row per counter line, its figures crosswise; two lines on the
    // account's side (month 6): the lines as they stand.
    expectRows(e.rows(q),
               {
                   "01||||880101|科目880101|上年结转||||||||||借|||||1,000.00",
                   "01|01|01|记-0001|880101|科目880101|摘要|科目880201(880201)|||||200.00||||借|||||1,200.00",
                   "01|01|||880101|科目880101|本月合计||||||200.00||||借|||||1,200.00",
                   "01|01|||880101|科目880101|本年累计||||||200.00||||借|||||1,200.00",
                   "03|03|01|记-0001|880101|科目880101|摘要|科目880201(880201)||||||||300.00|借|||||900.00",
                   "03|03|||880101|科目880101|本月合计|||||||||300.00|借|||||900.00",
                   "03|03|||880101|科目880101|本年累计||||||200.00|||300.00|借|||||900.00",
                   "06|06|01|记-0001|880101|科目880101|A||||||10.00||||借|||||910.00",
                   "06|06|01|记-0001|880101|科目880101|A||||||20.00||||借|||||930.00",
                   "06|06|01|记-0001|880101|科目880101|B|||||||||5.00|借|||||925.00",
                   "06|06|||880101|科目880101|本月合计||||||30.00|||5.00|借|||||925.00",
                   "06|06|||880101|科目880101|本年累计||||||230.00|||305.00|借|||||925.00",
               });
    q.firstGrade = true;
    q.m2 = 1;
    const auto first = e.rows(q);
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(first[1].cell(mxEqual), QStringLiteral("科目8802(8802)"));
}

// A line alone on its side whose account stands on the other side too is written as it
// stands: the account's own credit line is no counter line of its debit. The expanded book's
// totals and balances are the unexpanded book's and the voucher lines' sums, for the account
// and for its superior.
TEST(MxEngine, ExpandedLineWhoseAccountStandsTwiceIsWrittenAsItStands)
{
    MxEnv e;
    const struct { int inid; const char* code; double md, mc; } m7[] = {
        {1, "880101", 100, 0}, {2, "880101", 0, 30}, {3, "880201", 0, 70}};
    for (const auto& x : m7) {
        Line l;
        l.period = 7; l.ino = 1; l.inid = x.inid; l.ccode = QString::fromLatin1(x.code); l.md = Y(x.md); l.mc = Y(x.mc);
        e.line(l);
    }
    ASSERT_TRUE(e.post(7));
    const auto sum = [&e](const char* col, const char* code) {
        DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT SUM(%1) AS s FROM GL_accvouch WHERE ccode LIKE ? AND iperiod = 7"
                                                           " AND (iflag IS NULL OR iflag = 2)").arg(QLatin1String(col)),
                                            {QString::fromLatin1(code) + QLatin1Char('%')});
        return rs.money(QStringLiteral("s"));
    };
    for (const char* code : {"880101", "8801"}) {
        SCOPED_TRACE(code);
        MxQuery q = query(code, 7, 7);
        const auto plain = e.rows(q);
        q.expand = true;
        const auto expanded = e.rows(q);
        ASSERT_EQ(expanded.size(), plain.size()) << qPrintable(texts(expanded).join(QLatin1Char('\n')));
        for (qsizetype i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(expanded[i].cell(mxMd), plain[i].cell(mxMd)) << "row " << i;
            EXPECT_EQ(expanded[i].cell(mxMc), plain[i].cell(mxMc)) << "row " << i;
            EXPECT_EQ(expanded[i].cell(mxMe), plain[i].cell(mxMe)) << "row " << i;
        }
        const auto total = std::find_if(expanded.begin(), expanded.end(), [](const BookRow& r) { return r.kind == BookRowKind::MonthTotal; });
        ASSERT_NE(total, expanded.end());
        EXPECT_EQ(Money::parse(total->cell(mxMd)), sum("md", code));
        EXPECT_EQ(Money::parse(total->cell(mxMc)), sum("mc", code));
    }
}

TEST(MxEngine, MergedPerVoucher)
{
    MxEnv e;
    MxQuery q = query("880101", 6, 6);
    // Per digest and currency: the two debit lines of digest A in one row, the credit apart.
    q.merge = hbDigest;
    expectRows(e.rows(q), {
                              "06||||880101|科目880101|期初余额||||||||||借|||||900.00",
                              "06|06|01|记-0001|880101|科目880101|A||||||30.00||||借|||||930.00",
                              "06|06|01|记-0001|880101|科目880101|B|||||||||5.00|借|||||925.00",
                              "06|06|||880101|科目880101|本月合计||||||30.00|||5.00|借|||||925.00",
                              "06|06|||880101|科目880101|本年累计||||||230.00|||305.00|借|||||925.00",
                          });
    // Per currency: the digest of the side's first line.
    q.merge = hbCurrency;
    const auto byCur = e.rows(q);
    ASSERT_EQ(byCur.size(), 5);
    EXPECT_EQ(byCur[1].cell(mxDigest), QStringLiteral("A"));
    EXPECT_EQ(byCur[1].cell(mxMd), QStringLiteral("30.00"));
    EXPECT_EQ(byCur[2].cell(mxDigest), QStringLiteral("B"));
    // A superior: one row per sub-account of a voucher; the unposted voucher marked.
    MxQuery s = query("8801", 4, 4);
    s.merge = hbDigest;
    s.includeUnposted = true;
    expectRows(e.rows(s), {
                              "04||||8801|科目8801|期初余额||||||||||借|||||1,773.00",
                              "04|04|01|记-0001|880101|科目8801|*摘要||||||50.00||||借|||||1,823.00",
                              "04|04|||8801|科目8801|本月合计||||||50.00||||借|||||1,823.00",
                              "04|04|||8801|科目8801|本年累计||||||413.00|||300.00|借|||||1,823.00",
                          });
    // Expansion wins over merging.
    MxQuery x = query("880101", 1, 1);
    x.merge = hbDigest;
    x.expand = true;
    EXPECT_EQ(e.rows(x)[1].cell(mxEqual), QStringLiteral("科目880201(880201)"));
}

TEST(MxEngine, UnknownAccountAndSuperiorWithoutLines)
{
    MxEnv e;
    EXPECT_THROW(e.rows("9999"), std::invalid_argument);
    // No lines in the range: only the opening row.
    expectRows(e.rows("8802", 2, 2), {"02||||8802|科目8802|期初余额||||||||||贷|||||1,981.00"});
}

TEST(MxEngine, LineReaderOrdersAndChunks)
{
    MxEnv e;
    auto codes = [](const std::vector<procs::SubsLine>& v) {
        QStringList out;
        for (const auto& l : v) out << QStringLiteral("%1/%2/%3").arg(l.ccode).arg(l.iperiod).arg(l.inid);
        return out;
    };
    // Period order: the periods together across the sub-accounts; account order: each account.
    EXPECT_EQ(codes(procs::GL_SubsLedger(*e.c, QStringLiteral("8801%"), 1, 12, true, 1)),
              QStringList({"880101/1/1", "880102/1/1", "880101/3/2", "880103/3/1", "880101/4/1", "880101/6/1", "880101/6/2",
                           "880101/6/3"}));
    EXPECT_EQ(codes(procs::GL_SubsLedger(*e.c, QStringLiteral("8801%"), 1, 12, true, 0)),
              QStringList({"880101/1/1", "880101/3/2", "880101/4/1", "880101/6/1", "880101/6/2", "880101/6/3", "880102/1/1",
                           "880103/3/1"}));
    // Chunks of one line give the same lines as one chunk.
    procs::SubsLedgerCursor small(*e.c, QStringLiteral("880101%"), 1, 12, true, 1, 1);
    std::vector<procs::SubsLine> got;
    for (procs::SubsLine l; small.next(l);) got.push_back(l);
    EXPECT_EQ(codes(got), codes(procs::GL_SubsLedger(*e.c, QStringLiteral("880101%"), 1, 12, true, 1)));
    // A code with LIKE wildcards matches nothing else.
    EXPECT_TRUE(procs::GL_SubsLedger(*e.c, QStringLiteral("88_1%"), 1, 12, true, 1).empty());
}

TEST(MxEngine, LineReaderKeepsEachLinesOwnTexts)
{
    MxEnv e;
    // Texts that repeat, change, turn empty or NULL from one line to the next (a line shares
    // an equal text of the line before it), across chunks of two lines.
    struct Want {
        const char *digest, *def1, *cus;
        int day;
    };
    const Want want[] = {{"甲", "x", nullptr, 5}, {"甲", nullptr, "C1", 5}, {"", "x", "C1", 5},
                         {"甲", "x", "", 6},      {"乙", "x", "C1", 6},    {nullptr, "y", "C1", 7}};
    const auto literal = [](const char* t) { return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t)) : QStringLiteral("NULL"); };
    int inid = 0;
    for (const Want& w : want)
        e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook,"
                                    " ibook, cdigest, ccode, md, mc, cdefine1, ccus_id) VALUES (8, '记', 1, 900, ?, ?, 'x', 'x', 1, %1,"
                                    " '880101', 100, 0, %2, %3)")
                         .arg(literal(w.digest), literal(w.def1), literal(w.cus)),
                     {++inid, QDate(2026, 8, w.day)});
    procs::SubsLedgerCursor cur(*e.c, QStringLiteral("880101%"), 8, 8, false, 1, 2);
    int n = 0;
    for (procs::SubsLine l; cur.next(l); ++n) {
        ASSERT_LT(n, int(std::size(want)));
        SCOPED_TRACE(n);
        const Want& w = want[n];
        const auto same = [](const QString& got, const char* t) {
            EXPECT_EQ(got.isNull(), t == nullptr);
            EXPECT_EQ(got.toStdString(), t ? std::string(t) : std::string());
        };
        same(l.cdigest, w.digest);
        same(l.cdefine[0], w.def1);
        same(l.ccus_id, w.cus);
        EXPECT_EQ(l.dbill_date, QDate(2026, 8, w.day));
        EXPECT_EQ(l.inid, n + 1);
        EXPECT_EQ(l.ccode, QStringLiteral("880101"));
    }
    EXPECT_EQ(n, int(std::size(want)));
}

TEST(MxEngine, LineInACurrencyOutsideTheListCountsOnce)
{
    MxEnv e;
    Line l;
    l.period = 7; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("880101"); l.md = Y(10); l.md_f = Y(1);
    e.line(l);
    l.inid = 2; l.ccode = QStringLiteral("880201"); l.md = {}; l.md_f = {}; l.mc = Y(10);
    e.line(l);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cexch_name = '欧元' WHERE iperiod = 7 AND inid = 1"));
    const auto rows = e.rows("8801", 7, 7, true, 3);
    expectRows(rows, {
                         "07||||8801|科目8801|期初余额||||||||||借|||||1,848.00",
                         "07||||8801|科目8801|  美元|||||||||||||110.00||",
                         "07||||8801|科目8801|  港币|||||||||||||100.00||",
                         "07|07|01|记-0001|880101|科目880101|*摘要||||||10.00||||借|||||1,858.00",
                         "07|07|||8801|科目8801|本月合计||||||10.00||||借|||||1,858.00",
                         "07||||8801|科目8801|  欧元|||||1.00||||||||1.00||",
                         "07|07|||8801|科目8801|本年累计||||||453.00|||305.00|借|||||1,858.00",
                         "07||||8801|科目8801|  美元|||||10.00||||||||110.00||",
                         "07||||8801|科目8801|  港币|||||100.00||||||||100.00||",
                         "07||||8801|科目8801|  欧元|||||1.00||||||||1.00||",
                     });
}

TEST(MxEngine, ExpandedLineWithNothingOnTheOtherSideIsWrittenAsItStands)
{
    MxEnv e;
    Line l;
    l.period = 8; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("880101"); l.md = Y(7);
    e.line(l);
    MxQuery q = query("880101", 8, 9);
    q.expand = true;
    q.includeUnposted = true;
    const auto rows = e.rows(q);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(texts(rows)[1].toStdString(), "08|08|01|记-0001|880101|科目880101|*摘要||||||7.00||||借|||||982.00");
    EXPECT_EQ(rows[2].kind, BookRowKind::MonthTotal);
}

TEST(MxEngine, LongAccountStreamsWhileTheSessionRunsOtherQueries)
{
    MxEnv e;
    // 2,400 posted lines on 880101 in month 2, one per voucher, against 880201.
    e.c->Execute(QStringLiteral(
                     "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 2400)"
                     " INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, cbook, ibook, cdigest, ccode, md, mc)"
                     " SELECT 2, '记', 1, 100 + v, 1, ?, 'x', 'x', 1, '长', '880101', 100, 0 FROM n"),
                 {QDate(2026, 2, 3)});
    const QString countSql = QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccode = '880101' AND ibook = 1"
                                            " AND (iflag IS NULL OR iflag = 2) AND iperiod BETWEEN 1 AND 12");
    const int want = e.c->scalar(countSql).toInt();
    ASSERT_GT(want, 2400);
    // Small chunks: the first five come by LIMIT, the rest as one stream read 300 lines at a
    // time, while the book asks the session for each line's voucher and more.
    procs::SubsLedgerCursor cur(*e.c, QStringLiteral("880101%"), 1, 12, false, 1, 300);
    int n = 0, alongside = 0;
    QString lastKey;
    for (procs::SubsLine l; cur.next(l); ++n) {
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(l.iperiod, 2, 10, QLatin1Char('0')).arg(l.dbill_date.toString(Qt::ISODate))
                                .arg(l.ino_id, 6, 10, QLatin1Char('0')).arg(l.inid, 3, 10, QLatin1Char('0'));
        ASSERT_LT(lastKey, key) << "line " << n;
        lastKey = key;
        if (n % 97 == 0) {
            std::vector<procs::SubsLine> same, other;
            procs::VoucherOtherLines(*e.c, l, same, other);
            EXPECT_EQ(e.c->scalar(countSql).toInt(), want);
            alongside += int(same.size() + other.size());
        }
    }
    EXPECT_EQ(n, want);
    EXPECT_GT(alongside, 0);
}

// Each line is told as it is written: account, date, voucher and line number; a merged
// voucher once per account without a line number; in a print paged by year, the lines up to
// the first printed day are told only as that work.
TEST(MxEngine, EachLineIsToldAsItIsWritten)
{
    MxEnv e;
    auto dateOf = [&e](int period) {
        return e.c->scalar(QStringLiteral("SELECT MIN(dbill_date) FROM GL_accvouch WHERE iperiod = ? AND ino_id = 1"), {period})
            .toDate()
            .toString(QStringLiteral("yyyy-MM-dd"));
    };
    const QString d6 = dateOf(6), d3 = dateOf(3);
    const QString own = QStringLiteral("正在处理:(科目:880101) ");
    const QString yearly = QStringLiteral("正在处理年排页数据，请稍候...");
    struct Case {
        const char* name;
        int m1, m2;
        HbType merge;
        QDate upTo;
        QStringList want;
    } cases[] = {
        {"lines", 6, 6, hbOff, {},
         {own + d6 + QStringLiteral(" 记-0001号凭证第1条分录"), own + d6 + QStringLiteral(" 记-0001号凭证第2条分录"),
          own + d6 + QStringLiteral(" 记-0001号凭证第3条分录")}},
        {"merged", 6, 6, hbDigest, {}, {own + d6 + QStringLiteral(" 记-0001号凭证")}},
        {"paged by year", 3, 6, hbOff, QDate::fromString(d3, Qt::ISODate),
         {yearly, own + d6 + QStringLiteral(" 记-0001号凭证第1条分录"), own + d6 + QStringLiteral(" 记-0001号凭证第2条分录"),
          own + d6 + QStringLiteral(" 记-0001号凭证第3条分录")}},
    };
    for (const Case& c : cases) {
        MxQuery q = query("880101", c.m1, c.m2);
        q.merge = c.merge;
        MxRun run(e.sys, q);
        QStringList told;
        run.setProgress([&told](const QString& t) { told << t; }, c.upTo);
        QVector<BookRow> rows;
        while (run.fetch(rows, 100)) {
        }
        EXPECT_EQ(told, c.want) << c.name << ": " << told.join('|').toStdString();
    }
}

// The chronological ledger's rows on a small posted year: each condition alone, as a table,
// with the totals that follow; typed texts with quotes and LIKE wildcards match themselves.
#include "../books_mx/MxFixture.h"

#include "books/chrono/XszEngine.h"
#include "platform/db/DbConnection.h"

#include <QSet>
#include <functional>

using namespace gl;
using namespace gl::books;
using namespace gl::books::chrono;
using namespace gl::test;

namespace {

// MxEnv plus a posted voucher in month 7 whose digests hold a quote and wildcards, and a
// user-defined text with a quote.
class XsEnv : public MxEnv {
public:
    // The two digests differ just where a careless search would confuse them. Read as a LIKE
    // pattern, "50%" would find both "O'Brien 50%" and "Obrien 50a", and "n_5" would find the "n
    // 5" in both. The user-defined texts "x'%" and "xy%" do the same for "x%".
    XsEnv()
    {
        voucher(7, 1, QStringLiteral("880101"), Y(7), QStringLiteral("880201"));
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ?, cDefine1 = ? WHERE iperiod = 7 AND inid = 1"),
                   {QStringLiteral("O'Brien 50%"), QStringLiteral("x'%")});
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ?, cDefine1 = ? WHERE iperiod = 7 AND inid = 2"),
                   {QStringLiteral("Obrien 50a"), QStringLiteral("xy%")});
        // Posting comes after the updates, so the lines count as posted in the tests that leave
        // unposted ones out. A failure here is reported but does not stop the test.
        EXPECT_TRUE(post(7));
    }
};

// "voucher code direction amount" of each line row, then "total debit / credit".
QStringList sig(const QVector<BookRow>& rows)
{
    // Each arg() call fills all its places in one pass, so a percent sign inside a digest is not
    // taken for a place marker.
    QStringList out;
    for (const BookRow& r : rows) {
        // The credit total has no label in its digest cell, so its text starts with a blank, as in
        // " 贷 842.00". A side without lines has an empty amount, not 0.00, as in "合计 借 ".
        if (r.kind == BookRowKind::Total) {
            out << QStringLiteral("%1 %2 %3").arg(r.cell(xsDigest), r.cell(xsDirect), r.cell(xsJe));
            continue;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.cell(xsPzId), r.cell(xsCode), r.cell(xsDirect), r.cell(xsJe),
                                                    r.cell(xsDigest));
    }
    return out;
}

// The condition lambdas of the table capture nothing, so day() finds the year here. A test that
// uses day() has to set it from its account set first.
int gYear = 2026;
QDate day(int m) { return QDate(gYear, m, 1); }

} // namespace

// Each condition is compared with the complete list of rows it must give, so a line too many, a
// wrong order and a wrong total all show up. The totals follow the selected lines alone: account
// prefix 8802 leaves 300.00 debit against 200 + 71 + 92 + 142 + 25 + 7 = 537.00 credit, and the
// two sides need not agree.
TEST(XszEngine, ConditionsAsTable)
{
    XsEnv e;
    gYear = e.c->year();
    // The function changes a default condition; the wanted list is in the form sig() gives, with
    // the two total rows last.
    struct Case {
        const char* name;
        std::function<void(XszCond&)> set;
        QStringList want;
    };
    // The counter account looks across the voucher, not along one side. In the voucher with debits
    // 10.00 and 20.00 and credits 5.00 and 25.00, the 25.00 is on 880201, so searching for 8802
    // gives the two debits. The 5.00 on 880101 stays out, since it stands on the same side as the
    // 880201 line. Amount bounds are inclusive: 71 to 92 keeps both 71.00 and 92.00, which gives
    // 163.00 on each side.
    const Case cases[] = {
        {"everything posted, in date order", [](XszCond&) {},
         {"记-0001 880101 借 200.00 摘要", "记-0001 880201 贷 200.00 摘要", "记-0002 880102 借 71.00 摘要",
          "记-0002 880201 贷 71.00 摘要", "记-0001 880201 借 300.00 摘要", "记-0001 880101 贷 300.00 摘要",
          "记-0002 880103 借 92.00 摘要", "记-0002 880202 贷 92.00 摘要", "记-0001 8803 借 142.00 摘要",
          "记-0001 880201 贷 142.00 摘要", "记-0001 880101 借 10.00 A", "记-0001 880101 借 20.00 A",
          "记-0001 880101 贷 5.00 B", "记-0001 880201 贷 25.00 C", "记-0001 880101 借 7.00 O'Brien 50%",
          "记-0001 880201 贷 7.00 Obrien 50a", "合计 借 842.00", " 贷 842.00"}},
        {"a quote in the digest", [](XszCond& c) { c.digest = QStringLiteral("'"); },
         {"记-0001 880101 借 7.00 O'Brien 50%", "合计 借 7.00", " 贷 "}},
        {"percent matches itself", [](XszCond& c) { c.digest = QStringLiteral("50%"); },
         {"记-0001 880101 借 7.00 O'Brien 50%", "合计 借 7.00", " 贷 "}},
        {"underscore matches itself: nothing, no totals", [](XszCond& c) { c.digest = QStringLiteral("n_5"); }, {}},
        {"digest case-insensitive", [](XszCond& c) { c.digest = QStringLiteral("o'b"); },
         {"记-0001 880101 借 7.00 O'Brien 50%", "合计 借 7.00", " 贷 "}},
        {"account prefix", [](XszCond& c) { c.km = QStringLiteral("8802"); },
         {"记-0001 880201 贷 200.00 摘要", "记-0002 880201 贷 71.00 摘要", "记-0001 880201 借 300.00 摘要",
          "记-0002 880202 贷 92.00 摘要", "记-0001 880201 贷 142.00 摘要", "记-0001 880201 贷 25.00 C",
          "记-0001 880201 贷 7.00 Obrien 50a", "合计 借 300.00", " 贷 537.00"}},
        {"account with a wildcard matches nothing", [](XszCond& c) { c.km = QStringLiteral("88%"); }, {}},
        {"counter account: opposite side only",
         [](XszCond& c) { c.counterKm = QStringLiteral("8802"); },
         {"记-0001 880101 借 200.00 摘要", "记-0002 880102 借 71.00 摘要", "记-0001 880101 贷 300.00 摘要",
          "记-0002 880103 借 92.00 摘要", "记-0001 8803 借 142.00 摘要", "记-0001 880101 借 10.00 A",
          "记-0001 880101 借 20.00 A", "记-0001 880101 借 7.00 O'Brien 50%", "合计 借 542.00", " 贷 300.00"}},
        {"amount range", [](XszCond& c) { c.amountFrom = Money::fromUnits(71); c.amountTo = Money::fromUnits(92); },
         {"记-0002 880102 借 71.00 摘要", "记-0002 880201 贷 71.00 摘要", "记-0002 880103 借 92.00 摘要",
          "记-0002 880202 贷 92.00 摘要", "合计 借 163.00", " 贷 163.00"}},
        {"credit lines up to 10", [](XszCond& c) { c.direct = 2; c.amountTo = Money::fromUnits(10); },
         {"记-0001 880101 贷 5.00 B", "记-0001 880201 贷 7.00 Obrien 50a", "合计 借 ", " 贷 12.00"}},
        {"one day, voucher numbers from 2",
         [](XszCond& c) { c.begin = day(3); c.end = day(3); c.noFrom = 2; },
         {"记-0002 880103 借 92.00 摘要", "记-0002 880202 贷 92.00 摘要", "合计 借 92.00", " 贷 92.00"}},
        {"only an end date", [](XszCond& c) { c.end = day(1); },
         {"记-0001 880101 借 200.00 摘要", "记-0001 880201 贷 200.00 摘要", "记-0002 880102 借 71.00 摘要",
          "记-0002 880201 贷 71.00 摘要", "合计 借 271.00", " 贷 271.00"}},
        {"currency of the account", [](XszCond& c) { c.currency = QStringLiteral("港币"); },
         {"记-0002 880103 借 92.00 摘要", "合计 借 92.00", " 贷 "}},
        {"quantity range excludes zero quantities", [](XszCond& c) { c.qtyTo = 5; },
         {"记-0001 8803 借 142.00 摘要", "合计 借 142.00", " 贷 "}},
        {"unposted lines marked", [](XszCond& c) { c.includeUnposted = true; c.begin = day(4); c.end = day(4); },
         {"记-0001 880101 借 50.00 *摘要", "记-0001 880202 贷 50.00 *摘要", "合计 借 50.00", " 贷 50.00"}},
        {"a customer code with a quote is a value", [](XszCond& c) { c.cusId = QStringLiteral("a' OR '1'='1"); }, {}},
        {"a bill number with a quote is a value", [](XszCond& c) { c.bill = QStringLiteral("1' OR 1=1 --"); }, {}},
    };
    for (const Case& k : cases) {
        // A fresh condition for each case keeps the settings of one from narrowing the next.
        XszCond c;
        k.set(c);
        const QVector<BookRow> rows = XszRows(e.sys, c);
        // Joined texts make a failure print both lists whole. An empty wanted list also means no
        // total rows.
        EXPECT_EQ(sig(rows).join(QLatin1Char('\n')).toStdString(), k.want.join(QLatin1Char('\n')).toStdString()) << k.name;
    }
}

// The drill key of a row is rebuilt from its visible cells, so the two can't drift apart
// unnoticed. With unposted lines included, the mark in the digest, the posted flag in the key and
// the row colour must all tell the same story.
TEST(XszEngine, RowCellsAndMarks)
{
    XsEnv e;
    gYear = e.c->year();
    XszCond c;
    c.includeUnposted = true;
    const QVector<BookRow> rows = XszRows(e.sys, c);
    ASSERT_FALSE(rows.isEmpty());
    const BookRow& first = rows.first();
    // The index cell holds the month in two digits; keyOf below turns it back into the period
    // number.
    EXPECT_EQ(first.cell(xsIndex), QStringLiteral("01"));
    EXPECT_EQ(first.cell(xsDate), SysObject::DateToText(day(1)));
    EXPECT_EQ(first.cell(xsName), QStringLiteral("科目880101"));
    // The cell holds one blank here, which is not the same as an empty text.
    EXPECT_EQ(first.cell(xsJlDw), QStringLiteral(" "));
    EXPECT_EQ(first.key.value(QStringLiteral("ino_id")).toInt(), 1);
    EXPECT_EQ(first.backColor, -1);
    // What a drill reads of a line: its voucher (the type its cell names), account and mark.
    const auto keyOf = [](const BookRow& r, bool posted) {
        // "记-0001" splits at the dash into the type "记" and the number 1. Whole maps are compared,
        // so a key with an entry missing or added fails too.
        return QVariantMap{{QStringLiteral("iperiod"), r.cell(xsIndex).toInt()},
                           {QStringLiteral("csign"), r.cell(xsPzId).section(u'-', 0, 0)},
                           {QStringLiteral("ino_id"), r.cell(xsPzId).section(u'-', 1).toInt()},
                           {QStringLiteral("ccode"), r.cell(xsCode)},
                           {QStringLiteral("posted"), posted}};
    };
    EXPECT_EQ(first.key.toMap(), keyOf(first, true));
    EXPECT_EQ(first.cell(xsPzId).section(u'-', 1), QStringLiteral("0001"));
    int marked = 0;
    for (const BookRow& r : rows) {
        // Total rows stand for no single voucher or account, so the checks on a line's key do not
        // apply to them.
        if (r.kind == BookRowKind::Total) continue;
        EXPECT_EQ(r.cell(xsUpkm), e.sys.KmName(r.cell(xsCode)));
        const bool posted = !r.cell(xsDigest).startsWith(u'*');
        EXPECT_EQ(r.key.toMap(), keyOf(r, posted)) << qPrintable(r.cell(xsPzId));
        if (!posted) {
            ++marked;
            EXPECT_EQ(r.backColor, kXszMarkColor);
        }
        // The quantity and foreign amount show only on accounts kept in them.
        if (r.cell(xsCode) == QStringLiteral("8803")) {
            EXPECT_FALSE(r.cell(xsAmount).isEmpty());
            EXPECT_EQ(r.cell(xsWb), QStringLiteral("20.00"));
        }
        if (r.cell(xsCode) == QStringLiteral("880201")) { EXPECT_TRUE(r.cell(xsWb).isEmpty()); }
    }
    // Both come from the unposted 50.00 voucher of month 4, its debit line and its credit line.
    EXPECT_EQ(marked, 2);
    // The voided voucher of month 4 (999.00) is nowhere.
    for (const BookRow& r : rows) EXPECT_NE(r.cell(xsJe), QStringLiteral("999.00"));
}

TEST(XszEngine, UserDefinedItemsByType)
{
    XsEnv e;
    // The generated statement is wrapped as a derived table and run with its own parameters, so
    // only the number of selected lines matters here, not the rows built from them.
    auto count = [&](const XszCond& c, const DefineType& types) {
        QString sql;
        QVariantList params;
        XszStatement(c, types, sql, params);
        return e.c->scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(") t"), params).toInt();
    };
    XszCond c;
    // The array counts from 0 and the type function from 1: defines[0] is item 1.
    c.defines[0] = QStringLiteral("x'%");
    // A text item compares exactly: the quote and the percent are characters.
    EXPECT_EQ(count(c, [](int i) { return i == 1 ? QStringLiteral("文本") : QString(); }), 1);
    c.defines[0] = QStringLiteral("x%");
    // As a pattern "x%" would find both month 7 lines; as an exact text it finds none.
    EXPECT_EQ(count(c, [](int i) { return i == 1 ? QStringLiteral("文本") : QString(); }), 0);
    // An item of no known type adds nothing.
    EXPECT_EQ(count(c, [](int) { return QStringLiteral("其他"); }), 16);
    // A number item with text that is not a number is refused, not sent.
    XszCond n;
    n.defines[4] = QStringLiteral("1; DROP TABLE code");
    // Every item is declared a whole number here, but only the filled one, defines[4], has a text
    // to convert.
    EXPECT_THROW(count(n, [](int) { return QStringLiteral("整型"); }), std::invalid_argument);
}

// The reader has to keep its place, the order and the running totals from one fetch to the next.
TEST(XszEngine, ChunksKeepOrderAndNothingIsLost)
{
    XsEnv e;
    gYear = e.c->year();
    // 4,100 lines on one day: more than two chunks of the reader.
    e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    // All debit lines are stored first and all credit lines after them, each set numbered 1 to
    // 2050. The expected order alternates the two, so it can't come from the order of insertion.
    for (int inid = 1; inid <= 2; ++inid)
        e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest,"
                                    " ccode, md, mc) WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 2050)"
                                    " SELECT 2, ?, 1, v, ?, ?, 1, ?, ?, ?, ? FROM n"),
                     {QStringLiteral("记"), inid, day(2), QStringLiteral("x"),
                      inid == 1 ? QStringLiteral("880101") : QStringLiteral("880201"), (inid == 1 ? Y(1) : Y(0)).toDb(),
                      (inid == 1 ? Y(0) : Y(1)).toDb()});
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1"));
    XszRun run(e.sys, XszCond());
    QVector<BookRow> rows;
    int batches = 0;
    while (run.fetch(rows, 201)) ++batches;
    ASSERT_EQ(rows.size(), 4100 + 2);
    // 4102 rows in steps of 201 make 20 full batches and 82 rows over. A reader that handed out
    // everything at once would fail here.
    EXPECT_GE(batches, 20);
    for (int i = 0; i < 4100; ++i) {
        // Two lines share a voucher number: indexes 0 and 1 give 1, indexes 4098 and 4099 give
        // 2050. The even index is the debit line.
        const int v = i / 2 + 1;
        ASSERT_EQ(rows[i].key.value(QStringLiteral("ino_id")).toInt(), v) << i;
        ASSERT_EQ(rows[i].cell(xsDirect), i % 2 ? QStringLiteral("贷") : QStringLiteral("借")) << i;
    }
    // 2050 lines of 1.00 on each side: the totals must cover all batches, not just the last one.
    EXPECT_EQ(rows[4100].cell(xsJe), QStringLiteral("2,050.00"));
    EXPECT_EQ(rows[4101].cell(xsJe), QStringLiteral("2,050.00"));
}

TEST(XszEngine, LinesOfOneKeyAcrossTheFirstScreenComeOnce)
{
    XsEnv e;
    gYear = e.c->year();
    // Ten lines of one date, voucher-type sequence, number and line number (the order's key;
    // the stored key tells them apart by their type's sign) straddle the end of the first read
    // (at line 500), then more follow: each comes once, the rest in order.
    e.c->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    // With sameNo all lines get number 497 and differ only in the type's sign, "s1001" to "s1010";
    // otherwise the number runs with v under one sign. The digest "x" plus v is different for
    // every line inserted here, which lets the test recognise each one.
    const auto insert = [&](int from, int to, bool sameNo) {
        e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest,"
                                    " ccode, md, mc) WITH RECURSIVE n(v) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT v + 1 FROM n WHERE v < ?)"
                                    " SELECT 2, %2, 1, %1, 1, ?, 1, 'x' || CAST(v AS VARCHAR(10)), ?, ?, 0 FROM n")
                         .arg(sameNo ? QStringLiteral("497") : QStringLiteral("v"),
                              sameNo ? QStringLiteral("'s' || CAST(v AS VARCHAR(10))") : QStringLiteral("'记'")),
                     {from, to, day(2), QStringLiteral("880101"), Y(1).toDb()});
    };
    insert(1, 496, false);
    // After 496 single lines these ten take places 497 to 506, so the read limit at 500 falls
    // inside the group. Continuing strictly after the last key would lose the rest of the group,
    // and continuing from that key would repeat its beginning.
    insert(1001, 1010, true);
    insert(498, 517, false);
    XszRun run(e.sys, XszCond());
    QVector<BookRow> rows;
    while (run.fetch(rows, 201)) {
    }
    ASSERT_EQ(rows.size(), 496 + 10 + 20 + 2);
    QSet<QString> digests;
    for (int i = 0; i < 526; ++i) {
        digests << rows[i].cell(xsDigest);
        // Equal neighbours are allowed because ten lines share number 497.
        if (i > 0) {
            ASSERT_LE(rows[i - 1].key.value(QStringLiteral("ino_id")).toInt(), rows[i].key.value(QStringLiteral("ino_id")).toInt()) << i;
        }
    }
    // A set drops repeats, so 526 different digests in 526 line rows mean that nothing came twice
    // and nothing is missing.
    EXPECT_EQ(digests.size(), 526);
    for (int v = 1001; v <= 1010; ++v) EXPECT_TRUE(digests.contains(QStringLiteral("x%1").arg(v))) << v;
    EXPECT_EQ(rows[526].cell(xsJe), QStringLiteral("526.00"));
}

// A right has three states: a sub-query admits the accounts it returns, the none flag admits
// nothing and leaves no totals either, and a default one sets no limit.
TEST(XszEngine, OnlyAccountsTheOperatorMayRead)
{
    XsEnv e;
    XszCond c;
    AuthSubQuery some;
    some.sql = QStringLiteral("SELECT ? AS cACCode");
    some.params = {QStringLiteral("880102")};
    c.rights = {qMakePair(QStringLiteral("ccode"), some)};
    // The order of the bound values must follow the order of the places in the statement; if the
    // two were swapped, the digest would be searched for "880102".
    c.digest = QStringLiteral("摘"); // a bound value before the rights' own
    EXPECT_EQ(sig(XszRows(e.sys, c)),
              (QStringList{QStringLiteral("记-0002 880102 借 71.00 摘要"), QStringLiteral("合计 借 71.00"), QStringLiteral(" 贷 ")}));
    AuthSubQuery none;
    none.none = true;
    c.rights = {qMakePair(QStringLiteral("ccode"), none)};
    EXPECT_TRUE(XszRows(e.sys, c).isEmpty());
    c.rights = {qMakePair(QStringLiteral("ccode"), AuthSubQuery())};
    // Of the 16 posted lines six have other digests (A twice, B, C and the two of month 7), which
    // leaves 10.
    EXPECT_EQ(XszRows(e.sys, c).size(), 10 + 2); // unrestricted: every "摘要" line
}

// The digest of a line is followed by the texts of the auxiliary items it carries, on the
// accounts that keep them; "*" goes before the whole digest of an unposted line.
TEST(XszEngine, DigestCarriesTheLinesAuxiliaryItems)
{
    XsEnv e;
    gYear = e.c->year();
    const QDate billDay(gYear, 8, 3);
    Line l;
    l.period = 8; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("660201"); l.md = Y(100); l.cdept = QStringLiteral("02");
    e.line(l);
    l = Line();
    l.period = 8; l.ino = 1; l.inid = 2; l.ccode = QStringLiteral("2202"); l.mc = Y(60); l.ccus = QStringLiteral("001");
    e.line(l);
    l.inid = 3; l.mc = Y(40);
    e.line(l);
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ?, csup_id = '001', cn_id = 'Z-9', dt_date = ?, cname = ?"
                                " WHERE iperiod = 8 AND inid = 2"),
                 {QStringLiteral("支付利息"), billDay, QStringLiteral("张三")});
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ?, csup_id = '002', csettle = '2' WHERE iperiod = 8 AND inid = 3"),
                 {QStringLiteral("支付利息")});
    XszCond c;
    c.includeUnposted = true;
    // The range covers the voucher's date alone; the bill date of 3 August lies outside it and
    // still appears in the digest.
    c.begin = c.end = QDate(gYear, 8, 1);
    EXPECT_EQ(sig(XszRows(e.sys, c)).join(QLatin1Char('\n')).toStdString(),
              QStringList({QStringLiteral("记-0001 660201 借 100.00 *摘要_财务部"),
                           // the customer is not kept on a supplier account
                           QStringLiteral("记-0001 2202 贷 60.00 *支付利息_天津钢铁材料有限公司_Z-9_%1.08.03_张三").arg(gYear),
                           QStringLiteral("记-0001 2202 贷 40.00 *支付利息_杭州包装制品厂_2"), QStringLiteral("合计 借 100.00"),
                           QStringLiteral(" 贷 100.00")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // Posted lines carry the same tail without the mark.
    ASSERT_TRUE(e.post(8));
    c.includeUnposted = false;
    const QVector<BookRow> rows = XszRows(e.sys, c);
    // Three lines and two totals, from the same condition with only the unposted switch turned
    // off.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].cell(xsDigest), QStringLiteral("摘要_财务部"));
    EXPECT_EQ(rows[2].cell(xsDigest), QStringLiteral("支付利息_杭州包装制品厂_2"));
}

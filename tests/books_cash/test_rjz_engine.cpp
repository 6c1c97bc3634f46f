// The journals' rows cell by cell: a cash account over two months with two vouchers on one
// day, voided vouchers never, unposted lines only when asked; runs by day opening with the
// balance of the days before; the bank journal with settlement methods and bill numbers.
#include "CashFixture.h"

#include "books/cashier/RjzFilterRows.h"

#include <stdexcept>

using namespace gl;
using namespace gl::books;
using namespace gl::books::cashier;
using namespace gl::test;

namespace {

// Period|month|day|voucher|digest|settlement|counter|debit|credit|direction|balance.
QStringList texts(const QVector<BookRow>& rows)
{
    QStringList out;
    for (const BookRow& r : rows) {
        QStringList c;
        for (int i : {int(rjNian), int(rjYue), int(rjRi), int(rjPzId), int(rjDigest), int(rjSettle), int(rjKmOther), int(rjMd),
                      int(rjMc), int(rjDir), int(rjMe)})
            c << r.cell(i);
        // Columns of the other styles stay empty for an account without unit or currency.
        for (int i : {int(rjPrice), int(rjFrate), int(rjNdS), int(rjMdF), int(rjNcS), int(rjMcF), int(rjNeS), int(rjAPrice),
                      int(rjMeF), int(rjAFrat)})
            if (!r.cell(i).isEmpty()) c << QStringLiteral("?col%1=").arg(i) + r.cell(i);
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

} // namespace

TEST(RjzEngine, CashJournalOverTwoMonthsWithDailyTotals)
{
    CashEnv e;
    const QStringList posted = {
        "||||上年结转|||||借|500.00",
        "01|01|05|记-0001|收款||主营业务收入(6001)|100.00||借|600.00",
        "01|01|05|记-0002|付款||主营业务收入(6001)||30.00|借|570.00",
        "|01|05||本日合计|||100.00|30.00|借|570.00",
        "01|01|20|记-0003|收款2||主营业务收入(6001)|50.00||借|620.00",
        "|01|20||本日合计|||50.00||借|620.00",
        "|01|||本月合计|||150.00|30.00|借|620.00",
        "|01|||本年累计|||150.00|30.00|借|620.00",
        "02|02|03|记-0001|付款3||主营业务收入(6001)||20.00|借|600.00",
        "|02|03||本日合计||||20.00|借|600.00",
        "|02|||本月合计||||20.00|借|600.00",
        "|02|||本年累计|||150.00|50.00|借|600.00",
    };
    // Posted lines only: the voided voucher and the unposted one of 10 February are absent.
    const QVector<BookRow> rows = RjzRows(e.sys, e.query("1001", e.d(1, 1), e.d(2, 28)));
    expectRows(rows, posted);
    EXPECT_EQ(rows[0].kind, BookRowKind::Opening);
    EXPECT_EQ(rows[3].kind, BookRowKind::DayTotal);
    EXPECT_EQ(rows[6].kind, BookRowKind::MonthTotal);
    EXPECT_EQ(rows[7].kind, BookRowKind::YearTotal);
    EXPECT_EQ(rows[1].backColor, -1);

    // With unposted lines: the line of the 10th marked "*" and tinted, its totals follow.
    RjzQuery q = e.query("1001", e.d(1, 1), e.d(2, 28));
    q.includeUnposted = true;
    const QVector<BookRow> all = RjzRows(e.sys, q);
    QStringList want = posted.mid(0, 10);
    want << "02|02|10|记-0003|*未记账||主营业务收入(6001)|7.00||借|607.00"
         << "|02|10||本日合计|||7.00||借|607.00"
         << "|02|||本月合计|||7.00|20.00|借|607.00"
         << "|02|||本年累计|||157.00|50.00|借|607.00";
    expectRows(all, want);
    EXPECT_EQ(all[10].backColor, 0xEEEED6);
    // Hidden columns carry the voucher's maker-side data for the filter.
    EXPECT_EQ(all[10].cell(rjChecker), QStringLiteral("审核人"));
}

TEST(RjzEngine, RunsByDayOpenWithTheDaysBefore)
{
    CashEnv e;
    // From the 6th: the balance after the 5th opens, the month row counts the 5th too.
    RjzQuery q = e.query("1001", e.d(1, 6), e.d(1, 31));
    q.byMonth = false;
    expectRows(RjzRows(e.sys, q), {
                                      "||||昨日余额|||||借|570.00",
                                      "01|01|20|记-0003|收款2||主营业务收入(6001)|50.00||借|620.00",
                                      "|01|20||本日合计|||50.00||借|620.00",
                                      "|01|||本月合计|||150.00|30.00|借|620.00",
                                      "|01|||本年累计|||150.00|30.00|借|620.00",
                                  });
    // Captions of the opening by the start date.
    const struct { int m, d; bool byMonth; const char* caption; } cases[] = {
        {1, 1, false, "上年结转"}, {2, 1, false, "月初余额"}, {2, 2, false, "昨日余额"}, {2, 1, true, "月初余额"}};
    for (const auto& c : cases) {
        RjzQuery k = e.query("1001", e.d(c.m, c.d), e.d(2, 28));
        k.byMonth = c.byMonth;
        const QVector<BookRow> r = RjzRows(e.sys, k);
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r[0].cell(rjDigest).toStdString(), std::string(c.caption)) << c.m << "-" << c.d;
    }
    // February from the 1st opens with the balance of January's end.
    EXPECT_EQ(RjzRows(e.sys, e.query("1001", e.d(2, 1), e.d(2, 28)))[0].cell(rjMe), QStringLiteral("620.00"));
    // A month without lines shows the opening only.
    EXPECT_TRUE(RjzRows(e.sys, e.query("6001", e.d(3, 1), e.d(3, 31))).size() == 1);
    // Bad requests are refused, not guessed.
    EXPECT_THROW(RjzRows(e.sys, e.query("9999", e.d(1, 1), e.d(1, 31))), std::invalid_argument);
    EXPECT_THROW(RjzRows(e.sys, e.query("1001", e.d(2, 1), e.d(1, 31))), std::invalid_argument);
}

TEST(RjzEngine, BankJournalWithSettlementMethodsAndBills)
{
    CashEnv e;
    expectRows(RjzRows(e.sys, e.query("1002", e.d(1, 1), e.d(1, 31), rjzBank)),
               {
                   "||||上年结转|||||借|2,000.00",
                   "01|01|08|记-0004|货款|转账支票-ZP001|主营业务收入(6001)|300.00||借|2,300.00",
                   "01|01|08|记-0005|付货款|电汇|主营业务收入(6001)||120.00|借|2,180.00",
                   "|01|08||本日合计|||300.00|120.00|借|2,180.00",
                   // A bill number without a settlement method shows nothing.
                   "01|01|09|记-0006|手续费||主营业务收入(6001)||10.00|借|2,170.00",
                   "|01|09||本日合计||||10.00|借|2,170.00",
                   "|01|||本月合计|||300.00|130.00|借|2,170.00",
                   "|01|||本年累计|||300.00|130.00|借|2,170.00",
               });
    // Codes only.
    RjzQuery q = e.query("1002", e.d(1, 1), e.d(1, 31), rjzBank);
    q.codeOnly = true;
    EXPECT_EQ(RjzRows(e.sys, q)[1].cell(rjKmOther), QStringLiteral("6001"));
    // The settlement column shows in the bank journal only.
    EXPECT_GT(rjzLayout(rjzBank, 0, 2026).columns[rjSettle].width, 0);
    EXPECT_EQ(rjzLayout(rjzCash, 0, 2026).columns[rjSettle].width, 0);
    EXPECT_EQ(rjzLayout(rjzCash, 0, 2026).columns[rjMd].caption, QStringLiteral("借方"));
    EXPECT_EQ(rjzLayout(rjzCash, 0, 2026).columns[rjYue].group, QStringLiteral("2026年"));
}

TEST(RjzEngine, ExpandedByCounterAccount)
{
    CashEnv e;
    RjzQuery q = e.query("1001", e.d(3, 1), e.d(3, 31));
    q.includeUnposted = true;
    // Not expanded: each line with its counter accounts as codes or names.
    q.codeOnly = true;
    EXPECT_EQ(RjzRows(e.sys, q)[1].cell(rjKmOther), QStringLiteral("6001,6002"));
    q.codeOnly = false;
    EXPECT_EQ(RjzRows(e.sys, q)[1].cell(rjKmOther), QStringLiteral("主营业务收入(6001),其他(6002)"));
    // Expanded: the receipt alone on its side shows one row per credit line; the line
    // without any counter line shows itself, so the balance keeps its amount.
    q.expand = true;
    expectRows(RjzRows(e.sys, q), {
                                      "||||月初余额|||||借|607.00",
                                      "03|03|10|记-0001|*混合||主营业务收入(6001)|60.00||借|667.00",
                                      "03|03|10|记-0001|*混合||其他(6002)|40.00||借|707.00",
                                      "03|03|10|记-0002|*混合|||5.00||借|712.00",
                                      "|03|10||本日合计|||105.00||借|712.00",
                                      "|03|||本月合计|||105.00||借|712.00",
                                      "|03|||本年累计|||262.00|50.00|借|712.00",
                                  });
    // A line that shares its side with another line shows itself with the names of its
    // counter accounts (no opening: the account has no balance).
    RjzQuery k = e.query("6002", e.d(3, 1), e.d(3, 31), rjzAny);
    k.includeUnposted = true;
    k.expand = true;
    const QVector<BookRow> rows = RjzRows(e.sys, k);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].kind, BookRowKind::Line);
    EXPECT_EQ(rows[0].cell(rjKmOther), QStringLiteral("库存现金(1001)"));
    EXPECT_EQ(rows[0].cell(rjMc), QStringLiteral("40.00"));
}

// A cash line alone on its side whose account stands on the other side too is written as
// it stands: the expanded journal's totals and balances are the unexpanded journal's and
// the voucher lines' sums.
TEST(RjzEngine, ExpandedLineWhoseAccountStandsTwiceIsWrittenAsItStands)
{
    CashEnv e;
    const struct { int inid; const char* code; double md, mc; } m4[] = {{1, "1001", 100, 0}, {2, "1001", 0, 30}, {3, "6001", 0, 70}};
    for (const auto& x : m4) {
        Line l;
        l.period = 4; l.ino = 1; l.inid = x.inid; l.ccode = QString::fromLatin1(x.code); l.md = Y(x.md); l.mc = Y(x.mc);
        e.line(l);
    }
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = ?, cdigest = '找零' WHERE iperiod = 4"), {e.d(4, 12)});
    RjzQuery q = e.query("1001", e.d(4, 1), e.d(4, 30));
    q.includeUnposted = true;
    const QVector<BookRow> plain = RjzRows(e.sys, q);
    q.expand = true;
    const QVector<BookRow> expanded = RjzRows(e.sys, q);
    ASSERT_EQ(expanded.size(), plain.size()) << qPrintable(texts(expanded).join(QLatin1Char('\n')));
    for (qsizetype i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(expanded[i].cell(rjMd), plain[i].cell(rjMd)) << "row " << i;
        EXPECT_EQ(expanded[i].cell(rjMc), plain[i].cell(rjMc)) << "row " << i;
        EXPECT_EQ(expanded[i].cell(rjMe), plain[i].cell(rjMe)) << "row " << i;
    }
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch WHERE ccode = '1001' AND iperiod = 4"));
    const auto total = std::find_if(expanded.begin(), expanded.end(), [](const BookRow& r) { return r.kind == BookRowKind::MonthTotal; });
    ASSERT_NE(total, expanded.end());
    EXPECT_EQ(Money::parse(total->cell(rjMd)), rs.money(QStringLiteral("d")));
    EXPECT_EQ(Money::parse(total->cell(rjMc)), rs.money(QStringLiteral("c")));
}

TEST(RjzFilter, KeepsTheLinesThatMeetTheConditionsAndSumsThem)
{
    CashEnv e;
    const QVector<BookRow> rows = RjzRows(e.sys, e.query("1002", e.d(1, 1), e.d(1, 31), rjzBank));
    // Rows: 0 opening, 1 记-0004 300 debit, 2 记-0005 120 credit, 3 day, 4 记-0006 10 credit, 5 day, 6 month, 7 year.
    const struct { const char* what; RjzFilterCond c; QVector<int> kept; const char* md; const char* mc; } cases[] = {
        {"none", {}, {1, 2, 4}, "300.00", "130.00"},
        {"digest", {.digest = QStringLiteral("货款")}, {1, 2}, "300.00", "120.00"},
        {"amount 120..120", {.amountFrom = QStringLiteral("120"), .amountTo = QStringLiteral("120.00")}, {2}, "", "120.00"},
        {"numbers 5..6", {.noFrom = 5, .noTo = 6}, {2, 4}, "", "130.00"},
        {"settlement", {.settle = QStringLiteral("202 转账支票")}, {1}, "300.00", ""},
        {"bill", {.bill = QStringLiteral("NO-BILL")}, {4}, "", "10.00"},
        {"dates", {.from = e.d(1, 9), .to = e.d(1, 9)}, {4}, "", "10.00"},
        {"counter code", {.counter = QStringLiteral("6001")}, {1, 2, 4}, "300.00", "130.00"},
        {"counter in another code", {.counter = QStringLiteral("001")}, {}, "", ""},
        {"type", {.sign = QStringLiteral("收 收款凭证")}, {}, "", ""},
    };
    for (const auto& k : cases) {
        const RjzFilterResult res = RjzFilter(e.sys, rows, k.c);
        ASSERT_EQ(res.keep.size(), rows.size() + 1) << k.what;
        QVector<int> kept;
        for (int i = 0; i < rows.size(); ++i)
            if (res.keep[i]) kept << i;
        EXPECT_EQ(kept, k.kept) << k.what;
        EXPECT_EQ(res.total.cell(rjDigest), QStringLiteral("合计"));
        EXPECT_EQ(res.total.cell(rjMd).toStdString(), std::string(k.md)) << k.what;
        EXPECT_EQ(res.total.cell(rjMc).toStdString(), std::string(k.mc)) << k.what;
        // Nothing kept: the row "合计" is hidden too.
        EXPECT_EQ(res.keep.last(), !kept.isEmpty()) << k.what;
    }
    // Auxiliary items, source system and user-defined items, on cells given here.
    QVector<BookRow> aux = rows;
    aux[1].cells[rjDept] = QStringLiteral("01");
    aux[1].cells[rjCus] = QStringLiteral("C1");
    aux[2].cells[rjOutSys] = QStringLiteral("AR");
    aux[4].cells[rjDef1 + 2] = QStringLiteral("甲");
    aux[4].cells[rjPerson] = QStringLiteral("P9");
    RjzFilterCond defined;
    defined.defines[2] = QStringLiteral("甲");
    const struct { const char* what; RjzFilterCond c; QVector<int> kept; } auxCases[] = {
        {"department", {.dept = QStringLiteral("01")}, {1}},
        {"department and customer", {.customer = QStringLiteral("C1"), .dept = QStringLiteral("01")}, {1}},
        {"customer not on any line", {.customer = QStringLiteral("C2")}, {}},
        {"person", {.person = QStringLiteral("P9")}, {4}},
        {"source: the ledger's own lines", {.source = QStringLiteral("GL")}, {1, 4}},
        {"source: another system", {.source = QStringLiteral("AR")}, {2}},
        {"user-defined item 3", defined, {4}},
    };
    for (const auto& k : auxCases) {
        const RjzFilterResult res = RjzFilter(e.sys, aux, k.c);
        QVector<int> kept;
        for (int i = 0; i < aux.size(); ++i)
            if (res.keep[i]) kept << i;
        EXPECT_EQ(kept, k.kept) << k.what;
    }
    // A second filter rewrites the row "合计" rather than adding another.
    QVector<BookRow> withTotal = rows;
    withTotal << RjzFilter(e.sys, rows, {}).total;
    ASSERT_TRUE(endsWithFilterTotal(withTotal));
    EXPECT_EQ(RjzFilter(e.sys, withTotal, {}).keep.size(), withTotal.size());
}

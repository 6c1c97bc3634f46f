// The general ledger's rows on a small posted year, cell by cell, in the amount and the
// foreign-currency styles; the per-currency records and the two ledger procedures.
#include "LedgerFixture.h"

#include "books/frame/CurrencyTotal.h"
#include "books/ledger/ZzEngine.h"
#include "platform/db/procs/LedgerProcs.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::ledger;
using namespace gl::test;

namespace {

// Visible cells of a row: month, digest, debit foreign and amount, credit foreign and amount,
// direction, balance foreign and amount, period. Day, voucher and quantities stay empty.
struct E {
    const char *month, *digest, *dfc, *damt, *cfc, *camt, *dir, *bfc, *bamt, *period;
};

void expectRows(const ZzBook& b, const std::vector<E>& want)
{
    ASSERT_EQ(b.rows.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i);
        const QStringList& c = b.rows[qsizetype(i)].cells;
        ASSERT_EQ(c.size(), slColCount);
        const E& w = want[i];
        EXPECT_EQ(c[colMonth], QString::fromUtf8(w.month));
        EXPECT_EQ(c[colDay], QString());
        EXPECT_EQ(c[colVoucher], QString());
        EXPECT_EQ(c[colDigest], QString::fromUtf8(w.digest));
        EXPECT_EQ(c[colDebitQty], QString());
        EXPECT_EQ(c[colDebitFc], QString::fromUtf8(w.dfc));
        EXPECT_EQ(c[colDebitAmt], QString::fromUtf8(w.damt));
        EXPECT_EQ(c[colCreditQty], QString());
        EXPECT_EQ(c[colCreditFc], QString::fromUtf8(w.cfc));
        EXPECT_EQ(c[colCreditAmt], QString::fromUtf8(w.camt));
        EXPECT_EQ(c[colDir], QString::fromUtf8(w.dir));
        EXPECT_EQ(c[colBalQty], QString());
        EXPECT_EQ(c[colBalFc], QString::fromUtf8(w.bfc));
        EXPECT_EQ(c[colBalAmt], QString::fromUtf8(w.bamt));
        EXPECT_EQ(c[colPeriod], QString::fromUtf8(w.period));
    }
}

ZzBook book(LedgerEnv& e, const char* code, int style, bool unposted = false)
{
    return FillSlZzRows(e.sys, {QString::fromLatin1(code), unposted, style});
}

} // namespace

TEST(ZzEngine, DebitSuperiorInAmountAndForeignStyles)
{
    LedgerEnv e;
    const ZzBook je = book(e, "8801", styleJe);
    EXPECT_EQ(je.title, QStringLiteral("科目8801总账"));
    EXPECT_EQ(je.accountText, QStringLiteral("科目：科目8801(8801)"));
    expectRows(je, {
        {"", "上年结转", "", "", "", "", "借", "", "1,710.00", ""},
        {"01", "本月合计", "", "271.00", "", "", "借", "", "1,981.00", "1"},
        {"01", "本年累计", "", "271.00", "", "", "", "", "", "1"},
        {"03", "本月合计", "", "92.00", "", "300.00", "借", "", "1,773.00", "3"},
        {"03", "本年累计", "", "363.00", "", "300.00", "", "", "", "3"},
    });

    // Foreign style: the sub-accounts keep three currencies, so each foreign one gets its rows.
    const ZzBook wb = book(e, "8801", styleWbJe);
    expectRows(wb, {
        {"", "上年结转", "", "", "", "", "借", "", "1,710.00", ""},
        {"", "  美元", "", "", "", "", "", "100.00", "", ""},
        {"01", "本月合计", "", "271.00", "", "", "借", "", "1,981.00", "1"},
        {"01", "  美元", "10.00", "", "", "", "", "110.00", "", "1"},
        {"01", "本年累计", "", "271.00", "", "", "", "", "", "1"},
        {"01", "  美元", "10.00", "", "", "", "", "", "", "1"},
        {"03", "本月合计", "", "92.00", "", "300.00", "借", "", "1,773.00", "3"},
        {"03", "  港币", "100.00", "", "", "", "", "100.00", "", "3"},
        {"03", "本年累计", "", "363.00", "", "300.00", "", "", "", "3"},
        {"03", "  美元", "10.00", "", "", "", "", "", "", "3"},
        {"03", "  港币", "100.00", "", "", "", "", "", "", "3"},
    });
    // The quantity-and-amount style shows no currency rows.
    EXPECT_EQ(book(e, "8801", styleSlJe).rows.size(), je.rows.size());
}

TEST(ZzEngine, CreditSuperiorAndLastGradeAccounts)
{
    LedgerEnv e;
    const std::vector<E> credit = {
        {"", "上年结转", "", "", "", "", "贷", "", "1,710.00", ""},
        {"01", "本月合计", "", "", "", "271.00", "贷", "", "1,981.00", "1"},
        {"01", "本年累计", "", "", "", "271.00", "", "", "", "1"},
        {"03", "本月合计", "", "300.00", "", "92.00", "贷", "", "1,773.00", "3"},
        {"03", "本年累计", "", "300.00", "", "363.00", "", "", "", "3"},
    };
    expectRows(book(e, "8802", styleJe), credit);
    // Sub-accounts in one currency: no currency rows in the foreign style either.
    expectRows(book(e, "8802", styleWbJe), credit);

    // A last-grade account without an opening: "平" and an empty balance.
    expectRows(book(e, "880202", styleJe), {
        {"", "上年结转", "", "", "", "", "平", "", "", ""},
        {"03", "本月合计", "", "", "", "92.00", "贷", "", "92.00", "3"},
        {"03", "本年累计", "", "", "", "92.00", "", "", "", "3"},
    });
    // A last-grade US-dollar account shows its foreign figures on the total rows themselves.
    expectRows(book(e, "880102", styleWbJe), {
        {"", "上年结转", "", "", "", "", "借", "100.00", "710.00", ""},
        {"01", "本月合计", "10.00", "71.00", "", "", "借", "110.00", "781.00", "1"},
        {"01", "本年累计", "10.00", "71.00", "", "", "", "", "", "1"},
    });
}

// A credit superior with a US-dollar sub-account: its currency row shows the foreign balance
// on the credit side as a positive figure, like the amount balance.
TEST(ZzEngine, CreditSuperiorWithAForeignSubAccount)
{
    LedgerEnv e;
    e.code(QStringLiteral("880203"), 2, true, QStringLiteral("美元"), {}, false, false, false);
    e.opening(QStringLiteral("880203"), Y(-500), Y(70), QStringLiteral("美元"));
    expectRows(book(e, "8802", styleWbJe), {
        {"", "上年结转", "", "", "", "", "贷", "", "2,210.00", ""},
        {"", "  美元", "", "", "", "", "", "70.00", "", ""},
        {"01", "本月合计", "", "", "", "271.00", "贷", "", "2,481.00", "1"},
        {"01", "本年累计", "", "", "", "271.00", "", "", "", "1"},
        {"03", "本月合计", "", "300.00", "", "92.00", "贷", "", "2,273.00", "3"},
        {"03", "本年累计", "", "300.00", "", "363.00", "", "", "", "3"},
    });
}

TEST(ZzEngine, UnpostedLinesOnlyWhenAsked)
{
    LedgerEnv e;
    EXPECT_EQ(book(e, "8801", styleJe).rows.size(), 5);
    const ZzBook d = book(e, "8801", styleJe, true);
    ASSERT_EQ(d.rows.size(), 7);
    expectRows(ZzBook{.rows = d.rows.mid(5)}, {
        {"04", "本月合计", "", "50.00", "", "", "借", "", "1,823.00", "4"},
        {"04", "本年累计", "", "413.00", "", "300.00", "", "", "", "4"},
    });
    const ZzBook c = book(e, "8802", styleJe, true);
    expectRows(ZzBook{.rows = c.rows.mid(3)}, {
        {"03", "本月合计", "", "300.00", "", "92.00", "贷", "", "1,773.00", "3"},
        {"03", "本年累计", "", "300.00", "", "363.00", "", "", "", "3"},
        {"04", "本月合计", "", "", "", "50.00", "贷", "", "1,823.00", "4"},
        {"04", "本年累计", "", "300.00", "", "413.00", "", "", "", "4"},
    });
    // A voided unposted line counts nowhere.
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE iperiod = 4"));
    EXPECT_EQ(book(e, "8801", styleJe, true).rows.size(), 5);
}

TEST(ZzEngine, LedgerStartingAfterMonthOneOpensWithItsBalance)
{
    LedgerEnv e(3);
    ASSERT_EQ(ledger::GetStartMonth(e.sys), 3);
    const ZzBook b = book(e, "8801", styleJe);
    EXPECT_EQ(b.firstMonth, 3);
    expectRows(b, {
        {"", "期初余额", "", "", "", "", "借", "", "1,981.00", ""},
        {"03", "本月合计", "", "92.00", "", "300.00", "借", "", "1,773.00", "3"},
        // The year's figures include the months before the start.
        {"03", "本年累计", "", "363.00", "", "300.00", "", "", "", "3"},
    });
}

TEST(ZzEngine, UnknownAccountIsRefused)
{
    LedgerEnv e;
    EXPECT_THROW(book(e, "9999", styleJe), std::invalid_argument);
}

TEST(ZzEngine, ManyLedgersReadTogetherAreTheLedgersOfEachAccount)
{
    LedgerEnv e;
    // A superior, its sub-accounts (leaves shared between books), a code twice, another
    // first-grade account: in every style, with and without the unposted lines.
    const QStringList codes{QStringLiteral("8801"), QStringLiteral("880101"), QStringLiteral("880102"), QStringLiteral("880103"),
                            QStringLiteral("8802"), QStringLiteral(" 8801 ")};
    for (bool unposted : {false, true})
        for (int style : {styleJe, styleSlJe, styleWbJe, styleSlWb}) {
            SCOPED_TRACE(::testing::Message() << "unposted " << unposted << " style " << style);
            const QVector<ZzBook> all = FillSlZzBooks(e.sys, codes, unposted, style);
            ASSERT_EQ(all.size(), codes.size());
            for (qsizetype i = 0; i < codes.size(); ++i) {
                const ZzBook one = FillSlZzRows(e.sys, {codes[i], unposted, style});
                EXPECT_EQ(all[i].code, one.code);
                EXPECT_EQ(all[i].title, one.title);
                EXPECT_EQ(all[i].accountText, one.accountText);
                ASSERT_EQ(all[i].rows.size(), one.rows.size()) << one.code.toStdString();
                for (qsizetype r = 0; r < one.rows.size(); ++r) {
                    EXPECT_EQ(all[i].rows[r].kind, one.rows[r].kind);
                    EXPECT_EQ(all[i].rows[r].cells, one.rows[r].cells) << one.code.toStdString() << " row " << r;
                }
            }
        }
    // The unposted lines reach every book of the batch that holds their account.
    const QVector<ZzBook> withUnposted = FillSlZzBooks(e.sys, {QStringLiteral("8801"), QStringLiteral("8802")}, true, styleJe);
    EXPECT_EQ(withUnposted[0].rows.size(), 7);
    EXPECT_EQ(withUnposted[1].rows.size(), book(e, "8802", styleJe, true).rows.size());
    // An unknown code refuses the whole batch.
    EXPECT_THROW(FillSlZzBooks(e.sys, {QStringLiteral("8801"), QStringLiteral("9999")}, false, styleJe), std::invalid_argument);
    EXPECT_TRUE(FillSlZzBooks(e.sys, {}, false, styleJe).isEmpty());
}

TEST(ZzEngine, AccountListOfAQuery)
{
    LedgerEnv e;
    ZzCond c;
    c.kmStart = QStringLiteral("8801");
    c.kmEnd = QStringLiteral("8801");
    c.gradeStart = 1;
    c.gradeEnd = 2;
    // The end bound keeps the end account's sub-accounts.
    EXPECT_EQ(ZzAccounts(e.sys, c), (QStringList{QStringLiteral("8801 科目8801"), QStringLiteral("880101 科目880101"),
                                                  QStringLiteral("880102 科目880102"), QStringLiteral("880103 科目880103")}));
    c.kmEnd = QStringLiteral("8802");
    c.gradeEnd = 1;
    EXPECT_EQ(ZzAccounts(e.sys, c), (QStringList{QStringLiteral("8801 科目8801"), QStringLiteral("8802 科目8802")}));
    c.allEnd = true;
    EXPECT_EQ(ZzAccounts(e.sys, c).size(), 5);
}

TEST(LedgerProcs, GlCodeAndCodeExchBeginSumLastGradesByCurrency)
{
    LedgerEnv e;
    const auto moves = procs::GL_glCode(*e.c, QStringLiteral("8801%"), 1, 12);
    ASSERT_EQ(moves.size(), 4u); // period 1: local, 美元; period 3: local, 港币
    EXPECT_EQ(moves[0].iPeriod, 1);
    EXPECT_TRUE(moves[0].exchNull);
    EXPECT_EQ(moves[0].md, Y(200));
    EXPECT_EQ(moves[1].cexch_name, QStringLiteral("美元"));
    EXPECT_EQ(moves[1].md_f, Y(10));
    EXPECT_EQ(moves[2].iPeriod, 3);
    EXPECT_EQ(moves[2].mc, Y(300));
    EXPECT_EQ(moves[3].cexch_name, QStringLiteral("港币"));
    EXPECT_EQ(procs::GL_glCode(*e.c, QStringLiteral("8801%"), 4, 12).size(), 0u);
    EXPECT_EQ(procs::GL_glCode(*e.c, QStringLiteral("8801%"), 4, 12, true).size(), 1u);
    // A code is a bound value: a quote or a wildcard in it matches nothing.
    EXPECT_EQ(procs::GL_glCode(*e.c, QStringLiteral("88'%"), 1, 12).size(), 0u);
    EXPECT_EQ(procs::GL_glCode(*e.c, QStringLiteral("88_1%"), 1, 12).size(), 0u);

    const auto open4 = procs::GL_CodeExchBegin(*e.c, QStringLiteral("8801%"), 4, false);
    ASSERT_EQ(open4.size(), 3u); // local, 港币, 美元 (by name)
    Money me, md, mc;
    for (const auto& r : open4) { me += r.Me; md += r.md; mc += r.mc; }
    EXPECT_EQ(me, Y(1773));
    EXPECT_EQ(md, Y(363));
    EXPECT_EQ(mc, Y(300));
    // Read by the known last-grade accounts, the year gives the same figures.
    const std::vector<procs::LeafAccount> leaves{{QStringLiteral("880101"), {}, false},
                                                 {QStringLiteral("880102"), QStringLiteral("美元"), false},
                                                 {QStringLiteral("880103"), QStringLiteral("港币"), false}};
    const auto byLeaves = procs::glCodeOf(procs::GL_CodeYear(*e.c, leaves, true), 1, 12);
    const auto byPattern = procs::GL_glCode(*e.c, QStringLiteral("8801%"), 1, 12, true);
    ASSERT_EQ(byLeaves.size(), byPattern.size());
    for (size_t i = 0; i < byLeaves.size(); ++i) {
        EXPECT_EQ(byLeaves[i].iPeriod, byPattern[i].iPeriod);
        EXPECT_EQ(byLeaves[i].cexch_name, byPattern[i].cexch_name);
        EXPECT_EQ(byLeaves[i].md, byPattern[i].md);
        EXPECT_EQ(byLeaves[i].mc, byPattern[i].mc);
        EXPECT_EQ(byLeaves[i].md_f, byPattern[i].md_f);
    }
    const auto withUnposted = procs::GL_CodeExchBegin(*e.c, QStringLiteral("8802%"), 5, true);
    Money me2;
    for (const auto& r : withUnposted) me2 += r.Me;
    EXPECT_EQ(me2, Y(-1823));
}

TEST(CurrencyTotal, RecordOperations)
{
    CurrencyTotal t;
    CurrencyTotal m;
    struct Step { Money d, c; Money me; const char *dir, *en; };
    const Step steps[] = {{Y(100), Y(0), Y(100), "借", "Dr"}, {Y(0), Y(150), Y(-50), "贷", "Cr"}, {Y(50), Y(0), Y(0), "平", "-"}};
    for (const Step& s : steps) {
        m = CurrencyTotal();
        m.md = s.d;
        m.mc = s.c;
        m.me = Y(999); // a movement's own balance is not read
        AddBalanceRow(m, t);
        EXPECT_EQ(t.me, s.me);
        EXPECT_EQ(t.cendd_c, QString::fromUtf8(s.dir));
        EXPECT_EQ(t.cendd_c_engl, QString::fromUtf8(s.en));
    }
    CurrencyTotal k;
    k.cexch_name = QStringLiteral("美元");
    k.bUsed = true;
    k.md = Y(5);
    k.me = Y(80);
    k.cendd_c = QStringLiteral("借");
    ClearBalanceRow(k);
    EXPECT_EQ(k.me, Y(80));
    EXPECT_EQ(k.cendd_c, QStringLiteral("借"));
    EXPECT_TRUE(k.cexch_name.isEmpty());
    EXPECT_FALSE(k.bUsed);
    EXPECT_EQ(k.md, Y(0));
    ClearBalanceRowFlat(k);
    EXPECT_EQ(k.me, Y(0));
    EXPECT_EQ(k.cendd_c, QStringLiteral("平"));
    k.md = Y(3);
    k.nd_s = 2;
    EXPECT_TRUE(IsBalanceRowZero(k, false));
    EXPECT_FALSE(IsBalanceRowZero(k, true));

    // A currency missing from the list gets an element of its own, never the total.
    QStringList names{QStringLiteral("人民币"), QStringLiteral("美元")};
    CurrencyTotals rows = InitCurrencyRows(names);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(CurrencyElement(rows, names, QStringLiteral("美元"), QStringLiteral("人民币")), 1);
    EXPECT_EQ(CurrencyElement(rows, names, QString(), QStringLiteral("人民币")), 0);
    EXPECT_EQ(CurrencyElement(rows, names, QStringLiteral("人民币"), QStringLiteral("人民币")), 0);
    EXPECT_EQ(CurrencyElement(rows, names, QStringLiteral("欧元"), QStringLiteral("人民币")), 2);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(names.value(2), QStringLiteral("欧元"));
    EXPECT_TRUE(rows.back().cexch_name.isEmpty());
}

TEST(CurrencyTotal, CurrencyListAndSameCurrency)
{
    LedgerEnv e;
    const QStringList names = CountCurrencies(*e.c, QStringLiteral("人民币"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港币")}));
    // The ledger's chart: a parent whose subordinates keep different currencies, one whose
    // subordinates keep one, a prefix of no account.
    const auto ctx = ZzLoadContext(e.sys);
    EXPECT_FALSE(IsSameCurrency(*ctx, QStringLiteral("8801")));
    EXPECT_TRUE(IsSameCurrency(*ctx, QStringLiteral("8802")));
    EXPECT_TRUE(IsSameCurrency(*ctx, QStringLiteral("7777")));
    // An account is found by its whole code only.
    KmPro k;
    EXPECT_TRUE(e.sys.GetKmPro(QStringLiteral("8801"), k));
    EXPECT_FALSE(e.sys.GetKmPro(QStringLiteral("880"), k));
}

// Row texts of the books: work rows of detail books and journals, opening rows, the rows of
// the general-ledger grid, and the small text routines.
#include "books/frame/BookRowText.h"
#include "platform/print/PrintData.h"
#include "platform/session/SysObject.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;

namespace {

Money y(double v) { return Money::fromDouble(v); }

// The surroundings of a row text, without a database: two decimals for quantity and price, and
// functions in place of the look-ups. fixedRate decides whether a row may show the rate given by
// fixedRateOf.
BookTextEnv env(bool fixedRate = false)
{
    BookTextEnv e;
    e.qtyDecimals = 2;
    e.priceDecimals = 2;
    e.fixedRate = fixedRate;
    e.curName = QStringLiteral("人民币");
    // Pads the month to two digits, so month 3 gives "2026.03".
    e.monthText = [](int p) { return QStringLiteral("2026.%1").arg(p, 2, 10, QLatin1Char('0')); };
    e.currency = [](const QString& name, ExchRec& out) {
        // Only 美元 is known. For any other name the function returns false and leaves out
        // untouched, which the unknown-currency test uses.
        if (name != QStringLiteral("美元")) return false;
        out.Name = name;
        // Gives the fixed rate its four decimals: 7.1 is expected as "7.1000".
        out.RateDecimals = 4;
        out.Divide = false;
        out.Found = true;
        return true;
    };
    // Differs on purpose from the 7 that the amounts in the tests give, so the two sources of a
    // rate can be told apart.
    e.fixedRateOf = [](const QString&, int) { return 7.1; };
    return e;
}

// foreign sets the flag and the currency name together, and unit sets the quantity unit. The tests
// use the pair to choose which columns an account has at all.
KmPro account(bool foreign, bool unit)
{
    KmPro a;
    a.Code = QStringLiteral("1002");
    a.Name = QStringLiteral("银行存款");
    a.Flag135 = foreign;
    a.CurName = foreign ? QStringLiteral("美元") : QString();
    a.Unit = unit ? QStringLiteral("吨") : QString();
    return a;
}

// Three groups of debit, credit and balance: amounts, foreign amounts, quantities. A credit
// balance is passed as a negative number.
CurrencyTotal rec(double md, double mc, double me, double mdf = 0, double mcf = 0, double mef = 0, double nd = 0,
                  double nc = 0, double ne = 0)
{
    CurrencyTotal r;
    r.md = y(md);
    r.mc = y(mc);
    r.me = y(me);
    r.md_f = y(mdf);
    r.mc_f = y(mcf);
    r.me_f = y(mef);
    r.nd_s = nd;
    r.nc_s = nc;
    r.ne_s = ne;
    // The direction comes from the amount balance alone. A record with me = 0 and a foreign
    // balance therefore needs its direction given from outside, as the sub-row test does.
    r.cendd_c = directionText(r.me);
    r.bUsed = true;
    return r;
}

} // namespace

// Zero gives an empty text rather than "0.00", and so does a missing date. A per-currency digest
// is recognised by its two leading spaces, plain or full-width; a single space is not enough.
TEST(BookRowText, MoneyAndDateTexts)
{
    EXPECT_EQ(FormatMoney(Money(), true), QString());
    EXPECT_EQ(FormatMoney(y(1234.5), true), QStringLiteral("1,234.50"));
    EXPECT_EQ(FormatMoney(y(1234.5), false), QStringLiteral("1234.50"));
    EXPECT_EQ(FormatMoney(y(-3), true), QStringLiteral("-3.00"));
    EXPECT_EQ(FormatDateTail(QDate(2004, 4, 21)), QStringLiteral("_2004.04.21"));
    EXPECT_EQ(FormatDateTail(QVariant()), QString());
    EXPECT_TRUE(isCurrencySubRowDigest(QStringLiteral("  美元")));
    EXPECT_TRUE(isCurrencySubRowDigest(QString(QChar(0x3000)) + QChar(0x3000) + QStringLiteral("美元")));
    EXPECT_FALSE(isCurrencySubRowDigest(QStringLiteral(" 美元")));
}

TEST(BookRowText, DetailRowKindsAmountOnlyAndNoRate)
{
    // An account with both currency and quantity, so a blank column below is due to the row kind
    // and not to the account.
    const KmPro a = account(true, true);
    // 100 debit, balance 350; foreign 14 debit, balance 50; quantity 2 in, balance 5. The price
    // expected below is 50 / 5 = 10.00.
    const CurrencyTotal r = rec(100, 0, 350, 14, 0, 50, 2, 0, 5);
    // Kind 23: month 3, amount only.
    BookWorkRow w = FillBookRowText(23, QStringLiteral("05"), QStringLiteral("收款"), r, a, QString(), env());
    EXPECT_EQ(w.value("Yue"), QStringLiteral("03"));
    EXPECT_EQ(w.value("Ri"), QStringLiteral("05"));
    EXPECT_EQ(w.value("smd"), QStringLiteral("100.00"));
    // The credit is zero, and zero is written as an empty text.
    EXPECT_EQ(w.value("smc"), QString());
    EXPECT_EQ(w.value("sCendd_c"), QStringLiteral("借"));
    EXPECT_EQ(w.value("Smend"), QStringLiteral("350.00"));
    for (const char* f : {"smd_f", "sme_f", "snd_s", "Sne_s", "aprice", "aFrat"}) EXPECT_EQ(w.value(QLatin1String(f)), QString()) << f;
    EXPECT_EQ(w.value("iBook"), QStringLiteral("1"));
    // Kind 3: every column, rate from the amounts (350 / 50 = 7).
    w = FillBookRowText(3, QStringLiteral("05"), QStringLiteral("收款"), r, a, QString(), env());
    EXPECT_EQ(w.value("smd_f"), QStringLiteral("14.00"));
    EXPECT_EQ(w.value("sme_f"), QStringLiteral("50.00"));
    EXPECT_EQ(w.value("snd_s"), QStringLiteral("2.00"));
    EXPECT_EQ(w.value("Sne_s"), QStringLiteral("5.00"));
    EXPECT_EQ(w.value("aprice"), QStringLiteral("10.00")); // foreign balance / quantity
    // Checks only that a rate is there; its exact text is checked in the fixed-rate case at the
    // end.
    EXPECT_FALSE(w.value("aFrat").isEmpty());
    // Kind 73: month 3 amount only, and no rate either.
    w = FillBookRowText(73, QString(), QStringLiteral("本月合计"), r, a, QString(), env());
    EXPECT_EQ(w.value("aFrat"), QString());
    // Kind 53: all but the rate.
    w = FillBookRowText(53, QString(), QStringLiteral("本月合计"), r, a, QString(), env());
    EXPECT_EQ(w.value("aFrat"), QString());
    EXPECT_EQ(w.value("sme_f"), QStringLiteral("50.00"));
    // A set at fixed rates shows the month's rate on rows without "日".
    w = FillBookRowText(3, QString(), QStringLiteral("本月合计"), r, a, QString(), env(true));
    // The fixed rate wins: the amounts alone would give 350 / 50 = 7.
    EXPECT_EQ(w.value("aFrat"), QStringLiteral("7.1000"));
}

TEST(BookRowText, DayTotalMonthTotalAndCreditBalance)
{
    const KmPro a = account(false, true);
    // A four-digit day text carries month and day: "0315" gives month 03 and day 15. With an empty
    // one the month comes from the kind and the day stays blank.
    BookWorkRow w = FillBookRowText(3, QStringLiteral("0315"), QStringLiteral("本日合计"), rec(1, 0, 1), a, QString(), env());
    EXPECT_EQ(w.value("Yue"), QStringLiteral("03"));
    EXPECT_EQ(w.value("Ri"), QStringLiteral("15"));
    w = FillBookRowText(3, QString(), QStringLiteral("本月合计"), rec(1, 0, 1), a, QString(), env());
    EXPECT_EQ(w.value("Yue"), QStringLiteral("03"));
    EXPECT_EQ(w.value("Ri"), QString());
    // A credit balance is shown without its sign. -250 becomes 贷 and 250.00, and the quantity -5
    // becomes 5.00.
    w = FillBookRowText(3, QString(), QStringLiteral("x"), rec(0, 250, -250, 0, 0, 0, 0, 5, -5), a, QString(), env());
    EXPECT_EQ(w.value("sCendd_c"), QStringLiteral("贷"));
    EXPECT_EQ(w.value("Smend"), QStringLiteral("250.00"));
    EXPECT_EQ(w.value("Sne_s"), QStringLiteral("5.00"));
    // Per-currency sub-row: only foreign columns, signed after the direction text.
    w = FillBookRowText(3, QString(), QStringLiteral("  美元"), rec(10, 20, 0, 1, 2, -30), a, QStringLiteral("贷"), env());
    // The foreign balance is -30. It shows as 30.00 because the direction passed in is 贷; the
    // record's own amount balance is 0 and could not tell.
    EXPECT_EQ(w.value("sme_f"), QStringLiteral("30.00"));
    EXPECT_EQ(w.value("smd_f"), QStringLiteral("1.00"));
    // Month and amount columns stay blank on a sub-row, even though the record holds 10 and 20.
    EXPECT_EQ(w.value("Yue"), QString());
    EXPECT_EQ(w.value("smd"), QString());
}

TEST(BookRowText, UnknownCurrencyFailsTheRowInsteadOfWritingHalf)
{
    KmPro a = account(true, false);
    // A name the currency function of env() does not know, which makes it return false.
    a.CurName = QStringLiteral("欧元");
    EXPECT_ANY_THROW(FillBookRowText(3, QString(), QStringLiteral("x"), rec(1, 0, 1, 1, 0, 1), a, QString(), env()));
}

// Opening rows differ by month: month 1 carries the balance over as 上年结转, a later month starts
// with 期初余额. Currencies without figures get no row.
TEST(BookRowText, BalanceRowsAndOpeningRows)
{
    const KmPro a = account(false, false);
    // A per-currency sub-row without foreign figures is not written.
    EXPECT_TRUE(FillBalanceRowText(1, QStringLiteral("  美元"), rec(10, 0, 10), a, QString(), env()).isEmpty());
    // The balance of -80 is shown as 80.00 beside the direction passed in.
    BookWorkRow w = FillBalanceRowText(1, QStringLiteral("期初余额"), rec(0, 0, -80), a, QStringLiteral("贷"), env());
    EXPECT_EQ(w.value("cCode"), QStringLiteral("1002"));
    EXPECT_EQ(w.value("sCendd_c"), QStringLiteral("贷"));
    EXPECT_EQ(w.value("Smend"), QStringLiteral("80.00"));

    KmPro parent = a;
    // No longer a last-grade account, so the opening rows are tried on an account that has others
    // under it.
    parent.IsEnd = false;
    const QStringList names{QStringLiteral("人民币"), QStringLiteral("美元")};
    // One record more than there are names. The record at the index of 人民币 stays at its default,
    // and no row appears for that name: two rows are expected, the opening row and the one for 美元.
    QVector<CurrencyTotal> recs(3);
    recs[1] = rec(0, 0, 700, 0, 0, 100);
    recs[2] = rec(0, 0, 1000, 0, 0, 100);
    QVector<BookWorkRow> rows;
    EXPECT_EQ(AddOpeningRows(parent, 1, 2, names, recs, rows, env()), 2);
    EXPECT_EQ(rows[0].value("cDigest"), QStringLiteral("上年结转"));
    EXPECT_EQ(rows[1].value("cDigest"), QStringLiteral("  美元"));
    EXPECT_EQ(rows[1].value("sme_f"), QStringLiteral("100.00"));
    // Emptied so that index 0 is the row of the next call.
    rows.clear();
    EXPECT_EQ(AddOpeningRows(parent, 4, 1, names, recs, rows, env()), 1);
    EXPECT_EQ(rows[0].value("cDigest"), QStringLiteral("期初余额"));
    rows.clear();
    QVector<CurrencyTotal> zero(3);
    // With nothing but zero records no row is written, not even the opening one, and the count
    // returned is 0.
    EXPECT_EQ(AddOpeningRows(parent, 4, 2, names, zero, rows, env()), 0);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(BookRowText, SmallRoutines)
{
    // The code of a "code  name" entry, whole.
    struct Word {
        const char* text;
        const char* code;
    };
    // A leading space is skipped and a letter in front stays part of the code. An empty text gives
    // an empty code.
    for (const Word& w : {Word{"1001  库存现金", "1001"}, Word{" X1001 现金 ", "X1001"}, Word{"1122", "1122"}, Word{"", ""}})
        EXPECT_EQ(CutFirstWord(QString::fromUtf8(w.text)), QString::fromUtf8(w.code)) << w.text;
    // The set starts in April 2026. That year begins with month 4, and the year after it with
    // month 1.
    EXPECT_EQ(GetStartMonth(2026, 4, 2026), 4);
    EXPECT_EQ(GetStartMonth(2026, 4, 2027), 1);
    EXPECT_EQ(GetStartMonth(2026, 1, 2026), 1);
}

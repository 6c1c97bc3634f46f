// Saving openings into GL_accsum for an account and its superiors; loading them back.
#include "OpeningFixture.h"

#include "opening/QcMod.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

TEST(OpeningEngine, StartMonthOneWritesTwelveRowsForAccountAndSuperior)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    e.LoadCode();
    const int leaf = e.indexOf(QStringLiteral("100201"));
    ASSERT_GE(leaf, 0);
    EXPECT_FALSE(e.rows()[leaf].HasSum);

    e.InsertUpdateSum(leaf, {}, {}, yuan("1000.00"));
    for (const QString& code : {QStringLiteral("100201"), QStringLiteral("1002")}) {
        EXPECT_EQ(set.rowCount(code), 12) << code.toStdString();
        for (int p = 1; p <= 12; ++p)
            EXPECT_EQ(set.row(code, p), QStringLiteral("借/Dr 1000.00 0.00 0.00 借/Dr 1000.00")) << code.toStdString() << p;
    }
    EXPECT_EQ(e.rows()[e.indexOf(QStringLiteral("1002"))].QcYe, yuan("1000"));

    // A sibling moves the superior by its own amount; a change to the other side flips it.
    e.InsertUpdateSum(e.indexOf(QStringLiteral("100202")), {}, {}, yuan("500"));
    EXPECT_EQ(set.row(QStringLiteral("1002"), 7), QStringLiteral("借/Dr 1500.00 0.00 0.00 借/Dr 1500.00"));
    e.InsertUpdateSum(leaf, {}, {}, yuan("-1600"));
    EXPECT_EQ(set.row(QStringLiteral("100201"), 12), QStringLiteral("贷/Cr 1600.00 0.00 0.00 贷/Cr 1600.00"));
    EXPECT_EQ(set.row(QStringLiteral("1002"), 1), QStringLiteral("贷/Cr 1100.00 0.00 0.00 贷/Cr 1100.00"));
    e.InsertUpdateSum(leaf, {}, {}, yuan("-500"));
    EXPECT_EQ(set.row(QStringLiteral("1002"), 3), QStringLiteral("平/- 0.00 0.00 0.00 平/- 0.00"));

    // What is stored comes back on the next load, superiors included.
    QcEngine again(set.context());
    again.LoadCode();
    EXPECT_EQ(again.rows()[again.indexOf(QStringLiteral("100201"))].QcYe, yuan("-500"));
    EXPECT_EQ(again.rows()[again.indexOf(QStringLiteral("1002"))].QcYe, Money());
    EXPECT_TRUE(again.rows()[again.indexOf(QStringLiteral("1002"))].HasSum);
}

TEST(OpeningEngine, LaterStartMonthKeepsYearOpeningAndAccumulation)
{
    OpeningSet set(4);
    QcEngine e(set.context());
    e.LoadCode();
    ASSERT_TRUE(e.HasFirstMon());
    // debit-natured: year opening = 1000 + 100 - 300 = 800
    e.InsertUpdateSum(e.indexOf(QStringLiteral("100201")), yuan("300"), yuan("100"), yuan("1000"));
    for (const QString& code : {QStringLiteral("100201"), QStringLiteral("1002")}) {
        EXPECT_EQ(set.row(code, 1), QStringLiteral("借/Dr 800.00 300.00 100.00 借/Dr 1000.00")) << code.toStdString();
        for (int p = 2; p <= 12; ++p)
            EXPECT_EQ(set.row(code, p), QStringLiteral("借/Dr 1000.00 0.00 0.00 借/Dr 1000.00")) << code.toStdString() << p;
    }
    const QcCode& top = e.rows()[e.indexOf(QStringLiteral("1002"))];
    EXPECT_EQ(top.NcYe, yuan("800"));
    EXPECT_EQ(top.LjJf, yuan("300"));
    EXPECT_EQ(top.LjDf, yuan("100"));

    // credit-natured: year opening = opening + debit - credit = 200 + 50 - 400 = -150 (debit side)
    e.InsertUpdateSum(e.indexOf(QStringLiteral("4001")), yuan("50"), yuan("400"), yuan("200"));
    EXPECT_EQ(set.row(QStringLiteral("4001"), 1), QStringLiteral("借/Dr 150.00 50.00 400.00 贷/Cr 200.00"));
    EXPECT_EQ(set.row(QStringLiteral("4001"), 4), QStringLiteral("贷/Cr 200.00 0.00 0.00 贷/Cr 200.00"));

    // The superior follows later changes by their difference only.
    e.InsertUpdateSum(e.indexOf(QStringLiteral("100202")), yuan("10"), yuan("0"), yuan("50"));
    EXPECT_EQ(set.row(QStringLiteral("1002"), 1), QStringLiteral("借/Dr 840.00 310.00 100.00 借/Dr 1050.00"));

    QcEngine again(set.context());
    again.LoadCode();
    const QcCode& r = again.rows()[again.indexOf(QStringLiteral("4001"))];
    EXPECT_EQ(r.QcYe, yuan("200"));
    EXPECT_EQ(r.NcYe, yuan("-150"));
}

TEST(OpeningEngine, ForeignAmountsKeepTheirMeaningWhenTheDirectionChanges)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    e.LoadCode();
    const int acc = e.indexOf(QStringLiteral("100202"));
    const int wb = e.indexOf(QStringLiteral("100202"), kindForeign);
    ASSERT_GE(wb, 0);
    EXPECT_EQ(e.rows()[acc].Link1, wb);
    EXPECT_EQ(e.rows()[wb].Link1, acc);
    EXPECT_EQ(e.rows()[wb].Unit, QStringLiteral("美元"));

    EXPECT_TRUE(e.accountValueMissing(wb, colQcYe));       // "请先输入金额！"
    e.InsertUpdateSum(acc, {}, {}, yuan("1000"));
    EXPECT_FALSE(e.accountValueMissing(wb, colQcYe));
    e.InsertUpdateSum(wb, {}, {}, yuan("150"));
    EXPECT_EQ(set.row(QStringLiteral("100202"), 5, true), QStringLiteral("借 150.00 150.00"));
    EXPECT_TRUE(e.subRowHoldsValue(acc, colQcYe));         // amount may not become 0

    // The amount moves to the credit side: the stored foreign amount is negated, so it
    // still means a debit of 150 on reading.
    e.InsertUpdateSum(acc, {}, {}, yuan("-40"));
    EXPECT_EQ(set.row(QStringLiteral("100202"), 5, true), QStringLiteral("贷 -150.00 -150.00"));
    e.InsertUpdateSum(acc, {}, {}, yuan("0"));
    EXPECT_EQ(set.row(QStringLiteral("100202"), 5, true), QStringLiteral("平 150.00 150.00"));
    QcEngine again(set.context());
    again.LoadCode();
    EXPECT_EQ(again.rows()[again.indexOf(QStringLiteral("100202"), kindForeign)].QcYe, yuan("150"));
    // The superior has no currency of its own, so no foreign row to follow.
    EXPECT_LT(again.indexOf(QStringLiteral("1002"), kindForeign), 0);
}

TEST(OpeningEngine, QuantityRowsAndTheirSuperiorsAtLoad)
{
    OpeningSet set(1);
    set.conn->Execute(QStringLiteral("update code set cmeasure=? where ccode in ('1002','100201')"), {QStringLiteral("吨")});
    QcEngine e(set.context());
    e.LoadCode();
    const int sl = e.indexOf(QStringLiteral("100201"), kindQuantity);
    ASSERT_GE(sl, 0);
    e.InsertUpdateSum(e.indexOf(QStringLiteral("100201")), {}, {}, yuan("90"));
    e.InsertUpdateSum(sl, {}, {}, yuan("2.5"));
    EXPECT_DOUBLE_EQ(set.conn->scalar(QStringLiteral("select nb_s from GL_accsum where ccode='100201' and iperiod=3")).toDouble(), 2.5);
    // the superior's quantity is not stored, it is shown as the sum of its leaves
    EXPECT_DOUBLE_EQ(set.conn->scalar(QStringLiteral("select nb_s from GL_accsum where ccode='1002' and iperiod=3")).toDouble(), 0.0);
    QcEngine again(set.context());
    again.LoadCode();
    EXPECT_EQ(again.rows()[again.indexOf(QStringLiteral("1002"), kindQuantity)].QcYe, yuan("2.5"));
}

TEST(OpeningEngine, FailedSaveLeavesEveryRowAsItWas)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    e.LoadCode();
    // A stray row of month 5 makes the twelve-row insert of the leaf fail after its
    // superior's rows were written in the same transaction.
    set.conn->Execute(QStringLiteral("insert into GL_accsum (ccode,iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,me) "
                                     "values ('100201',5,'平','-',0,'平','-',0)"));
    const int leaf = e.indexOf(QStringLiteral("100201"));
    EXPECT_THROW(e.InsertUpdateSum(leaf, {}, {}, yuan("1000")), DbError);
    EXPECT_EQ(set.rowCount(QStringLiteral("1002")), 0);
    EXPECT_EQ(set.rowCount(QStringLiteral("100201")), 1);
    EXPECT_EQ(e.rows()[leaf].QcYe, Money());
    EXPECT_EQ(e.rows()[e.indexOf(QStringLiteral("1002"))].QcYe, Money());
    EXPECT_EQ(set.conn->transactionDepth(), 0);
}

TEST(OpeningEngine, BrowsingAddsNoYearRows)
{
    OpeningSet set(4);
    set.conn->Execute(QStringLiteral("insert into GL_accsum (ccode,iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,me) "
                                     "values ('1001',4,'借','Dr',50000,'借','Dr',50000)"));
    QcEngine browse(set.context(false));
    EXPECT_TRUE(browse.LoadCode().isEmpty());
    EXPECT_EQ(set.row(QStringLiteral("1001"), 1), QStringLiteral("none"));
    EXPECT_EQ(browse.rows()[browse.indexOf(QStringLiteral("1001"))].QcYe, yuan("5"));

    QcEngine edit(set.context(true));
    EXPECT_TRUE(edit.LoadCode().isEmpty());
    EXPECT_EQ(set.row(QStringLiteral("1001"), 1), QStringLiteral("平/- 0.00 0.00 0.00 平/- 0.00"));
}

TEST(OpeningEngine, TypeableCellsFollowLeafAndAuxiliaryRules)
{
    OpeningSet set(4);
    QcEngine e(set.context());
    e.LoadCode();
    const int top = e.indexOf(QStringLiteral("1002"));
    const int leaf = e.indexOf(QStringLiteral("100201"));
    const int cus = e.indexOf(QStringLiteral("1122")); // customer account
    ASSERT_EQ(e.rows()[cus].FzType, QStringLiteral("U"));
    EXPECT_FALSE(e.isTypeable(top, colQcYe, false, false));
    EXPECT_FALSE(e.isTypeable(leaf, colNcYe, false, false));
    EXPECT_TRUE(e.isTypeable(leaf, colLjJf, false, false));
    EXPECT_TRUE(e.isTypeable(leaf, colQcYe, false, false));
    EXPECT_TRUE(e.isTypeable(cus, colQcYe, false, false));  // typed while customers are not shown
    EXPECT_FALSE(e.isTypeable(cus, colQcYe, true, false));  // else through the auxiliary window
    EXPECT_TRUE(e.isTypeable(cus, colLjDf, true, false));
    EXPECT_TRUE(e.opensAuxWindow(cus, true, false));
    EXPECT_FALSE(e.opensAuxWindow(cus, false, false));
    EXPECT_EQ(e.firstGradeCode(leaf), QStringLiteral("1002"));
    EXPECT_EQ(e.firstGradeCode(top), QString());
    const std::vector<int> chain = e.UpdateRow(leaf, kindAccount);
    EXPECT_EQ(chain, (std::vector<int>{leaf, top}));
}

// The engine itself refuses, whatever window calls it.
TEST(OpeningEngine, SaveRefusedOnceAVoucherIsPosted)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    e.LoadCode();
    const int leaf = e.indexOf(QStringLiteral("100201"));
    e.InsertUpdateSum(leaf, Money(), Money(), yuan("100"));
    set.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod, csign, isignseq, ino_id, inid, ccode, md, mc, ibook) "
                                     "values (12, '记', 1, 1, 1, '100201', 0, 0, 1)"));
    EXPECT_THROW(e.InsertUpdateSum(leaf, Money(), Money(), yuan("300")), QcYearPosted);
    EXPECT_EQ(set.row(QStringLiteral("100201"), 1), QStringLiteral("借/Dr 100.00 0.00 0.00 借/Dr 100.00"));
    // An unposted voucher does not block.
    set.conn->Execute(QStringLiteral("update GL_accvouch set ibook = 0"));
    e.InsertUpdateSum(leaf, Money(), Money(), yuan("300"));
    EXPECT_EQ(set.row(QStringLiteral("100201"), 1), QStringLiteral("借/Dr 300.00 0.00 0.00 借/Dr 300.00"));
}

// Two stations on one set: a save from values read before the other station saved the same
// row refuses, writes nothing and leaves the superiors as the other station left them.
TEST(OpeningEngine, SaveFromValuesAnotherStationChangedRefuses)
{
    OpeningSet set(1);
    QcEngine a(set.context());
    QcEngine b(set.context());
    a.LoadCode();
    b.LoadCode();
    const int leaf = a.indexOf(QStringLiteral("100201"));
    ASSERT_GE(leaf, 0);
    b.InsertUpdateSum(leaf, Money(), Money(), yuan("200"));
    EXPECT_THROW(a.InsertUpdateSum(leaf, Money(), Money(), yuan("300")), QcRowChanged);
    EXPECT_EQ(set.row(QStringLiteral("100201"), 1), QStringLiteral("借/Dr 200.00 0.00 0.00 借/Dr 200.00"));
    EXPECT_EQ(set.row(QStringLiteral("1002"), 1), QStringLiteral("借/Dr 200.00 0.00 0.00 借/Dr 200.00"));
    // Read again, the same save goes through; the station that saved last may save on.
    a.LoadCode();
    a.InsertUpdateSum(leaf, Money(), Money(), yuan("300"));
    a.InsertUpdateSum(leaf, Money(), Money(), yuan("350"));
    EXPECT_EQ(set.row(QStringLiteral("1002"), 1), QStringLiteral("借/Dr 350.00 0.00 0.00 借/Dr 350.00"));
}

// Two stations save openings at the same moment while a third connection holds the balance
// rows: a save of the same account from values read before the other's save is refused, and a
// superior common to two saved sub-accounts keeps both.
TEST(OpeningEngine, TwoStationsSavingAtOnceLoseNothing)
{
    struct Case {
        const char* name;
        const char* a; // the account each station saves
        const char* b;
        const char* held;
    };
    const Case cases[] = {{"one account", "222101", "222101", "222101"}, {"two sub-accounts", "222101", "222102", "2221"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OpeningSet set(1);
        const QcContext ctx = set.context();
        {
            QcEngine e(ctx);
            e.LoadCode();
            for (const char* code : {k.a, k.b}) e.InsertUpdateSum(e.indexOf(QString::fromLatin1(code)), {}, {}, yuan("100"));
        }
        const RaceResult r = raceSaves(set.db, QStringLiteral("update GL_accsum set mb = mb where ccode = ?"), {QString::fromLatin1(k.held)},
                                       openingSave(ctx, k.a, "200"), openingSave(ctx, k.b, "300"));
        auto closing = [&](const char* code) {
            return Money::fromDb(set.conn->scalar(QStringLiteral("select me from GL_accsum where ccode = ? and iperiod = 1"),
                                                  {QString::fromLatin1(code)}));
        };
        if (QString::fromLatin1(k.a) == QString::fromLatin1(k.b)) {
            EXPECT_TRUE(r.oneSavedOtherRefused(QString::fromUtf8(QcRowChanged(QStringLiteral("222101")).what())))
                << r.a.toStdString() << " / " << r.b.toStdString();
            const Money won = yuan(r.aSaved() ? "200" : "300");
            EXPECT_EQ(closing("222101"), won);
            EXPECT_EQ(closing("2221"), won);
        } else {
            EXPECT_TRUE(r.a.isEmpty() && r.b.isEmpty()) << r.a.toStdString() << " / " << r.b.toStdString();
            EXPECT_EQ(closing("222101"), yuan("200"));
            EXPECT_EQ(closing("222102"), yuan("300"));
            EXPECT_EQ(closing("2221"), yuan("500"));
        }
    }
}

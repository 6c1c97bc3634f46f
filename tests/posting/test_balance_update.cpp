// Balance update: closing of a month, carry into later months, undo and month reset.
#include "PostingFixture.h"

#include "common/ledger/BalanceUpdate.h"
#include "platform/db/RowScan.h"

using namespace gl;
using namespace gl::test;
using namespace gl::periodend;

namespace {

// Twelve rows of code; months >= from hold the opening (dir, mb, mb_f) carried as closing.
void seed(PostingEnv& e, const QString& code, int from, const QString& dir, Money mb, Money mbf)
{
    // No month has movements, so opening and closing are equal. With from 3 and 借 500, months 1
    // and 2 are 平 with zero, and months 3 to 12 hold 500 in both mb and me.
    for (int p = 1; p <= 12; ++p) {
        const bool on = p >= from;
        const QString d = on ? dir : QStringLiteral("平");
        const QString en = d == QStringLiteral("借") ? QStringLiteral("Dr") : d == QStringLiteral("贷") ? QStringLiteral("Cr") : QStringLiteral("-");
        e.c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, cbegind_c_engl, mb, md, mc, cendd_c, cendd_c_engl,"
                                    " me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 0, 0, ?, 0, 0, 0, 0)"),
                     {code, p, d, en, on ? mb.toDb() : Money().toDb(), d, en, on ? mb.toDb() : Money().toDb(),
                      on ? mbf.toDb() : Money().toDb(), on ? mbf.toDb() : Money().toDb()});
    }
}

// The month's totals for one account, as the balance update takes them: debit and credit in yuan,
// then in foreign currency, then in quantity.
JizTemp1Row sums(const QString& code, Money md, Money mc, Money mdf = {}, Money mcf = {}, double nds = 0, double ncs = 0)
{
    JizTemp1Row r;
    r.ccode = code;
    r.smd = md; r.smc = mc; r.smd_f = mdf; r.smc_f = mcf; r.smd_s = nds; r.smc_s = ncs;
    return r;
}

// Runs f in one transaction on the environment's connection. An exception from f skips the commit
// and goes on to the test.
void inTx(PostingEnv& e, const std::function<void(DbConnection&)>& f)
{
    DbTransaction tx(*e.c);
    f(*e.c);
    tx.commit();
}

} // namespace

// The closing side follows the yuan balance alone, and the foreign amount is then expressed from
// that side.
TEST(PostingBalance, ClosingDirectionAndCarryIntoLaterMonths)
{
    // Opening, the month's movements and the expected closing, in yuan and foreign currency. First
    // case: 500 + 200 - 800 = -100, so 贷 100, and 50 + 20 - 80 = -10, so foreign 10 on the same
    // side. Third case: a credit of 100 sets 贷, from which a foreign debit of 30 reads as -30.
    struct Case {
        const char* name; int p; const char* openDir; double mb, mbf;
        double md, mc, mdf, mcf;
        const char* endDir; const char* endEn; double me, mef;
    };
    const Case cases[] = {
        {"debit opening turns credit", 3, "借", 500, 50, 200, 800, 20, 80, "贷", "Cr", 100, 10},
        {"debit opening cleared", 3, "借", 100, 0, 0, 100, 0, 0, "平", "-", 0, 0},
        {"credit amount, debit foreign", 3, "平", 0, 0, 0, 100, 30, 0, "贷", "Cr", 100, -30},
        {"credit opening adds credit", 6, "贷", 70, -5, 10, 40, 0, 0, "贷", "Cr", 100, -5},
        {"last month", 12, "借", 10, 0, 5, 0, 0, 0, "借", "Dr", 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new account set for each case keeps the 8801 rows of one case out of the next.
        PostingEnv e;
        seed(e, QStringLiteral("8801"), c.p, QString::fromUtf8(c.openDir), Y(c.mb), Y(c.mbf));
        inTx(e, [&](DbConnection& db) {
            JzAccSum(c.p, db, {sums(QStringLiteral("8801"), Y(c.md), Y(c.mc), Y(c.mdf), Y(c.mcf))});
        });
        const BalRow m = e.sum(QStringLiteral("8801"), c.p);
        EXPECT_EQ(m.md, Y(c.md));
        EXPECT_EQ(m.mc, Y(c.mc));
        EXPECT_EQ(m.ed, QString::fromUtf8(c.endDir));
        EXPECT_EQ(m.me, Y(c.me));
        EXPECT_EQ(m.me_f, Y(c.mef));
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT cendd_c_engl FROM GL_accsum WHERE ccode = '8801' AND iperiod = ?"), {c.p}).toString(),
                  QString::fromLatin1(c.endEn));
        // The later months have no movements, so they open and close with the closing of month p.
        // For month 12 there are none and the loop does not run.
        for (int p = c.p + 1; p <= 12; ++p) {
            const BalRow l = e.sum(QStringLiteral("8801"), p);
            EXPECT_EQ(l.bd, QString::fromUtf8(c.endDir)) << p;
            EXPECT_EQ(l.mb, Y(c.me)) << p;
            EXPECT_EQ(l.me, Y(c.me)) << p;
            EXPECT_EQ(l.mb_f, Y(c.mef)) << p;
            EXPECT_EQ(l.me_f, Y(c.mef)) << p;
        }
        // Months before the posted one must not be touched by the carry.
        for (int p = 1; p < c.p; ++p) EXPECT_EQ(e.sum(QStringLiteral("8801"), p).me, Y(0)) << p;
    }
}

// Nothing is seeded for 8805, so the update itself has to create the rows, including the flat
// months before the posting.
TEST(PostingBalance, NewAccountGetsTwelveRows)
{
    PostingEnv e;
    // Net movements: 120 - 20 = 100 yuan, 12 - 2 = 10 foreign and 3 - 1 = 2 in quantity, which the
    // months from 4 on must show as closing.
    JizTemp1Row r = sums(QStringLiteral("8805"), Y(120), Y(20), Y(12), Y(2), 3, 1);
    r.cexch_name = QStringLiteral("美元");
    inTx(e, [&](DbConnection& db) { JzAccSum(4, db, {r}); });
    // The currency name has to be on all twelve rows, also on those before month 4.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE ccode = '8805' AND cexch_name = '美元'")), 12);
    for (int p = 1; p <= 12; ++p) {
        const BalRow b = e.sum(QStringLiteral("8805"), p);
        ASSERT_TRUE(b.found);
        if (p < 4) {
            EXPECT_EQ(b.bd, QStringLiteral("平"));
            EXPECT_EQ(b.ed, QStringLiteral("平"));
            EXPECT_EQ(b.me, Y(0));
            continue;
        }
        EXPECT_EQ(b.ed, QStringLiteral("借")) << p;
        EXPECT_EQ(b.me, Y(100)) << p;
        EXPECT_EQ(b.me_f, Y(10)) << p;
        EXPECT_DOUBLE_EQ(b.ne_s, 2) << p;
        // Carrying forward moves the balance, not the movement: the debit of 120 belongs to month
        // 4 alone.
        EXPECT_EQ(b.md, p == 4 ? Y(120) : Y(0)) << p;
    }
}

// A later month that already holds postings keeps them: its opening follows, its closing is
// recomputed from its own sums.
TEST(PostingBalance, CarryForwardKeepsLaterMonthsOwnPostings)
{
    PostingEnv e;
    // Month 5 is posted before month 4 on purpose, so that the second update meets a later month
    // with a debit of its own.
    inTx(e, [&](DbConnection& db) { JzAccSum(5, db, {sums(QStringLiteral("8801"), Y(50), Y(0), {}, {}, 2, 0)}); });
    inTx(e, [&](DbConnection& db) { JzAccSum(4, db, {sums(QStringLiteral("8801"), Y(0), Y(100), {}, {}, 0, 5)}); });
    const BalRow m4 = e.sum(QStringLiteral("8801"), 4), m5 = e.sum(QStringLiteral("8801"), 5), m9 = e.sum(QStringLiteral("8801"), 9);
    EXPECT_EQ(m4.signedEnd(), Y(-100));
    EXPECT_EQ(m5.signedBegin(), Y(-100));
    EXPECT_EQ(m5.md, Y(50));
    // Opening -100 plus its own debit of 50 gives -50, which the months after it then carry.
    EXPECT_EQ(m5.signedEnd(), Y(-50));
    EXPECT_DOUBLE_EQ(m5.ne_s, 3);      // credit side: -5 + 2 = -3 seen from "贷"
    EXPECT_EQ(m9.signedBegin(), Y(-50));
    EXPECT_EQ(m9.signedEnd(), Y(-50));

    // Month reset of month 4 gives month 5 its own posting back as the only movement.
    inTx(e, [&](DbConnection& db) { ClearMonthAccSum(4, db, false); });
    // Without the credit of 100, month 4 closes at zero and month 5 at 0 + 50, and the new figure
    // has to reach month 12 as well.
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 4).me, Y(0));
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 5).signedEnd(), Y(50));
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 12).signedEnd(), Y(50));
}

// Auxiliary balances are found by a key whose parts may be missing. In SQL, NULL = NULL is not
// true, so a lookup by plain equality would miss such a row.
TEST(PostingBalance, AuxiliaryRowsAreFoundOrTheRunFails)
{
    PostingEnv e;
    JizTemp2Row item;
    item.ccode = QStringLiteral("8803");
    item.citem_class = QStringLiteral("01");   // class without item: rows must still be found again
    item.mmd = Y(10);
    // The same key comes twice in one call: the first makes the twelve rows and the second must
    // add to them, giving 12 rows and a debit of 20 in month 2.
    inTx(e, [&](DbConnection& db) { JzAccAss(2, db, {item, item}); });
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass WHERE ccode = '8803'")), 12);
    EXPECT_EQ(e.ass(QStringLiteral("8803"), QStringLiteral("citem_class = '01' AND citem_id IS NULL"), {}, 2).md, Y(20));

    // A row that cannot exist ends the operation with an error instead of trying for ever.
    JizTemp2Row bad;
    // This row has a customer but no account code.
    bad.ccus_id = QStringLiteral("001");
    bad.mmd = Y(1);
    // The transaction is not committed, so nothing of the failed update is kept.
    DbTransaction tx(*e.c);
    EXPECT_THROW(JzAccAss(2, *e.c, {bad}), DbError);
}

// A key that names neither class nor item is posted to an existing row of the same account and
// customer, even though that row has an item.
TEST(PostingBalance, NullProjectClassMatchesWhateverItem)
{
    PostingEnv e;
    JizTemp2Row seedRow;
    seedRow.ccode = QStringLiteral("8803");
    seedRow.ccus_id = QStringLiteral("001");
    seedRow.citem_id = QStringLiteral("X");     // item without class
    seedRow.mmd = Y(5);
    inTx(e, [&](DbConnection& db) { JzAccAss(1, db, {seedRow}); });
    JizTemp2Row r;
    r.ccode = QStringLiteral("8803");
    r.ccus_id = QStringLiteral("001");
    r.mmd = Y(7);
    inTx(e, [&](DbConnection& db) { JzAccAss(1, db, {r}); });
    // Still 12 rows: a second set for the key without an item would make 24.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass")), 12);
    // The 7 has been added to the 5 on the row of item X, and month 7 below shows that the sum was
    // carried.
    EXPECT_EQ(e.ass(QStringLiteral("8803"), QStringLiteral("citem_id = 'X'"), {}, 1).md, Y(12));
    EXPECT_EQ(e.ass(QStringLiteral("8803"), QStringLiteral("citem_id = 'X'"), {}, 7).me, Y(12));
}

// A month with many keys: hundreds of new accounts, an account whose later month holds its
// own posting, and auxiliary keys where the second finds the row the first creates; each key
// comes out as if posted alone, in order.
TEST(PostingBalance, ManyKeysOfAMonthPostAsOneByOne)
{
    PostingEnv e;
    // Gives 8801 a debit in month 5, so the large month 4 update below mixes an account that has
    // rows with 450 that have none.
    inTx(e, [&](DbConnection& db) { JzAccSum(5, db, {sums(QStringLiteral("8801"), Y(50), Y(0))}); });
    JizTemp1 month4{sums(QStringLiteral("8801"), Y(0), Y(100))};
    // Accounts 95000 to 95449 with debits of 1 to 450. As the amounts all differ, a figure written
    // to the wrong account shows up.
    for (int i = 0; i < 450; ++i) month4.push_back(sums(QStringLiteral("95%1").arg(i, 3, 10, QLatin1Char('0')), Y(i + 1), Y(0)));
    inTx(e, [&](DbConnection& db) { JzAccSum(4, db, month4); });
    // The same figures as when 8801 is posted by itself: -100 after month 4, then -100 + 50 = -50
    // from month 5 on.
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 4).signedEnd(), Y(-100));
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 5).signedBegin(), Y(-100));
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 5).signedEnd(), Y(-50));
    EXPECT_EQ(e.sum(QStringLiteral("8801"), 12).signedEnd(), Y(-50));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE ccode LIKE '95%'")), 450 * 12);
    // Samples the first and the last new account and two neighbours further in, instead of reading
    // all 450.
    for (int i : {0, 399, 400, 449}) {
        const QString code = QStringLiteral("95%1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(e.sum(code, 3).me, Y(0)) << i;
        EXPECT_EQ(e.sum(code, 4).md, Y(i + 1)) << i;
        EXPECT_EQ(e.sum(code, 12).signedBegin(), Y(i + 1)) << i;
        EXPECT_EQ(e.sum(code, 12).signedEnd(), Y(i + 1)) << i;
    }

    JizTemp2Row withItem, withoutItem;
    withItem.ccode = withoutItem.ccode = QStringLiteral("8803");
    withItem.ccus_id = withoutItem.ccus_id = QStringLiteral("001");
    withItem.citem_id = QStringLiteral("X");
    withItem.mmd = Y(5);
    withoutItem.mmc = Y(8);
    // The order matters: withItem makes the rows, withoutItem names no item and must find them
    // within the same call, and the third entry adds to them again. That gives debit 5 + 5 = 10,
    // credit 8 and closing 2 on a single set of 12 rows.
    inTx(e, [&](DbConnection& db) { JzAccAss(3, db, {withItem, withoutItem, withItem}); });
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass")), 12);
    const BalRow a3 = e.ass(QStringLiteral("8803"), QStringLiteral("citem_id = 'X'"), {}, 3);
    EXPECT_EQ(a3.md, Y(10));
    EXPECT_EQ(a3.mc, Y(8));
    EXPECT_EQ(a3.signedEnd(), Y(2));
    EXPECT_EQ(e.ass(QStringLiteral("8803"), QStringLiteral("citem_id = 'X'"), {}, 9).signedBegin(), Y(2));
}

// Posts a key and a close neighbour, takes back the key, and then repeats the undo with clear
// switched on to see which rows are deleted.
TEST(PostingBalance, UndoSubtractsExactlyWhatPostingAdded)
{
    PostingEnv e;
    JizTemp2Row key;
    key.ccode = QStringLiteral("8804");
    key.cperson_id = QStringLiteral("001");
    key.citem_class = QStringLiteral("01");
    key.citem_id = QStringLiteral("P1");
    key.mmd = Y(40);
    key.mmd_s = 2;
    // A neighbour with the same project and no department or person, with a balance of its own.
    JizTemp2Row neighbour = key;
    // The neighbour differs from the key just in having no person, so an undo that ignored a
    // missing key part would hit both rows.
    neighbour.cperson_id.reset();
    neighbour.mmd = Y(9);
    neighbour.mmd_s = 0;
    // The account total covers both auxiliary keys: 40 + 9 = 49.
    const JizTemp1 acc = {sums(QStringLiteral("8804"), Y(49), Y(0))};
    inTx(e, [&](DbConnection& db) {
        JzAccSum(3, db, acc);
        JzAccAss(3, db, {key, neighbour});
    });
    const QString neighbourCond = QStringLiteral("cperson_id IS NULL AND citem_id = 'P1'");
    const QString keyCond = QStringLiteral("cperson_id = '001' AND citem_id = 'P1'");

    // The account undo takes back the whole 49, the auxiliary undo just the 40 of key. GL_accsum
    // therefore ends at zero while the neighbour keeps its 9; the two tables are updated
    // independently.
    inTx(e, [&](DbConnection& db) {
        UnJzAccSum(3, db, false, acc);
        UnJzAccAss(3, db, false, {key});
    });
    EXPECT_EQ(e.sum(QStringLiteral("8804"), 12).me, Y(0));
    EXPECT_EQ(e.ass(QStringLiteral("8804"), keyCond, {}, 3).md, Y(0));
    EXPECT_EQ(e.ass(QStringLiteral("8804"), keyCond, {}, 12).me, Y(0));
    EXPECT_EQ(e.ass(QStringLiteral("8804"), neighbourCond, {}, 3).md, Y(9));   // untouched
    EXPECT_EQ(e.ass(QStringLiteral("8804"), neighbourCond, {}, 12).me, Y(9));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE ccode = '8804'")), 12);  // no clear: rows stay

    // With clear, all-zero balances go; a key with figures stays, and so does a NULL figure.
    e.c->Execute(QStringLiteral("UPDATE GL_accass SET md = NULL WHERE ccode = '8804' AND iperiod = 7 AND cperson_id = '001'"));
    // With zero amounts the undo subtracts nothing more, so whatever happens to the rows of this
    // key comes from clear.
    JizTemp2Row keyDone = key;
    keyDone.mmd = Y(0);
    keyDone.mmd_s = 0;
    inTx(e, [&](DbConnection& db) {
        UnJzAccSum(3, db, true, {sums(QStringLiteral("8804"), Y(0), Y(0))});
        // The neighbour still holds its 9. This undo brings it to zero, and its rows are then
        // deleted in the same call.
        UnJzAccAss(3, db, true, {keyDone, neighbour});
    });
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE ccode = '8804'")), 0);
    // Month 7 alone has the NULL, yet all twelve months stay: the rows of a key are kept or
    // deleted together.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass WHERE cperson_id = '001'")), 12);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass WHERE cperson_id IS NULL")), 0);

    // Undo of a key without rows changes nothing.
    JizTemp2Row ghost = key;
    ghost.ccode = QStringLiteral("8899");
    inTx(e, [&](DbConnection& db) { UnJzAccAss(3, db, true, {ghost}); });
    // Posting creates rows for an unknown key, but undo must not.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass WHERE ccode = '8899'")), 0);
}

// Taking back a month also copies the selection kept in gl_mpostcond to GL_mpostcond1. The voucher
// type number is written as text in the first table and read as a number in the second.
TEST(PostingBalance, UndoOfLastRunRestoresItsSelection)
{
    PostingEnv e;
    e.c->Execute(QStringLiteral("DELETE FROM GL_mpostcond1"));
    e.c->Execute(QStringLiteral("INSERT INTO GL_mpostcond1 (iperiod, isignseq, ino_id) VALUES (1, 1, 99)"));
    e.c->Execute(QStringLiteral("INSERT INTO gl_mpostcond (iperiod, isignseq, ino_id) VALUES (1, '1', 3), (1, '2', 4)"));
    // The list of totals is empty, so no balance is involved; the selection has to be restored all
    // the same.
    inTx(e, [&](DbConnection& db) { UnJzAccSum(1, db, false, {}); });
    // The old entry 99 is replaced: had the two been added to it, the count would be 3.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mpostcond1")), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mpostcond1 WHERE isignseq = 2 AND ino_id = 4")), 1);
}

TEST(PostingBalance, MonthResetOfAuxiliaryRows)
{
    PostingEnv e;
    JizTemp2Row r;
    r.ccode = QStringLiteral("8806");
    r.ccus_id = QStringLiteral("002");
    r.mmc = Y(30);
    // The same credit of 30 goes to months 2 and 3, so the balance at the end of the year is 60 on
    // the credit side.
    inTx(e, [&](DbConnection& db) {
        JzAccAss(2, db, {r});
        JzAccAss(3, db, {r});
    });
    EXPECT_EQ(e.ass(QStringLiteral("8806"), QStringLiteral("ccus_id = '002'"), {}, 12).me, Y(60));
    inTx(e, [&](DbConnection& db) { ClearMonthAccAss(2, db, false); });
    EXPECT_EQ(e.ass(QStringLiteral("8806"), QStringLiteral("ccus_id = '002'"), {}, 2).mc, Y(0));
    // With month 2 reset, month 3 opens at zero and keeps its own credit, so it closes at -30 and
    // the rest of the year follows.
    EXPECT_EQ(e.ass(QStringLiteral("8806"), QStringLiteral("ccus_id = '002'"), {}, 3).signedEnd(), Y(-30));
    EXPECT_EQ(e.ass(QStringLiteral("8806"), QStringLiteral("ccus_id = '002'"), {}, 12).signedEnd(), Y(-30));
    // This takes away the last movement. All figures are then zero, and with the flag set the rows
    // themselves are deleted.
    inTx(e, [&](DbConnection& db) { ClearMonthAccAss(3, db, true); });
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass")), 0);
}

// Key texts that need quoting when a batch of rows goes to the server in one statement.
TEST(PostingBalance, KeysWithQuotesCommasAndBracesAreFoundAgain)
{
    PostingEnv e;
    // In a PostgreSQL array literal, quotes, backslashes, commas and braces are syntax, and a bare
    // NULL means a missing value. The customer whose code is the text NULL must not be mixed up
    // with a row that has no customer.
    const QStringList customers = {QStringLiteral("A\"1,{x}"), QStringLiteral("B\\2"), QStringLiteral("C 3"), QStringLiteral("NULL")};
    JizTemp2 rows;
    for (int i = 0; i < customers.size(); ++i) {
        JizTemp2Row r;
        r.ccode = QStringLiteral("8803");
        r.ccus_id = customers[i];
        r.mmd = Y(i + 1);
        rows.push_back(r);
    }
    inTx(e, [&](DbConnection& db) { JzAccAss(2, db, rows); });
    // The second run must find the rows the first one made. A key changed on its way to the server
    // would add another twelve rows or leave its debit at the single amount.
    inTx(e, [&](DbConnection& db) { JzAccAss(2, db, rows); });
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accass WHERE ccode = '8803'")), 12 * int(customers.size()));
    for (int i = 0; i < customers.size(); ++i) {
        SCOPED_TRACE(customers[i].toStdString());
        const BalRow m = e.ass(QStringLiteral("8803"), QStringLiteral("ccus_id = ? AND cdept_id IS NULL"), {customers[i]}, 2);
        ASSERT_TRUE(m.found);
        // Two runs of i + 1 each, so the third customer has 3 + 3 = 6.
        EXPECT_EQ(m.md, Y(2 * (i + 1)));
        EXPECT_EQ(e.ass(QStringLiteral("8803"), QStringLiteral("ccus_id = ?"), {customers[i]}, 12).signedEnd(), Y(2 * (i + 1)));
    }
}

// Quantities are carried as stored, not through a shortened text of the number.
TEST(PostingBalance, QuantityOpeningCarriedExactly)
{
    PostingEnv e;
    const double q = 1.0 / 3; // fifteen digits read it as 0.333333333333333
    const double added = 0.5;
    const double expected = q + added;
    // Makes sure that the two ways of carrying q give different doubles; if they were equal, the
    // checks below would also pass with a shortened number.
    ASSERT_NE(expected, 0.333333333333333 + added);
    // Written directly because seed() sets quantities to zero, and q has to be there as opening
    // and closing in all twelve months.
    for (int p = 1; p <= 12; ++p)
        e.c->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, cbegind_c_engl, mb, md, mc, cendd_c, cendd_c_engl,"
                                    " me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s)"
                                    " VALUES ('8801', ?, '借', 'Dr', 100, 0, 0, '借', 'Dr', 100, 0, 0, 0, 0, ?, 0, 0, ?)"),
                     {p, q, q});
    inTx(e, [&](DbConnection& db) { JzAccSum(3, db, {sums(QStringLiteral("8801"), Y(1), Y(0), {}, {}, added, 0)}); });
    for (int p : {3, 4, 12}) {
        RowScan r(*e.c, QStringLiteral("SELECT nb_s, ne_s FROM GL_accsum WHERE ccode = '8801' AND iperiod = ?"), {p});
        ASSERT_TRUE(r.next());
        // Month 3 still opens with q, while months 4 and 12 open with q + 0.5. The comparison is
        // exact on purpose: EXPECT_DOUBLE_EQ accepts a small difference in the last places.
        EXPECT_EQ(r.real(0), p == 3 ? q : expected) << p;
        EXPECT_EQ(r.real(1), expected) << p;
    }
}

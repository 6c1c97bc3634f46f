// Stored transfer definitions: replacing a custom transfer, its NULLs and project class,
// renaming, the list, refusing a save over rows changed by another session, and the other
// kinds with their account marks, each rewritten in one transaction.
#include "DefFixture.h"
#include "StationRace.h"

#include "periodend/transfer/def/TransferDefs.h"

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

namespace {

// formulaF, item and dept stay empty here; the tests rely on that when they look for NULL columns.
CustomLine line(const QString& code, bool debit, const QString& formula)
{
    CustomLine l;
    l.digest = QStringLiteral("结转");
    l.code = code;
    l.debit = debit;
    l.formula = formula;
    return l;
}

CustomTransfer customOf(const QString& id, int lines)
{
    CustomTransfer t;
    t.tranId = id;
    t.text = QStringLiteral("结转管理费用");
    t.sign = QStringLiteral("记");
    for (int i = 0; i < lines; ++i) t.lines << line(QStringLiteral("660201"), i == 0, QStringLiteral("QM(660201,月)"));
    return t;
}

// Sales cost by the quantity sold on 1405, 6001 and 6401.
SalesCostDef salesCostOf()
{
    SalesCostDef s;
    s.sign = QStringLiteral("记");
    s.stockCode = QStringLiteral("1405");
    s.revenueCode = QStringLiteral("6001");
    s.costCode = QStringLiteral("6401");
    return s;
}

} // namespace

// Five lines are stored and then replaced by three, so rows 4 and 5 would show up if the save only
// overwrote matching line numbers.
TEST(TransferDefs, CustomTransferIsReplacedWithDenseLinesAndNulls)
{
    DefEnv e;
    saveCustomTransfer(*e.c, customOf(QStringLiteral("0003"), 5));
    CustomTransfer t = customOf(QStringLiteral("0003"), 3);
    t.lines[1].code = QStringLiteral("1604");
    t.lines[1].item = QStringLiteral("01");          // a project: its account's class goes with it
    t.lines[2].formulaF = QString();                 // empty formulas are NULL
    saveCustomTransfer(*e.c, t);

    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE itype = 10 AND ctran_id = '0003'")), 3);
    // Together with the count of 3, a highest inid of 3 shows that the numbering has no gap left
    // over from the five-line version.
    EXPECT_EQ(e.count(QStringLiteral("SELECT max(inid) FROM GL_bautotran WHERE itype = 10 AND ctran_id = '0003'")), 3);
    // inid counts from 1, so lines[1] is stored as inid 2. The test sets only the project; the
    // class 01 is filled in by the save.
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT citem_class FROM GL_bautotran WHERE ctran_id = '0003' AND inid = 2")).toString(),
              QStringLiteral("01"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE ctran_id = '0003' AND inid <> 2 AND citem_class IS NULL")), 2);
    // The three rows must all match: an unset department or formulaF is stored as NULL, not as an
    // empty text, while a given formula is kept.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE ctran_id = '0003' AND cformula_f IS NULL "
                                     "AND cdept_id IS NULL AND cformula IS NOT NULL")), 3);

    const auto back = readCustomTransfer(*e.c, QStringLiteral("0003"));
    ASSERT_TRUE(back);
    // The checks below index up to lines[2], so a wrong size has to end the test here.
    ASSERT_EQ(back->lines.size(), 3);
    EXPECT_TRUE(back->lines[0].debit);
    EXPECT_FALSE(back->lines[2].debit);
    EXPECT_EQ(back->lines[1].item, QStringLiteral("01"));

    // No line left: the transfer is gone.
    saveCustomTransfer(*e.c, customOf(QStringLiteral("0003"), 0));
    EXPECT_FALSE(readCustomTransfer(*e.c, QStringLiteral("0003")));
}

TEST(TransferDefs, HeadChangeListAndQuotedTexts)
{
    DefEnv e;
    CustomTransfer t = customOf(QStringLiteral("0002"), 2);
    // The quotes would end a literal and widen a condition if the text were pasted into the SQL,
    // so it has to travel as a parameter.
    t.text = QStringLiteral("x' or '1'='1");
    saveCustomTransfer(*e.c, t);
    saveCustomTransfer(*e.c, customOf(QStringLiteral("0001"), 1));
    // Moves the stored rows from 0002 to 0007, with a new text that again contains a quote. Both
    // lines must follow, hence the count of 2, and 0001 must keep its single row.
    changeCustomHead(*e.c, QStringLiteral("0002"), formatTranId(7), QStringLiteral("it's 7"), QStringLiteral("记"));

    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE ctran_id = '0007' AND ctext = ?"), {QStringLiteral("it's 7")}), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE ctran_id = '0001'")), 1);

    // A transfer whose voucher type is gone is not listed.
    e.c->Execute(QStringLiteral("UPDATE GL_bautotran SET csign = 'X' WHERE ctran_id = '0001'"));
    const QList<CustomHead> list = listCustomTransfers(*e.c);
    // 0007 has two rows but appears once: the list holds one head per transfer, not one per line.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].tranId, QStringLiteral("0007"));
    // The row stores only the sign 记; the full name is looked up for the list. A sign without a
    // voucher type, such as X above, therefore drops out.
    EXPECT_EQ(list[0].signName, QStringLiteral("记账凭证"));

    deleteCustomTransfer(*e.c, QStringLiteral("0007"));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE itype = 10 AND ctran_id = '0007'")), 0);
}

// The stamp stands for the rows as they were read. A save that is given a stamp goes through only
// while the stored rows still yield the same one; a save without a stamp replaces them
// unconditionally, as in the tests above.
TEST(TransferDefs, SaveRefusesRowsChangedSinceTheyWereLoaded)
{
    DefEnv e;
    saveCustomTransfer(*e.c, customOf(QStringLiteral("0001"), 2));
    const QString stamp = customStamp(*e.c, QStringLiteral("0001"));
    EXPECT_FALSE(stamp.isEmpty());
    // Another session changes a formula.
    e.c->Execute(QStringLiteral("UPDATE GL_bautotran SET cformula = 'QC(660201,月)' WHERE ctran_id = '0001' AND inid = 2"));
    // The refused version has one line and the stored one two, so the count of 2 below proves that
    // nothing was deleted before the refusal.
    EXPECT_THROW(saveCustomTransfer(*e.c, customOf(QStringLiteral("0001"), 1), &stamp), DbError);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE ctran_id = '0001'")), 2);
    // Reading the stamp again takes in the other session's change, and the same one-line save now
    // succeeds.
    const QString fresh = customStamp(*e.c, QStringLiteral("0001"));
    saveCustomTransfer(*e.c, customOf(QStringLiteral("0001"), 1), &fresh);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE ctran_id = '0001'")), 1);
    // A new number that another session created meanwhile is not overwritten either.
    saveCustomTransfer(*e.c, customOf(QStringLiteral("0009"), 1));
    // The stamp of a number that had no rows when it was read. Passing its address still asks for
    // the comparison, which leaving the argument out would not.
    const QString none;
    EXPECT_THROW(saveCustomTransfer(*e.c, customOf(QStringLiteral("0009"), 2), &none), DbError);
}

// A corresponding transfer is one out line and a list of in lines. Only the in lines carry a typed
// coefficient; the out line reads back as 1.
TEST(TransferDefs, CorrespondingTransfersKeepOutLineAndCoefficients)
{
    DefEnv e;
    CorrespondTransfer t;
    t.tranId = formatTranId(1);
    t.sign = QStringLiteral("记");
    t.digest = QStringLiteral("对应结转");
    t.out.code = QStringLiteral("660201");
    t.out.dept = QStringLiteral("01");
    CorrespondLine in;
    in.code = QStringLiteral("4103");
    in.coef = QStringLiteral("0.7");
    t.in << in;
    // An in line without a coefficient takes the full amount and is stored as 1.00.
    in.coef = QString();
    t.in << in;
    saveCorrespondTransfer(*e.c, t);
    const auto back = readCorrespondTransfer(*e.c, QStringLiteral("0001"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->out.code, QStringLiteral("660201"));
    EXPECT_EQ(back->out.dept, QStringLiteral("01"));
    EXPECT_EQ(back->out.coef, QStringLiteral("1"));
    ASSERT_EQ(back->in.size(), 2);
    EXPECT_EQ(back->in[0].coef, QStringLiteral("0.70"));
    EXPECT_EQ(back->in[1].coef, QStringLiteral("1.00"));
    // The test never sets the name; reading fills it in from the account list.
    EXPECT_EQ(back->in[0].codeName, QStringLiteral("本年利润"));
    EXPECT_EQ(listCorrespondTransfers(*e.c), QStringList{QStringLiteral("0001")});

    // A coefficient that would be stored as a whole transfer is refused, the old rows stay.
    t.in[0].coef = QStringLiteral("0.000001");
    // Rounded to five decimals, 0.000001 becomes zero, and zero stands for 1, so a tiny share
    // would turn into the full amount.
    EXPECT_THROW(saveCorrespondTransfer(*e.c, t), DbError);
    // One out line and two in lines from the first save.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE itype = 20")), 3);
    deleteCorrespondTransfer(*e.c, QStringLiteral("0001"));
    EXPECT_TRUE(listCorrespondTransfers(*e.c).isEmpty());
}

// A coefficient is written with two to five decimals: 0.7 becomes 0.70 and 0.123456 is rounded to
// 0.12346. Nothing typed, or a typed zero, means 1.00, but 0.000004, which only becomes zero by
// rounding, is refused.
TEST(TransferDefs, CoefficientTexts)
{
    const struct {
        const char* typed;
        // An empty text here means that the typed value is refused.
        const char* stored;
    } cases[] = {
        {"", "1.00"},      {"0", "1.00"},        {"0.000", "1.00"},   {"0.7", "0.70"},   {"1", "1.00"},
        {"0.123456", "0.12346"}, {"2.5", "2.50"}, {"0.000004", ""},   {"abc", ""},       {"-0.3", "-0.30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coefficientText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

// A pair takes two rows with the same ctran_id, the profit-and-loss account and the profit
// account. The profit account is also marked in the account list, in the same transaction as the
// rows.
TEST(TransferDefs, ProfitLossPairsAreRenumberedAndTheMarkMoves)
{
    DefEnv e;
    ProfitLossDef d;
    d.sign = QStringLiteral("记");
    d.pairs = {{QStringLiteral("6001"), QStringLiteral("4103")}, {QStringLiteral("6401"), QStringLiteral("4103")}};
    saveProfitLoss(*e.c, d, QStringLiteral("4103"));
    // Dropping the first pair forces a renumbering: the pair for 6401 was number 2 and has to be
    // stored as 1.
    d.pairs.removeFirst();
    saveProfitLoss(*e.c, d, QStringLiteral("4103"));
    // One remaining pair, two rows.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_bautotran WHERE itype = 30")), 2);
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT ctran_id FROM GL_bautotran WHERE itype = 30 AND inid = 1")).toString(), QStringLiteral("1"));
    EXPECT_EQ(markedAccount(*e.c, AccountMark::Profit), QStringLiteral("4103"));
    const ProfitLossDef back = readProfitLoss(*e.c);
    ASSERT_EQ(back.pairs.size(), 1);
    EXPECT_EQ(back.pairs[0].plCode, QStringLiteral("6401"));

    // A profit account that is gone fails the whole save: rows and mark stay as they were.
    d.pairs = {{QStringLiteral("6001"), QStringLiteral("4104")}};
    EXPECT_THROW(saveProfitLoss(*e.c, d, QStringLiteral("4199")), DbError);
    // 6401 instead of 6001 shows that the new rows were undone together with the failed mark.
    EXPECT_EQ(readProfitLoss(*e.c).pairs[0].plCode, QStringLiteral("6401"));
    EXPECT_EQ(markedAccount(*e.c, AccountMark::Profit), QStringLiteral("4103"));

    // A trailing half pair is not read as a pair.
    e.c->Execute(QStringLiteral("INSERT INTO GL_bautotran (itype, ctran_id, inid, csign, ccode) VALUES (30, '2', 1, '记', '6001')"));
    // The inserted row is inid 1 of pair 2 with no inid 2 beside it, so the count of pairs stays
    // at 1.
    EXPECT_EQ(readProfitLoss(*e.c).pairs.size(), 1);
}

TEST(TransferDefs, SingleRowKindsAndTheirMarks)
{
    DefEnv e;
    SalesCostDef s = salesCostOf();
    saveSalesCost(*e.c, s);
    auto back = readSalesCost(*e.c);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->byRevenue);
    // The basis of the quantity is kept as a word in ctext: 库存 when byRevenue is false, 收入 when it
    // is true.
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT ctext FROM GL_bautotran WHERE itype = 40")).toString(), QStringLiteral("库存"));
    EXPECT_EQ(back->costCode, QStringLiteral("6401"));
    // All accounts cleared: the row goes and the three marks are NULL.
    saveSalesCost(*e.c, SalesCostDef{});
    EXPECT_FALSE(readSalesCost(*e.c));
    // The marks sit on the accounts, not in the definition's row, so deleting the row alone would
    // leave them behind.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM code WHERE itrans IN (2, 3, 4)")), 0);

    SalesCostByPriceDef p;
    p.sign = QStringLiteral("记");
    p.priceMethod = QStringLiteral("计划价法");
    p.rateMethod = QStringLiteral("综合差异率");
    p.monthEndMethod = QStringLiteral("月末调整成本");
    p.numerator = QStringLiteral("差异科目期初余额+差异科目本期净额");
    p.denominator = QStringLiteral("库存科目期初余额+库存科目本期净额");
    p.stockCode = QStringLiteral("1405");
    p.revenueCode = QStringLiteral("6001"); // not marked under the planned-price method
    p.costCode = QStringLiteral("6401");
    p.diffCode = QStringLiteral("1407");
    saveSalesCostByPrice(*e.c, p);
    auto bp = readSalesCostByPrice(*e.c);
    ASSERT_TRUE(bp);
    EXPECT_EQ(bp->numerator, p.numerator);
    EXPECT_TRUE(bp->revenueCode.isEmpty());
    EXPECT_EQ(bp->diffCode, QStringLiteral("1407"));

    ExchangeDef x;
    x.sign = QStringLiteral("记");
    x.entryCode = QStringLiteral("6603");
    x.exchangeCodes = {QStringLiteral("100202")};
    // The last argument names 1122 beside the chosen 100202, and only the chosen account may come
    // back from the read.
    saveExchange(*e.c, x, {QStringLiteral("100202"), QStringLiteral("1122")});
    auto bx = readExchange(*e.c);
    ASSERT_TRUE(bx);
    EXPECT_EQ(bx->entryCode, QStringLiteral("6603"));
    EXPECT_EQ(bx->exchangeCodes, QStringList{QStringLiteral("100202")});
}

// Two stations save one definition at the same moment while a third connection holds its rows
// (for a new number, the table): the second is refused and the definition is the first one's.
TEST(TransferDefs, TwoStationsSavingAtOnceTheSecondIsRefused)
{
    // A station's save from what it read; the refusal text, "" when saved.
    using Save = std::function<void(DbConnection&, bool first)>;
    using Read = std::function<Save(DbConnection&)>;
    // Splits a station's work in two: the outer call reads and keeps the stamp, and the returned
    // function saves later with that stamp. The captures are copies because the inner function
    // outlives the call that made it.
    auto custom = [](const QString& id, int linesA, int linesB) -> Read {
        return [=](DbConnection& c) -> Save {
            const QString stamp = customStamp(c, id);
            return [=](DbConnection& c, bool first) { saveCustomTransfer(c, customOf(id, first ? linesA : linesB), &stamp); };
        };
    };
    auto correspond = [](DbConnection& c) -> Save {
        // Dereferenced without a test, since the loop below stores transfer 0001 before a station
        // reads it.
        const CorrespondTransfer read = *readCorrespondTransfer(c, QStringLiteral("0001"));
        const QString stamp = correspondStamp(c, read.tranId);
        return [=](DbConnection& c, bool first) {
            CorrespondTransfer t = read;
            t.in[0].coef = first ? QStringLiteral("0.5") : QStringLiteral("0.6");
            saveCorrespondTransfer(c, t, &stamp);
        };
    };
    auto salesCost = [](DbConnection& c) -> Save {
        const SalesCostDef read = *readSalesCost(c);
        return [=](DbConnection& c, bool first) {
            // Both stations change what they read, so that whichever writes second finds the
            // first one's change, in either order.
            SalesCostDef d = read;
            d.byRevenue = !read.byRevenue;
            // This kind has no stamp. The save gets a check instead, which reads the definition
            // again and compares it with what the station saw; a definition deleted meanwhile
            // counts as changed too.
            saveSalesCost(c, d, [&](DbConnection& c) {
                const auto now = readSalesCost(c);
                return now && now->sign == read.sign && now->byRevenue == read.byRevenue && now->stockCode == read.stockCode;
            });
        };
    };
    struct Case {
        const char* name;
        Read read;
        // Null for the new number, which has no row of its own that could be held.
        const char* hold;
        const char* refusal;
        const char* stored; // what shows the winner: its value when A saved, and when B saved
        // For sales cost ifA and ifB are the same, as both stations write the same change. There
        // the stored text cannot tell the winner, and the proof is that exactly one station was
        // refused.
        const char* ifA;
        const char* ifB;
    };
    const Case cases[] = {
        {"custom transfer", custom(QStringLiteral("0001"), 1, 3), "UPDATE GL_bautotran SET ctext = ctext WHERE ctran_id = '0001'",
         "转账凭证[0001]已被其他操作员修改或删除，请放弃修改后重新编辑", "SELECT count(*) FROM GL_bautotran WHERE itype = 10 AND ctran_id = '0001'",
         "1", "3"},
        {"new custom transfer", custom(QStringLiteral("0009"), 1, 2), nullptr,
         "转账凭证[0009]已被其他操作员修改或删除，请放弃修改后重新编辑", "SELECT count(*) FROM GL_bautotran WHERE itype = 10 AND ctran_id = '0009'",
         "1", "2"},
        {"corresponding transfer", correspond, "UPDATE GL_bautotran SET ctext = ctext WHERE itype = 20",
         "对应结转[0001]已被其他操作员修改或删除，请放弃修改后重新编辑", "SELECT cdigest FROM GL_bautotran WHERE itype = 20 AND inid = 2", "0.50",
         "0.60"},
        {"sales cost", salesCost, "UPDATE GL_bautotran SET ctext = ctext WHERE itype = 40", "changed",
         "SELECT ctext FROM GL_bautotran WHERE itype = 40", "收入", "收入"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new account set for each case, so the winner of one race is not the starting point of
        // the next.
        DefEnv e;
        saveCustomTransfer(*e.c, customOf(QStringLiteral("0001"), 2));
        CorrespondTransfer t;
        t.tranId = QStringLiteral("0001");
        t.sign = QStringLiteral("记");
        t.out.code = QStringLiteral("660201");
        CorrespondLine in;
        in.code = QStringLiteral("4103");
        in.coef = QStringLiteral("0.7");
        t.in << in;
        saveCorrespondTransfer(*e.c, t);
        saveSalesCost(*e.c, salesCostOf());
        auto station = [&](bool first) {
            // first is copied because it is a parameter of the outer lambda, which has returned by
            // the time the station runs. The reference to k holds, since the race ends within the
            // same pass of the loop.
            return [&, first](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
                const Save save = k.read(*c);
                // Reported between reading and saving. A station that read only after the other
                // had saved would see the new rows and would rightly be accepted, so the race
                // needs both reads done first.
                readDone();
                try {
                    save(*c, first);
                } catch (const DbError& x) {
                    // Another database error, such as a deadlock or a timeout, also ends up as
                    // text here, but it does not match the expected refusal and fails the case.
                    return x.description();
                } catch (const DefinitionChanged&) {
                    return QStringLiteral("changed");
                }
                return {};
            };
        };
        // Setting ctext to itself locks the rows without changing a value, so the stamps already
        // read stay valid. In PostgreSQL the SHARE lock blocks writers but lets both stations
        // read, and it also holds back inserts, which row locks would not.
        const QString hold = k.hold ? QString::fromUtf8(k.hold)
                                    : usingPostgres() ? QStringLiteral("LOCK TABLE GL_bautotran IN SHARE MODE")
                                                      : QStringLiteral("UPDATE GL_bautotran SET ctext = ctext");
        const RaceResult r = raceSaves(e.db, hold, {}, station(true), station(false));
        EXPECT_TRUE(r.oneSavedOtherRefused(QString::fromUtf8(k.refusal))) << r.a.toStdString() << " / " << r.b.toStdString();
        // Either station may win, so the expected value follows the actual winner: for transfer
        // 0001, one row if A saved and three if B did.
        EXPECT_EQ(e.c->scalar(QString::fromUtf8(k.stored)).toString(), QString::fromUtf8(r.aSaved() ? k.ifA : k.ifB));
    }
}

// Auxiliary openings: items and rows move GL_accvouch, GL_accass and GL_accsum of the account
// and its superiors together; the trial balance and posting see the result.
#include "FzFixture.h"
#include "StationRace.h"

#include "opening/QcEngine.h"
#include "common/ledger/TrialBalance.h"
#include "periodend/PostingRun.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {
// The other key columns have to be null, so this matches the balance of the customer alone. It
// takes one parameter, the customer code.
const QString kCus = QStringLiteral("cdept_id is null and cperson_id is null and ccus_id=? and csup_id is null and citem_id is null");
// Takes two parameters in this order: department, then project. The project class is fixed at 01,
// the class given to 660201 in the fixture.
const QString kDeptItem = QStringLiteral("cdept_id=? and citem_class='01' and citem_id=? and ccus_id is null");

void voucherLine(DbConnection& c, int ino, int inid, const QString& code, Money md, Money mc, const QVariant& cus = {})
{
    // Writes one line of a period 1 voucher that is checked but not yet posted (ibook 0), ready
    // for a posting run. An omitted customer leaves cus invalid, and it is then bound as a null
    // string, not as an empty code, so the line carries no customer key.
    c.Execute(QStringLiteral("insert into GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cdigest,"
                             " ccode, md, mc, md_f, mc_f, nd_s, nc_s, ccus_id) values (1, '记', 1, ?, ?, ?, '审核人', 0, '收款', ?, ?, ?, 0, 0, 0, 0, ?)"),
              {ino, inid, QDate(2026, 1, 20), code, md.toDb(), mc.toDb(),
               cus.isValid() ? cus : QVariant(QMetaType::fromType<QString>())});
}
} // namespace

TEST(FzEngine, CustomerItemsRollUpToTheirKeysTheAccountAndItsSuperior)
{
    FzSet s;
    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    std::vector<WlRow> rows{item("001", true, "1000"), item("002", true, "500.25"), item("001", false, "200")};
    for (WlRow& r : rows) {
        WlRow stored;
        // The first argument is the row as last stored, blank for a new item, and receives the
        // saved row. Keeping it matters, because later changes and deletions of the item start
        // from it.
        e.SaveRow(stored, r);
        EXPECT_EQ(stored.state, QStringLiteral("Y"));
        EXPECT_GT(stored.id, 0);
        r = stored;
    }
    // Opening items are kept as voucher lines of period 0 that already count as posted.
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0 and ibook=1")), 3);
    // The first, a middle and the last month are sampled, since an opening without movements runs
    // through the whole year. Customer 001 has 1000 - 200 = 800 and 002 has 500.25, which gives
    // 1300.25 for the account and for 1122.
    for (int p : {1, 6, 12}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, p), QStringLiteral("借 800.00/借 800.00"));
        EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("002")}, p), QStringLiteral("借 500.25/借 500.25"));
        EXPECT_EQ(s.sum(QStringLiteral("112201"), p), QStringLiteral("借 1300.25/借 1300.25"));
        EXPECT_EQ(s.sum(QStringLiteral("1122"), p), QStringLiteral("借 1300.25/借 1300.25"));
    }
    const FzEngine::Totals t = e.WlTotals();
    EXPECT_TRUE(t.any);
    EXPECT_EQ(t.amount.toString(2), QStringLiteral("1300.25"));

    // The items load back as stored.
    const std::vector<WlRow> loaded = e.LoadDetail();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].partnerName, QStringLiteral("华兴商贸"));
    EXPECT_EQ(loaded[2].partner, QStringLiteral("002"));

    // Changing an item to another customer moves it between the keys.
    WlRow moved = rows[2];
    moved.partner = QStringLiteral("002");
    moved.amount = Money::parse(QStringLiteral("300"));
    e.SaveRow(rows[2], moved);
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, 3), QStringLiteral("借 1000.00/借 1000.00"));
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("002")}, 3), QStringLiteral("借 200.25/借 200.25"));
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 3), QStringLiteral("借 1200.25/借 1200.25"));

    // Opening trial balance: unbalanced by the items, balanced once the capital takes them.
    EXPECT_FALSE(TrialBalance(*s.sys, 0).Balanced);
    QcEngine qc(s.set->context());
    qc.LoadCode();
    const int capital = qc.indexOf(QStringLiteral("4001"));
    ASSERT_GE(capital, 0);
    // 4001 takes the 1200.25 the items come to, which gives the opening its other side.
    qc.InsertUpdateSum(capital, {}, {}, Money::parse(QStringLiteral("1200.25")));
    periodend::JzPosting gate(s.conn, QStringLiteral("记账人"), {});
    // The gate asks this callback for its verdict, and a new TrialBalance is made at each call.
    // That is why the same gate lets the run start now and refuses it once the first item has been
    // deleted.
    gate.setTrialBalanceWindow([&](int p) { return TrialBalance(*s.sys, p).Balanced; });
    EXPECT_TRUE(gate.MayStartRun());

    // Deleting the items one by one takes everything back in step.
    WlRow first = rows[0];
    e.DeleteRow(first);
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, 1), QStringLiteral("none"));
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 12), QStringLiteral("借 200.25/借 200.25"));
    // The capital still stands at 1200.25 against 200.25 of items, so the opening no longer
    // balances.
    EXPECT_FALSE(gate.MayStartRun());
    e.DeleteRow(rows[1]);
    e.DeleteRow(rows[2]);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")), 0);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='112201'")), 0);
    // the account and its superior had nothing else: their zero rows go
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("none"));
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 1), QStringLiteral("none"));
}

TEST(FzEngine, DepartmentAndProjectRowsAndTheirMistakes)
{
    FzSet s;
    FzEngine e(*s.sys, s.openingPeriod());
    // The third argument switches the engine to department and project rows, which are saved with
    // SaveBmxmRow instead of SaveRow.
    e.setAccount(QStringLiteral("660201"), QStringLiteral("CD"), true);
    BmxmRow a, b;
    a.dept = QStringLiteral("01");
    a.item = QStringLiteral("01");
    a.amount = Money::parse(QStringLiteral("700"));
    b.dept = QStringLiteral("02");
    b.item = QStringLiteral("01");
    b.amount = Money::parse(QStringLiteral("-50"));
    BmxmRow sa, sb;
    e.SaveBmxmRow(sa, a);
    e.SaveBmxmRow(sb, b);
    EXPECT_EQ(s.ass(QStringLiteral("660201"), kDeptItem, {QStringLiteral("01"), QStringLiteral("01")}, 7), QStringLiteral("借 700.00/借 700.00"));
    // a negative opening on a debit account is stored as a credit
    EXPECT_EQ(s.ass(QStringLiteral("660201"), kDeptItem, {QStringLiteral("02"), QStringLiteral("01")}, 7), QStringLiteral("贷 50.00/贷 50.00"));
    // 700 - 50 = 650 on the debit side: the two keys have opposite directions but net off in the
    // account and its superior.
    EXPECT_EQ(s.sum(QStringLiteral("660201"), 1), QStringLiteral("借 650.00/借 650.00"));
    EXPECT_EQ(s.sum(QStringLiteral("6602"), 12), QStringLiteral("借 650.00/借 650.00"));
    EXPECT_EQ(e.BmxmTotals().amount.toString(2), QStringLiteral("650.00"));
    ASSERT_EQ(e.LoadBmxmRows().size(), 2u);
    // Loading turns the stored credit of 50 back into the -50 that was entered.
    EXPECT_EQ(e.LoadBmxmRows()[1].amount.toString(2), QStringLiteral("-50.00"));

    // The same department and project a second time is refused and writes nothing.
    BmxmRow dup = a, sdup;
    // sdup is blank, so the row counts as new even though its key 01/01 is taken. A try block is
    // used instead of EXPECT_THROW because the text of the refusal is checked as well.
    try {
        e.SaveBmxmRow(sdup, dup);
        ADD_FAILURE() << "a second row of the same key was stored";
    } catch (const FzRefused& r) {
        EXPECT_EQ(r.text(), QStringLiteral("部门、项目不能完全相同！"));
    }
    EXPECT_EQ(s.sum(QStringLiteral("660201"), 1), QStringLiteral("借 650.00/借 650.00"));

    // A database failure half-way rolls the whole row back.
    BmxmRow c;
    c.dept = QStringLiteral("03");
    c.item = QStringLiteral("02");
    c.amount = Money::parse(QStringLiteral("10"));
    // With the table renamed away, the save fails when it reaches GL_accsum. The name is put back
    // straight after the attempt, as the later checks read the table.
    s.conn->Execute(QStringLiteral("alter table GL_accsum rename to GL_accsum_x"));
    BmxmRow sc;
    EXPECT_ANY_THROW(e.SaveBmxmRow(sc, c));
    s.conn->Execute(QStringLiteral("alter table GL_accsum_x rename to GL_accsum"));
    // The caller's row keeps the state A of one not yet stored, and department 03 has no balance
    // row, so neither memory nor tables show a half-made save.
    EXPECT_EQ(sc.state, QStringLiteral("A"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='660201' and cdept_id='03'")), 0);

    // Moving a row to another department, then deleting both rows.
    BmxmRow moved = sa;
    moved.dept = QStringLiteral("03");
    e.SaveBmxmRow(sa, moved);
    EXPECT_EQ(s.ass(QStringLiteral("660201"), kDeptItem, {QStringLiteral("01"), QStringLiteral("01")}, 2), QStringLiteral("none"));
    EXPECT_EQ(s.ass(QStringLiteral("660201"), kDeptItem, {QStringLiteral("03"), QStringLiteral("01")}, 2), QStringLiteral("借 700.00/借 700.00"));
    e.DeleteBmxmRow(sa);
    // 650 - 700 = -50, so the superior turns over to a credit of 50.
    EXPECT_EQ(s.sum(QStringLiteral("6602"), 4), QStringLiteral("贷 50.00/贷 50.00"));
    e.DeleteBmxmRow(sb);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='660201'")), 0);
    EXPECT_EQ(s.sum(QStringLiteral("660201"), 1), QStringLiteral("none"));
    EXPECT_EQ(s.sum(QStringLiteral("6602"), 1), QStringLiteral("none"));
}

TEST(FzEngine, PersonAccountInAMidYearSetKeepsTheMonthsBeforeTheStart)
{
    // The opening belongs to month 3, so months 1 and 2 lie before the start and can hold
    // movements of their own.
    FzSet s(3);
    ASSERT_EQ(s.openingPeriod(), 3);
    // movements of January and February were typed in the opening window
    s.conn->Execute(QStringLiteral("insert into GL_accsum (ccode, iperiod, cbegind_c, cbegind_c_engl, mb, md, mc, cendd_c, cendd_c_engl, me,"
                                   " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) values ('1221', 1, '借', 'Dr', ?, ?, ?, '借', 'Dr', ?,"
                                   " 0, 0, 0, 0, 0, 0, 0, 0)"),
                    {Money::parse(QStringLiteral("100")).toDb(), Money::parse(QStringLiteral("40")).toDb(),
                     Money::parse(QStringLiteral("10")).toDb(), Money::parse(QStringLiteral("130")).toDb()});
    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("1221"), QStringLiteral("A"));
    WlRow stored;
    // For a person item key1 carries the department, here 01, and partner the person, here 001.
    e.SaveRow(stored, item("001", true, "70", "01"));
    // month 1: closing moves, opening = closing - debit + credit
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 1), QStringLiteral("借 170.00/借 200.00"));
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 2), QStringLiteral("借 70.00/借 70.00"));
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 12), QStringLiteral("借 70.00/借 70.00"));
    // The 40 and 10 were entered for the account and not for a person, so the person's own balance
    // is the plain 70.
    EXPECT_EQ(s.ass(QStringLiteral("1221"), QStringLiteral("cdept_id='01' and cperson_id='001'"), {}, 1), QStringLiteral("借 70.00/借 70.00"));

    // An item whose key lacks the person is refused, nothing written.
    WlRow bad = item("", true, "5", "01"), sbad;
    EXPECT_THROW(e.SaveRow(sbad, bad), FzRefused);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='1221'")), 1);

    // A credit change turns the balances over.
    WlRow credit = stored;
    credit.debit = false;
    credit.amount = Money::parse(QStringLiteral("30"));
    e.SaveRow(stored, credit);
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 2), QStringLiteral("贷 30.00/贷 30.00"));
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 1), QStringLiteral("借 70.00/借 100.00"));
    e.DeleteRow(stored);
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 1), QStringLiteral("借 100.00/借 130.00"));
    // The row stays with zero amounts while the account still has its January figures; in the
    // customer test nothing else was left and the rows went.
    EXPECT_EQ(s.sum(QStringLiteral("1221"), 4), QStringLiteral("平 0.00/平 0.00"));
}

TEST(FzEngine, PostingAfterwardsCarriesTheOpeningsIntoTheClosings)
{
    FzSet s;
    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    WlRow a, b;
    e.SaveRow(a, item("001", true, "1000"));
    e.SaveRow(b, item("003", true, "250"));
    // the other side of the opening so that the opening trial balance holds
    QcEngine qc(s.set->context());
    qc.LoadCode();
    qc.InsertUpdateSum(qc.indexOf(QStringLiteral("4001")), {}, {}, Money::parse(QStringLiteral("1250")));
    ASSERT_TRUE(TrialBalance(*s.sys, 0).Balanced);

    voucherLine(*s.conn, 1, 1, QStringLiteral("1001"), Money::parse(QStringLiteral("400")), {});
    // Both lines belong to voucher 1: 400 to 1001 and 400 off customer 001, so the voucher
    // balances.
    voucherLine(*s.conn, 1, 2, QStringLiteral("112201"), {}, Money::parse(QStringLiteral("400")), QStringLiteral("001"));
    periodend::JzPosting jp(s.conn, QStringLiteral("记账人"), {});
    ASSERT_TRUE(jp.JzSelect(1, {}));
    ASSERT_TRUE(jp.JzRun(1)) << jp.lastErrorText().toStdString();

    // Posting moves the closings and leaves the openings alone: 1000 - 400 = 600 for 001, 250
    // unchanged for 003, and 1250 - 400 = 850 for the account and 1122.
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, 1), QStringLiteral("借 1000.00/借 600.00"));
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("003")}, 1), QStringLiteral("借 250.00/借 250.00"));
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 1250.00/借 850.00"));
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 1), QStringLiteral("借 1250.00/借 850.00"));
}

TEST(FzEngine, ARowChangedElsewhereSinceItWasLoadedIsNotOverwritten)
{
    FzSet s;
    // Two engines on one account stand for two stations: each works from the rows it read or saved
    // itself.
    FzEngine mine(*s.sys, s.openingPeriod()), other(*s.sys, s.openingPeriod());
    mine.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    other.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    WlRow stored;
    mine.SaveRow(stored, item("001", true, "100"));
    std::vector<WlRow> theirs = other.LoadDetail();
    ASSERT_EQ(theirs.size(), 1u);
    WlRow changed = theirs[0];
    changed.amount = Money::parse(QStringLiteral("150"));
    other.SaveRow(theirs[0], changed);

    WlRow mineChanged = stored;
    mineChanged.amount = Money::parse(QStringLiteral("120"));
    // stored still describes the item with 100 while the table holds 150, so the save is refused
    // and so is the deletion. The 150 stays and 120 is not written.
    EXPECT_THROW(mine.SaveRow(stored, mineChanged), FzRefused);
    EXPECT_THROW(mine.DeleteRow(stored), FzRefused);
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 150.00/借 150.00"));

    FzEngine dept(*s.sys, s.openingPeriod()), dept2(*s.sys, s.openingPeriod());
    dept.setAccount(QStringLiteral("660201"), QStringLiteral("CD"), true);
    dept2.setAccount(QStringLiteral("660201"), QStringLiteral("CD"), true);
    BmxmRow r, sr;
    r.dept = QStringLiteral("01");
    r.item = QStringLiteral("01");
    r.amount = Money::parse(QStringLiteral("10"));
    dept.SaveBmxmRow(sr, r);
    std::vector<BmxmRow> loaded = dept2.LoadBmxmRows();
    BmxmRow more = loaded[0];
    more.amount = Money::parse(QStringLiteral("30"));
    dept2.SaveBmxmRow(loaded[0], more);
    BmxmRow late = sr;
    late.amount = Money::parse(QStringLiteral("20"));
    EXPECT_THROW(dept.SaveBmxmRow(sr, late), FzRefused);
    EXPECT_EQ(s.sum(QStringLiteral("660201"), 1), QStringLiteral("借 30.00/借 30.00"));

    // Only the foreign amount or the quantity changed elsewhere, the amount kept: a save from
    // the row as read before is refused too, and the other station's values stay.
    for (const bool foreign : {true, false}) {
        SCOPED_TRACE(foreign ? "foreign" : "quantity");
        // Both stations read afresh in each round and before either saves, so they start from the
        // same row and the first save makes the second one stale.
        std::vector<BmxmRow> mineRows = dept.LoadBmxmRows(), theirRows = dept2.LoadBmxmRows();
        ASSERT_EQ(theirRows.size(), 1u);
        BmxmRow theirs = theirRows[0];
        (foreign ? theirs.foreign : theirs.qty) += Money::parse(QStringLiteral("5"));
        // The amount stays at 30 and just the foreign amount or the quantity grows by 5, so
        // comparing amounts alone would miss the change.
        dept2.SaveBmxmRow(theirRows[0], theirs);
        BmxmRow mineEdit = mineRows[0];
        (foreign ? mineEdit.foreign : mineEdit.qty) += Money::parse(QStringLiteral("1"));
        EXPECT_THROW(dept.SaveBmxmRow(mineRows[0], mineEdit), FzRefused);
        const BmxmRow now = dept.LoadBmxmRows().at(0);
        EXPECT_EQ((foreign ? now.foreign : now.qty).toString(2), (foreign ? theirs.foreign : theirs.qty).toString(2));
    }
}

// Two stations save auxiliary openings of one account at the same moment while a third
// connection holds the account's balance rows: a change to the same item or row from what was
// read before the other's save is refused, and new items of two customers both reach the
// account's balance.
TEST(FzEngine, TwoStationsSavingAtOnceLoseNothing)
{
    // What a station does: reads, tells readDone, saves.
    using Act = std::function<void(FzEngine&, const std::function<void()>& readDone)>;
    // One race: the account and mode to set, the save of each station and the outcome. Which
    // station gets through first is left open, so there is an expected sum for either.
    struct Case {
        const char* name;
        const char* account, *mode;
        bool rows; // department and project rows instead of items
        Act a, b;
        const char* refusal; // nullptr: both save
        // Where both save, the two texts are the same, so it does not matter which one is picked.
        const char* sumIfA;  // the account's opening when A saved, and when B did
        const char* sumIfB;
    };
    auto changeItem = [](const char* amount) {
        return [amount](FzEngine& e, const std::function<void()>& readDone) {
            // The read lies before readDone and the save after it, so the save starts from the
            // item as it was before the signal.
            std::vector<WlRow> read = e.LoadDetail();
            readDone();
            WlRow changed = read.at(0);
            changed.amount = Money::parse(QString::fromLatin1(amount));
            e.SaveRow(read[0], changed);
        };
    };
    auto newItem = [](const char* partner, const char* amount) {
        return [partner, amount](FzEngine& e, const std::function<void()>& readDone) {
            readDone();
            WlRow stored;
            e.SaveRow(stored, item(partner, true, amount));
        };
    };
    auto changeRow = [](const char* amount) {
        return [amount](FzEngine& e, const std::function<void()>& readDone) {
            std::vector<BmxmRow> read = e.LoadBmxmRows();
            readDone();
            BmxmRow changed = read.at(0);
            changed.amount = Money::parse(QString::fromLatin1(amount));
            e.SaveBmxmRow(read[0], changed);
        };
    };
    // A new row of the department and project pair (01, 02), which neither station saw stored.
    auto newRow = [](const char* amount) {
        return [amount](FzEngine& e, const std::function<void()>& readDone) {
            readDone();
            BmxmRow r, stored;
            r.dept = QStringLiteral("01");
            r.item = QStringLiteral("02");
            r.amount = Money::parse(QString::fromLatin1(amount));
            e.SaveBmxmRow(stored, r);
        };
    };
    // Each set begins with one row of 10 or one item of 100. A further row gives 10 + 20 = 30 or
    // 10 + 30 = 40; a changed item or row ends at the winner's amount; two new items give 100 + 20
    // + 30 = 150 in either order.
    const Case cases[] = {
        {"one new department and project row each", "660201", "CD", true, newRow("20"), newRow("30"),
         "部门、项目不能完全相同！", "借 30.00/借 30.00", "借 40.00/借 40.00"},
        {"one item", "112201", "U", false, changeItem("120"), changeItem("150"), "该明细已被删除或修改，请刷新后再试！", "借 120.00/借 120.00",
         "借 150.00/借 150.00"},
        {"items of two customers", "112201", "U", false, newItem("001", "20"), newItem("002", "30"), nullptr, "借 150.00/借 150.00",
         "借 150.00/借 150.00"},
        {"one department row", "660201", "CD", true, changeRow("20"), changeRow("30"), "该行已被其他站点修改，请刷新后再试！",
         "借 20.00/借 20.00", "借 30.00/借 30.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FzSet s;
        const QString account = QString::fromLatin1(k.account), mode = QString::fromLatin1(k.mode);
        {
            FzEngine e(*s.sys, s.openingPeriod());
            e.setAccount(account, mode, k.rows);
            if (k.rows) {
                BmxmRow r, stored;
                r.dept = QStringLiteral("01");
                r.item = QStringLiteral("01");
                r.amount = Money::parse(QStringLiteral("10"));
                e.SaveBmxmRow(stored, r);
            } else {
                WlRow stored;
                e.SaveRow(stored, item("001", true, "100"));
            }
        }
        // Read once here, so that the stations need nothing from the fixture's own session.
        const int period = s.openingPeriod();
        auto station = [&](const Act& act) {
            // Each station has a session object and an engine of its own on the connection it is
            // handed. It returns an empty string when the save went through and the text of the
            // refusal when not; other exceptions are not caught here. The names captured by
            // reference live until raceSaves has returned.
            return [&, act](DbConnectionPtr c, const std::function<void()>& readDone) {
                SysObject sys;
                sys.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 1));
                FzEngine e(sys, period);
                e.setAccount(account, mode, k.rows);
                try {
                    act(e, readDone);
                    return QString();
                } catch (const FzRefused& x) {
                    return x.text();
                }
            };
        };
        // Setting mb to itself changes no amount but still writes the account's rows, so the
        // connection running it can hold them while both stations try to save.
        const RaceResult r = raceSaves(s.set->db, QStringLiteral("update GL_accsum set mb = mb where ccode = ?"), {account},
                                       station(k.a), station(k.b));
        // Where a refusal is expected exactly one station may lose, whichever it is; otherwise
        // both texts must be empty.
        if (k.refusal)
            EXPECT_TRUE(r.oneSavedOtherRefused(QString::fromUtf8(k.refusal))) << r.a.toStdString() << " / " << r.b.toStdString();
        else
            EXPECT_TRUE(r.a.isEmpty() && r.b.isEmpty()) << r.a.toStdString() << " / " << r.b.toStdString();
        // The superior holds this account's openings only.
        for (const QString& code : {account, account.left(4)})
            EXPECT_EQ(s.sum(code, 1), QString::fromUtf8(r.aSaved() ? k.sumIfA : k.sumIfB)) << code.toStdString();
    }
}

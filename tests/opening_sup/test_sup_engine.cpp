// Supplementary opening items of customer and supplier accounts whose openings were typed as
// totals: the check against the totals, the save; items imported from the receivables and
// payables books; the person-and-project upgrade of person openings.
#include "SupFixture.h"

#include "opening/QcBl.h"
#include "opening/QcCheck.h"
#include "opening/QcImport.h"
#include "opening/QcSupplement.h"
#include "opening/QcUpgrade.h"
#include "common/ledger/BalanceUpdate.h"
#include "platform/login/LoginObject.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

// Picks the rows keyed by customer alone; its single placeholder takes the customer code. The null
// conditions matter, because a row keyed by customer and department would match the customer code
// as well.
const QString kCus = QStringLiteral("cdept_id is null and cperson_id is null and ccus_id=? and csup_id is null and citem_id is null");

// The amount is given without a sign and the flag picks the side. The voucher text goes through
// UTF-8 because it may hold a Chinese voucher type, as in 记-12; the codes are plain Latin-1.
// Department and voucher default to empty strings, not to null ones.
QcBlItem blItem(const char* cus, bool debit, const char* amount, const char* dept = "", const char* voucher = "")
{
    QcBlItem it;
    it.date = QDate(2025, 12, 31);
    it.cus = QString::fromLatin1(cus);
    it.dept = QString::fromLatin1(dept);
    it.voucher = QString::fromUtf8(voucher);
    it.digest = QStringLiteral("期初补录");
    it.debit = debit;
    it.amount = Money::parse(QString::fromLatin1(amount));
    return it;
}

} // namespace

// Walks one account through the whole cycle: a typed total of 1000 puts it on the list of accounts
// to supplement, the engine reads that total, two sets of items fail the check, a third agrees,
// and the save takes the account off the list.
TEST(QcBl, CustomerAccountTypedAsATotalIsCheckedUntilItsItemsMakeItUpThenSaved)
{
    FzSet s;
    // This has to come before setAccount below: the engine reads the total when the account is
    // set, and an account with a total but no items is what SupplementAccounts lists.
    typeOpening(*s.set, QStringLiteral("112201"), "1000");
    ASSERT_EQ(SupplementAccounts(*s.conn, 1, true, true), QStringList{QStringLiteral("112201")});

    QcBlEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"));
    EXPECT_EQ(e.mode(), QStringLiteral("U"));
    EXPECT_EQ(e.modeNo(), 1);
    EXPECT_EQ(e.pageStyle(), 1);
    EXPECT_EQ(e.totals().a.toString(2), QStringLiteral("1000.00"));

    // Items short of the total: one report row with the total, the items and the difference.
    std::vector<QcBlItem> items{blItem("001", true, "600", "", "记-12")};
    std::vector<QcBlDiff> d = e.Check(items);
    ASSERT_EQ(d.size(), 1u);
    // After three leading columns come three groups of three: total, items and difference, each
    // with its amount last. Here 1,000.00 less 600.00 leaves 400.00, and the columns without a
    // value are blank.
    EXPECT_EQ(e.ReportFields(d[0]), (QStringList{QStringLiteral("112201"), {}, {}, {}, {}, QStringLiteral("1,000.00"), {}, {},
                                                 QStringLiteral("600.00"), {}, {}, QStringLiteral("400.00")}));
    // Nothing can be saved while the items do not balance.
    EXPECT_THROW(e.Save(items), QcBlRefused);
    // Save makes the check itself, so a caller that ignores the report still stores nothing, not
    // even the one item it passed.
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")), 0);

    // 600 and 500 make 1100 against 1000. The difference is the total less the items, so a surplus
    // shows as -100.00.
    items.push_back(blItem("002", true, "500", "", "12"));
    d = e.Check(items);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].diff().a.toString(2), QStringLiteral("-100.00"));
    // The credit of 100 brings 1100 down to the 1000 of the total. It carries no voucher text,
    // which makes it the item the last voucher-number count below looks for.
    items.push_back(blItem("001", false, "100"));
    EXPECT_TRUE(e.Check(items).empty());

    e.Save(items);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0 and ibook=1")), 3);
    // voucher numbers: type and number, a number alone, none
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and csign=? and ino_id=12"), {QStringLiteral("记")}), 1);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and csign is null and ino_id=12")), 1);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and csign is null and ino_id is null and mc>0")), 1);
    // Customer 001 nets 600 debit less 100 credit to 500, customer 002 has 500, and together they
    // are the 1000 of the ledger. January and December stand for the twelve monthly rows, which
    // all carry the opening when nothing is posted.
    for (int p : {1, 12}) {
        EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, p), QStringLiteral("借 500.00/借 500.00"));
        EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("002")}, p), QStringLiteral("借 500.00/借 500.00"));
        // the ledger already held the total: untouched
        EXPECT_EQ(s.sum(QStringLiteral("112201"), p), QStringLiteral("借 1000.00/借 1000.00"));
        EXPECT_EQ(s.sum(QStringLiteral("1122"), p), QStringLiteral("借 1000.00/借 1000.00"));
    }
    // A successful save switches this option to True; the test of the failing save below expects
    // it to stay False.
    EXPECT_EQ(s.sys->GetOption(QStringLiteral("GL"), QStringLiteral("bBLCusQC")), QStringLiteral("True"));
    EXPECT_TRUE(SupplementAccounts(*s.conn, 1, true, true).isEmpty());
}

TEST(QcBl, ItemsCountOnTheAccountsNormalSide)
{
    // items 100 debit and 30 credit against a total of 70
    struct Case {
        bool debitAccount;
        const char* totalDir;
        bool balanced;
    } cases[] = {{true, "借", true}, {false, "贷", false}, {false, "借", true}};
    // The items net to 70 debit. On a debit account that is +70 and matches a debit total. On a
    // credit account it counts as -70, so it misses a credit total of 70 by 140, yet matches a
    // debit total, which also counts as -70 there.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.debitAccount).arg(QString::fromUtf8(c.totalDir)).toStdString());
        FzSet s;
        // 1 makes the account debit-natured and 0 credit-natured. The parent 1122 changes along
        // with 112201 so that the two do not differ in nature.
        s.conn->Execute(QStringLiteral("update code set bproperty=? where ccode in ('1122','112201')"), {c.debitAccount ? 1 : 0});
        for (int p = 1; p <= 12; ++p)
            s.conn->Execute(QStringLiteral("insert into GL_accsum (ccode,iperiod,cbegind_c,cbegind_c_engl,mb,md,mc,cendd_c,cendd_c_engl,me,"
                                           "mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) values ('112201',?,?,'-',?,0,0,?,'-',?,0,0,0,0,0,0,0,0)"),
                            {p, QString::fromUtf8(c.totalDir), yuan("70").toDb(), QString::fromUtf8(c.totalDir), yuan("70").toDb()});
        // Must stand between the change of the chart and the making of the engine: it destroys the
        // old session object and points s.sys at a new one that sees the changed nature.
        renewSession(s);
        QcBlEngine e(*s.sys, 1);
        e.setAccount(QStringLiteral("112201"));
        const std::vector<QcBlDiff> d = e.Check({blItem("001", true, "100"), blItem("001", false, "30")});
        EXPECT_EQ(d.empty(), c.balanced);
        if (!d.empty()) {
            EXPECT_EQ(d[0].diff().a.toString(2), QStringLiteral("140.00")); // 70 against -70
        }
    }
}

// Here the openings were typed per department while the account also keeps customers. The test
// checks the items department by department, then saves them and expects the
// customer-and-department rows to take the place of the department rows.
TEST(QcBl, DepartmentOpeningsAreComparedPerDepartmentAndGiveWayToTheItems)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("update code set bdept=1 where ccode='112201'"));
    renewSession(s);
    {
        FzEngine fz(*s.sys, s.openingPeriod());
        fz.setAccount(QStringLiteral("112201"), QStringLiteral("UC"), true);
        // a and b hold what is typed; sa and sb are blank because nothing is stored for them yet.
        // The two departments of 300 and 200 make the ledger total of 500 that is expected again
        // after the save.
        BmxmRow a, b, sa, sb;
        a.dept = QStringLiteral("01");
        a.amount = yuan("300");
        b.dept = QStringLiteral("02");
        b.amount = yuan("200");
        fz.SaveBmxmRow(sa, a);
        fz.SaveBmxmRow(sb, b);
    }
    QcBlEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"));
    ASSERT_EQ(e.mode(), QStringLiteral("UC"));
    EXPECT_EQ(e.keyKind(), 'C');

    // department 02 short by 50, department 03 only among the items
    std::vector<QcBlItem> items{blItem("001", true, "300", "01"), blItem("002", true, "150", "02"), blItem("002", true, "20", "03")};
    std::vector<QcBlDiff> d = e.Check(items);
    // Department 01 agrees at 300 on both sides and gives no row, which leaves the differences of
    // 02 and 03, in the order of their codes.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].key, QStringLiteral("02"));
    EXPECT_FALSE(d[0].keyName.isEmpty());
    // The first three columns are cut off. Unlike the row for a whole account, a department row
    // prints zeros as 0.00 where the other leaves blanks; 200.00 less 150.00 gives the 50.00 at
    // the end.
    EXPECT_EQ(e.ReportFields(d[0]).mid(3), (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("200.00"),
                                                       QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("150.00"),
                                                       QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("50.00")}));
    EXPECT_EQ(d[1].key, QStringLiteral("03"));
    // A department without a typed opening counts as a total of 0, so items entered under it show
    // up as a difference. Comparing just the departments that have openings would miss the 20.00
    // entered here.
    EXPECT_EQ(d[1].total.a.toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(d[1].items.a.toString(2), QStringLiteral("20.00"));

    // Raising the item of 02 to 200 and dropping the last item, the one of department 03, leaves
    // 300 and 200, equal to the typed openings department by department.
    items[1].amount = yuan("200");
    items.pop_back();
    ASSERT_TRUE(e.Check(items).empty());
    e.Save(items);
    // department-only openings are gone in every month; customer-and-department rows hold the items
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='112201' and ccus_id is null")), 0);
    const QString key = QStringLiteral("cdept_id=? and cperson_id is null and ccus_id=? and citem_id is null");
    EXPECT_EQ(s.ass(QStringLiteral("112201"), key, {QStringLiteral("01"), QStringLiteral("001")}, 7), QStringLiteral("借 300.00/借 300.00"));
    EXPECT_EQ(s.ass(QStringLiteral("112201"), key, {QStringLiteral("02"), QStringLiteral("002")}, 12), QStringLiteral("借 200.00/借 200.00"));
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 500.00/借 500.00"));
    // the rows now made of the items agree with them department by department
    EXPECT_TRUE(e.Check(items).empty());
}

// Two ways for a save to stop: an insert that fails part of the way, and a ledger total that moved
// after the engine read it. In both the balance rows and items must equal the snapshot taken just
// before.
TEST(QcBl, ASaveThatFailsOrMeetsAChangedTotalLeavesNothing)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "300");
    const QString before = snapshot(*s.conn, QStringLiteral("1122"));
    QcBlEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"));
    // The three items add up to the 300 of the total, so the check passes and the first refusal
    // comes from the storing. The second item gets its own digest so that the failing insert can
    // be aimed at it.
    std::vector<QcBlItem> items{blItem("001", true, "100"), blItem("002", true, "100"), blItem("001", true, "100")};
    items[1].digest = QStringLiteral("坏账");
    {
        // The block limits the forced failure to this one save; once it ends, inserts work again
        // for the second half of the test.
        FailingInserts boom(*s.conn, QStringLiteral("GL_accvouch"), QStringLiteral("NEW.cdigest = '坏账'"));
        try {
            e.Save(items);
            ADD_FAILURE() << "the save went through";
        } catch (const QcBlRefused& r) {
            // Rows are counted from 1, so 2 names the second item, the one whose insert fails. A
            // refusal that concerns the whole account carries 0 instead, as below.
            EXPECT_EQ(r.row(), 2);
        }
    }
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), before);
    EXPECT_EQ(s.sys->GetOption(QStringLiteral("GL"), QStringLiteral("bBLCusQC")), QStringLiteral("False"));

    // Another station changes the total after the account was read: refused, nothing written.
    typeOpening(*s.set, QStringLiteral("112201"), "400");
    const QString changed = snapshot(*s.conn, QStringLiteral("1122"));
    items[1].digest = QStringLiteral("期初补录");
    try {
        e.Save(items);
        ADD_FAILURE() << "saved against a changed total";
    } catch (const QcBlRefused& r) {
        EXPECT_EQ(r.row(), 0);
        EXPECT_TRUE(r.text().contains(QStringLiteral("其他站点")));
    }
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), changed);
}

// Two stations supplement the same account: the items of the one that saves first stand; the
// other's save, with the same items checked against the same total, is refused instead of
// storing them a second time.
TEST(QcBl, ASaveAfterAnotherStationStoredTheAccountsItemsIsRefused)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "300");
    // Both engines must read the account before either one saves. An engine that set the account
    // after the first save would already see the stored items, and the conflict would not arise.
    QcBlEngine first(*s.sys, s.openingPeriod()), second(*s.sys, s.openingPeriod());
    first.setAccount(QStringLiteral("112201"));
    second.setAccount(QStringLiteral("112201"));
    const std::vector<QcBlItem> items{blItem("001", true, "100"), blItem("002", true, "200")};
    first.Save(items);
    const QString saved = snapshot(*s.conn, QStringLiteral("1122"));
    // The first save leaves the ledger total at 300, so comparing totals cannot reveal the
    // conflict. The second save has to notice the items themselves, and its message speaks of
    // changed items, not of a changed total.
    try {
        second.Save(items);
        ADD_FAILURE() << "the items were stored twice";
    } catch (const QcBlRefused& r) {
        EXPECT_EQ(r.row(), 0);
        EXPECT_EQ(r.text(), QStringLiteral("该科目的期初明细已被其他站点修改，请重新选择科目后再补录！"));
    }
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), saved);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0")), 2);
}

// One station saves the account's opening while another saves its supplementary items, at the
// same moment, with a third connection holding the account's balance rows. The items checked
// against the total read before are refused once the other save changed it; when the items
// come first (SQLite may take them first) both stand.
TEST(QcBl, ASaveMeetingAnOpeningSavedAtTheSameMomentIsRefused)
{
    FzSet s;
    typeOpening(*s.set, QStringLiteral("112201"), "300");
    const int period = s.openingPeriod();
    // Runs on a connection and session object of its own, as another station would. readDone is
    // called between setAccount and Save, which puts the reading of the total before the race and
    // the save inside it. It returns an empty text when the items were stored, otherwise the text
    // of the refusal.
    auto supplement = [period](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        SysObject sys;
        sys.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, period, 1));
        QcBlEngine e(sys, period);
        e.setAccount(QStringLiteral("112201"));
        readDone();
        try {
            e.Save({blItem("001", true, "100"), blItem("002", true, "200")});
        } catch (const QcBlRefused& r) {
            return r.text();
        }
        return {};
    };
    // Setting mb to itself alters no value but makes the third connection hold the rows both saves
    // need. In the result, a belongs to the save of the opening and b to the save of the items.
    const RaceResult r = raceSaves(s.set->db, QStringLiteral("update GL_accsum set mb = mb where ccode = '112201'"), {},
                                   openingSave(s.set->context(), "112201", "400"), supplement);
    EXPECT_EQ(r.a, QString());
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 400.00/借 400.00"));
    const int items = s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0"));
    // The opening of 400 must go through whatever the order. Two stored items are accepted on
    // SQLite alone, where the items may have gone first; with PostgreSQL the second branch applies
    // in each case, and the items must be refused with none stored.
    if (r.b.isEmpty() && !usingPostgres()) {
        EXPECT_EQ(items, 2);
    } else {
        EXPECT_EQ(r.b, QStringLiteral("该科目的总账期初余额已被其他站点修改，请重新选择科目后再补录！"));
        EXPECT_EQ(items, 0);
    }
}

// ---- import from the receivables and payables books ----------------------------------

namespace {

// Customer and amount are variants so that a test can pass a null. A bdc of 1 means debit and 0
// credit. The foreign amount 5, the quantity 2 and the name, number and date at the end are the
// same for each row, which lets the import test count what was carried over.
void arRow(DbConnection& c, int month, const QVariant& cus, const char* digest, int bdc, const QVariant& je, const char* date = "2025-12-20")
{
    c.Execute(QStringLiteral("insert into ArAp_QcItems (cSysId,ccode,iperiod,dDate,ccus_id,cDigest,bd_c,JE,wb,SL,cName,cn_id,dt_date)"
                             " values ('AR','112201',?,?,?,?,?,?,5,2,'张三','P-1','2025-12-01')"),
              {month, QDate::fromString(QString::fromLatin1(date), QStringLiteral("yyyy-MM-dd")), cus, QString::fromUtf8(digest), bdc, je});
}

QVariant money(const char* v) { return yuan(v).toDb(); }

} // namespace

// Starts with the condition for importing at all, that both books begin on the same date, and then
// follows one set of records through append, a second append and overwrite, with the balances
// recomputed by hand at each stage.
TEST(QcImport, AppendAndOverwriteStoreEveryItemAsTyped)
{
    FzSet s;
    s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("dGLStartDate"), QStringLiteral("2026-01-01"));
    // A month's difference between the start dates is enough for a refusal. An empty answer means
    // the import may go ahead, which happens here once both dates are 2026-01-01.
    s.sys->SetOption(QStringLiteral("AR"), QStringLiteral("dARNatStartDate"), QStringLiteral("2026-02-01"));
    EXPECT_EQ(ArApStartRefusal(*s.sys, QStringLiteral("AR")), QStringLiteral("应收系统与总账系统启用时间不一致，不能引入数据！"));
    s.sys->SetOption(QStringLiteral("AR"), QStringLiteral("dARNatStartDate"), QStringLiteral("2026-01-01"));
    EXPECT_TRUE(ArApStartRefusal(*s.sys, QStringLiteral("AR")).isEmpty());
    EXPECT_FALSE(ArApStartRefusal(*s.sys, QStringLiteral("AP")).isEmpty()); // payables never started

    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    WlRow typed;
    e.SaveRow(typed, item("001", true, "100"));

    arRow(*s.conn, 1, QStringLiteral("001"), "  ", 1, money("300"));
    arRow(*s.conn, 1, QStringLiteral("002"), "货款", 0, money("50"));
    arRow(*s.conn, 1, QStringLiteral("002"), "零", 1, money("0")); // nothing open: skipped
    arRow(*s.conn, 2, QStringLiteral("003"), "别月", 1, money("9"));
    const std::vector<ArApItem> recs = ReadArApItems(*s.conn, QStringLiteral("AR"), QStringLiteral("112201"), 1);
    // Three of the four records come back: the reader leaves out the one of month 2 but still
    // returns the zero amount. It is the import that drops the zero, which is why it gives two
    // rows.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(ArApSide(e.mode()), QStringLiteral("AR"));

    std::vector<WlRow> rows = ImportOpenItems(e, *s.sys, recs, ImportKind::Append);
    ASSERT_EQ(rows.size(), 2u);
    // The digest of this record is nothing but blanks, and the import puts its own standard text
    // in place of it.
    EXPECT_EQ(rows[0].digest, QStringLiteral("往来期初引入"));
    EXPECT_FALSE(rows[1].debit);
    // The item typed by hand plus the two imported ones: appending leaves what was there.
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0")), 3);
    // no currency and no unit on the account: foreign amounts and quantities stay 0
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and (md_f<>0 or mc_f<>0 or nd_s<>0 or nc_s<>0)")), 0);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and cname=? and cn_id='P-1' and dt_date is not null"),
                      {QStringLiteral("张三")}),
              2);
    // Customer 001 has the typed 100 and the imported 300; customer 002 has a credit of 50. The
    // parent account nets them to 400 - 50 = 350.
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, 1), QStringLiteral("借 400.00/借 400.00"));
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("002")}, 12), QStringLiteral("贷 50.00/贷 50.00"));
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 1), QStringLiteral("借 350.00/借 350.00"));

    // appending again doubles the imported items
    ImportOpenItems(e, *s.sys, recs, ImportKind::Append);
    // Each append adds 300 - 50 = 250, so 350 becomes 600. No record is recognised as already
    // imported.
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 6), QStringLiteral("借 600.00/借 600.00"));

    // overwrite: the account holds exactly the imported items
    ImportOpenItems(e, *s.sys, recs, ImportKind::Overwrite);
    // The typed item goes as well as the four imported ones, so the count falls to 2 and the
    // parent to 300 - 50 = 250.
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0")), 2);
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("001")}, 1), QStringLiteral("借 300.00/借 300.00"));
    EXPECT_EQ(s.ass(QStringLiteral("112201"), kCus, {QStringLiteral("002")}, 1), QStringLiteral("贷 50.00/贷 50.00"));
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 12), QStringLiteral("借 250.00/借 250.00"));
}

// An item of a department account that carries the department's code without its name takes
// the archive's name; a code the archive does not know refuses the import, naming it.
TEST(QcImport, ADepartmentCodeWithoutNameTakesTheArchiveName)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("update code set bdept=1 where ccode='112201'"));
    renewSession(s);
    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"), QStringLiteral("UC"), true);
    ASSERT_EQ(e.mode(), QStringLiteral("UC"));
    const QString before = snapshot(*s.conn, QStringLiteral("1122"));
    // An empty variant as the name stands for a record that carries the code alone. Everything
    // else is valid and the same for each item, so the department decides the outcome.
    auto deptItem = [](const char* dept, const QVariant& name) {
        ArApItem it;
        it.dDate = QStringLiteral("2025-12-20");
        it.ccus_id = QStringLiteral("001");
        it.cDept_id = QString::fromLatin1(dept);
        it.cDept = name;
        it.bd_c = 1;
        it.JE = QStringLiteral("10");
        return it;
    };
    try {
        // The good item comes first on purpose of the comparison below: the snapshot must be
        // unchanged although 01 is a known department.
        ImportOpenItems(e, *s.sys, {deptItem("01", {}), deptItem("99", {})}, ImportKind::Append);
        ADD_FAILURE() << "imported an unknown department";
    } catch (const FzRefused& x) {
        EXPECT_EQ(x.text(), QStringLiteral("部门[99]不存在！"));
    }
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), before);

    const std::vector<WlRow> rows =
        ImportOpenItems(e, *s.sys, {deptItem("01", {}), deptItem("02", QStringLiteral("送来的名称"))}, ImportKind::Append);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key1, QStringLiteral("01"));
    EXPECT_EQ(rows[0].key1Name, s.conn->scalar(QStringLiteral("select cdepname from department where cdepcode='01'")).toString());
    // Guards the comparison above, which would also hold if the archive had no name and both sides
    // were empty.
    EXPECT_FALSE(rows[0].key1Name.isEmpty());
    // A name that comes with the record is kept as it was sent; the archive fills in a missing
    // name and does not replace a given one.
    EXPECT_EQ(rows[1].key1Name, QStringLiteral("送来的名称"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0 and cdept_id='01'")), 1);
}

TEST(QcImport, AnImportThatFailsHalfWayLeavesNothing)
{
    FzSet s;
    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    WlRow typed;
    e.SaveRow(typed, item("001", true, "100"));
    const QString before = snapshot(*s.conn, QStringLiteral("1122"));

    // the second of three records lacks its customer
    arRow(*s.conn, 1, QStringLiteral("002"), "一", 1, money("10"));
    // The null is typed as a string so that it can be bound to the customer column. This fault is
    // in month 1 and the missing amount in month 2, so each read below brings in a single kind of
    // fault.
    arRow(*s.conn, 1, QVariant(QMetaType::fromType<QString>()), "二", 1, money("20"));
    arRow(*s.conn, 1, QStringLiteral("002"), "三", 1, money("30"));
    // a record without amount
    arRow(*s.conn, 2, QStringLiteral("002"), "一", 1, money("10"));
    arRow(*s.conn, 2, QStringLiteral("002"), "二", 1, QVariant(QMetaType::fromType<double>()));
    // Overwrite is the harder case, as it replaces the account's items: the item of 100 typed
    // above has to be there again after the failure. Because nothing changes, the same snapshot
    // serves for both kinds.
    for (ImportKind kind : {ImportKind::Overwrite, ImportKind::Append}) {
        try {
            ImportOpenItems(e, *s.sys, ReadArApItems(*s.conn, QStringLiteral("AR"), QStringLiteral("112201"), 1), kind);
            ADD_FAILURE() << "imported a record without customer";
        } catch (const FzRefused& r) {
            EXPECT_EQ(r.text(), QStringLiteral("记录中客户有空值，将取消引入，请查验后再引入！"));
        }
        EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), before);
        // A missing amount ends in a DbError, while a missing customer is reported as an FzRefused
        // with a text for the user. A caller has to expect both.
        EXPECT_THROW(ImportOpenItems(e, *s.sys, ReadArApItems(*s.conn, QStringLiteral("AR"), QStringLiteral("112201"), 2), kind), DbError);
        EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), before);
    }
}

// ---- person-and-project upgrade ---------------------------------------------------------

namespace {

// Takes the person first and the project second. Department and project class are fixed at 01, the
// values the fixture writes.
const QString kNewKey = QStringLiteral("cdept_id='01' and cperson_id=? and citem_class='01' and citem_id=? and ccus_id is null");

} // namespace

// Goes from refused to agreed to upgraded: UpCode must do nothing while the working copies differ
// from the old openings, undo everything when an insert fails, and then succeed on the same data.
TEST(QcUpgrade, PersonOpeningsBecomePersonAndProjectOpeningsInOneTransaction)
{
    UpgradeSet s;
    EXPECT_TRUE(IsADCodeUp(*s.conn, QStringLiteral("1221")));
    EXPECT_FALSE(IsADCodeUp(*s.conn, QStringLiteral("112201"))); // no person and project accounting
    EXPECT_EQ(ADUpgradeAccounts(*s.conn), QStringList{QStringLiteral("1221")});

    // 999.99 re-entered against 1,000.00, and the cleared item entered as 299.99
    std::vector<UpgradeDiff> d = CheckADUpgrade(*s.conn, {QStringLiteral("1221")});
    // Person 001 gives two rows because the check compares the whole opening and the cleared part
    // separately, and the missing 0.01 lies in the cleared item. Person 002 agrees at 50 credit
    // and gives none.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].person, QStringLiteral("001"));
    EXPECT_FALSE(d[0].cleared);
    EXPECT_EQ(d[0].oldD.toString(2), QStringLiteral("1000.00"));
    EXPECT_EQ(d[0].newD.toString(2), QStringLiteral("999.99"));
    EXPECT_TRUE(d[1].cleared);
    EXPECT_EQ(d[1].oldD.toString(2), QStringLiteral("300.00"));
    const QString before = snapshot(*s.conn, QStringLiteral("1221"));
    // Disagreement is answered with false, not with an exception, and leaves the account's
    // balances and items untouched.
    EXPECT_FALSE(UpCode(*s.sys, QStringLiteral("1221")));
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1221")), before);

    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set md=? where cperson_id='001' and citem_id='02'"), {yuan("300").toDb()});
    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set iflagperson=null where cperson_id='001' and citem_id='02'"));
    // The total of person 001 is now right at 1000, but the mark sits on the item of 700 instead
    // of the one of 300. The cleared part therefore stands at 700 against 300, and one difference
    // remains.
    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set iflagperson=0 where cperson_id='001' and citem_id='01'"));
    d = CheckADUpgrade(*s.conn, {QStringLiteral("1221")});
    ASSERT_EQ(d.size(), 1u); // the clearing mark moved to an item of another amount
    EXPECT_TRUE(d[0].cleared);
    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set iflagperson=0 where cperson_id='001' and citem_id='02'"));
    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set iflagperson=null where cperson_id='001' and citem_id='01'"));
    // The working balance rows hold the opening separately from the working items, so they need
    // the same change from 299.99 to 300.
    s.conn->Execute(QStringLiteral("update GL_accassTemp set mb=?, me=? where cperson_id='001' and citem_id='02'"),
                    {yuan("300").toDb(), yuan("300").toDb()});
    ASSERT_TRUE(CheckADUpgrade(*s.conn, {QStringLiteral("1221")}).empty());

    // A failure while the items are copied leaves everything as it was.
    const QString agreed = snapshot(*s.conn, QStringLiteral("1221"));
    {
        // The condition matches opening items that have a project class, which are the ones the
        // upgrade writes; the old person openings have none.
        FailingInserts boom(*s.conn, QStringLiteral("GL_accvouch"), QStringLiteral("NEW.iperiod = 0 AND NEW.citem_class IS NOT NULL"));
        EXPECT_THROW(UpCode(*s.sys, QStringLiteral("1221")), DbError);
    }
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1221")), agreed);
    // The working items have to survive the failure too, since the next call of UpCode uses them
    // again.
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouchTemp where ccode='1221'")), 3);

    ASSERT_TRUE(UpCode(*s.sys, QStringLiteral("1221")));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='1221' and iperiod=0 and citem_class is null")), 0);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='1221' and iperiod=0 and citem_class='01'")), 3);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='1221' and (citem_class is null or cperson_id is null)")), 0);
    // the opening of the new key plus January's posted line, counted once; the unposted line not at all
    auto row = [&](const char* person, const char* project, int p) {
        DbRecordset rs = s.conn->OpenRecordset(QStringLiteral("select * from GL_accass where ccode='1221' and ") + kNewKey
                                                   + QStringLiteral(" and iperiod=?"),
                                               {QString::fromLatin1(person), QString::fromLatin1(project), p});
        if (rs.Eof())
            return QStringLiteral("none");
        QString out = QStringLiteral("%1 %2 %3 %4").arg(rs.str(QStringLiteral("cbegind_c")), rs.money(QStringLiteral("mb")).toString(2),
                                                       rs.money(QStringLiteral("md")).toString(2), rs.money(QStringLiteral("me")).toString(2));
        rs.MoveNext();
        return rs.Eof() ? out : out + QStringLiteral(" twice");
    };
    // The opening of 700 and the posted 50 close January at 750, and February opens with that.
    // Counting the posted line twice would give 800, and counting the unposted one 757.
    EXPECT_EQ(row("001", "01", 1), QStringLiteral("借 700.00 50.00 750.00"));
    EXPECT_EQ(row("001", "01", 2), QStringLiteral("借 750.00 0.00 750.00"));
    EXPECT_EQ(row("001", "02", 12), QStringLiteral("借 300.00 0.00 300.00"));
    EXPECT_EQ(row("002", "01", 5), QStringLiteral("贷 50.00 0.00 50.00"));
    // A successful upgrade uses up the account's working items, and with that the account no
    // longer asks for an upgrade.
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouchTemp where ccode='1221'")), 0);
    EXPECT_FALSE(IsADCodeUp(*s.conn, QStringLiteral("1221")));
}

TEST(QcUpgrade, TheOptionSwitchesItOffAndTheFullUpgradeTakesEveryAccount)
{
    UpgradeSet s;
    s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bADQcBulu"), QStringLiteral("TRUE"));
    EXPECT_FALSE(IsADCodeUp(*s.conn, QStringLiteral("1221")));
    s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bADQcBulu"), QStringLiteral("FALSE"));

    QString why;
    EXPECT_FALSE(UpgradeAll(*s.sys, &why)); // 999.99 against 1,000.00
    EXPECT_EQ(why, QStringLiteral("检查结果不平衡!"));
    // Brings the items into agreement, so that the next refusal can come from nothing but the lock
    // held by the other station.
    s.conn->Execute(QStringLiteral("update GL_accvouchTemp set md=? where cperson_id='001' and citem_id='02'"), {yuan("300").toDb()});
    // another station holds the account: refused by name, nothing changed
    std::shared_ptr<LoginObject> lo = loginDemo(s.set->db.settings(), QStringLiteral("2026-01-15"));
    SysObject other;
    other.Init(*lo);
    // The second session takes the account with -1 and gives it back further down with 0. The
    // release comes before ShutDown because this session was set up from that login.
    ASSERT_TRUE(other.LockCode(QStringLiteral("1221"), -1, QStringLiteral("GL010301")));
    const QString before = snapshot(*s.conn, QStringLiteral("1221"));
    EXPECT_FALSE(UpgradeAll(*s.sys, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("1221")));
    EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1221")), before);
    other.LockCode(QStringLiteral("1221"), 0, QStringLiteral("GL010301"));
    lo->ShutDown();

    ASSERT_TRUE(UpgradeAll(*s.sys, &why)) << why.toStdString();
    EXPECT_TRUE(ADUpgradeAccounts(*s.conn).isEmpty());
    // The full upgrade removes the working table itself, whereas UpCode for a single account just
    // empties it of that account's items.
    EXPECT_FALSE(s.conn->tableExists(QStringLiteral("GL_accvouchTemp")));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='1221' and cperson_id='001' and citem_id='01' and iperiod=1")), 1);
}

// ---- openings typed per customer as totals -------------------------------------------

namespace {

// Twelve auxiliary rows of one key holding an opening typed as a total, with no items behind.
void typedAss(DbConnection& c, const QString& code, const QVariant& dept, const QString& cus, const char* dir, const char* amount)
{
    const QString d = QString::fromUtf8(dir);
    const QString e = d == QStringLiteral("借") ? QStringLiteral("Dr") : QStringLiteral("Cr");
    // Debit and credit are 0 in each month, so the opening and the closing are the same amount on
    // the same side all year. An invalid department becomes a null string, which makes the row one
    // of a customer alone.
    for (int p = 1; p <= 12; ++p)
        c.Execute(QStringLiteral("insert into GL_accass (ccode,cdept_id,ccus_id,iperiod,cbegind_c,cbegind_c_engl,mb,md,mc,cendd_c,cendd_c_engl,me,"
                                 "mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) values (?,?,?,?,?,?,?,0,0,?,?,?,0,0,0,0,0,0,0,0)"),
                  {code, dept.isValid() ? dept : QVariant(QMetaType::fromType<QString>()), cus, p, d, e, yuan(amount).toDb(), d, e,
                   yuan(amount).toDb()});
}

} // namespace

// The auxiliary rows already hold the right amounts here but have no items behind them. Saving the
// items must replace those rows: adding to them would turn the 80 of customer 002 into 160.
TEST(QcBl, ItemsReplaceAuxiliaryOpeningsTypedAsTotalsAndTheCheckIsCleanAfterwards)
{
    // a credit-natured customer account: customer 002 at 80 credit (and 001 at 20 credit), typed
    // per customer, or per customer and department, without items
    struct Case {
        const char* name;
        bool dept;
    } cases[] = {{"by customer", false}, {"by customer and department", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FzSet s;
        s.conn->Execute(QStringLiteral("update code set bproperty=0, bdept=? where ccode='112201'"), {c.dept ? 1 : 0});
        s.conn->Execute(QStringLiteral("update code set bproperty=0 where ccode='1122'"));
        renewSession(s);
        typeOpening(*s.set, QStringLiteral("112201"), "100");
        const QVariant dept = c.dept ? QVariant(QStringLiteral("01")) : QVariant();
        typedAss(*s.conn, QStringLiteral("112201"), dept, QStringLiteral("002"), "贷", "80");
        typedAss(*s.conn, QStringLiteral("112201"), dept, QStringLiteral("001"), "贷", "20");
        const QString kind = c.dept ? QStringLiteral("F") : QStringLiteral("B");
        // Shows that the starting point is consistent: the ledger's 100 equals the 80 and 20 typed
        // per customer. A difference found after the save would then come from the save.
        ASSERT_EQ(CheckSumAss(*s.sys, kind, false), 0);

        QcBlEngine e(*s.sys, s.openingPeriod());
        e.setAccount(QStringLiteral("112201"));
        ASSERT_EQ(e.mode(), c.dept ? QStringLiteral("UC") : QStringLiteral("U"));
        // Customer 002 gets two items, 50 and 30, which have to meet in one row of 80. With the 20
        // of customer 001 they make up the total of 100.
        std::vector<QcBlItem> items{blItem("002", false, "50", c.dept ? "01" : ""), blItem("002", false, "30", c.dept ? "01" : ""),
                                    blItem("001", false, "20", c.dept ? "01" : "")};
        ASSERT_TRUE(e.Check(items).empty());
        e.Save(items);

        const QString key = QStringLiteral("ccus_id=? and cperson_id is null and citem_id is null and ")
                            + (c.dept ? QStringLiteral("cdept_id='01'") : QStringLiteral("cdept_id is null"));
        for (int p : {1, 12}) {
            EXPECT_EQ(s.ass(QStringLiteral("112201"), key, {QStringLiteral("002")}, p), QStringLiteral("贷 80.00/贷 80.00"));
            EXPECT_EQ(s.ass(QStringLiteral("112201"), key, {QStringLiteral("001")}, p), QStringLiteral("贷 20.00/贷 20.00"));
            EXPECT_EQ(s.sum(QStringLiteral("112201"), p), QStringLiteral("贷 100.00/贷 100.00"));
        }
        // Two keys of twelve months each. Typed rows left beside the new ones would raise the
        // count even if each row looked right by itself.
        EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='112201'")), 24);
        // the opening check finds nothing: ledger against auxiliary rows, rows against items
        EXPECT_EQ(CheckSumAss(*s.sys, kind, false), 0);
        EXPECT_EQ(CheckAssVouch(*s.sys, kind, false), 0);
    }
}

// ---- what every store of an opening item refuses -------------------------------------

TEST(FzEngineRefusals, APostedYearAnItemDatedFromTheStartAndUnknownKeysAreRefusedInTheStore)
{
    FzSet s(3); // started on 2026-03-01
    FzEngine e(*s.sys, s.openingPeriod());
    e.setAccount(QStringLiteral("112201"), QStringLiteral("U"));
    // SaveRow fills this with the row as stored. The edit and the deletion at the end of the test
    // need it to say which item they mean.
    WlRow kept;
    e.SaveRow(kept, item("001", true, "100"));

    struct Case {
        const char* name;
        QDate date;
        const char* cus;
        QString refusal; // empty: stored
    } cases[] = {
        {"the day before the start", QDate(2026, 2, 28), "002", {}},
        {"the start date", QDate(2026, 3, 1), "002", QStringLiteral("制单日期必须小于启用日期（2026-03-01）！")},
        {"after the start", QDate(2026, 5, 1), "002", QStringLiteral("制单日期必须小于启用日期（2026-03-01）！")},
        {"no date", QDate(), "002", QStringLiteral("日期不能为空！")},
        {"unknown customer", QDate(2025, 12, 31), "999", QStringLiteral("客户[999]不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, because the first one is stored and changes the account.
        const QString before = snapshot(*s.conn, QStringLiteral("1122"));
        WlRow r = item(c.cus, true, "10"), stored;
        r.billDate = c.date;
        try {
            e.SaveRow(stored, r);
            // A case that should have been refused is caught here when it gets through. The
            // opposite mistake shows in the handler, where the text of an unexpected refusal is
            // compared with an empty one.
            EXPECT_TRUE(c.refusal.isEmpty()) << "stored";
        } catch (const FzRefused& x) {
            EXPECT_EQ(x.text(), c.refusal);
            EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), before);
        }
    }
    // the same through the import: nothing of it remains
    const QString before = snapshot(*s.conn, QStringLiteral("1122"));
    auto imported = [](const char* cus, const char* date) {
        ArApItem it;
        it.dDate = QString::fromLatin1(date);
        it.ccus_id = QString::fromLatin1(cus);
        it.bd_c = 1;
        it.JE = QStringLiteral("10");
        return it;
    };
    // Each list begins with an item that is valid by itself, dated before the start on 2026-03-01
    // and for a known customer, and ends with the faulty one. The unchanged snapshot shows that
    // the valid item is not kept either.
    for (const auto& [items, refusal] :
         {std::pair{std::vector<ArApItem>{imported("002", "2026-01-05"), imported("999", "2026-01-05")}, QStringLiteral("客户[999]不存在！")},
          std::pair{std::vector<ArApItem>{imported("002", "2026-01-05"), imported("002", "2026-03-02")},
                    QStringLiteral("制单日期必须小于启用日期（2026-03-01）！")}}) {
        try {
            ImportOpenItems(e, *s.sys, items, ImportKind::Append);
            ADD_FAILURE() << "imported";
        } catch (const FzRefused& x) {
            EXPECT_EQ(x.text(), refusal);
        }
        EXPECT_EQ(snapshot(*s.conn, QStringLiteral("1122")), before);
    }

    // Once a voucher of the year is posted, an engine made before refuses every change.
    s.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,dbill_date,ibook,cdigest,ccode,md,mc,"
                                   "md_f,mc_f,nd_s,nc_s) values (3,'记',1,1,1,?,1,'收款','1001',1,0,0,0,0,0)"),
                    {QDate(2026, 3, 5)});
    // An empty prefix makes the pattern a bare percent sign, so this snapshot covers all accounts
    // and not just the customer accounts.
    const QString posted = snapshot(*s.conn, QString());
    auto refusedAsPosted = [&](const std::function<void()>& store) {
        try {
            store();
            ADD_FAILURE() << "stored in a posted year";
        } catch (const FzYearPosted& x) {
            EXPECT_EQ(x.text(), YearPostedText());
        }
        EXPECT_EQ(snapshot(*s.conn, QString()), posted);
    };
    // The posted voucher is on account 1001, not on the account being changed: one posted line
    // closes the openings of the whole year. The engine was made before it, so the store has to
    // look again at each call instead of relying on what it knew at the start.
    refusedAsPosted([&] {
        WlRow stored;
        e.SaveRow(stored, item("002", true, "10"));
    });
    refusedAsPosted([&] {
        WlRow edited = kept;
        edited.amount = yuan("120");
        e.SaveRow(kept, edited);
    });
    refusedAsPosted([&] { e.DeleteRow(kept); });
    refusedAsPosted([&] { ImportOpenItems(e, *s.sys, {imported("002", "2026-01-05")}, ImportKind::Append); });
    // This engine is made after the posting, and setting the account still works; the refusal
    // comes with the save. It covers the second way of storing, the rows saved through
    // SaveBmxmRow.
    FzEngine d(*s.sys, s.openingPeriod());
    d.setAccount(QStringLiteral("660201"), QStringLiteral("D"), true);
    refusedAsPosted([&] {
        BmxmRow stored, r;
        r.item = QStringLiteral("01");
        r.amount = yuan("5");
        d.SaveBmxmRow(stored, r);
    });
}

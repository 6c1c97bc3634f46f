// Archive lookups by code or name, the voucher-number picker and the voucher SQL helpers.
#include "TestDb.h"
#include "Typing.h"

#include "common/ArchiveLookup.h"
#include "common/PzBr.h"
#include "common/Refer.h"
#include "common/SqlHelpers.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>


using namespace gl;

namespace {

// Fixture giving a test its own TestDb and account set, created with the demo option off, plus a
// customer, a payment term and two departments inserted by SetUp. The accounts and voucher signs
// that later tests rely on come with the set itself: the launcher test finds a cash and a bank
// account without inserting one. Message boxes are answered by a script and recorded, so a test
// can read the shown text instead of waiting for a click.
class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto o = test::TestDb::demoOptions();
        o.demo = false;
        conn = db.createAccountSet(o);
        // The code, full name and short name are three different texts, so a wrong match or a
        // wrong returned column shows up in the comparisons.
        conn->Execute(QStringLiteral("insert into customer(cCusCode,cCusName,cCusAbbName,cDCCode,cCusPayCond,cCusCreGrade,"
                                     "iCusCreLine,iCusCreDate) values('C1','华东机械有限公司','华东机械','01','P30','A',?,45)"),
                      {qlonglong(50000) * 10000});
        conn->Execute(QStringLiteral("insert into PayCondiTion(cPayCode,cPayName,iPayCreDays) values('P30','月结',30)"));
        // Department 02 has a NULL name, for the check that such a row reads as an empty string.
        conn->Execute(QStringLiteral("insert into department(cDepCode,cDepName) values('01','财务部'),('02',NULL)"));
        ui::clearShownMessages();
        // Without an answer here, code that shows a box would have nobody to close it.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    }
    // The script is set through a free function and is not tied to the fixture, so it would still
    // answer boxes in later tests if it stayed.
    void TearDown() override { ui::clearMessageScript(); }
    test::TestDb db;
    // Declared after db, so this pointer is released before the TestDb it came from is destroyed.
    DbConnectionPtr conn;
};

} // namespace

TEST_F(Lookups, ByCodeOrNameFieldsAndQuotes)
{
    using namespace common;
    struct Case { QString text; int field; QString want; };
    // The number picks the returned column: 0 the short name, 1 the code, 2 the full name; 3 gives
    // an empty string. The text may be any of those three values. The last row has to be compared
    // as plain data: pasted into the SQL unescaped, its or-clause would match C1.
    const Case cases[] = {{QStringLiteral("C1"), 0, QStringLiteral("华东机械")},
                          {QStringLiteral("华东机械"), 1, QStringLiteral("C1")},
                          {QStringLiteral("华东机械有限公司"), 2, QStringLiteral("华东机械有限公司")},
                          {QStringLiteral("C1"), 3, QString()},
                          {QString(), 1, QString()},
                          {QStringLiteral("C1' or '1'='1"), 1, QString()}};
    // A null QString compares equal to an empty one, so QString() as the wanted value accepts
    // both.
    for (const Case& c : cases) EXPECT_EQ(GetCustomerByCodeOrName(*conn, c.text, c.field), c.want) << c.text.toStdString();
    EXPECT_EQ(GetDwName(*conn, QStringLiteral("C1"), 2, 1), QString()); // flag 2 = vendors
    EXPECT_EQ(GetDeptByCodeOrName(*conn, QStringLiteral("01"), 0), QStringLiteral("财务部"));
    EXPECT_EQ(GetDeptByCodeOrName(*conn, QStringLiteral("02"), 1), QString()); // Null name
    // The first number picks the archive, 3 for departments and 0 for customers. The second does
    // not fix the direction alone: with 1, code 01 gives a name, while a customer's full name
    // gives its code. Customers answer with the full name here, unlike field 0 of
    // GetCustomerByCodeOrName, which gives the short one.
    EXPECT_EQ(LookupCodeName(*conn, 3, 1, QStringLiteral("01")), QStringLiteral("财务部"));
    EXPECT_EQ(LookupCodeName(*conn, 0, 1, QStringLiteral("华东机械有限公司")), QStringLiteral("C1"));
    EXPECT_EQ(LookupCodeName(*conn, 0, 0, QStringLiteral("C1")), QStringLiteral("华东机械有限公司"));
}

TEST_F(Lookups, AgeingDefaultsWrittenOnce)
{
    std::vector<common::AgeInterval> t;
    ASSERT_TRUE(common::LoadAgeingIntervals(*conn, t, 1));
    // Entries in memory and stored rows differ in number: eight come back, the last without a
    // first value, while six rows carry the flag GP. The assert also guards the indexing up to
    // t[7].
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0][2].toString(), QStringLiteral("账期内"));
    EXPECT_EQ(t[6][2].toString(), QStringLiteral("365天以上"));
    EXPECT_FALSE(t[7][0].isValid());
    // Loads again over the stored defaults; writing the same six rows a second time would bring
    // the count below to 12.
    ASSERT_TRUE(common::LoadAgeingIntervals(*conn, t, 1));
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from Ap_BillAge where cflag='GP'")).toInt(), 6);
}

// Needs no account set, so it is a plain TEST and must set and clear the message script itself.
TEST(DateTexts, CheckedAndReadDates)
{
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    // Dots become hyphens and the month is padded to two digits, so 2004.4.21 comes back as
    // 2004-04-21. Month 13 gives an empty string and a message.
    EXPECT_EQ(common::CheckDateText(QStringLiteral("2004.4.21"), true), QStringLiteral("2004-04-21"));
    EXPECT_EQ(common::CheckDateText(QStringLiteral("2004-13-01"), true), QString());
    // Asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("日期非法!"));
    // Option dates: a time after the date and other separators are read too; no date is invalid.
    struct Case { const char* text; QDate want; };
    const Case cases[] = {{"2004-04-21", QDate(2004, 4, 21)}, {"2004.4.21", QDate(2004, 4, 21)},
                          {" 2004/04/21 00:00:00", QDate(2004, 4, 21)}, {"", QDate()}, {"2004-13-01", QDate()}};
    // Two invalid QDate values compare equal, so QDate() covers both the empty text and month 13.
    for (const Case& c : cases) EXPECT_EQ(common::DateFromYmdText(QString::fromUtf8(c.text)), c.want) << c.text;
    ui::clearMessageScript();
}

TEST_F(Lookups, VoucherNumberPicker)
{
    SysObject sys;
    sys.Init(conn, QString(), QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 31));
    {
        common::frmPzBr f(sys);
        ASSERT_TRUE(f.Command1->isEnabled());
        // One above the highest accepted number: the message appears, and the result stays 0
        // because the dialog was not accepted. 32766 below is the upper bound itself.
        f.txtNo->setText(QStringLiteral("32767"));
        f.Command1->click();
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("凭证号不能超过32766"));
        EXPECT_EQ(f.result(), 0);
        f.txtNo->setText(QStringLiteral("32766"));
        f.close(); // the close box accepts a valid entry
        EXPECT_FALSE(f.bCancel);
        EXPECT_EQ(f.voucherText(), QStringLiteral("记-32766"));
    }
    // Must run before the next picker is built, since its button is checked straight after
    // construction. With no rows in dsign there is no sign to put before the number, and Command1
    // is disabled.
    conn->Execute(QStringLiteral("delete from dsign"));
    common::frmPzBr empty(sys);
    EXPECT_FALSE(empty.Command1->isEnabled());
    // A window that was never shown is not visible, so without this the check after close() could
    // not pass.
    empty.show();
    empty.close();
    EXPECT_TRUE(empty.isVisible()); // only 放弃 closes it
    empty.Command2->click();
    EXPECT_TRUE(empty.bCancel);
}

// The picker's keys: digits (full-width too) make the number and nothing else does; Enter
// takes the entry as 确定 does, refusing 32767; Esc leaves as 放弃 does.
TEST_F(Lookups, VoucherNumberPickerKeys)
{
    SysObject sys;
    sys.Init(conn, QString(), QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 31));
    struct Case {
        const char* typed;
        Qt::Key key;
        const char* holds;
        const char* message; // "" none
        bool open;           // the picker is still up
        bool cancelled;
        const char* voucher; // the caller's text when accepted
    };
    // The field keeps full-width digits as typed, and the conversion shows in the voucher text: １２
    // stays in the box but yields 记-12. The letter in 12a never reaches the field. Full-width
    // ３２７６７ is refused like its plain form, so the limit is applied to the converted number.
    const Case cases[] = {
        {"12a", Qt::Key_Return, "12", "", false, false, "记-12"},
        {"１２", Qt::Key_Enter, "１２", "", false, false, "记-12"},
        {"３２７６７", Qt::Key_Return, "３２７６７", "凭证号不能超过32766", true, false, ""},
        {"32766", Qt::Key_Return, "32766", "", false, false, "记-32766"},
        {"7", Qt::Key_Escape, "7", "", false, true, ""},
    };
    for (const Case& c : cases) {
        common::frmPzBr f(sys);
        f.show();
        f.txtNo->setFocus();
        // Cleared for each case, so a message found below belongs to this case's key and not to an
        // earlier one.
        ui::clearShownMessages();
        typeText(f.txtNo, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.txtNo->text(), QString::fromUtf8(c.holds)) << c.typed;
        QTest::keyClick(f.txtNo, c.key);
        EXPECT_EQ(ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(f.isVisible(), c.open) << c.typed;
        EXPECT_EQ(f.bCancel, c.cancelled) << c.typed;
        // Cases that are refused or cancelled have no voucher text to compare.
        if (*c.voucher) { EXPECT_EQ(f.voucherText(), QString::fromUtf8(c.voucher)) << c.typed; }
    }
}

TEST_F(Lookups, AccountYears)
{
    auto sys = db.system();
    const common::AccYearList years = common::LoadAccYears(*sys, QStringLiteral("001"));
    ASSERT_EQ(years.count(), 1);
    // The lists run in parallel: index 0 in all four describes the same year.
    EXPECT_EQ(years.years[0], 2026);
    EXPECT_EQ(years.databases[0], QStringLiteral("KVDATA_001_2026"));
    EXPECT_EQ(years.firstDays[0], QDate(2026, 1, 1));
    EXPECT_EQ(years.lastDays[0], QDate(2026, 12, 31));
}

TEST_F(Lookups, UserDefineAndCashFlowItemKinds)
{
    conn->Execute(QStringLiteral("insert into userdef(cClass,cItem,cId,cType) values('单据头','自定义项5','05','文本')"));
    // For the text 05 红 one row fits: 蓝色 has the right class but not the text, and 红旗 has the text
    // but belongs to class 06.
    conn->Execute(QStringLiteral("insert into userdefine(cid,cValue,cAlias) values('05','红色','R'),('05','蓝色','B'),('06','红旗','H')"));
    common::ReferContext ctx{conn, true, QStringLiteral("demo"), false};
    suite::ReferSource s;
    QString filter;
    // The part before the space picks the class and the rest narrows the rows.
    ASSERT_TRUE(common::referSourceOf(ctx, common::rfUserDefine, QStringLiteral("05 红"), {}, s, filter));
    QStringList got;
    for (const auto& r : suite::referRows(*conn, s, filter)) got << r.value("cvalue").toString();
    EXPECT_EQ(got, QStringList{QStringLiteral("红色")});
    // Class 98 with only the prefix: every cash-flow item, rights off.
    ASSERT_TRUE(common::referSourceOf(ctx, common::rfItem, QStringLiteral("98 "), {}, s, filter));
    // s and filter still hold what the previous call left, so these checks also need referSourceOf
    // to overwrite both.
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_TRUE(s.where.isEmpty());
    // A class that is not a plain code cannot name a table.
    EXPECT_FALSE(common::referSourceOf(ctx, common::rfItem, QStringLiteral("9; x"), {}, s, filter));
}

#include "common/BookLaunchers.h"
#include "common/core/Globals.h"

TEST_F(Lookups, LaunchersCheckAccountsAndMemoNames)
{
    EXPECT_TRUE(common::HasCashAccount(*conn));
    EXPECT_TRUE(common::HasBankAccount(*conn));
    // Takes the cash flag off all accounts, which turns HasCashAccount and sets up the refusal
    // below.
    conn->Execute(QStringLiteral("update code set bcash=0"));
    EXPECT_FALSE(common::HasCashAccount(*conn));

    // No cash account: the message, and no dialog or task.
    gSysObj = std::make_shared<SysObject>();
    // OpenCashJournal takes no arguments, so the test supplies the account set through the global
    // gSysObj and resets it afterwards.
    gSysObj->Init(conn, QString(), QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 31));
    ui::clearShownMessages();
    common::OpenCashJournal();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_TRUE(ui::shownMessages().first().text.startsWith(QStringLiteral("没有指定现金科目")));
    gSysObj.reset();

    // Another global filled for the check and emptied at the end; the year 2026 in the expected
    // message is the one loaded here.
    common::gAccYears = common::LoadAccYears(*db.system(), QStringLiteral("001"));
    QString msg;
    EXPECT_TRUE(common::CheckCodeRemarkNames(*conn, msg));
    // 摘要 is also the caption InitMemoReportCols returns at index 40, so this memo item's name now
    // clashes with a displayed column.
    conn->Execute(QStringLiteral("insert into AutoSetFieldInf(CTableCode,cFieldEName,cFieldCName) values('CodeRemark','cMemo1','摘要')"));
    EXPECT_FALSE(common::CheckCodeRemarkNames(*conn, msg));
    EXPECT_EQ(msg, QStringLiteral("2026度的科目备查项摘要与科目备查簿显示列重名"));
    common::gAccYears = {};
}

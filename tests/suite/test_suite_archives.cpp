// Archive editors, lookups and start-up upgrades on a fresh account set.
#include "InsertCount.h"
#include "StationRace.h"
#include "TestDb.h"

#include "common/Refer.h"
#include "common/StartupUpgrades.h"
#include "platform/db/DbRecordset.h"
#include "platform/schema/PrintTemplateRows.h"
#include "platform/session/SysObject.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/suite/Archives.h"
#include "platform/suite/SuiteWindows.h"
#include "platform/suite/SuiteWindowsImpl.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>


using namespace gl;
using namespace gl::suite;

namespace {

// Runs the archive editors, lookup dialogs and login upgrades against an account set created anew
// before each test. Tests work either through ArchiveEditor windows, whose dialogs fillAndSave
// drives, or directly on an ArchiveStore, whose insert, update and remove return an empty string
// on success and the refusal text otherwise. What was stored is then read back by SQL on conn.
// Message boxes and lookup dialogs are answered by a script and a hook kept outside the fixture,
// so SetUp and TearDown must set and clear them around each test.
class SuiteDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the demo options and switches only the demo flag off.
        auto o = test::TestDb::demoOptions();
        o.demo = false;
        conn = db.createAccountSet(o);
        // The list of shown messages is not part of the fixture object. Without this, lastMessage
        // could return a text left by an earlier test.
        ui::clearShownMessages();
        // Every box is answered Yes, so a delete goes past its question. A test that needs No
        // installs its own script over this one.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    }
    void TearDown() override
    {
        // Both are set through free functions and would otherwise go on answering dialogs in the
        // next test.
        ui::clearMessageScript();
        clearReferHook();
    }
    // With no message shown this gives an empty string, so a contains check fails in the ordinary
    // way instead of reading the last element of an empty list.
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
    // Fills the open edit dialog and presses OK; returns whether it closed (saved).
    static bool fillAndSave(ArchiveEditor* e, const QVariantMap& values)
    {
        ArchiveEditDialog* d = e->editDialog();
        if (!d) return false;
        // A QVariantMap is walked in key order, not in the order written at the call: ccode,
        // ccode_name, bbank is filled as bbank, ccode, ccode_name. A dialog whose fields depend on
        // each other sees them in that order.
        for (auto it = values.begin(); it != values.end(); ++it) {
            QWidget* w = d->control(it.key());
            // The ASSERT macros return void and cannot stand in a function returning bool.
            // ADD_FAILURE records the wrong column name and lets the function go on.
            if (!w) ADD_FAILURE() << "no control " << it.key().toStdString();
            d->setValue(it.key(), it.value());
        }
        d->cmdOK->click();
        // Lets events posted by the click run before the dialog's state is read.
        QCoreApplication::processEvents();
        // The editor is asked for its dialog again, and d is not used after the click, because a
        // successful save may have ended it. No dialog and a hidden dialog both count as saved;
        // after a refusal the dialog is still visible.
        return e->editDialog() == nullptr || !e->editDialog()->isVisible();
    }
    // The false leaves the operator rights filter off, so lookups made with this context are not
    // narrowed to the rows a user holds. The rights test builds its own context instead.
    common::ReferContext ctx() const { return common::ReferContext{conn, false, QStringLiteral("demo"), true}; }
    // Picks the first row the lookup lists.
    static void pickFirst()
    {
        // The hook acts in place of the user when a lookup opens, so it must be set before the
        // lookup is called. It stays in force for later lookups until another hook replaces it or
        // TearDown clears it.
        setReferHook([](ReferDialog& d) { d.chooseRow(0); });
    }

    // Declared before conn on purpose of lifetime: members are destroyed in reverse order, so the
    // fixture lets go of its connection before the database object goes.
    test::TestDb db;
    DbConnectionPtr conn;
};

} // namespace

TEST_F(SuiteDb, OperatorCreatesArchivesAndFindsThemAgain)
{
    // A grade-two account under 1002.
    ArchiveEditor* chart = openAccChart(nullptr, conn, {4, 2, 2});
    chart->cmdAdd->click();
    ASSERT_TRUE(fillAndSave(chart, {{"ccode", "100203"}, {"ccode_name", "建行存款"}, {"bbank", true}}));
    // None of these three columns was typed, so the save has to work them out. With grade lengths
    // 4, 2, 2 the six digits of 100203 are 4 + 2, which makes grade 2, and an account with nothing
    // below it is an end account.
    DbRecordset acc = conn->OpenRecordset(QStringLiteral("select igrade,cclass,bend from code where ccode='100203'"));
    ASSERT_FALSE(acc.Eof());
    EXPECT_EQ(acc.integer("igrade"), 2);
    EXPECT_EQ(acc.str("cclass"), QStringLiteral("资产")); // taken from the superior
    EXPECT_TRUE(acc.flag("bend"));

    // A voucher type that must hold a cash line.
    ArchiveEditor* types = openVoucherTypes(nullptr, conn);
    types->cmdAdd->click();
    ASSERT_TRUE(fillAndSave(types, {{"csign", "现"}, {"ctext", "现金凭证"}, {"iLimitKind", 4}, {"ccodes", "1001"}}));
    // The restricting accounts typed into ccodes are kept in dsigns, apart from the voucher type's
    // own row in dsign.
    EXPECT_EQ(conn->scalar(QStringLiteral("select ccode from dsigns where csign=?"), {QStringLiteral("现")}).toString(),
              QStringLiteral("1001"));

    // A customer.
    ArchiveEditor* cus = openArchive(nullptr, conn, customerDef());
    cus->cmdAdd->click();
    ASSERT_TRUE(fillAndSave(cus, {{"cCusCode", "C001"}, {"cCusName", "华东机械有限公司"}, {"cCusAbbName", "华东机械"}}));

    // A project item of class 01.
    ItemArchiveWindow* items = openItemArchive(nullptr, conn);
    // The item list depends on the class chosen in the master list. The class is selected first
    // and the details refreshed, so that the new item is added under class 01.
    ASSERT_TRUE(items->master()->selectCode(QStringLiteral("01")));
    items->refreshDetails();
    ArchiveEditor* it = items->detail(0);
    ASSERT_NE(it, nullptr);
    it->cmdAdd->click();
    ASSERT_TRUE(fillAndSave(it, {{"citemcode", "P01"}, {"citemname", "一号厂房"}}));

    // Each found again through its lookup.
    SysObject sys;
    sys.Init(conn, QString(), QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 1, 31));
    RefParam p;
    // The search text is only part of the name 建行存款, so the account has to be found by name and
    // not by code.
    p.Para1 = QStringLiteral("建行");
    sys.SetRefParam(p);
    // Has to come before the lookup call, which returns only once its dialog has been answered.
    pickFirst();
    common::ShowAccountRefShared(sys);
    // The lookup hands its answer back through the session object's RefParam: Chosen tells a
    // choice from a cancel, and Result1 holds the code.
    EXPECT_TRUE(sys.RefParam().Chosen);
    EXPECT_EQ(sys.RefParam().Result1.toString(), QStringLiteral("100203"));

    SignRec sign;
    // Reads the voucher type back through the session object, which must see the limit kind 4
    // saved in the dialog above.
    ASSERT_TRUE(sys.GetSign(QStringLiteral("现"), sign));
    EXPECT_EQ(sign.LimitKind, 4);

    QString text = QStringLiteral("华东"), code;
    QVariant name, full;
    // Code, short name and full name come back through the arguments. The last one is optional and
    // is left out in the item lookup below.
    common::ShowRefer(ctx(), common::rfCustomer, text, code, name, &full);
    EXPECT_EQ(code, QStringLiteral("C001"));
    EXPECT_EQ(name.toString(), QStringLiteral("华东机械"));
    EXPECT_EQ(full.toString(), QStringLiteral("华东机械有限公司"));

    // The item lookup takes the class code, a blank and then the search text: class 01, and 厂房 as
    // part of 一号厂房.
    text = QStringLiteral("01 厂房");
    common::ShowRefer(ctx(), common::rfItem, text, code, name);
    EXPECT_EQ(code, QStringLiteral("P01"));
    EXPECT_EQ(name.toString(), QStringLiteral("一号厂房"));

    // The pointers are of two window types, so they are cast to QWidget* to give the braced list
    // one element type. The windows were opened without a parent that would close them.
    for (QWidget* w : {static_cast<QWidget*>(chart), static_cast<QWidget*>(types), static_cast<QWidget*>(cus),
                       static_cast<QWidget*>(items)})
        w->close();
}

TEST_F(SuiteDb, AccountCodesFollowTheSchemeAndUsedAccountsStay)
{
    // Works on the store without a window, so each refusal arrives as a return value and not as a
    // message box.
    ArchiveStore chart(conn, accChartDef({4, 2, 2}));
    // With the scheme 4-2-2 a code may have 4, 6 or 8 digits. 10021 has five and fits no grade.
    const QString bad = chart.insert({{"ccode", "10021"}, {"ccode_name", "错"}});
    EXPECT_TRUE(bad.contains(QStringLiteral("编码方案"))) << bad.toStdString();
    // 999901 has a valid length, 4 + 2, so the scheme check passes and the missing superior 9999
    // is what refuses it.
    EXPECT_TRUE(chart.insert({{"ccode", "999901"}, {"ccode_name", "无上级"}}).contains(QStringLiteral("上级科目")));
    // A scalar with no row gives an invalid QVariant, so this shows that neither refused code was
    // written.
    EXPECT_FALSE(conn->scalar(QStringLiteral("select 1 from code where ccode in ('10021','999901')")).isValid());

    // The checks below need this account, so a failure here ends the test.
    ASSERT_EQ(chart.insert({{"ccode", "100203"}, {"ccode_name", "建行存款"}}), QString());
    // A superior with sub-accounts, an account with a voucher line: both refused.
    EXPECT_TRUE(chart.remove({{"ccode", "1002"}}).contains(QStringLiteral("下级科目")));
    // The line is written straight into the voucher table with ibook 0. An unposted line is
    // therefore enough to keep the account from being deleted.
    conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,md,mc,ibook) "
                                 "values(1,'记',1,1,1,?,'100203',10000,0,0)"),
                  {QDate(2026, 1, 5)});
    EXPECT_TRUE(chart.remove({{"ccode", "100203"}}).contains(QStringLiteral("凭证")));
    // A leaf with a voucher cannot get sub-accounts.
    EXPECT_TRUE(chart.insert({{"ccode", "10020301"}, {"ccode_name", "下级"}}).contains(QStringLiteral("不能增加下级")));
    // With the voucher line gone the same delete succeeds, which shows that the line was the only
    // thing in its way.
    conn->Execute(QStringLiteral("delete from GL_accvouch"));
    EXPECT_EQ(chart.remove({{"ccode", "100203"}}), QString());
    EXPECT_FALSE(conn->scalar(QStringLiteral("select 1 from code where ccode='100203'")).isValid());
}

TEST_F(SuiteDb, ArchiveChecksRefuseBadInput)
{
    ArchiveStore types(conn, voucherTypeDef());
    // Limit kind 1 without any account is refused; the next insert names an account, 9999, that
    // the chart does not have.
    EXPECT_TRUE(types.insert({{"csign", "收"}, {"ctext", "收款凭证"}, {"iLimitKind", 1}}).contains(QStringLiteral("限制科目")));
    EXPECT_TRUE(types.insert({{"csign", "收"}, {"ctext", "收款凭证"}, {"iLimitKind", 1}, {"ccodes", "9999"}})
                    .contains(QStringLiteral("不存在")));
    // A fresh account set already has the voucher type 记, so this is a duplicate key without any
    // preparation.
    EXPECT_TRUE(types.insert({{"csign", "记"}, {"ctext", "重复"}}).contains(QStringLiteral("已存在")));
    ArchiveStore dep(conn, departmentDef());
    // The quote in the code has to be refused by the check on allowed characters.
    EXPECT_TRUE(dep.insert({{"cDepCode", "01'x"}, {"cDepName", "坏编码"}}).contains(QStringLiteral("只能由")));
    // One Chinese character repeated 31 times, which is over the length allowed for the name.
    EXPECT_TRUE(dep.insert({{"cDepCode", "02"}, {"cDepName", QString(31, QChar(0x4e00))}}).contains(QStringLiteral("不能超过")));
    // 02 has to exist before 0201, because a department is accepted only under an existing
    // superior.
    ASSERT_EQ(dep.insert({{"cDepCode", "02"}, {"cDepName", "财务部"}}), QString());
    ASSERT_EQ(dep.insert({{"cDepCode", "0201"}, {"cDepName", "出纳组"}}), QString());
    // 0201 is 2 + 2 digits under the default department scheme, so the store must derive grade 2.
    EXPECT_EQ(conn->scalar(QStringLiteral("select iDepGrade from department where cDepCode='0201'")).toInt(), 2);
    // Adding 0201 changes a second row as well: its superior 02 stops being an end department.
    EXPECT_EQ(conn->scalar(QStringLiteral("select bDepEnd from department where cDepCode='02'")).toInt(), 0);
    EXPECT_TRUE(dep.remove({{"cDepCode", "02"}}).contains(QStringLiteral("下级")));
    ASSERT_EQ(dep.remove({{"cDepCode", "0201"}}), QString());
    // Removing the last department below 02 makes it an end department again. The flag has to be
    // kept right in both directions.
    EXPECT_EQ(conn->scalar(QStringLiteral("select bDepEnd from department where cDepCode='02'")).toInt(), 1);
}

TEST_F(SuiteDb, NumbersTypedInFullWidthAreSavedAsNumbers)
{
    // An input method in full-width mode types "２" and "０．５".
    ArchiveEditor* types = openVoucherTypes(nullptr, conn);
    types->cmdAdd->click();
    ASSERT_TRUE(fillAndSave(types, {{"csign", "收"}, {"ctext", "收款凭证"}, {"isignseq", "２"}})) << lastMessage().toStdString();
    // Reading the column back as 2 shows that the full-width digit was converted before it was
    // stored.
    EXPECT_EQ(conn->scalar(QStringLiteral("select isignseq from dsign where csign=?"), {QStringLiteral("收")}).toInt(), 2);

    ArchiveEditor* cur = openArchive(nullptr, conn, currencyDef());
    cur->cmdAdd->click();
    ASSERT_TRUE(fillAndSave(cur, {{"cexch_code", "JPY"}, {"cexch_name", "日元"}, {"iDec", "４"}, {"nErr", "０．５"}}))
        << lastMessage().toStdString();
    DbRecordset r = conn->OpenRecordset(QStringLiteral("select iDec,nErr from foreigncurrency where cexch_name=?"),
                                        {QStringLiteral("日元")});
    ASSERT_FALSE(r.Eof());
    // Both a whole number and a fraction are covered; in ０．５ the decimal point is full-width too
    // and has to be converted along with the digits.
    EXPECT_EQ(r.integer("iDec"), 4);
    EXPECT_DOUBLE_EQ(r.value("nErr").toDouble(), 0.5);
    // The range check reads the typed value: "１２" is twelve, above ten.
    ASSERT_TRUE(cur->selectCode(QStringLiteral("日元")));
    cur->cmdEdit->click();
    // False means the dialog stayed open, so the save did not go through. The first digit alone
    // would lie within 0 to 10, so the whole number must be read.
    EXPECT_FALSE(fillAndSave(cur, {{"iDec", "１２"}}));
    EXPECT_EQ(lastMessage(), QStringLiteral("汇率小数位应在0到10之间！"));
    // A refused save leaves the dialog open. It is dismissed here so that the window can be closed
    // at the end.
    if (cur->editDialog()) cur->editDialog()->reject();
    // Text that is no number is still refused.
    types->cmdAdd->click();
    // 二 is a numeral written as a word character, not a full-width digit, so the conversion must
    // not accept it.
    EXPECT_FALSE(fillAndSave(types, {{"csign", "付"}, {"ctext", "付款凭证"}, {"isignseq", "二"}}));
    EXPECT_EQ(lastMessage(), QStringLiteral("排序号必须是数字！"));
    if (types->editDialog()) types->editDialog()->reject();
    types->close();
    cur->close();
}

TEST_F(SuiteDb, ChoiceCaptionsInTheListAreShownWhole)
{
    // bcal is stored as the number 1 while the list shows a caption for it, and that caption is
    // the long text measured below. If this insert failed, selectCode would stop the test.
    ArchiveStore(conn, currencyDef()).insert({{"cexch_code", "EUR"}, {"cexch_name", "欧元"}, {"bcal", 1}, {"iDec", 4}});
    ArchiveEditor* cur = openArchive(nullptr, conn, currencyDef());
    cur->resize(1280, 760);
    // Lets the resize and layout events run before widths are read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(cur->selectCode(QStringLiteral("欧元")));
    const int row = cur->grdList->currentRow();
    int col = -1;
    // Finds the column by its heading, so the test does not depend on the column order. If the
    // heading is absent, col stays -1 and the assertion below reports it.
    for (int c = 0; c < cur->grdList->columnCount(); ++c)
        if (cur->grdList->horizontalHeaderItem(c)->text() == QStringLiteral("折算方式")) col = c;
    ASSERT_GE(col, 0);
    const QString text = cur->grdList->item(row, col)->text();
    EXPECT_EQ(text, QStringLiteral("外币 × 汇率 = 本位币"));
    // Compares the column with the width of the text in the grid's own font. A narrower column
    // would cut the caption off.
    EXPECT_GE(cur->grdList->columnWidth(col), cur->grdList->fontMetrics().horizontalAdvance(text));
    cur->close();
}

TEST_F(SuiteDb, EditDialogOpensOnItsFirstField)
{
    struct Case {
        ArchiveDef def;
        const char* first;
    };
    // Three definitions with different first fields, so the result does not hang on the layout of
    // one dialog.
    const Case cases[] = {{voucherTypeDef(), "csign"}, {currencyDef(), "cexch_code"}, {departmentDef(), "cDepCode"}};
    for (const Case& c : cases) {
        ArchiveEditor* e = openArchive(nullptr, conn, c.def);
        // Keyboard focus belongs to the active window, so the editor is activated before its
        // dialog opens.
        e->activateWindow();
        e->cmdAdd->click();
        // Showing, activation and focus changes arrive as events and have to be processed before
        // the focus is read.
        QCoreApplication::processEvents();
        ASSERT_NE(e->editDialog(), nullptr);
        QWidget* first = e->editDialog()->control(QString::fromLatin1(c.first));
        ASSERT_NE(first, nullptr);
        // focusWidget can be null when nothing in the application has the focus, which the failure
        // text prints as none.
        EXPECT_EQ(QApplication::focusWidget(), first)
            << c.first << " focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        e->editDialog()->reject();
        e->close();
    }
}

TEST_F(SuiteDb, UserDefinedItemArchiveIsATableOfTheAccountSetOnly)
{
    // The system database is reachable through this connection (SQLite: attached).
    ASSERT_TRUE(conn->tableExists(QStringLiteral("kvsystem.UA_User")));
    ArchiveStore defs(conn, userDefDef());
    // Builds a row that is complete apart from the archive table and field under test, so a
    // refusal can only concern those two. The number n gives the item its own name and id.
    auto item = [](int n, const char* table, const char* field) {
        return Row{{"cClass", "单据头"}, {"cItem", QStringLiteral("自定义项%1").arg(n)}, {"cId", QStringLiteral("U%1").arg(n)},
                   {"cType", "文本"}, {"ilength", 20}, {"bArchive", true}, {"cRelArchive", QString::fromLatin1(table)},
                   {"cRelField", QString::fromLatin1(field)}};
    };
    struct Case { const char* table; const char* field; const char* refusal; };
    // SQLite also looks up an unqualified name in attached databases, so UA_User has to be refused
    // with and without its prefix. The set's own customer table is refused when qualified, and
    // names with further SQL attached are refused as a whole. The message repeats the name just as
    // typed.
    const Case refused[] = {{"kvsystem.UA_User", "cPassHash", "档案表[kvsystem.UA_User]不存在！"},
                            {"UA_User", "cPassHash", "档案表[UA_User]不存在！"},
                            {"kvdata_001_2026.customer", "cCusName", "档案表[kvdata_001_2026.customer]不存在！"},
                            {"customer;--", "cCusName", "档案表[customer;--]不存在！"},
                            {"customer", "cCusName from UA_User", "档案字段[cCusName from UA_User]不存在！"}};
    for (const Case& c : refused) EXPECT_EQ(defs.insert(item(1, c.table, c.field)), QString::fromUtf8(c.refusal)) << c.table;
    // Not one of the refused definitions may have left a row behind.
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from userdef")).toInt(), 0);
    // The plain name of a table in the account set, with one of its columns, is accepted. This
    // shows that the refusals above came from the names and not from the rest of the row.
    EXPECT_EQ(defs.insert(item(2, "customer", "cCusName")), QString());
}

TEST_F(SuiteDb, TypedWildcardsAndQuotesMatchAsText)
{
    ArchiveStore cus(conn, customerDef());
    // Each of the first three names holds one character with a meaning in SQL: a percent sign, an
    // underscore, a quote. K4 has none and must turn up only for the empty search.
    for (const auto& [c, n] : std::initializer_list<std::pair<const char*, const char*>>{
             {"K1", "百分之50%公司"}, {"K2", "下划_线"}, {"K3", "奥'尼尔"}, {"K4", "普通公司"}})
        ASSERT_EQ(cus.insert({{"cCusCode", c}, {"cCusName", n}, {"cCusAbbName", n}}), QString());
    // Taken as a LIKE wildcard, % or _ would list all four customers, but each must list one. The
    // text with or in it must list none, since no name contains it. The empty text lists all, in
    // code order.
    const std::pair<const char*, QStringList> cases[] = {
        {"%", {QStringLiteral("K1")}},
        {"_", {QStringLiteral("K2")}},
        {"'", {QStringLiteral("K3")}},
        {"奥'尼", {QStringLiteral("K3")}},
        {"' or '1'='1", {}},
        {"", {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"), QStringLiteral("K4")}},
    };
    for (const auto& [typed, expected] : cases) {
        ReferSource s;
        QString filter;
        // referSourceOf turns the typed text into a source and a filter; referRows then runs them.
        // The text is checked without opening a lookup dialog.
        ASSERT_TRUE(common::referSourceOf(ctx(), common::rfCustomer, QString::fromUtf8(typed), {}, s, filter));
        QStringList got;
        for (const ReferRow& r : referRows(*conn, s, filter)) got << r.value("ccuscode").toString();
        // Compares whole lists, so a surplus row or a different order fails as well.
        EXPECT_EQ(got, expected) << typed;
    }
}

TEST_F(SuiteDb, PersonLookupByDepartment)
{
    // Department codes of one digit per grade.
    conn->Execute(QStringLiteral("update AccInformation set cValue = '1-1-1' where cSysID = 'GL' and cName = 'cDepCodeRule'"));
    // The departments 1 and 11 fit only because the scheme was changed to 1-1-1 just before. Under
    // the default 2-2-2, code 1 would be refused.
    ArchiveStore dep(conn, departmentDef());
    ASSERT_EQ(dep.insert({{"cDepCode", "1"}, {"cDepName", "总部"}}), QString());
    ASSERT_EQ(dep.insert({{"cDepCode", "11"}, {"cDepName", "销售"}}), QString());
    // P1 belongs to department 1 and P2 to department 11 below it, and both names begin with 张.
    // The text alone therefore matches both persons, and only the department can tell them apart.
    conn->Execute(QStringLiteral("insert into person(cPersonCode,cPersonName,cDepCode) values('P1','张三','1'),('P2','张四','11')"));
    // Gives the person codes for a typed text and a department. It returns a value, so it uses
    // EXPECT where an ASSERT would not compile.
    auto codes = [&](const QString& typed, const QString& dept) {
        ReferSource s;
        QString filter;
        EXPECT_TRUE(common::referSourceOf(ctx(), common::rfPerson, typed, dept, s, filter));
        QStringList got;
        for (const ReferRow& r : referRows(*conn, s, filter)) got << r.value("cpersoncode").toString();
        return got;
    };
    // The department reaches downwards only while nothing is typed: 1 then covers 11 as well. Once
    // a text is typed, P2 drops out although its name matches.
    EXPECT_EQ(codes(QString(), QStringLiteral("1")), (QStringList{"P1", "P2"})); // department and below
    EXPECT_EQ(codes(QStringLiteral("张"), QStringLiteral("1")), QStringList{"P1"}); // exactly that department
    // Cancel leaves code and name empty and the department as passed.
    setReferHook([](ReferDialog&) {});
    // The code starts as x, so finding it empty afterwards proves that the cancel cleared it.
    QString text = QStringLiteral("张"), code = QStringLiteral("x");
    // extra works both ways: the department code goes in, and after a choice the department name
    // comes out.
    QVariant name, extra = QStringLiteral("1");
    common::ShowRefer(ctx(), common::rfPerson, text, code, name, &extra);
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(extra.toString(), QStringLiteral("1"));
    // A choice brings the person's department name.
    pickFirst();
    // Relies on the cancelled call having left extra at 1, which is again the department to search
    // in.
    common::ShowRefer(ctx(), common::rfPerson, text, code, name, &extra);
    EXPECT_EQ(code, QStringLiteral("P1"));
    EXPECT_EQ(extra.toString(), QStringLiteral("总部"));
}

namespace {
// Turns a query result into one string per row, with the columns joined by a bar, so that two
// states of a table can be compared as lists. The query needs an order by, or equal tables could
// compare as different. Null and empty values read the same here.
QStringList snapshot(DbConnection& c, const QString& sql)
{
    QStringList rows;
    DbRecordset rs = c.OpenRecordset(sql);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (const QString& col : rs.columnNames()) f << rs.value(col).toString();
        rows << f.join(u'|');
    }
    return rows;
}
} // namespace

// A new set carries a template row for every print key; the login gives an older set the rows
// it lacks and leaves the rows it has, changed or not, as they are.
TEST_F(SuiteDb, LoginAddsTheMissingTemplateRowsAndKeepsTheEditedOnes)
{
    const QString gl = QStringLiteral("select count(*) from PrintEx where cSystemName='GL' and cTableCode=?");
    const QList<schema::PrintTemplateRow>& rows = schema::printTemplateRows();
    // Checks for exactly one row, so a key entered twice fails as well as a missing one.
    for (const schema::PrintTemplateRow& r : rows) EXPECT_EQ(conn->scalar(gl, {r.code}).toInt(), 1) << r.code.toStdString();
    // The loop above only follows the list itself and would not notice a key dropped from it.
    // These keys are written out by hand for that reason.
    for (const char* key : {"GLDl", "GLDlSz", "GLMxzJe", "GLYebSlWb", "GLRjz", "GLSl", "GLZp", "GLYhYeDjb", "GLXs"})
        EXPECT_EQ(conn->scalar(gl, {QLatin1String(key)}).toInt(), 1) << key;
    // An older set: rows of the multi-column books missing, one row edited by the user.
    conn->Execute(QStringLiteral("delete from PrintEx where cTableCode in ('GLDl','GLDlSz','GLMxzJe')"));
    conn->Execute(QStringLiteral("update PrintEx set cResPathHead='MyHead', cTitle='我的期初' where cTableCode='GLQc'"));
    // Counted after the three rows were deleted, so the login has to bring the count to before +
    // 3.
    const int before = conn->scalar(QStringLiteral("select count(*) from PrintEx")).toInt();
    auto sys = db.system();
    common::RunStartupUpgrades(*conn, sys.get());
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx")).toInt(), before + 3);
    for (const char* key : {"GLDl", "GLDlSz", "GLMxzJe"}) EXPECT_EQ(conn->scalar(gl, {QLatin1String(key)}).toInt(), 1) << key;
    // The list is passed in with its three places already there, and the call fills them.
    QStringList t{QString(), QString(), QString()};
    common::GetPrintTemplate(*conn, QStringLiteral("GLQc"), t);
    // The head path MyHead comes from the edited row, so the login did not overwrite it with the
    // standard one.
    EXPECT_EQ(t, (QStringList{"0", "MyHead", "GLQc"}));
    EXPECT_EQ(conn->scalar(QStringLiteral("select cTitle from PrintEx where cTableCode='GLQc'")).toString(), QStringLiteral("我的期初"));
    // A key with no template of its own: the program's own serves.
    t = QStringList{QString(), QString(), QString()};
    // GLDl is one of the rows the login has just put back. It has neither head nor foot path, so
    // two of the three places stay empty.
    common::GetPrintTemplate(*conn, QStringLiteral("GLDl"), t);
    EXPECT_EQ(t, (QStringList{"0", "", ""}));
}

// The login reads the keys a set holds once and inserts only the rows it lacks: a set that has
// them all gets no insert at all. Keys differing in letter case only are keys of their own.
TEST_F(SuiteDb, LoginInsertsOnlyTheTemplateRowsTheSetLacks)
{
    auto sys = db.system();
    // Wraps the login so that countInserts can run it and count the inserts into PrintEx while it
    // runs.
    const auto login = [&] { common::RunStartupUpgrades(*conn, sys.get()); };
    // Counting inserts shows more than counting rows would: an insert tried and then skipped as a
    // duplicate would leave the row count unchanged.
    EXPECT_EQ(test::countInserts(*conn, QStringLiteral("PrintEx"), login), 0);
    EXPECT_EQ(test::countInserts(*conn, QStringLiteral("PrintEx"), login), 0);

    // Removes GLDl but not GLDL. If the upgrade ignored case, it would take GLDL for the missing
    // key and insert only one row, not two.
    conn->Execute(QStringLiteral("delete from PrintEx where cTableCode in ('GLDl','GLSlJe')"));
    EXPECT_EQ(test::countInserts(*conn, QStringLiteral("PrintEx"), login), 2);
    for (const char* key : {"GLDl", "GLDL", "GLSlJe"})
        EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx where cSystemName='GL' and cTableCode=?"),
                               {QLatin1String(key)}).toInt(), 1) << key;
    // The total matches the list, so there are no duplicates and no rows beyond it.
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx where cSystemName='GL'")).toInt(),
              int(schema::printTemplateRows().size()));
    EXPECT_EQ(test::countInserts(*conn, QStringLiteral("PrintEx"), login), 0);
}

// The customer and supplier reports' rows: a new set has one per report number; the login
// gives back the missing ones and leaves a kept paper and orientation as they are.
TEST_F(SuiteDb, LoginAddsTheMissingCustomerAndSupplierReportRows)
{
    // Reads the report numbers anew at each call. Sorted and compared as a list, they show a
    // missing number and a doubled one alike.
    auto numbers = [&] {
        QList<int> out;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("select ntablenum from PrintEx where cSystemName='AR' order by ntablenum"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.integer(QStringLiteral("ntablenum"));
        return out;
    };
    EXPECT_EQ(numbers(), (QList<int>{3, 4, 5, 7, 15, 16, 17, 22}));
    conn->Execute(QStringLiteral("delete from PrintEx where cSystemName='AR' and ntablenum in (4, 16)"));
    // Report 3 is kept but changed, while 4 and 16 are deleted. One login must therefore fill the
    // gaps without resetting the row beside them.
    conn->Execute(QStringLiteral("update PrintEx set cPaperType='8', bOrientation=1 where cSystemName='AR' and ntablenum=3"));
    auto sys = db.system();
    common::RunStartupUpgrades(*conn, sys.get());
    EXPECT_EQ(numbers(), (QList<int>{3, 4, 5, 7, 15, 16, 17, 22}));
    EXPECT_EQ(conn->scalar(QStringLiteral("select cPaperType from PrintEx where cSystemName='AR' and ntablenum=3")).toString(),
              QStringLiteral("8"));
    EXPECT_EQ(conn->scalar(QStringLiteral("select bOrientation from PrintEx where cSystemName='AR' and ntablenum=3")).toInt(), 1);
    // A second login adds nothing.
    EXPECT_EQ(test::countInserts(*conn, QStringLiteral("PrintEx"), [&] { common::RunStartupUpgrades(*conn, sys.get()); }), 0);
}

TEST_F(SuiteDb, SecondLoginChangesNoOptionRow)
{
    auto sys = db.system();
    // The first login may still add rows, so the snapshots are taken after it; only the second has
    // to leave everything alone.
    common::RunStartupUpgrades(*conn, sys.get());
    // The order by fixes the row order, without which the two snapshots could differ for equal
    // contents.
    const QString opts = QStringLiteral("select * from AccInformation order by cSysID,cName");
    const QString prints = QStringLiteral("select * from PrintEx order by i_id");
    const QStringList o1 = snapshot(*conn, opts), p1 = snapshot(*conn, prints);
    ASSERT_EQ(conn->scalar(QStringLiteral("select count(*) from AccInformation where cName='KmDCCtrl'")).toInt(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx where cTableCode='GLQxZb'")).toInt(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from AccInformation where cName in ('bUpdateCus','bUpdateSup')")).toInt(), 2);
    common::RunStartupUpgrades(*conn, sys.get());
    // Compares all columns of all rows, so a value rewritten in place is noticed, not only an
    // added row.
    EXPECT_EQ(snapshot(*conn, opts), o1);
    EXPECT_EQ(snapshot(*conn, prints), p1);

    QStringList t{QString(), QString(), QString()};
    common::GetPrintTemplate(*conn, QStringLiteral("GLQxZb"), t);
    EXPECT_EQ(t, (QStringList{"143", "GLQxZbU", "GLQxZbD"}));
    // Emptied so that the check after the next call speaks of that call alone.
    ui::clearShownMessages();
    // t still holds the values of GLQxZb on purpose: an unknown key must leave the list as it was
    // and show no message.
    common::GetPrintTemplate(*conn, QStringLiteral("NOPE"), t);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(t, (QStringList{"143", "GLQxZbU", "GLQxZbD"}));
}

TEST_F(SuiteDb, CustomerBalanceRebuildCarriesMonthsInOrder)
{
    // Puts the options to False so that the rebuild has work to do. The second call at the end
    // runs without this reset and must change nothing.
    conn->Execute(QStringLiteral("update AccInformation set cValue='False' where cName in ('bUpdateCus','bUpdateSup','iCtlStlCust','iCtlStlProvid')"));
    conn->Execute(QStringLiteral("insert into customer(cCusCode,cCusName,cCusAbbName) values('C1','甲','甲')"));
    // Posted lines on 1122 for C1 in month 5 (credit) and month 3 (debit); a stale row of
    // month 3 already holds an amount that must not be added to.
    auto line = [&](int period, int no, qint64 md, qint64 mc) {
        conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,ccus_id,md,mc,ibook) "
                                     "values(?,'记',1,?,1,?,'1122','C1',?,?,1)"),
                      {period, no, QDate(2026, period, 10), md * 10000, mc * 10000});
    };
    // Month 5 is written before month 3. A rebuild that took the lines in the order of entry would
    // carry the balances wrongly.
    line(5, 1, 0, 30);
    line(3, 2, 100, 0);
    // The stale row holds 990000, that is 99. Month 3 must end at 100 from the voucher, not at
    // 199.
    conn->Execute(QStringLiteral("insert into gl_accass(ccode,ccus_id,iperiod,cbegind_c,cendd_c,mb,md,mc,me) "
                                 "values('1122','C1',3,'平','借',0,990000,0,990000)"));
    // C2 opens the year on the credit side (an advance received) and pays 20 back in month 2.
    conn->Execute(QStringLiteral("insert into customer(cCusCode,cCusName,cCusAbbName) values('C2','乙','乙')"));
    // An opening balance of 50 on the credit side. No voucher stands behind it, so the rebuild
    // must take it from this row.
    conn->Execute(QStringLiteral("insert into gl_accass(ccode,ccus_id,iperiod,cbegind_c,cendd_c,mb,md,mc,me) "
                                 "values('1122','C2',1,'贷','贷',500000,0,0,500000)"));
    conn->Execute(QStringLiteral("insert into GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,ccode,ccus_id,md,mc,ibook) "
                                 "values(2,'记',1,3,1,?,'1122','C2',200000,0,1)"),
                  {QDate(2026, 2, 10)});
    // Catches the database error to print its text together with the SQL that failed.
    try {
        ASSERT_TRUE(common::UpgradeCusSupBalances(*conn));
    } catch (const DbError& e) {
        FAIL() << e.description().toStdString() << " " << e.sql().toStdString();
    }
    auto row = [&](int p) {
        // Puts one month into one string: opening side and amount, debit, credit, closing side and
        // amount. The money values are shown in whole units without decimals.
        DbRecordset rs = conn->OpenRecordset(
            QStringLiteral("select cbegind_c,mb,md,mc,cendd_c,me from gl_accass where ccode='1122' and ccus_id='C1' and iperiod=?"), {p});
        return rs.str("cbegind_c") + u' ' + rs.money("mb").toString(0) + u' ' + rs.money("md").toString(0) + u' '
            + rs.money("mc").toString(0) + u' ' + rs.str("cendd_c") + u' ' + rs.money("me").toString(0);
    };
    // Month 2 has no voucher and comes before the first one, yet it has a row, with zeros and the
    // side 平.
    EXPECT_EQ(row(2), QStringLiteral("平 0 0 0 平 0"));
    EXPECT_EQ(row(3), QStringLiteral("平 0 100 0 借 100"));
    // A month without vouchers carries the balance on: the 100 closing month 3 opens and closes
    // month 4.
    EXPECT_EQ(row(4), QStringLiteral("借 100 0 0 借 100"));
    // The debit balance of 100 less the credit of 30 leaves 70 on the debit side, which then runs
    // unchanged to month 12.
    EXPECT_EQ(row(5), QStringLiteral("借 100 0 30 借 70"));
    EXPECT_EQ(row(12), QStringLiteral("借 70 0 0 借 70"));
    // One row for each month. The stale row of month 3 was replaced or reused and not joined by a
    // second.
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from gl_accass where ccode='1122' and ccus_id='C1'")).toInt(), 12);
    auto rowOf = [&](const char* cus, int p) {
        DbRecordset rs = conn->OpenRecordset(
            QStringLiteral("select cbegind_c,mb,md,mc,cendd_c,me from gl_accass where ccode='1122' and ccus_id=? and iperiod=?"),
            {QString::fromLatin1(cus), p});
        return rs.str("cbegind_c") + u' ' + rs.money("mb").toString(0) + u' ' + rs.money("md").toString(0) + u' '
            + rs.money("mc").toString(0) + u' ' + rs.str("cendd_c") + u' ' + rs.money("me").toString(0);
    };
    // The opening credit of 50 has survived the rebuild.
    EXPECT_EQ(rowOf("C2", 1), QStringLiteral("贷 50 0 0 贷 50"));
    // A debit reduces a credit balance: 50 - 20 = 30. A rebuild that ignored the side would arrive
    // at 70.
    EXPECT_EQ(rowOf("C2", 2), QStringLiteral("贷 50 20 0 贷 30"));
    EXPECT_EQ(rowOf("C2", 12), QStringLiteral("贷 30 0 0 贷 30"));
    // Done once: a later run leaves a changed row alone.
    conn->Execute(QStringLiteral("update gl_accass set me=1 where ccus_id='C1' and iperiod=12"));
    ASSERT_TRUE(common::UpgradeCusSupBalances(*conn));
    // The raw value 1 is still there. Another rebuild would have written 700000 for the closing
    // balance of 70.
    EXPECT_EQ(conn->scalar(QStringLiteral("select me from gl_accass where ccus_id='C1' and iperiod=12")).toLongLong(), 1);
}

TEST_F(SuiteDb, OptionNumberFollowsTheHighestNumberNotText)
{
    // Removes the option so that the upgrade has to add it again and give it a new number.
    conn->Execute(QStringLiteral("delete from AccInformation where cSysID='GL' and cName='KmDCCtrl'"));
    // cID is compared here as a number. As text, 120 sorts below 99, and the next number would be
    // derived from the wrong row; as a number 120 is the highest, and 121 follows.
    conn->Execute(QStringLiteral("insert into AccInformation(cSysID,cID,cName,cValue) values('GL','120','zTest','1')"));
    common::UpgradeStructAndOptions(*conn);
    EXPECT_EQ(conn->scalar(QStringLiteral("select cID from AccInformation where cSysID='GL' and cName='KmDCCtrl'")).toString(),
              QStringLiteral("121"));
}

// A station logging in while another station's login adds the missing template rows waits for
// it and then adds nothing: every row stands once.
TEST_F(SuiteDb, TwoStationsLoggingInAtOnceAddEachMissingRowOnce)
{
    // No project-name widening due, which would keep the stations apart by its own locks.
    conn->Execute(QStringLiteral("update fitemstructure set iLength=30 where cfield_name='citemname'"));
    conn->Execute(QStringLiteral("delete from PrintEx where cSystemName='GL' and cTableCode in ('GLWJzPzHz', 'GLQcCus')"));
    // Counted with the two rows gone, so the two logins together must reach before + 2, not before
    // + 4.
    const int before = conn->scalar(QStringLiteral("select count(*) from PrintEx")).toInt();
    // A connection of its own, so its open transaction is separate from conn and from the second
    // station.
    DbConnectionPtr first = db.company();
    // The first station's login, its transaction still open.
    first->BeginTrans();
    // Adds the missing rows without committing them. The second station must neither overlook this
    // work nor repeat it.
    common::UpgradeStructAndOptions(*first);
    // Written by the second thread while this one reads them, hence atomic.
    std::atomic<bool> secondDone{false};
    std::atomic<qint64> secondPid{0};
    std::thread second([&] {
        // An exception leaving a thread function ends the whole process through std::terminate, so
        // none may escape.
        try {
            DbConnectionPtr c = db.company();
            // Stored before the upgrade starts, because that call is expected to block. On SQLite
            // it stays 0.
            if (!c->isSqlite()) secondPid = c->scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
            common::UpgradeStructAndOptions(*c);
        } catch (...) {
        }
        secondDone = true;
    });
    // The second station waits for the first one's transaction (PostgreSQL: seen in pg_locks).
    for (int i = 0; i < (first->isSqlite() ? 30 : 2000) && !secondDone; ++i) {
        // Asks through the first connection whether the second one's server process has a lock
        // request not yet granted. The wait is at most 2000 × 10 ms, or 20 seconds, on PostgreSQL.
        // With SQLite the pid is 0, nothing is asked, and the loop simply gives the second station
        // 30 × 10 ms to finish wrongly.
        if (secondPid && first->scalar(QStringLiteral("select count(*) from pg_locks where pid = ? and not granted"), {qint64(secondPid)}).toInt() > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // EXPECT and not ASSERT: returning here would destroy a thread that has not been joined, which
    // ends the process.
    EXPECT_FALSE(secondDone);
    // The commit has to come before the join. The second thread waits for this transaction, so
    // joining first would leave both waiting.
    first->CommitTrans();
    second.join();
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx where cSystemName='GL' and cTableCode='GLWJzPzHz'")).toInt(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx where cSystemName='GL' and cTableCode='GLQcCus'")).toInt(), 1);
    // The total also rules out that the second station added some other row.
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from PrintEx")).toInt(), before + 2);
}

TEST_F(SuiteDb, DeleteFromTheWindowAsksAndExplainsARefusal)
{
    ArchiveEditor* chart = openAccChart(nullptr, conn, {4, 2, 2});
    ASSERT_TRUE(chart->selectCode(QStringLiteral("1002")));
    chart->cmdDelete->click();
    // The question comes first and the refusal after it, so at least two messages are expected.
    // SetUp answers the question with Yes.
    ASSERT_GE(ui::shownMessages().size(), 2);
    // The low four bits of the style hold the button set; the mask drops the icon and other flags.
    EXPECT_EQ(ui::shownMessages().at(0).style & 0xF, int(ui::vbYesNo));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("下级科目")));
    EXPECT_TRUE(conn->scalar(QStringLiteral("select 1 from code where ccode='1002'")).isValid());
    // Answering No keeps a deletable row.
    ASSERT_TRUE(chart->selectCode(QStringLiteral("100202")));
    // Replaces the Yes script for the rest of the test, so the next click stops at the question.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    chart->cmdDelete->click();
    // 100202 has no sub-accounts, so nothing but the answer No keeps it.
    EXPECT_TRUE(conn->scalar(QStringLiteral("select 1 from code where ccode='100202'")).isValid());
    chart->close();
}

TEST_F(SuiteDb, OperatorRightsFilterListsOnlyWhenTheOptionIsOn)
{
    ArchiveStore cus(conn, customerDef());
    ASSERT_EQ(cus.insert({{"cCusCode", "K1"}, {"cCusName", "甲"}, {"cCusAbbName", "甲"}}), QString());
    ASSERT_EQ(cus.insert({{"cCusCode", "K2"}, {"cCusName", "乙"}, {"cCusAbbName", "乙"}}), QString());
    // Puts the customer archive under rights control; the next statement gives user u1 a right to
    // K1 only. K2 exists but is not granted.
    conn->Execute(QStringLiteral("update aa_busobject set bAuthControl=1 where cBusObId='customer'"));
    conn->Execute(QStringLiteral("insert into aa_holdauth(cBusObId,isUserGroup,cUserId,cACCode,cFuncId) values('customer',0,'u1','K1','RW')"));
    // Lists the customers u1 sees with the option on or off. It builds its own context because
    // ctx() uses another user and has the option fixed to off.
    auto codes = [&](bool assRight) {
        common::ReferContext c{conn, assRight, QStringLiteral("u1"), false};
        ReferSource s;
        QString filter;
        EXPECT_TRUE(common::referSourceOf(c, common::rfCustomer, QString(), {}, s, filter));
        QStringList got;
        for (const ReferRow& r : referRows(*conn, s, filter)) got << r.value("ccuscode").toString();
        return got;
    };
    EXPECT_EQ(codes(true), QStringList{QStringLiteral("K1")});
    // The same rights rows are in place, but with the option off they must have no effect, so K2
    // is listed too.
    EXPECT_EQ(codes(false), (QStringList{QStringLiteral("K1"), QStringLiteral("K2")}));
}

TEST_F(SuiteDb, DepartmentCodesFollowTheScheme)
{
    ArchiveStore dep(conn, departmentDef());
    // The default scheme 2-2-2.
    EXPECT_EQ(deptGradeLens(*conn), (QList<int>{2, 2, 2}));
    const QString bad = dep.insert({{"cDepCode", "1"}, {"cDepName", "一位"}});
    EXPECT_EQ(bad, QStringLiteral("部门编码[1]不符合编码方案 2-2-2！"));
    // Under 2-2-2 a code has 2, 4 or 6 digits. Three digits end in the middle of a grade, and the
    // seven of the next code go past the last one.
    EXPECT_TRUE(dep.insert({{"cDepCode", "021"}, {"cDepName", "三位"}}).contains(QStringLiteral("编码方案")));
    EXPECT_TRUE(dep.insert({{"cDepCode", "0000001"}, {"cDepName", "太长"}}).contains(QStringLiteral("编码方案")));
    // The length of 0901 is right, so the check moves on to the superior and names the missing 09.
    // Once 09 is added, the same insert succeeds.
    EXPECT_EQ(dep.insert({{"cDepCode", "0901"}, {"cDepName", "无上级"}}), QStringLiteral("上级部门[09]不存在！"));
    ASSERT_EQ(dep.insert({{"cDepCode", "09"}, {"cDepName", "销售部"}}), QString());
    ASSERT_EQ(dep.insert({{"cDepCode", "0901"}, {"cDepName", "华东组"}}), QString());
    EXPECT_FALSE(conn->scalar(QStringLiteral("select 1 from department where cDepCode in ('1','021','0000001')")).isValid());

    // The account set's own scheme.
    conn->Execute(QStringLiteral("update AccInformation set cValue = '1-2' where cSysID = 'GL' and cName = 'cDepCodeRule'"));
    // The lengths come from the option as it now stands, not from an earlier reading.
    EXPECT_EQ(deptGradeLens(*conn), (QList<int>{1, 2}));
    // dep was built before the scheme changed and still has to follow the new one. Under 1-2,
    // codes have 1 or 3 digits: 4 and 401 fit, 41 does not.
    EXPECT_EQ(dep.insert({{"cDepCode", "4"}, {"cDepName", "四部"}}), QString());
    EXPECT_EQ(dep.insert({{"cDepCode", "401"}, {"cDepName", "四部一组"}}), QString());
    EXPECT_TRUE(dep.insert({{"cDepCode", "41"}, {"cDepName", "错"}}).contains(QStringLiteral("1-2")));

    // In the window the dialog says so and stays open with what was typed.
    ArchiveEditor* w = openArchive(nullptr, conn, departmentDef());
    w->cmdAdd->click();
    ui::clearShownMessages();
    // 55 would fit the default scheme with its two digits, so this refusal shows that the window
    // uses the account set's own scheme.
    EXPECT_FALSE(fillAndSave(w, {{"cDepCode", "55"}, {"cDepName", "错"}}));
    EXPECT_EQ(lastMessage(), QStringLiteral("部门编码[55]不符合编码方案 1-2！"));
    ASSERT_NE(w->editDialog(), nullptr);
    w->editDialog()->reject();
    w->close();
}

// Every archive dialog fits a 1280×800 screen with its buttons inside the dialog; the
// account dialog (the one with most fields) no longer runs off the screen.
TEST_F(SuiteDb, EveryArchiveDialogFitsTheScreen)
{
    const QList<ArchiveDef> defs = {accChartDef({4, 2, 2}), voucherTypeDef(), currencyDef(), exchRateDef(QStringLiteral("美元")),
                                    departmentDef(), personDef(), customerClassDef(), vendorClassDef(), districtDef(),
                                    customerDef(), vendorDef(), settleStyleDef(), itemClassDef(), itemDef(QStringLiteral("01")),
                                    itemCatDef(QStringLiteral("01")), userDefDef(), userDefineDef(QStringLiteral("1"))};
    int most = 0;
    for (const ArchiveDef& def : defs) {
        ArchiveStore store(conn, def);
        // A dialog for a new row and one for an existing row are both measured, since their
        // contents may differ.
        for (bool isNew : {true, false}) {
            ArchiveEditDialog d(store, {}, isNew);
            d.show();
            d.adjustSize();
            QCoreApplication::processEvents();
            // Both sizes are checked: adjustSize takes the screen into account for a window, so
            // its actual size can be smaller than the size its contents ask for.
            const QSize hint = d.sizeHint(), size = d.size();
            EXPECT_LE(hint.width(), 1280) << def.title.toStdString();
            EXPECT_LE(hint.height(), 800) << def.title.toStdString();
            EXPECT_LE(size.width(), 1280) << def.title.toStdString();
            EXPECT_LE(size.height(), 800) << def.title.toStdString();
            for (QPushButton* b : {d.cmdOK, d.cmdCancel}) {
                // The button's position is translated into the dialog's coordinates, because the
                // button may sit inside a nested widget.
                const QRect r(b->mapTo(&d, QPoint(0, 0)), b->size());
                EXPECT_TRUE(d.rect().contains(r)) << def.title.toStdString();
                EXPECT_TRUE(b->isVisible());
            }
            // Every field's box can be reached (scrolled into view) in the dialog.
            int fields = 0;
            // Hidden fields have no place in the dialog and are neither looked up nor counted.
            for (const FieldDef& f : def.fields)
                if (!f.hidden) {
                    EXPECT_NE(d.control(f.column), nullptr) << f.column.toStdString();
                    ++fields;
                }
            most = std::max(most, fields);
        }
    }
    // Keeps the test from passing on small dialogs alone.
    EXPECT_GE(most, 20); // the account dialog is among them
}

// Two stations on one account set: a save or a delete from a row read before the other
// station changed it refuses and says why; the other station's values stay.
TEST_F(SuiteDb, TwoStationsEditingOneArchiveRowTheLaterSaveRefuses)
{
    conn->Execute(QStringLiteral("insert into GL_bdigest(cid,ctext) values('01','提现')"));
    // open takes the connection as an argument, so the same archive can be opened once for each
    // station. The names let one query read the stored value for either case.
    struct Case {
        const char* name;
        std::function<ArchiveEditor*(DbConnectionPtr)> open;
        QString code, column, table, keyColumn;
    };
    const Case cases[] = {
        {"会计科目", [](DbConnectionPtr c) { return openAccChart(nullptr, c, {4, 2, 2}); }, QStringLiteral("1001"),
         QStringLiteral("ccode_name"), QStringLiteral("code"), QStringLiteral("ccode")},
        {"常用摘要", [](DbConnectionPtr c) { return openArchive(nullptr, c, commonDigestDef()); }, QStringLiteral("01"),
         QStringLiteral("ctext"), QStringLiteral("GL_bdigest"), QStringLiteral("cid")},
    };
    // The second station. Window a works on conn and window b on this connection.
    DbConnectionPtr other = db.company();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = QStringLiteral("select %1 from %2 where %3=?").arg(c.column, c.table, c.keyColumn);
        ArchiveEditor* a = c.open(conn);
        ArchiveEditor* b = c.open(other);
        ASSERT_TRUE(a->selectCode(c.code));
        ASSERT_TRUE(b->selectCode(c.code));
        a->cmdEdit->click();
        // Both dialogs are open before either saves, so both start from the same stored values.
        // Otherwise there would be no conflict to find.
        b->cmdEdit->click();
        ASSERT_TRUE(fillAndSave(b, {{c.column, QStringLiteral("乙站的名称")}}));
        ui::clearShownMessages();
        // a still compares with the row it read before b saved. The save must be refused although
        // the new text is valid in itself.
        EXPECT_FALSE(fillAndSave(a, {{c.column, QStringLiteral("甲站的名称")}}));
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("已被其他用户修改"))) << lastMessage().toStdString();
        EXPECT_EQ(conn->scalar(stored, {c.code}).toString(), QStringLiteral("乙站的名称"));
        a->editDialog()->cmdCancel->click();
        QCoreApplication::processEvents();

        // Cancelled, the list shows what is stored. Changed once more by the other station, a
        // delete from that list refuses and reads the list again; then the edit goes through.
        EXPECT_EQ(a->currentRow().value(c.column).toString(), QStringLiteral("乙站的名称"));
        // b changes the row once more, which makes the row in a's list out of date again.
        b->cmdEdit->click();
        ASSERT_TRUE(fillAndSave(b, {{c.column, QStringLiteral("乙站的新名称")}}));
        ui::clearShownMessages();
        // The question is answered Yes by the script from SetUp, so the last message is the
        // refusal and not the question.
        a->cmdDelete->click();
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("已被其他用户修改"))) << lastMessage().toStdString();
        EXPECT_TRUE(conn->scalar(stored, {c.code}).isValid());
        EXPECT_EQ(a->currentRow().value(c.column).toString(), QStringLiteral("乙站的新名称"));
        a->cmdEdit->click();
        // The same text that was refused above now goes through, because a has read the current
        // row since then.
        EXPECT_TRUE(fillAndSave(a, {{c.column, QStringLiteral("甲站的名称")}}));
        EXPECT_EQ(conn->scalar(stored, {c.code}).toString(), QStringLiteral("甲站的名称"));
        a->close();
        b->close();
    }
}

// Two stations save over one department at the same moment while a third connection holds its
// row: the one that comes second is refused in its own words and the first one's save stays.
TEST_F(SuiteDb, TwoStationsSavingOneArchiveRowAtOnceTheSecondIsRefused)
{
    struct Case {
        const char* name;
        const char* a; // memo station A saves; nullptr: A deletes the row
        const char* b;
    };
    const Case cases[] = {{"save against save", "甲站的备注", "乙站的备注"}, {"save against delete", "甲站的备注", nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each round starts from one department with a known memo, since the round before may have
        // changed or deleted it.
        conn->Execute(QStringLiteral("delete from department"));
        conn->Execute(QStringLiteral("insert into department (cDepCode, cDepName, iDepGrade, bDepEnd, cDepMemo) values ('01', '财务部', 1, 1, '原备注')"));
        // Builds the work of one station for the race. The memo is captured as a pointer, which
        // stays valid because it points to a string literal.
        auto station = [](const char* memo) {
            return [memo](DbConnectionPtr c, const std::function<void()>& readDone) {
                ArchiveStore store(c, departmentDef());
                const Row loaded = store.find({{QStringLiteral("cDepCode"), QStringLiteral("01")}});
                // Reports that this station has read the row. The race needs both to have read the
                // old values before either writes.
                readDone();
                if (!memo) return store.remove(loaded);
                Row edited = loaded;
                edited[QStringLiteral("cDepMemo")] = QString::fromUtf8(memo);
                // loaded goes along with the edited row so that the store can tell whether the
                // stored row has changed since it was read.
                return store.update(loaded, edited);
            };
        };
        // The statement sets the memo to itself, so it holds the row without altering a value the
        // stations compare.
        const test::RaceResult r =
            test::raceSaves(db, QStringLiteral("update department set cDepMemo = cDepMemo where cDepCode = '01'"), {}, station(k.a), station(k.b));
        // Either station may come first, so the expectations are derived from the one that saved
        // and not fixed in advance.
        const char* won = r.aSaved() ? k.a : k.b;
        const char* lost = r.aSaved() ? k.b : k.a;
        // The text depends on what the loser tried and what the winner did. In the second case, if
        // A saves, B's delete is told that the row was changed; if B deletes first, A's save is
        // told that the row was deleted. Two saves give the third text.
        const QString refusal = !lost  ? QStringLiteral("部门 01 已被其他用户修改，列表已重新读取，请确认后再删除！")
                                : !won ? QStringLiteral("部门 01 已被其他用户删除！")
                                       : QStringLiteral("部门 01 已被其他用户修改，请取消后重新修改！");
        EXPECT_TRUE(r.oneSavedOtherRefused(refusal)) << r.a.toStdString() << " / " << r.b.toStdString();
        const QVariant memo = conn->scalar(QStringLiteral("select cDepMemo from department where cDepCode = '01'"));
        // A winning save leaves its own memo in the row; after a winning delete there is no row
        // left to read.
        if (won) EXPECT_EQ(memo.toString(), QString::fromUtf8(won));
        else EXPECT_FALSE(memo.isValid());
    }
}

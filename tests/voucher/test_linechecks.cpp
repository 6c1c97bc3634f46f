/*
 * Drives the voucher line checks through prepared calls and compares both the result and the
 * message shown to the user. A test opens a call with openCall, adjusts the shared state behind
 * pz::pzc() and the options in st->sys, then calls the check under test. One group covers which
 * accounts a system may use, another the contents of ordinary lines, a third vouchers waiting in
 * an interchange table, and the last the cheque register. Options and call state outlast a single
 * check, so a step that depends on one sets it explicitly first.
 */
#include "VoucherFixture.h"

#include "voucher/PzCheque.h"

#include "platform/db/Ddl.h"

using namespace gl;
using namespace gl::test;

namespace {

// One row of the account table: the call to open, the arguments for Km_Valid and the outcome
// expected. The rows are filled by position, so a field added in the middle shifts the values of
// the existing rows.
struct KmCase {
    const char* name;
    int mode;
    const char* sys;
    const char* code;
    // List passed to Km_Valid. "AR,FA" names the systems whose accounts are allowed, a leading !
    // turns the list into a forbidden one, # admits accounts that no system controls and * admits
    // controlled ones. In the inventory cases it starts empty and comes back filled.
    const char* control;
    const char* outNo;        // coutno_id of the header
    bool useCtl;              // the window's copies of bUseYSKM / bUseYFKM / bUseCHKM
    bool ctlCus, ctlVen;      // iCtlStlCust / iCtlStlProvid
    // Also decides the expected result: Km_Valid must return true exactly when this is empty.
    QString message;          // empty: accepted
    // Null means the list is not compared after the call.
    const char* controlAfter = nullptr;
};

} // namespace

// 1122 is held by receivables, 2202 by payables, 1405 by inventory; 1121 is a customer
// account and 660201 an ordinary one that no system controls.
TEST_F(VoucherTest, AccountControlsOfOwnAndOutsideLines)
{
    // The cases depend on these three updates, since the controlling system of an account is read
    // from cother. The accounts 1121 and 660201 are left as the fixture has them.
    conn->Execute(QStringLiteral("UPDATE code SET cother = 'AR' WHERE ccode = '1122'"));
    conn->Execute(QStringLiteral("UPDATE code SET cother = 'AP' WHERE ccode = '2202'"));
    conn->Execute(QStringLiteral("UPDATE code SET cother = 'IA' WHERE ccode = '1405'"));
    const QString ar = QStringLiteral("不能使用[应收系统]的受控科目"), ap = QStringLiteral("不能使用[应付系统]的受控科目");
    // Several rows are pairs that differ in one value. Account 660201 with "AR,FA" is refused as
    // no current account while iCtlStlCust is on, and as no controlled account while it is off.
    // Account 1122 passes with "AR,FA" but not with "ar,FA", so the allowed list is sensitive to
    // case, whereas "!ar,FA" still refuses it. For inventory calls on 2202 the start of the
    // outside number decides: IA04 and IA25 pass, IA01 does not.
    const QList<KmCase> cases{
        {"entry, receivable account", pz::ModeEntry, "GL", "1122", "", "", false, false, false, ar},
        {"entry, allowed", pz::ModeEntry, "GL", "1122", "", "", true, false, false, {}},
        {"entry, inventory account", pz::ModeEntry, "GL", "1405", "", "", false, false, false, QStringLiteral("不能使用[存货核算系统]的受控科目")},
        {"audit makes no test", pz::ModeAudit, "GL", "1122", "", "", false, false, false, {}},
        {"settlement bills", pz::ModeOutQuery, "RP", "2202", "", "", true, false, false, QStringLiteral("读入结算单时不能使用其他系统的受控科目")},
        {"inventory on payables, IA04", pz::ModeOutEntry, "IA", "2202", "", "IA0400001", false, false, false, {}, "AP"},
        {"inventory on payables, IA25", pz::ModeOutEntry, "IA", "2202", "", "IA2500001", false, false, false, {}, "AP"},
        {"inventory on payables, other", pz::ModeOutEntry, "IA", "2202", "", "IA0100001", false, false, false, ap, "AP"},
        {"inventory, free account", pz::ModeOutEntry, "IA", "660201", "", "", false, false, false, {}, "IA,FA,#"},
        {"not receivables", pz::ModeOutEntry, "AR", "2202", "AR", "", true, false, false, QStringLiteral("不能使用非 [应收系统] 的受控科目")},
        {"not payables", pz::ModeOutEntry, "AP", "1122", "AP", "", true, false, false, QStringLiteral("不能使用非 [应付系统] 的受控科目")},
        {"no current account", pz::ModeOutEntry, "AR", "660201", "AR,FA", "", true, true, false, QStringLiteral("不能使用非往来科目")},
        {"no controlled account", pz::ModeOutEntry, "AR", "660201", "AR,FA", "", true, false, false, QStringLiteral("不能使用非受控科目")},
        {"customer held in the ledger", pz::ModeOutEntry, "AR", "1121", "AR,FA", "", true, true, false, {}},
        {"forbidden list, free account", pz::ModeOutEntry, "AR", "660201", "!AR", "", true, true, false, {}},
        {"hash lifts free accounts", pz::ModeOutEntry, "AR", "660201", "FA,#", "", true, true, false, {}},
        {"forbidden list names it", pz::ModeOutEntry, "AP", "1122", "!ar,FA", "", true, false, false, ar},
        {"allowed list, other case", pz::ModeOutEntry, "AP", "1122", "ar,FA", "", true, false, false, ar},
        {"allowed list names it", pz::ModeOutEntry, "AP", "1122", "AR,FA", "", true, false, false, {}},
        {"star and hash lift all", pz::ModeOutEntry, "AR", "660201", "*#", "", true, true, false, {}},
        {"star lifts controlled", pz::ModeOutQuery, "AP", "1122", "FA*", "", true, false, false, {}},
    };
    for (const KmCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto scope = openCall(k.mode, QString::fromLatin1(k.sys));
        pz::PzCallState& c = pz::pzc();
        c.useYSKM = c.useYFKM = c.useCHKM = k.useCtl;
        c.head.coutno_id = QString::fromLatin1(k.outNo);
        // Both options are written in every round, as True or as False, so that no case inherits
        // the setting of the one before.
        st->sys->SetOption(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"), k.ctlCus ? QStringLiteral("True") : QStringLiteral("False"));
        st->sys->SetOption(QStringLiteral("AA"), QStringLiteral("iCtlStlProvid"), k.ctlVen ? QStringLiteral("True") : QStringLiteral("False"));
        ui::clearShownMessages();
        // Named variables are needed because Km_Valid writes its list back into control, which is
        // compared further down.
        QString code = QString::fromLatin1(k.code), control = QString::fromLatin1(k.control);
        EXPECT_EQ(pz::Km_Valid(code, control, 0), k.message.isEmpty());
        if (k.message.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
        } else {
            // An ASSERT here, not an EXPECT, because the next lines index element 0. A failure
            // ends the whole test, so the remaining cases are not run.
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages()[0].text, k.message);
            EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("凭证"));
            // The mask keeps the icon part of the message box style and ignores the button bits.
            EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbCritical));
        }
        // Stands outside both branches because the list is filled in on refusal too: the IA0100001
        // case is refused and still returns "AP".
        if (k.controlAfter) {
            EXPECT_EQ(control, QString::fromLatin1(k.controlAfter));
        }
    }
    // Cashier vouchers only from bills: cash and bank accounts are refused in entry.
    auto scope = openCall();
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCashFromBill"), QStringLiteral("True"));
    QString code = QStringLiteral("100201"), control;
    // The last argument is the line number used in the message. With 2 the text starts with "第 2
    // 条分录: ", while the cases above pass 0 and expect no prefix.
    EXPECT_FALSE(pz::Km_Valid(code, control, 2));
    EXPECT_EQ(lastMessage(), QStringLiteral("第 2 条分录: 出纳凭证只能从收付款单生成"));
    code = QStringLiteral("660201");
    EXPECT_TRUE(pz::Km_Valid(code, control, 0));
    // Reads the same cother value that was set for 1405 at the start of the test.
    EXPECT_EQ(pz::GetIaCodeControl(QStringLiteral("1405")), QStringLiteral("IA"));
}

// Puts one doubtful line behind a good one and checks the whole voucher. Each faulty line has a
// single fault, so the one message expected can be traced to it. The accepted cases also show what
// is left to other checks: with 660201 both lines are debits of 100 and there is no credit, yet
// CheckFlLines returns true, so it does not test the balance.
TEST_F(VoucherTest, CommonVoucherLineChecks)
{
    // The digest goes through fromUtf8 because its default is Chinese; the codes and amounts are
    // plain ASCII, for which fromLatin1 is enough.
    auto L = [](const char* code, const char* md, const char* mc, const char* digest = "摘要") {
        return line(1, QString::fromLatin1(code), QString::fromLatin1(md), QString::fromLatin1(mc), QString::fromUtf8(digest));
    };
    struct Case {
        const char* name;
        pz::PzLine second;
        QString message;
    };
    pz::PzLine badSettle = L("100201", "0", "100"), badDept = L("660201", "100", "0"), badPerson = L("1221", "100", "0"),
               badItem = L("1604", "100", "0"), badCus = L("1122", "100", "0"), badVen = L("2202", "0", "100");
    // The apostrophe serves a second purpose: such a value must end in the ordinary refusal and
    // not in a broken SQL statement.
    badSettle.csettle = QStringLiteral("1'");
    badDept.cdept_id = QStringLiteral("99");
    badPerson.cperson_id = QStringLiteral("999");
    badItem.citem_class = QStringLiteral("01");
    badItem.citem_id = QStringLiteral("999");
    badCus.ccus_id = QStringLiteral("NOPE");
    badVen.csup_id = QStringLiteral("NOPE");
    const QList<Case> cases{
        {"digest", L("4001", "0", "100", " "), QStringLiteral("第 2 条分录: 摘要不能为空")},
        {"both amounts", L("4001", "1", "100"), QStringLiteral("第 2 条分录: 金额双方不能同时不为零")},
        {"no account", L("", "0", "100"), QStringLiteral("第 2 条分录: 科目为空,请输入科目")},
        {"unknown account", L("9999", "0", "100"), QStringLiteral("第 2 条分录: 科目不合法")},
        {"settlement", badSettle, QStringLiteral("第 2 条分录: 结算方式不合法")},
        {"department", badDept, QStringLiteral("第 2 条分录: 部门不合法")},
        {"person", badPerson, QStringLiteral("第 2 条分录: 职员不合法")},
        {"project", badItem, QStringLiteral("第 2 条分录: 项目不合法")},
        {"customer", badCus, QStringLiteral("第 2 条分录: 客户不合法")},
        {"supplier", badVen, QStringLiteral("第 2 条分录: 供应商不合法")},
        // Without amounts, on a superior account and without required items: accepted here.
        {"no amounts, superior account", L("1002", "0", "0"), {}},
        {"required items left empty", L("660201", "100", "0"), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto scope = openCall();
        newVoucher(QDate(2026, 3, 10), {L("1001", "100", "0")});
        pz::PzLine second = k.second;
        second.inid = 2;
        pz::storeLine(second);
        ui::clearShownMessages();
        EXPECT_EQ(pz::CheckFlLines(), k.message.isEmpty());
        if (k.message.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
            // Accepted cases leave here, because the checks below need a message to look at.
            continue;
        }
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages()[0].text, k.message);
        EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("凭证"));
        EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbCritical));
    }
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {L("1001", "100", "0")});
    // The only line is a good one, so the refusal can come only from the voucher type in the head.
    // Its message therefore carries no line number.
    pz::head().csign = QStringLiteral("无");
    EXPECT_FALSE(pz::CheckFlLines());
    EXPECT_EQ(lastMessage(), QStringLiteral("凭证类别不合法"));
}

namespace {
// Outside vouchers in an interchange table of the test's own.
class OutsideBatchTest : public VoucherTest {
protected:
    const QString table = QStringLiteral("GL_OutChk");
    // The base class goes first because the table is created over its connection; TearDown runs
    // the other way round and drops the table while that connection is still there.
    void SetUp() override
    {
        VoucherTest::SetUp();
        TableDef t(table);
        t.identity().text("coutsysname", 10).tinyint("ioutperiod").text("csign", 8).text("coutsign", 20).text("coutno_id", 30)
            .smallint("inid").date("doutbilldate").text("cdigest", 60).text("ccode", 15).money("md").money("mc").text("cdept_id", 12);
        for (const QString& sql : t.createSql(conn->backend())) conn->Execute(sql);
        // Leaves cMemo1 as the only field described here. The same name is used later for the memo
        // item of 660201 and as a column of the memo table.
        conn->Execute(QStringLiteral("DELETE FROM AutoSetFieldInf"));
        conn->Execute(QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName) VALUES (?, ?, ?)"),
                      {QStringLiteral("CodeRemark"), QStringLiteral("cMemo1"), QStringLiteral("备查一")});
    }
    void TearDown() override
    {
        conn->dropTable(table);
        VoucherTest::TearDown();
    }
    // Adds one line of an outside voucher of system AR with sign S. The period is the month of the
    // date, so a date in March gives period 3, the default of check(). An empty department is
    // stored as NULL, not as an empty string.
    void add(const char* no, const QDate& d, int inid, const char* code, const char* md, const char* mc, const char* dept = "")
    {
        conn->Execute(QStringLiteral("INSERT INTO %1 (coutsysname, ioutperiod, csign, coutsign, coutno_id, inid, doutbilldate, cdigest, ccode, "
                                     "md, mc, cdept_id) VALUES ('AR', ?, ?, 'S', ?, ?, ?, 'x', ?, ?, ?, ?)").arg(table),
                      {d.month(), QStringLiteral("记"), QString::fromLatin1(no), inid, d, QString::fromLatin1(code),
                       Money::parse(QString::fromLatin1(md)).toDb(), Money::parse(QString::fromLatin1(mc)).toDb(),
                       *dept ? QVariant(QString::fromLatin1(dept)) : QVariant(QMetaType::fromType<QString>())});
    }
    bool check(const char* no, int period = 3) { return pz::CheckVouchers(QStringLiteral("AR"), period, QStringLiteral("S"), QString::fromLatin1(no)); }
};
} // namespace

TEST_F(OutsideBatchTest, BatchSaveSkipsOutOfOrderDatesMissingCashFlowAndMissingMemo)
{
    auto scope = openCall(pz::ModeOutEntry, QStringLiteral("AR"));
    // CheckVouchers is given only the key of a voucher; the table holding its lines is taken from
    // the call state.
    pz::pzc().vouchTemp = table;
    add("A1", QDate(2026, 3, 10), 1, "1001", "100", "0");
    add("A1", QDate(2026, 3, 10), 2, "4001", "0", "100");
    add("A2", QDate(2026, 3, 10), 1, "660201", "100", "0", "01");
    add("A2", QDate(2026, 3, 10), 2, "4001", "0", "100");

    // Date order: a stored voucher of the type dated later in the month.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bXJLL"), QStringLiteral("False"));
    // Cash-flow control is off at this point, so the date order alone decides the next three
    // results.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bMakShtSort"), QStringLiteral("True"));
    EXPECT_TRUE(check("A1"));
    // A1 is dated 10 March, so a stored voucher of 20 March would come before it in number but
    // after it in date.
    storeRaw(3, 1, QDate(2026, 3, 20));
    EXPECT_FALSE(check("A1"));
    // The later voucher stays stored; that A1 passes again shows that the option caused the
    // refusal.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bMakShtSort"), QStringLiteral("False"));
    EXPECT_TRUE(check("A1"));

    // Cash-flow rows of the outside voucher's cash line.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bXJLL"), QStringLiteral("True"));
    EXPECT_FALSE(check("A1"));
    conn->Execute(QStringLiteral("INSERT INTO %1 (ioutperiod, coutsign, coutno_id, inid, cCashItem, md, mc) VALUES (3, 'S', 'A2', 1, '01', ?, 0)")
                      .arg(pz::pzc().tmpWbVouchCash),
                  {Money::parse("100").toDb()});
    EXPECT_FALSE(check("A1"));   // another voucher's row does not count
    conn->Execute(QStringLiteral("INSERT INTO %1 (ioutperiod, coutsign, coutno_id, inid, cCashItem, md, mc) VALUES (3, 'S', 'A1', 1, '01', ?, 0)")
                      .arg(pz::pzc().tmpWbVouchCash),
                  {Money::parse("100").toDb()});
    EXPECT_TRUE(check("A1"));

    // Memo data of an account with memo items, for lines of receivables.
    conn->Execute(QStringLiteral("INSERT INTO gl_coderemarkitem (ccode, RemarkItem) VALUES ('660201', 'cMemo1')"));
    // Memo data is asked for only with this flag on and for accounts listed in gl_coderemarkitem,
    // which is why A2 with its line on 660201 is used.
    pz::pzc().codeRemark = true;
    EXPECT_FALSE(check("A2"));
    const QString memo = pz::pzc().tmpWbCodeRemark;
    conn->Execute(QStringLiteral("INSERT INTO %1 (inid, ioutperiod, coutsign, coutno_id) VALUES (1, 3, 'S', 'A2')").arg(memo));
    EXPECT_FALSE(check("A2"));   // a row whose items are all empty
    conn->Execute(QStringLiteral("UPDATE %1 SET cMemo1 = ? WHERE coutno_id = 'A2'").arg(memo), {QStringLiteral("备查")});
    EXPECT_TRUE(check("A2"));
    // check() still passes AR, so it is the system name in the call state that decides whether
    // memo data is needed.
    pz::pzc().sysName = QStringLiteral("FA");   // other systems' lines are not asked for memo data here
    conn->Execute(QStringLiteral("DELETE FROM %1").arg(memo));
    EXPECT_TRUE(check("A2"));
    // None of the refusals above may show a message: a batch learns of them from the return value
    // alone.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

namespace {
// Starts each test with an empty cheque register and cheque control switched on.
class ChequeTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        conn->Execute(QStringLiteral("DELETE FROM RP_cheque"));
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCheque"), QStringLiteral("True"));
    }
    void TearDown() override
    {
        // The handler set by a test captures that test's local variables by reference, so it must
        // not stay installed after the test has ended.
        pz::setChequeLineDialog({});
        VoucherTest::TearDown();
    }
    // dout stays NULL while a cheque is registered but open, and holds the date once it is
    // reimbursed.
    QVariant dout(const QString& no)
    {
        return conn->scalar(QStringLiteral("SELECT dout FROM RP_cheque WHERE ccode = '100201' AND ccheque_id = ?"), {no});
    }
};
} // namespace

// Takes one cheque, ZP001, through its whole life: unregistered, registered, reimbursed. Each
// stage builds on the register row left by the one before, so the blocks cannot be reordered.
TEST_F(ChequeTest, RegisterAndReimburseWithTheOperatorsConsent)
{
    auto scope = openCall();
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    int answer = ui::vbNo;
    // The script reads answer by reference, so assigning to it changes the reply to the questions
    // that follow.
    ui::setMessageScript([&](const ui::ShownMessage&) { return answer; });
    int dialogs = 0;
    pz::setChequeLineDialog([&](const pz::PzLine& l) {
        EXPECT_EQ(l.cn_id, QStringLiteral("ZP001"));
        ++dialogs;
    });
    const QString lead = QStringLiteral("账号: 工行存款(100201)\r\n票号: ZP001\r\n");
    auto rows = [&] { return count(QStringLiteral("SELECT count(*) FROM RP_cheque")); };

    // Not registered: No lets the line pass unregistered, Yes registers it.
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP001"))));
    EXPECT_EQ(lastMessage(), lead + QStringLiteral("此支票尚未登记,是否登记?"));
    EXPECT_EQ(ui::shownMessages().last().style & 0xFF, ui::vbYesNo | ui::vbQuestion);
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
    EXPECT_EQ(rows(), 0);
    answer = ui::vbYes;
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP001"))));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(Money::fromDb(conn->scalar(QStringLiteral("SELECT mmoney FROM RP_cheque"))), Money::parse("500"));
    EXPECT_TRUE(dout(QStringLiteral("ZP001")).isNull());

    // Registered: No leaves it open, Yes reimburses it on the voucher date.
    answer = ui::vbNo;
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP001"))));
    EXPECT_EQ(lastMessage(), lead + QStringLiteral("此支票已登记过,是否报销?"));
    EXPECT_TRUE(dout(QStringLiteral("ZP001")).isNull());
    answer = ui::vbYes;
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP001"))));
    // Only the first ten characters are parsed, so a time part after the date does not matter. The
    // date expected is that of the voucher head.
    EXPECT_EQ(QDate::fromString(dout(QStringLiteral("ZP001")).toString().left(10), Qt::ISODate), QDate(2026, 3, 10));

    // Reimbursed: Yes passes; No refuses the line and opens its auxiliary items.
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP001"))));
    EXPECT_EQ(lastMessage(), lead + QStringLiteral("此支票已报销,是否正确?"));
    answer = ui::vbNo;
    EXPECT_FALSE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP001"))));
    // One call in total: none of the earlier answers opened the dialog.
    EXPECT_EQ(dialogs, 1);

    // Not the register's concern: no cheque number, a debit line, cheque control off, other modes.
    ui::clearShownMessages();
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QString())));
    pz::PzLine debit = chequeLine(QStringLiteral("ZP002"));
    // Moves the amount of the line from credit to debit.
    std::swap(debit.md, debit.mc);
    EXPECT_TRUE(pz::CheckFlLineExtra(debit));
    pz::pzc().mode = pz::ModeTransfer;
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP002"))));
    // Back to entry mode, so that the next line passes because of the option and not because of
    // the mode.
    pz::pzc().mode = pz::ModeEntry;
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCheque"), QStringLiteral("False"));
    EXPECT_TRUE(pz::CheckFlLineExtra(chequeLine(QStringLiteral("ZP002"))));
    // The results alone would prove little, since answer is still No and an unregistered cheque
    // passes with No as well. The empty message list shows that no question was asked.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ChequeTest, HandOverTextKeepsItsOrderAndCannotBeForged)
{
    auto scope = openCall();
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    pz::PzLine l = chequeLine(QStringLiteral("ZP9"), "1234.5");
    l.dt_date = QDate(2026, 3, 8);
    // The text is compared as a whole, which fixes the order of the attributes, the dotted dates
    // and the empty attributes that are still written out.
    EXPECT_EQ(pz::ChequeHandOverText(l, pz::head().cdate_text),
              QStringLiteral("<book cCode='100201' cn_id='ZP9' csettle='2' mc='1234.5' bill_date='2026.03.10' dt_date='2026.03.08' "
                             "cdept='' cperson='' cuse='' cremark='' cget=''></book>"));

    // A cheque number with quotes and brackets stays one number and forges no attribute.
    const QString odd = QStringLiteral("Z' mc='1'<x>&\"");
    // Written unescaped, the quote after Z would close cn_id and the rest would add a second mc
    // with the value 1.
    l.cn_id = odd;
    pz::ChequeBook book;
    bool ok = false;
    book.LoadXml(pz::ChequeHandOverText(l, pz::head().cdate_text), ok);
    ASSERT_TRUE(ok) << book.ErrText().toStdString();
    // SetUp emptied the register, so the number read back must be unknown to it.
    EXPECT_EQ(book.State(), int(pz::ChequeBook::NotRegistered));
    book.Register(true);
    EXPECT_TRUE(book.ErrText().isEmpty()) << book.ErrText().toStdString();
    // Searching by number and amount together shows that the odd number was stored unchanged and
    // that the amount is still 1234.5, not the 1 inside the number.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RP_cheque WHERE ccheque_id = ? AND mmoney = ?"), {odd, Money::parse("1234.5").toDb()}), 1);

    // A text that is no hand-over is refused with the register's reason.
    book.LoadXml(QStringLiteral("<book cCode='1"), ok);
    // The text breaks off inside an attribute. The same book and the same ok, true until now, are
    // used again, so a failed load has to reset ok itself.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(book.ErrText().isEmpty());
}

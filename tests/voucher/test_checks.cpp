/*
 * Drives the voucher checks, from the whole voucher down to a single amount, and compares results,
 * message texts and what is left in the tables. A test opens a call, puts its voucher into the
 * shared head and line table or straight into the database, and runs the function under test,
 * which also depends on pz::pzc() and the GL options. Shown messages accumulate, so a loop that
 * compares them clears them on each pass. Loops whose cases change tables, options or state also
 * reset these between passes, because one database serves them all.
 */
#include "VoucherFixture.h"

#include "platform/schema/Operators.h"

#include <functional>

using namespace gl;
using namespace gl::test;

namespace {
// setUp runs with the call open but before the voucher is built. What it changes in the tables
// outlives the case unless the undo list at the end of the loop covers it, so a case with a new
// kind of change needs its undo there as well.
struct CheckCase {
    const char* name;
    std::function<void(DbConnection&)> setUp;
    QList<pz::PzLine> lines;
    QDate date;
    QString message;
};
} // namespace

TEST_F(VoucherTest, WholeVoucherRefusalsStopAtTheFirst)
{
    auto L = [](int i, const char* code, const char* md, const char* mc, const char* digest = "摘要") {
        return line(i, QString::fromUtf8(code), QString::fromUtf8(md), QString::fromUtf8(mc), QString::fromUtf8(digest));
    };
    auto noop = [](DbConnection&) {};
    const QDate d(2026, 3, 10);
    // Both lines are 70.00 in the home currency, so the voucher balances there and only the
    // foreign amounts, 10 against 9, are out.
    pz::PzLine foreignDebit = L(1, "100202", "70.00", "0");
    foreignDebit.cexch_name = QStringLiteral("美元");
    foreignDebit.md_f = Money::parse("10");
    pz::PzLine foreignCredit = L(2, "100202", "0", "70.00");
    foreignCredit.cexch_name = QStringLiteral("美元");
    foreignCredit.mc_f = Money::parse("9");
    const QList<CheckCase> cases{
        {"digest", noop, {L(1, "1001", "100", "0", ""), L(2, "4001", "0", "100")}, d, "第 1 条分录: 摘要不能为空"},
        {"both sides", noop, {L(1, "1001", "100", "0"), L(2, "4001", "50", "150")}, d, "第 2 条分录: 借方金额和贷方金额不能同时不为0"},
        {"not leaf", noop, {L(1, "1002", "100", "0"), L(2, "4001", "0", "100")}, d, "第 1 条分录: 不是末级科目"},
        {"unknown", noop, {L(1, "9999", "100", "0"), L(2, "4001", "0", "100")}, d, "第 1 条分录: 科目为空或不是合法科目,请输入科目"},
        {"sealed", [](DbConnection& c) { c.Execute(QStringLiteral("UPDATE code SET bclose = 1 WHERE ccode = '4001'")); },
         {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")}, d, "第 2 条分录: 不能使用已封存科目"},
        {"two faults", noop, {L(1, "1001", "100", "0", ""), L(2, "1002", "0", "100")}, d, "第 1 条分录: 摘要不能为空"},
        {"customer", noop, {L(1, "1122", "100", "0"), L(2, "4001", "0", "100")}, d, "第 1 条分录: 客户往来科目的客户不能为空"},
        {"before start", noop, {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")}, QDate(2025, 12, 31), "日期不能超前建账日期"},
        {"next year", noop, {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")}, QDate(2027, 1, 5), "日期必须在当前会计年度内"},
        {"closed month", [](DbConnection& c) {
             // Execute returns the number of rows changed. 0 means that the month has no row yet,
             // and then one is inserted, so March ends up closed either way.
             if (c.Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 3")) == 0)
                 c.Execute(QStringLiteral("INSERT INTO GL_mend (iperiod, bflag) VALUES (3, 1)"));
         },
         {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")}, d, "制单日期所在月份已经结账，请重新输入日期"},
        {"type restriction", [](DbConnection& c) {
             // Kind 1 asks for a debit line on a listed account. The list holds only 1002 and the
             // voucher debits 1001, so the condition is not met.
             c.Execute(QStringLiteral("UPDATE dsign SET iLimitKind = 1"));
             c.Execute(QStringLiteral("INSERT INTO dsigns (csign, ccode) VALUES (?, '1002')"), {QStringLiteral("记")});
         },
         {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")}, d, "不满足借方必有条件"},
        {"foreign balance", [](DbConnection&) { pz::pzc().wbCheck = true; }, {foreignDebit, foreignCredit}, d,
         "此凭证外币借贷方不平。\r\n借方金额合计：10.00    贷方金额合计：9.00"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the call before the undo statements below run.
            auto scope = openCall();
            c.setUp(*conn);
            newVoucher(c.date, c.lines);
            ui::clearShownMessages();
            EXPECT_FALSE(pz::SaveIfValid());
            // Exactly one message shows that checking went no further than the first fault; the
            // assertion also guards the index used below.
            ASSERT_EQ(ui::shownMessages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ui::shownMessages()[0].text, QString::fromUtf8(c.message.toUtf8()));
            EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("凭证"));
            // The mask keeps the icon bits, so the critical icon is required while the buttons are
            // left open.
            EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbCritical));
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
        }
        // A sealed 4001 or a closed March would otherwise stay on and give the vouchers of later
        // cases a second fault.
        for (const char* undo : {"UPDATE code SET bclose = 0", "UPDATE GL_mend SET bflag = 0", "UPDATE dsign SET iLimitKind = 0",
                                 "DELETE FROM dsigns"})
            conn->Execute(QString::fromLatin1(undo));
    }
    // Restriction kind 1 accepts a debit line on a sub-account of the listed one.
    auto scope = openCall();
    conn->Execute(QStringLiteral("UPDATE dsign SET iLimitKind = 1"));
    conn->Execute(QStringLiteral("INSERT INTO dsigns (csign, ccode) VALUES (?, '1002')"), {QStringLiteral("记")});
    newVoucher(d, {L(1, "100201", "100", "0"), L(2, "4001", "0", "100")});
    EXPECT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();
}

// Every account that keeps projects needs the line's project, whatever it combines them with.
TEST_F(VoucherTest, ProjectOfAnyProjectAccountIsRequired)
{
    auto scope = openCall();
    // Takes the first project class and its first project from the database. The class also
    // completes the name of the table that holds its projects, so the test stops here if there is
    // none.
    DbRecordset item = conn->OpenRecordset(QStringLiteral("SELECT citem_class FROM fitem ORDER BY citem_class"));
    ASSERT_FALSE(item.Eof());
    const QString cls = item.str(QStringLiteral("citem_class"));
    const QString itemCode = conn->scalar(QStringLiteral("SELECT citemcode FROM fitemss%1 ORDER BY citemcode").arg(cls)).toString();
    const QString cus = conn->scalar(QStringLiteral("SELECT cCusCode FROM customer ORDER BY cCusCode")).toString();
    ASSERT_FALSE(itemCode.isEmpty());
    // 1405 now keeps customers and projects together. The line below gets its customer, so the
    // missing project is the one thing left to refuse.
    conn->Execute(QStringLiteral("UPDATE code SET bcus = 1, bitem = 1, cass_item = ? WHERE ccode = '1405'"), {cls});
    pz::PzLine l = line(2, QStringLiteral("1405"), QStringLiteral("100"), QStringLiteral("0"));
    l.ccus_id = cus;
    ui::clearShownMessages();
    EXPECT_FALSE(pz::CheckFlLine(l, 2));
    EXPECT_EQ(lastMessage(), QStringLiteral("项目核算科目的项目不能为空"));
    // The project is given by code and class together, the class being the one set on the account
    // above.
    l.citem_id = itemCode;
    l.citem_class = cls;
    EXPECT_TRUE(pz::CheckFlLine(l, 2)) << lastMessage().toStdString();
}
// The line being edited names both amount faults with one text and no line number; a stored line names each its own.
TEST_F(VoucherTest, AmountFaultsOfALineByWhereTheLineIs)
{
    auto scope = openCall();
    const struct { bool edited; const char* md; const char* mc; const char* message; } cases[] = {
        {true, "100", "50", "借方金额和贷方金额不能同时为0或不为0"},
        {true, "0", "0", "借方金额和贷方金额不能同时为0或不为0"},
        {false, "100", "50", "第 2 条分录: 借方金额和贷方金额不能同时不为0"},
        {false, "0", "0", "第 2 条分录: 借方金额和贷方金额不能同时为0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Both entry points get a line built in the same way, so the difference in wording comes
        // from the function called and not from the data.
        const pz::PzLine l = line(2, QStringLiteral("1001"), QString::fromLatin1(c.md), QString::fromLatin1(c.mc));
        ui::clearShownMessages();
        EXPECT_FALSE(c.edited ? pz::CheckFlLine(l, 2) : pz::CheckFlLineRs(l, 2));
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages()[0].text, QString::fromUtf8(c.message));
    }
    // A line without a digest is refused for that first.
    ui::clearShownMessages();
    // Both amounts are 0 as well, so this line has two faults; the answer fixes that the digest is
    // tested before the amounts.
    EXPECT_FALSE(pz::CheckFlLine(line(2, QStringLiteral("1001"), QStringLiteral("0"), QStringLiteral("0"), QString()), 2));
    EXPECT_EQ(lastMessage(), QStringLiteral("摘要不能为空"));
    EXPECT_EQ(pz::pzc().faultLine, 2); // the cursor still goes to the digest of that line
    EXPECT_EQ(pz::pzc().faultCol, 0);
}

TEST_F(VoucherTest, TypeRestrictionCodesMatchAsPrefixesNotPatterns)
{
    auto L = [](int i, const char* code, const char* md, const char* mc) {
        return line(i, QString::fromUtf8(code), QString::fromUtf8(md), QString::fromUtf8(mc), QStringLiteral("摘要"));
    };
    const QDate d(2026, 3, 10);
    conn->Execute(QStringLiteral("UPDATE dsign SET iLimitKind = 1"));
    // A stored "_" or "%" is a character of the code: neither widens the restriction to 1001.
    for (const char* code : {"1_", "%", "10_1", "1!"}) {
        SCOPED_TRACE(code);
        // One code at a time, since a row left from the previous pass could offer a second way to
        // meet the restriction.
        conn->Execute(QStringLiteral("DELETE FROM dsigns"));
        conn->Execute(QStringLiteral("INSERT INTO dsigns (csign, ccode) VALUES (?, ?)"), {QStringLiteral("记"), QString::fromLatin1(code)});
        auto scope = openCall();
        // Read as LIKE patterns with a trailing %, the codes 1_, % and 10_1 would each match 1001
        // and let the voucher through. As plain text none of the four codes is the beginning of
        // 1001, so each one refuses it.
        newVoucher(d, {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")});
        ui::clearShownMessages();
        EXPECT_FALSE(pz::SaveIfValid());
        EXPECT_EQ(lastMessage(), QStringLiteral("不满足借方必有条件"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
    }
    // A plain code still covers its sub-accounts.
    conn->Execute(QStringLiteral("UPDATE dsigns SET ccode = '10'"));
    auto scope = openCall();
    newVoucher(d, {L(1, "1001", "100", "0"), L(2, "4001", "0", "100")});
    EXPECT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();
}

TEST_F(VoucherTest, DateOrderOfVouchersOfOneType)
{
    // fillGaps and manual are written to the options bAutoInsertPZNum and bProofSndSprt; state and
    // no go into the shared call state and head.
    struct Case {
        const char* name;
        bool fillGaps;
        bool manual;
        int state;
        int no;         // number of the voucher being judged
        QDate date;
        QString message; // empty: accepted
    };
    // Stored: 5 on 2026.03.10 and 7 on 2026.03.12; number 6 is a gap.
    storeRaw(3, 5, QDate(2026, 3, 10));
    storeRaw(3, 7, QDate(2026, 3, 12));
    // With gap filling, number 6 is judged by its neighbours, 5 of 10 March and 7 of 12 March,
    // both days included. Without it the latest date of the type, 12 March, is the lower bound, so
    // the 11th is refused for the same number. With manual numbers even 1 March passes. Voucher 5
    // is the first of its period, so once stored it may move back to the 1st and forward to the
    // 12th.
    const QList<Case> cases{
        {"appended, same day", false, false, pz::StateNew, 8, QDate(2026, 3, 12), {}},
        {"appended, a day early", false, false, pz::StateNew, 8, QDate(2026, 3, 11), "日期不序时,[记]类凭证已制单到[2026.03.12]"},
        {"gap, lower bound", true, false, pz::StateNew, 6, QDate(2026, 3, 10), {}},
        {"gap, between", true, false, pz::StateNew, 6, QDate(2026, 3, 11), {}},
        {"gap, upper bound", true, false, pz::StateNew, 6, QDate(2026, 3, 12), {}},
        {"gap, after", true, false, pz::StateNew, 6, QDate(2026, 3, 13), "日期不序时,此张凭证制单日期必须在[2026.03.10 - 2026.03.12]"},
        {"gap without filling", false, false, pz::StateNew, 6, QDate(2026, 3, 11), "日期不序时,[记]类凭证已制单到[2026.03.12]"},
        {"manual numbers", false, true, pz::StateNew, 8, QDate(2026, 3, 1), {}},
        {"stored first, period start", false, false, pz::StateModified, 5, QDate(2026, 3, 1), {}},
        {"stored first, next date", false, false, pz::StateModified, 5, QDate(2026, 3, 12), {}},
        {"stored first, past next", false, false, pz::StateModified, 5, QDate(2026, 3, 13), "日期不序时,此张凭证制单日期必须在[2026.03.01 - 2026.03.12]"},
    };
    auto scope = openCall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bAutoInsertPZNum"), c.fillGaps ? QStringLiteral("True") : QStringLiteral("False"));
        st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bProofSndSprt"), c.manual ? QStringLiteral("True") : QStringLiteral("False"));
        // One call serves all cases, so each pass sets state, period and number again; a value
        // left from the last case would change which rule applies.
        pz::pzc().state = c.state;
        pz::head().iperiod = 3;
        pz::head().ino_id = c.no;
        ui::clearShownMessages();
        // IsSerial takes the number through a pointer and the case is const, so it gets a copy.
        int no = c.no;
        EXPECT_EQ(pz::IsSerial(QStringLiteral("记"), c.date, false, &no), c.message.isEmpty());
        // An accepted date must leave no message: the log was cleared above, and the text is
        // expected to be empty as in the case.
        EXPECT_EQ(lastMessage(), c.message);
    }
}

TEST_F(VoucherTest, NewVoucherOutOfDateOrderGivesItsNumberBack)
{
    storeRaw(3, 1, QDate(2026, 3, 12));
    auto scope = openCall();
    // The stored voucher 1 is dated the 12th, so the 11th is out of order. SaveVoucher is called
    // directly instead of SaveIfValid, to reach the date test made while saving, which has a text
    // of its own.
    newVoucher(QDate(2026, 3, 11), {line(1, "1001", "100", "0"), line(2, "4001", "0", "100")});
    // The header check is passed by a date that was in order when it was typed.
    EXPECT_FALSE(pz::SaveVoucher());
    EXPECT_EQ(lastMessage(), QStringLiteral("日期不序时,[记]类凭证的最后制单日期已超过[2026.03.11]"));
    // A row left in GL_mvcontrol would keep the number taken for a voucher that was not stored.
    // The one row in GL_accvouch below is the earlier voucher.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 1);
}

TEST_F(VoucherTest, EditPermissionRefusals)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100", "0"), line(2, "4001", "0", "100")});
    ASSERT_TRUE(pz::SaveIfValid());
    struct Case {
        const char* set;
        QString message;
        int state = pz::StateShown;
    };
    // The cases fix which refusal wins when several apply: posted before checked, checked before
    // void and cashier's signature, void before signature. The first two rows share their check
    // and void marks, so it is the state that makes the first one count as posted.
    const QList<Case> cases{
        {"ccheck = 'a', iflag = 1", "已记账凭证不能修改", 5}, // posted: shown in a posted state
        {"ccheck = 'a', iflag = 1, ccashier = 'c'", "已复核的凭证不能修改,取消复核后方可修改"},
        {"iflag = 1, ccashier = 'c'", "已作废的凭证不能修改,取消作废后方可修改"},
        {"ccashier = 'c'", "出纳签字凭证不能修改,取消签字后方可修改"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Clears the marks of the previous case first, because a leftover of higher rank would
        // answer in place of the one under test.
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 0, ccheck = NULL, iflag = NULL, ccashier = NULL"));
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET %1").arg(QString::fromLatin1(c.set)));
        pz::head().ibook = 0;
        pz::pzc().state = c.state;
        ui::clearShownMessages();
        EXPECT_FALSE(pz::CanModifyVoucher());
        EXPECT_EQ(messages(), QStringList{c.message});
        // A refused edit must not leave the voucher reserved.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
    }
    // Another biller: a question first; after Yes the operator becomes the biller.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 0, ccheck = NULL, iflag = NULL, ccashier = NULL, cbill = 'other'"));
    // The other biller is set in the table and in the head, so the stored row and its copy in
    // memory agree.
    pz::head().cbill = QStringLiteral("other");
    pz::head().ibook = 0;
    pz::pzc().state = pz::StateShown;
    ui::clearShownMessages();
    EXPECT_TRUE(pz::CanModifyVoucher());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否需要修改他人填制的凭证")});
    EXPECT_EQ(pz::head().cbill, st->sys->CurUser().Name);
    // Without the option the other biller's voucher is refused.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bProofModify"), QStringLiteral("False"));
    // The accepted edit above made the operator the biller in the head, so the other name has to
    // be put back before the second check.
    pz::head().cbill = QStringLiteral("other");
    pz::pzc().state = pz::StateShown;
    ui::clearShownMessages();
    EXPECT_FALSE(pz::CanModifyVoucher());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("不能修改他人填制的凭证")});
}

TEST_F(VoucherTest, CounterAccountsOfEachSide)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "100201", "60", "0"), line(2, "2202", "0", "100"), line(3, "1001", "30", "0"),
                                     line(4, "100201", "10", "0")});
    EXPECT_EQ(pz::GetOppositeCodes(true), QStringLiteral("100201,1001"));
    EXPECT_EQ(pz::GetOppositeCodes(false), QStringLiteral("2202"));

    // Codes that would bring the list to 50 bytes are left out, with every code after them.
    pz::clearWorkTables();
    // Nine codes of six characters each. Seven with their commas take 7 * 6 + 6 = 48 bytes; the
    // eighth would make 55, so the list ends at 660207.
    for (int i = 1; i <= 9; ++i) pz::storeLine(line(i, QStringLiteral("6602%1").arg(i, 2, 10, QLatin1Char('0')), "1", "0"));
    EXPECT_EQ(pz::GetOppositeCodes(true), QStringLiteral("660201,660202,660203,660204,660205,660206,660207"));
    EXPECT_EQ(pz::GetOppositeCodes(false), QString());
}

TEST_F(VoucherTest, AmountAuthority)
{
    conn->Execute(QStringLiteral("INSERT INTO AA_AuthLevel (cKey, cItem, FLevel1, FLevel2) VALUES ('code', '1001', ?, ?)"),
                  {Money::parse("1000").toDb(), Money::parse("5000").toDb()});
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', ?, 1)"), {st->login->UserId()});
    auto scope = openCall();
    struct Case {
        const char* code;
        const char* amount;
        bool ok;
        int level;
    };
    // Limits are inclusive: the operator holds level 1, so 1000 passes, and 5000 still needs only
    // level 2, while one cent more needs the next level up. On a refusal level tells which level
    // would be required.
    const QList<Case> cases{
        {"1001", "1000", true, 0},
        {"1001", "1000.01", false, 2},
        {"1001", "5000", false, 2},
        {"1001", "5000.01", false, 3},
        {"1001", "200000000000", false, 7},
        {"4001", "99999999", true, 0}, // no limit on the account
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the call writes level on a pass too, as 0, and does not leave
        // the old value standing.
        int level = -1;
        EXPECT_EQ(pz::CheckMoneyAuth(QString::fromLatin1(c.code), Money::parse(QString::fromLatin1(c.amount)), level), c.ok) << c.amount;
        EXPECT_EQ(level, c.level) << c.amount;
    }
    // An error refuses instead of letting the amount pass.
    conn->Execute(QStringLiteral("DROP TABLE AA_AuthLevel"));
    int level = 0;
    EXPECT_FALSE(pz::CheckMoneyAuth(QStringLiteral("1001"), Money::parse("1"), level));

    // The authorizer: found by id or name, password checked against its hash, level held.
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QStringLiteral("pw-2"));
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u3"), QStringLiteral("张三"), false}, QStringLiteral("pw-3"));
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', 'u2', 3)"));
    conn->Execute(QStringLiteral("INSERT INTO AA_HoldLevel (cKey, cUserID, iLevel) VALUES ('code', 'u3', 6)"));
    // u3 holds a level that is high enough and is later tried with the right password, so only
    // this mark can be the reason for the refusal.
    db.system()->Execute(QStringLiteral("UPDATE UA_User SET bRefuse = 1 WHERE cUser_Id = 'u3'"));
    const QString wrongName = QStringLiteral("授权人名称错误，或不是此账套操作员，请重新输入！");
    const QString wrong = QStringLiteral("授权人密码错误，请重新输入！");
    const QString locked = QStringLiteral("授权人密码已错误三次，本次不能再授权！");
    QString why;
    EXPECT_FALSE(pz::VerifyAuthorizer(QStringLiteral("u2"), QStringLiteral("pw-2"), 4, &why));
    EXPECT_EQ(why, QStringLiteral("授权人的级别不够！"));
    // Level 3 is enough for 3 but, as above, not for 4. The id matches in either case, and the
    // name matches with blanks around it.
    EXPECT_TRUE(pz::VerifyAuthorizer(QStringLiteral("U2"), QStringLiteral("pw-2"), 3, &why));
    EXPECT_TRUE(pz::VerifyAuthorizer(QStringLiteral(" 王二 "), QStringLiteral("pw-2"), 3, &why));
    // An operator without a level row is not limited, so he may authorize any level.
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u4"), QStringLiteral("李四"), false}, QStringLiteral("pw-4"));
    EXPECT_TRUE(pz::VerifyAuthorizer(QStringLiteral("u4"), QStringLiteral("pw-4"), 7, &why)) << why.toStdString();
    // An unknown authorizer and an operator refused login are told by the name's text, a wrong
    // password by its own; the third failure of the call ends authorizing, even with the right
    // password.
    struct Fail {
        const char* who;
        const char* pass;
        QString text;
    };
    // The order matters. The successes above have cleared the count, so the unknown name is
    // failure 1, the barred operator 2 and the wrong password 3, which already gets the locked
    // text. The fourth entry is right in name and password and is still refused.
    const QList<Fail> fails{{"nobody", "pw-2", wrongName}, {"u3", "pw-3", wrongName}, {"u2", "wrong", locked}, {"u2", "pw-2", locked}};
    for (const Fail& f : fails) {
        EXPECT_FALSE(pz::VerifyAuthorizer(QString::fromUtf8(f.who), QString::fromUtf8(f.pass), 2, &why)) << f.who;
        EXPECT_EQ(why, f.text) << f.who;
    }
    // A new voucher call starts counting again; a success clears the count.
    scope.reset();
    auto again = openCall();
    // Two misses and then a success, twice. Without the clearing, the first miss of the second
    // round would be the third of the call and end authorizing.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(pz::VerifyAuthorizer(QStringLiteral("u2"), QStringLiteral("x"), 2, &why));
        EXPECT_FALSE(pz::VerifyAuthorizer(QStringLiteral("u2"), QStringLiteral("y"), 2, &why));
        EXPECT_EQ(why, wrong);
        EXPECT_TRUE(pz::VerifyAuthorizer(QStringLiteral("u2"), QStringLiteral("pw-2"), 2, &why));
    }
}

TEST_F(VoucherTest, DeficitControlAsksBeforeABalanceTurns)
{
    auto scope = openCall();
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    // The credits below are built on top of the balances read here, so the expected deficits need
    // no fixed opening figures.
    const Money cash = st->session->closingBalance(QStringLiteral("1001"), 3, false, {});
    const Money bank = st->session->closingBalance(QStringLiteral("100201"), 3, false, {});
    int answer = ui::vbNo;
    // The script holds answer by reference, so assigning to it later changes the reply without
    // installing a new script.
    ui::setMessageScript([&](const ui::ShownMessage&) { return answer; });

    // Off: no question whatever the balance.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iCashKmCtl"), QStringLiteral("0"));
    EXPECT_TRUE(pz::CheckFlLineExtra(line(1, "1001", "0", (cash + Money::parse("500")).toString(2))));
    EXPECT_TRUE(messages().isEmpty());

    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("iCashKmCtl"), QStringLiteral("1"));
    // Another line of the voucher on the same account counts too.
    pz::storeLine(line(2, "1001", "0", "200.00"));
    EXPECT_FALSE(pz::CheckFlLineExtra(line(1, "1001", "0", (cash + Money::parse("300")).toString(2))));
    EXPECT_EQ(lastMessage(), QStringLiteral("科目: 库存现金(1001)\r\n赤字金额: 贷 500.00\r\n是否继续"));
    EXPECT_EQ(ui::shownMessages().last().style & 0xF0, int(ui::vbQuestion));
    answer = ui::vbYes;
    // iCashKmCtl switches the control for the bank account as well, which has its own label. One
    // cent beyond the balance is enough to ask, and Yes lets the line through.
    EXPECT_TRUE(pz::CheckFlLineExtra(line(1, "100201", "0", (bank + Money::parse("0.01")).toString(2))));
    EXPECT_EQ(lastMessage(), QStringLiteral("银行科目: 工行存款(100201)\r\n赤字金额: 贷 0.01\r\n是否继续"));
    // Exactly down to zero is no deficit.
    ui::clearShownMessages();
    EXPECT_TRUE(pz::CheckFlLineExtra(line(1, "100201", "0", bank.toString(2))));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(VoucherTest, BatchCheckSkipsBadVouchersSilently)
{
    auto scope = openCall(pz::ModeAudit);
    // Writes a two-line voucher straight into the table, without the checks made on saving, so
    // that faulty ones can be stored at all: a debit of 100 on 1001 and a credit whose account and
    // amount the caller picks.
    auto store = [&](int no, const char* code2, const char* mc2) {
        for (int i = 1; i <= 2; ++i)
            conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, ibook) "
                                         "VALUES (3, ?, 1, ?, ?, ?, 'x', ?, ?, ?, 0)"),
                          {QStringLiteral("记"), no, i, QDate(2026, 3, 10), i == 1 ? QStringLiteral("1001") : QString::fromLatin1(code2),
                           (i == 1 ? Money::parse("100") : Money()).toDb(), (i == 2 ? Money::parse(QString::fromLatin1(mc2)) : Money()).toDb()});
    };
    store(1, "4001", "100");
    store(2, "4001", "90");   // unbalanced
    store(3, "1002", "100");  // not a leaf account
    store(4, "9999", "100");  // unknown account
    // Number 5 was not stored; a voucher that does not exist is reported as bad, again without a
    // message.
    const QList<QPair<int, bool>> cases{{1, true}, {2, false}, {3, false}, {4, false}, {5, false}};
    for (const auto& [no, ok] : cases) EXPECT_EQ(pz::CheckVouchers(0, 3, 1, no), ok) << no;
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    // Closed months are skipped in the modes that write.
    pz::pzc().mode = pz::ModeEntry;
    if (conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 3")) == 0)
        conn->Execute(QStringLiteral("INSERT INTO GL_mend (iperiod, bflag) VALUES (3, 1)"));
    // Voucher 1 passed in audit mode, so this refusal comes from the closed month and the entry
    // mode.
    EXPECT_FALSE(pz::CheckVouchers(0, 3, 1, 1));
}

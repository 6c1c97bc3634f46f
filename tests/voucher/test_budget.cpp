/*
 * Fills plan, voucher and posted tables with known amounts, hands voucher lines to
 * pz::CheckFlLineExtra and compares the result and the message text. Besides the line, that check
 * depends on shared state: the GL options, the voucher head, the line table filled by
 * pz::storeLine, the mode and state in pz::pzc() and the database rows. All of these therefore
 * have to be in place before the line is checked, along with a message script that answers
 * questions. The amounts lie around a budget of 1200 with an alarm of 100, so one figure decides
 * between silence, question and refusal.
 */
#include "VoucherFixture.h"

#include "voucher/PzBudget.h"
#include "voucher/PzWindow.h"

using namespace gl;
using namespace gl::test;

namespace {

// The first three run with iPlanCtlStl at 1 and a plan row that names an account. The two wide
// ones run with it at 0, where the plan row has * as its account and a separate table lists the
// accounts that count.
enum class Plan { Code, Dept, Project, WideDept, WideProject };

// A row of the table test. Cases with an empty text leave style at 0, which is not compared,
// because the loop moves on before it looks at a message.
struct BudgetCase {
    const char* name;
    Plan plan;
    const char* md;       // the line's new debit
    bool ysOut;           // saving beyond the budget allowed
    int answer;           // answer to a question
    bool passes;
    QString text;         // the one message, empty when none
    int style = 0;
};

class BudgetTest : public VoucherTest {
protected:
    // The tests change options while a call is open and expect the next check to follow the new
    // value.
    void setOption(const char* key, const QString& v) { st->sys->SetOption(QStringLiteral("GL"), QString::fromLatin1(key), v); }

    // A plan of 1000 for month 1 plus an addition of 200, alarm 100: 1200 to date in March.
    void insertPlan(const QString& table, const QStringList& keyCols, const QVariantList& keys)
    {
        // The caller's key columns come first and the three amount columns are appended, in the
        // same order as the values in v. keys needs exactly one value per entry of keyCols, or the
        // bound values no longer match their columns.
        QStringList cols = keyCols;
        cols << QStringLiteral("M1") << QStringLiteral("PlusM1") << QStringLiteral("YearAlarm");
        QVariantList v = keys;
        v << Money::parse("1000").toDb() << Money::parse("200").toDb() << Money::parse("100").toDb();
        QStringList marks;
        // One placeholder per column, counted after the amounts were added: the account plan with
        // its single key gets four, the department plan five, the project plan six.
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        conn->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), v);
    }

    // An unposted voucher of February with one debit line.
    void storeUnposted(const QString& code, const QString& md, const QString& dept = {}, const QString& cls = {}, const QString& item = {})
    {
        // An empty argument is bound as a typed null, so the department or project column gets
        // NULL and not an empty string.
        auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
        // Period 2 lies before the March vouchers of the tests, so this debit belongs to their
        // figures to date. Voucher and line number are fixed at 1, which is why the table test
        // empties GL_accvouch before it stores the next one.
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, "
                                     "cdept_id, citem_class, citem_id, cbill, ibook) VALUES (2, ?, 1, 1, 1, ?, 'x', ?, ?, 0, ?, ?, ?, 'x', 0)"),
                      {QStringLiteral("记"), QDate(2026, 2, 10), code, Money::parse(md).toDb(), orNull(dept), orNull(cls), orNull(item)});
    }
};

// Reads the account's name from the code table, so the expected texts follow the names the test
// database holds.
QString kmName(DbConnection& c, const char* code)
{
    return c.scalar(QStringLiteral("SELECT ccode_name FROM code WHERE ccode = ?"), {QString::fromLatin1(code)}).toString();
}

} // namespace

// Used so far: 600 in a stored unposted voucher, 400 on another line of this voucher, and the
// line itself (whose old amount in the line table is left out).
TEST_F(BudgetTest, EachControlAsksOrRefusesOverItsLimitAndPassesUnder)
{
    const QString mgmt = kmName(*conn, "6602"), office = kmName(*conn, "660201"), build = kmName(*conn, "1604");
    const QString codeObj = QStringLiteral("科目: ") + mgmt + QStringLiteral("(6602)");
    const QString deptObj = QStringLiteral("科目: ") + office + QStringLiteral("(660201)\r\n部门: 办公室(01)");
    const QString projObj = QStringLiteral("科目: ") + build + QStringLiteral("(1604)\r\n项目大类: 在建工程项目\r\n项目名称: 办公楼工程(001)");
    const QString wideDeptObj = QStringLiteral("部门: 办公室(01)");
    const QString wideProjObj = QStringLiteral("项目大类: 在建工程项目\r\n项目名称: 办公楼工程(001)");
    // Worked for a debit of 150: used is 600 + 400 + 150 = 1150, which leaves 1200 - 1150 = 50,
    // and 50 <= 100 raises the alarm. With bYSOut on, a debit of 300 gives used 1300, and the
    // argument over adds the line naming the excess of 100; when over is empty that line is left
    // out.
    auto ask = [](const QString& obj, const QString& word, const QString& used, const QString& over = {}) {
        return obj + QStringLiteral("\r\n总预算数(1200) - ") + word + QStringLiteral("(") + used + QStringLiteral(") <= 报警数(100)") +
               (over.isEmpty() ? QString() : QStringLiteral("\r\n超预算数: ") + over) + QStringLiteral("\r\n是否继续");
    };
    // The refusal compares the budget with the used amount directly, 1200 < 1300, names the excess
    // of 100 and has no closing question, since the operator gets no choice.
    auto refusal = [](const QString& obj, const QString& word, const QString& used, const QString& over) {
        return obj + QStringLiteral("\r\n总预算数(1200) < ") + word + QStringLiteral("(") + used + QStringLiteral(") \r\n超预算数: ") + over;
    };
    // The used figure is worded by control: the debit total for the account plan, the balance for
    // department and project plans, movement and balance together for the wide plans.
    const QString acc = QStringLiteral("借方累计发生数"), fine = QStringLiteral("余额"), wide = QStringLiteral("累计发生数及余额");
    const int q = ui::vbYesNo | ui::vbQuestion;
    // Debits of 50, 150 and 300 land in three zones. 1050 leaves 150 and passes silently, 1150
    // leaves 50 and asks, 1300 exceeds 1200 and is refused, or asked about when bYSOut is on. In
    // the alarm zone the answer decides, so the account plan runs there once with Yes and once
    // with No. A refusal fails even though the script answers Yes. The wide refusal carries the
    // question icon, which the other refusals do not.
    const QList<BudgetCase> cases{
        {"code under", Plan::Code, "50", false, ui::vbYes, true, {}},
        {"code alarm yes", Plan::Code, "150", false, ui::vbYes, true, ask(codeObj, acc, "1150"), q},
        {"code alarm no", Plan::Code, "150", false, ui::vbNo, false, ask(codeObj, acc, "1150"), q},
        {"code over", Plan::Code, "300", false, ui::vbYes, false, refusal(codeObj, acc, "1300", "100"), ui::vbOKOnly},
        {"code over allowed", Plan::Code, "300", true, ui::vbYes, true, ask(codeObj, acc, "1300", "100"), q},
        {"dept under", Plan::Dept, "50", false, ui::vbYes, true, {}},
        {"dept alarm", Plan::Dept, "150.5", false, ui::vbNo, false, ask(deptObj, fine, "1150.5"), q},
        {"dept over", Plan::Dept, "300", false, ui::vbYes, false, refusal(deptObj, fine, "1300", "100"), ui::vbOKOnly},
        {"project under", Plan::Project, "50", false, ui::vbYes, true, {}},
        {"project alarm", Plan::Project, "150", false, ui::vbYes, true, ask(projObj, fine, "1150"), q},
        {"project over", Plan::Project, "300", false, ui::vbYes, false, refusal(projObj, fine, "1300", "100"), ui::vbOKOnly},
        {"wide dept under", Plan::WideDept, "50", false, ui::vbYes, true, {}},
        {"wide dept alarm", Plan::WideDept, "150", false, ui::vbNo, false, ask(wideDeptObj, wide, "1150"), q},
        {"wide dept over", Plan::WideDept, "300", false, ui::vbYes, false, refusal(wideDeptObj, wide, "1300", "100"),
         ui::vbOKOnly | ui::vbQuestion},
        {"wide project under", Plan::WideProject, "50", false, ui::vbYes, true, {}},
        {"wide project over allowed", Plan::WideProject, "300", true, ui::vbYes, true, ask(wideProjObj, wide, "1300", "100"), q},
    };
    for (const BudgetCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Rows left by the previous case would add to the used amount or offer a second plan, so
        // plans, account lists and vouchers are emptied before each case.
        for (const char* t : {"CW_CodePlan", "CW_DeptPlan", "CW_ProjPlan", "CW_WideDeptCode", "CW_WideProjCode", "GL_accvouch"})
            conn->Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // The scope ends with the loop pass, also through the continue below, so each case starts
        // with a newly opened call.
        auto scope = openCall();
        setOption("bMakShtCtl", QStringLiteral("True"));
        setOption("bYSOut", k.ysOut ? QStringLiteral("True") : QStringLiteral("False"));
        const bool coarse = k.plan == Plan::WideDept || k.plan == Plan::WideProject;
        setOption("iPlanCtlStl", coarse ? QStringLiteral("0") : QStringLiteral("1"));
        // The date puts the voucher in period 3, so plan months 1 to 3 and the February voucher
        // count to date.
        pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));

        QString code = QStringLiteral("660201"), dept, cls, item;
        switch (k.plan) {
        case Plan::Code:
            // A plan of the leaf with nothing to date is passed over for its superior's.
            conn->Execute(QStringLiteral("INSERT INTO CW_CodePlan (AccountCode, M12, YearAlarm) VALUES ('660201', ?, 0)"),
                          {Money::parse("50").toDb()});
            // This is why the expected text names 6602 although the line is on 660201. Were the
            // row above used, its budget to date would be 0 and even the debit of 50 would be over
            // it.
            insertPlan(QStringLiteral("CW_CodePlan"), {QStringLiteral("AccountCode")}, {QStringLiteral("6602")});
            break;
        case Plan::Dept:
            dept = QStringLiteral("01");
            insertPlan(QStringLiteral("CW_DeptPlan"), {QStringLiteral("DeptID"), QStringLiteral("AccountCode")}, {dept, code});
            break;
        case Plan::Project:
            code = QStringLiteral("1604"), cls = QStringLiteral("01"), item = QStringLiteral("001");
            insertPlan(QStringLiteral("CW_ProjPlan"), {QStringLiteral("ProjectClassID"), QStringLiteral("ProjectID"), QStringLiteral("AccountCode")},
                       {cls, item, code});
            break;
        case Plan::WideDept:
            dept = QStringLiteral("01");
            // The direction, debit movement, says which figure of 660201 counts against the
            // department's plan; the plan row below holds only the amounts.
            conn->Execute(QStringLiteral("INSERT INTO CW_WideDeptCode (DeptID, AccountCode, Direction) VALUES ('01', '660201', ?)"),
                          {QStringLiteral("借方发生额")});
            insertPlan(QStringLiteral("CW_DeptPlan"), {QStringLiteral("DeptID"), QStringLiteral("AccountCode")}, {dept, QStringLiteral("*")});
            break;
        case Plan::WideProject:
            code = QStringLiteral("1604"), cls = QStringLiteral("01"), item = QStringLiteral("001");
            // Same arrangement as the wide department plan, keyed by class and project. The stored
            // voucher and both lines carry the same pair, so all of them count.
            conn->Execute(QStringLiteral("INSERT INTO CW_WideProjCode (ProjectClassID, ProjectID, AccountCode, Direction) VALUES ('01', '001', '1604', ?)"),
                          {QStringLiteral("借方发生额")});
            insertPlan(QStringLiteral("CW_ProjPlan"), {QStringLiteral("ProjectClassID"), QStringLiteral("ProjectID"), QStringLiteral("AccountCode")},
                       {cls, item, QStringLiteral("*")});
            break;
        }
        // Comes after the switch because the row needs the account, department and project chosen
        // there.
        storeUnposted(code, QStringLiteral("600"), dept, cls, item);
        // Captures the case's account and keys by reference, so the stored lines and the checked
        // line differ only in number and debit.
        auto L = [&](int inid, const QString& md) {
            pz::PzLine l = line(inid, code, md, QStringLiteral("0"));
            l.cdept_id = dept;
            l.citem_class = cls;
            l.citem_id = item;
            return l;
        };
        pz::storeLine(L(1, QStringLiteral("5000")));   // the line's old amount
        pz::storeLine(L(2, QStringLiteral("400")));
        ui::clearShownMessages();
        ui::setMessageScript([&](const ui::ShownMessage&) { return k.answer; });
        EXPECT_EQ(pz::CheckFlLineExtra(L(1, QString::fromLatin1(k.md))), k.passes);
        if (k.text.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(ui::shownMessages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui::shownMessages()[0].text, k.text);
        EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("凭证"));
        // Only the low byte is compared, which holds the button set and the icon; higher bits such
        // as the default button are left open.
        EXPECT_EQ(ui::shownMessages()[0].style & 0xFF, k.style);
    }
}

// Checks a line of 5000 against a budget of 1200 while one setting changes at a time. The script
// answers No, so a pass means that no control raised a question.
TEST_F(BudgetTest, ControlsRunOnlyWhenSwitchedOnAndOnlyOnDebitLinesWhereTheySaySo)
{
    auto scope = openCall();
    insertPlan(QStringLiteral("CW_CodePlan"), {QStringLiteral("AccountCode")}, {QStringLiteral("6602")});
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    setOption("bYSOut", QStringLiteral("False"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    const pz::PzLine over = line(1, QStringLiteral("660201"), QStringLiteral("5000"), QStringLiteral("0"));

    setOption("bMakShtCtl", QStringLiteral("False"));
    EXPECT_TRUE(pz::CheckFlLineExtra(over));
    setOption("bMakShtCtl", QStringLiteral("True"));
    setOption("iPlanCtlStl", QStringLiteral("1"));
    EXPECT_FALSE(pz::CheckFlLineExtra(over));
    // Outside entry mode makes no budget test.
    pz::pzc().mode = pz::ModeAudit;
    EXPECT_TRUE(pz::CheckFlLineExtra(over));
    // Entry mode has to be back first; otherwise the credit line below would pass because of the
    // mode and prove nothing about the side.
    pz::pzc().mode = pz::ModeEntry;
    // A credit line is not tested by the account plan.
    EXPECT_TRUE(pz::CheckFlLineExtra(line(1, QStringLiteral("660201"), QStringLiteral("0"), QStringLiteral("5000"))));

    // The coarse control counts what each listed account's direction says, credit lines too.
    setOption("iPlanCtlStl", QStringLiteral("0"));
    insertPlan(QStringLiteral("CW_DeptPlan"), {QStringLiteral("DeptID"), QStringLiteral("AccountCode")}, {QStringLiteral("02"), QStringLiteral("*")});
    // 660202 counts by its credit movement and 660203 by its balance. The stored debit of 700 on
    // 660203 and the checked credit of 450 on 660202 add up to 1150, which leaves 50 of the 1200.
    conn->Execute(QStringLiteral("INSERT INTO CW_WideDeptCode (DeptID, AccountCode, Direction) VALUES ('02', '660202', ?), ('02', '660203', ?)"),
                  {QStringLiteral("贷方发生额"), QStringLiteral("余额")});
    pz::PzLine other = line(2, QStringLiteral("660203"), QStringLiteral("700"), QStringLiteral("0"));
    other.cdept_id = QStringLiteral("02");
    pz::storeLine(other);
    pz::PzLine credit = line(1, QStringLiteral("660202"), QStringLiteral("0"), QStringLiteral("450"));
    credit.cdept_id = QStringLiteral("02");
    ui::clearShownMessages();
    // The result comes from the scripted No: 1150 is within the budget, so this is the alarm
    // question and not a refusal.
    EXPECT_FALSE(pz::CheckFlLineExtra(credit));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text,
              QStringLiteral("部门: 财务部(02)\r\n总预算数(1200) - 累计发生数及余额(1150) <= 报警数(100)\r\n是否继续"));
}

TEST_F(BudgetTest, PlanToDateAndTheSavingOption)
{
    auto scope = openCall();
    // Month 1 has 1000 plus an addition of 200, month 2 is NULL and month 4 has 7. The null and
    // the months left out of the insert have to add nothing, which gives 1200 for periods 1 and 3
    // and 1207 for 4 and 12.
    conn->Execute(QStringLiteral("INSERT INTO CW_CodePlan (AccountCode, M1, PlusM1, M2, M4, YearAlarm) VALUES ('6602', ?, ?, NULL, ?, ?)"),
                  {Money::parse("1000").toDb(), Money::parse("200").toDb(), Money::parse("7").toDb(), Money::parse("100").toDb()});
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM CW_CodePlan"));
    // One object serves all four periods, so the 1207 expected for period 12 also shows that each
    // call sets the sum afresh instead of adding to the last one.
    pz::PlanToDate p;
    for (const auto& [period, budget] : QList<QPair<int, const char*>>{{1, "1200"}, {3, "1200"}, {4, "1207"}, {12, "1207"}}) {
        pz::SumPlanToPeriod(period, p, rs);
        EXPECT_EQ(p.budget, Money::parse(QString::fromLatin1(budget))) << period;
        EXPECT_EQ(p.alarm, Money::parse("100"));
    }
    // Only the general ledger's own row counts.
    setOption("bYSOut", QStringLiteral("True"));
    EXPECT_TRUE(pz::GetYSOutOption());
    setOption("bYSOut", QStringLiteral("False"));
    // The AR row says True while the GL row says False, and False has to win. The delete below
    // removes the rows of both systems; a missing option then reads as False too, so saving beyond
    // the budget has to be switched on explicitly.
    conn->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AR', '999', 'bYSOut', 'True')"));
    EXPECT_FALSE(pz::GetYSOutOption());
    conn->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cName = 'bYSOut'"));
    EXPECT_FALSE(pz::GetYSOutOption());
}

TEST_F(BudgetTest, ChangedVoucherCountsItsLinesOnceAndPersonalLinesSkipTheDepartmentPlan)
{
    auto scope = openCall();
    setOption("bMakShtCtl", QStringLiteral("True"));
    setOption("iPlanCtlStl", QStringLiteral("1"));
    setOption("bYSOut", QStringLiteral("False"));
    insertPlan(QStringLiteral("CW_CodePlan"), {QStringLiteral("AccountCode")}, {QStringLiteral("6602")});
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });

    // Stored voucher 5 of March holds 1000 on 660201; its window copy changes that line to 1100.
    conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, cdigest, ccode, md, mc, cbill, ibook) "
                                 "VALUES (3, ?, 1, 5, 1, ?, 'x', '660201', ?, 0, 'x', 0)"),
                  {QStringLiteral("记"), QDate(2026, 3, 10), Money::parse("1000").toDb()});
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    pz::PzHead& h = pz::head();
    // Period, isignseq and number repeat the key of the stored row. Together with the modified
    // state they mark that row as this voucher's own earlier version.
    h.iperiod = 3;
    h.isignseq = 1;
    h.ino_id = h.ino_held = 5;
    pz::pzc().state = pz::StateModified;
    // The old 1000 now exists twice, in GL_accvouch and in the line table, next to the 1100 being
    // checked. Both old copies are left out, so the used amount is 1100; counting the stored
    // voucher too would give 2100 and a refusal instead of the question.
    pz::storeLine(line(1, QStringLiteral("660201"), QStringLiteral("1000"), QStringLiteral("0")));
    ui::clearShownMessages();
    EXPECT_FALSE(pz::CheckFlLineExtra(line(1, QStringLiteral("660201"), QStringLiteral("1100"), QStringLiteral("0"))));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    // 1200 - 1100 is exactly 100, so this also fixes that the alarm goes off at equality.
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("科目: ") + kmName(*conn, "6602") +
                                               QStringLiteral("(6602)\r\n总预算数(1200) - 借方累计发生数(1100) <= 报警数(100)\r\n是否继续"));

    // A department plan far below: a line with a person leaves it to the account plan.
    pz::pzc().state = pz::StateNew;
    conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
    conn->Execute(QStringLiteral("INSERT INTO CW_DeptPlan (DeptID, AccountCode, M1, YearAlarm) VALUES ('01', '660201', ?, 0)"),
                  {Money::parse("10").toDb()});
    // This 50 fits the account plan's 1200 but not the department plan's 10. With a person on the
    // line nothing is shown; once the person is cleared, the same line meets the department plan
    // and fails.
    pz::PzLine l = line(1, QStringLiteral("660201"), QStringLiteral("50"), QStringLiteral("0"));
    l.cdept_id = QStringLiteral("01");
    l.cperson_id = QStringLiteral("001");
    ui::clearShownMessages();
    EXPECT_TRUE(pz::CheckFlLineExtra(l));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    l.cperson_id.clear();
    EXPECT_FALSE(pz::CheckFlLineExtra(l));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("部门: 办公室(01)")));
}

TEST_F(BudgetTest, PostedFiguresCountUpToTheVouchersPeriod)
{
    auto scope = openCall();
    setOption("bMakShtCtl", QStringLiteral("True"));
    setOption("bYSOut", QStringLiteral("False"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    auto m = [](const char* v) { return Money::parse(QString::fromLatin1(v)).toDb(); };

    // Account plan: posted debit of January counts, that of April does not.
    setOption("iPlanCtlStl", QStringLiteral("1"));
    insertPlan(QStringLiteral("CW_CodePlan"), {QStringLiteral("AccountCode")}, {QStringLiteral("6602")});
    // Rows the database already holds for 6602 would shift the sum, so they go before the two
    // known rows are added.
    conn->Execute(QStringLiteral("DELETE FROM GL_accsum WHERE ccode = '6602'"));
    conn->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, md) VALUES ('6602', 1, ?), ('6602', 4, ?)"), {m("600"), m("9999")});
    ui::clearShownMessages();
    // January's 600 and the new 550 make 1150, which leaves 50 and asks. Had April's 9999 counted,
    // the total would be far over the budget.
    EXPECT_FALSE(pz::CheckFlLineExtra(line(1, QStringLiteral("660201"), QStringLiteral("550"), QStringLiteral("0"))));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("借方累计发生数(1150) <= 报警数(100)"))) << lastMessage().toStdString();

    // Whole-department plan: credit of a credit-figure account, closing balance of March of a
    // balance-figure account (earlier closings and its movements do not count).
    setOption("iPlanCtlStl", QStringLiteral("0"));
    insertPlan(QStringLiteral("CW_DeptPlan"), {QStringLiteral("DeptID"), QStringLiteral("AccountCode")}, {QStringLiteral("02"), QStringLiteral("*")});
    conn->Execute(QStringLiteral("INSERT INTO CW_WideDeptCode (DeptID, AccountCode, Direction) VALUES ('02', '660202', ?), ('02', '660203', ?)"),
                  {QStringLiteral("贷方发生额"), QStringLiteral("余额")});
    const QString ass = QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, iperiod, md, mc, me, cendd_c) VALUES (?, '02', ?, ?, ?, ?, ?)");
    // 660202 brings its January credit of 200. 660203 brings only its March closing balance of
    // 300, which is February's 999 less the 699 credited in March. With the new credit of 650 the
    // sum is 200 + 300 + 650 = 1150.
    conn->Execute(ass, {QStringLiteral("660202"), 1, m("0"), m("200"), m("200"), QStringLiteral("贷")});
    conn->Execute(ass, {QStringLiteral("660203"), 2, m("999"), m("0"), m("999"), QStringLiteral("借")});
    conn->Execute(ass, {QStringLiteral("660203"), 3, m("0"), m("699"), m("300"), QStringLiteral("借")});
    pz::PzLine l = line(1, QStringLiteral("660202"), QStringLiteral("0"), QStringLiteral("650"));
    l.cdept_id = QStringLiteral("02");
    ui::clearShownMessages();
    EXPECT_FALSE(pz::CheckFlLineExtra(l));
    EXPECT_EQ(lastMessage(), QStringLiteral("部门: 财务部(02)\r\n总预算数(1200) - 累计发生数及余额(1150) <= 报警数(100)\r\n是否继续"));
}

namespace {
// Records what the budget control asks of the voucher window.
struct RecordingWindow : pz::PzWindow {
    // Both recording methods write to this one list, so a comparison also checks the order between
    // the status picture and the cursor.
    QStringList calls;
    bool load() override { return true; }
    void showModal() override {}
    bool finishCellEdit() override { return true; }
    bool lineModified() override { return false; }
    void storeLine() override {}
    bool billReadOnly() override { return false; }
    int currentLine() override { return 1; }
    void setHeadCell(int, const QString&) override {}
    QString headCell(int) override { return {}; }
    void setStamp(int) override {}
    void setStatusText(const QString&) override {}
    void showVoucher(bool) override {}
    void showPlanStatus(bool on) override { calls << (on ? QStringLiteral("status on") : QStringLiteral("status off")); }
    void focusAmountCell(int line, bool credit) override { calls << QStringLiteral("focus %1 %2").arg(line).arg(credit ? "credit" : "debit"); }
};
} // namespace

// A superior account's plan shows the status picture while it is read, and a refusal puts the
// cursor back on the line's amount.
TEST_F(BudgetTest, WindowShowsThePlanStatusAndGetsTheCursorBackOnARefusal)
{
    auto scope = openCall();
    RecordingWindow w;
    pz::pzg().window = &w;
    // Declared after w and therefore destroyed before it, so the global pointer is cleared while
    // the window still exists, whichever way the test ends.
    struct Unhook { ~Unhook() { pz::pzg().window = nullptr; } } unhook;
    insertPlan(QStringLiteral("CW_CodePlan"), {QStringLiteral("AccountCode")}, {QStringLiteral("6602")});
    pz::NewVoucherHead(QStringLiteral("记"), QDate(2026, 3, 10));
    setOption("bMakShtCtl", QStringLiteral("True"));
    setOption("bYSOut", QStringLiteral("False"));
    setOption("iPlanCtlStl", QStringLiteral("1"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });

    EXPECT_TRUE(pz::CheckFlLineExtra(line(3, QStringLiteral("660201"), QStringLiteral("50"), QStringLiteral("0"))));
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("status on"), QStringLiteral("status off")}));

    w.calls.clear();
    EXPECT_FALSE(pz::CheckFlLineExtra(line(3, QStringLiteral("660201"), QStringLiteral("5000"), QStringLiteral("0"))));
    // The picture is switched off before the cursor moves, and the side named is the one that
    // holds the amount.
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("status on"), QStringLiteral("status off"), QStringLiteral("focus 3 debit")}));

    // The account's own plan needs no status picture.
    conn->Execute(QStringLiteral("DELETE FROM CW_CodePlan"));
    insertPlan(QStringLiteral("CW_CodePlan"), {QStringLiteral("AccountCode")}, {QStringLiteral("660201")});
    w.calls.clear();
    EXPECT_FALSE(pz::CheckFlLineExtra(line(4, QStringLiteral("660201"), QStringLiteral("5000"), QStringLiteral("0"))));
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("focus 4 debit")});
}

/*
 * Gives analysis tests a small account set with known projects, accounts and balances, and a
 * system object opened on it. SetUp() fills the database first and then starts the system object,
 * so each test begins from the same figures. The other helpers are optional and add to that state
 * through the shared connection: a restricted operator, a two-level account or a second item
 * class. Balances are written straight into the balance tables by bal(), not derived from
 * vouchers, so a voucher line added by a test leaves them unchanged.
 */
#pragma once
// Project class 01 with the categories 1 土建 (grade 1), 101 厂房 (grade 2, under 1) and
// 2 安装 (grade 1); projects X1 and X2 in 101, X3 in 2, X4 in 1. Accounts kept by project:
// 8801 and 8802 debit-natured, 8803 credit-natured; 8890 (other account, iViewItem 1, credit
// balance 20,000) and 8891 (expense account, iViewItem 2: 7,000 opening, month 3 debit 3,000).
// Balances all year: 8801 X1 5,000, X2 5,000, X3 10,000, X4 10,000; 8802 X4 5,000;
// 8803 X3 credit 2,000, month 3 credit 500. Unposted month 3: 8801 X3 debit 10,000.
// The login date is 2026-03-31. inventoryClass() adds the inventory class "ch".
#include "TestDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>
#include <memory>

namespace gl::test {

// Whole yuan as Money. The sign matters to bal(), where a negative amount means credit.
inline Money AY(int yuan) { return Money::fromUnits(yuan); }

class AnalysisEnv : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the system object and the connection that depend
    // on it.
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;

    void SetUp() override
    {
        c = db.createAccountSet();
        // The data goes in before Init(), so the system object never starts on a half-filled
        // account set.
        fill(*c);
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 31));
        // Every message box is answered with OK, so no test waits for a user. The shown messages
        // are cleared so that a test sees only its own.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    // The script is set outside the fixture object and would otherwise outlive the test.
    void TearDown() override { ui::clearMessageScript(); }

    // Logs in operator u2, who may read department 01 and project X1 of class 01 only.
    void loginClerk(LoginObject& lo, SysObject& clerk)
    {
        // A failed ASSERT here ends only this helper. A caller that goes on would hold a clerk
        // that was never initialised.
        ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId IN ('department', 'fitem')"));
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('department', 0, 'u2', '01', 'R')"));
        // The project right also names class 01, since a project code is only meaningful within
        // its class; the department right needs no class.
        c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId, cclasscode) VALUES ('fitem', 0, 'u2', 'X1', 'R', '01')"));
        QString sysId = QStringLiteral("GL");
        ASSERT_TRUE(lo.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QString(), QStringLiteral("2026-03-31"),
                             QStringLiteral("local")));
        // Reached only after a successful login, because the ASSERT above returns otherwise.
        clerk.Init(lo);
    }

    // Department 01 alone; 8810 (grade 1, projects of class 01, no departments) over 881001
    // (projects only: X1 100) and 881002 (projects and departments: X1 in 01, 40).
    void higherGradeAccounts()
    {
        c->Execute(QStringLiteral("DELETE FROM department"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('01', '一部', 1, 1)"));
        // Each tuple is code, end flag and department flag. The end flag also sets the grade: 8810
        // becomes grade 1 and not an end account, the other two grade 2 and end accounts.
        for (auto [code, end, dept] : {std::tuple{"8810", 0, 0}, std::tuple{"881001", 1, 0}, std::tuple{"881002", 1, 1}})
            c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, bitem, cass_item, bperson, bcus, bsup)"
                                      " VALUES ('资产', ?, ?, ?, 1, ?, ?, 1, '01', 0, 0, 0)"),
                       {QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), end ? 2 : 1, end, dept});
        // Balances go to the two end accounts only. 8810 gets no rows of its own, so its 140 for
        // X1 has to come from adding up 100 and 40.
        bal(*c, "881001", "X1", AY(100));
        bal(*c, "881002", "X1", AY(40));
        // bal() writes no department, so it is added afterwards, to all twelve monthly rows of
        // 881002.
        c->Execute(QStringLiteral("UPDATE GL_accass SET cdept_id = '01' WHERE ccode = '881002'"));
    }

    // The inventory class "ch" (rule of one grade) read from the inventory archive: categories
    // 01 原材料 (grade 1) over 0101 钢材 (grade 2); goods I1 螺纹钢 (0101, spec Φ12), I2 水泥 and
    // I3 砂石 (01); account 8805 kept by it: I1 300 all year, I2 200 with a month 2 debit of 50.
    void inventoryClass()
    {
        c->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES ('ch', '存货', '存货', '2', 0)"));
        // The grade also decides the end flag: grade 2 gives 1, grade 1 gives 0.
        for (auto [code, name, grade] : {std::tuple{"01", "原材料", 1}, std::tuple{"0101", "钢材", 2}})
            c->Execute(QStringLiteral("INSERT INTO InventoryClass (cInvCCode, cInvCName, iInvCGrade, bInvCEnd) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), grade, grade == 2 ? 1 : 0});
        for (auto [code, name, cat, std] : {std::tuple{"I1", "螺纹钢", "0101", "Φ12"}, std::tuple{"I2", "水泥", "01", ""},
                                            std::tuple{"I3", "砂石", "01", ""}})
            c->Execute(QStringLiteral("INSERT INTO Inventory (cInvCode, cInvName, cInvCCode, cInvStd) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(cat), QString::fromUtf8(std)});
        // Each row holds the field name, its caption, and the values for blist and citem_sqr. The
        // last two are kept as text so that one array holds all four, and are turned into numbers
        // on insert.
        const char* fields[][4] = {{"cInvName", "存货名称", "0", "1"}, {"cInvStd", "规格型号", "1", "2"}};
        for (auto& f : fields)
            c->Execute(QStringLiteral("INSERT INTO fitemstructure (citem_class, cfield_name, ctext, iLength, isubitem, blist, citem_sqr, iType)"
                                      " VALUES ('ch', ?, ?, 20, 0, ?, ?, 3)"),
                       {QString::fromLatin1(f[0]), QString::fromUtf8(f[1]), QString::fromLatin1(f[2]).toInt(), QString::fromLatin1(f[3]).toInt()});
        account(*c, "8805", true, true);
        // account() always enters class 01 for an account with items, so the class is changed to
        // ch here.
        c->Execute(QStringLiteral("UPDATE code SET cass_item = 'ch' WHERE ccode = '8805'"));
        bal(*c, "8805", "I1", AY(300));
        // I2 stays at 200 in month 1, closes month 2 at 250 and carries 250 to month 12.
        bal(*c, "8805", "I2", AY(200), 2, AY(50));
        // bal() also writes class 01, so this must follow both calls; rows added later for 8805
        // would keep the wrong class.
        c->Execute(QStringLiteral("UPDATE GL_accass SET citem_class = 'ch' WHERE ccode = '8805'"));
    }

    static void fill(DbConnection& x)
    {
        // Both tables are emptied first, so that only the categories and projects below exist.
        x.Execute(QStringLiteral("DELETE FROM fitemss01class"));
        x.Execute(QStringLiteral("DELETE FROM fitemss01"));
        // No parent is stored: 101 belongs under 1 by its code and grade alone.
        for (auto [code, name, grade] : {std::tuple{"1", "土建", 1}, std::tuple{"101", "厂房", 2}, std::tuple{"2", "安装", 1}})
            x.Execute(QStringLiteral("INSERT INTO fitemss01class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, ?, 1)"),
                      {QString::fromUtf8(code), QString::fromUtf8(name), grade});
        // X4 sits directly in category 1, while X1 and X2 sit one level down in 101. For 8801,
        // category 1 thus comes to 10,000 of its own plus 10,000 from 101.
        for (auto [code, name, cat] : {std::tuple{"X1", "项目一", "101"}, std::tuple{"X2", "项目二", "101"}, std::tuple{"X3", "项目三", "2"},
                                       std::tuple{"X4", "项目四", "1"}})
            x.Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)"),
                      {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(cat)});
        account(x, "8801", true, true);
        account(x, "8802", true, true);
        account(x, "8803", false, true);
        account(x, "8890", false, false);
        account(x, "8891", true, false);
        // account() does not set iViewItem, so the two accounts without projects get it
        // afterwards.
        x.Execute(QStringLiteral("UPDATE code SET iViewItem = 1 WHERE ccode = '8890'"));
        x.Execute(QStringLiteral("UPDATE code SET iViewItem = 2 WHERE ccode = '8891'"));
        bal(x, "8801", "X1", AY(5000));
        bal(x, "8801", "X2", AY(5000));
        bal(x, "8801", "X3", AY(10000));
        bal(x, "8801", "X4", AY(10000));
        bal(x, "8802", "X4", AY(5000));
        // Both amounts are negative, so this is a credit opening of 2,000 and a credit movement of
        // 500; month 3 closes at 2,500 credit.
        bal(x, "8803", "X3", AY(-2000), 3, AY(-500));
        // An empty item sends the balance to GL_accsum instead of GL_accass.
        bal(x, "8890", "", AY(-20000));
        bal(x, "8891", "", AY(7000), 3, AY(3000));
        // With ibook 0 this line stands only in GL_accvouch. The balance of 8801 for X3 remains
        // 10,000 and becomes 20,000 only where unposted entries are included.
        x.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc,"
                                 " citem_class, citem_id) VALUES (3, '记', 1, 9, 1, ?, 0, '未记账', '8801', ?, 0, '01', 'X3')"),
                  {QDate(2026, 3, 20), AY(10000).toDb()});
    }

    static void account(DbConnection& x, const char* code, bool debit, bool items)
    {
        // Every account made here is a grade 1 end account without departments. Without items,
        // cass_item is stored as a typed null rather than as an empty text.
        x.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, bitem, cass_item, bperson, bcus, bsup)"
                                 " VALUES ('资产', ?, ?, 1, ?, 1, 0, ?, ?, 0, 0, 0)"),
                  {QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), debit ? 1 : 0, items ? 1 : 0,
                   items ? QVariant(QStringLiteral("01")) : QVariant(QMetaType::fromType<QString>())});
    }

    // Twelve carried balance rows (signed, debit positive); an optional movement in one month.
    static void bal(DbConnection& x, const char* code, const char* item, Money opening, int month = 0, Money move = {})
    {
        // Holds the signed balance carried from month to month; the tables get its absolute value
        // and a direction.
        Money b = opening;
        for (int p = 1; p <= 12; ++p) {
            // The sign of the movement picks the side, so one call can post a debit or a credit
            // but not both. The default month 0 matches no period and leaves all twelve months
            // without movement.
            const Money md = p == month && !move.isNegative() ? move : Money();
            const Money mc = p == month && move.isNegative() ? -move : Money();
            const Money e = b + md - mc;
            // A zero balance counts as debit.
            const QString bd = b.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
            const QString ed = e.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
            // Tests the first character, so item may be empty but must not be null. A balance with
            // an item is written to GL_accass only; no matching total is added to GL_accsum.
            if (*item)
                x.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, citem_class, citem_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me)"
                                         " VALUES (?, '01', ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {QString::fromLatin1(code), QString::fromLatin1(item), p, bd, b.abs().toDb(), md.toDb(), mc.toDb(), ed, e.abs().toDb()});
            else
                x.Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {QString::fromLatin1(code), p, bd, b.abs().toDb(), md.toDb(), mc.toDb(), ed, e.abs().toDb()});
            // The close becomes the next opening. For 8891, months 1 to 3 open at 7,000, month 3
            // closes at 10,000, and months 4 to 12 stay there.
            b = e;
        }
    }
};

} // namespace gl::test

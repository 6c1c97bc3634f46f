// Direction change, opening check and adjustment, clearing and consolidation of openings.
#include "OpeningFixture.h"

#include "common/ledger/frmDZErrMsg.h"
#include "opening/QcCheck.h"
#include "opening/QcHz.h"
#include "opening/QcMod.h"
#include "opening/QcTools.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/AccountSet.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

// Enters an opening through the engine, so that the superiors are updated with it. The amount is
// signed relative to the account's side: -15 on a debit account is stored as credit 15. Each call
// loads the accounts anew, which matters after ChangeDirection has turned them.
void setOpening(DbConnectionPtr conn, const char* code, const char* amount)
{
    QcContext c;
    c.conn = conn;
    c.curName = QStringLiteral("人民币");
    QcEngine e(c);
    e.LoadCode();
    const int i = e.indexOf(QString::fromLatin1(code));
    // A failed ASSERT leaves only this helper, not the calling test; it keeps a negative index
    // from reaching the engine.
    ASSERT_GE(i, 0) << code;
    e.InsertUpdateSum(i, {}, {}, yuan(amount));
}

// A nonzero bproperty means that the account's balance normally stands on the debit side.
bool debitSide(DbConnection& db, const char* code)
{
    return db.scalar(QStringLiteral("select bproperty from code where ccode=?"), {QString::fromLatin1(code)}).toInt() != 0;
}

// Writes the customer row straight into GL_accass, past the engine, so that it can disagree with
// the account's opening. All twelve periods get the same amount as opening and closing, as for a
// year without movement. The English direction is fixed at Dr, so callers pass debit balances.
void addAux(DbConnection& db, const char* code, const char* cus, const char* dir, const char* amount)
{
    for (int p = 1; p <= 12; ++p)
        db.Execute(QStringLiteral("insert into GL_accass (ccode,ccus_id,iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,me) "
                                  "values (?,?,?,?,?,?,?,?,?)"),
                   {QString::fromLatin1(code), QString::fromLatin1(cus), p, QString::fromUtf8(dir), QStringLiteral("Dr"),
                    yuan(amount).toDb(), QString::fromUtf8(dir), QStringLiteral("Dr"), yuan(amount).toDb()});
}

// An open item is a voucher row of period 0. This too bypasses the engine and leaves GL_accsum and
// GL_accass as they are.
void addItem(DbConnection& db, const char* code, const char* cus, const char* debit)
{
    db.Execute(QStringLiteral("insert into GL_accvouch (iperiod,ccode,ccus_id,md,mc,ibook) values (0,?,?,?,0,1)"),
               {QString::fromLatin1(code), QString::fromLatin1(cus), yuan(debit).toDb()});
}

// Gives the logged findings in the order they were written, one string each, with amounts at two
// decimals. A finding on an account total has an empty fourth field; one on a single customer has
// the customer's code there.
QStringList errors(DbConnection& db)
{
    QStringList out;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("select * from gl_merror order by i_id"));
    for (; !rs.Eof(); rs.MoveNext())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(rs.str(QStringLiteral("cchecktype")), rs.str(QStringLiteral("cMonth")), rs.str(QStringLiteral("cCode")),
                        rs.str(QStringLiteral("cAssName")), rs.money(QStringLiteral("iTotal")).toString(2),
                        rs.money(QStringLiteral("iDetail")).toString(2), rs.str(QStringLiteral("cMsg")));
    return out;
}

} // namespace

TEST(OpeningTools, DirectionChangeRefusedWithBalanceAndTurnsSubtreeWithoutOne)
{
    OpeningSet set(1);
    DbConnection& db = *set.conn;
    // A sub-account's opening also stands in its superior: the superior may not turn.
    setOpening(set.conn, "222101", "100");
    // Only 222101 was entered; the 100 on 2221 comes from adding up its sub-accounts.
    EXPECT_EQ(set.row(QStringLiteral("2221"), 1), QStringLiteral("贷/Cr 100.00 0.00 0.00 贷/Cr 100.00"));
    EXPECT_EQ(ChangeDirection(db, QStringLiteral("2221"), 1), DirRefusal::HasOpening);
    // The refusal must come before anything is written, so neither the account nor its sub-account
    // may have turned.
    EXPECT_FALSE(debitSide(db, "2221"));
    EXPECT_FALSE(debitSide(db, "222101"));

    // A direction can be turned only from the first grade, which keeps a superior and its
    // sub-accounts on one side. 1002 is of the first grade but is refused as a bank account.
    const struct {
        const char* code;
        DirRefusal refusal;
    } refused[] = {{"222102", DirRefusal::NotFirstGrade}, {"1002", DirRefusal::CashOrBank}, {"9999", DirRefusal::NoAccount}};
    for (const auto& r : refused)
        EXPECT_EQ(ChangeDirection(db, QString::fromLatin1(r.code), 1), r.refusal) << r.code;
    EXPECT_EQ(DirRefusalText(DirRefusal::HasOpening), QStringLiteral("该科目已有期初数据，不能调整余额方向！"));

    // Cleared again, the whole subtree turns, and no other account with it.
    setOpening(set.conn, "222101", "0");
    // An opening set back to 0 no longer counts as an opening.
    EXPECT_EQ(ChangeDirection(db, QStringLiteral("2221"), 1), DirRefusal::None);
    for (const char* c : {"2221", "222101", "222102", "222103"})
        EXPECT_TRUE(debitSide(db, c)) << c;
    EXPECT_FALSE(debitSide(db, "2202"));
    EXPECT_TRUE(debitSide(db, "1002"));

    // The superior now keeps its sub-accounts' openings on the debit side.
    setOpening(set.conn, "222102", "40");
    setOpening(set.conn, "222103", "-15");
    // 40 - 15 = 25 on the debit side. Reading period 6 shows that an opening is carried on into
    // the later periods.
    EXPECT_EQ(set.row(QStringLiteral("2221"), 6), QStringLiteral("借/Dr 25.00 0.00 0.00 借/Dr 25.00"));
    // The negative entry turns the direction; the stored amount stays positive.
    EXPECT_EQ(set.row(QStringLiteral("222103"), 1), QStringLiteral("贷/Cr 15.00 0.00 0.00 贷/Cr 15.00"));
}

TEST(OpeningTools, CheckFindsOpeningThatDisagreesWithAuxiliaryRowsAndAdjustmentMendsIt)
{
    OpeningSet set(1);
    DbConnection& db = *set.conn;
    // 1122 (customers): opening 1000, customer rows 600 + 300, open items 600 + 250.
    setOpening(set.conn, "1122", "1000");
    addAux(db, "1122", "C01", "借", "600");
    addAux(db, "1122", "C02", "借", "300");
    addItem(db, "1122", "C01", "600");
    addItem(db, "1122", "C02", "250");
    // 1121 agrees everywhere and must not be reported.
    setOpening(set.conn, "1121", "80");
    addAux(db, "1121", "C01", "借", "80");
    addItem(db, "1121", "C01", "80");

    // The account's 1000 is compared with 600 + 300 = 900 in the customer rows: one difference,
    // and the return value counts the differences.
    EXPECT_EQ(CheckSumAss(*set.sys, QStringLiteral("B"), false), 1);
    // This check goes customer by customer: C01 agrees at 600, C02 has 300 against items of 250.
    EXPECT_EQ(CheckAssVouch(*set.sys, QStringLiteral("B"), false), 1);
    // Both checks add to gl_merror without removing what the other wrote, so callers empty the
    // table themselves before a new run.
    EXPECT_EQ(errors(db), (QStringList{QStringLiteral("总账--客户往来账|期初对账|1122||1000.00|900.00|金额余额不平"),
                                       QStringLiteral("客户往来总账--明细账|期初对账|1122|C02|300.00|250.00|金额余额不平")}));
    // The error window offers the customer account for adjustment.
    QList<QPair<QString, QString>> shown;
    for (DbRecordset rs = db.OpenRecordset(QStringLiteral("select cchecktype, cCode from gl_merror order by i_id")); !rs.Eof(); rs.MoveNext())
        shown.append({rs.str(QStringLiteral("cchecktype")), rs.str(QStringLiteral("cCode")).trimmed()});
    // Both findings concern 1122, yet the account is offered only once.
    EXPECT_EQ(periodend::dzAdjustList(shown, [&db](const QString& code) { return periodend::dzCheckKm(db, code); }), QStringList{QStringLiteral("1122")});
    // Each check names itself while it runs, in the opening check's own words.
    for (const auto& [kind, text] : {std::pair{"B", "总账与客户往来总账对账..."}, {"CUD", "总账与部门客户商项目总账对账..."}}) {
        QStringList told;
        // The hooks are optional callbacks; label1 receives the progress text.
        QcDzHooks tell;
        tell.label1 = [&told](const QString& t) { told << t; };
        CheckSumAss(*set.sys, QString::fromLatin1(kind), false, tell);
        EXPECT_TRUE(told.contains(QString::fromUtf8(text))) << kind << ": " << told.join('|').toStdString();
    }
    // The runs in the loop logged their findings again, so these are removed first.
    db.Execute(QStringLiteral("delete from gl_merror"));
    EXPECT_EQ(CheckSumAss(*set.sys, QStringLiteral("B"), false), 1);

    // The whole run: grades agree, the customer step (shown when customer books are kept) fails.
    db.Execute(QStringLiteral("delete from gl_merror"));
    QList<int> marked;
    QcDzHooks h;
    // A passed step n is noted as n and a failed one as -n - 1, so that a failure of step 0 (-1)
    // differs from its success (0). The failed step 2 thus appears as -3.
    h.stepDone = [&](int step, bool ok) { marked << (ok ? step : -step - 1); };
    // The customer step runs only while customer books are displayed, so the switch is set before
    // the run.
    set.sys->AccInfo().CusDisplay = true;
    EXPECT_FALSE(QcDz(*set.sys, h));
    EXPECT_EQ(marked.value(0), 0);
    EXPECT_EQ(marked.value(1), 1);
    EXPECT_EQ(marked.value(2), -3);
    // The whole run logs the same two differences as the single checks did.
    EXPECT_EQ(errors(db).size(), 2);

    // Adjustment refuses while the opening is not the items' net, then rewrites from the items.
    QString why;
    // The items add up to 600 + 250 = 850 against an opening of 1000. Rewriting the customer rows
    // from them would leave the account out of balance, so the adjustment refuses and gives the
    // reason in the last argument.
    EXPECT_FALSE(TzKm(db, QStringLiteral("1122"), why));
    EXPECT_EQ(why, QStringLiteral("科目：1122调整后不平衡，不能调整此科目!"));
    setOpening(set.conn, "1122", "850");
    EXPECT_TRUE(TzKm(db, QStringLiteral("1122"), why)) << why.toStdString();
    // C02 goes from 300 to the 250 of its items, in all twelve periods and not just the first.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from GL_accass where ccode='1122' and ccus_id='C02' and me=?"),
                        {yuan("250").toDb()})
                  .toInt(),
              12);
    db.Execute(QStringLiteral("delete from gl_merror"));
    // Both differences are gone: 850 equals 600 + 250, and C02 has 250 on both sides.
    EXPECT_EQ(CheckSumAss(*set.sys, QStringLiteral("B"), false) + CheckAssVouch(*set.sys, QStringLiteral("B"), false), 0);

    // The grade check catches a superior that no longer sums its sub-accounts.
    setOpening(set.conn, "222101", "10");
    // The superior is changed directly in the table because an entry through the engine would add
    // it up correctly again.
    db.Execute(QStringLiteral("update GL_accsum set mb=? where ccode='2221' and iperiod=1"), {yuan("10.01").toDb()});
    EXPECT_EQ(CheckGrades(*set.sys, false), 1);
    // Credit balances are reported as negative amounts, hence -10.01 for the superior and -10.00
    // for its sub-accounts. The message text at the end is left out of the comparison.
    EXPECT_TRUE(errors(db).last().startsWith(QStringLiteral("总账 -- 上下级|期初对账|2221||-10.01|-10.00|")));
}

TEST(OpeningTools, ClearingRemovesCancellingSubtreeOnly)
{
    OpeningSet set(1);
    DbConnection& db = *set.conn;
    setOpening(set.conn, "222101", "100");
    setOpening(set.conn, "222102", "-100");
    // This opening item is marked as posted, but it belongs to period 0 and so does not block the
    // clearing; it is removed along with the openings.
    db.Execute(QStringLiteral("insert into GL_accvouch (iperiod,ccode,md,mc,ibook) values (0,'222101',0,?,1)"), {yuan("100").toDb()});
    setOpening(set.conn, "2202", "300");
    // An account without sub-accounts cannot be cleared this way, whatever its balance.
    EXPECT_EQ(ClearQc(db, QStringLiteral("222101")), ClearRefusal::LastGrade);
    setOpening(set.conn, "222103", "1");
    // 100 - 100 + 1 leaves 1 on the superior, so the subtree does not cancel out.
    EXPECT_EQ(ClearQc(db, QStringLiteral("2221")), ClearRefusal::NotZero);
    setOpening(set.conn, "222103", "0");

    // A posted voucher of the year blocks it; an unposted one does not.
    db.Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,ccode,md,mc,ibook) "
                              "values (3,'记',1,1,1,'2202',0,0,1)"));
    // The posted voucher is on 2202, outside the subtree: one anywhere in the set is enough to
    // refuse.
    EXPECT_EQ(ClearQc(db, QStringLiteral("2221")), ClearRefusal::Posted);
    db.Execute(QStringLiteral("update GL_accvouch set ibook=0 where iperiod=3"));

    EXPECT_EQ(ClearQc(db, QStringLiteral("2221")), ClearRefusal::None);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from GL_accsum where ccode like '2221%'")).toInt(), 0);
    // Opening items go with the rows of the subtree, while the unposted voucher of period 3 and
    // all twelve rows of 2202 stay.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from GL_accvouch where iperiod=0")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from GL_accvouch where iperiod=3")).toInt(), 1);
    EXPECT_EQ(set.rowCount(QStringLiteral("2202")), 12);
}

// Clearing a superior whose sub-accounts cancel out, at the same moment as another station
// saves a sub-account's opening, with a third connection holding the superior's rows: when the
// save comes first, the clearing finds the balance no longer zero and leaves it; when the
// clearing comes first (SQLite may take it first), the save finds its row gone.
TEST(OpeningTools, ClearingAtTheSameMomentAsASaveKeepsTheSave)
{
    OpeningSet set(1);
    setOpening(set.conn, "222101", "100");
    setOpening(set.conn, "222102", "-100");
    // The signal is given before ClearQc starts, so whatever the clearing reads is read after it.
    // The result is turned into text, where an empty string means that it was cleared.
    auto clear = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        return ClearRefusalText(ClearQc(*c, QStringLiteral("2221")));
    };
    // The statement sets mb to itself: it changes no value but holds the superior's rows, so that
    // the save and the clearing meet there.
    const RaceResult r = raceSaves(set.db, QStringLiteral("update GL_accsum set mb = mb where ccode = '2221'"), {},
                                   openingSave(set.context(), "222101", "150"), clear);
    const QVariant closing = set.conn->scalar(QStringLiteral("select me from GL_accsum where ccode = '2221' and iperiod = 1"));
    // An empty text means that the save went through. The superior then stands at 150 - 100 = 50,
    // and the clearing must refuse.
    if (r.a.isEmpty()) {
        EXPECT_EQ(r.b, ClearRefusalText(ClearRefusal::NotZero));
        EXPECT_EQ(Money::fromDb(closing), yuan("50"));
        EXPECT_EQ(set.row(QStringLiteral("222101"), 1), QStringLiteral("贷/Cr 150.00 0.00 0.00 贷/Cr 150.00"));
    } else {
        // On PostgreSQL only the first outcome is accepted. Elsewhere the clearing may win, and
        // the refused save must not bring back any row of the account.
        EXPECT_FALSE(usingPostgres()) << r.a.toStdString();
        EXPECT_EQ(r.b, QString());
        EXPECT_EQ(set.rowCount(QStringLiteral("222101")), 0);
    }
}

TEST(OpeningTools, ConsolidationAddsOpeningsOfTwoSetsAccountByAccount)
{
    OpeningSet set(1);
    DbConnection& target = *set.conn;
    for (const char* acc : {"002", "003", "004"}) {
        schema::AccountSetOptions o;
        o.acc = QString::fromLatin1(acc);
        o.name = QStringLiteral("分公司") + o.acc;
        schema::createAccountSet(set.db.settings(), o);
    }
    // The operator may read 002 and 003, not 004.
    DbConnectionPtr sys = set.db.system();
    // The year and the function must match those that mayRead asks for below, or these sets would
    // be refused too.
    for (const char* acc : {"002", "003"})
        sys->Execute(QStringLiteral("insert into UA_Holdauth (cUser_Id,cAcc_Id,iYear,cAuth_Id,iIsUser) values ('demo',?,2026,'GL010302',1)"),
                     {QString::fromLatin1(acc)});
    DbConnectionPtr s2 = set.db.company(QStringLiteral("002")), s3 = set.db.company(QStringLiteral("003"));
    setOpening(s2, "100201", "1000");
    setOpening(s3, "100201", "500.25");
    setOpening(s2, "2202", "300");
    setOpening(s3, "2202", "-100");
    setOpening(s2, "222101", "70");
    setOpening(s3, "222102", "-70");
    // What the target held before is replaced.
    setOpening(set.conn, "1122", "999");
    // 002 is a department of the target; 003 is not.
    target.Execute(QStringLiteral("insert into department (cDepCode,cDepName,iDepGrade,bDepEnd) values ('002','分公司二',1,1)"));

    auto login = loginDemo(set.db.settings(), QStringLiteral("2026-01-31"));
    HzRequest req;
    // The consolidation itself knows nothing of logins; it asks this callback about each source
    // set.
    req.mayRead = [&](const QString& acc) { return login->HasRightIn(acc, 2026, QStringLiteral("GL010302")); };
    req.sources = {QStringLiteral("002"), QStringLiteral("004")};
    // One source without the right refuses the whole run, even though 002 may be read. This
    // happens before the target is touched, as the 999 on 1122 shows.
    EXPECT_EQ(HzRun(target, req), QStringLiteral("您没有账套[004]的期初余额权限，不能汇总！"));
    EXPECT_EQ(set.row(QStringLiteral("1122"), 1), QStringLiteral("借/Dr 999.00 0.00 0.00 借/Dr 999.00"));

    req.sources = {QStringLiteral("002"), QStringLiteral("003")};
    // An empty text means success.
    EXPECT_EQ(HzRun(target, req), QString());
    // The signed openings are added per account: 1000 + 500.25 = 1500.25, and 300 - 100 = 200 on
    // 2202. The 70 and -70 stay apart on their own sub-accounts and cancel only in 2221, which
    // becomes balanced. 1122 is in neither source, so its old 999 gives way to a zero row.
    const struct {
        const char* code;
        const char* row;
    } expect[] = {
        {"100201", "借/Dr 1500.25 0.00 0.00 借/Dr 1500.25"}, {"1002", "借/Dr 1500.25 0.00 0.00 借/Dr 1500.25"},
        {"2202", "贷/Cr 200.00 0.00 0.00 贷/Cr 200.00"},     {"222101", "贷/Cr 70.00 0.00 0.00 贷/Cr 70.00"},
        {"222102", "借/Dr 70.00 0.00 0.00 借/Dr 70.00"},     {"2221", "平/- 0.00 0.00 0.00 平/- 0.00"},
        {"1122", "平/- 0.00 0.00 0.00 平/- 0.00"},
    };
    for (const auto& e : expect)
        for (int p : {1, 7, 12})
            EXPECT_EQ(set.row(QString::fromLatin1(e.code), p), QString::fromUtf8(e.row)) << e.code << " " << p;
    // Both sources are merged into one row per period, 12 and not 24.
    EXPECT_EQ(set.rowCount(QStringLiteral("100201")), 12);
    // Only the department source has auxiliary rows: one per leaf account it holds.
    EXPECT_EQ(target.scalar(QStringLiteral("select count(*) from GL_accass where cdept_id='003'")).toInt(), 0);
    // The department row carries the 1000 of its own set, not the consolidated 1500.25.
    EXPECT_EQ(target.scalar(QStringLiteral("select count(*) from GL_accass where cdept_id='002' and ccode='100201' and me=?"),
                            {yuan("1000").toDb()})
                  .toInt(),
              12);
    // The trial balance of the consolidated openings holds as the sources' did.
    EXPECT_EQ(target.scalar(QStringLiteral("select count(*) from GL_accsum where iperiod=1")).toInt(),
              target.scalar(QStringLiteral("select count(*) from code")).toInt());
}

TEST(OpeningTools, CorrespondenceMovesSourceSubtreeOntoTarget)
{
    // The first pair moves 1002 onto 1001; the empty pairs after it have no effect.
    const QList<HzPair> pairs{{QStringLiteral("1002"), QStringLiteral("1001")}, {}, {}, {}};
    // Only the leading part is replaced and the rest is kept: 1002 + 01 becomes 1001 + 01.
    EXPECT_EQ(tgCode(pairs, QStringLiteral("100201")), QStringLiteral("100101"));
    // lhCode goes the other way, from the target's code to the source's; a code that no pair
    // covers comes back unchanged.
    EXPECT_EQ(lhCode(pairs, QStringLiteral("1001")), QStringLiteral("1002"));
    EXPECT_EQ(lhCode(pairs, QStringLiteral("2202")), QStringLiteral("2202"));
    // Off when the first pair is incomplete.
    const QList<HzPair> off{{QStringLiteral("1002"), QString()}, {QStringLiteral("2202"), QStringLiteral("2203")}};
    // The second pair is complete and would give 2203, but an incomplete first pair switches off
    // the whole list.
    EXPECT_EQ(tgCode(off, QStringLiteral("2202")), QStringLiteral("2202"));
}

TEST(OpeningTools, HintDueForPersonProjectOpeningsUntilSilenced)
{
    OpeningSet set(1);
    DbConnection& db = *set.conn;
    // The hint needs an account kept by both person and project that has an opening; the new set
    // has none.
    EXPECT_FALSE(ADQcTipNeeded(db));
    db.Execute(QStringLiteral("update code set bperson=1,bitem=1,cass_item='01' where ccode='1221'"));
    db.Execute(QStringLiteral("insert into GL_accass (ccode,cperson_id,iperiod,cbegind_c,mb) values ('1221','P1',1,'借',?)"),
               {yuan("5").toDb()});
    // With both options deleted, the checks below show that a missing option counts as not
    // silenced.
    db.Execute(QStringLiteral("delete from AccInformation where cSysID='GL' and cName in ('bADQcMainTip','bADQcBulu')"));
    EXPECT_TRUE(ADQcTipNeeded(db));
    SaveADQcTip(db, QStringLiteral("bADQcMainTip"), false);
    EXPECT_TRUE(ADQcTipNeeded(db));
    // "永不补录" without a row of its own leaves the start-up hint's option alone.
    SaveADQcTip(db, QStringLiteral("bADQcBulu"), true);
    EXPECT_TRUE(ADQcTipNeeded(db));
    // Only this option silences the hint. Its row was deleted above, so saving must also be able
    // to create it, and the value is stored as upper-case TRUE.
    SaveADQcTip(db, QStringLiteral("bADQcMainTip"), true);
    EXPECT_FALSE(ADQcTipNeeded(db));
    EXPECT_EQ(db.scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bADQcMainTip'")).toString(),
              QStringLiteral("TRUE"));
}

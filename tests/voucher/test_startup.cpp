/*
 * Exercises clsPZ::StartUpPz against the fixture's database, from refused calls to drill queries.
 * Each test gives a local clsPZ its login and session objects through zzLogin and zzSys, makes the
 * call, and judges it by the captured ui messages, the global state behind pz::pzc() and
 * pz::pzg(), and the rows left in the database. That global state and the message list outlive a
 * call, so tests that loop clear the messages before each round.
 */
#include "VoucherFixture.h"

#include "platform/schema/Operators.h"
#include "voucher/include/Peltra.h"

using namespace gl;
using namespace gl::test;

namespace {
// One refused call and the exact text of the single message it must show. args may be shorter than
// five; the loop pads it with null values, so {"CN", 0, 3, "记"} is a call whose k4 is missing.
struct StartCase {
    QString sys;
    pzStyle style;
    QVariantList args; // Version, k1..k4
    QString message;
};

// Reads through the system connection, unlike the voucher tables, which the tests reach through
// conn.
int tasksOf(DbConnection& sys, const QString& station)
{
    return sys.scalar(QStringLiteral("SELECT count(*) FROM gl_task WHERE cstation = ?"), {station}).toInt();
}
} // namespace

TEST_F(VoucherTest, StartUpPzRefusals)
{
    // Gives the last case a voucher that matches AR, R and A1 but has iflag 1. Without this row
    // that case would pass merely because the table holds nothing.
    conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, ibook, "
                                 "coutsysname, coutsign, coutno_id, iflag) VALUES (3, ?, 1, 5, 1, ?, '1001', 0, 0, 0, 'AR', 'R', 'A1', 1)"),
                  {QStringLiteral("记"), QDate(2026, 3, 1)});
    // Fills the place of K2, the one drill argument that may be left out. With it null, the call
    // that also lacks k4 fails the argument check, while the call that gives "A1" passes it and
    // fails in the lookup.
    const QVariant none;
    const QList<StartCase> cases{
        {"GL", Pz_ZD, {"cn"}, "除中英文外，本部件现时不支持别种语言"},
        {"RP", Pz_SH, {}, "出纳系统不能执行[审核]功能"},
        {"RP", Pz_ZZ, {}, "出纳系统不能执行[转账]功能"},
        {"AR", Pz_CNQZ, {}, "外部系统不能执行[出纳签字]功能"},
        {"AR", Pz_Prn, {}, "外部系统不能执行[打印]功能"},
        {"GL", Pz_DRJSD, {}, "该版本部件不支持[读入结算单]功能"},
        {"GL", Pz_ZZ, {}, "转账执行凭证表对象不存在"},
        {"GL", Pz_LC, {"CN", 0, 3, "记"}, "调用联查凭证必须给出最后4个参数"},
        {"GL", Pz_LC, {"CN", 0, 3, "X", 5}, "联查凭证不存在"},
        {"GL", Pz_LC, {"CN", 0, 3, "记", "五"}, "联查凭证所给参数不正确"},
        {"AR", Pz_LC, {"CN", "AR", none, "R"}, "调用联查凭证必须给出最后4个参数(第6个参数[K2]可省)"},
        {"AR", Pz_LC, {"CN", "AR", none, "R", "A1"}, "指定联查的凭证不存在"}, // voided vouchers are not found
    };
    auto sysDb = st->sys->SysConn();
    for (const StartCase& c : cases) {
        // A reservation left from earlier work of this station goes with the call.
        conn->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cmachine) VALUES (1, 'x', 1, ?)"), {st->station()});
        ui::clearShownMessages();
        clsPZ pz;
        pz.zzLogin(st->login.get());
        pz.zzSys(st->sys.get());
        QString sys = c.sys, auth = QStringLiteral("GL0201");
        // Padded on a copy, so that a[0] to a[4] exist for every case.
        QVariantList a = c.args;
        while (a.size() < 5) a << QVariant();
        pz.StartUpPz(sys, auth, c.style, a[0], a[1], a[2], a[3], a[4]);
        // ASSERT, because the next lines index element 0. A failure here ends the whole test, so
        // the later cases do not run.
        ASSERT_EQ(ui::shownMessages().size(), 1) << c.message.toStdString();
        EXPECT_EQ(ui::shownMessages()[0].text, c.message);
        EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("凭证"));
        EXPECT_EQ(leftovers(st->station()), 0) << c.message.toStdString();
        EXPECT_EQ(tasksOf(*sysDb, st->station()), 0) << c.message.toStdString();
        // pzClass is global while pz lives for one round only, so it has to be null again once the
        // call is back.
        EXPECT_EQ(pz::pzg().pzClass, nullptr);
    }
}

TEST_F(VoucherTest, StartUpPzNeedsBothSessionObjects)
{
    clsPZ pz;
    QString sys = QStringLiteral("GL"), auth = QStringLiteral("GL0201");
    // Neither object is set here, yet only the zzSys message is expected: that check comes first
    // and ends the call. The second call has zzSys and so gets as far as the missing login.
    pz.StartUpPz(sys, auth, Pz_ZD);
    pz.zzSys(st->sys.get());
    pz.StartUpPz(sys, auth, Pz_ZD);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("总账环境对象不存在,请对总账环境对象属性[zzSys]进行赋值"),
                                       QStringLiteral("登录对象不存在,请对登录对象属性[zzLogin]进行赋值")}));
    // The mask keeps the icon bits of the message box style and drops the button bits below them.
    EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbInformation));
}

TEST_F(VoucherTest, StartUpPzStateOfOneCallDoesNotReachTheNext)
{
    clsPZ pz;
    pz.zzLogin(st->login.get());
    pz.zzSys(st->sys.get());
    QString gl = QStringLiteral("GL"), rp = QStringLiteral("RP"), auth = QStringLiteral("GL1803");
    // The null is the Version argument; "master" lands in k1 and is what turns masterSign on.
    pz.StartUpPz(gl, auth, Pz_CNQZ, QVariant(), QStringLiteral("master"));
    EXPECT_TRUE(pz::pzc().masterSign);
    EXPECT_EQ(pz::pzc().mode, int(pz::ModeSign));
    QString cashier = QStringLiteral("GL0203");
    // The same style without "master". The mode stays ModeSign, so a false masterSign shows that
    // the flag itself was reset and not just replaced along with the mode.
    pz.StartUpPz(rp, cashier, Pz_CNQZ);
    EXPECT_FALSE(pz::pzc().masterSign);
    EXPECT_EQ(pz::pzc().mode, int(pz::ModeSign));
    EXPECT_EQ(pz::pzg().pzClass, nullptr);

    // "*" skips the task; the id is kept without it.
    QString star = QStringLiteral("*GL0201");
    pz.StartUpPz(gl, star, Pz_ZD);
    EXPECT_EQ(pz::pzc().authId, QStringLiteral("GL0201"));
    EXPECT_TRUE(pz::pzc().skipTask);
    // Messages are not cleared between the calls, so this covers all three.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(leftovers(st->station()), 0);
    EXPECT_EQ(tasksOf(*st->sys->SysConn(), st->station()), 0);
}

TEST_F(VoucherTest, StartUpPzDrillFindsTheVoucher)
{
    conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, ibook) "
                                 "VALUES (3, ?, 1, 5, 1, ?, '1001', 0, 0, 1)"),
                  {QStringLiteral("记"), QDate(2026, 3, 1)});
    clsPZ pz;
    pz.zzLogin(st->login.get());
    pz.zzSys(st->sys.get());
    QString gl = QStringLiteral("GL"), auth = QStringLiteral("GL0205");
    // The period comes as text and the voucher number as an integer; the drill has to accept both
    // and find number 5 of period 3.
    pz.StartUpPz(gl, auth, Pz_LC, QStringLiteral("CN"), 1, QStringLiteral("3"), QStringLiteral("记"), 5);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pz::pzc().pzFound);
    EXPECT_EQ(pz::head().ino_id, 5);
    EXPECT_EQ(pz::head().isignseq, 1);
    // The recordset must stand on the same voucher that was loaded into head().
    EXPECT_EQ(pz::pzg().zzRst.integer(QStringLiteral("ino_id")), 5);
}

// An outside system's drill keeps to what the voucher query would list for the operator: a
// clerk who may not see other makers' vouchers is refused theirs, and steps through his own.
TEST_F(VoucherTest, OutsideDrillKeepsToTheVouchersTheOperatorMaySee)
{
    struct V { int no; const char* outNo; const char* maker; };
    // One voucher by another maker and two by the clerk. cbill holds the maker's name, so the
    // names here must equal the one given to addOperator below.
    for (const V v : {V{5, "A2", "李四"}, V{6, "A3", "王二"}, V{7, "A4", "王二"}})
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc, ibook, "
                                     "coutsysname, ioutperiod, coutsign, coutno_id, cbill) VALUES (3, ?, 1, ?, 1, ?, '1001', 0, 0, 0, 'AR', 3, 'R', ?, ?)"),
                      {QStringLiteral("记"), v.no, QDate(2026, 3, 1), QString::fromLatin1(v.outNo), QString::fromUtf8(v.maker)});
    // The final false makes him an ordinary operator; a supervisor holds every right and would not
    // be refused.
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'False' WHERE cSysID = 'GL' AND cName = 'bViewOtherPZ'"));
    Station clerk(db.settings(), QStringLiteral("u2"));
    // listed is the record count expected after the drill; 0 means that no list is checked.
    struct Case { const char* outNo; const char* message; int listed; };
    for (const Case c : {Case{"A2", "没合法凭证", 0}, Case{"A3", "", 2}}) {
        SCOPED_TRACE(c.outNo);
        ui::clearShownMessages();
        // The recordset is global, so it is emptied first; otherwise a list from earlier work
        // could satisfy the checks below.
        pz::pzg().zzRst = DbRecordset();
        clsPZ pz;
        pz.zzLogin(clerk.login.get());
        pz.zzSys(clerk.sys.get());
        QString ar = QStringLiteral("AR"), auth = QStringLiteral("GL0205");
        pz.StartUpPz(ar, auth, Pz_LC, QStringLiteral("CN"), QStringLiteral("AR"), QVariant(), QStringLiteral("R"), QString::fromLatin1(c.outNo));
        // An empty join means no message at all, which is what A3 expects.
        EXPECT_EQ(messages().join(QLatin1Char('|')), QString::fromUtf8(c.message));
        if (c.listed) {
            ASSERT_TRUE(pz::pzg().zzRst.isValid());
            // Only A3 is asked for, but the list also holds A4: vouchers 6 and 7 make 2, and
            // number 5 stays out.
            EXPECT_EQ(pz::pzg().zzRst.RecordCount(), c.listed) << "the list holds the clerk's own vouchers only";
        }
    }
}

TEST_F(VoucherTest, StartUpPzWithoutChartOrVoucherTypes)
{
    clsPZ pz;
    pz.zzLogin(st->login.get());
    pz.zzSys(st->sys.get());
    QString gl = QStringLiteral("GL"), auth = QStringLiteral("GL0201");
    conn->Execute(QStringLiteral("DELETE FROM dsign"));
    pz.StartUpPz(gl, auth, Pz_ZD);
    // dsign is still empty at the second call, yet the message is about the chart of accounts. The
    // chart is therefore checked before the voucher types.
    conn->Execute(QStringLiteral("DELETE FROM code"));
    pz.StartUpPz(gl, auth, Pz_ZD);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("没设置凭证类别，请先设置凭证类别"), QStringLiteral("没设置会计科目，请先设置会计科目")}));
    EXPECT_EQ(leftovers(st->station()), 0);
}

// Book clearing: only the supervisor with his password; the year's bookkeeping goes in one
// transaction, the archives and other account sets stay.
#include "SettingsFixture.h"

#include "platform/schema/Operators.h"
#include "settings/BookClearing.h"
#include "settings/frmZBQL.h"
#include "platform/ui/ToolTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace gl;
using namespace gl::test;
using namespace gl::settings;

namespace {

// counts() returns its numbers in this order, so index 0 is the row count of GL_accvouch. A table
// added here must also hold at least one row after fill(), or the first test stops at its check
// for zeros.
const QStringList kCleared = {"GL_accvouch", "GL_accass", "GL_accsum", "exch", "RP_cheque", "GL_mccontrol", "GL_merror",
                              "GL_mvcontrol", "GL_mvocontrol", "GL_CodeRemark", "GL_CashTable", "GL_ltdata1"};

// The password is set only after the base class has logged in, so that login does not depend on
// Secret-1. fill() is static and takes its connection, which lets a second account set get the
// same rows.
struct ClearEnv : SettingsSession {
    explicit ClearEnv(schema::AccountSetOptions o = TestDb::demoOptions()) : SettingsSession(o)
    {
        schema::setOperatorPassword(db.settings(), QStringLiteral("001"), QStringLiteral("demo"), QStringLiteral("Secret-1"));
        fill(*c);
    }
    // One row in every table that clearing empties.
    static void fill(DbConnection& k)
    {
        k.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccode, md, mc) "
                                 "VALUES (1, '记', 1, 901, 1, ?, '1001', 10000, 0)"),
                  {QDate(2026, 1, 5)});
        k.Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, md, mc) VALUES ('9999', 1, 10000, 0)"));
        k.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, iperiod, md, mc) VALUES ('1001', 0, 10000, 0)"));
        k.Execute(QStringLiteral("INSERT INTO exch (cexch_name, itype, iperiod, nflat) VALUES ('测试币', 2, 11, 7.1)"));
        k.Execute(QStringLiteral("INSERT INTO RP_cheque (ccode, ccheque_id) VALUES ('100201', 'ZT9')"));
        k.Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode) VALUES ('9999')"));
        k.Execute(QStringLiteral("INSERT INTO GL_merror (cchecktype) VALUES ('x')"));
        k.Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id) VALUES (1, '记', 901)"));
        k.Execute(QStringLiteral("INSERT INTO GL_mvocontrol (coutsysname, ioutperiod, coutsign, coutno_id) VALUES ('AR', 1, 'x', '1')"));
        k.Execute(QStringLiteral("INSERT INTO GL_CodeRemark (iperiod, csign, ino_id, inid) VALUES (1, '记', 1, 1)"));
        k.Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod) VALUES (1)"));
        k.Execute(QStringLiteral("INSERT INTO GL_ltdata1 (iperiod, isignseq, ino_id, cMaster) VALUES (1, 1, 901, '主管')"));
        // UPDATE adds no rows, so GL_mend must already hold months 1 and 2 for them to become
        // closed.
        k.Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod <= 2"));
    }
    QList<int> counts(DbConnection& k)
    {
        QList<int> out;
        for (const QString& t : kCleared) out << k.scalar(QStringLiteral("SELECT count(*) FROM ") + t).toInt();
        return out;
    }
    QList<int> closedMonths(DbConnection& k)
    {
        QList<int> out;
        DbRecordset rs = k.OpenRecordset(QStringLiteral("SELECT iperiod FROM GL_mend WHERE bflag = 1 ORDER BY iperiod"));
        for (; !rs.Eof(); rs.MoveNext()) out << rs.value(0).toInt();
        return out;
    }
};

} // namespace

TEST(BookClearing, RefusedWithoutThePasswordOrForAnOperatorWhoIsNoSupervisor)
{
    ClearEnv e;
    const QList<int> before = e.counts(*e.c);
    // A table that starts empty could not show a wrongful delete, so the test stops here if there
    // is one.
    ASSERT_FALSE(before.contains(0));
    // Empty, wrong in case only, and one character short: the password has to match exactly and in
    // full.
    for (const QString& wrong : {QString(), QStringLiteral("secret-1"), QStringLiteral("Secret-")})
        EXPECT_EQ(ClearBooks(*gLoginObj, *e.sys, wrong).outcome, ClearOutcome::WrongPassword) << wrong.toStdString();
    EXPECT_EQ(e.counts(*e.c), before);
    EXPECT_EQ(e.closedMonths(*e.c), (QList<int>{1, 2}));

    // u2 gives its own password below, so the expected refusal rests on its role and not on a
    // wrong password.
    schema::addOperator(e.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("张三"), false}, QStringLiteral("pw-u2"));
    LoginObject other(e.db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(other.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QStringLiteral("pw-u2"),
                            QStringLiteral("2026-03-31"), QStringLiteral("local")));
    // (The second login swept the locks of stations that are gone.)
    const QList<int> afterLogin = e.counts(*e.c);
    EXPECT_EQ(ClearBooks(other, *e.sys, QStringLiteral("pw-u2")).outcome, ClearOutcome::NotSupervisor);
    EXPECT_EQ(e.counts(*e.c), afterLogin);
    // The one row is the voucher from fill(), which shows that the equality above did not compare
    // emptied tables.
    EXPECT_EQ(afterLogin.at(0), 1);
}

TEST(BookClearing, RightPasswordEmptiesTheYearAndKeepsArchivesAndOtherSets)
{
    schema::AccountSetOptions o = TestDb::demoOptions();
    // Start month 4 makes the expected closed months 1 to 3. fill() closes only 1 and 2, so a
    // clearing that left GL_mend alone would fail the test.
    o.startMonth = 4;
    ClearEnv e(o);
    schema::AccountSetOptions o2 = TestDb::demoOptions();
    o2.acc = QStringLiteral("002");
    DbConnectionPtr other = e.db.createAccountSet(o2);
    ClearEnv::fill(*other);
    const QList<int> otherBefore = e.counts(*other);
    const int codes = e.count(QStringLiteral("SELECT count(*) FROM code"));
    const int options = e.count(QStringLiteral("SELECT count(*) FROM AccInformation"));
    ASSERT_GT(codes, 0);

    QStringList texts;
    QList<int> bars;
    const ClearResult r = ClearBooks(*gLoginObj, *e.sys, QStringLiteral("Secret-1"), [&](const QString& t, int b) {
        texts << t;
        bars << b;
    });
    ASSERT_EQ(r.outcome, ClearOutcome::Cleared) << r.error.toStdString();
    EXPECT_EQ(e.counts(*e.c), QList<int>(kCleared.size(), 0));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM code")), codes);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM AccInformation")), options);
    // In the start year with start month 4: months 1 to 3 closed, 4 to 12 open, in the table
    // and in the session alike.
    EXPECT_EQ(e.closedMonths(*e.c), (QList<int>{1, 2, 3}));
    // IsClosed counts from 0: i = 2 is month 3, the last closed one, and i = 3 is month 4, the
    // first open one.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(e.sys->Periods().IsClosed(i), i < 3) << i;
    EXPECT_EQ(bars, (QList<int>{0, 1, 2, 3, 4, 5, 7, 6}));
    EXPECT_EQ(texts.last(), QStringLiteral("账簿清理完毕！"));
    // The other account set is untouched.
    EXPECT_EQ(e.counts(*other), otherBefore);
    EXPECT_EQ(e.closedMonths(*other), (QList<int>{1, 2}));
}

// ClearBooks has to report the failure as an outcome, and deletes made before the one on GL_merror
// must be undone. The session's periods are checked as well, since a rollback in the database does
// not restore objects in memory.
TEST(BookClearing, AFailureLeavesEveryTableAsItWas)
{
    ClearEnv e;
    const QList<int> before = e.counts(*e.c);
    // A table late in the run refuses its delete.
    if (usingPostgres()) {
        // PostgreSQL wants the trigger body in a function. The trigger is per statement, so it
        // would refuse the delete even on an empty table.
        e.c->Execute(QStringLiteral("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        e.c->Execute(QStringLiteral("CREATE TRIGGER keep_err BEFORE DELETE ON GL_merror FOR EACH STATEMENT EXECUTE FUNCTION refuse_delete()"));
    } else {
        // SQLite fires triggers per row, so this one depends on the row fill() put into GL_merror.
        // ABORT undoes just the failing statement and leaves the transaction open, so earlier
        // deletes come back only through a rollback.
        e.c->Execute(QStringLiteral("CREATE TRIGGER keep_err BEFORE DELETE ON GL_merror BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    const ClearResult r = ClearBooks(*gLoginObj, *e.sys, QStringLiteral("Secret-1"));
    EXPECT_EQ(r.outcome, ClearOutcome::Failed);
    EXPECT_EQ(e.counts(*e.c), before);
    EXPECT_EQ(e.closedMonths(*e.c), (QList<int>{1, 2}));
    // Index 5 is month 6, which was open before the run. With a count of 0 the || keeps IsClosed
    // from being called on an empty list.
    EXPECT_TRUE(e.sys->Periods().Count() == 0 || !e.sys->Periods().IsClosed(5));
}

// Three windows run in turn on the same books: Esc, No, then Yes. The first two must come before
// the extra voucher line, because they compare with counts taken at the start.
TEST(BookClearingWindow, EscAndNoLeaveTheBooksAndYesClearsThem)
{
    ClearEnv e;
    const QList<int> before = e.counts(*e.c);
    {
        frmZBQL w(QStringLiteral("Secret-1"));
        w.show();
        EXPECT_EQ(w.List1->count(), 7);
        // The window's picture beside its explanation.
        auto* image = w.findChild<QLabel*>(QStringLiteral("Image1"));
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->pixmap().isNull());
        EXPECT_EQ(image->pixmap().toImage(), ui::programPicture(147).pixmap(32, 32).toImage());
        // The default button, which Enter presses, is not Command1, the one that starts the
        // clearing.
        EXPECT_TRUE(w.Command2->isDefault());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
    }
    EXPECT_EQ(e.counts(*e.c), before);
    {
        // Replaces the fixture's script, which would answer Yes and let the clearing go ahead.
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
        frmZBQL w(QStringLiteral("Secret-1"));
        w.show();
        w.Command1->click();
        EXPECT_EQ(e.counts(*e.c), before);
    }
    // Vouchers passed by another system: a second question, then the clearing.
    e.line(2, 905, QStringLiteral("1001"), 1, 0, true, QStringLiteral("AR"));
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    // Drops the messages of the No run, so the two counted below come from this click alone.
    ui::clearShownMessages();
    frmZBQL w(QStringLiteral("Secret-1"));
    w.show();
    w.Command1->click();
    EXPECT_EQ(e.messages().size(), 2);
    EXPECT_TRUE(e.messages().value(1).startsWith(QStringLiteral("已经有其他系统向账务传过凭证!")));
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(e.counts(*e.c), QList<int>(kCleared.size(), 0));
}

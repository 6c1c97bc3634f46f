// Month closing, reopening and the undo of posting on a fresh account set.
#include "../voucher/VoucherFixture.h"

#include "common/core/Globals.h"
#include "periodend/Closing.h"
#include "periodend/DzEngine.h"
#include "periodend/PostingRun.h"
#include "periodend/PostingSession.h"
#include "common/ledger/TrialBalance.h"

using namespace gl;
using namespace gl::test;
using namespace gl::periodend;

namespace {

// Fixture for the closing tests. It writes vouchers and reads balances straight through conn, and
// calls the posting and closing code without a window. Each test lays down voucher lines first,
// posts them, and only then checks or closes, because the closing check reports vouchers that are
// still unposted.
class ClosingTest : public VoucherTest {
protected:
    // One voucher line, audited unless told otherwise.
    void vline(int period, int no, int inid, const QString& code, const char* md, const char* mc, QVariant ccus = {},
               bool audited = true, QVariant iflag = {})
    {
        // The row goes straight into the table, so none of the entry rules run and a test can set
        // up states such as an unaudited voucher. ibook 0 marks the line as not posted. Missing
        // values are bound as typed nulls: an unaudited line has a null ccheck, not an empty name.
        // The date is the 5th of the period, so period must be a valid month number.
        conn->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, iflag,"
                                     " cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, ccus_id, cbill)"
                                     " VALUES (?, ?, 1, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 'x')"),
                      {period, QStringLiteral("记"), no, inid, QDate(2026, period, 5),
                       audited ? QVariant(QStringLiteral("审核人")) : QVariant(QMetaType::fromType<QString>()),
                       iflag.isValid() ? iflag : QVariant(QMetaType::fromType<int>()), QStringLiteral("摘要"), code,
                       Money::parse(QString::fromLatin1(md)).toDb(), Money::parse(QString::fromLatin1(mc)).toDb(),
                       ccus.isValid() ? ccus : QVariant(QMetaType::fromType<QString>())});
    }

    bool post(int p)
    {
        JzPosting jp(conn, QStringLiteral("记账人"), {});
        // The run works on what JzSelect picked, so the order matters; a failed selection returns
        // false without running anything.
        return jp.JzSelect(p, {}) && jp.JzRun(p);
    }

    // Every balance row as text, in key order.
    QStringList snapshot(const QString& table)
    {
        // Only GL_accass is read with the auxiliary columns, so the column list depends on the
        // table.
        const bool ass = table == QStringLiteral("GL_accass");
        const QString cols = QStringLiteral("ccode, iperiod, cexch_name, ") +
            (ass ? QStringLiteral("cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, ") : QString()) +
            QStringLiteral("cbegind_c, cbegind_c_engl, mb, md, mc, cendd_c, cendd_c_engl, me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s");
        QStringList out;
        // The same list serves as SELECT and ORDER BY. Ordering by every column read makes two
        // snapshots of equal content compare equal, whatever order the rows are stored in.
        for (DbQuery q = conn->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(cols, table)); q.next();) {
            QStringList row;
            // The column count is the number of commas plus one: 18 commas give 19 columns for
            // GL_accsum, and the six auxiliary columns make it 25 for GL_accass. Null is written
            // as a word so that it differs from an empty string, and an undo that leaves one in
            // place of the other is noticed.
            for (int i = 0; i < cols.count(QLatin1Char(',')) + 1; ++i) row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    ClosingOptions options()
    {
        ClosingOptions o;
        o.plClasses = {QStringLiteral("损益")};
        // The callback captures this and reads conn when it is called, so the options must not
        // outlive the fixture.
        o.trialBalance = [this](int month) {
            QList<KmClassItem> classes;
            for (const char* n : {"资产", "负债", "共同", "权益", "成本", "损益"}) {
                KmClassItem k;
                k.Name = QString::fromUtf8(n);
                // Side is true for the asset and cost classes and false for the other four.
                k.Side = QString::fromUtf8(n) == QStringLiteral("资产") || QString::fromUtf8(n) == QStringLiteral("成本");
                classes << k;
            }
            return opening::computeTrialBalance(*conn, classes, month, 1);
        };
        return o;
    }

    ClosingCheck check(int month)
    {
        DzOptions d;
        DzEngine dz(conn, d);
        // Errors recorded by an earlier check are dropped first, so the result speaks only of this
        // run.
        dz.clearErrors();
        return RunClosingCheck(*conn, month, &dz, options());
    }

    static bool hasLine(const ClosingCheck& r, const QString& cno, const QString& text)
    {
        // Number and text must match in full on the same line, leading blanks included. An empty
        // cno finds the lines under a section heading, which carry no number.
        for (const ReportLine& l : r.report)
            if (l.cno == cno && l.ctext == text) return true;
        return false;
    }
};

} // namespace

TEST_F(ClosingTest, CloseRefuseEntryPostNextReopenAndUndoToTheStateBeforePosting)
{
    // An account with opening balances held over from before.
    for (int p = 1; p <= 12; ++p)
        conn->Execute(QStringLiteral("INSERT INTO GL_accsum (ccode, iperiod, cbegind_c, cbegind_c_engl, mb, md, mc, cendd_c, cendd_c_engl, me,"
                                     " mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s) VALUES ('1001', ?, '借', 'Dr', 500, 0, 0, '借', 'Dr', 500,"
                                     " 0, 0, 0, 0, 0, 0, 0, 0)"),
                      {p});
    // Month 1 balances at 130.25 on each side (100 + 30.25) and month 2 at 7, so the opening 500
    // is the only one-sided amount. The lines on 1122 carry a customer, which gives the posting
    // auxiliary balances to write.
    vline(1, 1, 1, QStringLiteral("1001"), "100", "0");
    vline(1, 1, 2, QStringLiteral("4001"), "0", "100");
    vline(1, 2, 1, QStringLiteral("1122"), "30.25", "0", QStringLiteral("01"));
    vline(1, 2, 2, QStringLiteral("4001"), "0", "30.25");
    vline(2, 1, 1, QStringLiteral("100201"), "7", "0");
    vline(2, 1, 2, QStringLiteral("1122"), "0", "7", QStringLiteral("01"));
    // Taken after the vouchers are inserted but before any posting; the end of the test compares
    // against these row by row.
    const QStringList sum0 = snapshot(QStringLiteral("GL_accsum")), ass0 = snapshot(QStringLiteral("GL_accass"));

    ASSERT_TRUE(post(1));
    ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM GL_accass")), 0);
    const ClosingCheck r = check(1);
    // The check passes although the report below contains the unbalanced text: a one-sided trial
    // balance is reported but does not hold the month open.
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.glDetail, 0);
    EXPECT_TRUE(hasLine(r, {}, QStringLiteral("    总账与明细账平衡")));
    EXPECT_TRUE(hasLine(r, QStringLiteral("1."), QStringLiteral("本月账面试算平衡")));
    EXPECT_TRUE(hasLine(r, {}, QString(14, QLatin1Char(' ')) + opening::kUnbalancedText)); // the opening 500 stands alone
    EXPECT_TRUE(hasLine(r, QStringLiteral("2."), QStringLiteral("本月账账核对")));
    EXPECT_TRUE(hasLine(r, QStringLiteral("3."), QStringLiteral("本月工作量 共2张凭证 共 4 条分录")));
    // An empty string means the month was closed; otherwise the result is the refusal shown to the
    // user. Month 3 is refused further down because month 2 is still open.
    ASSERT_EQ(CloseMonth(*conn, 1, options()), QString());
    EXPECT_EQ(CloseMonth(*conn, 1, options()), QStringLiteral("本月已结账，不用再结账！"));
    EXPECT_EQ(CloseMonth(*conn, 3, options()), QStringLiteral("上月未结账，本月不能结账！"));
    EXPECT_EQ(firstOpenMonth(*conn), 2);

    // A voucher dated in the closed month is refused.
    {
        auto scope = openCall();
        newVoucher(QDate(2026, 1, 20), {line(1, QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("0")),
                                        line(2, QStringLiteral("4001"), QStringLiteral("0"), QStringLiteral("5"))});
        ui::clearShownMessages();
        EXPECT_FALSE(pz::SaveIfValid());
        EXPECT_EQ(lastMessage(), QStringLiteral("制单日期所在月份已经结账，请重新输入日期"));
    }
    // Still the two vouchers of two lines each: the refused save left no row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1")), 4);

    // A station logging in now posts month 2.
    Station later(db.settings());
    EXPECT_EQ(GetJzMonth(*later.sys), 2);
    ASSERT_TRUE(post(2));

    // Reopening: only the last closed month, only by the supervisor.
    EXPECT_EQ(reopenRefusal(*conn, 2, 2026, 1, 2026, true), QStringLiteral("只能取消最后一个已结账月份的结账标志! "));
    EXPECT_EQ(reopenRefusal(*conn, 1, 2026, 1, 2026, false), QStringLiteral("非主管不能取消结账!"));
    EXPECT_EQ(reopenRefusal(*conn, 1, 2026, 2, 2026, true), QStringLiteral("启用时间之前不能取消结账 ！"));
    // The accepted call. Each refusal above differs from it in one argument: the month, the
    // supervisor flag, or a start month of 2, which puts month 1 before the start.
    ASSERT_EQ(reopenRefusal(*conn, 1, 2026, 1, 2026, true), QString());
    // reopenRefusal only answers whether reopening is allowed; this call does it. Month 2 is
    // already posted by now, and that does not prevent reopening month 1.
    ReopenMonth(*conn, 1, options());
    EXPECT_EQ(firstOpenMonth(*conn), 1);

    // A selection left behind after the run (the posting window closed without posting)
    // does not change what the undo of the last run takes back.
    vline(3, 1, 1, QStringLiteral("1001"), "1000", "0");
    vline(3, 1, 2, QStringLiteral("4001"), "0", "1000");
    {
        JzPosting jp(conn, QStringLiteral("记账人"), {});
        ASSERT_TRUE(jp.JzSelect(3, {}));
    }

    // Undo: the last run (month 2), then the whole of month 1.
    EXPECT_EQ(latestPostedMonth(*conn), 2);
    EXPECT_EQ(lastRunMonth(*conn), 2);
    UnpostRequest last;
    last.lastRun = true;
    last.clear = true;
    ASSERT_EQ(RunUnpost(conn, 2, last), QString());
    // Zero means no last run is left to take back. Month 1 is still posted, so it needs the
    // whole-month request that follows, with lastRun left unset.
    EXPECT_EQ(lastRunMonth(*conn), 0);
    EXPECT_EQ(latestPostedMonth(*conn), 1);
    UnpostRequest month;
    month.clear = true;
    ASSERT_EQ(RunUnpost(conn, 1, month), QString());
    EXPECT_EQ(latestPostedMonth(*conn), 0);
    // Both posting marks must be gone from every voucher, including the month 3 one that was
    // selected but never run.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook <> 0 OR cbook IS NOT NULL")), 0);
    // Full equality also catches balance rows that posting added and the undo left behind.
    EXPECT_EQ(snapshot(QStringLiteral("GL_accsum")), sum0);
    EXPECT_EQ(snapshot(QStringLiteral("GL_accass")), ass0);
}

TEST_F(ClosingTest, UnpostedVoucherKeepsTheMonthOpenAVoidedOneDoesNot)
{
    vline(1, 1, 1, QStringLiteral("1001"), "100", "0");
    vline(1, 1, 2, QStringLiteral("4001"), "0", "100");
    // Voucher 2 is unaudited. Posting the month still succeeds and passes over it, which leaves
    // exactly one unposted voucher for the check to find.
    vline(1, 2, 1, QStringLiteral("1001"), "9", "0", {}, false);
    vline(1, 2, 2, QStringLiteral("4001"), "0", "9", {}, false);
    ASSERT_TRUE(post(1));

    ClosingCheck r = check(1);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.unposted, 1);
    EXPECT_TRUE(hasLine(r, QStringLiteral("1."), QStringLiteral("本月未记账凭证 共1张凭证")));
    EXPECT_TRUE(hasLine(r, {}, QStringLiteral("    记2号")));
    EXPECT_EQ(CloseMonth(*conn, 1, options()), QStringLiteral("还有未记账凭证的月份不能结账。"));
    // The refusal must come before any closing flag is written.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mend WHERE bflag = 1")), 0);

    // Voided, it no longer holds the month.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE ino_id = 2"));
    // The voucher is still unaudited and unposted; only iflag changed. It stays listed in the
    // report, marked as void, but no longer counts against the month.
    r = check(1);
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(hasLine(r, {}, QStringLiteral("    记2号 (作废凭证)")));
    EXPECT_EQ(CloseMonth(*conn, 1, options()), QString());
}

TEST_F(ClosingTest, ASecondStationCannotPostWhileClosingRuns)
{
    vline(1, 1, 1, QStringLiteral("1001"), "100", "0");
    vline(1, 1, 2, QStringLiteral("4001"), "0", "100");
    Station closer(db.settings());
    Station poster(db.settings());
    // The deleter does nothing because the station owns the login object. The global therefore has
    // to be reset before poster goes out of scope, which the last line of the test does.
    gLoginObj = std::shared_ptr<LoginObject>(poster.login.get(), [](LoginObject*) {});
    // The closing station holds its task from here until taskEnd. Selecting vouchers is still
    // possible meanwhile; only the run is refused, and it posts nothing.
    ASSERT_TRUE(closer.login->TaskExec(QStringLiteral("GL1512"), taskBegin));
    JzPosting jp = makeJzPosting(*poster.sys, *poster.login);
    ASSERT_TRUE(jp.JzSelect(1, {}));
    EXPECT_FALSE(jp.JzRun(1));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
    closer.login->TaskExec(QStringLiteral("GL1512"), taskEnd);
    // The same selection runs once the task is released, so the refused attempt did not use it up.
    EXPECT_TRUE(jp.JzRun(1));
    gLoginObj.reset();
}

TEST_F(ClosingTest, OtherSystemsThatStartedMustHaveClosedTheMonth)
{
    vline(2, 1, 1, QStringLiteral("1001"), "100", "0");
    vline(2, 1, 2, QStringLiteral("4001"), "0", "100");
    ASSERT_TRUE(post(2));
    struct Case {
        const char* sys;
        const char* key;
        const char* start;
        bool ownFlag;     // the ledger closes this flag itself
        bool closed;      // the system's flag of month 2
        bool othersClosed;
    };
    // A system counts as open only if it started by month 2, its own flag is not set and the
    // ledger does not close that flag itself. The last two rows differ only in ownFlag, which
    // turns the answer round.
    const Case cases[] = {
        {"WA", "dWAStartDate", "2026-01-01", false, false, false},
        {"WA", "dWAStartDate", "2026-01-01", false, true, true},
        {"FA", "dStartDate", "2026-03-01", false, false, true},  // starts after the month
        {"FA", "dStartDate", "2027-01-01", false, false, true},  // starts after the year
        {"AR", "dARStartDate", "2026-01-01", false, false, false},
        {"AR", "dARStartDate", "2026-01-01", true, false, true},
    };
    for (const Case& k : cases) {
        const QString sys = QString::fromLatin1(k.sys);
        SCOPED_TRACE((sys + QLatin1Char(' ') + QString::fromLatin1(k.start)).toStdString());
        // Start dates of the previous case are removed, so only the system of this case has
        // started.
        conn->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cName LIKE 'd%StartDate'"));
        conn->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault, bVisible, bEnable)"
                                     " VALUES (?, '1', ?, 'x', 'String', ?, '', 1, 1)"),
                      {sys, QString::fromLatin1(k.key), QString::fromLatin1(k.start)});
        // A column name cannot be bound as a parameter, so the system code is put into the SQL
        // text; it comes from the table above.
        conn->Execute(QStringLiteral("UPDATE GL_mend SET bflag_%1 = ? WHERE iperiod = 2").arg(sys), {k.closed ? 1 : 0});
        ClosingOptions o = options();
        o.ctlStlCust = k.ownFlag;
        o.yearBegin = QDate(2026, 1, 1);
        o.yearEnd = QDate(2026, 12, 31);
        // Only the month is returned, so 2027-01-01 becomes period 1, which looks earlier than
        // month 2. The year bounds set above are what show that this start lies after the year.
        o.dateToPeriod = [](const QDate& d) { return d.month(); };
        DzEngine dz(conn, DzOptions{});
        const ClosingCheck r = RunClosingCheck(*conn, 2, &dz, o);
        // Another system left open does not fail the check; it shows only in othersClosed and in
        // the report.
        EXPECT_TRUE(r.passed);
        EXPECT_EQ(r.othersClosed, k.othersClosed);
        const QString name = sys == QLatin1String("WA") ? QStringLiteral("工资") : sys == QLatin1String("AR") ? QStringLiteral("应收") : QStringLiteral("固定资产");
        EXPECT_EQ(hasLine(r, {}, QStringLiteral("　　") + name + QStringLiteral("系统：本月未结账")), !k.othersClosed);
        // The two report lines exclude each other: either the open system is named or all are said
        // to be closed.
        EXPECT_EQ(hasLine(r, {}, QStringLiteral("　　所有其它系统本月均已结账")), k.othersClosed);
    }
}

/*
 * Carries a ledger month through its end: tests whether it can be closed, sets or clears its flag
 * in GL_mend, and takes posting back. RunClosingCheck gathers its findings and a text report
 * without setting a flag; CloseMonth takes nothing from that result and tests the month again
 * inside its own transaction. The flags in GL_mend are the state that ties the steps together:
 * months close in ascending order, reopen from the last closed one, and a closed month has to be
 * reopened before its posting can be undone. Refusals come back as texts, with an empty text
 * meaning success. The report travels as a list of lines, which can be stored in a table of the
 * print database and read back in the same order.
 */
#include "Closing.h"

#include "DzEngine.h"
#include "PostingRun.h"
#include "common/ledger/TrialBalance.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/PostingProcs.h"
#include "platform/login/LoginObject.h"

#include <exception>
#include <map>

namespace gl::periodend {

namespace {

// Pads to 18 characters on the left so that amounts of different length end in the same column of
// the trial balance section; 1234.5 becomes "1234.50" behind 11 spaces.
QString money2(const Money& m)
{
    return m.toString(2).rightJustified(18);
}

} // namespace

// The order is part of the contract: RunClosingCheck keeps a state list parallel to this one and
// addresses AP as index 0 and AR as index 1. The code also serves as the cSysID value in
// AccInformation and as the suffix of the bflag_ column in GL_mend, so a new entry belongs at the
// end and needs both names to match.
const std::vector<OtherSystem>& otherSystems()
{
    static const std::vector<OtherSystem> s = {
        {QStringLiteral("AP"), QStringLiteral("应付"), QStringLiteral("dAPStartDate")},
        {QStringLiteral("AR"), QStringLiteral("应收"), QStringLiteral("dARStartDate")},
        {QStringLiteral("CA"), QStringLiteral("成本"), QStringLiteral("dCAStartDate")},
        {QStringLiteral("FA"), QStringLiteral("固定资产"), QStringLiteral("dStartDate")},
        {QStringLiteral("PM"), QStringLiteral("项目管理"), QStringLiteral("dPMStartDate")},
        {QStringLiteral("IA"), QStringLiteral("存货"), QStringLiteral("dIAStartDate")},
        {QStringLiteral("WA"), QStringLiteral("工资"), QStringLiteral("dWAStartDate")},
    };
    return s;
}

QString unpostedReason(DbConnection& c, int month)
{
    // Each voucher is counted by its line with inid = 1, so the number is vouchers and not
    // entries. The IS NULL test is needed because in SQL a null iflag compared with <> 1 is not
    // true, and ordinary vouchers would drop out of the count.
    const int n = c.scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 0 AND inid = 1 AND iperiod = ?"
                                          " AND (iflag IS NULL OR iflag <> 1)"),
                           {month})
                      .toInt();
    return n > 0 ? QStringLiteral("还有未记账凭证的月份不能结账。") : QString();
}

ClosingCheck RunClosingCheck(DbConnection& c, int month, DzEngine* dz, const ClosingOptions& o,
                             const std::function<void(int, bool, int)>& stepMark,
                             const std::function<bool()>& stopRequested, const std::function<void(const QString&)>& progress)
{
    ClosingCheck r;
    int section = 0;
    // Report lines go through here; a line added with no arguments is the blank line that ends a
    // section.
    auto add = [&r](const QString& cno = {}, const QString& text = {}) { r.report.push_back({cno, text}); };
    // Numbers a section when it is really written, so a skipped section leaves no gap in the
    // numbering. It returns the index of the heading and not a reference, because later lines can
    // make the vector reallocate.
    auto head = [&](const QString& text) {
        add(QString::number(++section) + QLatin1Char('.'), text);
        return r.report.size() - 1;
    };
    auto say = [&](const QString& t) {
        if (progress) progress(t);
    };

    // Unposted vouchers.
    say(QStringLiteral("正在统计本月未记账凭证......"));
    {
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT csign, ino_id, iflag FROM GL_accvouch WHERE ibook = 0 AND inid = 1"
                                                        " AND iperiod = ? ORDER BY iperiod, csign, ino_id"),
                                         {month});
        // A month without unposted vouchers gets no section at all, and both counters stay 0.
        if (!rs.Eof()) {
            const size_t h = head(QStringLiteral("本月未记账凭证"));
            for (; !rs.Eof(); rs.MoveNext()) {
                // Without a signText callback the raw csign from the voucher is printed.
                const QString sign = o.signText ? o.signText(rs.str(QStringLiteral("csign"))) : rs.str(QStringLiteral("csign"));
                const bool voided = !rs.isNull(QStringLiteral("iflag")) && rs.integer(QStringLiteral("iflag")) == 1;
                add({}, QStringLiteral("    ") + sign + QString::number(rs.integer(QStringLiteral("ino_id")))
                            + (voided ? QStringLiteral("号 (作废凭证)") : QStringLiteral("号")));
                ++r.unposted;
                if (voided) ++r.voided;
            }
            // The total is known only after the loop, so it is appended to the heading through the
            // saved index.
            r.report[h].ctext += QStringLiteral(" 共%1张凭证").arg(r.unposted);
            add();
        }
    }
    // Voided vouchers are a subset of the unposted ones, so this holds only when the two counts
    // are equal. With 3 unposted and 2 voided the test 2 >= 3 fails; with none at all 0 >= 0
    // passes.
    const bool vouchersPass = r.voided >= r.unposted;

    // Profit-and-loss accounts still holding a balance.
    for (const QString& cls : o.plClasses) {
        const QString title = QStringLiteral("本月") + cls + QStringLiteral("类未结转为零的一级科目");
        say(QStringLiteral("正在统计") + title + QStringLiteral("......"));
        DbRecordset rs = c.OpenRecordset(
            QStringLiteral("SELECT code.ccode, code.ccode_name, s.cbegind_c, s.mb, s.md, s.mc FROM code"
                           " INNER JOIN GL_accsum s ON code.ccode = s.ccode WHERE code.igrade = 1 AND code.cclass = ?"
                           " AND s.iperiod = ? ORDER BY code.ccode"),
            {cls, month});
        // A class without first-grade accounts in this period gets no heading; a class whose
        // accounts are all at zero gets one with the "无" line below.
        if (rs.Eof()) continue;
        head(title);
        bool any = false;
        for (; !rs.Eof(); rs.MoveNext()) {
            // mb is stored without regard to side, and cbegind_c tells the side. A credit opening
            // is negated, so debit counts as positive: a credit opening of 100 with md = 130 and
            // mc = 30 gives -100 + 130 - 30 = 0 and the account is not listed. Accounts listed
            // here are information for the report and do not affect passed.
            const Money mb = rs.money(QStringLiteral("mb"));
            const Money ye = (rs.str(QStringLiteral("cbegind_c")) != QStringLiteral("贷") ? mb : -mb)
                + rs.money(QStringLiteral("md")) - rs.money(QStringLiteral("mc"));
            if (ye.isZero()) continue;
            any = true;
            add({}, QStringLiteral("    ") + rs.str(QStringLiteral("ccode")) + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")));
        }
        if (!any) add({}, QStringLiteral("    无"));
        add();
    }

    // Trial balance.
    if (o.trialBalance) {
        say(QStringLiteral("本月账面试算平衡......"));
        const opening::TrialBalanceResult tb = o.trialBalance(month);
        head(QStringLiteral("本月账面试算平衡"));
        // The two sides can have different numbers of classes. The loop runs to the longer one,
        // and blanks stand in for a missing left entry so that the right column keeps its place.
        const int a = int(tb.ClassCaptionL.size()), b = int(tb.ClassCaptionR.size());
        for (int k = 0; k < std::max(a, b); ++k) {
            QString t = QStringLiteral("    ");
            t += k < a ? tb.ClassCaptionL[k] + QStringLiteral(" = ") + tb.ClassDirL.value(k) + money2(tb.ClassAmtL.value(k))
                       : QString(27, QLatin1Char(' '));
            t += QStringLiteral("  ");
            if (k < b) t += tb.ClassCaptionR[k] + QStringLiteral(" = ") + tb.ClassDirR.value(k) + money2(tb.ClassAmtR.value(k));
            add({}, t);
        }
        add({}, QString(64, QLatin1Char('-')));
        add({}, QStringLiteral("    合计 = ") + tb.LeftCaption + money2(tb.LeftTotal) + QStringLiteral("       = ") + tb.RightCaption +
                    money2(tb.RightTotal));
        add({}, QString(14, QLatin1Char(' ')) + tb.ResultText);
        add();
    }

    // Ledger check.
    head(QStringLiteral("本月账账核对"));
    struct Step {
        DzEngine::Step step;
        int line;
        QString text;
        bool runs;
    };
    const Step steps[] = {
        {DzEngine::StepDetail, 0, QStringLiteral("总账与明细账"), true},
        {DzEngine::StepDept, 1, QStringLiteral("总账与部门账"), true},
        {DzEngine::StepCus, 2, QStringLiteral("总账与客户往来账"), o.cusDisplay},
        {DzEngine::StepVen, 5, QStringLiteral("总账与供应商往来账"), o.venDisplay},
        {DzEngine::StepPerson, 3, QStringLiteral("总账与个人往来账"), true},
        {DzEngine::StepItem, 4, QStringLiteral("总账与项目账"), true},
    };
    if (dz) dz->setLastPeriod(month);
    for (const Step& s : steps) {
        // With no engine each step is skipped, so glDetail keeps its 0 and passed depends on the
        // vouchers alone.
        if (!s.runs || !dz) continue;
        if (stepMark) stepMark(s.line, true, 0);
        // Stop is asked for between steps, so a step that has begun runs to its end. The remaining
        // steps are dropped, but the sections after the ledger check are still written.
        if (stopRequested && stopRequested()) {
            r.stopped = true;
            break;
        }
        const int found = dz->runStep(s.step, month);
        // Only the detail step decides about passing; differences found by the other steps appear
        // in the report and through stepMark.
        if (s.step == DzEngine::StepDetail) r.glDetail = found;
        if (stepMark) stepMark(s.line, false, found);
        add({}, QStringLiteral("    ") + s.text + (found == 0 ? QStringLiteral("平衡") : QStringLiteral("不平")));
    }
    add();

    // Work load.
    say(QStringLiteral("正在统计本月工作量......"));
    {
        DbRecordset types = c.OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign ORDER BY isignseq"));
        if (!types.Eof()) {
            // The two counts differ only in inid = 1: with it a voucher counts once, without it
            // each of its entries counts. A voucher with 3 entries adds 1 to vouchers and 3 to
            // lines. Both leave out rows whose iflag is set, so voided vouchers are listed
            // separately below.
            std::map<QString, int> vouchers, lines;
            for (DbQuery q = c.query(QStringLiteral("SELECT csign, count(*) FROM GL_accvouch WHERE ibook = 1 AND iflag IS NULL"
                                                    " AND iperiod = ? AND inid = 1 GROUP BY csign"),
                                     {month});
                 q.next();)
                vouchers[q.value(0).toString()] = q.value(1).toInt();
            for (DbQuery q = c.query(QStringLiteral("SELECT csign, count(*) FROM GL_accvouch WHERE ibook = 1 AND iflag IS NULL"
                                                    " AND iperiod = ? GROUP BY csign"),
                                     {month});
                 q.next();)
                lines[q.value(0).toString()] = q.value(1).toInt();
            const size_t h = head(QStringLiteral("本月工作量"));
            int tv = 0, tl = 0;
            // The lines are held back until the totals are complete, then follow the heading,
            // whose first text is overwritten with the totals. Types come from dsign in isignseq
            // order, and a type without vouchers is shown with zeros.
            std::vector<ReportLine> per;
            for (; !types.Eof(); types.MoveNext()) {
                const QString sign = types.str(QStringLiteral("csign"));
                const int v = vouchers.count(sign) ? vouchers[sign] : 0;
                const int l = lines.count(sign) ? lines[sign] : 0;
                tv += v;
                tl += l;
                per.push_back({{}, QStringLiteral("    %1: %2张  共  %3条分录").arg(types.str(QStringLiteral("ctext"))).arg(v).arg(l)});
            }
            r.report[h].ctext = QStringLiteral("本月工作量 共%1张凭证 共 %2 条分录").arg(tv).arg(tl);
            r.report.insert(r.report.end(), per.begin(), per.end());
            DbRecordset vd = c.OpenRecordset(QStringLiteral("SELECT csign, ino_id FROM GL_accvouch WHERE ibook = 1 AND inid = 1"
                                                            " AND iperiod = ? AND iflag = 1 ORDER BY csign, ino_id"),
                                             {month});
            if (!vd.Eof()) {
                add({}, QStringLiteral("    另外: "));
                for (; !vd.Eof(); vd.MoveNext())
                    add({}, QStringLiteral("      %1 - %2号为作废凭证").arg(vd.str(QStringLiteral("csign"))).arg(vd.integer(QStringLiteral("ino_id"))));
            }
            add();
        }
    }

    // Other systems.
    std::vector<int> state(otherSystems().size(), 1);
    {
        // All columns are fetched because a bflag_ column may be absent; naming it in the query
        // would make the statement fail, whereas hasColumn can test for it.
        DbRecordset m = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_mend WHERE iperiod = ?"), {month});
        for (size_t i = 0; i < otherSystems().size(); ++i) {
            const QString col = QStringLiteral("bflag_") + otherSystems()[i].code;
            if (!m.Eof() && m.hasColumn(col)) state[i] = (!m.isNull(col) && m.integer(col) != 0) ? 2 : 1;
        }
    }
    for (size_t i = 0; i < otherSystems().size(); ++i) {
        const OtherSystem& s = otherSystems()[i];
        const QVariant v = c.scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = ? AND cName = ?"), {s.code, s.startKey});
        const QString text = v.isNull() ? QString() : v.toString().trimmed();
        // A system without a start date is taken as not in use, whatever its flag says.
        if (text.isEmpty()) {
            state[i] = 0;
            continue;
        }
        // The first ten characters cover a date with a time behind it, such as "2024-01-05
        // 00:00:00". The second format takes dates without leading zeros, such as "2024-1-5",
        // which the ISO format rejects.
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate).isValid() ? QDate::fromString(text.left(10), Qt::ISODate)
                                                                                : QDate::fromString(text, QStringLiteral("yyyy-M-d"));
        // A date that cannot be read leaves the state as the flag gave it, so the system still
        // counts.
        if (!d.isValid()) continue;
        // A system that starts after the year, or in a later period of this year, has nothing to
        // close yet. With a start in period 4, month 3 is exempt (3 < 4) and month 4 is not. A
        // start before yearBegin leaves the flag in force.
        if (o.yearEnd.isValid() && d > o.yearEnd) state[i] = 0;
        else if (o.yearBegin.isValid() && d >= o.yearBegin && o.dateToPeriod && month < o.dateToPeriod(d)) state[i] = 0;
    }
    // Index 1 is AR and index 0 is AP in otherSystems(). CloseMonth sets these flags itself under
    // the same options, so waiting for them here would block a closing that is what sets them.
    if (o.ctlStlCust) state[1] = 0;
    if (o.ctlStlProvid) state[0] = 0;
    head(QStringLiteral("其它系统结账状态"));
    r.othersClosed = true;
    // In group finance the heading stands alone and othersClosed stays true.
    if (!o.groupFinance) {
        for (size_t i = 0; i < otherSystems().size(); ++i) {
            if (state[i] != 1) continue;
            r.othersClosed = false;
            add({}, QStringLiteral("　　") + otherSystems()[i].name + QStringLiteral("系统：本月未结账"));
        }
        if (r.othersClosed) add({}, QStringLiteral("　　所有其它系统本月均已结账"));
    }
    say(r.stopped ? QStringLiteral("对账中断") : QStringLiteral("对账完毕"));
    // The other systems are left out of this result; a caller has to look at othersClosed as well.
    r.passed = vouchersPass && r.glDetail == 0;
    return r;
}

// A null flag converts to 0 and counts as open. The result 12 is ambiguous, since it stands both
// for an open month 12 and for a year that is fully closed, so a caller must test the flag of
// month 12 itself.
int firstOpenMonth(DbConnection& c)
{
    for (int m = 1; m <= 12; ++m)
        if (c.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {m}).toInt() == 0) return m;
    return 12;
}

QString CloseMonth(DbConnection& c, int month, const ClosingOptions& o)
{
    if (month < 1 || month > 12) return QStringLiteral("月份无效");
    c.BeginTrans();
    try {
        // Lock the month's row first so that a run posting into it waits or fails.
        if (c.scalar(QStringLiteral("SELECT count(*) FROM GL_mend WHERE iperiod = ?"), {month}).toInt() == 0)
            c.Execute(QStringLiteral("INSERT INTO GL_mend (iperiod, bflag) VALUES (?, 0)"), {month});
        // Assigning the flag to itself changes no value but makes this transaction a writer of the
        // row before the checks below read anything. The row has to exist by now, since an update
        // that matches no row would hold nothing.
        c.Execute(QStringLiteral("UPDATE GL_mend SET bflag = bflag WHERE iperiod = ?"), {month});
        // The test for an already closed month must come first: when the whole year is closed,
        // firstOpenMonth returns 12 and month 12 would otherwise pass as the first open one.
        QString refusal;
        if (c.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {month}).toInt() != 0)
            refusal = QStringLiteral("本月已结账，不用再结账！");
        else if (firstOpenMonth(c) != month)
            refusal = QStringLiteral("上月未结账，本月不能结账！");
        else
            refusal = unpostedReason(c, month);
        // The rollback also takes back the GL_mend row that may have been inserted above.
        if (!refusal.isEmpty()) {
            c.Rollback();
            return refusal;
        }
        // The receivables and payables flags are set in the same statement as the ledger's own, so
        // they cannot come apart from it.
        QString set = QStringLiteral("bflag = 1");
        if (o.ctlStlCust) set += QStringLiteral(", bflag_AR = 1");
        if (o.ctlStlProvid) set += QStringLiteral(", bflag_AP = 1");
        c.Execute(QStringLiteral("UPDATE GL_mend SET %1 WHERE iperiod = ?").arg(set), {month});
        c.CommitTrans();
    } catch (...) {
        // A rollback that fails must not replace the error that led here; its exception is
        // swallowed, and the throw below passes on the first one.
        try {
            c.Rollback();
        } catch (...) {
        }
        throw;
    }
    return {};
}

QString reopenRefusal(DbConnection& c, int month, int startYear, int startPeriod, int loginYear, bool isAdmin)
{
    const auto closed = [&c](int m) { return c.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {m}).toInt() != 0; };
    // The last closed month is one that is closed while its successor is open; month 12 has no
    // successor to ask. With months 1 to 3 closed, 3 passes and 2 is refused because 3 is still
    // closed. The range test stands first, so no query runs for an invalid month.
    if (month < 1 || month > 12 || !closed(month) || (month < 12 && closed(month + 1)))
        return QStringLiteral("只能取消最后一个已结账月份的结账标志! ");
    // The start period limits only the year in which the ledger was started; in other years any
    // month number passes this test.
    if (startYear == loginYear && month < startPeriod) return QStringLiteral("启用时间之前不能取消结账 ！");
    if (!isAdmin) return QStringLiteral("非主管不能取消结账!");
    return {};
}

// Makes no check of its own, so reopenRefusal has to be asked first. It resets the AR and AP flags
// under the same options with which CloseMonth set them.
void ReopenMonth(DbConnection& c, int month, const ClosingOptions& o)
{
    QString set = QStringLiteral("bflag = 0");
    if (o.ctlStlCust) set += QStringLiteral(", bflag_AR = 0");
    if (o.ctlStlProvid) set += QStringLiteral(", bflag_AP = 0");
    c.Execute(QStringLiteral("UPDATE GL_mend SET %1 WHERE iperiod = ?").arg(set), {month});
}

bool supervisorPasswordOk(const LoginObject& login, const QString& answer)
{
    // For a user who is not a supervisor the answer is not examined at all.
    return login.IsAdmin() && login.CheckPassword(answer);
}

int latestPostedMonth(DbConnection& c)
{
    // max() over no rows yields null, which becomes 0, a value no real month has. Rows with a
    // period outside 1 to 12 are left out so that they cannot become the result.
    const QVariant v = c.scalar(QStringLiteral("SELECT max(iperiod) FROM GL_accvouch WHERE ibook = 1 AND iperiod >= 1 AND iperiod <= 12"));
    return v.isNull() || !v.isValid() ? 0 : v.toInt();
}

int lastRunMonth(DbConnection& c)
{
    // The table must exist before it is queried; on a database where no run was ever recorded the
    // select would fail instead of giving 0.
    procs::ensurePostCondTables(c);
    const QVariant v = c.scalar(QStringLiteral("SELECT max(iperiod) FROM gl_mpostcond"));
    return v.isNull() || !v.isValid() ? 0 : v.toInt();
}

QStringList clearingAccountTexts(DbConnection& c)
{
    QStringList out;
    for (DbQuery q = c.query(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE (bcus = 1 OR bsup = 1 OR bperson = 1)"
                                            " AND bend = 1 ORDER BY ccode"));
         q.next();)
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

void UnJzMarkRun(int /*p*/, DbConnection& c, JzProgress* progress)
{
    if (progress) progress->label(QStringLiteral("正在恢复明细账..."));
    procs::GL_V_JZVIEWA_SetBook(c, false, QString());
}

// Works on every posted entry of the month, not just the first line of each voucher, and opens no
// transaction. RunUnpost calls it inside its own, so that the marks and the balances change
// together.
void UnJzMarkMonth(int p, DbConnection& c, JzProgress* progress)
{
    if (progress) progress->label(QStringLiteral("正在恢复明细账..."));
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 0, cbook = NULL WHERE ibook = 1 AND iperiod = ?"), {p});
}

QString RunUnpost(const DbConnectionPtr& conn, int iMinm, const UnpostRequest& r, JzProgress* progress)
{
    // Declared outside the try block so that the cleanup at the end can reach them. begun is true
    // only while a transaction is open and decides whether a rollback is due.
    DbConnectionPtr c;
    bool begun = false;
    QString err;
    try {
        // Done on the caller's connection before the undo opens its own, so the tables are in
        // place when the transaction starts.
        procs::ensurePostCondTables(*conn);
        c = conn->reopen();
        c->BeginTrans();
        begun = true;
        // A closed month keeps its posting, whoever calls.
        if (const int closed = closedMonthIn(*c, iMinm, r.lastRun ? QStringLiteral("gl_mpostcond") : QString())) {
            err = closedMonthText(closed, QStringLiteral("恢复记账前状态"));
            // The text is already in err; the exception only leaves the block, and its empty
            // handler leads on to the shared rollback and close.
            throw ClosedMonthRefusal();
        }
        if (r.lastRun) {
            // Sum the recorded run itself, not whatever a later selection left behind.
            c->Execute(QStringLiteral("DELETE FROM GL_mpostcond1"));
            c->Execute(QStringLiteral("INSERT INTO GL_mpostcond1 (iperiod, isignseq, ino_id)"
                                      " SELECT iperiod, CAST(isignseq AS INTEGER), ino_id FROM gl_mpostcond"));
            // Both sets of totals are read completely into memory before the first balance is
            // changed. t1 feeds the account balances and t2 the auxiliary ones.
            JizTemp2 t2;
            for (DbQuery q = procs::GL_P_JZFA(*c, 0, 0); q.next();) {
                t2.push_back(jizTemp2RowOf(q));
            }
            JizTemp1 t1;
            for (DbQuery q = procs::GL_P_JZC(*c); q.next();) {
                t1.push_back(jizTemp1RowOf(q));
            }
            UnJzAccSum(iMinm, *c, r.clear, t1, progress);
            UnJzAccAss(iMinm, *c, r.clear, t2, progress);
            UnJzMarkRun(iMinm, *c, progress);
        } else {
            // The whole-month branch needs no recorded run: it works from the month number alone.
            ClearMonthAccSum(iMinm, *c, r.clear, progress);
            ClearMonthAccAss(iMinm, *c, r.clear, progress);
            UnJzMarkMonth(iMinm, *c, progress);
        }
        // The record goes in both branches. Afterwards lastRunMonth returns 0, so the same run
        // cannot be taken back a second time.
        c->Execute(QStringLiteral("DELETE FROM gl_mpostcond"));
        if (!r.clearingCodes.isEmpty() && r.clearingMonth >= 1) {
            QVariantList params;
            QStringList marks;
            for (const QString& code : r.clearingCodes) {
                marks << QStringLiteral("?");
                params << code;
            }
            // iflagperson is matched in two bands, 1 to 12 and 13 to 24, the second being the
            // month plus 12. For clearingMonth 3 the bounds are 3 and 15, so 3 to 12 and 15 to 24
            // are cleared while 1, 2, 13 and 14 stay. These two values must follow the codes,
            // because parameters are bound in the order of the question marks.
            params << r.clearingMonth << 12 + r.clearingMonth;
            c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = NULL WHERE ccode IN (%1) AND"
                                      " ((iflagperson <= 12 AND iflagperson >= ?) OR (iflagperson <= 24 AND iflagperson >= ?))")
                           .arg(marks.join(QLatin1Char(','))),
                       params);
        }
        c->CommitTrans();
        // Once committed there is nothing left to roll back, so the cleanup must not try.
        begun = false;
        if (progress) progress->bar(100);
    } catch (const ClosedMonthRefusal&) {
    } catch (const DbError& e) {
        err = QString::number(e.number()) + QLatin1Char(' ') + e.description();
    } catch (const std::exception& e) {
        err = QString::fromUtf8(e.what());
    }
    // Reached after success and after each handled error alike. A failing rollback is ignored so
    // that err keeps the original cause.
    if (c && begun) {
        try {
            c->Rollback();
        } catch (...) {
        }
    }
    if (c) c->Close();
    return err;
}

QString WorkReportTable(bool groupFinance)
{
    return groupFinance ? QStringLiteral("JzErrMsgGF") : QStringLiteral("JzErrMsg");
}

void WriteWorkReport(DbConnection& printDb, const QString& table, const std::vector<ReportLine>& lines)
{
    // A table name cannot be bound as a parameter and is put into the statement text, so it is
    // checked before any statement is built.
    const QString t = DbConnection::checkedIdentifier(table);
    try {
        printDb.dropTable(t);
    } catch (const DbError&) {
        // a table that cannot be dropped is replaced below or reported there
    }
    printDb.Execute(QStringLiteral("CREATE TABLE %1 (iid INTEGER PRIMARY KEY, cno TEXT NULL, ctext TEXT NULL)").arg(t));
    // Dropping and creating the table happen before this transaction begins; it covers the
    // inserts, which become permanent together at the commit.
    DbTransaction tx(printDb);
    // iid gets no value here, and ReadWorkReport sorts by it, so the lines have to be inserted in
    // report order. An empty section number is stored as a typed null.
    for (const ReportLine& l : lines)
        printDb.Execute(QStringLiteral("INSERT INTO %1 (cno, ctext) VALUES (?, ?)").arg(t),
                        {l.cno.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(l.cno), l.ctext});
    tx.commit();
}

std::vector<ReportLine> ReadWorkReport(DbConnection& printDb, const QString& table)
{
    std::vector<ReportLine> out;
    const QString t = DbConnection::checkedIdentifier(table);
    // A report that was never written gives an empty list instead of a database error.
    if (!printDb.tableExists(t)) return out;
    DbRecordset rs = printDb.OpenRecordset(QStringLiteral("SELECT cno, ctext FROM %1 ORDER BY iid").arg(t));
    for (; !rs.Eof(); rs.MoveNext()) out.push_back({rs.str(QStringLiteral("cno")), rs.str(QStringLiteral("ctext"))});
    return out;
}

} // namespace gl::periodend

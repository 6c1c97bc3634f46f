#include "PostingRun.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <exception>

namespace gl::periodend {

namespace {

// Reads GL_P_JZFA into the run's JizTemp2.
JizTemp2 loadJizTemp2(DbConnection& c, const JzOptions& o, JzProgress* progress)
{
    JizTemp2 rows;
    DbQuery q = procs::GL_P_JZFA(c, o.cusByAR ? 1 : 0, o.venByAP ? 1 : 0);
    while (q.next()) {
        JizTemp2Row r = jizTemp2RowOf(q);
        if (progress) progress->label(QStringLiteral("正在调入科目：%1...").arg(r.ccode.value_or(QString())));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Reads GL_P_JZC into the run's JizTemp1.
JizTemp1 loadJizTemp1(DbConnection& c, JzProgress* progress)
{
    JizTemp1 rows;
    DbQuery q = procs::GL_P_JZC(c);
    while (q.next()) {
        JizTemp1Row r = jizTemp1RowOf(q);
        if (progress) progress->label(QStringLiteral("正在计算科目：%1...").arg(r.ccode));
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

QString closedMonthText(int period, const QString& work)
{
    return QStringLiteral("%1月已经结账，不能%2！").arg(period).arg(work);
}

int GetJzMonth(int startYear, int startPeriod, int loginYear, const std::function<bool(int)>& isClosed)
{
    int first = 1;
    if (startYear == loginYear && startPeriod >= 1 && startPeriod <= 12) first = startPeriod;
    for (int m = first; m <= 12; ++m)
        if (!isClosed(m)) return m;
    return 0;
}

bool isMonthClosed(DbConnection& c, int period)
{
    return c.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {period}).toInt() != 0;
}

int closedMonthIn(DbConnection& c, int period, const QString& selection)
{
    if (isMonthClosed(c, period)) return period;
    if (selection.isEmpty()) return 0;
    const QVariant v = c.scalar(QStringLiteral("SELECT min(s.iperiod) FROM ") + selection +
                                QStringLiteral(" s JOIN GL_mend e ON e.iperiod = s.iperiod WHERE e.bflag <> 0"));
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

JzPosting::JzPosting(DbConnectionPtr conn, QString userName, JzOptions options)
    : conn_(std::move(conn)), userName_(std::move(userName)), options_(options)
{
}

JzPosting::~JzPosting()
{
    if (runConn_) runConn_->Close();
}

bool JzPosting::beginTask()
{
    if (taskHeld_) return true;
    if (!taskCheck_) return true;
    taskId_ = QStringLiteral("GL0208");
    if (!taskCheck_(taskId_, -1)) return false;
    taskHeld_ = true;
    return true;
}

void JzPosting::endTask()
{
    if (!taskHeld_) return;
    taskHeld_ = false;
    if (taskCheck_) taskCheck_(taskId_, 0);
}

bool JzPosting::JzSelect(int p, const procs::JzCondition& cond)
{
    DbConnection* c = conn_.get();
    if (!condTablesChecked_) {
        procs::ensurePostCondTables(*c);
        condTablesChecked_ = true;
    }
    procs::GL_P_JZA(*c, p, options_.cashierSign ? 1 : 0, cond, options_.masterSign ? 1 : 0);
    const bool any = c->scalar(QStringLiteral("SELECT 1 FROM GL_mpostcond1 LIMIT 1")).isValid();
    if (!any && blockers_) blockers_(p, cond);
    return any;
}

bool JzPosting::HasPostedVouch()
{
    auto c = conn_->reopen();
    return c->scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ibook = 1 AND iperiod > 0 AND iperiod <= 12 LIMIT 1"))
        .isValid();
}

bool JzPosting::ShowTrialBalance(int p)
{
    // Without a window to show it in, nothing can confirm the balance.
    return trialBalance_ ? trialBalance_(p) : false;
}

bool JzPosting::MayStartRun() { return HasPostedVouch() || CheckQcBalance(); }

void JzPosting::step(const QString& name)
{
    if (stepHook_) stepHook_(name);
}

bool JzPosting::JzRun(int p)
{
    errNumber_ = 0;
    errText_.clear();
    const bool ownTask = !taskHeld_;
    if (ownTask && !beginTask()) {
        errNumber_ = -1;
        errText_ = QStringLiteral("记账功能正被占用");
        return false;
    }
    if (progress_) progress_->label(QStringLiteral("正在创建建临时表..."));
    DbConnectionPtr c;
    bool begun = false;
    bool ok = false;
    int closedMonth = 0;
    try {
        // One connection serves the months in turn, each in its own transaction.
        if (!runConn_) runConn_ = conn_->reopen();
        c = runConn_;
        c->BeginTrans();
        begun = true;
        // The sums are read in the run's own snapshot: a line changed by another session
        // after that makes the marking fail instead of posting figures that differ.
        if (!c->isSqlite()) {
            c->Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
            // A month's statements read a few thousand vouchers: starting parallel workers for
            // them costs more than they save, the more so on a busy server.
            c->Execute(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0"));
        }
        // A closed month takes no posting, whoever calls.
        if (const int closed = closedMonthIn(*c, p, QStringLiteral("GL_mpostcond1"))) {
            closedMonth = closed;
            throw ClosedMonthRefusal();
        }
        const JizTemp2 jiz2 = loadJizTemp2(*c, options_, progress_);
        step(QStringLiteral("ReadAuxSums"));
        const JizTemp1 jiz1 = loadJizTemp1(*c, progress_);
        step(QStringLiteral("ReadAccSums"));
        JzAccSum(p, *c, jiz1, progress_);
        step(QStringLiteral("JzAccSum"));
        JzAccAss(p, *c, jiz2, progress_);
        step(QStringLiteral("JzAccAss"));
        JzMarkVouch(p, *c);
        step(QStringLiteral("JzMarkVouch"));
        c->CommitTrans();
        begun = false;
        ok = true;
    } catch (const ClosedMonthRefusal&) {
        errNumber_ = -2;
        errText_ = closedMonthText(closedMonth, QStringLiteral("记账"));
    } catch (const DbError& e) {
        errNumber_ = e.number();
        errText_ = e.description();
    } catch (const std::exception& e) {
        errNumber_ = 0;
        errText_ = QString::fromUtf8(e.what());
    }
    if (!ok) {
        if (c && begun) {
            try {
                c->Rollback();
            } catch (...) {
            }
        }
    }
    // After a failure the next run starts on a fresh connection.
    if (!ok && c) {
        c->Close();
        runConn_.reset();
    }
    if (ownTask) endTask();
    if (ok) {
        ui::MsgBox(QStringLiteral("记账完毕！"), ui::vbInformation, QStringLiteral("提示信息"));
        return true;
    }
    if (errNumber_ == -2) ui::MsgBox(errText_, ui::vbExclamation, QStringLiteral("提示信息"));
    else ui::MsgBox(QString::number(errNumber_) + QLatin1Char(' ') + errText_, ui::vbOKOnly, QString());
    return false;
}

void JzPosting::JzMarkVouch(int /*p*/, DbConnection& c)
{
    if (progress_) progress_->label(QStringLiteral("正在记明细账"));
    procs::GL_V_JZVIEWA_SetBook(c, true, userName_);
    c.Execute(QStringLiteral("DELETE FROM gl_mpostcond"));
    c.Execute(QStringLiteral("INSERT INTO gl_mpostcond (iperiod, isignseq, ino_id)"
                             " SELECT iperiod, CAST(isignseq AS VARCHAR(10)), ino_id FROM GL_mpostcond1"));
    if (progress_) progress_->bar(100);
}

} // namespace gl::periodend

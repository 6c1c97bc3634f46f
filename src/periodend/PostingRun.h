#pragma once
// The posting run: choice of the posting month, selection of the vouchers, the opening
// trial-balance gate and the run that adds the sums to the balances and marks the vouchers
// posted in one transaction.
#include "common/ledger/BalanceUpdate.h"
#include "platform/db/procs/PostingProcs.h"

#include <QString>
#include <functional>
#include <memory>

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
}

namespace gl::periodend {

// The options of the account set a run depends on.
struct JzOptions {
    bool cashierSign = false; // AccInfo.CashierSign
    bool masterSign = false;  // option GL bMasterSign
    bool cusByAR = false;     // AccInfo.CusByAR
    bool venByAP = false;     // AccInfo.VenByAP
};

// First month from the start month (this year's start period when the ledger started this
// year, else 1) to 12 that is not closed; 0 when every one is closed.
int GetJzMonth(int startYear, int startPeriod, int loginYear, const std::function<bool(int period)>& isClosed);

// Whether GL_mend marks the month closed.
bool isMonthClosed(DbConnection& c, int period);
// The month itself when closed, else the first closed month among the rows (iperiod) of the
// selection table (none when empty); 0 when none is closed.
int closedMonthIn(DbConnection& c, int period, const QString& selection);
// The run's sums of the vouchers in GL_mpostcond1 from one read of their lines: the account
// sums as GL_P_JZC gives them (t1, in code order), the auxiliary ones as GL_P_JZFA (t2).
void ReadJizTemps(DbConnection& c, JizTemp1& t1, JizTemp2& t2, JzProgress* progress = nullptr);
// The same sums of the selected vouchers' lines still unposted, those lines marked posted by
// userName in the same transaction (voided lines are marked and carry no sums); SQLite sums the lines from one
// plain read and marks them by their ids after it. On PostgreSQL a line found held by another
// session is marked only when still postable as it was left (cashierSign as in GL_P_JZA).
// Returns the lines marked.
qint64 MarkAndReadJizTemps(DbConnection& c, const QString& userName, JizTemp1& t1, JizTemp2& t2, JzProgress* progress = nullptr,
                           int cashierSign = 0);

// "n月已经结账，不能<work>！"
QString closedMonthText(int period, const QString& work);
// Thrown inside a run's transaction when it meets a closed month.
struct ClosedMonthRefusal {};
// Thrown inside a run's transaction when every selected line is posted already (by a run of
// another station that committed first).
struct NothingLeftToPost {};

class JzPosting {
public:
    // conn: the session's company connection; the runs open a connection of their own, kept
    // for the next month's run until a run fails or the posting ends.
    JzPosting(DbConnectionPtr conn, QString userName, JzOptions options);
    ~JzPosting();
    JzPosting(JzPosting&&) = default;
    JzPosting& operator=(JzPosting&&) = default;

    // Task registry: functionId may be rewritten ("GF0208"), op -1 begin, 0 end. Without one
    // the caller is trusted to hold the task.
    using TaskCheckFn = std::function<bool(QString& functionId, int op)>;
    void setTaskCheck(TaskCheckFn fn) { taskCheck_ = std::move(fn); }
    // Shows the trial balance of a period (0 = openings); true when it balances.
    void setTrialBalanceWindow(std::function<bool(int period)> fn) { trialBalance_ = std::move(fn); }
    // Shows the blocker list of a selection that took nothing.
    void setBlockerList(std::function<void(int period, const procs::JzCondition&)> fn) { blockers_ = std::move(fn); }
    void setProgress(JzProgress* p) { progress_ = p; }
    // Called at the named steps of a run inside its transaction ("Locked" once the lines are
    // marked and held, "JzAccSum", "JzAccAss", "JzMarkVouch"); used to interrupt a run in tests.
    void setStepHook(std::function<void(const QString& step)> fn) { stepHook_ = std::move(fn); }

    // Task GL0208 for the lifetime of a posting window.
    bool beginTask();
    void endTask();

    // Selection into GL_mpostcond1; false (blocker list shown) when nothing may be posted.
    bool JzSelect(int p, const procs::JzCondition& cond);
    // The year already holds a posted line.
    bool HasPostedVouch();
    bool CheckQcBalance() { return ShowTrialBalance(0); }
    bool ShowTrialBalance(int p);
    // The gate before a run: a posted line exists, or the opening trial balance balances.
    bool MayStartRun();
    // The run over the selection; reports "记账完毕！" or the error itself. True on commit.
    // A closed month (the run's or one of the selection) is refused: nothing is posted and
    // lastErrorNumber() is -2. A selection whose lines are all posted by the time the run
    // holds them posts nothing and reports "无可记账凭证！" (lastErrorNumber() -3).
    bool JzRun(int p);
    // The end of a month's run, after its lines were marked: the run's vouchers recorded in
    // gl_mpostcond.
    void JzMarkVouch(int p, DbConnection& c);

    // Error of the last failed run (number and description), for callers and tests.
    int lastErrorNumber() const { return errNumber_; }
    const QString& lastErrorText() const { return errText_; }

private:
    void step(const QString& name);

    DbConnectionPtr conn_;
    DbConnectionPtr runConn_;
    QString userName_;
    JzOptions options_;
    TaskCheckFn taskCheck_;
    std::function<bool(int)> trialBalance_;
    std::function<void(int, const procs::JzCondition&)> blockers_;
    std::function<void(const QString&)> stepHook_;
    JzProgress* progress_ = nullptr;
    bool taskHeld_ = false;
    bool runPrepared_ = false;
    QString taskId_ = QStringLiteral("GL0208");
    int errNumber_ = 0;
    QString errText_;
};

} // namespace gl::periodend

/*
 * Empties the ledger tables named in clearSteps() and resets the month states, once the login has
 * passed the admin and password checks. ClearBooks walks the steps in one transaction, announces
 * each through progress, and brings the session's period list in line after the commit.
 * firstOpenMonth supplies the month at which both the GL_mend rows and that period list are split.
 * hasOutsideVouchers is a separate query that ClearBooks does not call.
 */
#include "BookClearing.h"

#include "platform/db/DbConnection.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

namespace gl::settings {

const QList<ClearStep>& clearSteps()
{
    static const QList<ClearStep> steps = {
        {QStringLiteral("正在清理明细账..."), 0, {QStringLiteral("gl_accvouch")}},
        {QStringLiteral("正在清理辅助总账..."), 1, {QStringLiteral("gl_accass")}},
        {QStringLiteral("正在清理科目总账..."), 2, {QStringLiteral("gl_accsum")}},
        {QStringLiteral("正在清理汇率库..."), 3, {QStringLiteral("exch")}},
        {QStringLiteral("正在清理银行对账单..."), 4, {QStringLiteral("rp_bankrecp")}},
        {QStringLiteral("正在清理支票登记簿..."), 5, {QStringLiteral("rp_cheque")}},
        {QStringLiteral("正在清理其他相关库..."), 7,
         {QStringLiteral("gl_mccontrol"), QStringLiteral("gl_merror"), QStringLiteral("gl_mpostcond"),
          QStringLiteral("gl_mvcontrol"), QStringLiteral("gl_mvocontrol"), QStringLiteral("GL_CodeRemark"),
          QStringLiteral("GL_CashTable"), QStringLiteral("GL_ltdata1")}},
    };
    return steps;
}

// A start year of 2003 with start period 4 gives 4 for a session in 2003 and 1 for a session in
// 2004.
int firstOpenMonth(const SysObject& sys)
{
    if (sys.LoginInfo().Year == sys.StartInfo().Year && sys.StartInfo().Period >= 1) return sys.StartInfo().Period;
    return 1;
}

bool hasOutsideVouchers(SysObject& sys)
{
    DbConnection& c = *sys.AccConn();
    return c.scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE coutsysname <> 'GL'")).toInt() > 0;
}

ClearResult ClearBooks(LoginObject& login, SysObject& sys, const QString& password,
                       const std::function<void(const QString&, int)>& progress)
{
    ClearResult r;
    if (!login.IsAdmin()) {
        r.outcome = ClearOutcome::NotSupervisor;
        return r;
    }
    if (!login.CheckPassword(password)) {
        r.outcome = ClearOutcome::WrongPassword;
        return r;
    }
    DbConnection& c = *sys.AccConn();
    const int n = firstOpenMonth(sys);
    try {
        DbTransaction tx(c);
        for (const ClearStep& s : clearSteps()) {
            if (progress) progress(s.text, s.bar);
            // The step with bar value 7 also resets the month states: with n = 4, periods 1 to 3
            // get bflag 1 and later ones 0. The value here must match the one in clearSteps(), or
            // these updates no longer run.
            if (s.bar == 7) {
                c.Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod < ?"), {n});
                c.Execute(QStringLiteral("UPDATE GL_mend SET bflag = 0 WHERE iperiod >= ?"), {n});
            }
            for (const QString& t : s.tables)
                if (c.tableExists(t)) c.Execute(QStringLiteral("DELETE FROM ") + DbConnection::checkedIdentifier(t));
        }
        if (login.IsGroupMode()) {
            c.Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GF' AND cName = 'bDeleteYe'"));
            if (c.tableExists(QStringLiteral("GF_ImportSet"))) c.Execute(QStringLiteral("DELETE FROM GF_ImportSet"));
        }
        tx.commit();
    } catch (const DbError& e) {
        r.outcome = ClearOutcome::Failed;
        r.error = e.description();
        return r;
    }
    // The session's copy changes only after the commit, so a failed clearing leaves it untouched.
    // Index i stands for month i + 1: with n = 4, indexes 0 to 2 become closed.
    for (int i = 0; i < sys.Periods().Count() && i < 12; ++i) sys.Periods().SetClosed(i, i + 1 < n);
    if (progress) progress(QStringLiteral("账簿清理完毕！"), 6);
    r.outcome = ClearOutcome::Cleared;
    return r;
}

} // namespace gl::settings

/*
 * Supplies JzPosting with what it needs from a session. The options are copied when the run is
 * built, so a later change of them does not reach it. The trial-balance and blocker callbacks keep
 * a pointer to the session, which must therefore outlive the returned object.
 */
#include "PostingSession.h"

#include "JzBlockers.h"
#include "common/ledger/frmSSPHb.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "common/core/TaskCheck.h"

namespace gl::periodend {

int GetJzMonth(SysObject& sys)
{
    // Periods are indexed from 0, so month 1 is asked for as 0 and month 12 as 11.
    return GetJzMonth(sys.StartInfo().Year, sys.StartInfo().Period, sys.LoginInfo().Year,
                      [&sys](int m) { return sys.Periods().IsClosed(m - 1); });
}

JzPosting makeJzPosting(SysObject& sys, const LoginObject& login, QWidget* parent)
{
    JzOptions o;
    o.cashierSign = sys.AccInfo().CashierSign;
    o.masterSign = optionRuleU(sys.GetOption(QStringLiteral("GL"), QStringLiteral("bMasterSign")));
    o.cusByAR = sys.AccInfo().CusByAR;
    o.venByAP = sys.AccInfo().VenByAP;
    DbConnectionPtr conn = sys.AccConn();
    JzPosting jp(conn, login.UserName(), o);
    jp.setTaskCheck([](QString& id, int op) { return TaskCheck(id, op); });
    SysObject* s = &sys;
    jp.setTrialBalanceWindow([s, parent](int p) { return opening::QcBalance(*s, p, parent); });
    // JzSelect calls this when a selection leaves GL_mpostcond1 empty.
    jp.setBlockerList([s, conn, o, parent](int p, const procs::JzCondition& cond) {
        frmJzBlock dlg(conn, parent);
        dlg.iPer = p;
        dlg.Tcond = cond;
        dlg.masterSign = o.masterSign;
        dlg.cashierSign = o.cashierSign;
        dlg.monthText = s->Periods().MonthText(p - 1);
        dlg.exec();
    });
    return jp;
}

} // namespace gl::periodend

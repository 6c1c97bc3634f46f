#include "common/core/TaskCheck.h"

#include "common/core/Globals.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

namespace gl {

bool TaskCheck(QString& id, int op) { return TaskCheck(id, op, nullptr); }

bool TaskCheck(QString& id, int op, SysObject* session)
{
    if (gstrSysID == QLatin1String("GF") && id.startsWith(QLatin1String("GL")))
        id.replace(QLatin1Char('L'), QLatin1Char('F'));
    // A window of an earlier session begins and ends its tasks in that session.
    LoginObject* login = session && session->Login() ? session->Login().get() : gLoginObj.get();
    SysObject* sys = session ? session : gSysObj.get();
    if (!login) return false;
    if (login->TaskExec(id, op, 0)) return true;
    bool ok = false;
    if (login->ErrNumber() == leNoSuchTask) {
        ok = true;
    } else if (op != taskEnd) {
        // A function refused because another one runs gets the function's own text after the
        // name of who runs what, when known; other refusals (rights, database) show the login
        // object's text.
        const int n = login->ErrNumber();
        const bool conflict = n == leExclusiveRunning || n == leAccountExclusive || n == leYearExclusive;
        const QString described = login->ErrDescription().trimmed();
        const QString own = QStringLiteral("[") + (sys ? sys->AuthName(id) : id) + QStringLiteral("]功能暂时不能执行！");
        QString text;
        if (conflict) text = (described == LoginErrorText(n) ? QString() : described) + own;
        else text = described.isEmpty() ? own : login->ErrDescription();
        ui::MsgBox(text, ui::vbCritical, QStringLiteral("提示信息"));
    }
    login->ClearError();
    return ok;
}

bool TaskCheck(const QString& functionId, int op, SysObject* session)
{
    QString id = functionId;
    return TaskCheck(id, op, session);
}

bool TaskCheck(const QString& functionId, int op)
{
    QString id = functionId;
    return TaskCheck(id, op);
}

} // namespace gl

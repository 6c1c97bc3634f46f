#include "common/core/TaskCheck.h"

#include "common/core/Globals.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

namespace gl {

bool TaskCheck(QString& id, int op)
{
    if (gstrSysID == QLatin1String("GF") && id.startsWith(QLatin1String("GL")))
        id.replace(QLatin1Char('L'), QLatin1Char('F'));
    if (!gLoginObj) return false;
    if (gLoginObj->TaskExec(id, op, 0)) return true;
    bool ok = false;
    if (gLoginObj->ErrNumber() == leNoSuchTask) {
        ok = true;
    } else if (op != taskEnd) {
        // A function refused because another one runs gets the function's own text after the
        // name of who runs what, when known; other refusals (rights, database) show the login
        // object's text.
        const int n = gLoginObj->ErrNumber();
        const bool conflict = n == leExclusiveRunning || n == leAccountExclusive || n == leYearExclusive;
        const QString described = gLoginObj->ErrDescription().trimmed();
        const QString own = QStringLiteral("[") + (gSysObj ? gSysObj->AuthName(id) : id) + QStringLiteral("]功能暂时不能执行！");
        QString text;
        if (conflict) text = (described == LoginErrorText(n) ? QString() : described) + own;
        else text = described.isEmpty() ? own : gLoginObj->ErrDescription();
        ui::MsgBox(text, ui::vbCritical, QStringLiteral("提示信息"));
    }
    gLoginObj->ClearError();
    return ok;
}

bool TaskCheck(const QString& functionId, int op)
{
    QString id = functionId;
    return TaskCheck(id, op);
}

} // namespace gl

#include "PzRights.h"
#include "PzState.h"

#include "platform/ui/MsgBox.h"

namespace gl::pz {

void InitDataRights()
{
    PzCallState& c = pzc();
    c.rights = DataRightCache{};
    const bool assRight = pzsys().option(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    c.rights.noItemRights = !assRight;
    if (pzsys().isAdmin()) {
        c.rights.isAdmin = true;
        c.rights.noItemRights = true;
    }
}

bool HasDataRight(const QString& kind, const QString& code, const QString& cls, const QString& mode)
{
    const bool assRight = pzsys().option(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    if (!assRight || cls == QLatin1String("ch")) return true;
    return pzsys().hasRight(kind, code, cls, mode);
}

bool CheckBillerRight(const QString& billerName)
{
    return pzsys().hasRight(QStringLiteral("user"), billerName, QStringLiteral("0"), QStringLiteral("V"));
}

bool TaskBeginEnd(QString& id, int flag, bool showMessage)
{
    PzSession& s = pzsys();
    if (s.isGroupMode() && id.startsWith(QLatin1String("GL"), Qt::CaseInsensitive)) id.replace(QLatin1Char('L'), QLatin1Char('F'));
    if (s.taskExec(id, flag)) return true;
    bool result = false;
    if (flag != 0) {
        if (s.errNumber() == 22) {
            result = true;
        } else if (showMessage) {
            const QString d = s.errDescription();
            pzMsg(d.trimmed().isEmpty() ? QStringLiteral("[") + s.authName(id) + QStringLiteral("] 功能暂不能执行") : d,
                  ui::vbCritical);
        }
    }
    s.clearError();
    return result;
}

void AddCashFlowAuth()
{
    const QString id = pzsys().isGroupMode() ? QStringLiteral("GF0077") : QStringLiteral("GL0077");
    try {
        auto sys = pzsys().sysConn();
        if (!sys || !sys->tableExists(QStringLiteral("UA_Auth"))) return;
        sys->Execute(QStringLiteral("INSERT INTO UA_Auth (cAuth_id, cAuth_name) SELECT ?, ? WHERE NOT EXISTS "
                                    "(SELECT 1 FROM UA_Auth WHERE cAuth_id = ?)"),
                     {id, QStringLiteral("现金流量"), id});
    } catch (...) {
    }
}

} // namespace gl::pz

#include "common/DataRights.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/DataAuth.h"

namespace gl::common {

bool CheckDwAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& code, QString& prompt,
                 const QString& name)
{
    const bool cus = table.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0;
    if (!cus && table.compare(QLatin1String("vendor"), Qt::CaseInsensitive) != 0) return true;
    const QString kind = cus ? QStringLiteral("customer") : QStringLiteral("vendor");
    const QString refused = cus ? QStringLiteral("此操作员无客户：") : QStringLiteral("此操作员无供应商：");
    if (!code.trimmed().isEmpty()) {
        if (auth.HasRight(kind, code.trimmed())) return true;
        prompt = refused + name + QStringLiteral("的权限");
        return false;
    }
    DbRecordset rs = acc.OpenRecordset(cus ? QStringLiteral("SELECT cCusCode AS c, cCusAbbName AS n FROM customer ORDER BY cCusCode")
                                           : QStringLiteral("SELECT cVenCode AS c, cVenAbbName AS n FROM vendor ORDER BY cVenCode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (auth.HasRight(kind, rs.str(QStringLiteral("c")).trimmed())) continue;
        prompt = refused + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
        return false;
    }
    return true;
}

} // namespace gl::common

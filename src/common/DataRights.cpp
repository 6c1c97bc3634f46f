#include "common/DataRights.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"

#include <QVariantList>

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

namespace {

// The first department of the rows (code c, name n) the operator may not read: false with its prompt.
bool deptRowsReadable(DataAuth& auth, DbConnection& acc, const QString& sql, const QVariantList& params, QString& prompt)
{
    for (DbRecordset rs = acc.OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext()) {
        if (auth.HasRight(QStringLiteral("department"), rs.str(QStringLiteral("c")).trimmed())) continue;
        prompt = QStringLiteral("此操作员无部门：") + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
        return false;
    }
    return true;
}

} // namespace

bool CheckDwRangeAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& from, const QString& to,
                      QString& prompt)
{
    const bool cus = table.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0;
    const QString kind = cus ? QStringLiteral("customer") : QStringLiteral("vendor");
    const QString col = cus ? QStringLiteral("cCusCode") : QStringLiteral("cVenCode");
    QString a = from.trimmed(), b = to.trimmed();
    if (!a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) > 0) std::swap(a, b);
    QString sql = cus ? QStringLiteral("SELECT cCusCode AS c, cCusAbbName AS n FROM customer WHERE 1 = 1")
                      : QStringLiteral("SELECT cVenCode AS c, cVenAbbName AS n FROM vendor WHERE 1 = 1");
    QVariantList params;
    if (!a.isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(col);
        params << a;
    }
    if (!b.isEmpty()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(col);
        params << b;
    }
    const QString refused = cus ? QStringLiteral("此操作员无客户：") : QStringLiteral("此操作员无供应商：");
    for (DbRecordset rs = acc.OpenRecordset(sql + QStringLiteral(" ORDER BY ") + col, params); !rs.Eof(); rs.MoveNext()) {
        if (auth.HasRight(kind, rs.str(QStringLiteral("c")).trimmed())) continue;
        prompt = refused + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
        return false;
    }
    return true;
}

bool CheckDeptAuth(DataAuth& auth, DbConnection& acc, const QString& code, QString& prompt)
{
    return deptRowsReadable(auth, acc,
                            QStringLiteral("SELECT cDepCode AS c, cDepName AS n FROM department WHERE cDepCode LIKE ? ESCAPE '!' ORDER BY cDepCode"),
                            {likeEscape(code.trimmed()) + QLatin1Char('%')}, prompt);
}

bool CheckDeptRangeAuth(DataAuth& auth, DbConnection& acc, const QString& from, const QString& to, QString& prompt)
{
    if (auth.AuthSql(QStringLiteral("department")).none) {
        prompt = QStringLiteral("此操作员无任何部门权限！");
        return false;
    }
    QString a = from.trimmed(), b = to.trimmed();
    if (!a.isEmpty() && !b.isEmpty() && a.compare(b) > 0) std::swap(a, b);
    QString sql = QStringLiteral("SELECT cDepCode AS c, cDepName AS n FROM department WHERE 1 = 1");
    QVariantList params;
    if (!a.isEmpty()) {
        sql += QStringLiteral(" AND cDepCode >= ?");
        params << a;
    }
    if (!b.isEmpty()) {
        sql += QStringLiteral(" AND (cDepCode <= ? OR cDepCode LIKE ? ESCAPE '!')");
        params << b << likeEscape(b) + QLatin1Char('%');
    }
    return deptRowsReadable(auth, acc, sql + QStringLiteral(" ORDER BY cDepCode"), params, prompt);
}

bool CheckGridDeptPersonAuth(DataAuth& auth, DbConnection& acc, const QStringList& codes, const QString& kind, int mode,
                             QString& prompt)
{
    const bool dept = kind.compare(QLatin1String("Department"), Qt::CaseInsensitive) == 0;
    if (!dept && kind.compare(QLatin1String("Person"), Qt::CaseInsensitive) != 0) return true;
    for (qsizetype i = mode == 1 ? 1 : 0; i < codes.size(); ++i) {
        const QString code = codes.at(i).trimmed();
        if (dept) {
            if (!CheckDeptAuth(auth, acc, code, prompt)) return false;
            continue;
        }
        DbRecordset rs = code.isEmpty()
            ? acc.OpenRecordset(QStringLiteral("SELECT cPersonCode AS c, cPersonName AS n FROM person ORDER BY cPersonCode"))
            : acc.OpenRecordset(QStringLiteral("SELECT cPersonCode AS c, cPersonName AS n FROM person WHERE cPersonCode = ?"), {code});
        for (; !rs.Eof(); rs.MoveNext()) {
            if (auth.HasRight(QStringLiteral("person"), rs.str(QStringLiteral("c")).trimmed())) continue;
            prompt = QStringLiteral("此操作员无业务员") + rs.str(QStringLiteral("n")).trimmed() + QStringLiteral("的权限");
            return false;
        }
    }
    return true;
}

} // namespace gl::common

/*
 * Guards table and column names that arrive as data before they are spliced into SQL text. The
 * functions build on each other: the name's form is tested first, then the table is looked up in
 * the connection's catalogue, then the column among that table's columns. The is and find
 * functions answer false or "" for a bad name, while the others throw DbError 6.
 */
#include "platform/db/DataNames.h"

#include "platform/db/DbConnection.h"

#include <QRegularExpression>

namespace gl {

bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    return !name.isEmpty() && name.size() <= 128 && re.match(name).hasMatch();
}

QString plainName(const QString& name)
{
    if (!isPlainName(name)) throw DbError(6, QStringLiteral("名称不合法: %1").arg(name));
    return name;
}

bool isDataTable(DbConnection& c, const QString& table)
{
    // Only a company connection holds data tables: an unqualified name there resolves in the
    // company database first (SQLite's main, PostgreSQL's first schema of the search path).
    if (!isPlainName(table) || c.accId().isEmpty()) return false;
    return c.tableExists(table);
}

QString dataTable(DbConnection& c, const QString& table)
{
    if (!isPlainName(table)) throw DbError(6, QStringLiteral("名称不合法: %1").arg(table));
    if (!isDataTable(c, table)) throw DbError(6, QStringLiteral("表[%1]不存在").arg(table));
    return table;
}

QString findDataColumn(DbConnection& c, const QString& table, const QString& column)
{
    if (!isPlainName(column) || !isDataTable(c, table)) return {};
    // Case is ignored in the match, but the catalogue's own spelling is returned, so asking for
    // "CCODE" yields "cCode" if the table has it so.
    for (const QString& col : c.columns(table))
        if (col.compare(column, Qt::CaseInsensitive) == 0) return col;
    return {};
}

QString dataColumn(DbConnection& c, const QString& table, const QString& column)
{
    // The table is checked before the column, so a call with both wrong reports the table.
    dataTable(c, table);
    if (!isPlainName(column)) throw DbError(6, QStringLiteral("名称不合法: %1").arg(column));
    const QString col = findDataColumn(c, table, column);
    if (col.isEmpty()) throw DbError(6, QStringLiteral("字段[%1]不存在").arg(column));
    return col;
}

} // namespace gl

#pragma once
// Table and column names that come from data (user-defined item archives and fields, project
// class tables, memo columns, outside voucher tables): each is one plain identifier, with no
// schema, naming a table of the connection's own company database or a column of such a table.
// The system database, tempdb and other account sets are never reachable through them.
#include <QString>

namespace gl {

class DbConnection;

// Letters, digits and '_', not starting with a digit, at most 128 characters, no dot; the
// whole text is checked (a trailing line end is refused).
bool isPlainName(const QString& name);
// The name itself, or DbError 6 when it is not plain.
QString plainName(const QString& name);

// A plain name of a table (or view) of c's own company database. c must be a company
// connection; on the system database nothing counts as data.
bool isDataTable(DbConnection& c, const QString& table);
// The name itself, or DbError 6 ("表[...]不存在") when it is not a data table.
QString dataTable(DbConnection& c, const QString& table);

// The catalogue's spelling of column in the data table, "" when either is unknown.
QString findDataColumn(DbConnection& c, const QString& table, const QString& column);
// The same, or DbError 6 when the table or the column is unknown.
QString dataColumn(DbConnection& c, const QString& table, const QString& column);

} // namespace gl

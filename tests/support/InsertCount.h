#pragma once
// Counts the INSERT statements some work sends for one table, those that insert no row
// included: on SQLite from the connection's statement trace, on PostgreSQL by a statement
// trigger on the table (a statement trigger fires also for no row).
#include "platform/db/DbConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <functional>
#include <sqlite3.h>

namespace gl::test {

// The INSERT statements on table of a SQLite connection while the object lives.
class SqliteInsertTrace {
public:
    SqliteInsertTrace(const QSqlDatabase& db, const QString& table) : table_(table.toLower().toUtf8())
    {
        const QVariant h = db.driver()->handle();
        handle_ = *static_cast<sqlite3* const*>(h.constData());
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &SqliteInsertTrace::onStatement, this);
    }
    ~SqliteInsertTrace() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    SqliteInsertTrace(const SqliteInsertTrace&) = delete;
    SqliteInsertTrace& operator=(const SqliteInsertTrace&) = delete;
    int count() const { return count_; }

private:
    static int onStatement(unsigned, void* self, void*, void* text)
    {
        auto* t = static_cast<SqliteInsertTrace*>(self);
        const QByteArray sql = QByteArray(static_cast<const char*>(text)).trimmed().toLower();
        if (sql.startsWith("insert") && sql.contains(" into " + t->table_)) ++t->count_;
        return 0;
    }
    QByteArray table_;
    sqlite3* handle_ = nullptr;
    int count_ = 0;
};

// The INSERT statements on table that work sends through c.
inline int countInserts(DbConnection& c, const QString& table, const std::function<void()>& work)
{
    if (c.isSqlite()) {
        SqliteInsertTrace trace(c.database(), table);
        work();
        return trace.count();
    }
    const QString t = DbConnection::checkedIdentifier(table);
    c.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS test_insert_count (n integer)"));
    c.Execute(QStringLiteral("DELETE FROM test_insert_count"));
    c.Execute(QStringLiteral("INSERT INTO test_insert_count VALUES (0)"));
    c.Execute(QStringLiteral("CREATE OR REPLACE FUNCTION test_count_insert() RETURNS trigger AS $$ "
                             "BEGIN UPDATE test_insert_count SET n = n + 1; RETURN NULL; END $$ LANGUAGE plpgsql"));
    c.Execute(QStringLiteral("CREATE TRIGGER test_count_insert BEFORE INSERT ON %1 FOR EACH STATEMENT EXECUTE FUNCTION test_count_insert()").arg(t));
    work();
    const int n = c.scalar(QStringLiteral("SELECT n FROM test_insert_count")).toInt();
    c.Execute(QStringLiteral("DROP TRIGGER test_count_insert ON %1").arg(t));
    return n;
}

} // namespace gl::test

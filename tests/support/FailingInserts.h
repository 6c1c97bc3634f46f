#pragma once
// Inserts into a table that fail on SQLite and PostgreSQL alike, for tests of what a failed
// write leaves and says.
#include "platform/db/DbConnection.h"

#include <QString>

namespace gl::test {

// Makes every insert into table (or every write of the event given, "UPDATE") fail while the
// condition (on NEW) holds; removed by the guard.
class FailingInserts {
public:
    FailingInserts(DbConnection& c, const QString& table, const QString& when, const QString& event = QStringLiteral("INSERT"))
        : c_(c), table_(table)
    {
        if (c.isSqlite()) {
            c.Execute(QStringLiteral("CREATE TRIGGER boom BEFORE %3 ON %1 WHEN %2 BEGIN SELECT RAISE(ABORT, 'boom'); END").arg(table, when, event));
        } else {
            c.Execute(QStringLiteral("CREATE FUNCTION boom_f() RETURNS trigger AS $$ BEGIN IF %1 THEN RAISE EXCEPTION 'boom'; END IF;"
                                     " RETURN NEW; END $$ LANGUAGE plpgsql")
                          .arg(when));
            c.Execute(QStringLiteral("CREATE TRIGGER boom BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION boom_f()").arg(table, event));
        }
    }
    ~FailingInserts()
    {
        try {
            if (c_.isSqlite()) {
                c_.Execute(QStringLiteral("DROP TRIGGER boom"));
            } else {
                c_.Execute(QStringLiteral("DROP TRIGGER boom ON %1").arg(table_));
                c_.Execute(QStringLiteral("DROP FUNCTION boom_f()"));
            }
        } catch (...) {
        }
    }

private:
    DbConnection& c_;
    QString table_;
};

} // namespace gl::test

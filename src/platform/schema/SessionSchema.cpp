#include "SessionSchema.h"
#include "SchemaSteps.h"

#include "platform/db/DbConnection.h"

namespace gl::schema {
QList<TableDef> sessionSystemTables()
{
    QList<TableDef> t;
    // Live sessions: one row per running program, kept fresh by its heartbeat.
    t << TableDef(QStringLiteral("gl_session"))
             .text(QStringLiteral("cstation"), 12).notNull()
             .text(QStringLiteral("cacc_id"), 3)
             .integer(QStringLiteral("iyear"))
             .text(QStringLiteral("cuser_id"), 20)
             .text(QStringLiteral("chost"), 64)
             .bigint(QStringLiteral("ipid"))
             .bigint(QStringLiteral("nstart"))   // seconds since the epoch
             .bigint(QStringLiteral("nbeat"))    // last heartbeat, seconds since the epoch
             .key({QStringLiteral("cstation")});
    // Running functions per account set and year.
    t << TableDef(QStringLiteral("gl_task"))
             .identity()
             .text(QStringLiteral("cstation"), 12).notNull()
             .text(QStringLiteral("cacc_id"), 3).notNull()
             .integer(QStringLiteral("iyear")).notNull()
             .text(QStringLiteral("cauth_id"), 40).notNull()
             .text(QStringLiteral("cuser_id"), 20)
             .bigint(QStringLiteral("nstart"))
             .key({QStringLiteral("i_id")})
             .unique({QStringLiteral("cstation"), QStringLiteral("cacc_id"), QStringLiteral("iyear"), QStringLiteral("cauth_id")});
    // One row per account set and year; updated first by every task begin so that begins
    // of all workstations run one after another.
    t << TableDef(QStringLiteral("gl_taskgate"))
             .text(QStringLiteral("cacc_id"), 3).notNull()
             .integer(QStringLiteral("iyear")).notNull()
             .bigint(QStringLiteral("nseq"), QStringLiteral("0"))
             .key({QStringLiteral("cacc_id"), QStringLiteral("iyear")});
    return t;
}

void ensureSessionTables(DbConnection& sys)
{
    for (const TableDef& t : sessionSystemTables())
        if (!ownTableExists(sys, t.name())) createTable(sys, t);
}
} // namespace gl::schema

#pragma once
// Tables of the session layer (session registry, tasks, locks, reservations) that live in the
// system database. Included by the system database's layout.
#include "platform/db/Ddl.h"

#include <QList>

namespace gl {
class DbConnection;
}

namespace gl::schema {
QList<TableDef> sessionSystemTables();
// Creates those of them the system database lacks.
void ensureSessionTables(DbConnection& sys);
} // namespace gl::schema

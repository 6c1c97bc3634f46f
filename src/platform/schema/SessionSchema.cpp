#include "SessionSchema.h"

namespace gl::schema {
QList<TableDef> sessionSystemTables()
{
    return {};
}
} // namespace gl::schema

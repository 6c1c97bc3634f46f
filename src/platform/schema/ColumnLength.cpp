/*
 * Reads the declared company tables once into a map of text lengths, keyed by lower-case table and
 * column.
 */
#include "ColumnLength.h"

#include "SchemaSteps.h"

#include <QHash>
#include <mutex>

namespace gl::schema {

int companyTextLength(const QString& table, const QString& column)
{
    static QHash<QString, int> lengths;
    static std::once_flag once;
    // Two first callers cannot both fill the map; later calls only read it.
    std::call_once(once, [] {
        for (const TableDef& t : companyTablesV1())
            for (const ColumnDef& c : t.columns())
                if (c.type == ColType::Text && c.len > 0) lengths.insert(t.name().toLower() + QLatin1Char('.') + c.name.toLower(), c.len);
    });
    return lengths.value(table.toLower() + QLatin1Char('.') + column.toLower(), 0);
}

} // namespace gl::schema

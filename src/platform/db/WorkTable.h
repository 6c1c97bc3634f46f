#pragma once
// Work tables in tempdb: named from a base name, the station id and a suffix, visible to
// every connection, dropped by their owner or swept once their session is gone.
#include "DbConnection.h"
#include "Ddl.h"

#include <QSet>
#include <functional>
#include <QString>

namespace gl {

// Station ids look like "s" + 11 lower-case letters or digits.
bool isStationId(const QString& s);
QString newStationId();

// "base_station" or "base_station_suffix", without schema.
QString workTableName(const QString& base, const QString& station, const QString& suffix = {});
// Station part of a work-table name, or "" when the name is not a work table.
QString stationOfWorkTable(const QString& name);
// A random suffix of letters and digits, as the per-call work tables use.
QString randomSuffix(int len = 6);

class WorkTable {
public:
    // Creates tempdb.<name> from def's columns (def's own name is ignored); an old one is replaced.
    WorkTable(DbConnectionPtr conn, const TableDef& def, const QString& base, const QString& station,
              const QString& suffix = {});
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;
    // "tempdb.base_station_suffix", ready to use in SQL.
    const QString& name() const { return qualified_; }
    void drop();

private:
    DbConnectionPtr conn_;
    QString qualified_;
};

// Creates tempdb.<name> (bare name) with def's columns; replaces an old one.
QString createWorkTable(DbConnection& c, const TableDef& def, const QString& bareName);
// Drops every tempdb work table whose station is not live. Returns the number dropped.
int sweepWorkTables(DbConnection& c, const QSet<QString>& liveStations);
// The same with the question asked per station, after the tables are listed.
int sweepWorkTables(DbConnection& c, const std::function<bool(const QString&)>& isLive);

} // namespace gl

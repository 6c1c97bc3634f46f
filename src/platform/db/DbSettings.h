#pragma once
// Where an installation keeps its databases: SQLite files in a data folder, or schemas
// of one PostgreSQL database. The one place that knows connection parameters.
#include <QString>

namespace gl {

enum class Backend { SQLite, PostgreSQL };

struct DbSettings {
    Backend backend = Backend::SQLite;
    QString dataDir;    // SQLite: folder with kvsystem.db, KVDATA_<acc>_<year>.db, tempdb.db
    QString pgConnInfo; // PostgreSQL: libpq key=value text ("host=/var/run/postgresql dbname=tovrel")

    static QString defaultDataDir(); // $XDG_DATA_HOME/tovrel or ~/.local/share/tovrel
    static DbSettings sqlite(const QString& dir);
    static DbSettings postgres(const QString& connInfo);
    // From "--data DIR" / "--pg CONNINFO"; both empty gives the default data folder.
    static DbSettings fromOptions(const QString& dataDir, const QString& pgConnInfo);

    // Connection string as shown to users and stored in sessions: never holds a password.
    QString describe() const;

    static QString companyName(const QString& acc, int year); // "KVDATA_001_2026"
    QString sqliteFile(const QString& dbName) const;            // dataDir/<dbName>.db
};

} // namespace gl

/*
 * Fills the settings for one of two backends and derives display text, database names and file
 * paths from them. fromOptions chooses the factory, and the remaining functions read only what
 * that factory stored.
 */
#include "DbSettings.h"
#include "ConnInfo.h"

#include <QDir>
#include <QStandardPaths>

namespace gl {

QString DbSettings::defaultDataDir()
{
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable and one set to an empty string are treated alike.
    if (xdg.isEmpty()) xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return xdg + QStringLiteral("/tovrel");
}

DbSettings DbSettings::sqlite(const QString& dir)
{
    DbSettings s;
    s.backend = Backend::SQLite;
    s.dataDir = dir;
    return s;
}

DbSettings DbSettings::postgres(const QString& connInfo)
{
    DbSettings s;
    s.backend = Backend::PostgreSQL;
    s.pgConnInfo = connInfo;
    return s;
}

DbSettings DbSettings::fromOptions(const QString& dataDir, const QString& pgConnInfo)
{
    // A connection text wins when both options are given; the data folder is then dropped.
    if (!pgConnInfo.isEmpty()) return postgres(pgConnInfo);
    return sqlite(dataDir.isEmpty() ? defaultDataDir() : dataDir);
}

QString DbSettings::describe() const
{
    if (backend == Backend::SQLite) return QStringLiteral("sqlite:") + dataDir;
    return QStringLiteral("postgresql:") + maskConnInfo(pgConnInfo);
}

QString DbSettings::companyName(const QString& acc, int year)
{
    return QStringLiteral("KVDATA_%1_%2").arg(acc).arg(year);
}

QString DbSettings::sqliteFile(const QString& dbName) const
{
    return QDir(dataDir).filePath(dbName + QStringLiteral(".db"));
}

} // namespace gl

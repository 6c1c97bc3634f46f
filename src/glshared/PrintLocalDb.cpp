/*
 * Wraps one SQLite file behind a named Qt connection that is opened on demand. Both exec() and
 * rows() go through open(): a write creates a missing file, while a read reports no rows and
 * leaves the disk alone. Transactions are plain statements sent through exec(), so begin() also
 * creates the file, and each begin() needs one commit() or rollback() before the next.
 */
#include "PrintLocalDb.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace gl {

PrintLocalDb::PrintLocalDb(const QString& path) : path_(path)
{
    // Qt replaces a connection when its name is added again, so a unique name lets several
    // objects, even on the same file, live side by side.
    conn_ = QStringLiteral("prnlocal_") + QUuid::createUuid().toString(QUuid::Id128);
    open(false);
}

PrintLocalDb::~PrintLocalDb()
{
    if (!open_) return;
    {
        // The inner block ends this handle before removeDatabase(), which requires that no handle
        // to the connection is left.
        QSqlDatabase db = QSqlDatabase::database(conn_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(conn_);
}

// Const because rows() may have to open a file that appeared after construction; open_ is mutable
// for that reason.
bool PrintLocalDb::open(bool create) const
{
    if (open_) return true;
    if (!QFileInfo::exists(path_)) {
        if (!create) return false;
        // SQLite creates the file but not its folder.
        QDir().mkpath(QFileInfo(path_).absolutePath());
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn_);
    db.setDatabaseName(path_);
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString why = db.lastError().text();
        // Drops the handle so the name can be removed; open_ stays false and a later call can try
        // again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(conn_);
        throw DbError(3, QStringLiteral("不能打开文件 %1：%2").arg(path_, why));
    }
    open_ = true;
    return true;
}

// With columns a and b and a value for a only, the table gets both columns, but the INSERT names
// just a. Keys in values must match the column spelling exactly; others are ignored.
void PrintLocalDb::writeOneRow(const QString& table, const QStringList& columns, const QMap<QString, QString>& values)
{
    const QString t = DbConnection::checkedIdentifier(table);
    QStringList defs, names, marks;
    QVariantList params;
    for (const QString& c : columns) {
        const QString n = DbConnection::checkedIdentifier(c);
        defs << n + QStringLiteral(" TEXT");
        if (!values.contains(c)) continue;
        names << n;
        marks << QStringLiteral("?");
        params << values.value(c).left(255);
    }
    // SQLite can roll back DROP and CREATE, so a failed insert brings the old table back.
    begin();
    try {
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(t, defs.join(QLatin1Char(','))));
        // SQL allows no empty column list, so a row without values needs this form.
        if (names.isEmpty()) exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t));
        else exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), params);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

QString PrintLocalDb::quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString PrintLocalDb::defaultClientPath()
{
    return DbSettings::defaultDataDir() + QStringLiteral("/Vadeveza.db");
}

bool PrintLocalDb::tableExists(const QString& table) const
{
    return !rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                 {table})
                .isEmpty();
}

// Returns the number of affected rows, from which PrintSetupStore sees whether an UPDATE found its
// row.
qint64 PrintLocalDb::exec(const QString& sql, const QVariantList& params)
{
    open(true);
    QSqlQuery q(QSqlDatabase::database(conn_));
    if (!q.prepare(sql)) throw DbError(q.lastError().nativeErrorCode().toInt(), q.lastError().text(), sql);
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) throw DbError(q.lastError().nativeErrorCode().toInt(), q.lastError().text(), sql);
    return q.numRowsAffected();
}

QVector<QVariantMap> PrintLocalDb::rows(const QString& sql, const QVariantList& params) const
{
    // No file yet: nothing to read.
    if (!open(false)) return {};
    QSqlQuery q(QSqlDatabase::database(conn_));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().nativeErrorCode().toInt(), q.lastError().text(), sql);
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) throw DbError(q.lastError().nativeErrorCode().toInt(), q.lastError().text(), sql);
    QVector<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        // Of two columns whose names differ only in case, the later one wins.
        for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), q.value(i));
        out << m;
    }
    return out;
}

void PrintLocalDb::begin()
{
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the transaction.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void PrintLocalDb::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void PrintLocalDb::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
}

} // namespace gl

#pragma once
// The database kit: one connection to a company database (or the system database) with
// the system database and tempdb reachable by name on both backends. Every value is bound.
#include "DbError.h"
#include "DbSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlQuery;

namespace gl {

class DbRecordset;
class DbQuery;

enum RecordsetType {
    rsForwardOnly = 0,
    rsUpdatable = 2,   // Update writes at once
    rsReadOnly = 4,
};

class DbConnection : public std::enable_shared_from_this<DbConnection> {
public:
    // Company database of acc/year; kvsystem and tempdb reachable by prefix.
    // create: make the database (file or schema) when missing, else a missing one is an error.
    static std::shared_ptr<DbConnection> openCompany(const DbSettings& s, const QString& acc, int year, bool create = false);
    // System database; tempdb reachable by prefix.
    static std::shared_ptr<DbConnection> openSystem(const DbSettings& s, bool create = false);
    // Whether the company database of acc/year exists.
    static bool companyExists(const DbSettings& s, const QString& acc, int year);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    Backend backend() const { return settings_.backend; }
    bool isSqlite() const { return settings_.backend == Backend::SQLite; }
    const DbSettings& settings() const { return settings_; }
    QString Name() const { return name_; }
    QString ConnectString() const;       // without secrets
    QString mainSchema() const { return main_; } // "KVDATA_001_2026" or "kvsystem"
    QString accId() const { return acc_; }
    int year() const { return year_; }
    QSqlDatabase database() const;
    // A second, independent connection to the same database.
    std::shared_ptr<DbConnection> reopen() const;
    // A connection of its own for a long read outside a transaction (PostgreSQL): the one the
    // last such read used when it is free again, else a new one. Hand it back with
    // releaseReader: a connection takes a moment to open, and a book may open many reads.
    std::shared_ptr<DbConnection> readerConnection();
    // Ends the read's transaction; closes the connection unless it is kept for the next read.
    static void releaseReader(std::shared_ptr<DbConnection>& reader) noexcept;
    // On PostgreSQL an open connection with nothing left of its session is kept, idle, for
    // the next open of the same database by this thread (at most a few per process).
    void Close();
    // Closes the connection and ends its server session: the next open starts a new one.
    void CloseSession();
    bool isOpen() const;
    // Closes this thread's idle connections (those to the database of pgConnInfo, when given):
    // before a database is renamed, dropped or copied, which another session on it would stop.
    static void closeIdleConnections(const QString& pgConnInfo = {});

    // Client-side recordset positioned on the first row.
    DbRecordset OpenRecordset(const QString& sql, const QVariantList& params = {}, int type = rsReadOnly);
    // Runs a statement; returns rows affected.
    qint64 Execute(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Forward-only streaming cursor for large reads. On PostgreSQL another statement on the
    // connection makes it hold the rest of its rows in memory first: long reads that run
    // other statements alongside use a RowStream (RowScan.h).
    DbQuery query(const QString& sql, const QVariantList& params = {});
    // Runs an INSERT and returns the new identity value of column idCol.
    qint64 insertReturningId(const QString& sql, const QVariantList& params, const QString& idCol = QStringLiteral("i_id"));

    // Nested calls use save points; only the outermost commit makes the work durable.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const { return depth_; }
    // For a save that compares stored rows with what it read earlier and then writes: from
    // here to the end of the open transaction the rows of table that where selects stay as
    // they are, and another connection's lockRows on the same table waits, so that what is
    // read next for the compare is still so when it is written (rows added meanwhile by such
    // a save included). On PostgreSQL the rows are locked (waiting while another connection
    // holds one); SQLite's write transaction already keeps every other writer out. Only
    // inside a transaction; where is program text, its values bound.
    void lockRows(const QString& table, const QString& where, const QVariantList& params = {});

    // Catalogue. Names may be qualified ("tempdb.t", "kvsystem.ua_user").
    bool tableExists(const QString& table);
    QStringList columns(const QString& table);
    QStringList primaryKey(const QString& table);
    QStringList tables(const QString& schema); // schema "" = main/company
    void dropTable(const QString& table);       // if it exists; name checked

    // Maps cross-database names to this backend (KVDATA_<acc>_<year>.t, kvsystem.t, tempdb.t).
    QString translate(const QString& sql);
    // A name the program builds (work tables, its own columns): letters, digits, '_' and at
    // most one '.'. Names that come from data go through DataNames.h instead.
    static bool isSafeIdentifier(const QString& name);
    static QString checkedIdentifier(const QString& name); // throws DbError when unsafe

    // Has a PostgreSQL query still delivering rows read the rest into memory, so that the
    // next statement on the connection (also one sent past Qt's driver) cannot drop them.
    void holdPendingRows();
    // Prepares and runs sql with bound values; throws DbError. Used by recordsets and queries.
    QSqlQuery run(const QString& sql, const QVariantList& params, bool forwardOnly = true);
    // A parameter as the database is handed it: Money as its integer units, bool as 0/1, a
    // date and time as text on SQLite; anything else unchanged.
    QVariant boundValue(const QVariant& v) const;

private:
    DbConnection(const DbSettings& s, QString main, QString acc, int year);
    void open(bool create);
    void close(bool mayKeep);
    QString idleKey() const;
    void connectPostgres();
    void ensureAttached(const QString& schemaLower);
    std::pair<QString, QString> splitName(const QString& table) const; // (schema for catalogue, bare)

    DbSettings settings_;
    QString main_;
    QString acc_;
    int year_ = 0;
    QString name_;
    int depth_ = 0;
    std::shared_ptr<DbConnection> reader_; // kept for the next long read (readerConnection)
    DbQuery* streaming_ = nullptr; // a PostgreSQL query still delivering rows; held before the next statement
    friend class DbQuery;
    QStringList attached_;
};

using DbConnectionPtr = std::shared_ptr<DbConnection>;

// For its life, a SQLite connection reads its company file through a map of the file
// instead of copying every page into its own small page cache. A read that sums a whole
// year's lines takes a third to a half less time; posting, which writes the pages it
// reads, gains nothing, so only such reads ask for it. The mapped pages are the system's
// file cache (no memory of the process's own), though they count in its resident size
// while mapped. Nothing on PostgreSQL.
class MappedFileReads {
public:
    explicit MappedFileReads(DbConnection& c);
    ~MappedFileReads();
    MappedFileReads(const MappedFileReads&) = delete;
    MappedFileReads& operator=(const MappedFileReads&) = delete;
private:
    DbConnection* c_ = nullptr;
};

// Transaction guard: rolls back unless committed.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& c) : c_(c) { c_.BeginTrans(); }
    ~DbTransaction();
    void commit();
private:
    DbConnection& c_;
    bool done_ = false;
};

} // namespace gl

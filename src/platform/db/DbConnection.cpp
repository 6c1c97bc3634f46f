/*
 * Runs SQL on either a SQLite file or a PostgreSQL schema behind one interface built on Qt SQL.
 * Most statements pass through run, which rewrites database prefixes, refuses work in an abandoned
 * transaction, secures rows still being delivered and then binds the values. Transactions nest by
 * a depth counter: the outermost is a real one, deeper ones are savepoints. A registry shared by
 * the process records who has a transaction open, so that it can be rolled back from outside while
 * its owner still unwinds level by level. Closed PostgreSQL sessions wait in a second shared list
 * for reuse by the same thread.
 */
#include "DbConnection.h"
#include "DbRecordset.h"
#include "RowScan.h"
#include "TransactionWatch.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace gl {

namespace {
// Numbers the Qt connection names (gl1, gl2, ...). Qt finds a connection by its name, so two
// objects must never share one.
std::atomic<int> g_connCounter{0};

// The connections with an open transaction, each with the thread that uses it and whether the
// transaction was abandoned; and the long reads' own connections, which are not watched.
struct Watched {
    // The thread that began the transaction; openTransactions lists a transaction to this thread
    // only.
    std::thread::id thread;
    bool abandoned = false;
};
// Guards both g_open and g_readers. The idle list has a mutex of its own.
std::mutex g_watchMutex;
std::unordered_map<const DbConnection*, Watched> g_open;
std::unordered_set<const DbConnection*> g_readers;
std::atomic<int> g_abandoned{0}; // spares every statement the lock while none is

// Called with open = true when the depth goes from 0 to 1, and with false when the outermost level
// ends. Nested levels leave the entry as it is.
void watchTransaction(const DbConnection* c, bool open)
{
    std::lock_guard<std::mutex> lock(g_watchMutex);
    if (open) {
        if (!g_readers.count(c)) g_open[c] = Watched{std::this_thread::get_id(), false};
        return;
    }
    const auto it = g_open.find(c);
    // Normal for a reader connection, which was never entered.
    if (it == g_open.end()) return;
    // Keeps the counter equal to the number of abandoned entries; if it stayed too high,
    // statements would go on taking the lock for nothing.
    if (it->second.abandoned) --g_abandoned;
    g_open.erase(it);
}

bool isAbandoned(const DbConnection* c)
{
    if (g_abandoned.load() == 0) return false;
    std::lock_guard<std::mutex> lock(g_watchMutex);
    const auto it = g_open.find(c);
    return it != g_open.end() && it->second.abandoned;
}

// Shared by statements and commits, so a caller meets the same error 8 wherever it first notices
// the rollback.
DbError abandonedError(const QString& sql = {})
{
    return DbError(8, QStringLiteral("事务已回滚，操作未完成，请重试"), sql);
}

// libpq key=value text into its parts; values may be quoted with ''.
QHash<QString, QString> parseConnInfo(const QString& info)
{
    // Keys are stored in lower case and a repeated key keeps its last value. The text "Host=db1
    // password='a b'" gives host → db1 and password → a b.
    QHash<QString, QString> out;
    int i = 0;
    const int n = info.size();
    while (i < n) {
        while (i < n && info[i].isSpace()) ++i;
        int k = i;
        while (i < n && info[i] != QLatin1Char('=') && !info[i].isSpace()) ++i;
        QString key = info.mid(k, i - k).trimmed();
        while (i < n && info[i].isSpace()) ++i;
        if (i < n && info[i] == QLatin1Char('=')) ++i;
        while (i < n && info[i].isSpace()) ++i;
        QString val;
        if (i < n && info[i] == QLatin1Char('\'')) {
            ++i;
            while (i < n && info[i] != QLatin1Char('\'')) {
                // Skips the backslash and takes the next character as it is, so \' does not end
                // the quoted value.
                if (info[i] == QLatin1Char('\\') && i + 1 < n) ++i;
                val += info[i++];
            }
            // Steps over the closing quote. When the quote is never closed, i ends at n + 1, which
            // the i < n tests still handle.
            ++i;
        } else {
            while (i < n && !info[i].isSpace()) val += info[i++];
        }
        if (!key.isEmpty()) out.insert(key.toLower(), val);
    }
    return out;
}

// Turns a lower-case schema name into the base name of its SQLite file: kvdata_001_2024 becomes
// KVDATA_001_2024, where 7 is the length of the prefix. Other names, such as kvsystem, pass
// unchanged. The case matters on file systems that tell it apart.
QString sqlitePrefixFor(const QString& schemaLower)
{
    if (schemaLower.startsWith(QLatin1String("kvdata_")))
        return QStringLiteral("KVDATA_") + schemaLower.mid(7);
    return schemaLower;
}

// PostgreSQL connections closed in this process wait here, open and idle, for the next open
// of the same database and schema on the same thread: starting a server process for each
// connection costs far more than the statements most of them run. A connection is kept only
// when nothing of its session is left (no transaction, no rows still coming); its next owner
// checks that it still answers, else opens a new one.
struct IdleConn {
    QString name;
    QString key;
    // A Qt SQL connection may be used only by the thread that created it, so an idle one is handed
    // out to that thread alone.
    std::thread::id thread;
};
std::mutex g_idleMutex;
std::deque<IdleConn> g_idle; // the most recently closed last
constexpr std::size_t kIdleMax = 6;

void dropConnection(const QString& name)
{
    {
        // The handle lives in its own block because Qt wants no QSqlDatabase copy left when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString takeIdle(const QString& key)
{
    std::lock_guard<std::mutex> lock(g_idleMutex);
    // Searches from the back, so the most recently closed match is taken.
    for (auto it = g_idle.rbegin(); it != g_idle.rend(); ++it) {
        if (it->key == key && it->thread == std::this_thread::get_id()) {
            QString name = it->name;
            // A reverse iterator's base() points one element past the one it refers to, so the
            // next iterator's base() is the element to erase.
            g_idle.erase(std::next(it).base());
            return name;
        }
    }
    return {};
}

void putIdle(const QString& name, const QString& key)
{
    // Names are gathered under the lock and the connections closed after it is released, so other
    // threads do not wait for the network.
    QStringList drop;
    {
        std::lock_guard<std::mutex> lock(g_idleMutex);
        g_idle.push_back(IdleConn{name, key, std::this_thread::get_id()});
        // The oldest of this thread's go first; another thread's are closed by that thread.
        for (auto it = g_idle.begin(); g_idle.size() > kIdleMax && it != g_idle.end();) {
            // Only entries of the calling thread can go, so the list may stay above kIdleMax while
            // the rest belong to other threads. The connection just added can itself be dropped if
            // the others fill the list.
            if (it->thread == std::this_thread::get_id()) {
                drop << it->name;
                it = g_idle.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const QString& n : drop) dropConnection(n);
}

// Uses the driver's code as the error number when it is numeric: SQLSTATE 23505 gives 23505. A
// code such as 42P01 is no number, so the result is 2 (1 for a connection error) and the code is
// put in front of the message.
DbError errorOf(const QSqlError& e, const QString& sql)
{
    bool ok = false;
    int num = e.nativeErrorCode().toInt(&ok);
    if (!ok) num = e.type() == QSqlError::ConnectionError ? 1 : 2;
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (!e.nativeErrorCode().isEmpty() && !ok) text = e.nativeErrorCode() + QStringLiteral(": ") + text;
    return DbError(num, text, sql);
}
} // namespace

DbConnection::DbConnection(const DbSettings& s, QString main, QString acc, int year)
    : settings_(s), main_(std::move(main)), acc_(std::move(acc)), year_(year)
{
    // Only the name is set here. No Qt connection exists under it until open runs, and Close copes
    // with that.
    name_ = QStringLiteral("gl%1").arg(++g_connCounter);
}

DbConnection::~DbConnection() { Close(); }

void DbConnection::holdPendingRows()
{
    // Every statement passes here: none runs in an abandoned transaction.
    if (isAbandoned(this)) throw abandonedError();
    // A query still delivering rows would lose them to the next statement: it holds them first.
    if (streaming_) streaming_->holdRest();
}

// May leave a PostgreSQL session idle for reuse, whereas CloseSession always ends it.
void DbConnection::Close() { close(true); }

void DbConnection::CloseSession() { close(false); }

void DbConnection::close(bool mayKeep)
{
    if (streaming_) streaming_->unwatch();
    // A use count of 1 means no read is using the reader. Otherwise the read still holds it and
    // ends it through releaseReader.
    if (reader_ && reader_.use_count() == 1) reader_->Close();
    reader_.reset();
    // Has to be worked out before watchTransaction removes the entry, since isAbandoned would
    // answer false afterwards. An abandoned transaction was already rolled back and needs no
    // second ROLLBACK.
    const bool rollback = depth_ > 0 && !isAbandoned(this);
    if (depth_ > 0) watchTransaction(this, false);
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // The set is keyed by address, so an entry left behind would make a later connection at
        // the same address count as a reader.
        g_readers.erase(this);
    }
    // True after an earlier close or when open never got as far as adding the connection; this
    // makes closing twice harmless, as when the destructor follows Close.
    if (!QSqlDatabase::contains(name_)) {
        depth_ = 0;
        return;
    }
    const bool abandoned = depth_ > 0 && !rollback;
    bool keep = mayKeep && settings_.backend == Backend::PostgreSQL && !abandoned && !streaming_;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        keep = keep && db.isOpen();
        if (db.isOpen() && rollback) {
            QSqlQuery q(db);
            // The ROLLBACK stands left of && so that it runs even when the session will not be
            // kept. If it fails, the session is not kept either.
            keep = q.exec(QStringLiteral("ROLLBACK")) && keep;
        }
    }
    depth_ = 0;
    // Attachments belong to the session that ends here; a later open has to make them again.
    attached_.clear();
    if (keep) {
        putIdle(name_, idleKey());
        name_ = QStringLiteral("gl%1").arg(++g_connCounter); // closed: this name is nobody's
        return;
    }
    dropConnection(name_);
}

// Two connections can share a session only if both the connection text and the schema agree. The
// control character between them keeps the two parts from running together.
QString DbConnection::idleKey() const
{
    return settings_.pgConnInfo + QChar(0x1f) + main_.toLower();
}

void DbConnection::closeIdleConnections(const QString& pgConnInfo)
{
    // The separator is part of the prefix so that "port=543" does not also match the keys of
    // "port=5432". An empty text gives an empty prefix, which matches every key.
    const QString prefix = pgConnInfo.isEmpty() ? QString() : pgConnInfo + QChar(0x1f);
    QStringList drop;
    {
        std::lock_guard<std::mutex> lock(g_idleMutex);
        for (auto it = g_idle.begin(); it != g_idle.end();) {
            // Idle connections of other threads stay in the list, as they may be closed only
            // there.
            if (it->thread == std::this_thread::get_id() && it->key.startsWith(prefix)) {
                drop << it->name;
                it = g_idle.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const QString& n : drop) dropConnection(n);
}

bool DbConnection::isOpen() const
{
    // The second argument, false, keeps Qt from opening the connection merely because it is asked
    // about.
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase DbConnection::database() const { return QSqlDatabase::database(name_, false); }

QString DbConnection::ConnectString() const
{
    return settings_.describe() + QStringLiteral(";database=") + main_;
}

bool DbConnection::companyExists(const DbSettings& s, const QString& acc, int year)
{
    const QString name = DbSettings::companyName(acc, year);
    // On SQLite a company database is a file, so no connection is needed to find out. PostgreSQL
    // has to be asked through the system connection, whose own failure to open reaches the caller
    // as a DbError.
    if (s.backend == Backend::SQLite) return QFileInfo::exists(s.sqliteFile(name));
    auto sys = openSystem(s);
    return sys->scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"),
                       {name.toLower()}).toInt() > 0;
}

std::shared_ptr<DbConnection> DbConnection::openCompany(const DbSettings& s, const QString& acc, int year, bool create)
{
    // Exactly three ASCII digits, such as "001". The text becomes part of file and schema names,
    // so nothing else may get through.
    static const QRegularExpression accRe(QStringLiteral("\\A[0-9]{3}\\z"));
    if (!accRe.match(acc).hasMatch() || year < 1900 || year > 9999)
        throw DbError(3, QStringLiteral("账套号或年度不正确: %1 %2").arg(acc).arg(year));
    std::shared_ptr<DbConnection> c(new DbConnection(s, DbSettings::companyName(acc, year), acc, year));
    // If open throws, the shared pointer destroys the object and its destructor closes whatever
    // was opened.
    c->open(create);
    return c;
}

std::shared_ptr<DbConnection> DbConnection::openSystem(const DbSettings& s, bool create)
{
    // The account number is empty and the year 0, as the system database belongs to no account
    // set.
    std::shared_ptr<DbConnection> c(new DbConnection(s, QStringLiteral("kvsystem"), QString(), 0));
    c->open(create);
    return c;
}

// Gives a second, independent session on the same database. It does not take part in this
// connection's transaction and so does not see its uncommitted changes.
std::shared_ptr<DbConnection> DbConnection::reopen() const
{
    std::shared_ptr<DbConnection> c(new DbConnection(settings_, main_, acc_, year_));
    c->open(false);
    return c;
}

std::shared_ptr<DbConnection> DbConnection::readerConnection()
{
    // The kept reader is handed out only if nobody else holds it, it is open and it has no
    // transaction. The returned copy raises the use count to 2, so a second read started meanwhile
    // gets another connection.
    if (reader_ && reader_.use_count() == 1 && reader_->isOpen() && reader_->depth_ == 0) return reader_;
    auto c = reopen();
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // Has to happen before the reader begins a transaction, because watchTransaction consults
        // this set at that moment.
        g_readers.insert(c.get());
    }
    // A kept reader that is still in use stays in its place; the new connection then belongs to
    // its caller alone and is closed by releaseReader.
    if (!reader_ || reader_.use_count() == 1) reader_ = c;
    return c;
}

void DbConnection::releaseReader(std::shared_ptr<DbConnection>& reader) noexcept
{
    if (!reader) return;
    try {
        // Ends the read's transaction, as readerConnection hands the reader out again only at
        // depth 0.
        reader->Rollback();
        // Two owners: the read and the connection that keeps it for the next one.
        if (reader.use_count() <= 1) reader->Close();
    } catch (...) {
        try {
            // After a failed rollback the state of the session is unknown, so it is ended and not
            // left idle for another owner.
            reader->CloseSession();
        } catch (...) {
        }
    }
    reader.reset();
}

void DbConnection::open(bool create)
{
    if (settings_.backend == Backend::SQLite) {
        if (create) QDir().mkpath(settings_.dataDir);
        const QString file = settings_.sqliteFile(main_);
        // SQLite would create a missing file on opening, so its absence has to be noticed
        // beforehand.
        if (!create && !QFileInfo::exists(file))
            throw DbError(4, QStringLiteral("数据库不存在: %1").arg(file));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        // A statement that meets another connection's lock waits up to 30 seconds before it fails
        // as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open()) {
            // The error is copied first, since Close removes the connection it is read from.
            DbError e = errorOf(db.lastError(), {});
            Close();
            throw e;
        }
        // With a write-ahead log, readers and a writer do not block each other.
        Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        Execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // On the system connection kvsystem is the main database itself. A company connection
        // attaches it if the file exists; otherwise a later statement naming it gets error 4.
        if (main_ != QLatin1String("kvsystem")) {
            if (QFileInfo::exists(settings_.sqliteFile(QStringLiteral("kvsystem"))))
                ensureAttached(QStringLiteral("kvsystem"));
        }
        // Done while no transaction is open, since ensureAttached refuses new databases inside
        // one.
        ensureAttached(QStringLiteral("tempdb"));
        return;
    }

    bool reused = false;
    // Each failed attempt takes one entry off the idle list, so the loop ends with a working
    // session or with none left.
    while (!reused) {
        const QString idle = takeIdle(idleKey());
        if (idle.isEmpty()) break;
        const QString fresh = name_;
        name_ = idle;
        try {
            // Doubles as the test whether the server still answers.
            Execute(QStringLiteral("SET client_min_messages TO WARNING"));
            reused = true;
        } catch (const DbError&) {
            dropConnection(idle); // the server ended it meanwhile
            // Returns to the unused name, under which the next attempt or connectPostgres goes on.
            name_ = fresh;
        }
    }
    if (!reused) connectPostgres();
    const QString schema = main_.toLower();
    // CREATE SCHEMA IF NOT EXISTS is not safe against a second connection doing the same at
    // that moment: a failure is fine when the schema is there afterwards.
    auto ensureSchema = [this](const QString& name) {
        const QString exists = QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?");
        if (scalar(exists, {name}).toInt() > 0) return;
        try {
            Execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(checkedIdentifier(name)));
        } catch (const DbError&) {
            if (scalar(exists, {name}).toInt() == 0) throw;
        }
    };
    ensureSchema(QStringLiteral("tempdb"));
    if (create) {
        ensureSchema(schema);
    } else if (scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"),
                      {schema}).toInt() == 0) {
        Close();
        throw DbError(4, QStringLiteral("数据库不存在: %1").arg(main_));
    }
    // Set on every open, reused session or not. Unqualified names then resolve in this schema
    // first and in public after it.
    Execute(QStringLiteral("SET search_path TO %1, public").arg(checkedIdentifier(schema)));
}

void DbConnection::connectPostgres()
{
    const auto info = parseConnInfo(settings_.pgConnInfo);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    QStringList opts;
    // Five keys have setters of their own in Qt; the others are passed on as options joined with
    // ';', such as sslmode=require;connect_timeout=5.
    for (auto it = info.begin(); it != info.end(); ++it) {
        const QString& k = it.key();
        if (k == QLatin1String("host")) db.setHostName(it.value());
        else if (k == QLatin1String("port")) db.setPort(it.value().toInt());
        else if (k == QLatin1String("dbname")) db.setDatabaseName(it.value());
        else if (k == QLatin1String("user")) db.setUserName(it.value());
        else if (k == QLatin1String("password")) db.setPassword(it.value());
        else opts << k + QLatin1Char('=') + it.value();
    }
    if (!opts.isEmpty()) db.setConnectOptions(opts.join(QLatin1Char(';')));
    if (!db.open()) {
        DbError e = errorOf(db.lastError(), {});
        Close();
        throw e;
    }
    Execute(QStringLiteral("SET client_min_messages TO WARNING"));
}

void DbConnection::ensureAttached(const QString& schemaLower)
{
    if (settings_.backend != Backend::SQLite) return;
    if (attached_.contains(schemaLower)) return;
    // A database first needed inside a transaction is refused with error 5. Code that uses another
    // account set in a transaction must have named it before BeginTrans; one already attached
    // passes the test above.
    if (depth_ > 0)
        throw DbError(5, QStringLiteral("事务中不能打开其他数据库: %1").arg(schemaLower));
    const QString file = settings_.sqliteFile(sqlitePrefixFor(schemaLower));
    // tempdb is exempt because attaching it creates its file when there is none.
    if (schemaLower != QLatin1String("tempdb") && !QFileInfo::exists(file))
        throw DbError(4, QStringLiteral("数据库不存在: %1").arg(sqlitePrefixFor(schemaLower)));
    QSqlQuery q(database());
    // The file name can be bound as a value but the schema name cannot, so the latter goes through
    // the identifier check.
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(checkedIdentifier(schemaLower)));
    q.addBindValue(file);
    if (!q.exec()) throw errorOf(q.lastError(), q.lastQuery());
    // Noted only after the ATTACH succeeded, so a failed one is tried again next time.
    attached_ << schemaLower;
    QSqlQuery w(database());
    w.exec(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(schemaLower));
}

// Rewrites database prefixes for SQLite, where the connection's own database is called main. On
// KVDATA_001_2024, "KVDATA_001_2024.a JOIN KVDATA_001_2023.b" becomes "main.a JOIN
// kvdata_001_2023.b", and the 2023 file is attached on the way. That can throw error 4 or 5 before
// the statement itself runs.
QString DbConnection::translate(const QString& sql)
{
    if (settings_.backend != Backend::SQLite) return sql;
    // tempdb is not in the pattern, as it is attached under that very name at opening.
    static const QRegularExpression re(QStringLiteral("\\b(kvdata_[0-9]+_[0-9]+|kvsystem)\\."),
                                       QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(QLatin1Char('.'))) return sql;
    QString out;
    out.reserve(sql.size());
    int last = 0;
    auto it = re.globalMatch(sql);
    bool changed = false;
    while (it.hasNext()) {
        auto m = it.next();
        const QString schema = m.captured(1).toLower();
        QString repl;
        if (schema == main_.toLower()) repl = QStringLiteral("main.");
        else {
            ensureAttached(schema);
            repl = schema + QLatin1Char('.');
        }
        // Copies the text between the previous match and this one, then the replacement; the tail
        // follows after the loop.
        out += sql.mid(last, m.capturedStart() - last) + repl;
        last = m.capturedEnd();
        changed = true;
    }
    if (!changed) return sql;
    out += sql.mid(last);
    return out;
}

bool DbConnection::isSafeIdentifier(const QString& name)
{
    // The whole text: "$" alone would let a trailing line end through.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?")));
    // The limit of 128 counts the schema, the dot and the name together. Empty text fails the
    // pattern.
    return name.size() <= 128 && re.match(name).hasMatch();
}

// For names spliced into SQL, where parameters cannot stand: the name comes back unchanged or
// DbError 6 is thrown.
QString DbConnection::checkedIdentifier(const QString& name)
{
    if (!isSafeIdentifier(name)) throw DbError(6, QStringLiteral("名称不合法: %1").arg(name));
    return name;
}

QSqlQuery DbConnection::run(const QString& sql, const QVariantList& params, bool forwardOnly)
{
    QSqlDatabase db = database();
    if (!db.isOpen()) throw DbError(1, QStringLiteral("数据库连接已关闭"), sql);
    const QString text = translate(sql);
    holdPendingRows();
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    // Makes the driver deliver numeric values as text, so that large or exact decimals are not
    // rounded through double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (params.isEmpty()) {
        // Without parameters the text is executed directly, with no prepare step. Errors carry the
        // caller's sql, not the translated text.
        if (!q.exec(text)) throw errorOf(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(text)) throw errorOf(q.lastError(), sql);
    for (const QVariant& v : params) q.addBindValue(boundValue(v));
    if (!q.exec()) throw errorOf(q.lastError(), sql);
    return q;
}

QVariant DbConnection::boundValue(const QVariant& v) const
{
    // Amounts travel as their raw integer, so no floating-point value is involved.
    if (v.metaType() == QMetaType::fromType<Money>()) return QVariant::fromValue<qlonglong>(v.value<Money>().raw());
    // A fixed text form, such as 2024-03-05 14:07:09, lets SQLite compare and sort times as
    // strings. Milliseconds are dropped.
    if (v.typeId() == QMetaType::QDateTime && settings_.backend == Backend::SQLite)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    return v;
}

DbRecordset DbConnection::OpenRecordset(const QString& sql, const QVariantList& params, int type)
{
    return DbRecordset::open(*this, sql, params, type);
}

qint64 DbConnection::Execute(const QString& sql, const QVariantList& params)
{
    // On PostgreSQL statements with parameters take a path of their own and do not go through run.
    if (settings_.backend == Backend::PostgreSQL && !params.isEmpty()) return pgExecuteOnce(*this, sql, params);
    QSqlQuery q = run(sql, params, true);
    return q.numRowsAffected();
}

QVariant DbConnection::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = run(sql, params, true);
    if (q.next()) return q.value(0);
    // No row gives an invalid QVariant, whose toInt() is 0, as it is for NULL. Callers that must
    // tell a missing row from zero have to test the variant.
    return {};
}

DbQuery DbConnection::query(const QString& sql, const QVariantList& params)
{
    DbQuery q(std::make_unique<QSqlQuery>(run(sql, params, true)));
    q.watchedBy(this);
    return q;
}

qint64 DbConnection::insertReturningId(const QString& sql, const QVariantList& params, const QString& idCol)
{
    if (settings_.backend == Backend::PostgreSQL) {
        // The new id comes back with the INSERT itself. If no row was inserted, as with ON
        // CONFLICT DO NOTHING, the result is 0.
        QSqlQuery q = run(sql + QStringLiteral(" RETURNING ") + checkedIdentifier(idCol), params, true);
        if (q.next()) return q.value(0).toLongLong();
        return 0;
    }
    QSqlQuery q = run(sql, params, true);
    return q.lastInsertId().toLongLong();
}

void DbConnection::BeginTrans()
{
    if (isAbandoned(this)) {
        // Inside an abandoned transaction a nested one only counts, to be ended with it.
        ++depth_;
        return;
    }
    if (depth_ == 0)
        Execute(settings_.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        Execute(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    // Raised only after the statement succeeded, so a failed BEGIN leaves the depth unchanged. The
    // savepoint is named after the depth before the increase: the second level creates sp1, and
    // its end counts down to 1 and finds sp1 again.
    if (++depth_ == 1) watchTransaction(this, true);
}

void DbConnection::CommitTrans()
{
    if (depth_ <= 0) throw DbError(7, QStringLiteral("没有可以提交的事务"));
    if (isAbandoned(this)) {
        // Each level of an abandoned transaction counts down and throws; the entry goes with the
        // outermost, after which the connection can be used again.
        if (--depth_ == 0) watchTransaction(this, false);
        throw abandonedError();
    }
    // The depth goes down before the statement runs, so the level counts as ended even if COMMIT
    // or RELEASE fails.
    if (--depth_ == 0) {
        watchTransaction(this, false);
        try {
            Execute(QStringLiteral("COMMIT"));
        } catch (...) {
            // A failed COMMIT may leave the transaction open on the server. The rollback's own
            // error is swallowed so that the caller gets the one from COMMIT.
            try { Execute(QStringLiteral("ROLLBACK")); } catch (...) {}
            throw;
        }
    } else {
        Execute(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
    }
}

void DbConnection::Rollback()
{
    // Without a transaction this does nothing, so cleanup code may call it unconditionally.
    if (depth_ <= 0) return;
    // Read before watchTransaction, which removes the entry holding the flag.
    const bool abandoned = isAbandoned(this);
    if (--depth_ == 0) watchTransaction(this, false);
    if (abandoned) return;
    if (depth_ == 0) Execute(QStringLiteral("ROLLBACK"));
    else {
        Execute(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth_));
        // ROLLBACK TO undoes the changes but keeps the savepoint; RELEASE removes it, so the next
        // nested level can use the name afresh.
        Execute(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
    }
}

// The where text enters the statement as it stands, so values belong in params. The locks last
// until the outermost transaction ends.
void DbConnection::lockRows(const QString& table, const QString& where, const QVariantList& params)
{
    if (depth_ <= 0) throw DbError(7, QStringLiteral("行锁只能在事务中使用"));
    checkedIdentifier(table);
    // BEGIN IMMEDIATE already keeps other writers out of the SQLite file.
    if (settings_.backend == Backend::SQLite) return;
    // One key per table of the account set: a save of rows not stored yet is kept apart too.
    const QString name = (table.contains(QLatin1Char('.')) ? table : main_ + QLatin1Char('.') + table).toLower();
    // Bare and qualified spellings lead to the same key: on KVDATA_001_2024 both "Vouch" and
    // "KVDATA_001_2024.Vouch" give kvdata_001_2024.vouch.
    scalar(QStringLiteral("SELECT pg_advisory_xact_lock(18252, hashtext(?))"), {name});
    run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE").arg(table, where), params);
}

// Outermost transactions of the calling thread only. Reader connections are never listed, and
// abandoned ones are left out.
QList<DbConnection*> openTransactions()
{
    QList<DbConnection*> out;
    std::lock_guard<std::mutex> lock(g_watchMutex);
    for (const auto& [c, w] : g_open)
        if (w.thread == std::this_thread::get_id() && !w.abandoned) out << const_cast<DbConnection*>(c);
    return out;
}

void abandonTransaction(DbConnection& c)
{
    // A second call has no effect, so g_abandoned rises once per transaction.
    if (c.transactionDepth() == 0 || isAbandoned(&c)) return;
    // Rows a query still delivers are read first: the rollback would drop them.
    c.holdPendingRows();
    // Sent past Execute and Rollback so that depth_ stays as it was: the owner's pending
    // CommitTrans and Rollback calls still have levels to count down.
    QSqlQuery q(c.database());
    q.exec(QStringLiteral("ROLLBACK"));
    std::lock_guard<std::mutex> lock(g_watchMutex);
    const auto it = g_open.find(&c);
    if (it == g_open.end()) return; // a long read's own connection: rolled back, nothing to break
    it->second.abandoned = true;
    ++g_abandoned;
}


// Splits a name into schema and bare name, the connection's own database being the default. On
// KVDATA_001_2024 "Vouch" gives {main, Vouch} on SQLite and {kvdata_001_2024, Vouch} on
// PostgreSQL. The bare name keeps its case, so PostgreSQL lookups lower it themselves.
std::pair<QString, QString> DbConnection::splitName(const QString& table) const
{
    checkedIdentifier(table);
    int dot = table.indexOf(QLatin1Char('.'));
    QString schema = dot < 0 ? QString() : table.left(dot).toLower();
    QString bare = dot < 0 ? table : table.mid(dot + 1);
    if (schema.isEmpty() || schema == main_.toLower())
        schema = settings_.backend == Backend::SQLite ? QStringLiteral("main") : main_.toLower();
    return {schema, bare};
}

bool DbConnection::tableExists(const QString& table)
{
    auto [schema, bare] = splitName(table);
    if (settings_.backend == Backend::SQLite) {
        if (schema != QLatin1String("main")) ensureAttached(schema);
        return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)")
                          .arg(schema),
                      {bare}).toInt() > 0;
    }
    // Unquoted names are stored in lower case by PostgreSQL, so the lookup uses that form.
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = ? AND table_name = ?"),
                  {schema, bare.toLower()}).toInt() > 0;
}

QStringList DbConnection::columns(const QString& table)
{
    auto [schema, bare] = splitName(table);
    QStringList out;
    if (settings_.backend == Backend::SQLite) {
        if (schema != QLatin1String("main")) ensureAttached(schema);
        // Field 1 of table_info is the column name. An unknown table yields no rows, hence an
        // empty list and no error.
        QSqlQuery q = run(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, bare), {});
        while (q.next()) out << q.value(1).toString();
        return out;
    }
    QSqlQuery q = run(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = ? AND table_name = ? ORDER BY ordinal_position"),
                      {schema, bare.toLower()});
    while (q.next()) out << q.value(0).toString();
    return out;
}

QStringList DbConnection::primaryKey(const QString& table)
{
    auto [schema, bare] = splitName(table);
    QStringList out;
    if (settings_.backend == Backend::SQLite) {
        if (schema != QLatin1String("main")) ensureAttached(schema);
        QSqlQuery q = run(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, bare), {});
        // Field 5 of table_info is the column's place in the key, counted from 1, or 0 outside it.
        // The map sorts by that place: PRIMARY KEY (b, a) gives b, a whatever the order in the
        // table.
        QMap<int, QString> pk;
        while (q.next())
            if (q.value(5).toInt() > 0) pk.insert(q.value(5).toInt(), q.value(1).toString());
        return pk.values();
    }
    QSqlQuery q = run(QStringLiteral(
        "SELECT k.column_name FROM information_schema.table_constraints c "
        "JOIN information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
        " AND k.table_schema = c.table_schema AND k.table_name = c.table_name "
        "WHERE c.constraint_type = 'PRIMARY KEY' AND c.table_schema = ? AND c.table_name = ? "
        "ORDER BY k.ordinal_position"), {schema, bare.toLower()});
    while (q.next()) out << q.value(0).toString();
    return out;
}

QStringList DbConnection::tables(const QString& schemaIn)
{
    QString schema = schemaIn.isEmpty() ? QString() : schemaIn.toLower();
    QStringList out;
    if (settings_.backend == Backend::SQLite) {
        // An empty name means the connection's own database. Another one is checked as an
        // identifier and attached before its catalogue is read.
        if (schema.isEmpty() || schema == main_.toLower()) schema = QStringLiteral("main");
        else ensureAttached(checkedIdentifier(schema));
        QSqlQuery q = run(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name").arg(schema), {});
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    if (schema.isEmpty()) schema = main_.toLower();
    // Tables only, as on SQLite: the schema's views are no tables.
    QSqlQuery q = run(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ? AND table_type = 'BASE TABLE'"
                                     " ORDER BY table_name"), {schema});
    while (q.next()) out << q.value(0).toString();
    return out;
}

void DbConnection::dropTable(const QString& table)
{
    checkedIdentifier(table);
    // Going through Execute, a name with another account set's prefix is translated as in other
    // statements. A missing table is no error.
    Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
}

// As much of the file as SQLite will map (its limit on Linux is just under 2 GiB); a file
// larger than that is read through the map up to there.
MappedFileReads::MappedFileReads(DbConnection& c)
{
    if (!c.isSqlite()) return;
    c.Execute(QStringLiteral("PRAGMA main.mmap_size=2147418112"));
    c_ = &c;
}

MappedFileReads::~MappedFileReads()
{
    if (!c_) return;
    try {
        // Turns the mapping off again. An error is swallowed, as a destructor must not throw.
        c_->Execute(QStringLiteral("PRAGMA main.mmap_size=0"));
    } catch (...) {
    }
}

DbTransaction::~DbTransaction()
{
    // Leaving the scope without commit, by return or exception, undoes this one level only.
    if (!done_) {
        try { c_.Rollback(); } catch (...) {}
    }
}

void DbTransaction::commit()
{
    // Set before CommitTrans, because a failing commit has already lowered the depth; a Rollback
    // from the destructor would then end an enclosing level too.
    done_ = true;
    c_.CommitTrans();
}

} // namespace gl

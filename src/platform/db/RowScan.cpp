/*
 * Reads query results row by row through the native SQLite and PostgreSQL handles beneath Qt's
 * driver. RowScan steps a SQLite statement or takes PostgreSQL rows in single-row mode, which
 * occupies the connection until the read ends or the object goes. RowStream uses a RowScan on
 * SQLite; on PostgreSQL it fetches batches through a cursor or holds one complete result, leaving
 * the connection usable between calls. In both, next() must return true before the column getters
 * have a row to read. Parameters pass through the connection's boundValue and the statement
 * through its translate before either reaches the database.
 */
#include "platform/db/RowScan.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtNumeric>
#include <QSqlDriver>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace gl {

// Reads a leading yyyy-MM-dd directly from the bytes and ignores what follows, so "2024-03-05
// 10:20:30" gives 5 March 2024. Other layouts, and impossible dates such as 2024-02-30, go on to
// variantToDate; empty text gives a null date.
QDate dateOfDbText(QByteArrayView t)
{
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
        const auto num = [&t](int from, int n) {
            int v = 0;
            for (int i = from; i < from + n; ++i) {
                if (t[i] < '0' || t[i] > '9') return -1;
                v = v * 10 + (t[i] - '0');
            }
            return v;
        };
        const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
        if (y >= 0 && m >= 0 && d >= 0) {
            const QDate date(y, m, d);
            if (date.isValid()) return date;
        }
    }
    return t.isEmpty() ? QDate() : variantToDate(QVariant(QString::fromUtf8(t.data(), t.size())));
}

namespace {

// The handle of the library under Qt's driver, when it is of the named kind.
template <typename H>
H* nativeHandle(DbConnection& c, std::initializer_list<const char*> typeNames)
{
    const QVariant v = c.database().driver()->handle();
    if (!v.isValid()) return nullptr;
    // The variant holds the pointer itself, so constData() is the address of a pointer and is read
    // through once. The type name is compared first because the cast has no check of its own.
    for (const char* name : typeNames)
        if (qstrcmp(v.typeName(), name) == 0) return *static_cast<H* const*>(v.constData());
    return nullptr;
}

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A bound value the database receives as NULL: as Qt's driver binds them, a null string,
// byte array or invalid date counts as NULL too.
bool boundNull(const QVariant& v)
{
    // In Qt 6 this does not look inside the held object: a variant with a null QString is not null
    // itself, hence the checks by type below.
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// A bound value as text, the way the database reads a literal of its type.
QByteArray valueText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toUtf8();
    // Spelled out because Qt::ISODate would drop the milliseconds.
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    default: return v.toString().toUtf8();
    }
}

// The whole text as a number of type T; what names the kind in the error.
template <typename T>
T parseWhole(QByteArrayView text, const QString& what)
{
    T out = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it cannot use, so "12a" converts but leaves ptr
    // short of the end. Both tests are needed to refuse it; empty text fails through ec.
    if (ec != std::errc() || ptr != end) throw DbError(2, what + QString::fromUtf8(text.data(), text.size()));
    return out;
}

qint64 parseInt(QByteArrayView text) { return parseWhole<qint64>(text, QStringLiteral("不是整数: ")); }
// PostgreSQL's text of a double reads back to the same value.
double parseReal(QByteArrayView text) { return parseWhole<double>(text, QStringLiteral("不是数字: ")); }

// A column as Qt's SQLite driver gives it: whole numbers as qint64, floats as double, texts
// as they are, bytes as bytes, NULL as a null text.
QVariant liteValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        // The pointer is fetched before the length, since fetching it may convert the value.
        // QByteArray copies the bytes, so the result outlives the next step.
        return QVariant(QByteArray(b, sqlite3_column_bytes(stmt, col)));
    }
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, col)));
    }
    }
}

// The type Qt's PostgreSQL driver gives a column of the server's type oid.
QMetaType pgMetaType(Oid type)
{
    switch (type) {
    case 16: return QMetaType::fromType<bool>(); // bool
    case 20: return QMetaType::fromType<qlonglong>(); // int8
    case 21: // int2
    case 23: // int4
    case 24: // regproc
    case 26: // oid
    case 28: // xid
    case 29: // cid
        return QMetaType::fromType<int>();
    case 700: // float4
    case 701: // float8
    case 1700: // numeric
        return QMetaType::fromType<double>();
    case 702: // abstime
    case 703: // reltime
    case 1082: // date
        return QMetaType::fromType<QDate>();
    case 1083: // time
    case 1266: // timetz
        return QMetaType::fromType<QTime>();
    case 1114: // timestamp
    case 1184: // timestamptz
        return QMetaType::fromType<QDateTime>();
    case 17: return QMetaType::fromType<QByteArray>(); // bytea
    default: return QMetaType::fromType<QString>();
    }
}

// A value of a text-format result as Qt's PostgreSQL driver gives it (at the high numeric
// precision the kit asks for: a numeric comes as its text).
QVariant pgValue(const PGresult* r, int row, int col)
{
    const Oid oid = PQftype(r, col);
    const QMetaType type = pgMetaType(oid);
    // A NULL keeps the column's type. For a numeric column that is a null double, although its
    // other values come as text.
    if (PQgetisnull(r, row, col)) return QVariant(type);
    const char* val = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (type.id()) {
    case QMetaType::Bool: return QVariant(val[0] == 't');
    case QMetaType::LongLong:
        // As the driver reads them: a value without a sign comes unsigned.
        if (val[0] == '-') return QVariant(QByteArray::fromRawData(val, len).toLongLong());
        return QVariant(QByteArray::fromRawData(val, len).toULongLong());
    case QMetaType::Int: return QVariant(int(std::strtol(val, nullptr, 10)));
    case QMetaType::Double: {
        // Must come before the conversion to double, which would turn a decimal such as 0.10 into
        // a binary approximation.
        if (oid == 1700) return QVariant(QString::fromLatin1(val, len));
        const QByteArrayView t(val, len);
        if (t.compare("NaN", Qt::CaseInsensitive) == 0) return QVariant(qQNaN());
        if (t.compare("Infinity", Qt::CaseInsensitive) == 0) return QVariant(qInf());
        if (t.compare("-Infinity", Qt::CaseInsensitive) == 0) return QVariant(-qInf());
        double d = 0;
        const auto [ptr, ec] = std::from_chars(val, val + len, d);
        if (ec != std::errc() || ptr == val) return QVariant();
        return QVariant(d);
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(val, len), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(val, len), Qt::ISODate));
    case QMetaType::QDateTime: {
        // In local time; an offset of whole hours ("+08") written out in full to be read.
        QString text = QString::fromLatin1(val, len);
        // PostgreSQL's "infinity" and "-infinity" are shorter than ten characters and end here as
        // an invalid date-time. The test also keeps the index below in range.
        if (text.size() < 10) return QVariant(QDateTime());
        const QChar sign = text[text.size() - 3];
        // In "2024-01-02 03:04:05+08" the third character from the end is the plus, so the text
        // ends in "+08:00". Without an offset that place holds a colon or a digit and the text
        // stays as it is.
        if (sign == QLatin1Char('-') || sign == QLatin1Char('+')) text += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(text, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &n);
        QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(n));
        // libpq allocated the buffer, so libpq must free it, after the copy above.
        PQfreemem(data);
        return QVariant(bytes);
    }
    default: return QVariant(QString::fromUtf8(val, len));
    }
}

// Bound values as PostgreSQL's text parameters (a null pointer for NULL).
struct PgParams {
    // Owns the bytes that values points into, so the object has to live until the libpq call has
    // taken the parameters.
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    explicit PgParams(const QVariantList& bound)
    {
        texts.reserve(bound.size());
        for (const QVariant& v : bound) {
            const bool null = boundNull(v);
            texts.push_back(null ? QByteArray() : valueText(v));
            // An empty but non-null text still gets a valid pointer, and so arrives as an empty
            // string and not as NULL.
            values.push_back(null ? nullptr : texts.back().constData());
        }
    }
};

// The error of a statement PostgreSQL refused (r, or no answer at all), numbered by its
// SQLSTATE as the kit's other statements are; r is cleared.
DbError pgError(PGconn* conn, PGresult* r, const QString& sql)
{
    const bool answered = r != nullptr;
    // The state and the message live inside r, so both are copied before PQclear.
    const QByteArray state(answered ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr);
    QString text = QString::fromUtf8(answered ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    if (answered) PQclear(r);
    bool ok = false;
    // An all-digit state becomes the number: "23505" gives 23505. One with letters, such as
    // "42P01", does not convert; it is put in front of the message and the number is 2, or 1 when
    // there was no answer.
    const int num = state.toInt(&ok);
    if (!ok && !state.isEmpty()) text = QString::fromLatin1(state) + QStringLiteral(": ") + text;
    return DbError(ok ? num : (answered ? 2 : 1), text, sql);
}

} // namespace

struct RowScan::Impl {
    // SQLite
    sqlite3_stmt* stmt = nullptr;
    // PostgreSQL: one row at a time in single-row mode
    PGconn* conn = nullptr;
    // The current row, owned here; null before the first row and after the last.
    PGresult* row = nullptr;
    // Set once the result has been read to its end, so that neither next() nor the destructor
    // takes results belonging to a later statement.
    bool pgDone = false;
    QString sql;

    ~Impl()
    {
        if (stmt) sqlite3_finalize(stmt);
        if (row) PQclear(row);
        // Left early: the rest of the result is read and dropped so the connection is free.
        if (conn && !pgDone)
            while (PGresult* r = PQgetResult(conn)) PQclear(r);
    }

    [[noreturn]] void pgFail(PGresult* r)
    {
        bool ok = false;
        const int num = QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)).toInt(&ok);
        const QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
        // Number and message are already copied, so r can go. The remaining results must then be
        // read until null before libpq accepts another command.
        PQclear(r);
        while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
        // Set before the throw, so that a later next() returns false and the destructor has
        // nothing to drain.
        pgDone = true;
        throw DbError(ok ? num : 2, text, sql);
    }

    [[noreturn]] void liteFail(sqlite3* db)
    {
        throw DbError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), sql);
    }
};

RowScan::RowScan(DbConnection& c, const QString& sql, const QVariantList& params) : d_(std::make_unique<Impl>())
{
    d_->sql = sql;
    if (!c.isOpen()) throw DbError(1, QStringLiteral("数据库连接已关闭"), sql);
    c.holdPendingRows();
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& v : params) bound << c.boundValue(v);
    const QString text = c.translate(sql);

    if (c.isSqlite()) {
        sqlite3* db = nativeHandle<sqlite3>(c, {"sqlite3*"});
        if (!db) throw DbError(1, QStringLiteral("数据库驱动不可用"), sql);
        const QByteArray utf8 = text.toUtf8();
        // The statement is stored in d_ at once. If a bind below fails and the constructor throws,
        // the destruction of d_ finalizes it.
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &d_->stmt, nullptr) != SQLITE_OK) d_->liteFail(db);
        for (int i = 0; i < bound.size(); ++i) {
            const QVariant& v = bound[i];
            int rc;
            // NULL is tested first, whatever the declared type of the value. SQLite counts
            // parameters from 1, hence i + 1.
            if (boundNull(v)) rc = sqlite3_bind_null(d_->stmt, i + 1);
            else if (isIntegral(v)) rc = sqlite3_bind_int64(d_->stmt, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double) rc = sqlite3_bind_double(d_->stmt, i + 1, v.toDouble());
            else {
                const QByteArray t = valueText(v);
                // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because t ends
                // with this block.
                rc = sqlite3_bind_text(d_->stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) d_->liteFail(db);
        }
        return;
    }

    PGconn* conn = nativeHandle<PGconn>(c, {"PGconn*", "pg_conn*"});
    if (!conn) throw DbError(1, QStringLiteral("数据库驱动不可用"), sql);
    const PgParams values(bound);
    const QByteArray utf8 = numberedPlaceholders(text).toUtf8();
    if (!PQsendQueryParams(conn, utf8.constData(), int(values.values.size()), nullptr, values.values.data(), nullptr, nullptr, 0))
        throw DbError(1, QString::fromUtf8(PQerrorMessage(conn)).trimmed(), sql);
    // Set only after the send succeeded; otherwise the destructor would try to drain a query that
    // was not started.
    d_->conn = conn;
    // Has to follow the send directly, before the first PQgetResult. Without this mode libpq would
    // collect the whole result in memory before handing over a row.
    PQsetSingleRowMode(conn);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
RowScan::~RowScan() = default;

// Moves to the next row; false means the end and a failure throws. It invalidates views that
// utf8() gave for the previous row, as their memory belongs to the statement or to the row result.
bool RowScan::next()
{
    if (d_->stmt) {
        const int rc = sqlite3_step(d_->stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        d_->liteFail(sqlite3_db_handle(d_->stmt));
    }
    if (!d_->conn || d_->pgDone) return false;
    if (d_->row) {
        PQclear(d_->row);
        d_->row = nullptr;
    }
    PGresult* r = PQgetResult(d_->conn);
    if (!r) {
        // A read always ends with its closing result; none means another statement on the
        // connection took the rest of the rows, and the read must not pass for complete.
        d_->pgDone = true;
        throw DbError(1, QStringLiteral("读取未完成时同一连接上执行了其他语句，读取中断"), d_->sql);
    }
    switch (PQresultStatus(r)) {
    // In single-row mode each row is a result of its own, kept until the following call frees it.
    case PGRES_SINGLE_TUPLE:
        d_->row = r;
        return true;
    // After the last row comes an empty result with this status. Statements without rows, such as
    // the DECLARE sent by RowStream, end with PGRES_COMMAND_OK instead.
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        PQclear(r);
        while (PGresult* rest = PQgetResult(d_->conn)) PQclear(rest);
        d_->pgDone = true;
        return false;
    default:
        d_->pgFail(r);
    }
}

bool RowScan::isNull(int col) const
{
    if (d_->stmt) return sqlite3_column_type(d_->stmt, col) == SQLITE_NULL;
    // On PostgreSQL a column also reads as NULL while there is no current row, which keeps the
    // other getters from touching a null result.
    return !d_->row || PQgetisnull(d_->row, 0, col);
}

// NULL reads as 0, so a caller that must tell them apart asks isNull. Text must be a whole
// integer: a numeric sent as "12.00" throws at the point.
qint64 RowScan::int64(int col) const
{
    if (d_->stmt) {
        switch (sqlite3_column_type(d_->stmt, col)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER: return sqlite3_column_int64(d_->stmt, col);
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(d_->stmt, col);
            // The range is tested before the cast, since converting a double outside int64 is
            // undefined. The comparison then refuses fractions: 3.0 gives 3, 3.5 throws.
            if (v >= -9.2e18 && v <= 9.2e18 && v == double(qint64(v))) return qint64(v);
            throw DbError(2, QStringLiteral("不是整数: %1").arg(v));
        }
        default: return parseInt(utf8(col));
        }
    }
    if (isNull(col)) return 0;
    return parseInt(utf8(col));
}

// Returns a view, not a copy: it holds until the next next() or the end of this object. NULL gives
// an empty view, the same as an empty text.
QByteArrayView RowScan::utf8(int col) const
{
    if (d_->stmt) {
        // SQLite may convert a number to text here, after which the type it reports for the column
        // is undefined. Ask isNull() or value() for such a column beforehand.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(d_->stmt, col));
        return t ? QByteArrayView(t, sqlite3_column_bytes(d_->stmt, col)) : QByteArrayView();
    }
    if (isNull(col)) return {};
    return QByteArrayView(PQgetvalue(d_->row, 0, col), PQgetlength(d_->row, 0, col));
}

double RowScan::real(int col) const
{
    if (d_->stmt) {
        switch (sqlite3_column_type(d_->stmt, col)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER: return double(sqlite3_column_int64(d_->stmt, col));
        case SQLITE_FLOAT: return sqlite3_column_double(d_->stmt, col);
        // Texts and blobs leave the switch and are parsed as a number below, where unreadable
        // content throws.
        default: break;
        }
    } else if (isNull(col)) {
        return 0;
    }
    return parseReal(utf8(col));
}

QVariant RowScan::value(int col) const
{
    if (d_->stmt) return liteValue(d_->stmt, col);
    if (!d_->row) return {};
    return pgValue(d_->row, 0, col);
}

// State of a PostgreSQL stream; on SQLite it is not created. A cursor stream keeps one batch in
// res and moves row through it, while a whole-result stream has its only batch from the start.
struct RowStream::Impl {
    // The reader connection taken for this stream, or null when it runs on the caller's
    // connection.
    std::shared_ptr<DbConnection> own;
    // Where the cursor lives: own's connection or the caller's. It does not own, so a caller's
    // connection has to outlive the stream.
    DbConnection* on = nullptr;
    QString cursor;
    int batch = 2000;
    PGresult* res = nullptr;
    // Index within res; -1 means no row has been reached yet.
    int row = -1;
    // Set at the end or after a failed fetch. It ends next() and tells the destructor that no
    // cursor is left to close.
    bool done = false;
    bool whole = false; // the whole result came at once (no cursor)

    ~Impl()
    {
        if (res) PQclear(res);
        // Execute can throw, and an exception leaving a destructor would terminate the program.
        try {
            if (own) {
                // A reader is handed back whether or not the stream was read to its end, and
                // without a CLOSE.
                DbConnection::releaseReader(own);
            } else if (on && on->isOpen() && !done && !whole) {
                on->Execute(QStringLiteral("CLOSE ") + cursor);
            }
        } catch (...) {
            // The transaction holding the cursor has ended; so has the cursor.
        }
    }

    void finish()
    {
        if (done) return;
        // Set before CLOSE runs, so that if it throws the destructor does not repeat it.
        done = true;
        if (!own && !whole && on->isOpen()) on->Execute(QStringLiteral("CLOSE ") + cursor);
    }

    bool fetch()
    {
        if (res) PQclear(res);
        // Cleared at once, so that a throw below does not leave the destructor a freed result.
        res = nullptr;
        row = -1;
        on->holdPendingRows();
        PGconn* conn = nativeHandle<PGconn>(*on, {"PGconn*", "pg_conn*"});
        if (!conn) throw DbError(1, QStringLiteral("数据库驱动不可用"), cursor);
        // The whole batch in one result: the connection is free again for other statements.
        const QByteArray sql = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(batch).arg(cursor).toUtf8();
        res = PQexec(conn, sql.constData());
        if (!res || PQresultStatus(res) != PGRES_TUPLES_OK) {
            const QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
            if (res) PQclear(res);
            res = nullptr;
            // A failed FETCH aborts the transaction, so a CLOSE from the destructor would be
            // refused as well.
            done = true;
            throw DbError(2, text, QString::fromUtf8(sql));
        }
        // False for an empty batch, which happens when the row count is an exact multiple of the
        // batch size.
        return PQntuples(res) > 0;
    }
};

RowStream::RowStream(DbConnection& c, const QString& sql, const QVariantList& params, int batch, Plan plan)
{
    if (c.isSqlite()) {
        lite_ = std::make_unique<RowScan>(c, sql, params);
        return;
    }
    static int serial = 0;
    d_ = std::make_unique<Impl>();
    // Zero or a negative count is raised to one, because FETCH FORWARD moves ahead only for a
    // positive count.
    d_->batch = std::max(1, batch);
    d_->on = &c;
    // A cursor declared without WITH HOLD exists only inside a transaction. Outside one the stream
    // takes a reader connection and opens a transaction there; inside one it stays on the caller's
    // connection and so sees the uncommitted changes.
    if (c.transactionDepth() == 0) {
        d_->own = c.readerConnection();
        d_->on = d_->own.get();
        // Has to precede both statements below: SET LOCAL lasts only within a transaction, and the
        // cursor's query is planned when it is declared.
        d_->on->BeginTrans();
        // The stream is read to its end: planned for all its rows, not for the first ones
        // (unless its order comes from an index).
        if (plan == AllRows) d_->on->Execute(QStringLiteral("SET LOCAL cursor_tuple_fraction = 1.0"));
    }
    // The running number keeps the names of streams open in the same transaction apart.
    d_->cursor = QStringLiteral("gl_rows_%1").arg(++serial);
    RowScan declare(*d_->on, QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(d_->cursor) + sql, params);
    // DECLARE yields no rows, but next() must run to collect its closing result. That is where an
    // error in the query surfaces, and it frees the connection for the first FETCH.
    while (declare.next()) {
    }
}

// Takes the complete result in one exchange, without cursor or transaction. The connection is free
// as soon as the constructor returns, at the price of all rows being in memory.
RowStream::RowStream(DbConnection& c, const QString& sql, const QVariantList& params, Held)
{
    if (c.isSqlite()) {
        lite_ = std::make_unique<RowScan>(c, sql, params);
        return;
    }
    d_ = std::make_unique<Impl>();
    d_->on = &c;
    // Set ahead of the checks that may throw, so that the destructor does not try to close a
    // cursor that was not declared.
    d_->whole = true;
    if (!c.isOpen()) throw DbError(1, QStringLiteral("数据库连接已关闭"), sql);
    c.holdPendingRows();
    PGconn* conn = nativeHandle<PGconn>(c, {"PGconn*", "pg_conn*"});
    if (!conn) throw DbError(1, QStringLiteral("数据库驱动不可用"), sql);
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& v : params) bound << c.boundValue(v);
    const PgParams values(bound);
    const QByteArray utf8 = numberedPlaceholders(c.translate(sql)).toUtf8();
    PGresult* r = PQexecParams(conn, utf8.constData(), int(values.values.size()), nullptr, values.values.data(), nullptr, nullptr, 0);
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) {
        d_->done = true;
        // pgError clears r, and d_->res is still null, so the result is freed once.
        throw pgError(conn, r, sql);
    }
    d_->res = r;
}

RowStream::~RowStream() = default;

// The first call finds no batch and fetches one. With a batch of 2000, 4500 rows come as 2000,
// 2000 and 500, and the short batch ends the stream without another fetch. With 4000 rows a third,
// empty fetch ends it. A fetch frees the previous batch, and with it views taken from utf8().
bool RowStream::next()
{
    if (lite_) return lite_->next();
    if (d_->done) return false;
    if (d_->res && d_->row + 1 < PQntuples(d_->res)) {
        ++d_->row;
        return true;
    }
    if (d_->whole) {
        d_->done = true;
        return false;
    }
    // A short batch was the last one.
    if ((d_->res && PQntuples(d_->res) < d_->batch) || !d_->fetch()) {
        d_->finish();
        return false;
    }
    // fetch() left the index at -1; the new batch holds at least one row.
    d_->row = 0;
    return true;
}

bool RowStream::isNull(int col) const
{
    if (lite_) return lite_->isNull(col);
    // Before the first next() every column reads as NULL, so the getters below return their empty
    // values.
    return !d_->res || d_->row < 0 || PQgetisnull(d_->res, d_->row, col);
}

QByteArrayView RowStream::utf8(int col) const
{
    if (lite_) return lite_->utf8(col);
    if (isNull(col)) return {};
    return QByteArrayView(PQgetvalue(d_->res, d_->row, col), PQgetlength(d_->res, d_->row, col));
}

qint64 RowStream::int64(int col) const
{
    if (lite_) return lite_->int64(col);
    if (isNull(col)) return 0;
    return parseInt(utf8(col));
}

double RowStream::real(int col) const
{
    if (lite_) return lite_->real(col);
    if (isNull(col)) return 0;
    return parseReal(utf8(col));
}

QVariant RowStream::value(int col) const
{
    if (lite_) return lite_->value(col);
    if (!d_->res || d_->row < 0) return {};
    return pgValue(d_->res, d_->row, col);
}

// Runs one statement and returns the affected row count. Unlike PgParams it sends byte arrays in
// binary form, which is why it builds its own arrays of lengths and formats.
qint64 pgExecuteOnce(DbConnection& c, const QString& sql, const QVariantList& params)
{
    if (!c.isOpen()) throw DbError(1, QStringLiteral("数据库连接已关闭"), sql);
    c.holdPendingRows();
    PGconn* conn = nativeHandle<PGconn>(c, {"PGconn*", "pg_conn*"});
    if (!conn) throw DbError(1, QStringLiteral("数据库驱动不可用"), sql);
    const int n = int(params.size());
    std::vector<QByteArray> texts(n);
    // Entries start as null pointers, which libpq sends as NULL; the loop leaves them so for null
    // values.
    std::vector<const char*> values(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    for (int i = 0; i < n; ++i) {
        const QVariant v = c.boundValue(params[i]);
        if (boundNull(v)) continue;
        if (v.typeId() == QMetaType::QByteArray) {
            // Bytes go as they are, in the protocol's binary form.
            texts[i] = v.toByteArray();
            formats[i] = 1;
        } else {
            texts[i] = valueText(v);
        }
        values[i] = texts[i].constData();
        // libpq reads the length only for binary parameters, where the bytes may contain zeros;
        // text ones end at their terminator.
        lengths[i] = int(texts[i].size());
    }
    const QByteArray utf8 = numberedPlaceholders(c.translate(sql)).toUtf8();
    PGresult* r = PQexecParams(conn, utf8.constData(), n, nullptr, values.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
        // The count is text inside r, so it is copied before the clear. It is empty for statements
        // that affect no rows by nature, such as CREATE TABLE, and then 0 is returned.
        const QByteArray count(PQcmdTuples(r));
        PQclear(r);
        return count.isEmpty() ? 0 : count.toLongLong();
    }
    throw pgError(conn, r, sql);
}

// Turns each ? outside quotes into $1, $2 and so on: "a = ? AND b = '?' AND c = ?" becomes "a = $1
// AND b = '?' AND c = $2". The numbers follow the order of the bound values.
QString numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            // Only the same kind of quote closes the section. A doubled quote as in 'it''s' closes
            // and reopens at once, so the rest still counts as quoted.
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += ch;
    }
    return out;
}

} // namespace gl

#pragma once
// A forward-only read straight from the database library: no QVariant, no UTF-16 text per
// value. Meant for long reads of a few integer and text columns that go to the end (matching
// tens of thousands of lines); anything else reads through DbConnection::query. value() gives
// a column as the kit's query would, for the few values a caller formats or binds by type.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <memory>

namespace gl {

class DbConnection;

// A date column's text as both databases give it ("yyyy-MM-dd", perhaps with a time after it),
// read without a QVariant; any other text as the kit reads a date; an empty text is no date.
QDate dateOfDbText(QByteArrayView text);

class RowScan {
public:
    // Runs sql with the bound values params (the kit's binding rules, '?' placeholders) on c,
    // inside c's current transaction. Throws DbError.
    RowScan(DbConnection& c, const QString& sql, const QVariantList& params = {});
    ~RowScan();
    RowScan(const RowScan&) = delete;
    RowScan& operator=(const RowScan&) = delete;

    // Moves to the next row; false at the end. Throws DbError.
    bool next();
    bool isNull(int col) const;
    // An integer column (NULL reads as 0); throws DbError on a value that is not an integer.
    qint64 int64(int col) const;
    // A text column as UTF-8 bytes, valid until the next call of next(). NULL reads as a view
    // without data (data() is null); an empty text has data.
    QByteArrayView utf8(int col) const;
    // A floating-point column, exact as stored (NULL reads as 0); throws DbError on a value
    // that is not a number.
    double real(int col) const;
    // The column as DbQuery::value gives it on this database: the same type (a NULL is a
    // null value of the column's type) and the same value, texts untrimmed.
    QVariant value(int col) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// A forward-only read of any length, straight from the database library like RowScan, that
// other statements on the connection may run alongside, holding at most `batch` rows at a
// time: SQLite steps its statement; PostgreSQL reads a cursor `batch` rows at a time, in the
// current transaction when there is one, else on a connection of its own (which sees what is
// committed, as the caller's does outside a transaction).
class RowStream {
public:
    // How PostgreSQL plans the cursor: for all its rows (a read that goes to its end), or for
    // its first rows, for a read whose order an index gives: planned for all rows, the server
    // would rather sort the whole read before handing out its first row.
    enum Plan { AllRows, FirstRows };
    RowStream(DbConnection& c, const QString& sql, const QVariantList& params = {}, int batch = 2000, Plan plan = AllRows);
    // A short read (a screen of rows under a LIMIT): PostgreSQL takes the whole result in one
    // exchange on c itself, with no cursor, and holds it; SQLite steps its statement as above.
    enum Held { Whole };
    RowStream(DbConnection& c, const QString& sql, const QVariantList& params, Held);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    bool next();
    bool isNull(int col) const;
    qint64 int64(int col) const;
    QByteArrayView utf8(int col) const;
    double real(int col) const;
    QVariant value(int col) const;

    struct Impl;

private:
    std::unique_ptr<RowScan> lite_;
    std::unique_ptr<Impl> d_;
};

// Runs a statement with bound values on PostgreSQL in one exchange with the server (Qt's
// driver takes three: prepare, execute, release) and returns the rows it changed. Errors
// carry the SQLSTATE as their number, as the kit's other statements do. Throws DbError.
qint64 pgExecuteOnce(DbConnection& c, const QString& sql, const QVariantList& params);

// The '?' placeholders of sql numbered $1, $2, … as PostgreSQL's own protocol takes them;
// a '?' inside a quoted literal or name is left alone.
QString numberedPlaceholders(const QString& sql);

} // namespace gl

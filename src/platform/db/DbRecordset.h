#pragma once
// Client-side recordset: the whole result in memory, a current row, change tracking.
// Updatable recordsets write back to the first table of their FROM clause by its key.
#include "DbConnection.h"
#include "Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <deque>
#include <memory>
#include <vector>

class QSqlRecord;

namespace gl {

class DbRecordset {
public:
    DbRecordset();
    // Copies share one recordset, as references to one object do.
    bool isValid() const { return bool(d_); }

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(int rows);
    int RecordCount() const;
    int AbsolutePosition() const; // 0-based, -1 when off the ends
    void setAbsolutePosition(int row);
    void Close();
    QStringList columnNames() const;
    bool hasColumn(const QString& name) const;

    // Field access by name (case-insensitive). NULL gives an invalid/null QVariant.
    QVariant value(const QString& name) const;
    QVariant value(int col) const;
    bool isNull(const QString& name) const;
    QString str(const QString& name) const;      // NULL -> ""
    int integer(const QString& name) const;      // NULL -> 0
    qlonglong int64(const QString& name) const;
    double dbl(const QString& name) const;
    Money money(const QString& name) const;      // money columns (ten-thousandths)
    QDate date(const QString& name) const;
    bool flag(const QString& name) const;        // bit columns
    void setValue(const QString& name, const QVariant& v);

    // Editing (updatable recordsets).
    void Edit();
    void Update();          // writes the edited row now
    void CancelUpdate();
    void Delete();          // current row
    bool editing() const;

    // Criteria: "col op value [and col op value ...]", op one of = <> < > <= >=,
    // value a number, 'text' or Null. True when a row matched (the current row then).
    bool FindFirst(const QString& criteria);

    // Runs the source again with the same parameters; position goes to the first row.
    void Requery();
    // A second recordset over the same rows (independent position).
    DbRecordset Clone() const;

    // Builds a recordset not backed by the database (work rows, tests).
    static DbRecordset fromRows(const QStringList& columns, const std::vector<QVariantList>& rows);

private:
    friend class DbConnection;
    struct Data;
    std::shared_ptr<Data> d_;
    int pos_ = 0;
    int col(const QString& name) const;
    static DbRecordset open(DbConnection& c, const QString& sql, const QVariantList& params, int type);
};

// Forward-only cursor over a large result; rows are not kept.
class DbQuery {
public:
    DbQuery(std::unique_ptr<QSqlQuery> q);
    DbQuery(DbQuery&&) noexcept;
    ~DbQuery();
    bool next();
    QVariant value(const QString& name) const;
    QVariant value(int i) const;
    QString str(const QString& name) const;
    int integer(const QString& name) const;
    Money money(const QString& name) const;
    double dbl(const QString& name) const;
    QDate date(const QString& name) const;
    bool isNull(const QString& name) const;

private:
    friend class DbConnection;
    // PostgreSQL delivers a result row by row; another statement on the connection would
    // drop the rest, so the connection has the query hold its rows first.
    void watchedBy(DbConnection* c);
    void holdRest();
    void unwatch() noexcept;

    std::unique_ptr<QSqlQuery> q_;
    DbConnection* watcher_ = nullptr;
    // Rows held after another statement ran: the current one and those still to come.
    bool holding_ = false;
    QVector<QVariant> cur_;
    std::deque<QVector<QVariant>> held_;
    std::shared_ptr<const QSqlRecord> rec_;
};

// Value conversions shared by the kit.
QDate variantToDate(const QVariant& v);

} // namespace gl

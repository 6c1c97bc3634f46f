#pragma once
// Table layouts written once and emitted for either backend.
#include "DbSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gl {

enum class ColType { Identity, Int, SmallInt, TinyInt, BigInt, Bit, Money, Float, Text, Date, DateTime, Blob };

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int len = 0;            // text length (SQL Server varchar semantics kept in PostgreSQL)
    bool notNull = false;
    QString defaultSql;     // literal SQL ("0", "''")
};

struct IndexDef {
    QString name;
    QStringList cols;
    bool unique = false;
    QString where;          // partial index condition, portable SQL
};

class TableDef {
public:
    explicit TableDef(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    const QList<ColumnDef>& columns() const { return cols_; }
    const QStringList& primaryKey() const { return pk_; }
    const QList<IndexDef>& indexes() const { return idx_; }

    TableDef& col(const QString& n, ColType t, int len = 0, bool notNull = false, const QString& def = {});
    TableDef& identity(const QString& n = QStringLiteral("i_id")) { return col(n, ColType::Identity); }
    TableDef& integer(const QString& n, const QString& def = {}) { return col(n, ColType::Int, 0, false, def); }
    TableDef& smallint(const QString& n, const QString& def = {}) { return col(n, ColType::SmallInt, 0, false, def); }
    TableDef& tinyint(const QString& n, const QString& def = {}) { return col(n, ColType::TinyInt, 0, false, def); }
    TableDef& bigint(const QString& n, const QString& def = {}) { return col(n, ColType::BigInt, 0, false, def); }
    TableDef& bit(const QString& n, const QString& def = {}) { return col(n, ColType::Bit, 0, false, def); }
    TableDef& money(const QString& n, const QString& def = {}) { return col(n, ColType::Money, 0, false, def); }
    TableDef& flt(const QString& n, const QString& def = {}) { return col(n, ColType::Float, 0, false, def); }
    TableDef& text(const QString& n, int len, const QString& def = {}) { return col(n, ColType::Text, len, false, def); }
    TableDef& date(const QString& n) { return col(n, ColType::Date); }
    TableDef& datetime(const QString& n) { return col(n, ColType::DateTime); }
    TableDef& notNull(); // marks the last column NOT NULL
    TableDef& key(const QStringList& cols) { pk_ = cols; return *this; }
    TableDef& unique(const QStringList& cols, const QString& where = {});
    TableDef& index(const QStringList& cols);

    // CREATE TABLE and CREATE INDEX statements. schema: "" for the connection's own database,
    // else a prefix such as "tempdb" or "kvsystem".
    QStringList createSql(Backend b, const QString& schema = {}) const;

private:
    QString name_;
    QList<ColumnDef> cols_;
    QStringList pk_;
    QList<IndexDef> idx_;
};

QString sqlType(ColType t, int len, Backend b);

} // namespace gl

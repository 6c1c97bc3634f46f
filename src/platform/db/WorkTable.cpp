/*
 * Names, creates, drops and sweeps the work tables in tempdb. The station id inside a table's name
 * is the link between them: workTableName puts it there, and the sweep reads it back to decide
 * whether the table still has an owner. A WorkTable object creates its table on construction and
 * drops it when destroyed.
 */
#include "WorkTable.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace gl {

bool isStationId(const QString& s)
{
    // \z rather than $, which would also accept a line break after the id.
    static const QRegularExpression re(QStringLiteral("\\As[0-9a-z]{11}\\z"));
    return re.match(s).hasMatch();
}

QString randomSuffix(int len)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString out;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < len; ++i) out += QLatin1Char(alphabet[rng->bounded(36)]);
    return out;
}

QString newStationId() { return QStringLiteral("s") + randomSuffix(11); }

QString workTableName(const QString& base, const QString& station, const QString& suffix)
{
    QString n = base + QLatin1Char('_') + station;
    if (!suffix.isEmpty()) n += QLatin1Char('_') + suffix;
    return DbConnection::checkedIdentifier(n);
}

QString stationOfWorkTable(const QString& name)
{
    // The id must end at '_' or at the end of the name: "tmp_s0123456789a_x1" gives
    // "s0123456789a".
    static const QRegularExpression re(QStringLiteral("_(s[0-9a-z]{11})(?:_|$)"));
    auto m = re.match(name.toLower());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString createWorkTable(DbConnection& c, const TableDef& def, const QString& bareName)
{
    // The name goes into the SQL as text, not as a bound value, so it is checked before use.
    DbConnection::checkedIdentifier(bareName);
    TableDef t(bareName);
    for (const ColumnDef& col : def.columns()) t.col(col.name, col.type, col.len, col.notNull, col.defaultSql);
    if (!def.primaryKey().isEmpty()) t.key(def.primaryKey());
    for (const IndexDef& ix : def.indexes()) {
        if (ix.unique) t.unique(ix.cols, ix.where);
        else t.index(ix.cols);
    }
    c.Execute(QStringLiteral("DROP TABLE IF EXISTS tempdb.%1").arg(bareName));
    for (const QString& s : t.createSql(c.backend(), QStringLiteral("tempdb"))) c.Execute(s);
    return QStringLiteral("tempdb.") + bareName;
}

WorkTable::WorkTable(DbConnectionPtr conn, const TableDef& def, const QString& base, const QString& station,
                     const QString& suffix)
    : conn_(std::move(conn))
{
    qualified_ = createWorkTable(*conn_, def, workTableName(base, station, suffix));
}

WorkTable::~WorkTable()
{
    // A destructor must not throw, so a failed drop is ignored here; the table then stays until a
    // sweep finds it.
    try { drop(); } catch (...) {}
}

void WorkTable::drop()
{
    if (qualified_.isEmpty() || !conn_ || !conn_->isOpen()) return;
    conn_->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(qualified_));
    // Cleared only after the statement succeeded: a second drop() does nothing, while one that
    // threw can be repeated.
    qualified_.clear();
}

int sweepWorkTables(DbConnection& c, const QSet<QString>& liveStations)
{
    return sweepWorkTables(c, [&](const QString& st) { return liveStations.contains(st); });
}

int sweepWorkTables(DbConnection& c, const std::function<bool(const QString&)>& isLive)
{
    int n = 0;
    for (const QString& t : c.tables(QStringLiteral("tempdb"))) {
        const QString st = stationOfWorkTable(t);
        // A name without a station part is no work table and is left alone.
        if (st.isEmpty() || isLive(st)) continue;
        c.Execute(QStringLiteral("DROP TABLE IF EXISTS tempdb.%1").arg(DbConnection::checkedIdentifier(t)));
        ++n;
    }
    return n;
}

} // namespace gl

// Database kit on the backend chosen by GL_TEST_BACKEND.
#include "TestDb.h"
#include "platform/db/DataNames.h"
#include "platform/db/Ddl.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbError.h"
#include "platform/db/RowScan.h"
#include "platform/db/WorkTable.h"
#include "platform/ui/BoxInTransaction.h"

#include <QFile>
#include <QThread>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace gl;

namespace {
struct Kit : ::testing::Test {
    test::TestDb tdb;
    DbConnectionPtr sys;
    DbConnectionPtr c;
    void SetUp() override
    {
        sys = DbConnection::openSystem(tdb.settings(), true);
        sys->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS sysnote (id INTEGER PRIMARY KEY, txt TEXT)"));
        c = DbConnection::openCompany(tdb.settings(), QStringLiteral("001"), 2026, true);
        TableDef t(QStringLiteral("lines"));
        t.identity().text(QStringLiteral("ccode"), 15).money(QStringLiteral("md")).tinyint(QStringLiteral("iperiod"))
            .text(QStringLiteral("cdigest"), 60).date(QStringLiteral("dbill_date"));
        t.unique({QStringLiteral("ccode"), QStringLiteral("iperiod")}, QStringLiteral("iperiod BETWEEN 1 AND 12"));
        for (const QString& s : t.createSql(c->backend())) c->Execute(s);
    }
};
} // namespace

TEST_F(Kit, MoneySumsExactlyInTheDatabase)
{
    c->BeginTrans();
    const Money cent = Money::parse(QStringLiteral("0.01"));
    for (int i = 0; i < 100000; ++i)
        c->Execute(QStringLiteral("INSERT INTO lines (ccode, md, iperiod) VALUES (?, ?, ?)"),
                   {QStringLiteral("c%1").arg(i), cent.toDb(), 0});
    c->CommitTrans();
    EXPECT_EQ(Money::fromDb(c->scalar(QStringLiteral("SELECT SUM(md) FROM lines"))), Money::parse(QStringLiteral("1000.00")));
    auto rs = c->OpenRecordset(QStringLiteral("SELECT SUM(md) AS s, COUNT(*) AS n FROM lines"));
    EXPECT_EQ(rs.money(QStringLiteral("s")).toString(2), QStringLiteral("1000.00"));
    EXPECT_EQ(rs.integer(QStringLiteral("n")), 100000);
}

TEST_F(Kit, HostileTextIsOnlyText)
{
    const QString evil = QStringLiteral("O'Brien \"x\" -- ; DROP TABLE lines; /* 张三 */ ?");
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, cdigest, iperiod) VALUES (?, ?, 1)"), {QStringLiteral("1001"), evil});
    auto rs = c->OpenRecordset(QStringLiteral("SELECT cdigest FROM lines WHERE cdigest = ?"), {evil});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.str(QStringLiteral("cdigest")), evil);
    EXPECT_TRUE(c->tableExists(QStringLiteral("lines")));
    EXPECT_FALSE(DbConnection::isSafeIdentifier(QStringLiteral("lines; drop")));
    EXPECT_THROW(c->dropTable(QStringLiteral("x--")), DbError);
}

TEST_F(Kit, UpdatableRecordsetWritesBackByKey)
{
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, md, iperiod, dbill_date) VALUES (?, ?, ?, ?)"),
               {QStringLiteral("1001"), Money::parse(QStringLiteral("12.34")).toDb(), 3, QDate(2026, 3, 5)});
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1002', 3)"));
    auto rs = c->OpenRecordset(QStringLiteral("SELECT * FROM lines ORDER BY i_id"), {}, rsUpdatable);
    EXPECT_EQ(rs.RecordCount(), 2);
    const qlonglong id = rs.int64(QStringLiteral("i_id"));

    ASSERT_TRUE(rs.FindFirst(QStringLiteral("ccode = '1001' and iperiod = 3")));
    rs.Edit();
    rs.setValue(QStringLiteral("cdigest"), QStringLiteral("改"));
    rs.Update();
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("ccode = '9999'")));
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("cdigest = Null")));
    EXPECT_EQ(rs.str(QStringLiteral("ccode")), QStringLiteral("1002"));
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 1);
    // On the deleted row, with another row left, the set is neither past its end nor before its start.
    EXPECT_FALSE(rs.Eof());
    EXPECT_FALSE(rs.Bof());

    auto check = c->OpenRecordset(QStringLiteral("SELECT * FROM lines ORDER BY i_id"));
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.int64(QStringLiteral("i_id")), id);
    EXPECT_EQ(check.str(QStringLiteral("cdigest")), QStringLiteral("改"));
    EXPECT_EQ(check.money(QStringLiteral("md")).toString(2), QStringLiteral("12.34"));
    EXPECT_EQ(check.date(QStringLiteral("dbill_date")), QDate(2026, 3, 5));

    // Someone else deletes the row: the next update reports it instead of losing the change.
    c->Execute(QStringLiteral("DELETE FROM lines"));
    rs.MoveFirst();
    rs.Edit();
    rs.setValue(QStringLiteral("cdigest"), QStringLiteral("x"));
    EXPECT_THROW(rs.Update(), DbError);
}

TEST_F(Kit, NestedTransactionsAndUniqueRule)
{
    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1001', 1)"));
    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1002', 1)"));
    c->Rollback();
    EXPECT_THROW(c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1001', 1)")), DbError);
    c->Rollback();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM lines")).toInt(), 0);
    {
        DbTransaction t(*c);
        c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1001', 1)"));
        c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1001', 0)"));
        c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1001', 0)")); // openings are outside the rule
        t.commit();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM lines")).toInt(), 3);
    EXPECT_EQ(c->transactionDepth(), 0);
}

TEST_F(Kit, CrossDatabaseNames)
{
    sys->Execute(QStringLiteral("INSERT INTO sysnote (id, txt) VALUES (1, ?)"), {QStringLiteral("系统")});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT txt FROM kvsystem.sysnote WHERE id = 1")).toString(), QStringLiteral("系统"));
    c->Execute(QStringLiteral("INSERT INTO KVDATA_001_2026.lines (ccode, iperiod) VALUES ('1001', 2)"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM kvdata_001_2026.lines")).toInt(), 1);

    // Another year of the set is reached by its name from this one.
    auto other = DbConnection::openCompany(tdb.settings(), QStringLiteral("001"), 2025, true);
    other->Execute(QStringLiteral("CREATE TABLE lastyear (ccode TEXT, md BIGINT)"));
    other->Execute(QStringLiteral("INSERT INTO lastyear VALUES ('1001', 50000)"));
    EXPECT_EQ(Money::fromDb(c->scalar(QStringLiteral("SELECT md FROM KVDATA_001_2025.lastyear"))).toString(2), QStringLiteral("5.00"));
    EXPECT_THROW(c->scalar(QStringLiteral("SELECT 1 FROM KVDATA_001_1999.lastyear")), DbError);
    EXPECT_THROW(DbConnection::openCompany(tdb.settings(), QStringLiteral("002"), 2026), DbError);
    EXPECT_THROW(DbConnection::openCompany(tdb.settings(), QStringLiteral("0'1"), 2026), DbError);
}

TEST_F(Kit, NamesFromDataReachOnlyTheCompanyDatabase)
{
    // The grammar covers the whole text: no schema, no trailing line end.
    struct Name { const char* text; bool plain; };
    for (const Name& n : {Name{"lines", true}, Name{"_x9", true}, Name{"kvsystem.sysnote", false}, Name{"lines\n", false},
                          Name{"9lines", false}, Name{"lines x", false}, Name{"", false}, Name{"kvdata_001_2025.lastyear", false}}) {
        EXPECT_EQ(isPlainName(QString::fromLatin1(n.text)), n.plain) << n.text;
        if (!n.plain) { EXPECT_THROW(dataTable(*c, QString::fromLatin1(n.text)), DbError) << n.text; }
    }
    EXPECT_FALSE(DbConnection::isSafeIdentifier(QStringLiteral("lines\n")));
    EXPECT_FALSE(DbConnection::isSafeIdentifier(QStringLiteral("tempdb.t\n")));

    // The system database is attached now; its table is still no data table, even unqualified
    // (SQLite would look an unqualified name up in every attached database).
    sys->Execute(QStringLiteral("INSERT INTO sysnote (id, txt) VALUES (7, 'hash')"));
    ASSERT_EQ(c->scalar(QStringLiteral("SELECT txt FROM kvsystem.sysnote WHERE id = 7")).toString(), QStringLiteral("hash"));
    EXPECT_FALSE(isDataTable(*c, QStringLiteral("sysnote")));
    EXPECT_FALSE(isDataTable(*c, QStringLiteral("kvsystem.sysnote")));
    EXPECT_EQ(findDataColumn(*c, QStringLiteral("sysnote"), QStringLiteral("txt")), QString());
    EXPECT_THROW(dataColumn(*c, QStringLiteral("sysnote"), QStringLiteral("txt")), DbError);
    // Another year of the set is out of reach as well.
    auto other = DbConnection::openCompany(tdb.settings(), QStringLiteral("001"), 2025, true);
    other->Execute(QStringLiteral("CREATE TABLE lastyear (ccode TEXT)"));
    ASSERT_TRUE(c->tableExists(QStringLiteral("KVDATA_001_2025.lastyear")));
    EXPECT_FALSE(isDataTable(*c, QStringLiteral("lastyear")));
    EXPECT_FALSE(isDataTable(*c, QStringLiteral("KVDATA_001_2025.lastyear")));
    // On the system connection nothing is data.
    EXPECT_FALSE(isDataTable(*sys, QStringLiteral("sysnote")));

    // The company's own tables and columns, columns in the catalogue's spelling.
    EXPECT_TRUE(isDataTable(*c, QStringLiteral("lines")));
    EXPECT_EQ(dataTable(*c, QStringLiteral("LINES")), QStringLiteral("LINES"));
    EXPECT_EQ(dataColumn(*c, QStringLiteral("lines"), QStringLiteral("CCODE")), QStringLiteral("ccode"));
    EXPECT_EQ(findDataColumn(*c, QStringLiteral("lines"), QStringLiteral("nosuch")), QString());
    EXPECT_THROW(dataColumn(*c, QStringLiteral("lines"), QStringLiteral("ccode,md")), DbError);
}

TEST_F(Kit, WorkTablesAreNamedAndSwept)
{
    const QString live = newStationId(), dead = newStationId();
    ASSERT_TRUE(isStationId(live));
    ASSERT_NE(live, dead);
    TableDef def(QStringLiteral("x"));
    def.integer(QStringLiteral("inid")).text(QStringLiteral("ccode"), 15).key({QStringLiteral("inid")});
    {
        WorkTable wt(c, def, QStringLiteral("GL_PzLine"), live, QStringLiteral("ab12"));
        EXPECT_EQ(wt.name(), QStringLiteral("tempdb.GL_PzLine_%1_ab12").arg(live));
        c->Execute(QStringLiteral("INSERT INTO %1 (inid, ccode) VALUES (1, '1001')").arg(wt.name()));
        // Seen from another connection of another station.
        auto c2 = c->reopen();
        EXPECT_EQ(c2->scalar(QStringLiteral("SELECT ccode FROM %1").arg(wt.name())).toString(), QStringLiteral("1001"));
    }
    EXPECT_FALSE(c->tableExists(QStringLiteral("tempdb.GL_PzLine_%1_ab12").arg(live)));

    createWorkTable(*c, def, workTableName(QStringLiteral("t1"), live));
    createWorkTable(*c, def, workTableName(QStringLiteral("t2"), dead, QStringLiteral("9")));
    EXPECT_EQ(sweepWorkTables(*c, {live}), 1);
    EXPECT_TRUE(c->tableExists(QStringLiteral("tempdb.") + workTableName(QStringLiteral("t1"), live)));
    EXPECT_FALSE(c->tableExists(QStringLiteral("tempdb.") + workTableName(QStringLiteral("t2"), dead, QStringLiteral("9"))));
}

// The direct row read: bound values of every kind the kit binds, NULLs, integers and UTF-8
// text, a '?' inside a literal, errors as DbError, and the connection usable again after a
// read left early or failed, inside a transaction that still commits.
TEST_F(Kit, RowScanReadsBoundRowsDirectly)
{
    c->BeginTrans();
    const QString ins = QStringLiteral("INSERT INTO lines (ccode, md, iperiod, cdigest, dbill_date) VALUES (?, ?, ?, ?, ?)");
    c->Execute(ins, {QStringLiteral("1002"), Money::fromRaw(-1234567).toDb(), 3, QStringLiteral("  工行 ÄB?'x "), QDate(2026, 3, 5)});
    c->Execute(ins, {QStringLiteral("1002"), Money().toDb(), 4, QVariant(QMetaType::fromType<QString>()), QDate(2026, 4, 1)});
    c->Execute(ins, {QStringLiteral("1003"), Money::fromRaw(7).toDb(), 5, QStringLiteral("other"), QDate(2026, 3, 9)});

    const QString sql = QStringLiteral("SELECT i_id, md, cdigest, iperiod, '?' FROM lines WHERE ccode = ? AND dbill_date >= ? AND md <= ?"
                                       " AND iperiod <> ? ORDER BY iperiod");
    const QVariantList p{QStringLiteral("1002"), QDate(2026, 3, 1), QVariant::fromValue(Money::fromRaw(0)), true};
    struct Row { qint64 md; bool nullText; QString text; qint64 period; QString mark; };
    QVector<Row> rows;
    for (RowScan q(*c, sql, p); q.next();)
        rows.append({q.int64(1), q.isNull(2), QString::fromUtf8(q.utf8(2)), q.int64(3), QString::fromUtf8(q.utf8(4))});
    // iperiod <> true (1) keeps both lines of 1002; the other account's line stays out.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].md, -1234567);
    EXPECT_FALSE(rows[0].nullText);
    EXPECT_EQ(rows[0].text, QStringLiteral("  工行 ÄB?'x "));
    EXPECT_EQ(rows[0].period, 3);
    EXPECT_EQ(rows[0].mark, QStringLiteral("?"));
    EXPECT_EQ(rows[1].md, 0);
    EXPECT_TRUE(rows[1].nullText);
    EXPECT_TRUE(rows[1].text.isEmpty());
    // The same rows as the kit's own query reads them.
    int n = 0;
    for (auto q = c->query(sql, p); q.next(); ++n) EXPECT_EQ(Money::fromDb(q.value(1)).raw(), rows[n].md);
    EXPECT_EQ(n, 2);

    {
        RowScan early(*c, QStringLiteral("SELECT i_id FROM lines ORDER BY i_id"));
        ASSERT_TRUE(early.next());
    }
    // A text that is not a number is refused, not read as 0.
    {
        RowScan q(*c, QStringLiteral("SELECT cdigest FROM lines WHERE ccode = ?"), {QStringLiteral("1003")});
        ASSERT_TRUE(q.next());
        EXPECT_THROW(q.int64(0), DbError);
    }
    EXPECT_THROW(RowScan(*c, QStringLiteral("SELECT no_such_column FROM lines")).next(), DbError);
    if (c->isSqlite()) c->CommitTrans();
    else {
        // PostgreSQL fails the transaction with the statement: it rolls back, and the
        // connection takes the next one.
        c->Rollback();
        c->BeginTrans();
        c->Execute(ins, {QStringLiteral("1002"), Money().toDb(), 6, QStringLiteral("again"), QDate(2026, 5, 1)});
        c->CommitTrans();
    }
    EXPECT_GE(c->scalar(QStringLiteral("SELECT count(*) FROM lines")).toInt(), 1);
}

// Floating columns read whole: the nearest double of a third, a whole number, NULL as 0, and a
// text that is not a number refused.
TEST_F(Kit, RowScanReadsFloatingValuesWhole)
{
    const double third = 1.0 / 3.0, big = 123456789.125;
    RowScan q(*c, QStringLiteral("SELECT CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), 7, NULL, 'x'"), {third, big});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.real(0), third);
    EXPECT_EQ(q.real(1), big);
    EXPECT_EQ(q.real(2), 7.0);
    EXPECT_EQ(q.real(3), 0.0);
    EXPECT_THROW(q.real(4), DbError);
}

namespace {
// Whether two values are the same to a caller that formats or binds each by its type.
::testing::AssertionResult sameValue(const QVariant& kit, const QVariant& read)
{
    const bool same = kit.metaType() == read.metaType() && kit.isNull() == read.isNull() && kit == read &&
                      kit.toString() == read.toString() &&
                      (kit.typeId() != QMetaType::QDateTime || kit.toDateTime().timeSpec() == read.toDateTime().timeSpec());
    if (same) return ::testing::AssertionSuccess();
    const auto show = [](const QVariant& v) {
        return std::string(v.metaType().name() ? v.metaType().name() : "invalid") + (v.isNull() ? " null " : " ") + v.toString().toStdString();
    };
    return ::testing::AssertionFailure() << "the kit's query gives " << show(kit) << ", the read " << show(read);
}
} // namespace

// The typed readers give a value exactly as the kit's query does on the same statement: every
// column type the kit creates, NULL, an empty text and one with trailing blanks, a positive
// and a negative big whole number, and what sums and casts give (a numeric on PostgreSQL).
TEST_F(Kit, RowReadersGiveValuesAsTheQueryDoes)
{
    TableDef t(QStringLiteral("vals"));
    t.integer(QStringLiteral("n")).integer(QStringLiteral("i")).smallint(QStringLiteral("s")).bigint(QStringLiteral("b"))
        .money(QStringLiteral("m")).flt(QStringLiteral("f")).text(QStringLiteral("t"), 20).date(QStringLiteral("d"))
        .datetime(QStringLiteral("dt")).col(QStringLiteral("bl"), ColType::Blob);
    for (const QString& sql : t.createSql(c->backend())) c->Execute(sql);
    const QString insert = QStringLiteral("INSERT INTO vals (n, i, s, b, m, f, t, d, dt, bl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    c->Execute(insert, {1, 7, -3, qlonglong(9000000000LL), Money::parse(QStringLiteral("-1.2345")).toDb(), 1.0 / 3.0, QStringLiteral("ab 张  "),
                        QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 5), QTime(10, 11, 12)), QByteArray("\0\1ab", 4)});
    c->Execute(QStringLiteral("INSERT INTO vals (n) VALUES (2)"));
    c->Execute(insert, {3, 0, 0, qlonglong(-5), Money().toDb(), -2.5, QString(""), QDate(2026, 12, 31),
                        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QByteArray("x")});
    const struct {
        const char* what;
        int cols;
        QString sql;
    } cases[] = {
        {"columns of each type", 18,
         QStringLiteral("SELECT n, i, s, b, m, f, t, d, dt, bl, NULL, '', i > 0, i * 1.5, CAST(m AS NUMERIC(20, 4)), COALESCE(t, 'x') || '|',"
                        " CAST(dt AS TIMESTAMP WITH TIME ZONE), CAST(dt AS TIME) FROM vals ORDER BY n")},
        {"sums and counts", 7, QStringLiteral("SELECT SUM(m), SUM(b), COUNT(*), AVG(f), MAX(t), MIN(d), SUM(f) FROM vals")},
        {"sums of no rows", 4, QStringLiteral("SELECT SUM(m), MAX(t), MIN(d), MAX(dt) FROM vals WHERE n < 0")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<QVariantList> kit;
        for (DbQuery q = c->query(k.sql); q.next();) {
            QVariantList row;
            for (int i = 0; i < k.cols; ++i) row << q.value(i);
            kit.push_back(row);
        }
        ASSERT_FALSE(kit.empty());
        // A stream in batches of two: the rows come from more than one batch.
        RowStream stream(*c, k.sql, {}, 2);
        RowStream whole(*c, k.sql, {}, RowStream::Whole);
        RowScan scan(*c, k.sql);
        for (size_t r = 0; r < kit.size(); ++r) {
            ASSERT_TRUE(stream.next());
            ASSERT_TRUE(whole.next());
            ASSERT_TRUE(scan.next());
            for (int i = 0; i < kit[r].size(); ++i) {
                EXPECT_TRUE(sameValue(kit[r][i], stream.value(i))) << "row " << r << " column " << i << " (RowStream)";
                EXPECT_TRUE(sameValue(kit[r][i], whole.value(i))) << "row " << r << " column " << i << " (RowStream held whole)";
                EXPECT_TRUE(sameValue(kit[r][i], scan.value(i))) << "row " << r << " column " << i << " (RowScan)";
            }
        }
        EXPECT_FALSE(stream.next());
        EXPECT_FALSE(whole.next());
        EXPECT_FALSE(scan.next());
    }
}

namespace {
// Peak resident memory since the last reset, in KiB; -1 where the system does not tell.
qint64 kitPeakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool kitResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
} // namespace

// A long read of `sql` in batches of `batch`: each row's id goes to `row` until it says stop;
// `whole` rows (id, txt, amt, q) have their other values checked by the reader.
using KitRead = std::function<void(DbConnection&, const QString& sql, const QVariantList&, int batch, bool whole,
                                   const std::function<bool(qint64)>& row)>;

// A long `RowStream` read both ways, a value per column as the kit types them and typed: every
// row in order with other statements run between them, inside and outside a transaction, in
// bounded memory, and a read left early frees the session.
TEST_F(Kit, StreamsRunAlongsideOtherStatementsInBoundedMemory)
{
    const struct {
        const char* reader;
        KitRead read;
    } readers[] = {
        {"RowStream values",
         [](DbConnection& db, const QString& sql, const QVariantList& params, int batch, bool whole, const std::function<bool(qint64)>& row) {
             RowStream q(db, sql, params, batch);
             while (q.next()) {
                 if (whole) { ASSERT_EQ(q.value(1).toString().size(), 2000); }
                 if (!row(q.value(0).toLongLong())) return;
             }
         }},
        {"RowStream typed",
         [](DbConnection& db, const QString& sql, const QVariantList& params, int batch, bool whole, const std::function<bool(qint64)>& row) {
             RowStream q(db, sql, params, batch);
             while (q.next()) {
                 const qint64 id = q.int64(0);
                 if (whole) {
                     ASSERT_EQ(q.utf8(1).size(), 2000);
                     ASSERT_EQ(q.int64(2), id * 10000);
                     ASSERT_EQ(q.real(3), double(id) / 3.0);
                 }
                 if (!row(id)) return;
             }
         }},
    };
    // 15,000 rows of 2,000 characters: about 60 MiB as texts, were they held.
    c->Execute(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, txt TEXT, amt BIGINT, q DOUBLE PRECISION)"));
    c->Execute(QStringLiteral("CREATE TABLE side (id INTEGER)"));
    c->Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 15000)"
                              " INSERT INTO big (id, txt, amt, q) SELECT i, ?, i * 10000, i / 3.0 FROM s"),
               {QString(2000, QLatin1Char('x'))});
    int sideRows = 0;
    for (const auto& r : readers) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(r.reader) + (inTransaction ? " inside a transaction" : " outside a transaction"));
            if (inTransaction) c->BeginTrans();
            const bool measured = kitResetPeak();
            const qint64 before = kitPeakKiB();
            qint64 n = 0, last = 0;
            r.read(*c, QStringLiteral("SELECT id, txt, amt, q FROM big WHERE id > ? ORDER BY id"), {0}, 500, true, [&](qint64 id) {
                ++n;
                if (id != last + 1) {
                    ADD_FAILURE() << "row " << id << " after " << last;
                    return false;
                }
                last = id;
                if (id % 1000 == 0) {
                    // Other statements on the session between the rows.
                    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM big WHERE id <= ?"), {id}).toLongLong(), id);
                    c->Execute(QStringLiteral("INSERT INTO side (id) VALUES (?)"), {id});
                }
                return true;
            });
            EXPECT_EQ(n, 15000);
            if (measured && before > 0) { EXPECT_LT(kitPeakKiB() - before, 16 * 1024) << "peak grew by KiB"; }
            // Left early, the read frees the session.
            int early = 0;
            r.read(*c, QStringLiteral("SELECT id FROM big ORDER BY id"), {}, 100, false, [&](qint64) { return ++early < 1; });
            EXPECT_EQ(early, 1);
            sideRows += 15;
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM side")).toInt(), sideRows);
            if (inTransaction) c->CommitTrans();
        }
    }
}

// A row-by-row read another statement interrupts: SQLite reads on, PostgreSQL loses the
// rest of the rows to the other statement and the read says so instead of ending early.
TEST_F(Kit, RowScanInterruptedByAnotherStatementIsNoShortRead)
{
    const QString sql = QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 5) SELECT i FROM s");
    RowScan q(*c, sql);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 7")).toInt(), 7);
    if (c->isSqlite()) {
        int n = 1;
        while (q.next()) ++n;
        EXPECT_EQ(n, 5);
    } else {
        EXPECT_THROW(while (q.next()) {}, DbError);
    }
    // The connection serves the next statement either way.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 8")).toInt(), 8);
}

// A short read held whole runs on the session itself: it sees the rows of its transaction,
// binds its values, and a statement the database refuses is an error, the session still
// serving the next one.
TEST_F(Kit, RowStreamHeldWholeReadsInTheSessionsTransaction)
{
    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, md, iperiod) VALUES ('w1', 5, 13), ('w2', 6, 13), ('x', 7, 13)"));
    {
        RowStream q(*c, QStringLiteral("SELECT ccode, md FROM lines WHERE ccode LIKE ? ORDER BY ccode LIMIT ?"),
                    {QStringLiteral("w%"), 10}, RowStream::Whole);
        QStringList got;
        while (q.next()) got << QString::fromUtf8(q.utf8(0)) + QString::number(q.int64(1));
        EXPECT_EQ(got, QStringList({QStringLiteral("w15"), QStringLiteral("w26")}));
    }
    c->Rollback();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM lines WHERE iperiod = 13")).toInt(), 0);
    EXPECT_THROW(RowStream(*c, QStringLiteral("SELECT no_such_column FROM lines"), {}, RowStream::Whole), DbError);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 8")).toInt(), 8);
}

TEST_F(Kit, QueryKeepsItsRowsWhenOtherStatementsRunBetween)
{
    c->Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 40)"
                              " INSERT INTO lines (ccode, md, iperiod, cdigest) SELECT 'k' || i, i, 13, 'd' FROM s"));
    const QString all = QStringLiteral("SELECT md, ccode FROM lines WHERE iperiod = 13 ORDER BY md");
    // Statements of each kind between the rows, the current row read after them; a stream
    // interrupted inside its batches as well.
    enum Kind { Query, Stream, Whole };
    struct Case { const char* name; Kind kind; int every; };
    for (const Case& k : {Case{"query, a statement after every row", Query, 1}, Case{"query, every seventh", Query, 7},
                          Case{"RowStream in batches of 6, every fourth", Stream, 4},
                          Case{"RowStream held whole, a statement after every row", Whole, 1}}) {
        SCOPED_TRACE(k.name);
        std::optional<DbQuery> q;
        std::unique_ptr<RowStream> s;
        if (k.kind == Stream) s = std::make_unique<RowStream>(*c, all, QVariantList{}, 6);
        else if (k.kind == Whole) s = std::make_unique<RowStream>(*c, all, QVariantList{}, RowStream::Whole);
        else q.emplace(c->query(all));
        qint64 n = 0;
        while (s ? s->next() : q->next()) {
            ++n;
            if (n % k.every == 0) {
                EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM lines WHERE md <= ? AND iperiod = 13"), {n}).toLongLong(), n);
                RowScan side(*c, QStringLiteral("SELECT ccode FROM lines WHERE md = ? AND iperiod = 13"), {n});
                ASSERT_TRUE(side.next());
            }
            ASSERT_EQ(Money::fromDb(s ? s->value(0) : q->value(0)).raw(), n);
            ASSERT_EQ(s ? s->value(1).toString() : q->str(QStringLiteral("ccode")), QStringLiteral("k%1").arg(n));
        }
        EXPECT_EQ(n, 40);
    }
}

// A read through the map of the file sees what the connection wrote before it and what
// another connection committed; the map ends with its scope, also when the scope is left by
// an error, so that the connection's writes after it go through its own cache again.
TEST_F(Kit, MappedReadsSeeEveryCommittedRowAndEndWithTheirScope)
{
    const auto mapSize = [&] { return c->isSqlite() ? c->scalar(QStringLiteral("PRAGMA main.mmap_size")).toLongLong() : 0; };
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, md, iperiod) VALUES ('a', 10000, 1)"));
    auto other = c->reopen();
    try {
        const MappedFileReads mapped(*c);
        if (c->isSqlite()) { EXPECT_GT(mapSize(), 0); }
        other->Execute(QStringLiteral("INSERT INTO lines (ccode, md, iperiod) VALUES ('b', 20000, 1)"));
        EXPECT_EQ(Money::fromDb(c->scalar(QStringLiteral("SELECT SUM(md) FROM lines WHERE iperiod = 1"))).raw(), 30000);
        c->Execute(QStringLiteral("SELECT * FROM no_such_table"));
        ADD_FAILURE() << "no error";
    } catch (const DbError&) {
    }
    EXPECT_EQ(mapSize(), 0);
    c->Execute(QStringLiteral("UPDATE lines SET md = md + 1 WHERE iperiod = 1"));
    EXPECT_EQ(Money::fromDb(other->scalar(QStringLiteral("SELECT SUM(md) FROM lines WHERE iperiod = 1"))).raw(), 30002);

    // A read of another window open on the connection before the scope, read on inside it
    // and after it, over pages enough that some are taken through the map.
    c->Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 3000)"
                              " INSERT INTO lines (ccode, md, iperiod, cdigest) SELECT 'k' || i, i, 13, ? FROM s"),
               {QString(50, QLatin1Char('x'))});
    DbQuery q = c->query(QStringLiteral("SELECT md FROM lines WHERE iperiod = 13 ORDER BY i_id"));
    qint64 n = 0, sum = 0;
    const auto readRows = [&](int rows) {
        for (int i = 0; i < rows && q.next(); ++i) {
            ++n;
            sum += Money::fromDb(q.value(0)).raw();
        }
    };
    readRows(1000);
    {
        const MappedFileReads mapped(*c);
        readRows(1000);
    }
    readRows(5000);
    EXPECT_EQ(n, 3000);
    EXPECT_EQ(sum, 3000LL * 3001 / 2);
}

TEST(KitOffline, PlaceholdersNumberedOutsideQuotes)
{
    EXPECT_EQ(numberedPlaceholders(QStringLiteral("a = ? AND b IN (?, '?', \"x?\") AND c = '' AND d = ?")),
              QStringLiteral("a = $1 AND b IN ($2, '?', \"x?\") AND c = '' AND d = $3"));
}

TEST(KitOffline, RecordsetFromRowsAndCriteria)
{
    auto rs = DbRecordset::fromRows({QStringLiteral("iperiod"), QStringLiteral("isignseq"), QStringLiteral("ino_id"), QStringLiteral("cname")},
                                    {{3, 1, 4, QStringLiteral("a")}, {3, 1, 5, QStringLiteral("it's")}, {4, 1, 5, QVariant()}});
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("iperiod = 3 and  isignseq = 1 and ino_id = 5")));
    EXPECT_EQ(rs.str(QStringLiteral("cname")), QStringLiteral("it's"));
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("cname = 'it''s'")));
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("ino_id >= 5 AND cname = Null")));
    EXPECT_EQ(rs.integer(QStringLiteral("iperiod")), 4);
    EXPECT_FALSE(rs.FindFirst(QStringLiteral("iperiod > 4")));
    EXPECT_THROW(rs.FindFirst(QStringLiteral("iperiod = 3; drop")), DbError);
    EXPECT_THROW(rs.FindFirst(QStringLiteral("nosuch = 1")), DbError);
    rs.MoveLast();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
}

// Stored dates read the same by the direct path for "yyyy-MM-dd" and by the format parser.
TEST(DateOfVariant, StoredFormsAndWhatIsNotADate)
{
    struct Case {
        QVariant in;
        QDate want;
    };
    const Case cases[] = {
        {QStringLiteral("2026-03-14"), QDate(2026, 3, 14)},
        {QStringLiteral("2026.03.14"), QDate(2026, 3, 14)},
        {QStringLiteral("2026/12/31"), QDate(2026, 12, 31)},
        {QStringLiteral(" 2026-01-05 00:00:00"), QDate(2026, 1, 5)},
        {QStringLiteral("2026-01-05T08:30:00"), QDate(2026, 1, 5)},
        {QStringLiteral("2024-02-29"), QDate(2024, 2, 29)},
        {QStringLiteral("2026-02-29"), QDate()},
        {QStringLiteral("2026-13-01"), QDate()},
        {QStringLiteral("2026-1-5"), QDate()},
        {QStringLiteral("20x6-01-05"), QDate()},
        {QStringLiteral(""), QDate()},
        {QVariant(), QDate()},
        {QDate(2026, 7, 1), QDate(2026, 7, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(variantToDate(c.in), c.want) << c.in.toString().toStdString();
}

// A box asked for while a transaction is open: the transaction is rolled back before the box
// shows, so another station can write at once; the owner's later statements and its commit
// fail, so nothing it meant for the transaction is written outside it; the box still shows
// and answers, and the connection serves again once its owner has ended the transaction.
TEST_F(Kit, ABoxAskedForInsideATransactionRollsItBackFirst)
{
    QStringList told;
    const auto previous = ui::setOpenTransactionHandler(
        [&told](const ui::ShownMessage& m, const QStringList& connections) { told << m.text + QLatin1Char('@') + connections.join(QLatin1Char(',')); });
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    const QString insert = QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES (?, 1)");
    auto other = c->reopen();
    other->Execute(c->isSqlite() ? QStringLiteral("PRAGMA busy_timeout = 2000") : QStringLiteral("SET lock_timeout = '2s'"));
    int answer = 0;
    bool otherWrote = false;
    {
        DbTransaction tx(*c);
        c->Execute(insert, {QStringLiteral("a")});
        answer = ui::MsgBox(QStringLiteral("是否继续？"), ui::vbYesNo);
        // The same key as the row written above: it waits for that row's transaction on PostgreSQL.
        try {
            other->Execute(insert, {QStringLiteral("a")});
            otherWrote = true;
        } catch (const DbError&) {
        }
        EXPECT_THROW(c->Execute(insert, {QStringLiteral("b")}), DbError);
        EXPECT_THROW(tx.commit(), DbError);
    }
    ui::clearMessageScript();
    ui::setOpenTransactionHandler(previous);
    EXPECT_EQ(answer, ui::vbNo);
    EXPECT_TRUE(otherWrote);
    EXPECT_EQ(told, QStringList{QStringLiteral("是否继续？@") + c->mainSchema() + QLatin1Char('/') + c->Name()});
    EXPECT_EQ(c->transactionDepth(), 0);
    c->Execute(insert, {QStringLiteral("c")});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM lines WHERE ccode = 'a'")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM lines WHERE ccode IN ('b', 'c')")).toInt(), 1);
    // Outside a transaction a box is no one's fault.
    ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
    ui::MsgBox(QStringLiteral("完成"));
    ui::clearMessageScript();
    EXPECT_EQ(told.size(), 1);
}

// A closed server connection waits for the next open of its database: it comes back with
// nothing of the last owner's session (no transaction, no row lock held), a connection the
// server ended meanwhile is replaced, and a session closed for good is never handed out again.
TEST_F(Kit, ClosedConnectionsComeBackWithNothingOfTheirSession)
{
    if (c->isSqlite()) GTEST_SKIP() << "server sessions only";
    auto backendOf = [](DbConnection& on) { return on.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); };
    c->Execute(QStringLiteral("INSERT INTO lines (ccode, iperiod) VALUES ('1001', 1)"));

    // Closed inside a transaction that holds a row: the row is free and nothing is written.
    auto a = c->reopen();
    const int pidA = backendOf(*a);
    a->BeginTrans();
    a->Execute(QStringLiteral("UPDATE lines SET cdigest = 'a' WHERE ccode = '1001'"));
    a->Close();
    EXPECT_FALSE(a->isOpen());
    auto b = c->reopen();
    EXPECT_EQ(backendOf(*b), pidA) << "the closed connection was not used again";
    EXPECT_EQ(b->transactionDepth(), 0);
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'transactionid'")).toInt(), 0);
    EXPECT_TRUE(b->scalar(QStringLiteral("SELECT cdigest FROM lines WHERE ccode = '1001'")).toString().isEmpty());
    EXPECT_EQ(b->scalar(QStringLiteral("SHOW search_path")).toString(), QStringLiteral("kvdata_001_2026, public"));
    c->BeginTrans();
    c->Execute(QStringLiteral("UPDATE lines SET cdigest = 'c' WHERE ccode = '1001'")); // waits for no one
    c->CommitTrans();

    // Ended by the server while it waited: the next open gets a working connection.
    b->Close();
    c->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pidA});
    for (int i = 0; i < 50 && c->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pidA}).toInt() > 0; ++i)
        QThread::msleep(20);
    auto d = c->reopen();
    EXPECT_NE(backendOf(*d), pidA);
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT cdigest FROM lines WHERE ccode = '1001'")).toString(), QStringLiteral("c"));

    // A session closed for good is not handed out again; another database's never is.
    const int pidD = backendOf(*d);
    d->CloseSession();
    auto e = c->reopen();
    EXPECT_NE(backendOf(*e), pidD);
    e->Close();
    auto s = DbConnection::openSystem(tdb.settings());
    EXPECT_EQ(s->scalar(QStringLiteral("SHOW search_path")).toString(), QStringLiteral("kvsystem, public"));
}

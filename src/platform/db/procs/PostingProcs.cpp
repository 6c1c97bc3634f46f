#include "PostingProcs.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"

namespace gl::procs {

namespace {

// Lines that carry sums: not voided.
const char* kValidLine = "(v.iflag IS NULL OR v.iflag <> 1)";

// The months of the selection as a range (two index lookups on its key, where a DISTINCT
// would read the whole selection); false when the selection is empty.
bool selectedMonths(DbConnection& c, QVariantList& params)
{
    DbQuery q = c.query(QStringLiteral("SELECT min(iperiod), max(iperiod) FROM GL_mpostcond1"));
    if (!q.next() || q.value(0).isNull()) return false;
    params << q.value(0).toInt() << q.value(1).toInt();
    return true;
}

// The lines of the selected vouchers: the selection drives (it is small), each voucher's
// lines are found by their key, and the months of the selection bound the scan.
QString selectedLines(DbConnection& c, QVariantList& params)
{
    if (!selectedMonths(c, params)) return QStringLiteral(" FROM GL_mpostcond1 m CROSS JOIN GL_accvouch v WHERE 1=2 ");
    return QStringLiteral(" FROM GL_mpostcond1 m CROSS JOIN GL_accvouch v"
                          " WHERE v.iperiod BETWEEN ? AND ? AND v.iperiod = m.iperiod AND v.isignseq = m.isignseq"
                          " AND v.ino_id = m.ino_id ");
}

void createIfMissing(DbConnection& c, const TableDef& def)
{
    if (c.tableExists(def.name())) return;
    for (const QString& s : def.createSql(c.backend())) c.Execute(s);
}

} // namespace

QString jzConditionSql(const JzCondition& cond, const QString& alias, QVariantList& params)
{
    if (cond.none) return QStringLiteral("1=2");
    if (cond.ranges.isEmpty()) return QStringLiteral("1=1");
    const QString a = alias.isEmpty() ? QString() : DbConnection::checkedIdentifier(alias) + QLatin1Char('.');
    QStringList types;
    for (const JzRange& r : cond.ranges) {
        QString t = QStringLiteral("(%1isignseq = ?").arg(a);
        params << r.isignseq;
        if (!r.numbers.isEmpty()) {
            QStringList nums;
            for (const auto& n : r.numbers) {
                if (n.first == n.second) {
                    nums << QStringLiteral("%1ino_id = ?").arg(a);
                    params << n.first;
                } else {
                    nums << QStringLiteral("%1ino_id BETWEEN ? AND ?").arg(a);
                    params << n.first << n.second;
                }
            }
            t += QStringLiteral(" AND (") + nums.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
        types << t + QLatin1Char(')');
    }
    return QLatin1Char('(') + types.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void ensurePostCondTables(DbConnection& c)
{
    createIfMissing(c, TableDef(QStringLiteral("GL_mpostcond1"))
                           .smallint(QStringLiteral("iperiod")).notNull()
                           .integer(QStringLiteral("isignseq")).notNull()
                           .smallint(QStringLiteral("ino_id")).notNull()
                           .key({QStringLiteral("iperiod"), QStringLiteral("isignseq"), QStringLiteral("ino_id")}));
    createIfMissing(c, TableDef(QStringLiteral("gl_mpostcond"))
                           .smallint(QStringLiteral("iperiod"))
                           .text(QStringLiteral("isignseq"), 30)
                           .smallint(QStringLiteral("ino_id")));
}

void analyzeLinesIfNeverAnalyzed(DbConnection& c)
{
    // Without statistics PostgreSQL plans every month's statements for a line or two.
    if (!c.isSqlite() && c.scalar(QStringLiteral("SELECT reltuples < 0 FROM pg_class WHERE oid = to_regclass('gl_accvouch')")).toBool())
        c.Execute(QStringLiteral("ANALYZE GL_accvouch"));
}

QString jzPostableSql(int cashierSign, int masterSign, const QString& alias)
{
    // Voided vouchers go as they are; any other must be audited and not marked in error.
    QString sql = QStringLiteral("(A.iflag = 1 OR (A.ccheck IS NOT NULL AND COALESCE(A.iflag, 0) <> 2))");
    if (cashierSign == 1)
        sql += QStringLiteral(
            " AND (A.iflag = 1 OR (A.ccashier IS NOT NULL AND A.ccashier <> '') OR NOT EXISTS ("
            "SELECT 1 FROM GL_accvouch L JOIN code k ON k.ccode = L.ccode"
            " WHERE L.iperiod = A.iperiod AND L.isignseq = A.isignseq AND L.ino_id = A.ino_id"
            " AND (k.bcash = 1 OR k.bbank = 1)))");
    if (masterSign == 1)
        sql += QStringLiteral(
            " AND (A.iflag = 1 OR EXISTS (SELECT 1 FROM gl_ltdata1 B"
            " WHERE B.iperiod = A.iperiod AND B.isignseq = A.isignseq AND B.ino_id = A.ino_id"
            " AND B.cMaster IS NOT NULL AND B.cMaster <> ''))");
    if (alias != QLatin1String("A")) sql.replace(QStringLiteral("A."), DbConnection::checkedIdentifier(alias) + QLatin1Char('.'));
    return sql;
}

int GL_P_JZA(DbConnection& c, int period, int cashierSign, const JzCondition& cond, int masterSign)
{
    QVariantList params;
    params << period;
    QString sql = QStringLiteral(
        "INSERT INTO GL_mpostcond1 (iperiod, isignseq, ino_id) "
        "SELECT A.iperiod, A.isignseq, A.ino_id FROM GL_accvouch A "
        "WHERE A.iperiod = ? AND A.inid = 1 AND COALESCE(A.ibook, 0) = 0 AND ");
    sql += jzConditionSql(cond, QStringLiteral("A"), params);
    sql += QStringLiteral(" AND ") + jzPostableSql(cashierSign, masterSign);
    // In one transaction: a selection that fails leaves the last one as it was.
    DbTransaction t(c);
    c.Execute(QStringLiteral("DELETE FROM GL_mpostcond1"));
    const int n = int(c.Execute(sql, params));
    // The sums and the marking join the selection to the lines: with the selection's real
    // size known, PostgreSQL reads the month's lines once by hash instead of one index
    // lookup per voucher.
    if (!c.isSqlite()) c.Execute(QStringLiteral("ANALYZE GL_mpostcond1"));
    t.commit();
    return n;
}

qint64 GL_P_JZA_DropUnpostable(DbConnection& c, int cashierSign, int masterSign)
{
    // A voucher posted meanwhile by another run stays: its lines are passed over by the marking.
    return c.Execute(QStringLiteral(
                         "DELETE FROM GL_mpostcond1 WHERE NOT EXISTS (SELECT 1 FROM GL_accvouch A"
                         " WHERE A.iperiod = GL_mpostcond1.iperiod AND A.isignseq = GL_mpostcond1.isignseq"
                         " AND A.ino_id = GL_mpostcond1.ino_id AND A.inid = 1 AND (COALESCE(A.ibook, 0) <> 0 OR ")
                     + jzPostableSql(cashierSign, masterSign) + QStringLiteral("))"));
}

qint64 GL_P_JZA_DropLeftUnposted(DbConnection& c)
{
    const QString line = QStringLiteral(
        "SELECT 1 FROM GL_accvouch v WHERE v.iperiod = GL_mpostcond1.iperiod AND v.isignseq = GL_mpostcond1.isignseq"
        " AND v.ino_id = GL_mpostcond1.ino_id AND COALESCE(v.ibook, 0) ");
    DbQuery q = c.query(QStringLiteral("DELETE FROM GL_mpostcond1 WHERE EXISTS (") + line + QStringLiteral("= 0) RETURNING EXISTS (")
                        + line + QStringLiteral("<> 0)"));
    qint64 n = 0;
    while (q.next()) {
        // Some of its lines posted and others not: the run may not commit so.
        if (q.value(0).toBool()) throw DbError(-4, QStringLiteral("凭证在记账时被修改，请重新记账"));
        ++n;
    }
    return n;
}

namespace {

// Sums per account and auxiliary key (empty key texts count as no key, so a row written for
// them can be found again), over the selected lines that pass extraWhere; ordered by the keys
// unless the caller orders the groups itself.
QString jzKeySumsSql(DbConnection& c, QVariantList& params, const QString& extraWhere, bool ordered = true)
{
    return QStringLiteral(
        "SELECT v.ccode AS cCode, NULLIF(v.cdept_id, '') AS cDept_id, NULLIF(v.cperson_id, '') AS cPerson_id,"
        " NULLIF(v.ccus_id, '') AS ccus_id, NULLIF(v.csup_id, '') AS csup_id,"
        " NULLIF(v.citem_id, '') AS cItem_id, NULLIF(v.citem_class, '') AS cItem_Class,"
        " COALESCE(SUM(v.md), 0) AS mmd, COALESCE(SUM(v.md_f), 0) AS mmd_f, COALESCE(SUM(v.nd_s), 0) AS mmd_s,"
        " COALESCE(SUM(v.mc), 0) AS mmc, COALESCE(SUM(v.mc_f), 0) AS mmc_f, COALESCE(SUM(v.nc_s), 0) AS mmc_s")
        + selectedLines(c, params) + QStringLiteral("AND ") + QLatin1String(kValidLine) + extraWhere
        + QStringLiteral(
            " GROUP BY v.ccode, NULLIF(v.cdept_id, ''), NULLIF(v.cperson_id, ''), NULLIF(v.ccus_id, ''),"
            " NULLIF(v.csup_id, ''), NULLIF(v.citem_id, ''), NULLIF(v.citem_class, '')")
        + (ordered ? QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 6, 7") : QString());
}

} // namespace

DbQuery GL_P_JZFA(DbConnection& c, int /*cusFlag*/, int /*venFlag*/)
{
    QVariantList params;
    const QString sql = jzKeySumsSql(
        c, params,
        QStringLiteral(
            " AND (COALESCE(v.cdept_id, '') <> '' OR COALESCE(v.cperson_id, '') <> '' OR COALESCE(v.ccus_id, '') <> ''"
            " OR COALESCE(v.csup_id, '') <> '' OR COALESCE(v.citem_class, '') <> '' OR COALESCE(v.citem_id, '') <> '')"));
    return c.query(sql, params);
}

QString GL_P_JZLineSumsSql(DbConnection& c, QVariantList& params)
{
    // PostgreSQL groups a month's lines by hash and leaves the few groups to be ordered by the
    // caller: ordered on the server, every line is sorted on seven texts first.
    return jzKeySumsSql(c, params, QString(), c.isSqlite());
}

DbQuery GL_P_JZC(DbConnection& c)
{
    // Sums per account of the lines first (small), then rolled up to every superior in the
    // chart by code prefix; an account missing from the chart keeps its own sums.
    QVariantList params;
    const QString sql = QStringLiteral(
        "WITH s AS (SELECT v.ccode AS ccode,"
        " COALESCE(SUM(v.md), 0) AS md, COALESCE(SUM(v.md_f), 0) AS md_f, COALESCE(SUM(v.nd_s), 0) AS nd_s,"
        " COALESCE(SUM(v.mc), 0) AS mc, COALESCE(SUM(v.mc_f), 0) AS mc_f, COALESCE(SUM(v.nc_s), 0) AS nc_s")
        + selectedLines(c, params) + QStringLiteral("AND ") + QLatin1String(kValidLine)
        + QStringLiteral(
            " GROUP BY v.ccode) "
            "SELECT k.ccode AS cCode, k.ccode_name AS ccode_name, k.cexch_name AS cexch_name, k.cmeasure AS cmeasure,"
            " SUM(s.md) AS smd,"
            " CASE WHEN COALESCE(k.cexch_name, '') <> '' THEN SUM(s.md_f) ELSE 0 END AS smd_f,"
            " CASE WHEN COALESCE(k.cmeasure, '') <> '' THEN SUM(s.nd_s) ELSE 0 END AS smd_s,"
            " SUM(s.mc) AS smc,"
            " CASE WHEN COALESCE(k.cexch_name, '') <> '' THEN SUM(s.mc_f) ELSE 0 END AS smc_f,"
            " CASE WHEN COALESCE(k.cmeasure, '') <> '' THEN SUM(s.nc_s) ELSE 0 END AS smc_s"
            " FROM code k JOIN s ON substr(s.ccode, 1, length(k.ccode)) = k.ccode"
            " GROUP BY k.ccode, k.ccode_name, k.cexch_name, k.cmeasure "
            "UNION ALL "
            "SELECT s.ccode, NULL, NULL, NULL, s.md, s.md_f, s.nd_s, s.mc, s.mc_f, s.nc_s FROM s"
            " WHERE NOT EXISTS (SELECT 1 FROM code k WHERE k.ccode = s.ccode) "
            "ORDER BY 1");
    return c.query(sql, params);
}

qint64 GL_V_JZVIEWA_SetBook(DbConnection& c, bool posted, const QString& userName)
{
    QVariantList params;
    if (posted) params << userName;
    if (!selectedMonths(c, params)) return 0;
    const QString where = QStringLiteral(
        " WHERE iperiod BETWEEN ? AND ? AND EXISTS (SELECT 1 FROM GL_mpostcond1 m WHERE m.iperiod = GL_accvouch.iperiod"
        " AND m.isignseq = GL_accvouch.isignseq AND m.ino_id = GL_accvouch.ino_id)");
    // A line posted meanwhile by another run keeps its poster.
    if (posted)
        return c.Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1, cbook = ?") + where
                             + QStringLiteral(" AND COALESCE(ibook, 0) = 0"),
                         params);
    return c.Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 0, cbook = NULL") + where, params);
}

QString GL_V_JZVIEWA_LinesSql(DbConnection& c, QVariantList& params)
{
    if (!selectedMonths(c, params)) {
        params.clear();
        return {};
    }
    return QStringLiteral(
               "SELECT v.i_id, v.ccode, v.cdept_id, v.cperson_id, v.ccus_id, v.csup_id, v.citem_id, v.citem_class,"
               " v.md, v.md_f, v.nd_s, v.mc, v.mc_f, v.nc_s, v.iflag FROM GL_mpostcond1 m CROSS JOIN GL_accvouch v"
               " WHERE v.iperiod BETWEEN ? AND ? AND v.iperiod = m.iperiod AND v.isignseq = m.isignseq AND v.ino_id = m.ino_id"
               " AND COALESCE(v.ibook, 0) = 0");
}

QString GL_V_JZVIEWA_MarkSumsSql(DbConnection& c, QVariantList& params, const QString& userName, int cashierSign)
{
    QVariantList months;
    if (!selectedMonths(c, months)) return {};
    params << userName << months;
    const QString keys = QStringLiteral(
        "u.ccode, NULLIF(u.cdept_id, ''), NULLIF(u.cperson_id, ''), NULLIF(u.ccus_id, ''), NULLIF(u.csup_id, ''),"
        " NULLIF(u.citem_id, ''), NULLIF(u.citem_class, '')");
    const QString valid = QStringLiteral(" FILTER (WHERE u.iflag IS NULL OR u.iflag <> 1)");
    QString sums;
    for (const char* f : {"md", "md_f", "nd_s", "mc", "mc_f", "nc_s"})
        sums += QStringLiteral(", COALESCE(SUM(u.%1)%2, 0)").arg(QLatin1String(f), valid);
    // A line another session holds is waited for and then read as that session left it; one
    // it posted meanwhile is passed over, so that two runs over one selection post each line
    // once, and one whose audit or cashier signature it cancelled stays unposted (each line of
    // a voucher carries these, so the voucher stays unposted whole). The supervisor's
    // signature lies outside the lines: the run checked it before this statement.
    return QStringLiteral(
               "WITH u AS (UPDATE GL_accvouch v SET ibook = 1, cbook = ? FROM GL_mpostcond1 m"
               " WHERE v.iperiod BETWEEN ? AND ? AND v.iperiod = m.iperiod AND v.isignseq = m.isignseq AND v.ino_id = m.ino_id"
               " AND COALESCE(v.ibook, 0) = 0 AND ") + jzPostableSql(cashierSign, 0, QStringLiteral("v"))
        + QStringLiteral(" RETURNING v.ccode, v.cdept_id, v.cperson_id, v.ccus_id, v.csup_id, v.citem_id, v.citem_class,"
               " v.md, v.md_f, v.nd_s, v.mc, v.mc_f, v.nc_s, v.iflag) "
               "SELECT ")
        + keys + sums + QStringLiteral(", COUNT(*)") + valid + QStringLiteral(", COUNT(*) FROM u GROUP BY ") + keys;
}

std::optional<qint64> GL_V_JZVIEWA_SetBookRuns(DbConnection& c, const std::vector<qint64>& ids, const QString& userName,
                                               int maxRuns)
{
    if (ids.empty()) return 0;
    QString sql = QStringLiteral("UPDATE GL_accvouch SET ibook = 1, cbook = ? WHERE ");
    QVariantList params{userName};
    int runs = 0;
    for (size_t i = 0; i < ids.size();) {
        size_t j = i + 1;
        while (j < ids.size() && ids[j] == ids[j - 1] + 1) ++j;
        if (++runs > maxRuns) return std::nullopt;
        if (runs > 1) sql += QStringLiteral(" OR ");
        sql += QStringLiteral("i_id BETWEEN ? AND ?");
        params << ids[i] << ids[j - 1];
        i = j;
    }
    return c.Execute(sql, params);
}

} // namespace gl::procs

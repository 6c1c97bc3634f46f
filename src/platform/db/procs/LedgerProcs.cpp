#include "LedgerProcs.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <map>
#include <tuple>

namespace gl::procs {

namespace {

// "<prefix>%" as a bound LIKE pattern with the prefix's own wildcards escaped.
QString likePattern(const QString& prefix)
{
    QString out;
    for (QChar ch : prefix) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_')) out += QLatin1Char('!');
        out += ch;
    }
    return out + QLatin1Char('%');
}

const char* kNoCur = "COALESCE(c.cexch_name,'') = ''";
const char* kNoUnit = "COALESCE(c.cmeasure,'') = ''";

QString fc(const QString& expr) { return QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END").arg(QLatin1String(kNoCur), expr); }
QString qty(const QString& expr) { return QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END").arg(QLatin1String(kNoUnit), expr); }

// Unposted, valid lines of the accounts (last grade, by the code's own currency and unit).
const QString kUnpostedFrom = QStringLiteral(
    " FROM GL_accvouch v INNER JOIN code c ON c.ccode = v.ccode"
    " WHERE c.bend = 1 AND v.ccode LIKE ? ESCAPE '!' AND (v.ibook IS NULL OR v.ibook = 0)"
    " AND (v.iflag IS NULL OR v.iflag = 2)");

} // namespace

QString codePatternPrefix(const QString& codePattern)
{
    QString p = codePattern.trimmed();
    while (p.endsWith(QLatin1Char('%'))) p.chop(1);
    return p;
}

std::vector<GlCodeRow> GL_glCode(DbConnection& c, const QString& codePattern, int fromPeriod, int toPeriod,
                                 bool includeUnposted)
{
    const QString pattern = likePattern(codePatternPrefix(codePattern));
    using Key = std::pair<int, QString>;
    std::map<Key, GlCodeRow> groups;
    auto add = [&](DbRecordset& rs) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString cur = rs.str(QStringLiteral("cur"));
            GlCodeRow& g = groups[{rs.integer(QStringLiteral("iperiod")), cur}];
            g.iPeriod = rs.integer(QStringLiteral("iperiod"));
            g.exchNull = cur.isEmpty();
            g.cexch_name = cur;
            g.md += rs.money(QStringLiteral("md"));
            g.mc += rs.money(QStringLiteral("mc"));
            g.md_f += rs.money(QStringLiteral("md_f"));
            g.mc_f += rs.money(QStringLiteral("mc_f"));
            g.nd_s += rs.dbl(QStringLiteral("nd_s"));
            g.nc_s += rs.dbl(QStringLiteral("nc_s"));
        }
    };
    const QString cols = QStringLiteral("%1.iperiod AS iperiod, COALESCE(c.cexch_name,'') AS cur, SUM(%1.md) AS md, SUM(%1.mc) AS mc,"
                                        " SUM(%2) AS md_f, SUM(%3) AS mc_f, SUM(%4) AS nd_s, SUM(%5) AS nc_s");
    DbRecordset posted = c.OpenRecordset(
        QStringLiteral("SELECT ") +
            cols.arg(QStringLiteral("s"), fc(QStringLiteral("s.md_f")), fc(QStringLiteral("s.mc_f")), qty(QStringLiteral("s.nd_s")),
                     qty(QStringLiteral("s.nc_s"))) +
            QStringLiteral(" FROM GL_accsum s INNER JOIN code c ON c.ccode = s.ccode"
                           " WHERE c.bend = 1 AND s.ccode LIKE ? ESCAPE '!' AND s.iperiod BETWEEN ? AND ?"
                           " GROUP BY s.iperiod, COALESCE(c.cexch_name,'')"),
        {pattern, fromPeriod, toPeriod});
    add(posted);
    if (includeUnposted) {
        DbRecordset un = c.OpenRecordset(
            QStringLiteral("SELECT ") +
                cols.arg(QStringLiteral("v"), fc(QStringLiteral("v.md_f")), fc(QStringLiteral("v.mc_f")), qty(QStringLiteral("v.nd_s")),
                         qty(QStringLiteral("v.nc_s"))) +
                kUnpostedFrom + QStringLiteral(" AND v.iperiod BETWEEN ? AND ? GROUP BY v.iperiod, COALESCE(c.cexch_name,'')"),
            {pattern, fromPeriod, toPeriod});
        add(un);
    }
    std::vector<GlCodeRow> out;
    out.reserve(groups.size());
    for (auto& [k, g] : groups) {
        if (g.md.isZero() && g.mc.isZero() && g.md_f.isZero() && g.mc_f.isZero() && g.nd_s == 0 && g.nc_s == 0) continue;
        out.push_back(g);
    }
    return out;
}

std::vector<CodeExchBeginRow> GL_CodeExchBegin(DbConnection& c, const QString& codePattern, int month, bool includeUnposted)
{
    const QString pattern = likePattern(codePatternPrefix(codePattern));
    std::map<QString, CodeExchBeginRow> groups;
    auto row = [&](const QString& cur) -> CodeExchBeginRow& {
        CodeExchBeginRow& g = groups[cur];
        g.exchNull = cur.isEmpty();
        g.cexch_name = cur;
        return g;
    };
    // Stored opening figures are magnitudes under the row's opening direction.
    auto before = [](const QString& e) { return QStringLiteral("CASE WHEN s.iperiod < ? THEN %1 ELSE 0 END").arg(e); };
    auto opening = [](const QString& e) {
        return QStringLiteral("CASE WHEN s.iperiod = ? THEN (CASE WHEN s.cbegind_c = '贷' THEN -%1 ELSE %1 END) ELSE 0 END").arg(e);
    };
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("SELECT COALESCE(c.cexch_name,'') AS cur, SUM(%1) AS md, SUM(%2) AS mc, SUM(%3) AS md_f, SUM(%4) AS mc_f,"
                       " SUM(%5) AS nd_s, SUM(%6) AS nc_s, SUM(%7) AS me, SUM(%8) AS me_f, SUM(%9) AS ne_s")
                .arg(before(QStringLiteral("s.md")), before(QStringLiteral("s.mc")), fc(before(QStringLiteral("s.md_f"))),
                     fc(before(QStringLiteral("s.mc_f"))), qty(before(QStringLiteral("s.nd_s"))),
                     qty(before(QStringLiteral("s.nc_s"))), opening(QStringLiteral("s.mb")),
                     fc(opening(QStringLiteral("s.mb_f"))), qty(opening(QStringLiteral("s.nb_s")))) +
            QStringLiteral(" FROM GL_accsum s INNER JOIN code c ON c.ccode = s.ccode"
                           " WHERE c.bend = 1 AND s.ccode LIKE ? ESCAPE '!' AND s.iperiod BETWEEN 1 AND ?"
                           " GROUP BY COALESCE(c.cexch_name,'')"),
        {month, month, month, month, month, month, month, month, month, pattern, month});
    for (; !rs.Eof(); rs.MoveNext()) {
        CodeExchBeginRow& g = row(rs.str(QStringLiteral("cur")));
        g.md += rs.money(QStringLiteral("md"));
        g.mc += rs.money(QStringLiteral("mc"));
        g.md_f += rs.money(QStringLiteral("md_f"));
        g.mc_f += rs.money(QStringLiteral("mc_f"));
        g.nd_s += rs.dbl(QStringLiteral("nd_s"));
        g.nc_s += rs.dbl(QStringLiteral("nc_s"));
        g.Me += rs.money(QStringLiteral("me"));
        g.me_f += rs.money(QStringLiteral("me_f"));
        g.ne_s += rs.dbl(QStringLiteral("ne_s"));
    }
    if (includeUnposted && month > 1) {
        DbRecordset un = c.OpenRecordset(
            QStringLiteral("SELECT COALESCE(c.cexch_name,'') AS cur, SUM(v.md) AS md, SUM(v.mc) AS mc, SUM(%1) AS md_f,"
                           " SUM(%2) AS mc_f, SUM(%3) AS nd_s, SUM(%4) AS nc_s")
                    .arg(fc(QStringLiteral("v.md_f")), fc(QStringLiteral("v.mc_f")), qty(QStringLiteral("v.nd_s")),
                         qty(QStringLiteral("v.nc_s"))) +
                kUnpostedFrom + QStringLiteral(" AND v.iperiod BETWEEN 1 AND ? GROUP BY COALESCE(c.cexch_name,'')"),
            {pattern, month - 1});
        for (; !un.Eof(); un.MoveNext()) {
            CodeExchBeginRow& g = row(un.str(QStringLiteral("cur")));
            const Money d = un.money(QStringLiteral("md")), cr = un.money(QStringLiteral("mc"));
            const Money df = un.money(QStringLiteral("md_f")), cf = un.money(QStringLiteral("mc_f"));
            const double dq = un.dbl(QStringLiteral("nd_s")), cq = un.dbl(QStringLiteral("nc_s"));
            g.md += d; g.mc += cr; g.md_f += df; g.mc_f += cf; g.nd_s += dq; g.nc_s += cq;
            g.Me += d - cr; g.me_f += df - cf; g.ne_s += dq - cq;
        }
    }
    std::vector<CodeExchBeginRow> out;
    for (auto& [k, g] : groups) out.push_back(g);
    return out;
}

} // namespace gl::procs

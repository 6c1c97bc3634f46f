/*
 * Sums the year's account balances from GL_accsum and, on request, the unposted lines of
 * GL_accvouch into one row per period and currency. The pattern form of GL_CodeYear lets SQL pick,
 * sign and group the last-grade accounts, while GL_CodeYears reads known codes in batches and does
 * that work in memory. Both keep posted and unposted movements in separate fields, because
 * glCodeOf and codeExchBeginOf combine them differently. These two touch no database, so a caller
 * needing movements and openings can read the year once and derive both. GL_glCode and
 * GL_CodeExchBegin chain a read and a derivation for a single result.
 */
#include "LedgerProcs.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace gl::procs {

namespace {

// "<prefix>%" as a bound LIKE pattern with the prefix's own wildcards escaped.
QString likePattern(const QString& prefix)
{
    // The escape sign is itself escaped, so "10_1" becomes "10!_1%" and "a!" becomes "a!!%". A
    // statement using the result must declare ESCAPE '!', or the added signs would be matched as
    // text.
    QString out;
    for (QChar ch : prefix) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_')) out += QLatin1Char('!');
        out += ch;
    }
    return out + QLatin1Char('%');
}

// A digit prefix also as a range on the code, so the code indexes serve the read (the
// LIKE keeps it exact): [prefix, prefix + 1) in the same number of digits.
QString codeRange(const QString& alias, const QString& prefix, QVariantList& params)
{
    // An empty prefix stands for all accounts and needs no bound. The returned text starts with "
    // AND" and its values are appended to params, so it must follow a condition and sit after the
    // placeholders already bound.
    if (prefix.isEmpty()) return {};
    // Only ASCII digits qualify: the carry below works on '0' to '9', and QChar::isDigit alone
    // would also accept digits of other scripts. Other prefixes rely on the LIKE alone.
    for (QChar ch : prefix)
        if (!ch.isDigit() || ch.unicode() > 127) return {};
    QString hi = prefix;
    int i = int(hi.size()) - 1;
    // Adds one from the right with carry: "1002" gives "1003", and "1099" turns both nines to zero
    // and raises the next digit, giving "1100".
    for (; i >= 0; --i) {
        if (hi[i] != QLatin1Char('9')) {
            hi[i] = QChar(hi[i].unicode() + 1);
            break;
        }
        hi[i] = QLatin1Char('0');
    }
    params << prefix;
    // A prefix of nines such as "999" has no successor of the same length, so it gets a lower
    // bound and no upper one.
    if (i < 0) return QStringLiteral(" AND %1.ccode >= ?").arg(alias);
    params << hi;
    return QStringLiteral(" AND %1.ccode >= ? AND %1.ccode < ?").arg(alias);
}

// Both conditions name the chart by the alias c, so a statement using fc or qty must join code as
// c.
const char* kNoCur = "COALESCE(c.cexch_name,'') = ''";
const char* kNoUnit = "COALESCE(c.cmeasure,'') = ''";

// Yields 0 instead of the expression for an account without a currency, so stray foreign amounts
// on its rows stay out of the sums; qty does the same for accounts without a unit.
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
    // Blanks go first so that a "%" before them is still found at the end. "1001%" gives "1001",
    // and "%" or "" gives an empty prefix, which matches every account.
    QString p = codePattern.trimmed();
    while (p.endsWith(QLatin1Char('%'))) p.chop(1);
    return p;
}

std::vector<CodeYearRow> GL_CodeYear(DbConnection& c, const QString& codePattern, bool includeUnposted)
{
    const QString prefix = codePatternPrefix(codePattern);
    const QString pattern = likePattern(prefix);
    // The key order gives the result order: by period, then currency, with the empty (local)
    // currency first.
    std::map<std::pair<int, QString>, CodeYearRow> groups;
    // Creates the group on first use, so a month that has unposted lines but no GL_accsum row
    // still gets a result row, with a zero opening.
    auto row = [&](int period, const QString& cur) -> CodeYearRow& {
        CodeYearRow& g = groups[{period, cur}];
        g.iPeriod = period;
        g.exchNull = cur.isEmpty();
        g.cexch_name = cur;
        return g;
    };
    // Stored openings are magnitudes under the row's opening direction.
    auto signedOpening = [](const QString& e) { return QStringLiteral("CASE WHEN s.cbegind_c = '贷' THEN -%1 ELSE %1 END").arg(e); };
    QVariantList sp{pattern};
    const QString sql =
        QStringLiteral("SELECT s.iperiod AS iperiod, COALESCE(c.cexch_name,'') AS cur, SUM(%1) AS mb, SUM(%2) AS mb_f, SUM(%3) AS nb_s,"
                       " SUM(s.md) AS md, SUM(s.mc) AS mc, SUM(%4) AS md_f, SUM(%5) AS mc_f, SUM(%6) AS nd_s, SUM(%7) AS nc_s")
            .arg(signedOpening(QStringLiteral("s.mb")), fc(signedOpening(QStringLiteral("s.mb_f"))),
                 qty(signedOpening(QStringLiteral("s.nb_s"))), fc(QStringLiteral("s.md_f")), fc(QStringLiteral("s.mc_f")),
                 qty(QStringLiteral("s.nd_s")), qty(QStringLiteral("s.nc_s"))) +
        QStringLiteral(" FROM GL_accsum s INNER JOIN code c ON c.ccode = s.ccode WHERE c.bend = 1 AND s.ccode LIKE ? ESCAPE '!'") +
        codeRange(QStringLiteral("s"), prefix, sp) +
        QStringLiteral(" AND s.iperiod BETWEEN 1 AND 12 GROUP BY s.iperiod, COALESCE(c.cexch_name,'')");
    for (DbQuery q = c.query(sql, sp); q.next();) {
        CodeYearRow& g = row(q.integer(QStringLiteral("iperiod")), q.str(QStringLiteral("cur")));
        g.mb += q.money(QStringLiteral("mb"));
        g.mb_f += q.money(QStringLiteral("mb_f"));
        g.nb_s += q.dbl(QStringLiteral("nb_s"));
        g.md += q.money(QStringLiteral("md"));
        g.mc += q.money(QStringLiteral("mc"));
        g.md_f += q.money(QStringLiteral("md_f"));
        g.mc_f += q.money(QStringLiteral("mc_f"));
        g.nd_s += q.dbl(QStringLiteral("nd_s"));
        g.nc_s += q.dbl(QStringLiteral("nc_s"));
    }
    // Unposted sums go into the u fields of the same groups. They must stay apart from md and mc,
    // since the stored openings already contain the posted months but not these lines.
    if (includeUnposted) {
        QVariantList up{pattern};
        // Called after the pattern is bound, because the LIKE placeholder in kUnpostedFrom comes
        // before those of the range.
        const QString range = codeRange(QStringLiteral("v"), prefix, up);
        const QString usql =
            QStringLiteral("SELECT v.iperiod AS iperiod, COALESCE(c.cexch_name,'') AS cur, SUM(v.md) AS md, SUM(v.mc) AS mc,"
                           " SUM(%1) AS md_f, SUM(%2) AS mc_f, SUM(%3) AS nd_s, SUM(%4) AS nc_s")
                .arg(fc(QStringLiteral("v.md_f")), fc(QStringLiteral("v.mc_f")), qty(QStringLiteral("v.nd_s")), qty(QStringLiteral("v.nc_s"))) +
            kUnpostedFrom + range + QStringLiteral(" AND v.iperiod BETWEEN 1 AND 12 GROUP BY v.iperiod, COALESCE(c.cexch_name,'')");
        for (DbQuery q = c.query(usql, up); q.next();) {
            CodeYearRow& g = row(q.integer(QStringLiteral("iperiod")), q.str(QStringLiteral("cur")));
            g.umd += q.money(QStringLiteral("md"));
            g.umc += q.money(QStringLiteral("mc"));
            g.umd_f += q.money(QStringLiteral("md_f"));
            g.umc_f += q.money(QStringLiteral("mc_f"));
            g.und_s += q.dbl(QStringLiteral("nd_s"));
            g.unc_s += q.dbl(QStringLiteral("nc_s"));
        }
    }
    std::vector<CodeYearRow> out;
    out.reserve(groups.size());
    for (auto& [k, g] : groups) out.push_back(g);
    return out;
}

std::vector<CodeYearRow> GL_CodeYear(DbConnection& c, const std::vector<LeafAccount>& leaves, bool includeUnposted)
{
    // One set in gives one list out, even for empty leaves, so front() is valid here.
    return GL_CodeYears(c, {leaves}, includeUnposted).front();
}

std::vector<std::vector<CodeYearRow>> GL_CodeYears(DbConnection& c, const std::vector<std::vector<LeafAccount>>& sets,
                                                   bool includeUnposted)
{
    using Groups = std::map<std::pair<int, QString>, CodeYearRow>;
    std::vector<Groups> groups(sets.size());
    // Every set a code belongs to, by the code's UTF-8 bytes (as the rows give it).
    struct Use {
        size_t set;
        // Points into the caller's sets, which must stay unchanged until the read is finished.
        const LeafAccount* leaf;
    };
    QHash<QByteArray, std::vector<Use>> uses;
    QStringList codes; // distinct, in the order first met
    for (size_t s = 0; s < sets.size(); ++s)
        for (const LeafAccount& l : sets[s]) {
            // The row's code is trimmed before lookup but the leaf's is not, so leaf codes must
            // come without surrounding blanks.
            std::vector<Use>& u = uses[l.code.toUtf8()];
            if (u.empty()) codes << l.code;
            // A code twice in one set counts once, with the set's last word on it.
            const auto same = std::find_if(u.begin(), u.end(), [s](const Use& x) { return x.set == s; });
            if (same != u.end()) same->leaf = &l;
            else u.push_back({s, &l});
        }
    // The currency comes from the leaf, not from the chart, so the caller's data decides which
    // group a row falls into.
    const auto group = [&](const Use& u, int p) -> CodeYearRow& {
        CodeYearRow& g = groups[u.set][{p, u.leaf->currency}];
        g.iPeriod = p;
        g.exchNull = u.leaf->currency.isEmpty();
        g.cexch_name = u.leaf->currency;
        return g;
    };
    const QByteArray credit = QStringLiteral("贷").toUtf8();
    // Bound lists of at most 200 codes a statement; typed reads, one exchange each.
    for (qsizetype from = 0; from < codes.size(); from += 200) {
        QVariantList params;
        QStringList marks;
        for (qsizetype i = from; i < codes.size() && i < from + 200; ++i) {
            params << codes[i];
            marks << QStringLiteral("?");
        }
        const QString in = marks.join(QLatin1Char(','));
        for (RowScan q(c, QStringLiteral("SELECT ccode, iperiod, cbegind_c, mb, mb_f, nb_s, md, mc, md_f, mc_f, nd_s, nc_s"
                                         " FROM GL_accsum WHERE ccode IN (%1) AND iperiod BETWEEN 1 AND 12").arg(in),
                       params);
             q.next();) {
            // Columns are read by position from here on; a change to the SELECT list must be
            // carried into the indexes below.
            const auto it = uses.constFind(q.utf8(0).trimmed().toByteArray());
            if (it == uses.cend()) continue;
            const int p = int(q.int64(1));
            // An opening of 500 marked as credit counts as -500; any other mark leaves it as
            // stored. Movements are not signed, as debit and credit have their own columns.
            const int sign = q.utf8(2).trimmed() == QByteArrayView(credit) ? -1 : 1;
            const Money mb = Money::fromRaw(q.int64(3)).mulInt(sign), md = Money::fromRaw(q.int64(6)), mc = Money::fromRaw(q.int64(7));
            // A code shared by several sets adds its row to each of them, which saves reading it
            // again.
            for (const Use& u : *it) {
                CodeYearRow& g = group(u, p);
                g.mb += mb;
                g.md += md;
                g.mc += mc;
                // Same rule as fc in the pattern form: without a currency the foreign columns are
                // left out.
                if (!u.leaf->currency.isEmpty()) {
                    g.mb_f += Money::fromRaw(q.int64(4)).mulInt(sign);
                    g.md_f += Money::fromRaw(q.int64(8));
                    g.mc_f += Money::fromRaw(q.int64(9));
                }
                if (u.leaf->hasUnit) {
                    g.nb_s += q.real(5) * sign;
                    g.nd_s += q.real(10);
                    g.nc_s += q.real(11);
                }
            }
        }
        // The batch's codes are also the only bound values of the next statement, so params serves
        // both.
        if (!includeUnposted) continue;
        // Sums: read as the kit reads them (money of either database's aggregate).
        for (RowScan q(c, QStringLiteral("SELECT ccode, iperiod, SUM(md), SUM(mc), SUM(md_f), SUM(mc_f), SUM(nd_s), SUM(nc_s)"
                                         " FROM GL_accvouch WHERE ccode IN (%1) AND iperiod BETWEEN 1 AND 12"
                                         " AND (ibook IS NULL OR ibook = 0) AND (iflag IS NULL OR iflag = 2) GROUP BY ccode, iperiod")
                           .arg(in),
                       params);
             q.next();) {
            const auto it = uses.constFind(q.utf8(0).trimmed().toByteArray());
            if (it == uses.cend()) continue;
            const int p = int(q.value(1).toInt());
            for (const Use& u : *it) {
                CodeYearRow& g = group(u, p);
                g.umd += Money::fromDb(q.value(2));
                g.umc += Money::fromDb(q.value(3));
                if (!u.leaf->currency.isEmpty()) {
                    g.umd_f += Money::fromDb(q.value(4));
                    g.umc_f += Money::fromDb(q.value(5));
                }
                if (u.leaf->hasUnit) {
                    g.und_s += q.value(6).toDouble();
                    g.unc_s += q.value(7).toDouble();
                }
            }
        }
    }
    // Sized by the sets, so an empty set or one without rows keeps its place as an empty list.
    std::vector<std::vector<CodeYearRow>> out(sets.size());
    for (size_t s = 0; s < sets.size(); ++s) {
        out[s].reserve(groups[s].size());
        for (auto& [k, g] : groups[s]) out[s].push_back(g);
    }
    return out;
}

std::vector<GlCodeRow> glCodeOf(const std::vector<CodeYearRow>& year, int fromPeriod, int toPeriod)
{
    std::vector<GlCodeRow> out;
    for (const CodeYearRow& y : year) {
        // Both ends are inclusive; a range whose start lies after its end gives no rows.
        if (y.iPeriod < fromPeriod || y.iPeriod > toPeriod) continue;
        GlCodeRow g;
        g.iPeriod = y.iPeriod;
        g.exchNull = y.exchNull;
        g.cexch_name = y.cexch_name;
        // Posted 100 and unposted 50 give 150. If the year was read without unposted lines the u
        // fields are zero and the posted sum stands alone.
        g.md = y.md + y.umd;
        g.mc = y.mc + y.umc;
        g.md_f = y.md_f + y.umd_f;
        g.mc_f = y.mc_f + y.umc_f;
        g.nd_s = y.nd_s + y.und_s;
        g.nc_s = y.nc_s + y.unc_s;
        // Each side is tested by itself, so a debit of 100 against a credit of 100 is kept. A
        // group that has just an opening is dropped.
        if (g.md.isZero() && g.mc.isZero() && g.md_f.isZero() && g.mc_f.isZero() && g.nd_s == 0 && g.nc_s == 0) continue;
        out.push_back(g);
    }
    return out;
}

std::vector<CodeExchBeginRow> codeExchBeginOf(const std::vector<CodeYearRow>& year, int month)
{
    std::map<QString, CodeExchBeginRow> groups;
    for (const CodeYearRow& y : year) {
        // Later periods have no bearing on the balance at the start of the month.
        if (y.iPeriod > month) continue;
        CodeExchBeginRow& g = groups[y.cexch_name];
        g.exchNull = y.exchNull;
        g.cexch_name = y.cexch_name;
        // The month gives its stored opening and nothing else; its own movements belong after the
        // opening. Openings of earlier months are not added, since each would count the same
        // balance again.
        if (y.iPeriod == month) {
            g.Me += y.mb;
            g.me_f += y.mb_f;
            g.ne_s += y.nb_s;
            continue;
        }
        g.md += y.md + y.umd;
        g.mc += y.mc + y.umc;
        g.md_f += y.md_f + y.umd_f;
        g.mc_f += y.mc_f + y.umc_f;
        g.nd_s += y.nd_s + y.und_s;
        g.nc_s += y.nc_s + y.unc_s;
        // Posted months are in the stored opening; unposted lines before the month are not.
        g.Me += y.umd - y.umc;
        g.me_f += y.umd_f - y.umc_f;
        g.ne_s += y.und_s - y.unc_s;
    }
    std::vector<CodeExchBeginRow> out;
    // Unlike glCodeOf, groups whose figures are all zero are kept.
    for (auto& [k, g] : groups) out.push_back(g);
    return out;
}

std::vector<GlCodeRow> GL_glCode(DbConnection& c, const QString& codePattern, int fromPeriod, int toPeriod, bool includeUnposted)
{
    // The whole year is read and then cut to the range, so a narrow range saves no reading.
    return glCodeOf(GL_CodeYear(c, codePattern, includeUnposted), fromPeriod, toPeriod);
}

std::vector<CodeExchBeginRow> GL_CodeExchBegin(DbConnection& c, const QString& codePattern, int month, bool includeUnposted)
{
    return codeExchBeginOf(GL_CodeYear(c, codePattern, includeUnposted), month);
}

} // namespace gl::procs

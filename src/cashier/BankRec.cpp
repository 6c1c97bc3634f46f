/*
 * Reconciles a bank account's company lines (GL_accvouch) with its statement lines (RP_bankrecp)
 * and computes the figures around it. readBankAccount supplies the start date, direction and
 * currency on which the loaders, autoMatch and adjustRow build. Both tables share one tick scheme:
 * 0 or NULL is open, 1 to 12 an automatic tick of that period, 13 and above a manual one.
 * autoMatch reads both sides into memory, pairs single lines, then, under the bill rule, whole
 * groups, and writes the ticks in one transaction; toggleTick and unreconcile change them later.
 */
#include "cashier/BankRec.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/session/SysObject.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gl::cashier {

namespace {

// Lines of the company side that take part: posted, valid or marked in error (as the books
// count them), never the opening-balance row.
const QString kQyValid = QStringLiteral("ibook = 1 AND (iflag IS NULL OR iflag = 2) AND iperiod <> 20 AND ccode = ?");
// A NULL write-off flag counts as not written off. The leading AND lets the fragment follow a
// condition directly.
const QString kQyActive = QStringLiteral(" AND coalesce(bdelete, 0) = 0");
const QString kYhActive = QStringLiteral(" AND coalesce(bdelete, 0) = 0");

// A null that still carries the date type, for storing an empty date as NULL.
QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }

// No value means no condition, so written-off and active lines are both taken.
QString writtenOffCond(std::optional<bool> w)
{
    if (!w) return {};
    return *w ? QStringLiteral(" AND coalesce(bdelete, 0) = 1") : QStringLiteral(" AND coalesce(bdelete, 0) = 0");
}

Money sumOf(DbConnection& c, const QString& sql, const QVariantList& params)
{
    return Money::fromDb(c.scalar(sql, params));
}

// Period of the later day of a match. A result of 0 or less becomes 1, because a tick of 0 would
// read as open and the line would be matched again.
int tickPeriod(const SysObject& sys, const QDate& later)
{
    const int p = sys.DateToPeriod(later);
    return p > 0 ? p : 1;
}

// Company lines as the workbench and the matching read them.
QString companyScope(const RecRange& r, QVariantList& params, const BankAccount& a)
{
    // The placeholders stand in the order code, start, first, last, and params is filled in the
    // same order; a caller adding a condition must append its value afterwards. Opening items
    // (iperiod 21) dated on or after the start date are left out.
    QString sql = kQyValid + kQyActive + QStringLiteral(" AND NOT (iperiod = 21 AND dbill_date >= ?)");
    params << a.code << a.start;
    if (r.first.isValid()) { sql += QStringLiteral(" AND dbill_date >= ?"); params << r.first; }
    if (r.last.isValid()) { sql += QStringLiteral(" AND dbill_date <= ?"); params << r.last; }
    return sql;
}

// Statement counterpart of companyScope with the same binding rule. The row with ibegin = 0 holds
// the opening balance, not a movement, and is excluded.
QString bankScope(const RecRange& r, QVariantList& params, const BankAccount& a)
{
    QString sql = QStringLiteral("ibegin <> 0 AND ccode = ?") + kYhActive;
    params << a.code;
    if (r.first.isValid()) { sql += QStringLiteral(" AND ddate >= ?"); params << r.first; }
    if (r.last.isValid()) { sql += QStringLiteral(" AND ddate <= ?"); params << r.last; }
    return sql;
}

// Texts the matching compares, trimmed and without case (NULL as empty), numbered so that
// equal texts of both sides get equal numbers and the walk compares integers.
class TextIds {
public:
    // Returns the number of a text, giving a new one at first sight. Numbers run from 0 in the
    // order of reading, so comparing them gives a consistent order but not an alphabetical one.
    int id(QByteArrayView utf8)
    {
        normalize(utf8);
        const auto it = ids_.find(std::string_view(buf_));
        if (it != ids_.end()) return it->second;
        // The size before the insertion is both the new number and the index at which texts_
        // receives the pointer to the key.
        const int n = int(ids_.size());
        texts_.push_back(&ids_.emplace(buf_, n).first->first);
        return n;
    }
    // The trimmed, case-folded text of a number.
    const std::string& text(int id) const { return *texts_[size_t(id)]; }

private:
    // Leaves its result in buf_, which is reused between calls to avoid an allocation per text;
    // the next call overwrites it.
    void normalize(QByteArrayView t)
    {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters, which need Unicode folding. An
        // empty view passes as ASCII and gives the empty text.
        const bool ascii = std::all_of(t.begin(), t.end(), [](char ch) { return (unsigned char)ch < 0x80; });
        if (!ascii) {
            buf_ = QString::fromUtf8(t).trimmed().toCaseFolded().toStdString();
            return;
        }
        // Plain ASCII: the same trimming and folding without a detour through QString.
        auto space = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
        qsizetype from = 0, to = t.size();
        while (from < to && space(t[from])) ++from;
        while (to > from && space(t[to - 1])) --to;
        buf_.assign(t.data() + from, size_t(to - from));
        for (char& ch : buf_)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    }
    // Together with std::equal_to<>, the transparent hash lets find take a string_view, so looking
    // up a known text builds no std::string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
    std::vector<const std::string*> texts_;  // keys of ids_ by number (nodes do not move)
    std::string buf_;
};

// One line in the matching walk; bill and settle are numbers of TextIds, so that the order of
// the walk and the match test agree and the walk always advances.
struct Key {
    qint64 id = 0;
    qint64 a1 = 0, a2 = 0;  // the amount facing the other side's a1, a2
    // Julian day number, 2000-01-01 being 2451545 under both databases' expressions. The tolerance
    // is then plain integer arithmetic, and QDate::fromJulianDay turns the number back into a
    // date.
    qint64 day = 0;
    int bill = 0;
    int settle = 0;
    // NULL and empty bill numbers share one text number, so this flag tells them apart: the walk
    // treats them alike, the grouping leaves out the NULL ones.
    bool billNull = true;
};

// Orders two keys by bill, a1, a2 and settlement method, skipping a field whose rule is off.
// Sorting and walking must use the same rules, or the walk would step past lines that match. A
// result of 0 means equal in everything but the date.
int cmpKeys(const Key& x, const Key& y, const MatchRules& rules)
{
    if (rules.billRule && x.bill != y.bill) return x.bill < y.bill ? -1 : 1;
    if (x.a1 != y.a1) return x.a1 < y.a1 ? -1 : 1;
    if (x.a2 != y.a2) return x.a2 < y.a2 ? -1 : 1;
    if (rules.settleRule && x.settle != y.settle) return x.settle < y.settle ? -1 : 1;
    return 0;
}

// Keys handed to one tick statement at most.
constexpr int kTickChunk = 10000;

// The ticks of one table set by statements per tick value, each for a bound list of up to
// kTickChunk keys; step is told each chunk written and may stop the run (false).
bool writeTicks(DbConnection& c, const QString& table, const QString& tickCol, const std::map<int, QVector<qint64>>& ticks,
                const std::function<bool(int)>& step)
{
    // The keys travel as one bound text, [1,2] for SQLite and {1,2} for PostgreSQL, so the
    // statement stays the same for any number of keys.
    const QString keys = c.isSqlite() ? QStringLiteral("i_id IN (SELECT value FROM json_each(?))")
                                      : QStringLiteral("i_id = ANY(CAST(? AS bigint[]))");
    // The condition on the old value keeps a tick that the row already carries from being
    // overwritten.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 AND coalesce(%2, 0) = 0").arg(table, tickCol, keys);
    for (const auto& [tick, ids] : ticks) {
        // 25000 keys go out as 10000, 10000 and 5000, and step is told these sizes.
        for (qsizetype from = 0; from < ids.size(); from += kTickChunk) {
            const qsizetype to = std::min<qsizetype>(ids.size(), from + kTickChunk);
            QString list;
            list.reserve((to - from) * 8 + 2);
            list += c.isSqlite() ? QLatin1Char('[') : QLatin1Char('{');
            for (qsizetype i = from; i < to; ++i) {
                if (i > from) list += QLatin1Char(',');
                list += QString::number(ids[i]);
            }
            list += c.isSqlite() ? QLatin1Char(']') : QLatin1Char('}');
            c.Execute(sql, {tick, list});
            // The number told is that of the keys handed over, not of the rows changed. After a
            // false the chunks already executed stand in the open transaction, so the caller must
            // not commit it.
            if (!step(int(to - from))) return false;
        }
    }
    return true;
}

// The elements of a bound JSON array as the rows of one column.
QString jsonRows(DbConnection& c, bool integers)
{
    if (c.isSqlite()) return QStringLiteral("SELECT value FROM json_each(?)");
    // PostgreSQL delivers the array elements as text; keys need the cast to compare with the
    // bigint i_id.
    return integers ? QStringLiteral("SELECT CAST(json_array_elements_text(CAST(? AS json)) AS bigint)")
                    : QStringLiteral("SELECT json_array_elements_text(CAST(? AS json))");
}

// An empty list gives [], which is valid JSON and selects no rows.
QString jsonList(const QVector<qint64>& ids)
{
    QString list = QStringLiteral("[");
    list.reserve(ids.size() * 8 + 2);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i) list += QLatin1Char(',');
        list += QString::number(ids[i]);
    }
    return list + QLatin1Char(']');
}

// The earliest day of any line in table of the bill numbers of the groups, whatever its account,
// date, tick or write-off, by group key (keyOf gives it from a line's bill number and settlement
// method as the matching numbers them). Lines are found by the spellings of the groups' own lines
// (their ids in companyIds and bankIds) and by the trimmed lower-case texts; the group key then
// decides.
std::unordered_map<qint64, qint64> earliestDays(DbConnection& c, const QString& table, const QString& dateCol, const QString& day,
                                                const QVector<qint64>& companyIds, const QVector<qint64>& bankIds,
                                                const QStringList& texts, TextIds& ids,
                                                const std::function<qint64(int bill, int settle)>& keyOf)
{
    QJsonArray textList;
    for (const QString& t : texts) textList.append(t);
    // Three values are bound: the company ids, the bank ids and the texts. SQLite's built-in lower
    // folds ASCII letters only, so the exact spellings of the groups' own lines are searched
    // beside the folded texts.
    const QString sql = QStringLiteral("SELECT cn_id, csettle, %1 FROM %2 WHERE cn_id IS NOT NULL AND ("
                                       "cn_id IN (SELECT cn_id FROM GL_accvouch WHERE i_id IN (%3))"
                                       " OR cn_id IN (SELECT cn_id FROM RP_bankrecp WHERE i_id IN (%3))"
                                       " OR lower(trim(cn_id)) IN (%4)) GROUP BY cn_id, csettle")
                            .arg(day.arg(QStringLiteral("min(%1)").arg(dateCol)), table, jsonRows(c, true), jsonRows(c, false));
    std::unordered_map<qint64, qint64> out;
    for (RowScan q(c, sql, {jsonList(companyIds), jsonList(bankIds), QString::fromUtf8(QJsonDocument(textList).toJson(QJsonDocument::Compact))});
         q.next();) {
        // A spelling whose lines all lack a date has no minimum; the caller then falls back on the
        // group's own day.
        if (q.isNull(2)) continue;
        // Spellings not met before get new numbers here. Existing numbers do not change, so the
        // keys of the matched groups stay valid.
        const qint64 key = keyOf(ids.id(q.utf8(0)), ids.id(q.utf8(1)));
        const qint64 d = q.int64(2);
        const auto [it, added] = out.emplace(key, d);
        // SQL groups by exact spelling, so "A1" and "a1 " arrive as two rows with one key; the
        // smaller day is kept.
        if (!added) it->second = std::min(it->second, d);
    }
    return out;
}

} // namespace

// Reads the account's settings. For an unknown code found is not set, but start still holds the
// ledger's start date.
BankAccount readBankAccount(SysObject& sys, const QString& code)
{
    BankAccount a;
    a.code = code;
    auto rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode_name, cexch_name, bd_c, dbegin, dend FROM code WHERE ccode = ?"), {code});
    a.start = sys.StartInfo().Date;
    if (rs.Eof()) return a;
    a.found = true;
    a.name = rs.str(QStringLiteral("ccode_name"));
    // A currency name that is not blank makes the account a foreign one, whose company amounts are
    // then taken from md_f and mc_f.
    a.foreign = !rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty();
    a.debitDir = rs.integer(QStringLiteral("bd_c")) != 0;
    const QDate b = rs.date(QStringLiteral("dbegin"));
    // The account's own start date replaces the ledger's only when one is stored.
    if (b.isValid()) a.start = b;
    a.cutoff = rs.date(QStringLiteral("dend"));
    return a;
}

QVector<QPair<QString, QString>> bankAccounts(DbConnection& c)
{
    QVector<QPair<QString, QString>> out;
    for (auto rs = c.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE be = 1 AND bend = 1 ORDER BY ccode"));
         !rs.Eof(); rs.MoveNext())
        out.append({rs.str(QStringLiteral("ccode")).trimmed(), rs.str(QStringLiteral("ccode_name"))});
    return out;
}

// An unknown code gives the ledger's start date, not an invalid one.
QDate GetDzStartDate(SysObject& sys, const QString& code) { return readBankAccount(sys, code).start; }

// False means that no account has this code.
bool SetBankDc(DbConnection& c, const QString& code, bool debit)
{
    return c.Execute(QStringLiteral("UPDATE code SET bd_c = ? WHERE ccode = ?"), {debit ? 1 : 0, code}) > 0;
}

// An invalid date is stored as NULL, which makes readBankAccount return to the ledger's start
// date. False means that no account has this code.
bool SetDzStartDate(DbConnection& c, const QString& code, const QDate& d)
{
    return c.Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = ?"), {d.isValid() ? QVariant(d) : nullDate(), code}) > 0;
}

// Opening items are the rows of iperiod 21; those written off do not count. Without such a row max
// yields NULL.
QDate LatestQyOpeningItem(DbConnection& c, const QString& code)
{
    return variantToDate(c.scalar(QStringLiteral("SELECT max(dbill_date) FROM GL_accvouch WHERE ccode = ? AND iperiod = 21") + kQyActive, {code}));
}

// The statement's opening balance is kept in the row with ibegin = 0. Should there be several, the
// one with the lowest i_id counts.
Money GetYhQcYe(DbConnection& c, const QString& code)
{
    return Money::fromDb(c.scalar(QStringLiteral("SELECT mmoney FROM RP_bankrecp WHERE ibegin = 0 AND ccode = ? ORDER BY i_id"), {code}))
        .rounded(2);
}

void SaveYhQcYe(DbConnection& c, const QString& code, Money amount)
{
    DbTransaction tx(c);
    // The insert runs only when the update hit no row, so saving again changes the existing
    // balance instead of adding a second row. The ibegin of 0 written here is what GetYhQcYe looks
    // for and bankScope leaves out.
    if (c.Execute(QStringLiteral("UPDATE RP_bankrecp SET mmoney = ? WHERE ibegin = 0 AND ccode = ?"), {amount.toDb(), code}) == 0)
        c.Execute(QStringLiteral("INSERT INTO RP_bankrecp (ccode, ddate, bd_c, mmoney, mbalance, ibegin, bdelete) VALUES (?, ?, 1, ?, 0, 0, 0)"),
                  {code, QDate::currentDate(), amount.toDb()});
    tx.commit();
}

// The company's opening balance is the md of the row of iperiod 20, again the one with the lowest
// i_id.
Money GetQyQcYe(DbConnection& c, const QString& code)
{
    return Money::fromDb(c.scalar(QStringLiteral("SELECT md FROM GL_accvouch WHERE ccode = ? AND iperiod = 20 ORDER BY i_id"), {code}))
        .rounded(2);
}

void SaveQyQcYe(DbConnection& c, const QString& code, Money amount)
{
    DbTransaction tx(c);
    // Updates first and inserts only when nothing was hit, as SaveYhQcYe does. The whole amount
    // goes into md, with mc at 0, because GetQyQcYe reads md alone; iperiod 20 keeps the row out
    // of the sums built on kQyValid.
    if (c.Execute(QStringLiteral("UPDATE GL_accvouch SET md = ? WHERE ccode = ? AND iperiod = 20"), {amount.toDb(), code}) == 0)
        c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, inid, dbill_date, idoc, ibook, cdigest, ccode, md, mc, md_f, mc_f,"
                                 " nd_s, nc_s, nfrat, bdelete) VALUES (20, 0, ?, 0, 1, ' ', ?, ?, 0, 0, 0, 0, 0, 0, 0)"),
                  {QDate::currentDate(), code, amount.toDb()});
    tx.commit();
}

// Sums one side of the company lines. Mode 1 takes lines before the date, mode 2 lines from the
// date on without opening items, and any other mode ignores the date. Each optional part of the
// filter that is unset adds no condition.
Money SumQyJe(DbConnection& c, const QString& code, const QDate& date, bool debit, bool foreign, const SumFilter& f)
{
    const QString col = foreign ? (debit ? QStringLiteral("md_f") : QStringLiteral("mc_f")) : (debit ? QStringLiteral("md") : QStringLiteral("mc"));
    QString sql = QStringLiteral("SELECT sum(%1) FROM GL_accvouch WHERE ").arg(col) + kQyValid + writtenOffCond(f.writtenOff);
    QVariantList p{code};
    // The values join p in the order in which their placeholders join the text, the code of
    // kQyValid first.
    if (f.mode == 1) { sql += QStringLiteral(" AND dbill_date < ?"); p << date; }
    else if (f.mode == 2) { sql += QStringLiteral(" AND dbill_date >= ? AND iperiod <> 21"); p << date; }
    // NULL and 0 both mean open, hence the coalesce; any other value, automatic or manual, is a
    // tick.
    if (f.ticked) sql += *f.ticked ? QStringLiteral(" AND coalesce(iflagbank, 0) <> 0") : QStringLiteral(" AND coalesce(iflagbank, 0) = 0");
    if (f.upper.isValid()) { sql += QStringLiteral(" AND dbill_date <= ?"); p << f.upper; }
    return sumOf(c, sql, p);
}

// Statement counterpart of SumQyJe with the same modes. One column holds the amount and bd_c tells
// the side, so the side is a condition here and not a choice of column.
Money SumYhJe(DbConnection& c, const QString& code, const QDate& date, bool debit, const SumFilter& f)
{
    QString sql = QStringLiteral("SELECT sum(mmoney) FROM RP_bankrecp WHERE ccode = ? AND ibegin <> 0 AND bd_c = %1").arg(debit ? 1 : 0)
        + writtenOffCond(f.writtenOff);
    QVariantList p{code};
    if (f.mode == 1) { sql += QStringLiteral(" AND ddate < ?"); p << date; }
    else if (f.mode == 2) { sql += QStringLiteral(" AND ddate >= ?"); p << date; }
    if (f.ticked) sql += *f.ticked ? QStringLiteral(" AND coalesce(iflag, 0) <> 0") : QStringLiteral(" AND coalesce(iflag, 0) = 0");
    if (f.upper.isValid()) { sql += QStringLiteral(" AND ddate <= ?"); p << f.upper; }
    return sumOf(c, sql, p);
}

// Debits less credits of the company lines in one query: debits of 300 and credits of 120 give
// 180. The result is negative when credits prevail.
Money SumQyJeNet(DbConnection& c, const QString& code, const QDate& date, const QDate& upper, bool foreign,
                 std::optional<bool> writtenOff, int mode)
{
    QString sql = QStringLiteral("SELECT sum(%1) FROM GL_accvouch WHERE ").arg(foreign ? QStringLiteral("md_f - mc_f") : QStringLiteral("md - mc"))
        + kQyValid + writtenOffCond(writtenOff);
    QVariantList p{code};
    // Mode 1 counts opening items only here, whereas in SumQyJe it takes any line before the date.
    if (mode == 1) { sql += QStringLiteral(" AND dbill_date < ? AND iperiod = 21"); p << date; }
    else if (mode == 2) { sql += QStringLiteral(" AND dbill_date >= ? AND iperiod <> 21"); p << date; }
    if (upper.isValid()) { sql += QStringLiteral(" AND dbill_date <= ?"); p << upper; }
    return sumOf(c, sql, p);
}

Money SumYhJeNet(DbConnection& c, const QString& code, const QDate& date, const QDate& upper, std::optional<bool> writtenOff, int mode)
{
    // The sign comes from bd_c: a debit of 500 and a credit of 200 give 300. Whether debit means
    // money in is left to the caller, as adjustRow shows.
    QString sql = QStringLiteral("SELECT sum(CASE WHEN bd_c = 1 THEN mmoney ELSE -mmoney END) FROM RP_bankrecp WHERE ccode = ? AND ibegin <> 0")
        + writtenOffCond(writtenOff);
    QVariantList p{code};
    if (mode == 1) { sql += QStringLiteral(" AND ddate < ?"); p << date; }
    else if (mode == 2) { sql += QStringLiteral(" AND ddate >= ?"); p << date; }
    if (upper.isValid()) { sql += QStringLiteral(" AND ddate <= ?"); p << upper; }
    return sumOf(c, sql, p);
}

OpeningFigures openingFigures(SysObject& sys, const QString& code)
{
    DbConnection& c = *sys.AccConn();
    const BankAccount a = readBankAccount(sys, code);
    OpeningFigures f;
    f.debitDir = a.debitDir;
    f.qyOpen = GetQyQcYe(c, code);
    f.yhOpen = GetYhQcYe(c, code);
    // Lines not written off and dated before the start, ticked or not, without an upper date.
    const SumFilter before{false, 1, std::nullopt, {}};
    f.yhDebitItems = SumYhJe(c, code, a.start, true, before);
    f.yhCreditItems = SumYhJe(c, code, a.start, false, before);
    f.qyDebitItems = SumQyJe(c, code, a.start, true, a.foreign, before);
    f.qyCreditItems = SumQyJe(c, code, a.start, false, a.foreign, before);
    return f;
}

// Written-off lines count as well, since no condition on bdelete is set. The statement table is
// queried only when the company side has no tick.
bool hasTicks(DbConnection& c, const QString& code)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND iperiod <> 20 AND coalesce(iflagbank, 0) <> 0 AND ccode = ?"),
                    {code}).toInt() > 0
        || c.scalar(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin <> 0 AND coalesce(iflag, 0) <> 0 AND ccode = ?"), {code}).toInt() > 0;
}

// Period 3 is stored as 3 by the automatic matching and as 15 by hand, shown as ○ and Y. The
// filter compares with these same marks, so a change here must be made there too.
QString tickMark(int tick)
{
    if (tick >= 1 && tick <= 12) return QStringLiteral("○");
    if (tick >= 13) return QStringLiteral("Y");
    return {};
}

QVector<RecLine> loadCompanyLines(DbConnection& c, const BankAccount& a, const RecRange& r, bool withTicked)
{
    QVariantList p;
    // companyScope fills p while the text is being joined, so p must be empty before this
    // statement.
    QString sql = QStringLiteral("SELECT i_id, dbill_date, dt_date, csettle, cn_id, csign, ino_id, cdigest, md, mc, md_f, mc_f, iflagbank"
                                 " FROM GL_accvouch WHERE ")
        + companyScope(r, p, a);
    if (!withTicked) sql += QStringLiteral(" AND coalesce(iflagbank, 0) = 0");
    sql += QStringLiteral(" ORDER BY dbill_date, isignseq, ino_id, inid, i_id");
    QVector<RecLine> out;
    const Money cent = Money::fromRaw(100);
    for (auto q = c.query(sql, p); q.next();) {
        RecLine l;
        const Money md = q.money(a.foreign ? QStringLiteral("md_f") : QStringLiteral("md"));
        const Money mc = q.money(a.foreign ? QStringLiteral("mc_f") : QStringLiteral("mc"));
        // In a foreign account, lines with less than a cent on both foreign sides are dropped,
        // such as those carrying an amount in the home currency only.
        if (a.foreign && md.abs() < cent && mc.abs() < cent) continue;
        l.id = q.value(QStringLiteral("i_id")).toLongLong();
        l.date = q.date(QStringLiteral("dbill_date"));
        l.billDate = q.date(QStringLiteral("dt_date"));
        l.settle = q.str(QStringLiteral("csettle"));
        l.bill = q.str(QStringLiteral("cn_id"));
        l.sign = q.str(QStringLiteral("csign"));
        l.voucherNo = q.integer(QStringLiteral("ino_id"));
        l.digest = q.str(QStringLiteral("cdigest"));
        // The side follows from which column is filled: any debit other than zero makes a debit
        // line, and a line with both at zero is shown as a credit of zero.
        l.debit = !md.isZero();
        l.amount = l.debit ? md : mc;
        l.tick = q.integer(QStringLiteral("iflagbank"));
        out.append(l);
    }
    return out;
}

// Loads the statement side in date order. Voucher number, digest, sign and bill date have no
// source here and keep their defaults.
QVector<RecLine> loadBankLines(DbConnection& c, const BankAccount& a, const RecRange& r, bool withTicked)
{
    QVariantList p;
    QString sql = QStringLiteral("SELECT i_id, ddate, csettle, cn_id, bd_c, mmoney, iflag FROM RP_bankrecp WHERE ") + bankScope(r, p, a);
    if (!withTicked) sql += QStringLiteral(" AND coalesce(iflag, 0) = 0");
    sql += QStringLiteral(" ORDER BY ddate, i_id");
    QVector<RecLine> out;
    for (auto q = c.query(sql, p); q.next();) {
        RecLine l;
        l.id = q.value(QStringLiteral("i_id")).toLongLong();
        l.date = q.date(QStringLiteral("ddate"));
        l.settle = q.str(QStringLiteral("csettle"));
        l.bill = q.str(QStringLiteral("cn_id"));
        l.debit = q.integer(QStringLiteral("bd_c")) != 0;
        l.amount = q.money(QStringLiteral("mmoney"));
        l.tick = q.integer(QStringLiteral("iflag"));
        out.append(l);
    }
    return out;
}

MatchResult autoMatch(SysObject& sys, const BankAccount& a, const RecRange& r, const MatchRules& rules, const MatchProgress& progress,
                      const MatchWalked& walked)
{
    DbConnection& c = *sys.AccConn();
    MatchResult res;
    // Steps: a tenth for reading, a tenth for pairing, the rest one per tick written; told
    // every kProgressRows lines read.
    constexpr int kProgressRows = 4096;
    int total = 0, done = 0;
    // Adds steps and reports them; false asks for a stop. Until the lines are counted total is 0,
    // so the larger of the two is passed and the progress never exceeds its end.
    auto told = [&](int more) { done += more; return !progress || progress(done, std::max(total, done)); };
    // Empties the result, so that no counts of a stopped run get out. Callers return at once,
    // before the commit.
    auto stop = [&res] {
        res = MatchResult{};
        res.stopped = true;
        return res;
    };
    DbTransaction tx(c);
    // The account row, held from here to the commit, must still be there: the window's own
    // check ran before the transaction.
    if (c.Execute(QStringLiteral("UPDATE code SET dend = ? WHERE ccode = ?"), {rules.cutoff.isValid() ? QVariant(rules.cutoff) : nullDate(), a.code})
        == 0) {
        res.accountGone = true;
        return res;
    }

    // Both sides, unticked, in the range and up to the cut-off.
    // The day number of a line's date comes from the database as an integer.
    const QString day = c.isSqlite() ? QStringLiteral("CAST(julianday(%1) + 0.5 AS INTEGER)")
                                     : QStringLiteral("(CAST(%1 AS date) - DATE '2000-01-01' + 2451545)");
    std::vector<Key> qy, yh;
    TextIds texts;
    {
        QVariantList p;
        QString sql = QStringLiteral("SELECT i_id, cn_id, %1, csettle, %2 FROM GL_accvouch WHERE ")
                          .arg(a.foreign ? QStringLiteral("md_f, mc_f") : QStringLiteral("md, mc"), day.arg(QStringLiteral("dbill_date")))
            + companyScope(r, p, a) + QStringLiteral(" AND coalesce(iflagbank, 0) = 0");
        if (rules.cutoff.isValid()) { sql += QStringLiteral(" AND dbill_date <= ?"); p << rules.cutoff; }
        for (RowScan q(c, sql, p); q.next();) {
            Key k;
            k.id = q.int64(0);
            k.billNull = q.isNull(1);
            k.bill = texts.id(q.utf8(1));
            const qint64 md = q.int64(2), mc = q.int64(3);
            // Without the debit direction the company's debit faces the statement's credit.
            k.a1 = a.debitDir ? mc : md;
            // A company debit of 500 on an account with the debit direction gives a1 = 0 and a2 =
            // 500, equal to a statement debit of 500. Without that direction it gives a1 = 500,
            // equal to a statement credit.
            k.a2 = a.debitDir ? md : mc;
            k.settle = texts.id(q.utf8(4));
            k.day = q.int64(5);
            qy.push_back(k);
            // Passing 0 advances nothing; it only gives the caller a chance to stop during a long
            // read.
            if (qy.size() % kProgressRows == 0 && !told(0)) return stop();
        }
    }
    {
        QVariantList p;
        QString sql = QStringLiteral("SELECT i_id, cn_id, bd_c, mmoney, csettle, %1 FROM RP_bankrecp WHERE ").arg(day.arg(QStringLiteral("ddate"))) + bankScope(r, p, a)
            + QStringLiteral(" AND coalesce(iflag, 0) = 0");
        if (rules.cutoff.isValid()) { sql += QStringLiteral(" AND ddate <= ?"); p << rules.cutoff; }
        for (RowScan q(c, sql, p); q.next();) {
            Key k;
            k.id = q.int64(0);
            k.billNull = q.isNull(1);
            k.bill = texts.id(q.utf8(1));
            const bool debit = q.int64(2) != 0;
            const qint64 m = q.int64(3);
            k.a1 = debit ? 0 : m;   // credit column
            k.a2 = debit ? m : 0;   // debit column
            k.settle = texts.id(q.utf8(4));
            k.day = q.int64(5);
            yh.push_back(k);
            if (yh.size() % kProgressRows == 0 && !told(0)) return stop();
        }
    }
    // Every line read is at most one tick to write.
    const int lines = int(qy.size() + yh.size());
    // With 1000 lines this is 1201: 100 for reading, 100 for pairing, up to 1000 ticks and 1 for
    // the end.
    total = lines + lines / 5 + 1;
    if (!told(lines / 10)) return stop();
    // Within equal keys the days must ascend, since the walk drops a line as soon as its day is
    // out of reach. The id settles the remaining ties, so that the same data gives the same pairs
    // each time.
    auto order = [&](const Key& x, const Key& y) {
        if (int k = cmpKeys(x, y, rules)) return k < 0;
        if (x.day != y.day) return x.day < y.day;
        return x.id < y.id;
    };
    std::sort(qy.begin(), qy.end(), order);
    std::sort(yh.begin(), yh.end(), order);

    std::map<int, QVector<qint64>> qyTicks, yhTicks;
    // Indexed by position in the sorted vectors, so neither side may be reordered from here on.
    std::vector<bool> qyUsed(qy.size(), false), yhUsed(yh.size(), false);
    auto tickOf = [&](qint64 qDay, qint64 yDay) { return tickPeriod(sys, QDate::fromJulianDay(std::max(qDay, yDay))); };

    // One sorted walk: equal keys and dates within the tolerance pair; otherwise the side with
    // the smaller key moves on (the company side when only the tolerance fails on equal keys).
    for (size_t i = 0, j = 0, told = size_t(-1); i < qy.size() && j < yh.size();) {
        if (walked && i % 250 == 0 && i != told) {
            told = i;
            walked(false, int(i) + 1);
        }
        const Key& x = qy[i];
        const Key& y = yh[j];
        const int k = cmpKeys(x, y, rules);
        // The statement keys still ahead are all larger, so this company line has no partner in
        // the walk; the next line is the mirror case.
        if (k < 0) { ++i; continue; }
        if (k > 0) { ++j; continue; }
        // The tolerance holds in both directions and includes its ends: with 3 days, day 100
        // accepts 97 to 103.
        if (!rules.dateRule || (y.day >= x.day - rules.days && y.day <= x.day + rules.days)) {
            const int t = tickOf(x.day, y.day);
            qyTicks[t].append(x.id);
            yhTicks[t].append(y.id);
            qyUsed[i] = yhUsed[j] = true;
            ++res.pairs;
            ++i;
            ++j;
        } else if (y.day < x.day) {
            // The statement line is too early for this company line and, as days ascend, for the
            // later ones of the same key too.
            ++j;
        } else {
            // Now the company line is the early one: with a tolerance of 2, day 10 cannot reach
            // day 15 or anything after it.
            ++i;
        }
    }

    // Lines still open, grouped by bill number (and settlement method): groups whose totals
    // agree on both amounts are ticked whole, with the period of the later of two days: the
    // earliest of any company line of the bill number and the earliest of any statement line
    // of it, in any account, month, tick or write-off.
    if (rules.billRule) {
        // Totals of the open lines that share a key on one side, with their earliest day and their
        // ids.
        struct Group {
            qint64 a1 = 0, a2 = 0, minDay = 0;
            QVector<qint64> ids;
        };
        // Both numbers fit into one integer, the bill in the upper 32 bits: bill 2 with method 5
        // gives 8589934597. Neither is negative, so the lower half cannot disturb the upper one.
        auto keyOf = [&rules](int bill, int settle) { return rules.settleRule ? (qint64(bill) << 32 | settle) : qint64(bill); };
        auto groupsOf = [&](const std::vector<Key>& side, const std::vector<bool>& used) {
            std::unordered_map<qint64, Group> g;
            for (size_t i = 0; i < side.size(); ++i) {
                const Key& k = side[i];
                // Lines without a bill number have nothing in common and must not form a group.
                if (used[i] || k.billNull) continue;
                Group& gr = g[keyOf(k.bill, k.settle)];
                // An empty id list marks the first line of the group, so the append has to come
                // after this test.
                gr.minDay = gr.ids.isEmpty() ? k.day : std::min(gr.minDay, k.day);
                gr.a1 += k.a1;
                gr.a2 += k.a2;
                gr.ids.append(k.id);
            }
            return g;
        };
        const auto gq = groupsOf(qy, qyUsed);
        const auto gy = groupsOf(yh, yhUsed);
        // Points into gq and gy, which therefore must stay unchanged while matched is in use.
        struct Matched {
            qint64 key;
            int bill;
            const Group* q;
            const Group* y;
        };
        std::vector<Matched> matched;
        int n = 0;
        for (const auto& [key, mine] : gq) {
            if (walked && n++ % 250 == 0)
                walked(true, n);
            const auto other = gy.find(key);
            // Both totals must agree: company lines of 300 and 200 match one statement line of 500
            // on the same side. The date tolerance is not applied to groups.
            if (other == gy.end() || other->second.a1 != mine.a1 || other->second.a2 != mine.a2) continue;
            // Undoes keyOf to recover the bill's number, from which its text is looked up below.
            matched.push_back({key, int(rules.settleRule ? key >> 32 : key), &mine, &other->second});
        }
        if (!matched.empty()) {
            // The ids and texts of all matched groups are collected, so that one query per table
            // is enough.
            QVector<qint64> companyIds, bankIds;
            QStringList bills;
            for (const Matched& m : matched) {
                companyIds += m.q->ids;
                bankIds += m.y->ids;
                bills << QString::fromStdString(texts.text(m.bill));
            }
            bills.removeDuplicates();
            const auto qyFirst = earliestDays(c, QStringLiteral("GL_accvouch"), QStringLiteral("dbill_date"), day, companyIds, bankIds, bills, texts, keyOf);
            const auto yhFirst = earliestDays(c, QStringLiteral("RP_bankrecp"), QStringLiteral("ddate"), day, companyIds, bankIds, bills, texts, keyOf);
            // Uses the group's own earliest day when the query found none, and otherwise the
            // earlier of the two.
            auto first = [](const std::unordered_map<qint64, qint64>& found, qint64 key, qint64 own) {
                const auto it = found.find(key);
                return it == found.end() ? own : std::min(it->second, own);
            };
            for (const Matched& m : matched) {
                // If the earliest company day is 5 March and the earliest statement day 2 April,
                // both sides get the period of 2 April.
                const int t = tickOf(first(qyFirst, m.key, m.q->minDay), first(yhFirst, m.key, m.y->minDay));
                qyTicks[t] += m.q->ids;
                yhTicks[t] += m.y->ids;
                ++res.groups;
            }
        }
    }
    // These are the ticks about to be written, counted before the updates run.
    for (const auto& [t, ids] : qyTicks) res.companyTicked += int(ids.size());
    for (const auto& [t, ids] : yhTicks) res.bankTicked += int(ids.size());
    // From here the total is exact: the ticks to write and the end.
    total = done + lines / 10 + res.companyTicked + res.bankTicked + 1;
    // With 1000 lines and 800 ticks the end is now 100 + 100 + 800 + 1 = 1001.
    if (!told(lines / 10)) return stop();
    // Both tables are written before the single commit, so a stop on either side returns with
    // neither committed.
    if (!writeTicks(c, QStringLiteral("GL_accvouch"), QStringLiteral("iflagbank"), qyTicks, told)
        || !writeTicks(c, QStringLiteral("RP_bankrecp"), QStringLiteral("iflag"), yhTicks, told))
        return stop();
    tx.commit();
    // The ticks are committed by now, so the answer to this last report is ignored.
    told(1);
    return res;
}

// Clears ticks from the given month to the end of the year on both sides and returns the number of
// lines changed.
int unreconcile(DbConnection& c, const QString& code, int month, int kind, const std::function<void(bool bankSide)>& progress)
{
    QString cond;
    QVariantList p{code};
    switch (kind) {
    case 2: cond = QStringLiteral("(%1 >= ? AND %1 <= 12)"); p << month; break;
    case 3: cond = QStringLiteral("(%1 >= ? AND %1 <= 24)"); p << month + 12; break;
    // For month 3 this covers 3 to 12 and 15 to 24, the automatic and the manual ticks; kinds 2
    // and 3 take only the one range or the other.
    default: cond = QStringLiteral("((%1 >= ? AND %1 <= 12) OR (%1 >= ? AND %1 <= 24))"); p << month << month + 12; break;
    }
    DbTransaction tx(c);
    if (progress) progress(false);
    // Written-off lines keep their ticks. Both updates take the same p, since cond differs only in
    // the column put in for %1.
    int n = int(c.Execute(QStringLiteral("UPDATE GL_accvouch SET iflagbank = NULL WHERE ccode = ? AND ") + cond.arg(QStringLiteral("iflagbank"))
                              + kQyActive,
                          p));
    if (progress) progress(true);
    n += int(c.Execute(QStringLiteral("UPDATE RP_bankrecp SET iflag = NULL WHERE ccode = ? AND ") + cond.arg(QStringLiteral("iflag")) + kYhActive,
                       p));
    tx.commit();
    return n;
}

// Sets or clears a manual tick, provided the row still holds the tick the window shows. newTick is
// filled whatever the outcome, so it describes the row only after Done.
TickOutcome toggleTick(SysObject& sys, bool bankSide, qint64 id, int shownTick, int& newTick)
{
    DbConnection& c = *sys.AccConn();
    const QString table = bankSide ? QStringLiteral("RP_bankrecp") : QStringLiteral("GL_accvouch");
    const QString col = bankSide ? QStringLiteral("iflag") : QStringLiteral("iflagbank");
    // A login in period 3 gives 15, beyond the automatic range of 1 to 12.
    newTick = shownTick ? 0 : 12 + sys.LoginInfo().Period;
    const QVariant value = newTick ? QVariant(newTick) : QVariant(QMetaType::fromType<int>());
    // The old value is part of the condition, so a change made elsewhere since loading is not
    // overwritten; the count below then tells a changed row from a missing one.
    if (c.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE i_id = ? AND coalesce(%2, 0) = ?").arg(table, col), {value, id, shownTick}) > 0)
        return TickOutcome::Done;
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE i_id = ?").arg(table), {id}).toInt() ? TickOutcome::Changed
                                                                                                   : TickOutcome::Missing;
}

bool CheckTotals::balanced(bool debitDir) const
{
    // The two nets may differ by less than a cent; a difference of exactly 0.01 is not balanced.
    return ((qyJf - qyDf) - (bankIn(debitDir) - bankOut(debitDir))).abs() < Money::fromRaw(100);
}

// Totals the ticked, not written-off lines of each side, debits and credits apart. No cut-off
// applies, and opening items dated from the start on are left out as in companyScope.
CheckTotals balanceCheck(DbConnection& c, const BankAccount& a)
{
    CheckTotals t;
    const QString amt = a.foreign ? QStringLiteral("sum(md_f), sum(mc_f)") : QStringLiteral("sum(md), sum(mc)");
    auto q = c.OpenRecordset(QStringLiteral("SELECT %1 FROM GL_accvouch WHERE ").arg(amt) + kQyValid + kQyActive
                                 + QStringLiteral(" AND NOT (iperiod = 21 AND dbill_date >= ?) AND coalesce(iflagbank, 0) <> 0"),
                             {a.code, a.start});
    if (!q.Eof()) {
        t.qyJf = Money::fromDb(q.value(0));
        t.qyDf = Money::fromDb(q.value(1));
    }
    auto b = c.OpenRecordset(QStringLiteral("SELECT sum(CASE WHEN bd_c = 1 THEN mmoney ELSE 0 END), sum(CASE WHEN bd_c = 1 THEN 0 ELSE mmoney END)"
                                            " FROM RP_bankrecp WHERE ibegin <> 0 AND ccode = ?")
                                 + kYhActive + QStringLiteral(" AND coalesce(iflag, 0) <> 0"),
                             {a.code});
    if (!b.Eof()) {
        t.yhJf = Money::fromDb(b.value(0));
        t.yhDf = Money::fromDb(b.value(1));
    }
    return t;
}

// Builds the account's adjustment: book balances of both sides up to the cut-off, the open lines
// of each, and the balances adjusted by the other side's open lines.
AdjustRow adjustRow(SysObject& sys, const QString& code)
{
    DbConnection& c = *sys.AccConn();
    const BankAccount a = readBankAccount(sys, code);
    AdjustRow r;
    r.code = code;
    r.name = a.name;
    r.cutoff = a.cutoff;
    r.debitDir = a.debitDir;
    const QDate& s = a.start;
    const QDate& e = a.cutoff;

    // Bases: the openings with the lines written off since the start, at any date.
    const SumFilter off{true, 2, std::nullopt, {}};
    const Money oy = GetYhQcYe(c, code);
    const Money wdy = SumYhJe(c, code, s, true, off), wcy = SumYhJe(c, code, s, false, off);
    // The account's direction decides the sign: an opening of 1000 with debits of 200 and credits
    // of 50 gives 1150, or 850 without the debit direction.
    const Money baseY = a.debitDir ? oy + wdy - wcy : oy - wdy + wcy;
    const Money oq = GetQyQcYe(c, code);
    // The company side always adds debits and subtracts credits, whatever the direction.
    const Money baseQ = oq + SumQyJe(c, code, s, true, a.foreign, off) - SumQyJe(c, code, s, false, a.foreign, off);

    // Movements not written off, from the start to the cut-off; those written off are already in
    // the bases, so no line is counted twice.
    const Money ny = SumYhJeNet(c, code, s, e, false, 2);
    r.by = a.debitDir ? baseY + ny : baseY - ny;
    r.bq = baseQ + SumQyJeNet(c, code, s, e, a.foreign, false, 2);

    // Open lines up to the cut-off, from any date (opening items included).
    const SumFilter open{false, 0, false, e};
    // Mode 0 ignores the start date passed here; only the cut-off limits the lines.
    r.uqd = SumQyJe(c, code, s, true, a.foreign, open);
    r.uqc = SumQyJe(c, code, s, false, a.foreign, open);
    r.uyd = SumYhJe(c, code, s, true, open);
    r.uyc = SumYhJe(c, code, s, false, open);
    r.tq = r.bq + r.bankReceived() - r.bankPaid();
    // A statement balance of 900 with open company debits of 150 and credits of 50 becomes 1000.
    // When the open lines explain the whole difference, tq and ty are equal.
    r.ty = r.by + r.uqd - r.uqc;
    return r;
}

} // namespace gl::cashier

/*
 * Keeps the monthly balance rows of GL_accsum and GL_accass in step when a month is posted,
 * unposted or cleared. A change alters the month's sums, recomputes its closing with
 * computeClosing and hands that closing on as the opening of the later months. Posting goes
 * through postRows, which loads the rows of the accounts concerned, creates missing ones, applies
 * the work rows in memory and writes the changed rows back together. Unposting runs applyRow and
 * clearing runs clearMonth, both with statements row by row. The two ways must match rows and
 * carry figures alike, so a change to condition, applyRow or carryForward needs its counterpart in
 * PostHeldBalances.
 */
#include "common/ledger/BalanceUpdate.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <QHash>
#include <QLocale>
#include <QSet>

namespace gl::periodend {

namespace {

// Raised when a balance row cannot be read even after its twelve rows were created.
constexpr int kErrRowMissing = 30001;

// Selects the table and with it the key: Sum rows are found by account and period, Ass rows also
// by the six columns of kKeyCols.
enum class Tbl { Sum, Ass };

// Auxiliary key columns in the order of the key condition.
const std::array<const char*, 6> kKeyCols = {"cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_class", "citem_id"};
// Positions of citem_class and citem_id in kKeyCols; the matching rule treats these two
// differently from the four before them.
constexpr int kClass = 4;
constexpr int kItem = 5;

QString tableName(Tbl t) { return t == Tbl::Sum ? QStringLiteral("GL_accsum") : QStringLiteral("GL_accass"); }

// An absent value becomes a null variant, which addIs turns into IS NULL. An empty string stays a
// value and is compared as one.
QVariant opt(const std::optional<QString>& s) { return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>()); }

// Names the rows of one account or auxiliary key over all periods. For Sum the keys stay unset,
// because condition returns before it looks at them.
struct Key {
    Tbl t = Tbl::Sum;
    QVariant ccode;
    std::array<QVariant, 6> keys; // NULL = dimension not distinguished
};

// A comparison with = NULL is not true in SQL, so a null value needs its own form. Marker and
// parameter are added together, which keeps the parameter list in the order of the question marks.
void addIs(QString& sql, QVariantList& params, const QString& col, const QVariant& v)
{
    if (v.isNull()) sql += QStringLiteral(" AND %1 IS NULL").arg(col);
    else {
        sql += QStringLiteral(" AND %1 = ?").arg(col);
        params << v;
    }
}

// Condition of a work row: exact names every key column; otherwise a NULL project class
// leaves the project out, as posting has always matched.
QString condition(const Key& k, bool exact, QVariantList& params)
{
    // Parameters are appended as the text is built. Callers must therefore add those of earlier
    // markers before the call and those of later markers after it.
    QString sql = QStringLiteral("ccode = ?");
    params << k.ccode;
    if (k.t == Tbl::Sum) return sql;
    for (int i = 0; i < kClass; ++i) addIs(sql, params, QLatin1String(kKeyCols[i]), k.keys[i]);
    addIs(sql, params, QLatin1String(kKeyCols[kClass]), k.keys[kClass]);
    // With exact false and a null class, rows of several items can match in the same period;
    // applyRow then takes the first one.
    if (exact || !k.keys[kClass].isNull()) addIs(sql, params, QLatin1String(kKeyCols[kItem]), k.keys[kItem]);
    return sql;
}

// One balance row in memory: opening, sums of the month and closing. The amounts mb and me are
// read together with their side in bd and ed, and computeClosing leaves me without a sign.
struct Bal {
    int iperiod = 0;
    QString bd;          // cbegind_c
    Money mb, md, mc, mbf, mdf, mcf, me, mef;
    double nbs = 0, nds = 0, ncs = 0, nes = 0;
    QString ed;          // cendd_c
    std::array<QVariant, 6> keys;

    // True when the month's own sums are zero, whatever the opening is. carryForward and
    // PostHeldBalances::apply use it to tell whether the closing can simply be copied.
    bool noMovement() const
    {
        return md.isZero() && mc.isZero() && mdf.isZero() && mcf.isZero() && nds == 0 && ncs == 0;
    }
};

// Text other than 借 or 贷, including 平 and empty text, gives "-".
QString englishDir(const QString& d)
{
    if (d == QStringLiteral("借")) return QStringLiteral("Dr");
    if (d == QStringLiteral("贷")) return QStringLiteral("Cr");
    return QStringLiteral("-");
}

// 平 counts as not credit, so a figure under it keeps its debit sign both when it is written as
// closing and when it is read back as opening.
bool isCredit(const QString& d) { return d == QStringLiteral("贷"); }

// Closing of a row from its opening and month sums.
void computeClosing(Bal& b)
{
    const bool cr = isCredit(b.bd);
    // Works with debit as positive. Opening 贷 100 with md 30 and mc 0 gives -100 + 30 = -70,
    // stored as 贷 70; opening 借 50 with md 20 and mc 70 gives 0 and the side 平.
    const Money d = (cr ? -b.mb : b.mb) + b.md - b.mc;
    b.ed = d.isNegative() ? QStringLiteral("贷") : (d.isZero() ? QStringLiteral("平") : QStringLiteral("借"));
    b.me = d.abs();
    const Money f = (cr ? -b.mbf : b.mbf) + b.mdf - b.mcf;
    const double q = (cr ? -b.nbs : b.nbs) + b.nds - b.ncs;
    // The other two figures have no side of their own. They are stored relative to the side of me
    // and can be negative: with closing side 贷, an f of 5 is stored as -5, and the next month's
    // -b.mbf turns it back into 5.
    const bool endCr = isCredit(b.ed);
    b.mef = endCr ? -f : f;
    b.nes = endCr ? -q : q;
}

// Columns 0 to 14 of a balance row: iperiod, cbegind_c, mb, md, mc, mb_f, md_f, mc_f, nb_s,
// nd_s, nc_s, cendd_c, me, me_f, ne_s.
void readFigures(const RowScan& q, Bal& b)
{
    // Both readChain and PostHeldBalances::load select these fifteen columns in the same order and
    // put their own columns after them. Inserting a column here means changing both queries and
    // the positions that follow.
    const auto text = [&q](int col) { return q.isNull(col) ? QString() : QString::fromUtf8(q.utf8(col)); };
    const auto money = [&q](int col) { return Money::fromRaw(q.int64(col)); };
    b.iperiod = int(q.int64(0));
    b.bd = text(1);
    b.mb = money(2);
    b.md = money(3);
    b.mc = money(4);
    b.mbf = money(5);
    b.mdf = money(6);
    b.mcf = money(7);
    b.nbs = q.real(8);
    b.nds = q.real(9);
    b.ncs = q.real(10);
    b.ed = text(11);
    b.me = money(12);
    b.mef = money(13);
    b.nes = q.real(14);
}

// Returns the matching rows from month p to the end of the year in period order, or an empty
// vector. With exact false, one period can appear several times with different items.
std::vector<Bal> readChain(DbConnection& c, const Key& k, bool exact, int p)
{
    QVariantList params;
    QString sql = QStringLiteral(
        "SELECT iperiod, cbegind_c, mb, md, mc, mb_f, md_f, mc_f, nb_s, nd_s, nc_s, cendd_c, me, me_f, ne_s");
    if (k.t == Tbl::Ass) sql += QStringLiteral(", cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id");
    sql += QStringLiteral(" FROM %1 WHERE ").arg(tableName(k.t)) + condition(k, exact, params)
        + QStringLiteral(" AND iperiod >= ? ORDER BY iperiod");
    // Gives a fixed order among several items of one period, so the row that applyRow picks does
    // not depend on how the table is read. PostHeldBalances::load sorts the same way.
    if (k.t == Tbl::Ass) sql += QStringLiteral(", citem_id");
    // The period marker stands after the condition, so its parameter goes in after the call.
    params << p;
    std::vector<Bal> out;
    // Read straight from the database library: posting reads a chain per account and key.
    RowScan q(c, sql, params);
    const auto text = [&q](int col) { return q.isNull(col) ? QString() : QString::fromUtf8(q.utf8(col)); };
    while (q.next()) {
        Bal b;
        readFigures(q, b);
        // The keys as stored are kept with the row, because a match that left the item out must
        // still be written back to exactly this row.
        if (k.t == Tbl::Ass)
            for (int i = 0; i < 6; ++i)
                b.keys[i] = q.isNull(15 + i) ? QVariant(QMetaType::fromType<QString>()) : QVariant(text(15 + i));
        out.push_back(std::move(b));
    }
    return out;
}

// The twelve rows of a new account or key; a failing insert is ignored.
void createRows(DbConnection& c, const Key& k, const QVariant& exchName)
{
    QVariantList params;
    QString cols = QStringLiteral("ccode");
    QString vals = QStringLiteral("?");
    params << k.ccode;
    if (k.t == Tbl::Sum) {
        cols += QStringLiteral(", cexch_name");
        vals += QStringLiteral(", ?");
        params << exchName;
    } else {
        for (int i = 0; i < 6; ++i) {
            cols += QStringLiteral(", ") + QLatin1String(kKeyCols[i]);
            vals += QStringLiteral(", ?");
            params << k.keys[i];
        }
    }
    // The twelve periods come from the VALUES list and NOT EXISTS drops those already present, so
    // a key with only some of its rows gets just the missing ones.
    QString sql = QStringLiteral(
        "INSERT INTO %1 (%2, iperiod, cbegind_c, cbegind_c_engl, cendd_c, cendd_c_engl,"
        " mb, md, mc, me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s)"
        " SELECT %3, v.column1, '平', '-', '平', '-', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"
        " FROM (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12)) v"
        " WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE ")
                      .arg(tableName(k.t), cols, vals);
    // The exact condition adds the key a second time, after the parameters of the select list,
    // which matches the order of the markers.
    sql += condition(k, true, params) + QStringLiteral(" AND iperiod = v.column1)");
    // The insert has its own transaction, so a failure is rolled back by itself. Callers learn of
    // it when they look for the row again and do not find it.
    c.BeginTrans();
    try {
        c.Execute(sql, params);
        c.CommitTrans();
    } catch (const DbError&) {
        c.Rollback();
    }
}

// Writes the sums and closing of one month and leaves its opening columns alone. The key must be
// the one of the row found, since the condition names all key columns.
void writeMonth(DbConnection& c, const Key& exact, const Bal& b)
{
    QVariantList params{b.md.toDb(), b.mc.toDb(), b.mdf.toDb(), b.mcf.toDb(), b.nds, b.ncs,
                        b.ed, englishDir(b.ed), b.me.toDb(), b.mef.toDb(), b.nes};
    QString sql = QStringLiteral(
        "UPDATE %1 SET md = ?, mc = ?, md_f = ?, mc_f = ?, nd_s = ?, nc_s = ?,"
        " cendd_c = ?, cendd_c_engl = ?, me = ?, me_f = ?, ne_s = ? WHERE ").arg(tableName(exact.t));
    sql += condition(exact, true, params) + QStringLiteral(" AND iperiod = ?");
    params << b.iperiod;
    c.Execute(sql, params);
}

// Later months take the previous month's closing as opening; their own sums stay and their
// closing is recomputed. Without later sums this is one statement for all later months.
void carryForward(DbConnection& c, const Key& exact, const Bal& month, std::vector<Bal> later)
{
    // Nothing follows the month, as in period 12.
    if (later.empty()) return;
    // One later month with sums is enough to send all of them through the loop, since its closing
    // differs from its opening and changes the months behind it.
    const bool flat = std::all_of(later.begin(), later.end(), [](const Bal& b) { return b.noMovement(); });
    const QString head = QStringLiteral(
        "UPDATE %1 SET cbegind_c = ?, cbegind_c_engl = ?, mb = ?, mb_f = ?, nb_s = ?,"
        " cendd_c = ?, cendd_c_engl = ?, me = ?, me_f = ?, ne_s = ? WHERE ").arg(tableName(exact.t));
    if (flat) {
        // The same closing goes in twice, as opening and as closing of the later months. A month
        // closing at 借 70 makes them open and close at 借 70.
        QVariantList params{month.ed, englishDir(month.ed), month.me.toDb(), month.mef.toDb(), month.nes,
                            month.ed, englishDir(month.ed), month.me.toDb(), month.mef.toDb(), month.nes};
        QString sql = head + condition(exact, true, params) + QStringLiteral(" AND iperiod > ?");
        params << month.iperiod;
        c.Execute(sql, params);
        return;
    }
    // Points first to the month and then into the local vector, which is not resized in the loop,
    // so the pointer stays valid.
    const Bal* prev = &month;
    for (Bal& b : later) {
        b.bd = prev->ed;
        b.mb = prev->me;
        b.mbf = prev->mef;
        b.nbs = prev->nes;
        // Must follow the four opening assignments. An opening of 借 70 with own sums md 10 and mc
        // 100 closes at 贷 20, which the next turn takes as its opening.
        computeClosing(b);
        QVariantList params{b.bd, englishDir(b.bd), b.mb.toDb(), b.mbf.toDb(), b.nbs,
                            b.ed, englishDir(b.ed), b.me.toDb(), b.mef.toDb(), b.nes};
        QString sql = head + condition(exact, true, params) + QStringLiteral(" AND iperiod = ?");
        params << b.iperiod;
        c.Execute(sql, params);
        prev = &b;
    }
}

// Removes the account's (or key's) twelve rows when every figure of every month is 0.
void removeWhenEmpty(DbConnection& c, const Key& exact)
{
    QVariantList params;
    // The condition text and its parameters serve both the count and the delete, so no further
    // marker may be added to either statement without splitting them.
    const QString cond = condition(exact, true, params);
    const QVariant n = c.scalar(QStringLiteral(
        "SELECT count(*) AS C1 FROM %1 WHERE %2 AND iperiod BETWEEN 1 AND 12"
        " AND mb = 0 AND md = 0 AND mc = 0 AND me = 0 AND mb_f = 0 AND md_f = 0 AND mc_f = 0 AND me_f = 0"
        " AND nb_s = 0 AND nd_s = 0 AND nc_s = 0 AND ne_s = 0").arg(tableName(exact.t), cond), params);
    // Anything but twelve zero rows keeps the key: one month with a figure, or a missing month,
    // lowers the count.
    if (n.toInt() == 12)
        c.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName(exact.t), cond), params);
}

// The amounts of one work row, added when posting and subtracted when undoing. The field order
// matters, because sums() fills it by position.
struct Sums {
    Money md, mc, mdf, mcf;
    double nds = 0, ncs = 0;
};

// Undo differs from Post in the sign, and in applyRow also in that a missing row is left missing.
enum class Mode { Post, Undo };

// One work row: the month's row found (or created), sums applied, closing written and carried.
void applyRow(DbConnection& c, const Key& k, const Sums& s, int p, Mode mode, bool clear, const QVariant& exchName)
{
    // Not exact, so that a key without a class finds a row whatever its item is.
    std::vector<Bal> chain = readChain(c, k, false, p);
    auto month = std::find_if(chain.begin(), chain.end(), [p](const Bal& b) { return b.iperiod == p; });
    if (month == chain.end()) {
        // Without a row for the month there is nothing to subtract from, and creating rows would
        // leave negative sums behind.
        if (mode == Mode::Undo) return;
        createRows(c, k, exchName);
        // createRows does not report a failure, so reading again is what decides whether the rows
        // exist.
        chain = readChain(c, k, false, p);
        month = std::find_if(chain.begin(), chain.end(), [p](const Bal& b) { return b.iperiod == p; });
        if (month == chain.end())
            throw DbError(kErrRowMissing, QStringLiteral("科目 %1 第 %2 期的余额行无法建立").arg(k.ccode.toString()).arg(p));
    }
    Bal b = *month;
    // From here on the row found is the key: later months of exactly that row are carried.
    Key exact = k;
    // The work key may have left the item out. Taking the keys of the row found confines the
    // updates and the removal to that row's own chain.
    if (k.t == Tbl::Ass) exact.keys = b.keys;
    std::vector<Bal> later;
    // The chain may hold later months of other items; those with different keys are dropped here.
    for (const Bal& x : chain)
        if (x.iperiod > p && (k.t == Tbl::Sum || x.keys == b.keys)) later.push_back(x);

    if (mode == Mode::Post) {
        b.md += s.md; b.mc += s.mc; b.mdf += s.mdf; b.mcf += s.mcf; b.nds += s.nds; b.ncs += s.ncs;
    } else {
        b.md -= s.md; b.mc -= s.mc; b.mdf -= s.mdf; b.mcf -= s.mcf; b.nds -= s.nds; b.ncs -= s.ncs;
    }
    computeClosing(b);
    // The emptiness test reads the table, so the month and the carried months must be written
    // before it runs.
    writeMonth(c, exact, b);
    carryForward(c, exact, b, std::move(later));
    if (clear) removeWhenEmpty(c, exact);
}

// ---- A month of posting in a few statements: the balance rows of the run's accounts read at
// once, the work rows applied in memory in their order exactly as applyRow would apply them
// one by one, then the changed rows written back in batches.

// One balance row of month p or later as read.
struct PostHeldRow {
    Bal b;
    QString ccode;
    qint64 id = 0;            // i_id of a GL_accass row
    bool planned = false;     // stands for rows still to be created
    bool monthDirty = false;  // month p: movement and closing changed
    bool laterDirty = false;  // a later month: opening and closing changed
};

// A key column as the lookup text: NULL and each value kept apart.
void postKeyPart(QString& out, const QVariant& v)
{
    // A separator and a marker go before each value, so NULL and an empty string give different
    // texts, and the values "1", "23" cannot run together into the same text as "12", "3".
    out += QChar(0x1f);
    if (v.isNull()) out += QChar(0x01);
    else out += QChar(0x02) + v.toString();
}

// Account and the five key columns that every match names (the item only when the class does).
QString postMatchKey(Tbl t, const QString& ccode, const std::array<QVariant, 6>& keys)
{
    // The item is left out because it counts only when the work key has a class; forMatches checks
    // it afterwards.
    QString k = ccode;
    if (t == Tbl::Ass)
        for (int i = 0; i <= kClass; ++i) postKeyPart(k, keys[i]);
    return k;
}

// NULL equals only NULL and not the empty string, as with IS NULL in condition. Other values are
// compared as text.
bool postSameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

bool postSameKeys(const std::array<QVariant, 6>& a, const std::array<QVariant, 6>& b)
{
    for (int i = 0; i < 6; ++i)
        if (!postSameValue(a[i], b[i])) return false;
    return true;
}

// One work row ready for either table. The exchName is used only when GL_accsum rows have to be
// created.
struct PostWorkItem {
    Key k;
    Sums s;
    QVariant exchName;
};

// Limits the number of account codes in one IN list of load, and so the number of bound parameters
// of the query.
constexpr int kPostBatchRows = 400;

QString postVarchar(int len) { return QStringLiteral("VARCHAR(%1)").arg(len); }
// Lengths of ccode and the key columns.
constexpr std::array<int, 6> kPostKeyLens = {12, 8, 20, 20, 2, 20};

// A PostgreSQL array literal built value by value ("{1,NULL,\"text\"}").
class PostPgArray {
public:
    // Whatever is added leaves some text behind, at least NULL or a pair of quotes, so an empty
    // text_ means no element yet and no comma is needed.
    void add(const QVariant& v)
    {
        if (!text_.isEmpty()) text_ += QLatin1Char(',');
        // A null QString counts as NULL too, while an empty but not null one is written as a pair
        // of quotes. This keeps the two apart in the table.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
            text_ += QStringLiteral("NULL");
        } else if (v.typeId() == QMetaType::Double) {
            // The shortest text that reads back as the same double, so a figure does not change on
            // its way through the array.
            text_ += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        } else if (v.typeId() == QMetaType::QString) {
            QString t = v.toString();
            // Backslashes must be doubled first; in the other order the backslash put before a
            // quote would be doubled as well. The value a"b becomes "a\"b".
            t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            text_ += QLatin1Char('"') + t + QLatin1Char('"');
        } else {
            text_ += v.toString();
        }
    }
    QString text() const { return QLatin1Char('{') + text_ + QLatin1Char('}'); }

private:
    QString text_;
};

// Holds the rows of one table from month p on and repeats applyRow on them in memory. The order is
// load, add for planned keys, create, load again, apply for each work row, then write. Row
// pointers from monthRow and forMatches lead into rows_ and are invalid after add or load.
class PostHeldBalances {
public:
    PostHeldBalances(DbConnection& c, Tbl t, int p) : c_(c), t_(t), p_(p) {}

    // The rows of month p and later of the given accounts, in the order readChain gives them.
    void load(const QStringList& codes)
    {
        // A second load starts from nothing, which also drops the planned rows in favour of those
        // now in the table.
        rows_.clear();
        index_.clear();
        QString cols = QStringLiteral(
            "SELECT iperiod, cbegind_c, mb, md, mc, mb_f, md_f, mc_f, nb_s, nd_s, nc_s, cendd_c, me, me_f, ne_s, ccode");
        if (t_ == Tbl::Ass) cols += QStringLiteral(", i_id, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id");
        // The codes are distinct, so the rows of an account come from a single query and keep
        // their period order. The order between accounts does not matter, because the lookup key
        // begins with the code.
        for (qsizetype from = 0; from < codes.size(); from += kPostBatchRows) {
            const QStringList part = codes.mid(from, kPostBatchRows);
            QVariantList params{p_};
            QStringList marks;
            for (const QString& code : part) {
                marks << QStringLiteral("?");
                params << code;
            }
            QString sql = cols + QStringLiteral(" FROM %1 WHERE iperiod >= ? AND ccode IN (%2) ORDER BY iperiod")
                                     .arg(tableName(t_), marks.join(QLatin1Char(',')));
            if (t_ == Tbl::Ass) sql += QStringLiteral(", citem_id");
            RowScan q(c_, sql, params);
            const auto text = [&q](int col) { return q.isNull(col) ? QString() : QString::fromUtf8(q.utf8(col)); };
            while (q.next()) {
                PostHeldRow r;
                Bal& b = r.b;
                readFigures(q, b);
                r.ccode = text(15);
                if (t_ == Tbl::Ass) {
                    // The row id is what writeRows later uses to find a GL_accass row, in place of
                    // the six nullable key columns.
                    r.id = q.int64(16);
                    for (int i = 0; i < 6; ++i)
                        b.keys[i] = q.isNull(17 + i) ? QVariant(QMetaType::fromType<QString>()) : QVariant(text(17 + i));
                }
                add(std::move(r));
            }
        }
    }

    void add(PostHeldRow r)
    {
        const QString k = postMatchKey(t_, r.ccode, r.b.keys);
        rows_.push_back(std::move(r));
        // Stores positions and not pointers, since rows_ may move its elements as it grows.
        index_[k].push_back(rows_.size() - 1);
    }

    // The rows a work key matches, in chain order (see condition()).
    template <typename F> void forMatches(const Key& k, F&& f)
    {
        // The SQL condition compares ccode with =, which matches nothing for NULL, and the lookup
        // must behave the same.
        if (k.ccode.isNull()) return;
        const auto it = index_.constFind(postMatchKey(t_, k.ccode.toString(), k.keys));
        if (it == index_.cend()) return;
        // The counterpart of condition with exact false: the item is compared only when the work
        // key has a class. A callback that returns false ends the walk.
        const bool item = t_ == Tbl::Ass && !k.keys[kClass].isNull();
        for (size_t i : *it) {
            PostHeldRow& r = rows_[i];
            if (item && !postSameValue(r.b.keys[kItem], k.keys[kItem])) continue;
            if (!f(r)) return;
        }
    }

    // Gives the first match in item order, the same row that find_if picks in applyRow, or nullptr
    // when the month has none.
    PostHeldRow* monthRow(const Key& k)
    {
        PostHeldRow* found = nullptr;
        forMatches(k, [&](PostHeldRow& r) {
            if (r.b.iperiod != p_) return true;
            found = &r;
            return false;
        });
        return found;
    }

    // applyRow on the held rows; false when the month's row is missing.
    bool apply(const Key& k, const Sums& s, Mode mode)
    {
        // Returns before anything is changed when the row is missing; the caller turns that into
        // an error.
        PostHeldRow* month = monthRow(k);
        if (!month) return false;
        Bal& b = month->b;
        std::vector<PostHeldRow*> later;
        forMatches(k, [&](PostHeldRow& r) {
            // Compared with the keys of the row found, not with the work key, so a match without
            // an item carries into the months of that same item only.
            if (r.b.iperiod > p_ && (t_ == Tbl::Sum || postSameKeys(r.b.keys, b.keys))) later.push_back(&r);
            return true;
        });
        if (mode == Mode::Post) {
            b.md += s.md; b.mc += s.mc; b.mdf += s.mdf; b.mcf += s.mcf; b.nds += s.nds; b.ncs += s.ncs;
        } else {
            b.md -= s.md; b.mc -= s.mc; b.mdf -= s.mdf; b.mcf -= s.mcf; b.nds -= s.nds; b.ncs -= s.ncs;
        }
        // A later work row for the same key finds the figures already changed here, just as it
        // would find them in the table when applied one by one.
        computeClosing(b);
        month->monthDirty = true;
        if (later.empty()) return true;
        const bool flat = std::all_of(later.begin(), later.end(), [](const PostHeldRow* r) { return r->b.noMovement(); });
        // Stays on month p while flat, so the later months take its closing directly; otherwise it
        // moves on with each month.
        const Bal* prev = &b;
        for (PostHeldRow* r : later) {
            Bal& x = r->b;
            x.bd = prev->ed;
            x.mb = prev->me;
            x.mbf = prev->mef;
            x.nbs = prev->nes;
            if (flat) {
                // As one statement sets every later month: the closing is the opening.
                x.ed = b.ed;
                x.me = b.me;
                x.mef = b.mef;
                x.nes = b.nes;
            } else {
                computeClosing(x);
                // Only here does the pointer advance, so the next month opens with the closing
                // just computed.
                prev = &x;
            }
            r->laterDirty = true;
        }
        return true;
    }

    // The changed rows back into the table.
    void write()
    {
        // A row is in one list at most, because apply marks month p and the later months with
        // different flags. The lists are written apart since they set different columns.
        std::vector<const PostHeldRow*> month, later;
        for (const PostHeldRow& r : rows_) {
            if (r.monthDirty) month.push_back(&r);
            if (r.laterDirty) later.push_back(&r);
        }
        writeRows(month, true);
        writeRows(later, false);
    }

    // Twelve rows for each key (the exact key of the work row) that lacks them, as createRows
    // does, in one statement; a failure falls back to createRows key by key.
    void create(const std::vector<const PostWorkItem*>& items)
    {
        if (c_.isSqlite()) {
            // In-process: key by key is as cheap as one statement.
            for (const PostWorkItem* w : items) createRows(c_, w->k, w->exchName);
            return;
        }
        // Each key column goes as one array.
        const int n = t_ == Tbl::Sum ? 2 : 7;
        std::vector<PostPgArray> arrays(static_cast<size_t>(n));
        for (const PostWorkItem* w : items) {
            // Each work row adds one element to each array. The arrays must stay equally long,
            // because unnest pairs their elements by position to rebuild the rows.
            arrays[0].add(w->k.ccode);
            if (t_ == Tbl::Sum) arrays[1].add(w->exchName);
            else
                for (int j = 0; j < 6; ++j) arrays[size_t(j + 1)].add(w->k.keys[size_t(j)]);
        }
        QVariantList params;
        QStringList args, names;
        for (int i = 0; i < n; ++i) {
            params << arrays[size_t(i)].text();
            names << QStringLiteral("column%1").arg(i + 1);
            const int len = i == 0 ? 15 : (t_ == Tbl::Sum ? 8 : kPostKeyLens[size_t(i - 1)]);
            args << QStringLiteral("CAST(? AS VARCHAR(%1)[])").arg(len);
        }
        QString cols = QStringLiteral("ccode");
        QString sel = QStringLiteral("v.column1");
        QString exists;
        if (t_ == Tbl::Sum) {
            cols += QStringLiteral(", cexch_name");
            sel += QStringLiteral(", v.column2");
            exists = QStringLiteral("a.ccode = v.column1 AND a.iperiod = m.column1");
        } else {
            // Matched on the unique index's form first, then exactly (NULL is not '').
            exists = QStringLiteral("a.ccode = v.column1");
            QString exact;
            for (int j = 0; j < 6; ++j) {
                const QString col = QLatin1String(kKeyCols[size_t(j)]);
                const QString val = QStringLiteral("v.column%1").arg(j + 2);
                cols += QStringLiteral(", ") + col;
                sel += QStringLiteral(", ") + val;
                exists += QStringLiteral(" AND COALESCE(a.%1, '') = COALESCE(%2, '')").arg(col, val);
                // The second half of the test tells a stored empty string from NULL, which the
                // COALESCE comparison above treats as equal.
                exact += QStringLiteral(" AND (a.%1 = %2 OR (a.%1 IS NULL AND %2 IS NULL))").arg(col, val);
            }
            exists += QStringLiteral(" AND a.iperiod = m.column1") + exact;
        }
        // The cross join makes twelve rows of each key, and NOT EXISTS removes the periods already
        // there. All six texts are filled in by one arg call, so their own content is not searched
        // for place markers.
        const QString sql = QStringLiteral(
            "INSERT INTO %1 (%2, iperiod, cbegind_c, cbegind_c_engl, cendd_c, cendd_c_engl,"
            " mb, md, mc, me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s)"
            " SELECT %3, m.column1, '平', '-', '平', '-', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"
            " FROM unnest(%4) AS v(%6)"
            " CROSS JOIN (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12)) m"
            " WHERE NOT EXISTS (SELECT 1 FROM %1 a WHERE %5)")
                                .arg(tableName(t_), cols, sel, args.join(QStringLiteral(", ")), exists,
                                     names.join(QStringLiteral(", ")));
        c_.BeginTrans();
        try {
            c_.Execute(sql, params);
            c_.CommitTrans();
        } catch (const DbError&) {
            c_.Rollback();
            // One bad key fails the whole statement. Going key by key lets the others still get
            // their rows, and apply reports the one that stays without.
            for (const PostWorkItem* w : items) createRows(c_, w->k, w->exchName);
        }
    }

private:
    // The names in sets and closing, the types and the values from figures must follow the same
    // order, because they are joined by position alone. A new column has to be added in all of
    // them.
    void writeRows(const std::vector<const PostHeldRow*>& rows, bool month)
    {
        // Month p: movement and closing; later months: opening and closing.
        const QStringList sets = month ? QStringList{QStringLiteral("md"), QStringLiteral("mc"), QStringLiteral("md_f"),
                                                     QStringLiteral("mc_f"), QStringLiteral("nd_s"), QStringLiteral("nc_s")}
                                       : QStringList{QStringLiteral("cbegind_c"), QStringLiteral("cbegind_c_engl"),
                                                     QStringLiteral("mb"), QStringLiteral("mb_f"), QStringLiteral("nb_s")};
        const QString money = QStringLiteral("BIGINT"), real = QStringLiteral("DOUBLE PRECISION");
        const QStringList types = month ? QStringList{money, money, money, money, real, real}
                                        : QStringList{postVarchar(2), postVarchar(2), money, money, real};
        const QStringList closing{QStringLiteral("cendd_c"), QStringLiteral("cendd_c_engl"), QStringLiteral("me"),
                                  QStringLiteral("me_f"), QStringLiteral("ne_s")};
        const QStringList closingTypes{postVarchar(2), postVarchar(2), money, money, real};
        const int keyCols = t_ == Tbl::Sum ? 2 : 1;
        QString set;
        QStringList rowTypes = t_ == Tbl::Sum ? QStringList{postVarchar(15), QStringLiteral("INTEGER")} : QStringList{money};
        // The key columns come first in the value rows. For Sum in month p, md is column3 and ne_s
        // is column13; for Ass, with i_id as the only key, md is column2.
        int col = keyCols + 1;
        for (const QString& c : sets + closing) {
            if (!set.isEmpty()) set += QStringLiteral(", ");
            set += QStringLiteral("%1 = v.column%2").arg(c).arg(col++);
        }
        rowTypes += types + closingTypes;
        const QString where = t_ == Tbl::Sum
                                  ? QStringLiteral("GL_accsum.ccode = v.column1 AND GL_accsum.iperiod = v.column2")
                                  : QStringLiteral("GL_accass.i_id = v.column1");
        // Used by both forms of the update, so the order of the values is fixed in one place. The
        // keys are not included, as they go after the figures in one form and before them in the
        // other.
        const auto figures = [month](const Bal& b, QVariantList& params) {
            if (month) params << b.md.toDb() << b.mc.toDb() << b.mdf.toDb() << b.mcf.toDb() << b.nds << b.ncs;
            else params << b.bd << englishDir(b.bd) << b.mb.toDb() << b.mbf.toDb() << b.nbs;
            params << b.ed << englishDir(b.ed) << b.me.toDb() << b.mef.toDb() << b.nes;
        };
        if (c_.isSqlite()) {
            // In-process: a statement a row costs no exchange, and SQLite joins a VALUES list
            // row by row.
            QString plain;
            for (const QString& c : sets + closing) plain += (plain.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(tableName(t_), plain) +
                                (t_ == Tbl::Sum ? QStringLiteral("ccode = ? AND iperiod = ?") : QStringLiteral("i_id = ?"));
            for (const PostHeldRow* r : rows) {
                QVariantList params;
                figures(r->b, params);
                // The keys come last here because WHERE follows SET in the statement.
                if (t_ == Tbl::Sum) params << r->ccode << r->b.iperiod;
                else params << r->id;
                c_.Execute(sql, params);
            }
            return;
        }
        if (rows.empty()) return;
        // One statement for all rows: each column goes as one array (a fixed number of values
        // to bind, whatever the number of rows).
        std::vector<PostPgArray> arrays(size_t(rowTypes.size()));
        for (const PostHeldRow* r : rows) {
            QVariantList values;
            if (t_ == Tbl::Sum) values << r->ccode << r->b.iperiod;
            else values << r->id;
            figures(r->b, values);
            // One value per array, with as many values as there are entries in rowTypes: 2 + 6 + 5
            // = 13 for Sum in month p and 2 + 5 + 5 = 12 for its later months.
            for (int i = 0; i < values.size(); ++i) arrays[size_t(i)].add(values[i]);
        }
        QStringList args, names;
        QVariantList params;
        for (int i = 0; i < rowTypes.size(); ++i) {
            names << QStringLiteral("column%1").arg(i + 1);
            args << QStringLiteral("CAST(? AS %1[])").arg(rowTypes[i]);
            params << arrays[size_t(i)].text();
        }
        c_.Execute(QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS v(%5) WHERE %4")
                       .arg(tableName(t_), set, args.join(QStringLiteral(", ")), where, names.join(QStringLiteral(", "))),
                   params);
    }

    DbConnection& c_;
    Tbl t_;
    int p_;
    std::vector<PostHeldRow> rows_;
    // From the text of postMatchKey to positions in rows_, kept in the order in which the rows
    // were added. forMatches relies on that order to find the first match.
    QHash<QString, std::vector<size_t>> index_;
};

// Posting of month p's work rows into one balance table.
void postRows(DbConnection& c, Tbl t, int p, const std::vector<PostWorkItem>& items, const std::function<void(int n)>& report)
{
    if (items.empty()) return;
    QStringList codes;
    {
        QSet<QString> seen;
        // Collects each account once, in order of first appearance. A repeated code could be read
        // again in another batch and give the same row twice.
        for (const PostWorkItem& w : items)
            if (!w.k.ccode.isNull() && !seen.contains(w.k.ccode.toString())) {
                seen.insert(w.k.ccode.toString());
                codes << w.k.ccode.toString();
            }
    }
    PostHeldBalances held(c, t, p);
    held.load(codes);
    // Keys without a row for the month get their twelve rows first, as the run one by one
    // would have created them: a key created earlier serves a later work row it matches.
    std::vector<const PostWorkItem*> missing;
    for (const PostWorkItem& w : items) {
        if (held.monthRow(w.k)) continue;
        missing.push_back(&w);
        // A row without an account cannot be matched, so no planned row is added for it, and the
        // work row ends in the error below.
        if (w.k.ccode.isNull()) continue;
        PostHeldRow r;
        r.planned = true;
        r.ccode = w.k.ccode.toString();
        r.b.iperiod = p;
        r.b.keys = w.k.keys;
        // A planned row makes later work rows find this key, so it is not created twice. Two work
        // rows without a class but with different items share the rows of the first, as condition
        // would let them.
        held.add(std::move(r));
    }
    if (!missing.empty()) {
        held.create(missing);
        // The planned rows have neither an id nor later months. Reading again replaces them with
        // the rows as stored.
        held.load(codes);
    }
    int n = 0;
    for (const PostWorkItem& w : items) {
        if (report) report(++n);
        // The error comes before write, so the figures changed in memory do not reach the table.
        if (!held.apply(w.k, w.s, Mode::Post))
            throw DbError(kErrRowMissing, QStringLiteral("科目 %1 第 %2 期的余额行无法建立").arg(w.k.ccode.toString()).arg(p));
    }
    held.write();
}

// The keys stay unset, because GL_accsum rows are found by the account alone.
Key sumKey(const QString& code)
{
    Key k;
    k.t = Tbl::Sum;
    k.ccode = code;
    return k;
}

Key assKey(const JizTemp2Row& r)
{
    Key k;
    k.t = Tbl::Ass;
    k.ccode = opt(r.ccode);
    // In the order of kKeyCols, with the class before the item; the query behind jizTemp2RowOf has
    // these two the other way round.
    k.keys = {opt(r.cdept_id), opt(r.cperson_id), opt(r.ccus_id), opt(r.csup_id), opt(r.citem_class), opt(r.citem_id)};
    return k;
}

// Filled by position: first the two sums, then their _f figures, then their _s figures, with md
// before mc in each pair.
Sums sums(const JizTemp1Row& r) { return Sums{r.smd, r.smc, r.smd_f, r.smc_f, r.smd_s, r.smc_s}; }
Sums sums(const JizTemp2Row& r) { return Sums{r.mmd, r.mmc, r.mmd_f, r.mmc_f, r.mmd_s, r.mmc_s}; }

// Balance rows exist for periods 1 to 12 only. The public functions that change balances come
// through here before their first statement.
void checkPeriod(int p)
{
    if (p < 1 || p > 12) throw DbError(kErrRowMissing, QStringLiteral("会计期间不正确: %1").arg(p));
}

// Runs from 30, where the GL_accsum stage ends, up to 95. With div 20, row 100 gives 35 and rows
// from 1300 on give 95.
int assBar(int n, int div) { return n / div > 65 ? 95 : n / div + 30; }

void clearMonth(Tbl t, int p, DbConnection& c, bool clear, JzProgress* progress)
{
    checkPeriod(p);
    QString sql = QStringLiteral("SELECT ccode");
    if (t == Tbl::Ass) sql += QStringLiteral(", cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id");
    sql += QStringLiteral(" FROM %1 WHERE iperiod = ? ORDER BY ccode").arg(tableName(t));
    // The keys first: the rows change while they are walked.
    std::vector<Key> keys;
    {
        // The block ends the query before the first update is made.
        DbQuery q = c.query(sql, {p});
        while (q.next()) {
            Key k;
            k.t = t;
            k.ccode = q.value(0);
            if (t == Tbl::Ass)
                for (int i = 0; i < 6; ++i) k.keys[i] = q.value(1 + i);
            keys.push_back(std::move(k));
        }
    }
    int n = 0;
    for (const Key& k : keys) {
        ++n;
        if (progress) {
            if (t == Tbl::Sum) {
                progress->label(QStringLiteral("正在恢复科目(%1)的总账...").arg(k.ccode.toString()));
                progress->bar(std::min(n / 20, 30));
            } else {
                progress->label(QStringLiteral("正在恢复科目(%1)的辅助总账...").arg(k.ccode.toString()));
                progress->bar(assBar(n, 30));
                progress->pump();
            }
        }
        // The key was read from a stored row, so it is matched exactly; otherwise a row without a
        // class could pick up the rows of other items.
        std::vector<Bal> chain = readChain(c, k, true, p);
        // Without a row for month p at the head of the chain there is nothing to clear, and a
        // later month must not be taken for it.
        if (chain.empty() || chain.front().iperiod != p) continue;
        Bal b = chain.front();
        b.md = b.mc = b.mdf = b.mcf = Money();
        b.nds = b.ncs = 0;
        // Without sums the closing is the opening itself, so the figures are copied and
        // computeClosing is not needed.
        b.ed = b.bd;
        b.me = b.mb;
        b.mef = b.mbf;
        b.nes = b.nbs;
        writeMonth(c, k, b);
        // The first element is month p, and the rest are the later months of the same key, which
        // now open with the restored closing.
        carryForward(c, k, b, std::vector<Bal>(chain.begin() + 1, chain.end()));
        if (clear) removeWhenEmpty(c, k);
    }
    if (progress) progress->bar(t == Tbl::Sum ? 30 : 95);
}

} // namespace

void JzAccSum(int p, DbConnection& c, const JizTemp1& rows, JzProgress* progress)
{
    checkPeriod(p);
    std::vector<PostWorkItem> items;
    items.reserve(rows.size());
    for (const JizTemp1Row& r : rows) items.push_back({sumKey(r.ccode), sums(r), opt(r.cexch_name)});
    postRows(c, Tbl::Sum, p, items, [&](int n) {
        if (!progress) return;
        // The count starts at 1 and items was filled one to one from rows, so n - 1 is the work
        // row being applied.
        progress->label(QStringLiteral("正在记 %1 科目的总账").arg(rows[size_t(n - 1)].ccode));
        progress->bar(std::min(n / 10, 30));
    });
    if (progress) progress->bar(30);
}

void JzAccAss(int p, DbConnection& c, const JizTemp2& rows, JzProgress* progress)
{
    checkPeriod(p);
    // Without auxiliary rows the bar is not moved, unlike JzAccSum, which goes on to 30 even for
    // an empty list.
    if (rows.empty()) return;
    std::vector<PostWorkItem> items;
    items.reserve(rows.size());
    // The empty last field is the exchName, which GL_accass rows do not have.
    for (const JizTemp2Row& r : rows) items.push_back({assKey(r), sums(r), {}});
    postRows(c, Tbl::Ass, p, items, [&](int n) {
        if (!progress) return;
        progress->label(QStringLiteral("正在记 %1 科目的辅助总账").arg(rows[size_t(n - 1)].ccode.value_or(QString())));
        progress->bar(assBar(n, 20));
        progress->pump();
    });
    if (progress) progress->bar(95);
}

void UnJzAccSum(int p, DbConnection& c, bool clear, const JizTemp1& rows, JzProgress* progress)
{
    checkPeriod(p);
    // The selection table lists the last run's vouchers again for the voucher reset.
    c.Execute(QStringLiteral("DELETE FROM GL_mpostcond1"));
    c.Execute(QStringLiteral("INSERT INTO GL_mpostcond1 (iperiod, isignseq, ino_id)"
                             " SELECT iperiod, CAST(isignseq AS INTEGER), ino_id FROM gl_mpostcond"));
    int n = 0;
    // Goes through the table for each row, so a second work row for the same account reads the
    // balance the first one left. With clear set, an account whose twelve rows have become zero is
    // deleted at once.
    for (const JizTemp1Row& r : rows) {
        ++n;
        if (progress) {
            progress->label(QStringLiteral("正在恢复科目(%1)的总账...").arg(r.ccode));
            progress->bar(std::min(n / 20, 30));
        }
        applyRow(c, sumKey(r.ccode), sums(r), p, Mode::Undo, clear, {});
    }
    if (progress) progress->bar(30);
}

void UnJzAccAss(int p, DbConnection& c, bool clear, const JizTemp2& rows, JzProgress* progress)
{
    checkPeriod(p);
    if (rows.empty()) return;
    int n = 0;
    for (const JizTemp2Row& r : rows) {
        ++n;
        if (progress) {
            progress->bar(assBar(n, 20));
            progress->pump();
        }
        // Exactly the row posting added to, nothing else.
        applyRow(c, assKey(r), sums(r), p, Mode::Undo, clear, {});
    }
    if (progress) progress->bar(95);
}

void ClearMonthAccSum(int p, DbConnection& c, bool clear, JzProgress* progress)
{
    clearMonth(Tbl::Sum, p, c, clear, progress);
}

void ClearMonthAccAss(int p, DbConnection& c, bool clear, JzProgress* progress)
{
    clearMonth(Tbl::Ass, p, c, clear, progress);
}

namespace {
// NULL becomes an absent value, while an empty string is kept, so that keys read here match the
// stored rows with the same distinction.
std::optional<QString> nullableText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toString();
}
} // namespace

// Reads by position: the three smd figures come before the three smc figures, so the query must
// select its columns in this order.
JizTemp1Row jizTemp1RowOf(const DbQuery& q)
{
    JizTemp1Row r;
    r.ccode = q.value(0).toString();
    r.ccode_name = q.value(1).toString();
    r.cexch_name = nullableText(q.value(2));
    // Empty text counts as absent, so createRows stores NULL in cexch_name and not an empty
    // string.
    if (r.cexch_name && r.cexch_name->isEmpty()) r.cexch_name.reset();
    r.cmeasure = q.value(3).toString();
    r.smd = Money::fromDb(q.value(4));
    r.smd_f = Money::fromDb(q.value(5));
    r.smd_s = q.value(6).toDouble();
    r.smc = Money::fromDb(q.value(7));
    r.smc_f = Money::fromDb(q.value(8));
    r.smc_s = q.value(9).toDouble();
    return r;
}

JizTemp2Row jizTemp2RowOf(const DbQuery& q)
{
    JizTemp2Row r;
    r.ccode = nullableText(q.value(0));
    r.cdept_id = nullableText(q.value(1));
    r.cperson_id = nullableText(q.value(2));
    r.ccus_id = nullableText(q.value(3));
    r.csup_id = nullableText(q.value(4));
    // The item comes before its class in this query, opposite to kKeyCols; assKey puts them back
    // in key order.
    r.citem_id = nullableText(q.value(5));
    r.citem_class = nullableText(q.value(6));
    r.mmd = Money::fromDb(q.value(7));
    r.mmd_f = Money::fromDb(q.value(8));
    r.mmd_s = q.value(9).toDouble();
    r.mmc = Money::fromDb(q.value(10));
    r.mmc_f = Money::fromDb(q.value(11));
    r.mmc_s = q.value(12).toDouble();
    return r;
}

} // namespace gl::periodend

/*
 * Marks ledger entries as cleared by writing GL_accvouch.iflagperson: NULL is open, 1 to 12 an
 * automatic mark and 13 to 24 a hand mark. The automatic run locks the accounts, reads open
 * entries sorted by account and partner, matches them in memory and then writes the marks in one
 * transaction. Undoing and ticking by hand hold the same account locks until their transaction has
 * ended. Selections, lists and totals share one scope condition and one rights condition, so they
 * agree on which entries count.
 */
#include "books/clearing/ClearEngine.h"
#include "books/dept/BmEngine.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace gl::books::clearing {

namespace {

// Ids per UPDATE, and so also the step at which a run reports progress while writing: 12,000 ids
// go out as 5,000, 5,000 and 2,000.
constexpr qsizetype kClearTickChunk = 5000;

QString unitColumnOf(ClearKind k)
{
    // Anything but Customer yields the supplier column, so callers have to deal with Person before
    // asking.
    return k == ClearKind::Customer ? QStringLiteral("ccus_id") : QStringLiteral("csup_id");
}

// Names the column of the code table that marks an account as belonging to the kind. The result is
// put into SQL as text, which is why it comes from this fixed set.
QString flagColumnOf(ClearKind k)
{
    switch (k) {
    case ClearKind::Customer: return QStringLiteral("bcus");
    case ClearKind::Supplier: return QStringLiteral("bsup");
    default: return QStringLiteral("bperson");
    }
}

// The operator's data rights as a condition on v (" AND ..."), with its values.
struct ClearRightsSql {
    QString sql;
    // In the order of the placeholders in sql; whoever appends the text has to append these values
    // at the same point.
    QVariantList params;
};

// An empty result means no restriction: for a master user, or when neither account rights nor
// archive rights are in force. Otherwise one condition is added per controlled archive, and all of
// them must hold together.
ClearRightsSql clearRightsOf(SysObject& sys, ClearKind kind)
{
    ClearRightsSql r;
    const bool admin = sys.CurUser().IsMaster;
    if (admin || (!sys.AccInfo().QryByKm && !sys.AccInfo().AssRight)) return r;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, admin);
    auto add = [&r](const AuthSubQuery& q, const QString& cond) {
        if (q.isUnrestricted()) return;
        // A user with no permitted value gets a condition that is false for every row, so the
        // query returns nothing instead of everything.
        if (q.none) {
            r.sql += QStringLiteral(" AND 1 = 2");
            return;
        }
        r.sql += QStringLiteral(" AND ") + cond.arg(q.sql);
        r.params += q.params;
    };
    if (sys.AccInfo().QryByKm && auth.IsItemControlled(QStringLiteral("code")))
        add(auth.AuthSql(QStringLiteral("code")), QStringLiteral("v.ccode IN (%1)"));
    // Account rights have their own switch, tested above; the department, person and unit
    // conditions depend on this one.
    if (!sys.AccInfo().AssRight) return r;
    // Customer and supplier entries may lack a department and still pass. For persons
    // clearScopeSql already demands one, so no exception for NULL is made.
    if (auth.IsItemControlled(QStringLiteral("department")))
        add(auth.AuthSql(QStringLiteral("department")), kind == ClearKind::Person ? QStringLiteral("v.cdept_id IN (%1)")
                                                                                  : QStringLiteral("(v.cdept_id IS NULL OR v.cdept_id IN (%1))"));
    if (kind == ClearKind::Person) {
        if (auth.IsItemControlled(QStringLiteral("person"))) add(auth.AuthSql(QStringLiteral("person")), QStringLiteral("v.cperson_id IN (%1)"));
    } else {
        // Units are authorised by their iID; the lines carry their codes.
        const bool cus = kind == ClearKind::Customer;
        const QString archive = cus ? QStringLiteral("customer") : QStringLiteral("vendor");
        if (auth.IsItemControlled(archive))
            add(auth.AuthSql(archive), cus ? QStringLiteral("v.ccus_id IN (SELECT cCusCode FROM customer WHERE iID IN (%1))")
                                           : QStringLiteral("v.csup_id IN (SELECT cVenCode FROM vendor WHERE iID IN (%1))"));
    }
    return r;
}

// Entries of the kind's accounts, posted, neither voided nor in error, with their key filled,
// restricted to the scope and to the rights given; alias v for GL_accvouch, k for code.
QString clearScopeSql(const ClearScope& s, QVariantList& p, const ClearRightsSql* rights = nullptr)
{
    // Starts at FROM: the caller puts its SELECT list in front and may add further AND conditions
    // behind. toggleClear inserts after " WHERE ", and clearEntries and clearPartners replace the
    // text of the JOIN, so changing this wording breaks them. Values are appended to p in
    // placeholder order, and a caller with earlier placeholders has to bind those first.
    QString sql = QStringLiteral(" FROM GL_accvouch v JOIN code k ON k.ccode = v.ccode WHERE k.%1 = 1 AND v.ibook = 1"
                                 " AND v.iflag IS NULL AND coalesce(v.bdelete, 0) = 0 AND v.iperiod <= ?")
                      .arg(flagColumnOf(s.kind));
    // The cutoff compares the entry's own period, not its mark; unclear and toggleClear pass 12 to
    // lift the limit of the dialog's month.
    p << s.cutoff;
    if (s.kind == ClearKind::Person) {
        sql += QStringLiteral(" AND v.cdept_id IS NOT NULL AND v.cperson_id IS NOT NULL");
        if (!s.dept.isEmpty()) { sql += QStringLiteral(" AND v.cdept_id = ?"); p << s.dept; }
        if (!s.person.isEmpty()) { sql += QStringLiteral(" AND v.cperson_id = ?"); p << s.person; }
    } else {
        const QString u = unitColumnOf(s.kind);
        // Units must be neither NULL nor empty, since entries without a partner would otherwise be
        // cleared against one another as if they shared one.
        sql += QStringLiteral(" AND v.%1 IS NOT NULL AND v.%1 <> ''").arg(u);
        if (!s.unit.isEmpty()) { sql += QStringLiteral(" AND v.%1 = ?").arg(u); p << s.unit; }
    }
    if (!s.account.isEmpty()) { sql += QStringLiteral(" AND v.ccode = ?"); p << s.account; }
    if (rights && !rights->sql.isEmpty()) {
        sql += rights->sql;
        p += rights->params;
    }
    return sql;
}

QString keyColumnsOf(ClearKind k)
{
    // Two columns in both cases, the second an empty text for units, so the columns after them
    // keep their numbers in autoClear's scan.
    return k == ClearKind::Person ? QStringLiteral("v.cdept_id, v.cperson_id") : QStringLiteral("v.%1, ''").arg(unitColumnOf(k));
}

QString keyOrderOf(ClearKind k)
{
    // Kept apart from keyColumnsOf because PostgreSQL refuses a text constant such as '' in ORDER
    // BY.
    return k == ClearKind::Person ? QStringLiteral("v.cdept_id, v.cperson_id") : QStringLiteral("v.%1").arg(unitColumnOf(k));
}

QString julianDaySql(const DbConnection& c, const QString& col)
{
    // Both forms yield the whole day number that QDate::fromJulianDay expects. SQLite's julianday
    // gives midnight of 2000-01-01 as 2451544.5, so half a day is added to reach 2451545; the
    // PostgreSQL form counts the days from that date, making 2000-01-31 day 2451575.
    return c.isSqlite() ? QStringLiteral("CAST(julianday(%1) + 0.5 AS INTEGER)").arg(col)
                        : QStringLiteral("(CAST(%1 AS date) - DATE '2000-01-01' + 2451545)").arg(col);
}

// One open entry as the stages see it; amounts are those compared (foreign on a currency
// account), in the money's raw units.
struct ClearEntry {
    qint64 id = 0;
    qint64 debit = 0, credit = 0;
    // Julian day number; the later of two dates is the greater number, and ClearMarks turns it
    // into a period.
    qint64 day = 0;
    int bill = -1, item = -1, dept = -1; // text ids; -1 for NULL
    // 0 while open. Once set, the later stages pass the entry over.
    int mark = 0;
};

// Texts numbered so that groups compare integers.
class ClearTextIds {
public:
    // Numbers are given in order of first appearance: the first text gets 0, the next new one 1.
    // One object serves the whole run, so a text has the same number under every account and
    // partner. The size is taken before the insertion, hence no gap.
    int id(const RowScan& q, int col)
    {
        if (q.isNull(col)) return -1;
        const QByteArray t(q.utf8(col).data(), q.utf8(col).size());
        auto [it, fresh] = ids_.try_emplace(t, int(ids_.size()));
        return it->second;
    }
    // A text not met so far gives -2, which no entry has, NULL being -1; a comparison with it
    // selects nothing.
    int find(const QString& t) const
    {
        auto it = ids_.find(t.toUtf8());
        return it == ids_.end() ? -2 : it->second;
    }
    // The text is the given one or, with prefix, begins with it.
    bool matches(int id, const QString& t, bool prefix)
    {
        // The answer is remembered by id alone, so one object has to be asked with the same t and
        // prefix throughout. A run does so, its rules being fixed.
        if (id < 0) return false;
        auto it = matches_.find(id);
        if (it != matches_.end()) return it->second;
        const QByteArray want = t.toUtf8();
        bool ok = false;
        // ids_ leads from text to number, so finding the text of a number means walking through
        // it; the cache above limits that to once per id.
        for (const auto& [text, i] : ids_)
            if (i == id) ok = text == want || (prefix && text.startsWith(want));
        return matches_.emplace(id, ok).first->second;
    }

private:
    std::unordered_map<QByteArray, int> ids_;
    std::unordered_map<int, bool> matches_;
};

// Cached period of a day number.
class ClearMarks {
public:
    // Holds a reference to the session, which has to outlive this object.
    explicit ClearMarks(const SysObject& s) : sys_(s) {}
    // May return 0 or less for a day that DateToPeriod puts in no period; mark() and
    // clearFullAmount turn that into 1. Many entries share a date, so each day is converted once.
    int period(qint64 day)
    {
        auto it = cache_.find(day);
        if (it != cache_.end()) return it->second;
        const int p = sys_.DateToPeriod(QDate::fromJulianDay(day));
        cache_.emplace(day, p);
        return p;
    }
    int mark(qint64 day)
    {
        const int p = period(day);
        return p > 0 ? p : 1;
    }

private:
    const SysObject& sys_;
    std::unordered_map<qint64, int> cache_;
};

// One account with one partner: entries are matched only within such a key. For units b stays
// empty. foreign tells that the account has a currency, so the foreign amounts are compared.
struct ClearKey {
    QString account, a, b; // unit, or dept and person
    bool foreign = false;
};

using ClearTicks = std::map<int, std::vector<qint64>>;

// State of one run, handed through all stages. The references and the phase pointer are borrowed
// from autoClear and valid during its call.
struct ClearWork {
    ClearKind kind;
    const ClearRules& rules;
    ClearMarks& marks;
    ClearTextIds& texts;
    bool deptWithSubs = false; // the rules' department is a parent: its sub-departments' entries too
    // Mark to entry ids, collected across all keys and written at the end, so that nothing is
    // updated while the scan is still reading.
    ClearTicks ticks;
    int ticked = 0;
    const ClearPhase* phase = nullptr;
    QString phaseShown;
    // Tells the stage, once per change.
    void stage(const QString& text)
    {
        // The callback may be missing as a pointer or be an empty function; both mean that nobody
        // wants to be told.
        if (!phase || !*phase || text == phaseShown) return;
        phaseShown = text;
        (*phase)(text);
    }
};

// Marks in memory only: the entry drops out of later stages and its id waits in ticks for
// writeClearTicks.
void markEntry(ClearWork& w, ClearEntry& e, int mark)
{
    e.mark = mark;
    w.ticks[mark].push_back(e.id);
    ++w.ticked;
}

// Groups of open entries by a key; a balanced group (equal sides, not zero unless zeroOk) is
// marked whole with the mark of its latest date. Returns the entries marked; sets, when
// given, counts the groups marked.
template <typename KeyFn, typename TakeFn>
int clearGroups(ClearWork& w, std::vector<ClearEntry>& es, KeyFn keyOf, TakeFn takes, bool zeroOk, int* sets = nullptr)
{
    // Totals of one group with the latest date and the positions of its entries in es.
    struct Group {
        qint64 debit = 0, credit = 0, day = 0;
        std::vector<size_t> rows;
    };
    std::map<std::tuple<int, int, int>, Group> groups;
    for (size_t i = 0; i < es.size(); ++i) {
        // Entries taken by an earlier stage are left out of the sums, so they can't balance a
        // group a second time.
        if (es[i].mark || !takes(es[i])) continue;
        Group& g = groups[keyOf(es[i])];
        g.debit += es[i].debit;
        g.credit += es[i].credit;
        g.day = std::max(g.day, es[i].day);
        g.rows.push_back(i);
    }
    int n = 0;
    for (auto& [key, g] : groups) {
        // Amounts are whole raw units, so equality is exact. Example with periods equal to months:
        // debit 300 on 5 March against credits 100 on 10 March and 200 on 2 April gives 300 on
        // both sides, and the three entries get mark 4. With a credit of 199 nothing in the group
        // is marked.
        if (g.debit != g.credit || (!zeroOk && g.debit == 0)) continue;
        const int m = w.marks.mark(g.day);
        for (size_t i : g.rows) markEntry(w, es[i], m);
        n += int(g.rows.size());
        if (sets) ++*sets;
    }
    return n;
}

// One open credit and one open debit of equal amount, without bill number, pair; entries in
// date order, the first fitting debit wins; each entry takes part in one pair at most.
// Returns the entries marked; sets, when given, counts the pairs.
int clearOneToOne(ClearWork& w, std::vector<ClearEntry>& es, int* sets = nullptr)
{
    // Open debits without a bill number by amount, in the order of es, which autoClear sorts by
    // date.
    std::unordered_map<qint64, std::vector<size_t>> debits;
    for (size_t i = 0; i < es.size(); ++i)
        if (!es[i].mark && es[i].bill < 0 && es[i].debit != 0) debits[es[i].debit].push_back(i);
    // Per amount, the position of the next debit to try. It only moves forward, so a long list of
    // equal amounts isn't searched again for each credit.
    std::unordered_map<qint64, size_t> next;
    int n = 0;
    for (size_t i = 0; i < es.size(); ++i) {
        ClearEntry& c = es[i];
        // Credits are taken in date order too. With debits of 100 on 1 and 5 March, the first
        // credit of 100 pairs with 1 March and the second with 5 March; a third stays open.
        if (c.mark || c.bill >= 0 || c.credit == 0) continue;
        auto it = debits.find(c.credit);
        if (it == debits.end()) continue;
        // A reference, so that moving it on is kept for the next credit of this amount. The loop
        // below also steps over the credit itself, because an entry with the same amount on both
        // sides must not pair with itself.
        size_t& at = next[c.credit];
        while (at < it->second.size() && (es[it->second[at]].mark || it->second[at] == i)) ++at;
        if (at >= it->second.size()) continue;
        ClearEntry& d = es[it->second[at++]];
        // The pair gets the period of its later date, whichever side that is on.
        const int m = w.marks.mark(std::max(c.day, d.day));
        markEntry(w, c, m);
        markEntry(w, d, m);
        n += 2;
        if (sets) ++*sets;
    }
    return n;
}

// Entries without bill number in date order; each time the running balance returns to zero
// the entries since the last zero are marked with the greatest period read so far. Entries
// without amount: skipped (skipZero) or kept in the run unmarked on a currency account.
// Returns the entries marked; sets, when given, counts the runs marked.
int clearFullAmount(ClearWork& w, std::vector<ClearEntry>& es, bool foreign, bool skipZero, int* sets = nullptr)
{
    qint64 balance = 0;
    // Not reset when a run closes: the dates ascend, so a later run takes the greatest period met
    // up to its end.
    int period = 0, n = 0;
    std::vector<size_t> run;
    for (size_t i = 0; i < es.size(); ++i) {
        ClearEntry& e = es[i];
        // Entries cleared earlier and those with a bill number stay outside the balance
        // altogether.
        if (e.mark || e.bill >= 0) continue;
        const bool zero = e.debit == 0 && e.credit == 0;
        if (zero && skipZero) continue;
        if (e.credit != 0) balance -= e.credit;
        else balance += e.debit;
        period = std::max(period, w.marks.period(e.day));
        // On a currency account an entry without foreign amount leaves the balance unchanged and
        // stays open; elsewhere it joins the run and is marked with it, unless skipZero has
        // dropped it above.
        if (!(zero && foreign)) run.push_back(i);
        // Debits 100 and 50 followed by a credit of 150 bring the balance to 0 at the third entry,
        // and those three are marked; a debit of 30 after them starts a new run and stays open
        // unless later entries offset it.
        if (balance == 0) {
            for (size_t r : run) markEntry(w, es[r], period > 0 ? period : 1);
            n += int(run.size());
            // The run can be empty, when only unmarked zero entries came since the last zero; such
            // a run isn't counted.
            if (sets && !run.empty()) ++*sets;
            run.clear();
        }
    }
    return n;
}

// Runs the stages over the entries of one key, in an order that matters because each stage works
// on what the one before left open. Persons go through three fixed stages and get at most one
// result row. Units go through the stages the rules ask for and get one row per stage that marked
// something, counting entries instead of sets.
void clearKeyEntries(ClearWork& w, const ClearKey& key, std::vector<ClearEntry>& es, std::vector<ClearResultRow>& rows)
{
    auto row = [&] {
        ClearResultRow r;
        r.account = key.account;
        if (w.kind == ClearKind::Person) { r.dept = key.a; r.person = key.b; }
        else r.unit = key.a;
        return r;
    };
    const ClearRules& ru = w.rules;
    if (w.kind == ClearKind::Person) {
        // The personal result list counts what each stage cleared as a set: bill-number
        // groups, pairs and full-amount runs.
        ClearResultRow r = row();
        const bool foreign = key.foreign;
        w.stage(QStringLiteral("正在进行专认勾对..."));
        // Groups by bill number alone. For persons a group whose sides are both zero counts as
        // balanced; the same stage for units passes false and leaves it open.
        clearGroups(w, es, [](const ClearEntry& e) { return std::tuple{e.bill, 0, 0}; },
                    [foreign](const ClearEntry& e) { return e.bill >= 0 && (!foreign || e.debit + e.credit != 0); }, true, &r.zr);
        w.stage(QStringLiteral("正在进行逐笔勾对..."));
        clearOneToOne(w, es, &r.zb);
        w.stage(QStringLiteral("正在进行全额勾对..."));
        clearFullAmount(w, es, foreign, true, &r.qe);
        if (r.zr || r.zb || r.qe) rows.push_back(r);
        return;
    }
    // The chosen same-item rules work together as one grouping, ahead of the general stages, so
    // that entries agreeing in the chosen fields are matched first.
    if (ru.byBill || ru.byItem || ru.byDept) {
        // -3 means no particular value was asked for, while -2 from find means one was asked for
        // but hasn't been read. The entries of this key are already numbered, so -2 here rightly
        // matches none of them.
        const int bill = ru.bill.isEmpty() ? -3 : w.texts.find(ru.bill);
        const int item = ru.item.isEmpty() ? -3 : w.texts.find(ru.item);
        const int n = clearGroups(
            w, es,
            [&](const ClearEntry& e) {
                // A field that isn't chosen contributes a constant 0 and so doesn't split the
                // groups. By item and department together, item 5 with department 2 and item 5
                // with department 3 are balanced separately.
                return std::tuple{ru.byItem ? e.item : 0, ru.byDept ? e.dept : 0, ru.byBill ? e.bill : 0};
            },
            [&](const ClearEntry& e) {
                // By bill number an entry needs one. By item or department no value is demanded:
                // entries without it share the id -1 and can form a group of their own.
                if (ru.byBill && (e.bill < 0 || (bill != -3 && e.bill != bill))) return false;
                if (ru.byItem && item != -3 && e.item != item) return false;
                // The given department takes in its sub-departments by code prefix when it is a
                // parent. The grouping still uses the entry's own department, so each of them has
                // to balance by itself.
                if (ru.byDept && !ru.dept.isEmpty() && !w.texts.matches(e.dept, ru.dept, w.deptWithSubs)) return false;
                return true;
            },
            false);
        if (n) {
            ClearResultRow r = row();
            // With several rules ticked, the same number of entries appears under each of them,
            // since one grouping served them together.
            if (ru.byDept) r.deptCount = n;
            if (ru.byItem) r.itemCount = n;
            if (ru.byBill) r.billCount = n;
            rows.push_back(r);
        }
    }
    const bool foreign = key.foreign;
    // From here on the stages are independent options; a stage switched off leaves its entries
    // open to the next.
    if (ru.zr) {
        ClearResultRow r = row();
        w.stage(QStringLiteral("正在进行专认勾对..."));
        r.zr = clearGroups(w, es, [](const ClearEntry& e) { return std::tuple{e.bill, 0, 0}; },
                           [foreign](const ClearEntry& e) { return e.bill >= 0 && (!foreign || e.debit + e.credit != 0); }, false);
        if (r.zr) rows.push_back(r);
    }
    if (ru.zb) {
        ClearResultRow r = row();
        w.stage(QStringLiteral("正在进行逐笔勾对..."));
        r.zb = clearOneToOne(w, es);
        if (r.zb) rows.push_back(r);
    }
    if (ru.qe) {
        ClearResultRow r = row();
        w.stage(QStringLiteral("正在进行全额勾对..."));
        // skipZero is false for units: on an account without currency, entries with no amount join
        // the run and are marked when it closes.
        r.qe = clearFullAmount(w, es, foreign, false);
        if (r.qe) rows.push_back(r);
    }
}

// The condition on i_id that takes one bound list of ids.
QString clearIdsIn(const DbConnection& c)
{
    // One placeholder takes a list of any length, so the statement text stays the same for every
    // chunk and no limit on the number of parameters is met.
    return c.isSqlite() ? QStringLiteral("i_id IN (SELECT value FROM json_each(?))") : QStringLiteral("i_id = ANY(CAST(? AS bigint[]))");
}

// ids[from, to) as the list value clearIdsIn binds.
QString clearIdList(const DbConnection& c, const std::vector<qint64>& ids, size_t from, size_t to)
{
    QString list;
    list.reserve(qsizetype(to - from) * 8 + 2);
    // SQLite reads the list as a JSON array, [4,7,9]; PostgreSQL as an array literal, {4,7,9}.
    // Both match the forms in clearIdsIn.
    list += c.isSqlite() ? QLatin1Char('[') : QLatin1Char('{');
    for (size_t i = from; i < to; ++i) {
        if (i > from) list += QLatin1Char(',');
        list += QString::number(ids[i]);
    }
    list += c.isSqlite() ? QLatin1Char(']') : QLatin1Char('}');
    return list;
}

// Runs sql (the mark bound first when given, tail after the list) over ids in chunks; the rows
// written, or -1 when step stops.
qint64 updateClearIds(DbConnection& c, const QString& sql, const QVariant& mark, const std::vector<qint64>& ids,
                      const std::function<bool(int)>& step, const QVariantList& tail = {})
{
    qint64 written = 0;
    // from and to bound a half-open range; with no ids the loop doesn't run and the result is 0.
    for (size_t from = 0; from < ids.size(); from += kClearTickChunk) {
        const size_t to = std::min(ids.size(), size_t(from + kClearTickChunk));
        QVariantList p;
        // An invalid mark binds nothing, for a statement such as the one in unclear that sets NULL
        // in its text.
        if (mark.isValid()) p << mark;
        p << clearIdList(c, ids, from, to);
        p += tail;
        written += c.Execute(sql, p);
        // step is given the number of ids tried, not the rows changed, so progress adds up to the
        // planned total. On -1 the earlier chunks have already been executed, and the caller must
        // not commit.
        if (step && !step(int(to - from))) return -1;
    }
    return written;
}

// Writes the marks of ids still open, in chunks; false when the callback stops.
bool writeClearTicks(DbConnection& c, const ClearTicks& ticks, const std::function<bool(int)>& step)
{
    // The test for NULL in the write leaves alone an entry that received a mark in the meantime.
    const QString sql = QStringLiteral("UPDATE GL_accvouch SET iflagperson = ? WHERE %1 AND iflagperson IS NULL").arg(clearIdsIn(c));
    for (const auto& [mark, ids] : ticks)
        if (updateClearIds(c, sql, mark, ids, step) < 0) return false;
    return true;
}

QString holderText(SysObject& sys)
{
    // Asked for right after a LockCode that was refused; without a name a general text for another
    // station stands in.
    const QString h = sys.LockHolder();
    return h.isEmpty() ? QStringLiteral("其他站点") : h;
}

// Locks every account of the scope that has entries; the held ones go to skipped.
QStringList lockClearAccounts(SysObject& sys, const ClearScope& scope, bool openOnly, const ClearRightsSql& rights,
                              QStringList& skipped)
{
    // Candidates are gathered first and locked afterwards, so an account without matching entries
    // is neither locked nor reported. The result may be empty while skipped is not, which the
    // callers tell apart.
    DbConnection& c = *sys.AccConn();
    // The kind's accounts, then one probe each for an entry of the scope (by the account's index).
    QStringList all;
    {
        QVariantList p;
        QString sql = QStringLiteral("SELECT ccode FROM code WHERE %1 = 1").arg(flagColumnOf(scope.kind));
        if (!scope.account.isEmpty()) { sql += QStringLiteral(" AND ccode = ?"); p << scope.account; }
        for (RowScan q(c, sql + QStringLiteral(" ORDER BY ccode"), p); q.next();)
            all << QString::fromUtf8(q.utf8(0).data(), q.utf8(0).size());
    }
    QStringList codes;
    for (const QString& code : all) {
        // A copy of the scope narrowed to one account, so the probe keeps the month, partner and
        // rights of the run.
        ClearScope one = scope;
        one.account = code;
        QVariantList p;
        QString sql = QStringLiteral("SELECT 1") + clearScopeSql(one, p, &rights);
        // The automatic run needs accounts with open entries, the undoing those with marked ones.
        sql += openOnly ? QStringLiteral(" AND v.iflagperson IS NULL") : QStringLiteral(" AND v.iflagperson IS NOT NULL");
        for (RowScan q(c, sql + QStringLiteral(" LIMIT 1"), p); q.next();) codes << code;
    }
    QStringList locked;
    for (const QString& code : codes) {
        // Code, tab and holder form one text here, and clearResultLines splits it at the tab
        // again.
        if (sys.LockCode(code, -1, clearFunctionId(scope.kind))) locked << code;
        else skipped << code + QLatin1Char('\t') + holderText(sys);
    }
    return locked;
}

// Releases the listed accounts when it goes out of scope, on every way out including exceptions.
// It has to be declared before the transaction: locals are destroyed in reverse order, so the
// locks are given up only after the transaction has ended.
struct ClearLocks {
    SysObject& sys;
    QStringList codes;
    ~ClearLocks()
    {
        for (const QString& code : codes) {
            // An exception leaving a destructor would end the program, and one account that fails
            // must not keep the rest locked.
            try {
                sys.LockCode(code, 0);
            } catch (...) {
                // the session's end sweeps it
            }
        }
    }
};

// The list must hold at least one code, as an empty IN () isn't valid in PostgreSQL; both callers
// return earlier when nothing could be locked.
QString inList(const QStringList& codes, QVariantList& p)
{
    QString s = QStringLiteral(" AND v.ccode IN (");
    for (qsizetype i = 0; i < codes.size(); ++i) {
        s += i ? QStringLiteral(", ?") : QStringLiteral("?");
        p << codes[i];
    }
    return s + QLatin1Char(')');
}

// Names of the run's keys: account name, unit abbreviation, department and person names;
// each archive read once, on first use.
class ClearNames {
public:
    ClearNames(SysObject& sys, ClearKind kind) : sys_(sys), kind_(kind) {}
    QString account(const QString& code)
    {
        auto it = accounts_.find(code);
        if (it == accounts_.end()) it = accounts_.emplace(code, sys_.KmName(code)).first;
        return it->second;
    }
    // The first part of the key: a department for persons, otherwise the unit. second() has names
    // for persons only.
    QString first(const QString& code)
    {
        load();
        return nameOf(first_, code);
    }
    QString second(const QString& code)
    {
        load();
        return nameOf(second_, code);
    }
    // Everything read up front, for use while a scan holds the connection.
    void preload(const QStringList& accountCodes)
    {
        for (const QString& a : accountCodes) account(a);
        load();
    }
    // Fills the name fields from the codes already in the row; which of them are used depends on
    // the kind.
    void name(ClearResultRow& r)
    {
        r.accountName = account(r.account);
        if (kind_ == ClearKind::Person) {
            r.deptName = first(r.dept);
            r.personName = second(r.person);
        } else {
            r.unitName = first(r.unit);
        }
    }

private:
    static QString nameOf(const std::unordered_map<QString, QString>& m, const QString& code)
    {
        auto it = m.find(code);
        // A code without a record, or with an empty name, stands for itself, so the result has no
        // blank names where a code exists.
        return it == m.end() || it->second.isEmpty() ? code : it->second;
    }
    void load()
    {
        if (loaded_) return;
        loaded_ = true;
        DbConnection& c = *sys_.AccConn();
        auto names = [&c](const QString& sql) {
            std::unordered_map<QString, QString> m;
            for (RowScan q(c, sql, {}); q.next();)
                m.emplace(QString::fromUtf8(q.utf8(0).data(), q.utf8(0).size()), QString::fromUtf8(q.utf8(1).data(), q.utf8(1).size()));
            return m;
        };
        if (kind_ == ClearKind::Person) {
            first_ = names(QStringLiteral("SELECT cDepCode, cDepName FROM department"));
            second_ = names(QStringLiteral("SELECT cPersonCode, cPersonName FROM person"));
        } else {
            first_ = names(kind_ == ClearKind::Customer ? QStringLiteral("SELECT cCusCode, cCusAbbName FROM customer")
                                                        : QStringLiteral("SELECT cVenCode, cVenAbbName FROM vendor"));
        }
    }
    SysObject& sys_;
    ClearKind kind_;
    bool loaded_ = false;
    std::map<QString, QString> accounts_;
    std::unordered_map<QString, QString> first_, second_;
};

} // namespace

// Passed with every lock taken in this file, so the automatic run, the hand tick and the undoing
// of one kind lock under the same function.
QString clearFunctionId(ClearKind k)
{
    switch (k) {
    case ClearKind::Customer: return QStringLiteral("GL1603");
    case ClearKind::Supplier: return QStringLiteral("GL1703");
    default: return QStringLiteral("GL1004");
    }
}

// Locks, reads and matches, writes, commits, in that order. A stop wished by the progress callback
// returns before the commit at any point, and accounts held by others are left out and reported in
// skipped. The matching happens while the scan runs, key by key, so only one key's entries are in
// memory, besides the ids to be marked.
ClearRunResult autoClear(SysObject& sys, const ClearScope& scope, const ClearRules& rules, const ClearProgress& progress,
                         const ClearWorking& working, const ClearPhase& phase)
{
    ClearRunResult res;
    DbConnection& c = *sys.AccConn();
    ClearLocks locks{sys, {}};
    const ClearRightsSql rights = clearRightsOf(sys, scope.kind);
    locks.codes = lockClearAccounts(sys, scope, true, rights, res.skipped);
    if (locks.codes.isEmpty()) {
        // No entries is reported only if nothing was skipped: with held accounts there were
        // entries, but they couldn't be worked on.
        res.noEntries = res.skipped.isEmpty();
        return res;
    }
    int done = 0, total = 0;
    // Adds to the progress and returns false when the callback asks to stop; without a callback
    // the run goes on. While reading, total is still 0, so done is used as the lower bound of the
    // whole.
    auto told = [&](int more) {
        done += more;
        return !progress || progress(done, std::max(done, total));
    };
    // A stopped run gives up the rows and counts collected so far, as they describe marks that
    // aren't kept; the skipped accounts remain true and are passed on.
    auto stop = [&res] {
        ClearRunResult s;
        s.stopped = true;
        s.skipped = res.skipped;
        return s;
    };

    DbTransaction tx(c);
    // Values bind in the order of the text: each piece is added in turn.
    QVariantList p;
    // The scan reads by position: 0 account, 1 and 2 the key, 3 the currency flag, 4 the id, 5 and
    // 6 local amounts, 7 and 8 foreign amounts, 9 the day, 10 bill, 11 item, 12 department. A
    // column added in between shifts all numbers after it.
    QString sql = QStringLiteral("SELECT v.ccode, %1, CASE WHEN coalesce(k.cexch_name, '') <> '' THEN 1 ELSE 0 END,"
                                 " v.i_id, v.md, v.mc, v.md_f, v.mc_f, %2, v.cn_id, v.citem_id, v.cdept_id")
                      .arg(keyColumnsOf(scope.kind), julianDaySql(c, QStringLiteral("v.dbill_date")));
    sql += clearScopeSql(scope, p, &rights);
    sql += QStringLiteral(" AND v.iflagperson IS NULL");
    sql += inList(locks.codes, p);
    // Account and key come first so that the entries of one key arrive together. Date and id
    // follow because pairing and the running balance depend on date order, and the id settles
    // equal dates the same way in every run.
    sql += QStringLiteral(" ORDER BY v.ccode, %1, v.dbill_date, v.i_id").arg(keyOrderOf(scope.kind));
    // Each entry is locked as it is read and read as it stands once locked: an entry another
    // station ticked or unposted meanwhile no longer comes, and no group is made with it.
    // SQLite's write transaction already keeps every other writer out.
    if (!c.isSqlite()) sql += QStringLiteral(" FOR UPDATE OF v");
    ClearMarks marks(sys);
    ClearTextIds texts;
    // Whether the department is a parent is asked only when the rules group by department.
    ClearWork w{scope.kind, rules, marks, texts, rules.byDept && dept::BmIsParentDept(sys, rules.dept), {}, 0, &phase, {}};
    if (scope.kind == ClearKind::Person) w.stage(QStringLiteral("正在选择数据，请稍候..."));
    else if (rules.byBill || rules.byItem || rules.byDept) w.stage(QStringLiteral("正在选择多对多数据，请稍候..."));
    else if (rules.zr) w.stage(QStringLiteral("正在选择专认勾对数据，请稍候..."));
    else w.stage(QStringLiteral("正在选择数据..."));
    ClearKey key;
    ClearNames names(sys, scope.kind);
    // The scan holds the connection (a PostgreSQL stream): names are read before it.
    if (working) names.preload(locks.codes);
    std::vector<ClearEntry> es;
    int read = 0;
    // Key of the previous row as raw bytes; comparing these spares a conversion to QString on
    // every row.
    QByteArray rawAccount, rawA, rawB;
    {
        for (RowScan q(c, sql, p); q.next();) {
            // A change in any of the three parts ends the key. The finished entries are processed
            // before key is overwritten, since the result rows take their codes from it.
            if (q.utf8(0) != rawAccount || q.utf8(1) != rawA || q.utf8(2) != rawB) {
                if (!es.empty()) clearKeyEntries(w, key, es, res.rows);
                es.clear();
                rawAccount = q.utf8(0).toByteArray();
                rawA = q.utf8(1).toByteArray();
                rawB = q.utf8(2).toByteArray();
                key = ClearKey{QString::fromUtf8(rawAccount), QString::fromUtf8(rawA), QString::fromUtf8(rawB), q.int64(3) != 0};
                if (working) {
                    ClearAt at{key.account + QLatin1Char(' ') + names.account(key.account), {}};
                    at.partner = scope.kind == ClearKind::Person ? names.first(key.a) + QLatin1Char(' ') + names.second(key.b)
                                                                 : names.first(key.a);
                    working(at);
                }
            }
            ClearEntry e;
            e.id = q.int64(4);
            // The choice is made once per key by the account's currency flag, so local and foreign
            // amounts are never mixed within one matching.
            e.debit = key.foreign ? q.int64(7) : q.int64(5);
            e.credit = key.foreign ? q.int64(8) : q.int64(6);
            e.day = q.int64(9);
            e.bill = texts.id(q, 10);
            e.item = texts.id(q, 11);
            e.dept = texts.id(q, 12);
            es.push_back(e);
            // Adds no progress; it gives the callback a chance to stop during a long read, once in
            // 4,096 entries.
            if (++read % 4096 == 0 && !told(0)) return stop();
        }
        // The last key has no following row to trigger it. The block then ends the scan, which
        // frees the connection for the updates.
        if (!es.empty()) clearKeyEntries(w, key, es, res.rows);
    }
    // Reading weighs a tenth of writing, and the commit counts 1. With 20,000 entries read and
    // 6,000 marked the total is 8,001: 2,000 after reading, 8,000 after the updates, 8,001 at the
    // end.
    total = read / 10 + w.ticked + 1;
    if (!told(read / 10)) return stop();
    w.stage(QStringLiteral("正在更新数据库..."));
    if (!writeClearTicks(c, w.ticks, told)) return stop();
    tx.commit();
    // The marks are committed, so a wish to stop no longer matters and the answer is ignored.
    told(1);
    res.ticked = w.ticked;
    // The scan is over, so names not read before may be queried now.
    for (ClearResultRow& row : res.rows) names.name(row);
    return res;
}

std::vector<QStringList> clearResultLines(ClearKind kind, const ClearRunResult& r)
{
    const bool person = kind == ClearKind::Person;
    // Must equal the number of cells in the two row forms below; the lines for skipped accounts
    // are padded to it.
    const int columns = person ? 6 : 8;
    // A zero is left blank, so the stages that cleared something stand out.
    auto count = [](int n) { return n ? QString::number(n) : QString(); };
    std::vector<QStringList> out;
    for (const ClearResultRow& x : r.rows) {
        const QString account = x.account + QLatin1Char('(') + (x.accountName.isEmpty() ? x.account : x.accountName) + QLatin1Char(')');
        if (person)
            out.push_back({account, x.deptName, x.personName, count(x.zr), count(x.zb), count(x.qe)});
        else
            out.push_back({account, x.unitName, count(x.zr), count(x.zb), count(x.qe), count(x.deptCount), count(x.itemCount), count(x.billCount)});
    }
    for (const QString& k : r.skipped) {
        // A skipped account "1131" held by a station becomes "*1131" with the holder in the second
        // cell; the asterisk sets it apart from result rows.
        QStringList cells{QStringLiteral("*") + k.section(QLatin1Char('\t'), 0, 0), k.section(QLatin1Char('\t'), 1)};
        while (cells.size() < columns) cells << QString();
        out.push_back(cells);
    }
    return out;
}

// Flips the mark of one entry for the list, which passes the mark it is showing. Account lock, row
// lock and a fresh read under the full scope and rights come before the write, so a list out of
// date can't overwrite another station's change.
TickResult toggleClear(SysObject& sys, ClearKind kind, qint64 id, int shownMark)
{
    TickResult r;
    DbConnection& c = *sys.AccConn();
    const QVariant code = c.scalar(QStringLiteral("SELECT ccode FROM GL_accvouch WHERE i_id = ?"), {id});
    if (code.isNull()) {
        r.message = QStringLiteral("该分录已不存在！");
        return r;
    }
    const QString account = code.toString();
    if (!sys.LockCode(account, -1, clearFunctionId(kind))) {
        r.outcome = TickOutcome::Locked;
        r.message = QStringLiteral("科目[") + account + QStringLiteral("]正在被") + holderText(sys) + QStringLiteral("编辑，请稍候再试！");
        return r;
    }
    // Created only after the lock was obtained, so a refused lock isn't released on behalf of its
    // holder.
    ClearLocks lock{sys, {account}};
    DbTransaction tx(c);
    // The row is locked before its mark is read, so the mark compared below is still the one
    // replaced by the update.
    c.lockRows(QStringLiteral("GL_accvouch"), QStringLiteral("i_id = ?"), {id});
    QVariantList p{id};
    const ClearRightsSql rights = clearRightsOf(sys, kind);
    QVariantList scopeParams;
    // No account, partner or department limits, and cutoff 12; what remains tests that the entry
    // belongs to the kind, is posted and valid, and may be seen by this operator.
    QString sql = QStringLiteral("SELECT v.iflagperson") + clearScopeSql(ClearScope{kind, {}, {}, {}, {}, 12}, scopeParams, &rights);
    // " WHERE " is seven characters long, so the condition lands directly behind it. Its
    // placeholder thus comes before those of the scope, which is why p starts with id and the
    // scope's values follow.
    sql.insert(sql.indexOf(QStringLiteral(" WHERE ")) + 7, QStringLiteral("v.i_id = ? AND "));
    p += scopeParams;
    // -1 stands for no row, meaning the entry has left the scope or the operator's rights; an open
    // entry reads as 0.
    int current = -1;
    for (RowScan q(c, sql, p); q.next();) current = q.isNull(0) ? 0 : int(q.int64(0));
    if (current < 0) {
        r.message = QStringLiteral("该分录已不能两清！");
        return r;
    }
    if (current != shownMark) {
        r.outcome = TickOutcome::Changed;
        r.mark = current;
        r.message = QStringLiteral("该分录已被其他站点修改，请刷新后再试！");
        return r;
    }
    const int period = sys.LoginInfo().Period;
    // A marked entry, whether automatic or by hand, becomes open. An open one gets 12 plus the
    // login period: period 3 gives 15, and without a period it is 13.
    const int mark = current ? 0 : (period > 0 ? 12 + period : 13);
    // Opening writes a NULL of integer type, not 0, because the other statements recognise open
    // entries by IS NULL.
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = ? WHERE i_id = ?"),
              {mark ? QVariant(mark) : QVariant(QMetaType(QMetaType::Int)), id});
    tx.commit();
    r.outcome = TickOutcome::Done;
    r.mark = mark;
    return r;
}

// Reopens entries whose mark lies from the given month to the end of the year; type 1 takes
// automatic marks, 2 hand marks, and other values both. The result counts the entries really
// reopened.
UnclearResult unclear(SysObject& sys, const ClearScope& scope, int month, int type)
{
    UnclearResult res;
    DbConnection& c = *sys.AccConn();
    ClearLocks locks{sys, {}};
    ClearScope all = scope;
    // The month restricts the mark, not the entry's own period, so entries of the whole year have
    // to be looked at.
    all.cutoff = 12;
    const ClearRightsSql rights = clearRightsOf(sys, scope.kind);
    locks.codes = lockClearAccounts(sys, all, false, rights, res.skipped);
    if (locks.codes.isEmpty()) return res;
    QVariantList p;
    QString sql = QStringLiteral("SELECT v.i_id");
    sql += clearScopeSql(all, p, &rights);
    // The range of marks undone; the write tests it again, so that a mark another station
    // changed meanwhile (a hand tick over an automatic one) is kept.
    QString range;
    QVariantList rangeParams;
    // Month 4 gives marks 4 to 12 for type 1 and 16 to 24 for type 2. The column stands without
    // alias so that the UPDATE can use the same text.
    if (type == 1) { range = QStringLiteral("(iflagperson BETWEEN ? AND 12)"); rangeParams << month; }
    else if (type == 2) { range = QStringLiteral("(iflagperson BETWEEN ? AND 24)"); rangeParams << 12 + month; }
    else {
        range = QStringLiteral("((iflagperson BETWEEN ? AND 12) OR (iflagperson BETWEEN ? AND 24))");
        rangeParams << month << 12 + month;
    }
    // The joined SELECT needs the alias v; the values are appended after those of scope and rights
    // and before the account list, as the text has them.
    sql += QStringLiteral(" AND ") + QString(range).replace(QStringLiteral("iflagperson"), QStringLiteral("v.iflagperson"));
    p += rangeParams;
    sql += inList(locks.codes, p);
    DbTransaction tx(c);
    std::vector<qint64> ids;
    // The ids are read to the end before the update starts, so the scan no longer holds the
    // connection.
    for (RowScan q(c, sql, p); q.next();) ids.push_back(q.int64(0));
    // No mark is bound, so the id list is the first value and the range follows as the tail.
    // Without a step callback the result can't be -1.
    const qint64 opened = updateClearIds(c, QStringLiteral("UPDATE GL_accvouch SET iflagperson = NULL WHERE ") + clearIdsIn(c)
                                                + QStringLiteral(" AND ") + range,
                                         {}, ids, {}, rangeParams);
    tx.commit();
    res.opened = int(opened);
    return res;
}

// Sums both sides separately for open and cleared entries of the scope, in foreign amounts if the
// one account given has a currency. Without an account the local amounts are used, since several
// accounts may be summed together.
ClearCheck clearCheck(SysObject& sys, const ClearScope& scope)
{
    ClearCheck r;
    DbConnection& c = *sys.AccConn();
    if (!scope.account.isEmpty())
        r.foreign = !c.scalar(QStringLiteral("SELECT coalesce(cexch_name, '') FROM code WHERE ccode = ?"), {scope.account}).toString().isEmpty();
    QVariantList p;
    const ClearRightsSql rights = clearRightsOf(sys, scope.kind);
    const QString d = r.foreign ? QStringLiteral("v.md_f") : QStringLiteral("v.md");
    const QString cr = r.foreign ? QStringLiteral("v.mc_f") : QStringLiteral("v.mc");
    const QString sql = QStringLiteral("SELECT CASE WHEN v.iflagperson IS NULL THEN 0 ELSE 1 END, sum(coalesce(%1, 0)), sum(coalesce(%2, 0))")
                            .arg(d, cr)
                        + clearScopeSql(scope, p, &rights) + QStringLiteral(" GROUP BY CASE WHEN v.iflagperson IS NULL THEN 0 ELSE 1 END");
    // At most two rows come back. A group without entries has no row, and its two fields keep the
    // values they started with.
    for (RowScan q(c, sql, p); q.next();) {
        const Money dm = Money::fromRaw(q.int64(1)), cm = Money::fromRaw(q.int64(2));
        if (q.int64(0)) { r.tickedDebit = dm; r.tickedCredit = cm; }
        else { r.openDebit = dm; r.openCredit = cm; }
    }
    return r;
}

} // namespace gl::books::clearing

namespace gl::books::clearing {

// Short form without grouping or restriction; whether cleared entries show is the one option
// passed on.
std::vector<ClearListRow> clearEntries(SysObject& sys, const ClearScope& scope, bool showCleared)
{
    ClearListOptions o;
    o.showCleared = showCleared;
    return clearEntries(sys, scope, o);
}

std::vector<ClearListRow> clearEntries(SysObject& sys, const ClearScope& scope, const ClearListOptions& o)
{
    std::vector<ClearListRow> out;
    DbConnection& c = *sys.AccConn();
    // One account is expected in the scope, as its currency decides which amounts the list shows
    // as debit and credit.
    const bool foreign = !c.scalar(QStringLiteral("SELECT coalesce(cexch_name, '') FROM code WHERE ccode = ?"), {scope.account}).toString().isEmpty();
    QVariantList p;
    // Read by position below, with the sixteen cdefine columns following from 21 on; md and mc are
    // fetched again at 19 and 20 so that the local amounts are there on a currency account too.
    QString sql = QStringLiteral("SELECT v.i_id, v.dbill_date, v.csign, v.ino_id, v.cdigest, %1, v.cdept_id, v.cperson_id, v.cn_id,"
                                 " %2, v.iflagperson, v.iperiod, d.cDepName, v.citem_id, v.citem_class, v.cname, v.csettle, v.dt_date,"
                                 " v.md, v.mc")
                      .arg(scope.kind == ClearKind::Person ? QStringLiteral("''") : QStringLiteral("v.") + unitColumnOf(scope.kind),
                           foreign ? QStringLiteral("v.md_f, v.mc_f") : QStringLiteral("v.md, v.mc"));
    for (int i = 1; i <= 16; ++i) sql += QStringLiteral(", v.cdefine%1").arg(i);
    const ClearRightsSql rights = clearRightsOf(sys, scope.kind);
    // The department join is put in by replacing the exact JOIN text of clearScopeSql. It is a
    // left join, so entries without a department stay in the list with an empty name.
    QString where = clearScopeSql(scope, p, &rights);
    where.replace(QStringLiteral(" JOIN code k ON k.ccode = v.ccode "),
                  QStringLiteral(" JOIN code k ON k.ccode = v.ccode LEFT JOIN department d ON d.cDepCode = v.cdept_id "));
    sql += where;
    // Open entries are listed in every case; the type only limits which cleared ones come along.
    // Type 2 shows, for example, mark 15 but not mark 3.
    if (!o.showCleared) sql += QStringLiteral(" AND v.iflagperson IS NULL");
    else if (o.clearedType == 1) sql += QStringLiteral(" AND (v.iflagperson IS NULL OR v.iflagperson BETWEEN 1 AND 12)");
    else if (o.clearedType == 2) sql += QStringLiteral(" AND (v.iflagperson IS NULL OR v.iflagperson BETWEEN 13 AND 24)");
    QString tail;
    // Each display mode drops entries lacking its field and appends that field to the end of the
    // sort order, so it decides between entries equal in date, period, sign, number and line.
    if (o.display == QLatin1String("cdept_id")) {
        sql += QStringLiteral(" AND v.cdept_id IS NOT NULL");
        tail = QStringLiteral(", v.cdept_id");
    } else if (o.display == QLatin1String("citem_id")) {
        sql += QStringLiteral(" AND v.citem_id IS NOT NULL AND v.citem_class IS NOT NULL");
        tail = QStringLiteral(", v.citem_class, v.citem_id");
    } else if (o.display == QLatin1String("cname")) {
        sql += QStringLiteral(" AND v.cname IS NOT NULL AND v.cname <> ''");
        tail = QStringLiteral(", v.cname");
    }
    if (!o.dept.isEmpty()) {
        // A parent department brings in its sub-departments, as the automatic run does for its
        // rules.
        const dept::BmDeptScope d = dept::BmDeptCondition(QStringLiteral("v.cdept_id"), o.dept, dept::BmIsParentDept(sys, o.dept));
        sql += QStringLiteral(" AND ") + d.sql;
        p += d.params;
    }
    if (!o.item.isEmpty()) { sql += QStringLiteral(" AND v.citem_id = ?"); p << o.item; }
    if (!o.bill.isEmpty()) { sql += QStringLiteral(" AND v.cn_id = ?"); p << o.bill; }
    sql += QStringLiteral(" ORDER BY v.dbill_date, v.iperiod, v.csign, v.ino_id, v.inid") + tail;
    // Item names by class and code; a code may occur in several classes, so both form the key.
    std::map<std::pair<QString, QString>, QString> items;
    auto q = c.query(sql, p);
    while (q.next()) {
        ClearListRow r;
        r.id = q.value(0).toLongLong();
        r.date = q.value(1).toDate();
        r.sign = q.value(2).toString();
        r.number = q.value(3).toInt();
        // Type, "-" and the number; the number alone without a type, nothing without a number.
        if (!q.value(3).isNull())
            r.voucher = (r.sign.isEmpty() ? QString() : r.sign + QLatin1Char('-')) + QStringLiteral("%1").arg(r.number, 4, 10, QLatin1Char('0'));
        r.digest = q.value(4).toString();
        r.unit = q.value(5).toString();
        r.dept = q.value(6).toString();
        r.person = q.value(7).toString();
        r.bill = q.value(8).toString();
        r.debit = Money::fromDb(q.value(9));
        r.credit = Money::fromDb(q.value(10));
        // 0 for open, the form in which toggleClear expects the shown mark back.
        r.mark = q.value(11).isNull() ? 0 : q.value(11).toInt();
        r.period = q.value(12).toInt();
        r.deptName = q.value(13).toString();
        r.item = q.value(14).toString();
        r.itemClass = q.value(15).toString();
        r.salesman = q.value(16).toString();
        r.settle = q.value(17).toString();
        r.settleDate = q.value(18).toDate();
        r.md = Money::fromDb(q.value(19));
        r.mc = Money::fromDb(q.value(20));
        for (int i = 0; i < 16; ++i) r.defines << q.value(21 + i).toString();
        if (!r.item.isEmpty()) {
            const auto key = std::make_pair(r.itemClass, r.item);
            auto it = items.find(key);
            if (it == items.end()) {
                ItemRec rec;
                // A missing item is remembered with an empty name, so it isn't looked up again for
                // each of its entries.
                it = items.emplace(key, sys.GetItem(r.itemClass, r.item, rec) ? rec.Name : QString()).first;
            }
            r.itemName = it->second;
        }
        out.push_back(r);
    }
    return out;
}

std::vector<std::pair<QString, QString>> clearPartners(SysObject& sys, const ClearScope& scope)
{
    std::vector<std::pair<QString, QString>> out;
    // Works on a copy with the partner removed, so the list offers every partner of the account
    // and month and not just the current one. For persons a department in the scope still applies.
    ClearScope s = scope;
    QString col, name, join;
    if (s.kind == ClearKind::Person) {
        s.person.clear();
        col = QStringLiteral("v.cperson_id");
        // The grouping is by code, so the joined name needs an aggregate; the maximum serves to
        // pick one.
        name = QStringLiteral("max(n.cPersonName)");
        join = QStringLiteral(" LEFT JOIN person n ON n.cPersonCode = v.cperson_id ");
    } else {
        s.unit.clear();
        const bool cus = s.kind == ClearKind::Customer;
        col = cus ? QStringLiteral("v.ccus_id") : QStringLiteral("v.csup_id");
        name = cus ? QStringLiteral("max(n.cCusAbbName)") : QStringLiteral("max(n.cVenAbbName)");
        join = cus ? QStringLiteral(" LEFT JOIN customer n ON n.cCusCode = v.ccus_id ") : QStringLiteral(" LEFT JOIN vendor n ON n.cVenCode = v.csup_id ");
    }
    QVariantList p;
    const ClearRightsSql rights = clearRightsOf(sys, s.kind);
    QString where = clearScopeSql(s, p, &rights);
    where.replace(QStringLiteral(" JOIN code k ON k.ccode = v.ccode "), QStringLiteral(" JOIN code k ON k.ccode = v.ccode") + join);
    auto q = sys.AccConn()->query(QStringLiteral("SELECT %1, %2").arg(col, name) + where + QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(col), p);
    while (q.next()) {
        const QString code = q.value(0).toString();
        const QString n = q.value(1).toString();
        // Code, two spaces and the name; a partner missing from its archive shows the code in both
        // places.
        out.emplace_back(code, code + QStringLiteral("  ") + (n.isEmpty() ? code : n));
    }
    return out;
}

QStringList clearAccounts(SysObject& sys, ClearKind kind)
{
    QStringList out;
    // The dialogs get the code back with CutFirstWord, so it has to come first, followed by a
    // space.
    auto q = sys.AccConn()->query(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE %1 = 1 AND bend = 1 ORDER BY ccode").arg(flagColumnOf(kind)));
    while (q.next()) out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

} // namespace gl::books::clearing

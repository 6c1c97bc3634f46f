/*
 * Compares the general ledger, the auxiliary ledger and the posted voucher lines with each other
 * and records each difference as a row of gl_merror. Each check asks data() for the chart, the
 * summed lines and one month's balances, which stay cached in the engine between checks. It then
 * hands pairs of figures to compareMoney and compareQty, which queue differences in pending_ until
 * a FlushGuard writes them as the check ends. The kKinds table says which accounts and keys take
 * part in each kind of auxiliary check. CheckGl* and runStep combine checks for a month, and QcDz
 * runs the opening checks.
 */
#include "DzEngine.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace gl::periodend {

namespace {

// Figures of one side: amount, foreign amount, quantity.
struct Fig {
    Money a, f;
    double q = 0;
    void add(const Fig& o) { a += o.a; f += o.f; q += o.q; }
    // Turns separate debit and credit figures into one signed figure: CheckAssVouch adds the
    // debits and subtracts the credits, so debit stays positive.
    void sub(const Fig& o) { a -= o.a; f -= o.f; q -= o.q; }
};

// Debit and credit movements.
struct Mv {
    // Kept apart and not netted, because the movement checks compare each side by itself: 30 debit
    // with 30 credit must not pass for no movement at all.
    Fig d, c;
    void add(const Mv& o) { d.add(o.d); c.add(o.c); }
};

// One balance row of a month: signed opening and closing (debit positive), movements.
struct DzEngineBal {
    Fig sb, se;
    Mv mv;
    void add(const DzEngineBal& o) { sb.add(o.sb); se.add(o.se); mv.add(o.mv); }
};

// Flags of an account that the kinds select on.
enum Flag : unsigned { fPerson = 1, fCus = 2, fSup = 4, fDept = 8, fItem = 16 };
// Key columns as bits, in DzKey order.
enum KeyBit : unsigned { kDept = 1, kPerson = 2, kCus = 4, kSup = 8, kDzEngineClass = 16, kDzEngineItem = 32 };

// One account of the chart. Its position in Data::accs serves as the account number everywhere
// else.
struct Acc {
    QString code, name;
    int grade = 0;
    // True for an account of the last grade. CheckGrades handles the accounts where it is false,
    // CheckSumAss those where it is true.
    bool end = true;
    // Set when the account has a currency name or a measuring unit. They switch on the comparisons
    // of foreign amounts and of quantities.
    bool cur = false, unit = false;
    unsigned flags = 0;
};

// A condition on account flags: the bits in one must all be set and the bits in zero all clear;
// other bits do not matter. With one = fCus and zero = fDept | fItem, flags 2 pass, 3 (a person
// flag as well) pass, and 10 (fCus | fDept) fail.
struct FlagCond {
    unsigned one = 0, zero = 0;
    bool ok(unsigned f) const { return (f & one) == one && (f & zero) == 0; }
};

// Tests a key against two bit sets: columns in set must have a value, columns in null must have
// none, and a column in neither may be either. Kind B, for example, needs a customer and refuses a
// department or item, but accepts a key that also has a person.
bool keysOk(const DzKey& k, unsigned set, unsigned null)
{
    for (int c = 0; c < DzKey::Count; ++c) {
        // Relies on the KeyBit values following the column numbers of DzKey: column 0 is kDept,
        // column 1 kPerson, up to column 5 for kDzEngineItem. Reordering one without the other
        // would test the wrong columns.
        const unsigned bit = 1u << c;
        if ((set & bit) && !k.has(c)) return false;
        if ((null & bit) && k.has(c)) return false;
    }
    return true;
}

// Keeps only the key columns named in keys and leaves the rest without a value, so that rows
// differing only in other columns fall together. For kind E, two rows of one item with different
// persons become one key.
DzKey project(const DzKey& k, unsigned keys)
{
    DzKey out;
    for (int c = 0; c < DzKey::Count; ++c)
        if (keys & (1u << c)) out.v[c] = k.v[c];
    return out;
}

// Builds a hash key from the account code and all key columns. Each column adds a separator even
// when it has no value, so a value cannot slip into the neighbouring column; 0x1e marks the
// missing value.
QString keyString(const QString& code, const DzKey& k)
{
    QString s = code;
    for (int c = 0; c < DzKey::Count; ++c) {
        s += QChar(0x1f);
        if (k.has(c)) s += *k.v[c];
        else s += QChar(0x1e);
    }
    return s;
}

// One kind of auxiliary check. The sum fields drive CheckSumAss; the fields from keys onward drive
// CheckAssVouch.
struct KindDef {
    const char* kind;
    // general ledger against the auxiliary ledger
    FlagCond sumAcc;
    // Columns that a GL_accass row must have, and must not have, to be added to its account's
    // total in CheckSumAss.
    unsigned sumSet, sumNull;
    const char* sumType;
    const char* sumText;
    // auxiliary ledger against the lines
    unsigned keys;
    // Selects accounts for the auxiliary side, while detAcc does so for the lines. CheckAssVouch
    // applies them separately, so a change to one usually needs the same change to the other, or
    // keys will appear on one side only.
    FlagCond auxAcc;
    unsigned auxSet, auxNull;
    FlagCond detAcc;
    // Columns a line must not have. There is no matching set field, because a line must have every
    // column named in keys.
    unsigned detNull;
    const char* vType;
    const char* vText;
};

// Item class and item id go together: where this is required, a key with only one of the two is
// refused, and where it must be absent, either one is enough to refuse it.
constexpr unsigned kItemKey = kDzEngineClass | kDzEngineItem;

// The fields are filled by position in the order of KindDef. Adding a kind also calls for a branch
// in codesText, a place in the sequences of CheckGlItem, QcDz or the other CheckGl methods, and a
// look at dzIsMovementKind.
const KindDef kKinds[] = {
    {"A", {fPerson, 0}, kDept | kPerson, 0, "总账--个人往来账", "总账与个人往来总账对账",
     kDept | kPerson, {fPerson, fItem}, kDept | kPerson, 0, {fPerson, fItem}, 0,
     "个人往来总账--明细账", "个人往来总账与明细账对账"},
    {"B", {fCus, fDept | fItem}, kCus, kDept | kItemKey, "总账--客户往来账", "总账与客户往来总账对账",
     kCus, {fCus, fDept | fItem}, kCus, kDept | kItemKey, {fCus, fDept | fItem}, kDept | kItemKey,
     "客户往来总账--明细账", "客户往来总账与明细账对账"},
    {"C", {fSup, fDept | fItem}, kSup, kDept | kItemKey, "总账--供应商往来账", "总账与供应商往来总账对账",
     kSup, {fSup, fDept | fItem}, kSup, kDept | kItemKey, {fSup, fDept | fItem}, kDept | kItemKey,
     "供应商往来总账--明细账", "供应商往来总账与明细账对账"},
    {"D", {fDept, fPerson | fSup | fCus | fItem}, kDept, kPerson | kCus | kSup | kItemKey, "总账--部门核算账", "总账与部门总账对账",
     kDept, {fDept, fCus | fSup | fItem}, kDept, kPerson | kCus | kSup | kItemKey, {fDept, fCus | fSup | fItem},
     kPerson | kCus | kSup | kItemKey, "部门总账--明细账", "部门总账与明细账对账"},
    {"E", {fItem, fSup | fCus | fDept | fPerson}, kItemKey, kCus | kSup | kPerson | kDept, "总账--项目核算账", "总账与项目总账对账",
     kItemKey, {fItem, fPerson | fCus | fSup | fDept}, kItemKey, kDept | kCus | kSup, {fItem, fPerson | fCus | fSup | fDept},
     kCus | kSup, "项目总账--明细账", "项目总账与明细账对账"},
    {"F", {fCus | fDept, 0}, kDept | kCus, 0, "总账--客户部门账", "总账与客户部门总账对账",
     kCus | kDept, {fCus | fDept, fItem}, kDept | kCus, 0, {fCus | fDept, fItem}, 0,
     "客户部门总账--明细账", "客户部门总账与明细账对账"},
    {"G", {fSup | fDept, 0}, kDept | kSup, 0, "总账--供应商部门账", "总账与供应商部门总账对账",
     kSup | kDept, {fSup | fDept, fItem}, kDept | kSup, 0, {fSup | fDept, fItem}, 0,
     "供应商部门总账--明细账", "供应商部门总账与明细账对账"},
    {"H", {fItem | fDept, 0}, kItemKey | kDept, 0, "总账--部门项目账", "总账与部门项目总账对账",
     kDept | kItemKey, {fDept | fItem, fPerson | fCus | fSup}, kDept | kItemKey, 0, {fDept | fItem, fPerson | fCus | fSup}, 0,
     "部门项目总账--明细账", "部门项目总账与明细账对账"},
    {"I", {fItem | fCus, 0}, kItemKey | kCus, 0, "总账--客户项目账", "总账与客户项目总账对账",
     kCus | kItemKey, {fCus | fItem, fDept}, kCus | kItemKey, 0, {fCus | fItem, fDept}, 0,
     "客户项目总账--明细账", "客户项目总账与明细账对账"},
    {"J", {fItem | fSup, 0}, kItemKey | kSup, 0, "总账--供应商项目账", "总账与供应商项目总账对账",
     kSup | kItemKey, {fSup | fItem, fDept}, kSup | kItemKey, 0, {fSup | fItem, fDept}, 0,
     "供应商项目总账--明细账", "供应商项目总账与明细账对账"},
    {"AD", {fItem | fPerson, 0}, kItemKey | kDept | kPerson, 0, "总账-个人项目账", "总账与个人项目总账对账",
     kPerson | kItemKey | kDept, {fPerson | fItem, 0}, kPerson | kItemKey | kDept, 0, {fPerson | fItem, 0}, 0,
     "个人项目总账--明细账", "个人项目总账与明细账对账"},
    {"CUD", {fItem | fCus | fDept, 0}, kItemKey | kDept | kCus, 0, "总账-部门客户项目账", "总账与部门客户项目总账对账",
     kCus | kItemKey | kDept, {fCus | fDept | fItem, 0}, kCus | kItemKey | kDept, 0, {fCus | fDept | fItem, 0}, 0,
     "部门客户项目总账--明细账", "部门客户项目总账与明细账对账"},
    {"CPD", {fItem | fSup | fDept, 0}, kItemKey | kDept | kSup, 0, "总账-部门供应商项目账", "总账与部门供应商项目总账对账",
     kSup | kItemKey | kDept, {fSup | fDept | fItem, 0}, kSup | kItemKey | kDept, 0, {fSup | fDept | fItem, 0}, 0,
     "部门供应商项目总账--明细账", "部门供应商项目总账与明细账对账"},
};

// Finds the definition by its exact, case-sensitive name. Callers must strip the S or V prefix of
// a sequence entry first, since "SAD" is not a kind but "AD" is; an unknown name throws before the
// check has read anything.
const KindDef& kindDef(const QString& kind)
{
    for (const KindDef& k : kKinds)
        if (kind == QLatin1String(k.kind)) return k;
    throw std::invalid_argument("unknown check kind");
}

QString U(const char* s) { return QString::fromUtf8(s); }

// Folds NULL and empty text into one missing value, so that a column left empty in one table and
// NULL in another still gives equal keys.
std::optional<QString> keyValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    QString s = v.toString();
    if (s.isEmpty()) return std::nullopt;
    return s;
}

// Default text of a key: its codes in the order of the kind's text.
QString codesText(const QString& kind, const DzKey& k)
{
    // The item class never enters the text. An unknown kind leaves the order empty and so yields
    // an empty text, which flush() stores as NULL.
    QList<int> order;
    if (kind == QLatin1String("A")) order = {DzKey::Dept, DzKey::Person};
    else if (kind == QLatin1String("B")) order = {DzKey::Cus};
    else if (kind == QLatin1String("C")) order = {DzKey::Sup};
    else if (kind == QLatin1String("D")) order = {DzKey::Dept};
    else if (kind == QLatin1String("E")) order = {DzKey::Item};
    else if (kind == QLatin1String("F")) order = {DzKey::Cus, DzKey::Dept};
    else if (kind == QLatin1String("G")) order = {DzKey::Sup, DzKey::Dept};
    else if (kind == QLatin1String("H")) order = {DzKey::Dept, DzKey::Item};
    else if (kind == QLatin1String("I")) order = {DzKey::Cus, DzKey::Item};
    else if (kind == QLatin1String("J")) order = {DzKey::Sup, DzKey::Item};
    else if (kind == QLatin1String("AD")) order = {DzKey::Dept, DzKey::Person, DzKey::Item};
    else if (kind == QLatin1String("CUD")) order = {DzKey::Dept, DzKey::Cus, DzKey::Item};
    else if (kind == QLatin1String("CPD")) order = {DzKey::Dept, DzKey::Sup, DzKey::Item};
    QStringList parts;
    for (int c : order) parts << k.text(c);
    return parts.join(QLatin1Char('_'));
}

} // namespace

// What the checks read: the chart, the posted lines summed per account, key and month (read
// once for the run), and the balances of one month of both ledgers (read once per month).
struct DzEngine::Data {
    // The order matters: CheckGrades finds the accounts below another by scanning forward, and
    // reports come out in this order.
    std::vector<Acc> accs; // in code order
    QHash<QString, int> accIndex;

    // Sums of all lines that share an account and a full key, with one slot per period, so that a
    // single read serves every month and kind.
    struct LineKey {
        int acc = -1;
        DzKey key;
        std::array<Mv, 13> per; // 0 = opening items (period 0 and below), 1..12
    };
    std::vector<LineKey> lines;
    int linesTo = -1; // periods read: up to this one

    // Month that sum and ass hold now; -1 until the first read. Asking for another month replaces
    // both.
    int balPeriod = -1;
    // By account code; rows of GL_accsum with the same code are added together.
    QHash<QString, DzEngineBal> sum;
    struct AssRow {
        int acc = -1;
        DzKey key;
        DzEngineBal b;
    };
    std::vector<AssRow> ass;
};

namespace {

// Reads one balance row whose columns, in the order of kBalCols, start at index first. The offsets
// below and that column list have to change together.
DzEngineBal readBal(const DbQuery& q, int first)
{
    // cbegind_c, mb, mb_f, nb_s, cendd_c, me, me_f, ne_s, md, mc, md_f, mc_f, nd_s, nc_s
    DzEngineBal b;
    // The balance columns are paired with a direction column, and "贷" (credit) flips the sign: a
    // credit balance of 100 becomes -100. Any other text leaves the figures as stored.
    const bool bc = q.value(first).toString() == QStringLiteral("贷");
    b.sb.a = Money::fromDb(q.value(first + 1));
    b.sb.f = Money::fromDb(q.value(first + 2));
    b.sb.q = q.value(first + 3).toDouble();
    if (bc) { b.sb.a = -b.sb.a; b.sb.f = -b.sb.f; b.sb.q = -b.sb.q; }
    // The closing balance has its own direction, as an account can open in debit and close in
    // credit.
    const bool ec = q.value(first + 4).toString() == QStringLiteral("贷");
    b.se.a = Money::fromDb(q.value(first + 5));
    b.se.f = Money::fromDb(q.value(first + 6));
    b.se.q = q.value(first + 7).toDouble();
    if (ec) { b.se.a = -b.se.a; b.se.f = -b.se.f; b.se.q = -b.se.q; }
    b.mv.d.a = Money::fromDb(q.value(first + 8));
    b.mv.c.a = Money::fromDb(q.value(first + 9));
    b.mv.d.f = Money::fromDb(q.value(first + 10));
    b.mv.c.f = Money::fromDb(q.value(first + 11));
    b.mv.d.q = q.value(first + 12).toDouble();
    b.mv.c.q = q.value(first + 13).toDouble();
    return b;
}

const char* kBalCols = "cbegind_c, mb, mb_f, nb_s, cendd_c, me, me_f, ne_s, md, mc, md_f, mc_f, nd_s, nc_s";

// Collects the rows of a check and writes them into gl_merror when the check ends, however
// it ends.
struct FlushGuard {
    // Run by the destructor, so rows queued before a stop request or an exception are still
    // written.
    std::function<void()> fn;
    ~FlushGuard()
    {
        // An exception that leaves a destructor ends the program, so a failed write is held back
        // here; it does not reach the caller of the check.
        try {
            fn();
        } catch (...) {
        }
    }
};

} // namespace

// Kinds whose monthly checks compare the month's debits and credits instead of the balances. The
// opening check compares balances for these kinds too.
bool dzIsMovementKind(const QString& kind)
{
    return kind == QLatin1String("D") || kind == QLatin1String("E") || kind == QLatin1String("H");
}

DzEngine::DzEngine(DbConnectionPtr conn, DzOptions options) : conn_(std::move(conn)), o_(std::move(options)) {}

// Defined here because Data is complete only in this source file.
DzEngine::~DzEngine() = default;

// Tells data() how far to read the lines at once. If months 1 to 3 are to be checked, setting 3
// first makes the check of month 1 read all three and the later ones reuse them. The limit of 12
// matches the last slot of LineKey::per.
void DzEngine::setLastPeriod(int p) { lastPeriod_ = std::clamp(p, 0, 12); }

// Empties the table and the list in memory together, so the two keep the same rows.
void DzEngine::clearErrors()
{
    conn_->Execute(QStringLiteral("DELETE FROM gl_merror"));
    errors_.clear();
}

// Period 0 stands for the opening check and has a fixed text; other periods use the caller's
// function if there is one, else the bare number.
QString DzEngine::monthText(int period) const
{
    if (period == 0) return QStringLiteral("期初对账");
    if (o_.monthText) return o_.monthText(period);
    return QString::number(period);
}

// Without a progress object there is nothing to ask, and a run goes on to its end.
bool DzEngine::stopped() { return progress_ && progress_->stopRequested(); }

// Loads whatever the given check still lacks and returns the cache. The three parts age
// differently: the chart is read once, the lines again only when a later month is needed, the
// balances whenever the month changes. The reference stays good, but its balances belong to the
// month asked for last.
DzEngine::Data& DzEngine::data(int period, bool opening)
{
    if (!d_) {
        d_ = std::make_unique<Data>();
        for (DbQuery q = conn_->query(QStringLiteral(
                 "SELECT ccode, ccode_name, igrade, bend, cexch_name, cmeasure, bperson, bcus, bsup, bdept, bitem FROM code"));
             q.next();) {
            Acc a;
            a.code = q.value(0).toString();
            a.name = q.value(1).toString();
            a.grade = q.value(2).toInt();
            // An account whose last-grade flag is not set counts as last grade.
            a.end = q.value(3).isNull() || q.value(3).toInt() != 0;
            a.cur = !q.value(4).toString().trimmed().isEmpty();
            a.unit = !q.value(5).toString().trimmed().isEmpty();
            const unsigned bits[] = {fPerson, fCus, fSup, fDept, fItem};
            // Bits and columns run in parallel: bperson, bcus, bsup, bdept, bitem. Only the value
            // 1 sets a flag; NULL reads as 0.
            for (int i = 0; i < 5; ++i)
                if (q.value(6 + i).toInt() == 1) a.flags |= bits[i];
            d_->accs.push_back(std::move(a));
        }
        // Sorted before the index is filled, since accIndex stores positions. Code order also puts
        // each account directly before those whose codes begin with its own.
        std::sort(d_->accs.begin(), d_->accs.end(), [](const Acc& x, const Acc& y) { return x.code < y.code; });
        for (int i = 0; i < int(d_->accs.size()); ++i) d_->accIndex.insert(d_->accs[i].code, i);
    }
    Data& d = *d_;
    // Lines: once for the run, up to the last month it looks at.
    const int need = opening ? 0 : period;
    if (d.linesTo < need) {
        const MappedFileReads mapped(*conn_);
        // Reads further than needed when later months are expected. With lastPeriod_ at 6, a check
        // of month 2 reads up to 6, and months 3 to 6 cost no further query.
        const int upTo = std::max(need, lastPeriod_);
        // The query sums from the beginning again, so the old sums must go or they would count
        // twice.
        d.lines.clear();
        QHash<QString, int> index;
        // Grouped on the plain columns (an empty key text is folded into NULL here), which
        // the server hashes fastest.
        const QString sql = QStringLiteral(
            "SELECT ccode, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, iperiod,"
            " COALESCE(SUM(md), 0), COALESCE(SUM(mc), 0), COALESCE(SUM(md_f), 0), COALESCE(SUM(mc_f), 0),"
            " COALESCE(SUM(nd_s), 0), COALESCE(SUM(nc_s), 0)"
            " FROM GL_accvouch WHERE ibook = 1 AND iflag IS NULL AND iperiod <= ?"
            " GROUP BY ccode, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, iperiod");
        // The server counts on as many groups as the key columns could form and would sort
        // the year's lines on disk; there are few, so let it hash them in memory.
        const bool pg = !conn_->isSqlite();
        // SET LOCAL lasts only until the transaction ends, so the query has to run inside one, and
        // the session's own setting returns afterwards. SQLite has no such setting.
        if (pg) {
            conn_->BeginTrans();
            conn_->Execute(QStringLiteral("SET LOCAL work_mem = '64MB'"));
        }
        try {
            for (DbQuery q = conn_->query(sql, {upTo}); q.next();) {
                const auto ai = d.accIndex.constFind(q.value(0).toString());
                if (ai == d.accIndex.constEnd()) continue; // lines on codes outside the chart are not seen
                DzKey k;
                // Select columns 1 to 6 stand in the column order of DzKey.
                for (int c = 0; c < DzKey::Count; ++c) k.v[c] = keyValue(q.value(1 + c));
                const QString ks = keyString(q.value(0).toString(), k);
                auto it = index.constFind(ks);
                int li;
                // The server returns NULL and empty text as separate groups, which share one key
                // here. The figures are therefore added below, not assigned.
                if (it == index.constEnd()) {
                    li = int(d.lines.size());
                    index.insert(ks, li);
                    d.lines.push_back({*ai, k, {}});
                } else {
                    li = *it;
                }
                // Periods below 0 join the opening slot. The query's bound keeps the index within
                // the 13 slots as long as the period passed in is at most 12.
                const int p = std::max(0, q.value(7).toInt());
                Mv& m = d.lines[li].per[p];
                m.d.a += Money::fromDb(q.value(8));
                m.c.a += Money::fromDb(q.value(9));
                m.d.f += Money::fromDb(q.value(10));
                m.c.f += Money::fromDb(q.value(11));
                m.d.q += q.value(12).toDouble();
                m.c.q += q.value(13).toDouble();
            }
        } catch (...) {
            if (pg) conn_->Rollback();
            throw;
        }
        if (pg) conn_->CommitTrans();
        d.linesTo = upTo;

    }
    // Balances of the month read (period 1 for the opening check).
    const int q = opening ? 1 : period;
    if (d.balPeriod != q) {
        const MappedFileReads mapped(*conn_);
        d.sum.clear();
        d.ass.clear();
        for (DbQuery r = conn_->query(QStringLiteral("SELECT ccode, %1 FROM GL_accsum WHERE iperiod = ?").arg(QLatin1String(kBalCols)), {q});
             r.next();) {
            DzEngineBal& b = d.sum[r.value(0).toString()];
            b.add(readBal(r, 1));
        }
        for (DbQuery r = conn_->query(
                 QStringLiteral("SELECT ccode, cdept_id, cperson_id, ccus_id, csup_id, citem_class, citem_id, %1"
                                " FROM GL_accass WHERE iperiod = ?").arg(QLatin1String(kBalCols)), {q});
             r.next();) {
            const auto ai = d.accIndex.constFind(r.value(0).toString());
            // Rows on codes outside the chart are left out, as with the lines.
            if (ai == d.accIndex.constEnd()) continue;
            Data::AssRow a;
            a.acc = *ai;
            for (int c = 0; c < DzKey::Count; ++c) a.key.v[c] = keyValue(r.value(1 + c));
            // The balance columns start at 7 here, after the code and six key columns, but at 1 in
            // the query above.
            a.b = readBal(r, 7);
            d.ass.push_back(std::move(a));
        }
        d.balPeriod = q;

    }
    return d;
}

// Queues a difference for the next flush and adds the account's name from the chart.
void DzEngine::add(DzError e)
{
    const auto ai = d_ ? d_->accIndex.constFind(e.code) : QHash<QString, int>::const_iterator();
    if (d_ && ai != d_->accIndex.constEnd()) e.codeName = d_->accs[*ai].name;
    pending_.push_back(std::move(e));
}

// Writes the queued differences in one transaction, all or none. Rows join errors_ only after the
// commit, so that list never shows a row the table did not get.
void DzEngine::flush()
{
    if (pending_.empty()) return;
    std::vector<DzError> rows;
    // Empties the queue before anything can fail, so the next check starts without these rows.
    rows.swap(pending_);
    const QVariant nullMoney(QMetaType::fromType<qlonglong>());
    const QVariant nullDouble(QMetaType::fromType<double>());
    const QVariant nullText(QMetaType::fromType<QString>());
    conn_->BeginTrans();
    try {
        for (const DzError& e : rows)
            conn_->Execute(QStringLiteral("INSERT INTO gl_merror (cchecktype, cMonth, cCode, ccode_name, cAssName, iTotal, iDetail,"
                                          " nTotal, nDetail, cMsg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {e.checkType, monthText(e.period), e.code, e.codeName, e.assName.isEmpty() ? nullText : QVariant(e.assName),
                            e.quantity ? nullMoney : e.total.toDb(), e.quantity ? nullMoney : e.detail.toDb(),
                            e.quantity ? QVariant(e.nTotal) : nullDouble, e.quantity ? QVariant(e.nDetail) : nullDouble, e.msg});
        conn_->CommitTrans();
    } catch (...) {
        conn_->Rollback();
        throw;
    }
    errors_.insert(errors_.end(), rows.begin(), rows.end());
}

// Returns 1 and queues a row when the figures differ by 0.01 or more, else 0, so callers can add
// up the results. 10.00 against 9.99 gives a raw difference of 100 and is reported; 10.00 against
// 9.995 gives 50 and passes.
int DzEngine::compareMoney(const QString& type, int period, const QString& code, const QString& ass, Money t, Money d,
                           const QString& msg)
{
    if ((t - d).abs().raw() < 100) return 0; // 0.01
    DzError e;
    e.checkType = type;
    e.period = period;
    e.code = code;
    e.assName = ass;
    e.total = t;
    e.detail = d;
    e.msg = msg;
    add(std::move(e));
    return 1;
}

// Like compareMoney, with a tolerance set by the quantity decimals: at 2 decimals the bound is
// 0.01, so 12.50 against 12.504 passes and 12.50 against 12.52 is reported.
int DzEngine::compareQty(const QString& type, int period, const QString& code, const QString& ass, double t, double d,
                         const QString& msg)
{
    if (!(std::abs(t - d) >= std::pow(10.0, -o_.qtyDecimals))) return 0;
    DzError e;
    e.checkType = type;
    e.period = period;
    e.code = code;
    e.assName = ass;
    e.quantity = true;
    e.nTotal = t;
    e.nDetail = d;
    e.msg = msg;
    add(std::move(e));
    return 1;
}

// Compares each account above the last grade with the sum of the accounts one grade below it.
int DzEngine::CheckGrades(int period, bool opening)
{
    if (progress_) progress_->check(QStringLiteral("总账上下级对账"));
    Data& d = data(period, opening);
    FlushGuard guard{[this] { flush(); }};
    const QString type = QStringLiteral("总账 -- 上下级");
    const int ep = opening ? 0 : period;
    // A month uses the closing balance. The opening check uses the opening balance, unless
    // openingFromClosing asks for the closing columns.
    const auto balance = [&](const DzEngineBal& b) { return opening && !o_.openingFromClosing ? b.sb.a : b.se.a; };
    int n = 0;
    for (size_t i = 0; i < d.accs.size(); ++i) {
        const Acc& a = d.accs[i];
        if (a.end) continue;
        if (progress_) progress_->account(a.code);
        if (stopped()) break;
        // An account without a balance row counts as zero, so missing rows show up as differences
        // when the lower accounts have figures.
        const DzEngineBal own = d.sum.value(a.code);
        Money ye, je, de;
        // The sort by code keeps the lower accounts together, so the scan can end at the first
        // code with another beginning.
        for (size_t j = i + 1; j < d.accs.size() && d.accs[j].code.startsWith(a.code); ++j) {
            // Only the next grade counts, since its figures already include the deeper ones. With
            // 1002, 100201 and 10020101 at grades 1 to 3, account 1002 adds up 100201 alone.
            if (d.accs[j].grade != a.grade + 1) continue;
            const auto it = d.sum.constFind(d.accs[j].code);
            if (it == d.sum.constEnd()) continue;
            ye += balance(*it);
            je += it->mv.d.a;
            de += it->mv.c.a;
        }
        n += compareMoney(type, ep, a.code, {}, balance(own), ye, QStringLiteral("金额余额不平"));
        // The opening check works on the rows of period 1, whose movements belong to that month
        // and not to the opening.
        if (!opening) {
            n += compareMoney(type, ep, a.code, {}, own.mv.d.a, je, QStringLiteral("借方金额不平"));
            n += compareMoney(type, ep, a.code, {}, own.mv.c.a, de, QStringLiteral("贷方金额不平"));
        }
    }
    return n;
}

// Compares the month's movements in the general ledger with the posted lines, summed over all keys
// of an account.
int DzEngine::CheckSumVouch(int period)
{
    if (progress_) progress_->check(QStringLiteral("总账与明细账对账"));
    Data& d = data(period, false);
    FlushGuard guard{[this] { flush(); }};
    std::vector<Mv> lines(d.accs.size());
    for (const Data::LineKey& l : d.lines) lines[l.acc].add(l.per[period]);
    const QString type = QStringLiteral("总账--明细账");
    int n = 0;
    for (size_t i = 0; i < d.accs.size(); ++i) {
        const Acc& a = d.accs[i];
        if (progress_) progress_->account(a.code);
        if (stopped()) break;
        // An account above the last grade is held against zero, so lines posted directly on it are
        // reported.
        const Mv gl = a.end ? d.sum.value(a.code).mv : Mv();
        const Mv& mx = lines[i];
        n += compareMoney(type, period, a.code, {}, gl.d.a, mx.d.a, QStringLiteral("借方金额不平"));
        n += compareMoney(type, period, a.code, {}, gl.c.a, mx.c.a, QStringLiteral("贷方金额不平"));
        if (a.cur) {
            n += compareMoney(type, period, a.code, {}, gl.d.f, mx.d.f, QStringLiteral("借方外币不平"));
            n += compareMoney(type, period, a.code, {}, gl.c.f, mx.c.f, QStringLiteral("贷方外币不平"));
        }
        if (a.unit) {
            n += compareQty(type, period, a.code, {}, gl.d.q, mx.d.q, QStringLiteral("借方数量不平"));
            n += compareQty(type, period, a.code, {}, gl.c.q, mx.c.q, QStringLiteral("贷方数量不平"));
        }
    }
    return n;
}

// Compares each account of the kind in the general ledger with the total of its auxiliary rows.
// Totals are formed for the whole chart first, then compared account by account; an account with
// no fitting auxiliary rows is compared with zero.
int DzEngine::CheckSumAss(const QString& kind, int period, bool opening)
{
    const KindDef& k = kindDef(kind);
    if (progress_) progress_->check(U(k.sumText));
    Data& d = data(period, opening);
    FlushGuard guard{[this] { flush(); }};
    const bool movement = !opening && dzIsMovementKind(kind);
    const bool fromOpening = opening && !o_.openingFromClosing;
    std::vector<DzEngineBal> aux(d.accs.size());
    for (const Data::AssRow& r : d.ass)
        if (d.accs[r.acc].end && k.sumAcc.ok(d.accs[r.acc].flags) && keysOk(r.key, k.sumSet, k.sumNull)) aux[r.acc].add(r.b);
    const QString type = U(k.sumType);
    const int ep = opening ? 0 : period;
    int n = 0;
    for (size_t i = 0; i < d.accs.size(); ++i) {
        const Acc& a = d.accs[i];
        if (!a.end || !k.sumAcc.ok(a.flags)) continue;
        // Person-and-project accounts with departments are summed but not compared.
        if (kind == QLatin1String("AD") && (a.flags & fDept)) continue;
        if (progress_) progress_->account(a.code);
        if (stopped()) break;
        const DzEngineBal gl = d.sum.value(a.code);
        const DzEngineBal& as = aux[i];
        if (movement) {
            n += compareMoney(type, ep, a.code, {}, gl.mv.d.a, as.mv.d.a, QStringLiteral("借方金额不平"));
            n += compareMoney(type, ep, a.code, {}, gl.mv.c.a, as.mv.c.a, QStringLiteral("贷方金额不平"));
            if (a.cur) {
                n += compareMoney(type, ep, a.code, {}, gl.mv.d.f, as.mv.d.f, QStringLiteral("借方外币不平"));
                n += compareMoney(type, ep, a.code, {}, gl.mv.c.f, as.mv.c.f, QStringLiteral("贷方外币不平"));
            }
            if (a.unit) {
                n += compareQty(type, ep, a.code, {}, gl.mv.d.q, as.mv.d.q, QStringLiteral("借方数量不平"));
                n += compareQty(type, ep, a.code, {}, gl.mv.c.q, as.mv.c.q, QStringLiteral("贷方数量不平"));
            }
        } else {
            // Both sides must come from the same end of the month, hence one switch for the two.
            const Fig& g = fromOpening ? gl.sb : gl.se;
            const Fig& x = fromOpening ? as.sb : as.se;
            n += compareMoney(type, ep, a.code, {}, g.a, x.a, QStringLiteral("金额余额不平"));
            if (a.cur) n += compareMoney(type, ep, a.code, {}, g.f, x.f, QStringLiteral("外币余额不平"));
            if (a.unit) n += compareQty(type, ep, a.code, {}, g.q, x.q, QStringLiteral("数量余额不平"));
        }
    }
    return n;
}

// Compares the auxiliary ledger with the lines key by key. Both sides are reduced to the key
// columns of the kind and gathered in one row per key, so a key found on one side only is compared
// with zero.
int DzEngine::CheckAssVouch(const QString& kind, int period, bool opening)
{
    const KindDef& k = kindDef(kind);
    if (progress_) progress_->check(U(k.vText));
    Data& d = data(period, opening);
    FlushGuard guard{[this] { flush(); }};
    const bool movement = !opening && dzIsMovementKind(kind);
    const bool fromOpening = opening && !o_.openingFromClosing;
    const int dp = opening ? 0 : period;

    // Each key of the account once: the auxiliary side's keys first, then those only the
    // lines have.
    struct Row {
        int acc;
        DzKey key;
        DzEngineBal as;   // auxiliary ledger
        Mv mv;    // lines: movements of the month
        Fig sum;  // lines: signed sum up to the month
    };
    std::vector<Row> rows;
    QHash<QString, int> index;
    // Finds or creates the row of a key. The reference points into a vector that grows, so it is
    // good only until the next call.
    const auto rowFor = [&](int acc, const DzKey& key) -> Row& {
        const QString ks = keyString(d.accs[acc].code, key);
        auto it = index.constFind(ks);
        if (it != index.constEnd()) return rows[*it];
        index.insert(ks, int(rows.size()));
        rows.push_back({acc, key, {}, {}, {}});
        return rows.back();
    };
    std::vector<const Data::AssRow*> auxRows;
    for (const Data::AssRow& r : d.ass) {
        const Acc& a = d.accs[r.acc];
        if (k.auxAcc.ok(a.flags) && keysOk(r.key, k.auxSet, k.auxNull)) auxRows.push_back(&r);
    }
    const auto keyLess = [&](int accX, const DzKey& x, int accY, const DzKey& y) {
        if (accX != accY) return accX < accY;
        for (int c = 0; c < DzKey::Count; ++c)
            if (x.v[c] != y.v[c]) return x.v[c] < y.v[c];
        return false;
    };
    // Rows are created in the order they are first asked for, so sorting here gives the auxiliary
    // keys a fixed order in the report.
    std::sort(auxRows.begin(), auxRows.end(),
              [&](const Data::AssRow* x, const Data::AssRow* y) { return keyLess(x->acc, x->key, y->acc, y->key); });
    for (const Data::AssRow* r : auxRows) rowFor(r->acc, project(r->key, k.keys)).as.add(r->b);
    for (const Data::LineKey& l : d.lines) {
        const Acc& a = d.accs[l.acc];
        if (!k.detAcc.ok(a.flags) || !keysOk(l.key, k.keys, k.detNull)) continue;
        // Project lines: a department counts only together with a person.
        if (kind == QLatin1String("E") && l.key.has(DzKey::Dept) && !l.key.has(DzKey::Person)) continue;
        bool any = false;
        Mv mv;
        Fig sum;
        if (movement) {
            mv = l.per[dp];
            any = true;
        } else {
            // Slot 0 holds the opening items, so the sum is a balance: opening debit 100, then in
            // month 1 debit 30 and credit 50, gives 80 for month 1. In the opening check dp is 0
            // and only the 100 remains.
            for (int p = 0; p <= dp; ++p) {
                sum.add(l.per[p].d);
                sum.sub(l.per[p].c);
            }
            any = true;
        }
        if (!any) continue;
        Row& r = rowFor(l.acc, project(l.key, k.keys));
        r.mv.add(mv);
        r.sum.add(sum);
    }
    // Stable, so that within an account the auxiliary keys stay ahead of those found only in the
    // lines.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.acc < y.acc; });

    const QString type = U(k.vType);
    const int ep = opening ? 0 : period;
    int n = 0;
    for (const Row& r : rows) {
        const Acc& a = d.accs[r.acc];
        if (progress_) progress_->account(a.code);
        if (stopped()) break;
        // Marks where this key's differences begin in the queue, so the text below goes to them
        // alone.
        const size_t before = pending_.size();
        if (movement) {
            n += compareMoney(type, ep, a.code, {}, r.as.mv.d.a, r.mv.d.a, QStringLiteral("借方金额不平"));
            n += compareMoney(type, ep, a.code, {}, r.as.mv.c.a, r.mv.c.a, QStringLiteral("贷方金额不平"));
            if (a.cur) {
                n += compareMoney(type, ep, a.code, {}, r.as.mv.d.f, r.mv.d.f, QStringLiteral("借方外币不平"));
                n += compareMoney(type, ep, a.code, {}, r.as.mv.c.f, r.mv.c.f, QStringLiteral("贷方外币不平"));
            }
            if (a.unit) {
                n += compareQty(type, ep, a.code, {}, r.as.mv.d.q, r.mv.d.q, QStringLiteral("借方数量不平"));
                n += compareQty(type, ep, a.code, {}, r.as.mv.c.q, r.mv.c.q, QStringLiteral("贷方数量不平"));
            }
        } else {
            const Fig& x = fromOpening ? r.as.sb : r.as.se;
            n += compareMoney(type, ep, a.code, {}, x.a, r.sum.a, QStringLiteral("金额余额不平"));
            if (a.cur) n += compareMoney(type, ep, a.code, {}, x.f, r.sum.f, QStringLiteral("外币余额不平"));
            if (a.unit) n += compareQty(type, ep, a.code, {}, x.q, r.sum.q, QStringLiteral("数量余额不平"));
        }
        if (pending_.size() > before) {
            // The key's text, looked up once for all its rows.
            const QString text = o_.keyText ? o_.keyText(kind, r.key) : codesText(kind, r.key);
            for (size_t i = before; i < pending_.size(); ++i) pending_[i].assName = text;
        }
    }
    return n;
}

int DzEngine::CheckGlDetail(int period)
{
    if (stopped()) return 0;
    int n = CheckGrades(period);
    if (stopped()) return n;
    return n + CheckSumVouch(period);
}

int DzEngine::CheckGlDept(int period)
{
    if (stopped()) return 0;
    int n = CheckSumAss(QStringLiteral("D"), period);
    if (stopped()) return n;
    return n + CheckAssVouch(QStringLiteral("D"), period);
}

namespace {
// Runs the general ledger checks of all kinds before the first check against the lines. A stop
// request ends it between checks and keeps the count so far.
int runPairs(DzEngine& e, const QStringList& kinds, int period, const std::function<bool()>& stopped)
{
    int n = 0;
    for (const QString& k : kinds) {
        if (stopped()) return n;
        n += e.CheckSumAss(k, period);
    }
    for (const QString& k : kinds) {
        if (stopped()) return n;
        n += e.CheckAssVouch(k, period);
    }
    return n;
}
} // namespace

int DzEngine::CheckGlCus(int period)
{
    if (stopped()) return 0;
    return runPairs(*this, {QStringLiteral("B"), QStringLiteral("F"), QStringLiteral("I")}, period, [this] { return stopped(); });
}

int DzEngine::CheckGlVen(int period)
{
    if (stopped()) return 0;
    return runPairs(*this, {QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("J")}, period, [this] { return stopped(); });
}

int DzEngine::CheckGlPerson(int period)
{
    if (stopped()) return 0;
    int n = CheckSumAss(QStringLiteral("A"), period);
    if (stopped()) return n;
    return n + CheckAssVouch(QStringLiteral("A"), period);
}

int DzEngine::CheckGlItem(int period)
{
    if (stopped()) return 0;
    // The first letter picks the check and the rest is the kind: "SCUD" becomes CheckSumAss("CUD")
    // and "VE" becomes CheckAssVouch("E").
    QStringList seq = {QStringLiteral("SE"), QStringLiteral("SH"), QStringLiteral("VE"), QStringLiteral("VH"),
                       QStringLiteral("SAD"), QStringLiteral("VAD")};
    if (o_.cusDisplay) seq << QStringLiteral("SCUD") << QStringLiteral("VCUD");
    if (o_.venDisplay) seq << QStringLiteral("SCPD") << QStringLiteral("VCPD");
    int n = 0;
    for (const QString& s : seq) {
        if (stopped()) return n;
        n += s.startsWith(QLatin1Char('S')) ? CheckSumAss(s.mid(1), period) : CheckAssVouch(s.mid(1), period);
    }
    return n;
}

// Runs the monthly checks of one step and returns the number of differences; a value outside the
// list runs nothing and gives 0.
int DzEngine::runStep(Step s, int period)
{
    switch (s) {
    case StepDetail: return CheckGlDetail(period);
    case StepDept: return CheckGlDept(period);
    case StepCus: return CheckGlCus(period);
    case StepVen: return CheckGlVen(period);
    case StepPerson: return CheckGlPerson(period);
    case StepItem: return CheckGlItem(period);
    default: return 0;
    }
}

QString DzEngine::stepCaption(Step s)
{
    switch (s) {
    case StepDetail: return QStringLiteral("总账与明细账");
    case StepDept: return QStringLiteral("总账与部门账");
    case StepCus: return QStringLiteral("总账与客户往来账");
    case StepVen: return QStringLiteral("总账与供应商往来账");
    case StepPerson: return QStringLiteral("总账与个人往来账");
    case StepItem: return QStringLiteral("总账与项目账");
    default: return {};
    }
}

// Runs the opening checks step by step and returns true if the checks that ran found no
// difference. stepMark receives the step's index with true and 0 at the start, then with false and
// the number found at the end.
bool DzEngine::QcDz(const std::function<void(int, bool, int)>& stepMark)
{
    struct StepDef {
        int index;
        bool runs;
        QStringList seq; // "G" grades, "S<kind>" general ledger against aux, "V<kind>" aux against lines
        // Decides whether a stop request noticed after the step's last check still lets the end
        // mark through. The run ends either way.
        bool markEvenWhenStopped;
    };
    // The index is the caller's number for the step, not its place in the run: suppliers have 5
    // but run before 3 and 4. Kinds D, E and H are compared only with the general ledger here, not
    // with the lines.
    const QList<StepDef> steps = {
        {0, true, {QStringLiteral("G")}, true},
        {1, true, {QStringLiteral("SD")}, true},
        {2, o_.cusDisplay, {QStringLiteral("SB"), QStringLiteral("VB"), QStringLiteral("SF"), QStringLiteral("VF"),
                            QStringLiteral("SI"), QStringLiteral("VI"), QStringLiteral("SCUD"), QStringLiteral("VCUD")}, false},
        {5, o_.venDisplay, {QStringLiteral("SC"), QStringLiteral("VC"), QStringLiteral("SG"), QStringLiteral("VG"),
                            QStringLiteral("SJ"), QStringLiteral("VJ"), QStringLiteral("SCPD"), QStringLiteral("VCPD")}, false},
        {3, true, {QStringLiteral("SA"), QStringLiteral("VA"), QStringLiteral("SAD"), QStringLiteral("VAD")}, false},
        {4, true, {QStringLiteral("SE"), QStringLiteral("SH")}, false},
    };
    int total = 0;
    for (const StepDef& s : steps) {
        if (!s.runs) continue;
        if (stepMark) stepMark(s.index, true, 0);
        if (stopped()) break;
        int found = 0;
        bool stop = false;
        for (int i = 0; i < s.seq.size(); ++i) {
            // Not asked before the first check, because the loop above has just done so.
            if (i > 0 && stopped()) {
                stop = true;
                break;
            }
            const QString& c = s.seq[i];
            // Only the bare "G" means the grades; "SG" and "VG" carry the kind G and go to the
            // branches below.
            if (c == QLatin1String("G")) found += CheckGrades(1, true);
            else if (c.startsWith(QLatin1Char('S'))) found += CheckSumAss(c.mid(1), 1, true);
            else found += CheckAssVouch(c.mid(1), 1, true);
        }
        total += found;
        // The last check may itself have been cut short, so its count is added to the total but
        // the step gets no end mark, except where markEvenWhenStopped allows it.
        if (!stop && stopped() && !s.markEvenWhenStopped) stop = true;
        if (stop) break;
        if (stepMark) stepMark(s.index, false, found);
        if (stopped()) break;
    }
    return total == 0;
}

} // namespace gl::periodend

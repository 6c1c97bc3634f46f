/*
 * Computes the account summary and its two breakdowns from the voucher lines in GL_accvouch and
 * the chart of accounts in code. lineFilter() turns the user's conditions into SQL text with bound
 * values, and the queries on voucher lines build on it, apart from the one for unposted balances.
 * PzhzSummary() lets the database sum per account and rolls the sums up to higher grades in
 * memory, PzhzAuxRows() groups by auxiliary columns, and PzhzCounterAccounts() walks through whole
 * vouchers and hands them one by one to DfSide. Nothing is kept between calls: the chart is read
 * anew where it is needed.
 */
#include "books/kmhz/PzhzEngine.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace gl::books::kmhz {

namespace {

const QString kOffBalance = QStringLiteral("表外科目");
// Serves both as the code of a result row and, inside one voucher's collection, as the key of the
// account's own amount.
const QString kOther = QStringLiteral("其他");

// SQL text and its values grow together, so the question marks and params stay in the same order.
// Text added around sql must not bring in further question marks unless their values are placed to
// match.
struct Where {
    QString sql;
    QVariantList params;
    // Puts AND in front, so sql must already hold a first condition, as lineFilter() provides.
    // Leave v out for a condition without a question mark; an invalid QVariant binds nothing.
    void add(const QString& cond, const QVariant& v = {})
    {
        sql += QStringLiteral(" AND ") + cond;
        if (v.isValid()) params << v;
    }
};

// The voucher conditions on the lines of alias a (the month first).
Where lineFilter(const PzhzCond& q, const QString& a)
{
    Where w;
    w.sql = QStringLiteral("%1.iperiod = ?").arg(a);
    w.params << q.period;
    if (!q.csign.isEmpty()) w.add(QStringLiteral("%1.csign = ?").arg(a), q.csign);
    if (!q.maker.isEmpty()) w.add(QStringLiteral("%1.cbill = ?").arg(a), q.maker);
    // A null ibook counts as unposted. Texts other than "1" and "0" set no condition.
    if (q.ibook == QLatin1String("1")) w.add(QStringLiteral("%1.ibook = 1").arg(a));
    else if (q.ibook == QLatin1String("0")) w.add(QStringLiteral("(%1.ibook IS NULL OR %1.ibook = 0)").arg(a));
    // Zero means no bound, so noFrom 5 with noTo 0 takes numbers from 5 upwards.
    if (q.noFrom) w.add(QStringLiteral("%1.ino_id >= ?").arg(a), q.noFrom);
    if (q.noTo) w.add(QStringLiteral("%1.ino_id <= ?").arg(a), q.noTo);
    if (q.dateFrom.isValid()) w.add(QStringLiteral("%1.dbill_date >= ?").arg(a), q.dateFrom);
    if (q.dateTo.isValid()) w.add(QStringLiteral("%1.dbill_date <= ?").arg(a), q.dateTo);
    return w;
}

void addClass(Where& w, const PzhzCond& q, const QString& k)
{
    // The test for null is needed because a comparison with NULL is not true in SQL; without it,
    // accounts that have no class would vanish from the ordinary summary.
    if (q.offBalance) w.add(QStringLiteral("%1.cclass = ?").arg(k), kOffBalance);
    else w.add(QStringLiteral("(%1.cclass IS NULL OR %1.cclass <> ?)").arg(k), kOffBalance);
}

// Lines that count in totals, with %1 standing for the table alias. Voided lines carry iflag 1 and
// fall out.
const QString kLive = QStringLiteral("(%1.iflag IS NULL OR %1.iflag = 2)");

struct ChartAccount {
    QString name, engName, cclass, currency, unit;
    int grade = 0;
};

// Loads the whole chart with one query, so the loops can look up accounts without going back to
// the database. Keys are trimmed, and callers trim their codes to match. A code that is not in the
// chart yields an empty ChartAccount through value().
QHash<QString, ChartAccount> readChart(DbConnection& c)
{
    QHash<QString, ChartAccount> out;
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode, ccode_name, ccode_engl, cclass, cexch_name, cmeasure, igrade FROM code"));
         !rs.Eof(); rs.MoveNext()) {
        ChartAccount a;
        a.name = rs.str(QStringLiteral("ccode_name"));
        a.engName = rs.str(QStringLiteral("ccode_engl"));
        a.cclass = rs.str(QStringLiteral("cclass")).trimmed();
        a.currency = rs.str(QStringLiteral("cexch_name")).trimmed();
        a.unit = rs.str(QStringLiteral("cmeasure")).trimmed();
        a.grade = rs.integer(QStringLiteral("igrade"));
        out.insert(rs.str(QStringLiteral("ccode")).trimmed(), a);
    }
    return out;
}

// Pattern for an account and its sub-accounts: 1002 becomes 1002%, which matches 1002 and 100201.
// Queries that use it must say ESCAPE '!'.
QString prefixOf(const QString& code) { return likeEscape(code.trimmed()) + QLatin1Char('%'); }

bool positive(Money m) { return !m.isNegative() && !m.isZero(); }
// Red-ink figures: a negative amount of the other side counts on this side.
Money redSide(Money side, Money other) { return (positive(side) ? side : Money()) - (other.isNegative() ? other : Money()); }

} // namespace

bool CountPzhzVouchers(DbConnection& c, const PzhzCond& q)
{
    Where w = lineFilter(q, QStringLiteral("v"));
    addClass(w, q, QStringLiteral("k"));
    // One matching row is enough, so the search stops there; an invalid result means that none was
    // found.
    return c.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch v INNER JOIN code k ON v.ccode = k.ccode WHERE ") + w.sql
                        + QStringLiteral(" LIMIT 1"),
                    w.params)
        .isValid();
}

PzhzCounts PzhzVoucherCounts(DbConnection& c, const PzhzCond& q, const std::function<void(const QString&)>& tell)
{
    Where w = lineFilter(q, QStringLiteral("v"));
    addClass(w, q, QStringLiteral("k"));
    // The line with inid 1 stands for its voucher, so counting these lines counts vouchers. The
    // class condition therefore looks at the account of that line alone. Both queries below share
    // this text and its parameters.
    const QString from = QStringLiteral(" FROM GL_accvouch v INNER JOIN code k ON v.ccode = k.ccode WHERE k.igrade >= 1 AND v.inid = 1 AND ")
        + w.sql;
    PzhzCounts n;
    {
        DbRecordset rs = c.OpenRecordset(
            QStringLiteral("SELECT COUNT(*) AS a1,"
                           " SUM(CASE WHEN (v.iflag = 2 OR v.iflag IS NULL) AND v.idoc > 0 THEN v.idoc ELSE 0 END) AS a2")
                + from,
            w.params);
        if (!rs.Eof()) {
            n.vouchers = rs.integer(QStringLiteral("a1"));
            n.bills = rs.integer(QStringLiteral("a2"));
        }
    }
    // The voided vouchers are counted as a step of their own.
    if (tell) tell(QStringLiteral("正在计算作废凭证..."));
    // The added condition has no question mark, so w.params still fits.
    n.voided = c.scalar(QStringLiteral("SELECT COUNT(*)") + from + QStringLiteral(" AND v.iflag = 1"), w.params).toInt();
    return n;
}

// Each account sum from the database is added to the rows of its code prefixes down to q.grade.
// With grade lengths 4, 2, 2 and grade 2, account 10020101 adds to 1002 and 100201, and its own
// third-grade row is not shown.
QVector<PzhzRow> PzhzSummary(SysObject& sys, const PzhzCond& q)
{
    DbConnectionPtr c = sys.AccConn();
    const QHash<QString, ChartAccount> chart = readChart(*c);
    const QList<int> lens = sys.GradeLens();
    const QList<KmClassItem> classes = sys.KmClasses();
    // Class numbers start at 1. A name that is not in the list gets the last class, and 1 if there
    // are no classes, so the number lies within the output loop's range and the account is not
    // lost.
    auto classNo = [&classes](const QString& name) {
        for (int i = 0; i < classes.size(); ++i)
            if (classes[i].Name.trimmed() == name) return i + 1;
        return std::max(1, int(classes.size()));
    };

    Where w = lineFilter(q, QStringLiteral("v"));
    w.add(kLive.arg(QStringLiteral("v")));
    addClass(w, q, QStringLiteral("k"));
    DbRecordset rs = c->OpenRecordset(
        QStringLiteral("SELECT v.ccode, SUM(v.md) AS md, SUM(v.mc) AS mc, SUM(v.md_f) AS md_f, SUM(v.mc_f) AS mc_f,"
                       " SUM(v.nd_s) AS nd_s, SUM(v.nc_s) AS nc_s"
                       " FROM GL_accvouch v INNER JOIN code k ON v.ccode = k.ccode WHERE ")
            + w.sql + QStringLiteral(" GROUP BY v.ccode"),
        w.params);

    // The map's key order is the display order: 1002 comes before 100201, which comes before 1003.
    QMap<QString, PzhzRow> accounts;   // every account of grades 1..grade met
    QMap<QString, PzhzRow> currencies;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        const ChartAccount own = chart.value(code);
        const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
        const Money mdf = rs.money(QStringLiteral("md_f")), mcf = rs.money(QStringLiteral("mc_f"));
        const double nds = rs.dbl(QStringLiteral("nd_s")), ncs = rs.dbl(QStringLiteral("nc_s"));
        int len = 0;
        for (int g = 0; g < lens.size() && g < q.grade; ++g) {
            len += lens[g];
            // The code ends before this grade does, so there is no further prefix to add to.
            if (len > code.size()) break;
            const QString key = code.left(len);
            // The first access creates an empty row; its empty code is the sign that the
            // descriptive fields still have to be filled in.
            PzhzRow& r = accounts[key];
            const ChartAccount a = chart.value(key);
            if (r.code.isEmpty()) {
                r.code = key;
                r.name = a.name;
                r.engName = a.engName;
                r.currency = a.currency;
                r.unit = a.unit;
                r.classNo = classNo(a.cclass);
            }
            r.md += md;
            r.mc += mc;
            // Foreign amounts and quantities only where they are of one kind.
            if (!a.currency.isEmpty() && a.currency == own.currency) {
                r.md_f += mdf;
                r.mc_f += mcf;
            }
            // Compares the unit of the row with that of the account the lines were entered on. A
            // parent without a unit shows no quantity even if its sub-accounts have one.
            if (!a.unit.isEmpty() && a.unit == own.unit) {
                r.nd_s += nds;
                r.nc_s += ncs;
            }
            if (len == code.size()) break;
        }
        // Taken once per account and outside the grade loop; inside it, the same amount would be
        // added again for each grade. Accounts deeper than q.grade are counted here too.
        if (!own.currency.isEmpty() && (!mdf.isZero() || !mcf.isZero())) {
            PzhzRow& cr = currencies[own.currency];
            cr.kind = PzhzKind::CurrencyTotal;
            cr.code = own.currency;
            cr.currency = own.currency;
            cr.md_f += mdf;
            cr.mc_f += mcf;
        }
    }

    const AccInfo& acc = sys.AccInfo();
    QVector<PzhzRow> out;
    PzhzRow grand;
    grand.kind = PzhzKind::GrandTotal;
    grand.classNo = 9;
    grand.code = QStringLiteral("合计");
    const int nClasses = std::max(1, int(classes.size()));
    for (int n = 1; n <= nClasses; ++n) {
        PzhzRow sub;
        sub.kind = PzhzKind::ClassTotal;
        sub.classNo = n;
        sub.code = (n <= classes.size() ? classes[n - 1].Name.trimmed() : QString()) + QStringLiteral("小计");
        bool any = false;
        for (PzhzRow r : accounts) {
            if (r.classNo != n) continue;
            any = true;
            // The row opens the breakdown when the account has auxiliary items, except where they
            // are marked customer-only or supplier-only and the matching display option is off.
            KmPro km;
            if (sys.GetKmPro(r.code, km))
                r.hasAux = km.IsAss && !(km.IsCusOnly && !acc.CusDisplay) && !(km.IsVenOnly && !acc.VenDisplay);
            // First-grade rows already contain their sub-accounts. With 1002 at 100, made up of
            // 100201 at 60 and 100202 at 40, the subtotal must be 100 and not 200. Foreign amounts
            // and quantities are not summed here, since a class may mix currencies and units.
            if (r.code.size() == lens.value(0)) {
                sub.md += r.md;
                sub.mc += r.mc;
            }
            out << r;
        }
        // A class without accounts in the result gets no subtotal row.
        if (!any) continue;
        grand.md += sub.md;
        grand.mc += sub.mc;
        out << sub;
    }
    if (!accounts.isEmpty()) out << grand;
    for (const PzhzRow& r : currencies) out << r;
    return out;
}

// Builds the list of auxiliary columns from the account's properties, groups the lines by them and
// translates the keys into names. The order in which kinds is filled sets the grouping, the
// sorting and the order of the parts in the texts.
QVector<PzhzAuxRow> PzhzAuxRows(SysObject& sys, const PzhzCond& q, const QString& codeIn)
{
    const QString code = codeIn.trimmed();
    KmPro km;
    if (!sys.GetKmPro(code, km)) return {};
    // A key column of the voucher lines together with the flag the account must carry in the chart
    // for that column to apply.
    struct Kind {
        QString col, flag;
        int which; // 0 dept, 1 cus, 2 sup, 3 person, 4 item
    };
    QVector<Kind> kinds;
    if (km.IsDept) kinds << Kind{QStringLiteral("cdept_id"), QStringLiteral("k.bdept = 1"), 0};
    if (km.IsCus) kinds << Kind{QStringLiteral("ccus_id"), QStringLiteral("k.bcus = 1"), 1};
    if (km.IsVen) kinds << Kind{QStringLiteral("csup_id"), QStringLiteral("k.bsup = 1"), 2};
    // A class set here means persons and items are used together, so this test has to come before
    // the separate ones for person and item.
    if (!km.DeptPersonItemClass.isEmpty()) {
        kinds << Kind{QStringLiteral("cperson_id"), QStringLiteral("k.bperson = 1"), 3};
        kinds << Kind{QStringLiteral("citem_id"), QStringLiteral("k.bitem = 1"), 4};
    } else if (km.IsPerson) {
        kinds << Kind{QStringLiteral("cperson_id"), QStringLiteral("k.bperson = 1"), 3};
    } else if (!km.ItemClass.isEmpty()) {
        kinds << Kind{QStringLiteral("citem_id"), QStringLiteral("k.bitem = 1"), 4};
    }
    if (kinds.isEmpty()) return {};

    Where w = lineFilter(q, QStringLiteral("v"));
    w.add(kLive.arg(QStringLiteral("v")));
    w.add(QStringLiteral("v.ccode LIKE ? ESCAPE '!'"), prefixOf(code));
    QStringList cols;
    for (const Kind& k : kinds) {
        // The flags are joined by AND: for an account with departments and customers, a
        // sub-account that has just one of the two contributes no lines.
        w.add(k.flag);
        cols << QStringLiteral("v.") + k.col;
    }
    // For an end account the item class in the chart must agree as well; for a higher account the
    // sub-accounts are not narrowed by it.
    if (km.IsEnd) {
        if (!km.ItemClass2.isEmpty()) w.add(QStringLiteral("k.cass_item = ?"), km.ItemClass2);
        else w.add(QStringLiteral("k.cass_item IS NULL"));
    }
    addClass(w, q, QStringLiteral("k"));
    const QString group = cols.join(QLatin1Char(','));
    // The column list is used three times but contains no question mark, so the parameters match
    // the single use of w.sql.
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT %1, SUM(v.md) AS md, SUM(v.mc) AS mc, SUM(v.md_f) AS md_f, SUM(v.mc_f) AS mc_f,"
                       " SUM(v.nd_s) AS nd_s, SUM(v.nc_s) AS nc_s FROM GL_accvouch v INNER JOIN code k ON k.ccode = v.ccode"
                       " WHERE %2 GROUP BY %1 ORDER BY %1")
            .arg(group, w.sql),
        w.params);
    QVector<PzhzAuxRow> out;
    const QString two = QStringLiteral("  ");
    for (; !rs.Eof(); rs.MoveNext()) {
        PzhzAuxRow r;
        r.codeText = two;
        r.nameText = two;
        // Parts are set off by two spaces: department 01 and customer C5 give "  01  C5  ". An
        // empty key is left out of both texts; a key without an archive record still shows, with
        // an empty name.
        for (const Kind& k : kinds) {
            const QString key = rs.str(k.col).trimmed();
            if (key.isEmpty()) continue;
            QString name;
            switch (k.which) {
            case 0: { DeptRec d; if (sys.GetDept(key, d)) name = d.Name; break; }
            case 1: { CusRec c; if (sys.GetCus(key, c)) name = c.Name; break; }
            case 2: { VenRec v; if (sys.GetVen(key, v)) name = v.Name; break; }
            case 3: { PersonRec p; if (sys.GetPerson(key, p)) name = p.Name; break; }
            // Looks the item up in the account's own item class, or in the combined person and
            // item class if that one is empty.
            default: { ItemRec i; if (sys.GetItem(km.ItemClass.isEmpty() ? km.DeptPersonItemClass : km.ItemClass, key, i)) name = i.Name; break; }
            }
            r.codeText += key + two;
            r.nameText += name + two;
        }
        r.md = rs.money(QStringLiteral("md"));
        r.mc = rs.money(QStringLiteral("mc"));
        r.md_f = rs.money(QStringLiteral("md_f"));
        r.mc_f = rs.money(QStringLiteral("mc_f"));
        r.nd_s = rs.dbl(QStringLiteral("nd_s"));
        r.nc_s = rs.dbl(QStringLiteral("nc_s"));
        out << r;
    }
    return out;
}

namespace {

// Counter accounts of one side, summed per key.
class DfSide {
public:
    // Keeps a reference to the chart, which must outlive this object.
    DfSide(const QHash<QString, ChartAccount>& chart, int keyLen) : chart_(chart), keyLen_(keyLen) {}

    struct Entry {
        QString code, name;
        Money amount;
    };

    // One voucher's collection: entry "其他" holds the account's own amount; flag: another
    // account stands on the account's side.
    void post(const QVector<Entry>& list, bool flag, const QString& voucher)
    {
        // The caller also posts before its first voucher, when nothing has been collected yet.
        if (list.isEmpty()) return;
        const Entry* other = nullptr;
        for (const Entry& e : list)
            if (e.code == kOther) other = &e;
        if (!flag) {
            // The account stands alone on its side, so the counter accounts keep their own
            // amounts: a debit of 100 against credits of 60 and 40 is listed as 60 and 40.
            for (const Entry& e : list)
                if (e.code != kOther) add(e.code, e.name, e.amount, voucher);
        } else if (list.size() == 2 && other) {
            // Several accounts share the side but there is a single counter account. With debits
            // of 70 here and 30 elsewhere against one credit of 100, the counter account gets 70,
            // the part that belongs to this account.
            for (const Entry& e : list)
                if (e.code != kOther) add(e.code, e.name, other->amount, voucher);
        } else if (other) {
            // With several accounts on both sides the amount cannot be assigned to a counter
            // account, so it goes to the collective row.
            add(kOther, QString(), other->amount, voucher);
        }
    }

    QVector<PzhzDfEntry> entries() const
    {
        QVector<PzhzDfEntry> out;
        // Rows whose amounts have cancelled out to zero are left out; the rest follow in key
        // order.
        for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
            if (!it->amount.isZero()) out << *it;
        return out;
    }

private:
    void add(const QString& code, const QString& name, Money amount, const QString& voucher)
    {
        // With a key length of 4, both 100201 and 100202 are summed under 1002, while the
        // collective key is kept whole.
        const QString key = code == kOther || code.size() <= keyLen_ ? code : code.left(keyLen_);
        auto it = rows_.find(key);
        if (it == rows_.end()) {
            PzhzDfEntry e;
            e.code = key;
            // The name passed in belongs to the full code, so a shortened key needs its name from
            // the chart.
            e.name = key == code ? name : chart_.value(key).name;
            it = rows_.insert(key, e);
            // A voucher key contains at least a hyphen, so this empty text differs from it and the
            // first voucher is counted.
            lastVoucher_.insert(key, QString());
        }
        it->amount += amount;
        // Vouchers arrive one after another, so remembering the last one per key is enough. A
        // voucher with lines on 100201 and 100202 counts once for 1002.
        if (lastVoucher_.value(key) != voucher) {
            ++it->vouchers;
            lastVoucher_[key] = voucher;
        }
    }

    const QHash<QString, ChartAccount>& chart_;
    int keyLen_;
    QMap<QString, PzhzDfEntry> rows_;
    QHash<QString, QString> lastVoucher_;
};

} // namespace

// Makes one pass for the account's debits and one for its credits, then adds the balances if the
// conditions allow. A pass reads complete vouchers, since the counter accounts can only be told
// from the other lines.
PzhzDf PzhzCounterAccounts(SysObject& sys, const PzhzCond& q, const QString& codeIn, int grade, bool redInk, BookStop* stop)
{
    const QString code = codeIn.trimmed();
    DbConnectionPtr c = sys.AccConn();
    const QHash<QString, ChartAccount> chart = readChart(*c);
    // GradeLen() is asked with a grade counted from 0; a grade below 1 is treated as 1.
    const int keyLen = sys.GradeLen(std::max(1, grade) - 1);
    PzhzDf out;
    auto say = [stop](const QString& text) {
        if (stop) stop->say(text);
    };
    for (int side = 0; side < 2; ++side) {
        const bool debit = side == 0;
        say(debit ? QStringLiteral("正在计算借方科目...") : QStringLiteral("正在计算贷方科目..."));
        // Same side and other side amounts of a line, seen from the account's side.
        const QString same = debit ? QStringLiteral("md") : QStringLiteral("mc");
        const QString oppo = debit ? QStringLiteral("mc") : QStringLiteral("md");
        // Selects the account's lines that belong to this pass. It must agree with the onSide test
        // below, or vouchers would be fetched without an amount of the account itself. With red
        // ink, a debit of -50 belongs to the credit pass.
        const QString sideCond = redInk ? QStringLiteral("(b.%1 > 0 OR b.%2 < 0)").arg(same, oppo) : QStringLiteral("b.%1 <> 0").arg(same);
        Where a = lineFilter(q, QStringLiteral("a"));
        // The conditions apply to both aliases, the month included, because the link by csign and
        // ino_id alone does not tell months apart.
        Where b = lineFilter(q, QStringLiteral("b"));
        b.add(kLive.arg(QStringLiteral("b")));
        b.add(QStringLiteral("b.ccode LIKE ? ESCAPE '!'"), prefixOf(code));
        b.add(sideCond);
        // EXISTS returns a voucher's lines once even if the account appears in it several times,
        // where a join would multiply them. The ordering keeps the lines of a voucher together,
        // which the loop depends on. The values of a come before those of b, as their conditions
        // do in the text.
        DbRecordset rs = c->OpenRecordset(
            QStringLiteral("SELECT a.csign, a.ino_id, a.ccode, k.ccode_name, a.%1 AS same_side, a.%2 AS other_side"
                           " FROM GL_accvouch a INNER JOIN code k ON a.ccode = k.ccode"
                           " WHERE %3 AND %4 AND EXISTS (SELECT 1 FROM GL_accvouch b WHERE b.csign = a.csign AND b.ino_id = a.ino_id AND %5)"
                           " ORDER BY a.csign, a.ino_id, a.ccode")
                .arg(same, oppo, kLive.arg(QStringLiteral("a")), a.sql, b.sql),
            a.params + b.params);
        DfSide sum(chart, keyLen);
        QVector<DfSide::Entry> list;
        bool flag = false;
        QString voucher;
        int vouchers = 0;
        // Lines on the same account merge into one entry, which post() needs when it tests for
        // exactly two. The reference holds until the next entry is added, so it is used at once.
        auto entry = [&list](const QString& k, const QString& name) -> DfSide::Entry& {
            for (DfSide::Entry& e : list)
                if (e.code == k) return e;
            list << DfSide::Entry{k, name, Money()};
            return list.last();
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            if (stop && stop->stopped()) {
                // The sides finished so far stay in the result; the flag tells the caller that it
                // is incomplete.
                out.stopped = true;
                return out;
            }
            const QString key = rs.str(QStringLiteral("csign")) + QLatin1Char('-') + rs.str(QStringLiteral("ino_id"));
            // A new key means the previous voucher is complete, so it is posted before the
            // collection is emptied.
            if (key != voucher) {
                sum.post(list, flag, voucher);
                list.clear();
                flag = false;
                voucher = key;
                ++vouchers;
                // Reports at vouchers 1, 51, 101 and so on.
                if (vouchers % 50 == 1)
                    say(QStringLiteral("正在计算") + (debit ? QStringLiteral("借") : QStringLiteral("贷")) + QStringLiteral("方科目...(") +
                        rs.str(QStringLiteral("csign")) + QStringLiteral(" - ") + rs.str(QStringLiteral("ino_id")) + QLatin1Char(')'));
            }
            const Money s = rs.money(QStringLiteral("same_side")), o = rs.money(QStringLiteral("other_side"));
            const QString lc = rs.str(QStringLiteral("ccode")).trimmed();
            const bool onSide = redInk ? (positive(s) || o.isNegative()) : !s.isZero();
            if (onSide) {
                // Lines of the account and its sub-accounts add up to the own amount; a different
                // account on this side raises the flag that makes post() choose another rule.
                if (lc.startsWith(code)) entry(kOther, QString()).amount += redInk ? (positive(s) ? s : o.abs()) : s;
                else flag = true;
            } else {
                // With red ink, a debit of -50 met in the debit pass is taken as a counter amount
                // of 50.
                entry(lc, rs.str(QStringLiteral("ccode_name"))).amount += redInk ? (positive(o) ? o : s.abs()) : o;
            }
        }
        // No change of key follows the last voucher, so it has to be posted here.
        sum.post(list, flag, voucher);
        if (!debit) say(QStringLiteral("正在进行最后统计..."));
        QVector<PzhzDfEntry>& dst = debit ? out.debit : out.credit;
        dst = sum.entries();
        Money total;
        for (const PzhzDfEntry& e : dst) total += e.amount;
        (debit ? out.debitTotal : out.creditTotal) = total;
        (debit ? out.debitVouchers : out.creditVouchers) = vouchers;
    }
    // The balance queries know just the account and the period. Under a narrower condition the
    // opening and the movements would not belong together.
    out.balances = q.wholeMonth();
    if (out.balances) {
        say(QStringLiteral("正在计算期初余额..."));
        const int p = q.period;
        // Posted: the period's opening and the year's movements through it.
        for (DbRecordset rs = c->OpenRecordset(
                 QStringLiteral("SELECT iperiod, cbegind_c, mb, md, mc FROM GL_accsum WHERE ccode = ? AND iperiod BETWEEN 1 AND ?"),
                 {code, p});
             !rs.Eof(); rs.MoveNext()) {
            // The opening comes from the row of the period itself, with a credit balance made
            // negative. For period 3, rows 1 to 3 feed the year's movements and row 3 also gives
            // the opening.
            if (rs.integer(QStringLiteral("iperiod")) == p) {
                const Money mb = rs.money(QStringLiteral("mb"));
                out.opening += rs.str(QStringLiteral("cbegind_c")).trimmed() == QStringLiteral("贷") ? -mb : mb;
            }
            const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
            // With red ink, a debit of 100 and a credit of -30 give a debit of 130 and a credit of
            // 0; the difference stays 130 either way.
            out.yearDebit += redInk ? redSide(md, mc) : md;
            out.yearCredit += redInk ? redSide(mc, md) : mc;
        }
        // Unposted lines of the account and its sub-accounts.
        for (DbRecordset rs = c->OpenRecordset(
                 QStringLiteral("SELECT iperiod, md, mc FROM GL_accvouch WHERE ccode LIKE ? ESCAPE '!' AND (ibook IS NULL OR ibook = 0)"
                                " AND (iflag IS NULL OR iflag = 2) AND iperiod BETWEEN 1 AND ?"),
                 {prefixOf(code), p});
             !rs.Eof(); rs.MoveNext()) {
            const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
            // Unposted lines of earlier periods shift the opening. Those of the current period
            // must stay out, because closing() adds the period's movements through the side
            // totals. Red ink needs no separate case, as it leaves md - mc unchanged.
            if (rs.integer(QStringLiteral("iperiod")) < p) out.opening += md - mc;
            out.yearDebit += redInk ? redSide(md, mc) : md;
            out.yearCredit += redInk ? redSide(mc, md) : mc;
        }
    }
    return out;
}

} // namespace gl::books::kmhz

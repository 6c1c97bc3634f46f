/*
 * Works out an aging analysis of customer or supplier amounts from the voucher lines. runAging
 * builds one grouped SELECT with ageObjectSql and ageFilterSql, reads it into a tree of units,
 * accounts and dated side sums, and passes that tree to AgeRun::part twice, once for each side of
 * the balance. part offsets, totals and appends finished rows, which ageRowCells turns into cell
 * texts. Both the reading loop and the class totals rely on the ORDER BY of the query. The
 * remaining functions give texts, lookup kinds and the operator's rights for an object kind.
 */
#include "AgeEngine.h"
#include "common/Refer.h"

#include "books/chrono/XszEngine.h"
#include "books/current/WlLists.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <map>

namespace gl::books::aging {

namespace {

// The pieces of the SELECT while it is built. All placeholders stand in where, so each condition
// must append its params in the same step, in the order of its question marks. classId and
// className are SQL expressions; the quoted '0' is a constant that marks a kind without classes.
struct AgeSql {
    QString from;      // FROM and joins
    QStringList where;
    QVariantList params;
    QString classId = QStringLiteral("'0'"), className = QStringLiteral("'0'");
};

// Object column and class join of a kind; the unit's archive is u.
void ageObjectSql(AgeSql& s, const AgeCond& c)
{
    const bool sup = c.supplier;
    const QString U = sup ? QStringLiteral("v.csup_id") : QStringLiteral("v.ccus_id");
    // The unit's archive only where the kind reads it.
    const bool archive = c.object != AgeObject::Unit && c.object != AgeObject::Dept && c.object != AgeObject::Salesman;
    // The joins are inner: a line whose unit, class or person has no matching record drops out of
    // the analysis.
    s.from = QStringLiteral(" FROM GL_accvouch v");
    if (archive)
        s.from += QStringLiteral(" JOIN %1 u ON u.%2 = %3")
                      .arg(sup ? QStringLiteral("vendor") : QStringLiteral("customer"), sup ? QStringLiteral("cVenCode") : QStringLiteral("cCusCode"), U);
    // x ends up as the column that the start and end codes are compared with. Kinds that also set
    // classId get class totals; the others keep the constant.
    QString x;          // the object's code column
    bool classLike = false; // codes with subclasses: a code takes its subclasses too
    switch (c.object) {
    case AgeObject::Unit: x = U; break;
    case AgeObject::HeadOffice: x = sup ? QStringLiteral("u.cVenHeadCode") : QStringLiteral("u.cCusHeadCode"); break;
    case AgeObject::UnitClass:
        x = sup ? QStringLiteral("u.cVCCode") : QStringLiteral("u.cCCCode");
        s.from += sup ? QStringLiteral(" JOIN vendorclass k ON k.cVCCode = u.cVCCode") : QStringLiteral(" JOIN customerclass k ON k.cCCCode = u.cCCCode");
        s.where << (sup ? QStringLiteral("k.bVCEnd = 1") : QStringLiteral("k.bCCEnd = 1"));
        s.classId = x;
        s.className = sup ? QStringLiteral("k.cVCName") : QStringLiteral("k.cCCName");
        classLike = true;
        break;
    case AgeObject::District:
        x = QStringLiteral("u.cDCCode");
        s.from += QStringLiteral(" JOIN districtclass k ON k.cDCCode = u.cDCCode");
        s.where << QStringLiteral("k.bDCEnd = 1");
        s.classId = x;
        s.className = QStringLiteral("k.cDCName");
        classLike = true;
        break;
    case AgeObject::Dept:
        x = QStringLiteral("v.cdept_id");
        s.from += QStringLiteral(" JOIN department k ON k.cDepCode = v.cdept_id");
        s.where << QStringLiteral("k.bDepEnd = 1");
        s.classId = x;
        s.className = QStringLiteral("k.cDepName");
        classLike = true;
        break;
    case AgeObject::ManagerDept:
        x = sup ? QStringLiteral("u.cVenDepart") : QStringLiteral("u.cCusDepart");
        s.from += QStringLiteral(" JOIN department k ON k.cDepCode = %1").arg(x);
        s.where << QStringLiteral("k.bDepEnd = 1") << QStringLiteral("%1 <> ''").arg(x);
        s.classId = x;
        s.className = QStringLiteral("k.cDepName");
        classLike = true;
        break;
    case AgeObject::Salesman:
        // The line's salesperson name matched to the person archive.
        x = QStringLiteral("p.cPersonCode");
        // The voucher line is matched here by the person's name, while the range below compares
        // the person's code.
        s.from += QStringLiteral(" JOIN person p ON p.cPersonName = v.cname");
        break;
    case AgeObject::ManagerSalesman:
        x = sup ? QStringLiteral("u.cVenPPerson") : QStringLiteral("u.cCusPPerson");
        s.from += QStringLiteral(" JOIN person p ON p.cPersonCode = %1").arg(x);
        break;
    }
    // Holds for the department and salesperson kinds too, since the result is listed by unit
    // within whatever object was chosen.
    s.where << QStringLiteral("%1 IS NOT NULL").arg(U) << QStringLiteral("%1 <> ''").arg(U);
    const QString st = c.start.trimmed(), en = c.end.trimmed();
    // A single object ignores the end code. With classes, start 01 becomes LIKE '01%' and takes
    // 01, 0101 and 0102; without classes the code must match exactly. An empty start falls through
    // to the range rules.
    if (c.single && !st.isEmpty()) {
        s.where << (classLike ? QStringLiteral("%1 LIKE ?").arg(x) : QStringLiteral("%1 = ?").arg(x));
        s.params << (classLike ? st + QLatin1Char('%') : st);
        return;
    }
    if (st.isEmpty() && en.isEmpty()) {
        s.where << QStringLiteral("%1 IS NOT NULL").arg(x);
        return;
    }
    if (!st.isEmpty()) {
        s.where << QStringLiteral("%1 >= ?").arg(x);
        s.params << st;
    }
    if (!en.isEmpty()) {
        if (classLike) {
            // Codes compare as text, so 0203 sorts after 02 and would fail <= '02'. The LIKE keeps
            // the subclasses of the last class in the range, which is why the end code is bound
            // twice.
            s.where << QStringLiteral("(%1 <= ? OR %1 LIKE ?)").arg(x);
            s.params << en << en + QLatin1Char('%');
        } else {
            s.where << QStringLiteral("%1 <= ?").arg(x);
            s.params << en;
        }
    }
}

// Lines that count: normal ones of the account, up to the cut-off, of the currency, open ones.
void ageFilterSql(AgeSql& s, SysObject& sys, const AgeCond& c)
{
    s.where << QStringLiteral("(v.iflag = 2 OR v.iflag IS NULL)") << QStringLiteral("coalesce(v.bdelete, 0) = 0");
    if (!c.includeUnposted) s.where << QStringLiteral("v.ibook = 1");
    // A prefix match, so 1122 covers its subaccounts as well; an empty account takes every
    // account.
    s.where << QStringLiteral("v.ccode LIKE ?");
    s.params << c.account.trimmed() + QLatin1Char('%');
    if (c.cutoff.isValid()) {
        if (c.byBillDate) {
            s.where << QStringLiteral("v.dbill_date <= ?");
            s.params << c.cutoff;
        } else {
            // A line without dt_date is judged by its bill date. The cut-off is bound twice for
            // the two placeholders. With an invalid cut-off there is no date limit at all.
            s.where << QStringLiteral("(v.dt_date <= ? OR (v.dt_date IS NULL AND v.dbill_date <= ?))");
            s.params << c.cutoff << c.cutoff;
        }
    }
    // An empty currency, the set's own CurName and the entry for all currencies leave the lines
    // unfiltered.
    if (!c.currency.isEmpty() && c.currency != sys.AccInfo().CurName && c.currency != QStringLiteral("所有币种")) {
        s.where << QStringLiteral("v.cexch_name = ?");
        s.params << c.currency;
    }
    if (c.openOnly) s.where << QStringLiteral("v.iflagPerson IS NULL");
    // The operator's rights, one entry per field. The right on the other kind of unit is skipped,
    // as is the one on citem_id. An entry that is neither none nor carries SQL adds no condition.
    for (const auto& [field, q] : chrono::XszSessionRights(sys)) {
        if (field == QLatin1String("ccus_id") && c.supplier) continue;
        if (field == QLatin1String("csup_id") && !c.supplier) continue;
        if (field == QLatin1String("citem_id")) continue;
        if (q.none) {
            // Without any right to accounts nothing is left; for the other fields, lines that
            // leave the field empty stay readable.
            s.where << (field == QLatin1String("ccode") ? QStringLiteral("1 = 2") : QStringLiteral("(v.%1 IS NULL OR v.%1 = '')").arg(field));
        } else if (!q.sql.isEmpty()) {
            // Both arguments go in through one arg call, so a percent mark with a digit inside
            // q.sql is not taken for a place marker. The subquery's own params follow at once to
            // keep the order.
            s.where << QStringLiteral("(v.%1 IS NULL OR v.%1 = '' OR v.%1 IN (%2))").arg(field, q.sql);
            s.params += q.params;
        }
    }
}

// Local amount a and foreign amount f, added and offset side by side but independently of each
// other.
struct AgePair {
    Money a, f;
    AgePair& operator+=(const AgePair& o) { a += o.a; f += o.f; return *this; }
};
AgePair ageSumOf(const std::vector<AgePair>& v)
{
    AgePair t;
    for (const AgePair& p : v) t += p;
    return t;
}

// One day's sums of an account. col comes from ageColumnOf and must be below the column count
// given to AgeRun, since it indexes the column vectors directly.
struct AgeLineIn {
    int col = 0;
    AgePair debit, credit; // side amounts, non-negative by construction
};
struct AgeAccountIn {
    QString code;
    std::vector<AgeLineIn> lines;
};
// One unit within one class. Under the department kind, a unit with lines in two departments is
// two entries, each offset and counted by itself.
struct AgeUnitIn {
    QString classId, className, unit;
    std::vector<AgeAccountIn> accounts;
};

// Accumulators of a class or the whole result.
struct AgeGroup {
    // counts holds, per column, the units with a local amount, countsF those with a foreign one;
    // count is the number of units as a whole. reset must run before use, as it sizes the vectors.
    std::vector<AgePair> cols;
    AgePair total;
    std::vector<int> counts, countsF;
    int count = 0;
    void reset(int n) { cols.assign(n, {}); total = {}; counts.assign(n, 0); countsF.assign(n, 0); count = 0; }
    bool any() const { return !total.a.isZero() || !total.f.isZero(); }
};

// Turns the tree of units into result rows. The condition, the credit lines and the output vector
// are kept as references and must outlive the object.
class AgeRun {
public:
    // nameOf: the display name of a code by its key field ("cCode" accounts, else the unit's).
    AgeRun(const AgeCond& c, int n, std::function<QString(const QString&, const QString&)> nameOf, const QHash<QString, Money>& credit,
           std::vector<AgeRow>& out)
        : c_(c), n_(n), nameOf_(std::move(nameOf)), credit_(credit), out_(out) {}

    // One part: natural (reverse false) or the opposite side. actual: no offsetting. Sums are
    // kept positive on both sides; rows of the opposite side are shown negated.
    void part(const std::vector<AgeUnitIn>& data, bool reverse, bool actual)
    {
        const Money z;
        // Either amount is enough, so a balance that has only a foreign part still counts.
        auto positive = [&](const AgePair& p) { return p.a > z || p.f > z; };
        AgeGroup cls, all;
        cls.reset(n_);
        all.reset(n_);
        for (size_t i = 0; i < data.size(); ++i) {
            const AgeUnitIn& u = data[i];
            std::vector<AgePair> ucols(n_);
            AgePair utotal;
            bool took = false;
            std::vector<AgeRow> accountRows;
            const bool naturalDebit = !c_.supplier;
            for (const AgeAccountIn& a : u.accounts) {
                std::vector<AgePair> cols(n_);
                AgePair reduce;
                for (const AgeLineIn& l : a.lines) {
                    // Customers grow on the debit side and suppliers on the credit side; reverse
                    // swaps this. For a customer, debits raise the natural part and credits raise
                    // the opposite one.
                    const bool debitRaises = naturalDebit != reverse;
                    cols[l.col] += debitRaises ? l.debit : l.credit;
                    reduce += debitRaises ? l.credit : l.debit;
                }
                const AgePair raised = ageSumOf(cols);
                bool rowShown = true;
                if (actual) {
                    rowShown = positive(raised);
                } else {
                    // The opposite side takes only accounts whose balance stands on it.
                    if (reverse && !(raised.a > reduce.a || raised.f > reduce.f)) continue;
                    // On the natural side an account without a local excess gets no row of its
                    // own, but what is left in its columns still enters the unit's sums.
                    rowShown = reverse || raised.a > reduce.a;
                    // Offset the reducing sums against the oldest columns first.
                    Money r = reduce.a, rf = reduce.f;
                    // The last column is the oldest. Columns 0, 100, 50, 30 with 60 to offset: the
                    // 30 goes first, then 30 of the 50, leaving 0, 100, 20, 0. Whatever exceeds
                    // all columns is dropped here: raised 100 against 120 leaves nothing, and the
                    // opposite part shows the remaining 20.
                    for (int k = n_ - 1; k >= 0; --k) {
                        if (cols[k].a > z && r > z) { const Money t = std::min(cols[k].a, r); cols[k].a -= t; r -= t; }
                        if (cols[k].f > z && rf > z) { const Money t = std::min(cols[k].f, rf); cols[k].f -= t; rf -= t; }
                    }
                }
                const AgePair total = ageSumOf(cols);
                for (int k = 0; k < n_; ++k) ucols[k] += cols[k];
                utotal += total;
                took = true;
                if (c_.detail && rowShown) {
                    AgeRow r = amountRow(AgeRowKind::Account, reverse, a.code, nameOf_(QStringLiteral("cCode"), a.code), cols, total);
                    r.unit = u.unit;
                    r.credit = credit_.value(u.unit);
                    accountRows.push_back(std::move(r));
                }
            }
            bool show;
            // On the natural side the amount that decides is the one the condition asks for,
            // foreign or local.
            if (actual || reverse) show = positive(utotal);
            else show = c_.foreign ? utotal.f > z : utotal.a > z;
            // Account rows come before their unit's row, which then reads as their subtotal. They
            // go out even when the unit's row is not shown.
            for (AgeRow& r : accountRows) out_.push_back(std::move(r));
            if (show) {
                AgeRow r = amountRow(AgeRowKind::Unit, reverse, u.unit, nameOf_(unitField(), u.unit), ucols, utotal);
                r.unit = u.unit;
                r.credit = credit_.value(u.unit);
                out_.push_back(std::move(r));
            }
            // A unit counts once in every column it holds an amount in.
            if (!reverse || actual || took) {
                // On the offset opposite side, units with no account taken are passed over, so
                // they neither count nor add to the totals.
                for (int k = 0; k < n_; ++k) {
                    if (!ucols[k].a.isZero()) { ++cls.counts[k]; ++all.counts[k]; }
                    if (!ucols[k].f.isZero()) { ++cls.countsF[k]; ++all.countsF[k]; }
                    cls.cols[k] += ucols[k];
                    all.cols[k] += ucols[k];
                }
                // Reaching this line on the offset opposite side means an account was taken, so
                // the unit counts even if its own row is not shown.
                const int cnt = (reverse && !actual) ? 1 : (show ? 1 : 0);
                cls.count += cnt;
                all.count += cnt;
                cls.total += utotal;
                all.total += utotal;
            }
            // A class closes when the next unit has another class, which needs the units sorted by
            // class. The text 0 is the constant of kinds without classes; they get just the grand
            // total.
            const bool lastOfClass = i + 1 == data.size() || data[i + 1].classId != u.classId;
            if (lastOfClass && u.classId != QLatin1String("0")) {
                // The natural part writes an amount row for any non-zero total, whereas the other
                // cases need a positive one. The two rows are decided separately, so one may
                // appear without the other.
                const bool natural = !reverse && !actual;
                if (natural ? cls.count != 0 : cls.count > 0) countRow(cls, reverse, false, u.classId, u.className);
                if (natural ? cls.any() : positive(cls.total)) out_.push_back(amountRow(AgeRowKind::ClassAmount, reverse, u.classId, u.className, cls.cols, cls.total));
                cls.reset(n_);
            }
        }
        // The grand total needs a positive sum; otherwise neither its count row nor its amount row
        // is written.
        if (positive(all.total)) {
            countRow(all, reverse, true, QString(), QStringLiteral("——"));
            out_.push_back(amountRow(AgeRowKind::TotalAmount, reverse, QString(), QStringLiteral("——"), all.cols, all.total));
        }
    }

private:
    AgeRow amountRow(AgeRowKind kind, bool reverse, const QString& code, const QString& name, const std::vector<AgePair>& cols, const AgePair& total)
    {
        AgeRow r;
        r.kind = kind;
        r.reverse = reverse;
        r.code = code;
        r.name = name;
        // Sums inside part are kept positive; the sign of the opposite side is applied here, once.
        // A remainder of 20 there is shown as -20.
        const int sign = reverse ? -1 : 1;
        r.total = sign < 0 ? -total.a : total.a;
        r.totalF = sign < 0 ? -total.f : total.f;
        for (const AgePair& p : cols) r.cols.push_back({sign < 0 ? -p.a : p.a, sign < 0 ? -p.f : p.f});
        return r;
    }
    void countRow(const AgeGroup& g, bool reverse, bool whole, const QString& id, const QString& name)
    {
        AgeRow r;
        r.kind = whole ? AgeRowKind::TotalCount : AgeRowKind::ClassCount;
        r.reverse = reverse;
        r.code = id;
        r.name = name;
        // Counts stay positive on both sides, unlike the amounts.
        r.count = g.count;
        r.counts = g.counts;
        r.countsF = g.countsF;
        out_.push_back(std::move(r));
    }

    const AgeCond& c_;
    int n_;
    QString unitField() const { return c_.supplier ? QStringLiteral("csup_id") : QStringLiteral("ccus_id"); }
    std::function<QString(const QString&, const QString&)> nameOf_;
    const QHash<QString, Money>& credit_;
    std::vector<AgeRow>& out_;
};

} // namespace

// The supplier flag matters just for the unit, its class and its head office; the other kinds have
// one text for both.
QString ageObjectText(AgeObject o, bool supplier)
{
    switch (o) {
    case AgeObject::Unit: return supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
    case AgeObject::UnitClass: return supplier ? QStringLiteral("供应商分类") : QStringLiteral("客户分类");
    case AgeObject::HeadOffice: return supplier ? QStringLiteral("供应商总公司") : QStringLiteral("客户总公司");
    case AgeObject::District: return QStringLiteral("地区分类");
    case AgeObject::Dept: return QStringLiteral("部门");
    case AgeObject::ManagerDept: return QStringLiteral("主管部门");
    case AgeObject::Salesman: return QStringLiteral("业务员");
    case AgeObject::ManagerSalesman: return QStringLiteral("主管业务员");
    }
    return {};
}

// A head office is picked from the units themselves, and the manager kinds share the lookup of
// their plain counterparts. The return after the switch covers values outside the enumeration.
int ageObjectReferKind(AgeObject o, bool supplier)
{
    switch (o) {
    case AgeObject::Unit:
    case AgeObject::HeadOffice: return supplier ? common::rfVendor : common::rfCustomer;
    case AgeObject::UnitClass: return supplier ? common::rfVendorClass : common::rfCustomerClass;
    case AgeObject::District: return common::rfDistrict;
    case AgeObject::Dept:
    case AgeObject::ManagerDept: return common::rfDept;
    case AgeObject::Salesman:
    case AgeObject::ManagerSalesman: return common::rfPerson;
    }
    return common::rfCustomer;
}

// The first ccode entry decides. With no such entry, or one without SQL, every account is allowed.
bool ageAccountAllowed(SysObject& sys, const QString& account)
{
    for (const auto& [field, q] : chrono::XszSessionRights(sys)) {
        if (field != QLatin1String("ccode")) continue;
        if (q.none) return false;
        if (q.sql.isEmpty()) return true;
        // The account is bound first because its placeholder stands before those of the subquery.
        QVariantList p{account};
        p += q.params;
        return sys.AccConn()->scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = ? AND ccode IN (%1)").arg(q.sql), p).toInt() > 0;
    }
    return true;
}

// No value means unrestricted, while an empty set means that nothing may be read; callers must
// keep the two apart. Kinds other than units, head offices and departments are unrestricted here.
// The codes are trimmed, so compare them with trimmed codes.
std::optional<QSet<QString>> ageReadableObjects(SysObject& sys, AgeObject o, bool supplier)
{
    QString field;
    if (o == AgeObject::Unit || o == AgeObject::HeadOffice) field = supplier ? QStringLiteral("csup_id") : QStringLiteral("ccus_id");
    else if (o == AgeObject::Dept || o == AgeObject::ManagerDept) field = QStringLiteral("cdept_id");
    else return std::nullopt;
    for (const auto& [f, q] : chrono::XszSessionRights(sys)) {
        if (f != field) continue;
        if (q.none) return QSet<QString>{};
        if (q.sql.isEmpty()) return std::nullopt;
        QSet<QString> out;
        DbQuery rs = sys.AccConn()->query(q.sql, q.params);
        while (rs.next()) out.insert(rs.value(0).toString().trimmed());
        return out;
    }
    return std::nullopt;
}

QString ageObjectRefusal(AgeObject o, bool supplier, const QString& name)
{
    const bool dept = o == AgeObject::Dept || o == AgeObject::ManagerDept;
    const QString word = dept ? QStringLiteral("部门") : supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
    return QStringLiteral("此操作员无") + word + QStringLiteral("：") + name + QStringLiteral("的权限");
}

// Column 0 takes negative ages. The first bound that reaches the age wins, so bounds must ascend.
// With bounds 30, 60, 90, age 30 gives 1, 31 gives 2 and 61 or more gives 3: the last interval is
// open-ended and its bound is not compared. An empty list gives 0 for every age.
int ageColumnOf(const AgeIntervals& intervals, int age)
{
    const int n = int(intervals.size());
    if (age < 0) return 0;
    for (int k = 1; k <= n - 1; ++k)
        if (intervals[k - 1].bound >= age) return k;
    return n;
}

QString ageMoneyText(const Money& m) { return m.isZero() ? QString() : m.toString(2, true); }

// The share as an unsigned text: 25.00 of 200.00 gives 12.50. A zero on either side gives a blank,
// which also keeps the division from meeting a zero divisor.
QString agePercent(const Money& part, const Money& whole)
{
    if (part.isZero() || whole.isZero()) return {};
    const double p = std::abs(double(part.raw()) / double(whole.raw()) * 100.0);
    return QString::number(p, 'f', 2);
}

// Every kind of row yields the same layout: two heading cells, two totals, four cells per column
// and the credit line. Four columns make 21 cells. A change to one branch must be matched in the
// other, or the cells shift.
QStringList ageRowCells(const AgeRow& r, bool detail)
{
    QStringList cells;
    const bool count = r.kind == AgeRowKind::ClassCount || r.kind == AgeRowKind::TotalCount;
    switch (r.kind) {
    case AgeRowKind::Account: cells << r.code << r.name; break;
    case AgeRowKind::Unit: cells << (detail ? QStringLiteral("小计：") + r.code : r.code) << r.name; break;
    case AgeRowKind::ClassCount: cells << QStringLiteral("数量合计： ") + r.code << r.name; break;
    case AgeRowKind::ClassAmount: cells << QStringLiteral("金额合计： ") + r.code << r.name; break;
    case AgeRowKind::TotalCount: cells << QStringLiteral("数量总计： ") << QStringLiteral("——"); break;
    case AgeRowKind::TotalAmount: cells << QStringLiteral("金额总计： ") << QStringLiteral("——"); break;
    }
    auto num = [](int n) { return n ? QString::number(n) : QString(); };
    if (count) {
        // The unit count is not split by currency, so it fills both total cells. In the columns
        // the foreign count comes first, and the percentage cells stay blank.
        cells << num(r.count) << num(r.count);
        for (size_t k = 0; k < r.counts.size(); ++k) cells << num(r.countsF[k]) << QString() << num(r.counts[k]) << QString();
        cells << QString();
        return cells;
    }
    cells << ageMoneyText(r.totalF) << ageMoneyText(r.total);
    for (const AgeCell& x : r.cols)
        cells << ageMoneyText(x.foreign) << agePercent(x.foreign, r.totalF) << ageMoneyText(x.amount) << agePercent(x.amount, r.total);
    cells << (r.kind == AgeRowKind::Account || r.kind == AgeRowKind::Unit ? ageMoneyText(r.credit) : QString());
    return cells;
}

// Reads the whole result before any row is made, because both parts walk the same data. A stopped
// run returns with stopped set and no rows.
AgeResult runAging(SysObject& sys, const AgeCond& c, const AgeProgress& progress)
{
    AgeResult res;
    DbConnection& db = *sys.AccConn();
    res.intervals = loadAgeIntervals(db, c.supplier ? AgeKind::Supplier : AgeKind::Customer);
    const int n = res.columnCount();

    AgeSql s;
    ageObjectSql(s, c);
    ageFilterSql(s, sys, c);
    const QString U = c.supplier ? QStringLiteral("v.csup_id") : QStringLiteral("v.ccus_id");
    // Side sums per unit, account and line date: what the run needs of the lines, grouped.
    const QString lineDate = c.byBillDate
        ? QStringLiteral("v.dbill_date")
        : QStringLiteral("CASE WHEN v.dt_date IS NULL OR v.dt_date < '1901-01-01' THEN v.dbill_date ELSE v.dt_date END");
    auto side = [](const QString& plus, const QString& minus) {
        // A negative figure counts as a positive one on the other side: a credit of -50 is a debit
        // of 50. That keeps both sums non-negative, as the offsetting expects. NULL fails both
        // comparisons and adds 0.
        return QStringLiteral("sum(CASE WHEN v.%1 > 0 THEN v.%1 ELSE 0 END - CASE WHEN v.%2 < 0 THEN v.%2 ELSE 0 END)").arg(plus, minus);
    };
    // Kinds without classes group by unit, account and day alone, as their lines stand in the
    // index of the unit's lines.
    const bool classes = s.classId != QLatin1String("'0'");
    // The order brings the lines of a unit and of an account together; the reading loop compares
    // with the last entry alone and would split them otherwise.
    const QString groupSql = classes ? QStringLiteral(" GROUP BY %1, %2, %3, v.ccode, %4 ORDER BY %1, %2, %3, v.ccode").arg(s.classId, s.className, U, lineDate)
                                     : QStringLiteral(" GROUP BY %1, v.ccode, %2 ORDER BY %1, v.ccode").arg(U, lineDate);
    const QString sql = QStringLiteral("SELECT %1 AS cls, %2 AS clsname, %3 AS unit, v.ccode, %4 AS ldate, %5, %6, %7, %8")
                            .arg(s.classId, s.className, U, lineDate, side(QStringLiteral("md"), QStringLiteral("mc")),
                                 side(QStringLiteral("mc"), QStringLiteral("md")), side(QStringLiteral("md_f"), QStringLiteral("mc_f")),
                                 side(QStringLiteral("mc_f"), QStringLiteral("md_f")))
                        + s.from + QStringLiteral(" WHERE ") + s.where.join(QStringLiteral(" AND "))
                        + groupSql;
    const QVariantList& params = s.params;

    std::vector<AgeUnitIn> data;
    QHash<QString, qint64> ages;
    QHash<QString, Money> credit;
    {
        DbQuery q = db.query(sql, params);
        while (q.next()) {
            const QString cls = q.value(0).toString(), clsName = q.value(1).toString(), unit = q.value(2).toString();
            const QString acc = q.value(3).toString();
            if (data.empty() || data.back().classId != cls || data.back().className != clsName || data.back().unit != unit) {
                data.push_back({cls, clsName, unit, {}});
                // Asked at every 500th unit with 0 as the second figure; a false answer ends the
                // run. The closing call passes the unit count twice and its answer is ignored.
                if (progress && data.size() % 500 == 0 && !progress(int(data.size()), 0)) {
                    res.stopped = true;
                    return res;
                }
            }
            AgeUnitIn& u = data.back();
            if (u.accounts.empty() || u.accounts.back().code != acc) u.accounts.push_back({acc, {}});
            // A day's age is worked out once.
            const QVariant dv = q.value(4);
            const QString dkey = dv.toString();
            auto known = ages.constFind(dkey);
            if (known == ages.constEnd()) {
                const QDate d = variantToDate(dv);
                // The cut-off day itself has age 1. A line of 1 March with a cut-off of 31 March
                // is 30 + 1 = 31 days old, so it has passed a first bound of 30. A date that
                // cannot be read gets age 0.
                known = ages.insert(dkey, d.isValid() ? d.daysTo(c.cutoff) + 1 : 0);
            }
            const qint64 days = *known;
            AgeLineIn l;
            // The clamp comes before the narrowing to int, so an extreme date lands in an end
            // column instead of wrapping round.
            l.col = ageColumnOf(res.intervals, int(std::clamp<qint64>(days, -32768, 32767)));
            // The query gives debit, credit, foreign debit, foreign credit in fields 5 to 8, so
            // each pair takes every second field.
            l.debit = {Money::fromDb(q.value(5)), Money::fromDb(q.value(7))};
            l.credit = {Money::fromDb(q.value(6)), Money::fromDb(q.value(8))};
            u.accounts.back().lines.push_back(l);
        }
    }
    // Credit lines of the units; the names of the rows as the kind lookup gives them.
    {
        DbQuery u = db.query(c.supplier ? QStringLiteral("SELECT cVenCode, iVenCreLine FROM vendor")
                                        : QStringLiteral("SELECT cCusCode, iCusCreLine FROM customer"));
        while (u.next()) credit.insert(u.value(0).toString(), Money::fromDb(u.value(1)));
    }
    current::DwKindNames nameOf(sys, c.supplier ? 1 : 0);
    // std::ref makes the run call this very lookup object and not a copy; it must stay alive until
    // both parts are done.
    AgeRun run(c, n, std::ref(nameOf), credit, res.rows);
    const bool actual = c.method == AgeMethod::Actual;
    // The natural side goes out first, then the opposite one. Debits of 100 and credits of 120 for
    // a customer give just -20 when offset; the actual method shows 100 and then -120.
    run.part(data, false, actual);
    run.part(data, true, actual);
    if (progress) progress(int(data.size()), int(data.size()));
    return res;
}

} // namespace gl::books::aging

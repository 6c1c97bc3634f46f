/*
 * Builds the personal aging table of one account at a cut-off date. One grouped query yields, per
 * department, person and day, the sums that raise the balance and those that lower it; the first
 * are spread over the intervals by age, the second kept as one figure. That figure is then offset
 * against the oldest columns, and persons left with a positive balance become rows. Count, total
 * and percentage rows follow in that order.
 */
#include "GrAgeEngine.h"

#include "books/personal/GrEngine.h"
#include "common/ArchiveLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QHash>

namespace gl::books::aging {

int grAgeIntervalOf(const AgeIntervals& intervals, int age) { return ageIntervalOf(intervals, std::max(age, 1)); }

GrAgeResult runGrAging(SysObject& sys, const GrAgeCond& c)
{
    GrAgeResult res;
    DbConnection& db = *sys.AccConn();
    // The condition dialog has written the default list where there was none.
    res.intervals = common::LoadGrAgeingIntervals(db);
    // At least one interval is needed: the code below indexes column n - 1.
    if (res.intervals.empty()) throw DbError(0, QStringLiteral("no person intervals"));
    const int n = int(res.intervals.size());
    const bool debitSide = sys.KmField(c.account, 7).toBool();
    res.currency = sys.KmField(c.account, 10).toString().trimmed();
    res.foreign = c.foreign && !res.currency.isEmpty();

    // Own and opposite side sums per department, person and day; ages are counted here.
    const QString own = debitSide ? QStringLiteral("(md > 0 OR mc < 0)") : QStringLiteral("(md < 0 OR mc > 0)");
    // The foreign amounts are tested by their own signs, independently of the local ones. On
    // either side abs() makes a negative entry count positively: on a debit account a credit of
    // -50 adds 50 to the own side.
    const QString ownF = debitSide ? QStringLiteral("(md_f > 0 OR mc_f < 0)") : QStringLiteral("(md_f < 0 OR mc_f > 0)");
    const QString opp = debitSide ? QStringLiteral("(md < 0 OR mc > 0)") : QStringLiteral("(md > 0 OR mc < 0)");
    const QString oppF = debitSide ? QStringLiteral("(md_f < 0 OR mc_f > 0)") : QStringLiteral("(md_f > 0 OR mc_f < 0)");
    auto sum = [](const QString& test, const QString& a, const QString& b) {
        return QStringLiteral("sum(CASE WHEN %1 THEN abs(coalesce(%2, 0) + coalesce(%3, 0)) ELSE 0 END)").arg(test, a, b);
    };
    QString sql = QStringLiteral("SELECT cdept_id, cperson_id, dbill_date, %1, %2, %3, %4 FROM GL_accvouch"
                                 " WHERE dbill_date <= ? AND cdept_id IS NOT NULL AND cperson_id IS NOT NULL"
                                 " AND (iflag = 2 OR iflag IS NULL) AND coalesce(bdelete, 0) = 0 AND ccode = ?")
                      .arg(sum(own, QStringLiteral("md"), QStringLiteral("mc")), sum(ownF, QStringLiteral("md_f"), QStringLiteral("mc_f")),
                           sum(opp, QStringLiteral("md"), QStringLiteral("mc")), sum(oppF, QStringLiteral("md_f"), QStringLiteral("mc_f")));
    if (!c.includeUnposted) sql += QStringLiteral(" AND ibook = 1");
    if (c.openOnly) sql += QStringLiteral(" AND iflagperson IS NULL");
    // Departments and persons the operator may not read never enter the rows or the totals.
    QVariantList params{c.cutoff, c.account};
    // The cut-off and the account come first in params, in the order of the two placeholders
    // above; the clauses added in between bind nothing.
    sql += personal::GrRights::fromSession(sys).condition(QString(), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"), params);
    sql += QStringLiteral(" GROUP BY cdept_id, cperson_id, dbill_date ORDER BY cdept_id, cperson_id, dbill_date");

    struct Group {
        QString dept, person;
        std::vector<Money> a, wa;
        Money b, wb;
    };
    std::vector<Group> groups;
    {
        DbQuery q = db.query(sql, params);
        while (q.next()) {
            const QString dept = q.value(0).toString(), person = q.value(1).toString();
            // A new group starts when department or person changes, which relies on the ORDER BY;
            // unsorted rows would split a person into several groups.
            if (groups.empty() || groups.back().dept != dept || groups.back().person != person)
                groups.push_back({dept, person, std::vector<Money>(n), std::vector<Money>(n), {}, {}});
            Group& g = groups.back();
            const QDate d = variantToDate(q.value(2));
            // The cut-off day itself counts as day 1: with a cut-off of 31 March, a bill of 1
            // March has age 31.
            const int k = grAgeIntervalOf(res.intervals, int(d.daysTo(c.cutoff)) + 1);
            g.a[k] += Money::fromDb(q.value(3));
            g.wa[k] += Money::fromDb(q.value(4));
            g.b += Money::fromDb(q.value(5));
            g.wb += Money::fromDb(q.value(6));
        }
    }
    QHash<QString, QString> deptNames, personNames;
    {
        DbQuery q = db.query(QStringLiteral("SELECT cDepCode, cDepName FROM department"));
        while (q.next()) deptNames.insert(q.value(0).toString(), q.value(1).toString());
        DbQuery p = db.query(QStringLiteral("SELECT cPersonCode, cPersonName FROM person"));
        while (p.next()) personNames.insert(p.value(0).toString(), p.value(1).toString());
    }

    const Money z;
    std::vector<Money> t(n), ft(n), counts(n);
    int persons = 0;
    // Offsets u against the oldest columns first; what a column cannot take moves to the next younger.
    auto offset = [n, z](std::vector<Money>& l, const Money& u) {
        // With columns 100, 50, 30 and u = 60 the last becomes -30, which leaves 100, 20, 0. The
        // sum always drops by exactly u. Column 0 has nowhere to pass a shortfall, so u must not
        // exceed the sum of l.
        l[n - 1] -= u;
        for (int k = n - 1; k >= 1; --k)
            if (l[k] <= z) {
                l[k - 1] += l[k];
                l[k] = z;
            }
    };
    auto total = [](const std::vector<Money>& v) {
        Money s;
        for (const Money& m : v) s += m;
        return s;
    };
    for (Group& g : groups) {
        std::vector<Money> l = g.a, f = g.wa;
        Money u = g.b, w = g.wb;
        // Where the opposite side reaches or exceeds the own side, both are cleared, which keeps
        // offset() from driving column 0 negative. Local and foreign amounts are judged
        // separately.
        if (!(total(l) - u > z)) { l.assign(n, z); u = z; }
        if (!(total(f) - w > z)) { f.assign(n, z); w = z; }
        const Money bal = res.foreign ? total(f) - w : total(l) - u;
        // The currency of the run decides who is listed; a person dropped here enters neither the
        // count nor the totals.
        if (!(bal > z)) continue;
        offset(l, u);
        offset(f, w);
        GrAgeRow r;
        r.kind = GrAgeRow::Person;
        r.dept = g.dept;
        r.person = g.person;
        // A code without an archive entry is shown as its own name.
        r.deptName = deptNames.value(g.dept, g.dept);
        r.personName = personNames.value(g.person, g.person);
        r.balance = total(l);
        r.balanceF = total(f);
        r.cols = res.foreign ? f : l;
        for (int k = 0; k < n; ++k) {
            t[k] += l[k];
            ft[k] += f[k];
            // A person with amounts in two columns counts in both, so these counts can add up to
            // more than the number of persons.
            if (r.cols[k] > z) counts[k] += Money::fromUnits(1);
        }
        ++persons;
        res.rows.push_back(std::move(r));
    }
    GrAgeRow cnt;
    cnt.kind = GrAgeRow::Count;
    cnt.personName = QStringLiteral("人    数");
    (res.foreign ? cnt.balanceF : cnt.balance) = Money::fromUnits(persons);
    cnt.cols = counts;
    res.rows.push_back(cnt);
    GrAgeRow tot;
    tot.kind = GrAgeRow::Total;
    tot.personName = QStringLiteral("合    计");
    tot.balance = total(t);
    tot.balanceF = total(ft);
    tot.cols = res.foreign ? ft : t;
    res.rows.push_back(tot);
    // Shares rounded to four decimals; the last takes what makes the row add up to 100.
    GrAgeRow pct;
    pct.kind = GrAgeRow::Percent;
    pct.personName = QStringLiteral("百分比(%)");
    pct.cols.assign(n, z);
    const Money g = total(tot.cols);
    // With nothing outstanding the shares stay zero, which also avoids a division by zero.
    if (!g.isZero()) {
        Money before;
        for (int k = 0; k < n; ++k) {
            if (k + 1 < n) {
                // total * 100 / g, rounded half away from zero at four decimals
                const __int128 num = __int128(tot.cols[k].raw()) * 100 * Money::Scale;
                // Both operands are raw scaled values, and the 128-bit type leaves room for the
                // multiplied numerator.
                const __int128 den = g.raw();
                __int128 q = num / den, rem = num % den;
                // Integer division truncates toward zero, so a remainder of half the divisor or
                // more moves q one step away from zero.
                if ((rem < 0 ? -rem : rem) * 2 >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
                pct.cols[k] = Money::fromRaw(int64_t(q));
                before += pct.cols[k];
            } else {
                // Three equal columns give 33.3333, 33.3333 and here 33.3334; a single interval
                // gets 100.
                pct.cols[k] = Money::fromUnits(100) - before;
            }
        }
    }
    res.rows.push_back(pct);
    return res;
}

} // namespace gl::books::aging

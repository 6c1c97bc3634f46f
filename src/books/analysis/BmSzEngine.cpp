/*
 * Builds the department income and expense table: four rows per chosen account plus total rows for
 * each side, with an overall cell and one cell per chosen department. LoadBmSz checks the
 * condition, narrows accounts and departments to the end-grade ones the user's rights allow, reads
 * the figures in one grouped query into a nested hash, and then sums that hash by code prefix. The
 * totals are added from the finished groups, so they come last. BmSzTab and BmSzCells work on the
 * finished rows without touching the database.
 */
#include "books/analysis/BmSzEngine.h"

#include "books/analysis/AnalysisRights.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <algorithm>

namespace gl::books::analysis {

namespace {

// Indexed by rec - 1, so the order must stay opening, debit, credit, closing, which is also the
// order in which the query selects its columns.
const char* const kBmSzKinds[] = {"期初", "借方", "贷方", "期末"};

// Figures of one detail account in one end department. The index is the kind, 0 to 3: q holds the
// quantity, f the foreign amount and a the amount.
struct BmSzFig {
    double q[4] = {0, 0, 0, 0};
    Money f[4], a[4];
};

void bmSzAdd(BmSzCell& into, const BmSzCell& v)
{
    into.qty += v.qty;
    into.fc += v.fc;
    into.amt += v.amt;
}

} // namespace

BmSzResult LoadBmSz(SysObject& sys, const BmSzCond& c, const std::function<void(const QString&)>& say)
{
    if (c.accounts.isEmpty()) throw DbError(0, QStringLiteral("请输入科目!"));
    if (c.depts.isEmpty()) throw DbError(0, QStringLiteral("请选择部门"));
    // At most 69 departments pass this check; the month check below lets m1 equal m2, which gives
    // a single month.
    if (c.depts.size() >= 70) throw DbError(0, QStringLiteral("所选部门个数应小于70."));
    if (c.m1 < 1 || c.m2 > 12 || c.m1 > c.m2) throw DbError(0, QStringLiteral("月份范围不对！"));
    DbConnection& db = *sys.AccConn();
    BmSzResult res;
    const int m = c.depts.size();
    AnalysisRights rights(sys);
    if (say) {
        for (const QString& a : c.accounts) {
            KmPro k;
            sys.GetKmPro(a.trimmed(), k);
            say(QStringLiteral("正在处理科目:") + a.trimmed() + QLatin1Char(' ') + k.Name);
        }
        for (const QString& d : c.depts) {
            DeptRec r;
            sys.GetDept(d.trimmed(), r);
            say(QStringLiteral("正在处理部门:") + d.trimmed() + QLatin1Char(' ') + r.Name);
        }
        say(QStringLiteral("正在取起止月份."));
        say(QStringLiteral("正在计算,请稍候..."));
    }

    // Detail accounts with department accounting under the chosen ones.
    struct Detail { QString code; bool qty, fc, debit; };
    QVector<Detail> details;
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, cmeasure, cexch_name, bproperty FROM code WHERE bend = 1 AND bdept = 1 ORDER BY ccode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode")).trimmed();
            // Chosen codes match by prefix, so 55 takes in 5501 and 550201. A detail account under
            // several chosen ones is still listed once.
            if (std::none_of(c.accounts.cbegin(), c.accounts.cend(), [&](const QString& a) { return code.startsWith(a.trimmed()); })) continue;
            if (!rights.account(code)) continue;
            // A blank measure or currency name means the account's quantity or foreign amount is
            // zeroed when the rows are summed.
            details.push_back({code, !rs.str(QStringLiteral("cmeasure")).trimmed().isEmpty(), !rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty(),
                               rs.integer(QStringLiteral("bproperty")) != 0});
        }
    }
    // End departments under the chosen ones.
    QStringList ends;
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT cDepCode FROM department WHERE bDepEnd = 1 ORDER BY cDepCode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString d = rs.str(QStringLiteral("cDepCode")).trimmed();
            if (!rights.dept(d)) continue;
            // Also by prefix; a department covered by two chosen codes is still added once.
            if (std::any_of(c.depts.cbegin(), c.depts.cend(), [&](const QString& k) { return d.startsWith(k.trimmed()); })) ends << d;
        }
    }
    // noData stands for this case alone. Chosen accounts without a permitted detail account give
    // an empty row list with noData still false.
    if (ends.isEmpty()) {
        res.noData = true;
        return res;
    }

    // The crosstab: one grouped read by account and department.
    QHash<QString, QHash<QString, BmSzFig>> figs; // account -> department -> figures
    // Without detail accounts the IN list would be empty, so the query is skipped and figs stays
    // empty.
    if (!details.isEmpty()) {
        // Signed balance of one month, positive on the account's natural side: a 贷 balance of 30
        // counts as -30 for a debit-natured account, a 借 balance of 30 as -30 for a credit-natured
        // one. Other months add 0. The month fills its marker first; dir and col then take the two
        // that are left.
        auto bal = [&](const QString& dir, const QString& col, int month) {
            return QStringLiteral("sum(CASE WHEN a.iperiod = %1 THEN (CASE WHEN c.bproperty = 1 THEN (CASE WHEN a.%2 = '贷' THEN -a.%3 ELSE a.%3 END)"
                                  " ELSE (CASE WHEN a.%2 = '借' THEN -a.%3 ELSE a.%3 END) END) ELSE 0 END)")
                .arg(month)
                .arg(dir, col);
        };
        // Four triples of quantity, foreign amount and amount. For months 3 to 5 the opening comes
        // from the rows of month 3, the movements from the rows of 3 to 5 and the closing from
        // those of month 5.
        QString sql = QStringLiteral("SELECT a.ccode, a.cdept_id, ") + bal(QStringLiteral("cbegind_c"), QStringLiteral("nb_s"), c.m1) + QStringLiteral(", ")
            + bal(QStringLiteral("cbegind_c"), QStringLiteral("mb_f"), c.m1) + QStringLiteral(", ") + bal(QStringLiteral("cbegind_c"), QStringLiteral("mb"), c.m1)
            + QStringLiteral(", sum(a.nd_s), sum(a.md_f), sum(a.md), sum(a.nc_s), sum(a.mc_f), sum(a.mc), ")
            + bal(QStringLiteral("cendd_c"), QStringLiteral("ne_s"), c.m2) + QStringLiteral(", ") + bal(QStringLiteral("cendd_c"), QStringLiteral("me_f"), c.m2)
            + QStringLiteral(", ") + bal(QStringLiteral("cendd_c"), QStringLiteral("me"), c.m2)
            + QStringLiteral(" FROM GL_accass a INNER JOIN code c ON a.ccode = c.ccode WHERE a.iperiod >= ? AND a.iperiod <= ? AND a.ccode IN (");
        QVariantList p{c.m1, c.m2};
        QStringList marks;
        // Values are bound in the order of their marks: the two months, the accounts, then the
        // departments.
        for (const Detail& d : details) { marks << QStringLiteral("?"); p << d.code; }
        sql += marks.join(QLatin1Char(',')) + QStringLiteral(") AND a.cdept_id IN (");
        marks.clear();
        for (const QString& d : ends) { marks << QStringLiteral("?"); p << d; }
        sql += marks.join(QLatin1Char(',')) + QStringLiteral(") GROUP BY a.ccode, a.cdept_id");
        DbQuery q = db.query(sql, p);
        while (q.next()) {
            BmSzFig f;
            for (int k = 0; k < 4; ++k) {
                // Columns 0 and 1 are the keys, so kind k starts at 2 + 3k; the closing, k = 3, is
                // read from 11, 12 and 13.
                f.q[k] = q.value(2 + 3 * k).toDouble();
                f.f[k] = Money::fromDb(q.value(3 + 3 * k));
                f.a[k] = Money::fromDb(q.value(4 + 3 * k));
            }
            figs[q.value(0).toString().trimmed()].insert(q.value(1).toString().trimmed(), f);
        }
    }

    // One group of four rows per chosen account with a detail account under it.
    QStringList chosen = c.accounts;
    // Trimming comes before removing duplicates, or the same code with and without blanks would
    // get two groups.
    for (QString& a : chosen) a = a.trimmed();
    chosen.removeDuplicates();
    std::sort(chosen.begin(), chosen.end());
    QStringList written;
    QVector<BmSzRow> groups;
    for (const QString& a : chosen) {
        // Pointers into details, which must not grow while they are in use.
        QVector<const Detail*> under;
        for (const Detail& d : details)
            if (d.code.startsWith(a)) under << &d;
        if (under.isEmpty()) continue;
        if (say) say(QStringLiteral("正在计算科目:") + a);
        KmPro k;
        sys.GetKmPro(a, k);
        written << a;
        for (int kind = 0; kind < 4; ++kind) {
            BmSzRow r;
            r.kmCode = a;
            r.kmName = k.Name;
            r.rec = kind + 1;
            r.expense = k.DebitSide;
            r.depts.resize(m);
            for (const Detail* d : under) {
                const auto acc = figs.constFind(d->code);
                // An account with no rows in the range is absent from figs and adds nothing, so
                // its four rows may stay at zero.
                if (acc == figs.cend()) continue;
                for (auto it = acc->cbegin(); it != acc->cend(); ++it) {
                    const BmSzCell v{d->qty ? it->q[kind] : 0.0, d->fc ? it->f[kind] : Money(), it->a[kind]};
                    // An end department counts once in the total, but in each chosen column whose
                    // code it begins with. With 1 and 101 both chosen, the columns can add up to
                    // more than the total.
                    bmSzAdd(r.total, v);
                    for (int j = 0; j < m; ++j)
                        if (it.key().startsWith(c.depts[j].trimmed())) bmSzAdd(r.depts[j], v);
                }
            }
            groups << r;
        }
    }

    // Totals over the groups written whose account no other written one lies under.
    BmSzRow tot[2][4];
    // Index 0 is income and 1 expense; a side's four total rows are written only if it has a
    // group.
    bool have[2] = {false, false};
    for (int g = 0; g < 2; ++g)
        for (int kind = 0; kind < 4; ++kind) {
            BmSzRow& t = tot[g][kind];
            t.kmCode = g ? QStringLiteral("费用科目") : QStringLiteral("收入科目");
            t.kmName = QStringLiteral("合计");
            t.rec = kind + 1;
            t.expense = g == 1;
            t.sortByte = (g ? 21 : 11) + kind;
            t.depts.resize(m);
        }
    if (say) say(QStringLiteral("正在计算合计数......"));
    for (const BmSzRow& r : groups) {
        if (say && r.rec == 1) say(QStringLiteral("正在计算合计数的科目:") + r.kmCode);
        const int g = r.expense ? 1 : 0;
        have[g] = true;
        // With 5 and 501 both written, 5 is passed over here, or the figures of 501 would be added
        // twice.
        const bool leaf = std::none_of(written.cbegin(), written.cend(), [&](const QString& o) { return o != r.kmCode && o.startsWith(r.kmCode); });
        if (!leaf) continue;
        BmSzRow& t = tot[g][r.rec - 1];
        // The overall cell takes the amount alone, while the department cells below take all three
        // figures.
        t.total.amt += r.total.amt;
        for (int j = 0; j < m; ++j) bmSzAdd(t.depts[j], r.depts[j]);
    }
    res.rows = groups;
    for (int g = 0; g < 2; ++g)
        if (have[g])
            for (int kind = 0; kind < 4; ++kind) res.rows << tot[g][kind];
    return res;
}

// A tab other than 0 and 2 gives the income rows. The order of r.rows is kept, so the total rows
// stay last.
QVector<BmSzRow> BmSzTab(const BmSzResult& r, int tab)
{
    if (tab == 0) return r.rows;
    QVector<BmSzRow> out;
    for (const BmSzRow& x : r.rows)
        if (x.expense == (tab == 2)) out << x;
    return out;
}

// Yields 7 cells and 3 more per department, so 13 for two departments. rec must lie in 1 to 4,
// since it indexes kBmSzKinds. The direction appears on opening and closing rows and states the
// account's natural side, not the sign of the figure.
QStringList BmSzCells(const BmSzRow& r, int qtyDecimals)
{
    QStringList out;
    const bool first = r.rec == 1;
    out << (first ? r.kmCode : QString()) << (first ? r.kmName : QString()) << QString::fromUtf8(kBmSzKinds[r.rec - 1]);
    out << ((r.rec == 1 || r.rec == 4) ? (r.expense ? QStringLiteral("借") : QStringLiteral("贷")) : QString());
    out << FormatSl(r.total.qty, qtyDecimals) << FormatJe(r.total.fc) << FormatJe(r.total.amt);
    for (const BmSzCell& d : r.depts) out << FormatSl(d.qty, qtyDecimals) << FormatJe(d.fc) << FormatJe(d.amt);
    return out;
}

} // namespace gl::books::analysis

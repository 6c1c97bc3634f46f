/*
 * Totals the voucher lines of one account per digest prefix and returns them as rows plus a totals
 * row. digestSummary builds one parameterised statement from the condition and folds its records
 * into groups. It then nets each group to one closing side, sorts, and lets digestBalanceShown
 * drop rows before the totals are added up.
 */
#include "books/cashflow/DigestSummary.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"

#include <QMap>
#include <algorithm>

namespace gl::books::cashflow {

bool digestBalanceShown(const DigestCond& c, Money b)
{
    // Equal bounds of zero ask for settled groups: with 0 typed in one box or both, a group shows
    // when its balance is zero. A zero beside a positive bound is open: 0 and 500 shows up to 500.
    if (!c.hasYe1 && !c.hasYe2) return true;
    const bool lo = c.ye1 > Money(), hi = c.ye2 > Money();
    if (lo && hi) return c.ye1 <= b && b <= c.ye2;
    if (lo) return b >= c.ye1;
    if (hi) return b <= c.ye2;
    return b.isZero();
}

DigestResult digestSummary(DbConnection& db, const DigestCond& c)
{
    QString sql = QStringLiteral("SELECT cdigest, iperiod, sum(md) AS md, sum(mc) AS mc FROM GL_accvouch WHERE ccode LIKE ? ESCAPE '!'");
    QVariantList p{likeEscape(c.account) + QLatin1Char('%')};
    auto prefix = [&](const char* col, const QString& v) {
        if (v.isEmpty()) return;
        sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '!'").arg(QLatin1String(col));
        p << likeEscape(v) + QLatin1Char('%');
    };
    prefix("cdept_id", c.dept);
    // The item code is filtered together with its class, so the same code in another class does
    // not match.
    if (!c.item.isEmpty()) {
        prefix("citem_id", c.item);
        sql += QStringLiteral(" AND citem_class = ?");
        p << c.itemClass;
    }
    prefix("ccus_id", c.cus);
    prefix("csup_id", c.sup);
    prefix("cperson_id", c.person);
    if (!c.contains.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND cdigest LIKE ? ESCAPE '!'");
        p << QLatin1Char('%') + likeEscape(c.contains.trimmed()) + QLatin1Char('%');
    }
    sql += QStringLiteral(" AND iperiod >= 1 AND iperiod <= ? AND (iflag = 2 OR iflag IS NULL)");
    p << c.m2;
    if (!c.includeUnposted) sql += QStringLiteral(" AND ibook = 1");
    sql += QStringLiteral(" GROUP BY cdigest, iperiod");

    // The statement groups by the full digest and month, so several records meet here: at length
    // 4, "ABCDE" and "ABCDF" both add to "ABCD". The map's key order is the order of sort type 1.
    QMap<QString, DigestRow> groups;
    for (DbRecordset rs = db.OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext()) {
        const QString key = rs.str(QStringLiteral("cdigest")).left(qMax(0, c.digestLen));
        DigestRow& g = groups[key];
        g.digest = key;
        const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
        if (rs.integer(QStringLiteral("iperiod")) < c.m1) {
            g.qcJ += md;
            g.qcD += mc;
        } else {
            g.fsJ += md;
            g.fsD += mc;
        }
    }
    QList<DigestRow> rows;
    // Opening 100 debit and 30 credit with 20 debit and 150 credit in the period give -60, a
    // credit closing of 60.
    for (DigestRow g : groups) {
        // Debit over credit closes on the debit side, whatever the account's nature.
        const Money net = g.qcJ - g.qcD + g.fsJ - g.fsD;
        if (c.debitNature) {
            g.qmJ = net > Money() ? net : Money();
            g.qmD = net > Money() ? Money() : -net;
        } else {
            g.qmD = net < Money() ? -net : Money();
            g.qmJ = net < Money() ? Money() : net;
        }
        rows << g;
    }
    if (c.sortType == 2 || c.sortType == 3)
        std::stable_sort(rows.begin(), rows.end(), [&](const DigestRow& a, const DigestRow& b) {
            // "QmJF,QmDF" or "QmDF,QmJF": the other closing side orders the ties.
            const std::pair<Money, Money> x = c.sortType == 2 ? std::pair{a.qmJ, a.qmD} : std::pair{a.qmD, a.qmJ};
            const std::pair<Money, Money> y = c.sortType == 2 ? std::pair{b.qmJ, b.qmD} : std::pair{b.qmD, b.qmJ};
            return x.first < y.first || (x.first == y.first && x.second < y.second);
        });

    DigestResult out;
    Money qj, qd, fj, fd;
    for (const DigestRow& g : rows) {
        if (!digestBalanceShown(c, g.qmJ.isZero() ? g.qmD : g.qmJ)) continue;
        qj += g.qcJ;
        qd += g.qcD;
        fj += g.fsJ;
        fd += g.fsD;
        out.rows << g;
    }
    if (!out.rows.isEmpty()) {
        out.hasTotal = true;
        out.total.digest = QStringLiteral("合计");
        out.total.fsJ = fj;
        out.total.fsD = fd;
        // The total nets to one side: shown rows closing at 100 debit and 40 credit total 60
        // debit.
        const Money net = qj - qd + fj - fd;
        out.total.qmJ = net > Money() ? net : Money();
        out.total.qmD = net < Money() ? -net : Money();
    }
    return out;
}

} // namespace gl::books::cashflow

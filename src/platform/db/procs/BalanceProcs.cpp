/*
 * Computes a trial balance for the months iper1 to iper2 from the chart of accounts, the period
 * sums and, when ibk is 0, the unposted voucher lines. Figures are read for last-grade accounts
 * only and then rolled up to their superiors, which are found by code prefix. The rows come out by
 * class with subtotals, a total and a closing row that says whether debit and credit agree. The
 * steps share accs and refer to accounts by their index in it, so its order must not change once
 * it is filled.
 */
#include "BalanceProcs.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace gl::procs {

namespace {

// One account of the chart with its own attributes and the figures rolled up to it. open is
// signed, debit positive; d and c are the movements of the months asked for, yd and yc those from
// month 1 to the end month.
struct Acc {
    QString code, name, cls, cur, unit;
    int grade = 0;
    bool leaf = false;
    bool ass = false;
    bool inRange = false;      // passes code range, class and currency
    int lx = 0;
    // Figures (amount, foreign, quantity) summed from the last-grade accounts.
    Money open, openF, d, dF, c, cF, yd, ydF, yc, ycF;
    double openQ = 0, dQ = 0, cQ = 0, ydQ = 0, ycQ = 0;
    bool hasFigures = false;
};

// Per last-grade account: opening of the year (signed) and movements by period.
struct LeafFigures {
    Money open, openF;
    double openQ = 0;
    // Indexed by the month itself, 1 to 12; slot 0 stays unused.
    Money md[13], mc[13], mdF[13], mcF[13];
    double mdQ[13] = {}, mcQ[13] = {};
};

int monthArg(const QString& text, const char* what)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12) throw std::invalid_argument(std::string("month out of range: ") + what);
    return m;
}

// Returns false for a blank text, which means no bound and leaves out as it was; "0" is a real
// bound.
bool boundArg(const QString& text, Money& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (!Money::tryParse(t, out)) throw std::invalid_argument("balance bound is no amount");
    return true;
}

// Strips the fill characters at the end of an upper code: "1002我我" becomes "1002", which the range
// test then also takes as a prefix.
QString endPrefix(QString e)
{
    e = e.trimmed();
    while (e.endsWith(QStringLiteral("我"))) e.chop(1);
    return e.trimmed();
}

// Puts a signed net on one side as a positive amount: -30 adds 30 to credit. Zero goes to debit
// and changes nothing.
void addPart(Money net, Money& debit, Money& credit)
{
    if (net.isNegative()) credit -= net;
    else debit += net;
}

} // namespace

QString fseyebBalancedCaption() { return QStringLiteral("试算结果平衡"); }
QString fseyebUnbalancedCaption() { return QStringLiteral("试算结果不平衡"); }

std::vector<FseyebRow> GL_P_FSEYEB(DbConnection& c, const QString& iper1, const QString& iper2, int ibk,
                                   const QString& c_code1, const QString& c_code2, int n_jc1, int n_jc2, int isend,
                                   const QString& kmlx, const QString& exch, const QString& yefw1, const QString& yefw2,
                                   const QStringList& kmClasses, const QString&)
{
    const int m1 = monthArg(iper1, "start"), m2 = monthArg(iper2, "end");
    if (m1 > m2) throw std::invalid_argument("start month after end month");
    Money lo, hi;
    const bool hasLo = boundArg(yefw1, lo), hasHi = boundArg(yefw2, hi);
    const QString from = c_code1.trimmed(), to = endPrefix(c_code2);
    const QString cls = kmlx.trimmed(), cur = exch.trimmed();

    // The chart.
    std::vector<Acc> accs;
    QHash<QString, int> byCode;
    QSet<int> lengths;
    for (RowScan q(c, QStringLiteral("SELECT ccode, ccode_name, igrade, bend, cclass, cexch_name, cmeasure,"
                                     " bdept, bperson, bcus, bsup, bitem FROM code ORDER BY ccode"));
         q.next();) {
        // The bytes are valid only until the next row, so they are copied into a QString at once.
        const auto text = [&q](int col) { return QString::fromUtf8(q.utf8(col)).trimmed(); };
        Acc a;
        a.code = text(0);
        a.name = text(1);
        a.grade = int(q.int64(2));
        a.leaf = q.int64(3) != 0;
        a.cls = text(4);
        a.cur = text(5);
        a.unit = text(6);
        // One flag set among the five columns is enough.
        for (int k = 7; k <= 11; ++k) a.ass = a.ass || q.int64(k) != 0;
        // The prefix test lets the upper code take in its sub-accounts: with to = "1002", "100201"
        // sorts after it as text but still belongs to the range.
        a.inRange = (from.isEmpty() || a.code >= from) && (to.isEmpty() || a.code <= to || a.code.startsWith(to)) &&
                    (cls.isEmpty() || a.cls == cls) && (cur.isEmpty() || a.cur == cur);
        // An account whose class is not listed gets the number of the last class: with five
        // classes, the second gives 2 and an unknown one 5. The loop can therefore stop before the
        // last entry.
        a.lx = int(kmClasses.size());
        for (int i = 0; i + 1 < kmClasses.size(); ++i)
            if (a.cls == kmClasses[i].trimmed()) a.lx = i + 1;
        // With an empty class list every account falls into class 1.
        if (a.lx < 1) a.lx = 1;
        byCode.insert(a.code, int(accs.size()));
        lengths.insert(int(a.code.size()));
        accs.push_back(a);
    }
    // The code lengths that occur in the chart, shortest first, stand for its grades; no fixed
    // grade scheme is assumed.
    QList<int> lens = lengths.values();
    std::sort(lens.begin(), lens.end());

    // Accounts of the range and their superiors and last-grade sub-accounts: every account
    // a leaf's figures go to.
    auto ancestorsOf = [&](int leaf) {
        // Tries each shorter length as a prefix: with lengths 4, 6 and 8, "10020101" looks up
        // "1002" and "100201". A prefix that is no account is skipped.
        std::vector<int> out;
        const QString& code = accs[leaf].code;
        for (int len : lens) {
            if (len >= code.size()) break;
            auto it = byCode.constFind(code.left(len));
            if (it != byCode.constEnd()) out.push_back(it.value());
        }
        return out;
    };
    std::vector<std::vector<int>> ancestors(accs.size());
    std::vector<int> leaves; // last-grade accounts whose figures are needed
    for (int i = 0; i < int(accs.size()); ++i) {
        if (!accs[i].leaf) continue;
        ancestors[i] = ancestorsOf(i);
        // A leaf outside the range still counts when a superior is inside it, for instance when
        // only the superior passes the currency filter; otherwise the superior's sum would lack
        // that leaf.
        bool needed = accs[i].inRange;
        for (int a : ancestors[i]) needed = needed || accs[a].inRange;
        if (needed) leaves.push_back(i);
    }

    // The figures of those accounts: GL_accsum rows of periods 1..m2 in one statement (all
    // rows when most accounts are needed, else by code in bound lists), unposted lines apart.
    QHash<QString, LeafFigures> figs;
    figs.reserve(int(leaves.size()));
    // Every needed code is entered beforehand, so the map also serves as the filter: a row whose
    // code is not found is skipped by the readers below.
    for (int i : leaves) figs.insert(accs[i].code, LeafFigures{});
    const QByteArray credit = QStringLiteral("贷").toUtf8();
    // Typed reads straight from the database library, one exchange each.
    auto readSum = [&](const QString& where, const QVariantList& params) {
        for (RowScan q(c, QStringLiteral("SELECT ccode, iperiod, cbegind_c, mb, md, mc, mb_f, md_f, mc_f, nb_s, nd_s, nc_s"
                                         " FROM GL_accsum WHERE iperiod BETWEEN 1 AND ?") + where,
                       params);
             q.next();) {
            auto it = figs.find(QString::fromUtf8(q.utf8(0)).trimmed());
            if (it == figs.end()) continue;
            LeafFigures& f = it.value();
            // The WHERE clause keeps the period within 1 to m2, and so within the month arrays.
            const int p = int(q.int64(1));
            // The opening is taken from period 1 alone, as the opening of the year. Later openings
            // follow from the movements; adding their stored values too would count the balance
            // again.
            if (p == 1) {
                // An opening on the credit side is stored without its sign, so it is negated here.
                const int sign = q.utf8(2).trimmed() == QByteArrayView(credit) ? -1 : 1;
                f.open += Money::fromRaw(q.int64(3)).mulInt(sign);
                f.openF += Money::fromRaw(q.int64(6)).mulInt(sign);
                f.openQ += q.real(9) * sign;
            }
            f.md[p] += Money::fromRaw(q.int64(4));
            f.mc[p] += Money::fromRaw(q.int64(5));
            f.mdF[p] += Money::fromRaw(q.int64(7));
            f.mcF[p] += Money::fromRaw(q.int64(8));
            f.mdQ[p] += q.real(10);
            f.mcQ[p] += q.real(11);
        }
    };
    // Sums: read as the kit reads them (money of either database's aggregate).
    auto readUnposted = [&](const QString& where, const QVariantList& params) {
        for (RowScan q(c, QStringLiteral("SELECT ccode, iperiod, SUM(md), SUM(mc), SUM(md_f), SUM(mc_f), SUM(nd_s), SUM(nc_s)"
                                         " FROM GL_accvouch WHERE iperiod BETWEEN 1 AND ? AND (ibook IS NULL OR ibook = 0)"
                                         " AND (iflag IS NULL OR iflag = 2)") +
                              where + QStringLiteral(" GROUP BY ccode, iperiod"),
                       params);
             q.next();) {
            // Unposted sums go into the same month slots as the posted ones, so the roll-up does
            // not tell them apart.
            auto it = figs.find(QString::fromUtf8(q.utf8(0)).trimmed());
            if (it == figs.end()) continue;
            LeafFigures& f = it.value();
            const int p = q.value(1).toInt();
            f.md[p] += Money::fromDb(q.value(2));
            f.mc[p] += Money::fromDb(q.value(3));
            f.mdF[p] += Money::fromDb(q.value(4));
            f.mcF[p] += Money::fromDb(q.value(5));
            f.mdQ[p] += q.value(6).toDouble();
            f.mcQ[p] += q.value(7).toDouble();
        }
    };
    // The whole table is read once a quarter of the chart is needed, or more than 2000 leaves: 100
    // of 400 accounts do so, while 1000 of 10000 go in five lists of 200 codes.
    if (leaves.size() * 4 >= accs.size() || leaves.size() > 2000) {
        readSum(QString(), {m2});
        if (ibk == 0) readUnposted(QString(), {m2});
    } else {
        for (size_t k = 0; k < leaves.size(); k += 200) {
            // m2 comes first because its placeholder stands before those of the code list.
            QVariantList params{m2};
            QStringList marks;
            for (size_t i = k; i < leaves.size() && i < k + 200; ++i) {
                params << accs[leaves[i]].code;
                marks << QStringLiteral("?");
            }
            const QString where = QStringLiteral(" AND ccode IN (%1)").arg(marks.join(QLatin1Char(',')));
            readSum(where, params);
            if (ibk == 0) readUnposted(where, params);
        }
    }

    // Roll the leaves up: the account itself and each superior; foreign amounts and
    // quantities only where currency and unit agree.
    for (int i : leaves) {
        const LeafFigures& f = figs[accs[i].code];
        Money open = f.open, openF = f.openF, d, dF, cr, cF, yd, ydF, yc, ycF;
        double openQ = f.openQ, dQ = 0, cQ = 0, ydQ = 0, ycQ = 0;
        // With m1 = 3 and m2 = 5, months 1 and 2 move into the opening, 3 to 5 make the period's
        // movements, and the year's totals take all five.
        for (int p = 1; p <= m2; ++p) {
            yd += f.md[p];
            yc += f.mc[p];
            ydF += f.mdF[p];
            ycF += f.mcF[p];
            ydQ += f.mdQ[p];
            ycQ += f.mcQ[p];
            if (p < m1) {
                open += f.md[p] - f.mc[p];
                openF += f.mdF[p] - f.mcF[p];
                openQ += f.mdQ[p] - f.mcQ[p];
            } else {
                d += f.md[p];
                cr += f.mc[p];
                dF += f.mdF[p];
                cF += f.mcF[p];
                dQ += f.mdQ[p];
                cQ += f.mcQ[p];
            }
        }
        const QString& leafCur = accs[i].cur;
        const QString& leafUnit = accs[i].unit;
        std::vector<int> targets = ancestors[i];
        // The leaf receives its own figures by the same path as its superiors.
        targets.push_back(i);
        for (int t : targets) {
            Acc& a = accs[t];
            // Set even when the sums are zero: it says that a needed leaf fed this account, not
            // that there is an amount.
            a.hasFigures = true;
            // A superior gets its figures only here. One outside the range may hold just part of
            // its leaves, which does not show, as rows are made only for accounts in range.
            a.open += open;
            a.d += d;
            a.c += cr;
            a.yd += yd;
            a.yc += yc;
            // A superior kept in another currency, or in none, shows no foreign amount for this
            // leaf, though the base amounts above are still added.
            if (!leafCur.isEmpty() && a.cur == leafCur) {
                a.openF += openF;
                a.dF += dF;
                a.cF += cF;
                a.ydF += ydF;
                a.ycF += ycF;
            }
            if (!leafUnit.isEmpty() && a.unit == leafUnit) {
                a.openQ += openQ;
                a.dQ += dQ;
                a.cQ += cQ;
                a.ydQ += ydQ;
                a.ycQ += ycQ;
            }
        }
    }

    auto accountRow = [](const Acc& a) {
        FseyebRow r;
        r.cCode = a.code;
        r.ccode_name = a.name;
        r.lx = a.lx;
        r.bass = a.ass;
        addPart(a.open, r.sbb, r.sbb1);
        r.sbb_s = a.openQ;
        r.sbb_f = a.openF;
        r.smd = a.d;
        r.smd_s = a.dQ;
        r.smd_f = a.dF;
        r.smc = a.c;
        r.smc_s = a.cQ;
        r.smc_f = a.cF;
        r.sld = a.yd;
        r.sld_s = a.ydQ;
        r.sld_f = a.ydF;
        r.slc = a.yc;
        r.slc_s = a.ycQ;
        r.slc_f = a.ycF;
        // Closing is opening plus debit less credit: 100 + 20 - 150 = -30, shown as 30 on the
        // credit side. Foreign amounts and quantities of the opening stay signed instead.
        addPart(a.open + a.d - a.c, r.smm, r.smm1);
        return r;
    };
    // Adds rows already split by side, so debit and credit balances are not netted: accounts
    // closing at 100 debit and 30 credit give 100 and 30, not 70. Quantities are left out of the
    // sums.
    auto addTo = [&](FseyebRow& t, const FseyebRow& r) {
        t.sbb += r.sbb;
        t.sbb1 += r.sbb1;
        t.smd += r.smd;
        t.smc += r.smc;
        t.sld += r.sld;
        t.slc += r.slc;
        t.smm += r.smm;
        t.smm1 += r.smm1;
        // Foreign amounts add up only under one currency.
        if (!cur.isEmpty()) {
            t.sbb_f += r.sbb_f;
            t.smd_f += r.smd_f;
            t.smc_f += r.smc_f;
            t.sld_f += r.sld_f;
            t.slc_f += r.slc_f;
        }
    };

    // Rows: accounts by class, then code; a subtotal after each class; the total; the
    // closing row.
    std::map<int, std::vector<int>> byClass;
    // Indexes are added in ascending order, which keeps each class in the code order of the query.
    for (int i = 0; i < int(accs.size()); ++i)
        if (accs[i].inRange) byClass[accs[i].lx].push_back(i);
    std::vector<FseyebRow> out;
    FseyebRow total;
    total.cCode = QStringLiteral("zz");
    total.lx = 9;
    for (auto& [lx, members] : byClass) {
        FseyebRow sub;
        sub.cCode = QStringLiteral("zz");
        sub.lx = lx;
        bool any = false;
        for (int i : members) {
            const Acc& a = accs[i];
            const FseyebRow r = accountRow(a);
            // Uppermost accounts of the range make the subtotal.
            bool top = true;
            // An account below another one in range is already contained in it; with "1002" and
            // "100201" both in range, only "1002" is added.
            for (int s : ancestorsOf(i))
                if (accs[s].inRange) top = false;
            if (top && a.hasFigures) {
                addTo(sub, r);
                any = true;
            }
            // The filters from here on only hide rows. They must stay after the subtotal, which
            // counts hidden accounts too. A nonzero isend lists last-grade accounts and ignores
            // the grade limits; a limit of 0 is no limit.
            if (isend ? !a.leaf : ((n_jc1 > 0 && a.grade < n_jc1) || (n_jc2 > 0 && a.grade > n_jc2))) continue;
            // The bounds apply to the size of the closing balance on either side: -30 is compared
            // as 30.
            const Money closing = (a.open + a.d - a.c).abs();
            if ((hasLo && closing < lo) || (hasHi && closing > hi)) continue;
            out.push_back(r);
        }
        // A class without figures gets no subtotal, though its account rows may already be in the
        // list.
        if (!any) continue;
        out.push_back(sub);
        addTo(total, sub);
    }
    out.push_back(total);
    // The closing row repeats the total's figures and carries the verdict in its code.
    FseyebRow last = total;
    // All four pairs must agree exactly. The total covers the accounts in range only, so a
    // narrowed range can fail the test although the full chart balances.
    const bool balanced = total.sbb == total.sbb1 && total.smd == total.smc && total.sld == total.slc && total.smm == total.smm1;
    last.cCode = QStringLiteral("zzzz") + (balanced ? fseyebBalancedCaption() : fseyebUnbalancedCaption());
    out.push_back(last);
    return out;
}

} // namespace gl::procs

/*
 * Builds the rows of the balance table from the figures GL_P_FSEYEB returns, and holds the helpers
 * around such a run. applyQuery copies a query into the fields of a Yeb, which NewYeToGrid then
 * hands to the procedure. Each returned row carries signed differences, and NewYeToGrid turns them
 * into a direction text and an amount, one text per grid column. CheckTotalsAuth does not take
 * part in the run, so a caller has to ask it beforehand and show its prompt when it refuses.
 * accountNames and auxKindTip are plain lookups that share no state with a run.
 */
#include "books/balance/Yeb.h"

#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/procs/BalanceProcs.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QRandomGenerator>

#include <functional>

namespace gl::books::balance {

namespace {

// These texts are compared as well as shown: the last row tests the direction of the row above it
// against kCredit, so cells and test must use the same constants.
const QString kDebit = QStringLiteral("借");
const QString kCredit = QStringLiteral("贷");
const QString kEven = QStringLiteral("平");

QString je(Money m) { return FormatJe(m); }

bool allZero(const procs::FseyebRow& r)
{
    // One nonzero figure among these keeps the row. Quantities and foreign amounts are tested on
    // their own, so an account that moved 5 units at no amount still appears.
    return r.sbb.isZero() && r.sbb1.isZero() && r.sbb_s == 0 && r.sbb_f.isZero() && r.smd.isZero() && r.smd_s == 0 &&
           r.smd_f.isZero() && r.smc.isZero() && r.smc_s == 0 && r.smc_f.isZero() && r.sld.isZero() && r.sld_s == 0 &&
           r.sld_f.isZero() && r.smm.isZero() && r.smm1.isZero();
}

} // namespace

QString Yeb::GetYEBNum(const QString& prefix)
{
    // The upper bound of bounded() is exclusive, so 100001 makes 100000 the largest number drawn.
    return prefix + QString::number(QRandomGenerator::global()->bounded(1, 100001));
}

QVector<YeRow> Yeb::NewYeToGrid(SysObject& sys, const QString& runTag, BookStop* stop,
                                const std::function<void(const QString&)>& hint)
{
    QStringList classes;
    const QList<KmClassItem> items = sys.KmClasses();
    for (const KmClassItem& c : items) classes << c.Name;
    const std::vector<procs::FseyebRow> rows = procs::GL_P_FSEYEB(
        *sys.AccConn(), QString::number(StartPeriod), QString::number(EndPeriod), bInclude, StartCode, EndCode, GradeCond1,
        GradeCond2, bEnd ? 1 : 0, cKmLx, sCondWbName, BalanceCond1.trimmed(), BalanceCond2.trimmed(), classes, runTag);

    const AccInfo& acc = sys.AccInfo();
    // A zero quantity becomes an empty cell here, before FormatSl sees it.
    auto sl = [&](double q) { return q == 0 ? QString() : FormatSl(q, acc); };
    QVector<YeRow> out;
    QString lastBeginDir;
    for (const procs::FseyebRow& r : rows) {
        if (stop && stop->stopped()) break;
        if (allZero(r)) continue;
        // Total rows come back among the accounts and are known by their code: "zz" is a subtotal
        // or total, and "zzzz" is followed by the text to show, which mid(4) cuts out for the name
        // column.
        const bool grand = r.cCode.startsWith(QLatin1String("zzzz"));
        const bool total = !grand && r.cCode == QLatin1String("zz");
        YeRow y;
        y.lx = r.lx;
        QStringList c;
        // The list gets its full length first, because the cells below are set by index and not in
        // column order.
        for (int i = 0; i < yeColCount; ++i) c << QString();
        c[colLx] = QString::number(r.lx);
        if (grand) {
            y.kind = YeRow::GrandTotal;
            c[colName] = r.cCode.mid(4);
        } else if (total) {
            y.kind = r.lx == 9 ? YeRow::Total : YeRow::ClassTotal;
            // Class numbers count from 1 and the list from 0, so lx 2 takes classes[1]. value()
            // gives an empty name for a number outside the list, where operator[] would not be
            // allowed.
            c[colCode] = r.lx == 9 ? QStringLiteral("合计") : classes.value(r.lx - 1) + QStringLiteral("小计");
        } else {
            y.code = r.cCode;
            c[colCode] = r.cCode;
            c[colName] = r.ccode_name;
            if (hint) hint(QStringLiteral("正在调入科目：") + r.ccode_name + QStringLiteral("(") + r.cCode + QStringLiteral(")的数据..."));
            y.isAss = r.bass;
        }

        // Opening: quantity and foreign amount follow the direction of the amount.
        const Money open = r.sbb - r.sbb1;
        Money oAmt = open, oFc = r.sbb_f;
        double oQty = r.sbb_s;
        QString oDir = kEven;
        // The sign of the amount alone decides the side. With debit 100 and credit 130 open is
        // -30, so the row shows 贷 and 30, and a quantity of -6 shows as 6. A quantity whose sign
        // differs from the amount's stays negative in the cell.
        if (open.isNegative()) {
            oDir = kCredit;
            oAmt = -open;
            oFc = -r.sbb_f;
            oQty = -r.sbb_s;
        } else if (!open.isZero()) {
            oDir = kDebit;
        }
        // Closing: quantity and foreign amount from opening plus the months' movement.
        const Money end = r.smm - r.smm1;
        // Worked out while the figures are still signed with debit positive; the flip comes after.
        // Opening -6, debit 2 and credit 1 give -5, which shows as 5 when the closing amount is on
        // the credit side.
        double q = r.sbb_s + r.smd_s - r.smc_s;
        Money f = r.sbb_f + r.smd_f - r.smc_f;
        Money eAmt = end;
        QString eDir = kEven;
        if (end.isNegative()) {
            eDir = kCredit;
            eAmt = -end;
            f = -f;
            q = -q;
        } else if (!end.isZero()) {
            eDir = kDebit;
        }
        if (grand) {
            // The last row: signs of the rows above it, no opening direction.
            const bool openCredit = lastBeginDir == kCredit;
            oDir.clear();
            oAmt = openCredit ? -open : open;
            oFc = openCredit ? -r.sbb_f : r.sbb_f;
            oQty = openCredit ? -r.sbb_s : r.sbb_s;
            // Its closing side is its own (not the row above it).
            const bool endCredit = end.isNegative();
            eDir = endCredit ? kCredit : QString();
            eAmt = endCredit ? -end : end;
            // Taken afresh from the row, since f and q may already have been negated above and a
            // second flip would bring the wrong sign back.
            f = r.sbb_f + r.smd_f - r.smc_f;
            q = r.sbb_s + r.smd_s - r.smc_s;
            if (endCredit) {
                f = -f;
                q = -q;
            }
        } else {
            lastBeginDir = oDir;
        }
        c[colBeginDir] = oDir;
        c[colBeginQty] = sl(oQty);
        c[colBeginFc] = je(oFc);
        c[colBeginAmt] = je(oAmt);
        c[colBeginDebit] = je(r.sbb);
        c[colBeginCredit] = je(r.sbb1);
        c[colDebitQty] = sl(r.smd_s);
        c[colDebitFc] = je(r.smd_f);
        c[colDebitAmt] = je(r.smd);
        c[colCreditQty] = sl(r.smc_s);
        c[colCreditFc] = je(r.smc_f);
        c[colCreditAmt] = je(r.smc);
        c[colYearDebitQty] = sl(r.sld_s);
        c[colYearDebitFc] = je(r.sld_f);
        c[colYearDebitAmt] = je(r.sld);
        c[colYearCreditQty] = sl(r.slc_s);
        c[colYearCreditFc] = je(r.slc_f);
        c[colYearCreditAmt] = je(r.slc);
        c[colEndDir] = eDir;
        c[colEndQty] = sl(q);
        c[colEndFc] = je(f);
        c[colEndAmt] = je(eAmt);
        c[colEndDebit] = je(r.smm);
        c[colEndCredit] = je(r.smm1);
        y.cells = c;
        out.push_back(y);
        if (stop) stop->report(int(out.size()));
    }
    return out;
}

void applyQuery(Yeb& y, const YeQuery& q)
{
    y.StartCode = q.kmStart.trimmed();
    y.EndCode = q.kmEnd.trimmed();
    y.StartPeriod = q.startPeriod;
    y.EndPeriod = q.endPeriod;
    y.BalanceCond1 = q.yeStart.trimmed();
    y.BalanceCond2 = q.yeEnd.trimmed();
    y.bEnd = q.allEnd;
    // With last-grade accounts only, the grade bounds are switched off (0) whatever the query
    // holds.
    y.GradeCond1 = q.allEnd ? 0 : q.gradeStart;
    y.GradeCond2 = q.allEnd ? 0 : q.gradeEnd;
    y.cKmLx = q.kmClass.trimmed();
    // Only the part before the first space counts, so "USD Dollar" gives "USD". CheckTotalsAuth
    // cuts the text the same way, and the two must agree for it to judge the same accounts.
    y.sCondWbName = q.currency.section(QLatin1Char(' '), 0, 0).trimmed();
    // The meaning turns round here: includeUnposted true becomes 0, false becomes 1.
    y.bInclude = q.includeUnposted ? 0 : 1;
}

bool CheckTotalsAuth(SysObject& sys, const QString& userId, bool isAdmin, const YeQuery& q, QString& prompt)
{
    prompt.clear();
    // Without the account-rights option, or for the supervisor, the chart is not read at all.
    if (!sys.AccInfo().QryByKm || isAdmin) return true;
    DataAuth auth;
    auth.Init(sys.AccConn(), userId, isAdmin);
    const AuthSubQuery rights = auth.AuthSql(QStringLiteral("code"), QString(), QStringLiteral("R"));
    if (rights.isUnrestricted()) return true;
    struct Acc {
        QString code;
        bool leaf = false, inRange = false;
    };
    // The chart in code order, the range as the table takes it (codes, class, currency).
    const QString from = q.kmStart.trimmed(), to = q.kmEnd.trimmed(), cls = q.kmClass.trimmed();
    const QString cur = q.currency.section(QLatin1Char(' '), 0, 0).trimmed();
    QVector<Acc> accs;
    // The code order matters: the walks below take for granted that an account comes directly
    // before the accounts whose codes begin with its own.
    for (DbQuery r = sys.AccConn()->query(QStringLiteral("SELECT ccode, bend, cclass, cexch_name FROM code ORDER BY ccode")); r.next();) {
        Acc a;
        a.code = r.str(QStringLiteral("ccode")).trimmed();
        a.leaf = r.value(QStringLiteral("bend")).toInt() != 0;
        // The prefix test keeps the subordinates of the end code: with end "1002", "100201" sorts
        // after it but still belongs to the range.
        a.inRange = (from.isEmpty() || a.code >= from) && (to.isEmpty() || a.code <= to || a.code.startsWith(to)) &&
                    (cls.isEmpty() || r.str(QStringLiteral("cclass")).trimmed() == cls) &&
                    (cur.isEmpty() || r.str(QStringLiteral("cexch_name")).trimmed() == cur);
        accs << a;
    }
    auto readable = [&](const QString& code) { return !rights.none && auth.HasRight(QStringLiteral("code"), code, QString(), QStringLiteral("R")); };
    // The first account under accs[i] (itself included) that the operator may not read and that
    // no readable superior below accs[i] covers; "" when there is none.
    std::function<QString(int)> uncovered = [&](int i) -> QString {
        if (readable(accs[i].code)) return {};
        if (accs[i].leaf) return accs[i].code;
        // The direct subordinates in code order: a code under the last one taken is that one's.
        const QString& code = accs[i].code;
        QString last;
        for (int k = i + 1; k < accs.size() && accs[k].code.startsWith(code); ++k) {
            // Deeper accounts are left to the recursive call for their own superior. Testing them
            // here would report 10020101 although 100201 may be read.
            if (!last.isEmpty() && accs[k].code.startsWith(last)) continue;
            last = accs[k].code;
            const QString u = uncovered(k);
            if (!u.isEmpty()) return u;
        }
        return {};
    };
    // The uppermost accounts of the range: those under no other account of the range.
    QString lastTop;
    for (int i = 0; i < accs.size(); ++i) {
        // An account in range whose superior is outside becomes an uppermost one itself: starting
        // at "100201", 1002 is out and 100201 is tested alone.
        if (!accs[i].inRange || (!lastTop.isEmpty() && accs[i].code.startsWith(lastTop))) continue;
        lastTop = accs[i].code;
        const QString u = uncovered(i);
        if (!u.isEmpty()) {
            prompt = QStringLiteral("此操作员无科目编码") + u + QStringLiteral("的权限");
            return false;
        }
    }
    return true;
}

QHash<QString, QPair<QString, QString>> accountNames(SysObject& sys)
{
    QHash<QString, QPair<QString, QString>> names;
    for (DbQuery q = sys.AccConn()->query(QStringLiteral("SELECT ccode, ccode_name, ccode_engl FROM code")); q.next();)
        names.insert(q.str(QStringLiteral("ccode")).trimmed(),
                     {q.str(QStringLiteral("ccode_name")).trimmed(), q.str(QStringLiteral("ccode_engl")).trimmed()});
    return names;
}

QString auxKindTip(const KmPro& k)
{
    // The first match wins, so combinations stand before their parts. An account with IsDept and
    // an item class gives 部门项目; with the plain IsDept test moved up it would give 部门核算.
    if (k.IsCusDept) return QStringLiteral("客户部门");
    if (!k.DeptCusItemClass.isEmpty()) return QStringLiteral("部门客户项目");
    if (!k.DeptVenItemClass.isEmpty()) return QStringLiteral("部门供应商项目");
    if (k.IsVenDept) return QStringLiteral("供应商部门");
    if (!k.CusItemClass.isEmpty()) return QStringLiteral("客户项目");
    if (!k.VenItemClass.isEmpty()) return QStringLiteral("供应商项目");
    if (k.IsDept && !k.ItemClass.isEmpty()) return QStringLiteral("部门项目");
    if (!k.DeptPersonItemClass.isEmpty()) return QStringLiteral("个人项目");
    if (k.IsPerson) return QStringLiteral("个人往来");
    if (k.IsCus) return QStringLiteral("客户往来");
    if (k.IsVen) return QStringLiteral("供应商往来");
    if (k.IsDept) return QStringLiteral("部门核算");
    if (!k.ItemClass.isEmpty()) return QStringLiteral("项目核算");
    return {};
}

} // namespace gl::books::balance

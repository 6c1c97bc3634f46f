/*
 * Builds the two sides of a reconciliation between linked account sets: this set's account, and
 * the matching account in another set. LoadLtdzRows loads its own side first, checks that the
 * other set exists and may be read, then opens it and loads it through the same LoadLtdzSide. Each
 * side becomes display rows with an opening, a running balance and a total. Balances are signed
 * throughout, debit positive, and are split into direction and absolute amount when a row is
 * written. Failures come back in the side's failed and error fields.
 */
#include "books/linkrec/LtdzEngine.h"

#include "glshared/BookNumText.h"
#include "glshared/AccountSetStart.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"

namespace gl::books::linkrec {

QString LtdzDirection(Money balance)
{
    return balance.isZero() ? QStringLiteral("平") : balance.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
}

QList<QPair<QString, QString>> LtdzLinkedSets(DbConnection& sys, const QString& ownAcc)
{
    QList<QPair<QString, QString>> out;
    DbRecordset rs = sys.OpenRecordset(QStringLiteral("SELECT A.cAcc_T, B.cAcc_Name FROM GL_LTAccSet A INNER JOIN UA_Account B "
                                                      "ON A.cAcc_T = B.cAcc_Id WHERE A.itype = 0 AND A.cAcc_T <> ? ORDER BY A.cAcc_T"),
                                       {ownAcc});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString id = rs.str(QStringLiteral("cAcc_T")).trimmed();
        bool seen = false;
        // Several link rows may name the same set. The first one is kept, which also keeps the
        // order by id.
        for (const auto& p : out) seen = seen || p.first == id;
        if (!seen) out.append({id, rs.str(QStringLiteral("cAcc_Name")).trimmed()});
    }
    return out;
}

// An empty dept means the whole account, read from GL_accsum; otherwise the department's figures
// come from GL_accass. On a database error the rows read so far stay in the side, but no total row
// is added.
LtdzSide LoadLtdzSide(DbConnection& c, const QString& accId, const QString& code, const QString& dept, int m1, int m2,
                      bool include, int startPeriod, const LtdzLoad& load)
{
    LtdzSide side;
    // load.stopped may be unset, which counts as never stopped.
    auto stopped = [&] { return load.stopped && load.stopped(); };
    try {
        // Year opening as stored for period 1 (its closing when the books began later).
        const bool fromEnd = startPeriod != 1;
        // Column names can't be bound as parameters, so these fixed names are put into the text
        // while the values stay bound.
        const QString dirCol = fromEnd ? QStringLiteral("cendd_c") : QStringLiteral("cbegind_c");
        const QString amtCol = fromEnd ? QStringLiteral("me") : QStringLiteral("mb");
        Money opening;
        {
            DbRecordset rs = dept.isEmpty()
                ? c.OpenRecordset(QStringLiteral("SELECT %1, %2 FROM GL_accsum WHERE ccode = ? AND iperiod = 1").arg(dirCol, amtCol), {code})
                : c.OpenRecordset(QStringLiteral("SELECT %1, %2 FROM GL_accass WHERE ccode = ? AND cdept_id = ? AND iperiod = 1").arg(dirCol, amtCol),
                                  {code, dept});
            for (; !rs.Eof(); rs.MoveNext()) {
                const Money m = rs.money(amtCol);
                // Several rows add up with their signs: 借 500 and 贷 200 give 300. Any direction
                // other than 借 is taken as credit.
                opening += rs.str(dirCol).trimmed().startsWith(QStringLiteral("借")) ? m : -m;
            }
        }
        const QString valid = QStringLiteral(" AND (iflag IS NULL OR iflag = 2)") + (include ? QString() : QStringLiteral(" AND ibook = 1"));
        // dept is appended last to the parameters, so this condition has to stand after the period
        // conditions. The text in valid has no placeholder and does not disturb the order.
        const QString deptCond = dept.isEmpty() ? QString() : QStringLiteral(" AND cdept_id = ?");
        // The months before the first one, for the department too.
        if (!(startPeriod != 1 && startPeriod >= m1) && m1 > 1) {
            QVariantList p{code, m1 - 1};
            if (!dept.isEmpty()) p << dept;
            DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT sum(md) AS summd, sum(mc) AS summc FROM GL_accvouch WHERE ccode = ? "
                                                            "AND iperiod >= 1 AND iperiod <= ?") + deptCond + valid,
                                             p);
            if (!rs.Eof()) opening += rs.money(QStringLiteral("summd")) - rs.money(QStringLiteral("summc"));
        }
        // A zero opening gets no row, so an account with neither opening nor vouchers ends with no
        // rows and no total either.
        if (!opening.isZero())
            side.rows.push_back({QString(), QString(), QString(), QString(), QStringLiteral("期初余额"), QString(), QString(),
                                 LtdzDirection(opening), FormatJe(opening.abs())});
        Money bal = opening;
        if (!stopped()) {
            QVariantList p{code, m1, m2};
            if (!dept.isEmpty()) p << dept;
            DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT md, mc, dbill_date, csign, cdigest, ibook, iperiod, isignseq, ino_id, inid "
                                                            "FROM GL_accvouch WHERE ccode = ? AND iperiod >= ? AND iperiod <= ?")
                                                 + deptCond + valid + QStringLiteral(" ORDER BY iperiod, isignseq, ino_id, inid"),
                                             p);
            for (; !rs.Eof(); rs.MoveNext()) {
                // Looked at for each voucher line. The lines read before a stop stay, and the
                // total below covers just those.
                if (stopped()) {
                    side.stopped = true;
                    break;
                }
                const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
                side.debit += md;
                side.credit += mc;
                bal += md - mc;
                const QDate d = rs.date(QStringLiteral("dbill_date"));
                // The number is padded to four digits: csign 记 with ino_id 12 gives "记-0012".
                // Longer numbers are not cut.
                const QString vno = rs.str(QStringLiteral("csign")).trimmed() + QLatin1Char('-')
                    + QStringLiteral("%1").arg(rs.integer(QStringLiteral("ino_id")), 4, 10, QLatin1Char('0'));
                if (load.progress)
                    load.progress(QStringLiteral("正在计算[") + accId + QStringLiteral("]账套的 ") + d.toString(QStringLiteral("yyyy-MM-dd"))
                                  + QLatin1Char(' ') + vno + QStringLiteral("号凭证..."));
                // The star marks lines with ibook 0, which are read just when include is set. The
                // balance shown already contains this line.
                side.rows.push_back({rs.integer(QStringLiteral("ibook")) == 0 ? QStringLiteral("*") : QString(), d.toString(QStringLiteral("MM")),
                                     d.toString(QStringLiteral("dd")), vno, rs.str(QStringLiteral("cdigest")), FormatJe(md), FormatJe(mc),
                                     LtdzDirection(bal), FormatJe(bal.abs())});
            }
        } else {
            side.stopped = true;
        }
        // Equals the running balance after the last line read: opening 300, debit 200 and credit
        // 600 give -100, shown as 贷 100.
        side.closing = opening + side.debit - side.credit;
        if (!side.rows.isEmpty())
            side.rows.push_back({QString(), QString(), QString(), QString(), QStringLiteral("合计"), FormatJe(side.debit),
                                 FormatJe(side.credit), LtdzDirection(side.closing), FormatJe(side.closing.abs())});
    } catch (const DbError& e) {
        side.failed = true;
        side.error = QString::fromUtf8(e.what());
    }
    return side;
}

void LoadLtdzRows(DbConnection& own, const DbConnectionPtr& sysConn, int ownStartPeriod, const LtdzCond& cond,
                  const LtdzLoad& load, LtdzSide& tong, LtdzSide& ling)
{
    // Comes first because a stop on this side decides how much of the other is read. A failure
    // here does not keep the other side from loading.
    tong = LoadLtdzSide(own, own.accId(), cond.KmCode, cond.DwCode, cond.iM1, cond.iM2, cond.bInclude, ownStartPeriod, load);
    // Clears what the caller passed in, so the early returns below leave an error without old
    // rows.
    ling = LtdzSide();
    const QString acc = cond.DF_cAcc.trimmed();
    // Only a three-character id of a set of this year, and only when the operator may read it.
    if (acc.size() != 3 || acc == own.accId() || !DbConnection::companyExists(own.settings(), acc, own.year())) {
        ling.failed = true;
        ling.error = QStringLiteral("账套[") + acc + QStringLiteral("]不存在！");
        return;
    }
    // Asked before the other set is opened. Without a mayRead callback no right is checked.
    if (load.mayRead && !load.mayRead(acc)) {
        ling.failed = true;
        ling.error = QStringLiteral("您没有账套[") + acc + QStringLiteral("]的查询权限！");
        return;
    }
    try {
        DbConnectionPtr unit = DbConnection::openCompany(own.settings(), acc, own.year());
        // The other set may have begun in another month than this one, and its opening depends on
        // that. Without a system connection this set's start month is used.
        const int start = sysConn ? HzStartMonth(*sysConn, acc, own.year()) : ownStartPeriod;
        // A stopped managing side leaves the unit's side with its opening and total only.
        LtdzLoad l = load;
        if (tong.stopped) l.stopped = [] { return true; };
        // The other side uses its own account code and no department, but the same months and the
        // same choice about unposted vouchers.
        ling = LoadLtdzSide(*unit, acc, cond.DF_KmCode, QString(), cond.iM1, cond.iM2, cond.bInclude, start, l);
    } catch (const DbError& e) {
        // Catches errors from opening the set or finding its start month; LoadLtdzSide reports its
        // own database errors in the side it returns.
        ling.failed = true;
        ling.error = QString::fromUtf8(e.what());
    }
}

} // namespace gl::books::linkrec

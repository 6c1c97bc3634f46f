/*
 * Hands out blocks of numbers from counter rows in the database, and works out two values of a
 * voucher line from its arguments alone. The counter creates its table on first use, then raises
 * and reads its row in one transaction. The two line helpers touch no database, so their results
 * depend only on what the caller passes in.
 */
#include "VoucherProcs.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Ddl.h"

namespace gl::procs {

namespace {
void ensureCancelNoTable(DbConnection& c)
{
    if (c.tableExists(QStringLiteral("ap_cancelno"))) return;
    TableDef t(QStringLiteral("ap_cancelno"));
    t.text(QStringLiteral("ctype"), 20).notNull().text(QStringLiteral("cflag"), 20).notNull().bigint(QStringLiteral("inum"), QStringLiteral("0"))
        .key({QStringLiteral("ctype"), QStringLiteral("cflag")});
    try {
        for (const QString& s : t.createSql(c.backend())) c.Execute(s);
    } catch (const DbError&) {
        // Another station made it at the same moment.
        if (!c.tableExists(QStringLiteral("ap_cancelno"))) throw;
    }
}

// Bytes as the counter-account column counts them: two for a character beyond Latin-1.
int oppositeCodesBytes(const QString& s)
{
    int n = 0;
    for (QChar ch : s) n += ch.unicode() > 255 ? 2 : 1;
    return n;
}
} // namespace

qint64 Ap_Proc_CancelNo(DbConnection& c, const QString& cType, const QString& cFlag, qint64 count)
{
    // A count of 0 would return a number without reserving it, so the next caller would get the
    // same one.
    if (count < 1) throw DbError(0, QStringLiteral("没有取得凭证的线索号"));
    ensureCancelNoTable(c);
    DbTransaction tr(c);
    c.Execute(QStringLiteral("INSERT INTO ap_cancelno (ctype, cflag, inum) VALUES (?, ?, 0) ON CONFLICT (ctype, cflag) DO NOTHING"),
              {cType, cFlag});
    // The update holds the row until the commit: two stations never read the same number.
    c.Execute(QStringLiteral("UPDATE ap_cancelno SET inum = inum + ? WHERE ctype = ? AND cflag = ?"), {count, cType, cFlag});
    const QVariant v = c.scalar(QStringLiteral("SELECT inum FROM ap_cancelno WHERE ctype = ? AND cflag = ?"), {cType, cFlag});
    if (!v.isValid()) throw DbError(0, QStringLiteral("没有取得凭证的线索号"));
    tr.commit();
    // The value read already includes this call's raise: with inum at 7 and count 3 it reads 10,
    // and 8 is returned for 8 to 10.
    return v.toLongLong() - count + 1;
}

QString oppositeCodesText(const QStringList& otherSideCodes)
{
    QString list;
    QStringList seen;
    for (const QString& code : otherSideCodes) {
        if (code.isEmpty() || seen.contains(code)) continue;
        seen << code;
        // Stops at the first code that does not fit, so no later, shorter code is taken out of
        // order. Ten four-digit codes with their commas give 49 bytes, and an eleventh ends the
        // loop.
        if (oppositeCodesBytes(list + code) >= 50) break;
        list += code + QLatin1Char(',');
    }
    if (list.endsWith(QLatin1Char(','))) list.chop(1);
    return list;
}

SidedAmounts fixedSideAmounts(const SidedAmounts& l, const QString& fixedSide)
{
    // Amounts are read from l and written to a, so clearing one side cannot disturb the other.
    // With fixed side 借, a credit of 100 becomes a debit of -100 and a credit of 0.
    SidedAmounts a = l;
    a.coutsysver = QVariant();
    const bool debit = fixedSide == QStringLiteral("借");
    if (!debit && fixedSide != QStringLiteral("贷")) return a;
    if (!(debit ? l.md : l.mc).isZero()) {
        a.coutsysver = QStringLiteral("true");
        return a;
    }
    // A line of the other side moves to the fixed side, negated.
    (debit ? a.md : a.mc) = -(debit ? l.mc : l.md);
    (debit ? a.mc : a.md) = Money();
    (debit ? a.md_f : a.mc_f) = -(debit ? l.mc_f : l.md_f);
    (debit ? a.mc_f : a.md_f) = Money();
    (debit ? a.nd_s : a.nc_s) = -(debit ? l.nc_s : l.nd_s);
    (debit ? a.nc_s : a.nd_s) = 0;
    a.coutsysver = QStringLiteral("false");
    return a;
}

} // namespace gl::procs

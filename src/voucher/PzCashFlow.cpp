/*
 * Reads, checks and saves the cash-flow rows of one voucher line, moving them between the call's
 * work table and the stored table GL_CashTable. Amount cells arrive as text, pass the parsing
 * helpers and become Money before they are written. An ordinary save replaces rows in the work
 * table; the correction of a posted voucher locks its lines, compares the stored rows with the
 * work table's rows and then replaces both in one transaction. The work table therefore has to
 * keep what was loaded until that comparison is done. After a refused correction it can be filled
 * again from the stored rows.
 */
#include "PzCashFlow.h"
#include "PzEngine.h"
#include "PzState.h"

#include "platform/db/DbRecordset.h"

namespace gl::pz {

namespace {
const QString kClass = QStringLiteral("98");
}

Money lineAmount(const LineDlgContext& ctx)
{
    Money d, c;
    cellAmount(ctx.debitText, d);
    cellAmount(ctx.creditText, c);
    // An empty cell parses as 0, so an empty debit cell beside a credit cell of "1,200.00" gives
    // 1200.
    return d.isZero() ? c : d;
}

bool isCorrectionCase(const LineDlgContext& ctx)
{
    const PzCallState& c = pzc();
    return c.sysName == QLatin1String("GL") && c.mode == ModeQuery && ctx.posted && ctx.cursorInLines;
}

QString ToNum(const QString& text)
{
    QString t = text;
    return t.remove(QLatin1Char(','));
}

QString StrToNum(const QString& text)
{
    Money m;
    const QString t = ToNum(text).trimmed();
    if (t.isEmpty() || !Money::tryParse(t, m)) return {};
    // "1234.567" becomes "1,234.57".
    return m.rounded(2).toString(2, true);
}

QString FormatMoney(const QVariant& v, bool blankZero)
{
    // A missing or null value counts as zero and follows blankZero, whereas a valid but empty
    // text, tested further down, stays "" even when zeros are to be shown.
    if (!v.isValid() || v.isNull()) return blankZero ? QString() : QStringLiteral("0");
    const QString t = v.toString();
    if (t.isEmpty()) return {};
    Money m;
    if (Money::tryParse(ToNum(t).trimmed(), m) && m.isZero()) return blankZero ? QString() : QStringLiteral("0");
    return StrToNum(t);
}

bool cellAmount(const QString& text, Money& out)
{
    // The result is reset first, so an empty cell returns true with 0 and not with what the
    // caller's variable held before.
    out = Money();
    const QString t = ToNum(text).trimmed();
    if (t.isEmpty()) return true;
    return Money::tryParse(t, out);
}

bool cashClassExists()
{
    return acc().scalar(QStringLiteral("SELECT count(*) FROM fitem WHERE citem_class = ?"), {kClass}).toInt() > 0;
}

QList<CashItemRow> readCashItems(int inid)
{
    QList<CashItemRow> out;
    // The inner join drops rows whose item is gone from fitemss98. workLineCash reads without the
    // join, because the comparison in a correction needs those rows too.
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT a.cCashItem, b.citemname, a.Je FROM %1 a INNER JOIN fitemss98 b "
                                                        "ON a.cCashItem = b.citemcode WHERE a.inid = ? ORDER BY a.i_ID")
                                             .arg(pzc().tmpVouchCash),
                                         {inid});
    for (; !rs.Eof(); rs.MoveNext())
        out.append({rs.str(QStringLiteral("cCashItem")), rs.str(QStringLiteral("citemname")), rs.money(QStringLiteral("Je"))});
    return out;
}

QString cashItemCode(const QString& text) { return pzsys().resolveItem(kClass, text.trimmed()); }

QString cashItemName(const QString& text)
{
    const QString code = cashItemCode(text);
    return code.isEmpty() ? QString() : pzsys().archiveName(QStringLiteral("item"), code, kClass);
}

QString checkCashItemText(const QString& text)
{
    if (text.trimmed().isEmpty()) return QStringLiteral("现金流量项目不能为空");
    if (cashItemName(text).isEmpty()) return QStringLiteral("项目非法");
    return {};
}

QString checkCashAmountText(const QString& text)
{
    const QString t = text.trimmed();
    Money m;
    if (t.isEmpty() || t == QLatin1String("-") || !cellAmount(t, m) || m.isZero()) return QStringLiteral("金额不能为零！");
    return {};
}

Money remainingAmount(Money line, const QList<Money>& rowsButLast)
{
    // A line of 1000 with rows of 300 and 200 above leaves 500. The result turns negative when the
    // rows already exceed the line.
    for (Money m : rowsButLast) line -= m;
    return line;
}

static void writeWorkRows(DbConnection& db, int inid, const QList<CashItemRow>& rows)
{
    const QString t = pzc().tmpVouchCash;
    // Runs inside the caller's transaction, so the delete and the inserts take effect together.
    // The rows go in by list order, and i_ID, which the readers sort by, is left to the database.
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(t), {inid});
    for (const CashItemRow& r : rows)
        db.Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, Je) VALUES (?, ?, ?)").arg(t), {inid, r.code, r.je.toDb()});
}

void saveCashItems(int inid, const QList<CashItemRow>& rows)
{
    DbConnection& db = acc();
    DbTransaction tr(db);
    writeWorkRows(db, inid, rows);
    tr.commit();
}

// The line's rows of the work table as stored there, whether or not the item still exists.
static QList<CashItemRow> workLineCash(DbConnection& db, int inid)
{
    QList<CashItemRow> out;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT cCashItem, Je FROM %1 WHERE inid = ? ORDER BY i_ID").arg(pzc().tmpVouchCash), {inid});
    for (; !rs.Eof(); rs.MoveNext()) out.append({rs.str(QStringLiteral("cCashItem")), {}, rs.money(QStringLiteral("Je"))});
    return out;
}

// Turns rows into sorted "code|amount" keys, so two lists compare equal whatever their order.
// Duplicates stay: two rows of 100 for one item give two keys, and the loss of one of them is
// noticed.
static QStringList cashKeys(const QList<CashItemRow>& rows)
{
    QStringList out;
    for (const CashItemRow& r : rows) out << r.code.trimmed() + QLatin1Char('|') + r.je.toString(4);
    out.sort();
    return out;
}

QList<CashItemRow> storedLineCash(DbConnection& db, int ibook, int iperiod, int isignseq, int ino_id, int inid)
{
    QList<CashItemRow> out;
    DbRecordset rs = db.OpenRecordset(
        QStringLiteral("SELECT b.cCashItem, b.md, b.mc, a.coutsysver FROM GL_CashTable b INNER JOIN GL_accvouch a "
                       "ON a.iperiod = b.iperiod AND a.isignseq = b.isignseq AND a.ino_id = b.ino_id AND a.inid = b.inid "
                       "WHERE a.ibook = ? AND a.iperiod = ? AND a.isignseq = ? AND a.ino_id = ? AND a.inid = ? ORDER BY b.i_id"),
        {ibook, iperiod, isignseq, ino_id, inid});
    for (; !rs.Eof(); rs.MoveNext()) {
        const Money md = rs.money(QStringLiteral("md"));
        // md wins when it is not 0, else mc is taken; a line marked "false" then changes sign.
        // With md 0, mc 500 and that mark the share is -500.
        Money je = md.abs() > Money() ? md : rs.money(QStringLiteral("mc"));
        if (rs.str(QStringLiteral("coutsysver")) == QLatin1String("false")) je = -je;
        out.append({rs.str(QStringLiteral("cCashItem")), {}, je});
    }
    return out;
}

bool correctLineCash(DbConnection& db, int ibook, int iperiod, int isignseq, int ino_id, int inid,
                     const QList<CashItemRow>& asLoaded, const QList<CashItemRow>& rows, bool debitSide)
{
    // Every writer of the voucher's rows locks its lines first: from here to the commit nobody
    // else writes them or their cash-flow rows.
    QString lock = QStringLiteral("SELECT inid FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?");
    // SQLite has no FOR UPDATE clause, so it is added for the other databases alone.
    if (!db.isSqlite()) lock += QStringLiteral(" FOR UPDATE");
    bool lineThere = false;
    {
        DbRecordset rs = db.OpenRecordset(lock, {ibook, iperiod, isignseq, ino_id});
        // The loop runs through all lines, not just up to the wanted one, so the whole voucher is
        // read under the lock.
        for (; !rs.Eof(); rs.MoveNext())
            if (rs.integer(QStringLiteral("inid")) == inid) lineThere = true;
    }
    if (!lineThere) return false;
    // The comparison has to follow the lock. Made before it, another station could still change
    // the rows between the test and the replacement.
    if (cashKeys(storedLineCash(db, ibook, iperiod, isignseq, ino_id, inid)) != cashKeys(asLoaded)) return false;
    replaceLineCashRows(db, iperiod, isignseq, ino_id, inid, rows, debitSide);
    // The version goes up on all lines of the voucher, and a NULL version becomes 1.
    db.Execute(QStringLiteral("UPDATE GL_accvouch SET iverno = coalesce(iverno, 0) + 1 WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?"),
               {ibook, iperiod, isignseq, ino_id});
    return true;
}

bool saveCashItemsPosted(int inid, const QList<CashItemRow>& rows, bool debitSide)
{
    PzCallState& c = pzc();
    const PzHead& h = c.head;
    DbConnection& db = acc();
    QString versions;
    {
        DbTransaction tr(db);
        // A refusal leaves before the commit, and correctLineCash returns false ahead of its first
        // write. The work rows are read here, before writeWorkRows replaces them, because they
        // stand for the state that was loaded.
        if (!correctLineCash(db, h.ibook, h.iperiod, h.isignseq, h.ino_id, inid, workLineCash(db, inid), rows, debitSide)) return false;
        writeWorkRows(db, inid, rows);
        // Read before the commit, while the lines are still locked, so the versions belong to this
        // write and not to a later one from elsewhere.
        versions = StoredVersions(h.ibook, h.iperiod, h.isignseq, h.ino_id);
        tr.commit();
    }
    // The raised version is this window's own write.
    if (!c.storedVer.isEmpty()) c.storedVer = versions;
    return true;
}

void reloadLineCash(int inid)
{
    const PzHead& h = head();
    DbConnection& db = acc();
    const QList<CashItemRow> rows = storedLineCash(db, h.ibook, h.iperiod, h.isignseq, h.ino_id, inid);
    DbTransaction tr(db);
    writeWorkRows(db, inid, rows);
    tr.commit();
}

void replaceLineCashRows(DbConnection& db, int iperiod, int isignseq, int ino_id, int inid,
                         const QList<CashItemRow>& rows, bool debitSide)
{
    db.Execute(QStringLiteral("DELETE FROM GL_CashTable WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND inid = ?"),
               {iperiod, isignseq, ino_id, inid});
    // The other side is written as 0: on a debit line a share of 250 gives md 250 and mc 0.
    // storedLineCash depends on this when it picks the column that is not 0.
    for (const CashItemRow& r : rows)
        db.Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {iperiod, isignseq, ino_id, inid, r.code, (debitSide ? r.je : Money()).toDb(),
                    (debitSide ? Money() : r.je).toDb()});
}

} // namespace gl::pz

#include "PzCashFlow.h"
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
    return m.rounded(2).toString(2, true);
}

QString FormatMoney(const QVariant& v, bool blankZero)
{
    if (!v.isValid() || v.isNull()) return blankZero ? QString() : QStringLiteral("0");
    const QString t = v.toString();
    if (t.isEmpty()) return {};
    Money m;
    if (Money::tryParse(ToNum(t).trimmed(), m) && m.isZero()) return blankZero ? QString() : QStringLiteral("0");
    return StrToNum(t);
}

bool cellAmount(const QString& text, Money& out)
{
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
    for (Money m : rowsButLast) line -= m;
    return line;
}

static void writeWorkRows(DbConnection& db, int inid, const QList<CashItemRow>& rows)
{
    const QString t = pzc().tmpVouchCash;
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

void saveCashItemsPosted(int inid, const QList<CashItemRow>& rows, bool debitSide)
{
    const PzHead& h = head();
    DbConnection& db = acc();
    DbTransaction tr(db);
    replaceLineCashRows(db, h.iperiod, h.isignseq, h.ino_id, inid, rows, debitSide);
    writeWorkRows(db, inid, rows);
    tr.commit();
}

void replaceLineCashRows(DbConnection& db, int iperiod, int isignseq, int ino_id, int inid,
                         const QList<CashItemRow>& rows, bool debitSide)
{
    db.Execute(QStringLiteral("DELETE FROM GL_CashTable WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND inid = ?"),
               {iperiod, isignseq, ino_id, inid});
    for (const CashItemRow& r : rows)
        db.Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {iperiod, isignseq, ino_id, inid, r.code, (debitSide ? r.je : Money()).toDb(),
                    (debitSide ? Money() : r.je).toDb()});
}

} // namespace gl::pz

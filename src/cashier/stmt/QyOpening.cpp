// Company-side opening items of a bank account.
#include "QyOpening.h"
#include "platform/db/NumText.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

namespace gl::cashier {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT i_id, dbill_date, csign, isignseq, ino_id, inid, csettle, cn_id, md, mc, md_f, mc_f, dt_date, cdigest, iperiod,"
    " iflagbank FROM GL_accvouch ");
// Bank-journal lines of the account that take part in the reconciliation.
const QString kScope = QStringLiteral("WHERE ibook = 1 AND (iflag IS NULL OR iflag = 2) AND ccode = ? AND iperiod <> 20");

// Reads the current row of a query built on kSelect, which must supply the columns named here.
// With foreign set, debit and credit come from md_f and mc_f, otherwise from md and mc, so an item
// carries one pair of amounts and its caller has to remember which.
template <class Q>
QyItem itemOf(const Q& q, bool foreign)
{
    QyItem it;
    it.id = q.value(QStringLiteral("i_id")).toLongLong();
    it.date = q.date(QStringLiteral("dbill_date"));
    it.sign = q.str(QStringLiteral("csign")).trimmed();
    it.signSeq = q.integer(QStringLiteral("isignseq"));
    it.voucherNo = q.integer(QStringLiteral("ino_id"));
    it.rowNo = q.integer(QStringLiteral("inid"));
    it.settle = q.str(QStringLiteral("csettle")).trimmed();
    it.bill = q.str(QStringLiteral("cn_id")).trimmed();
    it.debit = q.money(foreign ? QStringLiteral("md_f") : QStringLiteral("md"));
    it.credit = q.money(foreign ? QStringLiteral("mc_f") : QStringLiteral("mc"));
    it.billDate = q.date(QStringLiteral("dt_date"));
    it.digest = q.str(QStringLiteral("cdigest")).trimmed();
    it.period = q.integer(QStringLiteral("iperiod"));
    it.tick = q.integer(QStringLiteral("iflagbank"));
    return it;
}

// Appends where to kSelect, so where must begin with WHERE and p must list its values in
// placeholder order. The closing i_id in the sort keeps the order fixed when date, type, voucher
// number and row number are equal.
QVector<QyItem> itemsOf(DbConnection& c, const QString& where, const QVariantList& p, bool foreign)
{
    QVector<QyItem> out;
    for (auto q = c.query(kSelect + where + QStringLiteral(" ORDER BY dbill_date, isignseq, ino_id, inid, i_id"), p); q.next();) {
        QyItem it = itemOf(q, foreign);
        // In foreign mode a voucher line is left out when both amounts are below raw 100 in size:
        // raw 99 and 0 is skipped, raw 100 or -100 on either side stays. Lines that are not
        // voucher lines are kept whatever their amounts.
        if (foreign && it.voucherLine() && it.debit.abs() < Money::fromRaw(100) && it.credit.abs() < Money::fromRaw(100)) continue;
        out.append(it);
    }
    return out;
}

// Binds an empty text as a null that still has the string type, so the column receives NULL rather
// than ''.
QVariant textOrNullQyOpening(const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

} // namespace

QVector<QyItem> loadQyOpening(DbConnection& c, const QString& code, const QDate& start, bool foreign)
{
    // The date test is strict: an item dated on the start day itself is not an opening item. A
    // NULL bdelete counts as not deleted.
    return itemsOf(c, kScope + QStringLiteral(" AND coalesce(bdelete, 0) = 0 AND dbill_date < ?"), {code, start}, foreign);
}

// Looks up by id alone, without the account and period limits of kScope. When it returns false,
// out is unchanged.
bool loadQyItem(DbConnection& c, qint64 id, bool foreign, QyItem& out)
{
    for (auto q = c.query(kSelect + QStringLiteral("WHERE i_id = ? AND coalesce(bdelete, 0) = 0"), {id}); q.next();) {
        out = itemOf(q, foreign);
        return true;
    }
    return false;
}

// Returns an empty string when the date is accepted, otherwise the message to show. A readable
// date is rewritten in the standard form even if it is then refused for being too late.
QString checkQyDate(QString& text, const QDate& start)
{
    text = text.trimmed();
    if (text.isEmpty()) return QStringLiteral("凭证日期不能为空");
    const QDate d = SysObject::TextToDate(text);
    if (!d.isValid()) return QStringLiteral("日期非法");
    text = SysObject::DateToText(d);
    // Without a valid start date there is no upper limit.
    if (start.isValid() && d >= start) return QStringLiteral("凭证日期不能大于或等于启用日期！");
    return {};
}

QString checkQyBillDate(QString& text)
{
    text = text.trimmed();
    if (text.isEmpty()) return {};
    const QDate d = SysObject::TextToDate(text);
    if (!d.isValid()) return QStringLiteral("日期非法");
    text = SysObject::DateToText(d);
    return {};
}

QString checkQyVoucherNo(QString& text)
{
    text = text.trimmed();
    if (text.isEmpty()) return {};
    int64_t n = 0;
    const bool ok = gl::parseInteger(text, n);
    if (!ok || n < 0) return QStringLiteral("凭证号非法");
    // 32767 itself is accepted, 32768 is refused.
    if (n > 32767) return QStringLiteral("凭证号超出最大值32767");
    return {};
}

// Keeps what stands before the first blank: "A Receipt" gives "A", and a text without a blank
// comes back trimmed.
QString qySignOf(const QString& text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank).trimmed();
}

QString checkQyRow(const QString& date, const QString& debit, const QString& credit, const QString& billDate)
{
    if (debit.trimmed().isEmpty() && credit.trimmed().isEmpty()) return QStringLiteral("借贷方不能同时为零");
    // This compares texts, not dates. It follows the calendar only if both are in the same
    // zero-padded, year-first form, as "2024.01.09" sorts before "2024.01.10", so both fields
    // should go through their date checks first.
    if (!billDate.trimmed().isEmpty() && billDate.trimmed() > date.trimmed()) return QStringLiteral("票据日期不能大于凭证日期");
    return {};
}

// Inserts when item.id is 0, otherwise updates that row. Returns an empty string on success or the
// message to show. The item is changed in place, and a null loaded skips the comparison with what
// the user first saw.
QString saveQyItem(SysObject& sys, const QString& code, QyItem& item, const QyItem* loaded, bool foreign)
{
    DbConnection& c = *sys.AccConn();
    // A voucher type that is not in the list of types is not stored.
    SignRec sign;
    if (!item.sign.isEmpty() && !sys.GetSign(item.sign, sign)) return QStringLiteral("凭证类别[%1]不存在！").arg(item.sign);
    DbTransaction tx(c);
    if (item.id != 0) {
        QyItem stored;
        // The row is locked before it is read, so the checks below judge the same state that the
        // update then overwrites.
        c.lockRows(QStringLiteral("GL_accvouch"), QStringLiteral("i_id = ?"), {item.id});
        if (!loadQyItem(c, item.id, foreign, stored)) return QStringLiteral("日记账期初中索引：%1 出错。").arg(item.id);
        if (stored.voucherLine()) return QStringLiteral("凭证中的分录不能在此修改");
        if (stored.tick != 0) return QStringLiteral("已勾对，不能修改");
        if (loaded && !(stored == *loaded)) return QStringLiteral("该行已被他人修改，请重新调入");
        // With no voucher type given, an existing row keeps its stored sequence number; with one,
        // the number comes from the type's record.
        if (item.sign.isEmpty()) item.signSeq = stored.signSeq;
    }
    if (!item.sign.isEmpty()) item.signSeq = sign.SignSeq;
    item.period = 21;
    item.rowNo = 1;
    item.tick = 0;
    const Money zero;
    // Only the pair chosen by foreign receives the amounts and the other is written as zero: a
    // foreign debit of 50 gives md 0 and md_f 50.
    const Money md = foreign ? zero : item.debit, mc = foreign ? zero : item.credit;
    const Money mdf = foreign ? item.debit : zero, mcf = foreign ? item.credit : zero;
    // An empty digest is stored as one blank; itemOf trims it away again on reading.
    const QString digest = item.digest.isEmpty() ? QStringLiteral(" ") : item.digest;
    // The order must match the first twelve placeholders of both statements below. The thirteenth
    // value is the account code for the insert and the id for the update.
    const QVariantList values{item.date,         textOrNullQyOpening(item.sign), item.signSeq, item.voucherNo, textOrNullQyOpening(item.settle),
                              textOrNullQyOpening(item.bill), md.toDb(),          mc.toDb(),    mdf.toDb(),     mcf.toDb(),
                              dateOrNull(item.billDate), digest};
    if (item.id == 0) {
        item.id = c.insertReturningId(
            QStringLiteral("INSERT INTO GL_accvouch (dbill_date, csign, isignseq, ino_id, csettle, cn_id, md, mc, md_f, mc_f, dt_date,"
                           " cdigest, ccode, iperiod, inid, idoc, ibook, nfrat, nd_s, nc_s, iflag, iflagbank, bdelete)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 21, 1, 0, 1, 0, 0, 0, NULL, NULL, 0)"),
            values + QVariantList{code});
    } else {
        c.Execute(QStringLiteral("UPDATE GL_accvouch SET dbill_date = ?, csign = ?, isignseq = ?, ino_id = ?, csettle = ?, cn_id = ?,"
                                 " md = ?, mc = ?, md_f = ?, mc_f = ?, dt_date = ?, cdigest = ?, iperiod = 21 WHERE i_id = ?"),
                  values + QVariantList{item.id});
    }
    tx.commit();
    item.digest = item.digest.trimmed();
    return {};
}

// The foreign flag must be the one loaded was read with, or the amounts compared come from
// different columns and an unchanged row can be reported as changed.
QString deleteQyItem(DbConnection& c, const QyItem& loaded, bool foreign)
{
    DbTransaction tx(c);
    QyItem stored;
    c.lockRows(QStringLiteral("GL_accvouch"), QStringLiteral("i_id = ?"), {loaded.id});
    if (!loadQyItem(c, loaded.id, foreign, stored)) return QStringLiteral("索引不到 Id =%1 的记录").arg(loaded.id);
    if (stored.tick != 0) return QStringLiteral("已勾对，不能删除");
    if (!(stored == loaded)) return QStringLiteral("该行已被他人修改，请重新调入");
    // A voucher line stays in the table and is only marked, which hides it from both loaders here.
    // Other lines are removed, provided they carry period 21.
    if (stored.voucherLine())
        c.Execute(QStringLiteral("UPDATE GL_accvouch SET bdelete = 1 WHERE i_id = ?"), {loaded.id});
    else
        c.Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE i_id = ? AND iperiod = 21"), {loaded.id});
    tx.commit();
    return {};
}

} // namespace gl::cashier

/*
 * Loads the settlement fields of the shown voucher from the entry-line table, checks single cells,
 * and writes the edited rows back together with the cashier's signature. Rows travel as cell
 * texts, where an empty text stands for NULL in both directions. The checks store nothing in the
 * voucher, so the edited texts reach the database only through the save. The save depends on the
 * shared call state and voucher head: they supply the key and the line versions seen at loading,
 * and they are updated only after a commit.
 */
#include "PzSettle.h"
#include "PzSign.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "voucher/PzCheque.h"
#include "voucher/PzEngine.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"

namespace gl::pz {

// The inner join to the chart supplies the account flags that choose the lines, so a line whose
// account is not in the chart yields no row. With missingOnly, two selections are joined by UNION,
// and ORDER BY 1 sorts the combined result by its first column, inid.
QList<SettleRow> settleRows(bool missingOnly)
{
    const QString t = DbConnection::checkedIdentifier(pzc().tmpAccVouch);
    const QString cols = QStringLiteral("SELECT a.inid, a.cdigest, a.ccode, a.md, a.mc, a.csettle, a.cn_id, a.dt_date, b.ccode_name FROM %1 a "
                                        "INNER JOIN code b ON a.ccode = b.ccode ").arg(t);
    const QString sql = missingOnly
        ? cols + QStringLiteral("WHERE b.bbank = 1 AND NOT (b.bcus = 1 OR b.bsup = 1) AND (a.csettle IS NULL OR a.cn_id IS NULL OR a.dt_date IS NULL) "
                                "UNION ") + cols +
              QStringLiteral("WHERE b.bbank <> 1 AND (b.bcus = 1 OR b.bsup = 1) AND (a.cn_id IS NULL OR a.dt_date IS NULL) ORDER BY 1")
        : cols + QStringLiteral("WHERE b.bbank = 1 OR b.bcus = 1 OR b.bsup = 1 ORDER BY a.inid");
    QList<SettleRow> out;
    DbRecordset rs = acc().OpenRecordset(sql);
    for (; !rs.Eof(); rs.MoveNext()) {
        SettleRow r;
        r.inid = rs.integer(QStringLiteral("inid"));
        r.digest = rs.str(QStringLiteral("cdigest"));
        r.ccode = rs.str(QStringLiteral("ccode"));
        r.codeName = rs.str(QStringLiteral("ccode_name"));
        r.md = rs.money(QStringLiteral("md"));
        r.mc = rs.money(QStringLiteral("mc"));
        r.csettle = rs.str(QStringLiteral("csettle"));
        r.cn_id = rs.str(QStringLiteral("cn_id"));
        r.dt_date = rs.isNull(QStringLiteral("dt_date")) ? QString() : DateToText(rs.date(QStringLiteral("dt_date")));
        // A line with md 0 and mc 500 gets flag 1, one with md 500 and mc 0 gets flag 0.
        r.flag = r.mc.isZero() ? 0 : 1;
        out << r;
    }
    return out;
}

// An empty cell is accepted in every column, so a field can be cleared, and columns other than 4
// and 7 pass unchecked. A method must exist and be a lowest-level one, and the line's account must
// be a bank account.
QString checkSettleCell(const SettleRow& row, int col, const QString& text, const QString& voucherDate)
{
    const QString t = text.trimmed();
    if (col == 4 && !t.isEmpty()) {
        if (!pzsys().km(row.ccode).isBank) return QStringLiteral("非银行科目不能填结算方式!");
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT bSSEnd FROM SettleStyle WHERE cSSCode = ?"), {t});
        if (rs.Eof()) return QStringLiteral("输入的结算方式号不对!");
        if (rs.integer(QStringLiteral("bSSEnd")) == 0) return QStringLiteral("结算方式非末级!");
    }
    if (col == 7 && !t.isEmpty()) {
        QString d = t;
        if (!IsDateText(d)) return QStringLiteral("非法日期！");
        // The voucher's own date is still accepted: with a voucher of 2024-03-15, a bill of the
        // 15th passes and one of the 16th is refused.
        if (TextToDate(d) > TextToDate(voucherDate)) return QStringLiteral("发生日期不能大于制单日期!");
    }
    return {};
}

// Method and date come from the row, but the number comes from billNo, so the row must already
// hold the current method and date while its cn_id may still be the old one.
bool settleChequeCheck(const SettleRow& row, const QString& billNo)
{
    if (row.flag != 1) return true;
    PzLine l;
    l.inid = row.inid;
    l.ccode = row.ccode;
    l.mc = row.md.isZero() ? row.mc : row.md; // the amount column
    l.csettle = row.csettle;
    l.cn_id = billNo.trimmed();
    l.dt_date = TextToDate(row.dt_date);
    return RegisterCheque(l);
}

SettleSave saveSettlement(const QList<SettleRow>& rows, QString* error)
{
    if (rows.isEmpty()) return SettleSave::Saved;
    PzCallState& c = pzc();
    PzHead& h = head();
    DbConnection& db = acc();
    auto tell = [error](const QString& t) {
        if (error) *error = t;
    };
    // Declared outside the try block, so the reservation outlives the transaction and is released
    // only after the commit or rollback. It is taken quietly, and the holder's text goes to the
    // caller through error.
    SignReservation lock(pzsys(), h.iperiod, h.csign, h.ino_id, c.authId, false);
    if (!lock.held()) {
        tell(lock.heldText());
        return SettleSave::Held;
    }
    const QString t = DbConnection::checkedIdentifier(c.tmpAccVouch);
    // Blank texts are bound as typed NULLs, because the missingOnly selection looks for IS NULL
    // and would not find an empty string.
    auto val = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s.trimmed()); };
    auto date = [](const QString& s) {
        const QDate d = TextToDate(s.trimmed());
        return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
    };
    const QString op = pzsys().userName();
    QString written;
    try {
        DbTransaction tr(db);
        // The lines as the window loaded them, or nothing: on a server they stay locked from
        // here to the commit.
        if (StoredVersions(h.ibook, h.iperiod, h.isignseq, h.ino_id, true) != c.storedVer) {
            tell(ChangedMeanwhileText());
            return SettleSave::Changed; // rolled back
        }
        // Both tables are written through the same connection and transaction, so a refused
        // signature further down also undoes the field changes. Raising iverno makes the write
        // visible to stations that compare line versions.
        for (const SettleRow& r : rows) {
            db.Execute(QStringLiteral("UPDATE GL_accvouch SET csettle = ?, cn_id = ?, dt_date = ?, iverno = coalesce(iverno, 0) + 1 WHERE iperiod = ? AND csign = ? AND ino_id = ? AND inid = ?"),
                       {val(r.csettle), val(r.cn_id), date(r.dt_date), h.iperiod, h.csign, h.ino_id, r.inid});
            db.Execute(QStringLiteral("UPDATE %1 SET csettle = ?, cn_id = ?, dt_date = ? WHERE inid = ?").arg(t),
                       {val(r.csettle), val(r.cn_id), date(r.dt_date), r.inid});
        }
        // Signed only while nobody signed, voided or marked it meanwhile.
        if (db.Execute(QStringLiteral("UPDATE GL_accvouch SET ccashier = ?, iverno = coalesce(iverno, 0) + 1 WHERE iperiod = ? AND csign = ? AND ino_id = ? AND ccashier IS NULL "
                                      "AND iflag IS NULL AND ibook = 0"),
                       {op, h.iperiod, h.csign, h.ino_id}) <= 0)
            throw DbError(0, QStringLiteral("当前凭证已签字，不能进行修改！"));
        // Read after the last update and before the commit, so the versions include this save's
        // own increments.
        written = StoredVersions(h.ibook, h.iperiod, h.isignseq, h.ino_id);
        tr.commit();
    } catch (const DbError& e) {
        tell(e.description());
        return SettleSave::Failed;
    }
    // Without the new versions, the next save from this window would take its own earlier write
    // for a change by another station and return Changed.
    c.storedVer = written;
    h.ccashier = op;
    return SettleSave::Saved;
}

} // namespace gl::pz

/*
 * Audits accounting vouchers, takes audits back, and marks vouchers in error, one at a time or as
 * a batch over a list of keys. An audit reserves the voucher for this station, reads its first
 * line again, tests it, and then writes under the exclusive task. Each write is an UPDATE whose
 * WHERE clause repeats the expected state, so a voucher changed in between matches no row and
 * counts as not written. Single calls report through message boxes and a PzResult, while batch
 * calls gather counts and result rows. State is read from the first line but written to every line
 * of the voucher.
 */
#include "PzAudit.h"

#include "platform/ui/Captions.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzNumber.h"
#include "voucher/PzRights.h"
#include "voucher/PzSession.h"

#include <QElapsedTimer>
#include <QThread>

namespace gl::pz {

namespace {
// Empty unless set through setAuditWriteHook. It runs after the checks and before the audit write,
// which is the gap the guarded UPDATE and the comparison under row locks cover.
std::function<void(const VoucherKey&)> g_writeHook;

int msg(const QString& text, int style = ui::vbInformation) { return ui::MsgBox(text, style, kPzTitle); }

// The order must match the placeholders of kKeyWhere. Statements with a placeholder in the SET
// part prepend its value, and those with a further condition append it.
QVariantList keyParams(const VoucherKey& k) { return {k.ibook, k.iperiod, k.isignseq, k.ino_id}; }
// Starts with a space so it can be joined straight to a statement. auditVoucher cuts the first 7
// characters (" WHERE ") to get the bare condition for its row locks, so a change to this prefix
// must be made there too.
const QString kKeyWhere = QStringLiteral(" WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?");

// The first line of the voucher; invalid recordset when the voucher is gone.
DbRecordset firstLine(DbConnection& db, const VoucherKey& k)
{
    return db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch") + kKeyWhere + QStringLiteral(" ORDER BY inid LIMIT 1"), keyParams(k));
}

// Maps NULL, the normal state, to 255 so that callers can compare plain integers: 1 is void, 2 is
// marked in error.
int flagOf(const DbRecordset& rs) { return rs.isNull(QStringLiteral("iflag")) ? 255 : rs.integer(QStringLiteral("iflag")); }

// Called before the tests, so the caller gets the current flags even when the action is then
// refused. A null out means the caller does not want them.
void fillFlags(const DbRecordset& rs, PzFlags* out)
{
    if (!out) return;
    out->ccheck = rs.str(QStringLiteral("ccheck"));
    out->ccashier = rs.str(QStringLiteral("ccashier"));
    out->cbill = rs.str(QStringLiteral("cbill"));
    out->iflag = flagOf(rs);
}

// Completes type and date of a key from its first line.
void complete(VoucherKey& k, const DbRecordset& rs)
{
    // Values the caller already set win; only a blank type or an invalid date is taken from the
    // row.
    if (k.csign.isEmpty()) k.csign = rs.str(QStringLiteral("csign"));
    if (!k.dbill_date.isValid()) k.dbill_date = rs.date(QStringLiteral("dbill_date"));
}

// Completes a key from its first line, reserves the voucher for this station and gives the
// reservation back when it goes out of scope.
struct VoucherHold {
    PzSession& s;
    VoucherKey k;
    PzResult result = PzResult::Done;
    bool held = false;
    VoucherHold(PzSession& session, DbConnection& db, const VoucherKey& key, const QString& authId) : s(session), k(key)
    {
        // The reservation is made by period, type and number, so a key without a type needs the
        // first line before it can be locked. A key that has its type skips this read, which is
        // why users of the hold test for a missing voucher themselves.
        if (k.csign.isEmpty()) {
            DbRecordset rs = firstLine(db, k);
            if (rs.Eof()) {
                result = PzResult::NotFound;
                return;
            }
            complete(k, rs);
        }
        held = s.lockVouch(k.iperiod, k.csign, k.ino_id, authId);
        if (!held) result = PzResult::Refused;
    }
    ~VoucherHold()
    {
        // Only a reservation obtained here is given back; after NotFound or Refused there is
        // nothing to release.
        if (held) s.unlockVouch(k.iperiod, k.csign, k.ino_id, false);
    }
    // A copy would give the same reservation back twice.
    VoucherHold(const VoucherHold&) = delete;
    VoucherHold& operator=(const VoucherHold&) = delete;
};

// Runs one guarded update in a transaction; true when it changed the voucher.
bool writeGuarded(DbConnection& db, const QString& sql, const QVariantList& params)
{
    try {
        DbTransaction tr(db);
        const qint64 n = db.Execute(sql, params);
        // Leaves without the commit. No row matched, so one of the conditions in the WHERE clause
        // no longer holds.
        if (n <= 0) return false; // changed meanwhile by another station
        tr.commit();
        return true;
    } catch (const DbError&) {
        // A database error and a lost race look the same to the caller, which reports both as a
        // failed write.
        return false;
    }
}

// How long an audit write waits for the exclusive task before it is refused.
constexpr qint64 kAuditTaskWaitMs = 3000;

// The exclusive task around audit writes (posting and tidying stay out meanwhile). Another
// station's audit write holds it for one short update: the write waits for it a moment instead
// of failing the voucher, so two stations auditing at once both get through.
struct AuditTask {
    PzSession& s;
    bool held = false;
    explicit AuditTask(PzSession& ss) : s(ss)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // The argument -1 takes the task and 0 in the destructor gives it back. The attempt
            // comes before the time test, so the task is tried at least once.
            held = s.taskExec(QStringLiteral("SYSLOCK4"), -1);
            if (held) break;
            // A failed attempt is expected while waiting, so its error must not stay behind in the
            // session.
            s.clearError();
            if (waited.elapsed() >= kAuditTaskWaitMs) break;
            // Pauses 20 ms between attempts, and this blocks the calling thread for up to about
            // kAuditTaskWaitMs. Callers must test held before they write.
            QThread::msleep(20);
        }
    }
    ~AuditTask()
    {
        if (held) s.taskExec(QStringLiteral("SYSLOCK4"), 0);
        s.clearError();
    }
};

// With audit per maker, the operator needs the right on the voucher's maker; the same right
// governs audit, marking in error and clearing the mark.
bool auditByUser(PzSession& s)
{
    return s.option(QStringLiteral("GL"), QStringLiteral("bProofVert")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}
// The maker right is looked up only when the option is on; otherwise any maker passes.
bool mayAuditMaker(PzSession& s, const QString& biller) { return !auditByUser(s) || CheckBillerRight(s, biller); }
QString noRightText(const QString& biller) { return QStringLiteral("你没有权限审核[") + biller + QStringLiteral("]填制的凭证"); }

// The two statements take different parameters: the valid form starts with the auditor's name for
// ccheck, the other has only the four key values. Both demand an unaudited, unflagged, unposted
// voucher. iverno goes up with each write, for example from NULL to 1 or from 3 to 4.
QString auditSql(bool valid)
{
    return valid ? QStringLiteral("UPDATE GL_accvouch SET iflag = NULL, ccheck = ?, iverno = coalesce(iverno, 0) + 1") + kKeyWhere +
                       QStringLiteral(" AND ccheck IS NULL AND iflag IS NULL AND ibook = 0")
                 : QStringLiteral("UPDATE GL_accvouch SET iflag = 2, iverno = coalesce(iverno, 0) + 1") + kKeyWhere +
                       QStringLiteral(" AND ccheck IS NULL AND iflag IS NULL AND ibook = 0");
}
} // namespace

QString batchDateText(const QDate& d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }
// Pads the number to four digits: type "A" with 12 gives "A-0012", while 12345 is kept whole as
// "A-12345".
QString batchNumberText(const QString& csign, int no) { return csign + QLatin1Char('-') + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')); }
QString busyText() { return QStringLiteral("网络上有其他人正在保存凭证，请稍候再试......"); }
QString changedBeforeAuditText()
{
    return QStringLiteral("此凭证在调入后已被其他操作员修改、审核、签字、作废或删除，本次审核未能保存。");
}

// Replaces the previous hook; an empty function switches it off.
void setAuditWriteHook(std::function<void(const VoucherKey&)> hook) { g_writeHook = std::move(hook); }
void runAuditWriteHook(const VoucherKey& k)
{
    if (g_writeHook) g_writeHook(k);
}

QList<VoucherKey> keysOfList(const DbRecordset& list)
{
    QList<VoucherKey> out;
    if (!list.isValid()) return out;
    // The walk moves the clone, so the list's own position is left alone.
    DbRecordset c = list.Clone();
    for (c.MoveFirst(); !c.Eof(); c.MoveNext()) {
        VoucherKey k;
        k.ibook = c.integer(QStringLiteral("ibook"));
        k.iperiod = c.integer(QStringLiteral("iperiod"));
        k.isignseq = c.integer(QStringLiteral("isignseq"));
        k.ino_id = c.integer(QStringLiteral("ino_id"));
        // Type and date are optional columns. Where they are missing the fields stay blank and are
        // completed later from the voucher's first line.
        if (c.hasColumn(QStringLiteral("csign"))) k.csign = c.str(QStringLiteral("csign"));
        if (c.hasColumn(QStringLiteral("dbill_date"))) k.dbill_date = c.date(QStringLiteral("dbill_date"));
        out << k;
    }
    return out;
}

void clearStationReservations(PzSession& s)
{
    // Removes every reservation of this station, not just that of one voucher. Each table has its
    // own try block, so a failure on the first does not keep the second from being cleared, and no
    // failure reaches the caller.
    for (const char* t : {"GL_mvcontrol", "GL_mvocontrol"}) {
        try {
            s.accConn()->Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {s.stationId()});
        } catch (...) {
        }
    }
}

// A voucher is valid when it has lines, each line uses an existing end account and has an amount,
// and the totals agree and are not zero. Debit 100 against credits 60 and 40 passes; against 60
// and 30 it fails.
bool CheckVouchers(PzSession& s, const VoucherKey& k)
{
    DbRecordset rs = s.accConn()->OpenRecordset(QStringLiteral("SELECT ccode, md, mc FROM GL_accvouch") + kKeyWhere + QStringLiteral(" ORDER BY inid"),
                                                keyParams(k));
    if (rs.Eof()) return false;
    Money debit, credit;
    for (; !rs.Eof(); rs.MoveNext()) {
        const KmInfo km = s.km(rs.str(QStringLiteral("ccode")));
        if (!km.exists || !km.isEnd) return false;
        const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
        if (md.isZero() && mc.isZero()) return false;
        debit += md;
        credit += mc;
    }
    // The zero test rejects lines that cancel out, such as debits of 100 and -100 with no credit.
    return debit == credit && !debit.isZero();
}

// Done means audited. MarkedError means the write also succeeded, but the voucher failed its check
// and now carries the error mark. Refused leaves the voucher as it was, and Failed means that
// nothing was written. The reservation is held until the function returns, whichever way it
// leaves.
PzResult auditVoucher(PzSession& s, const VoucherKey& key, const QString& authId, const VoucherCheck& check, PzFlags* out,
                      const StillAsCompared& stillAsCompared)
{
    DbConnection& db = *s.accConn();
    VoucherHold hold(s, db, key, authId);
    if (hold.result != PzResult::Done) return hold.result;
    const VoucherKey& k = hold.k;

    // Read under the reservation, so the tests below see the state as of now and not that of the
    // caller's list.
    DbRecordset rs = firstLine(db, k);
    if (rs.Eof()) return PzResult::NotFound;
    fillFlags(rs, out);
    const QString op = s.userName();
    if (!rs.isNull(QStringLiteral("ccheck"))) {
        msg(QStringLiteral("已复核凭证不需再次复核"));
        return PzResult::Refused;
    }
    const int iflag = flagOf(rs);
    if (iflag == 1) {
        msg(QStringLiteral("此凭证已作废,不能复核"));
        return PzResult::Refused;
    }
    if (iflag == 2) {
        msg(QStringLiteral("此凭证有错,不能复核"));
        return PzResult::Refused;
    }
    const QString biller = rs.str(QStringLiteral("cbill"));
    if (biller == op) {
        msg(QStringLiteral("制单人与审核人不能同为一人"));
        return PzResult::Refused;
    }
    if (!mayAuditMaker(s, biller)) {
        msg(noRightText(biller));
        return PzResult::Refused;
    }
    // A check passed in replaces CheckVouchers entirely. It runs before the exclusive task is
    // taken, so a slow check does not keep other stations waiting.
    const bool valid = check ? check() : CheckVouchers(s, k);
    runAuditWriteHook(k);
    AuditTask task(s);
    QVariantList p = keyParams(k);
    // Must go with the same valid value that is passed to auditSql, or the number of parameters
    // would not match the placeholders.
    if (valid) p.prepend(op);
    bool changed = false;
    bool written = false;
    if (task.held) {
        try {
            DbTransaction tr(db);
            // What was compared is what is audited: the lines stay locked from the check to the
            // commit, so no other station can change them in between.
            if (stillAsCompared) {
                db.lockRows(QStringLiteral("GL_accvouch"), kKeyWhere.mid(7), keyParams(k));
                // The comparison has to follow the row locks; made earlier, its answer could be
                // outdated by the time of the UPDATE.
                changed = !stillAsCompared();
            }
            // Zero rows skips the commit and leaves written false, which ends in the busy message.
            if (!changed && db.Execute(auditSql(valid), p) > 0) {
                tr.commit();
                written = true;
            }
        } catch (const DbError&) {
            written = false;
        }
    }
    // Told once the transaction is closed.
    if (changed) {
        msg(changedBeforeAuditText(), ui::vbExclamation);
        return PzResult::Refused;
    }
    if (!written) {
        msg(busyText(), ui::vbOKOnly);
        return PzResult::Failed;
    }
    // The caller's flags follow only after the commit, so they match what is stored.
    if (out) {
        if (valid) out->ccheck = op;
        else out->iflag = 2;
    }
    return valid ? PzResult::Done : PzResult::MarkedError;
}

PzResult cancelAudit(PzSession& s, const VoucherKey& key, PzFlags* out)
{
    DbConnection& db = *s.accConn();
    // Read by the voucher's own key: a voucher posted since it was listed is refused.
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ? ORDER BY inid LIMIT 1"),
                                      {key.iperiod, key.isignseq, key.ino_id});
    if (rs.Eof()) return PzResult::NotFound;
    fillFlags(rs, out);
    const QString op = s.userName();
    const QString ccheck = rs.str(QStringLiteral("ccheck"));
    // Covers both a NULL and an empty auditor name.
    if (ccheck.isEmpty()) {
        msg(QStringLiteral("此凭证没复核"));
        return PzResult::Refused;
    }
    if (!rs.isNull(QStringLiteral("iflag"))) {
        msg(QStringLiteral("此凭证已作废,不能复核"));
        return PzResult::Refused;
    }
    if (ccheck != op) {
        msg(QStringLiteral("只能由复核人本人取消复核"));
        return PzResult::Refused;
    }
    if (rs.integer(QStringLiteral("ibook")) != 0) {
        msg(QStringLiteral("已记账凭证不能取消审核"));
        return PzResult::Refused;
    }
    AuditTask task(s);
    VoucherKey k = key;
    // The row was just found unposted, but the caller's key may carry another ibook. With 0 in the
    // key the UPDATE also misses a voucher that gets posted after the read.
    k.ibook = 0;
    QVariantList p = keyParams(k);
    // Binds the trailing ccheck condition, so only an audit by this operator is removed.
    p << op;
    const bool ok = task.held &&
                    writeGuarded(db, QStringLiteral("UPDATE GL_accvouch SET ccheck = NULL, iverno = coalesce(iverno, 0) + 1") + kKeyWhere + QStringLiteral(" AND ccheck = ?"), p);
    if (!ok) {
        msg(busyText(), ui::vbOKOnly);
        return PzResult::Failed;
    }
    if (out) out->ccheck.clear();
    clearStationReservations(s);
    return PzResult::Done;
}

// Works as a switch: an unflagged voucher gets the error mark, and one already marked loses it.
// Audited and void vouchers are refused.
PzResult markError(PzSession& s, const VoucherKey& key, const QString& authId, PzFlags* out)
{
    DbConnection& db = *s.accConn();
    VoucherHold hold(s, db, key, authId);
    if (hold.result != PzResult::Done) return hold.result;
    const VoucherKey& k = hold.k;
    DbRecordset rs = firstLine(db, k);
    if (rs.Eof()) return PzResult::NotFound;
    fillFlags(rs, out);
    if (!rs.isNull(QStringLiteral("ccheck"))) {
        msg(QStringLiteral("已复核凭证不能标错"));
        return PzResult::Refused;
    }
    const int iflag = flagOf(rs);
    if (iflag == 1) {
        msg(QStringLiteral("此凭证已作废,不需标错"));
        return PzResult::Refused;
    }
    const QString biller = rs.str(QStringLiteral("cbill"));
    if (!mayAuditMaker(s, biller)) {
        msg(noRightText(biller));
        return PzResult::Refused;
    }
    // Each direction has its own guard in the WHERE clause, so if another station switched the
    // mark first, no row matches and the mark is not turned back by accident.
    const bool clear = iflag == 2;
    const QString sql = clear ? QStringLiteral("UPDATE GL_accvouch SET ccheck = NULL, iflag = NULL, iverno = coalesce(iverno, 0) + 1") + kKeyWhere + QStringLiteral(" AND iflag = 2")
                              : QStringLiteral("UPDATE GL_accvouch SET iflag = 2, iverno = coalesce(iverno, 0) + 1") + kKeyWhere + QStringLiteral(" AND iflag IS NULL AND ccheck IS NULL");
    if (!writeGuarded(db, sql, keyParams(k))) {
        msg(busyText(), ui::vbOKOnly);
        return PzResult::Failed;
    }
    if (out) {
        // 255 is the value flagOf gives for NULL, so the caller sees the same as after a fresh
        // read.
        out->iflag = clear ? 255 : 2;
        if (clear) out->ccheck.clear();
    }
    return PzResult::Done;
}

// Shows no message boxes: each voucher that is not audited becomes a row with its reason, and the
// run goes on. A voucher that is gone or cannot be read at first is left out of the counts.
BatchResult batchAudit(PzSession& s, const QList<VoucherKey>& list, const QString& authId, const BatchProgress& progress)
{
    BatchResult r;
    r.caption = QStringLiteral("成批审核结果表");
    DbConnection& db = *s.accConn();
    const QString op = s.userName();
    // Validation is on unless the option reads exactly "False". When it is off, each voucher that
    // gets this far is audited as valid.
    const bool validate = s.option(QStringLiteral("GL"), QStringLiteral("bPzPSCheckRight")) != QLatin1String("False");
    const bool byUser = auditByUser(s);
    // Taken by value, because complete() fills in type and date for the lock and the result rows.
    for (VoucherKey k : list) {
        // Asked before each voucher; a false answer ends the run, and what was already audited
        // stays.
        if (progress && !progress(k)) {
            r.stopped = true;
            break;
        }
        DbRecordset rs;
        try {
            rs = firstLine(db, k);
        } catch (const DbError&) {
            continue;
        }
        if (rs.Eof()) continue; // gone: neither counted nor listed
        complete(k, rs);
        ++r.selected;
        auto fail = [&](const QString& reason) {
            ++r.failed;
            r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), reason};
        };
        const QString biller = rs.str(QStringLiteral("cbill"));
        if (!rs.isNull(QStringLiteral("ccheck"))) {
            ++r.already;
            r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), QStringLiteral("已审核")};
            continue;
        }
        // Tested before the reservation, so the operator's own vouchers are never locked.
        if (biller == op) {
            fail(QStringLiteral("同一人"));
            continue;
        }
        if (!s.lockVouch(k.iperiod, k.csign, k.ino_id, authId)) {
            fail(LockedRowText(s.lockHolder()));
            continue;
        }
        // Read again under the reservation: another station may have written meanwhile.
        rs = firstLine(db, k);
        if (rs.Eof()) {
            // Deleted between the two reads, so it is taken out of the count again.
            --r.selected;
        } else if (!rs.isNull(QStringLiteral("ccheck"))) {
            ++r.already;
            r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), QStringLiteral("已审核")};
        } else if (flagOf(rs) != 255) {
            fail(flagOf(rs) == 2 ? QStringLiteral("有错误") : QStringLiteral("已作废"));
        } else if (byUser && !CheckBillerRight(s, biller)) {
            fail(QStringLiteral("没权审核"));
        } else {
            const bool valid = !validate || CheckVouchers(s, k);
            runAuditWriteHook(k);
            // Taken anew for each voucher, so other stations can get their writes in between two
            // vouchers of a long batch.
            AuditTask task(s);
            QVariantList p = keyParams(k);
            if (valid) p.prepend(op);
            // An invalid voucher whose write succeeds is now marked in error in the database, yet
            // it counts as failed because it was not audited.
            if (!task.held || !writeGuarded(db, auditSql(valid), p)) fail(QStringLiteral("暂不能更新"));
            else if (valid) ++r.done;
            else fail(QStringLiteral("凭证不合法"));
        }
        // Each branch of the chain above ends here; the earlier continue paths hold no
        // reservation.
        s.unlockVouch(k.iperiod, k.csign, k.ino_id, false);
    }
    // Each selected voucher falls into exactly one group, so 5 selected can be 1 already audited,
    // 3 done and 1 failed.
    r.summary << QStringLiteral("本次共选择[ %1 ]张凭证进行审核").arg(r.selected)
              << QStringLiteral("原已审核凭证有[ %1 ]张").arg(r.already)
              << QStringLiteral("本次审核成功的凭证有[ %1 ]张").arg(r.done);
    if (r.failed > 0) r.summary << QStringLiteral("本次未能审核的凭证有[ %1 ]张").arg(r.failed);
    return r;
}

BatchResult batchCancelAudit(PzSession& s, const QList<VoucherKey>& list, const BatchProgress& progress)
{
    BatchResult r;
    r.caption = QStringLiteral("成批取消审核结果表");
    DbConnection& db = *s.accConn();
    const QString op = s.userName();
    // Counts the whole list up front, so vouchers that are gone, or that come after a stop, are
    // still in this total. batchAudit counts as it goes.
    r.selected = int(list.size());
    for (VoucherKey k : list) {
        if (progress && !progress(k)) {
            r.stopped = true;
            break;
        }
        DbRecordset rs;
        try {
            rs = db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ? ORDER BY inid LIMIT 1"),
                                  {k.iperiod, k.isignseq, k.ino_id});
        } catch (const DbError&) {
            continue;
        }
        if (rs.Eof()) continue;
        complete(k, rs);
        auto fail = [&](const QString& reason) {
            ++r.failed;
            r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), reason};
        };
        const QString ccheck = rs.str(QStringLiteral("ccheck"));
        if (rs.isNull(QStringLiteral("ccheck"))) {
            // An unaudited voucher is only counted; it gets no result row.
            ++r.already;
        } else if (ccheck != op) {
            fail(QStringLiteral("应由本人取消审核"));
        } else if (rs.integer(QStringLiteral("ibook")) != 0) {
            fail(QStringLiteral("已记账"));
        } else {
            AuditTask task(s);
            // Same guard as in cancelAudit: the UPDATE matches only while the voucher is unposted
            // and still audited by this operator.
            k.ibook = 0;
            QVariantList p = keyParams(k);
            p << op;
            if (task.held && writeGuarded(db, QStringLiteral("UPDATE GL_accvouch SET ccheck = NULL, iverno = coalesce(iverno, 0) + 1") + kKeyWhere + QStringLiteral(" AND ccheck = ?"), p))
                ++r.done;
            else
                fail(QStringLiteral("暂不能更新"));
        }
    }
    // Runs once after the loop, also when progress stopped it early.
    clearStationReservations(s);
    r.summary << QStringLiteral("本次共选择[ %1 ]张凭证进行取消审核").arg(r.selected)
              << (r.failed > 0 ? QStringLiteral("原未审核凭证有[ %1]张") : QStringLiteral("原未审核凭证有[ %1 ]张")).arg(r.already)
              << QStringLiteral("本次取消成功的凭证有[ %1 ]张").arg(r.done);
    if (r.failed > 0) r.summary << QStringLiteral("本次未能取消审核的凭证有[ %1 ]张").arg(r.failed);
    return r;
}

} // namespace gl::pz

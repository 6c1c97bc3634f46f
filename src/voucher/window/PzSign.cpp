/*
 * Puts cashier and supervisor signatures on vouchers and removes them, singly or over a list, and
 * voids or restores the shown voucher. The cashier's name is stored on the voucher's lines in
 * GL_accvouch, the supervisor's in a separate gl_ltdata1 row, so most steps branch on master.
 * Signing completes the key, reserves the voucher, reads it again, checks it, and then writes with
 * a statement that repeats key conditions in its WHERE clause. A write that touches no row counts
 * as failed, which catches changes made between check and write. Single commands report by message
 * box, batch runs by result rows and counters.
 */
#include "PzSign.h"
#include "platform/ui/Captions.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzNumber.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"

namespace gl::pz {

namespace {
int msgPzSign(const QString& text, int style = ui::vbInformation) { return ui::MsgBox(text, style, kPzTitle); }

// The placeholders follow the order of keyParamsPzSign, so the two must be changed together.
const QString kPzSignKeyWhere = QStringLiteral(" WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ?");
QVariantList keyParamsPzSign(const VoucherKey& k) { return {k.ibook, k.iperiod, k.isignseq, k.ino_id}; }

// The line with the lowest inid stands for the whole voucher when flags and signatures are
// checked. An empty recordset means no voucher has this key, and ibook is part of that key.
DbRecordset firstLinePzSign(DbConnection& db, const VoucherKey& k)
{
    return db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch") + kPzSignKeyWhere + QStringLiteral(" ORDER BY inid LIMIT 1"), keyParamsPzSign(k));
}

// The supervisor's name on the voucher, "" when not signed.
QString masterOf(DbConnection& db, const VoucherKey& k)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT cMaster FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"),
                                 {k.iperiod, k.isignseq, k.ino_id});
    return v.isNull() ? QString() : v.toString().trimmed();
}

// f returns the number of rows it wrote. Zero rows and a DbError both give false without a commit,
// so callers cannot tell a lost race from a database failure and show the same busy text for both.
bool run(DbConnection& db, const std::function<qint64()>& f)
{
    try {
        DbTransaction tr(db);
        if (f() <= 0) return false;
        tr.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Writes the supervisor's row: an unposted voucher without a signature gets the name.
qint64 writeMaster(DbConnection& db, const VoucherKey& k, const QString& op)
{
    const QVariantList p{k.iperiod, k.isignseq, k.ino_id};
    const QVariant has = db.scalar(QStringLiteral("SELECT count(*) FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"), p);
    // A row may exist with an empty name, so its presence alone is no signature. The update fills
    // only a blank name; if another supervisor's name is there by then, it returns 0 and run
    // reports failure.
    if (has.toInt() == 0)
        return db.Execute(QStringLiteral("INSERT INTO gl_ltdata1 (iperiod, isignseq, ino_id, cMaster) VALUES (?, ?, ?, ?)"),
                          {k.iperiod, k.isignseq, k.ino_id, op});
    return db.Execute(QStringLiteral("UPDATE gl_ltdata1 SET cMaster = ? WHERE iperiod = ? AND isignseq = ? AND ino_id = ? "
                                     "AND (cMaster IS NULL OR cMaster = '')"),
                      {op, k.iperiod, k.isignseq, k.ino_id});
}

// Removes the supervisor's row of an unposted voucher signed by op.
qint64 deleteMaster(DbConnection& db, const VoucherKey& k, const QString& op)
{
    // The name condition keeps another supervisor's signature in place, and the EXISTS condition
    // needs a voucher line with ibook 0. If either does not hold, 0 rows are deleted and the
    // caller reports a failure.
    return db.Execute(QStringLiteral("DELETE FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND cMaster = ? "
                                     "AND EXISTS (SELECT 1 FROM GL_accvouch v WHERE v.ibook = 0 AND v.iperiod = ? AND v.isignseq = ? AND v.ino_id = ?)"),
                      {k.iperiod, k.isignseq, k.ino_id, op, k.iperiod, k.isignseq, k.ino_id});
}

// The operator's name is the first parameter here, hence the prepend at the callers; in the unsign
// statement it comes last and is appended. Both require ibook = 0 besides the key, so a key with
// ibook 1 matches nothing. The NULL conditions keep an existing signature and leave voided or
// marked vouchers alone.
const QString kSignCashier = QStringLiteral("UPDATE GL_accvouch SET ccashier = ?, iverno = coalesce(iverno, 0) + 1 WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ? "
                                            "AND ccashier IS NULL AND iflag IS NULL AND ibook = 0");
const QString kUnsignCashier = QStringLiteral("UPDATE GL_accvouch SET ccashier = NULL, iverno = coalesce(iverno, 0) + 1 WHERE ibook = ? AND iperiod = ? AND isignseq = ? AND ino_id = ? "
                                              "AND ccashier = ? AND ibook = 0");

// The reservation is made under csign, and the result rows print type and date, so a key lacking
// either is completed from the stored voucher. Values already present are kept, and a voucher that
// is not found leaves the key as it was.
void completeSign(DbConnection& db, VoucherKey& k)
{
    if (!k.csign.isEmpty() && k.dbill_date.isValid()) return;
    DbRecordset rs = firstLinePzSign(db, k);
    if (rs.Eof()) return;
    if (k.csign.isEmpty()) k.csign = rs.str(QStringLiteral("csign"));
    if (!k.dbill_date.isValid()) k.dbill_date = rs.date(QStringLiteral("dbill_date"));
}

// The spacing inside the brackets depends on whether there were failures: a count of 3 gives "[
// 3]张" with failures and "[ 3 ]张" without.
QString summaryLine2(const QString& text, int n, bool failed)
{
    return text + (failed ? QStringLiteral("[ %1]张") : QStringLiteral("[ %1 ]张")).arg(n);
}
} // namespace

// The caller must test held() before writing, since a refused reservation still yields an object.
// With tell false no message box appears, which lets a batch run continue; the text stays
// available in heldText_.
SignReservation::SignReservation(PzSession& s, int period, const QString& csign, int no, const QString& authId, bool tell)
    : s_(s), period_(period), no_(no), csign_(csign)
{
    held_ = s_.lockVouch(period_, csign_, no_, authId);
    if (held_) return;
    heldText_ = QStringLiteral("该凭证已被别的用户锁定,请稍候再试...") + HolderLine(s_.lockHolder());
    if (tell) msgPzSign(heldText_);
}

// Runs on every way out of the owning scope, including a continue in a batch loop. A reservation
// that was not obtained is not released here.
SignReservation::~SignReservation()
{
    if (held_) s_.unlockVouch(period_, csign_, no_, false);
}

// The outer join keeps vouchers that have no supervisor row; their cMaster reads as empty. The
// cashier counts as signed when the column is not NULL, the supervisor when the trimmed name is
// not empty. A voucher not found and a failed query also return false, so false does not prove
// that the voucher is unsigned.
bool CashierMaster(PzSession& s, int period, const QString& csign, int no, bool cashier)
{
    try {
        DbRecordset rs = s.accConn()->OpenRecordset(
            QStringLiteral("SELECT m.ccashier, t.cMaster FROM GL_accvouch m LEFT OUTER JOIN gl_ltdata1 t ON m.iperiod = t.iperiod "
                           "AND m.isignseq = t.isignseq AND m.ino_id = t.ino_id WHERE m.iperiod = ? AND m.csign = ? AND m.ino_id = ? "
                           "ORDER BY m.inid LIMIT 1"),
            {period, csign, no});
        if (rs.Eof()) return false;
        if (cashier) return !rs.isNull(QStringLiteral("ccashier"));
        return !rs.str(QStringLiteral("cMaster")).trimmed().isEmpty();
    } catch (...) {
        return false;
    }
}

PzResult signVoucher(PzSession& s, const VoucherKey& key, bool master, const QString& authId, PzFlags* out)
{
    DbConnection& db = *s.accConn();
    VoucherKey k = key;
    completeSign(db, k);
    SignReservation lock(s, k.iperiod, k.csign, k.ino_id, authId, true);
    if (!lock.held()) return PzResult::Refused;
    // Read after the reservation is held, so the checks below see the voucher as stored at this
    // moment and not as the list showed it.
    DbRecordset rs = firstLinePzSign(db, k);
    if (rs.Eof()) return PzResult::NotFound;
    const QString op = s.userName();
    if (master) {
        // Only the supervisor must differ from the preparer; a cashier may sign a voucher he
        // prepared himself.
        if (rs.str(QStringLiteral("cbill")) == op) {
            msgPzSign(QStringLiteral("制单人与主管签字人不能同为一人"));
            return PzResult::Refused;
        }
        if (!masterOf(db, k).isEmpty()) {
            msgPzSign(QStringLiteral("已签字凭证不需再次签字"));
            return PzResult::Refused;
        }
    } else if (!rs.isNull(QStringLiteral("ccashier"))) {
        msgPzSign(QStringLiteral("已签字凭证不需再次签字"));
        return PzResult::Refused;
    }
    // NULL is the normal state and is mapped to 255, the same value PzFlags starts with. 1 means
    // voided and 2 marked in error, as the messages below show.
    const int iflag = rs.isNull(QStringLiteral("iflag")) ? 255 : rs.integer(QStringLiteral("iflag"));
    if (iflag == 1) {
        msgPzSign(QStringLiteral("此凭证已作废,不能签字"));
        return PzResult::Refused;
    }
    if (iflag == 2) {
        msgPzSign(QStringLiteral("此凭证有错,不能签字"));
        return PzResult::Refused;
    }
    const bool ok = run(db, [&] {
        if (master) return writeMaster(db, k, op);
        QVariantList p = keyParamsPzSign(k);
        p.prepend(op);
        return db.Execute(kSignCashier, p);
    });
    if (!ok) {
        msgPzSign(busyText(), ui::vbOKOnly);
        return PzResult::Failed;
    }
    // Only the field of the signature just written changes, and only after success, so the caller
    // can pass flags that are already filled.
    if (out) {
        if (master) out->cMaster = op;
        else out->ccashier = op;
    }
    return PzResult::Done;
}

PzResult cancelSign(PzSession& s, const VoucherKey& key, bool master, const QString& authId, PzFlags* out)
{
    DbConnection& db = *s.accConn();
    VoucherKey k = key;
    completeSign(db, k);
    SignReservation lock(s, k.iperiod, k.csign, k.ino_id, authId, true);
    if (!lock.held()) return PzResult::Refused;
    // ibook is left out of this lookup on purpose of the check below: a voucher stored with ibook
    // 1 is still found and refused as posted, instead of being reported as not found.
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ? ORDER BY inid LIMIT 1"),
                                      {k.iperiod, k.isignseq, k.ino_id});
    if (rs.Eof()) return PzResult::NotFound;
    const QString op = s.userName();
    const QString signer = master ? masterOf(db, k) : rs.str(QStringLiteral("ccashier"));
    if (signer.isEmpty()) {
        msgPzSign(QStringLiteral("此凭证没签字"));
        return PzResult::Refused;
    }
    if (signer != op) {
        msgPzSign(QStringLiteral("只能由签字人本人取消签字"));
        return PzResult::Refused;
    }
    if (rs.integer(QStringLiteral("ibook")) != 0) {
        msgPzSign(QStringLiteral("已记账凭证不能取消签字"));
        return PzResult::Refused;
    }
    // The stored line has ibook 0 at this point, while the key passed in may hold another value.
    // The unsign statement compares ibook with the key, so the old value would match no row.
    k.ibook = 0;
    const bool ok = run(db, [&] {
        if (master) return deleteMaster(db, k, op);
        QVariantList p = keyParamsPzSign(k);
        p << op;
        return db.Execute(kUnsignCashier, p);
    });
    if (!ok) {
        msgPzSign(busyText(), ui::vbOKOnly);
        return PzResult::Failed;
    }
    if (out) {
        if (master) out->cMaster.clear();
        else out->ccashier.clear();
    }
    return PzResult::Done;
}

// Each voucher is reserved, checked and committed on its own, so stopping or failing midway keeps
// the signatures already made. Vouchers signed before count in already and not in selected. Of
// five vouchers with one already signed, one voided and three signable, the result is selected 4,
// already 1, done 3, failed 1.
BatchResult batchSign(PzSession& s, const QList<VoucherKey>& list, bool master, const QString& authId, const BatchProgress& progress)
{
    BatchResult r;
    r.caption = master ? QStringLiteral("成批主管签字结果表") : QStringLiteral("成批出纳签字结果表");
    DbConnection& db = *s.accConn();
    const QString op = s.userName();
    // The key is copied for each pass, because type and date may be filled in below and the
    // caller's list must stay unchanged.
    for (VoucherKey k : list) {
        if (progress && !progress(k)) {
            r.stopped = true;
            break;
        }
        try {
            DbRecordset rs = firstLinePzSign(db, k);
            if (rs.Eof()) continue;
            if (k.csign.isEmpty()) k.csign = rs.str(QStringLiteral("csign"));
            if (!k.dbill_date.isValid()) k.dbill_date = rs.date(QStringLiteral("dbill_date"));
            auto row = [&](const QString& reason) {
                r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), reason};
            };
            const bool signedAlready = master ? !masterOf(db, k).isEmpty() : !rs.isNull(QStringLiteral("ccashier"));
            if (signedAlready) {
                ++r.already;
                row(QStringLiteral("已签字"));
                continue;
            }
            ++r.selected;
            SignReservation lock(s, k.iperiod, k.csign, k.ino_id, authId, false);
            if (!lock.held()) {
                ++r.failed;
                row(LockedRowText(s.lockHolder()));
                continue;
            }
            // The voucher as it is now, under the reservation: a voucher voided or marked
            // since the list was read stays as it is.
            rs = firstLinePzSign(db, k);
            if (rs.Eof()) {
                // The voucher disappeared between the two reads, so its count is taken back and it
                // appears neither in the totals nor in the rows.
                --r.selected;
                continue;
            }
            const int iflag = rs.isNull(QStringLiteral("iflag")) ? 255 : rs.integer(QStringLiteral("iflag"));
            // Any flag that is not NULL blocks the signature; 2 is reported as an error mark and
            // every other value as voided.
            if (iflag != 255) {
                ++r.failed;
                row(iflag == 2 ? QStringLiteral("有错误") : QStringLiteral("已作废"));
                continue;
            }
            if (master && rs.str(QStringLiteral("cbill")) == op) {
                ++r.failed;
                row(QStringLiteral("制单人和主管签字人不能同为一人"));
                continue;
            }
            // A signature added by another station after the first check makes the guarded write
            // touch no row, so it ends as a failed row and does not overwrite that name.
            const bool ok = run(db, [&] {
                if (master) return writeMaster(db, k, op);
                QVariantList p = keyParamsPzSign(k);
                p.prepend(op);
                return db.Execute(kSignCashier, p);
            });
            if (ok) {
                ++r.done;
            } else {
                ++r.failed;
                row(QStringLiteral("暂不能更新"));
            }
        } catch (const DbError&) {
            // Reached when one of the reads fails, since run turns database errors of the write
            // into false. The row is built in full because the lambda is out of scope here, and
            // the loop goes on with the next voucher.
            ++r.failed;
            r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), QStringLiteral("暂不能更新")};
        }
    }
    r.summary << QStringLiteral("本次共选择[ %1 ]张凭证进行签字").arg(r.selected)
              << summaryLine2(QStringLiteral("原已签字凭证有"), r.already, r.failed > 0)
              << QStringLiteral("本次签字成功的凭证有[ %1 ]张").arg(r.done);
    if (r.failed > 0) r.summary << QStringLiteral("本次未能签字的凭证有[ %1 ]张").arg(r.failed);
    return r;
}

// No reservation is taken here; the signer's name and ibook = 0 in the write conditions decide
// whether a signature is removed. The counting differs by kind: of four vouchers with one
// unsigned, a supervisor run gives selected 3 and already 1 and lists the unsigned one, while a
// cashier run gives selected 4 and already 1 without a row for it.
BatchResult batchCancelSign(PzSession& s, const QList<VoucherKey>& list, bool master, const BatchProgress& progress)
{
    BatchResult r;
    r.caption = master ? QStringLiteral("成批取消主管签字结果表") : QStringLiteral("成批取消出纳签字结果表");
    DbConnection& db = *s.accConn();
    const QString op = s.userName();
    for (VoucherKey k : list) {
        if (progress && !progress(k)) {
            r.stopped = true;
            break;
        }
        try {
            completeSign(db, k);
            auto fail = [&](const QString& reason) {
                ++r.failed;
                r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), reason};
            };
            if (master) {
                const QString signer = masterOf(db, k);
                if (signer.isEmpty()) {
                    ++r.already;
                    r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), QStringLiteral("没有签字")};
                    continue;
                }
                ++r.selected;
                if (signer != op) fail(QStringLiteral("只能由签字人本人取消"));
                else if (run(db, [&] { return deleteMaster(db, k, op); })) ++r.done;
                else fail(QStringLiteral("暂不能更新"));
                continue;
            }
            ++r.selected;
            DbRecordset rs = firstLinePzSign(db, k);
            if (rs.Eof()) continue;
            if (rs.isNull(QStringLiteral("ccashier"))) {
                ++r.already;
            } else if (rs.str(QStringLiteral("ccashier")) == op) {
                VoucherKey u = k;
                // The write is aimed at the unposted voucher whatever the list key says. If the
                // key has ibook 1 and the stored lines too, the read above finds them but the
                // update matches nothing, and the voucher is listed as failed.
                u.ibook = 0;
                QVariantList p = keyParamsPzSign(u);
                p << op;
                if (run(db, [&] { return db.Execute(kUnsignCashier, p); })) ++r.done;
                else fail(QStringLiteral("暂不能更新"));
            } else {
                fail(QStringLiteral("应由本人取消签字"));
            }
        } catch (const DbError&) {
            ++r.failed;
            r.rows << BatchRow{batchDateText(k.dbill_date), batchNumberText(k.csign, k.ino_id), QStringLiteral("暂不能更新")};
        }
    }
    r.summary << QStringLiteral("本次共选择[ %1 ]张凭证进行取消签字").arg(r.selected)
              << summaryLine2(QStringLiteral("原未签字凭证有"), r.already, r.failed > 0)
              << QStringLiteral("本次取消成功的凭证有[ %1 ]张").arg(r.done);
    if (r.failed > 0) r.summary << QStringLiteral("本次未能取消签字的凭证有[ %1 ]张").arg(r.failed);
    return r;
}

// Works on the shown voucher through the shared head, with state being the window's state. Whether
// to void or restore is not passed in but follows from the head's iflag. Refused also covers the
// operator answering no to the question about another person's voucher.
PzResult VoidOrRestore(int state, const QString& authId)
{
    PzSession& s = pzsys();
    PzHead& h = head();
    GetFlagInfor();
    if (!s.lockVouch(h.iperiod, h.csign, h.ino_id, authId)) {
        msgPzSign(QStringLiteral("该凭证已被别的用户锁定,请稍候再试...") + HolderLine(s.lockHolder()));
        return PzResult::Refused;
    }
    // Keeps its own copy of the head, so the release uses the same period, type and number as the
    // reservation even if the shared head changes in between.
    struct Unlock {
        PzSession& s;
        const PzHead h;
        ~Unlock() { s.unlockVouch(h.iperiod, h.csign, h.ino_id, false); }
    } unlock{s, h};
    auto refuse = [](const QString& t) {
        msgPzSign(t);
        return PzResult::Refused;
    };
    const QString op = s.userName();
    if (state == StateNew || state == StateModified)
        return refuse(QStringLiteral("正在修改或新增的凭证不能执行作废/恢复功能") + QStringLiteral("\r\n") + QStringLiteral("可按[放弃]取消修改或新增"));
    if (state == StateOutShown) return refuse(QStringLiteral("外部凭证在总账系统中不能进行作废/恢复处理"));
    if (state == 5 || state == 6 || h.ibook != 0) return refuse(QStringLiteral("已记账凭证不能进行作废/恢复处理"));
    if (!h.ccheck.trimmed().isEmpty()) return refuse(QStringLiteral("已复核的凭证不能作废"));
    // The head shows the signatures as the window knows them; the stored voucher is asked as well,
    // so a signature made at another station since then also blocks the command. The supervisor
    // check below works the same way.
    if (!h.ccashier.trimmed().isEmpty() || CashierMaster(s, h.iperiod, h.csign, h.ino_id, true))
        return refuse(QStringLiteral("出纳签字凭证不能作废"));
    if (!h.cMaster.trimmed().isEmpty() || CashierMaster(s, h.iperiod, h.csign, h.ino_id, false))
        return refuse(QStringLiteral("主管签字凭证不能作废"));
    // Another person's voucher needs two things: the option bProofModify set to True, in upper or
    // lower case, and later a yes to the question. The operator's own voucher skips both.
    const bool other = h.cbill != op;
    const bool modifyOthers = s.option(QStringLiteral("GL"), QStringLiteral("bProofModify")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    if (other && !modifyOthers) return refuse(QStringLiteral("不能作废(恢复)他人填制(作废)的凭证"));
    const QString table = pzc().tmpAccVouch;
    // The clearing marks are looked up in the entry-line table, and one line with a bank or
    // current-account mark is enough to refuse. Without a table name there is nothing to query and
    // the check is skipped.
    if (!table.isEmpty() &&
        s.accConn()->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE iflagbank IS NOT NULL OR iflagperson IS NOT NULL").arg(table)).toInt() > 0)
        return refuse(QStringLiteral("此凭证的分录有银行/往来两清标志,不能作废"));
    bool voiding;
    // Normal (255) and marked in error (2) lead to voiding, voided (1) leads to restoring, and any
    // other value is refused without a message. A head at 2 goes to 1 when voided and to 255 when
    // restored, so the error mark does not come back.
    if (h.iflag == 255 || h.iflag == 2) voiding = true;
    else if (h.iflag == 1) voiding = false;
    else return PzResult::Refused;
    if (other && msgPzSign(voiding ? QStringLiteral("是否需要作废他人填制的凭证?") : QStringLiteral("是否需要恢复他人填制的凭证?"),
                     ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
        return PzResult::Refused;
    if (!VoidVoucher(voiding)) return PzResult::Failed;
    // The head changes only after VoidVoucher succeeded. The operator becomes the preparer shown
    // there, also when the voucher was someone else's, so the ownership check above will treat it
    // as his own next time.
    h.cbill = op;
    h.iflag = voiding ? 1 : 255;
    if (voiding) {
        h.ccheck.clear();
        h.ccashier.clear();
    }
    return PzResult::Done;
}

} // namespace gl::pz

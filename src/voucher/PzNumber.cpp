/*
 * Hands out voucher numbers and keeps two stations from storing the same one. A number is reserved
 * by inserting a row into gl_mvcontrol, where a second holder is refused; gl_accvouch is then read
 * again, because a voucher may have been stored in between. Automatic numbers fill the first hole
 * among the used numbers of the period and type, while manual ones are tested as typed. A
 * successful reservation stays until the caller gives it back through releaseVoucherNo. After a
 * refused insert the holder is looked up, and the number is tried again when that holder's session
 * is gone.
 */
#include "PzNumber.h"
#include "PzState.h"
#include "PzWindow.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"
#include "platform/db/procs/VoucherProcs.h"
#include "platform/login/TaskRegistry.h"
#include "platform/ui/MsgBox.h"

#include <QThread>

namespace gl::pz {

namespace {
constexpr int kMaxNo = 32767;
// Bounds the loop of GetNewVoucherNo, so that steady competition for numbers ends in a message and
// not in an endless retry.
constexpr int kReserveTries = 5;

// Runs an insert that may be refused by a unique key; inside a transaction the refusal must
// not spoil the outer work, so it gets a save point of its own.
bool tryExecute(DbConnection& db, const QString& sql, const QVariantList& params)
{
    // Any DbError of the insert counts as a refusal, whatever its cause; false means that the row
    // was not written, not that a holder exists.
    const bool nested = db.transactionDepth() > 0;
    if (nested) db.BeginTrans();
    try {
        db.Execute(sql, params);
        if (nested) db.CommitTrans();
        return true;
    } catch (const DbError&) {
        if (nested) db.Rollback();
        return false;
    }
}

// Ascending and without repeats, which firstFree and HasNumberGap rely on: a voucher has one row
// per line, so its number would otherwise come back several times.
QList<int> usedNumbers(int period, int seq)
{
    QList<int> out;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("select distinct ino_id as PZnum from gl_accvouch "
                                                        "where iperiod = ? and isignseq = ? order by ino_id"),
                                         {period, seq});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.integer(QStringLiteral("PZnum"));
    return out;
}

// Walks the sorted numbers with the next expected one in k. For 1, 2, 4 it stops at 4 with k = 3
// and returns 3; for 1, 2, 3 it returns 4, and for an empty list 1.
int firstFree(const QList<int>& used)
{
    int k = 1;
    for (int n : used) {
        if (n < k) continue;   // defensive: numbers below 1
        if (n > k) return k;
        ++k;
    }
    return k;
}

// Station holding number no of period and type ("" none). A holder whose session is gone
// is swept on the way: then gone is set and the number is free again.
QString numberHolder(int period, const QString& csign, int no, bool* gone, QString* user = nullptr)
{
    *gone = false;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT cmachine, cuser FROM gl_mvcontrol WHERE iperiod = ? AND csign = ? AND ino_id = ?"),
                                         {period, csign, no});
    if (rs.Eof()) return {};
    const QString st = rs.str(QStringLiteral("cmachine"));
    if (user) *user = rs.str(QStringLiteral("cuser"));
    // The station's own reservation is never swept here, so a number it already holds is reported
    // as held.
    if (st != pzsys().stationId() && pzsys().sweepStation(st)) *gone = true;
    return st;
}

bool voucherExists(int period, const QString& csign, int no)
{
    return acc().scalar(QStringLiteral("select count(*) from gl_accvouch where iperiod = ? and csign = ? and ino_id = ?"),
                        {period, csign, no}).toInt() > 0;
}
} // namespace

bool HasNumberGap(int period, const QString& csign)
{
    // The n-th used number must be n. With 1, 2, 4 the third step compares 4 with 3 and finds the
    // gap; a period without vouchers has none.
    const int seq = pzsys().sign(csign).seq;
    int k = 1;
    for (int n : usedNumbers(period, seq)) {
        if (n != k) return true;
        ++k;
    }
    return false;
}

int GetNewVoucherNo(int period, const QString& csign, bool reserve, const QString& authId)
{
    DbConnection& db = acc();
    const int seq = pzsys().sign(csign).seq;
    for (int attempt = 0; attempt < kReserveTries; ++attempt) {
        const QVariant maxVal = db.scalar(QStringLiteral("select max(ino_id) as maxVal from gl_accvouch where iperiod = ? and isignseq = ?"),
                                          {period, seq});
        // max() over no rows gives NULL, which means an empty period and not a full one.
        const bool none = !maxVal.isValid() || maxVal.isNull();
        // A maximum at the limit is no reason to refuse while a smaller number is still free.
        if (!none && maxVal.toInt() >= kMaxNo && !HasNumberGap(period, csign)) {
            ui::MsgBox(QStringLiteral("凭证号已经超过取值范围，不能新增凭证。"), ui::vbCritical, QStringLiteral("提示信息"));
            return 0;
        }
        const int no = firstFree(usedNumbers(period, seq));
        if (no > kMaxNo) {
            ui::MsgBox(QStringLiteral("凭证号已经超过取值范围，不能新增凭证。"), ui::vbCritical, QStringLiteral("提示信息"));
            return 0;
        }
        // Without a reservation the number is only a proposal; another station may take it before
        // the save.
        if (!reserve) return no;

        const QVariant cauth = authId.trimmed().isEmpty() ? QVariant() : QVariant(pzsys().authName(authId.trimmed()));
        if (!tryExecute(db, QStringLiteral("INSERT INTO gl_mvcontrol (iperiod, csign, ino_id, cauth, cuser, cmachine) VALUES (?, ?, ?, ?, ?, ?)"),
                        {period, csign, no, cauth, pzsys().userName(), pzsys().stationId()})) {
            bool gone = false;
            numberHolder(period, csign, no, &gone);
            // The new attempt computes the number afresh and uses up one of the tries.
            if (gone) continue; // the number of a session that is gone: free now
            ui::MsgBox(QStringLiteral("网络上有其他人正在保存凭证,请稍后再试。"), ui::vbInformation, QStringLiteral("提示信息"));
            return 0;
        }
        // A voucher stored under this number since it was computed: give the reservation back
        // and compute again, so that no number is stored twice.
        if (!voucherExists(period, csign, no)) return no;
        db.Execute(QStringLiteral("DELETE FROM gl_mvcontrol WHERE iperiod = ? AND csign = ? AND ino_id = ? AND cmachine = ?"),
                   {period, csign, no, pzsys().stationId()});
    }
    ui::MsgBox(QStringLiteral("网络上有其他人正在保存凭证,请稍后再试。"), ui::vbInformation, QStringLiteral("提示信息"));
    return 0;
}

int LockVoucherNo(int period, const QString& csign, int no, bool showMessages, const QString& authId)
{
    auto backToNumber = [] {
        if (pzg().window) pzg().window->focusNumberCell();
    };
    if (no == 0) {
        if (showMessages) {
            pzMsg(QStringLiteral("凭证号不能为空或零"), ui::vbExclamation);
            backToNumber();
        }
        return 3;
    }
    DbConnection& db = acc();
    const QString station = pzsys().stationId();
    const QString insert = QStringLiteral("INSERT INTO gl_mvcontrol (iperiod, csign, ino_id, cauth, cuser, cmachine) VALUES (?, ?, ?, ?, ?, ?)");
    const QVariantList row{period, csign, no, pzsys().authName(authId), pzsys().userName(), station};
    // The reservation comes before the look at gl_accvouch. In the opposite order another station
    // could store the number between the two steps.
    if (!tryExecute(db, insert, row)) {
        bool gone = false;
        QString user;
        const QString holder = numberHolder(period, csign, no, &gone, &user);
        // One second insert, tried when the first holder has been swept; if another station is
        // quicker, the result is 1.
        if (!gone || !tryExecute(db, insert, row)) {
            if (showMessages) pzMsg(QStringLiteral("该凭证已被别的用户锁定,请稍候再试...") + HolderText(holder, user), ui::vbExclamation);
            return 1;
        }
    }
    // A failed query counts as "exists", so a number that could not be checked is given back
    // rather than used.
    bool exists = true;
    try {
        exists = voucherExists(period, csign, no);
    } catch (const DbError&) {
        exists = true;
    }
    if (exists) {
        db.Execute(QStringLiteral("DELETE FROM gl_mvcontrol WHERE iperiod = ? AND csign = ? AND ino_id = ? AND cmachine = ?"),
                   {period, csign, no, station});
        if (showMessages) pzMsg(QStringLiteral("该凭证号已存在"), ui::vbExclamation);
        backToNumber();
        return 2;
    }
    return 0;
}

QString HolderLine(const QString& holder)
{
    // An empty holder gives an empty text, so callers can append the result to a message without a
    // test.
    return holder.isEmpty() ? QString() : QStringLiteral("\r\n锁定者：") + holder;
}

QString LockedRowText(const QString& holder)
{
    const QString reason = QStringLiteral("被别的用户锁定");
    return holder.isEmpty() ? reason : reason + QStringLiteral("（") + holder + QStringLiteral("）");
}

QString HolderText(const QString& station, const QString& user)
{
    // The station id stands in for the host name when the system connection is absent or the
    // lookup fails.
    QString host = station;
    try {
        if (auto sys = pzsys().sysConn()) host = session::stationHost(*sys, station);
    } catch (...) {
    }
    if (host.isEmpty() && user.isEmpty()) return {};
    return HolderLine(QStringLiteral("工作站[%1]").arg(host) + (user.isEmpty() ? QString() : QStringLiteral("，操作员[%1]").arg(user)));
}

void releaseVoucherNo(int period, const QString& csign, int no)
{
    // The two releases are tried separately, so a failure of the first does not leave the second
    // undone. Nothing is thrown, which lets error handlers call this. The cmachine condition
    // leaves other stations' reservations alone.
    try {
        acc().Execute(QStringLiteral("DELETE FROM gl_mvcontrol WHERE iperiod = ? AND csign = ? AND ino_id = ? AND cmachine = ?"),
                      {period, csign, no, pzsys().stationId()});
    } catch (...) {
    }
    try {
        pzsys().unlockVouch(period, csign, no, false);
    } catch (...) {
    }
}

// ---- clue numbers ----

QString CancelApNo(const QString& cType, const QString& cFlag, QString* error)
{
    QString lastError;
    // Three tries, each on a newly opened connection, with pauses of 50, 100 and 150 ms after the
    // failures. The error text handed back is that of the last try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            auto own = acc().reopen();
            return QString::number(procs::Ap_Proc_CancelNo(*own, cType, cFlag));
        } catch (const DbError& e) {
            lastError = e.description();
        }
        QThread::msleep(50 * (attempt + 1));
    }
    if (error) *error = lastError;
    return {};
}

} // namespace gl::pz

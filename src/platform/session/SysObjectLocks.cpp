// Voucher number reservations, voucher edit locks and account locks: rows of this station
// under unique constraints, so that two sessions never hold the same one.
#include "SysObject.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/TaskRegistry.h"

namespace gl {

namespace {
// Upper limit for NextVouchNo, which returns 0 instead of handing out a higher number.
constexpr int kMaxVouchNo = 32767;

// Runs f inside a save point: a refused insert leaves the caller's transaction usable.
template <class F>
bool tryInsert(DbConnection& c, F f)
{
    c.BeginTrans();
    try {
        f();
        c.CommitTrans();
        return true;
    } catch (const DbError&) {
        // Any DbError counts as a refusal, not just a duplicate key, so callers must look at the
        // table to learn whether somebody really holds the row.
        c.Rollback();
        return false;
    }
}
} // namespace

// True only when the other station was found gone and its rows were cleared, which tells the
// caller that another try is worthwhile. This station is never swept, so its own locks cannot be
// lost here.
bool SysObject::SweepStation(const QString& station)
{
    if (!sys_ || !conn_ || station == station_) return false;
    if (!session::sweepIfGone(*sys_, station)) return false;
    session::clearStationRows(*conn_, station);
    return true;
}

// Inserts first and lets the unique constraint decide; looking first would leave a gap in which
// another session could take the row. fresh is true only if this call created the row. lockHolder_
// names the holder after a refusal and is otherwise empty.
template <class Insert, class Holder>
bool SysObject::takeLock(Insert insert, Holder holder, bool* fresh)
{
    lockHolder_.clear();
    if (fresh) *fresh = false;
    // A further round follows only when the row vanished or its station was swept. If three rounds
    // are used up this way, the result is false with lockHolder_ still empty, so callers cannot
    // count on a holder text.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (tryInsert(*conn_, insert)) {
            if (fresh) *fresh = true;
            return true;
        }
        // Already held: by this session it is still ours.
        QString station, user;
        if (!holder(station, user)) continue; // released meanwhile
        // Success with fresh left false: the row was there before this call.
        if (station == station_) return true;
        if (SweepStation(station)) continue;
        // Without the system connection the host cannot be looked up, so the station id itself is
        // shown.
        const QString host = sys_ ? session::stationHost(*sys_, station) : station;
        lockHolder_ = QStringLiteral("工作站[%1]").arg(host) +
                      (user.isEmpty() ? QString() : QStringLiteral("，操作员[%1]").arg(user));
        return false;
    }
    return false;
}

namespace {
// Reads cmachine and cuser of the first row of a query; false when there is none.
bool readHolder(DbConnection& c, const QString& sql, const QVariantList& params, QString& station, QString& user)
{
    DbRecordset rs = c.OpenRecordset(sql, params);
    if (rs.Eof()) return false;
    station = rs.str(QStringLiteral("cmachine"));
    user = rs.str(QStringLiteral("cuser"));
    return true;
}
} // namespace

namespace {
// Locking and unlocking must build the identical key. Period 3, sign A and number 12 give
// v|3|A|12; the leading v keeps it apart from the o keys, which share vouchHolds_.
QString vouchKey(int period, const QString& sign, int number)
{
    return QStringLiteral("v|%1|%2|%3").arg(period).arg(sign).arg(number);
}
QString outVouchKey(int period, const QString& outSign, const QString& outNo, const QString& outSysName)
{
    // The system name comes first in the key although it is the last parameter: system X, period
    // 3, sign A and number 12 give o|X|3|A|12.
    return QStringLiteral("o|%1|%2|%3|%4").arg(outSysName).arg(period).arg(outSign, outNo);
}
} // namespace

// Records a hold only for a lock that was obtained and returns taken unchanged, so the lock
// methods can return its result directly.
bool SysObject::countVouchHold(const QString& key, bool taken, bool fresh)
{
    if (!taken) return false;
    vouchHolds_.take(key, fresh);
    return true;
}

bool SysObject::LockVouch(int period, const QString& sign, int number, const QString& functionId)
{
    // An empty functionId stores NULL in cauth, by way of a null QVariant of string type.
    const QVariant auth = functionId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(AuthName(functionId));
    bool fresh = false;
    // takeLock may run both lambdas several times. The holder query must select by the same three
    // columns that identify the inserted row, or it would report the wrong station.
    const bool taken = takeLock(
        [&] {
            conn_->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cauth, cuser, cmachine) VALUES (?, ?, ?, ?, ?, ?)"),
                           {period, sign, number, auth, user_.Name, station_});
        },
        [&](QString& st, QString& user) {
            return readHolder(*conn_, QStringLiteral("SELECT cmachine, cuser FROM GL_mvcontrol WHERE iperiod = ? AND csign = ? AND ino_id = ?"),
                              {period, sign, number}, st, user);
        },
        &fresh);
    return countVouchHold(vouchKey(period, sign, number), taken, fresh);
}

void SysObject::UnlockVouch(int period, const QString& sign, int number, bool)
{
    // Another window of this station still holds the voucher: it stays reserved.
    if (!vouchHolds_.release(vouchKey(period, sign, number))) return;
    // The cmachine condition keeps this from deleting a row that belongs to another station. The
    // unnamed last argument has no effect.
    conn_->Execute(QStringLiteral("DELETE FROM GL_mvcontrol WHERE iperiod = ? AND csign = ? AND ino_id = ? AND cmachine = ?"),
                   {period, sign, number, station_});
}

// Works like LockVouch on GL_mvocontrol. The system name is part of the lock, so equal signs and
// numbers from two systems do not block each other.
bool SysObject::LockOutVouch(int period, const QString& outSign, const QString& outNo, const QString& functionId,
                             const QString& outSysName)
{
    const QVariant auth = functionId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(AuthName(functionId));
    bool fresh = false;
    const bool taken = takeLock(
        [&] {
            conn_->Execute(QStringLiteral("INSERT INTO GL_mvocontrol (coutsysname, ioutperiod, coutsign, coutno_id, cauth, cuser, cmachine) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {outSysName, period, outSign, outNo, auth, user_.Name, station_});
        },
        [&](QString& st, QString& user) {
            return readHolder(*conn_, QStringLiteral("SELECT cmachine, cuser FROM GL_mvocontrol WHERE coutsysname = ? AND ioutperiod = ? "
                                                     "AND coutsign = ? AND coutno_id = ?"),
                              {outSysName, period, outSign, outNo}, st, user);
        },
        &fresh);
    return countVouchHold(outVouchKey(period, outSign, outNo, outSysName), taken, fresh);
}

void SysObject::UnlockOutVouch(int period, const QString& outSign, const QString& outNo, bool, const QString& outSysName)
{
    // The hold is released before the row is touched; while release() answers false, the row
    // stays.
    if (!vouchHolds_.release(outVouchKey(period, outSign, outNo, outSysName))) return;
    conn_->Execute(QStringLiteral("DELETE FROM GL_mvocontrol WHERE coutsysname = ? AND ioutperiod = ? AND coutsign = ? "
                                  "AND coutno_id = ? AND cmachine = ?"),
                   {outSysName, period, outSign, outNo, station_});
}

// Returns a voucher number, or 0 when the limit is passed or 200 attempts all fail. Without
// reserve nothing is written, so the number is only a preview that another session may use first.
int SysObject::NextVouchNo(int period, const QString& sign, bool reserve, const QString& functionId)
{
    const QVariant auth = functionId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(AuthName(functionId));
    // Lowest number still worth trying. If the insert of 8 is refused, floor becomes 9, so the
    // next attempt moves on even when the two queries would again lead to 8.
    int floor = 0;
    // A number held by a session that is gone would leave a gap: such reservations go first.
    if (reserve) sweepReservations(period, sign);
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Highest number stored or reserved by any session, and one more.
        const QVariant stored = conn_->scalar(QStringLiteral("SELECT max(ino_id) FROM GL_accvouch WHERE iperiod = ? AND csign = ?"),
                                              {period, sign});
        const QVariant held = conn_->scalar(QStringLiteral("SELECT max(ino_id) FROM GL_mvcontrol WHERE iperiod = ? AND csign = ?"),
                                            {period, sign});
        // Stored 7 and reserved 9 give 10; with no rows in either table the first number is 1.
        int n = qMax(stored.isNull() ? 0 : stored.toInt(), held.isNull() ? 0 : held.toInt()) + 1;
        n = qMax(n, floor);
        if (n > kMaxVouchNo) return 0;
        // The preview follows saved vouchers only: stored 7 and reserved 9 show 8 here, where a
        // reservation would get 10.
        if (!reserve) return stored.isNull() ? 1 : stored.toInt() + 1;
        if (!tryInsert(*conn_, [&] {
                conn_->Execute(QStringLiteral("INSERT INTO GL_mvcontrol (iperiod, csign, ino_id, cauth, cuser, cmachine) VALUES (?, ?, ?, ?, ?, ?)"),
                               {period, sign, n, auth, user_.Name, station_});
            })) {
            floor = n + 1; // another session took it meanwhile
            continue;
        }
        // A voucher saved with this number since we looked: give the reservation back.
        if (conn_->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = ? AND csign = ? AND ino_id = ?"),
                          {period, sign, n}).toInt() > 0) {
            // The row was inserted above without an entry in vouchHolds_, so giving it back
            // depends on release() answering true for a key that was not taken.
            UnlockVouch(period, sign, n, true);
            floor = n + 1;
            continue;
        }
        // The reservation row stays in GL_mvcontrol after the return, until UnlockVouch or
        // UnlockAll removes it.
        return n;
    }
    return 0;
}

void SysObject::sweepReservations(int period, const QString& sign)
{
    QStringList others;
    {
        // The NULL test is needed because a comparison of NULL with <> is not true in SQL, so rows
        // without a station would be passed over. DISTINCT means one sweep per station, however
        // many numbers it holds.
        DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT DISTINCT cmachine FROM GL_mvcontrol WHERE iperiod = ? AND csign = ? "
                                                             "AND (cmachine IS NULL OR cmachine <> ?)"),
                                              {period, sign, station_});
        for (; !rs.Eof(); rs.MoveNext()) others << rs.str(QStringLiteral("cmachine"));
    }
    // Runs after the inner block has ended and the recordset is gone, as sweeping changes rows
    // through the same connection. The result is ignored: a station that is still alive keeps its
    // reservations.
    for (const QString& st : others) SweepStation(st);
}

// Drops the holds of all windows of this station at once, without asking release(). The counters
// are emptied along with the rows so that they do not claim locks that no longer exist.
void SysObject::UnlockAll()
{
    codeHolds_.clear();
    vouchHolds_.clear();
    for (const char* t : {"GL_mvcontrol", "GL_mvocontrol", "GL_mccontrol"})
        conn_->Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {station_});
}

// op 0 releases and any other value locks. Releasing always returns true, even if no row was
// there; code * is special only when releasing and then frees all accounts of this station.
bool SysObject::LockCode(const QString& code, int op, const QString& functionId)
{
    if (op == 0) {
        if (code == QLatin1String("*")) {
            codeHolds_.clear();
            conn_->Execute(QStringLiteral("DELETE FROM GL_mccontrol WHERE cmachine = ?"), {station_});
            return true;
        }
        // Another window of this station still holds the account: it stays locked.
        if (!codeHolds_.release(code)) return true;
        conn_->Execute(QStringLiteral("DELETE FROM GL_mccontrol WHERE ccode = ? AND cmachine = ?"), {code, station_});
        return true;
    }
    const QVariant auth = functionId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(AuthName(functionId));
    // On failure takeLock has set lockHolder_ if another station was found holding the account.
    const bool taken = takeLock(
        [&] {
            conn_->Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode, cauth, cuser, cmachine) VALUES (?, ?, ?, ?)"),
                           {code, auth, user_.Name, station_});
        },
        [&](QString& st, QString& user) {
            return readHolder(*conn_, QStringLiteral("SELECT cmachine, cuser FROM GL_mccontrol WHERE ccode = ?"), {code}, st, user);
        });
    // Also recorded when the row already belonged to this station, so that a second window counts
    // as a holder and the first unlock does not free the account under it.
    if (taken) codeHolds_.take(code);
    return taken;
}

} // namespace gl

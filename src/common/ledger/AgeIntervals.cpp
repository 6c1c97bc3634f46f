/*
 * Reads, seeds, replaces and relabels the day-interval lists in Ap_BillAge, where a two-letter
 * cflag tells the lists apart. The functions that write take the same path: open a transaction,
 * lock the rows of the flag, read them again under the lock, then write and commit. Rows are
 * numbered by position, so the order of the vector is the order of the stored list. ageIntervalOf
 * works on a list already in memory and does not touch the database.
 */
#include "common/ledger/AgeIntervals.h"

#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"

namespace gl::aging {

namespace {
// Indexed by the numeric value of AgeKind, so the two orders must change together.
const char* const kAgeFlags[] = {"GR", "GP", "GG", "GC", "GV"};

// Two digits with a leading zero keep the text order of cNum equal to the numeric order up to 99:
// 9 gives "09", which sorts before "10".
QString ageNum(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

AgeIntervals readAgeRows(DbConnection& c, const QString& flag)
{
    AgeIntervals rows;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cNum, iCount, cDays FROM Ap_BillAge WHERE cflag = ? ORDER BY cNum"), {flag});
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({rs.str(QStringLiteral("cNum")), rs.integer(QStringLiteral("iCount")), rs.str(QStringLiteral("cDays"))});
    return rows;
}

void writeAgeRows(DbConnection& c, const QString& flag, const AgeIntervals& rows)
{
    const QString sql = QStringLiteral("INSERT INTO Ap_BillAge (cNum, iCount, cDays, cflag) VALUES (?, ?, ?, ?)");
    // The num of the incoming rows is ignored and the last row is stored with bound 0 whatever it
    // holds. Nothing is deleted here, so the caller must have an empty list for the flag.
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool open = i + 1 == rows.size();
        c.Execute(sql, {ageNum(int(i) + 1), open ? 0 : rows[i].bound, rows[i].label, flag});
    }
}
} // namespace

QString ageFlag(AgeKind k) { return QString::fromLatin1(kAgeFlags[int(k)]); }

AgeIntervals defaultAgeIntervals()
{
    return {{QStringLiteral("01"), 30, QStringLiteral("1-30天")},    {QStringLiteral("02"), 60, QStringLiteral("31-60天")},
            {QStringLiteral("03"), 90, QStringLiteral("61-90天")},   {QStringLiteral("04"), 120, QStringLiteral("91-120天")},
            {QStringLiteral("05"), 365, QStringLiteral("121-365天")}, {QStringLiteral("06"), 0, QStringLiteral("365天以上")}};
}

AgeIntervals readAgeIntervals(DbConnection& c, AgeKind kind) { return readAgeRows(c, ageFlag(kind)); }

AgeIntervals loadAgeIntervals(DbConnection& c, AgeKind kind)
{
    const QString flag = ageFlag(kind);
    AgeIntervals rows = readAgeRows(c, flag);
    // The usual case ends here without a transaction or a lock.
    if (!rows.empty()) return rows;
    DbTransaction tx(c);
    // Another workstation may have written the defaults meanwhile.
    c.lockRows(QStringLiteral("Ap_BillAge"), QStringLiteral("cflag = ?"), {flag});
    rows = readAgeRows(c, flag);
    if (rows.empty()) {
        rows = defaultAgeIntervals();
        writeAgeRows(c, flag, rows);
    }
    tx.commit();
    return rows;
}

AgeSaveResult saveAgeIntervals(DbConnection& c, AgeKind kind, const AgeIntervals& loaded, const AgeIntervals& rows)
{
    // The upper limit follows from the two digits of ageNum.
    if (rows.empty() || rows.size() > size_t(kMaxAgeIntervals))
        return {AgeSaveOutcome::Invalid, QStringLiteral("最大账龄区间数为99个，无法增加账龄区间！")};
    int previous = 0;
    // The last row is left out because it becomes the open end. Bounds 30, 30, 0 fail at the
    // second row, since 30 is not above the previous 30.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].bound <= 0) return {AgeSaveOutcome::Invalid, QStringLiteral("总天数应大于0！")};
        if (rows[i].bound <= previous)
            return {AgeSaveOutcome::Invalid, QStringLiteral("总天数应大于%1").arg(previous)};
        previous = rows[i].bound;
    }
    const QString flag = ageFlag(kind);
    DbTransaction tx(c);
    c.lockRows(QStringLiteral("Ap_BillAge"), QStringLiteral("cflag = ?"), {flag});
    // Compares number, bound and label of each row, so a changed label alone also counts as a
    // change.
    if (readAgeRows(c, flag) != loaded)
        return {AgeSaveOutcome::Changed, QStringLiteral("账龄区间已被其他用户修改，请重新打开后再设置！")};
    c.Execute(QStringLiteral("DELETE FROM Ap_BillAge WHERE cflag = ?"), {flag});
    writeAgeRows(c, flag, rows);
    tx.commit();
    return {};
}

void rebuildIntervalLabels(DbConnection& c, AgeKind kind)
{
    if (kind != AgeKind::Customer && kind != AgeKind::Supplier) return;
    const QString flag = ageFlag(kind);
    const QString holder = kind == AgeKind::Customer ? QStringLiteral("GLAR") : QStringLiteral("GLAP");
    const QString heldRows = QStringLiteral("SELECT cNum, iCount FROM Ap_BillAge WHERE cDays = ? AND cflag = ? ORDER BY cNum");
    // A look without a lock first; a list without placeholder labels costs one query.
    if (c.OpenRecordset(heldRows, {holder, flag}).Eof()) return;
    // Read again for the writes, kept as read until they are done.
    DbTransaction tx(c);
    c.lockRows(QStringLiteral("Ap_BillAge"), QStringLiteral("cflag = ?"), {flag});
    AgeIntervals rows;
    {
        DbRecordset rs = c.OpenRecordset(heldRows, {holder, flag});
        for (; !rs.Eof(); rs.MoveNext()) rows.push_back({rs.str(QStringLiteral("cNum")), rs.integer(QStringLiteral("iCount")), {}});
    }
    if (rows.empty()) return;
    bool gapless = true, open = false;
    int prev = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row i must carry number i + 1: "01", "03" is a gap.
        gapless = gapless && rows[i].num == ageNum(int(i) + 1);
        const int b = rows[i].bound;
        if (b == 0) {
            rows[i].label = i == 0 ? QStringLiteral("0天以上") : QStringLiteral("%1天以上").arg(prev);
            open = true;
        } else {
            // Bounds 30 and 60 give "1-30天" and "31-60天".
            rows[i].label = i == 0 ? QStringLiteral("1-%1天").arg(b) : QStringLiteral("%1-%2天").arg(prev + 1).arg(b);
        }
        prev = b;
    }
    try {
        // Thrown only to reach the handler below, which treats gaps like a failed statement.
        if (!gapless) throw DbError(0, QStringLiteral("interval numbers with gaps"));
        // A transaction inside tx, so that a failure undoes the label writes while tx can still
        // delete the list and commit.
        DbTransaction labels(c);
        for (const AgeInterval& r : rows)
            c.Execute(QStringLiteral("UPDATE Ap_BillAge SET cDays = ? WHERE cNum = ? AND cflag = ?"), {r.label, r.num, flag});
        if (!open)
            c.Execute(QStringLiteral("INSERT INTO Ap_BillAge (cNum, iCount, cDays, cflag) VALUES (?, 0, ?, ?)"),
                      {ageNum(int(rows.size()) + 1), QStringLiteral("%1天以上").arg(rows.back().bound + 1), flag});
        labels.commit();
    } catch (const DbError&) {
        // The updates were rolled back; the list goes and its defaults return.
        c.Execute(QStringLiteral("DELETE FROM Ap_BillAge WHERE cflag = ?"), {flag});
    }
    tx.commit();
}

int ageIntervalOf(const AgeIntervals& rows, int days)
{
    if (rows.empty() || days < 1) return -1;
    // With the default list an age of 45 gives index 1, 365 gives 4 and 366 falls through to 5.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i].bound >= days) return int(i);
    return int(rows.size()) - 1;
}

} // namespace gl::aging

#pragma once
// Audit engines: audit and cancel one voucher, batch runs over a browse list, error marks.
// They work on the stored voucher through the session given, so a test can run two stations.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace gl {
class DbRecordset;
}

namespace gl::pz {

class PzSession;

// A voucher of a browse list.
struct VoucherKey {
    int ibook = 0;
    int iperiod = 0;
    int isignseq = 0;
    int ino_id = 0;
    QString csign;
    QDate dbill_date;
};

// The keys of a browse list, in list order (the list's cursor is not moved).
QList<VoucherKey> keysOfList(const DbRecordset& list);

// One refused voucher of a batch run: date "yyyy.mm.dd", type and number "记-0001", reason.
struct BatchRow {
    QString date;
    QString number;
    QString reason;
};

struct BatchResult {
    QString caption;     // caption of the result table
    int selected = 0;
    int already = 0;     // already audited / signed, or (cancels) not audited / signed
    int done = 0;
    int failed = 0;
    bool stopped = false;
    QList<BatchRow> rows;
    QStringList summary; // the lines of the result table's summary
    QStringList headings; // the grid's own headings; a list with headings shows every row
};

// Outcome of a single command.
enum class PzResult {
    Done,        // written
    MarkedError, // the audit found the voucher invalid and marked it in error
    Refused,     // refused with a message (or a reservation held elsewhere)
    NotFound,    // the voucher is gone
    Failed,      // the write failed; the busy message was shown
};

// What the window shows of the voucher after a command.
struct PzFlags {
    QString ccheck, ccashier, cbill, cMaster;
    int iflag = 255;
};

// Progress of a batch run: called before each voucher; false stops the run.
using BatchProgress = std::function<bool(const VoucherKey&)>;
// Validity check of the voucher being audited (messages are its own).
using VoucherCheck = std::function<bool()>;
// Run inside the audit write once the voucher's lines are locked: false when they are no longer
// what the caller compared (changed by another station since); nothing is written then.
using StillAsCompared = std::function<bool()>;

QString batchDateText(const QDate& d);
QString batchNumberText(const QString& csign, int no);
// The busy message of every failed write.
QString busyText();

// Validity check of a stored voucher for the batch audit: lines exist, every account is a
// leaf of the chart, no line is empty, debit equals credit and the total is not zero.
bool CheckVouchers(PzSession& s, const VoucherKey& k);

// Single audit by the operator of s. check runs the validity check (null: CheckVouchers).
// With stillAsCompared, a voucher whose lines changed since the caller compared them is refused
// with changedBeforeAuditText() (Refused).
PzResult auditVoucher(PzSession& s, const VoucherKey& k, const QString& authId, const VoucherCheck& check, PzFlags* out = nullptr,
                      const StillAsCompared& stillAsCompared = {});
// The refusal of an audit whose voucher another station changed after it was compared.
QString changedBeforeAuditText();
PzResult cancelAudit(PzSession& s, const VoucherKey& k, PzFlags* out = nullptr);
PzResult markError(PzSession& s, const VoucherKey& k, const QString& authId, PzFlags* out = nullptr);

// Batch audit and batch cancel over the vouchers of a list.
BatchResult batchAudit(PzSession& s, const QList<VoucherKey>& list, const QString& authId, const BatchProgress& progress = {});
BatchResult batchCancelAudit(PzSession& s, const QList<VoucherKey>& list, const BatchProgress& progress = {});

// Test seam: called after a voucher passed its checks, just before it is written.
void setAuditWriteHook(std::function<void(const VoucherKey&)> hook);
void runAuditWriteHook(const VoucherKey& k);

// Reservation rows of the station (number reservations of a cancelled audit).
void clearStationReservations(PzSession& s);

} // namespace gl::pz

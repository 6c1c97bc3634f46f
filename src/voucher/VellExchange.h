#pragma once
// Hand-over of vouchers to the group's other ERP product: the request that names the
// vouchers by their clue numbers (coutno_id), the partner that carries them over, and what
// is done with its answer. Nothing is marked handed over unless the partner confirmed it.
#include "platform/db/DbConnection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace gl {
class LoginObject;
}

namespace gl::pz {

class PzSession;

// What one call brought back: the answer's text, or why there is none.
struct VellReply {
    QString text;
    QString failure;      // non-empty: nothing usable came back, and this says why
    bool stopped = false; // the operator stopped the wait
};

// The other product, reached through one call. The login may be replaced by the one the
// partner hands back. An empty answer means nothing came back.
class VellPartner {
public:
    virtual ~VellPartner() = default;
    virtual QString SendToVell(LoginObject*& login, const QString& request) = 0;
    // The call with its failure told; by default the answer of SendToVell.
    virtual VellReply Exchange(LoginObject*& login, const QString& request) { return {SendToVell(login, request), {}, false}; }
};

// Largest answer read from a partner program; a longer one is cut off and refused.
inline constexpr qint64 kVellAnswerLimit = 16LL << 20;
// How long a partner program may take to answer.
inline constexpr int kVellAnswerTimeoutMs = 120000;

// A partner program: the request goes to its standard input in GB2312, the answer is read
// from its standard output (GB2312/GB18030, or UTF-8 when it says so or carries a byte-order
// mark). While it runs a wait window ("VellWait") shows progress and a stop button (Esc
// stops too), and the program's windows keep working. An answer past maxBytes, a program
// that outlives timeoutMs, exits with an error or sends bytes that are no text is refused
// with the reason.
std::unique_ptr<VellPartner> makeProgramPartner(const QString& program, int timeoutMs = kVellAnswerTimeoutMs,
                                                qint64 maxBytes = kVellAnswerLimit);

// The text of answer bytes: UTF-8 when declared or marked so, else GB18030 (which covers
// GB2312); a byte that is no text gives the failure with its position.
VellReply decodeVellAnswer(const QByteArray& bytes);

// How a partner is made for each call. The default runs the program named by the setting
// "vell/partner" (QSettings of the program, or TOVREL_VELL_PARTNER) through
// makeProgramPartner. No program set: no partner (the answer stays empty).
using VellPartnerFactory = std::function<std::unique_ptr<VellPartner>()>;
void setVellPartnerFactory(VellPartnerFactory factory); // empty restores the default
std::unique_ptr<VellPartner> createVellPartner();

// The request naming the clue numbers, in their order.
QString BuildVellRequest(const QStringList& clues);

// One sendresult of an answer.
struct VellResult {
    QString docId;       // bdocid as sent
    QString clue;        // the clue number it names
    QString code;        // resultcode
    QString description; // resultdescription
    bool complete = false; // bdocid and resultcode were there, and resultdescription for a failure
    bool taken() const { return complete && code == QLatin1String("1"); }
};

struct VellAnswer {
    enum State { Empty, Malformed, Read } state = Empty;
    QList<VellResult> results;
    QString error; // Malformed: where and what ("第2行第5列：…")
};

// At most the first `max` characters of a long text, with its length said.
QString vellExcerpt(const QString& text, int max = 300);

// Reads an answer; prefix is the number of characters of bdocid ahead of the clue number.
VellAnswer ReadVellAnswer(const QString& answer, int prefix);

// Marks the voucher of the clue number as handed over on the date.
void GL_BTVUpdate(DbConnection& c, const QString& clue, const QDate& date);

// The answer to one voucher's request: marks what was taken, shows every failure. True
// when at least one voucher was taken.
bool ParseSendResult(DbConnection& c, const QString& answer);
// Sends one voucher after its stored state changed (option nVellInterface of "AA" = "1").
// Failures are shown, never raised.
void SendVoucherToVell(PzSession& s, LoginObject*& login, const QString& clue);

// The batch hand-over of the voucher list.
struct VoucherListFilter {
    int book = 0;             // 0 all, 1 posted, 2 unposted
    int signSeq = 0;          // voucher type (isignseq), 0 any
    bool withVoided = false;
    int period = 0;           // 0: the date range applies
    int noFrom = 0, noTo = 0; // with a period; 0 open
    QDate dateFrom, dateTo;   // without a period; null open
    bool bySource = false;
    QString source;           // with bySource: coutsysname, empty = own vouchers
    QString biller;
    int checker = 0;          // 0 any, 1 audited, 2 not audited, 3 by checkerName
    QString checkerName;
    int cashier = 0;          // same for the cashier's signature
    QString cashierName;
    bool untransferred = true, transferred = false;
};

struct VoucherListRow {
    QString clue;
    QDate received, date;
    bool posted = false;
    QString sign;
    int number = 0;
    QString debit, credit; // voucher totals as stored
    QString biller, checker, sysName, demo;
    bool audited = false;
};

// One row per voucher, by date, type and number.
QList<VoucherListRow> GL_VoucherList(DbConnection& c, const VoucherListFilter& f);

// The batch hand-over of the ticked clue numbers, ten a request. Returns true when the
// list must be read again (a voucher was taken).
struct BatchTransferOutcome {
    bool refused = false;  // no plan, plan 0 or nothing ticked (message shown)
    int requests = 0;
    bool reload = false;
};
// hint hears the step of each request ("…正在传输- 10" for the request from the 11th clue on).
BatchTransferOutcome TransferVouchers(DbConnection& c, LoginObject*& login, const QStringList& ticked,
                                      const std::function<void(const QString&)>& hint = {});

} // namespace gl::pz

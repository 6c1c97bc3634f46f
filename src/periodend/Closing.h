#pragma once
// Month closing of the general ledger: the closing check with its monthly work report, the
// closing and reopening of a month in GL_mend, and the undo of posting (the last run or a
// whole month).
#include "common/ledger/BalanceUpdate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
class LoginObject;
}

namespace gl::opening {
struct TrialBalanceResult;
}

namespace gl::periodend {

class DzEngine;

// One line of the monthly work report: section number ("1.") on a section's first line.
struct ReportLine {
    QString cno;
    QString ctext;
};

// Another system of the suite whose closing the general ledger waits for.
struct OtherSystem {
    QString code;      // "AP", "AR", ...
    QString name;      // "应付", ...
    QString startKey;  // start-date key in AccInformation
};
const std::vector<OtherSystem>& otherSystems();

struct ClosingOptions {
    bool cusDisplay = false;    // AccInfo.CusDisplay
    bool venDisplay = false;    // AccInfo.VenDisplay
    bool ctlStlCust = false;    // AR option CtlStlCust: the ledger closes the receivables flag itself
    bool ctlStlProvid = false;  // AP option CtlStlProvid: the same for payables
    bool groupFinance = false;  // SystemId "GF"
    QStringList plClasses;      // account classes of profit and loss, in the class list's order
    QDate yearBegin, yearEnd;   // start of period 1, end of period 12
    std::function<int(const QDate&)> dateToPeriod;
    std::function<QString(const QString& csign)> signText; // voucher type's short name
    // The month's trial balance; without it the report leaves that section out.
    std::function<opening::TrialBalanceResult(int month)> trialBalance;
};

struct ClosingCheck {
    bool passed = false;        // every unposted voucher voided and the detail ledger agrees
    bool othersClosed = true;   // every other system that matters has closed the month
    bool stopped = false;
    int unposted = 0, voided = 0;
    int glDetail = 0;           // differences of the general-ledger / detail-ledger step
    std::vector<ReportLine> report;
};

// Why a month holds unposted vouchers that are not voided; empty when none.
QString unpostedReason(DbConnection& c, int month);

// The closing check of a month; dz runs the ledger steps (nullptr: none run, counts as 0).
// stepMark(step index, running, found) follows the steps as the wizard marks its lines.
ClosingCheck RunClosingCheck(DbConnection& c, int month, DzEngine* dz, const ClosingOptions& o,
                             const std::function<void(int line, bool running, int found)>& stepMark = {},
                             const std::function<bool()>& stopRequested = {},
                             const std::function<void(const QString&)>& progress = {});

// First month whose GL_mend flag is off; 12 when every month is closed.
int firstOpenMonth(DbConnection& c);

// Closes the month in one transaction after checking again that it is the first open month
// and holds no unposted voucher that is not voided. Returns an empty text or the reason.
QString CloseMonth(DbConnection& c, int month, const ClosingOptions& o);

// Whether the month may be reopened (the last closed month, not before the start, by the
// supervisor); an empty text or the refusal.
QString reopenRefusal(DbConnection& c, int month, int startYear, int startPeriod, int loginYear, bool isAdmin);
// Clears the month's closing flags (after the password was accepted).
void ReopenMonth(DbConnection& c, int month, const ClosingOptions& o);

// The supervisor's password, verified against the stored hash.
bool supervisorPasswordOk(const LoginObject& login, const QString& answer);

// Undo of posting.
int latestPostedMonth(DbConnection& c);
// Month of the recorded last run; 0 when none is recorded.
int lastRunMonth(DbConnection& c);
// The last-grade current accounts (customer, supplier or person) whose clearing ticks the undo
// may remove, as "code name" in code order.
QStringList clearingAccountTexts(DbConnection& c);
void UnJzMarkRun(int p, DbConnection& c, JzProgress* progress = nullptr);
void UnJzMarkMonth(int p, DbConnection& c, JzProgress* progress = nullptr);

struct UnpostRequest {
    bool lastRun = false;       // else the whole month iMinm
    bool clear = false;         // remove balances that became all zero
    int clearingMonth = 0;      // with clearingCodes: the clearing ticks of this month and later go
    QStringList clearingCodes;
};

// The undo run in one transaction on a connection of its own. Returns an empty text on
// commit, else the error (nothing of the run stays).
QString RunUnpost(const DbConnectionPtr& conn, int iMinm, const UnpostRequest& r, JzProgress* progress = nullptr);

// Table of the work report in the print database: "JzErrMsg" ("JzErrMsgGF" in group finance).
QString WorkReportTable(bool groupFinance);
// Replaces the table with the report's lines, numbered in their order (iid, cno, ctext).
void WriteWorkReport(DbConnection& printDb, const QString& table, const std::vector<ReportLine>& lines);
// The lines of the table in their order; none when the table does not exist.
std::vector<ReportLine> ReadWorkReport(DbConnection& printDb, const QString& table);

} // namespace gl::periodend

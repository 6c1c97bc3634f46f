#pragma once
// State of the voucher component: what lives as long as the component, and what one voucher
// call owns (reset when a call starts, torn down at every exit of the call).
#include "PzSession.h"
#include "PzTypes.h"
#include "platform/db/DbRecordset.h"

#include <QString>
#include <functional>

namespace gl {
class clsPZ;
}

namespace gl::pz {

class PzWindow;

// Internal modes of a voucher call.
enum PzMode {
    ModeEntry = 0, ModeAudit = 1, ModeQuery = 2, ModeDrill = 3, ModeReadBills = 4, ModeTransfer = 5,
    ModeSign = 6, ModeOutQuery = 7, ModeOutEntry = 8, ModePrint = 9,
};

// Edit states of the shown voucher.
enum PzEditState { StateEmpty = 0, StateShown = 1, StateNew = 2, StateModified = 3, StateOutShown = 4 };

// Data rights of the call.
struct DataRightCache {
    bool isAdmin = false;
    bool noItemRights = true;
};

// Everything one voucher call owns.
struct PzCallState {
    QString suffix;               // random digits drawn once per call
    QString sysName = QStringLiteral("GL");
    QString authId;
    bool skipTask = false;
    bool taskBegun = false;
    int mode = ModeEntry;
    int state = StateEmpty;
    bool groupMode = false;
    bool hasOffBalance = false;
    bool masterSign = false;
    bool merged = false;
    bool dlgCancel = false;
    bool pzFound = false;
    bool fromDraft = false;
    int zbMsg = 0;
    int moneyDec = 2;
    QString lastSign, lastDate;
    PzHead head;
    // Old key of the stored voucher that the window shows.
    int oldBook = 0, oldPeriod = 0, oldSignSeq = 0, oldNo = 0;
    // Versions of the stored rows as they were loaded (StoredVersions); a save refuses
    // when the rows no longer carry them.
    QString storedVer;
    // Work tables (qualified "tempdb.<name>").
    QString tmpAccVouch, tmpVouchCash, tmpWbVouchCash, tmpCodeRemark, tmpWbCodeRemark, tmpItemAuth, tmpXmZc;
    QString vouchTemp;            // interchange table of outside or generated vouchers
    QString remarkCols, remarkDataCols;
    QList<int> defineItems;       // user-defined items that have a column in the line table
    // Operator's voucher options read by the checks.
    bool wbCheck = false;         // foreign-currency balance
    bool useYSKM = true, useYFKM = true, useCHKM = true, codeRemark = false;
    DataRightCache rights;
    // Totals of an outside voucher with held amounts, taken when it was loaded.
    Money heldDebit, heldCredit;
    // The line a check refused last (0 none) and the bill column to correct it in (0 digest,
    // 1 account, 4 amount: the side the line uses).
    int faultLine = 0, faultCol = 1;
};

struct PzGlobals {
    PzSessionPtr sys;                 // session and login objects of the component
    DbRecordset zzRst;                // browse list / generated vouchers
    bool hasZzRst = false;
    clsPZ* pzClass = nullptr;         // instance whose call is running
    QString language = QStringLiteral("CN");
    QString newFLCode;
    std::function<void(DbRecordset&, bool&)> saveEvent; // handler of the Save event of pzClass
    PzWindow* window = nullptr;       // the open voucher window, if any
    QString printExTable, bookTypeTable; // client print tables (named by CurPrint)
    int tbStyle = 0;                  // toolbar of the windows: 0 text buttons, 1 large buttons
    PzCallState call;
};

PzGlobals& pzg();
inline PzCallState& pzc() { return pzg().call; }
inline PzHead& head() { return pzg().call.head; }
inline PzSession& pzsys() { return *pzg().sys; }
inline DbConnection& acc() { return *pzg().sys->accConn(); }

// Message box of the component, title "凭证".
int pzMsg(const QString& text, int style);

// Random suffix of a call: at least six digits.
QString drawCallSuffix();

// One voucher call: resets the call state, creates the work tables on demand and tears
// everything down when it goes out of scope, whatever path the call took.
class PzCallScope {
public:
    PzCallScope(PzSessionPtr sys, const QString& sysName, const QString& authId);
    ~PzCallScope();
    PzCallScope(const PzCallScope&) = delete;
    PzCallScope& operator=(const PzCallScope&) = delete;

    // The per-call work tables of an open voucher window; throws DbError on failure.
    void createWorkTables();
    // Project-rights table (data-right set-up).
    void createItemAuthTable();
    // Drops the entry-line table (the window has gone).
    void dropLineTable();
    // Runs the task end in the tear-down when the task was begun.
    void setTaskBegun(bool b) { pzc().taskBegun = b; }

    // Tear-down: task end, reservations of the station, work tables. Safe to call twice.
    void tearDown();

private:
    bool done_ = false;
};

// Names of the memo columns (key columns first) from the field definitions.
void readRemarkColumns();

// Outside entry: opens the rows this operator sent (zzRst) and normalises each row in the
// outside table (period from its bill date, account as the chart's code). False (message
// shown) when there is nothing to enter or a row's period contradicts its date.
bool OutsideEntrySetUp(const QString& sysName);
// Copies the memo data of the call's outside vouchers into the outside memo table.
void copyOutsideMemoRows();

// Writes one line into the entry-line table (replacing a line with the same inid).
void storeLine(const PzLine& l);
// One line from the current row of a line table (columns it lacks stay cleared).
PzLine lineFromRow(const DbRecordset& rs);
// Reads the lines of the entry-line table in inid order.
QList<PzLine> readLines();
// Cash-flow row of a line in the cash-flow work table.
void addCashRow(int inid, const QString& item, Money je);
// Empties the three work tables of the voucher in the window.
void clearWorkTables();

} // namespace gl::pz

#pragma once
// Cash-flow items of saved voucher lines: the list of lines with their items, the correction
// of one line's items, and the two cash-flow statements (summary per item and category,
// detail per item with its vouchers).
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace gl {
class DbConnection;
class SysObject;
}

namespace gl::books::cashflow {

// ---- the list of voucher lines

struct CashLineKey {
    int iperiod = 0, isignseq = 0, ino_id = 0, inid = 0;
};

// The query conditions; every typed text is bound, never pasted into the statement.
struct CashQuery {
    int book = 0;            // 0 every voucher, 1 posted, 2 unposted
    int isignseq = 0;        // voucher type sequence, 0 every type
    bool monthMode = true;
    int month = 1;
    int noFrom = 0, noTo = 0; // 0 = open bound (month mode)
    QDate from, to;          // null = open bound (date mode)
    QString maker;
    int checkState = 0;      // 0 any, 1 audited, 2 not audited, 3 audited by checker
    QString checker;
    int cashierState = 0;    // as checkState for the cashier's signature
    QString cashier;
    bool bySource = false;   // source condition on: empty source = vouchers of this system
    QString source;
    QString codePrefix;      // the account and its sub-accounts
    QString digest;          // contained in the digest
    QString item;            // cash-flow item code
    int side = 0;            // 0 both, 1 debit lines, 2 credit lines
    int cashFlag = 0;        // 0 every line, 1 lines with items, 2 lines without
};

struct CashLine {
    CashLineKey key;
    QString csign;
    QDate date;
    QString digest, ccode, codeName, codeEqual;
    Money md, mc;
    QString voucherText() const; // "收-0007"
};

// Non-voided lines of cash-item accounts and every line that carries cash-flow rows.
QList<CashLine> listCashLines(DbConnection& db, const CashQuery& q);

struct CashShare {
    QString code, name;
    Money md, mc;
    Money amount() const { return md.isZero() ? mc : md; }
};
QList<CashShare> lineCashShares(DbConnection& db, const CashLineKey& key);

// ---- correction of one line's items

struct ItemAmount {
    QString code;
    Money amount;
};

// Holds the voucher's edit lock from begin() until end() (or destruction) and saves the line's
// items under it: the stored rows are replaced and the voucher's version is raised in one
// transaction, so a window holding the voucher refuses its stale save.
class CashCorrection {
public:
    CashCorrection(DbConnection& db, SysObject& sys) : db_(db), sys_(sys) {}
    ~CashCorrection() { end(); }
    CashCorrection(const CashCorrection&) = delete;
    CashCorrection& operator=(const CashCorrection&) = delete;

    // Takes the lock and reads the line; "" when granted, else the message.
    QString begin(const CashLineKey& key);
    // Checks and saves; "" when stored, else the message (nothing written).
    QString save(const QList<ItemAmount>& rows);
    void end();

    Money lineAmount() const { return amount_; }
    bool debitSide() const { return debit_; }
    QString accountCode() const { return ccode_; }

private:
    DbConnection& db_;
    SysObject& sys_;
    CashLineKey key_;
    QString csign_;
    QString ccode_;
    Money amount_;
    bool debit_ = true;
    int version_ = 0;
    bool locked_ = false;
};

// ---- cash-flow statements

struct CfRange {
    bool monthMode = true;
    int fromMonth = 1, toMonth = 12;
    QDate from, to;              // date mode; null = open bound
    bool includeUnposted = false;
};

// "" when the cash-flow items are fit for the statements, else the message.
QString checkCashItems(DbConnection& db);
// "" when the day range is acceptable (date mode only), else the message; badTo tells which box.
QString checkCashDates(SysObject& sys, const QString& fromText, const QString& toText, bool* badTo = nullptr);

struct CfSummaryRow {
    bool subtotal = false;
    QString code;       // item code, or category code on subtotal rows
    QString name;       // item name, or category name + " 小计"
    QString direction;  // "流入"/"流出", or "净流入"/"净流出"/""
    Money net;          // md - mc of the rows
    Money shown;        // the amount column (inflow positive on item rows, absolute on subtotals)
};
// Cumulative code lengths of the category grades of class 98 (rule "22" -> 2, 4).
QList<int> itemGradeLengths(DbConnection& db);
QList<CfSummaryRow> cashFlowSummary(DbConnection& db, SysObject* sys, const CfRange& r,
                                    const QString& startCat = {}, const QString& endCat = {});

struct CfDetailRow {
    bool subtotal = false;
    int period = 0;
    QDate date;
    QString voucher;    // "收-0007", or "项目小计:"
    QString csign;
    int ino_id = 0;
    QString itemCode, itemName;
    QString side;       // "借"/"贷", "平" on subtotals
    Money amount;       // shown amount (absolute on subtotals)
    Money net;
    int ibook = 1;
};
// items: the chosen item codes, empty for every item.
QList<CfDetailRow> cashFlowDetail(DbConnection& db, const CfRange& r, const QStringList& items = {});

QString voucherNoText(const QString& csign, int no); // "收-0007"

} // namespace gl::books::cashflow

#pragma once
// What the voucher core needs of the session (login object, session object, data rights).
// The component talks to the platform only through this interface, so every engine can run
// against a real session or a scripted one.
#include "platform/db/DbConnection.h"
#include "platform/session/DataAuth.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace gl {
class LoginObject;
}

namespace gl::pz {

// Properties of one account (the session's account record).
struct KmInfo {
    bool exists = false;
    QString code;
    QString name;
    QString kmClass;            // account class name ("表外科目" = off-balance)
    bool isEnd = false;         // leaf
    bool isClosed = false;      // sealed
    bool isDept = false;
    bool isPerson = false;
    bool isCus = false;
    bool isVen = false;
    bool isCashOrBank = false;
    bool isBank = false;
    bool isCashItem = false;    // cash-flow items required
    bool debitSide = true;      // normal balance on the debit side
    QString itemClass;          // project class, empty when none
    QString deptPersonItemClass;
    QString otherSys;           // "AR", "AP", "IA" or empty
    bool isCusDept = false, isVenDept = false, isCusOnly = false, isVenOnly = false;
    QString cusItemClass, venItemClass, deptCusItemClass, deptVenItemClass;
    QString unit;               // measuring unit, empty when the account keeps no quantity
    QString curName;            // currency, empty when none
    bool define[16] = {};       // user-defined item n+1 is kept on the account's lines
    bool isAss = false;         // any auxiliary item
    bool isBankRec = false;     // bank account under reconciliation
};

// Auxiliary keys of a balance query.
struct BalanceKeys {
    QString dept, person, cus, ven, item, itemClass;
};

// A voucher type.
struct SignInfo {
    bool exists = false;
    QString name;
    int seq = 32767;
    int limitKind = 0;          // account restriction kind 0-6
};

class PzSession {
public:
    virtual ~PzSession() = default;

    // Connections and session facts.
    virtual DbConnectionPtr accConn() = 0;
    virtual DbConnectionPtr sysConn() = 0;
    virtual QString stationId() = 0;
    virtual QString userId() = 0;
    virtual QString userName() = 0;         // name of the current operator
    virtual bool isAdmin() = 0;             // account-set supervisor
    virtual bool isGroupMode() = 0;
    virtual QString accId() = 0;
    virtual int year() = 0;
    virtual QString authName(const QString& functionId) = 0;
    // Table of outside vouchers for outside entry ("" when none is set up).
    virtual QString outVouchTable() = 0;
    // Industry kind of the account set.
    virtual int tradeKind() { return 0; }
    // The login object of the station, when the session has one (handed to partners).
    virtual LoginObject* loginObject() { return nullptr; }
    // Decimals of quantities and unit prices.
    virtual int qtyDecimals() { return 2; }
    virtual int priceDecimals() { return 2; }

    // Options as stored ("True"/"False", numbers as text); "" when missing.
    virtual QString option(const QString& sys, const QString& key) = 0;

    // Tasks of the login object: flag -1 begin, 0 end.
    virtual bool taskExec(const QString& id, int flag) = 0;
    virtual int errNumber() = 0;
    virtual QString errDescription() = 0;
    virtual void clearError() = 0;

    // Edit reservations and the plain next number.
    virtual bool lockVouch(int period, const QString& sign, int no, const QString& authId) = 0;
    virtual bool lockOutVouch(int period, const QString& coutsign, const QString& coutno,
                              const QString& authId, const QString& sysName) = 0;
    virtual void unlockVouch(int period, const QString& sign, int no, bool newVoucher) = 0;
    virtual void unlockOutVouch(int period, const QString& coutsign, const QString& coutno, const QString& sysName) = 0;
    virtual int nextVouchNo(int period, const QString& sign, bool reserve, const QString& authId) = 0;
    // Sweeps what a gone session holds (its tasks, reservations and locks); false when it lives.
    virtual bool sweepStation(const QString& station) { return false; }
    // Workstation and operator holding the lock that lockVouch / lockOutVouch last refused.
    virtual QString lockHolder() { return {}; }

    // Calendar of the account year.
    virtual QDate periodStart(int period) = 0;   // 1..12
    virtual QDate periodEnd(int period) = 0;
    virtual int dateToPeriod(const QDate& d) = 0; // 0 outside the year
    virtual QDate startDate() = 0;                // date the general ledger starts
    virtual QDate loginDate() { return QDate::currentDate(); } // business date of the login

    // Base data.
    virtual SignInfo sign(const QString& csign) = 0;
    virtual KmInfo km(const QString& code) = 0;
    // Code, name or unique code prefix -> the chart's code; "" when none.
    virtual QString resolveKm(const QString& text) { return km(text.trimmed()).exists ? km(text.trimmed()).code : QString(); }
    virtual QStringList kmClasses() = 0;
    virtual QString resolveDept(const QString& code) = 0;   // "" when unknown
    virtual bool deptIsEnd(const QString& code) = 0;
    virtual QString resolvePerson(const QString& person, const QString& dept) = 0;
    virtual QString personDept(const QString& person) = 0;
    virtual QString resolveItem(const QString& cls, const QString& item) = 0;
    virtual bool itemClosed(const QString& cls, const QString& item) = 0;
    virtual QString resolveCus(const QString& code) = 0;
    virtual QString resolveVen(const QString& code) = 0;
    virtual bool checkCodeText(const QString& code) = 0;

    // Closing balance of the period with unposted vouchers, debit positive: of the account, or
    // with auxiliary set, of the first auxiliary kind the account keeps.
    virtual Money closingBalance(const QString& code, int period, bool auxiliary, const BalanceKeys& keys) = 0;
    // Display name of an archive entry: kind "dept", "person", "cus", "ven", "item", "itemclass".
    virtual QString archiveName(const QString& kind, const QString& code, const QString& itemClass = {}) = 0;

    // Record-level data rights (mode "R", "W" or "V").
    virtual bool hasRight(const QString& kind, const QString& code, const QString& cls, const QString& mode) = 0;
    // The authorised codes of a kind as a sub-query with bound values.
    virtual AuthSubQuery authSql(const QString& kind, const QString& subKey, const QString& mode) = 0;

    // Type of user-defined item n (1-16): "文本", "日期", "整型", "数字" or "".
    virtual QString userDefType(int n) = 0;
    virtual int userDefLength(int n) = 0;
    // Caption of user-defined item n (1-16); "" when it is not defined.
    virtual QString userDefName(int n) { return {}; }
};

using PzSessionPtr = std::shared_ptr<PzSession>;

} // namespace gl::pz

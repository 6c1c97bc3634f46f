/*
 * Lets the voucher core work against the PzSession interface while the real data stays in the
 * platform's objects. One instance serves one login: it keeps pointers to the login and session
 * objects it was given and creates its own rights object. The methods hold no cached results, so
 * each call asks the platform objects again.
 */
#pragma once
// The voucher core's session over the platform's login object, session object and data rights.
#include "PzSession.h"

namespace gl {
// Names are enough here because the class holds only pointers to these types; the source file
// includes their full definitions.
class LoginObject;
class SysObject;
class DataAuth;
}

namespace gl::pz {

class PlatformSession : public PzSession {
public:
    // Neither object is owned; both must outlive the session.
    PlatformSession(LoginObject* login, SysObject* sys);
    // Must stay out of line, since deleting auth_ needs the full DataAuth type.
    ~PlatformSession() override;

    DbConnectionPtr accConn() override;
    DbConnectionPtr sysConn() override;
    QString stationId() override;
    QString userId() override;
    QString userName() override;
    bool isAdmin() override;
    bool isGroupMode() override;
    QString accId() override;
    int year() override;
    QString authName(const QString& functionId) override;
    QString outVouchTable() override;
    int tradeKind() override;
    int qtyDecimals() override;
    int priceDecimals() override;
    QString option(const QString& sys, const QString& key) override;
    bool taskExec(const QString& id, int flag) override;
    int errNumber() override;
    QString errDescription() override;
    void clearError() override;
    // A lock taken here is released by unlockVouch with the same period, sign and number;
    // lockOutVouch pairs with unlockOutVouch in the same way.
    bool lockVouch(int period, const QString& sign, int no, const QString& authId) override;
    bool lockOutVouch(int period, const QString& coutsign, const QString& coutno, const QString& authId, const QString& sysName) override;
    void unlockVouch(int period, const QString& sign, int no, bool newVoucher) override;
    bool sweepStation(const QString& station) override;
    QString lockHolder() override;
    void unlockOutVouch(int period, const QString& coutsign, const QString& coutno, const QString& sysName) override;
    int nextVouchNo(int period, const QString& sign, bool reserve, const QString& authId) override;
    QDate periodStart(int period) override;
    QDate periodEnd(int period) override;
    int dateToPeriod(const QDate& d) override;
    QDate startDate() override;
    QDate loginDate() override;
    SignInfo sign(const QString& csign) override;
    // Check exists in the result first; for an unknown account the other fields hold their
    // defaults.
    KmInfo km(const QString& code) override;
    QString resolveKm(const QString& text) override;
    QStringList kmClasses() override;
    QString resolveDept(const QString& code) override;
    bool deptIsEnd(const QString& code) override;
    QString resolvePerson(const QString& person, const QString& dept) override;
    QString personDept(const QString& person) override;
    QString resolveItem(const QString& cls, const QString& item) override;
    bool itemClosed(const QString& cls, const QString& item) override;
    QString resolveCus(const QString& code) override;
    QString resolveVen(const QString& code) override;
    bool checkCodeText(const QString& code) override;
    bool hasRight(const QString& kind, const QString& code, const QString& cls, const QString& mode) override;
    // Debit balances are positive, others negative. The keys are used only when auxiliary is true.
    Money closingBalance(const QString& code, int period, bool auxiliary, const BalanceKeys& keys) override;
    // Returns the code itself when no name can be found.
    QString archiveName(const QString& kind, const QString& code, const QString& itemClass) override;
    AuthSubQuery authSql(const QString& kind, const QString& subKey, const QString& mode) override;
    QString userDefType(int n) override;
    int userDefLength(int n) override;

    // The platform objects behind the session (line dialogs read account records and archives).
    LoginObject* loginObject() override { return login_; }
    // Not part of the PzSession interface, so a caller needs a PlatformSession pointer or
    // reference to reach it.
    SysObject* sysObject() const { return sys_; }
    QString userDefName(int n) override;

private:
    LoginObject* login_;
    SysObject* sys_;
    // Owned by the session and built in the constructor body from sys_ and login_.
    std::unique_ptr<DataAuth> auth_;
};

} // namespace gl::pz

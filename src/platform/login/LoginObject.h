#pragma once
// The login object: logs an operator into an account set and year, keeps the session's
// facts, and runs the task registry of running functions shared by every workstation.
#include "platform/db/DbSettings.h"
#include "platform/db/HoldCounts.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace gl {

class DbConnection;
namespace session {
class SessionHeartbeat;
}
using DbConnectionPtr = std::shared_ptr<DbConnection>;

// Station id of the logged-in session whose company connection is conn ("" when none).
QString sessionStationOf(const DbConnection* conn);

// Texts of the login error numbers ("登录过程被取消(100)。", "不明错误(24)。" ...).
QString LoginErrorText(int number);

// Login error numbers used by the login object.
enum LoginError {
    leMissingArgument = 1,
    leAccountExclusive = 3,     // an account-set exclusive task runs
    leYearExclusive = 4,        // a year exclusive task runs
    leNoSystemDb = 6,
    leNoYearDb = 16,
    leNoRight = 20,             // operator lacks the function's right
    leExclusiveRunning = 21,    // a task that may not run beside this one is running
    leNoSuchTask = 22,          // ending a task that is not registered (counts as done)
    leEmptyTaskId = 23,
    leCancelled = 100,
    leNoAccountSet = 101,
    leNoUsers = 102,
    leWrongPassword = 103,
    leSysIdMismatch = 105,
};

// Task operations of TaskExec.
enum TaskOp { taskBegin = -1, taskEnd = 0, taskCheck = 1 };

class LoginObject : public QObject {
    Q_OBJECT
public:
    // settings: where the databases are (the program's --data / --pg).
    explicit LoginObject(const DbSettings& settings, QObject* parent = nullptr);
    ~LoginObject() override;

    // Logs in. All of accId..server empty: shows the login dialog. Otherwise the fields are
    // taken as given (portal launch). sysId may come back changed ("GF" for group finance).
    // An empty password with the other fields given takes the portal secret, if one was
    // handed over (see takePortalSecret). Returns true (ok = -1) on success; else sets
    // ErrNumber/ErrDescription (100 = cancelled). A new login ends the previous session.
    bool Login(QString& sysId, const QString& accId, const QString& year, const QString& userId,
               const QString& password, const QString& loginDate, const QString& server,
               const QString& extra = {});
    // Lets this (not yet logged-in) object log in with the session ticket of previous for the
    // same operator, as a quick login does; previous keeps its own session.
    void TrustTicketOf(const LoginObject& previous);
    // The same with the VB-style ok out value (-1 success, 0 failure).
    void Login(QString& sysId, const QString& accId, const QString& year, const QString& userId,
               const QString& password, const QString& loginDate, const QString& server,
               const QString& extra, int& ok);

    int ErrNumber() const { return errNumber_; }
    QString ErrDescription() const { return errDescription_; }
    void ClearError();

    // op -1 begin, 0 end, 1 check the right only. True = allowed. A begun task blocks the
    // tasks that may not run beside it on every workstation of the set and year until ended.
    // Refusals: 20 no right, 21/3/4 conflicting task, 22 ending an unregistered task, 23 empty id.
    // A function begun twice by this session (two windows of it) runs until it is ended twice.
    bool TaskExec(const QString& functionId, int op, int reserved = 0);
    // Whether this operator holds the right functionId in another account set and year
    // (its supervisor holds every right there).
    bool HasRightIn(const QString& accId, int year, const QString& functionId);
    // Ends every task of this session and closes it (idempotent).
    void ShutDown();

    // Session facts (valid after a successful Login).
    DbConnectionPtr Connection() const;       // company database of the set and year
    DbConnectionPtr SysConnection() const;    // system database
    QString ConnString() const;               // connection text without secrets
    QString AccId() const { return accId_; }  // 3 characters
    QString Year() const { return year_; }    // 4 digits
    int iYear() const { return year_.toInt(); }
    QString UserId() const { return userId_; }
    QString UserName() const { return userName_; }
    QDate LoginDate() const { return loginDate_; }
    // Not the operator's password: an opaque ticket of this session that Login accepts in its
    // place for the same operator (quick login). Never shown or stored.
    QString Password() const { return ticket_; }
    QString Server() const { return server_; }
    bool IsAdmin() const { return isAdmin_; }  // account-set supervisor
    // Whether password is the logged-in operator's password: verified as typed against the
    // stored salted hash; the password itself is never read back. False when not logged in.
    bool CheckPassword(const QString& password) const;
    bool IsGroupMode() const { return sysId_ == QLatin1String("GF"); }
    QString InstallPath() const;               // program folder
    QString SysId() const { return sysId_; }
    bool isLoggedIn() const { return loggedIn_; }
    const DbSettings& settings() const { return settings_; }
    // The unique station id of this session (registered in the session table).
    QString stationId() const { return station_; }

    // Session facts by code: 105 company name; 200 GL start date; 202 last closed month;
    // 203 month of a sub-system (value in: sub-system id or number; out: month);
    // 300 operators of the set (list of user names); 301 recordset of the operators
    // (DbRecordset with cuser_id, cuser_name). False for unknown codes.
    bool SysInfo(int code, QVariant& value);

    // Takes the portal password from the environment variable TOVREL_PASSWORD, removes the
    // variable and clears its bytes in the environment block; the next portal Login with an
    // empty password field uses it once.
    // Called by the constructor; exposed for tests.
    void takePortalSecret();

    // Heartbeat period and the age after which a session counts as gone (seconds). The
    // heartbeat runs on a thread of its own from the login to the end of the session.
    static int heartbeatSeconds();
    static int staleSeconds();

private:
    bool doLogin(QString& sysId, QString accId, QString year, QString userId, QString password,
                 QString loginDate, QString server, bool fromDialog);
    bool setError(int number, const QString& text = {});
    // The function's name in ua_auth, or the id.
    QString functionName(const QString& id) const;
    void endSession();

    DbSettings settings_;
    DbConnectionPtr sys_;
    DbConnectionPtr company_;
    std::unique_ptr<session::SessionHeartbeat> heartbeat_;
    int errNumber_ = 0;
    QString errDescription_;
    bool loggedIn_ = false;
    QString sysId_ = QStringLiteral("GL");
    QString accId_;
    QString year_;
    QString userId_;
    QString userName_;
    QDate loginDate_;
    QString server_;
    QString station_;
    HoldCounts taskHolds_; // begins of each running task of this session not yet ended
    QString ticket_;
    // The ticket and operator of the session a quick login comes from (TrustTicketOf).
    QString trustedTicket_;
    QString trustedUser_;
    QString portalSecret_;
    bool hasPortalSecret_ = false;
    bool isAdmin_ = false;
};

} // namespace gl

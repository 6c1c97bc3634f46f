/*
 * Checks an operator's credentials and rights against the system database, opens the company
 * database of the account set and year, and registers the session under a station id. Both forms
 * of Login end in doLogin, either directly with the given fields or through the callback handed to
 * the dialog. doLogin does its checks before it ends an existing session, then fills the members
 * that TaskExec, SysInfo and the accessors read. TaskExec combines the stored rights with the
 * shared task registry and this session's own count of begins. endSession takes the registration
 * back, for a new login as well as for ShutDown and the destructor.
 */
#include "LoginObject.h"

#include "LoginDialog.h"
#include "PasswordHash.h"
#include "ProcessSecrets.h"
#include "TaskRegistry.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/WorkTable.h"
#include "platform/db/SqlLike.h"
#include "platform/schema/AccountSet.h"
#include "platform/schema/Operators.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <cstdlib>

namespace gl {

// The number is part of each text, so callers need not append it. A number without a case of its
// own, such as 10, gets the default text with the number filled in.
QString LoginErrorText(int number)
{
    switch (number) {
    case 1: return QStringLiteral("缺少参数(1)。");
    case 2: return QStringLiteral("未用(2)。");
    case 3: return QStringLiteral("已经有账套独占任务运行(3)。");
    case 4: return QStringLiteral("已经有年度独占任务运行(4)。");
    case 5: return QStringLiteral("服务对象已经卸载(5)。");
    case 6: return QStringLiteral("打不开系统数据库(6)。");
    case 7: return QStringLiteral("环境错误，可能是服务端程序的DCOM配置不正常，或网络不正常等因素(7)。");
    case 8: return QStringLiteral("子系统未安装(8)。");
    case 9: return QStringLiteral("未用(9)。");
    case 11: return QStringLiteral("未用(11)。");
    case 12: return QStringLiteral("共享路径无效(12)。");
    case 13: return QStringLiteral("不能共享路径(13)。");
    case 14: return QStringLiteral("必须设置共享方式为〖共享级访问控制〗(14)。");
    case 15: return QStringLiteral("未知的共享错误(15)。");
    case 16: return QStringLiteral("打不开年度数据库(16)。");
    case 17: return QStringLiteral("年度数据库不是当前账套的数据库(17)。");
    case 18: return QStringLiteral("任务对象中年度和账套号无效(18)。");
    case 19: return QStringLiteral("打开账套错误(19)。");
    case 20: return QStringLiteral("用户没有当前子系统的权限(20)。");
    case 21: return QStringLiteral("本年已经有其他互斥任务运行(21)。");
    case 22: return QStringLiteral("无此任务号，不能释放任务(22)。");
    case 23: return QStringLiteral("任务对象不合法，TaskId为空(23)。");
    case 100: return QStringLiteral("登录过程被取消(100)。");
    case 101: return QStringLiteral("没有账套或年度〖账套/年度没有创建或被输出〗(101)。");
    case 102: return QStringLiteral("当前子系统当前账套当前年度没有任何用户(102)。");
    case 103: return QStringLiteral("口令不对(103)。");
    case 104: return QStringLiteral("未用(104)。");
    case 105: return QStringLiteral("重新注册时，子系统号不一致(105)。");
    case 106: return QStringLiteral("未用(106)。");
    case 107:
        return QStringList{QStringLiteral("不能执行系统管理或跟系统管理连接。可能是:"),
                           QStringLiteral("  1.[KVAdmin.EXE]没有正确安装。"),
                           QStringLiteral("  2.[KVAdmin.EXE]没有正确注册。"),
                           QStringLiteral("  3.[KVAdmin.EXE]被移动位置。"),
                           QStringLiteral("  4.[KVSystem.MDB]被损坏。"),
                           QStringLiteral("  5.如果是网络应用，也可能是网络连接不正常。"),
                           QStringLiteral("  6.如果是网络应用，服务端应用超级用户组的用户登录."),
                           QStringLiteral("  7.服务端有关配置被破坏。"),
                           QStringLiteral("请检查上述情况，确认后再登录(107)。")}
            .join(QStringLiteral("\r\n"));
    case 108: return QStringLiteral("未用(108)。");
    case 109: return QStringLiteral("没有设置当前程序的ProcessId或者程序意外终止(109)。");
    default: return QStringLiteral("不明错误(%1)。").arg(number);
    }
}

namespace {
// Maps a company connection to its station id. The key is a bare pointer and owns nothing: doLogin
// adds the entry and endSession removes it while company_ still keeps the connection alive, so a
// reused address cannot find an old station. The hash has no lock, so logins, session ends and
// lookups must not overlap between threads.
QHash<const DbConnection*, QString>& stationsByConnection()
{
    static QHash<const DbConnection*, QString> h;
    return h;
}
} // namespace

QString sessionStationOf(const DbConnection* conn) { return stationsByConnection().value(conn); }

namespace {
// Empty text means today; text that does not fit gives an invalid date, which doLogin refuses with
// error 1. A fitting text can still be invalid: "2024-02-30" passes the pattern, but QDate rejects
// the day.
QDate parseLoginDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QDate::currentDate();
    // The separators are optional and the month takes two digits when it can: "20240305" is 5
    // March, "2024-3-5" the same day, and "2024115" is read as 2024, 11, 5.
    static const QRegularExpression re(QStringLiteral("\\A(\\d{4})[-./]?(\\d{1,2})[-./]?(\\d{1,2})\\z"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Matches upper case only, so callers convert first. "GL01" and "GF2" are function ids; a bare
// "GL" is not, as at least one digit must follow.
bool isFunctionId(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("\\AG[LF][0-9]+\\z"));
    return re.match(id).hasMatch();
}
} // namespace

int LoginObject::heartbeatSeconds()
{
    // The Qt call gives 0 for a variable that is unset or not a number, so these cases, like 0 and
    // negative values, fall back to 15 seconds.
    const int v = qEnvironmentVariableIntValue("TOVREL_HEARTBEAT_SECS");
    return v > 0 ? v : 15;
}

int LoginObject::staleSeconds() { return session::staleSeconds(); }

LoginObject::LoginObject(const DbSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    takePortalSecret();
}

LoginObject::~LoginObject()
{
    // An exception leaving a destructor would terminate the program. endSession handles DbError
    // itself; this catches whatever else may come up.
    try {
        ShutDown();
    } catch (...) {
    }
}

void LoginObject::takePortalSecret()
{
    // TOVREL_PASSWORD: read once, then cleared from the process's environment block.
    if (!qEnvironmentVariableIsSet(kPasswordVariable)) return;
    portalSecret_ = takeEnvironmentSecret(kPasswordVariable);
    hasPortalSecret_ = true;
}

// Does nothing unless previous is logged in. The sub-system id is copied too, because doLogin
// compares the requested one with sysId_ as soon as a trusted ticket is present. The trust lasts
// until a login succeeds; a refused attempt leaves it in place.
void LoginObject::TrustTicketOf(const LoginObject& previous)
{
    if (!previous.loggedIn_ || previous.ticket_.isEmpty()) return;
    trustedTicket_ = previous.ticket_;
    trustedUser_ = previous.userId_;
    sysId_ = previous.sysId_;
}

void LoginObject::ClearError()
{
    errNumber_ = 0;
    errDescription_.clear();
}

QString LoginObject::functionName(const QString& id) const
{
    QString name;
    // The name only serves an error text, so a failed lookup is swallowed and the id is shown
    // instead.
    try {
        name = sys_->scalar(QStringLiteral("SELECT cauth_name FROM ua_auth WHERE upper(cauth_id) = ?"), {id.trimmed().toUpper()})
                   .toString()
                   .trimmed();
    } catch (const DbError&) {
    }
    return name.isEmpty() ? id.trimmed() : name;
}

// Returns false in every case, so that a refusing method can write "return setError(...)". Without
// a text of its own, the error takes the standard one for its number.
bool LoginObject::setError(int number, const QString& text)
{
    errNumber_ = number;
    errDescription_ = text.isEmpty() ? LoginErrorText(number) : text;
    return false;
}

void LoginObject::Login(QString& sysId, const QString& accId, const QString& year, const QString& userId,
                        const QString& password, const QString& loginDate, const QString& server,
                        const QString& extra, int& ok)
{
    ok = Login(sysId, accId, year, userId, password, loginDate, server, extra) ? -1 : 0;
}

bool LoginObject::Login(QString& sysId, const QString& accId, const QString& year, const QString& userId,
                        const QString& password, const QString& loginDate, const QString& server,
                        const QString& extra)
{
    ClearError();
    // The fields are tested untrimmed: a single blank in accId counts as given, so no dialog
    // appears and doLogin, which trims it, refuses with error 1. Neither sysId nor extra has a say
    // in this choice.
    const bool allEmpty = accId.isEmpty() && year.isEmpty() && userId.isEmpty() && password.isEmpty()
        && loginDate.isEmpty() && server.isEmpty();
    if (!allEmpty) return doLogin(sysId, accId, year, userId, password, loginDate, server, false);

    DbConnectionPtr sys;
    try {
        sys = DbConnection::openSystem(settings_);
    } catch (const DbError&) {
        return setError(leNoSystemDb);
    }
    // The dialog works on a copy, so the caller's sysId changes only once the dialog is accepted.
    QString sid = sysId;
    // Runs while the dialog is open. doLogin performs the whole login here, and an error text
    // returned lets the operator try again. The captured references stay valid because exec()
    // returns before this scope ends.
    LoginDialog dlg(sys, [&](const QString& a, const QString& y, const QString& u, const QString& p, const QString& d) {
        ClearError();
        if (doLogin(sid, a, y, u, p, d, server, true)) return QString();
        return errDescription_;
    });
    if (dlg.exec() != QDialog::Accepted) {
        // An attempt refused earlier in the dialog may have left its own error, such as 103; a
        // cancel reports 100 instead. A session that was open before the dialog goes on, since
        // doLogin ends it only after its checks have passed.
        ClearError();
        return setError(leCancelled);
    }
    sysId = sid;
    return loggedIn_;
}

// Works in a fixed order: form of the fields, system database, operator and rights, company
// database, and only then the change of session. A refusal before endSession leaves the earlier
// session as it was; a failure after it leaves the object logged out.
bool LoginObject::doLogin(QString& sysId, QString accId, QString year, QString userId, QString password,
                          QString loginDate, QString server, bool fromDialog)
{
    accId = accId.trimmed();
    year = year.trimmed();
    userId = userId.trimmed();
    if (sysId.isEmpty()) sysId = QStringLiteral("GL");
    // An object that is logged in or holds a trusted ticket stays with its sub-system; upper and
    // lower case count as equal. A fresh object accepts any id here.
    if ((loggedIn_ || !trustedTicket_.isEmpty()) && sysId.compare(sysId_, Qt::CaseInsensitive) != 0)
        return setError(leSysIdMismatch);
    if (accId.isEmpty() || year.isEmpty() || userId.isEmpty()) return setError(leMissingArgument);
    // The set number must be exactly three digits and the year four; nothing is padded, so set "1"
    // is refused with 101 and not taken as "001".
    static const QRegularExpression accRe(QStringLiteral("\\A[0-9]{3}\\z")), yearRe(QStringLiteral("\\A[0-9]{4}\\z"));
    if (!accRe.match(accId).hasMatch() || !yearRe.match(year).hasMatch()) return setError(leNoAccountSet);
    const QDate date = parseLoginDate(loginDate);
    if (!date.isValid()) return setError(leMissingArgument);

    // The session ticket stands for the password of the same operator (quick login).
    bool trusted = (loggedIn_ && !ticket_.isEmpty() && password == ticket_ && userId == userId_)
        || (!trustedTicket_.isEmpty() && password == trustedTicket_ && userId == trustedUser_);
    // The portal secret serves one attempt. It is dropped before the password is checked, so a
    // refused login cannot use it again. Entries from the dialog never draw on it: an empty
    // password typed there is checked as empty.
    if (!fromDialog && !trusted && password.isEmpty() && hasPortalSecret_) {
        password = portalSecret_;
        portalSecret_.fill(QLatin1Char(' '));
        portalSecret_.clear();
        hasPortalSecret_ = false;
    }

    DbConnectionPtr sys;
    try {
        sys = DbConnection::openSystem(settings_);
        // A system database of an earlier build gets the layout steps added since.
        schema::upgradeOpenedSystem(*sys);
    } catch (const DbError&) {
        return setError(leNoSystemDb);
    }
    const int iyear = year.toInt();
    QString userName;
    bool admin = false;
    try {
        // All columns are read so that hasColumn can ask for optional ones, such as cacc_master
        // here and brefuse below; naming a missing column in the SQL would make the query fail.
        DbRecordset acc = sys->OpenRecordset(QStringLiteral("SELECT * FROM ua_account WHERE cacc_id = ?"), {accId});
        if (acc.Eof()) return setError(leNoAccountSet);
        // The year must exist twice: as period rows in the system database, else 101, and as a
        // company database, else 16.
        const QVariant periods = sys->scalar(QStringLiteral("SELECT count(*) FROM ua_period WHERE cacc_id = ? AND iyear = ?"),
                                             {accId, iyear});
        if (periods.toInt() == 0) return setError(leNoAccountSet);
        if (!DbConnection::companyExists(settings_, accId, iyear)) return setError(leNoYearDb);

        if (sys->scalar(QStringLiteral("SELECT count(*) FROM ua_user")).toInt() == 0) return setError(leNoUsers);
        DbRecordset u = sys->OpenRecordset(QStringLiteral("SELECT * FROM ua_user WHERE cuser_id = ?"), {userId});
        // An unknown id costs the same hash check as a wrong password.
        if (u.Eof()) {
            verifyDummyPassword(password);
            return setError(leWrongPassword);
        }
        // A trusted ticket replaces only the hash check. The operator's row is still read, and the
        // refusal mark and the rights are still tested, so a ticket does not carry a removed or
        // refused operator through.
        if (!trusted && !verifyPassword(u.str(QStringLiteral("cpasshash")), password)) return setError(leWrongPassword);
        userName = u.str(QStringLiteral("cuser_name"));
        // Either source makes the operator a supervisor of this set: the schema's own test or
        // being named as master in the account row. It waives the count of rights below, but not
        // the refusal mark.
        admin = schema::isAccountSupervisor(*sys, accId, userId)
            || (acc.hasColumn(QStringLiteral("cacc_master")) && acc.str(QStringLiteral("cacc_master")).trimmed() == userId);
        // An operator refused by the administrator, or without any right of this set and year.
        if (u.hasColumn(QStringLiteral("brefuse")) && u.integer(QStringLiteral("brefuse")) != 0) return setError(leNoRight);
        // One right of any kind in this set and year is enough to log in; TaskExec tests the
        // single function later. Rows with iisuser = 1 belong to the operator, rows with 0 to a
        // group. An operator without rows of his own gets in when one of his groups in ua_role has
        // one.
        if (!admin && sys->scalar(QStringLiteral("SELECT count(*) FROM ua_holdauth WHERE cacc_id = ? AND iyear = ? AND "
                                                 "((iisuser = 1 AND cuser_id = ?) OR (iisuser = 0 AND cuser_id IN "
                                                 "(SELECT cgroup_id FROM ua_role WHERE cuser_id = ?)))"),
                                  {accId, iyear, userId, userId}).toInt() == 0)
            return setError(leNoRight);
    } catch (const DbError&) {
        return setError(leNoSystemDb);
    }
    password.fill(QLatin1Char(' '));

    DbConnectionPtr company;
    try {
        company = DbConnection::openCompany(settings_, accId, iyear);
    } catch (const DbError&) {
        return setError(leNoYearDb);
    }
    // A set made by an earlier build gets the layout steps added since.
    try {
        schema::upgradeCompany(*company);
    } catch (const DbError&) {
        return setError(19);
    }

    // The new session replaces the old one only now that it is sure to succeed.
    endSession();
    // Declared outside the try block so that the handler can tell whether registration was reached
    // and take the station back.
    QString station;
    try {
        // This set is made before the new station exists, so the station is added by hand;
        // otherwise the cleanup of the company database would be given a list of live sessions
        // without this one.
        QSet<QString> live = session::clearGoneSessions(*sys, staleSeconds());
        station = session::registerSession(*sys, accId, iyear, userId);
        live.insert(station);
        session::clearCompanyLeftovers(*company, live, sys.get());
    } catch (const DbError&) {
        if (!station.isEmpty()) {
            try { session::unregisterSession(*sys, station); } catch (...) {}
        }
        return setError(19);
    }

    sys_ = sys;
    company_ = company;
    station_ = station;
    taskHolds_.clear();
    // Needs the new company_, so it follows the assignment. The entry of the old connection was
    // removed in endSession, while company_ still pointed to it.
    stationsByConnection().insert(company_.get(), station_);
    sysId_ = sysId.toUpper();
    accId_ = accId;
    year_ = year;
    userId_ = userId;
    userName_ = userName;
    loginDate_ = date;
    server_ = server;
    isAdmin_ = admin;
    // A new random ticket for every login, so one from an earlier session of this object no longer
    // matches. The leading control character sets it apart from a password typed at the keyboard.
    ticket_ = QStringLiteral("\x01tk:") + randomSuffix(32);
    trustedTicket_.clear();
    trustedUser_.clear();
    loggedIn_ = true;
    // Started last, when the station is registered and every session member is set.
    heartbeat_ = std::make_unique<session::SessionHeartbeat>(sys_->settings(), station_, heartbeatSeconds());
    return true;
}

// Returns true when the operation is allowed or done. Every operation passes the id and login
// tests; begin and check then pass the right test, and only begin and the final end reach the
// shared registry.
bool LoginObject::TaskExec(const QString& functionId, int op, int reserved)
{
    const QString id = functionId.trimmed();
    if (id.isEmpty()) return setError(leEmptyTaskId);
    if (!loggedIn_) return setError(18);
    // Operation 10 on "GG" asks whether the current-account menus are to be hidden: never.
    if (op != taskBegin && op != taskEnd && op != taskCheck) return false;
    try {
        if (op == taskEnd) {
            // Another window of this session still runs the function: it stays registered.
            const QString key = id.toUpper();
            // With "GL01" begun twice, the first end only lowers the count and returns here; the
            // second lets go of the last hold and goes on to the registry. The upper-case key
            // makes "gl01" and "GL01" share one count.
            if (!taskHolds_.release(key)) return true;
            const auto r = session::endTask(*sys_, station_, accId_, iYear(), id);
            return r.ok ? true : setError(r.error);
        }
        // The right of the function (ids of functions; internal lock names carry no right).
        if (!isAdmin_ && isFunctionId(id.toUpper())) {
            // The requested id must begin with the stored right: "GL02" covers "GL0203" but not
            // "GL03". The operator's id is bound twice, once for his own rows and once for those
            // of his groups.
            bool granted = false;
            // A right covers the function and everything below it ("GL" the whole ledger); a
            // stored "%" or "_" is a character of the id, not a wildcard.
            const QVariant n = sys_->scalar(
                QStringLiteral("SELECT count(*) FROM ua_holdauth h WHERE h.cacc_id = ? AND h.iyear = ? AND ") +
                    likeStartsWithColumn(QStringLiteral("?"), QStringLiteral("h.cauth_id")) +
                    QStringLiteral(" AND ((h.iisuser = 1 AND h.cuser_id = ?) OR (h.iisuser = 0 AND h.cuser_id IN "
                                   "(SELECT r.cgroup_id FROM ua_role r WHERE r.cuser_id = ?)))"),
                {accId_, iYear(), id.toUpper(), userId_, userId_});
            granted = n.toInt() > 0;
            if (!granted) {
                // The box names the function the operator lacks, not the whole sub-system.
                return setError(leNoRight, QStringLiteral("您没有执行[%1]功能的权限！").arg(functionName(id)));
            }
        }
        // A check ends before the registry, so its true speaks of the right only; a begin may
        // still be refused because of a conflicting task.
        if (op == taskCheck) return true;
        const auto r = session::beginTask(*sys_, station_, accId_, iYear(), userId_, id);
        if (r.ok) {
            // Counted only after the registry has accepted the task, so a refused begin leaves no
            // hold for a later end to release.
            taskHolds_.take(id.toUpper());
            return true;
        }
        // A task held elsewhere names who holds it: the operator by name, as a lock refusal does.
        if (!r.heldTask.isEmpty()) {
            const QVariant name = sys_->scalar(QStringLiteral("SELECT cuser_name FROM ua_user WHERE cuser_id = ?"), {r.heldBy});
            // The operator's id stands in when his row is gone or his name is blank.
            const QString who = name.isValid() && !name.toString().trimmed().isEmpty() ? name.toString().trimmed() : r.heldBy;
            return setError(r.error, QStringLiteral("操作员[%1]正在工作站[%2]上运行[%3]。")
                                         .arg(who, r.heldAt, functionName(r.heldTask)));
        }
        return setError(r.error);
    } catch (const DbError&) {
        return setError(7);
    }
}

// isAdmin_ holds for the current set only, so supervisor and master are looked up again for the
// set asked about. A failed query counts as no right, and the error number is left alone.
bool LoginObject::HasRightIn(const QString& accId, int year, const QString& functionId)
{
    if (!loggedIn_ || !sys_) return false;
    try {
        if (schema::isAccountSupervisor(*sys_, accId, userId_)) return true;
        const QVariant master = sys_->scalar(QStringLiteral("SELECT cAcc_Master FROM ua_account WHERE cAcc_Id = ?"), {accId});
        if (master.isValid() && master.toString().trimmed() == userId_) return true;
        const QVariant n = sys_->scalar(
            QStringLiteral("SELECT count(*) FROM ua_holdauth h WHERE h.cacc_id = ? AND h.iyear = ? AND ") +
                likeStartsWithColumn(QStringLiteral("?"), QStringLiteral("h.cauth_id")) +
                QStringLiteral(" AND ((h.iisuser = 1 AND h.cuser_id = ?) OR (h.iisuser = 0 AND h.cuser_id IN "
                               "(SELECT r.cgroup_id FROM ua_role r WHERE r.cuser_id = ?)))"),
            {accId, year, functionId.trimmed().toUpper(), userId_, userId_});
        return n.toInt() > 0;
    } catch (const DbError&) {
        return false;
    }
}

void LoginObject::endSession()
{
    // Stopped before the session row goes: a beat after it would register the session again.
    heartbeat_.reset();
    if (!loggedIn_) return;
    // Cleared before the database work, so a second call returns early even if that work fails.
    // The connections and facts such as accId_ stay until the next login replaces them.
    loggedIn_ = false;
    taskHolds_.clear();
    stationsByConnection().remove(company_.get());
    try {
        if (company_) {
            for (const char* t : {"GL_mvcontrol", "GL_mvocontrol", "GL_mccontrol"}) {
                // Missing tables are skipped, because an exception here would also skip the
                // remaining tables and the unregistering below. The name is put into the text
                // since SQL cannot bind a table name; it comes from the fixed list above.
                if (company_->tableExists(QString::fromLatin1(t)))
                    company_->Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {station_});
            }
        }
        // Comes last: if a delete above fails, the session row stays until its age marks the
        // session as gone.
        if (sys_) session::unregisterSession(*sys_, station_);
    } catch (const DbError&) {
        // Whatever is left is cleared by the next login once this session counts as gone.
    }
    ticket_.clear();
}

void LoginObject::ShutDown()
{
    endSession();
}

DbConnectionPtr LoginObject::Connection() const { return company_; }
DbConnectionPtr LoginObject::SysConnection() const { return sys_; }
QString LoginObject::ConnString() const { return company_ ? company_->ConnectString() : QString(); }

QString LoginObject::InstallPath() const
{
    // Qt can tell the program folder only while an application object exists, hence the empty
    // result without one.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

bool LoginObject::CheckPassword(const QString& password) const
{
    if (!loggedIn_ || !sys_) return false;
    try {
        // The hash is read anew on each call, so a password changed since the login counts at
        // once. A missing row or a failed query gives false.
        const QVariant hash = sys_->scalar(QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = ?"), {userId_});
        if (!hash.isValid() || hash.isNull()) return false;
        return verifyPassword(hash.toString(), password);
    } catch (const DbError&) {
        return false;
    }
}

// When it returns false, value is unchanged. Only a call without a login sets an error number.
bool LoginObject::SysInfo(int code, QVariant& value)
{
    if (!loggedIn_) return setError(18);
    try {
        switch (code) {
        case 105: {
            DbRecordset rs = sys_->OpenRecordset(QStringLiteral("SELECT * FROM ua_account WHERE cacc_id = ?"), {accId_});
            if (rs.Eof()) return false;
            // The unit name comes first; the set's own name is used when the column is missing or
            // empty.
            value = rs.hasColumn(QStringLiteral("cunitname")) && !rs.str(QStringLiteral("cunitname")).isEmpty()
                ? rs.str(QStringLiteral("cunitname")) : rs.str(QStringLiteral("cacc_name"));
            return true;
        }
        case 200: {
            DbRecordset rs = sys_->OpenRecordset(QStringLiteral("SELECT * FROM ua_account WHERE cacc_id = ?"), {accId_});
            if (rs.Eof()) return false;
            const int y = rs.integer(QStringLiteral("iyear")), m = rs.integer(QStringLiteral("imonth"));
            QVariant begin = sys_->scalar(QStringLiteral("SELECT dbegin FROM ua_period WHERE cacc_id = ? AND iyear = ? AND iid = ?"),
                                          {accId_, y, m});
            // Without a stored begin date the first of the month is taken: year 2024 and month 3
            // give 2024-03-01. Month 0 is raised to 1, as QDate has no month 0.
            value = begin.isValid() && !begin.isNull() ? begin.toDate() : QDate(y, qMax(1, m), 1);
            return true;
        }
        case 202:
        case 203: {
            int month = 0;
            if (company_->tableExists(QStringLiteral("gl_mend"))) {
                const QVariant v = company_->scalar(QStringLiteral("SELECT max(iperiod) FROM gl_mend WHERE bflag = 1"));
                // max() over no rows is NULL, so a year without a closed month gives 0, as does a
                // missing table. With periods 1 to 3 closed the result is 3.
                month = v.isNull() ? 0 : v.toInt();
            }
            value = month;
            return true;
        }
        case 300:
        case 301: {
            // Reads the whole of ua_user, with no filter by account set. Code 301 hands over the
            // recordset itself, 300 only the names, in order of user id.
            DbRecordset rs = sys_->OpenRecordset(QStringLiteral("SELECT cuser_id, cuser_name FROM ua_user ORDER BY cuser_id"));
            if (code == 301) {
                value = QVariant::fromValue(rs);
            } else {
                QStringList names;
                for (; !rs.Eof(); rs.MoveNext()) names << rs.str(QStringLiteral("cuser_name"));
                value = names;
            }
            return true;
        }
        default:
            return false;
        }
    } catch (const DbError&) {
        return false;
    }
}

} // namespace gl

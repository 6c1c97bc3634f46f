#include "TaskRegistry.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/WorkTable.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QHostInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace gl::session {

namespace {
const QString kGL = QStringLiteral("GL");
const QString kGF = QStringLiteral("GF");

// Functions that may not run beside each other. Each rule lists what the function excludes;
// the relation is made symmetric by tasksConflict. Keys are ids without the "GL"/"GF" prefix.
struct RuleRow { const char* key; bool yearExclusive; const char* excludes; };
const RuleRow kRules[] = {
    // Posting, undo posting, transfer generation and the check before closing change
    // the posted state of the year: one at a time.
    {"0208", false, "0208 0209 1500 1511 1512 0202 SYSLOCK4"},   // 记账
    {"0209", false, "0208 0209 1500 1511 1512 0202 SYSLOCK4"},   // 恢复记账前状态
    {"1500", false, "0208 0209 1500 1512 0202"},                // 转账生成
    // The ledger check rewrites the shared error list: one station at a time.
    {"1511", false, "0208 0209 1511 1512"},                     // 对账
    // Closing (and reopening) a month: no other function of the year may run.
    {"1512", true, ""},                                         // 结账
    // Clearing the books empties the year: nothing else of the year beside it.
    {"0109", true, ""},                                         // 账簿清理
    // Tidying voucher numbers renumbers vouchers: no voucher work beside it.
    {"0202", false, "0201 0203 1803 0204 0208 0209 1500 1512 0202 SYSLOCK4"}, // 整理凭证
    // Saving an audit or cancelling one: one workstation at a time.
    {"SYSLOCK4", false, "SYSLOCK4 0208 0209 0202"},
    // One station edits the openings, and not while the year is posted or closed; the
    // browse task of the openings runs beside anything but closing.
    {"010003", false, "0208 0209 1512"},
    {"010301", false, "010301 0208 0209 1512"},
    // Editors whose writes only the task keeps apart: one workstation at a time.
    {"0107", false, "0107"},          // 明细权限
    {"010802", false, "010802"},      // saving the options
    {"0309", false, "0309"},          // multi-column ledger definitions
    {"0315", false, "0315"},          // comprehensive multi-column definitions
    {"AS010402", false, "AS010402"},  // batch transfer of vouchers
};

const QHash<QString, TaskRule>& ruleTable()
{
    static const QHash<QString, TaskRule> table = [] {
        QHash<QString, TaskRule> t;
        for (const RuleRow& r : kRules) {
            TaskRule rule;
            rule.yearExclusive = r.yearExclusive;
            rule.excludes = QString::fromLatin1(r.excludes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            t.insert(QString::fromLatin1(r.key), rule);
        }
        return t;
    }();
    return table;
}

// When process pid of this host started, in seconds since the epoch (rounded down); 0 when
// unknown, -1 when the process has ended and only its entry is left.
qint64 processStart(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    // After the command name in brackets: the state, then from the 20th field on the start
    // in clock ticks after boot.
    const int name = stat.lastIndexOf(')');
    if (name < 0) return 0;
    const QList<QByteArray> fields = stat.mid(name + 2).split(' ');
    if (!fields.isEmpty() && (fields[0] == "Z" || fields[0] == "X")) return -1;
    if (fields.size() < 20) return 0;
    bool ok = false;
    const qint64 ticks = fields[19].toLongLong(&ok);
    static const qint64 boot = [] {
        QFile s(QStringLiteral("/proc/stat"));
        if (!s.open(QIODevice::ReadOnly)) return qint64(0);
        for (const QByteArray& line : s.readAll().split('\n'))
            if (line.startsWith("btime ")) return line.mid(6).trimmed().toLongLong();
        return qint64(0);
    }();
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (!ok || boot <= 0 || hz <= 0) return 0;
    return boot + ticks / hz;
}

bool isUniqueViolation(const DbError& e)
{
    const QString d = e.description().toLower();
    return d.contains(QLatin1String("unique")) || d.contains(QLatin1String("duplicate")) || e.number() == 23505
        || e.number() == 2067 || e.number() == 1555;
}
} // namespace

QString hostName()
{
    static const QString h = QSysInfo::machineHostName().left(64);
    return h;
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

QString registerSession(DbConnection& sys, const QString& acc, int year, const QString& userId)
{
    const qint64 now = nowSeconds();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString station = newStationId();
        try {
            sys.Execute(QStringLiteral("INSERT INTO gl_session (cstation, cacc_id, iyear, cuser_id, chost, ipid, nstart, nbeat) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {station, acc, year, userId, hostName(), qint64(getpid()), now, now});
            return station;
        } catch (const DbError& e) {
            if (!isUniqueViolation(e) || sys.transactionDepth() > 0) throw;
        }
    }
    throw DbError(7, QStringLiteral("不能登记工作站"));
}

void touchSession(DbConnection& sys, const QString& station)
{
    const qint64 n = sys.Execute(QStringLiteral("UPDATE gl_session SET nbeat = ? WHERE cstation = ?"), {nowSeconds(), station});
    if (n == 0) {
        // Another login took this session for gone: register it again under the same id.
        sys.Execute(QStringLiteral("INSERT INTO gl_session (cstation, chost, ipid, nstart, nbeat) "
                                   "SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM gl_session WHERE cstation = ?)"),
                    {station, hostName(), qint64(getpid()), nowSeconds(), nowSeconds(), station});
    }
}

void unregisterSession(DbConnection& sys, const QString& station)
{
    DbTransaction t(sys);
    sys.Execute(QStringLiteral("DELETE FROM gl_task WHERE cstation = ?"), {station});
    sys.Execute(QStringLiteral("DELETE FROM gl_session WHERE cstation = ?"), {station});
    t.commit();
}

bool sessionGone(const QString& host, qint64 pid, qint64 start, qint64 beat, qint64 now, int staleSecs)
{
    if (host == hostName() && pid > 0) {
        if (pid == getpid()) return false;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
        const qint64 started = processStart(pid);
        if (started < 0) return true;
        // A process that started after the session is another one under a reused id (the
        // start is read in whole seconds from two rounded clocks).
        return started > 0 && start > 0 && started > start + 2;
    }
    return now - beat > staleSecs;
}

int staleSeconds()
{
    const int v = qEnvironmentVariableIntValue("TOVREL_STALE_SECS");
    return v > 0 ? v : 180;
}

SessionHeartbeat::SessionHeartbeat(const DbSettings& settings, const QString& station, int seconds)
{
    thread_ = std::thread([this, settings, station, seconds] {
        DbConnectionPtr sys; // opened on this thread at the first beat
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_; })) {
            lock.unlock();
            try {
                if (!sys) sys = DbConnection::openSystem(settings);
                touchSession(*sys, station);
            } catch (...) {
                // A missed beat is retried at the next one, on a new connection.
                if (sys) {
                    try {
                        sys->CloseSession();
                    } catch (...) {
                    }
                    sys.reset();
                }
            }
            lock.lock();
        }
        lock.unlock();
        if (sys) {
            try {
                sys->CloseSession();
            } catch (...) {
            }
        }
    });
}

SessionHeartbeat::~SessionHeartbeat()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool sweepIfGone(DbConnection& sys, const QString& station)
{
    if (station.trimmed().isEmpty()) return true; // a row of no session
    {
        DbRecordset rs = sys.OpenRecordset(QStringLiteral("SELECT chost, ipid, nstart, nbeat FROM gl_session WHERE cstation = ?"), {station});
        if (!rs.Eof() && !sessionGone(rs.str(QStringLiteral("chost")), rs.int64(QStringLiteral("ipid")),
                                      rs.int64(QStringLiteral("nstart")), rs.int64(QStringLiteral("nbeat")), nowSeconds(),
                                      staleSeconds()))
            return false;
    }
    unregisterSession(sys, station);
    return true;
}

int clearStationRows(DbConnection& company, const QString& station)
{
    int n = 0;
    for (const char* t : {"GL_mvcontrol", "GL_mvocontrol", "GL_mccontrol"}) {
        const QString table = QString::fromLatin1(t);
        if (!company.tableExists(table)) continue;
        if (station.trimmed().isEmpty())
            n += int(company.Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine IS NULL OR cmachine = ''").arg(table)));
        else
            n += int(company.Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(table), {station}));
    }
    return n;
}

QString stationHost(DbConnection& sys, const QString& station)
{
    try {
        const QVariant h = sys.scalar(QStringLiteral("SELECT chost FROM gl_session WHERE cstation = ?"), {station});
        if (h.isValid() && !h.toString().trimmed().isEmpty()) return h.toString().trimmed();
    } catch (const DbError&) {
    }
    return station;
}

QSet<QString> clearGoneSessions(DbConnection& sys, int staleSecs, QStringList* removed)
{
    QSet<QString> live;
    QStringList gone;
    const qint64 now = nowSeconds();
    DbRecordset rs = sys.OpenRecordset(QStringLiteral("SELECT cstation, chost, ipid, nstart, nbeat FROM gl_session"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString st = rs.str(QStringLiteral("cstation"));
        if (sessionGone(rs.str(QStringLiteral("chost")), rs.int64(QStringLiteral("ipid")), rs.int64(QStringLiteral("nstart")),
                        rs.int64(QStringLiteral("nbeat")), now, staleSecs))
            gone << st;
        else
            live.insert(st);
    }
    // Tasks whose session row is missing belong to nobody.
    DbRecordset orphans = sys.OpenRecordset(QStringLiteral(
        "SELECT DISTINCT cstation FROM gl_task WHERE cstation NOT IN (SELECT cstation FROM gl_session)"));
    for (; !orphans.Eof(); orphans.MoveNext()) gone << orphans.str(QStringLiteral("cstation"));
    for (const QString& st : gone) unregisterSession(sys, st);
    if (removed) *removed = gone;
    return live;
}

int clearCompanyLeftovers(DbConnection& company, const QSet<QString>& live, DbConnection* sys)
{
    int n = 0;
    // Asked after the rows are read, so that a station that registered its session and then
    // took a row is found registered.
    QHash<QString, bool> known;
    auto isLive = [&](const QString& st) {
        if (live.contains(st)) return true;
        if (!sys || st.isEmpty()) return false;
        auto it = known.find(st);
        if (it == known.end()) it = known.insert(st, !sweepIfGone(*sys, st));
        return it.value();
    };
    // Rows of stations that are not live: reservations, outside-voucher locks, account locks.
    const QStringList tables{QStringLiteral("GL_mvcontrol"), QStringLiteral("GL_mvocontrol"), QStringLiteral("GL_mccontrol")};
    for (const QString& t : tables) {
        if (!company.tableExists(t)) continue;
        QStringList dead;
        DbRecordset rs = company.OpenRecordset(QStringLiteral("SELECT DISTINCT cmachine FROM %1").arg(t));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString st = rs.str(QStringLiteral("cmachine"));
            if (!isLive(st)) dead << st;
        }
        for (const QString& st : dead) {
            if (st.isEmpty())
                n += int(company.Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine IS NULL OR cmachine = ''").arg(t)));
            else
                n += int(company.Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(t), {st}));
        }
    }
    n += sweepWorkTables(company, isLive);
    return n;
}

QString taskKey(const QString& functionId)
{
    const QString id = functionId.trimmed().toUpper();
    if (id.startsWith(kGL) || id.startsWith(kGF)) return id.mid(2);
    return id;
}

TaskRule taskRule(const QString& functionId)
{
    return ruleTable().value(taskKey(functionId));
}

bool tasksConflict(const QString& a, const QString& b)
{
    const TaskRule ra = taskRule(a), rb = taskRule(b);
    if (ra.yearExclusive || rb.yearExclusive) return true;
    const QString ka = taskKey(a), kb = taskKey(b);
    return ra.excludes.contains(kb) || rb.excludes.contains(ka);
}

TaskResult beginTask(DbConnection& sys, const QString& station, const QString& acc, int year,
                     const QString& userId, const QString& functionId)
{
    const QString id = functionId.trimmed();
    // The gate row serialises begins of one set and year across workstations.
    sys.Execute(QStringLiteral("INSERT INTO gl_taskgate (cacc_id, iyear, nseq) SELECT ?, ?, 0 "
                               "WHERE NOT EXISTS (SELECT 1 FROM gl_taskgate WHERE cacc_id = ? AND iyear = ?)"),
                {acc, year, acc, year});
    DbTransaction t(sys);
    sys.Execute(QStringLiteral("UPDATE gl_taskgate SET nseq = nseq + 1 WHERE cacc_id = ? AND iyear = ?"), {acc, year});
    struct Running {
        QString station, task, user;
    };
    QList<Running> running;
    {
        DbRecordset rs = sys.OpenRecordset(
            QStringLiteral("SELECT cstation, cauth_id, cuser_id FROM gl_task WHERE cacc_id = ? AND iyear = ?"), {acc, year});
        for (; !rs.Eof(); rs.MoveNext())
            running.append({rs.str(QStringLiteral("cstation")), rs.str(QStringLiteral("cauth_id")), rs.str(QStringLiteral("cuser_id"))});
    }
    bool mine = false;
    QSet<QString> swept;
    for (const auto& [st, other, user] : running) {
        if (st == station) {
            if (other.compare(id, Qt::CaseInsensitive) == 0) mine = true;
            continue;
        }
        if (swept.contains(st)) continue;
        const int error = taskRule(other).yearExclusive ? 4 : (tasksConflict(id, other) ? 21 : 0);
        if (error == 0) continue;
        // A task of a session that is gone blocks nobody: it goes with its session.
        if (sweepIfGone(sys, st)) {
            swept.insert(st);
            continue;
        }
        t.commit(); // keeps what was swept
        return {false, error, other, user.trimmed(), stationHost(sys, st)};
    }
    if (!mine)
        sys.Execute(QStringLiteral("INSERT INTO gl_task (cstation, cacc_id, iyear, cauth_id, cuser_id, nstart) VALUES (?, ?, ?, ?, ?, ?)"),
                    {station, acc, year, id.toUpper(), userId, nowSeconds()});
    t.commit();
    return {true, 0, {}, {}, {}};
}

TaskResult endTask(DbConnection& sys, const QString& station, const QString& acc, int year, const QString& functionId)
{
    const qint64 n = sys.Execute(QStringLiteral("DELETE FROM gl_task WHERE cstation = ? AND cacc_id = ? AND iyear = ? AND cauth_id = ?"),
                                 {station, acc, year, functionId.trimmed().toUpper()});
    if (n == 0) return {false, 22, {}, {}, {}};
    return {true, 0, {}, {}, {}};
}

QStringList tasksOf(DbConnection& sys, const QString& station)
{
    QStringList out;
    DbRecordset rs = sys.OpenRecordset(QStringLiteral("SELECT cauth_id FROM gl_task WHERE cstation = ? ORDER BY i_id"), {station});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cauth_id"));
    return out;
}

} // namespace gl::session

#pragma once
// Live sessions and running functions in the system database, shared by every workstation.
#include "platform/db/DbSettings.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace gl {

class DbConnection;

namespace session {

// Registers a new session under a fresh unique station id (retried on collision).
QString registerSession(DbConnection& sys, const QString& acc, int year, const QString& userId);
void touchSession(DbConnection& sys, const QString& station);
void unregisterSession(DbConnection& sys, const QString& station);

// Whether a session row describes a session that is gone. A session of this host lives as
// long as its process (pid, started no later than the session's start): its heartbeat may lag
// while the process waits on the database. A session of another host is gone when its
// heartbeat is older than staleSecs.
bool sessionGone(const QString& host, qint64 pid, qint64 start, qint64 beat, qint64 now, int staleSecs);
QString hostName();
qint64 nowSeconds();

// Age after which a silent session counts as gone (TOVREL_STALE_SECS, default 180 s).
int staleSeconds();

// Timestamps a session every `seconds` from a thread and a system connection of its own, so
// that the session's heartbeat goes on whatever the program's window thread does (a run that
// waits on the database included). Stops, and waits for its thread, when destroyed.
class SessionHeartbeat {
public:
    SessionHeartbeat(const DbSettings& settings, const QString& station, int seconds);
    ~SessionHeartbeat();
    SessionHeartbeat(const SessionHeartbeat&) = delete;
    SessionHeartbeat& operator=(const SessionHeartbeat&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
// Whether the session of station is gone (no session row, a stale heartbeat, or its process
// of this host has ended). A gone session's row and tasks are removed there and then.
bool sweepIfGone(DbConnection& sys, const QString& station);
// Deletes what station holds in a company database: reservations and locks.
int clearStationRows(DbConnection& company, const QString& station);
// The workstation of a session for messages: its host, or the station id when unknown.
QString stationHost(DbConnection& sys, const QString& station);

// Removes the rows and tasks of gone sessions; returns the stations still live.
// removed receives the stations that were cleared.
QSet<QString> clearGoneSessions(DbConnection& sys, int staleSecs, QStringList* removed = nullptr);
// Deletes the reservations and locks of company whose station is not live, and the work
// tables of gone stations. Returns the rows deleted. With sys, a station outside live is
// looked up again once its rows are read: it may have logged in after live was read, and
// its reservations and work tables are then kept.
int clearCompanyLeftovers(DbConnection& company, const QSet<QString>& live, DbConnection* sys = nullptr);

// How a function stands towards another.
struct TaskRule {
    bool yearExclusive = false;     // nothing else of the set and year beside it
    QStringList excludes;           // functions that may not run beside it
};
// Function id without its "GL"/"GF" prefix ("0208"), or the id itself for other ids.
QString taskKey(const QString& functionId);
TaskRule taskRule(const QString& functionId);
// Whether a and b may not run at the same time (in two sessions).
bool tasksConflict(const QString& a, const QString& b);

struct TaskResult {
    bool ok = false;
    int error = 0;                  // login error number on refusal
    // On a refusal by another session's task: that task, its operator and its station.
    QString heldTask, heldBy, heldAt;
};
// Begins functionId for station; refused when a conflicting task of another session runs.
TaskResult beginTask(DbConnection& sys, const QString& station, const QString& acc, int year,
                     const QString& userId, const QString& functionId);
// Ends it; error 22 when this session has no such task.
TaskResult endTask(DbConnection& sys, const QString& station, const QString& acc, int year,
                   const QString& functionId);
QStringList tasksOf(DbConnection& sys, const QString& station);

} // namespace session
} // namespace gl

#pragma once
// Live sessions and running functions in the system database, shared by every workstation.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace gl {

class DbConnection;

namespace session {

// Registers a new session under a fresh unique station id (retried on collision).
QString registerSession(DbConnection& sys, const QString& acc, int year, const QString& userId);
void touchSession(DbConnection& sys, const QString& station);
void unregisterSession(DbConnection& sys, const QString& station);

// Whether a session row describes a session that is gone: heartbeat older than staleSecs,
// or a process of this host that no longer exists.
bool sessionGone(const QString& host, qint64 pid, qint64 beat, qint64 now, int staleSecs);
QString hostName();
qint64 nowSeconds();

// Age after which a silent session counts as gone (TOVREL_STALE_SECS, default 180 s).
int staleSeconds();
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

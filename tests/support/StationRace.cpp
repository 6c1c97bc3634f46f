/*
 * Forces two saves to overlap by steering threads through the flags in Shared, which one mutex
 * guards and one condition variable announces. A station reports its read, sleeps until its go
 * flag is set, then saves and leaves its result. Meanwhile a holder transaction takes the rows,
 * the stations are released one after the other, and the rollback lets their saves proceed.
 * Results are read only after the threads are joined.
 */
#include "StationRace.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gl::test {

namespace {

using namespace std::chrono_literals;

// Station 0 and 1: what they have done and may do, under one lock.
struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool read[2] = {false, false};
    // Flags are only ever raised, so a letGo that comes before the station starts waiting is not
    // lost.
    bool go[2] = {false, false};
    bool done[2] = {false, false};
    qint64 pid[2] = {0, 0};
    QString result[2];

    void letGo(int i)
    {
        std::lock_guard<std::mutex> l(m);
        go[i] = true;
        cv.notify_all();
    }
    void setDone(int i, const QString& r)
    {
        std::lock_guard<std::mutex> l(m);
        result[i] = r;
        done[i] = true;
        cv.notify_all();
    }
    // Until each of the stations has read or ended.
    void waitRead(std::initializer_list<int> stations)
    {
        std::unique_lock<std::mutex> l(m);
        // An ended station counts too: one that throws before readDone would otherwise cost the
        // full 60 s.
        cv.wait_for(l, 60s, [&] {
            for (int i : stations)
                if (!read[i] && !done[i]) return false;
            return true;
        });
    }
};

// 0 means there is no server process to look up, so waitForStation then skips the pg_locks query.
qint64 backendPid(DbConnection& c)
{
    return c.isSqlite() ? 0 : c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

void runStation(const TestDb& db, Shared& s, int i, const StationWork& work)
{
    QString result;
    try {
        DbConnectionPtr conn = db.company();
        const qint64 pid = backendPid(*conn);
        {
            std::lock_guard<std::mutex> l(s.m);
            s.pid[i] = pid;
        }
        auto readDone = [&s, i] {
            std::unique_lock<std::mutex> l(s.m);
            s.read[i] = true;
            s.cv.notify_all();
            // This wait has no time limit, so each path of a race must call letGo or the join
            // hangs.
            s.cv.wait(l, [&] { return s.go[i]; });
        };
        result = work(std::move(conn), readDone);
    } catch (const std::exception& e) {
        // An exception leaving a thread would terminate the program; as text it counts as a
        // refusal.
        result = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
    }
    s.setDone(i, result);
}

// Until station i waits for a lock (PostgreSQL: seen from the holder's connection) or a moment
// has passed (SQLite), or it ended.
void waitForStation(Shared& s, DbConnection& holder, int i)
{
    // With pid 0 on SQLite, the loop runs the whole 300 ms unless the station ends sooner.
    const auto end = std::chrono::steady_clock::now() + (holder.isSqlite() ? 300ms : 20s);
    while (std::chrono::steady_clock::now() < end) {
        qint64 pid = 0;
        {
            std::lock_guard<std::mutex> l(s.m);
            if (s.done[i]) return;
            pid = s.pid[i];
        }
        if (pid && holder.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {pid}).toInt() > 0)
            return;
        std::this_thread::sleep_for(10ms);
    }
}

DbConnectionPtr holdRows(const TestDb& db, const QString& holdSql, const QVariantList& holdParams)
{
    DbConnectionPtr holder = db.company();
    holder->BeginTrans();
    holder->Execute(holdSql, holdParams);
    return holder;
}

} // namespace

RaceResult raceSaves(const TestDb& db, const QString& holdSql, const QVariantList& holdParams, const StationWork& a,
                     const StationWork& b)
{
    Shared s;
    std::thread ta(runStation, std::cref(db), std::ref(s), 0, std::cref(a));
    std::thread tb(runStation, std::cref(db), std::ref(s), 1, std::cref(b));
    s.waitRead({0, 1});
    DbConnectionPtr holder;
    try {
        holder = holdRows(db, holdSql, holdParams);
    } catch (...) {
        // Both threads must finish before the rethrow, since destroying a joinable std::thread
        // terminates the program.
        s.letGo(0);
        s.letGo(1);
        ta.join();
        tb.join();
        throw;
    }
    s.letGo(0);
    waitForStation(s, *holder, 0);
    s.letGo(1);
    waitForStation(s, *holder, 1);
    // Must come before the joins: stations blocked on the held rows cannot end until it runs.
    holder->Rollback();
    ta.join();
    tb.join();
    return {s.result[0], s.result[1]};
}

RaceResult raceSavesAfter(const TestDb& db, const QString& holdSql, const QVariantList& holdParams, const StationWork& b,
                          DbConnection& hereConn, const std::function<QString()>& here)
{
    Shared s;
    {
        std::lock_guard<std::mutex> l(s.m);
        // No runStation serves station 0 here, so its pid is entered by hand for waitForStation.
        s.pid[0] = backendPid(hereConn);
    }
    std::thread tb(runStation, std::cref(db), std::ref(s), 1, std::cref(b));
    s.waitRead({1});
    // The holder's thread: holds, lets b go and waits for it, lets this thread go (go[0]) and
    // waits for its save, then rolls back.
    QString holdError;
    std::thread th([&] {
        try {
            DbConnectionPtr holder = holdRows(db, holdSql, holdParams);
            s.letGo(1);
            waitForStation(s, *holder, 1);
            s.letGo(0);
            waitForStation(s, *holder, 0);
            holder->Rollback();
        } catch (const std::exception& e) {
            // Set before letGo(0), so the calling thread finds a failed hold when it wakes and
            // skips its save.
            holdError = QString::fromUtf8(e.what());
            s.letGo(1);
            s.letGo(0);
        }
    });
    {
        std::unique_lock<std::mutex> l(s.m);
        s.cv.wait(l, [&] { return s.go[0]; });
    }
    QString result;
    if (holdError.isEmpty()) {
        try {
            result = here();
        } catch (const std::exception& e) {
            result = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        }
    }
    // Also ends the holder's wait for station 0 when the save never blocked.
    s.setDone(0, result);
    th.join();
    tb.join();
    if (!holdError.isEmpty()) throw std::runtime_error(holdError.toStdString());
    return {s.result[0], s.result[1]};
}

} // namespace gl::test

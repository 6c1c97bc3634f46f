#include "StationRace.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gl::test {

namespace {

using namespace std::chrono_literals;

struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool read[2] = {false, false};
    bool go[2] = {false, false};
    bool done[2] = {false, false};
    qint64 pid[2] = {0, 0};
    QString result[2];
};

void runStation(const TestDb& db, Shared& s, int i, const StationWork& work)
{
    QString result;
    try {
        DbConnectionPtr conn = db.company();
        if (!conn->isSqlite()) {
            const qint64 pid = conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            std::lock_guard<std::mutex> l(s.m);
            s.pid[i] = pid;
        }
        auto readDone = [&s, i] {
            std::unique_lock<std::mutex> l(s.m);
            s.read[i] = true;
            s.cv.notify_all();
            s.cv.wait(l, [&] { return s.go[i]; });
        };
        result = work(std::move(conn), readDone);
    } catch (const std::exception& e) {
        result = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
    }
    std::lock_guard<std::mutex> l(s.m);
    s.result[i] = result;
    s.done[i] = true;
    s.cv.notify_all();
}

} // namespace

RaceResult raceSaves(const TestDb& db, const QString& holdSql, const QVariantList& holdParams, const StationWork& a,
                     const StationWork& b)
{
    Shared s;
    std::thread ta(runStation, std::cref(db), std::ref(s), 0, std::cref(a));
    std::thread tb(runStation, std::cref(db), std::ref(s), 1, std::cref(b));
    auto letGo = [&](int i) {
        std::lock_guard<std::mutex> l(s.m);
        s.go[i] = true;
        s.cv.notify_all();
    };
    {
        std::unique_lock<std::mutex> l(s.m);
        s.cv.wait_for(l, 60s, [&] { return (s.read[0] || s.done[0]) && (s.read[1] || s.done[1]); });
    }
    DbConnectionPtr holder;
    try {
        holder = db.company();
        holder->BeginTrans();
        holder->Execute(holdSql, holdParams);
    } catch (...) {
        letGo(0);
        letGo(1);
        ta.join();
        tb.join();
        throw;
    }
    // Until station i waits for a lock (PostgreSQL) or a moment has passed (SQLite), or it ended.
    auto waitFor = [&](int i) {
        const auto end = std::chrono::steady_clock::now() + (holder->isSqlite() ? 300ms : 20s);
        while (std::chrono::steady_clock::now() < end) {
            qint64 pid = 0;
            {
                std::lock_guard<std::mutex> l(s.m);
                if (s.done[i]) return;
                pid = s.pid[i];
            }
            if (pid && holder->scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {pid}).toInt() > 0)
                return;
            std::this_thread::sleep_for(10ms);
        }
    };
    letGo(0);
    waitFor(0);
    letGo(1);
    waitFor(1);
    holder->Rollback();
    ta.join();
    tb.join();
    return {s.result[0], s.result[1]};
}

} // namespace gl::test

#pragma once
// Two stations saving over the same stored rows at one moment, the race made certain: a third
// connection holds the rows in an open transaction while each station, on a thread and a
// connection of its own, has read what its save compares and then saves. Station A is let go
// first and left waiting for the holder, then B; then the holder rolls back. On PostgreSQL
// each station is seen waiting before the next step. SQLite shows no sign of a wait, so the
// steps are a moment apart there; its write transactions take turns anyway, and which of the
// two goes first is not fixed.
#include "TestDb.h"

#include <functional>

namespace gl::test {

// One station's work on its own thread and connection: reads what its save will compare,
// calls readDone(), then saves. Returns "" when the save was done, else the refusal it got.
// Everything holding the connection is made and dropped inside the work.
using StationWork = std::function<QString(DbConnectionPtr conn, const std::function<void()>& readDone)>;

struct RaceResult {
    QString a, b; // each station's refusal, "" when it saved
    // Exactly one saved and the other was refused with refusal.
    bool oneSavedOtherRefused(const QString& refusal) const
    {
        return (a.isEmpty() && b == refusal) || (b.isEmpty() && a == refusal);
    }
    bool aSaved() const { return a.isEmpty(); }
};

// holdSql runs on the holder's connection inside its transaction (an UPDATE of the rows
// serves both databases; on SQLite the transaction alone keeps the writers out).
RaceResult raceSaves(const TestDb& db, const QString& holdSql, const QVariantList& holdParams, const StationWork& a,
                     const StationWork& b);

// The same for a save that has to run on the calling thread, where the program keeps the state
// of a window: the holder works from a thread of its own; station b, on its thread, is let go
// first and left waiting; then `here` saves on hereConn and waits too; then the holder rolls
// back. The result's a is here's.
RaceResult raceSavesAfter(const TestDb& db, const QString& holdSql, const QVariantList& holdParams, const StationWork& b,
                          DbConnection& hereConn, const std::function<QString()>& here);

} // namespace gl::test

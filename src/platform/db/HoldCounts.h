#pragma once

#include <QHash>
#include <QString>

namespace gl {

// How many windows of this station hold one shared row (a running task, a locked account, a
// reserved voucher). The row stays while any of them holds it and goes at the last release.
class HoldCounts {
public:
    // A hold taken; a row this station has just written starts a fresh count, so that a count
    // left over from a row a station-wide release removed cannot keep the new row alive.
    void take(const QString& key, bool fresh = false)
    {
        if (fresh) counts_[key] = 1;
        else ++counts_[key];
    }
    // A hold let go: true when it was the last (or the station held none) and the row is to go.
    bool release(const QString& key)
    {
        if (auto it = counts_.find(key); it != counts_.end() && --it.value() > 0) return false;
        counts_.remove(key);
        return true;
    }
    // Every row of the station has gone at once.
    void clear() { counts_.clear(); }

private:
    QHash<QString, int> counts_;
};

} // namespace gl

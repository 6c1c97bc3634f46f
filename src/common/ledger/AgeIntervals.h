#pragma once
// Day intervals of the aging analyses and dunning letters: the rows of Ap_BillAge, one list
// per kind, in cNum order. A row's bound is the last day (inclusive) of its interval; the
// last row is the open end (bound 0). No widgets.
#include "platform/db/DbConnection.h"

#include <QString>
#include <optional>
#include <vector>

namespace gl::aging {

enum class AgeKind {
    Customer,        // "GR" customer aging
    Supplier,        // "GP" supplier aging
    Person,          // "GG" personal aging
    CustomerDunning, // "GC" customer dunning letter
    SupplierDunning  // "GV" supplier statement
};

QString ageFlag(AgeKind k);

struct AgeInterval {
    QString num;   // "01" .. "99"
    int bound = 0; // last day of the interval, 0 on the open end
    QString label; // "31-60天", "365天以上"
    bool operator==(const AgeInterval&) const = default;
};
using AgeIntervals = std::vector<AgeInterval>;

inline constexpr int kMaxAgeIntervals = 99;

// 30, 60, 90, 120, 365 days and the open end.
AgeIntervals defaultAgeIntervals();

// The kind's list as stored; empty when the kind has no row (nothing is written).
AgeIntervals readAgeIntervals(DbConnection& c, AgeKind kind);

// The kind's list; a kind without rows first gets the default list (one transaction).
// Database failures throw DbError.
AgeIntervals loadAgeIntervals(DbConnection& c, AgeKind kind);

enum class AgeSaveOutcome { Saved, Changed, Invalid };
struct AgeSaveResult {
    AgeSaveOutcome outcome = AgeSaveOutcome::Saved;
    QString message; // for the user when not Saved
};

// Stores rows as the kind's list in one transaction: numbered "01".. by position, the last row
// the open end (its bound stored as 0). Refused (Changed, nothing written) when the stored list
// is no longer loaded, the list this caller read; Invalid when empty, longer than 99 rows, or the
// bounds before the open end do not rise from 1 up. A database failure rolls back and throws.
AgeSaveResult saveAgeIntervals(DbConnection& c, AgeKind kind, const AgeIntervals& loaded, const AgeIntervals& rows);

// Labels of customer or supplier rows that arrived with the placeholder label "GLAR" / "GLAP"
// are written from their bounds, and an open end is appended when none of them has bound 0.
// Rows numbered with gaps, or a failing statement, remove the kind's list instead (its next
// read writes the default list); either way in one transaction. Other kinds: nothing.
void rebuildIntervalLabels(DbConnection& c, AgeKind kind);

// Index of the row an age of days belongs to: the first whose bound is at least the age, the
// last row (open end) above every bound; -1 for an age below 1 day (not yet due) or no rows.
int ageIntervalOf(const AgeIntervals& rows, int days);

} // namespace gl::aging

#pragma once
// The data behind the posting wizard: the range grammar of the range grid, the voucher
// types that can be posted in the month and the condition of a selection built from the
// ranges the operator typed.
#include "platform/db/procs/PostingProcs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

namespace gl {
class DbConnection;
struct AuthSubQuery;
}

namespace gl::periodend {

// Leading number of one piece of a range: digits from the first character, ended by a
// blank or a "."; 0 when the piece has none (or begins with a blank, or the digits run into
// any other character); -1 when the number is above 32767.
int RangeNumber(const QString& piece);

// One piece of a range that selects something.
struct JzRangePiece {
    enum Kind { Single, Between, From, UpTo } kind = Single;
    int a = 0, b = 0;
};

// The pieces of a range text ("1-5,7,9-"); nullopt when the text is not valid (a number
// above 32767, or no piece selects anything).
std::optional<QList<JzRangePiece>> JzParseRange(const QString& text);

// The range as the condition text over ino_id ("A.ino_id" with the flag); empty when the
// range is not valid. For display and logs: the selection takes JzRangeNumbers.
QString Jzcondstr(const QString& text, bool masterSign);

// The range as inclusive number pairs for the selection; nullopt when not valid.
std::optional<QList<QPair<int, int>>> JzRangeNumbers(const QString& text);

// One row of the range grid.
struct JzTypeRow {
    int isignseq = 0;
    QString csign;
    QString unposted;  // lowest-highest unposted number
    QString audited;   // lowest-highest audited unposted number; empty when none
    QString range;     // what the operator typed
};

// The voucher types with an unposted voucher in month p, in type order. rights: the types
// the operator may read (nullptr or unrestricted = every type).
QVector<JzTypeRow> JzTypeList(DbConnection& c, int p, const AuthSubQuery* rights);

// The condition of a selection from the ranges of the rows.
struct JzWizardCondition {
    bool ok = false;
    int badRow = -1;               // row whose range is not valid
    procs::JzCondition cond;       // what the selection takes
    QString text;                  // the same as a condition text, for display and logs
};
// All ranges empty: every listed type (no restriction at all for the supervisor);
// otherwise only the types with a range.
JzWizardCondition JzBuildCondition(const QVector<JzTypeRow>& rows, bool masterSign, bool isMaster);

} // namespace gl::periodend

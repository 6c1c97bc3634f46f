#pragma once
// Commands of the opening-balance window that read or change what is stored: the balance
// direction of a first-grade account's subtree, the clearing of openings that cancel out,
// the adjustment of current-account openings from their open items, the rows of a print run
// and the start-up hint about person-and-project openings.
#include "QcEngine.h"

#include <QString>
#include <functional>
#include <vector>

namespace gl {
class DbConnection;
}

namespace gl::opening {

// ---- balance direction ----
enum class DirRefusal { None, NoAccount, NotFirstGrade, CashOrBank, HasOpening };
QString DirRefusalText(DirRefusal r);
// Why the direction of code may not change (None when it may). debitSide receives the
// account's present side.
DirRefusal DirectionRefusal(DbConnection& db, const QString& code, int openingPeriod, bool* debitSide = nullptr);
// Turns the side of code and of every account below it, in one transaction that checks the
// refusals again; returns the refusal (None when done).
DirRefusal ChangeDirection(DbConnection& db, const QString& code, int openingPeriod);

// ---- clearing ----
enum class ClearRefusal { None, LastGrade, NotZero, Posted, NoAccount };
QString ClearRefusalText(ClearRefusal r);
// Removes the balance rows, auxiliary rows and opening items of code and everything below
// it, all or nothing, after checking inside the transaction that the account is no leaf,
// its opening is zero and nothing of the year is posted.
ClearRefusal ClearQc(DbConnection& db, const QString& code);
// The refusal ClearQc would give now, nothing removed.
ClearRefusal ClearQcRefusal(DbConnection& db, const QString& code);

// ---- adjustment of current-account openings ----
// Rewrites the month rows of code's auxiliary openings from its open items (period-0 lines)
// in one transaction. False with the refusal text when the account's opening does not equal
// its items' net.
bool TzKm(DbConnection& db, const QString& code, QString& refusal,
          const std::function<void(const QString&)>& progress = {});
// Set once an adjustment has been made; the check window's error list then waits for a new run.
bool& gbQcAdjusted();

// ---- print ----
struct QcPrintRange {
    QString start, end;  // account codes, either may be empty
    int sGrade = 0, eGrade = 0;
    bool exist = false;  // only accounts with openings
};
// Indexes of the rows to print, in order. hasValue(row): the row shows a value in one of its
// amount columns.
std::vector<int> QcPrintSelection(const std::vector<QcCode>& rows, const QcPrintRange& range,
                                  const std::function<bool(int)>& hasValue);

// ---- start-up hint ----
// True when a leaf person-and-project account has openings without person or project and the
// option bADQcMainTip does not silence the hint.
bool ADQcTipNeeded(DbConnection& db);
// Writes the hint's option after "确定" (key "bADQcMainTip" or "bADQcBulu").
void SaveADQcTip(DbConnection& db, const QString& key, bool ticked);

} // namespace gl::opening

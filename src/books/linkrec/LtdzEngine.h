#pragma once
// The linked-account-set reconciliation ("零统对账表"): the managing side (an account of the
// logged-in set, optionally one department standing for the unit) and the unit's side (an
// account of the unit's own set of the same year), each an opening row, the voucher lines of
// the months with a running balance, and a total row. The sides are not paired.
#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace gl::books::linkrec {

struct LtdzCond {
    QString KmCode;    // managing side, a last-grade account
    QString DwCode;    // department standing for the unit; empty = the whole account
    QString DF_cAcc;   // the unit's account set
    QString DF_KmCode; // account in the unit's set
    int iM1 = 1, iM2 = 1;
    bool bInclude = false;
};

// One side: rows of nine cells (unposted mark, month, day, voucher, digest, debit, credit,
// direction, balance).
struct LtdzSide {
    QVector<QStringList> rows;
    Money debit, credit, closing; // closing signed, debit positive
    bool failed = false;
    QString error;
    bool stopped = false;
};

struct LtdzLoad {
    std::function<bool()> stopped;                 // the stop button was pressed
    std::function<void(const QString&)> progress;  // "正在计算[001]账套的 ..."
    // The operator may read the books of an account set of the year (checked before it is
    // opened).
    std::function<bool(const QString& acc)> mayRead;
};

// Linked account sets offered for the reconciliation: id and name, the logged-in set left out.
QList<QPair<QString, QString>> LtdzLinkedSets(DbConnection& sys, const QString& ownAcc);

// One side on a connection of its own: startPeriod is the first month of that set's books.
LtdzSide LoadLtdzSide(DbConnection& c, const QString& accId, const QString& code, const QString& dept, int m1, int m2,
                      bool include, int startPeriod, const LtdzLoad& load);

// Both sides: the managing side on the logged-in set, the unit's side on its set opened
// through the kit (never written). A unit's set the operator may not read is refused: the
// side is marked failed with the reason and nothing of it is read.
void LoadLtdzRows(DbConnection& own, const DbConnectionPtr& sysConn, int ownStartPeriod, const LtdzCond& cond,
                  const LtdzLoad& load, LtdzSide& tong, LtdzSide& ling);

// "借" above zero, "贷" below, "平" at zero.
QString LtdzDirection(Money balance);

} // namespace gl::books::linkrec

#pragma once
// Consolidation of openings: the month-1 openings of the logged-in account set rebuilt as
// the sum of the openings of other account sets of the same year, each source standing for
// a department of the target in the auxiliary balances.
#include "glshared/AccountSetStart.h"
#include "platform/db/DbConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace gl::opening {

struct HzAccountSet {
    QString acc;
    QString name;
    QString text() const { return QLatin1Char('(') + acc + QLatin1Char(')') + name; }
};

// Account sets that have the year, in number order.
QList<HzAccountSet> HzAccountSets(DbConnection& sys, int year);

// One pair of the account correspondence: source subtree -> target subtree.
struct HzPair {
    QString source; // 零户账科目
    QString target; // 本账套科目
};
// The correspondence is off when the first pair is incomplete.
QString tgCode(const QList<HzPair>& pairs, const QString& code);
QString lhCode(const QList<HzPair>& pairs, const QString& code);

struct HzRequest {
    QStringList sources;          // account-set numbers, in list order
    QList<HzPair> pairs;          // up to four
    // The operator may read the openings of an account set (its rights there).
    std::function<bool(const QString& acc)> mayRead;
    std::function<void(const QString&)> progress; // status texts
};

// Rebuilds the target's openings (GL_accsum and GL_accass, months 1 to 12) in one
// transaction on target. Sources are read first through connections of their own. Returns
// an empty text when done, else why nothing was written; database failures throw DbError
// with nothing written.
QString HzRun(DbConnection& target, const HzRequest& req);

} // namespace gl::opening

#pragma once
// Trial balance of a period: the balances of the first-grade accounts summed per account
// class, the left classes against the right ones. Period 0 is the opening trial balance
// that has to balance before the first posting of a year.
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gl {
class DbConnection;
class SysObject;
struct KmClassItem;
}

namespace gl::opening {

inline const QString kDirDebit = QStringLiteral("借");
inline const QString kDirCredit = QStringLiteral("贷");
inline const QString kDirZero = QStringLiteral("平");

// +1 when a stored amount with direction dir lies on the account's normal side, else -1.
// "借", "Dr", "-" and "平" count as debit; any other text as credit.
int GetDirSign(const QString& dir, bool debitSide);

struct TrialBalanceResult {
    // Per class, in the order of the account classes, off-balance accounts left out.
    QStringList ClassCaptionL, ClassDirL;
    QList<Money> ClassAmtL;               // magnitudes
    QStringList ClassCaptionR, ClassDirR;
    QList<Money> ClassAmtR;
    QString LeftCaption, RightCaption;    // direction texts of the two totals
    Money LeftTotal, RightTotal;          // magnitudes
    QString ResultText;                   // "试算结果平衡" or "试算结果不平衡"
    bool Balanced = false;
    Money Difference;                     // debits in excess of credits (0 when balanced)
};

inline const QString kBalancedText = QStringLiteral("试算结果平衡");
inline const QString kUnbalancedText = QStringLiteral("试算结果不平衡");

// Trial balance of period (0 = opening, 1..12 = closing of that month) of the session's set.
TrialBalanceResult TrialBalance(SysObject& sys, int period);

// The same on a connection with the classes given. openingPeriod: the month whose opening
// is the year's opening (the start month in the start year, else 1).
TrialBalanceResult computeTrialBalance(DbConnection& db, const QList<KmClassItem>& classes, int period,
                                       int openingPeriod);

// Whether a class is the off-balance class (never shown or summed).
bool isOffBalanceClass(const KmClassItem& c);

// "借 1,000.00"; the amount is left out when it is 0.
QString balanceText(const QString& dir, Money amount);

} // namespace gl::opening

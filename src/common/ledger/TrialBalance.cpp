/*
 * Builds a trial balance by turning stored amounts and direction texts into debit-positive sums
 * per account class. TrialBalance takes the connection, classes and opening month from the session
 * and hands them to computeTrialBalance, which reads one month of GL_accsum and splits the classes
 * into a left and a right side. Signs are kept until the end; captions and absolute amounts are
 * derived from them only for display.
 */
#include "common/ledger/TrialBalance.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QHash>

namespace gl::opening {

int GetDirSign(const QString& dir, bool debitSide)
{
    // The zero direction counts as debit; any text not listed here counts as credit.
    const bool debit = dir == kDirDebit || dir == QLatin1String("Dr") || dir == QLatin1String("-") || dir == kDirZero;
    return debit == debitSide ? 1 : -1;
}

namespace {
QString dirOfTrialBalance(Money debitSigned)
{
    if (debitSigned.isZero())
        return kDirZero;
    return debitSigned.isNegative() ? kDirCredit : kDirDebit;
}
} // namespace

bool isOffBalanceClass(const KmClassItem& c)
{
    return c.Name == QStringLiteral("表外科目") || c.Key == QLatin1String("BWKM");
}

QString balanceText(const QString& dir, Money amount)
{
    // A zero amount leaves the direction and a trailing space, with no digits.
    return dir + QLatin1Char(' ') + (amount.isZero() ? QString() : amount.abs().toString(2, true));
}

TrialBalanceResult computeTrialBalance(DbConnection& db, const QList<KmClassItem>& classes, int period,
                                       int openingPeriod)
{
    // Debit-positive balance per class of every first-grade account.
    const bool opening = period <= 0;
    // Period 0 or below reads the opening columns of the opening month; a period above 12 reads
    // row 12.
    const int row = opening ? std::clamp(openingPeriod, 1, 12) : std::min(period, 12);
    // Only grade 1 accounts are read, so lower grades are not added on top of them.
    DbRecordset rs = db.OpenRecordset(
        QStringLiteral("select c.cclass as cclass, s.cbegind_c as cbegind_c, s.mb as mb, s.cendd_c as cendd_c, s.me as me "
                       "from code c join GL_accsum s on s.ccode=c.ccode "
                       "where c.igrade=1 and s.iperiod=? order by c.ccode"),
        {row}, rsReadOnly);
    QHash<QString, Money> perClass;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString dir = rs.str(opening ? QStringLiteral("cbegind_c") : QStringLiteral("cendd_c"));
        const Money amt = rs.money(opening ? QStringLiteral("mb") : QStringLiteral("me"));
        // A credit row of 100 adds -100, a debit row of -20 adds -20.
        perClass[rs.str(QStringLiteral("cclass"))] += amt.mulInt(GetDirSign(dir, true));
    }

    TrialBalanceResult r;
    Money left, right;
    for (const KmClassItem& c : classes) {
        if (isOffBalanceClass(c))
            continue;
        // A class without rows yields a default Money but is still listed.
        const Money s = perClass.value(c.Name);
        if (c.Side) {
            r.ClassCaptionL << c.Name;
            r.ClassDirL << dirOfTrialBalance(s);
            r.ClassAmtL << s.abs();
            left += s;
        } else {
            r.ClassCaptionR << c.Name;
            r.ClassDirR << dirOfTrialBalance(s);
            r.ClassAmtR << s.abs();
            right += s;
        }
    }
    r.LeftCaption = dirOfTrialBalance(left);
    r.LeftTotal = left.abs();
    r.RightCaption = dirOfTrialBalance(right);
    r.RightTotal = right.abs();
    // Both totals are debit-positive, so they are added: 500 and -500 give 0.
    r.Difference = left + right;
    r.Balanced = r.Difference.isZero();
    r.ResultText = r.Balanced ? kBalancedText : kUnbalancedText;
    return r;
}

TrialBalanceResult TrialBalance(SysObject& sys, int period)
{
    // The start period applies only in the start year; other years open at month 1.
    const int openingPeriod = sys.StartInfo().Year == sys.LoginInfo().Year && sys.StartInfo().Period > 0
                                  ? sys.StartInfo().Period
                                  : 1;
    return computeTrialBalance(*sys.AccConn(), sys.KmClasses(), period, openingPeriod);
}

} // namespace gl::opening

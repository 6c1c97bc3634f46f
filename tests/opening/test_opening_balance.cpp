// The opening trial balance.
#include "OpeningFixture.h"

#include "common/ledger/TrialBalance.h"
#include "common/ledger/frmSSPHb.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {
void typeOpening(QcEngine& e, const char* code, const char* amount, const char* debit = "0", const char* credit = "0")
{
    e.InsertUpdateSum(e.indexOf(QString::fromLatin1(code)), yuan(debit), yuan(credit), yuan(amount));
}
} // namespace

TEST(OpeningTrialBalance, BalancedAndUnbalancedSets)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    e.LoadCode();
    typeOpening(e, "100201", "800");
    typeOpening(e, "1001", "200");
    typeOpening(e, "1602", "100");    // accumulated depreciation: credit-natured asset
    typeOpening(e, "4001", "900");

    TrialBalanceResult r = TrialBalance(*set.sys, 0);
    EXPECT_TRUE(r.Balanced);
    EXPECT_EQ(r.ResultText, QStringLiteral("试算结果平衡"));
    EXPECT_EQ(r.Difference, Money());
    // Each class shows its balance under its own direction, whichever side it stands on.
    auto classBalance = [&](const QString& name) {
        int i = int(r.ClassCaptionL.indexOf(name));
        if (i >= 0)
            return r.ClassDirL[i] + QLatin1Char(' ') + r.ClassAmtL[i].toString(2);
        i = int(r.ClassCaptionR.indexOf(name));
        return i >= 0 ? r.ClassDirR[i] + QLatin1Char(' ') + r.ClassAmtR[i].toString(2) : QStringLiteral("missing");
    };
    EXPECT_EQ(classBalance(QStringLiteral("资产")), QStringLiteral("借 900.00"));
    EXPECT_EQ(classBalance(QStringLiteral("权益")), QStringLiteral("贷 900.00"));
    EXPECT_EQ(classBalance(QStringLiteral("负债")), QStringLiteral("平 0.00"));

    // One more debit opening: unbalanced by exactly that amount.
    typeOpening(e, "1403", "123.45");
    r = TrialBalance(*set.sys, 0);
    EXPECT_FALSE(r.Balanced);
    EXPECT_EQ(r.ResultText, QStringLiteral("试算结果不平衡"));
    EXPECT_EQ(r.Difference, yuan("123.45"));

    // The window shows the same and answers whether it balanced.
    frmSSPHb w(0);
    w.fill(r);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期初试算平衡表"));
    EXPECT_FALSE(w.balanced());
    EXPECT_TRUE(w.lblResult->text().startsWith(QStringLiteral("试算结果不平衡")));
    EXPECT_TRUE(w.lblResult->text().contains(QStringLiteral("123.45")));
    EXPECT_EQ(w.lblHJ1->text(), balanceText(r.LeftCaption, r.LeftTotal));
    EXPECT_EQ(w.lblHJ2->text(), balanceText(r.RightCaption, r.RightTotal));
    const int n = int(std::max(r.ClassCaptionL.size(), r.ClassCaptionR.size()));
    EXPECT_EQ(w.Grid->rowCount(), n + 3);
    EXPECT_EQ(w.Grid->item(0, 1)->text(), QStringLiteral("试算平衡表"));
    EXPECT_EQ(w.Grid->item(n + 1, 0)->text(), QStringLiteral("合计="));
}

TEST(OpeningTrialBalance, LaterStartMonthUsesTheOpeningOfThatMonth)
{
    OpeningSet set(4);
    QcEngine e(set.context());
    e.LoadCode();
    // Accumulated movements differ per account; the openings of month 4 balance.
    typeOpening(e, "1001", "500", "300", "0");
    typeOpening(e, "4001", "500", "0", "100");
    const TrialBalanceResult r = TrialBalance(*set.sys, 0);
    EXPECT_TRUE(r.Balanced);
    const int assets = int(r.ClassCaptionL.indexOf(QStringLiteral("资产")));
    ASSERT_GE(assets, 0);
    EXPECT_EQ(r.ClassAmtL[assets], yuan("500"));
}

TEST(OpeningTrialBalance, OffBalanceClassAndEmptyAmountTexts)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    e.LoadCode();
    typeOpening(e, "1001", "10");
    QList<KmClassItem> classes = set.sys->KmClasses();
    KmClassItem off;
    off.Name = QStringLiteral("表外科目");
    off.Side = true;
    classes << off;
    set.conn->Execute(QStringLiteral("update code set cclass=? where ccode='1001'"), {off.Name});
    const TrialBalanceResult r = computeTrialBalance(*set.conn, classes, 0, 1);
    EXPECT_FALSE(r.ClassCaptionL.contains(off.Name));
    EXPECT_TRUE(r.Balanced);
    EXPECT_EQ(balanceText(QStringLiteral("平"), Money()), QStringLiteral("平 "));
    EXPECT_EQ(balanceText(QStringLiteral("借"), yuan("1234567.5")), QStringLiteral("借 1,234,567.50"));
}

// Each class stands on its own side: assets and costs on the debit side, liabilities, equity
// and profit and loss on the credit side; the totals are the debit and credit totals of the
// openings (here no account has a balance against its normal side).
TEST(OpeningTrialBalance, ClassesStandOnTheirOwnSides)
{
    OpeningSet set(4);
    QcEngine e(set.context());
    e.LoadCode();
    typeOpening(e, "1001", "500");
    typeOpening(e, "100201", "1100");
    typeOpening(e, "2001", "600");   // liability
    typeOpening(e, "4001", "900");   // equity
    typeOpening(e, "6001", "100");   // income, a profit-and-loss class account

    const TrialBalanceResult r = TrialBalance(*set.sys, 0);
    EXPECT_TRUE(r.Balanced);
    EXPECT_TRUE(r.ClassCaptionL.contains(QStringLiteral("资产")));
    EXPECT_TRUE(r.ClassCaptionL.contains(QStringLiteral("成本")));
    for (const char* name : {"负债", "权益", "损益"}) {
        EXPECT_TRUE(r.ClassCaptionR.contains(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(r.ClassCaptionL.contains(QString::fromUtf8(name))) << name;
    }
    const int liab = int(r.ClassCaptionR.indexOf(QStringLiteral("负债")));
    EXPECT_EQ(r.ClassDirR[liab] + QLatin1Char(' ') + r.ClassAmtR[liab].toString(2), QStringLiteral("贷 600.00"));

    // Debit and credit totals of the first-grade openings.
    DbRecordset rs = set.conn->OpenRecordset(QStringLiteral(
        "select s.cbegind_c as d, s.mb as mb from GL_accsum s join code c on c.ccode=s.ccode where c.igrade=1 and s.iperiod=4"));
    Money debit, credit;
    for (; !rs.Eof(); rs.MoveNext())
        (rs.str(QStringLiteral("d")) == QStringLiteral("贷") ? credit : debit) += rs.money(QStringLiteral("mb"));
    EXPECT_EQ(debit, yuan("1600"));
    EXPECT_EQ(credit, yuan("1600"));
    EXPECT_EQ(balanceText(r.LeftCaption, r.LeftTotal), balanceText(QStringLiteral("借"), debit));
    EXPECT_EQ(balanceText(r.RightCaption, r.RightTotal), balanceText(QStringLiteral("贷"), credit));

    // The window shows the same totals.
    frmSSPHb w(0);
    w.fill(r);
    EXPECT_EQ(w.lblHJ1->text(), QStringLiteral("借 1,600.00"));
    EXPECT_EQ(w.lblHJ2->text(), QStringLiteral("贷 1,600.00"));
    EXPECT_TRUE(w.balanced());
}

TEST(OpeningTrialBalance, ClassSideRule)
{
    for (const char* n : {"资产", "成本", "支出"}) EXPECT_EQ(kmClassSide(QString::fromUtf8(n)), 1) << n;
    for (const char* n : {"负债", "权益", "所有者权益", "损益", "净资产", "收入"}) EXPECT_EQ(kmClassSide(QString::fromUtf8(n)), -1) << n;
    EXPECT_EQ(kmClassSide(QStringLiteral("共同")), 0);
}

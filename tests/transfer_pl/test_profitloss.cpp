// Period profit and loss: the generation window lists the stored pairs, the run brings every
// chosen income and expense balance to zero against the profit account, and the voucher,
// saved and posted, leaves those accounts at zero.
#include "../transfer_gen/TransferFixture.h"

#include "common/core/Globals.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/gen/ProfitLossGenerate.h"
#include "periodend/transfer/gen/VouchTemp.h"
#include "periodend/transfer/gen/frmZZSC.h"
#include "voucher/query/ModalRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

void posted(TransferEnv& e, int no, const char* code, double amt, const char* dept = "") { e.againstCash(3, no, code, amt, 0, dept); }

// Income 1000 and 30 on its unusual side, expenses 600 and 500 over two departments.
void month3(TransferEnv& e)
{
    posted(e, 1, "6001", -1000);
    posted(e, 2, "6401", 600);
    posted(e, 3, "660201", 300, "01");
    posted(e, 4, "660201", 200, "02");
    posted(e, 5, "6051", 30);
    ASSERT_TRUE(e.post(3));
    ProfitLossDef d;
    d.sign = QStringLiteral("记");
    for (const char* c : {"6001", "6401", "660201", "6051", "6301"}) d.pairs << ProfitLossPair{QString::fromLatin1(c), QStringLiteral("4103")};
    saveProfitLoss(*e.c, d, QStringLiteral("4103"));
}

// "inid ccode dept amount" of the generated lines (amount debit positive, a credit prefixed "c").
QStringList lines(TransferEnv& e)
{
    QStringList out;
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY inid").arg(vouchTempName(e.sys)));
    for (; !rs.Eof(); rs.MoveNext()) {
        const Money md = rs.money("md"), mc = rs.money("mc");
        out << QStringLiteral("%1 %2 %3 %4").arg(rs.integer("inid")).arg(rs.str("ccode"), rs.str("cdept_id"),
                                                                        mc.isZero() ? md.toString(2) : QStringLiteral("c") + mc.toString(2));
    }
    return out;
}


} // namespace

TEST(ProfitLossTransfer, ClosesIncomeAndExpensesIntoProfitThroughTheWindowSavedAndPosted)
{
    TransferEnv e(false);
    month3(e);

    {
        WindowSession session(e);
        frmZZSC w(e.sys, e.lo.get());
        w.show();
        w.optQJSYJZ->click();
        ASSERT_EQ(w.scGrid->rowCount(), 5);
        EXPECT_EQ(w.scGrid->item(0, 0)->text(), QStringLiteral("6001"));
        EXPECT_EQ(w.scGrid->item(2, 2)->text(), QStringLiteral("部门核算"));
        EXPECT_EQ(w.scGrid->item(1, 6)->text(), QStringLiteral("是"));
        EXPECT_EQ(w.scGrid->item(0, 7)->text(), QStringLiteral("4103"));
        EXPECT_TRUE(w.cboWB->isVisible());
        EXPECT_EQ(w.TransferMonth(), 3);

        // "支出" hides the income accounts; "全选" then ticks only the expenses.
        w.cboWB->setCurrentIndex(2);
        EXPECT_TRUE(w.scGrid->isRowHidden(0));
        EXPECT_FALSE(w.scGrid->isRowHidden(1));
        w.cmdSelect->click();
        EXPECT_TRUE(w.scGrid->item(0, frmZZSC::PLTickCol)->text().isEmpty());
        EXPECT_EQ(w.scGrid->item(1, frmZZSC::PLTickCol)->text(), QStringLiteral("Y"));
        w.cboWB->setCurrentIndex(0);
        w.cmdSelect->click();
        saveAllWhenShown();
        w.cmdOK->click();
    }

    // The profit line leads; the departments keep their own lines; 6301 has no balance.
    EXPECT_EQ(lines(e), (QStringList{"1 4103  130.00", "2 6001  1000.00", "3 6401  c600.00", "4 660201 01 c300.00",
                                     "5 660201 02 c200.00", "6 6051  -30.00"}))
        << shownTexts().join('|').toStdString();
    DbRecordset head = e.c->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE inid = 2").arg(vouchTempName(e.sys)));
    ASSERT_FALSE(head.Eof());
    EXPECT_EQ(head.str("coutsign"), QStringLiteral("期间损益"));
    EXPECT_EQ(head.str("cdigest"), QStringLiteral("期间损益结转"));
    EXPECT_EQ(head.integer("iflag"), 1); // saved by the voucher window

    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE coutsign = ?"), {QStringLiteral("期间损益")});
    ASSERT_TRUE(e.post(3));
    for (const char* c : {"6001", "6401", "660201", "6602", "6051"})
        EXPECT_EQ(e.sum(QString::fromLatin1(c), 3).signedEnd(), Money()) << c;
    EXPECT_EQ(e.ass(QStringLiteral("660201"), QStringLiteral("cdept_id = ?"), {QStringLiteral("02")}, 3).signedEnd(), Money());
    EXPECT_EQ(e.sum(QStringLiteral("4103"), 3).signedEnd(), Y(130)); // a loss of 130
}

// Runs that must not give a voucher, and a profit line that nets to zero is left out.
TEST(ProfitLossTransfer, NothingTickedZeroBalancesAndNettedProfitLines)
{
    TransferEnv e(false);
    month3(e);
    QString sign;
    const QList<PLItem> all = profitLossItems(e.sys, &sign);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(sign, QStringLiteral("记"));
    EXPECT_FALSE(all.at(0).expense);
    EXPECT_TRUE(all.at(2).expense);

    ui::clearShownMessages();
    EXPECT_FALSE(generateProfitLoss(e.sys, e.lo.get(), 3, QStringLiteral("3"), {}, sign).ran);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("请选择要结转的科目")});

    ui::clearShownMessages();
    EXPECT_FALSE(generateProfitLoss(e.sys, e.lo.get(), 3, QStringLiteral("3"), {all.at(4)}, sign).ran);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("所选科目余额为零, 没有生成转账凭证")});

    // Income 1000 against expenses 600 + 400: no profit line remains, and the two lines that
    // came first swap their numbers all the same.
    posted(e, 6, "660202", 400, "01");
    ASSERT_TRUE(e.post(3));
    PLItem travel = all.at(2);
    travel.plCode = QStringLiteral("660202");
    ui::clearShownMessages();
    QStringList told;
    const PLRunResult r = generateProfitLoss(e.sys, e.lo.get(), 3, QStringLiteral("3"), {all.at(0), all.at(1), travel}, sign,
                                             [&told](const QString& t) { told << t; });
    EXPECT_TRUE(r.ran) << shownTexts().join('|').toStdString();
    // Each pair is named while it is transferred.
    EXPECT_EQ(told, (QStringList{QStringLiteral("正在结转 ") + all.at(0).plCode + QStringLiteral(" 损益科目"),
                                 QStringLiteral("正在结转 ") + all.at(1).plCode + QStringLiteral(" 损益科目"),
                                 QStringLiteral("正在结转 660202 损益科目")}));
    EXPECT_EQ(lines(e), (QStringList{"1 6401  c600.00", "2 6001  1000.00", "3 660202 01 c400.00"}));
}

// A non-last-grade account in a stored pair stops the run before anything is written.
TEST(ProfitLossTransfer, PairCheckStopsTheRun)
{
    TransferEnv e(false);
    month3(e);
    PLItem bad = profitLossItems(e.sys).at(0);
    bad.plCode = QStringLiteral("6602");
    ui::clearShownMessages();
    EXPECT_FALSE(generateProfitLoss(e.sys, e.lo.get(), 3, QStringLiteral("3"), {bad}, QStringLiteral("记")).ran);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("损益科目 [6602] 不是末级")});
}

// An account whose auxiliary combination transfers do not handle is never ticked: select all
// passes over it with the message and goes on, a double click refuses it the same way.
TEST(ProfitLossTransfer, AccountsTransfersDoNotHandleAreRefusedWhenTicked)
{
    TransferEnv e(false);
    month3(e);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1, bitem = 1, cass_item = '01' WHERE ccode = '6401'"));
    e.sys.Init(*e.lo);
    WindowSession session(e);
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    w.optQJSYJZ->click();
    ASSERT_EQ(w.scGrid->item(1, 0)->text(), QStringLiteral("6401"));
    const QStringList refused{QStringLiteral("本版暂不支持科目:6401辅助核算的转账！")};

    ui::clearShownMessages();
    w.cmdSelect->click();
    EXPECT_EQ(shownTexts(), refused);
    EXPECT_TRUE(w.scGrid->item(1, frmZZSC::PLTickCol)->text().isEmpty());
    for (int r : {0, 2, 3, 4}) EXPECT_EQ(w.scGrid->item(r, frmZZSC::PLTickCol)->text(), QStringLiteral("Y")) << r;

    ui::clearShownMessages();
    w.toggleTick(1);
    EXPECT_EQ(shownTexts(), refused);
    EXPECT_TRUE(w.scGrid->item(1, frmZZSC::PLTickCol)->text().isEmpty());
    // Unticking asks nothing.
    ui::clearShownMessages();
    w.toggleTick(0);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(w.scGrid->item(0, frmZZSC::PLTickCol)->text().isEmpty());
}

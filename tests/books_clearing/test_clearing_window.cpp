// The clearing windows through their named controls: launchers, ticking in the grid, the
// automatic run, the check and Esc.
#include "ClearingFixture.h"
#include "books/clearing/ClearWindow.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "books/personal/PersonalArea.h"
#include "common/core/Launchers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::books::clearing;

namespace {

class ClearingWindowEnv : public test::ClearingEnv {
protected:
    QStringList tasks;
    QList<QWidget*> shown;
    QList<books::DrillRequest> vouchers;

    void SetUp() override
    {
        ClearingEnv::SetUp();
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [this](const QString& id, int op) {
            tasks << (op == -1 ? QStringLiteral("+") : QStringLiteral("-")) + id;
            return true;
        };
        books::bookServices().showWindow = [this](QWidget* w) {
            shown << w;
            w->show();
        };
        RegisterClearingArea(&setLauncher);
        books::registerDrillTarget(books::drillVoucher(), [this](const books::DrillRequest& r) { vouchers << r; });
        ui::clearShownMessages();
    }
    void TearDown() override
    {
        for (QWidget* w : shown) delete w;
        for (const char* id : {"GL1603", "GL1703"}) setLauncher(QLatin1String(id), {});
        books::registerDrillTarget(books::personal::GrClearingTarget(), {});
        books::registerDrillTarget(books::drillVoucher(), {});
        books::bookServices() = {};
        ClearingEnv::TearDown();
    }
    ClearWindow* last() { return shown.isEmpty() ? nullptr : dynamic_cast<ClearWindow*>(shown.last()); }
};

TEST_F(ClearingWindowEnv, CustomerWindowTicksAutoClearsAndChecks)
{
    const qint64 d = line({QStringLiteral("8801"), QStringLiteral("U1"), 1, 5, 100, 0});
    line({QStringLiteral("8801"), QStringLiteral("U1"), 2, 5, 0, 100});
    line({QStringLiteral("8801"), QStringLiteral("U2"), 2, 6, 40, 0});
    launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
    ClearWindow* w = last();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("客户往来两清"));
    EXPECT_EQ(tasks, QStringList{QStringLiteral("+GL1603")});
    w->cboAccount->setCurrentIndex(w->cboAccount->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    w->btnQuery->click();
    ASSERT_EQ(w->grid->rowCount(), 3);
    EXPECT_EQ(w->grid->item(0, 6)->text(), QStringLiteral("100.00"));
    // 凭证 opens the row's posted voucher.
    w->grid->setCurrentCell(1, 0);
    w->btnVoucher->click();
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].key.value(QStringLiteral("iperiod")).toInt(), 2);
    EXPECT_EQ(vouchers[0].key.value(QStringLiteral("csign")).toString(), QStringLiteral("记"));
    EXPECT_EQ(vouchers[0].key.value(QStringLiteral("ino_id")).toInt(), 2);
    EXPECT_TRUE(vouchers[0].key.value(QStringLiteral("posted")).toBool());

    // A tick is written, then shown; the check sees one side ticked.
    w->tickRow(0);
    EXPECT_EQ(mark(d), 15);
    EXPECT_EQ(w->grid->item(0, 8)->text(), QStringLiteral("Y"));
    w->txtUnit->setText(QStringLiteral("U1"));
    w->btnCheck->click();
    EXPECT_TRUE(ui::shownMessages().last().text.startsWith(QStringLiteral("金额不平"))) << ui::shownMessages().last().text.toStdString();
    w->tickRow(0);
    EXPECT_EQ(mark(d), 0);
    // An entry gone meanwhile: said, and the screen keeps what is stored.
    const qint64 gone = line({QStringLiteral("8801"), QStringLiteral("U1"), 3, 1, 5, 0});
    w->btnQuery->click();
    ASSERT_EQ(w->grid->rowCount(), 3);
    c->Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE i_id = ?"), {gone});
    w->tickRow(2);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("该分录已不存在！"));
    EXPECT_EQ(w->grid->item(2, 8)->text(), QString());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);

    // 自动, answered 否: only the window's account; every unit of it.
    ui::setMessageScript([](const ui::ShownMessage& m) { return m.text.startsWith(QStringLiteral("是否对全部科目")) ? int(ui::vbNo) : int(ui::vbOK); });
    w->txtUnit->clear();
    w->btnAuto->click();
    EXPECT_EQ(mark(d), 2);
    EXPECT_EQ(w->grid->rowCount(), 1); // the open 40 of U2 is left
    w->btnCheck->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("往来两清检查平衡"));

    // Esc closes the window and ends its task.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(tasks.last(), QStringLiteral("-GL1603"));
}

TEST_F(ClearingWindowEnv, PersonalClearingOpensFromItsTarget)
{
    ASSERT_TRUE(books::hasDrillTarget(books::personal::GrClearingTarget()));
    line({QStringLiteral("8804"), QStringLiteral("E1"), 1, 5, 30, 0});
    line({QStringLiteral("8804"), QStringLiteral("E1"), 1, 6, 0, 30});
    books::drillTo(books::personal::GrClearingTarget(), {});
    ClearWindow* w = last();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("个人往来清理"));
    w->cboAccount->setCurrentIndex(w->cboAccount->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    w->txtDept->setText(QStringLiteral("D1"));
    w->txtUnit->setText(QStringLiteral("E1"));
    w->btnQuery->click();
    ASSERT_EQ(w->grid->rowCount(), 2);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    w->btnAuto->click();
    EXPECT_EQ(w->grid->rowCount(), 0);
    w->chkCleared->setChecked(true);
    w->btnQuery->click();
    ASSERT_EQ(w->grid->rowCount(), 2);
    EXPECT_EQ(w->grid->item(0, 8)->text(), QStringLiteral("○"));
    w->close();
    EXPECT_EQ(tasks, QStringList{QStringLiteral("-GL1004")});
}

} // namespace

// Commands of functions that this version does not offer yet say so instead of doing nothing.
#include "ShellFixture.h"

#include "platform/db/DbConnection.h"
#include "platform/login/TaskRegistry.h"
#include "platform/ui/WaitWindow.h"

#include "shell/Wiring.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmPZprn.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

using namespace gl;
using namespace gl::test;

// Checks that a menu command with no function behind it ends in a message, and that a function
// with a modal dialog runs to its end without an operator. Both tests then require an idle main
// window and a session that holds no task.
TEST_F(ShellTest, UnbuiltCommandsSaySoAndLeaveNoTask)
{
    start();
    main->barPMBH->trigger();                  // 工具 → 屏幕保护
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("[屏幕保护]功能在本版本中尚未提供。")}));
    for (const ui::ShownMessage& m : ui::shownMessages()) EXPECT_EQ(m.title, QStringLiteral("提示信息"));
    EXPECT_FALSE(main->isBusy());
    EXPECT_FALSE(ui::isWaitShown());
    EXPECT_TRUE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).isEmpty());
}

TEST_F(ShellTest, PrintFunctionOpensThePrintDialogOnTheRange)
{
    registerFunctions();
    start();
    int opened = 0;
    // Receives each dialog in place of a modal loop, inspects it if it is the print dialog, and
    // answers Rejected as a cancel would.
    pz::setModalRunner([&](QDialog* d) -> int {
        if (auto* p = qobject_cast<pz::frmPZprn*>(d)) {
            ++opened;
            EXPECT_TRUE(p->Option3_0->isChecked());
            EXPECT_FALSE(p->Option3_1->isEnabled());
            for (QPushButton* b : {p->Command7, p->Command2, p->Command3, p->Command4, p->Command5}) EXPECT_FALSE(b->isHidden());
        }
        return QDialog::Rejected;
    });
    main->CallExec(QStringLiteral("GL0206")); // 凭证 → 打印凭证
    // The runner captures opened by reference, so it must be removed before this test returns.
    pz::setModalRunner({});
    EXPECT_EQ(opened, 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(main->isBusy());
    EXPECT_TRUE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).isEmpty());
}

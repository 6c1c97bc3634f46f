// Commands of functions that this version does not offer yet say so instead of doing nothing.
#include "ShellFixture.h"

#include "platform/db/DbConnection.h"
#include "platform/login/TaskRegistry.h"
#include "platform/ui/WaitWindow.h"

#include <QAction>

using namespace gl;
using namespace gl::test;

TEST_F(ShellTest, UnbuiltCommandsSaySoAndLeaveNoTask)
{
    start();
    main->CallExec(QStringLiteral("GL0206")); // 凭证 → 打印凭证
    main->barPMBH->trigger();                  // 工具 → 屏幕保护
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("[打印凭证]功能在本版本中尚未提供。"),
                                         QStringLiteral("[屏幕保护]功能在本版本中尚未提供。")}));
    for (const ui::ShownMessage& m : ui::shownMessages()) EXPECT_EQ(m.title, QStringLiteral("提示信息"));
    EXPECT_FALSE(main->isBusy());
    EXPECT_FALSE(ui::isWaitShown());
    EXPECT_TRUE(session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()).isEmpty());
}

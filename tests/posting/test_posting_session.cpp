// The run bound to a logged-in session: posting month, options, task exclusion between
// stations through the login object, the blocker window.
#include "PostingFixture.h"

#include "periodend/JzBlockers.h"
#include "periodend/PostingSession.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "common/core/Globals.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace gl;
using namespace gl::test;

namespace {

std::shared_ptr<LoginObject> login(const DbSettings& s) { return loginDemo(s, QStringLiteral("2026-03-31")); }

} // namespace

TEST(PostingSession, StationsExcludeEachOtherAndTheBlockerWindowExplains)
{
    PostingEnv e;
    e.code(QStringLiteral("8811"), 1, true);
    Line l; l.ccode = QStringLiteral("8811"); l.md = Y(3); e.line(l);
    l.ino = 2; l.ccheck = N(); e.line(l);

    gLoginObj = login(e.db.settings());
    auto sys = std::make_shared<SysObject>();
    sys->Init(*gLoginObj);
    gSysObj = sys;
    auto other = login(e.db.settings());

    e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod = 1"));
    sys->Periods().SetClosed(0, true);
    EXPECT_EQ(periodend::GetJzMonth(*sys), 2);
    e.c->Execute(QStringLiteral("UPDATE GL_mend SET bflag = 0 WHERE iperiod = 1"));
    sys->Periods().SetClosed(0, false);
    EXPECT_EQ(periodend::GetJzMonth(*sys), 1);

    // Another station closing the year: the run is refused with the function's message.
    ASSERT_TRUE(other->TaskExec(QStringLiteral("GL1512"), taskBegin));
    auto jp = periodend::makeJzPosting(*sys, *gLoginObj);
    ASSERT_TRUE(jp.JzSelect(1, {}));
    ui::clearShownMessages();
    EXPECT_FALSE(jp.JzRun(1));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(ui::shownMessages().first().text.endsWith(QStringLiteral("]功能暂时不能执行！")));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 0);
    other->TaskExec(QStringLiteral("GL1512"), taskEnd);

    // Free again: the run posts under the operator's name.
    ASSERT_TRUE(jp.JzRun(1));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND cbook = ?"), {gLoginObj->UserName()}), 1);

    // The unaudited voucher left: the selection shows the blocker window modally.
    int rows = -1;
    QString month;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<periodend::frmJzBlock*>(QApplication::activeModalWidget());
        if (!w || !w->MSGrid1->isVisible()) return;
        rows = w->MSGrid1->rowCount();
        month = w->lbl2->text();
        w->cmdExit->click();
    });
    closer.start(20);
    EXPECT_FALSE(jp.JzSelect(1, {}));
    closer.stop();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(month, sys->Periods().MonthText(0) + QStringLiteral("月"));

    gSysObj.reset();
    gLoginObj.reset();
}

// Opening the window through the menu entry: rights, tasks, posted vouchers, hand-over.
#include "ClerkRights.h"
#include "OpeningFixture.h"
#include "ProgFolder.h"

#include "glshared/BookPrint.h"

#include "platform/schema/Operators.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {
struct Messages {
    Messages()
    {
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~Messages() { ui::clearMessageScript(); }
};
} // namespace

TEST(OpeningOpen, EditTaskLivesAsLongAsTheWindow)
{
    OpeningSet set(1);
    Messages m;
    OpeningLogin s(set.db.settings());
    ASSERT_TRUE(s.ok) << s.lo.ErrDescription().toStdString();
    frmQc* w = OpenQcYe(s.sys, s.lo);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->TaskFlag);
    EXPECT_TRUE(w->ViewAmend);
    EXPECT_TRUE(s.tasks().contains(QStringLiteral("GL010301")));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // The wait window said what loads, and is gone once the window stands.
    ASSERT_NE(ui::waitWindow(), nullptr);
    EXPECT_EQ(ui::waitWindow()->lblMsg->text(), QStringLiteral("正在调入[期初余额],请稍候..."));
    EXPECT_FALSE(ui::isWaitShown());
    delete w;
    EXPECT_FALSE(s.tasks().contains(QStringLiteral("GL010301")));
}

// In the workspace the opened window is the active one once the wait window has gone.
TEST(OpeningOpen, WindowStandsActiveInTheWorkspace)
{
    OpeningSet set(1);
    Messages m;
    OpeningLogin s(set.db.settings());
    ASSERT_TRUE(s.ok);
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    ui::setWaitOwner(&main);
    main.show();
    // Another window stands in the workspace already.
    QMdiSubWindow* other = area->addSubWindow(new QLabel(QStringLiteral("other")));
    other->showMaximized();
    frmQc* w = OpenQcYe(s.sys, s.lo, area);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(ui::isWaitShown());
    EXPECT_TRUE(main.isEnabled());
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), w);
    ui::setWaitOwner(nullptr);
    delete w;
}

// Another station's task that refuses the edit of the openings (another station edits them, or
// posts) turns the menu entry into browsing, told by the message that names both functions; while
// closing runs even browsing is refused, and the refusal names who closes. Once the editor has
// left, the next opening edits again; each window's end releases its task.
TEST(OpeningOpen, AnotherStationsTaskTurnsTheEditIntoBrowsing)
{
    OpeningSet set(1);
    Messages m;
    // The function names the program registers at its start.
    set.db.system()->Execute(QStringLiteral("insert into UA_Auth (cAuth_id, cAuth_name) values ('GL010301', '期初余额'), "
                                            "('GL010302', '期初余额查询'), ('GL1512', '结账')"));
    const QString browsing = QStringLiteral("[期初余额]功能暂时不能执行！您只能以[期初余额查询]功能进入！");
    struct Case { const char* held; bool opens; };
    for (const Case c : {Case{"GL010301", true}, Case{"GL0208", true}, Case{"GL1512", false}}) {
        SCOPED_TRACE(c.held);
        const QString held = QString::fromLatin1(c.held);
        OpeningLogin holder(set.db.settings());
        ASSERT_TRUE(holder.ok);
        if (held == QLatin1String("GL010301")) {
            ASSERT_NE(holder.openQc(), nullptr);
            ASSERT_TRUE(holder.qc->TaskFlag);
        } else {
            ASSERT_TRUE(holder.lo.TaskExec(held, taskBegin));
        }
        ui::clearShownMessages();
        OpeningLogin s(set.db.settings());
        ASSERT_TRUE(s.ok);
        frmQc* w = s.openQc();
        ASSERT_EQ(ui::shownMessages().size(), 1);
        const ui::ShownMessage msg = ui::shownMessages()[0];
        EXPECT_EQ(msg.title, QStringLiteral("网络信息"));
        EXPECT_EQ(msg.style & 0x70, int(ui::vbCritical));
        if (!c.opens) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(msg.text, QStringLiteral("操作员[演示]正在工作站[%1]上运行[结账]。")
                                    .arg(session::stationHost(*s.lo.SysConnection(), holder.lo.stationId())));
            EXPECT_TRUE(s.tasks().isEmpty());
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(msg.text, browsing);
        EXPECT_FALSE(w->TaskFlag);
        EXPECT_FALSE(w->ViewAmend);
        EXPECT_EQ(s.tasks(), QStringList{QStringLiteral("GL010302")});
        // A third station browses too.
        OpeningLogin third(set.db.settings());
        ASSERT_NE(third.openQc(), nullptr);
        EXPECT_FALSE(third.qc->TaskFlag);
        third.qc.reset();
        EXPECT_TRUE(third.tasks().isEmpty());
        s.qc.reset();
        EXPECT_TRUE(s.tasks().isEmpty());
        // The holder leaves: the next opening edits, without a message.
        holder.qc.reset();
        holder.lo.TaskExec(held, taskEnd);
        EXPECT_TRUE(holder.tasks().isEmpty());
        ui::clearShownMessages();
        ASSERT_NE(s.openQc(), nullptr);
        EXPECT_TRUE(s.qc->TaskFlag);
        EXPECT_TRUE(ui::shownMessages().isEmpty());
        EXPECT_EQ(s.tasks(), QStringList{QStringLiteral("GL010301")});
    }
}

// The menu entry called again while the session's window is open brings that window to the
// front instead of opening a second editor on the same task: once it closes, no task of the
// session is left and another station edits.
TEST(OpeningOpen, ASecondCallOfOneSessionBringsItsWindowToTheFront)
{
    OpeningSet set(1);
    Messages m;
    OpeningLogin s(set.db.settings()), other(set.db.settings());
    ASSERT_TRUE(s.ok && other.ok);
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    frmQc* w = OpenQcYe(s.sys, s.lo, area);
    ASSERT_NE(w, nullptr);
    QMdiSubWindow* label = area->addSubWindow(new QLabel(QStringLiteral("other")));
    label->show();
    area->setActiveSubWindow(label);
    EXPECT_EQ(OpenQcYe(s.sys, s.lo, area), w);
    EXPECT_EQ(area->subWindowList().size(), 2);
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), w);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    area->activeSubWindow()->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(s.tasks().isEmpty());
    ASSERT_NE(other.openQc(), nullptr);
    EXPECT_TRUE(other.qc->TaskFlag);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

TEST(OpeningOpen, MissingRightsKeepTheWindowClosed)
{
    OpeningSet set(1);
    Messages m;
    ui::clearShownMessages();
    schema::addOperator(set.db.settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                        QStringLiteral("secret-1"));
    // the clerk may enter vouchers, nothing more
    set.db.system()->Execute(QStringLiteral("update ua_holdauth set cauth_id='GL0201' where cuser_id='clerk'"));
    OpeningLogin clerk(set.db.settings(), QStringLiteral("clerk"), QStringLiteral("secret-1"));
    ASSERT_TRUE(clerk.ok) << clerk.lo.ErrDescription().toStdString();
    ASSERT_TRUE(clerk.lo.TaskExec(QStringLiteral("GL0201"), taskCheck));
    EXPECT_EQ(OpenQcYe(clerk.sys, clerk.lo), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("您没有执行[") + clerk.sys.AuthName(QStringLiteral("GL010302"))
                                               + QStringLiteral("]功能的权限！"));
    EXPECT_TRUE(clerk.tasks().isEmpty());
}

TEST(OpeningOpen, PostedVoucherMakesTheWindowReadOnly)
{
    OpeningSet set(1);
    Messages m;
    set.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,ino_id,inid,ibook,ccode,md,mc) "
                                     "values (2,'记',1,1,1,'1001',0,0)"));
    OpeningLogin s(set.db.settings());
    frmQc* w = OpenQcYe(s.sys, s.lo);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->TaskFlag);
    EXPECT_FALSE(w->ViewAmend);
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblReadOnly"))->isVisibleTo(w));
    delete w;
}

TEST(OpeningOpen, AuxiliaryAccountsAreHandedToTheirWindow)
{
    OpeningSet set(1);
    Messages m;
    // 1221 keeps persons; with projects but no project class it cannot be handed over.
    set.conn->Execute(QStringLiteral("update code set bitem=1, cass_item=null where ccode='1221'"));
    OpeningLogin s(set.db.settings());
    frmQc* w = OpenQcYe(s.sys, s.lo);
    ASSERT_NE(w, nullptr);
    auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdMain"));
    const int row = w->engine().indexOf(QStringLiteral("1221"));
    ASSERT_EQ(w->engine().rows()[row].FzType, QStringLiteral("AD"));
    emit grid->cellDoubleClicked(row, colQcYe);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("该科目没有定义项目大类！"));

    // With a class the account goes to the person window, locked while it is open.
    set.conn->Execute(QStringLiteral("update code set cass_item='01' where ccode='1221'"));
    QString opened;
    int locksWhileOpen = 0;
    setAuxOpeningHandler([&](frmQc& form, const QString& window) {
        opened = window;
        locksWhileOpen = set.conn->scalar(QStringLiteral("select count(*) from GL_mccontrol where ccode='1221'")).toInt();
        form.sys().LockCode(qcShared().gstrQcCode, 0, QStringLiteral("GL010301"));
    });
    emit grid->cellDoubleClicked(row, colQcYe);
    setAuxOpeningHandler({});
    EXPECT_EQ(opened, QStringLiteral("frmWL"));
    EXPECT_EQ(locksWhileOpen, 1);
    EXPECT_EQ(qcShared().gstrQcMode, QStringLiteral("AD"));
    EXPECT_EQ(qcShared().gstrQcCode, QStringLiteral("1221"));
    EXPECT_EQ(qcShared().gstrQcItemClass, QStringLiteral("01"));

    // Without a handler the items window opens; closing it leaves no lock behind.
    ui::clearShownMessages();
    QString shown;
    QTimer::singleShot(50, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            shown = d->objectName();
            d->close();
        }
    });
    emit grid->cellDoubleClicked(row, colQcYe);
    EXPECT_EQ(shown, QStringLiteral("frmWL"));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(set.conn->scalar(QStringLiteral("select count(*) from GL_mccontrol")).toInt(), 0);
    delete w;
}

// With account rights in force for the books, the window shows, prints and puts out only the
// accounts the operator may read; a find does not land on another.
TEST(OpeningOpen, AccountRightsKeepOtherAccountsOffTheGridAndTheOutput)
{
    OpeningSet set(1);
    Messages m;
    {
        frmQc own(*set.sys, true);
        own.engine().InsertUpdateSum(own.engine().indexOf(QStringLiteral("1001")), {}, {}, yuan("10"));
        own.engine().InsertUpdateSum(own.engine().indexOf(QStringLiteral("100201")), {}, {}, yuan("20"));
    }
    schema::addOperator(set.db.settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                        QStringLiteral("secret-1"));
    set.conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'"));
    controlRights(*set.conn, {QStringLiteral("code")});
    grantRead(*set.conn, QStringLiteral("code"), QStringLiteral("clerk"), QStringLiteral("1001"));
    OpeningLogin clerk(set.db.settings(), QStringLiteral("clerk"), QStringLiteral("secret-1"));
    ASSERT_TRUE(clerk.ok) << clerk.lo.ErrDescription().toStdString();
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    frmQc w(clerk.sys, true);
    w.show();
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdMain"));
    const int cash = w.engine().indexOf(QStringLiteral("1001"));
    const int bank = w.engine().indexOf(QStringLiteral("1002"));
    const int icbc = w.engine().indexOf(QStringLiteral("100201"));
    EXPECT_FALSE(grid->isRowHidden(cash));
    EXPECT_TRUE(grid->isRowHidden(bank));
    EXPECT_TRUE(grid->isRowHidden(icbc));
    EXPECT_EQ(grid->currentRow(), cash);
    w.gotoCode(QStringLiteral("100201"));
    EXPECT_EQ(grid->currentRow(), cash);

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("qc.csv"));
    w.PrintQc(3, csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ui::shownMessages().size();
    const QString out = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("库存现金(1001)"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("银行存款"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("工行存款"))) << out.toStdString();

    // The supervisor sees every account.
    frmQc all(*set.sys, true);
    auto* allGrid = all.findChild<QTableWidget*>(QStringLiteral("grdMain"));
    EXPECT_FALSE(allGrid->isRowHidden(bank));
    EXPECT_FALSE(allGrid->isRowHidden(icbc));
}

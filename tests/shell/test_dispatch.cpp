// Dispatch by FunctionId, the task check behind the wait window, the command panel's rules.
#include "common/core/Launchers.h"
#include "ModalShown.h"
#include "ShellFixture.h"
#include "common/core/TaskCheck.h"
#include "shell/Functions.h"
#include "common/StartupUpgrades.h"

#include "platform/db/DbConnection.h"
#include "platform/login/TaskRegistry.h"
#include "platform/ui/CommandPanel.h"
#include "platform/ui/FlowChart.h"
#include "platform/ui/WaitWindow.h"
#include "shell/Wiring.h"
#include "shell/frmFlow.h"
#include "books/current/WlBookPrint.h"
#include "books/compmc/frmSynDl.h"
#include "books/detail/mxz.h"
#include "voucher/bill/PZBill.h"
#include "voucher/window/frmPz.h"
#include "Typing.h"
#include "platform/schema/Operators.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMessageBox>
#include <QWindow>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidgetItem>

using namespace gl;
using namespace gl::test;

namespace {
QStringList myTasks()
{
    return session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId());
}
} // namespace

TEST_F(ShellTest, FunctionRunsThroughTaskCheckBehindTheWaitWindow)
{
    // Without its book (registered by tests run earlier in this program) the function only says so.
    setLauncher(QStringLiteral("GL0301"), {});
    start();
    // Granted: the task is registered while the function is open and ended afterwards.
    QStringList tasksWhileOpen;
    bool waitWhileOpen = true;
    ui::setMessageScript([&](const ui::ShownMessage&) {
        tasksWhileOpen = myTasks();
        waitWhileOpen = ui::isWaitShown();
        return 0;
    });
    main->CallExec(QStringLiteral("GL0301"));
    EXPECT_TRUE(tasksWhileOpen.contains(QStringLiteral("GL0301")));
    EXPECT_FALSE(waitWhileOpen);
    EXPECT_EQ(ui::waitWindow()->lblMsg->text(), QStringLiteral("正在调入[总账],请稍候..."));
    EXPECT_FALSE(myTasks().contains(QStringLiteral("GL0301")));
    EXPECT_FALSE(main->isBusy());
}

TEST_F(ShellTest, SecondExclusiveTaskIsRefusedBeforeTheWaitWindow)
{
    start();
    // Another workstation posts.
    LoginObject other(db->settings());
    QString sys = QStringLiteral("GL");
    ASSERT_TRUE(other.Login(sys, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(),
                            QStringLiteral("2026-12-13"), QStringLiteral("local")));
    ASSERT_TRUE(other.TaskExec(QStringLiteral("GL0208"), taskBegin));

    // The dispatcher's own check and 记账's real launcher refuse alike: the message comes
    // before any wait window, over a main window that stays usable.
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "posting launcher" : "dispatcher");
        if (registered) registerFunctions();
        else setLauncher(QStringLiteral("GL0208"), {});
        ui::clearShownMessages();
        bool waitShown = true, mainEnabled = false;
        ui::setMessageScript([&](const ui::ShownMessage&) {
            waitShown = ui::isWaitShown();
            mainEnabled = main->isEnabled();
            return 0;
        });
        main->CallExec(QStringLiteral("GL0208"));
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages()[0].text,
                  QStringLiteral("操作员[演示]正在工作站[%1]上运行[记账]。[记账]功能暂时不能执行！").arg(session::hostName()));
        EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(ui::shownMessages()[0].style & 0x70, int(ui::vbCritical));
        EXPECT_FALSE(waitShown);
        EXPECT_TRUE(mainEnabled);
        EXPECT_FALSE(ui::isWaitShown());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(myTasks().contains(QStringLiteral("GL0208")));
    }

    // Once the other workstation has finished, the function runs.
    setLauncher(QStringLiteral("GL0208"), {});
    ASSERT_TRUE(other.TaskExec(QStringLiteral("GL0208"), taskEnd));
    ui::clearShownMessages();
    main->CallExec(QStringLiteral("GL0208"));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_FALSE(ui::shownMessages()[0].text.contains(QStringLiteral("暂时不能执行")));
    other.ShutDown();
}

// 结账 runs alone in its year: a task held at another station refuses it, and the refusal names
// what runs there by its name, for every task a window of the program holds.
TEST_F(ShellTest, ClosingRefusedByATaskElsewhereNamesThatTask)
{
    start();
    setLauncher(QStringLiteral("GL1512"), {});
    LoginObject other(db->settings());
    QString sys = QStringLiteral("GL");
    ASSERT_TRUE(other.Login(sys, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(),
                            QStringLiteral("2026-12-13"), QStringLiteral("local")));
    const std::pair<const char*, const char*> held[] = {
        {"GL0316", "综合多栏账"},   {"GL0315", "综合多栏账定义"}, {"GL0310", "多栏账"},
        {"GL0309", "多栏账定义"},   {"GL0306", "月份综合明细账"}, {"GL020701", "科目汇总表(专项明细)"},
        {"GL020702", "科目汇总表(详细信息)"}, {"GL0066", "查辅助明细"}, {"GL0213", "复制凭证"},
        {"GL0202", "整理凭证"},     {"GL1208", "零统对账表"},
    };
    for (const auto& [id, name] : held) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(other.TaskExec(QString::fromLatin1(id), taskBegin));
        ui::clearShownMessages();
        main->CallExec(QStringLiteral("GL1512"));
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("操作员[演示]正在工作站[%1]上运行[%2]。[结账]功能暂时不能执行！")
                                                   .arg(session::hostName(), QString::fromUtf8(name)));
        EXPECT_FALSE(myTasks().contains(QStringLiteral("GL1512")));
        ASSERT_TRUE(other.TaskExec(QString::fromLatin1(id), taskEnd));
    }
    other.ShutDown();
}

TEST_F(ShellTest, EveryFunctionIdHasItsName)
{
    start();
    DbConnectionPtr sys = gLoginObj->SysConnection();
    QStringList unnamed;
    QList<shell::FunctionRow> all = shell::glFunctionTable();
    all += shell::gfFunctionTable();
    for (const shell::FunctionRow& r : all) {
        if (r.caption.isEmpty()) continue;
        const QVariant v = sys->scalar(QStringLiteral("select cAuth_Name from UA_Auth where cAuth_Id=?"), {r.id});
        if (v.toString().trimmed().isEmpty()) unnamed << r.id;
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(' ').toStdString();
    for (const char* id : {"GL010301", "GL010302", "AS021Q", "SYSLOCK4", "GL0077", "GL1502", "GL1504", "GL1508", "GL1510", "GF1502",
                           "GF0316", "GF0310", "GF1208"})
        EXPECT_NE(gSysObj->AuthName(QString::fromLatin1(id)), QString::fromLatin1(id)) << id;
    EXPECT_EQ(gSysObj->AuthName(QStringLiteral("GF0208")), QStringLiteral("记账"));

    // An existing set: missing rows are added at the next start, names already there are kept,
    // and a second run adds nothing.
    sys->Execute(QStringLiteral("delete from UA_Auth where cAuth_Id in ('GL0209','GL1512')"));
    sys->Execute(QStringLiteral("update UA_Auth set cAuth_Name='自己的名字' where cAuth_Id='GL0208'"));
    EXPECT_EQ(common::AddFunctionNames(*sys, shell::functionNameRows()), 2);
    EXPECT_EQ(sys->scalar(QStringLiteral("select cAuth_Name from UA_Auth where cAuth_Id='GL1512'")).toString(), QStringLiteral("结账"));
    EXPECT_EQ(sys->scalar(QStringLiteral("select cAuth_Name from UA_Auth where cAuth_Id='GL0208'")).toString(), QStringLiteral("自己的名字"));
    EXPECT_EQ(common::AddFunctionNames(*sys, shell::functionNameRows()), 0);
}

TEST_F(ShellTest, TaskCheckEndingAndGroupFinanceIds)
{
    start();
    // Ending a task that is not running counts as done and shows nothing.
    EXPECT_TRUE(TaskCheck(QStringLiteral("GL0301"), taskEnd));
    EXPECT_TRUE(ui::shownMessages().isEmpty());

    gstrSysID = QStringLiteral("GF");
    QString id = QStringLiteral("GL0208");
    EXPECT_TRUE(TaskCheck(id, taskBegin));
    EXPECT_EQ(id, QStringLiteral("GF0208"));
    EXPECT_TRUE(myTasks().contains(QStringLiteral("GF0208")));
    EXPECT_TRUE(TaskCheck(id, taskEnd));
    gstrSysID = QStringLiteral("GL");
}

TEST_F(ShellTest, BusyFlagDropsASecondCommandAndUnknownIdsDoNothing)
{
    start();
    int inner = 0;
    setLauncher(QStringLiteral("GL0303"), [&](const QString&) { ++inner; });
    setLauncher(QStringLiteral("GL0301"), [&](const QString&) { main->CallExec(QStringLiteral("GL0303")); });
    main->CallExec(QStringLiteral("GL0301"));
    EXPECT_EQ(inner, 0);
    main->CallExec(QStringLiteral("GL0303"));
    EXPECT_EQ(inner, 1);
    setLauncher(QStringLiteral("GL0301"), nullptr);
    setLauncher(QStringLiteral("GL0303"), nullptr);

    main->CallExec(QStringLiteral("GL9999"));
    main->CallExec(QStringLiteral("GL0301x"));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(myTasks().isEmpty());
}

TEST(FunctionTable, EveryFunctionOfTheTreeIsDispatchedAndGroupModeMapsIds)
{
    const ui::MenuTreePtr tree = shell::buildMenuTree(QStringLiteral("GL"));
    for (const ui::MenuItem& m : tree->items())
        if (tree->children(m.id).isEmpty()) { EXPECT_NE(shell::findFunction(m.id, false), nullptr) << m.id.toStdString(); }
    EXPECT_NE(shell::findFunction(QStringLiteral("GL8901"), false), nullptr);
    EXPECT_EQ(shell::findFunction(QStringLiteral("GF0208"), false), nullptr);
    ASSERT_NE(shell::findFunction(QStringLiteral("GF0208"), true), nullptr);
    EXPECT_EQ(shell::findFunction(QStringLiteral("GF0208"), true)->caption, QStringLiteral("记账"));
    // Group finance has no customer books, but company settings.
    EXPECT_EQ(shell::findFunction(QStringLiteral("GF160101"), true), nullptr);
    EXPECT_NE(shell::findFunction(QStringLiteral("GF0110"), true), nullptr);
    const ui::MenuTreePtr gf = shell::buildMenuTree(QStringLiteral("GF"));
    EXPECT_TRUE(gf->contains(QStringLiteral("GF0201")));
    EXPECT_FALSE(gf->contains(QStringLiteral("GL0201")));
}

TEST_F(ShellTest, CommandPanelHidesWhatTheRulesHide)
{
    start();
    ui::CMenu* panel = main->m_oMenu;
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->shownItem(QStringLiteral("GL0201")), nullptr);
    EXPECT_NE(panel->shownItem(QStringLiteral("GL0301")), nullptr);
    // Hidden at every login: undo posting, the two construction reports, the reconciliation query.
    for (const char* id : {"GL0209", "GL120701", "GL120702", "GL1802"})
        EXPECT_EQ(panel->shownItem(QString::fromLatin1(id)), nullptr) << id;
    EXPECT_EQ(main->flow->oFlowChart->button(QStringLiteral("GL0209")), nullptr);
    EXPECT_NE(main->flow->oFlowChart->button(QStringLiteral("GL0208")), nullptr);

    // Customer books follow option iCtlStlCust (any letter case) or the display flag.
    DbConnection& c = *gSysObj->AccConn();
    gSysObj->AccInfo().CusDisplay = false;
    c.Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cName = 'iCtlStlCust'"));
    main->CallDispCusSup();
    EXPECT_EQ(panel->shownItem(QStringLiteral("GL0501")), nullptr);
    EXPECT_EQ(panel->shownItem(QStringLiteral("GL160101")), nullptr);
    // Only the group and the two print items are hidden; the rest keep their state.
    EXPECT_TRUE(gMenuTree->find(QStringLiteral("GL160101"))->visible);
    c.Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '0', 'iCtlStlCust', 'true')"));
    main->CallDispCusSup();
    EXPECT_NE(panel->shownItem(QStringLiteral("GL160101")), nullptr);
    EXPECT_NE(panel->shownItem(QStringLiteral("GL1607")), nullptr);

    // Industry kinds rename and hide the transfer definitions.
    struct Case { int kind; const char* qjsj; const char* dyjz; bool three; };
    for (const Case& k : {Case{19, "自动结转收支", "自动分摊管理费用", true}, Case{27, "结转基金结余", "对应结转", false},
                          Case{25, "期间损益", "对应结转", true}}) {
        gSysObj->AccInfo().TradeKind = k.kind;
        main->applyIndustryCaptions();
        ASSERT_NE(panel->shownItem(QStringLiteral("GL1509")), nullptr);
        EXPECT_EQ(panel->shownItem(QStringLiteral("GL1509"))->text(0), QString::fromUtf8(k.qjsj)) << k.kind;
        EXPECT_EQ(main->functionAction(QStringLiteral("GL1503"))->text(), QString::fromUtf8(k.dyjz)) << k.kind;
        EXPECT_EQ(panel->shownItem(QStringLiteral("GL1505")) != nullptr, k.three) << k.kind;
    }
}

TEST_F(ShellTest, PanelAndChartClicksEndInCallExec)
{
    start();
    QStringList ran;
    setLauncher(QStringLiteral("GL0303"), [&](const QString& id) { ran << id; });
    setLauncher(QStringLiteral("GL0208"), [&](const QString& id) { ran << id; });
    QTreeWidgetItem* item = main->m_oMenu->shownItem(QStringLiteral("GL0303"));
    ASSERT_NE(item, nullptr);
    Q_EMIT main->m_oMenu->tree()->itemClicked(item, 0);
    main->flow->oFlowChart->button(QStringLiteral("GL0208"))->click();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("GL0303"), QStringLiteral("GL0208")}));

    // The portal link: "QueryState" runs nothing; a FunctionId runs and marks the link.
    EXPECT_TRUE(main->flow->LinkExecute(QStringLiteral("QueryState")));
    EXPECT_EQ(gbLinkOpened, 0);
    // The function shows its dialog, which closes again: started, and no window is left.
    setLauncher(QStringLiteral("GL0303"), [&](const QString& id) {
        ran << id;
        QDialog d(main);
        QTimer::singleShot(0, &d, &QDialog::reject);
        d.exec();
    });
    EXPECT_TRUE(main->flow->LinkExecute(QStringLiteral("GL0303\t余额表\tGL0303,")));
    EXPECT_EQ(ran.size(), 3);
    // After a portal command with no work window left, the main window is minimised once.
    EXPECT_TRUE(main->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(gbLinkOpened, 0);

    // "CloseMe" hides the panel and unticks the menu item.
    main->OnCommand(QStringLiteral("CloseMe"), {}, {}, {});
    EXPECT_FALSE(main->barDispFloat->isChecked());
    EXPECT_FALSE(main->m_oMenu->isVisibleTo(main));
    setLauncher(QStringLiteral("GL0303"), nullptr);
    setLauncher(QStringLiteral("GL0208"), nullptr);
}

TEST_F(ShellTest, VoucherCommandsCallTheVoucherComponentAndReturn)
{
    start();
    // Close whatever window the voucher component opens.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    closer.start(50);
    main->CallExec(QStringLiteral("GL0201"));
    EXPECT_FALSE(main->isBusy());
    EXPECT_FALSE(ui::isWaitShown());
    EXPECT_TRUE(main->isEnabled());
    // The component ends its own task when its window closes.
    EXPECT_FALSE(myTasks().contains(QStringLiteral("GL0201")));
}

// 联查明细账 of the voucher window opens the detail ledger as a window of its own; closing the
// voucher window closes the ledger too, and neither leaves its task behind.
TEST_F(ShellTest, VoucherWindowClosedTakesItsDrilledLedgerAndItsTask)
{
    registerFunctions();
    start();
    main->show();
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
    QPointer<QWidget> ledger;
    QStringList tasksWhileOpen;
    bool ran = false;
    // Works in the voucher window once it is up; anything else modal is closed.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* f = qobject_cast<pz::frmPz*>(m);
        if (!f) {
            if (m) m->close();
            return;
        }
        if (ran) {
            f->close();
            return;
        }
        ran = true;
        f->action(QStringLiteral("menuPzzj"))->trigger();
        PZBill* b = f->bill();
        for (int i = 0; i < 8 && b->Row() < 0; ++i) QTest::keyClick(b->editor(), Qt::Key_Return);
        typeText(b->editor(), QStringLiteral("备用金"));
        QTest::keyClick(b->editor(), Qt::Key_Return);
        typeText(b->editor(), QStringLiteral("1001"));
        f->action(QStringLiteral("menuLCmxz"))->trigger();
        for (QWidget* c : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<books::detail::mxz*>(c) && c->isVisible()) ledger = c;
        if (ledger)
            for (int i = 0; i < 100 && static_cast<books::detail::mxz*>(ledger.data())->isFilling(); ++i) QTest::qWait(20);
        tasksWhileOpen = myTasks();
        f->action(QStringLiteral("menuExit"))->trigger();
    });
    driver.start(50);
    main->CallExec(QStringLiteral("GL0201"));
    driver.stop();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(tasksWhileOpen.contains(QStringLiteral("GL0305"))) << tasksWhileOpen.join(u' ').toStdString()
                                                                   << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(ledger.isNull() || !ledger->isVisible());
    EXPECT_FALSE(myTasks().contains(QStringLiteral("GL0305"))) << myTasks().join(u' ').toStdString();
    EXPECT_FALSE(myTasks().contains(QStringLiteral("GL0201")));
}

// Book printing of vendor ledgers sent on the link in a set without any vendor account: the
// detail-ledger print opens all the same, offering "全部"; the multi-column print has no parent
// account to offer and says so. Neither leaves its task behind.
TEST_F(ShellTest, VendorBookPrintOnTheLinkInASetWithoutVendorAccounts)
{
    registerFunctions();
    db->company()->Execute(QStringLiteral("UPDATE code SET bsup = 0"));
    start();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    struct Seen {
        QString title;
        QStringList accounts;
        QStringList tasks;
    };
    QList<Seen> seen;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* d = qobject_cast<books::current::FrmZBPrint*>(QApplication::activeModalWidget());
        if (!d) return;
        Seen s{d->windowTitle(), {}, myTasks()};
        for (int i = 0; i < d->Combkm->count(); ++i) s.accounts << d->Combkm->itemText(i);
        seen << s;
        d->cmdExit->click();
    });
    driver.start(20);
    const struct { const char* command; const char* id; const char* title; const char* message; } cases[] = {
        {"GL1706\t供应商往来明细账打印\tGL1706,", "GL1706", "供应商往来明细账簿打印", nullptr},
        {"GL1707\t供应商往来多栏账打印\tGL1707,", "GL1707", nullptr, "没有合适的往来科目，不能打印多栏账！"},
    };
    for (const auto& k : cases) {
        seen.clear();
        ui::clearShownMessages();
        // The link answers whether the function started.
        EXPECT_EQ(main->flow->LinkExecute(QString::fromUtf8(k.command)), k.title != nullptr) << k.id;
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        if (k.title) {
            ASSERT_EQ(seen.size(), 1) << k.id << shownTexts().join(u'|').toStdString();
            EXPECT_EQ(seen[0].title, QString::fromUtf8(k.title));
            EXPECT_EQ(seen[0].accounts, QStringList{QStringLiteral("全部")});
            EXPECT_TRUE(seen[0].tasks.contains(QString::fromLatin1(k.id))) << seen[0].tasks.join(u' ').toStdString();
            EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(seen.isEmpty()) << k.id;
            EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(k.message)}) << k.id;
        }
        EXPECT_FALSE(myTasks().contains(QString::fromLatin1(k.id))) << myTasks().join(u' ').toStdString();
    }
    driver.stop();
}

// Where the window system leaves the keyboard while the voucher window is up (with the main
// window after a click or the pointer over it, with no window once a box over the voucher
// window closed), the voucher window takes it again: the operator's next Ctrl+A reaches
// 合并/展开 (here refused, the window holds no voucher yet).
TEST_F(ShellTest, CtrlAReachesMergeWhereverTheWindowSystemLeftTheKeyboard)
{
    registerFunctions();
    db->company()->Execute(QStringLiteral("UPDATE AccInformation SET cValue = '1' WHERE cSysID = 'GL' AND cName = 'iPZDisp'"));
    start();
    main->show();
    for (const bool afterABox : {false, true}) {
        SCOPED_TRACE(afterABox ? "a box over the voucher window closed" : "the main window got the focus");
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        bool ran = false;
        QString box;
        int boxTicks = 0;
        QWindow* keyWindow = nullptr;
        QStringList said;
        // The box of Ctrl+Alt+C, answered with Enter where its focus is.
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) return;
            box = b->text();
            QWidget* f = QApplication::focusWidget();
            if (f && b->isAncestorOf(f)) QTest::keyClick(f, Qt::Key_Return);
            else if (++boxTicks > 50) b->reject();
        });
        person.start(10);
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (qobject_cast<QMessageBox*>(m)) return;
            auto* f = qobject_cast<pz::frmPz*>(m);
            if (!f) {
                if (m) m->close();
                return;
            }
            if (ran || QApplication::activeWindow() != f) return;
            ran = true;
            if (afterABox) {
                ui::clearMessageScript();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
                ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
            } else {
                main->activateWindow();
            }
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            ui::clearShownMessages();
            // The key goes where the window system sends it: the window that has the focus.
            keyWindow = QGuiApplication::focusWindow();
            if (keyWindow) QTest::keyClick(keyWindow, Qt::Key_A, Qt::ControlModifier);
            said = shownTexts();
            f->close();
        });
        driver.start(10);
        main->CallExec(QStringLiteral("GL0201"));
        driver.stop();
        person.stop();
        ASSERT_TRUE(ran);
        if (afterABox) { EXPECT_EQ(box, QStringLiteral("断点已清除，请继续进行凭证处理")); }
        EXPECT_TRUE(keyWindow && keyWindow != main->windowHandle());
        EXPECT_EQ(said, QStringList{QStringLiteral("凭证尚未保存，不能展开！")});
    }
}

// A work window opened from the menu (through its condition dialog, answered with Enter) holds
// the keyboard at one of its controls, not at the frame around it: a book's next key (its query
// key: F3, Ctrl+K in 余额表) reaches it without a click, as the window system sends it.
TEST_F(ShellTest, WorkWindowOpenedFromTheMenuHoldsTheKeyboard)
{
    registerFunctions();
    start();
    main->show();
    main->activateWindow();
    QApplication::processEvents();
    const struct {
        const char* id;
        QKeyCombination query; // none: not a book
    } cases[] = {{"GL030501", QKeyCombination(Qt::Key_F3)},
                 {"GL0301", QKeyCombination(Qt::Key_F3)},
                 {"GL0303", QKeyCombination(Qt::ControlModifier, Qt::Key_K)},
                 {"GL010003", QKeyCombination()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ui::clearMessageScript();
        int waited = 0;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* b = qobject_cast<QMessageBox*>(m)) b->accept();
            if (!m || qobject_cast<QMessageBox*>(m)) return;
            // The condition dialog as it comes: Enter where its focus is, once it has it.
            if (QWidget* f = QApplication::focusWidget(); f && m->isAncestorOf(f)) QTest::keyClick(f, Qt::Key_Return);
            else if (++waited > 50) m->close();
        });
        person.start(20);
        main->CallExec(QString::fromLatin1(c.id));
        QTest::qWait(200);
        person.stop();
        EXPECT_LE(waited, 50);
        QMdiSubWindow* sub = main->MDIClient->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub, main->flow->parentWidget());
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && sub->widget()->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
        if (c.query != QKeyCombination()) {
            // The query key where the keys go opens the query dialog again.
            bool queried = false;
            QTimer::singleShot(50, [&] {
                if (QWidget* m = QApplication::activeModalWidget()) {
                    queried = true;
                    m->close();
                }
            });
            if (QWindow* w = QGuiApplication::focusWindow()) QTest::keyClick(w, c.query.key(), c.query.keyboardModifiers());
            QTest::qWait(120);
            EXPECT_TRUE(queried);
        }
        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        for (QMdiSubWindow* s : main->MDIClient->subWindowList())
            if (s != main->flow->parentWidget()) s->close();
        QTest::qWait(50);
    }
}

// Every function of the menu and the command panel, picked by an operator who holds none of
// their rights: each refuses with the name of the right it lacks, before any window, wait
// window or dialog shows, and leaves no task behind.
TEST_F(ShellTest, EveryFunctionRefusesAnOperatorWithoutItsRight)
{
    registerFunctions();
    schema::addOperator(db->settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                        QStringLiteral("secret-1"));
    db->system()->Execute(QStringLiteral("UPDATE ua_holdauth SET cauth_id = 'XX01' WHERE cuser_id = 'clerk'"));
    main = new frmMain(db->settings());
    main->Load(portalLine(QStringLiteral("clerk"), QStringLiteral("secret-1")));
    ASSERT_EQ(gbLoadFailed, 0);
    ASSERT_FALSE(gLoginObj->IsAdmin());
    QStringList wrong;
    for (const shell::FunctionRow& r : shell::glFunctionTable()) {
        if (r.cmd == shell::Cmd::None) continue;
        const QString expected = QStringLiteral("您没有执行[%1]功能的权限！").arg(gSysObj->AuthName(r.id));
        ui::clearShownMessages();
        WindowsShown seen;
        const int before = main->MDIClient->subWindowList().size();
        main->CallExec(r.id);
        QApplication::processEvents();
        const QStringList said = shownTexts();
        const bool opened = !seen.names.isEmpty() || main->MDIClient->subWindowList().size() != before;
        if (said != QStringList{expected} || opened || !myTasks().isEmpty())
            wrong << r.id + QLatin1Char(' ') + r.caption + QStringLiteral(": ") + said.join(QLatin1Char('|')) + QStringLiteral(" / ") +
                         seen.names.join(QLatin1Char(',')) + QStringLiteral(" / ") + myTasks().join(QLatin1Char(','));
        for (QMdiSubWindow* s : main->MDIClient->subWindowList()) s->close();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// 综合多栏账 stands modal over the main window: a second command through the portal's link, and
// the same through the menu, is told to wait and opens nothing over it; Esc closes the list and
// ends its task.
TEST_F(ShellTest, ComprehensiveListIsModalOverTheMainWindow)
{
    registerFunctions();
    start();
    ui::clearShownMessages();
    ASSERT_TRUE(main->flow->LinkExecute(QStringLiteral("GL031501\t综合多栏账\tGL031501,")));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QPointer<books::compmc::frmSynDl> list = books::compmc::openSynList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), list.data());
    EXPECT_EQ(list->parentWidget(), main);
    const QWidgetList before = QApplication::topLevelWidgets();
    const auto subs = main->MDIClient->subWindowList().size();
    EXPECT_FALSE(main->flow->LinkExecute(QStringLiteral("GL120303\t项目三栏式总账\tGL120303,")));
    main->OnCommand(QStringLiteral("GL120303"), {}, {}, {});
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("有其它功能正在使用，请确认后再试！"), QStringLiteral("有其它功能正在使用，请确认后再试！")}));
    EXPECT_EQ(main->MDIClient->subWindowList().size(), subs);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w)) ADD_FAILURE() << "opened over the list: " << w->objectName().toStdString();
    EXPECT_TRUE(myTasks().contains(QStringLiteral("GL0316")));
    QTest::keyClick(list.data(), Qt::Key_Escape);
    for (int i = 0; i < 5; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(myTasks().contains(QStringLiteral("GL0316")));
}

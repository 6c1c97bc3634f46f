// The archive windows opened from the main window's commands, with their tasks.
#include "common/core/Launchers.h"
#include "TestDb.h"

#include "common/BaseData.h"
#include "common/Refer.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/login/TaskRegistry.h"
#include "platform/schema/Operators.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/session/SysObject.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/SuiteWindowsImpl.h"
#include "platform/ui/MsgBox.h"
#include "common/core/Globals.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::suite;

namespace {

// Fixture that runs the real main window, logged in to a fresh account set, and lets tests start
// commands through CallExec as a menu would. The windows that open are looked up in its MDI area
// by object name. The login, the session object, the launchers and the refer hook are globals
// shared with the code under test, so SetUp builds them in order and TearDown takes them down
// again.
class SuiteMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so the folder outlives this function and stays valid for the suite's tests.
        // Settings saved by the windows go there instead of the user's own.
        static QTemporaryDir settingsDir;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    }
    void SetUp() override
    {
        db = std::make_unique<test::TestDb>();
        db->createAccountSet();
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
        gstrSysID = QStringLiteral("GL");
        gbLoadFailed = 0;
        gbCanExit = -1;
        main = new frmMain(db->settings());
        // Logs in from the text: account set 001, year 2026, operator demo, date 2026-12-13. If
        // the load fails, the assert below keeps the test body from running, though TearDown still
        // does.
        main->Load(QStringLiteral("Tovrel -L{001\t2026\tdemo\t\t2026-12-13\tlocal}"));
        ASSERT_EQ(gbLoadFailed, 0);
        common::RegisterBaseDataLaunchers();
    }
    void TearDown() override
    {
        // Launchers are registered for the whole program, so these ids are emptied to keep a later
        // test from starting a command set up here.
        for (const char* id : {"GL010001", "GL010002", "GL010004", "GL010005", "GL010009", "GL010007", "GL010008",
                               "GL0101001", "GL0101002", "GL0101003", "GL0101004", "GL0101005", "GL01011", "GL0210", "GL0211"})
            setLauncher(QLatin1String(id), {});
        gbCanExit = -1;
        // Closed while the login, the session object and the database still exist, because closing
        // may need them. The database goes last, since the window was built on its settings.
        main->close();
        delete main;
        gLoginObj.reset();
        gSysObj.reset();
        ui::clearMessageScript();
        clearReferHook();
        db.reset();
    }
    // The archive window a command opened in the MDI area.
    template <typename T>
    T* opened(const QString& objectName)
    {
        // Gives null when no such window is open, and also when the name matches but the widget is
        // not a T, so callers assert the result before using it.
        for (QMdiSubWindow* s : main->MDIClient->subWindowList())
            if (s->widget() && s->widget()->objectName() == objectName) return qobject_cast<T*>(s->widget());
        return nullptr;
    }
    // Adds a record the way a user does and tells whether the editor took it. A dialog still
    // visible after OK counts as a refusal. This works because the click on Add returns while the
    // edit dialog is open.
    static bool add(ArchiveEditor* e, const QVariantMap& values)
    {
        e->cmdAdd->click();
        ArchiveEditDialog* d = e->editDialog();
        if (!d) return false;
        // A QVariantMap is walked in key order, not in the order written by the caller: for the
        // account below, bbank is set before ccode and ccode_name.
        for (auto it = values.begin(); it != values.end(); ++it) d->setValue(it.key(), it.value());
        d->cmdOK->click();
        // Lets pending events run before the dialog's state is read.
        QCoreApplication::processEvents();
        return e->editDialog() == nullptr || !e->editDialog()->isVisible();
    }

    std::unique_ptr<test::TestDb> db;
    frmMain* main = nullptr;
};

} // namespace

TEST_F(SuiteMenus, CommandsOpenEditorsWhoseRecordsTheLookupsFind)
{
    main->CallExec(QStringLiteral("GL010001"));
    auto* chart = opened<ArchiveEditor>(QStringLiteral("frmAccChart"));
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(add(chart, {{"ccode", "100203"}, {"ccode_name", "建行存款"}, {"bbank", true}}));
    chart->close();
    // Gives the closed window the chance to finish before its task is looked for.
    QCoreApplication::processEvents();
    // The window ended its task when it closed.
    EXPECT_FALSE(gLoginObj->TaskExec(QStringLiteral("GL010001"), taskEnd));
    // Ending the task fails because it is already gone. The number belongs to the call just above,
    // so nothing may come between them.
    EXPECT_EQ(gLoginObj->ErrNumber(), leNoSuchTask);

    main->CallExec(QStringLiteral("GL010004"));
    auto* types = opened<ArchiveEditor>(QStringLiteral("frmVoucherType"));
    ASSERT_NE(types, nullptr);
    // The limit kind 4 saved here is read back through GetSign further down.
    ASSERT_TRUE(add(types, {{"csign", "现"}, {"ctext", "现金凭证"}, {"iLimitKind", 4}, {"ccodes", "1001"}}));

    main->CallExec(QStringLiteral("GL0101003"));
    auto* cus = opened<ArchiveEditor>(QStringLiteral("frmArchive_customer"));
    ASSERT_NE(cus, nullptr);
    ASSERT_TRUE(add(cus, {{"cCusCode", "C901"}, {"cCusName", "测试客户有限公司"}, {"cCusAbbName", "测试客户"}}));

    main->CallExec(QStringLiteral("GL0101005"));
    auto* items = opened<ItemArchiveWindow>(QStringLiteral("frmItemArchive"));
    ASSERT_NE(items, nullptr);
    // The detail editor follows the selected master row, so class 01 is selected and the details
    // refreshed before detail(0) is used; P901 then lands in class 01.
    ASSERT_TRUE(items->master()->selectCode(QStringLiteral("01")));
    items->refreshDetails();
    ASSERT_NE(items->detail(0), nullptr);
    ASSERT_TRUE(add(items->detail(0), {{"citemcode", "P901"}, {"citemname", "二号仓库"}}));

    // Picks the first row of a refer dialog that opens, so the calls below return without a user.
    setReferHook([](ReferDialog& d) { d.chooseRow(0); });
    RefParam p;
    p.Para1 = QStringLiteral("100203");
    // Input and answer both travel through the session object: Para1 goes in here and Result1 is
    // read after the call.
    gSysObj->SetRefParam(p);
    common::ShowAccountRefShared();
    EXPECT_EQ(gSysObj->RefParam().Result1.toString(), QStringLiteral("100203"));
    SignRec sign;
    ASSERT_TRUE(gSysObj->GetSign(QStringLiteral("现"), sign));
    EXPECT_EQ(sign.LimitKind, 4);
    QString text = QStringLiteral("测试客户"), code;
    QVariant name;
    common::ShowRefer(common::rfCustomer, text, code, name);
    EXPECT_EQ(code, QStringLiteral("C901"));
    // As in the reference tests, the class comes first and the search text after the space. code
    // still holds C901 from the customer, so P901 proves a new answer.
    text = QStringLiteral("01 二号");
    common::ShowRefer(common::rfItem, text, code, name);
    EXPECT_EQ(code, QStringLiteral("P901"));
    EXPECT_EQ(common::GetItemName(QStringLiteral("01"), QStringLiteral("P901")), QStringLiteral("二号仓库"));
    // An unknown class gives an empty string rather than a failure.
    EXPECT_EQ(common::GetItemName(QStringLiteral("zz"), QStringLiteral("P901")), QString());
}

TEST_F(SuiteMenus, CommonDigestsAndVouchersOpenUnderTheirTaskAndRight)
{
    // Closes each modal list as soon as it shows, noting the station's tasks meanwhile.
    int lists = 0;
    QStringList tasksWhileOpen;
    // Reads the global login at the moment of the call, so after the swap below it reports the
    // clerk's station tasks, not those of demo.
    auto tasks = [] { return session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId()); };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<CommonDigestDialog*>(QApplication::activeModalWidget())) {
            ++lists;
            // Must be noted before reject(), because the task is gone once the command returns.
            tasksWhileOpen = tasks();
            d->reject();
        }
    });
    // The command does not return while its modal list is open; the timer keeps firing in the
    // dialog's own event loop and closes it from there.
    poll.start(20);
    auto run = [&](const char* id) {
        // Emptied so that a task seen during an earlier command cannot satisfy the check for this
        // one.
        tasksWhileOpen.clear();
        ui::clearShownMessages();
        main->CallExec(QLatin1String(id));
    };
    for (const char* id : {"GL0210", "GL0211"}) {
        const int before = lists;
        run(id);
        EXPECT_EQ(lists, before + 1) << id;
        EXPECT_TRUE(tasksWhileOpen.contains(QLatin1String(id))) << id;
        EXPECT_FALSE(tasks().contains(QLatin1String(id))) << id;
    }

    // An operator whose rights do not cover them is refused: nothing opens, no task stays.
    schema::addOperator(db->settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                        QStringLiteral("secret-1"));
    // Leaves the clerk with GL0201, which covers neither GL0210 nor GL0211. GL02, given later, is
    // the beginning of both ids and does cover GL0211.
    db->system()->Execute(QStringLiteral("update ua_holdauth set cauth_id='GL0201' where cuser_id='clerk'"));
    auto clerk = std::make_shared<LoginObject>(db->settings());
    QString sys = QStringLiteral("GL");
    ASSERT_TRUE(clerk->Login(sys, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("clerk"), QStringLiteral("secret-1"),
                             QStringLiteral("2026-12-13"), QStringLiteral("local")));
    // Kept so the main window's own login can be put back before TearDown.
    const auto demo = gLoginObj;
    // Commands are checked against the global login, so swapping it is enough to run them as the
    // clerk in the same window.
    gLoginObj = clerk;
    for (const char* id : {"GL0210", "GL0211"}) {
        const int before = lists;
        run(id);
        EXPECT_EQ(lists, before) << id;
        ASSERT_EQ(ui::shownMessages().size(), 1) << id;
        // The box names the function the operator lacks.
        EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("您没有执行[%1]功能的权限！").arg(gSysObj->AuthName(QLatin1String(id)))) << id;
        EXPECT_TRUE(tasks().isEmpty()) << id;
    }
    // The right, not the operator's standing, decides.
    db->system()->Execute(QStringLiteral("update ua_holdauth set cauth_id='GL02' where cuser_id='clerk'"));
    // The clerk has not logged in again, so the changed right is read when the command runs and
    // not kept from the login.
    run("GL0211");
    EXPECT_TRUE(tasksWhileOpen.contains(QStringLiteral("GL0211")));
    poll.stop();
    gLoginObj = demo;
    // The test opened this login itself, so it also ends it, after demo is back in place.
    clerk->ShutDown();
}

// Doors of the main window: the menu items and the command link, tried by an operator who
// lacks the function's right. Each refuses with the name of the right before anything shows.
#include "DoorTable.h"

#include "ModalShown.h"
#include "TestDb.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "shell/Wiring.h"
#include "shell/frmFlow.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace gl;
using namespace gl::test::doors;

namespace {

// A main window of set 001 logged in through the portal line by an operator who holds the
// rights given and nothing else of the ledger.
struct ClerkDesk {
    // Declared before db so that the folder outlives the database, as members are destroyed in
    // reverse order.
    QTemporaryDir settingsDir;
    std::unique_ptr<gl::test::TestDb> db;
    frmMain* main = nullptr;

    // The steps depend on each other: settings path and database first, then the globals, the
    // operator and its rights, and only then the main window, whose Load logs the operator in.
    explicit ClerkDesk(const QStringList& rights)
    {
        // Both calls act on the whole process, so they come before the main window is built;
        // settings in the default format then go to the temporary folder and not to the user's own
        // files.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        db = std::make_unique<gl::test::TestDb>();
        db->createAccountSet();
        gstrSysID = QStringLiteral("GL");
        gbLoadFailed = 0;
        gbCanExit = -1;
        registerFunctions();
        schema::addOperator(db->settings(), {QStringLiteral("001"), QStringLiteral("clerk"), QStringLiteral("职员"), false},
                            QStringLiteral("secret-1"));
        // Clears whatever rights the operator has at this point, so that the list passed in is all
        // it holds.
        db->system()->Execute(QStringLiteral("DELETE FROM ua_holdauth WHERE cuser_id = 'clerk'"));
        // The set 001 and year 2026 written here must match those in the line given to Load, or
        // the rights would belong to another set or year than the one logged into.
        for (const QString& r : rights)
            db->system()->Execute(QStringLiteral("INSERT INTO ua_holdauth (cuser_id, cacc_id, iyear, cauth_id, iisuser) "
                                                 "VALUES ('clerk', '001', 2026, ?, 1)"),
                                  {r});
        // Each box is answered 0 by the script while the window loads, so no box waits for a user.
        ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
        main = new frmMain(db->settings());
        main->Load(QStringLiteral("Tovrel -L{001\t2026\tclerk\tsecret-1\t2026-12-13\tlocal}"));
        // Drops the boxes of the login, so that through() reports only those raised by the door.
        ui::clearShownMessages();
    }
    // Takes things down in reverse: the window goes while session and database still exist, then
    // the login and system objects, then the database they were made on. The answering script is
    // set again first because closing may raise boxes too.
    ~ClerkDesk()
    {
        ui::setMessageScript([](const ui::ShownMessage&) { return 0; });
        gbCanExit = -1;
        main->close();
        delete main;
        // The session set the book prints to its account set, which goes with it.
        bookPrintEnv() = BookPrintEnv{};
        // These globals outlive the desk. A login left here would satisfy the check in through()
        // for the next row even if that row's own login had failed.
        gLoginObj.reset();
        gSysObj.reset();
        gstrSysID = QStringLiteral("GL");
        ui::clearMessageScript();
        db.reset();
    }

    // Goes through the door and tells what showed.
    DoorSeen through(const std::function<void()>& go)
    {
        DoorSeen seen;
        // Without this check a failed login could pass for a refusal. The text put in messages
        // matches no row's refusal, and an administrator login counts as a failure because the
        // rows are about a limited operator.
        if (gbLoadFailed != 0 || !gLoginObj || gLoginObj->IsAdmin()) {
            seen.messages << QStringLiteral("the clerk did not log in");
            return seen;
        }
        const int before = int(main->MDIClient->subWindowList().size());
        {
            // The recorder must exist before go() runs and is read before its scope ends. Events
            // are processed in between, so that a window whose showing was only queued is counted
            // too.
            WindowsShown shown;
            go();
            QApplication::processEvents();
            // A door counts as opened when a window was recorded or when the number of MDI
            // children changed.
            seen.opened = !shown.names.isEmpty() || int(main->MDIClient->subWindowList().size()) != before;
            seen.shown = shown.names.join(QLatin1Char('\n'));
        }
        for (const ui::ShownMessage& m : ui::shownMessages()) seen.messages << m.text;
        return seen;
    }

    // The menu item of the function, picked as the user picks it.
    void pick(const char* id)
    {
        // The function id is kept in the action's data, so items are found by id and not by
        // caption; the first match is triggered and the search ends.
        for (QAction* a : main->findChildren<QAction*>())
            if (a->data().toString() == QLatin1String(id)) {
                a->trigger();
                return;
            }
        // An unknown id leaves a box with a text no row expects, so a mistyped id cannot look like
        // a refusal.
        ui::MsgBox(QStringLiteral("no menu item ") + QLatin1String(id));
    }
};

// By default the clerk holds GL0201 alone, so a row that tries GL0201 itself must pass another
// right, as the voucher entry row does with GL0303. The result is a copy of the texts and stays
// valid after the desk is gone.
DoorSeen menuDoor(const char* id, const QStringList& rights = {QStringLiteral("GL0201")})
{
    ClerkDesk desk(rights);
    return desk.through([&] { desk.pick(id); });
}

// The command is tab-separated, as in GL030501, 明细账, then GL030501 with a comma. It holds Chinese
// text and is therefore read as UTF-8, unlike the plain ids of menuDoor.
DoorSeen linkDoor(const char* command, const QStringList& rights = {QStringLiteral("GL0201")})
{
    ClerkDesk desk(rights);
    return desk.through([&] { desk.main->flow->LinkExecute(QString::fromUtf8(command), {}); });
}

} // namespace

// The rows are added during static initialisation, and no desk is built until a row's open is
// called. Some rows give the clerk neighbouring rights to show that they do not stand in for the
// missing one: GL010301 and GL010302 do not open GL010003.
static DoorRows doors_sw1{{
    Door{"sw1_menu_balance_table", "菜单 账簿 → 余额表", "功能 GL0303", "您没有执行[余额表]功能的权限！", {}, {},
         [] { return menuDoor("GL0303"); }},
    Door{"sw1_menu_bank_opening", "菜单 出纳 → 银行对账期初", "功能 GL040701", "您没有执行[银行对账期初]功能的权限！", {}, {},
         [] { return menuDoor("GL040701"); }},
    Door{"sw1_menu_cheque_register", "菜单 出纳 → 支票登记簿", "功能 GL0406", "您没有执行[支票登记簿]功能的权限！", {}, {},
         [] { return menuDoor("GL0406"); }},
    Door{"sw1_menu_settle_styles", "菜单 设置 → 结算方式", "功能 GL010005", "您没有执行[结算方式]功能的权限！", {}, {},
         [] { return menuDoor("GL010005", {QStringLiteral("GL0201"), QStringLiteral("AS018Q")}); }},
    Door{"sw1_menu_voucher_entry", "菜单 凭证 → 填制凭证", "功能 GL0201", "您没有执行[填制凭证]功能的权限！", {}, {},
         [] { return menuDoor("GL0201", {QStringLiteral("GL0303")}); }},
    Door{"sw1_menu_openings", "菜单 设置 → 期初余额", "功能 GL010003", "您没有执行[期初余额]功能的权限！", {}, {},
         [] { return menuDoor("GL010003", {QStringLiteral("GL010301"), QStringLiteral("GL010302")}); }},
    Door{"sw1_link_detail_ledger", "命令链接 明细账", "功能 GL030501", "您没有执行[明细账]功能的权限！", {}, {},
         [] { return linkDoor("GL030501\t明细账\tGL030501,"); }},
    Door{"sw1_link_customer_archive", "命令链接 客户档案", "功能 GL0101003", "您没有执行[客户档案]功能的权限！", {}, {},
         [] { return linkDoor("GL0101003\t客户档案\tGL0101003,"); }},
}};

// Portal secret, quick login, accounting calendar and the command panel's places.
#include "ShellFixture.h"
#include "books/frame/BookServices.h"
#include "books/compmc/frmSynDis.h"
#include "books/compmc/frmSynDl.h"
#include "books/multicol/frmdlzcx.h"
#include "shell/LoginDialogs.h"
#include "shell/Wiring.h"
#include "shell/frmFlow.h"
#include "shell/frmKJYL.h"

#include "platform/db/DbConnection.h"
#include "platform/login/PasswordHash.h"
#include "platform/ui/CommandPanel.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

using namespace gl;
using namespace gl::test;

// Drives the shell's main window through login from a portal line, login by dialog, quick login
// and re-login, and checks what each does to the session globals, the open windows, the command
// panel and the messages shown. Two further tests cover the accounting calendar grid and where the
// command panel sits. The session lives in globals such as gLoginObj, gSysObj and gbLoadFailed, so
// tests compare those before and after a call. Login dialogs are modal and block their caller, so
// the answer to a dialog is queued as a zero timer before the call that opens it.
TEST_F(ShellTest, EmptyPortalPasswordFieldTakesTheHandedOverSecret)
{
    // The stored hash matches only the secret passed as Load's second argument. The portal line
    // carries an empty password, so a login that used that field would not match this row.
    db->system()->Execute(QStringLiteral("UPDATE UA_User SET cPassHash = ? WHERE cUser_Id = 'demo'"), {hashPassword(QStringLiteral("Secret"))});
    main = new frmMain(db->settings());
    main->Load(portalLine(QStringLiteral("demo"), QString()), QStringLiteral("Secret"));
    EXPECT_EQ(gbLoadFailed, 0);
    EXPECT_TRUE(gLoginObj && gLoginObj->isLoggedIn());
}

TEST_F(ShellTest, QuickLoginIntoAMissingSetKeepsTheSession)
{
    start();
    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("明细账"));
    main->MDIClient->addSubWindow(child)->show();
    const QString station = gLoginObj->stationId();
    // Kept as a bare address for an identity check: the failed login must leave the very same
    // session object in place, not an equal new one.
    SysObject* before = gSysObj.get();
    // Fill the dialog once it is up.
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own event loop, started by the QuickLogin call below, so the
        // active modal widget is the dialog by then. The ASSERT returns from this lambda only, not
        // from the test.
        auto* dlg = qobject_cast<frmKSDL*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Text1->setText(QStringLiteral("999"));
        dlg->cmdOK->click();
    });
    main->QuickLogin();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("快速登录失败！")});
    EXPECT_EQ(gbLoadFailed, -1);
    EXPECT_EQ(gSysObj.get(), before);
    EXPECT_EQ(main->MDIClient->subWindowList().size(), 2); // the flow window and the book
    // Cleared by hand, so that a -1 found after the cancelled login below could come only from
    // that second call and not from this failure.
    gbLoadFailed = 0;

    // Cancelled by the frame: nothing happens at all.
    ui::clearShownMessages();
    QTimer::singleShot(0, [] {
        if (QWidget* dlg = QApplication::activeModalWidget()) dlg->close();
    });
    main->QuickLogin();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(gbLoadFailed, 0);
    Q_UNUSED(station);
}

TEST_F(ShellTest, AccountingCalendarShowsThePeriodList)
{
    start();
    frmKJYL dlg(gSysObj.get());
    // Fatal on a mismatch because the loop below dereferences the items of rows 0 to 11.
    ASSERT_EQ(dlg.MsGrid1->rowCount(), 12);
    EXPECT_EQ(dlg.MsGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("开始日期"));
    for (int p = 1; p <= 12; ++p) {
        // Periods count from 1 but grid rows and MonthDate count from 0, so period 1 is read from
        // row 0 and shown as "01", while period 12 is in row 11 and needs no padding.
        EXPECT_EQ(dlg.MsGrid1->item(p - 1, 0)->text(), QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(dlg.MsGrid1->item(p - 1, 1)->text(), gSysObj->Periods().MonthDate(p - 1, 0).toString(QStringLiteral("yyyy.MM.dd")));
        EXPECT_EQ(dlg.MsGrid1->item(p - 1, 2)->text(), gSysObj->Periods().MonthDate(p - 1, 1).toString(QStringLiteral("yyyy.MM.dd")));
    }
    // The loop compares the grid with the same period list that the session holds; this fixed date
    // also pins the list itself to the expected year end.
    EXPECT_EQ(dlg.MsGrid1->item(11, 2)->text(), QStringLiteral("2026.12.31"));
    // The twelve periods stand in view at once, nothing to scroll.
    dlg.show();
    // Showing a window only posts part of its layout work; the geometry read below is settled once
    // those events have run.
    QCoreApplication::processEvents();
    QTableWidget* g = dlg.MsGrid1;
    // Top of the last row plus its height gives its bottom edge, relative to the viewport. With a
    // top of 275 and a height of 25, the viewport must be at least 300 high.
    EXPECT_LE(g->rowViewportPosition(11) + g->rowHeight(11), g->viewport()->height());
    EXPECT_FALSE(g->verticalScrollBar()->isVisible());
    EXPECT_LE(g->columnViewportPosition(2) + g->columnWidth(2), g->viewport()->width());
}

TEST_F(ShellTest, CommandPanelMovesBetweenFlowDockAndFloatingWindow)
{
    start();
    main->show();
    auto* flowSub = qobject_cast<QMdiSubWindow*>(main->flow->parentWidget());
    ASSERT_NE(flowSub, nullptr);
    // Activating a subwindow is what moves the panel: the flow window takes it into its own slot,
    // and another window sends it to Picture2.
    main->MDIClient->setActiveSubWindow(flowSub);
    EXPECT_EQ(main->m_oMenu->parentWidget(), main->flow->panelSlot);
    EXPECT_FALSE(main->m_oMenu->isButtonShown(2));

    auto* book = new QWidget;
    QMdiSubWindow* bookSub = main->MDIClient->addSubWindow(book);
    bookSub->show();
    main->MDIClient->setActiveSubWindow(bookSub);
    EXPECT_EQ(main->m_oMenu->parentWidget(), main->Picture2);

    main->showMaximized();
    QApplication::processEvents();
    // Called explicitly after the maximize has been processed, and from here the panel belongs to
    // the floating window. Button 2, hidden in the flow slot, is shown there.
    main->LayoutCommandPanel(0, false);
    EXPECT_EQ(main->m_oMenu->parentWidget(), static_cast<QWidget*>(main->floatWin));
    EXPECT_TRUE(main->m_oMenu->isButtonShown(2));
    // Pinning docks the panel in Picture2 and unpinning floats it again, so both directions are
    // checked from the floating state.
    main->SetPanelPinned(true);
    EXPECT_EQ(main->m_oMenu->parentWidget(), main->Picture2);
    main->SetPanelPinned(false);
    EXPECT_EQ(main->m_oMenu->parentWidget(), static_cast<QWidget*>(main->floatWin));
}

TEST_F(ShellTest, QuickLoginSwitchesTheSetAndKeepsTheWindows)
{
    createSecondSet();
    registerFunctions();
    start();
    auto* child = new QWidget;
    main->MDIClient->addSubWindow(child)->show();
    // The report manager 账簿 (账表管理) of the set left goes; the other windows stay.
    main->CallExec(QStringLiteral("GL0088"));
    QCoreApplication::processEvents();
    // Counts visible subwindows by the title of their inner widget. A hidden one does not count,
    // although subWindowList still includes it, which is why the total is compared separately
    // below.
    auto titled = [this](const QString& t) {
        int n = 0;
        for (QMdiSubWindow* s : main->MDIClient->subWindowList())
            if (s->widget() && s->widget()->windowTitle() == t && !s->isHidden()) ++n;
        return n;
    };
    ASSERT_EQ(titled(QStringLiteral("账簿")), 1);
    const int before = int(main->MDIClient->subWindowList().size());
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<frmKSDL*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Text1->setText(QStringLiteral("002"));
        dlg->cmdOK->click();
    });
    main->QuickLogin();
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gLoginObj->AccId(), QStringLiteral("002"));
    EXPECT_EQ(gSysObj->AccInfo().AccId, QStringLiteral("002"));
    EXPECT_TRUE(main->StBarPanel[0]->text().startsWith(QStringLiteral("账套：[002]")));
    // Objects released with deleteLater stay in the window list until their deferred delete is
    // delivered. No event loop runs at this level, so it is delivered by hand before the windows
    // are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(titled(QStringLiteral("账簿")), 0);
    EXPECT_EQ(main->MDIClient->subWindowList().size(), before - 1);
    // The plain child has no title, so its survival is checked by the identity of its subwindow.
    EXPECT_TRUE(main->MDIClient->subWindowList().contains(qobject_cast<QMdiSubWindow*>(child->parentWidget())));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tarn-总账"));
}

// The customer and supplier books follow the set logged into: a quick login into a set that
// does not show them hides them, and the way back shows them again.
TEST_F(ShellTest, QuickLoginShowsTheCustomerBooksOfTheNewSet)
{
    createSecondSet();
    // Only set 002 has these four flags turned off. Set 001 keeps its own values, which is what
    // lets the way back show the items again.
    db->company(QStringLiteral("002"))
        ->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'False' WHERE cName IN ('bCusDisplay', 'bSupDisplay', 'iCtlStlCust', "
                                 "'iCtlStlProvid')"));
    start();
    ui::CMenu* panel = main->m_oMenu;
    ASSERT_NE(panel->shownItem(QStringLiteral("GL0501")), nullptr);
    ASSERT_NE(panel->shownItem(QStringLiteral("GL0502")), nullptr);
    auto quickLogin = [&](const char* acc) {
        // The pointer is captured by value; it refers to a string literal at both calls, so it is
        // still valid when the timer fires.
        QTimer::singleShot(0, [acc] {
            if (auto* dlg = qobject_cast<frmKSDL*>(QApplication::activeModalWidget())) {
                dlg->Text1->setText(QLatin1String(acc));
                dlg->cmdOK->click();
            }
        });
        main->QuickLogin();
        // A failure here leaves only the lambda, and the checks after the call still run.
        ASSERT_EQ(gLoginObj->AccId(), QLatin1String(acc));
    };
    quickLogin("002");
    // Read again after each login, so the checks look at the panel the main window holds now and
    // not at a pointer taken before the switch.
    panel = main->m_oMenu;
    for (const char* id : {"GL0501", "GL0502", "GL1606", "GL1707"})
        EXPECT_EQ(panel->shownItem(QLatin1String(id)), nullptr) << id;
    quickLogin("001");
    panel = main->m_oMenu;
    for (const char* id : {"GL0501", "GL0502", "GL1606", "GL1707"})
        EXPECT_NE(panel->shownItem(QLatin1String(id)), nullptr) << id;
}

TEST_F(ShellTest, LoginDialogCancelledEndsTheLoadSilently)
{
    main = new frmMain(db->settings());
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    main->Load(QStringLiteral("Tovrel"));
    // Cancelling counts as a failed load, yet without a message, unlike the unknown set in the
    // quick login test, which gives -1 together with a text.
    EXPECT_EQ(gbLoadFailed, -1);
    EXPECT_EQ(gbFromPortal, 0);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

// A multi-column ledger opened from its list brings the list back when the user closes it, but
// not when re-login closes every window: no list opens over the login.
TEST_F(ShellTest, ReloginClosesAMultiColumnLedgerWithoutItsList)
{
    registerFunctions();
    start();
    int listShown = 0;
    // The reopener is shared beyond this test, so the present one is saved and put back at the
    // end. The replacement captures the local listShown by reference and must not outlive this
    // function.
    const auto keep = books::multicol::frmdlzcx::listReopener();
    books::multicol::frmdlzcx::listReopener() = [&listShown] { ++listShown; };
    auto* w = new books::multicol::frmdlzcx(gSysObj);
    w->setAttribute(Qt::WA_DeleteOnClose);
    books::showBookWindow(w);
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    // Marks the ledger as opened from its list, the state in which a user's close would call the
    // reopener. Without it the count would stay 0 for the wrong reason.
    w->reopenList = true;
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    main->Relogin();
    // Several rounds give a reopening that was posted rather than called directly the chance to
    // run before the count is read.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(listShown, 0);
    books::multicol::frmdlzcx::listReopener() = keep;
}

// The comprehensive multi-column list, hidden while its ledgers are open, goes at quick login
// and with every window at re-login: it does not come back later on the session it was opened in.
TEST_F(ShellTest, LoginsCloseTheHiddenComprehensiveList)
{
    createSecondSet();
    registerFunctions();
    start();
    auto hiddenList = [this] {
        // Shown and then hidden to reach the state the list has while its ledgers are open. The
        // QPointer turns null when the widget is destroyed, which is how gone() detects it.
        QPointer<QWidget> list = new books::compmc::frmSynDl(gSysObj, main);
        list->show();
        list->hide();
        return list;
    };
    auto gone = [](const QPointer<QWidget>& list) {
        // Repeated because destroying one object can schedule the deletion of another. The list
        // must be gone both as an object and from openSynList.
        for (int i = 0; i < 5; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list.isNull() && books::compmc::openSynList() == nullptr;
    };
    QPointer<QWidget> list = hiddenList();
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<frmKSDL*>(QApplication::activeModalWidget())) {
            dlg->Text1->setText(QStringLiteral("002"));
            dlg->cmdOK->click();
        }
    });
    main->QuickLogin();
    ASSERT_EQ(gLoginObj->AccId(), QStringLiteral("002"));
    EXPECT_TRUE(gone(list)) << "quick login";
    // Does nothing when the list is already gone. If the check above failed, it removes the
    // leftover so the re-login half starts with a list of its own.
    delete list.data();

    list = hiddenList();
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    main->Relogin();
    EXPECT_TRUE(gone(list)) << "re-login";
    delete list.data();
}

// The close-all of re-login and exit closes the comprehensive list even while one of its query
// windows is open, where the user's close would only hide it.
TEST_F(ShellTest, CloseAllClosesTheComprehensiveListBesideItsQueryWindow)
{
    start();
    // With this query window open, a plain close of the list only hides it; the first half of the
    // test confirms that before CloseAllWindow is tried.
    main->MDIClient->addSubWindow(new books::compmc::frmSynDis(gSysObj))->show();
    QPointer<books::compmc::frmSynDl> list = new books::compmc::frmSynDl(gSysObj);
    auto flush = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    list->show();
    list->close();
    flush();
    // Fatal because the lines below dereference the list.
    ASSERT_FALSE(list.isNull()) << "the user's close hides the list";
    EXPECT_FALSE(list->isVisible());
    list->show();
    EXPECT_TRUE(main->CloseAllWindow());
    flush();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(books::compmc::openSynList(), nullptr);
    delete list.data();
}

TEST_F(ShellTest, ReloginCancelledKeepsTheOldSessionWithItsWindowsClosed)
{
    start();
    main->MDIClient->addSubWindow(new QWidget)->show();
    SysObject* before = gSysObj.get();
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    main->Relogin();
    // The old session object survives the cancelled dialog, but its windows do not come back: the
    // added one is closed and the flow window alone remains.
    EXPECT_EQ(gSysObj.get(), before);
    EXPECT_TRUE(gLoginObj->isLoggedIn());
    EXPECT_EQ(main->MDIClient->subWindowList().size(), 1); // only the flow window
    EXPECT_TRUE(ui::shownMessages().isEmpty());
}

// Work windows in the main window: the 窗口 menu leaves the desktop whole, every window closes
// with its frame and task by Esc, 退出 and its close box, the exit question's title, and the
// command panel's captions and width.
#include "ModalShown.h"
#include "ShellFixture.h"

#include "glshared/AccCalendar.h"
#include "common/ledger/TrialBalance.h"
#include "common/ledger/frmSSPHb.h"
#include "platform/login/LoginDialog.h"
#include "platform/login/TaskRegistry.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/frmNotebook.h"
#include "shell/LoginDialogs.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/ui/CommandPanel.h"
#include "platform/ui/ShellUtil.h"
#include "shell/Wiring.h"
#include "common/core/WindowServices.h"
#include "shell/frmFlow.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QMenu>
#include <QTimer>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace gl;
using namespace gl::test;

namespace {
QStringList myTasksWindows()
{
    return session::tasksOf(*gLoginObj->SysConnection(), gLoginObj->stationId());
}

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// MDI frames other than the desktop.
QList<QMdiSubWindow*> workFrames(frmMain* m)
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* w : m->MDIClient->subWindowList())
        if (w->widget() != m->flow) out << w;
    return out;
}
} // namespace

TEST_F(ShellTest, WindowMenuLeavesTheDesktopWhole)
{
    start();
    main->resize(1200, 800);
    main->show();
    settle();
    auto* desk = qobject_cast<QMdiSubWindow*>(main->flow->parentWidget());
    ASSERT_NE(desk, nullptr);
    // The client area as it is now (the command panel moves to the dock while a work window
    // is active, which narrows it).
    auto full = [this] { return main->MDIClient->viewport()->rect(); };
    EXPECT_EQ(desk->geometry(), full());

    QMdiSubWindow* a = main->MDIClient->addSubWindow(new QWidget);
    QMdiSubWindow* b = main->MDIClient->addSubWindow(new QWidget);
    a->show();
    b->show();
    b->showMaximized();
    settle();
    for (QAction* act : {main->barCascade, main->barTileHor, main->barTileVer, main->barArrange}) {
        act->trigger();
        settle();
        EXPECT_EQ(desk->geometry(), full()) << act->objectName().toStdString();
    }
    // 水平平铺: side by side, each of the whole height; 垂直平铺: one above the other across the
    // whole width.
    auto pick = [this](QAction* item) {
        item->trigger();
        settle();
    };
    pick(main->barTileHor);
    EXPECT_EQ(a->geometry(), QRect(0, 0, full().width() / 2, full().height()));
    EXPECT_EQ(b->geometry().left(), full().width() / 2);
    EXPECT_EQ(b->height(), full().height());
    pick(main->barTileVer);
    EXPECT_EQ(a->geometry(), QRect(0, 0, full().width(), full().height() / 2));
    EXPECT_EQ(b->geometry().top(), full().height() / 2);
    EXPECT_EQ(b->width(), full().width());
    main->barCascade->trigger();
    settle();
    EXPECT_LT(a->y(), b->y());
    EXPECT_TRUE(full().contains(b->geometry()));

    // After the windows close the desktop still fills the client area, and anything that
    // shrinks its frame is put right.
    a->close();
    b->close();
    settle();
    EXPECT_EQ(desk->geometry(), full());
    desk->setGeometry(10, 10, 200, 150);
    settle();
    EXPECT_EQ(desk->geometry(), full());
}

TEST_F(ShellTest, WorkWindowsCloseWholeWithTheirTask)
{
    registerFunctions();
    start();
    main->show();
    settle();
    ASSERT_TRUE(workFrames(main).isEmpty());

    // Esc in 外币及汇率 and 自定义项 (master grid focused), 退出 of the master.
    for (const char* id : {"GL010002", "GL01011"}) {
        for (int how = 0; how < 3; ++how) {
            main->CallExec(QString::fromLatin1(id));
            settle();
            ASSERT_EQ(workFrames(main).size(), 1) << id;
            QMdiSubWindow* frame = workFrames(main).first();
            EXPECT_FALSE(myTasksWindows().isEmpty()) << id;
            auto* master = frame->findChild<suite::ArchiveEditor*>(QStringLiteral("frmMaster"));
            ASSERT_NE(master, nullptr);
            if (how == 0) QTest::keyClick(master->grdList, Qt::Key_Escape);
            else if (how == 1) master->cmdExit->click();
            else frame->close(); // the frame's close box
            settle();
            EXPECT_TRUE(workFrames(main).isEmpty()) << id << " way " << how;
            EXPECT_TRUE(myTasksWindows().isEmpty()) << id << " way " << how;
        }
    }
    // A plain archive editor (会计科目) by Esc.
    main->CallExec(QStringLiteral("GL010001"));
    settle();
    ASSERT_EQ(workFrames(main).size(), 1);
    auto* chart = workFrames(main).first()->findChild<suite::ArchiveEditor*>();
    ASSERT_NE(chart, nullptr);
    QTest::keyClick(chart->grdList, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(workFrames(main).isEmpty());
    EXPECT_TRUE(myTasksWindows().isEmpty());

    // 期初余额: 退出, Esc and the close box each leave no frame titled "[期初余额录入]".
    for (int how = 0; how < 3; ++how) {
        main->CallExec(QStringLiteral("GL010003"));
        settle();
        ASSERT_EQ(workFrames(main).size(), 1);
        QMdiSubWindow* frame = workFrames(main).first();
        QWidget* qc = frame->widget();
        ASSERT_NE(qc, nullptr);
        EXPECT_EQ(qc->objectName(), QStringLiteral("frmQc"));
        EXPECT_FALSE(myTasksWindows().isEmpty());
        if (how == 0) qc->findChild<QAction*>(QStringLiteral("Exit"))->trigger();
        else if (how == 1) QTest::keyClick(qc->findChild<QTableWidget*>(QStringLiteral("grdMain")), Qt::Key_Escape);
        else frame->close();
        settle();
        EXPECT_TRUE(workFrames(main).isEmpty()) << "way " << how;
        EXPECT_TRUE(myTasksWindows().isEmpty()) << "way " << how;
    }
    // Any frame whose content is deleted goes too.
    auto* w = new QWidget;
    QMdiSubWindow* f = main->MDIClient->addSubWindow(w);
    f->show();
    main->MDIClient->setActiveSubWindow(f);
    settle();
    delete w;
    settle();
    EXPECT_TRUE(workFrames(main).isEmpty());
}

TEST_F(ShellTest, ExitQuestionCarriesTheProgramTitle)
{
    start();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    EXPECT_FALSE(main->QueryUnload());
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("是否退出总账系统"));
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("总账"));
    // A message without a title of its own shows the program's title, never the binary's name.
    ui::clearShownMessages();
    ui::MsgBox(QStringLiteral("x"), ui::vbOKOnly, QString());
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("总账"));
}

TEST_F(ShellTest, CommandPanelShowsWholeCaptionsAndWidens)
{
    start();
    main->resize(1200, 800);
    main->show();
    auto* desk = qobject_cast<QMdiSubWindow*>(main->flow->parentWidget());
    main->MDIClient->setActiveSubWindow(desk);
    settle();
    QTreeWidget* tree = main->m_oMenu->tree();
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
    // The panel is wide enough for its widest caption at its depth.
    const int panel = main->flow->panelSlot->width();
    const QFontMetrics fm(tree->font());
    int checked = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 1;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        EXPECT_LE(depth * tree->indentation() + fm.horizontalAdvance((*it)->text(0)), panel) << (*it)->text(0).toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_GE(panel, main->m_oMenu->idealWidth() - 1);
    // The user widens it.
    QSplitter* split = main->flow->splPanel;
    ASSERT_NE(split, nullptr);
    split->setSizes({panel + 120, split->width() - panel - 120});
    settle();
    EXPECT_EQ(main->flow->panelSlot->width(), panel + 120);
}

// The main window opens on the screen's working area, not at a fixed size; the next time
// where the operator left it.
TEST_F(ShellTest, MainWindowOpensOnTheScreenAreaOrWhereItWasLeft)
{
    QSettings().remove(appearanceKey() + QStringLiteral("/Main Window"));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    start();
    EXPECT_EQ(main->geometry(), screen->availableGeometry());
    const QRect left(screen->availableGeometry().topLeft() + QPoint(30, 20), QSize(600, 420));
    main->setGeometry(left);
    gbCanExit = -1;
    ASSERT_TRUE(main->close());
    {
        frmMain again(db->settings());
        EXPECT_EQ(again.geometry(), left);
        again.showPlaced();
        settle();
        EXPECT_EQ(again.geometry(), left);
    }
    QSettings().remove(appearanceKey() + QStringLiteral("/Main Window"));
}

// Every window carries the program's own icon, not the toolkit's: the main window, a work
// window opened from the menu with its frame, a dialog and a window given it by SetFormIcon.
TEST_F(ShellTest, EveryWindowCarriesTheProgramsIcon)
{
    const QImage own = ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(own.isNull());
    const auto iconOf = [](const QWidget* w) { return w->windowIcon().pixmap(32, 32).toImage(); };
    registerFunctions();
    start();
    main->show();
    settle();
    EXPECT_EQ(iconOf(main), own);
    main->CallExec(QStringLiteral("GL010002"));
    settle();
    ASSERT_EQ(workFrames(main).size(), 1);
    QMdiSubWindow* frame = workFrames(main).first();
    EXPECT_EQ(iconOf(frame), own);
    EXPECT_EQ(iconOf(frame->widget()), own);
    frame->close();
    settle();
    QDialog d;
    EXPECT_EQ(iconOf(&d), own);
    QWidget other;
    other.setWindowIcon(QIcon(QPixmap(16, 16)));
    SetFormIcon(&other);
    EXPECT_EQ(iconOf(&other), own);
}

TEST_F(ShellTest, FlowChartScrollsToEveryBoxAtTheFirstWindowSize)
{
    start();
    main->show();
    settle();
    auto* scroll = main->flow->findChild<QScrollArea*>(QStringLiteral("chartScroll"));
    ASSERT_NE(scroll, nullptr);
    const QList<QToolButton*> boxes = scroll->widget()->findChildren<QToolButton*>();
    ASSERT_FALSE(boxes.isEmpty());
    for (QToolButton* b : boxes) {
        scroll->ensureWidgetVisible(b, 0, 0);
        settle();
        const QRect inView(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << b->text().toStdString();
    }
}

namespace {
// The dialog (or window) fits 1280×800 and its buttons lie inside it.
void expectFits(QWidget* d, const char* what)
{
    d->show();
    d->adjustSize();
    settle();
    EXPECT_LE(d->sizeHint().width(), 1280) << what;
    EXPECT_LE(d->sizeHint().height(), 800) << what;
    EXPECT_LE(d->width(), 1280) << what;
    EXPECT_LE(d->height(), 800) << what;
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        const QRect r(b->mapTo(d, QPoint(0, 0)), b->size());
        EXPECT_TRUE(d->rect().contains(r)) << what << " " << b->text().toStdString();
    }
    d->close();
}
} // namespace

TEST_F(ShellTest, DialogsOfTheShellFitTheScreen)
{
    registerFunctions();
    start();
    {
        frmKSDL d;
        expectFits(&d, "frmKSDL");
    }
    {
        frmPass d;
        expectFits(&d, "frmPass");
    }
    {
        AccCalendarDialog d([](int i, int k) { return QDate(2026, i + 1, 1).addMonths(k).addDays(-k); });
        expectFits(&d, "AccCalendarDialog");
    }
    {
        ui::Calculator d;
        expectFits(&d, "Calculator");
    }
    {
        LoginDialog d(gLoginObj->SysConnection(), [](const QString&, const QString&, const QString&, const QString&,
                                                     const QString&) { return QString(); });
        expectFits(&d, "LoginDialog");
    }
    {
        opening::frmSSPHb d(0);
        d.fill(opening::TrialBalance(*gSysObj, 0));
        expectFits(&d, "frmSSPHb");
    }
    // The work windows the shell opens, each as its own frame's content.
    for (const char* id : {"GL010001", "GL010002", "GL010003", "GL010004", "GL0101001", "GL0101002", "GL0101003",
                           "GL0101004", "GL0101005", "GL01011", "GL010005"}) {
        main->CallExec(QString::fromLatin1(id));
        settle();
        const QList<QMdiSubWindow*> frames = workFrames(main);
        ASSERT_EQ(frames.size(), 1) << id;
        QWidget* w = frames.first()->widget();
        EXPECT_LE(w->sizeHint().width(), 1280) << id;
        EXPECT_LE(w->sizeHint().height(), 800) << id;
        EXPECT_LE(w->minimumSizeHint().height(), 800) << id;
        // The edit dialog of an archive editor (增加/修改).
        if (auto* e = w->findChild<suite::ArchiveEditor*>()) {
            e->cmdAdd->click();
            settle();
            if (suite::ArchiveEditDialog* d = e->editDialog()) expectFits(d, id);
        }
        frames.first()->close();
        settle();
    }
}

// 工具 > 记事簿 (F11) opens the operator's notebook in front, active; a second call brings the
// same window forward.
TEST_F(ShellTest, NotebookOpensFromTheToolMenuAndF11)
{
    registerFunctions();
    start();
    main->resize(1200, 760);
    main->show();
    settle();
    ASSERT_TRUE(main->barJSB->isVisible());
    EXPECT_EQ(main->barJSB->shortcut(), QKeySequence(Qt::Key_F11));
    main->activateWindow();
    settle();
    QTest::keyClick(main, Qt::Key_F11);
    settle();
    // The notebook deletes itself when it closes.
    QPointer<ui::frmNotebook> book = dynamic_cast<ui::frmNotebook*>(QApplication::activeWindow());
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->windowTitle().startsWith(QStringLiteral("记事簿")));
    book->txtNote->setPlainText(QStringLiteral("下午开会"));
    book->cmdSave->click();
    EXPECT_EQ(Notebook(*gLoginObj->SysConnection(), gLoginObj->UserId()).notes().size(), 1);
    main->barJSB->trigger();
    settle();
    EXPECT_EQ(main->findChildren<QDialog*>(QStringLiteral("frmNotebook")).size(), 1);
    EXPECT_EQ(QApplication::activeWindow(), book);
    QTest::keyClick(book, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(book.isNull() || !book->isVisible());
}

// The main window's keys as real key events: each opens what its menu item opens, and a key
// whose item is hidden after a portal launch does nothing.
TEST_F(ShellTest, MainWindowKeysTable)
{
    registerFunctions();
    start();
    ASSERT_TRUE(gbFromPortal);
    main->resize(1200, 760);
    main->show();
    settle();
    struct Case {
        const char* what;
        QKeyCombination key;
        const char* opens;   // a text of the window the key shows (class, name or caption); "" none
    };
    const Case cases[] = {
        {"F11 记事簿", Qt::Key_F11, "记事簿"},
        {"F9 计算器", Qt::Key_F9, "Calculator"},
        {"F7 会计日历", Qt::Key_F7, "会计日历"},
        {"F12 显示命令窗口 while the main window is not maximised (the item is disabled)", Qt::Key_F12, ""},
        {"Ctrl+A 快速登录, hidden after a portal launch", Qt::CTRL | Qt::Key_A, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->activateWindow();
        settle();
        const bool panel = main->IsPanelPinned();
        WindowsShown shown(true);
        QTest::keyClick(main, c.key.key(), c.key.keyboardModifiers());
        settle();
        if (*c.opens) {
            ASSERT_EQ(shown.names.size(), 1) << shown.names.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(shown.names.first().contains(QString::fromUtf8(c.opens))) << shown.names.first().toStdString();
        } else {
            EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(QLatin1Char(',')).toStdString();
        }
        EXPECT_EQ(main->IsPanelPinned(), panel);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
        settle();
    }
}

// Keys the opening-balance window holds beside the main menu (F9 计算器, F7 会计日历) open what
// the window opens, pressed in its grid; the menu's items keep their keys afterwards.
TEST_F(ShellTest, WorkWindowKeepsTheKeysItSharesWithTheMainMenu)
{
    registerFunctions();
    start();
    main->resize(1200, 760);
    main->show();
    settle();
    main->CallExec(QStringLiteral("GL010003"));
    settle();
    ASSERT_EQ(workFrames(main).size(), 1);
    QWidget* qc = workFrames(main).first()->widget();
    ASSERT_EQ(qc->objectName(), QStringLiteral("frmQc"));
    auto* grid = qc->findChild<QTableWidget*>(QStringLiteral("grdMain"));
    ASSERT_NE(grid, nullptr);
    const struct {
        Qt::Key key;
        const char* opens;
    } cases[] = {{Qt::Key_F9, "Calculator"}, {Qt::Key_F7, "会计日历"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        main->activateWindow();
        grid->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        WindowsShown shown(true);
        QTest::keyClick(grid, c.key);
        settle();
        ASSERT_EQ(shown.names.size(), 1) << shown.names.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(shown.names.first().contains(QString::fromUtf8(c.opens))) << shown.names.first().toStdString();
        settle();
    }
    EXPECT_TRUE(main->barJSQ->isEnabled());
    EXPECT_TRUE(main->barKJRL->isEnabled());
    // With the window gone the main menu's F9 is its own again.
    qc->findChild<QAction*>(QStringLiteral("Exit"))->trigger();
    settle();
    ASSERT_TRUE(workFrames(main).isEmpty());
    WindowsShown shown(true);
    QTest::keyClick(main, Qt::Key_F9);
    settle();
    ASSERT_EQ(shown.names.size(), 1) << shown.names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(shown.names.first().contains(QStringLiteral("Calculator")));
}

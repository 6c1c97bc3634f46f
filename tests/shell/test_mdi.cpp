// Book windows in the work area: closing the active one brings forward the book active before
// it (the desktop only when no book is left), and books that fill the area follow it when the
// command panel shows or hides.
#include "ModalShown.h"
#include "ShellFixture.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "shell/Wiring.h"
#include "shell/frmFlow.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"
#include "periodend/frmSSPH.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QDialog>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolBar>

using namespace gl;
using namespace gl::test;

namespace {
void settleMdi()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

// A book window opened the way the books open theirs.
QWidget* openBook(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    w->setMinimumSize(200, 150);
    books::showBookWindow(w);
    settleMdi();
    return w;
}

// True when the frame is drawn above every other visible frame it overlaps.
bool onTop(QMdiArea* area, QMdiSubWindow* f)
{
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (int i = int(stack.indexOf(f)) + 1; i < stack.size(); ++i)
        if (stack[i]->isVisible() && stack[i]->geometry().intersects(f->geometry())) return false;
    return stack.contains(f);
}
} // namespace

TEST_F(ShellTest, ClosingTheActiveBookBringsTheBookBeforeIt)
{
    registerFunctions();
    start();
    main->resize(1200, 780);
    main->show();
    settleMdi();
    auto* desk = frameOf(main->flow);
    ASSERT_NE(desk, nullptr);
    // The books are opened from the desktop, the panel pinned between two of them.
    main->MDIClient->setActiveSubWindow(desk);
    settleMdi();
    QWidget* zz = openBook("zzmain");
    main->barDispFloat->trigger();
    settleMdi();
    QWidget* mx = openBook("mxzmain");
    QWidget* ye = openBook("frmYe");
    // Back to the first, then to the third: closing the third brings the first, not the second.
    main->MDIClient->setActiveSubWindow(frameOf(zz));
    main->MDIClient->setActiveSubWindow(frameOf(ye));
    settleMdi();
    QPointer<QMdiSubWindow> zzf = frameOf(zz), mxf = frameOf(mx), yef = frameOf(ye);

    struct Step { QPointer<QMdiSubWindow> close, expect; const char* what; };
    const Step steps[] = {{yef, zzf, "third closed"}, {zzf, mxf, "first closed"}, {mxf, desk, "last closed"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(s.close) << s.what;
        s.close->close();
        settleMdi();
        EXPECT_EQ(main->MDIClient->activeSubWindow(), s.expect.data()) << s.what;
        ASSERT_TRUE(s.expect) << s.what;
        EXPECT_TRUE(onTop(main->MDIClient, s.expect)) << s.what;
    }
    // A book closed behind the desktop leaves the desktop in front.
    QWidget* again = openBook("zzmain");
    main->MDIClient->setActiveSubWindow(desk);
    settleMdi();
    frameOf(again)->close();
    settleMdi();
    EXPECT_EQ(main->MDIClient->activeSubWindow(), desk);
}

TEST_F(ShellTest, BooksFollowTheAreaWhenThePanelShowsOrHides)
{
    registerFunctions();
    start();
    main->showMaximized();
    settleMdi();
    auto* desk = frameOf(main->flow);
    main->MDIClient->setActiveSubWindow(desk);
    settleMdi();
    QWidget* zz = openBook("zzmain");
    QMdiSubWindow* f = frameOf(zz);
    ASSERT_NE(f, nullptr);
    // A small window inside the area, away from its left edge.
    auto* small = new QWidget;
    small->setObjectName(QStringLiteral("smallBook"));
    QMdiSubWindow* sf = main->MDIClient->addSubWindow(small);
    sf->setGeometry(main->MDIClient->viewport()->width() - 320, 10, 300, 200);
    sf->show();
    main->MDIClient->setActiveSubWindow(f);
    settleMdi();
    ASSERT_EQ(f->geometry(), main->MDIClient->viewport()->rect());
    for (int toggle = 0; toggle < 4; ++toggle) {
        const int before = main->MDIClient->viewport()->width();
        main->barDispFloat->trigger();
        settleMdi();
        const QRect area = main->MDIClient->viewport()->rect();
        if (toggle == 0) { ASSERT_NE(area.width(), before) << "the panel did not change the area"; }
        EXPECT_EQ(f->geometry(), area) << "toggle " << toggle;
        EXPECT_TRUE(area.contains(sf->geometry())) << "toggle " << toggle;
        EXPECT_EQ(sf->size(), QSize(300, 200));
    }
}

// Windows other than books open at a usable size as the books do (外币及汇率 with its rate list,
// 支票登记簿), and a dialog a function opens as a window of its own comes up in front, active.
TEST_F(ShellTest, WorkWindowsOpenAtAUsableSizeAndDialogsInFront)
{
    registerFunctions();
    start();
    main->resize(1200, 760);
    main->show();
    settleMdi();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });

    main->CallExec(QStringLiteral("GL010002"));
    settleMdi();
    QWidget* cur = main->findChild<QWidget*>(QStringLiteral("frmCurrency"));
    ASSERT_NE(cur, nullptr);
    const QRect area = main->MDIClient->viewport()->rect();
    EXPECT_EQ(frameOf(cur)->geometry(), area);
    auto* rates = cur->findChild<QWidget*>(QStringLiteral("tabDetail"));
    ASSERT_NE(rates, nullptr);
    EXPECT_GE(rates->height(), 150);
    EXPECT_NE(cur->findChild<QWidget*>(QStringLiteral("frmDetail0")), nullptr);
    frameOf(cur)->close();
    settleMdi();

    // The bank account is asked in a dialog of its own: in front and active while it waits.
    bool asked = false;
    bool askedActive = false;
    QTimer poll;
    QElapsedTimer since;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("frmZpdjAccount")) return;
        if (!asked) since.start();
        asked = true;
        // Activation arrives as an event of its own: a busy machine may show the dialog a
        // moment before it becomes active.
        askedActive = QApplication::activeWindow() == modal;
        if (!askedActive && since.elapsed() < 2000) return;
        static_cast<QDialog*>(modal)->accept();
    });
    poll.start(20);
    main->CallExec(QStringLiteral("GL0406"));
    poll.stop();
    settleMdi();
    EXPECT_TRUE(asked) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(askedActive);
    QWidget* cheques = main->findChild<QWidget*>(QStringLiteral("frmZpdjNew"));
    ASSERT_NE(cheques, nullptr);
    EXPECT_EQ(frameOf(cheques)->geometry(), main->MDIClient->viewport()->rect());
    frameOf(cheques)->close();
    settleMdi();
}

// Counts the raises of a window (raise() tells the window of its new place in the stack).
class RaiseCount : public QObject {
public:
    int raised = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ZOrderChange) ++raised;
        return false;
    }
};

// A window opened while the multi-column list or the comprehensive multi-column list (windows
// of their own) is open comes up active, and the main window that holds it is raised above the
// list.
TEST_F(ShellTest, AWindowOpenedWhileAMultiColumnListIsOpenComesOnTop)
{
    registerFunctions();
    start();
    main->resize(1200, 780);
    main->show();
    settleMdi();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    QWidget* current = openBook("zzmain");
    ASSERT_EQ(main->MDIClient->activeSubWindow(), frameOf(current));

    struct Seen {
        bool listShown = false;
        QMdiSubWindow* frame = nullptr;
        QMdiSubWindow* active = nullptr;
        QWidget* activeWindow = nullptr;
        bool top = false;
        bool mainRaised = false;
        bool busyTold = false;
    };
    auto check = [&](const char* list, const char* id, bool hideFirst, bool listRunsInCommand) {
        SCOPED_TRACE(list);
        Seen seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* l = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(list) && w->isVisible()) l = w;
            if (!l || seen.listShown) return;
            seen.listShown = true;
            poll.stop();
            if (hideFirst) l->hide(); // the list gives way to a ledger it opened
            settleMdi();
            RaiseCount count;
            main->installEventFilter(&count);
            QWidget* w = openBook("opened");
            main->removeEventFilter(&count);
            seen.mainRaised = count.raised > 0;
            for (int i = 0; i < 20; ++i) settleMdi();
            seen.frame = frameOf(w);
            seen.active = main->MDIClient->activeSubWindow();
            seen.activeWindow = QApplication::activeWindow();
            seen.top = onTop(main->MDIClient, seen.frame);
            // A panel command while the list still runs is refused with a word, not dropped.
            if (main->isBusy()) {
                const qsizetype told = shownTexts().size();
                main->OnCommand(QStringLiteral("GL0211"), QString(), QString(), QString());
                seen.busyTold = shownTexts().mid(told).contains(QStringLiteral("有其它功能正在使用，请确认后再试！"));
            }
            l->close();
        });
        poll.start(20);
        main->CallExec(QString::fromLatin1(id));
        for (int i = 0; i < 200 && !seen.listShown; ++i) {
            QTest::qWait(10);
        }
        poll.stop();
        ASSERT_TRUE(seen.listShown) << shownTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(seen.active, seen.frame);
        EXPECT_TRUE(seen.top);
        EXPECT_EQ(seen.activeWindow, main);
        EXPECT_TRUE(seen.mainRaised);
        EXPECT_EQ(seen.busyTold, listRunsInCommand) << shownTexts().join(QLatin1Char('|')).toStdString();
        if (seen.frame) seen.frame->close();
        settleMdi();
    };
    check("frmdlz", "GL030901", true, true);
    // The comprehensive list is modal too; it gives way to the ledger it opens. Its command has
    // returned while it stands.
    check("frmSynDl", "GL031501", true, false);
}

// In text-button style (stored "T") every window opens with text buttons, a book in the work
// area as well as a window of its own; a switch in the 窗口 menu restyles every open window, not
// only the active one.
TEST_F(ShellTest, EveryWindowOpensInTheSessionsToolbarStyleAndASwitchRestylesThemAll)
{
    QSettings().setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), QStringLiteral("T"));
    registerFunctions();
    start();
    main->resize(1200, 760);
    main->show();
    settleMdi();
    auto withBar = [](QWidget* w) {
        auto* bar = new QToolBar(w);
        bar->setObjectName(QStringLiteral("Toolbar1"));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon); // as the books build theirs
        bar->addAction(QStringLiteral("打印"));
        return bar;
    };
    auto book = [&](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        w->setMinimumSize(200, 150);
        QToolBar* bar = withBar(w);
        books::showBookWindow(w);
        settleMdi();
        return bar;
    };
    QToolBar* first = book("zzmain");
    QToolBar* second = book("yemain");
    auto* dlg = new QDialog(main);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QToolBar* own = withBar(dlg);
    dlg->show();
    settleMdi();
    for (QToolBar* bar : {first, second, own}) EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    main->mnuSwitchTb->trigger();
    settleMdi();
    for (QToolBar* bar : {first, second, own}) EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(QSettings().value(appearanceKey() + QStringLiteral("/Toolbar Style")).toString(), QStringLiteral("P"));
    dlg->close();
}

// 帮助 and F1 in a modal window open the program's help over that window, at its topic; a book
// in the work area opens it at its caption.
TEST_F(ShellTest, HelpOfAModalWindowOpensOverItAtItsTopic)
{
    registerFunctions();
    start();
    main->resize(1200, 760);
    main->show();
    settleMdi();
    auto helps = [](QWidget* over) {
        QList<QWidget*> out;
        for (QWidget* d : QApplication::topLevelWidgets())
            if (d->objectName() == QLatin1String("frmHelp") && d->parentWidget() == over && d->isVisible()) out << d;
        return out;
    };
    auto* ssph = new periodend::frmSSPH(*gSysObj, main);
    ssph->setAttribute(Qt::WA_DeleteOnClose);
    ssph->show();
    settleMdi();
    auto* bar = ssph->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_TRUE(bar);
    QAction* help = nullptr;
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String("help")) help = a;
    ASSERT_TRUE(help);
    help->trigger();
    settleMdi();
    QList<QWidget*> shown = helps(ssph);
    ASSERT_EQ(shown.size(), 1) << "帮助 opened no help over the window";
    EXPECT_EQ(shown[0]->property("topic").toString(), QStringLiteral("对账"));
    EXPECT_TRUE(shown[0]->findChild<QWidget*>(QStringLiteral("helpView")));
    shown[0]->close();
    settleMdi();

    QWidget* target = ssph->focusWidget() ? ssph->focusWidget() : ssph;
    QTest::keyClick(target, Qt::Key_F1);
    settleMdi();
    EXPECT_EQ(helps(ssph).size(), 1) << "F1 opened no help over the window";
    ssph->close();
    settleMdi();

    books::bookServices().help(QStringLiteral("总账"));
    settleMdi();
    bool atCaption = false;
    for (QWidget* d : helps(main)) atCaption = atCaption || d->property("topic").toString() == QStringLiteral("总账");
    EXPECT_TRUE(atCaption) << "a book's help opens at its caption";
}

// In a book of the work area, F1 and 帮助 > "Norvale总账系统帮助" open the help at that book's
// caption, as the book's own 帮助 does; over the bare desktop they open the index.
TEST_F(ShellTest, HelpKeyAndMenuOfTheMainWindowAnswerForTheActiveBook)
{
    registerFunctions();
    start();
    main->resize(1200, 760);
    main->show();
    settleMdi();
    auto helpsAt = [](const QString& topic) {
        int n = 0;
        for (QWidget* d : QApplication::topLevelWidgets())
            if (d->objectName() == QLatin1String("frmHelp") && d->isVisible() && d->property("topic").toString() == topic) ++n;
        return n;
    };
    auto closeHelps = [] {
        for (QWidget* d : QApplication::topLevelWidgets())
            if (d->objectName() == QLatin1String("frmHelp")) d->close();
        settleMdi();
    };
    auto* book = new books::BookWindow(QStringLiteral("余额表"));
    book->setObjectName(QStringLiteral("yemain"));
    books::showBookWindow(book);
    settleMdi();
    main->MDIClient->setActiveSubWindow(frameOf(book));
    settleMdi();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : book;
    QTest::keyClick(target, Qt::Key_F1);
    settleMdi();
    EXPECT_EQ(helpsAt(QStringLiteral("余额表")), 1) << "F1 in the book";
    closeHelps();
    main->barHelp->trigger();
    settleMdi();
    EXPECT_EQ(helpsAt(QStringLiteral("余额表")), 1) << "the help menu over the book";
    closeHelps();
    book->close();
    settleMdi();
    main->MDIClient->setActiveSubWindow(main->flow->parentWidget() ? qobject_cast<QMdiSubWindow*>(main->flow->parentWidget()) : nullptr);
    settleMdi();
    main->barHelp->trigger();
    settleMdi();
    EXPECT_EQ(helpsAt(QString()), 1) << "the help menu over the desktop";
    closeHelps();
}

// The work area outlives the frame's own part while the frame is deleted, and signals the
// activation of its windows again as they go: no slot of the frame may be reached then.
TEST_F(ShellTest, DeletingTheFrameRunsNoActivationSlot)
{
    registerFunctions();
    start();
    main->resize(1200, 780);
    main->show();
    settleMdi();
    QWidget* zz = openBook("zzmain");
    openBook("mxzmain");
    main->MDIClient->setActiveSubWindow(frameOf(zz));
    settleMdi();

    bool dying = false;
    int signalledWhileDying = 0, frameSlotsWhileDying = 0;
    QObject watcher;
    QMdiArea* area = main->MDIClient;
    QObject* frame = main;
    QObject::connect(area, &QMdiArea::subWindowActivated, &watcher, [&](QMdiSubWindow*) {
        if (!dying) return;
        ++signalledWhileDying;
        // True when some slot of the frame was still connected and ran for this signal.
        if (QObject::disconnect(area, &QMdiArea::subWindowActivated, frame, nullptr)) ++frameSlotsWhileDying;
    });
    dying = true;
    delete main;
    main = nullptr;
    EXPECT_GT(signalledWhileDying, 0);
    EXPECT_EQ(frameSlotsWhileDying, 0);
}

// The desktop's chart window takes the keys of the main window's tools when it has the focus:
// F7 the calendar, F9 the calculator, F12 pins or frees the command panel, Ctrl+F6 asks before
// it clears the lock records of every station; F6 alone does nothing.
TEST_F(ShellTest, FlowWindowKeysTable)
{
    registerFunctions();
    start();
    main->showMaximized();
    settleMdi();
    main->MDIClient->setActiveSubWindow(frameOf(main->flow));
    settleMdi();
    DbConnection& c = *gSysObj->AccConn();
    struct Case {
        const char* what;
        QKeyCombination key;
        const char* opens;  // a text of the window the key shows; "" none
        const char* asks;   // the question the key asks (answered No); "" none
        bool togglesPanel;
    };
    const Case cases[] = {
        {"F7 会计日历", Qt::Key_F7, "会计日历", "", false},
        {"F9 计算器", Qt::Key_F9, "Calculator", "", false},
        {"F12 pins the panel", Qt::Key_F12, "", "", true},
        {"F12 frees it again", Qt::Key_F12, "", "", true},
        {"Ctrl+F6 asks before clearing every station's locks", Qt::CTRL | Qt::Key_F6, "", "是否清除所有站点的锁定记录？", false},
        {"F6 alone", Qt::Key_F6, "", "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.Execute(QStringLiteral("INSERT INTO GL_mccontrol (ccode, cmachine) VALUES ('1001', 'sGONE0000000')"));
        main->activateWindow();
        main->flow->setFocus();
        settleMdi();
        ASSERT_TRUE(main->flow->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == main->flow);
        const bool pinned = main->IsPanelPinned();
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
        WindowsShown shown(true);
        QTest::keyClick(QApplication::focusWidget(), k.key.key(), k.key.keyboardModifiers());
        settleMdi();
        if (*k.opens) {
            ASSERT_EQ(shown.names.size(), 1) << shown.names.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(shown.names.first().contains(QString::fromUtf8(k.opens))) << shown.names.first().toStdString();
        } else {
            EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(QLatin1Char(',')).toStdString();
        }
        EXPECT_EQ(shownTexts(), *k.asks ? QStringList{QString::fromUtf8(k.asks)} : QStringList());
        EXPECT_EQ(main->IsPanelPinned(), k.togglesPanel ? !pinned : pinned);
        // Answered No: the records stay.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 1);
        c.Execute(QStringLiteral("DELETE FROM GL_mccontrol"));
    }
}

/*
 * Runs the ledger program's main window from login to shutdown. Load logs in, opens the session
 * and builds the desktop, while a later relogin or quick login replaces the session and rebuilds
 * that desktop around it. Commands from the panel and the function actions meet in CallExec, which
 * admits one at a time and passes it to runFunction for the rights check and the launch. One
 * command panel moves between a dock, a floating window and the flow chart as the active window
 * changes. The session lives in shared globals, so windows left open must be tied to the old one
 * before it is replaced. Closing asks first, then unloads once.
 */
#include "frmMain.h"

#include "books/frame/BookCommands.h"
#include "books/frame/MenuFlag.h"
#include "books/compmc/frmSynDl.h"
#include "books/multicol/frmdlzcx.h"
#include "common/core/TaskCheck.h"
#include "Functions.h"
#include "common/core/Globals.h"
#include "LoginDialogs.h"
#include "common/core/Launchers.h"
#include "common/core/WindowServices.h"
#include "Wiring.h"
#include "frmFlow.h"
#include "frmKJYL.h"
#include "common/StartupUpgrades.h"
#include "settings/PaperKinds.h"
#include "help/HelpIndex.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/login/TaskRegistry.h"
#include "platform/session/SysObject.h"
#include "platform/ui/CommandPanel.h"
#include "platform/ui/FlowChart.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/frmNotebook.h"
#include "voucher/include/Peltra.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QSplashScreen>
#include <QTextBrowser>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QIcon>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace gl {

// Set by the frmMain constructor. The destructor clears it only while it still points at the frame
// being destroyed, so the entry of another frame is left alone.
frmMain* gMainForm = nullptr;

namespace {
// Name of the dynamic property under which the dock Picture2 carries the panel's base width.
const char* kPanelWidthProp = "panelWidth";
// Smallest panel width in pixels. buildDesktop clamps the panel's ideal width between this and
// 480, so an ideal width of 150 becomes 190, 300 stays 300 and 600 becomes 480.
constexpr int kPanelWidth = 190;

// While a function starts, a dialog it opens as a window of its own comes up in front of the
// main window and takes the focus.
class DialogsInFront : public QObject {
public:
    // The filter sits on the application object and so sees dialogs opened anywhere in the
    // program. It works for as long as this object lives, which CallExec limits to the block
    // around runFunction.
    DialogsInFront() { qApp->installEventFilter(this); }
    ~DialogsInFront() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* d = qobject_cast<QDialog*>(o);
            // A dialog embedded in another widget is no window of its own and is left where it is.
            if (d && d->isWindow()) {
                d->raise();
                d->activateWindow();
                // Again once the window system has mapped it.
                QTimer::singleShot(0, d, [d] {
                    // The dialog may have been hidden again before the event loop got here.
                    // Because the dialog is also the timer's context object, the call is dropped
                    // if it has been deleted.
                    if (d->isVisible()) {
                        d->raise();
                        d->activateWindow();
                    }
                });
            }
        }
        // The event is only watched; the dialog still has to receive its own Show.
        return false;
    }
};

// A key of the main menu (F7, F9, Ctrl+A, ...) that the work window with the focus also holds
// as a shortcut of its own goes to that window: Qt would find the two ambiguous and run
// neither. The menu's items of that key stand aside for the one key press.
class MenuKeysYield : public QObject {
public:
    // As a child of the main window the filter lives as long as that window does, and its
    // destructor takes it off the application again.
    MenuKeysYield(QMainWindow* main, QMdiArea* area) : QObject(main), main_(main), area_(area) { qApp->installEventFilter(this); }
    ~MenuKeysYield() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt sends ShortcutOverride to the focused widget before it matches shortcuts, so actions
        // disabled here are already out of the running when the same key press is matched.
        if (e->type() != QEvent::ShortcutOverride || !o->isWidgetType()) return false;
        auto* focus = static_cast<QWidget*>(o);
        const QKeySequence seq(static_cast<QKeyEvent*>(e)->keyCombination());
        QList<QPointer<QAction>> menuItems;
        // The search runs through the menu bar's own menus. Only enabled actions are collected, so
        // the timer below cannot switch on an item that was disabled for another reason.
        for (QAction* a : main_->menuBar()->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(seq)) menuItems << a;
        // Both sides must hold the key. If the work window has no use for it, the menu item stays
        // enabled and runs as usual.
        if (menuItems.isEmpty() || !windowHolds(focus, seq)) return false;
        for (const QPointer<QAction>& a : menuItems) a->setEnabled(false);
        // The items come back once control returns to the event loop, after this key press has
        // been matched. The guarded pointers cover an action that is deleted in between.
        QTimer::singleShot(0, this, [menuItems] {
            for (const QPointer<QAction>& a : menuItems)
                if (a) a->setEnabled(true);
        });
        return false;
    }

private:
    // The work window around focus has an enabled shortcut of seq that focus reaches.
    bool windowHolds(QWidget* focus, const QKeySequence& seq) const
    {
        // Climbs from the focused widget to the frame that holds it in this work area. A focus
        // that is not below such a frame, for instance in the docked command panel, ends at null
        // and the menu keeps its key.
        QWidget* sub = focus;
        while (sub && !(qobject_cast<QMdiSubWindow*>(sub) && static_cast<QMdiSubWindow*>(sub)->mdiArea() == area_)) sub = sub->parentWidget();
        if (!sub) return false;
        for (const QShortcut* s : sub->findChildren<QShortcut*>()) {
            if (!s->isEnabled() || !s->keys().contains(seq)) continue;
            const QWidget* owner = qobject_cast<const QWidget*>(s->parent());
            if (!owner) continue;
            // A shortcut with window or application context is reachable from wherever the focus
            // stands in the work window, so the position of its owner does not matter.
            if (s->context() == Qt::WindowShortcut || s->context() == Qt::ApplicationShortcut) return true;
            // The narrower contexts depend on the focus: the owner must have it itself, or, for
            // the context that includes children, be an ancestor of the widget that has it.
            if (owner == focus || (s->context() == Qt::WidgetWithChildrenShortcut && owner->isAncestorOf(focus))) return true;
        }
        // An action counts where Qt would run it: on a shown widget of the window, or in a menu
        // of a shown menu bar.
        std::function<bool(const QAction*, int)> reachable = [&reachable](const QAction* a, int depth) {
            // A closed menu is not visible itself, so a menu is judged by following its own action
            // upwards until a visible widget such as a menu bar is found. The depth limit allows
            // at most eight such climbs, which ends the search even if menus refer to each other
            // in a circle.
            for (const QObject* o : a->associatedObjects()) {
                if (const auto* m = qobject_cast<const QMenu*>(o)) {
                    if (depth < 8 && m->menuAction() && reachable(m->menuAction(), depth + 1)) return true;
                } else if (const auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible()) {
                    return true;
                }
            }
            return false;
        };
        // Shortcuts held by actions are tried after the QShortcut objects. An action whose menus
        // hang on nothing visible does not count, so it cannot take the key from the main menu.
        for (const QAction* a : sub->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(seq) && reachable(a, 0)) return true;
        return false;
    }
    QMainWindow* main_;
    QMdiArea* area_;
};

// Where the window system leaves the keyboard on a window that a modal window blocks (the
// main window under the pointer, or clicked) or on no window at all (a box or dialog that had
// it closed, with no window manager to pass it on), keys reach nothing: the keyboard goes on to
// the modal window on top, else to the window the closed one belonged to.
class ModalKeepsTheFocus : public QObject {
public:
    // One filter on the application serves all windows, because the window that wrongly gets or
    // loses the keyboard can be any top-level one.
    explicit ModalKeepsTheFocus(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    ~ModalKeepsTheFocus() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The two events stand for the two cases: WindowActivate for a blocked window that
        // received the keyboard, Hide for a window that closes while holding it.
        if ((e->type() != QEvent::WindowActivate && e->type() != QEvent::Hide) || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (e->type() == QEvent::WindowActivate) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && blockedBy(w, modal)) handOn(modal);
            return false;
        }
        // A window that closes with the keyboard: the window system may give it to none.
        const Qt::WindowType t = w->windowType();
        // Menus, tips and the splash screen come and go without owning the work, so their closing
        // must not move the keyboard.
        if (t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen) return false;
        QWindow* had = w->windowHandle();
        // A window that did not have the keyboard has nothing to pass on, and acting here would
        // take it from the window that is in use.
        if (!had || QGuiApplication::focusWindow() != had) return false;
        // The decision waits for the event loop, and by then the closing window or its owner may
        // be deleted. The guarded pointers turn null in that case.
        QPointer<QWindow> closedWindow = had;
        QPointer<QWidget> closed = w;
        QPointer<QWidget> owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        QTimer::singleShot(0, this, [closedWindow, closed, owner] {
            QWindow* now = QGuiApplication::focusWindow();
            // Another window already has the keyboard, so the window system did its part and
            // nothing is forced.
            if (now && now != closedWindow.data()) return;
            QWidget* modal = QApplication::activeModalWidget();
            // A visible modal window comes before the owner, unless it is the very window that is
            // closing and may still be reported as the active modal one.
            QWidget* to = modal && modal->isVisible() && modal != closed.data() ? modal : owner.data();
            // The owner is activated only when it is visible, not minimised and not blocked by a
            // remaining modal window, since a blocked window could not use the keys.
            if (to && to->isVisible() && !to->isMinimized() && (!modal || to == modal || !blockedBy(to, modal))) to->activateWindow();
        });
        return false;
    }

    void handOn(QWidget* modal)
    {
        QPointer<QWidget> m = modal;
        QTimer::singleShot(0, this, [m] {
            // Between the activation and this call the modal window may have closed, given way to
            // a newer one or become active by itself. In each of these cases raising it would be
            // wrong or needless.
            if (!m || !m->isVisible() || m != QApplication::activeModalWidget() || m->isActiveWindow()) return;
            m->raise();
            m->activateWindow();
        });
    }

private:
    static bool blockedBy(const QWidget* w, const QWidget* modal)
    {
        // A window that is the modal one or descends from it, such as a message box opened by a
        // modal dialog, stays usable and counts as not blocked.
        for (const QWidget* p = w; p; p = p->parentWidget())
            if (p == modal) return false;
        // Application modality blocks the remaining windows. Window modality blocks just the
        // windows found on the modal window's own parent chain, which the loop below walks.
        if (modal->windowModality() == Qt::ApplicationModal) return true;
        for (const QWidget* p = modal->parentWidget(); p; p = p->parentWidget())
            if (p->window() == w) return true;
        return false;
    }
};
} // namespace

// The frame is built without a session: menus, status bar and work area exist after this, while
// the command panel and flow chart wait for buildDesktop. Code that can run earlier therefore
// tests m_oMenu, flow and gSysObj for null.
frmMain::frmMain(const DbSettings& settings, QWidget* parent) : QMainWindow(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gstrTitle);
    ui::setProgramTitle(gstrTitle);
    gMainForm = this;
    ui::setWaitOwner(this);
    ui::setHelpViewer([this](QWidget* from, const QString& topic) { showHelp(from, topic); });
    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    SetMainWindow(this, MDIClient);
    // This order follows the age of the windows, not their use. The order of use is kept
    // separately in activated_ by noteActivated.
    MDIClient->setActivationOrder(QMdiArea::CreationOrder);
    setCentralWidget(MDIClient);
    // A frame never stays empty: when the window inside is deleted, its frame closes too.
    connect(MDIClient, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* w) {
        // This runs at each activation, so the unique connection keeps a window that is activated
        // ten times from being connected ten times.
        if (w && w->widget()) connect(w->widget(), &QObject::destroyed, w, &QWidget::close, Qt::UniqueConnection);
    });
    connect(MDIClient, &QMdiArea::subWindowActivated, this, &frmMain::noteActivated);
    // A window activated in the work area takes the session's toolbar style again.
    connect(MDIClient, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* w) {
        if (w) ApplyToolbarStyle(w->widget(), giTbStyle);
    });
    // Resizes of the viewport arrive in eventFilter, which refits the flow window and the work
    // windows. MDIClient must be set by then because the filter compares against it.
    MDIClient->viewport()->installEventFilter(this);
    new MenuKeysYield(this, MDIClient);
    new ModalKeepsTheFocus(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    // The list windows of the multi-column ledgers are built by their own area.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1->stop(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2->stop(); });
    buildMenus();
    buildStatusBar();
    InstallProgramIcon();
    setWindowIcon(ProgramIcon());
    placed_ = placeOnScreen();
}

// Returns true only when a geometry was stored and Qt accepted it. Otherwise the frame takes the
// available area of its screen, or 1024 by 720 without a screen, and the false result makes
// showPlaced maximise it.
bool frmMain::placeOnScreen()
{
    const QByteArray kept = ReadMainGeometry();
    if (!kept.isEmpty() && restoreGeometry(kept)) return true;
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) setGeometry(s->availableGeometry());
    else resize(1024, 720);
    return false;
}

void frmMain::showPlaced()
{
    // A kept place brings its maximised state along.
    if (placed_) show();
    else showMaximized();
}

frmMain::~frmMain()
{
    // A frame destroyed without having been closed still has to end its session and store its
    // settings; one that was closed has done so already.
    if (!unloaded_) Unload();
    // The children go after this class's part of the object: the work area activates its
    // windows again while it is torn down and the panel's dock hides, and no slot of the frame
    // may run then.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // The shared entries are given back only if this frame still owns them. Clearing them matters
    // because the help viewer holds a pointer to this object.
    if (gMainForm == this) {
        ui::setHelpViewer({});
        // The session's toolbar style goes with the session: windows shown after it keep their own.
        FollowToolbarStyle({});
        gMainForm = nullptr;
        SetMainWindow(nullptr, nullptr);
    }
    ui::setWaitOwner(nullptr);
}

// ---------------------------------------------------------------- menus and status bar

void frmMain::buildMenus()
{
    // Adds one menu item under a fixed object name. An empty key leaves the item without a
    // shortcut.
    auto act = [this](QMenu* m, const char* name, const QString& text, const QKeySequence& key = {}) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    mnuFile = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    barCXZC = act(mnuFile, "barCXZC", QStringLiteral("重新注册(&R)"));
    barKSDL = act(mnuFile, "barKSDL", QStringLiteral("快速登录"), QKeySequence(Qt::CTRL | Qt::Key_A));
    barExit = act(mnuFile, "barExit", QStringLiteral("退出(&X)"));

    mnuTool = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    mnuTool->setObjectName(QStringLiteral("mnuTool"));
    barJSB = act(mnuTool, "barJSB", QStringLiteral("记事簿"), QKeySequence(Qt::Key_F11));
    barJSQ = act(mnuTool, "barJSQ", QStringLiteral("计算器"), QKeySequence(Qt::Key_F9));
    barKJRL = act(mnuTool, "barKJRL", QStringLiteral("会计日历"), QKeySequence(Qt::Key_F7));
    mnuTool->addSeparator();
    barClear = act(mnuTool, "barClear", QStringLiteral("账簿清理(&C)"));
    QAction* barMXQX = act(mnuTool, "barMXQX", QStringLiteral("明细权限(&A)"));
    barMXQX->setVisible(false);
    connect(barMXQX, &QAction::triggered, this, [] {
        if (const Launcher fn = launcherFor(QStringLiteral("GL0107"))) fn(QStringLiteral("GL0107"));
    });
    barCustom = act(mnuTool, "barCustom", QStringLiteral("账表管理"));
    barCustom->setVisible(false);
    barPMBH = act(mnuTool, "barPMBH", QStringLiteral("屏幕保护(&P)"));

    mnuWindow = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    barTileHor = act(mnuWindow, "barTileHor", QStringLiteral("水平平铺(&H)"));
    barTileVer = act(mnuWindow, "barTileVer", QStringLiteral("垂直平铺(&V)"));
    barCascade = act(mnuWindow, "barCascade", QStringLiteral("层叠(&C)"));
    barArrange = act(mnuWindow, "barArrange", QStringLiteral("排列图标(&A)"));
    mnuWindow->addSeparator();
    mnuSwitchTb = act(mnuWindow, "mnuSwitchTb", QStringLiteral("显示文本按钮"));
    barStatus = act(mnuWindow, "barStatus", QStringLiteral("状态栏(&S)"));
    barStatus->setCheckable(true);
    barStatus->setChecked(true);
    barDispFloat = act(mnuWindow, "barDispFloat", QStringLiteral("显示命令窗口"), QKeySequence(Qt::Key_F12));
    barDispFloat->setCheckable(true);

    mnuHelp = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    barHelp = act(mnuHelp, "barHelp", QStringLiteral("Norvale") + gstrTitle + QStringLiteral("系统帮助"), QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    barContents = act(mnuHelp, "barContents", QStringLiteral("目录与索引(&C)"));
    barOnWeb = act(mnuHelp, "barOnWeb", QStringLiteral("网上Norvale"));
    barOnWeb->setVisible(false); // there is no built-in browser window
    mnuHelp->addSeparator();
    barAbout = act(mnuHelp, "barAbout", QStringLiteral("关于Norvale") + gstrTitle + QStringLiteral("系统"));

    // The function menus of the mode "ZZ" stay hidden: their items run through CallExec.
    auto* hidden = new QMenu(this);
    hidden->setObjectName(QStringLiteral("mnuHidden"));
    // These function ids give their action a name of its own. An id not listed is named by prefix,
    // so GL0101 would become fn_GL0101.
    static const QMap<QString, QString> barNames = {
        {"GL0209", "barHFJZ"}, {"GL0212", "barZYHZ"}, {"GL1503", "barDYJZ1"}, {"GL1509", "barQJSJ"},
        {"GL1505", "barXSCBJZ"}, {"GL1506", "barSJXSCBJZ"}, {"GL1507", "barHLSY"},
        {"GL120702", "barItemZC"}, {"GL120701", "barViewItem"}, {"GL0201", "barTZPZ"},
        {"GL0203", "barCNQZ"}, {"GL1803", "barZGQZ"}, {"GL0204", "barSHPZ"}, {"GL0205", "barCXPZ"},
        {"GL0206", "barDYPZ"}, {"GL0208", "barJIZ"}, {"GL010801", "barOption"},
    };
    for (const shell::FunctionRow& r : shell::glFunctionTable()) {
        // Rows without a caption get no action. functionAction then returns null for their id,
        // which is why its callers test the result.
        if (r.caption.isEmpty()) continue;
        QAction* a = hidden->addAction(r.caption);
        a->setObjectName(barNames.value(r.id, QStringLiteral("fn_") + r.id));
        a->setData(r.id);
        // The lambda keeps its own copy of the id in its GL form and converts it with
        // sysFunctionId at the click, not while the menus are built.
        const QString id = r.id;
        connect(a, &QAction::triggered, this, [this, id] { CallExec(sysFunctionId(id)); });
        functionActions_.append(a);
    }

    connect(barCXZC, &QAction::triggered, this, [this] {
        // Lets the menu finish closing and repaint before the login flow takes over the screen.
        QCoreApplication::processEvents();
        Relogin();
        QCoreApplication::processEvents();
        // Relogin can end the whole program when the chosen set has no start date. The frame is
        // unloaded then, and there is no session left to adjust menus for.
        if (unloaded_) return;
        applyIndustryCaptions();
        // Relogin rebuilds the menu tree but leaves the customer and supplier items to this
        // handler, whereas QuickLogin calls CallDispCusSup itself.
        CallDispCusSup();
    });
    connect(barKSDL, &QAction::triggered, this, [this] {
        QCoreApplication::processEvents();
        QuickLogin();
        QCoreApplication::processEvents();
    });
    connect(barExit, &QAction::triggered, this, &QWidget::close);
    connect(barJSB, &QAction::triggered, this, &frmMain::showNotebook);
    connect(barJSQ, &QAction::triggered, this, &frmMain::showCalculator);
    connect(barKJRL, &QAction::triggered, this, &frmMain::showCalendar);
    connect(barPMBH, &QAction::triggered, this, [this] { notAvailable(QString(), QStringLiteral("屏幕保护")); });
    connect(barClear, &QAction::triggered, this, &frmMain::bookClearing);
    connect(barCustom, &QAction::triggered, this, [this] { CallExec(sysFunctionId(QStringLiteral("GL0088"))); });
    connect(barTileHor, &QAction::triggered, this, [this] { ArrangeWindows(Arrange::TileHorizontal); });
    connect(barTileVer, &QAction::triggered, this, [this] { ArrangeWindows(Arrange::TileVertical); });
    connect(barCascade, &QAction::triggered, this, [this] { ArrangeWindows(Arrange::Cascade); });
    connect(barArrange, &QAction::triggered, this, [this] { ArrangeWindows(Arrange::Icons); });
    connect(mnuSwitchTb, &QAction::triggered, this, &frmMain::switchToolbarStyle);
    // Uses toggled, so the bar follows the check mark however it changes.
    connect(barStatus, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    // Uses triggered and not toggled: the layout code sets this check mark itself, and a toggled
    // connection would send each of those changes back into TogglePanelPinned.
    connect(barDispFloat, &QAction::triggered, this, &frmMain::TogglePanelPinned);
    connect(barHelp, &QAction::triggered, this, &frmMain::contextHelp);
    connect(barContents, &QAction::triggered, this, &frmMain::showHelpContents);
    connect(barAbout, &QAction::triggered, this, &frmMain::showAbout);
}

// Expects the GL form of the id, as stored in the action's data, in the GF system too. Returns
// null when no action has that id.
QAction* frmMain::functionAction(const QString& glId) const
{
    for (QAction* a : functionActions_)
        if (a->data().toString() == glId) return a;
    return nullptr;
}

void frmMain::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StBar"));
    // Minimum widths of the five panels. The zero belongs to the first one, which gets the stretch
    // factor and takes the space left over; the others are permanent widgets at the right end.
    const int widths[5] = {0, 184, 136, 40, 80};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("StBarPanel%1").arg(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (widths[i]) l->setMinimumWidth(widths[i]);
        StBarPanel[i] = l;
        if (i == 0) sb->addWidget(l, 1);
        else sb->addPermanentWidget(l);
    }
}

void frmMain::buildDesktop()
{
    // buildDesktop runs at the start and again after each new login. Widgets are created the first
    // time only, while the menu tree, widths and chart below are refreshed at each run.
    if (!Picture2) {
        Picture2 = new QDockWidget(QStringLiteral("命令窗口"), this);
        Picture2->setObjectName(QStringLiteral("Picture2"));
        Picture2->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
        Picture2->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        Picture2->setProperty(kPanelWidthProp, kPanelWidth);
        m_oMenu = new ui::CMenu(Picture2);
        m_oMenu->setMinimumWidth(kPanelWidth);
        Picture2->setWidget(m_oMenu);
        addDockWidget(Qt::LeftDockWidgetArea, Picture2);
        connect(m_oMenu, &ui::CMenu::OnCommand, this, &frmMain::OnCommand);
        // Docking, hiding and closing can all change the dock's visibility, but the check mark
        // stands for the pinned state and is therefore read from IsPanelPinned, not from the
        // signal's argument.
        connect(Picture2, &QDockWidget::visibilityChanged, this, [this](bool) {
            barDispFloat->setChecked(IsPanelPinned());
        });
    }
    // InitCommandPanel: status, sub-system, the program's menu tree.
    m_oMenu->SetStatus(1);
    m_oMenu->SetSubSys(gstrSysID);
    // The tree is replaced here, so item visibility and captions set on the former one are gone.
    // applyIndustryCaptions, CallDispCusSup and InitCustomReports have to run after this for the
    // new tree.
    gMenuTree = m_oMenu->SetMenu(shell::buildMenuTree(gstrSysID));
    // Wide enough for every caption; the user may widen it further.
    panelWidth_ = std::clamp(m_oMenu->idealWidth(), kPanelWidth, 480);
    m_oMenu->setMinimumWidth(kPanelWidth);

    // The floating window is a child of the work area and so lies over it, which lets
    // LayoutCommandPanel slide it in from the left edge.
    if (!floatWin) {
        floatWin = new frmFloat(MDIClient);
        floatWin->m_nMaxWidth = panelWidth_;
        floatWin->resize(panelWidth_, MDIClient->height());
    }
    if (!flow) {
        flow = new frmFlow;
        flow->oFlowChart->setDefaultFlow(shell::mainFlow(gstrSysID));
        // The flow chart acts as the desktop: a frameless window that fills the work area and lies
        // among the work windows. Other code recognises it by comparing a frame's widget with
        // flow.
        QMdiSubWindow* sub = MDIClient->addSubWindow(flow, Qt::FramelessWindowHint);
        sub->setObjectName(QStringLiteral("frmFlowWindow"));
        // Watching the frame lets eventFilter notice when tiling, moving or a state change
        // disturbs its full-area geometry.
        sub->installEventFilter(this);
        sub->setGeometry(MDIClient->viewport()->rect());
        sub->show();
        // Connected once, together with the creation of the flow window. From then on each
        // activation decides whether the panel sits in the flow chart or beside the work windows.
        connect(MDIClient, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            const bool intoFlow = w && w->widget() == flow;
            LayoutCommandPanel(intoFlow && flow ? flow->GetTitleHeight() : 0, intoFlow);
        });
    } else {
        flow->oFlowChart->setDefaultFlow(shell::mainFlow(gstrSysID));
    }
    flow->setPanelWidth(panelWidth_);
    resizeDocks({Picture2}, {panelWidth_}, Qt::Horizontal);
    if (floatWin) floatWin->m_nMaxWidth = panelWidth_;
    // The chart is loaded for the current user and connection; either is passed as an empty string
    // when there is none.
    flow->LoadChart(gstrSysID, gLoginObj ? gLoginObj->UserId() : QString(),
                    gLoginObj && gLoginObj->Connection() ? gLoginObj->Connection()->Name() : QString());
    flow->ReturnValue->setText(QStringLiteral("SetVisible GL0209:0"));
    FitFlowWindow();
    QMdiSubWindow* active = MDIClient->activeSubWindow();
    const bool intoFlow = !active || active->widget() == flow;
    // With no active window the flow chart becomes the active one, which is why intoFlow above
    // already counts that case as the flow. Its parent widget is the frame that the work area put
    // around it.
    if (!active) MDIClient->setActiveSubWindow(flow->parentWidget() ? qobject_cast<QMdiSubWindow*>(flow->parentWidget()) : nullptr);
    LayoutCommandPanel(intoFlow ? flow->GetTitleHeight() : 0, intoFlow);
}

// ---------------------------------------------------------------- load

bool frmMain::login(const QString& commandLine, const QString& portalPassword)
{
    bool ok = false;
    if (auto f = parsePortalCommandLine(commandLine)) {
        QStringList fields = *f;
        // The separately passed password fills the field only when the command line left it empty;
        // a value given there wins.
        if (fields[3].isEmpty() && !portalPassword.isEmpty()) fields[3] = portalPassword;
        // An exception on the portal path counts as a failed login, so the common error handling
        // below deals with it and the start does not break off.
        try {
            ok = gLoginObj->Login(gstrSysID, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
        } catch (...) {
            ok = false;
        }
        // Marks the run as started from the portal, with -1 as true. CallExec and the calendar
        // later test it to minimise the idle main window, and the two items for changing the login
        // are hidden.
        gbFromPortal = -1;
        barCXZC->setVisible(false);
        barKSDL->setVisible(false);
    } else {
        ok = gLoginObj->Login(gstrSysID, {}, {}, {}, {}, {}, {});
        gbFromPortal = 0;
    }
    if (ok) return true;
    // A cancelled login ends quietly, since the user already knows. Other failures are shown
    // before the error state is cleared for the next attempt.
    if (gLoginObj->ErrNumber() != leCancelled) ShowLoginError();
    gLoginObj->ClearError();
    return false;
}

bool frmMain::openSession()
{
    // The new session object is built aside and becomes gSysObj only after Init succeeds. When
    // false is returned the previous session object is still in place, which QuickLogin relies on
    // to go back.
    auto sys = std::make_shared<SysObject>();
    try {
        sys->Init(*gLoginObj);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
        return false;
    }
    sys->SetLogin(gLoginObj);
    gSysObj = sys;
    afterSessionOpened();
    return true;
}

void frmMain::holdOpenWindowsOnSession()
{
    // Must run before openSession replaces gSysObj, because it ties the open windows to the object
    // that is current now. Without it they would be left with no hold on the session they were
    // opened under.
    if (!gSysObj) return;
    // A window that already holds a session keeps it. After two quick logins in a row, a window
    // from the first set thus stays with that set and is not moved to the second.
    for (QMdiSubWindow* sub : MDIClient->subWindowList())
        if (sub->widget() && sub->widget() != flow && !HeldSession(sub->widget())) HoldSession(sub->widget(), gSysObj);
    // Dialogs and separate windows live outside the work area and are found here. The frame, its
    // floating panel, the wait window, hidden windows, menus and tips are passed over.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w == floatWin || !w->isVisible() || w == ui::waitWindow()) continue;
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (!HeldSession(w)) HoldSession(w, gSysObj);
    }
}

void frmMain::endAfterFailedStart()
{
    // The windows still open go as at exit, so they end their tasks and give back their locks.
    stopListReturns();
    CloseAllWindow();
    // Unload sets unloaded_, so the close below is accepted without the exit question and does not
    // unload a second time. The refusal of a single window does not stop this exit.
    Unload();
    close();
    QCoreApplication::exit(1);
}

void frmMain::Load(const QString& commandLine, const QString& portalPassword)
{
    // The value -1 permits leaving the program; QueryUnload refuses to exit while the flag holds
    // anything else.
    gbCanExit = -1;
    // The stored setting 1 means style 0, and any other value means style 1. This mirrors the
    // writing side, which stores 1 for style 0 and 2 for style 1.
    giTbStyle = ReadToolbarStyle() == 1 ? 0 : 1;
    FollowToolbarStyle([] { return giTbStyle; });
    // The caption names the style a click would bring, not the one in force: style 1 therefore
    // offers text buttons.
    mnuSwitchTb->setText(giTbStyle == 1 ? QStringLiteral("显示文本按钮") : QStringLiteral("显示大按钮"));
    barHelp->setText(QStringLiteral("Norvale") + gstrTitle + QStringLiteral("系统帮助"));
    barAbout->setText(QStringLiteral("关于Norvale") + gstrTitle + QStringLiteral("系统"));

    gLoginObj = std::make_shared<LoginObject>(settings_);
    if (!login(commandLine, portalPassword)) {
        // Load returns nothing; failure is reported through gbLoadFailed, which is -1 after an
        // early return and 0 once the checks have passed.
        gbLoadFailed = -1;
        return;
    }
    const QString title = gstrSysID == QLatin1String("GF") ? QStringLiteral("集团财务") : QStringLiteral("总账");
    std::unique_ptr<QSplashScreen> splash;
    // No splash after a portal start, and none on the offscreen platform, where nobody would see
    // it.
    if (!gbFromPortal && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QPixmap pm(420, 160);
        pm.fill(QColor(0x1d, 0x4f, 0x91));
        splash = std::make_unique<QSplashScreen>(pm);
        splash->showMessage(title + QStringLiteral("  V8.51\n正在启动..."), Qt::AlignCenter, Qt::white);
        splash->show();
        QCoreApplication::processEvents();
    }
    setWindowTitle(gstrSysID == QLatin1String("GF") ? QStringLiteral("Tarn-集团财务") : QStringLiteral("Tarn-总账"));
    // The steps from here on read gSysObj and its connections, so a session that does not open
    // ends the load.
    if (!openSession()) {
        gbLoadFailed = -1;
        return;
    }
    upDb();
    QCoreApplication::processEvents();
    gLoginObj->ClearError();
    bool industryOk = true;
    try {
        gSysObj->CheckIndustry(industryOk);
    } catch (const DbError&) {
        // A database error during the check counts as a match. Only a definite mismatch stops the
        // start.
        industryOk = true;
    }
    if (!industryOk) {
        ui::MsgBox(QStringLiteral("此账套的行业性质与科目设置中的科目分类不符,请调整"), ui::vbInformation, QStringLiteral("提示信息"));
        gbLoadFailed = -1;
        return;
    }
    const AccInfo& ai = gSysObj->AccInfo();
    // Column widths grow with the configured number of characters: a MoneyWidth of 16 gives 16 *
    // 90 = 1440. The digest column takes 180 for each character, twice as much as the others.
    glJeColWidth = ai.MoneyWidth * 90;
    glZyColWidth = ai.DigestWidth * 180;
    glHlColWidth = ai.RateWidth * 90;
    glWbColWidth = ai.FcWidth * 90;
    glSlColWidth = ai.QtyWidth * 90;
    glDjColWidth = ai.PriceWidth * 90;
    gbLoadFailed = 0;
    if (QAction* a = functionAction(QStringLiteral("GL0209"))) a->setVisible(false);
    if (QAction* a = functionAction(QStringLiteral("GL0212"))) a->setVisible(true);
    const int kind = GetTdPaperType(*gSysObj);
    // A paper kind outside 0 to 6 falls back to 0, so both -1 and 7 become 0.
    gbytTdPaperKind = kind >= 0 && kind <= 6 ? kind : 0;
    // A new set starts with the continuous-paper layouts of its paper kind.
    settings::EnsureBookTypeRows(*gSysObj);
    // Must come before the loop below, which shows its two actions only when giZBMsg is 1.
    LoadZBMsgOption();
    for (const char* id : {"GL120701", "GL120702"})
        if (QAction* a = functionAction(QString::fromLatin1(id))) a->setVisible(giZBMsg == 1);
    // The desktop comes first because it creates the panel, the menu tree and the chart that the
    // following three calls change.
    buildDesktop();
    applyIndustryCaptions();
    CallDispCusSup();
    InitCustomReports();
}

// Returns false when the set has no start year, and by then the login has been shut down. A caller
// cannot carry on with the session; the relogin paths end the program on that result.
bool frmMain::InitStatusBar()
{
    InitSysStartDate();
    // A start year of 0 stands for a ledger that has not been enabled for this set.
    if (!gSysObj || gSysObj->StartInfo().Year == 0) {
        const bool gf = gstrSysID == QLatin1String("GF");
        ui::MsgBox(gf ? QStringLiteral("请到［企业门户_控制台_基础信息_基本信息_系统启用］设置［集团财务］的启用日期！")
                      : QStringLiteral("请到［企业门户_控制台_基础信息_基本信息_系统启用］设置［总账］的启用日期！"),
                   ui::vbInformation, gf ? QStringLiteral("集团财务") : QStringLiteral("总账"));
        if (gLoginObj) gLoginObj->ShutDown();
        return false;
    }
    const AccInfo& ai = gSysObj->AccInfo();
    StBarPanel[0]->setText(QStringLiteral("账套：[") + ai.AccId + QStringLiteral("]") + ai.AccName);
    StBarPanel[1]->setText(QStringLiteral("操作员：") + gSysObj->CurUser().Name
                           + (gLoginObj && gLoginObj->IsAdmin() ? QStringLiteral("(账套主管)") : QString()));
    StBarPanel[2]->setText(QStringLiteral("业务日期：") + gSysObj->LoginInfo().Date.toString(QStringLiteral("yyyy-MM-dd")));
    StBarPanel[4]->setText(QStringLiteral("【Norvale软件】"));
    return true;
}

// Reads the set's first year and month and turns them into the date on which the ledger starts.
// With no account row, or on a database error, gdtGLStart keeps its former value.
void frmMain::InitSysStartDate()
{
    if (!gSysObj) return;
    try {
        DbRecordset rs = gSysObj->SysConn()->OpenRecordset(
            QStringLiteral("SELECT cAcc_Id, iYear, iMonth FROM ua_account WHERE cAcc_Id = ?"), {gSysObj->AccInfo().AccId});
        if (!rs.Eof()) gdtGLStart = GetPeriodStart(rs.str(QStringLiteral("cAcc_Id")), rs.integer(QStringLiteral("iYear")), rs.integer(QStringLiteral("iMonth")));
        rs.Close();
    } catch (const DbError&) {
    }
}

// Takes the start from the period table and falls back to the first day of the month when there is
// no usable date. The month is then held within 1 to 12: year 2024 with month 13 gives 2024-12-01.
// Database errors pass through to the caller, and InitSysStartDate catches them.
QDate frmMain::GetPeriodStart(const QString& acc, int year, int month)
{
    QDate d;
    if (gSysObj) {
        DbRecordset rs = gSysObj->SysConn()->OpenRecordset(
            QStringLiteral("SELECT dBegin FROM ua_period WHERE cAcc_Id = ? AND iYear = ? AND iId = ?"), {acc, year, month});
        if (!rs.Eof() && !rs.isNull(QStringLiteral("dBegin"))) d = rs.date(QStringLiteral("dBegin"));
        rs.Close();
    }
    return d.isValid() ? d : QDate(year, qBound(1, month, 12), 1);
}

void frmMain::upDb()
{
    // Adds three paper-size settings to sets that lack them. A row counts as present when either
    // its id or its name exists, so a second run inserts nothing.
    if (!gSysObj) return;
    struct Row { const char* id; const char* name; const char* caption; const char* value; };
    // The value column serves twice, as the current value and as the default. The captions hold
    // non-Latin text and are read as UTF-8, the other columns as Latin-1.
    static const Row rows[] = {
        {"93", "cTarnSelfDefineSize", "Tarn套打连续纸自定义尺寸", "3830,2930"},
        {"94", "cTarnSelfDefineSize1", "Tarn套打一般账簿尺寸", "3120,2032"},
        {"95", "cTarnSelfDefineSize2", "Tarn套打数量外币尺寸", "3720,2540"},
    };
    DbConnection& c = *gSysObj->AccConn();
    for (const Row& r : rows) {
        // Each row has its own try block, so a failure on one does not keep the others from being
        // added.
        try {
            // Existing rows are never changed.
            c.Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault, bVisible, bEnable, cNote) "
                                     "SELECT 'GL', ?, ?, ?, 'String', ?, ?, 0, 0, NULL "
                                     "WHERE NOT EXISTS (SELECT 1 FROM AccInformation WHERE cSysID = 'GL' AND (cID = ? OR cName = ?))"),
                      {QString::fromLatin1(r.id), QString::fromLatin1(r.name), QString::fromUtf8(r.caption), QString::fromLatin1(r.value),
                       QString::fromLatin1(r.value), QString::fromLatin1(r.id), QString::fromLatin1(r.name)});
        } catch (const DbError&) {
        }
    }
}

void frmMain::LoadZBMsgOption()
{
    // Starts from 0, so a missing setting, a missing session or a database error leaves the option
    // off. The text goes through a double, which lets 1, 1.0 or a padded 1 all count as 1; text
    // that is no number gives 0.
    giZBMsg = 0;
    if (!gSysObj) return;
    try {
        const QVariant v = gSysObj->AccConn()->scalar(
            QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'iZBMsg'"));
        if (v.isValid()) giZBMsg = int(v.toString().trimmed().toDouble());
    } catch (const DbError&) {
    }
}

void frmMain::InitCustomReports()
{
    gbUnpostShown = 0;
    // These items are hidden in the freshly built menu tree, so the call has to be repeated after
    // each buildDesktop. The chart is refreshed afterwards because it may show the same functions.
    for (const char* id : {"GL0209", "GL120701", "GL120702", "GL1802"}) {
        QString fid = QString::fromLatin1(id);
        if (fid == QLatin1String("GL0209")) fid = sysFunctionId(fid);
        m_oMenu->SetItemVisible(fid, false, gMenuTree);
    }
    if (flow) flow->oFlowChart->refresh();
}

void frmMain::CallDispCusSup()
{
    // Needs both the session and the menu tree, and does nothing before buildDesktop has run once.
    if (!gSysObj || !gMenuTree) return;
    // The comparison ignores case. A missing option and a database error both count as false, so
    // the account set's own display flag decides in that case.
    auto optionTrue = [](const char* name) {
        try {
            const QVariant v = gSysObj->AccConn()->scalar(
                QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'AA' AND cName = ?"), {QString::fromLatin1(name)});
            return v.isValid() && v.toString().toUpper() == QLatin1String("TRUE");
        } catch (const DbError&) {
            return false;
        }
    };
    auto apply = [this](bool show, const QString& head, const QString& bal, const QString& det,
                        const QStringList& more, const QStringList& prints) {
        if (show) {
            QStringList ids{head, bal};
            // Builds the ids of the sub-items with two-digit numbers: from GL1601 come GL160101 to
            // GL160108, and the loop below makes GL160201 to GL160209 from GL1602.
            for (int i = 1; i <= 8; ++i) ids << bal + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            ids << det;
            for (int i = 1; i <= 9; ++i) ids << det + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            ids << more << head << prints;
            for (const QString& id : ids) m_oMenu->SetItemVisible(id, true, gMenuTree);
        } else {
            // Hiding touches just the head item and the print items; the ids generated above are
            // not changed on this path.
            for (const QString& id : QStringList{head} + prints) m_oMenu->SetItemVisible(id, false, gMenuTree);
        }
    };
    gbCtlStlCust = optionTrue("iCtlStlCust") ? -1 : 0;
    // Either source is enough to show the group: the control option read above or the display flag
    // of the account set.
    apply(gbCtlStlCust || gSysObj->AccInfo().CusDisplay, QStringLiteral("GL0501"), QStringLiteral("GL1601"), QStringLiteral("GL1602"),
          {QStringLiteral("GL1603"), QStringLiteral("GL1604"), QStringLiteral("GL1605")}, {QStringLiteral("GL1606"), QStringLiteral("GL1607")});
    gbCtlStlProvid = optionTrue("iCtlStlProvid") ? -1 : 0;
    apply(gbCtlStlProvid || gSysObj->AccInfo().VenDisplay, QStringLiteral("GL0502"), QStringLiteral("GL1701"), QStringLiteral("GL1702"),
          {QStringLiteral("GL1703"), QStringLiteral("GL1704"), QStringLiteral("GL1705")}, {QStringLiteral("GL1706"), QStringLiteral("GL1707")});
    if (flow) flow->oFlowChart->refresh();
}

void frmMain::applyIndustryCaptions()
{
    if (!gSysObj) return;
    const int kind = gSysObj->AccInfo().TradeKind;
    // A function's caption appears both in its action and in the menu tree. Either may be absent,
    // the tree before the first buildDesktop and the action for a row without a caption, so each
    // is tested by itself.
    auto caption = [this](const char* id, const QString& text) {
        if (QAction* a = functionAction(QString::fromLatin1(id))) a->setText(text);
        if (gMenuTree) gMenuTree->setCaption(sysFunctionId(QString::fromLatin1(id)), text);
    };
    auto show3 = [this](bool visible) {
        for (const char* id : {"GL1505", "GL1506", "GL1507"}) {
            if (QAction* a = functionAction(QString::fromLatin1(id))) a->setVisible(visible);
            if (gMenuTree) gMenuTree->setVisible(sysFunctionId(QString::fromLatin1(id)), visible);
        }
    };
    if (kind == 19) {
        caption("GL1503", QStringLiteral("自动分摊管理费用"));
        caption("GL1509", QStringLiteral("自动结转收支"));
    } else {
        caption("GL1503", QStringLiteral("对应结转"));
        // Kinds 26 to 29 rename GL1509 and hide GL1505 to GL1507. Kinds outside this range, apart
        // from 19 handled above, show those three again, which matters when a new login moves from
        // one kind to another.
        if (kind >= 26 && kind <= 29) {
            caption("GL1509", QStringLiteral("结转基金结余"));
            show3(false);
        } else {
            caption("GL1509", QStringLiteral("期间损益"));
            show3(true);
        }
    }
    // Captions and visibility were changed in the tree's data, so panel and chart have to be
    // redrawn to show them.
    if (m_oMenu) m_oMenu->refresh();
    if (flow) flow->oFlowChart->refresh();
}

// Enables or disables the F12 item and brings its check mark in line with the pinned state.
// LayoutCommandPanel disables it while the panel sits in the flow chart, where pinning has no
// effect.
void frmMain::SetMenuState(bool enabled)
{
    barDispFloat->setEnabled(enabled);
    barDispFloat->setChecked(IsPanelPinned());
}

// ---------------------------------------------------------------- dispatch

void ShowOtherFunctionRunning()
{
    ui::MsgBox(QStringLiteral("有其它功能正在使用，请确认后再试！"), ui::vbInformation, QStringLiteral("提示信息"));
}

QString FunctionRightId(const shell::FunctionRow& row)
{
    // The FunctionId is the menu item's right also where an archive component runs under a
    // task of its own.
    QString id = row.id;
    // In the GF system a right such as GL0209 is looked up as GF0209. Ids that do not begin with
    // GL stay as they are.
    if (gstrSysID == QLatin1String("GF") && id.startsWith(QLatin1String("GL"))) id.replace(QLatin1Char('L'), QLatin1Char('F'));
    return id;
}

// Asks for the right without showing a message, and clears the error that a refusal leaves so that
// later calls do not see it. Without a login no right is held.
bool FunctionRightHeld(const QString& rightId)
{
    if (!gLoginObj) return false;
    const bool allowed = gLoginObj->TaskExec(rightId, taskCheck, 0);
    gLoginObj->ClearError();
    return allowed;
}

void frmMain::OnCommand(const QString& cMenuId, const QString&, const QString&, const QString&)
{
    // A command still running (also a list hidden behind the ledger it opened) refuses with a
    // word, as the portal's link does; CallExec itself drops a nested call quietly.
    if (QApplication::activeModalWidget() || busy_) {
        ShowOtherFunctionRunning();
        return;
    }
    if (cMenuId == QLatin1String("SaveMe")) ui::MsgBox(QStringLiteral("Call Save menu"), ui::vbOKOnly, QString());
    else if (cMenuId == QLatin1String("CancelMe")) ui::MsgBox(QStringLiteral("Call Reload menu"), ui::vbOKOnly, QString());
    else if (cMenuId == QLatin1String("FixMe")) SetPanelPinned(!IsPanelPinned());
    else if (cMenuId == QLatin1String("CloseMe")) {
        // LayoutCommandPanel reads this mark and keeps the panel hidden, whichever host it is in,
        // until TogglePanelPinned clears it.
        Picture2->setProperty("closedByUser", true);
        // Sets the pinned state to its present value. The purpose is the new layout that
        // SetPanelPinned runs, which hides the panel now that the mark is set.
        SetPanelPinned(IsPanelPinned());
        // Has to follow SetPanelPinned, which sets the check mark from the pinned state and would
        // otherwise leave it on for a closed panel.
        barDispFloat->setChecked(false);
        if (flow) flow->update();
    } else {
        CallExec(cMenuId);
    }
}

void frmMain::CallExec(const QString& id)
{
    // A function can run its own event loop while its dialogs are open, so another command may
    // arrive before the first returns. This test drops it.
    if (busy_) return;
    busy_ = true;
    if (isMinimized()) showMaximized();
    {
        // The block ends the filter's life as soon as the function returns, so dialogs opened
        // later are no longer pulled to the front.
        DialogsInFront front;
        runFunction(id);
    }
    busy_ = false;
    // A portal user works from another program, so the main window steps back once nothing is left
    // open in it.
    if (gbFromPortal) MinimizeMainIfIdle(nullptr);
}

void frmMain::runFunction(const QString& id)
{
    const bool gf = gstrSysID == QLatin1String("GF");
    const shell::FunctionRow* row = shell::findFunction(id, gf);
    // An id that the function table does not know is ignored without a message.
    if (!row) return;
    // Whatever the door (menu, command panel, flow chart, the portal's link), a function the
    // operator has no right to is refused before its first dialog shows.
    if (QString right = FunctionRightId(*row); !FunctionRightHeld(right)) {
        // FunctionRightHeld is silent, so the check is repeated through TaskCheck, which reports
        // the refusal to the user.
        TaskCheck(right, taskCheck);
        return;
    }
    // Launchers are looked up by the GL form of the id: GF0209 becomes GL plus 0209. The launcher
    // itself still receives the id as it came in.
    const QString glId = gf && id.startsWith(QLatin1String("GF")) ? QStringLiteral("GL") + id.mid(2) : id;
    if (const Launcher fn = launcherFor(glId)) {
        // The condition dialog the launcher shows knows it came from the menu.
        books::MenuFlagScope menuFlag(glId);
        fn(id);
        return;
    }
    // Reached only when no launcher is registered for the function; the table row then decides
    // what happens.
    switch (row->cmd) {
    case shell::Cmd::None:
        return;
    case shell::Cmd::Voucher:
        runVoucher(id, *row);
        return;
    case shell::Cmd::Archive: {
        // An archive function runs under the task named in its table row, not under its menu id.
        QString task = row->arg;
        // A task begun here must be ended on the same path. When beginning is refused there is
        // nothing to end, so the early return is correct.
        if (!TaskCheck(task, taskBegin)) return;
        notAvailable(id, row->caption);
        TaskCheck(task, taskEnd);
        return;
    }
    case shell::Cmd::Options: {
        QString task = id;
        if (!TaskCheck(task, taskBegin)) return;
        ui::ShowWait(QStringLiteral("正在调入[选项],请稍候..."));
        ui::HideWait();
        notAvailable(id, row->caption);
        TaskCheck(task, taskEnd);
        return;
    }
    case shell::Cmd::Launch:
    case shell::Cmd::CodeAccBook:
    case shell::Cmd::Group:
        launch(id, row->caption, true);
        return;
    }
}

void frmMain::runVoucher(const QString& id, const shell::FunctionRow& row)
{
    // The voucher component takes the task itself; the call returns when its window closed.
    const bool entry = row.style == Pz_ZD;
    if (entry) ui::ShowWait(QStringLiteral("正在调入[填制凭证],请稍候..."));
    try {
        clsPZ Tzpz;
        // Login and session are handed over as plain pointers, so the shared objects behind them
        // must stay alive until StartUpPz has returned.
        Tzpz.zzLogin(gLoginObj.get());
        Tzpz.zzSys(gSysObj.get());
        // The wait window goes before the voucher window opens; StartUpPz returns only after that
        // window has closed.
        if (entry) ui::HideWait();
        QString sysName = QStringLiteral("GL");
        QString authId = id;
        Tzpz.StartUpPz(sysName, authId, pzStyle(row.style), QVariant(),
                       row.arg == QLatin1String("MASTER") ? QVariant(row.arg) : QVariant());
    } catch (const DbError& e) {
        // The exception may come from the steps before the normal HideWait, so the wait window is
        // taken down here too, or it would stay above the message.
        ui::HideWait();
        ui::MsgBox(e.description() + QStringLiteral("(") + QString::number(e.number()) + QStringLiteral(")"), ui::vbCritical, QStringLiteral("提示信息"));
    } catch (const std::exception& e) {
        ui::HideWait();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

void frmMain::launch(const QString& id, const QString& caption, bool withWait)
{
    // The task first, as every launcher does: a refusal shows its message with no wait window.
    QString task = id;
    if (!TaskCheck(task, taskBegin)) return;
    if (withWait) {
        ui::ShowWait(QStringLiteral("正在调入[") + caption + QStringLiteral("],请稍候..."));
        ui::HideWait();
    }
    notAvailable(id, caption);
    // Ends the task begun above, once the message box has been closed.
    TaskCheck(task, taskEnd);
}

void frmMain::notAvailable(const QString&, const QString& caption)
{
    ui::MsgBox(QStringLiteral("[") + caption + QStringLiteral("]功能在本版本中尚未提供。"), ui::vbInformation, QStringLiteral("提示信息"));
}

void frmMain::bookClearing()
{
    // With a launcher registered for GL0109 the click goes straight to it. The steps below serve
    // the case without one.
    if (const Launcher fn = launcherFor(QStringLiteral("GL0109"))) {
        fn(QStringLiteral("GL0109"));
        return;
    }
    if (!gLoginObj || !gLoginObj->IsAdmin()) {
        ui::MsgBox(QStringLiteral("只有会计主管才能进行此功能"), ui::vbCritical, QString());
        return;
    }
    // Supervisor, password and task are asked in this order, so a refusal at either of the first
    // two steps leaves no task to give back.
    if (!ConfirmPassword()) return;
    QString task = QStringLiteral("GL0109");
    if (!TaskCheck(task, taskBegin)) return;
    notAvailable(task, QStringLiteral("账簿清理"));
    TaskCheck(task, taskEnd);
}

// ---------------------------------------------------------------- login flows

void frmMain::stopListReturns()
{
    // A multi-column ledger closed from here on does not bring back the list it was opened from;
    // the comprehensive list waiting hidden behind its ledgers goes at once.
    for (QMdiSubWindow* sub : MDIClient->subWindowList())
        if (auto* w = dynamic_cast<books::multicol::frmdlzcx*>(sub->widget())) w->reopenList = false;
    if (books::compmc::frmSynDl* list = books::compmc::openSynList(); list && !list->isVisible()) {
        // The list is told that this close is final before it is closed, because its closing
        // behaviour depends on the flag.
        list->closeForGood = true;
        list->close();
    }
}

void frmMain::Relogin()
{
    stopListReturns();
    // One window that refuses to close cancels the relogin, and the current session goes on
    // unchanged.
    if (!CloseAllWindow()) return;
    // Repeats until a login succeeds or the user cancels. The same login object is used again,
    // unlike in QuickLogin, because the windows of the old session have been closed by now.
    for (;;) {
        gLoginObj->ClearError();
        if (gLoginObj->Login(gstrSysID, {}, {}, {}, {}, {}, {})) break;
        if (gLoginObj->ErrNumber() == leCancelled) {
            gLoginObj->ClearError();
            return;
        }
        ShowLoginError();
    }
    setWindowTitle(gstrSysID == QLatin1String("GF") ? QStringLiteral("Tarn-集团财务") : QStringLiteral("Tarn-总账"));
    // A closed window not yet deleted keeps the session object it refers to.
    holdOpenWindowsOnSession();
    if (!openSession()) return;
    gbLoadFailed = 0;
    // A false result means that the login has already been shut down, so there is no session to
    // return to and the program ends.
    if (!InitStatusBar()) {
        endAfterFailedStart();
        return;
    }
    ReloadDesktopAfterLogin();
}

void frmMain::QuickLogin()
{
    // The user's identity, year and date are taken from the present login before the dialog opens.
    // The dialog adds the account set, so the user need not enter the rest again.
    const QString year = gLoginObj->Year();
    const QString user = gLoginObj->UserId();
    const QString ticket = gLoginObj->Password();
    const QString date = gLoginObj->LoginDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString server = gLoginObj->Server();
    frmKSDL dlg(this);
    dlg.exec();
    // State 1 means that the dialog was left without a choice, and nothing has been changed up to
    // here.
    if (dlg.State == 1) return;
    // The new session gets a login of its own: the windows left open keep the old one, with
    // its tasks and reservations, until the last of them closes.
    auto next = std::make_shared<LoginObject>(settings_);
    // The stored password value is passed on in place of a typed one, so the new login has to be
    // tied to the old one before Login is called.
    next->TrustTicketOf(*gLoginObj);
    if (!next->Login(gstrSysID, dlg.cAccId, year, user, ticket, date, server)) {
        if (next->ErrNumber() != leCancelled)
            ui::MsgBox(QStringLiteral("快速登录失败！"), ui::vbCritical, QStringLiteral("提示信息"));
        next->ClearError();
        gbLoadFailed = -1;
        return;
    }
    // Windows are touched only after the new login has succeeded. A failed attempt leaves the
    // lists and the old session as they were.
    stopListReturns();
    holdOpenWindowsOnSession();
    // Keeps the old login alive during the change. If the new session does not open, it goes back
    // into gLoginObj and the unused new login is shut down.
    const std::shared_ptr<LoginObject> previous = gLoginObj;
    gLoginObj = next;
    if (!openSession()) {
        gLoginObj = previous;
        next->ShutDown();
        return;
    }
    gbLoadFailed = 0;
    if (!InitStatusBar()) {
        endAfterFailedStart();
        return;
    }
    ReloadDesktopAfterLogin();
    // The new set's customer and supplier books, on the menu tree just built.
    CallDispCusSup();
}

void frmMain::ReloadDesktopAfterLogin()
{
    // The sequence matters: the data rights belong to the session just opened, and buildDesktop
    // must create the new menu tree before captions and item visibility are set on it.
    CreateDataAuth();
    buildDesktop();
    applyIndustryCaptions();
    InitCustomReports();
    // The report manager of the set logged out of goes (a quick login leaves the other windows).
    UnloadFormByCaption(QStringLiteral("账簿"));
}

void frmMain::ClearStaleLocks()
{
    // Only the supervisor, and only what sessions that are gone left behind.
    if (!gLoginObj || !gLoginObj->IsAdmin()) {
        ui::MsgBox(QStringLiteral("只有会计主管才能进行此功能"), ui::vbCritical, QStringLiteral("提示信息"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("是否清除所有站点的锁定记录？"), int(ui::vbYesNo) | int(ui::vbInformation), QStringLiteral("提示信息")) != ui::vbYes)
        return;
    try {
        DbConnectionPtr sys = gLoginObj->SysConnection();
        // The first call returns the sessions that are still alive, and the second needs that set
        // to tell their records from leftovers, so the two cannot change places.
        const QSet<QString> live = session::clearGoneSessions(*sys, LoginObject::staleSeconds());
        session::clearCompanyLeftovers(*gSysObj->AccConn(), live, sys.get());
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
        return;
    }
    ui::MsgBox(QStringLiteral("所有站点的锁定记录清除完毕"), ui::vbInformation, QStringLiteral("提示信息"));
}

// ---------------------------------------------------------------- desktop

void frmMain::LayoutCommandPanel(int top, bool intoFlow)
{
    // One panel serves three hosts: the slot in the flow chart while the chart is active, the
    // dock, or the floating window. Just one host is shown at a time, and none when the user has
    // closed the panel.
    if (!m_oMenu || !Picture2) return;
    const bool closed = Picture2->property("closedByUser").toBool();
    auto moveTo = [this](QWidget* host) {
        if (m_oMenu->parentWidget() == host) return;
        if (host == Picture2) Picture2->setWidget(m_oMenu);
        else {
            // The dock has to let go of the panel before it gets a new parent. The new host must
            // already have a layout, because the panel is added to it at once.
            if (m_oMenu->parentWidget() == Picture2) Picture2->setWidget(nullptr);
            m_oMenu->setParent(host);
            host->layout()->addWidget(m_oMenu);
        }
        // Giving a widget a new parent hides it, so it needs an explicit show after the move.
        m_oMenu->show();
    };
    Q_UNUSED(top);
    if (intoFlow && flow) {
        moveTo(flow->panelSlot);
        flow->panelSlot->setVisible(!closed);
        Picture2->hide();
        if (floatWin) floatWin->hide();
        // In the flow chart the panel has no pinned or floating form, so its pin button and the
        // F12 item are both switched off.
        m_oMenu->ShowButton(false, 2);
        SetMenuState(false);
        return;
    }
    if (flow) flow->panelSlot->hide();
    const bool maximised = isMaximized();
    m_oMenu->ShowButton(maximised, 2);
    SetMenuState(maximised);
    // The floating form is used only in a maximised frame with the panel not pinned. In the
    // remaining cases the panel sits in the dock.
    if (!maximised || pinned_ || !floatWin) {
        moveTo(Picture2);
        Picture2->setVisible(!closed);
        if (floatWin) floatWin->hide();
    } else {
        moveTo(floatWin);
        Picture2->hide();
        // Parks the floating window so that one pixel column stays inside the work area: with a
        // width of 190 it starts at -189 and ends at 0. That strip is what the user can still
        // reach with the mouse.
        floatWin->setGeometry(1 - panelWidth_, 0, panelWidth_, MDIClient->height());
        floatWin->setVisible(!closed);
        floatWin->raise();
        SetMenuState(true);
    }
}

void frmMain::TogglePanelPinned()
{
    // Clearing the mark first is what brings back a panel the user has closed; the layout run by
    // SetPanelPinned would otherwise keep it hidden.
    if (Picture2) Picture2->setProperty("closedByUser", false);
    SetPanelPinned(!IsPanelPinned());
    if (flow) flow->update();
}

void frmMain::SetPanelPinned(bool pinned)
{
    pinned_ = pinned;
    // The layout depends on which window is active, so it is worked out again here and not taken
    // from an earlier call.
    QMdiSubWindow* active = MDIClient->activeSubWindow();
    const bool intoFlow = active && flow && active->widget() == flow;
    LayoutCommandPanel(intoFlow ? flow->GetTitleHeight() : 0, intoFlow);
    barDispFloat->setChecked(pinned_);
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FitFlowWindow();
}

void frmMain::ArrangeWindows(Arrange how)
{
    QList<QMdiSubWindow*> windows, icons;
    for (QMdiSubWindow* w : MDIClient->subWindowList(QMdiArea::CreationOrder)) {
        // The flow window is the desktop and takes no part in arranging. Minimised windows are
        // collected apart, because tiling and cascading leave them alone.
        if ((flow && w->widget() == flow) || !w->isVisible()) continue;
        (w->isMinimized() ? icons : windows) << w;
    }
    const QRect area = MDIClient->viewport()->rect();
    if (how == Arrange::Icons) {
        // Minimised windows in a row along the bottom edge.
        int x = 0;
        for (QMdiSubWindow* w : icons) {
            const QSize sz = w->size();
            w->move(x, area.height() - sz.height());
            x += sz.width();
        }
    } else if (!windows.isEmpty()) {
        const int n = int(windows.size());
        // A maximised window has to return to its normal state first, or the geometry set below
        // would not show.
        for (QMdiSubWindow* w : windows)
            if (w->isMaximized()) w->showNormal();
        if (how == Arrange::Cascade) {
            const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()));
            // Each window loses one step for each of the others but keeps at least two thirds of
            // the area. With an area of 900 by 600, a step of 30 and four windows, the size is 810
            // by 510.
            const int wd = std::max(area.width() * 2 / 3, area.width() - step * (n - 1));
            const int ht = std::max(area.height() * 2 / 3, area.height() - step * (n - 1));
            for (int i = 0; i < n; ++i) {
                // The offset wraps before a window would leave the area. In the example the free
                // space is 90, giving offsets 0, 30, 60 and 90. With twenty windows the size is
                // 600 by 400, the modulus 201, and the eighth window starts at 210 % 201 = 9.
                const int off = (i * step) % std::max(step, std::min(area.width() - wd, area.height() - ht) + 1);
                windows[i]->setGeometry(off, off, std::min(wd, area.width() - off), std::min(ht, area.height() - off));
                windows[i]->raise();
            }
        } else {
            // 水平平铺: the windows side by side, each of the full height; 垂直平铺: one above the
            // other, each across the full width.
            const bool sideBySide = how == Arrange::TileHorizontal;
            const int total = sideBySide ? area.width() : area.height();
            for (int i = 0; i < n; ++i) {
                // Both edges are computed from the total, so rounding leaves neither gaps nor
                // overlaps: a width of 1000 for three windows gives 0 to 333, 333 to 666 and 666
                // to 1000.
                const int a = total * i / n, b = total * (i + 1) / n;
                windows[i]->setGeometry(sideBySide ? QRect(a, 0, b - a, area.height()) : QRect(0, a, area.width(), b - a));
            }
        }
    }
    // Brings the desktop back to the full area in case arranging has disturbed it.
    FitFlowWindow();
}

void frmMain::FitFlowWindow()
{
    if (flow && flow->parentWidget()) {
        QWidget* sub = flow->parentWidget();
        if (sub->isMinimized()) sub->showNormal();
        // The comparison avoids a needless geometry change, which would raise new move and resize
        // events and queue another fit through eventFilter.
        if (sub->geometry() != MDIClient->viewport()->rect()) sub->setGeometry(MDIClient->viewport()->rect());
    }
    if (floatWin && floatWin->isVisible()) floatWin->resize(panelWidth_, MDIClient->height());
}

void frmMain::FitWorkWindows(const QSize& oldSize)
{
    const QRect area = MDIClient->viewport()->rect();
    const QRect before(QPoint(0, 0), oldSize);
    // An empty area, as while the frame is being minimised, gives no usable target, and fitting to
    // it would shrink the windows to nothing.
    if (area.isEmpty()) return;
    for (QMdiSubWindow* w : MDIClient->subWindowList(QMdiArea::CreationOrder)) {
        if ((flow && w->widget() == flow) || w->isHidden() || w->isMaximized() || w->isMinimized()) continue;
        const QRect g = w->geometry();
        QRect fit = g;
        // A window that exactly filled the old area is taken as meant to fill it, so it grows or
        // shrinks along with the new one.
        if (g == before) {
            fit = area;
        } else if (before.isValid() && before.contains(g) && !area.contains(g)) {
            // Applies to a window that lay wholly inside the old area and no longer fits. It is
            // made smaller only if needed and then moved: going from 1000 by 700 to 800 by 600, a
            // window of 300 by 400 at 600,100 keeps its size and moves to 500,100.
            fit.setWidth(std::min(g.width(), area.width()));
            fit.setHeight(std::min(g.height(), area.height()));
            fit.moveLeft(std::max(0, std::min(fit.left(), area.right() - fit.width() + 1)));
            fit.moveTop(std::max(0, std::min(fit.top(), area.bottom() - fit.height() + 1)));
        }
        if (fit != g) w->setGeometry(fit);
    }
}

void frmMain::noteActivated(QMdiSubWindow* w)
{
    if (!w || (flow && w->widget() == flow)) return;
    // Keeps the most recently used window first and each window once. Entries of deleted windows
    // have become null and are dropped on the way.
    activated_.removeAll(nullptr);
    activated_.removeAll(QPointer<QMdiSubWindow>(w));
    activated_.prepend(w);
    // From its first activation on, a work window is watched by eventFilter, which needs its Close
    // and Hide events. The property marks windows that are already watched.
    if (!w->property("glCloseWatched").toBool()) {
        w->setProperty("glCloseWatched", true);
        w->installEventFilter(this);
    }
}

void frmMain::activateNextWork(QMdiSubWindow* closed)
{
    closingActive_ = nullptr;
    auto* desk = flow ? qobject_cast<QMdiSubWindow*>(flow->parentWidget()) : nullptr;
    QMdiSubWindow* next = nullptr;
    for (const QPointer<QMdiSubWindow>& p : std::as_const(activated_)) {
        // Takes the most recently used window that can still be worked in. The closing window
        // itself, hidden or minimised ones and those no longer in this area are passed over.
        if (p && p != closed && p->mdiArea() == MDIClient && !p->isHidden() && !p->isMinimized()) {
            next = p;
            break;
        }
    }
    // With no other work window left, the flow chart comes to the front.
    if (!next) next = desk;
    if (!next) return;
    if (MDIClient->activeSubWindow() != next) MDIClient->setActiveSubWindow(next);
    next->raise();
}

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == MDIClient->viewport() && e->type() == QEvent::Resize) {
        FitFlowWindow();
        // The old size comes from the event itself, because the viewport already has its new size
        // by now.
        FitWorkWindows(static_cast<QResizeEvent*>(e)->oldSize());
    }
    // A work window that closes while active hands over to the one active before it, not to
    // whatever the area picks (the desktop would hide the books still open).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && (!flow || sub->widget() != flow)) {
        // Close is only a request and may be refused, so it just records which active window is
        // closing. The hand-over waits for the Hide that follows when the window really goes.
        if (e->type() == QEvent::Close) closingActive_ = MDIClient->activeSubWindow() == sub ? sub : nullptr;
        else if (e->type() == QEvent::Hide && sub->isHidden() && closingActive_ == sub) activateNextWork(sub);
    }
    // The desktop keeps the full client area whatever the work windows do (tiling, cascading,
    // maximising and restoring): any other geometry is put right once the event is through.
    if (flow && watched == flow->parentWidget()
        && (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::WindowStateChange)
        && !fitQueued_) {
        // One tiling can raise several events in a row; the flag folds them into a single fit. It
        // is cleared before the fit, so a change made afterwards can queue a new one.
        fitQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            fitQueued_ = false;
            FitFlowWindow();
        });
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        // Whether the frame is maximised decides between the dock and the floating panel, so a
        // change of state has to lay out the panel again.
        QMdiSubWindow* active = MDIClient->activeSubWindow();
        const bool intoFlow = active && flow && active->widget() == flow;
        LayoutCommandPanel(intoFlow ? flow->GetTitleHeight() : 0, intoFlow);
    }
}

void frmMain::showCalendar()
{
    ShowAccCalendar(this);
}

void frmMain::showNotebook()
{
    if (!gLoginObj) return;
    ui::ShowNotebook(gLoginObj->SysConnection(), gLoginObj->UserId(), gLoginObj->UserName(), QDate::currentDate(), this);
}

void frmMain::showCalculator()
{
    ShowCalculator(this);
}

void frmMain::switchToolbarStyle()
{
    giTbStyle = giTbStyle == 0 ? 1 : 0;
    mnuSwitchTb->setText(giTbStyle == 0 ? QStringLiteral("显示大按钮") : QStringLiteral("显示文本按钮"));
    // Style 0 is stored as 1 and style 1 as 2, which is the form Load reads back at the next
    // start.
    WriteToolbarStyle(giTbStyle == 0 ? 1 : 2);
    ApplyToolbarStyleEverywhere(giTbStyle);
}

void frmMain::contextHelp()
{
    // The key F1 goes to the window in front: a work window answers with its own help, the
    // desktop with the index.
    QMdiSubWindow* sub = MDIClient->activeSubWindow();
    QWidget* w = sub ? sub->widget() : nullptr;
    if (!w || w == flow) return showHelpContents();
    // The key goes to the widget that has the focus inside the work window, so a field can answer
    // with help of its own.
    QWidget* to = w->focusWidget() ? w->focusWidget() : w;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // While the key is on its way this item's own F1 must not take it back.
    barHelp->setEnabled(false);
    QApplication::sendEvent(to, &f1);
    barHelp->setEnabled(true);
    // An ignored key passes up through the parent widgets. Only when none of them takes it does
    // the window's rHelp command get its turn, and after that the general window help.
    if (f1.isAccepted()) return;
    if (auto* book = dynamic_cast<BookCommands*>(w); book && book->runCommand(QStringLiteral("rHelp"))) return;
    ui::showWindowHelp(w);
}

void frmMain::showHelpContents()
{
    showHelp(this, {});
}

void frmMain::showHelp(QWidget* from, const QString& topic)
{
    // Help pages live in the program's folder ("help/总账.html", a topic as its anchor); without
    // them the built-in index page is shown. The window belongs to the window that asked, so a
    // modal window's help is not blocked by it.
    const QString name = gstrSysID == QLatin1String("GF") ? QStringLiteral("集团财务") : QStringLiteral("总账");
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + name + QStringLiteral(".html");
    // A window that asked but is no longer visible cannot carry the help dialog, so the main frame
    // takes its place.
    QWidget* over = from && from->window()->isVisible() ? from->window() : this;
    auto* dlg = new QDialog(over);
    dlg->setObjectName(QStringLiteral("frmHelp"));
    dlg->setProperty("topic", topic);
    // Each call opens a new dialog that deletes itself when closed, so no pointer to it is kept.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("Norvale") + gstrTitle + QStringLiteral("系统帮助"));
    auto* lay = new QVBoxLayout(dlg);
    auto* view = new QTextBrowser(dlg);
    view->setObjectName(QStringLiteral("helpView"));
    if (QFileInfo::exists(file)) {
        QUrl url = QUrl::fromLocalFile(file);
        // The topic selects an anchor in the page. An empty one leaves the page at its beginning.
        if (!topic.isEmpty()) url.setFragment(topic);
        view->setSource(url);
    } else {
        view->setHtml(builtInHelpIndex(name));
    }
    lay->addWidget(view);
    dlg->resize(640, 520);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

void frmMain::showAbout()
{
    ui::MsgBox(QStringLiteral("Tarn-") + gstrTitle + QStringLiteral("\n版本 ") + QCoreApplication::applicationVersion(),
               ui::vbInformation, QStringLiteral("关于Norvale") + gstrTitle + QStringLiteral("系统"));
}

// ---------------------------------------------------------------- shutdown

bool frmMain::QueryUnload()
{
    const bool gf = gstrSysID == QLatin1String("GF");
    // Asked before the exit question, so a running operation blocks the exit whatever the user
    // would answer.
    if (gbCanExit != -1) {
        ui::MsgBox(gf ? QStringLiteral("请停止正在运行的操作，再退出集团财务！") : QStringLiteral("请停止正在运行的操作，再退出总账！"),
                   ui::vbOKOnly, gf ? QStringLiteral("集团财务") : QStringLiteral("总账"));
        return false;
    }
    if (ui::MsgBox(gf ? QStringLiteral("是否退出集团财务系统") : QStringLiteral("是否退出总账系统"), int(ui::vbQuestion) | int(ui::vbYesNo),
                   gf ? QStringLiteral("集团财务") : QString()) != ui::vbYes)
        return false;
    Timer1->stop();
    Timer2->stop();
    stopListReturns();
    // Give the panel back to the main window.
    if (m_oMenu && Picture2 && m_oMenu->parentWidget() != Picture2) {
        // The dock takes the panel back before the windows close, so that the panel is not left
        // inside the floating window or the flow chart.
        Picture2->setWidget(m_oMenu);
        if (floatWin) floatWin->hide();
    }
    return CloseAllWindow();
}

bool frmMain::CloseAllWindow()
{
    // The comprehensive list goes too, though its query windows are still open as it closes;
    // a window refusing to close leaves it as the user's close would.
    QPointer<books::compmc::frmSynDl> list = books::compmc::openSynList();
    if (list) list->closeForGood = true;
    const auto refused = [&list] {
        // Once a window has refused, the program goes on running, so the list must behave again as
        // it does for an ordinary close.
        if (list) list->closeForGood = false;
        return false;
    };
    for (QMdiSubWindow* w : MDIClient->subWindowList(QMdiArea::CreationOrder)) {
        // The flow chart stays open: it is the desktop and is needed again if the program goes on
        // or a new login follows.
        if (flow && w->widget() == flow) continue;
        // Stops at the first refusal. Windows closed before that one stay closed.
        if (!w->close()) return refused();
    }
    // The second pass takes windows outside the work area, such as separate ledgers and dialogs.
    // The frame itself and the wait window are left out.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || w == ui::waitWindow()) continue;
        if (!w->close()) return refused();
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // After Unload there is nothing left to ask or save. This is the path taken when
    // endAfterFailedStart closes the frame.
    if (unloaded_) {
        e->accept();
        return;
    }
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    Unload();
    e->accept();
}

void frmMain::Unload()
{
    // Set first, so that a close or the destructor coming later does not run these steps again.
    unloaded_ = true;
    WriteToolbarStyle(giTbStyle == 0 ? 1 : 2);
    WriteMainGeometry(saveGeometry());
    // The session ends first: it releases this station's tasks and reservations on the
    // company connection before that connection closes.
    if (gLoginObj) {
        // Exceptions are swallowed here and below, because a failure in one step must not keep the
        // following ones from running during exit.
        try {
            gLoginObj->ShutDown();
        } catch (...) {
        }
    }
    if (gSysObj) {
        try {
            if (gSysObj->AccConn() && gSysObj->AccConn()->isOpen()) gSysObj->AccConn()->Close();
        } catch (...) {
        }
        // This gives up the frame's share of the session. It follows the login's shutdown, which
        // still needs the company connection.
        gSysObj.reset();
    }
    gLoginObj.reset();
    common::CloseClientPrintDb();
    // The menu tree and the data rights belong to the ended session and go with it. Code that
    // tests gMenuTree for null then does nothing.
    gMenuTree.reset();
    gDataAuthObj.reset();
}

} // namespace gl

#pragma once
// The MDI main window: session start, status bar, menus, command panel, flow window,
// command dispatch by FunctionId, re-login and quick login, shutdown.
#include "platform/db/DbSettings.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace gl {

namespace ui { class CMenu; }
namespace shell { struct FunctionRow; }
class frmFlow;
class frmFloat;

// "有其它功能正在使用": a command came while another function still runs.
void ShowOtherFunctionRunning();
// The right a function of the menu needs (its FunctionId, "GF" ids in group finance)
// and whether the operator holds it, asked without a message.
QString FunctionRightId(const shell::FunctionRow& row);
bool FunctionRightHeld(const QString& rightId);

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(const DbSettings& settings, QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's load: login (portal fields from the command line, else the dialog), session,
    // option rows, menus, command panel and flow window. Sets gbLoadFailed.
    // portalPassword stands in for an empty password field of a portal launch.
    void Load(const QString& commandLine, const QString& portalPassword = {});
    // Start date check and the five panels; false when the general ledger has no start date
    // (the session is then shut down and the program must end).
    bool InitStatusBar();
    // Shows the window where the operator left it (kept in the settings), else maximised on
    // the screen's working area.
    void showPlaced();
    void InitSysStartDate();
    static QDate GetPeriodStart(const QString& acc, int year, int month);
    void upDb();
    void LoadZBMsgOption();
    void InitCustomReports();
    Q_INVOKABLE void CallDispCusSup();
    void SetMenuState(bool enabled);
    void applyIndustryCaptions();

    // Dispatch.
    void OnCommand(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId, const QString& cCmdLine);
    void CallExec(const QString& id);
    bool isBusy() const { return busy_; }

    // Login flows.
    void Relogin();
    void QuickLogin();
    void ReloadDesktopAfterLogin();
    // Supervisor: clears the locks and reservations left by sessions that are gone.
    void ClearStaleLocks();

    // Shutdown: true when every other window was closed.
    bool CloseAllWindow();
    // QueryUnload without the close itself (tests); true when closing may go on.
    bool QueryUnload();

    // Desktop.
    void LayoutCommandPanel(int top, bool intoFlow);
    void SetPanelPinned(bool pinned);
    // 显示命令窗口 (F12, also from the desktop while the item is disabled there): pins or frees
    // the command panel.
    void TogglePanelPinned();
    void FitFlowWindow();
    // Work windows that filled the client area keep filling it when it changes size (the
    // command panel shown or hidden); the others that lay inside it are pulled back inside.
    void FitWorkWindows(const QSize& oldSize);
    // 窗口 menu: the work windows are arranged; the desktop (flow window) keeps the whole
    // client area behind them.
    enum class Arrange { Cascade, TileHorizontal, TileVertical, Icons };
    void ArrangeWindows(Arrange how);
    bool IsPanelPinned() const { return pinned_; }
    void showCalendar();
    void showNotebook();
    void showCalculator();

    QMdiArea* MDIClient = nullptr;
    QDockWidget* Picture2 = nullptr;   // host of the command panel
    ui::CMenu* m_oMenu = nullptr;
    QLabel* StBarPanel[5] = {};
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    frmFlow* flow = nullptr;
    frmFloat* floatWin = nullptr;

    QMenu* mnuFile = nullptr;
    QMenu* mnuTool = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* barCXZC = nullptr;
    QAction* barKSDL = nullptr;
    QAction* barExit = nullptr;
    QAction* barJSB = nullptr;
    QAction* barJSQ = nullptr;
    QAction* barKJRL = nullptr;
    QAction* barClear = nullptr;
    QAction* barCustom = nullptr;
    QAction* barPMBH = nullptr;
    QAction* barTileHor = nullptr;
    QAction* barTileVer = nullptr;
    QAction* barCascade = nullptr;
    QAction* barArrange = nullptr;
    QAction* mnuSwitchTb = nullptr;
    QAction* barStatus = nullptr;
    QAction* barDispFloat = nullptr;
    QAction* barHelp = nullptr;
    QAction* barContents = nullptr;
    QAction* barOnWeb = nullptr;
    QAction* barAbout = nullptr;
    // Action of a FunctionId in the hidden menus (null when none).
    QAction* functionAction(const QString& glId) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildStatusBar();
    void buildDesktop();
    bool login(const QString& commandLine, const QString& portalPassword);
    bool openSession();
    // Every window open now keeps the session it was opened on (a quick login leaves them).
    void holdOpenWindowsOnSession();
    // The new session cannot be used: its login ends and so does the program.
    void endAfterFailedStart();
    void runFunction(const QString& id);
    void runVoucher(const QString& id, const shell::FunctionRow& row);
    void notAvailable(const QString& id, const QString& caption);
    void launch(const QString& id, const QString& caption, bool withWait);
    void bookClearing();
    void switchToolbarStyle();
    void contextHelp();
    void stopListReturns();
    void showHelpContents();
    // The help window at a topic, over the window that asked (the main window when none).
    void showHelp(QWidget* from, const QString& topic);
    void showAbout();
    void Unload();
    // Where the operator left the window, else the screen's working area; true when a kept
    // place was taken.
    bool placeOnScreen();

    DbSettings settings_;
    bool placed_ = false;
    bool busy_ = false;
    bool pinned_ = false;
    bool fitQueued_ = false;
    int panelWidth_ = 190; // command panel width: its widest caption
    bool unloaded_ = false;
    // Work windows, most recently active first; the window whose close is under way while active.
    QList<QPointer<QMdiSubWindow>> activated_;
    QPointer<QMdiSubWindow> closingActive_;
    void noteActivated(QMdiSubWindow* w);
    void activateNextWork(QMdiSubWindow* closed);
    QList<QAction*> functionActions_;
};

// The running main window (null before and after it).
extern frmMain* gMainForm;

} // namespace gl

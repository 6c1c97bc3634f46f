#pragma once
// Program-wide state of the shell, read by the windows of every area of the program.
#include "platform/ui/MenuTree.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <memory>

class QMdiArea;
class QWidget;

namespace gl {

class LoginObject;
class SysObject;
class DataAuth;

extern QString gstrAppMode;      // always "ZZ"
extern QString gstrSysID;        // "GL", or "GF" when the login made the session group finance
extern QString gstrTitle;        // "总账"
extern int giResLang;
extern int gbLoadFailed;         // -1 when the main window's load failed
extern int gbCanExit;            // -1 = no long computation runs; 0 while one runs
// A long computation runs while it lives: gbCanExit is 0 (the program refuses to close), and
// back as it was afterwards, also when the computation throws.
class CanExitGuard {
public:
    CanExitGuard() : was_(gbCanExit) { gbCanExit = 0; }
    ~CanExitGuard() { gbCanExit = was_; }
    CanExitGuard(const CanExitGuard&) = delete;
    CanExitGuard& operator=(const CanExitGuard&) = delete;

private:
    int was_;
};
extern int gbFromPortal;         // -1 after a "-L{" launch
extern int gbLinkOpened;         // -1 after a command through the local link
extern int giTbStyle;            // 0 text buttons, 1 large buttons
extern int gbytTdPaperKind;      // continuous-paper kind 0..6
extern int giZBMsg;              // option iZBMsg
extern int gbUnpostShown;        // undo-posting command shown in the panel
extern int gbCtlStlCust;         // customers accounted in the general ledger
extern int gbCtlStlProvid;       // suppliers accounted in the general ledger
extern int gbCondCancel;         // condition dialogs: -1 when cancelled
extern QDate gdtGLStart;         // start of the general ledger in this set
extern QString gvTdWidth, gvTdHeight, gvTdWidth1, gvTdHeight1, gvTdWidth2, gvTdHeight2;
extern long glJeColWidth, glZyColWidth, glHlColWidth, glWbColWidth, glSlColWidth, glDjColWidth;

extern const QColor glWhiteColor;
extern const QColor glGrayColor;
extern const QColor glSelColor;
extern const QColor glMarkColor;
// A grid's selection in glSelColor behind black text.
void SetSelColors(QWidget* grid);

extern std::shared_ptr<SysObject> gSysObj;
extern std::shared_ptr<LoginObject> gLoginObj;
extern ui::MenuTreePtr gMenuTree;
extern std::shared_ptr<DataAuth> gDataAuthObj;   // record-level data rights

// The main window and its MDI client, as the shell set them (null before and after it).
QWidget* MainWindow();
QMdiArea* MdiClient();
void SetMainWindow(QWidget* window, QMdiArea* client);

// The session a window was opened on, kept alive with the window: a quick login leaves the
// open windows working on their own set while gSysObj moves on. The window's children share it.
void HoldSession(QObject* window, std::shared_ptr<SysObject> sys);
// The session held by w or the nearest of its parents (null when none is held).
std::shared_ptr<SysObject> HeldSession(const QObject* w);
// Whether w was opened on a session other than the current one: the current session's commands
// open windows of their own beside it instead of taking it over.
bool OfAnotherSession(const QObject* w);
// The session the running command works on: the one a command scope names (SessionScope), else
// the one held by the window that has the keyboard, else the program's (gSysObj). The lookups
// that take no session (names, references) go by it, so a window left open from an earlier
// login reads its own set.
std::shared_ptr<SysObject> ActiveSession();
// The session a SessionScope names (null outside any).
std::shared_ptr<SysObject> ScopedSession();
// While alive, ScopedSession() and ActiveSession() are sys (null: unchanged).
class SessionScope {
public:
    explicit SessionScope(std::shared_ptr<SysObject> sys);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    std::shared_ptr<SysObject> was_;
};

// Creates gDataAuthObj for the current session.
void CreateDataAuth();

// "GL" or "GF" variant of a FunctionId for the current mode.
QString sysFunctionId(const QString& glId);

} // namespace gl

/*
 * Holds the program-wide state and answers which login session a piece of code works on.
 * HoldSession() ties a session to a window through a child object, HeldSession() finds it again by
 * walking up the parents, and ActiveSession() picks between the scope's session, the held one and
 * gSysObj. The state has no locks and the lookups ask QApplication for widgets, so they belong on
 * the GUI thread.
 */
#include "common/core/Globals.h"

#include "platform/login/LoginObject.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/db/DbConnection.h"

#include <QApplication>
#include <QMdiArea>
#include <QPalette>
#include <QWidget>
#include <QPointer>

namespace gl {

QString gstrAppMode = QStringLiteral("ZZ");
QString gstrSysID = QStringLiteral("GL");
QString gstrTitle = QStringLiteral("总账");
int giResLang = 1;
int gbLoadFailed = 0;
int gbCanExit = -1;
int gbFromPortal = 0;
int gbLinkOpened = 0;
int giTbStyle = 0;
int gbytTdPaperKind = 0;
int giZBMsg = 0;
int gbUnpostShown = 0;
int gbCtlStlCust = 0;
int gbCtlStlProvid = 0;
int gbCondCancel = 0;
QDate gdtGLStart;
QString gvTdWidth, gvTdHeight, gvTdWidth1, gvTdHeight1, gvTdWidth2, gvTdHeight2;
long glJeColWidth = 0, glZyColWidth = 0, glHlColWidth = 0, glWbColWidth = 0, glSlColWidth = 0, glDjColWidth = 0;

const QColor glWhiteColor(255, 255, 255);
const QColor glGrayColor(205, 208, 215);
const QColor glSelColor(247, 237, 236);
const QColor glMarkColor(238, 238, 214);

std::shared_ptr<SysObject> gSysObj;
std::shared_ptr<LoginObject> gLoginObj;
ui::MenuTreePtr gMenuTree;
std::shared_ptr<DataAuth> gDataAuthObj;

namespace {
// QPointer turns null when its widget is destroyed, so MainWindow() and MdiClient() then give null
// and not a dangling pointer.
QPointer<QWidget> g_mainWindow;
QPointer<QMdiArea> g_mdiClient;
} // namespace

QWidget* MainWindow() { return g_mainWindow; }

void SetSelColors(QWidget* grid)
{
    QPalette p = grid->palette();
    p.setColor(QPalette::Highlight, glSelColor);
    p.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(p);
}
QMdiArea* MdiClient() { return g_mdiClient; }

void SetMainWindow(QWidget* window, QMdiArea* client)
{
    g_mainWindow = window;
    g_mdiClient = client;
}

namespace {
// A window's hold on the session it was opened on; it goes with the window.
class SessionHold : public QObject {
public:
    SessionHold(QObject* owner, std::shared_ptr<SysObject> sys) : QObject(owner), sys_(std::move(sys))
    {
        setObjectName(QStringLiteral("SessionHold"));
    }
    std::shared_ptr<SysObject> sys_;
};

SessionHold* holdOf(const QObject* o)
{
    // Looks at direct children alone; HeldSession() does the climbing.
    for (QObject* c : o->children())
        if (auto* h = dynamic_cast<SessionHold*>(c)) return h;
    return nullptr;
}
} // namespace

void HoldSession(QObject* window, std::shared_ptr<SysObject> sys)
{
    if (!window) return;
    // A later call swaps the session inside the existing hold. A null sys empties the hold but
    // leaves it in place, and HeldSession() then stops there with null without asking the parents.
    if (SessionHold* h = holdOf(window)) {
        h->sys_ = std::move(sys);
        return;
    }
    if (sys) new SessionHold(window, std::move(sys));
}

std::shared_ptr<SysObject> HeldSession(const QObject* w)
{
    for (const QObject* o = w; o; o = o->parent())
        if (const SessionHold* h = holdOf(o)) return h->sys_;
    return nullptr;
}

bool OfAnotherSession(const QObject* w)
{
    const std::shared_ptr<SysObject> held = HeldSession(w);
    return held && held != gSysObj;
}

namespace {
std::shared_ptr<SysObject>& scopedSession()
{
    static std::shared_ptr<SysObject> s;
    return s;
}
} // namespace

SessionScope::SessionScope(std::shared_ptr<SysObject> sys) : was_(scopedSession())
{
    if (sys) scopedSession() = std::move(sys);
}

// Scopes nest: each puts back what it found, so they must end in reverse order of creation, as
// locals do.
SessionScope::~SessionScope() { scopedSession() = std::move(was_); }

std::shared_ptr<SysObject> ScopedSession() { return scopedSession(); }

std::shared_ptr<SysObject> ActiveSession()
{
    if (const std::shared_ptr<SysObject>& s = scopedSession()) return s;
    // A modal dialog is asked first because it blocks the windows behind it; the active window is
    // the last resort when no widget has the focus.
    const QWidget* at = QApplication::activeModalWidget();
    if (!at) at = QApplication::focusWidget();
    if (!at) at = QApplication::activeWindow();
    if (at)
        if (std::shared_ptr<SysObject> held = HeldSession(at)) return held;
    return gSysObj;
}

void CreateDataAuth()
{
    gDataAuthObj = std::make_shared<DataAuth>();
    // Without a connected login the object exists but Init() has not run on it.
    if (gLoginObj && gLoginObj->Connection())
        gDataAuthObj->Init(gLoginObj->Connection(), gLoginObj->UserId(), gLoginObj->IsAdmin());
}

QString sysFunctionId(const QString& glId)
{
    // In GF mode GL0209 becomes GF0209; an id with another prefix passes unchanged.
    if (gstrSysID == QLatin1String("GF") && glId.startsWith(QLatin1String("GL")))
        return QStringLiteral("GF") + glId.mid(2);
    return glId;
}

} // namespace gl

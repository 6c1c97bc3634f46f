#pragma once
// What the book windows need of the running program, handed over once at start-up by the
// book registration (so the books include nothing of the shell): the session, the task
// check, the help viewer and the place where windows open.
#include "common/core/Globals.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::books {

struct BookServices {
    std::function<std::shared_ptr<SysObject>()> session;
    std::function<std::shared_ptr<LoginObject>()> login;
    // "GL", or "GF" in group finance.
    std::function<QString()> systemId;
    // op -1 begin, 0 end (the task check of the program).
    std::function<bool(const QString& functionId, int op)> taskCheck;
    // The same in the session a window was opened on, when that is not the current one.
    std::function<bool(const QString& functionId, int op, SysObject* session)> sessionTaskCheck;
    std::function<void(const QString& topic)> help;
    // Opens a book window as an MDI child of the main window, or brings the open one forward:
    // shown, active, on top and at the work area's size.
    std::function<void(QWidget* window)> showWindow;
};
BookServices& bookServices();

// The session books work on: the window's own while one of its commands runs, else the
// program's current one.
std::shared_ptr<SysObject> bookSession();
// The program's current session, whichever window runs.
std::shared_ptr<SysObject> programSession();
// While alive, bookSession() is sys (null: unchanged). A window left open from an earlier login
// runs its commands, their dialogs and the windows they open on its own set and year; the
// lookups of the common services go by the same session.
using BookSessionScope = SessionScope;
// w when it works on bookSession() (or has no session), else null: a book's open window left
// from an earlier login is not the one the current session's commands fill.
template <class W>
W* ofBookSession(W* w)
{
    if (!w || !w->session()) return w;
    const std::shared_ptr<SysObject> s = bookSession();
    return !s || w->session() == s.get() ? w : nullptr;
}

// The open windows of a book that keeps one window per session: a window left open from an
// earlier login stays its set's while the current session opens one of its own beside it.
template <class W>
class SessionWindows {
public:
    // The window of bookSession() (a window without a session belongs to every one), the
    // latest opened first; null when none is open.
    W* open() const
    {
        for (auto it = list_.crbegin(); it != list_.crend(); ++it)
            if (W* w = ofBookSession(it->data())) return w;
        return nullptr;
    }
    void add(W* w)
    {
        remove(w);
        list_.append(QPointer<W>(w));
    }
    void remove(W* w)
    {
        list_.removeIf([w](const QPointer<W>& p) { return p.isNull() || p.data() == w; });
    }

private:
    QList<QPointer<W>> list_;
};

// Begins (-1) or ends (0) a task; true when there is no task check (tests).
bool bookTask(const QString& functionId, int op);
// The same for a window of session sys: a window left open from an earlier login ends its task
// in that login's session.
bool bookTask(const QString& functionId, int op, SysObject* sys);
// The operator of the session is the set's supervisor, whom data rights do not bind (the
// login's word; without a login, the session's).
bool bookAdminLogin(const SysObject* sys);
// Shows a book window through the program, or on its own when there is none. Used for a new
// window and for one a query reuses: either way it ends visible, active and on top.
void showBookWindow(QWidget* window);

} // namespace gl::books

/*
 * Reaches the program through the hooks in one shared BookServices object and chooses which login
 * a book works in. A scoped session comes before the program's own, and a task or administrator
 * question about a session other than the program's goes to that session when it can.
 */
#include "books/frame/BookServices.h"

#include "common/core/Globals.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QWidget>

namespace gl::books {

BookServices& bookServices()
{
    static BookServices s;
    return s;
}

std::shared_ptr<SysObject> programSession()
{
    return bookServices().session ? bookServices().session() : nullptr;
}

std::shared_ptr<SysObject> bookSession()
{
    if (std::shared_ptr<SysObject> s = ScopedSession()) return s;
    return programSession();
}

bool bookTask(const QString& functionId, int op)
{
    if (functionId.isEmpty()) return true;
    // A command of a window of an earlier login begins and ends its tasks in that login.
    if (const std::shared_ptr<SysObject> s = ScopedSession(); s && bookServices().sessionTaskCheck && s != programSession())
        return bookServices().sessionTaskCheck(functionId, op, s.get());
    if (!bookServices().taskCheck) return true;
    return bookServices().taskCheck(functionId, op);
}

bool bookTask(const QString& functionId, int op, SysObject* sys)
{
    if (functionId.isEmpty() || !sys || sys == programSession().get() || !bookServices().sessionTaskCheck)
        return bookTask(functionId, op);
    return bookServices().sessionTaskCheck(functionId, op, sys);
}

bool bookAdminLogin(const SysObject* sys)
{
    // A window of an earlier login goes by that login's word.
    if (sys && sys->Login() && sys != programSession().get()) return sys->Login()->IsAdmin();
    // Without a login from the hook the user's IsMaster decides, and without a session either the
    // answer is false.
    auto login = bookServices().login ? bookServices().login() : nullptr;
    return login ? login->IsAdmin() : (sys && sys->CurUser().IsMaster);
}

void showBookWindow(QWidget* window)
{
    if (!window) return;
    if (bookServices().showWindow) bookServices().showWindow(window);
    else window->show();
    window->raise();
    window->activateWindow();
    // Focus already inside the window stays on its control; with no focus widget isAncestorOf
    // gives false and the window takes the focus.
    if (!window->isAncestorOf(QApplication::focusWidget())) window->setFocus();
}

} // namespace gl::books

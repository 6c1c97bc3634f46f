#pragma once
// What the book windows need of the running program, handed over once at start-up by the
// book registration (so the books include nothing of the shell): the session, the task
// check, the help viewer and the place where windows open.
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
    std::function<void(const QString& topic)> help;
    // Opens a book window as an MDI child of the main window, or brings the open one forward:
    // shown, active, on top and at the work area's size.
    std::function<void(QWidget* window)> showWindow;
};
BookServices& bookServices();

std::shared_ptr<SysObject> bookSession();
// Begins (-1) or ends (0) a task; true when there is no task check (tests).
bool bookTask(const QString& functionId, int op);
// The operator of the session is the set's supervisor, whom data rights do not bind (the
// login's word; without a login, the session's).
bool bookAdminLogin(const SysObject* sys);
// Shows a book window through the program, or on its own when there is none. Used for a new
// window and for one a query reuses: either way it ends visible, active and on top.
void showBookWindow(QWidget* window);

} // namespace gl::books

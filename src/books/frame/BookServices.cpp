#include "books/frame/BookServices.h"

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

std::shared_ptr<SysObject> bookSession()
{
    return bookServices().session ? bookServices().session() : nullptr;
}

bool bookTask(const QString& functionId, int op)
{
    if (functionId.isEmpty() || !bookServices().taskCheck) return true;
    return bookServices().taskCheck(functionId, op);
}

bool bookAdminLogin(const SysObject* sys)
{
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
    if (!window->isAncestorOf(QApplication::focusWidget())) window->setFocus();
}

} // namespace gl::books

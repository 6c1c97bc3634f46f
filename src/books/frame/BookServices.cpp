#include "books/frame/BookServices.h"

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

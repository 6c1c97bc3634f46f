#include "WindowClose.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace gl::ui {

QWidget* wholeWindowOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
        if (p->isWindow()) return p;
    }
    return w;
}

bool closeWholeWindow(QWidget* w)
{
    QWidget* target = wholeWindowOf(w);
    return target ? target->close() : false;
}

} // namespace gl::ui

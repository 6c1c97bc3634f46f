/*
 * Climbs the parents of a widget to find its window, and closes windows through QWidget::close,
 * which lets each one refuse.
 */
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

bool closeOwnedWindows(QWidget* owner)
{
    if (!owner) return true;
    bool all = true;
    for (QWidget* c : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isWindow() || !c->isVisible()) continue;
        // A window whose own windows refused is not asked to close, but its siblings still are.
        if (!closeOwnedWindows(c) || !c->close()) all = false;
    }
    return all;
}

} // namespace gl::ui

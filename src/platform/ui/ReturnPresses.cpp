#include "platform/ui/ReturnPresses.h"

#include <QKeyEvent>
#include <QPushButton>

namespace gl::ui {

bool ReturnPressesButton::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* b = qobject_cast<QPushButton*>(o);
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    if (!k->isAutoRepeat()) b->click();
    return true;
}

} // namespace gl::ui

/*
 * Two event filters give Return and the keypad's Enter another effect: one clicks the watched push
 * button, the other hands the focus on through EnterToNext. A filter that takes the key returns
 * true, so the watched widget does not see it.
 */
#include "platform/ui/ReturnPresses.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace gl::ui {

bool ReturnPressesButton::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries KeypadModifier itself, so that bit is masked out before other
    // modifiers are refused.
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* b = qobject_cast<QPushButton*>(o);
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    if (!k->isAutoRepeat()) b->click();
    return true;
}

void EnterToNext(QWidget* control, QWidget* form)
{
    if (!control || !form) return;
    QWidget* next = control->nextInFocusChain();
    // The focus chain is a ring: arriving back at control means that no other widget qualified.
    while (next && next != control &&
           (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible() || !form->isAncestorOf(next)))
        next = next->nextInFocusChain();
    control->setEnabled(false);
    if (next && next != control) next->setFocus(Qt::TabFocusReason);
    control->setEnabled(true);
}

namespace {
class EnterMovesFilter : public QObject {
public:
    // As a child of control the filter is destroyed with it.
    explicit EnterMovesFilter(QWidget* control) : QObject(control), control_(control) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != control_ || e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        EnterToNext(control_, control_->window());
        return true;
    }

private:
    QWidget* control_;
};
} // namespace

void EnterMovesOn(QWidget* control)
{
    if (control) control->installEventFilter(new EnterMovesFilter(control));
}

} // namespace gl::ui

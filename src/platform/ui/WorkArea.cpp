#include "WorkArea.h"

#include <utility>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace gl::ui {

namespace {
std::function<void(QWidget*)>& shownHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}
} // namespace

std::function<void(QWidget*)> setWorkWindowShownHook(std::function<void(QWidget*)> hook)
{
    return std::exchange(shownHook(), std::move(hook));
}

QMdiSubWindow* showInWorkArea(QMdiArea* area, QWidget* w)
{
    if (!w) return nullptr;
    struct Tell {
        QWidget* w;
        ~Tell()
        {
            if (shownHook()) shownHook()(w);
        }
    } tell{w};
    if (!area) {
        // A window of its own: at least its own hint, at most the screen.
        const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (s) {
            const QSize room = s->availableSize();
            const QSize want = w->size().expandedTo(w->sizeHint()).expandedTo(room * 3 / 4);
            w->resize(want.boundedTo(room));
        }
        w->show();
        w->raise();
        w->activateWindow();
        return nullptr;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub || sub->mdiArea() != area) {
        const QMdiSubWindow* current = area->currentSubWindow();
        const bool maximized = current && current->isMaximized();
        sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame goes with its content, however the content was closed.
        QObject::connect(w, &QObject::destroyed, sub, &QWidget::close);
        if (maximized) {
            sub->showMaximized();
        } else {
            sub->setGeometry(area->viewport()->rect());
            sub->show();
        }
    } else if (sub->isMinimized()) {
        sub->showNormal();
    } else if (!sub->isVisible()) {
        sub->show();
    }
    w->show();
    area->setActiveSubWindow(sub);
    sub->raise();
    // The window that holds the area comes forward too, above a list or other window of its
    // own that stood in front of it.
    if (QWidget* top = area->window()) {
        top->raise();
        top->activateWindow();
    }
    return sub;
}

} // namespace gl::ui

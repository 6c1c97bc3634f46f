#pragma once
// What a right click on a control pops up, as the user sees it.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace gl::test {

// The items of a menu as the user sees them, "-" for a separator.
inline QStringList menuItems(const QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The items of a menu as the user sees them, each entry with its state: "打印" when on, "打印 (off)"
// when off; "-" for a separator.
inline QStringList menuItemStates(const QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return out;
}

// The items of the menu that a right click on target pops up, as read reads them; empty when
// none shows.
inline QStringList menuOnRightClick(QWidget* target, QStringList (*read)(const QMenu*) = menuItems)
{
    auto items = std::make_shared<QStringList>();
    QTimer::singleShot(0, [items, read] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            *items = read(m);
            m->close();
        }
    });
    // A grid takes the click on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    const QPoint at(2, 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &e);
    QCoreApplication::processEvents();
    return *items;
}

} // namespace gl::test

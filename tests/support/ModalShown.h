#pragma once
// Seeing which modal window a step opened, whatever opened it.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Names the first window shown modally while it lives, and closes it.
struct ModalShown : QObject {
    QString name;
    ModalShown() { qApp->installEventFilter(this); }
    ~ModalShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && w && w->isWindow() && w->isModal() && name.isEmpty()) {
            name = w->objectName();
            QTimer::singleShot(0, w, [w] { w->close(); });
        }
        return false;
    }
};

// Every window shown while it lives (a top-level window, a dialog or a work window of the
// main window), each told by its class, name, caption and the names of its direct children.
// Modal windows are closed at once; with closeAll every window shown is closed.
struct WindowsShown : QObject {
    QStringList names;
    bool closeAll = false;
    explicit WindowsShown(bool closeEvery = false) : closeAll(closeEvery) { qApp->installEventFilter(this); }
    ~WindowsShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() != QEvent::Show || !w || w->inherits("QMenu")) return false;
        if (!w->isWindow() && !w->inherits("QMdiSubWindow")) return false;
        QStringList told{QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle()};
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) told << child->objectName();
        names << told.join(QLatin1Char(' '));
        if (closeAll || w->isModal()) QTimer::singleShot(0, w, [w] { w->close(); });
        return false;
    }
};

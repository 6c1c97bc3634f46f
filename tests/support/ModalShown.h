#pragma once
// Seeing which modal window a step opened, whatever opened it.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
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

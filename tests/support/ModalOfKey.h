#pragma once
// Pressing a key in a window and seeing which modal window it opened.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QString>
#include <QTimer>
#include <QWidget>

// Sends a key to a window and returns the object name of the modal window it opened (closed again).
inline QString modalOfKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QString seen;
    // A key that opens nothing leaves no pending look behind (the timer goes with this call).
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            seen = m->objectName();
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        }
    });
    look.start(0);
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    return seen;
}

#include "platform/print/RTPrn.h"

#include <QTest>

// What a key pressed and released in a window does: "print" when it sends something to the print
// control (its file dialog asked, then cancelled), else the object name of the modal window it
// opened (closed again), empty when neither.
inline QString effectOfKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    bool printed = false;
    gl::print::RTPrn::setDialogScript([&printed](QDialog*) {
        printed = true;
        return int(QDialog::Rejected);
    });
    QString seen;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            seen = m->objectName();
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        }
    });
    look.start(0);
    QTest::keyClick(w, key, mods);
    gl::print::RTPrn::setDialogScript({});
    return printed ? QStringLiteral("print") : seen;
}

#pragma once
// Pressing a key in a window and seeing which modal window it opened.
#include "platform/print/RTPrn.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs press and returns the object name of the modal window it opened (closed again).
inline QString modalOpenedBy(const std::function<void()>& press)
{
    QString seen;
    // A step that opens nothing leaves no pending look behind (the timer goes with this call).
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
    press();
    return seen;
}

// Sends a key to a window and returns the object name of the modal window it opened (closed again).
inline QString modalOfKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return modalOpenedBy([&] {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &press);
    });
}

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
    const QString seen = modalOpenedBy([&] { QTest::keyClick(w, key, mods); });
    gl::print::RTPrn::setDialogScript({});
    return printed ? QStringLiteral("print") : seen;
}

// A key pressed in a window: where, in which state, and what it does (effectOfKey).
struct KeyCase {
    QWidget* window;
    QWidget* at;        // where the key is pressed
    const char* off;    // toolbar button switched off first (null: none)
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* effect; // "print", the modal window opened, "" nothing
};

// Presses each case's key and expects its effect; a button switched off comes on again after.
inline void expectKeyEffects(const QList<KeyCase>& cases)
{
    for (const KeyCase& k : cases) {
        SCOPED_TRACE(k.window->objectName().toStdString() + " " + QKeySequence(k.key | k.mods).toString().toStdString()
                     + (k.off ? std::string(" with ") + k.off + " off" : std::string()));
        QAction* off = k.off ? k.window->findChild<QAction*>(QLatin1String(k.off)) : nullptr;
        if (k.off) {
            ASSERT_TRUE(off);
        }
        if (off) off->setEnabled(false);
        EXPECT_EQ(effectOfKey(k.at, k.key, k.mods), QString::fromUtf8(k.effect));
        if (off) off->setEnabled(true);
    }
}

// A key pressed in an entry window with rows: what it opens (effectOfKey) and how many rows the
// window has after it.
struct KeyRowsCase {
    const char* off; // button (its object name) switched off first, null: none
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* effect;
    int rows;
};

// Presses each case's key at `at` in window; a button switched off comes on again after.
inline void expectKeyRows(QWidget* window, QWidget* at, const QList<KeyRowsCase>& cases, const std::function<int()>& rows)
{
    for (const KeyRowsCase& k : cases) {
        SCOPED_TRACE(window->objectName().toStdString() + " " + at->objectName().toStdString() + " "
                     + QKeySequence(k.key | k.mods).toString().toStdString() + (k.off ? std::string(" with ") + k.off + " off" : std::string()));
        QAction* off = k.off ? window->findChild<QAction*>(QLatin1String(k.off)) : nullptr;
        if (k.off) {
            ASSERT_TRUE(off);
        }
        if (off) off->setEnabled(false);
        EXPECT_EQ(effectOfKey(at, k.key, k.mods), QString::fromUtf8(k.effect));
        if (off) off->setEnabled(true);
        EXPECT_EQ(rows(), k.rows);
    }
}

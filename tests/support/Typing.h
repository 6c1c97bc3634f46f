#pragma once
// Typing into a widget as the keyboard does: one key press per character (Chinese text too).
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void typeText(QWidget* w, const QString& s)
{
    for (QChar ch : s) {
        const int k = ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

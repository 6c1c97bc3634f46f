#pragma once
// Grid cells with a lookup editor: opening the editor of a cell and pressing F2 in a box.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

// The lookup editor (a box with the action "actRef") of a cell, opened for editing.
inline QLineEdit* lookupCellEditor(QTableWidget* grid, int row, int col)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors closed before
    grid->setCurrentCell(row, col);
    if (!grid->item(row, col)) grid->setItem(row, col, new QTableWidgetItem);
    grid->editItem(grid->item(row, col));
    for (QLineEdit* box : grid->viewport()->findChildren<QLineEdit*>())
        if (box->findChild<QAction*>(QStringLiteral("actRef"))) return box;
    return nullptr;
}

inline void pressF2(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

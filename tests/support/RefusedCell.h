#pragma once
// A cell typed at the keyboard into a grid's editor, and what a refused cell keeps.
#include "Typing.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Types the first character on the view (which opens the current cell's editor) and the rest
// into that editor; the editor, or nullptr when none opened.
inline QLineEdit* typeIntoCell(QAbstractItemView* view, const QString& text)
{
    view->setFocus();
    typeText(view, text.left(1));
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (ed) typeText(ed, text.mid(1));
    return ed;
}

// Tab and Enter on a refused text: each tells the refusal alone, and the editor keeps the
// focus, the text and the cursor's column.
inline void expectRefusedCellStays(QAbstractItemView* view, QLineEdit* ed, const QString& typed, const QString& refusal)
{
    const int col = view->currentIndex().column();
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Return}) {
        gl::ui::clearShownMessages();
        QTest::keyClick(ed, k);
        QApplication::processEvents();
        QStringList told;
        for (const gl::ui::ShownMessage& m : gl::ui::shownMessages()) told << m.text;
        EXPECT_EQ(told, QStringList{refusal}) << int(k);
        EXPECT_EQ(QApplication::focusWidget(), ed) << int(k);
        EXPECT_EQ(ed->text(), typed) << int(k);
        EXPECT_EQ(view->currentIndex().column(), col) << int(k);
    }
}

// The refused text replaced at the keyboard and the cell left with Tab: nothing is told, and the
// cursor moves on from the cell.
inline void expectMendedCellLeaves(QAbstractItemView* view, QLineEdit* ed, const QString& good)
{
    const int col = view->currentIndex().column();
    ed->selectAll();
    typeText(ed, good);
    gl::ui::clearShownMessages();
    QTest::keyClick(ed, Qt::Key_Tab);
    QApplication::processEvents();
    QStringList told;
    for (const gl::ui::ShownMessage& m : gl::ui::shownMessages()) told << m.text;
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_NE(view->currentIndex().column(), col);
}

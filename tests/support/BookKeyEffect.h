#pragma once
// What a key pressed in a book window did, as the user sees it, for the key tables of the book
// families: "print" when it printed, the object name of the modal window it opened, "closed"
// when the window went, "widths" when the grid's columns changed (a name switch), "msg:" and
// the text of a message it showed, "" when nothing happened.
#include "ModalOfKey.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookWindow.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>

namespace gl::test {

inline QList<int> gridWidths(books::BookWindow* w)
{
    QList<int> out;
    for (int c = 0; c < w->grid()->Cols(); ++c) out << w->grid()->colWidthTwips(c);
    return out;
}

inline QString bookKeyEffect(books::BookWindow* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointer<books::BookWindow> alive(w);
    const QList<int> before = gridWidths(w);
    ui::clearShownMessages();
    const QString seen = effectOfKey(w, key, mods);
    QCoreApplication::processEvents();
    if (!seen.isEmpty()) return seen;
    if (!alive || !alive->isVisible()) return QStringLiteral("closed");
    if (gridWidths(w) != before) return QStringLiteral("widths");
    if (!ui::shownMessages().isEmpty()) return QStringLiteral("msg:") + ui::shownMessages().last().text;
    return QString();
}

// Turns the toolbar button of command ("rPrint" -> tbPrint) on or off.
inline void setButtonOn(books::BookWindow* w, const QString& command, bool on)
{
    for (QAction* a : w->toolBar()->actions())
        if (a->objectName() == QStringLiteral("tb") + command.mid(1)) a->setEnabled(on);
}

} // namespace gl::test

#pragma once
// Keys of the book windows pressed as the user presses them: a table of window keys and the
// modal window each opens, a double click on a row of a book grid, and the keys of an account
// box of a condition dialog (both quotes refused, F2 the account lookup with the focus back).
#include "ModalOfKey.h"
#include "ReferPick.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <initializer_list>

namespace gl::test {

struct WindowKey {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* opens; // the modal window's object name; "print": the print; "": nothing
};

inline void expectWindowKeys(QWidget* w, std::initializer_list<WindowKey> keys)
{
    for (const WindowKey& k : keys) {
        SCOPED_TRACE(QKeySequence(int(k.mods) | k.key).toString().toStdString());
        EXPECT_EQ(effectOfKey(w, k.key, k.mods), QLatin1String(k.opens));
    }
}

// The help topics that F1 pressed in the window asked for.
inline QStringList helpTopicsOfF1(QWidget* w)
{
    QStringList topics;
    ui::setHelpViewer([&topics](QWidget*, const QString& topic) { topics << topic; });
    books::bookServices().help = [&topics](const QString& topic) { topics << topic; };
    QTest::keyClick(w, Qt::Key_F1);
    ui::setHelpViewer({});
    books::bookServices().help = {};
    return topics;
}

// Clicks row r, then double-clicks it, each apart from the click before.
inline void doubleClickRow(books::BookGrid* g, int r, int column)
{
    const QPoint at = g->visualRect(g->model()->index(r, column)).center();
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// An account box of the shown dialog d: "88'0\"1" typed gives "8801"; F2 picks 880102 in the
// account lookup and leaves the focus on the box.
inline void expectAccountBoxKeys(QDialog& d, std::initializer_list<QLineEdit*> boxes)
{
    ReferPick pick;
    pick.choose = QStringLiteral("880102");
    d.show();
    for (QLineEdit* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("88'0\"1"));
        EXPECT_EQ(box->text(), QStringLiteral("8801"));
        box->clear();
        QTest::keyClick(box, Qt::Key_F2);
        EXPECT_EQ(box->text(), QStringLiteral("880102"));
        EXPECT_EQ(d.focusWidget(), box);
    }
    d.hide();
}

} // namespace gl::test

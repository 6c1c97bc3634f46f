#pragma once
// Keys of the book windows pressed as the user presses them: a table of window keys and the
// modal window each opens, a double click on a row of a book grid, and the keys of an account
// box of a condition dialog (both quotes refused, F2 the account lookup with the focus back).
#include "ModalOfKey.h"
#include "ReferPick.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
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

// F3 in the shown book window w, its re-query dialog confirmed at once (okButton: the object
// name of its OK button), and the window closed by close the first time duringFill calls back
// from within the fill. The window closes once the fill has stopped and stays closed: the dialog
// does not show it again (the dialog's loop turning once more lets it go), and no book window or
// dialog is left on screen.
inline void expectClosedDuringRefill(books::BookWindow* window, const char* okButton,
                                     const std::function<void(std::function<void()>)>& duringFill,
                                     const std::function<void(books::BookWindow*)>& close)
{
    QPointer<books::BookWindow> w = window;
    bool closed = false, openWhileFilling = false;
    duringFill([&closed, &openWhileFilling, w, close] {
        if (closed || !w || !w->isFilling()) return;
        closed = true;
        close(w);
        openWhileFilling = w && w->isVisible();
    });
    bool asked = false, backAfterOk = true;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        auto* ok = d ? d->findChild<QPushButton*>(QLatin1String(okButton)) : nullptr;
        if (!ok) return;
        asked = true;
        ok->click();
        backAfterOk = w && w->isVisible();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QTest::keyClick(w->grid(), Qt::Key_F3);
    ASSERT_TRUE(asked);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(openWhileFilling);
    EXPECT_FALSE(backAfterOk);
    QTest::qWait(20);
    EXPECT_TRUE(!w || !w->isVisible());
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->isVisible() && (qobject_cast<books::BookWindow*>(t) || qobject_cast<QDialog*>(t)))
            << t->objectName().toStdString();
}

} // namespace gl::test

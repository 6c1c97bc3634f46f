#pragma once
// Pressing a window's commands as a user does and telling whether each showed anything: a
// message, a dialog, a pop-up, a window, the program's help, or a change the user sees in the
// window. The toolbar tables and the command sweeps of every window share it.
#include "books/frame/BookServices.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace gl::test {

// A button's key as the rows' rules read it: lower case, without the "tb" or "TB_" that some
// windows put before it ("tbHelp", "TB_Help", "Help" and "help" are all "help").
inline QString plainKey(const QString& name)
{
    if (name.startsWith(QLatin1String("TB_"))) return name.mid(3).toLower();
    const bool book = name.size() > 2 && name.startsWith(QLatin1String("tb")) && name.at(2).isUpper();
    return (book ? name.mid(2) : name).toLower();
}

// The button of a row's key, whatever its case or "tb" ("help", "Help" or "tbHelp").
inline QAction* buttonOf(QToolBar* bar, const QString& key)
{
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && plainKey(a->objectName()) == plainKey(key) && a->isVisible()) return a;
    return nullptr;
}

inline QAction* menuEntry(QMenu* m, const QString& caption)
{
    for (QAction* a : m->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// Set while the sweep itself picks an entry from a menu it popped up: that menu is not a
// command's effect.
inline bool& pickingFromMenu()
{
    static bool on = false;
    return on;
}

// A right click on the window where it asks for one: on the control that requests its menu (a
// grid), else on the window. The toolbar's own menu is not the window's.
inline void rightClick(QWidget* w)
{
    const QPoint at(2, 2);
    QWidget* target = w->contextMenuPolicy() == Qt::CustomContextMenu ? w : nullptr;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (!target && c->isVisibleTo(w) && c->contextMenuPolicy() == Qt::CustomContextMenu && !qobject_cast<QToolBar*>(c)) target = c;
    if (target) {
        emit target->customContextMenuRequested(at);
    } else {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
    }
}

// Right-clicks the window (or its control on, a toolbar) and hands the menu that pops up to
// pick while it shows (a menu that waits in its own loop is picked from there); the menu is
// closed after.
inline void withPoppedMenu(QWidget* w, const std::function<void(QMenu*)>& pick, QWidget* on = nullptr)
{
    bool done = false;
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m || done) return;
        done = true;
        // What the picked entry opens is its own effect.
        pickingFromMenu() = false;
        if (pick) pick(m);
        if (QApplication::activePopupWidget() == m) m->close();
    });
    t.start();
    pickingFromMenu() = true;
    if (on) emit on->customContextMenuRequested(QPoint(2, 2));
    else rightClick(w);
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pickingFromMenu() = false;
    if (!done)
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
    // A menu built for the click goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The entry of a window's own menu as a right click on the window shows it: a window that
// sets its entries' state as the menu pops up has done so.
inline QAction* menuEntryAsShown(QWidget* w, const QString& menuName, const QString& caption)
{
    auto* m = w->findChild<QMenu*>(menuName);
    if (!m) return nullptr;
    withPoppedMenu(w, {});
    return menuEntry(m, caption);
}

// The captions of the menu a right click on the window pops up ("-" a separator); empty when
// nothing pops up.
inline QStringList poppedMenu(QWidget* w, QWidget* on = nullptr)
{
    QStringList out;
    withPoppedMenu(
        w,
        [&out](QMenu* m) {
            for (QAction* a : m->actions())
                if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        },
        on);
    return out;
}

// The entry of the menu a right click on the window pops up, for menus the window builds anew
// at each click: an action of the window, in the entry's state, that right-clicks and picks the
// entry as the user does. Null when no such entry pops up.
inline QAction* poppedEntry(QWidget* w, const QString& caption, QWidget* on = nullptr)
{
    bool found = false, enabled = false;
    withPoppedMenu(
        w,
        [&](QMenu* m) {
            if (QAction* a = menuEntry(m, caption); a && a->isVisible()) {
                found = true;
                enabled = a->isEnabled();
            }
        },
        on);
    if (!found) return nullptr;
    auto* click = new QAction(caption, w);
    click->setEnabled(enabled);
    QPointer<QWidget> at(on);
    QObject::connect(click, &QAction::triggered, w, [w, caption, at] {
        withPoppedMenu(
            w,
            [&caption](QMenu* m) {
                QAction* a = menuEntry(m, caption);
                m->close();
                if (a) a->trigger();
            },
            at.data());
    });
    return click;
}

// Every help the windows ask for, with the window asking.
struct HelpLog {
    QList<QPair<QWidget*, QString>> asked;
    HelpLog()
    {
        ui::setHelpViewer([this](QWidget* from, const QString& topic) { asked << qMakePair(from, topic); });
        books::bookServices().help = [this](const QString& topic) { asked << qMakePair(static_cast<QWidget*>(nullptr), topic); };
    }
    ~HelpLog()
    {
        ui::setHelpViewer({});
        books::bookServices().help = {};
    }
};

// What a user can see of a window: its grids' headings, cells and rows, its texts and choices, the state and
// captions of its commands and whether it shows.
inline QString stateOf(QWidget* w)
{
    QStringList out{w->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"), w->windowTitle()};
    for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = view->model();
        if (!m) continue;
        out << QStringLiteral("%1x%2@%3,%4").arg(m->rowCount()).arg(m->columnCount()).arg(view->currentIndex().row()).arg(view->currentIndex().column());
        // The headings, which some commands rewrite in place.
        for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
            if (auto* t = qobject_cast<QTableView*>(view); t && t->isRowHidden(r)) out << QStringLiteral("-");
            for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
        }
        // The columns as they stand: a column shown in another's place, widths restored.
        if (auto* t = qobject_cast<QTableView*>(view))
            for (int c = 0; c < m->columnCount(); ++c) out << QString::number(t->isColumnHidden(c) ? -1 : t->columnWidth(c));
    }
    for (QLabel* l : w->findChildren<QLabel*>()) out << (l->isVisible() ? l->text() : QString());
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) out << e->text();
    for (QComboBox* c : w->findChildren<QComboBox*>()) out << c->currentText() << QString::number(c->count());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) out << (b->isChecked() ? QStringLiteral("x") : QStringLiteral("o"));
    if (QWidget* f = QApplication::focusWidget()) out << f->objectName();
    for (QAction* a : w->findChildren<QAction*>())
        out << QStringLiteral("%1%2%3").arg(a->isChecked()).arg(a->isEnabled()).arg(a->isVisible()) << a->text();
    return out.join(QChar(0x1f));
}

// Closes every dialog and pop-up a command opens, noting it.
struct DialogCloser {
    QStringList seen;
    QTimer timer;
    DialogCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* p = QApplication::activePopupWidget(); p && !pickingFromMenu()) {
                seen << QString::fromLatin1(p->metaObject()->className());
                p->close();
            }
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->objectName();
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
            }
        });
        timer.start();
    }
};

// What came of pressing one command.
enum class Pressed { Shown, Quiet, Disabled, Missing };

// Presses the command find picks in the shown window and tells what the user saw; whatever the
// command opened is closed after, the window is left as the command left it. Message boxes are
// answered by the script the caller set. drawn reads what a window paints itself (a bill's
// cells and stamp), which its child widgets do not tell. seen, when given, gets what showed:
// "dialog <class> <name>", "message <text>", "help <topic>", "window <class> <name>", "changed"
// or "closed".
inline Pressed pressInWindow(QWidget* window, const std::function<QAction*(QWidget*)>& find, HelpLog& log,
                             const std::function<QString(QWidget*)>& drawn = {}, QStringList* seen = nullptr)
{
    auto stateOf = [&drawn](QWidget* w) { return gl::test::stateOf(w) + (drawn ? drawn(w) : QString()); };
    QPointer<QWidget> w(window);
    QAction* a = find(w);
    if (!a || !a->isEnabled()) return a ? Pressed::Disabled : Pressed::Missing;
    const QString before = stateOf(w);
    QSet<QWidget*> tops;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible()) tops.insert(t);
    ui::clearShownMessages();
    log.asked.clear();
    DialogCloser closer;
    a->trigger();
    // A loaded machine may show the effect a moment later: wait a little for it.
    auto effect = [&] { return !ui::shownMessages().isEmpty() || !closer.seen.isEmpty() || !log.asked.isEmpty() || !w || stateOf(w) != before; };
    QElapsedTimer waited;
    waited.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (!effect() && waited.elapsed() < 300);
    bool shown = effect();
    if (seen) {
        for (const QString& d : closer.seen) *seen << QStringLiteral("dialog ") + d;
        for (const ui::ShownMessage& m : ui::shownMessages()) *seen << QStringLiteral("message ") + m.text;
        for (const auto& asked : log.asked) *seen << QStringLiteral("help ") + asked.second;
        if (!w || !w->isVisible()) *seen << QStringLiteral("closed");
        else if (stateOf(w) != before) *seen << QStringLiteral("changed");
    }
    for (QWidget* t : QApplication::topLevelWidgets())
        if (!tops.contains(t) && t->isVisible()) {
            shown = true;
            if (seen) *seen << QStringLiteral("window %1 %2").arg(QString::fromLatin1(t->metaObject()->className()), t->objectName());
            t->close();
        }
    return shown ? Pressed::Shown : Pressed::Quiet;
}

// Opens a fresh window from make, shows it and presses the command find picks in it, as
// pressInWindow does; the window is closed after.
inline Pressed pressInFreshWindow(const std::function<QWidget*()>& make, const std::function<QAction*(QWidget*)>& find, HelpLog& log,
                                  const std::function<QString(QWidget*)>& drawn = {}, QStringList* seen = nullptr)
{
    QPointer<QWidget> w(make());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QTest::qWait(20);
    const Pressed r = pressInWindow(w, find, log, drawn, seen);
    delete w.data();
    return r;
}

} // namespace gl::test

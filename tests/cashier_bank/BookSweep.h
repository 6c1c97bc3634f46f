#pragma once
// Pressing every command of a book window: each toolbar button, each entry of its right-click
// menu that runs a command of its own and the toolbar's own menu, in a fresh window per command.
#include "BankWindowKit.h"
#include "CommandSweep.h"

#include "books/frame/BookCommands.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>

namespace gl::test {

struct BookRow {
    const char* window;
    std::function<books::BookWindow*()> make;
    QStringList off;   // commands off in the row's state by the window's rules ("rDrillPZ")
    QStringList quiet; // commands that show nothing here by their own rule
};

// The command of a toolbar button ("tbDrillPZ" runs "rDrillPZ").
inline QString commandOf(const QAction* button) { return QLatin1Char('r') + button->objectName().mid(2); }

// The commands of a window: its toolbar's, left to right, then those only its menu offers.
inline QStringList commandsOf(books::BookWindow* w)
{
    QStringList out;
    w->TBReDraw();
    for (QAction* a : w->toolBar()->actions())
        if (!a->isSeparator() && a->isVisible()) out << commandOf(a);
    std::unique_ptr<QMenu> m(buildRightMenu(w, w->menuKeywords()));
    if (m)
        for (QAction* a : m->actions())
            if (!a->isSeparator() && !out.contains(a->objectName())) out << a->objectName();
    // The toolbar's own right-click menu.
    out << QStringLiteral("mnuTBXZ");
    return out;
}

// The button of a command, else its entry in the right-click menu (built in the window).
inline QAction* commandAction(QWidget* window, const QString& command)
{
    auto* w = static_cast<books::BookWindow*>(window);
    // Widths go back to the book's own after the user changed one.
    if (command == QLatin1String("rRestore"))
        for (int c = 0; c < w->grid()->model()->columnCount(); ++c)
            if (!w->grid()->isColumnHidden(c) && w->grid()->columnWidth(c) > 0) {
                w->grid()->setColumnWidth(c, w->grid()->columnWidth(c) + 37);
                break;
            }
    for (QAction* a : w->toolBar()->actions())
        if (!a->isSeparator() && a->isVisible() && commandOf(a) == command) return a;
    if (command == QLatin1String("mnuTBXZ")) return buildToolbarMenu(w)->findChild<QAction*>(command);
    QMenu* m = buildRightMenu(w, w->menuKeywords());
    if (!m) return nullptr;
    for (QAction* a : m->actions())
        if (a->objectName() == command) return a;
    return nullptr;
}

// Presses every command of each row; fails with the commands that showed nothing, that are
// off against the window's rules or on where the rules turn them off.
inline void sweepBooks(const std::initializer_list<BookRow>& rows)
{
    HelpLog log;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
    QStringList dead, wrong;
    for (const BookRow& row : rows) {
        SCOPED_TRACE(row.window);
        QStringList commands;
        {
            std::unique_ptr<books::BookWindow> probe(row.make());
            commands = commandsOf(probe.get());
        }
        EXPECT_FALSE(commands.isEmpty());
        for (const QString& command : commands) {
            const QString name = QLatin1String(row.window) + QLatin1Char(':') + command;
            const Pressed r = pressInFreshWindow([&] { return row.make(); }, [&](QWidget* w) { return commandAction(w, command); }, log);
            if (r == Pressed::Missing) wrong << name + QStringLiteral(" missing");
            else if (r == Pressed::Disabled) {
                if (!row.off.contains(command)) wrong << name + QStringLiteral(" off");
            } else if (row.off.contains(command)) wrong << name + QStringLiteral(" on");
            else if (r == Pressed::Quiet && !row.quiet.contains(command)) dead << name;
        }
    }
    ui::clearMessageScript();
    EXPECT_EQ(dead, QStringList()) << "commands that showed nothing";
    EXPECT_EQ(wrong, QStringList()) << "commands on or off against their rules";
}

// The session and the prints of the book windows over an environment's login.
struct BookScope {
    QTemporaryDir dir;
    PrintsInto prints{dir};
    std::shared_ptr<SysObject> sp;
    explicit BookScope(SysObject& sys) : sp(&sys, [](SysObject*) {})
    {
        books::bookServices() = books::BookServices{};
        books::bookServices().session = [this] { return sp; };
    }
    ~BookScope()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        books::bookServices() = books::BookServices{};
    }
};

} // namespace gl::test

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
    // What a command of the window is to show beyond the shared ones (namedEffect): 查询 the
    // window's condition dialog by class ("rSearch" -> "dialog gl::books::ledger::zzCond"), a
    // drill the book it opens ("drill 总账", "window gl::books::dept::BmWindow frmBmKmZZ"). A
    // drill to the voucher without an entry here opens the voucher of the current row, one to
    // the general or the detail ledger that ledger; 帮助 opens the help at the window's topic.
    QMap<QString, QString> effects;
};

// The commands whose effect must be named: the query.
inline bool effectNamedByRow(const QString& command) { return command == QLatin1String("rSearch") || command == QLatin1String("rQuery"); }

// The condition dialog 查询 opens, by the book window's name: its class and its name.
inline QString conditionDialogOf(const QString& window)
{
    static const QMap<QString, QString> dialogs{
        {"zzmain", "gl::books::ledger::zzCond zzCond"},
        {"mxz", "gl::books::detail::mxzCond mxzCond"},
        {"yemain", "gl::books::balance::YeCond YeCond"},
        {"frmPzhzKm", "gl::books::kmhz::frmPzhzCond frmPzhzCond"},
        {"frmrbb", "gl::books::daily::frmrbbcond frmrbbcond"},
        {"frmrjz", "gl::books::cashier::frmRjzCond frmRjzCond"},
        {"mxz_x", "gl::books::chrono::mxcond1 mxcond1"},
        {"frmZYHZ", "gl::books::cashflow::frmZYHZcon frmZYHZcon"},
        {"frmXJLLMXB", "gl::books::cashflow::CfCondDialog frmXJLLMXBCond"},
        {"frmXJLLTJB", "gl::books::cashflow::CfCondDialog frmXJLLTJBCond"},
        {"frmSynDis", "gl::books::compmc::frmSynCond frmSynCond"},
        {"frmdlzcx", "gl::books::multicol::frmdlzcxcond frmdlzcxcond"},
        {"frmBmDlmx", "gl::books::multicol::frmAuxDlCond frmBmDlCond"},
        {"frmXmDlmx", "gl::books::multicol::frmAuxDlCond frmXmDlCond"},
        {"frmXmFLDlmx", "gl::books::multicol::frmAuxDlCond frmXmFLDlCond"},
        {"frmBookCodeAcc", "gl::books::codeacc::frmBookCodeAccCond frmBookCodeAccCond"},
        {"frmBmKmZZ", "gl::books::dept::BmCondDialog frmBmKmZZCon"},
        {"frmBmBmZZ", "gl::books::dept::BmCondDialog frmBmBmZZCon"},
        {"frmBmSLZZ", "gl::books::dept::BmCondDialog frmBmSLZZCon"},
        {"frmBmKmMXZ", "gl::books::dept::BmCondDialog frmBmKmMXZCon"},
        {"frmBmMxz", "gl::books::dept::BmCondDialog frmBmMxzCon"},
        {"frmBmSLMxz", "gl::books::dept::BmCondDialog frmBmSLMxzCon"},
        {"frmXmKmZZ", "gl::books::project::XmCondDialog frmXmKmZZCon"},
        // The project ledger and the project balance table share one dialog.
        {"frmXmKmYE", "gl::books::project::XmCondDialog frmXmZZCon"},
        {"frmXmZZ", "gl::books::project::XmCondDialog frmXmZZCon"},
        {"frmXmSLZZ", "gl::books::project::XmCondDialog frmXmSLZZCon"},
        {"frmXmBmZZ", "gl::books::project::XmCondDialog frmXmBmZZCon"},
        {"frmXmFLZZ1", "gl::books::project::XmCondDialog frmXmFLZZCon"},
        {"frmXmMxz", "gl::books::project::XmMxzCondDialog frmXmMxzCon"},
        {"frmXmKmMxz", "gl::books::project::XmMxzCondDialog frmXmKmMxzCon"},
        {"frmXmSLMxz", "gl::books::project::XmMxzCondDialog frmXmSLMxzCon"},
        {"frmXmFLMxz", "gl::books::project::XmMxzCondDialog frmXmFLMxzCon"},
        {"frmBmXmKmMxz", "gl::books::project::XmMxzCondDialog frmBmXmKmMxzCon"},
        {"frmGrKmYe", "gl::books::personal::GrCond frmGrKmYeCond"},
        {"frmGrBmYe", "gl::books::personal::GrCond frmGrBmYeCond"},
        {"frmGrGrYe", "gl::books::personal::GrCond frmGrGrYeCOnd"},
        {"frmGrSlYe", "gl::books::personal::GrCond frmGrSlYeCond"},
        {"frmGrkmmx", "gl::books::personal::GrCond frmGrkmmxCond"},
        {"frmGrBmmx", "gl::books::personal::GrCond frmGrBmmxCond"},
        {"frmGrGrmx", "gl::books::personal::GrCond frmGrGrmxCond"},
        {"frmGrmx", "gl::books::personal::GrCond frmGrmxCond"},
        {"frmGrDlmx", "gl::books::personal::frmGrDlCond frmGrDlCond"},
        {"DWZZMX1", "gl::books::current::WlCondDialog DWZZMXTJ1"},
        {"DWZZMX3", "gl::books::current::WlCondDialog DWZZMXTJ3"},
        {"DWZZMX11", "gl::books::current::WlCondDialog DWZZMXTJ11"},
        {"DWZZMX21", "gl::books::current::WlCondDialog DWZZMXTJ21"},
        {"DWZZMX29", "gl::books::current::WlCondDialog DWZZMXTJ29"},
        {"DWZZMX33", "gl::books::current::WlCondDialog DWZZMXTJ33"},
    };
    return dialogs.contains(window) ? QStringLiteral("dialog ") + dialogs.value(window) : QString();
}

// What the command of the window is to show; empty where nothing tells.
inline QString bookEffect(const BookRow& row, const QString& command, const QString& window, const QString& topic)
{
    if (row.effects.contains(command)) return row.effects.value(command);
    if (effectNamedByRow(command)) return conditionDialogOf(window);
    if (command == QLatin1String("rHelp")) return QStringLiteral("help ") + topic;
    if (command == QLatin1String("rDrillPZ")) return QStringLiteral("drill ") + books::drillVoucher() + QLatin1Char(' ');
    if (command == QLatin1String("rDrillZZ")) return QStringLiteral("drill ") + books::drillGeneralLedger();
    if (command == QLatin1String("rDrillMXZ")) return QStringLiteral("drill ") + books::drillDetailLedger();
    return namedEffect(command);
}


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
    // The drills to the books of the rows are noted, not opened.
    QStringList targets{books::drillVoucher(), books::drillGeneralLedger(), books::drillDetailLedger()};
    for (const BookRow& row : rows)
        for (const QString& e : row.effects)
            if (e.startsWith(QLatin1String("drill "))) targets << e.mid(6).section(QLatin1Char(' '), 0, 0);
    log.watchDrills(targets);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbCancel); });
    QStringList dead, wrong, amiss;
    for (const BookRow& row : rows) {
        SCOPED_TRACE(row.window);
        QStringList commands;
        QString topic, window;
        {
            std::unique_ptr<books::BookWindow> probe(row.make());
            commands = commandsOf(probe.get());
            topic = probe->helpTopic();
            window = probe->objectName();
        }
        EXPECT_FALSE(commands.isEmpty());
        for (const QString& command : commands) {
            const QString name = QLatin1String(row.window) + QLatin1Char(':') + command;
            QStringList seen;
            const Pressed r =
                pressInFreshWindow([&] { return row.make(); }, [&](QWidget* w) { return commandAction(w, command); }, log, {}, &seen);
            if (r == Pressed::Missing) wrong << name + QStringLiteral(" missing");
            else if (r == Pressed::Disabled) {
                if (!row.off.contains(command)) wrong << name + QStringLiteral(" off");
            } else if (row.off.contains(command)) wrong << name + QStringLiteral(" on");
            else if (r == Pressed::Quiet && !row.quiet.contains(command)) dead << name;
            else if (r == Pressed::Shown) {
                const QString want = bookEffect(row, command, window, topic);
                if (want.isEmpty() && effectNamedByRow(command)) amiss << name + QStringLiteral(" (no condition dialog named)");
                else if (const QString m = missedEffect(name, want, seen); !m.isEmpty()) amiss << m;
            }
        }
    }
    ui::clearMessageScript();
    EXPECT_EQ(dead, QStringList()) << "commands that showed nothing";
    EXPECT_EQ(wrong, QStringList()) << "commands on or off against their rules";
    EXPECT_EQ(amiss, QStringList()) << "commands that showed something else than their effect";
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

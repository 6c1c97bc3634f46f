#pragma once
// What the department and project window tests check of a window's commands: its toolbar
// buttons and its right-click menu as the user sees them.
#include "books/frame/BookCommands.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookWindow.h"
#include "books/frame/QuickSeek.h"
#include "RightClick.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace gl::test {

// The toolbar shows tools and, besides them, only buttons of frame; the menu shows 打印设置,
// 打印, 打印预览, 数据输出, then menu ("-" a separator), then 帮助.
inline void expectCommands(books::BookWindow* w, const QStringList& tools, const QStringList& frame, const QStringList& menu)
{
    QStringList shown;
    for (QAction* a : w->toolBar()->actions())
        if (!a->isSeparator()) shown << a->text();
    for (const QString& t : tools) EXPECT_TRUE(shown.removeOne(t)) << t.toStdString();
    for (const QString& t : frame) shown.removeOne(t);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();
    std::unique_ptr<QMenu> m(buildRightMenu(w, w->menuKeywords()));
    QStringList items;
    for (QAction* a : m->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"打印设置", "打印", "打印预览", "数据输出"} + menu + QStringList{"帮助"}));
}

// The toolbar as the user sees it, left to right: the button texts, "|" for a separator.
inline QString toolRow(books::BookWindow* w)
{
    QStringList out;
    for (QAction* a : w->toolBar()->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out.join(QLatin1Char(' '));
}

// Every button's tooltip is tips' entry for its text (else its text) and every button has a picture.
inline void expectToolTipsAndPictures(books::BookWindow* w, const QMap<QString, QString>& tips)
{
    for (QAction* a : w->toolBar()->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_EQ(a->toolTip(), tips.value(a->text(), a->text())) << a->text().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
}

// A right click on each named control of w (the grid, the title, the information line, the
// stop button as a fill shows it, ...) opens the window's own right-click menu.
inline void expectMenuOverStrips(books::BookWindow* w, const QStringList& names)
{
    std::unique_ptr<QMenu> m(buildRightMenu(w, w->menuKeywords()));
    const QStringList menu = menuItems(m.get());
    ASSERT_FALSE(menu.isEmpty());
    for (const QString& n : names) {
        QWidget* target = w->findChild<QWidget*>(n);
        ASSERT_NE(target, nullptr) << n.toStdString();
        const bool hidden = target->isHidden();
        target->show();
        EXPECT_EQ(menuOnRightClick(target), menu) << n.toStdString();
        target->setHidden(hidden);
    }
}

// Presses F3 on a window; check sees the condition dialog that shows, which is closed after.
template <class Dialog>
bool f3ShowsDialog(QWidget* w, const std::function<void(Dialog*)>& check)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        check(d);
        if (d->isVisible()) d->reject();
    });
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(w, &f3);
    return seen;
}

// Runs 定位 on w as a user does: types text into the box that opens, presses Enter and 确定
// (a box still open after that is cancelled). Gives the caption of the locator's box ("" when
// another box asked) and leaves the grid's current row where the command put it.
inline QString locateRow(books::BookWindow* w, const QString& text)
{
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<books::frmQuickSeekRow*>(m)) {
            caption = d->Label1->text();
            d->Edit1->setFocus();
            d->Edit1->setText(text);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(d->Edit1, &enter);
            d->Command2->click();
            if (d->isVisible()) d->reject();
        } else if (auto* in = qobject_cast<QInputDialog*>(m)) {
            in->setTextValue(text);
            in->accept();
        } else if (m) {
            m->close();
        }
    });
    w->runCommand(QStringLiteral("rFind"));
    return caption;
}

} // namespace gl::test

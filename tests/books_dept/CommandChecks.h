#pragma once
// What the department and project window tests check of a window's commands: its toolbar
// buttons and its right-click menu as the user sees them.
#include "books/frame/BookCommands.h"
#include "books/frame/BookWindow.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>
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

} // namespace gl::test

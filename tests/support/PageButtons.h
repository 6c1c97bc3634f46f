#pragma once
// The page buttons Page1 .. Page10 of a book window with page grids, as the operator sees them.
#include <QPushButton>
#include <QVector>
#include <QWidget>

namespace gl::test {

// The ten page buttons, Page1 first (nullptr for a button the window does not have).
inline QVector<QPushButton*> pageButtons(QWidget* w)
{
    QVector<QPushButton*> out;
    for (int i = 1; i <= 10; ++i) out << w->findChild<QPushButton*>(QStringLiteral("Page%1").arg(i));
    return out;
}

// The page grids the buttons offer: as many as buttons show, 1 when none does.
inline int pagesOffered(QWidget* w)
{
    int n = 0;
    for (QPushButton* b : pageButtons(w)) n += b && b->isVisible();
    return n == 0 ? 1 : n;
}

// The page grid shown: the visible button in bold (0 when none shows).
inline int pageInBold(QWidget* w)
{
    const QVector<QPushButton*> b = pageButtons(w);
    for (int i = 0; i < b.size(); ++i)
        if (b[i] && b[i]->isVisible() && b[i]->font().bold()) return i;
    return 0;
}

} // namespace gl::test

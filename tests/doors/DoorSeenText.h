#pragma once
// What a door showed, read the same way by every family's rows: the texts of the message boxes
// and the cells of a book grid.
#include "books/frame/BookGrid.h"
#include "platform/ui/MsgBox.h"

#include <QString>
#include <QStringList>

namespace gl::test::doors {

inline QStringList messageTexts()
{
    QStringList out;
    for (const auto& m : ui::shownMessages()) out << m.text;
    return out;
}

inline QString gridText(const books::BookGrid* g)
{
    QString out;
    for (int r = 0; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c) out += g->TextMatrix(r, c) + QLatin1Char('\t');
    return out;
}

} // namespace gl::test::doors

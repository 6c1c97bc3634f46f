#pragma once
// A column border of a grid's header dragged with the mouse, as the user narrows or widens a
// column, and the cells that the grid then shows cut ("…").
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace gl::test {

// Presses the mouse on the right border of column col of header h, moves it by dx pixels in
// steps and lets go there.
inline void dragColumnBorder(QHeaderView* h, int col, int dx)
{
    const int y = h->height() * 3 / 4;
    const QPoint from(h->sectionViewportPosition(col) + h->sectionSize(col) - 1, y);
    QTest::mouseMove(h->viewport(), from);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(h->viewport(), from + QPoint(dx * i / steps, 0));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
}

// The texts of column col that its cells cannot show whole: the item painting keeps the
// style's text margin on each side and elides what is wider.
inline QStringList cutCells(const QTableView* v, int col)
{
    QStringList out;
    const QAbstractItemModel* m = v->model();
    const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const int room = v->columnWidth(col) - margin;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, col);
        const QString t = i.data(Qt::DisplayRole).toString();
        if (t.isEmpty()) continue;
        const QVariant f = i.data(Qt::FontRole);
        const QFont font = f.isValid() ? f.value<QFont>().resolve(v->font()) : v->font();
        if (QFontMetrics(font).elidedText(t, Qt::ElideRight, room) != t) out << t;
    }
    return out;
}

// Drags the right border of column col of view v to a few pixels from its left border; the
// texts of the column then cut.
inline QStringList cutCellsWhenNarrowed(QTableView* v, int col)
{
    QHeaderView* h = v->horizontalHeader();
    dragColumnBorder(h, col, 8 - h->sectionSize(col));
    return cutCells(v, col);
}

} // namespace gl::test

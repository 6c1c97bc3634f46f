#include "GridFit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace gl::ui {

bool isNumberText(const QString& text)
{
    const QString t = text.trimmed();
    bool digit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) digit = true;
        else if (c == QLatin1Char(',') || c == QLatin1Char('.')) continue;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) continue;
        else if (c == QLatin1Char('%') && i == t.size() - 1) continue;
        else return false;
    }
    return digit;
}

void fitNumberColumns(QTableView* view, int onlyCol)
{
    if (!view || !view->model()) return;
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    const int rows = m->rowCount(root), cols = m->columnCount(root);
    // What the view's item painting takes off the cell on each side, and the grid line.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
    for (int c = 0; c < cols; ++c) {
        if (view->isColumnHidden(c) || (onlyCol >= 0 && c != onlyCol)) continue;
        int need = 0;
        qsizetype longest = 0;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = m->index(r, c, root);
            const QString t = i.data(Qt::DisplayRole).toString();
            // Digits are as wide as each other: a number much shorter than the longest is narrower.
            if (t.size() + 1 < longest || !isNumberText(t)) continue;
            longest = std::max(longest, t.size());
            const QVariant f = i.data(Qt::FontRole);
            const QFont font = f.isValid() ? f.value<QFont>().resolve(view->font()) : view->font();
            need = std::max(need, QFontMetrics(font).horizontalAdvance(t.trimmed()) + margin);
        }
        if (need > view->columnWidth(c)) view->setColumnWidth(c, need);
    }
}

void keepNumbersWhole(QTableView* view)
{
    if (!view || !view->model()) return;
    fitNumberColumns(view);
    auto pending = std::make_shared<bool>(false);
    const QPointer<QTableView> guard(view);
    auto later = [guard, pending] {
        if (*pending) return;
        *pending = true;
        QTimer::singleShot(0, guard.data(), [guard, pending] {
            *pending = false;
            if (guard) fitNumberColumns(guard.data());
        });
    };
    QAbstractItemModel* m = view->model();
    QObject::connect(m, &QAbstractItemModel::modelReset, view, later);
    QObject::connect(m, &QAbstractItemModel::rowsInserted, view, later);
    QObject::connect(m, &QAbstractItemModel::dataChanged, view, later);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, view, later);
}

} // namespace gl::ui

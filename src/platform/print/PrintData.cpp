/*
 * Answers grid queries from two stores: rows held in memory, and a table view whose model is read
 * anew on each call. In memory, an index outside the stored data reads as an empty text, size 0 or
 * left alignment. For the view, row 0 is the header, so grid row n is model row n - 1.
 */
#include "PrintData.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace gl::print {

PrintTableData::PrintTableData(int cols, int fixedRows) : fixed_(fixedRows)
{
    setCols(cols);
}

void PrintTableData::setCols(int cols)
{
    cols_ = cols;
    // Only columns new to the grid get the defaults; widths and alignments set earlier stay, and
    // rows already added are not touched.
    widths_.resize(cols, 1200);
    aligns_.resize(cols, int(Qt::AlignLeft | Qt::AlignVCenter));
}

int PrintTableData::addRow(const QStringList& cells, int heightTwips)
{
    rows_.append(cells);
    heights_.append(heightTwips);
    // The new row's index, counted with the fixed rows: the first row added is 0.
    return int(rows_.size()) - 1;
}

void PrintTableData::setColWidth(int col, int twips)
{
    if (col >= 0 && col < cols_) widths_[col] = twips;
}

void PrintTableData::setColAlignment(int col, int align)
{
    if (col >= 0 && col < cols_) aligns_[col] = align;
}

void PrintTableData::setRowHeight(int row, int twips)
{
    if (row >= 0 && row < heights_.size()) heights_[row] = twips;
}

void PrintTableData::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows_.size() || col < 0) return;
    // A row may hold fewer cells than the grid has columns, so it is padded first: writing column
    // 3 of a one-cell row adds three empty cells.
    QStringList& r = rows_[row];
    while (r.size() <= col) r.append(QString());
    r[col] = text;
}

QString PrintTableData::TextMatrix(int row, int col) const
{
    return row >= 0 && row < rows_.size() ? rows_[row].value(col) : QString();
}

int PrintTableData::ColWidth(int col) const
{
    return col >= 0 && col < widths_.size() ? widths_[col] : 0;
}

int PrintTableData::RowHeight(int row) const
{
    return row >= 0 && row < heights_.size() ? heights_[row] : 0;
}

int PrintTableData::ColAlignment(int col) const
{
    return col >= 0 && col < aligns_.size() ? aligns_[col] : int(Qt::AlignLeft);
}

int TableViewGridSource::Rows() const
{
    return view_->model() ? view_->model()->rowCount() + 1 : 0;
}

int TableViewGridSource::Cols() const
{
    return view_->model() ? view_->model()->columnCount() : 0;
}

QString TableViewGridSource::TextMatrix(int row, int col) const
{
    const QAbstractItemModel* m = view_->model();
    if (!m) return {};
    if (row == 0) return m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    return m->index(row - 1, col).data(Qt::DisplayRole).toString();
}

int TableViewGridSource::ColWidth(int col) const
{
    return view_->isColumnHidden(col) ? 0 : view_->columnWidth(col) * 15;
}

int TableViewGridSource::RowHeight(int row) const
{
    if (row == 0) return 300;
    // A visible row counts as at least one pixel (15 twips), since 0 would mean hidden.
    return view_->isRowHidden(row - 1) ? 0 : std::max(1, view_->rowHeight(row - 1)) * 15;
}

int TableViewGridSource::ColAlignment(int col) const
{
    const QAbstractItemModel* m = view_->model();
    if (!m || m->rowCount() == 0) return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The first body row speaks for the whole column.
    QVariant a = m->index(0, col).data(Qt::TextAlignmentRole);
    return a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace gl::print

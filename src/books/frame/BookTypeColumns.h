#pragma once
// Print widths of the columns of a book grid on a continuous pre-printed form: the column rows
// of a layout of the book print-format table laid over the grid's visible columns, the lines
// a page of a layout, and the multi-column layouts kept present.
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

namespace gl::books {

// Reloads the print-format table from the paper kind's templates; true when it did.
using BookTypeReload = std::function<bool()>;

// Widths of a layout's column rows over the grid's columns (gridWidths: the grid's widths,
// 0 = hidden): a hidden column gets 0 and takes no row, a visible one the next row's width;
// the columns after the last row keep their values. An empty layout is reloaded (at most
// twelve times) and then reported; widths stay as they were. False when nothing was filled.
bool LoadBookTypeColumns(long bookType, const QVector<int>& gridWidths, QVector<long>& widths,
                         const BookTypeReload& reload = {});

// The multi-column ledger over several sheets: layout 18 is the main sheet, layout 19 every
// continuation sheet. spans[i] is the first and last grid column of continuation sheet i + 1.
// sheets receives one width array per sheet (main sheet first), 0 = not printed there. The main
// sheet holds the columns before the first span; a sheet whose layout has fewer rows than it has
// columns gives the remaining columns the width of the layout's last row.
bool LoadDlBookTypeColumns(const QVector<int>& gridWidths, const QVector<QPair<int, int>>& spans,
                           QVector<QVector<long>>& sheets, const BookTypeReload& reload = {});

// Lines a page of a layout; 30 without a page row.
int GetBookTypeLineCount(long bookType);

// The multi-column layouts are present: without layout 18 the unused layouts 13 and 14 are
// deleted and the table is reloaded. False on any error.
bool EnsureDlBookTypes(const BookTypeReload& reload);

} // namespace gl::books

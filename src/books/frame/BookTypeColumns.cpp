#include "books/frame/BookTypeColumns.h"

#include "books/frame/BookPaging.h"
#include "books/frame/BookPrintOut.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

namespace gl::books {

namespace {

// The column rows of a layout; an empty layout is reloaded up to twelve times, then reported.
QVector<BookTypeField> columnRows(long bookType, const BookTypeReload& reload)
{
    QVector<BookTypeField> rows = ReadBookTypeColumnRows(bookType);
    if (bookType == 18) rows += ReadBookTypeColumnRows(19);
    for (int i = 0; rows.isEmpty() && i < 12; ++i) {
        if (!reload || !reload()) break;
        rows = ReadBookTypeColumnRows(bookType);
        if (bookType == 18) rows += ReadBookTypeColumnRows(19);
    }
    if (rows.isEmpty())
        ui::MsgBox(QStringLiteral("无法采用套打格式,请选择非套打方式！"), ui::vbInformation, QStringLiteral("提示信息"));
    return rows;
}

// Fills widths[first..last] from rows[k..end) by the grid's visibility; returns the next row.
// repeatLast: a visible column past the last row takes the width of the last row, so that a
// form whose layout holds fewer rows than its sheet has columns still prints every column.
int fill(const QVector<int>& grid, QVector<long>& widths, int first, int last, const QVector<BookTypeField>& rows, int k,
         int end, bool repeatLast = false)
{
    const int start = k;
    for (int c = first; c <= last && c < grid.size(); ++c) {
        if (grid[c] == 0) {
            widths[c] = 0;
            continue;
        }
        if (k >= end) {
            if (!repeatLast || end <= start) break;
            widths[c] = rows[end - 1].width;
            continue;
        }
        widths[c] = rows[k++].width;
    }
    return k;
}

} // namespace

bool LoadBookTypeColumns(long bookType, const QVector<int>& gridWidths, QVector<long>& widths, const BookTypeReload& reload)
{
    const QVector<BookTypeField> rows = columnRows(bookType, reload);
    if (rows.isEmpty()) return false;
    if (widths.size() < gridWidths.size()) widths.resize(gridWidths.size());
    fill(gridWidths, widths, 0, int(gridWidths.size()) - 1, rows, 0, int(rows.size()));
    return true;
}

bool LoadDlBookTypeColumns(const QVector<int>& gridWidths, const QVector<QPair<int, int>>& spans,
                           QVector<QVector<long>>& sheets, const BookTypeReload& reload)
{
    const QVector<BookTypeField> rows = columnRows(18, reload);
    if (rows.isEmpty()) return false;
    const int main = int(ReadBookTypeColumnRows(18).size());
    const int n = int(gridWidths.size());
    sheets.resize(spans.size() + 1);
    for (QVector<long>& s : sheets)
        if (s.size() < n) s.resize(n);
    if (spans.isEmpty()) {
        fill(gridWidths, sheets[0], 0, n - 1, rows, 0, int(rows.size()));
        return true;
    }
    // Main sheet: the columns before the first continuation sheet, from the rows of layout 18;
    // continuation sheet i: its own span, each from the first rows of layout 19.
    const int mainLast = spans[0].first - 1;
    for (int c = mainLast + 1; c < n; ++c) sheets[0][c] = 0;
    fill(gridWidths, sheets[0], 0, std::min(mainLast, n - 1), rows, 0, main, true);
    for (int i = 0; i < spans.size(); ++i) {
        QVector<long>& s = sheets[i + 1];
        for (int c = 0; c < n; ++c)
            if (c < spans[i].first || c > spans[i].second) s[c] = 0;
        fill(gridWidths, s, spans[i].first, std::min(spans[i].second, n - 1), rows, main, int(rows.size()), true);
    }
    return true;
}

int GetBookTypeLineCount(long bookType) { return BookTypeLineCount(bookType, 30); }

bool EnsureDlBookTypes(const BookTypeReload& reload)
{
    try {
        if (HasBookTypeRows(18)) return true;
        const BookPrintEnv& env = bookPrintEnv();
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE itable_id = 13 OR itable_id = 14");
        if (env.prnOnClient) {
            PrintLocalDb db(env.clientPrintDb);
            const QString t = DbConnection::checkedIdentifier(env.bookTypeTable);
            if (db.tableExists(t)) db.exec(sql.arg(t));
        } else if (env.accConn) {
            env.accConn->Execute(sql.arg(QStringLiteral("GL_mybooktype")));
        }
        if (reload) reload();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace gl::books

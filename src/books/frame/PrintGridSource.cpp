/*
 * Holds a copy of a book's layout and rows and answers the print control's questions about cells,
 * widths and captions from it. setBook() must come first, since it also derives the pixel-rounded
 * widths and the caption groups that the getters read.
 */
#include "books/frame/PrintGridSource.h"

#include <algorithm>

namespace gl::books {

namespace {
constexpr int kPgsTwipsPerPixel = 15;
}

QVector<BookCaptionGroup> bookCaptionGroups(const BookLayout& l)
{
    QVector<BookCaptionGroup> out;
    for (int c = 0; c < l.count(); ++c) {
        const QString& g = l.columns[c].group;
        if (g.isEmpty()) continue;
        // Columns 1 and 2 with one year make {year, 1, 2}; the same text after a gap starts a new
        // group.
        if (!out.isEmpty() && out.last().text == g && out.last().last == c - 1) out.last().last = c;
        else out.append({g, c, c});
    }
    return out;
}

void BookPrintSource::setBook(const BookLayout& layout, QVector<BookRow> rows)
{
    layout_ = layout;
    rows_ = std::move(rows);
    twips_.resize(layout_.count());
    for (int c = 0; c < layout_.count(); ++c) {
        const int w = layout_.columns[c].width;
        // Rounds down to whole pixels but keeps a visible column visible: 100 becomes 90, 7
        // becomes 15, and 0 stays hidden.
        twips_[c] = w <= 0 ? 0 : std::max(1, w / kPgsTwipsPerPixel) * kPgsTwipsPerPixel;
    }
    groups_ = bookCaptionGroups(layout_);
}

QString BookPrintSource::TextMatrix(int row, int col) const
{
    return row >= 0 && row < rows_.size() ? rows_[row].cells.value(col) : QString();
}

void BookPrintSource::RowTexts(int row, QStringList& out) const
{
    out = row >= 0 && row < rows_.size() ? rows_[row].cells.toList() : QStringList();
    // Pads a short or missing row with null strings, so the list has one entry per column.
    out.resize(Cols());
}

int BookPrintSource::ColAlignment(int col) const
{
    return col >= 0 && col < layout_.count() ? layout_.columns[col].align : int(Qt::AlignLeft);
}

QString BookPrintSource::ColText(int col) const
{
    return col >= 0 && col < layout_.count() ? layout_.columns[col].caption : QString();
}

} // namespace gl::books

#pragma once
// A book's print grid without a window: the layout's columns and captions and the book's rows,
// handed to the print control as a grid and its two-row header, as a BookGrid of the same
// book gives them. For runs of many books, where a hidden view would lay itself out per book.
#include "books/frame/BookModel.h"
#include "platform/print/PrintData.h"

namespace gl::books {

// Runs of equal upper captions over neighbouring columns: the header's spanning items.
struct BookCaptionGroup {
    QString text;
    int first;
    int last;
};
QVector<BookCaptionGroup> bookCaptionGroups(const BookLayout& layout);

class BookPrintSource : public print::PrintGridSource, public print::PrintHeaderSource {
public:
    void setBook(const BookLayout& layout, QVector<BookRow> rows);
    const QVector<BookRow>& rows() const { return rows_; }

    int Rows() const override { return int(rows_.size()); }
    int Cols() const override { return layout_.count(); }
    int FixedRows() const override { return 0; }
    QString TextMatrix(int row, int col) const override;
    void RowTexts(int row, QStringList& out) const override;
    int ColWidth(int col) const override { return twips_.value(col); }
    int RowHeight(int) const override { return 285; }
    int ColAlignment(int col) const override;

    QString ColText(int col) const override;
    int ItemCount() const override { return int(groups_.size()); }
    QString ColTextEx(int item) const override { return groups_.value(item).text; }
    int ItemFirstCol(int item) const override { return groups_.value(item, {QString(), -1, -1}).first; }
    int ItemLastCol(int item) const override { return groups_.value(item, {QString(), -1, -2}).last; }

private:
    BookLayout layout_;
    QVector<BookRow> rows_;
    QVector<int> twips_; // as a grid keeps a width: whole pixels of 15 twips, 0 hidden
    QVector<BookCaptionGroup> groups_;
};

} // namespace gl::books

#pragma once
// The page grid of the book windows: rows of one book page under a two-row caption (an upper
// caption shared by neighbouring columns over the lower captions), whole-row selection,
// fixed columns, widths in twips. It also serves as body grid and header of the print
// control, so print and export read exactly what the grid shows.
#include "books/frame/BookModel.h"
#include "platform/print/PrintData.h"
#include "platform/ui/GridFit.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMap>
#include <QTableView>

namespace gl::books {

class BookPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setLayout(const BookLayout& layout);
    // Another lower caption for a column; rows and widths stay.
    void setCaption(int col, const QString& caption);
    // Columns kept in view; rows and widths stay.
    void setFixedCols(int n) { layout_.fixedCols = n; }
    void setRows(QVector<BookRow> rows);
    const BookLayout& bookLayout() const { return layout_; }
    const QVector<BookRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    BookLayout layout_;
    QVector<BookRow> rows_;
};

// Horizontal header with the two caption rows.
class BookHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit BookHeaderView(QWidget* parent = nullptr);
    void setBookLayout(const BookLayout* layout) { layout_ = layout; viewport()->update(); }
    QSize sizeHint() const override;
    // How column logical's own caption is laid out in its cell (the lower row under a group,
    // both rows otherwise): font and lines.
    ui::HeadingFit captionFit(int logical) const;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override;

private:
    ui::HeadingFit cellFit(const QRect& r, const QString& text) const;
    // First and last column of the group around col (the column itself without a group).
    QPair<int, int> groupSpan(int col) const;
    const BookLayout* layout_ = nullptr;
};

class BookGrid : public QTableView, public print::PrintGridSource, public print::PrintHeaderSource {
    Q_OBJECT
public:
    explicit BookGrid(QWidget* parent = nullptr);

    void setBookLayout(const BookLayout& layout);
    // New lower captions of some columns (column -> caption) shown at once, in print and export
    // too; the rows, widths and the current row stay (no new query).
    void setColumnCaptions(const QMap<int, QString>& captions);
    // New rows, every one of them shown (rows hidden before, by a filter, do not carry over).
    void setRows(QVector<BookRow> rows);
    // A new book in one step: its columns and rows, the number columns of a shown grid fitted
    // once to the new rows (setBookLayout then setRows fits them to the old rows first).
    void setBook(const BookLayout& layout, QVector<BookRow> rows);
    const BookLayout& bookLayout() const { return model_->bookLayout(); }
    const QVector<BookRow>& bookRows() const { return model_->rows(); }
    BookPageModel* pageModel() const { return model_; }

    // Column widths in twips (15 per pixel); 0 hides the column. These are the book's or the
    // operator's widths, which print and the kept widths use; the view may show a column wider
    // so that its amounts are whole.
    void setColWidthTwips(int col, int twips);
    int colWidthTwips(int col) const;
    QList<int> colWidthsTwips() const;
    void setColWidthsTwips(const QList<int>& widths);
    // Hides or shows a row in the grid and in its fixed columns alike.
    void setBookRowHidden(int row, bool hidden);
    int currentRowIndex() const;
    void setCurrentRowIndex(int row);
    // Columns 0..n-1 stay in view while the grid scrolls right (the layout's fixedCols).
    int fixedCols() const { return fixedCols_; }
    // Another number of columns kept in view, in view and print alike; the rows, widths and the
    // current row stay (no new query).
    void setFixedCols(int n);
    // Dragging a heading onto another exchanges the two columns, in view, print and export
    // alike. Only shown columns right of the fixed ones change places, and only with a column
    // under the same upper caption (or both without one). A new layout puts them back.
    void setColumnsExchangeable(bool on);
    // Exchanges the columns shown at positions a and b; false when they may not change places.
    bool exchangeColumns(int a, int b);
    // Every column back in its own place (the layout's order).
    void showColumnsInOrder();
    // The layout column shown at position pos.
    int columnAt(int pos) const;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Body grid for the print control (no caption rows in the body).
    int Rows() const override { return model_->rowCount(); }
    int Cols() const override { return model_->columnCount(); }
    int FixedRows() const override { return 0; }
    QString TextMatrix(int row, int col) const override;
    void RowTexts(int row, QStringList& out) const override;
    int ColWidth(int col) const override;
    int RowHeight(int row) const override { return isRowHidden(row) ? 0 : 285; }
    int ColAlignment(int col) const override;
    // Header for the print control: lower captions and the groups of the upper row.
    QString ColText(int col) const override;
    int ItemCount() const override;
    QString ColTextEx(int item) const override;
    int ItemFirstCol(int item) const override;
    int ItemLastCol(int item) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    struct Group { QString text; int first; int last; };
    QVector<Group> groups() const;
    void setupFrozen();
    void updateFrozen();
    void showEveryRow();
    void fitNumbers();
    BookPageModel* model_;
    BookHeaderView* header_;
    QTableView* frozen_ = nullptr;
    BookHeaderView* frozenHeader_ = nullptr;
    int fixedCols_ = 0;
    QVector<int> baseTwips_; // widths set by the book or the operator
    bool fitting_ = false;
    bool exchanging_ = false;
};

} // namespace gl::books

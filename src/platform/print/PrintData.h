#pragma once
// What the print engine prints: the body grid, its captions, head and tail bands and the
// page settings. Grids and header controls hand their contents over through the two
// source interfaces; engines that print without a window fill a PrintTableData.
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QTableView;

namespace gl::print {

// Flex-grid view of a body grid. Widths and heights in twips, as the grids keep them.
class PrintGridSource {
public:
    virtual ~PrintGridSource() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual int FixedRows() const = 0;           // caption rows at the top
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual int ColWidth(int col) const = 0;     // 0 = hidden
    virtual int RowHeight(int row) const = 0;    // 0 = hidden
    virtual int ColAlignment(int col) const = 0; // Qt::Alignment flags of the column's cells
    // The texts of a row, one per column.
    virtual void RowTexts(int row, QStringList& out) const
    {
        out.clear();
        const int n = Cols();
        out.reserve(n);
        for (int c = 0; c < n; ++c) out << TextMatrix(row, c);
    }
};

// Two-row header control over a grid: a bottom caption per column and top items that span
// a range of columns.
class PrintHeaderSource {
public:
    virtual ~PrintHeaderSource() = default;
    virtual int Cols() const = 0;
    virtual QString ColText(int col) const = 0;
    virtual int ItemCount() const = 0;
    virtual QString ColTextEx(int item) const = 0;
    virtual int ItemFirstCol(int item) const = 0;
    virtual int ItemLastCol(int item) const = 0;
};

// Rows in memory, for engines and tests: fixed rows first.
class PrintTableData : public PrintGridSource {
public:
    PrintTableData() = default;
    PrintTableData(int cols, int fixedRows = 0);
    void setCols(int cols);
    void setFixedRows(int n) { fixed_ = n; }
    int addRow(const QStringList& cells, int heightTwips = 240);
    void setColWidth(int col, int twips);
    void setColAlignment(int col, int align);
    void setRowHeight(int row, int twips);
    void setText(int row, int col, const QString& text);

    int Rows() const override { return int(rows_.size()); }
    int Cols() const override { return cols_; }
    int FixedRows() const override { return fixed_; }
    QString TextMatrix(int row, int col) const override;
    int ColWidth(int col) const override;
    int RowHeight(int row) const override;
    int ColAlignment(int col) const override;

private:
    int cols_ = 0;
    int fixed_ = 0;
    QVector<QStringList> rows_;
    QVector<int> heights_;
    QVector<int> widths_;
    QVector<int> aligns_;
};

// Header control in memory.
class PrintHeaderData : public PrintHeaderSource {
public:
    QStringList bottom;
    struct Item { QString text; int first = 0; int last = 0; };
    QList<Item> items;

    int Cols() const override { return int(bottom.size()); }
    QString ColText(int col) const override { return bottom.value(col); }
    int ItemCount() const override { return int(items.size()); }
    QString ColTextEx(int item) const override { return items.value(item).text; }
    int ItemFirstCol(int item) const override { return items.value(item).first; }
    int ItemLastCol(int item) const override { return items.value(item).last; }
};

// A table view as a body grid: the model's horizontal header is the caption row, hidden
// rows and columns count as height or width 0; pixels become twips at 15 per pixel.
class TableViewGridSource : public PrintGridSource {
public:
    explicit TableViewGridSource(const QTableView* view) : view_(view) {}
    int Rows() const override;
    int Cols() const override;
    int FixedRows() const override { return 1; }
    QString TextMatrix(int row, int col) const override;
    int ColWidth(int col) const override;
    int RowHeight(int row) const override;
    int ColAlignment(int col) const override;

private:
    const QTableView* view_;
};

// One field of a head or tail band; positions in 0.1 mm from the band's top left corner.
struct BandItem {
    double x = 0, y = 0, w = 0, h = 0; // w 0 = to the band's right edge
    int align = 0x0001;                // Qt::Alignment (horizontal part)
    double fontSize = 0;               // points; 0 = the print font's size
    bool bold = false;
    QString text;                      // fixed text with {column}, {#page}, {#pages}
    bool line = false;                 // a horizontal rule instead of text
};

struct Band {
    double height = 0; // 0.1 mm
    QList<BandItem> items;
};

// Everything the engine needs for one print, in 0.1 mm and points.
struct PrintJob {
    // Page.
    int paper = 9;                     // Windows paper number; 256 = custom
    int customLength = 0, customWidth = 0; // paper 256, 0.1 mm, portrait
    bool landscape = false;
    int marginLeft = 100, marginTop = 100, marginRight = 100, marginBottom = 100;
    QFont font;

    // Body.
    QVector<double> colWidths;         // 0.1 mm; 0 = not printed
    QVector<int> colAligns;            // Qt::Alignment
    QVector<QStringList> captions;     // caption rows (0..n), one text per column
    QVector<QStringList> rows;         // body rows
    int bodyRows = 0;                  // lines per page; 0 = as many as fit
    int startPageNo = 1;
    int repeatBegin = -1, repeatEnd = -1; // columns printed on every page across; -1 none
    // Not empty: the columns printed on every page across, in place of the range above. When
    // they leave no room beside them for one of the others, the last of them are let go.
    QVector<int> repeatCols;
    // With repeatCols: they go on every page across together or, too wide, none of them does.
    bool repeatAllOrNone = false;
    bool dropEmptyCols = false;        // columns without a text on any body row are not printed
    bool paged = true;                 // too wide: pages across; else narrowed to fit
    // Text that does not fit its cell: false = shrunk, then cut with "…"; true = cells that are
    // not right-aligned take more lines before they shrink, and nothing is cut.
    bool wrapText = false;
    // Columns as wide as their widest text (captions and rows) needs, within the page: when
    // all of them do not fit, the text columns share the room left by the numbers by what
    // they need, and their texts take more lines rather than be cut. Not on continuous paper.
    bool widthsFromTexts = false;
    QVector<int> spanRows;             // body rows whose texts run on over the empty cells after them

    // Continuous paper: form positions, no rulings and no captions.
    bool fitMode = false;
    double fitRowHeight = 0;           // 0.1 mm
    int fitRows = 0;

    std::optional<Band> head, tail;
    QMap<QString, QString> headValues, tailValues; // columns of the head and tail tables (lower case)
};

} // namespace gl::print

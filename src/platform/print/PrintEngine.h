#pragma once
// The one page engine: lays a PrintJob out on pages and paints them on any paged device
// (PDF writer, printer, preview), so every output shows the same pages.
#include "PrintData.h"

#include <QFont>
#include <QPageLayout>
#include <functional>
#include <QSizeF>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

namespace gl::print {

// One cell of the caption rows as printed: equal neighbours merge across while the rows above
// agree, and down the column. Its first row and column, and how many columns and rows it takes.
struct CaptionSpan {
    int row = 0, col = 0, across = 1, down = 1;
};
// The caption cells of rows × cols captions, text(row, col) each caption's text, row by row.
QVector<CaptionSpan> captionSpans(int rows, int cols, const std::function<QString(int, int)>& text);

class PrintEngine {
public:
    explicit PrintEngine(PrintJob job);

    // Checks the settings and lays the pages out. Returns 0 or a print code
    // (18 start page, 21 paper size, 24 lines, 26/27 repeat columns, 28 paper number,
    // 36 repeat columns too wide, 42 margins, 50 paper too low).
    int prepare();
    int pageCount() const { return int(pages_.size()); }
    // Paper, orientation and margins, in full-page mode: the engine paints the margins itself,
    // every device's painting starts at the paper's corner.
    QPageLayout pageLayout() const;
    // Paints pages from..to (1-based, 0 = up to the last). Returns 0, 5 (device refused to
    // start) or 7 (device refused a new page).
    int render(QPagedPaintDevice* dev, int from = 1, int to = 0);
    // Paints one page (0-based) with pxPerTenth device pixels per 0.1 mm.
    void paintPage(QPainter& p, int index, double pxPerTenth) const;
    // Drops the glyphs the calling thread keeps for painting (a drawing thread, before it ends).
    static void releaseThreadCaches();

    struct Page {
        int firstRow = 0;
        int rowCount = 0;
        int band = 0; // column band when the body is wider than the paper
    };
    const QVector<Page>& pages() const { return pages_; }
    const QVector<QVector<int>>& columnBands() const { return bands_; }
    double rowHeight() const { return rowH_; }
    int rowsPerPage() const { return perPage_; }
    const PrintJob& job() const { return job_; }
    // The job as it was handed over, before the layout widened or narrowed its columns: what
    // a new layout of the same print (other paper, orientation or margins) starts from.
    const PrintJob& givenJob() const { return given_; }

    // A head or tail text where the page puts it (0.1 mm from the band's top left corner).
    struct PlacedText {
        QString text;
        QFont font;
        double x = 0, y = 0, w = 0, h = 0;
    };
    // The head texts of page index (0-based) as printed.
    QVector<PlacedText> headTexts(int index) const;

private:
    void paintCaptions(QPainter& p, const QVector<int>& cols, double x0, double y0, double scale, double k) const;
    QVector<PlacedText> placeBand(const Band& b, const QMap<QString, QString>& values, int pageNo,
                                  const std::function<double(const QFont&, const QString&)>& measure) const;
    void paintBand(QPainter& p, const Band& b, const QMap<QString, QString>& values, double x0, double y0,
                   int pageNo, double k) const;

    PrintJob given_;
    PrintJob job_;
    QSizeF pageTenths_;
    double rowH_ = 0;
    double fontPt_ = 9;
    int perPage_ = 0;
    QVector<QVector<int>> bands_;
    QVector<double> bandScale_;
    QVector<Page> pages_;
};

} // namespace gl::print

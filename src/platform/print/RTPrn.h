#pragma once
// The print-preview control of the book windows: prints a body grid with its captions and
// head and tail bands filled from one-row tables of the local print database, to a printer,
// a preview, a PDF file or a spreadsheet file. Result codes: 0 done, rtpCancelled when the
// user cancelled, otherwise the error codes the print error texts know.
#include "GridExport.h"
#include "PrintData.h"

#include <QFont>
#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;

class QDialog;

namespace gl::print {

class PrintEngine;

enum RtpCode {
    rtpOk = 0,
    rtpNoPrinter = -1,
    rtpNoTemplate = -100,
    rtpBadTemplate = -101,
    rtpPageTooSmall = -107, // the paper leaves too little room inside its margins
    rtpBadParameter = 14,
    rtpNoTitle = 38,
    rtpNoTail = 39,
    rtpBadType = 46,
    rtpNoExportCount = 62,
    rtpTooManyExportCols = 65,
    rtpCancelled = 1000,
    rtpSilentFailure = 1003, // failure already shown to the user
};

class RTPrn : public QWidget {
    Q_OBJECT
public:
    explicit RTPrn(QWidget* parent = nullptr);
    ~RTPrn() override;

    long lngrtpPaperSize = 9;         // Windows paper number; 256 = rtpSetSelfDefPaper2
    long lngrtpPaperOrient = 0;       // 1 = landscape
    long lngrtpBodyRows = 0;          // lines per page; 0 = as many as fit
    long lngrtpStressOrPagedFlag = 0; // 1 = a wide body goes on pages across, 0 = narrowed to fit
    long lngrtpBodyRepeatBegin = 0;   // columns repeated on every page across; both 0 = none
    long lngrtpBodyRepeatEnd = 0;
    // With lngrtpBodyRepeatBegin -1: the columns repeated on every page across, in any order
    // (the frozen columns of a book and the columns it names beside them).
    QVector<int> rtpRepeatCols;
    // The columns of rtpRepeatCols repeat together or not at all (too wide to leave room for another column).
    bool brtpRepeatAllOrNone = false;
    bool brtpDropEmptyCols = false;   // columns without a text on any row are not printed
    bool brtpWrapText = false;        // texts too wide for their cells take more lines, never cut
    bool brtpWidthsFromTexts = false; // columns as wide as their texts need, within the page
    const PrintGridSource* objrtpBodyGrid = nullptr;
    const PrintHeaderSource* objrtpHeader = nullptr;
    QString strrtpTitleTempletFile;
    QString strrtpTailTempletFile;
    QString strrtpTitleTempTable;
    QString strrtpTailTempTable;
    QString strrtpTempBase;           // local print database (SQLite file)
    long lngrtpType = 1;
    long lngrtpFitRowHeight = 0;      // continuous paper: line height in 0.1 mm
    long lngrtpFitRows = 0;           // continuous paper: lines per page
    long lngrtpStartPageNo = 1;
    bool brtpDelRowHeightIs0 = false;
    bool bFitPrintFlag = false;
    bool brtpUseSetupDialog = false;
    QFont Font;
    QString strrtpDocName;            // print job name
    QString strrtpExportFile;         // target of the next export; empty = ask the user

    // Printing with no printer on the computer writes a PDF file the user names.
    long rtpPrinting();
    long rtpPrintPreview();
    long rtpPrintToPdf(const QString& path);
    // One document of several prints (one per account of a range): each call adds the print
    // the control is set up for now; the next rtpPrinting, rtpPrintPreview or rtpPrintToPdf
    // outputs them all as one document, each with its own page numbers.
    long rtpAddToDocument();
    int documentPageCount() const;
    void rtpClearDocument() { document_.clear(); }
    // The PDF file the last print without a printer wrote.
    QString lastPdfFile() const { return lastPdf_; }
    // Margins in 0.1 mm: left, top, right, bottom.
    void rtpSetMargin(long m1, long m2, long m3, long m4);
    void rtpGetMargin(long& m1, long& m2, long& m3, long& m4) const;
    // Page-setup dialog. Result: paper number in the low word, orientation in the high word;
    // -1 when cancelled. width/height receive the paper size in 0.1 mm, text its name.
    long rtpPageSetup(long& width, long& height, QString& text);
    // Size of paper 256 in 0.1 mm: length first, then width (portrait).
    void rtpSetSelfDefPaper2(long length, long width);
    // Continuous paper: print width (0.1 mm, 0 = not printed) and alignment of a grid column.
    void rtpSetFitPrintColumn(long col, long width, long align);
    // Export: (-1, "", kind, n) starts with n columns, (k, caption, kind, width) describes
    // output column k (the k-th grid column with a width), (-2, "", 0, 0) writes the file.
    long rtpPrintToFile(long index, const QString& caption, long kind, long width);

    // Band values held in memory for a work table of strrtpTempBase, read in place of the
    // table (runs of many books); cleared, the tables are read from the file again.
    void rtpSetBandValues(const QString& table, const QMap<QString, QString>& values);
    void rtpClearBandValues() { memBands_.clear(); }

    // The job the next print would print, for tests and callers that render themselves.
    long buildJob(PrintJob& out) const;
    int lastPageCount() const { return lastPages_; }

    // Tests: dialogs are handed to the script instead of being run; it returns
    // QDialog::Accepted or Rejected.
    static void setDialogScript(std::function<int(QDialog*)> script);
    // Asks for the PDF file a print goes to on a computer without a printer (the dialog
    // "rtpPdfFile", proposing the document's name); empty when cancelled.
    static QString askPdfFile(QWidget* parent, const QString& docName);
    // The PDF file proposed for a document: its name in the user's documents folder.
    static QString proposedPdfFile(const QString& docName);

private:
    using Document = std::vector<std::shared_ptr<PrintEngine>>;
    static int runDialog(QDialog* d);
    long prepareEngine(std::unique_ptr<PrintEngine>& eng);
    long takeDocument(Document& doc);
    long writePdf(const Document& doc, const QString& path);
    // The document laid out again with what the preview's set-up changed against the pages
    // shown (paper, orientation, margins); 0, or the code of the layout that cannot be made.
    long layOutAgain(Document& doc, const QPageLayout& shown, const QPageLayout& chosen);
    static long renderDocument(const Document& doc, QPagedPaintDevice* dev, int from = 1, int to = 0);
    long readBandTable(const QString& table, QMap<QString, QString>& out) const;

    long margins_[4] = {100, 100, 100, 100};
    long customLength_ = 0;
    long customWidth_ = 0;
    QMap<int, QPair<long, long>> fitCols_;
    QHash<QString, QMap<QString, QString>> memBands_; // by table name in lower case
    int lastPages_ = 0;
    Document document_;
    QString lastPdf_;
    // Export in progress.
    bool exporting_ = false;
    int exportCount_ = 0;
    QMap<int, ExportColumn> exportCols_;
};

} // namespace gl::print

#pragma once
// Formal prints of the books that run over many accounts (detail ledgers, journals): the rows
// of one account cut into printed pages of a fixed number of lines with the carry rows
// "过次页" and "承前页", the choice of the pages printed and their numbers, the body of a
// pre-printed continuous form (套打) in the column order of its layout, and the output of a
// whole run, one account after the other, into one PDF file or to the printer.
#include "books/frame/BookModel.h"
#include "books/frame/BookPrintOut.h"

#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QPdfWriter;
class QPainter;
class QPrinter;

namespace gl {
class SysObject;
struct BookTypeHeader;
namespace print {
class RTPrn;
class PrintTableData;
class PrintEngine;
struct PrintJob;
} // namespace print
} // namespace gl

namespace gl::books {

// Columns the carry rows read and write.
struct CarryCols {
    int period = 0;        // period of a voucher line ("01".."12"); blank on opening rows
    int text = 0;          // digest: the carry texts go here
    QVector<int> sums;     // movements added up (quantities, foreign amounts, amounts)
    QVector<int> balances; // direction and balances carried from the last row above
};

// The rows cut into pages of n lines. Every page but the last ends with "过次页", every page
// but the first starts with "承前页"; both carry the movements of the voucher lines from the
// start of the month (a month-total row starts them again) to the end of the page and the
// balance of the last row above. Fewer than three lines a page leave the rows as they are.
QVector<BookRow> PageCarryRows(const QVector<BookRow>& rows, int n, const CarryCols& cols);
// True for a "过次页" or "承前页" row that PageCarryRows put in.
bool IsPageCarryRow(const BookRow& r);

// Which pages of a paged book are printed.
struct PagePlan {
    int lines = 0;     // lines a page
    int firstPage = 1; // number (1-based, within the book) of the first page printed
    int pages = 0;     // pages printed; 0 = nothing for this book
    int firstRow = 0, rowCount = 0; // rows of those pages
};
struct PagePlanArgs {
    int lines = 30;
    bool printPartialLast = true; // "若最后一页未满页也打印"
    // Books paged by year: the first page printed is the first holding a dated row (its
    // first line not counted) that passes this test; the pages before it keep their numbers.
    std::function<bool(const BookRow&)> inRange;
};
PagePlan PlanPages(const QVector<BookRow>& paged, const PagePlanArgs& a);

// ---- continuous paper ----
// Column code of a layout field by its caption: "月" 1 ... "单价余额" 22, "对方科目" 23;
// 0 for any other caption.
int TdFieldCode(const QString& caption);
struct TdColumn {
    QString caption;
    long width = 0;
    int code = 0;
};
// The columns of a layout (rows after its page row, in field order).
QVector<TdColumn> LoadTdColumns(long layoutId);
// Lines a page of a layout: its page row's itable_line, or the fallback without a page row.
int BookTypeLineCount(long layoutId, int fallback);
// The body of the form: one column per layout column, one line per row, the cell of a column
// from cellOf(row, code).
void FillTdGrid(print::PrintTableData& out, const QVector<TdColumn>& cols, const QVector<BookRow>& rows,
                const std::function<QString(const BookRow&, int code)>& cellOf);

// Head and tail of one book on continuous paper: t1.. of the layout's templates.
struct TdBookHead {
    QMap<QString, QString> head; // t1..t6
    QMap<QString, QString> tail; // t1..t3
};
// The body of a pre-printed form: one column per field of the layout with its width and the
// alignment of its control code (1 left, 4 centre, 7 right), one line of 270 per row, the
// text of a field from cellOf(row, field) (-1 columns print nothing).
void FillFitBody(print::PrintTableData& out, const QVector<BookTypeField>& fields, const QVector<long>& codes,
                 const QVector<BookRow>& rows, const std::function<QString(const BookRow&, int field)>& cellOf);
// The page of a layout's page row on the control: the pre-printed paper size of the style,
// left and top margins (the right one kept, or rightMargin when given), lines, paper and
// orientation, user-defined size, line height.
void ApplyTdPage(print::RTPrn& ctl, const BookTypeHeader& h, bool amountStyle, std::optional<long> rightMargin = std::nullopt);
// The rest of a pre-printed form after its page: the layout's head and tail templates read from
// the tables tableKey + "Head" and tableKey + "Tail", every field's width and control alignment,
// the font in pointSize, and the body (no caption rows, nothing repeated).
void ApplyTdForm(print::RTPrn& ctl, const BookTypeHeader& h, const QString& tableKey, const QVector<BookTypeField>& fields,
                 const QVector<long>& aligns, int pointSize, print::PrintTableData& body);
// Sets the control up for a layout: paper, margins, lines, line height, templates, column
// widths and alignments, font. False with the message when the layout has no page row.
bool SetupTdPrint(print::RTPrn& ctl, long layoutId, bool amountStyle, const QVector<TdColumn>& cols,
                  const TdBookHead& texts, const QString& tableKey);

// ---- the run ----
// One book as it went out: its account, the number of its first page and the page model.
struct PrintedBook {
    QString code;
    int firstPageNo = 1;
    int pageCount = 0;
    std::shared_ptr<const print::PrintJob> job;
    QVector<double> columnX; // left edge of every printed column (0.1 mm from the paper's edge)
};

// Collects the books of a run into one document: a PDF file, the printer (chosen once) or
// one preview, sent by finish(). The document bears the name of the run's first book.
class BookRunOutput {
public:
    BookRunOutput(print::RTPrn& ctl, int action, QString pdfPath);
    ~BookRunOutput();
    // Hands the book the control is set up for to the output; 0 done, else the control's code.
    long add(const QString& code);
    // Ends the output: closes the PDF file, or prints or previews the document. The control's code.
    // A PDF file that could not be opened, or whose page could not be started or written (a
    // full disk), fails every later add (rtpSilentFailure: the run ends) and the finish, and
    // the half-written file is removed.
    long finish();
    // The PDF file broke: its code (5 not opened, 7 a page not started or written), else 0.
    long failure() const { return failed_; }
    // What the operator is told when the PDF file broke, naming shownPath (else the file written).
    QString failureText() const;
    void setShownPath(const QString& path) { shownPath_ = path; }
    const QVector<PrintedBook>& books() const { return books_; }
    // Off: a PDF run keeps of each book only its code, numbers and columns, not its page
    // model, so a long run's memory does not grow with its books (pages are drawn as they come).
    void setKeepPages(bool on) { keepPages_ = on; }
    // A PDF run with books > 0 draws its pages on a thread of its own while the caller makes
    // the next books, at most that many laid-out books waiting (memory stays bounded). A page
    // that cannot be started or written fails the next add, or finish; an output destroyed
    // without finish drops the books still waiting. Set before the first add.
    void setDrawAhead(int books) { drawAhead_ = std::max(0, books); }

private:
    struct Drawer;
    long addToOutput(std::unique_ptr<print::PrintEngine> eng);
    // The PDF side: opens the writer at the first book, draws the book's pages (0 or 7).
    long drawPdf(const print::PrintEngine& eng);
    // Ends the painter and the writer; false when the end was not written.
    bool closePdf();
    // The failure for the caller: its code the first time, rtpSilentFailure after.
    long failureOnce();

    print::RTPrn& ctl_;
    int action_;
    QString pdfPath_, shownPath_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<QPainter> painter_;
    QString title_; // the document's name: the first book's
    QVector<PrintedBook> books_;
    bool finished_ = false;
    bool keepPages_ = true;
    int drawAhead_ = 0;
    std::unique_ptr<Drawer> drawer_;
    std::atomic<long> failed_{0};
    bool reported_ = false;
    bool closedOk_ = true;
};

} // namespace gl::books

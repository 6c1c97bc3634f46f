/*
 * Turns the settings held by a hidden control into laid-out prints and sends them to a printer, a
 * preview or a PDF file, or writes the grid to a spreadsheet file. buildJob copies the grid's
 * texts and the band values into a PrintJob, prepareEngine has a PrintEngine lay it out, and
 * renderDocument paints the pages of one or more engines in a row. Prints gathered by
 * rtpAddToDocument wait in document_ until takeDocument hands them to the next output, which
 * empties it. The export bypasses the engine: it reads the grid itself in a start, describe, write
 * sequence of calls. Results are codes, with 0 for done.
 */
#include "RTPrn.h"

#include "PaperSize.h"
#include "PrintEngine.h"
#include "PrintTemplate.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cmath>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace gl::print {

namespace {

constexpr int kPdfResolution = 600; // dots per inch of a print written to a PDF file

// A function-local static gives one script for the whole process, shared by every RTPrn; an empty
// function means dialogs really run.
std::function<int(QDialog*)>& dialogScript()
{
    static std::function<int(QDialog*)> s;
    return s;
}

double twipsToTenths(int twips)
{
    // An inch is 1440 twips or 254 tenths of a millimetre, so 1440 gives 254.0 and 567 gives about
    // 100, which is 1 cm.
    return twips * 254.0 / 1440.0;
}

// Alignment numbers come in groups of three per horizontal position, and the place within the
// group is ignored: 4 is centred, 7 is right. Anything outside 0 to 8 keeps the grid column's own
// alignment.
int fitAlign(long a, int fallback)
{
    if (a >= 0 && a <= 2) return Qt::AlignLeft;
    if (a >= 3 && a <= 5) return Qt::AlignHCenter;
    if (a >= 6 && a <= 8) return Qt::AlignRight;
    return fallback;
}

} // namespace

RTPrn::RTPrn(QWidget* parent) : QWidget(parent)
{
    Font = QFont(QStringLiteral("WenQuanYi Micro Hei"));
    Font.setPointSizeF(9);
    // An explicitly hidden child stays hidden when its parent window is shown; the control serves
    // only as a holder of settings and a parent for dialogs.
    hide();
}

RTPrn::~RTPrn() = default;

void RTPrn::setDialogScript(std::function<int(QDialog*)> script)
{
    dialogScript() = std::move(script);
}

// The dialogs of this class go through here, so a script can stand in for the user; it must return
// a QDialog result code, as exec() does.
int RTPrn::runDialog(QDialog* d)
{
    if (dialogScript()) return dialogScript()(d);
    return d->exec();
}

void RTPrn::rtpSetMargin(long m1, long m2, long m3, long m4)
{
    margins_[0] = m1;
    margins_[1] = m2;
    margins_[2] = m3;
    margins_[3] = m4;
}

void RTPrn::rtpGetMargin(long& m1, long& m2, long& m3, long& m4) const
{
    m1 = margins_[0];
    m2 = margins_[1];
    m3 = margins_[2];
    m4 = margins_[3];
}

void RTPrn::rtpSetSelfDefPaper2(long length, long width)
{
    customLength_ = length;
    customWidth_ = width;
}

void RTPrn::rtpSetFitPrintColumn(long col, long width, long align)
{
    // Negative columns are ignored and a second call for a column replaces the first. The entries
    // stay for later prints but are applied only while bFitPrintFlag is set.
    if (col >= 0) fitCols_[int(col)] = qMakePair(width, align);
}

void RTPrn::rtpSetBandValues(const QString& table, const QMap<QString, QString>& values)
{
    // Stored in lower case because readBandTable looks the name up in lower case.
    memBands_.insert(table.toLower(), values);
}

// Looks for the row in three places, cheapest first: values set in memory, values remembered for
// the unchanged file, then the file itself. Returns 0 also when there is nothing to read, with out
// left empty; callers turn any other result into rtpNoTitle or rtpNoTail.
long RTPrn::readBandTable(const QString& table, QMap<QString, QString>& out) const
{
    out.clear();
    // This comes before the look-up in memory, so values from rtpSetBandValues take effect only
    // while strrtpTempBase is set.
    if (table.isEmpty() || strrtpTempBase.isEmpty()) return 0;
    // The name is pasted into the SQL text below, since a table name cannot be a bound value; it
    // has to pass as a plain identifier first.
    if (!DbConnection::isSafeIdentifier(table)) return rtpBadParameter;
    if (const auto m = memBands_.constFind(table.toLower()); m != memBands_.constEnd()) {
        out = *m;
        return 0;
    }
    if (rememberedBandTable(strrtpTempBase, table, out)) return 0;
    // Connection names are global to the process, and adding one under a name in use would replace
    // that connection, hence a fresh name for each read.
    const QString name = QStringLiteral("rtprn_") + QUuid::createUuid().toString(QUuid::Id128);
    long rc = 0;
    {
        // The inner block makes db and the query go out of scope before removeDatabase; Qt warns
        // of a connection still in use if a copy is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(strrtpTempBase);
        // Read-only also means that a missing file makes open() fail instead of creating an empty
        // database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            rc = -1;
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(table))) {
                rc = -1;
            } else if (q.next()) {
                // A table without rows never gets here and still counts as read: out stays empty
                // and the result is 0. Column names are put in lower case to match the in-memory
                // and remembered rows.
                const QSqlRecord rec = q.record();
                for (int i = 0; i < rec.count(); ++i) out.insert(rec.fieldName(i).toLower(), q.value(i).toString());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rc;
}

// Fills the job from the control's present settings without changing the control. On an error the
// job is left partly filled and must not be printed.
long RTPrn::buildJob(PrintJob& job) const
{
    job = PrintJob{};
    if (!objrtpBodyGrid) return rtpBadParameter;
    const PrintGridSource& g = *objrtpBodyGrid;
    job.paper = int(lngrtpPaperSize);
    job.customLength = int(customLength_);
    job.customWidth = int(customWidth_);
    job.landscape = lngrtpPaperOrient == 1;
    job.marginLeft = int(margins_[0]);
    job.marginTop = int(margins_[1]);
    job.marginRight = int(margins_[2]);
    job.marginBottom = int(margins_[3]);
    job.font = Font;
    // The added last family supplies characters that the chosen font has no glyph for.
    if (!Font.families().contains(QStringLiteral("WenQuanYi Micro Hei")))
        job.font.setFamilies(Font.families() << Font.family() << QStringLiteral("WenQuanYi Micro Hei"));
    job.bodyRows = int(lngrtpBodyRows);
    job.startPageNo = int(lngrtpStartPageNo);
    // A begin of -1 selects the explicit column list, and the end value is then ignored. Otherwise
    // begin and end form a range, where 0 and 0 mean no repeat; column 0 alone therefore cannot be
    // given as a range and needs the list.
    if (lngrtpBodyRepeatBegin == -1) {
        job.repeatCols = rtpRepeatCols;
        job.repeatAllOrNone = brtpRepeatAllOrNone;
    } else if (lngrtpBodyRepeatBegin != 0 || lngrtpBodyRepeatEnd != 0) {
        job.repeatBegin = int(lngrtpBodyRepeatBegin);
        job.repeatEnd = int(lngrtpBodyRepeatEnd);
    }
    job.dropEmptyCols = brtpDropEmptyCols;
    job.wrapText = brtpWrapText;
    job.widthsFromTexts = brtpWidthsFromTexts;
    job.paged = lngrtpStressOrPagedFlag == 1;
    job.fitMode = bFitPrintFlag;
    job.fitRowHeight = lngrtpFitRowHeight;
    job.fitRows = int(lngrtpFitRows);

    const int cols = g.Cols();
    job.colWidths.resize(cols);
    job.colAligns.resize(cols);
    for (int c = 0; c < cols; ++c) {
        job.colWidths[c] = twipsToTenths(g.ColWidth(c));
        // The grid's alignment may carry vertical bits as well; only the horizontal part goes into
        // the job.
        job.colAligns[c] = g.ColAlignment(c) & Qt::AlignHorizontal_Mask;
        // For continuous paper a column's set width, already in 0.1 mm, replaces the grid's, with
        // negative widths raised to 0. Columns without an entry keep the grid's width and
        // alignment.
        if (bFitPrintFlag && fitCols_.contains(c)) {
            job.colWidths[c] = std::max(0L, fitCols_[c].first);
            job.colAligns[c] = fitAlign(fitCols_[c].second, job.colAligns[c]);
        }
    }
    // Captions: the header control's two rows, else the grid's fixed rows.
    if (objrtpHeader) {
        // Both rows start with the column's own text; each group item then overwrites the top row
        // over its span. With an item over columns 2 to 4, those show the group text above their
        // own, while column 1 has the same text in both rows. Spans are clipped to the grid's
        // columns, and a later item wins where two overlap.
        QStringList top, bottom;
        for (int c = 0; c < cols; ++c) {
            bottom << objrtpHeader->ColText(c);
            top << objrtpHeader->ColText(c);
        }
        for (int i = 0; i < objrtpHeader->ItemCount(); ++i)
            for (int c = std::max(0, objrtpHeader->ItemFirstCol(i)); c <= objrtpHeader->ItemLastCol(i) && c < cols; ++c)
                top[c] = objrtpHeader->ColTextEx(i);
        job.captions << top << bottom;
    } else {
        for (int r = 0; r < std::min(g.FixedRows(), g.Rows()); ++r) {
            QStringList row;
            for (int c = 0; c < cols; ++c) row << g.TextMatrix(r, c);
            job.captions << row;
        }
    }
    // The max keeps the size from going negative when the grid has fewer rows than it declares
    // fixed.
    job.rows.reserve(std::max(0, g.Rows() - g.FixedRows()));
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        // Zero-height rows are dropped only on request; rtpPrintToFile applies the same test, so
        // print and export hold the same rows.
        if (brtpDelRowHeightIs0 && g.RowHeight(r) == 0) continue;
        QStringList row;
        g.RowTexts(r, row);
        job.rows << std::move(row);
    }
    // Bands.
    if (!strrtpTitleTempletFile.isEmpty()) {
        Band b;
        const int rc = loadBand(strrtpTitleTempletFile, QStringLiteral("head"), b);
        // The template codes are passed on unchanged, which works because TemplateMissing and
        // TemplateBad have the same values as rtpNoTemplate and rtpBadTemplate.
        if (rc != TemplateOk) return rc;
        job.head = b;
        if (readBandTable(strrtpTitleTempTable, job.headValues) != 0) return rtpNoTitle;
    }
    if (!strrtpTailTempletFile.isEmpty()) {
        Band b;
        const int rc = loadBand(strrtpTailTempletFile, QStringLiteral("tail"), b);
        if (rc != TemplateOk) return rc;
        job.tail = b;
        // A tail without a table of its own takes its values from the title's table.
        const QString table = strrtpTailTempTable.isEmpty() ? strrtpTitleTempTable : strrtpTailTempTable;
        if (readBandTable(table, job.tailValues) != 0) return rtpNoTail;
    }
    return 0;
}

// Builds and lays out the control's own job. Callers must check the result before using eng,
// because it is set even when prepare() fails. A failed layout sets lastPages_ to 0, while a
// failed buildJob leaves it as it was.
long RTPrn::prepareEngine(std::unique_ptr<PrintEngine>& eng)
{
    PrintJob job;
    long rc = buildJob(job);
    if (rc != 0) return rc;
    eng = std::make_unique<PrintEngine>(std::move(job));
    rc = eng->prepare();
    lastPages_ = rc == 0 ? eng->pageCount() : 0;
    return rc;
}

// The print is laid out now from copied texts, so the caller can set up the control and refill the
// grid for the next one. On failure nothing is added and the prints gathered so far remain.
long RTPrn::rtpAddToDocument()
{
    std::unique_ptr<PrintEngine> eng;
    const long rc = prepareEngine(eng);
    if (rc != 0) return rc;
    document_.push_back(std::shared_ptr<PrintEngine>(std::move(eng)));
    return 0;
}

int RTPrn::documentPageCount() const
{
    int n = 0;
    for (const auto& e : document_) n += e->pageCount();
    return n;
}

// Paints pages from..to, counted from 1 through all prints together; a to of 0 means up to the
// end. After prints of 3 and 2 pages, from 4 and to 0 gives pages 4 and 5, the whole second print.
// Returns 5 when painting cannot start on the device and 7 when a new page is refused.
long RTPrn::renderDocument(const Document& doc, QPagedPaintDevice* dev, int from, int to)
{
    if (doc.empty()) return 0;
    int total = 0;
    for (const auto& e : doc) total += e->pageCount();
    const int first = std::max(1, from);
    const int last = to > 0 ? std::min(to, total) : total;
    // Set before begin(), because the first page is started there and takes the layout in force at
    // that moment.
    dev->setPageLayout(doc.front()->pageLayout());
    QPainter p;
    if (!p.begin(dev)) return 5;
    // Device dots per 0.1 mm: at 600 dots per inch k is about 2.36, so a 10 mm margin of 100
    // becomes about 236 dots.
    const double k = dev->logicalDpiX() / 254.0;
    int pageNo = 0;
    bool painted = false;
    for (const auto& e : doc)
        for (int i = 0; i < e->pageCount(); ++i) {
            ++pageNo;
            if (pageNo < first || pageNo > last) continue;
            if (painted) {
                // A printer keeps the first print's paper; a PDF file takes each print's own.
                if (!dynamic_cast<QPrinter*>(dev)) dev->setPageLayout(e->pageLayout());
                // A new page is asked for before each painted page but the first, so skipped pages
                // leave no blank sheet and none follows the last. The layout set just before
                // applies to the page started here.
                if (!dev->newPage()) {
                    p.end();
                    return 7;
                }
            }
            e->paintPage(p, i, k);
            painted = true;
        }
    p.end();
    return 0;
}

long RTPrn::rtpPrintToPdf(const QString& path)
{
    Document doc;
    const long rc = takeDocument(doc);
    if (rc != 0) return rc;
    return writePdf(doc, path);
}

long RTPrn::writePdf(const Document& doc, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(kPdfResolution);
    pdf.setTitle(strrtpDocName);
    pdf.setCreator(QStringLiteral("总账"));
    return renderDocument(doc, &pdf);
}

// Doc must come in empty. The gathered prints are handed over at once, so they are gone from the
// control even if the output is then cancelled or fails.
long RTPrn::takeDocument(Document& doc)
{
    // What was gathered for one document, else the control's own job.
    if (!document_.empty()) {
        doc.swap(document_);
        document_.clear();
        lastPages_ = 0;
        // Until here lastPages_ held the count of the last added print alone; now it covers the
        // whole document.
        for (const auto& e : doc) lastPages_ += e->pageCount();
        return 0;
    }
    std::unique_ptr<PrintEngine> eng;
    const long rc = prepareEngine(eng);
    if (rc != 0) return rc;
    doc.push_back(std::shared_ptr<PrintEngine>(std::move(eng)));
    return 0;
}

QString RTPrn::proposedPdfFile(const QString& docName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be unset or not exist yet; the home folder is proposed then.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QDir::homePath();
    QString name = docName.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[/\\:*?\"<>|]")), QStringLiteral("_"));
    return QDir(dir).filePath((name.isEmpty() ? QStringLiteral("打印") : name) + QStringLiteral(".pdf"));
}

QString RTPrn::askPdfFile(QWidget* parent, const QString& docName)
{
    QFileDialog dlg(parent, QStringLiteral("打印到PDF文件"));
    dlg.setObjectName(QStringLiteral("rtpPdfFile"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    const QFileInfo proposed(proposedPdfFile(docName));
    dlg.setDirectory(proposed.absolutePath());
    dlg.selectFile(proposed.fileName());
    if (runDialog(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    QString path = dlg.selectedFiles().constFirst();
    // Only a name without any suffix is completed: "book" becomes "book.pdf", while "book.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    return path;
}

// Layout comes first, so a job that cannot be printed returns its code before any dialog opens.
// The set-up dialog is shown for one print only: its flag is cleared on both paths, even if the
// user cancels.
long RTPrn::rtpPrinting()
{
    Document doc;
    long rc = takeDocument(doc);
    if (rc != 0) return rc;
    int pages = 0;
    for (const auto& e : doc) pages += e->pageCount();
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // No printer on this computer: the document goes to a PDF file of the user's choice.
        brtpUseSetupDialog = false;
        const QString path = askPdfFile(parentWidget() ? parentWidget() : this, strrtpDocName);
        if (path.isEmpty()) return rtpCancelled;
        rc = writePdf(doc, path);
        if (rc != 0) return rc;
        // Recorded only after the file was written, so a cancelled or failed print leaves the
        // previous name in place.
        lastPdf_ = path;
        return 0;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Puts the painter's origin at the paper's corner; the pages add their margins themselves, and
    // would otherwise be shifted by them twice.
    printer.setFullPage(true);
    printer.setPageLayout(doc.front()->pageLayout());
    printer.setDocName(strrtpDocName);
    if (brtpUseSetupDialog) {
        brtpUseSetupDialog = false;
        // The system's printers, and a PDF file.
        QPrintDialog dlg(&printer, this);
        dlg.setMinMax(1, pages);
        if (runDialog(&dlg) != QDialog::Accepted) return rtpCancelled;
    }
    // Both numbers are 0 when no range was chosen, which renderDocument takes as the whole
    // document.
    return renderDocument(doc, &printer, printer.fromPage(), printer.toPage());
}

long RTPrn::layOutAgain(Document& doc, const QPageLayout& shown, const QPageLayout& chosen)
{
    // Margins are compared as whole tenths, so conversion noise is not taken for a change: 9.98 mm
    // and 10.02 mm both give 100.
    const auto tenths = [](const QPageLayout& l) {
        const QMarginsF m = l.margins(QPageLayout::Millimeter);
        return std::array<long, 4>{std::lround(m.left() * 10), std::lround(m.top() * 10), std::lround(m.right() * 10),
                                   std::lround(m.bottom() * 10)};
    };
    const bool orient = chosen.orientation() != shown.orientation();
    const bool paper = chosen.pageSize().isValid() && !chosen.pageSize().isEquivalentTo(shown.pageSize());
    const std::array<long, 4> margins = tenths(chosen);
    const bool marginsChanged = margins != tenths(shown);
    if (!orient && !paper && !marginsChanged) return 0;
    const bool landscape = chosen.orientation() == QPageLayout::Landscape;
    const int number = paperNumberFor(chosen.pageSize());
    const QSizeF mm = chosen.pageSize().size(QPageSize::Millimeter);
    const long width = std::lround(mm.width() * 10);
    const long length = std::lround(mm.height() * 10);
    // Only what was changed applies, to every print of the document.
    Document again;
    int pages = 0;
    for (const auto& e : doc) {
        // Starts from the print's own job, so settings the user did not touch may still differ
        // between prints: turning the page leaves an A4 and an A5 print on their own papers.
        PrintJob job = e->givenJob();
        if (orient) job.landscape = landscape;
        if (paper) {
            job.paper = number;
            if (number == kPaperCustom) {
                job.customWidth = int(width);
                job.customLength = int(length);
            }
        }
        if (marginsChanged) {
            job.marginLeft = int(margins[0]);
            job.marginTop = int(margins[1]);
            job.marginRight = int(margins[2]);
            job.marginBottom = int(margins[3]);
        }
        auto eng = std::make_shared<PrintEngine>(std::move(job));
        // Leaving here drops the new engines; doc and the control's settings have not been touched
        // yet. That is why the swap waits until every print has been laid out.
        if (const int rc = eng->prepare()) return rc;
        pages += eng->pageCount();
        again.push_back(std::move(eng));
    }
    doc.swap(again);
    lastPages_ = pages;
    // The control keeps what was chosen for its next print (a window that reads its margins
    // back keeps them).
    if (orient) lngrtpPaperOrient = landscape ? 1 : 0;
    if (paper) {
        lngrtpPaperSize = number;
        if (number == kPaperCustom) rtpSetSelfDefPaper2(length, width);
    }
    if (marginsChanged) rtpSetMargin(margins[0], margins[1], margins[2], margins[3]);
    return 0;
}

long RTPrn::rtpPrintPreview()
{
    Document doc;
    long rc = takeDocument(doc);
    if (rc != 0) return rc;
    // The preview paints on the printer its print button prints to, at its resolution: the
    // printer of the computer, or a PDF file written as a print without a printer writes it.
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(kPdfResolution);
        printer.setOutputFileName(proposedPdfFile(strrtpDocName));
    }
    printer.setFullPage(true);
    printer.setDocName(strrtpDocName);
    // The paper, orientation and margins the preview offers are those of the pages; the
    // pages paint their margins themselves, from the paper's corner.
    printer.setPageLayout(doc.front()->pageLayout());
    // Read back from the printer, not taken from the engine, so an adjustment the printer made to
    // the layout does not look like a choice of the user.
    QPageLayout shown = printer.pageLayout();
    QPrintPreviewDialog dlg(&printer, parentWidget() ? parentWidget() : this);
    dlg.setObjectName(QStringLiteral("rtpPreview"));
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    dlg.resize(1000, 760);
    // The paint handler captures these and the other locals by reference, which holds because the
    // dialog runs and ends within this method.
    long paintRc = 0, refusedRc = 0;
    connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* p) {
        // The orientation buttons and the page set-up of the preview change the printer: the
        // pages are laid out again with what was chosen, for the screen and for what is
        // printed from it. A choice the pages cannot take leaves them as they were.
        if (const long again = layOutAgain(doc, shown, p->pageLayout())) refusedRc = again;
        paintRc = renderDocument(doc, p, p->fromPage(), p->toPage());
        // Read after painting, when renderDocument has set the layout of the pages on the printer
        // again. The next comparison thus starts from what is shown, also after a refused choice.
        shown = p->pageLayout();
    });
    runDialog(&dlg);
    // How the preview was closed does not matter; a painting error takes precedence over a refused
    // layout.
    return paintRc != 0 ? paintRc : refusedRc;
}

// The arguments and the control's settings change only when the dialog is accepted. Width and
// height are those of the sheet itself and are not swapped for landscape.
long RTPrn::rtpPageSetup(long& width, long& height, QString& text)
{
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) printer.setOutputFormat(QPrinter::PdfFormat);
    QPageSize size = pageSizeFor(int(lngrtpPaperSize), int(customLength_), int(customWidth_));
    if (!size.isValid()) size = QPageSize(QPageSize::A4);
    printer.setPageLayout(QPageLayout(size, lngrtpPaperOrient == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(margins_[0] / 10.0, margins_[1] / 10.0, margins_[2] / 10.0,
                                                margins_[3] / 10.0),
                                      QPageLayout::Millimeter));
    QPageSetupDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("页面设置"));
    if (runDialog(&dlg) != QDialog::Accepted) return -1;
    const QPageLayout pl = printer.pageLayout();
    const int paper = paperNumberFor(pl.pageSize());
    const QSizeF mm = pl.pageSize().size(QPageSize::Millimeter);
    if (paper == kPaperCustom) {
        // Kept as wide and as high as chosen: a form wider than high stays so.
        customWidth_ = std::lround(mm.width() * 10);
        customLength_ = std::lround(mm.height() * 10);
    }
    const QMarginsF m = pl.margins(QPageLayout::Millimeter);
    rtpSetMargin(std::lround(m.left() * 10), std::lround(m.top() * 10), std::lround(m.right() * 10),
                 std::lround(m.bottom() * 10));
    lngrtpPaperSize = paper;
    lngrtpPaperOrient = pl.orientation() == QPageLayout::Landscape ? 1 : 0;
    width = std::lround(mm.width() * 10);
    height = std::lround(mm.height() * 10);
    text = pl.pageSize().name();
    // Landscape on paper 9 gives 65536 + 9 = 65545; portrait gives plain 9.
    return (lngrtpPaperOrient << 16) | paper;
}

long RTPrn::rtpPrintToFile(long index, const QString& caption, long kind, long width)
{
    // In the starting call width carries the number of columns. Descriptions from an earlier
    // export are dropped, and a count of 0 or less leaves no export open.
    if (index == -1) {
        exportCols_.clear();
        exporting_ = width > 0;
        exportCount_ = exporting_ ? int(width) : 0;
        return exporting_ ? 0 : rtpNoExportCount;
    }
    if (!exporting_) return rtpNoExportCount;
    if (index >= 0) {
        if (index >= exportCount_) return rtpTooManyExportCols;
        if (!isExportKind(int(kind))) return rtpBadType;
        exportCols_[int(index)] = ExportColumn{caption, int(kind), int(width)};
        return 0;
    }
    if (index != -2) return rtpBadParameter;
    // The export ends here whatever follows, so after a cancel or an error the caller must start
    // again with -1.
    exporting_ = false;
    if (!objrtpBodyGrid) return rtpBadParameter;
    const PrintGridSource& g = *objrtpBodyGrid;
    // Output column k is the k-th grid column with a width.
    QVector<int> gridCols;
    // With widths 0, 900, 0, 1200 and a count of 5, the output columns 0 and 1 are grid columns 1
    // and 3; the count is only an upper limit.
    for (int c = 0; c < g.Cols() && gridCols.size() < exportCount_; ++c)
        if (g.ColWidth(c) != 0) gridCols << c;
    ExportTable t;
    for (int k = 0; k < gridCols.size(); ++k) {
        // A column that was never described is exported as text with width 12 and the grid's
        // heading.
        ExportColumn col = exportCols_.value(k, ExportColumn{QString(), kindText, 12});
        if (col.caption.isEmpty()) {
            // No caption given: the heading the grid shows for the column.
            const int c = gridCols[k];
            col.caption = objrtpHeader ? objrtpHeader->ColText(c)
                                       : (g.FixedRows() > 0 ? g.TextMatrix(g.FixedRows() - 1, c) : QString());
        }
        t.cols << col;
    }
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        if (brtpDelRowHeightIs0 && g.RowHeight(r) == 0) continue;
        QStringList row;
        for (int c : gridCols) row << g.TextMatrix(r, c);
        t.rows << row;
    }
    // The head band's lines as the printed report starts: one row per line of the band, left
    // text in the first column, centred text in the middle one, right text in the last.
    if (!strrtpTitleTempletFile.isEmpty()) {
        Band head;
        QMap<QString, QString> values;
        // Unlike in buildJob, a template or table that cannot be read does not stop the export;
        // the file just gets no head rows.
        if (loadBand(strrtpTitleTempletFile, QStringLiteral("head"), head) == TemplateOk
            && readBandTable(strrtpTitleTempTable, values) == 0) {
            // Items whose y rounds to the same whole number share a row, such as 13.6 and 14.2,
            // and the map keeps the rows in order from top to bottom.
            QMap<long, QList<BandItem>> lines;
            for (const BandItem& it : head.items)
                if (!it.line) lines[std::lround(it.y)] << it;
            const int n = std::max(1, int(t.cols.size()));
            for (QList<BandItem>& items : lines) {
                // Left to right, so that texts competing for a column are placed in reading order;
                // items at the same x keep the template's order.
                std::stable_sort(items.begin(), items.end(), [](const BandItem& a, const BandItem& b) { return a.x < b.x; });
                QStringList row;
                for (int c = 0; c < n; ++c) row << QString();
                for (const BandItem& it : items) {
                    const QString text = expandBandText(it.text, values, 1, 1).trimmed();
                    if (text.isEmpty()) continue;
                    // With 5 columns, centred text starts at column 2 and right-aligned text at 4.
                    // A taken cell sends the text on to the next free one on its right; in the
                    // last column it is joined to what is there with a space.
                    int col = 0;
                    if (it.align & Qt::AlignHCenter) col = n / 2;
                    else if (it.align & Qt::AlignRight) col = n - 1;
                    while (col < n - 1 && !row[col].isEmpty()) ++col;
                    row[col] = row[col].isEmpty() ? text : row[col] + QLatin1Char(' ') + text;
                }
                while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
                if (!row.isEmpty()) t.headRows << row;
            }
        }
    }
    QString path = strrtpExportFile;
    // The preset name serves one export; the next one asks the user unless it is set again.
    strrtpExportFile.clear();
    if (path.isEmpty()) {
        QFileDialog dlg(parentWidget() ? parentWidget() : this, QStringLiteral("输出"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilters({QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("CSV 文件 (*.csv)")});
        dlg.setDefaultSuffix(QStringLiteral("xlsx"));
        if (runDialog(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return rtpCancelled;
        path = dlg.selectedFiles().constFirst();
        if (QFileInfo(path).suffix().isEmpty())
            path += dlg.selectedNameFilter().contains(QLatin1String("csv")) ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    }
    const QString err = writeExport(path, t);
    if (!err.isEmpty()) {
        ui::MsgBox(QStringLiteral("输出失败：%1").arg(err), int(ui::vbOKOnly) | int(ui::vbCritical));
        // The message has just been shown, and this code tells the caller not to report the
        // failure a second time.
        return rtpSilentFailure;
    }
    return 0;
}

} // namespace gl::print

#include "books/frame/BookPaging.h"

#include "books/frame/BookUtil.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/Money.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintEngine.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <vector>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace gl::books {

namespace {

const QString kCarryKey = QStringLiteral("carry");

// A running sum of one column in the way its cells are written (decimals, grouping).
struct ColumnSum {
    Money sum;
    int decimals = 0;
    bool grouping = false;
    void add(const QString& text)
    {
        const QString t = text.trimmed();
        Money m;
        if (t.isEmpty() || !Money::tryParse(t, m)) return;
        sum += m;
        const int dot = t.indexOf(QLatin1Char('.'));
        if (dot >= 0) decimals = std::max(decimals, int(t.size()) - dot - 1);
        grouping = grouping || t.contains(QLatin1Char(','));
    }
    QString text() const { return sum.isZero() ? QString() : sum.toString(decimals, grouping); }
};

} // namespace

bool IsPageCarryRow(const BookRow& r) { return r.key.value(kCarryKey).toBool(); }

QVector<BookRow> PageCarryRows(const QVector<BookRow>& rows, int n, const CarryCols& cols)
{
    if (n < 3 || rows.size() <= n) return rows;
    int width = 0;
    for (const BookRow& r : rows) width = std::max(width, int(r.cells.size()));
    QVector<ColumnSum> sums(cols.sums.size());
    QStringList balance;
    for (int i = 0; i < cols.balances.size(); ++i) balance << QString();
    bool restart = false;

    auto carry = [&](const QString& text) {
        BookRow c;
        for (int i = 0; i < width; ++i) c.cells << QString();
        c.cells[cols.text] = text;
        for (int i = 0; i < cols.sums.size(); ++i) c.cells[cols.sums[i]] = sums[i].text();
        for (int i = 0; i < cols.balances.size(); ++i) c.cells[cols.balances[i]] = balance[i];
        c.key.insert(kCarryKey, true);
        return c;
    };

    QVector<BookRow> out;
    out.reserve(rows.size() + 2 * (rows.size() / (n - 2) + 1));
    int line = 0; // line of the current page the next row takes
    for (int i = 0; i < rows.size(); ++i) {
        const int left = int(rows.size()) - i;
        if (line == n - 1 && left > 1) {
            out << carry(QStringLiteral("过次页"));
            out << carry(QStringLiteral("承前页"));
            line = 1;
        }
        const BookRow& r = rows[i];
        out << r;
        ++line;
        if (restart && r.kind == BookRowKind::Line) {
            for (ColumnSum& s : sums) s.sum = Money();
            restart = false;
        }
        if (r.kind == BookRowKind::Line)
            for (int k = 0; k < cols.sums.size(); ++k) sums[k].add(r.cell(cols.sums[k]));
        if (r.kind == BookRowKind::MonthTotal) restart = true;
        // The balance of the last row that shows one (currency sub-rows show their own).
        if (r.kind != BookRowKind::Currency && !cols.balances.isEmpty() && !r.cell(cols.balances[0]).trimmed().isEmpty())
            for (int k = 0; k < cols.balances.size(); ++k) balance[k] = r.cell(cols.balances[k]);
    }
    return out;
}

PagePlan PlanPages(const QVector<BookRow>& paged, const PagePlanArgs& a)
{
    PagePlan p;
    p.lines = std::max(1, a.lines);
    const int n = p.lines;
    const int rows = int(paged.size());
    const int full = rows / n;
    int rest = rows % n;
    int first = 1;
    if (a.inRange) {
        // The first full page with a row in range (its first line not counted).
        first = full + 1;
        for (int pg = 1; pg <= full && first > full; ++pg)
            for (int r = pg * n - 1; r > (pg - 1) * n; --r)
                if (a.inRange(paged[r])) {
                    first = pg;
                    break;
                }
    }
    int count = full - first + 1;
    if (a.printPartialLast) {
        if (rest != 0) ++count;
    } else {
        rest = 0;
    }
    if (count <= 0 && rest == 0) return p;
    p.firstPage = first;
    p.pages = count;
    p.firstRow = (first - 1) * n;
    p.rowCount = std::min(rows, (first - 1 + count) * n) - p.firstRow;
    return p;
}

int TdFieldCode(const QString& caption)
{
    static const QStringList names{
        QStringLiteral("月"),       QStringLiteral("日"),       QStringLiteral("凭证号数"), QStringLiteral("摘要"),
        QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("余额方向"), QStringLiteral("金额余额"),
        QStringLiteral("借贷汇率"), QStringLiteral("借方原币"), QStringLiteral("借方汇率"), QStringLiteral("贷方原币"),
        QStringLiteral("贷方汇率"), QStringLiteral("原币余额"), QStringLiteral("汇率余额"), QStringLiteral("借贷单价"),
        QStringLiteral("借方数量"), QStringLiteral("借方单价"), QStringLiteral("贷方数量"), QStringLiteral("贷方单价"),
        QStringLiteral("数量余额"), QStringLiteral("单价余额"), QStringLiteral("对方科目")};
    return int(names.indexOf(caption.trimmed())) + 1;
}

QVector<TdColumn> LoadTdColumns(long layoutId)
{
    QVector<TdColumn> out;
    for (const BookTypeField& f : ReadBookTypeFields(layoutId)) out.push_back({f.name, f.width, TdFieldCode(f.name)});
    return out;
}

int BookTypeLineCount(long layoutId, int fallback)
{
    const std::optional<BookTypeHeader> h = ReadBookTypeHeader(bookPrintEnv(), layoutId);
    return h ? int(h->lines) : fallback;
}

namespace {

// Grid alignment of a layout column: left for dates, numbers, digest and counter account,
// centred direction, numbers right.
int tdAlign(int code)
{
    if ((code >= 1 && code <= 4) || code == 23) return Qt::AlignLeft | Qt::AlignVCenter;
    if (code == 7) return Qt::AlignCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}
long tdControlAlign(int code)
{
    if ((code >= 1 && code <= 4) || code == 23) return 1;
    return code == 7 ? 4 : 7;
}

} // namespace

void FillTdGrid(print::PrintTableData& out, const QVector<TdColumn>& cols, const QVector<BookRow>& rows,
                const std::function<QString(const BookRow&, int code)>& cellOf)
{
    out = print::PrintTableData(int(cols.size()));
    // Widths of the layout are 0.1 mm; the grid keeps twips.
    for (int i = 0; i < cols.size(); ++i) {
        out.setColWidth(i, int(std::lround(cols[i].width * 1440.0 / 254.0)));
        out.setColAlignment(i, tdAlign(cols[i].code));
    }
    for (const BookRow& r : rows) {
        QStringList cells;
        for (const TdColumn& c : cols) cells << (c.code > 0 ? cellOf(r, c.code) : QString());
        out.addRow(cells);
    }
}

void FillFitBody(print::PrintTableData& out, const QVector<BookTypeField>& fields, const QVector<long>& codes,
                 const QVector<BookRow>& rows, const std::function<QString(const BookRow&, int field)>& cellOf)
{
    out = print::PrintTableData(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        out.setColWidth(i, int(fields[i].width));
        const long a = codes.value(i, 7);
        out.setColAlignment(i, (a == 1 ? Qt::AlignLeft : a == 4 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    }
    for (const BookRow& r : rows) {
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i) cells << cellOf(r, i);
        out.addRow(cells, 270);
    }
}

void ApplyTdPage(print::RTPrn& ctl, const BookTypeHeader& h, bool amountStyle, std::optional<long> rightMargin)
{
    BookPrintEnv& env = bookPrintEnv();
    env.glTdPaperWidth = amountStyle ? env.tdWidth1 : env.tdWidth2;
    env.glTdPaperHeight = amountStyle ? env.tdHeight1 : env.tdHeight2;
    long m1, m2, m3, m4;
    ctl.rtpGetMargin(m1, m2, m3, m4);
    ctl.rtpSetMargin(h.left, h.top, rightMargin.value_or(m3), m4);
    ctl.lngrtpFitRows = h.lines;
    const QVector<long> paper = SplitToLongArray(2, h.fieldName);
    ctl.lngrtpPaperSize = paper.value(0);
    ctl.lngrtpPaperOrient = paper.value(1) == 1 ? 1 : 0;
    if (ctl.lngrtpPaperSize == 256) {
        if (env.tdPaperKind == 5) ctl.rtpSetSelfDefPaper2(env.glTdPaperHeight, env.glTdPaperWidth);
        else ctl.rtpSetSelfDefPaper2(3830, 2930);
    }
    ctl.lngrtpFitRowHeight = h.rowHeight;
}

void ApplyTdForm(print::RTPrn& ctl, const BookTypeHeader& h, const QString& tableKey, const QVector<BookTypeField>& fields,
                 const QVector<long>& aligns, int pointSize, print::PrintTableData& body)
{
    const BookPrintEnv& env = bookPrintEnv();
    ctl.strrtpTitleTempletFile = print::templateFile(env.repPath, h.up.trimmed());
    ctl.strrtpTitleTempTable = tableKey + QStringLiteral("Head");
    ctl.strrtpTailTempletFile = print::templateFile(env.repPath, h.down.trimmed());
    ctl.strrtpTailTempTable = tableKey + QStringLiteral("Tail");
    for (int i = 0; i < fields.size(); ++i) ctl.rtpSetFitPrintColumn(i, fields[i].width, aligns.value(i));
    ctl.Font = QFont(QStringLiteral("宋体"));
    ctl.Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    ctl.Font.setPointSize(pointSize);
    ctl.strrtpTempBase = env.prnTempBase;
    ctl.lngrtpType = 1;
    ctl.bFitPrintFlag = true;
    ctl.objrtpHeader = nullptr; // the captions are on the form
    ctl.objrtpBodyGrid = &body;
    ctl.lngrtpBodyRepeatBegin = ctl.lngrtpBodyRepeatEnd = 0;
}

bool SetupTdPrint(print::RTPrn& ctl, long layoutId, bool amountStyle, const QVector<TdColumn>& cols,
                  const TdBookHead& texts, const QString& tableKey)
{
    BookPrintEnv& env = bookPrintEnv();
    const std::optional<BookTypeHeader> h = ReadBookTypeHeader(env, layoutId);
    if (!h) {
        ui::MsgBox(QStringLiteral("这种账页格式没有套打纸型"), ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    ApplyTdPage(ctl, *h, amountStyle);
    ctl.lngrtpBodyRows = h->lines;
    WriteBookPrintTables(env.prnTempBase, tableKey,
                         {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"),
                          QStringLiteral("t5"), QStringLiteral("t6")},
                         texts.head, {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}, texts.tail);
    ctl.strrtpTempBase = env.prnTempBase;
    ctl.strrtpTitleTempletFile = h->up.trimmed().isEmpty() ? QString() : print::templateFile(env.repPath, h->up.trimmed());
    ctl.strrtpTitleTempTable = tableKey + QStringLiteral("Head");
    ctl.strrtpTailTempletFile = h->down.trimmed().isEmpty() ? QString() : print::templateFile(env.repPath, h->down.trimmed());
    ctl.strrtpTailTempTable = tableKey + QStringLiteral("Tail");
    for (int i = 0; i < cols.size(); ++i) ctl.rtpSetFitPrintColumn(i, cols[i].width, tdControlAlign(cols[i].code));
    const int kind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
    ctl.Font = QFont(QStringLiteral("宋体"));
    ctl.Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    ctl.Font.setPointSize((kind == 5 || kind == 6) && !amountStyle ? 9 : 11);
    ctl.lngrtpType = 1;
    ctl.bFitPrintFlag = true;
    ctl.objrtpHeader = nullptr; // the captions are on the form
    ctl.lngrtpBodyRepeatBegin = ctl.lngrtpBodyRepeatEnd = 0;
    return true;
}

BookRunOutput::BookRunOutput(print::RTPrn& ctl, int action, QString pdfPath)
    : ctl_(ctl), action_(action), pdfPath_(std::move(pdfPath))
{
#ifdef __GLIBC__
    // The PDF writer takes and frees two buffers of 10 MB and a compressor for every page;
    // with the allocator's default thresholds each page maps, faults in and gives back that
    // memory again. Kept in the heap, a long run reuses it (the process keeps at most 64 MB).
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)tuned;
#endif
}

// The drawing thread of a PDF run and the laid-out books waiting for it.
struct BookRunOutput::Drawer {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::unique_ptr<print::PrintEngine>> waiting;
    // Drawn books, freed by the thread that made them (its allocator, while the drawing goes on).
    std::vector<std::unique_ptr<print::PrintEngine>> drawn;
    int limit = 1;
    bool closing = false; // no more books: draw the rest, then end the file
    bool dropping = false; // the run was abandoned: the rest is not drawn
    std::unique_ptr<QThread> thread;
};

BookRunOutput::~BookRunOutput()
{
    if (drawer_) {
        std::lock_guard<std::mutex> l(drawer_->m);
        drawer_->dropping = true;
    }
    finish();
}

long BookRunOutput::failureOnce()
{
    if (reported_) return print::rtpSilentFailure;
    reported_ = true;
    return failed_;
}

long BookRunOutput::add(const QString& code)
{
    // A PDF file that broke takes no further books (its failure is said once).
    if (failed_ != 0) return failureOnce();
    auto job = std::make_shared<print::PrintJob>();
    long rc = ctl_.buildJob(*job);
    if (rc != 0) return rc;
    auto eng = std::make_unique<print::PrintEngine>(*job);
    rc = eng->prepare();
    if (rc != 0) return rc;
    PrintedBook b;
    b.code = code;
    b.firstPageNo = job->startPageNo > 0 ? job->startPageNo : 1;
    b.pageCount = eng->pageCount();
    double x = job->marginLeft;
    if (!eng->columnBands().isEmpty())
        for (int c : eng->columnBands().first()) {
            b.columnX << x;
            x += eng->job().colWidths.value(c); // as laid out: a column may have grown for its numbers
        }
    b.job = job;
    if (books_.isEmpty()) title_ = ctl_.strrtpDocName;
    books_ << b;
    // A book the output refused is not among the books sent.
    rc = addToOutput(std::move(eng));
    if (rc != 0) books_.removeLast();
    return rc;
}

long BookRunOutput::drawPdf(const print::PrintEngine& eng)
{
    const bool fresh = !pdf_;
    if (fresh) {
        pdf_ = std::make_unique<QPdfWriter>(file_.get());
        pdf_->setResolution(600);
        pdf_->setCreator(QStringLiteral("总账"));
        pdf_->setTitle(title_);
        pdf_->setPageLayout(eng.pageLayout());
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(pdf_.get())) {
            painter_.reset();
            return 5;
        }
    }
    const double k = pdf_->logicalDpiX() / 254.0;
    const QPageLayout layout = eng.pageLayout(); // every page of a book alike
    for (int i = 0; i < eng.pageCount(); ++i) {
        if (!(fresh && i == 0)) {
            pdf_->setPageLayout(layout);
            // A page not started, or the last one not written, breaks the whole file.
            if (!pdf_->newPage() || !file_->flush()) return 7;
        }
        eng.paintPage(*painter_, i, k);
    }
    return 0;
}

bool BookRunOutput::closePdf()
{
    bool written = true;
    if (painter_) {
        written = painter_->end();
        painter_.reset();
    }
    pdf_.reset();
    return written;
}

long BookRunOutput::addToOutput(std::unique_ptr<print::PrintEngine> eng)
{
    switch (action_) {
    case BookPdf: {
        if (!file_) {
            // The writer's file is ours, so that a write that fails (a full disk) is seen.
            file_ = std::make_unique<QFile>(pdfPath_);
            if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file_.reset();
                failed_ = 5;
                return failureOnce();
            }
            if (drawAhead_ > 0) {
                drawer_ = std::make_unique<Drawer>();
                drawer_->limit = drawAhead_;
                Drawer* d = drawer_.get();
                drawer_->thread.reset(QThread::create([this, d] {
                    for (;;) {
                        std::unique_ptr<print::PrintEngine> next;
                        {
                            std::unique_lock<std::mutex> l(d->m);
                            d->cv.wait(l, [d] { return !d->waiting.empty() || d->closing || d->dropping; });
                            if (d->dropping || d->waiting.empty()) break;
                            next = std::move(d->waiting.front());
                            d->waiting.pop_front();
                        }
                        d->cv.notify_all();
                        long rc = 7;
                        try {
                            rc = failed_ == 0 ? drawPdf(*next) : 0;
                        } catch (...) {
                        }
                        if (rc != 0 && failed_ == 0) failed_ = rc;
                        {
                            std::lock_guard<std::mutex> l(d->m);
                            d->drawn.push_back(std::move(next));
                            // Nothing more goes into a broken file: the waiting books are dropped.
                            if (failed_ != 0) {
                                d->waiting.clear();
                                d->cv.notify_all();
                            }
                        }
                    }
                    // The painter and writer end on the thread that drew with them, its glyphs with it.
                    closedOk_ = closePdf();
                    print::PrintEngine::releaseThreadCaches();
                }));
                drawer_->thread->start();
            }
        }
        if (drawer_) {
            std::vector<std::unique_ptr<print::PrintEngine>> drawn;
            {
                std::unique_lock<std::mutex> l(drawer_->m);
                drawer_->cv.wait(l, [this] { return int(drawer_->waiting.size()) < drawer_->limit || failed_ != 0; });
                if (failed_ == 0) drawer_->waiting.push_back(std::move(eng));
                drawn.swap(drawer_->drawn);
            }
            drawer_->cv.notify_all();
            drawn.clear();
            if (failed_ != 0) return failureOnce();
        } else {
            const long rc = drawPdf(*eng);
            if (rc != 0) {
                failed_ = rc;
                return failureOnce();
            }
        }
        if (!keepPages_) books_.last().job.reset();
        return 0;
    }
    case BookPrinter:
    case BookPreview:
        // Every book of the run goes into one document, printed or previewed at the end.
        if (books_.size() == 1) ctl_.rtpClearDocument();
        return ctl_.rtpAddToDocument();
    default: return 0;
    }
}

long BookRunOutput::finish()
{
    if (finished_) return 0;
    finished_ = true;
    bool written = true;
    if (drawer_) {
        {
            std::lock_guard<std::mutex> l(drawer_->m);
            drawer_->closing = true;
        }
        drawer_->cv.notify_all();
        drawer_->thread->wait();
        drawer_.reset();
        written = closedOk_;
    } else {
        written = closePdf();
    }
    if (file_) {
        written = written && file_->flush() && file_->error() == QFileDevice::NoError;
        file_->close();
        if (!written && failed_ == 0) failed_ = 7;
        // A broken file is not left behind half written.
        if (failed_ != 0 && QFileInfo(*file_).isFile()) file_->remove();
        file_.reset();
    }
    // A file that broke during the run was reported by the book it failed (the run ended there).
    if (failed_ != 0) return failureOnce();
    if (books_.isEmpty() || ctl_.documentPageCount() == 0) return 0;
    // The printer's job, the file asked for and the preview take the first book's name.
    ctl_.strrtpDocName = title_;
    if (action_ == BookPrinter) {
        ctl_.brtpUseSetupDialog = true; // the printer is chosen once for the whole run
        return ctl_.rtpPrinting();
    }
    if (action_ == BookPreview) return ctl_.rtpPrintPreview();
    return 0;
}

QString BookRunOutput::failureText() const
{
    return QStringLiteral("PDF文件写入失败，打印已停止：") + (shownPath_.isEmpty() ? pdfPath_ : shownPath_) + QStringLiteral("\n") + PrintErrorText(failed_)
           + QStringLiteral("(错误号：") + QString::number(failed_) + QStringLiteral(")");
}

} // namespace gl::books

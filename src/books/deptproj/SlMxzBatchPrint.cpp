/*
 * Pages single ledgers and runs a whole batch of them from the dialog to one output. Account style
 * and paging are free functions without dialog state; the dialog turns its controls into a
 * condition, and runBatch drives the collect, hint and send steps that the caller supplies. Page
 * numbers run on from ledger to ledger through StartPageNum, which runBatch resets and advances
 * and batchFirstPage reads. A stop request reaches the run through bUserStop, which is looked at
 * again after events are processed.
 */
#include "books/deptproj/SlMxzBatchPrint.h"

#include "books/deptproj/SlBatchFrames.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/DigestDisp.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::deptproj {

// mismatch is set but not cleared here, so one flag can gather the result over all accounts of a
// run. Under mode 1 a style text that is not recognised falls back to Je.
std::optional<PageStyle> SlAccountStyle(SysObject& sys, const QString& code, int styleMode, PageStyle chosen, bool& mismatch)
{
    KmPro km;
    sys.GetKmPro(code, km);
    if (styleMode == 1) return pageStyleFromText(km.PageStyle).value_or(PageStyle::Je);
    if (styleMode == 3 && km.PageStyle.trimmed() != pageStyleText(chosen)) {
        mismatch = true;
        return std::nullopt;
    }
    return chosen;
}

SlPagedRows SlPageLedger(const QVector<BookRow>& rows, int lines, const CarryCols& carry, bool lastPage, bool byYear, int m1,
                         int m2, int periodCol)
{
    // Carry rows go in before the pages are planned, because the plan's firstRow and rowCount
    // count them too.
    const QVector<BookRow> paged = PageCarryRows(rows, lines, carry);
    PagePlanArgs pa;
    pa.lines = lines;
    pa.printPartialLast = lastPage;
    if (byYear) {
        pa.inRange = [m1, m2, periodCol](const BookRow& r) {
            // A blank month cell reads as 0 and so lies outside a range starting at 1 or later.
            // With months 3 to 5, a row of month "4" counts and one of month "6" does not.
            const int m = r.cell(periodCol).trimmed().toInt();
            return m >= m1 && m <= m2;
        };
    }
    const PagePlan plan = PlanPages(paged, pa);
    SlPagedRows out;
    out.pages = plan.pages;
    out.lines = plan.lines > 0 ? plan.lines : lines;
    out.firstPage = plan.firstPage;
    if (plan.pages > 0) out.rows = paged.mid(plan.firstRow, plan.rowCount);
    return out;
}

SlPagedRows SlFlatOpening(int colCount, int digestCol, const QList<int>& flatCols, int lines)
{
    BookRow r;
    // Makes colCount empty cells, so digestCol and each of flatCols must be below colCount.
    r.cells = QStringList(QVector<QString>(colCount).toList());
    r.cells[digestCol] = QStringLiteral("期初余额");
    for (int c : flatCols) r.cells[c] = QStringLiteral("平");
    r.kind = BookRowKind::Opening;
    SlPagedRows out;
    out.rows << r;
    out.lines = lines;
    out.pages = 1;
    return out;
}

QComboBox* SlBatchPrintDialog::newAccountBox()
{
    cboKM = new QComboBox(this);
    cboKM->setObjectName(QStringLiteral("cboKM"));
    return cboKM;
}

void SlBatchPrintDialog::newMonthBoxes()
{
    cboMonthStart = new QComboBox(this);
    cboMonthStart->setObjectName(QStringLiteral("cboMonthStart"));
    cboMonthEnd = new QComboBox(this);
    cboMonthEnd->setObjectName(QStringLiteral("cboMonthEnd"));
    fillMonths(cboMonthStart, cboMonthEnd);
}

QGroupBox* SlBatchPrintDialog::newOptionsFrame()
{
    chkAllNone = newCheck("chkAllNone", QStringLiteral("无期初余额,本期无发生也打"));
    chkHaveQc = newCheck("chkHaveQc", QStringLiteral("有期初余额但本期无发生也打印"));
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    QGroupBox* frame = SlOptionsFrame(this, {chkAllNone, chkHaveQc, chkLastPage}, chkHaveQc, chkLastPage);
    // Every ledger printed takes those with an opening too: that box is ticked and greyed while
    // this one is ticked.
    connect(chkAllNone, &QCheckBox::toggled, this, [this](bool on) {
        chkHaveQc->setChecked(on);
        // Needed besides the link in the options frame: if chkHaveQc was ticked already, setting
        // it again emits no toggled signal and the last page would stay unticked.
        if (on) chkLastPage->setChecked(true);
        chkHaveQc->setEnabled(!on);
    });
    if (sys_ && sys_->AccInfo().PageByYear) {
        chkAllNone->setEnabled(false);
        chkHaveQc->setEnabled(false);
    }
    return frame;
}

void SlBatchPrintDialog::layOutFrames(QGroupBox* range, QGroupBox* style, QGroupBox* options, int height)
{
    auto* root = new QVBoxLayout(this);
    root->addWidget(range);
    root->addWidget(style);
    root->addWidget(options);
    addRunControls(root);
    resize(560, height);
}

QString SlBatchPrintDialog::chosenAccount() const
{
    // Takes the text up to the first blank: "1001 Cash" gives "1001". Index 0 is the blank line
    // and -1 means no choice; both give an empty code.
    return cboKM->currentIndex() > 0 ? cboKM->currentText().trimmed().section(QLatin1Char(' '), 0, 0) : QString();
}

void SlBatchPrintDialog::readOptions(bool& allNone, bool& haveQc, bool& lastPage) const
{
    allNone = chkAllNone->isChecked() && chkAllNone->isEnabled();
    // Ticking chkAllNone greys chkHaveQc, so its tick must still count then. Paged by year both
    // are disabled, allNone is false and both come out false.
    haveQc = chkHaveQc->isChecked() && (chkHaveQc->isEnabled() || allNone);
    lastPage = chkLastPage->isChecked();
}

QGroupBox* SlBatchPrintDialog::newStyleFrame()
{
    auto* frame5 = new QGroupBox(QStringLiteral("账页格式"), this);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto* gs = new QVBoxLayout(frame5);
    optStyle1 = newOption("optStyle1", QStringLiteral("按会计科目中设置的账页格式打印"));
    optStyle2 = newOption("optStyle2", QStringLiteral("按所选账页格式打印"));
    optStyle3 = newOption("optStyle3", QStringLiteral("打印账页格式设置与所选账页格式相同的科目"));
    optStyle2->setChecked(true);
    cboStyle = new QComboBox(this);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    cboStyle->addItems(pageStyleTexts());
    gs->addWidget(optStyle1);
    gs->addWidget(optStyle2);
    gs->addWidget(optStyle3);
    gs->addWidget(cboStyle);
    connect(optStyle1, &QRadioButton::toggled, this, [this](bool on) { cboStyle->setEnabled(!on); });
    return frame5;
}

QString SlBatchPrintDialog::styleTextFor(const QString& accountCode) const
{
    if (optStyle1->isChecked() && !accountCode.isEmpty() && sys_) {
        KmPro k;
        sys_->GetKmPro(accountCode, k);
        // An account without a style of its own falls through to the box's text.
        if (!k.PageStyle.isEmpty()) return k.PageStyle;
    }
    return cboStyle->currentText();
}

bool SlBatchPrintDialog::readMonthsAndStyle(QComboBox* start, QComboBox* end, int& m1, int& m2, int& styleMode, PageStyle& style)
{
    m1 = start->currentData().toInt();
    m2 = end->currentData().toInt();
    // Missing item data reads as 0 and becomes the full year, 1 to 12, before the order of the
    // months is checked.
    if (m1 <= 0) m1 = 1;
    if (m2 <= 0) m2 = 12;
    if (m2 < m1) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return false;
    }
    styleMode = optStyle1->isChecked() ? 1 : optStyle3->isChecked() ? 3 : 2;
    style = pageStyleFromText(cboStyle->currentText()).value_or(PageStyle::Je);
    return true;
}

// Returns what finishRun makes of the count of ledgers sent. An exception from any step is shown
// as a message, and the code after the catch still takes the dialog out of its running state.
int SlBatchPrintDialog::runBatch(int action, const QString& pdfPath, const Batch& b)
{
    int printed = 0;
    bUserStop = false;
    setRunning(true);
    lblHint->setText(QStringLiteral("正在调入数据,请稍候..."));
    try {
        clsDigestDisp digest;
        digest.Init(*sys_->AccConn(), b.digestTitle);
        BookStop stop;
        // Collecting can take long before the loop below starts; pumping events here lets a stop
        // request come through and passes it on to the collector.
        stop.pump = [this, &stop] {
            QApplication::processEvents();
            if (bUserStop) stop.stop();
        };
        bool mismatch = false;
        const int n = b.collect(stop, digest, mismatch);
        // Must be 0 before the first send, or batchFirstPage would carry on the numbers of an
        // earlier run.
        StartPageNum = 0;
        RTPrn1->rtpClearDocument();
        BookRunOutput out(*RTPrn1, action, pdfPath);
        prgRun->setRange(0, n);
        for (int i = 0; i < n && !bUserStop; ++i) {
            prgRun->setValue(i);
            lblHint->setText(b.hint(i));
            QApplication::processEvents();
            // Events were just processed, so a stop may have arrived since the loop test.
            if (bUserStop) break;
            const long rc = b.send(i, out);
            // Code 2 ends the run, 0 counts the ledger as printed, and any other code goes on to
            // the next ledger uncounted.
            if (rc == 2) break;
            if (rc == 0) {
                // A book starting at page 5 with 3 pages makes the next one start at 8.
                ++printed;
                // The next book goes on from the page after this one's last.
                if (!out.books().isEmpty()) StartPageNum = out.books().last().firstPageNo + out.books().last().pageCount;
            }
            // A preview shows one ledger.
            if (action == BookPreview && printed > 0) break;
        }
        prgRun->setValue(n);
        // Kept before finishRun replaces printed, so the message below depends on whether a ledger
        // was sent, not on how the output ended.
        const bool none = printed == 0;
        printed = finishRun(out, printed);
        if (none && !bUserStop)
            info(mismatch ? QStringLiteral("科目的账页格式与设置的账页格式不符！") : QStringLiteral("没有可打印的数据！"));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
    setRunning(false);
    lblHint->clear();
    return printed;
}

// The job holds only pointers to the local grid, which serves as both body and header, so they are
// valid just until sendBook returns.
long SlBatchPrintDialog::sendPlainLedger(BookRunOutput& out, const QString& key, const BookLayout& layout,
                                         const QVector<BookRow>& rows, const QMap<QString, QString>& head,
                                         const QString& tableKey, const QString& formatKey, const QString& docName,
                                         int firstPage, int lines)
{
    BookGrid grid;
    grid.setBookLayout(layout);
    grid.setRows(rows);
    BookPrintJob job;
    job.tableKey = tableKey;
    job.formatKey = formatKey;
    job.head = head;
    // The formal books carry their mark in a head column of its own.
    job.headColumns = generalHeadColumns() + QStringList{QStringLiteral("cSign")};
    // Goes into the job's own head, so the caller's map is unchanged; a cSign entry it brought is
    // replaced.
    job.head.insert(QStringLiteral("cSign"), QStringLiteral("[正式账簿]"));
    job.grid = &grid;
    job.header = &grid;
    job.repeatEnd = 4;
    job.docName = docName;
    return sendBook(out, key, firstPage, docName, &job, lines);
}

} // namespace gl::books::deptproj

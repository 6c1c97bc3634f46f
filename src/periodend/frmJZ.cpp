/*
 * Runs the posting wizard as one modal dialog with three stacked pages: ranges per voucher type, a
 * report of the selection, and the run itself. CreateData fills the range grid for the open month;
 * next() turns the typed ranges into a condition, has JzPosting select the vouchers and starts a
 * timer that loads the report. post() checks the opening balance and hands over to JzRun, which
 * reports its own result. The posting task is taken before the window is built and given back when
 * it closes. Database errors end a step and are shown to the operator.
 */
#include "frmJZ.h"
#include "common/ledger/frmDZErrMsg.h"

#include "PostingSession.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ReturnPresses.h"
#include "platform/ui/WaitWindow.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gl::periodend {

namespace {

const QColor kGray(205, 208, 215);   // fixed cells
const QColor kHead(212, 208, 200);   // report caption rows
// Widths and heights are given in twips, 1440 to the inch, which makes 15 to a pixel at 96 dpi.
// The divisions are whole-number ones: 1450 twips become 96 pixels.
constexpr int kTwipsPerPixel = 15;

QTableWidgetItem* cell(const QString& text, bool readOnly)
{
    auto* it = new QTableWidgetItem(text);
    if (readOnly) {
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        it->setBackground(kGray);
    }
    return it;
}

} // namespace

// The run's label and bar on the posting page.
class frmJZ::Progress : public JzProgress {
public:
    explicit Progress(frmJZ* w) : w_(w) {}
    void label(const QString& text) override
    {
        // The run occupies the window's own thread, so the label is repainted at once instead of
        // waiting for the event loop.
        w_->lbljiz->setText(text);
        w_->lbljiz->repaint();
    }
    void bar(int v) override { w_->pbjiz->setValue(std::clamp(v, 0, 100)); }
    // Lets paints and timers through while a run is under way but holds back keys and clicks, so
    // the operator cannot start another action in the middle of the transaction.
    void pump() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

private:
    frmJZ* w_;
};

// A null posting is accepted: the window still works as a grid, but next() then finds nothing to
// post. The uses of posting_ test it first, or follow a test that has already failed for null.
frmJZ::frmJZ(SysObject& sys, const LoginObject& login, std::unique_ptr<JzPosting> posting, QWidget* parent)
    : QDialog(parent), sys_(sys), login_(login), posting_(std::move(posting)),
      reportGrid_(std::make_unique<print::PrintTableData>()), progress_(std::make_unique<Progress>(this))
{
    setObjectName(QStringLiteral("frmJZ"));
    setWindowTitle(QStringLiteral("记账"));
    setModal(true);
    // JzPosting keeps a plain pointer to progress_, which this window owns; the destructor takes
    // it back.
    if (posting_) posting_->setProgress(progress_.get());

    auto* root = new QVBoxLayout(this);

    // Step titles.
    auto* steps = new QHBoxLayout;
    auto step = [&](QLabel*& l, const char* name, const QString& text) {
        l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumHeight(32);
        steps->addWidget(l);
    };
    step(Image1, "Image1", QStringLiteral("1. 选择本次 记账范围"));
    step(Image2, "Image2", QStringLiteral("2. 记账报告"));
    step(Image3, "Image3", QStringLiteral("3. 记   账"));
    root->addLayout(steps);
    // The colour legends of the range grid; no page shows them.
    lblLegend1 = new QLabel(QStringLiteral("表示上月未结账"), this);
    lblLegend1->setObjectName(QStringLiteral("lblLegend1"));
    lblLegend1->hide();
    lblLegend2 = new QLabel(QStringLiteral("表示有已审核凭证，可以输入记账范围"), this);
    lblLegend2->setObjectName(QStringLiteral("lblLegend2"));
    lblLegend2->hide();

    // The page area: MSGrid1 gives place and size to the page controls.
    MSGrid1 = new QFrame(this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->setMinimumSize(760, 340);
    // The order in which the pages are added is their number: 0 the range grid, 1 the report, 2
    // the posting page. setPage and next() rely on these numbers.
    auto* pages = new QStackedLayout(MSGrid1);

    grdDis = new QTableWidget(0, 6, MSGrid1);
    grdDis->setObjectName(QStringLiteral("grdDis"));
    grdDis->setHorizontalHeaderLabels({QStringLiteral("期间"), QStringLiteral("类别"), QStringLiteral("未记账凭证"),
                                       QStringLiteral("作废凭证"), QStringLiteral("已审核凭证"), QStringLiteral("记账范围")});
    grdDis->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdDis->verticalHeader()->hide();
    grdDis->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing on a click of the current cell: that editor opens only after the double-click
    // time, and keys typed meanwhile would be lost. A key typed opens the editor with it.
    grdDis->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid for the buttons; the arrows move between its cells.
    grdDis->setTabKeyNavigation(false);
    SetSelColors(grdDis);
    // At least 53 pixels (800 / 15), more when the grid's font needs it to show a month such as
    // 2026.12 with 12 pixels to spare.
    grdDis->setColumnWidth(0, std::max(800 / kTwipsPerPixel, grdDis->fontMetrics().horizontalAdvance(QStringLiteral("2026.12")) + 12));
    grdDis->setColumnWidth(2, 1450 / kTwipsPerPixel);
    // The column stays in the grid, hidden and filled with a blank, so the audited numbers keep
    // index 4 and the typed range index 5.
    grdDis->setColumnHidden(3, true);
    grdDis->setColumnWidth(4, 1450 / kTwipsPerPixel);
    grdDis->setColumnWidth(5, 1450 / kTwipsPerPixel);
    grdDis->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    pages->addWidget(grdDis);

    auto* reportPage = new QWidget(MSGrid1);
    auto* rl = new QVBoxLayout(reportPage);
    rl->setContentsMargins(0, 0, 0, 0);
    lblpz = new QLabel(QStringLiteral("凭证张数："), reportPage);
    lblpz->setObjectName(QStringLiteral("lblpz"));
    rl->addWidget(lblpz);
    KvGrdHz = new QTableWidget(0, 11, reportPage);
    KvGrdHz->setObjectName(QStringLiteral("KvGrdHz"));
    KvGrdHz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the report for the buttons, as it leaves the range grid.
    KvGrdHz->setTabKeyNavigation(false);
    KvGrdHz->horizontalHeader()->hide();
    KvGrdHz->verticalHeader()->hide();
    KvGrdHz->verticalHeader()->setDefaultSectionSize(300 / kTwipsPerPixel + 2);
    {
        QFont f(QStringLiteral("宋体"));
        f.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
        f.setPointSize(9);
        f.setBold(false);
        KvGrdHz->setFont(f);
    }
    rl->addWidget(KvGrdHz, 1);
    pages->addWidget(reportPage);

    auto* postPage = new QWidget(MSGrid1);
    auto* pl = new QVBoxLayout(postPage);
    pl->setContentsMargins(200 / kTwipsPerPixel, 100 / kTwipsPerPixel, 200 / kTwipsPerPixel, 0);
    Image5 = new QLabel(QStringLiteral("将按所选范围登记总账、明细账和辅助账。"), postPage);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setAlignment(Qt::AlignCenter);
    Image5->setFrameShape(QFrame::StyledPanel);
    Image5->setMinimumHeight(120);
    pl->addWidget(Image5);
    lbljiz = new QLabel(QStringLiteral("正在记账..."), postPage);
    lbljiz->setObjectName(QStringLiteral("lbljiz"));
    pl->addWidget(lbljiz);
    pbjiz = new QProgressBar(postPage);
    pbjiz->setObjectName(QStringLiteral("pbjiz"));
    pbjiz->setRange(0, 100);
    pbjiz->setValue(0);
    pl->addWidget(pbjiz);
    pl->addStretch(1);
    pages->addWidget(postPage);
    root->addWidget(MSGrid1, 1);

    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    auto* buttons = new QHBoxLayout;
    auto* returnClicks = new ui::ReturnPressesButton(this);
    auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // No default button: Return in the grid presses none (see returnClicks).
        b->setAutoDefault(false);
        // The filter is shared by all the buttons and is owned by the window.
        b->installEventFilter(returnClicks);
        buttons->addWidget(b);
    };
    button(cmdSelectAll, "cmdSelectAll", QStringLiteral("全选"));
    button(cmdRemoveAll, "cmdRemoveAll", QStringLiteral("全消"));
    buttons->addStretch(1);
    button(cmdPreview, "cmdPreview", QStringLiteral("打印预览"));
    button(cmdPrint, "cmdPrint", QStringLiteral("打印"));
    button(cmdOutput, "cmdOutput", QStringLiteral("输出"));
    button(cmdUp, "cmdUp", QStringLiteral("上一步"));
    button(cmdNext, "cmdNext", QStringLiteral("下一步"));
    button(cmdExit, "cmdExit", QStringLiteral("取消"));
    root->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once, as soon as control is back in the event loop. next() can thus return with the
    // report page in place before fillReport starts its database read.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmJZ::fillReport);

    connect(cmdSelectAll, &QPushButton::clicked, this, &frmJZ::selectAll);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmJZ::removeAll);
    connect(cmdNext, &QPushButton::clicked, this, &frmJZ::next);
    connect(cmdUp, &QPushButton::clicked, this, &frmJZ::up);
    // The number is the kind of output PrintJzReport produces: 1 prints, 2 previews, 3 exports.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintJzReport(1); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { PrintJzReport(2); });
    connect(cmdOutput, &QPushButton::clicked, this, [this] { PrintJzReport(3); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    resize(820, 480);
    // Must come after all pages, labels and buttons exist, because setPage touches them.
    setPage(0);
    SetFormIcon(this);
}

frmJZ::~frmJZ()
{
    // Covers a window that was never shown, for which done() does not run. After a normal close
    // the task is already released and endTask returns at once.
    if (posting_) {
        posting_->setProgress(nullptr);
        posting_->endTask();
    }
}

// Switches the page and brings step titles and buttons into line with it. It neither selects nor
// loads anything, apart from resetting the progress display on entering page 2; next() and up() do
// the rest.
void frmJZ::setPage(int page)
{
    Page = page;
    auto* pages = static_cast<QStackedLayout*>(MSGrid1->layout());
    pages->setCurrentIndex(page);
    const QLabel* steps[] = {Image1, Image2, Image3};
    for (int i = 0; i < 3; ++i) {
        QFont f = steps[i]->font();
        f.setBold(i == page);
        const_cast<QLabel*>(steps[i])->setFont(f);
        const_cast<QLabel*>(steps[i])->setEnabled(i == page);
    }
    cmdSelectAll->setVisible(page == 0);
    cmdRemoveAll->setVisible(page == 0);
    cmdPreview->setVisible(page == 1);
    cmdPrint->setVisible(page == 1);
    cmdOutput->setVisible(page == 1);
    cmdUp->setVisible(page != 0);
    cmdNext->setText(page == 2 ? QStringLiteral("记账") : QStringLiteral("下一步"));
    lblpz->setVisible(page == 1);
    if (page == 2) Step3_Load();
}

// Returns -1 when the grid has at least one type to post and 0 when no month is open or the month
// has no listed type. On 0 the Next button is disabled and openPostingWizard does not show the
// window. Database errors pass to the caller.
int frmJZ::CreateData()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on each way out, including the early returns and an exception from the
    // queries.
    struct Restore { ~Restore() { QGuiApplication::restoreOverrideCursor(); } } restore;
    iperiod = GetJzMonth(sys_);
    types.clear();
    grdDis->setRowCount(0);
    if (iperiod <= 0) {
        cmdNext->setEnabled(false);
        return 0;
    }
    DbConnectionPtr conn = sys_.AccConn();
    // Filled in only when the account set restricts vouchers by type; it then limits the list to
    // the types this operator may read.
    AuthSubQuery rights;
    if (sys_.AccInfo().VouchRightBySign) {
        DataAuth auth;
        auth.Init(conn, login_.UserId(), sys_.CurUser().IsMaster);
        rights = auth.AuthSql(QStringLiteral("dsign"), QString(), QStringLiteral("R"));
    }
    types = JzTypeList(*conn, iperiod, &rights);
    const QString month = sys_.Periods().MonthText(iperiod - 1);
    // A grid font row of 300 twips gives 20 pixels; one of 240 gives 16 and is raised to 18.
    const int rowHeight = std::max(18, sys_.GridFont().RowHeight / kTwipsPerPixel);
    for (const JzTypeRow& t : types) {
        // Grid row r is types[r]. next() copies the ranges back by that index, and badRow is used
        // as a grid row, so the rows must not be sorted or filtered on their own.
        const int r = grdDis->rowCount();
        grdDis->insertRow(r);
        grdDis->setRowHeight(r, rowHeight);
        grdDis->setItem(r, 0, cell(month, true));
        grdDis->setItem(r, 1, cell(t.csign, true));
        grdDis->setItem(r, 2, cell(t.unposted, true));
        grdDis->setItem(r, 3, cell(QStringLiteral(" "), true));
        grdDis->setItem(r, 4, cell(t.audited, true));
        grdDis->setItem(r, 5, cell(t.range, false));
    }
    if (types.isEmpty()) {
        cmdNext->setEnabled(false);
        return 0;
    }
    cmdNext->setEnabled(true);
    grdDis->setCurrentCell(0, 5);
    return -1;
}

// Called before the range cells are read or overwritten: text still in an open editor is not in
// the cell yet, so it would be missed, or would later replace the new value.
void frmJZ::endGridEdit()
{
    // Leaving the current cell commits and closes its editor.
    const int r = grdDis->currentRow(), c = grdDis->currentColumn();
    grdDis->setCurrentIndex(QModelIndex());
    if (r >= 0) grdDis->setCurrentCell(r, c);
}

void frmJZ::selectAll()
{
    endGridEdit();
    // The audited span, lowest-highest such as "3-18", is itself a valid range. A type without
    // audited vouchers gets an empty range and is left out as long as another row has one.
    for (int r = 0; r < grdDis->rowCount(); ++r) grdDis->item(r, 5)->setText(grdDis->item(r, 4)->text().trimmed());
}

void frmJZ::removeAll()
{
    endGridEdit();
    // Clearing all ranges does not select nothing: JzBuildCondition takes a grid without ranges as
    // every listed type.
    for (int r = 0; r < grdDis->rowCount(); ++r) grdDis->item(r, 5)->setText(QString());
}

// Moves forward only when the current page's work succeeds. From page 0 a bad range, a database
// error or an empty selection leaves the operator on the grid; from page 2 it starts the run.
void frmJZ::next()
{
    if (Page == 0) {
        endGridEdit();
        for (int r = 0; r < grdDis->rowCount() && r < types.size(); ++r)
            types[r].range = grdDis->item(r, 5)->text().trimmed();
        const bool masterSign = optionRuleU(sys_.GetOption(QStringLiteral("GL"), QStringLiteral("bMasterSign")));
        const JzWizardCondition w = JzBuildCondition(types, masterSign, sys_.CurUser().IsMaster);
        if (!w.ok) {
            ui::MsgBox(QStringLiteral("记账范围错误！"), ui::vbInformation, QStringLiteral("提示信息"));
            grdDis->setFocus();
            // Puts the operator on the range that could not be read, for example one with a number
            // above 32767.
            grdDis->setCurrentCell(w.badRow, 5);
            return;
        }
        // The window is off while the selection runs, and each path out of it, the error path
        // included, has to turn it on again.
        setEnabled(false);
        bool any = false;
        try {
            any = posting_ && posting_->JzSelect(iperiod, w.cond);
        } catch (const DbError& e) {
            setEnabled(true);
            showDbError(e);
            return;
        }
        setEnabled(true);
        // JzSelect has already shown the blocker list by now, so this message follows it.
        if (!any) {
            ui::MsgBox(QStringLiteral("无可记账凭证！"), ui::vbInformation, QStringLiteral("提示信息"));
            grdDis->setFocus();
            return;
        }
        // The old report is dropped before the page appears, so figures of an earlier selection
        // are not shown while the new ones load.
        Step2_Load();
        setPage(1);
        Timer1->start();
        return;
    }
    if (Page == 1) {
        // A report load still pending must not start once the page has been left.
        Timer1->stop();
        setPage(2);
        return;
    }
    post();
}

// Going back from page 2 shows the report as it stands, since the selection is unchanged. Going
// back to the grid leaves the old selection in place until next() replaces it.
void frmJZ::up()
{
    if (Page == 2) {
        setPage(1);
    } else if (Page == 1) {
        Timer1->stop();
        setPage(0);
        grdDis->setFocus();
    }
}

void frmJZ::Step2_Load()
{
    // While this is false, PrintJzReport loads the report itself before printing.
    reportFilled_ = false;
    report_ = {};
    JzReportFill(*reportGrid_, report_, sys_.AccInfo().QtyDecimals);
    KvGrdHz->setRowCount(0);
    lblpz->setText(QStringLiteral("凭证张数："));
}

void frmJZ::Step3_Load()
{
    // Hidden until post() starts the run, because its text says that posting is in progress.
    lbljiz->setVisible(false);
    pbjiz->setValue(0);
}

// Reached from the timer, or from PrintJzReport when the report is not loaded yet. reportFilled_
// is set only at the end, so after a failed load the next print request tries again.
void frmJZ::fillReport()
{
    Timer1->stop();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DbConnectionPtr c = sys_.AccConn()->reopen();
        report_ = JzReportLoad(*c);
    } catch (const DbError& e) {
        QGuiApplication::restoreOverrideCursor();
        showDbError(e);
        return;
    }
    JzReportFill(*reportGrid_, report_, sys_.AccInfo().QtyDecimals);
    const print::PrintTableData& g = *reportGrid_;
    KvGrdHz->setRowCount(g.Rows());
    for (int c = 0; c < g.Cols(); ++c) {
        KvGrdHz->setColumnWidth(c, g.ColWidth(c) / kTwipsPerPixel);
        // A width of 0 marks a column the report does not show. It is hidden rather than left out,
        // so column numbers stay the same in the print data and on screen.
        KvGrdHz->setColumnHidden(c, g.ColWidth(c) == 0);
    }
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            auto* it = new QTableWidgetItem(g.TextMatrix(r, c));
            if (r < g.FixedRows()) {
                it->setBackground(kHead);
                it->setTextAlignment(Qt::AlignCenter);
            } else {
                it->setBackground(Qt::white);
                it->setTextAlignment(Qt::Alignment(g.ColAlignment(c)));
            }
            KvGrdHz->setItem(r, c, it);
        }
    }
    // The captions over both rows, and each pair of the amount columns over two.
    for (int c = 1; c <= 4; ++c) KvGrdHz->setSpan(0, c, 2, 1);
    // The pairs are columns 5-6, 7-8 and 9-10, each joined in the first row only, which leaves the
    // second row free for a caption per column.
    for (int c = 5; c <= 9; c += 2) KvGrdHz->setSpan(0, c, 1, 2);
    lblpz->setText(JzCountText(report_.count));
    reportFilled_ = true;
    QGuiApplication::restoreOverrideCursor();
}

void frmJZ::PrintJzReport(int kind)
{
    if (!reportFilled_) fillReport();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    long rc = 0;
    try {
        DbConnectionPtr prn = sys_.PrintDatabase();
        const QString table = sys_.TempTableName(QStringLiteral("XJZ"));
        JzWriteReportHead(*prn, table,
                          JzReportHeadTexts(report_, sys_.AccInfo().UnitName, sys_.CurUser().Name, QDate::currentDate()));
        // The control gets a plain pointer to the same grid that filled the screen, so paper and
        // screen share one source.
        JzBindReport(*RTPrn1, table, reportGrid_.get());
        // The head table lives in this session's print database.
        RTPrn1->strrtpTempBase = prn->database().databaseName();
        QGuiApplication::restoreOverrideCursor();
        if (kind == 1) {
            rc = RTPrn1->rtpPrinting();
        } else if (kind == 2) {
            rc = RTPrn1->rtpPrintPreview();
        } else {
            // The export yields no result code here, so it leaves before ShowPrintError.
            JzExportReport(*RTPrn1);
            return;
        }
    } catch (const DbError& e) {
        QGuiApplication::restoreOverrideCursor();
        showDbError(e);
        return;
    }
    ShowPrintError(rc, kind);
}

void frmJZ::post()
{
    // The open month is worked out again instead of taken from iperiod, as time may have passed
    // since the grid was filled. JzRun checks both this month and those in the selection, and
    // refuses when one of them is closed.
    const int month = GetJzMonth(sys_);
    setEnabled(false);
    bool mayRun = false;
    try {
        // Passes at once when the year already holds a posted line; otherwise the opening trial
        // balance is shown and must balance.
        mayRun = posting_ && posting_->MayStartRun();
    } catch (const DbError& e) {
        setEnabled(true);
        showDbError(e);
        return;
    }
    if (!mayRun) {
        setEnabled(true);
        // The trial-balance window has closed: say why nothing was posted.
        ui::MsgBox(QStringLiteral("期初余额试算不平衡，不能记账！请在[期初余额]中调平后再记账。"), int(ui::vbOKOnly) | int(ui::vbExclamation),
                   QStringLiteral("提示信息"), this);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    lbljiz->setVisible(true);
    pbjiz->setValue(0);
    // The return value is not needed: JzRun shows success or the error itself, and the window
    // closes either way. The task taken in openPostingWizard is still held, so the run does not
    // take it a second time.
    posting_->JzRun(month);
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
    accept();
}

// QDialog's accept and reject both end here, so the task is released as soon as the window closes,
// however that happens.
void frmJZ::done(int r)
{
    if (posting_) posting_->endTask();
    QDialog::done(r);
    if (gbFromPortal) MinimizeMainIfIdle(this);
}

void openPostingWizard(QWidget* parent, const LoginObject& login, SysObject& sys)
{
    // The task is requested before anything is loaded or shown; when it is refused, no window is
    // built. The posting object then moves into the window, which releases the task on the later
    // ways out.
    auto posting = std::make_unique<JzPosting>(makeJzPosting(sys, login, parent));
    if (!posting->beginTask()) return;
    ui::ShowWait(QStringLiteral("正在调入[记账信息],请稍候..."));
    frmJZ w(sys, login, std::move(posting), parent);
    int has = 0;
    try {
        has = w.CreateData();
    } catch (const DbError& e) {
        ui::HideWait();
        showDbError(e);
        return; // the window's destructor ends the task
    }
    // The wait window has to go before a message or the wizard appears.
    ui::HideWait();
    if (has == 0) {
        ui::MsgBox(QStringLiteral("无可记账凭证，不能记账！"), ui::vbInformation, QStringLiteral("提示信息"));
        return;
    }
    w.exec();
}

} // namespace gl::periodend

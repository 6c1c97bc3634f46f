/*
 * Prints the journals of a range of accounts, either onto a preset form or through a grid that is
 * built for the print. run() checks the choices, dates and rights before anything is sent, then
 * goes account by account: it gets the rows from RjzRows or from kept grids and passes them to
 * PrintAccountPages, which adds carry rows, plans the pages and sends them. The account list, task
 * and titles follow setKind. stop_ and bUserStop are read between the long steps, so events have
 * to be pumped while the run works.
 */
#include "books/cashier/frmRjzPrn1.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/DigestDisp.h"
#include "books/cashier/RjzEngine.h"
#include "books/cashier/RjzSource.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PaperSize.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::cashier {

namespace {

// Tells PageCarryRows which columns it works on: the first list holds the movements, the second
// the direction and the balances. The object is static, so the returned reference stays valid.
const CarryCols& rjzCarryCols()
{
    static const CarryCols c{rjNian, rjDigest, {rjNdS, rjMdF, rjMd, rjNcS, rjMcF, rjMc}, {rjDir, rjNeS, rjMeF, rjMe}};
    return c;
}

QString captionOf(int kind)
{
    return rjzBookName(kind) + QStringLiteral("打印");
}

// The print control takes a form's paper when it knows the paper's number (or the paper is
// user-defined); any other number would come out on another sheet.
bool tdPaperTaken(long layoutId)
{
    const std::optional<BookTypeHeader> h = ReadBookTypeHeader(bookPrintEnv(), layoutId);
    if (!h) return true; // the missing form is told when it is set up
    const long paper = SplitToLongArray(2, h->fieldName).value(0);
    return paper == print::kPaperCustom || print::paperSizeTenthMm(int(paper)).isValid();
}
} // namespace

// Only three styles have a form. 0 means none: run() refuses it before any account is read, and
// PrintAccountPages relies on that.
long RjzTdLayoutId(PageStyle style)
{
    switch (style) {
    case PageStyle::Je: return 4;
    case PageStyle::WbJe: return 5;
    case PageStyle::SlJe: return 6;
    default: return 0;
    }
}

// Maps a cell code of the form to a journal column. Codes 11, 13, 18 and 20 print a value only on
// rows that have a rate or a price: a quantity of 5 without a price gives "5" for code 17 and an
// empty text for code 18. Unknown codes give an empty text.
QString RjzTdCell(const BookRow& r, int code)
{
    auto when = [&r](int col, int test) { return r.cell(test).trimmed().isEmpty() ? QString() : r.cell(col); };
    switch (code) {
    case 1: return r.cell(rjYue);
    case 2: return r.cell(rjRi);
    case 3: return r.cell(rjPzId);
    case 4: return r.cell(rjDigest);
    case 5: return r.cell(rjMd);
    case 6: return r.cell(rjMc);
    case 7: return r.cell(rjDir);
    case 8: return r.cell(rjMe);
    case 9: return r.cell(rjFrate);
    case 10: return r.cell(rjMdF);
    case 11: return when(rjFrate, rjMdF);
    case 12: return r.cell(rjMcF);
    case 13: return when(rjFrate, rjMcF);
    case 14: return r.cell(rjMeF);
    case 15: return r.cell(rjAFrat);
    case 16: return r.cell(rjPrice);
    case 17: return r.cell(rjNdS);
    case 18: return when(rjPrice, rjNdS);
    case 19: return r.cell(rjNcS);
    case 20: return when(rjPrice, rjNcS);
    case 21: return r.cell(rjNeS);
    case 22: return r.cell(rjAPrice);
    case 23: return r.cell(rjKmOther);
    default: return QString();
    }
}

// Builds the controls group by group, connects them, and then makes the first choices, so that the
// handlers bring the enabled states in line. The task id given to the base class is a start value;
// setKind at the end sets the one that fits the kind.
frmRjzPrn1::frmRjzPrn1(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : BookRunDialog(std::move(sys), QStringLiteral("GLRjz"), QStringLiteral("GL0313"), parent)
{
    setObjectName(QStringLiteral("frmRjzPrn1"));
    ui::bindHelpKey(this); // at the topic of the journal kind
    auto* root = new QVBoxLayout(this);

    lblTitle = named(new QLabel(this), "lblTitle");
    root->addWidget(lblTitle);
    auto* frame3 = named(new QGroupBox(QStringLiteral("范围"), this), "Frame3");
    auto* g = new QGridLayout(frame3);
    cboKm1 = named(new QComboBox(this), "cboKm1");
    cboKm2 = named(new QComboBox(this), "cboKm2");
    g->addWidget(named(new QLabel(QStringLiteral("科目"), this), "Label5"), 0, 0);
    g->addWidget(cboKm1, 0, 1);
    g->addWidget(cboKm2, 0, 2);
    optMon = newOption("optMon", QStringLiteral("按月打印"));
    Label9 = named(new QLabel(QStringLiteral("月份"), this), "Label9");
    cboMonthStart = named(new QComboBox(this), "cboMonthStart");
    cboMonthEnd = named(new QComboBox(this), "cboMonthEnd");
    auto* months = new QHBoxLayout;
    months->addWidget(optMon);
    months->addWidget(Label9);
    g->addLayout(months, 1, 0);
    g->addWidget(cboMonthStart, 1, 1);
    g->addWidget(cboMonthEnd, 1, 2);
    optPage = newOption("optPage", QStringLiteral("按日打印"));
    txtDateBegin = named(new QLineEdit(this), "txtDateBegin");
    txtDateEnd = named(new QLineEdit(this), "txtDateEnd");
    txtDateBegin->setMaxLength(10);
    txtDateEnd->setMaxLength(10);
    auto* dates = new QHBoxLayout;
    dates->addWidget(optPage);
    dates->addWidget(named(new QLabel(QStringLiteral("日期"), this), "Label6"));
    g->addLayout(dates, 2, 0);
    cmdDate1 = LookupButton(nullptr, "cmdDate1", [this] { PickDate(txtDateBegin); });
    cmdDate2 = LookupButton(nullptr, "cmdDate2", [this] { PickDate(txtDateEnd); });
    PressOnF2(txtDateBegin, cmdDate1);
    PressOnF2(txtDateEnd, cmdDate2);
    RefuseBadDateOnLeave(txtDateBegin, {cmdDate1, cmdExit});
    RefuseBadDateOnLeave(txtDateEnd, {cmdDate2, cmdExit});
    g->addWidget(WithButton(this, txtDateBegin, cmdDate1), 2, 1);
    g->addWidget(WithButton(this, txtDateEnd, cmdDate2), 2, 2);
    // The rows per page grid stay out of sight until the month caption is double-clicked.
    addPageGrids(Label9, g, 3);

    auto* frame1 = named(new QGroupBox(QStringLiteral("选项"), this), "Frame1");
    auto* go = new QGridLayout(frame1);
    chkAllPrn = newCheck("chkAllPrn", QStringLiteral("若本期无发生也打印"));
    chkLastPage = newCheck("chkLastPage", QStringLiteral("若最后一页未满页也打印"));
    chkLastPage->setChecked(true);
    chkOpen = newCheck("chkOpen", QStringLiteral("是否按对方科目展开"));
    go->addWidget(chkAllPrn, 0, 0);
    go->addWidget(chkLastPage, 0, 1);
    go->addWidget(chkOpen, 1, 0);
    auto* frame2 = named(new QGroupBox(QStringLiteral("对方科目显示"), this), "Frame2");
    auto* g2 = new QHBoxLayout(frame2);
    optName = newOption("optName", QStringLiteral("名称+编码"));
    optCode = newOption("optCode", QStringLiteral("编码"));
    optCode->setChecked(true);
    g2->addWidget(optName);
    g2->addWidget(optCode);
    Frame4 = named(new QGroupBox(this), "Frame4");
    auto* g4 = new QHBoxLayout(Frame4);
    optFirst = newOption("optFirst", QStringLiteral("一级"));
    optLast = newOption("optLast", QStringLiteral("末级"));
    optFirst->setChecked(true);
    g4->addWidget(optFirst);
    g4->addWidget(optLast);
    Frame4->setVisible(false);
    g2->addWidget(Frame4);
    go->addWidget(frame2, 2, 0, 1, 2);

    auto* frame5 = named(new QGroupBox(QStringLiteral("账页格式"), this), "Frame5");
    auto* g5 = new QVBoxLayout(frame5);
    optStyle2 = newOption("optStyle2", QStringLiteral("所选科目按所选账页格式打印"));
    optStyle1 = newOption("optStyle1", QStringLiteral("打印科目设置中账页格式为所选账页格式的科目"));
    optStyle2->setChecked(true);
    cboStyle = named(new QComboBox(this), "cboStyle");
    cboStyle->addItems(pageStyleTexts());
    g5->addWidget(optStyle2);
    g5->addWidget(optStyle1);
    g5->addWidget(cboStyle);

    root->addWidget(frame3);
    root->addWidget(frame1);
    root->addWidget(frame5);
    addRunControls(root);

    fillMonths(cboMonthStart, cboMonthEnd);
    if (sys_) {
        txtDateBegin->setText(SysObject::DateToText(sys_->LoginInfo().Date));
        txtDateEnd->setText(txtDateBegin->text());
        // Paged by year, run() skips its test for activity, so the choice is not offered.
        chkAllPrn->setEnabled(!sys_->AccInfo().PageByYear);
    }
    // Keeps the range in order by pulling the last account up to the first one; run() tests the
    // order again, since cboKm2 can still be set lower.
    connect(cboKm1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (cboKm2->count() > 0 && cboKm2->currentIndex() < i) cboKm2->setCurrentIndex(i);
    });
    auto mode = [this] {
        const bool byMonth = optMon->isChecked();
        cboMonthStart->setEnabled(byMonth);
        cboMonthEnd->setEnabled(byMonth);
        for (QWidget* w : std::initializer_list<QWidget*>{txtDateBegin, txtDateEnd, cmdDate1, cmdDate2}) w->setEnabled(!byMonth);
    };
    connect(optMon, &QRadioButton::toggled, this, mode);
    optMon->setChecked(true);
    mode();
    // An expanded print is tied to 金额式 and to names, so both are set and then locked; switching it
    // off returns to codes but leaves the style as it is.
    connect(chkOpen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            cboStyle->setCurrentText(QStringLiteral("金额式"));
            optName->setChecked(true);
            optFirst->setChecked(true);
        } else {
            optCode->setChecked(true);
        }
        cboStyle->setEnabled(!on);
        optCode->setEnabled(!on);
    });
    connect(optName, &QRadioButton::toggled, this, [this](bool on) {
        Frame4->setVisible(on);
        if (on) optFirst->setChecked(true);
    });
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop_.stop(); });
    // Initial choices once every option sits in its frame.
    optCode->setChecked(true);
    // Radio buttons exclude one another within one parent, so a check made before the groups were
    // parted could have been undone.
    optFirst->setChecked(true);
    optStyle2->setChecked(true);
    // Comes late because it writes to the title, the account boxes and the command buttons, which
    // must exist by then.
    setKind(kind);
    resize(560, 520);
}

frmRjzPrn1::~frmRjzPrn1() = default;

// A kind other than cash or bank becomes rjzAny. It is also reached from event(), so it may run
// again on a finished dialog and then fills the account boxes anew.
void frmRjzPrn1::setKind(int kind)
{
    iRjzType = kind == rjzCash || kind == rjzBank ? kind : rjzAny;
    setTaskId(iRjzType == rjzCash ? QStringLiteral("GL0402") : iRjzType == rjzBank ? QStringLiteral("GL0404") : QStringLiteral("GL0313"));
    setWindowTitle(captionOf(iRjzType));
    setProperty("helpTopic", iRjzType == rjzCash ? QStringLiteral("90200184")
                             : iRjzType == rjzBank ? QStringLiteral("90200204")
                                                   : QStringLiteral("90200124"));
    lblTitle->setText(rjzBookName(iRjzType));
    cboKm1->clear();
    cboKm2->clear();
    QStringList items;
    try {
        if (sys_) items = rjzAccounts(*sys_, iRjzType);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
    {
        // Signals are held back so that the range handler does not run while only one of the two
        // boxes is filled.
        const QSignalBlocker b1(cboKm1), b2(cboKm2);
        cboKm1->addItems(items);
        cboKm2->addItems(items);
    }
    for (QPushButton* b : {cmdSet, cmdPreview, cmdCommit}) b->setEnabled(!items.isEmpty());
}

// Lets the kind be set through the dynamic property iRjzType after the dialog is made. setKind
// changes the property helpTopic, which also arrives here; the test of the name keeps that from
// starting setKind again.
bool frmRjzPrn1::event(QEvent* e)
{
    if (e->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == QByteArrayLiteral("iRjzType"))
        setKind(property("iRjzType").toInt());
    return QDialog::event(e);
}

QString frmRjzPrn1::pageStyleText() const { return cboStyle->currentText(); }

// stop_ is reset at the start, or a stop from the last run would end the next one at its first
// account. The pump lets the stop button work while rows are read, and is taken away with the run.
void frmRjzPrn1::setRunning(bool on)
{
    BookRunDialog::setRunning(on);
    if (on) {
        stop_.reset();
        stop_.pump = [] { QApplication::processEvents(); };
    } else {
        stop_.pump = nullptr;
    }
}

// Gives 0 for a style not listed; PrintAccountPages turns anything below 1 into 30 lines.
int frmRjzPrn1::linesOfStyle(PageStyle style) const
{
    const AccInfo& a = sys_->AccInfo();
    switch (style) {
    case PageStyle::Je: return a.LinesJnlMoney;
    case PageStyle::SlJe: return a.LinesJnlQtyMoney;
    case PageStyle::WbJe: return a.LinesJnlFc;
    case PageStyle::SlWb: return a.LinesJnlQtyFc;
    }
    return 0;
}

// Reads the start and then the end; the first failure gives one message and ends the check, so
// from and to are to be used only on true. Neither may lie before the opening date, and the end
// may not pass the year's last day.
bool frmRjzPrn1::checkDates(QDate& from, QDate& to)
{
    const QDate opened = sys_->StartInfo().Date;
    const QDate yearEnd = sys_->Periods().MonthDate(11, 1);
    auto read = [&](QLineEdit* box, QDate& d) {
        const QString t = box->text().trimmed();
        if (t.isEmpty() || !SysObject::CheckDateText(t)) {
            info(QStringLiteral("非法日期！"));
            box->setFocus();
            return false;
        }
        d = SysObject::TextToDate(t);
        if (opened.isValid() && d < opened) {
            info(QStringLiteral("查询日期不能小于启用日期！"));
            box->setFocus();
            return false;
        }
        return true;
    };
    if (!read(txtDateBegin, from) || !read(txtDateEnd, to)) return false;
    if (yearEnd.isValid() && to > yearEnd) {
        info(QStringLiteral("查询日期不能超出当前会计年度"));
        return false;
    }
    if (to < from) {
        info(QStringLiteral("起始日期不能大于终止日期！"));
        return false;
    }
    return true;
}

// Returns the printed count of the tally, or 0 when a check refuses. The checks return before
// setRunning(true), so a refusal leaves the controls as they were.
int frmRjzPrn1::run(int action, const QString& pdfPath)
{
    if (!bYouCanDo || !sys_) return 0;
    int perGrid = 0;
    if (!readRowsPerGrid(perGrid)) return 0;
    const PageGridRun gridRun = beginPageGrids();
    books_.clear();
    AccountTally t;
    bool running = false;
    try {
        const PageStyle style = pageStyleFromText(cboStyle->currentText()).value_or(PageStyle::Je);
        const bool fit = sys_->AccInfo().FitPrint;
        if (fit) {
            const long id = RjzTdLayoutId(style);
            if (id == 0 || !HasBookTypeRow(id)) {
                info(QStringLiteral("这种账页格式没有套打纸型"));
                return 0;
            }
        }
        if (cboKm1->count() == 0) return 0;
        if (cboKm2->currentIndex() < cboKm1->currentIndex()) {
            info(QStringLiteral("起始科目不能大于终止科目！"));
            return 0;
        }
        const bool byMonth = optMon->isChecked();
        QDate from, to;
        const bool byYear = sys_->AccInfo().PageByYear;
        const PeriodList& periods = sys_->Periods();
        int m1 = 1;
        QString range;
        if (byMonth) {
            m1 = cboMonthStart->currentData().toInt();
            // An end month before the start is raised to it: 5 to 3 prints month 5.
            const int m2 = std::max(m1, cboMonthEnd->currentData().toInt());
            from = periods.MonthDate(m1 - 1, 0);
            to = periods.MonthDate(m2 - 1, 1);
            range = QStringLiteral("月份：") + periods.MonthText(m1 - 1) + QStringLiteral("—") + periods.MonthText(m2 - 1);
        } else {
            if (!checkDates(from, to)) return 0;
            m1 = sys_->DateToPeriod(from);
            QString a = txtDateBegin->text(), b = txtDateEnd->text();
            range = QStringLiteral("日期：") + FormatDateYMD(a) + QStringLiteral("—") + FormatDateYMD(b);
        }
        // begin keeps the chosen first day while from may move back. For a range from period 5,
        // rows are then read from the year's first month, and PrintAccountPages uses begin to drop
        // the pages before period 5.
        const QDate begin = from;
        // Paged by year: the journal is read from the year's first month so that the pages
        // keep their numbers within the year; the pages before the range are not printed.
        if (byYear) from = periods.MonthDate(GetBeginMonth(*sys_) - 1, 0);

        std::unique_ptr<DataAuth> auth;
        if (!readAccountRights(auth, QStringLiteral("此操作员无任何科目权限！"))) return 0;
        // Every account of the range is checked before anything is printed.
        if (auth)
            for (int p = cboKm1->currentIndex(); p <= cboKm2->currentIndex(); ++p) {
                const QString code = LeftOfChar(cboKm1->itemText(p), QLatin1Char(' ')).trimmed();
                if (auth->HasRight(QStringLiteral("code"), code)) continue;
                info(QStringLiteral("此操作员无科目编码") + code + QStringLiteral("的权限"));
                return 0;
            }

        setRunning(true);
        // From here on an early return would leave the dialog in its running state, so the loop
        // ends by break, and the flag releases the controls after an exception too.
        running = true;
        clsDigestDisp digest;
        digest.Init(*sys_->AccConn(), rjzBookName(iRjzType));
        BookRunOutput out(*RTPrn1, action, pdfPath);
        const int p1 = cboKm1->currentIndex(), p2 = cboKm2->currentIndex();
        prgRun->setRange(0, p2 - p1 + 1);
        for (int p = p1; p <= p2; ++p) {
            prgRun->setValue(p - p1);
            const QString code = LeftOfChar(cboKm1->itemText(p), QLatin1Char(' ')).trimmed();
            KmPro km;
            if (!sys_->GetKmPro(code, km)) continue;
            // With optStyle1 the account's own page style must equal the chosen one; others are
            // skipped, and the tally remembers it for endAccountRun.
            if (optStyle1->isChecked() && km.PageStyle.trimmed() != books::pageStyleText(style)) {
                t.mismatch = true;
                continue;
            }
            if (auth && !auth->HasRight(QStringLiteral("code"), code)) {
                info(QStringLiteral("您没有科目") + code + QStringLiteral("的查询权限！"));
                break;
            }
            // Clicks and a close request are handled here, so bUserStop is current when it is
            // tested.
            QApplication::processEvents();
            if (bUserStop) break;
            if (!startAccount(code, p - p1, p2 - p1 + 1)) break;
            // The kept grids of this account print again; any other journal is read. A stopped
            // journal is not printed half (its full grids are kept).
            QVector<QVector<BookRow>> ownGrids;
            // grids may refer to ownGrids, so that has to live as long as grids is in use. The
            // lambda reads the journal only when accountGrids calls it.
            const QVector<QVector<BookRow>>& grids = accountGrids(code, perGrid, [&] {
                RjzQuery q;
                q.code = code;
                q.kind = iRjzType;
                q.from = from;
                q.to = to;
                q.byMonth = byMonth;
                q.expand = chkOpen->isChecked();
                q.codeOnly = optCode->isChecked();
                q.firstGrade = !q.codeOnly && optFirst->isChecked();
                q.styleIndex = int(style);
                return RjzRows(*sys_, q, &digest, &stop_);
            }, ownGrids);
            if (bUserStop || stop_.stopped()) break;
            // Without activity in the range the account is left out, unless asked for.
            const auto hasLine = [](const QVector<BookRow>& rows) {
                return std::any_of(rows.begin(), rows.end(), [](const BookRow& r) { return r.kind == BookRowKind::Line; });
            };
            // Only rows of kind Line count as activity, so opening and total rows alone do not
            // print an account. Paged by year this test is left out.
            if (!byYear && !chkAllPrn->isChecked() && std::none_of(grids.begin(), grids.end(), hasLine)) continue;
            if (!grids.isEmpty() && iCurGrid >= grids.size()) continue; // the chosen grid is empty
            lblHint->setText(QStringLiteral("正在输送打印任务(如数据量大则时间较长)，请稍候..."));
            const QVector<BookRow> rows = grids.isEmpty() ? QVector<BookRow>() : grids.at(iCurGrid);
            // A start month of 0 says that the range is by day.
            if (!countBook(PrintAccountPages(km, rows, iCurGrid == grids.size() - 1, begin, byMonth ? m1 : 0, style, range, out), t))
                break;
        }
        // Reached after a break too, so a stopped run still closes with its tally.
        endAccountRun(out, t, p2 - p1 + 1);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
    if (running) setRunning(false);
    return t.printed;
}

// Returns 1 when there is nothing to send, 2 when the form's paper is not available, otherwise
// what the send call gives; run() passes the number to countBook. rows is taken by value because
// carry rows are added, and the kept grids must stay as they were read.
long frmRjzPrn1::PrintAccountPages(const KmPro& km, QVector<BookRow> rows, bool lastGrid, const QDate& begin, int startMonth,
                                   PageStyle style, const QString& range, BookRunOutput& out)
{
    // An account without any row prints, when asked for, its opening row alone and level.
    const bool flat = rows.isEmpty();
    if (flat) {
        if (!chkAllPrn->isChecked()) return 1;
        BookRow r;
        r.cells = QStringList(QVector<QString>(rjColCount).toList());
        // In the first period the balance comes from last year, later from the periods before.
        r.cells[rjDigest] = sys_->DateToPeriod(begin) == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
        r.cells[rjDir] = QStringLiteral("平");
        r.kind = BookRowKind::Opening;
        rows << r;
    }
    const bool fit = sys_->AccInfo().FitPrint;
    const long layoutId = fit ? RjzTdLayoutId(style) : 0;
    int n = fit ? BookTypeLineCount(layoutId, 33) : linesOfStyle(style);
    if (n < 1) n = 30;
    // The same n serves the carry rows and the page plan; two different counts would put the
    // carries in the middle of a page.
    rows = PageCarryRows(rows, n, rjzCarryCols());
    PagePlanArgs a;
    a.lines = n;
    // Only the journal's last page can be short: a grid followed by another is printed whole.
    a.printPartialLast = flat || chkLastPage->isChecked() || !lastGrid;
    // The opening row made above has no period and would fail inRange, so a flat account skips the
    // range test.
    if (sys_->AccInfo().PageByYear && !flat) {
        // The date of a line row: its month and day in the year of its period.
        SysObject& sys = *sys_;
        // A period may span the turn of a year. In one from 26 December to 25 January, 5 January
        // in the start's year lies before the period, so the end's year is taken.
        auto dateOf = [&sys](const BookRow& r) {
            const int period = r.cell(rjNian).trimmed().toInt();
            const QDate s = sys.Periods().MonthDate(period - 1, 0), e = sys.Periods().MonthDate(period - 1, 1);
            QDate d(s.year(), r.cell(rjYue).toInt(), r.cell(rjRi).toInt());
            if (!d.isValid() || d < s || d > e) d = QDate(e.year(), r.cell(rjYue).toInt(), r.cell(rjRi).toInt());
            return d;
        };
        // Rows without a period are skipped from the end backwards; if the last dated row lies
        // before begin, no page falls into the range.
        const BookRow* last = nullptr;
        for (int i = int(rows.size()) - 1; i >= 0 && !last; --i)
            if (!rows[i].cell(rjNian).trimmed().isEmpty()) last = &rows[i];
        if (!last || dateOf(*last) < begin) return 1;
        const int fromPeriod = sys_->DateToPeriod(begin);
        // By month the period numbers are compared, by day the dates: with begin in period 5, a
        // row of period 4 is out in both cases.
        a.inRange = [=](const BookRow& r) {
            if (r.cell(rjNian).trimmed().isEmpty()) return false;
            return startMonth > 0 ? r.cell(rjNian).trimmed().toInt() >= fromPeriod : dateOf(r) >= begin;
        };
    }
    const PagePlan plan = PlanPages(rows, a);
    if (plan.pages == 0) return 1;
    const QVector<BookRow> body = rows.mid(plan.firstRow, plan.rowCount);

    const QString firstName = sys_->KmName(km.Code.left(sys_->GradeLen(0)));
    const QString title = rjzPrintTitle(*sys_, iRjzType, km.Code);
    if (fit) {
        const BookPrintEnv& env = bookPrintEnv();
        const int paperKind = env.getTdPaperType ? env.getTdPaperType() : env.tdPaperKind;
        const TdBookHead t = tdTexts(firstName + (paperKind == 6 ? QStringLiteral("日记账") : QString()), km, range);
        // Each line names itself on the hint as its cells go to the form (drawn every few lines:
        // a long journal is not slowed by the drawing).
        const BookRow* current = nullptr;
        int line = 0;
        auto cellOf = [this, &current, &line, n = body.size()](const BookRow& r, int code) {
            // A new row address marks a new line, which holds because body is not changed
            // meanwhile. With 40 lines the hint is drawn at 1, 16, 32 and 40.
            if (&r != current) {
                current = &r;
                lblHint->setText(QStringLiteral("正在将数据送入打印机。") + QString::number(++line));
                if (line == 1 || line % 16 == 0 || line == n) lblHint->repaint();
            }
            return RjzTdCell(r, code);
        };
        // Comes before sendTdBook, so nothing of the account goes out to a sheet that does not
        // fit.
        if (!tdPaperTaken(layoutId)) {
            info(QStringLiteral("您的缺省打印机没有套打规定的纸型！"));
            return 2; // the run ends without sending the account
        }
        return sendTdBook(out, km.Code, plan.firstPage, title, layoutId, style == PageStyle::Je, body, cellOf, t,
                          QStringLiteral("rjprnTd"), plan.lines);
    }
    // grid and job are locals and job keeps pointers to grid, so grid must not be changed or
    // dropped before the sendBook call below.
    BookGrid grid;
    grid.setBookLayout(rjzLayout(iRjzType, int(style), sys_->LoginInfo().Year, 4));
    grid.setRows(body);
    BookPrintJob job;
    job.tableKey = QStringLiteral("rjprn");
    job.formatKey = QStringLiteral("GLRjz") + pageStyleSuffix(style);
    job.head = {{QStringLiteral("Header"), title},
                {QStringLiteral("Km"), rjzPrintAccount(*sys_, km.Code)},
                {QStringLiteral("Month"), range},
                {QStringLiteral("BB"), QStringLiteral("本币名称：") + sys_->AccInfo().CurName},
                {QStringLiteral("Bm"), QStringLiteral("[正式账簿]")}};
    if (!km.Unit.isEmpty()) job.head.insert(QStringLiteral("SL"), QStringLiteral("数量单位：") + km.Unit);
    if (!km.CurName.isEmpty()) job.head.insert(QStringLiteral("WB"), QStringLiteral("币种：") + km.CurName);
    job.grid = &grid;
    job.header = &grid;
    job.repeatEnd = 4;
    job.docName = title;
    setMarkedTail(job, sys_.get());
    return sendBook(out, km.Code, plan.firstPage, title, &job, plan.lines);
}

} // namespace gl::books::cashier

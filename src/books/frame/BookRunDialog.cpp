/*
 * Carries out the common part of a print run over accounts. The preview and print buttons enter
 * the derived run(); setRunning(true) clears bUserStop and locks the inputs, startAccount
 * announces an account and lets a stop click arrive, sendBook passes the book held by RTPrn1 to
 * the output, countBook tallies the code, and endAccountRun finishes the output and keeps its
 * books. Page grids outlive a run: while cmdClsGrid is not hidden, grids_ and gridsCode_ count as
 * kept and beginPageGrids leaves them alone.
 */
#include "books/frame/BookRunDialog.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "glshared/PrintError.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace gl::books {

BookRunDialog::BookRunDialog(std::shared_ptr<SysObject> sys, QString bookKey, QString taskId, QWidget* parent)
    : BookTaskDialog(std::move(taskId), parent), sys_(sys ? std::move(sys) : bookSession()), bookKey_(std::move(bookKey))
{
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    // A long hint does not widen the dialog.
    lblHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    prgRun = new QProgressBar(this);
    prgRun->setObjectName(QStringLiteral("prgRun"));
    prgRun->setVisible(false);
    auto button = [this](const char* n, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QLatin1String(n));
        b->setAutoDefault(true);
        return b;
    };
    cmdSet = button("cmdSet", QStringLiteral("设置"));
    cmdPreview = button("cmdPreview", QStringLiteral("预览"));
    cmdCommit = button("cmdCommit", QStringLiteral("打印"));
    cmdStop = button("cmdStop", QStringLiteral("停止处理"));
    cmdExit = button("cmdExit", QStringLiteral("取消"));
    cmdStop->setVisible(false);
    cmdCommit->setDefault(true);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    connect(cmdStop, &QPushButton::clicked, this, [this] { bUserStop = true; });
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        if (bYouCanDo) PrnSetup(*RTPrn1, bookKey_, pageStyleText(), sys_ && sys_->AccInfo().FitPrint);
    });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { run(BookPreview); });
    connect(cmdCommit, &QPushButton::clicked, this, [this] { run(BookPrinter); });
    connect(cmdExit, &QPushButton::clicked, this, &BookRunDialog::reject);
}

BookRunDialog::~BookRunDialog() = default;

void BookRunDialog::info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }

void BookRunDialog::fillMonths(QComboBox* start, QComboBox* end)
{
    if (!sys_) return;
    const int first = GetBeginMonth(*sys_);
    for (int p = first; p <= 12; ++p)
        for (QComboBox* c : {start, end}) c->addItem(sys_->Periods().MonthText(p - 1), p);
    // A login period before the first month of the books counts as that first month: with first 4
    // and login 2 both lists stand on month 4, with login 6 on index 2. findData gives -1 for a
    // period not listed, which becomes index 0.
    const int login = std::max(first, sys_->LoginInfo().Period);
    for (QComboBox* c : {start, end}) c->setCurrentIndex(std::max(0, c->findData(login)));
    connect(start, &QComboBox::currentIndexChanged, this, [end](int i) {
        if (end->currentIndex() < i) end->setCurrentIndex(i);
    });
}

TdBookHead BookRunDialog::tdTexts(const QString& title, const KmPro& km, const QString& range) const
{
    TdBookHead t;
    t.head = {{QStringLiteral("t1"), title},
              {QStringLiteral("t2"), sys_->KmName(km.Code) + QStringLiteral("(") + km.Code + QStringLiteral(")")},
              {QStringLiteral("t3"), QString::number(sys_->LoginInfo().Year)},
              {QStringLiteral("t4"), km.CurName},
              {QStringLiteral("t5"), km.Unit},
              {QStringLiteral("t6"), range}};
    t.tail = {{QStringLiteral("t1"), sys_->AccInfo().UnitName.trimmed()},
              {QStringLiteral("t2"), sys_->CurUser().Name.trimmed()},
              {QStringLiteral("t3"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}};
    return t;
}

QRadioButton* BookRunDialog::newOption(const char* name, const QString& text) { return named(new QRadioButton(text, this), name); }
QCheckBox* BookRunDialog::newCheck(const char* name, const QString& text) { return named(new QCheckBox(text, this), name); }
QPushButton* BookRunDialog::newButton(const char* name, const QString& text) { return named(new QPushButton(text, this), name); }

void BookRunDialog::addRunControls(QVBoxLayout* root)
{
    // pageRow_ is null until addPageGrids has run, so a dialog with page buttons must call that
    // before this.
    if (pageRow_) root->addLayout(pageRow_);
    root->addWidget(lblHint);
    root->addWidget(prgRun);
    auto* b = new QHBoxLayout;
    b->addStretch();
    for (QPushButton* x : {cmdSet, cmdPreview, cmdCommit, cmdStop, cmdExit}) b->addWidget(x);
    root->addLayout(b);
}

namespace {

// A book cut into page grids of perGrid rows, at most ten, the tenth taking every further row.
// fullOnly keeps only full grids (what a stopped read gave so far).
QVector<QVector<BookRow>> cutPageGrids(const QVector<BookRow>& rows, int perGrid, bool fullOnly)
{
    QVector<QVector<BookRow>> out;
    for (qsizetype at = 0; at < rows.size();) {
        // With nine grids cut, the tenth takes what is left. At 12000 rows a grid, 30000 rows give
        // 12000, 12000 and 6000, and fullOnly drops the last 6000; 130000 rows give nine full
        // grids and a tenth of 22000. perGrid must be at least 1, or at would never advance.
        const qsizetype n = out.size() == 9 ? rows.size() - at : std::min<qsizetype>(perGrid, rows.size() - at);
        if (fullOnly && n < perGrid) break;
        out << rows.mid(at, n);
        at += n;
    }
    return out;
}

} // namespace

void BookRunDialog::addPageGrids(QLabel* monthCaption, QGridLayout* g, int row)
{
    monthCaption_ = monthCaption;
    Label22 = named(new QLabel(QStringLiteral("明细账一屏记录数"), this), "Label22");
    txtOnePageNum = named(new QLineEdit(QStringLiteral("12000"), this), "txtOnePageNum");
    txtOnePageNum->setMaxLength(5);
    g->addWidget(Label22, row, 0);
    g->addWidget(txtOnePageNum, row, 1);
    Label22->hide();
    txtOnePageNum->hide();
    monthCaption->installEventFilter(this);
    Label22->installEventFilter(this);
    pageRow_ = new QHBoxLayout;
    for (int i = 0; i < 10; ++i) {
        Page[i] = newButton(QStringLiteral("Page%1").arg(i + 1).toLatin1().constData(), QString::number(i + 1));
        Page[i]->hide();
        pageRow_->addWidget(Page[i]);
        connect(Page[i], &QPushButton::clicked, this, [this, i] { pageClicked(i + 1); });
    }
    cmdClsGrid = newButton("cmdClsGrid", QStringLiteral("清除"));
    cmdClsGrid->hide();
    pageRow_->addWidget(cmdClsGrid);
    pageRow_->addStretch();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { showPageButtons(); });
    connect(cmdClsGrid, &QPushButton::clicked, this, [this] { cmdClsGrid_Click(); });
    // A new number of rows a grid makes the kept grids useless.
    connect(txtOnePageNum, &QLineEdit::textChanged, this, [this] { cmdClsGrid_Click(); });
    // This is the second slot on cmdStop: the constructor's connection was made first, so
    // bUserStop is already true here. Showing cmdClsGrid also marks the grids as kept, which this
    // slot does only when a second grid holds rows.
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        Timer1->stop();
        if (grids_.size() > 1 && !grids_[1].isEmpty()) cmdClsGrid->show();
    });
}

bool BookRunDialog::eventFilter(QObject* o, QEvent* e)
{
    // Label22 is null in dialogs without page grids. A double click on the caption shows the pair,
    // one on Label22 hides it, and returning true keeps the event from the label itself.
    if (Label22 && (o == monthCaption_ || o == Label22) && e->type() == QEvent::MouseButtonDblClick) {
        Label22->setVisible(o == monthCaption_);
        txtOnePageNum->setVisible(o == monthCaption_);
        return true;
    }
    return BookTaskDialog::eventFilter(o, e);
}

void BookRunDialog::pageClicked(int n)
{
    iCurGrid = n - 1;
    for (int i = 0; i < 10; ++i) {
        QFont f = Page[i]->font();
        f.setBold(i == iCurGrid);
        Page[i]->setFont(f);
    }
}

void BookRunDialog::showPageButtons()
{
    const bool many = grids_.size() > 1 && !grids_[1].isEmpty();
    for (int i = 0; i < 10; ++i) Page[i]->setVisible(many && i < grids_.size() && !grids_[i].isEmpty());
    pageClicked(iCurGrid + 1);
}

// Hiding cmdClsGrid is what ends the kept state, since beginPageGrids and accountGrids read that
// state from the button. The grids, their account code and iCurGrid are reset together so that
// none refers to a book that is gone.
void BookRunDialog::cmdClsGrid_Click()
{
    grids_.clear();
    gridsCode_.clear();
    for (QPushButton* b : Page) b->hide();
    cmdClsGrid->hide();
    Timer1->stop();
    iCurGrid = 0;
}

bool BookRunDialog::readRowsPerGrid(int& perGrid)
{
    bool read = false;
    const double n = gl::toNumber(txtOnePageNum->text(), &read);
    if (!read || n <= 0 || n >= 125000) {
        ui::MsgBox(QStringLiteral("超出范围！"), ui::vbOKOnly);
        return false;
    }
    perGrid = int(n);
    return true;
}

// Stops the timer however the run is left, early returns included. beginPageGrids builds the guard
// directly in the caller's variable, so no second guard dies and stops Timer1 at the start.
BookRunDialog::PageGridRun::~PageGridRun() { timer->stop(); }

BookRunDialog::PageGridRun BookRunDialog::beginPageGrids()
{
    // Kept grids (from a book of several grids) print again until cleared.
    if (cmdClsGrid->isHidden()) {
        // isHidden tells an explicit hide, so the test holds even while the dialog itself is not
        // on the screen.
        iCurGrid = 0;
        grids_.clear();
        gridsCode_.clear();
    }
    Timer1->start();
    return PageGridRun{Timer1};
}

// The kept state is fixed on entry, before read() runs. With the grids of 1001 kept, a call for
// 1001 returns them without reading or looking at perGrid, and a call for 1002 reads and cuts into
// own, leaving grids_ to 1001. The result refers to grids_ or own, so own must live as long as the
// result is used.
const QVector<QVector<BookRow>>& BookRunDialog::accountGrids(const QString& code, int perGrid,
                                                             const std::function<QVector<BookRow>()>& read,
                                                             QVector<QVector<BookRow>>& own)
{
    const bool kept = !cmdClsGrid->isHidden();
    if (kept && code == gridsCode_) return grids_;
    QVector<QVector<BookRow>> cut = cutPageGrids(read(), perGrid, bUserStop);
    if (kept) {
        own = std::move(cut);
        return own;
    }
    grids_ = std::move(cut);
    gridsCode_ = code;
    // Showing cmdClsGrid makes these grids kept, already for the next account of the same run. A
    // book of one grid is not kept, and the next account replaces it.
    if (grids_.size() > 1) {
        showPageButtons();
        cmdClsGrid->show();
    }
    return grids_;
}

void BookRunDialog::linkEmptyBookOptions(QCheckBox* allNone, QCheckBox* haveQc, QCheckBox* lastPage)
{
    // setChecked does not emit clicked, so the slot on haveQc does not run from here and lastPage
    // has to be ticked as well.
    connect(allNone, &QCheckBox::clicked, this, [haveQc, lastPage](bool on) {
        if (on) {
            haveQc->setChecked(true);
            lastPage->setChecked(true);
        }
        haveQc->setEnabled(!on);
    });
    connect(haveQc, &QCheckBox::clicked, this, [lastPage](bool on) {
        if (on) lastPage->setChecked(true);
    });
}

// Calls must come in pairs: true pushes a wait cursor on Qt's stack and false pops one. bUserStop
// is cleared at the start, so a stop left from an earlier run does not end this one.
void BookRunDialog::setRunning(bool on)
{
    // The progress row and the hint grow the dialog during a run; afterwards it has its size again.
    if (on && isVisible()) sizeBeforeRun_ = size();
    bYouCanDo = !on;
    cmdStop->setVisible(on);
    prgRun->setVisible(on);
    for (const char* n : {"Frame1", "Frame3", "Frame5"})
        if (auto* f = findChild<QGroupBox*>(QLatin1String(n))) f->setEnabled(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSet, cmdPreview, cmdCommit, cmdExit}) w->setEnabled(!on);
    if (on) {
        bUserStop = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        lblHint->clear();
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (sizeBeforeRun_.isValid()) {
            // The layout is activated first so that minimumSizeHint no longer counts the hidden
            // progress row. The saved size is then cleared, so a second call with false does not
            // resize.
            if (layout()) layout()->activate();
            resize(sizeBeforeRun_.expandedTo(minimumSizeHint()));
            sizeBeforeRun_ = QSize();
        }
    }
}

// Null with refused false means no filtering is needed: QryByKm is off or the login is an
// administrator. Otherwise the rights are returned even when refused is true, so callers must test
// refused, not the pointer.
std::unique_ptr<DataAuth> BookRunDialog::accountRights(bool& refused)
{
    refused = false;
    const bool admin = bookAdminLogin(sys_.get());
    if (!sys_->AccInfo().QryByKm || admin) return nullptr;
    auto auth = std::make_unique<DataAuth>();
    auth->Init(sys_->AccConn(), sys_->CurUser().Id, admin);
    refused = auth->AuthSql(QStringLiteral("code")).none;
    return auth;
}

bool BookRunDialog::readAccountRights(std::unique_ptr<DataAuth>& auth, const QString& noneText)
{
    bool refused = false;
    auth = accountRights(refused);
    if (refused) info(noneText);
    return !refused;
}

long BookRunDialog::sendBook(BookRunOutput& out, const QString& code, int firstPageNo, const QString& docName,
                             const BookPrintJob* plain, int lines)
{
    print::RTPrn& ctl = *RTPrn1;
    if (plain) {
        const long rc = RunBookPrint(ctl, *plain, BookPrepareOnly);
        if (rc != 0) {
            ShowPrintError(rc, 1);
            return rc;
        }
        ctl.lngrtpStressOrPagedFlag = 0; // a page of the book is one sheet
        // Its narrowed text columns keep every character (a digest, the counter accounts) on
        // more lines.
        ctl.brtpWrapText = true;
        ctl.lngrtpBodyRows = lines;
    }
    ctl.lngrtpStartPageNo = firstPageNo;
    ctl.strrtpDocName = docName;
    const long rc = out.add(code);
    if (rc == print::rtpCancelled || rc == print::rtpSilentFailure) return 2;
    // out.failure() tells a failure of the whole output from one of this book; only the latter
    // goes on to ShowPrintError and may let the run continue.
    if (rc != 0 && out.failure() != 0) {
        // The run's one file broke: said once, and the run ends.
        ui::MsgBox(out.failureText(), ui::vbCritical, QStringLiteral("提示信息"));
        return 2;
    }
    if (rc != 0) ShowPrintError(rc, out.books().isEmpty() ? 2 : 1);
    // A template that cannot be read fails every later book alike: said once, the run ends.
    if (rc == print::TemplateMissing || rc == print::TemplateBad) return 2;
    return rc;
}

long BookRunDialog::sendTdBook(BookRunOutput& out, const QString& code, int firstPageNo, const QString& docName, long layoutId,
                               bool amountStyle, const QVector<BookRow>& body,
                               const std::function<QString(const BookRow&, int code)>& cellOf, const TdBookHead& texts,
                               const QString& tableKey, int lines, const std::function<QString(const BookRow&, int row)>& rowHint)
{
    const QVector<TdColumn> cols = LoadTdColumns(layoutId);
    print::PrintTableData td;
    if (rowHint) {
        // Cells are asked for one by one, so a new row is noticed by the address of its BookRow.
        // This relies on FillTdGrid handing over the elements of body themselves and finishing one
        // row before the next.
        const BookRow* current = nullptr;
        int row = 0;
        const int n = int(body.size());
        FillTdGrid(td, cols, body, [&](const BookRow& r, int c) {
            if (&r != current) {
                current = &r;
                lblHint->setText(rowHint(r, ++row));
                // setText alone waits for the event loop to draw; repaint draws at once. In a body
                // of 40 rows it is called at rows 1, 16, 32 and 40.
                if (row == 1 || row % 16 == 0 || row == n) lblHint->repaint();
            }
            return cellOf(r, c);
        });
    } else {
        FillTdGrid(td, cols, body, cellOf);
    }
    if (!SetupTdPrint(*RTPrn1, layoutId, amountStyle, cols, texts, tableKey)) return 2;
    // td is a local of this call, so the control may use this pointer only until sendBook returns.
    RTPrn1->objrtpBodyGrid = &td;
    return sendBook(out, code, firstPageNo, docName, nullptr, lines);
}

bool BookRunDialog::startAccount(const QString& code, int done, int total)
{
    emit accountStarted(code, done, total);
    lblHint->setText(QStringLiteral("正在处理科目: ") + code);
    // A click on cmdStop waits in the event queue during the work; it is delivered here, so
    // bUserStop must be read after this call.
    QApplication::processEvents();
    return !bUserStop;
}

bool BookRunDialog::countBook(long rc, AccountTally& t)
{
    if (rc == 2) {
        t.cancelled = true;
        return false;
    }
    if (rc == 0) ++t.printed;
    else if (rc != 1) t.failed = true;
    return true;
}

void BookRunDialog::endAccountRun(BookRunOutput& out, AccountTally& t, int total)
{
    prgRun->setValue(total);
    // none is taken before finishRun, which gives 0 when the output fails or is cancelled; asked
    // afterwards, a failed output would also be reported as nothing to print.
    const bool none = t.printed == 0;
    t.printed = finishRun(out, t.printed);
    if (none && !bUserStop && !t.cancelled && !t.failed && !t.refused)
        info(t.mismatch ? QStringLiteral("科目的账页格式与设置的账页格式不符！") : QStringLiteral("没有可供打印的科目"));
}

int BookRunDialog::finishRun(BookRunOutput& out, int sent)
{
    const long rc = out.finish();
    if (rc == 0) {
        books_ = out.books();
        return sent;
    }
    // A cancel gets no message. With or without one, books_ is emptied so that lastBooks does not
    // show an earlier run's books, and the count becomes 0 even if 3 books had been sent.
    if (rc != print::rtpCancelled && rc != print::rtpSilentFailure) {
        if (out.failure() != 0) ui::MsgBox(out.failureText(), ui::vbCritical, QStringLiteral("提示信息"));
        else ShowPrintError(rc, 1);
    }
    books_.clear();
    return 0;
}

} // namespace gl::books

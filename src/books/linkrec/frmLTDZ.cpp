/*
 * Runs the two-sided ledger reconciliation from the menu entry to printing and file output.
 * ShowLtdzCond opens the condition dialog, whose cmdOK_Click checks accounts, account set, rights
 * and department and then copies the accepted values into the sheet's public fields. ThreadProc
 * packs those fields into an LtdzCond, has the engine fill one LtdzSide per grid and shows the
 * rows, so the fields must be set before it is called. While it runs, bInthread keeps toolbar
 * commands and closing out. Sheet and dialog refer to each other through QPointer, and the sheet
 * deletes the dialog when it goes.
 */
#include "books/linkrec/frmLTDZ.h"
#include "platform/session/DataAuth.h"
#include "platform/ui/Captions.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookIcons.h"
#include "books/frame/MxzLayout.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "common/Refer.h"
#include "glshared/BookExport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::books::linkrec {

namespace {
constexpr int kMarkColor = 0xEEEED6; // RGB(238,238,214)

SessionWindows<frmLTDZ>& sheetRef()
{
    static SessionWindows<frmLTDZ> s;
    return s;
}

// The task id follows the host system: "GF" gives GF1208, and anything else, including no systemId
// service, gives GL1208. ShowLtdzCond begins the task under this id and the dialog's destructor
// ends it, so both must get the same answer.
QString taskId()
{
    const QString sid = bookServices().systemId ? bookServices().systemId() : QStringLiteral("GL");
    return sid == QLatin1String("GF") ? QStringLiteral("GF1208") : QStringLiteral("GL1208");
}

// The column order must match the nine cells of an LtdzSide row, because cells are placed by
// position. The mark column has width 0, so an unposted line is recognised by its row colour, set
// in bookRows.
BookLayout ltdzLayout(int year, int je)
{
    constexpr int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080, center = 0x0004 | 0x0080;
    const QString y = QString::number(year) + QStringLiteral("年");
    BookLayout l;
    l.fixedCols = 4;
    l.columns = {
        {QStringLiteral("mark"), QString(), QString(), 0, center, 10},
        // Wide enough for two digits in the program's font (340 twips cut them to "…").
        {QStringLiteral("month"), QStringLiteral("月"), y, 420, center, 10},
        {QStringLiteral("day"), QStringLiteral("日"), y, 420, center, 10},
        {QStringLiteral("voucher"), QStringLiteral("凭证号数"), QString(), 1400, center, 10},
        {QStringLiteral("digest"), QStringLiteral("摘要"), QString(), 1400, left, 10},
        {QStringLiteral("md"), QStringLiteral("借方"), QString(), je, right, 5},
        {QStringLiteral("mc"), QStringLiteral("贷方"), QString(), je, right, 5},
        {QStringLiteral("dir"), QStringLiteral("方向"), QString(), 300, center, 10},
        {QStringLiteral("me"), QStringLiteral("余额"), QString(), je, right, 5},
    };
    return l;
}

// Turns engine rows into grid rows and derives colour and kind from the cell texts, since LtdzSide
// carries no row type.
QVector<BookRow> bookRows(const LtdzSide& s)
{
    QVector<BookRow> out;
    for (const QStringList& cells : s.rows) {
        BookRow r;
        r.cells = cells;
        if (cells.value(0).startsWith(QLatin1Char('*'))) r.backColor = kMarkColor;
        // The empty voucher cell is part of the test because digests are free text: a voucher line
        // whose digest happens to read "合计" still has a voucher number and stays an ordinary row.
        if (cells.value(4) == QStringLiteral("期初余额") && cells.value(3).isEmpty()) r.kind = BookRowKind::Opening;
        else if (cells.value(4) == QStringLiteral("合计") && cells.value(3).isEmpty()) r.kind = BookRowKind::Total;
        out << r;
    }
    return out;
}
} // namespace

// ---- the sheet ----

std::function<int(frmLTDZ*)>& frmLTDZ::chooser()
{
    static std::function<int(frmLTDZ*)> f;
    return f;
}

frmLTDZ* frmLTDZ::openSheet() { return sheetRef().open(); }

// A null session falls back to the current book session. The sheet deletes itself on close, so
// code that keeps a pointer to it across event processing needs a QPointer.
frmLTDZ::frmLTDZ(std::shared_ptr<SysObject> sys, QWidget* parent) : QWidget(parent), sys_(sys ? std::move(sys) : bookSession())
{
    setObjectName(QStringLiteral("frmLTDZ"));
    setWindowTitle(QStringLiteral("零统对账表"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    auto* Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* tl = new QHBoxLayout(Picture1);
    tl->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(Picture1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const std::pair<const char*, const char*> keys[] = {{"设置", "rSetup"}, {"打印", "rPrint"}, {"预览", "rPreview"},
                                                        {"数据输出", "rDataOut"}, {"查询", "rSearch"}, {"帮助", "rHelp"},
                                                        {"退出", "rExit"}};
    // The caption doubles as the command key: dispatch compares this same text, so a caption
    // changed here must be changed there too, or the button does nothing.
    for (const auto& k : keys) {
        QAction* a = Toolbar1->addAction(bookCommandIcon(QLatin1String(k.second)), QString::fromUtf8(k.first));
        a->setObjectName(QLatin1String(k.second));
        const QString key = QString::fromUtf8(k.first);
        connect(a, &QAction::triggered, this, [this, key] { dispatch(key); });
        if (key == QStringLiteral("数据输出") || key == QStringLiteral("查询")) Toolbar1->addSeparator();
    }
    tl->addWidget(Toolbar1, 1);
    cboStyle = new QComboBox(Picture1);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    cboStyle->addItem(QStringLiteral("金额式"));
    tl->addWidget(cboStyle);
    root->addWidget(Picture1);

    auto* Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto* heads = new QGridLayout(Picture3);
    heads->setContentsMargins(0, 0, 0, 0);
    auto label = [&](const QString& text, const char* name, int row, int col) {
        auto* l = new QLabel(text, Picture3);
        l->setObjectName(QLatin1String(name));
        heads->addWidget(l, row, col);
        return l;
    };
    lblTongHead = label(QStringLiteral("明细账"), "lblTongHead", 0, 0);
    lblTongMonth = label(QStringLiteral("月份范围"), "lblTongMonth", 1, 0);
    lblTongKm = label(QStringLiteral("统户科目"), "lblTongKm", 2, 0);
    lblwb = label(QString(), "lblwb", 3, 0);
    lblLingHead = label(QStringLiteral("零户明细账"), "lblLingHead", 0, 1);
    lblLingMonth = label(QStringLiteral("月份范围"), "lblLingMonth", 1, 1);
    lblLingKm = label(QStringLiteral("零户科目"), "lblLingKm", 2, 1);
    for (QLabel* h : {lblTongHead, lblLingHead}) {
        QFont f = h->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        h->setFont(f);
        h->setAlignment(Qt::AlignCenter);
    }
    RTPrn1 = new print::RTPrn(Picture3);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    root->addWidget(Picture3);

    auto* split = new QSplitter(Qt::Horizontal, this);
    GridTong = new BookGrid(split);
    GridTong->setObjectName(QStringLiteral("GridTong"));
    GridLing = new BookGrid(split);
    GridLing->setObjectName(QStringLiteral("GridLing"));
    root->addWidget(split, 1);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* pl = new QHBoxLayout(Picture2);
    cmdStop = new QPushButton(QStringLiteral("停止处理"), Picture2);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    lblMsg = new QLabel(QStringLiteral("正在调入数据,请稍候..."), Picture2);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    pl->addWidget(cmdStop);
    pl->addWidget(lblMsg, 1);
    root->addWidget(Picture2);
    cmdStop->hide();
    lblMsg->hide();
    // The button only raises a flag. The load sees it when the engine next calls load.stopped,
    // after ThreadProc has pumped the click through the event queue.
    connect(cmdStop, &QPushButton::clicked, this, [this] { bShutDown = true; });

    SetLtdzGridHead();
    resize(1100, 600);
    // Registered last, once all widgets exist, so that openSheet can hand out a finished sheet.
    sheetRef().add(this);
}

frmLTDZ::~frmLTDZ()
{
    // The condition dialog goes with the sheet, and with it the function.
    if (cond_) delete cond_.data();
}

void frmLTDZ::setCondDialog(frmLTDZCon* d) { cond_ = d; }

// Resets both grids to the headings and no rows, so figures of an earlier query are not left
// standing while a new one loads. Without a session the year is 0 and amount columns are 1800
// wide.
void frmLTDZ::SetLtdzGridHead()
{
    const int year = sys_ ? sys_->LoginInfo().Year : 0;
    const int je = sys_ ? BookColWidths::fromSession(*sys_).je : 1800;
    for (BookGrid* g : {GridTong, GridLing}) {
        g->setBookLayout(ltdzLayout(year, je));
        g->setRows({});
    }
}

// Runs on the calling thread despite its name and returns when both sides are done. Because it
// pumps events, it can be reached again while running; the bInthread test turns such a second call
// away.
void frmLTDZ::ThreadProc()
{
    if (bInthread || !sys_) return;
    bInthread = true;
    bShutDown = false;
    cmdStop->show();
    lblMsg->setText(QStringLiteral("正在调入数据..."));
    lblMsg->show();
    Toolbar1->setEnabled(false);
    SetLtdzGridHead();
    LtdzCond c{KmCode, DwCode, DF_cAcc, DF_KmCode, iM1, iM2, bInclude};
    LtdzLoad load;
    qint64 pumped = 0;
    load.stopped = [this] { return bShutDown; };
    load.progress = [this, &pumped](const QString& t) {
        lblMsg->setText(t);
        // Events are handled on every 20th progress report (20, 40, 60 and so on), which keeps
        // repainting cheap and still lets a click on the stop button through.
        if (++pumped % 20 == 0) QApplication::processEvents();
    };
    std::function<bool(const QString&, int)> may = frmLTDZCon::mayRead();
    const int year = sys_->LoginInfo().Year;
    // The year is fixed to the login year here, so the engine passes just the set id. This repeats
    // the dialog's check at the moment the books are read.
    load.mayRead = [may, year](const QString& acc) { return !may || may(acc, year); };
    try {
        // A start period of 0 or less is raised to 1, because the engine expects the first month
        // of the set's books.
        LoadLtdzRows(*sys_->AccConn(), sys_->SysConn(), std::max(1, sys_->StartInfo().Period), c, load, tong_, ling_);
    } catch (const std::exception& e) {
        // An exception that escapes the loader comes without a side of its own, so it is reported
        // under the managing side's heading.
        tong_.failed = true;
        tong_.error = QString::fromUtf8(e.what());
    }
    // Whatever rows each side holds are shown, also after a stop or when the other side failed.
    GridTong->setRows(bookRows(tong_));
    GridLing->setRows(bookRows(ling_));
    cmdStop->hide();
    lblMsg->hide();
    Toolbar1->setEnabled(true);
    // Cleared before the message box below. As long as bInthread is set, dispatch drops commands
    // and closeEvent refuses to close.
    bInthread = bShutDown = false;
    // A side that could not be read says so instead of showing an empty book.
    QStringList errors;
    if (tong_.failed) errors << lblTongHead->text() + QStringLiteral("：") + tong_.error;
    if (ling_.failed) errors << lblLingHead->text() + QStringLiteral("：") + ling_.error;
    lblwb->setText(errors.isEmpty() ? QString() : QStringLiteral("读取失败"));
    if (!errors.isEmpty()) ui::MsgBox(errors.join(QLatin1Char('\n')), ui::vbExclamation, kMsgTitle);
}

// Single entry for toolbar buttons and F3. It ignores commands during a load and catches
// exceptions here, because they must not travel through Qt's event loop.
void frmLTDZ::dispatch(const QString& key)
{
    if (bInthread) return;
    try {
        if (key == QStringLiteral("设置")) rSetup();
        else if (key == QStringLiteral("打印")) rPrint();
        else if (key == QStringLiteral("预览")) rPreview();
        else if (key == QStringLiteral("数据输出")) rDataOut();
        else if (key == QStringLiteral("查询")) ShowLtdzQuery();
        else if (key == QStringLiteral("帮助")) rHelp();
        else if (key == QStringLiteral("退出")) CloseLtdz();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
    }
}

// Returns 1 for the managing side, 2 for the unit's side and 3 for cancel; callers act on 1 and 2
// alone. An installed chooser supplies the number directly, while the dialog writes iSelect
// itself, which is why the result of exec is not used.
int frmLTDZ::choose()
{
    if (chooser()) iSelect = chooser()(this);
    else {
        frmLTSelect d(this);
        d.exec();
    }
    return iSelect;
}

// Hands the whole window to the print layer: the labels under their object names, both grids, and
// the chosen side's grid again as "Header". The form name differs per side, LTDZ_T or LTDZ_L.
// Callers pass action 1 for preview, 2 for print and 3 ahead of PDF output.
void frmLTDZ::prepareSide(int side, int action)
{
    ZzBookWindow w;
    w.name = QStringLiteral("frmLTDZ");
    for (QLabel* l : {lblTongHead, lblTongMonth, lblTongKm, lblLingHead, lblLingMonth, lblLingKm}) w.labels.insert(l->objectName(), l->text());
    w.grids.insert(QStringLiteral("GridTong"), GridTong);
    w.grids.insert(QStringLiteral("GridLing"), GridLing);
    w.headers.insert(QStringLiteral("Header"), side == 1 ? GridTong : GridLing);
    PrintZzBook(*RTPrn1, *sys_, side == 1 ? QStringLiteral("LTDZ_T") : QStringLiteral("LTDZ_L"), w, cboStyle->currentText(), action);
}

void frmLTDZ::rPrint()
{
    const int s = choose();
    if (s == 1 || s == 2) prepareSide(s, 2);
}

void frmLTDZ::rPreview()
{
    const int s = choose();
    if (s == 1 || s == 2) prepareSide(s, 1);
}

// prepareSide must come first, since it loads RTPrn1 with the side that rtpPrintToPdf then writes.
long frmLTDZ::printSideToPdf(int side, const QString& path)
{
    prepareSide(side, 3);
    return RTPrn1->rtpPrintToPdf(path);
}

// For the nine-column layout the result is 10,10,10,10,10,5,5,10,5: debit, credit and balance are
// the amounts at positions 5, 6 and 8. It has to agree with the last value of each column in
// ltdzLayout. The size test skips positions that a narrower grid lacks.
QVector<int> frmLTDZ::BuildLtdzColKinds(int side) const
{
    const BookGrid* g = side == 1 ? GridTong : GridLing;
    QVector<int> kinds(g->Cols(), 10);
    for (int c : {5, 6, 8})
        if (c < kinds.size()) kinds[c] = 5;
    return kinds;
}

// The target path travels through a field of the shared print control, so it is cleared after the
// output and does not carry over to the next one. The toolbar command passes an empty path.
void frmLTDZ::exportSide(int side, const QString& path)
{
    RTPrn1->strrtpExportFile = path;
    ExportZzBook(*RTPrn1, side == 1 ? *GridTong : *GridLing, BuildLtdzColKinds(side), ZzExportWindow{},
                 side == 1 ? GridTong : GridLing);
    RTPrn1->strrtpExportFile.clear();
}

void frmLTDZ::rDataOut()
{
    const int s = choose();
    if (s == 1 || s == 2) exportSide(s, QString());
}

void frmLTDZ::rSetup() { ZzPageSetup(*RTPrn1, QStringLiteral("ZYHZ")); }

void frmLTDZ::rHelp()
{
    if (bookServices().help) bookServices().help(QStringLiteral("GL1208"));
}

// The dialog is created on first need and then kept, so a repeated query starts from the previous
// entries.
void frmLTDZ::ShowLtdzQuery()
{
    if (!cond_) {
        cond_ = new frmLTDZCon(sys_);
        cond_->MeUsedFlag = true;
    }
    cond_->exec();
}

void frmLTDZ::CloseLtdz()
{
    // In the program the sheet sits in an MDI frame: closing the frame closes the sheet.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

// A close request can arrive in the middle of a load, since ThreadProc pumps events. Accepting it
// would schedule the sheet's deletion while the load still uses its members, so the user has to
// stop the load or let it finish first.
void frmLTDZ::closeEvent(QCloseEvent* e)
{
    if (bInthread) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmLTDZ::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        CloseLtdz();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        dispatch(QStringLiteral("查询"));
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- side chooser ----

frmLTSelect::frmLTSelect(frmLTDZ* sheet) : QDialog(sheet), sheet_(sheet)
{
    // The options carry the sheet's current headings, which name the account sets once a query has
    // run.
    setObjectName(QStringLiteral("frmLTSelect"));
    setWindowTitle(QStringLiteral("选择"));
    auto* v = new QVBoxLayout(this);
    Option1 = new QRadioButton(sheet->lblTongHead->text(), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(sheet->lblLingHead->text(), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    (sheet->iSelect == 2 ? Option2 : Option1)->setChecked(true);
    v->addWidget(Option1);
    v->addWidget(Option2);
    auto* h = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setDefault(true);
    h->addStretch();
    h->addWidget(Command1);
    h->addWidget(Command2);
    v->addLayout(h);
    connect(Command1, &QPushButton::clicked, this, [this] {
        sheet_->iSelect = Option2->isChecked() ? 2 : 1;
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        sheet_->iSelect = 3;
        reject();
    });
    // Covers Escape and the window's close button, which end the dialog without passing through
    // Command2.
    connect(this, &QDialog::rejected, this, [this] {
        if (sheet_->iSelect != 1 && sheet_->iSelect != 2) sheet_->iSelect = 3;
    });
    // Must follow the preselection above, which still reads the previous choice. Example: iSelect
    // 2 checks Option2, becomes 3 here, and returns to 2 when confirmed; any other way out leaves
    // 3, the cancel value.
    sheet_->iSelect = 3;
}

// ---- conditions ----

std::function<bool(const QString&, int)>& frmLTDZCon::mayRead()
{
    // The default check, replaceable through the returned reference. Without a login object the
    // answer is no; otherwise either of the two rights is enough.
    static std::function<bool(const QString&, int)> f = [](const QString& acc, int year) {
        auto login = bookServices().login ? bookServices().login() : nullptr;
        if (!login) return false;
        // The reconciliation right in the unit's set, or its detail ledger.
        return login->HasRightIn(acc, year, QStringLiteral("GL1208")) || login->HasRightIn(acc, year, QStringLiteral("GL0305"));
    };
    return f;
}

frmLTDZCon::frmLTDZCon(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(sys ? std::move(sys) : bookSession())
{
    setObjectName(QStringLiteral("frmLTDZCon"));
    setWindowTitle(QStringLiteral("零统对账表查询"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    // Builds one grid row of label, edit and "..." button and stores the widgets in the members
    // passed by reference. The button takes no focus and is not an auto-default, so Enter keeps
    // going to cmdOK.
    auto box = [&](QLabel*& lbl, const char* lblName, const QString& caption, QLineEdit*& edit, const char* editName, QPushButton** btn,
                   const char* btnName, int row) {
        lbl = new QLabel(caption, this);
        lbl->setObjectName(QLatin1String(lblName));
        g->addWidget(lbl, row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(editName));
        installKeyFilter(edit, 0);
        g->addWidget(edit, row, 1);
        if (btn) {
            *btn = new QPushButton(QStringLiteral("..."), this);
            (*btn)->setObjectName(QLatin1String(btnName));
            (*btn)->setAutoDefault(false);
            (*btn)->setFocusPolicy(Qt::NoFocus);
            (*btn)->setMaximumWidth(28);
            g->addWidget(*btn, row, 2);
        }
    };
    box(lblDZKm, "lblDZKm", QStringLiteral("对账科目"), txtKmT, "txtKmT", &cmdKmT, "cmdKmT", 0);
    lblDZZT = new QLabel(QStringLiteral("对账账套号"), this);
    lblDZZT->setObjectName(QStringLiteral("lblDZZT"));
    cboLing = new QComboBox(this);
    cboLing->setObjectName(QStringLiteral("cboLing"));
    g->addWidget(lblDZZT, 1, 0);
    g->addWidget(cboLing, 1, 1);
    box(lblDZFKm, "lblDZFKm", QStringLiteral("对账方科目"), txtKmL, "txtKmL", &cmdKmL, "cmdKmL", 2);
    box(lblDZDw, "lblDZDw", QStringLiteral("对账单位"), txtDW, "txtDW", &cmdDW, "cmdDW", 3);
    g->addWidget(new QLabel(QStringLiteral("月份范围"), this), 4, 0);
    auto* months = new QHBoxLayout;
    CboMonth1 = new QComboBox(this);
    CboMonth1->setObjectName(QStringLiteral("CboMonth1"));
    CboMonth2 = new QComboBox(this);
    CboMonth2->setObjectName(QStringLiteral("CboMonth2"));
    months->addWidget(CboMonth1);
    months->addWidget(new QLabel(QStringLiteral("—"), this));
    months->addWidget(CboMonth2);
    g->addLayout(months, 4, 1);
    chkInclude = new QCheckBox(QStringLiteral("是否包含未记账凭证"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    g->addWidget(chkInclude, 5, 1);
    auto* h = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setDefault(true);
    h->addStretch();
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    v->addLayout(h);
    resize(460, 260);

    // Item data holds the month number 1 to 12, while MonthText counts from 0. Later code reads
    // the data, never the displayed text.
    for (int p = 1; p <= 12 && sys_; ++p) CboMonth1->addItem(sys_->Periods().MonthText(p - 1), p);
    CboMonth1->setCurrentIndex(0);
    syncMonths();
    try {
        // Each entry is the set id, a space and the name; cmdOK_Click takes the id back as the
        // first three characters, so "002 ..." yields "002". If the list cannot be read it stays
        // empty, and cmdOK_Click then refuses.
        if (sys_)
            for (const auto& s : LtdzLinkedSets(*sys_->SysConn(), sys_->AccInfo().AccId)) cboLing->addItem(s.first + QLatin1Char(' ') + s.second);
    } catch (const std::exception&) {
    }
    if (cboLing->count() > 0) cboLing->setCurrentIndex(0);
    txtDW->setEnabled(false);
    cmdDW->setEnabled(false);

    // The activated signal fires on a user's choice and not on setCurrentIndex, hence the direct
    // syncMonths call above after filling the list.
    connect(CboMonth1, &QComboBox::activated, this, [this] { syncMonths(); });
    connect(txtKmT, &QLineEdit::textChanged, this, [this] { txtKmT_Change(); });
    connect(cmdKmT, &QPushButton::clicked, this, [this] { RefKm(txtKmT); txtKmT->setFocus(); });
    connect(cmdKmL, &QPushButton::clicked, this, [this] { RefKm(txtKmL); txtKmL->setFocus(); });
    connect(cmdDW, &QPushButton::clicked, this, [this] {
        QString text = txtDW->text().trimmed(), code;
        QVariant name;
        common::ShowRefer(common::referContextOf(sys_.get()), common::rfDept, text, code, name);
        // An empty code means nothing was picked, and the text already typed is kept.
        if (!code.isEmpty()) txtDW->setText(code);
        txtDW->setFocus();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        try {
            cmdOK_Click();
        } catch (const std::exception&) {
            ui::MsgBox(QStringLiteral("对账有误！"), ui::vbInformation, kMsgTitle);
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    txtKmT->installEventFilter(this);
}

// Ends the task begun in ShowLtdzCond, so the function counts as running for as long as this
// dialog exists, even while it is hidden behind the sheet.
frmLTDZCon::~frmLTDZCon()
{
    if (taskOwned_) bookTask(taskId(), 0);
}

// Rebuilds the end months so that the range cannot run backwards, keeping the old end month where
// possible. With start 4 and old end 9 the list is 4 to 12 and 9 stays; with old end 2, max(4, 2)
// selects 4. The old value must be read before clear(). On the first call it is 0, so the start
// month is chosen.
void frmLTDZCon::syncMonths()
{
    const int start = CboMonth1->currentData().toInt();
    const int keep = CboMonth2->currentData().toInt();
    CboMonth2->clear();
    for (int i = 0; i < CboMonth1->count(); ++i)
        if (CboMonth1->itemData(i).toInt() >= start) CboMonth2->addItem(CboMonth1->itemText(i), CboMonth1->itemData(i));
    CboMonth2->setCurrentIndex(std::max(0, CboMonth2->findData(std::max(start, keep))));
}

// Runs on each change of the text. The department is switched off first and comes back only for an
// existing account with bdept set, so a half-typed code or a database error leaves it off. Its
// text is not cleared; cmdOK_Click ignores it while the field is disabled.
void frmLTDZCon::txtKmT_Change()
{
    txtDW->setEnabled(false);
    cmdDW->setEnabled(false);
    if (!sys_) return;
    try {
        DbRecordset rs = sys_->AccConn()->OpenRecordset(QStringLiteral("SELECT bdept FROM code WHERE ccode = ?"), {txtKmT->text().trimmed()});
        if (!rs.Eof() && rs.flag(QStringLiteral("bdept"))) {
            txtDW->setEnabled(true);
            cmdDW->setEnabled(true);
        }
    } catch (const DbError&) {
    }
}

// Checks run from empty fields to database lookups, and the sheet is not touched until all have
// passed. Each refusal returns with the dialog still open, in most cases with the focus on the
// field concerned.
void frmLTDZCon::cmdOK_Click()
{
    auto refuse = [](const QString& text, QWidget* focus) {
        ui::MsgBox(text, ui::vbInformation, kMsgTitle);
        if (focus) focus->setFocus();
    };
    if (!sys_) return;
    if (txtKmT->text().trimmed().isEmpty()) return refuse(lblDZKm->text() + QStringLiteral("不能为空!"), txtKmT);
    if (txtKmL->text().trimmed().isEmpty()) return refuse(lblDZFKm->text() + QStringLiteral("不能为空!"), txtKmL);
    if (txtDW->isEnabled() && txtDW->text().trimmed().isEmpty()) return refuse(lblDZDw->text() + QStringLiteral("不能为空!"), txtDW);
    if (cboLing->count() == 0) return refuse(lblDZZT->text() + QStringLiteral("不存在!"), nullptr);
    KmPro km;
    if (!sys_->GetKmPro(txtKmT->text().trimmed(), km) || km.Code.isEmpty()) return refuse(lblDZKm->text() + QStringLiteral("非法!"), txtKmT);
    // Both accounts must be last-grade ones, as LtdzCond requires; the unit's account gets the
    // same test below.
    if (!km.IsEnd) return refuse(QStringLiteral("此科目为非末级!"), txtKmT);
    // The managing side is a detail ledger of the login set: its account right holds here too.
    if (!MayReadAccount(*sys_, km.Code)) return refuse(AccountRightRefusal(km.Code), txtKmT);

    // The unit's set: a known id of this year the operator may read, opened through the kit.
    const QString acc = cboLing->currentText().left(3);
    const int year = sys_->LoginInfo().Year;
    DbConnection& own = *sys_->AccConn();
    // Existence and read right are both settled before the unit's set is opened.
    if (!DbConnection::companyExists(own.settings(), acc, year)) return refuse(QStringLiteral("对账有误！"), nullptr);
    if (mayRead() && !mayRead()(acc, year))
        return refuse(QStringLiteral("您没有账套[") + acc + QStringLiteral("]的查询权限！"), cboLing);
    QString unitCode, unitName;
    bool unitEnd = false;
    {
        // This connection serves the account lookup alone and its handle is dropped at the end of
        // the block; the load gets the unit's set opened separately by the engine.
        DbConnectionPtr unit = DbConnection::openCompany(own.settings(), acc, year);
        DbRecordset rs = unit->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name, bend FROM code WHERE ccode = ?"), {txtKmL->text().trimmed()});
        if (!rs.Eof()) {
            unitCode = rs.str(QStringLiteral("ccode")).trimmed();
            unitName = rs.str(QStringLiteral("ccode_name")).trimmed();
            unitEnd = rs.flag(QStringLiteral("bend"));
        }
    }
    // An empty name stands for "not found", so an account stored with a blank name is refused as
    // well.
    if (unitName.isEmpty()) return refuse(lblDZFKm->text() + QStringLiteral("非法!"), txtKmL);
    if (!unitEnd) return refuse(QStringLiteral("此科目为非末级!"), txtKmL);
    QString dept, deptName;
    if (txtDW->isEnabled() && !txtDW->text().trimmed().isEmpty()) {
        dept = sys_->ResolveDept(txtDW->text().trimmed(), 0);
        if (dept.isEmpty()) return refuse(lblDZDw->text() + QStringLiteral("非法!"), txtDW);
        // Department rights are checked only when the set has them switched on and the operator is
        // not its master.
        if (sys_->AccInfo().AssRight && !sys_->CurUser().IsMaster) {
            DataAuth auth;
            auth.Init(sys_->AccConn(), sys_->CurUser().Id, false);
            if (!auth.HasRight(QStringLiteral("department"), dept))
                return refuse(QStringLiteral("此操作员无部门") + dept + QStringLiteral("的权限"), txtDW);
        }
        DeptRec d;
        if (sys_->GetDept(dept, d)) deptName = d.Name;
    }

    // Prefers the sheet this dialog already fills, then the open sheet of the session, and creates
    // a new one last.
    frmLTDZ* s = sheet_ ? sheet_.data() : frmLTDZ::openSheet();
    const bool fresh = !s;
    if (fresh) s = new frmLTDZ(sys_);
    sheet_ = s;
    // From here the sheet owns the dialog. MeUsedFlag has to be true before exec returns, because
    // ShowLtdzCond deletes a dialog that does not have it set.
    s->setCondDialog(this);
    MeUsedFlag = true;
    s->KmCode = km.Code;
    s->DF_KmCode = unitCode;
    s->DwCode = dept;
    s->DF_cAcc = acc;
    s->iM1 = CboMonth1->currentData().toInt();
    s->iM2 = CboMonth2->currentData().toInt();
    s->bInclude = chkInclude->isChecked();
    const QString months = CboMonth1->currentText() + QLatin1Char('-') + CboMonth2->currentText();
    // These label texts are also what prepareSide prints and what the side chooser offers.
    s->lblTongHead->setText(QStringLiteral("明细账[") + sys_->AccInfo().AccId + QStringLiteral("账套]"));
    s->lblLingHead->setText(QStringLiteral("明细账[") + acc + QStringLiteral("账套]"));
    s->lblTongMonth->setText(months);
    s->lblLingMonth->setText(months);
    QString tk = lblDZKm->text() + QStringLiteral("：") + km.Name + QLatin1Char('(') + km.Code + QStringLiteral(") ");
    if (!dept.isEmpty()) tk += lblDZDw->text() + QStringLiteral("：") + deptName + QLatin1Char('(') + dept + QLatin1Char(')');
    s->lblTongKm->setText(tk);
    s->lblLingKm->setText(lblDZFKm->text() + QStringLiteral("：") + unitName + QLatin1Char('(') + unitCode + QStringLiteral(") "));
    // The dialog is ended before the load starts, and pending events are handled so that it leaves
    // the screen. The sheet is shown next, which makes progress and the stop button visible during
    // the load.
    done(QDialog::Accepted);
    QApplication::processEvents();
    showBookWindow(s);
    // ThreadProc handles events and may show a message box, so the sheet could be gone when it
    // returns; the QPointer is then null and the second showBookWindow is skipped.
    QPointer<frmLTDZ> shown = s;
    s->ThreadProc();
    if (shown) showBookWindow(shown);
}

void frmLTDZCon::cmdCancel_Click()
{
    // Once the sheet was shown, cancel only hides; before, the dialog is let go by its caller.
    done(QDialog::Rejected);
}

void frmLTDZCon::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    // F2 presses the reference button of whichever of the two fields has the focus.
    if (e->key() == Qt::Key_F2 && (txtKmT->hasFocus() || txtDW->hasFocus())) {
        (txtKmT->hasFocus() ? cmdKmT : cmdDW)->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// With a sheet open, its own dialog is reused and no second task is begun. Otherwise the task must
// be granted before a dialog is created, since the dialog's destructor ends it.
void ShowLtdzCond()
{
    if (frmLTDZ* s = frmLTDZ::openSheet()) {
        s->ShowLtdzQuery();
        return;
    }
    if (!bookTask(taskId(), -1)) return;
    auto* d = new frmLTDZCon(bookSession());
    d->exec();
    // Cancelled before the sheet was ever shown: the dialog goes, and with it the function.
    if (!d->MeUsedFlag) delete d;
}

} // namespace gl::books::linkrec

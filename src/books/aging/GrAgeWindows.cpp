/*
 * Takes the user from a condition dialog to a one-page aging table for a single personal account.
 * The dialog turns its boxes into a GrAgeCond, creates the book window on the first accepted run
 * and uses it again later; the window keeps a pointer back so that its search command can reopen
 * the dialog. Each run puts its result into a new GrAgeSource, and the book frame draws from that
 * source alone. The result has to be in the source before the window gets it, because the columns
 * as well as the rows are built from it.
 */
#include "GrAgeWindows.h"

#include "AgeEngine.h"
#include "AgeWindows.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "books/frame/CondKit.h"
#include "books/personal/GrEngine.h"
#include "common/ArchiveLookup.h"
#include "common/widgets/BoxLookups.h"
#include "frmSetRange.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::books::aging {

namespace {
const int kGrLeft = int(Qt::AlignLeft | Qt::AlignVCenter), kGrRight = int(Qt::AlignRight | Qt::AlignVCenter);
void grAgeInfo(const QString& text) { ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息")); }
// Zero gives an empty cell. Counts and percentages pass through here as well as amounts, so an
// interval without persons is blank in the 人数 row too.
QString grAgeMoney(const Money& m) { return m.isZero() ? QString() : m.toString(2, true); }
} // namespace

GrAgeSource::GrAgeSource(std::shared_ptr<SysObject> sys, const GrAgeCond& c) : cond(c), sys_(std::move(sys)) {}

// The columns depend on the last run, so the layout is right only after last is filled. Their
// order must match the cells built in page(): with four intervals there are 2 + 1 + 4 = 7 columns,
// and 8 when the run was in foreign currency.
BookLayout GrAgeSource::layout(PageStyle) const
{
    BookLayout l;
    l.add(QStringLiteral("dept"), QString(), QStringLiteral("部门"), 2000, kGrLeft, 10);
    l.add(QStringLiteral("person"), QString(), QStringLiteral("姓名"), 1000, kGrLeft, 10);
    l.add(QStringLiteral("ye"), QString(), last.foreign ? QStringLiteral("折合本位币余额") : QStringLiteral("余额"), 1400, kGrRight, 5);
    // Tests the mode that ran, not the one asked for in cond: the engine falls back to the base
    // currency when the account keeps none.
    if (last.foreign) l.add(QStringLiteral("wbye"), QString(), QStringLiteral("外币余额"), 1400, kGrRight, 5);
    for (size_t k = 0; k < last.intervals.size(); ++k)
        l.add(QStringLiteral("qj%1").arg(k + 1), QString(), last.intervals[k].label, 1400, kGrRight, 5);
    // The data output: 部门 and 姓名 20 characters wide, the amounts 17.
    for (int c = 0; c < l.count(); ++c) l.columns[c].exportWidth = c < 2 ? 20 : 17;
    l.fixedCols = 2;
    return l;
}

// The account is the only page, and its code serves as both fields of the reference.
QVector<BookPageRef> GrAgeSource::pages() { return {{cond.account, cond.account}}; }

BookPage GrAgeSource::page(const BookPageRef& ref, PageStyle, BookStop&)
{
    BookPage p;
    p.ref = ref;
    for (const GrAgeRow& r : last.rows) {
        BookRow row;
        // Cells are added by position, so this order has to follow layout(). The percentage row
        // leaves the balance cells empty but still adds them; without the empty strings its
        // percentages would move left under the balances.
        QStringList cells{r.deptName, r.personName, r.kind == GrAgeRow::Percent ? QString() : grAgeMoney(r.balance)};
        if (last.foreign) cells << (r.kind == GrAgeRow::Percent ? QString() : grAgeMoney(r.balanceF));
        for (const Money& m : r.cols) cells << grAgeMoney(m);
        row.cells = cells;
        // The three closing rows are marked as totals, which sets them apart from the person rows
        // for the frame.
        if (r.kind != GrAgeRow::Person) row.kind = BookRowKind::Total;
        row.key.insert(QStringLiteral("dept"), r.dept);
        row.key.insert(QStringLiteral("person"), r.person);
        p.rows.push_back(std::move(row));
    }
    p.head.insert(QStringLiteral("Header"), QStringLiteral("个人往来账龄分析表"));
    p.head.insert(QStringLiteral("Km"), QStringLiteral("科目：") + sys_->KmName(cond.account) + QStringLiteral("(") + cond.account + QStringLiteral(")"));
    p.head.insert(QStringLiteral("Month"), QStringLiteral("截止日期：") + cond.cutoff.toString(QStringLiteral("yyyy.MM.dd")));
    if (last.foreign) p.head.insert(QStringLiteral("WB"), QStringLiteral("外币：") + last.currency);
    return p;
}

frmGRZLFX::frmGRZLFX(std::shared_ptr<SysObject> sys, QWidget* parent) : BookWindow(QStringLiteral("个人往来账龄分析"), parent)
{
    setObjectName(QStringLiteral("frmGRZLFX"));
    setSession(std::move(sys));
    setTaskId(QStringLiteral("GL1006"));
    // One page set-up and template row, whatever the style.
    setPrintKey(QStringLiteral("GLGrZl"), QString(), false);
    setPageCaption(QStringLiteral("科目"));
    // With a single style the style argument can be ignored, as layout() and page() of the source
    // do.
    setStyles({PageStyle::Je});
    titleLabel()->setText(QStringLiteral("个人往来账龄分析表"));
    // One account and one style: the heading names the account in its label, without boxes.
    pageBoxLabel()->hide();
    pageCombo()->hide();
    styleCombo()->hide();
    lblLastDate = new QLabel(this);
    lblLastDate->setObjectName(QStringLiteral("lblLastDate"));
    lblWB = new QLabel(this);
    lblWB->setObjectName(QStringLiteral("lblWB"));
    topBar()->addWidget(lblLastDate);
    topBar()->addSpacing(20);
    topBar()->addWidget(lblWB);
    addCommand(QStringLiteral("rSearch"), [this] { rSearch(); }, QStringLiteral("查询"));
    // No locator here; the menu opens over the heading and the strips too.
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{QStringLiteral("rSetup"), {}, 263}, {QStringLiteral("rPrint"), {}, 141}, {QStringLiteral("rPreview"), {}, 140},
                   {QStringLiteral("rDataOut"), {}, 235}, {}, {QStringLiteral("rSearch"), {}, 122}, {}, {QStringLiteral("rHelp"), {}, 125},
                   {QStringLiteral("rExit"), {}, 118}});
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"), QStringLiteral("se1"),
                     QStringLiteral("search"), QString(), QStringLiteral("se9"), QStringLiteral("help"), QStringLiteral("exit")});
    setMenuOverStrips(true);
}

// Runs the engine before anything on screen is touched. If runGrAging throws, the labels and the
// source of the previous run stay as they were, and the exception goes on to the caller, which
// counts it as a failed attempt.
void frmGRZLFX::frmGRDo(const GrAgeCond& cond)
{
    // The empty deleter makes this pointer a plain reference: the source does not keep the session
    // alive and must not be used after the window's session is gone.
    auto src = std::make_shared<GrAgeSource>(std::shared_ptr<SysObject>(session(), [](SysObject*) {}), cond);
    src->last = runGrAging(*session(), cond);
    lblLastDate->setText(QStringLiteral("截止日期：") + cond.cutoff.toString(QStringLiteral("yyyy.MM.dd")));
    lblWB->setVisible(src->last.foreign);
    lblWB->setText(src->last.foreign ? QStringLiteral("外币：") + src->last.currency : QString());
    // The source must be set before reload(), which then shows the new run instead of the old one.
    setSource(src);
    reload();
}

void frmGRZLFX::rSearch()
{
    // The pointer is a QPointer, so it turns null when the dialog is destroyed and the command
    // then does nothing.
    if (condDialog) showAgeDialog(condDialog);
}

void frmGRZLFX::keyPressEvent(QKeyEvent* e)
{
    if (bookKeys(e, QStringLiteral("rSearch"))) return;
    BookWindow::keyPressEvent(e);
}

// The order at the end matters. The account box is filled before its signal is connected, so
// accountChosen() is called once by hand to set the currency boxes for the first account.
frmGRZLFXCond::frmGRZLFXCond(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmGRZLFXCond"));
    setWindowTitle(QStringLiteral("个人往来账龄分析条件"));
    cboKM = condCombo(this, QStringLiteral("cboKM"));
    chkWB = condCheck(this, QStringLiteral("chkWB"), QStringLiteral("外币账龄分析"));
    chkBook = condCheck(this, QStringLiteral("chkBook"), QStringLiteral("包含未记账凭证"));
    txtLastDate = condEdit(this, QStringLiteral("txtLastDate"));
    optLQ_NO = new QRadioButton(QStringLiteral("按未两清往来明细分析"), this);
    optLQ_NO->setObjectName(QStringLiteral("optLQ_NO"));
    optSYWL = new QRadioButton(QStringLiteral("按所有往来明细分析"), this);
    optSYWL->setObjectName(QStringLiteral("optSYWL"));
    optSYWL->setChecked(true);
    cboWB = condCombo(this, QStringLiteral("cboWB"));
    lblWB_ = new QLabel(QStringLiteral("外币币种"), this);
    cmdZLSet = condButton(this, QStringLiteral("cmdZLSet"), QStringLiteral("账龄区间设置"));
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdCancal = condButton(this, QStringLiteral("cmdCancal"), QStringLiteral("取消"));
    cmdCal = CalendarButton(this, "cmdCal", txtLastDate, 212);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("指定科目"), this), 0, 0);
    g->addWidget(cboKM, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), this), 1, 0);
    g->addWidget(WithButton(this, txtLastDate, cmdCal), 1, 1);
    g->addWidget(chkWB, 2, 1);
    g->addWidget(lblWB_, 3, 0);
    g->addWidget(cboWB, 3, 1, 1, 2);
    g->addWidget(optSYWL, 4, 1);
    g->addWidget(optLQ_NO, 4, 2);
    g->addWidget(chkBook, 5, 1);
    grdQJ = intervalGrid(this);
    grdQJ->setMaximumHeight(160);
    g->addWidget(grdQJ, 6, 1, 1, 2);
    g->addWidget(cmdZLSet, 7, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(condButtonRow(this, cmdOK, cmdCancal, [this] { runOk(); }));
    connect(cmdCancal, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdZLSet, &QPushButton::clicked, this, [this] { editIntervals(); });
    txtLastDate->setText(sys_->LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd")));
    connect(chkWB, &QCheckBox::toggled, this, [this](bool on) {
        cboWB->setEnabled(on);
        lblWB_->setEnabled(on);
    });
    try {
        // When the accounts cannot be read the dialog still opens with an empty box, and runOk()
        // then refuses because there is no account code.
        cboKM->addItems(personal::GrAccounts(*sys_, true));
    } catch (const std::exception& e) {
        grAgeInfo(QString::fromUtf8(e.what()));
    }
    connect(cboKM, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { accountChosen(); });
    accountChosen();
    showIntervals();
}

// Puts the checked form of the date back into the box. runOk() depends on this: the box starts out
// as yyyy.MM.dd, while runOk() parses its text as yyyy-MM-dd.
bool frmGRZLFXCond::checkDate()
{
    const QString d = common::CheckDateText(txtLastDate->text(), false);
    if (d.isEmpty()) {
        grAgeInfo(QStringLiteral("日期非法！"));
        txtLastDate->setFocus();
        return false;
    }
    txtLastDate->setText(d);
    return true;
}

void frmGRZLFXCond::keyPressEvent(QKeyEvent* e)
{
    // Enter in the date box checks the date there and runs nothing.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == txtLastDate) {
        checkDate();
        return;
    }
    // Only a bare F2 opens the calendar; with Shift, Ctrl or Alt the key goes on to QDialog.
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        cmdCal->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Resets the currency choice for each new account. A failed read leaves the currency empty, and
// the account is then treated like one that keeps no currency.
void frmGRZLFXCond::accountChosen()
{
    QString currency;
    try {
        const QString code = CutFirstWord(cboKM->currentText());
        if (!code.isEmpty()) currency = sys_->KmField(code, 10).toString().trimmed();
    } catch (const std::exception&) {
    }
    cboWB->clear();
    cboWB->addItem(currency.isEmpty() ? QStringLiteral("无") : currency);
    cboWB->setCurrentIndex(0);
    // The tick is cleared as well as the box disabled, because runOk() reads isChecked() whatever
    // the enabled state; a tick left from the previous account would otherwise count for this one.
    chkWB->setChecked(false);
    chkWB->setEnabled(!currency.isEmpty());
    // Done here directly, since clearing a box that was not ticked sends no toggled signal to
    // disable these two.
    cboWB->setEnabled(false);
    lblWB_->setEnabled(false);
}

void frmGRZLFXCond::showIntervals()
{
    // The persons' list gets its default rows here when it has none; the window reads it as it is.
    AgeIntervals rows;
    try {
        // If this throws, rows stays empty and the grid is shown without intervals after the
        // message.
        rows = loadAgeIntervals(*sys_->AccConn(), AgeKind::Person);
    } catch (const std::exception&) {
        grAgeInfo(QStringLiteral("账龄区间增加有误，请稍侯再试！"));
    }
    showIntervalRows(grdQJ, rows);
}

void frmGRZLFXCond::editIntervals()
{
    hide();
    {
        // The inner block destroys the interval window before this dialog comes back. The result
        // of exec() is not needed, because the list is read again from the database whether it was
        // saved or left.
        frmSetRange dlg(sys_, AgeKind::Person, parentWidget());
        dlg.exec();
    }
    showIntervals();
    show();
}

// Checks the date, then the account, then the user's right to it, and only then creates or fills
// the window. Each refusal shows its own message and returns null with the dialog still usable.
frmGRZLFX* frmGRZLFXCond::runOk()
{
    if (!checkDate()) return nullptr;
    const QString d = txtLastDate->text();
    GrAgeCond c;
    c.account = CutFirstWord(cboKM->currentText());
    if (c.account.isEmpty()) {
        grAgeInfo(QStringLiteral("没有个人往来科目，不能进行个人往来账龄分析！"));
        return nullptr;
    }
    if (!ageAccountAllowed(*sys_, c.account)) {
        grAgeInfo(QStringLiteral("您没有科目[%1]的查询权限！").arg(c.account));
        return nullptr;
    }
    c.cutoff = QDate::fromString(d, QStringLiteral("yyyy-MM-dd"));
    c.foreign = chkWB->isChecked();
    c.includeUnposted = chkBook->isChecked();
    c.openOnly = optLQ_NO->isChecked();
    // window_ becomes null by itself when the window is destroyed, so the next run creates a new
    // one; otherwise the same window is filled again.
    if (!window_) {
        window_ = new frmGRZLFX(sys_);
        window_->condDialog = this;
    }
    // A window not shown yet (new, or left after failed runs) is shown by the run that fills it.
    const bool fresh = !window_->isVisible();
    // Another station holding the whole account set, or a run that fails, is tried again, ten
    // times in all.
    for (int attempt = 1;; ++attempt) {
        bool free = false;
        try {
            // The lock is only a probe: it is taken to see whether it can be had and released
            // before the analysis starts, so it is not held during the run. An exception in either
            // call counts as not free.
            free = sys_->LockCode(QStringLiteral("********"), -1, QStringLiteral("GL1006"));
            if (free) sys_->LockCode(QStringLiteral("********"), 0);
        } catch (const std::exception&) {
            free = false;
        }
        if (free) {
            try {
                // A run that throws falls through to the next attempt like a refused lock. After
                // the tenth failure, of either sort, the same conflict message is shown.
                handAgeWindow(this, window_, fresh, [this, c] { window_->frmGRDo(c); });
                return window_;
            } catch (const std::exception&) {
            }
        }
        if (attempt == 10) break;
    }
    ui::MsgBox(QStringLiteral("网络共享冲突，请稍候再试！"), ui::vbCritical, QStringLiteral("网络信息"));
    return nullptr;
}

void OpenGrAging()
{
    // Without a session no window will come up to end the task that the launcher began, so it is
    // ended here.
    auto sys = bookSession();
    if (!sys) {
        bookTask(QStringLiteral("GL1006"), 0);
        return;
    }
    showAgeCondition(new frmGRZLFXCond(sys), QStringLiteral("GL1006"));
}

} // namespace gl::books::aging

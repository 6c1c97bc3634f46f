/*
 * Two dialogs and the commands that open them: a wizard that closes a ledger month, and a window
 * that takes posted vouchers back to an earlier state. In the wizard, next and previous decide the
 * move, ShowPage draws the page from member state, and runCheck supplies the result the later
 * pages read. The database work is handed to calls such as RunClosingCheck, CloseMonth,
 * ReopenMonth and RunUnpost. Long runs pump events so the window stays alive, which is why flags
 * such as checking_, finishing_ and running_ guard against re-entry.
 */
#include "frmJZGuide.h"

#include "DzSession.h"
#include "PostingRun.h"
#include "common/ledger/TrialBalance.h"
#include "common/ledger/frmDZErrMsg.h"
#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "glshared/PrintError.h"
#include "glshared/ZpListPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SelList.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::periodend {

namespace {

const QString kInfo = QStringLiteral("提示信息");

void showError(const QString& text)
{
    ui::MsgBox(text, ui::vbOKOnly, kInfo);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Shows the progress of RunUnpost in the two widgets of frmunpost. The pointers are borrowed, so
// the window must outlive the run.
class UnpostProgress : public JzProgress {
public:
    UnpostProgress(QLabel* l, QProgressBar* b) : l_(l), b_(b) {}
    void label(const QString& t) override { l_->setText(t); }
    void bar(int v) override { b_->setValue(v); }
    // Repaints go through, but clicks and keys stay queued until the run is over, so user input
    // cannot start anything in the middle of it.
    void pump() override { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

private:
    QLabel* l_;
    QProgressBar* b_;
};

// The checks of the closing wizard report in its message line: the check's text with "..."
// (the two customer and supplier department checks of the lines without), then under it the
// account the check is at.
class ClosingCheckProgress : public DzProgress {
public:
    // The stop flag is held by reference, not copied: the click that sets it is delivered by
    // processEvents while a check is under way, and the next stopRequested must see the new value.
    ClosingCheckProgress(QLabel* l, const bool& stop) : l_(l), stop_(stop) { clock_.start(); }
    void check(const QString& text) override
    {
        const bool bare = text == QStringLiteral("客户部门总账与明细账对账") || text == QStringLiteral("供应商部门总账与明细账对账");
        text_ = bare ? text : text + QStringLiteral("...");
        l_->setText(text_);
        QApplication::processEvents();
        clock_.restart();
    }
    void account(const QString& code) override
    {
        // Accounts that follow within 40 ms of the last redraw are skipped, so drawing does not
        // slow the check. At 1 ms an account, about one in 40 is shown. The clock also restarts in
        // check, so a new check's title stands alone for that long first.
        if (clock_.elapsed() < 40) return;
        l_->setText(text_ + QStringLiteral("\r\n科目：") + code);
        QApplication::processEvents();
        clock_.restart();
    }
    bool stopRequested() override { return stop_; }

private:
    QLabel* l_;
    const bool& stop_;
    QString text_;
    QElapsedTimer clock_;
};

} // namespace

// One flag for the whole program, set by the cancel button of frmInpt and not cleared there. Code
// that relies on it must set it to false before it calls InputText, or an earlier cancel still
// counts.
bool& inputCancelled()
{
    static bool flag = false;
    return flag;
}

frmInpt::frmInpt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInpt"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1 = makeButton(this, "Command1", QStringLiteral("确认"));
    Command2 = makeButton(this, "Command2", QStringLiteral("放弃"));
    Command1->setDefault(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Text1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Command1);
    h->addWidget(Command2);
    v->addLayout(h);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // InputText reads this member rather than the result of exec, so it must be set before the
        // dialog closes.
        Succeeded = true;
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        inputCancelled() = true;
        reject();
    });
}

// Escape goes through the cancel button so that inputCancelled is set as well; the default
// handling in QDialog would only reject.
void frmInpt::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Command2->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Asks for one line of text and returns it without leading and trailing blanks. A cancelled box
// and a confirmed empty one both return an empty string, so a caller that must tell them apart
// passes cancelled. A maxLength of 0 or less leaves the line edit's own limit.
QString InputText(QWidget* parent, const QString& prompt, const QString& caption, const QString& defaultText, int maxLength,
                  bool password, bool* cancelled)
{
    frmInpt w(parent);
    w.setWindowTitle(caption);
    w.Label1->setText(prompt);
    w.Text1->setText(defaultText);
    if (maxLength > 0) w.Text1->setMaxLength(maxLength);
    if (password) {
        // Shown as "*", one a character typed.
        w.Text1->setEchoMode(QLineEdit::Password);
        w.Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    w.exec();
    if (!w.Succeeded) {
        if (cancelled) *cancelled = true;
        return {};
    }
    if (cancelled) *cancelled = false;
    return w.Text1->text().trimmed();
}

// Collects what the closing checks need from the session into one plain structure. The three
// functions in it keep a pointer to sys, so the options must not be used after the session object
// is gone.
ClosingOptions closingOptions(SysObject& sys)
{
    ClosingOptions o;
    o.cusDisplay = sys.AccInfo().CusDisplay;
    o.venDisplay = sys.AccInfo().VenDisplay;
    o.ctlStlCust = optionRuleU(sys.GetOption(QStringLiteral("AR"), QStringLiteral("CtlStlCust")));
    o.ctlStlProvid = optionRuleU(sys.GetOption(QStringLiteral("AP"), QStringLiteral("CtlStlProvid")));
    // Decides which table the work report goes to: runCheck passes this flag to WorkReportTable.
    o.groupFinance = sysFunctionId(QStringLiteral("GL0001")).startsWith(QStringLiteral("GF"));
    for (const KmClassItem& k : sys.KmClasses())
        if (k.IsPL) o.plClasses << k.Name;
    // Periods counts months from 0, so 0 and 11 are the first and twelfth months. The rest of the
    // wizard counts from 1 to 12 and subtracts one at each call.
    o.yearBegin = sys.Periods().MonthDate(0, 0);
    o.yearEnd = sys.Periods().MonthDate(11, 1);
    SysObject* s = &sys;
    o.dateToPeriod = [s](const QDate& d) { return s->DateToPeriod(d); };
    // Falls back to the code itself when the sign is not found or has no text, so the caller gets
    // something to show for any code that is not empty.
    o.signText = [s](const QString& csign) {
        SignRec r;
        return s->GetSign(csign, r) && !r.Sign.isEmpty() ? r.Sign : csign;
    };
    o.trialBalance = [s](int month) { return opening::TrialBalance(*s, month); };
    return o;
}

// ---------------------------------------------------------------------------------------

frmJZGuide::frmJZGuide(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys), o_(closingOptions(sys))
{
    setObjectName(QStringLiteral("frmJZGuide"));
    setWindowTitle(QStringLiteral("结账"));
    ui::bindHelpKey(this);
    resize(760, 520);
    auto* root = new QHBoxLayout(this);

    auto* steps = new QVBoxLayout;
    // Four captions stand for five pages: pages 3 and 4, the two possible verdicts, share the last
    // one.
    const char* names[] = {"开始结账", "核对账簿", "月度工作报告", "完成结账"};
    for (int i = 0; i < 4; ++i) {
        stepCaption[i] = new QLabel(QString::fromUtf8(names[i]), this);
        stepCaption[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        stepCaption[i]->setMargin(8);
        steps->addWidget(stepCaption[i]);
    }
    steps->addStretch(1);
    root->addLayout(steps);

    auto* right = new QVBoxLayout;
    root->addLayout(right, 1);
    // The order in which pages are added below gives the index that ShowPage and page_ use, so a
    // page put in between would shift all those numbers.
    pages = new QStackedWidget(this);
    right->addWidget(pages, 1);
    // These labels are made before the pages because they are spread over them: number 1 goes to
    // the check page, the others to the month page. Adding a label to a page's layout also makes
    // that page its parent.
    for (int i = 0; i < 6; ++i) {
        lblMsg1[i] = new QLabel(this);
        lblMsg1[i]->setObjectName(QStringLiteral("lblMsg1(%1)").arg(i));
    }
    for (int i = 0; i < 4; ++i) {
        lblJZmsg[i] = new QLabel(this);
        lblJZmsg[i]->setObjectName(QStringLiteral("lblJZmsg(%1)").arg(i));
        lblJZmsg[i]->setWordWrap(true);
    }

    // Page 0: months.
    auto* p0 = new QWidget;
    p0->setObjectName(QStringLiteral("fraPage(0)"));
    auto* l0 = new QVBoxLayout(p0);
    // Row r stands for month r + 1, and the code that reads the current row depends on it.
    Grid1 = new QTableWidget(12, 3, p0);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeaderLabels({QString(), QStringLiteral("月份"), QStringLiteral("是否结账")});
    Grid1->verticalHeader()->hide();
    Grid1->setColumnWidth(0, 30);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grids for the buttons; the arrows move between their cells.
    Grid1->setTabKeyNavigation(false);
    l0->addWidget(Grid1, 1);
    auto* ym = new QHBoxLayout;
    lblJZmsg[0]->setText(QStringLiteral("待结账月份:"));
    ym->addWidget(lblJZmsg[0]);
    lblYM = new QLabel(p0);
    lblYM->setObjectName(QStringLiteral("lblYM"));
    ym->addWidget(lblYM);
    ym->addStretch(1);
    l0->addLayout(ym);
    lblMsg1[2]->setText(QStringLiteral("（1）已经结账的月份不能再填制凭证。"));
    lblMsg1[3]->setText(QStringLiteral("（2）还有未记账凭证的月份不能结账。"));
    lblMsg1[4]->setText(QStringLiteral("（3）每月对账正确后才能结账。"));
    lblMsg1[5]->setText(QStringLiteral("（4）年底结账时先进行数据备份后再结账。"));
    for (int i = 2; i < 6; ++i) l0->addWidget(lblMsg1[i]);
    l0->addWidget(lblMsg1[0]);
    pages->addWidget(p0);

    // Page 1: check.
    auto* p1 = new QWidget;
    p1->setObjectName(QStringLiteral("fraPage(1)"));
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(lblJZmsg[1]);
    auto* g = new QGridLayout;
    const char* stepNames[] = {"核对总账与明细账", "核对总账与部门账", "核对总账与客户往来账", "核对总账与个人往来账", "核对总账与项目账",
                               "核对总账与供应商往来账"};
    for (int i = 0; i < 6; ++i) {
        lblDZstep[i] = new QLabel(QString::fromUtf8(stepNames[i]), p1);
        lblDZstep[i]->setObjectName(QStringLiteral("lblDZstep(%1)").arg(i));
        lblDZstate[i] = new QLabel(p1);
        lblDZstate[i]->setObjectName(QStringLiteral("lblDZstate(%1)").arg(i));
        g->addWidget(lblDZstep[i], i, 0);
        g->addWidget(lblDZstate[i], i, 1);
    }
    lblDZstep[2]->setEnabled(o_.cusDisplay);
    lblDZstep[5]->setEnabled(o_.venDisplay);
    l1->addLayout(g);
    // The progress text takes one line or two (the check, then the account it is at): its
    // place keeps the height of two, so 停止 under it stays where the user sees it while the
    // check waits on the database, and a click queued meanwhile still lands on it.
    lblMsg1[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg1[1]->setFixedHeight(2 * lblMsg1[1]->fontMetrics().lineSpacing() + 2 * lblMsg1[1]->frameWidth() + 2);
    l1->addWidget(lblMsg1[1]);
    Command2 = makeButton(p1, "Command2", QStringLiteral("停止"));
    Command2->hide();
    l1->addWidget(Command2, 0, Qt::AlignLeft);
    l1->addStretch(1);
    pages->addWidget(p1);

    // Page 2: work report.
    auto* p2 = new QWidget;
    p2->setObjectName(QStringLiteral("fraPage(2)"));
    auto* l2 = new QVBoxLayout(p2);
    Grid2 = new QTableWidget(0, 2, p2);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->verticalHeader()->hide();
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid2->setTabKeyNavigation(false);
    Grid2->setColumnWidth(0, 40);
    Grid2->horizontalHeader()->setStretchLastSection(true);
    l2->addWidget(Grid2);
    pages->addWidget(p2);

    // Pages 3 and 4: the verdict.
    for (int i = 3; i <= 4; ++i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("fraPage(%1)").arg(i));
        auto* l = new QVBoxLayout(p);
        // The verdict pages 3 and 4 take labels 2 and 3, which ShowPage fills when the page is
        // shown.
        l->addWidget(lblJZmsg[i - 1]);
        l->addStretch(1);
        pages->addWidget(p);
    }

    auto* buttons = new QHBoxLayout;
    Command1 = makeButton(this, "Command1", QStringLiteral("显示对账错误"));
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("打印月度工作报告"));
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    cmdPre = makeButton(this, "cmdPre", QStringLiteral("上一步"));
    cmdNext = makeButton(this, "cmdNext", QStringLiteral("下一步"));
    cmdFinish = makeButton(this, "cmdFinish", QStringLiteral("结账"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("取消"));
    buttons->addWidget(Command1);
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdPre, cmdNext, cmdFinish, cmdCancel}) buttons->addWidget(b);
    right->addLayout(buttons);

    // Wraps a member function for use as a slot. An exception must not travel into Qt's event
    // loop, so it ends here as a message. Both flags are cleared too: if CloseMonth threw and
    // finishing_ stayed true, the cancel button and Escape would go on doing nothing.
    auto guard = [this](auto fn) {
        return [this, fn] {
            try {
                (this->*fn)();
            } catch (const DbError& e) {
                checking_ = finishing_ = false;
                showError(QString::number(e.number()) + QLatin1Char(' ') + e.description());
            } catch (const std::exception& e) {
                checking_ = finishing_ = false;
                showError(QString::fromUtf8(e.what()));
            }
        };
    };
    connect(cmdNext, &QPushButton::clicked, this, guard(&frmJZGuide::next));
    connect(cmdPre, &QPushButton::clicked, this, guard(&frmJZGuide::previous));
    connect(cmdFinish, &QPushButton::clicked, this, guard(&frmJZGuide::finish));
    connect(cmdPrint, &QPushButton::clicked, this, guard(&frmJZGuide::printReport));
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (!checking_ && !finishing_) QDialog::reject();
    });
    // Only raises the flag. The check goes on until it next asks whether to stop, and runCheck
    // then puts the buttons back.
    connect(Command2, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            frmDZErrMsg w(sys_, this);
            w.exec();
        } catch (const DbError& e) {
            showError(QString::number(e.number()) + QLatin1Char(' ') + e.description());
        }
    });
    // The row is -1 when no cell is current. The page test keeps the month fixed once the user has
    // left page 0, since the check, its report and the closing must all concern the same month.
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0 && row < 12 && page_ == 0) chooseMonth(row + 1);
    });

    fillMonths();
    ShowPage(0);
}

// Errors while dropping the table are swallowed, because an exception that leaves a destructor
// ends the program. The name is empty when no check got as far as the report.
frmJZGuide::~frmJZGuide()
{
    // The work report lives as long as the wizard.
    try {
        if (!reportTable_.isEmpty()) sys_.PrintDatabase()->dropTable(reportTable_);
    } catch (...) {
    }
}

// Rebuilds the grid from the stored report each time page 2 is shown, so it follows the latest
// check. Without a report table the grid stays empty.
void frmJZGuide::FillReportGrid()
{
    Grid2->setRowCount(0);
    if (reportTable_.isEmpty()) return;
    for (const ReportLine& l : ReadWorkReport(*sys_.PrintDatabase(), reportTable_)) {
        const int r = Grid2->rowCount();
        Grid2->insertRow(r);
        Grid2->setItem(r, 0, new QTableWidgetItem(l.cno));
        Grid2->setItem(r, 1, new QTableWidgetItem(l.ctext));
    }
}

// Takes a month from 1 to 12 and rearranges the session's text by position: "2024.03" gives the
// first four characters as the year and characters 5 and 6 as the month, so "2024年03月".
QString frmJZGuide::ymText(int month) const
{
    const QString t = sys_.Periods().MonthText(month - 1);
    return t.left(4) + QStringLiteral("年") + t.mid(5, 2) + QStringLiteral("月");
}

// Reads the closed flags from the database and copies them into the session's periods, which
// ShowPage asks later. It can run again after a month is reopened, because setItem deletes the
// item it replaces.
void frmJZGuide::fillMonths()
{
    DbConnection& c = *sys_.AccConn();
    for (int m = 1; m <= 12; ++m) {
        const bool closed = c.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {m}).toInt() != 0;
        sys_.Periods().SetClosed(m - 1, closed);
        auto* marker = new QTableWidgetItem;
        Grid1->setItem(m - 1, 0, marker);
        Grid1->setItem(m - 1, 1, new QTableWidgetItem(sys_.Periods().MonthText(m - 1)));
        Grid1->setItem(m - 1, 2, new QTableWidgetItem(closed ? QStringLiteral("Y") : QString()));
        for (int col = 0; col < 3; ++col) Grid1->item(m - 1, col)->setTextAlignment(Qt::AlignCenter);
    }
    firstOpen_ = firstOpenMonth(c);
    // A second pass is needed because the first open month is asked for only after all twelve
    // flags have been read.
    for (int m = 1; m <= 12; ++m) Grid1->item(m - 1, 0)->setText(m == firstOpen_ ? QStringLiteral(">>") : QString());
    // Called directly as well as through the grid's signal: setCurrentCell sends no signal when
    // that cell is already current, and the month texts would then be left as they were.
    chooseMonth(firstOpen_);
    Grid1->setCurrentCell(firstOpen_ - 1, 1);
}

// The month's text is also the heading of the report grid, which printReport prints as its first
// row.
void frmJZGuide::chooseMonth(int month)
{
    month_ = month;
    lblYM->setText(ymText(month));
    Grid2->setHorizontalHeaderLabels({QString(), lblYM->text() + QStringLiteral("工作报告")});
}

// Draws page p from the member state and makes it current. It does not ask whether the move is
// allowed; next and previous do that. Page 3 offers the closing button in place of the next one,
// and page 4 offers neither.
void frmJZGuide::ShowPage(int p)
{
    page_ = p;
    pages->setCurrentIndex(p);
    Command1->setVisible(p == 1);
    cmdPrint->setVisible(p == 2);
    cmdPre->setEnabled(p > 0);
    cmdNext->setVisible(p <= 2);
    cmdFinish->setVisible(p == 3);
    for (int i = 0; i < 4; ++i) {
        QFont f = stepCaption[i]->font();
        // Page 4 counts as step 3 here, so the last caption is bold for both verdicts.
        f.setBold(i == qMin(p, 3));
        stepCaption[i]->setFont(f);
    }
    if (p == 0 || p == 1)
        for (QLabel* l : lblDZstate) l->clear();
    if (p == 0) lblMsg1[0]->clear();
    if (p == 1) {
        lblJZmsg[1]->setText(QStringLiteral("核对 ") + lblYM->text() + QStringLiteral(" 账簿"));
        lblMsg1[1]->clear();
        // The button names what the press will do. A caller that changes checkDue_ must therefore
        // do so before it calls ShowPage.
        cmdNext->setText(checkDue_ ? QStringLiteral("对账") : QStringLiteral("下一步"));
    } else {
        cmdNext->setText(QStringLiteral("下一步"));
    }
    if (p == 2) FillReportGrid();
    if (p == 3) {
        const bool closed = sys_.Periods().IsClosed(month_ - 1);
        // Months close in order. With month 5 as the first open one, 5 can be closed, 3 is
        // reported as closed already, and 7 is refused because an earlier month is still open.
        if (month_ == firstOpen_ && !closed) {
            lblJZmsg[2]->setText(lblYM->text() + QStringLiteral("  工作检查完成，可以结账。为了防止数据因意外情况丢失或遭到破坏，请您做好会计档案备份工作。"));
            cmdFinish->setEnabled(true);
        } else if (closed || month_ < firstOpen_) {
            lblJZmsg[2]->setText(lblYM->text() + QStringLiteral("  工作检查完成，本月已结账，不用再结账！"));
            cmdFinish->setEnabled(false);
        } else {
            lblJZmsg[2]->setText(lblYM->text() + QStringLiteral("  工作检查完成，上月未结账，本月不能结账！"));
            cmdFinish->setEnabled(false);
        }
        cmdFinish->setFocus();
    }
    if (p == 4) lblJZmsg[3]->setText(lblYM->text() + QStringLiteral("未通过工作检查，不可以结账！"));
    // Enter works the next button on pages 0 to 2. From page 3 on that button is hidden, so it
    // gives up being the default.
    cmdNext->setDefault(p <= 2);
}

// Page 1 takes two presses: while checkDue_ is true the first runs the check and stays, so the
// marks can be read, and the second moves on. After a stopped check checkDue_ is still true, so
// the check has to be run to its end.
void frmJZGuide::next()
{
    if (checking_) return;
    switch (page_) {
    case 0:
        checkDue_ = true;
        // Drops the errors left by an earlier check. The table is then empty, which is why the
        // button that shows the errors is disabled just below.
        sys_.AccConn()->Execute(QStringLiteral("DELETE FROM gl_merror"));
        ShowPage(1);
        Command1->setEnabled(false);
        break;
    case 1:
        if (checkDue_) {
            runCheck();
            return;
        }
        ShowPage(2);
        break;
    case 2:
        // Passing the checks on this month is not enough: othersClosed must hold too, or the
        // wizard ends on the refusal page.
        ShowPage(passed_ && check_.othersClosed ? 3 : 4);
        break;
    default:
        break;
    }
}

// From both verdict pages the way back leads to the report on page 2.
void frmJZGuide::previous()
{
    if (checking_ || (page_ == 3 && finishing_)) return;
    if (page_ == 1) ShowPage(0);
    else if (page_ == 2) {
        // Going back to page 1 makes the check due again, so page 2 cannot be reached on the old
        // result. The errors of the last check stay in gl_merror until the next one starts and can
        // still be looked at.
        checkDue_ = true;
        ShowPage(1);
        Command1->setEnabled(sys_.AccConn()->scalar(QStringLiteral("SELECT count(*) FROM gl_merror")).toInt() > 0);
    } else if (page_ >= 3)
        ShowPage(2);
}

// Checks the chosen month and leaves the outcome in check_, passed_ and the report table. Events
// are handled while it runs, so checking_ and the disabled buttons keep the user from starting a
// second check or closing the window under this one.
void frmJZGuide::runCheck()
{
    // The buttons are off while the check runs; the focus then goes back where it was (the
    // button that started the check), whatever the check found.
    const QPointer<QWidget> focus = focusWidget();
    checking_ = true;
    // Without this reset, a stop pressed in an earlier check would end the new one at its first
    // question.
    stop_ = false;
    for (QLabel* l : lblDZstate) l->clear();
    for (QLabel* l : lblDZstep) l->setStyleSheet(QString());
    cmdNext->setEnabled(false);
    cmdPre->setEnabled(false);
    cmdCancel->setEnabled(false);
    Command2->show();
    // Runs on both ways out, after success and before an exception is passed on. The QPointer is
    // null if the widget was deleted meanwhile, and a hidden or disabled widget does not get the
    // focus back.
    auto done = [this, focus] {
        checking_ = false;
        cmdNext->setEnabled(true);
        cmdPre->setEnabled(true);
        cmdCancel->setEnabled(true);
        Command2->hide();
        if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus();
    };
    try {
        DbConnection& c = *sys_.AccConn();
        // next has emptied the table on entry to the page, but a check repeated after a stop does
        // not pass there and would add its errors to the earlier ones.
        c.Execute(QStringLiteral("DELETE FROM gl_merror"));
        // Declared before the engine, so it is destroyed after it: the engine is given its
        // address.
        ClosingCheckProgress progress(lblMsg1[1], stop_);
        auto dz = makeDzEngine(sys_);
        dz->setProgress(&progress);
        // The three functions passed here mark a line as running or done, answer whether to stop,
        // and show a message text. The line number indexes lblDZstep and lblDZstate.
        check_ = RunClosingCheck(
            c, month_, dz.get(), o_,
            [this](int line, bool running, int found) {
                lblDZstep[line]->setStyleSheet(running ? QStringLiteral("color: rgb(255,0,0)") : QString());
                // The mark tells only whether anything was found: 0 gives Y, while 1 and 20 both
                // give X.
                if (!running) lblDZstate[line]->setText(found == 0 ? QStringLiteral("Y") : QStringLiteral("X"));
                QApplication::processEvents();
            },
            [this] {
                // Events are handled before the answer, so a click on the stop button that queued
                // up during a long query counts at once.
                QApplication::processEvents();
                return stop_;
            },
            [this](const QString& t) {
                lblMsg1[1]->setText(t);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        passed_ = check_.passed;
        // The name is stored before the table is written, so the destructor drops the table even
        // if the writing fails part way.
        reportTable_ = WorkReportTable(o_.groupFinance);
        WriteWorkReport(*sys_.PrintDatabase(), reportTable_, check_.report);
        Command1->setEnabled(c.scalar(QStringLiteral("SELECT count(*) FROM gl_merror")).toInt() > 0);
        if (!check_.stopped) {
            checkDue_ = false;
            cmdNext->setText(QStringLiteral("下一步"));
        }
    } catch (...) {
        // The buttons come back before the exception goes on to the guard around the slot, which
        // shows the message.
        done();
        throw;
    }
    done();
}

// CloseMonth answers with the reason for a refusal, or an empty text when the month is closed.
// After a refusal the flag is cleared so the user can go back or cancel; after success it stays
// set while the dialog closes.
void frmJZGuide::finish()
{
    if (finishing_ || page_ != 3) return;
    finishing_ = true;
    const QString refusal = CloseMonth(*sys_.AccConn(), month_, o_);
    if (!refusal.isEmpty()) {
        finishing_ = false;
        showError(refusal);
        return;
    }
    if (gLoginObj) {
        QVariant v = month_;
        // The login object is told how far the ledger is closed: closing month 5 passes 5, while
        // reopening month 5 passes 4 under the same number.
        gLoginObj->SysInfo(202, v);
    }
    // The session's periods are updated by hand, because the wizard ends here without reading the
    // months again.
    sys_.Periods().SetClosed(month_ - 1, true);
    accept();
}

// Copies the report grid, heading first, into a print table kept in a member, and prints that.
// Missing headings and cells become empty texts. A database error is shown here and ends the call,
// while other print failures come back as a code for ShowPrintError.
void frmJZGuide::printReport()
{
    long rc = 0;
    try {
        // The report grid as shown, under the "GLMonth" head and tail and its saved page.
        printGrid_ = std::make_unique<print::PrintTableData>(2, 1);
        printGrid_->addRow({Grid2->horizontalHeaderItem(0) ? Grid2->horizontalHeaderItem(0)->text() : QString(),
                            Grid2->horizontalHeaderItem(1) ? Grid2->horizontalHeaderItem(1)->text() : QString()},
                           480);
        printGrid_->setColWidth(0, 600);
        printGrid_->setColWidth(1, 9000);
        for (int r = 0; r < Grid2->rowCount(); ++r)
            printGrid_->addRow({Grid2->item(r, 0) ? Grid2->item(r, 0)->text() : QString(),
                                Grid2->item(r, 1) ? Grid2->item(r, 1)->text() : QString()});
        // The report prints in 宋体 14 bold; a line too long for the page takes more lines in
        // its cell rather than be cut.
        RTPrn1->Font = QFont(QStringLiteral("宋体"));
        // The second family is used where the first is not installed.
        RTPrn1->Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
        RTPrn1->Font.setPointSize(14);
        RTPrn1->Font.setBold(true);
        RTPrn1->brtpWidthsFromTexts = true;
        rc = PrintTemplatedList(sys_, *RTPrn1, printGrid_.get(), QStringLiteral("月度工作报告"), QStringLiteral("GLMonth"),
                                QStringLiteral("GLMonth"), sys_.Periods().MonthText(month_ - 1), 2);
    } catch (const DbError& e) {
        showError(QString::number(e.number()) + QLatin1Char(' ') + e.description());
        return;
    }
    ShowPrintError(rc, 2);
}

// Reopens the month of the current row on page 0. The order matters: first the reasons to refuse,
// then the password, and only then a change to the ledger, so each early return leaves the data as
// it was.
void frmJZGuide::ReopenLastClosedMonth()
{
    if (page_ != 0) return;
    const int row = Grid1->currentRow();
    if (row < 0 || row >= 12) return;
    const int month = row + 1;
    const bool admin = gLoginObj && gLoginObj->IsAdmin();
    const QString refusal = reopenRefusal(*sys_.AccConn(), month, sys_.StartInfo().Year, sys_.StartInfo().Period,
                                          sys_.LoginInfo().Year, admin);
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::vbCritical, kInfo);
        Grid1->setFocus();
        return;
    }
    inputCancelled() = false;
    const QString pw = InputText(this, QStringLiteral("输入口令："), QStringLiteral("确认口令"), {}, 50, true);
    if (inputCancelled()) return;
    // This test also covers the later use of gLoginObj, which is not checked again.
    if (!gLoginObj || !supervisorPasswordOk(*gLoginObj, pw)) {
        ui::MsgBox(QStringLiteral("口令不对，您不能取消结账!"), ui::vbCritical, kInfo);
        Grid1->setFocus();
        return;
    }
    ReopenMonth(*sys_.AccConn(), month, o_);
    QVariant v = month - 1;
    gLoginObj->SysInfo(202, v);
    // Reads everything again, so the marker, the closed column, the session's flags and the chosen
    // month all follow the reopened state.
    fillMonths();
    Grid1->setFocus();
}

// Ctrl+Shift+F6 reopens a month. Alt is part of the mask, so the keys do not count when Alt is
// held as well. This path does not go through the guard of the buttons and therefore catches
// database errors itself.
void frmJZGuide::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F6 && (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                                      (Qt::ControlModifier | Qt::ShiftModifier)) {
        try {
            ReopenLastClosedMonth();
        } catch (const DbError& ex) {
            showError(QString::number(ex.number()) + QLatin1Char(' ') + ex.description());
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

// Escape and the window's close button arrive here. During a check they only ask it to stop, since
// runCheck is still using this window; another press is needed to close it afterwards. While a
// month is being closed they do nothing.
void frmJZGuide::reject()
{
    if (checking_) {
        stop_ = true;
        return;
    }
    if (!finishing_) QDialog::reject();
}

// ---------------------------------------------------------------------------------------

frmunpost::frmunpost(SysObject& sys, int minm, QWidget* parent) : QDialog(parent), iMinm(minm), sys_(sys)
{
    setObjectName(QStringLiteral("frmunpost"));
    setWindowTitle(QStringLiteral("恢复记账前状态"));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QLabel(QStringLiteral("恢复方式"), this);
    v->addWidget(frame);
    optLast = new QRadioButton(QStringLiteral("最近一次记账前状态"), this);
    optLast->setObjectName(QStringLiteral("optLast"));
    // Splits the text at its dot, so for "2024.03" the choice reads "2024年03月初状态".
    const QString t = sys.Periods().MonthText(iMinm - 1);
    optFirst = new QRadioButton(t.section(QLatin1Char('.'), 0, 0) + QStringLiteral("年") + t.section(QLatin1Char('.'), 1) +
                                    QStringLiteral("月初状态"),
                                this);
    optFirst->setObjectName(QStringLiteral("optFirst"));
    v->addWidget(optLast);
    v->addWidget(optFirst);
    auto* note = new QLabel(QStringLiteral("[恢复最近一次记账前状态]一般用于记账时系统造成的数据错误的恢复。"), this);
    note->setObjectName(QStringLiteral("Label7"));
    v->addWidget(note);
    auto* wl = new QHBoxLayout;
    chkWL = new QCheckBox(QStringLiteral("恢复到"), this);
    chkWL->setObjectName(QStringLiteral("chkWL"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Months before the ledger's start month are not offered.
    const int first = sys.StartInfo().Year == sys.LoginInfo().Year ? qBound(1, sys.StartInfo().Period, 12) : 1;
    // Each item carries its month as data, because its position is not the month: when the ledger
    // starts in month 4 of this year, item 0 is month 4. commit reads the data.
    for (int m = first; m <= 12; ++m) Combo1->addItem(sys.Periods().MonthText(m - 1), m);
    // Preselects iMinm, or the first month offered when that is later: 2 with a list starting at 4
    // selects 4.
    Combo1->setCurrentIndex(qMax(0, Combo1->findData(qMax(iMinm, first))));
    wl->addWidget(chkWL);
    wl->addWidget(Combo1);
    wl->addWidget(new QLabel(QStringLiteral("的往来两清标志"), this));
    wl->addStretch(1);
    v->addLayout(wl);
    CtlSelListWL = new ui::CtlSelList(QStringLiteral("不恢复的科目"), QStringLiteral("待恢复的科目"), this);
    CtlSelListWL->setObjectName(QStringLiteral("CtlSelListWL"));
    for (const QString& account : clearingAccountTexts(*sys.AccConn())) CtlSelListWL->AddLeft(account);
    // The box starts unchecked and toggled fires only on a change, so the list and the month box
    // must be disabled by hand to match.
    CtlSelListWL->setEnabled(false);
    Combo1->setEnabled(false);
    connect(chkWL, &QCheckBox::toggled, this, [this](bool on) {
        CtlSelListWL->setEnabled(on);
        Combo1->setEnabled(on);
    });
    v->addWidget(CtlSelListWL, 1);
    chkClear = new QCheckBox(QStringLiteral("清除冗余数据(此操作速度可能会比较慢,请耐心等待)"), this);
    chkClear->setObjectName(QStringLiteral("chkClear"));
    v->addWidget(chkClear);
    lbljiz = new QLabel(QStringLiteral("正在恢复记账前状态..."), this);
    lbljiz->setObjectName(QStringLiteral("lbljiz"));
    lbljiz->hide();
    v->addWidget(lbljiz);
    pbUnpost = new QProgressBar(this);
    pbUnpost->setObjectName(QStringLiteral("pbUnpost"));
    pbUnpost->setRange(0, 100);
    pbUnpost->hide();
    v->addWidget(pbUnpost);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    cmdCommit = makeButton(this, "cmdCommit", QStringLiteral("确定"));
    CmdExit = makeButton(this, "CmdExit", QStringLiteral("取消"));
    h->addWidget(cmdCommit);
    h->addWidget(CmdExit);
    v->addLayout(h);
    optLast->setEnabled(lastRunMonth(*sys.AccConn()) > 0);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCommit, &QPushButton::clicked, this, [this] {
        try {
            commit();
        } catch (const DbError& e) {
            showError(QString::number(e.number()) + QLatin1Char(' ') + e.description());
        }
    });
}

// The window asks for a fresh choice each time it becomes active. While commit runs this is held
// off by running_, since each password or message box that closes activates the window again.
void frmunpost::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !running_) {
        try {
            activated();
        } catch (const DbError& ex) {
            showError(QString::number(ex.number()) + QLatin1Char(' ') + ex.description());
        }
    }
}

void frmunpost::activated()
{
    lbljiz->hide();
    // Neither mode stays chosen: radio buttons of one group are cleared with their exclusivity off.
    for (QRadioButton* o : {optLast, optFirst}) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    // Asked again because the posted runs may have changed while the window was inactive.
    optLast->setEnabled(lastRunMonth(*sys_.AccConn()) > 0);
}

// Makes all its tests before it touches the ledger: a mode is chosen, the month is open, the user
// is a supervisor, the password is right. Nothing is changed until RunUnpost is called.
void frmunpost::commit()
{
    if (!optLast->isChecked() && !optFirst->isChecked()) return;
    // The mode chosen when 确定 was pressed: the password box in between activates the window again.
    const bool lastRun = optLast->isChecked();
    // Clears running_ on every way out, exceptions included; otherwise the window would no longer
    // react to being activated.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running{running_};
    const QString closedText = QStringLiteral("本月已结账，不能恢复记账前状态！");
    DbConnection& c = *sys_.AccConn();
    if (isMonthClosed(c, iMinm)) {
        ui::MsgBox(closedText, ui::vbInformation, kInfo);
        return;
    }
    if (!gLoginObj || !gLoginObj->IsAdmin()) {
        ui::MsgBox(QStringLiteral("非主管人员，不能进行恢复记账前状态的操作！"), ui::vbInformation, kInfo);
        return;
    }
    bool ok = false;
    // Three attempts at the password. A wrong one is reported each time, while cancelling ends the
    // command at once without a message.
    for (int tries = 0; tries < 3 && !ok; ++tries) {
        bool cancelled = false;
        const QString pw = InputText(this, QStringLiteral("请输入主管口令："), QStringLiteral("输入"), {}, 50, true, &cancelled);
        if (cancelled) return;
        ok = supervisorPasswordOk(*gLoginObj, pw);
        if (!ok) ui::MsgBox(QStringLiteral("主管口令错误！"), ui::vbOKOnly, kInfo);
    }
    if (!ok) return;
    UnpostRequest r;
    r.lastRun = lastRun;
    r.clear = chkClear->isChecked();
    int month = iMinm;
    // The last run may lie in another month than iMinm, which was tested above, so its own month
    // is tested too. A result of 0 means no run was found, and the call below then uses iMinm.
    if (r.lastRun) {
        month = lastRunMonth(c);
        if (month > 0 && isMonthClosed(c, month)) {
            ui::MsgBox(closedText, ui::vbInformation, kInfo);
            return;
        }
    }
    if (chkWL->isChecked()) {
        r.clearingMonth = Combo1->currentData().toInt();
        // Each item reads "code name"; the code is the text up to its first blank.
        for (const QString& account : CtlSelListWL->RightItems()) r.clearingCodes << account.section(QLatin1Char(' '), 0, 0);
    }
    lbljiz->show();
    pbUnpost->show();
    // The progress object handles events during the run, so the window is disabled to keep its
    // controls from being used meanwhile.
    setEnabled(false);
    UnpostProgress progress(lbljiz, pbUnpost);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Returns an error text, or an empty one on success. The window closes in both cases once the
    // message has been read.
    const QString err = RunUnpost(sys_.AccConn(), month > 0 ? month : iMinm, r, &progress);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (err.isEmpty()) ui::MsgBox(QStringLiteral("恢复记账完毕！"), ui::vbInformation, kInfo);
    else ui::MsgBox(err, ui::vbOKOnly, kInfo);
    accept();
}

// ---------------------------------------------------------------------------------------

void openClosingWizard(QWidget* parent, SysObject& sys)
{
    QString id = QStringLiteral("GL1512");
    // When the task is refused, the login object's error is cleared and no window opens. There is
    // then no task to end, so this return skips the taskEnd call.
    if (!TaskCheck(id, taskBegin)) {
        if (gLoginObj) gLoginObj->ClearError();
        return;
    }
    try {
        frmJZGuide w(sys, parent);
        w.exec();
    } catch (const DbError& e) {
        showError(QString::number(e.number()) + QLatin1Char(' ') + e.description());
    }
    // Reached after a database error as well, because the handler above does not return, so the
    // task is given back either way.
    TaskCheck(id, taskEnd);
}

// Opens the window that undoes posting for the latest posted month, or says there is nothing to
// restore when that month is 0.
void CallUnJz(QWidget* parent, SysObject& sys)
{
    QString id = QStringLiteral("GL0209");
    if (!TaskCheck(id, taskBegin)) {
        if (gLoginObj) gLoginObj->ClearError();
        return;
    }
    ui::ShowWait(QStringLiteral("正在调入[反记账信息],请稍候..."));
    try {
        const int month = latestPostedMonth(*sys.AccConn());
        // The wait window has to go before a dialog or message appears.
        ui::HideWait();
        if (month > 0) {
            frmunpost w(sys, month, parent);
            w.exec();
        } else {
            ui::MsgBox(QStringLiteral("无可恢复的数据！"), ui::vbInformation, kInfo);
        }
    } catch (const DbError& e) {
        // The query may have failed before the wait window was hidden above, so it is hidden here
        // too, ahead of the message.
        ui::HideWait();
        showError(QString::number(e.number()) + QLatin1Char(' ') + e.description());
    }
    TaskCheck(id, taskEnd);
}

} // namespace gl::periodend

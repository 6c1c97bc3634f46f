/*
 * Builds the bank reconciliation dialogs and list windows: write-off and its reversal, the tick
 * query, the detailed adjustment statement and the audit of long-outstanding items. A launcher
 * checks the session and the accounts, asks for conditions, then opens its window through
 * openWithTask, which ties the window's life to a task. The list windows share BankListWindow,
 * where toolbar, menu and keys all run through runCommand. Printing, filtering and finding read
 * the visible grid as text, guided by the ListSpec each window returns, so grid columns and spec
 * must change together. Account rights are asked before an account's lines are shown or changed.
 */
#include "cashier/query/QueryWindows.h"
#include "cashier/BankMenu.h"
#include "platform/db/NumText.h"
#include "platform/ui/DigitSpinBox.h"
#include "platform/ui/ToolTable.h"
#include "platform/ui/GridFit.h"
#include "platform/ui/Captions.h"
#include "cashier/frmYHFilter.h"
#include "cashier/CashierListPrint.h"

#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "cashier/BankWindows.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowClose.h"
#include "platform/ui/WindowHelp.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace gl::cashier {

namespace {

// Task ids given to TaskCheck. The same three texts are registered as launcher keys in
// RegisterBankQueries, so a changed id has to be changed there too.
const QString kQueryId = QStringLiteral("GL040705");
const QString kWriteOffTask = QStringLiteral("GL040706");
const QString kAuditId = QStringLiteral("GL0408");
// These captions are both the window titles and the key by which raiseOpen finds a window already
// open. A window titled with other text would not be found and could be opened twice.
const QString kQueryCaption = QStringLiteral("查询银行勾对情况");
const QString kAuditCaption = QStringLiteral("长期未达审计");

// An invalid date gives an empty text. The fixed-width form with the year first makes text order
// equal date order, and RowConditions::passes depends on that when it compares cells with plain <
// and >.
QString dateTextQueryWindows(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }
QString grouped(Money m) { return m.toString(2, true); }
// Zero becomes a blank cell. A condition on one side without an amount relies on this: it takes a
// non-blank debit or credit cell as proof that the line belongs to that side.
QString amountOrEmpty(Money m) { return m.isZero() ? QString() : grouped(m); }

// A number typed or shown with separators; nullopt when the text holds none.
std::optional<Money> plainAmount(const QString& text)
{
    // Separators are dropped before parsing, so "1,234.50" typed by the operator and "1234.50" in
    // a grid cell give the same amount.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    Money m;
    // Blank text has to end as nullopt and not as zero: for the callers nullopt means "no amount
    // asked" or "this cell cannot match", while zero would be a real value to compare.
    if (t.isEmpty() || !Money::tryParse(t, m)) return std::nullopt;
    return m;
}

// Makes an empty read-only grid with one column per caption and whole-row, single selection.
// Callers fill it through setCell and may still hide the header or change the selection mode
// afterwards.
QTableWidget* listGrid(const QString& name, const QStringList& heads, const QVector<int>& widthsTwips, QWidget* parent)
{
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(heads);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setFixedHeight(32);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepNumbersWhole(g);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: rgb(247,237,236); selection-color: black; }"));
    // Widths come in twips at 15 to the pixel, with the fraction cut: 1100 becomes 73 pixels.
    // PrintList multiplies by 15 again on the way to the paper.
    for (int c = 0; c < widthsTwips.size(); ++c) g->setColumnWidth(c, widthsTwips[c] / 15);
    return g;
}

// Puts a new item into the cell; the grid owns it and deletes the one it replaces. Code that later
// calls g->item(r, c)-> without a test depends on setCell having run for that cell first.
void setCell(QTableWidget* g, int r, int c, const QString& text, Qt::Alignment a)
{
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(a | Qt::AlignVCenter);
    g->setItem(r, c, it);
}

QString cellText(QTableWidget* g, int r, int c)
{
    // Cells never filled have no item at all, so a missing one is read as blank text.
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}

// Widens columns whose texts or captions would be cut; skip: a column kept as it is.
void fitColumns(QTableWidget* g, int skip = -1)
{
    for (int c = 0; c < g->columnCount(); ++c) {
        if (c == skip || g->isColumnHidden(c)) continue;
        // resizeColumnToContents overwrites the width, so the current one is saved first and the
        // larger of the two wins. A column set to 73 pixels with contents of 90 ends at 96; with
        // contents of 50 it stays at 73.
        const int set = g->columnWidth(c);
        g->resizeColumnToContents(c);
        g->setColumnWidth(c, std::max(set, g->columnWidth(c) + 6));
    }
}

// Colours the existing items of the row and passes over cells without one, so it has to run after
// the row is filled.
void paintRow(QTableWidget* g, int r, const QColor& back)
{
    for (int c = 0; c < g->columnCount(); ++c)
        if (QTableWidgetItem* it = g->item(r, c)) it->setBackground(back);
}

// Brings an open window of the caption to the front; false when there is none.
bool raiseOpen(const QString& caption)
{
    // The answer comes from this test alone. The loop below merely moves the focus, so the result
    // is true even when no MDI child carries the caption.
    if (!IsFormOpenByCaption(caption)) return false;
    if (QMdiArea* area = MdiClient())
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->widget() && s->widget()->windowTitle() == caption) area->setActiveSubWindow(s);
    return true;
}

// The display choice 全部显示 / 显示未达账 / 显示已达账 added under the account of the chooser.
QButtonGroup* addModeChoice(frmYHKMXZ1& dlg, int mode)
{
    // The box is a child of the dialog and the button group a child of the box. The returned
    // pointer is therefore good only while dlg lives, and callers read checkedId before the dialog
    // goes out of scope.
    auto* modes = new QGroupBox(&dlg);
    modes->setObjectName(QStringLiteral("Frame2"));
    auto* group = new QButtonGroup(modes);
    auto* h = new QHBoxLayout(modes);
    const QString texts[] = {QStringLiteral("全部显示"), QStringLiteral("显示未达账"), QStringLiteral("显示已达账")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(texts[i], modes);
        b->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The button ids 0, 1 and 2 are the TickMode values, so checkedId can be passed on as the
        // mode without translation.
        group->addButton(b, i);
        h->addWidget(b);
    }
    // A mode outside 0 to 2 is drawn to the nearest button, since group->button would return null
    // for it.
    group->button(std::clamp(mode, 0, 2))->setChecked(true);
    // idClicked is sent for clicks by the operator and not for setChecked, so the starting choice
    // has to be handed to the dialog here. Otherwise a dialog accepted without a click would not
    // have been told the mode.
    dlg.keepMode(group->checkedId());
    QObject::connect(group, &QButtonGroup::idClicked, &dlg, [&dlg](int id) { dlg.keepMode(id); });
    // Index 1 places the box right below the first entry of the dialog's layout. This works only
    // with a QVBoxLayout; under another layout the box would remain unplaced.
    if (auto* v = qobject_cast<QVBoxLayout*>(dlg.layout())) v->insertWidget(1, modes);
    return group;
}

// Begins the task, builds the window under the wait text and shows it holding the task; the
// task is given back when building fails (the error passes on) or the window closes.
template <class W, class Make>
W* openWithTask(const QString& taskId, const QString& wait, Make make)
{
    QString task = taskId;
    // -1 begins the task and 0 gives it back. When it is refused there is nothing to return, so
    // the function leaves before the wait text appears.
    if (!TaskCheck(task, -1)) return nullptr;
    ui::ShowWait(wait);
    W* w = nullptr;
    try {
        w = make();
    } catch (...) {
        // No window holds the task yet, so it must be given back here. The wait text goes first,
        // so that it does not cover the message the caller shows for the rethrown error.
        ui::HideWait();
        TaskCheck(task, 0);
        throw;
    }
    // From here the window's destructor gives the task back. Calling TaskCheck with 0 here as well
    // would return it twice.
    w->holdTask(task);
    ui::HideWait();
    showInMdi(w);
    return w;
}

// Horizontal parts only. setCell adds the vertical centring; code that calls setTextAlignment
// itself has to add Qt::AlignVCenter.
constexpr auto L = Qt::AlignLeft;
constexpr auto C = Qt::AlignHCenter;
constexpr auto R = Qt::AlignRight;

} // namespace

// ---------------------------------------------------------------- conditions

bool RowConditions::passes(const QString& date, const QString& st, const QString& bl, const QString& debit, const QString& credit,
                           bool atLeast) const
{
    // Without an active filter each row passes, whatever the other fields still hold. FilterRows
    // uses this to bring all rows back.
    if (!active) return true;
    // Both bounds are inclusive and are compared as text in the form yyyy.MM.dd: "2024.02.01" lies
    // before "2024.10.01". A row with a blank date fails any start bound, since blank text sorts
    // first, but passes an end bound.
    if (!start.trimmed().isEmpty() && date < start.trimmed()) return false;
    if (!end.trimmed().isEmpty() && date > end.trimmed()) return false;
    if (!settle.trimmed().isEmpty() && st.trimmed() != settle.trimmed()) return false;
    if (!bill.trimmed().isEmpty() && bl.trimmed() != bill.trimmed()) return false;
    // Text that is blank or not a number leaves want empty, and the amount is then not tested at
    // all.
    const std::optional<Money> want = plainAmount(amount);
    // Dereferences want, so it may be called only after want has been tested. With 100 asked, a
    // cell of "150.00" meets it when atLeast is set and not otherwise; a blank cell never does.
    auto meets = [&](const QString& cell) {
        const std::optional<Money> have = plainAmount(cell);
        if (!have) return false;
        return atLeast ? *have >= *want : *have == *want;
    };
    // 1 asks for the debit column and 2 for the credit column. Without an amount, any text in that
    // column is enough.
    if (side == 1 || side == 2) {
        const QString& cell = side == 1 ? debit : credit;
        return want ? meets(cell) : !cell.trimmed().isEmpty();
    }
    // With no side chosen, the amount may stand in either column.
    return want ? (meets(debit) || meets(credit)) : true;
}

// Shows the condition dialog filled with c and writes the answer back into c. False means
// cancelled, with c untouched; true with c.active off means the operator lifted the filter. With
// find set, the same dialog is retitled and its Check1 hidden.
bool askConditions(SysObject& sys, int caller, RowConditions& c, bool find, QWidget* parent)
{
    frmYHFilter dlg(sys, caller, parent);
    BankFilterConds now;
    now.startDate = c.start;
    now.endDate = c.end;
    now.bill = c.bill;
    now.direction = c.side;
    now.amount = c.amount;
    // The settlement code is not part of BankFilterConds, so it goes in beside it here and is read
    // back through settleCode below.
    dlg.preset(now, c.settle);
    if (find) {
        dlg.setWindowTitle(QStringLiteral("定位"));
        dlg.Check1->hide();
    }
    if (dlg.exec() != QDialog::Accepted) return false;
    if (!dlg.filterOn()) {
        // The stored conditions stay for the next time; only the filter is lifted.
        c.active = false;
        // Still true: lifting the filter is an accepted answer, and the caller tells it from a
        // cancel by this result.
        return true;
    }
    const BankFilterConds typed = dlg.conditions();
    c.active = true;
    c.start = typed.startDate;
    c.end = typed.endDate;
    c.settle = dlg.settleCode();
    c.bill = typed.bill.trimmed();
    c.side = typed.direction;
    c.amount = typed.amount;
    return true;
}

// ---------------------------------------------------------------- write-off

frmYHZHXNew::frmYHZHXNew(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYHZHXNew"));
    setWindowTitle(QStringLiteral("核销银行账"));
    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* label1 = new QLabel(QStringLiteral("核销银行科目"), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(260);
    // The list shows "name(code)" while the bare code rides along as item data. The handlers read
    // currentData and never take the shown text apart.
    for (const auto& [code, name] : bankAccounts(*sys.AccConn())) Combo1->addItem(name + QLatin1Char('(') + code + QLatin1Char(')'), code);
    auto* h1 = new QHBoxLayout(frame1);
    h1->addWidget(label1);
    h1->addWidget(Combo1, 1);
    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    Label2 = new QLabel(QStringLiteral("     核销已达账将删除已两清的单位日记账和银行对账单，在进行核销之前，请作好数据的备份工作，防止因误清理而带来的工作不便。"),
                        frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label3 = new QLabel(QStringLiteral("按 Alt+U 反核销所选科目。"), frame2);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* v2 = new QVBoxLayout(frame2);
    v2->addWidget(Label2);
    v2->addWidget(Label3);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {Command2, Command3}) b->setAutoDefault(true);
    Command2->setDefault(true);
    // With no bank account there is nothing to write off. Reverse looks at this same enabled
    // state, because a shortcut is not stopped by a disabled button.
    Command2->setEnabled(Combo1->count() > 0);
    // Turns a member function into a slot that catches its exceptions, since an exception must not
    // travel through Qt's event loop. f is captured by value because the inner lambda outlives
    // this call.
    auto guarded = [this](void (frmYHZHXNew::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception& e) {
                showError(e, this);
            }
        };
    };
    connect(Command2, &QPushButton::clicked, this, guarded(&frmYHZHXNew::WriteOff));
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    // Alt+U reverses, with Shift or Ctrl held as well.
    auto* undo = new QShortcut(this);
    // A key sequence stands for one exact set of modifiers, so each combination that shall work is
    // listed.
    undo->setKeys({QKeySequence(Qt::ALT | Qt::Key_U), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_U), QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_U),
                   QKeySequence(Qt::ALT | Qt::CTRL | Qt::SHIFT | Qt::Key_U)});
    connect(undo, &QShortcut::activated, this, guarded(&frmYHZHXNew::Reverse));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame1);
    v->addWidget(frame2);
    v->addLayout(buttons);
    resize(480, 240);
}

// Writing off and its reversal change the account's lines: only with the account's right, as
// every other bank function asks it.
bool frmYHZHXNew::mayChange(const QString& code)
{
    // Tells the operator about a refusal itself, so callers just return on false. Both callers ask
    // it before any figures are worked out or any question is put.
    if (MayReadAccount(sys_, code)) return true;
    ui::MsgBox(AccountRightRefusal(code), ui::vbInformation, kMsgTitle, this);
    Combo1->setFocus();
    return false;
}

void frmYHZHXNew::WriteOff()
{
    const QString code = Combo1->currentData().toString();
    if (code.isEmpty() || !mayChange(code)) return;
    // A first check that spares the operator a pointless question. It decides nothing for good:
    // the ticks can change while the question is on screen, so writeOffBank checks the balance
    // again under the lock and can still answer Unbalanced.
    if (!adjustRow(sys_, code).balanced()) {
        ui::MsgBox(QStringLiteral("不平衡，不能核销"), ui::vbOKOnly, kMsgTitle, this);
        return;
    }
    // The second button, No, is the default, so pressing Enter without reading does not start the
    // write-off.
    if (ui::MsgBox(QStringLiteral("您是否确实要进行银行账核销?"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this) != ui::vbYes)
        return;
    const WriteOffResult r = writeOffBank(sys_, code);
    switch (r.outcome) {
    // Another station holds the account. Nothing was written, so the operator can simply try again
    // later; the dialog stays open in all three outcomes.
    case WriteOffOutcome::Locked:
        ui::MsgBox(QStringLiteral("科目[") + code + QStringLiteral("]正在被其他站点使用：") + r.holder, ui::vbExclamation, kMsgTitle, this);
        return;
    case WriteOffOutcome::Unbalanced:
        ui::MsgBox(QStringLiteral("不平衡，不能核销"), ui::vbOKOnly, kMsgTitle, this);
        return;
    case WriteOffOutcome::Done:
        ui::MsgBox(QStringLiteral("银行账核销完毕!"), ui::vbInformation, kMsgTitle, this);
        return;
    }
}

void frmYHZHXNew::Reverse()
{
    // The shortcut reaches this method even when the button is disabled, so the state is tested
    // here.
    if (!Command2->isEnabled()) return;
    const QString code = Combo1->currentData().toString();
    if (code.isEmpty() || !mayChange(code)) return;
    const QString name = sys_.KmName(code);
    if (ui::MsgBox(QStringLiteral("您是否确实要进行反核销?"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this) != ui::vbYes)
        return;
    // The second question names the account by code and name, so a wrong choice in the list can
    // still be noticed. No is the default in both questions.
    if (ui::MsgBox(QStringLiteral("          是否反核销此银行科目？ \n\n    科目编码：") + code + QStringLiteral("\n    科目名称：") + name,
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("核销确认"), this)
        != ui::vbYes)
        return;
    const WriteOffResult r = reverseWriteOff(sys_, code);
    // Only a held account is reported. After a successful reversal the method ends without a
    // message.
    if (r.outcome == WriteOffOutcome::Locked)
        ui::MsgBox(QStringLiteral("科目[") + code + QStringLiteral("]正在被其他站点使用：") + r.holder, ui::vbExclamation, kMsgTitle, this);
}

// ---------------------------------------------------------------- list window frame

BankListWindow::BankListWindow(SysObject& sys, const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent), sys_(sys)
{
    // Builds what the list windows have in common: toolbar, header strip, hidden printer object
    // and keys. It sets no layout, because the grids do not exist yet; the derived constructor
    // creates them and then lays everything out, through layTabbed or on its own.
    setObjectName(name);
    setWindowTitle(title);
    // Closing the window deletes it, and that runs the destructor which gives the task back.
    // Without this attribute a closed window would keep its task.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::bindHelpKey(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The first text of each entry is the key that arrives in runCommand, and frmYHDZCXNew1 also
    // looks its actions up by it. An empty entry is a separator.
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("setup"), QStringLiteral("设置"), QStringLiteral("打印设置"), 263},
                     {QStringLiteral("print"), QStringLiteral("打印"), {}, 141},
                     {QStringLiteral("preview"), QStringLiteral("预览"), {}, 140},
                     {QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出"), 235},
                     {},
                     {QStringLiteral("search"), QStringLiteral("查询"), {}, 122},
                     {QStringLiteral("find"), QStringLiteral("定位"), {}, 146},
                     {QStringLiteral("filt"), QStringLiteral("过滤"), {}, 120},
                     {},
                     {QStringLiteral("help"), QStringLiteral("帮助"), {}, 125},
                     {QStringLiteral("exit"), QStringLiteral("退出"), {}, 118}},
                    [this](const QString& key) { runCommand(key); });
    header = new QWidget(this);
    header->setObjectName(QStringLiteral("Picture2"));
    Label1 = new QLabel(title, header);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold"));
    Label1->setAlignment(Qt::AlignCenter);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits the key to times when the focus is in this window or its children, so that several
    // open lists do not compete for it. The print key below does the same.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { ui::closeWholeWindow(this); });
    auto* printKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this);
    printKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through runCommand and not straight to PrintList, so that errors are caught and the
    // print result is reported as for the toolbar button.
    connect(printKey, &QShortcut::activated, this, [this] { runCommand(QStringLiteral("print")); });
    resize(980, 600);
}

BankListWindow::~BankListWindow()
{
    // An empty id means the window holds no task. This is the case when building failed part way;
    // openWithTask then gives the task back itself.
    if (taskId_.isEmpty()) return;
    try {
        TaskCheck(taskId_, 0, &sys_);
    } catch (...) {
    }
}

// Runs f and shows any std::exception in a message over this window. Slots that reach the database
// go through it, because Qt does not carry exceptions through its event loop.
void BankListWindow::guard(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        showError(e, this);
    }
}

void BankListWindow::addTabs(const QString& first, const QString& second)
{
    TabS1 = new QTabBar(this);
    TabS1->setObjectName(QStringLiteral("TabS1"));
    TabS1->addTab(first);
    TabS1->addTab(second);
    // Connected after both tabs are in, because QTabBar already reports a change of the current
    // tab when the first one is added, and the grids do not exist at that point.
    connect(TabS1, &QTabBar::currentChanged, this, &BankListWindow::selectTab);
}

// Expects TabS1 and both grids to exist, so the derived constructor calls it last in its building.
// Both grids have the same stretch, but a hidden widget takes no room, so the visible one fills
// the window.
void BankListWindow::layTabbed()
{
    MSGrid2->hide();
    attachMenu({MSGrid1, MSGrid2});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Toolbar1);
    v->addWidget(header);
    v->addWidget(TabS1);
    v->addWidget(MSGrid1, 1);
    v->addWidget(MSGrid2, 1);
}

// The single entry for toolbar, right-click menu and Ctrl+P. The numbers 1, 2 and 3 are print,
// preview and output, and go to ShowPrintError as well as to PrintList. An unknown or empty key
// does nothing, so a menu name missing from keyOf has no effect.
void BankListWindow::runCommand(const QString& key)
{
    guard([this, key] {
        if (key == QLatin1String("setup")) rSetup();
        else if (key == QLatin1String("print")) ShowPrintError(PrintList(1), 1);
        else if (key == QLatin1String("preview")) ShowPrintError(PrintList(2), 2);
        else if (key == QLatin1String("dout")) ShowPrintError(PrintList(3), 3);
        else if (key == QLatin1String("search")) ReQuery();
        else if (key == QLatin1String("find")) ShowFind();
        else if (key == QLatin1String("filt")) ShowFilter();
        else if (key == QLatin1String("help")) ui::showWindowHelp(this);
        else if (key == QLatin1String("exit")) ui::closeWholeWindow(this);
    });
}

void BankListWindow::attachMenu(const QList<QWidget*>& grids)
{
    // The shared right-click menu of the bank lists.
    static const QHash<QString, QString> keyOf{{QStringLiteral("rSetup"), QStringLiteral("setup")}, {QStringLiteral("rPrint"), QStringLiteral("print")},
                                               {QStringLiteral("rPreview"), QStringLiteral("preview")}, {QStringLiteral("rDataOut"), QStringLiteral("dout")},
                                               {QStringLiteral("rSearch"), QStringLiteral("search")}, {QStringLiteral("rFind"), QStringLiteral("find")},
                                               {QStringLiteral("rFilt"), QStringLiteral("filt")},     {QStringLiteral("rHelp"), QStringLiteral("help")},
                                               {QStringLiteral("rExit"), QStringLiteral("exit")}};
    // The callback runs long after this method has returned. It can use keyOf without capturing it
    // only because keyOf is static. Menu names and toolbar keys differ, for example rDataOut
    // against dout, hence the table.
    const QList<ui::MenuEntry> entries = sharedMenuEntries(
        {QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"), QStringLiteral("se1"),
         QStringLiteral("search"), QStringLiteral("find"), QStringLiteral("filt"), QStringLiteral("se5"), QStringLiteral("help"),
         QStringLiteral("exit")},
        [this](const QString& name) { runCommand(keyOf.value(name)); });
    ui::buildRightMenu(this, entries, grids);
}

void BankListWindow::selectTab(int tab)
{
    // Windows without tabs have no second grid, and there is nothing to switch.
    if (!MSGrid2) return;
    MSGrid1->setVisible(tab == 0);
    MSGrid2->setVisible(tab == 1);
}

// Without tabs this is MSGrid1. The choice has to agree with the tab index passed to listSpec, as
// the callers read this grid by the column numbers of that spec.
QTableWidget* BankListWindow::shownGrid() const { return TabS1 && TabS1->currentIndex() == 1 ? MSGrid2 : MSGrid1; }

// Edits the page set-up under the key of the visible list. PrintList passes the same key as
// formatKey, so what is set here applies to the next print of that list.
void BankListWindow::rSetup()
{
    const ListSpec s = listSpec(TabS1 ? TabS1->currentIndex() : 0);
    books::BookPrintSetup(*RTPrn1, s.key);
}

// Copies the visible grid as text into a print table and runs it: 1 prints, 2 previews, 3 writes
// the data output, and any other action makes a PDF at path. Captions come from the grid's header
// or, when that is hidden, from its first headRows_ rows. The result is 0 or the error code of the
// step that failed.
long BankListWindow::PrintList(int action, const QString& path)
{
    const ListSpec s = listSpec(TabS1 ? TabS1->currentIndex() : 0);
    QTableWidget* g = shownGrid();
    const int cols = g->columnCount();
    const bool heads = g->horizontalHeader()->isVisible();
    // Caption rows count only when the header is hidden. The bound keeps the loops below inside a
    // grid that has fewer rows.
    const int headRows = heads ? 0 : std::min(headRows_, g->rowCount());
    print::PrintTableData data(cols, heads ? 1 : headRows);
    if (heads) {
        QStringList captions;
        for (int c = 0; c < cols; ++c) captions << g->horizontalHeaderItem(c)->text();
        data.addRow(captions, 480);
    }
    for (int r = 0; r < headRows; ++r) {
        // A merged cell's text stands over each column it covers: equal heads side by side print as one.
        QStringList captions;
        for (int c = 0; c < cols;) {
            // Only the first cell of a span holds the text, so it is repeated for each column
            // covered. In the detailed statement's top row the balance text of column 0 fills
            // columns 0 to 5, column 6 stays blank, and the text of column 7 fills 7 to 12.
            const int span = std::max(1, g->columnSpan(r, c));
            for (int i = 0; i < span && c + i < cols; ++i) captions << cellText(g, r, c);
            c += span;
        }
        data.addRow(captions, 300);
    }
    for (int c = 0; c < cols; ++c) {
        // Hidden and gap columns keep their place with width 0, so the column numbers of the print
        // table stay equal to those of the grid.
        data.setColWidth(c, g->isColumnHidden(c) || gapCols_.contains(c) ? 0 : g->columnWidth(c) * 15);
        // The last row's alignment is taken for the whole column, so the alignments given to a
        // closing total row show on paper for all rows. An empty grid falls back to left.
        const QTableWidgetItem* it = g->rowCount() ? g->item(g->rowCount() - 1, c) : nullptr;
        data.setColAlignment(c, it ? it->textAlignment() : int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    // Rows a filter hid stay off the paper.
    for (int r = headRows; r < g->rowCount(); ++r) {
        if (g->isRowHidden(r)) continue;
        QStringList cells;
        for (int c = 0; c < cols; ++c) cells << cellText(g, r, c);
        data.addRow(cells, 300);
    }
    books::BookPrintJob job;
    job.fitWidth = headRows > 0;
    job.tableKey = QStringLiteral("ZPDJ_");
    job.formatKey = s.key;
    setCashierListHeadTail(job, sys_, {{QStringLiteral("P1"), s.title}, {QStringLiteral("P2"), s.p2}, {QStringLiteral("P4"), s.p4},
                                       {QStringLiteral("P5"), s.p5}});
    job.templates = {QStringLiteral("GLYhList"), QStringLiteral("GLYhList")};
    job.grid = &data;
    job.docName = s.title;
    RTPrn1->brtpDelRowHeightIs0 = true;
    RTPrn1->lngrtpFitRows = 30;
    if (action == 3) {
        // A list without output columns has nothing to write and reports success. The detailed
        // statement is such a list.
        if (s.cols.isEmpty()) return 0;
        long rc = books::RunBookPrint(*RTPrn1, job, books::BookPrepareOnly);
        if (rc) return rc;
        RTPrn1->strrtpExportFile = path;
        // Output runs in a fixed order: -1 with the number of columns, then one call per column,
        // then -2 to finish. The first code other than 0 stops the sequence. The column calls use
        // the index in s.cols, so that list must follow the order of the grid's columns.
        rc = RTPrn1->rtpPrintToFile(-1, QString(), 0, long(s.cols.size()));
        for (int c = 0; rc == 0 && c < s.cols.size(); ++c) rc = RTPrn1->rtpPrintToFile(c, s.cols[c].caption, s.cols[c].kind, s.cols[c].width);
        if (rc == 0) rc = RTPrn1->rtpPrintToFile(-2, QString(), 0, 0);
        // The printer object lives as long as the window, so the path is cleared to keep it out of
        // later jobs.
        RTPrn1->strrtpExportFile.clear();
        return rc;
    }
    if (headRows > 0) {
        // Narrowed to the page, every column stays: a list with no items keeps its heads.
        if (const long rc = books::RunBookPrint(*RTPrn1, job, books::BookPrepareOnly)) return rc;
        // Set between preparing and printing, which is why this branch prepares first and then
        // calls the output itself, where the plain list below leaves both to one RunBookPrint
        // call.
        RTPrn1->brtpDropEmptyCols = false;
        return action == 1 ? RTPrn1->rtpPrinting() : action == 2 ? RTPrn1->rtpPrintPreview() : RTPrn1->rtpPrintToPdf(path);
    }
    return books::RunBookPrint(*RTPrn1, job, action == 1 ? books::BookPrinter : action == 2 ? books::BookPreview : books::BookPdf, path);
}

// Gives date, settlement, bill, debit and credit in the order RowConditions::passes takes them,
// whatever the layout of the grid. This lets one filter serve grids with two amount columns and
// grids with one amount and a direction.
void BankListWindow::rowCells(const ListSpec& s, QTableWidget* g, int r, QString (&cells)[5]) const
{
    cells[0] = cellText(g, r, s.dateCol);
    cells[1] = cellText(g, r, s.settleCol);
    cells[2] = cellText(g, r, s.billCol);
    if (s.sideCol >= 0) {
        // One amount column with a direction beside it is split here: a row with 贷 and 500.00
        // gives a blank debit and a credit of 500.00. Anything other than 借 counts as credit.
        const bool debit = cellText(g, r, s.sideCol) == QStringLiteral("借");
        const QString amount = cellText(g, r, s.debitCol);
        cells[3] = debit ? amount : QString();
        cells[4] = debit ? QString() : amount;
    } else {
        cells[3] = cellText(g, r, s.debitCol);
        cells[4] = cellText(g, r, s.creditCol);
    }
}

void BankListWindow::FilterRows(const RowConditions& cond)
{
    const ListSpec s = listSpec(TabS1 ? TabS1->currentIndex() : 0);
    QTableWidget* g = shownGrid();
    int first = -1;
    for (int r = 0; r < g->rowCount(); ++r) {
        QString cells[5];
        rowCells(s, g, r, cells);
        const bool pass = cond.passes(cells[0], cells[1], cells[2], cells[3], cells[4]);
        // Set for each row in both directions, so a new filter fully replaces the one before and
        // does not narrow it further.
        g->setRowHidden(r, !pass);
        if (pass && first < 0) first = r;
    }
    // When no row passes, the grid is left without a move of the cursor and no message appears.
    if (first >= 0) {
        g->setCurrentCell(first, 0);
        g->scrollToItem(g->item(first, 0), QAbstractItemView::PositionAtTop);
        if (g->isEnabled()) g->setFocus();
    }
}

// Goes to the first match from the top, whatever row is current, and searches rows hidden by a
// filter too. The conditions are copied so that they can be switched on even when the stored ones
// are not active.
bool BankListWindow::FindRow(const RowConditions& cond)
{
    const ListSpec s = listSpec(TabS1 ? TabS1->currentIndex() : 0);
    QTableWidget* g = shownGrid();
    RowConditions c = cond;
    c.active = true;
    for (int r = 0; r < g->rowCount(); ++r) {
        QString cells[5];
        rowCells(s, g, r, cells);
        // findAtLeast sets how the amount is matched: the tick query accepts any amount from the
        // typed one upwards, the audit list wants exactly that amount.
        if (!c.passes(cells[0], cells[1], cells[2], cells[3], cells[4], s.findAtLeast)) continue;
        // A row the filter hid comes back when found.
        g->setRowHidden(r, false);
        g->setCurrentCell(r, 0);
        g->selectRow(r);
        g->scrollToItem(g->item(r, 0), QAbstractItemView::PositionAtTop);
        g->setFocus();
        return true;
    }
    g->setFocus();
    ui::MsgBox(QStringLiteral("没有符合条件的数据"), ui::vbOKOnly, kMsgTitle, this);
    return false;
}

void BankListWindow::ShowFilter()
{
    // The dialog works on a copy, so a cancel leaves the stored conditions as they were.
    RowConditions c = conditions;
    if (!askConditions(sys_, filterCaller, c, false, this)) return;
    // When the filter is lifted, the stored conditions stay untouched and are offered again next
    // time; now is a separate copy whose active flag is off, so FilterRows shows all rows.
    if (c.active) conditions = c;
    RowConditions now = conditions;
    now.active = c.active;
    FilterRows(now);
}

void BankListWindow::ShowFind()
{
    RowConditions c = conditions;
    if (!askConditions(sys_, filterCaller, c, true, this)) return;
    // A search always applies its conditions, even if the dialog came back with the filter off.
    // Find and filter share the stored set, so what was searched for is offered as the next
    // filter.
    c.active = true;
    conditions = c;
    FindRow(conditions);
}

// ---------------------------------------------------------------- tick query

frmYHDZCXNew::frmYHDZCXNew(SysObject& sys, const QString& code, int mode, QWidget* parent)
    : BankListWindow(sys, QStringLiteral("frmYHDZCXNew"), kQueryCaption, parent), Smode(mode)
{
    Label1->setText(QStringLiteral("银行对账单"));
    Combo1 = new QComboBox(header);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(240);
    const auto accounts = bankAccounts(*sys.AccConn());
    for (const auto& [c, name] : accounts) Combo1->addItem(name + QLatin1Char('(') + c + QLatin1Char(')'), c);
    auto* legendMark = new QLabel(header);
    legendMark->setFixedSize(24, 14);
    legendMark->setStyleSheet(QStringLiteral("background: rgb(238,238,214); border: 1px solid gray"));
    auto* legendOpen = new QLabel(header);
    legendOpen->setFixedSize(24, 14);
    legendOpen->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray"));
    auto* h = new QGridLayout(header);
    h->addWidget(Label1, 0, 0, 1, 7);
    h->addWidget(new QLabel(QStringLiteral("科目："), header), 1, 0);
    h->addWidget(Combo1, 1, 1);
    h->setColumnStretch(2, 1);
    h->addWidget(legendMark, 1, 3);
    h->addWidget(new QLabel(QStringLiteral("已对账"), header), 1, 4);
    h->addWidget(legendOpen, 1, 5);
    h->addWidget(new QLabel(QStringLiteral("未对账"), header), 1, 6);
    // The tabs come before the grids. Nothing switches them while the window is being built, and
    // layTabbed needs tabs and grids together.
    addTabs(QStringLiteral("银行对账单"), QStringLiteral("单位日记账"));
    MSGrid1 = listGrid(QStringLiteral("MSGrid1"),
                       {QStringLiteral("日期"), QStringLiteral("结算方式"), QStringLiteral("票号"), QStringLiteral("借方金额"),
                        QStringLiteral("贷方金额"), QStringLiteral("两清标志")},
                       {1100, 900, 800, 2100, 2100, 900}, this);
    MSGrid2 = listGrid(QStringLiteral("MSGrid2"),
                       {QStringLiteral("凭证日期"), QStringLiteral("票据日期"), QStringLiteral("结算方式"), QStringLiteral("票号"),
                        QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("两清"), QStringLiteral("凭证号数"),
                        QStringLiteral("摘    要")},
                       {1000, 1000, 900, 640, 1800, 1800, 600, 1400, 2000}, this);
    layTabbed();
    connect(TabS1, &QTabBar::currentChanged, this, [this](int t) { Label1->setText(TabS1->tabText(t)); });
    // activated is sent only for a choice by the operator. Setting the index in code loads
    // nothing, so the constructor and ReQuery call LoadData themselves.
    connect(Combo1, &QComboBox::activated, this, [this](int) { guard([this] { LoadData(Combo1->currentData().toString()); }); });
    // The window is complete at this point but stays empty, since there is no account to load.
    if (accounts.isEmpty()) {
        ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kMsgTitle, this);
        return;
    }
    const int i = Combo1->findData(code.trimmed());
    // A code that is not in the list falls back to the first account. The code to load is then
    // read from the list, so the name shown and the rows belong together.
    Combo1->setCurrentIndex(i >= 0 ? i : 0);
    LoadData(Combo1->currentData().toString());
}

namespace {
// Rows of a tick grid with their marks and a total row when either total reaches a cent.
void fillTickGrid(QTableWidget* g, const QVector<TickRow>& rows, bool journal)
{
    // Going through zero rows drops the old items with their colours, and the hidden state a
    // filter left on the rows.
    g->setRowCount(0);
    g->setRowCount(int(rows.size()));
    Money debit, credit;
    // First amount column and tick column. The journal has the bill date as an extra second
    // column, which moves both by one: 3 and 5 for the statement, 4 and 6 for the journal.
    const int dc = journal ? 4 : 3;
    const int tc = journal ? 6 : 5;
    for (int r = 0; r < rows.size(); ++r) {
        const TickRow& t = rows[r];
        // Counts up with each cell written, so the order of these calls must be the order of the
        // captions given to listGrid.
        int c = 0;
        setCell(g, r, c++, dateTextQueryWindows(t.date), C);
        if (journal) setCell(g, r, c++, dateTextQueryWindows(t.billDate), C);
        setCell(g, r, c++, t.settle, C);
        setCell(g, r, c++, t.bill, C);
        setCell(g, r, c++, amountOrEmpty(t.debit), R);
        setCell(g, r, c++, amountOrEmpty(t.credit), R);
        setCell(g, r, c++, tickMark(t.tick), C);
        if (journal) {
            setCell(g, r, c++, t.voucher, C);
            setCell(g, r, c++, t.digest, L);
        }
        debit += t.debit;
        credit += t.credit;
        if (t.tick > 0) {
            // Ticked rows take the mark colour and a red tick, which sets them apart when a view
            // shows all lines.
            paintRow(g, r, glMarkColor);
            g->item(r, tc)->setForeground(QColor(255, 0, 0));
        }
    }
    // A grid without lines still shows one (empty) row, and no total.
    if (rows.isEmpty()) {
        g->setRowCount(1);
        for (int c = 0; c < g->columnCount(); ++c) setCell(g, 0, c, QString(), c == dc || c == dc + 1 ? R : C);
    }
    // A raw value of 100 is one cent. With debit 0.00 and credit 12.50 a total row appears and
    // shows both, since grouped is used here and prints zero where amountOrEmpty would leave a
    // blank.
    const Money cent = Money::fromRaw(100);
    if (debit >= cent || credit >= cent) {
        const int r = g->rowCount();
        g->insertRow(r);
        for (int c = 0; c < g->columnCount(); ++c) setCell(g, r, c, QString(), c == dc || c == dc + 1 ? R : C);
        g->item(r, 0)->setText(QStringLiteral("合计"));
        g->item(r, dc)->setText(grouped(debit));
        g->item(r, dc + 1)->setText(grouped(credit));
        paintRow(g, r, glGrayColor);
    }
    // Runs after the total row is in, because the totals are often the widest texts of their
    // columns.
    fitColumns(g);
    if (g->rowCount()) g->selectRow(0);
}
} // namespace

void frmYHDZCXNew::LoadData(const QString& code)
{
    // Stored before the right is checked, so after a refusal ReQuery still offers the account that
    // was chosen.
    CurYHKM = code;
    // An account chosen in the window's own list is read only with its right; the rows of
    // the account shown before go.
    if (!MayReadAccount(sys_, code)) {
        MSGrid1->setRowCount(0);
        MSGrid2->setRowCount(0);
        ui::MsgBox(AccountRightRefusal(code), ui::vbInformation, kMsgTitle, this);
        return;
    }
    const BankAccount a = readBankAccount(sys_, code);
    if (!a.found) ui::MsgBox(QStringLiteral("科目[") + code + QStringLiteral("]不存在"), ui::vbExclamation, kMsgTitle, this);
    DbConnection& c = *sys_.AccConn();
    // Both tabs are filled in one go with the same mode, so switching tabs needs no further query.
    fillTickGrid(MSGrid1, tickBankRows(c, a, Smode), false);
    fillTickGrid(MSGrid2, tickCompanyRows(c, a, Smode), true);
}

void frmYHDZCXNew::ReQuery()
{
    // The accounts are read again because they may have changed since the window was built.
    if (bankAccounts(*sys_.AccConn()).isEmpty()) {
        ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kMsgTitle, this);
        return;
    }
    frmYHKMXZ1 dlg(sys_, false, this);
    if (const int i = dlg.Combo1->findData(CurYHKM); i >= 0) dlg.Combo1->setCurrentIndex(i);
    QButtonGroup* group = addModeChoice(dlg, Smode);
    if (dlg.exec() != QDialog::Accepted) return;
    // Taken over only after OK; a cancelled dialog leaves mode and rows as they are.
    Smode = group->checkedId();
    // The window's own list dates from its opening. A code missing there gives -1, which becomes
    // the first account, and the code is then read back so that list and rows agree.
    Combo1->setCurrentIndex(std::max(0, Combo1->findData(dlg.code())));
    LoadData(Combo1->currentData().toString());
}

// Describes the visible tab to the shared code: print title and head texts, set-up key, output
// columns, then the grid columns for date, settlement, bill, debit and credit. The -1 says that
// there is no direction column, and true lets find accept larger amounts. The numbers are
// positions in the grids built by the constructor.
BankListWindow::ListSpec frmYHDZCXNew::listSpec(int tab) const
{
    const QString account = QStringLiteral("银行科目：") + Combo1->currentText();
    if (tab == 0)
        return {QStringLiteral("银行对账单(勾对)"), {}, {}, account, QStringLiteral("GLYhDzdGd"),
                {{QStringLiteral("日期"), 8, 10}, {QStringLiteral("结算方式"), 10, 20}, {QStringLiteral("票号"), 10, 10},
                 {QStringLiteral("借方金额"), 5, 16}, {QStringLiteral("贷方金额"), 5, 16}, {QStringLiteral("两清"), 10, 2}},
                0, 1, 2, 3, 4, -1, true};
    return {QStringLiteral("单位日记账(勾对)"), {}, {}, account, QStringLiteral("GLYhRjzGd"),
            {{QStringLiteral("凭证日期"), 8, 10}, {QStringLiteral("票据日期"), 8, 10}, {QStringLiteral("结算方式"), 10, 20},
             {QStringLiteral("票号"), 10, 10}, {QStringLiteral("借方金额"), 5, 16}, {QStringLiteral("贷方金额"), 5, 16},
             {QStringLiteral("两清"), 10, 2}, {QStringLiteral("凭证号数"), 10, 12}, {QStringLiteral("摘要"), 10, 20}},
            0, 2, 3, 4, 5, -1, true};
}

// ---------------------------------------------------------------- detailed statement

frmYHDZCXNew1::frmYHDZCXNew1(SysObject& sys, const AdjustRow& f, QWidget* parent)
    : BankListWindow(sys, QStringLiteral("frmYHDZCXNew1"), QStringLiteral("余额调节表(详细)"), parent)
{
    // These commands do not apply to a fixed statement. Only the toolbar loses them, and since
    // layTabbed is not used here, no right-click menu offers them either.
    for (const char* key : {"dout", "search", "find", "filt"})
        if (auto* a = Toolbar1->findChild<QAction*>(QString::fromLatin1(key))) a->setVisible(false);
    for (QAction* a : Toolbar1->actions())
        if (a->isSeparator()) {
            a->setVisible(false); // the one between output and query: both sides are hidden
            break;
        }
    LblKm = new QLabel(f.name + QLatin1Char('(') + f.code + QLatin1Char(')'), header);
    LblKm->setObjectName(QStringLiteral("LblKm"));
    LblRq = new QLabel(dateTextQueryWindows(f.cutoff), header);
    LblRq->setObjectName(QStringLiteral("LblRq"));
    auto* h = new QGridLayout(header);
    h->addWidget(Label1, 0, 0, 1, 5);
    h->addWidget(new QLabel(QStringLiteral("科目："), header), 1, 0);
    h->addWidget(LblKm, 1, 1);
    h->setColumnStretch(2, 1);
    h->addWidget(new QLabel(QStringLiteral("对账截止日期:"), header), 1, 3);
    h->addWidget(LblRq, 1, 4);
    // Thirteen columns: six for the company side, a narrow gap, six for the bank side. The gap of
    // 55 twips is 3 pixels wide.
    KvgridSP1 = listGrid(QStringLiteral("KvgridSP1"), QStringList(13, QString()), {1000, 1000, 1500, 1000, 1000, 1500, 55, 1000, 2000, 1500, 1000, 2000, 1500},
                         this);
    KvgridSP1->horizontalHeader()->hide();
    KvgridSP1->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Fixed);
    KvgridSP1->setSelectionMode(QAbstractItemView::NoSelection);
    // The shared code knows the grid as MSGrid1. Without this line shownGrid, and with it
    // printing, would not reach this one.
    MSGrid1 = KvgridSP1;
    // The header is hidden and the first three rows act as captions, so PrintList has to be told
    // how many there are, and that column 6 is to get no width.
    headRows_ = 3;
    gapCols_ = {6};

    const OutstandingLists lists = outstandingItems(*sys.AccConn(), readBankAccount(sys, f.code));
    const int n = lists.longest();
    QTableWidget* g = KvgridSP1;
    // Three caption rows, n item rows, the totals and the adjusted balances. With a longest list
    // of 4 that makes 9 rows: items in rows 3 to 6, totals in 7, adjusted balances in 8.
    g->setRowCount(n + 5);
    // Every cell gets an item first, because the code below writes through g->item without testing
    // for null. Shorter lists simply leave their remaining cells blank.
    for (int r = 0; r < n + 5; ++r)
        for (int c = 0; c < 13; ++c) setCell(g, r, c, QString(), C);
    g->setSpan(0, 0, 1, 6);
    g->setSpan(0, 7, 1, 6);
    g->item(0, 0)->setText(QStringLiteral("企业账面存款余额:") + grouped(f.bq));
    g->item(0, 7)->setText(QStringLiteral("银行账面存款余额:") + grouped(f.by));
    const QString heads[] = {QStringLiteral("加：银行已收企业未收"), QStringLiteral("减：银行已付企业未付"), QStringLiteral("加：企业已收银行未收"),
                             QStringLiteral("减：企业已付银行未付")};
    // Start columns of the four blocks, each three wide, stepping over the gap at 6. heads, first,
    // cols and totals are read with the same index, so their order has to stay the same.
    const int first[] = {0, 3, 7, 10};
    const QVector<OpenItem>* cols[] = {&lists.bankReceived, &lists.bankPaid, &lists.companyDebit, &lists.companyCredit};
    for (int k = 0; k < 4; ++k) {
        const int c0 = first[k];
        g->setSpan(1, c0, 1, 3);
        g->item(1, c0)->setText(heads[k]);
        g->item(2, c0)->setText(QStringLiteral("日期"));
        // The first two blocks come from the statement and show the bill number; the last two come
        // from the journal and show the digest.
        g->item(2, c0 + 1)->setText(k < 2 ? QStringLiteral("票号") : QStringLiteral("摘要"));
        g->item(2, c0 + 2)->setText(QStringLiteral("金额"));
        for (int i = 0; i < cols[k]->size(); ++i) {
            const OpenItem& it = (*cols[k])[i];
            g->item(3 + i, c0)->setText(dateTextQueryWindows(it.date));
            g->item(3 + i, c0 + 1)->setText(it.text);
            g->item(3 + i, c0 + 1)->setTextAlignment(L | Qt::AlignVCenter);
            g->item(3 + i, c0 + 2)->setText(grouped(it.amount));
            g->item(3 + i, c0 + 2)->setTextAlignment(R | Qt::AlignVCenter);
        }
    }
    const int tot = n + 3, last = n + 4;
    // The totals are the figures handed in with the statement and are not added up from the rows
    // above.
    const Money totals[] = {f.bankReceived(), f.bankPaid(), f.uqd, f.uqc};
    for (int k = 0; k < 4; ++k) {
        g->item(tot, first[k] + 1)->setText(QStringLiteral("合计"));
        g->item(tot, first[k] + 2)->setText(grouped(totals[k]));
        g->item(tot, first[k] + 2)->setTextAlignment(R | Qt::AlignVCenter);
    }
    g->item(last, 2)->setText(QStringLiteral("调整后企业账面"));
    g->item(last, 3)->setText(QStringLiteral("存款余额:"));
    g->item(last, 5)->setText(grouped(f.tq));
    g->item(last, 9)->setText(QStringLiteral("调整后银行账面"));
    g->item(last, 10)->setText(QStringLiteral("存款余额:"));
    g->item(last, 12)->setText(grouped(f.ty));
    for (int c : {5, 12}) g->item(last, c)->setTextAlignment(R | Qt::AlignVCenter);
    paintRow(g, 0, QColor(224, 224, 224));
    paintRow(g, tot, QColor(212, 208, 200));
    paintRow(g, last, QColor(255, 255, 240));
    // Column 6 is left out, as fitting it to its contents could widen the gap.
    fitColumns(g, 6);
    resize(1240, 600);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Toolbar1);
    v->addWidget(header);
    v->addWidget(KvgridSP1, 1);
}

// cols stays empty, so an output request ends in PrintList without writing anything. The column
// numbers are mere fillers, because this window offers neither filter nor find.
BankListWindow::ListSpec frmYHDZCXNew1::listSpec(int) const
{
    // One page set-up for this list: the one its set-up command edits.
    return {QStringLiteral("余额调节表(明细)"), {}, QStringLiteral("对账截止日期：") + LblRq->text(), QStringLiteral("银行科目：") + LblKm->text(),
            QStringLiteral("GLYhDzdGd"), {}, 0, 0, 0, 0, 0, -1, false};
}

// Opens the statement for figures the caller has already worked out, under the same task id as the
// tick query. The lambda holds references, which is fine because openWithTask runs it before
// returning. The result is null when the task is refused; errors pass on to the caller.
frmYHDZCXNew1* openDetailStatement(SysObject& sys, const AdjustRow& figures)
{
    return openWithTask<frmYHDZCXNew1>(kQueryId, QStringLiteral("正在调入[余额调节表未达账详细],请稍候..."),
                                       [&] { return new frmYHDZCXNew1(sys, figures); });
}

// ---------------------------------------------------------------- long-outstanding audit

frmYHCQWDTJ::frmYHCQWDTJ(const QDate& businessDate, QWidget* parent) : QDialog(parent), businessDate_(businessDate)
{
    setObjectName(QStringLiteral("frmYHCQWDTJ"));
    setWindowTitle(QStringLiteral("长期未达账审计条件"));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Text1 = new QLineEdit(businessDate.toString(QStringLiteral("yyyy.MM.dd")), frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    // F2 in the date field opens the calendar; eventFilter below catches the key.
    Text1->installEventFilter(this);
    Command3 = new QPushButton(QStringLiteral("..."), frame);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("日历 (F2)"));
    Command3->setAutoDefault(false);
    connect(Command3, &QPushButton::clicked, this, &frmYHCQWDTJ::pickDate);
    Text2 = new ui::DigitSpinBox(frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setRange(0, 32767);
    Text2->setValue(30);
    auto* g = new QGridLayout(frame);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), frame), 0, 0);
    g->addWidget(Text1, 0, 1);
    g->addWidget(Command3, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("至截止日期未达天数超过"), frame), 1, 0);
    g->addWidget(Text2, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("天"), frame), 1, 2);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A blank date is allowed: cutoff is then invalid, which longOutstanding takes as no
        // cut-off. Text that cannot be read as a date is turned down here, or it would silently
        // mean the same.
        if (!Text1->text().trimmed().isEmpty() && !cutoff().isValid()) {
            ui::MsgBox(QStringLiteral("日期格式应为 yyyy.mm.dd"), ui::vbExclamation, kMsgTitle, this);
            Text1->setFocus();
            Text1->selectAll();
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(buttons);
}

// Reads 2024.03.05 or 2024-03-05. Blank or other text gives an invalid date, which the OK handler
// and pickDate each test for.
QDate frmYHCQWDTJ::cutoff() const
{
    const QString t = foldWidth(Text1->text()).trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

int frmYHCQWDTJ::days() const { return Text2->value(); }

// The calendar starts from the typed date when that can be read, otherwise from the business date.
// The field changes only when a day was picked, and then always takes the form with dots.
void frmYHCQWDTJ::pickDate()
{
    QDate d = cutoff().isValid() ? cutoff() : businessDate_;
    if (ui::PopCalendar(Text1, d)) Text1->setText(dateTextQueryWindows(d));
}

bool frmYHCQWDTJ::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        pickDate();
        // True keeps the key from the field itself. Everything else goes on to QDialog, whose own
        // handling must not be lost.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

frmYHCQWDNew::frmYHCQWDNew(SysObject& sys, QWidget* parent)
    : BankListWindow(sys, QStringLiteral("frmYHCQWDNew"), kAuditCaption, parent)
{
    filterCaller = 6;
    Label2 = new QLabel(header);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(header);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* h = new QGridLayout(header);
    h->addWidget(Label1, 0, 0, 1, 3);
    h->addWidget(Label2, 1, 0);
    h->setColumnStretch(1, 1);
    h->addWidget(Label3, 1, 2);
    addTabs(QStringLiteral("银行对账单"), QStringLiteral("单位日记账"));
    MSGrid1 = listGrid(QStringLiteral("MSGrid1"),
                       {QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("日期"), QStringLiteral("结算方式"),
                        QStringLiteral("票号"), QStringLiteral("方向"), QStringLiteral("金额")},
                       {1200, 1400, 1200, 600, 1600, 800, 2200}, this);
    MSGrid2 = listGrid(QStringLiteral("MsGrid2"),
                       {QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("凭证日期"), QStringLiteral("票据日期"),
                        QStringLiteral("结算方式"), QStringLiteral("票号"), QStringLiteral("方向"), QStringLiteral("金额"),
                        QStringLiteral("凭证号数"), QStringLiteral("摘    要")},
                       {1200, 1400, 1000, 1000, 600, 640, 300, 1800, 1400, 2000}, this);
    // 300 twips would give just 20 pixels. fitColumns never narrows a column, so this acts as a
    // minimum.
    MSGrid2->setColumnWidth(6, 36);
    // The grids are still empty here. Opener and ReQuery both call LoadData with the dates chosen
    // in the dialog.
    layTabbed();
}

void frmYHCQWDNew::LoadData(const QDate& cutoff, int days)
{
    // These two labels are also the head texts of the printed list, which listSpec reads back from
    // them. Without a cut-off the date part is blank.
    Label2->setText(QStringLiteral("截止日期：") + dateTextQueryWindows(cutoff));
    Label3->setText(QStringLiteral("至截止日期未达天数超过 ") + QString::number(days) + QStringLiteral(" 天"));
    AgedItems items = longOutstanding(*sys_.AccConn(), cutoff, days);
    // Lines of the accounts of the operator's rights only.
    QHash<QString, bool> readable;
    // The right is asked once per account and remembered, since many lines can share an account.
    // readable is captured by reference, so both passes below use the same answers even if
    // remove_if copies the lambda.
    auto outside = [this, &readable](const auto& l) {
        auto it = readable.find(l.code);
        if (it == readable.end()) it = readable.insert(l.code, MayReadAccount(sys_, l.code));
        return !*it;
    };
    items.bank.erase(std::remove_if(items.bank.begin(), items.bank.end(), outside), items.bank.end());
    items.company.erase(std::remove_if(items.company.begin(), items.company.end(), outside), items.company.end());
    QTableWidget* g = MSGrid1;
    // Zero rows first, so that no row stays hidden from an earlier filter.
    g->setRowCount(0);
    g->setRowCount(int(items.bank.size()));
    for (int r = 0; r < items.bank.size(); ++r) {
        const AgedBankLine& l = items.bank[r];
        setCell(g, r, 0, l.code, L);
        setCell(g, r, 1, l.name, L);
        setCell(g, r, 2, dateTextQueryWindows(l.date), C);
        setCell(g, r, 3, l.settle, C);
        setCell(g, r, 4, l.bill, C);
        setCell(g, r, 5, l.debit ? QStringLiteral("借") : QStringLiteral("贷"), C);
        // Written without separators, unlike the tick query. The filter reads both forms, since
        // plainAmount removes commas.
        setCell(g, r, 6, l.amount.toString(2, false), R);
    }
    g = MSGrid2;
    g->setRowCount(0);
    g->setRowCount(int(items.company.size()));
    for (int r = 0; r < items.company.size(); ++r) {
        const AgedCompanyLine& l = items.company[r];
        setCell(g, r, 0, l.code, L);
        setCell(g, r, 1, l.name, L);
        setCell(g, r, 2, dateTextQueryWindows(l.date), C);
        setCell(g, r, 3, dateTextQueryWindows(l.billDate), C);
        setCell(g, r, 4, l.settle, C);
        setCell(g, r, 5, l.bill, C);
        setCell(g, r, 6, l.debit ? QStringLiteral("借") : QStringLiteral("贷"), R);
        setCell(g, r, 7, l.amount.toString(2, false), R);
        setCell(g, r, 8, l.voucher, C);
        setCell(g, r, 9, l.digest, L);
    }
    for (QTableWidget* t : {MSGrid1, MSGrid2}) {
        fitColumns(t);
        if (t->rowCount()) t->selectRow(0);
    }
}

void frmYHCQWDNew::ReQuery()
{
    // The dialog starts again from the login date and 30 days, not from the conditions now shown.
    // A cancel keeps the present lists.
    frmYHCQWDTJ dlg(sys_.LoginInfo().Date, this);
    if (dlg.exec() != QDialog::Accepted) return;
    LoadData(dlg.cutoff(), dlg.days());
}

// There is one amount column here, so debit and credit name the same position (6, or 7 in the
// journal) and the direction column (5 or 6) tells rowCells which side the amount is on. The final
// false makes find ask for the exact amount.
BankListWindow::ListSpec frmYHCQWDNew::listSpec(int tab) const
{
    if (tab == 0)
        return {QStringLiteral("银行对账单(未达)"), Label2->text(), Label3->text(), {}, QStringLiteral("GLYhDzdWd"),
                {{QStringLiteral("科目编码"), 10, 15}, {QStringLiteral("科目名称"), 10, 20}, {QStringLiteral("日期"), 8, 10},
                 {QStringLiteral("结算方式"), 10, 20}, {QStringLiteral("票号"), 10, 10}, {QStringLiteral("方向"), 10, 2},
                 {QStringLiteral("金额"), 5, 16}},
                2, 3, 4, 6, 6, 5, false};
    return {QStringLiteral("单位日记账(未达)"), Label2->text(), Label3->text(), {}, QStringLiteral("GLYhRjzWd"),
            {{QStringLiteral("科目编码"), 10, 15}, {QStringLiteral("科目名称"), 10, 20}, {QStringLiteral("凭证日期"), 8, 10},
             {QStringLiteral("票据日期"), 8, 10}, {QStringLiteral("结算方式"), 10, 20}, {QStringLiteral("票号"), 10, 10},
             {QStringLiteral("方向"), 10, 2}, {QStringLiteral("金额"), 5, 16}, {QStringLiteral("凭证号数"), 10, 12},
             {QStringLiteral("摘要"), 10, 20}},
            2, 4, 5, 7, 7, 6, false};
}

// ---------------------------------------------------------------- launchers

void OpenWriteOff()
{
    if (!gSysObj) return;
    QString task = kWriteOffTask;
    try {
        // A refused task is not held, so the function leaves without giving it back.
        if (!TaskCheck(task, -1)) return;
        frmYHZHXNew dlg(*gSysObj, MainWindow());
        dlg.exec();
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
    // Reached after the dialog closes and after an error has been shown, so the task is returned
    // either way. The dialog is already destroyed by then, as its scope ended with the try block.
    TaskCheck(task, 0);
}

namespace {
// The session when a list window of caption may open: null when none, when one is open (it
// comes to the front) or when no bank account is under reconciliation (after saying so).
SysObject* readyToOpen(const QString& caption)
{
    // An open window is raised before the database is asked, so a second call costs no query.
    if (!gSysObj || raiseOpen(caption)) return nullptr;
    try {
        // The pointer is lent: gSysObj keeps ownership and the caller must not delete it.
        if (!bankAccounts(*gSysObj->AccConn()).isEmpty()) return gSysObj.get();
        ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kMsgTitle);
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
    return nullptr;
}
} // namespace

void OpenYhdzCx()
{
    SysObject* found = readyToOpen(kQueryCaption);
    if (!found) return;
    SysObject& sys = *found;
    try {
        frmYHKMXZ1 dlg(sys, false, MainWindow());
        // Starts from the mode the chooser last kept, so the display choice carries over from one
        // opening to the next.
        QButtonGroup* group = addModeChoice(dlg, frmYHKMXZ1::keptMode());
        if (dlg.exec() != QDialog::Accepted) return;
        // The task begins only after the choice is accepted, so an open chooser holds none. dlg
        // and group are used by reference inside the lambda and are still alive when it runs.
        openWithTask<frmYHDZCXNew>(kQueryId, QStringLiteral("正在调入[银行对账查询],请稍候..."),
                                   [&] { return new frmYHDZCXNew(sys, dlg.code(), group->checkedId()); });
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

void OpenCqwd()
{
    SysObject* found = readyToOpen(kAuditCaption);
    if (!found) return;
    SysObject& sys = *found;
    try {
        frmYHCQWDTJ dlg(sys.LoginInfo().Date, MainWindow());
        if (dlg.exec() != QDialog::Accepted) return;
        openWithTask<frmYHCQWDNew>(kAuditId, QStringLiteral("正在调入[长期未达审计],请稍候..."), [&] {
            // LoadData can throw after the window exists. The unique_ptr then destroys the window
            // before openWithTask gives the task back; release hands it over only once it is
            // filled, so it is never shown half loaded.
            std::unique_ptr<frmYHCQWDNew> w(new frmYHCQWDNew(sys));
            w->LoadData(dlg.cutoff(), dlg.days());
            return w.release();
        });
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

// Ties the three task ids to their openers; the argument a launcher receives is ignored. It has to
// run before any of these commands can be started by id.
void RegisterBankQueries()
{
    setLauncher(QStringLiteral("GL040705"), [](const QString&) { OpenYhdzCx(); });
    setLauncher(QStringLiteral("GL040706"), [](const QString&) { OpenWriteOff(); });
    setLauncher(QStringLiteral("GL0408"), [](const QString&) { OpenCqwd(); });
}

} // namespace gl::cashier

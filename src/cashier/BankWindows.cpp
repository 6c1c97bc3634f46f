/*
 * Builds the windows of bank reconciliation: the choice of an account, the entry of its opening,
 * the matching workbench with its dialogs, and the balance adjustment statements. A launcher
 * checks that the basic data exist, asks for the account, takes the task and, for the opening and
 * the workbench, the lock on the account, then hands both to the window, which gives them back
 * when it goes. The windows read and write through the functions of BankRec.h and reload from the
 * database after most writes, so the screen follows what was stored. Failures travel as exceptions
 * up to a wrapper around the command, which shows them in a message box. While an automatic
 * matching run is on, the workbench drops its commands and puts off a request to close. The
 * account dialog also keeps its last choice in a static record shared by its instances.
 */
#include "cashier/BankWindows.h"
#include "platform/db/NumText.h"
#include "platform/ui/GridFit.h"
#include "platform/ui/Captions.h"
#include "cashier/stmt/StmtWindows.h"
#include "cashier/frmYHFilter.h"
#include "cashier/CashierInput.h"
#include "cashier/query/QueryWindows.h"

#include "books/frame/BookServices.h"

#include "common/UpgradeProgress.h"
#include "common/widgets/BoxLookups.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"
#include "common/core/TaskCheck.h"
#include "common/core/WindowServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "books/frame/BookPrintOut.h"
#include "glshared/PrintError.h"
#include "platform/print/GridExport.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/BoxPopups.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ReturnPresses.h"
#include "platform/ui/ToolTable.h"
#include "platform/ui/WaitWindow.h"
#include "platform/ui/WindowHelp.h"
#include "platform/ui/WindowClose.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace gl::cashier {

namespace {

// Serves both as the task id and as the name under which the account is locked. The lock has to be
// released with the same id it was taken with, so the closing code of the workbench uses this
// constant too.
const QString kWorkbenchId = QStringLiteral("GL040703");
// The overview takes a task under this id but no account lock, because it reads many accounts and
// changes none of them.
const QString kOverviewId = QStringLiteral("GL040704");

// An invalid date gives an empty text, so an account without a stored cut-off shows a blank cell
// instead of a made-up date.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }
// The texts made here are more than display: the exports and prints take their figures back from
// labels and cells, so a change of form here changes those outputs as well.
QString amountText(Money m) { return m.toString(2, true); }

// With autoDefault on, Return presses the button that has the focus inside a dialog. The two item
// buttons of the opening window switch it off again, since Return has another meaning there.
QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    return b;
}

// Esc closes the whole window with its task.
void escCloses(QWidget* w)
{
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    // This context limits the key to the moments when the focus is in w or one of its children, so
    // Esc in one window of the main frame leaves its neighbours open.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, w, [w] { ui::closeWholeWindow(w); });
}

} // namespace

void showInMdi(QWidget* w)
{
    // The host application may supply its own way to show a window. Without one the widget is
    // shown plainly, so callers need not care whether a main frame exists.
    if (const auto& show = books::bookServices().showWindow) show(w);
    else w->show();
}

void showError(const std::exception& e, QWidget* owner)
{
    ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, owner);
}

namespace {

// 确定 and 取消 at the foot of a dialog; 确定 runs onOk, the default on Enter.
QHBoxLayout* okCancel(QDialog* d, const std::function<void()>& onOk)
{
    auto* ok = button(QStringLiteral("Command1"), QStringLiteral("确定"), d);
    auto* cancel = button(QStringLiteral("Command2"), QStringLiteral("取消"), d);
    ok->setDefault(true);
    // 确定 is not wired to accept: onOk has to call accept itself. That lets a handler refuse the
    // input and simply return, which leaves the dialog open with everything typed still in it.
    QObject::connect(ok, &QPushButton::clicked, d, onOk);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

// A read-only table with whole rows selected. The current column is still tracked although the row
// is selected as one, and the workbench depends on it: ticking with Space and comparing by bill
// number both look at the current column.
QTableWidget* grid(const QString& name, const QStringList& heads, QWidget* parent)
{
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(heads);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::keepNumbersWhole(g);
    return g;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align)
{
    // The item has no owner until it is given to a table with setItem, which then deletes it
    // together with the row.
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(align | Qt::AlignVCenter);
    return it;
}

// A statement in its two-sided form: four rows of caption and amount per side.
using TwoSided = std::array<std::array<QString, 4>, 4>;

// The print sets the captions of the outstanding items with a plain comma, the data output
// with a full-width one.
TwoSided twoSided(const QString& qy0, const QString& qy1, const QString& qy2, const QString& qy3, const QString& yh0,
                  const QString& yh1, const QString& yh2, const QString& yh3, const QString& firstCaption, bool printed)
{
    // The values come in company side first, then bank side, but leave interleaved: a row reads
    // caption, company amount, caption, bank amount. So qy1 and yh1 share the second row, and the
    // consumers of TwoSided rely on amounts standing at places 1 and 3.
    if (printed)
        return {{{firstCaption, qy0, firstCaption, yh0},
                 {QStringLiteral("加：银行已收,企业未收"), qy1, QStringLiteral("加：企业已收,银行未收"), yh1},
                 {QStringLiteral("减：银行已付,企业未付"), qy2, QStringLiteral("减：企业已付,银行未付"), yh2},
                 {QStringLiteral("调整后余额："), qy3, QStringLiteral("调整后余额："), yh3}}};
    return {{{firstCaption, qy0, firstCaption, yh0},
             {QStringLiteral("加：银行已收，企业未收"), qy1, QStringLiteral("加：企业已收，银行未收"), yh1},
             {QStringLiteral("减：银行已付，企业未付"), qy2, QStringLiteral("减：企业已付，银行未付"), yh2},
             {QStringLiteral("调整后余额："), qy3, QStringLiteral("调整后余额："), yh3}}};
}

// A report of the bank windows through the print control: action 1 prints, 2 previews,
// 4 writes pdf. The head items are those of the books (Header, Month, Km, ...), the tail
// the unit, the operator and the date; templates and page set-up are those of key.
long printBankReport(SysObject& sys, print::RTPrn& ctl, const print::PrintTableData& body, const QString& key,
                     const QMap<QString, QString>& head, int action, const QString& pdf)
{
    books::BookPrintJob job;
    job.tableKey = QStringLiteral("YhPrn_");
    job.formatKey = key;
    job.head = head;
    job.tail = books::bookTailValues(&sys);
    job.templates = {key, key};
    // The job holds just a pointer to the body, so the body has to live until RunBookPrint
    // returns. The callers keep it as a local of their own for that reason.
    job.grid = &body;
    job.docName = head.value(QStringLiteral("Header"));
    ctl.brtpDelRowHeightIs0 = true;
    // Any action other than 1 or 2 is taken as pdf output, and pdf matters in that case as the
    // target.
    const long rc = books::RunBookPrint(ctl, job, action == 1 ? books::BookPrinter : action == 2 ? books::BookPreview : books::BookPdf, pdf);
    // Printing and previewing report their result to the operator here. For a pdf nothing is
    // shown, so the caller has to look at the returned code.
    if (action == 1 || action == 2) ShowPrintError(rc, action);
    return rc;
}

// The body of a two-sided statement: the two side headings, then its four rows.
std::unique_ptr<print::PrintTableData> twoSidedBody(const TwoSided& t)
{
    auto body = std::make_unique<print::PrintTableData>(4, 1);
    body->addRow({QStringLiteral("单位日记账"), QString(), QStringLiteral("银行对账单"), QString()}, 480);
    for (const auto& row : t) body->addRow({row[0], row[1], row[2], row[3]}, 400);
    const int widths[] = {3200, 2000, 3200, 2000};
    for (int c = 0; c < 4; ++c) {
        body->setColWidth(c, widths[c]);
        // Columns 0 and 2 hold captions and go left, 1 and 3 hold amounts and go right: c % 2 is
        // 0, 1, 0, 1 over the four columns.
        body->setColAlignment(c, c % 2 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return body;
}

// Help of the window, as its F1 key opens it.
void sendHelpKey(QWidget* w)
{
    ui::showWindowHelp(w);
}

// The commands of a statement window: 设置, 打印, 预览, 输出, where given 方向 or 详细, then 帮助
// and 退出 on the toolbar, Ctrl+P printing, and the window's own right-click menu.
struct StatementCommands {
    // Callers fill this struct by position, so moving or inserting a member silently shifts
    // functions to other commands. An empty direction or detail leaves the matching button out;
    // the four others get their buttons in any case and should be given a function.
    std::function<void()> setup, print, preview, output, direction;
    QString previewCaption;
    std::function<void()> detail; // 详细, where the window has it
};
// One set of functions feeds the toolbar, the right-click menu and the shortcut, so a command
// behaves alike wherever it is started. The functions are connected as they are: the callers wrap
// those that can throw with guardedBy before handing them in.
void statementCommands(QDialog* w, QToolBar* bar, const StatementCommands& c)
{
    ui::bindHelpKey(w);
    auto help = [w] { sendHelpKey(w); };
    // Leaving through accept runs the dialog's done. The opening window overrides that function to
    // save first, so this command stores the typed values as well and may be refused.
    auto quit = [w] { w->accept(); };
    QList<ui::ToolButton> buttons{{QStringLiteral("setup"), QStringLiteral("设置"), QStringLiteral("打印设置"), 263},
                                  {QStringLiteral("print"), QStringLiteral("打印"), {}, 141},
                                  {QStringLiteral("preview"), QStringLiteral("预览"), {}, 140},
                                  {QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出"), 235},
                                  {}};
    // The keys here must be the keys of the buttons above. The toolbar hands over the key of the
    // pressed button and the function is looked up by it.
    QHash<QString, std::function<void()>> run{{QStringLiteral("setup"), c.setup}, {QStringLiteral("print"), c.print},
                                              {QStringLiteral("preview"), c.preview}, {QStringLiteral("dout"), c.output},
                                              {QStringLiteral("help"), help},        {QStringLiteral("exit"), quit}};
    const QString sep = QStringLiteral("-");
    QList<ui::MenuEntry> menu{{QStringLiteral("rightSetup"), QStringLiteral("打印设置"), c.setup, {}, QStringLiteral("setup")},
                              {QStringLiteral("rightPrint"), QStringLiteral("打印"), c.print, QStringLiteral("Ctrl+P"), QStringLiteral("print")},
                              {QStringLiteral("rightPreview"), c.previewCaption, c.preview, {}, QStringLiteral("preview")},
                              {QStringLiteral("rightDout"), QStringLiteral("数据输出"), c.output, {}, QStringLiteral("dout")},
                              {QStringLiteral("rSe1"), sep, {}}};
    // Both lists end in a separator at this point, so the optional entry is put in with a
    // separator of its own after it. The button and the menu entry carry the same function.
    if (c.direction) {
        buttons << ui::ToolButton{QStringLiteral("edit"), QStringLiteral("方向"), QStringLiteral("调整余额方向"), 110} << ui::ToolButton{};
        run.insert(QStringLiteral("edit"), c.direction);
        menu << ui::MenuEntry{QStringLiteral("rightDirec"), QStringLiteral("调整余额方向"), c.direction, {}, QStringLiteral("edit")}
             << ui::MenuEntry{QStringLiteral("rSe5"), sep, {}};
    }
    // 详细 gets a toolbar button and no menu entry, and it stands directly before 帮助.
    if (c.detail) {
        buttons << ui::ToolButton{QStringLiteral("Detail"), QStringLiteral("详细"), {}, 236};
        run.insert(QStringLiteral("Detail"), c.detail);
    }
    buttons << ui::ToolButton{QStringLiteral("help"), QStringLiteral("帮助"), {}, 125} << ui::ToolButton{QStringLiteral("exit"), QStringLiteral("退出"), {}, 118};
    // run is copied into the handler because it is a local that ends with this call while the
    // toolbar lives on. A key without a function does nothing.
    ui::fillToolbar(bar, buttons, [run](const QString& key) {
        if (const auto f = run.value(key)) f();
    });
    auto* printKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), w);
    QObject::connect(printKey, &QShortcut::activated, w, c.print);
    menu << ui::MenuEntry{QStringLiteral("rightHelp"), QStringLiteral("帮助"), help, QStringLiteral("F1"), QStringLiteral("help")}
         << ui::MenuEntry{QStringLiteral("rightExit"), QStringLiteral("退出"), quit, {}, QStringLiteral("exit")};
    ui::buildRightMenu(w, menu, {w});
}

// The print of a statement in its two-sided form: title, account and a line of date.
long printStatement(SysObject& sys, print::RTPrn& ctl, const TwoSided& t, const QString& key, const QString& title,
                    const QString& account, const QString& dateLine, int action, const QString& pdf)
{
    // The body is kept in a local until the print call has returned, because the print job refers
    // to it by pointer.
    const auto body = twoSidedBody(t);
    return printBankReport(sys, ctl, *body, key,
                           {{QStringLiteral("Header"), title}, {QStringLiteral("Km"), QStringLiteral("银行科目：") + account},
                            {QStringLiteral("Month"), dateLine}},
                           action, pdf);
}

// A print control kept hidden in a window.
print::RTPrn* printControl(QWidget* owner)
{
    // The control becomes a child of the window and is deleted with it. It stays hidden: it is
    // needed for its printing, not as something to look at.
    auto* p = new print::RTPrn(owner);
    p->setObjectName(QStringLiteral("RTPrn1"));
    p->hide();
    return p;
}

void outputTwoSided(const TwoSided& t, QWidget* owner, const QString& fileName)
{
    const QString path = QFileDialog::getSaveFileName(owner, QStringLiteral("数据输出"), fileName, QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
    // An empty path means the operator cancelled the file dialog; that is no error and brings no
    // message.
    if (path.isEmpty()) return;
    print::ExportTable e;
    // The amounts are handed over as the texts of the screen, while the column kinds tell the
    // writer to treat them as currency.
    e.cols = {{QStringLiteral("单位日记账项目"), print::kindText, 30}, {QStringLiteral("单位日记账余额"), print::kindCurrency, 16},
              {QStringLiteral("银行对账单项目"), print::kindText, 30}, {QStringLiteral("银行对账单余额"), print::kindCurrency, 16}};
    for (const auto& row : t) e.rows << QStringList{row[0], row[1], row[2], row[3]};
    // An empty text from writeExport stands for success; anything else is the message to show.
    const QString err = print::writeExport(path, e);
    if (!err.isEmpty()) ui::MsgBox(err, ui::vbExclamation, kMsgTitle, owner);
}

// Turns f into a slot that cannot let a std::exception out, since Qt does not support exceptions
// passing through its event loop. owner and f are copied into the slot, so f must not refer to
// locals of the function that builds it, and owner has to outlive the connection.
template <class F>
auto guardedBy(QWidget* owner, F f)
{
    return [owner, f] {
        try {
            f();
        } catch (const std::exception& e) {
            showError(e, owner);
        }
    };
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment a = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
}

// The frame of a two-sided statement: the headings of both sides, then four lines of caption
// and value per side (values: company side top down, then bank side).
QGroupBox* twoSidedFrame(QWidget* parent, const QString& firstCaption, const std::array<QWidget*, 8>& values)
{
    // The value widgets may be created with another parent: adding them to this layout makes them
    // children of the frame, which then deletes them.
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    g->setHorizontalSpacing(18);
    auto* t2 = namedLabel(frame, QStringLiteral("Picture2"), QStringLiteral("单位日记账"), Qt::AlignHCenter);
    auto* t3 = namedLabel(frame, QStringLiteral("Picture3"), QStringLiteral("银行对账单"), Qt::AlignHCenter);
    t2->setStyleSheet(QStringLiteral("font-weight: bold"));
    t3->setStyleSheet(QStringLiteral("font-weight: bold"));
    g->addWidget(t2, 0, 0, 1, 2);
    g->addWidget(t3, 0, 2, 1, 2);
    const QString captions[8] = {firstCaption, QStringLiteral("加：银行已收     企业未收"), QStringLiteral("减：银行已付     企业未付"),
                                 QStringLiteral("调整后余额"), firstCaption, QStringLiteral("加：企业已收     银行未收"),
                                 QStringLiteral("减：企业已付     银行未付"), QStringLiteral("调整后余额")};
    const char* names[8] = {"Label3", "LABEL4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10"};
    for (int i = 0; i < 8; ++i) {
        // The first four values fill the company side, the last four the bank side. For i = 5 the
        // row is 1 + 5 % 4 = 2 and the caption column 2, so the value lands in column 3 of the
        // second line.
        const int row = 1 + i % 4, col = i < 4 ? 0 : 2;
        g->addWidget(namedLabel(frame, QString::fromLatin1(names[i]), captions[i]), row, col);
        g->addWidget(values[i], row, col + 1, Qt::AlignRight);
    }
    return frame;
}

// Both roles sit on the first cell of a row. kIdRole holds the id of the database line, kTickRole
// the tick as last shown, which TickRow passes on so that a line changed elsewhere in the meantime
// can be recognised.
constexpr int kTickRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole;

} // namespace

// ---------------------------------------------------------------- account choice

namespace {
// What the account dialog keeps between uses while it counts as loaded.
struct KeptChoice {
    // Says whether the other members count. While it is false the dialog falls back to its
    // defaults: ticked lines shown and mode 0.
    bool loaded = false;
    bool ticked = true;
    int mode = 0;
    // -1 while a statement window is open, else 0. It keeps a cancelled account dialog from wiping
    // the choice that the open statement was made with.
    int meUsedFlag = 0;
};
KeptChoice& keptChoice()
{
    // One record for the whole process, made on first use. It is not stored anywhere, so a new
    // start begins with the defaults.
    static KeptChoice k;
    return k;
}
} // namespace

int frmYHKMXZ1::keptMode() { return keptChoice().loaded ? keptChoice().mode : 0; }

void frmYHKMXZ1::setStatementOpen(bool open)
{
    // Closing the statement forgets the whole choice, not just the flag: the next account dialog
    // starts from the defaults again. Opening one sets the flag and leaves the rest alone.
    keptChoice().meUsedFlag = open ? -1 : 0;
    if (!open) keptChoice() = KeptChoice{};
}

// The mode waits in the dialog and reaches the kept record in done, on acceptance. A negative
// value there means that no mode was given, and the kept one stays.
void frmYHKMXZ1::keepMode(int mode) { mode_ = mode; }

// Accepting and cancelling both pass through here. Acceptance records the tick box and the mode
// for the next dialog. A cancel drops the record unless a statement is open: after a cancel
// without one, an earlier choice to hide ticked lines is gone and the next dialog starts with the
// box checked.
void frmYHKMXZ1::done(int r)
{
    KeptChoice& k = keptChoice();
    if (r == QDialog::Accepted) {
        k.loaded = true;
        k.ticked = Check1->isChecked();
        if (mode_ >= 0) k.mode = mode_;
    } else if (k.meUsedFlag != -1) {
        k = KeptChoice{};
    }
    QDialog::done(r);
}

frmYHKMXZ1::frmYHKMXZ1(SysObject& sys, bool withMonths, QWidget* parent, bool withTicked) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYHKMXZ1"));
    setWindowTitle(QStringLiteral("银行科目选择"));
    auto* frame = new QGroupBox(QStringLiteral("请选择银行科目"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The code travels as the data of the entry and code() reads it from there. The text is for
    // the eye, in the form BankAccount::caption() uses, and should not be taken apart to get the
    // code.
    for (const auto& [code, name] : bankAccounts(*sys.AccConn())) Combo1->addItem(name + QLatin1Char('(') + code + QLatin1Char(')'), code);
    Combo2 = new QComboBox(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3 = new QComboBox(frame);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    // Both lists hold the months of the year; the start is the first month, which also takes
    // the opening items dated before it.
    for (int i = 0; i < sys.Periods().Count(); ++i) {
        // The list index counts from 0 while the stored value is the month number from 1. range()
        // reads the number and subtracts one again for the period functions.
        Combo2->addItem(sys.Periods().MonthText(i), i + 1);
        Combo3->addItem(sys.Periods().MonthText(i), i + 1);
    }
    Combo2->setCurrentIndex(0);
    // The end month follows a start month chosen after it.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The end is moved forwards but not back: with 3 as the end, a start of 5 pulls the end to
        // 5, while a start of 2 leaves it at 3.
        if (i >= 0 && Combo3->currentIndex() < i) Combo3->setCurrentIndex(i);
    });
    const int p = sys.LoginInfo().Period;
    // The end month opens at the business period of the login. Without a period it stays on the
    // first month, which the list selected when it was filled.
    if (p > 0) Combo3->setCurrentIndex(p - 1);
    Check1 = new QCheckBox(QStringLiteral("显示已达账"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(keptChoice().loaded ? keptChoice().ticked : true);
    auto* g = new QGridLayout(frame);
    auto* l1 = new QLabel(QStringLiteral("科目"), frame);
    l1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(l1, 0, 0);
    g->addWidget(Combo1, 0, 1, 1, 3);
    auto* l2 = new QLabel(QStringLiteral("月份"), frame);
    l2->setObjectName(QStringLiteral("Label2"));
    auto* l3 = new QLabel(QStringLiteral("-"), frame);
    l3->setObjectName(QStringLiteral("Label3"));
    g->addWidget(l2, 1, 0);
    g->addWidget(Combo2, 1, 1);
    g->addWidget(l3, 1, 2);
    g->addWidget(Combo3, 1, 3);
    g->addWidget(Check1, 2, 1, 1, 3);
    // The month controls are hidden, not left out, so the dialog has one layout and range() still
    // has boxes to read when a caller did not ask for months.
    for (QWidget* w : {static_cast<QWidget*>(l2), static_cast<QWidget*>(l3), static_cast<QWidget*>(Combo2),
                       static_cast<QWidget*>(Combo3)})
        w->setVisible(withMonths);
    Check1->setVisible(withTicked);
    auto* buttons = okCancel(this, [this] {
        // With no account in the list 确定 does nothing and the dialog stays open; code() would have
        // nothing to give.
        if (Combo1->currentIndex() < 0) return;
        // The bank account's lines are its journal's: the operator reads them only with the
        // account's right, as the bank journal asks it.
        if (!MayReadAccount(sys_, code())) {
            // A refusal leaves the dialog open with the focus on the account, so the operator can
            // choose another one without starting again.
            ui::MsgBox(AccountRightRefusal(code()), ui::vbInformation, kMsgTitle, this);
            Combo1->setFocus();
            return;
        }
        accept();
    });
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(buttons);
}

// Gives an empty text when the list has no current entry.
QString frmYHKMXZ1::code() const { return Combo1->currentData().toString(); }

// Turns the two month numbers into dates, with 0 asking for the lower and 1 for the upper date of
// a period. Months 3 to 5 use period indexes 2 and 4. Months 1 to 5 leave first invalid, which the
// loading functions take as no lower bound.
RecRange frmYHKMXZ1::range() const
{
    RecRange r;
    const int from = Combo2->currentData().toInt();
    const int to = Combo3->currentData().toInt();
    // From the first month on, the lines before the year (opening items) count as well.
    if (from > 1) r.first = sys_.Periods().MonthDate(from - 1, 0);
    if (to > 0) r.last = sys_.Periods().MonthDate(to - 1, 1);
    return r;
}

bool frmYHKMXZ1::showTicked() const { return Check1->isChecked(); }

// ---------------------------------------------------------------- matching dialog

frmYHDZAuto::frmYHDZAuto(bool debitDir, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYHDZAuto"));
    setWindowTitle(QStringLiteral("自动对账"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlaceholderText(QStringLiteral("yyyy.mm.dd"));
    auto* frame = new QGroupBox(QStringLiteral("对账条件"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Check1 = new QCheckBox(QStringLiteral("日期相差"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Text2 = new QLineEdit(QStringLiteral("12"), frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(2);
    // The mask lets digits through and no other signs, so together with the length limit the
    // number of days can be 99 at most.
    Text2->setInputMask(QStringLiteral("09"));
    Text2->setMaximumWidth(40);
    Check2 = new QCheckBox(QStringLiteral("结算方式相同"), frame);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(QStringLiteral("结算票号相同"), frame);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check4 = new QCheckBox(debitDir ? QStringLiteral("方向相同，金额相同") : QStringLiteral("方向相反，金额相同"), frame);
    Check4->setObjectName(QStringLiteral("Check4"));
    // The rule on amount and direction cannot be switched off. The box just tells the operator
    // about it and is not read by confirm; its text depends on the side the statement keeps its
    // balance on.
    Check4->setEnabled(false);
    // These starting values, like the 12 days above, are the defaults of MatchRules. confirm
    // overwrites the rules from the controls, so the controls decide what a run uses.
    for (QCheckBox* b : {Check1, Check2, Check3, Check4}) b->setChecked(true);
    auto* g = new QGridLayout(frame);
    auto* days = new QHBoxLayout;
    days->addWidget(Check1);
    days->addWidget(Text2);
    auto* l2 = new QLabel(QStringLiteral("之内"), frame);
    l2->setObjectName(QStringLiteral("Label2"));
    days->addWidget(l2);
    days->addStretch();
    g->addLayout(days, 0, 0);
    g->addWidget(Check2, 1, 0);
    g->addWidget(Check3, 2, 0);
    g->addWidget(Check4, 3, 0);
    auto* top = new QHBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("截止日期"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(l1);
    top->addWidget(Text1);
    // The calendar of the cut-off: its button, or F2 in the box.
    Command3 = LookupButton(this, "Command3", [this] { PickDate(Text1); });
    // F2 in the box presses the calendar button, so both ways open the same calendar.
    PressOnF2(Text1, Command3, false);
    top->addWidget(Command3);
    auto* buttons = okCancel(this, [this] { confirm(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(frame);
    v->addLayout(buttons);
}

void frmYHDZAuto::confirm()
{
    const QString text = Text1->text().trimmed();
    Text1->setText(text);
    // Starts from fresh rules on each attempt, so a date refused or removed since the last attempt
    // cannot linger as the cut-off. With the box left empty the cut-off stays invalid, which means
    // none.
    rules_ = {};
    if (!text.isEmpty()) {
        rules_.cutoff = SysObject::TextToDate(text);
        // The text has to pass both the conversion to a date and the check of its form. A refused
        // date keeps the dialog open with the text selected, ready to be typed over, and shows no
        // message.
        if (!rules_.cutoff.isValid() || !SysObject::CheckDateText(text)) {
            Text1->setFocus();
            Text1->selectAll();
            return;
        }
    }
    rules_.dateRule = Check1->isChecked();
    // The days are carried along even when the date rule is off; dateRule tells the matching
    // whether to use them.
    rules_.days = gl::toInt(Text2->text());
    rules_.settleRule = Check2->isChecked();
    rules_.billRule = Check3->isChecked();
    accept();
}

// ---------------------------------------------------------------- un-reconcile dialog

frmYhUnAuto::frmYhUnAuto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYhUnAuto"));
    setWindowTitle(QStringLiteral("银行反对账范围"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    for (int m = 1; m <= 12; ++m) Combo1->addItem(QString::number(m));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("全部"), QStringLiteral("自动勾对"), QStringLiteral("手工勾对")});
    auto* row = new QHBoxLayout;
    const QStringList labels = {QStringLiteral("一直反对账到"), QStringLiteral("月为止的"), QStringLiteral("数据")};
    QWidget* parts[] = {nullptr, Combo1, nullptr, Combo2, nullptr};
    // Lays out five places, in which an empty one takes the next label. i counts the places and l
    // the labels: places 0, 2 and 4 take labels 0, 1 and 2, named Label1 to Label3, with the two
    // lists between them.
    for (int i = 0, l = 0; i < 5; ++i) {
        if (parts[i]) {
            row->addWidget(parts[i]);
        } else {
            auto* lab = new QLabel(labels[l], this);
            lab->setObjectName(QStringLiteral("Label%1").arg(++l));
            row->addWidget(lab);
        }
    }
    auto* buttons = okCancel(this, [this] { accept(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);
}

// The month is the earliest one to be cleared: unreconcile works from it onwards. The index counts
// from 0, so the first entry gives month 1.
int frmYhUnAuto::month() const { return Combo1->currentIndex() + 1; }
// The order of the entries is bound to the kinds of unreconcile: 1 all, 2 automatic, 3 manual.
// Sorting or inserting entries in the list would clear the wrong ticks.
int frmYhUnAuto::kind() const { return Combo2->currentIndex() + 1; }

// ---------------------------------------------------------------- balance check

frmYHDZCheck::frmYHDZCheck(const CheckTotals& t, bool debitDir, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYHDZCheck"));
    setWindowTitle(QStringLiteral("对账平衡检查"));
    MSGrid1 = new QTableWidget(3, 3, this);
    MSGrid1->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1->horizontalHeader()->setVisible(false);
    MSGrid1->verticalHeader()->setVisible(false);
    MSGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The company side books receipts as debits. On the bank side it depends on the account: with
    // debitDir false, receipts are the credits of the statement and payments its debits, which
    // bankIn and bankOut sort out.
    const QString texts[3][3] = {{QStringLiteral("平衡检查"), QStringLiteral("单位日记账"), QStringLiteral("银行对账单")},
                                 {QStringLiteral("收入合计"), amountText(t.qyJf), amountText(t.bankIn(debitDir))},
                                 {QStringLiteral("支出合计"), amountText(t.qyDf), amountText(t.bankOut(debitDir))}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            MSGrid1->setItem(r, c, cell(texts[r][c], r > 0 && c > 0 ? Qt::AlignRight : Qt::AlignHCenter));
    MSGrid1->setColumnWidth(0, 90);
    MSGrid1->setColumnWidth(1, 130);
    MSGrid1->setColumnWidth(2, 130);
    // The size fits the cells exactly and leaves 4 for the frame: 90 + 130 + 130 + 4 = 354 in
    // width and 3 * 30 + 4 = 94 in height. Changing a column width or a row height means changing
    // this too.
    MSGrid1->setFixedSize(354, 3 * 30 + 4);
    for (int r = 0; r < 3; ++r) MSGrid1->setRowHeight(r, 30);
    const bool ok = t.balanced(debitDir);
    Label1 = new QLabel(QStringLiteral("● 平衡"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #1a7f37; font-weight: bold"));
    Label2 = new QLabel(QStringLiteral("● 不平衡"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    // Both verdicts are built and one of them is shown, so exactly one stands beside the button.
    Label1->setVisible(ok);
    Label2->setVisible(!ok);
    auto* close = button(QStringLiteral("Command1"), QStringLiteral("确认"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Label2);
    row->addStretch();
    row->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(MSGrid1);
    v->addLayout(row);
}

// ---------------------------------------------------------------- workbench

frmYHDZNew::frmYHDZNew(SysObject& sys, const QString& code, const RecRange& range, bool showTicked, QWidget* parent)
    : QWidget(parent), sys_(sys), range_(range), showTicked_(showTicked)
{
    setObjectName(QStringLiteral("frmYHDZNew"));
    setWindowTitle(QStringLiteral("银行对账"));
    // The window deletes itself after closing, so a pointer returned by openWorkbench must not be
    // used once the window has been closed.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::bindHelpKey(this);
    // Reads the settings of the account but no lines yet. The lines come with LoadData, which the
    // launcher calls after the window holds its lock and is on screen.
    acc_ = readBankAccount(sys, code);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("auto"), QStringLiteral("对账"), QStringLiteral("自动对账"), 205},
                     {QStringLiteral("unauto"), QStringLiteral("取消"), QStringLiteral("取消对账"), 175},
                     {},
                     {QStringLiteral("filt"), QStringLiteral("过滤"), {}, 120},
                     {QStringLiteral("ref"), QStringLiteral("对照"), {}, 166, true},
                     {},
                     {QStringLiteral("check"), QStringLiteral("检查"), {}, 109},
                     {},
                     {QStringLiteral("help"), QStringLiteral("帮助"), {}, 125},
                     {QStringLiteral("exit"), QStringLiteral("退出"), {}, 118}},
                    {});
    QAction* ref = ui::toolButton(Toolbar1, QStringLiteral("ref"));
    // The data commands run through guarded, which refuses them during a matching run and shows
    // their errors. Help and exit go around it: exit has to work during a run, where closeEvent
    // turns it into a request to stop.
    connect(ui::toolButton(Toolbar1, QStringLiteral("auto")), &QAction::triggered, this, [this] { guarded([this] { AutoBankCheck(); }); });
    connect(ui::toolButton(Toolbar1, QStringLiteral("unauto")), &QAction::triggered, this, [this] { guarded([this] { UnAuto(); }); });
    connect(ui::toolButton(Toolbar1, QStringLiteral("filt")), &QAction::triggered, this, [this] { guarded([this] { FilterRows(); }); });
    // Connected to toggled, not triggered, so the compare also follows when the button is switched
    // by the menu or by code, as LoadData does.
    connect(ref, &QAction::toggled, this, [this] { guarded([this] { ToggleRef(); }); });
    connect(ui::toolButton(Toolbar1, QStringLiteral("check")), &QAction::triggered, this, [this] { guarded([this] { BalanceCheck(); }); });
    connect(ui::toolButton(Toolbar1, QStringLiteral("help")), &QAction::triggered, this, [this] { sendHelpKey(this); });
    connect(ui::toolButton(Toolbar1, QStringLiteral("exit")), &QAction::triggered, this, [this] { ui::closeWholeWindow(this); });
    nameButtonCommands(Toolbar1, {{QStringLiteral("auto"), QStringLiteral("rBankCheck")}, {QStringLiteral("unauto"), QStringLiteral("rBankUnCheck")},
                                  {QStringLiteral("filt"), QStringLiteral("rFilt")},      {QStringLiteral("ref"), QStringLiteral("rRef")},
                                  {QStringLiteral("check"), QStringLiteral("rCheck")},    {QStringLiteral("help"), QStringLiteral("rHelp")},
                                  {QStringLiteral("exit"), QStringLiteral("rExit")}});
    // The right-click menu runs the same commands as the toolbar.
    registerCommand(QStringLiteral("rBankCheck"), [this] { guarded([this] { AutoBankCheck(); }); });
    registerCommand(QStringLiteral("rBankUnCheck"), [this] { guarded([this] { UnAuto(); }); });
    registerCommand(QStringLiteral("rFilt"), [this] { guarded([this] { FilterRows(); }); });
    // The menu flips the toolbar button and lets its signal do the work, so both show the same
    // state. The test is needed here because guarded would refuse the command but the button would
    // already have changed.
    registerCommand(QStringLiteral("rRef"), [this, ref] {
        if (!matching_) ref->toggle();
    });
    registerCommand(QStringLiteral("rCheck"), [this] { guarded([this] { BalanceCheck(); }); });
    registerCommand(QStringLiteral("rHelp"), [this] { sendHelpKey(this); });
    registerCommand(QStringLiteral("rExit"), [this] { ui::closeWholeWindow(this); });

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("显示方向"), this);
    // Switches between the two grids side by side and one above the other, where the wider columns
    // have more room.
    connect(Command1, &QPushButton::clicked, this, [this] {
        stacked_ = !stacked_;
        relayout();
    });
    MSGrid1 = grid(QStringLiteral("MSGrid1"),
                   {QStringLiteral("凭证日期"), QStringLiteral("票据日期"), QStringLiteral("结算方式"), QStringLiteral("票号"),
                    QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("两清"), QStringLiteral("凭证号数"), QStringLiteral("摘    要")},
                   this);
    MsGrid2 = grid(QStringLiteral("MsGrid2"),
                   {QStringLiteral("日期"), QStringLiteral("结算方式"), QStringLiteral("票号"), QStringLiteral("方向"), QStringLiteral("金额"),
                    QStringLiteral("两清")},
                   this);
    const int w1[] = {84, 84, 60, 84, 36, 100, 36, 80, 150};
    for (int i = 0; i < 9; ++i) MSGrid1->setColumnWidth(i, w1[i]);
    const int w2[] = {84, 60, 84, 36, 100, 36};
    for (int i = 0; i < 6; ++i) MsGrid2->setColumnWidth(i, w2[i]);
    for (QTableWidget* g : {MSGrid1, MsGrid2}) {
        // Key presses arrive at the table itself but mouse presses at its viewport, so the filter
        // has to sit on both.
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        // A double click works as a tick in the 两清 column alone. That column is 5 in the bank grid
        // and 6 in the company grid, which has the additional bill date at index 1.
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g](int, int col) {
            const bool bank = g == MsGrid2;
            if (col == (bank ? 5 : 6)) guarded([this, bank] { TickRow(bank); });
        });
        // bankClicked_ remembers the grid used last; filter and compare take their side from it.
        // With the compare switched on, moving to another cell looks up the counterparts of the
        // new line at once.
        connect(g, &QTableWidget::currentCellChanged, this, [this, g] {
            bankClicked_ = g == MsGrid2;
            if (refPressed()) guarded([this] { ShowCounterpart(); });
        });
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g] {
            bankClicked_ = g == MsGrid2;
            PopupRightMenu(this, {QStringLiteral("bankcheck"), QStringLiteral("bankuncheck"), QStringLiteral("se4"), QStringLiteral("filt"),
                                  QStringLiteral("ref"), QStringLiteral("se5"), QStringLiteral("check"), QStringLiteral("se7"),
                                  QStringLiteral("help"), QStringLiteral("exit")});
        });
    }
    // The grids get a container of their own so that relayout can exchange the arrangement without
    // touching the toolbar and the status line.
    body_ = new QWidget(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Toolbar1);
    auto* status = new QHBoxLayout;
    status->addWidget(Label5, 1);
    status->addWidget(Command1);
    v->addLayout(status);
    v->addWidget(body_, 1);
    relayout();
    escCloses(this);
    resize(1240, 680);
}

frmYHDZNew::~frmYHDZNew()
{
    // Covers a window that is deleted without having been closed. After a normal close locked_ is
    // false and taskId_ empty, so nothing is released twice.
    if (locked_) sys_.LockCode(acc_.code, 0, kWorkbenchId);
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0, &sys_);
}

void frmYHDZNew::closeEvent(QCloseEvent* e)
{
    if (matching_) {
        // The account stays locked until the run's transaction has ended: the run is asked to
        // stop, and the window closes once it has.
        closeAfterRun_ = true;
        // Stopping goes through the progress window's own button, as if the operator had pressed
        // it. When the button is disabled already, the close just waits for the run to end.
        if (auto* p = qobject_cast<common::frmUpgradeProgress*>(runProgress_.data()); p && p->cmdStop->isEnabled()) p->cmdStop->click();
        e->ignore();
        return;
    }
    // Released here and not left to the destructor, because a window deleted on close goes later,
    // from the event loop. Clearing the two members afterwards tells the destructor that the work
    // is done.
    if (locked_) sys_.LockCode(acc_.code, 0, kWorkbenchId);
    locked_ = false;
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0, &sys_);
    taskId_.clear();
    e->accept();
}

template <class F>
void frmYHDZNew::guarded(F f)
{
    // A run in progress owns the account's lines and the information line. A command arriving
    // meanwhile is dropped, not queued.
    if (matching_) return;
    try {
        f();
    } catch (const std::exception& e) {
        // Loading and matching switch the toolbar off before work that can throw. Without this
        // line an error would leave the window with its buttons dead.
        Toolbar1->setEnabled(true);
        showError(e, this);
    }
}

void frmYHDZNew::relayout()
{
    // A widget takes one layout at a time, so the old one has to go before a new one is set.
    // Deleting a layout spares the widgets in it, since they belong to body_. On the first call
    // there is none, and deleting null does nothing.
    delete body_->layout();
    auto titled = [this](QTableWidget* g, const QString& title, const QString& name) {
        // The heading is looked up by its object name and used again, so switching the arrangement
        // back and forth does not pile up labels.
        QLabel* t = body_->findChild<QLabel*>(name);
        if (!t) {
            t = new QLabel(title, body_);
            t->setObjectName(name);
            t->setAlignment(Qt::AlignCenter);
            t->setStyleSheet(QStringLiteral("font-weight: bold; padding: 3px"));
        }
        auto* box = new QVBoxLayout;
        box->addWidget(t);
        box->addWidget(g, 1);
        return box;
    };
    QBoxLayout* l = stacked_ ? static_cast<QBoxLayout*>(new QVBoxLayout(body_)) : static_cast<QBoxLayout*>(new QHBoxLayout(body_));
    l->setContentsMargins(0, 0, 0, 0);
    // Side by side the company grid gets three parts of the width against two, having nine columns
    // against six. One above the other the two share the height equally.
    l->addLayout(titled(MSGrid1, QStringLiteral("单位日记账"), QStringLiteral("Picture2")), stacked_ ? 1 : 3);
    l->addLayout(titled(MsGrid2, QStringLiteral("银行对账单"), QStringLiteral("Picture3")), stacked_ ? 1 : 2);
}

void frmYHDZNew::fillGrid(bool bankSide, const QVector<RecLine>& lines)
{
    QTableWidget* g = bankSide ? MsGrid2 : MSGrid1;
    // Painting is held back while the rows are built, because a repaint for each new cell would
    // slow down a long list.
    g->setUpdatesEnabled(false);
    // Going through zero rows drops the old cells together with their hidden state and colours. A
    // row hidden by an earlier filter is therefore visible again after a reload.
    g->setRowCount(0);
    g->setRowCount(int(lines.size()));
    const auto c = Qt::AlignHCenter;
    const auto r = Qt::AlignRight;
    for (int i = 0; i < lines.size(); ++i) {
        const RecLine& l = lines[i];
        // The information line names the line being read (it is drawn every 250 lines).
        if (i % 250 == 0) {
            if (bankSide) {
                bool numeric = false;
                // A bill number made of digits is padded to four places, so 37 reads 0037. A
                // number with other signs in it is shown as it stands.
                const qlonglong n = l.bill.trimmed().toLongLong(&numeric);
                Label5->setText(QStringLiteral("正在调入：") + l.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 的 ") + l.settle
                                + QStringLiteral(" - ") + (numeric ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : l.bill)
                                + QStringLiteral(" 号银行对账单..."));
            } else {
                Label5->setText(QStringLiteral("正在调入：") + l.date.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("的 ") + l.sign
                                + QStringLiteral(" - ") + QStringLiteral("%1").arg(l.voucherNo, 4, 10, QLatin1Char('0'))
                                + QStringLiteral(" 号凭证..."));
            }
            // Painted at once, since the loop does not return to the event loop and an ordinary
            // update would appear only after the last line.
            Label5->repaint();
        }
        QList<QTableWidgetItem*> items;
        // The grid texts come from the same structure that filterGrid later rebuilds from the
        // cells. The filter compares texts, so both have to keep to one form.
        const BankRowText t = bankRowText(l);
        if (bankSide) {
            items = {cell(t.date, c), cell(t.settle, c), cell(t.bill, c), cell(t.direction, c), cell(t.amount, r), cell(t.tick, c)};
        } else {
            // The company grid has the bill date after the voucher date, which moves the columns
            // shared with the bank grid one to the right; voucher number and digest follow at the
            // end. Voucher 12 is shown as the type, a hyphen and 0012.
            items = {cell(t.date, c), cell(dateText(l.billDate), c), cell(t.settle, c), cell(t.bill, c), cell(t.direction, r),
                     cell(t.amount, r), cell(t.tick, c),
                     cell(l.sign + QLatin1Char('-') + QStringLiteral("%1").arg(l.voucherNo, 4, 10, QLatin1Char('0')), c),
                     cell(l.digest, Qt::AlignLeft)};
        }
        for (int k = 0; k < items.size(); ++k) {
            if (l.tick > 0) items[k]->setBackground(glMarkColor);
            g->setItem(i, k, items[k]);
        }
        // The row carries its own id and tick, so commands do not depend on its position in the
        // vector it was loaded from.
        items[0]->setData(kIdRole, l.id);
        items[0]->setData(kTickRole, l.tick);
        items[bankSide ? 5 : 6]->setForeground(Qt::red);
    }
    g->setUpdatesEnabled(true);
}

void frmYHDZNew::LoadData()
{
    // The account is read again each time because its settings change under the window: a matching
    // run stores a new cut-off on it, and the loading functions take the account's start and kind
    // of amount from here.
    acc_ = readBankAccount(sys_, acc_.code);
    // Off while the grids are being replaced. If a load throws inside a command, guarded switches
    // the toolbar on again.
    Toolbar1->setEnabled(false);
    fillGrid(false, loadCompanyLines(*sys_.AccConn(), acc_, range_, showTicked_));
    fillGrid(true, loadBankLines(*sys_.AccConn(), acc_, range_, showTicked_));
    Label5->setText(QStringLiteral("科目：") + acc_.code + QLatin1Char('(') + acc_.name + QLatin1Char(')'));
    Toolbar1->setEnabled(true);
    // The grids show every line of the reload: a compare left pressed comes up with it (the
    // conditions stay for the next filter or compare).
    if (refPressed()) Toolbar1->findChild<QAction*>(QStringLiteral("ref"))->setChecked(false);
}

bool frmYHDZNew::refPressed() const
{
    const auto* ref = Toolbar1->findChild<QAction*>(QStringLiteral("ref"));
    return ref && ref->isChecked();
}

// Asks for the rules, runs the matching with a progress window and reloads both grids, whatever
// the result. The matching itself is one transaction, so the reload shows either its whole result
// or the state before it.
void frmYHDZNew::AutoBankCheck()
{
    frmYHDZAuto dlg(acc_.debitDir, this);
    if (dlg.exec() != QDialog::Accepted) return;
    const auto sayGone = [this] {
        ui::MsgBox(QStringLiteral("科目库中找不到编码=") + acc_.code + QStringLiteral(" 的科目。"), ui::vbOKOnly, kMsgTitle, this);
    };
    // Checked before the progress window appears, to answer the common case early. autoMatch
    // checks once more within its transaction, which covers an account that disappears in between.
    if (!readBankAccount(sys_, acc_.code).found) {
        sayGone();
        return;
    }
    Toolbar1->setEnabled(false);
    Label5->setText(QStringLiteral("正在对帐..."));
    // Progress with a stop button; a stopped run keeps nothing of itself.
    common::frmUpgradeProgress progress(this);
    progress.setObjectName(QStringLiteral("frmYHDZProgress"));
    progress.setWindowTitle(QStringLiteral("自动对账"));
    progress.lblMsg->setText(QStringLiteral("正在对账，请等待...(如数据量大则时间较长)"));
    progress.show();
    // Marks the run for as long as the rest of the function lasts, the reload included, and
    // removes the mark on any way out, an exception too. A close asked for during the run is
    // queued and not done here, because closing now would act on the window while one of its own
    // functions is still running.
    struct Running {
        frmYHDZNew* w;
        explicit Running(frmYHDZNew* x, QDialog* p) : w(x)
        {
            w->matching_ = true;
            w->runProgress_ = p;
        }
        ~Running()
        {
            w->matching_ = false;
            if (w->closeAfterRun_) QMetaObject::invokeMethod(w, [w = w] { ui::closeWholeWindow(w); }, Qt::QueuedConnection);
        }
    } running(this, &progress);
    MatchResult r;
    try {
        // The first callback passes the operator's wish to stop to the matching: false from step
        // ends the run and rolls it back. The second one just writes the line or group reached
        // into the information line.
        r = autoMatch(sys_, acc_, range_, dlg.rules(), [&progress](int done, int total) { return progress.step(done, total); },
                      [this](bool groups, int n) {
                          Label5->setText((groups ? QStringLiteral("多对多对帐...第") : QStringLiteral("正在对帐...第")) + QString::number(n)
                                          + QStringLiteral("条"));
                          Label5->repaint();
                      });
    } catch (...) {
        // The progress window goes first, then the grids are read again so that they show what the
        // database holds after the rollback. The exception travels on to guarded for its message.
        progress.hide();
        LoadData();
        throw;
    }
    progress.hide();
    LoadData();
    if (r.accountGone) {
        // Gone between the check above and the run: the run wrote nothing.
        sayGone();
        return;
    }
    if (r.stopped) {
        // Added after the reload, because LoadData writes the account into this label and would
        // wipe out an earlier text.
        Label5->setText(Label5->text() + QStringLiteral("    自动对账已停止，本次未做任何勾对"));
        return;
    }
    // The two counts may differ, as a bill-number group can join unequal numbers of lines. One
    // pair and one group of 2 company lines against 3 statement lines give 1 + 2 = 3 and 1 + 3 =
    // 4.
    Label5->setText(Label5->text() + QStringLiteral("    本次勾对：单位日记账 %1 笔，银行对账单 %2 笔").arg(r.companyTicked).arg(r.bankTicked));
}

void frmYHDZNew::UnAuto()
{
    frmYhUnAuto dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The question stands with No as its default, so a careless Enter does not clear ticks.
    // MonthText counts from 0, hence month 3 is asked for as 2.
    if (ui::MsgBox(QStringLiteral("是否确认取消当前银行科目的对账标志到 ") + sys_.Periods().MonthText(dlg.month() - 1) + QStringLiteral(" ？"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("反对账确认"), this)
        != ui::vbYes)
        return;
    // The information line names the side being cleared; the engine clears both in one go.
    try {
        // The number in the text is that of the rows in the grid, given as a measure of the work;
        // it is not the number of ticks cleared, which may reach beyond the lines shown.
        unreconcile(*sys_.AccConn(), acc_.code, dlg.month(), dlg.kind(), [this](bool bankSide) {
            Label5->setText(bankSide ? QStringLiteral("正在取消银行对账单...") + QString::number(MsGrid2->rowCount())
                                     : QStringLiteral("正在取消单位日记账...") + QString::number(MSGrid1->rowCount()));
            Label5->repaint();
        });
    } catch (...) {
        // Reloads after a failure too, so the grids and the information line do not stay in the
        // middle of the work. The error itself is shown by guarded.
        LoadData();
        throw;
    }
    LoadData();
}

void frmYHDZNew::BalanceCheck()
{
    // The direction of the statement decides which of its columns counts as receipts, so it is
    // read afresh. The totals take in the ticked lines of any month, not just those in the grids.
    acc_ = readBankAccount(sys_, acc_.code);
    frmYHDZCheck dlg(balanceCheck(*sys_.AccConn(), acc_), acc_.debitDir, this);
    dlg.exec();
}

// Switches the tick of the current line. toggleTick gets the tick that the row shows, so a line
// ticked or cleared by someone else is refused instead of being switched the wrong way; the grids
// are then loaded again. A line that no longer exists brings a message and leaves the grid alone.
void frmYHDZNew::TickRow(bool bankSide)
{
    QTableWidget* g = bankSide ? MsGrid2 : MSGrid1;
    const int row = g->currentRow();
    if (row < 0) return;
    QTableWidgetItem* first = g->item(row, 0);
    const qint64 id = first->data(kIdRole).toLongLong();
    const int shown = first->data(kTickRole).toInt();
    int now = 0;
    switch (toggleTick(sys_, bankSide, id, shown, now)) {
    case TickOutcome::Missing:
        ui::MsgBox((bankSide ? QStringLiteral("银行对账单中索引不到 id=") : QStringLiteral("单位日记账中索引不到 id=")) + QString::number(id)
                       + QStringLiteral(" 的记录"),
                   ui::vbOKOnly, kMsgTitle, this);
        return;
    case TickOutcome::Changed:
        ui::MsgBox(QStringLiteral("这一行已被其他操作修改，请重新对账。"), ui::vbExclamation, kMsgTitle, this);
        LoadData();
        return;
    case TickOutcome::Done: break;
    }
    // The row is brought up to date in place, which keeps the position and any filter. The new
    // tick has to be stored with it, since the next switch compares against it. A line ticked
    // while ticked lines are left out stays visible until the next load.
    first->setData(kTickRole, now);
    g->item(row, bankSide ? 5 : 6)->setText(tickMark(now));
    for (int c = 0; c < g->columnCount(); ++c) g->item(row, c)->setBackground(now > 0 ? QBrush(glMarkColor) : QBrush(Qt::white));
}

void frmYHDZNew::FilterRows()
{
    // Switched on before the dialog is filled, so the operator finds the conditions active and not
    // in the state left by the last cancelled filter.
    filter.on = true;
    frmYHFilter dlg(sys_, 4, this);
    dlg.preset(filter);
    if (dlg.exec() != QDialog::Accepted) return;
    const BankFilterConds typed = dlg.conditions();
    // Active conditions replace the kept ones as a whole.
    if (typed.on) {
        filter = typed;
    } else {
        // "取消过滤": the settlement list and the kind of tick are kept for a later compare.
        filter.on = false;
        filter.settles = typed.settles;
        filter.blankSettle = typed.blankSettle;
        filter.tickKind = typed.tickKind;
    }
    // The filter applies to the grid used last; the other one keeps the rows it shows.
    bankClicked_ ? FilterYhRows() : FilterQyRows();
}

void frmYHDZNew::FilterQyRows() { filterGrid(false); }
void frmYHDZNew::FilterYhRows() { filterGrid(true); }

void frmYHDZNew::filterGrid(bool bankSide)
{
    QTableWidget* g = bankSide ? MsGrid2 : MSGrid1;
    // Columns of date, settlement, bill, direction, amount and tick.
    const int k = bankSide ? 0 : 1;
    g->setUpdatesEnabled(false);
    for (int r = 0; r < g->rowCount(); ++r) {
        // Puts the row together again from its cell texts. With k = 1 the company grid is read at
        // columns 0, 2, 3, 4, 5 and 6, passing over the bill date at 1; with k = 0 the bank grid
        // is read at 0 to 5.
        const BankRowText row{g->item(r, 0)->text(), g->item(r, 1 + k)->text(), g->item(r, 2 + k)->text(),
                              g->item(r, 3 + k)->text(), g->item(r, 4 + k)->text(), g->item(r, 5 + k)->text()};
        // Rows are hidden, not removed, so their ids and ticks stay available and ShowAllRows can
        // bring them back without the database.
        g->setRowHidden(r, !bankRowPasses(filter, row));
    }
    g->setUpdatesEnabled(true);
}

void frmYHDZNew::ToggleRef()
{
    // The button has changed its state before this runs, so what is read here is the new state.
    if (refPressed()) ShowCounterpart();
    else ShowAllRows();
}

// The other grid shows only the possible counterparts of the current line: the same bill
// number when the bill column is current, else the facing direction and the same amount.
// The settlement list and the kind of tick of the last filter stay in force.
void frmYHDZNew::ShowCounterpart()
{
    // The line compared is taken from the grid used last, and the filter is then applied to the
    // opposite one. Without a current line nothing is changed.
    QTableWidget* from = bankClicked_ ? MsGrid2 : MSGrid1;
    const int row = from->currentRow();
    if (row < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int k = bankClicked_ ? 0 : 1;
    filter.on = true;
    filter.startDate.clear();
    filter.endDate.clear();
    filter.settles.clear();
    filter.bill.clear();
    // With k the bill column is 2 in the bank grid and 3 in the company grid. Here the number
    // alone has to agree, so direction and amount are taken out of the filter: one bill may be
    // settled by several lines with other amounts.
    if (from->currentColumn() == 2 + k) {
        filter.bill = from->item(row, 2 + k)->text().trimmed();
        filter.direction = 0;
        filter.amount.clear();
    } else {
        // The statement faces the company side in the opposite column unless it keeps its
        // balance on the debit side.
        const QString same = acc_.debitDir ? QStringLiteral("借") : QStringLiteral("贷");
        // 1 asks for debit lines and 2 for credit lines on the other side. With debitDir false a
        // line marked 借 differs from 贷 and gives 2, so credits are looked for. With debitDir true
        // the same line equals 借 and gives 1, so debits are.
        filter.direction = from->item(row, 3 + k)->text() == same ? 1 : 2;
        filter.amount = from->item(row, 4 + k)->text();
    }
    bankClicked_ ? FilterQyRows() : FilterYhRows();
    // Direction and amount belong to this one comparison. Left in place they would turn up as
    // conditions the next time the filter dialog is opened.
    filter.direction = 0;
    filter.amount.clear();
    QApplication::restoreOverrideCursor();
}

void frmYHDZNew::ShowAllRows()
{
    // Switches the filter off but keeps its conditions, so a later filter can start from them.
    filter.on = false;
    for (QTableWidget* g : {MSGrid1, MsGrid2})
        for (int r = 0; r < g->rowCount(); ++r) g->setRowHidden(r, false);
}

bool frmYHDZNew::eventFilter(QObject* o, QEvent* e)
{
    // Space ticks the line when the tick column is current. In either grid the key is consumed
    // even in other columns, so the table does not use it for its selection.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        for (QTableWidget* g : {MSGrid1, MsGrid2}) {
            if (o != g) continue;
            const bool bank = g == MsGrid2;
            if (g->currentColumn() == (bank ? 5 : 6)) guarded([this, bank] { TickRow(bank); }); // not while matching
            return true;
        }
    }
    // A press on the cell that is current already raises no currentCellChanged. Recording the side
    // at the press makes the filter follow the click in that case too.
    if (e->type() == QEvent::MouseButtonPress) bankClicked_ = o == MsGrid2->viewport();
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- adjustment statements

namespace {
// The length of this list sets the number of columns. The six empty headings belong to hidden
// columns, and print and export use the first five.
const QStringList kTjHeads = {QStringLiteral("银行科目（账户）"), QStringLiteral("对账截止日期"), QStringLiteral("单位账账面余额"),
                              QStringLiteral("对账单账面余额"), QStringLiteral("调整后存款余额"), {}, {}, {}, {}, {}, {}};
}

frmYETJB::frmYETJB(SysObject& sys, QWidget* parent) : QWidget(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYETJB"));
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::bindHelpKey(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto guard = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                showError(e, this);
            }
        };
    };
    RTPrn1 = printControl(this);
    // The toolbar and the right-click menu both run these registered commands by name, so a
    // command has one implementation and one place where its errors are caught.
    registerCommand(QStringLiteral("rSetup"), guard([this] { books::BookPrintSetup(*RTPrn1, QStringLiteral("GLYhYeDjb")); }));
    registerCommand(QStringLiteral("rPrint"), guard([this] { PrintTjb(1); }));
    registerCommand(QStringLiteral("rPreview"), guard([this] { PrintTjb(2); }));
    registerCommand(QStringLiteral("rDataOut"), guard([this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("数据输出"), QStringLiteral("余额调节表.xlsx"),
                                                          QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
        if (!path.isEmpty()) OutputTo(path);
    }));
    registerCommand(QStringLiteral("rView3"), guard([this] { ShowStatement(); }));
    registerCommand(QStringLiteral("rHelp"), [this] { sendHelpKey(this); });
    registerCommand(QStringLiteral("rExit"), [this] { ui::closeWholeWindow(this); });
    // Maps toolbar keys to command names. It is static, so the toolbar's handler can use it
    // without a copy after the constructor has returned.
    static const QHash<QString, QString> commandOf{{QStringLiteral("setup"), QStringLiteral("rSetup")}, {QStringLiteral("print"), QStringLiteral("rPrint")},
                                                   {QStringLiteral("preview"), QStringLiteral("rPreview")}, {QStringLiteral("dout"), QStringLiteral("rDataOut")},
                                                   {QStringLiteral("view"), QStringLiteral("rView3")},   {QStringLiteral("help"), QStringLiteral("rHelp")},
                                                   {QStringLiteral("exit"), QStringLiteral("rExit")}};
    ui::fillToolbar(Toolbar1,
                    {{QStringLiteral("setup"), QStringLiteral("设置"), QStringLiteral("打印设置"), 263},
                     {QStringLiteral("print"), QStringLiteral("打印"), {}, 141},
                     {QStringLiteral("preview"), QStringLiteral("预览"), {}, 140},
                     {QStringLiteral("dout"), QStringLiteral("输出"), QStringLiteral("数据输出"), 235},
                     {},
                     {QStringLiteral("view"), QStringLiteral("查看"), {}, 204},
                     {},
                     {QStringLiteral("help"), QStringLiteral("帮助"), {}, 125},
                     {QStringLiteral("exit"), QStringLiteral("退出"), {}, 118}},
                    [this](const QString& key) { runCommand(commandOf.value(key)); });
    nameButtonCommands(Toolbar1, commandOf);
    QAction* view = ui::toolButton(Toolbar1, QStringLiteral("view"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto rightMenu = [this] {
        PopupRightMenu(this, {QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                              QStringLiteral("se1"), QStringLiteral("view3"), QStringLiteral("se9"), QStringLiteral("help"),
                              QStringLiteral("exit")});
    };
    connect(this, &QWidget::customContextMenuRequested, this, rightMenu);

    MSGrid1 = grid(QStringLiteral("MSGrid1"), kTjHeads, this);
    const int widths[] = {220, 100, 140, 140, 140};
    for (int i = 0; i < 5; ++i) MSGrid1->setColumnWidth(i, widths[i]);
    // The hidden columns carry the sums of the outstanding items and both adjusted balances. The
    // statement window does not read them; it works from rows.
    for (int i = 5; i < 11; ++i) MSGrid1->setColumnHidden(i, true);
    connect(MSGrid1, &QTableWidget::cellDoubleClicked, this, guard([this] { ShowStatement(); }));
    MSGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MSGrid1, &QWidget::customContextMenuRequested, this, rightMenu);
    for (const auto& [code, name] : bankAccounts(*sys.AccConn())) {
        // The accounts of the operator's rights only, as each account's statement asks them.
        if (!MayReadAccount(sys, code)) continue;
        const AdjustRow r = adjustRow(sys, code);
        // rows and the grid grow in step, so grid row i belongs to rows[i]. ShowStatement relies
        // on that: sorting the grid or leaving a row out of one of them would open the statement
        // of another account.
        rows.append(r);
        const int i = MSGrid1->rowCount();
        MSGrid1->insertRow(i);
        // When the two adjusted balances differ, the fifth column says 不平衡 in place of an amount.
        // Both values remain in the last two hidden columns.
        const QString texts[] = {r.name + QLatin1Char('(') + r.code + QLatin1Char(')'), dateText(r.cutoff), amountText(r.bq), amountText(r.by),
                                 r.balanced() ? amountText(r.tq) : QStringLiteral("不平衡"), amountText(r.uqd), amountText(r.uqc),
                                 amountText(r.uyd), amountText(r.uyc), amountText(r.tq), amountText(r.ty)};
        for (int c = 0; c < 11; ++c) MSGrid1->setItem(i, c, cell(texts[c], c == 0 ? Qt::AlignLeft : (c == 1 ? Qt::AlignHCenter : Qt::AlignRight)));
    }
    view->setEnabled(!rows.isEmpty());
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Toolbar1);
    v->addWidget(MSGrid1, 1);
    escCloses(this);
    resize(900, 420);
}

frmYETJB::~frmYETJB()
{
    // This window holds a task but no lock, so that is all it has to give back.
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0, &sys_);
}

void frmYETJB::ShowStatement()
{
    if (rows.isEmpty()) return;
    const int row = MSGrid1->currentRow();
    if (row < 0 || row >= rows.size()) {
        ui::MsgBox(QStringLiteral("请先选择一个银行科目。"), ui::vbOKOnly, kMsgTitle, this);
        return;
    }
    // The statement gets the figures read when this window was built. It does not query them
    // again, so the overview and the statement agree with each other even if lines were ticked
    // since.
    frmYETJB1 dlg(sys_, rows[row], this);
    dlg.exec();
}

void frmYETJB::OutputTo(const QString& path)
{
    print::ExportTable t;
    // The fifth column is exported as text because it may hold 不平衡 instead of an amount.
    t.cols = {{QStringLiteral("银行科目(账户)"), print::kindText, 40}, {QStringLiteral("对账截止日期"), print::kindDate, 10},
              {QStringLiteral("单位账账面余额"), print::kindCurrency, 16}, {QStringLiteral("对账单账面余额"), print::kindCurrency, 16},
              {QStringLiteral("调整后存款余额"), print::kindText, 20}};
    for (int r = 0; r < MSGrid1->rowCount(); ++r) {
        QStringList cells;
        // The cells are taken as they are shown, the first five columns only, so the file repeats
        // what is on screen.
        for (int c = 0; c < 5; ++c) cells << MSGrid1->item(r, c)->text();
        t.rows << cells;
    }
    const QString err = print::writeExport(path, t);
    if (!err.isEmpty()) ui::MsgBox(err, ui::vbExclamation, kMsgTitle, this);
}

long frmYETJB::PrintTjb(int action, const QString& pdf)
{
    print::PrintTableData body(5, 1);
    body.addRow(kTjHeads.mid(0, 5), 480);
    for (int r = 0; r < MSGrid1->rowCount(); ++r) {
        // Printed from the grid's texts, not from rows, so the paper carries the word for an
        // unbalanced account just as the screen does.
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << MSGrid1->item(r, c)->text();
        body.addRow(cells, 300);
    }
    const int widths[] = {2500, 1200, 2000, 2000, 2000};
    for (int c = 0; c < 5; ++c) {
        body.setColWidth(c, widths[c]);
        body.setColAlignment(c, c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : c == 1 ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter));
    }
    return printBankReport(sys_, *RTPrn1, body, QStringLiteral("GLYhYeDjb"), {{QStringLiteral("Header"), QStringLiteral("余额调节表")}}, action, pdf);
}

frmYETJB1::frmYETJB1(SysObject& sys, const AdjustRow& r, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmYETJB1"));
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    auto label = [this](const QString& name, const QString& text, Qt::Alignment a = Qt::AlignLeft) { return namedLabel(this, name, text, a); };
    const auto R = Qt::AlignRight;
    Label12 = label(QStringLiteral("Label12"), r.name + QLatin1Char('(') + r.code + QLatin1Char(')'));
    Label20 = label(QStringLiteral("Label20"), dateText(r.cutoff));
    Label21 = label(QStringLiteral("Label21"), amountText(r.bq), R);
    // What the bank has booked and the company has not belongs on the company side. bankReceived
    // and bankPaid pick the statement's debits or credits according to the account's direction.
    // The bank side below takes the company's open debits and credits directly, as their meaning
    // does not change.
    Label16 = label(QStringLiteral("Label16"), amountText(r.bankReceived()), R);
    Label17 = label(QStringLiteral("Label17"), amountText(r.bankPaid()), R);
    Label14 = label(QStringLiteral("Label14"), amountText(r.tq), R);
    Label22 = label(QStringLiteral("Label22"), amountText(r.by), R);
    Label18 = label(QStringLiteral("Label18"), amountText(r.uqd), R);
    Label19 = label(QStringLiteral("Label19"), amountText(r.uqc), R);
    Label15 = label(QStringLiteral("Label15"), amountText(r.ty), R);
    auto* head = new QGridLayout;
    head->addWidget(label(QStringLiteral("Label11"), QStringLiteral("银行账户：")), 0, 0);
    head->addWidget(Label12, 0, 1);
    head->addWidget(label(QStringLiteral("Label13"), QStringLiteral("对账截止日期：")), 1, 0);
    head->addWidget(Label20, 1, 1);
    auto* frame = twoSidedFrame(this, QStringLiteral("账面余额"), {Label21, Label16, Label17, Label14, Label22, Label18, Label19, Label15});
    for (QLabel* l : {Label14, Label15}) l->setStyleSheet(QStringLiteral("font-weight: bold"));
    head->setColumnStretch(1, 1);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Reads the labels at the time of the call, so print and export carry the figures on display.
    // The flag just chooses the form of the captions.
    auto figures = [this](bool printed) {
        return twoSided(Label21->text(), Label16->text(), Label17->text(), Label14->text(), Label22->text(), Label18->text(),
                        Label19->text(), Label15->text(), QStringLiteral("调整前余额："), printed);
    };
    RTPrn1 = printControl(this);
    print_ = [this, figures](int action, const QString& pdf) {
        return printStatement(sys_, *RTPrn1, figures(true), QStringLiteral("GLYhYeDjbMx"), QStringLiteral("余额调节表"), Label12->text(),
                              QStringLiteral("对账截止日期：") + Label20->text(), action, pdf);
    };
    // Filled by position: the empty member is the direction, which this window does not offer, and
    // the last one is the detail command.
    statementCommands(this, Toolbar1,
                      {guardedBy(this, [this] { books::BookPrintSetup(*RTPrn1, QStringLiteral("GLYhYeDjbMx")); }),
                       guardedBy(this, [this] { PrintTjbMx(1); }), guardedBy(this, [this] { PrintTjbMx(2); }),
                       guardedBy(this, [this, figures] { outputTwoSided(figures(false), this, QStringLiteral("余额调节表.xlsx")); }),
                       {}, QStringLiteral("预览"),
                       // the outstanding items behind these figures, in a window of their own
                       guardedBy(this, [this, r] {
                           // When the detail window has opened, this dialog closes and makes way
                           // for it; otherwise it stays. r is captured by value, because the
                           // constructor's reference may be gone by the time the button is
                           // pressed.
                           if (openDetailStatement(sys_, r)) accept();
                       })});
    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addLayout(head);
    v->addWidget(frame);
    v->addStretch(1);
}

long frmYETJB1::PrintTjbMx(int action, const QString& pdf) { return print_(action, pdf); }

// ---------------------------------------------------------------- opening

namespace {
// The task id of the opening window and also the name of its account lock, so taking and releasing
// have to use this same constant.
const QString kOpeningId = QStringLiteral("GL040701");
QString directionText(bool debit) { return debit ? QStringLiteral("对账单余额方向为借方") : QStringLiteral("对账单余额方向为贷方"); }
} // namespace

frmYHDZQCNew::frmYHDZQCNew(SysObject& sys, const QString& code, QWidget* parent) : QDialog(parent), sys_(sys), code_(code)
{
    setObjectName(QStringLiteral("frmYHDZQCNew"));
    setWindowTitle(QStringLiteral("银行对账期初"));
    auto label = [this](const QString& name, const QString& text, Qt::Alignment a = Qt::AlignLeft) { return namedLabel(this, name, text, a); };
    const auto R = Qt::AlignRight;
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Refers to boxes and labels that are created further down. That works because the function
    // runs on a command, after the constructor has finished; it must not be called while the
    // window is being built.
    auto figures = [this](bool printed) {
        return twoSided(Text1->text(), Label16->text(), Label17->text(), Label14->text(), Text5->text(), Label18->text(), Label19->text(),
                        Label15->text(), QStringLiteral("调整前余额："), printed);
    };
    RTPrn1 = printControl(this);
    print_ = [this, figures](int action, const QString& pdf) {
        return printStatement(sys_, *RTPrn1, figures(true), QStringLiteral("GLYhQc"), QStringLiteral("银行对账期初"), Label12->text(),
                              QStringLiteral("启用日期：") + text11->text(), action, pdf);
    };
    statementCommands(this, Toolbar1,
                      {guardedBy(this, [this] { books::BookPrintSetup(*RTPrn1, QStringLiteral("GLYhQc")); }),
                       guardedBy(this, [this] { PrintQc(1); }), guardedBy(this, [this] { PrintQc(2); }),
                       guardedBy(this, [this, figures] {
                           // What is exported has to be stored first. A refused save has given its
                           // message already, so the output simply does not take place.
                           if (SaveQc()) outputTwoSided(figures(false), this, QStringLiteral("银行对账期初.xlsx"));
                       }),
                       guardedBy(this, [this] { ChangeBankDc(); }), QStringLiteral("打印预览"), {}});

    Label12 = label(QStringLiteral("Label12"), {});
    text11 = new QLineEdit(this);
    text11->setObjectName(QStringLiteral("text11"));
    text11->setMaximumWidth(120);
    Text2 = label(QStringLiteral("Text2"), {});
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text5 = new QLineEdit(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    // A committed balance or start date is stored at once and the adjusted balances follow.
    // The box losing its focus to the message of that save commits nothing more, and neither
    // does a box of an account known to be gone (it has been said).
    const auto commit = [this] {
        // The first flag stops a commit from starting within another one: the message box of a
        // refused save takes the focus from the box, which fires editingFinished again.
        if (committing_ || accountGone_) return;
        committing_ = true;
        // Assumes the refusal and withdraws it after the save and the reload have both succeeded,
        // so an exception counts as refused as well. keyPressEvent reads the flag to decide
        // whether Return may leave the box.
        refused_ = true;
        try {
            if (SaveQc()) {
                LoadData();
                refused_ = false;
            }
        } catch (...) {
            // Has to be reset on this way too; otherwise no later entry would be committed.
            committing_ = false;
            throw;
        }
        committing_ = false;
    };
    for (QLineEdit* t : {Text1, Text5}) {
        installMoneyKeyPress(t);
        t->setAlignment(Qt::AlignRight);
        t->setMaximumWidth(160);
        // editingFinished comes on Return as well as on leaving the box, so a typed amount is
        // stored without a save button.
        connect(t, &QLineEdit::editingFinished, this, guardedBy(this, commit));
    }
    connect(text11, &QLineEdit::editingFinished, this, guardedBy(this, commit));
    // The calendar of the start date and the calculators of the two balances: what they give
    // is committed as a typed value is.
    Command3 = LookupButton(this, "Command3", [this, commit] {
        PickDate(text11);
        commit();
    });
    Command4 = LookupButton(this, "Command4", [this, commit] {
        // Commits when the calculator reports that it has given a value; closing it without one
        // leaves the stored balance untouched.
        if (ui::CalculatorPopup(Text1)) commit();
    });
    Command5 = LookupButton(this, "Command5", [this, commit] {
        if (ui::CalculatorPopup(Text5)) commit();
    });
    Command3->setToolTip(QStringLiteral("日历"));
    for (QPushButton* b : {Command4, Command5}) b->setToolTip(QStringLiteral("计算器"));
    Label16 = label(QStringLiteral("Label16"), {}, R);
    Label17 = label(QStringLiteral("Label17"), {}, R);
    Label14 = label(QStringLiteral("Label14"), {}, R);
    Label18 = label(QStringLiteral("Label18"), {}, R);
    Label19 = label(QStringLiteral("Label19"), {}, R);
    Label15 = label(QStringLiteral("Label15"), {}, R);
    for (QLabel* l : {Label14, Label15}) l->setStyleSheet(QStringLiteral("font-weight: bold"));

    auto* head = new QGridLayout;
    head->addWidget(label(QStringLiteral("Label11"), QStringLiteral("科目：")), 0, 0);
    head->addWidget(Label12, 0, 1, 1, 2);
    head->addWidget(label(QStringLiteral("Label13"), QStringLiteral("启用日期：")), 1, 0);
    auto* start = new QHBoxLayout;
    start->addWidget(text11);
    start->addWidget(Command3);
    start->addStretch(1);
    head->addLayout(start, 1, 1);
    head->addWidget(Text2, 1, 2, R);
    head->setColumnStretch(2, 1);
    auto* frame = twoSidedFrame(this, QStringLiteral("调整前余额"),
                                {WithButton(this, Text1, Command4), Label16, Label17, Label14, WithButton(this, Text5, Command5), Label18, Label19, Label15});
    // The opening items of each side: stored first, then shown, then the sums read again.
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("对账单期初未达项"), this);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("日记账期初未达项"), this);
    // Stores the window first, because the list of opening items works with the start date read
    // back from the account. The button is off while its list is open, so that list cannot be
    // started twice, and it is switched on again after an error too. The reload at the end brings
    // in the sums of the changed items.
    const auto openItems = [this](QPushButton* b, bool bankSide) {
        if (!SaveQc()) return;
        b->setEnabled(false);
        const BankAccount a = readBankAccount(sys_, code_);
        try {
            if (bankSide) openBankOpeningItems(sys_, code_, a.start, this);
            else openCompanyOpeningItems(sys_, code_, a.start, sys_.KmField(code_, 10).toString().trimmed(), this);
        } catch (...) {
            b->setEnabled(true);
            throw;
        }
        b->setEnabled(true);
        raise();
        LoadData();
    };
    // Return in a box commits the box and presses no item button; on an item button it presses that one.
    auto* returnPresses = new ui::ReturnPressesButton(this);
    for (QPushButton* b : {Command1, Command2}) {
        // Takes back what button() had set. With autoDefault on, Return in an amount box could
        // press one of these buttons and open a list of items.
        b->setAutoDefault(false);
        b->installEventFilter(returnPresses);
    }
    connect(Command1, &QPushButton::clicked, this, guardedBy(this, [this, openItems] { openItems(Command1, true); }));
    connect(Command2, &QPushButton::clicked, this, guardedBy(this, [this, openItems] { openItems(Command2, false); }));
    auto* items = new QHBoxLayout;
    items->addStretch(1);
    items->addWidget(Command1);
    items->addWidget(Command2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Toolbar1);
    v->addLayout(head);
    v->addWidget(frame);
    v->addLayout(items);
    v->addStretch(1);
    resize(680, 360);
}

long frmYHDZQCNew::PrintQc(int action, const QString& pdf)
{
    // SaveQc has already told the operator what is wrong, so the code returned is the one for a
    // failure without a further message.
    if (!SaveQc()) return print::rtpSilentFailure;
    // Reloaded before printing, so the paper shows the stored values in their rounded form and the
    // balances that follow from them.
    LoadData();
    return print_(action, pdf);
}

frmYHDZQCNew::~frmYHDZQCNew()
{
    // The lock is held for the whole life of the dialog and released here, whether it was closed
    // by the operator or deleted by openOpening after a failed load.
    if (locked_) sys_.LockCode(code_, 0, kOpeningId);
    if (!taskId_.isEmpty()) TaskCheck(taskId_, 0, &sys_);
}

void frmYHDZQCNew::LoadData()
{
    const BankAccount a = readBankAccount(sys_, code_);
    // Kept as a member because calc fills the derived labels from it.
    fig_ = openingFigures(sys_, code_);
    QString caption = a.caption();
    const QString cur = sys_.KmField(code_, 10).toString().trimmed();
    // The currency is added to the caption when the account has one. The amounts of the window are
    // then to be read in that currency.
    if (!cur.isEmpty()) caption += QStringLiteral("    外币：") + cur;
    Label12->setText(caption);
    Text2->setText(directionText(a.debitDir));
    text11->setText(SysObject::DateToText(a.start));
    // Overwrites the boxes with the stored values, so an entry appears in its final form. For the
    // same reason a typed value has to be saved before a reload, or it is lost.
    Text1->setText(amountText(fig_.qyOpen));
    Text5->setText(amountText(fig_.yhOpen));
    calc();
}

// Fills the labels that cannot be edited. With a company balance of 1000, 200 received and 50 paid
// by the bank alone, the adjusted company balance is 1000 + 200 - 50 = 1150. A statement balance
// of 1100 with open company debits of 80 and credits of 30 gives 1100 + 80 - 30 = 1150 as well, so
// both sides agree.
void frmYHDZQCNew::calc()
{
    Label16->setText(amountText(fig_.bankReceived()));
    Label17->setText(amountText(fig_.bankPaid()));
    Label14->setText(amountText(fig_.qyAdjusted()));
    Label18->setText(amountText(fig_.qyDebitItems));
    Label19->setText(amountText(fig_.qyCreditItems));
    Label15->setText(amountText(fig_.yhAdjusted()));
}

// Checks the entries and then writes them together. A failed check shows a message, puts the focus
// on the box concerned and returns false before anything is written. false therefore means that
// the operator has been told; a database error comes as an exception instead.
bool frmYHDZQCNew::SaveQc()
{
    const QString dateText = text11->text().trimmed();
    if (dateText.isEmpty()) {
        ui::MsgBox(QStringLiteral("启用日期不能为空"), ui::vbOKOnly, kMsgTitle, this);
        text11->setFocus();
        return false;
    }
    const QDate start = SysObject::TextToDate(dateText);
    if (!start.isValid() || !SysObject::CheckDateText(dateText)) {
        ui::MsgBox(QStringLiteral("启用日期不合法"), ui::vbOKOnly, kMsgTitle, this);
        text11->setFocus();
        return false;
    }
    // Company opening items lie before the start date; a start on or before one of them would
    // drop it from every list while the adjustment statement still counted it.
    const QDate latestItem = LatestQyOpeningItem(*sys_.AccConn(), code_);
    // The start has to be later than the latest item, so the same day is refused as well. Without
    // any opening item the date is invalid and there is no such limit.
    if (latestItem.isValid() && start <= latestItem) {
        ui::MsgBox(QStringLiteral("启用日期必须晚于单位日记账期初未达项的日期（") + SysObject::DateToText(latestItem)
                       + QStringLiteral("），请重新输入启用日期或先修改期初未达项！"),
                   ui::vbOKOnly | ui::vbExclamation, kMsgTitle, this);
        text11->setFocus();
        return false;
    }
    Money qy, yh;
    // Both amounts are checked before the transaction begins, so a bad second amount does not
    // leave the first one stored. An empty box is accepted and leaves the initial value in place.
    for (auto [box, out] : {std::pair<QLineEdit*, Money*>{Text1, &qy}, {Text5, &yh}}) {
        const QString t = box->text().trimmed();
        if (!t.isEmpty() && !Money::tryParse(t, *out)) {
            ui::MsgBox(QStringLiteral("金额不合法：") + t, ui::vbOKOnly, kMsgTitle, this);
            box->setFocus();
            return false;
        }
        *out = out->rounded(2);
    }
    DbConnection& c = *sys_.AccConn();
    {
        DbTransaction tx(c);
        // The start date goes first because its result also says whether the account still exists.
        // The balances are written on success alone, and leaving the block without commit undoes
        // the transaction.
        if (SetDzStartDate(c, code_, start)) {
            SaveYhQcYe(c, code_, yh);
            SaveQyQcYe(c, code_, qy);
            tx.commit();
            return true;
        }
    }
    // The account left the chart: nothing was written (rolled back before the message) and
    // the window may close.
    accountGone_ = true;
    ui::MsgBox(QStringLiteral("科目库中找不到编码 = ") + code_ + QStringLiteral(" 的记录。"), ui::vbOKOnly, kMsgTitle, this);
    return false;
}

void frmYHDZQCNew::ChangeBankDc()
{
    // Typed values are stored before anything else, since the reload at the end would replace
    // them.
    if (!SaveQc()) return;
    // Ticked lines were matched under the present direction, and the direction decides which
    // columns face each other. One tick on either side is enough to refuse the change.
    if (hasTicks(*sys_.AccConn(), code_)) {
        ui::MsgBox(QStringLiteral("已对账，不能修改银行对账单的余额方向！"), ui::vbOKOnly, kMsgTitle, this);
        return;
    }
    // Read from the database and not from the label, so the question and the write start from the
    // stored direction.
    const bool now = readBankAccount(sys_, code_).debitDir;
    const QString from = now ? QStringLiteral("借方") : QStringLiteral("贷方");
    const QString to = now ? QStringLiteral("贷方") : QStringLiteral("借方");
    if (ui::MsgBox(QStringLiteral("是否改变银行对账单的余额方向？\n\n       ") + from + QStringLiteral("   -->   ") + to,
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("确认"), this) != ui::vbYes)
        return;
    SetBankDc(*sys_.AccConn(), code_, !now);
    LoadData();
}

void frmYHDZQCNew::keyPressEvent(QKeyEvent* e)
{
    // Return in one of the three boxes moves on to the next control instead of pressing the
    // default button. The box sends editingFinished before the key reaches the dialog, so the
    // commit is over and refused_ tells its result: after a refusal the focus stays where the
    // message put it.
    const bool ret = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* f = focusWidget();
    if (ret && (f == text11 || f == Text1 || f == Text5)) {
        if (!refused_) focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Every way out saves what was typed; a refused save keeps the window open.
void frmYHDZQCNew::done(int r)
{
    try {
        // An account that has left the chart can no longer be saved, so insisting on a save would
        // lock the operator in. This is the one refusal that lets the window close.
        if (!SaveQc() && !accountGone_) return;
    } catch (const std::exception& e) {
        // After a database error the window stays open too, so the typed values are not lost and
        // closing can be tried again.
        showError(e, this);
        return;
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------- launchers

bool beginWithLock(SysObject& sys, const QString& id, const QString& code, QString& task)
{
    // Takes the task first and the lock second, -1 asking for each and 0 giving it back. If the
    // account is in use, the task is returned before the message, so nothing is held while the
    // operator reads it. On true the caller has both and must pass them on to the window, which
    // releases them.
    task = id;
    if (!TaskCheck(task, -1)) return false;
    if (sys.LockCode(code, -1, id)) return true;
    TaskCheck(task, 0);
    ui::MsgBox(QStringLiteral("科目[") + code + QStringLiteral("]正在被其他站点使用：") + sys.LockHolder(), ui::vbExclamation, kMsgTitle);
    return false;
}

frmYHDZNew* openWorkbench(SysObject& sys, const QString& code, const RecRange& range, bool showTicked)
{
    QString task;
    if (!beginWithLock(sys, kWorkbenchId, code, task)) return nullptr;
    auto* w = new frmYHDZNew(sys, code, range, showTicked);
    // The window takes over task and lock before it is shown or loaded. From here on closing or
    // deleting it is enough to release them.
    w->holdTaskAndLock(task, true);
    showInMdi(w);
    // Shown before the load, since fillGrid reports its progress in the window's own information
    // line.
    ui::ShowWait(QStringLiteral("正在调入[银行对账],请稍候..."));
    try {
        w->LoadData();
    } catch (const std::exception& e) {
        ui::HideWait();
        showError(e, w);
        // A failed load does not close the workbench. The caller gets the window, which still
        // holds the lock until the operator closes it.
        return w;
    }
    ui::HideWait();
    return w;
}

frmYHDZQCNew* openOpening(SysObject& sys, const QString& code)
{
    QString task;
    if (!beginWithLock(sys, kOpeningId, code, task)) return nullptr;
    ui::ShowWait(QStringLiteral("正在调入[银行对账期初录入],请稍候..."));
    auto* w = new frmYHDZQCNew(sys, code, MainWindow());
    w->holdTaskAndLock(task, true);
    try {
        w->LoadData();
    } catch (...) {
        ui::HideWait();
        // Unlike the workbench, this window is not on screen yet, so it is dropped. Its destructor
        // gives back the lock and the task, and the launcher shows the error.
        delete w;
        throw;
    }
    ui::HideWait();
    return w;
}

void OpenYhdzQc()
{
    if (!gSysObj) return;
    SysObject& sys = *gSysObj;
    try {
        DbConnection& c = *sys.AccConn();
        // Used as a test for existence: an invalid value means the table has no row. Opening items
        // refer to settlement methods and voucher types, so both have to be set up, and at least
        // one bank account as well.
        if (!c.scalar(QStringLiteral("SELECT cSSCode FROM SettleStyle ORDER BY cSSCode LIMIT 1")).isValid()) {
            ui::MsgBox(QStringLiteral("请先设置结算方式"), ui::vbOKOnly, kMsgTitle);
            return;
        }
        if (!c.scalar(QStringLiteral("SELECT csign FROM dsign ORDER BY csign LIMIT 1")).isValid()) {
            ui::MsgBox(QStringLiteral("请先设置凭证类别"), ui::vbOKOnly, kMsgTitle);
            return;
        }
        if (bankAccounts(c).isEmpty()) {
            ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kMsgTitle);
            return;
        }
        frmYHKMXZ1 dlg(sys, false, MainWindow());
        if (dlg.exec() != QDialog::Accepted) return;
        // The dialog is modal and owned here. Leaving the scope deletes it, which releases the
        // account, also when exec ends in an exception. A null pointer means that the task or the
        // lock was not given.
        std::unique_ptr<frmYHDZQCNew> w(openOpening(sys, dlg.code()));
        if (w) w->exec();
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

void OpenYhdz()
{
    if (!gSysObj) return;
    SysObject& sys = *gSysObj;
    try {
        if (bankAccounts(*sys.AccConn()).isEmpty()) {
            ui::MsgBox(QStringLiteral("请先设定银行科目"), ui::vbOKOnly, kMsgTitle);
            return;
        }
        // Here the dialog shows both the months and the box for ticked lines, since the workbench
        // needs a range and the choice.
        frmYHKMXZ1 dlg(sys, true, MainWindow(), true);
        if (dlg.exec() != QDialog::Accepted) return;
        if (frmYHDZNew* w = openWorkbench(sys, dlg.code(), dlg.range(), dlg.showTicked())) w->MSGrid1->setFocus();
    } catch (const std::exception& e) {
        showError(e, MainWindow());
    }
}

void OpenYetjb()
{
    if (!gSysObj) return;
    // Allows one overview at a time and brings the open one to the front. The window is found by
    // its title, so this text and the title set in the constructor have to be changed together.
    if (IsFormOpenByCaption(QStringLiteral("银行存款余额调节表"))) {
        if (QMdiArea* area = MdiClient())
            for (QMdiSubWindow* s : area->subWindowList())
                if (s->widget() && s->widget()->windowTitle() == QStringLiteral("银行存款余额调节表")) area->setActiveSubWindow(s);
        return;
    }
    QString task = kOverviewId;
    if (!TaskCheck(task, -1)) return;
    ui::ShowWait(QStringLiteral("正在调入[余额调节表],请稍候..."));
    try {
        auto* w = new frmYETJB(*gSysObj);
        w->holdTask(task);
        ui::HideWait();
        showInMdi(w);
    } catch (const std::exception& e) {
        ui::HideWait();
        // When the constructor throws there is no window that could give the task back, so it is
        // done here.
        TaskCheck(task, 0);
        showError(e, MainWindow());
    }
}

void RegisterBankArea()
{
    // Ties the menu ids to their launchers. The ids of the opening, the workbench and the overview
    // are the same texts as the task ids above, so a change has to be made in both places. The
    // argument of a launcher is not used here.
    setLauncher(QStringLiteral("GL040701"), [](const QString&) { OpenYhdzQc(); });
    setLauncher(QStringLiteral("GL040702"), [](const QString&) { OpenYhDzd(); });
    setLauncher(QStringLiteral("GL040703"), [](const QString&) { OpenYhdz(); });
    setLauncher(QStringLiteral("GL040704"), [](const QString&) { OpenYetjb(); });
    RegisterBankQueries();
}

} // namespace gl::cashier

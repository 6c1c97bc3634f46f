/*
 * Holds the dialogs and windows for dunning letters to customers and suppliers and for personal
 * ones. An entry function looks for an open window first; if there is none, it runs the condition
 * dialog, creates the window and lets apply() copy the accepted conditions and load the letter.
 * Later choices in the window change its stored condition and load again, and printing works from
 * that condition and the loaded rows. Commands run through guarded(), which puts the window's own
 * session in place and turns exceptions into a message. A window that was given a task id ends
 * that task when it closes.
 */
#include "books/dunning/DunWindows.h"

#include "books/aging/AgeIntervals.h"
#include "books/aging/frmSetRange.h"
#include "books/clearing/ClearEngine.h"
#include "books/current/WlBookPrint.h"
#include "books/current/WlEngine.h"
#include "books/dunning/DunPrint.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookIcons.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"
#include "books/personal/GrEngine.h"
#include "books/personal/PersonalArea.h"
#include "common/ArchiveLookup.h"
#include "common/widgets/BoxLookups.h"
#include "glshared/AccCalendar.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"
#include "platform/ui/WindowHelp.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::books::dunning {

namespace {

// The report number whose template row keeps the dunning letter's margins.
constexpr int kDunMarginReport = 5;

// Parent is null when the message comes from an entry function, before a window exists.
void dunInfo(const QString& text, QWidget* parent = nullptr)
{
    ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息"), parent);
}

QString dunCaption(int cusOrSup) { return cusOrSup == 0 ? QStringLiteral("客户往来催款") : QStringLiteral("供应商往来对账"); }

QString dunTaskId(int cusOrSup) { return cusOrSup == 0 ? QStringLiteral("GL1604") : QStringLiteral("GL1704"); }

QPushButton* dunButton(QWidget* owner, QBoxLayout* row, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true);
    row->addWidget(b);
    return b;
}

// Returns the widget with its own type, so creating, naming and assigning a member fit in one
// expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A button of a letter window's toolbar (Toolbar1) with its picture.
QAction* dunTool(QToolBar* bar, const char* name, const QString& text, int picture)
{
    QAction* a = bar->addAction(bookPicture(picture), text);
    a->setObjectName(QLatin1String(name));
    return a;
}

QToolBar* dunToolBar(QWidget* owner)
{
    auto* bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

void dunHelpTool(QToolBar* bar, const char* name, const QString& topic)
{
    // The topic is captured by value because the click comes long after this call. The bar is the
    // context object, so the connection goes when the bar is destroyed; without a help service the
    // button does nothing.
    QObject::connect(dunTool(bar, name, QStringLiteral("帮助"), 125), &QAction::triggered, bar, [topic] {
        if (bookServices().help) bookServices().help(topic);
    });
}

// The centred title of a letter window.
QLabel* dunTitle(QWidget* owner, const char* name, const QString& text)
{
    auto* l = named(new QLabel(text, owner), name);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Keys of the letter windows: Esc closes, F3 queries anew, F7 the accounting calendar, F9 the
// calculator. True when the key was taken.
bool dunWindowKey(QWidget* w, const std::shared_ptr<SysObject>& sys, QKeyEvent* e, const std::function<void()>& requery)
{
    // The shared calendar and calculator keys are tried first. The session is captured by value,
    // so the month dates come from the window's own session, not from one opened later.
    if (AccCalendarCalculatorKey(e, w, [sys](int i, int which) { return sys->Periods().MonthDate(i, which); })) return true;
    if (e->key() == Qt::Key_Escape) {
        // A window with delete-on-close is destroyed later by the event loop, not inside close(),
        // so returning true here is still valid for the caller.
        w->close();
        return true;
    }
    if (e->key() == Qt::Key_F3) {
        requery();
        return true;
    }
    return false;
}

// Runs a command of a window; a failure is shown after cleanup, never thrown on.
void dunGuarded(QWidget* owner, const std::function<void()>& f, const std::function<void()>& cleanup)
{
    try {
        f();
    } catch (const std::exception& e) {
        // Clean-up comes before the message, because the message box runs its own event loop: the
        // window should be usable and no longer show a load in progress while the text is read. An
        // empty cleanup is allowed and skipped.
        if (cleanup) cleanup();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"), owner);
    }
}

// The open letter windows, one per side, and the personal one.
SessionWindows<FrmYECKD2> gDunWindow[2];
SessionWindows<frmGRWLDZD> gGrDunWindow;

void fillLetterGrid(QTableWidget* g, const std::vector<DunRow>& rows, int cols)
{
    // Rows 0 and 1 are the captions made by headGrid, which has to run first: the letter starts at
    // row 2, and the alignment of each column is read from the user data of row 1.
    g->setRowCount(2 + int(rows.size()));
    int r = 2;
    const QColor mark(238, 238, 214);
    for (const DunRow& row : rows) {
        for (int c = 0; c < cols; ++c) {
            // value() gives an empty text when a row has fewer cells than the grid has columns.
            // The grid takes ownership of the item in setItem.
            auto* it = new QTableWidgetItem(row.cells.value(c));
            const QTableWidgetItem* head = g->item(1, c);
            if (head) it->setTextAlignment(Qt::Alignment(head->data(Qt::UserRole).toInt()));
            it->setBackground(row.marked ? mark : QColor(Qt::white));
            g->setItem(r, c, it);
        }
        ++r;
    }
}

void headGrid(QTableWidget* g, const QStringList& top, const QStringList& bottom, const QVector<int>& aligns)
{
    const int cols = int(top.size());
    g->clear();
    g->setColumnCount(cols);
    // Cutting down to two rows removes the previous letter, so a load that is refused afterwards
    // leaves an empty grid, not old lines.
    g->setRowCount(2);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < 2; ++r) {
            auto* it = new QTableWidgetItem(r == 0 ? top[c] : bottom[c]);
            it->setTextAlignment(Qt::AlignCenter);
            it->setBackground(QColor(0xE0, 0xE0, 0xE0));
            // The caption itself is centred; the alignment meant for the letter rows is only
            // stored here, for fillLetterGrid to pick up.
            it->setData(Qt::UserRole, aligns.value(c) | Qt::AlignVCenter);
            g->setItem(r, c, it);
        }
    }
    // Headings over two columns and headings of both rows.
    for (int c = 0; c < cols;) {
        int e = c;
        while (e + 1 < cols && top[e + 1] == top[c] && !top[c].isEmpty()) ++e;
        if (e > c) g->setSpan(0, c, 1, e - c + 1);
        else if (top[c] == bottom[c]) g->setSpan(0, c, 2, 1);
        c = e + 1;
    }
}

// A print that failed names why in words: the print control's code alone tells the user nothing.
void tellPrintFailure(long rc, QWidget* owner)
{
    // The callers filter out cancelling and silent failures before they come here, so a message
    // appears only for a code the user should hear about.
    ui::MsgBox(QStringLiteral("在打印初始化时发生如下错误：") + GetPrintCtlErrorText(rc), ui::vbInformation, QStringLiteral("打印信息"), owner);
}

} // namespace

std::vector<DunInterval> DunIntervals(SysObject& sys, int cusOrSup)
{
    // The list begins with an entry for what is not yet due, with bound 0 and no number; the
    // stored intervals follow. Code that shows only the stored ones starts at index 1, as
    // fillIntervals does.
    std::vector<DunInterval> out{{QString(), 0, QStringLiteral("账期内")}};
    for (const aging::AgeInterval& a :
         aging::loadAgeIntervals(*sys.AccConn(), cusOrSup == 0 ? aging::AgeKind::CustomerDunning : aging::AgeKind::SupplierDunning))
        out.push_back({a.num, a.bound, a.label});
    return out;
}

// ---- conditions ----

frmYECKD::frmYECKD(std::shared_ptr<SysObject> sys, int cusOrSup, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), cusOrSup_(cusOrSup)
{
    setObjectName(QStringLiteral("frmYECKD"));
    setWindowTitle(dunCaption(cusOrSup));
    ui::bindHelpKey(this, cusOrSup == 0 ? QStringLiteral("34011005") : QStringLiteral("35011005"));
    const bool cus = cusOrSup == 0;
    auto* form = new QFormLayout;
    cboKM = named(new QComboBox(this), "cboKM");
    cboKM->addItems(clearing::clearAccounts(*sys_, cus ? clearing::ClearKind::Customer : clearing::ClearKind::Supplier));
    form->addRow(QStringLiteral("查询科目"), cboKM);
    cboClass = named(new QComboBox(this), "cboClass");
    const QString unit = cus ? QStringLiteral("客户") : QStringLiteral("供应商");
    const std::pair<QString, DunObject> kinds[] = {{unit, DunObject::Unit}, {unit + QStringLiteral("分类"), DunObject::Class},
                                                   {unit + QStringLiteral("总公司"), DunObject::Head},
                                                   {QStringLiteral("地区分类"), DunObject::District}, {QStringLiteral("部门"), DunObject::Dept},
                                                   {QStringLiteral("主管部门"), DunObject::SupDept}, {QStringLiteral("业务员"), DunObject::Person},
                                                   {QStringLiteral("主管业务员"), DunObject::SupPerson}};
    // The class kind only where the units of the direction are classified.
    const bool classed = current::IsWlClassed(*sys_, cusOrSup);
    // Each entry carries its kind as data, because leaving out the class entry shifts the
    // positions after it. The kind must therefore be read from the data, never from the index.
    for (const auto& [text, kind] : kinds)
        if (kind != DunObject::Class || classed) cboClass->addItem(text, int(kind));
    form->addRow(QStringLiteral("分析对象"), cboClass);
    auto* range = new QHBoxLayout;
    txtRange1 = named(new QLineEdit(this), "txtRange1");
    txtRange2 = named(new QLineEdit(this), "txtRange2");
    txtRange2->setEnabled(false);
    chkRange = named(new QCheckBox(QStringLiteral("范围"), this), "chkRange");
    // The kind to look up is asked for on each click through the lambda, so one button serves
    // whichever object kind is selected then. The end field and its button start disabled and
    // follow the range box.
    for (int k = 0; k < 2; ++k)
        cmdRange[k] = ReferButton(this, QStringLiteral("cmdRange(%1)").arg(k), sys_.get(), k ? txtRange2 : txtRange1,
                                  [this] { return DunObjectReferKind(objectKind(), cusOrSup_); }, 204, true);
    cmdRange[1]->setEnabled(false);
    range->addWidget(WithButton(this, txtRange1, cmdRange[0]));
    range->addWidget(new QLabel(QStringLiteral("—"), this));
    range->addWidget(WithButton(this, txtRange2, cmdRange[1]));
    range->addWidget(chkRange);
    form->addRow(QStringLiteral("对象"), range);
    txtLastDate = named(new QLineEdit(sys_->LoginInfo().Date.toString(QStringLiteral("yyyy-MM-dd")), this), "txtLastDate");
    cmdCal = CalendarButton(this, "cmdCal", txtLastDate, 204, QStringLiteral("截止日期"), QStringLiteral("yyyy-MM-dd"));
    PressOnF2(txtLastDate, cmdCal);
    WriteDateOnLeave(txtLastDate);
    form->addRow(QStringLiteral("截止日期"), WithButton(this, txtLastDate, cmdCal));
    cboWB = named(new QComboBox(this), "cboWB");
    form->addRow(QStringLiteral("币种"), cboWB);
    auto* dateBox = new QGroupBox(this);
    auto* dl = new QHBoxLayout(dateBox);
    optOccurDate = named(new QRadioButton(QStringLiteral("发生日期分析"), dateBox), "optOccurDate");
    optBillDate = named(new QRadioButton(QStringLiteral("制单日期分析"), dateBox), "optBillDate");
    optBillDate->setChecked(true);
    dl->addWidget(optOccurDate);
    dl->addWidget(optBillDate);
    form->addRow(dateBox);
    auto* allBox = new QGroupBox(this);
    auto* al = new QHBoxLayout(allBox);
    optSYWL = named(new QRadioButton(QStringLiteral("按所有往来明细分析"), allBox), "optSYWL");
    optLQ_NO = named(new QRadioButton(QStringLiteral("按未两清往来明细分析"), allBox), "optLQ_NO");
    optSYWL->setChecked(true);
    al->addWidget(optSYWL);
    al->addWidget(optLQ_NO);
    form->addRow(allBox);
    chkInclude = named(new QCheckBox(QStringLiteral("包含未记账凭证"), this), "chkInclude");
    form->addRow(chkInclude);
    grdQJ = named(new QTableWidget(this), "grdQJ");
    grdQJ->setColumnCount(3);
    grdQJ->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("起止天数"), QStringLiteral("总天数")});
    grdQJ->verticalHeader()->hide();
    grdQJ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdQJ->setMaximumHeight(180);
    auto* buttons = new QHBoxLayout;
    ComdZL = dunButton(this, buttons, "ComdZL", QStringLiteral("账龄区间设置"));
    buttons->addStretch();
    cmdOK = dunButton(this, buttons, "cmdOK", QStringLiteral("确定"));
    cmdCancal = dunButton(this, buttons, "cmdCancal", QStringLiteral("取消"));
    cmdOK->setDefault(true);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(grdQJ);
    v->addLayout(buttons);

    // Filled before the connections are made, so the first selection of an account raises no
    // signal here; onAccount is called by hand to fill the currencies.
    fillIntervals();
    onAccount();
    if (cboKM->count() == 0) {
        cmdOK->setEnabled(false);
    }
    QObject::connect(cboKM, &QComboBox::currentIndexChanged, this, [this] { onAccount(); });
    // activated comes only from a choice by the user. setChoices can therefore select the kind
    // from code without wiping the range texts it restores.
    QObject::connect(cboClass, &QComboBox::activated, this, [this] {
        txtRange1->clear();
        txtRange2->clear();
        chkRange->setChecked(false);
    });
    // Switching the range off also empties the end text, so onOK cannot test a value that the user
    // sees greyed out.
    QObject::connect(chkRange, &QCheckBox::toggled, this, [this](bool on) {
        txtRange2->setEnabled(on);
        cmdRange[1]->setEnabled(on);
        if (!on) txtRange2->clear();
    });
    QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { dunGuarded(this, [this] { onOK(); }, {}); });
    QObject::connect(cmdCancal, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog hides (its modal run ends) while the interval window is open.
    QObject::connect(ComdZL, &QPushButton::clicked, this, [this] { done(kEditIntervals); });
}

int frmYECKD::exec()
{
    // Closing with kEditIntervals is not a final result: the interval window runs and the same
    // dialog object is shown again, with the inputs still in place. The code has to differ from
    // Accepted and Rejected for this to work.
    for (;;) {
        const int r = QDialog::exec();
        if (r != kEditIntervals) return r;
        editIntervals();
    }
}

void frmYECKD::editIntervals()
{
    dunGuarded(this, [this] {
        // The parent is this dialog's own parent, because the dialog itself is hidden while the
        // interval window is open.
        aging::frmSetRange d(sys_, cusOrSup_ == 0 ? aging::AgeKind::CustomerDunning : aging::AgeKind::SupplierDunning, parentWidget());
        d.exec();
    }, {});
    // Shown again, the intervals as they are now.
    dunGuarded(this, [this] { fillIntervals(); }, {});
}

void frmYECKD::fillIntervals()
{
    const std::vector<DunInterval> iv = DunIntervals(*sys_, cusOrSup_);
    grdQJ->setRowCount(0);
    // Index 0 is the built-in entry of DunIntervals and has no stored row, so it is left out. A
    // count of 0 is shown as blank.
    for (size_t i = 1; i < iv.size(); ++i) {
        const int r = grdQJ->rowCount();
        grdQJ->insertRow(r);
        grdQJ->setItem(r, 0, new QTableWidgetItem(iv[i].num));
        grdQJ->setItem(r, 1, new QTableWidgetItem(iv[i].label));
        auto* b = new QTableWidgetItem(iv[i].count == 0 ? QString() : QString::number(iv[i].count));
        b->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdQJ->setItem(r, 2, b);
    }
}

void frmYECKD::onAccount()
{
    cboWB->clear();
    // The home currency comes first and is the default; the account's own currency follows only if
    // it has one. The list therefore has one or two entries, and an empty account list leaves just
    // the first.
    cboWB->addItem(sys_->AccInfo().CurName);
    if (cboKM->count() == 0) return;
    const QString cur = sys_->KmField(CutFirstWord(cboKM->currentText()), 10).toString().trimmed();
    if (!cur.isEmpty()) cboWB->addItem(cur);
    cboWB->setCurrentIndex(0);
}

DunObject frmYECKD::objectKind() const { return DunObject(cboClass->currentData().toInt()); }

DunDialogChoices frmYECKD::choices() const
{
    // The inputs are kept as typed, not as resolved codes, so that a later query shows the user's
    // own texts again. The kind is stored by value, which stays right even if the list of kinds is
    // shorter next time.
    DunDialogChoices c;
    c.account = cboKM->currentText();
    c.kind = cboClass->currentData().toInt();
    c.range = chkRange->isChecked();
    c.range1 = txtRange1->text();
    c.range2 = txtRange2->text();
    c.lastDate = txtLastDate->text();
    c.currency = cboWB->currentText();
    c.billDate = optBillDate->isChecked();
    c.unclearedOnly = optLQ_NO->isChecked();
    c.includeUnposted = chkInclude->isChecked();
    return c;
}

void frmYECKD::setChoices(const DunDialogChoices& c)
{
    // The account first: it fills the currencies.
    const int km = cboKM->findText(c.account);
    if (km >= 0) cboKM->setCurrentIndex(km);
    const int kind = cboClass->findData(c.kind);
    if (kind >= 0) cboClass->setCurrentIndex(kind);
    // The box goes before the end text, because switching it off clears that text. An account,
    // kind or currency no longer in its list is skipped, and the dialog keeps its default there.
    chkRange->setChecked(c.range);
    txtRange1->setText(c.range1);
    txtRange2->setText(c.range ? c.range2 : QString());
    txtLastDate->setText(c.lastDate);
    const int wb = cboWB->findText(c.currency);
    if (wb >= 0) cboWB->setCurrentIndex(wb);
    (c.billDate ? optBillDate : optOccurDate)->setChecked(true);
    (c.unclearedOnly ? optLQ_NO : optSYWL)->setChecked(true);
    chkInclude->setChecked(c.includeUnposted);
}

QString frmYECKD::objectLabel() const
{
    const DunObject k = objectKind();
    // The head office kind is labelled with the plain word for the unit; the other kinds use their
    // own text from the list.
    if (k == DunObject::Head) return cusOrSup_ == 0 ? QStringLiteral("客户") : QStringLiteral("供应商");
    return cboClass->currentText();
}

void frmYECKD::onOK()
{
    const DunObject kind = objectKind();
    // Full-width characters are folded and blanks trimmed before resolving. An empty start or end
    // is allowed and means no bound; a text that resolves to nothing is refused, with the focus on
    // its field.
    const QString t1 = foldWidth(txtRange1->text()).trimmed(), t2 = foldWidth(txtRange2->text()).trimmed();
    const QString s = DunResolveObject(*sys_, cusOrSup_, kind, t1);
    if (!t1.isEmpty() && s.isEmpty()) {
        dunInfo(QStringLiteral("起始分析对象输入有误！"), this);
        txtRange1->setFocus();
        return;
    }
    const QString e = DunResolveObject(*sys_, cusOrSup_, kind, t2);
    if (!t2.isEmpty() && e.isEmpty()) {
        dunInfo(QStringLiteral("终止分析对象输入有误！"), this);
        txtRange2->setFocus();
        return;
    }
    // Compared only when both ends are given, and without regard to case, on the resolved codes
    // and not on the typed texts.
    if (!s.isEmpty() && !e.isEmpty() && s.compare(e, Qt::CaseInsensitive) > 0) {
        dunInfo(QStringLiteral("起始分析对象应小于等于终止分析对象！"), this);
        txtRange1->setFocus();
        return;
    }
    const QString dateText = common::CheckDateText(foldWidth(txtLastDate->text()), true);
    // An empty result means the date was not accepted. The call passes true where the personal
    // dialog passes false and shows a message of its own; here only the focus is set.
    if (dateText.isEmpty()) {
        txtLastDate->setFocus();
        return;
    }
    txtLastDate->setText(dateText);
    const QDate d = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // The starting day itself passes, as only an earlier date is refused. The check is skipped
    // when the set has no valid starting date.
    if (sys_->StartInfo().Date.isValid() && d < sys_->StartInfo().Date) {
        ui::MsgBox(QStringLiteral("分析的截止日期必须大于本账套的启动日期！"), ui::vbExclamation, QStringLiteral("提示信息"), this);
        txtLastDate->setFocus();
        return;
    }
    // The date of the last period of the year, index 11 counting from 0, is the upper limit, and a
    // cutoff on that very day passes.
    const QDate yearEnd = sys_->Periods().MonthDate(11, 1);
    if (yearEnd.isValid() && d > yearEnd) {
        ui::MsgBox(QStringLiteral("分析的截止日期必须在本年度范围内！"), ui::vbExclamation, QStringLiteral("提示信息"), this);
        txtLastDate->setFocus();
        return;
    }
    DunCond c;
    c.cusOrSup = cusOrSup_;
    c.account = CutFirstWord(cboKM->currentText());
    c.object = kind;
    c.cutoff = d;
    c.includeUnposted = chkInclude->isChecked();
    c.byBillDate = optBillDate->isChecked();
    c.unclearedOnly = optLQ_NO->isChecked();
    // An empty currency stands for the home currency; FrmYECKD2::foreign reads it the same way.
    c.currency = cboWB->currentText() == sys_->AccInfo().CurName ? QString() : cboWB->currentText();
    const bool range = chkRange->isChecked();
    c.start = s;
    c.startText = txtRange1->text().trimmed();
    c.end = range ? e : QString();
    // The object combo: the objects of the range (or all), the start one selected.
    objects_ = DunObjectItems(*sys_, cusOrSup_, kind, range ? s : QString(), range ? e : QString());
    objectIndex_ = 0;
    // The combo in the window puts 全部 at position 0, so object i stands at i + 1. With entries "01
    // A", "02  B" and start code 02, the loop finds i = 1 and selects position 2. The code is the
    // part before the double blank.
    for (int i = 0; i < objects_.size(); ++i)
        if (!s.isEmpty() && objects_[i].section(QStringLiteral("  "), 0, 0) == s) objectIndex_ = i + 1;
    // A start object found in the list wins even in range mode: the window opens on that one
    // object, and the others of the range can be picked in its combo. Otherwise a bound makes it a
    // range, and no bound means all.
    if (objectIndex_ > 0) {
        c.scope = DunCond::One;
    } else if (range && (!s.isEmpty() || !e.isEmpty())) {
        c.scope = DunCond::Range;
    } else {
        c.scope = DunCond::All;
    }
    if (c.scope == DunCond::One) c.end.clear();
    QString prompt;
    // Range mode checks the whole range, whichever object the combo selects first.
    DunCond check = c;
    // The end is put back because it was cleared from c for a single object. Only the copy is
    // widened; cond_ keeps the narrower scope for the first load.
    if (range) {
        check.scope = DunCond::Range;
        check.end = e;
    }
    if (!DunCheckRights(*sys_, check, prompt)) {
        dunInfo(prompt, this);
        return;
    }
    // Stored only after the checks have passed, so cond() gives no half-checked input after a
    // refusal.
    cond_ = c;
    accept();
}

// ---- letter window ----

void FrmYECKD2::TBReDraw()
{
    // Puts back the captions noted at construction, by action, so the order of the toolbar does
    // not matter.
    for (const auto& [button, caption] : captions_) button->setText(caption);
}

FrmYECKD2::FrmYECKD2(std::shared_ptr<SysObject> sys, int cusOrSup, const QString& taskId, QWidget* parent)
    : QWidget(parent), sys_(std::move(sys)), cusOrSup_(cusOrSup), taskId_(taskId)
{
    // The window deletes itself on closing, so it has to be created with new, and pointers to it
    // must not be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmYECKD2"));
    gDunWindow[cusOrSup == 0 ? 0 : 1].add(this);
    setWindowTitle(cusOrSup == 0 ? QStringLiteral("客户往来催款单") : QStringLiteral("供应商往来对账单"));
    QToolBar* bar = dunToolBar(this);
    TB_Print = dunTool(bar, "TB_Print", QStringLiteral("打印"), 141);
    TB_View = dunTool(bar, "TB_View", QStringLiteral("预览"), 140);
    TB_Out = dunTool(bar, "TB_Out", QStringLiteral("输出"), 235);
    bar->addSeparator();
    TB_Find = dunTool(bar, "TB_Find", QStringLiteral("查询"), 122);
    TB_Set = dunTool(bar, "TB_Set", QStringLiteral("设置"), 263);
    TB_Digest = dunTool(bar, "TB_Digest", QStringLiteral("摘要"), 101);
    bar->addSeparator();
    // 帮助 and F1: the letter's help topic.
    const QString helpTopic = cusOrSup == 0 ? QStringLiteral("90200100") : QStringLiteral("90200054");
    dunHelpTool(bar, "TB_Help", helpTopic);
    ui::bindHelpKey(this, helpTopic);
    TB_Exit = dunTool(bar, "TB_Exit", QStringLiteral("退出"), 118);
    // Has to come after the last button is added, since an action missing from this list would not
    // be restored by TBReDraw.
    for (QAction* a : bar->actions())
        if (!a->isSeparator()) captions_.append({a, a->text()});
    registerCommand(QStringLiteral("TBReDraw"), [this] { TBReDraw(); });
    offerToolbarMenu(this, bar);
    LabSum = dunTitle(this, "LabSum", windowTitle());
    auto* head = new QHBoxLayout;
    CombItem = named(new QComboBox(this), "CombItem");
    CombItem1 = named(new QComboBox(this), "CombItem1");
    LabItem1 = named(new QLabel(cusOrSup == 0 ? QStringLiteral("客户") : QStringLiteral("供应商"), this), "LabItem1");
    LblPeriod = named(new QLabel(this), "LblPeriod");
    head->addWidget(new QLabel(QStringLiteral("科目"), this));
    head->addWidget(CombItem, 1);
    head->addWidget(LabItem1);
    head->addWidget(CombItem1, 1);
    head->addWidget(new QLabel(QStringLiteral("截止日期："), this));
    head->addWidget(LblPeriod);
    KvgridSP1 = named(new QTableWidget(this), "KvgridSP1");
    auto* foot = new QHBoxLayout;
    lblHint = named(new QLabel(this), "lblHint");
    cmdStop = named(new QPushButton(QStringLiteral("停止处理"), this), "cmdStop");
    cmdStop->hide();
    foot->addWidget(lblHint, 1);
    foot->addWidget(cmdStop);
    auto* v = new QVBoxLayout(this);
    v->addWidget(bar);
    v->addWidget(LabSum);
    v->addLayout(head);
    v->addWidget(KvgridSP1, 1);
    v->addLayout(foot);
    resize(1100, 640);
    digest_.Init(*sys_->AccConn(), QStringLiteral("客户催款单"));
    // There is no account yet, so this only draws the captions and reads no intervals; apply()
    // brings the conditions and the first load.
    InitGrid(false);

    QObject::connect(TB_Print, &QAction::triggered, this, [this] { guarded([this] { printLetter(dunPrint); }); });
    QObject::connect(TB_View, &QAction::triggered, this, [this] { guarded([this] { printLetter(dunPreview); }); });
    QObject::connect(TB_Out, &QAction::triggered, this, [this] { guarded([this] { printLetter(dunExport); }); });
    QObject::connect(TB_Find, &QAction::triggered, this, [this] { guarded([this] { requery(); }); });
    QObject::connect(TB_Set, &QAction::triggered, this, [this] { guarded([this] { openSettings(); }); });
    QObject::connect(TB_Digest, &QAction::triggered, this, [this] {
        guarded([this] {
            frmDigestOpt d(digest_, sys_.get(), sys_->AccConn(), this);
            // The options dialog works on digest_ itself, which the loader reaches through
            // cond_.digest, so the letter has to be loaded again for the new digest to appear.
            if (d.exec() == QDialog::Accepted) Load_data();
        });
    });
    QObject::connect(TB_Exit, &QAction::triggered, this, &QWidget::close);
    // The click only sets a flag. Load_data's callback returns it to the loader, which makes the
    // stop happen between two vouchers.
    QObject::connect(cmdStop, &QPushButton::clicked, this, [this] { stop_ = true; });
    QObject::connect(CombItem, &QComboBox::activated, this, [this] {
        guarded([this] {
            cond_.account = CutFirstWord(CombItem->currentText());
            Load_data();
        });
    });
    QObject::connect(CombItem1, &QComboBox::activated, this, [this] { guarded([this] { onObject(); }); });
    // This control does not print; it carries the margins of the window from one print to the
    // next. They are read here and saved in closeEvent.
    RTPrn1 = new print::RTPrn(this);
    try {
        current::PrnMarginCls::MarginInit(*sys_, *RTPrn1, kDunMarginReport);
    } catch (const std::exception&) {
        // The control keeps its own margins.
    }
}

FrmYECKD2::~FrmYECKD2() = default;

void FrmYECKD2::guarded(const std::function<void()>& f)
{
    // A letter left open from an earlier login runs its commands on its own set.
    BookSessionScope scope(sys_);
    // An exception leaves Load_data before it undoes its own changes, so the clean-up does it:
    // without busy_ reset, each later load would return at once, and the combos would stay
    // disabled.
    dunGuarded(this, f, [this] {
        busy_ = false;
        lblHint->clear();
        cmdStop->hide();
        CombItem->setEnabled(true);
        CombItem1->setEnabled(true);
    });
}

bool FrmYECKD2::foreign() const
{
    const QString cur = cond_.currency;
    // Three conditions together: a currency was chosen, it is not the home currency, and the
    // current account keeps one. The last matters when the user moves to another account in the
    // window, as cond_.currency does not change with it.
    return !cur.isEmpty() && cur != sys_->AccInfo().CurName && !sys_->KmField(cond_.account, 10).toString().trimmed().isEmpty();
}

void FrmYECKD2::InitGrid(bool foreign)
{
    // Read again with each load, so intervals edited in the meantime count. Without an account the
    // list stays as it was.
    intervals_ = sys_ && !cond_.account.isEmpty() ? DunIntervals(*sys_, cusOrSup_) : intervals_;
    const QString unit = cusOrSup_ == 0 ? QStringLiteral("客户") : QStringLiteral("供应商");
    headGrid(KvgridSP1,
             {QString(), QString(), QStringLiteral("日期"), unit, unit, QStringLiteral("凭证号"), QStringLiteral("摘    要"),
              QStringLiteral("借方"), QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("贷方"), QStringLiteral("两清"),
              QStringLiteral("账龄区间")},
             {QString(), QString(), QStringLiteral("日期"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("凭证号"),
              QStringLiteral("摘    要"), QStringLiteral("外币"), QStringLiteral("本币"), QStringLiteral("外币"), QStringLiteral("本币"),
              QStringLiteral("两清"), QStringLiteral("账龄区间")},
             {0, 0, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight,
              Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignRight});
    // One entry per dc column, in the order of the captions above. The two keys are hidden for
    // good, the currency columns when there is no currency; the digest takes up the space that is
    // left.
    const int widths[dcCount] = {0, 0, 90, 70, 130, 80, 200, 90, 110, 90, 110, 36, 90};
    for (int c = 0; c < dcCount; ++c) {
        const bool hidden = c < 2 || (!foreign && (c == dcDebitFc || c == dcCreditFc));
        KvgridSP1->setColumnHidden(c, hidden);
        KvgridSP1->setColumnWidth(c, widths[c]);
    }
    KvgridSP1->horizontalHeader()->setSectionResizeMode(dcDigest, QHeaderView::Stretch);
}

void FrmYECKD2::apply(const frmYECKD& dlg)
{
    // The dialog may be a local object of the caller, so what is needed later is copied: the
    // condition for loading, the raw choices for the next query.
    cond_ = dlg.cond();
    choices_ = dlg.choices();
    filling_ = true;
    CombItem->clear();
    for (int i = 0; i < dlg.cboKM->count(); ++i) CombItem->addItem(dlg.cboKM->itemText(i));
    // Selecting from code does not raise activated, so filling the combos starts no loads of its
    // own; the one load is at the end.
    CombItem->setCurrentIndex(dlg.cboKM->currentIndex());
    CombItem1->clear();
    CombItem1->addItem(QStringLiteral("全部"));
    CombItem1->addItems(dlg.objectItems());
    // Position 0 is 全部, which matches the numbering used by frmYECKD::onOK.
    CombItem1->setCurrentIndex(dlg.objectIndex());
    filling_ = false;
    LabItem1->setText(dlg.objectLabel());
    LblPeriod->setText(cond_.cutoff.toString(QStringLiteral("yyyy-MM-dd")));
    // The letter settings are used only by PrintUnitLetters, which runs for the unit kind alone.
    TB_Set->setEnabled(cond_.object == DunObject::Unit);
    Load_data();
}

bool FrmYECKD2::checkRights()
{
    QString prompt;
    if (DunCheckRights(*sys_, cond_, prompt)) return true;
    dunInfo(prompt, this);
    return false;
}

void FrmYECKD2::onObject()
{
    const QString text = CombItem1->currentText();
    cond_.startText.clear(); // chosen from the list, not typed
    if (text == QStringLiteral("全部")) {
        cond_.scope = DunCond::All;
        // 全部 means the objects in this list, which may already be narrowed by a range. With
        // entries 全部, "01  A", "02  B", "05  C" the range becomes 01 to 05. Only a list without
        // objects uses the scope for all.
        if (CombItem1->count() > 1) {
            cond_.scope = DunCond::Range;
            cond_.start = CombItem1->itemText(1).section(QStringLiteral("  "), 0, 0);
            cond_.end = CombItem1->itemText(CombItem1->count() - 1).section(QStringLiteral("  "), 0, 0);
        }
    } else {
        cond_.scope = DunCond::One;
        cond_.start = text.section(QStringLiteral("  "), 0, 0);
        cond_.end.clear();
    }
    Load_data();
}

void FrmYECKD2::Load_data()
{
    if (busy_) return; // a load is running; its own rows come first
    InitGrid(foreign());
    // Emptied before the rights are checked, so after a refusal there are no rows on screen and
    // printLetter finds nothing to print.
    letter_ = DunLetter();
    if (cond_.account.isEmpty() || !checkRights()) return;
    const QString title = cusOrSup_ == 0 ? QStringLiteral("客户往来催款单") : QStringLiteral("供应商往来对账单");
    LabSum->setText(title);
    setWindowTitle(title);
    // Events are processed during the load, so another command can arrive in the middle of it;
    // busy_ turns a second load away, and the disabled combos keep the user from changing the
    // selection.
    busy_ = true;
    stop_ = false;
    cmdStop->show();
    CombItem->setEnabled(false);
    CombItem1->setEnabled(false);
    int n = 0;
    // Set on each load because apply() replaces the whole condition. The pointer leads to a
    // member, so it is valid as long as the window is.
    cond_.digest = &digest_;
    letter_ = LoadDunLetter(*sys_, cond_, intervals_, [this, &n](const QString& voucher) {
        lblHint->setText(QStringLiteral("正在处理:") + voucher + QStringLiteral("号凭证"));
        // Events are let through at vouchers 50, 100, 150 and so on. That is when the hint is
        // repainted and a click on the stop button takes effect; doing it for each voucher would
        // slow the load.
        if (++n % 50 == 0) QApplication::processEvents();
        return !stop_;
    });
    CombItem->setEnabled(true);
    CombItem1->setEnabled(true);
    cmdStop->hide();
    lblHint->clear();
    busy_ = false;
    fillLetterGrid(KvgridSP1, letter_.rows, dcCount);
}

long FrmYECKD2::printLetter(int action, const QString& path)
{
    lastLetters_ = 0;
    if (letter_.rows.empty()) return 0;
    // A fresh control for each job, so no setting of one print reaches the next. The margins alone
    // travel: in through printLetterWith, back through the lines after it.
    print::RTPrn ctl(this);
    long rc = 0;
    try {
        rc = printLetterWith(ctl, action, path);
        // A margin changed in the preview is the window's from now on.
        long l, t, r, b, wl, wt, wr, wb;
        ctl.rtpGetMargin(l, t, r, b);
        RTPrn1->rtpGetMargin(wl, wt, wr, wb);
        // Left and right come from the job, top and bottom are the window's own values written
        // back, since only the sides are kept over the letter's format.
        RTPrn1->rtpSetMargin(l, wt, r, wb);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("在生成打印数据时发生如下错误：") + QString::fromUtf8(e.what()), ui::vbInformation, QStringLiteral("打印信息"), this);
        return -1;
    }
    // printLetterWith has already told the user about missing settings; a second message would
    // only repeat it.
    if (rc == kDunNoSettings) return rc;
    if (rc != 0 && rc != print::rtpCancelled && rc != print::rtpSilentFailure)
        tellPrintFailure(rc, this);
    return rc;
}

long FrmYECKD2::printLetterWith(print::RTPrn& ctl, int action, const QString& path)
{
    long rc = 0;
    DunMargins keep;
    long t, b;
    RTPrn1->rtpGetMargin(keep.left, t, keep.right, b);
    if (cond_.object == DunObject::Unit) {
        // The units of the list that have lines in the letter shown (the others get none).
        QStringList units;
        // For a single object the code is in the condition already. Otherwise the list is walked
        // from position 1, past 全部, so the letters come out in the order of the combo.
        if (cond_.scope == DunCond::One) units << cond_.start;
        else
            for (int i = 1; i < CombItem1->count(); ++i) {
                const QString code = CombItem1->itemText(i).section(QStringLiteral("  "), 0, 0);
                if (letter_.units.contains(code)) units << code;
            }
        rc = PrintUnitLetters(*sys_, ctl, cond_, intervals_, units, foreign(), action, path, &lastLetters_, &keep);
        if (rc == kDunNoSettings) {
            dunInfo(DunKindWord(cusOrSup_) + QStringLiteral("未设置！"), this);
            return rc;
        }
    } else {
        DunGridHead h;
        // Drops the code before the first blank: "1131 Receivables" gives "Receivables".
        h.accountName = CombItem->currentText().section(QLatin1Char(' '), 1).trimmed();
        h.objectLabel = LabItem1->text() + QStringLiteral("：");
        h.objectText = CombItem1->currentText();
        h.cutoff = LblPeriod->text();
        rc = PrintDunGrid(*sys_, ctl, letter_, cusOrSup_, h, foreign(), action, path, &keep);
        // Other kinds make a single list however many units it covers, so the number is fixed.
        lastLetters_ = 1;
    }
    return rc;
}

void FrmYECKD2::requery()
{
    frmYECKD dlg(sys_, cusOrSup_, this);
    // The dialog is new for each query and gets the last accepted choices. Cancelling leaves the
    // window's condition and its letter as they are.
    dlg.setChoices(choices_);
    if (dlg.exec() == QDialog::Accepted) apply(dlg);
}

void FrmYECKD2::openSettings()
{
    frmCVPrintSet dlg(sys_, cusOrSup_, this);
    // Nothing is reloaded afterwards: PrintUnitLetters reads the settings for each print, and the
    // grid on screen does not show them.
    dlg.exec();
}

void FrmYECKD2::keyPressEvent(QKeyEvent* e)
{
    if (dunWindowKey(this, sys_, e, [this] { guarded([this] { requery(); }); })) return;
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        guarded([this] { printLetter(dunPrint); });
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmYECKD2::closeEvent(QCloseEvent* e)
{
    // Lets a load that is still running end at its next voucher.
    stop_ = true;
    try {
        current::PrnMarginCls::MarginSave(*sys_, *RTPrn1, kDunMarginReport);
    } catch (const std::exception&) {
        // Margins not kept: the window closes all the same.
    }
    if (!taskId_.isEmpty()) bookTask(taskId_, 0);
    // Cleared so that a second close event does not end the task twice.
    taskId_.clear();
    e->accept();
}

// ---- letter settings ----

frmCVPrintSet::frmCVPrintSet(std::shared_ptr<SysObject> sys, int fCusVenFlag, QWidget* parent)
    : QDialog(parent), sys_(std::move(sys)), type_(fCusVenFlag)
{
    setObjectName(QStringLiteral("frmCVPrintSet"));
    const bool c = fCusVenFlag == 0, v = fCusVenFlag == 1;
    setWindowTitle(c ? QStringLiteral("客户催款单设置") : v ? QStringLiteral("供应商对账单设置") : QStringLiteral("设置"));
    auto* form = new QFormLayout;
    txtUnitName = named(new QLineEdit(this), "txtUnitName");
    txtUnitName->setMaxLength(40);
    txtBillName = named(new QLineEdit(this), "txtBillName");
    txtBillName->setMaxLength(40);
    form->addRow(QStringLiteral("单位名称："), txtUnitName);
    form->addRow(c ? QStringLiteral("催款单名称：") : v ? QStringLiteral("对账单名称：") : QStringLiteral("单据单名称："), txtBillName);
    auto* details = new QHBoxLayout;
    chkCVName = named(new QCheckBox(c ? QStringLiteral("客户名称") : v ? QStringLiteral("供应商名称") : QStringLiteral("客户可名称"), this), "chkCVName");
    // The name is a fixed part of the letter: the box is shown ticked and cannot be changed.
    chkCVName->setChecked(true);
    chkCVName->setEnabled(false);
    chkAddress = named(new QCheckBox(QStringLiteral("地址"), this), "chkAddress");
    chkPostCode = named(new QCheckBox(QStringLiteral("邮政编码"), this), "chkPostCode");
    chkPerson = named(new QCheckBox(QStringLiteral("联系人"), this), "chkPerson");
    chkPhone = named(new QCheckBox(QStringLiteral("联系电话"), this), "chkPhone");
    for (QCheckBox* b : {chkCVName, chkAddress, chkPostCode, chkPerson, chkPhone}) details->addWidget(b);
    form->addRow(c ? QStringLiteral("催款单内容：") : v ? QStringLiteral("对账单内容：") : QStringLiteral("单据单内容："), details);
    txtLetteInf = named(new QPlainTextEdit(this), "txtLetteInf");
    txtLetteInf->setMaximumHeight(70);
    // Tab moves on; the box holds what the row stores, a longer typing or paste is cut where it
    // went in, as the one-line boxes do.
    txtLetteInf->setTabChangesFocus(true);
    QObject::connect(txtLetteInf->document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
        // A text document counts one closing paragraph mark as a character, hence the -1. With a
        // limit of 100, 95 characters present and 10 pasted at position 20, the excess is 5 and
        // the end 30, so positions 25 to 30 go: the paste is shortened and the old text stays. The
        // lower bound pos keeps the cut within what was added.
        const int excess = txtLetteInf->document()->characterCount() - 1 - kLetteInfMax;
        if (excess <= 0 || trimming_) return;
        // Removing text raises the same signal again from inside this handler; the flag stops that
        // inner call.
        trimming_ = true;
        QTextCursor cur(txtLetteInf->document());
        const int end = pos + added;
        cur.setPosition(std::max(pos, end - excess));
        cur.setPosition(end, QTextCursor::KeepAnchor);
        cur.removeSelectedText();
        trimming_ = false;
    });
    form->addRow(QStringLiteral("函证信息："), txtLetteInf);
    form->addRow(new QLabel(c ? QStringLiteral("催款单收款信息：") : v ? QStringLiteral("对账单收款信息：") : QStringLiteral("收款信息："), this));
    txtExplain = named(new QLineEdit(this), "txtExplain");
    txtExplain->setMaxLength(100);
    form->addRow(QStringLiteral("说明："), txtExplain);
    static const char* bankBoxes[] = {"chkBank1", "chkBank2", "chkBank3"};
    static const char* bankNames[] = {"txtBankName1", "txtBankName2", "txtBankName3"};
    static const char* bankAccounts[] = {"txtAccounts1", "txtAccounts2", "txtAccounts3"};
    for (int k = 0; k < 3; ++k) {
        auto* row = new QHBoxLayout;
        chkBank[k] = named(new QCheckBox(QStringLiteral("银行名称："), this), bankBoxes[k]);
        txtBankName[k] = named(new QLineEdit(this), bankNames[k]);
        txtBankName[k]->setMaxLength(80);
        txtAccounts[k] = named(new QLineEdit(this), bankAccounts[k]);
        txtAccounts[k]->setMaxLength(50);
        txtBankName[k]->setEnabled(false);
        txtAccounts[k]->setEnabled(false);
        row->addWidget(chkBank[k]);
        row->addWidget(txtBankName[k], 2);
        auto* accountsLabel = new QLabel(k == 2 ? QStringLiteral("银行账号3：") : QStringLiteral("银行账号："), this);
        accountsLabel->setObjectName(QStringLiteral("lblAccounts%1").arg(k + 1));
        accountsLabel->setBuddy(txtAccounts[k]);
        row->addWidget(accountsLabel);
        row->addWidget(txtAccounts[k], 1);
        form->addRow(row);
        // Unticking a bank clears both fields, so no hidden text is left behind in a disabled
        // field.
        QObject::connect(chkBank[k], &QCheckBox::toggled, this, [this, k](bool on) {
            txtBankName[k]->setEnabled(on);
            txtAccounts[k]->setEnabled(on);
            if (!on) {
                txtBankName[k]->clear();
                txtAccounts[k]->clear();
            }
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = dunButton(this, buttons, "cmdOK", QStringLiteral("确定"));
    cmdCancel = dunButton(this, buttons, "cmdCancel", QStringLiteral("取消"));
    cmdOK->setDefault(true);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { onOK(); });
    QObject::connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A typed apostrophe is dropped in the texts up to the second bank.
    for (QWidget* w : std::initializer_list<QWidget*>{txtUnitName, txtBillName, txtLetteInf, txtExplain, txtBankName[0],
                                                      txtBankName[1], txtAccounts[0], txtAccounts[1]})
        w->installEventFilter(this);

    try {
        // Bound to loaded_, so the row as first read stays available; onOK passes it to
        // SaveLetterSettings along with the new values.
        CVPrintSettings& s = loaded_;
        LoadLetterSettings(*sys_, type_, s, true);
        txtUnitName->setText(s.unitName);
        txtBillName->setText(s.billName);
        chkCVName->setChecked(true);
        chkAddress->setChecked(s.bAddress);
        chkPostCode->setChecked(s.bPostCode);
        chkPerson->setChecked(s.bPerson);
        chkPhone->setChecked(s.bPhone);
        txtLetteInf->setPlainText(s.letteInf);
        txtExplain->setText(s.inMoneyInf);
        for (int k = 0; k < 3; ++k) {
            // The tick is not stored but derived: a bank with a name or an account counts as used.
            // Ticking it first enables the fields before they are filled.
            if (s.bankName[k].isEmpty() && s.accounts[k].isEmpty()) continue;
            chkBank[k]->setChecked(true);
            txtBankName[k]->setText(s.bankName[k]);
            txtAccounts[k]->setText(s.accounts[k]);
        }
    } catch (const std::exception&) {
        dunInfo(DunKindWord(type_) + QStringLiteral("初始设置失败！"), this);
    }
}

bool frmCVPrintSet::eventFilter(QObject* o, QEvent* e)
{
    // Returning true swallows the key press before the field sees it; other keys go on to the
    // default handling.
    if (e->type() == QEvent::KeyPress && o != txtBankName[2] && o != txtAccounts[2] &&
        static_cast<QKeyEvent*>(e)->text() == QStringLiteral("'"))
        return true;
    return QDialog::eventFilter(o, e);
}

CVPrintSettings frmCVPrintSet::values() const
{
    CVPrintSettings s;
    s.type = type_;
    s.unitName = txtUnitName->text();
    s.billName = txtBillName->text();
    s.bName = chkCVName->isChecked();
    s.bAddress = chkAddress->isChecked();
    s.bPostCode = chkPostCode->isChecked();
    s.bPerson = chkPerson->isChecked();
    s.bPhone = chkPhone->isChecked();
    s.letteInf = txtLetteInf->toPlainText();
    s.inMoneyInf = txtExplain->text();
    for (int k = 0; k < 3; ++k) {
        // An unticked bank is returned empty, which is the same condition by which it comes back
        // unticked on the next opening.
        s.bankName[k] = chkBank[k]->isChecked() ? txtBankName[k]->text() : QString();
        s.accounts[k] = chkBank[k]->isChecked() ? txtAccounts[k]->text() : QString();
    }
    return s;
}

void frmCVPrintSet::onOK()
{
    const CVPrintSettings s = values();
    // A refusal keeps the dialog open with the inputs in place; a problem while saving closes it
    // instead.
    const QString refusal = CheckLetterSettings(s);
    if (!refusal.isEmpty()) {
        dunInfo(refusal, this);
        return;
    }
    try {
        const QString changed = SaveLetterSettings(*sys_, s, &loaded_);
        // A text returned by the save is shown as it is, and the dialog ends as rejected. Opening
        // it again reads the row afresh, so the user then works from the current values.
        if (!changed.isEmpty()) {
            dunInfo(changed, this);
            reject();
            return;
        }
    } catch (const std::exception&) {
        // Rolled back, the old row stays; the dialog closes all the same.
        dunInfo(DunKindWord(type_) + QStringLiteral("设置失败！"), this);
        reject();
        return;
    }
    accept();
}

// ---- personal letter ----

frmGRWLDZDTJ::frmGRWLDZDTJ(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmGRWLDZDTJ"));
    attachMenuFlag(this);
    setWindowTitle(QStringLiteral("个人往来催款单条件"));
    auto* form = new QFormLayout;
    txtDept = named(new QLineEdit(this), "txtDept");
    txtPerson = named(new QLineEdit(this), "txtPerson");
    cboKm = named(new QComboBox(this), "cboKm");
    cboKm->addItems(clearing::clearAccounts(*sys_, clearing::ClearKind::Person));
    txtDate = named(new QLineEdit(sys_->LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd")), this), "txtDate");
    txtMsg = named(new QPlainTextEdit(this), "txtMsg");
    txtMsg->setMaximumHeight(80);
    txtMsg->setTabChangesFocus(true);
    // The letter text is one stored text for the account set, not one per person; onOK writes it
    // back and PrintGrDunLetters reads it for the tail of the letters.
    txtMsg->setPlainText(ReadDunningText(*sys_->AccConn()));
    chkInclude = named(new QCheckBox(QStringLiteral("包含未记账凭证"), this), "chkInclude");
    Check1 = named(new QCheckBox(QStringLiteral("包含已两清部分"), this), "Check1");
    Check1->setChecked(true);
    cmdDept = LookupButton(this, "cmdDept", [this] { PickDept(sys_.get(), txtDept); });
    cmdPerson = LookupButton(this, "cmdPerson", [this] { PickPersonOfDept(sys_.get(), txtDept, txtPerson, true); });
    cmdDate = LookupButton(this, "cmdDate", [this] { PickDate(txtDate); });
    PressOnF2(txtDept, cmdDept);
    PressOnF2(txtPerson, cmdPerson);
    form->addRow(QStringLiteral("科目"), cboKm);
    form->addRow(QStringLiteral("部门"), WithButton(this, txtDept, cmdDept));
    form->addRow(QStringLiteral("姓名"), WithButton(this, txtPerson, cmdPerson));
    form->addRow(QStringLiteral("截止日期"), WithButton(this, txtDate, cmdDate));
    form->addRow(QStringLiteral("催款单信息："), txtMsg);
    form->addRow(chkInclude);
    form->addRow(Check1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = dunButton(this, buttons, "Command1", QStringLiteral("确定"));
    Command2 = dunButton(this, buttons, "Command2", QStringLiteral("取消"));
    Command1->setDefault(true);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { dunGuarded(this, [this] { onOK(); }, {}); });
    QObject::connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    txtDate->installEventFilter(this);
}

bool frmGRWLDZDTJ::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtDate && e->type() == QEvent::FocusOut) {
        // By the time of this event Qt already reports the widget that receives the focus. Going
        // to either button skips the reformatting, as OK checks the date itself and Cancel needs
        // no check. A date that cannot be read is left as typed.
        QWidget* to = QApplication::focusWidget();
        const QString t = foldWidth(txtDate->text()).trimmed();
        if (to != Command1 && to != Command2 && !t.isEmpty()) {
            const QString ymd = common::CheckDateText(t, false);
            if (!ymd.isEmpty()) txtDate->setText(QDate::fromString(ymd, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("yyyy.MM.dd")));
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmGRWLDZDTJ::onOK()
{
    GrDunCond c;
    c.account = CutFirstWord(cboKm->currentText());
    const QString deptText = txtDept->text().trimmed(), personText = txtPerson->text().trimmed();
    // This covers both fields empty; a department without a person is refused further down, while
    // a person without a department is accepted.
    if (deptText.isEmpty() && personText.isEmpty()) {
        dunInfo(QStringLiteral("请输入部门和个人！"), this);
        txtDept->setFocus();
        return;
    }
    QString dept;
    if (!deptText.isEmpty()) {
        dept = sys_->ResolveDept(deptText, 0);
        if (dept.isEmpty()) {
            dunInfo(QStringLiteral("部门非法！"), this);
            txtDept->setFocus();
            return;
        }
    }
    if (personText.isEmpty()) {
        dunInfo(QStringLiteral("请输入个人姓名！"), this);
        txtPerson->setFocus();
        return;
    }
    // The resolved department, empty if none was typed, narrows the search to its own persons; the
    // message below differs for the same reason.
    const QString person = sys_->ResolvePerson(personText, 0, dept);
    if (person.isEmpty()) {
        dunInfo(dept.isEmpty() ? QStringLiteral("个人非法！") : QStringLiteral("指定的部门下没有此人！"), this);
        txtPerson->setFocus();
        return;
    }
    PersonRec pr;
    sys_->GetPerson(person, pr);
    // Code and department are taken from the person's record, so the condition has a department
    // even when none was typed, and the fields then show the full names.
    c.person = pr.Code;
    c.dept = pr.DeptCode;
    txtPerson->setText(pr.Name);
    txtDept->setText(pr.DeptName);
    c.includeCleared = Check1->isChecked();
    c.includeUnposted = chkInclude->isChecked();
    const QString dt = foldWidth(txtDate->text()).trimmed();
    // An empty date is allowed: the cutoff stays invalid, which the heading of window and letter
    // show as blank.
    if (!dt.isEmpty()) {
        const QString ymd = common::CheckDateText(dt, false);
        if (ymd.isEmpty()) {
            dunInfo(QStringLiteral("日期非法！"), this);
            txtDate->setFocus();
            return;
        }
        c.cutoff = QDate::fromString(ymd, QStringLiteral("yyyy-MM-dd"));
        txtDate->setText(c.cutoff.toString(QStringLiteral("yyyy.MM.dd")));
    }
    QString prompt;
    // The checks stop at the first refusal, so prompt holds the text of the right that is missing.
    if (!personal::GrCheckRight(*sys_, QStringLiteral("code"), c.account, prompt)
        || !personal::GrCheckRight(*sys_, QStringLiteral("department"), c.dept, prompt)
        || !personal::GrCheckRight(*sys_, QStringLiteral("person"), c.person, prompt)) {
        dunInfo(prompt, this);
        return;
    }
    // The letter text is stored first, tried ten times; the dialog stays when it cannot be.
    for (int attempt = 1;; ++attempt) {
        try {
            WriteDunningText(*sys_->AccConn(), txtMsg->toPlainText());
            break;
        } catch (const std::exception&) {
            // Attempts 1 to 9 go round again at once; the tenth failure falls through to the
            // message. Nothing has been stored in cond_ at that point, so the user can press OK
            // again.
            if (attempt < 10) continue;
        }
        ui::MsgBox(QStringLiteral("网络共享冲突，请稍候再试！"), ui::vbCritical, QStringLiteral("网络信息"), this);
        return;
    }
    menuFlagQuery(this, gGrDunWindow.open());
    cond_ = c;
    deptName_ = pr.DeptName;
    personName_ = pr.Name;
    accept();
}

frmGRWLDZD::frmGRWLDZD(std::shared_ptr<SysObject> sys, const QString& taskId, QWidget* parent)
    : QWidget(parent), sys_(std::move(sys)), taskId_(taskId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmGRWLDZD"));
    gGrDunWindow.add(this);
    setWindowTitle(QStringLiteral("个人往来催款单"));
    QToolBar* bar = dunToolBar(this);
    setup = dunTool(bar, "setup", QStringLiteral("设置"), 263);
    print = dunTool(bar, "print", QStringLiteral("打印"), 141);
    preview = dunTool(bar, "preview", QStringLiteral("预览"), 140);
    dout = dunTool(bar, "dout", QStringLiteral("输出"), 235);
    bar->addSeparator();
    search = dunTool(bar, "search", QStringLiteral("查询"), 122);
    bar->addSeparator();
    Lock = dunTool(bar, "Lock", QStringLiteral("锁定"), 250);
    Lock->setCheckable(true);
    bar->addSeparator();
    dunHelpTool(bar, "help", QStringLiteral("GL1005"));
    exitButton = dunTool(bar, "exit", QStringLiteral("退出"), 118);
    lblHeader = dunTitle(this, "lblHeader", windowTitle());
    auto* head = new QHBoxLayout;
    cboKm = named(new QComboBox(this), "cboKm");
    cboKm->addItems(clearing::clearAccounts(*sys_, clearing::ClearKind::Person));
    cboPerson = named(new QComboBox(this), "cboPerson");
    lblLastDate = named(new QLabel(QStringLiteral("截止日期："), this), "lblLastDate");
    lblDept = named(new QLabel(QStringLiteral("部门："), this), "lblDept");
    head->addWidget(new QLabel(QStringLiteral("科目"), this));
    head->addWidget(cboKm, 1);
    head->addWidget(lblDept);
    head->addWidget(new QLabel(QStringLiteral("个人"), this));
    head->addWidget(cboPerson);
    head->addWidget(lblLastDate);
    kvGrdDis = named(new BookGrid(this), "kvGrdDis");
    lblInfo = named(new QLabel(this), "lblInfo");
    auto* v = new QVBoxLayout(this);
    v->addWidget(bar);
    v->addWidget(lblHeader);
    v->addLayout(head);
    v->addWidget(kvGrdDis, 1);
    v->addWidget(lblInfo);
    resize(1000, 600);

    QObject::connect(setup, &QAction::triggered, this, [this] {
        guarded([this] {
            // The action named print does not get in the way here: a name before :: is looked up
            // among namespaces and types only, so this is still the namespace.
            print::RTPrn ctl(this);
            BookPrintSetup(ctl, QStringLiteral("GLGrCkd"));
        });
    });
    QObject::connect(print, &QAction::triggered, this, [this] {
        guarded([this] {
            frmGrDzdPrint d(this);
            // Only printing offers the choice of all persons; preview and export use the default
            // of PreparePrnData.
            if (d.exec() == QDialog::Accepted) PreparePrnData(dunPrint, d.Option1[1]->isChecked());
        });
    });
    QObject::connect(preview, &QAction::triggered, this, [this] { guarded([this] { PreparePrnData(dunPreview); }); });
    QObject::connect(dout, &QAction::triggered, this, [this] { guarded([this] { PreparePrnData(dunExport); }); });
    QObject::connect(search, &QAction::triggered, this, [this] { guarded([this] { requery(); }); });
    QObject::connect(Lock, &QAction::toggled, this, [this] {
        guarded([this] {
            // The operator's widths stay; only the columns kept in view change.
            kvGrdDis->setFixedCols(Lock->isChecked() ? 4 : 3);
        });
    });
    QObject::connect(exitButton, &QAction::triggered, this, &QWidget::close);
    // The right-click menu over the grid and the letter's head, with the shared menu's captions.
    QAction* help = nullptr;
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String("help")) help = a;
    // Menu entries run the toolbar's own actions, so both share one handler. An entry does nothing
    // while its action is missing or disabled.
    auto fire = [](QAction* a) { return [a] { if (a && a->isEnabled()) a->trigger(); }; };
    ui::buildRightMenu(this,
                       {{QStringLiteral("setup"), QStringLiteral("打印设置"), fire(setup), {}, QStringLiteral("setup")},
                        {QStringLiteral("print"), QStringLiteral("打印"), fire(print), {}, QStringLiteral("print")},
                        {QStringLiteral("preview"), QStringLiteral("打印预览"), fire(preview), {}, QStringLiteral("preview")},
                        {QStringLiteral("dataout"), QStringLiteral("数据输出"), fire(dout), {}, QStringLiteral("dout")},
                        {{}, QStringLiteral("-")},
                        {QStringLiteral("search"), QStringLiteral("查询"), fire(search), {}, QStringLiteral("search")},
                        {{}, QStringLiteral("-")},
                        {QStringLiteral("lock"), QStringLiteral("锁定摘要"), fire(Lock), {}, QStringLiteral("Lock")},
                        {{}, QStringLiteral("-")},
                        {QStringLiteral("help"), QStringLiteral("帮助"), fire(help), {}, QStringLiteral("help")}},
                       {kvGrdDis, lblHeader, lblDept, lblLastDate, lblInfo});
    QObject::connect(cboKm, &QComboBox::activated, this, [this] {
        guarded([this] {
            cond_.account = CutFirstWord(cboKm->currentText());
            Load_data();
        });
    });
    QObject::connect(cboPerson, &QComboBox::activated, this, [this] {
        guarded([this] {
            // The code comes from the entry's data; the visible text is the name, which need not
            // be unique.
            cond_.person = cboPerson->currentData().toString();
            Load_data();
        });
    });
}

frmGRWLDZD::~frmGRWLDZD() = default;

void frmGRWLDZD::guarded(const std::function<void()>& f)
{
    BookSessionScope scope(sys_);
    // Load_data sets a waiting text before it reads; an exception would leave it standing.
    dunGuarded(this, f, [this] { lblInfo->clear(); });
}

// Unlike the letters to units there is no currency to choose: the account alone decides whether
// the currency columns are shown.
bool frmGRWLDZD::foreign() const { return !sys_->KmField(cond_.account, 10).toString().trimmed().isEmpty(); }

void frmGRWLDZD::apply(const frmGRWLDZDTJ& dlg)
{
    cond_ = dlg.cond();
    deptName_ = dlg.deptName();
    filling_ = true;
    // findText gives -1 for an entry that is missing; that becomes 0, the first account, so the
    // combo is not left blank.
    cboKm->setCurrentIndex(std::max(0, cboKm->findText(dlg.cboKm->currentText())));
    cboPerson->clear();
    // The persons of the department the operator may read.
    QVariantList p{cond_.dept};
    const QString rights = personal::GrRights::fromSession(*sys_).condition(QString(), QString(), QStringLiteral("cPersonCode"), p);
    for (DbRecordset rs = sys_->AccConn()->OpenRecordset(
             QStringLiteral("SELECT cPersonCode, cPersonName FROM person WHERE cDepCode = ?") + rights + QStringLiteral(" ORDER BY cPersonCode"), p);
         !rs.Eof(); rs.MoveNext())
        cboPerson->addItem(rs.str(QStringLiteral("cPersonName")), rs.str(QStringLiteral("cPersonCode")));
    cboPerson->setCurrentIndex(std::max(0, cboPerson->findData(cond_.person)));
    filling_ = false;
    lblDept->setText(QStringLiteral("部门：") + deptName_);
    lblLastDate->setText(QStringLiteral("截止日期：") + (cond_.cutoff.isValid() ? cond_.cutoff.toString(QStringLiteral("yyyy.MM.dd")) : QString()));
    Load_data();
}

void frmGRWLDZD::keepCondition(frmGRWLDZDTJ* dlg)
{
    // Keeping the same dialog twice must return here, or the next line would delete the very
    // object being kept.
    if (!dlg || dlg == condDlg_) return;
    delete condDlg_;
    condDlg_ = dlg;
    // The window becomes the owner and deletes the dialog with itself. The flags are passed along
    // because setParent without them would turn the dialog into a plain child widget inside the
    // window.
    dlg->setParent(this, dlg->windowFlags());
    dlg->hide();
}

// Goes through the action, so the button's state and the grid change together by way of the
// toggled handler.
void frmGRWLDZD::rLock() { Lock->toggle(); }

// Lays out the empty letter grid for the account's currency and the lock.
void frmGRWLDZD::layGrid()
{
    const bool fc = foreign();
    const int fl = Qt::AlignLeft | Qt::AlignVCenter, fr = Qt::AlignRight | Qt::AlignVCenter;
    BookLayout l;
    l.add(QStringLiteral("key"), {}, {}, 0, fl, 10);
    l.add(QStringLiteral("date"), {}, QStringLiteral("日期"), 1350, fl, 10);
    l.add(QStringLiteral("voucher"), {}, QStringLiteral("凭证号数"), 1200, fl, 10);
    l.add(QStringLiteral("digest"), {}, QStringLiteral("摘要"), 3900, fl, 10);
    // The layout keeps both currency columns and gives them width 0 when there is no currency, so
    // cell positions are the same in either case and match the gc columns.
    l.add(QStringLiteral("debitFc"), QStringLiteral("借方"), QStringLiteral("外币"), fc ? 1500 : 0, fr, 5);
    l.add(QStringLiteral("debit"), QStringLiteral("借方"), QStringLiteral("金额"), 1800, fr, 5);
    l.add(QStringLiteral("creditFc"), QStringLiteral("贷方"), QStringLiteral("外币"), fc ? 1500 : 0, fr, 5);
    l.add(QStringLiteral("credit"), QStringLiteral("贷方"), QStringLiteral("金额"), 1800, fr, 5);
    l.add(QStringLiteral("clear"), {}, QStringLiteral("两清"), 600, Qt::AlignHCenter | Qt::AlignVCenter, 10);
    l.fixedCols = Lock->isChecked() ? 4 : 3;
    // The old rows go before the new layout comes, so they are not laid out with columns meant for
    // another account.
    kvGrdDis->setRows({});
    kvGrdDis->setBookLayout(l);
}

void frmGRWLDZD::Load_data()
{
    layGrid();
    letter_ = GrDunLetter();
    QString prompt;
    // Checked on each load, since account and person can be changed in the window after the dialog
    // has made its own checks.
    if (!personal::GrCheckRight(*sys_, QStringLiteral("code"), cond_.account, prompt)
        || !personal::GrCheckRight(*sys_, QStringLiteral("person"), cond_.person, prompt)) {
        dunInfo(prompt, this);
        return;
    }
    lblInfo->setText(QStringLiteral("正在装入数据请稍候..."));
    letter_ = LoadGrDunLetter(*sys_, cond_);
    lblHeader->setText(letter_.title);
    setWindowTitle(letter_.title);
    QVector<BookRow> rows;
    for (const DunRow& r : letter_.rows) {
        BookRow b;
        // Only the cells that have a column are taken; whatever a row carries beyond gcCount is
        // not for display.
        b.cells = r.cells.mid(0, gcCount);
        b.kind = r.kind == DunRowKind::Line ? BookRowKind::Line : BookRowKind::Total;
        // The same colour as the marked rows in the unit letters: 0xEEEED6 is 238, 238, 214.
        if (r.marked) b.backColor = 0xEEEED6;
        rows << b;
    }
    kvGrdDis->setRows(rows);
    lblInfo->clear();
}

long frmGRWLDZD::PreparePrnData(int action, bool all, const QString& path)
{
    print::RTPrn ctl(this);
    GrDunHead h;
    // The heading texts come from what the window shows; the rows are loaded again for the print
    // by PrintGrDunLetters from cond_.
    h.accountText = cboKm->currentText();
    h.deptName = deptName_;
    h.cutoffText = cond_.cutoff.isValid() ? cond_.cutoff.toString(QStringLiteral("yyyy.MM.dd")) : QString();
    const long rc = PrintGrDunLetters(*sys_, ctl, cond_, h, all, foreign(), action, path);
    if (rc != 0 && rc != print::rtpCancelled && rc != print::rtpSilentFailure)
        tellPrintFailure(rc, this);
    return rc;
}

void frmGRWLDZD::requery()
{
    // A window normally got its dialog from OpenGrwlCkdCond; if not, one is made here and kept, so
    // later queries find the last inputs again.
    if (!condDlg_) keepCondition(new frmGRWLDZDTJ(sys_));
    frmGRWLDZDTJ& dlg = *condDlg_;
    // The letter's account, department and person; the other inputs as last accepted.
    dlg.cboKm->setCurrentIndex(std::max(0, dlg.cboKm->findText(cboKm->currentText())));
    dlg.txtDept->setText(deptName_);
    dlg.txtPerson->setText(cboPerson->currentText());
    if (dlg.exec() == QDialog::Accepted) apply(dlg);
}

void frmGRWLDZD::keyPressEvent(QKeyEvent* e)
{
    // F3 queries anew only while 查询 is on.
    if (dunWindowKey(this, sys_, e, [this] {
            // guarded is entered inside the callback, not around the key handling, so closing by
            // Esc does not run within it.
            if (search->isEnabled()) guarded([this] { requery(); });
        }))
        return;
    // Exactly Ctrl+P, with no further modifier. Going through the action brings up the same choice
    // of persons as the button.
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier) {
        if (print->isEnabled()) print->trigger();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmGRWLDZD::closeEvent(QCloseEvent* e)
{
    if (!taskId_.isEmpty()) bookTask(taskId_, 0);
    taskId_.clear();
    e->accept();
}

frmGrDzdPrint::frmGrDzdPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGrDzdPrint"));
    setWindowTitle(QStringLiteral("打印"));
    auto* box = new QGroupBox(QStringLiteral("范围"), this);
    auto* bl = new QVBoxLayout(box);
    Option1[0] = named(new QRadioButton(QStringLiteral("当前个人"), box), "Option1_0");
    Option1[1] = named(new QRadioButton(QStringLiteral("所有个人"), box), "Option1_1");
    // The current person is the default; the caller reads Option1[1] after the dialog is accepted
    // to learn whether all were chosen.
    Option1[0]->setChecked(true);
    bl->addWidget(Option1[0]);
    bl->addWidget(Option1[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = dunButton(this, buttons, "cmdOK", QStringLiteral("确定"));
    auto* cancel = dunButton(this, buttons, "cmdCancel", QStringLiteral("取消"));
    ok->setDefault(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- entries ----

FrmYECKD2* openDunWindow(int cusOrSup) { return gDunWindow[cusOrSup == 0 ? 0 : 1].open(); }
frmGRWLDZD* openGrDunWindow() { return gGrDunWindow.open(); }

void OpenDwCkdCond(int cusOrSup, const QString& taskId)
{
    auto sys = bookSession();
    if (!sys) return;
    // Until a window exists, this function is responsible for the task and has to end it on each
    // way out. Once FrmYECKD2 has the id, its closeEvent does that.
    auto end = [&] {
        if (!taskId.isEmpty()) bookTask(taskId, 0);
    };
    try {
        if (FrmYECKD2* w = openDunWindow(cusOrSup)) {
            // The open window takes the new conditions; its task is running already.
            end();
            showBookWindow(w);
            w->requery();
            return;
        }
        frmYECKD dlg(sys, cusOrSup);
        // Without an account there is nothing to query, so the dialog is built but never shown.
        if (dlg.cboKM->count() == 0) {
            ui::MsgBox(QStringLiteral("未设置往来科目，无法查询！"), ui::vbExclamation, QStringLiteral("提示信息"));
            end();
            return;
        }
        if (dlg.exec() != QDialog::Accepted) {
            end();
            return;
        }
        auto* w = new FrmYECKD2(sys, cusOrSup, taskId);
        // Shown before apply(), so the progress text and the stop button are visible during the
        // first load.
        showBookWindow(w);
        w->apply(dlg);
    } catch (const std::exception& e) {
        dunInfo(QString::fromUtf8(e.what()));
        end();
    }
}

void OpenGrwlCkdCond(const QString& taskId)
{
    auto sys = bookSession();
    if (!sys) return;
    auto end = [&] {
        if (!taskId.isEmpty()) bookTask(taskId, 0);
    };
    try {
        if (frmGRWLDZD* w = openGrDunWindow()) {
            end();
            showBookWindow(w);
            w->requery();
            return;
        }
        // The pointer owns the dialog while it runs, so cancelling or an exception deletes it.
        // After release() the window owns it through keepCondition, and it is still valid for
        // apply().
        auto dlg = std::make_unique<frmGRWLDZDTJ>(sys);
        if (dlg->exec() != QDialog::Accepted) {
            end();
            return;
        }
        auto* w = new frmGRWLDZD(sys, taskId);
        frmGRWLDZDTJ* kept = dlg.release();
        w->keepCondition(kept);
        showBookWindow(w);
        w->apply(*kept);
    } catch (const std::exception& e) {
        dunInfo(QString::fromUtf8(e.what()));
        end();
    }
}

void RegisterDunningArea(const DunLauncherSetter& setLauncher)
{
    // The personal launcher has begun GL1005 and checked lines and accounts; the window ends it.
    registerDrillTarget(QStringLiteral("个人往来催款单"), [](const DrillRequest&) { OpenGrwlCkdCond(QStringLiteral("GL1005")); });
    // The drill target above is registered in either case; without a setter only the launchers of
    // the two unit letters are left out.
    if (!setLauncher) return;
    for (int side : {0, 1})
        setLauncher(dunTaskId(side), [side](const QString& fid) {
            // The condition dialog opens only if the task could be begun; from there on
            // OpenDwCkdCond or the window ends it. The side is captured by value because the loop
            // variable is gone when the launcher runs.
            if (bookTask(fid, -1)) OpenDwCkdCond(side, fid);
        });
}

} // namespace gl::books::dunning

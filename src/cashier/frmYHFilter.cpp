/*
 * Collects filter and find conditions on dates, settlement method, bill number, direction and
 * amount, and returns them as a BankFilterConds; no rows are touched here. The constructor builds
 * the controls for every caller, then shows either a single-choice combo or, for caller 4, a
 * multi-choice list with the tick kind. A caller may fill the boxes through preset, runs the
 * dialog and reads the result after it was accepted. confirm is the gate: it checks dates and
 * amount and, for caller 4, copies the list choice into public members. conditions reads those
 * members, so it reflects the list only after confirm has run.
 */
#include "cashier/frmYHFilter.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/BoxPopups.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace gl::cashier {

namespace {

// The same role QComboBox uses by default for item data, so list entries and combo entries both
// keep their bare code there, apart from the text shown.
constexpr int kCodeRole = Qt::UserRole;

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    return b;
}

// The shortcut fires only while the box itself has the focus. With a wider context the F2
// shortcuts of the date boxes and the amount box would be ambiguous and none would run its own
// popup. The box owns the shortcut, so both go together.
void onF2(QWidget* box, const std::function<void()>& f)
{
    auto* k = new QShortcut(QKeySequence(Qt::Key_F2), box);
    k->setContext(Qt::WidgetShortcut);
    QObject::connect(k, &QShortcut::activated, box, f);
}

} // namespace

frmYHFilter::frmYHFilter(SysObject& sys, int yhOrQy, QWidget* parent) : QDialog(parent), YhOrQy(yhOrQy)
{
    setObjectName(QStringLiteral("frmYHFilter"));
    setWindowTitle(QStringLiteral("条件录入窗"));
    const bool workbench = yhOrQy == 4;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    for (QLineEdit* t : {Text1, Text2}) {
        t->setPlaceholderText(QStringLiteral("yyyy.mm.dd"));
        t->setMaxLength(10);
        t->setMaximumWidth(110);
    }
    Command3 = button(Frame1, "Command3", QStringLiteral("…"));
    Command4 = button(Frame1, "Command4", QStringLiteral("…"));
    Command5 = button(Frame1, "Command5", QStringLiteral("…"));
    for (QPushButton* b : {Command3, Command4, Command5}) {
        b->setMaximumWidth(28);
        b->setToolTip(b == Command5 ? QStringLiteral("计算器 (F2)") : QStringLiteral("日历 (F2)"));
    }
    connect(Command3, &QPushButton::clicked, this, [this] { pickDate(Text1); });
    connect(Command4, &QPushButton::clicked, this, [this] { pickDate(Text2); });
    onF2(Text1, [this] { pickDate(Text1); });
    onF2(Text2, [this] { pickDate(Text2); });
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setMinimumHeight(170);
    // Each entry: the code, a blank and the name; the code is what a line carries.
    if (!workbench) Combo1->addItem(QString(), QString());
    // Codes are trimmed because preset looks them up by exact match. In the combo they follow a
    // blank first entry, which stands for no settlement condition; the list has no such entry, as
    // selecting nothing there does the same job.
    for (auto rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode")); !rs.Eof();
         rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("cSSCode")).trimmed();
        const QString text = code + QLatin1Char(' ') + rs.str(QStringLiteral("cSSName")).trimmed();
        if (workbench) {
            auto* it = new QListWidgetItem(text, List1);
            it->setData(kCodeRole, code);
        } else {
            Combo1->addItem(text, code);
        }
    }
    // This entry has to stay the last one: confirm recognises it by its position, not by its empty
    // code. An entry added after it would be taken for "无", and this one would put an empty code
    // into cSelect.
    if (workbench) (new QListWidgetItem(QStringLiteral("无"), List1))->setData(kCodeRole, QString());
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setMaxLength(30);
    const QString dirs[3] = {QStringLiteral("不限"), QStringLiteral("借方"), QStringLiteral("贷方")};
    // The button ids 0, 1 and 2 equal the direction values that preset takes and conditions
    // returns.
    auto* group = new QButtonGroup(this);
    auto* dirRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(dirs[i], Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        group->addButton(Option1[i], i);
        dirRow->addWidget(Option1[i]);
    }
    dirRow->addStretch();
    // Without a preset the dialog thus starts with direction 0, no restriction.
    Option1[0]->setChecked(true);
    Text4 = new QLineEdit(Frame1);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setAlignment(Qt::AlignRight);
    Text4->setMaxLength(20);
    connect(Command5, &QPushButton::clicked, this, [this] { ui::CalculatorPopup(Text4); });
    onF2(Text4, [this] { ui::CalculatorPopup(Text4); });
    lblType = label(Frame1, "lblType", QStringLiteral("对账方式"));
    cboType = new QComboBox(Frame1);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->addItems({QStringLiteral("未勾对"), QStringLiteral("自动勾对"), QStringLiteral("手工勾对")});

    auto* g = new QGridLayout(Frame1);
    g->addWidget(label(Frame1, "Label1", QStringLiteral("起止日期")), 0, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(Text1);
    dates->addWidget(Command3);
    dates->addWidget(label(Frame1, "Label5", QStringLiteral("--")));
    dates->addWidget(Text2);
    dates->addWidget(Command4);
    dates->addStretch();
    g->addLayout(dates, 0, 1);
    g->addWidget(label(Frame1, "Label2", QStringLiteral("结算方式")), 1, 0, Qt::AlignTop);
    g->addWidget(workbench ? static_cast<QWidget*>(List1) : static_cast<QWidget*>(Combo1), 1, 1);
    g->addWidget(label(Frame1, "Label3", QStringLiteral("票号")), 2, 0);
    g->addWidget(Text3, 2, 1);
    g->addWidget(label(Frame1, "Label6", QStringLiteral("方向")), 3, 0);
    g->addLayout(dirRow, 3, 1);
    g->addWidget(label(Frame1, "Label4", QStringLiteral("金额")), 4, 0);
    auto* amount = new QHBoxLayout;
    amount->addWidget(Text4, 1);
    amount->addWidget(Command5);
    g->addLayout(amount, 4, 1);
    if (workbench) {
        g->addWidget(lblType, 5, 0);
        g->addWidget(cboType, 5, 1);
    }
    // Both choice controls are children of Frame1, but just one was put into the grid. The other
    // must be hidden, or it would show at the frame's corner outside the layout; the same goes for
    // the tick kind controls.
    Combo1->setVisible(!workbench);
    List1->setVisible(workbench);
    lblType->setVisible(workbench);
    cboType->setVisible(workbench);

    Check1 = new QCheckBox(QStringLiteral("取消过滤"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // toggled comes only when the state changes. Setting the box to the state it already has
    // therefore leaves the frame and bFlagChkPress as they are.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        on ? DisableFrame() : EnableFrame();
        bFlagChkPress = on ? 1 : 0;
    });
    Command1 = button(this, "Command1", QStringLiteral("确定"));
    Command2 = button(this, "Command2", QStringLiteral("取消"));
    // Enter in a text box confirms through this button; once another push button has the focus,
    // Enter presses that one instead, as they are all auto-default.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addWidget(Check1);
    foot->addStretch();
    foot->addWidget(Command1);
    foot->addWidget(Command2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addLayout(foot);
    setMinimumWidth(380);
}

void frmYHFilter::EnableFrame() { Frame1->setEnabled(true); }
void frmYHFilter::DisableFrame() { Frame1->setEnabled(false); }

// Fills the boxes shared by all callers and the single-choice combo. The workbench's list
// selection and tick kind are not changed, and an empty settleCode leaves the combo at its present
// entry.
void frmYHFilter::preset(const BankFilterConds& c, const QString& settleCode)
{
    Check1->setChecked(false);
    EnableFrame();
    Text1->setText(c.startDate);
    Text2->setText(c.endDate);
    Text3->setText(c.bill);
    // A direction outside 0 to 2 falls back to 0, which also keeps the index inside the array: 3
    // or -1 selects "不限".
    Option1[c.direction >= 0 && c.direction <= 2 ? c.direction : 0]->setChecked(true);
    Money m;
    // An amount that cannot be parsed is shown as it came, so the user sees what to correct;
    // confirm refuses it until then.
    Text4->setText(!c.amount.trimmed().isEmpty() && Money::tryParse(c.amount, m) ? m.toString(2, false) : c.amount);
    if (!settleCode.isEmpty()) {
        const int i = Combo1->findData(settleCode);
        // A code no longer in SettleStyle selects the blank entry, so no settlement condition
        // results.
        Combo1->setCurrentIndex(i >= 0 ? i : 0);
    }
}

// Opens the calendar with the date read from the box and writes the text back only when
// PopCalendar reports a choice; a cancelled calendar leaves the typed text alone.
void frmYHFilter::pickDate(QLineEdit* box)
{
    QDate d = SysObject::TextToDate(box->text().trimmed());
    if (ui::PopCalendar(box, d)) box->setText(SysObject::DateToText(d));
}

// An empty box is an open end; a date is written back as "yyyy.mm.dd" so that the rows'
// date texts order against it.
bool frmYHFilter::checkDate(QLineEdit* box)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty()) {
        box->clear();
        return true;
    }
    const QDate d = SysObject::TextToDate(t);
    // Both tests are needed to pass: the text must convert to a valid date and also satisfy
    // CheckDateText. On refusal the typed text stays selected, so typing replaces it.
    if (!d.isValid() || !SysObject::CheckDateText(t)) {
        ui::MsgBox(QStringLiteral("日期不合法：") + t, ui::vbExclamation, QStringLiteral("提示信息"), this);
        box->setFocus();
        box->selectAll();
        return false;
    }
    box->setText(SysObject::DateToText(d));
    return true;
}

void frmYHFilter::confirm()
{
    // The workbench choice is gathered before the checks and even with "取消过滤" ticked. As a refused
    // check keeps the dialog open and confirm can run again, the members are reset first;
    // otherwise the codes would pile up twice.
    if (YhOrQy == 4) {
        cSelect.clear();
        bSelectNULL = false;
        // Index 0 to 2 becomes 1 to 3, so "手工勾对" at index 2 gives 3. The value 0 stays free for
        // conditions to say that the tick kind does not matter.
        iCancelType = cboType->currentIndex() + 1;
        for (int i = 0; i < List1->count(); ++i) {
            QListWidgetItem* it = List1->item(i);
            if (!it->isSelected()) continue;
            if (i == List1->count() - 1) bSelectNULL = true;
            else cSelect << it->data(kCodeRole).toString();
        }
    }
    // With "取消过滤" ticked the boxes are disabled and may hold anything, so they are not checked; a
    // wrong date there must not keep the user from switching the filter off.
    if (!Check1->isChecked()) {
        // The second date is looked at only after the first has passed, so one click brings at
        // most one message about dates.
        if (!checkDate(Text1) || !checkDate(Text2)) return;
        const QString amount = Text4->text().trimmed();
        Money m;
        if (!amount.isEmpty() && !Money::tryParse(amount, m)) {
            ui::MsgBox(QStringLiteral("金额不合法：") + amount, ui::vbExclamation, QStringLiteral("提示信息"), this);
            Text4->setFocus();
            Text4->selectAll();
            return;
        }
    }
    accept();
}

bool frmYHFilter::filterOn() const { return !Check1->isChecked(); }

// The box contents are returned even when the filter is off; the caller has to look at on before
// applying them.
BankFilterConds frmYHFilter::conditions() const
{
    BankFilterConds c;
    c.on = filterOn();
    c.startDate = Text1->text().trimmed();
    c.endDate = Text2->text().trimmed();
    c.bill = Text3->text();
    c.direction = Option1[1]->isChecked() ? 1 : Option1[2]->isChecked() ? 2 : 0;
    c.amount = Text4->text().trimmed();
    if (YhOrQy == 4) {
        c.settles = cSelect;
        c.blankSettle = bSelectNULL;
        // iCancelType always holds 1 to 3, so a lifted filter is turned into 0 here.
        c.tickKind = bFlagChkPress ? 0 : iCancelType;
    } else if (!settleCode().isEmpty()) {
        c.settles = {settleCode()};
    }
    return c;
}

// Empty for the workbench and for the blank entry, which conditions treats as no settlement
// condition.
QString frmYHFilter::settleCode() const { return YhOrQy == 4 ? QString() : Combo1->currentData().toString(); }

} // namespace gl::cashier

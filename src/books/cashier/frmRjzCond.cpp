/*
 * Asks for the conditions of a journal, checks them and hands them to the journal window. The
 * constructor builds the controls, and setKind fills the account list and picks the key under
 * which schemes and the session's last condition are kept. cmdOK_Click turns the controls into an
 * RjzQuery; a check that fails leaves the dialog open, and only after the last one is the
 * condition stored and the window filled. schemeItems and applyScheme are a pair: the item numbers
 * one writes are those the other reads.
 */
#include "books/cashier/frmRjzCond.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "books/cashier/RjzSource.h"
#include "books/cashier/frmrjz.h"
#include "books/frame/BookRowText.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/ledger/ZzEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include "common/widgets/BoxLookups.h"
#include "platform/ui/WidthFolding.h"

#include <QApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::cashier {

namespace {
// Saved conditions and the session's last condition per kind.
QString rjzBook(int kind)
{
    static const QString keys[3] = {QStringLiteral("ZRJA"), QStringLiteral("ZRJB"), QStringLiteral("ZRJC")};
    // The clamp keeps a kind outside 0 to 2 from reading past the three keys.
    return keys[std::clamp(kind, 0, 2)];
}
} // namespace

void frmRjzCond::forgetLastCondition()
{
    for (int k = 0; k < 3; ++k) lastCondition(rjzBook(k)).clear();
}

// sys is moved into the base class, so the body uses sys_. The signals are connected after the
// first choices are made, so the enabled states that fit 按月查 are set by hand here.
frmRjzCond::frmRjzCond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent)
    : BookCondDialog(std::move(sys), rjzBook(kind), nullptr, parent), kind_(std::clamp(kind, 0, 2))
{
    setObjectName(QStringLiteral("frmRjzCond"));
    setWindowTitle(rjzBookName(kind_) + QStringLiteral("查询条件"));
    auto* outer = new QHBoxLayout(this);
    auto* root = new QVBoxLayout;
    outer->addLayout(root, 3);
    auto* g = new QGridLayout;
    root->addLayout(g);
    Label3 = new QLabel(QStringLiteral("科目："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->installEventFilter(this);
    g->addWidget(Label3, 0, 0);
    cbokm = new QComboBox(this);
    cbokm->setObjectName(QStringLiteral("cbokm"));
    cbokm->setEditable(true);
    cbokm->setMinimumWidth(260);
    g->addWidget(cbokm, 0, 1, 1, 3);
    optMonth = new QRadioButton(QStringLiteral("按月查"), this);
    optMonth->setObjectName(QStringLiteral("optMonth"));
    optMonth->setChecked(true);
    optDay = new QRadioButton(QStringLiteral("按日查"), this);
    optDay->setObjectName(QStringLiteral("optDay"));
    cboMonthStart = new QComboBox(this);
    cboMonthStart->setObjectName(QStringLiteral("cboMonthStart"));
    cboMonthEnd = new QComboBox(this);
    cboMonthEnd->setObjectName(QStringLiteral("cboMonthEnd"));
    g->addWidget(optMonth, 1, 0);
    g->addWidget(cboMonthStart, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), 1, 2);
    g->addWidget(cboMonthEnd, 1, 3);
    g->addWidget(optDay, 2, 0);
    for (int i = 0; i < 2; ++i) {
        txtDay[i] = new QLineEdit(this);
        txtDay[i]->setObjectName(QStringLiteral("txtDay%1").arg(i));
        txtDay[i]->setEnabled(false);
        DateBoxKeys(txtDay[i]);
    }
    for (int i = 0; i < 2; ++i) {
        cmdDayRef[i] = new QPushButton(QStringLiteral("…"), this);
        cmdDayRef[i]->setObjectName(QStringLiteral("cmdDayRef%1").arg(i));
        cmdDayRef[i]->setFixedWidth(28);
        // An auto-default button could take the Enter key and open the calendar instead of
        // confirming.
        cmdDayRef[i]->setAutoDefault(false);
        cmdDayRef[i]->setEnabled(false);
        txtDay[i]->installEventFilter(this);
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(txtDay[i], 1);
        h->addWidget(cmdDayRef[i]);
        g->addWidget(w, 2, i == 0 ? 1 : 3);
        connect(cmdDayRef[i], &QPushButton::clicked, this, [this, i] {
            PickDate(txtDay[i]);
        });
    }
    g->addWidget(new QLabel(QStringLiteral("—"), this), 2, 2);
    Label22 = new QLabel(QStringLiteral("明细账一屏记录数"), this);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->installEventFilter(this);
    txtOnePageNum = new QLineEdit(QStringLiteral("12000"), this);
    txtOnePageNum->setObjectName(QStringLiteral("txtOnePageNum"));
    // The validator limits typing only; cmdOK_Click tests for zero or less again because an empty
    // box can still reach it.
    txtOnePageNum->setValidator(new ui::FoldingIntValidator(1, 125000, txtOnePageNum));
    g->addWidget(Label22, 3, 0);
    g->addWidget(txtOnePageNum, 3, 1);
    Label22->hide();
    txtOnePageNum->hide();
    chkinclude = new QCheckBox(QStringLiteral("包含未记账凭证"), this);
    chkinclude->setObjectName(QStringLiteral("chkinclude"));
    root->addWidget(chkinclude);
    chkOpen = new QCheckBox(QStringLiteral("是否按对方科目展开"), this);
    chkOpen->setObjectName(QStringLiteral("chkOpen"));
    root->addWidget(chkOpen);
    auto* frame3 = new QGroupBox(QStringLiteral("对方科目显示"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(frame3);
    optName = new QRadioButton(QStringLiteral("名称 + 编码"), frame3);
    optName->setObjectName(QStringLiteral("optName"));
    optCode = new QRadioButton(QStringLiteral("编码"), frame3);
    optCode->setObjectName(QStringLiteral("optCode"));
    optCode->setChecked(true);
    f3->addWidget(optName);
    f3->addWidget(optCode);
    // A box of its own makes 一级 and 末级 a separate radio group; directly in frame3 they would
    // switch the name and code options off.
    auto* frame4 = new QGroupBox(frame3);
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QHBoxLayout(frame4);
    optFirst = new QRadioButton(QStringLiteral("一级"), frame4);
    optFirst->setObjectName(QStringLiteral("optFirst"));
    optFirst->setChecked(true);
    optLast = new QRadioButton(QStringLiteral("末级"), frame4);
    optLast->setObjectName(QStringLiteral("optLast"));
    f4->addWidget(optFirst);
    f4->addWidget(optLast);
    f3->addWidget(frame4);
    frame4->hide();
    root->addWidget(frame3);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确认"));
    cmdexit = condButton(this, QStringLiteral("cmdexit"), QStringLiteral("取消"));
    // A date that is not one takes the focus back, unless the calendar or 取消 got it.
    for (int i = 0; i < 2; ++i) RefuseBadDateOnLeave(txtDay[i], {cmdDayRef[i], cmdexit});
    root->addLayout(condButtonRow(this, cmdOK, cmdexit, [this] { cmdOK_Click(); }));
    outer->addLayout(savedConditionsColumn(), 2);

    connect(optMonth, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(optName, &QRadioButton::toggled, this, [frame4, this](bool on) {
        frame4->setVisible(on);
        if (on) optFirst->setChecked(true);
    });
    // Expanding by counter account forces names: it turns optName on, sets the grade to 一级 and
    // locks optCode. Turning it off goes back to codes.
    connect(chkOpen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            optName->setChecked(true);
            optFirst->setChecked(true);
        } else {
            optCode->setChecked(true);
        }
        optCode->setEnabled(!on);
    });
    // Moving the start past the end pulls the end along: start 5 with end 3 gives 5 to 5.
    connect(cboMonthStart, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (cboMonthEnd->currentIndex() < i) cboMonthEnd->setCurrentIndex(i);
    });

    // Without a session the dialog keeps its controls but has no months, dates or accounts.
    if (!sys_) return;
    fillMonthRange(*sys_, cboMonthStart, cboMonthEnd);
    const QString today = sys_->LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd"));
    txtDay[0]->setText(today);
    txtDay[1]->setText(today);
    // setKind fills the tree only when the kind changes, so the first fill is done here.
    fillTree();
    setKind(kind_);
}

QList<CondItem> frmRjzCond::schemeItems() const
{
    // The position in this array plus 1 is the item number that saved schemes carry and
    // applyScheme switches on, so entries must not change places.
    const QString values[10] = {condFlag(optMonth->isChecked()), cbokm->currentText(), cboMonthStart->currentText(),
                                cboMonthEnd->currentText(), txtDay[0]->text(), txtDay[1]->text(),
                                condFlag(chkinclude->isChecked()), condFlag(chkOpen->isChecked()),
                                condFlag(optCode->isChecked()), condFlag(optFirst->isChecked())};
    QList<CondItem> items;
    for (int i = 0; i < 10; ++i) items.append(condItem(i + 1, values[i]));
    return items;
}

// Items are applied in list order, and 8, 9, 10 must come in that order: the toggle of chkOpen
// rewrites the name or code choice, and turning optName on sets 一级 again, so a 末级 applied earlier
// would be lost. Unknown numbers are passed over.
void frmRjzCond::applyScheme(const QList<CondItem>& items)
{
    for (const CondItem& it : items) {
        const bool on = condFlagOn(it.Value);
        switch (it.ObjectNum) {
        case 1: (on ? optMonth : optDay)->setChecked(true); break;
        case 2: cbokm->setCurrentText(it.Value); break;
        // A month text that is not in the list gives -1, which becomes the first month.
        case 3: cboMonthStart->setCurrentIndex(std::max(0, cboMonthStart->findText(it.Value))); break;
        case 4: cboMonthEnd->setCurrentIndex(std::max(0, cboMonthEnd->findText(it.Value))); break;
        case 5: txtDay[0]->setText(it.Value); break;
        case 6: txtDay[1]->setText(it.Value); break;
        case 7: chkinclude->setChecked(on); break;
        case 8: chkOpen->setChecked(on); break;
        case 9: (on ? optCode : optName)->setChecked(true); break;
        case 10: (on ? optFirst : optLast)->setChecked(true); break;
        default: break;
        }
    }
}

// Labels have no click signals, so the rows-per-page box is shown and hidden from here. Its value
// counts in cmdOK_Click even while it is hidden.
bool frmRjzCond::eventFilter(QObject* o, QEvent* e)
{
    if (o == Label3 && e->type() == QEvent::MouseButtonDblClick) {
        Label22->show();
        txtOnePageNum->show();
    } else if (o == Label22 && e->type() == QEvent::MouseButtonPress) {
        Label22->hide();
        txtOnePageNum->hide();
    }
    for (int i = 0; i < 2; ++i) {
        if (o != txtDay[i]) continue;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 && cmdDayRef[i]->isEnabled()) {
            // The focus goes to the button first, since a move to the calendar does not trigger
            // the refusal of a half-typed date.
            cmdDayRef[i]->setFocus();
            cmdDayRef[i]->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmRjzCond::setKind(int kind)
{
    // The comparison has to come before kind_ is overwritten, or the tree of schemes would not
    // follow a new kind.
    const bool changed = kind_ != std::clamp(kind, 0, 2);
    kind_ = std::clamp(kind, 0, 2);
    setBook(rjzBook(kind_));
    if (changed && TreeView1) fillTree();
    setWindowTitle(rjzBookName(kind_) + QStringLiteral("查询条件"));
    // Cleared ahead of the session test and the query, so a failed read leaves no accounts of the
    // former kind.
    cbokm->clear();
    if (!sys_) return;
    try {
        cbokm->addItems(rjzAccounts(*sys_, kind_));
    } catch (const std::exception& e) {
        info(QStringLiteral("出错:") + QString::fromUtf8(e.what()));
    }
    // The kind's last confirmed condition of the session comes back.
    if (!lastCondition(rjzBook(kind_)).isEmpty()) applyScheme(lastCondition(rjzBook(kind_)));
}

void frmRjzCond::setAccountText(const QString& text)
{
    if (!text.isEmpty()) cbokm->setCurrentText(text);
}

void frmRjzCond::modeChanged()
{
    // The two ways exclude each other; a disabled calendar button also switches F2 off in
    // eventFilter.
    const bool month = optMonth->isChecked();
    cboMonthStart->setEnabled(month);
    cboMonthEnd->setEnabled(month);
    for (int i = 0; i < 2; ++i) {
        txtDay[i]->setEnabled(!month);
        cmdDayRef[i]->setEnabled(!month);
    }
}

// Needs sys_, which cmdOK_Click has tested. An empty box is filled in with the year's first day (i
// = 0) or last day (i = 1) and accepted; otherwise the first failing test gives the message, the
// box gets the focus and false is returned.
bool frmRjzCond::checkDate(int i, QDate& out)
{
    const QString t = txtDay[i]->text().trimmed();
    const QDate yearStart = sys_->Periods().MonthDate(0, 0), yearEnd = sys_->Periods().MonthDate(11, 1);
    if (t.isEmpty()) {
        out = i == 0 ? yearStart : yearEnd;
        txtDay[i]->setText(out.toString(QStringLiteral("yyyy.MM.dd")));
        return true;
    }
    out = SysObject::TextToDate(t);
    QString msg;
    if (!SysObject::CheckDateText(t) || !out.isValid()) msg = QStringLiteral("非法日期！");
    else if (out < yearStart || out > yearEnd) msg = QStringLiteral("查询日期应在本会计年度内！");
    else if (sys_->StartInfo().Date.isValid() && out < sys_->StartInfo().Date) msg = QStringLiteral("查询日期不能小于启用日期！");
    if (msg.isEmpty()) return true;
    info(msg);
    txtDay[i]->setFocus();
    return false;
}

void frmRjzCond::cmdOK_Click()
{
    if (!sys_) return;
    QString text = cbokm->currentText().trimmed();
    if (text.isEmpty()) {
        info(QStringLiteral("科目不能为空！"));
        cbokm->setFocus();
        return;
    }
    const QStringList accounts = rjzAccounts(*sys_, kind_);
    // A code or a name typed into the box: the listed item it names.
    QString item;
    // The box accepts "1001 现金", "1001" or "现金". The loop has no break, so of several accounts
    // with the same name the last in code order is taken.
    for (const QString& a : accounts)
        if (a == text || a.section(QLatin1Char(' '), 0, 0) == text || a.section(QLatin1Char(' '), 1) == text) item = a;
    if (item.isEmpty()) {
        info(QStringLiteral("科目不存在！"));
        cbokm->setFocus();
        return;
    }
    // The full entry goes back into the box so that the stored condition holds it.
    cbokm->setCurrentText(item);
    const QString code = item.section(QLatin1Char(' '), 0, 0);
    RjzQuery q;
    q.kind = kind_;
    q.byMonth = optMonth->isChecked();
    if (q.byMonth) {
        // Without a choice the number is 0 and the first test refuses. Months 3 to 5 become
        // MonthDate(2, 0) and MonthDate(4, 1): the index counts from 0, and the second argument
        // picks the first or the last day.
        const int m1 = cboMonthStart->currentData().toInt(), m2 = cboMonthEnd->currentData().toInt();
        if (m1 < 1 || m2 < m1) {
            info(QStringLiteral("起始月份不能大于终止月份！"));
            return;
        }
        q.from = sys_->Periods().MonthDate(m1 - 1, 0);
        q.to = sys_->Periods().MonthDate(m2 - 1, 1);
    } else {
        if (!checkDate(0, q.from) || !checkDate(1, q.to)) return;
        if (q.to < q.from) {
            info(QStringLiteral("起始日期必须小于终止日期"));
            txtDay[0]->setFocus();
            return;
        }
    }
    if (gl::toInt(txtOnePageNum->text()) <= 0) {
        info(QStringLiteral("超出范围！"));
        Label22->show();
        txtOnePageNum->show();
        txtOnePageNum->setFocus();
        return;
    }
    q.includeUnposted = chkinclude->isChecked();
    q.expand = chkOpen->isChecked();
    q.codeOnly = optCode->isChecked();
    // The grade matters only with names, so it is false whenever codes alone are shown.
    q.firstGrade = !q.codeOnly && optFirst->isChecked();
    // Data rights on the account.
    ledger::ZzCond range;
    range.kmStart = range.kmEnd = code;
    range.gradeStart = range.gradeEnd = 0;
    QString prompt;
    if (!ledger::CheckAccGradeAuth(*sys_, userId(), adminLogin(), range, prompt)) {
        info(prompt);
        return;
    }
    // Stored after the last check, so a refused condition is not brought back by setKind.
    lastCondition(rjzBook(kind_)) = schemeItems();
    hide();
    // An open window of this kind is reused before a new one is made.
    if (!window_) window_ = openRjzWindow(kind_);
    if (!window_) window_ = new frmrjz(sys_, kind_);
    window_->setCondDialog(this);
    window_->setRowsPerScreen(gl::toInt(txtOnePageNum->text()));
    // Expanded lines carry amounts only.
    if (q.expand) window_->setPageStyle(PageStyle::Je);
    showBookWindow(window_);
    window_->setQuery(accounts, q, code);
    showBookWindow(window_);
    accept();
}

// With a journal window open, cancelling just closes the dialog.
void frmRjzCond::reject()
{
    // Without a journal window the query ends its task.
    if (!window_ && !openRjzWindow(kind_)) bookTask(rjzFunctionId(kind_), 0);
    QDialog::reject();
}

} // namespace gl::books::cashier

/*
 * Builds the query dialog of the detail ledger and turns its fields into an MxQuery for the ledger
 * window. The confirm button leads to cmdOK_Click, which checks the rows per screen and then
 * either handles an account range itself or passes on to okMonthly for the combined monthly
 * ledger. Both paths run their checks first and store m1 and m2 only when these pass. They then
 * call showWindow, which must come before setQuery because it finds or makes the window the query
 * is sent to. items and applyItems carry the same fields to and from a saved condition.
 */
#include "books/detail/mxzCond.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/detail/mxz.h"
#include "books/ledger/ZzEngine.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gl::books::detail {

namespace {
// Saved conditions are kept under this key, so a changed value would no longer find those stored
// earlier.
const QString kMxBook = QStringLiteral("ZMX");

// Sets the object name and hands the same pointer back with its own type, so that a widget can be
// made, named and assigned in one expression.
template <class W>
W* namedMx(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

// Widgets come first, then the combo contents, and the signal connections last. Nothing set while
// building therefore reaches modeChanged or the combo handler, and the starting state has to be
// set by hand: range mode checked, CboYjKm disabled, chkOpen_Click called once.
mxzCond::mxzCond(std::shared_ptr<SysObject> sys, mxz* window, QWidget* parent)
    : BookCondDialog(std::move(sys), kMxBook, window, parent)
{
    setObjectName(QStringLiteral("mxzCond"));
    setWindowTitle(QStringLiteral("明细账查询条件"));
    auto* modes = new QHBoxLayout;
    Option1[0] = namedMx(new QRadioButton(QStringLiteral("按科目范围查询"), this), "Option1_0");
    Option1[1] = namedMx(new QRadioButton(QStringLiteral("月份综合明细账"), this), "Option1_1");
    Option1[0]->setChecked(true);
    // The two pairs of options are exclusive within their pair only.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(Option1[0]);
    modeGroup->addButton(Option1[1]);
    CboYjKm = condCombo(this, QStringLiteral("CboYjKm"));
    CboYjKm->setEnabled(false);
    CboYjKm->setMinimumWidth(180);
    modes->addWidget(Option1[0]);
    modes->addWidget(Option1[1]);
    modes->addWidget(CboYjKm, 1);
    QGridLayout* g = conditionColumns(modes);
    cboMonthStart = condCombo(this, QStringLiteral("cboMonthStart"));
    cboMonthEnd = condCombo(this, QStringLiteral("cboMonthEnd"));
    addMonthRow(this, g, 0, cboMonthStart, cboMonthEnd);
    km_.build(this, g, 1, {QStringLiteral("txtKm1"), QStringLiteral("txtKm2"), QStringLiteral("cmdKm1"), QStringLiteral("cmdKm2")});
    std::tie(txtKm1, txtKm2, cmdKm1, cmdKm2) = km_.widgets();
    chkOpen = condCheck(this, QStringLiteral("chkOpen"), QStringLiteral("是否按对方科目展开"));
    optFirst = namedMx(new QRadioButton(QStringLiteral("一级科目"), this), "optFirst");
    optLast = namedMx(new QRadioButton(QStringLiteral("末级科目"), this), "optLast");
    optFirst->setChecked(true);
    // Radio buttons under one parent exclude each other by default. Without a group of its own, a
    // click on the grade options would also clear the query mode chosen above.
    auto* levelGroup = new QButtonGroup(this);
    levelGroup->addButton(optFirst);
    levelGroup->addButton(optLast);
    g->addWidget(chkOpen, 2, 1, 1, 2);
    auto* lv = new QHBoxLayout;
    lv->addWidget(optFirst);
    lv->addWidget(optLast);
    lv->addStretch();
    g->addLayout(lv, 2, 3, 1, 3);
    chkOrder = condCheck(this, QStringLiteral("chkOrder"), QStringLiteral("按科目排序"));
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkOrder, 3, 1, 1, 2);
    g->addWidget(chkInclude, 4, 1, 1, 4);
    txtOnePageNum = condEdit(this, QStringLiteral("txtOnePageNum"), QStringLiteral("12000"));
    Label22 = new QLabel(QStringLiteral("明细账一屏记录数"), this);
    Label22->setObjectName(QStringLiteral("Label22"));
    g->addWidget(Label22, 5, 1);
    g->addWidget(txtOnePageNum, 5, 4);
    // The rows per screen stay out of sight until the month caption is double-clicked.
    Label22->hide();
    txtOnePageNum->hide();
    // The caption of the month row is not returned by addMonthRow, so it is picked up from the
    // grid cell at row 0, column 0. The cast gives null if that cell holds something other than a
    // label, and the filter is then not installed.
    if (QLayoutItem* it = g->itemAtPosition(0, 0)) Label2 = qobject_cast<QLabel*>(it->widget());
    if (Label2) {
        Label2->setObjectName(QStringLiteral("Label2"));
        Label2->installEventFilter(this);
    }
    Label22->installEventFilter(this);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确认"));
    cmdExit = condButton(this, QStringLiteral("cmdExit"), QStringLiteral("取消"));
    finishColumns(cmdOK, cmdExit, [this] { cmdOK_Click(); });
    resize(700, 320);

    // Months: the periods of the year from the first month of the books; the login period.
    if (sys_) {
        fillMonthRange(*sys_, cboMonthStart, cboMonthEnd);
        // The first-grade accounts the operator may query: his account rights leave the others out.
        try {
            // A failure while reading the accounts is swallowed so that the dialog still opens.
            // The combo then stays empty, range queries work as usual, and okMonthly answers an
            // empty choice with a message.
            CboYjKm->addItems(ledger::MonthlyFirstGradeAccounts(*sys_, userId(), adminLogin()));
        } catch (const std::exception&) {
        }
    }
    // One connection covers both directions, since Option1[1] also toggles when Option1[0] is
    // picked.
    connect(Option1[1], &QRadioButton::toggled, this, [this] { modeChanged(); });
    // The activated signal comes from a choice made by the user, not from setCurrentIndex. A
    // first-grade account put back by applyItems therefore does not empty the account boxes
    // through this handler, while a new choice by hand does, as the old accounts may lie under
    // another first-grade account.
    connect(CboYjKm, &QComboBox::activated, this, [this] {
        if (Option1[1]->isChecked()) {
            txtKm1->clear();
            txtKm2->clear();
        }
    });
    connect(chkOpen, &QCheckBox::toggled, this, [this] { chkOpen_Click(); });
    // Unchecked is the initial state, so no toggled signal has come yet; this call disables the
    // two grade options.
    chkOpen_Click();
    fillTree();
    txtKm1->setFocus();
}

// The grade of the counter accounts matters only while expansion is both available and checked.
// Enabling or disabling chkOpen emits no toggled signal, so code that does this must call here
// itself, as modeChanged does.
void mxzCond::chkOpen_Click()
{
    optFirst->setEnabled(chkOpen->isEnabled() && chkOpen->isChecked());
    optLast->setEnabled(chkOpen->isEnabled() && chkOpen->isChecked());
}

// Sorting and expansion belong to the range query, the first-grade combo to the monthly one.
// Entering the monthly mode also empties the account boxes, because okMonthly accepts only
// accounts under the first-grade account chosen.
void mxzCond::modeChanged()
{
    const bool monthly = Option1[1]->isChecked();
    chkOrder->setEnabled(!monthly);
    CboYjKm->setEnabled(monthly);
    if (monthly) {
        txtKm1->clear();
        txtKm2->clear();
    }
    chkOpen->setChecked(false);
    chkOpen->setEnabled(!monthly);
    // Needed even after setChecked: if the box was already clear no signal was sent, and its
    // enabled state has changed since.
    chkOpen_Click();
}

// Double-clicking the month caption shows the rows-per-screen caption and box, and double-clicking
// that caption hides both again. The event is consumed here; all others go on to the base dialog.
bool mxzCond::eventFilter(QObject* o, QEvent* e)
{
    if ((o == Label2 || o == Label22) && e->type() == QEvent::MouseButtonDblClick) {
        Label22->setVisible(o == Label2);
        txtOnePageNum->setVisible(o == Label2);
        return true;
    }
    return BookCondDialog<mxz>::eventFilter(o, e);
}

// The numbers identify the fields in a saved condition and must match the cases in applyItems.
// Months are saved by the period held as item data rather than by the caption, and each pair of
// radio buttons needs one flag only, that of its first button.
QList<CondItem> mxzCond::items() const
{
    return {condItem(1, txtKm1->text()),
            condItem(2, txtKm2->text()),
            condItem(3, QString::number(cboMonthStart->currentData().toInt())),
            condItem(4, QString::number(cboMonthEnd->currentData().toInt())),
            condItem(5, condFlag(chkOpen->isChecked())),
            condItem(6, condFlag(optFirst->isChecked())),
            condItem(7, condFlag(chkOrder->isChecked())),
            condItem(8, condFlag(chkInclude->isChecked())),
            condItem(9, txtOnePageNum->text()),
            condItem(10, condFlag(Option1[0]->isChecked())),
            condItem(11, CboYjKm->currentText())};
}

// The counterpart of items. A flag counts as on only if its text is "true", and numbers not listed
// are passed over, so a condition holding other entries can still be read.
void mxzCond::applyItems(const QList<CondItem>& items)
{
    for (const CondItem& i : items) {
        const bool on = i.Value == QLatin1String("true");
        switch (i.ObjectNum) {
        case 1: txtKm1->setText(i.Value); break;
        case 2: txtKm2->setText(i.Value); break;
        case 3: selectComboData(cboMonthStart, i.Value.toInt()); break;
        case 4: selectComboData(cboMonthEnd, i.Value.toInt()); break;
        case 5: chkOpen->setChecked(on); break;
        // For a flag that is off, the other button of the pair is checked instead, because
        // clearing the checked button of an exclusive group has no effect.
        case 6: (on ? optFirst : optLast)->setChecked(true); break;
        case 7: chkOrder->setChecked(on); break;
        case 8: chkInclude->setChecked(on); break;
        case 9: txtOnePageNum->setText(i.Value); break;
        case 10: Option1[on ? 0 : 1]->setChecked(true); break;
        // findText gives -1 for an account that is no longer in the list; the first entry is then
        // selected.
        case 11: CboYjKm->setCurrentIndex(std::max(0, CboYjKm->findText(i.Value))); break;
        default: break;
        }
    }
}

void mxzCond::cmdOK_Click()
{
    if (!sys_) return;
    bool okNum = false;
    const double rows = gl::toNumber(txtOnePageNum->text(), &okNum);
    // Text that is no number, zero, negative values and 130000 or more are refused. 129999 is the
    // largest whole number that passes.
    if (!okNum || rows <= 0 || rows >= 130000) {
        ui::MsgBox(QStringLiteral("超出范围！"), ui::vbOKOnly);
        return;
    }
    iOnePageNum = int(rows);
    if (Option1[1]->isChecked()) {
        okMonthly();
        return;
    }
    // Resolving may rewrite the text of the boxes, so the codes are read from them only
    // afterwards.
    if (!km_.resolve(*sys_)) return;
    const QString k1 = txtKm1->text(), k2 = txtKm2->text();
    // A cash or bank account at either end refuses the whole query, and the focus moves to the box
    // concerned. Such accounts lying between the ends are dropped without a message when the list
    // is built below.
    for (QLineEdit* box : {txtKm1, txtKm2}) {
        if (box->text().isEmpty()) continue;
        KmPro k;
        sys_->GetKmPro(box->text(), k);
        if (k.IsCash || k.IsBank) {
            info(QStringLiteral("现金银行科目请到[现金/银行日记账]中查询！"));
            box->setFocus();
            return;
        }
    }
    if (cboMonthStart->currentData().toInt() > cboMonthEnd->currentData().toInt()) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return;
    }
    ledger::ZzCond range;
    range.kmStart = k1;
    range.kmEnd = k2;
    range.gradeStart = range.gradeEnd = 0;
    if (const QString refusal = ledger::DetailRangeRefusal(*sys_, userId(), adminLogin(), k1, k2); !refusal.isEmpty()) {
        info(refusal);
        return;
    }
    m1 = cboMonthStart->currentData().toInt();
    m2 = cboMonthEnd->currentData().toInt();
    MxQuery q;
    q.m1 = m1;
    q.m2 = m2;
    q.includeUnposted = chkInclude->isChecked();
    q.byAccount = chkOrder->isChecked();
    q.expand = chkOpen->isChecked();
    // The grade option keeps its check while disabled, so it counts only together with expansion.
    q.firstGrade = q.expand && optFirst->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList accounts;
    try {
        // Cash and bank accounts have their journals; the detail ledger lists the others.
        for (const QString& a : ledger::ZzAccounts(*sys_, range)) {
            // Entries have the form "code name", so the part before the first blank is the code to
            // look up.
            KmPro k;
            if (sys_->GetKmPro(a.section(QLatin1Char(' '), 0, 0), k) && (k.IsCash || k.IsBank)) continue;
            accounts << a;
        }
    } catch (...) {
        // The wait cursor is global to the application and would stay if the exception left
        // without this call.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    showWindow();
    if (accounts.isEmpty()) {
        // An empty list is still sent, so the window does not go on showing the accounts of an
        // earlier query.
        window_->setQuery({}, q);
        info(QStringLiteral("所选条件范围内没有合法科目"));
        accept();
        return;
    }
    window_->setQuery(accounts, q);
    accept();
}

// Runs the combined monthly ledger for one first-grade account, optionally narrowed to a range
// below it. Every refusal returns before the window is touched and leaves the dialog open.
void mxzCond::okMonthly()
{
    const QString top = LeftOfChar(CboYjKm->currentText().trimmed(), QLatin1Char(' '));
    if (top.isEmpty()) {
        // Nothing to choose: the operator's account rights leave out every first-grade account.
        info(ledger::HasNoAccountRight(*sys_, userId(), adminLogin()) ? QStringLiteral("此操作员无任何科目权限！")
                                                                        : QStringLiteral("所选条件范围内没有合法科目"));
        return;
    }
    // The task is requested once for the dialog: after the first success the flag skips the
    // request in later queries. A refusal leaves the flag off, so the next attempt asks again.
    if (!bYfzhmxzApplied) {
        if (!bookTask(QStringLiteral("GL0306"), 1)) return;
        bYfzhmxzApplied = true;
    }
    if (!ResolveAccountBox(*sys_, txtKm1) || !ResolveAccountBox(*sys_, txtKm2)) return;
    const QString k1 = txtKm1->text(), k2 = txtKm2->text();
    // Both accounts must begin with the same first-grade code as the one chosen. With a
    // first-grade length of 4 and "1122" chosen, "112201" passes and "220201" is refused. Empty
    // boxes are not tested.
    const int len = sys_->GradeLen(0);
    for (const QString& k : {k1, k2})
        if (!k.isEmpty() && k.left(len) != top.left(len)) {
            info(QStringLiteral("查询月份综合明细账时，所选科目必须属于同一个一级科目"));
            return;
        }
    // Codes of equal length stand for the same grade here. The text comparison that follows relies
    // on this, since only codes of equal length sort as text the way they do as numbers.
    if (!k1.isEmpty() && !k2.isEmpty() && k1.size() != k2.size()) {
        info(QStringLiteral("查询月份综合明细账时，所选下级科目必须级次相同"));
        return;
    }
    if (!k1.isEmpty() && !k2.isEmpty() && k1 > k2) {
        info(QStringLiteral("起始科目不能大于终止科目！"));
        return;
    }
    if (cboMonthStart->currentData().toInt() > cboMonthEnd->currentData().toInt()) {
        info(QStringLiteral("起始月份不能大于终止月份！"));
        return;
    }
    // The rights of every account the ledger will show: from the start account (else the
    // first-grade one) to the end account with its lower accounts (else the last account under
    // the first-grade one), as the monthly run takes them.
    ledger::ZzCond range;
    range.kmStart = k1.isEmpty() ? top : k1;
    range.kmEnd = k2;
    if (k2.isEmpty()) {
        DbRecordset last = sys_->AccConn()->OpenRecordset(
            QStringLiteral("SELECT MAX(ccode) AS c FROM code WHERE substr(ccode, 1, ?) = ?"), {int(top.size()), top});
        // The highest code with the chosen prefix becomes the end: for "1122" with 112201 and
        // 112205 below it, this is "112205". If the table gives nothing, the first-grade account
        // itself is the end.
        range.kmEnd = last.Eof() || last.str(QStringLiteral("c")).trimmed().isEmpty() ? top : last.str(QStringLiteral("c")).trimmed();
    }
    range.gradeStart = range.gradeEnd = 0;
    QString prompt;
    if (!ledger::CheckAccGradeAuth(*sys_, userId(), adminLogin(), range, prompt)) {
        info(prompt);
        return;
    }
    KmPro first;
    if (!k1.isEmpty()) sys_->GetKmPro(k1, first);
    else if (!k2.isEmpty()) sys_->GetKmPro(k2, first);
    // The ledger takes its grade from the start account, else from the end account. With both
    // boxes empty, or an account that was not found, it is grade 1.
    iMxzFirstGrade = first.Found ? first.Grade : 1;
    m1 = cboMonthStart->currentData().toInt();
    m2 = cboMonthEnd->currentData().toInt();
    MxQuery q;
    q.m1 = m1;
    q.m2 = m2;
    q.includeUnposted = chkInclude->isChecked();
    q.monthly = true;
    q.monthKm1 = k1;
    q.monthKm2 = k2;
    q.monthFirstGrade = iMxzFirstGrade;
    showWindow();
    window_->setQuery({CboYjKm->currentText().trimmed()}, q);
    showBookWindow(window_);
    accept();
}

// An open ledger window is reused before a new one is made, so a repeated query does not add
// windows. The window learns of this dialog and of the rows per screen before it is shown and
// before the caller sends the query.
void mxzCond::showWindow()
{
    hide();
    if (!window_) window_ = openMxzWindow();
    if (!window_) window_ = new mxz(sys_);
    window_->setCondDialog(this);
    window_->setRowsPerScreen(iOnePageNum);
    showBookWindow(window_);
}

// Besides its own pointer the dialog asks for an open window, because window_ may still be unset
// while a ledger opened elsewhere is in use.
void mxzCond::reject()
{
    // Without a detail ledger window the query ends its task.
    if (!window_ && !openMxzWindow()) bookTask(QStringLiteral("GL0305"), 0);
    QDialog::reject();
}

} // namespace gl::books::detail

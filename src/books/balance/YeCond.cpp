/*
 * Builds the query dialog of the balance table, checks what was entered and hands it to the table
 * window as a YeQuery. The constructor fills the month, class and currency lists from the session;
 * items() and applyItems() turn the boxes into numbered values and back for saved conditions.
 * cmdOK_Click() runs the checks in order, and a failed one leaves the dialog open. Only when all
 * pass does it find or create the window, register itself there for reuse and start the fill.
 */
#include "books/balance/YeCond.h"
#include "common/ArchiveLookup.h"
#include "platform/db/NumText.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/balance/yemain.h"
#include "books/ledger/ZzEngine.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books::balance {

namespace {
const QString kYeBook = QStringLiteral("ZYE");
} // namespace

YeCond::YeCond(std::shared_ptr<SysObject> sys, yemain* window, QWidget* parent)
    : BookCondDialog(std::move(sys), kYeBook, window, parent)
{
    setObjectName(QStringLiteral("YeCond"));
    setWindowTitle(QStringLiteral("发生额及余额查询条件 "));
    QGridLayout* g = conditionColumns(nullptr);
    int row = 0;
    cboMonthStart = condCombo(this, QStringLiteral("cboMonthStart"));
    cboMonthEnd = condCombo(this, QStringLiteral("cboMonthEnd"));
    addMonthRow(this, g, row++, cboMonthStart, cboMonthEnd);
    km_.readableOnly = true;
    km_.build(this, g, row++, {QStringLiteral("txtKmStart"), QStringLiteral("txtKmEnd"), QStringLiteral("cmdKmStart"), QStringLiteral("cmdKmEnd")});
    std::tie(txtKmStart, txtKmEnd, cmdKmStart, cmdKmEnd) = km_.widgets();
    grade_.build(this, g, row++, [this] { return maxGrade(); }, true);
    std::tie(Label3, txtGradeStart, txtGradeEnd, UpDownGradeStartUp, UpDownGradeStartDown, UpDownGradeEndUp, UpDownGradeEndDown,
             chkAllEnd) = grade_.widgets();

    txtYeStart = condEdit(this, QStringLiteral("txtYeStart"));
    txtYeEnd = condEdit(this, QStringLiteral("txtYeEnd"));
    installKeyFilter(txtYeStart, 2);
    installKeyFilter(txtYeEnd, 2);
    auto* ly = new QLabel(QStringLiteral("余额"), this);
    ly->setBuddy(txtYeStart);
    g->addWidget(ly, row, 0);
    g->addWidget(txtYeStart, row, 1);
    g->addWidget(new QLabel(QStringLiteral("—"), this), row, 3);
    g->addWidget(txtYeEnd, row++, 4);

    cboKmStyle = condCombo(this, QStringLiteral("cboKmStyle"));
    cboWbName = condCombo(this, QStringLiteral("cboWbName"));
    auto* lc = new QLabel(QStringLiteral("科目类型"), this);
    lc->setBuddy(cboKmStyle);
    auto* lw = new QLabel(QStringLiteral("外币名称"), this);
    lw->setBuddy(cboWbName);
    g->addWidget(lc, row, 0);
    g->addWidget(cboKmStyle, row, 1);
    g->addWidget(lw, row, 3);
    g->addWidget(cboWbName, row++, 4);
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkInclude, row, 1, 1, 4);
    cmdOK = condButton(this, QStringLiteral("cmdOK"), QStringLiteral("确认"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOK, cmdCancel, [this] { cmdOK_Click(); });
    for (QPushButton* b : Command1) b->setAutoDefault(true); // Enter presses the focused button
    resize(720, 340);

    // Months of the books (from the first, up to the login period), the classes and the currencies.
    if (sys_) {
        // The end month that fillMonthRange() selected is read first, because syncMonthEnd()
        // clears and rebuilds that list; it is then selected again.
        fillMonthRange(*sys_, cboMonthStart, cboMonthEnd);
        const int login = cboMonthEnd->currentData().toInt();
        cboMonthStart->setCurrentIndex(0);
        syncMonthEnd();
        selectComboData(cboMonthEnd, login);
        // The empty first entry of this list and of the currency list gives an empty field in the
        // query.
        cboKmStyle->addItem(QString());
        for (const KmClassItem& c : sys_->KmClasses()) cboKmStyle->addItem(c.Name);
        cboWbName->addItem(QString());
        // A failed read of the currencies leaves just the empty entry, and the dialog still opens.
        try {
            for (const QString& n : common::CurrencyNames(*sys_->AccConn())) cboWbName->addItem(n + QLatin1Char(' '));
        } catch (const std::exception&) {
        }
    }
    // Connected after the lists are filled, so the selections made above do not rebuild the end
    // months through the signal.
    connect(cboMonthStart, &QComboBox::currentIndexChanged, this, [this] { syncMonthEnd(); });
    fillTree();
    cboMonthStart->setFocus();
}

// Keeps the chosen end month when it is still allowed, else moves it up to the start month. With
// end month 5, a start of 3 keeps 5, while a start of 7 gives max(5, 7) = 7. The list is copied
// from the start combo, so both hold the same texts and month numbers.
void YeCond::syncMonthEnd()
{
    // The end month offers the months from the start month on.
    const int keep = cboMonthEnd->currentData().toInt();
    const int from = cboMonthStart->currentData().toInt();
    cboMonthEnd->clear();
    for (int i = 0; i < cboMonthStart->count(); ++i)
        if (cboMonthStart->itemData(i).toInt() >= from) cboMonthEnd->addItem(cboMonthStart->itemText(i), cboMonthStart->itemData(i));
    const int k = cboMonthEnd->findData(std::max(keep, from));
    cboMonthEnd->setCurrentIndex(k >= 0 ? k : 0);
}

// Reads the boxes as they stand and checks nothing; cmdOK_Click() calls it after its own checks.
YeQuery YeCond::query() const
{
    YeQuery q;
    q.startPeriod = cboMonthStart->currentData().toInt();
    q.endPeriod = cboMonthEnd->currentData().toInt();
    q.kmStart = txtKmStart->text().trimmed();
    q.kmEnd = txtKmEnd->text().trimmed();
    q.gradeStart = gl::toInt(txtGradeStart->text());
    q.gradeEnd = gl::toInt(txtGradeEnd->text());
    q.allEnd = chkAllEnd->isChecked();
    q.yeStart = txtYeStart->text().trimmed();
    q.yeEnd = txtYeEnd->text().trimmed();
    q.kmClass = cboKmStyle->currentText().trimmed();
    // The list entries carry a trailing space, and the text before the first space is the currency
    // name; the empty entry gives an empty name.
    q.currency = cboWbName->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
    q.includeUnposted = chkInclude->isChecked();
    return q;
}

// The numbers 1 to 12 identify the values in a saved condition and must match the cases in
// applyItems(). Renumbering one would put stored values into the wrong boxes.
QList<CondItem> YeCond::items() const
{
    return {condItem(1, cboMonthStart->currentText()), condItem(2, cboMonthEnd->currentText()), condItem(3, txtKmStart->text()),
            condItem(4, txtKmEnd->text()), condItem(5, txtGradeStart->text()), condItem(6, txtGradeEnd->text()),
            condItem(7, txtYeStart->text()), condItem(8, txtYeEnd->text()), condItem(9, cboKmStyle->currentText()),
            condItem(10, cboWbName->currentText()), condItem(11, condFlag(chkAllEnd->isChecked())),
            condItem(12, condFlag(chkInclude->isChecked()))};
}

// Applies the values in list order. The start month has to come before the end month, as items()
// has it, because setting it rebuilds the list the end month is picked from. Unknown numbers are
// passed over.
void YeCond::applyItems(const QList<CondItem>& items)
{
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 1: selectComboText(cboMonthStart, i.Value); break;
        case 2: selectComboText(cboMonthEnd, i.Value); break;
        case 3: txtKmStart->setText(i.Value); break;
        case 4: txtKmEnd->setText(i.Value); break;
        case 5: txtGradeStart->setText(i.Value); break;
        case 6: txtGradeEnd->setText(i.Value); break;
        case 7: txtYeStart->setText(i.Value); break;
        case 8: txtYeEnd->setText(i.Value); break;
        case 9: selectComboText(cboKmStyle, i.Value); break;
        case 10: selectComboText(cboWbName, i.Value); break;
        case 11:
            // setChecked() emits toggled but not clicked, so the click handling of the grade range
            // is called by hand, and only when the state really changes.
            if (condFlagOn(i.Value) != chkAllEnd->isChecked()) {
                chkAllEnd->setChecked(condFlagOn(i.Value));
                grade_.allEndClicked();
            }
            break;
        case 12: chkInclude->setChecked(condFlagOn(i.Value)); break;
        default: break;
        }
    }
}

void YeCond::cmdOK_Click()
{
    if (!sys_) return;
    // A table window that is already open is reused; a new one is created further down, after the
    // checks.
    if (!window_) window_ = openYeWindow();
    if (cboMonthStart->currentText().isEmpty() || cboMonthEnd->currentText().isEmpty()) {
        info(QStringLiteral("请输入起始月份！"));
        return;
    }
    if (!grade_.check()) return;
    Money lo, hi;
    const QString y1 = txtYeStart->text().trimmed(), y2 = txtYeEnd->text().trimmed();
    // An empty bound is allowed and is not parsed. On bad input the focus goes to the lower box if
    // that one fails, else to the upper box.
    if ((!y1.isEmpty() && !Money::tryParse(y1, lo)) || (!y2.isEmpty() && !Money::tryParse(y2, hi))) {
        info(QStringLiteral("余额输入非法！"));
        (y1.isEmpty() || Money::tryParse(y1, lo) ? txtYeEnd : txtYeStart)->setFocus();
        return;
    }
    // The bounds are compared only when an upper one was typed; equal bounds pass.
    if (!y2.isEmpty() && hi < lo) {
        info(QStringLiteral("余额下限不能大于余额上限！"));
        return;
    }
    if (!km_.resolve(*sys_)) return;
    // Read after the account range has resolved, so the query takes the codes as the boxes hold
    // them at that point.
    const YeQuery q = query();
    ledger::ZzCond zc;
    zc.kmStart = q.kmStart;
    zc.kmEnd = q.kmEnd;
    zc.gradeStart = q.gradeStart;
    zc.gradeEnd = q.gradeEnd;
    zc.allEnd = q.allEnd;
    QString prompt;
    // The first check sees just the account and grade ranges copied into zc, the second the whole
    // query. It runs only if the first passes, so prompt holds the text of the check that refused.
    if (!ledger::CheckAccGradeAuth(*sys_, userId(), adminLogin(), zc, prompt) ||
        !CheckTotalsAuth(*sys_, userId(), adminLogin(), q, prompt)) {
        info(prompt);
        return;
    }
    // From here on nothing returns early: the dialog is hidden while the table fills and accepted
    // once runQuery() is back.
    hide();
    bool fresh = false;
    if (!window_) {
        window_ = new yemain(sys_);
        fresh = true;
    }
    // The window remembers this dialog, which lets the registered "YeCond" factory bring it back
    // with its last choice instead of building a new one.
    window_->setCondDialog(this);
    showBookWindow(window_);
    // Only a newly created window is maximized; a reused one keeps the size the user gave it. The
    // cast gives null when the parent is no MDI subwindow, and the step is then skipped.
    if (fresh)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) sub->showMaximized();
    window_->runQuery(q);
    // The fill let other windows take the focus: the table comes to the front again.
    showBookWindow(window_);
    accept();
}

// Cancelling ends task GL0303 only if neither this dialog nor the area has a table window; with a
// table open the task goes on.
void YeCond::reject()
{
    // Without a balance table window the query ends its task.
    if (!window_ && !openYeWindow()) bookTask(QStringLiteral("GL0303"), 0);
    QDialog::reject();
}

} // namespace gl::books::balance

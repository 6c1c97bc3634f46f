/*
 * Asks for the conditions of a general ledger query and opens or refreshes the ledger window with
 * the result. The choices live in the boxes themselves: condition() and setCondition() exchange
 * them as a ZzCond, items() and applyItems() as numbered items. Confirming checks the input, then
 * the operator's rights, then lists the accounts, and only a list that is not empty reaches the
 * window.
 */
#include "books/ledger/zzCond.h"
#include "platform/db/NumText.h"

#include "books/frame/BookServices.h"
#include "books/ledger/ZzSource.h"
#include "books/ledger/zzmain.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books::ledger {

namespace {
const QString kZzBook = QStringLiteral("ZZZ");
} // namespace

zzCond::zzCond(std::shared_ptr<SysObject> sys, zzmain* window, QWidget* parent)
    : BookCondDialog(std::move(sys), kZzBook, window, parent)
{
    setObjectName(QStringLiteral("zzCond"));
    setWindowTitle(QStringLiteral("总账查询条件"));
    QGridLayout* g = conditionColumns(nullptr);
    km_.build(this, g, 0, {QStringLiteral("txtKmStart"), QStringLiteral("txtKmEnd"), QStringLiteral("cmdKmStart"), QStringLiteral("cmdKmEnd")});
    std::tie(txtKmStart, txtKmEnd, cmdKmStart, cmdKmEnd) = km_.widgets();
    grade_.build(this, g, 1, [this] { return maxGrade(); }, false);
    // The pointers are unpacked by position, so this list must follow the order of widgets(); two
    // swapped members of the same type would still compile. Both build() calls come before
    // setCondition(), which writes through these pointers.
    std::tie(Label3, txtGradeStart, txtGradeEnd, UpDownGradeStartUp, UpDownGradeStartDown, UpDownGradeEndUp, UpDownGradeEndDown,
             chkAllEnd) = grade_.widgets();
    chkInclude = condCheck(this, QStringLiteral("chkInclude"), QStringLiteral("包含未记账凭证"));
    g->addWidget(chkAllEnd, 2, 1);
    g->addWidget(chkInclude, 3, 1, 1, 4);
    cmdOk = condButton(this, QStringLiteral("cmdOk"), QStringLiteral("确认"));
    cmdCancel = condButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    finishColumns(cmdOk, cmdCancel, [this] { cmdOK_Click(); });
    resize(640, 300);

    // A new dialog starts from grade 1 to 1; the open ledger keeps its own dialog, and with it
    // the choice of its last query.
    setCondition(ZzCond{});
    txtGradeStart->setText(QStringLiteral("1"));
    txtGradeEnd->setText(QStringLiteral("1"));
    fillTree();
    txtKmStart->setFocus();
}

ZzCond zzCond::condition() const
{
    ZzCond c;
    c.kmStart = txtKmStart->text().trimmed();
    c.kmEnd = txtKmEnd->text().trimmed();
    c.gradeStart = gl::toInt(txtGradeStart->text());
    c.gradeEnd = gl::toInt(txtGradeEnd->text());
    c.allEnd = chkAllEnd->isChecked();
    c.includeUnposted = chkInclude->isChecked();
    return c;
}

// The grade texts are written after allEndClicked(), so they have the last word over what it does
// to the boxes. With allEnd set they are left to it. A bound of 0 shows as an empty box: grades 2
// and 0 give "2" and "".
void zzCond::setCondition(const ZzCond& c)
{
    txtKmStart->setText(c.kmStart);
    txtKmEnd->setText(c.kmEnd);
    chkAllEnd->setChecked(c.allEnd);
    grade_.allEndClicked();
    if (!c.allEnd) {
        txtGradeStart->setText(c.gradeStart > 0 ? QString::number(c.gradeStart) : QString());
        txtGradeEnd->setText(c.gradeEnd > 0 ? QString::number(c.gradeEnd) : QString());
    }
    chkInclude->setChecked(c.includeUnposted);
}

// The numbers are what applyItems() recognises a box by, so an existing one must keep its meaning.
// Items 4 and 5 stand before 3, so applying the list in this order runs allEndClicked() after the
// grade texts are in.
QList<CondItem> zzCond::items() const
{
    return {condItem(1, txtKmStart->text()), condItem(2, txtKmEnd->text()), condItem(4, txtGradeStart->text()),
            condItem(5, txtGradeEnd->text()), condItem(3, condFlag(chkAllEnd->isChecked())),
            condItem(6, condFlag(chkInclude->isChecked()))};
}

// A box without an item keeps its present content, and unknown numbers are passed over.
void zzCond::applyItems(const QList<CondItem>& items)
{
    for (const CondItem& i : items) {
        switch (i.ObjectNum) {
        case 1: txtKmStart->setText(i.Value); break;
        case 2: txtKmEnd->setText(i.Value); break;
        case 3:
            chkAllEnd->setChecked(condFlagOn(i.Value));
            grade_.allEndClicked();
            break;
        case 4: txtGradeStart->setText(i.Value); break;
        case 5: txtGradeEnd->setText(i.Value); break;
        case 6: chkInclude->setChecked(condFlagOn(i.Value)); break;
        default: break;
        }
    }
}

void zzCond::cmdOK_Click()
{
    if (!sys_) return;
    if (!window_) window_ = openZzWindow();
    // The grades are checked first, and the codes are resolved only if they pass; a failure leaves
    // the dialog open. condition() must come after this step, since ZzCond takes resolved codes.
    if (!grade_.check() || !km_.resolve(*sys_)) return;
    const ZzCond c = condition();
    QString prompt;
    // A refusal keeps the dialog open with its entries, so another range can be tried.
    if (!CheckAccGradeAuth(*sys_, userId(), adminLogin(), c, prompt)) {
        info(prompt);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList accounts = ZzAccounts(*sys_, c);
    QApplication::restoreOverrideCursor();
    if (accounts.isEmpty()) {
        info(QStringLiteral("没有符合条件的科目！"));
        if (window_) window_->close();
        else bookTask(QStringLiteral("GL0301"), 0);
        // The base version is called because the branch above has already closed the window or
        // ended the task; the dialog's own reject() could end the task a second time.
        QDialog::reject();
        return;
    }
    hide();
    // The window is created this late so that a refused or empty query never leaves a new one
    // behind.
    if (!window_) window_ = new zzmain(sys_);
    window_->setCondDialog(this);
    window_->setQuery(accounts, c.includeUnposted);
    showBookWindow(window_);
    accept();
}

// Goes through the override below, which Esc also reaches, so both ways of leaving end the task
// alike.
void zzCond::cmdCancel_Click() { reject(); }

void zzCond::reject()
{
    // Without a general ledger window the query ends its task.
    if (!window_ && !openZzWindow()) bookTask(QStringLiteral("GL0301"), 0);
    QDialog::reject();
}

} // namespace gl::books::ledger

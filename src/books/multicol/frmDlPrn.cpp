/*
 * Shows the modal dialog that prints or previews a multi-column ledger over a chosen range of
 * months. OpenDlPrint gets the session, takes the task GL0311 and shows the dialog only when the
 * ledger list has an entry. The print and preview buttons lead to run, which copies the controls
 * into a DlzBookPrint and hands it to PrintDlBook with the action code and the stop flag. While
 * that works, bYouCanDo is false, and a second run, the page set-up and closing all test it. done
 * gives the task back when the dialog closes.
 */
#include "books/multicol/frmDlPrn.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookStyle.h"
#include "books/frame/BookUtil.h"
#include "books/multicol/DlzPrint.h"
#include "books/multicol/DlzUi.h"
#include "books/multicol/frmdlzcx.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbError.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::books::multicol {

frmDlPrn::frmDlPrn(std::shared_ptr<SysObject> sys, QWidget* parent) : QDialog(parent), sys_(std::move(sys))
{
    setObjectName(QStringLiteral("frmDlPrn"));
    setWindowTitle(QStringLiteral("打印多栏账"));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("范围"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto* g = new QGridLayout(frame);
    cbodlz = new QComboBox(frame);
    cbodlz->setObjectName(QStringLiteral("cbodlz"));
    cbodlz->setMinimumWidth(220);
    FillDlzNameCombo(*sys_, cbodlz);
    g->addWidget(new QLabel(QStringLiteral("多栏"), frame), 0, 0);
    g->addWidget(cbodlz, 0, 1, 1, 3);
    addDlzMonthRow(g, 1, frame, cboMonthStart, cboMonthEnd);
    setupDlzMonths(*sys_, cboMonthStart, cboMonthEnd);
    v->addWidget(frame);
    chkUnit = new QCheckBox(QStringLiteral("合并显示"), this);
    chkUnit->setObjectName(QStringLiteral("chkUnit"));
    v->addWidget(chkUnit);
    // The shared helper builds these controls and returns their pointers in a struct; they are
    // copied into the members because run and its callbacks reach them there.
    DlzPrintButtons pb;
    addDlzPrintButtons(this, v, QStringLiteral("预览"), QStringLiteral("设置"), pb);
    chkAllNone = pb.chkAllNone;
    chkHaveQc = pb.chkHaveQc;
    chkLastPage = pb.chkLastPage;
    lblInfo = pb.lblInfo;
    cmdCommit = pb.cmdCommit;
    cmdPreview = pb.cmdPreview;
    cmdSetup = pb.cmdSetup;
    cmdExit = pb.cmdExit;
    cmdStop = pb.cmdStop;
    RTPrn1 = pb.RTPrn1;
    initDlzPrintOptions(pb, sys_->AccInfo().PageByYear, true);
    connect(cmdCommit, &QPushButton::clicked, this, [this] { run(1); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { run(2); });
    connect(cmdSetup, &QPushButton::clicked, this, [this] {
        if (bYouCanDo) setupPages();
    });
    connect(cmdExit, &QPushButton::clicked, this, &frmDlPrn::reject);
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop_.stop(); });
}

frmDlPrn::~frmDlPrn() = default;

void frmDlPrn::setupPages()
{
    setEnabled(false);
    if (sys_->AccInfo().FitPrint) {
        const int a = ui::MsgBox(QStringLiteral("请选择保存纸型，后置式主页请按\"是\"，\t\n后置式副页请按\"否\"，若是前置式请按\"取消\"！"),
                                 ui::vbYesNoCancel | ui::vbInformation, QStringLiteral("提示信息"), this);
        // Yes gives GLDlZ, No gives GLDlF and every other answer gives GLDlQ, so Cancel picks a
        // paper here and does not leave the set-up.
        const QString key = a == ui::vbYes ? QStringLiteral("GLDlZ") : a == ui::vbNo ? QStringLiteral("GLDlF") : QStringLiteral("GLDlQ");
        PrnSetup(*RTPrn1, key, pageStyleText(PageStyle::Je), true);
    } else {
        BookPageSetup(QStringLiteral("GLDl"), *RTPrn1);
    }
    setEnabled(true);
}

long frmDlPrn::run(int action, const QString& pdf)
{
    // Events are pumped during a print, so a click can arrive here while the first call is still
    // on the stack; the flag turns it away with 0.
    if (!bYouCanDo) return 0;
    const QString name = cbodlz->currentText().trimmed();
    if (name.isEmpty()) return 0;
    long rc = 0;
    // The combo holds names but the check wants an account, so the cCode stored under the name is
    // looked up first. An empty text means the print may go on.
    const QString refusal = [&] {
        const QString account =
            sys_->AccConn()->scalar(QStringLiteral("SELECT cCode FROM GL_bmulti WHERE cName = ? AND iNid = 1"), {name}).toString();
        return DlzAccountRefusal(*sys_, account);
    }();
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::vbInformation, QStringLiteral("提示信息"));
        return 0;
    }
    bYouCanDo = false;
    // Only the inputs are locked, not the whole dialog, because cmdStop has to stay clickable
    // during the run.
    for (QWidget* w : {static_cast<QWidget*>(cbodlz), static_cast<QWidget*>(cboMonthStart), static_cast<QWidget*>(cboMonthEnd),
                       static_cast<QWidget*>(chkAllNone), static_cast<QWidget*>(chkHaveQc), static_cast<QWidget*>(chkLastPage),
                       static_cast<QWidget*>(chkUnit)})
        w->setEnabled(false);
    cmdStop->show();
    stop_.reset();
    // The pump lets Qt deliver waiting events; without it a click on cmdStop would not arrive
    // until the print had ended.
    stop_.pump = [] { QApplication::processEvents(); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DlzBookPrint p;
        p.name = name;
        p.fromMonth = cboMonthStart->currentData().toInt();
        p.toMonth = cboMonthEnd->currentData().toInt();
        p.fromText = cboMonthStart->currentText();
        p.toText = cboMonthEnd->currentText();
        p.allNone = chkAllNone->isChecked();
        p.haveQc = chkHaveQc->isChecked();
        p.lastPage = chkLastPage->isChecked();
        p.merged = chkUnit->isChecked();
        rc = PrintDlBook(*sys_, *RTPrn1, p, action, pdf, [this](const QString& t) { lblInfo->setText(t); }, &stop_);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    }
    QApplication::restoreOverrideCursor();
    stop_.pump = nullptr;
    lblInfo->clear();
    for (QWidget* w : {static_cast<QWidget*>(cbodlz), static_cast<QWidget*>(cboMonthStart), static_cast<QWidget*>(cboMonthEnd),
                       static_cast<QWidget*>(chkLastPage), static_cast<QWidget*>(chkUnit)})
        w->setEnabled(true);
    // These two depend on other settings: with PageByYear both stay disabled, otherwise chkHaveQc
    // comes back only while chkAllNone is unchecked.
    chkAllNone->setEnabled(!sys_->AccInfo().PageByYear);
    chkHaveQc->setEnabled(!sys_->AccInfo().PageByYear && !chkAllNone->isChecked());
    cmdStop->hide();
    bYouCanDo = true;
    return rc;
}

void frmDlPrn::reject()
{
    if (bYouCanDo) QDialog::reject();
}

// QDialog's accept and reject both end in done, so the task is given back whichever way the dialog
// closes. During a run nothing happens, as PrintDlBook is still using the dialog's label and stop
// flag.
void frmDlPrn::done(int r)
{
    if (!bYouCanDo) return;
    bookTask(QStringLiteral("GL0311"), 0);
    QDialog::done(r);
}

void OpenDlPrint(QWidget* parent)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    if (!bookTask(QStringLiteral("GL0311"), -1)) return;
    frmDlPrn dlg(sys, parent);
    if (dlg.cbodlz->count() == 0) {
        ui::MsgBox(QStringLiteral("没有定义多栏账，不能打印多栏账！"), ui::vbInformation, QStringLiteral("提示信息"));
        // The dialog was never shown, so done does not run and the task taken above has to be
        // given back here.
        bookTask(QStringLiteral("GL0311"), 0);
        return;
    }
    dlg.exec();
}

} // namespace gl::books::multicol

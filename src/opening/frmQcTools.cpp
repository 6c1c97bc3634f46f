/*
 * Builds the small dialogs around opening balances and leaves the ledger work to functions such as
 * QcDz, TzKm, ClearQc and HzRun. A constructor lays out its widgets and connects the buttons; the
 * action methods then validate input, call the worker and turn its refusal text, refusal code or
 * exception into a message box. Results reach the caller by different routes: the dialog result,
 * cleared() on frmClearQc, or the Pr* members that frmQcYePrn writes into its owner. The long jobs
 * run on the user-interface thread and process events from their callbacks, so what the operator
 * may do meanwhile depends on the flags and disabled buttons set beforehand. Clearing and
 * consolidation share accountOutsideRights() and ask it before they change data.
 */
#include "frmQcTools.h"
#include "platform/ui/Captions.h"
#include "QcCheck.h"
#include "QcHz.h"
#include "QcMod.h"
#include "QcTools.h"
#include "frmQc.h"

#include "common/Refer.h"
#include "common/core/WindowServices.h"
#include "common/ledger/frmDZErrMsg.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ReturnPresses.h"
#include "platform/ui/WaitWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::opening {

namespace {

// Creates a button that its parent owns. Auto-default is set by hand because Qt turns it on by
// itself just for buttons whose parent is a QDialog, not for those placed on a group box. The
// "..." buttons switch it off again after this call.
QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(true);
    return b;
}
// Keeps apostrophes and double quotes out of a code box; F2 runs the box's reference button.
class CodeBoxFilter : public QObject {
public:
    // The filter is made a child of the box, because installEventFilter() takes no ownership; it
    // is destroyed together with the box it serves.
    CodeBoxFilter(QLineEdit* box, QPushButton* ref) : QObject(box), ref_(ref) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The typed text is compared, not the key code, so the quotes are caught whatever key
        // produces them. Returning true ends the event here and the box does not receive it.
        if (k->text() == QLatin1String("'") || k->text() == QLatin1String("\""))
            return true;
        // click() has no effect on a disabled button, so F2 follows the state of the reference
        // button.
        if (k->key() == Qt::Key_F2) {
            ref_->click();
            return true;
        }
        return false;
    }

private:
    QPushButton* ref_;
};
// Lets the operator choose an account for a code box. The chooser has no direct arguments or
// result: both travel through the RefParam held by the session object, so the order is write,
// show, read, reset.
void pickAccount(SysObject& sys, QLineEdit* box)
{
    RefParam p;
    p.Para1 = box->text();
    sys.SetRefParam(p);
    common::ShowAccountRefShared(sys);
    // When nothing was chosen the box keeps the text it had.
    if (sys.RefParam().Chosen)
        box->setText(sys.RefParam().Result1.toString());
    // Empties the shared RefParam, so the next reference window opened through this session does
    // not start with this account or its result.
    sys.SetRefParam(RefParam());
    box->setFocus();
}
} // namespace

// ---------------- 期初对账 ----------------

frmQCDZ::frmQCDZ(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmQCDZ"));
    setWindowTitle(QStringLiteral("期初对账"));
    SetFormIcon(this);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The position in this list is the step number that the check hands to stepStarted and
    // stepDone. Reordering the texts would put the marks beside the wrong step.
    const QStringList steps{QStringLiteral("核对总账上下级"), QStringLiteral("核对总账与部门账"), QStringLiteral("核对总账与客户往来账"),
                            QStringLiteral("核对总账与个人往来账"), QStringLiteral("核对总账与项目账"),
                            QStringLiteral("核对总账与供应商往来账")};
    for (int i = 0; i < 6; ++i) {
        auto* s = new QLabel(steps[i], this);
        s->setObjectName(QStringLiteral("lblDZstep_%1").arg(i));
        auto* st = new QLabel(this);
        st->setObjectName(QStringLiteral("lblDZstate_%1").arg(i));
        // Reserves room for the mark, so the column does not start out with no width while the
        // labels are empty.
        st->setMinimumWidth(24);
        lblDZstep << s;
        lblDZstate << st;
    }
    // Shown in the order the check runs them.
    int row = 0;
    // Display row and step number differ: step 5 (suppliers) stands in row 3, step 3 (persons) in
    // row 4 and step 4 (projects) in row 5. The two label lists stay indexed by step number.
    for (int i : {0, 1, 2, 5, 3, 4}) {
        g->addWidget(lblDZstep[i], row, 0);
        g->addWidget(lblDZstate[i], row, 1);
        ++row;
    }
    v->addLayout(g);
    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    v->addWidget(Label1);
    v->addWidget(Label2);
    auto* b = new QHBoxLayout;
    Command3 = button(this, QStringLiteral("开始"), "Command3");
    Command2 = button(this, QStringLiteral("停止"), "Command2");
    Command1 = button(this, QStringLiteral("显示对账错误"), "Command1");
    Command4 = button(this, QStringLiteral("退出"), "Command4");
    for (QPushButton* p : {Command3, Command2, Command1, Command4})
        b->addWidget(p);
    v->addLayout(b);
    Command2->hide();
    // Greys the customer and supplier steps when the account set does not show those ledgers. This
    // concerns the labels alone and does not itself tell QcDz() to skip a step.
    lblDZstep[2]->setEnabled(sys_.AccInfo().CusDisplay);
    lblDZstep[5]->setEnabled(sys_.AccInfo().VenDisplay);
    connect(Command3, &QPushButton::clicked, this, &frmQCDZ::start);
    // Stopping is a request left in a shared flag. The click can be delivered during a check
    // because the yield hook runs the event loop.
    connect(Command2, &QPushButton::clicked, this, [] { gbDzStop() = true; });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // the error list of the period-end check serves the opening check too
        periodend::frmDZErrMsg list(sys_, this);
        // exec() returns when the list is closed, so the flag below is read after whatever the
        // operator did there.
        list.exec();
        // Once an adjustment has been made the listed errors may no longer hold, so the button
        // goes off. The next check ends in refreshErrorButton(), which decides anew from the
        // table.
        if (gbQcAdjusted())
            Command1->setEnabled(false);
    });
    connect(Command4, &QPushButton::clicked, this, &QDialog::accept);
    // Errors stored by an earlier check are still in gl_merror, so the list can be opened before a
    // new check has run.
    refreshErrorButton();
}

// Offers the error list when gl_merror holds at least one row. If the count cannot be read the
// button is disabled and the database text is shown, so the window itself stays usable.
void frmQCDZ::refreshErrorButton()
{
    try {
        Command1->setEnabled(sys_.AccConn()->scalar(QStringLiteral("select count(*) from gl_merror")).toLongLong() > 0);
    } catch (const std::exception& e) {
        Command1->setEnabled(false);
        ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, this);
    }
}

// Esc arrives here, and so does the close box, because QDialog's close event calls reject().
void frmQCDZ::reject()
{
    // Esc while checking stops the check; the window closes once it has ended.
    if (running_) {
        // This press just raises the flag and leaves the window standing. start() restores the
        // buttons when QcDz() returns, and reject() closes the dialog normally from then on.
        gbDzStop() = true;
        return;
    }
    QDialog::reject();
}

// Runs the whole check inside this call. The hooks paint progress into the labels, and both the
// normal end and an exception pass through the same restoring lines at the bottom.
void frmQCDZ::start()
{
    // The yield hook lets events in while QcDz() works, so a second call could arrive in the
    // middle of the first.
    if (running_)
        return;
    // Set before any event can be processed, because reject() relies on it to tell stopping from
    // closing.
    running_ = true;
    Command2->show();
    // These buttons are reachable during the check through the event loop. They are switched off
    // so that the window cannot be left, and the half-filled error list cannot be opened, while
    // rows are being written.
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Command1->setEnabled(false);
    QcDzHooks h;
    // Paints the running step red and takes the colour off the other five. With i = 2, labels 0,
    // 1, 3, 4 and 5 get an empty style sheet, so a step that ended without stepDone loses its
    // colour here too.
    h.stepStarted = [this](int i) {
        for (int k = 0; k < 6; ++k) {
            lblDZstep[k]->setStyleSheet(k == i ? QStringLiteral("color: rgb(255,0,0)") : QString());
            if (k == i)
                lblDZstate[k]->clear();
        }
    };
    // Y marks a step that agreed and X one that did not; the red of the running step is removed at
    // the same time.
    h.stepDone = [this](int i, bool ok) {
        lblDZstate[i]->setText(ok ? QStringLiteral("Y") : QStringLiteral("X"));
        lblDZstep[i]->setStyleSheet(QString());
    };
    h.label1 = [this](const QString& t) { Label1->setText(t); };
    h.label2 = [this](const QString& t) { Label2->setText(t); };
    // All events are processed, user input included, otherwise the stop button and Esc could not
    // act. The progress callbacks of the adjustment and the consolidation exclude input instead.
    h.yield = [] { QApplication::processEvents(); };
    for (QLabel* l : lblDZstate)
        l->clear();
    try {
        DbConnection& db = *sys_.AccConn();
        // The table is emptied first, so the count taken at the end speaks for this run and not
        // for an earlier one.
        db.Execute(QStringLiteral("delete from gl_merror"));
        QcDz(sys_, h);
    } catch (const std::exception& e) {
        ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, this);
    }
    // Reached after success and after a caught exception alike; without it a failed check would
    // leave the window locked.
    running_ = false;
    Command3->setEnabled(true);
    Command4->setEnabled(true);
    Command2->hide();
    refreshErrorButton();
}

// ---------------- 往来科目期初调整 ----------------

frmQcTz::frmQcTz(SysObject& sys, const QStringList& codes, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmQcTz"));
    setWindowTitle(QStringLiteral("往来科目期初调整"));
    auto* v = new QVBoxLayout(this);
    List1 = named(new QListWidget(this), "List1");
    // In this mode a click toggles a row and leaves the others alone, so several accounts can be
    // adjusted in one run.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    // The row text must be the bare account code, since adjust() passes it to TzKm() unchanged.
    List1->addItems(codes);
    v->addWidget(List1, 1);
    auto* b = new QHBoxLayout;
    CmdAll = button(this, QStringLiteral("全选"), "CmdAll");
    CmdAllCancel = button(this, QStringLiteral("全消"), "CmdAllCancel");
    CmdTz = button(this, QStringLiteral("调整"), "CmdTz");
    CmdExit = button(this, QStringLiteral("退出"), "CmdExit");
    for (QPushButton* p : {CmdAll, CmdAllCancel, CmdTz, CmdExit})
        b->addWidget(p);
    v->addLayout(b);
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    v->addWidget(StatusBar1);
    connect(CmdAll, &QPushButton::clicked, List1, &QListWidget::selectAll);
    connect(CmdAllCancel, &QPushButton::clicked, List1, &QListWidget::clearSelection);
    connect(CmdTz, &QPushButton::clicked, this, &frmQcTz::adjust);
    // Leaving this way gives the result Rejected, while adjust() ends with accept(), so the caller
    // can tell from exec() whether the adjustment was started.
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes the selected accounts in list order and reports on them one at a time. A refusal or an
// exception for one account is shown and the loop goes on with the next.
void frmQcTz::adjust()
{
    for (int i = 0; i < List1->count(); ++i) {
        if (!List1->item(i)->isSelected())
            continue;
        const QString code = List1->item(i)->text();
        QString refusal;
        bool done = false;
        // Override cursors form a stack, so this call needs its matching restore. Both stand
        // inside the loop, which gives the message box after an account the normal cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            done = TzKm(*sys_.AccConn(), code, refusal, [this](const QString& t) {
                StatusBar1->showMessage(t);
                // Lets the status bar repaint but holds back clicks and keys, so the dialog cannot
                // be closed or the adjustment started again while TzKm() is at work.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const std::exception& e) {
            // The exception becomes a refusal text and done stays false, so the message below
            // needs no third case.
            refusal = QStringLiteral("科目：") + code + QStringLiteral("调整失败：") + dbText(e);
        }
        QApplication::restoreOverrideCursor();
        ui::MsgBox(done ? QStringLiteral("调整完毕，请重新对账！") : refusal, ui::vbOKOnly, ui::programTitle(), this);
    }
    accept();
}

// ---------------- 期初余额清零 ----------------

frmClearQc::frmClearQc(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmClearQc"));
    setWindowTitle(QStringLiteral("期初余额清零"));
    SetFormIcon(this);
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    Label2 = named(new QLabel(QStringLiteral("科目"), this), "Label2");
    txtKm = named(new QLineEdit(this), "txtKm");
    cmdKm = button(this, QStringLiteral("..."), "cmdKm");
    // With auto-default on, Enter in the code box could press this button and open the chooser
    // instead of 确定.
    cmdKm->setAutoDefault(false);
    h->addWidget(Label2);
    h->addWidget(txtKm, 1);
    h->addWidget(cmdKm);
    v->addLayout(h);
    auto* frame = named(new QGroupBox(QStringLiteral("说明"), this), "Frame1");
    auto* fv = new QVBoxLayout(frame);
    Label1 = named(new QLabel(QStringLiteral("期初余额清零是当此科目的下级科目的期初数据互相抵消使本科目的期初余额为零时，清除此科目的所有下级科目的期初数据。此功能只能在没有已记账凭证时使用。"),
                              frame),
                   "Label1");
    Label1->setWordWrap(true);
    Label3 = named(new QLabel(QStringLiteral("注意：此操作不可恢复。"), frame), "Label3");
    fv->addWidget(Label1);
    fv->addWidget(Label3);
    v->addWidget(frame);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdOk = button(this, QStringLiteral("确定"), "cmdOk");
    cmdClose = button(this, QStringLiteral("关闭"), "cmdClose");
    b->addWidget(cmdOk);
    b->addWidget(cmdClose);
    v->addLayout(b);
    txtKm->installEventFilter(new CodeBoxFilter(txtKm, cmdKm));
    connect(cmdKm, &QPushButton::clicked, this, [this] { pickAccount(sys_, txtKm); });
    connect(cmdOk, &QPushButton::clicked, this, &frmClearQc::confirm);
    // The dialog result does not tell whether anything was cleared; the caller has to ask
    // cleared().
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 220);
}

namespace {

// The first account (of those under the code, or of the whole chart) the operator's account
// rights leave out; empty when he may read them all.
QString accountOutsideRights(SysObject& sys, const QString& under = QString())
{
    // Without control of rights by account, or for a master user, nothing can be outside the
    // rights, so the answer comes without a database read.
    if (!sys.AccInfo().QryByKm || sys.CurUser().IsMaster) return {};
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    // The pattern takes in the account itself as well, because % also matches nothing: "1131"
    // finds 1131, 113101 and 113102. An empty argument selects the whole chart.
    DbRecordset rs = under.isEmpty()
        ? sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode FROM code ORDER BY ccode"))
        : sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ORDER BY ccode"), {under + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        // The first code without the right ends the search; a caller can name it in the refusal.
        if (!auth.HasRight(QStringLiteral("code"), code)) return code;
    }
    return {};
}

} // namespace

// Checks from the cheapest to the final: empty box, unknown account, rights, state of the ledger,
// the operator's answer, then the clearing. The exits, success included, leave the dialog open, so
// another account can follow.
void frmClearQc::confirm()
{
    auto info = [this](const QString& t) { ui::MsgBox(t, ui::vbInformation, ui::programTitle(), this); };
    if (txtKm->text().trimmed().isEmpty()) {
        info(QStringLiteral("没有输入科目！"));
        txtKm->setFocus();
        return;
    }
    // Trimming makes a blank answer count as no account, just like an empty one.
    const QString c = sys_.ResolveKm(txtKm->text().trimmed(), 2, false).trimmed();
    if (c.isEmpty()) {
        info(QStringLiteral("科目输入非法！"));
        txtKm->setFocus();
        return;
    }
    // The account and every account under it must be the operator's: the clearing removes them all.
    try {
        const QString out = accountOutsideRights(sys_, c);
        if (!out.isEmpty()) {
            info(AccountRightRefusal(out));
            txtKm->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(dbText(e), ui::vbOKOnly, ui::programTitle(), this);
        return;
    }
    // From here on the box shows the resolved code, the same one that the question names and
    // ClearQc() receives.
    txtKm->setText(c);
    // A clearing that would be refused is refused before the question.
    ClearRefusal r = ClearRefusal::None;
    try {
        r = ClearQcRefusal(*sys_.AccConn(), c);
    } catch (const std::exception& e) {
        ui::MsgBox(dbText(e), ui::vbOKOnly, ui::programTitle(), this);
        return;
    }
    if (r != ClearRefusal::None) {
        info(ClearRefusalText(r));
        txtKm->setFocus();
        return;
    }
    // Nothing is removed without the operator's word: it cannot be undone.
    if (ui::MsgBox(QStringLiteral("将删除科目[") + c + QStringLiteral("]及其下级科目的全部期初数据，此操作不可恢复。是否继续？"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kMsgTitle, this)
        != ui::vbYes)
        return;
    try {
        // The result is taken again, because the question may have stood open for a while and
        // ClearQc() can still refuse.
        r = ClearQc(*sys_.AccConn(), c);
    } catch (const std::exception& e) {
        ui::MsgBox(dbText(e), ui::vbOKOnly, ui::programTitle(), this);
        return;
    }
    if (r != ClearRefusal::None) {
        info(ClearRefusalText(r));
        return;
    }
    // Set after a clearing has succeeded and not reset afterwards, so cleared() stays true even if
    // a later attempt in the same dialog is refused.
    cleared_ = true;
    ui::MsgBox(QStringLiteral("期初余额清零完毕！"), ui::vbInformation, kMsgTitle, this);
}

// ---------------- 选择范围 ----------------

frmQcYePrn::frmQcYePrn(SysObject& sys, frmQc& owner) : QDialog(&owner), sys_(sys), owner_(owner)
{
    setObjectName(QStringLiteral("frmQcYePrn"));
    setWindowTitle(QStringLiteral("选择范围"));
    SetFormIcon(this);
    auto* v = new QVBoxLayout(this);
    auto* frame = named(new QGroupBox(QStringLiteral("范围"), this), "Frame1");
    auto* g = new QGridLayout(frame);
    txtStartKm = named(new QLineEdit(frame), "txtStartKm");
    txtEndKm = named(new QLineEdit(frame), "txtEndKm");
    cmdStartKm = button(frame, QStringLiteral("..."), "cmdStartKm");
    cmdEndKm = button(frame, QStringLiteral("..."), "cmdEndKm");
    for (QPushButton* p : {cmdStartKm, cmdEndKm}) {
        // Keeps Enter from picking a reference button, and the click focus below takes both out of
        // the Tab order, so the keyboard runs from box to box.
        p->setAutoDefault(false);
        p->setFocusPolicy(Qt::ClickFocus);
    }
    // The lower limit of 1 keeps the spin boxes usable if MaxGrade() gives 0: the range is then 1
    // to 1. The initial values cover all grades.
    const int maxGrade = std::max(1, sys_.MaxGrade());
    txtStartGrade = named(new QSpinBox(frame), "txtStartGrade");
    txtEndGrade = named(new QSpinBox(frame), "txtEndGrade");
    for (QSpinBox* s : {txtStartGrade, txtEndGrade})
        s->setRange(1, maxGrade);
    txtStartGrade->setValue(1);
    txtEndGrade->setValue(maxGrade);
    g->addWidget(named(new QLabel(QStringLiteral("科目："), frame), "Label1"), 0, 0);
    g->addWidget(txtStartKm, 0, 1);
    g->addWidget(cmdStartKm, 0, 2);
    g->addWidget(named(new QLabel(QStringLiteral("--"), frame), "Label2"), 0, 3);
    g->addWidget(txtEndKm, 0, 4);
    g->addWidget(cmdEndKm, 0, 5);
    g->addWidget(named(new QLabel(QStringLiteral("级次："), frame), "Label3"), 1, 0);
    g->addWidget(txtStartGrade, 1, 1);
    g->addWidget(named(new QLabel(QStringLiteral("--"), frame), "Label4"), 1, 3);
    g->addWidget(txtEndGrade, 1, 4);
    v->addWidget(frame);
    Check1 = named(new QCheckBox(QStringLiteral("只选择有期初数的科目"), this), "Check1");
    v->addWidget(Check1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    Command1 = button(this, QStringLiteral("确认"), "Command1");
    Command2 = button(this, QStringLiteral("取消"), "Command2");
    b->addWidget(Command1);
    b->addWidget(Command2);
    v->addLayout(b);
    txtStartKm->installEventFilter(new CodeBoxFilter(txtStartKm, cmdStartKm));
    txtEndKm->installEventFilter(new CodeBoxFilter(txtEndKm, cmdEndKm));
    connect(cmdStartKm, &QPushButton::clicked, this, [this] { pickAccount(sys_, txtStartKm); });
    connect(cmdEndKm, &QPushButton::clicked, this, [this] { pickAccount(sys_, txtEndKm); });
    connect(Command1, &QPushButton::clicked, this, &frmQcYePrn::confirm);
    connect(Command2, &QPushButton::clicked, this, &frmQcYePrn::reject);
    Command1->setDefault(true);
    // Enter in a box moves on to the next box (the reference buttons are reached by F2 or the
    // mouse); on a button it presses that button.
    for (QWidget* w : std::initializer_list<QWidget*>{txtStartKm, txtEndKm, txtStartGrade, txtEndGrade, Check1})
        ui::EnterMovesOn(w);
    // One filter object serves all four buttons; as a child of the dialog it lives as long as they
    // do.
    auto* presses = new ui::ReturnPressesButton(this);
    for (QPushButton* p : {cmdStartKm, cmdEndKm, Command1, Command2})
        p->installEventFilter(presses);
}

// Checks the whole entry first and writes to the owner last, so a refused range leaves the owner's
// earlier one untouched. An empty code box is allowed and is passed on as an empty string.
void frmQcYePrn::confirm()
{
    for (QLineEdit* box : {txtStartKm, txtEndKm}) {
        const QString t = box->text().trimmed();
        if (t.isEmpty())
            continue;
        // ResolveKm() has two ways to fail here: an empty string for a wrong entry and a single
        // blank when an account still has to be selected. They get different messages.
        const QString r = sys_.ResolveKm(t, 2, false);
        if (r.isEmpty() || r == QLatin1String(" ")) {
            ui::MsgBox(r.isEmpty() ? QStringLiteral("科目输入错误！") : QStringLiteral("请选择一科目！"), ui::vbInformation, kMsgTitle, this);
            box->setFocus();
            return;
        }
        // Replaces what was typed with the resolved code, which is what the owner reads from the
        // box below.
        box->setText(r);
    }
    // Grades compare as numbers.
    if (txtStartGrade->value() > txtEndGrade->value()) {
        ui::MsgBox(QStringLiteral("级次范围输入错误！"), ui::vbInformation, kMsgTitle, this);
        txtStartGrade->setFocus();
        return;
    }
    owner_.PrStartcode = txtStartKm->text().trimmed();
    owner_.PrEndCode = txtEndKm->text().trimmed();
    owner_.PrSgrade = txtStartGrade->value();
    owner_.PrEgrade = txtEndGrade->value();
    owner_.PrExist = Check1->isChecked();
    // Cleared together with the range, so a flag left from an earlier cancel does not stop this
    // print.
    owner_.PrnCancelFlag = false;
    accept();
}

void frmQcYePrn::reject()
{
    // Closing the window in any way counts as 取消.
    owner_.PrnCancelFlag = true;
    QDialog::reject();
}

// ---------------- 提示 ----------------

frmADQcMainTip::frmADQcMainTip(SysObject& sys, const QString& type, QWidget* parent) : QDialog(parent), sType(type), sys_(sys)
{
    setObjectName(QStringLiteral("frmADQcMainTip"));
    setWindowTitle(QStringLiteral("提示"));
    auto* v = new QVBoxLayout(this);
    // The type does two jobs: it picks the wording here, and it is passed to SaveADQcTip() as the
    // name under which the tick is saved. A type other than "bADQcBulu" gets the general hint.
    const bool bulu = sType == QLatin1String("bADQcBulu");
    Label1 = named(new QLabel(bulu ? QStringLiteral("    个人项目核算科目数据有变化，可能是修改过科目辅助核算，也可能是刚进行了程序升级，需要将个人项目期初的余额补录，选择永不补录将会使所有个人项目科目不能补录，并且不再提示此信息,但可能对账不平。")
                                   : QStringLiteral("    个人项目核算科目数据有变化，可能是修改过科目辅助核算，也可能是刚进行了程序升级，请到期初录入功能中将个人往来期初和项目期初的余额补录，否则会引起账务错误。"),
                              this),
                   "Label1");
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(420);
    v->addWidget(Label1);
    Check1 = named(new QCheckBox(bulu ? QStringLiteral("永不补录") : QStringLiteral("以后不再提示"), this), "Check1");
    v->addWidget(Check1);
    Command1 = button(this, QStringLiteral("确定"), "Command1");
    Command1->setDefault(true);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Command1);
    v->addLayout(b);
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            // The state of the box is saved whether ticked or not, and by this button alone;
            // closing the window another way stores nothing. If saving fails the dialog stays
            // open.
            SaveADQcTip(*sys_.AccConn(), sType, Check1->isChecked());
        } catch (const std::exception& e) {
            ui::MsgBox(dbText(e), ui::vbCritical, kMsgTitle, this);
            return;
        }
        accept();
    });
}

// The connection is tested first, so the call is harmless before an account set is open. The hint
// is modal, and the caller goes on after it is closed.
void CheckADQcTip(SysObject& sys, QWidget* parent)
{
    if (!sys.AccConn() || !ADQcTipNeeded(*sys.AccConn()))
        return;
    frmADQcMainTip tip(sys, QStringLiteral("bADQcMainTip"), parent);
    tip.exec();
}

// ---------------- 期初汇总 ----------------

frmQcHz::frmQcHz(SysObject& sys, LoginObject* login, QWidget* parent) : QDialog(parent), sys_(sys), login_(login)
{
    setObjectName(QStringLiteral("frmQcHz"));
    setWindowTitle(QStringLiteral("期初汇总"));
    SetFormIcon(this);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The sets are read through this program's own connection: server and year are shown, not typed.
    Text1 = named(new QLineEdit(sys_.AccConn()->ConnectString(), this), "Text1");
    Text2 = named(new QLineEdit(QString::number(sys_.AccConn()->year()), this), "Text2");
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    Command1 = button(this, QStringLiteral("刷新"), "Command1");
    Combo1 = named(new QComboBox(this), "Combo1");
    // A placeholder until refresh() has read the real starting month; it stays if that read fails.
    Label6 = named(new QLabel(QStringLiteral("1"), this), "Label6");
    g->addWidget(named(new QLabel(QStringLiteral("服务器："), this), "label1"), 0, 0);
    g->addWidget(Text1, 0, 1, 1, 3);
    g->addWidget(named(new QLabel(QStringLiteral("年度："), this), "Label3"), 1, 0);
    g->addWidget(Text2, 1, 1);
    g->addWidget(Command1, 1, 3);
    g->addWidget(named(new QLabel(QStringLiteral("目标账套："), this), "Label2"), 2, 0);
    g->addWidget(Combo1, 2, 1);
    g->addWidget(named(new QLabel(QStringLiteral("启用月份:"), this), "Label5"), 2, 2);
    g->addWidget(Label6, 2, 3);
    v->addLayout(g);
    v->addWidget(named(new QLabel(QStringLiteral("汇总账套："), this), "Label4"));
    List1 = named(new QListWidget(this), "List1");
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    v->addWidget(List1, 1);
    auto* sel = new QHBoxLayout;
    Command3 = button(this, QStringLiteral("全选"), "Command3");
    Command4 = button(this, QStringLiteral("全消"), "Command4");
    sel->addWidget(Command3);
    sel->addWidget(Command4);
    sel->addStretch();
    v->addLayout(sel);
    auto* frame = named(new QGroupBox(QStringLiteral("对应科目"), this), "Frame1");
    auto* fg = new QGridLayout(frame);
    fg->addWidget(named(new QLabel(QStringLiteral("零户账科目"), frame), "Label7"), 0, 0);
    fg->addWidget(named(new QLabel(QStringLiteral("本账套科目"), frame), "Label8"), 0, 1);
    // The index ties the two columns together: Edit1[i] and Edit2[i] form one account pair, and
    // run() sends them as such.
    for (int i = 0; i < 4; ++i) {
        auto* a = new QLineEdit(frame);
        a->setObjectName(QStringLiteral("Edit1_%1").arg(i));
        auto* b = new QLineEdit(frame);
        b->setObjectName(QStringLiteral("Edit2_%1").arg(i));
        Edit1 << a;
        Edit2 << b;
        fg->addWidget(a, i + 1, 0);
        fg->addWidget(b, i + 1, 1);
    }
    v->addWidget(frame);
    auto* bb = new QHBoxLayout;
    bb->addStretch();
    Command2 = button(this, QStringLiteral("汇总"), "Command2");
    bb->addWidget(Command2);
    v->addLayout(bb);
    SBar1 = named(new QStatusBar(this), "SBar1");
    v->addWidget(SBar1);
    connect(Command1, &QPushButton::clicked, this, &frmQcHz::refresh);
    connect(Command3, &QPushButton::clicked, List1, &QListWidget::selectAll);
    connect(Command4, &QPushButton::clicked, List1, &QListWidget::clearSelection);
    // run() gives false for a refusal, a cancelled question or an error. The window then stays
    // open with the selection and account pairs as entered.
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (run())
            accept();
    });
    resize(520, 600);
    // Comes last because it fills widgets created above.
    refresh();
}

// Rebuilds both lists from the system database. After a failure they hold what had been read so
// far, and run() does nothing while either is empty.
void frmQcHz::refresh()
{
    Combo1->clear();
    List1->clear();
    const QString own = sys_.AccConn()->accId();
    const int year = sys_.AccConn()->year();
    try {
        DbConnectionPtr s = DbConnection::openSystem(sys_.AccConn()->settings());
        for (const HzAccountSet& a : HzAccountSets(*s, year)) {
            // The target is the set this session is logged in to.
            if (a.acc == own)
                Combo1->addItem(a.text(), a.acc);
            else
                List1->addItem(a.text());
        }
        Label6->setText(QString::number(HzStartMonth(*s, own, year)));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("错误：") + dbText(e), ui::vbOKOnly, ui::programTitle(), this);
    }
    // The target is shown but cannot be chosen: HzRun() writes through the session's own
    // connection.
    Combo1->setEnabled(false);
}

bool frmQcHz::run()
{
    if (Combo1->count() == 0 || List1->count() == 0)
        return false;
    // The consolidation replaces the openings of every account: only for an operator who may
    // read them all.
    try {
        if (!accountOutsideRights(sys_).isEmpty()) {
            ui::MsgBox(QStringLiteral("您没有全部科目的权限，不能汇总！"), ui::vbExclamation, kMsgTitle, this);
            return false;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("错误：") + dbText(e), ui::vbOKOnly, ui::programTitle(), this);
        return false;
    }
    HzRequest req;
    // Takes three characters after the first one, so it depends on the form HzAccountSet::text()
    // gives the row. A row beginning "[002]" yields 002.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            req.sources << List1->item(i)->text().mid(1, 3);
    if (req.sources.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择汇总账套！"), ui::vbInformation, kMsgTitle, this);
        return false;
    }
    // All four pairs are handed over, blank ones included, so HzRun() has to expect empty codes.
    for (int i = 0; i < 4; ++i)
        req.pairs.push_back({Edit1[i]->text().trimmed(), Edit2[i]->text().trimmed()});
    const int year = sys_.AccConn()->year();
    // The callback holds copies of the pointer and the year and does not need the dialog.
    LoginObject* login = login_;
    // Either of the two rights is enough. Without a login object the answer is false for every
    // set.
    req.mayRead = [login, year](const QString& acc) {
        return login && (login->HasRightIn(acc, year, QStringLiteral("GL010302")) || login->HasRightIn(acc, year, QStringLiteral("GL010301")));
    };
    // User input is held back, so neither 汇总 nor the close box can act while the openings are
    // being replaced.
    req.progress = [this](const QString& t) {
        SBar1->showMessage(t);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Asked after the rights and the selection have been checked, and with the second button, No,
    // as default, since the set's own openings are replaced.
    if (ui::MsgBox(QStringLiteral("汇总将以所选账套的期初余额替换本账套的全部期初余额，是否继续？"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                   kMsgTitle, this)
        != ui::vbYes)
        return false;
    ui::ShowWait(QStringLiteral("正在汇总，请稍等..."));
    QString refusal;
    try {
        refusal = HzRun(*sys_.AccConn(), req);
    } catch (const std::exception& e) {
        // An exception takes the same path as a refusal, so HideWait() is reached either way and
        // the wait window does not stay up.
        refusal = QStringLiteral("错误：") + dbText(e);
    }
    ui::HideWait();
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::vbExclamation, kMsgTitle, this);
        return false;
    }
    // An empty refusal text is the sign of success.
    return true;
}

} // namespace gl::opening

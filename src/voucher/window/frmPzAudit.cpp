// The voucher window's commands of audit, signing, void and query.
#include "frmPz.h"
#include "platform/ui/Captions.h"

#include "PzAudit.h"
#include "PzSign.h"
#include "frmInfor.h"
#include "frmSettle.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"
#include "voucher/bill/PZBill.h"
#include "voucher/PzUtil.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmpzcx.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace gl::pz {

namespace {

// Marks a command of the window as running for its duration.
struct InCommand {
    // Only the guard that found the flag down and raised it has entered set. A guard built inside
    // another one leaves the flag alone when it ends, so the outer command stays marked until its
    // own guard goes.
    bool& flag;
    bool entered;
    explicit InCommand(bool& f) : flag(f), entered(!f) { if (entered) flag = true; }
    ~InCommand()
    {
        if (entered) flag = false;
    }
};
} // namespace

// Ties the audit commands to their methods and builds the hidden progress panel. The actions must
// already be in actions_ under these names and the window must have its layout, because both are
// looked up here and not created.
void frmPz::connectAuditCommands()
{
    auto on = [this](const char* name, void (frmPz::*f)()) {
        connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, this, f);
    };
    on("menuSHpz", &frmPz::menuSHpz_Click);
    on("menuSHCancel", &frmPz::menuSHCancel_Click);
    on("menuSHpzs", &frmPz::menuSHpzs_Click);
    on("menuSHCancels", &frmPz::menuSHCancels_Click);
    on("menuSHBC", &frmPz::menuSHBC_Click);
    on("menuCNQZ", &frmPz::menuCNQZ_Click);
    on("menuQZCancel", &frmPz::menuQZCancel_Click);
    on("menuCPQZ", &frmPz::menuCPQZ_Click);
    on("menuCPQZCancel", &frmPz::menuCPQZCancel_Click);
    on("menuPzsc", &frmPz::menuPzsc_Click);
    on("menuFind", &frmPz::menuFind_Click);
    on("menuJS", &frmPz::menuJS_Click);
    on("menuLocate", &frmPz::menuLocate_Click);
    on("menuCfd", &frmPz::menuCfd_Click);

    // Batch runs, the plan control text and voucher generation share this one panel, so each user
    // puts back the child widgets it hid.
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* lay = new QHBoxLayout(Picture1);
    lay->setContentsMargins(0, 0, 0, 0);
    Label3 = new QLabel(Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = new QLabel(Picture1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label7 = new QLabel(Picture1);
    Label7->setObjectName(QStringLiteral("Label7"));
    for (QLabel* l : {Label3, Label5, Label7}) lay->addWidget(l);
    lay->addStretch();
    // A batch run stops before its next voucher; what was done stays done.
    cmdStop = new QPushButton(QStringLiteral("中止"), Picture1);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // The click only raises a flag. batchStep reads it after processing events, so a voucher
    // already being worked on is finished first.
    connect(cmdStop, &QPushButton::clicked, this, [this] { stopAsked_ = true; });
    lay->addWidget(cmdStop);
    // Inserting at count - 1 puts the panel just before the last item of the window's layout.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->insertWidget(box->count() - 1, Picture1);
    // It must start hidden: batchStep takes a hidden panel as the sign that a new run begins.
    Picture1->hide();
}

// Switching off also makes the labels and the stop button visible again inside the hidden panel,
// so the next batch run finds them ready.
void frmPz::showPlanStatus(bool on)
{
    // The panel of batch runs, with the control's text in place of the voucher labels.
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(cmdStop)})
        w->setVisible(!on);
    Label1->setText(on ? QStringLiteral("正在进行科目计划控制...") : QString());
    Picture1->setVisible(on);
    // repaint draws at once, without waiting for a return to the event loop.
    if (on) Picture1->repaint();
}

void frmPz::focusAmountCell(int line, bool credit)
{
    const int row = line - PZBill1->TopLine();
    if (row < 0 || row >= 5) return;
    // The former value is put back rather than false, so a caller that had already raised bExc
    // keeps it raised.
    const bool old = bExc;
    bExc = true;
    PZBill1->SetCell(credit ? PZBill::ColCredit : PZBill::ColDebit, row);
    bExc = old;
}

void frmPz::focusNumberCell()
{
    const bool old = bExc;
    bExc = true;
    PZBill1->HeadFocus(1);
    bExc = old;
}

void frmPz::focusLineCell(int line, int col)
{
    // Line numbers start at 1; anything outside the voucher's lines leaves the cursor where it is.
    if (line < 1 || line > PZBill1->Lines()) return;
    const bool old = bExc;
    bExc = true;
    PZBill1->GoLine(line);
    // The row is worked out after GoLine because scrolling can change TopLine.
    const int row = line - PZBill1->TopLine();
    if (col == PZBill::ColDebit) {
        // The side the line uses; a line without amounts is corrected in its debit.
        const QList<PzLine> lines = readLines();
        for (const PzLine& l : lines)
            if (l.inid == line && l.md.isZero() && !l.mc.isZero()) col = PZBill::ColCredit;
    }
    PZBill1->SetCell(col, row);
    PZBill1->setFocus();
    bExc = old;
}

VoucherKey frmPz::currentKey() const
{
    // The key comes from the loaded header, with the date parsed from its text. The commands on a
    // single voucher use it; batch runs take their keys from the list instead.
    const PzHead& h = head();
    VoucherKey k;
    k.ibook = h.ibook;
    k.iperiod = h.iperiod;
    k.isignseq = h.isignseq;
    k.ino_id = h.ino_id;
    k.csign = h.csign;
    k.dbill_date = TextToDate(h.cdate_text);
    return k;
}

bool frmPz::batchStep(const VoucherKey& k, const QString& activity)
{
    // A hidden panel means this is the run's first voucher. The stop flag is reset, the window
    // locked and the wait cursor pushed just once here, and endBatch undoes this after the last
    // one.
    if (!Picture1->isVisible()) {
        // The window is disabled except for the panel's stop button.
        stopAsked_ = false;
        // Only direct children are disabled. Reaching deeper would also disable the stop button
        // inside the panel.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != Picture1) w->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Picture1->show();
        cmdStop->setEnabled(true);
    }
    Label1->setText(activity);
    Label3->setText(k.dbill_date.toString(QStringLiteral("yyyy.MM.dd")));
    Label5->setText(k.csign);
    // Pads the number to four digits: 37 shows as 0037, and 12345 stays whole.
    Label7->setText(QStringLiteral("%1").arg(k.ino_id, 4, 10, QLatin1Char('0')));
    // Lets the labels paint and a click on the stop button arrive before the flag is read. Without
    // it the run could not be stopped.
    QApplication::processEvents();
    return !stopAsked_;
}

void frmPz::endBatch()
{
    // The panel is tested before it is hidden. It is visible only if batchStep ran and pushed the
    // wait cursor, so a run over an empty list pops nothing.
    if (Picture1->isVisible()) QApplication::restoreOverrideCursor();
    Picture1->hide();
    Label1->clear();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(true);
    setEnabled(true);
}

void frmPz::showGenProgress(int line, const QString& csign, int no, const QDate& date)
{
    // A generation cannot be stopped halfway.
    cmdStop->hide();
    Label1->setText(QStringLiteral("正在生成凭证的第 %1 条分录").arg(line));
    // An invalid date leaves the label empty, which serves generations of more than one voucher.
    Label3->setText(date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString());
    Label5->setText(csign);
    Label7->setText(QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')));
    Picture1->show();
    Picture1->repaint();
    // User input is held back, so no key or click can start another command in the middle of a
    // generation.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmPz::endGenProgress()
{
    Picture1->hide();
    // Undoes the hiding done by showGenProgress; otherwise the next batch run would show no stop
    // button.
    cmdStop->show();
    Label1->clear();
}

namespace {
// A stopped run says so under its counts.
void noteStopped(BatchResult& r)
{
    if (r.stopped) r.summary << QStringLiteral("操作已中止，其余凭证未处理");
}
} // namespace

void frmPz::runBatch(int mode, const QString& activity, const std::function<BatchResult(const BatchProgress&)>& work,
                     const std::function<void()>& refresh)
{
    // Frame of the batch commands: check the mode, take the command mark, run the work, unlock the
    // window, then report. The mark is held until the result has been shown.
    PzCallState& c = pzc();
    if (c.mode != mode) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    BatchResult r = work([this, &activity](const VoucherKey& k) { return batchStep(k, activity); });
    // Runs before the result appears, so the window is enabled again and the wait cursor gone by
    // then.
    endBatch();
    noteStopped(r);
    if (c.state != StateEmpty) {
        // The voucher on screen may be one the batch changed, so its flags are read again. refresh
        // comes between the reading and showFlags, so what it sets in the header is neither
        // overwritten nor left undrawn.
        GetFlagInfor();
        if (refresh) refresh();
        showFlags();
    }
    showBatchResult(r, this);
}

void frmPz::showFlags()
{
    // Draws from the header alone, so a command must update the header before calling this.
    const PzHead& h = head();
    setHeadCell(9, h.ccheck);
    setHeadCell(10, h.ccashier);
    setHeadCell(11, h.cbill);
    // The two numberings are crossed: iflag 1 (void) shows stamp 2, iflag 2 (marked as wrong)
    // shows stamp 1, and other values clear the stamp.
    PZBill1->setStamp(h.iflag == 1 ? 2 : h.iflag == 2 ? 1 : 0);
    if (h.cMaster.isEmpty()) {
        Label8->hide();
    } else {
        Label8->setText(h.cMaster);
        Label8->show();
    }
}

// ---- audit

void frmPz::menuSHpz_Click()
{
    // Audits the voucher on screen and, when that succeeds, moves on to the next one. Outside the
    // audit mode, with no voucher, or inside another command it does nothing.
    PzCallState& c = pzc();
    if (c.mode != ModeAudit || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    // A voucher shown with merged lines must be expanded before it can be audited.
    if (c.merged) {
        ui::MsgBox(QStringLiteral("请按 [Ctrl+A] 键展开后审核！"), ui::vbOKOnly, QString());
        return;
    }
    PzHead& h = c.head;
    PzFlags f;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PzResult r = auditVoucher(pzsys(), currentKey(), c.authId, [] { return CheckVoucher(); }, &f);
    QApplication::restoreOverrideCursor();
    // The refusal may bring back a biller other than the one on screen; the header and its cell
    // then take the returned name.
    if (r == PzResult::Refused && !f.cbill.isEmpty() && f.cbill != h.cbill) {
        h.cbill = f.cbill;
        setHeadCell(11, h.cbill);
    }
    if (r == PzResult::Done) {
        h.ccheck = f.ccheck;
        setHeadCell(9, h.ccheck);
    } else if (r == PzResult::MarkedError) {
        // Flag 2 in the header goes with stamp 1 on the bill, as in showFlags.
        h.iflag = 2;
        PZBill1->setStamp(1);
    }
    // The mark is lowered before navigate, which thus runs outside this command. The guard clears
    // it once more at the end, which changes nothing.
    mbInCommand = false;
    // An auditor walks through the list by auditing; a refused voucher stays on screen.
    const bool walked = r == PzResult::Done || r == PzResult::Failed;
    // Refused and MarkedError keep the voucher on screen, and so does one that already carried
    // iflag 2. Otherwise step 2 goes to the next voucher, provided Key13 is enabled.
    if (walked && h.iflag != 2 && actions_.value(QStringLiteral("Key13"))->isEnabled()) navigate(2);
}

void frmPz::menuSHCancel_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeAudit || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    PzFlags f;
    // The auditor is cleared on screen only after the cancel has succeeded; any other result
    // leaves the header as it was.
    if (cancelAudit(pzsys(), currentKey(), &f) == PzResult::Done) {
        c.head.ccheck.clear();
        setHeadCell(9, QString());
    }
}

void frmPz::menuSHpzs_Click()
{
    runBatch(ModeAudit, QStringLiteral("正在成批审核凭证..."), [](const BatchProgress& step) {
        // The batch covers the whole current list, not just the voucher on screen; step shows each
        // key and tells the batch whether to go on.
        return batchAudit(pzsys(), keysOfList(pzg().zzRst), pzc().authId, step);
    });
}

void frmPz::menuSHCancels_Click()
{
    runBatch(ModeAudit, QStringLiteral("正在成批取消审核凭证..."), [](const BatchProgress& step) {
        return batchCancelAudit(pzsys(), keysOfList(pzg().zzRst), step);
    });
}

void frmPz::menuSHBC_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeAudit || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    PzFlags f;
    if (markError(pzsys(), currentKey(), c.authId, &f) == PzResult::Done) {
        // Header and stamp follow the flags handed back, not an assumed outcome: iflag 2 sets
        // stamp 1, anything else clears it.
        c.head.iflag = f.iflag;
        c.head.ccheck = f.ccheck;
        PZBill1->setStamp(f.iflag == 2 ? 1 : 0);
    }
}

// ---- signing

void frmPz::menuCNQZ_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeSign || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    PzFlags f;
    if (signVoucher(pzsys(), currentKey(), c.masterSign, c.authId, &f) != PzResult::Done) return;
    // One command serves both signatures. masterSign decides whether the supervisor's or the
    // cashier's name is taken over, and the other name stays untouched.
    if (c.masterSign) c.head.cMaster = f.cMaster;
    else c.head.ccashier = f.ccashier;
    showFlags();
}

void frmPz::menuQZCancel_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeSign || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    if (cancelSign(pzsys(), currentKey(), c.masterSign, c.authId) != PzResult::Done) return;
    if (c.masterSign) c.head.cMaster.clear();
    else c.head.ccashier.clear();
    showFlags();
}

void frmPz::menuCPQZ_Click()
{
    PzCallState& c = pzc();
    const QString activity = c.masterSign ? QStringLiteral("正在进行成批主管签字...") : QStringLiteral("正在进行成批出纳签字...");
    runBatch(
        ModeSign, activity,
        [&c](const BatchProgress& step) { return batchSign(pzsys(), keysOfList(pzg().zzRst), c.masterSign, c.authId, step); },
        [&c] {
            // Runs after the flags were read again. When CashierMaster answers true the current
            // user is shown as supervisor; otherwise the name stays as it is.
            c.head.cMaster = CashierMaster(pzsys(), c.head.iperiod, c.head.csign, c.head.ino_id, false) ? pzsys().userName() : c.head.cMaster;
        });
}

void frmPz::menuCPQZCancel_Click()
{
    PzCallState& c = pzc();
    const QString activity = c.masterSign ? QStringLiteral("正在成批取消主管签字...") : QStringLiteral("正在成批取消出纳签字...");
    runBatch(
        ModeSign, activity,
        [&c](const BatchProgress& step) { return batchCancelSign(pzsys(), keysOfList(pzg().zzRst), c.masterSign, step); },
        [&c] {
            // The reverse of the batch signing: the supervisor's name goes only when CashierMaster
            // answers false.
            if (!CashierMaster(pzsys(), c.head.iperiod, c.head.csign, c.head.ino_id, false)) c.head.cMaster.clear();
        });
}

void frmPz::menuJS_Click()
{
    PzCallState& c = pzc();
    if (mbInCommand || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    // The flags are read again first, so a void or a cashier's signature made since the voucher
    // was loaded still blocks the dialog.
    GetFlagInfor();
    if (c.head.iflag == 1) {
        ui::MsgBox(QStringLiteral("作废凭证不能填结算号！"), ui::vbOKOnly, QString());
        return;
    }
    if (!c.head.ccashier.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("当前凭证已签字，不能进行修改！"), ui::vbOKOnly, QString());
        return;
    }
    if (c.merged) {
        ui::MsgBox(QStringLiteral("请按 [Ctrl+A] 键展开后填结算号！"), ui::vbOKOnly, QString());
        return;
    }
    frmSettle dlg(this);
    // The voucher is drawn again only when the dialog was confirmed.
    if (runModal(&dlg) == QDialog::Accepted) ShowVoucher();
}

// ---- void and restore

void frmPz::menuPzsc_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeEntry || c.state == StateEmpty) return;
    InCommand run(mbInCommand);
    if (!run.entered) return;
    // The state is passed along with the authorization, and the flags are redrawn only when the
    // change went through.
    if (VoidOrRestore(c.state, c.authId) != PzResult::Done) return;
    showFlags();
}

// ---- query

void frmPz::menuFind_Click()
{
    PzCallState& c = pzc();
    if (c.state == StateEmpty || mbInCommand) return;
    // A new or changed voucher is saved before the query can replace it. If the cell edit or the
    // save is refused, the query does not open and the voucher stays.
    if (c.state == StateNew || c.state == StateModified) {
        if (!(finishCellEdit() && SaveIfValid())) return;
        if (c.mode <= ModeOutQuery) PZBill1->setHeadEnabled(0, false);
    }
    {
        // This block limits the command mark to the dialog; loading and showing the found voucher
        // happen after it has ended.
        InCommand run(mbInCommand);
        // The query keeps its conditions from one find to the next.
        frmpzcx* dlg = queryDialog(this);
        const int answer = runModal(dlg);
        // Done for both answers, so neither the dialog's panel nor a wait cursor outlasts the
        // query.
        dlg->Picture3->hide();
        QApplication::restoreOverrideCursor();
        if (answer != QDialog::Accepted || c.dlgCancel) {
            // A cancelled dialog that is still fresh is dropped; one that is not keeps its
            // conditions for the next find.
            if (dlg->fresh) dropQueryDialog();
            return;
        }
    }
    DbRecordset& z = pzg().zzRst;
    // With no list or an empty one, the voucher on screen and its state are left alone.
    if (!pzg().hasZzRst || !z.isValid() || z.RecordCount() == 0) {
        ui::MsgBox(QStringLiteral("没合法凭证"), ui::vbInformation, kPzTitle);
        return;
    }
    c.pzFound = true;
    z.MoveFirst();
    // LoadVoucher works from the key in the header, so the four key fields of the first hit are
    // set before it is called.
    PzHead& h = c.head;
    h.ibook = z.integer(QStringLiteral("ibook"));
    h.iperiod = z.integer(QStringLiteral("iperiod"));
    h.isignseq = z.integer(QStringLiteral("isignseq"));
    h.ino_id = z.integer(QStringLiteral("ino_id"));
    if (!LoadVoucher()) {
        close();
        return;
    }
    ShowVoucher();
    c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
    // In the three query modes a voucher with ibook 1 gets its own state: 5 without an outside
    // system name, 6 with one. This overrides the state set just above.
    if ((c.mode == ModeQuery || c.mode == ModeDrill || c.mode == ModeOutQuery) && h.ibook == 1) c.state = h.coutsysname.isEmpty() ? 5 : 6;
    const bool more = z.RecordCount() > 1;
    // The list stands on its first record, so first and previous are off. Next and last need a
    // second record; a single hit turns all four off.
    updateNavigation(false, false, more, more);
}

} // namespace gl::pz

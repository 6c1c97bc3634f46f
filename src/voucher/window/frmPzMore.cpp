// Whole-voucher commands of the voucher window: reversal, tidy, common vouchers, drafts, copy,
// line insert and delete, merged display, empty numbers, and the generation of outside and
// transfer vouchers into the ledger, singly and in batch.
#include "frmPz.h"
#include "platform/ui/Captions.h"

#include "PzAudit.h"
#include "frmInfor.h"
#include "frmPzDlgs.h"

#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzNumber.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzTools.h"
#include "voucher/PzUtil.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gl::pz {

namespace {

// When true, the operator numbers vouchers by hand: new vouchers start with number 0 and header
// field 1 is opened for input. The option is read again on each call.
bool manualNo() { return optionTrue(QStringLiteral("GL"), QStringLiteral("bProofSndSprt")); }
// Pads to at least four digits, so 7 gives "0007", while 12345 keeps its five digits.
QString no4FrmPzMore(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Clears a busy flag on every way out.
struct Busy {
    // A reference, so the flag must outlive this object; here it is the window's own mbInCommand.
    bool& f;
    // Sets the flag without testing it. Callers test mbInCommand first, because a nested Busy
    // would clear the flag while the outer command is still running.
    explicit Busy(bool& flag) : f(flag) { f = true; }
    ~Busy() { f = false; }
};

int msgFrmPzMore(const QString& text, int style, const QString& title = kPzTitle) { return ui::MsgBox(text, style, title); }

// Holds the one drill callback shared by all voucher windows. It is empty until
// setDetailLedgerDrill fills it, and callers test it before use.
DetailLedgerDrill& detailDrillFrmPzMore()
{
    static DetailLedgerDrill drill;
    return drill;
}
} // namespace

// Call this before a window connects its commands, since connectMoreCommands decides from it
// whether menuLCmxz starts enabled.
void setDetailLedgerDrill(DetailLedgerDrill drill) { detailDrillFrmPzMore() = std::move(drill); }

// Ties each named action to its handler through one table, so that all these commands share the
// same exception handling. A new command needs a row here as well as an action of the same name in
// actions_.
void frmPz::connectMoreCommands()
{
    const struct { const char* name; void (frmPz::*fn)(); } cmds[] = {
        {"menuPzcx", &frmPz::menuPzcx_Click},       {"menuPzzl", &frmPz::menuPzzl_Click},
        {"menuSCcypz", &frmPz::menuSCcypz_Click},   {"menuDYcypz", &frmPz::menuDYcypz_Click},
        {"menuDraftSave", &frmPz::menuDraftSave_Click}, {"menuDraftOut", &frmPz::menuDraftOut_Click},
        {"menuCopy", &frmPz::menuCopy_Click},       {"menuFLInsert", &frmPz::menuFLInsert_Click},
        {"menuFLDel", &frmPz::menuFLDel_Click},     {"menuSaves", &frmPz::menuSaves_Click},
        {"menuHb", &frmPz::menuHb_Click},           {"menuKMzh", &frmPz::menuKMzh_Click},
        {"barEmptyId", &frmPz::barEmptyId_Click},   {"menuLCysdj", &frmPz::menuLCysdj_Click},
        {"menuLCmxz", &frmPz::menuLCmxz_Click},
    };
    for (const auto& c : cmds) {
        QAction* a = actions_.value(QString::fromLatin1(c.name));
        // A name without an action is passed over, so a window may leave out some of these
        // commands.
        if (!a) continue;
        // The drills follow what the voucher shown and the program offer (showVoucher).
        a->setEnabled(QByteArray(c.name) != "menuLCysdj" && (QByteArray(c.name) != "menuLCmxz" || bool(detailDrillFrmPzMore())));
        // The table is local and gone by the time an action fires, so the lambda keeps its own
        // copy of the member pointer.
        const auto fn = c.fn;
        // No exception leaves a command: it is shown and the voucher stays as it is.
        connect(a, &QAction::triggered, this, [this, fn] {
            try {
                (this->*fn)();
            } catch (const std::exception& e) {
                // A handler may have thrown while the window was disabled or the wait cursor was
                // up; both are undone before the message appears. Restoring when no override
                // cursor is set does nothing.
                setEnabled(true);
                QApplication::restoreOverrideCursor();
                msgFrmPzMore(QString::fromStdString(e.what()), ui::vbCritical);
            }
        });
    }
}

// Puts up a new voucher whose lines the caller has already stored in the work tables; only the
// head is built here. prevState is the state before the command and decides whether the backward
// navigation actions are switched on.
void frmPz::showNewVoucher(const QString& csign, int idoc, int prevState)
{
    PzCallState& c = pzc();
    PzHead h;
    const SignInfo si = pzsys().sign(csign);
    h.csign = csign;
    h.isignseq = si.seq;
    h.csign_name = si.name;
    // The order matters: the voucher type and its sequence give the date, the date gives the
    // period, and the period and type give the next number.
    h.cdate_text = newVoucherDateText(csign, si.seq);
    h.iperiod = pzsys().dateToPeriod(TextToDate(h.cdate_text));
    h.ino_id = manualNo() ? 0 : pzsys().nextVouchNo(h.iperiod, csign, false, {});
    // The number in ino_id is not recorded as held at this point, so ino_held stays 0.
    h.ino_held = 0;
    h.idoc = idoc;
    h.iflag = 255;
    h.cbill = pzsys().userName();
    h.ioutperiod = 255;
    // The whole head is replaced, so approval names, outside-system keys and other fields of the
    // previous voucher do not carry over.
    c.head = h;
    c.storedVer.clear();
    c.state = StateNew;
    PZBill1->setLocked(false);
    PZBill1->setHeadLocked(false);
    ShowVoucher(true);
    PZBill1->setHeadEnabled(0, true);
    PZBill1->setHeadEnabled(1, manualNo());
    c.pzFound = false;
    IsAdd = false;
    isInsert = false;
    if (prevState != StateEmpty)
        for (const char* n : {"menuFirst", "menuPrev", "Key11", "Key12"}) actions_.value(QString::fromLatin1(n))->setEnabled(true);
}

// Returns true when the caller may replace the voucher on screen: it was unchanged, it was new and
// empty, or it has just been saved. On false the caller must stop, as the entry is unfinished or
// was not saved.
bool frmPz::savePendingVoucher()
{
    PzCallState& c = pzc();
    if (c.state != StateNew && c.state != StateModified) return true;
    if (!finishCellEdit()) return false;
    // A new voucher with nothing typed has nothing to save: what is brought in takes its place.
    const PzLine& typing = curRecord();
    // Both the stored lines and the line being typed must be empty. A single digest text or a
    // one-sided amount is enough to send the voucher through SaveIfValid.
    if (c.state == StateNew && readLines().isEmpty() && typing.ccode.isEmpty() && typing.md.isZero() && typing.mc.isZero() &&
        typing.cdigest.trimmed().isEmpty())
        return true;
    if (!SaveIfValid()) return false;
    PZBill1->setHeadEnabled(0, false);
    return true;
}

// ---- reversal

void frmPz::menuPzcx_Click()
{
    PzCallState& c = pzc();
    if (c.merged) {
        msgFrmPzMore(QStringLiteral("请按 [Ctrl+A] 键展开后冲销凭证！"), ui::vbOKOnly, QString());
        return;
    }
    if (c.mode != ModeEntry || mbInCommand) return;
    Busy busy(mbInCommand);
    // Pending work is settled before the dialog opens. An entry with nothing in it is dropped,
    // anything else must pass SaveIfValid or the command ends.
    if ((c.state == StateNew || c.state == StateModified) && !(finishCellEdit() && (nothingEntered() || SaveIfValid()))) return;
    // Taken after the save above, which may have changed the state.
    const int prev = c.state;
    frmCXPZ dlg(this);
    if (runModal(&dlg) != QDialog::Accepted) return;
    const int p = dlg.period(), n = dlg.number();
    const QString s = dlg.csign();
    const SignInfo si = pzsys().sign(s);
    const QString date = newVoucherDateText(s, si.seq);
    const int number = manualNo() ? 0 : pzsys().nextVouchNo(pzsys().dateToPeriod(TextToDate(date)), s, false, {});
    // On failure the command ends before the state, locks and stored version are touched.
    if (!LoadReversal(p, s, n, date, number)) return;
    c.state = StateNew;
    c.storedVer.clear();
    PZBill1->setLocked(false);
    PZBill1->setHeadLocked(false);
    ShowVoucher(true);
    PZBill1->setHeadEnabled(0, true);
    PZBill1->setHeadEnabled(1, manualNo());
    c.pzFound = false;
    IsAdd = false;
    isInsert = false;
    if (prev != StateEmpty)
        for (const char* k : {"menuFirst", "menuPrev", "Key11", "Key12"}) actions_.value(QString::fromLatin1(k))->setEnabled(true);
}

// ---- tidy

bool frmPz::restoreOwnTask(const QString& tidyId)
{
    // TaskBeginEnd is given local copies, so neither the caller's id nor the stored authId can be
    // altered by it.
    QString id = tidyId;
    TaskBeginEnd(id, 0, false);
    QString own = pzc().authId;
    if (!TaskBeginEnd(own, -1)) {
        closeFromCommand();
        return false;
    }
    return true;
}

// Tidies one period: deletes marked voided vouchers and, if asked, closes gaps in the numbering.
// The window's own task is given up for the tidy task GL0202, so each early return after that has
// to go through restoreOwnTask.
void frmPz::menuPzzl_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeEntry || mbInCommand) return;
    if (c.state == StateNew || c.state == StateModified) {
        msgFrmPzMore(QStringLiteral("请先保存当前凭证，再进行凭证整理"), ui::vbInformation);
        return;
    }
    if (c.state != StateShown && c.state != StateOutShown) return;
    Busy busy(mbInCommand);
    QString own = c.authId;
    // The own task must be released before GL0202 is requested. If GL0202 is refused, the own task
    // is taken again below, or the window closes.
    if (!TaskBeginEnd(own, 0)) return;
    QString tidy = QStringLiteral("GL0202");
    if (!TaskBeginEnd(tidy, -1)) {
        QString again = c.authId;
        if (!TaskBeginEnd(again, -1)) closeFromCommand();
        return;
    }
    const QString station = pzsys().stationId();
    // Removes the rows this station has left in the two control tables. A failure on either table
    // is ignored and does not stop the tidy.
    for (const char* t : {"GL_mvcontrol", "GL_mvocontrol"}) {
        try {
            acc().Execute(QStringLiteral("DELETE FROM %1 WHERE cmachine = ?").arg(QString::fromLatin1(t)), {station});
        } catch (const DbError&) {
        }
    }
    frmQJ qj(pzsys().dateToPeriod(pzsys().loginDate()), this);
    if (runModal(&qj) != QDialog::Accepted) {
        restoreOwnTask(tidy);
        return;
    }
    const int period = qj.period();
    const QString suffix = manualNo() ? QStringLiteral("(凭证编号为手工编制方式)") : QString();
    bool closeGaps = false;
    QList<VoidedVoucher> voided;
    try {
        // A non-empty text is the reason why this period cannot be tidied; it is shown as it
        // stands.
        const QString refusal = TidyRefusal(period);
        if (!refusal.isEmpty()) {
            msgFrmPzMore(refusal, ui::vbExclamation);
            restoreOwnTask(tidy);
            return;
        }
        voided = VoidedVouchers(period);
    } catch (const DbError& e) {
        msgFrmPzMore(e.description(), ui::vbCritical);
        restoreOwnTask(tidy);
        return;
    }
    // With no voided vouchers, closing gaps is the only work left, so a No here ends the command.
    if (voided.isEmpty()) {
        if (msgFrmPzMore(QStringLiteral("此月份没作废凭证,是否还需整理凭证断号") + suffix, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) {
            restoreOwnTask(tidy);
            return;
        }
        closeGaps = true;
    } else {
        frmPzzl list(voided, this);
        // Voided vouchers exist but the list would show none of them, so the operator is asked
        // about gaps directly instead of being shown an empty list.
        if (!list.anyVisible()) {
            if (msgFrmPzMore(QStringLiteral("此月份最大记账凭证号之后没作废凭证,\r\n是否还需整理凭证断号") + suffix, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) {
                restoreOwnTask(tidy);
                return;
            }
            closeGaps = true;
        } else {
            if (runModal(&list) != QDialog::Accepted) {
                restoreOwnTask(tidy);
                return;
            }
            // Takes the rows back from the dialog, now carrying the operator's marks.
            voided = list.rows();
            bool marked = false;
            // A mark counts only on a visible row. The result affects just the wording of the next
            // question.
            for (const VoidedVoucher& v : voided) marked = marked || (v.marked && v.visible);
            // Answering No does not cancel: TidyVouchers still runs with the marked rows and
            // leaves the gaps open.
            closeGaps = msgFrmPzMore(QStringLiteral("是否还需整理凭证断号") + (marked ? QString() : suffix), ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
        }
    }
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The batch panel names the voucher being deleted or moved; a tidy cannot be stopped halfway.
    cmdStop->hide();
    // The callback runs inside the tidy, and processEvents lets the panel repaint. The window is
    // disabled and mbInCommand is set meanwhile, so no other command of this window starts from
    // those events.
    TidyVouchers(period, voided, closeGaps, [this](const QString& activity, const QDate& date, const QString& csign, int no) {
        Label1->setText(activity);
        Label3->setText(date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString());
        Label5->setText(csign);
        // A number of 0 or less leaves the field blank instead of showing "0000".
        Label7->setText(no > 0 ? QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')) : QString());
        Picture1->show();
        QApplication::processEvents();
    });
    Picture1->hide();
    cmdStop->show();
    Label1->clear();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // If the own task could not be regained the window has been closed, so the reload below must
    // not run.
    if (!restoreOwnTask(tidy)) return;
    // The voucher shown before may have been deleted or renumbered, so the display is emptied and
    // the window starts afresh.
    PZBill1->Clear();
    startMode();
}

// ---- common vouchers

void frmPz::menuSCcypz_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeEntry || c.state == StateEmpty || mbInCommand) return;
    // Something must be there to store: a line in the work table, or a current row that FLModify
    // accepts.
    if (acc().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.tmpAccVouch)).toInt() == 0 && !(PZBill1->Row() >= 0 && FLModify())) return;
    if (c.merged) {
        msgFrmPzMore(QStringLiteral("请按 [Ctrl+A] 键展开后生成常用凭证！"), ui::vbOKOnly, QString());
        return;
    }
    Busy busy(mbInCommand);
    if (!finishCellEdit()) return;
    // Runs after finishCellEdit, so the check sees the value of the cell just being edited.
    if (!CheckFlLines()) return;
    frmCYPzBm dlg(this);
    if (runModal(&dlg) != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StoreCommonVoucher(dlg.Text1->text().trimmed(), dlg.Text2->text().trimmed());
    QApplication::restoreOverrideCursor();
}

// Replaces the voucher on screen with a new one built from a common voucher. The pending voucher
// is settled first, because the work tables that hold its lines are cleared below.
void frmPz::menuDYcypz_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeEntry || mbInCommand) return;
    Busy busy(mbInCommand);
    if (!savePendingVoucher()) return;
    frmTyCyPz dlg(this);
    if (runModal(&dlg) != QDialog::Accepted) return;
    QString csign;
    int idoc = -1;
    QList<PzLine> lines;
    if (!ReadCommonVoucher(dlg.code(), csign, idoc, lines)) return;
    // Read after savePendingVoucher and before showNewVoucher sets StateNew, so it still tells
    // whether a voucher was on screen.
    const int prev = c.state;
    {
        // Clearing and refilling share one transaction, and the block ends it before
        // showNewVoucher displays the lines.
        DbTransaction tr(acc());
        clearWorkTables();
        for (const PzLine& l : lines) gl::pz::storeLine(l);
        tr.commit();
    }
    // The lines just stored are unmerged, so the flag and the menu caption go back together;
    // otherwise the next menuHb_Click would try to expand.
    c.merged = false;
    if (QAction* hb = actions_.value(QStringLiteral("menuHb"))) hb->setText(QStringLiteral("合并"));
    showNewVoucher(csign, idoc, prev);
}

// ---- drafts

void frmPz::menuDraftSave_Click()
{
    PzCallState& c = pzc();
    if ((c.mode != ModeEntry && c.mode != ModeTransfer) || c.state == StateEmpty || mbInCommand) return;
    if (c.merged) {
        msgFrmPzMore(QStringLiteral("请按 [Ctrl+A] 键展开后保存凭证草稿！"), ui::vbOKOnly, QString());
        return;
    }
    if (PZBill1->Lines() <= 0) {
        msgFrmPzMore(QStringLiteral("无凭证分录，无法保存凭证草稿！"), ui::vbInformation);
        return;
    }
    const QString sys = c.head.coutsysname.trimmed();
    // An empty system name and "GL" both count as the ledger's own voucher.
    if (!sys.isEmpty() && sys != QLatin1String("GL")) {
        msgFrmPzMore(QStringLiteral("外部系统凭证不能保存成凭证草稿！"), ui::vbInformation);
        return;
    }
    Busy busy(mbInCommand);
    const auto mayReplace = [] { return msgFrmPzMore(QStringLiteral("已存在一张未完成凭证，是否覆盖？"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes; };
    bool replace = DraftExists();
    if (replace && !mayReplace()) return;
    QList<PzLine> lines = readLines();
    // The line being typed below the stored lines comes last.
    if (PZBill1->Row() >= 0 && lines.size() < PZBill1->CurLine()) {
        PzLine l = curRecord();
        // One filled field is enough to keep the row; a wholly blank one is left out.
        if (!l.ccode.isEmpty() || !l.md.isZero() || !l.mc.isZero() || !l.cdigest.isEmpty()) {
            l.dt_date = QDate();
            lines << l;
        }
    }
    if (lines.isEmpty()) {
        msgFrmPzMore(QStringLiteral("无凭证分录，无法保存草稿！"), ui::vbInformation);
        return;
    }
    // The head may not hold the type yet, so the text in the header field stands in for it.
    const QString csign = c.head.csign.isEmpty() ? PZBill1->HeadText(1).trimmed() : c.head.csign;
    // Runs again only when StoreDraft reports a draft that was not there at the first look and the
    // operator agrees to replace it. Any other failure ends the command.
    for (;;) {
        bool found = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = StoreDraft(lines, csign, c.head.idoc, replace, &found);
        QApplication::restoreOverrideCursor();
        if (ok) {
            msgFrmPzMore(QStringLiteral("凭证草稿保存成功！"), ui::vbInformation);
            return;
        }
        // Another station of this operator saved a draft since it was looked for: it is
        // replaced only when the operator says so now (asked after the rollback).
        if (!found || !mayReplace()) return;
        replace = true;
    }
}

// Brings the operator's draft back as a new voucher. Like menuDYcypz_Click it settles the pending
// voucher, refills the work tables and lets showNewVoucher build the head; the draft supplies
// type, attachment count and lines.
void frmPz::menuDraftOut_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeEntry || mbInCommand) return;
    Busy busy(mbInCommand);
    if (!savePendingVoucher()) return;
    QString csign;
    int idoc = -1;
    QList<PzLine> lines;
    if (!ReadDraft(csign, idoc, lines)) {
        msgFrmPzMore(QStringLiteral("该操作员无凭证草稿！"), ui::vbInformation);
        return;
    }
    const int prev = c.state;
    try {
        DbTransaction tr(acc());
        clearWorkTables();
        for (const PzLine& l : lines) gl::pz::storeLine(l);
        tr.commit();
    } catch (const DbError&) {
        c.fromDraft = false;
        msgFrmPzMore(QStringLiteral("凭证草稿引出时发生网络冲突，请稍候再试"), ui::vbInformation);
        return;
    }
    c.merged = false;
    if (QAction* hb = actions_.value(QStringLiteral("menuHb"))) hb->setText(QStringLiteral("合并"));
    showNewVoucher(csign, idoc, prev);
    // Set last, once the draft is really on screen as a new voucher; the failed load above sets it
    // to false.
    c.fromDraft = true;
}

// ---- automatic copy

void frmPz::menuCopy_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeEntry || mbInCommand) return;
    if (c.state == StateNew) {
        msgFrmPzMore(QStringLiteral("未保存凭证不能复制！"), ui::vbOKOnly, QString());
        return;
    }
    if (c.state == StateEmpty) return;
    QString task = QStringLiteral("GL0213");
    if (!TaskBeginEnd(task, -1)) return;
    // Ends task GL0213 on every way out below, including the early return after a database error.
    struct EndTask {
        QString id;
        ~EndTask() { TaskBeginEnd(id, 0, false); }
    } endTask{task};
    // Must come before Busy: menuHb_Click returns at once when mbInCommand is set, and the copy
    // would then work on merged lines.
    if (c.merged) menuHb_Click();
    Busy busy(mbInCommand);
    PzHead& h = c.head;
    const int prev = c.state;
    try {
        DbConnection& db = acc();
        DbTransaction tr(db);
        db.Execute(QStringLiteral("DELETE FROM %1").arg(c.tmpCodeRemark));
        // Lines from another system carry edit restrictions and links to their source document.
        // The copy is an ordinary voucher, so all fields are opened and the links emptied. For the
        // ledger's own vouchers only the two clearing marks go.
        if (!h.coutsysname.isEmpty())
            db.Execute(QStringLiteral("UPDATE %1 SET bvalueedit = 1, bcodeedit = 1, bPCSedit = 1, bDeptedit = 1, bItemedit = 1, bCusSupInput = 1, "
                                      "ccodecontrol = NULL, iflagbank = NULL, iflagperson = NULL, doutdate = NULL, coutbillsign = NULL, coutid = NULL")
                           .arg(c.tmpAccVouch));
        else
            db.Execute(QStringLiteral("UPDATE %1 SET iflagbank = NULL, iflagperson = NULL").arg(c.tmpAccVouch));
        tr.commit();
    } catch (const DbError& e) {
        msgFrmPzMore(e.description(), ui::vbCritical);
        return;
    }
    // Whatever the source voucher held stays with it: a new voucher of this operator.
    if (prev == StateModified) releaseVoucherNo(h.iperiod, h.csign, h.ino_id);
    c.state = StateNew;
    c.storedVer.clear();
    h.ibook = 0;
    h.ino_id = h.ino_held = 0;
    h.ccheck.clear();
    h.ccashier.clear();
    h.cbook.clear();
    h.cbill = pzsys().userName();
    h.cMaster.clear();
    h.coutaccset.clear();
    h.ioutyear = 0;
    h.ioutperiod = 255;
    h.coutno_id.clear();
    h.coutsign.clear();
    h.coutsysname.clear();
    h.coutsysver.clear();
    h.bvouchedit = true;
    h.bvouchAddorDele = false;
    h.bvouchmoneyhold = false;
    h.iflag = 255;
    // In group mode a type listed in gf_companysign is not taken over; the operator must choose
    // another for the copy.
    if (pzsys().isGroupMode() && !h.csign.trimmed().isEmpty() &&
        acc().scalar(QStringLiteral("SELECT count(*) FROM gf_companysign WHERE csign = ?"), {h.csign.trimmed()}).toInt() > 0) {
        h.csign.clear();
        setHeadQuiet(1, QString());
    }
    // The date follows the new-voucher rule; the copy never lands in a closed month.
    h.cdate_text = newVoucherDateText(h.csign, h.isignseq);
    // The period follows from the new date, so a copy of an earlier month's voucher moves to the
    // period of the new one.
    h.iperiod = pzsys().dateToPeriod(TextToDate(h.cdate_text));
    // The UPDATE above touched the work table only; the lines held in memory need the same reset.
    for (PzLine& l : gaPzLines) {
        l.bvalueedit = l.bcodeedit = l.bPCSedit = l.bDeptedit = l.bItemedit = l.bCusSupInput = true;
        l.iflagbank = QVariant();
        l.iflagperson = QVariant();
    }
    PZBill1->setLocked(false);
    PZBill1->setHeadLocked(false);
    PZBill1->setHeadEnabled(0, true);
    PZBill1->setHeadEnabled(1, manualNo());
    // ShowVoucher is not called here, so each header field that changed is written one by one.
    setHeadQuiet(2, QString());
    setHeadQuiet(4, h.cdate_text);
    setHeadQuiet(8, QString());
    setHeadQuiet(9, QString());
    setHeadQuiet(10, QString());
    setHeadQuiet(11, h.cbill);
    PZBill1->setStamp(0);
    Label8->hide();
    if (prev != StateEmpty)
        for (const char* k : {"menuFirst", "menuPrev", "Key11", "Key12"}) actions_.value(QString::fromLatin1(k))->setEnabled(true);
    c.pzFound = false;
    PZBill1->HeadFocus(0);
}

// ---- line insert and delete

void frmPz::menuFLInsert_Click()
{
    PzCallState& c = pzc();
    if (mbInCommand) return;
    if (c.merged) {
        msgFrmPzMore(QStringLiteral("请按 [Ctrl+A] 键展开后修改！"), ui::vbInformation);
        return;
    }
    if (c.state == StateEmpty) return;
    if (PZBill1->Locked()) {
        msgFrmPzMore(QStringLiteral("在本系统或本状态下不能执行插入分录"), ui::vbInformation);
        return;
    }
    if (PZBill1->Row() < 0) return;
    // Vouchers of other systems accept new lines only when their head allows adding and deleting.
    if ((c.mode == ModeOutQuery || c.mode == ModeOutEntry) && !c.head.bvouchAddorDele) {
        msgFrmPzMore(QStringLiteral("此凭证不能进行插入分录的操作"), ui::vbInformation);
        return;
    }
    Busy busy(mbInCommand);
    if (!CanModifyVoucher()) return;
    // A row at or past Lines() is the one still being added, so there is nothing to insert above.
    if (PZBill1->CurLine() >= PZBill1->Lines()) return;
    if (!finishCellEdit()) return;
    const int cl = PZBill1->CurLine();
    // Turns the line number into a screen row, 0 to 4: with TopLine 3 and CurLine 5, r is 2.
    const int r = cl - PZBill1->TopLine();
    // An empty line changes no totals, so both sums are kept here and put back after the rows have
    // been rewritten.
    const Money dSum = PZBill1->DebitSum(), cSum = PZBill1->CreditSum();
    OpenLineNumber(cl);
    // Tells menuFLDel_Click that the current line is an inserted one, which it removes by closing
    // the gap.
    isInsert = true;
    busy_ = true;
    // On the last visible row nothing is left below to move, so clearing that row is enough.
    if (r == 4) {
        FLCls(4, false, true);
    } else {
        const QList<PzLine> lines = readLines();
        int row = r + 1;
        // With cl 5 and r 2, rows 3 and 4 take the first two lines numbered 5 or higher; later
        // ones fall below the screen.
        for (const PzLine& l : lines)
            if (l.inid >= cl && row <= 4) FillFl(row++, l);
        FLCls(r, true, true);
    }
    PZBill1->ClearAux();
    PZBill1->setDebitSum(dSum);
    PZBill1->setCreditSum(cSum);
    PZBill1->SetCell(PZBill::ColAccount, r);
    busy_ = false;
}

// Deletes the current line in one of three ways: a line still being added is just cleared on
// screen, an inserted one closes its gap again, and a stored one is deleted after further checks.
// Each asks the operator first.
void frmPz::menuFLDel_Click()
{
    PzCallState& c = pzc();
    if (mbInCommand || c.state == StateEmpty) return;
    if (c.merged) {
        msgFrmPzMore(QStringLiteral("请按 [Ctrl+A] 键展开后修改！"), ui::vbInformation);
        return;
    }
    const int m = c.mode;
    if (m != ModeEntry && m != ModeTransfer && m != ModeOutQuery && m != ModeOutEntry) {
        msgFrmPzMore(QStringLiteral("在本系统或本状态下不能执行删除分录"), ui::vbInformation);
        return;
    }
    if (PZBill1->Row() < 0) return;
    if ((m == ModeOutQuery || m == ModeOutEntry) && !c.head.bvouchAddorDele) {
        msgFrmPzMore(QStringLiteral("此凭证不能进行删除分录的操作"), ui::vbInformation, QString());
        return;
    }
    Busy busy(mbInCommand);
    if (!CanModifyVoucher()) return;
    const int r = PZBill1->CurLine() - PZBill1->TopLine();
    const PzLine cur = curRecord();
    // A payables or receivables line that names a source document must stay with that document.
    if ((c.head.coutsysname == QLatin1String("AP") || c.head.coutsysname == QLatin1String("AR")) && !cur.coutbillsign.isEmpty()) {
        msgFrmPzMore(QStringLiteral("此分录不能进行删除操作"), ui::vbInformation, QString());
        return;
    }
    // The row asked about is red while the question is up.
    struct RowColour {
        PZBill* b;
        int r;
        // Restores the row colour on every return, whether the answer was yes or no.
        ~RowColour() { b->SetRowColor(r, QColor()); }
    } colour{PZBill1, r};
    const int cl = PZBill1->CurLine();
    // The line is not stored yet, so the work table and the totals are left as they are.
    if (cl >= PZBill1->Lines()) {
        PZBill1->SetRowColor(r, QColor(Qt::red));
        if (msgFrmPzMore(QStringLiteral("确定要删除该新增的分录吗?"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
            FLCls(r, true, false);
            IsAdd = false;
            PZBill1->SetCell(PZBill::ColDigest, r);
        }
        return;
    }
    // Cell text may contain thousands separators: "1,234.50" is parsed as 1234.50, and a blank
    // cell counts as zero.
    const auto amount = [](const QString& t) { return t.trimmed().isEmpty() ? Money() : Money::parse(QString(t).remove(QLatin1Char(','))); };
    // Read before the rows are refilled, because afterwards row r shows a different line.
    const Money rowD = amount(PZBill1->Debit(r)), rowC = amount(PZBill1->Credit(r));
    if (isInsert) {
        PZBill1->SetRowColor(r, QColor(Qt::red));
        if (msgFrmPzMore(QStringLiteral("确定要删除该插入的分录吗?"), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        const Money dSum = PZBill1->DebitSum() - rowD, cSum = PZBill1->CreditSum() - rowC;
        CloseLineNumber(cl, true);
        isInsert = false;
        busy_ = true;
        refillRows();
        busy_ = false;
        PZBill1->setDebitSum(dSum);
        PZBill1->setCreditSum(cSum);
        onRowChang();
        return;
    }
    // Null and 255 both mean not cleared. Any other value marks a line already matched in bank or
    // personal reconciliation, which must stay.
    if (m == ModeEntry || m == ModeOutQuery) {
        if (!cur.iflagbank.isNull() && cur.iflagbank.toInt() != 255) {
            msgFrmPzMore(QStringLiteral("此分录已在银行对账中两清,不能删除"), ui::vbCritical);
            return;
        }
        if (!cur.iflagperson.isNull() && cur.iflagperson.toInt() != 255) {
            msgFrmPzMore(QStringLiteral("此分录已在个人往来对账中两清,不能删除"), ui::vbCritical);
            return;
        }
    }
    // All five edit flags must be set; one locked field is enough to keep an outside line from
    // being deleted.
    if ((m == ModeOutQuery || m == ModeOutEntry) &&
        !(cur.bvalueedit && cur.bcodeedit && cur.bPCSedit && cur.bDeptedit && cur.bItemedit)) {
        msgFrmPzMore(QStringLiteral("此外部凭证分录不能删除"), ui::vbCritical);
        return;
    }
    PZBill1->SetRowColor(r, QColor(Qt::red));
    if (msgFrmPzMore(QStringLiteral("确定要删除该分录吗?"), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    // From here on the voucher differs from what is saved, so it has to count as modified. A new
    // voucher keeps its state.
    if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
    // The totals cover lines that are not on screen, so the deleted amounts are subtracted instead
    // of adding up the visible rows.
    const Money dSum = PZBill1->DebitSum() - rowD, cSum = PZBill1->CreditSum() - rowC;
    DeleteStoredLine(cl);
    busy_ = true;
    // The count goes from 6 to 5, but never below 1, so one row remains for input.
    PZBill1->setLines(std::max(1, PZBill1->Lines() - 1));
    if (PZBill1->CurLine() > PZBill1->Lines()) PZBill1->setCurLine(PZBill1->Lines());
    refillRows();
    busy_ = false;
    PZBill1->setDebitSum(dSum);
    PZBill1->setCreditSum(cSum);
    onRowChang();
}

// ---- view commands

void frmPz::menuHb_Click()
{
    PzCallState& c = pzc();
    if (mbInCommand) return;
    Busy busy(mbInCommand);
    QAction* hb = actions_.value(QStringLiteral("menuHb"));
    const bool merging = !c.merged;
    if (merging && (c.state == StateEmpty || c.state == StateNew || c.state == StateModified)) {
        msgFrmPzMore(QStringLiteral("凭证尚未保存，不能合并！"), ui::vbOKOnly, QString());
        return;
    }
    if (!merging && c.state == StateEmpty) {
        msgFrmPzMore(QStringLiteral("凭证尚未保存，不能展开！"), ui::vbOKOnly, QString());
        return;
    }
    // Set before LoadVoucher so that the reload already runs under the new display mode.
    c.merged = merging;
    if (hb) hb->setText(merging ? QStringLiteral("展开") : QStringLiteral("合并"));
    setEnabled(false);
    const bool ok = LoadVoucher();
    setEnabled(true);
    // Without a loaded voucher there is nothing valid to show, so the window closes.
    if (!ok) {
        closeFromCommand();
        return;
    }
    ShowVoucher();
    c.state = c.head.coutsysname.isEmpty() ? StateShown : StateOutShown;
}

// Only the display changes: the visible rows are filled again with or without account codes, and
// the stored lines stay as they are.
void frmPz::menuKMzh_Click()
{
    PZBill1->setShowCodes(!PZBill1->ShowCodes());
    busy_ = true;
    refillRows();
    busy_ = false;
}

// Lists the unused numbers for the type and month in the header. It makes sense only where the
// operator chooses numbers by hand.
void frmPz::barEmptyId_Click()
{
    PzCallState& c = pzc();
    if (!((c.mode == ModeEntry || c.mode == ModeOutEntry) && manualNo())) {
        msgFrmPzMore(QStringLiteral("只能在填制凭证并且在手工编号时可显示空凭证号"), ui::vbInformation);
        return;
    }
    const QString t = PZBill1->HeadText(1).trimmed();
    QString d = PZBill1->HeadText(4).trimmed();
    QString refusal;
    // The order of the tests matters: the date is parsed only once it is known to be one, and a
    // period is derived only once the date lies in the fiscal year.
    if (t.isEmpty()) refusal = QStringLiteral("凭证类别为空，无法查询凭证空号");
    else if (!pzsys().sign(t).exists) refusal = QStringLiteral("凭证类别不合法，无法查询凭证空号");
    else if (!IsDateText(d)) refusal = QStringLiteral("不是合法的公历日期，无法查询凭证空号");
    else if (TextToDate(d) < pzsys().startDate()) refusal = QStringLiteral("日期不能超前建账日期，无法查询凭证空号");
    else if (TextToDate(d) < pzsys().periodStart(1) || TextToDate(d) > pzsys().periodEnd(12))
        refusal = QStringLiteral("日期必须在当前会计年度内，无法查询凭证空号");
    else if (PeriodClosedGL(pzsys().dateToPeriod(TextToDate(d))))
        refusal = QStringLiteral("制单日期所在月份已经结账，请重新输入日期");
    if (!refusal.isEmpty()) {
        msgFrmPzMore(refusal, ui::vbCritical);
        return;
    }
    msgFrmPzMore(EmptyNumbersText(t, pzsys().dateToPeriod(TextToDate(d))), ui::vbInformation);
}

// Opens the detail ledger for the account of the current line through the registered callback.
void frmPz::menuLCmxz_Click()
{
    if (!detailDrillFrmPzMore()) return;
    setEnabled(false);
    struct Enable {
        frmPz* w;
        // Enables the window again on every return, including the one for no current row.
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    const int row = PZBill1->Row();
    if (row < 0) return;
    const PzLine& l = curRecord();
    // While the cursor is in the account cell its text may not have reached the record yet, so the
    // cell itself is read.
    const QString typed = PZBill1->Col() == PZBill::ColAccount ? PZBill1->AccText(row) : l.ccode;
    const QString code = pzsys().resolveKm(typed);
    if (code.isEmpty()) {
        msgFrmPzMore(QStringLiteral("科目不合法"), ui::vbCritical);
        return;
    }
    const PzHead& h = pzc().head;
    detailDrillFrmPzMore()(code, l.cperson_id.trimmed(), h.iperiod, h.ibook == 0, this);
}

void frmPz::menuLCysdj_Click()
{
    // The ledger's own vouchers have no source document; other systems' documents are shown by
    // their own programs, which this installation does not have.
    const QString sys = pzc().head.coutsysname.trimmed();
    if (PZBill1->Row() < 0 || sys.isEmpty() || sys == QLatin1String("GL")) return;
    msgFrmPzMore(GetSysName(sys) + QStringLiteral(": 本机未安装该系统，不能联查原始单据"), ui::vbCritical);
}

// ---- generation (transfer and outside modes)

void frmPz::generateShown()
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    if (mbInCommand) return;
    Busy busy(mbInCommand);
    if (c.state == StateEmpty) return;
    if (PeriodClosedGL(h.ioutperiod)) {
        msgFrmPzMore(QStringLiteral("制单日期所在月份已经结账[总账系统]，请重新输入日期"), ui::vbCritical);
        return;
    }
    // Set when SaveIfValid has just checked the voucher, so that CheckVoucher is not run a second
    // time below.
    bool validated = false;
    if (c.state == StateModified) {
        if (!(finishCellEdit() && SaveIfValid(true))) return;
        validated = true;
        c.state = c.mode == ModeOutEntry ? StateOutShown : StateShown;
    }
    GetFlagInfor();
    if (!pzsys().lockOutVouch(h.ioutperiod, h.coutsign, h.coutno_id, c.authId, h.coutsysname)) return;
    struct Unlock {
        PzHead& h;
        ~Unlock()
        {
            // Errors are swallowed because an exception leaving a destructor would end the
            // program.
            try { pzsys().unlockOutVouch(h.ioutperiod, h.coutsign, h.coutno_id, h.coutsysname); } catch (...) {}
        }
    } unlock{h};
    if (h.iflag == 1) {
        msgFrmPzMore(QStringLiteral("此凭证已生成"), ui::vbInformation);
        return;
    }
    struct Cursor {
        Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    if (!validated && !CheckVoucher(true)) return;
    const QDate date = TextToDate(h.cdate_text);
    // With this option on, vouchers of one type must follow in date order; a date behind the last
    // one of its type is refused.
    if (optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtSort")) && !IsSerial(h.csign, date, true)) {
        msgFrmPzMore(QStringLiteral("日期不序时,[") + h.csign + QStringLiteral("]类凭证的最后制单日期已超过[") + DateToText(date) + QLatin1Char(']'),
            ui::vbCritical);
        return;
    }
    OutVoucherKey k{h.coutsysname, h.ioutperiod, h.coutsign, h.coutno_id, h.csign, date};
    // The right to write is tested in outside mode only; transfer vouchers skip it.
    if (c.mode == ModeOutEntry && !MayWriteOutVoucher(k)) {
        msgFrmPzMore(QStringLiteral("该用户无权生成该凭证！"), ui::vbOKOnly, QString());
        return;
    }
    int no = 0;
    if (manualNo()) {
        // Text that is blank or not a number becomes 0.
        no = PZBill1->HeadText(2).trimmed().toInt();
        // A result above 0 means the typed number could not be taken, and the command ends.
        if (LockVoucherNo(h.ioutperiod, h.csign, no, true, c.authId) > 0) return;
    } else if (optionTrue(QStringLiteral("GL"), QStringLiteral("bAutoInsertPZNum"))) {
        no = GetNewVoucherNo(h.ioutperiod, h.csign, true, c.authId); // reserved like any number
    } else {
        no = pzsys().nextVouchNo(h.ioutperiod, h.csign, true, c.authId);
    }
    // No usable number was obtained. This comes before the Release guard, so nothing is released
    // here.
    if (no <= 0) return;
    // Gives the reservation back after the write, whether it succeeded or not. Being declared
    // last, it is destroyed first, so the number is released before the outside voucher is
    // unlocked. Period, type and number are copies, independent of later changes to the head.
    struct Release {
        int p;
        QString s;
        int n;
        ~Release() { releaseVoucherNo(p, s, n); }
    } release{h.ioutperiod, h.csign, no};
    setEnabled(false);
    QString err;
    const bool ok = WriteGenerated(k, no, &err, [&](int line) { showGenProgress(line, h.csign, no, date); });
    endGenProgress();
    setEnabled(true);
    if (!ok) {
        // Only this error text is shown by itself; for other failures the operator sees just the
        // general message that follows.
        if (err == QStringLiteral("外部系统处理出错")) msgFrmPzMore(err, ui::vbExclamation);
        msgFrmPzMore(QStringLiteral("凭证未保存，请稍候再试......"), ui::vbInformation);
        return;
    }
    // The head and the screen take the number only after the write has succeeded; until then the
    // voucher still counts as not generated.
    h.iflag = 1;
    h.ino_id = h.ino_held = no;
    PZBill1->setStamp(4);
    setHeadQuiet(2, no4FrmPzMore(no));
}

// Generates all outstanding vouchers in one run, then brings the one on screen up to date and
// shows a summary. Changes to the shown voucher are saved first so that the batch picks them up.
void frmPz::menuSaves_Click()
{
    PzCallState& c = pzc();
    if (c.mode != ModeTransfer && c.mode != ModeOutEntry) return;
    PzHead& h = c.head;
    if (c.state == StateModified) {
        if (!(finishCellEdit() && SaveIfValid(true))) return;
        c.state = c.mode == ModeOutEntry ? StateOutShown : StateShown;
    }
    if (UngeneratedVouchers().isEmpty()) {
        msgFrmPzMore(QStringLiteral("没有未生成的凭证,不需生成!"), ui::vbInformation);
        return;
    }
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BatchGenResult r = BatchGenerate([this](const OutVoucherKey& k, int no, int line) { showGenProgress(line, k.csign, no, QDate()); });
    endGenProgress();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    for (const auto& [k, no] : r.numbers) {
        // All four key parts must match, since the outside number alone does not identify a
        // voucher. On a match the screen shows the same result as generateShown would.
        if (k.coutsysname == h.coutsysname && k.ioutperiod == h.ioutperiod && k.coutsign == h.coutsign && k.coutno_id == h.coutno_id) {
            h.iflag = 1;
            h.ino_id = h.ino_held = no;
            PZBill1->setStamp(4);
            setHeadQuiet(2, no4FrmPzMore(no));
        }
    }
    // Checked after the loop, so a voucher generated before the batch stopped still shows its
    // number. The summary is left out in this case.
    if (r.stoppedClosed) {
        msgFrmPzMore(QStringLiteral("某凭证的制单日期所在月份已经结账，请修改日期后，再成批保存！"), ui::vbCritical);
        return;
    }
    BatchResult br;
    br.caption = QStringLiteral("成批保存凭证");
    // The total is the sum of the two outcomes: 8 generated and 2 failed are reported as 10.
    br.summary << QStringLiteral("本次共有[ %1 ]张未生成凭证").arg(r.generated + r.failed)
               << QStringLiteral("本次生成成功的凭证有[ %1 ]张").arg(r.generated)
               << QStringLiteral("本次未能生成的凭证有[ %1 ]张").arg(r.failed);
    showBatchResult(br, this);
}

} // namespace gl::pz

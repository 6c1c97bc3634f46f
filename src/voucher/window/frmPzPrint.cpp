// Print, preview and export of the voucher window.
#include "frmPZprn.h"
#include "voucher/bat/frmReport.h"
#include "voucher/PzUtil.h"
#include "frmPz.h"

#include "voucher/PzEngine.h"
#include "voucher/PzState.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>

namespace gl::pz {

namespace {
// An outside voucher counts as generated once the ledger holds it.
bool outsideGenerated(const PzHead& h)
{
    // Without an outside number there is nothing to look up in the ledger, so a positive ino_id
    // decides. Otherwise one GL_accvouch row with the same coutsign and coutno_id is enough.
    if (h.coutno_id.isEmpty()) return h.ino_id > 0;
    return acc().scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE coutsign = ? AND coutno_id = ?"),
                        {h.coutsign, h.coutno_id}).toInt() > 0;
}
} // namespace

void frmPz::connectPrintCommands()
{
    // The name must be the key under which the action is stored in actions_, since the connection
    // is made by that lookup.
    auto on = [this](const char* name, void (frmPz::*f)()) {
        connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, this, f);
    };
    on("menuPrinting", &frmPz::menuPrinting_Click);
    on("menuPrintPreview", &frmPz::menuPrintPreview_Click);
    on("menuExport", &frmPz::menuExport_Click);
    on("menuCzxye", &frmPz::menuCzxye_Click);
    on("PrnReport", &frmPz::PrnReport_Click);
}

void frmPz::PrnReport_Click()
{
    try {
        frmReport dlg(this);
        const PzHead& h = pzc().head;
        // The three fields that identify the voucher are set before load() is called.
        dlg.csign = h.csign;
        dlg.iNoID = h.ino_id;
        dlg.dBillDate = TextToDate(h.cdate_text);
        dlg.load();
        runModal(&dlg);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("凭证"));
    }
}

void frmPz::menuPrinting_Click() { runPrint(1, false); }
void frmPz::menuPrintPreview_Click() { runPrint(2, false); }
void frmPz::menuExport_Click() { runPrint(3, false); }
// Takes the same numbers as the menu commands (1 print, 2 preview, 3 export) but goes through
// PrnOperate() without showing the dialog.
void frmPz::PrintPzDirect(int what) { runPrint(what, true); }

void frmPz::runPrint(int what, bool direct)
{
    PzCallState& c = pzc();
    if (c.state == StateEmpty || mbInCommand) return;
    // Indexed by what, so the empty entry 0 only keeps 1 to 3 aligned with their texts.
    static const QString notGenerated[] = {QString(), QStringLiteral("没生成的凭证不能打印"), QStringLiteral("没生成的凭证不能预览"),
                                           QStringLiteral("没生成的凭证不能输出")};
    // Enables the window again on every way out, early returns and exceptions included. It is
    // declared outside the try block, so after an exception the window stays disabled until the
    // message has been closed.
    struct Enable {
        frmPz* w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    try {
        const int m = c.mode;
        if (m == ModeTransfer || m == ModeOutEntry) {
            // In these two modes a new or changed voucher is refused, not saved on the way as in
            // the branch below.
            if (c.state == StateNew || c.state == StateModified || !outsideGenerated(c.head)) {
                ui::MsgBox(notGenerated[what], ui::vbInformation, QStringLiteral("凭证"));
                return;
            }
        } else if (m == ModeEntry || m == ModeOutQuery) {
            // The voucher must be stored before it is printed; a refused cell or a failed save
            // ends the command.
            if (c.state == StateNew || c.state == StateModified) {
                if (!(finishCellEdit() && SaveIfValid())) return;
                if (!direct) PZBill1->setHeadEnabled(0, false);
            }
        }
        setEnabled(false);
        // The dialog's first argument is what plus one: 2 for print, 3 for preview, 4 for export.
        // registerVoucherPrint() passes 0.
        frmPZprn dlg(what + 1, this);
        if (direct) {
            dlg.PrnOperate(what, false);
            return;
        }
        runModal(&dlg);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("凭证"));
    }
}

void registerVoucherPrint()
{
    setPzPrintDialog([] {
        frmPZprn dlg(0, nullptr);
        runModal(&dlg);
    });
}

} // namespace gl::pz

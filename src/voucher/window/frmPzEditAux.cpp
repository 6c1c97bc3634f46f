// The line keys of voucher entry that open pop-ups: the auxiliary items of a line, the
// calculator on an amount cell and the back-calculation of a line's value.
#include "frmFZXInfor.h"
#include "platform/ui/Captions.h"
#include "frmPz.h"

#include "PzWinUtil.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PlatformSession.h"
#include "voucher/PzEngine.h"
#include "voucher/PzCashFlow.h"
#include "voucher/PzState.h"
#include "platform/db/DbConnection.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QLineEdit>
#include <algorithm>

namespace gl::pz {

namespace {

// Gate shared by onEditAux and calculatorKey: in any other mode the first does nothing and the
// second opens a calculator that writes nowhere.
bool editModes(int m) { return m == ModeEntry || m == ModeTransfer || m == ModeOutQuery || m == ModeOutEntry; }
} // namespace

// False also for an empty or unknown code, and when the session behind pzsys() is no
// PlatformSession, so onEditAux then leaves without opening the dialog.
bool AccountHasLineItems(const QString& code)
{
    auto* ps = dynamic_cast<PlatformSession*>(&pzsys());
    KmPro k;
    if (code.isEmpty() || !ps || !ps->sysObject()->GetKmPro(code, k) || !k.Found) return false;
    bool defines = false;
    for (int n = 1; n <= 16; ++n) defines = defines || k.define(n);
    return !k.Unit.isEmpty() || k.IsAss || k.IsBankRec || defines;
}

// Returns true only when the dialog ran and cleared dlgCancel. On every other way out after the
// flag is set, it stays true, so the caller has to reset it.
bool frmPz::EditAuxItems()
{
    const int row = PZBill1->CurLine() - PZBill1->TopLine();
    if (row < 0 || row >= 5) return false;
    FzxContext ctx;
    ctx.newKm = gstrNewKm;
    ctx.oldKm = gstrOldKm;
    // The context points into gaPzLines itself, so the dialog works on the window's line and not
    // on a copy. The top visible row gets no line above, even when the voucher is scrolled.
    ctx.line = &gaPzLines[row];
    ctx.above = row > 0 ? &gaPzLines[row - 1] : nullptr;
    ctx.row = row;
    ctx.isAdd = IsAdd;
    ctx.isInsert = isInsert;
    ctx.option = &gPzOption;
    ctx.bill = PZBill1;
    ctx.mergeLines = [this](const QList<PzLine>& rows) { applyMergedLines(rows); };
    // Set before the dialog exists, so that closing it by any route that does not clear the flag
    // counts as cancelled.
    pzc().dlgCancel = true;
    frmFZXInfor dlg(ctx, this);
    if (!dlg.load()) return false;
    runModal(&dlg);
    return !pzc().dlgCancel;
}

void frmPz::applyMergedLines(const QList<PzLine>& rows)
{
    const int n = int(rows.size());
    if (n == 0) return;
    const int R = PZBill1->CurLine(), top = PZBill1->TopLine();
    const int L = std::clamp(R - top, 0, 4);
    // The replaced line's amounts are read from the bill before anything changes, because the new
    // sums must leave them out.
    Money oldDebit, oldCredit;
    cellAmount(PZBill1->Debit(L), oldDebit);
    cellAmount(PZBill1->Credit(L), oldCredit);
    Money debits, credits;
    for (const PzLine& l : rows) {
        debits += l.md;
        credits += l.mc;
    }
    {
        // All rows but the last become lines R .. R + n - 2 in one unit.
        DbTransaction tr(acc());
        // The last row is only filled into the window below, not stored here. If storing throws,
        // the commit is not reached and the bill is still untouched.
        for (int k = 0; k + 1 < n; ++k) {
            PzLine l = rows[k];
            l.inid = R + k;
            gl::pz::storeLine(l);
        }
        tr.commit();
    }
    // With a debit sum of 1000, an old debit of 300 and rows adding up to 350, the new sum is
    // 1050.
    const Money debitSum = PZBill1->DebitSum() + debits - oldDebit, creditSum = PZBill1->CreditSum() + credits - oldCredit;
    // While busy_ is set, onEditAux ignores its key. The earlier values of busy_ and Updating are
    // put back rather than cleared, so a caller that had set them keeps them.
    const bool was = busy_;
    busy_ = true;
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->setLines(PZBill1->Lines() + n - 1);
    PZBill1->setTopLine(top + n - 1);
    PZBill1->setCurLine(R + n - 1);
    // Read after the commit, so the rows just stored can be shown above the current one. Rows
    // below it are cleared.
    const QList<PzLine> stored = readLines();
    for (int r = 0; r < 5; ++r) {
        const int inid = top + n - 1 + r;
        if (r == L) {
            PzLine last = rows.last();
            last.inid = inid;
            FillFl(r, last);
            continue;
        }
        const auto it = std::find_if(stored.begin(), stored.end(), [inid](const PzLine& l) { return l.inid == inid; });
        if (r < L && it != stored.end()) FillFl(r, *it);
        else FLCls(r, false, false);
    }
    PZBill1->setDebitSum(debitSum);
    PZBill1->setCreditSum(creditSum);
    PZBill1->setUpdating(upd);
    FillFZX(L);
    busy_ = was;
}

void frmPz::onEditAux()
{
    PzCallState& c = pzc();
    if (!editModes(c.mode) || busy_) return;
    if (c.merged) {
        ui::MsgBox(QStringLiteral("请按 [Ctrl+A] 键展开后修改！"), ui::vbInformation, kPzTitle);
        return;
    }
    const int row = PZBill1->CurLine() - PZBill1->TopLine();
    if (row < 0 || row >= 5 || c.state == StateEmpty) return;
    if (!CanModifyVoucher()) return;
    const QString code = gaPzLines[row].ccode;
    if (!AccountHasLineItems(code)) return;
    // Old and new account are made equal because EditAuxItems hands both to the dialog, and here
    // the account itself has not changed.
    gstrOldKm = gstrNewKm = code;
    EditAuxItems();
    // The result is not needed, but EditAuxItems may have left the flag true.
    c.dlgCancel = false;
}

void frmPz::calculatorKey()
{
    const PzCallState& c = pzc();
    const int row = PZBill1->Row(), col = PZBill1->Col();
    const bool toCell = editModes(c.mode) && row >= 0 && row < 5 && col >= PZBill::ColForeign && !PZBill1->Locked();
    if (!toCell) {
        ShowCalc(this, QStringLiteral("0"), width() / 6, PZBill1->y());
        return;
    }
    ui::Calculator calc(this);
    calc.placeAt(width() / 6, PZBill1->y());
    // The value being typed counts as the cell's value.
    const QString start = PZBill1->editor()->isVisible() ? PZBill1->editor()->text() : PZBill1->cell(row, col);
    calc.setValue(start);
    if (runModal(&calc) != QDialog::Accepted) return;
    // Writing into the cell is an edit of the voucher like typing.
    int ok = 1;
    // Asked only after the calculator was accepted, so cancelling it does not begin an edit; a
    // zero in ok refuses the write.
    onBeforeEdit(ok);
    if (!ok) return;
    QString v;
    // A rate keeps ten decimals and an amount four. A result that cannot be evaluated leaves the
    // cell as it was.
    if (!ui::evaluateDecimal(calc.Value(), v, col == PZBill::ColRate ? 10 : 4)) return;
    const bool zero = v == QLatin1String("0");
    if (col == PZBill::ColRate) {
        PZBill1->setRateText(row, zero ? QString() : v);
        return;
    }
    PZBill1->setCell(row, col, zero ? QString() : v);
    if (zero || (col != PZBill::ColDebit && col != PZBill::ColCredit)) return;
    // The line's foreign amount and quantity follow the amount to its side.
    PzLine& r = gaPzLines[row];
    const bool debit = col == PZBill::ColDebit;
    Money& mine = debit ? r.md_f : r.mc_f;
    Money& other = debit ? r.mc_f : r.md_f;
    double& q = debit ? r.nd_s : r.nc_s;
    double& oq = debit ? r.nc_s : r.nd_s;
    // A line with a foreign credit of 100 that now gets a debit ends with a foreign debit of 100
    // and no foreign credit. When the other side is empty, this side keeps what it has.
    if (!other.isZero()) mine = other;
    if (oq != 0) q = oq;
    other = Money();
    oq = 0;
}

// Does no arithmetic itself: it raises the bill's Recalc signal with a kind chosen by the column.
// Other columns are ignored.
void frmPz::backCalcKey()
{
    const int row = PZBill1->Row();
    if (row < 0 || row >= 5) return;
    int kind = 0;
    switch (PZBill1->Col()) {
    case PZBill::ColForeign: kind = 5; break;
    case PZBill::ColRate: kind = 2; break;
    case PZBill::ColDebit: kind = 6; break;
    case PZBill::ColCredit: kind = 7; break;
    default: return;
    }
    Q_EMIT PZBill1->Recalc(kind);
}

} // namespace gl::pz

// Line editing of voucher entry: cell checks, amount keys, new lines, look-ups and the
// per-line checks of amount authority and cash flow.
#include "frmPz.h"
#include "platform/ui/Captions.h"
#include "frmPzEdit.h"
#include "PzWinUtil.h"
#include "frmCashFL.h"
#include "frmCodeRemark.h"
#include "frmFZXInfor.h"
#include "frmInpt.h"
#include "frmSign.h"

#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/db/NumText.h"
#include "platform/db/TextBytes.h"
#include "platform/schema/ColumnLength.h"
#include "platform/suite/CommonDigestDialog.h"
#include "platform/suite/ReferDialog.h"
#include "voucher/PlatformSession.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzEngine.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QApplication>
#include "platform/ui/CalendarPopup.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace gl::pz {

namespace {

// Thrown where a cell cannot be accepted. onCellLeave catches it, shows the text and keeps the
// cursor in the cell, so the small parsing helpers can stop a whole handler without passing a
// result back.
struct Refuse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int moneyDecimalsFrmPzEditLine()
{
    bool ok = false;
    const int n = ReadAccOption(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt")).toInt(&ok);
    // A missing, non-numeric or out-of-range setting gives 2 decimals. onCellKeyPress limits
    // typing with the same value, so what can be typed matches what leaveAmount rounds to.
    return ok && n >= 0 && n <= 4 ? n : 2;
}

int optionInt(const char* key, int def)
{
    bool ok = false;
    const int n = ReadAccOption(QStringLiteral("GL"), QString::fromLatin1(key)).toInt(&ok);
    // Zero is a valid setting; a negative or unreadable one gives the default. There is no upper
    // limit here.
    return ok && n >= 0 ? n : def;
}

// An amount cell: empty is zero; bad text throws with the message shown to the operator.
Money cellMoney(const QString& text)
{
    Money m;
    if (text.trimmed().isEmpty()) return m;
    if (!Money::tryParse(text.trimmed(), m)) throw Refuse("金额输入不合法");
    return m;
}

double cellDouble(const QString& text)
{
    double d = 0;
    if (!cellNumber(text, d)) throw Refuse("数值输入不合法");
    return d;
}

// Zero is shown as an empty cell, and cellMoney reads an empty cell back as zero, so the two must
// stay in step.
QString amountTextFrmPzEditLine(Money m) { return m.isZero() ? QString() : m.toString(2, true); }

// Null, 0 and 255 all count as not set; any other value marks the line as settled.
bool flagSet(const QVariant& v) { return v.isValid() && !v.isNull() && v.toInt() != 0 && v.toInt() != 255; }

bool outModes(int m) { return m == ModeOutQuery || m == ModeOutEntry; }

// What the account cell shows once left: the code with the name, shorter forms when too long.
QString accountDisplay(const PZBill* bill, const QString& code)
{
    if (code.isEmpty() || bill->ShowCodes()) return code;
    const KmInfo k = pzsys().km(code);
    if (!k.exists) return code;
    // The room for the text shrinks from 61 to 31 bytes when the foreign columns are open, and the
    // text must stay below the limit. With the columns open, a code and name of 30 bytes are shown
    // together; at 31 the name stands alone, and if that is too long as well, the code.
    const int limit = bill->ForeignCols() ? 31 : 61;
    const QString full = code + QLatin1Char(' ') + k.name;
    if (SysObject::ByteLen(full) < limit) return full;
    if (SysObject::ByteLen(k.name) < limit) return k.name;
    return code;
}

QString qtyTextFrmPzEditLine(double v, int decimals) { return v == 0 ? QString() : QString::number(v, 'f', decimals); }

// What a digest cell keeps: the length rule of the stored digest column.
int digestBytes()
{
    // The static value is worked out on the first call and kept for the life of the program, so
    // leaving a digest cell does not look up the column again. Without a usable length it is 60.
    static const int n = [] {
        const int len = schema::companyTextLength(QStringLiteral("GL_accvouch"), QStringLiteral("cdigest"));
        return len > 0 ? len : 60;
    }();
    return n;
}
} // namespace

// Shared refusals of every editable column.
bool frmPz::lineGuards(const PzLine& r, int& ok)
{
    // Returns true when the line may be changed. The marks of bank and personal reconciliation are
    // tested in these two modes only; elsewhere the line passes. Callers ask after they have found
    // a real change, so a settled line can be walked through without a message.
    const int m = pzc().mode;
    if (m != ModeEntry && m != ModeOutQuery) return true;
    if (flagSet(r.iflagbank)) {
        ui::MsgBox(QStringLiteral("此分录已在银行对账中两清,不能修改"), ui::vbCritical, kPzTitle);
        ok = 0;
        return false;
    }
    if (flagSet(r.iflagperson)) {
        ui::MsgBox(QStringLiteral("此分录已在个人往来对账中两清,不能修改"), ui::vbCritical, kPzTitle);
        ok = 0;
        return false;
    }
    return true;
}

// Sends the leave to the handler of its column and turns what it throws into a message with ok at
// 0, which holds the cursor in the cell. The handlers can therefore use the database and the
// parsers without catching errors themselves.
void frmPz::onCellLeave(int row, int col, int& ok)
{
    if (busy_ || row < 0 || row >= 5) return;
    if (PZBill1->Locked()) {
        // On a locked bill nothing is checked, but the account cell still goes back to its display
        // form with the name.
        if (col == PZBill::ColAccount) setCellQuiet(row, col, accountDisplay(PZBill1, gaPzLines[row].ccode));
        return;
    }
    try {
        switch (col) {
        case PZBill::ColDigest: leaveDigest(row, ok); break;
        case PZBill::ColAccount: leaveAccount(row, ok); break;
        case PZBill::ColForeign:
        case PZBill::ColRate:
        case PZBill::ColDebit:
        case PZBill::ColCredit: leaveAmount(row, col, ok); break;
        default: break;
        }
    } catch (const Refuse& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kPzTitle);
        ok = 0;
    } catch (const MoneyError& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kPzTitle);
        ok = 0;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        ok = 0;
    }
}

void frmPz::leaveDigest(int row, int& ok)
{
    PzLine& r = gaPzLines[row];
    QString text = PZBill1->DigestText(row);
    while (!text.isEmpty() && text[0].isSpace()) text.remove(0, 1);
    setCellQuiet(row, PZBill::ColDigest, text);
    if (text != r.cdigest) {
        // A common-digest code stands for its text.
        if (!text.isEmpty()) {
            const QString expanded = PZBill::LimitText(suite::DigestByCode(acc(), text), digestBytes());
            if (expanded != text) {
                text = expanded;
                setCellQuiet(row, PZBill::ColDigest, text);
            }
        }
    }
    // Compared a second time because the expansion may have produced the digest the line already
    // has. In that case nothing changed and a settled line is not refused.
    if (text != r.cdigest) {
        if (!lineGuards(r, ok)) return;
        r.cdigest = PZBill::LimitText(text, digestBytes());
    }
    // This runs for unchanged text too, so the cell cannot be left while one of the three
    // characters is in it.
    for (QChar ch : text) {
        if (ch == QLatin1Char('>') || ch == QLatin1Char('<') || ch == QLatin1Char('&')) {
            ui::MsgBox(QStringLiteral("摘要有非法字符") + ch, ui::vbCritical, kPzTitle);
            ok = 0;
            return;
        }
    }
}

void frmPz::leaveAccount(int row, int& ok)
{
    // bExc is raised while the auxiliary dialog is up. The leave that the dialog itself causes is
    // swallowed here once, or the account would be checked again in the middle of its own change.
    if (bExc) {
        bExc = false;
        return;
    }
    PzCallState& c = pzc();
    PzLine& r = gaPzLines[row];
    const QString text = PZBill1->AccText(row).trimmed();
    // The cell may hold a code, a name or both, and resolveAccount brings it back to a code. An
    // empty result is an error only if something was typed; an empty cell takes the account off
    // the line.
    const QString code = resolveAccount(text);
    if (code.isEmpty() && !text.isEmpty()) {
        ui::MsgBox(QStringLiteral("科目不合法"), ui::vbCritical, kPzTitle);
        ok = 0;
        return;
    }
    // An unchanged account ends here, before the guards and the rate lookup, so passing through
    // the cell does not disturb the line's values.
    if (code == r.ccode) {
        setCellQuiet(row, PZBill::ColAccount, accountDisplay(PZBill1, code));
        return;
    }
    if (!lineGuards(r, ok)) return;
    if (outModes(c.mode) && !r.bcodeedit) {
        ui::MsgBox(QStringLiteral("此分录科目不能修改"), ui::vbCritical, kPzTitle);
        ok = 0;
        return;
    }
    QString checked = code;
    if (!code.isEmpty() && !Km_Valid(checked, r.ccodecontrol, 0)) {
        ok = 0;
        return;
    }
    // Kept because r.ccode is replaced below, while the former account still decides whether the
    // foreign columns may close.
    const QString oldCode = r.ccode;
    const QString cur = accountCurrency(code);
    const bool upd = PZBill1->Updating();
    if (!cur.isEmpty()) {
        const CurrencyInfo ex = currencyByName(cur);
        if (!PZBill1->ForeignCols()) {
            PZBill1->setForeignCols(true);
            // The foreign columns open for the whole bill at once, so the other visible rows have
            // their foreign cells switched off; onRowChang switches a row on when its account has
            // a currency.
            for (int i = 0; i < 5; ++i)
                if (i != row) PZBill1->ForeignRow(false, i);
        }
        PZBill1->setUpdating(true);
        // The rate is fetched only when the currency really changes, and in the outside modes only
        // if the line's values may be edited. Changing between two accounts of the same currency
        // keeps the rate.
        if (PZBill1->CurCode(row) != ex.code && (!outModes(c.mode) || r.bvalueedit)) {
            const PzHead& h = c.head;
            // With the option on, the rate is looked up by period; with it off, by the voucher
            // date.
            const double rate = optionTrue(QStringLiteral("AA"), QStringLiteral("iXchgRateStl"))
                ? exchRate(cur, 2, h.iperiod)
                : exchRate(cur, 1, TextToDate(h.cdate_text));
            double held = 0;
            cellNumber(PZBill1->RateText(row), held);
            // A rate already in the cell is kept when both options are on, because onNewLine has
            // then copied it from the line above together with the account.
            if (!(held != 0 && gPzOption.bcode && gPzOption.bexch_rate)) PZBill1->setRateText(row, formatRate(rate, ex.rateDecimals));
            double shown = 0;
            cellNumber(PZBill1->RateText(row), shown);
            if (shown == 0) PZBill1->setRateText(row, QString());
            const Money a = r.md + r.mc;
            // An amount already on the line gets its foreign value on the same side. For a
            // currency that multiplies, 710.00 on the credit side at 7.1 sets the foreign credit
            // to 100.00 and clears the foreign debit.
            if (shown != 0 && !a.isZero()) {
                const Money f = amountToForeign(a, shown, ex.multiply);
                if (!r.mc.isZero()) r.mc_f = f, r.md_f = Money();
                else r.md_f = f, r.mc_f = Money();
                PZBill1->setForeignAmt(row, amountTextFrmPzEditLine(f));
            }
        }
        PZBill1->setCurCode(row, ex.code);
        PZBill1->ForeignRow(true, row);
        // The rate is read back from the cell, so the record holds the figure as shown, rounded to
        // the currency's decimals.
        double rate = 0;
        cellNumber(PZBill1->RateText(row), rate);
        r.nfrat = rate;
        r.cexch_name = cur;
        PZBill1->setUpdating(upd);
    } else {
        PZBill1->setUpdating(true);
        PZBill1->setRateText(row, QString());
        PZBill1->setForeignAmt(row, QString());
        PZBill1->setCurCode(row, QString());
        // Without a currency, the record drops rate, foreign amounts and currency name along with
        // the cells, so that no value of the former account is stored with the line.
        r.nfrat = 0;
        r.md_f = r.mc_f = Money();
        r.cexch_name.clear();
        PZBill1->setUpdating(upd);
        if (PZBill1->ForeignCols() && !accountCurrency(oldCode).isEmpty()) {
            PZBill1->ForeignRow(false, row);
            // The foreign columns are hidden only when no other line needs them. The current line
            // is left out of the search, because its stored row may still carry the former
            // account.
            bool other = false;
            for (const PzLine& l : readLines())
                if (l.inid != PZBill1->CurLine() && !accountCurrency(l.ccode).isEmpty()) other = true;
            if (!other) PZBill1->setForeignCols(false);
        }
    }
    gstrOldKm = oldCode;
    r.ccode = code;
    // Cash flow items and memo data were entered for the former account, so the line's rows in
    // both work tables are removed. An empty name means the table is not in use.
    for (const QString& t : {c.tmpVouchCash, c.tmpCodeRemark}) {
        if (t.isEmpty()) continue;
        acc().Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(t), {PZBill1->CurLine()});
    }
    setCellQuiet(row, PZBill::ColAccount, accountDisplay(PZBill1, code));
    if (code.isEmpty()) return;
    if (AccountHasLineItems(code)) {
        // The auxiliary items of the new account.
        const bool hasUnit = !acc().scalar(QStringLiteral("SELECT cmeasure FROM code WHERE ccode = ?"), {code}).toString().trimmed().isEmpty();
        gstrNewKm = code;
        // bExc covers the dialog and the events still waiting after it. Lowering it before
        // processEvents would let a late leave of the account or the row run its checks on a
        // half-filled line.
        bExc = true;
        const bool confirmed = EditAuxItems();
        QApplication::processEvents();
        bExc = false;
        // The merged line input refills the line as the cell being left: it shows as left.
        setCellQuiet(row, PZBill::ColAccount, accountDisplay(PZBill1, r.ccode));
        // The new account stays on the line even if the dialog is not confirmed, but the checks of
        // amount authority and the memo data below are left out.
        if (!confirmed) {
            c.dlgCancel = false;
            if (!hasUnit) r.nd_s = r.nc_s = 0;
            if (!cur.isEmpty()) PZBill1->setRateDecimals(currencyByName(cur).rateDecimals);
            return;
        }
        if (hasUnit && !(r.md.isZero() && r.mc.isZero())) AskCashItems();
    } else {
        // Lines without auxiliary items carry no auxiliary keys.
        PZBill1->ClearAux();
        r.csettle.clear();
        r.cn_id.clear();
        r.dt_date = QDate();
        r.cdept_id.clear();
        r.cperson_id.clear();
        r.ccus_id.clear();
        r.csup_id.clear();
        r.citem_id.clear();
        r.citem_class.clear();
        r.cname.clear();
        for (QVariant& d : r.cDefine) d = QVariant();
        r.nd_s = r.nc_s = 0;
    }
    if (!cur.isEmpty() && PZBill1->ForeignCols()) foreignCellRow_ = row;
    PZBill1->setRateDecimals(cur.isEmpty() ? 2 : currencyByName(cur).rateDecimals);
    // The amount was accepted under another account, and the limit depends on the account, so it
    // is checked again on the side that holds it. A refused signature takes the amount off the
    // line; the account stays and the cursor may move on.
    if (!r.md.isZero()) {
        if (!CheckLineMoneyAuth(QStringLiteral("JF"), row)) return;
    } else if (!r.mc.isZero()) {
        if (!CheckLineMoneyAuth(QStringLiteral("DF"), row)) return;
    }
    // Memo data of the new account, asked for while entering.
    if (c.mode == ModeEntry && c.codeRemark) AskCodeRemark(this, lineDlgContext(PZBill1, r), r);
}

// Keeps amount, foreign amount and rate of a line in agreement. On a new line two known values
// give the third, and three known values are compared. On an existing line nothing is filled in; a
// difference beyond the currency's limit is put to the operator. The record takes the new value
// after the checks, so a refusal leaves the former one to compare with.
void frmPz::leaveAmount(int row, int col, int& ok)
{
    PzCallState& c = pzc();
    PzLine& r = gaPzLines[row];
    // Decides between filling in missing values and merely comparing them.
    const bool newLine = IsAdd || isInsert;
    const QString cur = accountCurrency(r.ccode);
    const CurrencyInfo ex = cur.isEmpty() ? CurrencyInfo() : currencyByName(cur);
    const int n = moneyDecimalsFrmPzEditLine();
    const int rateDec = ex.found ? ex.rateDecimals : 2;
    const bool hasUnit = !r.ccode.isEmpty()
        && !acc().scalar(QStringLiteral("SELECT cmeasure FROM code WHERE ccode = ?"), {r.ccode}).toString().trimmed().isEmpty();
    const int qtyDec = optionInt("iQuanDecDgt", 2), priceDec = optionInt("iPriceDecDgt", 2);
    const QString op = ex.multiply ? QStringLiteral("*") : QStringLiteral("/");
    const bool upd = PZBill1->Updating();
    // The updating flag is raised and lowered several times below. This puts the caller's value
    // back on each return and when a cell parser throws.
    struct Restore { PZBill* b; bool u; ~Restore() { b->setUpdating(u); } } restore{PZBill1, upd};

    auto debitCell = [&] { return cellMoney(PZBill1->Debit(row)); };
    auto creditCell = [&] { return cellMoney(PZBill1->Credit(row)); };
    auto tolerance = [&](Money a, Money f, double rate, int shownDec) -> bool {
        // True means go on: the values agree within the currency's maxError, or the operator
        // confirmed the difference. With 710.50 against 100.00 at 7.1 the difference to judge is
        // 0.50.
        if (!beyondTolerance(a, f, rate, ex.multiply, ex.maxError)) return true;
        const QString text = QStringLiteral("[金额 - 外币%1汇率]超出误差, 是否确认?\r\n[%2 - %3%1%4]\r\n\r(注：确认后可在需调整误差处按<F11>进行反算)")
                                 .arg(op, a.toString(2), f.toString(2), QString::number(rate, 'f', shownDec));
        return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, QStringLiteral("误差提示")) == ui::vbYes;
    };
    auto setAmounts = [&] {
        // Rounds both sides in the record and rewrites both cells from it. Call it with the
        // caller's updating flag in place, as the cases below do, so that the totals follow.
        r.md = r.md.rounded(n);
        r.mc = r.mc.rounded(n);
        PZBill1->setDebit(row, amountTextFrmPzEditLine(r.md));
        PZBill1->setCredit(row, amountTextFrmPzEditLine(r.mc));
    };
    auto amountFromForeign = [&](Money f, double rate) {
        // A derived amount goes to the debit side, as neither side has one yet. Record and cell
        // then agree, so mbDebitDerived tells the next leave of an amount cell to run its checks
        // anyway instead of taking the amount as unchanged.
        r.md = foreignToAmount(f, rate, ex.multiply, n);
        PZBill1->setUpdating(upd); // the totals follow the amount cells
        PZBill1->setDebit(row, amountTextFrmPzEditLine(r.md));
        PZBill1->setUpdating(true);
        mbDebitDerived = true;
    };
    auto foreignFromAmount = [&](Money a, double rate, bool debitSide) -> Money {
        const Money f = amountToForeign(a, rate, ex.multiply);
        (debitSide ? r.md_f : r.mc_f) = f;
        PZBill1->setForeignAmt(row, amountTextFrmPzEditLine(f));
        return f;
    };
    // Quantity and price kept in step with a base amount.
    auto qtyPriceForeign = [&](Money base) {
        if (!hasUnit) return;
        const double b = base.toDouble();
        double qty = 0, price = 0;
        cellNumber(PZBill1->AuxText(2), qty);
        cellNumber(PZBill1->AuxText(5), price);
        // A known quantity wins and the price is worked out: 710.00 for 3 gives 236.67 with two
        // decimals. Without a quantity the price gives it: 710.00 at 35.50 is 20. The quantity
        // takes the sign of the amount, while a derived price is stored without sign.
        if (qty != 0) {
            PZBill1->setAuxText(5, qtyTextFrmPzEditLine(roundTo(std::fabs(b / qty), priceDec), priceDec));
        } else if (price != 0) {
            const double q = roundTo(b / price, qtyDec);
            (r.mc_f.isZero() ? r.nd_s : r.nc_s) = q;
            PZBill1->setAuxText(2, qtyTextFrmPzEditLine(q, qtyDec));
        }
    };
    auto qtyPriceSide = [&](Money base, bool debitSide) {
        if (!hasUnit) return;
        const double b = base.toDouble();
        // Unlike the helper above, this takes the quantity from the record of the given side, not
        // from the auxiliary strip, because the amount may just have changed sides.
        double& q = debitSide ? r.nd_s : r.nc_s;
        double price = 0;
        cellNumber(PZBill1->AuxText(5), price);
        if (q == 0 && price != 0) {
            q = roundTo(b / price, qtyDec);
            PZBill1->setAuxText(2, qtyTextFrmPzEditLine(q, qtyDec));
        } else if (q != 0) {
            PZBill1->setAuxText(5, qtyTextFrmPzEditLine(roundTo(std::fabs(b / q), priceDec), priceDec));
        }
    };

    switch (col) {
    case PZBill::ColForeign: {
        // Foreign amounts are held to two decimals whatever the ledger's own setting is;
        // amountDecimals limits typing in this column to the same.
        const Money f = cellMoney(PZBill1->ForeignAmt(row)).rounded(2);
        const Money held = r.mc.isZero() ? r.md_f : r.mc_f;
        if (f == held) return;
        // Noted before an amount can be derived, so the end of the case can tell that the line has
        // just received its first amount and that cash flow items are due.
        const bool bothZero = debitCell().isZero() && creditCell().isZero();
        if (!lineGuards(r, ok)) return;
        if (outModes(c.mode) && !r.bvalueedit) throw Refuse("不能修改外币");
        const double rate = r.nfrat;
        const bool hasAmount = !bothZero;
        PZBill1->setUpdating(true);
        if (newLine && !f.isZero()) {
            // With 100.00 typed at 7.1 and both amount cells empty, the debit becomes 710.00 for a
            // currency that multiplies. If an amount is already there it is not replaced, only
            // compared.
            if (rate != 0 && !hasAmount) amountFromForeign(f, rate);
            else if (rate != 0 && hasAmount) {
                if (!tolerance(r.md + r.mc, f, rate, rateDec)) { ok = 0; return; }
            } else if (rate == 0 && hasAmount) {
                r.nfrat = rateFromAmounts(r.mc.isZero() ? r.md : r.mc, f, ex.multiply, rateDec);
                PZBill1->setRateText(row, formatRate(r.nfrat, rateDec));
            }
        } else if (!newLine) {
            if (!tolerance(r.md + r.mc, f, rate, rateDec)) { ok = 0; return; }
        }
        PZBill1->setUpdating(upd);
        setAmounts();
        PZBill1->setUpdating(true);
        // The foreign amount belongs to the side that holds the amount. With neither side filled
        // it goes to debit, matching where a derived amount is put.
        if (!creditCell().isZero()) r.mc_f = f, r.md_f = Money();
        else r.md_f = f, r.mc_f = Money();
        PZBill1->setForeignAmt(row, amountTextFrmPzEditLine(f));
        qtyPriceForeign(f);
        if (bothZero && !(debitCell().isZero() && creditCell().isZero()) && AskCashItems() == 0) ok = 0;
        return;
    }
    case PZBill::ColRate: {
        // The sign of a typed rate is dropped, so -7.1 counts as 7.1.
        const double rate = std::fabs(cellDouble(PZBill1->RateText(row)));
        PZBill1->setUpdating(true);
        // Compared at the currency's precision: with four decimals, 7.10004 is still 7.1, and the
        // cell is simply written back from the record.
        if (roundTo(rate, rateDec) == roundTo(r.nfrat, rateDec)) {
            PZBill1->setRateText(row, formatRate(r.nfrat, rateDec));
            return;
        }
        PZBill1->setUpdating(upd);
        if (!lineGuards(r, ok)) return;
        if (outModes(c.mode) && !r.bvalueedit) throw Refuse("不能修改汇率");
        const double before = r.nfrat;
        const Money f = cellMoney(PZBill1->ForeignAmt(row));
        const bool hasAmount = !debitCell().isZero() || !creditCell().isZero();
        PZBill1->setUpdating(true);
        if (newLine && rate != 0) {
            if (!f.isZero() && !hasAmount) amountFromForeign(f, rate);
            else if (!f.isZero() && hasAmount) {
                if (!tolerance(r.md + r.mc, f, rate, rateDec)) { ok = 0; return; }
            } else if (f.isZero() && hasAmount) {
                // An amount without its foreign value gets one on the same side, and that foreign
                // value then sets price or quantity on lines with a unit.
                const bool debitSide = !debitCell().isZero();
                qtyPriceForeign(foreignFromAmount(debitSide ? r.md : r.mc, rate, debitSide));
            }
        } else if (!newLine) {
            if (!tolerance(r.md + r.mc, f, rate, rateDec)) { ok = 0; return; }
        }
        PZBill1->setRateText(row, formatRate(roundTo(rate, rateDec), rateDec));
        r.nfrat = roundTo(rate, rateDec);
        PZBill1->setUpdating(upd);
        setAmounts();
        // Cash flow items come up here only when the line had an amount but no rate before; a
        // later change of rate does not ask again.
        if (before == 0 && hasAmount && AskCashItems() == 0) ok = 0;
        return;
    }
    case PZBill::ColDebit:
    case PZBill::ColCredit: {
        const bool debit = col == PZBill::ColDebit;
        const Money a = (debit ? debitCell() : creditCell()).rounded(n);
        Money& mine = debit ? r.md : r.mc;
        // This comes before the test for an unchanged amount, so existing cash flow items are
        // compared on each leave, including the one right after they were entered.
        if (CheckCashTotal(a, debit) == 0) {
            ok = 0;
            return;
        }
        // Nothing to do for an amount the record already has, unless it was derived from the
        // foreign amount and has not been through the checks below.
        if (a == mine && !mbDebitDerived) {
            PZBill1->setCell(row, col, amountTextFrmPzEditLine(a));
            return;
        }
        const QString side = debit ? QStringLiteral("JF") : QStringLiteral("DF");
        if (!CheckLineMoneyAuth(side, row)) {
            ok = 0;
            return;
        }
        mbDebitDerived = false;
        if (!lineGuards(r, ok)) return;
        if (outModes(c.mode) && !r.bvalueedit) {
            ui::MsgBox(debit ? QStringLiteral("不能修改借方金额") : QStringLiteral("不能修改贷方金额"), ui::vbCritical, kPzTitle);
            // For the debit of system FD the message is shown but the new amount is still taken;
            // in the other cases the cell refuses it.
            if (!(debit && c.sysName == QLatin1String("FD"))) {
                ok = 0;
                return;
            }
        }
        const Money f = cellMoney(PZBill1->ForeignAmt(row));
        double rate = 0;
        cellNumber(PZBill1->RateText(row), rate);
        // An empty or zero rate cell falls back on the rate in the record.
        if (rate == 0) rate = r.nfrat;
        PZBill1->setUpdating(true);
        if (ex.found) {
            // Clearing a cell on a new line skips the whole comparison, since a zero amount says
            // nothing about rate or foreign value.
            if (newLine && !a.isZero()) {
                if (rate != 0 && !f.isZero()) {
                    if (!tolerance(a, f, rate, rateDec + (debit ? 1 : 0))) { ok = 0; return; }
                } else if (rate != 0 && f.isZero()) {
                    const Money derived = foreignFromAmount(a, rate, debit);
                    qtyPriceSide(derived, debit);
                    QApplication::processEvents();
                } else if (rate == 0 && !f.isZero()) {
                    r.nfrat = rateFromAmounts(a, f, ex.multiply, rateDec);
                    PZBill1->setRateText(row, formatRate(r.nfrat, rateDec));
                }
            } else if (!newLine) {
                if (!tolerance(a, f, rate, rateDec + (debit ? 1 : 0))) { ok = 0; return; }
            }
        } else {
            // Without a currency, the amount itself is the base for quantity and price; with one,
            // the foreign value is used.
            qtyPriceSide(a, debit);
        }
        PZBill1->setUpdating(upd);
        // The record changes only after the checks above have let the amount through. The cell is
        // written with the caller's flag back in place so that the totals take it in.
        mine = a;
        PZBill1->setCell(row, col, amountTextFrmPzEditLine(a));
        if (AskCashItems() == 0) ok = 0;
        return;
    }
    default:
        return;
    }
}

// Checks the line as a whole when the cursor leaves it and writes it to the work table with SaveFL
// if all is well. An unmodified line passes at once, and so does any line while a dialog of the
// account cell is up.
void frmPz::onRowLeave(int& ok)
{
    if (busy_ || bExc || PZBill1->Locked()) return;
    if (!FLModify()) return;
    PzLine& r = curRecord();
    // The checks get a copy that carries the current line number, so the record on screen is not
    // altered by them.
    PzLine checked = r;
    checked.inid = PZBill1->CurLine();
    // Cleared first, so that a fault noted by an earlier check does not send the cursor to the
    // wrong cell.
    pzc().faultLine = 0;
    if (!CheckFlLine(checked, checked.inid) || !CheckFlLineExtra(checked)) {
        ok = 0;
        // The plain code replaces the code with name, ready to be corrected.
        if (PZBill1->Col() == PZBill::ColAccount) setCellQuiet(PZBill1->Row(), PZBill::ColAccount, r.ccode);
        // The cursor goes to the cell where the line is corrected.
        if (pzc().faultLine == checked.inid) {
            int col = pzc().faultCol;
            // A fault in the amount is reported for the debit column; when the line holds a
            // credit, the cursor belongs in the credit cell.
            if (col == PZBill::ColDebit && r.md.isZero() && !r.mc.isZero()) col = PZBill::ColCredit;
            if (col == PZBill::ColAccount) setCellQuiet(PZBill1->Row(), PZBill::ColAccount, r.ccode);
            if (col != PZBill1->Col()) PZBill1->SetCell(col, PZBill1->Row());
        }
        return;
    }
    if (CheckCashTotal(r.md.isZero() ? r.mc : r.md, !r.md.isZero()) == 0) {
        ok = 0;
        return;
    }
    if (!SaveFL()) ok = 0;
}

void frmPz::onRowChang()
{
    // On another line the question about cash flow items may be asked again.
    cashAskedLine_ = 0;
    if (busy_) return;
    const int row = PZBill1->CurLine() - PZBill1->TopLine();
    if (row < 0 || row >= 5) return;
    const PzLine& r = gaPzLines[row];
    const QString cur = accountCurrency(r.ccode);
    if (!cur.isEmpty()) {
        PZBill1->ForeignRow(true, row);
        PZBill1->setRateDecimals(currencyByName(cur).rateDecimals);
    } else {
        if (PZBill1->ForeignCols()) PZBill1->ForeignRow(false, row);
        PZBill1->setRateDecimals(2);
    }
    int n = PZBill1->Lines();
    const QList<PzLine> lines = readLines();
    // The last line of the bill is often still empty. It does not count for the pages until it is
    // in the work table.
    const bool lastStored = std::any_of(lines.begin(), lines.end(), [n](const PzLine& l) { return l.inid == n; });
    if (!lastStored) --n;
    QString pageText;
    if (n > 5) {
        const int pages = (n + 4) / 5;
        const int cur = PZBill1->CurLine() > n ? pages : (PZBill1->CurLine() + 4) / 5;
        pageText = QStringLiteral("%1/%2").arg(cur, 4, 10, QLatin1Char('0')).arg(pages, 4, 10, QLatin1Char('0'));
    }
    setHeadQuiet(3, pageText);
    PZBill1->setFootText(4, r.doutdate.isValid() ? DateToText(r.doutdate) : QString());
    PZBill1->setFootText(5, r.coutbillsign);
    PZBill1->setFootText(6, r.coutid);
    FillFZX(row);
}

void frmPz::onBeforeEdit(int& ok)
{
    PzCallState& c = pzc();
    if (c.state == StateEmpty) {
        ui::MsgBox(QStringLiteral("请点击增加菜单进行增加凭证"), ui::vbInformation, kPzTitle);
        ok = 0;
        return;
    }
    if (c.merged) {
        // The hint is shown at every second attempt: the first shows it and sets the counter, the
        // next is refused in silence and resets it.
        if (mergedMsgCount_ == 1) {
            mergedMsgCount_ = 0;
        } else {
            ++mergedMsgCount_;
            ui::MsgBox(QStringLiteral("请按 [Ctrl+A] 键展开后修改！"), ui::vbInformation, kPzTitle);
        }
        ok = 0;
        return;
    }
    const int m = c.mode;
    if (m != ModeEntry && m != ModeReadBills && m != ModeTransfer && m != ModeOutQuery && m != ModeOutEntry) return;
    if ((m != ModeEntry && c.state != StateModified) || (m == ModeEntry && (c.state == StateShown || c.state == StateOutShown))
        || m == ModeTransfer) {
        const PzHead& h = c.head;
        // Applies to a voucher of an outside system that may not be edited itself, while its
        // number is typed by hand. If changes are allowed, the typed number goes into the head
        // record, and the method ends without marking the voucher as modified.
        if (!h.coutsysname.isEmpty() && PZBill1->CellActive(1, -1) && optionTrue(QStringLiteral("GL"), QStringLiteral("bProofSndSprt"))
            && !h.bvouchedit) {
            if (!CanModifyVoucher()) ok = 0;
            else if (!PZBill1->HeadText(2).trimmed().isEmpty()) c.head.ino_id = leadingInt(PZBill1->HeadText(2));
            return;
        }
        if (!CanModifyVoucher()) {
            ok = 0;
            return;
        }
    }
    // The first edit that gets this far turns a shown voucher into a modified one; saving and
    // cancelling depend on it.
    if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
}

void frmPz::onNewLine()
{
    const PzCallState& c = pzc();
    const bool locked = PZBill1->Locked();
    // Outside entry mode a line may be added only if the voucher allows adding and deleting lines.
    const bool blocked = (c.mode != ModeEntry && !c.head.bvouchAddorDele) || locked;
    if (!blocked && !busy_) {
        IsReturn = false;
        if (bExc) {
            // A dialog was up: the cursor goes to the empty last line.
            PZBill1->setCurLine(PZBill1->Lines());
            QApplication::processEvents();
            PZBill1->SetCell(PZBill::ColDigest, PZBill1->CurLine() - PZBill1->TopLine());
        }
        // Keeps the leave and row handlers out while the cells are filled from the line above.
        busy_ = true;
        const int row = PZBill1->CurLine() - PZBill1->TopLine();
        // The copy comes from the visible row above, so a line in the first row of the page takes
        // nothing over.
        if (row > 0 && row < 5) {
            const PzLine& above = gaPzLines[row - 1];
            const bool upd = PZBill1->Updating();
            PZBill1->setUpdating(true);
            // The digest is carried on while the voucher is out of balance; once debit and credit
            // agree, the next line starts without one. The threshold is the one the = key uses.
            if (gPzOption.bdigest && (PZBill1->DebitSum() - PZBill1->CreditSum()).abs() >= Money::fromRaw(100))
                PZBill1->setDigestText(row, above.cdigest);
            if (gPzOption.bcode) {
                // Only the cells are filled. The record takes the account when its cell is left,
                // which brings in the full account check; the rate goes along with the account and
                // is kept there.
                PZBill1->setAccText(row, above.ccode);
                if (gPzOption.bexch_rate) PZBill1->setRateText(row, above.nfrat == 0 ? QString() : QString::number(above.nfrat));
            }
            PZBill1->setUpdating(upd);
        }
        busy_ = false;
        IsReturn = true;
    }
    const int row = PZBill1->CurLine() - PZBill1->TopLine();
    if (PZBill1->CurLine() == PZBill1->Lines() && PZBill1->Col() == PZBill::ColAccount && row >= 0 && row < 5)
        setCellQuiet(row, PZBill::ColAccount, gaPzLines[row].ccode);
}

int frmPz::amountDecimals(int col) const
{
    // These limits must match the rounding in leaveAmount, or digits would be accepted and then
    // silently cut.
    if (col == PZBill::ColRate) return std::clamp(PZBill1->RateDecimals(), 0, 10);
    if (col == PZBill::ColForeign) return 2;
    return moneyDecimalsFrmPzEditLine();
}

void frmPz::onCellTextEdit(int row, int col, const QString& before, QString& text)
{
    Q_UNUSED(row);
    if (col == PZBill::ColDigest) {
        // The digest is limited in bytes, not characters, to what the stored column can hold.
        text = fitEditBytes(before, text, digestBytes());
        return;
    }
    if (col < PZBill::ColForeign || col > PZBill::ColCredit || text == before) return;
    // Pasted or composed amounts: full-width digits and points as their plain forms, and only
    // what the amount keys could have typed.
    text = foldWidth(text);
    // The text is tested without its thousands separators. If it fails, the whole change is undone
    // rather than cut to a part that fits.
    if (!amountTextAccepted(QString(text).remove(QLatin1Char(',')), amountDecimals(col), col != PZBill::ColRate, 12)) text = before;
}

void frmPz::onCellKeyPress(int row, int col, int& key)
{
    // Quotes and the vertical bar are refused in every column.
    if (key == '\'' || key == '"' || key == '|') {
        QApplication::beep();
        key = 0;
        return;
    }
    // An input method in full-width mode types "５" and "．": the amount cells take them as
    // their plain forms.
    const bool amountCol = col >= PZBill::ColForeign && col <= PZBill::ColCredit;
    if (amountCol) key = plainKey(key);
    // Amount cells take no more digits than the amount key filter allows.
    if (amountCol && ((key >= '0' && key <= '9') || key == '.' || key == '-')) {
        const QLineEdit* box = PZBill1->editor();
        QString t = box->text();
        int caret = box->cursorPosition();
        // The key would replace the selection, so the filter has to judge the text without it and
        // with the caret at its start. Otherwise a full cell could not be typed over.
        if (box->hasSelectedText()) {
            caret = box->selectionStart();
            t.remove(caret, box->selectedText().size());
        }
        // Amounts shown with thousands separators count their digits only.
        caret -= int(t.left(caret).count(QLatin1Char(',')));
        // The commas are removed after the caret was corrected by those before it. At the end of
        // 1,234 the caret moves from 5 to 4; in the other order no comma would be left to count.
        t.remove(QLatin1Char(','));
        if (!amountKeyAccepted(t, caret, false, key, amountDecimals(col), col != PZBill::ColRate, 12)) {
            QApplication::beep();
            key = 0;
            return;
        }
    }
    PzCallState& c = pzc();
    if (c.merged || row < 0 || row >= 5) return;
    if (col != PZBill::ColDebit && col != PZBill::ColCredit) return;
    PzLine& r = gaPzLines[row];
    const bool debit = col == PZBill::ColDebit;
    const int other = debit ? PZBill::ColCredit : PZBill::ColDebit;
    auto cellAmount = [this, row](int cl) {
        Money m;
        return Money::tryParse(PZBill1->cell(row, cl), m) ? m : Money();
    };
    if (key == '-') {
        if ((c.mode == ModeEntry || c.mode == ModeOutEntry) && c.head.bvouchedit) {
            double& q = debit ? r.nd_s : r.nc_s;
            // The key is about to turn the sign of the amount, so the quantity gets the sign the
            // amount will have: positive if the amount is negative now, negative otherwise. The
            // key itself is left for the editor.
            q = cellAmount(col).isNegative() ? std::fabs(q) : -std::fabs(q);
            if (!PZBill1->AuxText(2).isEmpty()) PZBill1->setAuxText(2, QString::number(q));
        }
        return;
    }
    if (busy_ || PZBill1->Locked()) return;
    if (c.state == StateEmpty) {
        ui::MsgBox(QStringLiteral("请点击增加菜单进行增加凭证"), ui::vbInformation, kPzTitle);
        key = 0;
        return;
    }
    if (c.mode == ModeOutEntry && key == ' ' && !r.bvalueedit) {
        // Side change of a held line: the amount keeps its side of the books, its sign turns.
        key = 0;
        const Money mine = cellAmount(col), theirs = cellAmount(other);
        Money& a = debit ? r.md : r.mc;
        Money& b = debit ? r.mc : r.md;
        Money& af = debit ? r.md_f : r.mc_f;
        Money& bf = debit ? r.mc_f : r.md_f;
        double& aq = debit ? r.nd_s : r.nc_s;
        double& bq = debit ? r.nc_s : r.nd_s;
        // With 500.00 on the credit side and the cursor in the empty debit cell, the result is
        // -500.00 on the debit side: debit less credit is -500.00 before and after. Foreign amount
        // and quantity turn with it.
        if (mine.isZero()) {
            PZBill1->setCell(row, col, amountTextFrmPzEditLine(-theirs));
            PZBill1->setCell(row, other, QString());
            a = -theirs, af = -bf, aq = -bq;
            b = Money(), bf = Money(), bq = 0;
        } else {
            PZBill1->setCell(row, other, amountTextFrmPzEditLine(-mine));
            PZBill1->setCell(row, col, QString());
            b = -mine, bf = -af, bq = -aq;
            a = Money(), af = Money(), aq = 0;
        }
        CheckLineMoneyAuth(mine.isZero() ? (debit ? QStringLiteral("JF") : QStringLiteral("DF"))
                                         : (debit ? QStringLiteral("DF") : QStringLiteral("JF")), row);
        return;
    }
    if (c.mode >= ModeOutQuery && !r.bvalueedit) {
        ui::MsgBox(QStringLiteral("此分录的数值不能修改"), ui::vbInformation, kPzTitle);
        key = 0;
        return;
    }
    if (!CanModifyVoucher()) {
        key = 0;
        return;
    }
    Money& a = debit ? r.md : r.mc;
    Money& b = debit ? r.mc : r.md;
    Money& af = debit ? r.md_f : r.mc_f;
    Money& bf = debit ? r.mc_f : r.md_f;
    double& aq = debit ? r.nd_s : r.nc_s;
    double& bq = debit ? r.nc_s : r.nd_s;
    if (key == ' ') {
        key = 0;
        const Money mine = cellAmount(col), theirs = cellAmount(other);
        // In an empty cell the space key fetches the amount from the other side. In a filled cell
        // it sends the amount across and the cursor goes with it. Foreign amount and quantity move
        // too, and the side that received the amount is checked for authority.
        if (mine.isZero()) {
            // The other side's amount comes over.
            PZBill1->setCell(row, col, amountTextFrmPzEditLine(theirs));
            a = theirs, af = bf, aq = bq;
            PZBill1->setCell(row, other, QString());
            b = Money(), bf = Money(), bq = 0;
            CheckLineMoneyAuth(debit ? QStringLiteral("JF") : QStringLiteral("DF"), row);
        } else {
            PZBill1->setCell(row, other, amountTextFrmPzEditLine(mine));
            b = mine, bf = af, bq = aq;
            PZBill1->setCell(row, col, QString());
            a = Money(), af = Money(), aq = 0;
            PZBill1->SetCell(other, row);
            CheckLineMoneyAuth(debit ? QStringLiteral("DF") : QStringLiteral("JF"), row);
        }
        return;
    }
    if (key == '=') {
        key = 0;
        const Money diff = PZBill1->DebitSum() - PZBill1->CreditSum();
        // A voucher already in balance is left as it is; the key is still used up.
        if (diff.abs() < Money::fromRaw(100)) return;
        const Money former = cellAmount(other);
        if (a.isZero()) {
            if (af.isZero()) af = bf;
            if (aq == 0) aq = bq;
            bf = Money();
            bq = 0;
        }
        PZBill1->setCell(row, other, QString());
        b = Money();
        if (!former.isZero()) a = former;
        // Both cells of the line must be empty before the sums are read, or the line would be
        // counted in its own balance. With other lines at 1000.00 debit and 700.00 credit, the key
        // in the credit cell gives 300.00.
        PZBill1->setCell(row, col, QString());
        const Money need = debit ? PZBill1->CreditSum() - PZBill1->DebitSum() : PZBill1->DebitSum() - PZBill1->CreditSum();
        // The balancing amount is put in the cell, not in the record; leaveAmount stores it after
        // its checks when the cell is left.
        PZBill1->setCell(row, col, amountTextFrmPzEditLine(need));
        // Quantities take the sign of the new amount: with -300.00 a quantity of 5 becomes -5.
        for (double* q : {&r.nd_s, &r.nc_s})
            if (*q != 0 && ((*q < 0) != need.isNegative())) *q = -*q;
        return;
    }
    if (key >= '0' && key <= '9') {
        // The first digit claims the line for this side. An amount on the other side is dropped,
        // and foreign amount and quantity come over. If the other side is already empty, only
        // values still held there are moved, so those of this side are not wiped.
        if (cellAmount(other).isZero()) {
            if (!bf.isZero()) af = bf;
            if (bq != 0) aq = bq;
        } else {
            PZBill1->setCell(row, other, QString());
            b = Money();
            af = bf;
            aq = bq;
        }
        bf = Money();
        bq = 0;
    }
}

void frmPz::onRefer(int kind, QString& value)
{
    try {
        switch (kind) {
        case 0: {
            // Common digests: the pick goes into the cell.
            SysObject* sys = nullptr;
            // The digest dialog needs the SysObject, which only a PlatformSession can give. With
            // another session the value stays as it was.
            if (auto* ps = dynamic_cast<PlatformSession*>(&pzsys())) sys = ps->sysObject();
            if (!sys) break;
            suite::CommonDigestDialog dlg(this);
            dlg.SysObject = sys;
            dlg.Mode = 0;
            if (!dlg.prepare()) break;
            runModal(&dlg);
            value = sys->RefParam().Chosen ? PZBill::LimitText(sys->RefParam().Result2.toString(), digestBytes()) : QString();
            break;
        }
        case 1:
            ShowKmRefer(value, this);
            break;
        case 2: {
            const int r = PZBill1->CurLine() - PZBill1->TopLine();
            const CurrencyInfo ex = currencyByCode(PZBill1->CurCode(r));
            if (!ex.found) break;
            double rate = 0;
            // The rate table may be opened on a line whose values are fixed, but the pick is then
            // not taken over. The row is clamped because the current line may lie outside the
            // visible five.
            const bool editable = pzc().mode < ModeOutQuery || gaPzLines[std::clamp(r, 0, 4)].bvalueedit;
            if (ShowRateRefer(ex.name, rate, this) && editable) value = formatRate(rate, ex.rateDecimals);
            break;
        }
        case 3: {
            QString code;
            if (pickSign(1, this, code)) value = code;
            break;
        }
        case 4: {
            QDialog dlg(this);
            dlg.setWindowTitle(QStringLiteral("日历"));
            auto* lay = new QVBoxLayout(&dlg);
            auto* cal = ui::newCalendar(&dlg);
            cal->setObjectName(QStringLiteral("CalendarPopup"));
            const QDate start = TextToDate(PZBill1->HeadText(4));
            if (start.isValid()) cal->setSelectedDate(start);
            lay->addWidget(cal);
            // A double click or Enter on a day closes the calendar with that day; closing it any
            // other way leaves the value alone.
            connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
            dlg.move(mapToGlobal(QPoint(275, 83)));
            if (dlg.exec() == QDialog::Accepted) value = DateToText(cal->selectedDate());
            break;
        }
        default:
            break;
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
    }
}

// ---- line checks

bool frmPz::CheckLineMoneyAuth(const QString& side, int row)
{
    // busy_ is down after this call whatever it was before, so do not call it in the middle of a
    // block that relies on busy_ staying up.
    struct Clear { bool& b; ~Clear() { b = false; } } clear{busy_};
    try {
        PzLine& r = gaPzLines[std::clamp(row, 0, 4)];
        Money total = Money();
        Money d, c;
        Money::tryParse(PZBill1->Debit(row), d);
        Money::tryParse(PZBill1->Credit(row), c);
        if (PZBill1->Lines() > 1) {
            const bool fresh = IsAdd || isInsert;
            // The limit is judged on the account's balance over the whole voucher, not on this
            // line alone. An existing line is left out of the stored sum because its cells are
            // added below; otherwise it would count twice. With 300.00 on another line and 500.00
            // here, 800.00 is checked.
            const QString sql = QStringLiteral("SELECT sum(md - mc) FROM %1 WHERE ccode = ?").arg(pzc().tmpAccVouch)
                + (fresh ? QString() : QStringLiteral(" AND inid <> ?"));
            QVariantList p{r.ccode};
            if (!fresh) p << PZBill1->CurLine();
            total = Money::fromDb(acc().scalar(sql, p));
        }
        total += d - c;
        if (!GetMoneyAuthCtl()) return true;
        int level = 0;
        // Takes the balance without its sign and fills in the level that the authorizer must have,
        // which VerifyAuthorizer needs below.
        if (CheckMoneyAuth(r.ccode, total.abs(), level)) return true;
        const bool debit = side == QLatin1String("JF");
        Money& field = debit ? r.md : r.mc;
        field = debit ? d : c;
        // A No or a refusal takes the amount off the line: its cell and the total drop it.
        auto takeBack = [&] {
            field = Money();
            const bool upd = PZBill1->Updating();
            // The flag must be down for this write so that the total loses the amount as well.
            PZBill1->setUpdating(false);
            PZBill1->setCell(row, debit ? PZBill::ColDebit : PZBill::ColCredit, QString());
            PZBill1->setUpdating(upd);
            return false;
        };
        const QString info = QStringLiteral("提示信息");
        if (ui::MsgBox(QStringLiteral("超过授权金额，是否进行授权签字？"), ui::vbYesNo | ui::vbQuestion, info) != ui::vbYes) return takeBack();
        // The authorizer signs with his operator id or name and his password.
        frmInpt dlg(this);
        runModal(&dlg);
        if (!dlg.Succeeded) return takeBack();
        QString msg;
        if (!VerifyAuthorizer(dlg.Text2->text().trimmed(), dlg.Text1->text(), level, &msg)) {
            ui::MsgBox(msg, ui::vbInformation, info);
            return takeBack();
        }
        return true;
    } catch (...) {
        // An error counts as a refusal, so an amount does not pass without its check.
        return false;
    }
}

void frmPz::ShowCashItems()
{
    frmCashFL dlg(lineDlgContext(PZBill1, curRecord()), this);
    dlg.bEdit = true;
    dlg.inid = PZBill1->CurLine();
    dlg.LoadData();
    // Reset before the dialog, so an earlier success is not taken for this one; AskCashItems reads
    // the result.
    bCashOk = false;
    runModal(&dlg);
    bCashOk = dlg.bCashOk;
}

int frmPz::AskCashItems()
{
    const PzLine& r = curRecord();
    // Returns 1 to go on and 0 to hold the cursor. Accounts not marked for cash flow go on at
    // once, as do lines that already have items; whether those add up is for CheckCashTotal to
    // say.
    const QVariant need = acc().scalar(QStringLiteral("SELECT bCashItem FROM code WHERE ccode = ?"), {r.ccode});
    if (!need.isValid() || need.isNull() || need.toInt() == 0) return 1;
    if (!cashClassExists()) {
        ui::MsgBox(QStringLiteral("现金流量项目大类没有预制，请你预制！"), ui::vbCritical, kPzTitle);
        return 0;
    }
    if (acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(pzc().tmpVouchCash), {PZBill1->CurLine()}).toInt() > 0)
        return 1;
    // Offered once while the cursor stays on the line: left without items, it is not asked again.
    if (cashAskedLine_ == PZBill1->CurLine()) return 1;
    const QString task = pzsys().isGroupMode() ? QStringLiteral("GF0077") : QStringLiteral("GL0077");
    // The task is taken with -1 before the dialog and given back with 0 after it, so a return
    // added in between must give it back too. If it is not granted, the amount is accepted without
    // items.
    if (!pzsys().taskExec(task, -1)) {
        pzsys().clearError();
        return 1;
    }
    ShowCashItems();
    pzsys().taskExec(task, 0);
    if (!bCashOk) cashAskedLine_ = PZBill1->CurLine();
    // Saved items keep the cursor in the amount cell; its next leave finds them.
    return bCashOk ? 0 : 1;
}

int frmPz::CheckCashTotal(Money amount, bool debit)
{
    // A zero amount and a line without items both pass. Otherwise the items must add up to the
    // amount at two decimals: 300.00 and 200.00 match 500.00 but not 500.01. A failed query ends
    // in the same message and refusal.
    if (amount.isZero()) return 1;
    try {
        const QString t = pzc().tmpVouchCash;
        if (acc().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = ?").arg(t), {PZBill1->CurLine()}).toInt() == 0) return 1;
        const Money sum = Money::fromDb(acc().scalar(QStringLiteral("SELECT sum(je) FROM %1 WHERE inid = ?").arg(t), {PZBill1->CurLine()}));
        if (sum.rounded(2) == amount.rounded(2)) return 1;
    } catch (const DbError&) {
    }
    ui::MsgBox(debit ? QStringLiteral("现金流量总金额与录入的借方金额不等,请重新输入现金流量")
                     : QStringLiteral("现金流量总金额与录入的贷方金额不等,请重新输入现金流量"),
               ui::vbInformation);
    return 0;
}

} // namespace gl::pz

// Header editing, new voucher, save, cancel and the window keys of voucher entry.
#include "frmPz.h"
#include "platform/ui/Captions.h"
#include "frmPzEdit.h"
#include "frmPzOption.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/login/LoginObject.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/ShellUtil.h"
#include "voucher/PlatformSession.h"
#include "voucher/PzEngine.h"
#include "voucher/PzNumber.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QAction>
#include <QLabel>

namespace gl::pz {

namespace {

// Shows the message and clears the caller's ok, which keeps the cursor in the header. Being void,
// it lets a void handler write "return fail(...)" and stop in one step; headDateChecks must still
// return false itself.
void fail(const QString& text, int& ok)
{
    ui::MsgBox(text, ui::vbCritical, kPzTitle);
    ok = 0;
}

// With this option on, the operator types the voucher number: assignNewNumber leaves the number
// alone and menuPzzj_Click opens the number cell. With it off, the program draws the number.
bool manualNumbers() { return optionTrue(QStringLiteral("GL"), QStringLiteral("bProofSndSprt")); }

// Title cell: the type's name, spaced out when it is short.
QString signTitle(const QString& name, int limitBytes)
{
    // The limit counts bytes while the loop below splits by character. A name exactly at the limit
    // is still spread, so ABC becomes "A B C"; one byte more and the name is returned as it
    // stands.
    if (SysObject::ByteLen(name) > limitBytes) return name;
    QStringList chars;
    for (QChar ch : name) chars << QString(ch);
    return chars.join(QLatin1Char(' '));
}

// Four is the least width, not a cap: 7 gives 0007 and 12345 keeps its five digits.
QString number4(int no) { return QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')); }
} // namespace

QString frmPz::voucherTitle(const QString& signName)
{
    // A short name is spread out with one blank between its characters; one byte less in group mode.
    return signTitle(signName, pzsys().isGroupMode() ? 7 : 8);
}

// Writes a header cell from code with the bill's updating flag raised. The former flag value is
// put back instead of plain false, so the call can sit inside a block that has already raised it.
void frmPz::setHeadQuiet(int index, const QString& text)
{
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->setHeadText(index, text);
    PZBill1->setUpdating(upd);
}

// The same for a body cell. The row is the visible row from 0 to 4, not the voucher line number.
// Use it for texts that must not count as new amounts; a cell that has to move the totals is
// written with the flag down.
void frmPz::setCellQuiet(int row, int col, const QString& text)
{
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->setCell(row, col, text);
    PZBill1->setUpdating(upd);
}

// Run this once, after the menu actions are in actions_: menuOption is looked up there, and a
// second run would connect the handlers twice. The new actions are added to the window itself,
// because a shortcut works only on an action that belongs to a widget, and are stored in actions_
// by object name so that other code can show or enable them.
void frmPz::setupEditKeys()
{
    connect(PZBill1, &PZBill::HeadCellLeave, this, &frmPz::onHeadCellLeave);
    connect(PZBill1, &PZBill::RowChang, this, &frmPz::onRowChang);
    connect(actions_.value(QStringLiteral("menuOption")), &QAction::triggered, this, &frmPz::menuOption_Click);
    auto* clear = new QAction(this);
    clear->setObjectName(QStringLiteral("keyClearBreakpoints"));
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    clear->setShortcutContext(Qt::WindowShortcut);
    addAction(clear);
    actions_.insert(clear->objectName(), clear);
    connect(clear, &QAction::triggered, this, &frmPz::clearBreakpoints);

    // Ctrl+X where the 制单 menu that carries 现金流量 is hidden (set by the mode).
    auto* cash = new QAction(this);
    cash->setObjectName(QStringLiteral("keyCashFlow"));
    cash->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    // Hidden and disabled, the action does not answer to its shortcut, so Ctrl+X stays free for
    // cutting text until the mode turns the key on.
    cash->setVisible(false);
    cash->setEnabled(false);
    addAction(cash);
    actions_.insert(cash->objectName(), cash);
    connect(cash, &QAction::triggered, this, [this] {
        QAction* cf = actions_.value(QStringLiteral("menuCF"));
        // The key goes through the menu action instead of calling the handler, so whatever
        // disables menuCF also disables the key.
        if (cf && cf->isEnabled()) cf->trigger();
    });

    // F9: the calculator beside the bill.
    auto* calc = new QAction(this);
    calc->setObjectName(QStringLiteral("keyCalculator"));
    calc->setShortcut(QKeySequence(Qt::Key_F9));
    addAction(calc);
    actions_.insert(calc->objectName(), calc);
    connect(calc, &QAction::triggered, this, &frmPz::calculatorKey);

    // F11: the value of the current cell is worked back from the others of the line.
    auto* back = new QAction(this);
    back->setObjectName(QStringLiteral("keyBackCalc"));
    back->setShortcut(QKeySequence(Qt::Key_F11));
    addAction(back);
    actions_.insert(back->objectName(), back);
    connect(back, &QAction::triggered, this, &frmPz::backCalcKey);

    // Ctrl+S and the auxiliary strip: the auxiliary items of the current line.
    auto* aux = new QAction(this);
    aux->setObjectName(QStringLiteral("keyEditAux"));
    aux->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(aux);
    actions_.insert(aux->objectName(), aux);
    connect(aux, &QAction::triggered, this, &frmPz::onEditAux);
    connect(PZBill1, &PZBill::EditAux, this, &frmPz::onEditAux);

    // Recalculation of one value of the current line from the others.
    connect(PZBill1, &PZBill::Recalc, this, [this](int kind) {
        PzCallState& c = pzc();
        // The kind names the value to work out: 6 the debit and 7 the credit from foreign amount
        // and rate, 5 the foreign amount, 2 the rate. Other kinds are ignored without a message.
        if (kind != 2 && kind != 5 && kind != 6 && kind != 7) return;
        if (busy_ || (c.mode != ModeEntry && c.mode != ModeTransfer && c.mode != ModeOutQuery && c.mode != ModeOutEntry)) return;
        // CurLine is a voucher line number and TopLine the number shown in the first visible row,
        // so the difference indexes gaPzLines. With TopLine 6 and CurLine 8 the row is 2.
        const int row = PZBill1->CurLine() - PZBill1->TopLine();
        if (row < 0 || row >= 5) return;
        PzLine& r = gaPzLines[row];
        if (!r.bvalueedit) {
            ui::MsgBox(QStringLiteral("此分录的数值不能修改"), ui::vbInformation, kPzTitle);
            return;
        }
        if (!CanModifyVoucher()) return;
        // From here the voucher counts as changed; menuSave_Click and menuCancel_Click refuse to
        // act on one that is merely shown.
        if (c.state == StateShown || c.state == StateOutShown) c.state = StateModified;
        const QString cur = accountCurrency(r.ccode);
        if (cur.isEmpty()) return;
        const CurrencyInfo ex = currencyByName(cur);
        try {
            Money f, a;
            Money::tryParse(PZBill1->ForeignAmt(row), f);
            double rate = 0;
            cellNumber(PZBill1->RateText(row), rate);
            bool decOk = false;
            int n = ReadAccOption(QStringLiteral("GL"), QStringLiteral("iMoneyDecDgt")).toInt(&decOk);
            // A decimals option that is missing, not a number or outside 0 to 4 falls back to 2.
            if (!decOk || n < 0 || n > 4) n = 2;
            const Money amount = r.mc.isZero() ? r.md : r.mc;
            switch (kind) {
            case 6:
            case 7: {
                // Without a rate or a foreign amount there is nothing to work from, and the line
                // keeps its amounts.
                if (rate == 0 || f.isZero()) return;
                const bool debit = kind == 6;
                // For a currency that multiplies, 100.00 at a rate of 7.1 gives 710.00. The result
                // goes to the side named by the kind and the other side is emptied, since a line
                // carries its amount on one side.
                const Money v = foreignToAmount(f, rate, ex.multiply, n);
                (debit ? r.md : r.mc) = v;
                (debit ? r.mc : r.md) = Money();
                // Plain setCell is used for the two amount cells so that the bill's totals follow
                // them; the foreign and rate cells below are written quietly.
                PZBill1->setCell(row, debit ? PZBill::ColDebit : PZBill::ColCredit, v.isZero() ? QString() : v.toString(2, true));
                PZBill1->setCell(row, debit ? PZBill::ColCredit : PZBill::ColDebit, QString());
                Money& mf = debit ? r.md_f : r.mc_f;
                Money& of = debit ? r.mc_f : r.md_f;
                double& mq = debit ? r.nd_s : r.nc_s;
                double& oq = debit ? r.nc_s : r.nd_s;
                // Foreign amount and quantity follow the amount to its new side, but only where
                // that side holds none, so a value already there is not overwritten.
                if (mf.isZero()) mf = of, of = Money();
                if (mq == 0) mq = oq, oq = 0;
                break;
            }
            case 5: {
                if (rate == 0 || amount.isZero()) return;
                const Money back = amountToForeign(amount, rate, ex.multiply);
                if (!r.mc.isZero()) r.mc_f = back;
                else r.md_f = back;
                setCellQuiet(row, PZBill::ColForeign, back.isZero() ? QString() : back.toString(2, true));
                break;
            }
            case 2: {
                if (f.isZero() || amount.isZero()) return;
                // The rate is worked back from both amounts: 710.00 against 100.00 gives 7.1 when
                // the currency multiplies. Both must be non-zero, which the test above ensures.
                r.nfrat = rateFromAmounts(amount, f, ex.multiply, ex.rateDecimals);
                setCellQuiet(row, PZBill::ColRate, formatRate(r.nfrat, ex.rateDecimals));
                break;
            }
            default: break;
            }
        } catch (const MoneyError& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kPzTitle);
        }
    });
}

void frmPz::clearBreakpoints()
{
    const QString st = pzsys().stationId();
    // Both deletes are limited to the rows of this station. Each has its own try block, so a
    // failure on the first table does not keep the second from being cleared.
    for (const char* t : {"DELETE FROM GL_mvcontrol WHERE cmachine = ?", "DELETE FROM GL_mvocontrol WHERE cmachine = ?"}) {
        try {
            acc().Execute(QString::fromLatin1(t), {st});
        } catch (...) {
        }
    }
    ui::MsgBox(QStringLiteral("断点已清除，请继续进行凭证处理"), ui::vbOKOnly, kPzTitle);
}

void frmPz::menuOption_Click()
{
    frmOption dlg(pzsys().userName(), this);
    if (dlg.exec() == QDialog::Accepted) {
        // The options are read back from the store after the dialog is accepted. wbCheck is a copy
        // held in the call state and has to be refreshed with them, or checks that use it would go
        // on with the former setting.
        gPzOption = readVoucherOption(pzsys().userName());
        pzc().wbCheck = gPzOption.bWbCheck;
    }
}

// ---- header

// The number a new voucher of the type would draw in the period (nothing is reserved).
int frmPz::newNumberFor(int period, const QString& csign) const
{
    // Both branches take the same period, type and authId. A caller may therefore ask for the
    // number of another period and drop it again, as the date cell does when it tests the order of
    // dates.
    const PzCallState& c = pzc();
    return optionTrue(QStringLiteral("GL"), QStringLiteral("bAutoInsertPZNum"))
        ? GetNewVoucherNo(period, csign, false, c.authId)
        : pzsys().nextVouchNo(period, csign, false, c.authId);
}

void frmPz::assignNewNumber()
{
    PzCallState& c = pzc();
    // Callers need not test the state: for a stored voucher or typed numbers this does nothing.
    // The period comes from the head record and the type from header cell 1, so both must be set
    // before the call.
    if (c.state != StateNew || manualNumbers()) return;
    PzHead& h = c.head;
    const int no = newNumberFor(h.iperiod, PZBill1->HeadText(1).trimmed());
    setHeadQuiet(2, number4(no));
    h.ino_id = no;
}

// Date checks shared by the date cell and the leave of the header (steps 1 to 5).
bool frmPz::headDateChecks(const QString& dateText, int& ok)
{
    QString t = dateText.trimmed();
    // The checks run from the text to the calendar to the books, and the first failure ends them
    // with one message. The text comes first because the later steps need a real date. The start
    // date and today's date themselves pass.
    if (!IsDateText(t)) {
        fail(QStringLiteral("不是合法的公历日期"), ok);
        return false;
    }
    const QDate d = TextToDate(t);
    if (d < pzsys().startDate()) {
        fail(QStringLiteral("日期不能超前建账日期"), ok);
        return false;
    }
    if (d > QDate::currentDate()) {
        fail(QStringLiteral("日期不能滞后系统日期"), ok);
        return false;
    }
    // Once this has passed, the date lies between the start of period 1 and the end of period 12,
    // so the period looked up below belongs to the current year.
    if (d < pzsys().periodStart(1) || d > pzsys().periodEnd(12)) {
        fail(QStringLiteral("日期必须在当前会计年度内"), ok);
        return false;
    }
    const PzCallState& c = pzc();
    const int period = pzsys().dateToPeriod(d);
    if (c.mode == ModeEntry || c.mode == ModeTransfer) {
        if (PeriodClosed(period)) {
            fail(QStringLiteral("制单日期所在月份已经结账，请重新输入日期"), ok);
            return false;
        }
    } else if (c.mode == ModeOutQuery || c.mode == ModeOutEntry) {
        try {
            // Each outside system has its own closing column, whose name is built from sysName. A
            // period is refused when either that column or the ledger's bflag is set; a null flag
            // or a missing row counts as open.
            const QString col = dataColumn(acc(), QStringLiteral("GL_mend"), QStringLiteral("bflag_") + c.sysName);
            DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT %1, bflag FROM GL_mend WHERE iperiod = ?").arg(col), {period});
            if (!rs.Eof()) {
                if (!rs.isNull(col) && rs.integer(col) != 0) {
                    fail(QStringLiteral("制单日期所在月份已经结账[%1]，请重新输入日期").arg(GetSysName(c.sysName)), ok);
                    return false;
                }
                if (!rs.isNull(QStringLiteral("bflag")) && rs.integer(QStringLiteral("bflag")) != 0) {
                    fail(QStringLiteral("制单日期所在月份已经结账[总账系统]，请重新输入日期"), ok);
                    return false;
                }
            }
        } catch (const DbError&) {
            // A system without its own closing column closes with the general ledger only.
            if (PeriodClosed(period)) {
                fail(QStringLiteral("制单日期所在月份已经结账[总账系统]，请重新输入日期"), ok);
                return false;
            }
        }
    }
    return true;
}

// The index counts the editable header cells, while HeadText uses the bill's own numbering: 0 is
// text 1 (type), 1 is text 2 (number), 2 is text 4 (date), and 3, 4 and 5 are texts 5, 6 and 7.
// Mixing the two numberings would read the wrong cell.
void frmPz::onHeadCellLeave(int index, int& ok)
{
    PzCallState& c = pzc();
    if (busy_ || c.state == StateEmpty || c.state == StateShown || c.state == StateOutShown || PZBill1->HeadLocked()) return;
    PzHead& h = c.head;
    switch (index) {
    case 0: {
        const QString csign = PZBill1->HeadText(1).trimmed().toUpper();
        setHeadQuiet(1, csign);
        const SignInfo si = pzsys().sign(csign);
        if (csign.isEmpty() || !si.exists) return fail(QStringLiteral("凭证类别不合法"), ok);
        if (optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB"))
            && !pzsys().hasRight(QStringLiteral("dsign"), csign, QString(), QStringLiteral("W")))
            return fail(QStringLiteral("对该凭证类别无权限"), ok);
        setHeadQuiet(0, QString());
        setHeadQuiet(0, voucherTitle(si.name));
        h.csign_name = si.name;
        h.csign = csign;
        h.isignseq = si.seq;
        // In entry mode a new type brings its own date and number. Under SignDate the date starts
        // from the last bill of that type; otherwise an invalid date is passed and
        // acceptedNewVoucherDate settles it. The period must be in the head record before
        // assignNewNumber reads it.
        if (c.mode == ModeEntry) {
            QDate d;
            if (gPzOption.cNewDate == QLatin1String("SignDate")) d = TextToDate(GetLastBillDate(si.seq));
            d = acceptedNewVoucherDate(d);
            setHeadQuiet(4, DateToText(d));
            c.lastDate = PZBill1->HeadText(4);
            h.cdate_text = PZBill1->HeadText(4).trimmed();
            h.iperiod = pzsys().dateToPeriod(d);
            assignNewNumber();
        }
        return;
    }
    case 1: {
        // Typed text is reduced to its leading number: 12 becomes 0012, while an empty cell or
        // zero leaves the cell blank and ino_id at 0.
        const int no = leadingInt(PZBill1->HeadText(2));
        setHeadQuiet(2, no ? number4(no) : QString());
        h.ino_id = no;
        return;
    }
    case 2: {
        const QString text = PZBill1->HeadText(4).trimmed();
        if (!headDateChecks(text, ok)) return;
        const QDate d = TextToDate(text);
        const int period = pzsys().dateToPeriod(d);
        // A voucher that already has its place may change its day but not its period. h.cdate_text
        // still holds the former date here, because it is replaced only after the checks have
        // passed.
        if ((c.mode == ModeEntry && c.state != StateNew) || (c.mode == ModeOutQuery && c.state == StateModified)) {
            if (period != pzsys().dateToPeriod(TextToDate(h.cdate_text))) return fail(QStringLiteral("不能改变凭证期间"), ok);
        }
        if (optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtSort"))) {
            // A new voucher is judged with the number its new date gives it, not with the one
            // it holds in the period of the date it had.
            const QString csign = PZBill1->HeadText(1).trimmed();
            const bool draws = c.mode == ModeEntry && c.state == StateNew && !manualNumbers();
            int no = draws ? newNumberFor(period, csign) : leadingInt(PZBill1->HeadText(2));
            if (!IsSerial(csign, d, false, no ? &no : nullptr)) {
                ok = 0;
                return;
            }
        }
        setHeadQuiet(4, DateToText(d));
        h.cdate_text = PZBill1->HeadText(4);
        // These two modes keep the period in ioutperiod and draw no number; the others set iperiod
        // first, since the new number depends on it.
        if (c.mode == ModeTransfer || c.mode == ModeOutEntry) {
            h.ioutperiod = period;
        } else {
            h.iperiod = period;
            assignNewNumber();
        }
        return;
    }
    case 3: {
        const QString t = PZBill1->HeadText(5).trimmed();
        // An empty cell is kept as -1, so it can be told from a typed 0.
        h.idoc = t.isEmpty() ? -1 : leadingInt(t);
        return;
    }
    case 4: h.ctext1 = PZBill1->HeadText(6); return;
    case 5: h.ctext2 = PZBill1->HeadText(7); return;
    default: return;
    }
}

void frmPz::onHeadLeave(int& ok)
{
    PzCallState& c = pzc();
    PzHead& h = c.head;
    // Checks the header as a whole when the cursor leaves it, reading type and date from the cells
    // again, and then copies period, attachments and free texts into the head record. A shown
    // voucher passes unchecked because nothing in it was edited.
    if (busy_ || (c.state != StateNew && c.state != StateModified)) return;
    if (c.mode != ModeEntry && c.mode != ModeTransfer && c.mode != ModeOutQuery && c.mode != ModeOutEntry) return;
    const QString csign = PZBill1->HeadText(1).trimmed();
    if (csign.isEmpty() || !pzsys().sign(csign).exists) return fail(QStringLiteral("凭证类别不合法"), ok);
    const QString dateText = PZBill1->HeadText(4).trimmed();
    if (!headDateChecks(dateText, ok)) return;
    const QDate d = TextToDate(dateText);
    const int period = pzsys().dateToPeriod(d);
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry) h.ioutperiod = period;
    else h.iperiod = period;
    // The number is drawn after the period is stored, and the date order below is tested with this
    // fresh number.
    assignNewNumber();
    const QString att = PZBill1->HeadText(5).trimmed();
    h.idoc = att.isEmpty() ? -1 : leadingInt(att);
    h.ctext1 = PZBill1->HeadText(6);
    h.ctext2 = PZBill1->HeadText(7);
    if (!optionTrue(QStringLiteral("GL"), QStringLiteral("bMakShtSort"))) return;
    // A new voucher that fills a gap is held to the dates of its neighbours, as in its date cell
    // and at the save.
    int no = h.ino_id;
    const bool numbered = c.mode == ModeEntry && c.state == StateNew && !manualNumbers() && no > 0;
    if (!IsSerial(csign, d, false, numbered ? &no : nullptr)) ok = 0;
}

// ---- commands

QString frmPz::GetSubGroupSign() const
{
    try {
        // The outer join with the null test keeps the types that have no row in GF_CompanySign, in
        // the order of isignseq. Where rights by type apply, a user who is not an administrator
        // gets the first one he may write. No match or a database error gives an empty text, and
        // the caller then tries its next source.
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT dsign.csign FROM dsign LEFT OUTER JOIN GF_CompanySign ON dsign.csign = GF_CompanySign.csign "
                                                            "WHERE GF_CompanySign.csign IS NULL ORDER BY dsign.isignseq"));
        const bool bySign = optionTrue(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB")) && !pzsys().isAdmin();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString s = rs.str(QStringLiteral("csign"));
            if (!bySign || pzsys().hasRight(QStringLiteral("dsign"), s, QString(), QStringLiteral("W"))) return s;
        }
    } catch (const DbError&) {
    }
    return {};
}

QString frmPz::newVoucherDateText(const QString& csign, int signSeq) const
{
    Q_UNUSED(csign);
    const PzCallState& c = pzc();
    QDate d;
    // The last date used wins over the stored date of the type's last bill. Without SignDate the
    // date stays invalid, and acceptedNewVoucherDate has to supply one.
    if (gPzOption.cNewDate == QLatin1String("SignDate"))
        d = TextToDate(c.lastDate.trimmed().isEmpty() ? DateToText(GetLastBillDate(signSeq)) : DateToText(c.lastDate));
    return DateToText(acceptedNewVoucherDate(d));
}

void frmPz::menuPzzj_Click()
{
    // Message boxes and dialogs run their own event loop, so a second command could start while
    // this one is under way. The flag turns it away, and Done lowers it on each way out.
    if (mbInCommand) return;
    PzCallState& c = pzc();
    if (c.mode != ModeEntry) return;
    mbInCommand = true;
    struct Done { bool& f; ~Done() { f = false; } } done{mbInCommand};
    // Unsaved work is stored before the bill is cleared, and a failed save stops the command with
    // the bill untouched. A voucher in which nothing was entered is dropped without a question.
    if ((c.state == StateNew || c.state == StateModified) && !nothingEntered() && !SaveIfValid()) return;

    // While busy_ is up the leave and row handlers return at once, so they do not judge a
    // half-built bill. Unlike mbInCommand it has no guard object: an exit added between here and
    // the end must lower it and restore the updating flag by hand.
    busy_ = true;
    const bool upd = PZBill1->Updating();
    PZBill1->setUpdating(true);
    PZBill1->setHeadLocked(false);
    PZBill1->setLocked(false);
    PZBill1->Reset();
    PZBill1->Clear();
    PZBill1->setStamp(0);
    PZBill1->setHeadEnabled(0, true);
    PZBill1->setHeadEnabled(1, manualNumbers());
    try {
        clearWorkTables();
    } catch (const DbError& e) {
        PZBill1->setUpdating(upd);
        busy_ = false;
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        return;
    }
    const int prevState = c.state;
    c.state = StateNew;

    // The type is taken from the first source that has one: the last type used, the group's own
    // type, the type of the voucher just left, then the first type. c.head still describes the
    // former voucher here, so this must stay ahead of NewVoucherHead.
    QString csign = c.lastSign.trimmed();
    if (csign.isEmpty() && pzsys().isGroupMode()) csign = GetSubGroupSign();
    if (csign.isEmpty()) csign = c.head.csign.trimmed();
    if (csign.isEmpty()) csign = GetFirstSign();
    const SignInfo si = pzsys().sign(csign);
    PZBill1->setHeadText(1, csign);
    PZBill1->setHeadText(0, voucherTitle(si.exists ? si.name : QString()));
    const QString dateText = newVoucherDateText(csign, si.seq);
    PZBill1->setHeadText(4, dateText);
    Label8->hide();
    actions_.value(QStringLiteral("menuLCysdj"))->setEnabled(false);
    c.lastDate = dateText;

    NewVoucherHead(csign, TextToDate(dateText));
    PzHead& h = c.head;
    // The number stays 0 until a header check calls assignNewNumber, so starting a voucher and
    // leaving it empty uses up no number.
    h.ino_id = 0;
    h.ino_held = 0;
    h.idoc = -1;
    h.iflag = 255;
    h.ioutperiod = 255;
    h.bvouchedit = true;
    h.bvouchAddorDele = false;
    h.bvouchmoneyhold = false;
    PZBill1->setHeadText(2, QString());
    PZBill1->setHeadText(11, h.cbill);
    for (int r = 0; r < 5; ++r) FLCls(r, true, false);
    for (int i = 0; i < 32; ++i) {
        PZBill1->setDefText(i, QString());
        PZBill1->setDefVisible(i, false);
    }
    PZBill1->setForeignCols(false);
    PZBill1->setShowCodes(false);
    PZBill1->setLines(1);
    PZBill1->setTopLine(1);
    PZBill1->setCurLine(1);
    PZBill1->setDebitSum(Money());
    PZBill1->setCreditSum(Money());
    PZBill1->setUpdating(upd);
    c.pzFound = false;
    // Going back makes sense only if a voucher was on screen before, hence the state saved before
    // it was overwritten.
    if (prevState != StateEmpty) {
        for (const char* n : {"menuFirst", "menuPrev", "Key11", "Key12"}) actions_.value(QString::fromLatin1(n))->setEnabled(true);
    }
    c.merged = false;
    if (QAction* hb = actions_.value(QStringLiteral("menuHb"))) hb->setText(QStringLiteral("合并"));
    // IsAdd makes leaveAmount fill in missing values instead of just comparing them, and
    // mbDebitDerived must not carry over from the former voucher.
    IsAdd = true;
    isInsert = false;
    IsReturn = true;
    mbDebitDerived = false;
    busy_ = false;
    PZBill1->HeadFocus(0);
}

void frmPz::menuSave_Click()
{
    if (mbInCommand) return;
    mbInCommand = true;
    struct Done { bool& f; ~Done() { f = false; } } done{mbInCommand};
    PzCallState& c = pzc();
    if (c.mode == ModeTransfer || c.mode == ModeOutEntry) {
        // The flag goes down before the call, so that commands which test it are not turned away
        // while generateShown runs.
        mbInCommand = false;
        generateShown();
        return;
    }
    if ((c.state != StateNew && c.state != StateModified) || nothingEntered()) {
        ui::MsgBox(QStringLiteral("凭证没修改,不需保存!"), ui::vbInformation, kPzTitle);
        return;
    }
    if (!SaveIfValid()) return;
    if (c.mode <= ModeOutQuery) {
        PZBill1->setHeadEnabled(0, false);
        ShowVoucher();
    }
    ui::MsgBox(QStringLiteral("凭证已成功保存!"), ui::vbInformation, kPzTitle);
}

void frmPz::menuCancel_Click()
{
    if (mbInCommand) return;
    PzCallState& c = pzc();
    c.fromDraft = false;
    if (c.state != StateNew && c.state != StateModified) {
        ui::MsgBox(QStringLiteral("该凭证没有修改过，不能执行放弃"), ui::vbInformation, kPzTitle);
        return;
    }
    const QString ask = c.state == StateNew ? QStringLiteral("确实要放弃当前新增的凭证") : QStringLiteral("确实要放弃当前修改的凭证");
    if (ui::MsgBox(ask, ui::vbYesNo | ui::vbQuestion, kPzTitle) != ui::vbYes) return;
    mbInCommand = true;
    struct Done { bool& f; ~Done() { f = false; } } done{mbInCommand};
    PzHead& h = c.head;
    const bool outMode = c.mode == ModeTransfer || c.mode == ModeOutEntry || c.mode == ModePrint;
    // With both values at 255 there is no earlier voucher to return to, and the bill is emptied.
    // Otherwise the stored voucher is loaded again.
    if (c.oldBook == 255 && c.oldPeriod == 255) {
        try {
            clearWorkTables();
        } catch (const DbError&) {
        }
        SetEmptyPz();
    } else {
        if (outMode) {
            h.ioutperiod = h.iperiod;
        } else {
            // The keys may have been changed by editing. They are put back first so that the
            // unlock and the reload below address the stored voucher and not the edited one.
            h.ibook = c.oldBook;
            h.iperiod = c.oldPeriod;
            h.isignseq = c.oldSignSeq;
            h.ino_id = c.oldNo;
        }
        if (c.state == StateModified) {
            if (outMode) pzsys().unlockOutVouch(h.iperiod, h.coutsign, h.coutno_id, h.coutsysname);
            else pzsys().unlockVouch(h.iperiod, h.csign, h.ino_id, false);
        }
        c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
        if (LoadVoucher()) {
            ShowVoucher();
            c.state = h.coutsysname.isEmpty() ? StateShown : StateOutShown;
        } else {
            // navigate(0) takes over when the voucher can no longer be loaded; the flag is lowered
            // so that it is not taken for a second command.
            mbInCommand = false;
            navigate(0);
        }
    }
    if (c.mode <= ModeOutQuery && !c.pzFound) {
        const bool on = c.state != StateEmpty;
        bool earlier = false;
        if (on) {
            try {
                // Earlier means a lower period, or the same period with a lower type order, or the
                // same type with a lower number. For period 2, type 1, number 5 these are period
                // 1, type 0 of period 2, and numbers 1 to 4. A failed query leaves the four
                // backward actions disabled.
                earlier = acc().scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = ? AND ((iperiod < ? AND iperiod > 0) OR "
                                                      "(iperiod = ? AND isignseq < ?) OR (iperiod = ? AND isignseq = ? AND ino_id < ?))"),
                                       {h.ibook, h.iperiod, h.iperiod, h.isignseq, h.iperiod, h.isignseq, h.ino_id}).toInt() > 0;
            } catch (const DbError&) {
            }
        }
        for (const char* n : {"menuFirst", "menuPrev", "Key11", "Key12"}) actions_.value(QString::fromLatin1(n))->setEnabled(on && earlier);
    }
}

} // namespace gl::pz

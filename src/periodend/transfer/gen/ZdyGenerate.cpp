/*
 * Turns the chosen custom transfers into vouchers in the work table and hands the table over.
 * ZdyGenerate starts a run, which asks about unposted vouchers, recreates the table and calls
 * generateOne for each number. That reads the definition, has ZdyLineExec check and compute the
 * lines into the engine's buffer, and writes the buffer as one voucher. Lines with JG or CE take
 * their amounts from lines already in the buffer, so they are computed last. A transfer with a
 * failed line writes nothing.
 */
#include "ZdyGenerate.h"
#include "platform/ui/Captions.h"

#include "TransferEngine.h"
#include "VouchTemp.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

namespace gl::transfer {

namespace {


void info(const QString& text) { ui::MsgBox(text, ui::vbInformation, kTransferTitle); }
void error(const QString& text) { ui::MsgBox(text, ui::vbCritical, kTransferTitle); }

// Whether a money formula takes the counterpart's result (JG) or balances the voucher (CE),
// by the terms it calls; the balancing difference wins when it has both.
enum class Deferral { None, Result, Difference };
// A formula that does not parse counts as None, so its line goes through the first pass, where
// ZdyLineExec puts it to CheckTransferFormula. Foreign and quantity formulas have no say in the
// order.
Deferral deferralOf(const QString& formula)
{
    QList<FormulaTerm> terms;
    if (parseFormula(formula, &terms) != FmOk) return Deferral::None;
    bool result = false;
    for (const FormulaTerm& t : terms) {
        const TermKind k = termKind(t.name.toUpper());
        if (k == TermKind::Difference) return Deferral::Difference;
        if (k == TermKind::Result) result = true;
    }
    return result ? Deferral::Result : Deferral::None;
}

QString lineHead(const TransferLine& L)
{
    return QStringLiteral("第 ") + L.ctran_id + QStringLiteral(" 号自定义转账凭证第 ") + QString::number(L.inid) + QStringLiteral(" 分录");
}

} // namespace

// Checks the formulas before the engine sees them, because FormulaExec needs the item lists the
// check returns. LineFailed means the user has already been told, so callers need not report it
// again; LineZero passes without a message.
int ZdyLineExec(SysObject& sys, TransferEngine& engine, const TransferLine& L)
{
    KmPro km;
    sys.GetKmPro(L.ccode, km);
    if (hasUnhandledAux(km)) {
        // The line cannot be generated: the transfer must not go out without it.
        ui::MsgBox(QStringLiteral("本版暂不支持这个科目辅助核算的转账！"), ui::vbOKOnly, kTransferTitle);
        return LineFailed;
    }
    const QString je = L.cformula;
    const QString wb = !km.CurName.isEmpty() ? L.cformula_f : QString();
    const QString sl = !km.Unit.isEmpty() ? L.cformula_s : QString();
    QString lists[3];
    const QString forms[3] = {je, wb, sl};
    const QString prefixes[3] = {QStringLiteral("金额公式不合法:"), QStringLiteral("外币公式不合法:"), QStringLiteral("数量公式不合法:")};
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the money formula, checked even when blank; a blank foreign or quantity
        // formula is skipped and leaves its list empty.
        if (i > 0 && forms[i].trimmed().isEmpty()) continue;
        const FormulaCheck c = CheckTransferFormula(forms[i], sys);
        if (!c.ok()) {
            error(lineHead(L) + QStringLiteral("\r\n") + prefixes[i] + c.message());
            return LineFailed;
        }
        lists[i] = c.itemList;
    }
    const int r = engine.FormulaExec(L, km, je, lists[0], wb.trimmed().isEmpty() ? QString() : wb, lists[1],
                                     sl.trimmed().isEmpty() ? QString() : sl, lists[2]);
    if (r == LineFailed) {
        if (!engine.tooLargeAmount().isEmpty())
            error(lineHead(L) + QStringLiteral("金额 ") + engine.tooLargeAmount() + QStringLiteral(" 超出分录可容纳的最大金额 ") +
                  kLineAmountLimit + QStringLiteral("，本张凭证不生成"));
        else if (!engine.lastError().isEmpty())
            error(lineHead(L) + QStringLiteral("：") + engine.lastError());
        else
            error(lineHead(L) + QStringLiteral("TY()公式不合法或RAVO()公式不合法或有计算错误或辅助项不合法"));
        return LineFailed;
    }
    return r;
}

ZdyGenerator::ZdyGenerator(SysObject& sys, LoginObject* login, int month, bool allAux)
    : sys_(sys), login_(login), month_(month), allAux_(allAux)
{
}

// ran stays false when the user says No, when no number was chosen and when the database fails, so
// no voucher window opens. Vouchers committed before a failure stay in the table until the next
// preparation recreates it.
ZdyRunResult ZdyGenerator::run(const QStringList& numbers, const QString& monthText)
{
    ZdyRunResult res;
    if (!confirmUnposted(sys_, month_, monthText)) return res;
    try {
        res.table = prepareVouchTemp(sys_);
    } catch (const DbError& e) {
        error(e.description());
        return res;
    }
    if (numbers.isEmpty()) {
        info(QStringLiteral("请选择要结转的凭证"));
        return res;
    }
    int written = 0, explained = 0;
    reports_.clear(); // a file changed since the last run is read anew
    try {
        for (const QString& n : numbers)
            if (!generateOne(n, res.table, written, explained)) break;
    } catch (const DbError& e) {
        // Nothing half-written is handed over.
        if (progress) progress(QString());
        error(e.description());
        return res;
    }
    if (progress) progress(QString());
    res.ran = true;
    res.vouchers = written;
    res.explained = explained;
    return res;
}

// Returns true also for a transfer that gives no voucher, so the run moves on to the next number;
// a DbError passes to run and ends it.
bool ZdyGenerator::generateOne(const QString& number, const QString& table, int& written, int& explained)
{
    DbConnection& db = *sys_.AccConn();
    const std::optional<CustomTransfer> t = readCustomTransfer(db, number);
    if (!t || t->lines.isEmpty()) return true; // gone since the list was filled
    if (progress) progress(QStringLiteral("正在生成编号为：") + number + QStringLiteral(" 的凭证"));

    std::vector<TransferLine> lines;
    for (int i = 0; i < t->lines.size(); ++i) {
        const CustomLine& c = t->lines.at(i);
        TransferLine L;
        L.ctran_id = t->tranId;
        // The line's place in the definition, counted from 1. The buffer sorts by it, so a line
        // computed late still comes out at its own place.
        L.inid = i + 1;
        L.csign = t->sign;
        L.ctext = t->text;
        L.cdigest = c.digest;
        L.ccode = c.code;
        L.cdept_id = c.dept.trimmed();
        L.cperson_id = c.person.trimmed();
        L.ccus_id = c.cus.trimmed();
        L.csup_id = c.sup.trimmed();
        L.citem_class = c.itemClass.trimmed();
        L.citem_id = c.item.trimmed();
        L.bd_c = c.debit;
        L.hasFormula = !c.formula.trimmed().isEmpty();
        L.cformula = c.formula;
        L.cformula_f = c.formulaF;
        L.cformula_s = c.formulaS;
        lines.push_back(L);
    }

    // A new engine for each transfer keeps JG and CE to this transfer's own lines, while the
    // report files are shared through reports_.
    TransferEngine engine(sys_, month_, allAux_, &reports_);
    engine.startTransfer();
    int r = LineZero;
    // value remembers that some line gave an amount, while r holds only the latest result: zero,
    // value, zero still makes a voucher, and a failure clears it.
    bool value = false;
    std::vector<size_t> deferred;
    int ceLine = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TransferLine& L = lines[i];
        if (!L.hasFormula) {
            info(QStringLiteral("第 ") + number + QStringLiteral(" 号自定义转账凭证第 ") + QString::number(L.inid) +
                 QStringLiteral(" 条分录金额公式为空"));
            r = LineFailed;
            value = false;
            break;
        }
        const Deferral d = deferralOf(L.cformula);
        if (d == Deferral::Difference) {
            ceLine = int(i);
            continue;
        }
        if (d == Deferral::Result) {
            deferred.push_back(i);
            continue;
        }
        r = ZdyLineExec(sys_, engine, L);
        if (r == LineFailed) {
            value = false;
            break;
        }
        if (r == LineValue) value = true;
    }
    if (r != LineFailed) {
        std::vector<size_t> late = deferred;
        if (ceLine >= 0) late.push_back(size_t(ceLine));
        for (size_t i : late) {
            r = ZdyLineExec(sys_, engine, lines[i]);
            if (r == LineFailed) {
                // A failed counterpart or balancing line leaves the voucher unbalanced: no voucher.
                value = false;
                break;
            }
            if (r == LineValue) value = true;
        }
    }
    if (!value) {
        // A failed line has said which transfer and why: one message is enough.
        if (r != LineFailed) info(QStringLiteral("第 ") + number + QStringLiteral(" 号自定义转账凭证有公式不合法或余额均为零"));
        ++explained;
        return true;
    }

    const std::vector<OneTempRow> rows = engine.buffer();
    if (rows.empty()) return true;
    VouchTempHead head;
    head.csign = t->sign;
    head.cbill = sys_.CurUser().Name;
    head.doutbilldate = sys_.LoginInfo().Date;
    head.ioutperiod = sys_.DateToPeriod(head.doutbilldate);
    head.coutsign = QStringLiteral("自定义转账");
    // Drawn only once there are rows to write, so a transfer that gives none uses up no number.
    head.coutno_id = newOutsideNumber(sys_, login_);
    DbTransaction tr(db);
    int k = 0;
    for (const OneTempRow& o : rows) addVouchTempLine(db, table, head, ++k, o);
    tr.commit();
    ++written;
    return true;
}

void ZdyGenerate(SysObject& sys, LoginObject* login, int month, bool allAux, const QStringList& numbers, const QString& monthText,
                 const std::function<void(const QString&)>& progress)
{
    ZdyGenerator g(sys, login, month, allAux);
    g.progress = progress;
    const ZdyRunResult r = g.run(numbers, monthText);
    if (!r.ran) return;
    if (r.vouchers == 0) {
        // Each transfer that gave nothing has said so already.
        if (r.explained == 0) info(QStringLiteral("没有生成自定义结转转账凭证"));
        return;
    }
    handOverVouchTemp(sys, login, QStringLiteral("GL1502"));
}

} // namespace gl::transfer

/*
 * Closes profit and loss balances into their paired profit accounts as one voucher.
 * profitLossItems resolves the defined pairs, and generateProfitLoss checks the ticked ones and
 * feeds them to a single PLRun. For each balance, add appends a line that clears it and merges the
 * opposite amount into a profit line shared by account and keys. Profit lines can still change
 * amount and side until the last item is in, so finish comes after all items. GeneratePLTransfer
 * hands the table over only when a voucher was written.
 */
#include "ProfitLossGenerate.h"
#include "platform/ui/Captions.h"

#include "ClosingBalances.h"
#include "TransferEngine.h"
#include "VouchTemp.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <cmath>

namespace gl::transfer {

namespace {


QString classWhenProject(const QString& kind, const KmPro& km)
{
    // A substring test, so a kind that names projects among other things also gets the class.
    return kind.contains(QStringLiteral("项目")) ? km.ItemClass2 : QString();
}

// A voucher line under construction. For a profit line, keys holds what later items must match to
// be merged into it.
struct Line {
    bool profit = false;
    OneTempRow row;
    AuxKeys keys;
};

class PLRun {
public:
    PLRun(SysObject& sys, int month) : sys_(sys), month_(month)
    {
        // digest_ goes onto every line through blank, while generateProfitLoss passes coutsign_ to
        // the voucher writer. They differ only in the default case.
        const int trade = sys.AccInfo().TradeKind;
        if (trade == 19) coutsign_ = digest_ = QStringLiteral("自动结转收支");
        else if (trade >= 26 && trade <= 29) coutsign_ = digest_ = QStringLiteral("基金结余结转");
        else {
            coutsign_ = QStringLiteral("期间损益");
            digest_ = QStringLiteral("期间损益结转");
        }
    }

    void item(const PLItem& it)
    {
        // Customer or supplier accounts are split only when the matching option is on; otherwise
        // their balance is closed as one total.
        const bool byKey = !it.plKind.isEmpty() && splitsByKey(sys_, it.plCode) &&
                           (sys_.AccInfo().CusByAR || it.plKind != QStringLiteral("客户往来")) &&
                           (sys_.AccInfo().VenByAP || it.plKind != QStringLiteral("供应商往来"));
        if (!byKey) {
            Closing c;
            if (accountClosing(sys_, it.plCode, month_, c) && !c.amt.isZero()) add(it, c);
            return;
        }
        for (const Closing& c : closingsByKey(sys_, it.plCode, month_))
            if (!c.amt.isZero()) add(it, c);
    }

    // Drops the profit lines that netted to zero; the first profit line leads the voucher.
    std::vector<OneTempRow> finish()
    {
        std::vector<OneTempRow> out;
        // P&L lines are kept whatever their amount; only profit lines can net to zero and drop
        // out.
        for (const Line& l : lines_)
            if (!l.profit || !l.row.md.isZero() || !l.row.mc.isZero()) out.push_back(l.row);
        // The first add puts its P&L line at index 0 and its new profit line at index 1, so the
        // swap brings that profit line, if it was kept, to the front.
        if (out.size() >= 2) std::swap(out[0], out[1]);
        return out;
    }

    QString coutsign_, digest_;

private:
    double rate(const QString& cur, Money amount, Money foreign)
    {
        if (sys_.AccInfo().FixedRate) return sys_.ExchRate(cur, 2, month_);
        ExchRec x;
        sys_.GetCurrency(cur, x);
        // Without fixed rates the rate follows from the line's own amounts: 710.00 local over
        // 100.00 foreign gives 7.1 for a multiplying currency, the inverse for a dividing one. A
        // zero divisor gives 0.
        if (x.Multiply) return foreign.isZero() ? 0 : amount.toDouble() / foreign.toDouble();
        return amount.isZero() ? 0 : foreign.toDouble() / amount.toDouble();
    }

    OneTempRow blank(const QString& code, const QString& cur, const AuxKeys& k) const
    {
        OneTempRow r;
        r.ccode = code;
        r.cexch_name = cur;
        r.cdigest = digest_;
        r.cdept_id = k.dept;
        r.cperson_id = k.person;
        r.ccus_id = k.cus;
        r.csup_id = k.sup;
        r.citem_id = k.item;
        r.citem_class = k.itemClass;
        return r;
    }

    void add(const PLItem& it, const Closing& c)
    {
        const AuxKeys& keys = c.keys;
        // The P&L line brings the balance to zero: income on the debit side, expense on the
        // credit side; a balance on the unusual side gives a negative amount there.
        OneTempRow l = blank(it.plCode, it.plCur, keys);
        if (it.expense) l.mc = c.amt;
        else l.md = -c.amt;
        // add is called only for non-zero balances, so exactly one side is filled and the sum is
        // that side's signed amount. F and Q below work the same way.
        const Money A = l.md + l.mc;
        Money F;
        double Q = 0;
        if (!it.plCur.isEmpty()) {
            if (!l.md.isZero()) l.md_f = -c.fc;
            else l.mc_f = c.fc;
            F = l.md_f + l.mc_f;
            l.nfrat = rate(it.plCur, A, F);
        }
        if (!it.plUnit.isEmpty()) {
            if (!l.md.isZero()) l.nd_s = -c.qty;
            else l.nc_s = c.qty;
            Q = l.nd_s + l.nc_s;
        }
        lines_.push_back({false, l, keys});

        // A profit account without auxiliary kinds collects all keys in one line; otherwise each
        // key combination gets its own.
        const AuxKeys pk = it.profitKind.isEmpty() ? AuxKeys{} : keys;
        Line* p = nullptr;
        // The search must follow the push_back above, which may move the elements and leave p
        // dangling. At most one line matches, as a new one is made only when none is found.
        for (Line& x : lines_)
            if (x.profit && x.row.ccode == it.profitCode && x.keys == pk) p = &x;
        const bool hasCur = !it.profitCur.isEmpty(), hasUnit = !it.profitUnit.isEmpty();
        if (!p) {
            OneTempRow r = blank(it.profitCode, it.profitCur, pk);
            // The new profit line always starts with a positive amount. An expense of 300 goes to
            // its debit and income of 500 to its credit; an expense balance of -100 goes to its
            // credit as 100, with F and Q negated to follow.
            const bool debit = (it.expense && A > Money()) || (!it.expense && A < Money());
            (debit ? r.md : r.mc) = A.abs();
            const bool positive = A > Money();
            if (hasCur) {
                (!r.md.isZero() ? r.md_f : r.mc_f) = positive ? F : -F;
                r.nfrat = rate(it.profitCur, A, F);
            }
            if (hasUnit) (!r.md.isZero() ? r.nd_s : r.nc_s) = positive ? Q : -Q;
            lines_.push_back({true, r, pk});
            return;
        }
        OneTempRow& r = p->row;
        if (!r.md.isZero()) {
            const int s = it.expense ? 1 : -1;
            r.md += s > 0 ? A : -A;
            if (hasCur) r.md_f += s > 0 ? F : -F;
            if (hasUnit) r.nd_s += s * Q;
            // A line never stays negative here: it moves to the other side with its foreign amount
            // and quantity.
            if (r.md.isNegative()) {
                r.mc = -r.md, r.mc_f = -r.md_f, r.nc_s = -r.nd_s;
                r.md = Money(), r.md_f = Money(), r.nd_s = 0;
            }
        } else {
            // Income adds to a credit line and expense takes from it. A credit of 500 followed by
            // an expense of 800 reaches -300 and becomes a debit of 300. Lines that netted to zero
            // also come this way.
            const int s = it.expense ? -1 : 1;
            r.mc += s > 0 ? A : -A;
            if (hasCur) r.mc_f += s > 0 ? F : -F;
            if (hasUnit) r.nc_s += s * Q;
            if (r.mc.isNegative()) {
                r.md = -r.mc, r.md_f = -r.mc_f, r.nd_s = -r.nc_s;
                r.mc = Money(), r.mc_f = Money(), r.nc_s = 0;
            }
        }
        if (hasCur) {
            const Money a = r.md + r.mc, f = r.md_f + r.mc_f;
            // Local and foreign amounts net separately and may end with opposite signs, hence the
            // absolute value.
            if (sys_.AccInfo().FixedRate) r.nfrat = sys_.ExchRate(it.profitCur, 2, month_);
            else r.nfrat = std::abs(rate(it.profitCur, a, f));
        }
    }

    SysObject& sys_;
    int month_;
    std::vector<Line> lines_;
};

} // namespace

QList<PLItem> profitLossItems(SysObject& sys, QString* sign)
{
    const ProfitLossDef d = readProfitLoss(*sys.AccConn());
    if (sign) *sign = d.sign;
    QList<PLItem> out;
    for (const ProfitLossPair& p : d.pairs) {
        KmPro a, b;
        sys.GetKmPro(p.plCode, a);
        sys.GetKmPro(p.profitCode, b);
        PLItem it;
        it.plCode = p.plCode;
        it.plName = a.Name;
        it.plKind = GetAssTypeName(a);
        it.plClass = classWhenProject(it.plKind, a);
        it.plCur = a.CurName;
        it.plUnit = a.Unit;
        // The account's normal side alone decides the direction: debit-side accounts are treated
        // as expense.
        it.expense = a.DebitSide;
        it.profitCode = p.profitCode;
        it.profitName = b.Name;
        it.profitKind = GetAssTypeName(b);
        it.profitClass = classWhenProject(it.profitKind, b);
        it.profitCur = b.CurName;
        it.profitUnit = b.Unit;
        out << it;
    }
    return out;
}

PLRunResult generateProfitLoss(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<PLItem>& ticked,
                               const QString& sign, const std::function<void(const QString&)>& progress)
{
    PLRunResult res;
    if (!confirmUnposted(sys, month, monthText)) return res;
    // Every pair is checked before the work table is prepared, and the first refusal ends the run.
    for (const PLItem& it : ticked)
        if (!CheckPLTransferAcc(sys, it.plCode, it.profitCode, it.profitKind)) return res;
    const QString table = prepareVouchTemp(sys);
    if (ticked.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择要结转的科目"), ui::vbInformation, kTransferTitle);
        return res;
    }
    PLRun run(sys, month);
    for (const PLItem& it : ticked) {
        if (progress) progress(QStringLiteral("正在结转 ") + it.plCode + QStringLiteral(" 损益科目"));
        run.item(it);
    }
    const std::vector<OneTempRow> rows = run.finish();
    // As P&L lines are never dropped, this means that no ticked account had a balance, not that
    // income and expense cancelled out.
    if (rows.empty()) {
        ui::MsgBox(QStringLiteral("所选科目余额为零, 没有生成转账凭证"), ui::vbInformation, kTransferTitle);
        return res;
    }
    writeGeneratedVoucher(sys, login, table, sign, run.coutsign_, rows);
    res.ran = true;
    res.lines = int(rows.size());
    return res;
}

void GeneratePLTransfer(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<PLItem>& ticked,
                        const QString& sign, const std::function<void(const QString&)>& progress)
{
    if (generateProfitLoss(sys, login, month, monthText, ticked, sign, progress).ran)
        handOverVouchTemp(sys, login, QStringLiteral("GL1510"));
}

} // namespace gl::transfer

/*
 * Values foreign-currency balances at the month's rate and books the gains and losses as one
 * voucher. exchangeItems finds the accounts and the posting account, exchangeTrial turns the
 * ticked accounts into trial rows, and exchangeVoucherLines turns those rows into the balanced
 * lines that writeExchangeVoucher stores. No state is kept between the calls, so the rows handed
 * to the writer alone decide the amounts. None of the other functions calls checkExchangeEntry, so
 * a caller has to run it before writing.
 */
#include "ExchangeGenerate.h"
#include "platform/ui/Captions.h"

#include "ClosingBalances.h"
#include "ScaledMath.h"
#include "TransferEngine.h"
#include "VouchTemp.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/TransferServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <cmath>

namespace gl::transfer {

namespace {


} // namespace

QString ExchTrialRow::rateText() const
{
    const qint64 unit = qint64(pow10(rateDecimals));
    // The sign is taken off first, because a negative remainder would spoil the decimals and a
    // rate such as -0.5 would lose its sign in the whole part.
    const qint64 a = rateScaled < 0 ? -rateScaled : rateScaled;
    QString t = QString::number(a / unit);
    // The remainder is padded to the full width: 70050 with 4 decimals leaves 50 and must read
    // 7.0050, not 7.50.
    if (rateDecimals > 0) t += QLatin1Char('.') + QString::number(a % unit).rightJustified(rateDecimals, QLatin1Char('0'));
    return rateScaled < 0 ? QLatin1Char('-') + t : t;
}

// Works to whole cents in a single division, so the result is rounded once; __int128 leaves room
// for products beyond 64 bits. Foreign 100.00 at 62345 with 4 decimals (6.2345) gives 62345 cents,
// 623.45, when multiplying. At 1250 (0.1250) a dividing currency gives 80000 cents, 800.00.
Money revalue(Money foreign, qint64 rateScaled, int rateDecimals, bool multiply)
{
    if (rateScaled == 0) return Money();
    constexpr int centRaw = int(Money::Scale / 100);
    const __int128 f = foreign.raw();
    __int128 cents;
    if (multiply) cents = divRound(f * rateScaled, pow10(rateDecimals) * centRaw);
    else cents = divRound(f * pow10(rateDecimals), __int128(rateScaled) * centRaw);
    return Money::fromRaw(int64_t(cents * centRaw));
}

QList<ExchItem> exchangeItems(SysObject& sys, QString* entry)
{
    const bool cus = sys.AccInfo().CusByAR, sup = sys.AccInfo().VenByAP;
    // The posting account and the revalued accounts come from one query. With CusByAR or VenByAP
    // off, accounts with bcus or bsup set are left out.
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT itrans, ccode, ccode_name, cexch_name, bproperty FROM code WHERE itrans = 5 OR (cexch_name IS NOT NULL"
                       " AND bexchange = 1 AND bend = 1 AND (? = 1 OR bcus = 0) AND (? = 1 OR bsup = 0)) ORDER BY ccode"),
        {cus ? 1 : 0, sup ? 1 : 0});
    QList<ExchItem> out;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The posting account is never offered for revaluation itself. entry stays untouched when
        // no account has the mark, and takes the last one in code order when several do.
        if (rs.integer("itrans") == int(AccountMark::ExchEntry)) {
            if (entry) *entry = rs.str("ccode");
            continue;
        }
        out << ExchItem{rs.str("ccode"), rs.str("ccode_name"), rs.str("cexch_name"), rs.integer("bproperty") != 0};
    }
    return out;
}

bool checkExchangeEntry(SysObject& sys, const QString& entry)
{
    auto refuse = [](const char* t) {
        ui::MsgBox(QString::fromUtf8(t), ui::vbCritical, kTransferTitle);
        return false;
    };
    if (entry.isEmpty()) return refuse("入账科目为空,不能进行结转");
    KmPro km;
    sys.GetKmPro(entry, km);
    // The balancing line of exchangeVoucherLines carries only a code, a digest and an amount, so
    // an account that needs auxiliary keys, a currency or a quantity could not be posted by it.
    if (!km.IsEnd) return refuse("入账科目为非末级,不能进行结转");
    if (km.IsAss) return refuse("入账科目带辅助账类,不能进行结转");
    if (!km.CurName.isEmpty()) return refuse("入账科目为外币科目,不能进行结转");
    if (!km.Unit.isEmpty()) return refuse("入账科目有数量,不能进行结转");
    return true;
}

QList<ExchTrialRow> exchangeTrial(SysObject& sys, int month, const QList<ExchItem>& ticked,
                                  const std::function<void(const QString&)>& progress)
{
    QList<ExchTrialRow> out;
    for (const ExchItem& it : ticked) {
        if (progress) progress(QStringLiteral("正在试算 ") + it.code + QStringLiteral(" 科目的汇兑损益"));
        KmPro km;
        sys.GetKmPro(it.code, km);
        ExchRec x;
        sys.GetCurrency(it.currency, x);
        // Bounds the power of ten used for scaling; a currency set to 12 decimals is valued with
        // 10.
        const int decimals = std::clamp(x.RateDecimals, 0, 10);
        const double rate = sys.ExchRate(it.currency, 3, month);
        // From here on the rate is an exact integer. Rounding, not truncating, keeps 6.2345 at
        // 62345 even if its binary form lies slightly below.
        const qint64 scaled = std::llround(rate * double(pow10(decimals)));
        QList<Closing> balances;
        // An account split by key gives one trial row per key combination, any other at most one
        // row.
        const bool byKey = splitsByKey(sys, it.code);
        if (byKey) balances = closingsByKey(sys, it.code, month);
        else {
            // An account without a balance row of the month has nothing to revalue.
            Closing c;
            const bool hasRow = sys.AccConn()
                                    ->scalar(QStringLiteral("SELECT count(*) FROM GL_accsum WHERE ccode = ? AND iperiod = ?"),
                                             {it.code, month})
                                    .toInt()
                                > 0;
            if (hasRow && accountClosing(sys, it.code, month, c)) balances << c;
        }
        for (const Closing& c : balances) {
            ExchTrialRow r;
            r.code = it.code;
            r.name = it.name;
            r.assType = GetAssTypeName(km);
            r.debitNature = it.debitNature;
            r.dept = c.keys.dept, r.person = c.keys.person, r.cus = c.keys.cus, r.sup = c.keys.sup, r.item = c.keys.item;
            r.itemClass = c.keys.itemClass;
            QStringList codes, names;
            // Codes and names are appended together, so the nth entry of assCode belongs to the
            // nth of assName, in the order department, person, customer, supplier, item.
            auto key = [&](const QString& code, const QString& name) {
                if (code.isEmpty()) return;
                codes << code;
                names << name;
            };
            if (!r.dept.isEmpty()) {
                DeptRec d;
                sys.GetDept(r.dept, d);
                key(r.dept, d.Name);
            }
            if (!r.person.isEmpty()) {
                PersonRec p;
                sys.GetPerson(r.person, p);
                key(r.person, p.Name);
            }
            if (!r.cus.isEmpty()) {
                CusRec cr;
                sys.GetCus(r.cus, cr);
                key(r.cus, cr.Name);
            }
            if (!r.sup.isEmpty()) {
                VenRec v;
                sys.GetVen(r.sup, v);
                key(r.sup, v.Name);
            }
            if (!r.item.isEmpty()) {
                ItemRec i;
                sys.GetItem(r.itemClass, r.item, i);
                key(r.item, i.Name);
            }
            r.assCode = codes.join(QLatin1Char(','));
            r.assName = names.join(QLatin1Char(','));
            // Old balances are seen from the account's normal side.
            r.localOld = it.debitNature ? c.amt : -c.amt;
            r.foreignOld = it.debitNature ? c.fc : -c.fc;
            r.rateScaled = scaled;
            r.rateDecimals = decimals;
            r.adjusted = revalue(r.foreignOld, scaled, decimals, x.Multiply);
            // Positive means the balance grows on its own side. A credit account with foreign
            // 100.00 booked at 700.00 and a rate of 7.1 gives 710.00 - 700.00 = 10.00, which
            // exchangeVoucherLines puts on the credit side.
            r.difference = r.adjusted - r.localOld;
            out << r;
        }
    }
    return out;
}

std::vector<OneTempRow> exchangeVoucherLines(const QList<ExchTrialRow>& rows, const QString& entry)
{
    std::vector<OneTempRow> out;
    Money debit, credit;
    for (const ExchTrialRow& r : rows) {
        if (r.difference.isZero()) continue;
        OneTempRow l;
        l.ccode = r.code;
        l.cdigest = QStringLiteral("汇兑损益结转");
        l.cdept_id = r.dept, l.cperson_id = r.person, l.ccus_id = r.cus, l.csup_id = r.sup, l.citem_id = r.item;
        l.citem_class = r.itemClass;
        // A gain raises the balance on the account's own side.
        const bool onDebit = r.debitNature == !r.difference.isNegative();
        (onDebit ? l.md : l.mc) = r.difference.abs();
        // Only one side of the fresh line was set, so both can be added without a test.
        debit += l.md;
        credit += l.mc;
        out.push_back(l);
    }
    // The posting account takes the net of all lines: debits of 10.00 and credits of 25.00 give it
    // a debit of 15.00. Equal sides need no such line.
    if (debit != credit) {
        OneTempRow l;
        l.ccode = entry;
        l.cdigest = QStringLiteral("汇兑损益结转");
        if (credit >= debit) l.md = credit - debit;
        else l.mc = debit - credit;
        out.push_back(l);
    }
    return out;
}

bool writeExchangeVoucher(SysObject& sys, LoginObject* login, const QList<ExchTrialRow>& rows, const QString& entry,
                          const std::function<void(const QString&)>& progress)
{
    const QString table = prepareVouchTemp(sys);
    const std::vector<OneTempRow> lines = exchangeVoucherLines(rows, entry);
    // Empty only when every difference is zero, since the balancing line cannot arise without
    // other lines.
    if (lines.empty()) {
        ui::MsgBox(QStringLiteral("没有生成汇兑损益转账凭证"), ui::vbInformation, kTransferTitle);
        return false;
    }
    // Without a stored definition the voucher gets an empty sign.
    const std::optional<ExchangeDef> def = readExchange(*sys.AccConn());
    writeGeneratedVoucher(sys, login, table, def ? def->sign : QString(), QStringLiteral("汇兑损益"), lines, [&progress](int n) {
        if (progress) progress(QStringLiteral("正在生成汇兑损益凭证的第 ") + QString::number(n) + QStringLiteral(" 条分录"));
    });
    return true;
}

} // namespace gl::transfer

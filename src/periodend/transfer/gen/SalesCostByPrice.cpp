#include "SalesCostByPrice.h"
#include "platform/ui/Captions.h"

#include "SalesCostGenerate.h"
#include "ScaledMath.h"
#include "VouchTemp.h"
#include "periodend/transfer/def/SalesCostCheck.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <algorithm>
#include <cmath>

namespace gl::transfer {

namespace {


bool fail(const QString& text, int style)
{
    ui::MsgBox(text, style, kTransferTitle);
    return false;
}

Money cents(Money m)
{
    constexpr int centRaw = int(Money::Scale / 100);
    return Money::fromRaw(int64_t(divRound(m.raw(), centRaw) * centRaw));
}

// A stored balance seen from the account's natural side.
Money natural(Money m, const QString& dir, bool debitNature)
{
    return dir == (debitNature ? QStringLiteral("借") : QStringLiteral("贷")) ? m : -m;
}

} // namespace

void splitRateFormula(const QString& formula, QString& left, QString& op, QString& right)
{
    qsizetype at = formula.indexOf(QLatin1Char('-'));
    if (at < 0) at = formula.indexOf(QLatin1Char('+'));
    if (at < 0) {
        left = formula, op = QStringLiteral("+"), right.clear();
        return;
    }
    left = formula.left(at);
    op = formula.mid(at, 1);
    right = formula.mid(at + 1);
}

QString SjRunDef::formulaText() const
{
    auto side = [](const QString& a, const QString& op, const QString& b) { return a + (b.isEmpty() ? QString() : op + b); };
    return QLatin1Char('(') + side(gsA, OpUp, gsB) + QStringLiteral(")/(") + side(gsC, OpDown, gsD) + QLatin1Char(')');
}

DifferenceRate::DifferenceRate(SysObject& sys, const SjRunDef& def, int start, int end) : sys_(sys), def_(def), start_(start), end_(end) {}

Money DifferenceRate::GetSjData(int term, const QString& code, const SjKey* key)
{
    const QString* texts[4] = {&def_.gsA, &def_.gsB, &def_.gsC, &def_.gsD};
    const QString& text = *texts[std::clamp(term, 1, 4) - 1];
    if (text.isEmpty()) return Money();
    const QString ending = text.right(4);
    DbConnection& c = *sys_.AccConn();
    const bool debitNature = c.scalar(QStringLiteral("SELECT bproperty FROM code WHERE ccode = ?"), {code}).toInt() != 0;
    QVariantList p{code};
    QString table = QStringLiteral("GL_accsum"), keys, order = QStringLiteral("ccode, iperiod");
    const bool balance = ending == QStringLiteral("期初余额") || ending == QStringLiteral("期末余额");
    if (key) {
        table = QStringLiteral("GL_accass");
        order = QStringLiteral("ccode, citem_class, citem_id, cdept_id, iperiod");
        const std::pair<const char*, QString> cols[3] = {{"citem_class", key->itemClass}, {"citem_id", key->item}, {"cdept_id", key->dept}};
        for (const auto& [col, v] : cols) {
            if (!v.isEmpty()) {
                keys += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(col));
                p << v;
            } else if (!balance) {
                // A sum over months takes the rows without that key only.
                keys += QStringLiteral(" AND %1 IS NULL").arg(QString::fromLatin1(col));
            }
        }
    }
    if (balance) {
        const bool opening = ending == QStringLiteral("期初余额");
        p << (opening ? start_ : end_);
        DbQuery q = c.query(QStringLiteral("SELECT cbegind_c, mb, cendd_c, me FROM %1 WHERE ccode = ?%2 AND iperiod = ? ORDER BY %3")
                                .arg(table, keys, order),
                            p);
        if (!q.next()) return Money();
        return opening ? natural(q.money(QStringLiteral("mb")), q.str(QStringLiteral("cbegind_c")), debitNature)
                       : natural(q.money(QStringLiteral("me")), q.str(QStringLiteral("cendd_c")), debitNature);
    }
    p << start_ << end_;
    DbQuery q = c.query(QStringLiteral("SELECT SUM(md) AS md, SUM(mc) AS mc FROM %1 WHERE ccode = ?%2 AND iperiod >= ? AND iperiod <= ?")
                            .arg(table, keys),
                        p);
    if (!q.next()) return Money();
    const Money md = q.money(QStringLiteral("md")), mc = q.money(QStringLiteral("mc"));
    if (ending == QStringLiteral("本期借方")) return md;
    if (ending == QStringLiteral("本期贷方")) return mc;
    return debitNature ? md - mc : mc - md;
}

RateValues DifferenceRate::CalcCyLv(const QString& diffCode, const QString& stockCode, const SjKey* key)
{
    RateValues v;
    v.terms[0] = GetSjData(1, diffCode, key);
    v.terms[1] = GetSjData(2, diffCode, key);
    v.terms[2] = GetSjData(3, stockCode, key);
    v.terms[3] = GetSjData(4, stockCode, key);
    const Money num = def_.OpUp == QStringLiteral("+") ? v.terms[0] + v.terms[1] : v.terms[0] - v.terms[1];
    const Money den = def_.OpDown == QStringLiteral("+") ? v.terms[2] + v.terms[3] : v.terms[2] - v.terms[3];
    if (den.isZero()) return v;
    const __int128 n = num.raw() < 0 ? -__int128(num.raw()) : __int128(num.raw());
    const __int128 d = den.raw() < 0 ? -__int128(den.raw()) : __int128(den.raw());
    v.rate = qint64(divRound(n * pow10(kRateDecimals), d));
    return v;
}

Money differenceAmount(Money balance, qint64 rate)
{
    constexpr int centRaw = int(Money::Scale / 100);
    return Money::fromRaw(int64_t(divRound(__int128(cents(balance).raw()) * rate, pow10(kRateDecimals) * centRaw) * centRaw));
}

QString SjTrialRow::rateText() const
{
    // rate × 100: millionths read at four decimals.
    return scaledText(rate, kRateDecimals - 2);
}

bool GenerateSalesCostByPrice(SysObject& sys, int start, int end, const QString& endText, SjRun& run,
                              const std::function<void(const QString&)>& progress)
{
    run = SjRun{};
    DbConnection& c = *sys.AccConn();
    if (!salesMonthsOk(sys, start, end, endText)) return false;

    SjRunDef& d = run.def;
    {
        DbQuery q = c.query(QStringLiteral("SELECT csign, cformula_f, ctext, cdigest, cformula, cformula_s FROM GL_bautotran"
                                           " WHERE itype = 60 AND ctran_id = '1' AND inid = 1"));
        if (!q.next()) return fail(QStringLiteral("没有定义售价(计划价)销售成本结转"), ui::vbInformation);
        const QString lead = QStringLiteral("没有定义售价(计划价)销售成本结转");
        if ((d.sign = q.str(QStringLiteral("csign"))).isEmpty()) return fail(lead + QStringLiteral("的凭证类别"), ui::vbInformation);
        if ((d.priceMethod = q.str(QStringLiteral("cformula_f"))).isEmpty())
            return fail(lead + QStringLiteral("的差额计算方法"), ui::vbInformation);
        if ((d.rateMethod = q.str(QStringLiteral("ctext"))).isEmpty()) return fail(lead + QStringLiteral("差额率计算方法"), ui::vbInformation);
        if ((d.monthEnd = q.str(QStringLiteral("cdigest"))).isEmpty())
            return fail(lead + QStringLiteral("的月末结转方法"), ui::vbInformation);
        const QString up = q.str(QStringLiteral("cformula")), down = q.str(QStringLiteral("cformula_s"));
        if (up.isEmpty() || down.isEmpty()) return fail(lead + QStringLiteral("的差额率计算公式"), ui::vbInformation);
        splitRateFormula(up, d.gsA, d.OpUp, d.gsB);
        splitRateFormula(down, d.gsC, d.OpDown, d.gsD);
    }
    const bool selling = d.selling();

    // Role accounts: 2, (3), 4, 6 in this order, one row each.
    {
        DbQuery q = c.query(QStringLiteral("SELECT ccode, itrans FROM code WHERE itrans >= 2 AND itrans <= 6 AND itrans <> 5%1"
                                           " ORDER BY itrans, ccode")
                                .arg(selling ? QString() : QStringLiteral(" AND itrans <> 3")));
        struct Want {
            int mark;
            QString* code;
            const char* missing;
        };
        const QList<Want> wants = selling ? QList<Want>{{2, &run.stock, "库存商品科目没定义,请执行定义"},
                                                        {3, &run.revenue, "商品销售收入科目没定义,请执行定义"},
                                                        {4, &run.cost, "商品销售成本科目没定义,请执行定义"},
                                                        {6, &run.diff, "差异科目没定义,请执行定义"}}
                                          : QList<Want>{{2, &run.stock, "库存商品科目没定义,请执行定义"},
                                                        {4, &run.cost, "商品销售成本科目没定义,请执行定义"},
                                                        {6, &run.diff, "差异科目没定义,请执行定义"}};
        bool first = true;
        for (const Want& w : wants) {
            const bool has = q.next();
            if (!has && first) return fail(QStringLiteral("售价(计划价)销售成本结转没定义,请执行定义"), ui::vbInformation);
            first = false;
            if (!has || q.integer(QStringLiteral("itrans")) != w.mark) return fail(QString::fromUtf8(w.missing), ui::vbInformation);
            *w.code = q.str(QStringLiteral("ccode"));
        }
    }

    // Distinct roles.
    struct Pair {
        const QString *a, *b;
        bool sellingOnly;
        const char* text;
    };
    const Pair pairs[] = {{&run.revenue, &run.stock, true, "库存商品科目、商品销售收入科目"},
                          {&run.cost, &run.stock, false, "库存商品科目、商品销售成本科目"},
                          {&run.diff, &run.stock, false, "库存商品科目、差异科目"},
                          {&run.cost, &run.revenue, true, "商品销售收入科目、商品销售成本科目"},
                          {&run.diff, &run.revenue, true, "商品销售收入科目、差异科目"},
                          {&run.diff, &run.cost, false, "商品销售成本科目、差异科目"}};
    for (const Pair& p : pairs)
        if ((selling || !p.sellingOnly) && *p.a == *p.b)
            return fail(QStringLiteral("定义不正确,") + QString::fromUtf8(p.text) + QStringLiteral("不能相同"), ui::vbCritical);

    const QString codes[4] = {run.stock, run.revenue, run.cost, run.diff};
    QString shapeText;
    switch (sjShape(c, codes, selling, shapeText)) {
    case SjShapeFault::Empty: return fail(QStringLiteral("科目为空"), ui::vbCritical);
    case SjShapeFault::Size:
        return fail(selling ? QStringLiteral("定义不正确,库存商品科目、商品销售收入科目、商品销售成本科目、差异科目的科目结构不同")
                            : QStringLiteral("定义不正确,库存商品科目、商品销售成本科目、差异科目的科目结构不同"),
                    ui::vbCritical);
    case SjShapeFault::Position: return fail(shapeText, ui::vbCritical);
    case SjShapeFault::None: break;
    }

    SignRec sign;
    sys.GetSign(d.sign, sign);
    auto acct = [&sys](const QString& code) { return code.isEmpty() ? QString() : sys.KmName(code) + QLatin1Char('(') + code + QLatin1Char(')'); };
    run.labels[0] = QLatin1Char('(') + d.sign + QLatin1Char(')') + sign.Name;
    run.labels[1] = acct(run.stock);
    run.labels[2] = selling ? acct(run.revenue) : QString();
    run.labels[3] = acct(run.diff);
    run.labels[4] = d.priceMethod;
    run.labels[5] = d.rateMethod;
    run.labels[6] = d.monthEnd;
    run.labels[7] = d.formulaText();

    const QList<CodeRow> stock = accountSubtree(c, run.stock, true), cost = accountSubtree(c, run.cost, true),
                         diff = accountSubtree(c, run.diff, true), revenue = selling ? accountSubtree(c, run.revenue, true) : QList<CodeRow>{};
    if (stock.isEmpty() || cost.isEmpty() || diff.isEmpty() || (selling && revenue.isEmpty()))
        return fail(QStringLiteral("没有可生成的记录"), ui::vbInformation);

    DifferenceRate rater(sys, d, start, end);
    RateValues values;
    QString cachedPair;
    auto parent = [&sys](const CodeRow& r) { return r.grade > 1 ? r.code.left(sys.GradeLen(r.grade - 2)) : r.code; };
    for (qsizetype k = 0; k < stock.size() && k < cost.size() && k < diff.size(); ++k) {
        if (selling && k >= revenue.size()) break;
        const CodeRow &S = stock[k], &C = cost[k], &D = diff[k];
        const CodeRow& base = selling ? revenue[k] : C;
        if (progress) progress(QStringLiteral("正在计算 ") + C.code + QStringLiteral(" 科目的售价(计划价)销售成本"));
        SjTrialRow proto;
        proto.costCode = C.code, proto.costName = C.name, proto.costCur = C.currency, proto.unit = S.unit;
        proto.diffCode = D.code, proto.diffName = D.name, proto.diffCur = D.currency;
        proto.stockCode = S.code, proto.stockName = S.name, proto.stockCur = S.currency;
        auto finish = [&](SjTrialRow& r, const RateValues& v) {
            r.rate = v.rate;
            for (int i = 0; i < 4; ++i) r.terms[i] = v.terms[i];
            r.balance = cents(r.balance);
            r.difference = differenceAmount(r.balance, r.rate);
            r.cost = d.transferCost() ? r.balance - r.difference : r.difference;
            run.rows << r;
        };
        if (!C.dept && !C.item) {
            DbQuery q = c.query(QStringLiteral("SELECT cendd_c, me, nc_s FROM GL_accsum WHERE ccode = ? AND iperiod = ?"), {base.code, end});
            if (!q.next() || q.money(QStringLiteral("me")).isZero()) continue;
            SjTrialRow r = proto;
            r.balance = natural(q.money(QStringLiteral("me")), q.str(QStringLiteral("cendd_c")), base.debitNature);
            if (selling) r.hasQty = true, r.qty = q.dbl(QStringLiteral("nc_s"));
            const QString dc = d.combined() ? parent(D) : D.code, sc = d.combined() ? parent(S) : S.code;
            const QString pair = dc + QLatin1Char('|') + sc;
            if (pair != cachedPair) {
                values = rater.CalcCyLv(dc, sc, nullptr);
                cachedPair = pair;
            }
            finish(r, values);
            continue;
        }
        QVariantList p{end, end, base.code};
        QString months = QStringLiteral("iperiod = ?");
        if (selling) months = QStringLiteral("iperiod >= ? AND iperiod <= ?"), p << start << end;
        else p << end;
        const QString dc = base.dept ? QStringLiteral("cdept_id IS NOT NULL") : QStringLiteral("cdept_id IS NULL");
        const QString ic = base.item && !base.itemClass.isEmpty() ? QStringLiteral("citem_id IS NOT NULL AND citem_class IS NOT NULL")
                                                                  : QStringLiteral("citem_id IS NULL AND citem_class IS NULL");
        DbQuery q = c.query(QStringLiteral("SELECT cdept_id, citem_class, citem_id, MAX(CASE WHEN iperiod = ? THEN cendd_c ELSE '' END) AS lcendd_c,"
                                           " SUM(CASE WHEN iperiod = ? THEN me ELSE 0 END) AS lme, SUM(nc_s) AS sumnc FROM GL_accass"
                                           " WHERE ccode = ? AND %1 AND %2 AND %3 AND ccus_id IS NULL AND csup_id IS NULL"
                                           " AND cperson_id IS NULL AND me <> 0 GROUP BY ccode, cdept_id, citem_id, citem_class"
                                           " ORDER BY cdept_id, citem_id")
                                .arg(months, dc, ic),
                            p);
        bool any = false;
        RateValues leafValues;
        while (q.next()) {
            if (!any) {
                any = true;
                run.anyDept = run.anyDept || C.dept;
                run.anyItem = run.anyItem || C.item;
                if (d.combined()) {
                    leafValues = rater.CalcCyLv(D.code, S.code, nullptr);
                    cachedPair.clear();
                }
            }
            SjTrialRow r = proto;
            r.auxRow = true;
            r.dept = q.str(QStringLiteral("cdept_id"));
            if (!r.dept.isEmpty()) {
                DeptRec dr;
                sys.GetDept(r.dept, dr);
                r.deptName = dr.Name;
            }
            r.item = q.str(QStringLiteral("citem_id"));
            r.itemClass = q.str(QStringLiteral("citem_class"));
            if (!r.item.isEmpty()) {
                ItemRec ir;
                sys.GetItem(r.itemClass, r.item, ir);
                r.itemName = ir.Name;
            }
            r.balance = natural(q.money(QStringLiteral("lme")), q.str(QStringLiteral("lcendd_c")), base.debitNature);
            if (selling) r.hasQty = true, r.qty = q.dbl(QStringLiteral("sumnc"));
            if (!d.combined()) {
                const SjKey key{r.itemClass, r.item, r.dept};
                leafValues = rater.CalcCyLv(D.code, S.code, &key);
                cachedPair.clear();
            }
            finish(r, leafValues);
        }
    }
    if (progress) progress(QString());
    return true;
}

std::vector<OneTempRow> sjVoucherLines(SysObject& sys, const SjRunDef& def, const QList<SjTrialRow>& rows, const QString& digest)
{
    std::vector<OneTempRow> out;
    const int qd = std::clamp(sys.AccInfo().QtyDecimals, 0, 9);
    const double qUnit = std::pow(10.0, qd);
    for (const SjTrialRow& r : rows) {
        const double qty = r.hasQty ? std::round(r.qty * qUnit) / qUnit : 0;
        auto line = [&](const QString& code, const QString& cur, Money amt, bool debit) {
            OneTempRow l;
            l.ccode = code;
            l.cexch_name = cur;
            l.cdigest = digest;
            l.cdept_id = r.dept;
            l.citem_id = r.item;
            l.citem_class = r.itemClass;
            (debit ? l.md : l.mc) = amt;
            (debit ? l.nd_s : l.nc_s) = qty;
            out.push_back(l);
        };
        if (def.transferCost()) {
            if (r.balance.isZero()) continue;
            if (!r.cost.isZero()) line(r.costCode, r.costCur, r.cost, true);
            if (!r.difference.isZero()) line(r.diffCode, r.diffCur, r.difference, true);
            line(r.stockCode, r.stockCur, r.balance, false);
        } else {
            if (r.difference.isZero()) continue;
            line(r.diffCode, r.diffCur, r.difference, true);
            line(r.costCode, r.costCur, r.difference, false);
        }
    }
    return out;
}

bool writeSjVoucher(SysObject& sys, LoginObject* login, const SjRunDef& def, const QList<SjTrialRow>& rows, const QString& digest,
                    const std::function<void(const QString&)>& progress)
{
    const QString table = prepareVouchTemp(sys);
    const std::vector<OneTempRow> lines = sjVoucherLines(sys, def, rows, digest);
    if (lines.empty()) {
        newOutsideNumber(sys, login);
        ui::MsgBox(QStringLiteral("没有生成售价(计划价)销售成本转账凭证"), ui::vbInformation, kTransferTitle);
        return false;
    }
    writeGeneratedVoucher(sys, login, table, def.sign, def.priceMethod + QStringLiteral("销售成本"), lines, lineProgress(progress));
    return true;
}

} // namespace gl::transfer

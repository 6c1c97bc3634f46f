#include "SalesCostGenerate.h"
#include "platform/ui/Captions.h"

#include "ExchangeGenerate.h"
#include "ScaledMath.h"
#include "VouchTemp.h"
#include "periodend/transfer/def/SalesCostCheck.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <algorithm>
#include <cmath>

namespace gl::transfer {

namespace {


int failSalesCostGenerate(const QString& text, int style)
{
    ui::MsgBox(text, style, kTransferTitle);
    return 0;
}

// Key columns: "col IS NULL" for an empty value, else "col = ?" with the value appended.
QString keyCond(const char* col, const QString& v, QVariantList& params)
{
    if (v.isEmpty()) return QString::fromLatin1(col) + QStringLiteral(" IS NULL");
    params << v;
    return QString::fromLatin1(col) + QStringLiteral(" = ?");
}

struct StockBal {
    bool found = false;
    qint64 qty = 0;
    Money amt, fc;
};

StockBal stockFrom(DbQuery& q)
{
    StockBal b;
    if (!q.next()) return b;
    b.found = true;
    const bool credit = q.str(QStringLiteral("cendd_c")) == QStringLiteral("贷");
    b.qty = qtyScaled(q.dbl(QStringLiteral("ne_s")));
    b.amt = q.money(QStringLiteral("me"));
    b.fc = q.money(QStringLiteral("me_f"));
    if (credit) b.qty = -b.qty, b.amt = -b.amt, b.fc = -b.fc;
    return b;
}

} // namespace

qint64 qtyScaled(double q) { return std::llround(q * double(pow10(kQtyDecimals))); }

QString scaledFixed(qint64 v, int decimals)
{
    const qint64 unit = qint64(pow10(decimals));
    const qint64 a = v < 0 ? -v : v;
    QString t = QString::number(a / unit);
    if (decimals > 0) t += QLatin1Char('.') + QString::number(a % unit).rightJustified(decimals, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + t : t;
}

QString scaledText(qint64 v, int decimals)
{
    QString t = scaledFixed(v, decimals);
    if (decimals > 0) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

SalesCostRoles salesCostRoles(DbConnection& c)
{
    SalesCostRoles r;
    DbQuery q = c.query(QStringLiteral("SELECT ccode, itrans FROM code WHERE itrans >= 2 AND itrans <= 4 ORDER BY itrans, ccode"));
    QString* roleOf[3] = {&r.stock, &r.revenue, &r.cost};
    int n = 0;
    while (q.next()) {
        if (n >= 3 || q.integer(QStringLiteral("itrans")) != n + 2) return SalesCostRoles{};
        *roleOf[n++] = q.str(QStringLiteral("ccode"));
    }
    r.ok = n == 3;
    return r;
}

QList<SalesCostItem> salesCostItems(DbConnection& c, const SalesCostRoles& roles)
{
    QList<SalesCostItem> out;
    if (!roles.ok) return out;
    const QList<CodeRow> cost = accountSubtree(c, roles.cost, true), stock = accountSubtree(c, roles.stock, true);
    if (accountSubtree(c, roles.revenue).isEmpty()) return out;
    for (const CodeRow& k : cost)
        out << SalesCostItem{k.code, k.name, {}, {}, k.dept, k.item && !k.itemClass.isEmpty()};
    for (int i = 0; i < out.size() && i < stock.size(); ++i) {
        out[i].unit = stock[i].unit;
        out[i].currency = stock[i].currency;
    }
    return out;
}

void valueSalesCostRow(SalesCostRow& r, bool onStockRule, bool keepNonPositive, Money stockForeign, bool multiply)
{
    const bool above = r.qtySold > r.stockQty;
    r.qtyOut = onStockRule && above ? r.stockQty : r.qtySold;
    r.marked = onStockRule && !keepNonPositive && above && r.stockQty <= 0;
    const bool foreign = !r.currency.isEmpty();
    const Money base = foreign ? stockForeign : r.stockAmount;
    const __int128 qUnit = pow10(kQtyDecimals), pUnit = pow10(r.priceDecimals);
    r.price = 0;
    if (r.stockQty != 0) {
        // |amount ÷ quantity| at the price decimals.
        const __int128 a = base.raw() < 0 ? -__int128(base.raw()) : __int128(base.raw());
        const __int128 q = r.stockQty < 0 ? -__int128(r.stockQty) : __int128(r.stockQty);
        r.price = qint64(divRound(a * qUnit * pUnit, q * Money::Scale));
    }
    // quantity × rounded price, to cents.
    constexpr int centRaw = int(Money::Scale / 100);
    const Money valued = Money::fromRaw(int64_t(divRound(__int128(r.qtyOut) * r.price * 100, qUnit * pUnit) * centRaw));
    if (!foreign) {
        r.amount = valued;
        return;
    }
    r.foreign = valued;
    r.amount = revalue(r.foreign, r.rate, r.rateDecimals, multiply);
}

bool salesMonthsOk(SysObject& sys, int start, int end, const QString& endText)
{
    if (end < start) return failSalesCostGenerate(QStringLiteral("结束月份不能小于开始月份"), ui::vbExclamation);
    return confirmUnposted(sys, end, endText);
}

bool GenerateSalesCost(SysObject& sys, int start, int end, const QString& endText, SalesCostRun& run,
                       const std::function<void(const QString&)>& progress)
{
    run = SalesCostRun{};
    DbConnection& c = *sys.AccConn();
    if (!salesMonthsOk(sys, start, end, endText)) return false;
    const SalesCostRoles roles = salesCostRoles(c);
    if (!roles.ok) return failSalesCostGenerate(QStringLiteral("没定义销售成本结转"), ui::vbExclamation);
    if (roles.revenue == roles.stock) return failSalesCostGenerate(QStringLiteral("定义不正确,库存商品科目、商品销售收入科目不能相同"), ui::vbCritical);
    if (roles.cost == roles.stock) return failSalesCostGenerate(QStringLiteral("定义不正确,库存商品科目、商品销售成本科目不能相同"), ui::vbCritical);
    if (roles.cost == roles.revenue) return failSalesCostGenerate(QStringLiteral("定义不正确,商品销售收入科目、商品销售成本科目不能相同"), ui::vbCritical);
    const QString shape = salesCostShape(c, roles.stock, roles.revenue, roles.cost, CheckSide::Generation);
    if (!shape.isEmpty()) return failSalesCostGenerate(shape, ui::vbCritical);
    const std::optional<SalesCostDef> def = readSalesCost(c);
    if (!def) return failSalesCostGenerate(QStringLiteral("没定义销售成本结转"), ui::vbExclamation);

    const QList<SalesCostItem> items = salesCostItems(c, roles);
    const QList<CodeRow> stock = accountSubtree(c, roles.stock, true), revenue = accountSubtree(c, roles.revenue, true);
    if (stock.isEmpty() || items.isEmpty() || revenue.isEmpty())
        return failSalesCostGenerate(QStringLiteral("没有可生成的记录"), ui::vbInformation);

    run.sign = def->sign;
    run.stock = roles.stock;
    run.revenue = roles.revenue;
    const bool onStock = !def->byRevenue;
    const int priceDecimals = std::clamp(sys.AccInfo().PriceDecimals, 0, 10);
    auto general = [](qint64 q) { return scaledText(q, kQtyDecimals); };

    for (int k = 0; k < stock.size() && k < revenue.size(); ++k) {
        const CodeRow& S = stock[k];
        const CodeRow& R = revenue[k];
        const SalesCostItem& it = items[std::min<qsizetype>(k, items.size() - 1)];
        if (progress) progress(QStringLiteral("正在计算 ") + it.costCode + QStringLiteral(" 科目的销售成本"));
        ExchRec x;
        qint64 rate = 0;
        int rateDecimals = 0;
        if (!S.currency.isEmpty()) {
            sys.GetCurrency(S.currency, x);
            rateDecimals = std::clamp(x.RateDecimals, 0, 10);
            const double r = sys.AccInfo().FixedRate ? sys.ExchRate(S.currency, 2, start)
                                                     : sys.ExchRate(S.currency, 1, sys.Periods().MonthDate(start - 1, 1));
            rate = std::llround(r * double(pow10(rateDecimals)));
        }
        struct Key {
            QString dept, item, itemClass;
            qint64 sold = 0;
            Money amount;
            StockBal bal;
        };
        QList<Key> keys;
        const bool byAux = it.dept || it.item;
        if (byAux) {
            QVariantList p{R.code, start, end};
            const QString dc = R.dept ? QStringLiteral("cdept_id IS NOT NULL") : QStringLiteral("cdept_id IS NULL");
            QString ic = QStringLiteral("citem_id IS NULL AND citem_class IS NULL");
            if (R.item) {
                ic = QStringLiteral("citem_id IS NOT NULL AND citem_class = ?");
                p << R.itemClass;
            }
            DbQuery q = c.query(QStringLiteral("SELECT cdept_id, citem_id, citem_class, SUM(nc_s) AS sl, SUM(mc) AS je FROM GL_accass"
                                               " WHERE ccode = ? AND iperiod >= ? AND iperiod <= ? AND %1 AND %2 AND ccus_id IS NULL"
                                               " AND csup_id IS NULL AND cperson_id IS NULL GROUP BY cdept_id, citem_id, citem_class"
                                               " ORDER BY cdept_id, citem_id, citem_class")
                                    .arg(dc, ic),
                                p);
            while (q.next()) {
                Key key;
                key.dept = q.str(QStringLiteral("cdept_id"));
                key.item = q.str(QStringLiteral("citem_id"));
                key.itemClass = q.str(QStringLiteral("citem_class"));
                key.sold = qtyScaled(q.dbl(QStringLiteral("sl")));
                key.amount = q.money(QStringLiteral("je"));
                keys << key;
            }
            for (Key& key : keys) {
                QVariantList sp{S.code};
                const QString cond = keyCond("citem_class", key.itemClass, sp) + QStringLiteral(" AND ") +
                                     keyCond("citem_id", key.item, sp) + QStringLiteral(" AND ") + keyCond("cdept_id", key.dept, sp);
                sp << end;
                DbQuery sq = c.query(QStringLiteral("SELECT cendd_c, me, me_f, ne_s FROM GL_accass WHERE ccode = ? AND %1 AND iperiod = ?"
                                                    " ORDER BY ccode, citem_class, citem_id, cdept_id, iperiod")
                                         .arg(cond),
                                     sp);
                key.bal = stockFrom(sq);
            }
        } else {
            Key key;
            DbQuery q = c.query(QStringLiteral("SELECT SUM(nc_s) AS sl, SUM(mc) AS je FROM GL_accsum WHERE ccode = ? AND iperiod >= ?"
                                               " AND iperiod <= ?"),
                                {R.code, start, end});
            if (q.next()) {
                key.sold = qtyScaled(q.dbl(QStringLiteral("sl")));
                key.amount = q.money(QStringLiteral("je"));
            }
            DbQuery sq = c.query(QStringLiteral("SELECT cendd_c, me, me_f, ne_s FROM GL_accsum WHERE ccode = ? AND iperiod = ?"),
                                 {S.code, end});
            key.bal = stockFrom(sq);
            keys << key;
        }
        for (const Key& key : keys) {
            if (!key.bal.found) continue;
            SalesCostRow r;
            r.costCode = it.costCode;
            r.costName = it.costName;
            r.unit = it.unit;
            r.currency = it.currency;
            r.stockCode = S.code;
            r.stockName = S.name;
            if (byAux && !key.dept.isEmpty()) {
                DeptRec d;
                sys.GetDept(key.dept, d);
                r.dept = key.dept;
                r.deptName = d.Name;
            }
            if (byAux && !key.item.isEmpty() && !key.itemClass.isEmpty()) {
                ItemRec i;
                sys.GetItem(key.itemClass, key.item, i);
                r.item = key.item;
                r.itemName = i.Name;
                r.itemClass = key.itemClass;
            }
            r.qtySold = key.sold;
            r.salesAmount = key.amount;
            r.stockQty = key.bal.qty;
            r.stockAmount = key.bal.amt;
            r.priceDecimals = priceDecimals;
            r.rate = rate;
            r.rateDecimals = rateDecimals;
            const bool above = r.qtySold > r.stockQty;
            const bool silent = onStock && !def->stockBalance && r.stockQty <= 0;
            if (above && !silent) {
                QString keyLine;
                if (it.item && !r.item.isEmpty()) keyLine = QStringLiteral("项目：") + r.itemName + QLatin1Char('(') + r.item + QStringLiteral(")\r");
                else if (it.dept && !r.dept.isEmpty())
                    keyLine = QStringLiteral("部门：") + r.deptName + QLatin1Char('(') + r.dept + QStringLiteral(")\r");
                const QString ask = keyLine + QStringLiteral("收入科目(") + R.code + QStringLiteral(")贷方数量(") + general(r.qtySold) +
                                    QStringLiteral(") > 库存科目(") + S.code + QStringLiteral(")期末数量余额(") + general(r.stockQty) +
                                    QStringLiteral(")\n是否继续结转?");
                if (ui::MsgBox(ask, ui::vbQuestion | ui::vbYesNo, kTransferTitle) != ui::vbYes) {
                    run = SalesCostRun{};
                    return false;
                }
            }
            valueSalesCostRow(r, onStock, def->stockBalance, key.bal.fc, x.Multiply);
            run.anyDept = run.anyDept || it.dept;
            run.anyItem = run.anyItem || it.item;
            run.anyForeign = run.anyForeign || !r.currency.isEmpty();
            run.rows << r;
        }
    }
    if (progress) progress(QString());
    return true;
}

QString salesCostDigest(const QString& startText, const QString& endText, const QString& word)
{
    const QString tail = word + QStringLiteral("销售成本结转");
    return startText == endText ? startText + tail : startText + QStringLiteral("至") + endText + tail;
}

std::vector<OneTempRow> salesCostVoucherLines(const QList<SalesCostRow>& rows, const QString& digest)
{
    std::vector<OneTempRow> out;
    for (const SalesCostRow& r : rows) {
        if (r.amount.isZero() || r.marked) continue;
        const bool foreign = !r.currency.isEmpty();
        const double rate = double(r.rate) / double(pow10(r.rateDecimals));
        const double qty = double(r.qtyOut) / double(pow10(kQtyDecimals));
        OneTempRow cr;
        cr.ccode = r.stockCode;
        cr.cexch_name = r.currency;
        cr.cdigest = digest;
        cr.cdept_id = r.dept;
        cr.citem_id = r.item;
        cr.citem_class = r.itemClass;
        cr.mc = r.amount;
        cr.mc_f = r.foreign;
        cr.nfrat = foreign ? rate : 0;
        cr.nc_s = qty;
        OneTempRow dr = cr;
        dr.ccode = r.costCode;
        dr.mc = dr.mc_f = Money();
        dr.nc_s = 0;
        dr.md = r.amount;
        dr.md_f = r.foreign;
        dr.nd_s = qty;
        out.push_back(cr);
        out.push_back(dr);
    }
    return out;
}

bool writeSalesCostVoucher(SysObject& sys, LoginObject* login, const QString& sign, const QList<SalesCostRow>& rows,
                           const QString& digest, const std::function<void(const QString&)>& progress)
{
    const QString table = prepareVouchTemp(sys);
    const std::vector<OneTempRow> lines = salesCostVoucherLines(rows, digest);
    if (lines.empty()) {
        // The number is drawn all the same, as every OK does.
        newOutsideNumber(sys, login);
        ui::MsgBox(QStringLiteral("没有生成销售成本转账凭证"), ui::vbInformation, kTransferTitle);
        return false;
    }
    writeGeneratedVoucher(sys, login, table, sign, QStringLiteral("销售成本"), lines, lineProgress(progress));
    return true;
}

} // namespace gl::transfer

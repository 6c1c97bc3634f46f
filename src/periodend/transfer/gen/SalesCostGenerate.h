#pragma once
// Sales-cost transfer: for every commodity kept as a leaf under the stock account, the cost of
// the goods sold over a range of months (quantity sold on the revenue leaf's credit side,
// valued at the stock's average unit price), and the voucher crediting stock and debiting
// cost with it.
#include "TransferEngine.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace gl {
class DbConnection;
class LoginObject;
class SysObject;
}

namespace gl::transfer {

// Stock, revenue and cost role accounts (marks 2, 3, 4); ok only when each mark is on exactly
// one account.
struct SalesCostRoles {
    QString stock, revenue, cost;
    bool ok = false;
};
SalesCostRoles salesCostRoles(DbConnection& c);

// One item of the generation window: a cost leaf with the unit and currency of the stock leaf
// at the same place.
struct SalesCostItem {
    QString costCode, costName, unit, currency;
    bool dept = false, item = false; // the cost leaf keeps departments / projects (with a class)
};
QList<SalesCostItem> salesCostItems(DbConnection& c, const SalesCostRoles& roles);

// Quantities are kept exactly as scaled integers of this many decimals.
constexpr int kQtyDecimals = 6;
qint64 qtyScaled(double q);
// A scaled quantity or price as the shortest plain text ("30", "2.5", "-5").
QString scaledText(qint64 v, int decimals);
// The same with every decimal ("20.00").
QString scaledFixed(qint64 v, int decimals);

// One row of the sales-cost list.
struct SalesCostRow {
    QString costCode, costName, unit, dept, deptName, item, itemName, itemClass;
    QString stockCode, stockName, currency;
    qint64 qtySold = 0;   // scaled (kQtyDecimals)
    Money salesAmount;
    qint64 stockQty = 0;  // scaled, signed
    Money stockAmount;    // signed
    qint64 qtyOut = 0;    // scaled: quantity to transfer
    qint64 price = 0;     // average unit price scaled by priceDecimals; 0 = none
    int priceDecimals = 2;
    Money foreign;        // foreign amount to transfer (currency rows)
    qint64 rate = 0;      // rate scaled by rateDecimals (currency rows)
    int rateDecimals = 0;
    Money amount;         // amount to transfer
    bool marked = false;  // "不转"
};

// The quantity to transfer and the amount of a row from its stock and sales figures: price
// = |stock amount ÷ stock quantity| rounded to priceDecimals, amount = quantity × price
// rounded to cents. onStockRule: ctext "库存"; keepNonPositive: cdigest "是".
void valueSalesCostRow(SalesCostRow& r, bool onStockRule, bool keepNonPositive, Money stockForeign, bool multiply);

// A month range a sales-cost run may cover: the end not before the start, and unposted
// vouchers up to the end accepted by the user. False after the message.
bool salesMonthsOk(SysObject& sys, int start, int end, const QString& endText);

struct SalesCostRun {
    QString sign, stock, revenue;
    QList<SalesCostRow> rows;
    bool anyDept = false, anyItem = false, anyForeign = false;
};

// Checks the definition and the account structure, asks about quantities sold above stock and
// computes the rows for months start..end. False when the run ended (its message shown).
bool GenerateSalesCost(SysObject& sys, int start, int end, const QString& endText, SalesCostRun& run,
                       const std::function<void(const QString&)>& progress = {});

// The voucher lines: per transferred row a credit on the stock leaf and a debit on the cost
// leaf.
std::vector<OneTempRow> salesCostVoucherLines(const QList<SalesCostRow>& rows, const QString& digest);
// The digest: month text + "销售成本结转", or start + "至" + end + "销售成本结转".
QString salesCostDigest(const QString& startText, const QString& endText, const QString& word = {});
// Writes the voucher into VouchTemp; false after "没有生成销售成本转账凭证" when no line came out.
// progress hears "正在生成第 n条分录" before line n is written.
bool writeSalesCostVoucher(SysObject& sys, LoginObject* login, const QString& sign, const QList<SalesCostRow>& rows,
                           const QString& digest, const std::function<void(const QString&)>& progress = {});

} // namespace gl::transfer

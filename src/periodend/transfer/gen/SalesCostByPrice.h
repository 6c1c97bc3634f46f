#pragma once
// Sales cost at selling or planned price: the price difference that belongs to the goods sold
// is the revenue balance (selling price) or the cost balance (planned price) times a
// difference rate, |(A op B) / (C op D)| of terms on the difference and stock accounts. The
// trial rows and the voucher that transfers or adjusts the cost.
#include "TransferEngine.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

// A rate formula split at its first "-", else its first "+" (operator "+" when none).
void splitRateFormula(const QString& formula, QString& left, QString& op, QString& right);

// Rates are kept as integers of millionths.
constexpr int kRateDecimals = 6;

// The definition as the generation reads it.
struct SjRunDef {
    QString sign, priceMethod, rateMethod, monthEnd;
    QString gsA, OpUp, gsB, gsC, OpDown, gsD;
    bool selling() const { return priceMethod == QStringLiteral("售价法"); }
    bool combined() const { return rateMethod == QStringLiteral("综合差异率"); }
    bool transferCost() const { return monthEnd == QStringLiteral("月末结转成本"); }
    // "(A+B)/(C+D)", an operator left out when the term after it is empty.
    QString formulaText() const;
};

// Auxiliary key of a rate computation; an empty value is a NULL key.
struct SjKey {
    QString itemClass, item, dept;
};

struct RateValues {
    qint64 rate = 0; // |numerator ÷ denominator| in millionths, 0 when the denominator is 0
    Money terms[4];  // A, B on the difference account; C, D on the stock account
};

// The difference rate of a pair for months start..end.
class DifferenceRate {
public:
    DifferenceRate(SysObject& sys, const SjRunDef& def, int start, int end);
    // One term (1..4 = A..D) of account code; key null = account level.
    Money GetSjData(int term, const QString& code, const SjKey* key);
    RateValues CalcCyLv(const QString& diffCode, const QString& stockCode, const SjKey* key);

private:
    SysObject& sys_;
    const SjRunDef& def_;
    int start_, end_;
};

// Difference amount: balance × rate rounded half away from zero to cents.
Money differenceAmount(Money balance, qint64 rate);

// One row of the trial table.
struct SjTrialRow {
    QString costCode, costName, costCur, dept, deptName, item, itemName, itemClass, unit;
    bool hasQty = false;
    double qty = 0;          // quantity sold (selling price)
    qint64 rate = 0;         // millionths
    Money balance, difference, cost;
    QString diffCode, diffName, diffCur, stockCode, stockName, stockCur;
    Money terms[4];
    bool auxRow = false;
    QString rateText() const; // rate × 100
};

struct SjRun {
    SjRunDef def;
    QString stock, revenue, cost, diff;
    QString labels[8]; // the eight lines of the trial table's head
    QList<SjTrialRow> rows;
    bool anyDept = false, anyItem = false;
};

// Checks the definition and the accounts and computes the trial rows; false when the run
// ended (its message shown).
bool GenerateSalesCostByPrice(SysObject& sys, int start, int end, const QString& endText, SjRun& run,
                              const std::function<void(const QString&)>& progress = {});

// The voucher lines of the trial rows by the month-end method.
std::vector<OneTempRow> sjVoucherLines(SysObject& sys, const SjRunDef& def, const QList<SjTrialRow>& rows, const QString& digest);
// Writes the voucher into VouchTemp; false after "没有生成售价(计划价)销售成本转账凭证".
// progress hears "正在生成第 n条分录" before line n is written.
bool writeSjVoucher(SysObject& sys, LoginObject* login, const SjRunDef& def, const QList<SjTrialRow>& rows, const QString& digest,
                    const std::function<void(const QString&)>& progress = {});

} // namespace gl::transfer

#pragma once
// Exchange gains and losses: the foreign-currency accounts marked for revaluation are valued
// at the month-end rate; each difference between the adjusted and the booked local balance
// becomes a voucher line, balanced on the posting account of exchange gains and losses.
#include "platform/db/Money.h"

#include <QList>
#include <functional>
#include <QString>
#include <vector>

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

struct OneTempRow;

struct ExchItem {
    QString code, name, currency;
    bool debitNature = true; // normal balance on the debit side
};

// Accounts marked for revaluation, in code order; entry receives the posting account.
QList<ExchItem> exchangeItems(SysObject& sys, QString* entry = nullptr);

// One row of the trial table. The rate is a scaled integer: rate = rateScaled / 10^rateDecimals.
struct ExchTrialRow {
    QString code, name, assType, dept, person, cus, sup, item, itemClass, assCode, assName;
    bool debitNature = true;
    Money foreignOld, localOld; // ① ②, positive on the account's normal side
    qint64 rateScaled = 0;      // ③
    int rateDecimals = 0;
    Money adjusted, difference; // ④ ⑤
    QString rateText() const;
};

// ④ from ① and the scaled rate, rounded half away from zero to cents; dividing currencies
// divide, a zero rate gives 0.
Money revalue(Money foreign, qint64 rateScaled, int rateDecimals, bool multiply);

// Checks the posting account (an error message and false when it cannot take the result).
bool checkExchangeEntry(SysObject& sys, const QString& entry);

// The trial rows of month for the ticked accounts.
// progress hears "正在试算 <account> 科目的汇兑损益" before each account.
QList<ExchTrialRow> exchangeTrial(SysObject& sys, int month, const QList<ExchItem>& ticked,
                                  const std::function<void(const QString&)>& progress = {});

// The voucher lines of the trial: one per non-zero difference, then the balancing line on
// entry when the sides differ.
std::vector<OneTempRow> exchangeVoucherLines(const QList<ExchTrialRow>& rows, const QString& entry);

// Writes the voucher into VouchTemp; false after "没有生成汇兑损益转账凭证" when no line came out.
// progress hears "正在生成汇兑损益凭证的第 n 条分录" before line n is written.
bool writeExchangeVoucher(SysObject& sys, LoginObject* login, const QList<ExchTrialRow>& rows, const QString& entry,
                          const std::function<void(const QString&)>& progress = {});

} // namespace gl::transfer

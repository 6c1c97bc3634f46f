#pragma once
// Period profit-and-loss transfer: the closing balance of every chosen income and expense
// account (per auxiliary key when it keeps auxiliary items) is brought to zero, and the
// counter amounts are gathered on the profit account, one line per key of the profit
// account. One run gives one voucher in the workstation's VouchTemp.
#include <functional>
#include <QList>
#include <QString>

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

// One stored pair with the facts the list and the generation need.
struct PLItem {
    QString plCode, plName, plKind, plClass, plCur, plUnit;
    bool expense = false; // the account's normal balance is on the debit side
    QString profitCode, profitName, profitKind, profitClass, profitCur, profitUnit;
};

// The pairs of the definition in stored order; sign receives the voucher type of the run.
QList<PLItem> profitLossItems(SysObject& sys, QString* sign = nullptr);

struct PLRunResult {
    bool ran = false; // false: stopped by a question, a check or a message
    int lines = 0;    // lines written into VouchTemp
};

// Checks the pairs, prepares VouchTemp and writes the voucher of month. Messages go through
// the message box; a database failure throws DbError with nothing handed over.
// progress hears "正在结转 <account> 损益科目" before each pair.
PLRunResult generateProfitLoss(SysObject& sys, LoginObject* login, int month, const QString& monthText,
                               const QList<PLItem>& ticked, const QString& sign,
                               const std::function<void(const QString&)>& progress = {});

// The whole run as the generation window's OK does it: generation, then the voucher window
// under "GL1510" when a voucher was written.
void GeneratePLTransfer(SysObject& sys, LoginObject* login, int month, const QString& monthText, const QList<PLItem>& ticked,
                        const QString& sign, const std::function<void(const QString&)>& progress = {});

} // namespace gl::transfer

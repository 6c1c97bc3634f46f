#pragma once
// Generation of custom transfers: the chosen transfers of a month become one voucher each in
// the workstation's VouchTemp. Lines are computed in definition order, lines that take the
// counterpart's result (JG) after them and the balancing line (CE) last; the voucher keeps the
// definition's line order.
#include "periodend/transfer/formula/TransferSources.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

struct TransferLine;
class TransferEngine;

// Line results of one definition line.
int ZdyLineExec(SysObject& sys, TransferEngine& engine, const TransferLine& L);

struct ZdyRunResult {
    bool ran = false;          // false: refused at the unposted question or by an error
    int vouchers = 0;          // vouchers written into VouchTemp
    int explained = 0;         // transfers that gave no voucher, each with its message
    QString table;             // VouchTemp of the run
};

class ZdyGenerator {
public:
    // month: the transfer month; allAux: keys of every account instead of those with activity.
    ZdyGenerator(SysObject& sys, LoginObject* login, int month, bool allAux);
    // Progress text ("正在生成编号为：0001 的凭证", "" at the end).
    std::function<void(const QString&)> progress;

    // Asks about unposted vouchers (monthText names the month), prepares VouchTemp and writes
    // one voucher for each of numbers that gives a value. Messages go through the message box.
    ZdyRunResult run(const QStringList& numbers, const QString& monthText);

private:
    bool generateOne(const QString& number, const QString& table, int& written, int& explained);

    SysObject& sys_;
    LoginObject* login_;
    int month_;
    bool allAux_;
    ReportFiles reports_; // read once in a run
};

// The whole custom run as the generation window's OK does it: run, then the voucher window
// under "GL1502" when vouchers were written, or "没有生成自定义结转转账凭证" when no transfer
// has said why it gave nothing.
void ZdyGenerate(SysObject& sys, LoginObject* login, int month, bool allAux, const QStringList& numbers, const QString& monthText,
                 const std::function<void(const QString&)>& progress = {});

} // namespace gl::transfer

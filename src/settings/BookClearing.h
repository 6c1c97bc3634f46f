#pragma once
// Book clearing: empties the bookkeeping data of the session's year (voucher lines, balances,
// rates, bank statements, cheques, month states and work rows) while the archives stay.
#include <QString>
#include <QStringList>
#include <functional>

namespace gl {
class LoginObject;
class SysObject;
} // namespace gl

namespace gl::settings {

enum class ClearOutcome { Cleared, NotSupervisor, WrongPassword, Failed };

struct ClearResult {
    ClearOutcome outcome = ClearOutcome::Failed;
    QString error;   // database error text when Failed
};

// The progress texts and bar positions of the clearing, in the order they run.
struct ClearStep {
    QString text;
    int bar = 0;
    QStringList tables;
};
const QList<ClearStep>& clearSteps();

// The first open month after clearing: the start period in the start year, else 1.
int firstOpenMonth(const SysObject& sys);

// Whether vouchers passed by another system are among the year's lines.
bool hasOutsideVouchers(SysObject& sys);

// Clears the year of the session. Refused unless the operator is the account-set supervisor
// and password is his password (checked against the stored hash). Everything runs in one
// transaction on the company database: a failure leaves every table as it was. progress gets
// each step's text and bar position before the step runs.
ClearResult ClearBooks(LoginObject& login, SysObject& sys, const QString& password,
                       const std::function<void(const QString& text, int bar)>& progress = {});

} // namespace gl::settings

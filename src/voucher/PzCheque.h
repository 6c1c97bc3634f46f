#pragma once
// Hand-over of a voucher line to the cashier's cheque register.
#include "PzTypes.h"

#include <QString>
#include <functional>

namespace gl::pz {

// The one-element text handed to the register: a book element with the line's account,
// cheque number, settlement method, credit amount, voucher date and bill date (values escaped).
QString ChequeHandOverText(const PzLine& l, const QString& billDateText);

// The register over RP_cheque. A cheque is known by account and cheque number; it is
// reimbursed when dout is set. Lines without a cheque number, without a credit amount or not
// on a bank account, and every line while cheque control (bCheque) is off, are not its concern.
class ChequeBook {
public:
    enum { NotRegistered = 2, Reimbursed = 3, Registered = 4 };
    void LoadXml(const QString& text, bool& ok);
    int State() const { return state_; }
    void Register(bool flag);
    void Reimburse();
    QString ErrText() const { return err_; }

private:
    int state_ = 0;
    QString err_;
    QString ccode_, chequeNo_, settle_, billDate_, dtDate_;
    QString amount_;
};

// Registers or reimburses the cheque of a line with the operator's consent; false refuses the line.
bool RegisterCheque(const PzLine& l);

// The window's auxiliary-item dialog on a line whose reimbursed cheque the operator did not confirm.
void setChequeLineDialog(std::function<void(const PzLine&)> dialog);

// Told the bank account after a line registered or reimbursed a cheque (the open register shows it).
void setChequeRegisterChanged(std::function<void(const QString& account)> changed);

} // namespace gl::pz

#pragma once
// Services of the transfer definitions: the account checks that decide whether accounts may
// take part in a transfer, the entry that opens a definition window, the outside voucher
// number and user-defined columns of generated vouchers, and the printing of definition
// and trial lists.
#include "periodend/transfer/formula/TransferBalance.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace gl {
class SysObject;
struct KmPro;
namespace print {
class RTPrn;
class PrintGridSource;
} // namespace print
} // namespace gl

namespace gl::transfer {

// ---- account checks ------------------------------------------------------------------

// The auxiliary kind of an account ("个人往来", "客户项目", ... "项目核算"), empty when it
// keeps none.
QString GetAssTypeName(const KmPro& km);
// True when the account keeps department + customer/supplier/person + project, which
// transfers do not handle.
bool hasUnhandledAux(const KmPro& km);
// -1 after "本版暂不支持科目:<code>辅助核算的转账！" for such an account, else 0.
int CheckKmAssTrans(SysObject& sys, const QString& code);
// Whether a transfer-out account may be carried to a transfer-in account, sub-account by
// sub-account; false after one message.
bool CheckCorrespondAcc(SysObject& sys, const QString& outCode, const QString& inCode);
// Whether a profit-and-loss account may be carried to a profit account whose auxiliary kind
// name is profitKind; false after one message.
bool CheckPLTransferAcc(SysObject& sys, const QString& plCode, const QString& profitCode, const QString& profitKind);

// The auxiliary combination of an account is auxKindOf (TransferBalance.h), the one chooser
// of the definitions and the formula evaluator.
enum AuxItem { AuxDept = 0, AuxPerson = 1, AuxCus = 2, AuxSup = 3, AuxProject = 4 };
// The items the combination keeps, in the order a formula term takes them (a person account
// keeps its project too when it has a project class). A three-way combination keeps every item.
QList<AuxItem> auxItems(const KmPro& km);

// ---- module services -------------------------------------------------------------------

// Definition window openers by kind of OpenTransferDef (0 custom, 2 sales cost, 3 exchange,
// 4 profit and loss, 5 sales cost by price, 6 corresponding). A kind without a window
// registered does nothing.
using DefWindowOpener = void (*)(SysObject& sys, QWidget* owner);
void setDefWindow(int kind, DefWindowOpener open);
// The right of a kind ("GL1501" ...), empty for an unknown kind.
QString transferDefRight(int kind);
// Refuses an account set without accounts or voucher types; else opens the window of the
// kind under its task.
void OpenTransferDef(SysObject& sys, int kind, QWidget* owner = nullptr);
// Next outside voucher number of the series; throws DbError when none could be drawn.
QString GetNewCancelNo(const QString& type, const QString& flag);
// ",cDefine1 varchar(20),cDefine3 DATETIME" ... for the typed user-defined voucher items.
QString GetUserDefColumns(SysObject& sys);

// ---- printing of definitions and trial tables ------------------------------------------

// Print kinds: 1 custom, 2 corresponding, 3 sales cost list, 4 exchange trial table,
// 5 profit and loss, 6 selling-price trial table.
// Actions: 1 page set-up, 2 preview, 3 print, 4 export (kinds 1 and 2), 5 to the PDF file pdf.
// head: the values of the kind's one-row head table (see the kind's table). The result is
// the engine's code; a failure has been shown already.
long PrintTransferDef(SysObject& sys, print::RTPrn& ctl, const print::PrintGridSource* grid, int kind, int action,
                      const QStringList& head, const QString& pdf = {});
// Creates and fills the tail table and the kind's head table in the local print database;
// returns their names (tail first).
QStringList FillTransferPrintHead(SysObject& sys, int kind, const QStringList& head);

} // namespace gl::transfer

#pragma once
// Settlement content of the shown voucher: method, bill number and bill date of its bank and
// current-account lines; saving it signs the voucher as cashier.
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace gl::pz {

struct SettleRow {
    int inid = 0;
    QString digest, ccode, codeName;
    Money md, mc;
    QString csettle, cn_id, dt_date; // cell texts ("" = NULL)
    int flag = 0;                    // 1: a credit line (cheque check)
};

// Lines of the entry-line table on bank, customer or supplier accounts; missingOnly keeps
// bank lines lacking one of the three fields and current-account lines lacking number or date.
QList<SettleRow> settleRows(bool missingOnly);
// Check of one cell (4 method, 6 bill number, 7 bill date): "" when accepted, else the message.
QString checkSettleCell(const SettleRow& row, int col, const QString& text, const QString& voucherDate);
// Cheque check of a bill number typed on a credit line (row flag 1): the cheque register
// registers or reimburses the cheque with the operator's consent. False refuses the cell
// (the register has shown why); other rows always pass.
bool settleChequeCheck(const SettleRow& row, const QString& billNo);
// Writes the rows into the voucher and the line table and signs the voucher as cashier, in
// one transaction, under the reservation a signature takes and only while the stored lines are
// as the window loaded them. An empty list writes nothing. Held: another station holds the
// voucher; Changed: it was written since it was loaded; Failed: the database refused (or the
// voucher was signed, voided or posted meanwhile). error receives the text to show.
enum class SettleSave { Saved, Held, Changed, Failed };
SettleSave saveSettlement(const QList<SettleRow>& rows, QString* error = nullptr);

} // namespace gl::pz

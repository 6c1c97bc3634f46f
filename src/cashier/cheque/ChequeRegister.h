#pragma once
// The cashier's cheque register over RP_cheque: one account's cheques as the grid shows them
// (texts per column), the checks of a cell and of a row, saves that refuse a row someone else
// changed, reimbursement, totals, filter/find/batch-delete conditions and the cheque password
// kept sealed at rest.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace gl {
class SysObject;
}

namespace gl::cashier {

enum ChequeCol {
    zcBill, zcDept, zcName, zcNo, zcMoney, zcText, zcGet, zcCodeEqual, zcBankName, zcBankId, zcSetDate, zcOut, zcDesp,
    zcFact, zcPassword, zcColCount
};

// Captions of the 15 columns.
const QStringList& chequeHeaders();
// Entry limits of the text columns (characters; 0 = none).
int chequeMaxLength(int col);

struct ChequeRow {
    qint64 id = 0;                              // i_id; 0 = not saved yet
    std::array<QString, zcColCount> cells;      // texts as shown; the password in clear
    bool reimbursed() const { return !cells[zcOut].trimmed().isEmpty(); }
};

// The account's cheques by issue date and number.
QVector<ChequeRow> LoadCheques(SysObject& sys, const QString& account);
// One stored cheque; false when the row is gone.
bool LoadCheque(SysObject& sys, qint64 id, ChequeRow& out);

// Trims and normalises the cell in place; the refusal text, or "" when the cell passes.
QString CheckChequeCell(SysObject& sys, int col, QString& text);

struct ChequeCheck {
    QString message;
    int col = -1;
    bool ok() const { return message.isEmpty(); }
};
// All cells in column order, then the date order and the number among the other rows.
ChequeCheck CheckChequeRow(SysObject& sys, ChequeRow& row, const QVector<ChequeRow>& rows, int self);

// Writes the row for the account (a new row gets its id). loaded: the row as it was read,
// so a save over a row changed or reimbursed meanwhile is refused. A reimbursed cheque takes
// no change but to its reimbursement date. Returns the refusal text, "" when saved.
QString SaveCheque(SysObject& sys, const QString& account, ChequeRow& row, const ChequeRow* loaded);
// Deletes one cheque; the refusal text, "" when deleted.
QString DeleteCheque(SysObject& sys, qint64 id);

struct ChequeTotals {
    int count = 0;
    int open = 0;
    Money openAmount;
};
ChequeTotals chequeTotals(const QVector<ChequeRow>& rows);
// "支票张数：n(其中：已报x 未报y)"
QString chequeCountText(const ChequeTotals& t);

struct ChequeFilter {
    QString start, end, dept, name, no, text;
    int out = 0; // 0 any, 1 open, 2 reimbursed
};
bool passesFilter(const ChequeRow& r, const ChequeFilter& f);
bool matchesFind(const ChequeRow& r, const QString& date, const QString& no);
// A reimbursed cheque issued within the bounds that are given.
bool inBatchDelete(const ChequeRow& r, const QString& start, const QString& end);

// "yyyy.mm.dd" of a typed date, "" when it is no date.
QString normalizeChequeDate(const QString& text);
// "#,0.00" of an amount cell, "" for an empty one.
QString chequeAmountText(const QString& text);

// The password as stored (sealed with the key of the settings) and back; a text stored
// before sealing is returned as it stands.
QString sealChequePassword(const QString& plain);
QString openChequePassword(const QString& stored);

} // namespace gl::cashier

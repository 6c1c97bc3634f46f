#pragma once
// Cash-flow items of a voucher line: the rows of the call's cash-flow work table, the checks of
// the item dialog and its two ways of saving (work table, or the stored rows of a posted voucher).
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace gl {
class DbConnection;
}

namespace gl::pz {

// What a line dialog knows of the voucher line it is opened on.
struct LineDlgContext {
    int inid = 0;               // line number
    QString ccode;              // account of the line
    QString debitText, creditText; // the bill's amount cells of the line
    bool posted = false;        // the voucher's poster cell is filled
    bool cursorInLines = true;  // the bill's cursor stands in the lines
};

// Amount of the line: the debit cell when it is not 0, else the credit cell.
Money lineAmount(const LineDlgContext& ctx);
// The correction of a posted voucher in query mode: the stored rows are written at once.
bool isCorrectionCase(const LineDlgContext& ctx);

// Amount texts of the dialogs: "," removed; two decimals with group separators; "" for a
// text that is not a number. FormatMoney blanks 0 unless blankZero is false ("0").
QString ToNum(const QString& text);
QString StrToNum(const QString& text);
QString FormatMoney(const QVariant& v, bool blankZero = true);
// Numeric value of an amount cell ("," removed); false when the text is not a number.
bool cellAmount(const QString& text, Money& out);

struct CashItemRow {
    QString code, name;
    Money je;
};

// The cash-flow project class exists.
bool cashClassExists();
// Rows of the line in the work table whose item still exists, in entry order.
QList<CashItemRow> readCashItems(int inid);
// Name of an item typed as code or name ("" when unknown in the class) and its code.
QString cashItemName(const QString& text);
QString cashItemCode(const QString& text);

// Messages of the cell checks; "" when the text is accepted.
QString checkCashItemText(const QString& text);
QString checkCashAmountText(const QString& text);

// Default amount of a newly entered item row: the line amount less the rows above the last.
Money remainingAmount(Money line, const QList<Money>& rowsButLast);

// Replaces the line's rows of the work table (one transaction). Throws DbError.
void saveCashItems(int inid, const QList<CashItemRow>& rows);
// Correction case: replaces the stored rows of the posted voucher in the window and the work
// table's rows in one transaction; the amount goes to md or mc by the line's side. False, with
// nothing written, when another station changed the line's stored rows since the window loaded
// them (the work table's rows are what it loaded). Throws DbError.
bool saveCashItemsPosted(int inid, const QList<CashItemRow>& rows, bool debitSide);
// The work table's rows of the line again as they are stored (after a refused correction).
void reloadLineCash(int inid);
// The stored cash-flow rows of one line of a saved voucher as a load reads them (the share
// from md or mc, turned over on a line stored reversed on its fixed side), in entry order.
QList<CashItemRow> storedLineCash(DbConnection& db, int ibook, int iperiod, int isignseq, int ino_id, int inid);
// Correction of one line of a posted voucher inside the caller's transaction: the voucher's
// lines are locked, and only when the line's stored rows are still asLoaded (compared as a
// set of item and share) they are replaced by rows and the voucher's version is raised, so
// that a correction elsewhere that compares the version sees it. False, nothing written, when
// the rows changed meanwhile or the voucher is gone.
bool correctLineCash(DbConnection& db, int ibook, int iperiod, int isignseq, int ino_id, int inid,
                     const QList<CashItemRow>& asLoaded, const QList<CashItemRow>& rows, bool debitSide);
// The stored cash-flow rows of one saved voucher line are replaced by rows (inside the
// caller's transaction): each share goes to md on a debit line, to mc on a credit line.
void replaceLineCashRows(DbConnection& db, int iperiod, int isignseq, int ino_id, int inid,
                         const QList<CashItemRow>& rows, bool debitSide);

} // namespace gl::pz

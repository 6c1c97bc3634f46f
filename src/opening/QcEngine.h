#pragma once
// The opening balances of an account set: the account rows of the opening grid (gaQcCodes)
// read from code and GL_accsum, and the saving of one row into GL_accsum for the account
// and its superior accounts in one transaction.
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gl {
class DbConnection;
using DbConnectionPtr = std::shared_ptr<DbConnection>;
}

namespace gl::opening {

// Row kinds (tempflag): account row, foreign-currency row, quantity row.
enum QcKind { kindAccount = 1, kindForeign = 0, kindQuantity = -1 };

// Value columns of a row (the grid columns that hold them).
enum QcCol { colName = 0, colDir = 1, colUnit = 2, colNcYe = 3, colLjJf = 4, colLjDf = 5, colQcYe = 6 };

// One row of the opening grid.
struct QcCode {
    QString Code;
    QString Name;
    QString NameEngl;
    bool Direct = true;   // normal side is debit
    int Grade = 1;
    QString FzType;       // auxiliary type code, "" for none
    bool IsSL = false;    // quantity row
    bool IsWB = false;    // foreign-currency row
    bool IsEnd = false;   // leaf account
    Money NcYe;           // year opening, signed on the normal side
    Money LjJf;           // accumulated debit
    Money LjDf;           // accumulated credit
    Money QcYe;           // opening of the opening period, signed on the normal side
    bool HasSum = false;  // a balance row existed for the opening period
    QString Unit;
    int Dec = 2;
    int Link1 = -1;       // account row: first sub-row; sub-row: its account row (-1 none)
    int Link2 = -1;       // second sub-row link (-1 none)

    int kind() const { return IsSL ? kindQuantity : (IsWB ? kindForeign : kindAccount); }
    Money value(int col) const;
    void setValue(int col, Money v);
};

// A save refused because a voucher of periods 1 to 12 has been posted: nothing was written
// and the openings may only be browsed from now on.
class QcYearPosted : public std::runtime_error {
public:
    QcYearPosted();
};
// The text shown for that refusal.
QString YearPostedText();
// A save refused because another station changed the row's stored openings since they were
// read: nothing was written.
class QcRowChanged : public std::runtime_error {
public:
    explicit QcRowChanged(const QString& code);
};
// Whether a voucher of periods 1 to 12 is posted.
bool YearHasPostedVoucher(DbConnection& c);
// First step of every save of openings, inside its transaction: on a server a posting in
// progress is waited for, and the next posting and every other save of openings wait until
// this one commits, so that the stored openings it compares and adds to stay as it read them
// (SQLite's write transaction already keeps every other writer out).
void LockOpenings(DbConnection& c);

// Year opening from the three typed values: O + C - D on a debit-natured account,
// O + D - C on a credit-natured one.
Money yearOpening(bool debitSide, Money debit, Money credit, Money opening);

struct QcContext {
    DbConnectionPtr conn;
    int openingPeriod = 1;     // CurrentPeriod: start period in the start year, else 1
    int qtyDecimals = 2;       // AccInfo.QtyDecimals
    QString curName;           // local currency name (AccInfo.CurName)
    bool editMode = true;      // may add missing period-1 rows while loading
};

class QcEngine {
public:
    explicit QcEngine(QcContext ctx);

    const QcContext& context() const { return ctx_; }
    void setEditMode(bool on) { ctx_.editMode = on; }
    int CurrentPeriod() const { return ctx_.openingPeriod; }
    bool HasFirstMon() const { return ctx_.openingPeriod > 1; }

    // Rebuilds the rows from the database (LoadCode). Problems that did not stop loading
    // (a period-1 row that could not be added) come back as messages.
    QStringList LoadCode();
    const std::vector<QcCode>& rows() const { return rows_; }
    std::vector<QcCode>& rows() { return rows_; }
    int indexOf(const QString& code, int kind = kindAccount) const;

    // The row itself and the rows of the same kind of its superior accounts, lower grades
    // first (UpdateRow).
    std::vector<int> UpdateRow(int index, int kind) const;
    // The account row a sub-row belongs to (the row itself for account rows).
    int accountRowOf(int index) const;
    // Code of the first-grade account above a row's account ("" when it is first-grade).
    QString firstGradeCode(int index) const;

    // True when the cell of a row can be typed (leaf, column and auxiliary rules).
    bool isTypeable(int index, int col, bool cusDisplay, bool venDisplay) const;
    // True when an auxiliary window takes the row's opening (double-click on the opening).
    bool opensAuxWindow(int index, bool cusDisplay, bool venDisplay) const;
    // A sub-row may be typed only in a column where its account row has a value.
    bool accountValueMissing(int index, int col) const;
    // An account-row value may not become 0 while one of its sub-rows holds a value there.
    bool subRowHoldsValue(int index, int col) const;

    // Writes the row's typed values (accumulated debit, credit, opening; the year opening
    // follows) into GL_accsum for the account and its superiors in one transaction, then
    // moves the in-memory chain. Throws DbError (nothing written, rows unchanged) on failure,
    // QcYearPosted when a voucher of the year has been posted meanwhile, QcRowChanged when
    // the row's stored values are no longer those read.
    void InsertUpdateSum(int index, Money debit, Money credit, Money opening);

    // Converts a foreign amount or quantity signed on the normal side into the value stored
    // under the direction of the account's row of that period (SLWBDir).
    Money SLWBDir(int period, const QString& code, bool debitSide, Money value, bool opening);

private:
    struct Stored;
    Stored readStored(const QString& code, bool debitSide, int kind);
    void insertTwelve(const QString& code, bool debitSide, const QString& cur, Money y, Money d, Money c, Money o, bool zero);
    void writeAccount(const QString& code, bool debitSide, Money y, Money d, Money c, Money o);
    void flip(const QString& code, const QString& newDir, bool closing, const QString& periodCond);
    void writeOwnSub(const QString& code, bool debitSide, int kind, Money y, Money d, Money c, Money o);
    bool hasRow(const QString& code, int period);
    void addToSuperiors(int index);

    QcContext ctx_;
    std::vector<QcCode> rows_;
    std::vector<QString> currency_; // per row: the account's currency name
};

} // namespace gl::opening

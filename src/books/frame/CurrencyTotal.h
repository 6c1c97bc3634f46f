#pragma once
// One currency's figures of a book row (quantity, foreign amount, local amount) and the
// operations the book engines run on arrays of them: element 0 the local currency, one
// element per listed currency, the last element the total over all of them.
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gl {
class DbConnection;
class SysObject;
}
namespace gl::procs {
struct CodeExchBeginRow;
}

namespace gl::books {

struct CurrencyTotal {
    QString cexch_name;
    bool bUsed = false;
    double nd_s = 0;
    Money md_f, md;
    double ne_s = 0;            // balances signed: debit positive
    Money me_f, me;
    double nc_s = 0;
    Money mc_f, mc;
    QString cendd_c;            // "借", "贷", "平" by me
    QString cendd_c_engl;       // "Dr", "Cr", "-"
};
using CurrencyTotals = std::vector<CurrencyTotal>;

// Direction texts of a balance amount.
QString DirText(Money balance);
QString DirTextEn(Money balance);
inline QString directionText(Money me) { return DirText(me); }

// Debit and credit figures, name and used flag cleared; balances and directions kept.
void ClearBalanceRow(CurrencyTotal& r);
// All nine figures zero, "平", name and used flag cleared.
void ClearBalanceRowFlat(CurrencyTotal& r);
// Foreign debit, credit and balance zero (and, with all, the amounts and quantities too).
bool IsBalanceRowZero(const CurrencyTotal& r, bool all);
// Adds one movement into a running record: debits and credits, balance by debit - credit.
void AddBalanceRow(const CurrencyTotal& source, CurrencyTotal& target);
// One line's figures (amounts, foreign amounts, quantities) into a row, with its balance
// and direction.
void AddLineFigures(CurrencyTotal& r, Money md, Money mc, Money mdf, Money mcf, double nds, double ncs);
// Adds a whole record (balances included) into another.
void SumBalanceRows(const CurrencyTotal& source, CurrencyTotal& target);

// Currency names: the local currency first, then the set's currencies in list order.
QStringList CountCurrencies(DbConnection& c, const QString& localName);
// Records 0 .. n-1 named by the list, zero, "平"; record n blank (the total).
CurrencyTotals InitCurrencyRows(const QStringList& names);
CurrencyTotals InitCurrencyRows(DbConnection& c, const QString& localName);

// Element of a currency in an array built from names (total last): 0 for the local currency
// (empty or localName), the listed position otherwise. A currency missing from the list gets
// an element of its own, inserted before the total and appended to names.
int CurrencyElement(CurrencyTotals& rows, QStringList& names, const QString& currency, const QString& localName);

// Adds the account's per-currency opening at the start of month (the year's debits and
// credits before it and the balance at its start) into rows and into the total element.
void LoadForeignOpening(SysObject& sys, const QString& code, int month, bool includeUnposted, QStringList& names,
                        CurrencyTotals& rows);

// The same from rows of GL_CodeExchBegin already read.
void LoadForeignOpening(const std::vector<procs::CodeExchBeginRow>& got, const QString& localName, QStringList& names,
                        CurrencyTotals& rows);

} // namespace gl::books

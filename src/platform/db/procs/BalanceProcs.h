#pragma once
// The balance-table procedure of the company database, run in C++ on the caller's
// connection: opening, movements of a month range, movements of the year up to its last
// month and closing of every account of a range, with a subtotal per account class, a total
// and a closing row that tells whether debits equal credits.
//
// Figures of an account are the sums of its last-grade accounts (an account that is itself
// last grade: its own), from GL_accsum, plus with unposted lines the valid unposted lines of
// GL_accvouch. Foreign amounts of a superior are summed only from sub-accounts in the
// superior's own currency, quantities only from sub-accounts in its own unit. Subtotals and
// totals sum the uppermost accounts of the range (the first-grade accounts when the range
// takes them all), so no figure is counted twice.
#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gl {
class DbConnection;
}

namespace gl::procs {

struct FseyebRow {
    QString cCode;      // account; "zz" on subtotal and total rows; "zzzz" + caption last
    QString ccode_name;
    int lx = 0;         // class number 1..n; 9 on the total rows
    Money sbb, sbb1;    // opening, debit part and credit part
    double sbb_s = 0;   // opening quantity, signed (debit positive)
    Money sbb_f;        // opening foreign amount, signed
    Money smd, smd_f;   // debit of the months
    double smd_s = 0;
    Money smc, smc_f;   // credit of the months
    double smc_s = 0;
    Money sld, sld_f;   // debit of the year up to the last month
    double sld_s = 0;
    Money slc, slc_f;   // credit of the year up to the last month
    double slc_s = 0;
    Money smm, smm1;    // closing, debit part and credit part
    bool bass = false;  // the account keeps auxiliary accounts (department, person, customer, supplier, project)
};

// Caption of the last row: the totals balance or not.
QString fseyebBalancedCaption();
QString fseyebUnbalancedCaption();

// iper1, iper2: first and last month as text ("1".."12"). ibk: 1 posted lines only, 0 with
// unposted lines. c_code1: lower code bound ("" none). c_code2: upper code bound; the codes
// that begin with it are inside; a trailing "我" (kept from the callers' habit) is dropped,
// "" or "我" alone mean none. n_jc1, n_jc2: grades of the account rows (0 none). isend: last-
// grade accounts only. kmlx: class name ("" all). exch: currency ("" all). yefw1, yefw2:
// bounds of the closing balance of the account rows, as typed ("" none). kmClasses: the
// account classes in order, class i is number i + 1 and any other class the last number.
// TRnd: the caller's run tag (no work tables are needed here).
// Throws DbError on database failures and std::invalid_argument on malformed arguments.
std::vector<FseyebRow> GL_P_FSEYEB(DbConnection& c, const QString& iper1, const QString& iper2, int ibk,
                                   const QString& c_code1, const QString& c_code2, int n_jc1, int n_jc2, int isend,
                                   const QString& kmlx, const QString& exch, const QString& yefw1, const QString& yefw2,
                                   const QStringList& kmClasses, const QString& TRnd = QString());

} // namespace gl::procs

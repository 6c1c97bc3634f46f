#pragma once
// The ledger procedures of the company database, run in C++ on the caller's connection.
// The account argument is a code pattern "<code>%": the accounts whose code begins with the
// code. Sums come from the last-grade accounts of the pattern, so a superior is never counted
// twice; foreign amounts only of accounts with a currency, quantities only of accounts with
// a unit. Unposted lines are the valid lines (iflag NULL or 2) not yet posted.
#include "platform/db/Money.h"

#include <QString>
#include <vector>

namespace gl {
class DbConnection;
}

namespace gl::procs {

// One period and currency of the accounts' movements.
struct GlCodeRow {
    int iPeriod = 0;
    bool exchNull = true;   // cexch_name is NULL (local currency)
    QString cexch_name;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
};

// Movements of periods fromPeriod..toPeriod, one row per period and currency, ascending by
// period (then currency, NULL first); only groups with movement. includeUnposted adds the
// unposted lines of those periods.
std::vector<GlCodeRow> GL_glCode(DbConnection& c, const QString& codePattern, int fromPeriod, int toPeriod,
                                 bool includeUnposted = false);

// Opening of a month per currency: the year's debits and credits before the month and the
// balance at its start (signed, debit positive).
struct CodeExchBeginRow {
    bool exchNull = true;
    QString cexch_name;
    double nd_s = 0;
    Money md_f, md;
    double nc_s = 0;
    Money mc_f, mc;
    double ne_s = 0;
    Money me_f, Me;
};

std::vector<CodeExchBeginRow> GL_CodeExchBegin(DbConnection& c, const QString& codePattern, int month,
                                               bool includeUnposted);

// The year of the accounts in one read, from which both procedures are derived: per period
// (1..12) and currency the stored opening (signed) and the posted movements, and with
// includeUnposted the unposted lines' movements apart.
struct CodeYearRow {
    int iPeriod = 0;
    bool exchNull = true;
    QString cexch_name;
    Money mb, mb_f;
    double nb_s = 0;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
    Money umd, umc, umd_f, umc_f;
    double und_s = 0, unc_s = 0;
};
std::vector<CodeYearRow> GL_CodeYear(DbConnection& c, const QString& codePattern, bool includeUnposted);
// The same when the caller already knows the last-grade accounts of the pattern (code,
// currency or "" and whether it keeps a unit): their rows are read by code, no join.
struct LeafAccount {
    QString code, currency;
    bool hasUnit = false;
};
std::vector<CodeYearRow> GL_CodeYear(DbConnection& c, const std::vector<LeafAccount>& leaves, bool includeUnposted);
// The years of many such accounts together, one list of rows per set of leaves in the order
// given: a statement reads the rows of up to 200 codes, whichever sets they belong to.
std::vector<std::vector<CodeYearRow>> GL_CodeYears(DbConnection& c, const std::vector<std::vector<LeafAccount>>& sets,
                                                   bool includeUnposted);
std::vector<GlCodeRow> glCodeOf(const std::vector<CodeYearRow>& year, int fromPeriod, int toPeriod);
std::vector<CodeExchBeginRow> codeExchBeginOf(const std::vector<CodeYearRow>& year, int month);

// The code prefix of a pattern "<code>%" (the pattern without its trailing "%").
QString codePatternPrefix(const QString& codePattern);

} // namespace gl::procs

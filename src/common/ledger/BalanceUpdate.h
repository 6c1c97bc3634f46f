#pragma once
// Balance update of posting and its undo: month sums into GL_accsum (per account) and
// GL_accass (per account and auxiliary key), closing recomputed and carried into the later
// months. Every operation runs on the caller's connection inside the caller's transaction
// and lets database errors pass.
#include "platform/db/Money.h"

#include <QString>
#include <optional>
#include <vector>

namespace gl {
class DbConnection;
class DbQuery;
}

namespace gl::periodend {

// Where the operations report progress (the posting or undo window's label and bar).
class JzProgress {
public:
    virtual ~JzProgress() = default;
    virtual void label(const QString& /*text*/) {}
    virtual void bar(int /*value0to100*/) {}
    // Lets the message loop run once.
    virtual void pump() {}
};

// One account's sums (JizTemp1 / UnJizTemp1).
struct JizTemp1Row {
    QString ccode;
    QString ccode_name;
    std::optional<QString> cexch_name;
    QString cmeasure;
    Money smd, smd_f;
    double smd_s = 0;
    Money smc, smc_f;
    double smc_s = 0;
};

// One account and auxiliary key's sums (JizTemp2 / UnJizTemp2). An empty optional is NULL.
struct JizTemp2Row {
    std::optional<QString> ccode;
    std::optional<QString> cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class;
    Money mmd, mmc, mmd_f, mmc_f;
    double mmd_s = 0, mmc_s = 0;
};

// The current row of GL_P_JZC / GL_P_JZFA, in their column order.
JizTemp1Row jizTemp1RowOf(const DbQuery& q);
JizTemp2Row jizTemp2RowOf(const DbQuery& q);

using JizTemp1 = std::vector<JizTemp1Row>;
using JizTemp2 = std::vector<JizTemp2Row>;

// Posting: adds the sums to month p, creating the twelve rows of a new account or key.
void JzAccSum(int p, DbConnection& c, const JizTemp1& rows, JzProgress* progress = nullptr);
void JzAccAss(int p, DbConnection& c, const JizTemp2& rows, JzProgress* progress = nullptr);

// Undo of the last run: subtracts the sums from month p; missing rows are skipped. UnJzAccSum
// first puts the last run's vouchers back into GL_mpostcond1. clear: remove balances that
// became all zero.
void UnJzAccSum(int p, DbConnection& c, bool clear, const JizTemp1& rows, JzProgress* progress = nullptr);
void UnJzAccAss(int p, DbConnection& c, bool clear, const JizTemp2& rows, JzProgress* progress = nullptr);

// Undo of a whole month: every row of month p back to its opening.
void ClearMonthAccSum(int p, DbConnection& c, bool clear, JzProgress* progress = nullptr);
void ClearMonthAccAss(int p, DbConnection& c, bool clear, JzProgress* progress = nullptr);

} // namespace gl::periodend

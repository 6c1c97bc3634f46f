#pragma once
// The posting procedures of the company database, run in C++ on the caller's connection
// (and inside its transaction when it has begun one).
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>
#include <QVariantList>

namespace gl {
class DbConnection;
class DbQuery;
}

namespace gl::procs {

// Voucher range of one type: numbers empty = every number of the type.
struct JzRange {
    int isignseq = 0;
    QList<QPair<int, int>> numbers; // inclusive from..to
};

// Which vouchers a selection may take. No ranges = no restriction; none = nothing.
struct JzCondition {
    bool none = false;
    QList<JzRange> ranges;
    bool isEmpty() const { return !none && ranges.isEmpty(); }
};

// The condition as SQL over alias.isignseq / alias.ino_id, values appended to params.
QString jzConditionSql(const JzCondition& cond, const QString& alias, QVariantList& params);

// Creates GL_mpostcond1 and gl_mpostcond when the company database lacks them; a posting run
// calls it once before its first selection.
void ensurePostCondTables(DbConnection& c);

// PostgreSQL: analyzes the line table when it was never analyzed (filled in bulk a moment
// ago); a posting run calls it once before its first selection. No-op on SQLite.
void analyzeLinesIfNeverAnalyzed(DbConnection& c);

// Fills GL_mpostcond1 with every unposted voucher of the period that matches the condition
// and may be posted: audited and not marked in error, signed by the cashier when
// cashierSign is 1 and the voucher touches a cash or bank account, signed by the supervisor
// when masterSign is 1. Voided vouchers are taken as they stand (their lines carry no sums).
// Returns the number of vouchers selected. The selection table must exist (ensurePostCondTables).
int GL_P_JZA(DbConnection& c, int period, int cashierSign, const JzCondition& cond, int masterSign);
// What makes a voucher postable in GL_P_JZA, as SQL over one of its lines under alias.
QString jzPostableSql(int cashierSign, int masterSign, const QString& alias = QStringLiteral("A"));
// Inside a run, before its lines are marked: removes from GL_mpostcond1 every unposted voucher
// that may no longer be posted by GL_P_JZA's rule (its audit or a signature cancelled, marked
// in error since the selection). Returns the vouchers removed.
qint64 GL_P_JZA_DropUnpostable(DbConnection& c, int cashierSign, int masterSign);
// PostgreSQL, inside a run, after its lines are marked: removes from GL_mpostcond1 every voucher
// whose lines the marking left unposted (found no longer postable once held). A voucher left
// with some lines posted and others not fails the run (DbError). Returns the vouchers removed.
qint64 GL_P_JZA_DropLeftUnposted(DbConnection& c);

// Sums of the valid lines of the vouchers in GL_mpostcond1 per account and auxiliary key
// (lines with at least one key): cCode, cDept_id, cPerson_id, ccus_id, csup_id, cItem_id,
// cItem_Class, mmd, mmd_f, mmd_s, mmc, mmc_f, mmc_s. The two flags (customers kept by
// receivables, suppliers by payables) leave the auxiliary ledger whole: posting and undo
// give the same rows whatever their values.
DbQuery GL_P_JZFA(DbConnection& c, int cusFlag, int venFlag);

// Sums of the same lines per account for every account whose balance the run changes: each
// account of the lines and all its superiors in the chart. cCode, ccode_name, cexch_name,
// cmeasure, smd, smd_f, smd_s, smc, smc_f, smc_s. Foreign sums only for accounts kept in
// a currency, quantities only for accounts with a unit.
DbQuery GL_P_JZC(DbConnection& c);

// The valid lines of the vouchers in GL_mpostcond1 summed per account and auxiliary key, each
// line read once: GL_P_JZFA's columns, the lines without a key included as a group of their
// account whose keys are all NULL. In GL_P_JZFA's order on SQLite; unordered on PostgreSQL,
// where the caller orders the groups (by the keys' bytes, NULL last). GL_P_JZFA's rows are the groups with a key;
// GL_P_JZC's sums follow from the groups per account. The SQL, its values appended to params.
QString GL_P_JZLineSumsSql(DbConnection& c, QVariantList& params);

// The updatable view GL_V_JZVIEWA: sets ibook/cbook of every line of the vouchers in
// GL_mpostcond1 (posted true: of every such line still unposted). posted false writes ibook 0
// and cbook NULL. Returns lines changed.
qint64 GL_V_JZVIEWA_SetBook(DbConnection& c, bool posted, const QString& userName);
// The unposted lines of the vouchers in GL_mpostcond1, each once: i_id, the account, the auxiliary keys
// (cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class), md, md_f, nd_s, mc, mc_f,
// nc_s and iflag. The SQL, its values appended to params; empty when the selection is empty.
QString GL_V_JZVIEWA_LinesSql(DbConnection& c, QVariantList& params);
// PostgreSQL: marks posted by userName every unposted line of the vouchers in GL_mpostcond1
// (waiting for a session that holds one) that is still postable as that session left it:
// audited and not marked in error (or voided), signed by the cashier when cashierSign is 1 and
// its voucher touches a cash or bank account, and sums the marked lines in the same statement, each line read once: GL_P_JZLineSumsSql's thirteen
// columns (valid lines only, groups unordered), then the group's valid lines and all its marked
// lines (a group of voided lines alone carries no valid line). The SQL, its values appended to
// params; empty when the selection is empty.
QString GL_V_JZVIEWA_MarkSumsSql(DbConnection& c, QVariantList& params, const QString& userName, int cashierSign = 0);
// Marks posted by userName exactly the lines whose i_id is in ids (ascending, each once), in one
// statement over the runs of consecutive ids, each run found by its key range. Returns lines
// changed; nothing is marked (no value) when the ids make more than maxRuns runs.
std::optional<qint64> GL_V_JZVIEWA_SetBookRuns(DbConnection& c, const std::vector<qint64>& ids, const QString& userName,
                                               int maxRuns);

} // namespace gl::procs

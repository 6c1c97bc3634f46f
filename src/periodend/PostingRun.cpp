#include "PostingRun.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/ui/MsgBox.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <exception>

namespace gl::periodend {

namespace {

// From the run's groups per account and auxiliary key, in key order: the groups with a key
// (GL_P_JZFA's rows) to t2, and their sums per account, rolled up to every account of the
// chart whose code begins the line's account (GL_P_JZC's rows), to t1.
void jizTempsOfGroups(DbConnection& c, std::vector<JizTemp2Row>& groups, JizTemp1& t1, JizTemp2& t2, JzProgress* progress)
{
    struct AccountSums {
        std::optional<QString> ccode;
        Money md, md_f, mc, mc_f;
        double nd_s = 0, nc_s = 0;
    };
    std::vector<AccountSums> lines; // per line account, in code order
    {
        for (JizTemp2Row& r : groups) {
            if (lines.empty() || lines.back().ccode != r.ccode) lines.push_back({r.ccode, {}, {}, {}, {}, 0, 0});
            AccountSums& a = lines.back();
            a.md += r.mmd;
            a.md_f += r.mmd_f;
            a.nd_s += r.mmd_s;
            a.mc += r.mmc;
            a.mc_f += r.mmc_f;
            a.nc_s += r.mmc_s;
            if (!r.cdept_id && !r.cperson_id && !r.ccus_id && !r.csup_id && !r.citem_id && !r.citem_class) continue;
            if (progress) progress->label(QStringLiteral("正在调入科目：%1...").arg(r.ccode.value_or(QString())));
            t2.push_back(std::move(r));
        }
    }
    // Every account of the chart above (or at) a line's account takes that account's sums;
    // foreign sums only in a currency, quantities only with a unit.
    struct ChartSums {
        JizTemp1Row row;
        int times = 1; // the same chart row twice counts the lines twice, as the join does
        bool used = false;
    };
    std::vector<ChartSums> chart;
    QHash<QString, size_t> chartIndex; // code, name, currency and unit: one group
    QSet<QString> codes;
    {
        RowScan q(c, QStringLiteral("SELECT ccode, ccode_name, cexch_name, cmeasure FROM code"));
        const auto part = [&q](int col) { return q.isNull(col) ? QString(QChar(1)) : QString::fromUtf8(q.utf8(col)); };
        while (q.next()) {
            if (q.isNull(0)) continue;
            const QString group = part(0) + QChar(0x1f) + part(1) + QChar(0x1f) + part(2) + QChar(0x1f) + part(3);
            if (const auto it = chartIndex.constFind(group); it != chartIndex.cend()) {
                ++chart[*it].times;
                continue;
            }
            JizTemp1Row r;
            r.ccode = QString::fromUtf8(q.utf8(0));
            r.ccode_name = QString::fromUtf8(q.utf8(1));
            if (!q.utf8(2).isEmpty()) r.cexch_name = QString::fromUtf8(q.utf8(2));
            r.cmeasure = QString::fromUtf8(q.utf8(3));
            codes.insert(r.ccode);
            chartIndex.insert(group, chart.size());
            chart.push_back({std::move(r)});
        }
    }
    for (const AccountSums& a : lines) {
        if (!a.ccode) continue;
        for (ChartSums& k : chart) {
            if (!a.ccode->startsWith(k.row.ccode)) continue;
            k.used = true;
            for (int t = 0; t < k.times; ++t) {
                k.row.smd += a.md;
                k.row.smc += a.mc;
                if (k.row.cexch_name) {
                    k.row.smd_f += a.md_f;
                    k.row.smc_f += a.mc_f;
                }
                if (!k.row.cmeasure.isEmpty()) {
                    k.row.smd_s += a.nd_s;
                    k.row.smc_s += a.nc_s;
                }
            }
        }
    }
    for (const ChartSums& k : chart)
        if (k.used) t1.push_back(k.row);
    // An account missing from the chart keeps its own sums.
    for (const AccountSums& a : lines)
        if (!a.ccode || !codes.contains(*a.ccode)) {
            JizTemp1Row r;
            r.ccode = a.ccode.value_or(QString());
            r.smd = a.md;
            r.smd_f = a.md_f;
            r.smd_s = a.nd_s;
            r.smc = a.mc;
            r.smc_f = a.mc_f;
            r.smc_s = a.nc_s;
            t1.push_back(std::move(r));
        }
    // Sorted through their places: rows with optional texts are moved once each, not swapped.
    std::vector<size_t> order(t1.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&t1](size_t x, size_t y) { return t1[x].ccode < t1[y].ccode; });
    JizTemp1 sorted;
    sorted.reserve(t1.size());
    for (size_t i : order) sorted.push_back(std::move(t1[i]));
    t1 = std::move(sorted);
    if (progress)
        for (const JizTemp1Row& r : t1) progress->label(QStringLiteral("正在计算科目：%1...").arg(r.ccode));
}

// At most this many runs of consecutive line ids are marked by their ids.
constexpr int kMarkRuns = 64;

// A text of a group key as the server orders it: by its bytes, a missing key first on SQLite
// and last on PostgreSQL.
int keyOrder(const std::optional<QByteArray>& x, const std::optional<QByteArray>& y, bool nullsFirst)
{
    if (x && y) return x->compare(*y);
    if (!x && !y) return 0;
    return (x.has_value() == nullsFirst) ? 1 : -1;
}

} // namespace

namespace {

// Reads the groups of GL_P_JZLineSumsSql's columns from q; on PostgreSQL (which hands them over
// unordered) orders them by the keys as the server orders texts by their bytes (UTF-16 order
// here, the same for every code in use), a missing key after every text. With counts, columns
// 13 and 14 are the group's valid and marked lines: the marked lines are added to *marked and
// a group without a valid line is left out.
std::vector<JizTemp2Row> readGroups(DbConnection& c, RowScan& q, qint64* marked = nullptr)
{
    std::vector<JizTemp2Row> groups;
    const auto text = [&q](int col) {
        return q.isNull(col) ? std::optional<QString>() : std::optional<QString>(QString::fromUtf8(q.utf8(col)));
    };
    while (q.next()) {
        if (marked) {
            *marked += q.int64(14);
            if (q.int64(13) == 0) continue;
        }
        JizTemp2Row& r = groups.emplace_back();
        r.ccode = text(0);
        r.cdept_id = text(1);
        r.cperson_id = text(2);
        r.ccus_id = text(3);
        r.csup_id = text(4);
        r.citem_id = text(5);
        r.citem_class = text(6);
        r.mmd = Money::fromRaw(q.int64(7));
        r.mmd_f = Money::fromRaw(q.int64(8));
        r.mmd_s = q.real(9);
        r.mmc = Money::fromRaw(q.int64(10));
        r.mmc_f = Money::fromRaw(q.int64(11));
        r.mmc_s = q.real(12);
    }
    if (!c.isSqlite()) {
        const auto order = [](const std::optional<QString>& x, const std::optional<QString>& y) {
            if (x && y) return x->compare(*y);
            return int(y.has_value()) - int(x.has_value());
        };
        std::stable_sort(groups.begin(), groups.end(), [&](const JizTemp2Row& x, const JizTemp2Row& y) {
            for (const auto key : {&JizTemp2Row::ccode, &JizTemp2Row::cdept_id, &JizTemp2Row::cperson_id,
                                   &JizTemp2Row::ccus_id, &JizTemp2Row::csup_id, &JizTemp2Row::citem_id,
                                   &JizTemp2Row::citem_class})
                if (const int d = order(x.*key, y.*key)) return d < 0;
            return false;
        });
    }
    return groups;
}

} // namespace

// The groups with an auxiliary key are GL_P_JZFA's rows; their sums per account, rolled up to
// every account of the chart whose code begins the line's account, are GL_P_JZC's.
void ReadJizTemps(DbConnection& c, JizTemp1& t1, JizTemp2& t2, JzProgress* progress)
{
    QVariantList params;
    const QString sql = procs::GL_P_JZLineSumsSql(c, params);
    std::vector<JizTemp2Row> groups;
    {
        RowScan q(c, sql, params);
        groups = readGroups(c, q);
    }
    jizTempsOfGroups(c, groups, t1, t2, progress);
}

qint64 MarkAndReadJizTemps(DbConnection& c, const QString& userName, JizTemp1& t1, JizTemp2& t2, JzProgress* progress,
                           int cashierSign)
{
    // PostgreSQL sums faster on the server (a month's lines grouped by hash) than it hands
    // every marked line over: there one statement marks the lines and sums what it marked, so
    // each line is read once.
    if (!c.isSqlite()) {
        QVariantList params;
        const QString sql = procs::GL_V_JZVIEWA_MarkSumsSql(c, params, userName, cashierSign);
        if (sql.isEmpty()) return 0;
        qint64 marked = 0;
        std::vector<JizTemp2Row> groups;
        {
            RowScan q(c, sql, params);
            groups = readGroups(c, q, &marked);
        }
        jizTempsOfGroups(c, groups, t1, t2, progress);
        return marked;
    }
    // The selected lines read once, then marked: on SQLite a plain read and an update cost less
    // than one update handing every line back. One group per account and auxiliary keys (an
    // empty key text counts as none), found by the keys' bytes; the lines' values summed in the
    // order they are read. The caller's transaction holds the write lock: no line changes
    // between the read and the marking.
    struct Group {
        std::optional<QByteArray> key[7];
        Money md, md_f, mc, mc_f;
        double nd_s = 0, nc_s = 0;
    };
    std::vector<Group> groups;
    QHash<QByteArray, size_t> index;
    std::vector<qint64> ids;
    QVariantList params;
    const QString sql = procs::GL_V_JZVIEWA_LinesSql(c, params);
    if (!sql.isEmpty()) {
        RowScan q(c, sql, params);
        QByteArray key;
        // Columns after the id: the account, six keys, six figures, iflag.
        const auto missing = [&q](int col) { return q.isNull(col) || (col > 1 && q.utf8(col).isEmpty()); };
        while (q.next()) {
            ids.push_back(q.int64(0));
            // Voided lines are marked but carry no sums.
            if (!q.isNull(14) && q.int64(14) == 1) continue;
            key.clear();
            for (int col = 1; col < 8; ++col) {
                // The account keeps an empty code apart from none; an empty key is none.
                if (missing(col)) {
                    key += '\x01';
                } else {
                    key += '\x02';
                    key += q.utf8(col);
                }
                key += '\0';
            }
            auto it = index.constFind(key);
            if (it == index.cend()) {
                Group& g = groups.emplace_back();
                for (int col = 1; col < 8; ++col)
                    if (!missing(col)) g.key[col - 1] = q.utf8(col).toByteArray();
                it = index.insert(key, groups.size() - 1);
            }
            Group& g = groups[*it];
            g.md += Money::fromRaw(q.int64(8));
            g.md_f += Money::fromRaw(q.int64(9));
            g.nd_s += q.real(10);
            g.mc += Money::fromRaw(q.int64(11));
            g.mc_f += Money::fromRaw(q.int64(12));
            g.nc_s += q.real(13);
        }
    }
    // Lines written together have consecutive ids: a month's lines are mostly a few runs, each
    // marked through the key instead of looking every line up in the selection. Lines broken
    // into many runs (vouchers left out between them) are marked through the selection.
    std::sort(ids.begin(), ids.end());
    const std::optional<qint64> byRuns = procs::GL_V_JZVIEWA_SetBookRuns(c, ids, userName, kMarkRuns);
    const qint64 marked = byRuns ? *byRuns : procs::GL_V_JZVIEWA_SetBook(c, true, userName);
    const bool nullsFirst = c.isSqlite();
    std::sort(groups.begin(), groups.end(), [nullsFirst](const Group& x, const Group& y) {
        for (int k = 0; k < 7; ++k)
            if (const int d = keyOrder(x.key[k], y.key[k], nullsFirst)) return d < 0;
        return false;
    });
    std::vector<JizTemp2Row> rows;
    rows.reserve(groups.size());
    const auto text = [](const std::optional<QByteArray>& b) {
        return b ? std::optional<QString>(QString::fromUtf8(*b)) : std::optional<QString>();
    };
    for (const Group& g : groups) {
        JizTemp2Row& r = rows.emplace_back();
        r.ccode = text(g.key[0]);
        r.cdept_id = text(g.key[1]);
        r.cperson_id = text(g.key[2]);
        r.ccus_id = text(g.key[3]);
        r.csup_id = text(g.key[4]);
        r.citem_id = text(g.key[5]);
        r.citem_class = text(g.key[6]);
        r.mmd = g.md;
        r.mmd_f = g.md_f;
        r.mmd_s = g.nd_s;
        r.mmc = g.mc;
        r.mmc_f = g.mc_f;
        r.mmc_s = g.nc_s;
    }
    jizTempsOfGroups(c, rows, t1, t2, progress);
    return marked;
}

QString closedMonthText(int period, const QString& work)
{
    return QStringLiteral("%1月已经结账，不能%2！").arg(period).arg(work);
}

int GetJzMonth(int startYear, int startPeriod, int loginYear, const std::function<bool(int)>& isClosed)
{
    int first = 1;
    if (startYear == loginYear && startPeriod >= 1 && startPeriod <= 12) first = startPeriod;
    for (int m = first; m <= 12; ++m)
        if (!isClosed(m)) return m;
    return 0;
}

bool isMonthClosed(DbConnection& c, int period)
{
    return c.scalar(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {period}).toInt() != 0;
}

int closedMonthIn(DbConnection& c, int period, const QString& selection)
{
    if (isMonthClosed(c, period)) return period;
    if (selection.isEmpty()) return 0;
    const QVariant v = c.scalar(QStringLiteral("SELECT min(s.iperiod) FROM ") + selection +
                                QStringLiteral(" s JOIN GL_mend e ON e.iperiod = s.iperiod WHERE e.bflag <> 0"));
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

JzPosting::JzPosting(DbConnectionPtr conn, QString userName, JzOptions options)
    : conn_(std::move(conn)), userName_(std::move(userName)), options_(options)
{
}

JzPosting::~JzPosting()
{
    if (runConn_) runConn_->Close();
}

bool JzPosting::beginTask()
{
    if (taskHeld_) return true;
    if (!taskCheck_) return true;
    taskId_ = QStringLiteral("GL0208");
    if (!taskCheck_(taskId_, -1)) return false;
    taskHeld_ = true;
    return true;
}

void JzPosting::endTask()
{
    if (!taskHeld_) return;
    taskHeld_ = false;
    if (taskCheck_) taskCheck_(taskId_, 0);
}

bool JzPosting::JzSelect(int p, const procs::JzCondition& cond)
{
    DbConnection* c = conn_.get();
    // Once per run, not per month: the tables and the line table's statistics.
    if (!runPrepared_) {
        procs::ensurePostCondTables(*c);
        procs::analyzeLinesIfNeverAnalyzed(*c);
        runPrepared_ = true;
    }
    procs::GL_P_JZA(*c, p, options_.cashierSign ? 1 : 0, cond, options_.masterSign ? 1 : 0);
    const bool any = c->scalar(QStringLiteral("SELECT 1 FROM GL_mpostcond1 LIMIT 1")).isValid();
    if (!any && blockers_) blockers_(p, cond);
    return any;
}

bool JzPosting::HasPostedVouch()
{
    auto c = conn_->reopen();
    return c->scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ibook = 1 AND iperiod > 0 AND iperiod <= 12 LIMIT 1"))
        .isValid();
}

bool JzPosting::ShowTrialBalance(int p)
{
    // Without a window to show it in, nothing can confirm the balance.
    return trialBalance_ ? trialBalance_(p) : false;
}

bool JzPosting::MayStartRun() { return HasPostedVouch() || CheckQcBalance(); }

void JzPosting::step(const QString& name)
{
    if (stepHook_) stepHook_(name);
}

bool JzPosting::JzRun(int p)
{
    errNumber_ = 0;
    errText_.clear();
    const bool ownTask = !taskHeld_;
    if (ownTask && !beginTask()) {
        errNumber_ = -1;
        errText_ = QStringLiteral("记账功能正被占用");
        return false;
    }
    if (progress_) progress_->label(QStringLiteral("正在创建建临时表..."));
    DbConnectionPtr c;
    bool begun = false;
    bool ok = false;
    int closedMonth = 0;
    try {
        // One connection serves the months in turn, each in its own transaction.
        if (!runConn_) runConn_ = conn_->reopen();
        c = runConn_;
        c->BeginTrans();
        begun = true;
        // A month's statements read a few thousand vouchers: starting parallel workers for
        // them costs more than they save, the more so on a busy server.
        if (!c->isSqlite()) c->Execute(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0"));
        JizTemp1 jiz1;
        JizTemp2 jiz2;
        // The lines are marked and summed in one pass, and from then on held by the run: a
        // signature or edit still open on another station is waited for and kept, one that
        // comes later waits for the run (on SQLite the transaction holds the write lock from
        // its start). Only lines still unposted once they are held are marked and summed: a
        // run of the same selection that committed meanwhile leaves this one nothing to post
        // twice. The balances follow in the same transaction.
        //
        // A voucher selected here may have lost its audit or a signature to another station
        // since (signing takes no task): only vouchers still postable by the selection's rule
        // are posted, each whole, and the rest stay unposted and out of this run's record. On
        // SQLite the write lock makes the check before the marking final; on PostgreSQL the
        // marking checks each line again as it holds it, and the vouchers it left go after it.
        if (progress_) progress_->label(QStringLiteral("正在记明细账"));
        const int cashierSign = options_.cashierSign ? 1 : 0;
        procs::GL_P_JZA_DropUnpostable(*c, cashierSign, options_.masterSign ? 1 : 0);
        const qint64 marked = MarkAndReadJizTemps(*c, userName_, jiz1, jiz2, progress_, cashierSign);
        if (!c->isSqlite()) procs::GL_P_JZA_DropLeftUnposted(*c);
        step(QStringLiteral("Locked"));
        // A closed month takes no posting, whoever calls.
        if (const int closed = closedMonthIn(*c, p, QStringLiteral("GL_mpostcond1"))) {
            closedMonth = closed;
            throw ClosedMonthRefusal();
        }
        if (marked == 0) throw NothingLeftToPost();
        step(QStringLiteral("ReadAuxSums"));
        step(QStringLiteral("ReadAccSums"));
        JzAccSum(p, *c, jiz1, progress_);
        step(QStringLiteral("JzAccSum"));
        JzAccAss(p, *c, jiz2, progress_);
        step(QStringLiteral("JzAccAss"));
        JzMarkVouch(p, *c);
        step(QStringLiteral("JzMarkVouch"));
        c->CommitTrans();
        begun = false;
        ok = true;
    } catch (const ClosedMonthRefusal&) {
        errNumber_ = -2;
        errText_ = closedMonthText(closedMonth, QStringLiteral("记账"));
    } catch (const NothingLeftToPost&) {
        errNumber_ = -3;
        errText_ = QStringLiteral("无可记账凭证！");
    } catch (const DbError& e) {
        errNumber_ = e.number();
        errText_ = e.description();
    } catch (const std::exception& e) {
        errNumber_ = 0;
        errText_ = QString::fromUtf8(e.what());
    }
    if (!ok) {
        if (c && begun) {
            try {
                c->Rollback();
            } catch (...) {
            }
        }
    }
    // After a failure the next run starts on a fresh connection.
    if (!ok && c) {
        c->CloseSession();
        runConn_.reset();
    }
    if (ownTask) endTask();
    if (ok) {
        ui::MsgBox(QStringLiteral("记账完毕！"), ui::vbInformation, QStringLiteral("提示信息"));
        return true;
    }
    if (errNumber_ == -2) ui::MsgBox(errText_, ui::vbExclamation, QStringLiteral("提示信息"));
    else if (errNumber_ == -3) ui::MsgBox(errText_, ui::vbInformation, QStringLiteral("提示信息"));
    else ui::MsgBox(QString::number(errNumber_) + QLatin1Char(' ') + errText_, ui::vbOKOnly, QString());
    return false;
}

void JzPosting::JzMarkVouch(int /*p*/, DbConnection& c)
{
    c.Execute(QStringLiteral("DELETE FROM gl_mpostcond"));
    c.Execute(QStringLiteral("INSERT INTO gl_mpostcond (iperiod, isignseq, ino_id)"
                             " SELECT iperiod, CAST(isignseq AS VARCHAR(10)), ino_id FROM GL_mpostcond1"));
    if (progress_) progress_->bar(100);
}

} // namespace gl::periodend

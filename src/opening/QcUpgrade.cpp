/*
 * Replaces an account's old period-0 openings with re-entered ones held in two working copies,
 * once the sums of both agree. IsADCodeUp picks the accounts, CheckSums supplies twelve sums per
 * person, and moveAccount swaps the rows inside a transaction owned by its caller. UpCode handles
 * one account, UpgradeAll treats all of them as a unit, and UpgradePassing calls UpCode for one
 * after another. The last two take account locks through SysObject, while UpCode takes none
 * itself. The copies must exist before any sum is read, so the entry points that use them create
 * them first.
 */
#include "QcUpgrade.h"

#include "common/ledger/BalanceUpdate.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QRegularExpression>

namespace gl::opening {

namespace {

// Several SQL texts below spell these table names out, so a rename has to cover those as well.
const char* const kItemsCopy = "GL_accvouchTemp";
const char* const kAssCopy = "GL_accassTemp";
const QString kQcUpgradeLockId = QStringLiteral("GL010301");

// Keeps null apart from empty text, so a missing key part reaches JizTemp2Row as nullopt and not
// as "".
std::optional<QString> optText(DbRecordset& rs, const char* col)
{
    const QString n = QString::fromLatin1(col);
    if (rs.isNull(n))
        return std::nullopt;
    return rs.str(n);
}

// Columns of a table shared with its copy, the identity left out.
QString sharedColumns(DbConnection& c, const QString& table, const QString& copy)
{
    // The result serves as both the insert list and the select list, which keeps the columns
    // aligned whatever their order in the two tables. A column present in only one table is
    // dropped. i_id is left out so that copied numbers cannot collide with those already in the
    // target.
    const QStringList own = c.columns(table), other = c.columns(copy);
    QStringList out;
    for (const QString& col : own) {
        if (col.compare(QLatin1String("i_id"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& o : other)
            if (o.compare(col, Qt::CaseInsensitive) == 0) {
                out << col;
                break;
            }
    }
    return out.join(QLatin1Char(','));
}

// Compares nets, not sides: old 100 debit and 0 credit agrees with new 120 debit and 20 credit.
// The limits are strict, so a difference of exactly 0.01 in an amount, or 0.0001 in a quantity,
// fails.
bool agrees(const std::array<Money, 12>& s)
{
    const Money cent = Money::parse(QStringLiteral("0.01")), q = Money::parse(QStringLiteral("0.0001"));
    auto diff = [&](int i) { return ((s[i] - s[i + 1]) - (s[i + 2] - s[i + 3])).abs(); };
    return diff(0) < cent && diff(4) < cent && diff(8) < q;
}

// Reads both tables, so a person entered only in the copy, or missing from it, is checked too. The
// union removes duplicates, and code is bound once for each half.
QStringList personsOf(DbConnection& c, const QString& code, bool cleared)
{
    const QString f = cleared ? QStringLiteral(" and iflagperson is not null") : QString();
    QStringList out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("select cperson_id from GL_accvouch where ccode=? and iperiod=0") + f
                                         + QStringLiteral(" union select cperson_id from GL_accvouchTemp where ccode=? and iperiod=0") + f
                                         + QStringLiteral(" order by 1"),
                                     {code, code});
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("cperson_id"));
    return out;
}

// Both passes walk the full list of persons; someone without cleared items simply has no lines on
// either side in the second pass. An account without any period-0 lines passes, as there is nobody
// to compare.
bool accountAgrees(DbConnection& c, const QString& code)
{
    for (bool cleared : {false, true})
        for (const QString& p : personsOf(c, code, false))
            if (!agrees(CheckSums(c, code, p, cleared)))
                return false;
    return true;
}

// Moves one account's copies over its old openings; runs inside the caller's transaction.
void moveAccount(DbConnection& c, const QString& code)
{
    // Rows of the new kind already there (made by posting) would be counted twice.
    c.Execute(QStringLiteral("delete from GL_accass where cperson_id is not null and citem_class is not null and ccode=?"), {code});
    // Must run before the copies are inserted, because they carry a person and a project class
    // themselves and would be deleted here. The period condition spares the vouchers of the
    // months.
    c.Execute(QStringLiteral("delete from GL_accvouch where iperiod=0 and cperson_id is not null and citem_class is not null and ccode=?"),
              {code});
    const QString ass = sharedColumns(c, QStringLiteral("GL_accass"), QLatin1String(kAssCopy));
    c.Execute(QStringLiteral("insert into GL_accass (") + ass + QStringLiteral(") select ") + ass
                  + QStringLiteral(" from GL_accassTemp where ccode=?"),
              {code});
    const QString items = sharedColumns(c, QStringLiteral("GL_accvouch"), QLatin1String(kItemsCopy));
    c.Execute(QStringLiteral("insert into GL_accvouch (") + items + QStringLiteral(") select ") + items
                  + QStringLiteral(" from GL_accvouchTemp where ccode=?"),
              {code});
    // The posted months of the new keys.
    for (int p = 1; p <= 12; ++p) {
        // Each month gets a fresh list, and JzAccAss is called for months 1 to 12 in ascending
        // order, even when the list is empty.
        periodend::JizTemp2 rows;
        // Only lines with ibook=1 are summed, one row for each combination of department, person
        // and project.
        DbRecordset rs = c.OpenRecordset(
            QStringLiteral("select cdept_id,cperson_id,citem_id,citem_class,sum(md) as smd,sum(md_f) as smd_f,sum(nd_s) as snd_s,"
                           "sum(mc) as smc,sum(mc_f) as smc_f,sum(nc_s) as snc_s from GL_accvouch where ccode=? and iperiod=? and ibook=1"
                           " group by cdept_id,cperson_id,citem_class,citem_id"),
            {code, p});
        for (; !rs.Eof(); rs.MoveNext()) {
            periodend::JizTemp2Row r;
            r.ccode = code;
            r.cdept_id = optText(rs, "cdept_id");
            r.cperson_id = optText(rs, "cperson_id");
            r.citem_id = optText(rs, "citem_id");
            r.citem_class = optText(rs, "citem_class");
            r.mmd = Money::fromDb(rs.value(QStringLiteral("smd")));
            r.mmd_f = Money::fromDb(rs.value(QStringLiteral("smd_f")));
            r.mmd_s = rs.dbl(QStringLiteral("snd_s"));
            r.mmc = Money::fromDb(rs.value(QStringLiteral("smc")));
            r.mmc_f = Money::fromDb(rs.value(QStringLiteral("smc_f")));
            r.mmc_s = rs.dbl(QStringLiteral("snc_s"));
            rows.push_back(r);
        }
        periodend::JzAccAss(p, c, rows);
    }
    // The old rows go last, which also catches any auxiliary row without person or project that
    // exists after the JzAccAss calls.
    c.Execute(QStringLiteral("delete from GL_accass where ccode=? and (citem_class is null or cperson_id is null)"), {code});
    c.Execute(QStringLiteral("delete from GL_accvouch where ccode=? and iperiod=0 and citem_class is null"), {code});
    // Emptying the copies for this account in the same transaction keeps a later run from moving
    // the same openings twice.
    c.Execute(QStringLiteral("delete from GL_accassTemp where ccode=?"), {code});
    c.Execute(QStringLiteral("delete from GL_accvouchTemp where ccode=?"), {code});
}

} // namespace

// Can be called repeatedly: a copy that exists is left alone with its contents, and each table is
// looked at separately.
void EnsureUpgradeCopies(DbConnection& c)
{
    // The copies take the layout of their tables, identity and defaults included.
    for (const auto& [copy, table] : {std::pair{kItemsCopy, "GL_accvouch"}, std::pair{kAssCopy, "GL_accass"}}) {
        const QString name = QLatin1String(copy), from = QLatin1String(table);
        if (c.tableExists(name))
            continue;
        if (!c.isSqlite()) {
            c.Execute(QStringLiteral("create table %1 (like %2 including defaults including identity)").arg(name, from));
            continue;
        }
        // SQLite has no "create table like", so the stored CREATE statement is reused with a new
        // name. Only the head is replaced: CREATE TABLE "GL_accass" (... becomes CREATE TABLE
        // GL_accassTemp (..., and the column definitions stay as they are.
        QString ddl = c.scalar(QStringLiteral("select sql from main.sqlite_master where type='table' and lower(name)=lower(?)"), {from}).toString();
        static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+[\"`\\[]?\\w+[\"`\\]]?"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = head.match(ddl);
        // A table that is not found gives empty text, which does not match either, so that case
        // ends in the same error.
        if (!m.hasMatch())
            throw DbError(0, QStringLiteral("表[%1]的结构无法读取").arg(from));
        ddl.replace(0, m.capturedLength(), QStringLiteral("CREATE TABLE ") + name);
        c.Execute(ddl);
    }
}

// Three conditions must hold: the account is a leaf with person and project flags, at least one
// table still has an incomplete row, and the option is not switched off.
bool IsADCodeUp(DbConnection& c, const QString& code)
{
    if (!c.scalar(QStringLiteral("select ccode from code where bperson=1 and bitem=1 and bend=1 and ccode=?"), {code}).isValid())
        return false;
    if (!c.scalar(QStringLiteral("select ccode from GL_accass where ccode=? and (citem_class is null or cperson_id is null)"), {code}).isValid()
        && !c.scalar(QStringLiteral("select ccode from GL_accvouch where ccode=? and iperiod=0 and citem_class is null"), {code}).isValid())
        return false;
    const QVariant off = c.scalar(QStringLiteral("select cvalue from AccInformation where csysid='GL' and cname='bADQcBulu'"));
    // Only "TRUE", in any letter case, switches the upgrade off; a missing option leaves it on.
    return !(off.isValid() && off.toString().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
}

QStringList ADUpgradeAccounts(DbConnection& c)
{
    QStringList out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("select ccode from code where bperson=1 and bitem=1 and bend=1 order by ccode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode"));
        if (IsADCodeUp(c, code))
            out << code;
    }
    return out;
}

std::array<Money, 12> CheckSums(DbConnection& c, const QString& code, const QString& person, bool cleared)
{
    // The second query reads GL_accvouchTemp, so the copy has to exist even if nothing has been
    // entered yet.
    EnsureUpgradeCopies(c);
    std::array<Money, 12> s{};
    const QString f = cleared ? QStringLiteral(" and iflagperson is not null") : QString();
    const QString sums = QStringLiteral("select sum(md) as a,sum(mc) as b,sum(md_f) as c,sum(mc_f) as d,sum(nd_s) as e,sum(nc_s) as f from ");
    // a is the slot of the amount pair and b that of the foreign pair; quantities lie four after
    // b. The call with 0 and 4 fills 0, 1, 4, 5, 8 and 9, the call with 2 and 6 fills 2, 3, 6, 7,
    // 10 and 11.
    auto fill = [&](const QString& sql, int a, int b) {
        DbRecordset rs = c.OpenRecordset(sql, {code, person});
        if (rs.Eof())
            return;
        s[a] = Money::fromDb(rs.value(QStringLiteral("a")));
        s[a + 1] = Money::fromDb(rs.value(QStringLiteral("b")));
        s[b] = Money::fromDb(rs.value(QStringLiteral("c")));
        s[b + 1] = Money::fromDb(rs.value(QStringLiteral("d")));
        s[b + 4] = Money::fromDouble(rs.dbl(QStringLiteral("e")));
        s[b + 5] = Money::fromDouble(rs.dbl(QStringLiteral("f")));
    };
    // The extra filter has no placeholder, so code and person stay the first and second parameter
    // with or without it.
    fill(sums + QStringLiteral("GL_accvouch where ccode=? and iperiod=0 and citem_class is null") + f + QStringLiteral(" and cperson_id=?"), 0, 4);
    fill(sums + QStringLiteral("GL_accvouchTemp where ccode=? and iperiod=0 and citem_class is not null") + f
             + QStringLiteral(" and cperson_id=?"),
         2, 6);
    return s;
}

std::vector<UpgradeDiff> CheckADUpgrade(DbConnection& c, const QStringList& codes, const UpgradeCheckStep& step)
{
    EnsureUpgradeCopies(c);
    std::vector<UpgradeDiff> out;
    // The same limits as in agrees; they must be changed together, or UpCode and UpgradeAll would
    // judge one account differently.
    const Money cent = Money::parse(QStringLiteral("0.01")), q = Money::parse(QStringLiteral("0.0001"));
    for (bool cleared : {false, true})
        for (const QString& code : codes)
            for (const QString& p : personsOf(c, code, cleared)) {
                if (step)
                    step(code, p, cleared);
                const std::array<Money, 12> s = CheckSums(c, code, p, cleared);
                for (int g = 0; g < 3; ++g) {
                    // Group 0 starts at slot 0, group 1 at 4 and group 2 at 8. One person can
                    // therefore produce up to three entries in each pass.
                    const int i = g * 4;
                    if (((s[i] - s[i + 1]) - (s[i + 2] - s[i + 3])).abs() >= (g == 2 ? q : cent))
                        out.push_back({code, p, cleared, g, s[i], s[i + 1], s[i + 2], s[i + 3]});
                }
            }
    return out;
}

bool UpCode(SysObject& sys, const QString& code)
{
    DbConnection& c = *sys.AccConn();
    // Done before the transaction starts, so newly made copies remain even when the account is
    // refused.
    EnsureUpgradeCopies(c);
    DbTransaction t(c);
    // Need and agreement are tested inside the transaction that moves the rows. The caller is
    // expected to hold the account's lock, as UpgradePassing does.
    if (!IsADCodeUp(c, code) || !accountAgrees(c, code))
        return false;
    moveAccount(c, code);
    t.commit();
    return true;
}

bool UpgradeAll(SysObject& sys, QString* refusal, const QString& held)
{
    DbConnection& c = *sys.AccConn();
    EnsureUpgradeCopies(c);
    const QStringList codes = ADUpgradeAccounts(c);
    if (codes.isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("没有可升级的科目！");
        return false;
    }
    // One difference in any account stops the whole run before a lock is taken.
    if (!CheckADUpgrade(c, codes).empty()) {
        if (refusal)
            *refusal = QStringLiteral("检查结果不平衡!");
        return false;
    }
    QStringList locked;
    // Gives back only the locks taken here; held never enters the list and stays with the caller.
    auto release = [&] {
        for (const QString& l : locked)
            sys.LockCode(l, 0, kQcUpgradeLockId);
    };
    for (const QString& code : codes) {
        if (code == held)
            continue;
        // -1 takes the lock and 0 gives it back. All locks are collected before the first row
        // moves, so a busy account costs nothing but the release of those already taken.
        if (!sys.LockCode(code, -1, kQcUpgradeLockId)) {
            // The holder's name is read before release() makes further LockCode calls.
            if (refusal)
                *refusal = QStringLiteral("科目[") + code + QStringLiteral("]正在被使用") + sys.LockHolder() + QStringLiteral("，不能升级！");
            release();
            return false;
        }
        locked << code;
    }
    try {
        DbTransaction t(c);
        for (const QString& code : codes)
            moveAccount(c, code);
        t.commit();
    } catch (...) {
        // The transaction object is already destroyed when this handler runs, so the locks outlast
        // the transaction.
        release();
        throw;
    }
    release();
    // The copies served their purpose.
    try {
        // The upgrade is committed by now, so a failing drop must not turn success into an error.
        // A copy left behind is reused by EnsureUpgradeCopies.
        c.dropTable(QLatin1String(kAssCopy));
        c.dropTable(QLatin1String(kItemsCopy));
    } catch (const DbError&) {
    }
    return true;
}

// The account list is read once at the start. As each account has its own transaction, those
// finished before an exception stay upgraded.
int UpgradePassing(SysObject& sys, const QString& held, const std::function<void(const QString& code)>& step)
{
    DbConnection& c = *sys.AccConn();
    int n = 0;
    for (const QString& code : ADUpgradeAccounts(c)) {
        if (step)
            step(code);
        const bool own = code == held;
        // An account whose lock cannot be had is passed over without a message and is not counted.
        if (!own && !sys.LockCode(code, -1, kQcUpgradeLockId))
            continue;
        try {
            if (UpCode(sys, code))
                ++n;
        } catch (...) {
            // The lock is returned before the error goes on to the caller, which ends the run for
            // the remaining accounts.
            if (!own)
                sys.LockCode(code, 0, kQcUpgradeLockId);
            throw;
        }
        if (!own)
            sys.LockCode(code, 0, kQcUpgradeLockId);
    }
    return n;
}

} // namespace gl::opening

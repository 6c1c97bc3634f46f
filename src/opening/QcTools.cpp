/*
 * Runs the stored-data commands around account openings: turning the balance direction, clearing
 * openings, rebuilding auxiliary openings from period-0 lines, choosing print rows and handling
 * the start-up hint. The three commands that change balances or directions open a DbTransaction,
 * call LockOpenings, run their refusal tests and write only when these pass, so test and write
 * belong to one transaction. A refusal returns before commit. Conditions over an account and its
 * descendants share one SQL fragment and one parameter helper, and auxiliary rows are matched by a
 * key built from six columns.
 */
#include "QcTools.h"
#include "QcMod.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <QSet>

namespace gl::opening {

namespace {

// "ccode is code or begins with it", bound: the prefix as an exact substring, no pattern.
const QString kSubtree = QStringLiteral("substr(ccode,1,?)=?");
// Gives the two values in the order of the placeholders in kSubtree, length first and then the
// code. For "1131" it yields 4 and "1131", which matches "1131" and "113101" but not "1132".
// Further parameters must be placed before or after the pair, as the SQL text demands.
QVariantList subtree(const QString& code) { return {int(code.size()), code}; }

} // namespace

// ---- balance direction ----

QString DirRefusalText(DirRefusal r)
{
    switch (r) {
    case DirRefusal::NotFirstGrade: return QStringLiteral("只能在总账科目调整余额方向！");
    case DirRefusal::CashOrBank: return QStringLiteral("银行/现金科目，不能改变余额方向！");
    case DirRefusal::HasOpening: return QStringLiteral("该科目已有期初数据，不能调整余额方向！");
    case DirRefusal::NoAccount: return QStringLiteral("科目输入非法！");
    default: return {};
    }
}

// The tests run from the account's own row to its subtree and the first hit wins. debitSide is
// filled as soon as the account is found, so it is also valid with a later refusal, and stays
// untouched for NoAccount.
DirRefusal DirectionRefusal(DbConnection& db, const QString& code, int openingPeriod, bool* debitSide)
{
    DbRecordset rs = db.OpenRecordset(QStringLiteral("select * from code where ccode=? order by ccode"), {code});
    if (rs.Eof())
        return DirRefusal::NoAccount;
    if (debitSide)
        *debitSide = rs.flag(QStringLiteral("bproperty"));
    if (rs.integer(QStringLiteral("igrade")) >= 2)
        return DirRefusal::NotFirstGrade;
    if (rs.flag(QStringLiteral("bbank")) || rs.flag(QStringLiteral("bcash")))
        return DirRefusal::CashOrBank;
    // The period goes last because its placeholder follows the two of kSubtree. Accounts below
    // code count as well, so one descendant with a non-zero mb is enough to refuse.
    QVariantList p = subtree(code);
    p << openingPeriod;
    if (db.scalar(QStringLiteral("select count(*) from GL_accsum where ") + kSubtree + QStringLiteral(" and mb<>0 and iperiod=?"), p)
            .toLongLong() > 0)
        return DirRefusal::HasOpening;
    return DirRefusal::None;
}

// Repeats DirectionRefusal under the lock, since an answer obtained earlier by the caller may be
// out of date by now.
DirRefusal ChangeDirection(DbConnection& db, const QString& code, int openingPeriod)
{
    DbTransaction tx(db);
    LockOpenings(db);
    bool debit = true;
    const DirRefusal r = DirectionRefusal(db, code, openingPeriod, &debit);
    if (r != DirRefusal::None)
        return r;
    // The new side is bound first because "set bproperty=?" stands before the subtree condition.
    // It is the opposite of the top account's side and is written to the entire subtree, so a
    // descendant that had another side before ends up equal to its parent.
    QVariantList p{debit ? 0 : 1};
    p << subtree(code);
    db.Execute(QStringLiteral("update code set bproperty=? where ") + kSubtree, p);
    tx.commit();
    return DirRefusal::None;
}

// ---- clearing ----

QString ClearRefusalText(ClearRefusal r)
{
    switch (r) {
    case ClearRefusal::LastGrade: return QStringLiteral("此科目为末级科目，不能进行期初余额清零。");
    case ClearRefusal::NotZero: return QStringLiteral("此科目期初余额不等于零，不能进行期初余额清零。");
    case ClearRefusal::Posted: return QStringLiteral("当前账套已有已记账凭证，不能进行期初余额清零。");
    case ClearRefusal::NoAccount: return QStringLiteral("科目输入非法！");
    default: return {};
    }
}

// The refusal test is shared with ClearQcRefusal, but here it runs after LockOpenings and inside
// the transaction that deletes.
ClearRefusal ClearQc(DbConnection& db, const QString& code)
{
    DbTransaction tx(db);
    LockOpenings(db);
    const ClearRefusal r = ClearQcRefusal(db, code);
    if (r != ClearRefusal::None)
        return r;
    // Balance and auxiliary rows go for all periods, while in GL_accvouch only the period-0 lines
    // go; vouchers of months 1 to 12 must survive.
    db.Execute(QStringLiteral("delete from GL_accsum where ") + kSubtree, subtree(code));
    db.Execute(QStringLiteral("delete from GL_accass where ") + kSubtree, subtree(code));
    db.Execute(QStringLiteral("delete from GL_accvouch where ") + kSubtree + QStringLiteral(" and iperiod=0"), subtree(code));
    tx.commit();
    return ClearRefusal::None;
}

ClearRefusal ClearQcRefusal(DbConnection& db, const QString& code)
{
    // An invalid result stands for a code without a row, which is told apart from an existing
    // account before bend is read as a number.
    const QVariant end = db.scalar(QStringLiteral("select bend from code where ccode=?"), {code});
    if (!end.isValid())
        return ClearRefusal::NoAccount;
    if (end.toInt() != 0)
        return ClearRefusal::LastGrade;
    // The account's month-1 closing, the opening the window shows.
    const QVariant me = db.scalar(QStringLiteral("select me from GL_accsum where ccode=? and iperiod=1"), {code});
    // An account without a month-1 row, or with a null me, counts as zero and may be cleared.
    if (me.isValid() && !me.isNull() && !Money::fromDb(me).isZero())
        return ClearRefusal::NotZero;
    // This test has no account condition: one posted voucher in months 1 to 12 on another account
    // also blocks the clearing.
    if (db.scalar(QStringLiteral("select count(*) from GL_accvouch where iperiod>=1 and iperiod<=12 and ibook=1")).toLongLong() > 0)
        return ClearRefusal::Posted;
    return ClearRefusal::None;
}

// ---- adjustment ----

bool& gbQcAdjusted()
{
    // One flag for the whole process, false at the start. It is handed out by reference so that
    // callers can read it and also set it back; TzKm sets it after a commit.
    static bool adjusted = false;
    return adjusted;
}

namespace {
// The order matters: the insert in TzKm binds its key values by walking this array, so its column
// list has to name these columns in the same sequence.
const char* kKeyCols[6] = {"cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_class", "citem_id"};

// Key condition of a row: each set key column equal, each unset one empty.
QString keyCond(const DbRecordset& rs, QVariantList& params)
{
    // The text starts with " and", so it must follow an existing condition, and params must
    // already hold the values of the placeholders before it. A row with only cdept_id "01" gives "
    // and cdept_id=?" with "01" appended, then five coalesce tests without parameters. Null and
    // empty text are thus the same key.
    QString s;
    for (const char* c : kKeyCols) {
        const QString v = rs.str(QLatin1String(c)).trimmed();
        if (v.isEmpty()) {
            s += QStringLiteral(" and coalesce(%1,'')=''").arg(QLatin1String(c));
        } else {
            s += QStringLiteral(" and %1=?").arg(QLatin1String(c));
            params << v;
        }
    }
    return s;
}

// Appends the filled key values, each closed by a bar, and leaves out empty ones: department "01"
// and person "Z3" give "正在调整...|01|Z3|".
QString progressText(const DbRecordset& rs)
{
    QString t = QStringLiteral("正在调整...|");
    for (const char* c : {"cdept_id", "cperson_id", "ccus_id", "csup_id", "citem_id", "citem_class"}) {
        const QString v = rs.str(QLatin1String(c)).trimmed();
        if (!v.isEmpty())
            t += v + QLatin1Char('|');
    }
    return t;
}
} // namespace

// Works in three stages: compare the net of the period-0 lines with the account's own opening,
// reset or remove auxiliary rows whose key has no lines, then write the net of each key that has
// lines. Both refusals come before the first write.
bool TzKm(DbConnection& db, const QString& code, QString& refusal, const std::function<void(const QString&)>& progress)
{
    refusal.clear();
    DbTransaction tx(db);
    LockOpenings(db);
    if (YearHasPostedVoucher(db)) {
        refusal = YearPostedText();
        return false;
    }
    // An aggregate without "group by" returns one row even when no line matches, so no end test is
    // needed before reading it.
    DbRecordset sum = db.OpenRecordset(
        QStringLiteral("select sum(md) as summd,sum(mc) as summc,sum(md_f) as summd_f,sum(mc_f) as summc_f,"
                       "sum(nd_s) as sumnd_s,sum(nc_s) as sumnc_s from GL_accvouch where ccode=? and iperiod=0"),
        {code});
    Money a = sum.money(QStringLiteral("summd")) - sum.money(QStringLiteral("summc"));
    Money f = sum.money(QStringLiteral("summd_f")) - sum.money(QStringLiteral("summc_f"));
    double q = sum.dbl(QStringLiteral("sumnd_s")) - sum.dbl(QStringLiteral("sumnc_s"));
    DbRecordset own = db.OpenRecordset(QStringLiteral("select cbegind_c,mb,mb_f,nb_s from GL_accsum where ccode=? and iperiod=1"), {code});
    // Without a month-1 row in GL_accsum there is nothing to compare with and the adjustment goes
    // on.
    if (!own.Eof()) {
        // The sums are debit minus credit, while mb is held relative to cbegind_c. Debit 100 and
        // credit 300 give -200; on a credit opening this becomes 200 and agrees with an mb of 200.
        if (own.str(QStringLiteral("cbegind_c")).trimmed() != kDirDebit) {
            a = -a;
            f = -f;
            q = -q;
        }
        // A null column counts as agreeing. Amounts must be equal exactly, whereas the quantity is
        // a double and gets a tolerance of 1e-9.
        auto same = [&](const char* col, bool eq) { return own.isNull(QLatin1String(col)) || eq; };
        if (!same("mb", own.money(QStringLiteral("mb")) == a) || !same("mb_f", own.money(QStringLiteral("mb_f")) == f)
            || !same("nb_s", std::abs(own.dbl(QStringLiteral("nb_s")) - q) < 1e-9)) {
            refusal = QStringLiteral("科目：") + code + QStringLiteral("调整后不平衡，不能调整此科目!");
            return false;
        }
    }
    auto show = [&](const QString& t) {
        if (progress)
            progress(t);
    };
    // Keys without items are zeroed, or removed for a person who left the department.
    DbRecordset rows = db.OpenRecordset(QStringLiteral("select * from GL_accass where ccode=? and iperiod=1"), {code});
    // Month 1 supplies the keys, but the writes below have no period condition and so reach every
    // month of a key.
    for (; !rows.Eof(); rows.MoveNext()) {
        show(progressText(rows));
        QVariantList kp{code};
        const QString kc = keyCond(rows, kp);
        // Keys that still have lines are left for the second loop, which sets their values.
        if (db.scalar(QStringLiteral("select count(*) from GL_accvouch where ccode=? and iperiod=0") + kc, kp).toLongLong() > 0)
            continue;
        const QString person = rows.str(QStringLiteral("cperson_id")).trimmed();
        bool zero = person.isEmpty();
        if (!zero) {
            const QVariant dept = db.scalar(QStringLiteral("select cDepCode from person where cPersonCode=?"), {person});
            // A row with a person is kept and zeroed while that person's cDepCode equals the row's
            // cdept_id. A person code not found in the table yields empty text and so differs from
            // any filled department.
            zero = dept.toString().trimmed() == rows.str(QStringLiteral("cdept_id")).trimmed();
        }
        if (zero) {
            // The four direction values precede kp because the "set" placeholders come before the
            // key condition.
            QVariantList p{kDirZero, QStringLiteral("-"), kDirZero, QStringLiteral("-")};
            p << kp;
            db.Execute(QStringLiteral("update GL_accass set cbegind_c=?,cbegind_c_engl=?,cendd_c=?,cendd_c_engl=?,"
                                      "mb=0,me=0,mb_f=0,me_f=0,nb_s=0,ne_s=0 where ccode=?")
                           + kc,
                       p);
        } else {
            db.Execute(QStringLiteral("delete from GL_accass where ccode=? and cdept_id=? and cperson_id=?"),
                       {code, rows.str(QStringLiteral("cdept_id")), person});
        }
    }
    // Every key with items gets their net, in every month; a key without rows gets them.
    DbRecordset g = db.OpenRecordset(
        QStringLiteral("select cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id,sum(md) as summd,sum(md_f) as summd_f,"
                       "sum(nd_s) as sumnd_s,sum(mc) as summc,sum(mc_f) as summc_f,sum(nc_s) as sumnc_s from GL_accvouch "
                       "where ccode=? and iperiod=0 group by cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id"),
        {code});
    const QVariant cur = db.scalar(QStringLiteral("select cexch_name from code where ccode=?"), {code});
    for (; !g.Eof(); g.MoveNext()) {
        show(progressText(g));
        // The direction follows the sign of the amount alone. Debit 50 and credit 80 give -30,
        // stored as kDirCredit, "Cr" and 30.
        const Money net = g.money(QStringLiteral("summd")) - g.money(QStringLiteral("summc"));
        QcDir dir = net.isZero() ? QcDir{kDirZero, QStringLiteral("-")}
            : net.isNegative()   ? QcDir{kDirCredit, QStringLiteral("Cr")}
                                 : QcDir{kDirDebit, QStringLiteral("Dr")};
        const Money am = net.abs();
        const Money fm = (g.money(QStringLiteral("summd_f")) - g.money(QStringLiteral("summc_f"))).abs();
        const double qm = std::abs(g.dbl(QStringLiteral("sumnd_s")) - g.dbl(QStringLiteral("sumnc_s")));
        QVariantList kp{code};
        const QString kc = keyCond(g, kp);
        // Opening and closing receive the same values, so each direction, amount and quantity
        // appears twice, in the order of the columns in the update.
        QVariantList p{dir.cn, dir.en, dir.cn, dir.en, am.toDb(), am.toDb(), fm.toDb(), fm.toDb(), qm, qm};
        p << kp;
        // The number of rows changed tells whether the key exists; only when it is 0 are the
        // twelve months inserted.
        const qint64 n = db.Execute(QStringLiteral("update GL_accass set cbegind_c=?,cbegind_c_engl=?,cendd_c=?,cendd_c_engl=?,"
                                                   "mb=?,me=?,mb_f=?,me_f=?,nb_s=?,ne_s=? where ccode=?")
                                        + kc,
                                    p);
        if (n > 0)
            continue;
        for (int period = 1; period <= 12; ++period) {
            // A blank currency name is stored as null, and so are blank key values below; keyCond
            // finds such rows again through its coalesce test.
            QVariantList ip{code, cur.isValid() && !cur.isNull() && !cur.toString().trimmed().isEmpty() ? cur : QVariant()};
            for (const char* c : kKeyCols) {
                const QString v = g.str(QLatin1String(c)).trimmed();
                ip << (v.isEmpty() ? QVariant() : QVariant(v));
            }
            // With the two leading values and six keys this makes 19 parameters, matching the 19
            // placeholders; the six movement columns are literal zeros.
            ip << period << dir.cn << dir.en << am.toDb() << dir.cn << dir.en << am.toDb() << fm.toDb() << fm.toDb() << qm << qm;
            db.Execute(QStringLiteral("insert into GL_accass (ccode,cexch_name,cdept_id,cperson_id,ccus_id,csup_id,citem_class,"
                                      "citem_id,iperiod,cbegind_c,cbegind_c_engl,mb,cendd_c,cendd_c_engl,me,mb_f,me_f,nb_s,ne_s,"
                                      "md,mc,md_f,mc_f,nd_s,nc_s) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0)"),
                       ip);
        }
    }
    tx.commit();
    // Set only after the commit, so a refused or failed adjustment leaves the flag as it was.
    gbQcAdjusted() = true;
    return true;
}

// ---- print ----

std::vector<int> QcPrintSelection(const std::vector<QcCode>& rows, const QcPrintRange& range,
                                  const std::function<bool(int)>& hasValue)
{
    // Range and grade limits apply to account rows only. Other rows are taken when the loop
    // reaches them, and are left out only by being skipped along with a rejected account.
    std::vector<int> out;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QcCode& r = rows[i];
        const bool account = r.kind() == kindAccount;
        // hasValue is called only for account rows and only when range.exist is set, so it may be
        // empty otherwise.
        bool take = !range.exist || !account || hasValue(i);
        if (take && account) {
            // Both bounds are inclusive and compare codes as text: with end "1131" the code
            // "113101" sorts after it and is left out. An empty bound or a grade of 0 sets no
            // limit.
            if (!range.start.isEmpty() && r.Code < range.start)
                take = false;
            else if (!range.end.isEmpty() && r.Code > range.end)
                take = false;
            else if (range.sGrade > 0 && r.Grade < range.sGrade)
                take = false;
            else if (range.eGrade > 0 && r.Grade > range.eGrade)
                take = false;
        }
        if (take) {
            out.push_back(i);
            continue;
        }
        if (account) {
            // The account's foreign-currency and quantity rows go with it.
            int skip = 0;
            // This relies on linked rows standing directly after their account. With both links
            // set at index 4, i becomes 6 and the loop's own step moves on to 7.
            if (r.Link1 >= 0)
                ++skip;
            if (r.Link2 >= 0)
                ++skip;
            i += skip;
        }
    }
    return out;
}

// ---- start-up hint ----

bool ADQcTipNeeded(DbConnection& db)
{
    // The walk ends at the first account with an incomplete opening, and the option is read only
    // if there is one.
    bool found = false;
    DbRecordset acc = db.OpenRecordset(QStringLiteral("select ccode from code where bperson=1 and bitem=1 and bend=1 order by ccode"));
    for (; !acc.Eof() && !found; acc.MoveNext()) {
        const QString c = acc.str(QStringLiteral("ccode"));
        found = db.scalar(QStringLiteral("select count(*) from GL_accass where ccode=? and (citem_class is null or cperson_id is null)"), {c})
                    .toLongLong() > 0
            || db.scalar(QStringLiteral("select count(*) from GL_accvouch where ccode=? and iperiod=0 and citem_class is null"), {c})
                    .toLongLong() > 0;
    }
    if (!found)
        return false;
    const QVariant v = db.scalar(QStringLiteral("select cValue from AccInformation where cSysID='GL' and cName='bADQcMainTip'"));
    // A missing or null option shows the hint, as does exactly "false" in lower case, the spelling
    // SaveADQcTip writes; any other text silences it.
    return !v.isValid() || v.isNull() || v.toString() == QLatin1String("false");
}

void SaveADQcTip(DbConnection& db, const QString& key, bool ticked)
{
    // Any key other than "bADQcBulu" is treated as "bADQcMainTip".
    const bool bulu = key == QLatin1String("bADQcBulu");
    const QString name = bulu ? QStringLiteral("bADQcBulu") : QStringLiteral("bADQcMainTip");
    const QString cid = bulu ? QStringLiteral("81") : QStringLiteral("80");
    const QString caption = bulu ? QStringLiteral("个人项目是否永不补录") : QStringLiteral("个人项目补录是否不提示");
    const QString value = ticked ? QStringLiteral("TRUE") : QStringLiteral("false");
    DbTransaction tx(db);
    const bool exists = db.scalar(QStringLiteral("select count(*) from AccInformation where cSysID='GL' and cName=?"), {name}).toInt() > 0;
    if (exists) {
        db.Execute(QStringLiteral("update AccInformation set cValue=? where cSysID='GL' and cName=?"), {value, name});
        if (bulu && ticked)
            db.Execute(QStringLiteral("update AccInformation set cValue='TRUE' where cSysID='GL' and cName='bADQcMainTip'"));
    } else {
        // On first use the chosen value also becomes cDefault; later updates change cValue only.
        db.Execute(QStringLiteral("insert into AccInformation (cSysID,cID,cName,cCaption,cType,cValue,cDefault,bVisible,bEnable) "
                                  "values ('GL',?,?,?,'Boolean',?,?,1,1)"),
                   {cid, name, caption, value, value});
    }
    tx.commit();
}

} // namespace gl::opening

/*
 * Builds the openings of a target account set by adding up the month-1 balances of several source
 * sets. HzRun checks the sources, loads the target's chart, reads every source into two in-memory
 * maps (general ledger and auxiliary) and only then replaces GL_accsum and GL_accass in one
 * transaction. Account pairs translate codes both ways: the general ledger walks target accounts
 * back to source codes, the auxiliary part walks source codes forward. Figures are signed on the
 * target account's normal side while they are added and turned back into direction and magnitude
 * when written.
 */
#include "QcHz.h"
#include "QcEngine.h"
#include "QcMod.h"

#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"

#include <QMap>
#include <map>

namespace gl::opening {

// Lists the account sets that have a period in the given year, ordered by number. The subquery
// keeps a set to one entry although its year may hold many periods; a year without periods gives
// an empty list.
QList<HzAccountSet> HzAccountSets(DbConnection& sys, int year)
{
    QList<HzAccountSet> out;
    DbRecordset rs = sys.OpenRecordset(QStringLiteral("select cAcc_Id,cAcc_Name from ua_account where cAcc_Id in "
                                                      "(select distinct cAcc_Id from ua_period where iYear=?) order by cAcc_Id"),
                                       {year});
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.str(QStringLiteral("cAcc_Id")), rs.str(QStringLiteral("cAcc_Name"))});
    return out;
}

namespace {
// The first pair decides for the whole list: when either of its codes is empty, no code is
// translated, whatever later pairs hold.
bool pairsOn(const QList<HzPair>& pairs)
{
    return !pairs.isEmpty() && !pairs[0].source.isEmpty() && !pairs[0].target.isEmpty();
}
} // namespace

// Source code to target code by prefix, keeping the rest of the code: with the pair 1001 to 1002,
// 100105 becomes 100205. The first matching pair in list order wins, not the longest, and a code
// that matches none comes back unchanged.
QString tgCode(const QList<HzPair>& pairs, const QString& code)
{
    if (!pairsOn(pairs))
        return code;
    for (const HzPair& p : pairs) {
        if (p.source.isEmpty() || p.source.size() > code.size())
            continue;
        if (code.startsWith(p.source))
            return p.target + code.mid(p.source.size());
    }
    return code;
}

// The reverse of tgCode: with the pair 1001 to 1002, the target account 100205 is looked up in the
// source as 100105.
QString lhCode(const QList<HzPair>& pairs, const QString& code)
{
    if (!pairsOn(pairs))
        return code;
    for (const HzPair& p : pairs) {
        if (p.target.isEmpty() || p.target.size() > code.size())
            continue;
        if (code.startsWith(p.target))
            return p.source + code.mid(p.target.size());
    }
    return code;
}

namespace {

// Figures of a balance row signed on one side (positive = on that side).
struct Fig {
    Money b, d, c, e, bf, df, cf, ef;
    double bq = 0, dq = 0, cq = 0, eq = 0;
};

int sideSign(const QString& dir, bool debitSide) { return GetDirSign(dir.trimmed(), debitSide); }

// Reads a row's figures signed on debitSide.
Fig readFig(const DbRecordset& rs, bool debitSide, bool openingFromClosing)
{
    Fig f;
    // Opening and closing each have their own direction, so each gets its own sign. The debit and
    // credit movements are taken as stored, without a sign.
    const int sb = sideSign(rs.str(QStringLiteral("cbegind_c")), debitSide);
    const int se = sideSign(rs.str(QStringLiteral("cendd_c")), debitSide);
    f.e = rs.money(QStringLiteral("me")).mulInt(se);
    f.ef = rs.money(QStringLiteral("me_f")).mulInt(se);
    f.eq = rs.dbl(QStringLiteral("ne_s")) * se;
    // For auxiliary balances the closing figures serve as the opening too, and the movements stay
    // zero.
    if (openingFromClosing) {
        f.b = f.e;
        f.bf = f.ef;
        f.bq = f.eq;
    } else {
        f.b = rs.money(QStringLiteral("mb")).mulInt(sb);
        f.bf = rs.money(QStringLiteral("mb_f")).mulInt(sb);
        f.bq = rs.dbl(QStringLiteral("nb_s")) * sb;
        f.d = rs.money(QStringLiteral("md"));
        f.c = rs.money(QStringLiteral("mc"));
        f.df = rs.money(QStringLiteral("md_f"));
        f.cf = rs.money(QStringLiteral("mc_f"));
        f.dq = rs.dbl(QStringLiteral("nd_s"));
        f.cq = rs.dbl(QStringLiteral("nc_s"));
    }
    return f;
}

void addFig(Fig& a, const Fig& o)
{
    a.b += o.b; a.d += o.d; a.c += o.c; a.e += o.e;
    a.bf += o.bf; a.df += o.df; a.cf += o.cf; a.ef += o.ef;
    a.bq += o.bq; a.dq += o.dq; a.cq += o.cq; a.eq += o.eq;
}

// Stored form: magnitude of the amount under its direction; foreign amount and quantity
// signed under that same direction.
struct Stored {
    QcDir dir;
    Money amount, foreign;
    double qty = 0;
};
Stored stored(Money amount, Money foreign, double qty, bool debitSide)
{
    Stored s;
    // GetQcDir works on a copy that it leaves as the magnitude, so the direction and the stored
    // amount come from the same call.
    Money a = amount;
    s.dir = GetQcDir(a, debitSide);
    s.amount = a;
    // "平" counts as debit.
    const int sign = GetDirSign(s.dir.cn, debitSide);
    // The foreign amount and quantity follow the direction of the local amount, not their own
    // sign. On a debit account, amount -50 with foreign -7 is stored as credit 50 with foreign 7.
    s.foreign = foreign.mulInt(sign);
    s.qty = qty * sign;
    return s;
}

// What is needed of a chart account: its normal side, whether it is a leaf, whether it carries
// both department and item (one alone does not set deptItem), and its currency, a null value when
// blank.
struct Target {
    bool debit = true;
    bool end = false;
    bool deptItem = false;
    QVariant cur;
};

// Key of one auxiliary balance. All four fields take part in the order; leaving one out would
// merge balances that differ only there.
struct AuxKey {
    QString ccode, dept, itemClass, item;
    bool operator<(const AuxKey& o) const
    {
        return std::tie(ccode, dept, itemClass, item) < std::tie(o.ccode, o.dept, o.itemClass, o.item);
    }
};

QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }

} // namespace

// Returns an empty string when the openings were written, otherwise the message to show, in which
// case neither balance table has been touched.
QString HzRun(DbConnection& target, const HzRequest& req)
{
    auto say = [&](const QString& t) {
        if (req.progress)
            req.progress(t);
    };
    const int year = target.year();
    // Only sets this operator may read, and never the target itself.
    QStringList refused;
    // The target among the sources ends the run at once, while refused sets are collected so that
    // one message names them all.
    for (const QString& acc : req.sources) {
        if (acc == target.accId())
            return QStringLiteral("目标账套不能同时作为汇总账套！");
        if (req.mayRead && !req.mayRead(acc))
            refused << acc;
    }
    if (!refused.isEmpty())
        return QStringLiteral("您没有账套[") + refused.join(QStringLiteral("],[")) + QStringLiteral("]的期初余额权限，不能汇总！");

    // The target's chart.
    QMap<QString, Target> chart;
    {
        DbRecordset rs = target.OpenRecordset(QStringLiteral("select * from code order by ccode"));
        for (; !rs.Eof(); rs.MoveNext()) {
            Target t;
            t.debit = rs.flag(QStringLiteral("bproperty"));
            t.end = rs.flag(QStringLiteral("bend"));
            t.deptItem = rs.flag(QStringLiteral("bdept")) && rs.flag(QStringLiteral("bitem"));
            t.cur = rs.isNull(QStringLiteral("cexch_name")) || rs.str(QStringLiteral("cexch_name")).trimmed().isEmpty()
                ? QVariant()
                : rs.value(QStringLiteral("cexch_name"));
            chart.insert(rs.str(QStringLiteral("ccode")), t);
        }
    }
    QStringList sourceCodes, targetCodes;
    for (const HzPair& p : req.pairs) {
        sourceCodes << p.source;
        targetCodes << p.target;
    }
    // Shortens the code from the right until the chart knows it. The result need not be a leaf, so
    // the caller still checks that; an empty result means no part of the code is known.
    auto nearestLeaf = [&](const QString& code) -> QString {
        for (int n = code.size(); n > 0; --n)
            if (chart.contains(code.left(n)))
                return code.left(n);
        return {};
    };

    // Read every source before anything is written.
    std::map<QString, Fig> sums; // per target account, signed on its side
    std::map<AuxKey, Fig> aux;
    const bool pairs = pairsOn(req.pairs);
    for (const QString& acc : req.sources) {
        say(QStringLiteral("汇总：") + acc);
        DbConnectionPtr src = DbConnection::openCompany(target.settings(), acc, year);
        // Source month-1 rows by code; opening read from its own direction.
        DbRecordset rs = src->OpenRecordset(QStringLiteral("select * from GL_accsum where iperiod=1 order by ccode"));
        // Row position by account code, counted from 0, so that the recordset can be read out of
        // order. The first row of a code counts.
        QMap<QString, int> at;
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i)
            if (!at.contains(rs.str(QStringLiteral("ccode"))))
                at.insert(rs.str(QStringLiteral("ccode")), i);
        // General ledger: every target account takes its source account.
        for (auto it = chart.constBegin(); it != chart.constEnd(); ++it) {
            const QString t = it.key();
            const QString s = lhCode(req.pairs, t);
            // An account that is itself the source of a pair has its balance carried to the paired
            // account. With 1001 to 1002, target 1001 takes nothing; otherwise the same balance
            // would appear under both codes.
            if (pairs && s == t && sourceCodes.contains(t))
                continue;
            if (!at.contains(s))
                continue;
            rs.setAbsolutePosition(at.value(s));
            // Signing on the target's side lets sets with opposite directions offset each other:
            // debit 100 from one and credit 30 from another give 70 on a debit account.
            addFig(sums[t], readFig(rs, it->debit, false));
        }
        // Auxiliary balances: the source is a department of the target.
        const bool isDept = target.scalar(QStringLiteral("select count(*) from department where cDepCode=?"), {acc}).toInt() > 0;
        // A set whose number is not a department code of the target adds to the general ledger
        // only.
        if (!isDept)
            continue;
        for (auto a = at.constBegin(); a != at.constEnd(); ++a) {
            const QString g = a.key();
            QString c = tgCode(req.pairs, g);
            // The counterpart of the check above: a source account bearing a pair's target code is
            // skipped, since that target account is filled from the paired source.
            if (pairs && c == g && targetCodes.contains(g))
                continue;
            if (!chart.contains(c))
                c = nearestLeaf(c);
            if (c.isEmpty() || !chart.value(c).end)
                continue;
            const Target& t = chart[c];
            // Without both department and item, the balance comes from the general ledger row and
            // is kept under the department alone. Otherwise it is taken from the auxiliary rows,
            // one key per item class and item.
            if (!t.deptItem) {
                rs.setAbsolutePosition(a.value());
                addFig(aux[{c, acc, QString(), QString()}], readFig(rs, t.debit, true));
                continue;
            }
            DbRecordset ar = src->OpenRecordset(QStringLiteral("select * from GL_accass where iperiod=1 and ccode=? order by ccode"), {g});
            for (; !ar.Eof(); ar.MoveNext())
                addFig(aux[{c, acc, ar.str(QStringLiteral("citem_class")).trimmed(), ar.str(QStringLiteral("citem_id")).trimmed()}],
                       readFig(ar, t.debit, true));
        }
    }

    say(QStringLiteral("正在汇总总账..."));
    DbTransaction tx(target);
    // The lock comes before the check for posted vouchers, so that no posting can slip in between
    // the check and the writing. The sources are already read, so it is not held while other sets
    // are opened.
    LockOpenings(target);
    if (YearHasPostedVoucher(target))
        return YearPostedText();
    target.Execute(QStringLiteral("delete from GL_accsum"));
    const QString insSum = QStringLiteral(
        "insert into GL_accsum (ccode,iperiod,cexch_name,cbegind_c,cbegind_c_engl,mb,md,mc,cendd_c,cendd_c_engl,me,"
        "mb_f,md_f,mc_f,me_f,nb_s,nd_s,nc_s,ne_s) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (auto it = chart.constBegin(); it != chart.constEnd(); ++it) {
        // A chart account without any source balance still gets its twelve rows, with zero
        // figures.
        const Fig f = sums.count(it.key()) ? sums[it.key()] : Fig();
        const Stored b = stored(f.b, f.bf, f.bq, it->debit);
        const Stored e = stored(f.e, f.ef, f.eq, it->debit);
        for (int p = 1; p <= 12; ++p) {
            const bool first = p == 1;
            // Only period 1 carries the movements; later periods open and close on its closing.
            // Opening 100, debit 30, credit 10 and closing 120 give 100/30/10/120 in period 1 and
            // 120/0/0/120 in periods 2 to 12.
            const Stored& o = first ? b : e;
            target.Execute(insSum, {it.key(), p, it->cur, o.dir.cn, o.dir.en, o.amount.toDb(), (first ? f.d : Money()).toDb(),
                                    (first ? f.c : Money()).toDb(), e.dir.cn, e.dir.en, e.amount.toDb(), o.foreign.toDb(),
                                    (first ? f.df : Money()).toDb(), (first ? f.cf : Money()).toDb(), e.foreign.toDb(), o.qty,
                                    first ? f.dq : 0.0, first ? f.cq : 0.0, e.qty});
        }
    }
    say(QStringLiteral("正在汇总辅助总账..."));
    target.Execute(QStringLiteral("delete from GL_accass"));
    for (const auto& [k, f] : aux) {
        const Target& t = chart[k.ccode];
        // One stored form fills both opening and closing of all twelve periods, so the movements
        // are written as plain zeros.
        const Stored e = stored(f.e, f.ef, f.eq, t.debit);
        for (int p = 1; p <= 12; ++p)
            target.Execute(QStringLiteral("insert into GL_accass (ccode,cexch_name,cdept_id,citem_class,citem_id,iperiod,"
                                          "cbegind_c,cbegind_c_engl,mb,md,mc,cendd_c,cendd_c_engl,me,mb_f,md_f,mc_f,me_f,"
                                          "nb_s,nd_s,nc_s,ne_s) values (?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,0,0,?,?,0,0,?)"),
                           {k.ccode, t.cur, k.dept, orNull(k.itemClass), orNull(k.item), p, e.dir.cn, e.dir.en, e.amount.toDb(),
                            e.dir.cn, e.dir.en, e.amount.toDb(), e.foreign.toDb(), e.foreign.toDb(), e.qty, e.qty});
    }
    // One commit covers both tables, so the general ledger and the auxiliary balances are replaced
    // together.
    tx.commit();
    return {};
}

} // namespace gl::opening

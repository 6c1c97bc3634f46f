/*
 * Builds the rows of the department books from the voucher lines in GL_accvouch, the balance rows
 * in GL_accass and the balance service of SysObject. For a detail ledger, BmMxzGroups first turns
 * the condition and the operator's department rights into account and department pairs, and
 * KV_BmMxz then walks those pairs, carrying a signed balance from line to line and closing a month
 * when the period changes. Balances are held with debit positive and credit negative, and BmShow
 * splits them into a direction and figures just before they reach a cell. BmKmZzResults and
 * BmSlZzRows build the summary books without reading single lines. A parent department is widened
 * to its sub-departments by code prefix, through the one condition that BmDeptCondition makes.
 */
#include "books/dept/BmEngine.h"

#include "books/deptproj/mdlXmZ.h"

#include "books/frame/DigestDisp.h"
#include "books/ledger/ZzEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace gl::books::dept {

namespace {

// Valid lines a department book lists: not voided, no person on the line.
const char* const kBmLineFilter = "(iflag IS NULL OR iflag = 2) AND (cperson_id IS NULL OR cperson_id = '')";
// A NULL column fails its comparison, so it counts as zero here. A balance row passes as soon as
// one opening or movement figure of amount, foreign amount or quantity is set.
const char* const kBmBalanceNonZero =
    "(mb <> 0 OR mb_f <> 0 OR nb_s <> 0 OR md <> 0 OR mc <> 0 OR md_f <> 0 OR mc_f <> 0 OR nd_s <> 0 OR nc_s <> 0)";

// The text starts with AND, so it must follow another condition. With include set nothing is
// added, and posted and unposted lines both pass.
QString bmPostedFilter(bool include) { return include ? QString() : QStringLiteral(" AND ibook = 1"); }

// The operator may read the department and, for a parent, every department under it.
bool bmAllowsDept(SysObject& sys, const BmDeptRights& rights, const QString& dept, bool withSubs)
{
    // The department's own code is tested first, so a refused parent ends the check without a
    // query. Unlimited rights skip the walk over the sub-departments as well.
    if (!rights.allows(dept)) return false;
    if (!rights.limited || !withSubs) return true;
    const BmDeptScope s = BmDeptCondition(QStringLiteral("cDepCode"), dept, true);
    for (DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT cDepCode FROM department WHERE ") + s.sql, s.params); !rs.Eof();
         rs.MoveNext())
        if (!rights.allows(rs.str(QStringLiteral("cDepCode")).trimmed())) return false;
    // Reached when no department under the parent was refused. One refused sub-department is
    // enough to refuse the parent, because its book would show that department's figures summed
    // in.
    return true;
}

// Figures of one kind set: amount, foreign amount, quantity.
struct BmFig {
    Money amt, fc;
    double qty = 0;
    // All three must be zero. A movement with a quantity but no amount still counts as a figure
    // and keeps its month in the books that test this.
    bool isZero() const { return amt.isZero() && fc.isZero() && qty == 0; }
    BmFig& operator+=(const BmFig& o)
    {
        amt += o.amt;
        fc += o.fc;
        qty += o.qty;
        return *this;
    }
    BmFig& operator-=(const BmFig& o)
    {
        amt -= o.amt;
        fc -= o.fc;
        qty -= o.qty;
        return *this;
    }
};

// Text of the exchange rate for a balance cell. A positive period under fixed rates takes the rate
// kept for that month; period 0, or floating rates, computes it from the two amounts.
QString bmRateOf(SysObject& sys, const ExchRec& cur, Money amt, Money fc, int period)
{
    // Both tests are needed: a currency record that was found is still used when its name is
    // empty.
    if (cur.Name.isEmpty() && !cur.Found) return QString();
    if (period > 0 && sys.AccInfo().FixedRate) return FormatRate(sys.ExchRate(cur.Name, 3, period), cur);
    // (foreign, local) as every balance row passes them: a multiplying currency shows local ÷ foreign.
    return CalcRateText(fc, amt, cur);
}

// The balance service's figures of an account in a department; for a parent department the
// sum over the departments under it that hold figures of the account.
Balance bmDeptBalance(SysObject& sys, const QString& code, int period, const QString& dept, bool withSubs, bool yearSum, bool include)
{
    Balance b;
    if (!withSubs) {
        sys.DeptBal(code, period, b, dept, yearSum, include);
        return b;
    }
    // The service is asked for one department code at a time, so a parent's balance is put
    // together here. BalanceSum merges the balances, which carry a direction beside their figures
    // and so cannot simply be added field by field.
    BalanceSum sum;
    for (const QString& d : BmDeptsWithFigures(sys, code, dept)) {
        Balance one;
        sys.DeptBal(code, period, one, d, yearSum, include);
        sum.add(one);
    }
    return sum.result();
}

// Everything of a group the rows repeat.
struct BmGroupInfo {
    // Filled once per group by KV_BmMxz and then passed to the row makers. cur is loaded just when
    // hasCur is set, so test hasCur before using it.
    KmPro km;
    QString kmNameEn; // 部门明细账: the account's English name
    DeptRec dept;
    ExchRec cur;
    bool hasCur = false;
};

// Turns figures into the text cells of one row. It keeps references to the condition and the
// options, so both must outlive the writer; it holds no running state, and the caller passes in
// the balance to show.
class BmWriter {
public:
    BmWriter(SysObject& sys, const BmCond& c, const BmMxzOptions& o) : sys_(sys), c_(c), o_(o) {}

    // One empty string per column, so that every column index can be assigned without growing the
    // list.
    QStringList blank() const { return QStringList(QVector<QString>(bmColCount).toList()); }

    // A book that starts in month 1 opens with last year's carry-over, and one that starts later
    // with the balance at the start of the range.
    QString openingCaption() const { return c_.m1 == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额"); }

    QString priceOf(const BmGroupInfo& g, double qty, Money amt, Money fc) const
    {
        // For an account with a currency the unit price is in that currency, otherwise in local
        // money.
        return FormatPrice(qty, g.hasCur ? fc : amt, sys_.AccInfo());
    }

    // Balance cells 18..23 of a signed balance; period 0 computes the rate.
    void balanceCells(QStringList& r, const BmGroupInfo& g, const BmFig& bal, int period, bool negateFlat) const
    {
        // BmShow removes the sign, so a credit balance of -50 comes out as 贷 and 50.
        const BmShown s = BmShow(bal.amt, bal.fc, bal.qty);
        r[bmDir] = s.dir;
        double q = s.qty;
        Money fc = s.fc;
        // With a zero amount BmShow leaves the quantity and foreign amount signed as debit minus
        // credit. A credit account reads them the other way round: a carried quantity of -5 means
        // 5 more on the credit side and is shown as 5.
        if (negateFlat && s.dir == QStringLiteral("平")) {
            q = -q;
            fc = -fc;
        }
        r[bmBalQty] = FormatSl(q, sys_.AccInfo());
        r[bmBalFc] = FormatJe(fc);
        r[bmBalAmt] = FormatJe(s.amt);
        if (g.hasCur) r[bmBalRate] = bmRateOf(sys_, g.cur, s.amt, s.fc, period);
    }

    // Rearranges a finished row for the quantity and amount form, which has no foreign columns.
    // The direction goes to the balance rate column and the unit price to the foreign columns.
    // Call it after the price, direction and rate cells are set, since it reads the first two and
    // overwrites the third.
    void slJeForm(QStringList& r, bool line, double nd, double nc) const
    {
        if (!o_.slJeForm) return;
        r[bmBalRate] = r[bmDir];
        // A total covers many lines and has no single price, so both price places are emptied.
        if (!line) {
            r[bmDebitFc].clear();
            r[bmCreditFc].clear();
            return;
        }
        // The price is put on the side that has a quantity; a line with no quantity on either side
        // shows none.
        r[bmDebitFc] = nd != 0 ? r[bmPrice] : QString();
        r[bmCreditFc] = nc != 0 ? r[bmPrice] : QString();
    }

    // Takes the figures as the balance service gives them, with the direction apart, so they are
    // written without passing through BmShow.
    BmMxzRow opening(const BmGroupInfo& g, const QString& dir, Money amt, Money fc, double qty) const
    {
        BmMxzRow row;
        row.kind = BmMxzRow::Opening;
        QStringList r = blank();
        keyCells(r, g);
        r[bmDigest] = openingCaption();
        r[bmDir] = dir;
        double q = qty;
        Money f = fc;
        // The same sign change as balanceCells makes for a flat balance of a credit account. Only
        // the shown copies q and f change; the price and rate below still use the figures passed
        // in.
        if (o_.book == BmBook::BmMxz && !g.km.DebitSide && dir == QStringLiteral("平")) {
            q = -q;
            f = -f;
        }
        r[bmBalQty] = FormatSl(q, sys_.AccInfo());
        r[bmBalFc] = FormatJe(f);
        r[bmBalAmt] = FormatJe(amt);
        r[bmBalPrice] = priceOf(g, qty, amt, fc);
        if (g.hasCur) r[bmBalRate] = CalcRateText(fc, amt, g.cur);
        // Must come after the rate is written, because the direction takes over that column in
        // this form.
        if (o_.slJeForm) r[bmBalRate] = r[bmDir];
        row.cells = r;
        return row;
    }

    void keyCells(QStringList& r, const BmGroupInfo& g) const
    {
        r[bmCode] = g.km.Code;
        r[bmKmName] = g.km.Name;
        r[bmKmNameEn] = g.kmNameEn;
        r[bmDept] = g.dept.Code;
        r[bmDeptName] = g.dept.Name;
    }

    // bal must already contain this line's own debit and credit, since the row shows the balance
    // after the line.
    BmMxzRow line(const BmGroupInfo& g, const DbRecordset& rs, const BmFig& bal) const
    {
        BmMxzRow row;
        row.kind = BmMxzRow::Line;
        QStringList r = blank();
        const QDate d = rs.date(QStringLiteral("dbill_date"));
        const int period = rs.integer(QStringLiteral("iperiod"));
        const int dp = sys_.DateToPeriod(d);
        // The shown period follows the voucher date and falls back to the stored iperiod when the
        // date maps to none. row.period and the key below keep the stored iperiod, which is also
        // what months are closed by.
        r[bmPeriod] = QString::number(dp > 0 ? dp : period);
        r[bmMonth] = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        r[bmDay] = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
        const QString sign = rs.str(QStringLiteral("csign"));
        const int no = rs.integer(QStringLiteral("ino_id"));
        // The number is padded to four digits: sign X with number 7 gives X-0007, and longer
        // numbers are not cut.
        r[bmVoucher] = sign + QLatin1Char('-') + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0'));
        keyCells(r, g);
        QString digest = rs.str(QStringLiteral("cdigest"));
        // The returned text replaces the digest. The star of an unposted line is therefore added
        // after this step, or it would be lost.
        if (o_.digest) digest = o_.digest->AddDigestTail(sys_, lineRowOf(rs));
        const bool posted = rs.integer(QStringLiteral("ibook")) == 1;
        if (!posted) digest.prepend(QLatin1Char('*'));
        r[bmDigest] = digest;
        const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
        const Money mdF = rs.money(QStringLiteral("md_f")), mcF = rs.money(QStringLiteral("mc_f"));
        const double nd = rs.dbl(QStringLiteral("nd_s")), nc = rs.dbl(QStringLiteral("nc_s"));
        // The debit quantity decides the price when it is set, and the credit side is looked at
        // only if it is zero.
        if (nd != 0)
            r[bmPrice] = priceOf(g, nd, md, mdF);
        else if (nc != 0)
            r[bmPrice] = priceOf(g, nc, mc, mcF);
        if (g.hasCur) r[bmRate] = FormatRate(rs.dbl(QStringLiteral("nfrat")), g.cur);
        r[bmDebitQty] = FormatSl(nd, sys_.AccInfo());
        r[bmDebitFc] = FormatJe(mdF);
        r[bmDebitAmt] = FormatJe(md);
        r[bmCreditQty] = FormatSl(nc, sys_.AccInfo());
        r[bmCreditFc] = FormatJe(mcF);
        r[bmCreditAmt] = FormatJe(mc);
        const bool negateFlat = o_.book == BmBook::BmMxz && !g.km.DebitSide && bal.amt.isZero();
        balanceCells(r, g, bal, 0, negateFlat);
        // Lines show no balance rate, so the one balanceCells has just written is removed. This
        // has to happen before slJeForm, which may put the direction into the same cell.
        r[bmBalRate].clear();
        slJeForm(r, true, nd, nc);
        row.cells = r;
        row.period = period;
        // The key identifies the voucher behind the row by period, sign and number, together with
        // the account and department of the group. Under a parent department cdept_id is the
        // parent's code, not the line's own.
        row.key.insert(QStringLiteral("ccode"), g.km.Code);
        row.key.insert(QStringLiteral("cdept_id"), g.dept.Code);
        row.key.insert(QStringLiteral("posted"), posted);
        row.key.insert(QStringLiteral("iperiod"), period);
        row.key.insert(QStringLiteral("csign"), sign);
        row.key.insert(QStringLiteral("ino_id"), no);
        return row;
    }

    // Makes month totals and year-to-date totals alike; kind, caption and the figures passed in
    // tell them apart. period must be a month from 1 to 12, since it is also used to look up the
    // month text.
    BmMxzRow total(BmMxzRow::Kind kind, const BmGroupInfo& g, int period, const BmFig& d, const BmFig& c, const BmFig& bal,
                   const QString& caption) const
    {
        BmMxzRow row;
        row.kind = kind;
        row.period = period;
        QStringList r = blank();
        r[bmPeriod] = QString::number(period);
        // The list of periods counts from 0, so month 3 is entry 2, and the last two characters of
        // its text are kept. If there is no text, the period number itself is padded, giving 03.
        r[bmMonth] = sys_.Periods().MonthText(period - 1).right(2);
        if (r[bmMonth].isEmpty()) r[bmMonth] = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
        r[bmDigest] = caption;
        r[bmDebitQty] = FormatSl(d.qty, sys_.AccInfo());
        r[bmDebitFc] = FormatJe(d.fc);
        r[bmDebitAmt] = FormatJe(d.amt);
        r[bmCreditQty] = FormatSl(c.qty, sys_.AccInfo());
        r[bmCreditFc] = FormatJe(c.fc);
        r[bmCreditAmt] = FormatJe(c.amt);
        // Passing the period, not 0, lets a book with fixed rates show that month's rate on its
        // totals.
        balanceCells(r, g, bal, period, false);
        const BmShown s = BmShow(bal.amt, bal.fc, bal.qty);
        r[bmBalPrice] = priceOf(g, s.qty, s.amt, s.fc);
        slJeForm(r, false, 0, 0);
        row.cells = r;
        // There are no voucher fields in this key, because a total stands for a month and not for
        // one voucher.
        row.key.insert(QStringLiteral("ccode"), g.km.Code);
        row.key.insert(QStringLiteral("cdept_id"), g.dept.Code);
        row.key.insert(QStringLiteral("iperiod"), period);
        return row;
    }

private:
    SysObject& sys_;
    const BmCond& c_;
    const BmMxzOptions& o_;
};

// Grand total 科目合计 over the groups of a walk, per kind and month.
struct BmGrand {
    // Indexed by month, hence 13 places. d and c are the movements of a month, cd and cc those of
    // the year up to it, b the signed balance at its end. b[0] collects the openings of the
    // groups, and cd[0] and cc[0] stay zero.
    std::array<BmFig, 13> d, c, cd, cc, b;
    int first = 0; // first month closed during the walk (0 unset)
};

} // namespace

// The sign of the local amount alone sets the direction. Amount -50 with quantity -3 gives 贷, 50
// and 3. Amount 0 with quantity -3 gives 平 and keeps -3, so a flat balance can still show a
// negative quantity or foreign amount.
BmShown BmShow(Money amt, Money fc, double qty)
{
    BmShown s;
    if (amt.isNegative()) {
        s.dir = QStringLiteral("贷");
        s.amt = -amt;
        s.fc = -fc;
        s.qty = -qty;
    } else {
        s.dir = amt.isZero() ? QStringLiteral("平") : QStringLiteral("借");
        s.amt = amt;
        s.fc = fc;
        s.qty = qty;
    }
    return s;
}

// Returns the condition with its values in marker order: one value for a single department, two
// with sub-departments. Callers must splice the values in at the place where the text stands.
// Department 01 with sub-departments matches 01, 0101 and 0102, because codes are nested by
// prefix. The OR is in brackets, so the text can be joined with AND.
BmDeptScope BmDeptCondition(const QString& column, const QString& dept, bool withSubs)
{
    if (!withSubs) return {column + QStringLiteral(" = ?"), {dept}};
    return {QStringLiteral("(%1 = ? OR %1 LIKE ? ESCAPE '!')").arg(column), {dept, likeEscape(dept) + QLatin1Char('%')}};
}

// Tells whether posted lines without a person exist in the months m1 to m2; for a parent
// department, those of its sub-departments count. LIMIT 1 stops at the first hit, and a valid
// scalar means a row was found.
bool BmSlHasVouch(SysObject& sys, const QString& code, const QString& dept, int m1, int m2)
{
    const BmDeptScope s = BmDeptCondition(QStringLiteral("cdept_id"), dept, BmIsParentDept(sys, dept));
    return sys.AccConn()
        ->scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ccode = ? AND %1 AND iperiod BETWEEN ? AND ? AND ibook = 1"
                                " AND (iflag IS NULL OR iflag = 2) AND (cperson_id IS NULL OR cperson_id = '') LIMIT 1")
                     .arg(s.sql),
                 QVariantList{code} + s.params + QVariantList{m1, m2})
        .isValid();
}

// Looks at the opening figures of month m only. A balance row that has movements but a zero
// opening does not count.
bool BmSlHasOpening(SysObject& sys, const QString& code, const QString& dept, int m)
{
    const BmDeptScope s = BmDeptCondition(QStringLiteral("cdept_id"), dept, BmIsParentDept(sys, dept));
    return sys.AccConn()
        ->scalar(QStringLiteral("SELECT 1 FROM GL_accass WHERE ccode = ? AND %1 AND iperiod = ? AND (mb <> 0 OR mb_f <> 0 OR nb_s <> 0) LIMIT 1")
                     .arg(s.sql),
                 QVariantList{code} + s.params + QVariantList{m})
        .isValid();
}

QStringList BmSlPrintDepts(SysObject& sys, const QString& code, int m2, bool allNone)
{
    DbConnection& db = *sys.AccConn();
    DbRecordset rs;
    // Only a given account without the other two settings narrows the list to departments that
    // have lines or balances up to month m2. In the other cases every end department is listed,
    // whether it has figures or not.
    if (!allNone && !code.isEmpty() && !sys.AccInfo().PageByYear)
        rs = db.OpenRecordset(QStringLiteral("SELECT cdept_id FROM GL_accvouch WHERE iperiod <= ? AND ccode = ? AND cdept_id IS NOT NULL"
                                             " AND (cperson_id IS NULL OR cperson_id = '') UNION SELECT cdept_id FROM GL_accass"
                                             " WHERE iperiod <= ? AND ccode = ? AND cdept_id IS NOT NULL"
                                             " AND (cperson_id IS NULL OR cperson_id = '') ORDER BY cdept_id"),
                              {m2, code, m2, code});
    else
        rs = db.OpenRecordset(QStringLiteral("SELECT cDepCode AS cdept_id FROM department WHERE bDepEnd = 1 ORDER BY cDepCode"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString d = rs.str(QStringLiteral("cdept_id")).trimmed();
        // Codes are compared after trimming, so two that differ just in padding give one entry.
        if (!d.isEmpty() && !out.contains(d)) out << d;
    }
    return out;
}

// Finds the departments to add up for a parent. The scope includes the parent's own code, so
// figures booked directly on it are counted too. Rows count by being there, even when their
// figures are zero.
QStringList BmDeptsWithFigures(SysObject& sys, const QString& code, const QString& dept)
{
    const BmDeptScope s = BmDeptCondition(QStringLiteral("cdept_id"), dept, true);
    QStringList depts;
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT DISTINCT cdept_id FROM GL_accass WHERE ccode = ? AND %1 UNION SELECT DISTINCT cdept_id FROM GL_accvouch"
                       " WHERE ccode = ? AND %1")
            .arg(s.sql),
        QVariantList{code} + s.params + QVariantList{code} + s.params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString d = rs.str(QStringLiteral("cdept_id")).trimmed();
        if (!d.isEmpty() && !depts.contains(d)) depts << d;
    }
    return depts;
}

// The default result means no limit. It is returned when department rights are switched off, for a
// master operator, when departments are not controlled, and when the operator's rights are
// unrestricted.
BmDeptRights BmReadRights(SysObject& sys)
{
    BmDeptRights r;
    if (!sys.AccInfo().AssRight || sys.CurUser().IsMaster) return r;
    DataAuth auth;
    auth.Init(sys.AccConn(), sys.CurUser().Id, false);
    if (!auth.IsItemControlled(QStringLiteral("department"))) return r;
    const AuthSubQuery q = auth.AuthSql(QStringLiteral("department"));
    if (q.isUnrestricted()) return r;
    // Set before the test for none: an operator with no department gets limited together with an
    // empty list, not the unlimited default.
    r.limited = true;
    if (q.none) return r;
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT cDepCode FROM department WHERE ") + q.inCondition(QStringLiteral("cDepCode")), q.params);
    for (; !rs.Eof(); rs.MoveNext()) r.allowed << rs.str(QStringLiteral("cDepCode")).trimmed();
    return r;
}

bool BmAccountAllowed(SysObject& sys, const QString& code) { return MayReadAccount(sys, code); }

QStringList BmAccounts(SysObject& sys)
{
    QStringList out;
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bdept = 1 AND bend = 1 ORDER BY ccode"));
    // Code and name are joined by one space, with the code first, so the code can be taken from
    // the front of the entry.
    for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("ccode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name")).trimmed();
    return out;
}

QStringList BmDepartments(SysObject& sys, bool withParents)
{
    const BmDeptRights rights = BmReadRights(sys);
    // Sorting by name adds the code as second key, which keeps departments of the same name in a
    // fixed order.
    const bool byName = sys.AccInfo().DeptSort == 2;
    DbRecordset rs = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT cDepCode, cDepName, bDepEnd FROM department") +
                                                  (withParents ? QString() : QStringLiteral(" WHERE bDepEnd = 1")) + QStringLiteral(" ORDER BY ") +
                                                  (byName ? QStringLiteral("cDepName, cDepCode") : QStringLiteral("cDepCode")));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("cDepCode")).trimmed();
        // A row that is not an end department is a parent, and is listed only if every department
        // under it may be read.
        if (bmAllowsDept(sys, rights, code, !rs.flag(QStringLiteral("bDepEnd")))) out << code + QLatin1Char(' ') + rs.str(QStringLiteral("cDepName")).trimmed();
    }
    return out;
}

// An empty or unknown code gives false and is then treated as a single department.
bool BmIsParentDept(SysObject& sys, const QString& dept)
{
    DeptRec d;
    return !dept.trimmed().isEmpty() && sys.GetDept(dept, d) && !d.IsEnd;
}

// Reads the rights from the database on each call. The list makers in this namespace read them
// once and use bmAllowsDept directly.
bool BmMayReadDept(SysObject& sys, const QString& dept)
{
    return bmAllowsDept(sys, BmReadRights(sys), dept, BmIsParentDept(sys, dept));
}

QString BmDeptRefusal(SysObject& sys, const QString& dept)
{
    DeptRec d;
    // Falls back to the code when the department is unknown or has no name, so the message is
    // never left without a subject.
    const QString name = sys.GetDept(dept, d) && !d.Name.trimmed().isEmpty() ? d.Name.trimmed() : dept;
    return QStringLiteral("此操作员无部门：") + name + QStringLiteral("的权限");
}

// Tells whether a book would have anything to show. An empty code stands for all accounts kept by
// department, and an empty dept for any department.
bool BmHasEntries(SysObject& sys, const QString& code, const QString& dept, bool include, bool withSubs)
{
    DbConnection& db = *sys.AccConn();
    QString where = QStringLiteral("cdept_id IS NOT NULL AND cdept_id <> '' AND (cperson_id IS NULL OR cperson_id = '')");
    QVariantList params;
    if (code.isEmpty()) {
        where += QStringLiteral(" AND ccode IN (SELECT ccode FROM code WHERE bdept = 1)");
    } else {
        where += QStringLiteral(" AND ccode = ?");
        params << code;
    }
    if (!dept.isEmpty()) {
        const BmDeptScope s = BmDeptCondition(QStringLiteral("cdept_id"), dept, withSubs);
        where += QStringLiteral(" AND ") + s.sql;
        params += s.params;
    }
    if (db.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE %1 AND iperiod BETWEEN 1 AND 12 AND %2%3 LIMIT 1")
                      .arg(where, QLatin1String(kBmLineFilter), bmPostedFilter(include)),
                  params)
            .isValid())
        return true;
    // Reached when no voucher line fits. It reuses the same condition and values, but looks at
    // balance rows of any period, and include has no effect on it.
    return db.scalar(QStringLiteral("SELECT 1 FROM GL_accass WHERE %1 AND %2 LIMIT 1").arg(where, QLatin1String(kBmBalanceNonZero)), params).isValid();
}

// Lists the account and department pairs of a detail ledger in display order. One kind of book
// fixes the account and lists departments, another fixes the department and lists accounts, and
// SlMxz has a single pair.
QVector<BmGroup> BmMxzGroups(SysObject& sys, BmBook book, const BmCond& c)
{
    QVector<BmGroup> out;
    const BmDeptRights rights = BmReadRights(sys);
    // KmMxz lists each department on its own, so a parent is not widened there; that would count
    // its sub-departments twice.
    const bool subs = book != BmBook::KmMxz && BmIsParentDept(sys, c.dept);
    if (book == BmBook::SlMxz) {
        // The pair is returned without looking for figures. An empty result means a missing
        // account or department, or a refused right.
        if (!c.code.isEmpty() && !c.dept.isEmpty() && bmAllowsDept(sys, rights, c.dept, subs)) out.push_back({c.code, c.dept});
        return out;
    }
    DbConnection& db = *sys.AccConn();
    const QString posted = bmPostedFilter(c.include);
    // Lines from month 1 on count: with unposted vouchers included, those before the range make
    // an opening that no balance row holds yet.
    if (book == BmBook::KmMxz) {
        DbRecordset rs = db.OpenRecordset(
            QStringLiteral("SELECT DISTINCT cdept_id FROM GL_accvouch WHERE ccode = ? AND iperiod BETWEEN 1 AND ? AND %1%2 AND cdept_id IS NOT NULL"
                           " UNION SELECT DISTINCT cdept_id FROM GL_accass WHERE ccode = ? AND iperiod BETWEEN 1 AND ? AND %3"
                           " AND cdept_id IS NOT NULL AND (cperson_id IS NULL OR cperson_id = '')")
                .arg(QLatin1String(kBmLineFilter), posted, QLatin1String(kBmBalanceNonZero)),
            {c.code, c.m2, c.code, c.m2});
        QStringList depts;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString d = rs.str(QStringLiteral("cdept_id")).trimmed();
            if (d.isEmpty() || !rights.allows(d)) continue;
            // The range compares codes without regard to letter case; the end takes its sub-departments.
            if (!c.deptFrom.isEmpty() && d.compare(c.deptFrom, Qt::CaseInsensitive) < 0) continue;
            // With the end 02, code 0201 sorts after it but starts with it and is kept, while 03
            // is dropped.
            if (!c.deptTo.isEmpty() && d.compare(c.deptTo, Qt::CaseInsensitive) > 0 && !d.startsWith(c.deptTo, Qt::CaseInsensitive)) continue;
            if (!depts.contains(d)) depts << d;
        }
        if (sys.AccInfo().DeptSort == 2) {
            // The names are read once before sorting, so the comparison does no database work.
            // Equal names are ordered by code, which also gives the sort a definite order.
            QHash<QString, QString> names;
            for (const QString& d : depts) {
                DeptRec r;
                sys.GetDept(d, r);
                names.insert(d, r.Name);
            }
            std::sort(depts.begin(), depts.end(), [&](const QString& a, const QString& b) {
                return names.value(a) != names.value(b) ? names.value(a) < names.value(b) : a < b;
            });
        } else {
            std::sort(depts.begin(), depts.end());
        }
        for (const QString& d : depts) out.push_back({c.code, d});
        return out;
    }
    // BmMxz: the department's accounts kept by department (a parent's: those of its sub-departments).
    if (!bmAllowsDept(sys, rights, c.dept, subs)) return out;
    // The scope occurs in both subqueries, so the values run scope, month, scope, month, in the
    // order of the markers.
    const BmDeptScope s = BmDeptCondition(QStringLiteral("cdept_id"), c.dept, subs);
    DbRecordset rs = db.OpenRecordset(
        QStringLiteral("SELECT ccode FROM code WHERE bdept = 1 AND bend = 1 AND (ccode IN (SELECT ccode FROM GL_accvouch WHERE %4"
                       " AND iperiod BETWEEN 1 AND ? AND %1%2) OR ccode IN (SELECT ccode FROM GL_accass WHERE %4"
                       " AND iperiod BETWEEN 1 AND ? AND %3 AND (cperson_id IS NULL OR cperson_id = ''))) ORDER BY ccode")
            .arg(QLatin1String(kBmLineFilter), posted, QLatin1String(kBmBalanceNonZero), s.sql),
        s.params + QVariantList{c.m2} + s.params + QVariantList{c.m2});
    // Each pair carries the chosen department, so for a parent the walk later gathers its
    // sub-departments under that one code.
    for (; !rs.Eof(); rs.MoveNext()) out.push_back({rs.str(QStringLiteral("ccode")).trimmed(), c.dept});
    return out;
}

// Writes, for each group, an opening row, the lines with a running balance, and a month and a year
// total after each month that has lines; with isTotal the grand total follows. When stopped, it
// returns the rows made so far, so the result may end in the middle of a group.
QVector<BmMxzRow> KV_BmMxz(SysObject& sys, const BmCond& c, const QVector<BmGroup>& groups, const BmMxzOptions& o, BookStop* stop)
{
    QVector<BmMxzRow> out;
    if (groups.isEmpty()) return out;
    BmWriter w(sys, c, o);
    BmGrand grand;
    BmGroupInfo last;
    // The range is forced into 1 to 12 and its end is not allowed before its start: months 5 to 3
    // become 5 to 5.
    const int p1 = qBound(1, c.m1, 12), p2 = qBound(p1, c.m2, 12);
    // A parent department of 部门明细账 or 部门三栏明细账 takes its sub-departments' lines under its code.
    auto takesSubs = [&](const QString& dept) { return o.book != BmBook::KmMxz && BmIsParentDept(sys, dept); };
    for (const BmGroup& grp : groups) {
        if (stop && stop->stopped()) return out;
        BmGroupInfo g;
        sys.GetKmPro(grp.code, g.km);
        // The code is set again after the lookup, so rows and keys carry the group's code whatever
        // the lookup left there. The department is treated the same way below.
        g.km.Code = grp.code;
        if (o.book == BmBook::BmMxz) {
            DbRecordset en = sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode_engl FROM code WHERE ccode = ?"), {grp.code});
            if (!en.Eof()) g.kmNameEn = en.str(QStringLiteral("ccode_engl")).trimmed();
        }
        sys.GetDept(grp.dept, g.dept);
        g.dept.Code = grp.dept;
        g.hasCur = !g.km.CurName.isEmpty();
        if (g.hasCur) sys.GetCurrency(g.km.CurName, g.cur);
        // The grand total has no group of its own and borrows the account and currency of the last
        // one.
        last = g;

        const bool subs = takesSubs(grp.dept);
        // From month 1 the opening of that month is used. Otherwise the closing balance of the
        // month before is the opening: a range from month 4 reads month 3, and the year sums it
        // asks for start the year-to-date figures at January to March.
        const Balance b = bmDeptBalance(sys, grp.code, p1 == 1 ? 1 : p1 - 1, grp.dept, subs, p1 != 1, c.include);
        const QString dir = p1 == 1 ? b.BeginDir : b.EndDir;
        const Money amt = p1 == 1 ? b.BeginAmt : b.EndAmt;
        const Money fc = p1 == 1 ? b.BeginFc : b.EndFc;
        const double qty = p1 == 1 ? b.BeginQty : b.EndQty;
        BmFig bal;
        // A group with nothing brought forward gets no opening row, and its balance starts at
        // zero.
        if (!amt.isZero() || !fc.isZero() || qty != 0) {
            out.push_back(w.opening(g, dir, amt, fc, qty));
            const bool cr = dir == QStringLiteral("贷");
            // From here on credit is negative, so that debits can be added and credits subtracted
            // without looking at a direction.
            bal.amt = cr ? -amt : amt;
            bal.fc = cr ? -fc : fc;
            bal.qty = cr ? -qty : qty;
            if (o.isTotal) grand.b[0] += bal;
        }
        BmFig yd{b.SumDebit, b.SumDebitFc, b.SumDebitQty}, yc{b.SumCredit, b.SumCreditFc, b.SumCreditQty};
        if (o.isTotal) {
            // The sums from before the range belong to the year-to-date of every later month, so
            // they are put into all twelve places at once.
            for (int m = 1; m <= 12; ++m) {
                grand.cd[m] += yd;
                grand.cc[m] += yc;
            }
        }

        const BmDeptScope scope = BmDeptCondition(QStringLiteral("cdept_id"), grp.dept, subs);
        DbRecordset rs = sys.AccConn()->OpenRecordset(
            QStringLiteral("SELECT * FROM GL_accvouch WHERE ccode = ? AND %3 AND iperiod BETWEEN ? AND ? AND %1%2"
                           " ORDER BY dbill_date, isignseq, ino_id, inid")
                .arg(QLatin1String(kBmLineFilter), bmPostedFilter(c.include), scope.sql),
            QVariantList{grp.code} + scope.params + QVariantList{p1, p2});
        BmFig md, mc;
        int period = 0;
        // Closes the month being gathered. The month total is written first, then the month is
        // added to the year sums for the second row. Both rows show the same balance, since bal
        // already contains the month's lines.
        auto closeMonth = [&] {
            // Period 0 means that no line has been read, so a group without lines gets no totals.
            if (period == 0) return;
            out.push_back(w.total(BmMxzRow::MonthTotal, g, period, md, mc, bal, ledger::MonthTotalText(period)));
            yd += md;
            yc += mc;
            out.push_back(w.total(BmMxzRow::YearTotal, g, period, yd, yc, bal, ledger::YearTotalText(period)));
            if (o.isTotal) {
                grand.d[period] += md;
                grand.c[period] += mc;
                if (grand.first == 0) grand.first = period;
                for (int m = period; m <= 12; ++m) {
                    grand.cd[m] += md;
                    grand.cc[m] += mc;
                }
            }
            // Without this reset the next month's total would include this month's movements.
            md = mc = BmFig();
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            if (stop && stop->stopped()) return out;
            const int p = rs.integer(QStringLiteral("iperiod"));
            // The old month must be closed before the new line changes bal, or its totals would
            // show a balance that includes the next month.
            if (period != 0 && p != period) closeMonth();
            period = p;
            const BmFig d{rs.money(QStringLiteral("md")), rs.money(QStringLiteral("md_f")), rs.dbl(QStringLiteral("nd_s"))};
            const BmFig cr{rs.money(QStringLiteral("mc")), rs.money(QStringLiteral("mc_f")), rs.dbl(QStringLiteral("nc_s"))};
            // The balance is moved before the row is written. With 100 carried, a debit of 30
            // shows 130, and a credit of 50 after it shows 80.
            bal += d;
            bal -= cr;
            out.push_back(w.line(g, rs, bal));
            md += d;
            mc += cr;
        }
        // No change of period follows the last line, so its month is closed here.
        closeMonth();
        if (stop) stop->report(int(out.size()));
    }
    if (!o.isTotal) return out;
    if (stop && stop->stopped()) return out;
    // 科目合计
    for (int m = 1; m <= 12; ++m) {
        // From the first closed month on, the year sums are chained from month to month. With 100
        // brought forward, 20 in month 4 and 5 in month 6, months 4 and 5 hold 120 and month 6
        // holds 125.
        if (grand.first != 0 && m >= grand.first) {
            grand.cd[m] = grand.cd[m - 1];
            grand.cd[m] += grand.d[m];
            grand.cc[m] = grand.cc[m - 1];
            grand.cc[m] += grand.c[m];
        }
        // Runs through all twelve months, moved or not: an opening of 100 with debit 20 and credit
        // 50 in a month ends at 70, and quiet months carry that on.
        grand.b[m] = grand.b[m - 1];
        grand.b[m] += grand.d[m];
        grand.b[m] -= grand.c[m];
    }
    {
        // This row is written even when the openings add up to zero, unlike the opening of a
        // group.
        BmMxzRow row;
        row.kind = BmMxzRow::TotalOpening;
        QStringList r = w.blank();
        r[bmDeptName] = QStringLiteral("科目合计");
        r[bmDigest] = w.openingCaption();
        const BmShown s = BmShow(grand.b[0].amt, grand.b[0].fc, grand.b[0].qty);
        w.balanceCells(r, last, grand.b[0], 0, false);
        r[bmBalPrice] = w.priceOf(last, s.qty, s.amt, s.fc);
        row.cells = r;
        out.push_back(row);
    }
    for (int m = 1; m <= 12; ++m) {
        // A month in which no group moved gets no rows; its balance has already been carried on in
        // grand.b.
        if (grand.d[m].isZero() && grand.c[m].isZero()) continue;
        if (stop && stop->stopped()) return out;
        BmMxzRow mr = w.total(BmMxzRow::TotalMonth, last, m, grand.d[m], grand.c[m], grand.b[m], ledger::MonthTotalText(m));
        BmMxzRow yr = w.total(BmMxzRow::TotalYear, last, m, grand.cd[m], grand.cc[m], grand.b[m], ledger::YearTotalText(m));
        // The totals span the departments of the walk, so the code of the last group must not stay
        // in the key.
        mr.key.remove(QStringLiteral("cdept_id"));
        yr.key.remove(QStringLiteral("cdept_id"));
        out.push_back(mr);
        out.push_back(yr);
    }
    return out;
}

namespace {

// The figures of a row of deptproj::AssFigureSums from column first on: the amount, foreign
// and quantity sums, each bb, dd, cc, sd, sc (and ee when posted); unposted rows close at
// opening + debit - credit.
FzYeFigures assFiguresAt(const RowScan& r, int first, bool posted)
{
    FzYeFigures f;
    // The sets lie one after another, n columns each. Starting at column 2, posted rows have
    // amounts at 2 to 7, foreign amounts at 8 to 13 and quantities at 14 to 19; unposted rows have
    // them at 2 to 6, 7 to 11 and 12 to 16. The select list must keep this order, or figures land
    // in the wrong fields.
    const int n = posted ? 6 : 5;
    // The closing field stands last in each table, so the loop simply leaves it out when there are
    // five columns.
    Money* const amt[] = {&f.mb, &f.md, &f.mc, &f.sd, &f.sc, &f.me};
    Money* const fc[] = {&f.mb_f, &f.md_f, &f.mc_f, &f.sd_f, &f.sc_f, &f.me_f};
    double* const qty[] = {&f.nb, &f.nd, &f.nc, &f.sd_s, &f.sc_s, &f.ne};
    for (int i = 0; i < n; ++i) {
        *amt[i] = Money::fromRaw(r.int64(first + i));
        *fc[i] = Money::fromRaw(r.int64(first + n + i));
        *qty[i] = r.real(first + 2 * n + i);
    }
    if (!posted) {
        f.me = f.mb + f.md - f.mc;
        f.me_f = f.mb_f + f.md_f - f.mc_f;
        f.ne = f.nb + f.nd - f.nc;
    }
    return f;
}

} // namespace

// Gathers the department summary of many accounts with one grouped query for posted figures and
// one for unposted, in place of a query per account. Every account asked for gets a result, and
// one without figures has just a zero total row.
QHash<QString, FzYeResult> BmKmZzResults(SysObject& sys, const QStringList& accounts, int m1, int m2, bool include,
                                         const QString& deptFrom, const QString& deptTo)
{
    if (m1 < 1 || m2 > 12 || m1 > m2) throw std::invalid_argument("bad period range");
    QHash<QString, FzYeResult> out;
    if (accounts.isEmpty()) return out;
    DbConnection& db = *sys.AccConn();
    QString in;
    QVariantList params;
    for (const QString& a : accounts) {
        in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << a;
        // Writing the caption also creates the entry, so accounts without figures are present in
        // the result.
        out[a].caption = QStringLiteral("部门(%1)").arg(a);
    }
    // Which accounts keep foreign amounts and quantities (all of them in one read); the sums
    // of a set no account keeps are not read.
    QHash<QString, std::pair<bool, bool>> kinds;
    bool anyForeign = false, anyQty = false;
    {
        QHash<QString, std::pair<bool, bool>> byCode;
        for (RowScan r(db, QStringLiteral("SELECT ccode, cexch_name, cmeasure FROM code WHERE ccode IN (%1)").arg(in), params); r.next();)
            byCode.insert(QString::fromUtf8(r.utf8(0)).trimmed(),
                          {!r.utf8(1).trimmed().isEmpty(), !r.utf8(2).trimmed().isEmpty()});
        for (const QString& a : accounts) {
            // An account not found in the code table counts as keeping neither foreign amounts nor
            // quantities.
            const std::pair<bool, bool> k = byCode.value(a.trimmed(), {false, false});
            kinds.insert(a, k);
            anyForeign = anyForeign || k.first;
            anyQty = anyQty || k.second;
        }
    }
    QHash<QString, QString> deptNames;
    for (RowScan r(db, QStringLiteral("SELECT cDepCode, cDepName FROM department")); r.next();)
        deptNames.insert(QString::fromUtf8(r.utf8(0)).trimmed(), QString::fromUtf8(r.utf8(1)).trimmed());
    QString range;
    QVariantList rangeParams;
    if (!deptFrom.trimmed().isEmpty()) {
        range += QStringLiteral(" AND cdept_id >= ?");
        rangeParams << deptFrom.trimmed();
    }
    if (!deptTo.trimmed().isEmpty()) {
        // The second half keeps the sub-departments of the end: 0201 is greater than 02 as text
        // but matches 02 as a prefix.
        range += QStringLiteral(" AND (cdept_id <= ? OR cdept_id LIKE ? ESCAPE '!')");
        rangeParams << deptTo.trimmed() << likeEscape(deptTo.trimmed()) + QLatin1Char('%');
    }
    QHash<QString, QHash<QString, FzYeFigures>> figs; // account -> department -> figures
    // Posted figures come from the balance rows and unposted ones from the voucher lines. Without
    // include the loop ends after the first pass.
    for (bool posted : {true, false}) {
        if (!posted && !include) break;
        const QString list = deptproj::AssFigureSums(posted, m1, m2, anyForeign, anyQty);
        // Unposted lines by the posting flag, as the detail ledgers take them.
        const QString filter = posted ? QString()
                                      : QStringLiteral(" AND (ibook IS NULL OR ibook <> 1) AND (iflag IS NULL OR iflag = 2) AND iperiod >= 1");
        // Periods are read from the start up to m2, not from m1, so that the sums can also build
        // the opening and the year-to-date. The account values are bound before the range values,
        // as their markers stand in the text.
        const QString sql = QStringLiteral("SELECT ccode, cdept_id, %1 FROM %2 WHERE ccode IN (%3) AND iperiod <= %4 AND cperson_id IS NULL"
                                           " AND cdept_id IS NOT NULL%5%6 GROUP BY ccode, cdept_id")
                                .arg(list, posted ? QStringLiteral("GL_accass") : QStringLiteral("GL_accvouch"), in)
                                .arg(m2)
                                .arg(range, filter);
        // Typed, straight from the database library.
        for (RowScan rs(db, sql, params + rangeParams); rs.next();) {
            const QString a = QString::fromUtf8(rs.utf8(0)).trimmed(), d = QString::fromUtf8(rs.utf8(1)).trimmed();
            if (!deptNames.contains(d)) continue; // lines of a department no longer in the archive
            const auto [fc, qty] = kinds.value(a);
            FzYeFigures f = assFiguresAt(rs, 2, posted);
            // Foreign amounts and quantities only where the account keeps them.
            if (!fc) f.mb_f = f.md_f = f.mc_f = f.sd_f = f.sc_f = f.me_f = Money();
            // The quantities are cleared per account because the query reads them as soon as one
            // account of the list keeps them.
            if (!qty) f.nb = f.nd = f.nc = f.sd_s = f.sc_s = f.ne = 0;
            // Adding, not assigning, joins the unposted pass to the posted figures of the same
            // department.
            figs[a][d].add(f);
        }
    }
    for (const QString& a : accounts) {
        FzYeResult& r = out[a];
        const QHash<QString, FzYeFigures>& byDept = figs.value(a);
        QStringList depts = byDept.keys();
        std::sort(depts.begin(), depts.end());
        FzYeRow total;
        total.total = true;
        total.keys = QStringList(2, QString());
        for (const QString& d : depts) {
            r.rows.push_back({QStringList{d, deptNames.value(d)}, byDept.value(d), false});
            total.f.add(byDept.value(d));
        }
        // The total is always the last row, after the departments in code order.
        r.rows.push_back(total);
    }
    return out;
}

// Builds the quantity and amount summary of one account and department: the year's opening, then
// two rows for each month that moved. The range is always the whole year.
QVector<BookRow> BmSlZzRows(SysObject& sys, const QString& code, const QString& dept, bool include)
{
    QVector<BookRow> out;
    KmPro km;
    sys.GetKmPro(code, km);
    const bool hasCur = !km.CurName.isEmpty();
    auto cells = [] { return QStringList(QVector<QString>(ledger::slColCount).toList()); };
    auto balance = [&](QStringList& r, const BmFig& bal) {
        const BmShown s = BmShow(bal.amt, bal.fc, bal.qty);
        r[ledger::colDir] = s.dir;
        r[ledger::colBalQty] = FormatSl(s.qty, sys.AccInfo());
        if (hasCur) r[ledger::colBalFc] = FormatJe(s.fc);
        r[ledger::colBalAmt] = FormatJe(s.amt);
    };
    // Every month's movement, and the year's opening, from the balance service; a parent
    // department's are those of its sub-departments.
    const bool subs = BmIsParentDept(sys, dept);
    const Balance b = bmDeptBalance(sys, code, 1, dept, subs, false, include);
    BmFig bal{b.BeginAmt, b.BeginFc, b.BeginQty};
    // The service gives the figures with the direction apart, so a credit opening is negated to
    // fit the signed running balance.
    if (b.BeginDir == QStringLiteral("贷")) bal = BmFig{-b.BeginAmt, -b.BeginFc, -b.BeginQty};
    {
        BookRow r;
        r.kind = BookRowKind::Opening;
        r.cells = cells();
        r.cells[ledger::colDigest] = QStringLiteral("上年结转");
        balance(r.cells.edit(), bal);
        r.key.insert(QStringLiteral("ccode"), code);
        r.key.insert(QStringLiteral("cdept_id"), dept);
        // Period 0 marks the opening row, as the months use 1 to 12.
        r.key.insert(QStringLiteral("iperiod"), 0);
        out.push_back(r);
    }
    BmFig yd, yc;
    for (int m = 1; m <= 12; ++m) {
        const Balance mb = bmDeptBalance(sys, code, m, dept, subs, false, include);
        const BmFig d{mb.DebitAmt, mb.DebitFc, mb.DebitQty}, c{mb.CreditAmt, mb.CreditFc, mb.CreditQty};
        // A month without movement gets no rows. The balance and year sums need no change for it,
        // so the next month goes on from them.
        if (d.isZero() && c.isZero()) continue;
        bal += d;
        bal -= c;
        yd += d;
        yc += c;
        // The first pass writes the month's own movement and the second the year so far, both with
        // the same balance. With an opening of 100, a debit of 30 in month 1 and a credit of 50 in
        // month 3, month 3 shows credit 50, then debit 30 and credit 50, and a balance of 80 on
        // both rows.
        for (int k = 0; k < 2; ++k) {
            const BmFig& dd = k == 0 ? d : yd;
            const BmFig& cc = k == 0 ? c : yc;
            BookRow r;
            r.kind = k == 0 ? BookRowKind::MonthTotal : BookRowKind::YearTotal;
            r.cells = cells();
            r.cells[ledger::colMonth] = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            r.cells[ledger::colDigest] = k == 0 ? ledger::MonthTotalText(m) : ledger::YearTotalText(m);
            r.cells[ledger::colDebitQty] = FormatSl(dd.qty, sys.AccInfo());
            r.cells[ledger::colCreditQty] = FormatSl(cc.qty, sys.AccInfo());
            if (hasCur) {
                r.cells[ledger::colDebitFc] = FormatJe(dd.fc);
                r.cells[ledger::colCreditFc] = FormatJe(cc.fc);
            }
            r.cells[ledger::colDebitAmt] = FormatJe(dd.amt);
            r.cells[ledger::colCreditAmt] = FormatJe(cc.amt);
            balance(r.cells.edit(), bal);
            r.cells[ledger::colPeriod] = QString::number(m);
            r.key.insert(QStringLiteral("ccode"), code);
            r.key.insert(QStringLiteral("cdept_id"), dept);
            r.key.insert(QStringLiteral("iperiod"), m);
            out.push_back(r);
        }
    }
    return out;
}

} // namespace gl::books::dept

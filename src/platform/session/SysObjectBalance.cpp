// Balances of accounts and auxiliary keys: posted figures of GL_accsum / GL_accass and,
// when asked, the unposted lines of GL_accvouch.
#include "SysObject.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"

namespace gl {

namespace {
// kCredit is compared with the text stored in cbegind_c, and all three words are written to
// BeginDir and EndDir, so changing one changes how data is matched, not just how it looks.
// BalanceSum below spells the same words as literals of its own and must change with them.
const QString kDebit = QStringLiteral("借");
const QString kCredit = QStringLiteral("贷");
const QString kFlat = QStringLiteral("平");

// Figures with debit positive and credit negative, so that balances on opposite sides can simply
// be added: debit 100 and credit 30 give 100 + (-30) = 70.
struct Signed {
    Money amt, fc;
    double qty = 0;
};

// Signed value of an unsigned amount and its direction word.
Signed signedOf(const QString& dir, Money amt, Money fc, double qty)
{
    // Only the credit word turns the sign. Debit, level, empty or any other text leaves the
    // figures as they are, and trimming lets a padded column value still match.
    if (dir.trimmed() == kCredit) return {-amt, -fc, -qty};
    return {amt, fc, qty};
}

// Reverse of signedOf. The sign of the amount alone picks the direction, and foreign amount and
// quantity are turned along with it: amt -50, fc -8, qty 2 becomes credit with 50, 8 and -2. At
// amount zero, fc and qty keep their debit-positive sign.
void setEnd(const Signed& s, QString& dir, Money& amt, Money& fc, double& qty)
{
    dir = s.amt.isNegative() ? kCredit : (s.amt.isZero() ? kFlat : kDebit);
    amt = s.amt.abs();
    fc = s.amt.isNegative() ? -s.fc : s.fc;
    qty = s.amt.isNegative() ? -s.qty : s.qty;
}

// One extra filter on an auxiliary column. col goes into the SQL text unchanged, so it must be a
// column name fixed in the code and present in both GL_accass and GL_accvouch; value is bound as a
// parameter.
struct AuxKey {
    const char* col;
    QString value;
};

// Shared worker of all the balance methods below. False means the account code does not exist and
// b is left cleared; an existing account without any matching rows gives true with zero figures
// and the level direction.
bool balanceOf(DbConnection& c, const QString& code, int period, Balance& b, const QList<AuxKey>& keys,
               bool yearSum, bool includeUnposted)
{
    b.Clear();
    const QString cd = code.trimmed();
    // Tells an unknown account from one that merely has no movements, which the sums below could
    // not distinguish.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM code WHERE ccode = ?"), {cd}).toInt() == 0) return false;
    QString where = QStringLiteral("ccode = ?");
    QVariantList params{cd};
    // Placeholders and params grow in step: code first, then the keys in list order, with the
    // period appended last when the query is opened.
    for (const AuxKey& k : keys) {
        where += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(k.col));
        params << k.value.trimmed();
    }
    // A key that is not given is not filtered on, so several GL_accass rows of one period can
    // match, for instance one department with different items. That is why the loop adds up
    // instead of assigning.
    const QString table = keys.isEmpty() ? QStringLiteral("GL_accsum") : QStringLiteral("GL_accass");

    Signed open, endPosted;
    Money md, mc, mdF, mcF, sd, sc, sdF, scF;
    double mdQ = 0, mcQ = 0, sdQ = 0, scQ = 0;
    // Posted: opening of the period, its movements, and the year's movements through it.
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT iperiod, cbegind_c, mb, mb_f, nb_s, md, mc, md_f, mc_f, nd_s, nc_s "
                                                    "FROM %1 WHERE %2 AND iperiod <= ? ORDER BY iperiod").arg(table, where),
                                     params + QVariantList{period});
    // The opening comes from rows of the requested period itself; earlier rows feed only the year
    // sums. With md of 10, 20 and 30 in periods 1 to 3 and period 3 asked for, md ends at 30 and
    // sd at 60.
    for (; !rs.Eof(); rs.MoveNext()) {
        const int p = rs.integer(QStringLiteral("iperiod"));
        if (p == period) {
            // Each row is signed by its own direction before it is added, as matching rows may lie
            // on different sides: debit 100 and credit 40 open at 60.
            const Signed o = signedOf(rs.str(QStringLiteral("cbegind_c")), rs.money(QStringLiteral("mb")), rs.money(QStringLiteral("mb_f")),
                                      rs.dbl(QStringLiteral("nb_s")));
            open.amt += o.amt;
            open.fc += o.fc;
            open.qty += o.qty;
            md += rs.money(QStringLiteral("md"));
            mc += rs.money(QStringLiteral("mc"));
            mdF += rs.money(QStringLiteral("md_f"));
            mcF += rs.money(QStringLiteral("mc_f"));
            mdQ += rs.dbl(QStringLiteral("nd_s"));
            mcQ += rs.dbl(QStringLiteral("nc_s"));
        }
        sd += rs.money(QStringLiteral("md"));
        sc += rs.money(QStringLiteral("mc"));
        sdF += rs.money(QStringLiteral("md_f"));
        scF += rs.money(QStringLiteral("mc_f"));
        sdQ += rs.dbl(QStringLiteral("nd_s"));
        scQ += rs.dbl(QStringLiteral("nc_s"));
    }
    if (includeUnposted) {
        // Unposted, not voided lines of this account and its subaccounts.
        QString lw = QStringLiteral("(ccode = ? OR ccode LIKE ? ESCAPE '!')");
        // The code is escaped so that a % or _ in it is taken literally, and '!' is declared as
        // the escape character in the condition. Code 1001 thus matches 1001 and 100101. The
        // parentheses around the OR keep the conditions appended after it valid for both halves.
        QVariantList lp{cd, likeEscape(cd) + QLatin1Char('%')};
        for (const AuxKey& k : keys) {
            lw += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(k.col));
            lp << k.value.trimmed();
        }
        // Grouping returns at most one row per period, so the loop only has to place each total
        // before or in the requested period.
        DbRecordset u = c.OpenRecordset(QStringLiteral("SELECT iperiod, sum(md) AS d, sum(mc) AS c, sum(md_f) AS df, sum(mc_f) AS cf, "
                                                       "sum(nd_s) AS dq, sum(nc_s) AS cq FROM GL_accvouch WHERE %1 AND iperiod BETWEEN 1 AND ? "
                                                       "AND (ibook IS NULL OR ibook = 0) AND (iflag IS NULL OR iflag = 2) GROUP BY iperiod").arg(lw),
                                        lp + QVariantList{period});
        for (; !u.Eof(); u.MoveNext()) {
            const int p = u.integer(QStringLiteral("iperiod"));
            const Money d = u.money(QStringLiteral("d")), cr = u.money(QStringLiteral("c"));
            const Money df = u.money(QStringLiteral("df")), cf = u.money(QStringLiteral("cf"));
            const double dq = u.dbl(QStringLiteral("dq")), cq = u.dbl(QStringLiteral("cq"));
            // Unposted lines of earlier periods are not part of the stored opening, so they shift
            // it here: opening 100 with an unposted debit of 30 and credit of 50 in an earlier
            // period becomes 80. The query stops at period, so the other branch is the requested
            // period itself.
            if (p < period) {
                open.amt += d - cr;
                open.fc += df - cf;
                open.qty += dq - cq;
            } else {
                md += d; mc += cr; mdF += df; mcF += cf; mdQ += dq; mcQ += cq;
            }
            sd += d; sc += cr; sdF += df; scF += cf; sdQ += dq; scQ += cq;
        }
    }
    // Must follow both loops, because the unposted lines may still move the opening, even to the
    // other side.
    setEnd(open, b.BeginDir, b.BeginAmt, b.BeginFc, b.BeginQty);
    b.DebitAmt = md; b.CreditAmt = mc; b.DebitFc = mdF; b.CreditFc = mcF; b.DebitQty = mdQ; b.CreditQty = mcQ;
    // Without yearSum these fields keep what Clear() left in them.
    if (yearSum) {
        b.SumDebit = sd; b.SumCredit = sc; b.SumDebitFc = sdF; b.SumCreditFc = scF; b.SumDebitQty = sdQ; b.SumCreditQty = scQ;
    }
    // In spite of its name this includes unposted lines when they were asked for, since open, md
    // and mc already contain them. Opening 100, debit 30 and credit 150 give -20, shown as credit
    // 20.
    endPosted = {open.amt + md - mc, open.fc + mdF - mcF, open.qty + mdQ - mcQ};
    setEnd(endPosted, b.EndDir, b.EndAmt, b.EndFc, b.EndQty);
    return true;
}
} // namespace

// The empty key list is what makes balanceOf read GL_accsum instead of GL_accass.
bool SysObject::KmBal(const QString& code, int period, Balance& b, bool yearSum, bool includeUnposted)
{
    return balanceOf(*conn_, code, period, b, {}, yearSum, includeUnposted);
}
// Turns the displayed figures back into signed ones before adding. Opening and closing are signed
// separately, because an account can open on the debit side and close on the credit side.
void BalanceSum::add(const Balance& x)
{
    const bool bc = x.BeginDir == QStringLiteral("贷"), ec = x.EndDir == QStringLiteral("贷");
    begin_ += bc ? -x.BeginAmt : x.BeginAmt;
    beginFc_ += bc ? -x.BeginFc : x.BeginFc;
    beginQty_ += bc ? -x.BeginQty : x.BeginQty;
    end_ += ec ? -x.EndAmt : x.EndAmt;
    endFc_ += ec ? -x.EndFc : x.EndFc;
    endQty_ += ec ? -x.EndQty : x.EndQty;
    // Movements are kept as separate debit and credit totals, so they add up without any sign. The
    // opening and closing fields of moves_ are not filled here; result() sets them.
    Balance& b = moves_;
    b.DebitAmt += x.DebitAmt;
    b.CreditAmt += x.CreditAmt;
    b.DebitFc += x.DebitFc;
    b.CreditFc += x.CreditFc;
    b.DebitQty += x.DebitQty;
    b.CreditQty += x.CreditQty;
    b.SumDebit += x.SumDebit;
    b.SumCredit += x.SumCredit;
    b.SumDebitFc += x.SumDebitFc;
    b.SumCreditFc += x.SumCreditFc;
    b.SumDebitQty += x.SumDebitQty;
    b.SumCreditQty += x.SumCreditQty;
}

// Leaves the running totals untouched, so it can be called between two add() calls. Closing
// balances of debit 100 and credit 130 come out as one credit balance of 30, not as two sides.
Balance BalanceSum::result() const
{
    // A credit balance shows its amount unsigned and its foreign amount and quantity with the
    // sign turned as well; a zero amount is level whatever the other figures.
    auto shown = [](Money amt, Money fc, double qty, QString& dir, Money& a, Money& f, double& q) {
        const bool cr = amt.isNegative();
        dir = cr ? QStringLiteral("贷") : amt.isZero() ? QStringLiteral("平") : QStringLiteral("借");
        a = amt.abs();
        f = cr ? -fc : fc;
        q = cr ? -qty : qty;
    };
    Balance b = moves_;
    shown(begin_, beginFc_, beginQty_, b.BeginDir, b.BeginAmt, b.BeginFc, b.BeginQty);
    shown(end_, endFc_, endQty_, b.EndDir, b.EndAmt, b.EndFc, b.EndQty);
    return b;
}

// Here and in the methods below, y is handed on as yearSum and u as includeUnposted. The
// department always filters, even when blank, unlike the optional one in PersonBal.
bool SysObject::DeptBal(const QString& code, int period, Balance& b, const QString& dept, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"cdept_id", dept}}, y, u);
}
bool SysObject::ItemBal(const QString& code, int period, Balance& b, const QString& item, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"citem_id", item}}, y, u);
}
// Both keys must match the same row; the order of the keys does not affect the result.
bool SysObject::DeptItemBal(const QString& code, int period, Balance& b, const QString& dept, const QString& item, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"cdept_id", dept}, {"citem_id", item}}, y, u);
}
bool SysObject::PersonBal(const QString& code, int period, Balance& b, const QString& person, const QString& dept, bool y, bool u)
{
    QList<AuxKey> k{{"cperson_id", person}};
    // A blank department means the person's balance over all departments, so the condition is
    // dropped instead of being compared with an empty value.
    if (!dept.trimmed().isEmpty()) k.append({"cdept_id", dept});
    return balanceOf(*conn_, code, period, b, k, y, u);
}
bool SysObject::CusBal(const QString& code, int period, Balance& b, const QString& cus, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"ccus_id", cus}}, y, u);
}
bool SysObject::VenBal(const QString& code, int period, Balance& b, const QString& ven, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"csup_id", ven}}, y, u);
}
bool SysObject::CusDeptBal(const QString& code, int period, Balance& b, const QString& cus, const QString& dept, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"ccus_id", cus}, {"cdept_id", dept}}, y, u);
}
bool SysObject::VenDeptBal(const QString& code, int period, Balance& b, const QString& ven, const QString& dept, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"csup_id", ven}, {"cdept_id", dept}}, y, u);
}
bool SysObject::CusItemBal(const QString& code, int period, Balance& b, const QString& cus, const QString& item, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"ccus_id", cus}, {"citem_id", item}}, y, u);
}
bool SysObject::VenItemBal(const QString& code, int period, Balance& b, const QString& ven, const QString& item, bool y, bool u)
{
    return balanceOf(*conn_, code, period, b, {{"csup_id", ven}, {"citem_id", item}}, y, u);
}
// Department and item are fixed keys; the middle one, unit, is matched against a column that
// depends on the account's own properties, so these are read first.
bool SysObject::Ass3Bal(const QString& code, int period, Balance& b, const QString& dept, const QString& unit, const QString& item, bool y, bool u)
{
    KmPro k;
    // Clearing b keeps the same outcome for an unknown account as balanceOf gives.
    if (!GetKmPro(code, k)) { b.Clear(); return false; }
    // Customer wins over vendor if both are set, and an account with neither is matched by person.
    const char* unitCol = k.IsCus ? "ccus_id" : (k.IsVen ? "csup_id" : "cperson_id");
    return balanceOf(*conn_, code, period, b, {{"cdept_id", dept}, {unitCol, unit}, {"citem_id", item}}, y, u);
}

} // namespace gl

/*
 * Turns the settings of a voucher query into SQL fragments with bound parameters and runs them.
 * buildPzCondition yields three fragments: one on the voucher's head row, one that a line of the
 * voucher must meet, and one for the operator's rights. runPzQuery sets them into a single
 * statement that returns one row per voucher. The fragments name the aliases h, l and c, so they
 * fit only a statement that declares these.
 */
#include "PzQuery.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"
#include "voucher/PzSession.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"

namespace gl::pz {

namespace {
// Collects conditions joined by AND, each added with its parameters so that both stay in the same
// order. A part containing OR needs its own parentheses. Without parts the text is empty, which
// runPzQuery takes as no condition on lines.
struct Builder {
    QStringList parts;
    QVariantList params;
    void add(const QString& sql, const QVariantList& p = {})
    {
        parts << sql;
        params << p;
    }
    QString text() const { return parts.join(QStringLiteral(" AND ")); }
};

} // namespace

// Works only together with ESCAPE '!' in the statement: 5%_a! becomes 5!%!_a!!, which matches
// those characters literally.
QString likeEscaped(const QString& text)
{
    QString out;
    for (QChar ch : text) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_')) out += QLatin1Char('!');
        out += ch;
    }
    return out;
}

// One object for the whole process, handed out by reference, so a change made by one caller is
// seen by the next.
PzCondition& lastPzCondition()
{
    static PzCondition c;
    return c;
}

PzCondition buildPzCondition(PzSession& s, const PzQueryConditions& q, int mode, bool masterSign)
{
    Builder h;
    // When the posting choice is not shown, posting is ignored and only vouchers with ibook 0 are
    // found.
    if (q.postingShown && q.posting == 0) h.add(QStringLiteral("1=1"));
    else if (q.postingShown && q.posting == 1) h.add(QStringLiteral("h.ibook = 1"));
    else h.add(QStringLiteral("h.ibook = 0"));
    if (q.monthMode) {
        h.add(QStringLiteral("h.iperiod = ?"), {q.period});
        if (q.noFrom.isValid()) h.add(QStringLiteral("h.ino_id >= ?"), {q.noFrom.toInt()});
        if (q.noTo.isValid()) h.add(QStringLiteral("h.ino_id <= ?"), {q.noTo.toInt()});
    } else {
        // Dates alone would also let in rows whose iperiod lies outside 1 to 12.
        h.add(QStringLiteral("h.iperiod >= 1 AND h.iperiod <= 12"));
        if (q.beginDate.isValid()) h.add(QStringLiteral("h.dbill_date >= ?"), {q.beginDate});
        if (q.endDate.isValid()) h.add(QStringLiteral("h.dbill_date <= ?"), {q.endDate});
    }
    if (!q.csign.isEmpty()) h.add(QStringLiteral("h.isignseq = ?"), {s.sign(q.csign).seq});
    if (q.flag == 1) h.add(QStringLiteral("h.iflag = 1"));
    else if (q.flag == 2) h.add(QStringLiteral("h.iflag = 2"));
    if (!q.maker.isEmpty()) h.add(QStringLiteral("h.cbill = ?"), {q.maker});
    // Two fixed texts ask whether there is an auditor at all; other text is taken as the auditor's
    // name. The cashier works alike.
    if (q.auditor == QStringLiteral("已审核凭证")) h.add(QStringLiteral("h.ccheck IS NOT NULL"));
    else if (q.auditor == QStringLiteral("未审核凭证")) h.add(QStringLiteral("h.ccheck IS NULL"));
    else if (!q.auditor.isEmpty()) h.add(QStringLiteral("h.ccheck = ?"), {q.auditor});
    if (q.cashier == QStringLiteral("已签字凭证")) h.add(QStringLiteral("h.ccashier IS NOT NULL"));
    else if (q.cashier == QStringLiteral("未签字凭证")) h.add(QStringLiteral("h.ccashier IS NULL"));
    else if (!q.cashier.isEmpty()) h.add(QStringLiteral("h.ccashier = ?"), {q.cashier});
    // A fixed source wins over the ticked one. Ticked with an empty id means vouchers without an
    // outside system, which needs IS NULL because an equality never matches null.
    if (q.sourceFixed) h.add(QStringLiteral("h.coutsysname = ?"), {q.sourceId});
    else if (q.sourceTicked && q.sourceId.isEmpty()) h.add(QStringLiteral("h.coutsysname IS NULL"));
    else if (q.sourceTicked) h.add(QStringLiteral("h.coutsysname = ?"), {q.sourceId});

    PzCondition c;
    c.head = h.text();
    c.headParams = h.params;

    // All these conditions must hold on one and the same line. When signing without masterSign, a
    // digest filter therefore has to be met by the cash or bank line itself, not by another line
    // of the voucher.
    Builder l;
    if (mode == ModeSign && !masterSign) {
        l.add(QStringLiteral("(c.bcash = 1 OR c.bbank = 1)"));
        c.codeJoin = true;
    }
    if (q.aux) {
        auto money = [](const QVariant& v) { return Money::parse(v.toString()).toDb(); };
        if (!q.digest.trimmed().isEmpty())
            l.add(QStringLiteral("l.cdigest LIKE ? ESCAPE '!'"), {QLatin1Char('%') + likeEscaped(q.digest.trimmed()) + QLatin1Char('%')});
        // A prefix match, so 1002 also finds the lines of 100201.
        if (!q.account.isEmpty()) l.add(QStringLiteral("l.ccode LIKE ? ESCAPE '!'"), {likeEscaped(q.account) + QLatin1Char('%')});
        if (q.direction == 1) l.add(QStringLiteral("l.md <> 0"));
        else if (q.direction == 2) l.add(QStringLiteral("l.mc <> 0"));
        // The sum gives the amount whichever side it stands on: debit 0 and credit 500 pass a
        // lower bound of 300.
        if (q.je1.isValid()) l.add(QStringLiteral("(l.md + l.mc >= ?)"), {money(q.je1)});
        if (q.je2.isValid()) l.add(QStringLiteral("(l.md + l.mc <= ?)"), {money(q.je2)});
        if (!q.currency.isEmpty()) {
            l.add(QStringLiteral("c.cexch_name = ?"), {q.currency});
            c.codeJoin = true;
        }
        if (q.wb1.isValid()) l.add(QStringLiteral("(l.md_f + l.mc_f >= ?)"), {money(q.wb1)});
        if (q.wb2.isValid()) l.add(QStringLiteral("(l.md_f + l.mc_f <= ?)"), {money(q.wb2)});
        // Without this, an upper bound alone would also accept lines of accounts without a
        // currency, whose foreign amount is 0. The quantity bounds below do the same with the
        // measure.
        if (q.wb1.isValid() || q.wb2.isValid()) {
            l.add(QStringLiteral("c.cexch_name IS NOT NULL"));
            c.codeJoin = true;
        }
        if (q.sl1.isValid()) l.add(QStringLiteral("(l.nd_s + l.nc_s >= ?)"), {q.sl1.toDouble()});
        if (q.sl2.isValid()) l.add(QStringLiteral("(l.nd_s + l.nc_s <= ?)"), {q.sl2.toDouble()});
        if (q.sl1.isValid() || q.sl2.isValid()) {
            l.add(QStringLiteral("c.cmeasure IS NOT NULL"));
            c.codeJoin = true;
        }
        if (!q.customer.isEmpty()) l.add(QStringLiteral("l.ccus_id = ?"), {q.customer});
        if (!q.vendor.isEmpty()) l.add(QStringLiteral("l.csup_id = ?"), {q.vendor});
        if (!q.dept.isEmpty()) l.add(QStringLiteral("l.cdept_id LIKE ? ESCAPE '!'"), {likeEscaped(q.dept) + QLatin1Char('%')});
        if (!q.person.isEmpty()) l.add(QStringLiteral("l.cperson_id = ?"), {q.person});
        if (!q.itemClass.isEmpty()) {
            l.add(QStringLiteral("l.citem_class = ?"), {q.itemClass});
            if (!q.item.isEmpty()) l.add(QStringLiteral("l.citem_id = ?"), {q.item});
        }
        if (!q.settle.isEmpty()) l.add(QStringLiteral("l.csettle = ?"), {q.settle});
        if (!q.salesperson.trimmed().isEmpty()) l.add(QStringLiteral("l.cname = ?"), {q.salesperson.trimmed()});
        if (q.billDate.isValid()) l.add(QStringLiteral("l.dt_date = ?"), {q.billDate});
        if (!q.jsh1.trimmed().isEmpty()) l.add(QStringLiteral("l.cn_id >= ?"), {q.jsh1});
        if (!q.jsh2.isEmpty()) l.add(QStringLiteral("l.cn_id <= ?"), {q.jsh2});
    }
    // Applies even when aux is off. The text goes in as it stands, so it has to be one closed
    // condition that uses the alias l.
    if (!q.userDef.isEmpty()) l.add(q.userDef, q.userDefParams);
    c.lines = l.text();
    c.lineParams = l.params;

    // Rights: the voucher types the operator may read, and only his own vouchers when he
    // may not see others' (audit and signing see them all).
    const int callMode = pzc().mode;
    // VoucherListRights is not passed a mode, so the shared one is set for this call and then put
    // back for the caller.
    pzc().mode = mode;
    const AuthCondition r = VoucherListRights(QStringLiteral("h."));
    pzc().mode = callMode;
    c.rights = r.sql;
    c.rightParams = r.params;
    return c;
}

// EXISTS rather than a join keeps a voucher to one row however many of its lines match. The two
// sums run over all its lines, not just the matching ones.
DbRecordset runPzQuery(PzSession& s, const PzCondition& c)
{
    QString sql = QStringLiteral(
        "SELECT (SELECT SUM(x.md) FROM GL_accvouch x WHERE x.ibook = h.ibook AND x.iperiod = h.iperiod AND x.isignseq = h.isignseq AND x.ino_id = h.ino_id) AS JJe, "
        "(SELECT SUM(x.mc) FROM GL_accvouch x WHERE x.ibook = h.ibook AND x.iperiod = h.iperiod AND x.isignseq = h.isignseq AND x.ino_id = h.ino_id) AS DJe, "
        "h.iperiod, h.isignseq, h.ino_id, h.ibook, h.csign, h.dbill_date, h.cdigest, h.cbill, h.ccheck, h.ccashier, h.cbook, "
        "h.coutsysname, m.sysName, h.iflag "
        "FROM GL_accvouch h LEFT JOIN GL_msysname m ON m.sysID = h.coutsysname "
        "WHERE h.inid = 1 AND (");
    sql += c.head + QLatin1Char(')');
    // Parameters bind by position, so they are appended in the order of the text: head, lines,
    // rights.
    QVariantList p = c.headParams;
    if (!c.lines.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM GL_accvouch l ");
        if (c.codeJoin) sql += QStringLiteral("INNER JOIN code c ON c.ccode = l.ccode ");
        sql += QStringLiteral("WHERE l.ibook = h.ibook AND l.iperiod = h.iperiod AND l.isignseq = h.isignseq AND l.ino_id = h.ino_id AND ");
        sql += c.lines + QLatin1Char(')');
        p << c.lineParams;
    }
    // No AND is added here, so the rights text must bring its own or be empty.
    sql += c.rights;
    p << c.rightParams;
    sql += QStringLiteral(" ORDER BY h.iperiod, h.isignseq, h.ino_id");
    return s.accConn()->OpenRecordset(sql, p);
}

} // namespace gl::pz

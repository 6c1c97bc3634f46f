/*
 * Finds leaf accounts whose opening balance has no equal total among their period-0 voucher lines,
 * and decides from stored options whether supplementary entry is offered. Both account lists run
 * the same query and differ only in whether lines without a partner count. Everything here only
 * reads the database.
 */
#include "QcSupplement.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"

namespace gl::opening {

bool SupplementOffered(DbConnection& db)
{
    // Values are trimmed and upper-cased, so "False" matches too. One matching row of the two
    // names is enough, and missing rows mean no offer.
    auto values = [&](const QString& sys, const QString& a, const QString& b) {
        QStringList out;
        DbRecordset rs = db.OpenRecordset(QStringLiteral("select cvalue from AccInformation where csysid=? and (cname=? or cname=?)"),
                                          {sys, a, b});
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.str(QStringLiteral("cvalue")).trimmed().toUpper();
        return out;
    };
    const QStringList aa = values(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"), QStringLiteral("iCtlStlProvid"));
    if (!aa.contains(QStringLiteral("FALSE")))
        return false;
    return values(QStringLiteral("GL"), QStringLiteral("bCusDisplay"), QStringLiteral("bSupDisplay")).contains(QStringLiteral("TRUE"));
}

namespace {

// partnerItems: only items that carry a customer or supplier (as the kinds given) count.
QStringList unmatchedAccounts(DbConnection& db, int firstMonth, bool cus, bool ven, bool partnerItems)
{
    // f1 narrows the accounts on both sides of the join, f2 only the voucher lines. With neither
    // flag set both stay empty and all leaf accounts are compared.
    QString f1, f2;
    if (cus && ven) {
        f1 = QStringLiteral(" and (b.bcus=1 or b.bsup=1)");
        f2 = QStringLiteral(" and (a.ccus_id is not null or a.csup_id is not null)");
    } else if (cus) {
        f1 = QStringLiteral(" and b.bcus=1");
        f2 = QStringLiteral(" and a.ccus_id is not null");
    } else if (ven) {
        f1 = QStringLiteral(" and b.bsup=1");
        f2 = QStringLiteral(" and a.csup_id is not null");
    }
    // An account counts when its own opening or one of its auxiliary openings is not zero.
    const QString sql =
        QStringLiteral("select t1.ccode from ("
                       " select a.ccode, case when a.cbegind_c=? then -a.mb else a.mb end as mb"
                       " from GL_accsum a join code b on a.ccode=b.ccode"
                       " where a.iperiod=? and b.bend=1") + f1 +
        QStringLiteral("  and (a.mb<>0 or exists (select 1 from GL_accass c where c.ccode=a.ccode and c.iperiod=? and c.mb<>0))"
                       ") t1 left join ("
                       " select a.ccode, sum(a.md-a.mc) as mb from GL_accvouch a join code b on a.ccode=b.ccode"
                       " where a.iperiod=0 and b.bend=1") + f1 + (partnerItems ? f2 : QString()) +
        QStringLiteral(" group by a.ccode"
                       ") t2 on t1.ccode=t2.ccode and t1.mb=t2.mb"
                       " where t2.ccode is null order by t1.ccode");
    QStringList out;
    // The parameters follow the question marks: credit text, month for GL_accsum, month for
    // GL_accass. Credit openings are negated to match debit minus credit: a credit of 500 becomes
    // -500 and equals lines with md 200 and mc 700. An account without lines finds no partner row
    // and is listed.
    DbRecordset rs = db.OpenRecordset(sql, {QStringLiteral("贷"), firstMonth, firstMonth});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString c = rs.str(QStringLiteral("ccode"));
        // Each GL_accsum row is compared by itself, so an account can come back more than once.
        if (!out.contains(c))
            out << c;
    }
    return out;
}

} // namespace

QStringList SupplementAccounts(DbConnection& db, int firstMonth, bool cus, bool ven)
{
    // With an opening of 500 and lines of 300 with a customer and 200 without, the account is
    // listed here but not by UnmatchedOpenings.
    return unmatchedAccounts(db, firstMonth, cus, ven, true);
}

QStringList UnmatchedOpenings(DbConnection& db, int firstMonth, bool cus, bool ven)
{
    return unmatchedAccounts(db, firstMonth, cus, ven, false);
}

} // namespace gl::opening

/*
 * Reads bank statement lines (RP_bankrecp) and journal lines (GL_accvouch) for lists of ticks,
 * outstanding items and long-open items, and marks ticked lines of both tables as written off or
 * takes the mark back. The tick and outstanding lists share small SQL builders, so one mode
 * selects alike on both sides. A bank line carries its tick in iflag, a journal line in iflagbank;
 * the journal's own iflag is a validity mark and must not be confused with it. Both write-off
 * functions run through underLock, which holds the account's lock around a single transaction.
 */
#include "cashier/query/BankQuery.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <algorithm>

namespace gl::cashier {

namespace {

// Passed both when taking and when releasing the lock, for the write-off and its reversal alike.
const QString kWriteOffId = QStringLiteral("GL040706");

// Takes the account's lock for the write-off. A lock this station already holds (its own
// workbench on the account) stays held afterwards.
class AccountLock {
public:
    AccountLock(SysObject& sys, const QString& code) : sys_(sys), code_(code)
    {
        DbConnection& c = *sys.AccConn();
        // Asked before LockCode, because afterwards a lock just taken could not be told from one
        // this station had already.
        const bool ours = c.scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = ? AND cmachine = ?"),
                                   {code, sys.StationId()}).toInt() > 0;
        taken_ = sys.LockCode(code, -1, kWriteOffId);
        // Released later only if it was obtained here: taken with no earlier entry gives true,
        // taken with one entry of this station gives false, so an open workbench keeps its
        // protection.
        release_ = taken_ && !ours;
        if (!taken_) holder_ = sys.LockHolder();
    }
    // Nothing may be thrown from here: the destructor can run while another exception unwinds
    // underLock, and a second one would end the program.
    ~AccountLock()
    {
        if (!release_) return;
        try {
            sys_.LockCode(code_, 0, kWriteOffId);
        } catch (...) {
        }
    }
    bool taken() const { return taken_; }
    QString holder() const { return holder_; }

private:
    SysObject& sys_;
    QString code_;
    bool taken_ = false;
    bool release_ = false;
    // Filled only when the lock was refused.
    QString holder_;
};

// Gives a fragment starting with AND, to be put behind an existing WHERE condition. A null iflag
// counts as not ticked; a mode other than the two named adds no condition and so yields both
// kinds.
QString bankTickCond(int mode)
{
    if (mode == OpenLines) return QStringLiteral(" AND coalesce(iflag, 0) = 0");
    if (mode == TickedLines) return QStringLiteral(" AND iflag > 0");
    return {};
}

// The same split as bankTickCond, but on iflagbank.
QString companyTickCond(int mode)
{
    if (mode == OpenLines) return QStringLiteral(" AND coalesce(iflagbank, 0) = 0");
    if (mode == TickedLines) return QStringLiteral(" AND iflagbank > 0");
    return {};
}

// Journal lines of the account that the views show: posted, valid or marked in error, not
// written off, no opening row, no opening item dated on or after the start.
QString companyBase(const BankAccount& a, QVariantList& p)
{
    // The values go in the order of the two placeholders below, so a caller must append its own
    // values after this call. An iperiod 21 line dated on the start day is left out, one dated the
    // day before stays; other periods are not compared with the start.
    p << a.code << a.start;
    return QStringLiteral(" FROM GL_accvouch WHERE ibook = 1 AND (iflag IS NULL OR iflag = 2) AND coalesce(bdelete, 0) = 0"
                          " AND iperiod <> 20 AND ccode = ? AND NOT (iperiod = 21 AND dbill_date >= ?)");
}

// Sign and number joined, as "A-7" for sign A and number 7. The text is empty only if both are
// null; one of them is enough to build it.
QString voucherText(const DbQuery& q)
{
    if (q.isNull(QStringLiteral("csign")) && q.isNull(QStringLiteral("ino_id"))) return {};
    return q.str(QStringLiteral("csign")) + QLatin1Char('-') + QString::number(q.integer(QStringLiteral("ino_id")));
}

} // namespace

namespace {
// Runs mark under the account's lock, in one transaction; Locked with the holder when another
// station has the account.
template <class Mark>
WriteOffResult underLock(SysObject& sys, const QString& code, Mark mark)
{
    WriteOffResult res;
    AccountLock lock(sys, code);
    // When refused, mark is never run, so no figures or line counts are filled in; the caller gets
    // just the outcome and the holder.
    if (!lock.taken()) {
        res.outcome = WriteOffOutcome::Locked;
        res.holder = lock.holder();
        return res;
    }
    DbConnection& c = *sys.AccConn();
    // Declared after the lock and therefore destroyed before it: the transaction is finished by
    // the time another station can get the account.
    DbTransaction tx(c);
    // The commit depends on mark returning true; a false result or an exception skips it, while
    // res still carries what mark had put in.
    if (mark(c, res)) tx.commit();
    return res;
}
} // namespace

WriteOffResult writeOffBank(SysObject& sys, const QString& code)
{
    return underLock(sys, code, [&](DbConnection& c, WriteOffResult& res) {
        // Checked again under the lock: another station may have ticked meanwhile.
        res.figures = adjustRow(sys, code);
        // Returns before either UPDATE, with the figures left in the result so that the caller can
        // show why the account was refused.
        if (!res.figures.balanced()) {
            res.outcome = WriteOffOutcome::Unbalanced;
            return false;
        }
        // Lines already written off are excluded, so the count covers only those marked by this
        // run. A null iflagbank does not satisfy the comparison, which leaves unticked lines
        // alone.
        res.companyLines = int(c.Execute(QStringLiteral("UPDATE GL_accvouch SET bdelete = 1 WHERE ibook = 1 AND coalesce(bdelete, 0) = 0"
                                                        " AND iflagbank <> 0 AND iperiod <> 20 AND ccode = ?"),
                                         {code}));
        // Belongs to the same transaction as the journal update: both sides are marked or neither,
        // otherwise the remaining open lines would no longer match each other.
        res.bankLines = int(c.Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE coalesce(bdelete, 0) = 0 AND iflag <> 0"
                                                     " AND ibegin <> 0 AND ccode = ?"),
                                      {code}));
        return true;
    });
}

// Undoes all write-offs of the account at once, since the lines do not record which run marked
// them. The ticks themselves are untouched, so the lines come back as ticked. No balance is
// checked, and the counts are of lines restored.
WriteOffResult reverseWriteOff(SysObject& sys, const QString& code)
{
    return underLock(sys, code, [&](DbConnection& c, WriteOffResult& res) {
        res.companyLines = int(c.Execute(QStringLiteral("UPDATE GL_accvouch SET bdelete = 0 WHERE bdelete = 1 AND iflagbank <> 0"
                                                        " AND iperiod <> 20 AND ccode = ?"),
                                         {code}));
        res.bankLines = int(c.Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 0 WHERE bdelete = 1 AND iflag <> 0 AND ibegin <> 0"
                                                     " AND ccode = ?"),
                                      {code}));
        return true;
    });
}

// Bank lines not written off, for one account. The i_id in the sort keeps lines of the same day in
// a fixed order.
QVector<TickRow> tickBankRows(DbConnection& c, const BankAccount& a, int mode)
{
    QVector<TickRow> out;
    const QString sql = QStringLiteral("SELECT ddate, csettle, cn_id, bd_c, mmoney, iflag FROM RP_bankrecp"
                                       " WHERE coalesce(bdelete, 0) = 0 AND ibegin > 0 AND ccode = ?")
        + bankTickCond(mode) + QStringLiteral(" ORDER BY ddate, i_id");
    for (auto q = c.query(sql, {a.code}); q.next();) {
        TickRow r;
        r.date = q.date(QStringLiteral("ddate"));
        r.settle = q.str(QStringLiteral("csettle"));
        r.bill = q.str(QStringLiteral("cn_id"));
        // The table has one amount column and bd_c tells its side: 100.00 with bd_c 1 becomes a
        // debit, with bd_c 0 a credit, and the other side of the row is not set.
        const Money m = q.money(QStringLiteral("mmoney"));
        (q.integer(QStringLiteral("bd_c")) != 0 ? r.debit : r.credit) = m;
        r.tick = q.integer(QStringLiteral("iflag"));
        out.append(r);
    }
    return out;
}

QVector<TickRow> tickCompanyRows(DbConnection& c, const BankAccount& a, int mode)
{
    QVector<TickRow> out;
    QVariantList p;
    // Building the text also fills p through companyBase, so this must come before the query is
    // run with p.
    const QString sql = QStringLiteral("SELECT dbill_date, dt_date, csettle, cn_id, md, mc, md_f, mc_f, iflagbank, csign, ino_id, cdigest")
        + companyBase(a, p) + companyTickCond(mode) + QStringLiteral(" ORDER BY dbill_date, isignseq, ino_id, inid, i_id");
    for (auto q = c.query(sql, p); q.next();) {
        TickRow r;
        // A foreign currency account is compared in its own currency. A line with md 700 but md_f
        // and mc_f both 0, which changes only the local value, is thus dropped just below.
        r.debit = q.money(a.foreign ? QStringLiteral("md_f") : QStringLiteral("md"));
        r.credit = q.money(a.foreign ? QStringLiteral("mc_f") : QStringLiteral("mc"));
        // A line without an amount on the compared side says nothing about this account.
        if (r.debit.isZero() && r.credit.isZero()) continue;
        r.date = q.date(QStringLiteral("dbill_date"));
        r.billDate = q.date(QStringLiteral("dt_date"));
        r.settle = q.str(QStringLiteral("csettle"));
        r.bill = q.str(QStringLiteral("cn_id"));
        r.tick = q.integer(QStringLiteral("iflagbank"));
        r.voucher = voucherText(q);
        r.digest = q.str(QStringLiteral("cdigest"));
        out.append(r);
    }
    return out;
}

// Number of rows needed to show the four lists side by side: sizes 3, 5, 0 and 2 give 5, and four
// empty lists give 0.
int OutstandingLists::longest() const
{
    return int(std::max({bankReceived.size(), bankPaid.size(), companyDebit.size(), companyCredit.size()}));
}

OutstandingLists outstandingItems(DbConnection& c, const BankAccount& a, int mode)
{
    OutstandingLists out;
    // Reads one side of the statement; the flag becomes the bd_c value, 1 or 0.
    auto bankList = [&](bool debitColumn) {
        QVector<OpenItem> items;
        QVariantList p{a.code, debitColumn ? 1 : 0};
        QString sql = QStringLiteral("SELECT ddate, cn_id, mmoney FROM RP_bankrecp WHERE coalesce(bdelete, 0) = 0 AND ibegin > 0"
                                     " AND ccode = ? AND bd_c = ?")
            + bankTickCond(mode);
        // The cutoff day itself is included. An invalid cutoff adds neither the condition nor the
        // value, keeping placeholders and values equal in number.
        if (a.cutoff.isValid()) { sql += QStringLiteral(" AND ddate <= ?"); p << a.cutoff; }
        sql += QStringLiteral(" ORDER BY ddate, i_id");
        for (auto q = c.query(sql, p); q.next();)
            items.append({q.date(QStringLiteral("ddate")), q.str(QStringLiteral("cn_id")), q.money(QStringLiteral("mmoney"))});
        return items;
    };
    // The bank receives on the side its balance stands on.
    out.bankReceived = bankList(a.debitDir);
    // Paid is the opposite side of received: with debitDir true, received reads bd_c 1 and paid
    // bd_c 0; with false the two change places.
    out.bankPaid = bankList(!a.debitDir);
    auto companyList = [&](bool debit) {
        QVector<OpenItem> items;
        const QString md = a.foreign ? QStringLiteral("md_f") : QStringLiteral("md");
        const QString mc = a.foreign ? QStringLiteral("mc_f") : QStringLiteral("mc");
        QVariantList p;
        // The requested side supplies the amount and the other side must be 0. companyBase puts
        // account and start into p, so the cutoff added below is the third value, matching its
        // place at the end of the conditions.
        QString sql = QStringLiteral("SELECT dbill_date, cdigest, %1 AS amt").arg(debit ? md : mc) + companyBase(a, p) + companyTickCond(mode)
            + QStringLiteral(" AND %1 = 0").arg(debit ? mc : md);
        if (a.cutoff.isValid()) { sql += QStringLiteral(" AND dbill_date <= ?"); p << a.cutoff; }
        sql += QStringLiteral(" ORDER BY dbill_date, isignseq, ino_id, inid, i_id");
        for (auto q = c.query(sql, p); q.next();)
            items.append({q.date(QStringLiteral("dbill_date")), q.str(QStringLiteral("cdigest")), q.money(QStringLiteral("amt"))});
        return items;
    };
    // The journal sides are fixed and do not turn with debitDir, unlike the bank lists above.
    out.companyDebit = companyList(true);
    out.companyCredit = companyList(false);
    return out;
}

// Lists unticked lines of all accounts, not of one, that are at least the given number of days old
// at the cutoff; bank and journal lines are returned in separate lists.
AgedItems longOutstanding(DbConnection& c, const QDate& cutoff, int days)
{
    AgedItems out;
    // The limit day counts as old enough: a cutoff on the 31st with 30 days gives the 1st of the
    // same month, and a line of that day is listed. Without a valid cutoff there is no age limit
    // and every open line appears.
    const QDate limit = cutoff.isValid() ? cutoff.addDays(-days) : QDate();
    {
        QVariantList p;
        // The join supplies the account name and also drops lines whose account is not in the code
        // table. The columns need their table prefix because ccode exists in both.
        QString sql = QStringLiteral("SELECT a.ccode, b.ccode_name, a.ddate, a.csettle, a.cn_id, a.bd_c, a.mmoney FROM RP_bankrecp a"
                                     " JOIN code b ON a.ccode = b.ccode WHERE coalesce(a.bdelete, 0) = 0 AND a.ibegin > 0"
                                     " AND coalesce(a.iflag, 0) = 0");
        if (limit.isValid()) { sql += QStringLiteral(" AND a.ddate <= ?"); p << limit; }
        sql += QStringLiteral(" ORDER BY a.ccode, a.ddate, a.i_id");
        for (auto q = c.query(sql, p); q.next();) {
            AgedBankLine l;
            l.code = q.str(QStringLiteral("ccode")).trimmed();
            l.name = q.str(QStringLiteral("ccode_name"));
            l.date = q.date(QStringLiteral("ddate"));
            l.settle = q.str(QStringLiteral("csettle"));
            l.bill = q.str(QStringLiteral("cn_id"));
            l.debit = q.integer(QStringLiteral("bd_c")) == 1;
            l.amount = q.money(QStringLiteral("mmoney")).rounded(2);
            out.bank.append(l);
        }
    }
    {
        QVariantList p;
        QString sql = QStringLiteral("SELECT a.ccode, b.ccode_name, b.cexch_name, a.dbill_date, a.dt_date, a.csettle, a.cn_id, a.md, a.mc,"
                                     " a.md_f, a.mc_f, a.csign, a.ino_id, a.cdigest FROM GL_accvouch a JOIN code b ON a.ccode = b.ccode"
                                     " WHERE a.ibook = 1 AND (a.iflag IS NULL OR a.iflag = 2) AND coalesce(a.bdelete, 0) = 0"
                                     " AND a.iperiod <> 20 AND b.be = 1 AND coalesce(a.iflagbank, 0) = 0");
        if (limit.isValid()) { sql += QStringLiteral(" AND a.dbill_date <= ?"); p << limit; }
        // Grouped by account and, within it, oldest first, as in the bank list.
        sql += QStringLiteral(" ORDER BY a.ccode, a.dbill_date, a.isignseq, a.ino_id, a.inid, a.i_id");
        for (auto q = c.query(sql, p); q.next();) {
            // Lines of many accounts are mixed here, so the currency is decided line by line: an
            // account with a currency name uses the foreign amounts, others the local ones.
            const bool foreign = !q.str(QStringLiteral("cexch_name")).isEmpty();
            const QString mdCol = foreign ? QStringLiteral("md_f") : QStringLiteral("md");
            const QString mcCol = foreign ? QStringLiteral("mc_f") : QStringLiteral("mc");
            // A debit other than zero, a negative one included, makes it a debit line; otherwise
            // the credit column is used.
            const bool debit = !q.money(mdCol).isZero();
            const QString col = debit ? mdCol : mcCol;
            // Reached with a null column when the debit is zero and no credit was stored; such a
            // line has no amount to list.
            if (q.isNull(col)) continue;
            AgedCompanyLine l;
            l.code = q.str(QStringLiteral("ccode")).trimmed();
            l.name = q.str(QStringLiteral("ccode_name"));
            l.date = q.date(QStringLiteral("dbill_date"));
            l.billDate = q.date(QStringLiteral("dt_date"));
            l.settle = q.str(QStringLiteral("csettle"));
            l.bill = q.str(QStringLiteral("cn_id"));
            l.debit = debit;
            l.amount = q.money(col).rounded(2);
            l.voucher = voucherText(q);
            l.digest = q.str(QStringLiteral("cdigest"));
            out.company.append(l);
        }
    }
    return out;
}

} // namespace gl::cashier

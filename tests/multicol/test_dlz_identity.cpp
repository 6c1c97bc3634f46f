// A random posted year (seeded): for every row the analysis columns add up to the row's
// amount, every 本月合计 is the sum of its month's rows, and every 本年累计 balance equals
// the account's balance in the balance table for that month; the column cells of the year
// rows equal the sub-accounts' balances.
#include "DlzFixture.h"

#include <QRandomGenerator>

using namespace gl;
using namespace gl::test;
using namespace gl::books::multicol;
using gl::books::BookRow;
using gl::books::BookRowKind;

namespace {

// An empty cell counts as zero. Group separators are stripped from a copy before parsing, because
// remove() edits in place: "1,234.50" is parsed as "1234.50".
Money cellMoney(const QString& t)
{
    if (t.isEmpty()) return {};
    return Money::parse(QString(t).remove(QLatin1Char(',')));
}

// The grid shows a balance as an amount beside a direction cell, so the sign has to be rebuilt:
// 100.00 beside 贷 becomes -100.00, and with any other direction text, an empty one included, the
// amount is kept as it stands.
Money signedBal(const BookRow& r, int dirCol, int balCol)
{
    const Money m = cellMoney(r.cells[balCol]);
    return r.cells[dirCol] == QStringLiteral("贷") ? -m : m;
}

} // namespace

TEST(DlzIdentity, RandomPostedYear)
{
    DlzEnv e(false);
    // The fixed seed gives the same vouchers on every run, so a failing month can be reproduced.
    QRandomGenerator rng(20260052);
    const char* subs[] = {"886601", "886602", "886603"};
    for (int p = 1; p <= 12; ++p) {
        // bounded(4) excludes 4, which gives 2 to 5 vouchers. No month is left without entries,
        // and the count of year rows below relies on that.
        const int vouchers = 2 + int(rng.bounded(4));
        for (int no = 1; no <= vouchers; ++no) {
            const int n = 1 + int(rng.bounded(3));
            Money total;
            for (int k = 1; k <= n; ++k) {
                // The amount is never zero and is a multiple of 100 raw units.
                const Money amt = Money::fromRaw(qint64(rng.bounded(1, 5000000)) * 100);
                const bool credit = rng.bounded(5) == 0;
                // Equal digests now and then, so that rows merge.
                const QString digest = QStringLiteral("D%1").arg(rng.bounded(2));
                Line l;
                l.period = p; l.ino = no; l.inid = k; l.ccode = QString::fromLatin1(subs[rng.bounded(3)]);
                (credit ? l.mc : l.md) = amt;
                e.line(l);
                // The digest is set by an update keyed on period, voucher and line number, so the
                // line must already have been inserted.
                e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = ? AND ino_id = ? AND inid = ?"),
                             {digest, p, no, k});
                total += credit ? -amt : amt;
            }
            // The closing line balances the voucher on 8899. With a debit of 50 and a credit of 80
            // the total is -30, so 8899 is debited 30; a positive total is credited instead.
            Line cl;
            cl.period = p; cl.ino = no; cl.inid = n + 1; cl.ccode = QStringLiteral("8899");
            (total.isNegative() ? cl.md : cl.mc) = total.abs();
            e.line(cl);
        }
        ASSERT_TRUE(e.post(p)) << "month " << p;
    }
    e.login();
    e.define(QStringLiteral("随机"), false);

    // The full year, a range that starts with earlier months behind it, and the full year with
    // merged rows must all satisfy the same identities.
    for (const auto& [from, to, merged] : {std::tuple{1, 12, false}, std::tuple{4, 9, false}, std::tuple{1, 12, true}}) {
        DlzCond cond;
        cond.fromPeriod = from;
        cond.toPeriod = to;
        cond.merged = merged;
        const auto b = e.run(dlzUser, QStringLiteral("8866"), cond, false, QStringLiteral("随机"));
        const DlzGridHead& h = b.head;
        ASSERT_FALSE(b.rows.isEmpty());
        Money monthDr, monthCr;
        QVector<Money> monthCols(3);
        int yearRows = 0;
        for (const BookRow& r : b.rows) {
            Money colSum;
            QVector<Money> cols(3);
            for (int i = 0; i < 3; ++i) {
                cols[i] = cellMoney(r.cells[b.def.cols[i].lAmtCol]);
                colSum += cols[i];
            }
            const Money dr = cellMoney(r.cells[h.debitCol]), cr = cellMoney(r.cells[h.creditCol]);
            if (r.kind == BookRowKind::Line) {
                // Column cells are signed, debit positive: a credit of 30 stands as -30 in its
                // column, so the columns add up to debit minus credit.
                EXPECT_EQ(colSum, dr - cr) << r.cells.join(QLatin1Char('|')).toStdString();
                monthDr += dr;
                monthCr += cr;
                for (int i = 0; i < 3; ++i) monthCols[i] += cols[i];
            } else if (r.kind == BookRowKind::MonthTotal) {
                EXPECT_EQ(colSum, dr - cr);
                EXPECT_EQ(dr, monthDr);
                EXPECT_EQ(cr, monthCr);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(cols[i], monthCols[i]);
                // Without this reset the second month's total would be compared with the rows of
                // two months.
                monthDr = monthCr = Money();
                monthCols.fill(Money());
            } else if (r.kind == BookRowKind::YearTotal) {
                ++yearRows;
                const int p = r.key.value(QStringLiteral("iperiod")).toInt();
                EXPECT_EQ(signedBal(r, h.dirCol, h.balCol), e.sum(QStringLiteral("8866"), p).signedEnd()) << "month " << p;
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(cols[i], e.sum(QString::fromLatin1(subs[i]), p).signedEnd()) << "month " << p << " column " << i;
                const auto ys = e.sum(QStringLiteral("8866"), p);
                Money yd, yc;
                // The year's debit and credit are added up from month 1 even when the ledger
                // starts later: in the run from month 4, its first year row must hold months 1 to
                // 4.
                for (int q = 1; q <= p; ++q) {
                    yd += e.sum(QStringLiteral("8866"), q).md;
                    yc += e.sum(QStringLiteral("8866"), q).mc;
                }
                EXPECT_EQ(dr, yd);
                EXPECT_EQ(cr, yc);
                (void)ys;
            }
        }
        // One year row per month of the range: 4 to 9 gives 6.
        EXPECT_EQ(yearRows, to - from + 1);
        EXPECT_EQ(signedBal(b.rows.last(), h.dirCol, h.balCol), e.sum(QStringLiteral("8866"), to).signedEnd());
    }
}

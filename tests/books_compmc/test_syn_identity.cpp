// The comprehensive ledger over a seeded random year against the voucher lines: every line's
// balance moves by its debit less its credit, each month's item columns add up to the group
// account's debits and credits of the month, and the year closes on opening + debits - credits.
#include "SynFixture.h"

#include "platform/db/DbRecordset.h"

#include <QMap>
#include <random>

using namespace gl;
using namespace gl::books;
using namespace gl::books::compmc;
using namespace gl::test;

namespace {

struct SynSums {
    Money debit, credit;
};

// Posted movements of the accounts under a prefix per month, read from the voucher lines.
QMap<int, SynSums> synLineSums(DbConnection& c, const QString& prefix)
{
    QMap<int, SynSums> out;
    for (DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT iperiod, SUM(md) AS d, SUM(mc) AS cr FROM GL_accvouch WHERE ccode LIKE ?"
                                                         " AND ibook = 1 AND (iflag IS NULL OR iflag = 2) GROUP BY iperiod"),
                                          {prefix + QLatin1Char('%')});
         !rs.Eof(); rs.MoveNext()) {
        SynSums& s = out[rs.value(QStringLiteral("iperiod")).toInt()];
        s.debit = Money::fromDb(rs.value(QStringLiteral("d")));
        s.credit = Money::fromDb(rs.value(QStringLiteral("cr")));
    }
    return out;
}

Money synMoney(const BookRow& r, int col)
{
    const QString t = r.cell(col).trimmed();
    return t.isEmpty() ? Money() : Money::parse(t);
}

// A group's balance as signed (debit positive).
Money synSigned(const BookRow& r, const SynGroup& g)
{
    const Money m = synMoney(r, g.iJeCol);
    return r.cell(g.iFxCol) == QStringLiteral("贷") ? -m : m;
}

} // namespace

TEST(SynIdentity, SeededRandomYearAgreesWithTheVoucherLines)
{
    SynEnv e;
    const QStringList accounts{"880101", "880102", "880103", "880201", "880202"};
    std::mt19937 rng(20261214);
    for (int m = 1; m <= 12; ++m) {
        const int count = 3 + int(rng() % 6);
        for (int k = 0; k < count; ++k) {
            const int d = int(rng() % 5);
            int cr = int(rng() % 4);
            if (cr >= d) ++cr;
            const Money amt = Money::fromRaw(qint64(1 + rng() % 2000000000LL) * 100); // up to 20,000,000.00
            e.voucher(m, 10 + k, accounts[d], amt, accounts[cr]);
        }
        ASSERT_TRUE(e.post(m)) << m;
    }
    // An unposted line stays out of the figures.
    e.voucher(6, 99, QStringLiteral("880101"), Y(777777.77), QStringLiteral("880201"));

    SynDef def;
    def.name = QStringLiteral("随机年");
    def.groups << SynGroup{1, QStringLiteral("资金"), QStringLiteral("8801"), QString(), true};
    def.groups << SynGroup{2, QStringLiteral("往来"), QStringLiteral("8802"), QString(), true};
    def.items << synItem(1, "880101", "现金", true) << synItem(1, "880102", "美元", true) << synItem(1, "880103", "港币", true)
              << synItem(1, "8801", "支出", false) << synItem(2, "880201", "应付", false) << synItem(2, "880202", "其他", false)
              << synItem(2, "8802", "付出", true);
    SynDef d = e.stored(def);
    const QVector<BookRow> rows = e.rows(d, 1, 12);

    const QMap<int, SynSums> lines[2] = {synLineSums(*e.c, QStringLiteral("8801")), synLineSums(*e.c, QStringLiteral("8802"))};
    // Openings of the year from the account sums (8801 debit 1,710.00, 8802 credit 1,710.00).
    const Money opening[2] = {Y(1710), Y(-1710)};
    const QVector<int> itemsOf[2] = {{0, 1, 2, 3}, {4, 5, 6}};

    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(rows.first().kind, BookRowKind::Opening);
    Money balance[2], yearDebit[2], yearCredit[2];
    for (int g = 0; g < 2; ++g) {
        balance[g] = synSigned(rows.first(), d.groups[g]);
        EXPECT_EQ(balance[g], opening[g]) << g;
    }
    int months = 0, lineRows = 0;
    for (int i = 1; i < rows.size(); ++i) {
        const BookRow& r = rows[i];
        const int period = r.cell(synMonth).toInt();
        for (int g = 0; g < 2; ++g) {
            const SynGroup& grp = d.groups[g];
            const Money debit = synMoney(r, grp.iJfCol), credit = synMoney(r, grp.iDfCol);
            Money items;
            for (int it : itemsOf[g]) items += synMoney(r, d.items[it].iJeCol);
            // The group's debit and credit totals are its item columns (a credit item's debit line negated).
            EXPECT_EQ(items, debit + credit) << "row " << i << " group " << g;
            if (r.kind == BookRowKind::Line) {
                // Debit items show debits, credit items credits; a balance moves by debit - credit.
                Money move;
                for (int it : itemsOf[g]) {
                    const Money v = synMoney(r, d.items[it].iJeCol);
                    move += d.items[it].bd_c ? v : -v;
                }
                balance[g] += move;
                if (!r.cell(grp.iJeCol).isEmpty() || !move.isZero()) {
                    EXPECT_EQ(synSigned(r, grp), balance[g]) << "row " << i << " group " << g;
                }
            } else if (r.kind == BookRowKind::MonthTotal) {
                const SynSums s = lines[g].value(period);
                Money dIt, cIt;
                for (int it : itemsOf[g]) (d.items[it].bd_c ? dIt : cIt) += synMoney(r, d.items[it].iJeCol);
                EXPECT_EQ(dIt, s.debit) << "month " << period << " group " << g;
                EXPECT_EQ(cIt, s.credit) << "month " << period << " group " << g;
                EXPECT_EQ(synSigned(r, grp), balance[g]) << "month " << period;
                yearDebit[g] += s.debit;
                yearCredit[g] += s.credit;
            } else if (r.kind == BookRowKind::YearTotal) {
                Money dIt, cIt;
                for (int it : itemsOf[g]) (d.items[it].bd_c ? dIt : cIt) += synMoney(r, d.items[it].iJeCol);
                EXPECT_EQ(dIt, yearDebit[g]) << "cumulative " << period;
                EXPECT_EQ(cIt, yearCredit[g]) << "cumulative " << period;
            }
        }
        if (r.kind == BookRowKind::MonthTotal) ++months;
        if (r.kind == BookRowKind::Line) ++lineRows;
    }
    EXPECT_EQ(months, 12);
    EXPECT_GT(lineRows, 36);
    for (int g = 0; g < 2; ++g) {
        // Closing = opening + debits - credits, against the voucher lines and the last row.
        EXPECT_EQ(balance[g], opening[g] + yearDebit[g] - yearCredit[g]) << g;
        EXPECT_EQ(synSigned(rows.last(), d.groups[g]), balance[g]) << g;
        EXPECT_FALSE(yearDebit[g].isZero());
    }
    EXPECT_EQ(rows.last().kind, BookRowKind::YearTotal);
}

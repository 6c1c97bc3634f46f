// The digest summary: groups by the digest's first characters, opening and period columns,
// closing side, the balance range filter and the totals row.
#include "../books_zz/LedgerFixture.h"

#include "books/cashflow/DigestSummary.h"

using namespace gl;
using namespace gl::test;
using namespace gl::books::cashflow;

namespace {
QString text(const DigestRow& r)
{
    QStringList t{r.digest};
    for (Money m : {r.qcJ, r.qcD, r.fsJ, r.fsD, r.qmJ, r.qmD}) t << (m.isZero() ? QString() : m.toString(2));
    return t.join(QLatin1Char('|'));
}

// The digest of line inid of voucher no in month p.
void setDigest(DbConnection& c, int p, int no, int inid, const QString& d)
{
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = ? AND ino_id = ? AND inid = ?"), {d, p, no, inid});
}
} // namespace

TEST(DigestSummary, GroupsPeriodsClosingAndTotals)
{
    LedgerEnv env;
    DbConnection& c = *env.c;
    auto digest = [&](int p, int no, int inid, const QString& d) { setDigest(c, p, no, inid, d); };
    // 880101: debit 200 in month 1 ("收货款一"), credit 300 in month 3 ("收货款二"), debit 50 in month 4 (unposted).
    digest(1, 1, 1, QStringLiteral("收货款一"));
    digest(3, 1, 2, QStringLiteral("收货款二"));
    digest(4, 1, 1, QStringLiteral("付50%"));
    DigestCond k;
    k.account = QStringLiteral("8801");
    k.digestLen = 3;
    k.m1 = 3;
    k.m2 = 4;
    // Month 1 is the opening, month 3 the period; the other lines keep the digest "摘要".
    DigestResult r = digestSummary(c, k);
    QStringList got;
    for (const DigestRow& x : r.rows) got << text(x);
    EXPECT_EQ(got, QStringList({QStringLiteral("摘要|71.00||92.00||163.00|"), QStringLiteral("收货款|200.00|||300.00||100.00")}));
    ASSERT_TRUE(r.hasTotal);
    EXPECT_EQ(text(r.total), QStringLiteral("合计|||92.00|300.00|63.00|"));

    // Unposted lines count when asked; the digest text is matched as typed, "%" included.
    k.includeUnposted = true;
    k.contains = QStringLiteral("50%");
    r = digestSummary(c, k);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(text(r.rows[0]), QStringLiteral("付50|||50.00||50.00|"));
    c.Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE iperiod = 4"));
    EXPECT_TRUE(digestSummary(c, k).rows.isEmpty());
    EXPECT_FALSE(digestSummary(c, k).hasTotal);

    // Sorted by closing credit: groups with an empty closing credit first.
    k.contains.clear();
    k.sortType = 3;
    r = digestSummary(c, k);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[1].digest, QStringLiteral("收货款"));
}

// Both sort keys apply: by closing credit the groups closing on the debit side follow their
// closing debit, and by closing debit the other way round.
TEST(DigestSummary, SortsByBothClosingSides)
{
    LedgerEnv env;
    DbConnection& c = *env.c;
    auto digest = [&](int p, int no, int inid, const QString& d) { setDigest(c, p, no, inid, d); };
    // 乙 closes with debit 200, 甲 with debit 71 + 92, 丙 with credit 300.
    digest(1, 1, 1, QStringLiteral("乙"));
    digest(1, 2, 1, QStringLiteral("甲"));
    digest(3, 2, 1, QStringLiteral("甲"));
    digest(3, 1, 2, QStringLiteral("丙"));
    DigestCond k;
    k.account = QStringLiteral("8801");
    k.digestLen = 1;
    k.m1 = 1;
    k.m2 = 3;
    k.debitNature = true;
    struct Case { int sort; QStringList order; };
    for (const Case& x : {Case{3, {QStringLiteral("甲|||163.00||163.00|"), QStringLiteral("乙|||200.00||200.00|"), QStringLiteral("丙||||300.00||300.00")}},
                          Case{2, {QStringLiteral("丙||||300.00||300.00"), QStringLiteral("甲|||163.00||163.00|"), QStringLiteral("乙|||200.00||200.00|")}}}) {
        k.sortType = x.sort;
        QStringList got;
        for (const DigestRow& r : digestSummary(c, k).rows) got << text(r);
        EXPECT_EQ(got, x.order) << "sort " << x.sort;
    }
}

TEST(DigestSummary, BalanceRangeFilter)
{
    struct Case { bool has1, has2; double y1, y2, b; bool shown; };
    const Case cases[] = {
        {false, false, 0, 0, 123, true},  {true, true, 100, 200, 150, true}, {true, true, 100, 200, 250, false},
        {true, false, 100, 0, 99, false}, {false, true, 0, 500, 0, true},    {false, true, 0, 500, 501, false},
        {true, true, 0, 0, 0, true},      {true, true, 0, 0, 0.01, false},
    };
    for (const Case& k : cases) {
        DigestCond c;
        c.hasYe1 = k.has1;
        c.hasYe2 = k.has2;
        c.ye1 = Y(k.y1);
        c.ye2 = Y(k.y2);
        EXPECT_EQ(digestBalanceShown(c, Y(k.b)), k.shown) << k.y1 << " " << k.y2 << " " << k.b;
    }
}

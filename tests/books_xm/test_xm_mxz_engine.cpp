// The project detail ledgers' rows cell by cell on the two-class fixture: 项目明细账 with its
// 合计, 项目科目明细账 with 科目合计, the opening of a later start month with the year sums
// before it, unposted lines, the department filter, the three-column pair and a stop.
#include "XmFixture.h"

#include "books/project/XmMxzEngine.h"

using namespace gl;
using namespace gl::books;
using namespace gl::books::project;

namespace {

// kind | period | code | item | digest | debit | credit | dir | balance
QStringList mxzShown(const XmMxzRow& r)
{
    static const char* kinds[] = {"open", "line", "month", "year", "kmopen", "kmmonth", "kmyear", "all"};
    const QStringList& c = r.cells;
    return {QLatin1String(kinds[r.kind]), c[xmPeriod], c[xmCode], c[xmItem], c[xmDigest], c[xmDebitAmt], c[xmCreditAmt], c[xmDir], c[xmBalAmt]};
}

QVector<QStringList> mxzRun(SysObject& sys, XmBook book, const XmMxzCond& c, BookStop* stop = nullptr)
{
    XmMxzOptions o;
    o.book = book;
    QVector<QStringList> out;
    for (const XmMxzRow& r : KV_XmMxz(sys, c, XmMxzPairs(sys, book, c), o, stop)) {
        EXPECT_EQ(r.cells.size(), xmColCount);
        out.push_back(mxzShown(r));
    }
    return out;
}

QStringList S(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST(XmMxzEngine, ProjectLedgerOverItsAccountsWithGrandTotal)
{
    test::XmEnv env;
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.item = QStringLiteral("001");
    const auto rows = mxzRun(env.sys, XmBook::XmMxz, c);
    ASSERT_EQ(rows.size(), 10);
    auto noDigest = [](QStringList r) { r[4].clear(); return r; };
    EXPECT_EQ(noDigest(rows[0]), S({"line", "1", "8830", "001", "", "100.00", "", "借", "100.00"}));
    EXPECT_EQ(rows[1], S({"month", "1", "", "", "本月合计", "100.00", "", "借", "100.00"}));
    EXPECT_EQ(rows[2].mid(5), S({"100.00", "", "借", "100.00"}));
    EXPECT_EQ(noDigest(rows[3]), S({"line", "3", "8830", "001", "", "", "20.00", "借", "80.00"}));
    EXPECT_EQ(rows[4].mid(5), S({"", "20.00", "借", "80.00"}));
    EXPECT_EQ(rows[5].mid(5), S({"100.00", "20.00", "借", "80.00"}));
    EXPECT_EQ(noDigest(rows[6]), S({"line", "2", "8831", "001", "", "30.00", "", "借", "30.00"}));
    EXPECT_EQ(rows[9], S({"all", "", "", "", "合计", "130.00", "20.00", "借", "110.00"}));

    // Unposted too: the month 4 line of 003 is starred; department 02 leaves 001 without pairs.
    c.item = QStringLiteral("003");
    c.include = true;
    const auto un = mxzRun(env.sys, XmBook::XmMxz, c);
    ASSERT_EQ(un.size(), 4);
    EXPECT_TRUE(un[0][4].startsWith(QLatin1Char('*')));
    EXPECT_EQ(un[0].mid(5), S({"5.00", "", "借", "5.00"}));
    c.item = QStringLiteral("001");
    c.include = false;
    c.dept = QStringLiteral("02");
    EXPECT_TRUE(mxzRun(env.sys, XmBook::XmMxz, c).isEmpty());
}

TEST(XmMxzEngine, AccountLedgerOverProjectsWithAccountTotal)
{
    test::XmEnv env;
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.code = QStringLiteral("8830");
    const auto rows = mxzRun(env.sys, XmBook::KmMxz, c);
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows[6][0], QStringLiteral("line"));
    EXPECT_EQ(rows[6][3], QStringLiteral("002"));
    EXPECT_EQ(rows[7].mid(5), S({"50.00", "", "借", "50.00"}));
    EXPECT_EQ(rows[9], S({"kmopen", "", "", "", "上年结转", "", "", "平", ""}));
    EXPECT_EQ(rows[10], S({"kmmonth", "1", "", "", "本月合计", "100.00", "", "借", "100.00"}));
    EXPECT_EQ(rows[11].mid(5), S({"100.00", "", "借", "100.00"}));
    EXPECT_EQ(rows[12].mid(5), S({"50.00", "", "借", "150.00"}));
    EXPECT_EQ(rows[13].mid(5), S({"150.00", "", "借", "150.00"}));
    EXPECT_EQ(rows[14].mid(5), S({"", "20.00", "借", "130.00"}));
    EXPECT_EQ(rows[15].mid(5), S({"150.00", "20.00", "借", "130.00"}));

    // From month 3: 001 opens with the closing of month 2 and its year row adds months 1-2.
    c.m1 = 3;
    const auto later = mxzRun(env.sys, XmBook::KmMxz, c);
    ASSERT_GE(later.size(), 4);
    EXPECT_EQ(later[0], S({"open", "", "8830", "001", "期初余额", "", "", "借", "100.00"}));
    EXPECT_EQ(later[2].mid(5), S({"", "20.00", "借", "80.00"}));
    EXPECT_EQ(later[3].mid(5), S({"100.00", "20.00", "借", "80.00"}));
    EXPECT_EQ(later[4], S({"open", "", "8830", "002", "期初余额", "", "", "借", "50.00"}));
}

TEST(XmMxzEngine, ThreeColumnPairAndStop)
{
    test::XmEnv env;
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("02");
    c.code = QStringLiteral("8840");
    c.item = QStringLiteral("A1");
    const auto rows = mxzRun(env.sys, XmBook::SlMxz, c);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mid(2, 2), S({"8840", "A1"}));
    EXPECT_EQ(rows[2].mid(5), S({"70.00", "", "借", "70.00"}));
    BookStop stop;
    stop.stop();
    EXPECT_TRUE(mxzRun(env.sys, XmBook::SlMxz, c, &stop).isEmpty());
}

TEST(XmMxzEngine, CategoryLedgerTakesTheProjectsBelowTheCategory)
{
    test::XmEnv env;
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("02");
    c.code = QStringLiteral("8840");
    c.category = QStringLiteral("1");
    EXPECT_EQ(XmMxzPairs(env.sys, XmBook::FlMxz, c),
              (QVector<XmPair>{{QStringLiteral("8840"), QStringLiteral("A1")}, {QStringLiteral("8840"), QStringLiteral("A2")}}));
    const auto rows = mxzRun(env.sys, XmBook::FlMxz, c);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[6], S({"all", "", "", "", "合计", "110.00", "", "借", "110.00"}));
    c.category = QStringLiteral("101");
    EXPECT_EQ(XmMxzPairs(env.sys, XmBook::FlMxz, c), (QVector<XmPair>{{QStringLiteral("8840"), QStringLiteral("A1")}}));
}

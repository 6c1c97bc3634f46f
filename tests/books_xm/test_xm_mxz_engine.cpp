// The project detail ledgers' rows cell by cell on the two-class fixture: 项目明细账 with its
// 合计, 项目科目明细账 with 科目合计, the opening of a later start month with the year sums
// before it, unposted lines, the department filter, the three-column pair and a stop.
#include "XmFixture.h"

#include "books/project/XmMxzEngine.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbRecordset.h"

#include <QRandomGenerator>

using namespace gl;
using namespace gl::books;
using namespace gl::books::project;

namespace {

// The rows of the pairs, kept.
QVector<XmMxzRow> xmRows(SysObject& sys, const XmMxzCond& c, const QVector<XmPair>& pairs, const XmMxzOptions& o, BookStop* stop = nullptr)
{
    QVector<XmMxzRow> out;
    KV_XmMxz(sys, c, pairs, o, [&out](XmMxzRow&& r) { out.push_back(std::move(r)); }, stop);
    return out;
}

// kind | period | code | item | digest | debit | credit | dir | balance
QStringList mxzShown(const XmMxzRow& r)
{
    static const char* kinds[] = {"open", "line", "month", "year", "kmopen", "kmmonth", "kmyear", "all", "pair", "group"};
    const QStringList& c = r.cells;
    return {QLatin1String(kinds[r.kind]), c[xmPeriod], c[xmCode], c[xmItem], c[xmDigest], c[xmDebitAmt], c[xmCreditAmt], c[xmDir], c[xmBalAmt]};
}

QVector<QStringList> mxzRun(SysObject& sys, XmBook book, const XmMxzCond& c, BookStop* stop = nullptr)
{
    XmMxzOptions o;
    o.book = book;
    QVector<QStringList> out;
    for (const XmMxzRow& r : xmRows(sys, c, XmMxzPairs(sys, book, c), o, stop)) {
        EXPECT_EQ(r.cells.size(), r.kind == XmMxzRow::Line ? xmLineCellCount : xmColCount);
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

namespace {

// kind | dept | item | digest | debit | credit | dir | balance
QVector<QStringList> bmXmRun(SysObject& sys, const XmMxzCond& c, bool byProject)
{
    QVector<QStringList> out;
    for (const XmMxzRow& r : KV_BmXmMxz(sys, c, BmXmPairs(sys, c), byProject)) {
        const QStringList s = mxzShown(r);
        out.push_back({s[0], r.cells[xmDept], r.cells[xmItem], s[4].startsWith(QLatin1Char('*')) ? QStringLiteral("*") : s[4], s[5], s[6], s[7], s[8]});
    }
    return out;
}

QStringList L(const char* kind, const char* dept, const char* item, const char* digest, const char* d, const char* c, const char* bal)
{
    return S({kind, dept, item, digest, d, c, bal[0] ? "借" : "平", bal});
}

} // namespace

// 部门项目明细账 of 8830 with the unposted lines: departments 01 (001, 003) and 02 (001, 002).
// By department each pair closes with 项目小计 and each department with 部门小计; by project
// the other way round; both end on the same 合计.
TEST(XmMxzEngine, DeptProjectLedgerByDepartmentAndByProject)
{
    test::XmEnv env;
    env.xmVoucher(4, 2, QStringLiteral("8830"), QStringLiteral("02"), QStringLiteral("001"), test::Y(7));
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.code = QStringLiteral("8830");
    c.include = true;
    auto dateless = [](QVector<QStringList> rows) {
        for (QStringList& r : rows)
            if (r[0] == QStringLiteral("line") && r[3] != QStringLiteral("*")) r[3].clear();
        return rows;
    };
    const QVector<QStringList> byDept{
        L("line", "01", "001", "", "100.00", "", "100.00"), L("line", "01", "001", "", "", "20.00", "80.00"),
        L("pair", "01", "001", "项目小计", "100.00", "20.00", "80.00"), L("line", "01", "003", "*", "5.00", "", "5.00"),
        L("pair", "01", "003", "项目小计", "5.00", "", "5.00"), L("group", "", "", "部门小计", "105.00", "20.00", "85.00"),
        L("line", "02", "001", "*", "7.00", "", "7.00"), L("pair", "02", "001", "项目小计", "7.00", "", "7.00"),
        L("line", "02", "002", "", "50.00", "", "50.00"), L("pair", "02", "002", "项目小计", "50.00", "", "50.00"),
        L("group", "", "", "部门小计", "57.00", "", "57.00"), L("all", "", "", "合计", "162.00", "20.00", "142.00")};
    EXPECT_EQ(dateless(bmXmRun(env.sys, c, false)), byDept);
    const QVector<QStringList> byProject{
        L("line", "01", "001", "", "100.00", "", "100.00"), L("line", "01", "001", "", "", "20.00", "80.00"),
        L("pair", "01", "001", "部门小计", "100.00", "20.00", "80.00"), L("line", "02", "001", "*", "7.00", "", "7.00"),
        L("pair", "02", "001", "部门小计", "7.00", "", "7.00"), L("group", "", "", "项目小计", "107.00", "20.00", "87.00"),
        L("line", "02", "002", "", "50.00", "", "50.00"), L("pair", "02", "002", "部门小计", "50.00", "", "50.00"),
        L("group", "", "", "项目小计", "50.00", "", "50.00"), L("line", "01", "003", "*", "5.00", "", "5.00"),
        L("pair", "01", "003", "部门小计", "5.00", "", "5.00"), L("group", "", "", "项目小计", "5.00", "", "5.00"),
        L("all", "", "", "合计", "162.00", "20.00", "142.00")};
    EXPECT_EQ(dateless(bmXmRun(env.sys, c, true)), byProject);

    // From month 3, posted only: openings from the department-project balances; a pair with
    // an opening and no lines gets no subtotal of its own but counts in its department's.
    c.include = false;
    c.m1 = 3;
    const QVector<QStringList> from3{
        L("open", "01", "001", "期初余额", "", "", "100.00"), L("line", "01", "001", "", "", "20.00", "80.00"),
        L("pair", "01", "001", "项目小计", "", "20.00", "80.00"), L("group", "", "", "部门小计", "", "20.00", "80.00"),
        L("open", "02", "002", "期初余额", "", "", "50.00"), L("group", "", "", "部门小计", "", "", "50.00"),
        L("all", "", "", "合计", "", "20.00", "130.00")};
    EXPECT_EQ(dateless(bmXmRun(env.sys, c, false)), from3);
    // The department and project filters narrow the pairs.
    c.m1 = 1;
    c.dept = QStringLiteral("02");
    EXPECT_EQ(BmXmPairs(env.sys, c).size(), 1);
    c.dept.clear();
    c.item = QStringLiteral("001");
    EXPECT_EQ(BmXmPairs(env.sys, c).size(), 1);
}

// With unposted vouchers included, a project whose only lines lie before the range (003 in month
// 4) still opens with the balance they leave, in each project detail ledger; posted only it is left out.
TEST(XmMxzEngine, LedgersListPairsOpenedByUnpostedLinesBeforeTheRange)
{
    test::XmEnv env;
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.m1 = c.m2 = 5;
    c.include = true;
    c.item = QStringLiteral("003");
    EXPECT_EQ(XmMxzPairs(env.sys, XmBook::XmMxz, c), (QVector<XmPair>{{QStringLiteral("8830"), QStringLiteral("003")}}));
    EXPECT_EQ(mxzRun(env.sys, XmBook::XmMxz, c).value(0), S({"open", "", "8830", "003", "期初余额", "", "", "借", "5.00"}));
    c.item.clear();
    c.code = QStringLiteral("8830");
    auto items = [&] {
        QStringList out;
        for (const XmPair& p : XmMxzPairs(env.sys, XmBook::KmMxz, c)) out << p.item;
        return out;
    };
    auto deptItems = [&] {
        QStringList out;
        for (const XmDeptPair& p : BmXmPairs(env.sys, c)) out << p.dept + QLatin1Char('/') + p.item;
        out.sort();
        return out;
    };
    EXPECT_EQ(items(), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(deptItems(), (QStringList{"01/001", "01/003", "02/002"}));
    c.include = false;
    EXPECT_EQ(items(), (QStringList{"001", "002"}));
    EXPECT_EQ(deptItems(), (QStringList{"01/001", "02/002"}));
    c.code.clear();
    c.item = QStringLiteral("003");
    EXPECT_TRUE(XmMxzPairs(env.sys, XmBook::XmMxz, c).isEmpty());
}

// A year of random posted lines: every project detail ledger agrees with the voucher lines.
// Per pair the last balance is the opening plus its lines; 科目合计 ends on the account's
// closing in GL_accsum; 部门项目明细账's 合计 carries the account's movements and closing.
TEST(XmMxzEngine, DetailLedgersAgreeWithTheVoucherLinesOnARandomYear)
{
    test::XmEnv env(false);
    ASSERT_TRUE(env.postRandomHalfYear(62));
    const QStringList accounts{QStringLiteral("8830"), QStringLiteral("8831")};
    env.login();
    auto dirOf = [](Money m) { return m.isZero() ? QStringLiteral("平") : m.isNegative() ? QStringLiteral("贷") : QStringLiteral("借"); };
    auto balText = [](Money m) { return FormatJe(m.abs()); };
    for (const QString& a : accounts) {
        for (auto [m1, m2] : {std::pair{1, 6}, std::pair{3, 5}, std::pair{6, 6}}) {
            const QString at = a + QStringLiteral(" %1-%2").arg(m1).arg(m2);
            Money md, mc, me;
            env.accountFigures(a, m1, m2, md, mc, me);
            XmMxzCond c;
            c.itemClass = QStringLiteral("01");
            c.code = a;
            c.m1 = m1;
            c.m2 = m2;
            XmMxzOptions o;
            o.book = XmBook::KmMxz;
            const QVector<XmMxzRow> rows = xmRows(env.sys, c, XmMxzPairs(env.sys, XmBook::KmMxz, c), o);
            ASSERT_FALSE(rows.isEmpty()) << at.toStdString();
            // The first screen read by itself and the rest read on from its last line give the
            // same book.
            XmMxzOptions screened = o;
            screened.firstScreenRows = 3;
            screened.firstScreen = [] {};
            const QVector<XmMxzRow> again = xmRows(env.sys, c, XmMxzPairs(env.sys, XmBook::KmMxz, c), screened);
            ASSERT_EQ(again.size(), rows.size()) << at.toStdString();
            for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(again[i].cells, rows[i].cells) << at.toStdString() << " row " << i;
            // Each pair: lines keep the running balance; month rows hold the month's lines.
            Money run, monthD, monthC, linesD, linesC;
            QString item;
            for (const XmMxzRow& r : rows) {
                if ((r.kind == XmMxzRow::Opening || r.kind == XmMxzRow::Line) && r.cells[xmItem] != item) {
                    item = r.cells[xmItem]; // the next pair starts from its opening
                    run = Money();
                }
                if (r.kind == XmMxzRow::Opening) {
                    run = r.cells[xmDir] == QStringLiteral("贷") ? -Money::parse(r.cells[xmBalAmt]) : Money::parse(r.cells[xmBalAmt]);
                } else if (r.kind == XmMxzRow::Line) {
                    const Money d = r.cells[xmDebitAmt].isEmpty() ? Money() : Money::parse(r.cells[xmDebitAmt]);
                    const Money k = r.cells[xmCreditAmt].isEmpty() ? Money() : Money::parse(r.cells[xmCreditAmt]);
                    run += d - k;
                    monthD += d;
                    monthC += k;
                    linesD += d;
                    linesC += k;
                    EXPECT_EQ(r.cells[xmDir], dirOf(run)) << at.toStdString();
                    if (!run.isZero()) {
                        EXPECT_EQ(r.cells[xmBalAmt], balText(run)) << at.toStdString();
                    }
                } else if (r.kind == XmMxzRow::MonthTotal) {
                    EXPECT_EQ(r.cells[xmDebitAmt], FormatJe(monthD, true)) << at.toStdString();
                    EXPECT_EQ(r.cells[xmCreditAmt], FormatJe(monthC, true)) << at.toStdString();
                    monthD = monthC = Money();
                } else if (r.kind == XmMxzRow::TotalOpening) {
                    break;
                }
            }
            EXPECT_EQ(linesD, md) << at.toStdString();
            EXPECT_EQ(linesC, mc) << at.toStdString();
            const XmMxzRow& last = rows.last();
            EXPECT_EQ(last.kind, XmMxzRow::TotalYear);
            EXPECT_EQ(last.cells[xmDir], dirOf(me)) << at.toStdString();
            if (!me.isZero()) {
                EXPECT_EQ(last.cells[xmBalAmt], balText(me)) << at.toStdString();
            }

            const QVector<XmMxzRow> bx = KV_BmXmMxz(env.sys, c, BmXmPairs(env.sys, c), true);
            ASSERT_FALSE(bx.isEmpty());
            EXPECT_EQ(bx.last().cells[xmDebitAmt], FormatJe(md, true)) << at.toStdString();
            EXPECT_EQ(bx.last().cells[xmCreditAmt], FormatJe(mc, true)) << at.toStdString();
            EXPECT_EQ(bx.last().cells[xmDir], dirOf(me)) << at.toStdString();
            if (!me.isZero()) {
                EXPECT_EQ(bx.last().cells[xmBalAmt], balText(me)) << at.toStdString();
            }
        }
    }
}

// The first screen is handed over once, as soon as it is read, and is the start of the book.
TEST(XmMxzEngine, FirstScreenComesBeforeTheRestOfTheBook)
{
    test::XmEnv env;
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.item = QStringLiteral("001");
    XmMxzOptions o;
    o.book = XmBook::XmMxz;
    const QVector<XmPair> pairs = XmMxzPairs(env.sys, XmBook::XmMxz, c);
    XmMxzOptions plain;
    plain.book = XmBook::XmMxz;
    const QVector<XmMxzRow> whole = xmRows(env.sys, c, pairs, plain);
    // The rest of the book goes on from the last line of the first screen, wherever it ends:
    // no line lost or repeated.
    for (int screenRows : {1, 2, 3, 5}) {
        o.firstScreenRows = screenRows;
        QVector<XmMxzRow> all;
        QVector<QVector<XmMxzRow>> screens;
        o.firstScreen = [&] { screens.push_back(all); };
        KV_XmMxz(env.sys, c, pairs, o, [&](XmMxzRow&& r) { all.push_back(std::move(r)); });
        ASSERT_EQ(screens.size(), 1) << screenRows;
        ASSERT_GE(screens[0].size(), screenRows);
        ASSERT_LT(screens[0].size(), all.size());
        for (int i = 0; i < screens[0].size(); ++i) EXPECT_EQ(screens[0][i].cells, all[i].cells) << i;
        ASSERT_EQ(all.size(), whole.size()) << screenRows;
        for (int i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].cells, whole[i].cells) << screenRows << " " << i;
    }
}

// The balance rate of a currency account's month row is local ÷ foreign for 美元
// (local = foreign × rate): it showed the inverse.
TEST(XmMxzEngine, BalanceRateIsLocalOverForeign)
{
    test::XmEnv env;
    env.c->Execute(QStringLiteral("UPDATE code SET cexch_name = ? WHERE ccode = '8840'"), {QStringLiteral("美元")});
    // Computed rates, not the month's fixed one.
    env.c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cName = 'iXchgRateStl'"));
    env.c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '999', 'iXchgRateStl', 'False')"));
    test::Line l;
    l.period = 5; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("8840");
    l.md = test::Y(710); l.md_f = test::Y(100);
    l.cdept = QStringLiteral("01"); l.citem = QStringLiteral("A1"); l.citemClass = QStringLiteral("02");
    env.line(l);
    l = test::Line();
    l.period = 5; l.ino = 1; l.inid = 2; l.ccode = QStringLiteral("8899"); l.mc = test::Y(710);
    env.line(l);
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("02");
    c.code = QStringLiteral("8840");
    c.item = QStringLiteral("A1");
    c.m1 = c.m2 = 5;
    c.include = true;
    XmMxzOptions o;
    o.book = XmBook::SlMxz;
    const QVector<XmMxzRow> rows = xmRows(env.sys, c, XmMxzPairs(env.sys, XmBook::SlMxz, c), o);
    const XmMxzRow* month = nullptr;
    for (const XmMxzRow& r : rows)
        if (r.kind == XmMxzRow::MonthTotal) month = &r;
    ASSERT_NE(month, nullptr);
    ASSERT_FALSE(env.sys.AccInfo().FixedRate);
    const Money amt = Money::parse(month->cells[xmBalAmt]);
    const Money fc = Money::parse(month->cells[xmBalFc]);
    ASSERT_FALSE(fc.isZero());
    EXPECT_EQ(fc, test::Y(100));
    EXPECT_EQ(month->cells[xmBalRate], QString::number(double(amt.raw()) / double(fc.raw()), 'f', 4));
}

// 8840 in 美元 with fixed rates by month (5 7.0, 6 7.2, 8 6.8, 10 7.3, the rest 7.1) and every
// line at 7.5, unposted, over May to December: A0/01 only opens (February), A1/01 has June and
// October, A1/02 August, A2/01 June. A total row shows the fixed rate of the period of the last
// line listed before it (none listed yet: period 0, no rate), not the range's last month nor the
// latest month with lines; the opening rows and every row without fixed rates work it out.
TEST(XmMxzEngine, TotalRowsShowTheFixedRateOfTheLastListedLine)
{
    test::XmEnv env(false);
    env.c->Execute(QStringLiteral("UPDATE code SET cexch_name = ? WHERE ccode = '8840'"), {QStringLiteral("美元")});
    env.c->Execute(QStringLiteral("INSERT INTO fitemss02 (citemcode, citemname, citemccode, bclose) VALUES ('A0', ?, '101', 0)"),
                   {QStringLiteral("样机")});
    for (auto [period, rate] : {std::pair{5, 7.0}, std::pair{6, 7.2}, std::pair{8, 6.8}, std::pair{10, 7.3}})
        env.c->Execute(QStringLiteral("UPDATE exch SET nflat = ? WHERE cexch_name = ? AND itype = 2 AND iperiod = ?"),
                       {rate, QStringLiteral("美元"), period});
    int no = 0;
    for (auto [period, dept, item, fc] : {std::tuple{2, "01", "A0", 10}, std::tuple{6, "01", "A1", 10}, std::tuple{10, "01", "A1", 10},
                                          std::tuple{8, "02", "A1", 20}, std::tuple{6, "01", "A2", 4}}) {
        test::Line l;
        l.period = period; l.ino = ++no; l.inid = 1; l.ccode = QStringLiteral("8840");
        l.md_f = test::Y(fc); l.md = test::Y(fc * 7.5);
        l.cdept = QLatin1String(dept); l.citem = QLatin1String(item); l.citemClass = QStringLiteral("02");
        env.line(l);
        l = test::Line();
        l.period = period; l.ino = no; l.inid = 2; l.ccode = QStringLiteral("8899"); l.mc = test::Y(fc * 7.5);
        env.line(l);
    }
    XmMxzCond c;
    c.itemClass = QStringLiteral("02");
    c.code = QStringLiteral("8840");
    c.category = QStringLiteral("1");
    c.m1 = 5;
    c.m2 = 12;
    c.include = true;
    // kind | dept | item | digest | balance rate, for every row but the lines.
    auto rates = [&](const QVector<XmMxzRow>& rows) {
        QVector<QStringList> out;
        for (const XmMxzRow& r : rows)
            if (r.kind != XmMxzRow::Line) out.push_back({mxzShown(r)[0], r.cells[xmDept], r.cells[xmItem], r.cells[xmDigest], r.cells[xmBalRate]});
        return out;
    };
    for (bool fixed : {true, false}) {
        env.c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cName = 'iXchgRateStl'"));
        env.c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', '999', 'iXchgRateStl', ?)"),
                       {fixed ? QStringLiteral("True") : QStringLiteral("False")});
        env.login();
        ASSERT_EQ(env.sys.AccInfo().FixedRate, fixed);
        const std::string at = fixed ? "fixed" : "worked out";
        auto R = [fixed](const char* kind, const char* dept, const char* item, const char* digest, const char* rate) {
            return S({kind, dept, item, digest, fixed ? rate : "7.5000"});
        };
        const QVector<QStringList> byProject{
            S({"open", "01", "A0", "期初余额", "7.5000"}), R("group", "", "", "项目小计", ""),
            R("pair", "01", "A1", "部门小计", "7.3000"), R("pair", "02", "A1", "部门小计", "6.8000"),
            R("group", "", "", "项目小计", "6.8000"), R("pair", "01", "A2", "部门小计", "7.2000"),
            R("group", "", "", "项目小计", "7.2000"), R("all", "", "", "合计", "7.2000")};
        EXPECT_EQ(rates(KV_BmXmMxz(env.sys, c, BmXmPairs(env.sys, c), true)), byProject) << at;
        const QVector<QStringList> byDept{
            S({"open", "01", "A0", "期初余额", "7.5000"}), R("pair", "01", "A1", "项目小计", "7.3000"),
            R("pair", "01", "A2", "项目小计", "7.2000"), R("group", "", "", "部门小计", "7.2000"),
            R("pair", "02", "A1", "项目小计", "6.8000"), R("group", "", "", "部门小计", "6.8000"),
            R("all", "", "", "合计", "6.8000")};
        EXPECT_EQ(rates(KV_BmXmMxz(env.sys, c, BmXmPairs(env.sys, c), false)), byDept) << at;

        // 项目分类明细账 over A0, A1 and A2: the month and year rows take their own month's rate,
        // 合计 that of A2's June line, the last one listed.
        XmMxzOptions o;
        o.book = XmBook::FlMxz;
        const QVector<XmPair> pairs = XmMxzPairs(env.sys, XmBook::FlMxz, c);
        ASSERT_EQ(pairs.size(), 3) << at;
        const QVector<QStringList> fl{
            S({"open", "", "A0", "期初余额", "7.5000"}), R("month", "", "", "本月合计", "7.2000"), R("year", "", "", "", "7.2000"),
            R("month", "", "", "本月合计", "6.8000"), R("year", "", "", "", "6.8000"), R("month", "", "", "本月合计", "7.3000"),
            R("year", "", "", "", "7.3000"), R("month", "", "", "本月合计", "7.2000"), R("year", "", "", "", "7.2000"),
            R("all", "", "", "合计", "7.2000")};
        QVector<QStringList> flRows = rates(xmRows(env.sys, c, pairs, o));
        for (QStringList& r : flRows)
            if (r[0] == QStringLiteral("year")) r[3].clear();
        EXPECT_EQ(flRows, fl) << at;
    }
}

// Amounts of the rows are FormatJe's texts: grouping, rounding half away from zero, signs.
TEST(XmMxzEngine, AmountTextsAreTheBookFormat)
{
    for (qint64 raw : {qint64(0), qint64(1), qint64(49), qint64(50), qint64(-50), qint64(-49), qint64(99950), qint64(-99950),
                       qint64(10000), qint64(9999999), qint64(99999950), qint64(1000000000), qint64(-1234567890120000),
                       qint64(12345678901234), qint64(999999999999950), qint64(-7), qint64(4999)}) {
        const Money m = Money::fromRaw(raw);
        EXPECT_EQ(XmAmountText(m), FormatJe(m)) << raw;
    }
}

// The detail ledgers of a parent account (8850 over 885001, 885002) list its sub-accounts' lines
// under its code: per project the balance ends on the sums straight from those lines, and the
// debits and credits of the book are theirs; the three-column pair and 部门项目明细账 alike.
TEST(XmMxzEngine, ParentAccountListsTheLinesOfItsSubAccounts)
{
    test::XmEnv env(false);
    ASSERT_TRUE(env.postParentHalfYear(64));
    env.login();
    auto signedBal = [](const QStringList& r) {
        const Money m = r[8].isEmpty() ? Money() : Money::parse(r[8]);
        return r[7] == QStringLiteral("贷") ? -m : m;
    };
    for (auto [m1, m2] : {std::pair{1, 6}, std::pair{3, 5}}) {
        const std::string at = std::to_string(m1) + "-" + std::to_string(m2);
        const QMap<QString, test::XmEnv::LineSums> sums = env.lineSums(QStringLiteral("8850"), m1, m2);
        XmMxzCond c;
        c.itemClass = QStringLiteral("01");
        c.code = QStringLiteral("8850");
        c.m1 = m1;
        c.m2 = m2;
        QStringList items;
        for (const XmPair& p : XmMxzPairs(env.sys, XmBook::KmMxz, c)) items << p.item;
        EXPECT_EQ(items, QStringList(sums.keys())) << at;
        QMap<QString, Money> last;
        Money md, mc;
        for (const QStringList& r : mxzRun(env.sys, XmBook::KmMxz, c)) {
            if (r[0] != QStringLiteral("open") && r[0] != QStringLiteral("line")) continue;
            EXPECT_EQ(r[2], QStringLiteral("8850")) << at;
            last[r[3]] = signedBal(r);
            if (r[0] == QStringLiteral("line")) {
                md += r[5].isEmpty() ? Money() : Money::parse(r[5]);
                mc += r[6].isEmpty() ? Money() : Money::parse(r[6]);
            }
        }
        Money smd, smc, sme;
        for (auto it = sums.begin(); it != sums.end(); ++it) {
            EXPECT_EQ(last.value(it.key()), it->me) << at << " " << it.key().toStdString();
            smd += it->md;
            smc += it->mc;
            sme += it->me;
        }
        EXPECT_EQ(md, smd) << at;
        EXPECT_EQ(mc, smc) << at;
        // The three-column ledger of one project.
        c.item = QStringLiteral("002");
        const auto sl = mxzRun(env.sys, XmBook::SlMxz, c);
        ASSERT_FALSE(sl.isEmpty()) << at;
        EXPECT_EQ(signedBal(sl.last()), sums.value(QStringLiteral("002")).me) << at;
        c.item.clear();
        // 部门项目明细账 by project: its 合计 carries the movements and the closing.
        const QVector<XmMxzRow> bx = KV_BmXmMxz(env.sys, c, BmXmPairs(env.sys, c), true);
        ASSERT_FALSE(bx.isEmpty()) << at;
        EXPECT_EQ(bx.last().cells[xmDebitAmt], FormatJe(smd, true)) << at;
        EXPECT_EQ(bx.last().cells[xmCreditAmt], FormatJe(smc, true)) << at;
        EXPECT_EQ(signedBal(mxzShown(bx.last())), sme) << at;
    }
}

// 部门项目明细账 by project builds each digest with its whole tail (department, settlement,
// number, date), whatever the digest options; by department the digest stays as the options
// leave it.
TEST(XmMxzEngine, DeptProjectLedgerByProjectDigestCarriesItsTail)
{
    test::XmEnv env;
    env.xmVoucher(4, 2, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("001"), test::Y(9));
    env.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ?, csettle = ?, cn_id = '0001', dt_date = ? WHERE iperiod = 4 AND ino_id = 2 AND inid = 1"),
                   {QStringLiteral("领料"), QStringLiteral("现金"), QDate(2026, 4, 3)});
    env.login();
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.code = QStringLiteral("8830");
    c.include = true;
    auto digestOf = [&](bool byProject) {
        for (const XmMxzRow& r : KV_BmXmMxz(env.sys, c, BmXmPairs(env.sys, c), byProject))
            if (r.kind == XmMxzRow::Line && r.cells[xmDebitAmt] == QStringLiteral("9.00")) return QString(r.cells[xmDigest]);
        return QStringLiteral("(no line)");
    };
    EXPECT_EQ(digestOf(true), QStringLiteral("*领料_办公室_现金_0001_2026.04.03"));
    EXPECT_EQ(digestOf(false), QStringLiteral("*领料"));
}

// 项目明细账 of a parent department (03 over 0301 and 0302) takes the lines and balances of
// both sub-departments and nothing of department 02: per account the book's debits, credits,
// opening and closing are the sums straight from those voucher lines.
TEST(XmMxzEngine, ProjectLedgerOfAParentDepartmentTakesItsSubDepartments)
{
    test::XmEnv env(false);
    env.c->Execute(QStringLiteral("UPDATE department SET bDepEnd = 0 WHERE cDepCode = '03'"));
    for (const char* d : {"0301", "0302"})
        env.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, 2, 1)"),
                       {QLatin1String(d), QStringLiteral("市场") + QLatin1String(d)});
    const QString a0 = QStringLiteral("8830"), a1 = QStringLiteral("8831"), item = QStringLiteral("001");
    env.xmVoucher(1, 1, a0, QStringLiteral("0301"), item, test::Y(100));
    env.xmVoucher(2, 1, a0, QStringLiteral("0302"), item, test::Y(50));
    env.xmVoucher(2, 2, a0, QStringLiteral("02"), item, test::Y(70));
    env.xmVoucher(2, 3, a1, QStringLiteral("0302"), item, test::Y(11));
    env.xmVoucher(3, 1, a0, QStringLiteral("0302"), item, test::Y(-30));
    env.xmVoucher(3, 2, a1, QStringLiteral("02"), item, test::Y(9));
    env.xmVoucher(4, 1, a0, QStringLiteral("0301"), item, test::Y(20));
    for (int m = 1; m <= 4; ++m) ASSERT_TRUE(env.post(m));
    env.login();
    // Straight from the posted lines of 0301 and 0302: debits and credits of m1..m2, signed
    // balance before m1 and at m2.
    struct Sums {
        Money md, mc, open, close;
    };
    auto sums = [&](const QString& a, int m1, int m2) {
        Sums s;
        DbRecordset rs = env.c->OpenRecordset(QStringLiteral("SELECT iperiod, md, mc FROM GL_accvouch WHERE ccode = ? AND citem_id = ? AND ibook = 1"
                                                             " AND cdept_id IN ('0301', '0302') AND iperiod <= ?"),
                                              {a, item, m2});
        for (; !rs.Eof(); rs.MoveNext()) {
            const Money d = rs.money(QStringLiteral("md")), k = rs.money(QStringLiteral("mc"));
            if (rs.integer(QStringLiteral("iperiod")) < m1) {
                s.open += d - k;
            } else {
                s.md += d;
                s.mc += k;
            }
            s.close += d - k;
        }
        return s;
    };
    auto money = [](const QString& t) { return t.isEmpty() ? Money() : Money::parse(t); };
    auto signedBal = [&](const QStringList& r) { return r[7] == QStringLiteral("贷") ? -money(r[8]) : money(r[8]); };
    for (auto [m1, m2] : {std::pair{1, 4}, std::pair{3, 4}}) {
        const std::string at = std::to_string(m1) + "-" + std::to_string(m2);
        XmMxzCond c;
        c.itemClass = QStringLiteral("01");
        c.item = item;
        c.dept = QStringLiteral("03");
        c.m1 = m1;
        c.m2 = m2;
        QStringList codes;
        for (const XmPair& p : XmMxzPairs(env.sys, XmBook::XmMxz, c)) codes << p.code;
        EXPECT_EQ(codes, QStringList({a0, a1})) << at;
        QMap<QString, Sums> shown;
        QMap<QString, bool> opened;
        QString account;
        for (const QStringList& r : mxzRun(env.sys, XmBook::XmMxz, c)) {
            if (r[0] == QStringLiteral("open") || r[0] == QStringLiteral("line")) account = r[2];
            Sums& s = shown[account];
            if (r[0] == QStringLiteral("open")) {
                s.open = signedBal(r);
                opened[account] = true;
            } else if (r[0] == QStringLiteral("line")) {
                s.md += money(r[5]);
                s.mc += money(r[6]);
                s.close = signedBal(r);
            }
        }
        for (const QString& a : {a0, a1}) {
            const Sums want = sums(a, m1, m2), got = shown.value(a);
            EXPECT_EQ(got.md, want.md) << at << " " << a.toStdString();
            EXPECT_EQ(got.mc, want.mc) << at << " " << a.toStdString();
            EXPECT_EQ(got.open, want.open) << at << " " << a.toStdString();
            EXPECT_EQ(opened.value(a), !want.open.isZero()) << at << " " << a.toStdString();
            if (!got.md.isZero() || !got.mc.isZero()) {
                EXPECT_EQ(got.close, want.close) << at << " " << a.toStdString();
            }
        }
    }
    // A sub-department alone keeps to its own lines.
    XmMxzCond c;
    c.itemClass = QStringLiteral("01");
    c.item = item;
    c.dept = QStringLiteral("0302");
    c.m1 = 1;
    c.m2 = 4;
    Money md;
    for (const QStringList& r : mxzRun(env.sys, XmBook::XmMxz, c))
        if (r[0] == QStringLiteral("line") && r[2] == a0) md += money(r[5]);
    EXPECT_EQ(md, test::Y(50));
}

// Balance tables by department and person: layouts by kind, page style, kept widths, the
// cumulative columns and language; the restore layouts; rows on a small posted year with
// department and person lines (both databases), checked cell by cell, and in a book window.
// With GL_FZ_SHOT=<file.png> the window is saved as a picture.
#include "../posting/PostingFixture.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookWindow.h"
#include "books/frame/FzYeGrid.h"
#include "platform/session/SysObject.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;
using gl::test::Y;

namespace {

QList<int> visible(const BookLayout& l)
{
    QList<int> out;
    for (int i = 0; i < l.count(); ++i)
        if (l.columns[i].width > 0) out << i;
    return out;
}

FzYeHeadArgs head(int kind, const QString& style, FzCumulative c = FzCumulative::Hide)
{
    FzYeHeadArgs a;
    a.kind = kind;
    a.pageStyle = style;
    a.cumulative = c;
    a.widths.je = 1801; // snapped to 1800 (120 pixels)
    a.widths.wb = 1440;
    a.widths.sl = 1080;
    return a;
}

TEST(FzYeHead, KindsStylesAndCaptions)
{
    struct Case { int kind; QString style; QList<int> shown; };
    const QList<Case> cases = {
        // k key columns, then dir k, groups of three, dir k+16, closing k+17..k+19.
        {4, QStringLiteral("金额式"), {0, 1, 2, 5, 8, 11, 18, 21}},
        {4, QStringLiteral("数量金额式"), {0, 1, 2, 3, 5, 6, 8, 9, 11, 18, 19, 21}},
        {4, QStringLiteral("外币金额式"), {0, 1, 2, 4, 5, 7, 8, 10, 11, 18, 20, 21}},
        {2, QStringLiteral("数量外币式"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20, 21}},
        {1, QStringLiteral("金额式"), {0, 1, 2, 3, 4, 7, 10, 13, 20, 23}},
        // Account names: the English one hidden (language 1).
        {5, QStringLiteral("金额式"), {0, 1, 3, 6, 9, 12, 19, 22}},
        {3, QStringLiteral("金额式"), {0, 1, 3, 6, 9, 12, 19, 22}},
        // No style: nothing hidden but the cumulative columns.
        {4, QStringLiteral("其他"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20, 21}},
    };
    for (const Case& c : cases) {
        const FzYeHead h = SetFzYeGridHead(head(c.kind, c.style));
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind).arg(c.style).toStdString());
        EXPECT_EQ(h.layout.count(), FzYeKeyCount(c.kind) + 20);
        EXPECT_EQ(h.layout.fixedCols, FzYeKeyCount(c.kind));
        EXPECT_EQ(visible(h.layout), c.shown);
        EXPECT_FALSE(h.cumulativeShown);
    }
    const BookLayout je = SetFzYeGridHead(head(4, QStringLiteral("金额式"))).layout;
    EXPECT_EQ(je.columns[0].caption, QStringLiteral("部门编码"));
    EXPECT_EQ(je.columns[2].caption, QStringLiteral("方向"));
    EXPECT_EQ(je.columns[5].caption, QStringLiteral("期初余额")); // one caption row in 金额式
    EXPECT_TRUE(je.columns[5].group.isEmpty());
    EXPECT_EQ(je.columns[5].width, 1800);
    EXPECT_EQ(je.columns[18].caption, QStringLiteral("方向"));
    EXPECT_EQ(je.columns[21].caption, QStringLiteral("期末余额"));
    const BookLayout sl = SetFzYeGridHead(head(4, QStringLiteral("数量金额式"))).layout;
    EXPECT_EQ(sl.columns[6].group, QStringLiteral("本期借方发生"));
    EXPECT_EQ(sl.columns[6].caption, QStringLiteral("数量"));
    EXPECT_EQ(sl.columns[8].caption, QStringLiteral("金额"));
    EXPECT_EQ(sl.columns[12].group, QStringLiteral("累计借方发生"));
    EXPECT_EQ(sl.columns[0].align & 0x000f, 0x0001);
    EXPECT_EQ(sl.columns[8].align & 0x000f, 0x0002);
    EXPECT_EQ(sl.columns[18].align & 0x000f, 0x0004);
    // Language other than 1: the Chinese name column is the hidden one.
    FzYeHeadArgs en = head(5, QStringLiteral("金额式"));
    en.langId = 2;
    EXPECT_EQ(visible(SetFzYeGridHead(en).layout).mid(0, 2), (QList<int>{0, 2}));
}

TEST(FzYeHead, CumulativeColumnsAndKeptWidths)
{
    // Shown: the style's cumulative columns get their default widths.
    FzYeHead h = SetFzYeGridHead(head(4, QStringLiteral("金额式"), FzCumulative::Show));
    EXPECT_EQ(visible(h.layout), (QList<int>{0, 1, 2, 5, 8, 11, 14, 17, 18, 21}));
    EXPECT_EQ(h.layout.columns[14].width, 1800);
    h = SetFzYeGridHead(head(4, QStringLiteral("外币金额式"), FzCumulative::Show));
    for (int c : {13, 14, 16, 17}) EXPECT_GT(h.layout.columns[c].width, 0) << c;
    for (int c : {12, 15}) EXPECT_EQ(h.layout.columns[c].width, 0) << c;
    // Probed with defaults: the cumulative columns keep their widths and count as shown.
    h = SetFzYeGridHead(head(4, QStringLiteral("金额式"), FzCumulative::Probe));
    EXPECT_TRUE(h.cumulativeShown);

    // A kept layout wins over the style (a foreign column kept in 金额式 stays) and language.
    QList<int> kept(22, 0);
    kept[0] = 900;
    kept[4] = 700;  // opening foreign
    kept[21] = 2000;
    FzYeHeadArgs a = head(4, QStringLiteral("金额式"), FzCumulative::Probe);
    a.savedWidths = kept;
    h = SetFzYeGridHead(a);
    EXPECT_EQ(visible(h.layout), (QList<int>{0, 4, 21}));
    EXPECT_EQ(h.layout.columns[0].width, 900);
    EXPECT_FALSE(h.cumulativeShown);
    // Shown while one kept cumulative column has a width: nothing changes.
    kept[14] = 1500;
    a.savedWidths = kept;
    a.cumulative = FzCumulative::Show;
    h = SetFzYeGridHead(a);
    EXPECT_EQ(h.layout.columns[14].width, 1500);
    EXPECT_EQ(h.layout.columns[17].width, 0);
    // Hidden: width 0 even when kept.
    a.cumulative = FzCumulative::Hide;
    EXPECT_EQ(SetFzYeGridHead(a).layout.columns[14].width, 0);
    // A shorter kept layout: the columns it does not reach keep their defaults.
    a.savedWidths = {600, 600};
    EXPECT_EQ(SetFzYeGridHead(a).layout.columns[21].width, 1801);
    // Kept widths are ignored for a text that is no style.
    a.pageStyle = QStringLiteral("其他");
    a.savedWidths = kept;
    EXPECT_EQ(SetFzYeGridHead(a).layout.columns[1].width, 1005);
}

TEST(FzRestore, DetailThreeColumnAndBalanceLayouts)
{
    struct Case { int kind; QString style; int variant; bool keep; QList<int> shown; };
    const QList<Case> cases = {
        {1, QStringLiteral("金额式"), 0, false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 19, 20, 25}},
        {1, QStringLiteral("金额式"), 1, false, {2, 3, 7, 8, 9, 10, 11, 16, 19, 20, 25}},
        {1, QStringLiteral("金额式"), 2, false, {2, 3, 9, 10, 11, 16, 19, 20, 25}},
        {1, QStringLiteral("金额式"), 3, false, {2, 3, 4, 5, 11, 16, 19, 20, 25}},
        {1, QStringLiteral("金额式"), 4, false, {2, 3, 11, 16, 19, 20, 25}},
        {1, QStringLiteral("数量金额式"), 4, false, {2, 3, 11, 12, 14, 16, 17, 19, 20, 21, 22, 25}},
        {1, QStringLiteral("外币金额式"), 4, false, {2, 3, 11, 13, 15, 16, 18, 19, 20, 23, 24, 25}},
        {2, QStringLiteral("金额式"), 0, false, {0, 1, 2, 3, 6, 9, 10, 13}},
        {2, QStringLiteral("数量金额式"), 0, false, {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 13}},
        {2, QStringLiteral("数量外币式"), 0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {3, QStringLiteral("金额式"), 4, false, {0, 1, 2, 5, 8, 11, 18, 21}},
        {3, QStringLiteral("金额式"), 4, true, {0, 1, 2, 5, 8, 11, 14, 17, 18, 21}},
        {3, QStringLiteral("金额式"), 5, false, {0, 1, 3, 6, 9, 12, 19, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.kind).arg(c.style).arg(c.variant).toStdString());
        FzRestoreArgs a;
        a.kind = c.kind;
        a.pageStyle = c.style;
        a.variant = c.variant;
        a.keepCumulative = c.keep;
        a.loginYear = 2026;
        EXPECT_EQ(visible(RestoreFzGridHead(a)), c.shown);
    }
    FzRestoreArgs a;
    a.kind = 2;
    a.pageStyle = QStringLiteral("金额式");
    a.loginYear = 2026;
    a.widths.zy = 3601;
    const BookLayout l = RestoreFzGridHead(a);
    EXPECT_EQ(l.count(), 15);
    EXPECT_EQ(l.fixedCols, 3);
    EXPECT_EQ(l.columns[0].group, QStringLiteral("2026年"));
    EXPECT_EQ(l.columns[1].caption, QStringLiteral("日"));
    EXPECT_EQ(l.columns[0].width, 345); // 340 snapped to whole pixels
    EXPECT_EQ(l.columns[3].width, 3600);
    EXPECT_EQ(l.columns[13].caption, QStringLiteral("余额"));
    EXPECT_EQ(l.columns[10].align & 0x000f, 0x0004);
    a.kind = 1;
    const BookLayout d = RestoreFzGridHead(a);
    EXPECT_EQ(d.count(), 26);
    EXPECT_EQ(d.fixedCols, 4);
    EXPECT_EQ(d.columns[16].caption, QStringLiteral("借方"));
    a.kind = 9;
    EXPECT_EQ(RestoreFzGridHead(a).count(), 0);
}

// ---- rows on a posted year ----

// Department D1 (superior of D101, D102) and D2; persons P1, P2 of D101. 8803 keeps department
// and person, 8804 department only (credit balance in D2), 8805 a superior with the dollar
// sub-account 880501 under departments, 8806 a second person account.
class FzYeEnv : public test::PostingEnv, public ::testing::Test {
protected:
    SysObject sys;

    void SetUp() override
    {
        for (auto [code, name, grade, end] : {std::tuple{"D1", "一部", 1, 0}, std::tuple{"D101", "一部甲", 2, 1},
                                              std::tuple{"D102", "一部乙", 2, 1}, std::tuple{"D2", "二部", 1, 1}})
            c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(code), QString::fromUtf8(name), grade, end});
        for (auto [code, name] : {std::pair{"P1", "张三"}, std::pair{"P2", "李四"}})
            c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES (?, ?, 'D101')"),
                       {QString::fromUtf8(code), QString::fromUtf8(name)});
        code(QStringLiteral("8801"), 1, true);
        code(QStringLiteral("8802"), 1, true, {}, {}, false, false, false);
        code(QStringLiteral("8803"), 1, true);
        code(QStringLiteral("8804"), 1, true);
        code(QStringLiteral("8805"), 1, false);
        code(QStringLiteral("880501"), 2, true, QStringLiteral("美元"));
        code(QStringLiteral("8806"), 1, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('8803', '8806')"));
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode IN ('8804', '8805', '880501')"));
        c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'E' || ccode"));

        // Month 1: 8803 D101/P1 100, D101/P2 50; 8804 D101 200; 880501 D2 $10 = 71; 8806 D101/P1 20.
        aux(1, 1, QStringLiteral("8803"), Y(100), QStringLiteral("D101"), QStringLiteral("P1"));
        aux(1, 2, QStringLiteral("8803"), Y(50), QStringLiteral("D101"), QStringLiteral("P2"));
        aux(1, 3, QStringLiteral("8804"), Y(200), QStringLiteral("D101"));
        aux(1, 4, QStringLiteral("880501"), Y(71), QStringLiteral("D2"), {}, Y(10));
        aux(1, 5, QStringLiteral("8806"), Y(20), QStringLiteral("D101"), QStringLiteral("P1"));
        // Month 2: 8803 D101/P1 credit 30; 8804 D2 credit 500.
        aux(2, 1, QStringLiteral("8803"), Y(-30), QStringLiteral("D101"), QStringLiteral("P1"));
        aux(2, 2, QStringLiteral("8804"), Y(-500), QStringLiteral("D2"));
        EXPECT_TRUE(post(1));
        EXPECT_TRUE(post(2));
        // Month 3, not posted: 8804 D102 40.
        aux(3, 1, QStringLiteral("8804"), Y(40), QStringLiteral("D102"));
        sys.Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
    }

    // A voucher: the auxiliary line (debit for a positive amount, credit for a negative)
    // against 8801 or 8802.
    void aux(int period, int no, const QString& code, Money amt, const QString& dept, const QString& person = {},
             Money fc = {})
    {
        test::Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = code;
        (amt.isNegative() ? l.mc : l.md) = amt.abs();
        (amt.isNegative() ? l.mc_f : l.md_f) = fc;
        l.cdept = dept;
        if (!person.isEmpty()) l.cperson = person;
        line(l);
        l = test::Line();
        l.period = period; l.ino = no; l.inid = 2;
        l.ccode = amt.isNegative() ? QStringLiteral("8801") : QStringLiteral("8802");
        (amt.isNegative() ? l.md : l.mc) = amt.abs();
        line(l);
    }

    QVector<BookRow> rows(const FzYeQuery& q) { return FzYeBookRows(FillFzYeRows(sys, q), q.kind, 2); }
};

// Cells from the first figure column (opening direction) to the closing amount.
QStringList figures(const BookRow& r, int k) { return r.cells.mid(k); }
QStringList F(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

TEST_F(FzYeEnv, DepartmentsOfAnAccountCellByCell)
{
    FzYeQuery q;
    q.kind = fzDept;
    q.account = QStringLiteral("8804");
    q.fromPeriod = 2;
    q.toPeriod = 2;
    const FzYeResult r = FillFzYeRows(sys, q);
    EXPECT_EQ(r.caption, QStringLiteral("部门(8804)"));
    const QVector<BookRow> b = FzYeBookRows(r, q.kind, 2);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].cells.mid(0, 2), F({"D101", "一部甲"}));
    //                     dir  opening         period debit   period credit   cum. debit         cum. credit      dir   closing
    EXPECT_EQ(figures(b[0], 2), F({"借", "", "", "200.00", "", "", "", "", "", "", "", "", "200.00", "", "", "", "借", "", "", "200.00"}));
    EXPECT_EQ(b[1].cells.mid(0, 2), F({"D2", "二部"}));
    EXPECT_EQ(figures(b[1], 2), F({"平", "", "", "", "", "", "", "", "", "500.00", "", "", "", "", "", "500.00", "贷", "", "", "500.00"}));
    EXPECT_EQ(b[2].kind, BookRowKind::Total);
    EXPECT_EQ(b[2].cells[0], QStringLiteral("合计"));
    EXPECT_EQ(figures(b[2], 2), F({"借", "", "", "200.00", "", "", "", "", "", "500.00", "", "", "200.00", "", "", "500.00", "贷", "", "", "300.00"}));

    // Not yet posted lines when asked: D102 appears with month 3's 40.
    q.toPeriod = 3;
    q.fromPeriod = 3;
    EXPECT_EQ(rows(q).size(), 3);
    q.includeUnposted = true;
    const QVector<BookRow> u = rows(q);
    ASSERT_EQ(u.size(), 4);
    EXPECT_EQ(u[1].cells.mid(0, 2), F({"D102", "一部乙"}));
    EXPECT_EQ(figures(u[1], 2), F({"平", "", "", "", "", "", "40.00", "", "", "", "", "", "40.00", "", "", "", "借", "", "", "40.00"}));
    EXPECT_EQ(u[3].cells[21], QStringLiteral("260.00")); // 200 + 40 - 500 credit

    // A department range: from D102 to D2.
    q.deptFrom = QStringLiteral("D102");
    q.deptTo = QStringLiteral("D2");
    EXPECT_EQ(rows(q).size(), 3);
    // The end keeps its sub-departments: up to D1 takes D101 and D102.
    q.deptFrom.clear();
    q.deptTo = QStringLiteral("D1");
    const QVector<BookRow> d = rows(q);
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[1].cells[0], QStringLiteral("D102"));

    // Balance condition: credit balances only; closing within a range.
    q.deptTo.clear();
    q.direction = 2;
    ASSERT_EQ(rows(q).size(), 2);
    EXPECT_EQ(rows(q)[0].cells[0], QStringLiteral("D2"));
    q.direction = 0;
    q.balanceFrom = Y(100);
    q.balanceTo = Y(300);
    ASSERT_EQ(rows(q).size(), 2);
    EXPECT_EQ(rows(q)[0].cells[0], QStringLiteral("D101"));
}

// Unposted lines are taken by the posting flag: a posted line with no poster text is not
// counted a second time, an unposted one whose poster text is "" is not lost.
TEST_F(FzYeEnv, UnpostedLinesByThePostingFlag)
{
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET cbook = NULL WHERE iperiod = 1"));
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET cbook = '' WHERE iperiod = 3"));
    FzYeQuery q;
    q.kind = fzDept;
    q.account = QStringLiteral("8804");
    q.fromPeriod = 1;
    q.toPeriod = 3;
    q.includeUnposted = true;
    const QVector<BookRow> u = rows(q);
    ASSERT_EQ(u.size(), 4);
    EXPECT_EQ(u[0].cells[0], QStringLiteral("D101"));
    EXPECT_EQ(u[0].cells[21], QStringLiteral("200.00"));
    EXPECT_EQ(u[1].cells[0], QStringLiteral("D102"));
    EXPECT_EQ(u[1].cells[21], QStringLiteral("40.00"));
    EXPECT_EQ(u[3].cells[18], QStringLiteral("贷"));
    EXPECT_EQ(u[3].cells[21], QStringLiteral("260.00")); // 200 + 40 - 500
}

TEST_F(FzYeEnv, SuperiorByPrefixForeignFigures)
{
    FzYeQuery q;
    q.kind = fzDept;
    q.account = QStringLiteral("8805"); // not last grade: its sub-account's rows
    q.fromPeriod = 1;
    q.toPeriod = 1;
    const QVector<BookRow> b = rows(q);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].cells[0], QStringLiteral("D2"));
    EXPECT_EQ(figures(b[0], 2), F({"平", "", "", "", "", "10.00", "71.00", "", "", "", "", "10.00", "71.00", "", "", "", "借", "", "10.00", "71.00"}));
    // Kinds 1, 2 and 4 total the foreign figures.
    EXPECT_EQ(b[1].cells[20], QStringLiteral("10.00"));
    // A last-grade account is matched exactly: 8804 is not taken for 880401-like codes.
    q.account = QStringLiteral("880501");
    EXPECT_EQ(rows(q).size(), 2);
}

TEST_F(FzYeEnv, DepartmentPersonAndPersonKinds)
{
    FzYeQuery q;
    q.kind = fzDeptPerson;
    q.account = QStringLiteral("8803");
    q.fromPeriod = 2;
    q.toPeriod = 2;
    FzYeResult r = FillFzYeRows(sys, q);
    EXPECT_EQ(r.caption, QStringLiteral("部门+职员(8803)"));
    QVector<BookRow> b = FzYeBookRows(r, q.kind, 2);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].cells.mid(0, 4), F({"D101", "一部甲", "P1", "张三"}));
    EXPECT_EQ(figures(b[0], 4), F({"借", "", "", "100.00", "", "", "", "", "", "30.00", "", "", "100.00", "", "", "30.00", "借", "", "", "70.00"}));
    EXPECT_EQ(b[1].cells.mid(0, 4), F({"D101", "一部甲", "P2", "李四"}));
    EXPECT_EQ(b[1].cells[23], QStringLiteral("50.00"));
    EXPECT_EQ(figures(b[2], 4), F({"借", "", "", "150.00", "", "", "", "", "", "30.00", "", "", "150.00", "", "", "30.00", "借", "", "", "120.00"}));

    q.kind = fzPersonOfDept;
    q.dept = QStringLiteral("D101");
    r = FillFzYeRows(sys, q);
    EXPECT_EQ(r.caption, QStringLiteral("职员(8803)"));
    b = FzYeBookRows(r, q.kind, 2);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].cells.mid(0, 2), F({"P1", "张三"}));
    EXPECT_EQ(b[0].cells[21], QStringLiteral("70.00"));
    q.dept = QStringLiteral("D2");
    EXPECT_EQ(rows(q).size(), 1); // the total row alone
}

TEST_F(FzYeEnv, AccountKindsTotalAmountsOnly)
{
    // Accounts of D101 + P1: 8803 (70) and 8806 (20).
    FzYeQuery q;
    q.kind = fzCodeOfPerson;
    q.dept = QStringLiteral("D101");
    q.person = QStringLiteral("P1");
    q.fromPeriod = 1;
    q.toPeriod = 2;
    QVector<BookRow> b = rows(q);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].cells.mid(0, 3), F({"8803", "科目8803", "E8803"}));
    EXPECT_EQ(figures(b[0], 3), F({"平", "", "", "", "", "", "100.00", "", "", "30.00", "", "", "100.00", "", "", "30.00", "借", "", "", "70.00"}));
    EXPECT_EQ(b[1].cells[0], QStringLiteral("8806"));
    EXPECT_EQ(b[2].cells[22], QStringLiteral("90.00"));

    // Accounts of department D2: 8804 (credit 500) and 880501 ($10); the total has no foreign.
    q.kind = fzCodeOfDept;
    q.dept = QStringLiteral("D2");
    b = rows(q);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].cells[0], QStringLiteral("8804"));
    EXPECT_EQ(b[1].cells[0], QStringLiteral("880501"));
    EXPECT_EQ(b[1].cells[21], QStringLiteral("10.00"));
    EXPECT_EQ(figures(b[2], 3), F({"平", "", "", "", "", "", "71.00", "", "", "500.00", "", "", "71.00", "", "", "500.00", "贷", "", "", "429.00"}));
    // A superior department takes its sub-departments: D1 lists 8804 (D101).
    q.dept = QStringLiteral("D1");
    b = rows(q);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].cells[0], QStringLiteral("8804"));
    EXPECT_EQ(b[0].cells[22], QStringLiteral("200.00"));
}

TEST_F(FzYeEnv, CodesAreBoundAndBadQueriesRefused)
{
    FzYeQuery q;
    q.kind = fzDept;
    q.account = QStringLiteral("8804' OR '1'='1");
    EXPECT_EQ(rows(q).size(), 1);
    q.account = QStringLiteral("88%");
    EXPECT_EQ(rows(q).size(), 1);
    q.account = QStringLiteral("8804");
    q.fromPeriod = 3;
    q.toPeriod = 2;
    EXPECT_THROW(FillFzYeRows(sys, q), std::invalid_argument);
    q.fromPeriod = 1;
    q.kind = 7;
    EXPECT_THROW(FillFzYeRows(sys, q), std::invalid_argument);
}

TEST_F(FzYeEnv, SourceServesTheFrame)
{
    FzYeQuery q;
    q.kind = fzDept;
    q.account = QStringLiteral("8804");
    q.fromPeriod = 2;
    q.toPeriod = 2;
    std::shared_ptr<SysObject> s(&sys, [](SysObject*) {});
    FzYeSource src(s, q);
    const BookLayout l = src.layout(PageStyle::Je);
    EXPECT_EQ(l.count(), 22);
    const QVector<BookPageRef> pages = src.pages();
    ASSERT_EQ(pages.size(), 1);
    BookStop stop;
    const BookPage p = src.page(pages[0], PageStyle::Je, stop);
    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_EQ(p.rows[0].key.value(QStringLiteral("cdepcode")).toString(), QStringLiteral("D101"));
    EXPECT_EQ(p.head.value(QStringLiteral("Header")), QStringLiteral("部门(8804)"));

    // In a book window: the rows as the grid shows them, captions over the groups.
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    BookWindow w(QStringLiteral("部门余额表"));
    w.setSession(s);
    w.setSource(std::make_shared<FzYeSource>(s, q, FzCumulative::Show));
    w.reload();
    ASSERT_EQ(w.grid()->Rows(), 3);
    EXPECT_EQ(w.grid()->TextMatrix(2, 0), QStringLiteral("合计"));
    EXPECT_EQ(w.grid()->TextMatrix(2, 21), QStringLiteral("300.00"));
    EXPECT_EQ(w.grid()->ColText(14), QStringLiteral("累计借方发生"));
    EXPECT_GT(w.grid()->colWidthTwips(14), 0);
    if (qEnvironmentVariableIsSet("GL_FZ_SHOT")) {
        w.resize(1180, 300);
        w.show();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        w.grab().save(qEnvironmentVariable("GL_FZ_SHOT"));
    }
}

} // namespace

// Department income and expense analysis: groups per chosen account, department columns that
// take their end departments, and income and expense totals over the groups actually written.
#include "AnalysisFixture.h"

#include "books/analysis/BmSzEngine.h"
#include "books/analysis/ViewItemEngine.h"
#include "books/analysis/XmTjEngine.h"
#include "platform/db/DbError.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"

using namespace gl;
using namespace gl::books::analysis;
using gl::test::AY;

namespace {

// Seeds one income account with departments (7601), one without (7602), and an expense parent
// (7701) with two end accounts below it, so that a parent and its child can be chosen together.
class BmSzTest : public test::AnalysisEnv {
protected:
    void SetUp() override
    {
        AnalysisEnv::SetUp();
        acc("7601", 1, true, true, false, "");
        acc("7602", 1, true, false, false, "");
        acc("7701", 1, false, true, true, "");
        acc("770101", 2, true, true, true, "个");
        acc("770102", 2, true, true, true, "");
        move("770101", "01", 2, AY(300), 3);
        move("770102", "02", 3, AY(200), 0);
        // Department 03 is not among the departments the tests choose, so its 999 must stay out of
        // the groups and the totals; 7701 shows 500 (300 + 200), not 1,499.
        move("770101", "03", 2, AY(999), 0);
        // A negative amount is a credit: move() writes it as 1,000 in mc and leaves md at zero.
        move("7601", "01", 3, AY(-1000), 0);
    }
    void acc(const char* code, int grade, bool end, bool dept, bool debit, const char* unit)
    {
        // The bound values follow the column order, not the parameter order: debit goes to
        // bproperty first, then end and dept.
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bdept, bitem, bperson, bcus, bsup, cmeasure)"
                                  " VALUES ('损益', ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?)"),
                   {QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), grade, debit ? 1 : 0, end ? 1 : 0, dept ? 1 : 0,
                    QString::fromUtf8(unit)});
    }
    // Twelve carried rows of one account and department with one month's movement.
    void move(const char* code, const char* dept, int month, Money amt, double qty)
    {
        // The signed running balance, debit positive; it starts at zero, so each call must use its
        // own pair of account and department or the rows would double.
        Money b;
        double bq = 0;
        // Every period gets a row, even without movement, so the opening and closing figures exist
        // for whichever months a test asks for.
        for (int p = 1; p <= 12; ++p) {
            const Money md = p == month && !amt.isNegative() ? amt : Money(), mc = p == month && amt.isNegative() ? -amt : Money();
            const double nd = p == month ? qty : 0;
            const Money e = b + md - mc;
            auto dir = [](Money v) { return v.isNegative() ? QStringLiteral("贷") : v.isZero() ? QStringLiteral("平") : QStringLiteral("借"); };
            // Money balances are stored as absolute values with their side in a separate column:
            // 7601 closes period 3 at -1,000, written as 贷 and 1,000. Quantities keep their sign
            // and have no side column.
            c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me, nb_s, nd_s, ne_s)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(code), QString::fromLatin1(dept), p, dir(b), b.abs().toDb(), md.toDb(), mc.toDb(), dir(e), e.abs().toDb(),
                        bq, nd, bq + nd});
            // This period's closing becomes the next one's opening: 770101 in department 01 closes
            // period 2 at 300 and carries 300 through period 12.
            b = e;
            bq += nd;
        }
    }
    // Joins the cells of each row with bars, so a blank cell shows as two adjacent bars and a
    // mismatch can be read as text.
    static QStringList pictures(const QVector<BmSzRow>& rows)
    {
        QStringList out;
        for (const BmSzRow& r : rows) out << BmSzCells(r).join(QLatin1Char('|'));
        return out;
    }
};

} // namespace

TEST_F(BmSzTest, GroupsDepartmentsAndTotalsCellByCell)
{
    BmSzCond cond;
    // 7602 is given first on purpose: the expected groups come in code order, not in the order
    // chosen.
    cond.accounts = QStringList{QStringLiteral("7602"), QStringLiteral("7601"), QStringLiteral("7701"), QStringLiteral("770101")};
    cond.depts = QStringList{QStringLiteral("01"), QStringLiteral("02")};
    cond.m1 = 2;
    cond.m2 = 3;
    const BmSzResult r = LoadBmSz(*sys, cond);
    ASSERT_FALSE(r.noData);
    // code|name|kind|dir|qty|fc|amount|dept 01 qty|fc|amt|dept 02 qty|fc|amt
    const QStringList want = {
        "7601|科目7601|期初|贷|||||||||",
        "||借方||||||||||",
        "||贷方||||1,000.00|||1,000.00|||",
        "||期末|贷|||1,000.00|||1,000.00|||",
        "7701|科目7701|期初|借|||||||||",
        "||借方||3.00||500.00|3.00||300.00|||200.00",
        "||贷方||||||||||",
        "||期末|借|3.00||500.00|3.00||300.00|||200.00",
        "770101|科目770101|期初|借|||||||||",
        "||借方||3.00||300.00|3.00||300.00|||",
        "||贷方||||||||||",
        "||期末|借|3.00||300.00|3.00||300.00|||",
        // 7602 keeps no departments and has no group; it does not shift the totals.
        "收入科目|合计|期初|贷|||||||||",
        "||借方||||||||||",
        "||贷方||||1,000.00|||1,000.00|||",
        "||期末|贷|||1,000.00|||1,000.00|||",
        // The parent 7701 is left out: its child 770101 is counted.
        "费用科目|合计|期初|借|||||||||",
        "||借方||||300.00|3.00||300.00|||",
        "||贷方||||||||||",
        "||期末|借|||300.00|3.00||300.00|||",
    };
    // The comparison covers row order too. The 7701 group shows 500 but the expense total 300,
    // because 770102 was not chosen itself and its 200 appears only through the parent.
    EXPECT_EQ(pictures(r.rows), want);
    // Four rows per block: 7601 and the income total make 8; 7701, 770101 and the expense total
    // make 12.
    EXPECT_EQ(BmSzTab(r, 1).size(), 8);
    EXPECT_EQ(BmSzTab(r, 2).size(), 12);
    EXPECT_EQ(BmSzTab(r, 2).first().kmCode, QStringLiteral("7701"));
}

TEST_F(BmSzTest, NoEndDepartmentMeansNoDataAndBadChoicesAreRefused)
{
    BmSzCond cond;
    cond.accounts = QStringList{QStringLiteral("7601")};
    // An unknown department gives an empty result, while an empty choice, below, throws.
    cond.depts = QStringList{QStringLiteral("99")};
    EXPECT_TRUE(LoadBmSz(*sys, cond).noData);
    cond.depts.clear();
    EXPECT_THROW(LoadBmSz(*sys, cond), DbError);
    // A valid department is put back so that the reversed months are the only reason left for the
    // exception.
    cond.depts = QStringList{QStringLiteral("01")};
    cond.m1 = 5;
    cond.m2 = 4;
    EXPECT_THROW(LoadBmSz(*sys, cond), DbError);
}

// An operator with rights on department 01 and project X1 only: the other departments and
// projects are in no row and no total.
TEST_F(BmSzTest, RightsLeaveOutWhatTheOperatorMayNotRead)
{
    LoginObject lo(db.settings());
    SysObject clerk;
    // A fatal failure inside the helper only leaves the helper, so this wrapper is what stops the
    // test before clerk is used.
    ASSERT_NO_FATAL_FAILURE(loginClerk(lo, clerk));
    ASSERT_TRUE(clerk.AccInfo().AssRight);

    BmSzCond cond;
    cond.accounts = QStringList{QStringLiteral("7701")};
    cond.depts = QStringList{QStringLiteral("01"), QStringLiteral("02")};
    cond.m1 = 1;
    cond.m2 = 3;
    const BmSzResult b = LoadBmSz(clerk, cond);
    // The 7701 group and the expense total, four rows each; the size is asserted first because the
    // next lines index into the rows.
    ASSERT_EQ(b.rows.size(), 8);
    // Row 1 is the debit row of the 7701 group, which reads 500 for the unrestricted user over the
    // same movements.
    EXPECT_EQ(b.rows[1].total.amt, AY(300)); // 770102 in department 02 left out
    // The column of the refused department stays in place and holds zero.
    EXPECT_TRUE(b.rows[1].depts[1].amt.isZero());

    XmTjCond x;
    x.itemClass = QStringLiteral("01");
    x.accounts = QStringList{QStringLiteral("8801")};
    x.m1 = 1;
    x.m2 = 3;
    const QVector<XmTjRow> rows = LoadXmTj(clerk, x);
    ASSERT_EQ(rows.size(), 4 + 4 + 4 + 4); // 土建, 厂房, 项目一, 合计
    EXPECT_EQ(rows.last().hj, AY(5000));

    ViewItemCond v;
    v.itemClass = QStringLiteral("01");
    v.period = 3;
    // Three titles with two rows each; only title a names an account, while b and c are left
    // blank.
    c->Execute(QStringLiteral("INSERT INTO GL_ViewItem (iID, cTitleName, cTJFS, cCode1) VALUES (1, 'a', '期初', '8801'), (2, 'a', '期末', '8801'), "
                              "(3, 'b', '', ''), (4, 'b', '', ''), (5, 'c', '', ''), (6, 'c', '', '')"));
    const ViewItemResult r = LoadViewItem(clerk, v);
    ASSERT_EQ(r.projects.size(), 1);
    EXPECT_EQ(r.projects[0].code, QStringLiteral("X1"));
    lo.ShutDown();
}

// The project general ledgers' figures: each kind of row of the two-class fixture cell by cell
// with the cumulative columns, unposted lines, the category grades, the three-column ledger,
// project rights, and the identity Σ projects = the account's balance on a random posted year.
#include "XmFixture.h"
#include "ClerkRights.h"

#include "books/ledger/ZzEngine.h"
#include "books/project/XmZzEngine.h"
#include "platform/schema/Operators.h"

#include <QRandomGenerator>

using namespace gl;
using namespace gl::books;
using namespace gl::books::project;

namespace {

// Cells of a row as the ledgers show them: keys, then opening dir/amount, period debit and
// credit, cumulative debit and credit, closing dir/amount.
struct Shown {
    QStringList keys;
    QString bdir, mb, md, mc, sd, sc, edir, me;
};

QVector<Shown> shown(SysObject& sys, const XmZzQuery& q, int rowKind, QList<deptproj::XmListCol> cols = {})
{
    const QVector<BookRow> rows = XmZzBookRows(sys, FillXmZzRows(sys, q), rowKind, q.itemClass, cols);
    const int v = XmValueFirst(int(cols.size()));
    QVector<Shown> out;
    for (const BookRow& r : rows)
        out.push_back({{r.cell(1), r.cell(2), r.cell(3), r.cell(4)}, r.cell(v), r.cell(v + 3), r.cell(v + 6), r.cell(v + 9), r.cell(v + 12),
                       r.cell(v + 15), r.cell(v + 16), r.cell(v + 19)});
    return out;
}

void expectRow(const Shown& s, const QStringList& keys, const QStringList& figures)
{
    EXPECT_EQ(s.keys, keys);
    EXPECT_EQ((QStringList{s.bdir, s.mb, s.md, s.mc, s.sd, s.sc, s.edir, s.me}), figures);
}

XmZzQuery query(int mode, const QString& cls, int m1, int m2)
{
    XmZzQuery q;
    q.mode = mode;
    q.itemClass = cls;
    q.m1 = m1;
    q.m2 = m2;
    return q;
}

const QString kTotal = QStringLiteral("合计");

} // namespace

TEST(XmEngine, ProjectsOfAnAccountWithListColumnsAndCumulatives)
{
    test::XmEnv env;
    env.login();
    XmZzQuery q = query(xmKmProjects, QStringLiteral("01"), 2, 3);
    q.account = QStringLiteral("8830");
    const QList<deptproj::XmListCol> cols = deptproj::GetXmListCols(env.sys, QStringLiteral("01"));
    // The class's own list columns (bclose, the category) and 预算.
    int budget = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field == QStringLiteral("nbudget")) budget = i;
    ASSERT_GE(budget, 0);
    const QVector<BookRow> rows = XmZzBookRows(env.sys, FillXmZzRows(env.sys, q), 0, q.itemClass, cols);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cell(5 + budget), QStringLiteral("100.50"));
    EXPECT_EQ(rows[1].cell(5 + budget), QStringLiteral("200.00"));
    EXPECT_EQ(rows[2].cell(5 + budget), QStringLiteral("300.50")); // summed on the total row
    EXPECT_EQ(rows[2].kind, BookRowKind::Total);
    // The yes/no field 是否结算, kept as 0 or 1, reads 否 or 是 and is never summed.
    env.c->Execute(QStringLiteral("UPDATE fitemss01 SET bclose = 1 WHERE citemcode = '002'"));
    env.c->Execute(QStringLiteral("UPDATE fitemstructure SET blist = 1, bSum = 1 WHERE citem_class = '01' AND cfield_name = 'bclose'"));
    const QList<deptproj::XmListCol> cols2 = deptproj::GetXmListCols(env.sys, QStringLiteral("01"));
    int closed = -1;
    for (int i = 0; i < cols2.size(); ++i)
        if (cols2[i].field == QStringLiteral("bclose")) closed = i;
    ASSERT_GE(closed, 0);
    const QVector<BookRow> yesNo = XmZzBookRows(env.sys, FillXmZzRows(env.sys, q), 0, q.itemClass, cols2);
    ASSERT_EQ(yesNo.size(), 3);
    EXPECT_EQ((QStringList{yesNo[0].cell(5 + closed), yesNo[1].cell(5 + closed), yesNo[2].cell(5 + closed)}),
              (QStringList{QStringLiteral("否"), QStringLiteral("是"), QString()}));

    const QVector<Shown> s = shown(env.sys, q, 0);
    ASSERT_EQ(s.size(), 3);
    // Months 2-3: 001 opens at 100 (month 1), credit 20; cumulative from month 1.
    expectRow(s[0], {QString(), QString(), QStringLiteral("001"), QStringLiteral("办公楼工程")},
              {QStringLiteral("借"), QStringLiteral("100.00"), QString(), QStringLiteral("20.00"), QStringLiteral("100.00"), QStringLiteral("20.00"),
               QStringLiteral("借"), QStringLiteral("80.00")});
    expectRow(s[1], {QString(), QString(), QStringLiteral("002"), QStringLiteral("仓库扩建")},
              {QStringLiteral("平"), QString(), QStringLiteral("50.00"), QString(), QStringLiteral("50.00"), QString(), QStringLiteral("借"),
               QStringLiteral("50.00")});
    expectRow(s[2], {QString(), QString(), QString(), kTotal},
              {QStringLiteral("借"), QStringLiteral("100.00"), QStringLiteral("50.00"), QStringLiteral("20.00"), QStringLiteral("150.00"),
               QStringLiteral("20.00"), QStringLiteral("借"), QStringLiteral("130.00")});

    // Unposted lines of month 4 join when asked; a project list keeps only its projects.
    q.include = true;
    q.m2 = 4;
    const QVector<Shown> u = shown(env.sys, q, 0);
    ASSERT_EQ(u.size(), 4);
    EXPECT_EQ(u[2].keys[2], QStringLiteral("003"));
    EXPECT_EQ(u[2].md, QStringLiteral("5.00"));
    EXPECT_EQ(u[3].me, QStringLiteral("135.00"));
    // Several accounts in one read give each account's rows as one read each does; an account
    // without rows its total alone.
    const QHash<QString, QVector<XmZzRow>> many =
        FillXmKmZzRows(env.sys, q, {QStringLiteral("8830"), QStringLiteral("8831"), QStringLiteral("8899")});
    for (const QString& a : {QStringLiteral("8830"), QStringLiteral("8831")}) {
        XmZzQuery single = q;
        single.account = a;
        const QVector<XmZzRow> alone = FillXmZzRows(env.sys, single);
        ASSERT_EQ(many.value(a).size(), alone.size()) << a.toStdString();
        for (int i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(many.value(a)[i].keys, alone[i].keys);
            EXPECT_EQ(many.value(a)[i].f.me, alone[i].f.me);
            EXPECT_EQ(many.value(a)[i].f.sd, alone[i].f.sd);
        }
    }
    ASSERT_EQ(many.value(QStringLiteral("8899")).size(), 1);
    EXPECT_EQ(many.value(QStringLiteral("8899"))[0].total, 1);

    q.projects = {QStringLiteral("002")};
    const QVector<Shown> one = shown(env.sys, q, 0);
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[1].me, QStringLiteral("50.00"));
}

TEST(XmEngine, ClassLedgersByProjectAccountAndDepartment)
{
    test::XmEnv env;
    env.login();
    // 项目总账: the projects of class 01 over every account of the class.
    const QVector<Shown> p = shown(env.sys, query(xmClassProjects, QStringLiteral("01"), 1, 3), 4);
    ASSERT_EQ(p.size(), 3);
    expectRow(p[0], {QStringLiteral("001"), QStringLiteral("办公楼工程"), QString(), QString()},
              {QStringLiteral("平"), QString(), QStringLiteral("130.00"), QStringLiteral("20.00"), QStringLiteral("130.00"), QStringLiteral("20.00"),
               QStringLiteral("借"), QStringLiteral("110.00")});
    EXPECT_EQ(p[2].me, QStringLiteral("160.00"));
    // The same limited to one account, and to one department.
    XmZzQuery q = query(xmClassProjects, QStringLiteral("01"), 1, 3);
    q.accounts = {QStringLiteral("8831")};
    EXPECT_EQ(shown(env.sys, q, 4).last().me, QStringLiteral("30.00"));
    q.accounts.clear();
    q.dept = QStringLiteral("02");
    const QVector<Shown> d2 = shown(env.sys, q, 4);
    ASSERT_EQ(d2.size(), 2);
    EXPECT_EQ(d2[0].keys[0], QStringLiteral("002"));

    // 项目总账(详细): the accounts of project 001.
    XmZzQuery a = query(xmClassAccounts, QStringLiteral("01"), 1, 3);
    a.project = QStringLiteral("001");
    const QVector<Shown> acc = shown(env.sys, a, 1);
    ASSERT_EQ(acc.size(), 3);
    EXPECT_EQ(acc[0].keys[0], QStringLiteral("8830"));
    EXPECT_EQ(acc[0].keys[1], QStringLiteral("科目8830"));
    EXPECT_EQ(acc[0].me, QStringLiteral("80.00"));
    EXPECT_EQ(acc[1].me, QStringLiteral("30.00"));
    // Its total row reads 合计 in the code column, the name columns empty.
    EXPECT_EQ(acc[2].keys, (QStringList{kTotal, QString(), QString(), QString()}));
    EXPECT_EQ(acc[2].me, QStringLiteral("110.00"));

    // 部门项目总账: department rows with department totals, project totals and the grand total.
    XmZzQuery b = query(xmDeptProjects, QStringLiteral("01"), 1, 3);
    b.account = QStringLiteral("8830");
    const QVector<XmZzRow> rows = FillXmZzRows(env.sys, b);
    QStringList seen;
    for (const XmZzRow& r : rows) seen << r.keys.join(QLatin1Char('/')) + QStringLiteral(":%1:").arg(r.total) + r.f.me.toString(2, false);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("01/办公室/001/办公楼工程:0:80.00"), QStringLiteral("01/办公室//部门小计:1:80.00"),
                                 QStringLiteral("02/财务部/002/仓库扩建:0:50.00"), QStringLiteral("02/财务部//部门小计:1:50.00"),
                                 QStringLiteral("/项目小计/001/办公楼工程:2:80.00"), QStringLiteral("/项目小计/002/仓库扩建:2:50.00"),
                                 QStringLiteral("/合计//合计:3:130.00")}));
    // On screen a subtotal names its department (by department) or project (by project) and reads
    // 部门小计 or 项目小计; the grand total alone reads 合计.
    struct Shape {
        int rowKind;
        QStringList cells; // cells 1-4 of each total row
    };
    for (const Shape& sh : {Shape{2, {QStringLiteral("|办公室||部门小计"), QStringLiteral("|财务部||部门小计"), QStringLiteral("|||合计")}},
                            Shape{5, {QStringLiteral("|办公楼工程||项目小计"), QStringLiteral("|仓库扩建||项目小计"), QStringLiteral("|||合计")}}}) {
        // Each view shows its own subtotals.
        QVector<XmZzRow> view;
        for (const XmZzRow& r : rows)
            if (r.total != (sh.rowKind == 2 ? 2 : 1)) view << r;
        QStringList totals;
        for (const BookRow& r : XmZzBookRows(env.sys, view, sh.rowKind, QStringLiteral("01"), {}))
            if (r.kind == BookRowKind::Total) totals << QStringList{r.cell(1), r.cell(2), r.cell(3), r.cell(4)}.join(QLatin1Char('|'));
        EXPECT_EQ(totals, sh.cells) << sh.rowKind;
    }
}

TEST(XmEngine, CategoriesOverGradesAndProjectsOfACategory)
{
    test::XmEnv env;
    env.login();
    EXPECT_EQ(XmCatLength(QStringLiteral("1-2"), 1), 1);
    EXPECT_EQ(XmCatLength(QStringLiteral("1-2"), 2), 3);
    XmZzQuery q = query(xmCategories, QStringLiteral("02"), 1, 3);
    q.account = QStringLiteral("8840");
    q.gradeFrom = 1;
    q.gradeTo = 2;
    const QVector<Shown> c = shown(env.sys, q, 6);
    ASSERT_EQ(c.size(), 4);
    expectRow(c[0], {QStringLiteral("1"), QStringLiteral("一类"), QString(), QString()},
              {QStringLiteral("平"), QString(), QStringLiteral("110.00"), QString(), QStringLiteral("110.00"), QString(), QStringLiteral("借"),
               QStringLiteral("110.00")});
    EXPECT_EQ(c[1].keys[0], QStringLiteral("101"));
    EXPECT_EQ(c[1].me, QStringLiteral("70.00"));
    EXPECT_EQ(c[2].me, QStringLiteral("40.00"));
    // The total counts each project once, in its coarsest category.
    EXPECT_EQ(c[3].me, QStringLiteral("110.00"));

    XmZzQuery p = query(xmCategoryProjects, QStringLiteral("02"), 1, 3);
    p.account = QStringLiteral("8840");
    p.category = QStringLiteral("101");
    const QVector<Shown> s = shown(env.sys, p, 7);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].keys[2], QStringLiteral("A1"));
    EXPECT_EQ(s[1].me, QStringLiteral("70.00"));

    // A class code from data is a value; an unknown class is refused.
    EXPECT_THROW(FillXmZzRows(env.sys, query(xmKmProjects, QStringLiteral("01' OR '1'='1"), 1, 3)), std::invalid_argument);
    q.gradeFrom = 0;
    q.m1 = 4;
    q.m2 = 3;
    EXPECT_THROW(FillXmZzRows(env.sys, q), std::invalid_argument);
}

// Foreign amounts count for an account with a currency, and only there.
TEST(XmEngine, ForeignAmountsOfAnAccountWithACurrency)
{
    test::XmEnv env;
    env.c->Execute(QStringLiteral("UPDATE code SET cexch_name = ? WHERE ccode = '8840'"), {QStringLiteral("美元")});
    test::Line l;
    l.period = 5; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("8840");
    l.md = test::Y(70); l.md_f = test::Y(10);
    l.cdept = QStringLiteral("01"); l.citem = QStringLiteral("A1"); l.citemClass = QStringLiteral("02");
    env.line(l);
    l = test::Line();
    l.period = 5; l.ino = 1; l.inid = 2; l.ccode = QStringLiteral("8899"); l.mc = test::Y(70);
    env.line(l);
    ASSERT_TRUE(env.post(4));
    ASSERT_TRUE(env.post(5));
    env.login();
    XmZzQuery q = query(xmKmProjects, QStringLiteral("02"), 5, 5);
    q.account = QStringLiteral("8840");
    const QVector<XmZzRow> rows = FillXmZzRows(env.sys, q);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].f.md_f, test::Y(10));
    EXPECT_EQ(rows[0].f.me, test::Y(140));
    EXPECT_EQ(rows[2].f.me_f, test::Y(10));
    const QVector<BookRow> shownRows = XmZzBookRows(env.sys, rows, 0, q.itemClass, {});
    EXPECT_EQ(shownRows[0].cell(XmValueFirst(0) + 5), QStringLiteral("10.00"));
    // Class 01's accounts keep none.
    XmZzQuery o = query(xmKmProjects, QStringLiteral("01"), 1, 3);
    o.account = QStringLiteral("8830");
    EXPECT_TRUE(FillXmZzRows(env.sys, o).last().f.me_f.isZero());
}

TEST(XmEngine, ThreeColumnLedgerOfAnAccountAndProject)
{
    test::XmEnv env;
    env.login();
    const QVector<BookRow> rows = XmSlZzRows(env.sys, QStringLiteral("8830"), QStringLiteral("01"), QStringLiteral("001"), false);
    // Opening, then months 1 and 3 with their year-cumulative rows.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].cell(ledger::colDigest), QStringLiteral("上年结转"));
    EXPECT_EQ(rows[0].cell(ledger::colDir), QStringLiteral("平"));
    EXPECT_EQ(rows[1].cell(ledger::colDebitAmt), QStringLiteral("100.00"));
    EXPECT_EQ(rows[1].cell(ledger::colBalAmt), QStringLiteral("100.00"));
    EXPECT_EQ(rows[3].cell(ledger::colPeriod), QStringLiteral("3"));
    EXPECT_EQ(rows[3].cell(ledger::colCreditAmt), QStringLiteral("20.00"));
    EXPECT_EQ(rows[4].cell(ledger::colDebitAmt), QStringLiteral("100.00"));
    EXPECT_EQ(rows[4].cell(ledger::colCreditAmt), QStringLiteral("20.00"));
    EXPECT_EQ(rows[4].cell(ledger::colBalAmt), QStringLiteral("80.00"));
    EXPECT_EQ(rows[4].cell(ledger::colDir), QStringLiteral("借"));
}

TEST(XmEngine, ProjectRightsHideAProjectEverywhere)
{
    test::XmEnv env;
    env.login();
    ASSERT_TRUE(env.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    test::controlRights(*env.c, {"fitem"});
    test::grantRead(*env.c, QStringLiteral("fitem"), QStringLiteral("u3"), QStringLiteral("001"), QStringLiteral("01"));
    test::Clerk u3(env.db.settings(), QStringLiteral("u3"), QStringLiteral("赵三"));
    ASSERT_TRUE(u3.sys);
    SysObject& clerk = *u3.sys;
    EXPECT_EQ(XmProjects(clerk, QStringLiteral("01")), QStringList{QStringLiteral("001 办公楼工程")});
    XmZzQuery q = query(xmKmProjects, QStringLiteral("01"), 1, 3);
    q.account = QStringLiteral("8830");
    const QVector<Shown> s = shown(clerk, q, 0);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].keys[2], QStringLiteral("001"));
    EXPECT_EQ(s[1].me, QStringLiteral("80.00")); // the total without 002
    EXPECT_EQ(shown(env.sys, q, 0).last().me, QStringLiteral("130.00"));

    // Department rights as well: 部门项目总账 keeps department 01 alone, in every total.
    env.c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'department'"));
    env.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('department', 0, 'u3', '01', 'R')"));
    env.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cclasscode, cFuncId) VALUES ('fitem', 0, 'u3', '002', '01', 'R')"));
    q.mode = xmDeptProjects;
    const QVector<XmZzRow> rows = FillXmZzRows(clerk, q);
    ASSERT_EQ(rows.size(), 4); // 01/001, 01 total, 001 total, grand total
    EXPECT_EQ(rows[0].keys.value(0), QStringLiteral("01"));
    EXPECT_EQ(rows.last().f.me, test::Y(80));
}

// A year of random posted project lines: for every account and month range the projects add
// up to the account's own balance, and the departments by project to the same.
TEST(XmEngine, ProjectsAddUpToTheAccountOnARandomYear)
{
    test::XmEnv env(false);
    ASSERT_TRUE(env.postRandomHalfYear(61));
    const QStringList accounts{QStringLiteral("8830"), QStringLiteral("8831")};
    env.login();
    for (const QString& a : accounts) {
        for (auto [m1, m2] : {std::pair{1, 6}, std::pair{3, 5}, std::pair{6, 6}}) {
            Money md, mc, me;
            env.accountFigures(a, m1, m2, md, mc, me);
            XmZzQuery q = query(xmKmProjects, QStringLiteral("01"), m1, m2);
            q.account = a;
            const QVector<XmZzRow> rows = FillXmZzRows(env.sys, q);
            ASSERT_FALSE(rows.isEmpty());
            const FzYeFigures& t = rows.last().f;
            EXPECT_EQ(t.md, md) << a.toStdString() << " " << m1 << "-" << m2;
            EXPECT_EQ(t.mc, mc);
            EXPECT_EQ(t.me, me);
            EXPECT_EQ(t.me, t.mb + t.md - t.mc);
            q.mode = xmDeptProjects;
            EXPECT_EQ(FillXmZzRows(env.sys, q).last().f.me, me);
        }
    }
}

// A class without its project table is not offered (it used to stop every book with "table
// does not exist"); inventory kept as class "ch" is, read from the inventory archive.
TEST(XmEngine, ClassWithoutAProjectTableIsNotOffered)
{
    test::XmEnv env(false);
    for (const char* cls : {"ch", "03"})
        env.c->Execute(QStringLiteral("INSERT INTO fitem (citem_class, citem_text, citem_name, crule, bclose) VALUES (?, ?, ?, '2', 0)"),
                       {QLatin1String(cls), QStringLiteral("存货"), QStringLiteral("存货")});
    env.login();
    QStringList codes;
    for (const QString& c : XmClasses(env.sys)) codes << c.section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(codes.contains(QStringLiteral("01")) && codes.contains(QStringLiteral("02"))) << codes.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("ch")));
    EXPECT_FALSE(codes.contains(QStringLiteral("03")));
}

TEST(XmEngine, SavedOutputLayoutDecidesTheCumulativeColumns)
{
    test::XmEnv env(false);
    env.login();
    // Mode and field number are text in the table; a blank or full-width number still reads.
    const struct {
        const char* auth;
        const char* mode;
        const char* field;
        int length;
    } rows[] = {{"GL120301", "0", "17", 1200}, {"GL120301", "1", "14", 900}, {"GL120301", "1", "21", 900},
                {"GL120304", "0", "15", 0},    {"GL120305", "3", "２０", 600}, {"GL120302", " 2", "16 ", 700}};
    for (const auto& r : rows)
        env.c->Execute(QStringLiteral("INSERT INTO GL_myoutput (cauth, csqrmode, cFieldNum, ilength) VALUES (?, ?, ?, ?)"),
                       {QLatin1String(r.auth), QString::fromUtf8(r.mode), QString::fromUtf8(r.field), r.length});
    const struct {
        const char* id;
        const char* style;
        bool expected;
    } cases[] = {
        {"GL120301", "金额式", true},      {"GL120301", " 金额式 ", true}, {"GL120301", "其他", true}, // any other text asks mode 0
        {"GL120301", "数量金额式", false}, // fields 14 and 21 lie outside 15-20
        {"GL120304", "金额式", false},     // a length of 0 is no column
        {"GL120305", "数量外币式", true},  {"GL120305", "外币金额式", false},
        {"GL120302", "外币金额式", true},  {"GL1203021", "外币金额式", false},
        {"01' OR '1'='1", "金额式", false}, // the id is a value, never SQL text
    };
    for (const auto& k : cases)
        EXPECT_EQ(deptproj::HasMyOutput(env.sys, QString::fromUtf8(k.id), QString::fromUtf8(k.style), 15, 20), k.expected)
            << k.id << " " << k.style;
    // A read that fails counts as no layout.
    env.c->Execute(QStringLiteral("DROP TABLE GL_myoutput"));
    EXPECT_FALSE(deptproj::HasMyOutput(env.sys, QStringLiteral("GL120301"), QStringLiteral("金额式"), 15, 20));
}

TEST(XmEngine, KeptWidthsLeaveTheListColumnsOut)
{
    // A grid of one list column kept, then laid out for a class of two and one of none: every
    // value column takes its own width back; the list columns keep their defaults.
    XmZzLayoutArgs a;
    a.pageStyle = QStringLiteral("数量外币式");
    a.showCumulative = true;
    a.listCols = {deptproj::XmListCol{QStringLiteral("预算"), QStringLiteral("nbudget"), 12}};
    const BookLayout one = XmZzLayout(a);
    QList<int> grid;
    for (int i = 0; i < one.count(); ++i) grid << 1000 + i;
    const QList<int> kept = deptproj::XmZzKeptWidths(grid, XmListCount(one));
    ASSERT_EQ(kept.size(), one.count() - 1);
    for (int lists : {2, 0, 1}) {
        a.listCols.clear();
        for (int j = 0; j < lists; ++j) a.listCols << deptproj::XmListCol{QStringLiteral("列"), QStringLiteral("c%1").arg(j), 4};
        const BookLayout l = XmZzLayout(a);
        const QList<int> w = XmKeptToColumns(l, kept);
        ASSERT_EQ(w.size(), l.count());
        for (int i = 1; i < 5; ++i) EXPECT_EQ(w[i], 1000 + i);
        for (int j = 0; j < lists; ++j) EXPECT_EQ(w[5 + j], 0) << "list column " << j;
        for (const QString& name : {QStringLiteral("bdir"), QStringLiteral("nsd"), QStringLiteral("msc"), QStringLiteral("me")})
            EXPECT_EQ(w[l.indexOf(name)], grid[one.indexOf(name)]) << name.toStdString() << " with " << lists;
    }
    // A kept 0 (a cumulative column hidden when kept) and a short list leave the default.
    QList<int> hidden = kept;
    hidden[one.indexOf(QStringLiteral("msd")) - 1] = 0;
    a.listCols.clear();
    const BookLayout l = XmZzLayout(a);
    EXPECT_EQ(XmKeptToColumns(l, hidden)[l.indexOf(QStringLiteral("msd"))], 0);
    EXPECT_EQ(XmKeptToColumns(l, kept.mid(0, 6))[l.indexOf(QStringLiteral("me"))], 0);
    a.savedWidths = hidden;
    const BookLayout saved = XmZzLayout(a);
    EXPECT_EQ(saved.columns[saved.indexOf(QStringLiteral("me"))].width, grid[one.indexOf(QStringLiteral("me"))]);
    XmZzLayoutArgs plain = a;
    plain.savedWidths.clear();
    const int msd = saved.indexOf(QStringLiteral("msd"));
    EXPECT_EQ(saved.columns[msd].width, XmZzLayout(plain).columns[msd].width);
    EXPECT_GT(saved.columns[msd].width, 0);
}

// A parent account kept by project (8850 over 885001 and 885002) is offered beside the last
// grade and stands for its sub-accounts' lines: each general ledger of it against sums straight
// from those lines, on a random posted half year.
TEST(XmEngine, ParentAccountTakesTheLinesOfItsSubAccounts)
{
    test::XmEnv env(false);
    ASSERT_TRUE(env.postParentHalfYear(63));
    env.login();
    const QStringList all = XmAccounts(env.sys, QStringLiteral("01"));
    EXPECT_TRUE(all.contains(QStringLiteral("8850 科目8850"))) << all.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("885001 科目885001")));
    // The lists that sum accounts side by side keep the last grade alone.
    EXPECT_FALSE(XmAccounts(env.sys, QStringLiteral("01"), true).contains(QStringLiteral("8850 科目8850")));
    EXPECT_TRUE(XmHasEntries(env.sys, {QStringLiteral("8850"), QString(), QString(), QString(), false}));

    for (auto [m1, m2] : {std::pair{1, 6}, std::pair{3, 5}}) {
        const std::string at = std::to_string(m1) + "-" + std::to_string(m2);
        const QMap<QString, test::XmEnv::LineSums> sums = env.lineSums(QStringLiteral("8850"), m1, m2);
        ASSERT_FALSE(sums.isEmpty());
        XmZzQuery q = query(xmKmProjects, QStringLiteral("01"), m1, m2);
        q.account = QStringLiteral("8850");
        const QVector<XmZzRow> rows = FillXmZzRows(env.sys, q);
        Money md, mc, me;
        int projects = 0;
        for (const XmZzRow& r : rows) {
            if (r.total) continue;
            ++projects;
            const test::XmEnv::LineSums s = sums.value(r.keys.value(0));
            EXPECT_EQ(r.f.md, s.md) << at << " " << r.keys.value(0).toStdString();
            EXPECT_EQ(r.f.mc, s.mc) << at;
            EXPECT_EQ(r.f.me, s.me) << at;
            md += s.md;
            mc += s.mc;
            me += s.me;
        }
        EXPECT_EQ(projects, int(sums.size())) << at;
        EXPECT_EQ(rows.last().f.me, me) << at;
        // Read with other accounts in one go, the parent's rows are the same; so are its sub-account's.
        const QHash<QString, QVector<XmZzRow>> many = FillXmKmZzRows(env.sys, q, {QStringLiteral("8830"), QStringLiteral("8850"), QStringLiteral("885001")});
        ASSERT_EQ(many.value(QStringLiteral("8850")).size(), rows.size()) << at;
        for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(many.value(QStringLiteral("8850"))[i].f.me, rows[i].f.me) << at;
        q.account = QStringLiteral("885001");
        EXPECT_EQ(many.value(QStringLiteral("885001")).last().f.me, FillXmZzRows(env.sys, q).last().f.me) << at;
        q.account = QStringLiteral("8850");
        // By department and project, by category, and the projects of a category agree.
        q.mode = xmDeptProjects;
        EXPECT_EQ(FillXmZzRows(env.sys, q).last().f.me, me) << at;
        q.mode = xmCategories;
        q.gradeFrom = q.gradeTo = 1;
        EXPECT_EQ(FillXmZzRows(env.sys, q).last().f.md, md) << at;
        q.mode = xmCategoryProjects;
        q.category = QStringLiteral("1");
        EXPECT_EQ(FillXmZzRows(env.sys, q).last().f.me, sums.value(QStringLiteral("001")).me + sums.value(QStringLiteral("002")).me) << at;
        // Department 02 alone.
        const QMap<QString, test::XmEnv::LineSums> d2 = env.lineSums(QStringLiteral("8850"), m1, m2, QStringLiteral("02"));
        Money d2me;
        for (const auto& s : d2) d2me += s.me;
        XmZzQuery b = query(xmDeptProjects, QStringLiteral("01"), m1, m2);
        b.account = QStringLiteral("8850");
        b.dept = QStringLiteral("02");
        EXPECT_EQ(FillXmZzRows(env.sys, b).last().f.me, d2me) << at;
    }
}

// Whether a condition has anything to show: lines posted (any valid one with unposted asked
// for) or a balance, by account (a parent by its sub-accounts), class, project, department.
TEST(XmEngine, EntriesOfAConditionDecideWhetherABookOpens)
{
    test::XmEnv env;
    env.code(QStringLiteral("8860"), 1, false);
    env.code(QStringLiteral("886001"), 2, true);
    env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '02' WHERE ccode LIKE '8860%'"));
    env.login();
    struct Case {
        const char *account, *cls, *project, *dept;
        bool include, expected;
    };
    const Case cases[] = {
        {"8830", "", "", "", false, true},
        {"8860", "", "", "", true, false},    // parent whose sub-account has nothing
        {"886001", "", "", "", false, false},
        {"8830", "01", "003", "", false, false}, // unposted only
        {"8830", "01", "003", "", true, true},
        {"8840", "02", "A2", "", false, true},
        {"8840", "02", "A2", "01", false, false},
        {"", "01", "", "02", false, true},     // class 01 in department 02
        {"", "01", "", "03", true, false},
        {"", "02", "A1", "01", false, true},
    };
    for (const Case& c : cases) {
        const XmEntriesQuery q{QLatin1String(c.account), QLatin1String(c.cls), QLatin1String(c.project), QLatin1String(c.dept), c.include};
        EXPECT_EQ(XmHasEntries(env.sys, q), c.expected) << c.account << "/" << c.cls << "/" << c.project << "/" << c.dept << " " << c.include;
    }
}

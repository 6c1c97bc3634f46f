// The run's sums from one read of the selected lines, and from the pass that marks them,
// against the two sum procedures.
#include "PostingFixture.h"

#include "platform/db/procs/PostingProcs.h"

using namespace gl;
using namespace gl::test;
using namespace gl::periodend;

TEST(PostingSums, OneReadGivesWhatBothProceduresGive)
{
    PostingEnv e;
    e.code(QStringLiteral("8801"), 1, false);
    e.code(QStringLiteral("880101"), 2, true, QStringLiteral("美元"), QStringLiteral("件"));
    e.code(QStringLiteral("880102"), 2, true, {}, {}, true);
    e.code(QStringLiteral("8802"), 1, true, {}, QStringLiteral("吨"));
    int no = 0;
    const auto line = [&](const QString& code, double md, double mc, double mdf, double nds, QVariant cus, QVariant item,
                          QVariant cls, QVariant iflag = {}) {
        Line l;
        l.ino = ++no;
        l.ccode = code;
        l.md = Y(md);
        l.mc = Y(mc);
        l.md_f = Y(mdf);
        l.nd_s = nds;
        l.ccus = cus;
        l.citem = item;
        l.citemClass = cls;
        l.iflag = iflag;
        e.line(l);
    };
    line(QStringLiteral("880101"), 100, 0, 15, 2.5, N(), N(), N());
    line(QStringLiteral("880101"), 0, 40, 6, 0, N(), N(), N());
    line(QStringLiteral("880102"), 30, 0, 0, 0, QStringLiteral("001"), N(), N());
    line(QStringLiteral("880102"), 0, 12.34, 0, 0, QStringLiteral("002"), N(), N());
    line(QStringLiteral("880102"), 7, 0, 0, 0, QStringLiteral(""), N(), N());              // empty key: no key
    line(QStringLiteral("880102"), 5, 0, 0, 0, QStringLiteral("001"), QStringLiteral("P1"), QStringLiteral("01"));
    line(QStringLiteral("8802"), 0, 80, 3, 1.5, N(), N(), N());                            // foreign sum on an account without currency
    line(QStringLiteral("8899"), 9, 0, 4, 0.25, N(), N(), N());                            // not in the chart
    line(QStringLiteral("8899"), 1, 0, 0, 0, QStringLiteral("003"), N(), N());
    line(QStringLiteral("880101"), 1000, 0, 0, 0, N(), N(), N(), 1);                       // voided
    line(QStringLiteral("880102"), 500, 0, 0, 0, QStringLiteral("009"), N(), N(), 1);      // voided, a key of its own
    auto jp = e.posting();
    ASSERT_TRUE(jp.JzSelect(1, {}));

    JizTemp1 want1;
    for (DbQuery q = procs::GL_P_JZC(*e.c); q.next();) want1.push_back(jizTemp1RowOf(q));
    JizTemp2 want2;
    for (DbQuery q = procs::GL_P_JZFA(*e.c, 0, 0); q.next();) want2.push_back(jizTemp2RowOf(q));

    // The sums read alone, and taken with the marking (the voided lines marked too, without
    // their sums: a key only they carry gives no group).
    for (const bool marking : {false, true}) {
        SCOPED_TRACE(marking ? "marking" : "read");
        JizTemp1 t1;
        JizTemp2 t2;
        if (marking) {
            e.c->BeginTrans();
            EXPECT_EQ(MarkAndReadJizTemps(*e.c, QStringLiteral("记账人"), t1, t2), 11);
            EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND cbook = '记账人'")).toInt(), 11);
            e.c->Rollback();
        } else {
            ReadJizTemps(*e.c, t1, t2);
        }

        ASSERT_EQ(t1.size(), want1.size());
        ASSERT_EQ(t1.size(), 5u); // 8801, 880101, 880102, 8802, 8899
        for (size_t i = 0; i < t1.size(); ++i) {
            SCOPED_TRACE(want1[i].ccode.toStdString());
            const JizTemp1Row &a = t1[i], &b = want1[i];
            EXPECT_EQ(a.ccode, b.ccode);
            EXPECT_EQ(a.ccode_name, b.ccode_name);
            EXPECT_EQ(a.cexch_name, b.cexch_name);
            EXPECT_EQ(a.cmeasure, b.cmeasure);
            EXPECT_EQ(a.smd, b.smd);
            EXPECT_EQ(a.smc, b.smc);
            EXPECT_EQ(a.smd_f, b.smd_f);
            EXPECT_EQ(a.smc_f, b.smc_f);
            EXPECT_DOUBLE_EQ(a.smd_s, b.smd_s);
            EXPECT_DOUBLE_EQ(a.smc_s, b.smc_s);
        }
        EXPECT_EQ(t1[0].ccode, QStringLiteral("8801"));
        EXPECT_EQ(t1[0].smd, Y(142));
        EXPECT_EQ(t1[0].smd_f, Y(0));      // the superior keeps no currency
        EXPECT_EQ(t1[1].smd_f, Y(21));
        EXPECT_DOUBLE_EQ(t1[3].smd_s, 1.5); // 8802 has a unit but no currency
        EXPECT_EQ(t1[3].smd_f, Y(0));
        EXPECT_EQ(t1[4].ccode, QStringLiteral("8899"));
        EXPECT_EQ(t1[4].smd, Y(10));
        EXPECT_EQ(t1[4].smd_f, Y(4));       // outside the chart its own sums stand

        ASSERT_EQ(t2.size(), want2.size());
        ASSERT_EQ(t2.size(), 4u); // 880102/001, 880102/001/P1, 880102/002, 8899/003
        for (size_t i = 0; i < t2.size(); ++i) {
            const JizTemp2Row &a = t2[i], &b = want2[i];
            EXPECT_EQ(a.ccode, b.ccode) << i;
            EXPECT_EQ(a.ccus_id, b.ccus_id) << i;
            EXPECT_EQ(a.citem_id, b.citem_id) << i;
            EXPECT_EQ(a.citem_class, b.citem_class) << i;
            EXPECT_EQ(a.cdept_id, b.cdept_id) << i;
            EXPECT_EQ(a.mmd, b.mmd) << i;
            EXPECT_EQ(a.mmc, b.mmc) << i;
        }
    }
}

// A line table filled a moment ago and never analyzed gets its statistics from the selection,
// so that the month's statements are not planned for an empty table.
TEST(PostingSums, SelectionAnalyzesALineTableNeverAnalyzed)
{
    PostingEnv e;
    if (e.c->isSqlite()) GTEST_SKIP() << "PostgreSQL keeps the statistics the planner reads";
    const QString tuples = QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass('gl_accvouch')");
    e.c->Execute(QStringLiteral("TRUNCATE GL_accvouch")); // as never analyzed
    e.code(QStringLiteral("8801"), 1, true);
    for (int no = 1; no <= 3; ++no) {
        Line l;
        l.ino = no;
        l.ccode = QStringLiteral("8801");
        l.md = Y(10 * no);
        e.line(l);
    }
    ASSERT_LT(e.c->scalar(tuples).toDouble(), 0);
    auto jp = e.posting();
    ASSERT_TRUE(jp.JzSelect(1, {}));
    EXPECT_EQ(e.c->scalar(tuples).toDouble(), 3);
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mpostcond1")).toInt(), 3);
    // Statistics already there are left to the server's own upkeep.
    e.line([] { Line l; l.ino = 4; l.ccode = QStringLiteral("8801"); l.md = Y(1); return l; }());
    ASSERT_TRUE(jp.JzSelect(1, {}));
    EXPECT_EQ(e.c->scalar(tuples).toDouble(), 3);
}

namespace {

// One posted-ready line of account 8801 in each of the twelve months.
void oneLineEachMonth(PostingEnv& e)
{
    for (int m = 1; m <= 12; ++m) {
        Line l;
        l.period = m;
        l.ccode = QStringLiteral("8801");
        l.md = Y(m);
        e.line(l);
    }
}

} // namespace

// The selection tables are looked for once per run: a table dropped after the first month
// is not made again by the eleven months that follow (each month used to look for both).
TEST(PostingSums, ATwelveMonthRunLooksForItsTablesOnce)
{
    PostingEnv e;
    e.code(QStringLiteral("8801"), 1, true);
    oneLineEachMonth(e);
    auto jp = e.posting();
    ASSERT_TRUE(jp.JzSelect(1, {}));
    e.c->Execute(QStringLiteral("DROP TABLE gl_mpostcond"));
    for (int m = 2; m <= 12; ++m) {
        ASSERT_TRUE(jp.JzSelect(m, {})) << m;
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mpostcond1")).toInt(), 1) << m;
    }
    EXPECT_FALSE(e.c->tableExists(QStringLiteral("gl_mpostcond")));
    // A new run makes what is missing before it selects.
    auto next = e.posting();
    ASSERT_TRUE(next.JzSelect(12, {}));
    EXPECT_TRUE(e.c->tableExists(QStringLiteral("gl_mpostcond")));
}

// The statistics check belongs to the run, not to each month: a line table that loses its
// statistics after the first month's selection keeps none through the other eleven.
TEST(PostingSums, ATwelveMonthRunChecksTheStatisticsOnce)
{
    PostingEnv e;
    if (e.c->isSqlite()) GTEST_SKIP() << "PostgreSQL keeps the statistics the planner reads";
    const QString tuples = QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass('gl_accvouch')");
    e.code(QStringLiteral("8801"), 1, true);
    const auto fill = [&] {
        e.c->Execute(QStringLiteral("TRUNCATE GL_accvouch")); // as never analyzed
        oneLineEachMonth(e);
        ASSERT_LT(e.c->scalar(tuples).toDouble(), 0);
    };
    fill();
    auto jp = e.posting();
    ASSERT_TRUE(jp.JzSelect(1, {}));
    EXPECT_EQ(e.c->scalar(tuples).toDouble(), 12);
    fill();
    for (int m = 2; m <= 12; ++m) {
        ASSERT_TRUE(jp.JzSelect(m, {})) << m;
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mpostcond1")).toInt(), 1) << m;
    }
    EXPECT_LT(e.c->scalar(tuples).toDouble(), 0);
}

// Each selection leaves that month's vouchers only; a selection that fails part way leaves
// the one before it as the wizard left it.
TEST(PostingSums, AFailedSelectionLeavesTheLastOne)
{
    PostingEnv e;
    e.code(QStringLiteral("8801"), 1, true);
    oneLineEachMonth(e);
    auto jp = e.posting();
    for (int m : {1, 2}) {
        ASSERT_TRUE(jp.JzSelect(m, {})) << m;
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mpostcond1 WHERE iperiod = ?"), {m}), 1) << m;
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mpostcond1")), 1) << m;
    }
    // The supervisor's signatures are looked up in a table that is gone: the selection fails.
    JzOptions o;
    o.masterSign = true;
    auto signedOnly = e.posting(o);
    e.c->Execute(QStringLiteral("DROP TABLE gl_ltdata1"));
    EXPECT_THROW(signedOnly.JzSelect(3, {}), DbError);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mpostcond1 WHERE iperiod = 2")), 1);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mpostcond1")), 1);
}

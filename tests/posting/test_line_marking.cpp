// Marking the posted lines: on PostgreSQL every marked line stays on its page (no index is
// touched), which is most of what a posting run costs there.
#include "PostingFixture.h"
#include "platform/db/procs/PostingProcs.h"

using namespace gl;
using namespace gl::test;

namespace {

// Columns of GL_accvouch that some index covers.
QStringList indexedColumns(DbConnection& c)
{
    QStringList cols;
    if (c.isSqlite()) {
        for (auto q = c.query(QStringLiteral("SELECT ii.name FROM pragma_index_list('GL_accvouch') il,"
                                             " pragma_index_info(il.name) ii"));
             q.next();)
            cols << q.value(0).toString().toLower();
    } else {
        for (auto q = c.query(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a"
                                             " ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey)"
                                             " WHERE i.indrelid = 'gl_accvouch'::regclass"));
             q.next();)
            cols << q.value(0).toString().toLower();
        // An expression index names no column in indkey: count it as covering everything.
        if (c.scalar(QStringLiteral("SELECT count(*) FROM pg_index WHERE indrelid = 'gl_accvouch'::regclass"
                                    " AND indexprs IS NOT NULL")).toInt() > 0)
            cols << QStringLiteral("*");
    }
    return cols;
}

} // namespace

TEST(PostingLineMarking, MarkedLinesStayOnTheirPagesAndTouchNoIndex)
{
    PostingEnv e;
    const QStringList indexed = indexedColumns(*e.c);
    EXPECT_FALSE(indexed.isEmpty());
    for (const char* col : {"ibook", "cbook", "*"}) EXPECT_FALSE(indexed.contains(QLatin1String(col))) << col;
    if (!e.c->isSqlite()) {
        e.code(QStringLiteral("8801"), 1, true);
        e.code(QStringLiteral("8802"), 1, true);
        // 150 audited vouchers of four lines in month 3, written as the voucher window writes
        // them: one line at a time, each its own transaction.
        for (int v = 1; v <= 150; ++v)
            for (int n = 1; n <= 4; ++n) {
                Line l;
                l.period = 3;
                l.ino = v;
                l.inid = n;
                l.ccode = n % 2 ? QStringLiteral("8801") : QStringLiteral("8802");
                (n % 2 ? l.md : l.mc) = Y(100.25 * v);
                l.cdept = QStringLiteral("01");
                e.line(l);
            }
        e.c->BeginTrans();
        ASSERT_EQ(procs::GL_P_JZA(*e.c, 3, 0, {}, 0), 150);
        EXPECT_EQ(procs::GL_V_JZVIEWA_SetBook(*e.c, true, QStringLiteral("记账人")), 600);
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT pg_stat_get_xact_tuples_updated('gl_accvouch'::regclass)")).toInt(), 600);
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT pg_stat_get_xact_tuples_hot_updated('gl_accvouch'::regclass)")).toInt(), 600);
        e.c->Rollback();
    }
}

// The marking takes exactly the selected lines, however they lie among the others: vouchers
// not selected (not audited, another month) written between them break the selected lines
// into a few runs, or into more than are marked by their ids.
TEST(PostingLineMarking, MarksExactlyTheSelectedLinesAmongOthers)
{
    struct Case {
        const char* name;
        int vouchers;
        int unauditedEvery; // every n-th voucher is not audited
        int nextMonthEvery; // every n-th voucher is in the next month
    };
    for (const Case& k : {Case{"few runs", 40, 10, 7}, Case{"many runs", 240, 2, 6}}) {
        SCOPED_TRACE(k.name);
        PostingEnv e;
        e.code(QStringLiteral("8801"), 1, true);
        e.code(QStringLiteral("8802"), 1, true);
        Money selectedDebits;
        int selectedLines = 0;
        for (int v = 1; v <= k.vouchers; ++v) {
            const bool audited = v % k.unauditedEvery != 0;
            for (int n = 1; n <= 2; ++n) {
                Line l;
                l.period = v % k.nextMonthEvery == 0 ? 4 : 3;
                l.ino = v;
                l.inid = n;
                l.ccode = n == 1 ? QStringLiteral("8801") : QStringLiteral("8802");
                (n == 1 ? l.md : l.mc) = Y(10.01 * v);
                if (!audited) l.ccheck = QVariant();
                e.line(l);
                if (audited && l.period == 3) {
                    ++selectedLines;
                    selectedDebits += l.md;
                }
            }
        }
        auto jp = e.posting();
        ASSERT_TRUE(jp.JzSelect(3, {}));
        periodend::JizTemp1 t1;
        periodend::JizTemp2 t2;
        e.c->BeginTrans();
        EXPECT_EQ(periodend::MarkAndReadJizTemps(*e.c, QStringLiteral("记账人"), t1, t2), selectedLines);
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1 AND cbook = '记账人'")).toInt(),
                  selectedLines);
        EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1"
                                             " AND (iperiod <> 3 OR ccheck IS NULL)")).toInt(), 0);
        e.c->Rollback();
        ASSERT_EQ(t1.size(), 2u);
        EXPECT_EQ(t1[0].ccode, QStringLiteral("8801"));
        EXPECT_EQ(t1[0].smd, selectedDebits);
        EXPECT_EQ(t1[1].smc, selectedDebits);
    }
}

// Runs of consecutive ids marked by their ids, exactly; more runs than allowed mark nothing.
TEST(PostingLineMarking, RunsOfIdsMarkTheirLinesOrNothing)
{
    PostingEnv e;
    if (!e.c->isSqlite()) GTEST_SKIP() << "SQLite marks by runs of ids";
    e.code(QStringLiteral("8801"), 1, true);
    for (int v = 1; v <= 10; ++v) {
        Line l;
        l.ino = v;
        l.ccode = QStringLiteral("8801");
        l.md = Y(v);
        e.line(l);
    }
    std::vector<qint64> ids;
    for (auto q = e.c->query(QStringLiteral("SELECT i_id FROM GL_accvouch ORDER BY i_id")); q.next();)
        ids.push_back(q.value(0).toLongLong());
    ASSERT_EQ(ids.size(), 10u);
    // Lines 1-3, 5, 8-9: three runs.
    const std::vector<qint64> some{ids[0], ids[1], ids[2], ids[4], ids[7], ids[8]};
    e.c->BeginTrans();
    EXPECT_FALSE(procs::GL_V_JZVIEWA_SetBookRuns(*e.c, some, QStringLiteral("记账人"), 2).has_value());
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")).toInt(), 0);
    EXPECT_EQ(procs::GL_V_JZVIEWA_SetBookRuns(*e.c, some, QStringLiteral("记账人"), 3), 6);
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT group_concat(ino_id) FROM (SELECT ino_id FROM GL_accvouch"
                                         " WHERE ibook = 1 AND cbook = '记账人' ORDER BY ino_id)")).toString(),
              QStringLiteral("1,2,3,5,8,9"));
    EXPECT_EQ(procs::GL_V_JZVIEWA_SetBookRuns(*e.c, {}, QStringLiteral("记账人"), 3), 0);
    e.c->Rollback();
}

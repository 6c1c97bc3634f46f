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

// A posting run whose process dies half-way leaves balances and vouchers as they were.
#include "PostingFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>

using namespace gl;
using namespace gl::test;

namespace {

// The parent sets one of the first two variables, by the backend in use, and always the step. In
// an ordinary run of the whole suite neither of the two is set, and the child test skips itself.
const char* kDataVar = "GL_POSTING_KILL_DATA";
const char* kPgVar = "GL_POSTING_KILL_PG";
const char* kStepVar = "GL_POSTING_KILL_STEP";

// Flattens balances, customer balances, voucher marks and the record of the last run into one list
// of text rows. Each query sorts by its keys, so two snapshots compare equal whatever order the
// database stores the rows in.
QStringList snapshot(DbConnection& c)
{
    QStringList out;
    const QString cols = QStringLiteral("ccode, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f, me_f, nb_s, nd_s, nc_s, ne_s");
    for (const QString& sql : {QStringLiteral("SELECT %1 FROM GL_accsum ORDER BY ccode, iperiod").arg(cols),
                               QStringLiteral("SELECT %1, ccus_id FROM GL_accass ORDER BY ccode, ccus_id, iperiod").arg(cols),
                               QStringLiteral("SELECT ino_id, inid, ibook, cbook FROM GL_accvouch ORDER BY ino_id, inid"),
                               QStringLiteral("SELECT iperiod, isignseq, ino_id FROM gl_mpostcond ORDER BY 1, 2, 3")}) {
        auto rs = c.OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs.columnNames().size(); ++i) row << rs.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

void voucher(PostingEnv& e, int ino, double amount, const char* cus)
{
    // The line is reset before the credit side, or the customer and the debit amount would carry
    // over to 8822. Each voucher is two lines, which the final count of 6 for three vouchers rests
    // on.
    Line l;
    l.ino = ino; l.inid = 1; l.ccode = QStringLiteral("8821"); l.md = Y(amount); l.ccus = QString::fromLatin1(cus); e.line(l);
    l = Line(); l.ino = ino; l.inid = 2; l.ccode = QStringLiteral("8822"); l.mc = Y(amount); e.line(l);
}

} // namespace

// Runs only as the child of the test below: posts month 1 and dies at the chosen step.
TEST(PostingKill, ChildRun)
{
    const QString data = qEnvironmentVariable(kDataVar), pg = qEnvironmentVariable(kPgVar);
    if (data.isEmpty() && pg.isEmpty()) GTEST_SKIP() << "runs as a child process only";
    const DbSettings s = pg.isEmpty() ? DbSettings::sqlite(data) : DbSettings::postgres(pg);
    auto c = DbConnection::openCompany(s, QStringLiteral("001"), 2026);
    // Every message is answered with OK, since nobody sits at the child process to close one.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    const QString killAt = qEnvironmentVariable(kStepVar);
    periodend::JzPosting jp(c, QStringLiteral("记账人"), {});
    // SIGKILL cannot be caught, so no destructor and no rollback runs in the child: undoing the
    // half-done work is left to the database. The flush must come first, because stdout is a pipe
    // here and buffered text dies with the process.
    jp.setStepHook([&](const QString& step) {
        if (step != killAt) return;
        std::fputs("KILLPOINT\n", stdout);
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    ASSERT_TRUE(jp.JzSelect(1, {}));
    jp.JzRun(1);
    // Reached only when no step bore the given name, for instance after a step was renamed.
    FAIL() << "the run went past " << killAt.toStdString();
}

TEST(PostingKill, KilledRunChangesNothing)
{
    for (const char* step : {"JzAccAss", "JzMarkVouch"}) {
        SCOPED_TRACE(step);
        PostingEnv e;
        e.code(QStringLiteral("8821"), 1, true, {}, {}, true);
        e.code(QStringLiteral("8822"), 1, true);
        voucher(e, 1, 100, "001");
        ASSERT_TRUE(e.post(1));          // balances of an earlier run exist
        voucher(e, 2, 250, "001");
        voucher(e, 3, 70, "002");
        // Taken after vouchers 2 and 3 are written, so it holds posted balances of 100 next to
        // four unmarked lines. A run that got part of its work through would change one or the
        // other.
        const QStringList before = snapshot(*e.c);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const DbSettings& s = e.db.settings();
        if (s.backend == Backend::PostgreSQL) env.insert(QString::fromLatin1(kPgVar), s.pgConnInfo);
        else env.insert(QString::fromLatin1(kDataVar), s.dataDir);
        env.insert(QString::fromLatin1(kStepVar), QString::fromLatin1(step));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PostingKill.ChildRun")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // Tells a death at the chosen step from a child that failed earlier or skipped itself.
        ASSERT_TRUE(out.contains(QStringLiteral("KILLPOINT"))) << out.toStdString() << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        EXPECT_EQ(snapshot(*e.c), before);
        // The vouchers are still there to post, and post in full.
        ASSERT_TRUE(e.post(1));
        // 100 + 250 + 70 = 420, read in month 12 although only month 1 was posted: the balance is
        // carried through the later months.
        EXPECT_EQ(e.sum(QStringLiteral("8821"), 12).me, Y(420));
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook = 1")), 6);
    }
}

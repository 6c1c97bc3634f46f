// A workstation killed while it holds the transfer functions: the definition and generation
// tasks, its generated-voucher table and a voucher number it reserved. The next login at another
// workstation finds none of it left and runs the functions.
#include "TransferFixture.h"
#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/gen/VouchTemp.h"
#include "periodend/transfer/gen/ZdyGenerate.h"
#include "platform/db/WorkTable.h"
#include "platform/login/TaskRegistry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

// Saves transfer 0001 with a debit line on 4103 and a credit line on 1001. Both the child and the
// later login generate from this id, so it has to be stored before either of them runs.
void defineOne(DbConnection& c)
{
    CustomTransfer t;
    t.tranId = QStringLiteral("0001");
    t.text = QStringLiteral("转账0001");
    t.sign = QStringLiteral("记");
    for (const auto& [code, debit, formula] : {std::tuple{"4103", true, "1"}, std::tuple{"1001", false, "CE()"}}) {
        CustomLine l;
        l.code = QString::fromLatin1(code);
        l.debit = debit;
        l.formula = QString::fromLatin1(formula);
        l.digest = QStringLiteral("结转");
        t.lines << l;
    }
    saveCustomTransfer(c, t);
}

// The part after the first dot is looked up, so "tempdb.X" is searched as "X" in tempdb's table
// list, ignoring case.
bool hasWorkTable(DbConnection& c, const QString& qualified)
{
    return c.tables(QStringLiteral("tempdb")).contains(qualified.section(QLatin1Char('.'), 1), Qt::CaseInsensitive);
}

// Expects the system database connection, not the account set's, and counts the station's tasks
// whatever their function.
int tasksOf(DbConnection& sys, const QString& station)
{
    return sys.scalar(QStringLiteral("SELECT count(*) FROM gl_task WHERE cstation = ?"), {station}).toInt();
}

} // namespace

// Body of the holding process; does nothing in a normal run.
TEST(TransferChild, Run)
{
    // Whichever variable is set also selects the backend to log in to. With neither set the test
    // skips, so a full run never reaches the endless loop below.
    const QString pg = qEnvironmentVariable("GL_TRANSFER_CHILD_PG"), data = qEnvironmentVariable("GL_TRANSFER_CHILD_DATA");
    if (pg.isEmpty() && data.isEmpty()) GTEST_SKIP() << "helper process only";
    // Answers every message with Yes, as nobody is there to close a box in the child.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    auto lo = loginDemo(pg.isEmpty() ? DbSettings::sqlite(data) : DbSettings::postgres(pg), QStringLiteral("2026-03-31"));
    ASSERT_TRUE(lo);
    SysObject sys;
    sys.Init(*lo);
    ASSERT_TRUE(lo->TaskExec(QStringLiteral("GL1501"), taskBegin));
    ASSERT_TRUE(lo->TaskExec(QStringLiteral("GL1502"), taskBegin));
    ZdyGenerator g(sys, lo.get(), 3, false);
    ASSERT_EQ(g.run({QStringLiteral("0001")}, QStringLiteral("3")).vouchers, 1);
    ASSERT_GT(sys.NextVouchNo(3, QStringLiteral("记"), true), 0);
    // Printed only once everything is held, so the parent may inspect as soon as it reads this
    // line. std::endl flushes it; left in the buffer, it would not reach the pipe while the loop
    // sleeps.
    std::cout << "READY " << sys.StationId().toStdString() << std::endl;
    // Never returns, so no destructor or task end can release anything before the kill.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(TransferStations, AKilledHolderLeavesNothingBehindForTheNextLogin)
{
    TransferEnv e(false);
    defineOne(*e.c);
    // The fixture's own session ends first, leaving the child as the holder; e.c and e.db stay in
    // use below.
    e.lo->ShutDown();
    e.lo.reset();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (e.db.settings().backend == Backend::PostgreSQL) env.insert(QStringLiteral("GL_TRANSFER_CHILD_PG"), e.db.settings().pgConnInfo);
    else env.insert(QStringLiteral("GL_TRANSFER_CHILD_DATA"), e.db.settings().dataDir);
    child.setProcessEnvironment(env);
    // Starts this same test binary again, limited to the holding test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TransferChild.Run")});
    QString station;
    QByteArray out;
    // Output may arrive in pieces, so it accumulates until the READY line is complete with its
    // newline. The loop gives up when 60 seconds pass without new output or the child exits.
    while (station.isEmpty() && child.waitForReadyRead(60000)) {
        out += child.readAllStandardOutput();
        const int i = out.indexOf("READY ");
        // For "READY WS1\n" at i = 0 the newline is at 9, so mid(6, 3) gives "WS1".
        if (i >= 0 && out.indexOf('\n', i) > 0) station = QString::fromLatin1(out.mid(i + 6, out.indexOf('\n', i) - i - 6)).trimmed();
    }
    ASSERT_FALSE(station.isEmpty()) << out.toStdString() << child.readAllStandardError().toStdString();
    auto sysDb = e.db.system();
    const QString table = QStringLiteral("tempdb.") + workTableName(QStringLiteral("VouchTemp"), station);
    // While it lives it holds both tasks, its table and a reservation.
    EXPECT_EQ(tasksOf(*sysDb, station), 2);
    EXPECT_TRUE(hasWorkTable(*e.c, table));
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {station}).toInt(), 1);

    ::kill(pid_t(child.processId()), SIGKILL);
    // Waits for the process to be really gone before the next login looks for its remains.
    child.waitForFinished(10000);

    // The next login at another workstation: nothing of the dead one is left.
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    auto lo = loginDemo(e.db.settings(), QStringLiteral("2026-03-31"));
    ASSERT_TRUE(lo);
    SysObject sys;
    sys.Init(*lo);
    // With equal stations the zero counts below could not tell the dead session's rows from the
    // new one's.
    ASSERT_NE(sys.StationId(), station);
    EXPECT_EQ(tasksOf(*sysDb, station), 0);
    EXPECT_FALSE(hasWorkTable(*e.c, table));
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {station}).toInt(), 0);
    // And it runs the functions: the definition, the generation, and the number the dead one
    // had reserved is free again.
    EXPECT_TRUE(lo->TaskExec(QStringLiteral("GL1501"), taskBegin)) << lo->ErrDescription().toStdString();
    EXPECT_TRUE(lo->TaskExec(QStringLiteral("GL1502"), taskBegin)) << lo->ErrDescription().toStdString();
    ZdyGenerator g(sys, lo.get(), 3, false);
    EXPECT_EQ(g.run({QStringLiteral("0001")}, QStringLiteral("3")).vouchers, 1) << shownTexts().join('|').toStdString();
    // A reservation left behind would push this number above 1.
    EXPECT_EQ(sys.NextVouchNo(3, QStringLiteral("记"), true), 1);
    EXPECT_TRUE(lo->TaskExec(QStringLiteral("GL1502"), taskEnd));
    EXPECT_TRUE(lo->TaskExec(QStringLiteral("GL1501"), taskEnd));
    lo->ShutDown();
    ui::clearMessageScript();
}

// Two stations posting the same month at once: every line is posted once, the balances are the
// posted lines' sums, and the station that finds nothing left says so.
#include "PostingFixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <iostream>
#include <memory>
#include <string>

using namespace gl;
using namespace gl::test;
using namespace std::chrono_literals;

namespace {

const char* kRaceDataVar = "GL_POSTING_RACE_DATA";
const char* kRacePgVar = "GL_POSTING_RACE_PG";

void raceVoucher(PostingEnv& e, int ino, double amount, const char* cus)
{
    Line l;
    l.ino = ino; l.inid = 1; l.ccode = QStringLiteral("883101"); l.md = Y(amount); l.ccus = QString::fromLatin1(cus); e.line(l);
    l = Line(); l.ino = ino; l.inid = 2; l.ccode = QStringLiteral("8832"); l.mc = Y(amount); e.line(l);
}

// A posting station in a process of its own: selects month 1, says so, runs when told and
// prints what the run reported.
std::unique_ptr<QProcess> startStation(const DbSettings& s)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (s.backend == Backend::PostgreSQL) env.insert(QString::fromLatin1(kRacePgVar), s.pgConnInfo);
    else env.insert(QString::fromLatin1(kRaceDataVar), s.dataDir);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PostingRace.Station")});
    return p;
}

// The station's output up to and with the line that begins with word.
QString waitFor(QProcess& p, const char* word)
{
    QByteArray out;
    for (;;) {
        const int i = out.indexOf(word);
        if (i >= 0 && out.indexOf('\n', i) > 0) return QString::fromUtf8(out.mid(i, out.indexOf('\n', i) - i));
        if (!p.waitForReadyRead(60000)) {
            ADD_FAILURE() << "no " << word << ": " << out.toStdString() << p.readAllStandardError().toStdString();
            return {};
        }
        out += p.readAllStandardOutput();
    }
}

} // namespace

// Runs only as a station of the test below.
TEST(PostingRace, Station)
{
    const QString data = qEnvironmentVariable(kRaceDataVar), pg = qEnvironmentVariable(kRacePgVar);
    if (data.isEmpty() && pg.isEmpty()) GTEST_SKIP() << "runs as a station process only";
    const DbSettings s = pg.isEmpty() ? DbSettings::sqlite(data) : DbSettings::postgres(pg);
    auto c = DbConnection::openCompany(s, QStringLiteral("001"), 2026);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    periodend::JzPosting jp(c, QStringLiteral("记账人"), {});
    ASSERT_TRUE(jp.JzSelect(1, {}));
    std::cout << "SELECTED" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    ui::clearShownMessages();
    const bool posted = jp.JzRun(1);
    QStringList shown;
    for (const ui::ShownMessage& m : ui::shownMessages()) shown << m.text;
    std::cout << "RESULT " << (posted ? 1 : 0) << ' ' << shown.join(QLatin1Char('|')).toStdString() << std::endl;
}

// Both stations selected the month's three vouchers before either ran. Behind a line held by a
// third session both runs wait; once it is let go one posts and the other finds every line
// posted. One after the other, the second finds the same.
TEST(PostingRace, TwoRunsOfOneMonthPostEachLineOnce)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "both waiting behind a held line" : "one after the other");
        PostingEnv e;
        e.code(QStringLiteral("8831"), 1, false);
        e.code(QStringLiteral("883101"), 2, true, {}, {}, true);
        e.code(QStringLiteral("8832"), 1, true);
        raceVoucher(e, 1, 100, "001");
        raceVoucher(e, 2, 250, "001");
        raceVoucher(e, 3, 70.25, "002");

        std::unique_ptr<QProcess> st[2];
        for (auto& p : st) {
            p = startStation(e.db.settings());
            ASSERT_FALSE(waitFor(*p, "SELECTED").isEmpty());
        }
        QString result[2];
        if (held) {
            // Another station edits a line of voucher 2 and has not saved yet.
            DbConnectionPtr third = e.db.company();
            third->BeginTrans();
            third->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = 1 AND ino_id = 2 AND inid = 1"),
                           {QStringLiteral("改过的摘要")});
            for (auto& p : st) {
                p->write("go\n");
                p->waitForBytesWritten(10000);
            }
            untilSessionsWait(*e.c, 2, 1s);
            third->CommitTrans();
            for (int i = 0; i < 2; ++i) result[i] = waitFor(*st[i], "RESULT");
        } else {
            for (int i = 0; i < 2; ++i) {
                st[i]->write("go\n");
                result[i] = waitFor(*st[i], "RESULT");
            }
        }
        for (auto& p : st) p->waitForFinished(60000);

        // One run posted, the other told that nothing was left: no second "记账完毕！".
        const QString done = QStringLiteral("RESULT 1 记账完毕！");
        const QString none = QStringLiteral("RESULT 0 无可记账凭证！");
        EXPECT_TRUE((result[0] == done && result[1] == none) || (result[0] == none && result[1] == done))
            << result[0].toStdString() << " / " << result[1].toStdString();
        if (!held) {
            EXPECT_EQ(result[1], none);
        }

        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 1 AND ibook = 1 AND cbook = ?"),
                          {QStringLiteral("记账人")}), 6);
        if (held) {
            EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE cdigest = ?"), {QStringLiteral("改过的摘要")}), 1);
        }
        // The balances are the sums of the posted lines, once.
        for (const char* code : {"8831", "883101", "8832"}) {
            const BalRow b = e.sum(QString::fromLatin1(code), 1);
            EXPECT_EQ(b.md, Y(code[3] == '1' ? 420.25 : 0)) << code;
            EXPECT_EQ(b.mc, Y(code[3] == '2' ? 420.25 : 0)) << code;
            EXPECT_EQ(e.sum(QString::fromLatin1(code), 12).me, Y(420.25)) << code;
        }
        EXPECT_EQ(e.ass(QStringLiteral("883101"), QStringLiteral("ccus_id = ?"), {QStringLiteral("001")}, 1).md, Y(350));
        EXPECT_EQ(e.ass(QStringLiteral("883101"), QStringLiteral("ccus_id = ?"), {QStringLiteral("002")}, 1).md, Y(70.25));
        // The record of the last run lists the vouchers posted.
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM gl_mpostcond WHERE iperiod = 1")), 3);
    }
}

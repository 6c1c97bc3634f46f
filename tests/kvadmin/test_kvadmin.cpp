// kvadmin run as a process, as scripts and other checks run it.
#include "TestDb.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/ConnInfo.h"
#include "platform/login/PasswordHash.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace gl;
using gl::test::TestDb;

namespace {

// The code stays -1 when the pipe cannot be set up, the program does not start or it ends by a
// signal, so it cannot be mistaken for kvadmin's own 0 (done), 1 (refused) or 2 (wrong usage).
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

QString kvadminPath()
{
    // GL_KVADMIN, when set, names the program to run and takes precedence over the path worked out
    // from the test's own folder.
    const QString p = qEnvironmentVariable("GL_KVADMIN");
    if (!p.isEmpty()) return p;
    // The build puts kvadmin one folder above the test programs.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../kvadmin");
}

// Runs kvadmin; stdinText (when given) is fed through a pipe whose read end the child
// gets as a numbered descriptor, announced with --password-fd.
Outcome kvadmin(const QStringList& args, const QByteArray* password = nullptr)
{
    QStringList a = args;
    int fds[2] = {-1, -1};
    if (password) {
        if (::pipe(fds) != 0) return {};
        // The password is written before the child exists, so it has to fit in the pipe's buffer;
        // with no reader yet, a larger one would block here. Closing the write end before the
        // start keeps the child from inheriting it, so the child sees end of file after the last
        // byte.
        if (::write(fds[1], password->constData(), size_t(password->size())) != password->size()) return {};
        ::close(fds[1]);
        // pipe() leaves its descriptors open across exec, so the number seen here is valid in the
        // child too.
        a << QStringLiteral("--password-fd") << QString::number(fds[0]);
    }
    QProcess p;
    p.setProgram(kvadminPath());
    p.setArguments(a);
    // No controlling terminal: a password prompt must fail instead of waiting.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted()) return {-1, {}, QStringLiteral("cannot start ") + kvadminPath()};
    p.waitForFinished(600000);
    // The parent's read end has to stay open until the child has been started, because the child
    // gets its copy from it. Without a password fds[0] is still -1 and nothing is closed.
    if (fds[0] >= 0) ::close(fds[0]);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Arguments for account set 001 of 2026 in the given test's database. The list comes back by
// value, so a test can append options such as --start-month to it.
QStringList createArgs(const TestDb& db, bool demo)
{
    QStringList a = {QStringLiteral("create")};
    a << db.cliArgs() << QStringLiteral("--acc") << QStringLiteral("001") << QStringLiteral("--year") << QStringLiteral("2026")
      << QStringLiteral("--name") << QStringLiteral("演示账套");
    if (demo) a << QStringLiteral("--demo");
    return a;
}

// A digest of the voucher rows, for comparing two runs.
QByteArray voucherDigest(DbConnection& c)
{
    // ORDER BY fixes the row order, since equal data read in another order would give another
    // digest. The columns are those that both runs have to agree on.
    QCryptographicHash h(QCryptographicHash::Sha256);
    auto q = c.query(QStringLiteral("SELECT iperiod, csign, ino_id, inid, dbill_date, ccode, md, mc, md_f, mc_f, cdigest, "
                                    "cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class FROM GL_accvouch "
                                    "ORDER BY iperiod, csign, ino_id, inid"));
    while (q.next()) {
        // The bound 17 is the number of columns in the SELECT and has to change with it. The '|'
        // after each value keeps neighbours apart: "1" and "23" give 1|23|, while "12" and "3"
        // give 12|3|.
        for (int i = 0; i < 17; ++i) h.addData(q.value(i).toString().toUtf8() + '|');
        h.addData("\n");
    }
    return h.result();
}

} // namespace

TEST(Kvadmin, CreateRefusesSecondRunAndBadCommandLines)
{
    TestDb db;
    Outcome r = kvadmin(createArgs(db, true));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(db.company()->tableExists(QStringLiteral("GL_accvouch")));

    // The second run leaves out --demo on purpose: bDemo still being 1 afterwards shows that the
    // refused run did not overwrite the row of the first.
    r = kvadmin(createArgs(db, false));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已经存在"))) << r.err.toStdString();
    EXPECT_EQ(db.system()->scalar(QStringLiteral("SELECT bDemo FROM ua_account WHERE cAcc_Id = '001'")).toInt(), 1);
    // The set was created without --trade-kind, which leaves iTradeKind at 0.
    EXPECT_EQ(db.system()->scalar(QStringLiteral("SELECT iTradeKind FROM ua_account WHERE cAcc_Id = '001'")).toInt(), 0);

    // The industry kind is kept with a new set; a negative one is refused.
    QStringList kind = QStringList{"create"} + db.cliArgs() + QStringList{"--acc", "002", "--year", "2026", "--name", "事业单位", "--trade-kind", "31"};
    ASSERT_EQ(kvadmin(kind).code, 0);
    EXPECT_EQ(db.system()->scalar(QStringLiteral("SELECT iTradeKind FROM ua_account WHERE cAcc_Id = '002'")).toInt(), 31);
    kind = QStringList{"create"} + db.cliArgs() + QStringList{"--acc", "003", "--year", "2026", "--name", "x", "--trade-kind", "-1"};
    EXPECT_NE(kvadmin(kind).code, 0);
    EXPECT_EQ(db.system()->scalar(QStringLiteral("SELECT count(*) FROM ua_account WHERE cAcc_Id = '003'")).toInt(), 0);

    // Each row is a mistake in the command line itself: no verb, an unknown verb or option, a
    // missing or non-numeric value, or --data together with --pg. These end with code 2 and the
    // usage text on stderr, unlike the code 1 of a well-formed request that is refused.
    const QList<QStringList> usage = {
        {},
        {"frobnicate"},
        {"create", "--acc", "002", "--year", "2026"},                                   // no name
        {"create", "--acc", "002", "--year", "abc", "--name", "x"},
        {"create", "--acc", "002", "--year", "2026", "--name", "x", "--colour", "red"},
        {"create", "--data", "/tmp/a", "--pg", "dbname=x", "--acc", "002", "--year", "2026", "--name", "x"},
        {"user", "remove", "--acc", "001"},
        {"user", "add", "--acc", "001", "--user", "u", "--name", "n", "--password", "secret"},
        {"vouchers", "--acc", "001", "--year", "2026", "--count", "10"},                // no seed
    };
    for (const QStringList& a : usage) {
        r = kvadmin(a);
        EXPECT_EQ(r.code, 2) << a.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("kvadmin create"))) << a.join(' ').toStdString();
    }
    // A password on the command line is refused before anything is written.
    EXPECT_EQ(db.system()->scalar(QStringLiteral("SELECT count(*) FROM UA_User WHERE cUser_Id = 'u'")).toInt(), 0);
}

TEST(Kvadmin, UserPasswordsComeThroughADescriptorAndAreStoredHashed)
{
    TestDb db;
    QStringList create = createArgs(db, false);
    ASSERT_EQ(kvadmin(create).code, 0);

    const QStringList add = QStringList{"user", "add"} + db.cliArgs()
        + QStringList{"--acc", "001", "--user", "li", "--name", "李会计", "--supervisor"};
    // The line end is not part of the password, so a lone "\n" counts as empty. The set was
    // created without --demo, and there an empty password is refused.
    const QByteArray empty = "\n";
    Outcome r = kvadmin(add, &empty);
    EXPECT_EQ(r.code, 1) << "empty password accepted outside a demo set";

    // The blank, the non-ASCII letter, the quote and the "--;" check that the text reaches the
    // hash unchanged and is not taken as SQL. Only the final line break is dropped, as the
    // verifyPassword call below shows.
    const QByteArray pw = "Pa55 wörd'--;\n";
    r = kvadmin(add, &pw);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto sys = db.system();
    const QString hash = sys->scalar(QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = 'li'")).toString();
    // An Argon2 hash in its usual text form starts with the variant's name, so the prefix tells
    // which algorithm was used.
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("Pa55 wörd'--;")));
    EXPECT_FALSE(hash.contains(QLatin1String("Pa55")));
    // --supervisor shows up as an 'admin' row in UA_Holdauth; an operator added without it has
    // only a GL row.
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM UA_Holdauth WHERE cUser_Id = 'li' AND cAuth_Id = 'admin'")).toInt(), 1);

    const QStringList passwd = QStringList{"user", "passwd"} + db.cliArgs() + QStringList{"--acc", "001", "--user", "li"};
    // No line break this time: end of file ends the password just as well.
    const QByteArray next = "另一个口令";
    r = kvadmin(passwd, &next);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(verifyPassword(sys->scalar(QStringLiteral("SELECT cPassHash FROM UA_User WHERE cUser_Id = 'li'")).toString(),
                               QStringLiteral("另一个口令")));
    // Without a terminal and without --password-fd there is no password to read.
    r = kvadmin(passwd);
    // kvadmin() starts the child in a session of its own, so a prompt finds no terminal and the
    // run fails instead of hanging.
    EXPECT_NE(r.code, 0);
    // A descriptor that is not open is refused.
    r = kvadmin(passwd + QStringList{"--password-fd", "97"});
    EXPECT_NE(r.code, 0);
}

TEST(Kvadmin, AccountSetsAndOperatorIdsAreCheckedAsAWholeText)
{
    TestDb db;
    ASSERT_EQ(kvadmin(createArgs(db, false)).code, 0);
    struct Case {
        QStringList args;
        int code;
    };
    auto create = [&](const QString& acc) {
        return QStringList{"create"} + db.cliArgs() + QStringList{"--acc", acc, "--year", "2026", "--name", "x"};
    };
    auto addUser = [&](const QString& id) {
        return QStringList{"user", "add"} + db.cliArgs() + QStringList{"--acc", "001", "--user", id, "--name", "n"};
    };
    // An account set id is exactly three characters, so "02" and "0022" fail. The ids with a line
    // break catch a pattern that ends in $, which also matches just before a final newline. Plain
    // "bob" comes last and shows that the same call works with a good id.
    const QList<Case> cases{
        {create(QStringLiteral("002\n")), 1}, {create(QStringLiteral("\n002")), 1}, {create(QStringLiteral("02")), 1},
        {create(QStringLiteral("0022")), 1},   {addUser(QStringLiteral("bob\n")), 1}, {addUser(QStringLiteral("bob\n\n")), 1},
        {addUser(QStringLiteral("bo b")), 1},  {addUser(QStringLiteral("bob")), 0},
    };
    const QByteArray pw = "pw-bob\n";
    for (const Case& c : cases) {
        // Only the user commands get a password; create runs without --password-fd.
        const Outcome r = kvadmin(c.args, c.args[0] == QLatin1String("user") ? &pw : nullptr);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    }
    auto sys = db.system();
    // Just 001 from the first create is left, so none of the four refused ids was registered.
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM ua_account")).toInt(), 1);
    // The pattern 'bo%' would also find "bo b" and "bob" with line breaks, so a count of 1 means
    // that only the good id was stored.
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM UA_User WHERE cUser_Id LIKE 'bo%'")).toInt(), 1);
    // With SQLite the sets live as files in dataDir, where a refused id could still leave a file
    // behind. Other backends have no such folder to look at.
    if (db.settings().backend == Backend::SQLite) {
        for (const QString& f : QDir(db.settings().dataDir).entryList(QDir::Files))
            EXPECT_FALSE(f.contains(QLatin1Char('\n'))) << f.toStdString();
    }
}

TEST(Kvadmin, PasswordsInAConnectionTextAreRefusedAndMasked)
{
    // Masking follows libpq: quoted values with \' and \\ escapes, blanks around '='.
    struct Mask {
        const char* in;
        const char* out;
    };
    // Each row pairs a connection text with its masked form. In the second, \' does not close the
    // value, so Tail-secret is masked with the rest; an open quote masks to the end. In "host=h
    // junk password=x" the word without '=' cannot be parsed, and everything from it on becomes
    // ***. A password=x inside a quoted dbname is data and stays.
    const Mask masks[] = {
        {"host=h password=abc dbname=d", "host=h password=*** dbname=d"},
        {"password='ab\\'Tail-secret' dbname=d", "password=*** dbname=d"},
        {"password = 'a b\\\\' user=u", "password = *** user=u"},
        {"password=ab\\ cd user=u", "password=*** user=u"},
        {"user=u password='open quote rest", "user=u password=***"},
        {"host=h junk password=x", "host=h ***"},
        {"dbname='password=x' user=u", "dbname='password=x' user=u"},
        {"postgresql://u:sec%40ret@h:5432/d?sslmode=disable&password=p2", "postgresql://u:***@h:5432/d?sslmode=disable&password=***"},
        {"postgresql://u@h/d", "postgresql://u@h/d"},
    };
    for (const Mask& m : masks) {
        EXPECT_EQ(maskConnInfo(QString::fromUtf8(m.in)), QString::fromUtf8(m.out)) << m.in;
        // The expected answer is derived from the table: a text has a password exactly when
        // masking changes it. A new row without a password therefore needs the same text in both
        // columns. Wrapping one side in QByteArray compares contents, not pointers.
        EXPECT_EQ(connInfoHasPassword(QString::fromUtf8(m.in)), QByteArray(m.in) != m.out) << m.in;
    }
    EXPECT_EQ(DbSettings::postgres(QStringLiteral("host=h password='x\\'y'")).describe(), QStringLiteral("postgresql:host=h password=***"));

    // kvadmin (like Tovrel) takes none on its command line.
    for (const char* pg : {"host=/nowhere password='ab\\'Tail-secret'", "postgresql://u:Tail-secret@h/d"}) {
        const Outcome r = kvadmin({"create", "--pg", QString::fromUtf8(pg), "--acc", "002", "--year", "2026", "--name", "x"});
        EXPECT_EQ(r.code, 2) << pg;
        // The message points to PGPASSWORD, the environment variable libpq reads, as the way to
        // pass a password.
        EXPECT_TRUE(r.err.contains(QLatin1String("PGPASSWORD"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("Tail-secret"))) << r.err.toStdString();
    }
}

TEST(Kvadmin, VouchersAreBalancedAndRepeatableForASeed)
{
    // Two separate databases get the same set and seed, so equal digests mean that the result
    // depends on the arguments and not on the database it was written to.
    TestDb a;
    TestDb b;
    ASSERT_EQ(kvadmin(createArgs(a, true)).code, 0);
    ASSERT_EQ(kvadmin(createArgs(b, true)).code, 0);
    auto vouchers = [](const TestDb& db, const char* seed) {
        return kvadmin(QStringList{"vouchers"} + db.cliArgs()
                       + QStringList{"--acc", "001", "--year", "2026", "--count", "300", "--seed", seed});
    };
    Outcome r = vouchers(a, "17");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(vouchers(b, "17").code, 0);

    auto ca = a.company();
    // Period and number are packed into one key: period 3, number 25 gives 300025. Numbers stay
    // below 100000, so periods cannot run into each other. The type csign is not in the key, so
    // the count reaches 300 only if no two types share a number within a period.
    EXPECT_EQ(ca->scalar(QStringLiteral("SELECT count(DISTINCT iperiod * 100000 + ino_id) FROM GL_accvouch")).toInt(), 300);
    // The inner query lists the vouchers that break a rule: md and mc totals that differ, fewer
    // than two lines or more than eight. An expected count of 0 means that every voucher keeps
    // them.
    EXPECT_EQ(ca->scalar(QStringLiteral("SELECT count(*) FROM (SELECT iperiod, csign, ino_id FROM GL_accvouch "
                                        "GROUP BY iperiod, csign, ino_id HAVING SUM(md) <> SUM(mc) OR count(*) < 2 "
                                        "OR count(*) > 8) v")).toInt(), 0);
    EXPECT_EQ(ca->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ibook <> 0 OR cbook IS NOT NULL OR ccheck IS NOT NULL")).toInt(), 0);
    EXPECT_GT(ca->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccus_id IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(voucherDigest(*ca), voucherDigest(*b.company()));

    // Another seed gives other vouchers.
    TestDb c;
    ASSERT_EQ(kvadmin(createArgs(c, true)).code, 0);
    ASSERT_EQ(vouchers(c, "18").code, 0);
    EXPECT_NE(voucherDigest(*ca), voucherDigest(*c.company()));
}

// A set put into use in April has January to March closed from its creation, as book clearing
// leaves them, and the sample vouchers fall in April to December; a further year of the set
// starts in January.
TEST(Kvadmin, StartMonthClosesTheMonthsBeforeItAndSampleVouchersFollowIt)
{
    TestDb db;
    const Outcome made = kvadmin(createArgs(db, true) << QStringLiteral("--start-month") << QStringLiteral("4"));
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // The same --start-month 4 is given for 2027, yet closed() has to come back empty for that
    // year: the start month applies to the set's first year only.
    const Outcome next = kvadmin(QStringList{"create"} + db.cliArgs()
                                 + QStringList{"--acc", "001", "--year", "2027", "--name", "演示账套", "--start-month", "4"});
    ASSERT_EQ(next.code, 0) << next.err.toStdString();
    const auto closed = [](DbConnection& c) {
        QList<int> months;
        // q.next() in the condition moves to the next row, so the loop has no step of its own.
        for (auto q = c.query(QStringLiteral("SELECT iperiod FROM GL_mend WHERE bflag = 1 ORDER BY iperiod")); q.next();)
            months << q.integer("iperiod");
        return months;
    };
    auto c = db.company();
    EXPECT_EQ(closed(*c), (QList<int>{1, 2, 3}));
    EXPECT_EQ(closed(*db.company(QStringLiteral("001"), 2027)), QList<int>{});

    const Outcome r = kvadmin(QStringList{"vouchers"} + db.cliArgs()
                              + QStringList{"--acc", "001", "--year", "2026", "--count", "90", "--seed", "5"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(DISTINCT iperiod * 100000 + ino_id) FROM GL_accvouch")).toInt(), 90);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT min(iperiod) FROM GL_accvouch")).toInt(), 4);
    // April to December are nine periods, and 90 vouchers have to reach all of them, not just stay
    // out of the first three.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(DISTINCT iperiod) FROM GL_accvouch")).toInt(), 9);
    // The bill date is checked apart from iperiod, as a voucher could carry period 4 and still be
    // dated in March.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE dbill_date < ?"), {QDate(2026, 4, 1)}).toInt(), 0);
}

// One voucher type numbers at most 32767 vouchers a period: a larger count is refused with
// exit code 1 and a message before anything is written.
TEST(Kvadmin, VoucherCountBeyondOneTypesNumbersIsRefusedBeforeWriting)
{
    TestDb db;
    ASSERT_EQ(kvadmin(createArgs(db, true)).code, 0);
    auto vouchers = [&](const char* count) {
        return kvadmin(QStringList{"vouchers"} + db.cliArgs()
                       + QStringList{"--acc", "001", "--year", "2026", "--count", count, "--seed", "3"});
    };
    // 24 vouchers over twelve periods put two into each, which is what the second case below
    // relies on.
    ASSERT_EQ(vouchers("24").code, 0);
    auto c = db.company();
    const QString lines = QStringLiteral("SELECT count(*) FROM GL_accvouch");
    // This ap_cancelno row holds a number kept for GL vouchers. Comparing it as well as the line
    // count shows that a refused run does not move it forward either.
    const QString clue = QStringLiteral("SELECT inum FROM ap_cancelno WHERE ctype = 'PZ' AND cflag = 'GL'");
    const int linesBefore = c->scalar(lines).toInt();
    const qint64 clueBefore = c->scalar(clue).toLongLong();

    // The two cases meet different limits. 600000 exceeds 12 × 32767 = 393204, the most for the
    // whole year. 393204 passes that limit but adds 32767 to each period; with the two already
    // there period 1 would need 32769, so the message names that period.
    const struct {
        const char* count;
        const char* says;
    } cases[] = {
        {"600000", "第 1 至 12 期最多 393204 张"},
        // Exactly twelve periods' worth, but two vouchers a period are there already.
        {"393204", "第 1 期凭证类别"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.count);
        const Outcome r = vouchers(k.count);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("凭证张数太多"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.says))) << r.err.toStdString();
        // Checked after each case against the counts taken before the loop, so a partial write by
        // either run would show.
        EXPECT_EQ(c->scalar(lines).toInt(), linesBefore);
        EXPECT_EQ(c->scalar(clue).toLongLong(), clueBefore);
    }
}

// An operator added without --supervisor still holds the whole GL right (not the supervisor's),
// and --help says so.
TEST(Kvadmin, UserAddWithoutSupervisorGrantsTheWholeLedgerAsHelpSays)
{
    // Help is a successful run: code 0 and the text on stdout, whereas usage errors print to
    // stderr with code 2.
    const Outcome help = kvadmin({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("user add 总是给操作员整个总账(GL)权限: 不给 --supervisor 也可使用总账的全部功能")))
        << help.out.toStdString();

    TestDb db;
    ASSERT_EQ(kvadmin(createArgs(db, false)).code, 0);
    const QByteArray pw = "clerk-pass\n";
    const Outcome r = kvadmin(QStringList{"user", "add"} + db.cliArgs() + QStringList{"--acc", "001", "--user", "wang", "--name", "王出纳"}, &pw);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto sys = db.system();
    QStringList rights;
    for (auto q = sys->query(QStringLiteral("SELECT iYear, cAuth_Id FROM UA_Holdauth WHERE cUser_Id = 'wang' ORDER BY iYear, cAuth_Id"));
         q.next();)
        rights << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // The whole list is compared, so an extra 'admin' row or a right for another year would fail
    // as well as a missing GL row.
    EXPECT_EQ(rights, QStringList{QStringLiteral("2026 GL")});
    // Adding an ordinary operator leaves the set without a master: cAcc_Master stays empty.
    EXPECT_TRUE(sys->scalar(QStringLiteral("SELECT cAcc_Master FROM ua_account WHERE cAcc_Id = '001'")).toString().isEmpty());
}

// Rights an administrator grants and revokes with kvadmin, checked as the program checks them:
// function rights by the login object's task check, data rights by DataAuth, amount rights by
// the voucher's amount check. Each is refused before the grant, allowed after it and refused
// again after the revoke.
#include "../voucher/VoucherFixture.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Rights.h"
#include "platform/session/DataAuth.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace gl;
using gl::test::Station;
using gl::test::TestDb;

namespace {

struct KvRun {
    int code = -1;
    QString err;
    QString out;
};

// kvadmin with the test's databases; a new operator's empty password comes on stdin's pipe.
KvRun kvadmin(const TestDb& db, QStringList args, bool password = false)
{
    const QString verbs = args.takeFirst();
    QStringList a = verbs.split(QLatin1Char(' '));
    a << db.cliArgs() << QStringLiteral("--acc") << QStringLiteral("001") << args;
    QProcess p;
    p.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../kvadmin"));
    if (password) {
        a << QStringLiteral("--password-fd") << QStringLiteral("0");
        p.setInputChannelMode(QProcess::ManagedInputChannel);
    }
    p.setArguments(a);
    p.start();
    if (!p.waitForStarted()) return {};
    if (password) {
        p.write("\n");
        p.closeWriteChannel();
    }
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

void addUser(const TestDb& db, const char* id, const char* name)
{
    const KvRun r = kvadmin(db, {"user add", "--user", id, "--name", name}, true);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
}

QStringList rightsOf(const TestDb& db, const char* user)
{
    return schema::functionRightsOf(db.settings(), QStringLiteral("001"), QString::fromLatin1(user), 2026);
}

} // namespace

TEST(GrantedRights, FunctionRightsByIdAndGroup)
{
    TestDb db;
    db.createAccountSet();
    addUser(db, "maker", "制单员");
    Station st(db.settings(), QStringLiteral("maker"));
    auto allowed = [&](const char* id) {
        const bool ok = st.login->TaskExec(QString::fromLatin1(id), taskCheck);
        st.login->ClearError();
        return ok;
    };

    // A maker who may not post: 记账 and its undoing go, every other function stays.
    ASSERT_TRUE(allowed("GL0208"));
    KvRun r = kvadmin(db, {"right revoke", "--user", "maker", "--function", "GL0208,GL0209"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(allowed("GL0208"));
    EXPECT_FALSE(st.login->TaskExec(QStringLiteral("GL0209"), taskCheck));
    EXPECT_EQ(st.login->ErrNumber(), int(leNoRight));
    st.login->ClearError();
    for (const char* id : {"GL0201", "GL0204", "GL0305", "GL1512", "GL0401"}) EXPECT_TRUE(allowed(id)) << id;
    for (const char* id : {"GL020801", "GL02"}) EXPECT_FALSE(allowed(id)) << id;

    // Granted back, the split right is whole again.
    r = kvadmin(db, {"right grant", "--user", "maker", "--function", "GL0208,gl0209"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(allowed("GL0208"));
    EXPECT_EQ(rightsOf(db, "maker"), QStringList{QStringLiteral("GL")});

    // A group: the vouchers go as a whole, a narrower right inside it is granted alone.
    ASSERT_EQ(kvadmin(db, {"right revoke", "--user", "maker", "--function", "GL02"}).code, 0);
    for (const char* id : {"GL0201", "GL0204", "GL0208", "GL1803"}) EXPECT_EQ(allowed(id), QByteArray(id) == "GL1803") << id;
    EXPECT_TRUE(allowed("GL0305"));
    ASSERT_EQ(kvadmin(db, {"right grant", "--user", "maker", "--function", "GL0201", "--year", "2026"}).code, 0);
    EXPECT_TRUE(allowed("GL0201"));
    EXPECT_FALSE(allowed("GL0204"));
    // Revoking what is not held changes nothing; granting what a group holds adds no row.
    const QStringList before = rightsOf(db, "maker");
    EXPECT_EQ(kvadmin(db, {"right revoke", "--user", "maker", "--function", "GL0204"}).code, 0);
    EXPECT_EQ(kvadmin(db, {"right grant", "--user", "maker", "--function", "GL030501"}).code, 0);
    EXPECT_EQ(rightsOf(db, "maker"), before);

    // Bad ids, unknown operators and years are refused with nothing written.
    struct Bad {
        QStringList args;
        int code;
    };
    const QList<Bad> bad{
        {{"right grant", "--user", "maker", "--function", "GL02X"}, 1},
        {{"right grant", "--user", "maker", "--function", "admin"}, 1},
        {{"right grant", "--user", "maker", "--function", "GL0204,%"}, 1},
        {{"right grant", "--user", "nobody", "--function", "GL0204"}, 1},
        {{"right grant", "--user", "maker", "--function", "GL0204", "--year", "2031"}, 1},
        {{"right grant", "--user", "maker"}, 2},
        {{"right give", "--user", "maker", "--function", "GL0204"}, 2},
    };
    for (const Bad& b : bad) {
        const KvRun br = kvadmin(db, b.args);
        EXPECT_EQ(br.code, b.code) << b.args.join(' ').toStdString() << br.err.toStdString();
        EXPECT_FALSE(br.err.isEmpty());
    }
    EXPECT_EQ(rightsOf(db, "maker"), before);
    EXPECT_FALSE(allowed("GL0204"));
}

TEST(GrantedRights, DataRightsOfEachKind)
{
    TestDb db;
    db.createAccountSet();
    addUser(db, "wang", "王出纳");
    auto company = db.company();
    // Rights are read as the program reads them, by a fresh DataAuth each time.
    auto may = [&](const char* kind, const char* code, const char* cls = "", const char* mode = "R") {
        DataAuth a;
        a.Init(company, QStringLiteral("wang"));
        return a.HasRight(QString::fromLatin1(kind), QString::fromUtf8(code), QString::fromLatin1(cls), QString::fromLatin1(mode));
    };
    auto run = [&](QStringList args) {
        args << "--year" << "2026";
        const KvRun r = kvadmin(db, args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << r.err.toStdString();
        return r.out;
    };

    struct Case {
        const char* kind;
        const char* code;     // granted
        const char* cls;
        const char* covered;  // covered by the grant as well
        const char* other;    // never granted
        const char* said;     // what control --on says past its first line, options off
    };
    const char* aux = "制单和辅助账中尚不起作用: 选项“制单、辅助账查询控制到辅助核算”未打开; "
                      "打开它: 总账 设置 → 选项与权限 → 选项, “账簿”页\n";
    const Case cases[] = {
        {"code", "1002", "", "100201", "1001",
         "账簿中尚不起作用: 选项“明细账查询权限控制到科目”未打开; 打开它: 总账 设置 → 选项与权限 → 选项, “账簿”页\n"
         "制单中尚不起作用: 选项“制单权限控制到科目”未打开; 打开它: 总账 设置 → 选项与权限 → 选项, “凭证”页\n"},
        {"department", "02", "", "02", "03", aux},
        {"person", "002", "", "002", "003", aux},
        {"customer", "001", "", "001", "003", aux},
        {"vendor", "002", "", "002", "001", aux},
        {"fitem", "002", "01", "002", "001", aux},
        {"dsign", "记", "", "记", "收",
         "制单中尚不起作用: 选项“制单权限控制到凭证类别”未打开; 打开它: 总账 设置 → 选项与权限 → 选项, “凭证”页\n"},
        {"user", "演示", "", "演示", "王出纳", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QStringList common{"--user", "wang", "--kind", c.kind, "--code", QString::fromUtf8(c.code)};
        const QStringList cls = *c.cls ? QStringList{"--class", c.cls} : QStringList{};
        const char* mode = QByteArray(c.kind) == "user" ? "V" : "R";
        // Not under control, everything passes; under control nothing before the grant.
        EXPECT_TRUE(may(c.kind, c.code, c.cls, mode));
        EXPECT_EQ(run({"data control", "--kind", c.kind, "--on"}), QStringLiteral("%1 已受数据权限控制\n%2").arg(c.kind, QString::fromUtf8(c.said)));
        EXPECT_FALSE(may(c.kind, c.code, c.cls, mode));
        run(QStringList{"data grant"} + common + cls);
        EXPECT_TRUE(may(c.kind, c.code, c.cls, mode));
        EXPECT_TRUE(may(c.kind, c.covered, c.cls, mode));
        EXPECT_FALSE(may(c.kind, c.other, c.cls, mode));
        run(QStringList{"data revoke"} + common + cls);
        EXPECT_FALSE(may(c.kind, c.code, c.cls, mode));
        EXPECT_FALSE(may(c.kind, c.covered, c.cls, mode));
        EXPECT_EQ(run({"data control", "--kind", c.kind, "--off"}), QStringLiteral("%1 已不受数据权限控制\n").arg(c.kind));
    }

    // A cashier who sees only cash: the account rights as the books' lists read them, with
    // the books' option on.
    company->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'"));
    EXPECT_EQ(run({"data control", "--kind", "code", "--on"}),
              QStringLiteral("code 已受数据权限控制\n账簿中起作用: 选项“明细账查询权限控制到科目”已打开\n"
                             "制单中尚不起作用: 选项“制单权限控制到科目”未打开; 打开它: 总账 设置 → 选项与权限 → 选项, “凭证”页\n"));
    run({"data grant", "--user", "wang", "--kind", "code", "--code", "1001", "--mode", "R"});
    DataAuth a;
    a.Init(company, QStringLiteral("wang"));
    const AuthSubQuery q = a.AuthSql(QStringLiteral("code"));
    QStringList seen;
    for (auto rs = company->query(QStringLiteral("SELECT ccode FROM code WHERE ") + q.inCondition(QStringLiteral("ccode")) +
                                      QStringLiteral(" ORDER BY ccode"),
                                  q.params);
         rs.next();)
        seen << rs.value(0).toString();
    EXPECT_EQ(seen, QStringList{QStringLiteral("1001")});
    EXPECT_FALSE(may("code", "1001", "", "W"));   // read only: no vouchers on it
    // The supervisor is not bound by data rights.
    DataAuth demo;
    demo.Init(company, QStringLiteral("demo"));
    EXPECT_TRUE(demo.HasRight(QStringLiteral("code"), QStringLiteral("6602"), {}, QStringLiteral("R")));

    // Unknown records, kinds, modes and a project without its class are refused, nothing stored.
    const int rows = company->scalar(QStringLiteral("SELECT count(*) FROM aa_holdauth")).toInt();
    const QList<QStringList> bad{
        {"data grant", "--user", "wang", "--kind", "code", "--code", "9999"},
        {"data grant", "--user", "wang", "--kind", "colour", "--code", "1001"},
        {"data grant", "--user", "wang", "--kind", "code", "--code", "1001", "--mode", "X"},
        {"data grant", "--user", "wang", "--kind", "fitem", "--code", "001"},
        {"data grant", "--user", "wang", "--kind", "fitem", "--code", "001", "--class", "x'; drop table code; --"},
        {"data grant", "--user", "nobody", "--kind", "code", "--code", "1001"},
    };
    for (QStringList b : bad) {
        b << "--year" << "2026";
        const KvRun r = kvadmin(db, b);
        EXPECT_EQ(r.code, 1) << b.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM aa_holdauth")).toInt(), rows);
    EXPECT_TRUE(company->tableExists(QStringLiteral("code")));
}

TEST(GrantedRights, AmountRightsByLevel)
{
    TestDb db;
    auto c = db.createAccountSet();
    addUser(db, "zhang", "张会计");
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bMoneyAuthCtl'"));
    auto run = [&](QStringList args) {
        args << "--year" << "2026";
        const KvRun r = kvadmin(db, args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << r.err.toStdString();
        return r.code;
    };
    ASSERT_EQ(run({"amount ceilings", "--account", "1002", "--levels", "1000,5000,,"}), 0);

    Station st(db.settings(), QStringLiteral("zhang"));
    pz::PzCallScope scope(st.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    auto passes = [](const char* code, const char* amount) {
        int level = -1;
        return pz::CheckMoneyAuth(QString::fromLatin1(code), Money::parse(QString::fromLatin1(amount)), level);
    };

    // An operator never given a level is not under amount control.
    EXPECT_FALSE(pz::GetMoneyAuthCtl());
    ASSERT_EQ(run({"amount grant", "--user", "zhang", "--level", "1"}), 0);
    EXPECT_TRUE(pz::GetMoneyAuthCtl());
    EXPECT_TRUE(passes("100201", "1000"));
    EXPECT_FALSE(passes("100201", "1000.01"));
    // Level 2 covers up to its ceiling; the levels left open have no limit.
    ASSERT_EQ(run({"amount grant", "--user", "zhang", "--level", "２"}), 0);
    EXPECT_TRUE(passes("100201", "5000"));
    EXPECT_FALSE(passes("100201", "5000.01"));
    EXPECT_TRUE(passes("1001", "99999999"));     // no ceilings on the account
    ASSERT_EQ(run({"amount grant", "--user", "zhang", "--level", "3"}), 0);
    EXPECT_TRUE(passes("100201", "5000.01"));
    // Revoked: under control with no level, every amount on the account needs an authorizer.
    ASSERT_EQ(run({"amount revoke", "--user", "zhang"}), 0);
    EXPECT_TRUE(pz::GetMoneyAuthCtl());
    EXPECT_FALSE(passes("100201", "0.01"));
    EXPECT_TRUE(passes("1001", "10"));
    ASSERT_EQ(run({"amount revoke", "--user", "zhang", "--uncontrolled"}), 0);
    EXPECT_FALSE(pz::GetMoneyAuthCtl());

    // Ceilings that do not rise, a gap, levels out of range and unknown accounts are refused.
    const QList<QStringList> bad{
        {"amount ceilings", "--account", "1002", "--levels", "5000,1000"},
        {"amount ceilings", "--account", "1002", "--levels", "1000,,3000"},
        {"amount ceilings", "--account", "1002", "--levels", "-1"},
        {"amount ceilings", "--account", "9999", "--levels", "1000"},
        {"amount grant", "--user", "zhang", "--level", "7"},
        {"amount grant", "--user", "nobody", "--level", "2"},
    };
    const QString stored = QStringLiteral("SELECT FLevel1 FROM AA_AuthLevel WHERE cItem = '1002'");
    for (QStringList b : bad) {
        b << "--year" << "2026";
        const KvRun r = kvadmin(db, b);
        EXPECT_NE(r.code, 0) << b.join(' ').toStdString();
    }
    EXPECT_EQ(Money::fromDb(c->scalar(stored)), Money::parse("1000"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM AA_HoldLevel")).toInt(), 0);
    ASSERT_EQ(run({"amount ceilings", "--account", "1002", "--remove"}), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM AA_AuthLevel")).toInt(), 0);
}

#include "TestDb.h"

#include "platform/login/LoginObject.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <stdexcept>

namespace gl::test {

namespace {
std::atomic<int> g_counter{0};

QString adminConnInfo()
{
    QString base = qEnvironmentVariable("GL_TEST_PG", QStringLiteral("host=/var/run/postgresql"));
    return base + QStringLiteral(" dbname=postgres");
}

void adminExec(const QString& sql)
{
    auto c = DbConnection::openSystem(DbSettings::postgres(adminConnInfo()), true);
    c->Execute(sql);
}
} // namespace

std::shared_ptr<LoginObject> loginDemo(const DbSettings& s, const QString& date)
{
    auto lo = std::make_shared<LoginObject>(s);
    QString sysId = QStringLiteral("GL");
    EXPECT_TRUE(lo->Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("demo"), QString(), date,
                          QStringLiteral("local")))
        << lo->ErrDescription().toStdString();
    return lo;
}

bool usingPostgres()
{
    return qEnvironmentVariable("GL_TEST_BACKEND").compare(QStringLiteral("pg"), Qt::CaseInsensitive) == 0;
}

TestDb::TestDb()
{
    if (usingPostgres()) {
        pgDb_ = QStringLiteral("gltest_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(++g_counter).arg(randomTag());
        adminExec(QStringLiteral("CREATE DATABASE %1").arg(pgDb_));
        settings_ = DbSettings::postgres(qEnvironmentVariable("GL_TEST_PG", QStringLiteral("host=/var/run/postgresql"))
                                         + QStringLiteral(" dbname=") + pgDb_);
    } else {
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid()) throw std::runtime_error("no temporary folder");
        settings_ = DbSettings::sqlite(dir_->path());
    }
}

TestDb::~TestDb()
{
    if (!pgDb_.isEmpty()) {
        try {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDb_));
        } catch (...) {
        }
    }
}

QString TestDb::randomTag()
{
    return QString::number(quint32(reinterpret_cast<quintptr>(this)) & 0xffff, 16);
}

schema::AccountSetOptions TestDb::demoOptions()
{
    schema::AccountSetOptions o;
    o.name = QStringLiteral("测试账套");
    o.demo = true;
    return o;
}

DbConnectionPtr TestDb::createAccountSet(schema::AccountSetOptions o)
{
    schema::createAccountSet(settings_, o);
    return company(o.acc, o.year);
}

DbConnectionPtr TestDb::company(const QString& acc, int year) const
{
    return DbConnection::openCompany(settings_, acc, year);
}

DbConnectionPtr TestDb::system() const { return DbConnection::openSystem(settings_); }

QStringList TestDb::cliArgs() const
{
    if (settings_.backend == Backend::PostgreSQL) return {QStringLiteral("--pg"), settings_.pgConnInfo};
    return {QStringLiteral("--data"), settings_.dataDir};
}

} // namespace gl::test

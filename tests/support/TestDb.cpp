#include "TestDb.h"
#include "BackendUse.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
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
    noteBackendUse();
    return qEnvironmentVariable("GL_TEST_BACKEND").compare(QStringLiteral("pg"), Qt::CaseInsensitive) == 0;
}

TestDb::TestDb()
{
    if (usingPostgres()) {
        pgDb_ = QStringLiteral("gltest_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(++g_counter).arg(randomTag());
        pristine_ = true;
        settings_ = DbSettings::postgres(qEnvironmentVariable("GL_TEST_PG", QStringLiteral("host=/var/run/postgresql"))
                                         + QStringLiteral(" dbname=") + pgDb_);
    } else {
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid()) throw std::runtime_error("no temporary folder");
        pristine_ = true;
        settings_ = DbSettings::sqlite(dir_->path());
    }
}

TestDb::~TestDb()
{
    if (created_) {
        try {
            DbConnection::closeIdleConnections(settings_.pgConnInfo);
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
    if (!(pristine_ && (pgDb_.isEmpty() ? copyFromTemplateFolder(o) : cloneFromTemplate(o)))) {
        ensureCreated();
        schema::createAccountSet(settings_, o);
    }
    pristine_ = false;
    return company(o.acc, o.year);
}

// On PostgreSQL building an account set costs far more than copying a database, so the
// first test of a program that asks for a set with given options builds it once in a
// database of its own, kept as a template; every later test (of this run and of later runs
// of the same program file) gets a copy. Any trouble falls back to building the set.
// The template's name: this program and the set's options, then a stamp of the program file
// (a rebuilt program gets a new template; the prefix finds the old ones).
static std::pair<QString, QString> templateName(const schema::AccountSetOptions& o)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(o.acc).arg(o.year).arg(o.name).arg(o.startMonth).arg(o.demo).arg(o.tradeKind)
                    .toUtf8());
    const QString stamp = QString::number(program.lastModified().toSecsSinceEpoch() ^ program.size(), 16).right(8);
    const QString prog = program.fileName().toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_")).left(30);
    const QString prefix = QStringLiteral("gltpl_%1_%2_").arg(prog, QString::fromLatin1(key.result().toHex().left(8)));
    return {prefix, prefix + stamp};
}

// SQLite: the same idea with a folder. The first test of a program that asks for a set with
// given options builds it once in a folder beside the tests' temporary folders; every later
// test copies its files (the write-ahead log with them). Any trouble falls back to building.
bool TestDb::copyFromTemplateFolder(const schema::AccountSetOptions& o)
{
    try {
        const auto [prefix, name] = templateName(o);
        QDir base(QDir::tempPath());
        const QString tpl = base.filePath(name);
        QLockFile lock(tpl + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock()) return false;
        if (!QFileInfo(tpl).isDir()) {
            for (const QString& old : base.entryList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot))
                QDir(base.filePath(old)).removeRecursively();
            QDir building(tpl + QStringLiteral("_b"));
            building.removeRecursively();
            if (!base.mkpath(building.path())) return false;
            schema::createAccountSet(DbSettings::sqlite(building.path()), o);
            if (!base.rename(building.path(), tpl)) return false;
        }
        const QDir from(tpl);
        const QDir to(dir_->path());
        const QStringList files = from.entryList(QDir::Files);
        bool copied = !files.isEmpty();
        for (const QString& f : files) {
            if (!copied) break;
            if (!f.endsWith(QStringLiteral("-shm"))) copied = QFile::copy(from.filePath(f), to.filePath(f));
        }
        if (!copied) {
            for (const QString& f : to.entryList(QDir::Files)) QFile::remove(to.filePath(f));
        }
        return copied;
    } catch (...) {
        return false;
    }
}

bool TestDb::cloneFromTemplate(const schema::AccountSetOptions& o)
{
    const auto [prefix, tpl] = templateName(o);
    try {
        auto admin = DbConnection::openSystem(DbSettings::postgres(adminConnInfo()), true);
        admin->scalar(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {tpl});
        struct Unlock {
            DbConnection& c;
            QString name;
            ~Unlock()
            {
                try {
                    c.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {name});
                } catch (...) {
                }
            }
        } unlock{*admin, tpl};
        if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {tpl}).toInt() == 0) {
            // Templates of older builds of this program go (those in use stay).
            const QStringList old = [&] {
                QStringList names;
                auto rs = admin->query(QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, ?)"), {prefix});
                while (rs.next()) names << rs.value(0).toString();
                return names;
            }();
            for (const QString& name : old) {
                try {
                    admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                } catch (...) {
                }
            }
            const QString building = tpl + QStringLiteral("_b");
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
            admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(building));
            schema::createAccountSet(
                DbSettings::postgres(qEnvironmentVariable("GL_TEST_PG", QStringLiteral("host=/var/run/postgresql"))
                                     + QStringLiteral(" dbname=") + building),
                o);
            // a database is renamed only with no session on it
            DbConnection::closeIdleConnections(qEnvironmentVariable("GL_TEST_PG", QStringLiteral("host=/var/run/postgresql"))
                                               + QStringLiteral(" dbname=") + building);
            admin->Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, tpl));
        }
        // A file copy of the small template is about twice as quick as the default block-by-block
        // copy through the write-ahead log; servers before 15 know only the latter.
        try {
            admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(pgDb_, tpl));
        } catch (...) {
            try {
                admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(pgDb_, tpl));
            } catch (...) {
                return false;
            }
        }
        created_ = true;
        return true;
    } catch (...) {
        return false;
    }
}

void TestDb::ensureCreated() const
{
    pristine_ = false;
    if (created_ || pgDb_.isEmpty()) return;
    adminExec(QStringLiteral("CREATE DATABASE %1").arg(pgDb_));
    created_ = true;
}

DbConnectionPtr TestDb::company(const QString& acc, int year) const
{
    ensureCreated();
    return DbConnection::openCompany(settings_, acc, year);
}

DbConnectionPtr TestDb::system() const
{
    ensureCreated();
    return DbConnection::openSystem(settings_);
}

QStringList TestDb::cliArgs() const
{
    ensureCreated();
    if (settings_.backend == Backend::PostgreSQL) return {QStringLiteral("--pg"), settings_.pgConnInfo};
    return {QStringLiteral("--data"), settings_.dataDir};
}

} // namespace gl::test

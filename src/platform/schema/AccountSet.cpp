#include "AccountSet.h"
#include "BaseData.h"
#include "PrintTemplateRows.h"
#include "SchemaSteps.h"
#include "SessionSchema.h"

#include "platform/db/DbRecordset.h"
#include "platform/login/PasswordHash.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace gl::schema {

int systemVersion() { return systemSteps().last().version; }
int companyVersion() { return companySteps().last().version; }

namespace {

// The layout version a database records; -1 when it records none.
int recordedVersionOf(DbConnection& c)
{
    if (!ownTableExists(c, QStringLiteral("schema_version"))) return -1;
    return c.scalar(QStringLiteral("SELECT coalesce(max(iversion), 0) FROM schema_version")).toInt();
}

// Holds the version table for the transaction, so that a second session opening the same
// database meanwhile waits here and then finds the steps done.
void lockVersions(DbConnection& c)
{
    if (c.isSqlite()) c.Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion < 0"));
    else c.Execute(QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE"));
}

} // namespace

void upgradeSystem(DbConnection& sys)
{
    const int have = recordedVersionOf(sys);
    bool complete = have >= systemVersion();
    for (const TableDef& t : sessionSystemTables())
        complete = complete && ownTableExists(sys, t.name());
    if (complete) return;
    DbTransaction tx(sys);
    if (have >= 0) lockVersions(sys);
    applySteps(sys, systemSteps());
    // The session layer's tables follow its own list: whatever is missing is added.
    ensureSessionTables(sys);
    tx.commit();
}

void upgradeOpenedSystem(DbConnection& sys)
{
    // A database without the version table was not laid out by these steps: it only gets the
    // session tables a login needs.
    if (recordedVersionOf(sys) >= 0) upgradeSystem(sys);
    else ensureSessionTables(sys);
}

int accountSetStartMonth(DbConnection& c, const QString& acc, int year)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT iMonth FROM kvsystem.ua_account WHERE cAcc_Id = ? AND iYear = ?"), {acc, year});
    return v.isValid() && !v.isNull() && v.toInt() > 0 ? v.toInt() : 1;
}

void upgradeCompany(DbConnection& company)
{
    // A database without the version table was not laid out by these steps: left as it is.
    const int have = recordedVersionOf(company);
    if (have < 0 || have >= companyVersion()) return;
    DbTransaction tx(company);
    lockVersions(company);
    applySteps(company, companySteps());
    tx.commit();
}

namespace {

void checkOptions(const AccountSetOptions& o)
{
    static const QRegularExpression accRe(QStringLiteral("\\A[0-9]{3}\\z"));
    if (!accRe.match(o.acc).hasMatch()) throw DbError(10, QStringLiteral("账套号必须是三位数字: %1").arg(o.acc));
    if (o.year < 1900 || o.year > 9999) throw DbError(11, QStringLiteral("年度不正确: %1").arg(o.year));
    if (o.startMonth < 1 || o.startMonth > 12) throw DbError(12, QStringLiteral("启用月份必须在 1 到 12 之间: %1").arg(o.startMonth));
    if (o.name.trimmed().isEmpty()) throw DbError(13, QStringLiteral("账套名称不能为空"));
}

QString existsText(const AccountSetOptions& o)
{
    return QStringLiteral("账套 %1 的 %2 年度已经存在，不能重复建立").arg(o.acc).arg(o.year);
}

bool yearRegistered(DbConnection& sys, const AccountSetOptions& o)
{
    return sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.ua_period WHERE cAcc_Id = ? AND iYear = ?"),
                      {o.acc, o.year}).toInt() > 0;
}

// Company layout, base rows and demo rows, on a connection whose unqualified names reach
// the new company database. The months before firstMonth are closed.
void buildCompany(DbConnection& c, const AccountSetOptions& o, int firstMonth)
{
    DbTransaction tx(c);
    applySteps(c, companySteps());
    insertBaseRows(c, o);
    c.Execute(QStringLiteral("UPDATE GL_mend SET bflag = 1 WHERE iperiod < ?"), {firstMonth});
    addPrintTemplateRows(c);
    if (o.demo) insertDemoRows(c, o);
    tx.commit();
}

// Rows of the account set and year in the system database (inside the caller's transaction).
void registerAccountSet(DbConnection& sys, const AccountSetOptions& o)
{
    const bool newSet = sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.ua_account WHERE cAcc_Id = ?"), {o.acc}).toInt() == 0;
    if (newSet)
        sys.Execute(QStringLiteral("INSERT INTO kvsystem.ua_account (cAcc_Id, cAcc_Name, iYear, iMonth, cAcc_Master, cCurCode, "
                                   "cCurName, cUnitName, cCodeRule, bDemo, dCreate, iTradeKind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {o.acc, o.name.trimmed(), o.year, o.startMonth,
                     o.demo ? QVariant(QStringLiteral("demo")) : QVariant(QMetaType::fromType<QString>()),
                     QStringLiteral("RMB"), QStringLiteral("人民币"), o.name.trimmed(), QStringLiteral("4-2-2"),
                     o.demo ? 1 : 0, QDateTime::currentDateTime(), o.tradeKind});
    for (int m = 1; m <= 12; ++m) {
        const QDate begin(o.year, m, 1);
        sys.Execute(QStringLiteral("INSERT INTO kvsystem.ua_period (cAcc_Id, iYear, iId, dBegin, dEnd) VALUES (?, ?, ?, ?, ?)"),
                    {o.acc, o.year, m, begin, begin.addMonths(1).addDays(-1)});
    }
    if (!o.demo) return;
    // The demo operator: supervisor with an empty password, allowed for demo sets only.
    if (sys.scalar(QStringLiteral("SELECT count(*) FROM kvsystem.UA_User WHERE cUser_Id = 'demo'")).toInt() == 0)
        sys.Execute(QStringLiteral("INSERT INTO kvsystem.UA_User (cUser_Id, cUser_Name, cPassHash, iAdmin, bRefuse, dCreate) "
                                   "VALUES ('demo', ?, ?, 0, 0, ?)"),
                    {QStringLiteral("演示"), hashPassword(QString()), QDateTime::currentDateTime()});
    const QString grant = QStringLiteral(
        "INSERT INTO kvsystem.UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) SELECT 'demo', ?, ?, ?, 1 "
        "WHERE NOT EXISTS (SELECT 1 FROM kvsystem.UA_Holdauth WHERE cUser_Id = 'demo' AND cAcc_Id = ? AND iYear = ? AND cAuth_Id = ?)");
    sys.Execute(grant, {o.acc, 0, QStringLiteral("admin"), o.acc, 0, QStringLiteral("admin")});
    sys.Execute(grant, {o.acc, o.year, QStringLiteral("GL"), o.acc, o.year, QStringLiteral("GL")});
}

void createSqlite(const DbSettings& s, DbConnection& sys, const AccountSetOptions& o, int firstMonth)
{
    const QString target = s.sqliteFile(DbSettings::companyName(o.acc, o.year));
    // Built beside the target (same file system) and renamed into place when complete.
    QTemporaryDir tmp(QDir(s.dataDir).filePath(QStringLiteral(".create-XXXXXX")));
    if (!tmp.isValid()) throw DbError(14, QStringLiteral("不能建立临时目录: %1").arg(s.dataDir));
    const DbSettings ts = DbSettings::sqlite(tmp.path());
    {
        auto c = DbConnection::openCompany(ts, o.acc, o.year, true);
        buildCompany(*c, o, firstMonth);
        c->Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        c->Close();
    }
    const QString built = ts.sqliteFile(DbSettings::companyName(o.acc, o.year));

    DbTransaction tx(sys);
    if (yearRegistered(sys, o) || QFile::exists(target)) throw DbError(15, existsText(o));
    registerAccountSet(sys, o);
    if (!QFile::rename(built, target)) throw DbError(16, QStringLiteral("不能建立数据库文件: %1").arg(target));
    try {
        tx.commit();
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

void createPostgres(DbConnection& sys, const AccountSetOptions& o, int firstMonth)
{
    const QString schema = DbConnection::checkedIdentifier(DbSettings::companyName(o.acc, o.year).toLower());
    DbTransaction tx(sys);
    if (yearRegistered(sys, o)
        || sys.scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"), {schema}).toInt() > 0)
        throw DbError(15, existsText(o));
    // One transaction: the schema, its tables and rows, and the system rows.
    sys.Execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    sys.Execute(QStringLiteral("SET LOCAL search_path TO %1, public").arg(schema));
    buildCompany(sys, o, firstMonth);
    registerAccountSet(sys, o);
    tx.commit();
}

} // namespace

void createAccountSet(const DbSettings& s, const AccountSetOptions& o)
{
    checkOptions(o);
    auto sys = DbConnection::openSystem(s, true);
    upgradeSystem(*sys);
    if (yearRegistered(*sys, o) || DbConnection::companyExists(s, o.acc, o.year)) throw DbError(15, existsText(o));
    // A new set starts in this year at its start month; a further year of a set keeps the
    // set's own start.
    const bool newSet = sys->scalar(QStringLiteral("SELECT count(*) FROM kvsystem.ua_account WHERE cAcc_Id = ?"), {o.acc}).toInt() == 0;
    const int firstMonth = newSet ? o.startMonth : accountSetStartMonth(*sys, o.acc, o.year);
    if (s.backend == Backend::SQLite) createSqlite(s, *sys, o, firstMonth);
    else createPostgres(*sys, o, firstMonth);
}

} // namespace gl::schema

#pragma once
// A fresh account set for one test: SQLite files in a temporary folder, or a PostgreSQL
// database of its own (GL_TEST_BACKEND=pg, server from GL_TEST_PG) dropped afterwards.
#include "platform/db/DbConnection.h"
#include "platform/schema/AccountSet.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace gl {
class LoginObject;
}

namespace gl::test {

bool usingPostgres();

// The demo operator logged in to set 001, year 2026, with the given business date.
std::shared_ptr<LoginObject> loginDemo(const DbSettings& s, const QString& date);

class TestDb {
public:
    // Empty installation: no databases yet.
    TestDb();
    ~TestDb();
    const DbSettings& settings() const
    {
        ensureCreated();
        return settings_;
    }
    // Creates the account set (demo data by default) and returns a company connection.
    DbConnectionPtr createAccountSet(schema::AccountSetOptions o = demoOptions());
    DbConnectionPtr company(const QString& acc = QStringLiteral("001"), int year = 2026) const;
    DbConnectionPtr system() const;
    // The command-line form of these settings ("--data DIR" or "--pg CONNINFO").
    QStringList cliArgs() const;
    static schema::AccountSetOptions demoOptions();

private:
    QString randomTag();
    bool cloneFromTemplate(const schema::AccountSetOptions& o);
    bool copyFromTemplateFolder(const schema::AccountSetOptions& o);
    // PostgreSQL: creates the empty database the first time anything but a copied account set
    // needs it, so a test that starts with a new set pays for one database, not two.
    void ensureCreated() const;

private:
    DbSettings settings_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString pgDb_;
    // Nothing has been done with the databases yet (PostgreSQL: it does not exist), and a new
    // account set may be copied from a finished one instead of being built.
    mutable bool pristine_ = false;
    mutable bool created_ = false;
};

} // namespace gl::test

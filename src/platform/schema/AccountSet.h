#pragma once
// Creating and upgrading account sets: the system database, one company database per
// account set and year, the standard chart of accounts and demo data.
#include "platform/db/DbConnection.h"

#include <QString>

namespace gl::schema {

struct AccountSetOptions {
    QString acc = QStringLiteral("001");
    int year = 2026;
    QString name;
    int startMonth = 1;
    bool demo = false;       // demo data and the operator "demo" (supervisor, empty password)
    int tradeKind = 0;       // industry kind (0 general)
};

// Creates the account set and year: system rows, twelve periods, the company database
// with its tables, chart of accounts, voucher types, currencies and option rows. In the set's
// start year the months before its start month are closed, as book clearing leaves them.
// Refuses an existing set and year (DbError) and leaves nothing half made.
void createAccountSet(const DbSettings& s, const AccountSetOptions& o);

// The first month the books of the account set are used in year: the set's start month in
// its start year, else 1. c is the system database or a company database (which reaches the
// system database by name).
int accountSetStartMonth(DbConnection& c, const QString& acc, int year);

// Brings the system database to the current layout (creates it when empty).
void upgradeSystem(DbConnection& sys);
// The same for a system database opened at login; one without a recorded version only gets
// the session tables.
void upgradeOpenedSystem(DbConnection& sys);
// Brings a company database made by an earlier build to the current layout: the steps above
// its recorded version, in one transaction. A database without a recorded version is left alone.
void upgradeCompany(DbConnection& company);

// Current layout versions.
int systemVersion();
int companyVersion();

} // namespace gl::schema

#pragma once
// Internal to the schema folder: table layouts, numbered upgrade steps and base rows.
#include "platform/db/DbConnection.h"
#include "platform/db/Ddl.h"

#include <QList>
#include <functional>

namespace gl::schema {

struct UpgradeStep {
    int version;
    std::function<void(DbConnection&)> apply;
};

// Numbered upgrade steps of each database (see the rule in SchemaSteps.cpp).
const QList<UpgradeStep>& systemSteps();
const QList<UpgradeStep>& companySteps();

// Layouts of the first step of each database.
QList<TableDef> systemTablesV1();
QList<TableDef> companyTablesV1();
// Tables of one project class: fitemss<class> and fitemss<class>class.
QList<TableDef> itemClassTables(const QString& itemClass);

// Whether a table exists in the database that unqualified names reach on this connection.
bool ownTableExists(DbConnection& c, const QString& table);
// Creates the table and its indexes in that database.
void createTable(DbConnection& c, const TableDef& t);
// Applies the steps above the recorded version, each in its own save point.
void applySteps(DbConnection& c, const QList<UpgradeStep>& steps);

// The unit views of the customer and supplier books (Ap_GlSumCust, Ap_GlSumVend,
// Ap_GlDetailCust, Ap_GlDetailVend), made afresh.
void createUnitViews(DbConnection& c);

// Base option rows of AccInformation (every key with its default).
void insertOptionRows(DbConnection& c);

} // namespace gl::schema

#pragma once
// Internal to the schema folder.
#include "platform/db/DbConnection.h"

namespace gl::schema {
struct AccountSetOptions;
void insertBaseRows(DbConnection& c, const AccountSetOptions& o);
void insertDemoRows(DbConnection& c, const AccountSetOptions& o);
// Gives the standard cash-flow items (class "98") still without a direction theirs, and the
// class its direction field; items the user made are left as they are.
void fillCashFlowDirections(DbConnection& c);
} // namespace gl::schema

#pragma once
// Internal to the schema folder.
#include "platform/db/DbConnection.h"

namespace gl::schema {
struct AccountSetOptions;
void insertBaseRows(DbConnection& c, const AccountSetOptions& o);
void insertDemoRows(DbConnection& c, const AccountSetOptions& o);
} // namespace gl::schema

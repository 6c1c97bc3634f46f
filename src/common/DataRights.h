#pragma once
// Checks of an operator's data rights that answer with the prompt to show on refusal.
#include <QString>

namespace gl {
class DataAuth;
class DbConnection;
} // namespace gl

namespace gl::common {

// Rights on one customer or vendor (table "customer" or "vendor"; any other table passes).
// A code given: that unit, the prompt naming it by the caller's display name. No code: every
// unit in code order, the prompt naming the first one refused by its abbreviation.
bool CheckDwAuth(DataAuth& auth, DbConnection& acc, const QString& table, const QString& code, QString& prompt,
                 const QString& name);

} // namespace gl::common

#pragma once
// When an account set starts its books in a year: read by the opening consolidation and the
// linked-set reconciliation.
#include "platform/db/DbConnection.h"

#include <QString>

namespace gl {

// Start month of an account set in the year (1 when none is recorded).
int HzStartMonth(DbConnection& sys, const QString& acc, int year);

} // namespace gl

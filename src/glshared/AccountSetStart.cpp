/*
 * Answers through accountSetStartMonth, so this module's header needs no schema include.
 */
#include "glshared/AccountSetStart.h"

#include "platform/schema/AccountSet.h"

namespace gl {

int HzStartMonth(DbConnection& sys, const QString& acc, int year)
{
    return schema::accountSetStartMonth(sys, acc, year);
}

} // namespace gl

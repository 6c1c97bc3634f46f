#include "glshared/AccountSetStart.h"

namespace gl {

int HzStartMonth(DbConnection& sys, const QString& acc, int year)
{
    const QVariant v = sys.scalar(QStringLiteral("select iMonth from ua_account where cAcc_Id=? and iYear=?"), {acc, year});
    return v.isValid() && !v.isNull() && v.toInt() > 0 ? v.toInt() : 1;
}

} // namespace gl

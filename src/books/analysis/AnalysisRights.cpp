/*
 * Answers whether the operator may read a project, department or account. The department rights
 * are read once in the constructor, while project and account answers are looked up on first
 * request and cached in the object, so a later change of rights shows only in a new object.
 */
#include "books/analysis/AnalysisRights.h"

#include "books/analysis/XmTjEngine.h"

#include "books/dept/BmEngine.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

namespace gl::books::analysis {

AnalysisRights::AnalysisRights(SysObject& sys) : sys_(sys)
{
    const dept::BmDeptRights r = dept::BmReadRights(sys);
    limitedDepts_ = r.limited;
    depts_ = r.allowed;
}

bool AnalysisRights::dept(const QString& code) const { return !limitedDepts_ || depts_.contains(code.trimmed()); }

bool AnalysisRights::project(const QString& itemClass, const QString& code)
{
    if (!sys_.AccInfo().AssRight || sys_.CurUser().IsMaster) return true;
    // The inventory class is under no project rights.
    if (XmTjIsInventory(itemClass)) return true;
    // The separator keeps class and code apart: class 1 with code 23 and class 12 with code 3 get
    // different keys.
    const QString key = itemClass + QLatin1Char('\x1f') + code;
    auto it = projects_.constFind(key);
    if (it != projects_.cend()) return *it;
    DataAuth auth;
    auth.Init(sys_.AccConn(), sys_.CurUser().Id, false);
    const bool ok = auth.HasRight(QStringLiteral("fitem"), code.trimmed(), itemClass.trimmed());
    projects_.insert(key, ok);
    return ok;
}

bool AnalysisRights::account(const QString& code)
{
    auto it = accounts_.constFind(code);
    if (it != accounts_.cend()) return *it;
    const bool ok = dept::BmAccountAllowed(sys_, code.trimmed());
    accounts_.insert(code, ok);
    return ok;
}

} // namespace gl::books::analysis

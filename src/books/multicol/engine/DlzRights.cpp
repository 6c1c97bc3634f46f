/*
 * Decides whether the current user may see the departments, projects and project categories of a
 * multi-column ledger. The constructor works out once whether rights apply to this user and loads
 * them only then; every check looks at that flag first. The checks return the refusal text, and an
 * empty string means no refusal, so callers test the text and not a boolean.
 */
#include "books/multicol/engine/DlzEngine.h"

#include "common/DataRights.h"
#include "platform/db/DbConnection.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <optional>

namespace gl::books::multicol {

namespace {

// The project class of the multi-column books; null when the class is gone (nothing to check).
std::optional<ItemClassRec> dlzItemClass(SysObject& sys, const QString& itemClass)
{
    ItemClassRec cls;
    if (!sys.GetItemClass(itemClass.trimmed(), cls)) return std::nullopt;
    return cls;
}

} // namespace

DlzAuxRights::DlzAuxRights(SysObject& sys) : sys_(sys), auth_(std::make_unique<DataAuth>())
{
    applies_ = common::NeedAuthCheck(sys.AccInfo().AssRight ? 1 : 0, sys.CurUser().IsMaster ? 1 : 0);
    if (applies_) auth_->Init(sys.AccConn(), sys.CurUser().Id, false);
}

// Defined here, where DataAuth is a complete type, because the unique_ptr must be able to delete
// it.
DlzAuxRights::~DlzAuxRights() = default;

bool DlzAuxRights::deptControlled() { return applies_ && auth_->IsItemControlled(QStringLiteral("department")); }

bool DlzAuxRights::itemControlled() { return applies_ && common::OpenDataAuth(*auth_, 2); }

// An empty code or an unknown class gives no refusal; the prompt is returned only when
// CheckItemAuth says no.
QString DlzAuxRights::item(const QString& itemClass, const QString& code)
{
    const QString c = code.trimmed();
    if (!applies_ || c.isEmpty()) return {};
    const auto cls = dlzItemClass(sys_, itemClass);
    QString prompt;
    if (!cls || common::CheckItemAuth(*auth_, *sys_.AccConn(), 1, *cls, prompt, c)) return {};
    return prompt;
}

// An empty code stands for every department and is checked by CheckAllDeptAuth, so pass one only
// when the ledger really covers them all.
QString DlzAuxRights::dept(const QString& code)
{
    if (!applies_) return {};
    QString prompt;
    const bool ok = code.trimmed().isEmpty() ? common::CheckAllDeptAuth(*auth_, *sys_.AccConn(), prompt)
                                             : common::CheckDataAuth(*auth_, *sys_.AccConn(), common::AuthDepartment, code, prompt);
    return ok ? QString() : prompt;
}

QString DlzAuxRights::listedDepts(const QStringList& entries)
{
    if (!applies_) return {};
    QString prompt;
    return common::CheckGridDeptPersonAuth(*auth_, *sys_.AccConn(), entries, QStringLiteral("Department"), 1, prompt) ? QString()
                                                                                                                     : prompt;
}

QString DlzAuxRights::category(const QString& itemClass, const QString& name)
{
    if (!applies_) return {};
    const auto cls = dlzItemClass(sys_, itemClass);
    QString prompt;
    // Both tables of the class must exist before the category check; otherwise there is no
    // refusal.
    if (!cls || !sys_.AccConn()->tableExists(cls->ItemTable) || !sys_.AccConn()->tableExists(cls->CatTable)) return {};
    return common::CheckItemClassAuth(*auth_, *sys_.AccConn(), *cls, name.trimmed(), prompt) ? QString() : prompt;
}

} // namespace gl::books::multicol

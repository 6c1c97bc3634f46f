#include "books/multicol/engine/DlzEngine.h"

#include "common/DataRights.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

namespace gl::books::multicol {

namespace {

bool dlzInventoryClass(const QString& itemClass) { return itemClass.trimmed().compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0; }

QString dlzItemPrompt(const QString& name) { return QStringLiteral("此操作员无项目：") + name + QStringLiteral("的权限"); }

} // namespace

DlzAuxRights::DlzAuxRights(SysObject& sys) : sys_(sys), auth_(std::make_unique<DataAuth>())
{
    applies_ = sys.AccInfo().AssRight && !sys.CurUser().IsMaster;
    if (applies_) auth_->Init(sys.AccConn(), sys.CurUser().Id, false);
}

DlzAuxRights::~DlzAuxRights() = default;

bool DlzAuxRights::deptControlled() { return applies_ && auth_->IsItemControlled(QStringLiteral("department")); }

bool DlzAuxRights::itemControlled() { return applies_ && auth_->IsItemControlled(QStringLiteral("fitem")); }

QString DlzAuxRights::item(const QString& itemClass, const QString& code)
{
    const QString c = code.trimmed();
    if (!applies_ || c.isEmpty() || dlzInventoryClass(itemClass)) return {};
    if (auth_->HasRight(QStringLiteral("fitem"), c, itemClass.trimmed())) return {};
    ItemRec it;
    sys_.GetItem(itemClass.trimmed(), c, it);
    return dlzItemPrompt(it.Name.trimmed());
}

QString DlzAuxRights::dept(const QString& code)
{
    if (!applies_) return {};
    QString prompt;
    return common::CheckDataAuth(*auth_, *sys_.AccConn(), common::AuthDepartment, code, prompt) ? QString() : prompt;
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
    const QString cls = itemClass.trimmed(), n = name.trimmed();
    if (!applies_ || n.isEmpty() || dlzInventoryClass(cls)) return {};
    DbConnection& c = *sys_.AccConn();
    const QString items = QStringLiteral("fitemss") + cls, cats = items + QStringLiteral("class");
    if (!DbConnection::isSafeIdentifier(cats) || !c.tableExists(items) || !c.tableExists(cats)) return {};
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT i.citemcode AS c, i.citemname AS n FROM %1 i INNER JOIN %2 k ON i.citemccode = k.citemccode"
                                                    " WHERE k.citemcname LIKE ? ESCAPE '!' ORDER BY i.citemcode")
                                         .arg(items, cats),
                                     {likeEscape(n) + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext())
        if (!auth_->HasRight(QStringLiteral("fitem"), rs.str(QStringLiteral("c")).trimmed(), cls)) return dlzItemPrompt(rs.str(QStringLiteral("n")).trimmed());
    return {};
}

} // namespace gl::books::multicol

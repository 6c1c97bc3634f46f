#include "books/frame/BookDrill.h"

#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"

#include <QHash>

namespace gl::books {

namespace {
QHash<QString, DrillHandler>& targets()
{
    static QHash<QString, DrillHandler> t;
    return t;
}
} // namespace

VoucherKey VoucherKeyOfRowKey(const QVariantMap& key)
{
    VoucherKey k;
    k.posted = key.value(QStringLiteral("posted"), true).toBool();
    k.month = key.value(QStringLiteral("iperiod")).toInt();
    k.type = key.value(QStringLiteral("csign")).toString().trimmed();
    k.number = key.value(QStringLiteral("ino_id")).toInt();
    return k;
}

void registerDrillTarget(const QString& name, DrillHandler handler)
{
    if (handler) targets().insert(name, std::move(handler));
    else targets().remove(name);
}

bool hasDrillTarget(const QString& name) { return targets().contains(name); }

bool drillTo(const QString& name, const DrillRequest& request)
{
    const auto it = targets().constFind(name);
    if (it == targets().constEnd()) {
        ui::MsgBox(name + QStringLiteral("功能在本版本中尚未提供。"), ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    try {
        it.value()(request);
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
    return false;
}

} // namespace gl::books

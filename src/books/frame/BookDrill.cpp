/*
 * Maps drill names to handler functions and runs one on request. drillTo first lets
 * drillFromCurrentSession compare the calling window's session with the program's, then looks the
 * name up and calls the handler, turning exceptions into message boxes. Targets must be registered
 * before a drill asks for them; registering a name again replaces its handler.
 */
#include "books/frame/BookDrill.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "common/core/Globals.h"
#include "platform/db/DbError.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QHash>

namespace gl::books {

namespace {
QHash<QString, DrillHandler>& targets()
{
    // Created on first use, so a registration that runs during static initialisation of another
    // source finds it ready.
    static QHash<QString, DrillHandler> t;
    return t;
}
} // namespace

VoucherKey VoucherKeyOfRowKey(const QVariantMap& key)
{
    VoucherKey k;
    // Missing keys give 0 or an empty type, which valid() then rejects.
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

bool drillFromCurrentSession(const DrillRequest& request)
{
    if (!request.from) return true;
    const std::shared_ptr<SysObject> current = programSession();
    if (!current) return true;
    SysObject* own = nullptr;
    // The nearest enclosing BookWindow that has a session decides; failing that, the session held
    // for the window. With neither there is nothing to compare and the drill may run.
    for (QWidget* w = request.from; w && !own; w = w->parentWidget())
        if (auto* book = dynamic_cast<BookWindow*>(w)) own = book->session();
    if (!own) own = HeldSession(request.from).get();
    if (!own || own == current.get()) return true;
    ui::MsgBox(QStringLiteral("本窗口属于账套[%1]%2年度，当前登录的是账套[%3]%4年度，不能从本窗口联查。")
                   .arg(own->AccInfo().AccId)
                   .arg(own->LoginInfo().Year)
                   .arg(current->AccInfo().AccId)
                   .arg(current->LoginInfo().Year),
               ui::vbInformation, QStringLiteral("提示信息"));
    return false;
}

bool drillTo(const QString& name, const DrillRequest& request)
{
    if (!drillFromCurrentSession(request)) return false;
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

/*
 * Opens the base-data windows, each under the task of its function, and reads archive names
 * through the session. An opener passes its function id to openWithTask, which begins the task,
 * shows the wait text if there is one, and hands the window a callback that ends the task.
 * RegisterBaseDataLaunchers ties the openers to menu ids. The name getters come in two forms: one
 * works on a given session object, the other finds the active session and calls the first.
 */
#include "common/BaseData.h"

#include "common/PzBr.h"

#include "platform/session/SysObject.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/Archives.h"
#include "platform/suite/SuiteWindows.h"
#include "platform/suite/SuiteWindowsImpl.h"
#include "platform/ui/WaitWindow.h"
#include "common/core/TaskCheck.h"
#include "common/core/Globals.h"
#include "common/core/Launchers.h"

namespace gl::common {

namespace {

// Begins the task; the returned function ends it (once).
bool beginTask(const QString& functionId, std::function<void()>& end)
{
    QString id = functionId;
    if (!TaskCheck(id, -1)) return false;
    // The flag is shared by all copies of end, so the window, the catch in openWithTask and
    // EndOnExit can each hold a copy and the task still ends once. A bool captured by value would
    // be separate in each copy.
    auto done = std::make_shared<bool>(false);
    end = [id, done] {
        if (*done) return;
        *done = true;
        // The captured id is const inside the lambda, so TaskCheck gets a local copy.
        QString i = id;
        TaskCheck(i, 0);
    };
    return true;
}

// After a normal return the task is still running, and ending it is up to whoever received end. On
// a database error the task is ended here, because no window may be left to do it, and the error
// goes on to the caller.
template <typename Open>
void openWithTask(const QString& functionId, const QString& waitText, Open open)
{
    // Without a session object nothing is begun; the lambdas of the openers rely on this test when
    // they use gSysObj.
    if (!gSysObj) return;
    std::function<void()> end;
    if (!beginTask(functionId, end)) return;
    if (!waitText.isEmpty()) ui::ShowWait(waitText);
    try {
        open(end);
    } catch (const DbError&) {
        ui::HideWait();
        end();
        throw;
    }
    ui::HideWait();
}

void openDef(QWidget* parent, const suite::ArchiveDef& def)
{
    // Capturing by reference works because openWithTask runs the lambda before it returns. The
    // callback is taken by value since a window can outlive this call.
    openWithTask(def.functionId, {}, [&](std::function<void()> end) {
        suite::openArchive(parent, gSysObj->AccConn(), def, end);
    });
}

} // namespace

void OpenAccChart(QWidget* parent)
{
    openWithTask(QLatin1String(suite::fid::AccChart), QStringLiteral("正在调入[会计科目],请稍候..."), [&](std::function<void()> end) {
        suite::openAccChart(parent, gSysObj->AccConn(), gSysObj->GradeLens(), end);
    });
}

void OpenCurrency(QWidget* parent)
{
    openWithTask(QLatin1String(suite::fid::Currency), QStringLiteral("正在调入[外币及汇率],请稍候..."),
                 [&](std::function<void()> end) { suite::openCurrency(parent, gSysObj->AccConn(), end); });
}

void OpenVoucherType(QWidget* parent)
{
    openWithTask(QLatin1String(suite::fid::VoucherType), QStringLiteral("正在调入[凭证类别],请稍候..."),
                 [&](std::function<void()> end) { suite::openVoucherTypes(parent, gSysObj->AccConn(), end); });
}

void OpenSettleStyles(QWidget* parent) { openDef(parent, suite::settleStyleDef()); }
void OpenDistrictClasses(QWidget* parent) { openDef(parent, suite::districtDef()); }
void OpenCustomerClasses(QWidget* parent) { openDef(parent, suite::customerClassDef()); }
void OpenVendorClasses(QWidget* parent) { openDef(parent, suite::vendorClassDef()); }
void OpenPersonArchive(QWidget* parent) { openDef(parent, suite::personDef()); }
void OpenDepartmentArchive(QWidget* parent) { openDef(parent, suite::departmentDef()); }
void OpenCustomerArchive(QWidget* parent) { openDef(parent, suite::customerDef()); }
void OpenVendorArchive(QWidget* parent) { openDef(parent, suite::vendorDef()); }

void ShowXmArchive(QWidget* parent)
{
    openWithTask(QLatin1String(suite::fid::ItemArchive), QStringLiteral("正在调入[项目档案],请稍侯..."),
                 [&](std::function<void()> end) { suite::openItemArchive(parent, gSysObj->AccConn(), end); });
}

void OpenUserDefItems(QWidget* parent)
{
    openWithTask(QLatin1String(suite::fid::UserDef), {},
                 [&](std::function<void()> end) { suite::openUserDef(parent, gSysObj->AccConn(), end); });
}

// The lists are modal: the task ends when the list closes, whatever ends it.
struct EndOnExit {
    // The destructor calls end untested, so it must hold a function. If the list throws a DbError,
    // end runs here during unwinding and again in openWithTask's catch, where the shared flag
    // turns the second call into nothing.
    std::function<void()> end;
    ~EndOnExit() { end(); }
};

void OpenCommonDigests(QWidget* parent)
{
    openWithTask(QStringLiteral("GL0210"), {}, [&](std::function<void()> end) {
        // This has to be a named object: a temporary would be destroyed at the semicolon and end
        // the task before the list opens.
        const EndOnExit done{end};
        CallCyZy(parent);
    });
}

void OpenCommonVouchers(QWidget* parent)
{
    openWithTask(QStringLiteral("GL0211"), {}, [&](std::function<void()> end) {
        const EndOnExit done{end};
        CallCyPz(parent);
    });
}

void RegisterBaseDataLaunchers()
{
    // These are menu ids and need not equal the task's id: the openers that go through openDef
    // take theirs from the archive definition.
    const QList<QPair<const char*, void (*)(QWidget*)>> table = {
        {"GL010001", OpenAccChart},        {"GL010002", OpenCurrency},         {"GL010004", OpenVoucherType},
        {"GL010005", OpenSettleStyles},    {"GL010009", OpenDistrictClasses},  {"GL010007", OpenCustomerClasses},
        {"GL010008", OpenVendorClasses},   {"GL0101001", OpenPersonArchive},   {"GL0101002", OpenDepartmentArchive},
        {"GL0101003", OpenCustomerArchive}, {"GL0101004", OpenVendorArchive},  {"GL0101005", ShowXmArchive},
        {"GL01011", OpenUserDefItems},     {"GL0210", OpenCommonDigests},      {"GL0211", OpenCommonVouchers}};
    for (const auto& [id, fn] : table) {
        // Copied because a C++17 lambda cannot capture a structured binding. MainWindow() is asked
        // when the command runs, not at registration.
        auto open = fn;
        setLauncher(QLatin1String(id), [open](const QString&) { open(MainWindow()); });
    }
}

QString GetDeptName(SysObject& sys, const QString& code)
{
    DeptRec r;
    sys.GetDept(code, r);
    return r.Name;
}

bool IsDeptEnd(SysObject& sys, const QString& code)
{
    DeptRec r;
    sys.GetDept(code, r);
    return r.IsEnd;
}

QString GetPersonName(SysObject& sys, const QString& code)
{
    PersonRec r;
    sys.GetPerson(code, r);
    return r.Name;
}

QString GetItemName(SysObject& sys, const QString& itemClass, const QString& code)
{
    // An exception of whatever type becomes "" here, while the sibling getters let it through to
    // their caller.
    try {
        ItemRec r;
        sys.GetItem(itemClass, code, r);
        return r.Name;
    } catch (...) {
        return {};
    }
}

QString GetCusName(SysObject& sys, const QString& code)
{
    CusRec r;
    sys.GetCus(code, r);
    return r.Name;
}

QString GetVenName(SysObject& sys, const QString& code)
{
    VenRec r;
    sys.GetVen(code, r);
    return r.Name;
}

// The session of the command that asks (a window left open from an earlier login reads its own set).
QString GetDeptName(const QString& code)
{
    const auto s = ActiveSession();
    return s ? GetDeptName(*s, code) : QString();
}
bool IsDeptEnd(const QString& code)
{
    // Without an active session the answer is false, the same as for a department that is not an
    // end one.
    const auto s = ActiveSession();
    return s && IsDeptEnd(*s, code);
}
QString GetPersonName(const QString& code)
{
    const auto s = ActiveSession();
    return s ? GetPersonName(*s, code) : QString();
}
QString GetItemName(const QString& itemClass, const QString& code)
{
    const auto s = ActiveSession();
    return s ? GetItemName(*s, itemClass, code) : QString();
}
QString GetCusName(const QString& code)
{
    const auto s = ActiveSession();
    return s ? GetCusName(*s, code) : QString();
}
QString GetVenName(const QString& code)
{
    const auto s = ActiveSession();
    return s ? GetVenName(*s, code) : QString();
}

} // namespace gl::common

/*
 * Ties three launcher keys to the report windows and builds the template tool for the current
 * session. Registration only stores callbacks, and each one looks up the session when it runs, so
 * the launchers can be set before a login exists. An empty setter registers nothing.
 */
#include "books/reports/ReportsArea.h"

#include "books/frame/BookServices.h"
#include "books/reports/frmZBGL.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "printing/TdTemplateStore.h"
#include "printing/frmZwTdTool.h"

#include <QApplication>

namespace gl::books::reports {

std::unique_ptr<frmZwTdTool> MakeTemplateTool(QWidget* parent)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return nullptr;
    // The template store lives in the data folder of the session.
    const QString data = TdDataFolder(*sys->AccConn());
    const QString client = bookPrintEnv().clientPrintDb.isEmpty() ? PrintLocalDb::defaultClientPath() : bookPrintEnv().clientPrintDb;
    auto tool = std::make_unique<frmZwTdTool>(sys, data, client, parent);
    // The tool calls this for a set and year, and the login is fetched anew at each call. Without
    // a login service or a login the answer is no; group mode asks for the GF right, otherwise the
    // GL one.
    tool->mayCopyFrom = [](const QString& acc, int year) {
        const std::shared_ptr<LoginObject> login = bookServices().login ? bookServices().login() : nullptr;
        if (!login) return false;
        return login->HasRightIn(acc, year, login->IsGroupMode() ? QStringLiteral("GF010804") : QStringLiteral("GL010804"));
    };
    return tool;
}

void ShowTemplateTool()
{
    if (auto tool = MakeTemplateTool(QApplication::activeWindow())) tool->exec();
}

void RegisterReportsArea(const LauncherSetter& setLauncher)
{
    if (!setLauncher) return;
    setLauncher(QStringLiteral("GL0088"), [](const QString&) { ShowReportManager(); });
    setLauncher(QStringLiteral("GL010404"), [](const QString&) { ShowCodeRemarkReport(); });
    setLauncher(QStringLiteral("GL010804"), [](const QString&) { ShowTemplateTool(); });
}

} // namespace gl::books::reports

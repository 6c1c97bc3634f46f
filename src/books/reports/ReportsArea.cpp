#include "books/reports/ReportsArea.h"

#include "books/frame/BookServices.h"
#include "books/reports/frmZBGL.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/session/SysObject.h"
#include "printing/TdTemplateStore.h"
#include "printing/frmZwTdTool.h"

#include <QApplication>

namespace gl::books::reports {

void ShowTemplateTool()
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    // The template store lives in the data folder of the session.
    const QString data = TdDataFolder(*sys->AccConn());
    const QString client = bookPrintEnv().clientPrintDb.isEmpty() ? PrintLocalDb::defaultClientPath() : bookPrintEnv().clientPrintDb;
    frmZwTdTool tool(sys, data, client, QApplication::activeWindow());
    tool.exec();
}

void RegisterReportsArea(const LauncherSetter& setLauncher)
{
    if (!setLauncher) return;
    setLauncher(QStringLiteral("GL0088"), [](const QString&) { ShowReportManager(); });
    setLauncher(QStringLiteral("GL010404"), [](const QString&) { ShowCodeRemarkReport(); });
    setLauncher(QStringLiteral("GL010804"), [](const QString&) { ShowTemplateTool(); });
}

} // namespace gl::books::reports

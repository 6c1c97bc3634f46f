#include "books/reports/ReportsArea.h"

#include "books/frame/BookServices.h"
#include "books/reports/frmZBGL.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/session/SysObject.h"
#include "printing/frmZwTdTool.h"

#include <QApplication>

namespace gl::books::reports {

void ShowTemplateTool()
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!sys) return;
    // The program folder is the template folder's parent.
    QString prog = sys->Paths().RepPath;
    if (prog.endsWith(QLatin1Char('/'))) prog.chop(1);
    if (prog.endsWith(QStringLiteral("rep"))) prog.chop(3);
    const QString client = bookPrintEnv().clientPrintDb.isEmpty() ? PrintLocalDb::defaultClientPath() : bookPrintEnv().clientPrintDb;
    frmZwTdTool tool(sys, prog, client, QApplication::activeWindow());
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

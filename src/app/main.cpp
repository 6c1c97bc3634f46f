// Entry of the general-ledger program: machine and session checks, then the main window.
#include "glshared/AppInfo.h"
#include "platform/db/DbSettings.h"
#include "platform/db/ConnInfo.h"
#include "platform/login/LoginObject.h"
#include "platform/login/ProcessSecrets.h"
#include "platform/ui/GlApplication.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QtChinese.h"
#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "shell/SuperLink.h"
#include "shell/TermSignal.h"
#include "shell/Wiring.h"
#include "shell/frmFlow.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The program's own short-date format.
const QString kShortDateFormat = QStringLiteral("yyyy-MM-dd");

struct Args {
    QString dataDir, pgConnInfo, commandLine;
    bool bad = false;
};

Args parseArgs(const QStringList& argv)
{
    Args a;
    QStringList rest;
    for (int i = 1; i < argv.size(); ++i) {
        const QString& s = argv[i];
        if (s == QLatin1String("--data") || s == QLatin1String("--pg")) {
            if (i + 1 >= argv.size()) {
                a.bad = true;
                break;
            }
            (s == QLatin1String("--data") ? a.dataDir : a.pgConnInfo) = argv[++i];
        } else {
            rest << s;
        }
    }
    a.commandLine = rest.join(QLatin1Char(' '));
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    // A password in the portal argument "-L{…}" leaves the argument memory before anything
    // else runs; it wins over TOVREL_PASSWORD, which the login object takes.
    QString portalPassword = gl::takePortalPassword(argc, argv);

    gl::ui::GlApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tovrel"));
    app.setOrganizationName(QStringLiteral("Tovrel"));
    app.setApplicationVersion(QStringLiteral("8.51"));
    gl::InstallProgramIcon();
    // Qt's own dialogs speak the program's language (Debian: qt6-translations-l10n).
    if (!gl::ui::loadQtChinese()) fprintf(stderr, "Qt's Chinese translations are not installed (qt6-translations-l10n)\n");
    if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")))
        app.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));

    const Args args = parseArgs(app.arguments());
    if (args.bad) {
        gl::ui::MsgBox(QStringLiteral("用法：Tovrel [--data 目录 | --pg 连接参数] [\"-L{...}\"]"), gl::ui::vbCritical, QStringLiteral("提示信息"));
        return 2;
    }
    if (gl::connInfoHasPassword(args.pgConnInfo)) {
        const QString text = QStringLiteral("--pg 的连接参数中不能写口令: 请用 PGPASSWORD 或 ~/.pgpass");
        fprintf(stderr, "%s\n", qPrintable(text));
        gl::ui::MsgBox(text, gl::ui::vbCritical, QStringLiteral("提示信息"));
        return 2;
    }
    const gl::DbSettings settings = gl::DbSettings::fromOptions(args.dataDir, args.pgConnInfo);

    gl::gstrAppMode = QStringLiteral("ZZ");
    gl::gstrSysID = QStringLiteral("GL");
    gl::gstrTitle = QStringLiteral("总账");
    gl::giResLang = 1;

    // One instance per user session.
    QString runDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runDir.isEmpty()) runDir = QDir::tempPath();
    QLockFile instance(runDir + QStringLiteral("/tovrel-%1.lock").arg(::getuid()));
    instance.setStaleLockTime(0);
    if (!instance.tryLock(100)) {
        gl::ui::MsgBox(QStringLiteral("您的计算机上已经运行了") + gl::gstrTitle + QStringLiteral("系统"), gl::ui::vbCritical, QStringLiteral("系统提示"));
        return 1;
    }
    if (!QDate::currentDate().toString(kShortDateFormat).contains(QLatin1Char('-'))) {
        gl::ui::MsgBox(QStringLiteral("请将系统的日期分割符设置为'-',再重新进入") + gl::gstrTitle + QStringLiteral("系统。"), gl::ui::vbInformation, QStringLiteral("提示信息"));
        return 1;
    }
    QCoreApplication::processEvents();
    gl::gbLoadFailed = 0;

    // A termination signal ends the session as a normal exit does: its tasks, locks and
    // session row go at once, every event loop (modal ones too) ends, and the main window
    // unloads below. A signal that came before the main loop ends the program after the load.
    int terminatedBy = 0;
    gl::TermSignal term;
    QObject::connect(&term, &gl::TermSignal::terminate, &app, [&terminatedBy](int sig) {
        terminatedBy = sig;
        if (gl::gLoginObj) {
            try {
                gl::gLoginObj->ShutDown();
            } catch (...) {
            }
        }
        QCoreApplication::exit(128 + sig);
    });

    gl::registerFunctions();
    QPointer<gl::frmMain> w = new gl::frmMain(settings);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Load(args.commandLine, portalPassword);
    portalPassword.fill(QLatin1Char(' '));
    portalPassword.clear();
    const auto endByTerm = [&] {
        delete w.data();
        return 128 + terminatedBy;
    };
    if (terminatedBy) return endByTerm();
    if (gl::gbLoadFailed == -1) {
        if (gl::gLoginObj) gl::gLoginObj->ShutDown();
        delete w;
        return 1;
    }
    w->showPlaced();
    if (!w->InitStatusBar()) {
        delete w;
        return 1;
    }

    if (terminatedBy) return endByTerm();
    gl::CreateDataAuth();
    const std::unique_ptr<gl::SuperLink> link = gl::NewFlowLink();
    if (!link->listen(gl::SuperLink::serverName(gl::gLoginObj->AccId(), gl::gLoginObj->Year()))) {
        const QString text = QStringLiteral("门户命令通道无法建立，门户的命令不能执行：") + link->errorString();
        fprintf(stderr, "%s\n", qPrintable(text));
        gl::ui::MsgBox(text, gl::ui::vbExclamation, QStringLiteral("提示信息"));
    }
    const int rc = app.exec();
    if (terminatedBy) return endByTerm();
    return rc;
}

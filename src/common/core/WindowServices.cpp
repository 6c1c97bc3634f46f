/*
 * Finds and closes the program's loaded windows, and serves the program icon and the switch of one
 * command panel item. The window lookups share loadedWindows(), so what that list leaves out does
 * not exist for them.
 */
#include "common/core/WindowServices.h"

#include "common/core/Globals.h"
#include "platform/ui/MenuTree.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>

// The icon's resource is in a static library: it is brought in by name.
static void initProgramIconResource() { Q_INIT_RESOURCE(tovrel); }

namespace gl {

namespace {
std::function<void(bool)>& unpostSwitch()
{
    static std::function<void(bool)> fn;
    return fn;
}

// Loaded windows in loading order: MDI children, then other top-level windows.
QList<QWidget*> loadedWindows()
{
    QList<QWidget*> out;
    if (QMdiArea* mdi = MdiClient())
        for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::CreationOrder))
            if (w->widget()) out.append(w->widget());
    // Hidden top-level windows are skipped, so a dialog that is kept but not shown does not count
    // as loaded.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != MainWindow() && w->isVisible() && w != ui::waitWindow()) out.append(w);
    return out;
}
} // namespace

bool IsFormOpenByCaption(const QString& caption)
{
    for (QWidget* w : loadedWindows())
        if (w->windowTitle().toUpper() == caption.toUpper() && !OfAnotherSession(w)) return true;
    return false;
}

void UnloadFormByCaption(const QString& caption)
{
    for (QWidget* w : loadedWindows()) {
        if (w->windowTitle().toUpper() != caption.toUpper()) continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        else w->close();
        // Closing may delete windows that are still in the list, so the walk ends here.
        return;
    }
}

void MinimizeMainIfIdle(QWidget* closing)
{
    if (!gbLinkOpened || !MainWindow()) return;
    for (QWidget* w : loadedWindows()) {
        const QString name = w->objectName().toLower();
        if (name == QLatin1String("frmflow") || name == QLatin1String("frmfloat") || name == QLatin1String("frmmessage")) continue;
        // Matched by object name, so another window with the closing one's name does not hold back
        // the minimising either.
        if (closing && name == closing->objectName().toLower()) continue;
        return;
    }
    MainWindow()->showMinimized();
    // Cleared so that later closings leave the main window alone until the flag is set again.
    gbLinkOpened = 0;
}

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        initProgramIconResource();
        return QIcon(QStringLiteral(":/tovrel/tovrel.png"));
    }();
    return icon;
}

void InstallProgramIcon()
{
    if (qApp) QApplication::setWindowIcon(ProgramIcon());
}

void SetFormIcon(QWidget* window)
{
    if (window) window->setWindowIcon(ProgramIcon());
}

void setUnpostItemSwitch(std::function<void(bool)> fn) { unpostSwitch() = std::move(fn); }

void showUnpostItem(bool show)
{
    // The registered switch takes precedence; the menu tree is the fallback, with the id in its GL
    // or GF form.
    if (unpostSwitch()) unpostSwitch()(show);
    else if (gMenuTree) gMenuTree->setVisible(sysFunctionId(QStringLiteral("GL0209")), show);
    gbUnpostShown = show ? -1 : 0;
}

} // namespace gl

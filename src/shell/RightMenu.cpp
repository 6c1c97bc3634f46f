/*
 * Passes the active MDI child's widget, or null when none is active, to the shared popup; without
 * a main window nothing happens.
 */
#include "RightMenu.h"

#include "common/core/Globals.h"
#include "frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace gl {

void PopupRightMenu(const QStringList& keywords, const QStringList& disabled)
{
    if (!gMainForm) return;
    QMdiSubWindow* sub = gMainForm->MDIClient->activeSubWindow();
    popupRightMenu(sub ? sub->widget() : nullptr, keywords, disabled);
}

} // namespace gl

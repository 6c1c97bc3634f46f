#pragma once
// Where a work window opens: in the main window's work area (MDI) at a usable size, as the
// books open: maximized beside a maximized window, else filling the work area; shown, active
// and on top. Without a work area the window opens on its own at a usable size.
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace gl::ui {

// Adds w to area (a frame that is deleted with its content) and shows it; returns the frame
// (nullptr when area is null and w is shown as a window of its own).
QMdiSubWindow* showInWorkArea(QMdiArea* area, QWidget* w);
// Told of every window showInWorkArea shows or brings forward (one that was in front already
// too); returns the hook it replaces.
std::function<void(QWidget*)> setWorkWindowShownHook(std::function<void(QWidget*)> hook);

} // namespace gl::ui

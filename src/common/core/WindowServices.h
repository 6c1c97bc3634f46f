#pragma once
// Lookups of loaded windows and the step that minimises the main window after a portal
// command once its last work window has closed.
#include <QString>

#include <functional>

class QIcon;
class QWidget;

namespace gl {

// True when a loaded window (an MDI child or a top-level window) has the caption; Latin
// letters compared without case, nothing trimmed.
bool IsFormOpenByCaption(const QString& caption);
// Closes the first loaded window of that caption (compared as IsFormOpenByCaption does), its
// MDI frame with it; nothing when none is loaded.
void UnloadFormByCaption(const QString& caption);
// After a command through the portal link: minimises the main window when no work window
// other than the one closing is left.
void MinimizeMainIfIdle(QWidget* closing);
// The program's own icon.
QIcon ProgramIcon();
// Makes it the icon of every window that sets none of its own (the program calls it at start).
void InstallProgramIcon();
// The program's icon on a window.
void SetFormIcon(QWidget* window);

// How the command panel shows or hides 恢复记账前状态 (set by the shell).
void setUnpostItemSwitch(std::function<void(bool show)> fn);
// Shows or hides 恢复记账前状态 in the command panel and remembers which.
void showUnpostItem(bool show);

} // namespace gl

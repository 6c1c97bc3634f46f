#pragma once
// The shared right-click menu of book windows over the main window's active MDI child. The
// commands and the menu itself live with the books (books/BookCommands.h).
#include "books/BookCommands.h"

namespace gl {

// Shows the menu at the mouse position over the active book window.
void PopupRightMenu(const QStringList& keywords, const QStringList& disabled = {});

} // namespace gl

#pragma once
// Closing a work window as a whole: Esc, 退出 and the close box of any part of a window close
// its MDI frame together with its content (whose close ends the window's task), never only
// the part that has the focus.
class QWidget;

namespace gl::ui {

// The widget that stands for the whole window around w: the MDI frame holding it, or the
// top-level window.
QWidget* wholeWindowOf(QWidget* w);
// Closes that window; false when it refused to close.
bool closeWholeWindow(QWidget* w);
// Closes the windows that owner opened as windows of its own (a drilled book above a modal
// window), theirs first, so that each ends its task; false when one refused to close.
bool closeOwnedWindows(QWidget* owner);

} // namespace gl::ui

#pragma once
// Qt's own dialogs (print, page set-up, file, standard buttons) in Chinese.

namespace gl::ui {

// Installs Qt's Chinese translations once; false when they are not installed on this machine.
bool loadQtChinese();

} // namespace gl::ui

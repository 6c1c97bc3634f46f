#pragma once
// The program's help, reached from every window: 帮助 on a toolbar or menu and the F1 key. The
// shell says how the help is shown; a window names its topic.
#include <QString>
#include <functional>

class QWidget;

namespace gl::ui {

using HelpViewer = std::function<void(QWidget* from, const QString& topic)>;

// How the help is shown (the shell's help window); an empty viewer shows nothing.
void setHelpViewer(HelpViewer viewer);
// Opens the help at the topic, over the window asking.
void showHelp(QWidget* from, const QString& topic);
// F1 on the window, pressed there or sent to it, opens the help at the topic (when the topic is
// empty: the window's "helpTopic" property, else its caption).
void bindHelpKey(QWidget* window, const QString& topic = {});
// A window's 帮助: the help at the topic its F1 key opens (its caption when it binds none).
void showWindowHelp(QWidget* window);

} // namespace gl::ui

#pragma once
// The wait window that stands in front of the main window while a function loads.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace gl::ui {

class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);
    QLabel* lblMsg = nullptr;
    QProgressBar* AnimationPlay = nullptr; // endless busy bar
};

// The window that ShowWait disables (the main window).
void setWaitOwner(QWidget* mainWindow);
// Hourglass, text, main window disabled, wait window shown. A second call only changes the text.
void ShowWait(const QString& text);
// Ends any number of ShowWait calls.
void HideWait();
// The wait window once created (it then stays loaded), else null.
frmMessage* waitWindow();
bool isWaitShown();

} // namespace gl::ui

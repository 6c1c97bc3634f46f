#pragma once
// Book clearing "账簿清理": lists what is cleared and, on "清理" after the questions, clears the
// year with progress. Opened by OpenBookClearing after the supervisor confirmed his password.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace gl::settings {

class frmZBQL : public QDialog {
    Q_OBJECT
public:
    // password: the operator's confirmed password; the clearing checks it again.
    frmZBQL(const QString& password, QWidget* parent = nullptr);
    ~frmZBQL() override;

    QListWidget* List1;
    QLabel *Label1, *Label2;
    QLabel* Image1; // the picture of book clearing
    QProgressBar* ProBar1;
    QPushButton *Command1, *Command2;

private:
    void clear();
    QString password_;
};

// The menu command "账簿清理": supervisor only, password confirmed, then the task and the window.
void OpenBookClearing();

} // namespace gl::settings

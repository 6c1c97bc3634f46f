#pragma once
// The login object's own dialog: account set, year, operator, password, business date.
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QDateEdit;
class QPushButton;

namespace gl {

class DbConnection;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // tryLogin(acc, year, user, password, date) returns "" on success or the error text to show.
    using TryLogin = std::function<QString(const QString&, const QString&, const QString&, const QString&, const QString&)>;
    LoginDialog(std::shared_ptr<DbConnection> sys, TryLogin tryLogin, QWidget* parent = nullptr);

    QComboBox* cboAcc;
    QComboBox* cboYear;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QDateEdit* dtpDate;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void fillYears();
    void accept() override;
    std::shared_ptr<DbConnection> sys_;
    TryLogin try_;
};

} // namespace gl

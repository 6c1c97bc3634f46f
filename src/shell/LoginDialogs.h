#pragma once
// The portal command line, the quick-login dialog and the password confirmation.
#include "common/widgets/frmPass.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QLineEdit;
class QPushButton;

namespace gl {

// The six fields of "-L{" f1 TAB f2 TAB f3 TAB f4 TAB f5 TAB f6 "}" (account set, year,
// operator, password, login date, server); nothing when the line holds no such launch.
std::optional<QStringList> parsePortalCommandLine(const QString& commandLine);

void ShowLoginError();

class frmKSDL : public QDialog {
    Q_OBJECT
public:
    explicit frmKSDL(QWidget* parent = nullptr);
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QString cAccId;
    int State = 1;  // 0 confirmed, 1 cancelled (also when closed by the frame)

protected:
    void done(int r) override;
};

// True when the operator typed their password (three tries).
bool ConfirmPassword();

} // namespace gl

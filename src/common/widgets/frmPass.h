#pragma once
// The password confirmation "口令确认" that supervisor-only commands ask first: three tries
// against the logged-in operator's stored hash.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace gl {

class frmPass : public QDialog {
    Q_OBJECT
public:
    explicit frmPass(QWidget* parent = nullptr);
    ~frmPass() override;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    bool IsPass = false;
    QString typed; // the text that matched, for a command that checks it again
    int tries = 0;

private:
    void confirm();
};

// Shows frmPass modally over parent; true with the typed password when it matched.
bool AskPassword(QWidget* parent, QString& password);

} // namespace gl

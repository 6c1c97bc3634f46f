#pragma once
// Asks for one valid last-grade account and leaves it in the session's shared reference
// parameter (Chosen, Result1).
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace gl {

class SysObject;

class frmFindKmcode : public QDialog {
    Q_OBJECT
public:
    void done(int r) override;
    // 取消, Esc and the close box: nothing chosen, also after a pick from the list.
    void reject() override;
    explicit frmFindKmcode(SysObject& sys, QWidget* parent = nullptr);
    QLineEdit* Text1;
    QPushButton *Command1, *Command2, *Command3;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void confirm();
    SysObject& sys_;
};

} // namespace gl

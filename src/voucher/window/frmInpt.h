#pragma once
// The authorizer dialog of the amount-authority check: name and password of the operator
// who signs for an amount above the maker's level.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace gl::pz {

class frmInpt : public QDialog {
    Q_OBJECT
public:
    explicit frmInpt(QWidget* parent = nullptr);
    QLineEdit* Text2 = nullptr;   // 姓名
    QLineEdit* Text1 = nullptr;   // 密码
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool Succeeded = false;
};

} // namespace gl::pz

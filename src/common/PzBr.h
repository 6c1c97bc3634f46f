#pragma once
// Voucher-number picker of the opening-item grids, and the common digests and common vouchers.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::common {

class frmPzBr : public QDialog {
    Q_OBJECT
public:
    explicit frmPzBr(SysObject& sys, QWidget* parent = nullptr);
    QComboBox* cmbKind = nullptr;
    QLineEdit* txtNo = nullptr;
    QPushButton* Command1 = nullptr; // 确定
    QPushButton* Command2 = nullptr; // 放弃
    bool bCancel = false;
    QString strKindTxt;
    // The caller's voucher text: type code (before the first blank) + "-" + number.
    QString voucherText() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override; // Escape cancels like 放弃

private:
    void onOk();
    void onCancel();
    bool closing_ = false;
};

// Common digests (mode 0) and common vouchers (mode -1) of the account set, modal; a chosen
// entry is left in the session's RefParam (Result1 code, Result2 text).
void CallCyZy(QWidget* parent = nullptr);
// The same list on the given session, as the grids of a window that holds its own session use it.
void CallCyZy(SysObject& sys, QWidget* parent);
void CallCyPz(QWidget* parent = nullptr);

} // namespace gl::common

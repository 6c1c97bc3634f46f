/*
 * Declares a dialog whose check boxes, combo box, radio buttons and push buttons are public
 * members, so code outside the class can read and set them directly; the row loading and the
 * operator name stay private.
 */
#pragma once
// The operator's voucher-entry options (凭证选项设置), one row of GL_VoucherOption.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace gl::pz {

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(const QString& operatorName, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    // The widget pointers start as null and may be used only after the widgets have been created.
    QCheckBox *chkDigest = nullptr, *chkAssitem = nullptr, *chkCode = nullptr, *chkSelf_define = nullptr,
              *chkSettle = nullptr, *chkSettle_date = nullptr, *chkSettle_id = nullptr, *chkExch_rate = nullptr,
              *chkAmount = nullptr, *chkName = nullptr, *chkdisp_print = nullptr, *chkWbCheck = nullptr;
    QComboBox* cboSepChar = nullptr;
    QRadioButton *OptLgnDate = nullptr, *OptSignDate = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

private:
    void loadRow();
    QString operator_;
};

} // namespace gl::pz

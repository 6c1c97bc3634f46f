#pragma once
// Conditions of a journal: the account, the months or the dates, unposted vouchers, how
// counter accounts show. OK fills the journal window of the kind (creating it the first time).
#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl {
class SysObject;
}

namespace gl::books::cashier {

class frmrjz;

class frmRjzCond : public QDialog {
    Q_OBJECT
    // The launchers set the kind after the dialog is made.
    Q_PROPERTY(int iRjzType READ kind WRITE setKind)
public:
    frmRjzCond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }
    void setKind(int kind);
    void setWindow(frmrjz* w) { window_ = w; }
    frmrjz* window() const { return window_; }
    void setAccountText(const QString& text);

    QComboBox* cbokm = nullptr;
    QRadioButton *optMonth = nullptr, *optDay = nullptr;
    QComboBox *cboMonthStart = nullptr, *cboMonthEnd = nullptr;
    QLineEdit* txtDay[2] = {nullptr, nullptr};
    QCheckBox *chkinclude = nullptr, *chkOpen = nullptr;
    QRadioButton *optName = nullptr, *optCode = nullptr, *optFirst = nullptr, *optLast = nullptr;
    QPushButton *cmdOK = nullptr, *cmdexit = nullptr;

    void cmdOK_Click();
    void reject() override;

private:
    void modeChanged();
    bool checkDate(int i, QDate& out);
    std::shared_ptr<SysObject> sys_;
    int kind_;
    QPointer<frmrjz> window_;
};

} // namespace gl::books::cashier

#pragma once
// The condition dialogs of the six department books (部门科目总账条件 ... 部门三栏明细账条件):
// an account kept by department, one department or a range of departments, the months,
// unposted vouchers or not; conditions saved by name per book. 确定 checks the entries and
// the operator's rights and fills the book window.
#include "books/dept/BmWindows.h"
#include "books/frame/CondKit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace gl::books::dept {

class BmCondDialog : public CondDialog {
    Q_OBJECT
public:
    BmCondDialog(BmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    BmKind kind() const { return kind_; }

    // The query of the boxes after a successful check; false with the message shown.
    bool check(BmQuery& out);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    void cmdOK_Click();
    void reject() override;
    // The boxes set to a window's condition (account, departments, months, unposted).
    void showQuery(const BmQuery& q);

    QComboBox* cboKM = nullptr;
    QLineEdit *txtBm = nullptr, *txtBm1 = nullptr, *txtBm2 = nullptr;
    QComboBox *cboMonth1 = nullptr, *cboMonth2 = nullptr;
    QCheckBox* chkInclude = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

private:
    bool hasAccount() const { return kind_ != BmKind::BmZZ && kind_ != BmKind::Mxz; }
    bool hasRange() const { return kind_ == BmKind::KmZZ || kind_ == BmKind::KmMXZ; }
    bool hasMonths() const { return kind_ != BmKind::SLZZ; }
    // Department code of a box ("" when it names none).
    QString deptOf(QLineEdit* box) const;
    BmKind kind_;
};

// The dialog's object name and caption of a kind ("frmBmKmZZCon", "部门科目总账条件").
QString bmCondName(BmKind k);
// Opens the condition dialog of a book modally: an open window of the book is reused
// without a new task.
void ShowBmCond(BmKind k);

} // namespace gl::books::dept

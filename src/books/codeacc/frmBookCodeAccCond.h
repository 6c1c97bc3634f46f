#pragma once
// Condition dialog of the account auxiliary ledgers ("科目辅助明细账查询条件" /
// "科目辅助汇总账查询条件"): account and month ranges, the auxiliary kinds with their code
// ranges (the order of ticking is the statistics style), the project class, unposted
// vouchers, and the saved conditions. Kept loaded and hidden by its controller.
#include "books/frame/CondKit.h"
#include "books/codeacc/CodeAccQuery.h"

namespace gl::books::codeacc {

class frmBookCodeAccCond : public CondDialog {
    Q_OBJECT
public:
    frmBookCodeAccCond(std::shared_ptr<SysObject> sys, CodeAccMode mode, QWidget* parent = nullptr);

    CodeAccMode iFrmMode;
    bool bOkExit = false;
    QString sAccOrder;
    QString sClassName, sClassCode;
    QString bookKey() const;

    QLineEdit* txtCode[2] = {};
    QPushButton* cmdCode[2] = {};
    QComboBox* cboMonth[2] = {};
    QCheckBox* chkDept = nullptr;
    QLineEdit* txtDept[2] = {};
    QPushButton* cmdDept[2] = {};
    QCheckBox* chkPerson = nullptr;
    QLineEdit* txtPerson[2] = {};
    QPushButton* cmdPerson[2] = {};
    QCheckBox* chkCust = nullptr;
    QLineEdit* txtCust[2] = {};
    QPushButton* cmdCust[2] = {};
    QCheckBox* chkSup = nullptr;
    QLineEdit* txtSup[2] = {};
    QPushButton* cmdSup[2] = {};
    QCheckBox* chkXmClass = nullptr;
    QComboBox* cboXmClass = nullptr;
    QLineEdit* txtItem[2] = {};
    QPushButton* cmdItem[2] = {};
    QCheckBox* chkInclude = nullptr;
    QLabel* lblStyle = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Saved conditions: TreeView1 with 增加, 保存, 删除 (Command1, named cmdAccBook_0..2).

    void cmdOK_Click();
    void cmdCancel_Click();
    // Esc, 取消 and the close button: no query follows.
    void reject() override;
    bool checkCondition();
    void setAssEnabled();
    // Resolves a range box into "code name" when its text names an archive row.
    void fillRefText(QLineEdit* box);
    // The conditions as the controller reads them.
    CodeAccCond condition() const;
    void cboXmClass_Click();
    // Saved conditions: the 21 items and their recall.
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    // Month text of a combo ("2026.03") and its period number.
    int monthNo(int index) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void kindClicked(QCheckBox* box, const QString& name);
    void reference(QLineEdit* box);
    void syncMonths();
};

} // namespace gl::books::codeacc

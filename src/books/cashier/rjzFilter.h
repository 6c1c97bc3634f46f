#pragma once
// The filter dialog of a journal window "日记账过滤条件": conditions on the lines of the page
// shown; 确认 filters, 取消过滤 shows every row again, 取消 only hides the dialog. The entries
// stay from one use to the next.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::books::cashier {

class frmrjz;

class rjzFilter : public QDialog {
    Q_OBJECT
public:
    rjzFilter(std::shared_ptr<SysObject> sys, frmrjz* parent);

    QLineEdit *txtBeginDate, *txtEndDate, *txtNo, *txtno2, *txtDigest, *txtm1, *txtm2, *txtJsh, *txtKm2;
    QComboBox *cboSign, *cboJsfs, *cboZD, *cboCheck;
    QPushButton *cmdCommit, *cmdExit, *cmdUndo;

    void cmdCommit_Click();

private:
    std::shared_ptr<SysObject> sys_;
    frmrjz* frmParent;
};

} // namespace gl::books::cashier

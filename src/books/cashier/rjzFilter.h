#pragma once
// The filter dialog of a journal window "日记账过滤条件": conditions on the lines of the page
// shown; 确认 filters, 取消过滤 shows every row again, 取消 only hides the dialog. The entries
// stay from one use to the next.
#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
struct KmPro;
}

namespace gl::books::cashier {

class frmrjz;

class rjzFilter : public QDialog {
    Q_OBJECT
public:
    rjzFilter(std::shared_ptr<SysObject> sys, frmrjz* parent);

    QLineEdit *txtBeginDate, *txtEndDate, *txtNo, *txtno2, *txtDigest, *txtm1, *txtm2, *txtJsh, *txtKm2;
    QLineEdit *txtDept, *txtKh, *txtPerson, *txtItem, *txtGys;
    QComboBox *cboSign, *cboJsfs, *cboZD, *cboCheck;
    QComboBox *Combo5, *Combo6; // source systems: names, codes at the same positions
    QPushButton *cmdCommit, *cmdExit, *cmdUndo;
    QPushButton *Command3, *Command4, *cmdDigest, *cmdDept, *cmdKh, *cmdPerson, *cmdItem, *cmdGys, *Command6;
    QLabel* lblHint;

    // Codes resolved by the last 确认 ("" = no condition).
    QString cDept_id, cKh_id, cGys_ID, cPerson_id, cItem_id;
    QString item_class;
    // Values of the user-defined items (index 0 = item 1); "" = no condition.
    std::array<QString, 16> aDefine;

    // Before each showing: the boxes the account keeps enabled (the others emptied) and the
    // project class of the lookups.
    void prepare(const KmPro& km);
    void cmdCommit_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void lookup(QPushButton* which);
    std::shared_ptr<SysObject> sys_;
    frmrjz* frmParent;
};

} // namespace gl::books::cashier

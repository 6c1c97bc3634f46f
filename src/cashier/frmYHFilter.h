#pragma once
// 条件录入窗: the one condition dialog of the bank windows' filter and find commands. It only
// collects and checks conditions; the calling window applies them to its own rows. Caller 4
// (the reconciliation workbench) chooses several settlement methods and the kind of tick.
#include "cashier/BankFilter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace gl {
class SysObject;
}

namespace gl::cashier {

class frmYHFilter : public QDialog {
    Q_OBJECT
public:
    // yhOrQy: 1 bank opening items, 2 company opening items, 3 statement, 4 workbench,
    // 5 tick query and detailed statement, 6 long-outstanding audit.
    frmYHFilter(SysObject& sys, int yhOrQy, QWidget* parent = nullptr);

    // Puts a caller's conditions into the boxes, "取消过滤" unticked and the frame enabled.
    void preset(const BankFilterConds& c, const QString& settleCode = {});
    void EnableFrame();
    void DisableFrame();

    // After 确定: whether the conditions are in force ("取消过滤" not ticked) and, when they
    // are, the conditions typed (workbench: with the settlement list and the kind of tick).
    bool filterOn() const;
    BankFilterConds conditions() const;
    // One settlement code of the single-choice list (callers other than the workbench).
    QString settleCode() const;

    int YhOrQy = 0;
    QStringList cSelect;        // workbench: settlement codes chosen, in list order
    bool bSelectNULL = false;   // workbench: "无" chosen
    int bFlagChkPress = 0;      // 1 after "取消过滤" was ticked, 0 after it was cleared
    int iCancelType = 1;        // workbench: 1 未勾对, 2 自动勾对, 3 手工勾对

    QGroupBox* Frame1;
    QLineEdit *Text1, *Text2, *Text3, *Text4;
    QPushButton *Command3, *Command4, *Command5, *Command1, *Command2;
    QComboBox *Combo1, *cboType;
    QListWidget* List1;
    QRadioButton* Option1[3];
    QLabel* lblType;
    QCheckBox* Check1;

private:
    void confirm();
    bool checkDate(QLineEdit* box);
    void pickDate(QLineEdit* box);
};

} // namespace gl::cashier

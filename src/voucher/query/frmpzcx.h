#pragma once
// The voucher query dialog: conditions of a selection; its confirmation runs the query into
// the browse list of the call.
#include "PzQuery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::pz {

class frmZYX;

class frmpzcx : public QDialog {
    Q_OBJECT
public:
    explicit frmpzcx(QWidget* parent = nullptr);

    // The conditions as the controls hold them (no checks).
    PzQueryConditions conditions() const;
    // The confirmation: checks, query, browse list. True when vouchers were found.
    bool confirm();
    void cancel();
    // 取消 and Esc alike: the cancel, then the dialog closes.
    void reject() override;

    // Condition on the user-defined items ("1=1" for none) and the values it binds.
    QString zyxStr = QStringLiteral("1=1");
    QVariantList zyxParams;
    bool fresh = true;
    void cmdZYX_Click();

    QRadioButton *OptHeadAll, *optBooked, *optBook;
    QComboBox* cboSign;
    QRadioButton *optAll, *optObselut, *Option1;
    QRadioButton* OptMonth;
    QComboBox* Combo3;
    QLineEdit *txtNo, *txtNo1;
    QRadioButton* optDate;
    QLineEdit *txtBeginDate, *txtEndDate;
    QComboBox *Combo1, *Combo2, *Combo4;
    QCheckBox* chkSource;
    QComboBox *Combo5, *Combo6;
    QLabel* Picture3;
    QPushButton *cmdOK, *cmdExit, *cmdFZX, *cmdZYX;
    QFrame* Frame2;
    QLineEdit *txtDigest, *txtKm;
    QComboBox* cboDec;
    QLineEdit *txtJe1, *txtJe2;
    QComboBox* cboWb;
    QLineEdit *txtWb1, *txtWb2, *txtSL1, *txtSL2, *txtCusTomer, *txtVendor, *txtDept, *txtPerson;
    QComboBox* cboClassItem;
    QLineEdit* txtItem;
    QComboBox* cboJsfs;
    QLineEdit *txtCname, *txtBillDate, *txtJsh, *txtjsh1;
    // Calendar buttons (begin, end, bill date) and reference buttons.
    QPushButton *Command3, *Command4, *Command10;
    QPushButton *Command5, *Command6, *Command7, *Command1, *Command8, *Command9, *Command2, *Command11;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadDefaults();
    void setDateMode(bool date);
    bool fail(QWidget* box, const QString& text);
    QString codeOf(const QString& table, const QString& codeCol, const QString& nameCol, const QString& text) const;
    void refer(QPushButton* button);
    frmZYX* zyx_ = nullptr;
};

// Runs the query dialog and the list for a call in audit, query or signing mode. True when a
// voucher was picked: its key is in the header record and the browse list stands on it.
bool runQueryAndList(QWidget* parent);

// The query dialog of the running call. It stays loaded (hidden) after a confirmation, so the
// voucher window's find shows it again with its conditions; made anew for another call.
frmpzcx* queryDialog(QWidget* parent);
// Unloads it (list left, fresh dialog cancelled, voucher window closed).
void dropQueryDialog();

} // namespace gl::pz

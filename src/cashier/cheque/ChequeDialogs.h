#pragma once
// The register's three small dialogs: filter, find and the batch delete of reimbursed
// cheques. Each hands its values to the register's conditions and sets ExecCom.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace gl::cashier {

// The conditions the dialogs fill; they outlive the dialogs in the register window.
struct ZpdjConditions {
    bool ExecCom = false;
    bool ExecFilter = true;
    QString StartDate, EndDate, CurCdept, CurCname, CurCcheque_id, CurCtext;
    int CurOut = 0;
    QString FindDate, FindId;
    QString DelStartDate, DelEndDate;
};

// A date field: "" or a date, brought into the "yyyy.mm.dd" form; false for anything else.
bool acceptDateField(QLineEdit* box);

class frmZPDJFilter : public QDialog {
    Q_OBJECT
public:
    frmZPDJFilter(ZpdjConditions& c, QWidget* parent = nullptr);
    QCheckBox* Check1;
    QFrame* Frame1;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6;
    QComboBox* Combo1;
    QPushButton *Command1, *Command2, *Command3, *Command4;

private:
    void setEnabledFields(bool on);
    void confirm();
    void reject() override;
    ZpdjConditions& c_;
};

class frmZPDJFind : public QDialog {
    Q_OBJECT
public:
    frmZPDJFind(ZpdjConditions& c, QWidget* parent = nullptr);
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command3, *Command4;

private:
    void confirm();
    void reject() override;
    ZpdjConditions& c_;
};

class frmZPDJDel1 : public QDialog {
    Q_OBJECT
public:
    frmZPDJDel1(ZpdjConditions& c, QWidget* parent = nullptr);
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command2, *Command3, *Command4;

private:
    void confirm();
    void reject() override;
    ZpdjConditions& c_;
};

} // namespace gl::cashier

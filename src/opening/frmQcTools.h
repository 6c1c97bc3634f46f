#pragma once
// The small windows the opening-balance window opens: the opening check and its error list,
// the adjustment of current-account openings, the clearing of openings, the print range, the
// person-and-project hint and the consolidation of openings from other account sets.
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;

namespace gl {
class SysObject;
class LoginObject;
}

namespace gl::opening {

class frmQc;

// 期初对账
class frmQCDZ : public QDialog {
    Q_OBJECT
public:
    frmQCDZ(SysObject& sys, QWidget* parent = nullptr);
    QList<QLabel*> lblDZstep, lblDZstate;
    QLabel *Label1, *Label2;
    QPushButton *Command3, *Command2, *Command1, *Command4; // 开始, 停止, 显示对账错误, 退出
    void start();
    bool running() const { return running_; }

protected:
    void reject() override;

private:
    void refreshErrorButton();
    SysObject& sys_;
    bool running_ = false;
};

// 往来科目期初调整
class frmQcTz : public QDialog {
    Q_OBJECT
public:
    frmQcTz(SysObject& sys, const QStringList& codes, QWidget* parent = nullptr);
    QListWidget* List1;
    QPushButton *CmdAll, *CmdAllCancel, *CmdTz, *CmdExit;
    QStatusBar* StatusBar1;
    void adjust();

private:
    SysObject& sys_;
};

// 期初余额清零
class frmClearQc : public QDialog {
    Q_OBJECT
public:
    frmClearQc(SysObject& sys, QWidget* parent = nullptr);
    QLineEdit* txtKm;
    QPushButton *cmdKm, *cmdOk, *cmdClose;
    QLabel *Label1, *Label2, *Label3;
    bool cleared() const { return cleared_; }
    void confirm();

private:
    SysObject& sys_;
    bool cleared_ = false;
};

// 选择范围: writes the range into the opening window's Pr* members.
class frmQcYePrn : public QDialog {
    Q_OBJECT
public:
    frmQcYePrn(SysObject& sys, frmQc& owner);
    QLineEdit *txtStartKm, *txtEndKm;
    QPushButton *cmdStartKm, *cmdEndKm, *Command1, *Command2;
    QSpinBox *txtStartGrade, *txtEndGrade;
    QCheckBox* Check1;
    void confirm();

protected:
    void reject() override;

private:
    SysObject& sys_;
    frmQc& owner_;
};

// 提示: person-and-project openings must be entered again.
class frmADQcMainTip : public QDialog {
    Q_OBJECT
public:
    frmADQcMainTip(SysObject& sys, const QString& sType, QWidget* parent = nullptr);
    QString sType;
    QLabel* Label1;
    QCheckBox* Check1;
    QPushButton* Command1;

private:
    SysObject& sys_;
};
// The start-up check after a login: shows the hint when it is due.
void CheckADQcTip(SysObject& sys, QWidget* parent = nullptr);

// 期初汇总
class frmQcHz : public QDialog {
    Q_OBJECT
public:
    frmQcHz(SysObject& sys, LoginObject* login, QWidget* parent = nullptr);
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command2, *Command3, *Command4;
    QComboBox* Combo1;
    QLabel* Label6;
    QListWidget* List1;
    QList<QLineEdit*> Edit1, Edit2;
    QStatusBar* SBar1;
    void refresh();
    // Runs the consolidation; true when it was done.
    bool run();

private:
    SysObject& sys_;
    LoginObject* login_;
};

} // namespace gl::opening

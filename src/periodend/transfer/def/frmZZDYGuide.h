#pragma once
// 公式向导: composes a transfer formula term by term. Page 1 (frmZZDYGuide1) picks the kind
// of term, page 2 (frmZZDYGuide2) takes its arguments and, with "继续输入公式", an operator
// before the next term; "完成" hands the whole formula back.
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace gl {
class SysObject;
}

namespace gl::transfer {

// The grid line the wizard was started from: account code and the auxiliary names shown.
struct GuideLine {
    QString account, dept, person, cus, sup, item;
};

class frmZZDYGuide : public QDialog {
    Q_OBJECT
public:
    static constexpr int TermCount = 30;
    frmZZDYGuide(SysObject& sys, const GuideLine& line, QWidget* parent = nullptr);

    // Runs the wizard modally; true with the formula when finished.
    bool run(QString& formula);

    QStackedWidget* pages = nullptr;
    // Page 1.
    QWidget* frmZZDYGuide1 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* cmdPre1 = nullptr;
    QPushButton* cmdNext1 = nullptr;
    QPushButton* cmdCancel1 = nullptr;
    // Page 2.
    QWidget* frmZZDYGuide2 = nullptr;
    QLineEdit* txtKm = nullptr;
    QPushButton* cmdKm = nullptr;
    QComboBox* cboQJ = nullptr;
    QComboBox* cboFx = nullptr;
    QLineEdit* txtBm = nullptr;
    QLineEdit* txtGr = nullptr;
    QLineEdit* txtKh = nullptr;
    QLineEdit* txtGys = nullptr;
    QLineEdit* txtXm = nullptr;
    QPushButton* cmdBm = nullptr;
    QPushButton* cmdGr = nullptr;
    QPushButton* cmdKh = nullptr;
    QPushButton* cmdGys = nullptr;
    QPushButton* cmdXm = nullptr;
    QRadioButton* Option2 = nullptr; // 按科目(辅助项)总数取数
    QRadioButton* Option3 = nullptr; // 按默认值取数
    QLineEdit* txtKmc = nullptr;
    QPushButton* cmdKmc = nullptr;
    QLineEdit* txtBmc = nullptr;
    QLineEdit* txtBds = nullptr;
    QLineEdit* txtTj = nullptr;
    QComboBox* cbKey = nullptr;
    QLineEdit* txtCs = nullptr;
    QCheckBox* Check1 = nullptr;     // 继续输入公式
    QGroupBox* Frame1 = nullptr;     // 运算符
    QRadioButton* Option1[4] = {};   // + - * /
    QLabel* lblGsSm = nullptr;
    QPushButton* cmdPre = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Term arrays: element 0 "#BOF#", then one per term.
    QStringList gaGsName, gaGsArg;
    int iGsIndex = 0;

    // The formula of the two arrays.
    QString ComposeFormula() const;
    // Puts a stored term back into page 2's boxes.
    void RestoreTerm(const QString& term, int row);
    // The term of page 2 as built from its boxes; false after a refusal.
    bool buildTerm(QString& text);
    // Help text of a row.
    static QString helpText(int row);
    static QString termFunction(int row); // "QC", ... "" for the constant

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPage1();
    void buildPage2();
    void showPage1();
    void showPage2();
    void activatePage2();
    void page1Next();
    void page1Pre();
    void page2Next();
    void page2Pre();
    void cancel();
    void accountLeft();
    void setAuxBoxes(const QString& code, bool preset);
    void setBox(QLineEdit* box, QPushButton* btn, bool on);
    void lookup(int which);
    void pickFile();

    SysObject& sys_;
    GuideLine line_;
    QList<int> rows_; // page-1 row of each term (the array element of the same index)
    QString result_;
    QList<QWidget*> balanceRows_, tyRows_, ravoRows_, jgRows_, constRows_, fxRow_;
    QLabel* lblKmc_ = nullptr;
    QLabel* lblBmc_ = nullptr;
    QLabel* lblBds_ = nullptr;
    QLabel* lblTj_ = nullptr;
    QLabel* lblCs_ = nullptr;
    QButtonGroup* opGroup_ = nullptr;
    // How the account box last lost the focus: a click on its reference button leaves the
    // account unchecked, Tab onto the button does not.
    Qt::FocusReason kmLeftBy_ = Qt::OtherFocusReason;
};

} // namespace gl::transfer

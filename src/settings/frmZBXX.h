#pragma once
// The options window "选项": every option of the account set on four pages. It opens
// read-only; "编辑" asks for the edit right and enables "确定", which checks every entry and
// then stores the options in one transaction; the session follows at once.
#include <QDialog>
#include <QHash>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace gl {
class DbConnection;
}

namespace gl::settings {

// The GL and AA option rows of the account set ("sys|key" -> value).
QHash<QString, QString> storedOptions(DbConnection& acc);
// Inside a save's transaction: whether the option rows are still those read (asRead), kept so
// until the commit; another station's save of the options waits meanwhile.
bool optionsStillAsRead(DbConnection& acc, const QHash<QString, QString>& asRead);

class frmZBXX : public QDialog {
    Q_OBJECT
public:
    explicit frmZBXX(QWidget* parent = nullptr);

    // Page "凭证".
    QCheckBox *Check1, *Check2, *Check4, *Check14, *Check15, *chkVouchCtlPZLB, *chkYS, *chkMoneyAuthCtl, *chkUseCHKM,
        *chkUseYSKM, *chkUseYFKM, *chkPZDisp, *Check5, *Check9, *Check10, *Check16, *chkViewOtherPZ, *chkXJLL,
        *chkAutoInsertPZNum, *chkPzPSCheckRight, *chkPrnKmCode, *Check8;
    QRadioButton *optZJWL, *optALL, *Option17, *Option18, *Option20, *Option19, *Option3, *Option4, *Option1, *Option2;
    // Page "账簿".
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QRadioButton *Option10, *Option9;
    QTableWidget* Grid1;
    QCheckBox *Check13, *Check11, *Check17, *Check12, *chkPZFZCtlFZ, *chkCusDisplay, *chkSupDisplay;
    QGroupBox* Frame15;
    QRadioButton *OptPageA, *OptPageB, *OptPageC, *OptPageD, *OptLX, *OptBLX;
    // Page "会计日历".
    QLineEdit *Text1, *Text2;
    QTableWidget* Grid2;
    // Page "其他".
    QLineEdit *Text13, *Text14, *Text15, *Text3, *Text18, *Text16, *Text17;
    QLineEdit *Edit7, *Edit8, *Edit11, *Edit9, *Edit10, *txtDepCodeRule;
    QRadioButton *Option11, *Option12, *Option14, *Option13, *Option16, *Option15;
    QCheckBox* chkPrnSaveInClient;
    QGroupBox* frameZB;
    QTabWidget* SSTab1;
    QPushButton *Command1, *Command2, *Command3, *cmdEDIT;

    bool bCanEdit = false;
    bool bCusByOther = false;
    bool bSupByOther = false;

    // The print-format template file used when the paper kind changes (tests set their own).
    QString paperTemplateFile;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void loadWindow();
    void LoadOptions();
    void ShowTdPaperType();
    void applyCheck17();
    void onEdit();
    void onOk();
    // Checks every entry; false (message shown) when one is wrong.
    bool validate();
    void SaveOptions();
    void checkDisplay(QCheckBox* box, bool customers);
    void setBarsVisible(const QStringList& names, bool visible);
    QString old(const QString& key) const { return sOldValue.value(key); }

    QHash<QString, QString> sOldValue;
    QHash<QString, QString> stored_;   // the option rows as loaded
    bool paperKindFailed_ = false;  // the paper kind's print formats could not be imported
    int keyCounter_ = 0;
    bool zbShown_ = false;
};

// The window with its task: "选项" begins the function, shows the window modally and ends it.
void OpenOptions(const QString& functionId);

} // namespace gl::settings

#pragma once
// Department, project and project-category multi-column detail ledgers: their condition
// dialogs (with saved conditions "BMD", "XMD", "XMFLD") and display windows.
#include "books/frame/BookWindow.h"
#include "books/frame/DigestDisp.h"
#include "books/frame/SavedConditions.h"
#include "books/multicol/engine/DlzEngine.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace gl::print {
class RTPrn;
}

namespace gl::books::multicol {

class frmAuxDlmx;

// kind: dlzDept (部门), dlzItem (项目) or dlzItemCategory (项目分类).
class frmAuxDlCond : public QDialog {
    Q_OBJECT
public:
    frmAuxDlCond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);

    int kind() const { return kind_; }
    QString functionId() const;
    QString bookKey() const; // BMD, XMD, XMFLD

    QComboBox* cboKm1 = nullptr;   // hidden: the qualifying accounts
    QComboBox* cboKM = nullptr;    // their parents: the ledger's account
    QComboBox* cboClass = nullptr; // project classes (project dialogs)
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QRadioButton* opt1 = nullptr;  // 余额分析
    QRadioButton* opt2 = nullptr;  // 金额分析
    QCheckBox* chkInclude = nullptr;
    QLineEdit* txtDept = nullptr;
    QLineEdit* txtItem = nullptr;
    QPushButton* cmdCommit = nullptr;
    QPushButton* cmdExit = nullptr;
    QTreeWidget* trvMyAcc = nullptr;
    QPushButton* cmdButton[3] = {};
    QString itemClass;

    // The checks of OK in their order (objects, data rights); false with the message shown.
    bool check(DlzDef& def, DlzCond& cond);
    // OK: checks, then opens or refills the display window.
    bool commit();
    frmAuxDlmx* window() const { return window_; }
    SavedConditions& saved() { return saved_; }
    QList<CondItem> items() const;
    // 增加 and 保存 first check the department, project or category box (focus on a box refused).
    bool checkForSave();
    void applyItems(const QList<CondItem>& items);
    void fillAccounts();

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    SavedConditions saved_;
    QPointer<frmAuxDlmx> window_;
};

class frmAuxDlmx : public BookWindow {
    Q_OBJECT
public:
    frmAuxDlmx(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    ~frmAuxDlmx() override;

    QLabel* lblKm = nullptr;
    QLabel* lblDate = nullptr;
    QComboBox* cboObject = nullptr; // department, project or category: switches in place
    QComboBox* cboDept = nullptr;   // the project window's department (empty: every department)

    void showLedger(const DlzDef& def, const DlzCond& cond);
    const DlzCond& condition() const { return cond_; }
    const DlzDef& definition() const { return def_; }
    void rQuery();
    // Writes what the window shows into its condition dialog (object, account, months,
    // unposted and the analysis it was computed with).
    void fillDialog(frmAuxDlCond& dlg) const;
    void linkVoucher();
    // 摘要: the digest options of the book; they count from the next query on.
    void rDigestOpt();
    clsDigestDisp& digestOptions() { return *digest_; }
    // Switches to another department, project or category (rights checked). A refusal empties
    // the grid to its heading rows; a refused department or project leaves the window on the
    // one computed before, a refused category becomes the window's. The department or project
    // shown again is not computed again, except after a refusal.
    bool switchObject(const QString& code);
    // The project window's department, typed or picked ("" every department; rights checked).
    bool switchDept(const QString& text);
    QMap<QString, QString> printHead() const override;

    static frmAuxDlmx* openWindow(int kind);

protected:
    // F3 查询 and Ctrl+P 打印 while their buttons are on; F7 the calendar, F9 the calculator.
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    DlzDef def_;
    DlzCond cond_;
    bool switching_ = false;
    // Set by a refused pick of the department or project window: the next pick acts even when
    // it names the department or project already shown.
    bool force_ = false;
    bool switchItem(const QString& code);
    // The codes of the department list, its first (empty) entry included.
    QStringList listedDepts() const;
    // The grid without rows (a refused selection).
    void clearRows();
    std::shared_ptr<clsDigestDisp> digest_; // the rows' digest tails (the source reads it)
};

// Named members of the family.
class frmBmDlCond : public frmAuxDlCond {
public:
    explicit frmBmDlCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr) : frmAuxDlCond(std::move(sys), dlzDept, parent) {}
};
class frmXmDlCond : public frmAuxDlCond {
public:
    explicit frmXmDlCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr) : frmAuxDlCond(std::move(sys), dlzItem, parent) {}
};
class frmXmFLDlCond : public frmAuxDlCond {
public:
    explicit frmXmFLDlCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr)
        : frmAuxDlCond(std::move(sys), dlzItemCategory, parent) {}
};

// 打印部门多栏账 / 打印项目多栏账: formal books in a batch.
class frmAuxDlPrn : public QDialog {
    Q_OBJECT
public:
    frmAuxDlPrn(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);

    QComboBox* cboKm1 = nullptr;
    QComboBox* cboKM = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QLineEdit* txtDept = nullptr;
    QLineEdit* txtItem = nullptr;
    QRadioButton* opt1 = nullptr;
    QRadioButton* opt2 = nullptr;
    QCheckBox* chkAllNone = nullptr;
    QCheckBox* chkHaveQc = nullptr;
    QCheckBox* chkLastPage = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdCommit = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdStop = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
    QString itemClass;
    bool bYouCanDo = true;

    // 1 print, 2 preview, 5 PDF file.
    long run(int action, const QString& pdf = {});
    void fillAccounts();

protected:
    void reject() override;

private:
    std::shared_ptr<SysObject> sys_;
    int kind_;
    BookStop stop_;
};

// 辅助账簿打印 > 部门多栏明细账 (GL110302) and 项目多栏明细账 (GL120502).
void OpenAuxDlPrint(int kind, QWidget* parent = nullptr);

// Menu entries: 部门多栏式明细账 (GL110204), 项目多栏式明细账 (GL120406), 项目分类多栏式明细账 (GL120407).
void OpenAuxDlCond(int kind, QWidget* parent = nullptr);
// "" when the operator may read the department (project of the class), else the refusal.
QString DlzAuxRefusal(SysObject& sys, int kind, const QString& dept, const QString& itemClass, const QString& item);

} // namespace gl::books::multicol

#pragma once
// The personal multi-column detail ledger (个人多栏明细账, frmGrDlmx): one department and person
// over the person-keeping sub-accounts of a parent account, on the multi-column engine, with
// its condition dialog frmGrDlCond (余额分析 / 金额分析) and the voucher drill.
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"
#include "books/multicol/engine/DlzEngine.h"
#include "books/personal/GrBooks.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::books::personal {

class frmGrDlmx : public BookWindow {
    Q_OBJECT
public:
    explicit frmGrDlmx(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmGrDlmx() override;

    GrState state;        // km: the parent account (gstrDlzCode)
    bool bJeYe = false;   // 金额分析 (one-sided columns); false: 余额分析
    QLabel* lblKm = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblPerson = nullptr;        // "个人"
    BookRefPicker* cboPerson = nullptr; // the persons of the ledger's department

    // The ledger of a state; false with the message when the account has no person columns.
    bool query(const GrState& s, bool oneSided);
    const QVector<BookRow>& rows() const { return currentPage().rows; }
    void rSearch();
    void rDrillPZ();
    // 摘要: the digest options of the ledger; the digests follow them.
    void rDigestOpt();
    clsDigestDisp& digestDisp() { return digest_; }
    // 输出: the file begins with the head the print has.
    void rDataOut() override;
    long dataOut(const QString& path = QString());
    // The head names the months as shown, the department, the person and the parent account.
    QMap<QString, QString> printHead() const override;

    static frmGrDlmx* openWindow();

private:
    // Another person chosen in cboPerson: the same analysis columns, the rows of that person.
    void personPicked(const QString& person);
    // The rows of the state's person over the columns loaded.
    void showRows();
    std::shared_ptr<SysObject> sys_;
    clsDigestDisp digest_;
    multicol::DlzDef def_; // the analysis columns of the last query
};

class frmGrDlCond : public BookCondDialog<frmGrDlmx> {
    Q_OBJECT
public:
    frmGrDlCond(std::shared_ptr<SysObject> sys, frmGrDlmx* window, QWidget* parent = nullptr);

    QComboBox* cboKM = nullptr; // parent accounts of the personal accounts
    QLineEdit* txtDept = nullptr;
    QLineEdit* txtPerson = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QCheckBox* chkInclude = nullptr;
    QRadioButton* opt1 = nullptr; // 余额分析
    QRadioButton* opt2 = nullptr; // 金额分析
    QPushButton* cmdCommit = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool condition(GrState& out);
    void cmdCommit_Click();
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    bool checkBeforeSaving() override;
};

// Menu entry GL100205: "目前尚无任何明细账数据！" without lines, "无个人往来科目，不能查询个人多栏明细账！"
// without a parent of personal accounts, else the dialog.
void OpenGrDlmx();

} // namespace gl::books::personal

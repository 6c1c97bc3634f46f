#pragma once
// Cash-flow items of saved vouchers: the query dialog (现金流量凭证查询), the list of voucher
// lines with their items (现金流量查询及修改) and the correction of one line's items (现金流量表).
#include "books/frame/CondKit.h"
#include "books/cashflow/CashFlowEngine.h"

#include <QWidget>

class QRadioButton;
class QTableWidget;
class QToolBar;

namespace gl::print {
class RTPrn;
}

namespace gl::books::cashflow {

class frmCashQryResult;

class frmCashQuery : public QDialog {
    Q_OBJECT
public:
    explicit frmCashQuery(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    QRadioButton *OptMonth, *optDate;
    QComboBox* cboMonth;
    QLineEdit *txtNo, *txtNo1, *txtBeginDate, *txtEndDate;
    QComboBox *cboSign, *cboBill, *cboCheck, *cboCashier, *cboSource, *cboDirec;
    QCheckBox* chkSource;
    QLineEdit *txtCode, *txtDigest, *txtItemId;
    // Lookups of the account, the digest and the cash-flow item; calendars of the dates.
    QPushButton *cmdCode, *cmdDigest, *cmdItemId, *cmdBeginDate, *cmdEndDate;
    QRadioButton *OptAllVouch, *optBook, *optUnBook, *optAll, *optCash, *OptUnCash;
    QPushButton *cmdOK, *cmdCancel;
    // Checks the boxes and builds the query; "" when accepted, else the message (focus set).
    QString buildQuery(CashQuery& q);
    bool cmdOK_Click();
    frmCashQryResult* result() const { return result_; }
    void setResult(frmCashQryResult* r) { result_ = r; }

private:
    void modeChanged();
    std::shared_ptr<SysObject> sys_;
    QPointer<frmCashQryResult> result_;
};

class frmCashQryResult : public QWidget {
    Q_OBJECT
public:
    explicit frmCashQryResult(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmCashQryResult() override;
    CashQuery query;
    QTableWidget *VouchGrid, *CashGrid;
    QLabel *lblVouch, *lblCash;
    QToolBar* Toolbar1;
    void LoadData();
    void showItems(int row);
    // Opens the correction of the current line; false when refused (message shown).
    bool CallModify();
    bool exportTo(const QString& path);
    // 1 preview, 2 print of the voucher list; with pdf given, printed to that file.
    bool printList(int action, const QString& pdf = QString());
    print::RTPrn* RTPrn1;
    // The query dialog again (kept with its choices); its OK refills this window.
    void showFilter();
    QPointer<frmCashQuery> filter;
    // The session the result was opened on.
    SysObject* session() const { return sys_.get(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void guarded(const std::function<void()>& fn);
    std::shared_ptr<SysObject> sys_;
    QList<CashLine> lines_;
};

class frmCashFLMdy : public QDialog {
    Q_OBJECT
public:
    // Takes the voucher's lock; check loaded() before showing.
    frmCashFLMdy(std::shared_ptr<SysObject> sys, const CashLine& line, QWidget* parent = nullptr);
    QString loadMessage() const { return loadMessage_; }
    bool loaded() const { return loadMessage_.isEmpty(); }
    QLabel *lblCode, *lblJe;
    QTableWidget* SuperGrid1;
    QPushButton *cmdAdd, *cmdDel, *cmdSave, *cmdCancel;
    void addRow(const QString& code = {}, const QString& name = {}, const QString& amount = {});
    bool cmdSave_Click();
    // F2 on an item code: the item picker; the chosen code goes into the cell.
    void lookupItem();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cellChanged(int row, int col);
    std::shared_ptr<SysObject> sys_;
    CashLine line_;
    std::unique_ptr<CashCorrection> corr_;
    QString loadMessage_;
    bool filling_ = false;
};

frmCashQryResult* openCashQryResult();

} // namespace gl::books::cashflow

#pragma once
// The transfer generation window "转账生成": the kind of transfer, its items to tick, the
// month, and OK to generate the vouchers and review them in the voucher window.
#include <QDialog>
#include <QStringList>
#include <functional>

#include "CorrespondGenerate.h"
#include "ExchangeGenerate.h"
#include "ProfitLossGenerate.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace gl {
class LoginObject;
class SysObject;
}

namespace gl::transfer {

class frmZZSC : public QDialog {
    Q_OBJECT
public:
    frmZZSC(SysObject& sys, LoginObject* login, QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* optZDYZZ = nullptr;
    QRadioButton* optDYJZ1 = nullptr;
    QRadioButton* optXSCBJZ = nullptr;
    QRadioButton* OptSJXSCBJZ = nullptr;
    QRadioButton* optHDSYJZ = nullptr;
    QRadioButton* optQJSYJZ = nullptr;
    QPushButton* cmdZDYZZset = nullptr;
    QPushButton* cmdDYJZset1 = nullptr;
    QPushButton* cmdXSCBJZset = nullptr;
    QPushButton* cmdSJXSCBJZset = nullptr;
    QPushButton* cmdHDSYJZset = nullptr;
    QPushButton* cmdQJSYJZset = nullptr;
    QTableWidget* scGrid = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* lblWB = nullptr;
    QComboBox* cboWB = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdUnSelect = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* labActive = nullptr;

    // 1 when the ledger started in an earlier year, else the start month.
    int FirstUseMonth() const;
    // The chosen month (0 when every month is closed).
    int TransferMonth() const;
    // Tick column of the custom list.
    static constexpr int TickCol = 3;
    // Tick column of the period profit-and-loss list.
    static constexpr int PLTickCol = 11;
    void LoadZdyList();
    // Lists the pairs of the period profit-and-loss definition.
    void FillPLItemGrid();
    // Lists the accounts marked for exchange revaluation.
    void FillExchItemGrid();
    // Lists the cost leaves of the sales-cost kinds with the start and end months.
    void FillSalesCostItems();
    void FillSalesCostByPriceItems();
    // Tick column of the corresponding-transfer list.
    static constexpr int DyjzTickCol = 10;
    // Lists the corresponding transfers, one row per in account.
    void LoadDyjzList();
    void toggleTick(int row);
    // Numbers of the ticked custom transfers, top to bottom.
    QStringList tickedNumbers() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void chooseKind(QRadioButton* opt);
    void openDefinition(int kind, QRadioButton* opt);
    void fillMonths();
    // False (with the message, the focus on the month) when no month is chosen or one of from..to is closed.
    bool monthsStillOpen(int from, int to);
    void setTick(int row, bool on);
    void onOK();
    void setBusy(bool busy);
    int tickCol() const;
    bool ticking() const;
    void filterPL();
    void onPLOK();
    void onExchOK();
    // Runs work inside the task id with the window busy; errors are shown.
    void runTask(const QString& id, bool busy, const std::function<void()>& work);
    void filterExch();
    // The start and end month choices of the sales-cost kinds.
    void fillMonthRange();
    void onSalesCostOK();
    void onSalesCostByPriceOK();
    // Runs a sales-cost kind under its task with the chosen months and a progress text.
    void runSalesKind(const std::function<void(int, int, const std::function<void(const QString&)>&)>& work);
    void onDyjzOK();
    // The month and the tick buttons of a list; auxOptions: the two auxiliary-item options.
    void showTickControls(bool auxOptions);
    // Whether a row cannot be ticked (an account transfers do not handle), after the message.
    bool auxRefused(int row);
    // Shows the list choice under caption with its entries, the first chosen.
    void showChoice(const QString& caption, const QStringList& items);
    void setListRow(int r, const QString* cells, int n, const std::function<bool(int)>& centred);
    // Hides and unticks the rows that keep rejects.
    void filterRows(const std::function<bool(int)>& keep);

    SysObject& sys_;
    LoginObject* login_;
    QList<PLItem> plItems_;
    QString plSign_;
    QList<ExchItem> exchItems_;
    QString strRzKm_;
    bool monthRangeHooked_ = false;
    QList<DyjzRow> dyjzRows_;
};

// Registers 转账生成 (GL1500) with the shell.
void RegisterTransferGeneration();

} // namespace gl::transfer

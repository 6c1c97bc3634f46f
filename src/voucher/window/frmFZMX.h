#pragma once
// Auxiliary detail ("辅助明细") of a voucher line's account and auxiliary key: opening balance,
// every valid voucher line up to the voucher date with a running balance, month totals and a
// grand total. Posted and unposted vouchers both count.
#include "platform/session/SysObject.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace gl::pz {

// The key of the detail: account and the auxiliary codes (empty = not restricted).
struct FzmxKey {
    QString KmCode, BmCode, GrCode, KhCode, GysCode, XmClassID, XmCode;
};

// Columns of a detail row.
enum FzmxCol {
    FzmxDate = 0, FzmxNo = 1, FzmxDefine1 = 2, FzmxDigest = 18, FzmxPrice = 19, FzmxDebitQty = 20, FzmxDebitForeign = 21,
    FzmxDebit = 22, FzmxCreditQty = 23, FzmxCreditForeign = 24, FzmxCredit = 25, FzmxDir = 26, FzmxBalQty = 27,
    FzmxBalForeign = 28, FzmxBal = 29, FzmxMark = 30, FzmxCols = 31
};

// The detail rows (display texts, FzmxCols each) from the start of period `from` to `to`.
// step is called once per voucher line with the progress text; false stops the reading.
QList<QStringList> readAuxDetail(const KmPro& km, const FzmxKey& key, int period, const QDate& from, const QDate& to,
                                 const std::function<bool(const QString&)>& step = {});

class frmFZMX : public QDialog {
    Q_OBJECT
public:
    explicit frmFZMX(QWidget* parent = nullptr);

    // Set by the opener before the window is shown.
    KmPro KmProp;
    QString KmCode, BmCode, GrCode, KhCode, GysCode, XmClassID, XmCode;
    QDate dBillDate;
    int iperiod = 1;
    QDate dYCDate;
    bool bExit = false;
    bool bUnLoad = false;

    // Form load: the period combo, the grid layout; the detail loads 100 ms after the window shows.
    void load();
    // The load routine.
    void ThreadProc();
    void cmdExit_Click();

    QComboBox* cboPeriod = nullptr;
    QLabel *lblKm = nullptr, *lblFZ = nullptr, *lblRQ = nullptr, *lblDisp = nullptr;
    QPushButton* cmdExit = nullptr;
    QTimer* Timer1 = nullptr;
    QTableWidget* KvGridSp1 = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    void layoutGrid();
    void periodChosen(int index);
    bool loading_ = false;
    bool running_ = false;
};

} // namespace gl::pz

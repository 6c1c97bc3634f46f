#pragma once
// 汇兑损益试算表: the revaluation rows of a run with their old balances, the month-end rate,
// the adjusted balance and the difference; OK writes the voucher and opens it for review.
#include <QDialog>
#include <memory>

#include "ExchangeGenerate.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace gl {
class LoginObject;
class SysObject;
namespace print {
class RTPrn;
class TableViewGridSource;
} // namespace print
} // namespace gl

namespace gl::transfer {

class frmHDSYzxssb : public QDialog {
    Q_OBJECT
public:
    frmHDSYzxssb(SysObject& sys, LoginObject* login, const QList<ExchTrialRow>& rows, const QString& entry, QWidget* parent = nullptr);
    ~frmHDSYzxssb() override;

    QTableWidget* ssGrid = nullptr;
    QLabel* Label6 = nullptr; // posting account code
    QLabel* Label9 = nullptr; // its name
    QLabel* Label8 = nullptr; // voucher type name
    QLabel* Label7 = nullptr; // progress
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdPrint = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    long print(int action, const QString& pdf = {});

private:
    void onOk();

    SysObject& sys_;
    LoginObject* login_;
    QList<ExchTrialRow> rows_;
    QString entry_;
    std::unique_ptr<print::TableViewGridSource> printGrid_;
};

} // namespace gl::transfer

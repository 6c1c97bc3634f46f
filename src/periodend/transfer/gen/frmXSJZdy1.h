#pragma once
// 销售成本结转一览表: the sales-cost rows of a run with the stock and revenue accounts and the
// voucher type; OK writes the voucher and opens it for review.
#include <QDialog>
#include <memory>

#include "SalesCostGenerate.h"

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

class frmXSJZdy1 : public QDialog {
    Q_OBJECT
public:
    // digest: the voucher digest named by the run's months.
    frmXSJZdy1(SysObject& sys, LoginObject* login, const SalesCostRun& run, const QString& digest, QWidget* parent = nullptr);
    ~frmXSJZdy1() override;

    QLabel* Label2 = nullptr;  // voucher type code (hidden)
    QLabel* Label8 = nullptr;  // voucher type name
    QLabel* Label5 = nullptr;  // stock account
    QLabel* Label9 = nullptr;
    QLabel* Label7 = nullptr;  // revenue account
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr; // colour of the rows not transferred
    QLabel* Label3 = nullptr;  // progress
    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* Command2 = nullptr; // 确定
    QPushButton* Command3 = nullptr; // 取消
    QPushButton* Command1 = nullptr; // 打印
    QPushButton* Command4 = nullptr; // 预览
    print::RTPrn* RTPrn1 = nullptr;

    long print(int action, const QString& pdf = {});

private:
    void onOk();

    SysObject& sys_;
    LoginObject* login_;
    SalesCostRun run_;
    QString digest_;
    std::unique_ptr<print::TableViewGridSource> printGrid_;
};

} // namespace gl::transfer

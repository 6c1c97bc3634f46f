#pragma once
// 售价(计划价)销售成本试算表: the definition in eight lines and one row per cost account or
// auxiliary key; OK writes the voucher that transfers or adjusts the cost.
#include <QDialog>
#include <memory>

#include "SalesCostByPrice.h"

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

class frmSJXSCBJZss : public QDialog {
    Q_OBJECT
public:
    frmSJXSCBJZss(SysObject& sys, LoginObject* login, const SjRun& run, const QString& digest, QWidget* parent = nullptr);
    ~frmSJXSCBJZss() override;

    QLabel* labIn[8] = {};
    QLabel* labContent[8] = {};
    QTableWidget* MSFlexGrid1 = nullptr;
    QLabel* Label13 = nullptr;
    QPushButton* Command1 = nullptr; // 显示 / 隐藏
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPreview = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    long print(int action, const QString& pdf = {});
    // Shows or hides the columns of the difference and stock accounts.
    void toggleColumns();

private:
    void onOk();

    SysObject& sys_;
    LoginObject* login_;
    SjRun run_;
    QString digest_;
    std::unique_ptr<print::TableViewGridSource> printGrid_;
};

} // namespace gl::transfer

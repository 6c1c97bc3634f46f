#pragma once
// 销售成本结转设置: the stock, sales-revenue and sales-cost accounts (parallel subtrees), the
// voucher type and the rule for commodities sold beyond their stock.
#include <QDialog>
#include <optional>

#include "TransferDefs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl {
class SysObject;
}

namespace gl::transfer {

class frmXSJZdy : public QDialog {
    Q_OBJECT
public:
    explicit frmXSJZdy(SysObject& sys, QWidget* parent = nullptr);

    QComboBox* cboSign = nullptr;
    QLineEdit* txtKc = nullptr;
    QLineEdit* txtSr = nullptr;
    QLineEdit* txtCb = nullptr;
    QPushButton* cmdKc = nullptr;
    QPushButton* cmdSr = nullptr;
    QPushButton* cmdCb = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Checks and stores (or removes, all boxes empty); true when done.
    bool save();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void load();
    void lookup(QLineEdit* box);
    void optionsChanged();

    SysObject& sys_;
    std::optional<SalesCostDef> loaded_;
    QString loadedMarks_;
};

void openSalesCostWindow(SysObject& sys, QWidget* owner);

// The marks 2, 3, 4 and 6 with their accounts as they stand, to tell another session's save.
QString salesMarksStamp(DbConnection& c);

} // namespace gl::transfer

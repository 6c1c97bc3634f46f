#pragma once
// Settlement content of the shown voucher (method, bill number, bill date of its bank and
// current-account lines); 确定 writes them and signs the voucher as cashier.
#include "PzSettle.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace gl::pz {

class frmSettle : public QDialog {
    Q_OBJECT
public:
    explicit frmSettle(QWidget* parent = nullptr);
    void fill(bool missingOnly);
    bool ok();   // 确定: false keeps the dialog open
    // Pick button of the settlement-method cell of row: the chosen code goes into the cell.
    void pickSettle(int row);

    QTableWidget* SuperGrid1;
    QCheckBox* chkDisp;
    QPushButton *cmdOk, *cmdCancel;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<SettleRow> rows_;
    bool loading_ = false;
};

} // namespace gl::pz

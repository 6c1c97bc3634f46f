#pragma once
// Settlement content of the shown voucher (method, bill number, bill date of its bank and
// current-account lines); 确定 writes them and signs the voucher as cashier.
#include "PzSettle.h"
#include "frmCashFL.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace gl::pz {

class frmSettle : public QDialog {
    Q_OBJECT
public:
    explicit frmSettle(QWidget* parent = nullptr);
    void fill(bool missingOnly);
    bool ok();   // 确定: false keeps the dialog open
    // Pick list of the settlement-method cell of row (its button, F2): the chosen code goes into
    // the cell's editor, checked as the cursor leaves the cell.
    void pickSettle(int row);

    LineGrid* SuperGrid1;
    QCheckBox* chkDisp;
    QPushButton *cmdOk, *cmdCancel;

private:
    // Cell check of columns 4, 6 and 7; an accepted text goes into the row.
    bool checkCell(int row, int col, QString& text);
    QList<SettleRow> rows_;
    bool loading_ = false;
};

} // namespace gl::pz

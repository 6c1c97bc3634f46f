#pragma once
// 售价(计划价)销售成本结转: stock, sales-revenue, sales-cost and difference accounts, the
// method of the difference amount, the month-end entry, the kind of difference rate and the
// rate formula.
#include <QDialog>
#include <optional>

#include "TransferDefs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace gl {
class SysObject;
}

namespace gl::transfer {

class frmSJXSJZdy : public QDialog {
    Q_OBJECT
public:
    explicit frmSJXSJZdy(SysObject& sys, QWidget* parent = nullptr);

    QComboBox* cboSign = nullptr;
    QLineEdit* txtKm[4] = {};
    QPushButton* cmbCZ[4] = {};
    QLabel* labCp[5] = {};
    QRadioButton* OptJHJ = nullptr;
    QRadioButton* OptSJ = nullptr;
    QRadioButton* OptTZCB = nullptr;
    QRadioButton* OptJZCB = nullptr;
    QRadioButton* OptGB = nullptr;
    QRadioButton* OptZH = nullptr;
    QLabel* labGs[4] = {};
    QLineEdit* txtOp[2] = {};
    QPushButton* cmbGs[4] = {};
    QListWidget* List1 = nullptr;
    QPushButton* cmbYes = nullptr;
    QPushButton* cmbCancel = nullptr;

    // Checks and stores (or removes, all account boxes empty); true when done.
    bool save();
    // Opens the term list of chooser i; choose(text) then sets the term as a double click does.
    void openTerms(int i);
    void chooseTerm(const QString& item);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void load();
    void methodChanged();
    void lookup(int i);

    SysObject& sys_;
    std::optional<SalesCostByPriceDef> loaded_;
    QString loadedMarks_;
    int listFor_ = -1;
};

void openSalesCostByPriceWindow(SysObject& sys, QWidget* owner);

} // namespace gl::transfer

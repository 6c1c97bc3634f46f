#pragma once
// 汇兑损益结转设置: the foreign-currency accounts revalued at month end, the account that
// receives the result and the voucher type.
#include <QDialog>

#include "TransferDefs.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace gl {
class SysObject;
}

namespace gl::transfer {

class frmHDSY : public QDialog {
    Q_OBJECT
public:
    explicit frmHDSY(SysObject& sys, QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command3 = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // Switches the mark of a line (refused for department-with-unit project accounts).
    void toggle(int row);
    // Examines the receiving account; empty code when refused (after its message). On save an
    // account that does not resolve is refused in a plain box.
    bool checkEntry(QString& code, bool onSave = false);
    // Checks and stores; true when saved.
    bool save();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void load();

    SysObject& sys_;
    std::optional<ExchangeDef> loaded_;
};

void openExchangeWindow(SysObject& sys, QWidget* owner);

} // namespace gl::transfer

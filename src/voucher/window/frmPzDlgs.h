#pragma once
// Small dialogs of the voucher window's whole-voucher commands: the posted voucher to reverse,
// the period to tidy, the voided vouchers to delete, the code of a new common voucher and the
// common voucher to call.
#include "voucher/PzTools.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace gl::pz {

// "冲销凭证": a posted voucher by month, type and number.
class frmCXPZ : public QDialog {
    Q_OBJECT
public:
    explicit frmCXPZ(QWidget* parent = nullptr);
    int period() const;
    QString csign() const;
    int number() const;
    QComboBox* Combo1 = nullptr;  // month
    QComboBox* Combo2 = nullptr;  // voucher type
    QLineEdit* Text1 = nullptr;   // number
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
private:
    int first_ = 1;
};

// Period of the tidy run.
class frmQJ : public QDialog {
    Q_OBJECT
public:
    explicit frmQJ(int loginPeriod, QWidget* parent = nullptr);
    int period() const;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};

// "作废凭证表": the voided vouchers with their delete marks.
class frmPzzl : public QDialog {
    Q_OBJECT
public:
    frmPzzl(const QList<VoidedVoucher>& rows, QWidget* parent = nullptr);
    // The rows with the marks as the user left them.
    QList<VoidedVoucher> rows() const;
    bool anyVisible() const;
    void toggle(int row);
    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    QList<VoidedVoucher> rows_;
};

// "常用凭证生成": code and description of a new common voucher.
class frmCYPzBm : public QDialog {
    Q_OBJECT
public:
    explicit frmCYPzBm(QWidget* parent = nullptr);
    QLineEdit* Text1 = nullptr;  // 代号
    QLineEdit* Text2 = nullptr;  // 说明
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// "调用常用凭证": the code of the common voucher to call, or its list.
class frmTyCyPz : public QDialog {
    Q_OBJECT
public:
    explicit frmTyCyPz(QWidget* parent = nullptr);
    QString code() const;
    QLineEdit* Text1 = nullptr;
    QListWidget* List1 = nullptr;  // the stored common vouchers, shown by the list button
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
};

} // namespace gl::pz

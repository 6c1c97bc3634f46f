#pragma once
// "自定义项": a value for each of the sixteen user-defined items of the vouchers, with the
// picker of the item's type (its related archive or value list, calendar, calculator) on its
// button, F2 or F9. OK checks every value against its type and hands them all back; a refused
// value keeps the dialog open on its row and hands back nothing.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::books {

class frmZYX_Yj : public QDialog {
    Q_OBJECT
public:
    frmZYX_Yj(SysObject& sys, const std::array<QString, 16>& values, QWidget* parent = nullptr);

    // The values after OK (index 0 = item 1).
    const std::array<QString, 16>& values() const { return values_; }
    void pick(int index);
    void Command1_Click();

    std::array<QLabel*, 16> Label1{};
    std::array<QLineEdit*, 16> Text1{};
    std::array<QPushButton*, 16> cmdRef{};
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    SysObject& sys_;
    std::array<QString, 16> types_;
    std::array<QString, 16> values_;
};

// Opens the dialog over parent with values; true (and the new values) after OK.
bool EditUserDefines(SysObject& sys, std::array<QString, 16>& values, QWidget* parent);

} // namespace gl::books

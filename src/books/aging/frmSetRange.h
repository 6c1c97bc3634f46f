#pragma once
// 账龄区间设置: the interval list of one kind in a grid; only the bound column is typed in.
// 退出 drops a row added without a bound and saves the list; Esc leaves without saving.
#include "AgeListEdit.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;

namespace gl {
class SysObject;
}

namespace gl::books::aging {

class frmSetRange : public QDialog {
public:
    // kind: Customer / Supplier (CusorSup 0 / 1) here; Person, CustomerDunning and
    // SupplierDunning in the twin window (fCusVen "Person", "Customer", "Vendor").
    frmSetRange(std::shared_ptr<SysObject> sys, AgeKind kind, QWidget* parent = nullptr);

    QTableWidget* grdSetRange = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdExit = nullptr;

    AgeKind kind() const { return kind_; }
    const AgeListEdit& list() const { return edit_; }
    // The commands, callable without the buttons. Bound entry of row r (0-based) as the cell
    // check takes it; false when refused (the message was shown).
    bool enterBound(int r, const QString& text);
    void addRow();
    void deleteRow();
    // Drops an added row without bound, saves, closes; false when the save was refused.
    bool exitAndSave();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillGrid();
    void syncButtons();
    std::shared_ptr<SysObject> sys_;
    AgeKind kind_;
    AgeIntervals loaded_;
    AgeListEdit edit_;
    bool filling_ = false;
};

// fCusVen "Person" / "Customer" / "Vendor" of the twin window.
std::optional<AgeKind> ageKindOfCusVen(const QString& fCusVen);

} // namespace gl::books::aging

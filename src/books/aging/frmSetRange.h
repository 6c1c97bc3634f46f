#pragma once
// 账龄区间设置: the interval list of one kind in a grid; only the bound column is typed in.
// 退出 asks before it drops a row added without a bound, then saves the list; Esc leaves
// without saving.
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
    // Asks whether a row added without a bound goes (kept: the editor back on its bound), then
    // saves and closes; false when the row was kept or the save refused.
    bool exitAndSave();
    // The focus left the grid for another control: a row added without a bound is dropped when
    // the user agrees, else the editor goes back to its bound.
    void leaveGrid();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillGrid();
    void syncButtons();
    // "是否删除序号为…的区间吗？" for row r added without a bound: true when it was dropped.
    bool askDropAdded(int r);
    std::shared_ptr<SysObject> sys_;
    AgeKind kind_;
    AgeIntervals loaded_;
    AgeListEdit edit_;
    bool filling_ = false;
    int added_ = -1; // row inserted by 增加 that has no bound yet
};

// fCusVen "Person" / "Customer" / "Vendor" of the twin window.
std::optional<AgeKind> ageKindOfCusVen(const QString& fCusVen);

} // namespace gl::books::aging

#pragma once
// 账龄区间设置: the interval list of one kind in a grid; only the bound column is typed in.
// A row added by 增加 keeps the editor on its bound until the bound is given; leaving the grid
// asks whether it goes. 退出 drops a row still without a label, then saves the list; Esc
// leaves without saving.
#include "AgeListEdit.h"

#include <QAbstractItemDelegate>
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
    // 退出: when the focus has just left the grid, that leave asks first (kept: the editor back
    // on the bound, nothing else); a row still without a label is dropped, then the list is
    // saved and the window closes. False when it stays open.
    bool exitAndSave();
    // The focus left the grid for another control: a row added without a bound is dropped when
    // the user agrees, else the editor goes back to its bound. False when the row was kept.
    bool leaveGrid();
    // A cell editor is open in the grid.
    bool editing() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillGrid();
    void syncButtons();
    // The current cell goes to row r's bound with its editor open and the keyboard.
    void openBoundEditor(int r);
    // A cell editor closed: the editor goes back to a bound still missing.
    void editEnded(QAbstractItemDelegate::EndEditHint hint);
    void leftGrid();
    bool inGrid(const QWidget* w) const;
    std::shared_ptr<SysObject> sys_;
    AgeKind kind_;
    AgeIntervals loaded_;
    AgeListEdit edit_;
    bool filling_ = false;
    int added_ = -1; // row inserted by 增加 that has no bound yet
    bool leaveGuard_ = false;   // the focus is being put back on that row's bound
    bool leavePending_ = false; // the focus left the grid and that leave is not handled yet
    bool closing_ = false;      // 退出 is running
};


} // namespace gl::books::aging

#pragma once
// The list of the vouchers a query found, with totals and audit or signing state; the voucher
// window opens on the voucher picked here.
#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace gl::pz {

class frmPZT : public QDialog {
    Q_OBJECT
public:
    explicit frmPZT(QWidget* parent = nullptr);

    // Fills the list from the browse list (the timer does it once after the window shows).
    void fill();
    bool filling() const { return filling_; }
    void pick();           // 确定 / double click
    void exitList();       // 退出
    void cancelAudit();    // 取消审核 of the selected row
    void compareAudit();   // 对照式审核 of the selected row

    long sumShed = 0;
    long sumSh = 0;

    QLabel *labSHSum, *Label3, *labSHed, *Label4, *labSH, *Label1;
    QTableWidget* MSFlexGrid1;
    QPushButton *cmdCheck, *cmdNoCheck, *cmdOK, *cmdExit;
    QTimer* Timer1;

    // Marks row r audited (name) or not (empty) and moves the counters.
    void setRowState(int r, const QString& name);
    // Paints every cell of row r (the row a compare-style audit approved).
    void paintRow(int r, const QColor& colour);

private:
    void updateCounts();
    bool filling_ = false;
    bool stop_ = false;
};

} // namespace gl::pz

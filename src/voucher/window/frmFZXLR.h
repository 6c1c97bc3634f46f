#pragma once
// Project-asset items of one voucher line ("辅助项录入"): the buildings, equipment, tools,
// instruments and furniture the line's amount pays for. The rows live in the call's
// project-asset work table until the voucher is saved.
#include <QDate>
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace gl::pz {

class LineGrid;

class frmFZXLR : public QDialog {
    Q_OBJECT
public:
    enum Col {
        ColNo = 0, ColCode = 1, ColName = 2, ColStructure = 3, ColArea = 4, ColBuildCost = 5, ColEqName = 6, ColType = 7,
        ColUnit = 8, ColNumber = 9, ColSingle = 10, ColInstall = 11, ColEquipment = 12, ColInstallFlag = 13, ColNote = 14, Cols = 15
    };

    explicit frmFZXLR(QWidget* parent = nullptr);

    // The line's auxiliary codes as the auxiliary-item dialog just confirmed them.
    QString cDeptID, cPersonID, cItemID, cItemName, cSupID, cCusID, cItemClass;
    // The line: account, voucher date, type, number, type sequence and line number.
    QString cCode;
    QDate dBill_date;
    QString csign;
    int ino_id = 0;
    int isignseq = 0;
    int inid = 0;

    // Head boxes, grid layout and the line's rows; false when they cannot be read.
    bool load();

    void cmdAdd_Click();
    void cmdDel_Click();
    // True when the dialog closes (saved, or nothing to save).
    bool cmdOK_Click();
    bool changed() const { return changed_; }

    QLineEdit *txtDate = nullptr, *txtSign = nullptr, *txtNum = nullptr, *txtItemCode = nullptr, *txtItemName = nullptr,
              *txtSum = nullptr;
    LineGrid* grdItem = nullptr;
    QTableWidget* Header1 = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;

protected:
    // Dragging a border of the two-level header sets the width of the grid's column.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int headerBorderAt(int x) const;
    int dragCol_ = -1, dragX_ = 0, dragWidth_ = 0;
    void ShowXmZcTotal();
    void renumber();
    bool loading_ = false;
    bool changed_ = false;
};

} // namespace gl::pz

#pragma once
// Memo data (备查资料) of one voucher line: any number of rows of the account's memo items.
#include "voucher/PzCashFlow.h"
#include "voucher/PzMemo.h"
#include "voucher/PzTypes.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace gl::pz {

class LineGrid;

class frmCodeRemark : public QDialog {
    Q_OBJECT
public:
    // line: the bill's view of the line; rec: its line record (account and auxiliary codes).
    frmCodeRemark(const LineDlgContext& line, const PzLine& rec, QWidget* parent = nullptr);

    QVariant bEdit = true;   // the items may be edited
    int inid = 0;            // line number

    // Builds the grid and the labels, then loads the rows (the form's load).
    void Load();
    void LoadData();
    bool CellValidate(int row, int col, QString& text);

    void cmdAdd_Click();
    void cmdDel_Click();
    bool cmdSave_Click();     // true when the dialog unloads
    void cmdCancel_Click();

    LineGrid* SuperGrid1 = nullptr;
    QLabel *lblDate = nullptr, *lblSign = nullptr, *lblNo = nullptr, *lblCode = nullptr, *lblJe = nullptr;
    std::array<QLabel*, 2> lblCode1{}, lblName1{}, lblCode2{}, lblName2{}, lblCode3{}, lblName3{};
    QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;
    const QList<MemoField>& fields() const { return fields_; }

private:
    int rowLeave(int row);
    bool rowEmpty(int row) const;
    QString referArchive(int col, const QString& text);
    LineDlgContext line_;
    PzLine rec_;
    QList<MemoField> fields_;
    bool changed_ = false;
    bool loading_ = false;
};

} // namespace gl::pz

namespace gl::pz {
// Opens the memo dialog for a line whose account was just entered, when the account carries
// memo items and the line has no memo rows yet; the operator's rights decide whether it edits.
void AskCodeRemark(QWidget* parent, const LineDlgContext& line, const PzLine& rec);
} // namespace gl::pz
